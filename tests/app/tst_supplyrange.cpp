// A supply voltage outside the range of the unit the program finds is taken off the unit and said:
// the main window's search, a manual launch's search and an automatic run's connection power the unit
// before they know what unit answers (the first two at the voltage box's 48 V); once it has named
// itself, a unit that takes less has its supply switched off by the connection's worker, and the
// messages (the run's lines) name the unit, its range and the voltage, in either language, and the main
// window shows the unit off (no tick; Connect, not Disconnect). A unit of the 46-51 V families stays
// powered, with nothing said. The main window's box, turned afterwards,
// puts no voltage outside the found unit's range on it; the windows' boxes take the same ranges.
#include "tests/app/mainwindowfixture.h"

#include "app/unitnames.h"
#include "framework/standartinfodialog.h"
#include "framework/unitregistry.h"
#include "operations/supplyrange.h"
#include "tests/support/benchunits.h"
#include "tests/support/russiantexts.h"
#include "tests/support/shard.h"
#include "tests/support/standsim.h"
#include "tests/support/autotesterrun.h"
#include "platform/closequestions.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSpinBox>
#include <QStatusBar>

using namespace apptest;
using namespace mainwindowtest;

namespace {

// The built-in units of the table, the RONK sensor given a CAN node so that a search finds it.
QByteArray Bench()
{
    QJsonArray units;
    for (const QJsonValue& value : benchunits::BuiltInUnits()) {
        QJsonObject unit = value.toObject();
        const int serial = unit.value(QStringLiteral("serial")).toInt();
        if (serial == 1001 || serial == 1018 || serial == 1020)
            units.append(unit);
        // The simulated RONK sensor answers on its serial line only: a CAN unit that names itself
        // RONKT22 stands in for one that a search finds.
        // BZELMA, the other 6-12 V family, as a unit that a manual launch searches for (BMERK's
        // window needs no node, and its launch searches nothing).
        if (serial == 1018) {
            unit.insert(QStringLiteral("serial"), 1031);
            unit.insert(QStringLiteral("nodeId"), 45);
            unit.insert(QStringLiteral("deviceName"), QStringLiteral("RONKT22"));
            units.append(unit);
            unit.insert(QStringLiteral("serial"), 1040);
            unit.insert(QStringLiteral("nodeId"), 46);
            unit.insert(QStringLiteral("deviceName"), QStringLiteral("BZELMA12"));
            units.append(unit);
        }
    }
    return QJsonDocument(QJsonObject{{QStringLiteral("units"), units}}).toJson(QJsonDocument::Compact);
}

// Channel 1 (the unit's supply on the M1 path) switched on at 48 V.
bool PoweredAt48()
{
    const QList<testsupport::SupplyChannel> channels = testsupport::SupplyChannels();
    return channels.size() > 1 && channels.at(1).on && qAbs(channels.at(1).volts - 48.0) < 0.01;
}

} // namespace

class TestSupplyRange : public QObject, protected MainWindowFixture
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
        QVERIFY(StandSim_LoadScenario(Bench().constData()) == 1);
    }
    void cleanup() { Close(); }

    void rangesOfTheUnitNames_data();
    void rangesOfTheUnitNames();
    void windowsBoxesTakeTheRange_data();
    void windowsBoxesTakeTheRange();
    void searchAt48Volts_data();
    void searchAt48Volts();
    void manualLaunchAt48Volts_data();
    void manualLaunchAt48Volts();
    void anAutomaticRunsConnection_data();
    void anAutomaticRunsConnection();
    void aWordDuringTheSearchLeavesItGoing();
    void theBoxAfterTheSearch_data();
    void theBoxAfterTheSearch();
    void aSearchAgainAsksFirst_data();
    void aSearchAgainAsksFirst();
    void everyTesterConnectsWithinItsType();

private:
    // The rows of the units whose search powers them at 48 V: of the search, or of a manual launch
    // (which searches only for the units whose window needs a node).
    static void AddUnitRows(bool launch);
    // After a switch-off for the unit's range: the main window shows the unit off.
    void ExpectShownOff();
};

