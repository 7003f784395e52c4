// Every text from a unit, a file or the stand is shown as the text it is, wherever it goes: one row
// per widget and writer such a text reaches (the main window's messages from each of their writers,
// its fields and tooltips, the automatic test window, the loaders' labels, log and boxes, the manual
// windows' titles, readings, status line and box, the self test's readings, status line and box, the
// boxes of the main window). A row hands a text that looks like markup to the writer and reads what
// the technician sees: the text whole. Where the stand's own words are shown (a stand error), the
// row checks that the widget shows whatever it is given as plain text. And each line of the main
// window's messages keeps its own colour: an error in red colours no later line, and a run's line
// keeps the colour of the run's window.
#include "tests/app/mainwindowfixture.h"

#include "framework/standartinfodialog.h"
#include "framework/unitregistry.h"
#include "loaders/dialogbdm.h"
#include "loaders/dialogcan.h"
#include "selftest/selftestdialog.h"
#include "selftest/valuedialogs.h"
#include "stand/log/logwritenotice.h"
#include "stand/supplyrecord.h"
#include "tests/support/benchwindows.h"
#include "tests/support/closewindow.h"
#include "tests/support/exchangetold.h"
#include "tests/support/filedialog.h"
#include "tests/support/standsim.h"
#include "tests/support/windowfixture.h"

#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListWidget>
#include <QPointer>
#include <QRadioButton>
#include <QSet>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QWindow>

using namespace apptest;
using namespace mainwindowtest;

namespace {

// Where a row's text comes from, and so what it can hold.
enum class Source {
    Stand,       // the stand's own words (a stand error): no text of the row's
    Text,        // any text: a file's name, a reading
    UnitName,    // a unit's name or version, at most 8 characters
    ValuesField, // a field of a unit's values text, which blanks separate
    Title,       // a unit's name in a window's title and caption
};

// Texts from outside that look like markup: a tag, an entity and a lone '&' (a shortcut mark on a
// caption), as each source can hold them, and Qt's modified mark of a window title.
QStringList TextsOf(Source source)
{
    switch (source) {
    case Source::Stand: return {QString()};
    case Source::Text: return {QStringLiteral("<b>GA"), QStringLiteral("fw&amp;1 & <i>")};
    case Source::UnitName: return {QStringLiteral("<b>GA"), QStringLiteral("&gt;&<i>")};
    case Source::ValuesField: return {QStringLiteral("<b>GA"), QStringLiteral("fw&amp;1&<i>")};
    case Source::Title: return {QStringLiteral("<b>GA"), QStringLiteral("fw&amp;1 & <i>"), QStringLiteral("GA[*]")};
    }
    return {};
}

const char kMayStillBePowered[] = "The unit may still be powered: switch the supply off at the stand.";

// The BDM loader's unit on the bench.
const char kBdmScenario[] = R"({"modules": {}, "supply": [0, 24, 0], "bdmTarget": {"cpu": "HCS12X", "serial": 123456, "nodeId": 7},
    "units": [{"type": "BGARN", "serial": 4711, "nodeId": 21, "deviceName": "BGARN22"}]})";

// What one widget shows the technician.
struct Shown {
    QString where;
    QString text;
    // The widget shows whatever it is given as plain text.
    bool plain = false;
};

QString PlainOfHtml(const QString& html)
{
    QTextDocument document;
    document.setHtml(html);
    return document.toPlainText();
}

// A label or a message box shows its text as rich text where its format says so, and where the format
// is left to Qt, when the text looks like markup.
QString ShownIn(Qt::TextFormat format, const QString& text)
{
    const bool rich = format == Qt::RichText || (format == Qt::AutoText && Qt::mightBeRichText(text));
    return rich ? PlainOfHtml(text) : text;
}

Shown OfLabel(const QString& where, const QLabel* label)
{
    return {where, ShownIn(label->textFormat(), label->text()), label->textFormat() == Qt::PlainText};
}

