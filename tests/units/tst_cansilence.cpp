// A failed CAN check says what did not answer: every tester of the registry with a CAN check runs its
// CAN checks with one channel gone silent as its first check starts, the unit's main bus (channel 1,
// the gateway's CAN switched off) or its CAN2 line (channel 2, M1's CAN port hearing nothing). Each
// check over the silent channel fails and says, in the report and in red in the window, which request
// went unanswered on which channel and how long the check waited; a check over the other channel is
// unaffected and says nothing of the kind. The issue's own case, BLUSK1 with "can2": false in its
// scenario, is said in Russian as well.
#include "framework/unitregistry.h"
#include "tests/support/autotesterrun.h"
#include "tests/support/benchunits.h"
#include "tests/support/russiantexts.h"
#include "tests/support/shard.h"
#include "tests/support/standsim.h"
#include "units/unitpackages.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <memory>

using namespace unitrun;

namespace {

// The CAN checks the testers list, each with the channel it asks over, the request it makes there (as
// the sentence names it, "%1" the unit's node) and the least stand time its tries and waits take.
struct CanCheck {
    const char* name;
    int channel;
    const char* request;
    double leastSeconds;
};
const CanCheck kChecks[] = {
    // Ten reads of the device name, 7 s apart.
    {"CAN bus exchange test.", 1, "the read of object 0x1008/0 at NodeID %1", 60.0},
    // One pair of messages, 500 ms to answer.
    {"CAN2 interface test.", 2, "messages 0x1E5, 0x082", 0.4},
    // Three tries, each over 1.6 s of the stand's line set-up and its 500 ms to answer.
    {"CAN2 exchange test.", 2, "message 0x00A", 4.5},
};
// BNESTO's "CAN2 line check." only asks for the adapter that its USB check needs: it checks nothing.
const char kNoCheck[] = "CAN2 line check.";

const CanCheck* CheckOf(const QString& test)
{
    for (const CanCheck& check : kChecks) {
        // Some testers number their tests ("2. CAN bus exchange test.").
        if (test.endsWith(QLatin1String(check.name)))
            return &check;
    }
    return nullptr;
}

// The channel falls silent as the run's first selected test starts (in the tester's thread, before the
// test's first exchange): channel 1, the gateway's CAN switched off, so that it answers every object read
// with its 'T'; channel 2, M1 hearing nothing on CAN2 (its queue reads empty).
void Silence(int channel)
{
    if (channel == 1) {
        const uint8_t off = 0;
        StandSim_SetModuleState(1, "can", &off, 1);
        return;
    }
    const uint8_t none = 0;
    StandSim_InjectAnswer(4, 0x0B, &none, 1, -1);
}

QString SentencePattern(bool russian)
{
    return russian ? QStringLiteral("^Нет ответа по CAN(\\d) на (.+) за (\\d+\\.\\d) с\\.$")
                   : QStringLiteral("^No answer on CAN(\\d) to (.+) within (\\d+\\.\\d) s\\.$");
}

} // namespace

class TestCanSilence : public autotestfixture::FolderPerTest
{
    Q_OBJECT

private slots:
    void initTestCase() { RegisterUnitPackages(); }
    void cleanup() { StandSim_ClearFaults(); }

    void aSilentChannelIsNamed_data();
    void aSilentChannelIsNamed();
    void bluskWithItsCan2Silent_data();
    void bluskWithItsCan2Silent();
};

void TestCanSilence::aSilentChannelIsNamed_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("serial");
    QTest::addColumn<QString>("nodeId");
    QTest::addColumn<QByteArray>("bench");
    QTest::addColumn<int>("channel");

    int testers = 0;
    int channelTwo = 0;
    for (const AutotesterEntry* row : benchunits::TesterRows()) {
        const std::optional<benchunits::BenchUnit> unit = benchunits::UnitFor(row);
        if (!unit)
            continue;
        const std::unique_ptr<GenericAutotester> tester(
            CreateUnitAutotester(unit->name, unit->SerialText(), unit->NodeIdText()));
        if (tester == nullptr)
            continue;
        bool any = false;
        for (const QString& test : tester->GetTestNames()) {
            if (!test.contains(QLatin1String("CAN")) || test.endsWith(QLatin1String(kNoCheck)))
                continue;
            // Every CAN check a tester lists is one of the table's.
            QVERIFY2(CheckOf(test) != nullptr, qPrintable(unit->name + ": " + test));
            any = true;
            channelTwo += CheckOf(test)->channel == 2 ? 1 : 0;
        }
        if (!any)
            continue;
        ++testers;
        const QByteArray bench = unit->scenario.isEmpty() ? QByteArray(kDefaultScenario) : unit->scenario;
        for (int channel : {1, 2}) {
            // Each tester's two rows in one share.
            if (!testsupport::InThisShard(testers - 1))
                continue;
            QTest::addRow("%s, channel %d silent", qPrintable(unit->name), channel)
                << unit->name << unit->SerialText() << unit->NodeIdText() << bench << channel;
        }
    }
    // Every family with the CAN exchange test, and BLUSK's and BRUSK's CAN2 checks.
    QVERIFY2(testers >= 17, qPrintable(QString::number(testers)));
    QCOMPARE(channelTwo, 2);
}

