#include "operations/handlers/shared.h"
#include "operations/blocks/logicinputs.h"
#include "operations/operationorv.h"
#include "operations/textnumbers.h"
#include "operations/unitidentity.h"
#include "stand/orv_exception.h"
#include "stand/standclock.h"

#include <QDebug>

#include <cmath>
#include <limits>


namespace {

// The supply index field of the last group-0 text that no index equals.
constexpr quint32 kNoSupplyIndex = 255;

// How the handler sets that take a load through M4's supply word differ.
struct LoadRow {
    // The handlerState word that keeps the load in place.
    int loadWord;
    // Whether kShortCircuitLoad is taken: it switches the channels off and sends no supply word.
    bool shortCircuit;
    // Whether M1's 48 V short relay makes the short (its state in handlerState word kShortWord).
    bool shortRelay;
    // The debug line of a load that is refused, and that of a change (null: none).
    const char* refusedLine;
    const char* changeLine;
};

enum class LoadChange { Refused, Kept, Changed };

// Whether a load is neither a table index nor an allowed short; says so in the row's debug line.
bool LoadRefused(const LoadRow& row, quint32 load)
{
    const bool shortCircuit = row.shortCircuit && load == kShortCircuitLoad;
    if (load <= kMaxSupplyIndex || shortCircuit)
        return false;
    qDebug() << row.refusedLine << load;
    return true;
}

// A load that is neither a table index nor an allowed short is refused before anything is sent; the
// load in place changes nothing. Otherwise the three channels go to 0 V, the short relay follows the
// load, a table load goes out as M4's supply word, then the caller's step (when given) runs; the load
// is remembered only once all of that succeeded, so a change that failed is tried again by the next
// text.
LoadChange ChangeLoad(OperationORV& op, const LoadRow& row, quint32 load, const std::function<void()>& then)
{
    if (LoadRefused(row, load))
        return LoadChange::Refused;
    const bool shortCircuit = row.shortCircuit && load == kShortCircuitLoad;
    if (load == op.handlerState[row.loadWord])
        return LoadChange::Kept;
    if (row.changeLine != nullptr)
        qDebug() << row.changeLine;
    op.powerSupply.SetChannelValues(T_M2_PowerSupply::Voltage, 3, 0, 0, 1, 0, 2, 0);
    if (row.shortRelay && shortCircuit) {
        op.m1.Set48RcShort(1);
        op.handlerState[kShortWord] = 1;
    } else if (row.shortRelay && op.handlerState[kShortWord] != 0) {
        op.m1.Set48RcShort(0);
        op.handlerState[kShortWord] = 0;
    }
    if (!shortCircuit)
        op.m4.SendSupplyWord(static_cast<int>(load));
    if (then)
        then();
    op.handlerState[row.loadWord] = load;
    return LoadChange::Changed;
}

// Fields 2 and 3 of a group-0 text (volts, M4 supply index). A new index (any index when remembered is
// null) switches the supply path while both test channels are at 0 V, and is remembered only once M4
// took it, so that a switch that failed is tried again by the next text; then the two channels in
// series are set to the volts. An index outside M4's table, or volts the supply would refuse, are
// refused before anything is sent (false).
bool SwitchTestSupply(OperationORV& op, const ParameterText& fields, quint32* remembered, const char* refusedLine,
                      const char* changeLine)
{
    using PS = T_M2_PowerSupply;
    const quint32 supplyIndex = fields.Field(3);
    if (supplyIndex > kMaxSupplyIndex) {
        qDebug() << refusedLine << supplyIndex;
        return false;
    }
    // Test volts the supply would refuse are refused before the supply path changes.
    if (VoltsRefused("Test voltage", fields.Field(2)))
        return false;
    if (remembered == nullptr || supplyIndex != *remembered) {
        if (changeLine != nullptr)
            qDebug() << changeLine;
        // The supply path is switched only while both channels are at 0 V.
        op.powerSupply.SetChannelValues(PS::Voltage, 2, 0, 0, 1, 0, 0, 0);
        op.m4.SendSupplyWord(static_cast<int>(supplyIndex));
        if (remembered != nullptr)
            *remembered = supplyIndex;
    }
    SetTestChannelVolts(op, fields.Field(2));
    return true;
}

// The fields of a group-0 text that SwitchTestSupply reads (volts, supply index) and, with thresholds,
// the two levels (fields 4 and 5), taken whole before any of them is judged or sent.
bool TestSupplyFieldsWhole(OperationORV& op, const ParameterText& fields, bool thresholds)
{
    return fields.Whole(op, {{2, "Test voltage"}, {3, "Supply index"}})
        && (!thresholds || fields.Whole(op, {{4, "Threshold 1"}, {5, "Threshold 2"}}));
}

} // namespace

