/*
 * Finds the window or tester that serves a unit name by searching two tables of prefixes from the
 * top, and judges the name a unit gives itself against the type under test. The rows are shared,
 * writable state without a lock: registration puts creators into them, and the create functions
 * look up a row and call what it holds, so creation has to come after registration or the result
 * is null. The tester table's flag also drives the name rules, so changing it alters both the name
 * a tester receives and the judgement.
 */
#include "framework/unitregistry.h"

#include "framework/autotester.h"
#include "framework/powertester.h"
#include "framework/standartinfodialog.h"
#include "operations/unitidentity.h"

#include <QCoreApplication>
#include <QDebug>

namespace {

// The windows and testers of the unit packages register their creators at start-up; until a
// package has landed its rows name the unit type and point at nothing.
DialogEntry kDialogRows[] = {
    {"GLIMD", 0, nullptr, nullptr},  {"GLIMB", 0, nullptr, nullptr},   {"GLIMC", 0, nullptr, nullptr},
    {"GLIMA", 0, nullptr, nullptr},  {"BHESP", 0, nullptr, nullptr},   {"SELTA", 0, nullptr, nullptr},
    {"BNESTO", 0, nullptr, nullptr}, {"BDREVK", 0, nullptr, nullptr},  {"BJURTEN", 0, nullptr, nullptr},
    {"BPERVA", 0, nullptr, nullptr}, {"BMOVR", 0, nullptr, nullptr},   {"BLUSK", 0, nullptr, nullptr},
    {"BVORKA", 0, nullptr, nullptr}, {"BPALOR", 1, nullptr, nullptr},  {"BZELMA", 0, nullptr, nullptr},
    {"BFELK", 0, nullptr, nullptr},  {"BGARN", 0, nullptr, nullptr},   {"BNIRT", 0, nullptr, nullptr},
    {"BZEFT", 0, nullptr, nullptr},  {"BHUMRA", 0, nullptr, nullptr},  {"BJURT", 0, nullptr, nullptr},
    {"BTARP", 0, nullptr, nullptr},  {"BVINTA", 0, nullptr, nullptr},  {"BSOMAR", 0, nullptr, nullptr},
    {"BWOLK", 0, nullptr, nullptr},  {"BFOSK", 0, nullptr, nullptr},   {"TIVEN", 0, nullptr, nullptr},
    {"BKIMOW", 0, nullptr, nullptr}, {"BVORK", 0, nullptr, nullptr},   {"BLORT", 1, nullptr, nullptr},
    {"BMERK", 0, nullptr, nullptr},  {"BRUSK", 0, nullptr, nullptr},   {"BKIMO", 0, nullptr, nullptr},
    {"BKORD", 0, nullptr, nullptr},  {"BWERN", 0, nullptr, nullptr},   {"RONK", 0, nullptr, nullptr},
};

// "BLUSK7" and the rows without a tester stay without creator for good: those unit types have no
// automatic test. The others get theirs with their packages.
AutotesterEntry kAutotesterRows[] = {
    {"BLUSK7", 0, nullptr, nullptr}, {"BLUSK", 0, nullptr, nullptr},  {"BHESP", 0, nullptr, nullptr},
    {"BDREVK", 0, nullptr, nullptr}, {"BPALOR", 0, nullptr, nullptr}, {"BNESTO", 0, nullptr, nullptr},
    {"BZELMA", 0, nullptr, nullptr}, {"BMERK", 0, nullptr, nullptr},  {"BPERVA", 0, nullptr, nullptr},
    {"SELTA", 1, nullptr, nullptr},  {"BJURTEN", 0, nullptr, nullptr}, {"GLIMC", 1, nullptr, nullptr},
    {"GLIMB", 1, nullptr, nullptr},  {"GLIMD", 1, nullptr, nullptr},  {"BZEFT", 0, nullptr, nullptr},
    {"SIMPA", 0, nullptr, nullptr},  {"TIVEN", 1, nullptr, nullptr},  {"BLORT", 0, nullptr, nullptr},
    {"BFOSK", 0, nullptr, nullptr},  {"BSOMAR", 0, nullptr, nullptr}, {"BTARP", 0, nullptr, nullptr},
    {"BWOLK", 0, nullptr, nullptr},  {"BFELK", 0, nullptr, nullptr},  {"BGARN", 0, nullptr, nullptr},
    {"BHUMRA", 0, nullptr, nullptr}, {"BJURT", 0, nullptr, nullptr},  {"BMOVR", 0, nullptr, nullptr},
    {"BNIRT", 0, nullptr, nullptr},  {"BKORD", 0, nullptr, nullptr},  {"BWERN", 0, nullptr, nullptr},
    {"BKIMO", 0, nullptr, nullptr},  {"RONK", 0, nullptr, nullptr},   {"BRUSK", 0, nullptr, nullptr},
    {"TROVA", 0, &CreatePowerOnlyAutotester, nullptr},
};

// A tester row's unit family as the stand side names it.
QString StandSideFamily(const AutotesterEntry& row)
{
    const QString prefix = QLatin1String(row.prefix);
    // The GLIMB row, with its flag set, gives "BGLIMB"; the BHESP row, with flag 0, stays "BHESP".
    return row.flag != 0 ? QStringLiteral("B") + prefix : prefix;
}

// Compares the whole prefix, unlike Find, so registering "BJURT" fills that row and leaves
// "BJURTEN" alone. Both creators are overwritten: a second registration replaces the first, and
// two nulls empty the row.
template <class Entry, size_t N, class Create, class CreateWithText>
bool Register(Entry (&rows)[N], const char* prefix, Create create, CreateWithText createWithText)
{
    if (prefix == nullptr || (create != nullptr && createWithText != nullptr))
        return false;
    for (Entry& row : rows) {
        if (qstrcmp(row.prefix, prefix) == 0) {
            row.create = create;
            row.createWithText = createWithText;
            return true;
        }
    }
    return false;
}

// Table order matters: a longer prefix has to stand above a shorter one that it begins with.
// "BJURTEN2" begins with both "BJURTEN" and "BJURT", and gets the right row because BJURTEN is
// listed first. The pointer leads into the static table, so it stays valid and shows later
// registrations.
template <class Entry, size_t N>
const Entry* Find(const Entry (&rows)[N], const QString& unitName)
{
    // The first matching row decides, even when it has no creator.
    for (const Entry& row : rows) {
        if (unitName.startsWith(QLatin1String(row.prefix), Qt::CaseSensitive))
            return &row;
    }
    return nullptr;
}

} // namespace

