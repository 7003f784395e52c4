// The main window with the units of the built-in bench: each one connected by its serial number, its
// automatic test run through the registry to its end with every test run (or no test offered where the
// unit type has none), then its manual test window opened through the registry. Whether each test
// passes or fails is the business of the tester tests.
#include "tests/app/mainwindowfixture.h"

#include "operations/supplyrange.h"
#include "tests/support/shard.h"
#include "tests/support/standsim.h"

#include <QPushButton>

#include <memory>

using namespace apptest;
using namespace mainwindowtest;

class TestMainWindowUnits : public QObject, protected MainWindowFixture
{
    Q_OBJECT

private slots:
    void init()
    {
        Open();
        QVERIFY(testsupport::OpenStand());
    }
    void cleanup() { Close(); }

    void unitOfTheBench_data();
    void unitOfTheBench();

private:
    void Connect(const QString& serial, const QString& deviceName)
    {
        Field("lineEdit_serialNumber")->setText(serial);
        Field("lineEdit_device_name")->clear();
        Button("butConnectBlock")->click();
        QTRY_COMPARE_WITH_TIMEOUT(Field("lineEdit_device_name")->text(), deviceName, 60000);
    }
};

void TestMainWindowUnits::unitOfTheBench_data()
{
    QTest::addColumn<QString>("serial");
    QTest::addColumn<QString>("deviceName");
    QTest::addColumn<QString>("windowClass");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("testerClass"); // empty: the unit type has no automatic test

    // Each row opens windows and runs a whole automatic test: the rows run as several tests side by side.
    struct Row {
        const char* name;
        const char* serial;
        const char* deviceName;
        const char* windowClass;
        const char* title;
        const char* testerClass;
    };
    static const Row kRows[] = {
        {"BPALOR", "1004", "BPALOR1", "DialogBPALOR", "Окно проверки BPALOR-1 # 1004", "BPALOR_autotester"},
        {"BLORT", "1005", "BLORT1", "DialogBLORT", "Окно проверки BLORT-1 # 1005", "BLORT_autotester"},
        {"BWOLK", "1006", "BWOLK1", "DialogBWOLK", "Окно проверки BWOLK-1 # 1006", "BWOLK_autotester"},
        {"BWERN", "1007", "BWERN5", "DialogBWERN", "Окно проверки BWERN-5 # 1007", "BWERN_autotester"},
        {"BRUSK", "1008", "BRUSK2", "DialogBRUSK", "Окно проверки BRUSK2 (MORKEL-М)", "BRUSK_autotester"},
        {"BKIMO", "1009", "BKIMO2", "DialogBKIMO", "Окно проверки BKIMO-2 # 1009", ""},
        {"TIVEN", "1025", "TIVEN1", "DialogTIVEN", "Окно проверки TIVEN-1 # 1025", "TIVEN_autotester"},
        {"BKIMOW", "1010", "BKIMOW", "DialogBKIMOW", "Окно проверки BKIMO DORVIK-М1(RS485 +24В)", ""},
        {"BJURTEN", "1011", "BJURTEN3", "DialogBJURTEN", "Окно проверки BJURTEN-3 # 1011", "BJURTEN_autotester"},
        {"BJURT", "1012", "BJURT1", "DialogBJURT", "Окно проверки BJURT-1 # 1012", "BJURT_autotester"},
        {"BPERVA", "1013", "BPERVA1", "DialogBPERVA", "Окно проверки BPERVA-1 # 1013", ""},
        {"BKORD", "1014", "BKORD1", "DialogBKORD", "Окно проверки BKORD-1 # 1014", "BKORD_autotester"},
        {"BDREVK", "1015", "BDREVK2", "DialogBDREVK", "Окно проверки BDREVK-2 # 1015", "BDREVK_autotester"},
        {"BLUSK", "1016", "BLUSK1", "DialogBLUSK", "Окно проверки BLUSK-1", "BLUSK_autotester"},
        {"SELTA", "1017", "SELTA1", "DialogSELTA", "Окно проверки SELTA-1 # 1017", "SELTA_autotester"},
        {"BMERK", "1018", "BMERK12", "DialogBMERK", "Окно проверки BMERK12", "BMERK_autotester"},
        {"BZEFT", "1019", "BZEFT1", "DialogBZEFT", "Окно проверки BZEFT-1 # 1019", "BZEFT_autotester"},
        {"BNESTO", "1020", "BNESTO1", "DialogBNESTO", "Окно проверки NESTO-1 # 1020", "BNESTO_autotester"},
    };
    int group = 0;
    for (const Row& row : kRows) {
        if (!testsupport::InThisShard(group++))
            continue;
        QTest::newRow(row.name) << QString::fromUtf8(row.serial) << QString::fromUtf8(row.deviceName)
                                << QString::fromUtf8(row.windowClass) << QString::fromUtf8(row.title)
                                << QString::fromUtf8(row.testerClass);
    }
}