ParameterText::ParameterText(const QString& parameterText)
    : text(parameterText)
{
    int position = 0;
    for (;;) {
        starts.push_back(position);
        const int blank = text.indexOf(QLatin1Char(' '), position);
        if (blank < 0)
            break;
        position = blank + 1;
    }
}

QStringRef ParameterText::Text(int n) const
{
    if (n < 1 || n > int(starts.size()))
        return QStringRef();
    const int start = starts[size_t(n - 1)];
    const int blank = text.indexOf(QLatin1Char(' '), start);
    return blank < 0 ? text.midRef(start) : text.midRef(start, blank - start);
}

QString ParameterText::RestText(int n) const
{
    if (n < 1 || n > int(starts.size()))
        return QString();
    QString rest = text.mid(starts[size_t(n - 1)]);
    while (rest.endsWith(QLatin1Char(' ')))
        rest.chop(1);
    return rest;
}

bool ParameterText::Closed(int n) const
{
    return n >= 1 && n < int(starts.size());
}

quint32 ParameterText::Number(const QString& field)
{
    // The number that a field taken whole (kTextNumber) is taken as; any other text reads 0.
    const std::optional<qint64> value = WholeNumber(QStringRef(&field));
    return value && kTextNumber.Holds(*value) ? static_cast<quint32>(*value) : 0;
}

namespace {

// Logs a refusal of a text's number and keeps it as the text's refusal.
void Refuse(OperationORV& op, const QString& refusal)
{
    qDebug().noquote() << refusal;
    op.RefuseText(refusal);
}

// The node ids a refusal names as the range: those of IsNodeId.
constexpr qint64 kFirstNodeId = 1;
constexpr qint64 kLastNodeId = 127;
static_assert(IsNodeId(kFirstNodeId) && IsNodeId(kLastNodeId) && !IsNodeId(kFirstNodeId - 1)
                  && !IsNodeId(kLastNodeId + 1),
              "the refusal names the node ids that IsNodeId takes");

} // namespace

std::optional<qint64> SentNumber(OperationORV& op, const char* what, const QString& field, const M1Field& range)
{
    // A number the unit is sent must be there; a present field is judged as every command field is.
    const QString refused = field.isEmpty() ? QStringLiteral("%1 missing, not sent").arg(QLatin1String(what))
                                            : WholeFieldRefusal(what, field, range.low, range.high);
    if (!refused.isEmpty()) {
        Refuse(op, refused);
        return std::nullopt;
    }
    return WholeNumber(QStringRef(&field));
}

std::optional<qint64> ParameterText::Take(OperationORV& op, int n, const char* what, const M1Field& range) const
{
    return SentNumber(op, what, Text(n).toString(), range);
}

std::optional<qint64> ParameterText::TakeRest(OperationORV& op, int n, const char* what, const M1Field& range) const
{
    return SentNumber(op, what, RestText(n), range);
}

std::optional<qint64> ParameterText::TakeSetting(OperationORV& op, int n, const char* what, const M1Field& range) const
{
    if (Text(n).isEmpty())
        return 0;
    return Take(op, n, what, range);
}

std::optional<qint64> ParameterText::TakeSettingRest(OperationORV& op, int n, const char* what, const M1Field& range) const
{
    if (RestText(n).isEmpty())
        return 0;
    return TakeRest(op, n, what, range);
}

std::optional<std::vector<qint64>> ParameterText::TakeSettings(OperationORV& op,
                                                               std::initializer_list<Setting> settings) const
{
    std::vector<qint64> taken;
    for (const Setting& setting : settings) {
        const std::optional<qint64> value = setting.rest ? TakeSettingRest(op, setting.n, setting.what, setting.range)
                                                         : TakeSetting(op, setting.n, setting.what, setting.range);
        if (!value)
            return std::nullopt;
        taken.push_back(*value);
    }
    return taken;
}

