#include "app/standerrortext.h"

#include "stand/orv_exception.h"
#include "stand/standfault.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace standerrortext {

namespace {

// The numbers as ORV_Exception::Description writes them, in the language it writes them in, at the
// end of the text: status, address, module name, the two code bytes.
QRegularExpression DescriptionPattern()
{
    auto tr = [](const char* text) { return QRegularExpression::escape(QCoreApplication::translate("ORVThread", text)); };
    return QRegularExpression(tr("Error status ") + QStringLiteral("(\\d{1,9}); ") + tr("address ")
                              + QStringLiteral("(\\d{1,3}) \\((.*)\\); ") + tr("error code ")
                              + QStringLiteral("(\\d{1,3}), (\\d{1,3})\\.$"));
}

} // namespace

std::unique_ptr<ORV_Exception> ReadError(const QString& text)
{
    const QRegularExpressionMatch match = DescriptionPattern().match(text);
    if (!match.hasMatch())
        return nullptr;
    const uint address = match.captured(2).toUInt();
    const uint byte0 = match.captured(4).toUInt();
    const uint byte1 = match.captured(5).toUInt();
    // A stand address and the code bytes are bytes: anything else is no stand error's number.
    if (address > 0xFF || byte0 > 0xFF || byte1 > 0xFF)
        return nullptr;
    const uint8_t data[ORV_Exception::kKeptBytes] = {static_cast<uint8_t>(byte0), static_cast<uint8_t>(byte1)};
    auto error = std::make_unique<ORV_Exception>(match.captured(1).toInt(), static_cast<uint8_t>(address), data);
    error->KeepData();
    // The name the numbers gave is the one the error says (the same, in the same language).
    error->moduleName = match.captured(3);
    return error;
}

QString Line(const QString& text)
{
    const std::unique_ptr<ORV_Exception> error = ReadError(text);
    // Words of the thread's own before the numbers already say who failed.
    if (error == nullptr || text != error->Description())
        return text;
    if (standfault::IsStandModuleError(*error))
        return standfault::StandFailedSentence(*error) + QLatin1Char(' ') + text;
    // The words a run gives the unit's exchange that failed (standfault's).
    return QCoreApplication::translate("StandFault", "The exchange with the unit through the module %1 (address %2) "
                                                     "failed.")
               .arg(error->moduleName)
               .arg(error->address)
           + QLatin1Char(' ') + text;
}

bool IsStandFailure(const QString& text)
{
    const std::unique_ptr<ORV_Exception> error = ReadError(text);
    return error != nullptr && standfault::IsStandModuleError(*error);
}

} // namespace standerrortext
