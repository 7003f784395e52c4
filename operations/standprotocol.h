#pragma once
// The text protocol between the windows and the stand worker thread: its words, and the helpers
// that build and read its commands and answers. Everyone who speaks it uses these, never own copies.

#include "operations/unitidentity.h"

#include <QLatin1String>
#include <QString>

#include <cstdint>
#include <optional>

class ORV_Exception;

namespace standprotocol {

// A protocol word as a compile-time constant (no start-up order to worry about).
template <int N>
constexpr QLatin1String Word(const char (&text)[N])
{
    return QLatin1String(text, N - 1);
}

// ---- words ------------------------------------------------------------------------------------

// Commands, window to thread. The connect words are answered with kConnect whatever the variant.
inline constexpr QLatin1String kCheckConnection = Word("CHECK_ORV_CONNECTION ");
inline constexpr QLatin1String kConnect = Word("CONNECT_BLOCK ");
inline constexpr QLatin1String kConnectHighPower = Word("CONNECT_BLOCK_HIPWR ");
inline constexpr QLatin1String kConnectSeries = Word("CONNECT_BLOCK_SS ");
inline constexpr QLatin1String kConnectM3 = Word("CONNECT_BLOCK_M3 ");
inline constexpr QLatin1String kTerminate = Word("TERMINATE");
// Follows kTerminate without a blank: the thread without a unit then switches every supply path off.
inline constexpr QLatin1String kAll = Word("ALL");
inline constexpr QLatin1String kSetVoltage = Word("SET_VOLTAGE ");
inline constexpr QLatin1String kTest = Word("TEST ");
// After kTest: a unit name starts with this letter on this interface.
inline constexpr QLatin1String kUnitLetter = Word("B");
inline constexpr QLatin1String kStop = Word("STOP");
inline constexpr QLatin1String kSetParam = Word("SET_PARAM ");
inline constexpr QLatin1String kRequest = Word("REQUEST ");
inline constexpr QLatin1String kTimer = Word("TIMER ");

// Answers, thread to window (kCheckConnection, kConnect, and after kTest: kValues, kRequest, kTimer).
inline constexpr QLatin1String kValues = Word("VALUES ");
inline constexpr QLatin1String kSupplyInfo = Word("INFO_PS ");
inline constexpr QLatin1String kError = Word("ERROR ");

// ---- commands ---------------------------------------------------------------------------------

// The four ways the stand can supply a unit while connecting it.
enum class Supply { M1, HighPower, Series, M3 };

QString CheckConnection();
// serial is the technician's text, sent as it is. A node id other than 0 is the node where the unit
// was found before: the connection addresses it only once the stand confirms it for the serial number.
QString Connect(Supply supply, const QString& serial, int volts, uint nodeId = 0);
QString Terminate();
QString TerminateAll();
QString SetVoltage(int volts);
// The unit command: "TEST " + unit name + " " + node id.
QString StartUnit(const QString& unitName, uint nodeId);
QString SetParameters(const QString& parameterText);
QString Stop();
QString Request(const QString& requestText);
QString Timer(const QString& text = QString());

enum class CommandKind {
    None, // matches no prefix: dropped
    Check,
    Connect,
    ConnectHighPower,
    ConnectSeries,
    ConnectM3,
    Terminate,
    SetVoltage,
    Unit,
    Stop,
    SetParameters,
    Request,
    Timer,
};

// A command split into its kind and the text after its prefix ("ALL" for TERMINATEALL, the unit
// name and node id for a unit command, the parameter text for SET_PARAM, ...).
struct Command {
    CommandKind kind = CommandKind::None;
    QString rest;
};

// Tries the prefixes in the thread's order; the first that matches decides.
Command ReadCommand(const QString& text);

// A numeric field: base 10, blanks around it skipped, unreadable text reading as 0.
uint Number(const QString& field);

struct ConnectFields {
    uint serial = 0;
    uint volts = 0;
    uint nodeId = 0;
};
// The rest of a connect command: serial, volts and the node to confirm (0 when there is none), one
// blank between each.
ConnectFields ReadConnectFields(const QString& rest);

struct UnitFields {
    QString unitName;
    uint nodeId = 0;
};
// The rest of a unit command: the name up to the last blank, the node id after it.
UnitFields ReadUnitFields(const QString& rest);

// ---- answers ----------------------------------------------------------------------------------

QString CheckAnswer(int result);
// The identification's three fields as the reply writes them, each field's own blanks (and '%')
// written as "%20" (and "%25") so that the fields come back whole: the reply of every unit whose
// name and version hold no blank reads as the logs write it.
QString ConnectAnswer(const UnitIdentity& unit);
QString SupplyAnswer(const QString& info);
QString ValuesAnswer(const QString& valuesText);
QString RequestAnswer(const QString& answerText);
QString TimerAnswer(const QString& answerText);
// An error answer in words alone (a text refused before anything was sent).
QString ErrorAnswer(const QString& description);
// The error answer that says, in words, that the connection switched the unit's supply off (a voltage
// outside the unit's range): Answer::supplySwitchedOff tells it from any other.
QString SupplySwitchedOffAnswer(const QString& description);

// The work a stand error came in: what the window could not take because of it. A values, request or
// timer routine in which a stand module failed sends no answer of its own, only the error.
enum class ErrorSource { Command, Supply, Values, Request, Timer };

// A stand error's answer: its numbers (ORV_Exception::Description) as the payload, and after a tab
// its fields and the work it came in, so that a window says it in its own language from the fields
// (ErrorLine) and knows which of its readings it could not take.
QString StandErrorAnswer(const ORV_Exception& error, ErrorSource source);

// The fields of a stand error answer.
struct StandErrorFields {
    int status = 0;
    int address = 0;
    uint8_t bytes[2] = {0, 0};
    ErrorSource source = ErrorSource::Command;
    // The answer was, by its whole shape, the module's letter answer [code, letter] (status 0): the
    // only one whose letter may be the unit's (ORV_Exception::letterAnswer, answerLength 2).
    bool letterAnswer = false;
    // The error again, whole (its shape too), so that standfault judges it as in the thread; its module
    // named in the caller's language.
    ORV_Exception Error() const;
};

// Test: "TEST " followed by none of the answer words after it.
enum class AnswerKind { None, Check, Connect, Supply, Values, Request, Timer, Test, Error };

// An answer split into its kind and its payload (the text after every prefix word).
struct Answer {
    AnswerKind kind = AnswerKind::None;
    QString payload;
    // A stand error answer's fields (StandErrorAnswer); none for any other answer.
    std::optional<StandErrorFields> standError;
    // The error answer says that the unit's supply was switched off (SupplySwitchedOffAnswer).
    bool supplySwitchedOff = false;
};

Answer ReadAnswer(const QString& text);
// What a window says of an error answer, in its language: a stand error in the one line of who failed
// with its numbers (standfault::ErrorLine); any other error answer's words as they came.
QString ErrorLine(const Answer& answer);
// Whether the answer is a stand error that is a stand module's failure (standfault::IsStandModuleError
// of its fields' error): the unit is not to be blamed for what follows it.
bool IsStandFailure(const Answer& answer);

// Every answer that starts with kTest.
bool IsTestAnswer(AnswerKind kind);

// The check's payload: true when the stand answered (a number other than 0).
bool StandAnswered(const QString& payload);

// The connect answer's payload back into the identification: the last three words. Fewer words, or a
// node id that is no node id (IsNodeId), read as no node ("--").
UnitIdentity ReadConnectResult(const QString& payload);

// The supply payload: current in amperes and power in watts, split at the blank. A text without
// blank gives itself for both.
struct SupplyReading {
    QString current;
    QString power;
    double Amperes() const;
    double Watts() const;
};
SupplyReading ReadSupply(const QString& payload);

} // namespace standprotocol
