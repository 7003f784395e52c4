#pragma once
// The base of the BGLIMB and BGLIMD windows: test supply, load and logic thresholds, the test groups
// (1-Wire lines, potential inputs, the two AS current inputs, the keys) with the inputs or key to
// drive, the supply and contact sets of the group selected and the values the unit reports. Each
// window keeps its own form; it gives its counts and its table of groups as a row, and says which
// group its form selects. The slots of the controls both forms have are here, connected by name.

#include "framework/standartinfodialog.h"
#include "units/common/glimwindow.h"

#include <vector>

class GlimTwinWindow : public StandartInfoDialog
{
    Q_OBJECT

public:
    using StandartInfoDialog::StandartInfoDialog;

    // A test group, in the order of the group numbers.
    struct GroupRow {
        glimwindow::ValuesView::Kind kind;
        // Inputs only: the name their widgets carry ("ps0": groupBox_ps0, checkBox_ps0_1,
        // lineEdit_voltage_ps0_1, lineEdit_logic_ps0_1 ...), how many, and whether the mask of
        // their contact set has a blank after it.
        const char* inputs = nullptr;
        int count = 0;
        bool blankAfterMask = false;
    };
    // What differs between the twins.
    struct Row {
        int wireLines;
        int keys;
        // The load list entry forced while the AS inputs are tested.
        int asLoadEntry;
        // The supply set sent when the test is switched off, after its set number.
        const char* supplyOff;
        std::vector<GroupRow> groups;
    };

    // The PS0 inputs are group 1 of both twins.
    static constexpr uint kPs0Group = 1;

protected:
    // The controls both forms have, under the same names.
    struct Form {
        QGroupBox* block;
        QSpinBox* voltage;
        QAbstractButton* turnOn;
        QAbstractButton* turnOnTest;
        QLineEdit* supplyCurrent;
        QLineEdit* power;
        QLedIndicator* led;
        QLabel* errorLabel;
        // The test supply in the order of its set: source level, load, logic thresholds.
        QSpinBox* testVolts;
        QComboBox* load;
        QSpinBox* level1;
        QSpinBox* level0;
        QGroupBox* source;
        QGroupBox* logicLevels;
        QGroupBox* wireBox;
        QGroupBox* asBox;
        QGroupBox* keysBox;
        QCheckBox* asSelect[2];
        QLineEdit* asCurrents[2];
        QLineEdit* current;
        QLineEdit* measuredVolts;
    };
    template <class Ui>
    static Form FormOf(Ui* ui)
    {
        return {ui->groupBox_block,
                ui->spinBox_voltage,
                ui->radio_turn_on,
                ui->radio_turn_on_test,
                ui->lineEdit_current,
                ui->lineEdit_power,
                ui->LedIndicator,
                ui->ErrLabel,
                ui->spinBox_voltage_test,
                ui->comboBox_load_test,
                ui->spinBox_voltage_logic_1,
                ui->spinBox_voltage_logic_0,
                ui->groupBox_test_voltage,
                ui->groupBox_logic_level,
                ui->groupBox_1w,
                ui->groupBox_as,
                ui->groupBox_du1,
                {ui->checkBox_as1_plus, ui->checkBox_as2_plus},
                {ui->lineEdit_voltage_as_1, ui->lineEdit_voltage_as_2},
                ui->lineEdit_current_test,
                ui->lineEdit_voltage_bhumra_adc};
    }

    // Binds the form, takes the widgets of every group of the row and connects them; the 1-Wire
    // group starts enabled, the others not.
    void InitTwin(const Form& form, const Row& row);

    // The test group the form selects.
    virtual uint TestGroup() const = 0;

    // A group of inputs toggled: its box enabled with it; when checked, its inputs unchecked and
    // read-outs cleared, and both sets sent.
    void InputsGroupToggled(bool checked, uint group);
    // Key index clicked: every other key opened, the key read-outs cleared, the contact set sent.
    void SelectKey(int index);
    void UpdateBoth();

    QString TestOnParams(uint set) override;
    QString TestOffParams(uint set) override;
    void ParseTestValues(const QString& values) override;

private slots:
    void on_radioButton_1w_toggled(bool checked);
    void on_radioButton_ps0_toggled(bool checked) { InputsGroupToggled(checked, kPs0Group); }
    void on_radioButton_as_toggled(bool checked);
    void on_radioButton_du1_toggled(bool checked);
    void on_pushButton_du1_clicked() { SelectKey(0); }
    void on_pushButton_du2_clicked() { SelectKey(1); }
    void on_pushButton_du3_clicked() { SelectKey(2); }
    void on_pushButton_du4_clicked() { SelectKey(3); }

private:
    struct Inputs {
        QGroupBox* box = nullptr;
        std::vector<QCheckBox*> boxes;
        std::vector<QLineEdit*> voltages;
        std::vector<QLineEdit*> logic;
    };
    // Group group's contact set after "1 ": its number and what it drives.
    QString SelectionText(uint group) const;
    bool IsGroup(uint group, glimwindow::ValuesView::Kind kind) const;

    Form form{};
    Row row{};
    std::vector<QLineEdit*> wireVoltageEdits;
    std::vector<QLineEdit*> wireValueEdits;
    std::vector<QPushButton*> keyButtons;
    std::vector<QLineEdit*> keyCurrentEdits;
    std::vector<QLabel*> keyShortLabels;
    // By group number; empty for a group that is not a group of inputs.
    std::vector<Inputs> inputs;
};
