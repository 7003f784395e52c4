#pragma once
// What the handler sets of the multi-input units (SELTA, BNESTO) share. These units take one input
// group at a time: the stand wires the group (the unit model's connection), emulates the sensor on it
// and reads the unit's view of it. Their parameter texts have two kinds: 0 the unit's load and supply
// voltage, 1 a group and that group's fields.

#include "operations/handlers/shared.h"
#include "operations/operationorv.h"
#include "stand/orv_exception.h"

#include <QDebug>

#include <utility>

namespace multiinput {

// Runs a step at once, or through first when the caller tries every step (a switch-off).
template <class Action>
void Step(FirstStandError* first, Action&& step)
{
    if (first != nullptr)
        first->Try(std::forward<Action>(step));
    else
        step();
}

// The clear routine: the supply off, then clearConnections undoes the stand setup of the wired group;
// every step is tried, the first stand error is raised at the end.
void ClearParameters(OperationORV& op, void (*clearConnections)(OperationORV& op, FirstStandError* first));
// The steps of a clear of the wired group: M1's serial line (relay word off, RS-485 slave off) and the
// sine output.
void ReleaseSerialLine(OperationORV& op, FirstStandError* first);
void StopSine(OperationORV& op, FirstStandError* first);

// What the parameter routines of one family differ in (Model: its unit model class, which has the
// connection and its stand lines word ConnectionLines()).
template <class Model>
struct Entry {
    // Whether the load kShortCircuitLoad is taken.
    bool shortCircuitLoad;
    // The switch to another group, before the model takes it: undoes the group wired so far and sets
    // up what the new group needs beyond its stand lines.
    void (*switchGroup)(OperationORV& op, Model& model, quint32 group);
    // The fields of the wired group.
    void (*groupFields)(OperationORV& op, Model& model, const ParameterText& fields, const QString& text);
};

// A parameter text. Kind 0: fields 2 volts and 3 the load (the whole rest of the text), through
// ApplyUnitLoad. Kind 1: field 2 the group; another group than the wired one is switched to and its
// stand lines sent, then the group's fields are set. Any other kind changes nothing; so does kind 1
// without a unit model of the family's class. The kind, the group, the volts and the load are taken
// whole: "x" is refused, never kind, group or load 0.
template <class Model>
void SetParameters(OperationORV& op, const Entry<Model>& entry, const QString& text)
{
    qDebug() << "--- Param set ---";
    const ParameterText fields(text);
    const std::optional<quint32> kind = fields.TakeWhole(op, 1, "Kind");
    if (!kind)
        return;
    if (*kind == 0) {
        if (fields.Whole(op, {{2, "Supply voltage"}, {3, "Load", kTextNumber, true}}))
            ApplyUnitLoad(op, fields.Field(2), fields.Rest(3), entry.shortCircuitLoad);
        return;
    }
    if (*kind != 1) {
        qDebug() << "Unknown parameter setup" << *kind;
        return;
    }
    qDebug() << "Parameter setup...";
    auto* model = dynamic_cast<Model*>(op.unit);
    if (model == nullptr)
        return;
    const std::optional<quint32> taken = fields.TakeWhole(op, 2, "Group");
    if (!taken)
        return;
    const quint32 group = *taken;
    if (static_cast<qint64>(group) != model->connection) {
        entry.switchGroup(op, *model, group);
        model->connection = static_cast<int>(group);
        qDebug() << "Connection changed to" << group;
        op.m1.SendSPI(T_M1_SPI::CodeLines, model->ConnectionLines());
    }
    entry.groupFields(op, *model, fields, text);
}

} // namespace multiinput
