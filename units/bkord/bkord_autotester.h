#pragma once
// The automatic tester of the BKORD units: power at the model's highest input under load, CAN
// identity (models 1, 11 and 12), and the output voltage without and under load at the model's
// normal input (and, with the range option, its lowest and highest).

#include "units/common/outputvoltage.h"

class BKORD_autotester : public OutputVoltageTester
{
    Q_OBJECT

public:
    BKORD_autotester(const QString& deviceName, const QString& serial, QObject* parent = nullptr);
    ~BKORD_autotester() override;

    uint currentLimitMa = 2000;

    testpieces::PowerTestActivity testPowerConsumption;
    testpieces::CanTestActivity testCan;

protected:
    // Field 0 of the values text.
    QString OutputVoltageText(const QString& answer) const override;
    // The output back to 0 V unloaded, then a pause.
    void AfterOutputTest() override;
};
