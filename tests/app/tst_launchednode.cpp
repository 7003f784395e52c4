// The node a launch addresses belongs to the serial number it files or programs. A run and the
// firmware loaders are handed the NodeID only while it is the node the main window's acquisition found
// for that same serial number; otherwise a run searches the serial number, as every tester does, and a
// loader's NodeID stays empty, so that it asks. A run addresses a handed node only once the stand
// answers it to the search's query for the serial number: the unit acquired there may have been
// replaced by another of its type, which answers at the same node. The main window hands a manual
// window the acquired node the same way: through a connection that confirms it for the serial number
// or searches the serial number, and that opens no window when no unit answers as itself or the unit
// names another type. A node typed by hand, or given at the prompt, is confirmed the same way, and no
// window opens unless the serial number's own unit answers at it. A manual window asks again for a node
// of another unit or of the settings; the prompt never offers a node acquired for
// another serial number. A NodeID outside 1 to 127 is refused where it is typed, never cut to a byte. One reply gets
// one judgement: a node whose name cannot be read is said alike by the main window and the run, which
// gives it no verdict. The automatic test window says that it searches, as the main window's search does.
#include "tests/app/mainwindowfixture.h"

#include "framework/unitregistry.h"
#include "standsim/defaultscenario.h"
#include "tests/support/autotesterrun.h"
#include "tests/support/filedialog.h"
#include "tests/support/firmwarefiles.h"
#include "tests/support/shard.h"
#include "tests/support/standsim.h"

#include <QComboBox>
#include <QListWidget>
#include <QMap>
#include <QSet>
#include <QSettings>
#include <QSpinBox>
#include <QStatusBar>
#include <QTemporaryDir>

#include <atomic>

using namespace apptest;
using namespace mainwindowtest;

