#pragma once
// The main window's words for an error answer of its stand thread: a stand error (the thread sends
// its numbers, ORV_Exception::Description) said in the one sentence of who failed, the numbers beside
// it; any other answer (a command the thread refused, with its reason) as the thread wrote it.

#include <QString>

#include <memory>

class ORV_Exception;

namespace standerrortext {

// The stand error whose numbers close the text (the thread's Description, in the window's language,
// after any words of the thread's own); null when the text ends with none, or with numbers that are
// no stand error's (a status, address or code byte out of range).
std::unique_ptr<ORV_Exception> ReadError(const QString& text);

// What the main window shows of an error answer:
// - a stand module's failure: "The stand failed, not the unit: its module Gateway CAN (M2) (address 1)
//   gave no whole answer to the command. Error status 0; address 1 (Gateway CAN (M2)); error code 22, 13."
// - the unit's exchange that failed through the gateway: "The exchange with the unit through the module
//   Gateway CAN (M2) (address 1) failed. Error status 0; ..."
// - words the thread put before the numbers, or no numbers at all: the text as it is.
QString Line(const QString& text);

// Whether the text tells a stand module's failure (the unit is not to be blamed for what follows).
bool IsStandFailure(const QString& text);

} // namespace standerrortext
