// The TROVA power-only test end to end on the simulated stand, in the automatic test window:
// the window's lines and progress, the saved report, numbering, auto-save, a stand error, the Word
// report, closing questions and the window result.
#include "framework/autotestdialog.h"
#include "framework/powertester.h"
#include "framework/reportsaver.h"
#include "framework/reportviewers.h"
#include "framework/unitregistry.h"
#include "platform/wordprocessor.h"
#include "stand/standclock.h"
#include "tests/support/russiantexts.h"
#include "tests/support/autotesterfixture.h"
#include "tests/support/closewindow.h"
#include "tests/support/shard.h"
#include "tests/support/standinoffice.h"
#include "tests/support/takennames.h"
#include "tests/support/xdisplay.h"

#include <QDesktopServices>
#include <QElapsedTimer>
#include <QTimer>
#include <QTextLayout>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QUrl>
#include <QTranslator>

#include <algorithm>
#include <functional>
#include <memory>

using namespace autotestfixture;

namespace {

GenericAutotester* MakePowerTester(const QString& name, const QString& serial, const QString&)
{
    return CreatePowerOnlyAutotester(name, serial);
}

// One automatic test window on the bench, with the lines it passes on to the main window.
struct Window {
    explicit Window(const QString& name = "TROVA1", const QString& serial = "1000",
                    AutoTestDialog::TesterFactory factory = MakePowerTester, const QString& firmware = "fw")
        : dialog(new AutoTestDialog(name, serial, "", firmware, {}, {}, factory, nullptr))
    {
        dialog->PassLinesOn(dialog.get(), [this](const QString& line, const QColor& colour) {
            passedOn << line;
            passedColours << (!colour.isValid()                ? "plain"
                              : colour == QColor(Qt::darkGreen) ? "green"
                              : colour == QColor(Qt::red)       ? "red"
                                                                : "other");
        });
    }
    QListWidget* List() const { return dialog->findChild<QListWidget*>("EventList"); }
    QPushButton* Button(const char* name) const { return dialog->findChild<QPushButton*>(name); }
    QStringList Lines() const
    {
        QStringList lines;
        for (int i = 0; i < List()->count(); ++i)
            lines << List()->item(i)->text();
        return lines;
    }
    // "green", "red" or "plain" per line.
    QStringList Colours() const
    {
        QStringList colours;
        for (int i = 0; i < List()->count(); ++i) {
            const QBrush brush = List()->item(i)->foreground();
            colours << (brush.style() == Qt::NoBrush ? "plain"
                        : brush.color() == QColor(Qt::darkGreen) ? "green"
                        : brush.color() == QColor(Qt::red) ? "red" : "other");
        }
        return colours;
    }
    bool WaitFinished(const QString& finished = "Test finished.")
    {
        (void)QTest::qWaitFor([this, &finished] { return Lines().contains(finished); }, 30000);
        return Lines().contains(finished) && (dialog->Tester() == nullptr || dialog->Tester()->isFinished());
    }
    // Closes the window; when a question comes, answers it and returns its text.
    QString Close(QMessageBox::StandardButton answer = QMessageBox::Yes)
    {
        auto question = AnswerMessageBox(answer);
        testsupport::CloseAndAwaitEnd(dialog.get());
        question->cancelled = true;
        return question->text;
    }
    std::unique_ptr<AutoTestDialog> dialog;
    // The lines passed on to whoever listens (the main window), from the first, and their colours.
    QStringList passedOn;
    QStringList passedColours;
};

QStringList FileLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(file.readAll()).split("\r\n");
    static const QRegularExpression date(QStringLiteral("\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d:\\d\\d"));
    for (QString& line : lines)
        line.replace(date, "<date>");
    return lines;
}

// The report body after the 27 head lines.
QStringList ReportBody(const QString& path)
{
    return FileLines(path).mid(27);
}

QStringList TableLines(const QStringList& power, const QStringList& current)
{
    QStringList lines{"<div align=\"right\">", "<table class=\"reporttablestyle\">", "<tr>"};
    for (const char* head : {"Parameter", "Maximum value", "Actual value", "Margin usage", "Result"})
        lines << QString("<th align=center>%1</th>").arg(head);
    lines << "</tr>" << "<tr>";
    for (const QString& cell : power)
        lines << "<td align=center>" + cell + "</td>";
    lines << "</tr>" << "<tr>";
    for (const QString& cell : current)
        lines << "<td align=center>" + cell + "</td>";
    lines << "</tr>" << "</table>" << "</div>";
    return lines;
}

// Runs act once from the report save's wait, as soon as the window says it saves (its line, as it adds
// it): a time after the click could fall before the save or after it, and a look at the window's last
// line could miss a save already over.
void FromTheSavesWait(AutoTestDialog* window, QObject* context, bool* acted, std::function<void()> act)
{
    QObject::connect(window, &AutoTestDialog::ProvideTestMessage, context, [context, acted, act](const QString& line) {
        if (*acted || line != QLatin1String("Saving report..."))
            return;
        QTimer::singleShot(0, context, [acted, act] {
            if (*acted)
                return;
            *acted = true;
            act();
        });
    });
}

