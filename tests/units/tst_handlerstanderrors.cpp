// A stand error inside a handler routine: whose it is (a stand module's, or the unit's on its CAN bus),
// what the handler wrappers do with each (an automatic run's raise the module's, a manual window's keep
// every one), and whole automatic runs in which a module refuses inside a test's handler routine (the
// run ends with no verdict, the module named, the supply off) or the unit falls silent on its bus (the
// test fails, as it always did).
#include "framework/unitregistry.h"
#include "operations/operationorv.h"
#include "stand/orv_exception.h"
#include "stand/standclock.h"
#include "tests/support/autotesterrun.h"
#include "tests/support/standsim.h"
#include "tests/support/withoutwindows.h"
#include "units/unitpackages.h"

#include <QElapsedTimer>

#include <algorithm>
#include <atomic>
#include <QRegularExpression>

#include <memory>

using namespace unitrun;

namespace {

const char kNoVerdict[] = "Overall test result: no verdict.";

// A module's answer without its data is the echo of the command and its closing 0x0D alone.
enum class Fault { ModuleStatus, ModuleSilent, ModuleUnknown, UnitSilentOnCan, AnswerWithoutData };

// Stand errors as a module command throws them: byte 0 and 1 of the request (library status) or of the
// answer (status 0: an answer without its closing 0x0D).
// With status 0, an answer of two bytes that has (letterShape) or lacks the whole shape of a letter answer.
ORV_Exception StandError(int status, int address, std::initializer_list<int> bytes, bool letterShape = true)
{
    static uint8_t data[2];
    int i = 0;
    for (int byte : bytes)
        data[i++] = static_cast<uint8_t>(byte);
    ORV_Exception error = status == 0 ? ORV_Exception::IncompleteAnswer(static_cast<uint8_t>(address), data, 2, letterShape)
                                      : ORV_Exception(status, static_cast<uint8_t>(address), data);
    error.KeepData();
    return error;
}

// Handler routines of the wrappers' test: one exchange with M1, or an object read the unit must answer.
void AskM1(OperationORV& op)
{
    op.m1.RequestAdcValue(2);
}
void AskUnit(OperationORV& op)
{
    op.ReadUnitObject(0x1008 * 256);
}
void AskM1WithText(OperationORV& op, const QString&)
{
    AskM1(op);
}
void AskUnitWithText(OperationORV& op, const QString&)
{
    AskUnit(op);
}
int AskM1Request(OperationORV& op, const QString&)
{
    AskM1(op);
    return 1;
}
int AskUnitRequest(OperationORV& op, const QString&)
{
    AskUnit(op);
    return 1;
}

} // namespace

class TestHandlerStandErrors : public autotestfixture::FolderPerTest
{
    Q_OBJECT

private slots:
    void initTestCase() { RegisterUnitPackages(); }

    void whoseError_data();
    void whoseError();
    void whoseErrorByShape_data();
    void whoseErrorByShape();
    void whoseGatewayAnswer_data();
    void whoseGatewayAnswer();
    void wrappers_data();
    void wrappers();
    void runs_data();
    void runs();
    void aConnectionHiccupIsTheStands();
    void aFaultAfterTheResultLeavesOneResult();
    void theGatewaySilentInTheConnection_data();
    void theGatewaySilentInTheConnection();
    void aNodeAnswerWithoutDataFindsNoNode();
    void aFailedStandIsNotDrivenOn_data();
    void aFailedStandIsNotDrivenOn();
};

void TestHandlerStandErrors::whoseError_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("address");
    QTest::addColumn<QList<int>>("bytes");
    QTest::addColumn<bool>("stands");

    // Every module but the gateway is the stand's, whatever it says.
    QTest::newRow("BDM loader") << 1 << 2 << QList<int>{'N', 0} << true;
    QTest::newRow("supply, no answer") << 7 << 3 << QList<int>{0x22, 2} << true;
    QTest::newRow("M1, answer not closed") << 0 << 4 << QList<int>{0x41, 'T'} << true;
    QTest::newRow("M3") << 1 << 5 << QList<int>{0x53, 0} << true;
    QTest::newRow("M4, its answer 'A'") << 0 << 6 << QList<int>{0x4D, 'A'} << true;
    // The gateway failing as a module: no answer, a status of the library, a command refused before
    // it was sent, a command it does not know, a complaint about the frame it was given, an answer cut
    // short before its 0x0D.
    QTest::newRow("gateway, no answer to an object read") << 7 << 1 << QList<int>{0x18, 0x10} << true;
    QTest::newRow("gateway, library status") << 1 << 1 << QList<int>{0x19, 0x21} << true;
    QTest::newRow("gateway, refused before sending") << 3 << 1 << QList<int>{0x05, 0x01} << true;
    QTest::newRow("gateway, unknown command") << 0 << 1 << QList<int>{'?', 0} << true;
    QTest::newRow("gateway, dlc error") << 0 << 1 << QList<int>{0x05, 'd'} << true;
    QTest::newRow("gateway, cmd error") << 0 << 1 << QList<int>{0x02, 'c'} << true;
    QTest::newRow("gateway, object answer cut short") << 0 << 1 << QList<int>{0x18, 4} << true;
    // The unit's: no answer to an SDO, the unit's abort, a controller taken off the bus, the unit's
    // boot loader's status, the wait for the unit's first message that stays silent.
    QTest::newRow("gateway, the unit did not answer the SDO") << 0 << 1 << QList<int>{0x18, 'T'} << false;
    QTest::newRow("gateway, the unit aborted the write") << 0 << 1 << QList<int>{0x19, 'A'} << false;
    QTest::newRow("gateway, CAN controller not active") << 0 << 1 << QList<int>{0x05, 'N'} << false;
    QTest::newRow("gateway, page refused by the unit") << 0 << 1 << QList<int>{0x0D, 'V'} << false;
    QTest::newRow("gateway, no unit spoke") << 7 << 1 << QList<int>{0x1A, 0} << false;
}

