#pragma once
// The automatic tester of the BDREVK units: the output voltage without and under load at the normal
// input (and, with the range option, at the lowest and highest), and for BDREVK1 the power switch
// with the technician's help. The unit is not identified over CAN.

#include "framework/autotester.h"
#include "framework/testpieces.h"

#include <optional>

class BDREVK_autotester : public GenericAutotester
{
    Q_OBJECT

public:
    BDREVK_autotester(const QString& deviceName, const QString& serial, QObject* parent = nullptr);
    ~BDREVK_autotester() override;

    // "volts load " through the stand operations.
    void SetTestParameters();
    // The output voltage of the values text; nothing when it is no number.
    std::optional<double> ReadTestValues();
    void ResetTestParameters();

    int paramVoltage = 48;
    int paramLoad = 26;
    double outputVoltage = 0.0;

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
    class TTestSwitch : public AutotestActivity
    {
    public:
        bool Run() override;
    };

    TTestOutputVoltageNoLoad testOutputVoltageNoLoad;
    TTestOutputVoltageUnderLoad testOutputVoltageUnderLoad;
    TTestSwitch testSwitch;
    testpieces::OptionActivity testInputVoltageRange;
};
