// libFuzzer target: arbitrary parameter, request and values paths of every bound handler set against
// the simulated stand. The first byte picks the unit; every following line is one call, its first
// character choosing the path (parameter text, values read, request text, timer) and the rest of the
// line being the text. Texts come from windows and testers but are only text: whatever they hold,
// no handler may read outside a table or a frame, and the unit's clear routine must still run.

#include "operations/operationorv.h"
#include "stand/orv_library.h"
#include "stand/standclock.h"
#include "standsim/standsim_api.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// One row per unit whose handler set is bound; a new family adds its row here.
const std::array<const char*, 44> kUnits = {
    "BGARN22", "BGARN5", "BGARN23", "BHUMRA3", "BHUMRA39", "BFELK1",   "TROVA1",  "BGARN13",
    "BPALOR1", "BLORT1", "BWOLK1",  "BWERN5",  "BWERN7M7", "BRUSK22", "BKIMO2", "BKIMOW",
    "BGLIMA1", "BGLIMB1", "BGLIMC1", "BGLIMD1",
    "BHESP1",  "BTARP41", "BVINTA", "BMOVR1", "BRONK2", "BRONK4", "BNIRT", "BVORKA1", "BVORK1", "BFOSK12", "BTIVEN1", "BSOMAR1",
    "BJURTEN3", "BJURT1", "BPERVA1", "BKORD1", "BKORD51", "BDREVK2", "BLUSK7",
    "BSELTA1", "BSELTA2", "BMERK12", "BZEFT1", "BNESTO1",
};

struct Unit {
    std::unique_ptr<OperationORV> operation;
};
std::array<Unit, kUnits.size()> units;

void Require(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "handler rule broken: %s\n", what);
        std::abort();
    }
}

void Quiet(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    // The handlers note every refused text as a debug line: only warnings and worse are worth seeing.
    if (type != QtDebugMsg && type != QtInfoMsg)
        std::fprintf(stderr, "%s\n", qPrintable(message));
}

OperationORV& UnitOperation(size_t row)
{
    Unit& unit = units[row];
    if (!unit.operation) {
        unit.operation = std::make_unique<OperationORV>();
        unit.operation->CreateBlock(QString::fromLatin1(kUnits[row]), 13);
        unit.operation->SetVoltage(48);
    }
    return *unit.operation;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication application(*argc, *argv);
    qInstallMessageHandler(Quiet);
    StandClock::SetScale(0.0001);
    qputenv("ORV_TIME_SCALE", "0.0001");

    // The exchange log would record every fuzzed exchange: a file where its folder would go keeps
    // it from opening, in a working folder of the fuzzer's own.
    static QTemporaryDir folder;
    Require(folder.isValid() && QDir::setCurrent(folder.path()), "a working folder");
    QFile blocker(QStringLiteral("logs"));
    Require(blocker.open(QIODevice::WriteOnly), "the log folder blocked");

    StandSim_Reset();
    ORV_Library::Instance().OpenLibrary(QStringLiteral("ORVLibrarySTM.dll"));
    Require(ORV_Library::Instance().IsOpened(), "the simulated stand opens");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    OperationORV& operation = UnitOperation(data[0] % kUnits.size());
    const QByteArray text(reinterpret_cast<const char*>(data + 1), static_cast<int>(size - 1));
    for (const QByteArray& line : text.split('\n')) {
        if (line.isEmpty())
            continue;
        const QString rest = QString::fromLatin1(line.mid(1));
        switch (static_cast<uint8_t>(line[0]) % 4) {
        case 0:
            operation.SetParameters(rest);
            break;
        case 1:
            operation.GetTestValues();
            break;
        case 2:
            operation.RequestInfo(rest);
            break;
        default:
            operation.TimerInfo();
            break;
        }
    }
    // The switch-off path reads whatever state the texts left behind; then the unit is made ready
    // for the next input again (object access and supply).
    operation.TurnOff();
    operation.gateway.EnableClientSdo(13);
    operation.SetVoltage(48);
    StandSim_ClearTrace();
    return 0;
}
