// The main window's words for a stand module that failed while it acquired a unit or confirmed a
// launch's node: the one sentence of the stand's failure with its numbers beside it, in the window's
// language, and nothing after it that blames the unit ("no unit answered", "its name could not be
// read"). The stand's faults are injected into the simulated stand at the gateway: a node answer
// without its data in the search, '?' to the name read, '?' to the version read.
#include "tests/app/mainwindowfixture.h"

#include "tests/support/standsim.h"

#include <memory>

using namespace apptest;
using namespace mainwindowtest;

namespace {

constexpr int kGateway = 1;
constexpr int kNodeAnswer = 0x16;
constexpr int kObjectRead = 0x18;

enum class Step { Search, NameRead, VersionRead, Launch };

// The words that would blame the unit after the stand failed, in both languages, and the words a
// stand error had before it was said in the sentence.
const char* const kBlames[] = {
    "No unit with serial number",
    "its name could not be read",
    "не ответил",
    "прочитать не удалось",
    "The stand reported an error",
    "Стенд сообщил об ошибке",
    "ERROR",
};

} // namespace

class TestStandFailureWords : public QObject, protected MainWindowFixture
{
    Q_OBJECT

private slots:
    void init()
    {
        QVERIFY(testsupport::OpenStand());
        Open();
    }
    void cleanup()
    {
        Close();
        StandSim_ClearFaults();
    }

    void aStandFailureIsTheStandsAndBlamesNoUnit_data();
    void aStandFailureIsTheStandsAndBlamesNoUnit();
};

void TestStandFailureWords::aStandFailureIsTheStandsAndBlamesNoUnit_data()
{
    QTest::addColumn<int>("step");
    QTest::addColumn<QString>("serial");
    QTest::addColumn<bool>("russian");
    QTest::addColumn<QStringList>("lastLines");

    const QString gateway = QStringLiteral("Gateway CAN (M2)");
    const QString shlyuz = QStringLiteral("Шлюз CAN (M2)");
    const QString dataless = "The stand failed, not the unit: its module " + gateway
                             + " (address 1) gave no whole answer to the command. Error status 0; address 1 ("
                             + gateway + "); error code 22, 13.";
    const QString datalessRu = "Отказал стенд, а не блок: его модуль " + shlyuz
                               + " (адрес 1) не дал полного ответа на команду. Ошибка: статус 0; адрес 1 (" + shlyuz
                               + "); код ошибки 22, 13.";
    const QString unknown = "The stand failed, not the unit: its module " + gateway
                            + " (address 1) did not know the command. Error status 0; address 1 (" + gateway
                            + "); error code 63, 0.";
    const QString unknownRu = "Отказал стенд, а не блок: его модуль " + shlyuz
                              + " (адрес 1) не знает команду. Ошибка: статус 0; адрес 1 (" + shlyuz
                              + "); код ошибки 63, 0.";

    QTest::newRow("search, en") << int(Step::Search) << "9999" << false << QStringList{dataless};
    QTest::newRow("search, ru") << int(Step::Search) << "9999" << true << QStringList{datalessRu};
    QTest::newRow("name read, en") << int(Step::NameRead) << "1001" << false << QStringList{unknown};
    QTest::newRow("name read, ru") << int(Step::NameRead) << "1001" << true << QStringList{unknownRu};
    QTest::newRow("version read, en") << int(Step::VersionRead) << "1001" << false << QStringList{unknown};
    QTest::newRow("version read, ru") << int(Step::VersionRead) << "1001" << true << QStringList{unknownRu};
    // The manual launch confirms the acquired node; the name read fails in it.
    QTest::newRow("launch, en") << int(Step::Launch) << "1001" << false
                                << QStringList{unknown, "The manual test window of BGARN22 is not opened."};
    QTest::newRow("launch, ru") << int(Step::Launch) << "1001" << true
                                << QStringList{unknownRu, "Окно ручной проверки BGARN22 не открыто."};
}

void TestStandFailureWords::aStandFailureIsTheStandsAndBlamesNoUnit()
{
    QFETCH(int, step);
    QFETCH(QString, serial);
    QFETCH(bool, russian);
    QFETCH(QStringList, lastLines);

    std::unique_ptr<RussianCatalogues> language;
    if (russian) {
        language = std::make_unique<RussianCatalogues>();
        QVERIFY(language->Count() > 0);
        Restart();
    }
    const uint8_t none = 0;
    switch (Step(step)) {
    case Step::Search:
        // Every node answer of the search comes as [0x16, 0x0D]: no node id.
        StandSim_InjectAnswer(kGateway, kNodeAnswer, &none, 0, -1);
        break;
    case Step::NameRead:
        StandSim_InjectFault(kGateway, kObjectRead, StandSimFaultUnknown, 0, -1);
        break;
    case Step::VersionRead:
        // The name read (the first object read) passes; the version read and any after it get '?'.
        StandSim_InjectFaultAfter(kGateway, kObjectRead, StandSimFaultUnknown, 0, -1, 1);
        break;
    case Step::Launch:
        Acquire(serial);
        QCOMPARE(Field("lineEdit_device_name")->text(), QStringLiteral("BGARN22"));
        StandSim_InjectFault(kGateway, kObjectRead, StandSimFaultUnknown, 0, -1);
        break;
    }

    if (Step(step) == Step::Launch) {
        // A window that opened in spite of the failure is closed, and the test fails below.
        auto opened = CloseNextModal(20000);
        Button("pushButton_manual")->click();
        QTRY_VERIFY_WITH_TIMEOUT(Messages().endsWith(lastLines.last()), 60000);
        QVERIFY2(!opened->seen, qPrintable(opened->className));
    } else {
        Acquire(serial);
    }
    // Whatever the connection still says comes within its next passes.
    QTest::qWait(300);

    const QStringList lines = Messages().split(QLatin1Char('\n'));
    qInfo().noquote() << QTest::currentDataTag() << "|" << lines.join(QStringLiteral(" / "));
    QVERIFY2(lines.size() >= lastLines.size(), qPrintable(lines.join('\n')));
    QCOMPARE(lines.mid(lines.size() - lastLines.size()), lastLines);
    // The sentence is said once, and nothing in the messages blames the unit.
    QCOMPARE(lines.count(lastLines.first()), 1);
    for (const char* blame : kBlames)
        QVERIFY2(!Messages().contains(QString::fromUtf8(blame)), qPrintable(Messages()));
    if (Step(step) == Step::VersionRead) {
        // The name was read: the unit is what it said, its version unread.
        QCOMPARE(Field("lineEdit_device_name")->text(), QStringLiteral("BGARN22"));
        QCOMPARE(Field("lineEdit_softVersion")->text(), QStringLiteral("--"));
    }
}

ORV_APP_TEST_MAIN(TestStandFailureWords, "en_US.UTF-8")

#include "tst_standfailurewords.moc"