void TestSupplyRange::rangesOfTheUnitNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("range"); // "" for a unit type of no range
    QTest::newRow("BMERK12") << "BMERK12" << "6–12 V";
    QTest::newRow("BNESTO1") << "BNESTO1" << "9–36 V";
    QTest::newRow("RONKT22") << "RONKT22" << "7–11 V";
    QTest::newRow("BRONK, the stand side's spelling") << "BRONK" << "7–11 V";
    QTest::newRow("BGARN22") << "BGARN22" << "46–51 V";
    QTest::newRow("GLIMA1 names itself without its B") << "GLIMA1" << "30–180 V";
    QTest::newRow("BKIMOW before BKIMO") << "BKIMOW" << "24 V";
    QTest::newRow("BKIMO2") << "BKIMO2" << "46–51 V";
    QTest::newRow("BKORD51") << "BKORD51" << "35–170 V";
    QTest::newRow("BKORD52") << "BKORD52" << "40–180 V";
    QTest::newRow("BKORD1, another model") << "BKORD1" << "35–100 V";
    QTest::newRow("BKORD512 is no BKORD51") << "BKORD512" << "35–100 V";
    QTest::newRow("SELTA1") << "SELTA1" << "40–150 V";
    QTest::newRow("SELTA2") << "SELTA2" << "20–30 V";
    QTest::newRow("TARP-4") << "BTARP41" << "5 V";
    QTest::newRow("TARP-2") << "BTARP2" << "10–20 V";
    QTest::newRow("BVINTA") << "BVINTA" << "10 V";
    QTest::newRow("VORK-1 (24 V)") << "BVORKA1" << "24 V";
    QTest::newRow("BVORK, which the stand does not supply") << "BVORK1" << "";
    QTest::newRow("TROVA1") << "TROVA1" << "";
    QTest::newRow("no name") << "--" << "";
}

void TestSupplyRange::rangesOfTheUnitNames()
{
    QFETCH(QString, name);
    QFETCH(QString, range);
    const UnitSupplyRange* found = FindSupplyRange(name);
    QCOMPARE(found != nullptr ? found->Text() : QString(), range);
}

void TestSupplyRange::windowsBoxesTakeTheRange_data()
{
    QTest::addColumn<QString>("unit");
    QTest::addColumn<uint>("serial");
    QTest::addColumn<uint>("nodeId");
    // Every window of the registry, through the bench unit that reaches it.
    for (const DialogEntry* row : benchunits::WindowRows()) {
        const std::optional<benchunits::BenchUnit> unit = benchunits::UnitFor(row);
        QVERIFY2(unit.has_value(), row->prefix);
        QTest::newRow(qPrintable(unit->name)) << unit->name << unit->serial << unit->nodeId;
    }
    // The models whose windows take ranges of their own.
    for (const char* model : {"BKORD51", "BKORD52", "SELTA2", "BTARP41", "BTARP71"})
        QTest::newRow(model) << QString::fromLatin1(model) << 4711u << 0u;
}

// The range the rule judges by is the one the unit's window lets its voltage box take: the two
// cannot drift apart unseen. A window without a box (BVORK's) belongs to a type with no range.
void TestSupplyRange::windowsBoxesTakeTheRange()
{
    QFETCH(QString, unit);
    QFETCH(uint, serial);
    QFETCH(uint, nodeId);
    std::unique_ptr<StandartInfoDialog> window(
        CreateUnitDialog(unit, unitnames::DeviceNumber(unit), serial, nodeId, nullptr));
    QVERIFY(window != nullptr);
    const UnitSupplyRange* range = FindSupplyRange(unit);
    auto* box = window->findChild<QSpinBox*>(QStringLiteral("spinBox_voltage"));
    if (box == nullptr || !box->isVisibleTo(window.get())) {
        QVERIFY2(range == nullptr, qPrintable(range != nullptr ? range->Text() : QString()));
        return;
    }
    QVERIFY(range != nullptr);
    QCOMPARE(QStringLiteral("%1-%2 V").arg(box->minimum()).arg(box->maximum()),
             QStringLiteral("%1-%2 V").arg(range->lowestVolts).arg(range->highestVolts));
}

