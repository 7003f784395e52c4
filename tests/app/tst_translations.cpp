// The built-in Russian catalogues of the test frameworks, the report writer and the BGARN, BHUMRA
// and BFELK packages: each text is found in its own context only, with its blanks and punctuation
// as the code writes them, and the testers' titles come out in Russian once the catalogues are
// installed. Without them (an English system) every menu, button, caption and window title of the
// program's own windows is English: none shows an object name or Russian, but for the unit menu's
// groups, which are Russian in either language.

#include "app/mainwindow.h"
#include "app/orvinfodialog.h"
#include "app/settingsdialog.h"
#include "app/startup.h"
#include "framework/autotestdialog.h"
#include "framework/powertester.h"
#include "framework/reportsaver.h"
#include "loaders/dialogbdm.h"
#include "loaders/dialogcan.h"
#include "platform/windowthread.h"
#include "selftest/selftestdialog.h"
#include "selftest/valuedialogs.h"
#include "tests/app/appsupport.h"
#include "tests/support/autotesterrun.h"
#include "tests/support/standsim.h"
#include "units/bgarn/bgarn_autotester.h"
#include "units/bhumra/bhumra_autotester.h"

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTranslator>
#include <QtTest>

#include <functional>
#include <memory>

namespace {
// Checks the translations from three sides: direct lookups in the two loaded catalogues, testers
// that run or name their tests with a catalogue installed, and windows and file dialogs made with
// none installed. initTestCase loads both catalogues once into members that the later tests share.
// translated and untranslated ask those members row by row and install nothing. The tests that
// need Russian text from live objects install a catalogue for that stretch and take it out before
// they judge the results, because the English tests rely on no catalogue being installed. Those
// English tests get their windows from MakeWindow and the texts to judge from ShownTexts.
const char* const kMainCatalogue = ":/translations/main_ru";
// The report writer's texts are kept apart from the main catalogue; the last rows of
// untranslated_data hold the two to that, asking each for a text of the other.
const char* const kReportCatalogue = ":/translations/orv_reportsaver_ru";

// The texts the technician reads on a window, each with where it stands: its title, and the texts
// of its menus and their entries, and of the buttons, group boxes, labels and tabs it shows (a test
// button the window keeps hidden until a unit fills it is not read). The unit menu's groups and their
// entries are left out: they are Russian in either language.
QList<QPair<QString, QString>> ShownTexts(QWidget* window)
{
    // The title is entered under a plain description, not an object name, so the caller's check of
    // a text against its own object name does not bear on it.
    QList<QPair<QString, QString>> texts{{QStringLiteral("window title"), window->windowTitle()}};
    // Stays empty for a window without a "UnitMenu", and then nothing is left out below.
    QSet<QAction*> unitEntries;
    if (auto* unitMenu = window->findChild<QMenu*>(QStringLiteral("UnitMenu"))) {
        // The search goes through all levels below the unit menu, so groups inside groups are left
        // out too. The unit menu's own title and action are not entered here and are still read:
        // that one has to be English.
        for (QMenu* group : unitMenu->findChildren<QMenu*>()) {
            // A submenu is shown in its parent through its menuAction, whose text is the submenu's
            // title. Without this line the group's Russian title would come back as an action's
            // text in the next loop.
            unitEntries.insert(group->menuAction());
            for (QAction* entry : group->actions())
                unitEntries.insert(entry);
        }
    }
    // The first half has to be the bare object name: englishWindowsSayWhatTheyDo compares it with
    // the text to find a control that still shows its own name. A friendlier description here
    // would switch that check off.
    const auto add = [&texts](const QObject* object, const QString& text) {
        texts << qMakePair(object->objectName(), text);
    };
    // Separators are skipped because they are lines in a menu, with nothing for the technician to
    // read.
    for (QAction* action : window->findChildren<QAction*>()) {
        if (!action->isSeparator() && !unitEntries.contains(action))
            add(action, action->text());
    }
    // Menus are read by title as well as through the actions above, so that the title is also
    // compared with the menu's own object name. A text listed twice does no harm, since the caller
    // judges each entry by itself.
    for (QMenu* menu : window->findChildren<QMenu*>()) {
        if (!unitEntries.contains(menu->menuAction()))
            add(menu, menu->title());
    }
    // isVisibleTo asks whether the button would show once the window does. The windows here are
    // never shown, so isVisible would be false for all their controls and the loops would read
    // nothing.
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        if (button->isVisibleTo(window))
            add(button, button->text());
    }
    for (QGroupBox* box : window->findChildren<QGroupBox*>()) {
        if (box->isVisibleTo(window))
            add(box, box->title());
    }
    for (QLabel* label : window->findChildren<QLabel*>()) {
        if (label->isVisibleTo(window))
            add(label, label->text());
    }
    // Tab captions belong to the tab widget and are no widgets of their own, so they are read by
    // index, the tabs that are not in front included. They are listed under the tab widget's
    // object name.
    for (QTabWidget* tabs : window->findChildren<QTabWidget*>()) {
        for (int i = 0; i < tabs->count(); ++i)
            add(tabs, tabs->tabText(i));
    }
    return texts;
}

