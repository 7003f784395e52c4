#pragma once
// What several handler sets share: reading a unit parameter text, one-byte object writes, the test
// supply fields of a values text, and the connect and clear routines that other families reuse.

#include "operations/textnumbers.h"
#include "stand/modules/m1.h"

#include <QString>
#include <QStringRef>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <vector>

class OperationORV;

// A field whose range a handler judges by a rule of its own (the level or percent a unit's or M1's byte
// is made of, a key word, a contact mask, test volts, a supply index, a load): taken whole as an unsigned
// 32-bit number (TakeSetting) before that rule reads it, so that "x", "-1" or "2.5" is refused with words
// rather than judged, and sent, as the 0 that Field reads.
constexpr M1Field kTextNumber{0, UINT32_MAX};

// The fields of a unit parameter text: decimal fields separated by single blanks, read left to right.
// A field that is missing, empty or not an unsigned 32-bit decimal number reads as 0 (Field), so a
// short text such as a window's switch-off text reads as its zeros; a field that a handler acts on is
// taken first (Take, TakeSetting, Whole, TakeWhole, TakeDecimal), so that one that is there but no such
// number refuses the text instead of reading as 0.
class ParameterText
{
public:
    explicit ParameterText(const QString& text);

    // Field n (1 = the group) as an unsigned number; 0 when missing or unreadable.
    quint32 Field(int n) const;
    // Field n and everything after it (a field that is "the rest of the text"), read as one number.
    quint32 Rest(int n) const;
    // The text of field n up to its blank (empty when missing).
    QStringRef Text(int n) const;
    // The text of field n to the end, trailing blanks left out.
    QString RestText(int n) const;
    // True when a blank follows field n: senders close an optional field with one.
    bool Closed(int n) const;

    // Field n (TakeRest: the text from field n on) as a number that the handler sends: WholeNumber in
    // range, or nothing, refused as SentNumber refuses it. Unlike Field, a missing or unreadable number
    // does not read as 0 here: a request sends the numbers it names, never a 0 it does not.
    std::optional<qint64> Take(OperationORV& op, int n, const char* what, const M1Field& range) const;
    std::optional<qint64> TakeRest(OperationORV& op, int n, const char* what, const M1Field& range) const;
    // The same for a setting of a parameter text, save that a missing or empty field reads as 0: a
    // window's switch-off text may leave a field out and still means 0. A field that is there goes
    // whole or refuses the text; never masked, shifted or cut into another setting (a test bit "2" is
    // no "off", outputs "512" no "all off").
    std::optional<qint64> TakeSetting(OperationORV& op, int n, const char* what, const M1Field& range) const;
    std::optional<qint64> TakeSettingRest(OperationORV& op, int n, const char* what, const M1Field& range) const;
    // Several settings of a text taken so, in the order given (rest: the text from that field on): all
    // of them, or nothing once one is refused, with that one's refusal alone.
    struct Setting {
        int n;
        const char* what;
        M1Field range = kTextNumber;
        bool rest = false;
    };
    std::optional<std::vector<qint64>> TakeSettings(OperationORV& op, std::initializer_list<Setting> settings) const;
    // Whether the settings are taken so (TakeSettings; a range left out is kTextNumber): a handler that
    // then judges them by its own rules reads them with Field and Rest, which read a number taken so as
    // it is. False, with the first refusal kept, when one is not: the text sends nothing.
    bool Whole(OperationORV& op, std::initializer_list<Setting> settings) const;
    // Field n (rest: the text from field n on, blanks around it left out) as a decimal number (a
    // current, a ratio, millivolts) written with the system's or the C number format, which the handler
    // then judges by its own rule; a missing or empty field reads 0, as TakeSetting's. Any other text
    // that is no finite number ("x", "inf", "4 9") is refused as SentNumber refuses one ("Loop current x
    // is no number, not sent") and nothing is returned.
    std::optional<double> TakeDecimal(OperationORV& op, int n, const char* what, bool rest = false) const;
    // Field n (rest: the text from field n on) taken whole (TakeSetting, kTextNumber): a field that picks
    // what a text sets (a group, a mode, a picture, a load code); "x" picks no 0.
    std::optional<quint32> TakeWhole(OperationORV& op, int n, const char* what, bool rest = false) const;
    // Field 1, the group, taken so.
    std::optional<quint32> Group(OperationORV& op) const { return TakeWhole(op, 1, "Group"); }
    // Field n as the CAN node a later exchange addresses: a node id (IsNodeId) taken whole, never a
    // byte's cut of a larger number ("298" is no node 42). Any other number, or no number, is refused
    // with a debug line and the text's refusal. A missing field names no node and is no refusal: a
    // window's switch-off text ("1 ") changes nothing.
    std::optional<quint8> NodeId(OperationORV& op, int n, const char* what) const;

