/*
 * Carries a stand error as a Qt exception, words it for display, and holds the first error of a
 * sequence until the sequence has run. A new error only borrows the module's buffer through data,
 * and KeepData replaces that with a copy. FirstStandError::Keep copies at once, because later
 * steps reuse the buffer before Rethrow.
 */
#include "stand/orv_exception.h"

#include <QCoreApplication>

#include <algorithm>

ORV_Exception::ORV_Exception(int status, uint8_t address, const uint8_t* data)
    : status(status)
    , address(address)
    , moduleName(ModuleName(address))
    , data(data)
{
}

ORV_Exception ORV_Exception::IncompleteAnswer(uint8_t address, const uint8_t* data, int answerLength, bool letterAnswer)
{
    ORV_Exception error(0, address, data);
    error.answerLength = answerLength;
    error.letterAnswer = letterAnswer;
    return error;
}

void ORV_Exception::KeepData()
{
    if (data == nullptr || (keptData && keptData.get() == data))
        return;
    // An array needs the array deleter here, since shared_ptr<uint8_t> would otherwise call plain
    // delete. Copies of the error share this block, so their data pointers stay valid too.
    std::shared_ptr<uint8_t> copy(new uint8_t[kKeptBytes], std::default_delete<uint8_t[]>());
    std::copy(data, data + kKeptBytes, copy.get());
    keptData = copy;
    data = keptData.get();
}

void FirstStandError::Keep(const ORV_Exception& error)
{
    if (first != nullptr)
        return;
    first = std::make_unique<ORV_Exception>(error);
    first->KeepData();
}

void FirstStandError::Rethrow() const
{
    if (first != nullptr)
        first->raise();
}

const char* ORV_Exception::what() const noexcept
{
    return "ORV_ERROR";
}

void ORV_Exception::raise() const
{
    // Throwing from the override keeps the full type; the QException base would throw only its own
    // part of the object.
    throw *this;
}

ORV_Exception* ORV_Exception::clone() const
{
    return new ORV_Exception(*this);
}

QString ORV_Exception::ModuleName(int address)
{
    // In the window's language: a Russian window names the module in Russian.
    auto tr = [](const char* text) { return QCoreApplication::translate("ORV_Exception", text); };
    switch (address) {
    case 1: return tr("Gateway CAN (M2)");
    case 3: return tr("Power supply (M2)");
    case 4: return tr("ARM Cortex (M1)");
    case 5: return tr("BHUMRA supply (M3)");
    case 6: return tr("Rele supply (M4)");
    default: return tr("Unknown");
    }
}

QString ORV_Exception::Description() const
{
    // The stand thread's words, translated as they always were.
    auto tr = [](const char* text) { return QCoreApplication::translate("ORVThread", text); };
    // Null data shows as 0, 0. Bytes print in decimal: 0x22 and 1 read "error code 34, 1.".
    const int byte0 = data != nullptr ? data[0] : 0;
    const int byte1 = data != nullptr ? data[1] : 0;
    return tr("Error status ") + QString::number(status) + QStringLiteral("; ") + tr("address ")
           + QString::number(address) + QStringLiteral(" (") + moduleName + QStringLiteral("); ")
           + tr("error code ") + QString::number(byte0) + QStringLiteral(", ") + QString::number(byte1)
           + QStringLiteral(".");
}