Shown OfBox(const QString& where, const QMessageBox* box)
{
    return {where, ShownIn(box->textFormat(), box->text()), box->textFormat() == Qt::PlainText};
}

// Qt shows a tooltip as rich text when Qt::mightBeRichText() says it may be.
Shown OfToolTip(const QString& where, const QString& tip)
{
    return {where, Qt::mightBeRichText(tip) ? PlainOfHtml(tip) : tip, false};
}

// The title the window system was given for a shown window.
Shown OfTitle(const QString& where, const QWidget* window)
{
    return {where, window->windowHandle() != nullptr ? window->windowHandle()->title() : QStringLiteral("(no window)"),
            false};
}

// A caption as Qt draws it: "&&" is drawn as '&', a '&' before another character marks that one as
// the shortcut and is not drawn.
Shown OfCaption(const QString& where, const QString& caption)
{
    QString drawn;
    for (int i = 0; i < caption.size(); ++i) {
        if (caption.at(i) == QLatin1Char('&') && i + 1 < caption.size())
            ++i;
        drawn += caption.at(i);
    }
    return {where, drawn, false};
}

// Line edits, text edits shown through toPlainText() and list items show their text as it is.
Shown OfText(const QString& where, const QString& text)
{
    return {where, text, true};
}

// The built-in unit of the serial number on a bench of its own, its name and version replaced.
QByteArray BenchOf(int serial, const QString& deviceName, const QString& version)
{
    QJsonObject unit;
    for (const QJsonValue& value : benchunits::BuiltInUnits()) {
        if (value.toObject().value(QStringLiteral("serial")).toInt() == serial)
            unit = value.toObject();
    }
    unit.insert(QStringLiteral("deviceName"), deviceName);
    unit.insert(QStringLiteral("version"), version);
    return QJsonDocument(QJsonObject{{QStringLiteral("units"), QJsonArray{unit}}}).toJson(QJsonDocument::Compact);
}

// Reads every message box that opens while it lives, and answers it: "No" to the exit's question,
// "Yes" to a loader's whether to cancel its job, OK to the others.
class BoxWatch
{
public:
    BoxWatch()
    {
        QObject::connect(&look, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr || box == answered)
                return;
            answered = box;
            boxes << OfBox(QString(), box);
            if (QAbstractButton* no = box->button(QMessageBox::No)) {
                no->click();
                return;
            }
            for (QAbstractButton* button : box->buttons()) {
                if (button->text() == QLatin1String("Yes")) {
                    button->click();
                    return;
                }
            }
            box->accept();
        });
        look.start(5);
    }
    QList<Shown> boxes;

private:
    QTimer look;
    QPointer<QMessageBox> answered;
};

