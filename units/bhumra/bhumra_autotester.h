#pragma once
// The automatic tester of the BHUMRA units: power, CAN identity, the logic thresholds of the input
// lines and the switching of the keys, each line and key table chosen by the model number.

#include "framework/autotester.h"
#include "framework/testpieces.h"

#include <QList>
#include <QString>

class BHUMRA_autotester : public GenericAutotester
{
    Q_OBJECT

public:
    BHUMRA_autotester(const QString& deviceName, const QString& serial, QObject* parent = nullptr);
    ~BHUMRA_autotester() override;

    static constexpr int kLines = 24;

    // ---- line and key tables ----

    enum class LineRole { Logic = 0, Free = 1, Minus = 2 };
    struct LineTable {
        // Empty, or one role per line W1..W24.
        QList<LineRole> roles;
        // Line indices (0 for W1), ascending.
        QList<int> minusLines;
        QList<int> logicLines;
    };
    struct KeyCheck {
        int key = 0;
        int inputLine = 0;
        int outputLine = 0;
        bool offWithUvs = false;
        bool onWithUvs = false;
        bool offWithoutUvs = false;
        bool onWithoutUvs = false;
    };
    static LineTable LoadLineTable(uint model);
    static QList<KeyCheck> LoadKeyChecks(uint model);

    // ---- activities ----

    class AutotestActivity : public GenericAutotestActivity
    {
    };
    class TTestLogicLevels : public AutotestActivity
    {
    public:
        bool Run() override;
        // One pair of logic levels over every logic line, with its heading line, result and table;
        // CutShort, with no table, when a cancel cut a wait short.
        Verdict CheckLevels(const int stepVoltages[4], int supplyVoltage);
    };
    class TTestKeys : public AutotestActivity
    {
    public:
        bool TestKeys(bool withUvs);
    };
    class TTestKeysWithUVS : public TTestKeys
    {
    public:
        bool Run() override { return TestKeys(true); }
    };
    class TTestKeysWithoutUVS : public TTestKeys
    {
    public:
        bool Run() override { return TestKeys(false); }
    };
    // The two options are read by the tests, never run.
    class TTestBHUMRA39K8 : public AutotestActivity
    {
    public:
        bool Run() override { return false; }
    };

    // ---- parameter and values texts ----

    void ResetTestParameters();
    // ORs in the plus or minus contact of a line index (0 for W1); never clears.
    void SetContact(uint lineIndex, bool plus);
    void SetMinusContacts();
    void ClearContacts();
    // The group-1 text: UVS, contacts, relays and keys.
    QString ContactsText() const;
    // The group-0 text: test supply, load and logic levels, for one line (1..24; 0 for all).
    QString InputText(uint line) const;
    void SetTestParameters();
    void SetInputTestParameters(uint line);
    // Reads the values text, all values cleared first so that a failed read is never taken for the
    // previous one.
    void ReadTestValues();
    // Takes a values text apart into the value fields (the complete fields only).
    void ParseValues(const QString& text);

    // Whether a line index is the K8 circuit of model 39 that the technician chose not to test.
    bool SkipsK8Line(int lineIndex) const;
    bool SkipsK8Check(const KeyCheck& check) const;

    double testCurrent = 0;
    double adcVoltage = 0;
    bool logicState[kLines] = {};
    double lineVoltage[kLines] = {};
    int testVoltage = 0;
    int loadCode = 20;
    int logicHighLevel = 25;
    int logicLowLevel = 15;
    bool uvsOn = false;
    int contactMask[3] = {0, 0, 0};
    int keyMask = 0;
    QList<KeyCheck> keyChecks;
    LineTable lineTable;

    testpieces::PowerTestActivity testPowerConsumption;
    testpieces::CanTestActivity testCan;
    TTestLogicLevels testLogicLevels;
    TTestKeysWithUVS testKeysWithUvs;
    TTestKeysWithoutUVS testKeysWithoutUvs;
    testpieces::OptionActivity testInputVoltageRange;
    TTestBHUMRA39K8 testK8;
};

