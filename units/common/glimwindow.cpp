#include "units/common/glimwindow.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace glimwindow {

void ShowBits(QLineEdit* const* edits, int count, uint mask)
{
    for (int i = 0; i < count; ++i)
        edits[i]->setText(mask >> i & 1 ? QStringLiteral("1") : QStringLiteral("0"));
}

void ShowFields(QLineEdit* const* edits, int count, const QStringList& fields, int firstField)
{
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
            keys[i]->setCheckable(true);
        }
        currents[i]->clear();
        shorts[i]->clear();
    }
}

void KeepOnlyKey(QPushButton* const* keys, int count, int index)
{
    for (int i = 0; i < count; ++i) {
        if (i != index)
            keys[i]->setChecked(false);
    }
}

} // namespace glimwindow