bool ParameterText::Whole(OperationORV& op, std::initializer_list<Setting> settings) const
{
    return TakeSettings(op, settings).has_value();
}

std::optional<double> ParameterText::TakeDecimal(OperationORV& op, int n, const char* what, bool rest) const
{
    const QString field = rest ? RestText(n).trimmed() : Text(n).toString();
    if (field.isEmpty())
        return 0.0;
    const std::optional<double> value = DecimalNumber(field);
    // Both formats read "inf" and "nan" as numbers: they are no value a field stands for.
    if (value && std::isfinite(*value))
        return value;
    Refuse(op, NoNumberText(what, field));
    return std::nullopt;
}

std::optional<quint32> ParameterText::TakeWhole(OperationORV& op, int n, const char* what, bool rest) const
{
    const std::optional<qint64> value =
        rest ? TakeSettingRest(op, n, what, kTextNumber) : TakeSetting(op, n, what, kTextNumber);
    if (!value)
        return std::nullopt;
    return static_cast<quint32>(*value);
}

std::optional<quint8> ParameterText::NodeId(OperationORV& op, int n, const char* what) const
{
    if (Text(n).isEmpty())
        return std::nullopt;
    const std::optional<qint64> node = Take(op, n, what, M1Field{kFirstNodeId, kLastNodeId});
    if (!node || !IsNodeId(*node))
        return std::nullopt;
    return static_cast<quint8>(*node);
}

QString M1ValueRefusal(const char* what, qint64 value, qint64 low, qint64 high)
{
    if (value >= low && value <= high)
        return QString();
    return OutsideRangeText(what, QString::number(value), low, high);
}

bool FitsM1Value(const char* what, qint64 value, qint64 low, qint64 high)
{
    const QString refusal = M1ValueRefusal(what, value, low, high);
    if (refusal.isEmpty())
        return true;
    qDebug().noquote() << refusal;
    return false;
}

bool FitsM1Value(const char* what, qint64 value, const M1Field& field)
{
    return FitsM1Value(what, value, field.low, field.high);
}

bool FitsM1Value(OperationORV& op, const char* what, qint64 value, const M1Field& field)
{
    const QString refusal = M1ValueRefusal(what, value, field.low, field.high);
    if (refusal.isEmpty())
        return true;
    Refuse(op, refusal);
    return false;
}

qint64 M1Whole(double whole)
{
    // Beyond 2^53 a double holds no exact whole number, and every M1 field ends long before.
    constexpr double kExact = 9007199254740992.0;
    return std::isfinite(whole) && std::fabs(whole) <= kExact ? static_cast<qint64>(whole)
                                                              : std::numeric_limits<qint64>::max();
}

quint32 ParameterText::Field(int n) const
{
    return Number(Text(n).toString());
}

quint32 ParameterText::Rest(int n) const
{
    return Number(RestText(n));
}

void WriteObjectByte(OperationORV& op, int code, quint8 value)
{
    op.gateway.WriteObject(static_cast<uint16_t>(code / 256), static_cast<uint8_t>(code % 256), 1, &value);
}

double MeanTestSupplyCurrent(OperationORV& op)
{
    // Each channel answers whole amperes and hundredths.
    op.powerSupply.ReadChannelValues(T_M2_PowerSupply::CurrentLimit, 2, 0, 1, 0);
    using PS = T_M2_PowerSupply;
    return (op.powerSupply.Reading(PS::CurrentLimit, 0) + op.powerSupply.Reading(PS::CurrentLimit, 1)) / 200.0;
}

QString CanRecordText(const CanRecord& record)
{
    QString text = QString::asprintf("%04x: %02x,%02x ", record.id, record.byte0, record.byte3);
    for (int i = 0; i < record.length; ++i)
        text += QString::asprintf(" %02x", record.data[i]);
    return text;
}

void AppendTestSupplyFields(OperationORV& op)
{
    op.answerText = TestSupplyCurrentText(op) + QLatin1Char(' ');
    op.answerText += TestSupplyVoltageText(op) + QLatin1Char(' ');
}

void AddTestSupplyFields(OperationORV& op)
{
    op.answerText += TestSupplyCurrentText(op) + QLatin1Char(' ');
    op.answerText += TestSupplyVoltageText(op) + QLatin1Char(' ');
}