void TestCanSilence::aSilentChannelIsNamed()
{
    QFETCH(QString, type);
    QFETCH(QString, serial);
    QFETCH(QString, nodeId);
    QFETCH(QByteArray, bench);
    QFETCH(int, channel);

    QVERIFY(StandSim_LoadScenario(bench.constData()) == 1);
    const std::unique_ptr<GenericAutotester> tester(CreateUnitAutotester(type, serial, nodeId));
    QVERIFY(tester != nullptr);
    QStringList checks;
    for (const QString& test : tester->GetTestNames()) {
        if (CheckOf(test) != nullptr)
            checks << test;
    }
    Select(tester.get(), checks, {});
    QObject::connect(
        tester.get(), &GenericAutotester::TestFactorChanged, tester.get(),
        [channel, first = checks.first()](const QString& name) {
            if (name == first)
                Silence(channel);
        },
        Qt::DirectConnection);
    autotestfixture::Technician technician;
    const Report report = Run(tester.get());
    QVERIFY(report.finished);
    const QString all = report.lines.join('\n') + "\n--\n" + report.status.join('\n');
    QCOMPARE(tester->RunOutcome(), GenericAutotester::Outcome::Completed);
    QVERIFY2(testsupport::SupplyIsOff(), qPrintable(testsupport::SupplyState()));

    const QRegularExpression sentence(SentencePattern(false));
    const QStringList names = tester->GetTestNames();
    for (const QString& test : checks) {
        const CanCheck* check = CheckOf(test);
        const QStringList section = report.Section(test);
        const QStringList said = section.filter(sentence);
        const int status = report.statuses.value(names.indexOf(test));
        if (check->channel != channel) {
            QVERIFY2(status == 0, qPrintable(test + "\n" + all));
            QVERIFY2(said.isEmpty(), qPrintable(test + "\n" + all));
            continue;
        }
        QVERIFY2(status == 1, qPrintable(test + "\n" + all));
        QVERIFY2(said.size() == 1, qPrintable(test + "\n" + all));
        const QRegularExpressionMatch match = sentence.match(said.first());
        QCOMPARE(match.captured(1).toInt(), channel);
        QString request = QString::fromLatin1(check->request);
        if (check->channel == 1)
            request = request.arg(tester->unitNodeId);
        QCOMPARE(match.captured(2), request);
        const double seconds = match.captured(3).toDouble();
        QVERIFY2(seconds >= check->leastSeconds, qPrintable(said.first()));
        // After the test's result, and in red in the window.
        QVERIFY2(section.indexOf(said.first()) > section.indexOf(QStringLiteral("Result: test failed.")),
                 qPrintable(section.join('\n')));
        QVERIFY2(report.status.contains(QStringLiteral("red: ") + said.first()), qPrintable(all));
        QVERIFY2(report.html.join('\n').contains(said.first().toHtmlEscaped()), qPrintable(report.html.join('\n')));
    }
}

void TestCanSilence::bluskWithItsCan2Silent_data()
{
    QTest::addColumn<bool>("russian");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QString>("request");
    QTest::newRow("English") << false << "Result: test failed." << "messages 0x1E5, 0x082";
    QTest::newRow("Russian") << true << "Результат: тест не пройден." << "сообщения 0x1E5, 0x082";
}

// The case: BLUSK1 whose CAN2 does not answer ("can2": false in the scenario).
void TestCanSilence::bluskWithItsCan2Silent()
{
    if (!testsupport::InThisShard(0))
        QSKIP("another share's");
    QFETCH(bool, russian);
    QFETCH(QString, result);
    QFETCH(QString, request);
    const testsupport::RussianTexts texts(russian);
    QVERIFY(texts.Loaded());

    QJsonObject unit;
    for (const QJsonValue& value : benchunits::BuiltInUnits()) {
        if (value.toObject().value(QStringLiteral("family")).toString() == QLatin1String("blusk"))
            unit = value.toObject();
    }
    QVERIFY(!unit.isEmpty());
    unit.insert(QStringLiteral("can2"), false);
    const QByteArray bench =
        QJsonDocument(QJsonObject{{QStringLiteral("units"), QJsonArray{unit}}}).toJson(QJsonDocument::Compact);
    QVERIFY(StandSim_LoadScenario(bench.constData()) == 1);
    const QString serial = QString::number(unit.value(QStringLiteral("serial")).toInt());
    const std::unique_ptr<GenericAutotester> tester(CreateUnitAutotester(QStringLiteral("BLUSK1"), serial, QString()));
    QVERIFY(tester != nullptr);
    const QString can2 = tester->GetTestNames().value(1);
    Select(tester.get(), {can2}, {});
    const Report report = Run(tester.get());
    QVERIFY(report.finished);
    const QStringList section = report.Section(can2);
    const QStringList said = section.filter(QRegularExpression(SentencePattern(russian)));
    QVERIFY2(said.size() == 1, qPrintable(section.join('\n')));
    const QRegularExpressionMatch match = QRegularExpression(SentencePattern(russian)).match(said.first());
    QCOMPARE(match.captured(1), QStringLiteral("2"));
    QCOMPARE(match.captured(2), request);
    QVERIFY2(match.captured(3).toDouble() >= 0.4, qPrintable(said.first()));
    QVERIFY2(section.indexOf(result) >= 0 && section.indexOf(result) < section.indexOf(said.first()),
             qPrintable(section.join('\n')));
    QVERIFY2(report.status.contains(QStringLiteral("red: ") + said.first()), qPrintable(report.status.join('\n')));
}

QTEST_MAIN(TestCanSilence)
#include "tst_cansilence.moc"
