/*
 * Tests the interfaces of a BRUSK unit by sending it a numbered command and reading back a row of
 * pass flags. Six interface tests share RunPlan, which sends the node id, then the command, and
 * reads the flags up to three times. The tests differ just in their plan: which command, when it
 * is sent, how long to wait and which flag decides. ReadTestValues refreshes the flags, which are
 * members of the tester shared by the tests, so each test judges its flag right after a read.
 */
#include "units/brusk/brusk_autotester.h"

#include "framework/testpieces.h"
#include "operations/blocks/brusk.h"
#include "operations/operationorv.h"
#include "stand/standclock.h"

#include <QCoreApplication>
#include <QDebug>

namespace {

const testpieces::Texts Tr{"BRUSK_autotester"};

const testpieces::PowerTestRow kPowerRow{{30.0, 500.0}};
constexpr int kTries = 3;

// The commands of the parameter text.
enum Command : uint { NodeId = 1, Can2 = 2, Gps = 3, Gprs = 4, Rs485_1 = 5, Rs485_2 = 6, Rs232_2 = 7 };

} // namespace

BRUSK_autotester::BRUSK_autotester(const QString& deviceName, const QString& serial, QObject* parent)
    : GenericAutotester(deviceName, serial, parent, QString())
    , testPowerConsumption(this, Tr, QT_TRANSLATE_NOOP("BRUSK_autotester", "Power consumption test."), kPowerRow)
    , testCan(this, Tr, QT_TRANSLATE_NOOP("BRUSK_autotester", "CAN bus exchange test."), &testInputVoltageRange)
    , testInputVoltageRange(this, Tr, QT_TRANSLATE_NOOP("BRUSK_autotester", "Input voltage range check."))
{
    // An exact, case-sensitive match: for other names only the CAN2 entry of this list is free of
    // the condition.
    const bool withInterfaces = deviceName == QLatin1String("BRUSK2");
    activities.clear();
    activities << &testPowerConsumption << &testCan;
    testpieces::ListActivities(this, Tr, {
        {&testCan2, QT_TRANSLATE_NOOP("BRUSK_autotester", "CAN2 exchange test.")},
        {&testGps, QT_TRANSLATE_NOOP("BRUSK_autotester", "GPS test."), withInterfaces},
        {&testGprs, QT_TRANSLATE_NOOP("BRUSK_autotester", "GPRS test."), withInterfaces},
        {&testRs485_1, QT_TRANSLATE_NOOP("BRUSK_autotester", "RS485-1 test."), withInterfaces},
        {&testRs485_2, QT_TRANSLATE_NOOP("BRUSK_autotester", "RS485-2 test."), withInterfaces},
        {&testRs232_2, QT_TRANSLATE_NOOP("BRUSK_autotester", "RS232-2 test."), withInterfaces},
    });
    activities << &testInputVoltageRange;
    highPower = true;
    readyDelayMs = 45000;
}

BRUSK_autotester::~BRUSK_autotester()
{
    // The activities are members of this class: the thread must have ended before they go.
    if (isRunning())
        Stop();
}

void BRUSK_autotester::SetTestParameters(uint command)
{
    // The text ends in a space, and the node id follows only its own command: "1 5 " for node 5,
    // but "4 " for Gprs.
    QString text = QString::number(command) + QLatin1Char(' ');
    if (command == NodeId)
        text += QString::number(unitNodeId) + QLatin1Char(' ');
    operation->SetParameters(text);
}

void BRUSK_autotester::ReadTestValues()
{
    operation->GetTestValues();
    const QString text = operation->GetAnswerText();
    qDebug() << "Values: " << text;
    ParseValues(text);
}

void BRUSK_autotester::ParseValues(const QString& text)
{
    // The order is that of the fields in the answer. A command's number is one more than the index
    // of its flag: Can2 is 2 and its result is field 1.
    bool BRUSK_autotester::*const flags[] = {&BRUSK_autotester::can1Passed,    &BRUSK_autotester::can2Passed,
                                             &BRUSK_autotester::gpsPassed,     &BRUSK_autotester::gprsPassed,
                                             &BRUSK_autotester::rs485_1Passed, &BRUSK_autotester::rs485_2Passed,
                                             &BRUSK_autotester::rs232_2Passed};
    const QStringList fields = testpieces::CompleteFields(text);
    for (int i = 0; i < fields.size(); ++i) {
        const uint value = fields[i].toUInt(nullptr, 10);
        qDebug() << QStringLiteral("№") + QString::number(i) + QStringLiteral(" Data: ") + QString::number(value);
        // Fields past the seventh are logged and dropped, which keeps the index inside flags.
        if (i >= 7) {
            qDebug() << "Out of bounds: " << i;
            continue;
        }
        // The index binds before the member access, so this picks the pointer first and then sets
        // that flag. Fields 1, 0, 1 set can1Passed, clear can2Passed and set gpsPassed.
        this->*flags[i] = value != 0;
    }
}