// Makes the window a data row names, without a parent, so that the returned pointer is its only
// owner and the window goes at the end of the test's scope. Names are compared whole, so a row's
// text and the one here must be changed together.
std::unique_ptr<QWidget> MakeWindow(const QString& name)
{
    if (name == QLatin1String("main window"))
        return std::make_unique<MainWindow>(nullptr);
    if (name == QLatin1String("settings"))
        return std::make_unique<SettingsDialog>(nullptr);
    if (name == QLatin1String("module info"))
        return std::make_unique<ORVInfoDialog>(nullptr);
    if (name == QLatin1String("self test"))
        return std::make_unique<SelfTestDialog>(nullptr);
    // Made for its texts alone: the lists and the tester factory are empty, and no test here
    // starts a run from this window.
    if (name == QLatin1String("automatic test"))
        return std::make_unique<AutoTestDialog>(QStringLiteral("BGARN22"), QStringLiteral("1001"), QString(),
                                                QString(), QList<bool>(), QList<bool>(),
                                                AutoTestDialog::TesterFactory(), nullptr);
    if (name == QLatin1String("BDM loader"))
        return std::make_unique<DialogBDM>(QString(), QString(), nullptr);
    if (name == QLatin1String("CAN loader"))
        return std::make_unique<DialogCAN>(QString(), QString(), nullptr);
    if (name == QLatin1String("check dialog, values"))
        return std::make_unique<ValueInputTestDialog>();
    if (name == QLatin1String("check dialog, reading"))
        return std::make_unique<ValueReadTestDialog>();
    // The "check dialog, reading and values" row ends here, and so does any name not matched
    // above. A new window therefore needs its own comparison before this line, or its row would
    // quietly test this dialog instead.
    return std::make_unique<ValueReadValueWriteTestDialog>();
}
} // namespace

// Qt Test runs the slots in the order they are declared and pairs each test with the slot of the
// same name ending in _data. The order matters little here, since a test that installs a catalogue
// also removes it; keep to that when adding one.
class TestTranslations : public QObject
{
    Q_OBJECT

private:
    // Members rather than locals, since they serve many rows: the application does not take
    // ownership of an installed translator, so it has to outlive its installation. Loading alone
    // has no effect on what the windows say; only installTranslator has.
    QTranslator mainCatalogue;
    QTranslator reportCatalogue;

    // Any name but "main" gives the report catalogue, so a misspelt name in a row asks the wrong
    // one: a translated row would then fail, but an untranslated row could pass for the wrong
    // reason.
    QTranslator* Catalogue(const QString& name)
    {
        return name == QLatin1String("main") ? &mainCatalogue : &reportCatalogue;
    }

private slots:
    // Runs once before the other tests; when a check in it fails, Qt Test does not run them.
    void initTestCase()
    {
        // The catalogue paths begin with ":/", which means compiled-in resources, so these have to
        // be registered before the first load.
        startup::RegisterResources();
        // The path is given without an ending: QTranslator::load also tries the name with ".qm"
        // added.
        QVERIFY2(mainCatalogue.load(QString::fromLatin1(kMainCatalogue)), kMainCatalogue);
        QVERIFY2(reportCatalogue.load(QString::fromLatin1(kReportCatalogue)), kReportCatalogue);
        // An empty catalogue would give no translation for anything, and the untranslated rows,
        // which want just that, would pass against it. So both are checked for content before any
        // row is asked.
        QVERIFY(!mainCatalogue.isEmpty());
        QVERIFY(!reportCatalogue.isEmpty());
    }

