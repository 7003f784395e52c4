// The TIVEN handler set: the test supply with the unit's input thresholds, one test mode at a time
// (current loops, DPS pulses, analog outputs, discrete lines, ALSN, sine inputs, inductive sensor,
// emulated fuel level sensors), the values of that mode and the DPS pulse counter request.
#include "operations/blocks/tiven.h"
#include "operations/handlers/handlersets.h"
#include "operations/handlers/shared.h"
#include "operations/operationorv.h"
#include "stand/orv_exception.h"

#include <QDebug>

#include <cmath>
#include <cstdlib>

namespace {

using B = BlockTIVEN;

// The value is field 2 of a group 1 parameter text and comes back as field 1 of the answer. Modes
// 0 to 3 share the current loop branches, so only the last of them has a name.
enum Mode : int {
    TestPressureLast = 3,
    TestDps = 4,
    TestAnalog = 5,
    TestDiscret = 6,
    TestAlsn = 7,
    TestSin = 8,
    TestLdatLo = 9,
    TestLdatHi = 10,
    TestFuel1 = 11,
    TestFuel2 = 12,
};

// Gives null when op.unit is null or another block type. SetParameters then ignores the text, and
// the readers report kNoMode instead.
B* TivenModel(OperationORV& op)
{
    return dynamic_cast<B*>(op.unit);
}

// Takes the first two bytes of the object read last, low byte first, as a signed number: 0xFE,
// 0xFF gives -2. Another ReadUnitObject replaces those bytes, so call it before the next read.
int16_t ObjectInt16(const OperationORV& op)
{
    return static_cast<int16_t>(op.objectText[0] | op.objectText[1] << 8);
}

// The sine generator's level for an amplitude in percent: the nearest count of 255, halves away
// from zero.
qint64 SineLevel(double percent)
{
    // 50 percent gives 127.5 and so 128, 100 percent gives 255. Nothing is limited here: 101
    // percent gives 258, and the caller has to refuse it.
    return M1Whole(std::round(percent * 255.0 / 100.0));
}

// Releases what the previous mode drove, so that only the new mode's stimuli reach the unit.
void TIVEN_ClearConnections(OperationORV& op, int mode)
{
    qDebug() << "--- Connections clear ---";
    // Channel 13 gets the new mode's line code as the last step of a mode change, so it stays 0
    // while the old stimuli are dropped and the fuel sensor is set up.
    op.m1.SendSPI(13, 0);
    // The branches go by the mode being left, not the one being entered. A mode without a branch,
    // such as TestAnalog, gets nothing beyond the zero on channel 13.
    if (mode >= 0 && mode <= TestPressureLast) {
        op.m1.SendSPI(14, 0);
        op.m1.SetDac(0);
    } else if (mode == TestDps) {
        op.m1.SetupDps(0, 0);
    } else if (mode == TestDiscret) {
        SendTestLine(op, false);
        op.m3.ClearContacts();
        op.m3.SendContacts();
    } else if (mode == TestAlsn) {
        SendTestLine(op, false);
    } else if (mode == TestSin || mode == TestLdatHi) {
        // TestSin and TestLdatHi share this generator, while TestLdatLo runs on the 5 V one. A
        // change between the two inductive sensor ranges therefore stops one generator before the
        // other is started.
        op.m1.SetSinewave(0, 0);
    } else if (mode == TestLdatLo) {
        op.m1.SetSinewave5V(0, 0);
    } else if (mode == TestFuel1 || mode == TestFuel2) {
        qDebug() << "UART4 disconnect - ClearConnections()";
        op.m1.SendSPI(14, 0);
        // A change from TestFuel1 to TestFuel2 passes here too; SetUpFuelSensor then starts the
        // slave again.
        op.m1.SetRs485SlaveMode(0, 0, 0, nullptr, nullptr);
    }
}

const uint8_t* Bytes(const QByteArray& frame)
{
    // The pointer looks into the array's own buffer and copies nothing, so it holds only while the
    // array lives unchanged.
    return reinterpret_cast<const uint8_t*>(frame.constData());
}

// The stand plays a fuel level sensor: 2400 baud for a unit that takes the mode byte, else 9600 baud.
void SetUpFuelSensor(OperationORV& op, const B& model)
{
    op.m1.SendSPI(10, 2);
    // The slave is off while the baud rate is being chosen, so it does not answer with the frames
    // of an earlier setup.
    op.m1.SetRs485SlaveMode(0, 0, 0, nullptr, nullptr);
    // The write of the mode byte doubles as the probe for the unit's kind: when it throws
    // ORV_Exception, the 9600 baud setup is used. The rate and slave calls stand in the same
    // block, so an ORV_Exception from them leads there as well.
    try {
        WriteObjectByte(op, 0x4010 * 256, 0x55);
        op.m1.SetUart4Rate(2400, 0, 0);
        // Both lengths are cut to one byte, so a request or answer frame must not be longer than
        // 255 bytes.
        op.m1.SetRs485SlaveMode(1, static_cast<uint8_t>(model.fuelRequest2400.size()),
                                static_cast<uint8_t>(model.fuelAnswer2400.size()), Bytes(model.fuelRequest2400),
                                Bytes(model.fuelAnswer2400));
    } catch (const ORV_Exception&) {
        qDebug() << "Fuel sensor at 9600 baud";
        op.m1.SetUart4Rate(9600, 0, 0);
        op.m1.SetRs485SlaveMode(1, static_cast<uint8_t>(model.fuelRequest9600.size()),
                                static_cast<uint8_t>(model.fuelAnswer9600.size()), Bytes(model.fuelRequest9600),
                                Bytes(model.fuelAnswer9600));
    }
}

// The words go to SPI channel 14. SensorLoadWord gets them side by side with kLoopLoadNames, so a
// change of order or count here has to be matched there.
const uint16_t kLoopLoads[3] = {0x0900, 0x1200, 0x2400};
// The six lines of an ALSN pattern.
constexpr M1Field kAlsnPattern{0, 0x3F};

// Runs for each accepted group 1 text, whether or not the mode has changed. Each branch takes and
// checks its fields before it sends anything, so a refused text leaves the stimuli as they were. A
// mode change is already done by then: after a refused text the new mode is connected, but without
// its values.
void ApplyMode(OperationORV& op, int mode, const ParameterText& fields, const QString& text)
{
    if (mode >= 0 && mode <= TestPressureLast) {
        qDebug() << "TEST_PRESSURE param set" << text;
        const std::optional<double> loopCurrent = fields.TakeDecimal(op, 3, "Loop current");
        if (!loopCurrent || !fields.Whole(op, {{4, "Load code"}}))
            return;
        const double current = *loopCurrent;
        const qint64 dac = LoopCurrentCode(current);
        // Checked ahead of the load switch, so a current whose code does not fit changes neither
        // the load nor the DAC.
        if (!FitsM1Value("Loop current code", dac, kM1Byte))
            return;
        const uint16_t load = SensorLoadWord(fields.Field(4), kLoopLoads, kLoopLoadNames);
        op.m1.SendSPI(14, load);
        qDebug() << "Load mode" << load;
        op.m1.SetDac(dac);
        qDebug() << "Current" << current;
    } else if (mode == TestDps) {
        qDebug() << "TEST_DPS param set" << text;
        const std::optional<quint32> on = fields.TakeWhole(op, 3, "DPS on flag");
        if (!on)
            return;
        // Field 4 is looked at only when the flag is not 0, so a text that stops the pulses can do
        // without a frequency.
        if (*on != 0) {
            const std::optional<qint64> taken = fields.TakeSetting(op, 4, "DPS frequency", kM1DpsFrequency);
            if (!taken)
                return;
            const qint64 frequency = *taken;
            op.m1.SetupDps(frequency, 0);
            qDebug() << "Frequency" << frequency;
        } else {
            op.m1.SetupDps(0, 0);
            qDebug() << "Stop";
        }
    } else if (mode == TestAnalog) {
        qDebug() << "TEST_ANALOG param set" << text;
        // Each output's byte stands for its full scale (49.7 and 29.5): a level beyond it is refused.
        const auto levels =
            fields.TakeSettings(op, {{3, "Analog output 1 level", kTextNumber}, {4, "Analog output 2 level", kTextNumber}});
        if (!levels)
            return;
        // This is 255 / 49.7 with both sides multiplied by ten, which keeps the sum in whole
        // numbers; the multiplication comes first so that only the final fraction is lost. Level
        // 49 gives 251, level 50 gives 256 and no longer fits the byte. On output 2, level 29
        // gives 250 and level 30 gives 259.
        const qint64 x = (*levels)[0] * 2550 / 497;
        const qint64 y = (*levels)[1] * 2550 / 295;
        // Both codes are checked before the first write, so one bad level does not leave the
        // outputs half changed.
        if (!FitsM1Value("Analog output 1 code", x, kM1Byte) || !FitsM1Value("Analog output 2 code", y, kM1Byte))
            return;
        WriteObjectByte(op, 0x2600 * 256 + 1, static_cast<quint8>(x));
        WriteObjectByte(op, 0x2700 * 256 + 1, static_cast<quint8>(y));
    } else if (mode == TestDiscret) {
        qDebug() << "TEST_DISCRET param set" << text;
        // The test bit, the unit's object bytes, the contact masks and the key bytes take their fields
        // whole, or the text sends nothing of its own.
        const auto taken = fields.TakeSettings(op, {{3, "Test bit", kBitField},
                                                    {4, "Test object 5004 value", kM1Byte},
                                                    {5, "Contacts on", kContactMask24},
                                                    {6, "Contacts off", kContactMask24},
                                                    {7, "Test object 2101 value", kM1Byte},
                                                    {8, "Key bytes 1 and 2", kM1Word},
                                                    {9, "Key byte 3", kM1Byte},
                                                    {10, "Key byte 4", kM1Byte}});
        if (!taken)
            return;
        // The index counts the list above, not the text: entry n holds field n + 3, so entry 5 is
        // field 8. A setting inserted in the list shifts all entries after it.
        const qint64 keysA = (*taken)[5];
        SendTestLine(op, (*taken)[0] != 0);
        WriteObjectByte(op, 0x5004 * 256, static_cast<quint8>((*taken)[1]));
        WriteObjectByte(op, 0x2101 * 256, static_cast<quint8>((*taken)[4]));
        // Field 8 carries two key bytes, the low one first: 0x0201 gives 0x01 and then 0x02.
        // Fields 9 and 10 follow as bytes 3 and 4, and all four go out in one write.
        const uint8_t keys[4] = {static_cast<uint8_t>(keysA & 0xFF), static_cast<uint8_t>(keysA >> 8),
                                 static_cast<uint8_t>((*taken)[6]), static_cast<uint8_t>((*taken)[7])};
        op.gateway.WriteObject(0x2100, 1, 4, keys);
        SendContactMasks(op, quint32((*taken)[2]), quint32((*taken)[3]));
    } else if (mode == TestAlsn) {
        qDebug() << "TEST_ALSN param set" << text;
        // Six signal lines a pattern: a bit beyond them names no line, and refuses the text.
        const auto taken = fields.TakeSettings(op, {{3, "ALSN pattern P", kAlsnPattern}, {4, "ALSN pattern Q", kAlsnPattern}});
        if (!taken)
            return;
        const auto p = quint32((*taken)[0]);
        const auto q = quint32((*taken)[1]);
        uint8_t patternP = 0;
        uint8_t patternQ = 0;
        for (int i = 0; i < 6; ++i) {
            const quint32 bit = 1u << i;
            if (p & bit)
                patternP |= static_cast<uint8_t>(bit);
            else if (q & bit)
                patternQ |= static_cast<uint8_t>(bit);
        }
        // Q is sent first, although the text names P first.
        uint8_t patterns[2] = {patternQ, patternP};
        op.m3.Sync(OperationORV::SYNC_TEST, 2, patterns);
    } else if (mode == TestSin || mode == TestLdatHi) {
        qDebug() << (mode == TestSin ? "TEST_SIN param set" : "TEST_LDAT HI param set") << text;
        const std::optional<qint64> taken = fields.TakeSetting(op, 3, "Sine frequency", kM1Word);
        if (!taken)
            return;
        // The sine input takes whole percent; the inductive sensor's high range a number with a point.
        std::optional<double> amplitude;
        // The amplitude stays empty when its field is refused, so the one test after both branches
        // covers either way of reading it.
        if (mode == TestSin) {
            if (const std::optional<qint64> percent = fields.TakeSetting(op, 4, "Sine amplitude", kTextNumber))
                amplitude = double(*percent);
        } else {
            amplitude = fields.TakeDecimal(op, 4, "Sine amplitude");
        }
        if (!amplitude)
            return;
        const auto frequency = quint32(*taken);
        // The rounded level is checked, not the percent: 100 gives 255 and passes, 101 gives 258
        // and is refused before the generator is touched.
        if (!FitsM1Value("Sine amplitude code", SineLevel(*amplitude), kM1Byte))
            return;
        op.m1.SetSinewave(frequency, SineLevel(*amplitude));
        qDebug() << "Frequency" << frequency;
        qDebug() << "Amplitude" << *amplitude;
    } else if (mode == TestLdatLo) {
        qDebug() << "TEST_LDAT LO param set" << text;
        const std::optional<qint64> taken = fields.TakeSetting(op, 3, "5 V sine frequency", kTextNumber);
        // The amplitude is taken only after the frequency was accepted, so a filled amplitude also
        // proves that the frequency is there.
        const std::optional<double> amplitude = taken ? fields.TakeDecimal(op, 4, "5 V sine amplitude") : std::nullopt;
        if (!amplitude)
            return;
        // The step computed from it falls as the frequency rises, and its fraction is dropped: 1
        // gives 40, 10 gives 4, 40 gives 1. Anything above 40 gives 0, the same code as a
        // frequency of 0.
        const auto frequency = quint32(*taken);
        const double volts = *amplitude;
        // The generator's step code, at most 40: a frequency of 0 has none.
        const qint64 step = frequency == 0 ? 0 : M1Whole(std::trunc(1000.0 / frequency / 25.0));
        // Fractions of a millivolt are dropped, not rounded: 1.2345 gives 1234.
        const qint64 millivolts = M1Whole(std::trunc(volts * 1000.0));
        if (!FitsM1Value("5 V sine amplitude", millivolts, kM1Word))
            return;
        op.m1.SetSinewave5V(step, millivolts);
        qDebug() << "Frequency" << frequency;
        qDebug() << "Amplitude" << volts * 1000.0;
    } else if (mode == TestFuel1 || mode == TestFuel2) {
        qDebug() << "TEST_FUEL param set" << text;
        // Only the load is set here. The port's rate and the slave's frames date from the mode
        // change, so a repeated text does not disturb them.
        if (const std::optional<quint32> load = fields.TakeWhole(op, 3, "Load code"))
            SetFuelSensorLoad(op, *load);
    }
}

// Field 1 chooses the group: 0 sets the supply and the thresholds, 1 selects a test mode and gives
// its values. Any other group is logged and dropped.
void TIVEN_SetParameters(OperationORV& op, const QString& text)
{
    qDebug() << "--- Param set ---";
    qDebug() << "index" << text.indexOf(QLatin1Char(' '));
    const ParameterText fields(text);
    const std::optional<quint32> group = fields.Group(op);
    if (!group)
        return;

    // This group returns before the unit's mode is looked at, so the supply and thresholds can
    // change while a test mode stays connected.
    if (*group == 0) {
        ApplyTestSupplyAndThresholds(op, fields, op.handlerState[1],
                                     {{0x2250, 0x2251, 24, 198}, {0x2550, 0x2551, 18, 198}, {0x2350, 0x2351, 8, 146},
                                      {0x2450, 0x2451, 6, 146}});
        return;
    }
    if (*group != 1) {
        qDebug() << "Unknown parameter setup" << *group;
        return;
    }

    qDebug() << "Parameter setup...";
    B* model = TivenModel(op);
    const std::optional<quint32> taken = fields.TakeWhole(op, 2, "Test mode");
    if (!taken)
        return;
    const quint32 mode = *taken;
    // A mode outside the mode table would leave the stand lines switched for nothing.
    if (model == nullptr || mode > quint32(B::kLastMode)) {
        qDebug() << "TIVEN: no such test mode, parameter text ignored:" << mode;
        return;
    }
    // The lines are switched only when the mode differs from the stored one. A text for the
    // current mode goes straight to ApplyMode, so new values do not interrupt the connection.
    if (int(mode) != model->mode) {
        // Must come before model->mode is overwritten, since the clearing goes by the old mode. It
        // must also precede the fuel sensor setup: leaving a fuel mode turns the slave off, which
        // would undo a setup made earlier.
        TIVEN_ClearConnections(op, model->mode);
        if (mode == TestFuel1 || mode == TestFuel2)
            SetUpFuelSensor(op, *model);
        // Stored before ModeLineCode is asked, as that call is not told the mode. If the clearing
        // or the sensor setup throws, the old mode is still stored, and the same text sent again
        // repeats the whole change.
        model->mode = int(mode);
        qDebug() << "Connection changed to" << mode;
        op.m1.SendSPI(13, model->ModeLineCode());
    }
    ApplyMode(op, int(mode), fields, text);
}

// Builds the answer from blank-terminated fields: the mode, the supply fields, then the readings
// of that mode. Their number and format depend on the mode, so a reader has to look at field 1
// first. Without a model only the common fields are sent.
void TIVEN_GetTestValues(OperationORV& op)
{
    B* model = TivenModel(op);
    const int mode = model != nullptr ? model->mode : B::kNoMode;
    // Field 1 first, so that the answer names its mode even when a reading fails.
    op.answerText = QString::number(mode) + QLatin1Char(' ');
    AddTestSupplyFields(op);

    auto add = [&op](const QString& field) { op.answerText += field + QLatin1Char(' '); };
    // An object address is the index times 256 plus the sub-index: 0x2801 with sub-index 2 is
    // 0x280102.
    auto read = [&op](int index, int sub) { op.ReadUnitObject(index * 256 + sub); };

    if (mode >= 0 && mode <= TestPressureLast) {
        add(op.ReadAdcText(2));
        // Each current loop mode reads its own sub-index: mode 0 reads 1, mode 3 reads 4.
        read(0x2800, mode + 1);
        // The raw word is a share of full scale: 65535 shows as 21.80, 32768 as 10.90.
        add(QString::number(ObjectWord(op) * 21.8 / 65535, 'f', 2));
    } else if (mode == TestDps) {
        // The order of the answer: a scaled value and a plain count, twice. Sub-indexes 2 and 7
        // fall on even i and are scaled, so 16384 gives 750; 1 and 6 are the counters that
        // TIVEN_Request compares.
        const int subs[4] = {2, 1, 7, 6};
        for (int i = 0; i < 4; ++i) {
            read(0x2801, subs[i]);
            const double value = i % 2 == 0 ? ObjectInt16(op) * 1500.0 / 32768.0 : double(ObjectInt16(op));
            add(QString::number(value, 'g', 6));
        }
    } else if (mode == TestAnalog) {
        for (int sub = 1; sub <= 3; ++sub) {
            read(0x2601, sub);
            // A byte of 255 shows as 49.70, a byte of 100 as 19.49.
            add(QString::number(op.objectText[0] * 49.7 / 255, 'f', 2));
        }
        for (int sub = 1; sub <= 3; ++sub) {
            read(0x2701, sub);
            add(QString::number(op.objectText[0] * 29.56 / 255, 'f', 2));
        }
    } else if (mode == TestDiscret) {
        // Three groups of 8 bits (A), one byte (B), one of 6 bits (C), three groups of 6 bits (D).
        quint32 a = 0;
        for (int sub = 1; sub <= 3; ++sub) {
            read(0x2200, sub);
            // Sub-index 1 fills the lowest byte: 1, 2, 3 gives 0x030201, sent as 197121.
            a |= quint32(op.objectText[0]) << (8 * (sub - 1));
        }
        read(0x2300, 1);
        const quint32 b = op.objectText[0];
        read(0x2400, 1);
        const quint32 c = op.objectText[0];
        quint32 d = 0;
        for (int sub = 1; sub <= 3; ++sub) {
            read(0x2500, sub);
            // The groups lie 6 bits apart, so bytes 1, 2, 0 give 1 + 128 = 129. Bits 6 and 7 of a
            // byte would mix with the next group.
            d |= quint32(op.objectText[0]) << (6 * (sub - 1));
        }
        // Writes the lowest bit first, so 6 in eight places reads 01100000. It serves the log
        // alone; the answer carries decimal numbers.
        auto bits = [](quint32 value, int count) {
            QString text;
            for (int i = 0; i < count; ++i)
                text += (value >> i & 1u) != 0 ? QLatin1Char('1') : QLatin1Char('0');
            return text;
        };
        qDebug().noquote() << "A " + bits(a, 24) << "B " + bits(b, 8) << "C " + bits(c, 6);
        add(QString::number(a));
        add(QString::number(b));
        add(QString::number(c));
        add(QString::number(d));
        qDebug() << "test_block_values_" << op.answerText;
    } else if (mode == TestAlsn) {
        read(0x2103, 0);
        add(QString::number(op.objectText[0]));
    } else if (mode == TestSin) {
        read(0x2102, 0);
        // The unit's value counts tenths: 455 gives 45.5. Trailing zeros are dropped, so 500 gives
        // 50.
        add(QString::number(ObjectWord(op) / 10.0, 'g', 6));
    } else if (mode == TestLdatLo || mode == TestLdatHi) {
        read(0x2900, 0);
        const uint16_t r = ObjectWord(op);
        qDebug() << "ldatcode" << r;
        // The low range is measured from 1000 and loses its sign: 1000 gives 0.000, 27000 gives
        // 0.400, and 0 gives 0.015. The high range counts tenths, so 123 gives 12.3.
        add(mode == TestLdatLo ? QString::number(std::fabs((double(r) - 1000.0) * 0.4 / 26000.0), 'f', 3)
                               : QString::number(r / 10.0, 'f', 1));
    } else if (mode == TestFuel1 || mode == TestFuel2) {
        add(op.ReadAdcText(1));
        read(mode == TestFuel1 ? 0x2105 : 0x2106, 4);
        qDebug() << "Fuel sensor status =" << QString::number(op.objectText[0], 16);
        // The top bit alone decides the field; the other status bits reach only the log.
        op.answerText += (op.objectText[0] & 0x80) != 0 ? QStringLiteral("OK ") : QStringLiteral("FALSE ");
    }
}

// The DPS pulse counter request: the stand sends count pulses at the frequency and answers how many
// each of the unit's two counters took.
int TIVEN_Request(OperationORV& op, const QString& text)
{
    qDebug() << "--- Request processing ---";
    B* model = TivenModel(op);
    const int mode = model != nullptr ? model->mode : B::kNoMode;
    op.answerText = QString::number(mode) + QLatin1Char(' ');
    qDebug() << "index" << text.indexOf(QLatin1Char(' '));
    const ParameterText fields(text);
    // A refused code compares as unequal to 0 and ends here as well. The answer then holds the
    // mode alone.
    if (fields.Text(1).isEmpty() || fields.TakeWhole(op, 1, "Request code") != 0u || mode != TestDps)
        return 0;

    // Both go to M1 whole: a frequency or count its word does not carry is refused, not cut, and so is
    // one that is missing or no number.
    const std::optional<qint64> frequencyField = fields.Take(op, 2, "DPS frequency", kM1DpsFrequency);
    // Taken only when the frequency was accepted, so the single test of the count below stands for
    // both fields.
    const std::optional<qint64> countField = frequencyField ? fields.TakeRest(op, 3, "DPS count", kM1Word)
                                                            : std::nullopt;
    if (!countField)
        return 0;
    const qint64 frequency = *frequencyField;
    const qint64 count = *countField;

    qDebug() << "DPS request";
    // Pulses left running by the test mode are stopped and given time to end; otherwise they would
    // be counted along with the burst.
    op.m1.SetupDps(0, 0);
    HandlerWait(op, 500);
    // Each counter is decoded before the next read, because both reads deliver into op.objectText.
    auto counters = [&op](int16_t* first, int16_t* second) {
        op.ReadUnitObject(0x2801 * 256 + 1);
        *first = ObjectInt16(op);
        op.ReadUnitObject(0x2801 * 256 + 6);
        *second = ObjectInt16(op);
    };
    int16_t c0 = 0;
    int16_t d0 = 0;
    // The counters are not reset, so the result is the difference between this reading and the one
    // after the burst.
    counters(&c0, &d0);
    qDebug() << "Count DPS0,DPS1 save" << c0 << d0;

    qDebug() << "Frequency=" << frequency;
    qDebug() << "Count DPS=" << count;
    SendPulseBurst(op, frequency, count, PulseCountPauseMs(frequency, count));
    int16_t c1 = 0;
    int16_t d1 = 0;
    counters(&c1, &d1);
    qDebug() << "Count DPS0,DPS1 new" << c1 << d1;
    // The difference is formed in int and its sign dropped, so a counter that runs downwards from
    // -5 to -25 also gives 20.
    const int16_t e0 = static_cast<int16_t>(std::abs(int(c1) - int(c0)));
    const int16_t e1 = static_cast<int16_t>(std::abs(int(d1) - int(d0)));
    qDebug() << "Count DPS0,DPS1" << e0 << e1;
    op.answerText += QString::number(e0) + QLatin1Char(' ') + QString::number(e1) + QLatin1Char(' ');
    // Returns 1 only with both counts in the answer; the refusals above return 0.
    return 1;
}

} // namespace

// Connecting and clearing are routines shared with other sets. The release of a single mode's
// stimuli is done by TIVEN_SetParameters when the mode changes.
const UnitHandlerSet BTIVEN_Handlers = UnitHandlerSet()
                                           .ConnectLines(&BHUMRA_ConnectLines)
                                           .SetParameters(&TIVEN_SetParameters)
                                           .ClearParameters(&BSOMAR_ClearParameters)
                                           .GetTestValues(&TIVEN_GetTestValues)
                                           .Request(&TIVEN_Request);
