#pragma once
// The automatic tester of the TIVEN units: power, CAN identity, current sensor inputs, fuel sensor
// inputs, DPS pulse inputs, sine frequency input, inductive sensor input, analog control channels,
// ALSN direct voltage conversion and the logic levels of the discrete inputs.

#include "framework/autotester.h"
#include "framework/testpieces.h"

#include <QString>

#include <cstdint>

class TIVEN_autotester : public GenericAutotester
{
    Q_OBJECT

public:
    TIVEN_autotester(const QString& deviceName, const QString& serial, QObject* parent = nullptr);
    ~TIVEN_autotester() override;

    static constexpr int kLines = 24;
    // The highest connection group (fuel sensor 2); a higher one sends nothing.
    static constexpr uint kLastGroup = 12;

    // ---- parameter and values texts ----

    // The parameter text of a part (0 the supply part, 1 the group part) for a connection group;
    // empty for a group above 12, which sends nothing.
    QString ParameterText(uint part, uint group) const;
    void SetTestParameters(uint part, uint group);
    // Reads the unit's values. Every value field is cleared first, so a failed reading is never taken
    // for an earlier one; false when the unit failed on its bus (also in the parameter texts sent since
    // the last reading), the text names another group than the one last sent, or lacks a field. A stand
    // module's failure is none of these: it ends the run with no verdict before the reading is judged.
    bool ReadTestValues();
    // Takes a values text apart into the value fields (complete fields only); the number of fields read.
    int ParseValues(const QString& text);
    // The number of fields a values text of the group holds.
    static int FieldsOfGroup(uint group);
    void ResetTestValues();
    void ClearValues();
    void ClearLineStates();
    // "Connect socket <socket> then press OK." and the wait for the technician.
    void PromptSocket(const char* socket);

    // Parameter fields.
    int testLoadIndex = 26;
    bool uvsPresent = false;
    bool sendLogicThresholds = false;
    int testVoltage = 0;
    int logicLowThreshold = 50;
    int logicHighThreshold = 60;
    int lineStates[kLines] = {};
    bool triggerOn = false;
    bool keyOutputsA[14] = {};
    bool keyOutputsB[4] = {};
    bool keyOutputsC[2] = {};
    bool relayOutputs[3] = {};
    int fuelLoadIndex = 0;
    uint8_t dpsOn = 0;
    int16_t dpsFrequency = 0;
    int sinFrequency = 0;
    int sinAmplitude = 0;
    int ldatFrequency = 0;
    double ldatAmplitude = 0;
    int currentLoadIndex = 0;
    double currentFed = 0;
    double analogVoltage1 = 0;
    double analogVoltage2 = 0;
    int alsnTestVoltage = 0;
    uint8_t alsnPlusMask = 0;
    uint8_t alsnMinusMask = 0;

    // Value fields.
    uint valuesGroup = 0;
    double testSupplyCurrent = 0;
    bool inputBitsA[24] = {};
    bool inputBitsB[8] = {};
    bool inputBitsC[6] = {};
    bool inputBitsD[18] = {};
    double fuelSupplyVoltage = 0;
    bool fuelConnected = false;
    double dps0Frequency = 0;
    uint dps0Count = 0;
    double dps1Frequency = 0;
    uint dps1Count = 0;
    double sinMeasuredFrequency = 0;
    double ldatMeasured = 0;
    double currentLoopSupply = 0;
    double currentMeasured = 0;
    double analogInputs[6] = {};
    uint alsnCode = 0;

    // ---- judging ----

    // One DPS point: the two channels' readings (NaN: no reading) against the fed frequency; the
    // measured and error cells. A fed frequency of 0 has no scale to judge by: no value, failed.
    struct DpsPoint {
        QString measured;
        QString errors;
        bool failed;
    };
    static DpsPoint JudgeDpsPoint(double dps0, double dps1, double fed);

    // ---- activities ----

    class AutotestActivity : public GenericAutotestActivity
    {
    public:
        TIVEN_autotester* Tester() const { return static_cast<TIVEN_autotester*>(owner); }
        // The pulse counter request "0 <frequency> <count> ".
        void SendInfoRequest(int16_t frequency, uint count);
    };
    class TTestCurrent : public AutotestActivity
    {
    public:
        bool Run() override;
    };
    class TTestFuelSensors : public AutotestActivity
    {
    public:
        bool Run() override;
    };
    class TTestDPS : public AutotestActivity
    {
    public:
        bool Run() override;
    };
    class TTestSinFrequency : public AutotestActivity
    {
    public:
        bool Run() override;
    };
    class TTestLdatVoltageLevel : public AutotestActivity
    {
    public:
        bool Run() override;
    };
    class TTestAnalogInOut : public AutotestActivity
    {
    public:
        bool Run() override;
    };
    class TTestAlsnLogicLevels : public AutotestActivity
    {
    public:
        bool Run() override;
        // One pass over the three ALSN levels, with its report; CutShort when a cancel cut a wait short.
        Verdict TestLevels(const uint levels[3], uint volts);
    };
    class TTestLogicLevels : public AutotestActivity
    {
    public:
        bool Run() override;
        // One input group (0 A, 1 B, 2 C, 3 D) at the threshold pair set in the tester, with its
        // report; Failed for a group that does not exist, CutShort when a cancel cut a wait short.
        Verdict TestThresholdPair(int inputGroup, const int* levels, uint volts, uint levelCount);
    };

    testpieces::PowerTestActivity testPowerConsumption;
    testpieces::CanTestActivity testCan;
    TTestCurrent testCurrent;
    TTestFuelSensors testFuelSensors;
    TTestDPS testDps;
    TTestSinFrequency testSinFrequency;
    TTestLdatVoltageLevel testLdatVoltageLevel;
    TTestAnalogInOut testAnalogInOut;
    TTestAlsnLogicLevels testAlsnLogicLevels;
    TTestLogicLevels testLogicLevels;
    testpieces::OptionActivity testLdatVoltageHiLevel;
    testpieces::OptionActivity testBothCurrentSensors;
    testpieces::OptionActivity testAllLogicLevels;
    testpieces::OptionActivity testInputVoltageRange;

private:
    // A parameter text failed on the unit's bus since the last reading.
    bool parametersFailed = false;
    // The group of the last group part sent (none yet: above every group).
    uint sentGroup = kLastGroup + 1;
};