// The same letters in an answer that is not, by its shape, the gateway's letter answer (cut short,
// over-counted, in another frame): the stand's, whatever its bytes.
void TestHandlerStandErrors::whoseErrorByShape_data()
{
    QTest::addColumn<QList<int>>("bytes");
    QTest::addColumn<bool>("letterShape");
    QTest::addColumn<bool>("stands");
    for (const QList<int>& bytes : {QList<int>{0x18, 'T'}, QList<int>{0x18, 'A'}, QList<int>{0x18, 'N'},
                                    QList<int>{0x19, 'A'}, QList<int>{0x05, 'N'}, QList<int>{0x0D, 'V'}}) {
        QTest::addRow("[0x%02x, '%c'], whole", bytes.at(0), bytes.at(1)) << bytes << true << false;
        QTest::addRow("[0x%02x, '%c'], not whole", bytes.at(0), bytes.at(1)) << bytes << false << true;
    }
}

void TestHandlerStandErrors::whoseErrorByShape()
{
    QFETCH(QList<int>, bytes);
    QFETCH(bool, letterShape);
    QFETCH(bool, stands);
    const ORV_Exception error = StandError(0, 1, {bytes.at(0), bytes.at(1)}, letterShape);
    QCOMPARE(OperationORV::IsStandModuleError(error), stands);
}

void TestHandlerStandErrors::whoseError()
{
    QFETCH(int, status);
    QFETCH(int, address);
    QFETCH(QList<int>, bytes);
    QFETCH(bool, stands);
    const ORV_Exception error = StandError(status, address, {bytes.at(0), bytes.at(1)});
    QCOMPARE(OperationORV::IsStandModuleError(error), stands);
}

void TestHandlerStandErrors::whoseGatewayAnswer_data()
{
    QTest::addColumn<int>("fault");     // a simulated stand fault on the gateway's object read; 0 none
    QTest::addColumn<bool>("unitOnBus"); // the unit's SDO enabled and its CAN answering
    QTest::addColumn<bool>("stands");

    QTest::newRow("the unit silent on its bus") << 0 << false << false;
    QTest::newRow("the gateway silent") << int(StandSimFaultSilence) << true << true;
    QTest::newRow("the gateway does not know the command") << int(StandSimFaultUnknown) << true << true;
    QTest::newRow("the gateway's answer without its 0x0D") << int(StandSimFaultNoTerminator) << true << true;
}

// The rule read against what the simulated gateway actually sends.
void TestHandlerStandErrors::whoseGatewayAnswer()
{
    QFETCH(int, fault);
    QFETCH(bool, unitOnBus);
    QFETCH(bool, stands);
    testsupport::PowerUnits();
    OperationORV operation;
    // BSOMAR1's node on the built-in bench, or one that no unit answers.
    operation.gateway.EnableClientSdo(unitOnBus ? 26 : 99);
    if (fault != 0)
        StandSim_InjectFault(1, 0x18, fault, 0, 1);
    bool thrown = false;
    try {
        operation.ReadUnitObject(0x1008 * 256);
    } catch (const ORV_Exception& error) {
        thrown = true;
        QCOMPARE(error.address, 1);
        QVERIFY2(OperationORV::IsStandModuleError(error) == stands, qPrintable(error.Description()));
    }
    QVERIFY(thrown);
}

void TestHandlerStandErrors::wrappers_data()
{
    QTest::addColumn<QString>("wrapper");
    QTest::addColumn<bool>("unitsError"); // the unit silent on its bus, else M1 refusing
    QTest::addColumn<bool>("raise");      // as an automatic run sets it
    QTest::addColumn<bool>("raised");

    for (const char* wrapper : {"SetParameters", "GetTestValues", "RequestInfo", "TimerInfo"}) {
        QTest::addRow("%s, M1 refuses, automatic run", wrapper) << wrapper << false << true << true;
        QTest::addRow("%s, M1 refuses, manual window", wrapper) << wrapper << false << false << false;
        QTest::addRow("%s, the unit silent, automatic run", wrapper) << wrapper << true << true << false;
    }
}

