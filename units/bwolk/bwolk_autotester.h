#pragma once
// The automatic tester of the BWOLK units: power, CAN identity, the GPS receiver (a fix and a running
// clock) and the GPRS modem, the last two at every supply step of the run.

#include "framework/autotester.h"
#include "framework/testpieces.h"

class BWOLK_autotester : public GenericAutotester
{
    Q_OBJECT

public:
    BWOLK_autotester(const QString& deviceName, const QString& serial, QObject* parent = nullptr);
    ~BWOLK_autotester() override;

    // Reads the values text into the members below; members whose field is missing keep their values.
    void ReadTestValues();
    // Takes a values text apart (the complete fields only).
    void ParseValues(const QString& text);

    uint latitude = 0;
    uint longitude = 0;
    bool gpsFix = false;
    uint day = 0;
    uint month = 0;
    uint year = 0;
    uint hours = 0;
    uint minutes = 0;
    uint seconds = 0;
    uint speed = 0;
    uint gprsStatus = 0;
    bool gprsOnline = false;

    class AutotestActivity : public GenericAutotestActivity
    {
    };
    class TTestGPS : public AutotestActivity
    {
    public:
        bool Run() override;
    };
    class TTestGPRS : public AutotestActivity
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
    TTestGPRS testGprs;
    TTestGPS testGps;
    testpieces::OptionActivity testInputVoltageRange;
};
