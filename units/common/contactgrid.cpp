/*
 * Finds the grid widgets of a window by object name and turns switches into bit words and words
 * into readouts. A widget the form lacks leaves a null entry in its list, so an index still names
 * the same line; Mask and ShowBit therefore test each pointer before use.
 */
#include "units/common/contactgrid.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QWidget>

namespace contactgrid {

QVector<QCheckBox*> Switches(const QWidget* window, int lines)
{
    QVector<QCheckBox*> switches;
    for (int line = 1; line <= lines; ++line) {
        const bool early = line <= 10;
        switches << window->findChild<QCheckBox*>(early ? QStringLiteral("checkBox_w%1_plus").arg(line)
                                                        : QStringLiteral("checkBox_plus_w_%1").arg(line));
        switches << window->findChild<QCheckBox*>(early ? QStringLiteral("checkBox_w%1_minus").arg(line)
                                                        : QStringLiteral("checkBox_minus_w_%1").arg(line));
    }
    return switches;
}

namespace {

QVector<QLineEdit*> Edits(const QWidget* window, const char* pattern, int lines)
{
    QVector<QLineEdit*> edits;
    for (int line = 1; line <= lines; ++line)
        edits << window->findChild<QLineEdit*>(QString::fromLatin1(pattern).arg(line));
    return edits;
}

} // namespace

QVector<QLineEdit*> VoltageEdits(const QWidget* window, int lines)
{
    return Edits(window, "lineEdit_voltage_w_%1", lines);
}

QVector<QLineEdit*> LogicEdits(const QWidget* window, int lines)
{
    return Edits(window, "lineEdit_logic_w_%1", lines);
}

quint32 Mask(const QVector<QCheckBox*>& switches, int count)
{
    quint32 mask = 0;
    for (int i = 0; i < count && i < switches.size() && i < 32; ++i) {
        if (switches[i] != nullptr && switches[i]->isChecked())
            mask |= 1u << i;
    }
    return mask;
}

void ShowBit(QLineEdit* edit, quint32 word, int bit)
{
    // A bit outside the word leaves the edit's text as it was. Word 5 shows 1, 0, 1 on bits 0, 1,
    // 2.
    if (edit != nullptr && bit >= 0 && bit < 32)
        edit->setText((word >> bit & 1u) != 0 ? QStringLiteral("1") : QStringLiteral("0"));
}

quint32 LogicWord(const QString& field)
{
    bool ok = false;
    const quint32 word = field.toUInt(&ok, 10);
    return ok ? word : 0;
}

} // namespace contactgrid
