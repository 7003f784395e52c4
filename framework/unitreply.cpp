/*
 * Builds the user's messages about searching for and identifying a unit, translating each pattern
 * before its values are filled in.
 */
#include "framework/unitreply.h"

#include <QCoreApplication>

namespace unitreply {

namespace {
// The text arrives here as a variable, which Qt's string extraction cannot follow, so callers wrap
// their literals in QT_TRANSLATE_NOOP with this same context.
QString Tr(const char* text)
{
    return QCoreApplication::translate("UnitReply", text);
}
} // namespace

QString SearchingText(const QString& serial, int attempt, int attempts)
{
    return Tr(QT_TRANSLATE_NOOP("UnitReply", "Searching for the unit with serial number %1: attempt %2 of %3"))
        .arg(serial)
        .arg(attempt)
        .arg(attempts);
}

QString IdentifyingText(int nodeId, int attempt, int attempts)
{
    return Tr(QT_TRANSLATE_NOOP("UnitReply", "Reading the name and the version of the unit at NodeID %1: attempt %2 of %3"))
        .arg(nodeId)
        .arg(attempt)
        .arg(attempts);
}

QString ProblemText(ReplyKind kind, const QString& serial)
{
    switch (kind) {
    case ReplyKind::NoUnit:
        return Tr(QT_TRANSLATE_NOOP("UnitReply", "No unit with serial number %1 answered.")).arg(serial);
    case ReplyKind::NameUnread:
        return Tr(QT_TRANSLATE_NOOP("UnitReply",
                                    "The unit with serial number %1 answered, but its name could not be read."))
            .arg(serial);
    // Listed without a default, so a compiler that checks enum switches can report a newly added
    // kind.
    case ReplyKind::Identified:
        break;
    }
    return QString();
}

} // namespace unitreply
