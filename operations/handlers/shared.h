#pragma once
// What several handler sets share: reading a unit parameter text, one-byte object writes, the test
// supply fields of a values text, and the connect and clear routines that other families reuse.

#include <QString>
#include <QStringRef>

#include <functional>
#include <initializer_list>
#include <vector>

class OperationORV;

// The fields of a unit parameter text: decimal fields separated by single blanks, read left to right.
// A field that is missing, empty or not an unsigned 32-bit decimal number reads as 0, so a short
// text such as a window's switch-off text reads as its zeros.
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

    // Reads a decimal field as an unsigned 32-bit number, 0 when it is not one.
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

// Power supply values of the two test channels in series: each gives half the volts asked for,
// in hundredths of a volt, cut to the 16 bits of the frame field.
quint16 HalfVoltsField(quint32 volts);
// Volts given as the 8-bit count of a unit whose count 255 stands for fullScale volts
// (unsigned integer division, low 8 bits kept).
quint8 VoltsCount(quint32 volts, quint32 fullScale);

// The highest index of M4's supply word table.
constexpr quint32 kMaxSupplyIndex = 26;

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