// Every wrapper passes its error through the one guard: raised when a module failed in an automatic
// run, kept for TakeHandlerError otherwise.
void TestHandlerStandErrors::wrappers()
{
    QFETCH(QString, wrapper);
    QFETCH(bool, unitsError);
    QFETCH(bool, raise);
    QFETCH(bool, raised);
    testsupport::PowerUnits();
    OperationORV operation;
    operation.RaiseStandModuleErrors(raise);
    operation.SetParametersFunc = unitsError ? &AskUnitWithText : &AskM1WithText;
    operation.GetTestValuesFunc = unitsError ? &AskUnit : &AskM1;
    operation.RequestInfoFunc = unitsError ? &AskUnitRequest : &AskM1Request;
    operation.TimerInfoFunc = unitsError ? &AskUnit : &AskM1;
    if (!unitsError)
        StandSim_InjectFault(4, -1, StandSimFaultStatus, 1, 1);

    const int expectedAddress = unitsError ? 1 : 4;
    bool thrown = false;
    try {
        if (wrapper == "SetParameters")
            operation.SetParameters(QStringLiteral("1 "));
        else if (wrapper == "GetTestValues")
            operation.GetTestValues();
        else if (wrapper == "RequestInfo")
            QCOMPARE(operation.RequestInfo(QStringLiteral("0 ")), 0);
        else
            operation.TimerInfo();
    } catch (const ORV_Exception& error) {
        thrown = true;
        QCOMPARE(error.address, expectedAddress);
    }
    QCOMPARE(thrown, raised);
    const std::unique_ptr<ORV_Exception> kept = operation.TakeHandlerError();
    QCOMPARE(kept != nullptr, !raised);
    if (kept != nullptr)
        QCOMPARE(kept->address, expectedAddress);
    // The manual window's line shows the same error, once.
    QVERIFY(operation.TakeHandlerError() == nullptr);
}

