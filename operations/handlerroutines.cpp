#include "operations/operationorv.h"

#include "operations/textnumbers.h"
#include "stand/orv_exception.h"
#include "stand/standfault.h"

#include <QDebug>

// The handler routines of the unit type, each stand error caught where the routine ends.

namespace {

// Counts a handler routine as running until it returns or throws.
class RoutineScope
{
public:
    explicit RoutineScope(int& running)
        : count(running)
    {
        ++count;
    }
    ~RoutineScope() { --count; }
    RoutineScope(const RoutineScope&) = delete;
    RoutineScope& operator=(const RoutineScope&) = delete;

private:
    int& count;
};

} // namespace

// ---- handler set ----

void OperationORV::SetParametersWithVoltage(const QString& params, int volts)
{
    const quint32 settings = textVoltageSettings;
    SetParameters(params);
    if (textVoltageSettings != settings && supplyVolts == volts)
        return;
    SetVoltage(volts);
}

bool OperationORV::RefusedWhole(const QString& text)
{
    // A field beyond every field would read as 0 in whichever handler reads it: refused whole, before
    // the handler sends anything.
    const QString refused = TextNumbersRefusal(text);
    if (refused.isEmpty())
        return false;
    qDebug().noquote() << refused;
    RefuseText(refused);
    return true;
}

void OperationORV::SetParameters(QString params)
{
    textRefusal.clear();
    if (SetParametersFunc == nullptr || RefusedWhole(params))
        return;
    RunRoutine("SetParameters", [&] { CutByStop([&] { SetParametersFunc(*this, params); }); });
}

void OperationORV::GetTestValues()
{
    if (GetTestValuesFunc == nullptr)
        return;
    RunRoutine("GetTestValues", [&] { CutByStop([&] { GetTestValuesFunc(*this); }); });
}

int OperationORV::RequestInfo(QString args)
{
    textRefusal.clear();
    if (RequestInfoFunc == nullptr)
        return 0;
    if (RefusedWhole(args)) {
        // The last answer is no answer to this request: a refused request answers nothing.
        answerText.clear();
        return 0;
    }
    int answered = 0;
    // Not cut by the stop: a request puts back what it changed for its reading (a pulse counter, a
    // line) after its wait, which the stop ends at once (HandlerWait).
    RunRoutine("RequestInfo", [&] { answered = RequestInfoFunc(*this, args); });
    return answered;
}

void OperationORV::TimerInfo()
{
    if (TimerInfoFunc == nullptr)
        return;
    RunRoutine("TimerInfo", [&] { CutByStop([&] { TimerInfoFunc(*this); }); });
}

void OperationORV::RunRoutine(const char* name, const std::function<void()>& routine)
{
    RoutineScope running(handlerRoutines);
    try {
        // A stand module that fails in the routine ends its waits and its stand commands, whoever
        // catches the failure (what puts back the unit's state runs whole): in a manual window's routine
        // as in a test's. The window's next routine goes on.
        const StandFaultRecord::EndingWork ending(standFaults);
        routine();
    } catch (const ORV_Exception& error) {
        qDebug() << name << error.moduleName;
        KeepHandlerError(error);
    }
}

void OperationORV::KeepHandlerError(const ORV_Exception& error)
{
    auto kept = std::make_unique<ORV_Exception>(error);
    kept->KeepData();
    // Every handler routine's error passes here: a stand module that failed goes on to the caller with
    // its own bytes, so that no test reads the zeros it left as the unit's answer.
    if (raiseStandModuleErrors && IsStandModuleError(*kept))
        kept->raise();
    handlerError = std::move(kept);
}

bool OperationORV::IsStandModuleError(const ORV_Exception& error)
{
    return standfault::IsStandModuleError(error);
}

std::unique_ptr<ORV_Exception> OperationORV::TakeHandlerError()
{
    return std::move(handlerError);
}

