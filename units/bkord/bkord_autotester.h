#pragma once
// The automatic tester of the BKORD units: power at the model's highest input under load, CAN
// identity (models 1, 11 and 12), and the output voltage without and under load at the model's
// normal input (and, with the range option, its lowest and highest).

#include "framework/autotester.h"
#include "framework/testpieces.h"

#include <optional>

class BKORD_autotester : public GenericAutotester
{
    Q_OBJECT

public:
    BKORD_autotester(const QString& deviceName, const QString& serial, QObject* parent = nullptr);
    ~BKORD_autotester() override;

    // "0 volts load " through the stand operations.
    void SetTestParameters();
    // The output voltage (field 0 of the values text); nothing when it is no number.
    std::optional<double> ReadTestValues();
    void ResetTestParameters();

    int paramVoltage = 0;
    int paramLoad = 26;
    double outputVoltage = 0.0;
    int maxVoltage = 90;
    int normalVoltage = 50;
    int minVoltage = 35;
    uint currentLimitMa = 2000;
    int loadUnderLoad = 7;

    class AutotestActivity : public GenericAutotestActivity
    {
    };
    class TTestOutputVoltage : public AutotestActivity
    {
    public:
        bool TestOutputVoltage(bool underLoad);
    };
    class TTestOutputVoltageNoLoad : public TTestOutputVoltage
    {
    public:
        bool Run() override { return TestOutputVoltage(false); }
    };
    class TTestOutputVoltageUnderLoad : public TTestOutputVoltage
    {
    public:
        bool Run() override { return TestOutputVoltage(true); }
    };

    testpieces::PowerTestActivity testPowerConsumption;
    testpieces::CanTestActivity testCan;
    TTestOutputVoltageNoLoad testOutputVoltageNoLoad;
    TTestOutputVoltageUnderLoad testOutputVoltageUnderLoad;
    testpieces::OptionActivity testInputVoltageRange;
};
