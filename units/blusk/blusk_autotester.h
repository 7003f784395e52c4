#pragma once
// The automatic tester of the BLUSK units: power, and the exchange over the unit's CAN2 line.

#include "framework/autotester.h"
#include "framework/testpieces.h"

class BLUSK_autotester : public GenericAutotester
{
    Q_OBJECT

public:
    BLUSK_autotester(const QString& deviceName, const QString& serial, QObject* parent = nullptr);
    ~BLUSK_autotester() override;

    class AutotestActivity : public GenericAutotestActivity
    {
    };
    class TTestCAN2 : public AutotestActivity
    {
    public:
        bool Run() override;
    };

    testpieces::PowerTestActivity testPowerConsumption;
    TTestCAN2 testCan2;
};