void TestHandlerStandErrors::runs_data()
{
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("serial");
    QTest::addColumn<QString>("test");    // the test the fault comes in (the only one selected), by a part of its name
    QTest::addColumn<int>("address");     // the module faulted once the test has begun
    QTest::addColumn<int>("command");     // its command faulted (-1: the first of any)
    QTest::addColumn<int>("fault");
    QTest::addColumn<int>("count");       // how many of those exchanges fail
    QTest::addColumn<int>("status");      // the test's status after the run
    QTest::addColumn<QString>("error");   // the stand error's numbers, or their start; empty when the unit failed
    QTest::addColumn<QString>("overall"); // the run's last verdict line

    const QString keys = "Key check with UVS present and IN8A > 9V.";
    const QString failed = "Test result: test failed.";
    const int any = -1;
    const int status = int(Fault::ModuleStatus);
    const int silent = int(Fault::ModuleSilent);
    const int unknown = int(Fault::ModuleUnknown);
    // BSOMAR's key check: its first exchanges with the supply, M4, M3 and the gateway are inside the
    // handler's parameter routine, with M1 inside its values routine; the tester reads the kept error
    // of the values routine as a failed reading.
    QTest::newRow("BSOMAR, the supply refuses in the parameter routine")
        << "BSOMAR1" << "1026" << keys << 3 << any << status << 1 << 2
        << "Error status 1; address 3 (Power supply (M2)); error code 34, 2." << kNoVerdict;
    QTest::newRow("BSOMAR, M4 refuses in the parameter routine")
        << "BSOMAR1" << "1026" << keys << 6 << any << status << 1 << 2
        << "Error status 1; address 6 (Rele supply (M4)); error code 17, 1." << kNoVerdict;
    QTest::newRow("BSOMAR, M3 refuses in the parameter routine")
        << "BSOMAR1" << "1026" << keys << 5 << any << status << 1 << 2
        << "Error status 1; address 5 (BHUMRA supply (M3)); error code 5, 2." << kNoVerdict;
    QTest::newRow("BSOMAR, M1 refuses in the values routine")
        << "BSOMAR1" << "1026" << keys << 4 << any << status << 1 << 2
        << "Error status 1; address 4 (ARM Cortex (M1)); error code 6, 2." << kNoVerdict;
    QTest::newRow("BSOMAR, the gateway silent in the parameter routine")
        << "BSOMAR1" << "1026" << keys << 1 << any << silent << 1 << 2
        << "Error status 7; address 1 (Gateway CAN (M2)); error code 25, 34." << kNoVerdict;
    QTest::newRow("BSOMAR, the unit silent on its bus")
        << "BSOMAR1" << "1026" << keys << 1 << any << int(Fault::UnitSilentOnCan) << 1 << 1 << "" << failed;
    // TIVEN reads the kept error of its parameter routine as a failed reading too.
    QTest::newRow("TIVEN, M1 refuses in the parameter routine")
        << "TIVEN1" << "1025" << "DPS input check." << 4 << any << status << 1 << 2
        << "Error status 1; address 4 (ARM Cortex (M1)); error code 2, 8." << kNoVerdict;
    // Testers that never look at the kept error read the zeros or the empty answer the module left.
    QTest::newRow("BGARN, M1 refuses in the parameter routine")
        << "BGARN22" << "1001" << "RS-485 darrot interface check (X3)." << 4 << any << status << 1 << 2
        << "Error status 1; address 4 (ARM Cortex (M1)); error code 2, 8." << kNoVerdict;
    QTest::newRow("BJURT, M3 refuses in the parameter routine")
        << "BJURT1" << "1012" << "Logic levels detection check." << 5 << any << status << 1 << 2
        << "Error status 1; address 5 (BHUMRA supply (M3)); error code 5, 0." << kNoVerdict;
    // BNESTO's USS check reads the unit's pulse counter in its values routine, with no catch of its own
    // (the pulse count that catches its counter reads is the manual window's request).
    QTest::newRow("BNESTO, the gateway silent on the USS counter's values read")
        << "BNESTO1" << "1020" << "USS impulse check." << 1 << 0x18 << silent << 1 << 2
        << "Error status 7; address 1 (Gateway CAN (M2)); error code 24, " << kNoVerdict;

    // Handler code that catches the stand's error itself: the record of the connection still judges
    // the test. The shared CAN test reads the unit's name through a catch of its own.
    QTest::newRow("CAN test, the gateway silent on the name read")
        << "BGARN22" << "1001" << "CAN bus exchange test." << 1 << 0x18 << silent << 1 << 2
        << "Error status 7; address 1 (Gateway CAN (M2)); error code 24, 16." << kNoVerdict;
    QTest::newRow("CAN test, the gateway does not know the name read")
        << "BGARN22" << "1001" << "CAN bus exchange test." << 1 << 0x18 << unknown << 1 << 2
        << "Error status 0; address 1 (Gateway CAN (M2)); error code 63, " << kNoVerdict;
    QTest::newRow("CAN test, the unit silent on its bus (BGARN22)")
        << "BGARN22" << "1001" << "CAN bus exchange test." << 1 << any << int(Fault::UnitSilentOnCan) << 1 << 1 << ""
        << "Result: test failed.";
    QTest::newRow("CAN test, the unit silent on its bus (BNESTO1)")
        << "BNESTO1" << "1020" << "CAN bus exchange test." << 1 << any << int(Fault::UnitSilentOnCan) << 1 << 1 << ""
        << "Result: test failed.";
    QTest::newRow("BNESTO, M1 refuses the RS-485 exchange")
        << "BNESTO1" << "1020" << "RS485 line check." << 4 << 0x05 << status << 1 << 2
        << "Error status 1; address 4 (ARM Cortex (M1)); error code 5, " << kNoVerdict;
    // The line's rate, after the relay bit and the slave's release that the set-up sends first: the
    // fuel sensor's slave is never set up, and the sensor reads offline.
    QTest::newRow("BNESTO, M1 refuses the serial line set-up")
        << "BNESTO1" << "1020" << "Fuel sensor inputs check." << 4 << 0x04 << status << 1 << 2
        << "Error status 1; address 4 (ARM Cortex (M1)); error code 4, " << kNoVerdict;
    // BRUSK's exchanges go on M1's own CAN line and UART, after a clear of the lines outside their
    // catch: the faults hit the first read of the CAN messages and the UART exchange. The next try
    // of the test's three would pass.
    QTest::newRow("BRUSK, M1 silent on the CAN2 exchange")
        << "BRUSK2" << "1008" << "CAN2 exchange test." << 4 << 0x0B << silent << 1 << 2
        << "Error status 7; address 4 (ARM Cortex (M1)); error code 11, " << kNoVerdict;
    QTest::newRow("BRUSK, M1 refuses the RS-485 exchange")
        << "BRUSK2" << "1008" << "RS485-1 test." << 4 << 0x05 << status << 1 << 2
        << "Error status 1; address 4 (ARM Cortex (M1)); error code 5, " << kNoVerdict;
    QTest::newRow("BRUSK, the gateway silent on the line status reads")
        << "BRUSK2" << "1008" << "RS485-1 test." << 1 << 0x18 << silent << -1 << 2
        << "Error status 7; address 1 (Gateway CAN (M2)); error code 24, " << kNoVerdict;
    QTest::newRow("SELTA, the gateway silent on the fuel sensor mode write")
        << "SELTA1" << "1017" << "Fuel sensor inputs check." << 1 << 0x19 << silent << 1 << 2
        << "Error status 7; address 1 (Gateway CAN (M2)); error code 25, " << kNoVerdict;
    QTest::newRow("TIVEN, the gateway silent on the fuel sensor mode write")
        << "TIVEN1" << "1025" << "Fuel sensor inputs check." << 1 << 0x19 << silent << 1 << 2
        << "Error status 7; address 1 (Gateway CAN (M2)); error code 25, " << kNoVerdict;
    QTest::newRow("BZEFT, the gateway silent on the interface type write")
        << "BZEFT1" << "1019" << "OLVANE interface check." << 1 << 0x19 << silent << 1 << 2
        << "Error status 7; address 1 (Gateway CAN (M2)); error code 25, " << kNoVerdict;
    QTest::newRow("GLIMD, the gateway silent on the 1-wire reads")
        << "GLIMD1" << "1024" << "1wire interface input check" << 1 << 0x18 << silent << -1 << 2
        << "Error status 7; address 1 (Gateway CAN (M2)); error code 24, " << kNoVerdict;
    QTest::newRow("BJURT, the gateway silent on the threshold writes")
        << "BJURT1" << "1012" << "Logic levels detection check." << 1 << 0x19 << silent << 2 << 2
        << "Error status 7; address 1 (Gateway CAN (M2)); error code 25, " << kNoVerdict;
    // Answers without their data, read as values before: the gateway's object reads (the name read
    // "no match"), the supply's readings of the power test (13 A and 13 W), M1's UART exchange of the
    // RS-485 check ("Offline").
    const int withoutData = int(Fault::AnswerWithoutData);
    QTest::newRow("CAN test, the gateway's object reads without data")
        << "BGARN22" << "1001" << "CAN bus exchange test." << 1 << 0x18 << withoutData << -1 << 2
        << "Error status 0; address 1 (Gateway CAN (M2)); error code 24, 13." << kNoVerdict;
    QTest::newRow("power test, the supply's current readings without data")
        << "BGARN22" << "1001" << "Power consumption test." << 3 << 0x26 << withoutData << -1 << 2
        << "Error status 0; address 3 (Power supply (M2)); error code 38, 13." << kNoVerdict;
    QTest::newRow("power test, the supply's power readings without data")
        << "BGARN22" << "1001" << "Power consumption test." << 3 << 0x27 << withoutData << -1 << 2
        << "Error status 0; address 3 (Power supply (M2)); error code 39, 13." << kNoVerdict;
    QTest::newRow("BNESTO, M1's RS-485 exchange without data")
        << "BNESTO1" << "1020" << "RS485 line check." << 4 << 0x05 << withoutData << -1 << 2
        << "Error status 0; address 4 (ARM Cortex (M1)); error code 5, 13." << kNoVerdict;
    QTest::newRow("BJURTEN, the gateway silent on the threshold writes")
        << "BJURTEN3" << "1011" << "Logic levels detection check." << 1 << 0x19 << silent << 2 << 2
        << "Error status 7; address 1 (Gateway CAN (M2)); error code 25, " << kNoVerdict;
}