const char kTrovaScenario[] = R"({"units": [{"type": "TROVA", "family": "trova", "serial": 1000, "nodeId": 10,
                                 "deviceName": "TROVA1", "version": "1.04", "powerW": %1}]})";

} // namespace

class TestTrova : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void testerSettings_data();
    void testerSettings();
    void runAndReport_data();
    void runAndReport();
    void autoSave();
    void savedByHandLater_data();
    void savedByHandLater();
    void nothingSelectedIsNoPass();
    void standErrorDuringConnection();
    void wordReport();
    void aCloseDuringTheSaveWaitsForIt_data();
    void aCloseDuringTheSaveWaitsForIt();
    void aClickOnAButtonHeldOffDuringTheSaveIsNone();
    void saveFailureKeepsReportUnsaved_data();
    void saveFailureKeepsReportUnsaved();
    void wordFailureKeepsTheHtmlReport();
    void reportTable_data();
    void reportTable();
    void unsupportedUnit();
    void trovaThroughTheRegistry();
    void closingWhileRunning_data();
    void closingWhileRunning();
    void showReport();
    void longLinesAreShownWhole();

public slots:
    void openUrl(const QUrl& url) { opened << url; }

private:
    std::unique_ptr<WorkingFolder> folder;
    QList<QUrl> opened;
};

// The line after "Report saved.": where the report is, as the technician would look for it.
QString SavedLine(const QString& relativePath)
{
    return "Report file: " + QDir::toNativeSeparators(QFileInfo(relativePath).absoluteFilePath());
}

void TestTrova::init()
{
    // A long table: its rows run as several tests side by side (tests/CMakeLists.txt).
    if (!testsupport::CurrentRowInThisShard())
        QSKIP("another share's row");
    folder.reset(new WorkingFolder);
    QVERIFY(folder->ok);
}

void TestTrova::cleanup()
{
    folder.reset();
}

void TestTrova::testerSettings_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("volts");
    QTest::addColumn<uint>("delay");
    QTest::addColumn<uint>("currentMa");
    QTest::addColumn<uint>("powerW");
    QTest::newRow("TROVA") << "TROVA1" << 48 << 3000u << 833u << 40u;
    QTest::newRow("another name") << "BTROVA1" << 0 << 0u << 294u << 15u;
    QTest::newRow("case counts") << "trova1" << 0 << 0u << 294u << 15u;
}

void TestTrova::testerSettings()
{
    QFETCH(QString, name);
    QFETCH(int, volts);
    QFETCH(uint, delay);
    QFETCH(uint, currentMa);
    QFETCH(uint, powerW);
    PowerOnly_autotester tester(name, "1000");
    QVERIFY(tester.skipIdentification);
    QCOMPARE(tester.supplyVoltage, volts);
    QCOMPARE(tester.readyDelayMs, delay);
    QCOMPARE(tester.maxCurrentMa, currentMa);
    QCOMPARE(tester.maxPowerW, powerW);
    QCOMPARE(tester.GetTestNames(), QStringList{"Power consumption test."});
    QCOMPARE(tester.GetOptionNames(), QStringList{});
    QCOMPARE(tester.nodeId, 0u);
}

void TestTrova::runAndReport_data()
{
    QTest::addColumn<double>("powerW");
    QTest::addColumn<QString>("verdict");
    QTest::addColumn<QStringList>("powerRow");
    QTest::addColumn<QStringList>("currentRow");
    QTest::addColumn<int>("result");

    QTest::newRow("pass") << 3.0 << "passed" << QStringList{"Power consumption", "40 Watt", "3 Watt", "8%", "Passed"}
                          << QStringList{"Current consumption", "833 mA", "60 mA", "7%", "Passed"} << 1;
    // The unit draws more than the supply's 0.80 A limit lets through: the power is over 40 W.
    QTest::newRow("power over its limit") << 45.0 << "failed"
                                          << QStringList{"Power consumption", "40 Watt", "40.8 Watt", "102%", "Failed"}
                                          << QStringList{"Current consumption", "833 mA", "800 mA", "96%", "Passed"}
                                          << 0;
}

