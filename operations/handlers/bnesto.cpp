// The BNESTO handler set: a multi-input unit of which the stand wires one input group at a time
// (logic inputs, fuel sensor, sine input, RS-485, the pulse inputs USS 1 and 2, open sensor, CAN 2,
// USB, clock), emulates the sensor on it and reads the unit's view of it.
#include "operations/blocks/bnesto.h"
#include "operations/handlers/handlersets.h"
#include "operations/handlers/multiinput.h"
#include "operations/handlers/shared.h"
#include "operations/operationorv.h"
#include "stand/orv_exception.h"
#include "stand/standclock.h"

#include <QDebug>

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

using Model = BlockBNESTO;

// The input groups. The open sensor is group 7 and CAN 2 group 8, as the window numbers them.
enum Group {
    GroupLogic = 1,
    GroupFuel = 2,
    GroupSine = 3,
    GroupRs485 = 4,
    GroupUss1 = 5,
    GroupUss2 = 6,
    GroupOpen = 7,
    GroupCan2 = 8,
    GroupUsb = 9,
    GroupClock = 10,
};

constexpr int kLogicInputs = 12;

constexpr int Code(int index, int sub)
{
    return index * 256 + sub;
}

Model* NestoModel(OperationORV& op)
{
    return dynamic_cast<Model*>(op.unit);
}

// The pulse counter object of a USS group; 0 for another group.
int CounterObject(int group)
{
    return group == GroupUss1 || group == GroupUss2 ? Code(0x2050, group) : 0;
}

using multiinput::Step;

void BNESTO_ClearConnections(OperationORV& op, FirstStandError* first = nullptr)
{
    qDebug() << "--- Connections clear ---";
    Step(first, [&op] { op.m1.SendSPI(T_M1_SPI::CodeLines, 0); });
    const Model* model = NestoModel(op);
    switch (model != nullptr ? model->connection : 0) {
    case GroupFuel:
    case GroupRs485:
        multiinput::ReleaseSerialLine(op, first);
        break;
    case GroupSine:
        multiinput::StopSine(op, first);
        break;
    case GroupUss1:
    case GroupUss2:
        qDebug() << "USS PWM = 0 - ClearConnections()";
        Step(first, [&op] { op.m1.SetupDps(0, 0); });
        break;
    default:
        break;
    }
}

void BNESTO_ConnectLines(OperationORV& op)
{
    op.TurnOnBlock(OperationORV::TURN_OFF, 0, 0);
    StandClock::SleepMs(500);
    op.singleSupply = 1;
    op.handlerState[0] = OperationORV::kTurnOnLoad;
    op.TurnOnBlock(OperationORV::TURN_ON_SELTA_SPECIFIC, 0, 350);
}

void BNESTO_ClearParameters(OperationORV& op)
{
    multiinput::ClearParameters(op, &BNESTO_ClearConnections);
}

// The setup of a group's serial line; a stand error ends it and is otherwise ignored.
void SetupSerialLine(OperationORV& op, const Model& model, int group)
{
    try {
        op.m1.SendSPI(T_M1_SPI::CodeBit, 2);
        op.m1.SetRs485SlaveMode(0, 0, 0, nullptr, nullptr);
        op.m1.SetUart4Rate(group == GroupFuel ? 2400 : 115200, 0, 0);
        if (group == GroupFuel)
            op.m1.SetRs485SlaveMode(1, 6, 15, model.fuelRequest, model.fuelAnswer);
    } catch (const ORV_Exception&) {
        qDebug() << "Serial line setup failed, ignored";
    }
}

