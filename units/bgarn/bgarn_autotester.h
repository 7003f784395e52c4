#pragma once
// The automatic tester of the BGARN units: power and CAN identity of the whole unit, then one test
// per interface board in the sockets X3, X4 and X5 that the model number gives the unit.

#include "framework/autotester.h"
#include "framework/testpieces.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

class BGARN_autotester : public GenericAutotester
{
    Q_OBJECT

public:
    BGARN_autotester(const QString& deviceName, const QString& serial, QObject* parent = nullptr);
    ~BGARN_autotester() override;

    // Sends the parameter text of `socket` with the fields of a board type (1 to 9). Returns why the
    // stand refused it whole (a value it cannot take), empty when it was sent.
    QString SetTestParameters(uint group);
    // Reads the values of the board in `socket`. The fields of the board type last sent are cleared
    // first, and only a values text of that socket and board type fills them: a failed or stale read
    // leaves them at 0 (false when asked for a board type). Returns whether the text was fresh.
    bool ReadTestValues();
    // The parameter text SetTestParameters would send; empty when it sends nothing.
    QString ParameterText(uint group) const;
    // Takes a values text apart into the value fields of its board type; with an expected socket
    // and type, a text for another socket or type fills nothing. Returns whether it matched.
    bool ParseValues(const QString& text, const QString& expectedSocket = QString(), int expectedGroup = -1);

    // The currents (mA, whole hundredths) the stand's current source feeds the current input board;
    // the check's currents outside them are not fed, and the step says so with these bounds.
    struct CurrentRange {
        double lowest;
        double highest;
    };
    static CurrentRange FedCurrents();

    // The fields of each board type, in text order: the unit's table of its parameter and values texts.
    std::vector<testpieces::ParamField> ParamFields(uint group) const;
    std::vector<testpieces::ValueField> ValueFields(uint group);

    // ---- activities ----

    class AutotestActivity : public GenericAutotestActivity
    {
    };

    // A test of one board: the socket it works on comes from its socket variant.
    class SocketTest : public AutotestActivity
    {
    public:
        virtual int SocketNumber() = 0;

    protected:
        BGARN_autotester* Tester() const { return static_cast<BGARN_autotester*>(owner); }
        // The common end of a board test: status, result lines, socket line, table; returns true.
        // With notFed (why the stand could not feed some steps) a test that failed no step it fed
        // gives no verdict, and the reasons go before its result line.
        bool Finish(bool passed, const ORVTable& table, const QStringList& notFed = {});
        // A sensor link test (RS-485, 1-Wire): at each supply step the board's loads are set by
        // prepare, parameter group goes out, the board polls its sensor for a while, and the link
        // flag of the values says online or offline.
        bool RunLinkTest(uint group, const std::function<void(BGARN_autotester*)>& prepare,
                         bool BGARN_autotester::*linkFlag);

        // A sensor supply test (RS-485, 1-Wire): at each supply step the supply of parameter group is
        // measured without and with its load, both readings judged against lowest..highest.
        struct SensorSupplyRow {
            uint group;
            uint32_t BGARN_autotester::*load;
            double lowest;
            double highest;
            // Judged and shown in whole volts (truncated) rather than with one decimal.
            bool wholeVolts;
            // The unloaded parameter text goes out again after the measurement.
            bool leaveUnloaded;
        };
        bool RunSensorSupplyTest(const SensorSupplyRow& row);

        // One fed value of an input board test, as its table shows it, and its verdict (CutShort,
        // with nothing to show, when a cancel cut the wait before the reading short). notFed: why the
        // stand could not feed the value; the step then has no reading and no verdict.
        struct FedReading {
            QString fed;
            QString measured;
            QString error;
            Verdict verdict;
            QString notFed;
            static FedReading CutShort() { return {{}, {}, {}, Verdict::CutShort, {}}; }
            static FedReading NotFed(const QString& fed, const QString& why);
        };
        // An input board test: at each supply step the values 0..count-1 are fed one by one (feed
        // sets the stand, waits, reads and judges; a reading cut short ends the test without a
        // verdict) and one table row lists them with the verdict. A value the stand could not feed
        // leaves its row and the test without a verdict unless a value it fed failed.
        // afterSeries runs once the series has completed, before the result is written; like a wait,
        // it says whether its own wait ran whole (a cut one ends the test without a verdict too).
        bool RunFedSeries(const ORVTableRow& header, int count,
                          const std::function<FedReading(BGARN_autotester*, int)>& feed,
                          const std::function<bool(BGARN_autotester*)>& afterSeries = {});
    };
    template <class Test, int Socket>
    class OnSocket : public Test
    {
    public:
        int SocketNumber() override { return Socket; }
    };

    class TTestDPSVoltages : public SocketTest
    {
    public:
        bool Run() override;
    };
    class TTestDPS : public SocketTest
    {
    public:
        bool Run() override;
        void SendInfoRequest(short frequency, uint count);
    };
    class TTestIChan : public SocketTest
    {
    public:
        bool Run() override;
    };
    class TTestIChanSpecial : public SocketTest
    {
    public:
        bool Run() override;
    };
    class TTestUChan : public SocketTest
    {
    public:
        bool Run() override;
        // The millivolt input of model 3's X5 in place of the voltage input.
        bool specialInput = false;
    };
    class TTestRChan : public SocketTest
    {
    public:
        bool Run() override;
    };
    class TTestSin : public SocketTest
    {
    public:
        bool Run() override;
        int SocketNumber() override { return 4; }
    };
    class TTestRS485Voltages : public SocketTest
    {
    public:
        bool Run() override;
    };
    class TTestRS485 : public SocketTest
    {
    public:
        bool Run() override;
    };
    class TTest1WireVoltages : public SocketTest
    {
    public:
        bool Run() override;
    };
    class TTest1Wire : public SocketTest
    {
    public:
        bool Run() override;
    };
    class TTestRS485_DARROT : public SocketTest
    {
    public:
        bool Run() override;
    };

