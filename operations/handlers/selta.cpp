// The SELTA handler set: a multi-input unit of which the stand wires one input group at a time
// (discrete lines, fuel sensors, DPS, diesel frequency, 1-Wire, resistances, pressure sensors),
// emulates the sensor on it and reads the unit's view of it from its object dictionary.
#include "operations/blocks/selta.h"
#include "operations/handlers/handlersets.h"
#include "operations/handlers/multiinput.h"
#include "operations/handlers/shared.h"
#include "operations/operationorv.h"
#include "stand/orv_exception.h"
#include "stand/standclock.h"

#include <QDebug>
#include <QLocale>

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

using Model = BlockSELTA;

// The volts a threshold count of 255 stands for.
constexpr quint32 kThresholdScale = 146;

constexpr int kLogicInputs = 13;
// The pulse frequency the unit's DPS input takes: a signed word.
constexpr M1Field kDpsFrequency{INT16_MIN, INT16_MAX};

constexpr int Code(int index, int sub)
{
    return index * 256 + sub;
}

Model* SeltaModel(OperationORV& op)
{
    return dynamic_cast<Model*>(op.unit);
}

using multiinput::Step;

// Undoes the stand setup of the connection now wired; the connection itself is kept.
void SELTA_ClearConnections(OperationORV& op, FirstStandError* first = nullptr)
{
    qDebug() << "--- Connections clear ---";
    Step(first, [&op] { op.m1.SendSPI(T_M1_SPI::CodeLines, 0); });
    const Model* model = SeltaModel(op);
    switch (model != nullptr ? model->connection : 0) {
    case 1:
        multiinput::ReleaseSerialLine(op, first);
        break;
    case 3:
        qDebug() << "DPS PWM = 0 - ClearConnections()";
        Step(first, [&op] { op.m1.SetupDps(0, 0); });
        break;
    case 4:
        multiinput::StopSine(op, first);
        break;
    case 5:
        qDebug() << "1wire disconnect - ClearConnections()";
        Step(first, [&op] { op.m1.SendSPI(T_M1_SPI::CodeWord, 0); });
        Step(first, [&op] { op.m1.ReceiveBgarnData(0, 0); });
        break;
    case 6:
        qDebug() << "R = 0 - ClearConnections()";
        Step(first, [&op] { op.m1.SetResistance(0); });
        break;
    case 7:
        qDebug() << "DAC = 0 - ClearConnections()";
        Step(first, [&op] { op.m1.SendSPI(T_M1_SPI::CodeWord, 0); });
        Step(first, [&op] { op.m1.SetDac(0); });
        break;
    default:
        break;
    }
}

void SELTA_ConnectLines(OperationORV& op)
{
    op.TurnOnBlock(OperationORV::TURN_OFF, 0, 0);
    // Every connection starts from the load its turn-on leaves on M4.
    op.handlerState[0] = OperationORV::kTurnOnLoad;
    const Model* model = SeltaModel(op);
    if (model != nullptr && model->GetModelNumber() == 2)
        op.singleSupply = 1;
    op.TurnOnBlock(OperationORV::TURN_ON_SELTA_SPECIFIC, 0, 350);
}

void SELTA_ClearParameters(OperationORV& op)
{
    multiinput::ClearParameters(op, &SELTA_ClearConnections);
}

// The supply switch of a model 1 unit around connection 2: both supply modes again with a pause.
// The turn-on leaves the channels at 0 V; while the supply is switched on the unit gets its volts
// back on the new path, and the pause lets it start before the group's settings are written to it.
void SwitchSupplyMode(OperationORV& op, quint8 single)
{
    op.TurnOnBlock(OperationORV::TURN_OFF_SELTA_SPECIFIC, 0, 0);
    op.singleSupply = single;
    op.TurnOnBlock(OperationORV::TURN_ON_SELTA_SPECIFIC, 0, 0);
    op.RestoreVoltage();
    StandClock::SleepMs(3000);
}