void TestSupplyRange::AddUnitRows(bool launch)
{
    QTest::addColumn<bool>("russian");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("serial");
    QTest::addColumn<QString>("node");
    QTest::addColumn<QString>("said"); // "" for a unit whose range holds 48 V: nothing said, left on
    struct Row {
        const char* unit;
        const char* serial;
        const char* node;
        const char* english;
        const char* russian;
    };
    const Row rows[] = {
        {"BMERK12", "1018", "40", "BMERK12 takes a supply of 6–12 V, not 48 V: its supply has been switched off.",
         "BMERK12 питается напряжением 6–12 В, а не 48 В: питание выключено."},
        {"BNESTO1", "1020", "42", "BNESTO1 takes a supply of 9–36 V, not 48 V: its supply has been switched off.",
         "BNESTO1 питается напряжением 9–36 В, а не 48 В: питание выключено."},
        {"RONKT22", "1031", "45", "RONKT22 takes a supply of 7–11 V, not 48 V: its supply has been switched off.",
         "RONKT22 питается напряжением 7–11 В, а не 48 В: питание выключено."},
        {"BZELMA12", "1040", "46", "BZELMA12 takes a supply of 6–12 V, not 48 V: its supply has been switched off.",
         "BZELMA12 питается напряжением 6–12 В, а не 48 В: питание выключено."},
        {"BGARN22", "1001", "11", "", ""},
    };
    for (bool russian : {false, true}) {
        for (const Row& row : rows) {
            const bool searched = unitnames::NeedsNodeId(QLatin1String(row.unit));
            if (launch && !searched)
                continue;
            QTest::addRow("%s, %s", row.unit, russian ? "Russian" : "English")
                << russian << row.unit << row.serial << row.node
                << QString::fromUtf8(russian ? row.russian : row.english);
        }
    }
}

void TestSupplyRange::searchAt48Volts_data()
{
    AddUnitRows(false);
}

void TestSupplyRange::searchAt48Volts()
{
    QFETCH(bool, russian);
    QFETCH(QString, unit);
    QFETCH(QString, serial);
    QFETCH(QString, said);
    const testsupport::RussianTexts texts(russian);
    QVERIFY(texts.Loaded());
    QCOMPARE(Find<QSpinBox>(window.get(), "spinBox_voltage")->value(), 48);

    Acquire(serial);
    QCOMPARE(Field("lineEdit_device_name")->text(), unit);
    if (said.isEmpty()) {
        // The control: its supply stays on at 48 V, a moment after the answer as before.
        QVERIFY2(PoweredAt48(), qPrintable(testsupport::SupplyState()));
        QVERIFY2(!Messages().contains(QStringLiteral("48 V")) && !Messages().contains(QStringLiteral("48 В")),
                 qPrintable(Messages()));
        return;
    }
    // The switch-off went before the search's answer: the supply is off once the unit is shown.
    QVERIFY2(testsupport::SupplyIsOff(), qPrintable(testsupport::SupplyState()));
    QVERIFY2(Messages().contains(said), qPrintable(Messages()));
    QCOMPARE(Messages().count(said), 1);
    // The unit stays identified (its name and node), shown off.
    ExpectShownOff();
}

void TestSupplyRange::manualLaunchAt48Volts_data()
{
    AddUnitRows(true);
}

void TestSupplyRange::manualLaunchAt48Volts()
{
    QFETCH(bool, russian);
    QFETCH(QString, unit);
    QFETCH(QString, serial);
    QFETCH(QString, node);
    QFETCH(QString, said);
    const testsupport::RussianTexts texts(russian);
    QVERIFY(texts.Loaded());

    // The launch's search confirms the typed node for the serial number at the voltage box's 48 V; the
    // supply is looked at as the search's answer arrives, before the launch releases the connection
    // (which switches every path off in any case) and opens the window.
    bool answered = false;
    bool offAtAnswer = false;
    QString saidAtAnswer;
    QMetaObject::Connection watch = QObject::connect(
        Field("lineEdit_softVersion"), &QLineEdit::textChanged, [&](const QString& version) {
            if (answered || version.isEmpty())
                return;
            answered = true;
            offAtAnswer = testsupport::SupplyIsOff();
            saidAtAnswer = Messages();
        });
    Field("lineEdit_device_name")->setText(unit);
    Field("lineEdit_nodeID")->setText(node);
    Field("lineEdit_serialNumber")->setText(serial);
    ModalChain chain;
    chain.steps << Dismiss();
    chain.Start();
    Button("pushButton_manual")->click();
    QTRY_VERIFY_WITH_TIMEOUT(!chain.seen.isEmpty(), 60000);
    QObject::disconnect(watch);
    QVERIFY2(chain.seen.first().title.contains(QStringLiteral("Окно проверки")),
             qPrintable(chain.seen.first().title + QStringLiteral(": ") + chain.seen.first().text + QStringLiteral("; ") + Messages()));
    QVERIFY(answered);
    if (said.isEmpty()) {
        QVERIFY(!offAtAnswer);
        QVERIFY2(!saidAtAnswer.contains(QStringLiteral("48 V")) && !saidAtAnswer.contains(QStringLiteral("48 В")),
                 qPrintable(saidAtAnswer));
        return;
    }
    QVERIFY2(offAtAnswer, qPrintable(testsupport::SupplyState()));
    QVERIFY2(saidAtAnswer.contains(said), qPrintable(saidAtAnswer));
    QCOMPARE(Messages().count(said), 1);
}