void TestTrova::runAndReport()
{
    QFETCH(double, powerW);
    QFETCH(QString, verdict);
    QFETCH(QStringList, powerRow);
    QFETCH(QStringList, currentRow);
    QFETCH(int, result);
    QVERIFY(StandSim_LoadScenario(QString(kTrovaScenario).arg(powerW).toUtf8().constData()) == 1);
    Window window;
    QVERIFY(window.WaitFinished());

    const QString resultLine = "Result: test " + verdict + ".";
    const QString overallLine = "Overall test result: test " + verdict + ".";
    QCOMPARE(window.Lines(), (QStringList{"Test started.", "Connected to the unit. 48 V.",
                                          "Waiting for the device to get ready for testing (3000 ms)...",
                                          "Power consumption test.", resultLine, overallLine, "Test finished."}));
    QCOMPARE(window.Colours(), (QStringList{"plain", "green", "green", "plain", verdict == "passed" ? "green" : "red",
                                            verdict == "passed" ? "green" : "red", "plain"}));
    QCOMPARE(window.passedOn, window.Lines());
    QCOMPARE(window.passedColours, window.Colours());
    QCOMPARE(window.dialog->findChild<QProgressBar*>("ProgressBar")->value(), 100);
    QCOMPARE(window.Button("CloseButton")->text(), QString("Close"));
    QVERIFY(window.Button("SaveReportButton")->isEnabled());
    QCOMPARE(window.dialog->Tester()->GetTestStatuses(), QList<int>{verdict == "passed" ? 0 : 1});
    // Powered at 48 V, measured at 51 V, switched off at the end.
    const QStringList supply = SupplyPayloads();
    QVERIFY(supply.contains("2201013000"));
    QVERIFY(supply.contains("2201013300"));
    QVERIFY2(testsupport::SupplyIsOff(), qPrintable(testsupport::SupplyState()));

    window.Button("SaveReportButton")->click();
    QCOMPARE(window.Lines().mid(7), (QStringList{"Saving report...", "Report saved.",
                                                 SavedLine("Reports/TROVA/TROVA1/TROVA1_1000.html")}));
    const QString first = "Reports/TROVA/TROVA1/TROVA1_1000.html";
    QStringList expected{"<div align=\"center\"><header>", "<h2>Unit test report</h2>", "</header>",
                         "Unit type: TROVA1, serial number: 1000", "</div>", "<hr noshade color=\"black\">",
                         "<p>Unit test started <date>.</p>", "<p>Firmware version: fw.</p>",
                         "<h3>Power consumption test.</h3>", "<p>&nbsp &nbsp &nbsp &nbsp " + resultLine + "</p>",
                         "<p>&nbsp &nbsp &nbsp &nbsp Parameters: supply voltage 51 volt.</p>"};
    expected << TableLines(powerRow, currentRow);
    expected << "<p>&nbsp &nbsp &nbsp &nbsp " + overallLine + "</p>";
    expected << "<p>Tests finished <date>.</p>" << "</body>" << "</html>" << "";
    QCOMPARE(ReportBody(first), expected);

    // A second save is the next report and holds both end lines.
    window.Button("SaveReportButton")->click();
    QCOMPARE(window.Lines().mid(10), (QStringList{"Saving report...", "Report saved.",
                                                  SavedLine("Reports/TROVA/TROVA1/TROVA1_1000_1.html")}));
    QCOMPARE(FileLines("Reports/TROVA/TROVA1/TROVA1_1000_1.html").count("<p>Tests finished <date>.</p>"), 2);
    QVERIFY(window.Button("SaveReportButton")->isEnabled());

    // Saved: closing asks nothing.
    QCOMPARE(window.Close(), QString());
    QCOMPARE(window.dialog->result(), result);
}

namespace {
QDateTime wallClock;
QDateTime WallClock()
{
    return wallClock;
}
} // namespace

void TestTrova::savedByHandLater_data()
{
    QTest::addColumn<bool>("russian");
    QTest::addColumn<QStringList>("said");
    QTest::newRow("English") << false
                             << QStringList{"<p>Unit test started 16.12.2026 13:24:10.</p>", "<p>Firmware version: 1.04.</p>",
                                            "<p>Tests finished 16.12.2026 13:24:10.</p>"};
    QTest::newRow("Russian") << true
                             << QStringList{"<p>Проверка блока начата 16.12.2026 13:24:10.</p>",
                                            "<p>Версия программного обеспечения: 1.04.</p>",
                                            "<p>Проверки завершены 16.12.2026 13:24:10.</p>"};
}

void TestTrova::savedByHandLater()
{
    // The run began and ended at the wall clock's 13:24:10 (its tests take stand seconds); the
    // technician saves its report a minute later. The report says the run's times, and the version
    // that the window was given as acquired: TROVA's run reads none of its own.
    QFETCH(bool, russian);
    QFETCH(QStringList, said);
    const testsupport::RussianTexts texts(russian, {"main_ru", "orv_reportsaver_ru"});
    QVERIFY(texts.Loaded());
    wallClock = QDateTime(QDate(2026, 12, 16), QTime(13, 24, 10));
    const ORV_report_saver::Clock previous = ORV_report_saver::SetClock(&WallClock);
    const auto restore = qScopeGuard([previous] { ORV_report_saver::SetClock(previous); });
    QVERIFY(StandSim_LoadScenario(QString(kTrovaScenario).arg(3.0).toUtf8().constData()) == 1);
    Window window("TROVA1", "1000", MakePowerTester, "1.04");
    QVERIFY(window.WaitFinished(russian ? "Проверка завершена." : "Test finished."));
    wallClock = wallClock.addSecs(60);
    window.Button("SaveReportButton")->click();
    QFile file("Reports/TROVA/TROVA1/TROVA1_1000.html");
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split("\r\n");
    QStringList found;
    for (const QString& line : lines) {
        for (const QString& one : said) {
            if (line == one)
                found << line;
        }
    }
    QCOMPARE(found, said);
    QCOMPARE(window.Close(), QString());
}

