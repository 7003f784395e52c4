// The gateway's letters in whole automatic runs: an object read of BHUMRA3's logic levels test, and the
// identification's name and version reads, answered with 'T', 'A' or 'N' in byte 1 of an answer that is
// not the gateway's letter answer (a count of 84 over one byte, over two, over none): the stand failed,
// said in the stand's sentence, the run has no verdict, the supply is off, and the read was asked once.
// The gateway's own whole letter answer (the unit silent on its bus) stays the unit's: its test fails.
#include "framework/unitregistry.h"
#include "stand/orv_exception.h"
#include "tests/support/autotesterrun.h"
#include "tests/support/benchunits.h"
#include "tests/support/standsim.h"
#include "units/unitpackages.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <atomic>

#include <memory>

using namespace unitrun;
using testsupport::Bytes;
using testsupport::Data;

namespace {

enum Read { LogicLevelsRead, NameRead, VersionRead };

// The object the identification reads first (request bytes 1 and 2 of 0x18): the unit's name.
constexpr int kNameObject = 0x1008;

// Injects the scripted answer for the next object read once the stand has received the frame after
// which that read comes: the client SDO's set-up before the name read, the name read before the
// version read. A hook of the simulated stand, in the thread that sends.
struct NextReadAnswer {
    int afterCommand = 0;
    int afterObject = -1; // -1: any
    QByteArray answer;
    std::atomic<bool> injected{false};

    static void Hook(void* context)
    {
        auto* self = static_cast<NextReadAnswer*>(context);
        if (self->injected)
            return;
        uint8_t frame[255];
        const int count = StandSim_TraceCount();
        const int length = count > 0 ? StandSim_TraceFrame(count - 1, frame, sizeof frame, nullptr) : -1;
        if (length < 5 || frame[0] != 1 || frame[4] != self->afterCommand)
            return;
        if (self->afterObject >= 0 && (length < 7 || (frame[5] << 8 | frame[6]) != self->afterObject))
            return;
        self->injected = true;
        StandSim_InjectAnswer(1, 0x18, Data(self->answer), self->answer.size(), 1);
    }
};

// The object reads (0x18) the stand received, as payload hex.
int ObjectReads()
{
    int reads = 0;
    for (const QByteArray& payload : testsupport::PayloadsTo(1))
        reads += !payload.isEmpty() && uint8_t(payload.at(0)) == 0x18 ? 1 : 0;
    return reads;
}

// The built-in BGARN22 (serial 1001) alone on the bench, at another node id.
QByteArray BgarnAtNode(int node)
{
    for (const QJsonValue& value : benchunits::BuiltInUnits()) {
        QJsonObject unit = value.toObject();
        if (unit.value(QStringLiteral("serial")).toInt() != 1001)
            continue;
        unit.insert(QStringLiteral("nodeId"), node);
        return QJsonDocument(QJsonObject{{QStringLiteral("units"), QJsonArray{unit}}}).toJson(QJsonDocument::Compact);
    }
    return {};
}

} // namespace

Q_DECLARE_METATYPE(Read)

class TestGatewayLetterRuns : public autotestfixture::FolderPerTest
{
    Q_OBJECT

private slots:
    void initTestCase() { RegisterUnitPackages(); }
    void cleanupTestCase() { StandSim_SetExchangeHook(nullptr, nullptr); }

    void notWholeIsTheStands_data();
    void notWholeIsTheStands();
    void theGatewaysOwnLetterIsTheUnits();
    void aNodeAnswerCutShortIsTheStands_data();
    void aNodeAnswerCutShortIsTheStands();
};

void TestGatewayLetterRuns::notWholeIsTheStands_data()
{
    QTest::addColumn<Read>("read");
    QTest::addColumn<QByteArray>("data"); // what the answer carries between its echo and its 0x0D

    for (const char letter : {'T', 'A', 'N'}) {
        const QList<QPair<const char*, QByteArray>> shapes = {
            {"over one byte", Bytes({letter, 1})},
            {"over two bytes", Bytes({letter, 'B', 'G'})},
            {"over nothing", Bytes({letter})},
        };
        for (const auto& shape : shapes) {
            QTest::addRow("logic levels read, '%c' %s", letter, shape.first) << LogicLevelsRead << shape.second;
            QTest::addRow("name read, '%c' %s", letter, shape.first) << NameRead << shape.second;
            QTest::addRow("version read, '%c' %s", letter, shape.first) << VersionRead << shape.second;
        }
    }
}