void TestMainWindowUnits::unitOfTheBench()
{
    QFETCH(QString, serial);
    QFETCH(QString, deviceName);
    QFETCH(QString, windowClass);
    QFETCH(QString, title);
    QFETCH(QString, testerClass);

    Connect(serial, deviceName);
    QVERIFY(Button("pushButton_manual")->isEnabled());
    if (testerClass.isEmpty()) {
        QVERIFY(!Button("AutotestButton")->isEnabled());
        QVERIFY(TestButtons().first()->isHidden());
    } else {
        QVERIFY(Button("AutotestButton")->isEnabled());
        QVERIFY(!TestButtons().first()->isHidden());
        // The run goes to its end; the window is then closed without its report.
        QString seenTester;
        bool completed = false;
        QList<int> statuses;
        RunToEnd([&](AutoTestDialog* dialog) {
            seenTester = QLatin1String(dialog->Tester()->metaObject()->className());
            completed = dialog->Tester()->RunCompleted();
            statuses = dialog->Tester()->GetTestStatuses();
            dialog->done(0);
        });
        QCOMPARE(seenTester, testerClass);
        QVERIFY(completed);
        // Every test is judged, but BNESTO's CAN 2 step, which only asks for the adapter of the next check.
        if (testerClass == QLatin1String("BNESTO_autotester"))
            QCOMPARE(statuses.count(2), 1);
        else
            QVERIFY(!statuses.isEmpty() && !statuses.contains(2));
        QVERIFY2(testsupport::SupplyIsOff(), qPrintable(testsupport::SupplyState()));
    }

    // A unit whose range does not hold the voltage box's 48 V (found at it and switched off) is
    // searched again by the launch only once the technician says Yes.
    const UnitSupplyRange* range = FindSupplyRange(deviceName);
    const bool asks = range != nullptr && !range->Holds(48);
    ModalChain chain;
    if (asks) {
        chain.steps << [](QWidget* modal) {
            auto* question = qobject_cast<QMessageBox*>(modal);
            QVERIFY(question != nullptr);
            question->button(QMessageBox::Yes)->click();
        };
    }
    chain.steps << Dismiss();
    chain.Start();
    Button("pushButton_manual")->click();
    QTRY_COMPARE_WITH_TIMEOUT(chain.seen.size(), asks ? 2 : 1, 30000);
    if (asks)
        QVERIFY2(chain.seen.first().text.startsWith("The last search found unit " + serial + " to be " + deviceName),
                 qPrintable(chain.seen.first().text));
    QCOMPARE(chain.seen.last().className, windowClass);
    QCOMPARE(chain.seen.last().title, title);
    QTRY_VERIFY_WITH_TIMEOUT(testsupport::SupplyIsOff(), 10000);
}

ORV_APP_TEST_MAIN(TestMainWindowUnits, "en_US.UTF-8")
#include "tst_mainwindow_units.moc"