void SetGroupFields(OperationORV& op, Model& model, const ParameterText& fields, const QString& text)
{
    switch (model.connection) {
    case GroupLogic: {
        qDebug() << "TEST_DISCRET param set" << text;
        // A mask with a bit beyond the inputs, or test volts the supply would refuse, leave the
        // contacts as they are.
        const std::optional<qint64> mask = fields.TakeSetting(op, 6, "Input mask", M1Field{0, (1 << kLogicInputs) - 1});
        if (!mask || !fields.Whole(op, {{3, "Test voltage"}}) || !SetTestChannelVolts(op, fields.Field(3)))
            break;
        op.m3.ClearContacts();
        op.m3.SendContacts();
        op.m3.SetContact(13, 0);
        for (int n = 1; n <= kLogicInputs; ++n) {
            if ((*mask >> (n - 1) & 1) != 0)
                op.m3.SetContact(n, 1);
        }
        op.m3.SendContacts();
        break;
    }
    case GroupFuel:
        qDebug() << "TEST_FUEL param set" << text;
        if (const std::optional<quint32> load = fields.TakeWhole(op, 3, "Load code"))
            SetFuelSensorLoad(op, *load);
        break;
    case GroupSine: {
        qDebug() << "TEST_SIN param set" << text;
        // The module takes the frequency as a 16-bit word: the window's 80 to 8000 Hz go whole.
        // The amplitude in percent goes as a byte: 100 % is 255.
        const auto taken =
            fields.TakeSettings(op, {{3, "Sine frequency", kM1Word}, {4, "Sine amplitude", M1Field{0, 100}}});
        if (!taken)
            break;
        const auto frequency = static_cast<quint16>((*taken)[0]);
        const auto amplitude = static_cast<quint8>(std::lround(double((*taken)[1]) * 255.0 / 100.0));
        op.m1.SendSPI(T_M1_SPI::CodeLines, 0);
        op.m1.SetSinewave(frequency, amplitude);
        op.m1.SendSPI(T_M1_SPI::CodeLines, model.ConnectionLines());
        qDebug() << "Frequency" << frequency << "Amplitude" << amplitude;
        break;
    }
    case GroupUss1:
    case GroupUss2: {
        qDebug() << "TEST_USS param set" << text;
        const auto taken = fields.TakeSettings(op, {{3, "Load"}, {4, "USS frequency", kM1DpsFrequency}});
        if (!taken)
            break;
        const auto load = quint32((*taken)[0]);
        qDebug() << "Set load =" << load;
        const bool first = model.connection == GroupUss1;
        int word = 0;
        if (load == 750)
            word = first ? 0x0200 : 0x0800;
        else if (load == 65535)
            word = first ? 0x0400 : 0x2000;
        else if (load == 375)
            word = first ? 0x0100 : 0x1800;
        const auto frequency = static_cast<qint16>((*taken)[1]);
        op.m1.SetupDps(0, 0);
        op.m1.SendSPI(T_M1_SPI::CodeWord, word);
        StandClock::SleepMs(500);
        op.m1.SetupDps(static_cast<uint16_t>(-frequency), 0);
        qDebug() << "Frequency USS" << frequency;
        break;
    }
    case GroupUsb: {
        qDebug() << "TEST_USB param set" << text;
        const std::optional<quint32> taken = fields.TakeWhole(op, 3, "Load code");
        if (!taken)
            break;
        const quint32 code = *taken;
        qDebug() << "Set load =" << code;
        op.m1.SendSPI(T_M1_SPI::CodeWord, code == 2 ? 0x10 : code == 100 ? 0x08 : 0);
        break;
    }
    default:
        break;
    }
}

// The switch to another group: the old one undone, then the serial line of the fuel sensor or RS-485.
void SwitchGroup(OperationORV& op, Model& model, quint32 group)
{
    BNESTO_ClearConnections(op);
    if (group == GroupFuel) {
        qDebug() << "TestRonku request received!";
        SetupSerialLine(op, model, GroupFuel);
    }
    if (group == GroupRs485) {
        qDebug() << "TestRS485 request received!";
        SetupSerialLine(op, model, GroupRs485);
    }
}

void BNESTO_SetParameters(OperationORV& op, const QString& text)
{
    // BNESTO has no short circuit load.
    static const multiinput::Entry<Model> kEntry{false, &SwitchGroup, &SetGroupFields};
    multiinput::SetParameters(op, kEntry, text);
}

void AppendClock(OperationORV& op)
{
    quint32 parts[7] = {};
    for (int sub = 1; sub <= 7; ++sub) {
        op.ReadUnitObject(Code(0x2070, sub));
        parts[sub - 1] = sub == 3 ? ObjectWord(op) : op.objectText[0];
    }
    const int offset = static_cast<qint8>(parts[6] & 0xFF);
    op.answerText += QString::number(parts[0]) + QLatin1Char('.') + QString::number(parts[1]) + QLatin1Char('.')
                   + QStringLiteral("%1").arg(parts[2], 4, 10, QLatin1Char('0')) + QLatin1Char(' ')
                   + QString::number(parts[3]) + QLatin1Char(':') + QString::number(parts[4]) + QLatin1Char(':')
                   + QString::number(parts[5]) + QLatin1Char(' ');
    op.answerText += (offset < 0 ? QStringLiteral("(") : QStringLiteral("(+")) + QString::number(offset)
                   + QStringLiteral(") ");
}

