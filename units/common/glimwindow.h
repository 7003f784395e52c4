#pragma once
// The routines of the BGLIMB and BGLIMD windows' base (units/common/glimtwinwindow.h): selection
// masks from check boxes and key buttons, the key read-outs of a key-group values text, and
// clearing a group's widgets.

#include <QAbstractButton>
#include <QStringList>

#include <vector>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace glimwindow {

// Bit i set when button i is checked.
template <class Button>
uint CheckedMask(Button* const* buttons, int count)
{
    uint mask = 0;
    for (int i = 0; i < count; ++i) {
        if (buttons[i]->isChecked())
            mask |= 1u << i;
    }
    return mask;
}
// Entry i gets "1" when bit i of mask is set, else "0".
void ShowBits(QLineEdit* const* edits, int count, uint mask);
// Each field in order into the edits (as many as both have).
void ShowFields(QLineEdit* const* edits, int count, const QStringList& fields, int firstField);
void ClearEdits(QLineEdit* const* edits, int count);
// Unchecks each box (its stateChanged goes out) and clears its read-outs.
void ClearInputs(QCheckBox* const* boxes, QLineEdit* const* voltages, QLineEdit* const* logic, int count);
// Key i's current read-out shows current when the key is checked and bit i of keyMask is set; its
// short mark shows "*" when bit i of both masks is set; the others are cleared.
void ShowKeys(QPushButton* const* keys, QLineEdit* const* currents, QLabel* const* shorts, int count, uint keyMask,
              const QString& current, uint shortMask);
// Clears every key's read-outs; with release also opens every key without a clicked signal.
void ClearKeys(QPushButton* const* keys, QLineEdit* const* currents, QLabel* const* shorts, int count, bool release);
// At most one key closed: every key but the one at index is opened (the clicked one keeps its state).
void KeepOnlyKey(QPushButton* const* keys, int count, int index);

// A group's radio button toggled: its box enabled with it; when checked, its read-outs cleared and
// its selection boxes unchecked (each sends its stateChanged). True when checked: the window then
// sends both sets.
bool WireToggled(bool checked, QGroupBox* box, QLineEdit* const* voltages, QLineEdit* const* values, int count);
bool InputsToggled(bool checked, QGroupBox* box, QCheckBox* const* boxes, QLineEdit* const* voltages,
                   QLineEdit* const* logic, int count);
// The AS group also disables the source and logic level boxes: its source is fixed.
bool AsToggled(bool checked, QGroupBox* box, QGroupBox* source, QGroupBox* logicLevels, QCheckBox* const* boxes,
               QLineEdit* const* currents);
// The key group opens every key and clears the key read-outs whether checked or not.
bool KeysToggled(bool checked, QGroupBox* box, QPushButton* const* keys, QLineEdit* const* currents,
                 QLabel* const* shorts, int count);
// A key clicked: the read-outs cleared and every other key opened.
void SelectKey(QPushButton* const* keys, QLineEdit* const* currents, QLabel* const* shorts, int count, int index);

// The read-outs of a twin window that a values text fills, by test group.
struct ValuesView {
    enum Kind { Wire, Inputs, As, Keys };
    struct Group {
        Kind kind;
        // Inputs only: the group's voltage and logic read-outs.
        QLineEdit* const* voltages = nullptr;
        QLineEdit* const* logic = nullptr;
        int count = 0;
    };
    QLineEdit* current;
    QLineEdit* measured;
    QLineEdit* const* wireVoltages;
    QLineEdit* const* wireValues;
    int wireLines;
    QLineEdit* const* asCurrents;
    QPushButton* const* keys;
    QLineEdit* const* keyCurrents;
    QLabel* const* keyShorts;
    int keyCount;
    std::vector<Group> groups;
};
// Shows a values text: field 0 is the test group (0 when not a number), which lays out the fields
// after the supply current (1) and the measured voltage (2); only a field that its blank closes is
// shown. The key group takes its mask, current and short mask together or not at all.
void ShowValues(const QString& values, const ValuesView& view);

// The supply set of a twin window: "0 group level load logic-1 logic-0", no trailing blank.
QString SupplySetText(uint group, const QString& level, int load, const QString& logic1, const QString& logic0);

} // namespace glimwindow
