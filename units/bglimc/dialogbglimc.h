#pragma once
// The manual test window of BGLIMC units: a test voltage for the unit's two voltage inputs or a shunt
// voltage for its three shunt inputs, and the unit's five readings in volts and millivolts.

#include "framework/standartinfodialog.h"
#include "units/common/inputlines.h"

class QLineEdit;

namespace Ui {
class DialogBGLIMC;
}

class DialogBGLIMC : public StandartInfoDialog
{
    Q_OBJECT

public:
    DialogBGLIMC(uint devNumber, uint serial, uint nodeId, QWidget* parent = nullptr);
    ~DialogBGLIMC() override;

    static constexpr int channelCount = 5;

protected:
    void ParseTestValues(const QString& values) override;
    QString TestOnParams(uint group) override;
    QString TestOffParams(uint group) override;

private:
    void InitDialog();

    Ui::DialogBGLIMC* ui;
    QLineEdit* channelEdits[channelCount] = {};
    struct Channel {
        InputLineType kind = LineNone;
        unsigned fullScale = 0;
    };
    Channel channels[channelCount];
};
