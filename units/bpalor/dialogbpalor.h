#pragma once
// The manual test window of BPALOR units: the stand's input and shunt voltages for the unit's input
// lines, and the unit's eight channel readings converted by the modification's input-line table.

#include "framework/standartinfodialog.h"
#include "units/common/inputlines.h"

class QLineEdit;

namespace Ui {
class DialogBPALOR;
}

class DialogBPALOR : public StandartInfoDialog
{
    Q_OBJECT

public:
    DialogBPALOR(uint devNumber, uint serial, uint nodeId, QWidget* parent = nullptr);
    ~DialogBPALOR() override;

protected:
    void ParseTestValues(const QString& values) override;
    QString TestOnParams(uint group) override;
    QString TestOffParams(uint group) override;

private:
    void InitDialog();

    Ui::DialogBPALOR* ui;
    int lineCount = 0;
    QLineEdit* lineEdits[InputLineTable::kLines] = {};
    // The modification's lines, without the tester's coefficients.
    struct Line {
        InputLineType type = LineNone;
        unsigned nominal = 0;
    };
    Line lines[InputLineTable::kLines];
};
