// The main window itself on the simulated stand's library, in English: start-up with its title,
// menus and defaults, drawing, the serial number field, the settings it keeps and the library
// they choose, the settings menu and the exit button.

#include "tests/app/mainwindowfixture.h"

#include "stand/log/logwritenotice.h"
#include "stand/orv_library.h"
#include "tests/support/standsim.h"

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
#include <thread>

using namespace apptest;
using namespace mainwindowtest;

// Puts the main window through start-up, drawing, typing, restarts and closing, and reads the
// results back from its widgets, the stored settings and the ORV_Library singleton. QtTest calls
// init and cleanup around each test function and each data row, so Open and Close bracket every
// one of them. Widgets are found by object name, so renaming one breaks a row at run time, not at
// build time. Rows that plant a stored value write it through QSettings and then make a new
// window, which reads it as it is built.
class TestMainWindow : public QObject, protected MainWindowFixture
{
    Q_OBJECT

private slots:
    void init() { Open(); }
    void cleanup() { Close(); }

    void startUpShowsTitleMenusAndDefaults()
    {
        QCOMPARE(window->windowTitle(), QStringLiteral("TESMAR unit test program"));
        QVERIFY(!window->windowIcon().isNull());
        QCOMPARE(window->size(), QSize(935, 582));

        QMenuBar* bar = window->menuBar();
        QStringList titles;
        for (QAction* action : bar->actions())
            titles << action->text();
        QCOMPARE(titles, (QStringList{"File", "Unit selection", "Programming", "Help"}));
        QCOMPARE(MenuEntries(Find<QMenu>(window.get(), "FileMenu")),
                 (QStringList{"Show error log", "Show full log", "-", "Show test reports", "-", "Settings", "-",
                              "Exit", "-"}));
        QCOMPARE(MenuEntries(Find<QMenu>(window.get(), "ProgrammingMenu")),
                 (QStringList{"[Unit programming]", "ORV self-test", "ORV module info"}));
        QCOMPARE(MenuEntries(Find<QMenu>(window.get(), "UnitProgrammingMenu")),
                 (QStringList{"CAN", "BDM (internal power)"}));
        QCOMPARE(MenuEntries(Find<QMenu>(window.get(), "HelpMenu")), QStringList{"About"});
        // Two actions exist for old menus and are placed nowhere.
        for (QMenu* menu : window->findChildren<QMenu*>()) {
            QVERIFY(!menu->actions().contains(Action("actionLoader")));
            QVERIFY(!menu->actions().contains(Action("actionBDM_ext")));
        }

        // Fresh installation: the last values' defaults.
        QCOMPARE(Field("lineEdit_serialNumber")->text(), QStringLiteral("0"));
        // With nothing stored the serial number reads 0 while these fields stay empty; a stored
        // serial that is no number leaves its field empty too.
        QCOMPARE(Field("lineEdit_nodeID")->text(), QString());
        QCOMPARE(Field("lineEdit_device_name")->text(), QString());
        QCOMPARE(Field("lineEdit_softVersion")->text(), QString());
        QVERIFY(Find<QRadioButton>(window.get(), "M1SupplyRadioButton")->isChecked());
        auto* voltage = Find<QSpinBox>(window.get(), "spinBox_voltage");
        QCOMPARE(voltage->value(), 48);
        QCOMPARE(voltage->maximum(), 60);
        QVERIFY(Find<QPushButton>(window.get(), "butConnectBlock")->isEnabled());
        QVERIFY(!Find<QPushButton>(window.get(), "DisconnectButton")->isEnabled());
        QVERIFY(!Find<QPushButton>(window.get(), "AutotestButton")->isEnabled());
        QVERIFY(!Find<QPushButton>(window.get(), "InverseSelectionButton")->isEnabled());
        // The window is not shown yet, so isVisible() would be false for every child and prove
        // nothing; isHidden() tells whether the button itself was hidden.
        for (QCheckBox* button : TestButtons() + OptionButtons())
            QVERIFY(button->isHidden());
        QCOMPARE(LabelImage(Find<QLabel>(window.get(), "label_CAN")), Picture(":/img/info_32.png"));
        QVERIFY(window->GetTestSelection().isEmpty());
        QVERIFY(window->GetOptionSelection().isEmpty());

        // The first library of the list is loaded: the simulated stand's STM variant.
        QVERIFY(ORV_Library::Instance().IsOpened());
        QVERIFY(ORV_Library::Instance().fileName().endsWith(QLatin1String("libORVLibrarySTM.so")));
    }

