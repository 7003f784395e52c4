#pragma once
// What the BGLIMB and BGLIMD windows share: selection masks from check boxes and key buttons, the
// key read-outs of a key-group values text, and clearing a group's widgets.

#include <QAbstractButton>
#include <QStringList>

class QCheckBox;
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

} // namespace glimwindow
