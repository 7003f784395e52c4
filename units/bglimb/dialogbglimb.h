#pragma once
// The manual test window of BGLIMB units: one of five test groups (1-Wire lines, PS0 inputs, AS
// current inputs on page "GLIM-320"; PS1 inputs, DU1 keys on page "GLIM-202"), the stand's source
// level, load and logic thresholds, the inputs or key to drive, and the values the unit reports.

#include "units/common/glimtwinwindow.h"

namespace Ui {
class DialogBGLIMB;
}

class DialogBGLIMB : public GlimTwinWindow
{
    Q_OBJECT

public:
    DialogBGLIMB(uint devNumber, uint serial, uint nodeId, QWidget* parent = nullptr);
    ~DialogBGLIMB() override;

    static constexpr int kWireLines = 8;
    static constexpr int kAsInputs = 2;
    static constexpr int kPs0Inputs = 8;
    static constexpr int kPs1Inputs = 16;
    static constexpr int kKeys = 12;

protected:
    // The test group of the page shown and the radio button checked on it.
    uint TestGroup() const override;

private slots:
    void on_tabWidget_currentChanged(int index);
    void on_radioButton_ps1_toggled(bool checked);
    void on_pushButton_du5_clicked() { SelectKey(4); }
    void on_pushButton_du6_clicked() { SelectKey(5); }
    void on_pushButton_du7_clicked() { SelectKey(6); }
    void on_pushButton_du8_clicked() { SelectKey(7); }
    void on_pushButton_du9_clicked() { SelectKey(8); }
    void on_pushButton_du10_clicked() { SelectKey(9); }
    void on_pushButton_du11_clicked() { SelectKey(10); }
    void on_pushButton_du12_clicked() { SelectKey(11); }

private:
    Ui::DialogBGLIMB* ui;
};
