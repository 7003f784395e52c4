// The built-in Russian catalogues of the test frameworks, the report writer and the BGARN, BHUMRA
// and BFELK packages: each text is found in its own context only, with its blanks and punctuation
// as the code writes them, and the testers' titles come out in Russian once the catalogues are
// installed.

#include "app/startup.h"
#include "framework/powertester.h"
#include "units/bgarn/bgarn_autotester.h"
#include "units/bhumra/bhumra_autotester.h"

#include <QCoreApplication>
#include <QTranslator>
#include <QtTest>

#include <memory>

namespace {
const char* const kMainCatalogue = ":/translations/main_ru";
const char* const kReportCatalogue = ":/translations/orv_reportsaver_ru";
} // namespace

class TestTranslations : public QObject
{
    Q_OBJECT

private:
    QTranslator mainCatalogue;
    QTranslator reportCatalogue;

    QTranslator* Catalogue(const QString& name)
    {
        return name == QLatin1String("main") ? &mainCatalogue : &reportCatalogue;
    }

private slots:
    void initTestCase()
    {
        startup::RegisterResources();
        QVERIFY2(mainCatalogue.load(QString::fromLatin1(kMainCatalogue)), kMainCatalogue);
        QVERIFY2(reportCatalogue.load(QString::fromLatin1(kReportCatalogue)), kReportCatalogue);
        QVERIFY(!mainCatalogue.isEmpty());
        QVERIFY(!reportCatalogue.isEmpty());
    }

    void translated_data()
    {
        QTest::addColumn<QString>("catalogue");
        QTest::addColumn<QByteArray>("context");
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<QString>("russian");

        auto row = [](const char* catalogue, const char* context, const char* source, const char* russian) {
            QTest::addRow("%s / %s", context, source)
                << QString::fromLatin1(catalogue) << QByteArray(context) << QByteArray(source)
                << QString::fromUtf8(russian);
        };

        // The manual window base: the error label reads "Последняя ошибка: отсутствует.".
        row("main", "StandartInfoDialog", "Last error: ", "Последняя ошибка: ");
        row("main", "StandartInfoDialog", "none", "отсутствует");
        row("main", "StandartInfoDialog", "Switching the unit off...", "Выключение блока...");

        // The tester base; the pieces keep the blanks they are joined with.
        row("main", "GenericAutotester", "Connected to the unit. ", "Подключение блока выполнено. ");
        row("main", "GenericAutotester", " V.", " В.");
        row("main", "GenericAutotester", " ms", " мс");
        row("main", "GenericAutotester", "Error: status ", "Ошибка: статус ");
        row("main", "GenericAutotester", "error code ", "код ошибки ");
        row("main", "GenericAutotester", "Overall test result: ", "Итоговый результат проверки: ");
        row("main", "GenericAutotester", "test failed", "тест не пройден");
        row("main", "GenericAutotester", "supply voltage ", "напряжение питания ");
        row("main", "GenericAutotester", " volt.", " вольт.");
        row("main", "GenericAutotester", "Test count: ", "Количество включений");
        row("main", "GenericAutotester", "Cancel test", "Прервать проверку");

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
        for (const char* window : {"DialogSELTA", "DialogBNESTO", "DialogBZEFT", "DialogBMERK"})
            row("main", window, "Supply voltage", "Напряжение питания, В");
        row("main", "DialogBNESTO", "then press OK.", "и нажмите ОК.");
        row("main", "BMERK_autotester", "Margin usage", "Выбрано запаса");
        row("main", "BMERK_autotester", "DeviceName - no match", "DeviceName не совпадает");
        row("main", "BNESTO_autotester", "USS impulse check.", "Проверка интерфейса датчика расхода топлива.");
        row("main", "BNESTO_autotester", "to socket", "к разьему");
        row("main", "BNESTO_autotester", "release block opening switches", "Отпустить переключатели открытия блока");
        row("main", "BZEFT_autotester", "Input voltage range check.", "Проверка диапазона напряжений питания.");
        row("main", "SELTA_autotester", "System voltage test.", "Проверка формирования системного питания.");
        row("main", "SELTA_autotester", " volt", " вольт");

        row("main", "BGARN_autotester", "CAN bus exchange test.", "Проверка обмена по шине CAN.");
        row("main", "BGARN_autotester", "DPS supply voltages check", "Проверка напряжений питания ДПС");
        row("main", "BGARN_autotester", "1wire interface input check", "Проверка интерфейса 1-Wire");
        row("main", "BGARN_autotester", " volt", " вольт");
        row("main", "BGARN_autotester", "Testing socket", "Проверка разъёма");
        row("main", "BGARN_autotester", "Using NodeID = ", "Используется NodeID = ");
        row("main", "BGARN_autotester", "DeviceName - no match", "DeviceName не совпадает");
        row("main", "BGARN_autotester", "Frequecies fed in", "Поданы частоты");
        row("main", "BGARN_autotester", "Actual value (no load)", "Фактическое значение (без нагрузки)");
        row("main", "BGARN_autotester", "Sinewave amplitudes", "Амплитуды сигналов");
        row("main", "BGARN_autotester", "Offline", "Нет связи");
        row("main", "BGARN_autotester", "CAN Connection status", "DARROT пакеты (CAN)");
        row("main", "BGARN_autotester", "CAN Offline", "Пакеты не получены");

        row("main", "BHUMRA_autotester", "Check K8.", "Проверять цепи ключа К8.");
        row("main", "BHUMRA_autotester", "Key check with UVS absent.",
            "Проверка коммутации ключей при отсутствии сигнала UVS.");
        row("main", "BHUMRA_autotester", "Test at supply voltage of ", "Проверка при напряжении питания равном ");
        row("main", "BHUMRA_autotester", " and ", " и ");
        row("main", "BHUMRA_autotester", " V.", " В.");
        row("main", "BHUMRA_autotester", "Output state (key off)", "Состояние выхода (ключ закрыт)");
        row("main", "BHUMRA_autotester", "Overall test result: ", "Итоговый результат проверки: ");

        // The main window's word that a unit search was cut short.
        row("main", "MainWindow", "The search for the unit with serial number %1 was stopped.",
            "Поиск блока с серийным номером %1 остановлен.");

        // The self test's check dialogs: the verdicts and the readings they show.
        for (const char* dialog : {"ValueInputTestDialog", "ValueReadTestDialog", "ValueReadValueWriteTestDialog"}) {
            row("main", dialog, "Test passed", "Тест пройден");
            row("main", dialog, "Test failed", "Тест не пройден");
        }
        row("main", "SelfTestDialog", ", duty cycle ", ", скв. ");
        row("main", "SelfTestDialog", " no signal ", " нет сигнала ");
        row("main", "SelfTestDialog", " Exchange error ", " Ошибка обмена ");
        row("main", "SelfTestDialog", "0...+50V voltage measurement check", "Проверка измерения напряжений 0...+50В");

        // The GLIM windows translate only the supply group's title too.
        row("main", "DialogBGLIMA", "Supply voltage", "Напряжение питания, В");
        row("main", "DialogBGLIMD", "Supply voltage", "Напряжение питания, В");
        row("main", "BGLIMC_autotester", "Input lines test.", "Проверка входных цепей.");
        row("main", "BGLIMC_autotester", " mV", " мВ");
        row("main", "BGLIMC_autotester", "Expected value", "Ожидаемое значение");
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

        // The report writer has a catalogue of its own.
        row("report", "ORV_report_saver", "Unit test report", "Отчёт о проверке блока");
        row("report", "ORV_report_saver", "Unit type: ", "Тип блока: ");
        row("report", "ORV_report_saver", "serial number: ", "серийный номер: ");
        row("report", "ORV_report_saver", "Unit test started ", "Проверка блока начата ");
        row("report", "ORV_report_saver", "Firmware version: ", "Версия программного обеспечения: ");
        row("report", "ORV_report_saver", "Tests finished ", "Проверки завершены ");
    }

