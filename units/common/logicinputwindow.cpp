/*
 * Links the controls of a logic-input form with the stand's texts: edits call the inherited update
 * slots, TestOnParams and TestOffParams build the parameter text of a group, and ParseTestValues
 * spreads the answer over the readouts. InitLogicInputs must run first, since the form's pointers
 * are null until then.
 */
#include "units/common/logicinputwindow.h"

#include "framework/supplyblock.h"
#include "framework/valuesfields.h"
#include "units/common/contactgrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>

void LogicInputWindow::InitLogicInputs(const Form& formControls, int lines)
{
    form = formControls;
    lineCount = lines;
    SetupWindow(form.block);
    BindStandardControls(form.supply->Voltage(), form.supply->TurnOn(), form.turnOnTest, form.supply->Current(),
                         form.supply->Power(), form.led, form.errorLabel);
    FillResistanceCombo(form.load, 1);
    for (QSpinBox* spin : {form.testVolts, form.level1, form.level0})
        connect(spin, &QSpinBox::editingFinished, this, &LogicInputWindow::UpdateParametersPS);
    // Connected after the combo is filled, so index changes during filling do not reach the slot.
    connect(form.load, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &LogicInputWindow::UpdateParametersPS);

    contactSwitches = contactgrid::Switches(this, lines);
    for (QCheckBox* box : contactSwitches) {
        if (box != nullptr)
            connect(box, &QCheckBox::stateChanged, this, &LogicInputWindow::UpdateParametersContact);
    }
    voltageEdits = contactgrid::VoltageEdits(this, lines);
    logicEdits = contactgrid::LogicEdits(this, lines);
    // A window with another layout must set logicRuns and firstVoltageLine after this call, which
    // overwrites both.
    logicRuns = {{0, lines, 1}};
    firstVoltageLine = 1;
}

QString LogicInputWindow::SwitchMask(int lines) const
{
    // Each line has two switches, so 8 lines give a mask over 16.
    return QString::number(contactgrid::Mask(contactSwitches, 2 * lines));
}

QString LogicInputWindow::TestOnParams(uint group)
{
    QString text = QString::number(group) + QLatin1Char(' ');
    if (group == 0) {
        text += form.testVolts->text() + QLatin1Char(' ') + QString::number(LoadCode(1, form.load->currentIndex()))
              + QLatin1Char(' ') + form.level1->text() + QLatin1Char(' ') + form.level0->text();
    } else if (group == 1) {
        text += ContactParams();
    }
    return text;
}

QString LogicInputWindow::TestOffParams(uint group)
{
    const QString text = QString::number(group) + QLatin1Char(' ');
    // Zero volts, load 26 and thresholds 25 and 15, in the same order as the group 0 text of
    // TestOnParams.
    if (group == 0)
        return text + QStringLiteral("0 26 25 15");
    if (group == 1)
        return text + ContactParamsOff();
    return text;
}

void LogicInputWindow::ParseTestValues(const QString& values)
{
    // Field 3 on: the voltages from the first voltage line on, as far as the last line.
    const int maxFields = 3 + lineCount - firstVoltageLine + 1;
    TakeValueFields(values, maxFields, [this](int field, const QString& text) {
        if (field == 0) {
            form.current->setText(text);
        } else if (field == 1) {
            form.measuredVolts->setText(text);
        } else if (field == 2) {
            const quint32 word = contactgrid::LogicWord(text);
            for (const BitRun& run : logicRuns) {
                for (int i = 0; i < run.count; ++i) {
                    const int line = run.firstLine + i;
                    if (line >= 1 && line <= logicEdits.size())
                        contactgrid::ShowBit(logicEdits[line - 1], word, run.firstBit + i);
                }
            }
        } else {
            const int line = firstVoltageLine + field - 3;
            if (line >= 1 && line <= voltageEdits.size() && voltageEdits[line - 1] != nullptr)
                voltageEdits[line - 1]->setText(text);
        }
        return true;
    });
}
