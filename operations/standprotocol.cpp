/*
 * Builds and reads the one-line texts that carry commands and answers between the windows and the
 * stand worker thread. Builders put a fixed word in front of the text, and readers try those same
 * words in turn and hand back a kind plus the text left over, which smaller readers then split
 * into fields. Stand errors travel both as numbers for display and as six numeric fields after a
 * tab, from which the receiver rebuilds the error. Nothing here keeps state, so any change to a
 * format has to be made in its builder and its reader together.
 */
#include "operations/standprotocol.h"

#include "stand/orv_exception.h"
#include "stand/standfault.h"

#include <QByteArray>
#include <QStringList>

namespace standprotocol {

namespace {

// The prefix words carry their own trailing blank where the format needs one, so joining adds no
// separator.
QString Join(QLatin1String prefix, const QString& text)
{
    return prefix + text;
}

QString Join(QLatin1String prefix, QLatin1String word, const QString& text)
{
    return prefix + word + text;
}

// What follows the numbers of a stand error answer: its fields, never in words, so never translated.
constexpr QLatin1String kStandFields = Word("\tSTAND ");
// ReadAnswer looks for this mark at the very end of an error's payload, so nothing may be appended
// after it.
constexpr QLatin1String kSupplySwitchedOff = Word("\tSUPPLY OFF");

// The fields after kStandFields: status, address, the two data bytes, the source and the answer's
// shape (1: the module's whole letter answer [code, letter], 0: any other), each a number.
std::optional<StandErrorFields> ReadStandFields(const QString& text)
{
    constexpr int kFields = 6;
    // Empty parts are kept, so a doubled or trailing blank gives more than six words and the whole
    // text is refused.
    const QStringList words = text.split(QLatin1Char(' '));
    if (words.size() != kFields)
        return std::nullopt;
    uint numbers[kFields];
    for (int i = 0; i < kFields; ++i) {
        bool number = false;
        numbers[i] = words.at(i).toUInt(&number, 10);
        if (!number)
            return std::nullopt;
    }
    // Each in its own range, or the answer is no stand error's; a letter answer is an answer that came
    // (status 0).
    if (numbers[0] > 0xFFFF || numbers[1] > 0xFF || numbers[2] > 0xFF || numbers[3] > 0xFF
        || numbers[4] > uint(ErrorSource::Timer) || numbers[5] > 1 || (numbers[5] == 1 && numbers[0] != 0))
        return std::nullopt;
    // The range checks above make the narrowing casts below lossless and the enum cast valid. They
    // rest on Timer staying the last ErrorSource.
    StandErrorFields fields;
    fields.status = int(numbers[0]);
    fields.address = int(numbers[1]);
    fields.bytes[0] = static_cast<uint8_t>(numbers[2]);
    fields.bytes[1] = static_cast<uint8_t>(numbers[3]);
    fields.source = static_cast<ErrorSource>(numbers[4]);
    fields.letterAnswer = numbers[5] == 1;
    return fields;
}

} // namespace

// ---- commands ---------------------------------------------------------------------------------

QString CheckConnection()
{
    return QString(kCheckConnection);
}

// Connect(Supply::M3, "1234", 48, 7) gives "CONNECT_BLOCK_M3 1234 48 7". With node id 0 the text
// ends after 48, and ReadConnectFields reads the absent field back as 0.
QString Connect(Supply supply, const QString& serial, int volts, uint nodeId)
{
    QLatin1String prefix = kConnect;
    switch (supply) {
    case Supply::M1: prefix = kConnect; break;
    case Supply::HighPower: prefix = kConnectHighPower; break;
    case Supply::Series: prefix = kConnectSeries; break;
    case Supply::M3: prefix = kConnectM3; break;
    }
    const QString command = prefix + serial + QLatin1Char(' ') + QString::number(volts);
    return nodeId == 0 ? command : command + QLatin1Char(' ') + QString::number(nodeId);
}

QString Terminate()
{
    return QString(kTerminate);
}

QString TerminateAll()
{
    // No blank stands between the two words: "TERMINATEALL" still matches kTerminate in
    // ReadCommand, which leaves "ALL" as the rest.
    return kTerminate + QString(kAll);
}

QString SetVoltage(int volts)
{
    return Join(kSetVoltage, QString::number(volts));
}

// The node id is written even when it is 0, because ReadUnitFields takes whatever follows the last
// blank as the id.
QString StartUnit(const QString& unitName, uint nodeId)
{
    return Join(kTest, unitName + QLatin1Char(' ') + QString::number(nodeId));
}

QString SetParameters(const QString& parameterText)
{
    return Join(kTest, kSetParam, parameterText);
}

QString Stop()
{
    return kTest + QString(kStop);
}

QString Request(const QString& requestText)
{
    return Join(kTest, kRequest, requestText);
}

QString Timer(const QString& text)
{
    return Join(kTest, kTimer, text);
}

// Matching has two levels: first the words that open a command, then, behind "TEST ", the words
// that may follow it. "SET_VOLTAGE 48" gives SetVoltage with rest "48", and "TEST BKORD51 3" gives
// Unit with rest "BKORD51 3".
Command ReadCommand(const QString& text)
{
    struct Prefix {
        QLatin1String word;
        CommandKind kind;
    };
    // The thread's order. "CONNECT_BLOCK " cannot swallow the other connect words: they go on
    // with '_' where it has its blank.
    static constexpr Prefix kTop[] = {
        {kCheckConnection, CommandKind::Check},       {kConnect, CommandKind::Connect},
        {kConnectHighPower, CommandKind::ConnectHighPower}, {kConnectSeries, CommandKind::ConnectSeries},
        {kConnectM3, CommandKind::ConnectM3},         {kTerminate, CommandKind::Terminate},
        {kSetVoltage, CommandKind::SetVoltage},
    };
    // No word here starts with kUnitLetter, so testing for a unit name first hides none of them. A
    // new word beginning with that letter would be read as a unit.
    static constexpr Prefix kAfterTest[] = {
        {kStop, CommandKind::Stop},
        {kSetParam, CommandKind::SetParameters},
        {kRequest, CommandKind::Request},
        {kTimer, CommandKind::Timer},
    };

    for (const Prefix& prefix : kTop) {
        if (text.startsWith(prefix.word))
            return {prefix.kind, text.mid(prefix.word.size())};
    }
    if (!text.startsWith(kTest))
        return {};
    const QString rest = text.mid(kTest.size());
    // The unit name keeps its letter: it is part of the name.
    if (rest.startsWith(kUnitLetter))
        return {CommandKind::Unit, rest};
    for (const Prefix& prefix : kAfterTest) {
        if (rest.startsWith(prefix.word))
            return {prefix.kind, rest.mid(prefix.word.size())};
    }
    return {};
}

uint Number(const QString& field)
{
    // The success flag is dropped on purpose of the format: toUInt gives 0 for empty, negative,
    // overflowing or non-numeric text, so callers cannot tell these from a real 0.
    return field.trimmed().toUInt(nullptr, 10);
}

ConnectFields ReadConnectFields(const QString& rest)
{
    const QStringList parts = rest.split(QLatin1Char(' '));
    ConnectFields fields;
    // value() returns an empty string past the end of the list, which Number turns into 0, so a
    // short command needs no length check.
    fields.serial = Number(parts.value(0));
    fields.volts = Number(parts.value(1));
    fields.nodeId = Number(parts.value(2));
    return fields;
}

UnitFields ReadUnitFields(const QString& rest)
{
    const int blank = rest.lastIndexOf(QLatin1Char(' '));
    UnitFields fields;
    // Cutting at the last blank lets the name hold blanks itself. Without a blank the whole text
    // is the name and the node id is 0.
    fields.unitName = blank < 0 ? rest : rest.left(blank);
    fields.nodeId = blank < 0 ? 0 : Number(rest.mid(blank + 1));
    return fields;
}

// ---- answers ----------------------------------------------------------------------------------

QString CheckAnswer(int result)
{
    return Join(kCheckConnection, QString::number(result));
}

namespace {

QString EscapeField(QString field)
{
    // '%' has to be replaced first, or the '%' of each new "%20" would be escaped again. "A 5%"
    // becomes "A%205%25".
    return field.replace(QLatin1Char('%'), QLatin1String("%25")).replace(QLatin1Char(' '), QLatin1String("%20"));
}

QString UnescapeField(const QString& field)
{
    return QString::fromUtf8(QByteArray::fromPercentEncoding(field.toUtf8()));
}

} // namespace

QString ConnectAnswer(const UnitIdentity& unit)
{
    // Without a node the identification's own reply text goes out unescaped. With one, escaping
    // leaves exactly two separating blanks, which ReadConnectResult relies on.
    if (unit.nodeId == 0)
        return Join(kConnect, unit.Reply());
    return Join(kConnect, unit.NodeText() + QLatin1Char(' ') + EscapeField(unit.name) + QLatin1Char(' ')
                              + EscapeField(unit.version));
}

QString SupplyAnswer(const QString& info)
{
    return Join(kSupplyInfo, info);
}

QString ValuesAnswer(const QString& valuesText)
{
    return Join(kTest, kValues, valuesText);
}

QString RequestAnswer(const QString& answerText)
{
    return Join(kTest, kRequest, answerText);
}

QString TimerAnswer(const QString& answerText)
{
    return Join(kTest, kTimer, answerText);
}

QString ErrorAnswer(const QString& description)
{
    return Join(kError, description);
}

QString SupplySwitchedOffAnswer(const QString& description)
{
    return ErrorAnswer(description) + kSupplySwitchedOff;
}

QString StandErrorAnswer(const ORV_Exception& error, ErrorSource source)
{
    // Missing data bytes are sent as 0, so the field block has six numbers in either case.
    const int byte0 = error.data != nullptr ? error.data[0] : 0;
    const int byte1 = error.data != nullptr ? error.data[1] : 0;
    // A status that no field holds is said as it is in the numbers; the fields then carry none.
    const bool fits = error.status >= 0 && error.status <= 0xFFFF && error.address >= 0 && error.address <= 0xFF;
    // Without the field block the receiver gets no standError, so ErrorLine shows the payload and
    // IsStandFailure returns false.
    if (!fits)
        return ErrorAnswer(error.Description());
    // The answer's shape goes with its bytes: whether the gateway's letter is the unit's is judged by
    // the whole answer, in the window as in the thread (standfault::IsGatewayLetterAnswer).
    const bool letterAnswer = error.status == 0 && error.answerLength == 2 && error.letterAnswer;
    // For status 5, address 16, no data and source Values, the part after the description is
    // "\tSTAND 5 16 0 0 2 0".
    return ErrorAnswer(error.Description()) + kStandFields
           + QStringLiteral("%1 %2 %3 %4 %5 %6")
                 .arg(error.status)
                 .arg(error.address)
                 .arg(byte0)
                 .arg(byte1)
                 .arg(int(source))
                 .arg(letterAnswer ? 1 : 0);
}

// ErrorLine and IsStandFailure both go through here, so the line shown and the judgement rest on
// the same fields.
ORV_Exception StandErrorFields::Error() const
{
    // Rebuilt whole: a letter answer as the module class raises it, any other as the numbers say.
    ORV_Exception error = letterAnswer ? ORV_Exception::IncompleteAnswer(static_cast<uint8_t>(address), bytes, 2, true)
                                       : ORV_Exception(status, static_cast<uint8_t>(address), bytes);
    error.KeepData();
    return error;
}

QString ErrorLine(const Answer& answer)
{
    if (!answer.standError)
        return answer.payload;
    return standfault::ErrorLine(answer.standError->Error());
}

bool IsStandFailure(const Answer& answer)
{
    return answer.standError && standfault::IsStandModuleError(answer.standError->Error());
}

Answer ReadAnswer(const QString& text)
{
    struct Prefix {
        QLatin1String word;
        AnswerKind kind;
    };
    static constexpr Prefix kTop[] = {
        {kCheckConnection, AnswerKind::Check},
        {kSupplyInfo, AnswerKind::Supply},
        {kConnect, AnswerKind::Connect},
        {kError, AnswerKind::Error},
    };
    static constexpr Prefix kAfterTest[] = {
        {kValues, AnswerKind::Values},
        {kRequest, AnswerKind::Request},
        {kTimer, AnswerKind::Timer},
    };

    for (const Prefix& prefix : kTop) {
        if (!text.startsWith(prefix.word))
            continue;
        Answer answer{prefix.kind, text.mid(prefix.word.size()), std::nullopt};
        // This mark is checked before the stand fields, and an answer that has it returns at once
        // with standError empty.
        if (prefix.kind == AnswerKind::Error && answer.payload.endsWith(kSupplySwitchedOff)) {
            answer.payload.chop(kSupplySwitchedOff.size());
            answer.supplySwitchedOff = true;
            return answer;
        }
        // A stand error's fields follow its numbers; the payload is the numbers alone.
        const int fields = prefix.kind == AnswerKind::Error ? answer.payload.lastIndexOf(kStandFields) : -1;
        if (fields >= 0) {
            // The payload is cut only when all six fields read well. Otherwise it stays whole and
            // is shown as plain words.
            answer.standError = ReadStandFields(answer.payload.mid(fields + kStandFields.size()));
            if (answer.standError)
                answer.payload.truncate(fields);
        }
        return answer;
    }
    if (!text.startsWith(kTest))
        return {};
    const QString rest = text.mid(kTest.size());
    for (const Prefix& prefix : kAfterTest) {
        if (rest.startsWith(prefix.word))
            return {prefix.kind, rest.mid(prefix.word.size()), std::nullopt};
    }
    // Unlike ReadCommand, an unknown word after "TEST " is not dropped but passed on as a Test
    // answer with its full text.
    return {AnswerKind::Test, rest, std::nullopt};
}

bool IsTestAnswer(AnswerKind kind)
{
    return kind == AnswerKind::Values || kind == AnswerKind::Request || kind == AnswerKind::Timer
           || kind == AnswerKind::Test;
}

bool StandAnswered(const QString& payload)
{
    // A negative result also counts as no answer: "-1" does not read as an unsigned number and
    // becomes 0.
    return Number(payload) != 0;
}

UnitIdentity ReadConnectResult(const QString& payload)
{
    const QStringList words = payload.split(QLatin1Char(' '));
    UnitIdentity unit;
    if (words.size() < 3)
        return unit;
    const int count = words.size();
    bool number = false;
    // Counting from the end ignores any words before the last three. The unit is filled only after
    // the node id passes, so a refused payload returns it as constructed.
    const uint node = words.at(count - 3).toUInt(&number, 10);
    if (!number || !IsNodeId(node))
        return unit;
    unit.nodeId = node;
    unit.name = UnescapeField(words.at(count - 2));
    unit.version = UnescapeField(words.at(count - 1));
    return unit;
}

double SupplyReading::Amperes() const
{
    return current.trimmed().toDouble();
}

double SupplyReading::Watts() const
{
    return power.trimmed().toDouble();
}

SupplyReading ReadSupply(const QString& payload)
{
    // The first blank splits, so "1.5 72" gives current "1.5" and power "72", and further blanks
    // stay in power.
    const int blank = payload.indexOf(QLatin1Char(' '));
    if (blank < 0)
        return {payload, payload};
    return {payload.left(blank), payload.mid(blank + 1)};
}

} // namespace standprotocol
