/*
 * Switch-off steps for the wired input group: a full clear passes a collector so later steps still
 * run after an error, while a group switch passes null and stops at the first.
 */
#include "operations/handlers/multiinput.h"

namespace multiinput {

void ClearParameters(OperationORV& op, void (*clearConnections)(OperationORV& op, FirstStandError* first))
{
    qDebug() << "--- Param clear ---";
    FirstStandError first;
    first.Try([&op] { op.TurnOnBlock(OperationORV::TURN_OFF_SELTA_SPECIFIC, 0, 0); });
    // Handing over first keeps one failed step from skipping the rest.
    clearConnections(op, &first);
    first.Rethrow();
}

void ReleaseSerialLine(OperationORV& op, FirstStandError* first)
{
    qDebug() << "UART4 disconnect - ClearConnections()";
    Step(first, [&op] { op.m1.SendSPI(T_M1_SPI::CodeWord, 0); });
    Step(first, [&op] { op.m1.SetRs485SlaveMode(0, 0, 0, nullptr, nullptr); });
}

void StopSine(OperationORV& op, FirstStandError* first)
{
    qDebug() << "SinDAC <- f=0,A=0 - ClearConnections()";
    Step(first, [&op] { op.m1.SetSinewave(0, 0); });
}

} // namespace multiinput
