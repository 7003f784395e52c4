// libFuzzer target: arbitrary scenario texts for the simulated stand. A text is either refused (the
// stand keeps what it had) or applied; either way every module must then still answer its name and
// version. Values of the wrong type or out of range must
// not crash the parser or the modules and units built from it.

#include "standsim/standsim_api.h"

#include <QByteArray>
#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>

namespace {

uint32_t handleA = 0;
uint32_t handleB = 0;

void Require(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "scenario rule broken: %s\n", what);
        std::abort();
    }
}

// Sends a one-byte command to a module and checks that a whole frame came back.
void AskModule(uint8_t address, uint8_t command)
{
    uint8_t request[] = {address, 2, 0, 1, command};
    uint8_t answer[255] = {};
    uint32_t count = sizeof answer;
    const uint8_t status = ORV_Send(address == 1 ? handleA : handleB, request, sizeof request, answer, &count);
    Require(status == 0, "a module answers its name and version");
    Require(count >= 6 && count <= sizeof answer, "the answer is a whole frame");
    Require(answer[4] == command && answer[count - 1] == 0x0D, "the answer echoes the command and ends with 0x0D");
    // A name of any length the scenario gives (up to what a frame carries) goes out whole under its header.
    Require(static_cast<uint32_t>(answer[2] << 8 | answer[3]) + 4 == count, "the header counts the answer that came");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication application(*argc, *argv);
    // A scenario may ask for a very slow line; its waits must not pass for hangs.
    qputenv("ORV_TIME_SCALE", "0.0001");
    StandSim_Reset();
    Require(ORV_Load() == 0 && ORV_Open(&handleA, "Dual RS232 A") == 0 && ORV_Open(&handleB, "Dual RS232 B") == 0,
            "the simulated stand opens");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The export takes a C string: the text ends at its first zero byte.
    const QByteArray text(reinterpret_cast<const char*>(data), static_cast<int>(size));
    StandSim_LoadScenario(text.constData());
    // The BDM loader (address 2) answers only while the supply powers its controller.
    for (uint8_t address : {1, 3, 4, 5, 6}) {
        AskModule(address, 'N');
        AskModule(address, 'V');
    }
    StandSim_ClearTrace();
    return 0;
}
