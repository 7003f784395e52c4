#pragma once
// The automatic tester of the SELTA units (models 1 and 2): power, CAN identity, system voltage and
// the unit's measurement inputs (current sensors, fuel sensors, DPS, frequency, 1-Wire, resistances,
// logic lines), the inputs through the stand's adapters that the technician plugs in.

#include "framework/autotester.h"
#include "framework/testpieces.h"

class SELTA_autotester : public GenericAutotester
{
    Q_OBJECT

public:
    SELTA_autotester(const QString& deviceName, const QString& serial, QObject* parent = nullptr);
    ~SELTA_autotester() override;

    static constexpr int kLines = 13;

    void ResetTestParameters();
    // Applies input group 1 to 7 with the parameter fields below; another group sends nothing.
    void SetTestParameters(uint group);
    void ReadTestValues();
    // Takes a values text apart into the measured values of its group.
    void ParseValues(const QString& text);
    void SendInfoRequest(short frequency, uint count);
    // "Connect socket" + the socket + "then press OK.", or the technician's own choice of socket.
    void AskForSocket(const char* socket, const char* ownChoice);
    // The supply steps with the range option, and the progress of a check of several passes.
    testpieces::SupplyLoop Loop(int pass = 1) const;

    int minVoltage = 0;
    int normalVoltage = 0;
    int maxVoltage = 0;

    qint32 discretVoltage = 0;
    qint32 logicLevel1 = 60;
    qint32 logicLevel0 = 50;
    quint32 contactMask = 0;
    qint32 fuelLoad = 0;
    quint8 dpsOn = 0;
    qint16 dpsFrequency = 0;
    quint32 sinFrequency = 0;
    quint8 sinLowChannel = 0;
    qint32 oneWireLoad = 0;
    qint32 resistance = 0;
    qint32 pressureLoad = 0;
    double pressureCurrent = 0.0;
    quint8 pressureSubgroup = 0;

    double systemVoltage = 0.0;
    double fuelSupplyVoltage = 0.0;
    bool fuelSensorA = false;
    bool fuelSensorB = false;
    bool logicStatesA[kLines] = {};
    bool logicStatesB[kLines] = {};
    double dpsMeasuredFrequency = 0.0;
    double dpsCount = 0.0;
    double tachoFrequency = 0.0;
    double fanFrequency = 0.0;
    double oneWireVoltage = 0.0;
    bool oneWireOnline = false;
    double resistances[3] = {};
    double currents[4] = {};

    class AutotestActivity : public GenericAutotestActivity
    {
    };
    class TTestSystemVoltage : public AutotestActivity
    {
    public:
        bool Run() override;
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
    class TTest1wire : public AutotestActivity
    {
    public:
        bool Run() override;
    };
    class TTestResistance : public AutotestActivity
    {
    public:
        bool Run() override;
    };
    class TTestLogicLevels : public AutotestActivity
    {
    public:
        bool Run() override;
        // One threshold pair over the 13 lines: the line must read 0, 1, 1, 0 at the four levels.
        // CutShort, with no table, when a cancel cut a wait short.
        Verdict CheckLevels(const int levels[4], uint volts, bool groupA);
    };

    // A supply check of a sensor input (fuel sensors, 1-Wire): the constants of its row.
    struct SupplyCheck {
        uint group;
        qint32 SELTA_autotester::*load;
        uint32_t settleMs;
        double SELTA_autotester::*volts;
        // The connection flag of the first and the second pass.
        bool SELTA_autotester::*online[2];
        double lower;
        double upper;
        // The value the error is taken from, and the expected cell before " volt".
        double nominal;
        const char* expected;
        QString (*format)(double);
        // The option of a pass per socket (null: one pass), its sockets and the titles of its tables.
        testpieces::OptionActivity SELTA_autotester::*bothOption;
        const char* bothSockets[2];
        const char* bothTitles[2];
        // The one-pass socket, or the technician's own choice when null.
        const char* socket;
        const char* ownChoice;
        // The progress of a pass of several (Loop(pass)) or of the single check (Loop(0)).
        bool passProgress;
        // A cancel is looked for before each step, and ends the check without a verdict.
        bool cancellable;
    };
    bool RunSupplyCheck(GenericAutotestActivity* activity, const SupplyCheck& check);

    testpieces::PowerTestActivity testPowerConsumption;
    testpieces::CanTestActivity testCan;
    TTestSystemVoltage testSystemVoltage;
    TTestCurrent testCurrent;
    TTestFuelSensors testFuelSensors;
    TTestDPS testDps;
    TTestSinFrequency testSinFrequency;
    TTestResistance testResistance;
    TTest1wire test1wire;
    TTestLogicLevels testLogicLevels;
    testpieces::OptionActivity testBothCurrentSensors;
    testpieces::OptionActivity testBothFuelSensors;
    testpieces::OptionActivity testAll3RInputs;
    testpieces::OptionActivity testBothLogicInputs;
    testpieces::OptionActivity testInputVoltageRange;
};