// The switch to another group: the old one undone, then what the new group needs beyond its lines.
void SwitchGroup(OperationORV& op, Model& model, quint32 group)
{
    const int previous = model.connection;
    SELTA_ClearConnections(op);
    if (group == 5) {
        op.m1.ReceiveBgarnData(1, 25);
        qDebug() << "1wire emulator enabled";
    }
    if (group == 1) {
        qDebug() << "TestFuel request received!";
        try {
            WriteObjectByte(op, Code(0x4010, 0), 0x55);
        } catch (const ORV_Exception&) {
            qDebug() << "Fuel sensor mode write failed, ignored";
        }
        op.m1.SendSPI(T_M1_SPI::CodeBit, 2);
        op.m1.SetRs485SlaveMode(0, 0, 0, nullptr, nullptr);
        op.m1.SetUart4Rate(2400, 0, 0);
        op.m1.SetRs485SlaveMode(1, 6, 15, model.fuelRequest, model.fuelAnswer);
    }
    const bool modelOne = model.GetModelNumber() == 1;
    if (group == 2 && modelOne)
        SwitchSupplyMode(op, 1);
    if (previous == 2 && modelOne)
        SwitchSupplyMode(op, 0);
}

void SetGroupFields(OperationORV& op, Model& model, const ParameterText& fields, const QString& text)
{
    switch (model.connection) {
    case 1:
        qDebug() << "TEST_FUEL param set" << text;
        if (const std::optional<quint32> load = fields.TakeWhole(op, 3, "Load code"))
            SetFuelSensorLoad(op, *load);
        break;
    case 2: {
        qDebug() << "TEST_DISCRET param set" << text;
        // Fields: test volts, threshold 1, threshold 2, contact mask, each taken whole. Test volts the
        // supply would refuse, or thresholds beyond the inputs' scale, leave the thresholds and
        // contacts as they are.
        if (!fields.Whole(op, {{3, "Test voltage"}, {4, "Threshold 1"}, {5, "Threshold 2"}, {6, "Contact mask"}}))
            break;
        if (!ThresholdsFit(fields.Field(4), fields.Field(5), kThresholdScale) || !SetTestChannelVolts(op, fields.Field(3)))
            break;
        const quint8 t1 = VoltsCount(fields.Field(4), kThresholdScale);
        const quint8 t2 = VoltsCount(fields.Field(5), kThresholdScale);
        for (int n = 1; n <= kLogicInputs; ++n) {
            WriteObjectByte(op, Code(0x2102, n), t1);
            WriteObjectByte(op, Code(0x2103, n), t1);
            WriteObjectByte(op, Code(0x2104, n), t2);
            WriteObjectByte(op, Code(0x2105, n), t2);
        }
        qDebug() << "threshold" << t2 << t1;
        const quint32 mask = fields.Field(6);
        uint8_t contacts[6] = {0x00, 0x00, static_cast<uint8_t>(mask >> 24), static_cast<uint8_t>(mask >> 16),
                               static_cast<uint8_t>(mask >> 8), static_cast<uint8_t>(mask)};
        op.m3.Sync(OperationORV::SYNC_CONTACT, 6, contacts);
        break;
    }
    case 3: {
        qDebug() << "TEST_DPS param set" << text;
        const auto taken = fields.TakeSettings(op, {{3, "DPS on flag"}, {4, "DPS frequency", kDpsFrequency}});
        if (!taken)
            break;
        op.m1.SetupDps(0, 0);
        StandClock::SleepMs(500);
        const auto frequency = static_cast<qint16>((*taken)[1]);
        if ((*taken)[0] != 0) {
            op.m1.SetupDps(static_cast<uint16_t>(frequency), 0);
            qDebug() << "Frequency DPS" << frequency;
        } else {
            qDebug() << "Stop";
        }
        break;
    }
    case 4: {
        qDebug() << "TEST_SIN param set" << text;
        // The frequency goes whole in M1's 16-bit word: 300 Hz is 300.
        const auto taken = fields.TakeSettings(op, {{3, "Sine frequency", kM1Word}, {4, "Low amplitude flag"}});
        if (!taken)
            break;
        const auto frequency = quint32((*taken)[0]);
        const bool low = (*taken)[1] != 0;
        op.m1.SendSPI(T_M1_SPI::CodeLines, 0);
        op.m1.SetSinewave(frequency, low ? 25 : 255);
        model.sinLine = low ? 1 : 0;
        op.m1.SendSPI(T_M1_SPI::CodeLines, model.ConnectionLines());
        qDebug() << "Frequency" << frequency;
        break;
    }
    case 5: {
        qDebug() << "TEST_1WIRE param set" << text;
        static const uint16_t kWords[3] = {2, 1, 4};
        static const char* const kNames[4] = {"1wire load: 82 Ohm", "1wire load: 1000 Ohm", "1wire load: short",
                                              "1wire load: disabled"};
        const std::optional<quint32> taken = fields.TakeWhole(op, 3, "Load code");
        if (!taken)
            break;
        const quint32 code = *taken;
        qDebug() << "Load index" << code;
        const uint16_t word = SensorLoadWord(code, kWords, kNames);
        qDebug() << "Load mode" << word;
        op.m1.SendSPI(T_M1_SPI::CodeWord, word);
        break;
    }
    case 6: {
        qDebug() << "TEST_RESIST param set" << text;
        const std::optional<qint64> taken = fields.TakeSetting(op, 3, "Resistance code", kM1Byte);
        if (!taken)
            break;
        const auto code = quint32(*taken);
        op.m1.SetResistance(code);
        qDebug() << "Resistance" << code;
        break;
    }
    case 7: {
        qDebug() << "TEST_PRESSURE param set" << text;
        // The current is read in the system's number format, as the windows write it; the line flag
        // and the load code whole.
        const std::optional<double> current = fields.TakeDecimal(op, 3, "Loop current");
        if (!current || !fields.Whole(op, {{4, "Pressure line flag"}, {5, "Load code"}}))
            break;
        const double milliamps = *current;
        const qint64 dac = LoopCurrentCode(milliamps);
        if (!FitsM1Value("Loop current code", dac, kM1Byte))
            break;
        static const uint16_t kWords[3] = {0x0900, 0x1200, 0x2400};
        model.pressureLine = fields.Field(4) != 0 ? 1 : 0;
        const uint16_t word = SensorLoadWord(fields.Field(5), kWords, kLoopLoadNames);
        op.m1.SendSPI(T_M1_SPI::CodeLines, model.ConnectionLines());
        op.m1.SendSPI(T_M1_SPI::CodeWord, word);
        qDebug() << "Load mode" << word;
        op.m1.SetDac(dac);
        qDebug() << "Current" << milliamps;
        break;
    }
    default:
        break;
    }
}