void TestTrova::autoSave()
{
    Settings().setValue("AutoSaveReport", true);
    Window window;
    QVERIFY(window.WaitFinished());
    QCOMPARE(window.Lines().mid(5), (QStringList{"Overall test result: test passed.", "Test finished.", "Saving report...",
                                                 "Report saved.", SavedLine("Reports/TROVA/TROVA1/TROVA1_1000.html")}));
    QVERIFY(QFileInfo("Reports/TROVA/TROVA1/TROVA1_1000.html").isFile());
    QVERIFY(!window.Button("SaveReportButton")->isEnabled());
    QCOMPARE(window.Close(), QString());
    QCOMPARE(window.dialog->result(), 1);
}

void TestTrova::nothingSelectedIsNoPass()
{
    // The technician's selection: one entry per activity, the only test left out.
    AutoTestDialog dialog("TROVA1", "1000", "", "fw", {false}, {}, MakePowerTester, nullptr);
    QTRY_VERIFY_WITH_TIMEOUT(dialog.Tester()->isFinished(), 30000);
    QTRY_COMPARE(dialog.findChild<QListWidget*>("EventList")->findItems("Test finished.", Qt::MatchExactly).size(), 1);
    QCOMPARE(dialog.findChild<QListWidget*>("EventList")->findItems("Power consumption test.", Qt::MatchExactly).size(), 0);
    QCOMPARE(dialog.Tester()->GetTestStatuses(), QList<int>{2});
    QVERIFY(dialog.Tester()->RunCompleted());
    auto question = AnswerMessageBox(QMessageBox::Yes);
    testsupport::CloseAndAwaitEnd(&dialog);
    question->cancelled = true;
    // Nothing was tested, so nothing passed.
    QCOMPARE(dialog.result(), 0);
}

void TestTrova::standErrorDuringConnection()
{
    // The stand refuses the supply voltage of the connection.
    StandSim_InjectFault(3, 0x22, StandSimFaultStatus, 5, 1);
    Settings().setValue("AutoSaveReport", true);
    Window window;
    QVERIFY(window.WaitFinished());
    const QStringList lines = window.Lines();
    QCOMPARE(lines.size(), 7);
    QCOMPARE(lines.mid(0, 1), QStringList{"Test started."});
    // Said plainly: which module failed, and that the unit was not judged (no test was running), with
    // the error's numbers beside.
    const QString stand = "The stand failed, not the unit: its module Power supply (M2) (address 3) did not complete "
                          "the exchange (status 5). The unit was not judged. Error status 5; address 3 (Power supply "
                          "(M2)); error code 34, 3.";
    QCOMPARE(lines.at(1), stand);
    QCOMPARE(lines.mid(2), (QStringList{"Overall test result: no verdict.", "Test finished.", "Saving report...",
                                        "Report saved.", SavedLine("Reports/TROVA/TROVA1/TROVA1_1000.html")}));
    QCOMPARE(window.Colours().mid(1, 2), (QStringList{"red", "red"}));
    QCOMPARE(window.dialog->Tester()->GetTestStatuses(), QList<int>{2});
    QVERIFY(!window.dialog->RunPassed());

    // The supply was switched off after the error.
    const QStringList supply = SupplyPayloads();
    const int failed = supply.indexOf(QRegularExpression("^22.*"));
    QVERIFY(failed >= 0);
    QVERIFY2(supply.indexOf(kSupplyOff, failed + 1) > failed, qPrintable(supply.join(' ')));
    QVERIFY2(testsupport::SupplyIsOff(), qPrintable(testsupport::SupplyState()));

    const QStringList body = ReportBody("Reports/TROVA/TROVA1/TROVA1_1000.html");
    // The report says why the unit has no verdict, with the module that failed.
    QVERIFY(body.contains("<p>&nbsp &nbsp &nbsp &nbsp " + stand + "</p>"));
    QVERIFY(body.contains("<p>&nbsp &nbsp &nbsp &nbsp Overall test result: no verdict.</p>"));
    QVERIFY(!body.contains("<h3>Power consumption test.</h3>"));
    QCOMPARE(window.Close(), QString());
    QCOMPARE(window.dialog->result(), 0);
}