namespace {

const char kPowerTest[] = "Power consumption test.";
const char kCanTest[] = "CAN bus exchange test.";
// The gateway's client SDO of a node (0 switches it off).
const char kClientSdo[] = "1:17";
// The automatic test window's line while the run searches the serial number.
const char kSearching[] = "Searching for the unit with serial number ";

// The CAN nodes the stand was told to address (client SDO), in order, each once.
QString AddressedNodes()
{
    QStringList nodes;
    for (const QString& line : testsupport::TraceLines()) {
        if (!line.startsWith(QLatin1String(kClientSdo)))
            continue;
        const QString node = QString::number(line.mid(int(qstrlen(kClientSdo)), 2).toInt(nullptr, 16));
        if (node != QLatin1String("0") && !nodes.contains(node))
            nodes << node;
    }
    return nodes.isEmpty() ? QStringLiteral("none") : nodes.join(QLatin1Char(','));
}

QString OutcomeName(GenericAutotester::Outcome outcome)
{
    switch (outcome) {
    case GenericAutotester::Outcome::Completed: return QStringLiteral("Completed");
    case GenericAutotester::Outcome::NoUnitAnswered: return QStringLiteral("NoUnitAnswered");
    case GenericAutotester::Outcome::NameUnread: return QStringLiteral("NameUnread");
    case GenericAutotester::Outcome::AnotherUnitType: return QStringLiteral("AnotherUnitType");
    case GenericAutotester::Outcome::StandError: return QStringLiteral("StandError");
    default: return QString::number(int(outcome));
    }
}

// The built-in bench with units renumbered, in order: each pair's serial number and node, as the bench
// has them by then, and what they become. Empty when the bench does not hold one of them once.
QByteArray RenumberedBench(const QList<QPair<QString, QString>>& changes)
{
    QString bench = QString::fromLatin1(kDefaultScenario);
    const auto entry = [](const QString& serialAndNode) {
        const QStringList numbers = serialAndNode.split(QLatin1Char('/'));
        return QStringLiteral("\"serial\": %1, \"nodeId\": %2").arg(numbers.value(0), numbers.value(1));
    };
    for (const auto& change : changes) {
        if (bench.count(entry(change.first)) != 1)
            return QByteArray();
        bench.replace(entry(change.first), entry(change.second));
    }
    return bench.toLatin1();
}

// The BNESTO1 (1020, node 42) taken off the bench, and in its place at node 42: another BNESTO1, serial
// number 1021 (the GLIMA1 that has 1021 on the built-in bench renumbered); the BGARN22 (1001); or the
// BGARN22 carrying serial number 1020.
QByteArray ReplacedBench(const QString& replacement)
{
    const QPair<QString, QString> nestoOff{QStringLiteral("1020/42"), QStringLiteral("1120/44")};
    if (replacement == QLatin1String("BNESTO1 1021"))
        return RenumberedBench({nestoOff, {"1021/21", "1121/21"}, {"1120/44", "1021/42"}});
    if (replacement == QLatin1String("BGARN22 1001"))
        return RenumberedBench({nestoOff, {"1001/11", "1001/42"}});
    return RenumberedBench({nestoOff, {"1001/11", "1020/42"}});
}

// What a loader's Program left in the unit: the node record of the CAN unit the stand worked with
// last, or the node in the EEPROM and the serial number in the boot loader of the processor on the
// BDM plug.
QString LoaderWrote(bool can)
{
    if (can) {
        const QByteArray flag = testsupport::ModuleState(1, "boot:flag");
        if (flag.size() != 2 || flag.at(1) == 0)
            return QStringLiteral("nothing written");
        return QStringLiteral("node record %1").arg(uint8_t(flag.at(0)));
    }
    const QByteArray tags = testsupport::ModuleState(2, "tags");
    const QByteArray boot = testsupport::ModuleState(2, "mem:F000");
    if (tags.size() != 2 || tags.at(1) == 0 || boot.size() < 0x19)
        return QStringLiteral("nothing written");
    uint serial = 0;
    for (int i = 0x15; i <= 0x18; ++i)
        serial = serial << 8 | uint8_t(boot.at(i));
    return QStringLiteral("EEPROM node %1, boot serial %2").arg(uint8_t(tags.at(1))).arg(serial);
}

// How the fields stand before the launch.
enum class Setup {
    AcquiredSame,       // 1020 acquired, its serial number in the field
    Replaced,           // 1020 acquired; after Disconnect its unit replaced by BNESTO1 1021 at node 42
    ReplacedByGarn,     // the same, replaced by the BGARN22 (1001) at node 42
    ReplacedByGarn1020, // the same, replaced by a BGARN22 that carries serial number 1020
    Moved,              // 1020 acquired; after Disconnect moved to node 44
    AcquiredOther,      // 1020 acquired, then 4242 typed in the serial field
    AcquiredSelta,      // 1020 acquired, then 1017 typed in the serial field (the SELTA1 at node 39)
    AcquiredPrompted,   // 1020 acquired, the serial field emptied, 4242 given at the prompt
    Restored,           // 1020, node 42 and BNESTO1 restored from the settings at start-up
    Typed100,           // 1020 acquired, then NodeID 100 typed (no node there)
    Typed42,            // nothing acquired: serial number 1020 and its node 42 typed
    Typed39,            // nothing acquired: serial number 1020 and the SELTA1's node 39 typed
    Node200,            // NodeID 200 in the field
    Node298,            // NodeID 298 in the field
};

// What is launched: "Start tests", "Manual mode", or one of the firmware loaders, whose Program runs.
enum class Launch { Run, Manual, CanLoader, BdmLoader };

} // namespace

class TestLaunchedNode : public QObject, protected MainWindowFixture
{
    Q_OBJECT

private slots:
    void init()
    {
        // A long table: its rows run as several tests side by side (tests/CMakeLists.txt).
        if (!testsupport::CurrentRowInThisShard())
            QSKIP("another share's row");
        Open();
        QVERIFY(testsupport::OpenStand());
    }
    void cleanup() { Close(); }

    void launchTable_data();
    void launchTable();
    void storedNodeIdShownOnlyWhenItIsOne();
    void runGivenANode_data();
    void runGivenANode();
    void replyTable_data();
    void replyTable();
    void automaticWindowSaysItSearches();
    void promptOffersNoOtherSerialsNode();

private:
    void Prepare(Setup setup, ModalChain* chain);
};

