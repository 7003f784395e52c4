#pragma once
// The unit registry: which manual test window and which automatic tester serve a unit name.

#include <QString>

#include <cstdint>

class GenericAutotester;
class StandartInfoDialog;
class QWidget;

using DialogCreator = StandartInfoDialog* (*)(uint devNumber, uint serial, uint nodeId, QWidget* parent);
using DialogCreatorWithText = StandartInfoDialog* (*)(uint devNumber, uint serial, uint nodeId,
                                                      QString unitName, QWidget* parent);
using AutotesterCreator = GenericAutotester* (*)(QString unitName, QString serial);
using AutotesterCreatorWithText = GenericAutotester* (*)(QString unitName, QString serial, QString nodeId);

// One row of a registry table: the prefix, a flag, and at most one of the two creators. A row
// with neither has no window or tester. Each table has its own creator types, so the record is
// typed per table.
template <class Creator, class CreatorWithText>
struct UnitFactoryEntry {
    const char* prefix;
    // Window table: a non-zero model number is required. Tester table: "B" goes in front of the name.
    uint8_t flag;
    Creator create;
    CreatorWithText createWithText;
};
using DialogEntry = UnitFactoryEntry<DialogCreator, DialogCreatorWithText>;
using AutotesterEntry = UnitFactoryEntry<AutotesterCreator, AutotesterCreatorWithText>;

// The first row whose prefix the unit name begins with (case-sensitive), or null.
const DialogEntry* FindDialogEntry(const QString& unitName);
const AutotesterEntry* FindAutotesterEntry(const QString& unitName);

// The rows in their search order.
const DialogEntry* DialogTable(int* count);
const AutotesterEntry* AutotesterTable(int* count);

// The manual test window of a unit name, owned by the caller; null when the registry has none for it
// (no row, no creator yet, or a model number of 0 where the row needs one).
StandartInfoDialog* CreateUnitDialog(const QString& unitName, uint devNumber, uint serial, uint nodeId,
                                     QWidget* parent);
// The automatic tester of a unit name, not started, owned by the caller; null when the unit type
// has no automatic test (the caller then says DeviceNotSupportedText()).
GenericAutotester* CreateUnitAutotester(const QString& unitName, const QString& serial, const QString& nodeId);

// The unit packages sit above the framework, so they fill their rows at start-up: each names its
// row by prefix and gives its creator (the other creator stays null). False when no row has that
// prefix or a creator of the wrong kind is given for the row (a row keeps at most one creator).
bool RegisterDialogCreator(const char* prefix, DialogCreator create, DialogCreatorWithText createWithText);
bool RegisterAutotesterCreator(const char* prefix, AutotesterCreator create,
                               AutotesterCreatorWithText createWithText);

// What a unit package's registration function calls: the same, with a warning that names a prefix
// the registry has no row for.
void RegisterUnitWindow(const char* prefix, DialogCreator create);
void RegisterUnitWindowWithText(const char* prefix, DialogCreatorWithText create);
void RegisterUnitTester(const char* prefix, AutotesterCreator create);
void RegisterUnitTesterWithText(const char* prefix, AutotesterCreatorWithText create);

// The one creator of a window class and of a tester class, for the registrations above.
template <class Window>
StandartInfoDialog* CreateDialog(uint devNumber, uint serial, uint nodeId, QWidget* parent)
{
    return new Window(devNumber, serial, nodeId, parent);
}
template <class Window>
StandartInfoDialog* CreateDialogWithText(uint devNumber, uint serial, uint nodeId, QString unitName, QWidget* parent)
{
    return new Window(devNumber, serial, nodeId, unitName, parent);
}
template <class Tester>
GenericAutotester* CreateAutotester(QString unitName, QString serial)
{
    return new Tester(unitName, serial, nullptr);
}
template <class Tester>
GenericAutotester* CreateAutotesterWithText(QString unitName, QString serial, QString nodeId)
{
    return new Tester(unitName, serial, nodeId, nullptr);
}

// "Error: the device is not supported."
QString DeviceNotSupportedText();

// What the name a unit gives itself over CAN says about the unit type under test.
enum class AnnouncedType {
    // No name (TellsName): an empty one, or the "--" of a node whose name could not be read.
    None,
    // The tested type itself.
    Tested,
    // The tested type's family alone, without a model: units that name only their family (a GLIMB
    // unit answering "GLIMB") are the tested type as far as the name can tell.
    Family,
    // The full name of another type: another family, or another model of the same family.
    Other,
};

struct AnnouncedName {
    // The name as the stand side spells the unit types (with the "B" of the families whose units name
    // themselves by their catalogue code); empty when the unit gave none.
    QString name;
    AnnouncedType type = AnnouncedType::None;
};

// The one rule by which a run, its CAN exchange test and the main window judge the name a unit gave
// (whole, as its identification holds it) against the tested type (the unit name left of its last
// "-"). The tested type's tester row gives its family: the row's prefix, with the "B" in front where
// the row puts one in front of the unit name; the units of such a family name themselves without
// it, so it goes in front of the name read too, unless the name already begins with one.
AnnouncedName JudgeAnnouncedName(const QString& testedType, const QString& nameRead);
// The unit name of the catalogue as the stand side and its tester know it.
QString StandSideUnitName(const QString& unitName);
// The same judgement for a unit chosen from the catalogue, against the tested type its run would have.
AnnouncedName JudgeChosenUnit(const QString& unitName, const QString& nameRead);
