#pragma once
// The manual test window of BLORT units: a test voltage or a shunt voltage for the unit's inputs, and
// its five channel readings, two in volts and three in millivolts.

#include "framework/standartinfodialog.h"
#include "units/common/inputlines.h"

class QLineEdit;

namespace Ui {
class DialogBLORT;
}

class DialogBLORT : public StandartInfoDialog
{
    Q_OBJECT

public:
    DialogBLORT(uint devNumber, uint serial, uint nodeId, QWidget* parent = nullptr);
    ~DialogBLORT() override;

    static constexpr int kChannels = 5;

protected:
    void ParseTestValues(const QString& values) override;
    QString TestOnParams(uint group) override;
    QString TestOffParams(uint group) override;

private:
    void InitDialog();

    Ui::DialogBLORT* ui;
    QLineEdit* lineEdits[kChannels] = {};
    struct Line {
        InputLineType type = LineNone;
        unsigned nominal = 0;
    };
    Line lines[kChannels];
};