    // Reads a decimal field as an unsigned 32-bit number (WholeNumber), 0 when it is not one. A field
    // that reads as a larger number is no field a text may carry: OperationORV::SetParameters and
    // RequestInfo refuse its text whole (TextNumbersRefusal) before a handler reads it.
    static quint32 Number(const QString& field);

private:
    QString text;
    // Start of each field; a field ends at the next blank or at the end of the text.
    std::vector<int> starts;
};

// Writes one byte to the unit object code (index * 256 + sub-index).
void WriteObjectByte(OperationORV& op, int code, quint8 value);
// Appends the test supply current and the voltage the stand measures, each with its blank, in
// place of the answer text.
void AppendTestSupplyFields(OperationORV& op);
// The same two fields added after what the answer text holds.
void AddTestSupplyFields(OperationORV& op);
// The two fields alone: the mean current of the two test supply channels in amperes (3 decimals),
// and the voltage M3 measures between the test supply's rails (1 decimal).
QString TestSupplyCurrentText(OperationORV& op);
QString TestSupplyVoltageText(OperationORV& op);
// The mean current of power supply channels 0 and 1, in amperes.
double MeanTestSupplyCurrent(OperationORV& op);
// The debug text of one received CAN record: "%04x: %02x,%02x " (identifier, bytes 0 and 3) and " %02x"
// per data byte.
struct CanRecord;
QString CanRecordText(const CanRecord& record);

// The two test channels (0 and 1) in series set to volts, each giving half. Every test voltage of a
// text comes through here: volts outside the supply's range are refused with a debug line and nothing
// is sent (false), where made hundredths they would wrap in 16 bits into a smaller voltage.
bool SetTestChannelVolts(OperationORV& op, quint32 volts);
// Whether volts of a text are outside the supply's range; a refused value gets a debug line naming
// what it was for.
bool VoltsRefused(const char* what, quint32 volts);
// The same for a voltage in the hundredths the supply takes: the supply command's own rule, asked by a
// text before it changes anything so that the text is refused whole.
bool SupplyVoltageRefused(const char* what, qint64 hundredths);
// Volts given as the 8-bit count of a unit whose count 255 stands for fullScale volts (unsigned integer
// division), for volts that FitsVoltsCount passed.
quint8 VoltsCount(quint32 volts, quint32 fullScale);
// Whether volts of a text make a count the unit's byte carries (up to fullScale volts); a debug line
// names them when not. Cut to its byte, 150 V of a 146 V scale would be a count of 5 (2.9 V).
bool FitsVoltsCount(const char* what, quint32 volts, quint32 fullScale);
// Both threshold volts of a text (logic 1 and logic 0) against the same scale.
bool ThresholdsFit(quint32 high, quint32 low, quint32 fullScale);

// Whether a number of a text lies in low to high, the range of the M1 word or byte it goes to; a debug
// line names it when not. Cut to the field it would reach M1 as another number: a pulse count of 65537
// as 1, a frequency of 40000 Hz as -25536 Hz, a resistance code of 300 as 44.
bool FitsM1Value(const char* what, qint64 value, qint64 low, qint64 high);
// The same against the field of the M1 command the value goes to, the range the command itself keeps.
bool FitsM1Value(const char* what, qint64 value, const M1Field& field);
// The same, and a value refused is also kept as the text's refusal (OperationORV::TextRefusal), so that
// whoever sent the text learns what the stand could not take.
bool FitsM1Value(OperationORV& op, const char* what, qint64 value, const M1Field& field);
// Why a number of a text does not fit low to high ("Input current code 655 outside 0 to 255, not
// sent"); empty when it fits. The debug line and the text's refusal of FitsM1Value.
QString M1ValueRefusal(const char* what, qint64 value, qint64 low, qint64 high);