    using TTestRS485_X3 = OnSocket<TTestRS485, 3>;
    using TTestRS485_X4 = OnSocket<TTestRS485, 4>;
    using TTestRS485_DARROT_X3 = OnSocket<TTestRS485_DARROT, 3>;
    using TTestRS485Voltages_X3 = OnSocket<TTestRS485Voltages, 3>;
    using TTestRS485Voltages_X4 = OnSocket<TTestRS485Voltages, 4>;
    using TTest1Wire_X3 = OnSocket<TTest1Wire, 3>;
    using TTest1Wire_X4 = OnSocket<TTest1Wire, 4>;
    using TTest1WireVoltages_X3 = OnSocket<TTest1WireVoltages, 3>;
    using TTest1WireVoltages_X4 = OnSocket<TTest1WireVoltages, 4>;
    using TTestDPS_X3 = OnSocket<TTestDPS, 3>;
    using TTestDPS_X4 = OnSocket<TTestDPS, 4>;
    using TTestDPS_X5 = OnSocket<TTestDPS, 5>;
    using TTestDPSVoltages_X3 = OnSocket<TTestDPSVoltages, 3>;
    using TTestDPSVoltages_X4 = OnSocket<TTestDPSVoltages, 4>;
    using TTestDPSVoltages_X5 = OnSocket<TTestDPSVoltages, 5>;
    using TTestRChan_X4 = OnSocket<TTestRChan, 4>;
    using TTestRChan_X5 = OnSocket<TTestRChan, 5>;
    using TTestIChan_X3 = OnSocket<TTestIChan, 3>;
    using TTestIChan_X4 = OnSocket<TTestIChan, 4>;
    using TTestIChan_X5 = OnSocket<TTestIChan, 5>;
    using TTestIChanSpecial_X3 = OnSocket<TTestIChanSpecial, 3>;
    using TTestIChanSpecial_X4 = OnSocket<TTestIChanSpecial, 4>;
    using TTestUChan_X3 = OnSocket<TTestUChan, 3>;
    using TTestUChan_X4 = OnSocket<TTestUChan, 4>;
    using TTestUChan_X5 = OnSocket<TTestUChan, 5>;

    // ---- parameter fields ----
    uint32_t load24V = 0;
    uint32_t load40V = 0;
    int32_t generatorFrequency = 0;
    double loopCurrent = 0;
    uint32_t load1Wire = 0;
    uint32_t load9V = 0;
    uint32_t load5V = 0;
    double resistance = 0;
    uint8_t sineFrequency = 0;
    double sineAmplitude = 255.0;
    double millivoltLevel = 0;
    // Volts: the voltage input board reads a decimal level, and its steps go down to 0.1 V.
    double voltageLevel = 0;
    double inputCurrent = 0;
    int32_t socket = 0;

    // ---- value fields ----
    double supply24V = 0;
    double supply40V = 0;
    double measuredFrequency = 0;
    double measuredLoopCurrent = 0;
    int16_t pulseCount = 0;
    bool oneWireOk = false;
    double sensorSupply = 0;
    double supply5V = 0;
    bool linkOk = false;
    bool canLinkOk = false;
    uint32_t measuredCurrent = 0;
    double measuredMillivolts = 0;
    double measuredVoltage = 0;
    double measuredSineFrequency = 0;
    double measuredResistance = 0;
    QString valuesSocket;
    // The board type of the last parameter text sent: what the next values text must describe.
    int requestedGroup = 0;

    // ---- activities, in test order ----
    testpieces::PowerTestActivity testPowerConsumption;
    testpieces::CanTestActivity testCan;
    TTestRS485_X3 testRS485_X3;
    TTestRS485_X4 testRS485_X4;
    TTestRS485_DARROT_X3 testRS485_DARROT_X3;
    TTestRS485Voltages_X3 testRS485Voltages_X3;
    TTestRS485Voltages_X4 testRS485Voltages_X4;
    TTest1Wire_X3 test1Wire_X3;
    TTest1Wire_X4 test1Wire_X4;
    TTest1WireVoltages_X3 test1WireVoltages_X3;
    TTest1WireVoltages_X4 test1WireVoltages_X4;
    TTestDPS_X3 testDPS_X3;
    TTestDPS_X4 testDPS_X4;
    TTestDPS_X5 testDPS_X5;
    TTestDPSVoltages_X3 testDPSVoltages_X3;
    TTestDPSVoltages_X4 testDPSVoltages_X4;
    TTestDPSVoltages_X5 testDPSVoltages_X5;
    TTestRChan_X4 testRChan_X4;
    TTestRChan_X5 testRChan_X5;
    TTestIChan_X3 testIChan_X3;
    TTestIChan_X4 testIChan_X4;
    TTestIChan_X5 testIChan_X5;
    TTestIChanSpecial_X3 testIChanSpecial_X3;
    TTestIChanSpecial_X4 testIChanSpecial_X4;
    TTestUChan_X3 testUChan_X3;
    TTestUChan_X4 testUChan_X4;
    TTestUChan_X5 testUChan_X5;
    TTestSin testSin;
    testpieces::OptionActivity testInputVoltageRange;

private:
    // Appends a board test with its title and socket suffix.
    void AddSocketTest(SocketTest* test, const char* title);
    void AddDpsTriple(int socket);
    void AddRs485Pair(int socket);
    // The tests of the board of kind in the socket (3 to 5), in test order.
    void AddBoardTests(int kind, int socketNumber);
};

