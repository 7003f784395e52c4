#pragma once
// The manual test window of BGLIMD units: one of four test groups (1-Wire lines, PS0 inputs, AS
// current inputs, DU1 keys), the stand's source level, load and logic thresholds, the inputs or key
// to drive, and the values the unit reports.

#include "units/common/glimtwinwindow.h"

namespace Ui {
class DialogBGLIMD;
}

class DialogBGLIMD : public GlimTwinWindow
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
    // The test group of the radio button checked.
    uint TestGroup() const override;

private:
    Ui::DialogBGLIMD* ui;
};