void TestTrova::wordReport()
{
    if (!platform::WordProcessorInstalled())
        QSKIP("LibreOffice Writer (soffice) is not installed here");
    Settings().setValue("typeDoc", true);
    Window window;
    QVERIFY(window.WaitFinished());
    window.Button("SaveReportButton")->click();
    QCOMPARE(window.Lines().mid(7), (QStringList{"Saving report...", "Report saved.",
                                                 SavedLine("Reports/TROVA/TROVA1/TROVA1_1000.doc")}));
    QFile doc("Reports/TROVA/TROVA1/TROVA1_1000.doc");
    QVERIFY(doc.open(QIODevice::ReadOnly));
    const QByteArray bytes = doc.readAll();
    QVERIFY(bytes.startsWith(QByteArray::fromHex("D0CF11E0A1B11AE1")));
    const QString cell("Power consumption");
    QVERIFY(bytes.contains(QByteArray(reinterpret_cast<const char*>(cell.utf16()), cell.size() * 2)));
    QCOMPARE(window.Close(), QString());
}

void TestTrova::aCloseDuringTheSaveWaitsForIt_data()
{
    QTest::addColumn<bool>("escape");
    QTest::newRow("the window manager's close") << false;
    QTest::newRow("Escape") << true;
}

// The window manager's close or Escape while the word processor makes the report (the save waits
// painted for it): taken at once, held until the report is saved, then the window goes without a
// question; the close is taken once. On an X display as its window manager and server send them.
void TestTrova::aCloseDuringTheSaveWaitsForIt()
{
    QFETCH(bool, escape);
    // A slow office that writes the document it was asked for.
    const testsupport::StandInOffice office("sleep 1\n" + testsupport::StandInOffice::Converts());
    QVERIFY(office.ok);
    Settings().setValue("typeDoc", true);
    Window window;
    window.dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.dialog.get()));
    QVERIFY(window.WaitFinished());
    bool sent = false;
    QObject desktop;
    FromTheSavesWait(window.dialog.get(), &desktop, &sent, [&] {
        if (escape)
            testsupport::SendEscape(window.dialog.get());
        else
            testsupport::SendWindowManagerClose(window.dialog.get());
    });
    const testsupport::WindowSystemCloses closeEvents(window.dialog.get());
    auto question = AnswerMessageBox(QMessageBox::No);
    const auto noMoreAnswers = qScopeGuard([&question] { question->cancelled = true; });
    window.Button("SaveReportButton")->click();
    // Taken during the save, not after it.
    QVERIFY(sent);
    QCOMPARE(closeEvents.count, 1);
    QVERIFY(window.dialog->isVisible());
    // The held close comes once the save is over.
    QVERIFY(QTest::qWaitFor([&window] { return !window.dialog->isVisible(); }, 10000));
    question->cancelled = true;
    QCOMPARE(question->text, QString());
    QCOMPARE(window.Lines().mid(7), (QStringList{"Saving report...", "Report saved.",
                                                 SavedLine("Reports/TROVA/TROVA1/TROVA1_1000.doc")}));
    QCOMPARE(closeEvents.count, 1);
}

// The window's buttons are held off while its report is saved (a painted wait for the word processor):
// a click on one of them then (its Close) is none, also once the save is over and they are live again.
void TestTrova::aClickOnAButtonHeldOffDuringTheSaveIsNone()
{
    // A slow office that writes the document it was asked for.
    const testsupport::StandInOffice office("sleep 1\n" + testsupport::StandInOffice::Converts());
    QVERIFY(office.ok);
    Settings().setValue("typeDoc", true);
    Window window;
    window.dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.dialog.get()));
    window.dialog->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.dialog.get()));
    QVERIFY(window.WaitFinished());
    QPushButton* const close = window.Button("CloseButton");
    bool clicked = false;
    bool heldOffAtTheClick = false;
    QObject technician;
    FromTheSavesWait(window.dialog.get(), &technician, &clicked, [&] {
        heldOffAtTheClick = !close->isEnabled();
        testsupport::SendClick(close);
    });
    window.Button("SaveReportButton")->click();
    QVERIFY(clicked);
    QVERIFY(heldOffAtTheClick);
    QVERIFY(close->isEnabled());
    QTest::qWait(300);
    QVERIFY2(window.dialog->isVisible(), "a click on the held-off Close closed the window after the save");
    QCOMPARE(window.Lines().mid(7), (QStringList{"Saving report...", "Report saved.",
                                                 SavedLine("Reports/TROVA/TROVA1/TROVA1_1000.doc")}));
}

void TestTrova::saveFailureKeepsReportUnsaved_data()
{
    QTest::addColumn<QString>("cause");
    QTest::addColumn<QString>("reason");
    QTest::newRow("report folder blocked") << "folder" << "Error: the report folder cannot be created: Reports (a file stands where a folder belongs).";
}

