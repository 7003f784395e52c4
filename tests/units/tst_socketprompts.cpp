// The technician's prompts to connect a socket speak one language: a socket's words ("to", the
// module's M in Latin letters) are English in English and Russian in Russian, for TIVEN's sockets
// and BNESTO's adapter socket (SELTA's are in its own test), in the automatic tests and in the manual
// windows of TIVEN, BNESTO and BMOVR alike.
#include "tests/support/russiantexts.h"
#include "tests/support/autotesterfixture.h"
#include "tests/support/autotesterrun.h"
#include "tests/support/withoutwindows.h"
#include "tests/support/windowfixture.h"
#include "units/bmovr/dialogbmovr.h"
#include "units/bnesto/bnesto_autotester.h"
#include "units/bnesto/dialogbnesto.h"
#include "units/tiven/dialogtiven.h"
#include "units/tiven/tiven_autotester.h"
#include "units/unitpackages.h"

#include <QScopeGuard>
#include <QTranslator>

using namespace unitrun;

// Checks the exact wording of connect-a-socket prompts, each data row naming a unit, a language
// and the expected text. Both tests load the row's language before they create anything that
// prompts, and a catcher that collects the prompts stands in for the technician. The automatic
// path loads a simulated stand scenario, runs a tester to its end and looks at the first prompt;
// the manual path opens a test window on the stand, sets its widgets in turn and looks at the last
// one. Comparisons go character by character, so look-alike Latin and Cyrillic letters count as
// different.
class TestSocketPrompts : public autotestfixture::FolderPerTest
{
    Q_OBJECT

private slots:
    void initTestCase() { RegisterUnitPackages(); }
    void firstPrompt_data();
    void firstPrompt();
    void manualWindowPrompt_data();
    void manualWindowPrompt();
};

void TestSocketPrompts::firstPrompt_data()
{
    QTest::addColumn<QString>("unit");
    QTest::addColumn<bool>("russian");
    QTest::addColumn<QString>("prompt");
    // The whole first prompt, or for BNESTO in Russian its socket's part.
    QTest::newRow("TIVEN, English") << "TIVEN" << false << "Connect socket TIVEN-M1(XP6) to X1 then press OK.";
    // The М before the 1 is Cyrillic here and Latin in the English row; retyping it in the other
    // alphabet fails the comparison though the text looks the same.
    QTest::newRow("TIVEN, Russian") << "TIVEN" << true << "Подключите разъём TIVEN-М1(XP6) к X1 и нажмите ОК.";
    QTest::newRow("BNESTO, English") << "BNESTO" << false << "Connect adapter RONKU to socket M1(X3-7K) then press OK.";
    // Only a fragment, looked for inside the prompt: the blanks around it demand that the socket
    // stands apart from the words beside it, and its М is Cyrillic.
    QTest::newRow("BNESTO, Russian") << "BNESTO" << true << " М1(X3-7K) ";
}

void TestSocketPrompts::firstPrompt()
{
    QFETCH(QString, unit);
    QFETCH(bool, russian);
    QFETCH(QString, prompt);
    // Must outlive the run and the checks below, which look up a translation themselves.
    const testsupport::RussianTexts texts(russian);
    QVERIFY(texts.Loaded());
    std::unique_ptr<GenericAutotester> tester;
    if (unit == "TIVEN") {
        // The serial number in the scenario, 1025, is the one the tester is given, so the two
        // change together.
        QVERIFY(StandSim_LoadScenario(Scenario("BTIVEN", "tiven", 1025, "TIVEN1", "\"powerW\": 6.0").constData()) == 1);
        tester.reset(new TIVEN_autotester("BTIVEN1", "1025"));
    } else {
        QVERIFY(StandSim_LoadScenario(Scenario("BNESTO", "bnesto", 1020, "BNESTO1", "\"powerW\": 10.0").constData()) == 1);
        tester.reset(new BNESTO_autotester("BNESTO1", "1020", "12"));
    }
    Select(tester.get(), {}, {});
    // In place before the run starts, so that the first prompt is already caught.
    autotestfixture::PromptCatcher technician(nullptr, QMessageBox::Ok);
    const Report report = Run(tester.get());
    QVERIFY(report.finished);
    // Comes before first(), which must not be called on an empty list.
    QVERIFY(!technician.prompts.isEmpty());
    const QString first = technician.prompts.first();
    if (unit == "BNESTO" && russian) {
        // translate() returns the English source when it finds no translation, so the start alone
        // does not prove the language; the Cyrillic М in the fragment does.
        QVERIFY2(first.contains(prompt) && first.startsWith(QCoreApplication::translate("BNESTO_autotester", "Connect adapter")),
                 qPrintable(first));
        // A prompt could hold the Cyrillic form and still name the module in Latin letters
        // elsewhere; this rules that out.
        QVERIFY2(!first.contains("M1("), qPrintable(first));
    } else {
        QCOMPARE(first, prompt);
    }
}