void TestSupplyRange::anAutomaticRunsConnection_data()
{
    QTest::addColumn<QString>("serial");
    QTest::addColumn<QString>("said"); // "" for a unit whose range holds the run's 48 V
    QTest::addColumn<QString>("refusal");
    QTest::newRow("BNESTO1 under a BGARN22 run")
        << "1020" << "BNESTO1 takes a supply of 9–36 V, not 48 V: its supply has been switched off."
        << "Error: the unit names itself BNESTO1, not the tested type BGARN22; no test is run.";
    QTest::newRow("BGARN22, the control") << "1001" << "" << "";
}

// An automatic run's connection powers the unit at the tested type's voltage before it knows what
// unit answers: one of another family that takes less is switched off by the same rule, and the run
// says so before it refuses the unit.
void TestSupplyRange::anAutomaticRunsConnection()
{
    QFETCH(QString, serial);
    QFETCH(QString, said);
    QFETCH(QString, refusal);
    std::unique_ptr<GenericAutotester> tester(CreateUnitAutotester(QStringLiteral("BGARN22"), serial, QString()));
    QVERIFY(tester != nullptr);
    unitrun::Select(tester.get(), {tester->GetTestNames().first()}, {});
    const unitrun::Report report = unitrun::Run(tester.get(), 120000);
    QVERIFY(report.finished);
    const QString seen = report.status.join('\n');
    QVERIFY2(testsupport::SupplyIsOff(), qPrintable(testsupport::SupplyState()));
    if (said.isEmpty()) {
        QVERIFY2(!seen.contains(QStringLiteral("takes a supply")), qPrintable(seen));
        return;
    }
    QVERIFY2(report.status.contains(QStringLiteral("red: ") + said), qPrintable(seen));
    QVERIFY2(report.status.indexOf(QStringLiteral("red: ") + said) < report.status.indexOf(QStringLiteral("red: ") + refusal),
             qPrintable(seen));
}

// The worker says the switch-off in words just before the search's reply: the word is shown, and the
// search goes on to its reply (a launch that waits for the search's end reads the reply), as it does
// after a field refused; only a stand error ends it at once.
void TestSupplyRange::aWordDuringTheSearchLeavesItGoing()
{
    // No unit answers 4242: the search goes on for a minute.
    Field("lineEdit_serialNumber")->setText(QStringLiteral("4242"));
    Button("butConnectBlock")->click();
    QTRY_VERIFY_WITH_TIMEOUT(!Button("butConnectBlock")->isEnabled(), 10000);
    const QString said = QStringLiteral("BMERK12 takes a supply of 6–12 V, not 48 V: its supply has been switched off.");
    window->main_in_data(standprotocol::ErrorAnswer(said));
    QVERIFY2(Messages().contains(said), qPrintable(Messages()));
    // Still busy: neither the cross of a search that ended without a unit nor the status bar cleared.
    QVERIFY(CanPicture() != QStringLiteral(":/img/Close.png"));
    QVERIFY(!Find<QStatusBar>(window.get(), "statusBar")->currentMessage().isEmpty());
    Button("DisconnectButton")->click();
    QTRY_VERIFY_WITH_TIMEOUT(Button("butConnectBlock")->isEnabled(), 30000);
}

void TestSupplyRange::theBoxAfterTheSearch_data()
{
    QTest::addColumn<int>("volts"); // set in the main window's box once the BGARN22 is found and powered
    QTest::addColumn<QString>("said"); // "" for volts within its range: set, nothing said
    QTest::newRow("50 V, within 46-51 V") << 50 << "";
    QTest::newRow("55 V, above") << 55 << "BGARN22 takes a supply of 46–51 V, not 55 V: its supply has been switched off.";
    QTest::newRow("45 V, below") << 45 << "BGARN22 takes a supply of 46–51 V, not 45 V: its supply has been switched off.";
}