    // One row is one lookup: which catalogue, the context (a class name), the English source and
    // the exact Russian answer. Source and context together are the key, so a text changed in the
    // code has to be changed in the catalogue and here as well.
    void translated_data()
    {
        QTest::addColumn<QString>("catalogue");
        QTest::addColumn<QByteArray>("context");
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<QString>("russian");

        // The tag is made of context and source, so rows with the same source stay apart:
        // "DialogBGARN / Supply voltage" and "DialogBHUMRA / Supply voltage". The texts go in as
        // arguments of the format, which keeps a "%1" in a source from being read as a format
        // mark. The Russian literals are UTF-8, hence fromUtf8 for them.
        auto row = [](const char* catalogue, const char* context, const char* source, const char* russian) {
            QTest::addRow("%s / %s", context, source)
                << QString::fromLatin1(catalogue) << QByteArray(context) << QByteArray(source)
                << QString::fromUtf8(russian);
        };

        // The manual window base: the error label reads "Последняя ошибка: отсутствует.".
        row("main", "StandartInfoDialog", "Last error: ", "Последняя ошибка: ");
        // Neither this piece nor the one before it has the full stop that ends the label, so the
        // stop is no part of the catalogue's texts.
        row("main", "StandartInfoDialog", "none", "отсутствует");
        row("main", "StandartInfoDialog", "Switching the unit off...", "Выключение блока...");

        // The tester base; the pieces keep the blanks they are joined with.
        row("main", "GenericAutotester", "Connected to the unit. ", "Подключение блока выполнено. ");
        // The leading blank is part of the text: without it the unit would stand against the
        // number before it, "27В." instead of "27 В.".
        row("main", "GenericAutotester", " V.", " В.");
        row("main", "GenericAutotester", " ms", " мс");
        row("main", "GenericAutotester", "Error: status ", "Ошибка: статус ");
        row("main", "GenericAutotester", "error code ", "код ошибки ");
        row("main", "GenericAutotester", "Overall test result: ", "Итоговый результат проверки: ");
        row("main", "GenericAutotester", "test failed", "тест не пройден");
        // A run that judged nothing of the unit: "Итоговый результат проверки: нет заключения."
        row("main", "GenericAutotester", "no verdict", "нет заключения");
        row("main", "GenericAutotester", "supply voltage ", "напряжение питания ");
        row("main", "GenericAutotester", " volt.", " вольт.");
        row("main", "GenericAutotester", "Test count: ", "Количество включений");
        // The numbered marks have to come through translation, since the values are put in by
        // QString::arg: a mark lost in the Russian would lose its value. Their numbers allow the
        // Russian to put them in another order.
        row("main", "GenericAutotester", "Error: no unit with serial number %1 answered; no test is run.",
            "Ошибка: блок с серийным номером %1 не ответил; проверки не проводятся.");
        row("main", "GenericAutotester", "Cancel test", "Прервать проверку");
        row("main", "GenericAutotester", "Error: %1 No test is run.", "Ошибка: %1 Проверки не проводятся.");
        // A stand error's description, which the windows and the record of a supply left on show inside
        // their own sentences.
        row("main", "ORVThread", "Error status ", "Ошибка: статус ");
        // What failed when the stand failed, said as the stand's, with the module's own name.
        row("main", "StandFault", "The stand failed, not the unit: its module %1 (address %2) %3.",
            "Отказал стенд, а не блок: его модуль %1 (адрес %2) %3.");
        // This phrase fits into %3 of the sentence above. With the name "Блок питания (M2)",
        // address 3 and status 1 the two give "Отказал стенд, а не блок: его модуль Блок питания
        // (M2) (адрес 3) не завершил обмен (статус 1).", which is what standFailureSaidInRussian
        // expects. So the phrase starts in lower case and has no full stop of its own.
        row("main", "StandFault", "did not complete the exchange (status %1)", "не завершил обмен (статус %1)");
        row("main", "StandFault", "did not know the command", "не знает команду");
        // With the cut test's title as %1 this is the second sentence that
        // standFailureSaidInRussian expects. The title brings its own full stop, which then stands
        // inside the quotation marks.
        row("main", "StandFault", "The test \"%1\" was cut short; the unit was not judged.",
            "Проверка «%1» прервана; блок не оценён.");
        row("main", "StandFault", "The unit was not judged.", "Блок не оценён.");
        // A stand error after the tests: the step in words, and what the record of the supply holds.
        row("main", "StandFault",
            "The stand failed in the switch-off at the run's end, not the unit: its module %1 (address %2) %3.",
            "Отказал стенд, а не блок, при выключении в конце проверки: его модуль %1 (адрес %2) %3.");
        row("main", "StandFault",
            "The stand failed in the switch-off after the error, not the unit: its module %1 (address %2) %3.",
            "Отказал стенд, а не блок, при выключении после ошибки: его модуль %1 (адрес %2) %3.");
        row("main", "StandFault", "The unit's supply is off.", "Питание блока отключено.");
        // The module names are translated apart from the sentences that take them in. They have to
        // read well both after "его модуль" and inside the brackets of "адрес 3 (Блок питания
        // (M2))".
        row("main", "ORV_Exception", "Power supply (M2)", "Блок питания (M2)");
        row("main", "ORV_Exception", "BHUMRA supply (M3)", "Питание BHUMRA (M3)");
        row("main", "ORV_Exception", "Gateway CAN (M2)", "Шлюз CAN (M2)");
        // A loader's supply command that the library sent and the supply did not confirm.
        row("main", "LoaderThread", "%1, address %2: no answer to command %3, %4.",
            "%1, адрес %2: нет ответа на команду %3, %4.");
        row("main", "LoaderThread", "%1, address %2: command %3, %4 not confirmed (the answer was not its own).",
            "%1, адрес %2: команда %3, %4 не подтверждена (ответ не на неё).");
        // With "Ошибка: статус " these two pieces spell the error line of
        // standFailureSaidInRussian: "Ошибка: статус 1; адрес 3 (Блок питания (M2)); код ошибки
        // 34, 1." The semicolons, brackets and numbers between them are not in the pieces.
        row("main", "ORVThread", "address ", "адрес ");
        row("main", "ORVThread", "error code ", "код ошибки ");
        // What the main window and the automatic test window both say of a search and its reply.
        row("main", "UnitReply", "Searching for the unit with serial number %1: attempt %2 of %3",
            "Поиск блока с серийным номером %1: попытка %2 из %3");
        row("main", "UnitReply", "Reading the name and the version of the unit at NodeID %1: attempt %2 of %3",
            "Чтение имени и версии блока с NodeID %1: попытка %2 из %3");
        row("main", "UnitReply", "No unit with serial number %1 answered.", "Блок с серийным номером %1 не ответил.");
        row("main", "UnitReply", "The unit with serial number %1 answered, but its name could not be read.",
            "Блок с серийным номером %1 ответил, но его имя прочитать не удалось.");

        // The automatic test window, its form included.
        row("main", "AutoTestDialog", "Automatic unit test", "Автоматическая проверка блока");
        row("main", "AutoTestDialog", "Test progress: ", "Проверено: ");
        row("main", "AutoTestDialog", "Close", "Закрыть");
        row("main", "AutoTestDialog", "Error: the device is not supported.",
            "Ошибка: данное устройство не поддерживается.");
        row("main", "AutoTestDialog", "The report is not saved. Do you really want to finish the test?",
            "Отчёт не сохранён. Вы уверенны, что хотите завершить проверку?");

        row("main", "PowerOnly_autotester", "Power consumption test.", "Проверка потребляемой мощности.");
        row("main", "PowerOnly_autotester", "Margin usage", "Выбрано запаса");
        row("main", "PowerOnly_autotester", " Watt", " Вт");
        row("main", "PowerOnly_autotester", " mA", " мА");

        // The three forms translate only the supply group's title.
        row("main", "DialogBGARN", "Supply voltage", "Напряжение питания, В");
        row("main", "DialogBHUMRA", "Supply voltage", "Напряжение питания, В");
        row("main", "DialogBFELK", "Supply voltage", "Напряжение питания, В");
        // The same title is looked up under four contexts, because a translation filed under one
        // form's name does not serve another form.
        for (const char* window : {"DialogSELTA", "DialogBNESTO", "DialogBZEFT", "DialogBMERK"})
            row("main", window, "Supply voltage", "Напряжение питания, В");
        row("main", "DialogBNESTO", "then press OK.", "и нажмите ОК.");
        // The adjoining literals make one source text, and the lookup needs all of it to match.
        // The blank at the end of each piece counts: without it "be left" and "in its" would run
        // together and the row would find nothing.
        row("main", "DialogBZEFT",
            "The unit could not be put back into its RONKU fuel sensor mode before the window closed: it may be left "
            "in its FENRIK or OLVANE mode. Open the window again and run the test in the RONKU mode to put it back.",
            "Блок не удалось вернуть в режим датчика топлива RONKU до закрытия окна: он мог остаться в режиме "
            "FENRIK или OLVANE. Откройте окно снова и включите проверку в режиме RONKU, чтобы вернуть его.");
        row("main", "BMERK_autotester", "Margin usage", "Выбрано запаса");
        row("main", "BMERK_autotester", "DeviceName - no match", "DeviceName не совпадает");
        row("main", "BNESTO_autotester", "USS impulse check.", "Проверка интерфейса датчика расхода топлива.");
        row("main", "BNESTO_autotester", "to socket", "к разьему");
        row("main", "BNESTO_autotester", "release block opening switches", "Отпустить переключатели открытия блока");
        row("main", "BZEFT_autotester", "Input voltage range check.", "Проверка диапазона напряжений питания.");
        row("main", "SELTA_autotester", "System voltage test.", "Проверка формирования системного питания.");
        // No full stop here, unlike GenericAutotester's " volt." above: the two are different
        // source texts, and each needs its own entry.
        row("main", "SELTA_autotester", " volt", " вольт");

        row("main", "BGARN_autotester", "CAN bus exchange test.", "Проверка обмена по шине CAN.");
        // testerTitles expects this title as "Проверка напряжений питания ДПС (X5).", so the
        // socket in brackets and the full stop are joined on outside the catalogue. A stop added
        // to this entry would show twice there.
        row("main", "BGARN_autotester", "DPS supply voltages check", "Проверка напряжений питания ДПС");
        row("main", "BGARN_autotester", "1wire interface input check", "Проверка интерфейса 1-Wire");
        row("main", "BGARN_autotester", " volt", " вольт");
        row("main", "BGARN_autotester", "Testing socket", "Проверка разъёма");
        row("main", "BGARN_autotester", "Using NodeID = ", "Используется NodeID = ");
        row("main", "BGARN_autotester", "DeviceName - no match", "DeviceName не совпадает");
        // The source is a key and is matched letter by letter, its spelling included: the code,
        // the catalogue and this row have to change together, or the text falls back to English.
        row("main", "BGARN_autotester", "Frequecies fed in", "Поданы частоты");
        row("main", "BGARN_autotester", "Actual value (no load)", "Фактическое значение (без нагрузки)");
        row("main", "BGARN_autotester", "Sinewave amplitudes", "Амплитуды сигналов");
        row("main", "BGARN_autotester", "Offline", "Нет связи");
        row("main", "BGARN_autotester", "CAN Connection status", "DARROT пакеты (CAN)");
        row("main", "BGARN_autotester", "CAN Offline", "Пакеты не получены");
        // A current the stand's current source cannot feed, said in the window's language.
        row("main", "BGARN_autotester", "The stand could not feed %1 mA: its current source feeds %2 to %3 mA.",
            "Стенд не смог подать %1 мА: его источник тока подаёт от %2 до %3 мА.");

        row("main", "BHUMRA_autotester", "Check K8.", "Проверять цепи ключа К8.");
        row("main", "BHUMRA_autotester", "Key check with UVS absent.",
            "Проверка коммутации ключей при отсутствии сигнала UVS.");
        row("main", "BHUMRA_autotester", "Test at supply voltage of ", "Проверка при напряжении питания равном ");
        row("main", "BHUMRA_autotester", " and ", " и ");
        // GenericAutotester holds this same text with the same Russian. The two entries are
        // independent, so a new wording in one leaves the other as it was.
        row("main", "BHUMRA_autotester", " V.", " В.");
        row("main", "BHUMRA_autotester", "Output state (key off)", "Состояние выхода (ключ закрыт)");
        row("main", "BHUMRA_autotester", "Overall test result: ", "Итоговый результат проверки: ");

        // The main window's word that a unit search was cut short.
        row("main", "MainWindow", "The search for the unit with serial number %1 was stopped.",
            "Поиск блока с серийным номером %1 остановлен.");
        // A manual window that its unit did not answer for, and the NodeID no acquisition gave it.
        row("main", "MainWindow", "NodeID %1 was not acquired for unit %2. Enter NodeID:",
            "NodeID %1 не получен опросом блока %2. Введите NodeID:");
        row("main", "MainWindow", "The manual test window of %1 is not opened.", "Окно ручной проверки %1 не открыто.");
        row("main", "MainWindow", "The unit with serial number %1 does not answer at NodeID %2.",
            "Блок с серийным номером %1 не отвечает на NodeID %2.");

        // The self test's check dialogs: the verdicts and the readings they show.
        for (const char* dialog : {"ValueInputTestDialog", "ValueReadTestDialog", "ValueReadValueWriteTestDialog"}) {
            // Two rows for each of the three dialogs, six in all; the dialogs share the wording,
            // but each is a context of its own.
            row("main", dialog, "Test passed", "Тест пройден");
            row("main", dialog, "Test failed", "Тест не пройден");
        }
        row("main", "SelfTestDialog", ", duty cycle ", ", скв. ");
        row("main", "SelfTestDialog", " no signal ", " нет сигнала ");
        row("main", "SelfTestDialog", " Exchange error ", " Ошибка обмена ");
        row("main", "SelfTestDialog", "0...+50V voltage measurement check", "Проверка измерения напряжений 0...+50В");
        // The self test's word that a close waits for its check, and the check's result in the main window.
        row("main", "SelfTestDialog", "The window will close when the running check has ended.",
            "Окно закроется, когда закончится текущая проверка.");
        row("main", "SelfTestDialog", "ORV self test: %1 passed.", "Проверка стенда ORV: %1 пройдена.");
        row("main", "SelfTestDialog", "ORV self test: %1 failed.", "Проверка стенда ORV: %1 не пройдена.");
        row("main", "SelfTestDialog", "ORV self test: %1 ended without a result.",
            "Проверка стенда ORV: %1 завершена без результата.");

        // The GLIM windows translate only the supply group's title too.
        row("main", "DialogBGLIMA", "Supply voltage", "Напряжение питания, В");
        row("main", "DialogBGLIMD", "Supply voltage", "Напряжение питания, В");
        row("main", "BGLIMC_autotester", "Input lines test.", "Проверка входных цепей.");
        row("main", "BGLIMC_autotester", " mV", " мВ");
        row("main", "BGLIMC_autotester", "Expected value", "Ожидаемое значение");
        // The Russian is not a word-for-word rendering: it has a prefix and a full stop that the
        // English source lacks. The row holds the catalogue's own wording, so it cannot be worked
        // out from the English.
        row("main", "BGLIMB_autotester", "PS1 logic levels detection check",
            "GLIM-202. Проверка потенциальных входов типа 2.");
        row("main", "BGLIMB_autotester", "No key was checked: choose a key and a count above 0.",
            "Ключи не проверены: выберите ключ и число включений больше 0.");
        row("main", "BGLIMB_autotester", "Key on", "Ключ открыт");
        row("main", "BGLIMD_autotester", "PS0 logic levels detection check", "GLIM-420. Проверка потенциальных входов.");
        row("main", "BGLIMD_autotester", "Test for logic levels of ", "Проверка при логических уровнях равных ");
        row("main", "BSOMAR_autotester", "Key check with UVS present and IN8A < 9V.",
            "Проверка ключей при наличии УВС и IN8A < 9V.");
        row("main", "BSOMAR_autotester", "Output state (key on)", "Состояние выхода (ключ открыт)");
        row("main", "BSOMAR_autotester", "Measured CH3", "Измерено К3");
        row("main", "TIVEN_autotester", "Direct voltage conversion check.",
            "Проверка цифровых каналов прямого преобразования");
        row("main", "TIVEN_autotester", "Frequecies fed in", "Поданы частоты");
        row("main", "TIVEN_autotester", "Group: ", "Группа:");
        row("main", "TIVEN_autotester", "Currents measured (Ch.1/Ch.2/Ch.3)", "Измеренные токи (К.1/К.2/К.3)");
        row("main", "DialogBSOMAR", "Discrete signals (X3, X4)", "Дискретные сигналы (X3, X4)");
        row("main", "DialogTIVEN", " for contact group:", " для группы контактов:");
        row("main", "DialogTIVEN", "Line 4", "Линия 4");
        row("main", "DialogBPERVA", "UVS", "УВС");
        row("main", "BSOMAR_autotester", "Level at ", "Уровень при ");

        // The main window's menus and the file dialogs it opens.
        row("main", "MainWindow", "Settings", "Настройки");
        row("main", "MainWindow", "Choose a report file", "Выбор файла отчёта");
        // Qt splits this text at ";;" and takes the patterns from the brackets, so the Russian has
        // to keep both as they are; only the words before the brackets may change.
        row("main", "MainWindow", "DOC files (*.doc);;HTML files (*.html)", "DOC Файлы (*.doc);;HTML Файлы (*.html)");

        // The report writer has a catalogue of its own.
        row("report", "ORV_report_saver", "Unit test report", "Отчёт о проверке блока");
        row("report", "ORV_report_saver", "Unit type: ", "Тип блока: ");
        row("report", "ORV_report_saver", "serial number: ", "серийный номер: ");
        row("report", "ORV_report_saver", "Unit test started ", "Проверка блока начата ");
        row("report", "ORV_report_saver", "Firmware version: ", "Версия программного обеспечения: ");
        row("report", "ORV_report_saver", "Tests finished ", "Проверки завершены ");
        // MainWindow has this same caption in the main catalogue. This one is found through the
        // report catalogue only, so a change of wording has to be made in both.
        row("report", "ORV_report_saver", "Choose a report file", "Выбор файла отчёта");
    }