// A number of a text that a handler sends: present, a whole number (WholeNumber) and inside range.
// Otherwise it is refused with a debug line in FitsM1Value's form, kept as the text's refusal
// (OperationORV::RefuseText), and nothing is returned: "USS count 65537 outside 0 to 65535, not sent",
// "USS count x is no number, not sent", "USS count missing, not sent".
std::optional<qint64> SentNumber(OperationORV& op, const char* what, const QString& field, const M1Field& range);

// A decimal value of a text, already made whole (truncated or rounded), as the number an M1 field is
// judged on: one that no field carries (too large, infinite, no number) lies outside every field.
qint64 M1Whole(double whole);

// Puts a sound message (its number in 16 bits, low byte first, then its volume byte) on the CAN queue,
// once for each of the two ids, as the sound units take it. The number is field numberField of a
// request text, the volume the rest after it; a number or volume that is missing, no number or beyond
// its field sends nothing (it would sound another message, or at another volume) and is the text's
// refusal (SentNumber).
void EnqueueSoundMessages(OperationORV& op, int numberId, int volumeId, const ParameterText& fields, int numberField);

// The highest index of M4's supply word table.
constexpr quint32 kMaxSupplyIndex = 26;

// A pause of a handler on the stand clock that the worker's stop (op.stopHandlers, OperationORV::AskStop)
// and its owner's going (op.unitWaitsEnded) end at once, in a request routine too, which then puts back
// what it changed; false when it did.
bool HandlerWait(OperationORV& op, uint32_t ms);
// Runs the part of a routine that changes the unit's or the stand's state and waits for the unit (a
// pulse burst and its count, a socket's CAN object), then putBack, which undoes the change, whole and
// however the part ended: at its end, after a stop that ended its wait (HandlerWait), or on a stand
// failure that ended its work (StandFaultRecord::EndingWork), which goes on to the caller afterwards.
void RunThenPutBack(const std::function<void()>& work, const std::function<void()>& putBack);
// The wait for the unit to count a burst of count pulses at frequency (either sign) hertz: the burst's
// time and a second, and settleMs more; 0 at 0 Hz, where no pulses flow (and nothing is divided by).
uint32_t PulseCountPauseMs(qint64 frequency, qint64 count, uint32_t settleMs = 0);
// M1's pulse burst of a request routine and the wait for the unit to count it: the burst (SetupDps with
// the stand's frequency word and the count), then pauseMs for the count (HandlerWait; no wait for 0, a
// burst at 0 Hz sends no pulses). A burst whose wait a stop or the owner's going ended, or that a stand
// failure cut short, is stopped (SetupDps(0, 0)), so that the rest of it, hours at the slowest rate,
// does not run on after the routine and its window; a burst counted whole is left as the routine's
// text set it. False when the wait was ended.
bool SendPulseBurst(OperationORV& op, int64_t standFrequency, int64_t count, uint32_t pauseMs);
// The stop of that pause: a type of its own, so that a watch of the stand clock tells a handler's wait
// for the unit from the connection's and the turn-on's.
struct HandlerStop {
    const OperationORV* op;
    bool operator()() const;
};

// The first two bytes of the object text, low byte first, and the first four.
quint16 ObjectWord(const OperationORV& op);
quint32 ObjectLong(const OperationORV& op);

// Whether a group-0 text carries the two logic levels (fields 4 and 5): field 4 is there, not empty,
// and closed by its blank. A text that ends with two blanks has an empty field 4 and carries none, so
// it never writes 0 V levels into the unit.
bool HoldsThresholds(const ParameterText& fields);

// One threshold table of a unit: objects index1/n and index2/n for n = 1..count, whose count 255
// stands for fullScale volts.
struct ThresholdTable {
    int index1;
    int index2;
    int count;
    quint32 fullScale;
};
// Writes the logic-1 level (first object of each pair) and the logic-0 level (second) into every
// table, table by table and input by input.
void WriteThresholdTables(OperationORV& op, quint32 high, quint32 low, std::initializer_list<ThresholdTable> tables);

