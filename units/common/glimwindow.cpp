/*
 * Works on arrays of widget pointers passed in with their length and keeps no state of its own.
 * The toggle functions set up a group's widgets and return whether the caller should now send its
 * sets. ShowValues goes the other way: it splits a text into fields, picks the layout by group
 * number and hands the fields to ShowFields, ShowBits or ShowKeys.
 */
#include "units/common/glimwindow.h"

#include "framework/valuesfields.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace glimwindow {

void ShowBits(QLineEdit* const* edits, int count, uint mask)
{
    // Bit 0 belongs to the first edit: mask 5 over three edits shows 1, 0, 1.
    for (int i = 0; i < count; ++i)
        edits[i]->setText(mask >> i & 1 ? QStringLiteral("1") : QStringLiteral("0"));
}

void ShowFields(QLineEdit* const* edits, int count, const QStringList& fields, int firstField)
{
    // Edits left without a field keep their earlier text: with five fields and firstField 3, only
    // the first two edits change.
    for (int i = 0; i < count && firstField + i < fields.size(); ++i)
        edits[i]->setText(fields[firstField + i]);
}

void ClearEdits(QLineEdit* const* edits, int count)
{
    for (int i = 0; i < count; ++i)
        edits[i]->clear();
}

void ClearInputs(QCheckBox* const* boxes, QLineEdit* const* voltages, QLineEdit* const* logic, int count)
{
    for (int i = 0; i < count; ++i) {
        boxes[i]->setChecked(false);
        voltages[i]->clear();
        logic[i]->clear();
    }
}

void ShowKeys(QPushButton* const* keys, QLineEdit* const* currents, QLabel* const* shorts, int count, uint keyMask,
              const QString& current, uint shortMask)
{
    for (int i = 0; i < count; ++i) {
        // keyMask comes from the text while isChecked is the window's present state; when the two
        // disagree about a key, no current is shown for it.
        const bool commanded = (keyMask >> i & 1) != 0;
        currents[i]->setText(commanded && keys[i]->isChecked() ? current : QString());
        shorts[i]->setText(commanded && (shortMask >> i & 1) != 0 ? QStringLiteral("*") : QString());
    }
}

void ClearKeys(QPushButton* const* keys, QLineEdit* const* currents, QLabel* const* shorts, int count, bool release)
{
    for (int i = 0; i < count; ++i) {
        if (release) {
            // Making a button non-checkable unchecks it without a signal.
            keys[i]->setCheckable(false);
            // Made checkable again so that the next click can close the key.
            keys[i]->setCheckable(true);
        }
        currents[i]->clear();
        shorts[i]->clear();
    }
}

void KeepOnlyKey(QPushButton* const* keys, int count, int index)
{
    for (int i = 0; i < count; ++i) {
        // setChecked sends no clicked signal, so opening the other keys does not run their click
        // slots.
        if (i != index)
            keys[i]->setChecked(false);
    }
}

bool WireToggled(bool checked, QGroupBox* box, QLineEdit* const* voltages, QLineEdit* const* values, int count)
{
    box->setEnabled(checked);
    // A group that is left keeps its last read-outs on show; they are cleared when it is chosen
    // again.
    if (!checked)
        return false;
    for (int i = 0; i < count; ++i) {
        voltages[i]->clear();
        values[i]->clear();
    }
    return true;
}

bool InputsToggled(bool checked, QGroupBox* box, QCheckBox* const* boxes, QLineEdit* const* voltages,
                   QLineEdit* const* logic, int count)
{
    box->setEnabled(checked);
    if (!checked)
        return false;
    // Cleared before returning true, so the sets the caller then sends start from a mask of 0.
    ClearInputs(boxes, voltages, logic, count);
    return true;
}

bool AsToggled(bool checked, QGroupBox* box, QGroupBox* source, QGroupBox* logicLevels, QCheckBox* const* boxes,
               QLineEdit* const* currents)
{
    source->setEnabled(!checked);
    logicLevels->setEnabled(!checked);
    // The currents stand in for both read-out arrays, so each edit is cleared twice to the same
    // effect.
    return InputsToggled(checked, box, boxes, currents, currents, 2);
}

bool KeysToggled(bool checked, QGroupBox* box, QPushButton* const* keys, QLineEdit* const* currents,
                 QLabel* const* shorts, int count)
{
    box->setEnabled(checked);
    // Done on leaving as well, so no key stays closed behind a disabled box.
    ClearKeys(keys, currents, shorts, count, true);
    return checked;
}

void SelectKey(QPushButton* const* keys, QLineEdit* const* currents, QLabel* const* shorts, int count, int index)
{
    // No release here: it would also open the key just clicked, and no key could then be closed by
    // a click.
    ClearKeys(keys, currents, shorts, count, false);
    KeepOnlyKey(keys, count, index);
}

void ShowValues(const QString& values, const ValuesView& view)
{
    QStringList fields;
    TakeValueFields(values, values.size() + 1, [&fields](int, const QString& field) {
        fields << field;
        return true;
    });
    if (fields.isEmpty())
        return;
    const uint group = fields[0].toUInt();
    if (fields.size() > 1)
        view.current->setText(fields[1]);
    if (fields.size() > 2)
        view.measured->setText(fields[2]);
    // Current and measured voltage are already shown by now, so a group number without a row still
    // updates those two.
    if (group >= view.groups.size())
        return;
    const ValuesView::Group& row = view.groups[group];
    switch (row.kind) {
    case ValuesView::Wire:
        ShowFields(view.wireVoltages, view.wireLines, fields, 3);
        // With two lines, fields 3 and 4 are the voltages and 5 and 6 the values.
        ShowFields(view.wireValues, view.wireLines, fields, 3 + view.wireLines);
        break;
    case ValuesView::Inputs:
        if (fields.size() > 3)
            ShowBits(row.logic, row.count, fields[3].toUInt());
        ShowFields(row.voltages, row.count, fields, 4);
        break;
    case ValuesView::As:
        ShowFields(view.asCurrents, 2, fields, 3);
        break;
    case ValuesView::Keys:
        // Six fields are needed to read index 5. Masks of 2 in fields 3 and 5 mark the second key
        // with "*" and show it field 4 if it is checked.
        if (fields.size() > 5)
            ShowKeys(view.keys, view.keyCurrents, view.keyShorts, view.keyCount, fields[3].toUInt(), fields[4],
                     fields[5].toUInt());
        break;
    }
}

QString SupplySetText(uint group, const QString& level, int load, const QString& logic1, const QString& logic0)
{
    return QStringLiteral("0 ") + QString::number(group) + QLatin1Char(' ') + level + QLatin1Char(' ')
           + QString::number(load) + QLatin1Char(' ') + logic1 + QLatin1Char(' ') + logic0;
}

} // namespace glimwindow