void TestLaunchedNode::Prepare(Setup setup, ModalChain* chain)
{
    // The searches power the BNESTO1 at its own 24 V: at the box's 48 V it would be switched off and
    // said (tst_supplyrange), a line in the messages that these rows do not look at.
    const auto supplyOfTheUnit = [this] { Find<QSpinBox>(window.get(), "spinBox_voltage")->setValue(24); };
    supplyOfTheUnit();
    if (setup == Setup::Restored) {
        // The window writes its fields to the settings as it goes.
        window.reset();
        QSettings settings{QLatin1String(settingsscope::kOrganisation), QLatin1String(settingsscope::kApplication)};
        settings.setValue(QLatin1String(settingsscope::kLastSerialNumber), QStringLiteral("1020"));
        settings.setValue(QLatin1String(settingsscope::kLastNodeID), QStringLiteral("42"));
        settings.setValue(QLatin1String(settingsscope::kLastDeviceName), QStringLiteral("BNESTO1"));
        settings.sync();
        Restart();
        supplyOfTheUnit();
        QCOMPARE(Field("lineEdit_nodeID")->text(), QStringLiteral("42"));
        Choose(QStringLiteral("BNESTO1"));
        return;
    }
    const QMap<Setup, QString> typedOnly = {
        {Setup::Node200, "200"}, {Setup::Node298, "298"}, {Setup::Typed42, "42"}, {Setup::Typed39, "39"}};
    if (typedOnly.contains(setup)) {
        Choose(QStringLiteral("BNESTO1"));
        Field("lineEdit_serialNumber")->setText(QStringLiteral("1020"));
        Field("lineEdit_nodeID")->setText(typedOnly.value(setup));
        return;
    }
    Acquire(QStringLiteral("1020"));
    QCOMPARE(Field("lineEdit_nodeID")->text(), QStringLiteral("42"));
    QCOMPARE(Field("lineEdit_device_name")->text(), QStringLiteral("BNESTO1"));
    // The acquisition ends as the technician ends it; its fields stay.
    Button("DisconnectButton")->click();
    QTRY_VERIFY_WITH_TIMEOUT(testsupport::SupplyIsOff(), 10000);
    if (setup == Setup::Moved) {
        const QByteArray bench = RenumberedBench({{"1020/42", "1020/44"}});
        QVERIFY(!bench.isEmpty());
        QVERIFY(StandSim_LoadScenario(bench.constData()) == 1);
    }
    if (setup == Setup::Replaced || setup == Setup::ReplacedByGarn || setup == Setup::ReplacedByGarn1020) {
        // The technician swaps the unit while it is off and leaves the fields as they are.
        const QByteArray bench = ReplacedBench(setup == Setup::Replaced         ? "BNESTO1 1021"
                                               : setup == Setup::ReplacedByGarn ? "BGARN22 1001"
                                                                                : "BGARN22 1020");
        QVERIFY(!bench.isEmpty());
        QVERIFY(StandSim_LoadScenario(bench.constData()) == 1);
    }
    // Another serial number takes the acquired NodeID, firmware and type away: the type is chosen for it.
    if (setup == Setup::AcquiredOther) {
        Field("lineEdit_serialNumber")->setText(QStringLiteral("4242"));
        Choose(QStringLiteral("BNESTO1"));
    }
    if (setup == Setup::AcquiredSelta)
        Field("lineEdit_serialNumber")->setText(QStringLiteral("1017"));
    if (setup == Setup::AcquiredPrompted) {
        Field("lineEdit_serialNumber")->clear();
        Choose(QStringLiteral("BNESTO1"));
        chain->steps << AnswerText(QStringLiteral("4242"));
    }
    if (setup == Setup::Typed100)
        Field("lineEdit_nodeID")->setText(QStringLiteral("100"));

}