void TestHandlerStandErrors::runs()
{
    QFETCH(QString, unit);
    QFETCH(QString, serial);
    QFETCH(QString, test);
    QFETCH(int, address);
    QFETCH(int, command);
    QFETCH(int, fault);
    QFETCH(int, count);
    QFETCH(int, status);
    QFETCH(QString, error);
    QFETCH(QString, overall);

    const std::unique_ptr<GenericAutotester> tester(CreateUnitAutotester(unit, serial, QString()));
    QVERIFY(tester != nullptr);
    for (const QString& name : tester->GetTestNames()) {
        if (name.contains(test)) {
            test = name;
            break;
        }
    }
    QVERIFY2(tester->GetTestNames().contains(test), qPrintable(tester->GetTestNames().join('\n')));
    Select(tester.get(), {test}, {});
    // In the run's own thread, as the test begins and before it exchanges with the stand.
    QObject::connect(
        tester.get(), &GenericAutotester::TestFactorChanged, tester.get(),
        [test, address, command, fault, count](const QString& name) {
            if (name != test)
                return;
            switch (Fault(fault)) {
            case Fault::ModuleStatus: StandSim_InjectFault(address, command, StandSimFaultStatus, 1, count); break;
            case Fault::ModuleSilent: StandSim_InjectFault(address, command, StandSimFaultSilence, 0, count); break;
            case Fault::ModuleUnknown: StandSim_InjectFault(address, command, StandSimFaultUnknown, 0, count); break;
            case Fault::AnswerWithoutData: StandSim_InjectAnswer(address, command, nullptr, 0, count); break;
            case Fault::UnitSilentOnCan: {
                // The gateway's controller hears nothing of the unit: every SDO goes unanswered.
                const uint8_t off = 0;
                StandSim_SetModuleState(1, "can", &off, 1);
                break;
            }
            }
        },
        Qt::DirectConnection);

    // Whatever a test asks the technician is answered, so that the run reaches its exchanges.
    autotestfixture::Technician technician;
    const Report report = Run(tester.get());
    StandSim_ClearFaults();
    QVERIFY(report.finished);
    const QString window = report.status.join('\n');
    const QString html = report.html.join('\n');
    qInfo().noquote() << QTest::currentDataTag() << "| statuses:" << report.statuses << "| window:" << window;

    QCOMPARE(report.statuses.at(tester->GetTestNames().indexOf(test)), status);
    QVERIFY2(report.status.contains("red: " + overall), qPrintable(window));
    QVERIFY2(report.lines.contains(overall), qPrintable(report.lines.join('\n')));
    if (!error.isEmpty()) {
        QCOMPARE(tester->RunOutcome(), GenericAutotester::Outcome::StandError);
        // Under the test it cut: what failed in plain words with the stand error's numbers beside, the
        // test's own "no verdict", then the overall line, in the window and the report.
        const QStringList section = report.Section(test);
        const QString cut = QString("The test \"%1\" was cut short; the unit was not judged. ").arg(test);
        const int line = [&section, &error, &cut] {
            for (int i = 0; i < section.size(); ++i) {
                if (section.at(i).contains(cut + error))
                    return i;
            }
            return -1;
        }();
        QVERIFY2(line >= 0, qPrintable(section.join('\n')));
        QVERIFY2(section.at(line).startsWith("The stand failed, not the unit: its module "), qPrintable(section.join('\n')));
        QCOMPARE(section.value(line + 1), QString("Result: no verdict."));
        // The run's overall line, its last, follows at once (it ends the section).
        QCOMPARE(section.size(), line + 2);
        QCOMPARE(report.lines.value(report.lines.indexOf(section.at(line)) + 2), overall);
        QCOMPARE(report.lines.last(), overall);
        if (Fault(fault) == Fault::AnswerWithoutData)
            QVERIFY2(section.at(line).contains("gave no whole answer to the command."), qPrintable(section.at(line)));
        const int at = report.status.indexOf("red: " + section.at(line));
        QVERIFY2(at >= 0 && report.status.value(at + 2) == "red: " + overall, qPrintable(window));
        // One result for the test: no other line of its section says one.
        QCOMPARE(section.filter(QRegularExpression("^Result: |^Test result: test")).size(), 1);
        QVERIFY2(html.contains("The stand failed, not the unit: its module ") && html.contains(error),
                 qPrintable(html));
        // The stand could not judge the unit: nothing of the run says that it failed or passed.
        for (const QString& text : report.lines + report.status) {
            for (const char* verdict : {"test failed", "Failed", "test passed", "Passed", "no match"})
                QVERIFY2(!text.contains(QLatin1String(verdict)), qPrintable(text));
        }
        for (const ORVTable& table : report.tables) {
            for (const ORVTableRow& row : table)
                QVERIFY2(!row.join(' ').contains("Passed") && !row.join(' ').contains("Failed"), qPrintable(row.join(' ')));
        }
    } else {
        // The unit's own silence is the test's failure: no stand error, and the run completed.
        QCOMPARE(tester->RunOutcome(), GenericAutotester::Outcome::Completed);
        QVERIFY2(!window.contains("Error status") && !window.contains(kNoVerdict), qPrintable(window));
        QVERIFY2(html.contains(overall), qPrintable(html));
    }
    QVERIFY2(testsupport::SupplyIsOff(), qPrintable(testsupport::SupplyState()));
}

