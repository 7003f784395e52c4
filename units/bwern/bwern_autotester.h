#pragma once
// The automatic tester of the BWERN units: power, CAN identity, the WEXEL supply, the unit's clock and,
// on all models but the two that feed the WEXEL themselves, the WEXEL exchange.

#include "framework/autotester.h"
#include "framework/testpieces.h"
#include "operations/blocks/bwern.h"

class BWERN_autotester : public GenericAutotester
{
    Q_OBJECT

public:
    BWERN_autotester(const QString& deviceName, const QString& serial, QObject* parent = nullptr);
    ~BWERN_autotester() override;

    // BWERN7M and BWERN7 (the whole name): high-power supply, a long start and no exchange test.
    static bool FeedsWexelItself(const QString& deviceName);

    void ReadTestValues();
    // Takes a values text apart (the complete fields only); members whose field is missing keep their values.
    void ParseValues(const QString& text);

    double wexelVoltage = 0;
    bool wexelOk = false;
    uint day = 0;
    uint month = 0;
    uint year = 0;
    uint hours = 0;
    uint minutes = 0;
    uint seconds = 0;
    // When the last read of the values read the unit's clock registers, on the stand clock.
    BlockBWERN::ClockReadSpan clockRead;

    class AutotestActivity : public GenericAutotestActivity
    {
    };
    class TTestWEXELSupply : public AutotestActivity
    {
    public:
        bool Run() override;
    };
    class TTestWEXELExchange : public AutotestActivity
    {
    public:
        bool Run() override;
    };
    class TTestRTC : public AutotestActivity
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
    TTestWEXELSupply testWexelSupply;
    TTestWEXELExchange testWexelExchange;
    TTestRTC testRtc;
    testpieces::OptionActivity testInputVoltageRange;
};

// The signed distance in seconds from one time of day to another, the shorter way round midnight
// (-43200 < result <= 43200).
int ClockDeviation(int fromSecondOfDay, int toSecondOfDay);