QString TestSupplyCurrentText(OperationORV& op)
{
    // The two test supply channels are in series: their mean current is the test current.
    return QString::number(MeanTestSupplyCurrent(op), 'f', 3);
}

QString TestSupplyVoltageText(OperationORV& op)
{
    op.m3.RequestChannelVoltage(1, 0);
    const int minus = op.m3.AnswerData()[0];
    op.m3.RequestChannelVoltage(0, 0);
    const int plus = op.m3.AnswerData()[0];
    return QString::number((plus - minus) * 2.56 * 100 / 3 / 255, 'f', 1);
}

bool SetTestChannelVolts(OperationORV& op, quint32 volts)
{
    using PS = T_M2_PowerSupply;
    if (VoltsRefused("Test voltage", volts))
        return false;
    const qint64 half = qint64(volts) * PS::StepsPerUnit(PS::Voltage) / 2;
    op.powerSupply.SetChannelValues(PS::Voltage, 2, 0, half, 1, half, 0, 0);
    return true;
}

bool VoltsRefused(const char* what, quint32 volts)
{
    return SupplyVoltageRefused(what, qint64(volts) * T_M2_PowerSupply::StepsPerUnit(T_M2_PowerSupply::Voltage));
}

bool SupplyVoltageRefused(const char* what, qint64 hundredths)
{
    if (T_M2_PowerSupply::VoltageInRange(hundredths))
        return false;
    qDebug() << what << "outside 0 to" << T_M2_PowerSupply::kHighestVolts << "V, refused:" << hundredths / 100.0 << "V";
    return true;
}

namespace {

qint64 VoltsCountValue(quint32 volts, quint32 fullScale)
{
    return qint64(volts) * 255 / fullScale;
}

} // namespace

quint8 VoltsCount(quint32 volts, quint32 fullScale)
{
    return static_cast<quint8>(VoltsCountValue(volts, fullScale));
}

bool FitsVoltsCount(const char* what, quint32 volts, quint32 fullScale)
{
    return FitsM1Value(what, VoltsCountValue(volts, fullScale), kM1Byte);
}

bool ThresholdsFit(quint32 high, quint32 low, quint32 fullScale)
{
    return FitsVoltsCount("Threshold 1 count", high, fullScale) && FitsVoltsCount("Threshold 2 count", low, fullScale);
}

void TurnOnStandard70(OperationORV& op)
{
    op.TurnOnBlock(OperationORV::TURN_ON_STANDART, 0, 70);
}

void TurnOnSerialLine(OperationORV& op, const char* debugLine, quint16 currentLimit, quint8 line, int bit)
{
    op.TurnOnBlock(OperationORV::TURN_OFF, 0, 0);
    op.PulseSupplyShort();
    if (debugLine != nullptr)
        qDebug() << debugLine;
    op.TurnOnBlock(OperationORV::TURN_ON_BTARP, 0, currentLimit);
    StandClock::SleepMs(500);
    op.m1.SendSPI(T_M1_SPI::CodeLines, line);
    if (bit < 0)
        return;
    StandClock::SleepMs(500);
    op.m1.SendSPI(T_M1_SPI::CodeBit, bit);
    StandClock::SleepMs(500);
}

void BTARP_ClearParameters(OperationORV& op)
{
    RunEverySwitchOffStep({
        [&op] { op.TurnOnBlock(OperationORV::TURN_OFF, 0, 0); },
        [&op] { op.m1.SendSPI(T_M1_SPI::CodeLines, 0); },
        [&op] { op.m1.SendSPI(T_M1_SPI::CodeBit, 0); },
        [&op] { op.m1.SetRs485SlaveMode(0, 0, 0, nullptr, nullptr); },
    });
}

void VORKA_SetParameters(OperationORV& op, const QString& text)
{
    qDebug() << "param set" << text;
    const ParameterText fields(text);
    const auto taken =
        fields.TakeSettings(op, {{1, "Sine frequency", kM1Word}, {2, "Sine amplitude", kM1Byte, true}});
    if (!taken)
        return;
    const auto frequency = quint32((*taken)[0]);
    const auto amplitude = quint32((*taken)[1]);
    op.m1.SetSinewave(frequency, amplitude);
    qDebug() << "Frequency" << frequency;
    qDebug() << "Amplitude" << amplitude;
}