    // A stand module that fails mid-run, in a Russian window: the sentence that says the stand failed,
    // the module's name, the cut test and the error's numbers are Russian in the window and the report.
    void standFailureSaidInRussian()
    {
        // The stand has to be open before the tester is made and run.
        QVERIFY(testsupport::OpenStand());
        autotestfixture::WorkingFolder folder;
        QVERIFY(folder.ok);
        // The run is waited for here as the automatic test window never does: only its lines are read.
        windowthread::AllowWait allowed("the test waits for the tester's end to read its report");
        // Installed before the tester is made and asked for its titles, so that the title kept in
        // cut is in the same language as the name the run announces; otherwise the comparison in
        // the handler would never match and no fault would come. The report catalogue stays out:
        // the checks below look only for texts of the main one.
        QCoreApplication::installTranslator(&mainCatalogue);
        const std::unique_ptr<GenericAutotester> tester(new BGARN_autotester("BGARN22", "1001"));
        const QStringList names = tester->GetTestNames();
        QVERIFY(names.size() >= 2);
        // The second title, hence the size check before it. For BGARN22 testerTitles gives the
        // second as "Проверка обмена по шине CAN.", so that is the test cut short here.
        const QString cut = names.at(1);
        unitrun::Select(tester.get(), {cut}, {});
        // A direct connection runs the handler inside the emit, on the thread that emits, so the
        // fault is in place before the tester goes on. A queued one could deliver it only after
        // the test had talked to the stand.
        QObject::connect(
            tester.get(), &GenericAutotester::TestFactorChanged, tester.get(),
            [cut](const QString& name) {
                // The fault waits for the chosen test's name, so the exchanges before it go
                // through and the failure falls into this test's section of the report. The module
                // number 3 and the status 1 come back in the expected text as "адрес 3" and
                // "статус 1".
                if (name == cut)
                    StandSim_InjectFault(3, -1, StandSimFaultStatus, 1, 1);
            },
            Qt::DirectConnection);
        const unitrun::Report report = unitrun::Run(tester.get());
        // The lines are put into words during the run, so the catalogue can go now. It goes before
        // the checks of the report because a failed check returns from the function at once and
        // would leave the later English tests with Russian.
        QCoreApplication::removeTranslator(&mainCatalogue);
        QVERIFY(report.finished);
        const QString error = QString::fromUtf8("Ошибка: статус 1; адрес 3 (Блок питания (M2)); код ошибки 34, 1.");
        // arg fills only the sentence with the test's title; the error line is added after it. The
        // blank at the end of the literal parts the two, giving "...блок не оценён. Ошибка: статус
        // 1; ...".
        const QString stated = QString::fromUtf8("Отказал стенд, а не блок: его модуль Блок питания (M2) (адрес 3) не "
                                                 "завершил обмен (статус 1). Проверка «%1» прервана; блок не оценён. ")
                                   .arg(cut)
                               + error;
        // The section's first line is the whole failure text and its second the verdict: a stand
        // that failed gives "нет заключения", not "тест не пройден", since nothing was found out
        // about the unit. The size is tested first, so a short section fails with its text and is
        // not read past its end.
        const QStringList section = report.Section(cut);
        QVERIFY2(section.size() >= 2 && section.at(0) == stated
                     && section.at(1) == QString::fromUtf8("Результат: нет заключения."),
                 qPrintable(section.join('\n')));
        // Looks for a whole entry of the status list, colour included, so a line with anything
        // more or less in it does not count.
        QVERIFY2(report.status.contains("red: " + stated), qPrintable(report.status.join('\n')));
        // Joined into one string, so that contains finds a part of a line; on the list itself it
        // would want an entry equal to the text.
        const QString html = report.html.join('\n');
        QVERIFY2(html.contains(QString::fromUtf8("Отказал стенд, а не блок")) && html.contains(error), qPrintable(html));
        // Although it was the supply that failed during the run, the unit has to be without power
        // once the run has ended.
        QVERIFY2(testsupport::SupplyIsOff(), qPrintable(testsupport::SupplyState()));
    }