// The voltage box of the main window, turned once the search has found and powered a unit, puts no
// voltage outside that unit's range on it: the unit's supply goes off instead, and it is said.
void TestSupplyRange::theBoxAfterTheSearch()
{
    QFETCH(int, volts);
    QFETCH(QString, said);
    Acquire(QStringLiteral("1001"));
    QCOMPARE(Field("lineEdit_device_name")->text(), QStringLiteral("BGARN22"));
    // The box sends its voltage once the supply's reading says the unit is powered.
    QTRY_VERIFY_WITH_TIMEOUT(!Field("lineEdit_amper")->text().isEmpty() && Field("lineEdit_amper")->text() != "0.00",
                             30000);
    const int settings = testsupport::SupplyVoltageSettings().size();
    Find<QSpinBox>(window.get(), "spinBox_voltage")->setValue(volts);
    if (said.isEmpty()) {
        QTRY_VERIFY_WITH_TIMEOUT(testsupport::SupplyChannels().at(1).volts > 49.99, 30000);
        QVERIFY(testsupport::SupplyChannels().at(1).on);
        QVERIFY2(!Messages().contains(QStringLiteral("takes a supply")), qPrintable(Messages()));
        return;
    }
    QTRY_VERIFY_WITH_TIMEOUT(Messages().contains(said), 30000);
    QVERIFY2(testsupport::SupplyIsOff(), qPrintable(testsupport::SupplyState()));
    // The voltage itself never reached the supply: what followed was the switch-off's 0 V.
    for (const testsupport::ChannelSetting& setting : testsupport::SupplyVoltageSettings().mid(settings))
        QCOMPARE(setting.hundredths, 0);
    ExpectShownOff();
}

void TestSupplyRange::aSearchAgainAsksFirst_data()
{
    QTest::addColumn<bool>("russian");
    QTest::addColumn<bool>("launch"); // the manual launch's search (its unit needs a node), else "Unit acquisition"
    QTest::addColumn<QString>("serial");
    QTest::addColumn<int>("volts"); // the box's voltage at the second search
    QTest::addColumn<QString>("answer"); // "No", "Yes", "system" (a terminate request answers it), "" not asked
    QTest::addColumn<QString>("asked"); // the question's text, the unit and its range in it
    const QString bmerk = QStringLiteral(
        "The last search found unit 1018 to be BMERK12, which takes a supply of 6–12 V, not 48 V.\n\n"
        "Search it at 48 V all the same?");
    const QString bmerkRu = QStringLiteral(
        "Последний опрос определил блок 1018 как BMERK12, который питается напряжением 6–12 В, а не 48 В.\n\n"
        "Всё равно опросить его при 48 В?");
    const QString bzelma = QStringLiteral(
        "The last search found unit 1040 to be BZELMA12, which takes a supply of 6–12 V, not 48 V.\n\n"
        "Search it at 48 V all the same?");
    QTest::newRow("BMERK12 at 48 V, No") << false << false << "1018" << 48 << "No" << bmerk;
    QTest::newRow("BMERK12 at 48 V, No, Russian") << true << false << "1018" << 48 << "No" << bmerkRu;
    QTest::newRow("BMERK12 at 48 V, Yes") << false << false << "1018" << 48 << "Yes" << bmerk;
    QTest::newRow("BMERK12 at 48 V, the system's end") << false << false << "1018" << 48 << "system" << QString();
    // The window's close while it is asked: the program ends, whatever the answer.
    QTest::newRow("BMERK12 at 48 V, the window closed, then Yes") << false << false << "1018" << 48 << "close" << bmerk;
    QTest::newRow("BZELMA12's manual launch at 48 V, No") << false << true << "1040" << 48 << "No" << bzelma;
    QTest::newRow("BZELMA12's manual launch at 48 V, Yes") << false << true << "1040" << 48 << "Yes" << bzelma;
    QTest::newRow("BMERK12 at 10 V, within its range") << false << false << "1018" << 10 << "" << QString();
    QTest::newRow("BGARN22 at 48 V, within its range") << false << false << "1001" << 48 << "" << QString();
}