void TestTrova::saveFailureKeepsReportUnsaved()
{
    QFETCH(QString, cause);
    const QByteArray path = qgetenv("PATH");
    if (cause == "word") {
        Settings().setValue("typeDoc", true);
        qputenv("PATH", QFile::encodeName(QDir::current().absoluteFilePath("nothing-here")));
    } else {
        QFile blocker("Reports");
        QVERIFY(blocker.open(QIODevice::WriteOnly));
    }
    Settings().setValue("AutoSaveReport", true);
    Window window;
    const bool done = window.WaitFinished();
    qputenv("PATH", path);
    QVERIFY(done);
    QFETCH(QString, reason);
    QCOMPARE(window.Lines().mid(5), (QStringList{"Overall test result: test passed.", "Test finished.", "Saving report...",
                                                 "Error: unable to save report.", reason}));
    // What went wrong is said in the error colour.
    QCOMPARE(window.Colours().mid(8), (QStringList{"red", "red"}));
    // Not saved: the button stays for another try, and closing still warns.
    QVERIFY(window.Button("SaveReportButton")->isEnabled());
    QCOMPARE(window.Close(QMessageBox::No), QString("The report is not saved. Do you really want to finish the test?"));
    QCOMPARE(window.Close(QMessageBox::Yes), QString("The report is not saved. Do you really want to finish the test?"));
    QCOMPARE(window.dialog->result(), 1);
}

// A Word document the word processor could not make leaves the report as HTML: the window says why
// the document is missing and where the report is, and closes without asking; the button stays for
// another try at the document.
void TestTrova::wordFailureKeepsTheHtmlReport()
{
    const QByteArray path = qgetenv("PATH");
    Settings().setValue("typeDoc", true);
    qputenv("PATH", QFile::encodeName(QDir::current().absoluteFilePath("nothing-here")));
    Settings().setValue("AutoSaveReport", true);
    Window window;
    const bool done = window.WaitFinished();
    qputenv("PATH", path);
    QVERIFY(done);
    const QString kept = "Reports/TROVA/TROVA1/TROVA1_1000.html";
    QCOMPARE(window.Lines().mid(5),
             (QStringList{"Overall test result: test passed.", "Test finished.", "Saving report...",
                          "Error: no word processor is installed (LibreOffice Writer: soffice was not found). "
                          "The report is kept as HTML: "
                              + QDir::toNativeSeparators(QFileInfo(kept).absoluteFilePath())}));
    QCOMPARE(window.Colours().mid(7), (QStringList{"plain", "red"}));
    QVERIFY(QFile(kept).size() > 0);
    QVERIFY(window.Button("SaveReportButton")->isEnabled());
    QCOMPARE(window.Close(), QString());
}

void TestTrova::reportTable_data()
{
    QTest::addColumn<QString>("earlier"); // the unit's report before this run: none, "html" or "doc"
    QTest::addColumn<QString>("format");  // this run's: HTML, Word, or Word with the office missing or failing
    QTest::addColumn<QString>("failure"); // why its Word document is missing, as the window says it
    // What stands in this run's first name: nothing, a folder, a link to nowhere, a FIFO, or another
    // save's file made between the save's look and its creation.
    QTest::addColumn<QString>("inPlace");
    const struct {
        const char* format;
        const char* failure;
    } formats[] = {
        {"html", ""},
        {"word", ""},
        {"no office", "Error: no word processor is installed (LibreOffice Writer: soffice was not found)."},
        {"office fails", "Error: the word processor failed with exit code 1."},
    };
    for (const char* earlier : {"none", "html", "doc"}) {
        for (const auto& format : formats)
            QTest::addRow("%s after %s", format.format, earlier) << earlier << format.format << format.failure << "none";
    }
    for (const char* inPlace : {"folder", "dangling link", "fifo", "meanwhile"}) {
        for (const auto& format : formats) {
            QTest::addRow("%s past %s", format.format, inPlace)
                << "none" << format.format << format.failure << inPlace;
        }
    }
}

