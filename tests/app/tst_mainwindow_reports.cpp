// The main window's logs, reports and About: log files and reports handed to the desktop's
// default program, the report picked from the unit's own folder, and the About box.

#include "tests/app/mainwindowfixture.h"

#include "framework/reportviewers.h"
#include "stand/orv_library.h"
#include "tests/support/standsim.h"
#include "tests/support/urlcatcher.h"

#include <QAction>
#include <QCheckBox>
#include <QDesktopServices>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QUrl>

#include <memory>

using namespace apptest;
using namespace mainwindowtest;

using testsupport::UrlCatcher;

// Triggers the main window's menu actions and checks what comes of them: the URL handed to the
// desktop, the text in the messages pane, or the folders and files left on disk. Tests that work
// with files first make a temporary folder the current one, because the "logs" and "Reports" paths
// are taken relative to it. An action that opens a modal window does not return until that window
// closes, so the handler that answers it is set up before the trigger. The auto save test goes
// further and runs an automatic test, then looks for its report.
class TestMainWindowReports : public QObject, protected MainWindowFixture
{
    Q_OBJECT

private slots:
    // QTest calls init() and cleanup() around every data row as well as every plain test, so no
    // row sees the messages of the one before. The check for an empty messages pane below depends
    // on that.
    void init() { Open(); }
    void cleanup() { Close(); }