void TestLaunchedNode::launchTable_data()
{
    QTest::addColumn<int>("setup");
    QTest::addColumn<int>("launch");
    // What the launch did: the prompts it showed, then for a run "search" or "given", the nodes the
    // stand addressed, the serial number filed, the tests passed and the outcome; for a manual window
    // "search" or "given" as well, then its title or "not opened: " with what the messages said, and
    // the nodes addressed; for a loader the NodeID and serial number it opened with, what its Program
    // said and what it wrote into the unit; "refused" when nothing was launched.
    QTest::addColumn<QString>("did");

    const int run = int(Launch::Run);
    const int manual = int(Launch::Manual);
    const int can = int(Launch::CanLoader);
    const int bdm = int(Launch::BdmLoader);
    const QString nodeAsked = "NodeID request | none";
    const QString refused = "refused | none";
    const QString window1020 = QStringLiteral("Окно проверки NESTO-1 # 1020");
    const QString loaded = QStringLiteral("Прошивка загружена!");
    // A loader without a node asks for it before anything is sent.
    const QString noNode = QStringLiteral("Node ID не задан !!! | nothing written");

    // The hand-over of the acquired node: the same unit, the unit replaced at its node, a restart.
    QTest::newRow("1020 acquired, serial 1020: Start tests") << int(Setup::AcquiredSame) << run
                                                            << "given | 42 | 1020 | 2 passed | Completed";
    QTest::newRow("1020 acquired, serial 1020: Manual mode") << int(Setup::AcquiredSame) << manual
                                                            << "given | " + window1020 + " | 42";
    QTest::newRow("1020 acquired, serial 1020: CAN loader")
        << int(Setup::AcquiredSame) << can << "NodeID 42 | 1020 | " + loaded + " | node record 42";
    QTest::newRow("1020 acquired, serial 1020: BDM loader")
        << int(Setup::AcquiredSame) << bdm << "NodeID 42 | 1020 | " + loaded + " | EEPROM node 42, boot serial 1020";
    // The stand no longer answers 42 for 1020: the run searches, finds no unit 1020 and files nothing.
    QTest::newRow("1020 replaced by 1021 at node 42: Start tests")
        << int(Setup::Replaced) << run << "search | none | 1020 | 0 passed | NoUnitAnswered";
    // The manual window's node is confirmed as the run's is, and the serial number searched: no unit
    // 1020 answers, and no window opens to drive the unit that stands at its node.
    const QString noUnit1020 = "search | not opened: No unit with serial number 1020 answered. / "
                               "The manual test window of BNESTO1 is not opened. | none";
    QTest::newRow("1020 replaced by 1021 at node 42: Manual mode") << int(Setup::Replaced) << manual << noUnit1020;
    QTest::newRow("1020 replaced by BGARN22 1001 at node 42: Start tests")
        << int(Setup::ReplacedByGarn) << run << "search | none | 1020 | 0 passed | NoUnitAnswered";
    QTest::newRow("1020 replaced by BGARN22 1001 at node 42: Manual mode") << int(Setup::ReplacedByGarn) << manual
                                                                            << noUnit1020;
    // A unit that answers for 1020 at node 42 but names another type: its name is read there (42),
    // and the window of the type it is not does not open. The BNESTO1's 24 V are too few for it: the
    // confirmation's search switches it off.
    QTest::newRow("1020 replaced by BGARN22 1020 at node 42: Manual mode")
        << int(Setup::ReplacedByGarn1020) << manual
        << QStringLiteral("given | not opened: BGARN22 takes a supply of 46–51 V, not 24 V: its supply has been switched "
                          "off. / Unit 1020 identified itself as BGARN22: acquire it again to test it as BNESTO1. | 42");
    // The unit of 1020 itself at another node: the run and the window search it there.
    QTest::newRow("1020 moved to node 44: Start tests") << int(Setup::Moved) << run
                                                        << "search | 44 | 1020 | 2 passed | Completed";
    QTest::newRow("1020 moved to node 44: Manual mode") << int(Setup::Moved) << manual << "search | " + window1020 + " | 44";
    // The CAN loader finds its unit by the serial number, and programs none.
    QTest::newRow("1020 replaced by 1021 at node 42: CAN loader")
        << int(Setup::Replaced) << can << "NodeID 42 | 1020 | The unit was not found | nothing written";
    // The BDM loader gives the processor on its plug the serial number and the node of the fields,
    // which belong together.
    QTest::newRow("1020 replaced by 1021 at node 42: BDM loader")
        << int(Setup::Replaced) << bdm << "NodeID 42 | 1020 | " + loaded + " | EEPROM node 42, boot serial 1020";
    QTest::newRow("NodeID from the settings: Start tests") << int(Setup::Restored) << run
                                                          << "search | 42 | 1020 | 2 passed | Completed";
    QTest::newRow("NodeID from the settings: Manual mode") << int(Setup::Restored) << manual << nodeAsked;
    QTest::newRow("NodeID from the settings: CAN loader") << int(Setup::Restored) << can << "NodeID  | 1020 | " + noNode;
    QTest::newRow("NodeID from the settings: BDM loader") << int(Setup::Restored) << bdm << "NodeID  | 1020 | " + noNode;

    // Another serial number than the acquired one.
    QTest::newRow("1020 acquired, serial 4242: Start tests") << int(Setup::AcquiredOther) << run
                                                            << "search | none | 4242 | 0 passed | NoUnitAnswered";
    QTest::newRow("1020 acquired, serial 4242: Manual mode") << int(Setup::AcquiredOther) << manual << nodeAsked;
    // Node 42 would be written into the SELTA1's node record, or into the processor's EEPROM.
    QTest::newRow("1020 acquired, serial 1017: CAN loader") << int(Setup::AcquiredSelta) << can << "NodeID  | 1017 | " + noNode;
    QTest::newRow("1020 acquired, serial 1017: BDM loader") << int(Setup::AcquiredSelta) << bdm << "NodeID  | 1017 | " + noNode;
    QTest::newRow("1020 acquired, 4242 at the prompt: Start tests")
        << int(Setup::AcquiredPrompted) << run
        << "Device serial number request | search | none | 4242 | 0 passed | NoUnitAnswered";
    // The acquired node went with the serial number: the launch asks for a node (its offer taken)
    // before the serial number.
    QTest::newRow("1020 acquired, 4242 at the prompt: Manual mode")
        << int(Setup::AcquiredPrompted) << manual << "NodeID request | Device serial number request | none";

    // A node typed by hand, and fields that hold no node id.
    QTest::newRow("NodeID 100 typed: Start tests") << int(Setup::Typed100) << run
                                                   << "search | 42 | 1020 | 2 passed | Completed";
    // A typed node is confirmed as an acquired one is: the window opens only on the serial number's
    // own unit at that node, never on no unit's node or on another serial number's unit.
    QTest::newRow("NodeID 100 typed: Manual mode")
        << int(Setup::Typed100) << manual
        << "search | not opened: The unit with serial number 1020 does not answer at NodeID 100. / "
           "The manual test window of BNESTO1 is not opened. | 42";
    QTest::newRow("NodeID 42 typed: Manual mode") << int(Setup::Typed42) << manual << "given | " + window1020 + " | 42";
    QTest::newRow("NodeID 39 typed: Manual mode")
        << int(Setup::Typed39) << manual
        << "search | not opened: The unit with serial number 1020 does not answer at NodeID 39. / "
           "The manual test window of BNESTO1 is not opened. | 42";
    QTest::newRow("NodeID 100 typed: CAN loader") << int(Setup::Typed100) << can << "NodeID  | 1020 | " + noNode;
    QTest::newRow("NodeID 200: Start tests") << int(Setup::Node200) << run << refused;
    QTest::newRow("NodeID 200: Manual mode") << int(Setup::Node200) << manual << refused;
    QTest::newRow("NodeID 298: Start tests") << int(Setup::Node298) << run << refused;
    QTest::newRow("NodeID 298: Manual mode") << int(Setup::Node298) << manual << refused;
}