// The search of a serial number whose last search identified a unit asks, before anything is switched
// on, when the voltage box is outside that unit's range: the main window's "Unit acquisition" and the
// manual launch's search of a unit that needs a node (an automatic run's connection takes the tested
// type's own voltage, and the launch refuses a type the unit contradicts). No (the default, and the
// system's answer) sets no voltage and leaves the box; Yes searches as before.
void TestSupplyRange::aSearchAgainAsksFirst()
{
    QFETCH(bool, russian);
    QFETCH(bool, launch);
    QFETCH(QString, serial);
    QFETCH(int, volts);
    QFETCH(QString, answer);
    QFETCH(QString, asked);
    const testsupport::RussianTexts texts(russian);
    QVERIFY(texts.Loaded());
    auto* box = Find<QSpinBox>(window.get(), "spinBox_voltage");

    // The first search identifies the unit at the box's 48 V (a unit of 6-12 V is switched off).
    Acquire(serial);
    const QString unit = Field("lineEdit_device_name")->text();
    QVERIFY(unit != QStringLiteral("--"));
    QTRY_VERIFY_WITH_TIMEOUT(Button("butConnectBlock")->isEnabled(), 30000);
    const int saidBefore = Messages().count(QStringLiteral("takes a supply of")) + Messages().count(QStringLiteral("питается напряжением"));
    box->setValue(volts);

    struct Seen {
        bool up = false;
        QString text;
        QString title;
        bool noIsDefault = false;
        bool warning = false;
    };
    auto seen = std::make_shared<Seen>();
    if (answer == QLatin1String("system"))
        platform::closequestions::AnswerForTheSystem();
    // The question comes (if at all) before any stand exchange of the second search: the trace from
    // here on holds what that search sent.
    if (launch) {
        // The launch's own release, before its search, switches off what is on (0 V only).
        ModalChain chain;
        const QString button = answer;
        chain.steps << [seen, button](QWidget* modal) {
            auto* question = qobject_cast<QMessageBox*>(modal);
            if (question == nullptr || !question->text().contains(QStringLiteral("1040"))) {
                if (auto* dialog = qobject_cast<QDialog*>(modal))
                    dialog->reject();
                return;
            }
            seen->up = true;
            seen->text = question->text();
            seen->title = question->windowTitle();
            seen->noIsDefault = question->defaultButton() == question->button(QMessageBox::No);
            seen->warning = question->icon() == QMessageBox::Warning;
            question->button(button == QLatin1String("Yes") ? QMessageBox::Yes : QMessageBox::No)->click();
        };
        // With Yes, the manual window opens after the search: dismissed.
        if (answer == QLatin1String("Yes"))
            chain.steps << Dismiss();
        chain.Start();
        StandSim_ClearTrace();
        Button("pushButton_manual")->click();
        QTRY_VERIFY_WITH_TIMEOUT(!chain.seen.isEmpty(), 60000);
        if (answer == QLatin1String("Yes"))
            QTRY_COMPARE_WITH_TIMEOUT(chain.seen.size(), 2, 60000);
        QTRY_VERIFY_WITH_TIMEOUT(QApplication::activeModalWidget() == nullptr, 30000);
    } else {
        const QString button = answer;
        MainWindow* const main = window.get();
        apptest::WhenModal(
            [seen, button, main](QWidget* modal) {
                auto* question = qobject_cast<QMessageBox*>(modal);
                if (question == nullptr)
                    return;
                if (button == QLatin1String("close"))
                    main->close();
                seen->up = true;
                seen->text = question->text();
                seen->title = question->windowTitle();
                seen->noIsDefault = question->defaultButton() == question->button(QMessageBox::No);
                seen->warning = question->icon() == QMessageBox::Warning;
                const bool yes = button == QLatin1String("Yes") || button == QLatin1String("close");
                question->button(yes ? QMessageBox::Yes : QMessageBox::No)->click();
            },
            3000);
        StandSim_ClearTrace();
        Button("butConnectBlock")->click();
        QTRY_VERIFY_WITH_TIMEOUT(Button("butConnectBlock")->isEnabled(), 60000);
        // A question not asked: the watch for it gives up before the next row's windows.
        if (!seen->up)
            QTest::qWait(3100);
    }
    platform::closequestions::ResetForTests();

    if (asked.isEmpty()) {
        QVERIFY2(!seen->up, qPrintable(seen->text));
    } else {
        QVERIFY2(seen->up, qPrintable(Messages()));
        QCOMPARE(seen->text, asked);
        QCOMPARE(seen->title, russian ? QStringLiteral("Опрос блока") : QStringLiteral("Unit acquisition"));
        QVERIFY(seen->noIsDefault);
        QVERIFY(seen->warning);
    }
    const int said = Messages().count(QStringLiteral("takes a supply of")) + Messages().count(QStringLiteral("питается напряжением"));
    if (answer == QLatin1String("close")) {
        // The close was held while the question was up, said so, and was carried out after it: the
        // connection ended, and no search began (a search begun then would put 48 V on the unit after the
        // program's end).
        QVERIFY2(Messages().contains(QStringLiteral("The program will close when the question \"Unit acquisition\" has been answered.")),
                 qPrintable(Messages()));
        QTest::qWait(2000);
        for (const testsupport::ChannelSetting& setting : testsupport::SupplyVoltageSettings())
            QCOMPARE(setting.hundredths, 0);
        QVERIFY2(testsupport::SupplyIsOff(), qPrintable(testsupport::SupplyState()));
        QCOMPARE(said, saidBefore);
        return;
    }
    if (answer == QLatin1String("No") || answer == QLatin1String("system")) {
        // Nothing was switched on: the stand's supply got no voltage but the launch release's 0 V.
        for (const testsupport::ChannelSetting& setting : testsupport::SupplyVoltageSettings())
            QCOMPARE(setting.hundredths, 0);
        if (!launch)
            QVERIFY2(testsupport::SupplyVoltageCommands().isEmpty(),
                     qPrintable(testsupport::SupplyVoltageCommands().join(' ')));
        QVERIFY2(testsupport::SupplyIsOff(), qPrintable(testsupport::SupplyState()));
        QCOMPARE(box->value(), volts);
        QCOMPARE(said, saidBefore);
        // The identification stays as the first search left it.
        QCOMPARE(Field("lineEdit_device_name")->text(), unit);
        return;
    }
    // Searched as before: the unit found again, and a unit of 6-12 V at 48 V switched off again and said.
    QVERIFY2(!testsupport::SupplyVoltageCommands().isEmpty(), qPrintable(Messages()));
    QCOMPARE(Field("lineEdit_device_name")->text(), unit);
    if (answer == QLatin1String("Yes"))
        QCOMPARE(said, saidBefore + 1);
    else
        QCOMPARE(said, saidBefore);
}