// Returns false only for a wait cut short, with status and result left unreported; a finished test
// returns true even when it failed, so callers must look at status.
bool BRUSK_autotester::TTestInterface::RunPlan(const Plan& plan)
{
    auto* tester = static_cast<BRUSK_autotester*>(owner);
    tester->SetTestParameters(NodeId);
    // A cut wait ends the test without a verdict: the unit was read before it was ready.
    if (plan.waitAfterNodeMs > 0 && !tester->Sleep(plan.waitAfterNodeMs))
        return false;
    // Zero means no command, which is free for this use because Command starts at 1. A plan sends
    // its command either once here or anew in each try.
    if (plan.commandBefore != 0)
        tester->SetTestParameters(plan.commandBefore);
    bool passed = false;
    for (int attempt = 0; attempt < kTries && !passed; ++attempt) {
        // Taken once, before the first command, so a later time difference spans all the tries.
        if (attempt == 0)
            firstTryAt = StandClock::NowMs();
        if (plan.commandEachTry != 0) {
            tester->SetTestParameters(plan.commandEachTry);
            if (!tester->Sleep(plan.waitAfterCommandMs))
                return false;
        }
        tester->ReadTestValues();
        passed = tester->*plan.passed;
        // This wait follows the last failed try as well, so a failing plan waits kTries times.
        if (!passed && plan.waitAfterFailedTryMs > 0 && !tester->Sleep(plan.waitAfterFailedTryMs))
            return false;
    }
    status = passed ? 0 : 1;
    tester->ReportResult(passed, 48, true);
    return true;
}

bool BRUSK_autotester::TTestCAN2::Run()
{
    // The command is repeated in each try with 200 ms to answer, so a failure takes about 900 ms
    // of waiting, 300 ms of it before the first try.
    if (!RunPlan({300, 0, Can2, 200, 0, &BRUSK_autotester::can2Passed}))
        return false;
    const auto* unit = dynamic_cast<const BlockBRUSK*>(owner->operation->Unit());
    // status is 1 only after a complete failed run. The cast gives null for a unit of another
    // type, and the extra report on the silent channel is then left out.
    if (status == 1 && unit != nullptr) {
        testpieces::CanSilence silence;
        silence.channel = 2;
        silence.messageIds = {testpieces::CanRecordId(unit->canRequest)};
        silence.waitedMs = StandClock::NowMs() - firstTryAt;
        testpieces::ReportCanSilence(owner, silence);
    }
    return true;
}

bool BRUSK_autotester::TTestGPS::Run()
{
    // The command is sent once and the flag is polled, since repeating it is not part of this
    // plan. A failing unit takes three waits of 30 seconds, about 90 seconds in all.
    return RunPlan({300, Gps, 0, 0, 30000, &BRUSK_autotester::gpsPassed});
}

bool BRUSK_autotester::TTestGPRS::Run()
{
    // Same shape as the GPS plan with shorter waits: about 30 seconds until a failure is reported.
    return RunPlan({200, Gprs, 0, 0, 10000, &BRUSK_autotester::gprsPassed});
}

bool BRUSK_autotester::TTestRS485_1::Run()
{
    return RunPlan({100, 0, Rs485_1, 200, 0, &BRUSK_autotester::rs485_1Passed});
}

bool BRUSK_autotester::TTestRS485_2::Run()
{
    return RunPlan({100, 0, Rs485_2, 200, 0, &BRUSK_autotester::rs485_2Passed});
}

bool BRUSK_autotester::TTestRS232_2::Run()
{
    // A first wait of 0 is skipped, so the command follows the node id at once.
    return RunPlan({0, 0, Rs232_2, 200, 0, &BRUSK_autotester::rs232_2Passed});
}