void TestLaunchedNode::launchTable()
{
    QFETCH(int, setup);
    QFETCH(int, launch);
    QFETCH(QString, did);

    ModalChain chain;
    Prepare(Setup(setup), &chain);
    const QString nodeField = Field("lineEdit_nodeID")->text();
    StandSim_ClearTrace();

    QStringList seen;
    const bool refusal = did.startsWith(QLatin1String("refused"));
    // Whether the main window searched the serial number for a manual window, as its status bar says
    // a search: "given" when the stand confirmed the node (or none was confirmed).
    QStringList statusSaid;
    QObject listening;
    QObject::connect(window->statusBar(), &QStatusBar::messageChanged, &listening,
                     [&statusSaid](const QString& text) { statusSaid << text; });
    const auto searchedOrGiven = [&statusSaid] {
        return statusSaid.filter(QLatin1String(kSearching)).isEmpty() ? QStringLiteral("given") : QStringLiteral("search");
    };
    const bool loader = Launch(launch) == Launch::CanLoader || Launch(launch) == Launch::BdmLoader;
    if (loader) {
        const bool can = Launch(launch) == Launch::CanLoader;
        // The bench fed, as the CAN loader needs its unit (a scenario's "supply" does the same).
        testsupport::PowerUnits();
        QTemporaryDir files;
        const QString firmware = files.filePath(QStringLiteral("unit.glo"));
        QVERIFY(testsupport::WriteLines(firmware, {testsupport::S2(0x7F4000, testsupport::Counting(16)), testsupport::S9()}));
        bool opened = false;
        WhenModal(
            [&](QWidget* loaderWindow) {
                opened = true;
                seen << "NodeID " + Find<QLineEdit>(loaderWindow, "lineEdit_NodeID")->text()
                     << Find<QLineEdit>(loaderWindow, "lineEdit_Serial")->text();
                if (!can) {
                    Find<QComboBox>(loaderWindow, "comboBoxCPUType")->setCurrentIndex(2);
                    Find<QCheckBox>(loaderWindow, "checkBox_OnBDM")->setChecked(true);
                }
                testsupport::AnswerFileDialog(firmware);
                Find<QPushButton>(loaderWindow, "pushButton_OpenFile")->click();
                Find<QPushButton>(loaderWindow, "pushButton_Program")->click();
                seen << Find<QLabel>(loaderWindow, "label_Info")->text();
                loaderWindow->close();
            },
            30000);
        Action(can ? "actionCANLoader" : "actionBDMLoader")->trigger();
        QVERIFY(opened);
        seen << LoaderWrote(can);
    } else if (Launch(launch) == Launch::Manual && did.contains(QLatin1String("not opened"))) {
        // The launch confirms the node first; a window that opens all the same is closed here, for
        // as long as the confirmation may take.
        QString opened;
        QTimer stray;
        stray.setInterval(10);
        QObject::connect(&stray, &QTimer::timeout, [&opened] {
            if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                opened = modal->windowTitle();
                modal->reject();
            }
        });
        stray.start();
        const int earlier = Messages().isEmpty() ? 0 : Messages().split('\n').size();
        Button("pushButton_manual")->click();
        QTRY_VERIFY_WITH_TIMEOUT(!opened.isEmpty() || Messages().contains(QLatin1String(" is not opened."))
                                     || Messages().contains(QLatin1String("identified itself as")),
                                 60000);
        QTest::qWait(200);
        seen << searchedOrGiven() << (opened.isEmpty() ? "not opened: " + Messages().split('\n').mid(earlier).join(" / ") : "opened " + opened)
             << AddressedNodes();
    } else if (Launch(launch) == Launch::Manual) {
        // The window, or a prompt that the launch shows for it, is closed unanswered; a launch that
        // should have been refused has its window closed by the stray catch.
        std::shared_ptr<SeenDialog> stray;
        if (refusal) {
            stray = CloseNextModal(250);
        } else {
            chain.steps << Dismiss();
            chain.Start();
        }
        Button("pushButton_manual")->click();
        if (refusal) {
            QTest::qWait(400);
            seen << (stray->seen ? "opened " + stray->title : QStringLiteral("refused"));
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(chain.seen.size(), chain.steps.size(), 30000);
            for (const ModalChain::Step& step : chain.seen)
                seen << step.title;
            if (!seen.contains(QStringLiteral("NodeID request"))) {
                seen.prepend(searchedOrGiven());
                // The window's thread announced its unit before the close.
                QTRY_VERIFY_WITH_TIMEOUT(AddressedNodes() != QLatin1String("none"), 10000);
            }
        }
        seen << AddressedNodes();
    } else {
        const QList<QCheckBox*> tests = TestButtons();
        for (QCheckBox* test : tests)
            test->setChecked(test->text().contains(QLatin1String(kPowerTest))
                             || test->text().contains(QLatin1String(kCanTest)));
        chain.Start();
        AutomaticRunWatch watch([&](AutoTestDialog* dialog) {
            GenericAutotester* tester = dialog->Tester();
            int passed = 0;
            for (int status : tester->GetTestStatuses())
                passed += status == 0 ? 1 : 0;
            for (const ModalChain::Step& step : chain.seen)
                seen << step.title;
            const bool searched = !EventLines(dialog).filter(QLatin1String(kSearching)).isEmpty();
            seen << (searched ? "search" : "given") << AddressedNodes()
                 << QString::number(tester->serial) << QString::number(passed) + " passed"
                 << OutcomeName(tester->RunOutcome());
            dialog->done(0);
        });
        Button("AutotestButton")->click();
        if (watch.opened)
            QTRY_VERIFY_WITH_TIMEOUT(watch.done, 120000);
        else
            seen << QStringLiteral("refused") << AddressedNodes();
    }
    QTRY_VERIFY_WITH_TIMEOUT(QApplication::activeModalWidget() == nullptr, 10000);
    qInfo().noquote() << QTest::currentDataTag() << "| NodeID field:" << nodeField << "| did:" << seen.join(" | ")
                      << "| messages:" << Messages().split('\n').last();
    QCOMPARE(seen.join(" | "), did);
    if (did.startsWith(QLatin1String("refused")))
        QVERIFY2(Messages().contains("NodeID " + nodeField
                                     + " is no CAN node id: enter a number from 1 to 127, or leave the field empty."),
                 qPrintable(Messages()));
    // The loaders leave the supply to whoever fed the unit (here the test).
    if (!loader)
        QTRY_VERIFY_WITH_TIMEOUT(testsupport::SupplyIsOff(), 10000);
}

