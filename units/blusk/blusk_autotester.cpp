/*
 * Tests a BLUSK unit for its power consumption and then for an answer over CAN2. The CAN2 test
 * works through the tester's operation: it sets the supply and the parameters, waits, and reads
 * until an answer passes or the tries run out. After a failure it also reports the silent line,
 * with the message ids of the operation's unit. A cut wait ends the test without a verdict.
 */
#include "units/blusk/blusk_autotester.h"

#include "operations/blocks/blusk.h"
#include "operations/operationorv.h"
#include "stand/standclock.h"

#include <QCoreApplication>
#include <QDebug>

namespace {

const testpieces::Texts Tr{"BLUSK_autotester"};

testpieces::PowerTestRow PowerRow()
{
    testpieces::PowerTestRow row{{30.0, 600.0}};
    row.settleMs = 5000;
    return row;
}

constexpr int kVolts = 48;
// Model 7 answers on CAN2 only after its own start-up: up to three reads, each after this wait.
constexpr int kModel7Tries = 3;
constexpr uint32_t kModel7WaitMs = 20000;

} // namespace

BLUSK_autotester::BLUSK_autotester(const QString& deviceName, const QString& serial, QObject* parent)
    : GenericAutotester(deviceName, serial, parent, QString())
    , testPowerConsumption(this, Tr, QT_TRANSLATE_NOOP("BLUSK_autotester", "Power consumption test."), PowerRow())
{
    // This activity takes no constructor arguments, so its name and owner are set here; Run uses
    // owner without a check.
    testCan2.name = Tr(QT_TRANSLATE_NOOP("BLUSK_autotester", "CAN2 interface test."));
    testCan2.owner = this;
    activities.clear();
    activities << &testPowerConsumption << &testCan2;
    supplyVoltage = kVolts;
    skipIdentification = true;
    readyDelayMs = 60000;
}

BLUSK_autotester::~BLUSK_autotester()
{
    if (isRunning())
        Stop();
}

bool BLUSK_autotester::TTestCAN2::Run()
{
    GenericAutotester* tester = owner;
    tester->operation->SetVoltage(kVolts);
    tester->operation->SetParameters(QStringLiteral("1"));
    if (!tester->Sleep(500))
        return false;

    const bool model7 = tester->deviceType == QLatin1String("BLUSK7");
    // BLUSK7 can take three waits of 20 s, a minute in all, before it fails; another model gets a
    // single read half a second after the parameters.
    const int tries = model7 ? kModel7Tries : 1;
    bool passed = false;
    quint64 firstAskedAt = 0;
    for (int attempt = 0; attempt < tries && !passed; ++attempt) {
        if (model7 && !tester->Sleep(kModel7WaitMs))
            return false;
        // The messages go out with each read of the values.
        if (attempt == 0)
            firstAskedAt = StandClock::NowMs();
        tester->operation->GetTestValues();
        const QString answer = tester->operation->GetAnswerText();
        qDebug() << answer;
        // The first field is the CAN2 state.
        passed = answer.startsWith(QLatin1String("OK"));
    }
    status = passed ? 0 : 1;
    tester->ReportResult(passed, kVolts, true);
    // The cast gives null for a unit of another class; the verdict then stands without the silence
    // report.
    const auto* unit = dynamic_cast<const BlockBLUSK*>(tester->operation->Unit());
    if (!passed && unit != nullptr) {
        testpieces::CanSilence silence;
        silence.channel = 2;
        silence.messageIds = {testpieces::CanRecordId(unit->messageA), testpieces::CanRecordId(unit->messageB)};
        // Counted from the first read, not from power-on: for a BLUSK7 that fails it covers the
        // two later waits, at least 40 s, but not the first.
        silence.waitedMs = StandClock::NowMs() - firstAskedAt;
        testpieces::ReportCanSilence(tester, silence);
    }
    return true;
}