void VORK_ClearParameters(OperationORV& op)
{
    RunEverySwitchOffStep({
        [&op] { op.m1.SetSinewave(0, 0); },
        [] { StandClock::SleepMs(1000); },
        [&op] { op.m1.SendSPI(T_M1_SPI::CodeLines, 0); },
    });
}

void BHUMRA_ConnectLines(OperationORV& op)
{
    op.TurnOnBlock(OperationORV::TURN_OFF, 0, 0);
    qDebug() << "Turn on BHUMRA specific";
    op.TurnOnBlock(OperationORV::TURN_ON_BHUMRA_SPECIFIC, 0, 350);
    op.handlerState[1] = kNoSupplyIndex;
}

void BPERVA_ConnectLines(OperationORV& op)
{
    op.TurnOnBlock(OperationORV::TURN_OFF, 0, 0);
    op.TurnOnBlock(OperationORV::TURN_ON_BHUMRA_SPECIFIC, 0, 350);
}

void BHUMRA_ClearParameters(OperationORV& op)
{
    op.TurnOnBlock(OperationORV::TURN_OFF_BHUMRA_SPECIFIC, 0, 0);
}

void RunEverySwitchOffStep(std::initializer_list<std::function<void()>> steps)
{
    FirstStandError first;
    for (const std::function<void()>& step : steps)
        first.Try(step);
    first.Rethrow();
}

bool HandlerWait(OperationORV& op, uint32_t ms)
{
    ++op.unitWaitsBegun;
    return StandClock::SleepMs(ms, HandlerStop{&op});
}

void RunThenPutBack(const std::function<void()>& work, const std::function<void()>& putBack)
{
    FirstStandError first;
    first.Try(work);
    {
        // The stand's failure that ended the work leaves what puts the unit back to run.
        const StandClock::WholeWaits whole;
        first.Try(putBack);
    }
    first.Rethrow();
}

uint32_t PulseCountPauseMs(qint64 frequency, qint64 count, uint32_t settleMs)
{
    if (frequency == 0)
        return 0;
    const double seconds = double(count) / std::fabs(double(frequency)) + 1.0;
    const auto pause = static_cast<uint32_t>(std::trunc(seconds * 1000.0 + settleMs));
    qDebug() << "Pause=" << pause;
    return pause;
}

bool SendPulseBurst(OperationORV& op, int64_t standFrequency, int64_t count, uint32_t pauseMs)
{
    bool counted = false;
    RunThenPutBack(
        [&] {
            op.m1.SetupDps(standFrequency, count);
            counted = pauseMs == 0 || HandlerWait(op, pauseMs);
        },
        [&] {
            if (!counted)
                op.m1.SetupDps(0, 0);
        });
    return counted;
}

bool HandlerStop::operator()() const
{
    return op->stopHandlers.load() || op->unitWaitsEnded.load();
}

quint16 ObjectWord(const OperationORV& op)
{
    return static_cast<quint16>(op.objectText[0] | op.objectText[1] << 8);
}

quint32 ObjectLong(const OperationORV& op)
{
    return static_cast<quint32>(op.objectText[0]) | static_cast<quint32>(op.objectText[1]) << 8
         | static_cast<quint32>(op.objectText[2]) << 16 | static_cast<quint32>(op.objectText[3]) << 24;
}

void ApplyTestSupplyAndThresholds(OperationORV& op, const ParameterText& fields, quint32& rememberedIndex,
                                  std::initializer_list<ThresholdTable> tables)
{
    if (!TestSupplyFieldsWhole(op, fields, HoldsThresholds(fields)))
        return;
    if (HoldsThresholds(fields)) {
        for (const ThresholdTable& table : tables) {
            if (!ThresholdsFit(fields.Field(4), fields.Field(5), table.fullScale))
                return;
        }
    }
    if (!SwitchTestSupply(op, fields, &rememberedIndex, "Supply index outside M4's table, parameter text ignored:",
                          "Load changed"))
        return;
    if (HoldsThresholds(fields))
        WriteThresholdTables(op, fields.Field(4), fields.Field(5), tables);
}

bool HoldsThresholds(const ParameterText& fields)
{
    return fields.Closed(4) && !fields.Text(4).isEmpty();
}