const DialogEntry* FindDialogEntry(const QString& unitName)
{
    return Find(kDialogRows, unitName);
}

const AutotesterEntry* FindAutotesterEntry(const QString& unitName)
{
    return Find(kAutotesterRows, unitName);
}

// The count is written without a check, so the pointer must not be null. The rows stay owned by
// the registry.
const DialogEntry* DialogTable(int* count)
{
    *count = int(sizeof kDialogRows / sizeof kDialogRows[0]);
    return kDialogRows;
}

const AutotesterEntry* AutotesterTable(int* count)
{
    *count = int(sizeof kAutotesterRows / sizeof kAutotesterRows[0]);
    return kAutotesterRows;
}

StandartInfoDialog* CreateUnitDialog(const QString& unitName, uint devNumber, uint serial, uint nodeId,
                                     QWidget* parent)
{
    const DialogEntry* row = FindDialogEntry(unitName);
    // For a flagged row such as BPALOR, model number 0 ends here even when a creator is
    // registered.
    if (row == nullptr || (row->flag != 0 && devNumber == 0))
        return nullptr;
    if (row->createWithText != nullptr)
        return row->createWithText(devNumber, serial, nodeId, unitName, parent);
    if (row->create != nullptr)
        return row->create(devNumber, serial, nodeId, parent);
    return nullptr;
}

GenericAutotester* CreateUnitAutotester(const QString& unitName, const QString& serial, const QString& nodeId)
{
    // The lookup needs the catalogue name: "GLIMB1" finds its row, while "BGLIMB1" matches no
    // prefix and would give null.
    const AutotesterEntry* row = FindAutotesterEntry(unitName);
    if (row == nullptr)
        return nullptr;
    // The tester gets the stand side's spelling, so "GLIMB1" is handed over as "BGLIMB1".
    const QString name = StandSideUnitName(unitName);
    if (row->createWithText != nullptr)
        return row->createWithText(name, serial, nodeId);
    // This kind of creator has no parameter for the node id, which is dropped here.
    if (row->create != nullptr)
        return row->create(name, serial);
    return nullptr;
}

bool RegisterDialogCreator(const char* prefix, DialogCreator create, DialogCreatorWithText createWithText)
{
    return Register(kDialogRows, prefix, create, createWithText);
}

