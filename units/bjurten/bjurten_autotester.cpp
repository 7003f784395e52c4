/*
 * Adapts the shared logic level test to the 16 inputs of a BJURTEN unit. FillRig closes the common
 * "-" for the run and gives the rig two callbacks: one connects a single input to "+", the other
 * takes a fresh reading and returns that input's state. ParseValues fills the value fields they
 * rely on.
 */
#include "units/bjurten/bjurten_autotester.h"

#include <QCoreApplication>

namespace {

const LogicInputTester::Row kRow{
    "BJURTEN_autotester",
    QT_TRANSLATE_NOOP("BJURTEN_autotester", "Power consumption test."),
    QT_TRANSLATE_NOOP("BJURTEN_autotester", "CAN bus exchange test."),
    QT_TRANSLATE_NOOP("BJURTEN_autotester", "Logic levels detection check."),
    QT_TRANSLATE_NOOP("BJURTEN_autotester", "Input voltage range check."),
    QT_TRANSLATE_NOOP("BJURTEN_autotester", "Simple Logic levels."),
    testpieces::PowerTestRow{{4.0, 78.0}},
    {{15, 25, {20, 30, 20, 10}}},
    {25, 45, {5, 80}},
    false,
    26,
};

} // namespace

BJURTEN_autotester::BJURTEN_autotester(const QString& deviceName, const QString& serial, QObject* parent)
    : LogicInputTester(deviceName, serial, parent, kRow)
{
}

BJURTEN_autotester::~BJURTEN_autotester()
{
    // The activities are members of this class: the thread must have ended before they go.
    if (isRunning())
        Stop();
}

bool BJURTEN_autotester::ParseValues(const QString& text)
{
    // Current and voltage are taken over even when the logic word then proves unreadable.
    const QStringList fields = testpieces::CompleteFields(text);
    if (fields.size() > 0)
        testCurrent = fields[0].toDouble();
    if (fields.size() > 1)
        measuredVoltage = fields[1].toDouble();
    bool ok = false;
    const uint word = fields.size() > 2 ? fields[2].toUInt(&ok, 10) : 0u;
    // Without a readable word all states become false, so none is left from an earlier reading.
    for (int k = 0; k < kInputs; ++k)
        inputLogic[k] = ok && (word >> k & 1u) != 0;
    // Input 1 is field 3 and input 16 field 18; inputs beyond a short text keep their previous
    // voltage.
    for (int k = 0; k < kInputs && 3 + k < fields.size(); ++k)
        inputVoltage[k] = fields[3 + k].toDouble();
    logicRead = ok;
    return ok;
}

// Also opens the common "-", which selectLine does not close again, so a reset belongs before
// FillRig.
void BJURTEN_autotester::ResetTestParameters()
{
    testVoltage = 0;
    loadCode = 26;
    upperLevel = 25;
    lowerLevel = 15;
    contactMask = 0;
    commonMinus = 0;
}

// Only adds contacts and ignores an input out of range. The "-" of input 2 is bit 5, the value 32.
void BJURTEN_autotester::SetContact(uint input, bool plus)
{
    if (input < uint(kInputs))
        contactMask |= 1u << (2 * input + (plus ? 0 : 1));
}

QString BJURTEN_autotester::ContactParams() const
{
    return QString::number(contactMask) + QLatin1Char(' ') + QString::number(commonMinus);
}

void BJURTEN_autotester::FillRig(logiclevels::Rig* rig)
{
    // Every input returns through the common "-".
    commonMinus = 1;
    for (int k = 1; k <= kInputs; ++k)
        rig->columns << QString::number(k);
    rig->selectLine = [this](int line) {
        testVoltage = 0;
        // Cleared first because SetContact never opens a switch.
        contactMask = 0;
        SetContact(uint(line - 1), true);
        return ApplyAndSettle();
    };
    rig->readLine = [this](int line) -> std::optional<bool> {
        // A failed read gives no state at all, so it cannot pass for a low level.
        if (!ReadTestValues())
            return std::nullopt;
        return inputLogic[line - 1];
    };
}
