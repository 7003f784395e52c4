#pragma once
// The automatic tester of the BNESTO units: power, CAN identity, system voltage, and the unit's
// inputs and lines (logic levels, fuel sensor, sine input, RS-485, the USS pulse inputs, CAN 2, USB,
// clock, open sensor), the input checks at every supply step of the run.

#include "framework/autotester.h"
#include "framework/testpieces.h"

#include <functional>

class BNESTO_autotester : public GenericAutotester
{
    Q_OBJECT

public:
    BNESTO_autotester(const QString& deviceName, const QString& serial, const QString& nodeId, QObject* parent = nullptr);
    ~BNESTO_autotester() override;

    static constexpr int kInputs = 12;

    // Applies a BNESTO input mode with the parameter fields below; another mode sends nothing.
    void SetTestParameters(uint mode);
    void ReadTestValues();
    // Takes a values text apart into the value fields of its mode.
    void ParseValues(const QString& text);
    void SendInfoRequest(short frequency, uint count);
    void ResetTestParameters();
    void SelectInput(int index);
    // The technician plugs an adapter into the stand's socket.
    void AskForAdapter(const char* adapter);

    const int minVoltage = 12;
    const int normalVoltage = 24;
    const int maxVoltage = 36;

    qint32 discretVoltage = 0;
    qint32 logicLevel1 = 0;
    qint32 logicLevel0 = 0;
    quint32 contactMask = 0;
    qint32 fuelLoad = 0;
    qint32 ussLoad = 26;
    qint16 ussFrequency = 0;
    qint32 sinFrequency = 0;
    qint32 sinAmplitude = 40;
    bool testedInputs[kInputs] = {};

    double systemVoltage = 0.0;
    bool logicStates[kInputs] = {};
    double fuelSupplyVoltage = 0.0;
    bool fuelSensorOnline = false;
    double measuredFrequency = 0.0;
    bool rs485Online = false;
    quint32 uss1Count = 0;
    quint32 uss2Count = 0;
    double usbVoltage = 0.0;
    QString clockText;
    bool openState = false;

    class AutotestActivity : public GenericAutotestActivity
    {
    };
    class TTestSystemVoltage : public AutotestActivity
    {
    public:
        bool Run() override;
    };
    class TTestDISCRET : public AutotestActivity
    {
    public:
        bool Run() override;
        // One supply step: levels[0] is the drive voltage at which an input reads 0, levels[1] 1.
        // CutShort, with no table, when a cancel cut a wait short.
        Verdict TestLogicLevels(const int levels[2], int volts);
    };
    class TTestRONKU : public AutotestActivity
    {
    public:
        bool Run() override;
    };
    class TTestSIN : public AutotestActivity
    {
    public:
        bool Run() override;
    };
    class TTestRS485 : public AutotestActivity
    {
    public:
        bool Run() override;
    };
    class TTestUSS : public AutotestActivity
    {
    public:
        bool Run() override;
    };
    class TTestCAN2 : public AutotestActivity
    {
    public:
        bool Run() override;
    };
    class TTestUSB : public AutotestActivity
    {
    public:
        bool Run() override;
    };
    class TTestCLOCK : public AutotestActivity
    {
    public:
        bool Run() override;
    };
    class TTestOPEN : public AutotestActivity
    {
    public:
        bool Run() override;
    };

    testpieces::PowerTestActivity testPowerConsumption;
    testpieces::CanTestActivity testCan;
    TTestSystemVoltage testSystemVoltage;
    TTestDISCRET testDiscret;
    TTestRONKU testRonku;
    TTestSIN testSin;
    TTestRS485 testRs485;
    TTestUSS testUss;
    TTestCAN2 testCan2;
    TTestUSB testUsb;
    TTestCLOCK testClock;
    TTestOPEN testOpen;
    testpieces::OptionActivity testInputVoltageRange;

    // The supply steps of this unit type with the range option.
    testpieces::SupplyLoop Loop() const;
    // A check that judges one row per supply step: the body fills the row after its voltage cell and
    // gives its verdict (CutShort ends the test with nothing reported). The table, status and result
    // lines follow after the last step.
    // tableFirst: the table goes to the report before the result lines.
    bool RunRowCheck(AutotestActivity* activity, const ORVTableRow& header, testpieces::SupplyLoop loop,
                     const std::function<Verdict(ORVTableRow& row)>& body, bool tableFirst = false);
};