void TestHandlerStandErrors::aConnectionHiccupIsTheStands()
{
    // The gateway fails once as the connection switches its CAN controller on: the connection is judged
    // as a test is, so the stand failed and nothing more is asked of it (no search), and the run has no
    // verdict, the gateway named.
    const std::unique_ptr<GenericAutotester> tester(CreateUnitAutotester("BGARN22", "1001", QString()));
    QVERIFY(tester != nullptr);
    Select(tester.get(), {"CAN bus exchange test."}, {});
    StandSim_InjectFault(1, 0x21, StandSimFaultStatus, 1, 1);
    const Report report = Run(tester.get());
    QVERIFY(report.finished);
    QCOMPARE(StandSim_FaultHits(), 1);
    QCOMPARE(tester->RunOutcome(), GenericAutotester::Outcome::StandError);
    QCOMPARE(testsupport::IndexOf(testsupport::Sent({1}), QStringLiteral("1:1a")), -1);
    VerifyStandEndedTheRun(report, "Error status 1; address 1 (Gateway CAN (M2)); error code 33, 1.");
}

void TestHandlerStandErrors::aFaultAfterTheResultLeavesOneResult()
{
    // BKORD1's power test gives its result and table, then puts the unit's output back: stand work after
    // its result. A clean run of the test alone names that work's first exchange, the first after the
    // test's last supply reading, and how many of its kind the test made before it.
    const QString power = "Power consumption test.";
    const auto hookAtPower = [&power](GenericAutotester* tester, const std::function<void()>& act) {
        QObject::connect(
            tester, &GenericAutotester::TestFactorChanged, tester,
            [power, act](const QString& name) {
                if (name == power)
                    act();
            },
            Qt::DirectConnection);
    };
    QString after;
    int skip = 0;
    {
        const std::unique_ptr<GenericAutotester> tester(CreateUnitAutotester("BKORD1", "1014", "0"));
        QVERIFY(tester != nullptr);
        Select(tester.get(), {power}, {});
        hookAtPower(tester.get(), [] { StandSim_ClearTrace(); });
        QStringList trace;
        QObject::connect(tester.get(), &GenericAutotester::TestFinished, tester.get(),
                         [&trace] { trace = testsupport::TraceLines(); }, Qt::DirectConnection);
        const Report report = Run(tester.get());
        QVERIFY(report.finished);
        QCOMPARE(report.Section(power).filter(QRegularExpression("^Result: ")), QStringList{"Result: test passed."});
        int lastReading = -1;
        for (int i = 0; i < trace.size(); ++i) {
            // The supply's current (0x26) and power (0x27) readings.
            if (trace.at(i).startsWith("3:26") || trace.at(i).startsWith("3:27"))
                lastReading = i;
        }
        QVERIFY2(lastReading >= 0 && lastReading + 1 < trace.size(), qPrintable(trace.join(' ')));
        after = trace.at(lastReading + 1).left(trace.at(lastReading + 1).indexOf(':') + 3);
        for (int i = 0; i <= lastReading; ++i)
            skip += trace.at(i).startsWith(after) ? 1 : 0;
    }
    qInfo("the first exchange after the readings: %s, after %d of its kind", qPrintable(after), skip);
    const int address = after.section(':', 0, 0).toInt();
    const int command = after.section(':', 1).toInt(nullptr, 16);

    testsupport::ResetStand();
    QVERIFY(testsupport::OpenStand());
    const std::unique_ptr<GenericAutotester> tester(CreateUnitAutotester("BKORD1", "1014", "0"));
    Select(tester.get(), {power}, {});
    hookAtPower(tester.get(), [address, command, skip] {
        StandSim_InjectFaultAfter(address, command, StandSimFaultStatus, 1, 1, skip);
    });
    const Report report = Run(tester.get());
    StandSim_ClearFaults();
    QVERIFY(report.finished);
    const QStringList section = report.Section(power);
    qInfo().noquote() << section.join(" / ");
    QCOMPARE(StandSim_FaultHits(), 1);
    QCOMPARE(tester->RunOutcome(), GenericAutotester::Outcome::StandError);
    QCOMPARE(report.statuses.at(tester->GetTestNames().indexOf(power)), 2);
    // One result, the stand's: never "passed" and "no verdict" both; the readings' table stays.
    QCOMPARE(section.filter(QRegularExpression("^Result: ")), QStringList{"Result: no verdict."});
    QCOMPARE(report.status.filter(QRegularExpression("^(red|green): Result: ")), QStringList{"red: Result: no verdict."});
    QCOMPARE(report.TablesOf(power).size(), 1);
    const QStringList stand = section.filter("The test \"Power consumption test.\" was cut short; the unit was not judged. ");
    QCOMPARE(stand.size(), 1);
    QCOMPARE(section.value(section.indexOf(stand.first()) + 1), QString("Result: no verdict."));
    QVERIFY2(testsupport::SupplyIsOff(), qPrintable(testsupport::SupplyState()));
}