// The refusal compares the whole prefix, so "BLUSK" still registers. A name beginning with
// "BLUSK7" stops at its own empty row and never reaches the BLUSK creator. A null prefix passes
// the comparison, which qstrcmp allows, and is refused in Register.
bool RegisterAutotesterCreator(const char* prefix, AutotesterCreator create, AutotesterCreatorWithText createWithText)
{
    // "BLUSK7" has no automatic test, whatever its longer sibling registers.
    if (qstrcmp(prefix, "BLUSK7") == 0)
        return false;
    return Register(kAutotesterRows, prefix, create, createWithText);
}

QString DeviceNotSupportedText()
{
    // Context and source text together are the translation key; changing either one loses the
    // existing translation.
    return QCoreApplication::translate("AutoTestDialog", "Error: the device is not supported.");
}

namespace {

// The tester row of a tested type given as the stand side names it ("BGLIMB1" finds the GLIMB row).
const AutotesterEntry* TesterRowOfType(const QString& testedType)
{
    // Searches by family rather than by bare prefix, because the type already carries the "B" that
    // flagged rows lack.
    for (const AutotesterEntry& row : kAutotesterRows) {
        const QString family = StandSideFamily(row);
        if (testedType.startsWith(family, Qt::CaseSensitive))
            return &row;
    }
    return nullptr;
}

} // namespace

QString StandSideUnitName(const QString& unitName)
{
    // The stand side knows these unit types with a "B" in front of the catalogue code.
    const AutotesterEntry* row = FindAutotesterEntry(unitName);
    // Applying this twice does no harm: "SELTA2" becomes "BSELTA2", which matches no row and comes
    // back unchanged. A name without a row is also returned as it is.
    return row != nullptr && row->flag != 0 ? QStringLiteral("B") + unitName : unitName;
}

AnnouncedName JudgeChosenUnit(const QString& unitName, const QString& nameRead)
{
    // The row is looked up by the catalogue name first, and the tested type is taken from the
    // result.
    return JudgeAnnouncedName(GenericAutotester::TestedType(StandSideUnitName(unitName)), nameRead);
}

// With tested type "BGLIMB1", a reading of "GLIMB1" is spelled "BGLIMB1" and counts as Tested,
// "GLIMB" becomes "BGLIMB" and counts as Family, and "GLIMB2" becomes "BGLIMB2" and counts as
// Other. The exact match is tried before the family, so a tested type that is just its family name
// gives Tested.
AnnouncedName JudgeAnnouncedName(const QString& testedType, const QString& nameRead)
{
    const AutotesterEntry* row = TesterRowOfType(testedType);
    // Without a row the family stays empty, and a name that was read can then be only Tested or
    // Other.
    const QString family = row != nullptr ? StandSideFamily(*row) : QString();
    AnnouncedName announced;
    announced.name = nameRead;
    // The stand side's names begin with "B" (TROVA aside): a name read that has one already is spelled
    // as the stand side spells it (a unit of another family), and gets no second one.
    if (!nameRead.isEmpty() && row != nullptr && row->flag != 0 && !nameRead.startsWith(QLatin1Char('B')))
        announced.name = QStringLiteral("B") + nameRead;
    // The name as read is asked, not the spelled one, since the added letter would turn "--" into
    // "B--".
    if (!TellsName(nameRead))
        announced.type = AnnouncedType::None;
    else if (announced.name == testedType)
        announced.type = AnnouncedType::Tested;
    else if (!family.isEmpty() && announced.name == family)
        announced.type = AnnouncedType::Family;
    else
        announced.type = AnnouncedType::Other;
    return announced;
}

// A refusal is only logged, so start-up goes on and the mistake shows later as a null from
// CreateUnitDialog.
void RegisterUnitWindow(const char* prefix, DialogCreator create)
{
    if (!RegisterDialogCreator(prefix, create, nullptr))
        qWarning() << "Unit registry: no window row for" << prefix;
}

void RegisterUnitWindowWithText(const char* prefix, DialogCreatorWithText create)
{
    if (!RegisterDialogCreator(prefix, nullptr, create))
        qWarning() << "Unit registry: no window row for" << prefix;
}

void RegisterUnitTester(const char* prefix, AutotesterCreator create)
{
    if (!RegisterAutotesterCreator(prefix, create, nullptr))
        qWarning() << "Unit registry: no tester row for" << prefix;
}

void RegisterUnitTesterWithText(const char* prefix, AutotesterCreatorWithText create)
{
    if (!RegisterAutotesterCreator(prefix, nullptr, create))
        qWarning() << "Unit registry: no tester row for" << prefix;
}
