#pragma once
// The base of the logic-input unit windows (BJURTEN, BJURT, BPERVA): test supply and load, the two
// logic thresholds, the stand's "+" and "-" switch of every input line, and the readouts of the
// test current, the measured voltage and each line's logic state and voltage. Each window keeps its
// own form; what differs (further switches, the group 1 text, where the logic bits show) it gives
// through the hooks below.

#include "framework/standartinfodialog.h"

#include <QVector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class SupplyBlock;

class LogicInputWindow : public StandartInfoDialog
{
    Q_OBJECT

public:
    using StandartInfoDialog::StandartInfoDialog;

    // Where logic bits show: bits firstBit to firstBit + count - 1 on lines from firstLine on.
    struct BitRun {
        int firstBit;
        int count;
        int firstLine;
    };

protected:
    // The controls every logic-input form has, under the same names.
    struct Form {
        QGroupBox* block;
        SupplyBlock* supply;
        QAbstractButton* turnOnTest;
        QLedIndicator* led;
        QLabel* errorLabel;
        QComboBox* load;
        QSpinBox* testVolts;
        QSpinBox* level1;
        QSpinBox* level0;
        QLineEdit* current;
        QLineEdit* measuredVolts;
    };
    template <class Ui>
    static Form FormOf(Ui* ui)
    {
        return {ui->groupBox_block,        ui->supplyBlock,          ui->radio_turn_on_test, ui->LedIndicator,
                ui->ErrLabel,              ui->comboBox_load_test,   ui->spinBox_voltage_test,
                ui->spinBox_voltage_logic_1, ui->spinBox_voltage_logic_0, ui->lineEdit_current_test,
                ui->lineEdit_voltage_bhumra_adc};
    }

    // Binds the form, takes the switches and readouts of lines 1 to lines and connects them; the
    // logic word shows bits 0 to lines - 1 on lines 1 on, and values field 3 is the voltage of line 1,
    // until a window says otherwise.
    void InitLogicInputs(const Form& form, int lines);
    // The mask of the "+" and "-" switches of lines 1 to lines.
    QString SwitchMask(int lines) const;

    // Group 1 after its number: the window's switches, when on and when the test is switched off.
    virtual QString ContactParams() const = 0;
    virtual QString ContactParamsOff() const = 0;

    QString TestOnParams(uint group) override;
    QString TestOffParams(uint group) override;
    void ParseTestValues(const QString& values) override;

    QVector<QCheckBox*> contactSwitches;
    QVector<QLineEdit*> voltageEdits;
    QVector<QLineEdit*> logicEdits;
    QVector<BitRun> logicRuns;
    // The line whose voltage values field 3 carries; the later fields follow on.
    int firstVoltageLine = 1;

private:
    Form form{};
    int lineCount = 0;
};