    void translated()
    {
        QFETCH(QString, catalogue);
        QFETCH(QByteArray, context);
        QFETCH(QByteArray, source);
        QFETCH(QString, russian);
        QCOMPARE(Catalogue(catalogue)->translate(context.constData(), source.constData()), russian);
    }

    // Texts that must stay as the code writes them: an empty answer means "no translation".
    void untranslated_data()
    {
        QTest::addColumn<QString>("catalogue");
        QTest::addColumn<QByteArray>("context");
        QTest::addColumn<QByteArray>("source");

        auto row = [](const char* catalogue, const char* context, const char* source) {
            QTest::addRow("%s: %s / %s", catalogue, context, source)
                << QString::fromLatin1(catalogue) << QByteArray(context) << QByteArray(source);
        };

        // A text belongs to its context only.
        row("main", "StandartInfoDialog", "Supply voltage");
        row("main", "DialogBGARN", "Last error: ");
        row("main", "PowerOnly_autotester", "CAN bus exchange test.");
        row("main", "GenericAutotester", "Passed");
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
        row("main", "StandartInfoDialog", "Last error:");
        row("report", "ORV_report_saver", "Unit type:");
        // The two catalogues do not hold each other's texts.
        row("main", "ORV_report_saver", "Unit test report");
        row("report", "AutoTestDialog", "Close");
        row("report", "GenericAutotester", "test passed");
    }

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

    void testerTitles()
    {
        QFETCH(QString, unit);
        QFETCH(QStringList, tests);
        QFETCH(QStringList, options);

        QVERIFY(QCoreApplication::installTranslator(&mainCatalogue));
        QVERIFY(QCoreApplication::installTranslator(&reportCatalogue));
        std::unique_ptr<GenericAutotester> tester;
        if (unit.startsWith(QLatin1String("BGARN")))
            tester = std::make_unique<BGARN_autotester>(unit, QStringLiteral("1234"));
        else if (unit.startsWith(QLatin1String("BHUMRA")))
            tester = std::make_unique<BHUMRA_autotester>(unit, QStringLiteral("1234"));
        else
            tester = std::make_unique<PowerOnly_autotester>(unit, QStringLiteral("1234"));
        const QStringList testNames = tester->GetTestNames();
        const QStringList optionNames = tester->GetOptionNames();
        tester.reset();
        QCoreApplication::removeTranslator(&reportCatalogue);
        QCoreApplication::removeTranslator(&mainCatalogue);

        QCOMPARE(testNames, tests);
        QCOMPARE(optionNames, options);
    }
};

QTEST_MAIN(TestTranslations)
#include "tst_translations.moc"
