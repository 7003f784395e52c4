#include "stand/supplyrecord.h"

#include "stand/orv_exception.h"
#include "stand/standfault.h"

#include <mutex>

namespace supplyrecord {

namespace {

// A standard lock, so that the thread sanitizer sees the hand-over between the stand threads that
// write and the window thread that reads.
std::mutex& Lock()
{
    static std::mutex lock;
    return lock;
}

State& Record()
{
    static State record;
    return record;
}

} // namespace

namespace {

void Failed(int parts, const QString& problem, std::shared_ptr<const ORV_Exception> error)
{
    parts &= AllChannels | BdmSupply;
    if (parts == 0)
        return;
    std::lock_guard<std::mutex> guard(Lock());
    State& record = Record();
    record.parts |= parts;
    record.problem = problem;
    record.error = std::move(error);
    ++record.changes;
}

} // namespace

void SwitchOffFailed(int parts, const QString& problem)
{
    Failed(parts, problem, nullptr);
}

void SwitchOffFailed(int parts, const ORV_Exception& error)
{
    // Its own copy of the bytes: the module's answer buffer is the next exchange's.
    auto kept = std::make_shared<ORV_Exception>(error);
    kept->KeepData();
    Failed(parts, QString(), std::move(kept));
}

void SwitchedOff(int parts)
{
    std::lock_guard<std::mutex> guard(Lock());
    State& record = Record();
    if ((record.parts & parts) == 0)
        return;
    record.parts &= ~parts;
    if (record.parts == 0) {
        record.problem.clear();
        record.error.reset();
    }
    ++record.changes;
}

State Current()
{
    State state;
    {
        std::lock_guard<std::mutex> guard(Lock());
        state = Record();
    }
    // Said in the reader's language, outside the lock: the kept error is never changed, only replaced.
    if (state.error != nullptr) {
        ORV_Exception said(*state.error);
        said.moduleName = ORV_Exception::ModuleName(said.address);
        state.problem = standfault::ErrorLine(said);
    }
    return state;
}

bool LeftOn()
{
    std::lock_guard<std::mutex> guard(Lock());
    return Record().LeftOn();
}

int Channels()
{
    std::lock_guard<std::mutex> guard(Lock());
    return Record().parts & AllChannels;
}

void ResetForTest()
{
    std::lock_guard<std::mutex> guard(Lock());
    State& record = Record();
    record.parts = 0;
    record.problem.clear();
    record.error.reset();
    ++record.changes;
}

} // namespace supplyrecord
