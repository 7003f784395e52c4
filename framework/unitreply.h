#pragma once
// What the main window and the automatic test window say of a connection's search and its reply: one
// text each, so that both say the same of the same reply.

#include "operations/unitidentity.h"

#include <QString>

namespace unitreply {

// "Searching for the unit with serial number 1001: attempt 3 of 14"
QString SearchingText(const QString& serial, int attempt, int attempts);

// "Reading the name and the version of the unit at NodeID 11: attempt 2 of 10"
QString IdentifyingText(int nodeId, int attempt, int attempts);

// What the reply tells of the unit with the serial number when no unit can be tested by it: "No unit
// with serial number 1001 answered." or that the unit answered but its name could not be read.
// Empty for a reply whose unit named itself (Identified).
QString ProblemText(ReplyKind kind, const QString& serial);

} // namespace unitreply