void WriteThresholdTables(OperationORV& op, quint32 high, quint32 low, std::initializer_list<ThresholdTable> tables)
{
    for (const ThresholdTable& table : tables) {
        const quint8 t1 = VoltsCount(high, table.fullScale);
        const quint8 t2 = VoltsCount(low, table.fullScale);
        for (int n = 1; n <= table.count; ++n) {
            WriteObjectByte(op, table.index1 * 256 + n, t1);
            WriteObjectByte(op, table.index2 * 256 + n, t2);
        }
    }
}

void SendTestLine(OperationORV& op, bool on)
{
    uint8_t test[2] = {0x00, static_cast<uint8_t>(on ? 0x80 : 0x00)};
    op.m3.Sync(OperationORV::SYNC_TEST, 2, test);
}

void SendContactMasks(OperationORV& op, quint32 on, quint32 off)
{
    op.m3.ClearContacts();
    for (int n = 1; n <= 24; ++n) {
        const quint32 bit = 1u << (n - 1);
        if (on & bit)
            op.m3.SetContact(n, 1);
        else if (off & bit)
            op.m3.SetContact(n, 0);
    }
    op.m3.SendContacts();
}

qint64 LoopCurrentCode(double milliamps)
{
    return M1Whole(std::trunc(milliamps * 10.0));
}

void BSOMAR_ClearParameters(OperationORV& op)
{
    RunEverySwitchOffStep({[&op] { op.m1.SendSPI(13, 0); }, [&op] { BHUMRA_ClearParameters(op); }});
}

const char* const kLoopLoadNames[4] = {"24V load: 375 Ohm", "24V load: 750 Ohm", "24V load: short",
                                       "24V load: disabled"};

void SetFuelSensorLoad(OperationORV& op, quint32 code)
{
    static const uint16_t kFuelLoads[3] = {0x20, 0x40, 0x80};
    static const char* const kFuelLoadNames[4] = {"9V load: 27.3 Ohm", "9V load: 41 Ohm", "9V load: short",
                                                  "9V load: disabled"};
    const uint16_t load = SensorLoadWord(code, kFuelLoads, kFuelLoadNames);
    qDebug() << "Load mode" << load;
    op.m1.SendSPI(T_M1_SPI::CodeWord, load);
}

uint16_t SensorLoadWord(quint32 code, const uint16_t words[3], const char* const names[4])
{
    const bool loaded = code >= 1 && code <= 3;
    qDebug() << names[loaded ? code - 1 : 3];
    return loaded ? words[code - 1] : 0;
}

void LogicInputConnectLines(OperationORV& op, const LogicInputRow& row)
{
    op.TurnOnBlock(OperationORV::TURN_OFF, 0, 0);
    op.TurnOnBlock(OperationORV::TURN_ON_BHUMRA_SPECIFIC, 0, 350);
    if (row.supplyWord >= 0)
        op.handlerState[row.supplyWord] = kNoSupplyIndex;
}

void LogicInputSupplyAndThresholds(OperationORV& op, const LogicInputRow& row, const ParameterText& fields)
{
    quint32* remembered = row.supplyWord >= 0 ? &op.handlerState[row.supplyWord] : nullptr;
    if (!TestSupplyFieldsWhole(op, fields, true) || !ThresholdsFit(fields.Field(4), fields.Field(5), row.fullScale))
        return;
    if (!SwitchTestSupply(op, fields, remembered, "supply index outside M4's table, parameter text ignored:", nullptr))
        return;

    const quint8 t1 = VoltsCount(fields.Field(4), row.fullScale);
    const quint8 t2 = VoltsCount(fields.Field(5), row.fullScale);
    for (int n = 1; n <= row.inputs; ++n) {
        auto write = [&] {
            WriteObjectByte(op, row.objectIndex(logicinputs::InputThreshold1, n), t1);
            WriteObjectByte(op, row.objectIndex(logicinputs::InputThreshold2, n), t2);
        };
        if (!row.catchPerInput) {
            write();
            continue;
        }
        try {
            write();
        } catch (const ORV_Exception&) {
            qDebug() << "threshold write failed, input" << n;
        }
    }
}