    void windowDrawsItself()
    {
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        const QImage shot = window->grab().toImage();
        QVERIFY(shot.width() >= 640 && shot.height() >= 480);
        // The picture is kept for a person to look at; the result of save() is not checked, so a
        // failed write does not fail the row.
        shot.save(QDir::temp().filePath(QStringLiteral("orv_main_window.png")));
        // Not one flat colour: the form's widgets are drawn.
        QVERIFY(shot.pixel(10, 10) != shot.pixel(shot.width() / 2, shot.height() / 2)
                || shot.pixel(shot.width() / 4, 60) != shot.pixel(shot.width() - 20, shot.height() - 20));
    }

    // The number fields show the largest value they take whole at the size the window opens with.
    void numberFieldsShowTheirLargestValueWhole_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("largest");
        QTest::newRow("serial number") << "lineEdit_serialNumber" << "4294967295";
        QTest::newRow("node id") << "lineEdit_nodeID" << "127";
    }

    void numberFieldsShowTheirLargestValueWhole()
    {
        QFETCH(QString, field);
        QFETCH(QString, largest);
        // The field has its real width only once the window is laid out, so the measuring waits
        // for the window to be exposed.
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QLineEdit* line = Field(field.toLatin1().constData());
        line->setText(largest);
        QCOMPARE(testsupport::FieldShortfall(line, largest), 0);
    }

    void serialFieldTakesDigitsUpTo32Bits_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("letters dropped") << "12ab34" << "1234";
        QTest::newRow("largest") << "4294967295" << "4294967295";
        // 4294967296 is one above the largest 32-bit value: the first nine digits are taken, then
        // the closing 6 is refused and 429496729 stays.
        QTest::newRow("one more is cut") << "4294967296" << "429496729";
        QTest::newRow("eleven digits") << "12345678901" << "1234567890";
        QTest::newRow("path characters") << "../7" << "7";
    }

    void serialFieldTakesDigitsUpTo32Bits()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QLineEdit* serial = Field("lineEdit_serialNumber");
        // The field opens with 0, which would otherwise mix with the typed digits.
        serial->clear();
        // Keys go in one at a time, so a refused key leaves what was accepted before it, and the
        // digits after a refused letter still count.
        QTest::keyClicks(serial, typed);
        QCOMPARE(serial->text(), shown);
    }

    void lastValuesComeBackAfterARestart()
    {
        Field("lineEdit_serialNumber")->setText(QStringLiteral("1001"));
        // The message's words fill the node id (11), the device name (BGARN22) and the software
        // version (2.10); the first two are looked for again after the restart.
        window->main_in_data(QStringLiteral("CONNECT_BLOCK 11 BGARN22 2.10"));
        Restart();
        QCOMPARE(Field("lineEdit_serialNumber")->text(), QStringLiteral("1001"));
        QCOMPARE(Field("lineEdit_nodeID")->text(), QStringLiteral("11"));
        QCOMPARE(Field("lineEdit_device_name")->text(), QStringLiteral("BGARN22"));

        // The device name is shown upper-cased; a stored serial that is no number is not shown.
        {
            // The inner scope ends this object, which writes its changes out, before the next
            // window is made.
            QSettings settings{QLatin1String(settingsscope::kOrganisation), QLatin1String(settingsscope::kApplication)};
            settings.setValue(QLatin1String(settingsscope::kLastDeviceName), QStringLiteral("bhumra3"));
            settings.setValue(QLatin1String(settingsscope::kLastSerialNumber), QStringLiteral("../12"));
        }
        // The new window is built, and has read the two values, before reset() deletes the old
        // one, so nothing the old window might store on its way out can replace them first.
        window.reset(new MainWindow(nullptr));
        QCOMPARE(Field("lineEdit_device_name")->text(), QStringLiteral("BHUMRA3"));
        // Unlike typed keys, a stored text is not filtered down to its digits: "../12" is refused
        // whole and does not become 12.
        QCOMPARE(Field("lineEdit_serialNumber")->text(), QString());
    }

    void libraryTypeChoosesTheLibrary_data()
    {
        QTest::addColumn<QVariant>("libraryType");
        QTest::addColumn<QString>("library");
        QTest::newRow("missing") << QVariant() << "libORVLibrarySTM.so";
        QTest::newRow("first") << QVariant(0) << "libORVLibrarySTM.so";
        QTest::newRow("second") << QVariant(1) << "libORVLibraryATM.so";
        // The list has two libraries, at 0 and 1, so 2 is the first index past its end; like -1,
        // it falls back to the first library.
        QTest::newRow("past the list") << QVariant(2) << "libORVLibrarySTM.so";
        QTest::newRow("negative") << QVariant(-1) << "libORVLibrarySTM.so";
    }

    void libraryTypeChoosesTheLibrary()
    {
        QFETCH(QVariant, libraryType);
        QFETCH(QString, library);
        // The old window goes before the type is stored, so it cannot write its own value over the
        // row's.
        window.reset();
        // An invalid QVariant stands for a setting that was never stored, so nothing is written
        // for it.
        if (libraryType.isValid())
            QSettings(QLatin1String(settingsscope::kOrganisation), QLatin1String(settingsscope::kApplication))
                .setValue(QLatin1String(settingsscope::kLibraryType), libraryType);
        Restart();
        QVERIFY(ORV_Library::Instance().IsOpened());
        QCOMPARE(QFileInfo(ORV_Library::Instance().fileName()).fileName(), library);
    }

    void settingsMenuOpensTheDialog()
    {
        // The handler has to be in place before the trigger: it acts on the dialog while that is
        // open, and its click on the close button ends it.
        WhenModal([](QWidget* modal) {
            QCOMPARE(QString::fromLatin1(modal->metaObject()->className()), QStringLiteral("SettingsDialog"));
            Find<QPushButton>(modal, "pushButton_Close")->click();
        });
        Action("SettingsAction")->trigger();
        QCOMPARE(StoredValue(settingsscope::kLibraryType), QVariant(0));
        QVERIFY(ORV_Library::Instance().IsOpened());
    }

    void exitButtonClosesTheWindow()
    {
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        Find<QPushButton>(window.get(), "ExitButton")->click();
        // The exit runs once the close event is over, from the window's event loop.
        QTRY_VERIFY_WITH_TIMEOUT(!window->isVisible(), 10000);
    }

    // The exchange log's writers say from their own threads that the log is not being written: the
    // messages say so once, in red, however many of their writes fail, and that it is written again
    // in the pane's own colour.
    void aLogThatCannotBeWrittenIsToldOnceInRed()
    {
        LogWriteNotice& notice = LogWriteNotice::Instance();
        // The notice is one object for the whole process. Written() clears its state here and at
        // the end of the row, so that a failure reported by one row does not silence the first
        // report of the next.
        notice.Written();
        const QString file = QStringLiteral("logs/eventlog.txt");
        const QString reason = QStringLiteral("No space left on device");
        const QString text = LogWriteNotice::Text(file, reason);
        // The expected warning is registered before the thread starts. QtTest also fails the row
        // if the warning never comes, so this checks that it is written as well.
        QTest::ignoreMessage(QtWarningMsg, qPrintable(text));
        std::thread writer([&] {
            for (int i = 0; i < 3; ++i)
                notice.Failed(file, reason);
        });
        writer.join();
        QTRY_VERIFY(Messages().contains(text));
        // A second or third report may still be queued for the window's thread; handling the queue
        // first lets the count below see it.
        QCoreApplication::processEvents();
        QCOMPARE(Messages().count(text), 1);
        QTextEdit* pane = Find<QTextEdit>(window.get(), "textEdit_log");
        const QTextCursor shown = pane->document()->find(text);
        QVERIFY(!shown.isNull());
        // The cursor that find() returns has the text selected, and charFormat() gives the format
        // of the character before its position, here the last one of the message.
        QCOMPARE(shown.charFormat().foreground().color(), QColor(Qt::red));
        // Once it is written again, the messages say so as good news: not in red.
        const QString again = LogWriteNotice::WrittenAgainText();
        QTest::ignoreMessage(QtWarningMsg, qPrintable(again));
        std::thread rewriter([&] { notice.WrittenAgain(); });
        rewriter.join();
        QTRY_VERIFY(Messages().contains(again));
        const QTextCursor good = pane->document()->find(again);
        QVERIFY(!good.isNull());
        // The colour is taken from the pane's palette, so the check holds under a light or a dark
        // theme.
        QCOMPARE(good.charFormat().foreground().color(), pane->palette().color(QPalette::Text));
        notice.Written();
    }
};

ORV_APP_TEST_MAIN(TestMainWindow, "en_US.UTF-8")

#include "tst_mainwindow.moc"
