/*
 * Tests a BHUMRA unit against tables picked by the model number in its name. The constructor loads
 * the line roles and key checks and lists just the tests these allow. The level test and the key
 * tests run once per supply step: they set the shared contact, key, UVS, voltage and level
 * members, send them as two texts, wait, and read the logic states back. The texts are built from
 * those members, so these must be set before sending. Line numbers count from 1 in the tables and
 * in the input text, while the contact and state arrays count from 0.
 */
#include "units/bhumra/bhumra_autotester.h"

#include "framework/testpieces.h"
#include "operations/blocktesmar.h"
#include "operations/operationorv.h"

#include <QCoreApplication>
#include <QDebug>
#include <QRegularExpression>
#include <QVector>

#include <algorithm>
#include <array>

namespace {

const testpieces::Texts Tr{"BHUMRA_autotester"};

// Limits of the power test, at 51 V.
const testpieces::PowerTestRow kPowerRow{{5.0, 98.0}};

// The roles of the lines by model: lines not named here are logic inputs.
struct LineRow {
    // The first row that names a model counts for it. A model in no row gets an empty line table,
    // and with it neither the level test nor the key tests.
    std::initializer_list<uint> models;
    std::initializer_list<int> minusLines;
    std::initializer_list<int> freeLines;
};
const LineRow kLineRows[] = {
    {{1, 2, 18, 20}, {3, 15, 24}, {}},
    {{3, 11, 13, 22, 23}, {3}, {}},
    {{4}, {5, 24}, {}},
    {{5}, {15}, {}},
    {{6, 30, 40}, {24}, {}},
    {{7, 17, 37}, {14}, {}},
    {{8}, {16, 19}, {}},
    {{9}, {9, 10, 16}, {3, 7}},
    {{10}, {9, 10, 16}, {3}},
    {{12}, {11}, {}},
    {{14}, {3, 17}, {}},
    {{15, 16}, {7, 10, 16}, {8, 15, 23}},
    {{19}, {17}, {}},
    {{21}, {3, 5}, {}},
    {{25}, {5, 10, 19}, {11}},
    {{26}, {5}, {}},
    {{27}, {7, 9, 10}, {}},
    {{28}, {9, 10, 16}, {}},
    {{29}, {23}, {}},
    {{31}, {22}, {}},
    {{32}, {9}, {}},
    {{33}, {6, 23}, {}},
    {{38}, {16, 19}, {9}},
    {{39}, {7, 10}, {}},
    {{43}, {19}, {}},
    {{44}, {9, 10, 16}, {19}},
    {{45}, {12}, {}},
    {{46}, {3, 4, 7, 10, 24}, {}},
};

// The key checks by model, written as the unit's documentation gives them: "Kk a-b xy/uv" is key k
// fed on line a and read on line b, x and y the output with the key off and on while UVS is present,
// u and v the same while it is absent.
struct KeyRow {
    std::initializer_list<uint> models;
    const char* checks;
};
const KeyRow kKeyRows[] = {
    {{1}, "K1 1-2 01/00; K1 1-2 01/00; K2 1-4 01/00; K3 5-6 01/00; K4 5-8 01/00; K5 9-10 01/11; K6 11-12 01/11; "
          "K7 13-14 01/11"},
    {{2}, "K1 1-2 01/00; K2 1-4 01/00; K3 5-6 01/00; K4 5-8 01/00; K5 9-10 01/11; K6 11-12 01/11; K9 17-18 01/00"},
    {{3}, "K1 1-2 01/00; K2 1-4 01/00; K3 5-6 01/00; K4 7-8 01/00; K5 9-10 01/11; K6 11-12 01/00; K7 11-14 01/00; "
          "K8 15-17 01/01; K9 17-18 01/00; K10 7-19 01/01; K11 21-22 01/00; K12 23-24 01/00"},
    {{4}, "K1 1-2 01/00; K2 1-4 01/00; K3 1-6 01/00; K4 1-7 01/00; K5 8-9 01/00; K6 8-10 01/00; K7 8-11 01/00; "
          "K8 8-12 01/00; K9 8-13 01/00; K10 8-14 01/00; K11 8-15 01/00; K12 8-16 01/00"},
    {{5}, "K1 1-2 01/00; K2 1-4 01/00; K3 1-6 01/00; K4 1-8 01/00; K5 1-10 01/00; K6 1-12 01/00; K7 1-14 01/00; "
          "K8 1-16 01/00; K9 17-18 01/00; K10 19-20 01/00; K11 21-22 01/11; K12 23-24 01/11"},
    {{6}, "K1 1-2 01/11; K2 3-4 01/11; K3 5-5 10/11; K4 7-7 10/11; K5 9-9 10/11; K6 11-11 10/11; K7 13-13 10/11; "
          "K8 15-15 10/11; K9 17-17 10/11; K10 19-19 10/11; K11 21-21 10/11; K12 23-23 10/11"},
    {{7}, "K1 1-1 10/11; K2 3-3 10/11; K3 5-5 10/11; K4 7-7 10/11; K5 9-9 10/11; K6 11-11 10/11; K7 13-13 10/11; "
          "K8 15-16 01/11; K9 17-18 01/00; K10 17-20 01/00; K11 21-22 01/11; K12 23-24 01/11"},
    {{8, 38}, "K1 1-2 01/11; K2 3-4 01/11; K3 5-6 01/00; K4 7-8 01/11; K9 5-18 01/00; K10 5-20 01/00; K11 21-22 01/11; "
              "K12 23-24 01/11"},
    {{9}, "K1 1-2 01/00; K2 1-4 01/00; K3 5-6 01/00; K4 6-8 01/00; K6 11-12 01/11; K7 13-14 01/11; K11 23-22 01/00; "
          "K12 23-24 01/00"},
    {{10}, "K1 1-2 01/00; K2 1-4 01/00; K3 5-6 01/00; K4 6-8 01/00; K6 11-12 01/11; K7 13-14 01/11; K12 23-24 01/00"},
    {{11}, "K1 1-2 01/00; K2 1-4 01/00; K3 1-6 01/00; K4 1-8 01/00; K5 1-10 01/00; K6 1-12 01/00; K7 13-14 01/00; "
           "K8 13-16 01/00; K9 13-18 01/00; K10 13-20 01/00; K11 13-22 01/00; K12 13-24 01/00"},
    {{12}, "K1 1-2 01/00; K2 1-4 01/00; K3 5-6 01/00; K4 6-8 01/00; K5 6-10 01/00; K6 6-12 01/00; K7 13-14 01/11; "
           "K8 15-16 01/11; K9 17-18 01/00; K10 17-20 01/00; K11 17-22 01/00; K12 17-24 01/00"},
    {{13}, "K1 1-2 01/00; K2 1-4 01/00; K3 5-6 01/11; K4 7-8 01/11; K5 9-10 01/11; K6 5-12 01/00; K7 13-14 01/11; "
           "K8 15-16 01/11"},
    {{14}, "K1 1-2 01/00; K2 1-4 01/00; K3 1-6 01/00; K4 7-8 01/00; K5 7-10 01/00; K6 15-12 01/00; K7 15-14 01/00; "
           "K8 15-16 01/00; K9 15-18 01/00; K10 19-20 01/11; K11 21-22 01/11; K12 23-24 01/11"},
    {{15, 16}, "K1 1-2 01/00; K2 1-3 01/00; K3 4-5 01/00; K4 5-6 01/00; K5 8-9 01/11; K6 11-12 01/11; K7 13-14 01/11; "
               "K8 15-17 01/00; K9 15-18 01/00; K10 19-20 01/00; K11 15-22 01/00"},
    {{17}, "K1 1-2 01/00; K2 1-4 01/00; K3 1-6 01/00; K4 1-8 01/00; K5 1-10 01/00; K6 11-10 01/11; K7 11-10 01/11; "
           "K8 15-16 01/11; K9 15-16 01/11; K10 19-20 01/11; K11 19-20 01/11; K12 23-24 01/00"},
    {{18}, "K1 1-2 01/00; K2 1-4 01/00; K3 5-6 01/00; K4 5-8 01/00; K5 9-10 01/11; K6 11-12 01/11; K7 13-14 01/11; "
           "K9 17-18 01/11"},
    {{19}, "K1 1-2 01/00; K2 3-4 01/11; K3 1-6 01/00; K4 7-8 01/00; K5 9-10 01/00; K6 11-12 01/00; K7 11-14 01/00; "
           "K8 11-16 01/00; K9 11-18 01/00; K10 19-20 01/00; K11 21-22 01/00; K12 21-24 01/00"},
    {{20}, "K1 1-2 01/00; K2 1-4 01/00; K3 5-6 01/00; K4 5-8 01/00; K5 9-10 01/11; K6 11-12 01/11; K9 17-18 01/11; "
           "K10 19-20 01/00; K11 21-22 01/11; K12 19-23 10/11"},
    {{21}, "K1 1-2 01/00; K2 1-4 01/00; K3 1-6 01/00; K4 7-8 01/00; K5 7-10 01/00; K6 15-12 01/00; K7 15-14 01/00; "
           "K8 15-16 01/00; K9 17-18 01/11; K10 19-20 01/11; K11 21-22 01/11; K12 23-24 01/11"},
    {{22}, "K1 1-2 01/00; K2 1-4 01/00; K3 1-6 01/00; K4 7-8 01/11; K5 8-10 01/00; K6 8-12 01/00; K7 8-14 01/00; "
           "K8 8-16 01/00; K9 17-18 01/11; K10 23-20 01/00; K11 21-22 01/00; K12 23-24 01/00"},
    {{23}, "K1 1-2 01/00; K2 1-4 01/11; K3 5-6 01/00; K4 7-8 01/00; K5 9-10 01/00; K6 9-12 01/00; K7 13-14 01/11; "
           "K8 15-16 01/11; K9 17-18 01/11; K10 19-20 01/11; K11 21-22 01/11; K12 23-24 01/00"},
    {{25}, "K1 1-2 01/11; K2 3-4 01/00; K3 3-6 01/00; K7 13-14 01/11; K8 15-16 01/11; K9 17-18 01/00; K10 17-20 01/00; "
           "K11 21-22 01/00; K12 21-24 01/00"},
    {{26}, "K2 3-4 01/00; K3 3-6 01/00; K4 7-8 01/00; K5 7-10 01/00; K6 11-12 01/00; K7 11-14 01/00; K8 11-16 01/00; "
           "K9 17-18 01/00; K10 17-20 01/00; K11 21-22 01/11; K12 23-24 01/11"},
    {{27}, "K1 1-2 01/00; K2 1-4 01/00; K3 5-6 01/00; K4 5-8 01/00; K6 11-12 01/11; K7 13-14 01/11; K8 15-16 01/00; "
           "K9 17-18 01/00; K10 17-20 01/00; K11 17-22 01/00"},
    {{28}, "K1 1-2 01/11; K2 1-4 01/11; K3 5-6 01/11; K4 5-8 01/11; K6 11-12 01/11; K7 13-14 01/11; K9 17-18 01/11; "
           "K10 17-20 01/11; K12 23-24 01/11"},
    {{29}, "K1 1-2 01/00; K2 1-4 01/00; K3 1-6 01/00; K4 1-8 01/00; K5 1-10 01/00; K6 11-12 01/00; K7 11-14 01/00; "
           "K8 11-16 01/00; K9 11-18 01/00; K10 11-20 01/00; K11 11-22 01/00; K12 11-24 01/00"},
    {{30}, "K1 1-1 01/11; K2 3-3 01/11; K3 5-5 01/11; K4 7-7 01/11; K5 9-9 01/11; K6 11-11 01/11; K7 13-13 01/11; "
           "K8 15-15 01/11; K9 17-17 01/11; K10 19-19 01/11; K11 21-21 01/11; K12 23-23 01/11"},
    {{31}, "K1 1-1 01/11; K2 3-3 01/11; K3 5-5 01/11; K4 7-7 01/11; K5 9-9 01/11; K6 11-11 01/11; K7 13-13 01/11; "
           "K8 15-15 01/11; K9 17-17 01/11; K10 19-19 01/11; K11 21-21 01/11; K12 23-24 01/00"},
    {{32}, "K1 1-2 01/11; K2 3-4 01/11; K3 5-6 01/00; K4 7-8 01/00; K5 7-10 01/00; K6 7-12 01/00; K7 12-14 01/00; "
           "K8 15-16 01/00; K9 17-18 01/11; K10 19-20 01/11; K11 21-22 01/11; K12 23-24 01/11"},
    {{33}, "K1 1-3 01/11; K2 13-4 01/11; K3 21-4 01/00; K4 1-9 01/00; K5 13-10 01/00; K6 21-10 01/00; K7 1-15 01/00; "
           "K8 13-16 01/00; K9 21-16 01/11; K10 1-19 01/11; K11 13-22 01/11; K12 21-22 01/11"},
    {{37}, "K1 1-1 10/11; K2 1-3 10/11; K3 1-5 10/11; K4 1-7 10/11; K5 1-9 10/11; K6 1-11 10/11; K7 1-13 10/11; "
           "K8 15-16 01/11; K9 17-18 01/00; K10 17-20 01/00; K11 17-22 01/00; K12 23-24 01/11"},
    {{39}, "K1 1-2 01/00; K2 1-4 01/00; K3 5-6 01/00; K4 5-8 01/00; K6 11-12 01/11; K7 13-14 01/11; K8 15-16 01/00"},
    {{40}, "K1 1-2 01/00; K2 1-3 01/00; K3 1-4 01/00; K4 1-5 01/00; K6 1-7 01/11; K7 1-8 01/11"},
    {{43}, "K2 2-4 01/00; K3 1-6 01/00; K4 7-8 01/11; K5 9-10 01/11; K6 11-12 01/11; K7 13-14 01/00; K8 13-15 01/01; "
           "K8 13-16 00/01; K9 17-18 01/00; K10 17-20 01/00; K11 21-22 01/00"},
    {{44}, "K1 1-2 01/00; K2 3-4 01/00; K3 5-6 01/00; K4 7-8 01/00; K6 11-12 01/11; K7 13-14 01/11; K9 17-18 01/00; "
           "K10 17-20 01/00; K11 21-22 01/00"},
    {{45}, "K1 2-3 10/00; K2 2-4 10/00; K3 4-5 10/00; K4 5-6 10/00; K5 7-8 10/00; K6 13-14 10/00; K7 13-15 10/00; "
           "K8 13-16 10/00; K9 17-18 10/11; K10 19-20 10/00; K11 21-22 10/00; K12 23-24 10/00"},
    {{46}, "K1 1-2 10/00; K3 5-6 10/00; K4 5-8 10/00; K6 11-12 10/11; K7 13-14 10/11; K8 15-16 10/00; K9 17-18 10/11; "
           "K10 19-20 10/00; K11 19-22 10/00"},
};

// Splits the text at the semicolons and turns each piece into one check, in the order written. A
// piece that does not fit the pattern is left out without a message, so an entry has to keep the
// exact form to be tested.
QList<BHUMRA_autotester::KeyCheck> ParseKeyChecks(const char* text)
{
    // Anchored at both ends, so that a piece counts only as a whole; the blanks allowed in front
    // take up the one after each semicolon.
    static const QRegularExpression entry(
        QStringLiteral("^\\s*K(\\d+)\\s+(\\d+)-(\\d+)\\s+([01])([01])/([01])([01])\\s*$"));
    QList<BHUMRA_autotester::KeyCheck> checks;
    for (const QString& piece : QString::fromLatin1(text).split(QLatin1Char(';'))) {
        const QRegularExpressionMatch match = entry.match(piece);
        if (!match.hasMatch())
            continue;
        BHUMRA_autotester::KeyCheck check;
        check.key = match.captured(1).toInt();
        check.inputLine = match.captured(2).toInt();
        check.outputLine = match.captured(3).toInt();
        check.offWithUvs = match.captured(4) == QLatin1String("1");
        check.onWithUvs = match.captured(5) == QLatin1String("1");
        check.offWithoutUvs = match.captured(6) == QLatin1String("1");
        check.onWithoutUvs = match.captured(7) == QLatin1String("1");
        checks << check;
    }
    return checks;
}

bool Contains(std::initializer_list<uint> list, uint value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

// The logic levels: logic-0, logic-1, and the four step voltages through and past the band.
struct LevelSet {
    int low;
    int high;
    int steps[4];
};
// The order of the steps matters because the inputs have a memory: in the first set 20 V comes
// twice, expected as 0 on the way up and as 1 on the way down from 30. In each set the first and
// third step lie between the two levels, the second above them and the fourth below.
constexpr LevelSet kLevelSets[] = {
    {15, 25, {20, 30, 20, 10}},
    {25, 45, {40, 50, 30, 20}},
    {45, 80, {75, 85, 50, 40}},
};
// Inside the band from below, above the logic-1 level, inside the band from above (hysteresis), below
// the logic-0 level.
constexpr bool kExpectedStates[4] = {false, true, true, false};

} // namespace

// Takes the roles from the first row that names the model, then sorts the line indexes into the
// logic and minus lists that the tests walk. An empty roles list tells the constructor that no
// line can be tested; it comes from a model without a row or from a row that lacks one of the two
// kinds.
BHUMRA_autotester::LineTable BHUMRA_autotester::LoadLineTable(uint model)
{
    LineTable table;
    for (const LineRow& row : kLineRows) {
        if (!Contains(row.models, model))
            continue;
        for (int line = 1; line <= kLines; ++line) {
            const bool minus = std::find(row.minusLines.begin(), row.minusLines.end(), line) != row.minusLines.end();
            const bool free = std::find(row.freeLines.begin(), row.freeLines.end(), line) != row.freeLines.end();
            // A line named in both lists counts as minus.
            table.roles << (minus ? LineRole::Minus : free ? LineRole::Free : LineRole::Logic);
        }
        break;
    }
    for (int i = 0; i < table.roles.size(); ++i) {
        if (table.roles.at(i) == LineRole::Logic)
            table.logicLines << i;
        else if (table.roles.at(i) == LineRole::Minus)
            table.minusLines << i;
    }
    // A measurement needs both kinds: minus lines to tie to minus and a logic line to read. With
    // either absent the whole table counts as unusable.
    if (table.minusLines.isEmpty() || table.logicLines.isEmpty())
        table.roles.clear();
    return table;
}

// The first row that names the model gives the checks; without a row the list is empty and the
// constructor leaves out both key tests.
QList<BHUMRA_autotester::KeyCheck> BHUMRA_autotester::LoadKeyChecks(uint model)
{
    for (const KeyRow& row : kKeyRows) {
        if (Contains(row.models, model))
            return ParseKeyChecks(row.checks);
    }
    return {};
}

BHUMRA_autotester::BHUMRA_autotester(const QString& deviceName, const QString& serial, QObject* parent)
    : GenericAutotester(deviceName, serial, parent, QString())
    , testPowerConsumption(this, Tr, QT_TRANSLATE_NOOP("BHUMRA_autotester", "Power consumption test."), kPowerRow)
    , testCan(this, Tr, QT_TRANSLATE_NOOP("BHUMRA_autotester", "CAN bus exchange test."), &testInputVoltageRange)
    , testInputVoltageRange(this, Tr, QT_TRANSLATE_NOOP("BHUMRA_autotester", "Input voltage range check."))
{
    const uint model = BlockTESMAR::ExtractNumber(deviceName);
    keyChecks = LoadKeyChecks(model);
    lineTable = LoadLineTable(model);
    ResetTestParameters();

    testpieces::NameActivities(this, Tr, {
        {&testLogicLevels, QT_TRANSLATE_NOOP("BHUMRA_autotester", "Logic levels detection check.")},
        {&testKeysWithUvs, QT_TRANSLATE_NOOP("BHUMRA_autotester", "Key check with UVS present.")},
        {&testKeysWithoutUvs, QT_TRANSLATE_NOOP("BHUMRA_autotester", "Key check with UVS absent.")},
        {&testK8, QT_TRANSLATE_NOOP("BHUMRA_autotester", "Check K8."), true, true},
    });

    activities << &testPowerConsumption << &testCan;
    // The key tests need the line table as well, since they too tie its minus lines before feeding
    // a key.
    if (!lineTable.roles.isEmpty()) {
        activities << &testLogicLevels;
        if (!keyChecks.isEmpty())
            activities << &testKeysWithUvs << &testKeysWithoutUvs;
    }
    activities << &testInputVoltageRange;
    // Only model 39 lists the K8 check; SkipsK8Line and SkipsK8Check look at whether it is
    // selected.
    if (model == 39)
        activities << &testK8;
}

BHUMRA_autotester::~BHUMRA_autotester()
{
    // The activities are members of this class: the thread must have ended before they go.
    if (isRunning())
        Stop();
}

// ---- texts ----

void BHUMRA_autotester::ResetTestParameters()
{
    // State of rest: no test voltage, no contact, no key, UVS off. The levels 25 and 15 are those
    // of the first level set and of the key tests.
    testVoltage = 0;
    loadCode = 20;
    logicHighLevel = 25;
    logicLowLevel = 15;
    uvsOn = false;
    ClearContacts();
    keyMask = 0;
}

void BHUMRA_autotester::ClearContacts()
{
    contactMask[0] = contactMask[1] = contactMask[2] = 0;
}

// Each line has two neighbouring bits, the even one for plus and the odd one for minus, and eight
// lines fill one mask. Index 14 with minus gives 14 % 8 = 6, so bit 13 of mask 1, value 8192; with
// plus it is bit 12, value 4096.
void BHUMRA_autotester::SetContact(uint lineIndex, bool plus)
{
    // This also stops a line number of 0: less 1 it wraps to a very large unsigned index.
    if (lineIndex >= uint(kLines))
        return;
    const int bit = 2 * static_cast<int>(lineIndex % 8) + (plus ? 0 : 1);
    // Contacts add up, so ClearContacts has to come before a new set, or the line fed before stays
    // on plus.
    contactMask[lineIndex / 8] |= 1 << bit;
}

void BHUMRA_autotester::SetMinusContacts()
{
    for (int index : lineTable.minusLines)
        SetContact(static_cast<uint>(index), false);
}

QString BHUMRA_autotester::ContactsText() const
{
    // The 7 switches all three relays on; the keys sit above them.
    const uint outputs = static_cast<uint>(keyMask) * 8u + 7u;
    return QStringLiteral("1 ") + (uvsOn ? QStringLiteral("1 ") : QStringLiteral("0 "))
           + QString::number(static_cast<uint>(contactMask[0]) & 0xFFFFu) + QLatin1Char(' ')
           + QString::number(static_cast<uint>(contactMask[1]) & 0xFFFFu) + QLatin1Char(' ')
           + QString::number(static_cast<uint>(contactMask[2]) & 0xFFFFu) + QLatin1Char(' ')
           + QString::number(outputs);
}

QString BHUMRA_autotester::InputText(uint line) const
{
    QString text = QStringLiteral("0 ") + QString::number(testVoltage) + QLatin1Char(' ') + QString::number(loadCode)
                   + QLatin1Char(' ') + QString::number(logicHighLevel) + QLatin1Char(' ')
                   + QString::number(logicLowLevel);
    // The stand takes the line number only with a blank after it.
    if (line != 0)
        text += QLatin1Char(' ') + QString::number(line) + QLatin1Char(' ');
    return text;
}

void BHUMRA_autotester::SetTestParameters()
{
    operation->SetParameters(ContactsText());
}

void BHUMRA_autotester::SetInputTestParameters(uint line)
{
    operation->SetParameters(InputText(line));
}

void BHUMRA_autotester::ReadTestValues()
{
    // Old readings are cleared first, so a missing or short answer leaves zeros and states of
    // false instead of the values of the step before.
    testCurrent = 0;
    adcVoltage = 0;
    for (int i = 0; i < kLines; ++i) {
        logicState[i] = false;
        lineVoltage[i] = 0;
    }
    // "V0": the current, the measured voltage and the logic states, no line voltage.
    operation->SetAnswerText(QStringLiteral("V0"));
    operation->GetTestValues();
    ParseValues(operation->GetAnswerText());
}

// Reads the fields by position: current, measured voltage, the decimal mask of the logic states,
// then one voltage per line. The bound 3 + kLines keeps surplus fields from writing past the end
// of lineVoltage; absent fields leave what ReadTestValues cleared.
void BHUMRA_autotester::ParseValues(const QString& text)
{
    const QStringList fields = testpieces::CompleteFields(text);
    for (int i = 0; i < fields.size() && i < 3 + kLines; ++i) {
        const QString& field = fields.at(i);
        if (i == 0) {
            testCurrent = field.toDouble();
        } else if (i == 1) {
            adcVoltage = field.toDouble();
        } else if (i == 2) {
            const uint mask = field.toUInt(nullptr, 10);
            qDebug().noquote() << "Logic result: " + QString::number(mask, 2);
            for (int bit = 0; bit < kLines; ++bit)
                logicState[bit] = (mask >> bit & 1u) != 0;
        } else {
            lineVoltage[i - 3] = field.toDouble();
        }
    }
}

bool BHUMRA_autotester::SkipsK8Line(int lineIndex) const
{
    return BlockTESMAR::ExtractNumber(deviceType) == 39 && !testK8.selected && (lineIndex == 14 || lineIndex == 15);
}

bool BHUMRA_autotester::SkipsK8Check(const KeyCheck& check) const
{
    return BlockTESMAR::ExtractNumber(deviceType) == 39 && !testK8.selected && check.outputLine == 16;
}

// ---- tests ----

bool BHUMRA_autotester::TTestLogicLevels::Run()
{
    auto* tester = static_cast<BHUMRA_autotester*>(owner);
    tester->loadCode = 20;
    bool passed = true;
    testpieces::SupplyLoop loop;
    loop.rangeOption = &tester->testInputVoltageRange;
    // Progress is set below after each level set, three times a step, so the loop is told not to
    // set it.
    loop.stepProgress = false;
    const bool goOn = testpieces::ForEachSupplyStep(tester, loop, [&](const testpieces::SupplyStep& step) {
        testpieces::StepStatusLine(tester, Tr, step.volts);
        if (tester->IsCancelled())
            return false;
        // Step 1 gives 11, 22 and 33, step 2 gives 44, 55 and 66. Step numbers have to start at 1,
        // as 0 would make the values negative before the cast to unsigned.
        const int base = 33 * step.number;
        const int after[3] = {base - 22, base - 11, base};
        for (int set = 0; set < 3; ++set) {
            tester->logicLowLevel = kLevelSets[set].low;
            tester->logicHighLevel = kLevelSets[set].high;
            if (!KeepVerdict(CheckLevels(kLevelSets[set].steps, step.volts), &passed))
                return false;
            tester->subProgress = static_cast<uint>(after[set]);
            tester->RefreshProgress();
        }
        return true;
    });
    // When the loop ends early the status stays as it was; 0 for passed or 1 for failed is set
    // only after a full run.
    if (!goOn)
        return false;
    status = passed ? 0 : 1;
    testpieces::OverallResult(tester, Tr, passed);
    return true;
}

// Takes the logic lines in turn: minus lines on minus, this line on plus, then the four voltages
// with a reading after each, compared with kExpectedStates. The levels are those the caller has
// put in the tester. The table has the voltages as rows and the lines as columns, so it can be
// built only when all lines are done.
Verdict BHUMRA_autotester::TTestLogicLevels::CheckLevels(const int stepVoltages[4], int supplyVoltage)
{
    auto* tester = static_cast<BHUMRA_autotester*>(owner);
    tester->AddResult(Tr("Test for logic levels of ") + QString::number(tester->logicLowLevel) + Tr(" and ")
                          + QString::number(tester->logicHighLevel) + Tr(" volt"),
                      true);

    const QList<int>& lines = tester->lineTable.logicLines;
    ORVTableRow header{Tr("Input")};
    for (int index : lines)
        header << QString::number(index + 1);

    // Per logic line: the four readings (-1 not tested) and its verdict.
    QVector<std::array<int, 4>> cells(lines.size(), std::array<int, 4>{0, 0, 0, 0});
    // Lines start as passed, so one that is skipped shows "-" for its readings and Passed as its
    // result.
    QVector<bool> linePassed(lines.size(), true);
    bool setPassed = true;

    for (int column = 0; column < lines.size(); ++column) {
        const int i = lines.at(column);
        qDebug() << "autotester name" << tester->deviceType;
        if (tester->SkipsK8Line(i)) {
            cells[column] = {-1, -1, -1, -1};
            continue;
        }
        tester->ClearContacts();
        tester->SetMinusContacts();
        tester->SetContact(static_cast<uint>(i), true);
        tester->SetTestParameters();
        // Starting from 0 V makes the first step reach the band from below. Without it the 0
        // expected at that step would depend on the state the input had before, as inside the band
        // it keeps its old state.
        tester->testVoltage = 0;
        tester->SetInputTestParameters(static_cast<uint>(i + 1));
        // A cut wait leaves no table, and the test ends without a verdict.
        if (!tester->Sleep(500))
            return Verdict::CutShort;
        for (int s = 0; s < 4; ++s) {
            tester->testVoltage = stepVoltages[s];
            tester->SetInputTestParameters(static_cast<uint>(i + 1));
            if (!tester->Sleep(500))
                return Verdict::CutShort;
            tester->ReadTestValues();
            const bool state = tester->logicState[i];
            if (state)
                cells[column][static_cast<size_t>(s)] = 1;
            // A wrong state marks the line and the set, but the steps go on, so the table shows
            // every reading.
            if (state != kExpectedStates[s]) {
                linePassed[column] = false;
                setPassed = false;
            }
            qDebug() << "Passed total:" << setPassed;
            qDebug() << "Passed:" << linePassed.at(column);
            qDebug() << "Checking index:" << i;
        }
    }

    ORVTable table;
    table << header;
    for (int s = 0; s < 4; ++s) {
        ORVTableRow row{QString::number(stepVoltages[s]) + Tr(" V.")};
        for (int column = 0; column < lines.size(); ++column) {
            const int cell = cells.at(column)[static_cast<size_t>(s)];
            row << (cell < 0 ? QStringLiteral("-") : cell == 1 ? QStringLiteral("1") : QStringLiteral("0"));
        }
        table << row;
    }
    ORVTableRow result{Tr("Result")};
    for (int column = 0; column < lines.size(); ++column)
        result << (linePassed.at(column) ? Tr("Passed") : Tr("Failed"));
    table << result;

    tester->ReportResult(setPassed, supplyVoltage, true);
    tester->AddTable(table);
    return VerdictOf(setPassed);
}

// Runs the key checks with UVS on or off. For each check the input line is put on plus, the key
// switched on and the output line read, then the key switched off and the line read again; both
// states must match the table's pair for this UVS state. Each supply step gives one table with a
// column per check.
bool BHUMRA_autotester::TTestKeys::TestKeys(bool withUvs)
{
    auto* tester = static_cast<BHUMRA_autotester*>(owner);
    tester->loadCode = 20;
    // 48 V lies well above the logic-1 level of 25, so a line reached through a closed key reads
    // 1.
    tester->testVoltage = 48;
    tester->logicLowLevel = 15;
    tester->logicHighLevel = 25;
    bool passed = true;

    // The current keys sent and settled (false when a cancel cut the wait short), then the reading of
    // the check's output line.
    auto applyKeys = [tester](const KeyCheck& check) {
        tester->SetTestParameters();
        tester->SetInputTestParameters(static_cast<uint>(check.outputLine));
        return tester->Sleep(500);
    };
    auto readOutput = [tester](const KeyCheck& check) {
        tester->ReadTestValues();
        // The check counts lines from 1, logicState from 0. A line outside the range reads as 0
        // instead of reaching outside the array.
        const int index = check.outputLine - 1;
        return index >= 0 && index < kLines && tester->logicState[index];
    };
    auto stateCell = [](const KeyCheck& check, bool state) {
        return QStringLiteral("W") + QString::number(check.outputLine)
               + (state ? QStringLiteral("=1") : QStringLiteral("=0"));
    };

    testpieces::SupplyLoop loop;
    loop.rangeOption = &tester->testInputVoltageRange;
    const bool goOn = testpieces::ForEachSupplyStep(tester, loop, [&](const testpieces::SupplyStep& step) {
        testpieces::StepStatusLine(tester, Tr, step.volts);
        if (tester->IsCancelled())
            return false;
        ORVTableRow header{Tr("Key number")};
        ORVTableRow onRow{Tr("Output state (key on)")};
        ORVTableRow offRow{Tr("Output state (key off)")};
        ORVTableRow resultRow{Tr("Result")};
        bool stepPassed = true;
        for (const KeyCheck& check : tester->keyChecks) {
            header << QStringLiteral("K") + QString::number(check.key);
            // A skipped check keeps its column, with "W16 -" in both state rows, and counts as
            // passed, so the four rows stay the same length.
            if (tester->SkipsK8Check(check)) {
                const QString notTested = QStringLiteral("W") + QString::number(check.outputLine) + QStringLiteral(" -");
                onRow << notTested;
                offRow << notTested;
                resultRow << Tr("Passed");
                continue;
            }
            tester->uvsOn = withUvs;
            tester->ClearContacts();
            tester->SetMinusContacts();
            tester->SetContact(static_cast<uint>(check.inputLine - 1), true);
            // Key 1 is bit 0: key 3 gives 4, which ContactsText moves above the three relay bits
            // as 32.
            tester->keyMask = 1 << (check.key - 1);
            if (!applyKeys(check))
                return false;
            const bool on = readOutput(check);
            onRow << stateCell(check, on);

            // Only the key changes between the two readings; contacts, voltage and UVS stay, so a
            // difference comes from the key.
            tester->keyMask = 0;
            if (!applyKeys(check))
                return false;
            const bool off = readOutput(check);
            offRow << stateCell(check, off);

            // For "01/00" with UVS, on must be 1 and off 0; without UVS both must be 0. One wrong
            // reading of the two is enough to fail the check.
            const bool keyPassed = withUvs ? (on == check.onWithUvs && off == check.offWithUvs)
                                           : (on == check.onWithoutUvs && off == check.offWithoutUvs);
            resultRow << (keyPassed ? Tr("Passed") : Tr("Failed"));
            if (!keyPassed) {
                // stepPassed goes with this step's table, passed with the whole test, so a later
                // good step cannot hide an earlier failure.
                stepPassed = false;
                passed = false;
            }
        }
        ORVTable table;
        table << header << onRow << offRow << resultRow;
        tester->ReportResult(stepPassed, step.volts, true);
        tester->AddTable(table);
        // A cancel noticed only here still leaves the finished table of this step, then ends the
        // loop.
        return !tester->IsCancelled();
    });
    if (!goOn)
        return false;
    status = passed ? 0 : 1;
    testpieces::OverallResult(tester, Tr, passed);
    return true;
}
