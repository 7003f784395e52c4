#pragma once
// The automatic tester of the BMERK units and the BZELMA model: power at 12 V and the CAN identity at
// 9 V (with 6 V and 12 V first when the supply range is checked).

#include "framework/autotester.h"
#include "framework/testpieces.h"

class BMERK_autotester : public GenericAutotester
{
    Q_OBJECT

public:
    BMERK_autotester(const QString& deviceName, const QString& serial, QObject* parent = nullptr);
    ~BMERK_autotester() override;

    // The power limits of a unit type: the BMERK ones, or the larger ones of the BZELMA model.
    static testpieces::PowerLimits LimitsOf(const QString& unitType);

    testpieces::PowerTestActivity testPowerConsumption;
    testpieces::CanTestActivity testCan;
    testpieces::OptionActivity testInputVoltageRange;
};