void TestHandlerStandErrors::theGatewaySilentInTheConnection_data()
{
    QTest::addColumn<int>("command"); // the gateway's command that stays silent (-1: every one)
    QTest::addColumn<QString>("outcome");
    QTest::addColumn<QString>("first"); // the run's first line

    const QString stand = "The stand failed, not the unit: its module Gateway CAN (M2) (address 1) did not complete "
                          "the exchange (status 7). The unit was not judged. Error status 7; address 1 (Gateway CAN "
                          "(M2)); error code ";
    // The gateway's LLS query unanswered: the gateway failed (a unit that takes no part in LLS is
    // answered 'T'), and the search asks nothing more.
    QTest::newRow("the search's query") << 0x16 << "stand" << stand;
    QTest::newRow("the name read") << 0x18 << "stand" << stand;
    QTest::newRow("every command") << -1 << "stand" << stand;
}

void TestHandlerStandErrors::theGatewaySilentInTheConnection()
{
    QFETCH(int, command);
    QFETCH(QString, outcome);
    QFETCH(QString, first);
    const std::unique_ptr<GenericAutotester> tester(CreateUnitAutotester("BGARN22", "1001", QString()));
    QVERIFY(tester != nullptr);
    StandSim_InjectFault(1, command, StandSimFaultSilence, 0, -1);
    const Report report = Run(tester.get());
    StandSim_ClearFaults();
    QVERIFY(report.finished);
    qInfo().noquote() << QTest::currentDataTag() << "|" << report.lines.join(" / ");
    QVERIFY2(report.lines.value(0).startsWith(first), qPrintable(report.lines.value(0)));
    if (outcome == "completed") {
        QCOMPARE(tester->RunOutcome(), GenericAutotester::Outcome::Completed);
        for (int status : report.statuses)
            QCOMPARE(status, 0);
    } else {
        QCOMPARE(tester->RunOutcome(), GenericAutotester::Outcome::StandError);
        QCOMPARE(report.lines.value(1), QString(kNoVerdict));
        for (const QString& text : report.lines + report.status) {
            QVERIFY2(!text.contains("answered") && !text.contains("could not be read"), qPrintable(text));
            QVERIFY2(!text.contains("test passed") && !text.contains("test failed"), qPrintable(text));
        }
        for (int status : report.statuses)
            QCOMPARE(status, 2);
    }
    QVERIFY2(testsupport::SupplyIsOff(), qPrintable(testsupport::SupplyState()));
}