void SyncContacts(OperationORV& op, quint32 mask, quint8 flag)
{
    uint8_t contacts[6] = {0x00, flag, static_cast<uint8_t>(mask >> 24), static_cast<uint8_t>(mask >> 16),
                           static_cast<uint8_t>(mask >> 8), static_cast<uint8_t>(mask)};
    op.m3.Sync(OperationORV::SYNC_CONTACT, 6, contacts);
}

void AppendInputVoltages(OperationORV& op, const LogicInputRow& row)
{
    for (int n = 1; n <= row.inputs; ++n) {
        op.ReadUnitObject(row.objectIndex(logicinputs::InputVoltage, n));
        op.answerText += QString::number(double(row.fullScale) * op.objectText[0] / 255, 'f', 1) + QLatin1Char(' ');
    }
}

void ResetOutputLoad(OperationORV& op)
{
    op.handlerState[kLoadWord] = OperationORV::kTurnOnLoad;
    op.handlerState[kAskedLoadWord] = OperationORV::kTurnOnLoad;
    op.handlerState[kShortWord] = 0;
}

namespace {

// Volts of a text that the supply would refuse: the text is refused whole, before a load change takes
// the channels to 0 V for volts that are then not set.
bool TextVoltsRefused(quint32 volts)
{
    return VoltsRefused("Supply voltage of a parameter text", volts);
}

} // namespace

void ApplyUnitLoad(OperationORV& op, quint32 volts, quint32 load, bool shortCircuitAllowed)
{
    qDebug() << "Load setup...";
    if (TextVoltsRefused(volts))
        return;
    const LoadRow unitLoad{0, shortCircuitAllowed, false, "Load outside the supply word table, load setup ignored",
                           "Load setup - actual load change..."};
    ChangeLoad(op, unitLoad, load, [&op, volts] { op.SetTextVoltage(volts); });
}

bool ApplyLoadAndVoltage(OperationORV& op, quint32 load, quint32 volts, bool voltsAlways)
{
    static const LoadRow kOutputLoad{kLoadWord, true, true, "load outside M4's table, parameter text ignored:", nullptr};
    if (LoadRefused(kOutputLoad, load) || TextVoltsRefused(volts))
        return false;
    // Known before the volts: a turn-on that setting them runs again puts this load back (ReapplyOutputLoad).
    op.handlerState[kAskedLoadWord] = load;
    // The volts are part of a load change: the load is remembered only once they are set.
    const auto setVoltage = [&op, volts] { op.SetTextVoltage(volts); };
    if (ChangeLoad(op, kOutputLoad, load, setVoltage) == LoadChange::Kept && voltsAlways)
        setVoltage();
    return true;
}

void ReapplyOutputLoad(OperationORV& op)
{
    const quint32 asked = op.handlerState[kAskedLoadWord];
    // The short is M1's relay, which a turn-on leaves as it is; a table load is M4's supply word.
    if (asked > kMaxSupplyIndex)
        return;
    if (asked != OperationORV::kTurnOnLoad)
        op.m4.SendSupplyWord(static_cast<int>(asked));
    op.handlerState[kLoadWord] = asked;
}

void OutputLoadClear(OperationORV& op)
{
    RunEverySwitchOffStep({
        [&op] { op.TurnOnBlock(OperationORV::TURN_OFF, 0, 0); },
        [&op] {
            op.m1.Set48RcShort(0);
            op.handlerState[kShortWord] = 0;
        },
        [&op] {
            op.m4.SendSupplyWord(0);
            op.handlerState[kLoadWord] = 0;
            op.handlerState[kAskedLoadWord] = 0;
        },
    });
}

void EnqueueSoundMessages(OperationORV& op, int numberId, int volumeId, const ParameterText& fields, int numberField)
{
    const std::optional<qint64> number = fields.Take(op, numberField, "Sound message number", kM1Word);
    const std::optional<qint64> volume = number ? fields.TakeRest(op, numberField + 1, "Sound volume", kM1Byte)
                                                : std::nullopt;
    if (!volume)
        return;
    const auto low = static_cast<uint8_t>(*number & 0xFF);
    const auto high = static_cast<uint8_t>(*number >> 8);
    const auto level = static_cast<uint8_t>(*volume);
    op.gateway.EnqueueCanMessage(CanRecord::Make(static_cast<uint16_t>(numberId), {low, high, level}));
    op.gateway.EnqueueCanMessage(CanRecord::Make(static_cast<uint16_t>(volumeId), {low, high, level}));
}
