#include "stand/supplyrecord.h"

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

void SwitchOffFailed(int parts, const QString& problem)
{
    parts &= AllChannels | BdmSupply;
    if (parts == 0)
        return;
    std::lock_guard<std::mutex> guard(Lock());
    State& record = Record();
    record.parts |= parts;
    record.problem = problem;
    ++record.changes;
}

void SwitchedOff(int parts)
{
    std::lock_guard<std::mutex> guard(Lock());
    State& record = Record();
    if ((record.parts & parts) == 0)
        return;
    record.parts &= ~parts;
    if (record.parts == 0)
        record.problem.clear();
    ++record.changes;
}

State Current()
{
    std::lock_guard<std::mutex> guard(Lock());
    return Record();
}

bool LeftOn()
{
    return Current().LeftOn();
}

int Channels()
{
    return Current().parts & AllChannels;
}

void ResetForTest()
{
    std::lock_guard<std::mutex> guard(Lock());
    State& record = Record();
    record.parts = 0;
    record.problem.clear();
    ++record.changes;
}

} // namespace supplyrecord