void SELTA_SetParameters(OperationORV& op, const QString& text)
{
    // SELTA takes the short circuit load.
    static const multiinput::Entry<Model> kEntry{true, &SwitchGroup, &SetGroupFields};
    multiinput::SetParameters(op, kEntry, text);
}

QString OkOrFalse(bool ok)
{
    return ok ? QStringLiteral("OK ") : QStringLiteral("FALSE ");
}

void SELTA_GetTestValues(OperationORV& op)
{
    qDebug() << "--- Data request ---";
    const Model* model = SeltaModel(op);
    const int connection = model != nullptr ? model->connection : 0;
    op.answerText = QString::number(connection) + QLatin1Char(' ');
    op.answerText += op.ReadAdcText(5) + QLatin1Char(' ');

    auto word = [&op](int code) {
        op.ReadUnitObject(code);
        return ObjectWord(op);
    };

    switch (connection) {
    case 1:
        op.answerText += op.ReadAdcText(1) + QLatin1Char(' ');
        for (int index : {0x2600, 0x2601}) {
            op.ReadUnitObject(Code(index, 4));
            qDebug() << (index == 0x2600 ? "Fuel sensor A status =" : "Fuel sensor B status =")
                     << QString::number(op.objectText[0], 16);
            op.answerText += OkOrFalse((op.objectText[0] & 0x80) != 0);
        }
        break;
    case 2:
        for (int index : {0x2200, 0x2201}) {
            for (int n = 1; n <= kLogicInputs; ++n) {
                op.ReadUnitObject(Code(index, n));
                op.answerText += QString::number(op.objectText[0] * 146 / 255) + QLatin1Char(' ');
            }
        }
        op.answerText += QString::number(word(Code(0x6100, 1))) + QLatin1Char(' ');
        op.answerText += QString::number(word(Code(0x6100, 2))) + QLatin1Char(' ');
        break;
    case 3: {
        const double frequency = static_cast<qint16>(word(Code(0x2500, 2))) * 1500.0 / 32768.0;
        op.answerText += (frequency == 0.0 ? QStringLiteral("0") : QString::number(frequency, 'f', 2)) + QLatin1Char(' ');
        op.answerText += QString::number(word(Code(0x2500, 1))) + QLatin1Char(' ');
        break;
    }
    case 4:
        op.answerText += QString::number(word(Code(0x2502, 0)) >> 1) + QLatin1Char(' ');
        op.answerText += QString::number(word(Code(0x2503, 0))) + QLatin1Char(' ');
        break;
    case 5:
        op.answerText += op.ReadAdcText(1) + QLatin1Char(' ');
        op.ReadUnitObject(Code(0x2501, 0));
        qDebug() << "1wire Data =" << op.objectText[0];
        op.answerText += OkOrFalse(op.objectText[0] != 0);
        break;
    case 6:
        for (int sub = 8; sub <= 10; ++sub)
            op.answerText += QString::number(word(Code(0x6401, sub)) / 100.0, 'g', 6) + QLatin1Char(' ');
        break;
    case 7:
        op.answerText += op.ReadAdcText(2) + QLatin1Char(' ');
        op.answerText += op.ReadAdcText(3) + QLatin1Char(' ');
        for (int sub = 1; sub <= 4; ++sub)
            op.answerText += QString::number(word(Code(0x6401, sub)) * 21.8 / 65535.0, 'g', 6) + QLatin1Char(' ');
        break;
    default:
        break;
    }
}