// The group-0 text of the families with a test supply and threshold tables (TIVEN, BSOMAR). Fields 2
// and 3 (volts, M4 supply index): a new index switches the supply path while both test channels are
// at 0 V and is remembered in rememberedIndex only once M4 took it (a switch that failed is tried
// again by the next text); then the two channels in series are set to the volts. Then, when the text
// holds them, the levels of fields 4 and 5 go into every table. An index outside M4's table is refused
// before anything is sent. LogicInputSupplyAndThresholds switches the supply path the same way.
void ApplyTestSupplyAndThresholds(OperationORV& op, const ParameterText& fields, quint32& rememberedIndex,
                                  std::initializer_list<ThresholdTable> tables);

// A field of one bit: a test line, a relay, a flag. Taken whole (TakeSetting), never its lowest bit.
constexpr M1Field kBitField{0, 1};
// M3's test line (a unit's test input or relay) switched on or off: frame 0x00, then 0x80 or 0x00.
void SendTestLine(OperationORV& op, bool on);
// M3's contacts 1-24: to state 1 where bit n-1 of on is set, else to state 0 where it is set in off,
// the others open; sent as one contact frame.
void SendContactMasks(OperationORV& op, quint32 on, quint32 off);
// The masks SendContactMasks takes: a bit for each of the 24 contacts, none beyond.
constexpr M1Field kContactMask24{0, 0xFFFFFF};
// The DAC code of a loop current in mA: ten counts a milliampere, truncated, whole (M1Whole); M1's DAC
// byte carries 0 to 25.5 mA.
qint64 LoopCurrentCode(double milliamps);

// A clear routine's steps through FirstStandError: each is tried even when an earlier one failed (a
// silent module never keeps the supply from going off); the first stand error is raised at the end.
void RunEverySwitchOffStep(std::initializer_list<std::function<void()>> steps);

// Turn-on steps shared by several families.
void TurnOnStandard70(OperationORV& op);
// The turn-on of the units on M1's serial port and sine output (keyboards, sensors, loudspeakers):
// supply paths reset with a short supply pulse, the debug line when given, channel 0 ready with the
// current limit, then the unit's stand line and, when bit is not negative, M1's relay bit, each
// after a settle pause (and the bit followed by one).
void TurnOnSerialLine(OperationORV& op, const char* debugLine, quint16 currentLimit, quint8 line, int bit);
// The rest state of M1's serial port: the clear routine of BTARP and BVINTA.
void BTARP_ClearParameters(OperationORV& op);
// The sine output of the loudspeaker units (VORKA and VORK): frequency (low 16 bits) and amplitude
// (low 8 bits, the rest of the text).
void VORKA_SetParameters(OperationORV& op, const QString& text);
// The sine output off and the unit's stand line released, without touching the supply paths.
void VORK_ClearParameters(OperationORV& op);
void BHUMRA_ConnectLines(OperationORV& op);
void BPERVA_ConnectLines(OperationORV& op);
// The rest state of the input stage: the clear routine of BHUMRA and of the families that reuse it.
void BHUMRA_ClearParameters(OperationORV& op);

// The BLORT routines that BGLIMC reuses (operations/handlers/blort.cpp).
void BLORT_ConnectLines(OperationORV& op);
void BLORT_ClearParameters(OperationORV& op);
void BLORT_SetParameters(OperationORV& op, const QString& text);
void BLORT_GetTestValues(OperationORV& op);
// The clear routine of BSOMAR and TIVEN: the stand lines of the unit's inputs open, then the rest state.
void BSOMAR_ClearParameters(OperationORV& op);

// The load on a sensor supply (M1's SPI word 14) of a load code 1-3 from words, 0 for any other code;
// writes the matching debug line of names (the fourth is that of no load).
uint16_t SensorLoadWord(quint32 code, const uint16_t words[3], const char* const names[4]);
// The debug lines of the 24 V sensor supply loads of the current loop inputs.
extern const char* const kLoopLoadNames[4];
// The 9 V supply of a fuel level sensor: the load of a load code 1-3 (27.3 Ohm, 41 Ohm, short), none for
// any other code, sent as M1's SPI word 14 with the debug lines of the load and the word.
void SetFuelSensorLoad(OperationORV& op, quint32 code);

