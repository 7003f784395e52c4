// The program on a Russian system: translators found, and the main window, its menus, the
// settings dialog, the module info dialog, Qt's own buttons and the About box in Russian.

#include "tests/app/appsupport.h"
#include "tests/app/mainwindowfixture.h"

#include "app/mainwindow.h"
#include "app/orvinfodialog.h"
#include "app/settingsdialog.h"
#include "operations/orvthread.h"
#include "stand/log/logwritenotice.h"
#include "stand/orv_exception.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>

using namespace apptest;

// Checks the Russian texts of the main window, its menus, dialogs and messages, with the program
// running under a Russian locale. main() builds the application fixture first and passes the
// number of installed translators to this class, so the translations are in place before any
// window is made. The window tests build their own MainWindow on the stack and look widgets up by
// object name, which no translation changes. Messages are checked in the "textEdit_log" pane, in
// two tests together with their colour.
class TestMainWindowRussian : public QObject
{
    Q_OBJECT

public:
    explicit TestMainWindowRussian(int installedTranslators)
        : installed(installedTranslators)
    {
    }

private:
    // Counted once at start-up by the fixture; read only by the catalogue test.
    int installed;

private slots:
    void init()
    {
        // Runs before every test, so that values saved by one window do not reach the next one.
        ClearSettings();
    }

