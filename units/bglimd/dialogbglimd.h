#pragma once
// The manual test window of BGLIMD units: one of four test groups (1-Wire lines, PS0 inputs, AS
// current inputs, DU1 keys), the stand's source level, load and logic thresholds, the inputs or key
// to drive, and the values the unit reports.

#include "framework/standartinfodialog.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace Ui {
class DialogBGLIMD;
}

class DialogBGLIMD : public StandartInfoDialog
{
    Q_OBJECT

public:
    DialogBGLIMD(uint devNumber, uint serial, uint nodeId, QWidget* parent = nullptr);
    ~DialogBGLIMD() override;

    static constexpr int kWireLines = 4;
    static constexpr int kAsInputs = 2;
    static constexpr int kPs0Inputs = 12;
    static constexpr int kKeys = 4;

protected:
    void ParseTestValues(const QString& values) override;
    QString TestOnParams(uint group) override;
    QString TestOffParams(uint group) override;

private slots:
    void on_radioButton_1w_toggled(bool checked);
    void on_radioButton_ps0_toggled(bool checked);
    void on_radioButton_du1_toggled(bool checked);
    void on_radioButton_as_toggled(bool checked);
    void on_pushButton_du1_clicked() { SelectKey(0); }
    void on_pushButton_du2_clicked() { SelectKey(1); }
    void on_pushButton_du3_clicked() { SelectKey(2); }
    void on_pushButton_du4_clicked() { SelectKey(3); }

private:
    void InitDialog();
    // The test group of the radio button checked.
    uint TestGroup() const;
    QString WireSelectionText() const;
    QString Ps0SelectionText() const;
    QString AsSelectionText() const;
    QString KeySelectionText() const;
    void SelectKey(int index);
    void UpdateBoth();

    Ui::DialogBGLIMD* ui;
    QLineEdit* wireVoltageEdits[kWireLines] = {};
    QLineEdit* wireValueEdits[kWireLines] = {};
    QCheckBox* asSelectBoxes[kAsInputs] = {};
    QLineEdit* asCurrentEdits[kAsInputs] = {};
    QCheckBox* ps0SelectBoxes[kPs0Inputs] = {};
    QLineEdit* ps0VoltageEdits[kPs0Inputs] = {};
    QLineEdit* ps0LogicEdits[kPs0Inputs] = {};
    QPushButton* keyButtons[kKeys] = {};
    QLineEdit* keyCurrentEdits[kKeys] = {};
    QLabel* keyShortLabels[kKeys] = {};
};