    // Asks the translator object itself. QCoreApplication::translate would hand back the English
    // source when nothing is found; here a missing entry comes back empty, and the row fails with
    // an empty text against the Russian one.
    void translated()
    {
        QFETCH(QString, catalogue);
        QFETCH(QByteArray, context);
        QFETCH(QByteArray, source);
        QFETCH(QString, russian);
        QCOMPARE(Catalogue(catalogue)->translate(context.constData(), source.constData()), russian);
    }

    // On an English system (no catalogue installed) the program's own windows speak English.
    void englishWindowsSayWhatTheyDo_data()
    {
        QTest::addColumn<QString>("window");
        // These names are the ones MakeWindow compares; only the last has no comparison there and
        // gets its dialog as the remaining case.
        for (const char* window : {"main window", "settings", "module info", "self test", "automatic test",
                                   "BDM loader", "CAN loader", "check dialog, values", "check dialog, reading",
                                   "check dialog, reading and values"})
            QTest::newRow(window) << QString::fromLatin1(window);
    }

    void englishWindowsSayWhatTheyDo()
    {
        QFETCH(QString, window);
        // The stand is opened and the settings are cleared before the window is made, so that its
        // constructor already meets both in that state.
        QVERIFY(testsupport::OpenStand());
        apptest::ClearSettings();
        const std::unique_ptr<QWidget> made = MakeWindow(window);
        // The Cyrillic block of Unicode. It tells apart letters that look the same: a Cyrillic "К"
        // (U+041A) in an English label is caught, a Latin "K" (U+004B) is not.
        const QRegularExpression cyrillic(QStringLiteral("[\\x{0400}-\\x{04FF}]"));
        // Words run together as a programmer names things ("SettingsAction", "OpenFile").
        const QRegularExpression identifier(QStringLiteral("^([A-Z][a-z]+){2,}$"));
        // Findings are collected and judged once at the end, so that one run names all the wrong
        // texts of a window and not just the first. A text gives one finding at most, Russian
        // being looked for first. Empty texts are let through, as on a button that has only a
        // picture.
        QStringList wrong;
        for (const auto& [where, text] : ShownTexts(made.get())) {
            QString plain = text;
            // The "&" marks the shortcut letter and is not shown as such. Left in, it would hide a
            // name: "&OpenFile" neither equals the object name "OpenFile" nor fits the pattern.
            plain.remove(QLatin1Char('&'));
            if (plain.contains(cyrillic))
                wrong << where + QStringLiteral(": Russian \"") + plain + QLatin1Char('"');
            else if (!plain.isEmpty() && (plain == where || identifier.match(plain).hasMatch()))
                wrong << where + QStringLiteral(": a name, not words: \"") + plain + QLatin1Char('"');
        }
        // Each finding begins with the object's name, so the message leads straight to the control
        // in its form.
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral("; "))));
    }

    // The file dialogs the program opens ask in English too: their captions and filters.
    void englishFileDialogsSayWhatTheyAsk_data()
    {
        // "report" is no window: it stands for a direct call of PickReportFile. The other askers
        // are names that MakeWindow knows.
        QTest::addColumn<QString>("asker");
        QTest::addColumn<QString>("caption");
        QTest::newRow("a unit's report") << "report" << "Choose a report file";
        QTest::newRow("main window's reports") << "main window" << "Choose a report file";
        QTest::newRow("BDM firmware") << "BDM loader" << "Choose firmware file";
        QTest::newRow("CAN firmware") << "CAN loader" << "Choose firmware file";
    }

    void englishFileDialogsSayWhatTheyAsk()
    {
        QFETCH(QString, asker);
        QFETCH(QString, caption);
        QVERIFY(testsupport::OpenStand());
        apptest::ClearSettings();
        // The dialog is opened with an empty folder of the test's own as the current one, so what
        // it lists does not depend on where the tests are run.
        QTemporaryDir folder;
        const QString previous = QDir::currentPath();
        QVERIFY(QDir::setCurrent(folder.path()));
        // Shared with the handler, which holds its own copy of the pointer: the list stays alive
        // for as long as the handler does, even if this function has returned early.
        auto seen = std::make_shared<QStringList>();
        // Set up before the dialog is asked for, because a modal dialog keeps the call that opened
        // it from returning until it is closed, and nothing after that call could close it.
        apptest::WhenModal([seen](QWidget* modal) {
            // The title goes in first and the filters after it, already split at ";;". With the
            // filter of MainWindow's row above, the list would be "Choose a report file", "DOC
            // files (*.doc)", "HTML files (*.html)". The caption check below relies on this order.
            if (auto* dialog = qobject_cast<QFileDialog*>(modal))
                *seen << dialog->windowTitle() << dialog->nameFilters();
            // Rejects any dialog, not only a file dialog: an unexpected message box is closed too
            // and the test goes on to fail with "no file dialog opened" instead of waiting on it.
            // Rejecting means that no file is chosen.
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
        });
        if (asker == QLatin1String("report")) {
            PickReportFile(folder.path(), QStringLiteral("BGARN22_1001"));
        } else {
            // The window lives only in this branch, so it is gone before the current folder is put
            // back and the results are judged.
            const std::unique_ptr<QWidget> window = MakeWindow(asker);
            // The main window opens its dialog from a menu action; the two loaders share the
            // button name used in the other case.
            if (asker == QLatin1String("main window"))
                window->findChild<QAction*>(QStringLiteral("ShowTestReportsAction"))->trigger();
            else
                window->findChild<QAbstractButton*>(QStringLiteral("pushButton_OpenFile"))->click();
        }
        // Put back before the checks, since a failed one returns at once and would leave the later
        // tests in a folder about to be removed.
        QDir::setCurrent(previous);
        // Comes before first(), which must not be called on an empty list.
        QVERIFY2(!seen->isEmpty(), "no file dialog opened");
        QCOMPARE(seen->first(), caption);
        const QRegularExpression cyrillic(QStringLiteral("[\\x{0400}-\\x{04FF}]"));
        for (const QString& text : *seen)
            QVERIFY2(!text.contains(cyrillic), qPrintable(text));
    }

    // Texts that must stay as the code writes them: an empty answer means "no translation".
    void untranslated_data()
    {
        QTest::addColumn<QString>("catalogue");
        QTest::addColumn<QByteArray>("context");
        QTest::addColumn<QByteArray>("source");

        // The tag begins with the catalogue here, because some rows ask a catalogue for a text
        // that belongs to the other one.
        auto row = [](const char* catalogue, const char* context, const char* source) {
            QTest::addRow("%s: %s / %s", catalogue, context, source)
                << QString::fromLatin1(catalogue) << QByteArray(context) << QByteArray(source);
        };

        // A text belongs to its context only.
        row("main", "StandartInfoDialog", "Supply voltage");
        // Together with the row before it this crosses two entries that translated_data finds:
        // "Supply voltage" belongs to the form, "Last error: " to the window base. Each is asked
        // for under the other's context.
        row("main", "DialogBGARN", "Last error: ");
        row("main", "PowerOnly_autotester", "CAN bus exchange test.");
        row("main", "GenericAutotester", "Passed");
        // Crossed in the same way with the next row: "Check K8." is BHUMRA_autotester's text and
        // "Testing socket" is BGARN_autotester's.
        row("main", "BGARN_autotester", "Check K8.");
        row("main", "BHUMRA_autotester", "Testing socket");
        // The pieces between the texts and the forms' fixed labels.
        row("main", "GenericAutotester", "; ");
        row("main", "GenericAutotester", ")...");
        row("main", "BGARN_autotester", " X");
        row("main", "BGARN_autotester", "%");
        row("main", "BHUMRA_autotester", "=1");
        row("main", "DialogBGARN", "Umax");
        row("main", "DialogBHUMRA", "Last error: none. ");
        // A blank more or less is another text.
        row("main", "GenericAutotester", "Connected to the unit.");
        // The entry that exists is "Last error: ", with a blank at its end. If the code lost that
        // blank, the lookup would fail in just this way and the label would turn English.
        row("main", "StandartInfoDialog", "Last error:");
        row("report", "ORV_report_saver", "Unit type:");
        // The two catalogues do not hold each other's texts.
        row("main", "ORV_report_saver", "Unit test report");
        // "Close" has a translation under this very context, but in the main catalogue, so this
        // row fails if the two are ever merged.
        row("report", "AutoTestDialog", "Close");
        row("report", "GenericAutotester", "test passed");
    }

    // translate gives a null string when it finds nothing, and QCOMPARE counts null and empty
    // strings as equal. An entry that is there but left empty would therefore pass as well.
    void untranslated()
    {
        QFETCH(QString, catalogue);
        QFETCH(QByteArray, context);
        QFETCH(QByteArray, source);
        QCOMPARE(Catalogue(catalogue)->translate(context.constData(), source.constData()), QString());
    }

    // With the catalogues installed, the testers name their tests in Russian: the titles in the
    // code are the catalogue's source texts.
    void testerTitles_data()
    {
        // Both lists are compared whole, so the order of the titles counts, as does a title too
        // many or too few.
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QStringList>("tests");
        QTest::addColumn<QStringList>("options");

        QTest::newRow("power only") << QStringLiteral("TROVA5")
                                    << QStringList{QStringLiteral("Проверка потребляемой мощности.")}
                                    << QStringList{};
        QTest::newRow("BGARN without boards")
            << QStringLiteral("BGARN11")
            << QStringList{QStringLiteral("Проверка потребляемой мощности."),
                           QStringLiteral("Проверка обмена по шине CAN.")}
            << QStringList{QStringLiteral("Проверка диапазона напряжений питания.")};
        // BGARN5 and BGARN22 make the same tester class, and yet the lists differ after the second
        // title: the unit's name decides which board tests are offered. The option is the same for
        // both.
        QTest::newRow("BGARN with pulse-sensor boards on X5")
            << QStringLiteral("BGARN5")
            << QStringList{QStringLiteral("Проверка потребляемой мощности."),
                           QStringLiteral("Проверка обмена по шине CAN."),
                           QStringLiteral("Проверка напряжений питания ДПС (X5)."),
                           QStringLiteral("Проверка сигналов ДПС (X5)."),
                           QStringLiteral("Проверка токового входа (X5).")}
            << QStringList{QStringLiteral("Проверка диапазона напряжений питания.")};
        QTest::newRow("BGARN with the DARROT board")
            << QStringLiteral("BGARN22")
            << QStringList{QStringLiteral("Проверка потребляемой мощности."),
                           QStringLiteral("Проверка обмена по шине CAN."),
                           QStringLiteral("Проверка протокола DARROT RS-485 (X3).")}
            << QStringList{QStringLiteral("Проверка диапазона напряжений питания.")};
        QTest::newRow("BHUMRA without tables")
            << QStringLiteral("BHUMRA")
            << QStringList{QStringLiteral("Проверка потребляемой мощности."),
                           QStringLiteral("Проверка обмена по шине CAN.")}
            << QStringList{QStringLiteral("Проверка диапазона напряжений питания.")};
    }

    // Makes the tester as the unit's name asks, with both catalogues installed, and keeps its
    // titles. Nothing is run, so no stand is opened.
    void testerTitles()
    {
        QFETCH(QString, unit);
        QFETCH(QStringList, tests);
        QFETCH(QStringList, options);

        // The testers get their texts through the application, so loading the catalogues is not
        // enough here.
        QVERIFY(QCoreApplication::installTranslator(&mainCatalogue));
        QVERIFY(QCoreApplication::installTranslator(&reportCatalogue));
        std::unique_ptr<GenericAutotester> tester;
        // Chosen by how the name begins: "BGARN11" gives the BGARN tester, "BHUMRA" its own, and a
        // name with neither beginning, such as "TROVA5", the tester that checks only the power
        // consumption.
        if (unit.startsWith(QLatin1String("BGARN")))
            tester = std::make_unique<BGARN_autotester>(unit, QStringLiteral("1234"));
        else if (unit.startsWith(QLatin1String("BHUMRA")))
            tester = std::make_unique<BHUMRA_autotester>(unit, QStringLiteral("1234"));
        else
            tester = std::make_unique<PowerOnly_autotester>(unit, QStringLiteral("1234"));
        // The titles are copied out while the catalogues are installed. The tester is then
        // destroyed and the catalogues are removed, all ahead of the comparisons, because a failed
        // QCOMPARE returns at once and would leave Russian installed.
        const QStringList testNames = tester->GetTestNames();
        const QStringList optionNames = tester->GetOptionNames();
        tester.reset();
        QCoreApplication::removeTranslator(&reportCatalogue);
        QCoreApplication::removeTranslator(&mainCatalogue);

        QCOMPARE(testNames, tests);
        QCOMPARE(optionNames, options);
    }
};

// The locale is an English one, so Russian comes in only where a test installs a catalogue itself.
ORV_APP_TEST_MAIN(TestTranslations, "en_US.UTF-8")
#include "tst_translations.moc"
