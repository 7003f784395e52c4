#include "stand/supplyrecord.h"

#include "stand/orv_exception.h"
#include "stand/standfault.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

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

// Where the record is kept on disk (KeepOnDisk); empty: nowhere. Under Lock().
QString& DiskPath()
{
    static QString path;
    return path;
}

const QByteArray kFileHead("TESMAR unit tester: supply left on, version 1");

// Under Lock(): the file says what the record holds. Nothing left on: no file (a file that cannot be
// removed keeps saying that something may be on, the safe side). Something left on: the record is
// written whole to a new file that then takes the old one's place, so that a kill or a full disk
// never leaves half a record; where even that fails, the file with its name alone (made or emptied,
// which needs no room) reads as every part left on.
void Store(const State& record)
{
    const QString& path = DiskPath();
    if (path.isEmpty())
        return;
    if (!record.LeftOn()) {
        QFile::remove(path);
        return;
    }
    QString problem = record.problem;
    if (record.error != nullptr) {
        ORV_Exception said(*record.error);
        said.moduleName = ORV_Exception::ModuleName(said.address);
        problem = standfault::ErrorLine(said);
    }
    problem.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    const QByteArray bytes = kFileHead + "\nparts " + QByteArray::number(record.parts) + "\nproblem "
                             + problem.toUtf8() + "\n";
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return;
    // An older record of fewer parts would hide what failed since: emptied, it says every part.
    QFile bare(path);
    bare.open(QIODevice::WriteOnly | QIODevice::Truncate);
}

// What the file at path says was left on: its parts and problem; every part when it cannot be read.
State Load(const QString& path)
{
    State left;
    QFile file(path);
    if (!file.exists())
        return left;
    left.parts = AllChannels | BdmSupply;
    if (!file.open(QIODevice::ReadOnly))
        return left;
    const QList<QByteArray> lines = file.readAll().split('\n');
    bool number = false;
    const int parts = lines.value(1).startsWith("parts ") ? lines.value(1).mid(6).toInt(&number) : 0;
    if (lines.value(0) != kFileHead || !number || parts <= 0 || parts > (AllChannels | BdmSupply)
        || !lines.value(2).startsWith("problem "))
        return left;
    left.parts = parts;
    left.problem = QString::fromUtf8(lines.value(2).mid(8));
    return left;
}

} // namespace

namespace {

// The program's end (SetEndAsked) and whether a switch-off failed since; under Lock().
struct EndState {
    bool asked = false;
    bool refused = false;
    int refusedZeroing = 0;
    int refusedOff = 0;
};

EndState& End()
{
    static EndState end;
    return end;
}

// refused: the stand refused a switch-off (in the program's end, the end does not send it again).
void Failed(int parts, const QString& problem, std::shared_ptr<const ORV_Exception> error, bool refused = true)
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
    if (End().asked && refused)
        End().refused = true;
    Store(record);
}

} // namespace

void SetEndAsked(bool asked)
{
    std::lock_guard<std::mutex> guard(Lock());
    if (End().asked == asked)
        return;
    End() = EndState();
    End().asked = asked;
}

bool EndAsked()
{
    std::lock_guard<std::mutex> guard(Lock());
    return End().asked;
}

bool RefusedInEnd()
{
    std::lock_guard<std::mutex> guard(Lock());
    return End().asked && End().refused;
}

void RestartEndTries()
{
    std::lock_guard<std::mutex> guard(Lock());
    const bool asked = End().asked;
    End() = EndState();
    End().asked = asked;
}

void RefusedInEnd(bool zeroing, int parts)
{
    std::lock_guard<std::mutex> guard(Lock());
    if (!End().asked)
        return;
    (zeroing ? End().refusedZeroing : End().refusedOff) |= parts & (AllChannels | BdmSupply);
}

int RefusedInEnd(bool zeroing)
{
    std::lock_guard<std::mutex> guard(Lock());
    return zeroing ? End().refusedZeroing : End().refusedOff;
}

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

void NotKnownOff(int parts, const QString& problem)
{
    Failed(parts, problem, nullptr, false);
}

void SwitchedOff(int parts)
{
    std::lock_guard<std::mutex> guard(Lock());
    State& record = Record();
    if ((record.parts & parts) == 0)
        return;
    record.parts &= ~parts;
    record.earlierParts &= record.parts;
    if (record.parts == 0) {
        record.problem.clear();
        record.error.reset();
    }
    ++record.changes;
    Store(record);
}

void ConfirmedOff()
{
    std::lock_guard<std::mutex> guard(Lock());
    State& record = Record();
    record.parts = 0;
    record.earlierParts = 0;
    record.problem.clear();
    record.error.reset();
    ++record.changes;
    Store(record);
}

void KeepOnDisk(const QString& path)
{
    std::lock_guard<std::mutex> guard(Lock());
    DiskPath() = path;
    if (path.isEmpty())
        return;
    State& record = Record();
    const State left = Load(path);
    if (left.LeftOn()) {
        record.parts |= left.parts;
        record.earlierParts |= left.parts;
        if (record.error == nullptr && record.problem.isEmpty())
            record.problem = left.problem;
        ++record.changes;
    }
    // What this run holds already goes to the disk as well (nothing, usually).
    if (record.LeftOn() || left.LeftOn())
        Store(record);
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
    {
        std::lock_guard<std::mutex> guard(Lock());
        End() = EndState();
    }
    ConfirmedOff();
}

} // namespace supplyrecord