void TestSocketPrompts::manualWindowPrompt_data()
{
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("setting");   // what the technician picks, in turn (comma-separated)
    QTest::addColumn<bool>("russian");
    QTest::addColumn<QString>("prompt");
    const QString discrete = QStringLiteral("A.\t TIVEN-M3(TIVEN X11-2,X5-1) to X11,X5\r\nB.\t TIVEN-M3(TIVEN X5-2,X6) to "
                                            "X5,X6\r\nC,D.\t TIVEN-M3(TIVEN X11-1) to X11\r\n");
    // Cyrillic Х and Latin X are mixed within these lines, as in Х11-2 beside X5-1, so copy them
    // rather than retype them.
    const QString discreteRu = QStringLiteral("A.\t TIVEN-М3(TIVEN Х11-2,X5-1) к X11,X5\r\nB.\t TIVEN-М3(TIVEN Х5-2,X6) к "
                                              "X5,X6\r\nC,D.\t TIVEN-М3(TIVEN Х11-1) к X11\r\n");
    QTest::newRow("TIVEN DPS, English") << "TIVEN" << "radio_dps=1" << false
                                        << "Connect socket TIVEN-M1(XS5) to X3 then press OK.";
    QTest::newRow("TIVEN DPS, Russian") << "TIVEN" << "radio_dps=1" << true
                                        << "Подключите разъём TIVEN-М1(XS5) к X3 и нажмите ОК.";
    QTest::newRow("TIVEN line 4, English") << "TIVEN" << "Line4_radio=1,radio_current=1" << false
                                           << "Connect socket TIVEN-M1(XP4) to X2 then press OK.";
    QTest::newRow("TIVEN line 4, Russian") << "TIVEN" << "Line4_radio=1,radio_current=1" << true
                                           << "Подключите разъём TIVEN-М1(ХP4) к X2 и нажмите ОК.";
    // The + binds tighter than <<, so the three parts are joined into one text before it enters
    // the column.
    QTest::newRow("TIVEN discrete, English") << "TIVEN" << "radio_discrete=1" << false
                                             << "Connect socket for contact group:\r\n" + discrete + "then press OK.";
    QTest::newRow("TIVEN discrete, Russian") << "TIVEN" << "radio_discrete=1" << true
                                             << "Подключите разъём для группы контактов:\r\n" + discreteRu + "и нажмите ОК.";
    QTest::newRow("BNESTO RONKU, English") << "BNESTO" << "radio_ronku=1" << false
                                           << "Connect adapter RONKU to X3-7K then press OK.";
    QTest::newRow("BNESTO RONKU, Russian") << "BNESTO" << "radio_ronku=1" << true
                                           << "Подключите адаптер RONKU к X3-7K и нажмите ОК.";
    QTest::newRow("BNESTO CAN 2, English") << "BNESTO" << "radio_can2=1" << false
                                           << "Connect adapter CAN2 and USB to X3-7K then press OK.";
    QTest::newRow("BNESTO CAN 2, Russian") << "BNESTO" << "radio_can2=1" << true
                                           << "Подключите адаптер CAN2 и USB к X3-7K и нажмите ОК.";
    QTest::newRow("BMOVR channel 2, English") << "BMOVR" << "radioButton_can2=1" << false
                                              << "Connect socket\r\n (CAN-2) to X3 \r\n (M-1)X3-7K to X7 then press OK.";
    QTest::newRow("BMOVR channel 2, Russian") << "BMOVR" << "radioButton_can2=1" << true
                                              << "Подключите разъём\r\n (CAN-2) к X3 \r\n (M-1)X3-7K к X7 и нажмите ОК.";
}

void TestSocketPrompts::manualWindowPrompt()
{
    QFETCH(QString, unit);
    QFETCH(QString, setting);
    QFETCH(bool, russian);
    QFETCH(QString, prompt);
    const testsupport::RussianTexts texts(russian);
    QVERIFY(texts.Loaded());
    QVERIFY(testsupport::OpenStand());
    std::unique_ptr<StandartInfoDialog> window;
    // Any name other than TIVEN and BNESTO opens the BMOVR window, so a row for another unit needs
    // its own branch here.
    if (unit == "TIVEN")
        window.reset(new DialogTIVEN(1, 1025, 35));
    else if (unit == "BNESTO")
        window.reset(new DialogBNESTO(1, 1020, 42));
    else
        window.reset(new DialogBMOVR(1, 57, 30));
    autotestfixture::PromptCatcher technician(nullptr, QMessageBox::Ok);
    for (const QString& step : setting.split(QLatin1Char(',')))
        QVERIFY(SetWidget(window.get(), step));
    // The prompt need not come while the widget is being set; this runs the event loop until one
    // is there, for at most 10 seconds.
    QTRY_VERIFY_WITH_TIMEOUT(!technician.prompts.isEmpty(), 10000);
    // The last prompt is compared because an earlier pick of the same row may prompt too.
    QCOMPARE(technician.prompts.last(), prompt);
    // Locals are destroyed in reverse order, which would end the catcher before the window;
    // closing the window here keeps the catcher in place while it goes.
    window.reset();
}

ORV_TEST_MAIN_WITHOUT_WINDOWS(TestSocketPrompts, "the test's thread runs the tester as its own thread does")
#include "tst_socketprompts.moc"
