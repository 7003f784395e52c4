// The technician's prompts to connect a socket speak one language: a socket's words ("to", the
// module's M in Latin letters) are English in English and Russian in Russian, for TIVEN's sockets
// and BNESTO's adapter socket (SELTA's are in its own test).
#include "tests/support/autotesterfixture.h"
#include "tests/support/autotesterrun.h"
#include "tests/support/withoutwindows.h"
#include "units/bnesto/bnesto_autotester.h"
#include "units/tiven/tiven_autotester.h"
#include "units/unitpackages.h"

#include <QScopeGuard>
#include <QTranslator>

using namespace unitrun;

class TestSocketPrompts : public autotestfixture::FolderPerTest
{
    Q_OBJECT

private slots:
    void initTestCase() { RegisterUnitPackages(); }
    void firstPrompt_data();
    void firstPrompt();
};

void TestSocketPrompts::firstPrompt_data()
{
    QTest::addColumn<QString>("unit");
    QTest::addColumn<bool>("russian");
    QTest::addColumn<QString>("prompt");
    // The whole first prompt, or for BNESTO in Russian its socket's part.
    QTest::newRow("TIVEN, English") << "TIVEN" << false << "Connect socket TIVEN-M1(XP6) to X1 then press OK.";
    QTest::newRow("TIVEN, Russian") << "TIVEN" << true << "Подключите разъём TIVEN-М1(XP6) к X1 и нажмите ОК.";
    QTest::newRow("BNESTO, English") << "BNESTO" << false << "Connect adapter RONKU to socket M1(X3-7K) then press OK.";
    QTest::newRow("BNESTO, Russian") << "BNESTO" << true << " М1(X3-7K) ";
}

void TestSocketPrompts::firstPrompt()
{
    QFETCH(QString, unit);
    QFETCH(bool, russian);
    QFETCH(QString, prompt);
    QTranslator translator;
    if (russian) {
        QVERIFY(translator.load(":/translations/main_ru.qm"));
        QCoreApplication::installTranslator(&translator);
    }
    const auto removeTranslator = qScopeGuard([&translator] { QCoreApplication::removeTranslator(&translator); });
    std::unique_ptr<GenericAutotester> tester;
    if (unit == "TIVEN") {
        QVERIFY(StandSim_LoadScenario(Scenario("BTIVEN", "tiven", 1025, "TIVEN1", "\"powerW\": 6.0").constData()) == 1);
        tester.reset(new TIVEN_autotester("BTIVEN1", "1025"));
    } else {
        QVERIFY(StandSim_LoadScenario(Scenario("BNESTO", "bnesto", 1020, "BNESTO1", "\"powerW\": 10.0").constData()) == 1);
        tester.reset(new BNESTO_autotester("BNESTO1", "1020", "12"));
    }
    Select(tester.get(), {}, {});
    autotestfixture::PromptCatcher technician(nullptr, QMessageBox::Ok);
    const Report report = Run(tester.get());
    QVERIFY(report.finished);
    QVERIFY(!technician.prompts.isEmpty());
    const QString first = technician.prompts.first();
    if (unit == "BNESTO" && russian) {
        QVERIFY2(first.contains(prompt) && first.startsWith(QCoreApplication::translate("BNESTO_autotester", "Connect adapter")),
                 qPrintable(first));
        QVERIFY2(!first.contains("M1("), qPrintable(first));
    } else {
        QCOMPARE(first, prompt);
    }
}

ORV_TEST_MAIN_WITHOUT_WINDOWS(TestSocketPrompts, "the test's thread runs the tester as its own thread does")
#include "tst_socketprompts.moc"