// An automatic run's connection needs no question before it powers the unit: it connects at the
// tested type's own voltage, within that type's range, and the launch refuses a type that the unit's
// last identification contradicts.
void TestSupplyRange::everyTesterConnectsWithinItsType()
{
    QStringList names;
    for (const AutotesterEntry* row : benchunits::TesterRows()) {
        if (const std::optional<benchunits::BenchUnit> unit = benchunits::UnitFor(row))
            names << unit->name;
    }
    // The models with ranges of their own.
    names << QStringLiteral("BKORD51") << QStringLiteral("BKORD52") << QStringLiteral("SELTA2");
    QVERIFY(names.size() > 20);
    QStringList outside;
    for (const QString& name : names) {
        std::unique_ptr<GenericAutotester> tester(CreateUnitAutotester(name, QStringLiteral("4711"), QString()));
        const UnitSupplyRange* range = FindSupplyRange(name);
        if (tester == nullptr || range == nullptr || tester->supplyVoltage <= 0)
            continue;
        if (!range->Holds(tester->supplyVoltage))
            outside << QStringLiteral("%1 at %2 V, not %3").arg(name).arg(tester->supplyVoltage).arg(range->Text());
    }
    QVERIFY2(outside.isEmpty(), qPrintable(outside.join(QStringLiteral("; "))));
}

void TestSupplyRange::ExpectShownOff()
{
    // The window shows the unit off, and what is left to do: Connect again, not Disconnect; its
    // identification stays. The polls after the switch-off change none of it.
    for (int look = 0; look < 2; ++look) {
        QCOMPARE(CanPicture(), QStringLiteral(":/img/Close.png"));
        QVERIFY(Button("butConnectBlock")->isEnabled());
        QVERIFY(!Button("DisconnectButton")->isEnabled());
        QVERIFY2(Field("lineEdit_amper")->text().isEmpty() || Field("lineEdit_amper")->text() == QLatin1String("0.00"),
                 qPrintable(Field("lineEdit_amper")->text()));
        QVERIFY(!Field("lineEdit_device_name")->text().isEmpty());
        if (look == 0)
            QTest::qWait(500);
    }
}

ORV_APP_TEST_MAIN(TestSupplyRange, "en_US.UTF-8")
#include "tst_supplyrange.moc"
