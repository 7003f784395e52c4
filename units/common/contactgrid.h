#pragma once
// The contact grid of the logic-input unit windows (BJURTEN, BJURT, BPERVA): the stand's "+" and "-"
// switch of each line, the line's voltage and logic readouts, as the forms name them.

#include <QString>
#include <QVector>

class QCheckBox;
class QLineEdit;
class QWidget;

namespace contactgrid {

// The "+" and "-" switch of lines 1 to lines, in that order (entry 2k and 2k + 1 for line k + 1);
// the forms change their naming at line 11 (checkBox_w10_plus, then checkBox_plus_w_11).
QVector<QCheckBox*> Switches(const QWidget* window, int lines);
// lineEdit_voltage_w_1 to _lines, and lineEdit_logic_w_1 to _lines.
QVector<QLineEdit*> VoltageEdits(const QWidget* window, int lines);
QVector<QLineEdit*> LogicEdits(const QWidget* window, int lines);
// The unsigned mask of the first count switches: bit i for switch i.
quint32 Mask(const QVector<QCheckBox*>& switches, int count);
// Shows bit `bit` of word as "1" or "0" on the edit (nothing for a missing edit).
void ShowBit(QLineEdit* edit, quint32 word, int bit);
// The logic word of a values field: an unsigned decimal number, 0 when it is not one.
quint32 LogicWord(const QString& field);

} // namespace contactgrid