void BNESTO_GetTestValues(OperationORV& op)
{
    qDebug() << "--- Data request ---";
    Model* model = NestoModel(op);
    const int connection = model != nullptr ? model->connection : 0;
    op.answerText = QString::number(connection) + QLatin1Char(' ');
    op.answerText += op.ReadAdcText(5) + QLatin1Char(' ');

    switch (connection) {
    case GroupLogic:
        op.ReadUnitObject(Code(0x2103, 0));
        op.answerText += QString::number(ObjectWord(op)) + QLatin1Char(' ');
        qDebug() << op.answerText;
        break;
    case GroupFuel: {
        op.answerText += op.ReadAdcText(1) + QLatin1Char(' ');
        for (int sub = 1; sub <= 4; ++sub)
            op.ReadUnitObject(Code(0x2011, sub));
        // The unit's sensor state (the last object read) says whether the sensor answered it.
        const quint8 state = op.objectText[0];
        qDebug() << "state" << state;
        op.answerText += state != 0 ? QStringLiteral("TRUE ") : QStringLiteral("FALSE ");
        break;
    }
    case GroupSine: {
        op.ReadUnitObject(Code(0x2200, 2));
        const int divider = op.objectText[0] != 0 ? op.objectText[0] : 1;
        op.ReadUnitObject(Code(0x2200, 1));
        op.answerText += QString::number(double(ObjectWord(op)) / divider, 'f', 1) + QLatin1Char(' ');
        break;
    }
    case GroupRs485: {
        bool online = false;
        try {
            model->BuildUnitRequest(0x1B);
            op.m1.Uart4Exchange(1, model->unitFrame, static_cast<uint8_t>(model->unitFrameLength), 6);
            // Answer byte k is byte k of the module's answer; only received bytes are read.
            const int received = 2 + op.m1.UartDataLength();
            const uint8_t* answer = op.m1.GetAnswer();
            online = received > 3 && answer[1] > 4 && answer[2] == 0x7E && answer[3] == 0xAA;
        } catch (const ORV_Exception&) {
            online = false;
        }
        op.answerText += online ? QStringLiteral("TRUE ") : QStringLiteral("FALSE ");
        break;
    }
    case GroupUss1:
    case GroupUss2:
        op.answerText += op.ReadAdcText(2) + QLatin1Char(' ');
        op.ReadUnitObject(CounterObject(connection));
        op.answerText += QString::number(ObjectLong(op)) + QLatin1Char(' ');
        break;
    case GroupOpen: {
        op.ReadUnitObject(Code(0x2004, 0));
        const int state = op.objectText[0] & 3;
        if (state != 0) {
            // Acknowledges the opening, so that the unit reports the next one afresh.
            op.gateway.EnqueueCanMessage(CanRecord::Make(static_cast<uint16_t>(model->nodeId + 0x280), {0x06, 0x00}));
        }
        op.answerText += QString::number(state) + QLatin1Char(' ');
        break;
    }
    case GroupCan2:
        op.answerText += op.ReadAdcText(2) + QLatin1Char(' ');
        op.answerText += QStringLiteral("FALSE");
        break;
    case GroupUsb:
        op.answerText += op.ReadAdcText(0) + QLatin1Char(' ');
        break;
    case GroupClock:
        AppendClock(op);
        break;
    default:
        break;
    }
}

// The USS pulse count: the stand sends count pulses at the frequency on the wired channel and
// answers how far the unit's counter moved meanwhile.
int BNESTO_Request(OperationORV& op, const QString& text)
{
    qDebug() << "Request processing:" << text;
    op.answerText.clear();
    const Model* model = NestoModel(op);
    const int object = model != nullptr ? CounterObject(model->connection) : 0;
    if (object == 0)
        return 0;
    // Both go to M1 whole: a frequency or count that is missing, no number or beyond its word sends
    // no burst, where 0 would send pulses without a count, or none to count.
    const ParameterText fields(text);
    const std::optional<qint64> frequencyField = fields.Take(op, 2, "USS frequency", kM1DpsFrequency);
    const std::optional<qint64> countField = frequencyField ? fields.TakeRest(op, 3, "USS count", kM1Word)
                                                            : std::nullopt;
    if (!countField)
        return 0;
    const auto frequency = static_cast<qint16>(*frequencyField);
    const auto count = static_cast<quint16>(*countField);
    qDebug() << "Frequency=" << frequency << "Count USS=" << count;

    // A reading the unit did not give makes no count: a difference from 0 would be the counter's own
    // value shown as the pulses counted.
    bool counted = true;
    auto readCounter = [&op, object, &counted] {
        try {
            op.ReadUnitObject(object);
            return ObjectLong(op);
        } catch (const ORV_Exception&) {
            counted = false;
            return quint32(0);
        }
    };
    const uint16_t standFrequency = static_cast<uint16_t>(-frequency);
    op.m1.SetupDps(0, 0);
    StandClock::SleepMs(500);
    const quint32 before = readCounter();
    qDebug() << "Count USS save" << before;
    quint32 after = before;
    RunThenPutBack(
        [&] {
            op.m1.SetupDps(standFrequency, count);
            if (const uint32_t pause = PulseCountPauseMs(frequency, count, 500))
                HandlerWait(op, pause);
            after = readCounter();
        },
        [&] {
            op.m1.SetupDps(0, 0);
            StandClock::SleepMs(500);
            op.m1.SetupDps(standFrequency, 0);
        });
    const qint64 difference = std::llabs(qint64(after) - qint64(before));
    qDebug() << "Count USS new" << after << "Count USS" << difference;
    if (counted)
        op.answerText += QString::number(difference);
    return 0;
}

} // namespace

const UnitHandlerSet BNESTO_Handlers = UnitHandlerSet()
                                           .ConnectLines(&BNESTO_ConnectLines)
                                           .ClearParameters(&BNESTO_ClearParameters)
                                           .SetParameters(&BNESTO_SetParameters)
                                           .GetTestValues(&BNESTO_GetTestValues)
                                           .Request(&BNESTO_Request);
