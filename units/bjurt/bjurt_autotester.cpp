/*
 * Supplies what is particular to BJURT units in the logic level test: the number of lines, the
 * contacts that switch each one and the place of its state in the logic word. Lines are numbered
 * through both groups, A first and B after it. The constructor takes the counts from the variant
 * table; the callbacks set by FillRig then select a line through LineMask and read its state from
 * the bits that ParseValues stored.
 */
#include "units/bjurt/bjurt_autotester.h"

#include <QCoreApplication>
#include <QDebug>

#include <algorithm>

namespace {

struct Variant {
    const char* type;
    uint linesA;
    uint linesB;
};
const Variant kVariants[] = {
    {"BJURT1", 13, 0},
    {"BJURT2", 6, 6},
    {"BJURT3", 7, 5},
    {"BJURT7", 8, 0},
};

// The texts are only marked for translation here and stay in the source language; the first field
// repeats the context they are marked with.
const LogicInputTester::Row kRow{
    "BJURT_autotester",
    QT_TRANSLATE_NOOP("BJURT_autotester", "Power consumption test."),
    QT_TRANSLATE_NOOP("BJURT_autotester", "CAN bus exchange test."),
    QT_TRANSLATE_NOOP("BJURT_autotester", "Logic levels detection check."),
    QT_TRANSLATE_NOOP("BJURT_autotester", "Input voltage range check."),
    QT_TRANSLATE_NOOP("BJURT_autotester", "Simple Logic levels."),
    testpieces::PowerTestRow{{5.0, 98.0}},
    {
        {15, 25, {20, 30, 20, 10}},
        {25, 45, {40, 50, 30, 20}},
        {45, 80, {75, 85, 50, 40}},
    },
    {25, 45, {5, 80}},
    true,
    19,
};

} // namespace

BJURT_autotester::BJURT_autotester(const QString& deviceName, const QString& serial, QObject* parent)
    : LogicInputTester(deviceName, serial, parent, kRow)
{
    // The tables hold at most these many lines, whatever a variant row says.
    lineCountA = std::min<uint>(GetLineCount(0), kMaxLinesA);
    lineCountB = std::min<uint>(GetLineCount(1), kMaxLinesB);
}

BJURT_autotester::~BJURT_autotester()
{
    // The rig callbacks hold this object and use its members, so a running test has to end first.
    if (isRunning())
        Stop();
}

uint BJURT_autotester::GetLineCount(int group) const
{
    for (const Variant& variant : kVariants) {
        if (deviceType == QLatin1String(variant.type))
            return group == 0 ? variant.linesA : variant.linesB;
    }
    return 0;
}

bool BJURT_autotester::ParseValues(const QString& text)
{
    const QStringList fields = testpieces::CompleteFields(text);
    bool ok = false;
    // A missing field leaves ok false just as an unreadable one does, and the return comes before
    // any level bit is touched.
    const uint word = fields.size() > 2 ? fields[2].toUInt(&ok, 10) : 0u;
    if (!ok)
        return false;
    // For BJURT2, group A is bits 0 to 5 and group B bits 7 to 12, so the word 129 sets 1A and 1B.
    for (uint k = 0; k < lineCountA; ++k)
        levelBitsA[k] = (word >> k & 1u) != 0;
    // Bit lineCountA lies between the groups and is not used.
    for (uint k = 0; k < lineCountB; ++k)
        levelBitsB[k] = (word >> (lineCountA + 1 + k) & 1u) != 0;
    qDebug() << "Logic result:" << QString::number(word, 2);
    return true;
}

uint BJURT_autotester::LineMask(int line) const
{
    // A negative line counts as 0; converted directly it would become a huge shift count.
    const uint L = uint(std::max(line, 0));
    uint mask = L <= lineCountA ? 1u << (2 * L) : 1u << (2 * L + 2);
    if (deviceType == QLatin1String("BJURT7"))
        return mask | 0xA0000u;
    mask |= 0x2u;
    if (deviceType != QLatin1String("BJURT1"))
        mask |= 1u << (2 * lineCountA + 3);
    return mask;
}

QString BJURT_autotester::ContactParams() const
{
    return QString::number(contactMask);
}

void BJURT_autotester::FillRig(logiclevels::Rig* rig)
{
    for (uint k = 1; k <= lineCountA; ++k)
        rig->columns << QString::number(k) + QLatin1Char('A');
    for (uint k = 1; k <= lineCountB; ++k)
        rig->columns << QString::number(k) + QLatin1Char('B');
    // BJURT7 switches a line 0 as well; the logic word has no state for it, so it is not judged.
    rig->firstLine = deviceType == QLatin1String("BJURT7") ? 0 : 1;
    // The mask is replaced, not added to, so the contacts of the previous line open.
    rig->selectLine = [this](int line) {
        qDebug() << "Line" << line << "connected";
        contactMask = LineMask(line);
        testVoltage = 0;
        return ApplyAndSettle();
    };
    rig->readLine = [this](int line) -> std::optional<bool> {
        if (!ReadTestValues() || line < 1)
            return std::nullopt;
        const uint L = uint(line);
        if (L <= lineCountA)
            return levelBitsA[L - 1];
        const uint b = L - lineCountA - 1;
        if (b < lineCountB)
            return levelBitsB[b];
        return std::nullopt;
    };
}