    void russianCataloguesAreInstalled()
    {
        QVERIFY(QLocale::system().name().startsWith(QLatin1String("ru")));
        // The program's own catalogue and Qt's; the others arrive with their subsystems.
        QVERIFY(installed >= 2);
        QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("Программа проверки блоков"));
        // This text is looked up in Qt's own context, so it proves that Qt's catalogue is loaded
        // and not just the program's.
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Отмена"));
    }

    void mainWindowSpeaksRussian()
    {
        MainWindow window(nullptr);
        QCOMPARE(window.windowTitle(), QStringLiteral("Программа проверки блоков TESMAR"));
        QStringList titles;
        for (QAction* action : window.menuBar()->actions())
            titles << action->text();
        // Comparing the whole list fixes the order and the number of the top-level menus, so a
        // menu added or moved needs a change here.
        QCOMPARE(titles, (QStringList{"Файл", "Выбор блока", "Программирование", "Справка"}));
        QCOMPARE(window.findChild<QAction*>(QStringLiteral("SettingsAction"))->text(), QStringLiteral("Настройки"));
        QCOMPARE(window.findChild<QMenu*>(QStringLiteral("UnitProgrammingMenu"))->title(),
                 QStringLiteral("Прошивка блоков"));
        QCOMPARE(window.findChild<QAction*>(QStringLiteral("actionBDMLoader"))->text(), QStringLiteral("BDM"));
        QCOMPARE(window.findChild<QAction*>(QStringLiteral("actionCANLoader"))->text(), QStringLiteral("CAN"));
        QCOMPARE(window.findChild<QAction*>(QStringLiteral("ShowTestReportsAction"))->text(),
                 QStringLiteral("Показать отчёт проверок"));
        // The unit menu is the catalogue's, whatever the language.
        QVERIFY(!window.findChild<QMenu*>(QStringLiteral("UnitMenu"))->actions().isEmpty());
    }

    void aTypeWithoutATestIsSaidInRussian()
    {
        MainWindow window(nullptr);
        // The unit menu has two levels, groups and then types. The entry is recognised by its
        // data, not by its visible text. If no entry matches, nothing is triggered and the check
        // below fails.
        for (QAction* group : window.findChild<QMenu*>(QStringLiteral("UnitMenu"))->actions()) {
            for (QAction* entry : group->menu()->actions()) {
                if (entry->data().toString() == QLatin1String("BFOSK12"))
                    entry->trigger();
            }
        }
        QVERIFY(window.findChild<QTextEdit*>(QStringLiteral("textEdit_log"))
                    ->toPlainText()
                    .contains(QStringLiteral("Для BFOSK12 нет автоматической проверки.")));
    }

    // The log written again after a spell of failures is good news, said in Russian and not in red.
    void theLogWrittenAgainIsGoodNewsInRussian()
    {
        MainWindow window(nullptr);
        // One object shared by the whole process, hence the calls to Written() both before the
        // scenario and after it: a failure must not carry over from or into another test. The
        // window is made first, so that it is there when the notice reports.
        LogWriteNotice& notice = LogWriteNotice::Instance();
        notice.Written();
        const QString failed = LogWriteNotice::Text(QStringLiteral("logs/eventlog.txt"), QStringLiteral("x"));
        const QString again = QStringLiteral("Журнал обмена снова ведётся: сохранённые за это время строки записаны в него.");
        QCOMPARE(LogWriteNotice::WrittenAgainText(), again);
        // Both warnings have to be announced before they are logged. QTest also fails the test if
        // an announced message never comes, so these lines check the log output as well.
        QTest::ignoreMessage(QtWarningMsg, qPrintable(failed));
        QTest::ignoreMessage(QtWarningMsg, qPrintable(again));
        notice.Failed(QStringLiteral("logs/eventlog.txt"), QStringLiteral("x"));
        notice.WrittenAgain();
        auto* pane = window.findChild<QTextEdit*>(QStringLiteral("textEdit_log"));
        // Retried while the event loop runs, since the text need not be in the pane as soon as the
        // call returns.
        QTRY_VERIFY(pane->toPlainText().contains(again));
        const QTextCursor bad = pane->document()->find(failed);
        const QTextCursor good = pane->document()->find(again);
        // find() gives a null cursor when the text is missing. Checked first, because the colour
        // of a null cursor would say nothing about the message.
        QVERIFY(!bad.isNull() && !good.isNull());
        QCOMPARE(bad.charFormat().foreground().color(), QColor(Qt::red));
        // Compared with the palette's text colour and not with black, so the test holds under a
        // dark theme too.
        QCOMPARE(good.charFormat().foreground().color(), pane->palette().color(QPalette::Text));
        notice.Written();
    }

    void aStandErrorIsSaidInRussian()
    {
        // Who failed, in the one sentence of the stand's failure with its numbers beside it, in red,
        // never the protocol's word.
        MainWindow window(nullptr);
        // The bytes appear in the message in decimal: 0x22 as 34 and 0x01 as 1. Likewise 9 comes
        // back as the status and 3 as the address.
        const uint8_t data[2] = {0x22, 0x01};
        // The answer is handed straight to the window's handler, so neither a stand nor a running
        // thread is needed.
        window.main_in_data(ORVThread::ErrorAnswer(ORV_Exception(9, 3, data)));
        auto* pane = window.findChild<QTextEdit*>(QStringLiteral("textEdit_log"));
        const QString said = QStringLiteral("Отказал стенд, а не блок: его модуль Блок питания (M2) (адрес 3) не завершил "
                                            "обмен (статус 9). Ошибка: статус 9; адрес 3 (Блок питания (M2)); "
                                            "код ошибки 34, 1.");
        // The last block must equal the whole sentence, so the message has to be one paragraph
        // with nothing after it.
        QCOMPARE(pane->document()->lastBlock().text(), said);
        QVERIFY2(!pane->toPlainText().contains(QLatin1String("ERROR")), qPrintable(pane->toPlainText()));
        QTextCursor line(pane->document()->lastBlock());
        // A cursor made from a block stands at its start. Moved to the end, it reports the format
        // of the last character, so the red must reach the end of the line.
        line.movePosition(QTextCursor::EndOfBlock);
        QCOMPARE(line.charFormat().foreground().color(), QColor(Qt::red));
    }

    void selfTestWindowIsRussian()
    {
        MainWindow window(nullptr);
        auto seen = CloseNextModal(30000);
        window.findChild<QAction*>(QStringLiteral("actionORV_self_test"))->trigger();
        QVERIFY(seen->seen);
        // The class name is not translated, so it identifies the dialog independently of the
        // Russian title checked next.
        QCOMPARE(seen->className, QStringLiteral("SelfTestDialog"));
        QCOMPARE(seen->title, QStringLiteral("Проверка стенда ORV"));
    }

    void aboutBoxUsesTheRussianText()
    {
        MainWindow window(nullptr);
        auto seen = CloseNextModal();
        window.findChild<QAction*>(QStringLiteral("AboutAction"))->trigger();
        QVERIFY(seen->seen);
        // In Russian the title and the body carry different program names, so each is compared
        // with its own text.
        QCOMPARE(seen->title, QStringLiteral("О программе ORV_Common 2.4.5..."));
        QVERIFY(seen->text.contains(QStringLiteral("Программа проверки блоков TESMAR")));
        QVERIFY(seen->text.contains(QStringLiteral("Сборка от ")));
    }

    void everyUnitFitsTheWindow()
    {
        MainWindow window(nullptr);
        const QStringList cut = mainwindowtest::CatalogueTextsCutOff(&window);
        // The helper returns the texts that do not fit; an empty list is a pass, and a failure
        // prints them one per line.
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
    }

    void dialogsSpeakRussian()
    {
        SettingsDialog settings(nullptr);
        QCOMPARE(settings.windowTitle(), QStringLiteral("Настройки программы"));
        // Read through the "text" property, so the test does not depend on the button's class.
        QCOMPARE(settings.findChild<QWidget*>(QStringLiteral("pushButton_Close"))->property("text").toString(),
                 QStringLiteral("Закрыть"));

        ORVInfoDialog info(nullptr);
        QCOMPARE(info.windowTitle(), QStringLiteral("Информация о модулях стенда"));
        const QString text = info.findChild<QTextEdit*>(QStringLiteral("textEdit"))->toPlainText();
        // Only the heading row is compared, with its columns separated by tabs; rows for modules
        // may follow it.
        QVERIFY(text.startsWith(QStringLiteral("Адр.\tМодуль\tПротокол\tНазвание\tВерсия")));
    }
};

// Written out by hand because the test's constructor needs the translator count. The fixture must
// come first and outlive the test, since widgets need a living application object. qExec() returns
// non-zero when a test fails, and that becomes the exit code.
int main(int argc, char** argv)
{
    apptest::AppFixture fixture(argc, argv, "ru_RU.UTF-8");
    TestMainWindowRussian test(fixture.InstalledTranslators());
    return QTest::qExec(&test, argc, argv);
}

#include "tst_mainwindow_ru.moc"
