#pragma once
// The automatic tester of the BSOMAR units: power, CAN identity, the current sensor inputs, the logic
// levels of the discrete inputs, the keys with and without UVS and IN8A, and the IN6A and K1A+
// disconnection.

#include "framework/autotester.h"
#include "framework/testpieces.h"

#include <QString>

class BSOMAR_autotester : public GenericAutotester
{
    Q_OBJECT

public:
    BSOMAR_autotester(const QString& deviceName, const QString& serial, QObject* parent = nullptr);
    ~BSOMAR_autotester() override;

    static constexpr int kLines = 24;
    static constexpr int kKeys = 6;

    // ---- parameter and values texts ----

    // The parameter text of a group and mode (general settings 0/0, discrete settings 1/0, current
    // settings 1/1); empty for a mode above 1, which sends nothing.
    QString ParameterText(uint group, uint mode) const;
    void SetTestParameters(uint group, uint mode);
    // Reads the unit's values. Every value field is cleared first, so a failed reading is never taken
    // for an earlier one; false when the unit failed on its bus or the text lacks a field. A stand
    // module's failure is neither: it ends the run with no verdict before the reading is judged.
    bool ReadTestValues();
    // Takes a values text apart into the value fields (the complete fields only); the number of fields read.
    int ParseValues(const QString& text);
    void ResetTestParameters();
    void ClearLineStates();
    void PresetLineStates();

    double measuredValues[6] = {};
    bool inputBitsA[8] = {};
    bool inputBitsB[6] = {};
    bool inputBitsC[6] = {};

    int testVoltage = 0;
    int testLoadIndex = 11;
    bool sendLogicThresholds = false;
    int logicHighThreshold = 25;
    int logicLowThreshold = 15;
    bool uvsPresent = false;
    bool triggerOn = false;
    bool relay1On = false;
    bool keyOutputs[kKeys] = {};
    int lineStates[kLines] = {};
    double currentFed = 0;
    int currentLoadIndex = 0;
    int currentChannel = 0;

    // ---- activities ----

    class AutotestActivity : public GenericAutotestActivity
    {
    public:
        BSOMAR_autotester* Tester() const { return static_cast<BSOMAR_autotester*>(owner); }
    };
    class TTestCurrent : public AutotestActivity
    {
    public:
        bool Run() override;
    };
    class TTestLogicLevels : public AutotestActivity
    {
    public:
        bool Run() override;
        // One threshold pair over the 17 inputs at the present supply, with its report; CutShort,
        // with no table, when a cancel cut a settle wait short.
        Verdict TestThresholdPair(const int levels[4], int volts);
    };
    class TTestKeys : public AutotestActivity
    {
    public:
        bool TestKeys(bool withUvs, bool in8aHigh);
        // The read-back input of each key position (the reserve K2 reads false).
        void CollectKeyStates(bool states[kKeys]) const;
    };
    class TTestKeysNormal : public TTestKeys
    {
    public:
        bool Run() override { return TestKeys(true, true); }
    };
    class TTestKeysWithoutUVS : public TTestKeys
    {
    public:
        bool Run() override { return TestKeys(false, true); }
    };
    class TTestKeysWithoutIN8A : public TTestKeys
    {
    public:
        bool Run() override { return TestKeys(true, false); }
    };
    class TTestIN6ADisconnection : public AutotestActivity
    {
    public:
        bool Run() override;
    };

    testpieces::PowerTestActivity testPowerConsumption;
    testpieces::CanTestActivity testCan;
    TTestCurrent testCurrent;
    TTestLogicLevels testLogicLevels;
    TTestKeysNormal testKeysNormal;
    TTestKeysWithoutUVS testKeysWithoutUvs;
    TTestKeysWithoutIN8A testKeysWithoutIn8a;
    TTestIN6ADisconnection testIn6aDisconnection;
    testpieces::OptionActivity testInputVoltageRange;
};