bool WriteFile(const QString& name, const QByteArray& content)
{
    QFile file(name);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

QByteArray ReadAll(const QString& name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestShownAsText : public QObject, protected MainWindowFixture
{
    Q_OBJECT

    using Writer = void (TestShownAsText::*)(const QString& text, QList<Shown>* shown);
    struct Row {
        const char* name;
        Writer writer;
        Source source;
    };
    static const QList<Row>& Rows();

    std::unique_ptr<QTemporaryDir> work;

    // ---- the main window ----

    void AutomaticRun(const QString& text, QList<Shown>* shown);
    void Acquisition(const QString& text, QList<Shown>* shown);
    void LaunchToolTips(const QString& text, QList<Shown>* shown);
    void LogWriteFailure(const QString& text, QList<Shown>* shown);
    void MissingLoaderProgram(const QString& text, QList<Shown>* shown);
    void ExitWithTheSupplyLeftOn(const QString& text, QList<Shown>* shown);
    // ---- the loaders ----
    void LoaderFileNames(const QString& text, QList<Shown>* shown);
    void LoaderResultAndLog(const QString& text, QList<Shown>* shown);
    void LoaderStep(const QString& text, QList<Shown>* shown);
    void LoaderCancelOutcome(const QString& text, QList<Shown>* shown);
    void LoaderBdmSupplyLeftOn(const QString& text, QList<Shown>* shown);
    // ---- the manual windows ----
    void ManualWindowOfTheName(const QString& unit, const QString& text, QList<Shown>* shown);
    void BmerkWindow(const QString& text, QList<Shown>* shown)
    {
        ManualWindowOfTheName(QStringLiteral("BMERK"), text, shown);
    }
    void BruskWindow(const QString& text, QList<Shown>* shown)
    {
        ManualWindowOfTheName(QStringLiteral("BRUSK"), text, shown);
    }
    void ManualReading(const QString& text, QList<Shown>* shown);
    void ManualStatusAndBox(const QString& text, QList<Shown>* shown);
    // ---- the self test ----
    void SelfTestReadings(const QString& text, QList<Shown>* shown);
    void SelfTestStatusAndBox(const QString& text, QList<Shown>* shown);

private slots:
    void init()
    {
        work = std::make_unique<QTemporaryDir>();
        QVERIFY(work->isValid() && QDir::setCurrent(work->path()));
        Open();
        QVERIFY(testsupport::OpenStand());
    }
    void cleanup()
    {
        StandSim_ClearFaults();
        Close();
        supplyrecord::ResetForTest();
        work.reset();
    }

    void aTextFromOutsideIsShownWhole_data();
    void aTextFromOutsideIsShownWhole();
    void eachLineOfTheMessagesKeepsItsColour();
};

const QList<TestShownAsText::Row>& TestShownAsText::Rows()
{
    static const QList<Row> rows{
        {"the automatic test's event list and its lines in the messages", &TestShownAsText::AutomaticRun,
         Source::UnitName},
        {"the unit's fields and the main window's own lines in the messages", &TestShownAsText::Acquisition,
         Source::UnitName},
        {"the launch buttons' tooltips", &TestShownAsText::LaunchToolTips, Source::UnitName},
        {"the exchange log's write failure in the messages", &TestShownAsText::LogWriteFailure, Source::Text},
        {"the box of a missing loader program", &TestShownAsText::MissingLoaderProgram, Source::Text},
        {"the exit's box with the supply left on", &TestShownAsText::ExitWithTheSupplyLeftOn, Source::Stand},
        {"the loaders' file name labels", &TestShownAsText::LoaderFileNames, Source::Text},
        {"the loader's result label and log", &TestShownAsText::LoaderResultAndLog, Source::Text},
        {"the loader's step line", &TestShownAsText::LoaderStep, Source::Text},
        {"the loader's box of a cancelled job", &TestShownAsText::LoaderCancelOutcome, Source::Stand},
        {"the BDM loader's box of its supply left on", &TestShownAsText::LoaderBdmSupplyLeftOn, Source::Stand},
        {"the BMERK window's title and unit box", &TestShownAsText::BmerkWindow, Source::Title},
        {"the BRUSK window's title and unit box", &TestShownAsText::BruskWindow, Source::Title},
        {"a manual window's reading", &TestShownAsText::ManualReading, Source::ValuesField},
        {"a manual window's status line and box", &TestShownAsText::ManualStatusAndBox, Source::Stand},
        {"the self test's readings", &TestShownAsText::SelfTestReadings, Source::Text},
        {"the self test's status line and box", &TestShownAsText::SelfTestStatusAndBox, Source::Stand},
    };
    return rows;
}

void TestShownAsText::aTextFromOutsideIsShownWhole_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("text"); // empty: the stand's own words
    for (int i = 0; i < Rows().size(); ++i) {
        const Row& row = Rows().at(i);
        for (const QString& text : TextsOf(row.source)) {
            const QString name = QLatin1String(row.name) + QStringLiteral(": ")
                                 + (text.isEmpty() ? QStringLiteral("the stand's own words") : text);
            QTest::newRow(qPrintable(name)) << i << text;
        }
    }
}

void TestShownAsText::aTextFromOutsideIsShownWhole()
{
    QFETCH(int, row);
    QFETCH(QString, text);
    QList<Shown> shown;
    (this->*Rows().at(row).writer)(text, &shown);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(!shown.isEmpty());
    for (const Shown& seen : shown) {
        qInfo().noquote() << seen.where << "shows:" << seen.text;
        if (text.isEmpty()) {
            QVERIFY2(seen.plain,
                     qPrintable(seen.where + QStringLiteral(" would take markup for markup: ") + seen.text));
            continue;
        }
        QVERIFY2(seen.text.contains(text), qPrintable(seen.where + QStringLiteral(" shows: ") + seen.text));
    }
}

// ---- the main window ----

// The unit names itself with the text: the run's line says so, in its window and in the messages.
void TestShownAsText::AutomaticRun(const QString& text, QList<Shown>* shown)
{
    if (StandSim_LoadScenario(BenchOf(1001, text, QStringLiteral("2.10")).constData()) != 1)
        QFAIL("the stand refused the bench");
    Choose(QStringLiteral("BGARN22"));
    Field("lineEdit_serialNumber")->setText(QStringLiteral("1001"));
    QStringList events;
    RunToEnd([&events](AutoTestDialog* dialog) {
        events = EventLines(dialog);
        dialog->done(0);
    });
    *shown = {OfText(QStringLiteral("the automatic test's event list"), events.join(QLatin1Char('\n'))),
              OfText(QStringLiteral("the messages"), Messages())};
}

// The acquisition of a unit that names itself with the text, in a version of that text: the fields
// show them, and the line that no automatic test is there names it.
void TestShownAsText::Acquisition(const QString& text, QList<Shown>* shown)
{
    if (StandSim_LoadScenario(BenchOf(1001, text, text).constData()) != 1)
        QFAIL("the stand refused the bench");
    Acquire(QStringLiteral("1001"));
    *shown = {OfText(QStringLiteral("the device name"), Field("lineEdit_device_name")->text()),
              OfText(QStringLiteral("the firmware version"), Field("lineEdit_softVersion")->text()),
              OfText(QStringLiteral("the messages"), Messages())};
    Button("DisconnectButton")->click();
}

// The unit named itself with the text and is chosen as another type: the greyed launches say why.
void TestShownAsText::LaunchToolTips(const QString& text, QList<Shown>* shown)
{
    if (StandSim_LoadScenario(BenchOf(1001, text, QStringLiteral("2.10")).constData()) != 1)
        QFAIL("the stand refused the bench");
    Acquire(QStringLiteral("1001"));
    Choose(QStringLiteral("BGARN22"));
    QTRY_VERIFY_WITH_TIMEOUT(testsupport::SupplyIsOff(), 10000);
    *shown = {OfToolTip(QStringLiteral("the tooltip of \"Start tests\""), Button("AutotestButton")->toolTip()),
              OfToolTip(QStringLiteral("the tooltip of \"Manual mode\""), Button("pushButton_manual")->toolTip()),
              OfText(QStringLiteral("the messages"), Messages())};
}

// The exchange log's file, named with the text, cannot be written.
void TestShownAsText::LogWriteFailure(const QString& text, QList<Shown>* shown)
{
    LogWriteNotice& notice = LogWriteNotice::Instance();
    notice.Written();
    const QString file = QStringLiteral("logs/") + text + QStringLiteral(".txt");
    const QString reason = QStringLiteral("No space left on device");
    QTest::ignoreMessage(QtWarningMsg, qPrintable(LogWriteNotice::Text(file, reason)));
    notice.Failed(file, reason);
    QCoreApplication::processEvents();
    notice.Written();
    *shown = {OfText(QStringLiteral("the messages"), Messages())};
}

// The settings name a loader program, the text, that is not there.
void TestShownAsText::MissingLoaderProgram(const QString& text, QList<Shown>* shown)
{
    window.reset();
    QSettings settings{QLatin1String(settingsscope::kOrganisation), QLatin1String(settingsscope::kApplication)};
    // The library that is no built-in loader's.
    settings.setValue(QLatin1String(settingsscope::kLibraryType), 1);
    settings.setValue(QLatin1String(settingsscope::kExternalCANLoader), text);
    settings.sync();
    Restart();
    BoxWatch watch;
    Action("actionCANLoader")->trigger();
    QTRY_COMPARE(watch.boxes.size(), 1);
    watch.boxes.first().where = QStringLiteral("the missing loader's box");
    *shown = watch.boxes;
}

// The program's exit while the supply refuses to switch off: the box asks whether to close anyway.
void TestShownAsText::ExitWithTheSupplyLeftOn(const QString&, QList<Shown>* shown)
{
    // What an earlier end left on; the exit's switch-off is refused again, in the stand's words.
    supplyrecord::SwitchOffFailed(supplyrecord::AllChannels, QStringLiteral("earlier"));
    StandSim_InjectFault(3, -1, StandSimFaultStatus, 4, -1);
    BoxWatch watch;
    window->show();
    window->close();
    QTRY_COMPARE(watch.boxes.size(), 1);
    watch.boxes.first().where = QStringLiteral("the exit's box");
    // Answered "No": the window stays.
    QVERIFY(window->isVisible());
    *shown = watch.boxes;
}

// ---- the loaders ----

// A firmware file named with the text is chosen in each loader.
void TestShownAsText::LoaderFileNames(const QString& text, QList<Shown>* shown)
{
    const QString name = text + QStringLiteral(".glo");
    if (!WriteFile(name, "S9030000FC\n"))
        QFAIL("the file cannot be made");
    const auto choose = [&](QDialog* loader, const QString& where) {
        loader->show();
        testsupport::AnswerFileDialog(QFileInfo(name).absoluteFilePath());
        Find<QPushButton>(loader, "pushButton_OpenFile")->click();
        *shown << OfLabel(where, Find<QLabel>(loader, "label_FileName"));
        testsupport::CloseAndAwaitEnd(loader);
    };
    {
        DialogCAN loader(QString(), QString(), nullptr);
        choose(&loader, QStringLiteral("the CAN loader's file name"));
    }
    {
        DialogBDM loader(QString(), QString(), nullptr);
        choose(&loader, QStringLiteral("the BDM loader's file name"));
    }
}

// A file named with the text is refused for its type: the reason names it under the result and in
// the job's log.
void TestShownAsText::LoaderResultAndLog(const QString& text, QList<Shown>* shown)
{
    const QString name = text + QStringLiteral(".txt");
    if (!StandSim_LoadScenario(kBdmScenario) || !WriteFile(name, "S9030000FC\n"))
        QFAIL("no bench or no file");
    DialogBDM loader(QStringLiteral("123456"), QStringLiteral("7"), nullptr);
    loader.show();
    Find<QComboBox>(&loader, "comboBoxCPUType")->setCurrentIndex(2);
    Find<QCheckBox>(&loader, "checkBox_OnBDM")->setChecked(true);
    const QByteArray logBefore = ReadAll(QStringLiteral("logs/LogLoaderBDM.html"));
    testsupport::AnswerFileDialog(QFileInfo(name).absoluteFilePath());
    Find<QPushButton>(&loader, "pushButton_OpenFile")->click();
    Find<QPushButton>(&loader, "pushButton_Program")->click();
    const QString logged =
        QString::fromLocal8Bit(ReadAll(QStringLiteral("logs/LogLoaderBDM.html")).mid(logBefore.size()));
    *shown = {OfLabel(QStringLiteral("the result"), Find<QLabel>(&loader, "label_Info")),
              OfText(QStringLiteral("the job's log"), PlainOfHtml(logged))};
    testsupport::CloseAndAwaitEnd(&loader);
}

// A step of a job, as the worker tells it, in the window's step line.
void TestShownAsText::LoaderStep(const QString& text, QList<Shown>* shown)
{
    DialogCAN loader(QString(), QString(), nullptr);
    loader.show();
    loader.logRec(text, 0);
    *shown = {OfLabel(QStringLiteral("the step line"), Find<QLabel>(&loader, "statusBar"))};
    testsupport::CloseAndAwaitEnd(&loader);
}

// The technician closes the window during a job: the box says how the job ended.
void TestShownAsText::LoaderCancelOutcome(const QString&, QList<Shown>* shown)
{
    if (!StandSim_LoadScenario(kBdmScenario))
        QFAIL("no bench");
    DialogBDM loader(QStringLiteral("1"), QStringLiteral("5"), nullptr);
    Find<QCheckBox>(&loader, "checkBox_OnBDM")->setChecked(true);
    loader.show();
    StandSim_ClearTrace();
    // The job's command to the BDM loader is answered late: the window closes meanwhile.
    StandSim_InjectFault(2, 'N', StandSimFaultDelay, testsupport::StandDelayLasting(1500), 1);
    // The question whether to cancel is answered "Yes".
    BoxWatch watch;
    // Closed while that command's answer is awaited, told by the stand as it takes it (a timer's look at
    // the last command sent could come after the answer).
    const testsupport::ExchangeTold closing([&loader] { loader.close(); });
    Find<QPushButton>(&loader, "pushButton_Reset")->click();
    QTRY_VERIFY_WITH_TIMEOUT(!loader.isVisible(), 20000);
    for (const Shown& box : watch.boxes) {
        // The question itself, the program's own, is no outcome.
        if (!box.text.contains(QLatin1String("not completed")))
            *shown << Shown{QStringLiteral("the box of the cancelled job"), box.text, box.plain};
    }
    QVERIFY2(!shown->isEmpty(), "no box said how the job ended");
}

// The window closes while the stand refuses to switch the BDM supply off.
void TestShownAsText::LoaderBdmSupplyLeftOn(const QString&, QList<Shown>* shown)
{
    if (!StandSim_LoadScenario(kBdmScenario))
        QFAIL("no bench");
    DialogBDM loader(QString(), QString(), nullptr);
    Find<QCheckBox>(&loader, "checkBox_OnBDM")->setChecked(true);
    loader.show();
    StandSim_InjectFault(3, 0x0D, StandSimFaultStatus, 7, -1);
    BoxWatch watch;
    loader.close();
    QTRY_COMPARE(watch.boxes.size(), 1);
    watch.boxes.first().where = QStringLiteral("the box of the BDM supply left on");
    *shown = watch.boxes;
}

// ---- the manual windows ----

// The unit's window of a type that takes its name from the unit, named with the text.
void TestShownAsText::ManualWindowOfTheName(const QString& unit, const QString& text, QList<Shown>* shown)
{
    const QString name = unit + text;
    std::unique_ptr<StandartInfoDialog> manual(CreateUnitDialog(name, 2, 1018, 40, nullptr));
    if (!manual)
        QFAIL("no window");
    manual->show();
    if (!QTest::qWaitForWindowExposed(manual.get()))
        QFAIL("the window did not show");
    *shown = {OfTitle(QStringLiteral("the window's title"), manual.get()),
              OfCaption(QStringLiteral("the unit box's title"),
                        Find<QGroupBox>(manual.get(), "groupBox_block")->title())};
    testsupport::CloseAndAwaitEnd(manual.get());
}

// The unit reports a GPRS code that is the text.
void TestShownAsText::ManualReading(const QString& text, QList<Shown>* shown)
{
    std::unique_ptr<StandartInfoDialog> manual(CreateUnitDialog(QStringLiteral("BWOLK1"), 1, 1006, 16, nullptr));
    QVERIFY(manual != nullptr);
    manual->show();
    Answer(manual.get(), QStringLiteral("TEST VALUES 1 2 10:00:01 1/1/24 0 ") + text + QLatin1Char(' '));
    const Shown reading = OfLabel(QStringLiteral("the GPRS code"), Find<QLabel>(manual.get(), "label_gprs_code"));
    testsupport::CloseAndAwaitEnd(manual.get());
    *shown = {reading};
}

// The supply refuses to switch off: the status line says so, and the box at the window's close.
void TestShownAsText::ManualStatusAndBox(const QString&, QList<Shown>* shown)
{
    std::unique_ptr<StandartInfoDialog> manual(CreateUnitDialog(QStringLiteral("BMERK12"), 12, 1018, 40, nullptr));
    QVERIFY(manual != nullptr);
    manual->show();
    QLabel* status = Find<QLabel>(manual.get(), "ErrLabel");
    if (!SetWidget(manual.get(), QStringLiteral("radio_turn_on=1")) || !benchunits::WorkerPassed(*manual, 2))
        QFAIL("the supply did not go on");
    StandSim_InjectFault(3, -1, StandSimFaultStatus, 1, -1);
    SetWidget(manual.get(), QStringLiteral("radio_turn_off=1"));
    QTRY_VERIFY_WITH_TIMEOUT(status->text().endsWith(QLatin1String(kMayStillBePowered)), 20000);
    *shown = {OfLabel(QStringLiteral("the status line"), status)};
    BoxWatch watch;
    manual->close();
    QTRY_COMPARE_WITH_TIMEOUT(watch.boxes.size(), 1, 20000);
    *shown << Shown{QStringLiteral("the box at the close"), watch.boxes.first().text, watch.boxes.first().plain};
}

// ---- the self test ----

// The stand reads a value that is the text.
void TestShownAsText::SelfTestReadings(const QString& text, QList<Shown>* shown)
{
    ValueReadTestDialog read;
    read.show();
    read.SetSlot(text);
    ValueReadValueWriteTestDialog readWrite;
    readWrite.show();
    readWrite.SetSlot(text);
    *shown = {OfLabel(QStringLiteral("the reading"), Find<QLabel>(&read, "ValueLabel")),
              OfLabel(QStringLiteral("the reading of a value set"), Find<QLabel>(&readWrite, "ValueLabel"))};
}

// The supply refuses to switch off when a check sets 0 V: the status line and the box say so.
void TestShownAsText::SelfTestStatusAndBox(const QString&, QList<Shown>* shown)
{
    SelfTestDialog selfTest;
    selfTest.show();
    supplyrecord::SwitchOffFailed(supplyrecord::AllChannels, QStringLiteral("earlier"));
    StandSim_InjectFault(3, -1, StandSimFaultStatus, 4, -1);
    BoxWatch watch;
    selfTest.voltageSetSlot(QStringLiteral("0 V"));
    QTRY_COMPARE(watch.boxes.size(), 1);
    *shown = {OfLabel(QStringLiteral("the status line"), Find<QLabel>(&selfTest, "StatusLabel")),
              Shown{QStringLiteral("the box"), watch.boxes.first().text, watch.boxes.first().plain}};
    StandSim_ClearFaults();
    testsupport::CloseAndAwaitEnd(&selfTest);
}

// ---- the colours ----

// An error in red, then a run whose report saves itself and a line of the main window's own: every
// line after the red one is in the pane's own colour, but the run's lines, which come each in the
// colour the run's window gives it (a test that failed in red, one that passed in green), from its
// first ("Test started.") on.
void TestShownAsText::eachLineOfTheMessagesKeepsItsColour()
{
    QSettings(QLatin1String(settingsscope::kOrganisation), QLatin1String(settingsscope::kApplication))
        .setValue(QLatin1String(settingsscope::kAutoSaveReport), true);
    LogWriteNotice& notice = LogWriteNotice::Instance();
    notice.Written();
    const QString file = QStringLiteral("logs/eventlog.txt");
    const QString reason = QStringLiteral("No space left on device");
    const QString failed = LogWriteNotice::Text(file, reason);
    QTest::ignoreMessage(QtWarningMsg, qPrintable(failed));
    notice.Failed(file, reason);
    QCoreApplication::processEvents();
    notice.Written();

    // A BGARN22 that takes more power than its test allows: the power test fails, the CAN test passes.
    QVERIFY(StandSim_LoadScenario(R"({"units": [{"type": "BGARN", "family": "bgarn", "serial": 1001, "nodeId": 11,
        "deviceName": "BGARN22", "version": "2.10", "powerW": 20.0}]})") == 1);
    Choose(QStringLiteral("BGARN22"));
    Field("lineEdit_serialNumber")->setText(QStringLiteral("1001"));
    auto* pane = Find<QTextEdit>(window.get(), "textEdit_log");
    const QColor own = pane->palette().color(QPalette::Text);
    // The run window's lines, each with its colour name.
    QStringList runLines;
    RunToEnd([&runLines, &own](AutoTestDialog* dialog) {
        QTRY_VERIFY_WITH_TIMEOUT(EventLines(dialog).contains(QStringLiteral("Report saved.")), 20000);
        auto* list = dialog->findChild<QListWidget*>(QStringLiteral("EventList"));
        for (int i = 0; i < list->count(); ++i) {
            const QBrush brush = list->item(i)->foreground();
            runLines << (brush.style() == Qt::NoBrush ? own : brush.color()).name() + QLatin1Char(' ')
                            + list->item(i)->text();
        }
        dialog->reject();
    });
    QVERIFY2(runLines.value(0).endsWith(QLatin1String(" Test started.")), qPrintable(runLines.join('\n')));
    QVERIFY2(!runLines.filter(QColor(Qt::red).name()).isEmpty() && !runLines.filter(QColor(Qt::darkGreen).name()).isEmpty(),
             qPrintable(runLines.join('\n')));
    // A unit type without an automatic test: the main window says so.
    QString untested;
    for (QAction* entry : UnitMenuEntries(window.get())) {
        const AutotesterEntry* row = FindAutotesterEntry(entry->data().toString());
        if (row == nullptr || (row->create == nullptr && row->createWithText == nullptr)) {
            untested = entry->data().toString();
            break;
        }
    }
    QVERIFY(!untested.isEmpty());
    Choose(untested);
    const QString lastLine = QStringLiteral("There is no automatic test for %1.").arg(untested);

    // Each line of the pane with its colour: one colour per line.
    QStringList lines;
    for (QTextBlock block = pane->document()->begin(); block.isValid(); block = block.next()) {
        QSet<QString> colours;
        for (QTextBlock::iterator part = block.begin(); !part.atEnd(); ++part) {
            const QBrush brush = part.fragment().charFormat().foreground();
            colours.insert((brush.style() == Qt::NoBrush ? own : brush.color()).name());
        }
        QCOMPARE(colours.size(), 1);
        lines << *colours.begin() + QLatin1Char(' ') + block.text();
    }
    const int error = lines.indexOf(QColor(Qt::red).name() + QLatin1Char(' ') + failed);
    const int run = lines.indexOf(runLines.value(0));
    QVERIFY2(error >= 0 && run > error, qPrintable(lines.join('\n')));
    QCOMPARE(lines.mid(run, runLines.size()), runLines);
    QStringList others = lines.mid(error + 1);
    others.erase(others.begin() + (run - error - 1), others.begin() + (run - error - 1 + runLines.size()));
    for (const QString& line : others)
        QVERIFY2(line.startsWith(own.name() + QLatin1Char(' ')), qPrintable(lines.join('\n')));
    QCOMPARE(lines.last(), own.name() + QLatin1Char(' ') + lastLine);
}

ORV_APP_TEST_MAIN(TestShownAsText, "en_US.UTF-8")

#include "tst_shownastext.moc"