// The gateway's node answer for a serial number, without its node: no node is read from it, so a run
// for a serial number that is not on the stand never tests the unit that holds the node the answer's
// closing byte would name (BGARN22 1001 at node 13).
void TestHandlerStandErrors::aNodeAnswerWithoutDataFindsNoNode()
{
    const std::unique_ptr<GenericAutotester> tester(CreateUnitAutotester("BGARN22", "9999", QString()));
    QVERIFY(tester != nullptr);
    Select(tester.get(), {"CAN bus exchange test."}, {});
    StandSim_InjectAnswer(1, 0x16, nullptr, 0, -1);
    const Report report = Run(tester.get());
    StandSim_ClearFaults();
    QVERIFY(report.finished);
    qInfo().noquote() << report.lines.join(" / ");
    QVERIFY(StandSim_FaultHits() >= 1);
    // The answer is the gateway's failure, said as the stand's.
    QCOMPARE(tester->RunOutcome(), GenericAutotester::Outcome::StandError);
    QCOMPARE(report.lines.value(0), QString("The stand failed, not the unit: its module Gateway CAN (M2) (address 1) "
                                            "gave no whole answer to the command. The unit was not judged. "
                                            "Error status 0; address 1 (Gateway CAN (M2)); error code 22, 13."));
    QCOMPARE(report.lines.value(1), QString(kNoVerdict));
    for (const QString& text : report.lines + report.status + report.html) {
        QVERIFY2(!text.contains("test passed") && !text.contains("Firmware version: 2.10"), qPrintable(text));
    }
    // Node 13 was never addressed: no client SDO for it, no object read.
    for (const QByteArray& payload : testsupport::PayloadsTo(1)) {
        QVERIFY2(payload != testsupport::Bytes({0x17, 13}), qPrintable(testsupport::Hex(payload)));
        QVERIFY2(payload.at(0) != 0x18, qPrintable(testsupport::Hex(payload)));
    }
    QVERIFY2(testsupport::SupplyIsOff(), qPrintable(testsupport::SupplyState()));
}

void TestHandlerStandErrors::aFailedStandIsNotDrivenOn_data()
{
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("serial");
    QTest::addColumn<QString>("test");
    QTest::addColumn<int>("command"); // the gateway's command that stays silent from the test's start
    // BJURT's check catches each input's threshold writes and goes on input by input; the CAN test
    // reads the unit's name through a catch of its own.
    QTest::newRow("BJURT1, the gateway silent on the SDO writes")
        << "BJURT1" << "1012" << "Logic levels detection check." << 0x19;
    QTest::newRow("CAN test, the gateway silent on the object reads")
        << "BGARN22" << "1001" << "CAN bus exchange test." << 0x18;
}

void TestHandlerStandErrors::aFailedStandIsNotDrivenOn()
{
    // Once the stand failed, the test sends nothing more: the command after the failure is not sent,
    // whoever caught the failure, and the run goes on to its switch-off (every step tried) and the
    // stand's words. Counted on the stand's own record of what it received.
    QFETCH(QString, unit);
    QFETCH(QString, serial);
    QFETCH(QString, test);
    QFETCH(int, command);
    const std::unique_ptr<GenericAutotester> tester(CreateUnitAutotester(unit, serial, QString()));
    QVERIFY(tester != nullptr);
    Select(tester.get(), {test}, {});
    std::atomic<int> tracesAtStart{-1};
    QElapsedTimer clock;
    std::atomic<qint64> startedMs{-1};
    QObject::connect(
        tester.get(), &GenericAutotester::TestFactorChanged, tester.get(),
        [&, command](const QString& name) {
            if (name != test)
                return;
            tracesAtStart = StandSim_TraceCount();
            startedMs = clock.elapsed();
            StandSim_InjectFault(1, command, StandSimFaultSilence, 0, -1);
        },
        Qt::DirectConnection);
    autotestfixture::Technician technician;
    clock.start();
    const Report report = Run(tester.get());
    const qint64 endedMs = clock.elapsed();
    StandSim_ClearFaults();
    QVERIFY(report.finished);
    QCOMPARE(tester->RunOutcome(), GenericAutotester::Outcome::StandError);
    QVERIFY(tracesAtStart >= 0);
    // "address:payload hex": the failed command, and every frame after it.
    const QStringList frames = testsupport::TraceLines().mid(tracesAtStart);
    const QString failed = QStringLiteral("1:%1").arg(command, 2, 16, QLatin1Char('0'));
    int first = -1;
    for (int i = 0; i < frames.size() && first < 0; ++i) {
        if (frames.at(i).startsWith(failed))
            first = i;
    }
    QVERIFY2(first >= 0, qPrintable(frames.join('\n')));
    const QStringList after = frames.mid(first + 1);
    const int again = int(std::count_if(after.begin(), after.end(),
                                        [&failed](const QString& frame) { return frame.startsWith(failed); }));
    qInfo().noquote() << QTest::currentDataTag() << "| frames after the first failure:" << after.size()
                      << "| of the failed command:" << again << "| real ms from the test's start to the run's end:"
                      << endedMs - startedMs << "at scale" << StandClock::Scale();
    // Nothing of the test's own work after the failure: only the switch-off's steps (the supply, the
    // lines, the gateway's own set-up), which never repeat the failed command.
    QCOMPARE(again, 0);
    QVERIFY2(after.size() <= 20, qPrintable(after.join('\n')));
    QVERIFY2(testsupport::SupplyIsOff(), qPrintable(testsupport::SupplyState()));
}

ORV_TEST_MAIN_WITHOUT_WINDOWS(TestHandlerStandErrors, "the test's thread runs the tester as its own thread does")
#include "tst_handlerstanderrors.moc"