    void logsOpenWithTheDesktopViewer_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("written");
        QTest::newRow("error log") << "ErrorLogAction" << "logs/erroreventlog.txt" << true;
        QTest::newRow("full log") << "FullLogAction" << "logs/eventlog.txt" << true;
        // No silent menu entry: a log not written yet is named with its path.
        QTest::newRow("error log not written yet") << "ErrorLogAction" << "logs/erroreventlog.txt" << false;
        QTest::newRow("full log not written yet") << "FullLogAction" << "logs/eventlog.txt" << false;
    }

    // An empty file is enough to count as a written log. With it the action must open exactly that
    // file and say nothing; without it the action must open nothing and name the full path in the
    // messages pane.
    void logsOpenWithTheDesktopViewer()
    {
        QFETCH(QString, action);
        QFETCH(QString, file);
        QFETCH(bool, written);
        QTemporaryDir work;
        QVERIFY(QDir::setCurrent(work.path()));
        if (written) {
            QVERIFY(QDir(work.path()).mkpath(QStringLiteral("logs")));
            QFile log(work.filePath(file));
            QVERIFY(log.open(QIODevice::WriteOnly));
        }
        // Made before the trigger, so that the request to open the log ends up in catcher.opened.
        UrlCatcher catcher;
        Action(action.toLatin1().constData())->trigger();
        const QString messages = Find<QTextEdit>(window.get(), "textEdit_log")->toPlainText();
        if (written) {
            QCOMPARE(catcher.opened.size(), 1);
            QVERIFY(catcher.opened.first().isLocalFile());
            // The expected path comes from QDir::current() and not from work.path(), since the two
            // can spell the same folder differently when the temporary path runs through a
            // symbolic link.
            QCOMPARE(catcher.opened.first().toLocalFile(), QDir::current().absoluteFilePath(file));
            QVERIFY(messages.isEmpty());
        } else {
            QVERIFY(catcher.opened.isEmpty());
            QVERIFY2(messages.contains(QDir::toNativeSeparators(QDir::current().absoluteFilePath(file))),
                     qPrintable(messages));
        }
    }

    // Only the wording is tested here, so the report need not exist: a relative path goes in, and
    // the absolute path with the platform's separators must come out.
    void viewerMessageNamesTheFile()
    {
        const QString text = NoViewerText(QStringLiteral("Reports/BGARN/BGARN22/BGARN22_47.html"));
        QVERIFY(text.contains(QDir::toNativeSeparators(QDir::current().absoluteFilePath(
            QStringLiteral("Reports/BGARN/BGARN22/BGARN22_47.html")))));
    }

    void reportsAreFoundInTheUnitsFolder_data()
    {
        QTest::addColumn<QString>("deviceName");
        QTest::addColumn<QString>("serial");
        QTest::addColumn<QStringList>("folders");  // made below the working folder
        QTest::addColumn<QString>("dialogFolder");  // where the dialog opens ("" none)
        QTest::addColumn<QString>("choose");        // file chosen in it ("" cancel)
        QTest::addColumn<QString>("opened");        // what reaches the viewer ("" nothing)
        QTest::addColumn<bool>("word");             // Word reports chosen

        // The unit's report is named by type and serial number, with or without a further number:
        // for BGARN22 and 47 both BGARN22_47.html and BGARN22_47_3.html are accepted.
        QTest::newRow("numbered report") << "BGARN22" << "47" << QStringList{"Reports/BGARN/BGARN22"}
                                         << "Reports/BGARN/BGARN22" << "BGARN22_47_3.html"
                                         << "Reports/BGARN/BGARN22/BGARN22_47_3.html" << false;
        QTest::newRow("report without number") << "BGARN22" << "47" << QStringList{"Reports/BGARN/BGARN22"}
                                               << "Reports/BGARN/BGARN22" << "BGARN22_47.html"
                                               << "Reports/BGARN/BGARN22/BGARN22_47.html" << false;
        // Another serial number's report begins with the same letters but is not this unit's.
        QTest::newRow("another serial's report") << "BGARN22" << "47" << QStringList{"Reports/BGARN/BGARN22"}
                                                 << "Reports/BGARN/BGARN22" << "BGARN22_470.html" << "" << false;
        // With folders missing, the dialog opens at the deepest one that is there: "Reports" in
        // this row, "Reports/BGARN" in the next. An empty file name makes the test cancel the
        // dialog, so nothing may be opened.
        QTest::newRow("no reports folder yet") << "BGARN22" << "47" << QStringList{} << "Reports" << "" << "" << false;
        QTest::newRow("no folder of the device") << "BGARN22" << "47" << QStringList{"Reports/BGARN"}
                                                 << "Reports/BGARN" << "" << "" << false;
        // A device name that cannot serve as a folder name must stop the action before any dialog.
        // This row makes no folder of its own, so it also shows that the refusal leaves no
        // "Reports" behind.
        QTest::newRow("name leaving the folder") << "../../BGARN22" << "47" << QStringList{} << "" << "" << "" << false;
        QTest::newRow("name with a wildcard") << "BGARN*" << "47" << QStringList{"Reports/BGARN"} << "" << "" << "" << false;
        // Every format is one of the unit's reports: an HTML report kept when its Word document could
        // not be made, and a Word document while HTML reports are chosen.
        QTest::newRow("kept HTML, Word chosen") << "BGARN22" << "47" << QStringList{"Reports/BGARN/BGARN22"}
                                                << "Reports/BGARN/BGARN22" << "BGARN22_47_3.html"
                                                << "Reports/BGARN/BGARN22/BGARN22_47_3.html" << true;
        QTest::newRow("Word document, HTML chosen") << "BGARN22" << "47" << QStringList{"Reports/BGARN/BGARN22"}
                                                    << "Reports/BGARN/BGARN22" << "BGARN22_47_4.doc"
                                                    << "Reports/BGARN/BGARN22/BGARN22_47_4.doc" << false;
    }

    void reportsAreFoundInTheUnitsFolder()
    {
        QFETCH(QString, deviceName);
        QFETCH(QString, serial);
        QFETCH(QStringList, folders);
        QFETCH(QString, dialogFolder);
        QFETCH(QString, choose);
        QFETCH(QString, opened);
        QFETCH(bool, word);
        QSettings(QLatin1String(settingsscope::kOrganisation), QLatin1String(settingsscope::kApplication))
            .setValue(QLatin1String(settingsscope::kTypeDoc), word);

        QTemporaryDir work;
        QVERIFY(QDir::setCurrent(work.path()));
        for (const QString& folder : folders)
            QVERIFY(QDir(work.path()).mkpath(folder));
        // Two slashes mean the full depth, as in "Reports/BGARN/BGARN22"; "Reports/BGARN" has one
        // and stays without files. The emptiness check has to come first, because first() must not
        // be called on an empty list.
        if (!folders.isEmpty() && folders.first().count(QLatin1Char('/')) == 2) {
            // All four files are made whatever the row chooses, so the chosen one lies among
            // neighbours that share the beginning "BGARN22_47".
            for (const char* name : {"BGARN22_47.html", "BGARN22_47_3.html", "BGARN22_47_4.doc", "BGARN22_470.html"}) {
                QFile report(work.path() + QLatin1Char('/') + folders.first() + QLatin1Char('/') + QLatin1String(name));
                QVERIFY(report.open(QIODevice::WriteOnly));
            }
        }
        Field("lineEdit_device_name")->setText(deviceName);
        Field("lineEdit_serialNumber")->setText(serial);

        UrlCatcher catcher;
        QString seenFolder;
        bool dialogSeen = false;
        WhenModal(
            [&](QWidget* modal) {
                auto* dialog = qobject_cast<QFileDialog*>(modal);
                // Inside the lambda QVERIFY returns from the lambda only. If it fails, dialogSeen
                // stays false and the rest of the test still runs.
                QVERIFY(dialog != nullptr);
                dialogSeen = true;
                // Taken relative to the working folder so that it can be compared with the row's
                // short form, such as "Reports/BGARN".
                seenFolder = QDir(work.path()).relativeFilePath(dialog->directory().absolutePath());
                if (choose.isEmpty()) {
                    dialog->reject();
                } else {
                    // Typed, as the technician would: selectFile() loses a name that prefixes another one.
                    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                    QVERIFY(name != nullptr);
                    name->setText(choose);
                    // accept() is protected in QFileDialog but public in QDialog. The call through
                    // the base is virtual, so the file dialog's own handling of the typed name
                    // still runs.
                    static_cast<QDialog*>(dialog)->accept();
                    // QFileDialog can stay open when it does not take the name. Rejecting it then
                    // lets the blocked trigger() return.
                    if (dialog->isVisible())
                        dialog->reject();
                }
            },
            dialogFolder.isEmpty() ? 300 : 10000);
        Action("ShowTestReportsAction")->trigger();
        // When no dialog is expected, the handler waits 300 ms and this wait of 400 ms outlasts
        // it. A late dialog is still noticed, and the handler is finished before the local
        // variables it refers to go out of scope.
        QTest::qWait(dialogFolder.isEmpty() ? 400 : 0);

        QCOMPARE(dialogSeen, !dialogFolder.isEmpty());
        if (dialogSeen)
            QCOMPARE(seenFolder, dialogFolder);
        if (opened.isEmpty()) {
            // Covers three cases: no dialog at all, a cancelled dialog, and a chosen file that
            // belongs to serial 470 and not to 47.
            QVERIFY(catcher.opened.isEmpty());
        } else {
            QCOMPARE(catcher.opened.size(), 1);
            // Canonical paths resolve symbolic links, so two spellings of the same file compare
            // equal. The expected file was made above, as canonicalFilePath() needs an existing
            // one.
            QCOMPARE(QFileInfo(catcher.opened.first().toLocalFile()).canonicalFilePath(),
                     QFileInfo(work.path() + QLatin1Char('/') + opened).canonicalFilePath());
        }
        if (dialogFolder.isEmpty()) {
            QVERIFY(Find<QTextEdit>(window.get(), "textEdit_log")->toPlainText().contains(QLatin1String("report file")));
            // After a refusal "Reports" may exist only if the row made it: it does for "BGARN*"
            // and does not for "../../BGARN22".
            QCOMPARE(QDir(work.path()).exists(QStringLiteral("Reports")), !folders.isEmpty());
        } else {
            // This holds for the row without any folders too, so there the action itself must have
            // made "Reports" before showing the dialog.
            QVERIFY(QDir(work.path()).exists(QStringLiteral("Reports")));
        }
    }

    // Something other than a folder where the reports folder belongs: the menu entry says so, with
    // the reason, shows no dialog and leaves it as it is.
    void reportsFolderBlocked()
    {
        QTemporaryDir work;
        QVERIFY(QDir::setCurrent(work.path()));
        QFile blocker(work.filePath(QStringLiteral("Reports")));
        QVERIFY(blocker.open(QIODevice::WriteOnly) && blocker.write("not a folder") == 12);
        // Closed before the trigger, so that the content is on disk and the test no longer holds
        // the file open.
        blocker.close();
        Field("lineEdit_device_name")->setText(QStringLiteral("BGARN22"));
        Field("lineEdit_serialNumber")->setText(QStringLiteral("47"));
        bool dialogSeen = false;
        WhenModal(
            [&dialogSeen](QWidget* modal) {
                // Set before the cast, so that any modal window counts against the test, a message
                // box as much as a file dialog.
                dialogSeen = true;
                if (auto* dialog = qobject_cast<QDialog*>(modal))
                    dialog->reject();
            },
            300);
        Action("ShowTestReportsAction")->trigger();
        QTest::qWait(400);
        QVERIFY(!dialogSeen);
        const QString messages = Find<QTextEdit>(window.get(), "textEdit_log")->toPlainText();
        QVERIFY2(messages.contains(QStringLiteral("The reports folder %1 cannot be made (a file stands where a folder belongs).")
                                       .arg(QDir::toNativeSeparators(QDir::current().absoluteFilePath(QStringLiteral("Reports"))))),
                 qPrintable(messages));
        QVERIFY(QFileInfo(work.filePath(QStringLiteral("Reports"))).isFile());
    }

    // "Auto Save" as the settings window shows it is what the automatic test window does at the end
    // of a run, the key missing (a fresh installation) included; showing it stores nothing.
    void autoSaveShownIsAutoSaveDone_data()
    {
        QTest::addColumn<QVariant>("stored"); // invalid: the key is missing
        QTest::addColumn<bool>("saves");
        QTest::newRow("fresh installation") << QVariant() << true;
        QTest::newRow("ticked") << QVariant(true) << true;
        QTest::newRow("cleared") << QVariant(false) << false;
    }

    // The test has two halves that must agree: what the settings window shows for the stored
    // value, and whether a run then leaves a report on disk.
    void autoSaveShownIsAutoSaveDone()
    {
        QFETCH(QVariant, stored);
        QFETCH(bool, saves);
        QTemporaryDir work;
        QVERIFY(QDir::setCurrent(work.path()));
        QVERIFY(testsupport::OpenStand());
        QSettings settings{QLatin1String(settingsscope::kOrganisation), QLatin1String(settingsscope::kApplication)};
        if (stored.isValid())
            settings.setValue(QLatin1String(settingsscope::kAutoSaveReport), stored);
        else
            settings.remove(QLatin1String(settingsscope::kAutoSaveReport));
        settings.sync();

        // Starts as the opposite of the expected value. If the settings window never appears, the
        // comparison fails instead of passing by chance.
        bool shown = !saves;
        WhenModal([&shown](QWidget* modal) {
            shown = Find<QCheckBox>(modal, "checkBox_AutoSaveReport")->isChecked();
            Find<QPushButton>(modal, "pushButton_Close")->click();
        });
        Action("SettingsAction")->trigger();
        QCOMPARE(shown, saves);
        // For the fresh installation the value must still be invalid, so closing the window may
        // not write the shown default into the settings.
        QCOMPARE(StoredValue(settingsscope::kAutoSaveReport), stored);

        Field("lineEdit_serialNumber")->setText(QStringLiteral("1001"));
        Choose(QStringLiteral("BGARN22"));
        QString tester;
        // Ended without the closing question: whether a report is there is the window's own doing.
        RunTest(QString(), &tester);
        QCOMPARE(tester, QStringLiteral("BGARN22"));
        // The path follows from type BGARN22 and serial 1001. It is relative to the temporary
        // folder made for this row, so a report from an earlier row cannot be mistaken for this
        // one.
        QCOMPARE(QFileInfo::exists(QStringLiteral("Reports/BGARN/BGARN22/BGARN22_1001.html")), saves);
    }

    void aboutBoxNamesTheProgramAndItsBuild()
    {
        // Asked for before the trigger, which blocks while the box is open. The result is filled
        // in when the box is closed and read afterwards.
        auto seen = CloseNextModal();
        Action("AboutAction")->trigger();
        QVERIFY(seen->seen);
        QCOMPARE(seen->title, QStringLiteral("About TESMAR unit tester 2.4.5..."));
        QVERIFY(seen->text.contains(QLatin1String("TESMAR unit tester")));
        QVERIFY(seen->text.contains(QLatin1String("Built ")));
    }
};

// The locale matters: the messages and titles compared above are the English ones.
ORV_APP_TEST_MAIN(TestMainWindowReports, "en_US.UTF-8")

#include "tst_mainwindow_reports.moc"
