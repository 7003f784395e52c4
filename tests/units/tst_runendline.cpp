// The run's last words, whichever family's tests ran: every run ends with exactly one overall line,
// the run's (passed, failed or no verdict), in the window and in the report alike, in both languages;
// a test's own summary has words of its own. A table of families (GLIMD's twin tests, an input-lines
// tester, BPALOR and BNESTO, whose tests each end with a summary of their own) by the run's ends: all
// passed, the family's test failed, and the stand failing between the two tests.
#include "tests/support/russiantexts.h"
#include "tests/support/autotesterfixture.h"
#include "tests/support/autotesterrun.h"
#include "tests/support/withoutwindows.h"
#include "units/bglimc/bglimc_autotester.h"
#include "units/bglimd/bglimd_autotester.h"
#include "units/bnesto/bnesto_autotester.h"
#include "units/bpalor/bpalor_autotester.h"
#include "units/unitpackages.h"

#include <QTranslator>

#include <QScopeGuard>

#include <functional>
#include <iterator>
#include <memory>

using namespace unitrun;

namespace {

struct Family {
    const char* tag;
    // The bench unit's scenario keys beside its type, serial and name; what makes the family's test fail.
    const char* type;
    const char* family;
    int serial;
    const char* deviceName;
    const char* bench;
    const char* failing;
    // The power test and the family's own test, by their place in the list.
    int first;
    int second;
    std::function<GenericAutotester*()> make;
};

const Family kFamilies[] = {
    {"GLIMD1", "BGLIMD", "bglimd", 1024, "GLIMD1", R"("powerW": 4.5)", R"("deadKeys": [4])", 0, 5,
     [] { return new BGLIMD_autotester("BGLIMD1", "1024"); }},
    {"input lines (GLIMC1)", "BGLIMC", "bglimc", 1023, "GLIMC1", R"("powerW": 3.0)", R"("deadInputs": [4])", 0, 2,
     [] { return new BGLIMC_autotester("BGLIMC1", "1023"); }},
    {"BPALOR1", "BPALOR", "bpalor", 1004, "BPALOR1",
     R"("powerW": 6.0, "inputs": "V4500 A152.78 A152.78 A152.78 A152.78 A152.78")", R"("deadInputs": [1])", 0, 2,
     [] { return new BPALOR_autotester("BPALOR1", "1004"); }},
    {"BNESTO1", "BNESTO", "bnesto", 1020, "BNESTO1", R"("powerW": 10.0)", R"("logicStuck": true)", 0, 3,
     [] { return new BNESTO_autotester("BNESTO1", "1020", "12"); }},
};

enum class End { AllPassed, OneFailed, StandBetween };

} // namespace

class TestRunEndLine : public autotestfixture::FolderPerTest
{
    Q_OBJECT

private slots:
    void initTestCase() { RegisterUnitPackages(); }
    void oneOverallLinePerRun_data();
    void oneOverallLinePerRun();
};

void TestRunEndLine::oneOverallLinePerRun_data()
{
    QTest::addColumn<int>("family");
    QTest::addColumn<int>("end");
    QTest::addColumn<bool>("russian");
    for (const bool russian : {false, true}) {
        for (int f = 0; f < int(std::size(kFamilies)); ++f) {
            const char* language = russian ? "Russian" : "English";
            QTest::addRow("%s, %s: all passed", kFamilies[f].tag, language) << f << int(End::AllPassed) << russian;
            QTest::addRow("%s, %s: its test failed", kFamilies[f].tag, language) << f << int(End::OneFailed) << russian;
            QTest::addRow("%s, %s: the stand failed between its tests", kFamilies[f].tag, language)
                << f << int(End::StandBetween) << russian;
        }
    }
}

void TestRunEndLine::oneOverallLinePerRun()
{
    QFETCH(int, family);
    QFETCH(int, end);
    QFETCH(bool, russian);
    const Family& unit = kFamilies[family];
    const End how = End(end);

    const testsupport::RussianTexts texts(russian);
    QVERIFY(texts.Loaded());

    QString keys = QString::fromLatin1(unit.bench);
    if (how == End::OneFailed)
        keys += QStringLiteral(", ") + QString::fromLatin1(unit.failing);
    QVERIFY(StandSim_LoadScenario(Scenario(unit.type, unit.family, unit.serial, unit.deviceName, keys).constData()) == 1);
    std::unique_ptr<GenericAutotester> tester(unit.make());
    QList<bool> tests;
    for (int i = 0; i < tester->GetTestNames().size(); ++i)
        tests << (i == unit.first || i == unit.second);
    QList<bool> options;
    for (int i = 0; i < tester->GetOptionNames().size(); ++i)
        options << false;
    tester->ApplySelection(tests, options);
    // The stand's supply refuses the first exchange of the second test.
    const QString secondTest = tester->GetTestNames().at(unit.second);
    QObject hook;
    if (how == End::StandBetween) {
        connect(
            tester.get(), &GenericAutotester::TestFactorChanged, &hook,
            [secondTest](const QString& name) {
                if (name == secondTest)
                    StandSim_InjectFault(3, -1, StandSimFaultStatus, 5, 1);
            },
            Qt::DirectConnection);
    }
    autotestfixture::PromptCatcher technician(nullptr, QMessageBox::Ok);
    const Report report = Run(tester.get());
    StandSim_ClearFaults();
    QVERIFY(report.finished);
    qInfo().noquote() << QTest::currentDataTag() << "|" << report.lines.join(" / ");

    const QList<int> expected = how == End::AllPassed   ? QList<int>{0, 0}
                                : how == End::OneFailed ? QList<int>{0, 1}
                                                        : QList<int>{0, 2};
    QCOMPARE((QList<int>{report.statuses.at(unit.first), report.statuses.at(unit.second)}), expected);

    const QString overall = russian ? QStringLiteral("Итоговый результат проверки: ") : QStringLiteral("Overall test result: ");
    const QString words = how == End::AllPassed   ? (russian ? "тест пройден" : "test passed")
                          : how == End::OneFailed ? (russian ? "тест не пройден" : "test failed")
                                                  : (russian ? "нет заключения" : "no verdict");
    const QString line = overall + words + QStringLiteral(".");
    const QString colour = how == End::AllPassed ? QStringLiteral("green: ") : QStringLiteral("red: ");
    // Exactly one, the run's, and the last of both: the report's lines and the window's.
    QCOMPARE(report.lines.filter(overall), QStringList{line});
    QCOMPARE(report.lines.last(), line);
    QCOMPARE(report.status.filter(overall), QStringList{colour + line});
    QCOMPARE(report.status.last(), colour + line);
    QCOMPARE(report.html.filter(overall).size(), 1);
    // The family's test that got to its end summed itself up in words of its own.
    if (how != End::StandBetween) {
        const QString summary = (russian ? QStringLiteral("Результат теста: ") : QStringLiteral("Test result: "))
            + (how == End::AllPassed ? (russian ? "тест пройден" : "test passed") : (russian ? "тест не пройден" : "test failed"))
            + QStringLiteral(".");
        QVERIFY2(report.Section(secondTest).contains(summary), qPrintable(report.Section(secondTest).join('\n')));
    }
    QVERIFY2(testsupport::SupplyIsOff(), qPrintable(testsupport::SupplyState()));
}

ORV_TEST_MAIN_WITHOUT_WINDOWS(TestRunEndLine, "the test's thread runs the tester as its own thread does")
#include "tst_runendline.moc"