void TestLaunchedNode::storedNodeIdShownOnlyWhenItIsOne()
{
    // The field takes no typing (only acquisitions, the settings and the NodeID prompt fill it): a
    // setting that is no node id is not shown, as it would be refused at every launch.
    const QList<QPair<QString, QString>> stored = {
        {"298", ""}, {"128", ""}, {"x", ""}, {"042", ""}, {"42", "42"}, {"127", "127"}, {"--", "--"}, {"0", "0"},
    };
    for (const auto& entry : stored) {
        window.reset();
        QSettings(QLatin1String(settingsscope::kOrganisation), QLatin1String(settingsscope::kApplication))
            .setValue(QLatin1String(settingsscope::kLastNodeID), entry.first);
        Restart();
        QCOMPARE(Field("lineEdit_nodeID")->text(), entry.second);
    }
}

void TestLaunchedNode::runGivenANode_data()
{
    QTest::addColumn<QString>("nodeText"); // the NodeID text the tester is made with
    QTest::addColumn<QString>("did");      // search or given | nodes addressed | outcome

    QTest::newRow("the unit's node") << "42" << "given | 42 | Completed";
    QTest::newRow("none") << "" << "search | 42 | Completed";
    // The stand answers 42 for 1020: a node it does not answer is searched past, never addressed.
    QTest::newRow("a node where no unit is") << "100" << "search | 42 | Completed";
    QTest::newRow("the SELTA1's node") << "39" << "search | 42 | Completed";
    // Cut to a byte, 298 is 42 and 0x12A would address unit 1020 unsearched.
    QTest::newRow("298") << "298" << "search | 42 | Completed";
    QTest::newRow("200") << "200" << "search | 42 | Completed";
}