// Each run's report is a file of its own, numbered after the unit's earlier reports of any format:
// the window names it, "Show report" opens it, and no file holds two runs. An HTML report kept for a
// Word document that could not be made is no exception.
void TestTrova::reportTable()
{
    QFETCH(QString, earlier);
    QFETCH(QString, format);
    QFETCH(QString, failure);
    QFETCH(QString, inPlace);
    const QString folder = "Reports/TROVA/TROVA1/";
    const auto read = [](const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    QStringList files;
    QByteArray earlierBytes;
    if (earlier != "none") {
        // Saved by hand after its own run; the office (a stand-in) makes the document.
        const testsupport::StandInOffice office(testsupport::StandInOffice::Converts());
        QVERIFY(office.ok);
        Settings().setValue("typeDoc", earlier == "doc");
        Window first;
        QVERIFY(first.WaitFinished());
        first.Button("SaveReportButton")->click();
        files << "TROVA1_1000." + earlier;
        QCOMPARE(first.Lines().mid(7),
                 (QStringList{"Saving report...", "Report saved.", SavedLine(folder + files.last())}));
        earlierBytes = read(folder + files.last());
        QCOMPARE(first.Close(), QString());
    }

    // This run's report is saved at its end.
    Settings().setValue("typeDoc", format != "html");
    Settings().setValue("AutoSaveReport", true);
    const testsupport::StandInOffice office(format == "no office"      ? QString()
                                            : format == "office fails" ? QString("exit 1")
                                                                       : testsupport::StandInOffice::Converts());
    QVERIFY(office.ok);
    // Whatever stands in the name is passed by and stays as it was.
    const QString place = folder + "TROVA1_1000" + (format == "html" ? ".html" : ".doc");
    std::unique_ptr<testsupport::TakenMeanwhile> meanwhile;
    QString standing;
    if (inPlace == "meanwhile") {
        meanwhile = std::make_unique<testsupport::TakenMeanwhile>(place);
        standing = "file of another save's report";
    } else if (inPlace != "none") {
        QVERIFY(testsupport::Place(inPlace, place));
        standing = testsupport::Standing(place);
    }
    Window window;
    QVERIFY(window.WaitFinished());
    if (meanwhile)
        QVERIFY(meanwhile->Taken());
    meanwhile.reset();
    QStringList others;
    if (!standing.isEmpty()) {
        QCOMPARE(testsupport::Standing(place), standing);
        others << QFileInfo(place).fileName();
    }
    files << QString("TROVA1_1000") + (earlier == "none" && inPlace == "none" ? "" : "_1")
                 + (format == "word" ? ".doc" : ".html");
    const QString made = folder + files.last();
    QStringList said{"Saving report..."};
    if (failure.isEmpty())
        said << "Report saved." << SavedLine(made);
    else
        said << failure + " The report is kept as HTML: " + QDir::toNativeSeparators(QFileInfo(made).absoluteFilePath());
    QCOMPARE(window.Lines().mid(7), said);

    QStringList listed = testsupport::Everything(folder);
    listed.sort();
    QStringList expected = files + others;
    expected.sort();
    QCOMPARE(listed, expected);
    if (!earlierBytes.isEmpty())
        QCOMPARE(read(folder + files.first()), earlierBytes);
    // One run per file, whole: its head, its unit line, its end (the stand-in's documents are the HTML
    // they were made from).
    for (const QString& name : files) {
        const QByteArray bytes = read(folder + name);
        QVERIFY2(bytes.count("<!DOCTYPE html>") == 1 && bytes.count("<h2>Unit test report</h2>") == 1
                     && bytes.count("Unit type: TROVA1, serial number: 1000") == 1
                     && bytes.count("<p>Tests finished ") == 1 && bytes.endsWith("</html>\r\n"),
                 qPrintable(name + ":\n" + QString::fromUtf8(bytes)));
    }

    opened.clear();
    QDesktopServices::setUrlHandler("file", this, "openUrl");
    window.Button("ShowReportButton")->click();
    QDesktopServices::unsetUrlHandler("file");
    QCOMPARE(opened.size(), 1);
    QCOMPARE(opened.at(0).toLocalFile(), QFileInfo(made).absoluteFilePath());
    QCOMPARE(window.Lines().size(), 7 + said.size());
    QCOMPARE(window.Close(), QString());
}

void TestTrova::unsupportedUnit()
{
    // Through the unit registry: a name that no row has a tester for.
    AutoTestDialog dialog("XYZ1", "5", "", "fw", {}, {}, nullptr);
    QListWidget* list = dialog.findChild<QListWidget*>("EventList");
    QStringList lines;
    for (int i = 0; i < list->count(); ++i)
        lines << list->item(i)->text();
    QCOMPARE(lines, (QStringList{"Test started.", "Error: the device is not supported.", "Test finished."}));
    QCOMPARE(list->item(1)->foreground().color(), QColor(Qt::red));
    QVERIFY(dialog.Tester() == nullptr);
    QVERIFY(dialog.ReportSaver()->Lines().contains("<p>&nbsp &nbsp &nbsp &nbsp Error: the device is not supported.</p>"));
    auto question = AnswerMessageBox(QMessageBox::Yes);
    testsupport::CloseAndAwaitEnd(&dialog);
    question->cancelled = true;
    QCOMPARE(question->text, QString("The report is not saved. Do you really want to finish the test?"));
    // Nothing was tested, so nothing passed.
    QCOMPARE(dialog.result(), 0);
}

void TestTrova::trovaThroughTheRegistry()
{
    const AutotesterEntry* row = FindAutotesterEntry("TROVA1");
    QVERIFY(row != nullptr);
    // The power-only tester is TROVA's: a row without it would leave TROVA units untested.
    QVERIFY2(row->create != nullptr, "the registry's TROVA row has no tester creator");
    AutoTestDialog dialog("TROVA1", "1000", "", "fw", {}, {}, nullptr);
    QVERIFY(qobject_cast<PowerOnly_autotester*>(dialog.Tester()) != nullptr);
    QTRY_VERIFY_WITH_TIMEOUT(dialog.Tester()->isFinished(), 30000);
    QTRY_VERIFY(dialog.findChild<QListWidget*>("EventList")->findItems("Test finished.", Qt::MatchExactly).size() == 1);
    QCOMPARE(dialog.Tester()->GetTestStatuses(), QList<int>{0});
    auto question = AnswerMessageBox(QMessageBox::Yes);
    testsupport::CloseAndAwaitEnd(&dialog);
    question->cancelled = true;
    QCOMPARE(dialog.result(), 1);
}

void TestTrova::closingWhileRunning_data()
{
    QTest::addColumn<bool>("escape");
    QTest::newRow("close button") << false;
    QTest::newRow("escape key") << true;
}

void TestTrova::closingWhileRunning()
{
    QFETCH(bool, escape);
    // The run must still be running at both requests: at the tests' usual speed its 8 s of waits pass
    // in 80 ms, which a loaded machine spends on one request alone.
    const double scale = StandClock::Scale();
    StandClock::SetScale(std::max(scale, 0.2));
    const auto restoreScale = qScopeGuard([scale] { StandClock::SetScale(scale); });
    Window window;
    window.dialog->show();
    QTRY_VERIFY_WITH_TIMEOUT(window.Lines().contains("Connected to the unit. 48 V."), 20000);
    auto request = [&](QMessageBox::StandardButton answer) {
        auto question = AnswerMessageBox(answer);
        if (escape)
            QTest::keyClick(window.dialog.get(), Qt::Key_Escape);
        else
            window.Button("CloseButton")->click();
        testsupport::AwaitEnd(window.dialog.get());
        question->cancelled = true;
        return question->text;
    };
    QCOMPARE(window.Button("CloseButton")->text(), QString("Cancel test"));
    QCOMPARE(request(QMessageBox::No), QString("Do you really want to cancel the test?"));
    QVERIFY(window.dialog->isVisible());
    QVERIFY(!window.Lines().contains("Test finished.") || window.dialog->Tester()->isFinished());
    QCOMPARE(request(QMessageBox::Yes), QString("Do you really want to cancel the test?"));
    QVERIFY(!window.dialog->isVisible());
    QCOMPARE(window.dialog->result(), 0);

    // Deleting the window stops the run without forcing the thread, and the supply goes off.
    GenericAutotester* tester = window.dialog->Tester();
    QVERIFY(tester != nullptr);
    QElapsedTimer clock;
    clock.start();
    window.dialog.reset();
    // A hang's bound only: the run was cancelled and the window closed, so its deleting waits for no
    // stand work; a stop that had to wait out its own bound and last resort would take over a minute.
    QVERIFY2(clock.elapsed() < 30000, qPrintable(QString::number(clock.elapsed())));
    QVERIFY2(testsupport::SupplyIsOff(), qPrintable(testsupport::SupplyState()));
}

void TestTrova::showReport()
{
    Window window;
    QVERIFY(window.WaitFinished());
    // The desktop's opener is replaced so that nothing really opens.
    opened.clear();
    QDesktopServices::setUrlHandler("file", this, "openUrl");
    window.Button("ShowReportButton")->click();
    QVERIFY(opened.isEmpty());
    window.Button("SaveReportButton")->click();
    window.Button("SaveReportButton")->click();
    window.Button("ShowReportButton")->click();
    QDesktopServices::unsetUrlHandler("file");
    QCOMPARE(opened.size(), 1);
    QCOMPARE(opened.at(0).toLocalFile(), QDir::current().absoluteFilePath("Reports/TROVA/TROVA1/TROVA1_1000_1.html"));
    QCOMPARE(window.Close(), QString());
}

void TestTrova::longLinesAreShownWhole()
{
    // The line "Show report" gives when no program opens the file names its whole path, as the main
    // window's messages show it; the list wraps it instead of cutting it with "...".
    Window window("TROVA1", "1000", nullptr);
    window.dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.dialog.get()));
    const QString path = QDir::current().absoluteFilePath(
        "Reports/TROVA/TROVA1/a_folder_with_a_long_name_that_no_window_is_wide_enough_for/TROVA1_1000_12.html");
    QVERIFY(QMetaObject::invokeMethod(window.dialog.get(), "AppendEventList", Q_ARG(QString, NoViewerText(path))));
    QVERIFY(QMetaObject::invokeMethod(window.dialog.get(), "AppendEventList",
                                      Q_ARG(QString, QString("A sentence of many words, ").repeated(8))));
    QListWidget* list = window.List();
    for (const QSize size : {window.dialog->size(), window.dialog->minimumSize()}) {
        window.dialog->resize(size);
        QCoreApplication::processEvents();
        const int width = list->viewport()->width();
        for (int i = list->count() - 2; i < list->count(); ++i) {
            const QRect rect = list->visualItemRect(list->item(i));
            QTextLayout layout(list->item(i)->text(), list->font());
            QTextOption wrap;
            wrap.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
            layout.setTextOption(wrap);
            qreal height = 0;
            layout.beginLayout();
            for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
                line.setLineWidth(rect.width() - 4);
                height += line.height();
            }
            layout.endLayout();
            QVERIFY2(rect.left() >= 0 && rect.right() < width && rect.height() >= height,
                     qPrintable(QString("line %1 at %2 px wide: %3x%4, needs %5 px of height")
                                    .arg(i).arg(width).arg(rect.width()).arg(rect.height()).arg(height)));
        }
    }
    window.Close();
}

ORV_X_TEST_MAIN(TestTrova)
#include "tst_trova.moc"
