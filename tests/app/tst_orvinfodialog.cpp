// The module info dialog on the simulated stand: six lines, and what a silent module shows.

#include "tests/app/appsupport.h"

#include "app/moduleinfo.h"
#include "app/orvinfodialog.h"
#include "standsim/defaultscenario.h"
#include "tests/support/heldfilelock.h"
#include "tests/support/standsim.h"

#include <QDir>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <QTextEdit>

namespace {

QStringList Lines(ORVInfoDialog& dialog)
{
    auto* text = dialog.findChild<QTextEdit*>(QStringLiteral("textEdit"));
    if (text == nullptr)
        qFatal("no text edit");
    QString plain = text->toPlainText();
    plain.remove(QLatin1Char('\r'));
    return plain.split(QLatin1Char('\n'));
}

const QString kHeader = QStringLiteral("Address\tModule\tProtocol\tName\tVersion");

} // namespace

class TestORVInfoDialog : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        QVERIFY(testsupport::OpenStand());
    }

    void cleanup()
    {
        StandSim_Reset();
    }

    // A module line read while another program holds the exchange log's lock: the line's operations
    // wait for it as they go, and the window thread keeps handling events meanwhile (here the timer
    // that lets the lock go) instead of waiting unpainted until the other program ends.
    void aLineReadWhileTheLogIsLockedKeepsTheWindowsPainted()
    {
        QTemporaryDir folder;
        const QString previous = QDir::currentPath();
        QVERIFY(folder.isValid() && QDir::setCurrent(folder.path()));
        const auto back = qScopeGuard([previous] { QDir::setCurrent(previous); });
        QString name;
        quint16 version = 0;
        // The log file exists once a line was read.
        QVERIFY(moduleinfo::ReadModuleInfoByAddress(3, &name, &version));
        QString why;
        const bool handled = testsupport::HandlesEventsWhileLocked(
            QStringLiteral("logs/eventlog.txt"), [&] { QVERIFY(moduleinfo::ReadModuleInfoByAddress(3, &name, &version)); },
            &why);
        if (!why.isEmpty())
            QSKIP(qPrintable(why));
        QVERIFY(handled);
        QCOMPARE(name, QStringLiteral("PWRSUPL"));
    }

    void listsTheSixModules()
    {
        ORVInfoDialog dialog(nullptr);
        QCOMPARE(dialog.objectName(), QStringLiteral("ORVInfoDialog"));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("ORV module info"));
        QCOMPARE(dialog.size(), QSize(450, 182));
        QVERIFY(dialog.isModal());
        QVERIFY(dialog.findChild<QTextEdit*>(QStringLiteral("textEdit"))->isReadOnly());
        QCOMPARE(Lines(dialog), (QStringList{
                                    kHeader,
                                    "",
                                    "1.\tGateway\t\tM2\tCANGATE\t2.3",
                                    "2.\tBDMLoad\t\tM2\tBDMLOAD\t1.7",
                                    "3.\tPowerSupply\t\tM2\tPWRSUPL\t1.12",
                                    "4.\tARMSupply\t\tM1\tARM_M1 \t3.1",
                                    "5.\tBhumraSupply\t\tM3\tSUPPLM3\t1.4",
                                    "6.\tReleSupply\t\tM4\tRELEM4 \t1.2",
                                    "",
                                }));
        // Each micro-controller was asked for its name in table order.
        QList<int> asked;
        for (const QByteArray& frame : testsupport::Trace()) {
            if (frame.size() > 4 && frame.at(4) == 'N')
                asked << static_cast<uint8_t>(frame.at(0));
        }
        QCOMPARE(asked, (QList<int>{1, 2, 3, 4, 5, 6}));
    }

    void versionBytesAreShownInDecimal()
    {
        QString scenario = QString::fromUtf8(kDefaultScenario);
        scenario.replace(QStringLiteral("\"version\": [3, 1]"), QStringLiteral("\"version\": [2, 16]"));
        QVERIFY(StandSim_LoadScenario(scenario.toUtf8().constData()) == 1);
        ORVInfoDialog dialog(nullptr);
        QCOMPARE(Lines(dialog).at(5), QStringLiteral("4.\tARMSupply\t\tM1\tARM_M1 \t2.16"));
    }

    void silentModulesGiveEmptyLines_data()
    {
        QTest::addColumn<QList<int>>("silentAddresses");
        QTest::addColumn<int>("silentCommand"); // -1: every command
        QTest::addColumn<QStringList>("lines");

        QTest::newRow("stand switched off")
            << QList<int>{1, 2, 3, 4, 5, 6} << -1
            << QStringList{"1.\tGateway\t\tM2\t\t0.0",      "2.\tBDMLoad\t\tM2\t\t0.0",
                           "3.\tPowerSupply\t\tM2\t\t0.0",  "4.\tARMSupply\t\tM1\t\t0.0",
                           "5.\tBhumraSupply\t\tM3\t\t0.0", "6.\tReleSupply\t\tM4\t\t0.0"};
        QTest::newRow("M1 answers no version")
            << QList<int>{4} << int('V')
            << QStringList{"1.\tGateway\t\tM2\tCANGATE\t2.3",       "2.\tBDMLoad\t\tM2\tBDMLOAD\t1.7",
                           "3.\tPowerSupply\t\tM2\tPWRSUPL\t1.12",  "4.\tARMSupply\t\tM1\tARM_M1 \t0.0",
                           "5.\tBhumraSupply\t\tM3\tSUPPLM3\t1.4",  "6.\tReleSupply\t\tM4\tRELEM4 \t1.2"};
        QTest::newRow("BDM loader silent")
            << QList<int>{2} << -1
            << QStringList{"1.\tGateway\t\tM2\tCANGATE\t2.3",       "2.\tBDMLoad\t\tM2\t\t0.0",
                           "3.\tPowerSupply\t\tM2\tPWRSUPL\t1.12",  "4.\tARMSupply\t\tM1\tARM_M1 \t3.1",
                           "5.\tBhumraSupply\t\tM3\tSUPPLM3\t1.4",  "6.\tReleSupply\t\tM4\tRELEM4 \t1.2"};
        // The BDM loader is read only through the power supply's BDM controller.
        QTest::newRow("power supply silent")
            << QList<int>{3} << -1
            << QStringList{"1.\tGateway\t\tM2\tCANGATE\t2.3",       "2.\tBDMLoad\t\tM2\t\t0.0",
                           "3.\tPowerSupply\t\tM2\t\t0.0",        "4.\tARMSupply\t\tM1\tARM_M1 \t3.1",
                           "5.\tBhumraSupply\t\tM3\tSUPPLM3\t1.4",  "6.\tReleSupply\t\tM4\tRELEM4 \t1.2"};
    }

    void silentModulesGiveEmptyLines()
    {
        QFETCH(QList<int>, silentAddresses);
        QFETCH(int, silentCommand);
        QFETCH(QStringList, lines);
        for (int address : silentAddresses)
            StandSim_InjectFault(address, silentCommand, StandSimFaultSilence, 0, -1);
        ORVInfoDialog dialog(nullptr);
        QCOMPARE(Lines(dialog).mid(2, 6), lines);
    }
};

ORV_APP_TEST_MAIN(TestORVInfoDialog, "en_US.UTF-8")

#include "tst_orvinfodialog.moc"