void TestGatewayLetterRuns::notWholeIsTheStands()
{
    QFETCH(Read, read);
    QFETCH(QByteArray, data);

    const bool logic = read == LogicLevelsRead;
    const std::unique_ptr<GenericAutotester> tester(CreateUnitAutotester(logic ? "BHUMRA3" : "BGARN22",
                                                                         logic ? "1002" : "1001", QString()));
    QVERIFY(tester != nullptr);
    QString test = logic ? QStringLiteral("Logic levels detection check.") : QStringLiteral("CAN bus exchange test.");
    for (const QString& name : tester->GetTestNames()) {
        if (name.contains(test))
            test = name;
    }
    Select(tester.get(), {test}, {});

    NextReadAnswer next;
    next.answer = data;
    if (logic) {
        // Every object read of the test, from its start on.
        QObject::connect(
            tester.get(), &GenericAutotester::TestFactorChanged, tester.get(),
            [test, data](const QString& name) {
                if (name != test)
                    return;
                StandSim_ClearTrace();
                StandSim_InjectAnswer(1, 0x18, Data(data), data.size(), -1);
            },
            Qt::DirectConnection);
    } else {
        next.afterCommand = read == NameRead ? 0x17 : 0x18;
        next.afterObject = read == NameRead ? -1 : kNameObject;
        StandSim_SetExchangeHook(&NextReadAnswer::Hook, &next);
    }

    autotestfixture::Technician technician;
    const Report report = Run(tester.get());
    StandSim_SetExchangeHook(nullptr, nullptr);
    const int hits = StandSim_FaultHits();
    StandSim_ClearFaults();
    QVERIFY(report.finished);
    // Asked once: the read that was answered so is not asked again, nor any after it.
    QCOMPARE(hits, 1);
    if (logic)
        QCOMPARE(ObjectReads(), 1);
    QCOMPARE(tester->RunOutcome(), GenericAutotester::Outcome::StandError);
    const QString error = QStringLiteral("Error status 0; address 1 (Gateway CAN (M2)); error code 24, %1.")
                              .arg(int(uint8_t(data.at(0))));
    VerifyStandEndedTheRun(report, error);
    for (const QString& text : report.lines + report.status) {
        for (const char* verdict : {"test failed", "test passed", "could not be read"})
            QVERIFY2(!text.contains(QLatin1String(verdict)), qPrintable(text));
    }
    if (read == VersionRead) {
        // The name was read whole before it.
        QVERIFY(next.injected);
    }
}

// The same test with the unit silent on its bus: the gateway answers every object read with its own
// whole 'T' answer, the unit's silence, and the test fails as it always did.
void TestGatewayLetterRuns::theGatewaysOwnLetterIsTheUnits()
{
    const std::unique_ptr<GenericAutotester> tester(CreateUnitAutotester("BHUMRA3", "1002", QString()));
    QVERIFY(tester != nullptr);
    QString test = QStringLiteral("Logic levels detection check.");
    for (const QString& name : tester->GetTestNames()) {
        if (name.contains(test))
            test = name;
    }
    Select(tester.get(), {test}, {});
    QObject::connect(
        tester.get(), &GenericAutotester::TestFactorChanged, tester.get(),
        [test](const QString& name) {
            if (name != test)
                return;
            const uint8_t off = 0;
            StandSim_SetModuleState(1, "can", &off, 1);
        },
        Qt::DirectConnection);
    autotestfixture::Technician technician;
    const Report report = Run(tester.get());
    QVERIFY(report.finished);
    QCOMPARE(tester->RunOutcome(), GenericAutotester::Outcome::Completed);
    QVERIFY2(report.Section(test).contains(QStringLiteral("Result: test failed.")), qPrintable(report.lines.join('\n')));
    QVERIFY2(!report.status.join('\n').contains(QStringLiteral("The stand failed")), qPrintable(report.status.join('\n')));
    QVERIFY2(testsupport::SupplyIsOff(), qPrintable(testsupport::SupplyState()));
}

void TestGatewayLetterRuns::aNodeAnswerCutShortIsTheStands_data()
{
    QTest::addColumn<int>("node");
    QTest::addColumn<bool>("cut");
    for (const char letter : {'T', 'A', 'N'}) {
        QTest::addRow("unit at node %d ('%c'), node answer whole", letter, letter) << int(letter) << false;
        QTest::addRow("unit at node %d ('%c'), node answer cut before its 0x0D", letter, letter) << int(letter) << true;
    }
}

// The unit at node 84, 65 or 78: its node answer [0x16, node, 0x0D] arrives without its last byte, so
// that what came, [0x16, node], looks like the gateway's letter answer while the frame counts three
// bytes. The search does not go on to the bus dialogue as after the unit's silence: the stand failed.
void TestGatewayLetterRuns::aNodeAnswerCutShortIsTheStands()
{
    QFETCH(int, node);
    QFETCH(bool, cut);
    QVERIFY(StandSim_LoadScenario(BgarnAtNode(node).constData()) == 1);
    const std::unique_ptr<GenericAutotester> tester(CreateUnitAutotester("BGARN22", "1001", QString()));
    QVERIFY(tester != nullptr);
    QString test = QStringLiteral("CAN bus exchange test.");
    for (const QString& name : tester->GetTestNames()) {
        if (name.contains(test))
            test = name;
    }
    Select(tester.get(), {test}, {});
    if (cut)
        StandSim_InjectFault(1, 0x16, StandSimFaultTruncate, 4 + 2, 1);
    autotestfixture::Technician technician;
    const Report report = Run(tester.get());
    QVERIFY(report.finished);
    if (!cut) {
        QCOMPARE(tester->RunOutcome(), GenericAutotester::Outcome::Completed);
        QVERIFY2(report.Section(test).contains(QStringLiteral("Result: test passed.")), qPrintable(report.lines.join('\n')));
        return;
    }
    QCOMPARE(StandSim_FaultHits(), 1);
    QCOMPARE(tester->RunOutcome(), GenericAutotester::Outcome::StandError);
    VerifyStandEndedTheRun(report, QStringLiteral("Error status 0; address 1 (Gateway CAN (M2)); error code 22, %1.").arg(node));
    // No dialogue on the bus after it (the 0x07E0 search's messages).
    QCOMPARE(testsupport::IndexOf(testsupport::Sent({1}), QStringLiteral("1:05010007e0")), -1);
}

QTEST_MAIN(TestGatewayLetterRuns)
#include "tst_gatewayletterruns.moc"
