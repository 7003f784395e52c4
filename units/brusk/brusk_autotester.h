#pragma once
// The automatic tester of the BRUSK units: power, CAN identity, the exchange on the second CAN line
// and, for BRUSK2, the GPS receiver, the GPRS modem, the two RS-485 lines and the RS-232 line.

#include "framework/autotester.h"
#include "framework/testpieces.h"

class BRUSK_autotester : public GenericAutotester
{
    Q_OBJECT

public:
    BRUSK_autotester(const QString& deviceName, const QString& serial, QObject* parent = nullptr);
    ~BRUSK_autotester() override;

    // Reads the values text into the pass flags; flags whose field is missing keep their values.
    void ReadTestValues();
    void ParseValues(const QString& text);
    // One parameter text: command 1 carries the unit's node id, every other command stands alone.
    void SetTestParameters(uint command);

    bool can1Passed = false;
    bool can2Passed = false;
    bool rs485_1Passed = false;
    bool rs485_2Passed = false;
    bool rs232_2Passed = false;
    bool gpsPassed = false;
    bool gprsPassed = false;

    class AutotestActivity : public GenericAutotestActivity
    {
    };
    // An interface test: the node id, then up to three tries of the interface's command and a read.
    class TTestInterface : public AutotestActivity
    {
    public:
        struct Plan {
            uint32_t waitAfterNodeMs;
            // Sent once before the tries (GPS, GPRS) or in every try (the exchanges); 0 for none.
            uint commandBefore;
            uint commandEachTry;
            uint32_t waitAfterCommandMs;
            uint32_t waitAfterFailedTryMs;
            bool BRUSK_autotester::*passed;
        };
        bool RunPlan(const Plan& plan);
        // Stand time of the first try's start (its command or read), for the account of a failure.
        quint64 firstTryAt = 0;
    };
    class TTestCAN2 : public TTestInterface
    {
    public:
        bool Run() override;
    };
    class TTestGPS : public TTestInterface
    {
    public:
        bool Run() override;
    };
    class TTestGPRS : public TTestInterface
    {
    public:
        bool Run() override;
    };
    class TTestRS485_1 : public TTestInterface
    {
    public:
        bool Run() override;
    };
    class TTestRS485_2 : public TTestInterface
    {
    public:
        bool Run() override;
    };
    class TTestRS232_2 : public TTestInterface
    {
    public:
        bool Run() override;
    };
    class TTestInputVoltageRange : public AutotestActivity
    {
    public:
        bool Run() override { return false; }
    };

    testpieces::PowerTestActivity testPowerConsumption;
    testpieces::CanTestActivity testCan;
    TTestCAN2 testCan2;
    TTestGPS testGps;
    TTestGPRS testGprs;
    TTestRS485_1 testRs485_1;
    TTestRS485_2 testRs485_2;
    TTestRS232_2 testRs232_2;
    testpieces::OptionActivity testInputVoltageRange;
};