void TestLaunchedNode::runGivenANode()
{
    QFETCH(QString, nodeText);
    QFETCH(QString, did);
    std::unique_ptr<GenericAutotester> tester(CreateUnitAutotester(QStringLiteral("BNESTO1"), "1020", nodeText));
    QVERIFY(tester != nullptr);
    QString power;
    for (const QString& name : tester->GetTestNames()) {
        if (name.contains(QLatin1String(kPowerTest)))
            power = name;
    }
    unitrun::Select(tester.get(), {power}, {});
    std::atomic<bool> searched{false};
    QObject::connect(
        tester.get(), &GenericAutotester::SearchProgress, tester.get(), [&searched](int, int) { searched = true; },
        Qt::DirectConnection);
    StandSim_ClearTrace();
    const unitrun::Report report = unitrun::Run(tester.get(), 120000);
    QVERIFY(report.finished);
    const QString seen = QStringList{searched ? "search" : "given",
                                     AddressedNodes(), OutcomeName(tester->RunOutcome())}
                             .join(" | ");
    qInfo().noquote() << QTest::currentDataTag() << "|" << seen << "|" << report.lines.join(" / ");
    QCOMPARE(seen, did);
    QVERIFY2(testsupport::SupplyIsOff(), qPrintable(testsupport::SupplyState()));
}

void TestLaunchedNode::replyTable_data()
{
    QTest::addColumn<QString>("serial");
    QTest::addColumn<bool>("nameUnread"); // the unit's object reads stay silent
    QTest::addColumn<QString>("windowSays"); // the main window's last message; "" for none
    QTest::addColumn<QString>("runSays");    // the run's first line
    QTest::addColumn<QString>("outcome");
    QTest::addColumn<QString>("verdicts");   // power and CAN test statuses

    QTest::newRow("name read") << "1001" << false << "" << "# Power consumption test." << "Completed" << "0 0";
    // The gateway silent on the name read is the stand's failure, not the unit's: the run says so, and
    // the main window says it in the same sentence, with nothing after it that blames the unit.
    QTest::newRow("name unread, the gateway silent")
        << "1001" << true
        << "The stand failed, not the unit: its module Gateway CAN (M2) (address 1) did not complete the exchange "
           "(status 7). Error status 7; address 1 (Gateway CAN (M2)); error code 24, 16."
        << "The stand failed, not the unit: its module Gateway CAN (M2) (address 1) did not complete the exchange "
           "(status 7). The unit was not judged. Error status 7; address 1 (Gateway CAN (M2)); error code 24, 16."
        << "StandError" << "2 2";
    QTest::newRow("no node") << "4242" << false << "No unit with serial number 4242 answered."
                             << "Error: no unit with serial number 4242 answered; no test is run."
                             << "NoUnitAnswered" << "2 2";
}