// ---- logic-input units (BJURTEN, BJURT, BPERVA) ----

// What the handler sets of the logic-input units differ in.
struct LogicInputRow {
    int inputs;
    // The volts that an input count of 255 stands for.
    quint32 fullScale;
    // The handlerState word that keeps the last supply index sent to M4; -1: sent on every group-0 text.
    int supplyWord;
    // A stand error in one input's threshold writes goes on with the next input.
    bool catchPerInput;
    int (*objectIndex)(int kind, int n);
};

// TURN_OFF, then the BHUMRA-specific supply path; the supply word (if any) forgets its index.
void LogicInputConnectLines(OperationORV& op, const LogicInputRow& row);
// Group 0: test supply index and volts, then both thresholds into every input. A supply index
// outside M4's table is refused before anything is sent.
void LogicInputSupplyAndThresholds(OperationORV& op, const LogicInputRow& row, const ParameterText& fields);
// M3's contact frame: 0x00, the flag byte, then the 32-bit contact mask high byte first.
void SyncContacts(OperationORV& op, quint32 mask, quint8 flag);
// The input voltages of inputs 1 to row.inputs, each "volts " with one decimal.
void AppendInputVoltages(OperationORV& op, const LogicInputRow& row);

// ---- output load of the supply units (BDREVK, BKORD) ----

// The load code of a short circuit of the unit's output.
constexpr quint32 kShortCircuitLoad = 100500;
// Where a supply unit's handler keeps the load it applied, whether the short is on, and the load its
// last text asked for (what a supply path switched on again gets back).
constexpr int kLoadWord = 2;
constexpr int kShortWord = 3;
constexpr int kAskedLoadWord = 4;
// A new connection starts from what the turn-on leaves: OperationORV::kTurnOnLoad on M4, short off.
void ResetOutputLoad(OperationORV& op);
// A supply unit's parameter text. A load code that differs from the one applied is changed: all
// three channels to 0 V, then the short on (100500) or off, M4's supply word and the text's volts; it
// is remembered only once every step succeeded, so a failed change is tried again by the next text.
// The same load sets the volts again only with voltsAlways. The volts are set only while the unit's
// supply is switched on (OperationORV::SetTextVoltage). A code outside M4's table other than the
// short is refused (false, nothing sent), and so are volts outside the supply's range.
bool ApplyLoadAndVoltage(OperationORV& op, quint32 load, quint32 volts, bool voltsAlways);
// The handler-set step after setting the volts switched the BKORD supply path on again (its turn-on
// leaves M4 at the lightest load), whether the supply switch (OperationORV::SetVoltage) or a text's
// volts (OperationORV::SetTextVoltage) set them: the load the last text asked for goes back on, so
// the stand keeps the load the window shows.
void ReapplyOutputLoad(OperationORV& op);
// The switch-off of a supply unit: supply path off, short off, M4 supply word 0; the remembered
// state follows what was sent.
void OutputLoadClear(OperationORV& op);

// ---- load of the multi-input units (SELTA, BMERK, BZEFT, BNESTO) ----

// The load setup of group 0: a load that differs from the one in place (handlerState[0]) is switched in
// through M4's supply word with the three channels at 0 V, then the unit's voltage is set (only while
// its supply is switched on), and only then remembered, so that a change that failed is tried again by
// the next text; the same load changes nothing. kShortCircuitLoad (where the unit has one) switches the
// channels off and sends no supply word. A load that is neither a table index nor an allowed short
// circuit is refused: nothing sent, nothing remembered; so are volts outside the supply's range. The
// same load change as ApplyLoadAndVoltage, without M1's short relay. A connection starts with
// OperationORV::kTurnOnLoad in place, as its turn-on leaves it.
void ApplyUnitLoad(OperationORV& op, quint32 volts, quint32 load, bool shortCircuitAllowed);
