#pragma once
// The automatic tester of the BDREVK units: the output voltage without and under load at the normal
// input (and, with the range option, at the lowest and highest), and for BDREVK1 the power switch
// with the technician's help. The unit is not identified over CAN.

#include "units/common/outputvoltage.h"

class BDREVK_autotester : public OutputVoltageTester
{
    Q_OBJECT

public:
    BDREVK_autotester(const QString& deviceName, const QString& serial, QObject* parent = nullptr);
    ~BDREVK_autotester() override;

    class TTestSwitch : public GenericAutotestActivity
    {
    public:
        bool Run() override;
    };

    TTestSwitch testSwitch;

protected:
    // The whole values text.
    QString OutputVoltageText(const QString& answer) const override;
};