void TestLaunchedNode::replyTable()
{
    QFETCH(QString, serial);
    QFETCH(bool, nameUnread);
    QFETCH(QString, windowSays);
    QFETCH(QString, runSays);
    QFETCH(QString, outcome);
    QFETCH(QString, verdicts);

    // The gateway's object reads (SDO) unanswered: the search finds the node, the name stays unread.
    if (nameUnread)
        StandSim_InjectFault(1, 0x18, StandSimFaultSilence, 0, -1);
    Acquire(serial);
    Button("DisconnectButton")->click();
    QTRY_VERIFY_WITH_TIMEOUT(testsupport::SupplyIsOff(), 10000);
    const QStringList messages = Messages().split('\n');
    const QString said = messages.last().contains(QLatin1String("serial number"))
                                 || messages.last().startsWith(QLatin1String("The stand failed"))
                             ? messages.last()
                             : QString();

    std::unique_ptr<GenericAutotester> tester(CreateUnitAutotester(QStringLiteral("BGARN22"), serial, QString()));
    QVERIFY(tester != nullptr);
    QStringList tests;
    for (const QString& name : tester->GetTestNames()) {
        if (name.contains(QLatin1String(kPowerTest)) || name.contains(QLatin1String(kCanTest)))
            tests << name;
    }
    QCOMPARE(tests.size(), 2);
    unitrun::Select(tester.get(), tests, {});
    const unitrun::Report report = unitrun::Run(tester.get(), 120000);
    StandSim_ClearFaults();
    QVERIFY(report.finished);
    const QStringList names = tester->GetTestNames();
    const QString seenVerdicts = QString::number(report.statuses.value(names.indexOf(tests.at(0)))) + " "
                                 + QString::number(report.statuses.value(names.indexOf(tests.at(1))));
    qInfo().noquote() << QTest::currentDataTag() << "| main window:" << said << "| run:" << report.lines.value(0)
                      << "|" << OutcomeName(tester->RunOutcome()) << "|" << seenVerdicts;
    QCOMPARE(said, windowSays);
    QCOMPARE(report.lines.value(0), runSays);
    QCOMPARE(OutcomeName(tester->RunOutcome()), outcome);
    QCOMPARE(seenVerdicts, verdicts);
    if (outcome != QLatin1String("Completed"))
        QVERIFY2(!report.html.join('\n').contains(QLatin1String("test passed")), qPrintable(report.html.join('\n')));
    QVERIFY2(testsupport::SupplyIsOff(), qPrintable(testsupport::SupplyState()));
}

void TestLaunchedNode::automaticWindowSaysItSearches()
{
    Choose(QStringLiteral("BGARN22"));
    Field("lineEdit_serialNumber")->setText(QStringLiteral("4242"));
    QStringList whileSearching;
    QStringList atEnd;
    // The run's window stays up until the run's end: once it is found, it tells every line it says, the
    // earlier ones first; the lines up to the first search line are those shown while it searched (a
    // look at the window's last line could come after the search was over).
    QObject listening;
    bool listened = false;
    QTimer watch;
    watch.setInterval(5);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<AutoTestDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr || listened)
            return;
        listened = true;
        bool searched = false;
        dialog->PassLinesOn(&listening, [&whileSearching, searched](const QString& line, const QColor&) mutable {
            if (searched)
                return;
            whileSearching << line;
            searched = line.startsWith(QLatin1String("Searching"));
        });
    });
    watch.start();
    RunToEnd([&](AutoTestDialog* dialog) {
        atEnd = EventLines(dialog);
        dialog->done(0);
    });
    qInfo().noquote() << "while searching:" << whileSearching.join(" / ") << "| at the end:" << atEnd.join(" / ");
    QCOMPARE(whileSearching.value(0), QStringLiteral("Test started."));
    QVERIFY2(whileSearching.value(1).startsWith(QLatin1String("Searching for the unit with serial number 4242: attempt ")),
             qPrintable(whileSearching.join('\n')));
    // One line counts the attempts.
    const QStringList searchLines = atEnd.filter(QStringLiteral("Searching for the unit"));
    QCOMPARE(searchLines, QStringList{QStringLiteral("Searching for the unit with serial number 4242: attempt 14 of 14")});
    QTRY_VERIFY_WITH_TIMEOUT(testsupport::SupplyIsOff(), 10000);
}

// 1020 acquired at node 42, then serial number 4242 typed: the NodeID field no longer shows the
// acquisition's node, and the prompt offers none of it (one Enter took 42 and drove the BNESTO1 1020
// as 4242).
void TestLaunchedNode::promptOffersNoOtherSerialsNode()
{
    ModalChain chain;
    Prepare(Setup::AcquiredOther, &chain);
    // The acquired node went with its serial number.
    QCOMPARE(Field("lineEdit_nodeID")->text(), QString());
    chain.steps << Dismiss();
    chain.Start();
    Button("pushButton_manual")->click();
    QTRY_COMPARE_WITH_TIMEOUT(chain.seen.size(), 1, 30000);
    QCOMPARE(chain.seen.first().title, QStringLiteral("NodeID request"));
    QCOMPARE(chain.seen.first().text, QStringLiteral("50"));
    QTRY_VERIFY_WITH_TIMEOUT(QApplication::activeModalWidget() == nullptr, 10000);
}

ORV_APP_TEST_MAIN(TestLaunchedNode, "en_US.UTF-8")
#include "tst_launchednode.moc"