// The DPS pulse count: the stand sends count pulses at the frequency and answers how far the unit's
// counter moved meanwhile.
int SELTA_Request(OperationORV& op, const QString& text)
{
    qDebug() << "--- Request processing ---";
    // A request that does nothing, or fails, never hands back the previous answer.
    op.answerText.clear();
    const Model* model = SeltaModel(op);
    const ParameterText fields(text);
    if (fields.TakeWhole(op, 1, "Request code") != 0u || model == nullptr || model->connection != 3)
        return 0;
    qDebug() << "DPS request processing" << text;
    // The module takes a 16-bit count, which also bounds the wait below to about 65 s. A frequency or
    // count that is missing or no number sends no burst either.
    const std::optional<qint64> frequencyField = fields.Take(op, 2, "DPS frequency", kDpsFrequency);
    const std::optional<qint64> countField = frequencyField ? fields.TakeRest(op, 3, "DPS count", kM1Word)
                                                            : std::nullopt;
    if (!countField)
        return 0;
    const auto frequency = static_cast<qint16>(*frequencyField);
    const auto count = static_cast<quint16>(*countField);

    op.m1.SetupDps(0, 0);
    StandClock::SleepMs(500);
    op.ReadUnitObject(Code(0x2500, 1));
    const qint16 before = static_cast<qint16>(ObjectWord(op));
    qDebug() << "Count DPS old=" << before << "Frequency=" << frequency << "Count DPS=" << count;
    qint16 after = before;
    RunThenPutBack(
        [&] {
            op.m1.SetupDps(static_cast<uint16_t>(frequency), count);
            if (const uint32_t pause = PulseCountPauseMs(frequency, count))
                HandlerWait(op, pause);
            op.ReadUnitObject(Code(0x2500, 1));
            after = static_cast<qint16>(ObjectWord(op));
        },
        [&] {
            op.m1.SetupDps(0, 0);
            StandClock::SleepMs(500);
        });
    qDebug() << "Count DPS new" << after;
    const int difference = std::abs(int(after) - int(before));
    op.answerText = QString::number(difference) + QLatin1Char(' ');
    qDebug() << "Count DPS" << difference;
    return 0;
}

} // namespace

const UnitHandlerSet SELTA_Handlers = UnitHandlerSet()
                                          .ConnectLines(&SELTA_ConnectLines)
                                          .ClearParameters(&SELTA_ClearParameters)
                                          .SetParameters(&SELTA_SetParameters)
                                          .GetTestValues(&SELTA_GetTestValues)
                                          .Request(&SELTA_Request);
