// A stand module that fails inside a manual window's values, request or timer routine: every routine
// that catches the failure itself and makes a value of it (a serial number 0, "FALSE", "ERROR" words, a
// count of 0, the last text again) sends nothing of it; the window gets the stand's error alone, named as
// the stand's and as the work it came in. The unit's own silence on its bus still gives the handler's
// values, its error said as the unit's. A failure that a unit's line set-up caught is said too.
#include "operations/orvthread.h"
#include "operations/standprotocol.h"
#include "stand/orv_exception.h"
#include "stand/standfault.h"
#include "tests/support/standsim.h"
#include "tests/support/standthread.h"
#include "units/unitpackages.h"

#include <QtTest>

namespace protocol = standprotocol;
using protocol::ErrorSource;
using testsupport::StandThread;

Q_DECLARE_METATYPE(protocol::ErrorSource)

namespace {

constexpr int kUntilCleared = -1;
// A status of the library for the module's exchange: the module failed, whoever's command it was.
constexpr int kFailedExchange = 9;

// The stand errors among answers, read.
QList<protocol::Answer> StandErrors(const QStringList& answers)
{
    QList<protocol::Answer> errors;
    for (const QString& text : answers) {
        const protocol::Answer answer = protocol::ReadAnswer(text);
        if (answer.kind == protocol::AnswerKind::Error && answer.standError)
            errors << answer;
    }
    return errors;
}

// The fields first to last (from 0) of the last values text the worker sent; empty before the first.
QString LastValuesFields(const StandThread& worker, int first, int last)
{
    const QStringList values = worker.Starting(protocol::ValuesAnswer(QString()));
    if (values.isEmpty())
        return QString();
    return protocol::ReadAnswer(values.last()).payload.section(QLatin1Char(' '), first, last);
}

} // namespace

class TestHandlerFaults : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { RegisterUnitPackages(); }
    void init() { QVERIFY(testsupport::OpenStand()); }
    void cleanup() { StandSim_ClearFaults(); }
    void aFailedStandGivesNoValue_data();
    void aFailedStandGivesNoValue();
    void theUnitsSilenceKeepsItsValues();
    void aFailureTheLinesCaughtIsSaid();
    void aStandFaultInAPassIsSaidOnce_data();
    void aStandFaultInAPassIsSaidOnce();
    void aTestCutShortShowsNoPass_data();
    void aTestCutShortShowsNoPass();
    void aCountTheUnitDidNotGiveIsNone();
    void aStatusTheUnitDidNotGiveIsNone();
    void theUnitsErrorComesBeforeTheAnswerItCut();
};

void TestHandlerFaults::aFailedStandGivesNoValue_data()
{
    QTest::addColumn<QStringList>("commands"); // the window's commands, the last one repeated
    QTest::addColumn<int>("address");           // the module that fails
    QTest::addColumn<int>("code");              // on this command of it
    QTest::addColumn<QString>("withheld");      // the answer its failure keeps back
    QTest::addColumn<ErrorSource>("source");
    QTest::addColumn<bool>("repeat");           // the last command is sent again for every answer

    const QString values = protocol::ValuesAnswer(QString());
    const QString request = protocol::RequestAnswer(QString());
    const QString timer = protocol::TimerAnswer(QString());
    // BMERK's serial number read: 0 for a read that failed.
    QTest::newRow("BMERK values, the serial number read")
        << QStringList{protocol::StartUnit("BMERK12", 40), protocol::SetParameters("0")} << 1 << 0x18 << values
        << ErrorSource::Values << false;
    // BRUSK's serial number and line status reads: 0 for each read that failed.
    QTest::newRow("BRUSK values, the serial number and line reads")
        << QStringList{protocol::StartUnit("BRUSK2", 18), protocol::SetParameters("0")} << 1 << 0x18 << values
        << ErrorSource::Values << false;
    // BNIRT's wait for the unit's CAN answer, caught: "ERROR" words for what it did not receive.
    QTest::newRow("BNIRT values, the wait for the CAN answer")
        << QStringList{protocol::StartUnit("BNIRT", 32), protocol::SetParameters("0")} << 1 << 0x1A << values
        << ErrorSource::Values << false;
    // BGLIMD's wire line reads in its first mode: 0 for each read that failed.
    QTest::newRow("BGLIMD values, the wire line reads")
        << QStringList{protocol::StartUnit("BGLIMD1", 24), protocol::SetParameters("9")} << 1 << 0x18 << values
        << ErrorSource::Values << false;
    // BNESTO's RS-485 exchange through M1: "FALSE" for an exchange that failed.
    QTest::newRow("BNESTO values, the RS-485 exchange")
        << QStringList{protocol::StartUnit("BNESTO1", 42), protocol::SetParameters("1 4")} << 4 << 0x05 << values
        << ErrorSource::Values << false;
    // BNESTO's USS counter read before and after the burst: a count of 0 for a read that failed.
    QTest::newRow("BNESTO request, the USS counter read")
        << QStringList{protocol::StartUnit("BNESTO1", 42), protocol::SetParameters("1 5 26 0"), protocol::Stop(),
                       protocol::Request("0 100 50 ")}
        << 1 << 0x18 << request << ErrorSource::Request << true;
    // BKORD's CAN listing through M1, caught: the last listing again.
    QTest::newRow("BKORD request, the CAN2 listing")
        << QStringList{protocol::StartUnit("BKORD1", 34), protocol::Request("0")} << 4 << 0x0B << request
        << ErrorSource::Request << true;
    // BKORD's display read through the gateway, caught: the timer answers the last text again.
    QTest::newRow("BKORD timer, the display read")
        << QStringList{protocol::StartUnit("BKORD1", 34), protocol::Timer()} << 1 << 0x0A << timer
        << ErrorSource::Timer << false;
}

void TestHandlerFaults::aFailedStandGivesNoValue()
{
    QFETCH(QStringList, commands);
    QFETCH(int, address);
    QFETCH(int, code);
    QFETCH(QString, withheld);
    QFETCH(ErrorSource, source);
    QFETCH(bool, repeat);
    StandThread worker;
    // The routine answers while the stand works.
    for (const QString& command : commands)
        worker.Send(command);
    QTRY_VERIFY_WITH_TIMEOUT(!worker.Starting(withheld).isEmpty(), 30000);

    StandSim_InjectFault(address, code, StandSimFaultStatus, kFailedExchange, kUntilCleared);
    worker.ClearAnswers();
    auto errorsOfTheRoutine = [&] {
        QList<protocol::Answer> found;
        for (const protocol::Answer& error : StandErrors(worker.Answers())) {
            if (error.standError->source == source)
                found << error;
        }
        return found;
    };
    for (int asked = 0; asked < 3; ++asked) {
        if (repeat)
            worker.Send(commands.last());
        QTRY_VERIFY2_WITH_TIMEOUT(errorsOfTheRoutine().size() > asked, qPrintable(worker.Answers().join(QLatin1Char('\n'))), 30000);
    }
    // Every error the failing module's, the stand's; from the first on, no answer of the routine (one
    // under way as the fault came may have answered before it).
    const QStringList answers = worker.Answers();
    const QList<protocol::Answer> errors = errorsOfTheRoutine();
    for (const protocol::Answer& error : errors) {
        QCOMPARE(error.standError->address, address);
        QVERIFY2(standfault::IsStandModuleError(error.standError->Error()), qPrintable(error.payload));
    }
    int first = 0;
    while (first < answers.size() && !answers.at(first).startsWith(protocol::kError))
        ++first;
    QVERIFY2(answers.mid(first).filter(QRegularExpression("^" + QRegularExpression::escape(withheld))).isEmpty(),
             qPrintable(answers.join('\n')));

    // The module answers again: so does the routine.
    StandSim_ClearFaults();
    worker.ClearAnswers();
    if (repeat)
        worker.Send(commands.last());
    QTRY_VERIFY_WITH_TIMEOUT(!worker.Starting(withheld).isEmpty(), 30000);
}

// The unit silent on its bus (no unit at the node the values read): the handler's value for it (serial
// number 0, the window's lamp then shows the unit silent) still comes; no stand failure is said.
void TestHandlerFaults::theUnitsSilenceKeepsItsValues()
{
    StandThread worker;
    worker.Send(protocol::StartUnit("BMERK12", 40));
    worker.Send(protocol::SetParameters("1 99"));
    QTRY_VERIFY_WITH_TIMEOUT(worker.Starting(protocol::ValuesAnswer("0 ")).size() >= 2, 30000);
    for (const protocol::Answer& error : StandErrors(worker.Answers()))
        QVERIFY2(!standfault::IsStandModuleError(error.standError->Error()), qPrintable(error.payload));
}

// BNIRT's line set-up catches the gateway's failure and goes on with the unit powered: the window is told
// that the stand failed all the same.
void TestHandlerFaults::aFailureTheLinesCaughtIsSaid()
{
    StandThread worker;
    StandSim_InjectFault(1, 0x1A, StandSimFaultStatus, kFailedExchange, kUntilCleared);
    worker.Send(protocol::StartUnit("BNIRT", 32));
    QTRY_VERIFY_WITH_TIMEOUT(!StandErrors(worker.Answers()).isEmpty(), 30000);
    const protocol::Answer error = StandErrors(worker.Answers()).first();
    QCOMPARE(error.standError->address, 1);
    QCOMPARE(int(error.standError->bytes[0]), 0x1A);
    QCOMPARE(error.standError->source, ErrorSource::Command);
}

// BKORD's voltage step reads the unit's serial line ten times through M1 and goes on whatever M1 does;
// its timer poll reads the display through the gateway in the same pass. A stand failure in either, or
// in both, is said once in that pass, whether the timer polls or not; the first one is what is said.
void TestHandlerFaults::aStandFaultInAPassIsSaidOnce_data()
{
    QTest::addColumn<bool>("inStep");       // M1's serial line reads fail in all ten reads of the step
    QTest::addColumn<bool>("inTimer");      // the gateway's display read fails in the pass's timer poll
    QTest::addColumn<bool>("timerOn");
    QTest::addColumn<int>("address");       // the module the one error names
    QTest::addColumn<ErrorSource>("source"); // the work it says it cut

    QTest::newRow("the step, timer off") << true << false << false << 4 << ErrorSource::Command;
    QTest::newRow("the step, timer on") << true << false << true << 4 << ErrorSource::Command;
    QTest::newRow("the timer poll, timer on") << false << true << true << 1 << ErrorSource::Timer;
    QTest::newRow("both, timer on") << true << true << true << 4 << ErrorSource::Timer;
    QTest::newRow("both, timer off") << true << true << false << 4 << ErrorSource::Command;
}

void TestHandlerFaults::aStandFaultInAPassIsSaidOnce()
{
    QFETCH(bool, inStep);
    QFETCH(bool, inTimer);
    QFETCH(bool, timerOn);
    QFETCH(int, address);
    QFETCH(ErrorSource, source);
    StandThread worker;
    worker.Send(protocol::StartUnit("BKORD1", 34));
    if (timerOn) {
        worker.Send(protocol::Timer());
        QTRY_VERIFY_WITH_TIMEOUT(!worker.Starting(protocol::TimerAnswer(QString())).isEmpty(), 30000);
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(!worker.thread.CommandsWaiting() && worker.thread.PassesEnded() > 1, 30000);
    }
    // The worker is held between passes while the faults are laid, so that they fall in the pass of the
    // voltage change: the ten serial reads of its step, and that pass's display read.
    worker.thread.parked = false;
    worker.thread.suspended = true;
    QTRY_VERIFY_WITH_TIMEOUT(worker.thread.parked.load(), 30000);
    if (inStep)
        StandSim_InjectFault(4, 0x05, StandSimFaultStatus, kFailedExchange, 10);
    if (inTimer)
        StandSim_InjectFault(1, 0x0A, StandSimFaultStatus, kFailedExchange, 1);
    worker.ClearAnswers();
    worker.Send(protocol::SetVoltage(60));
    const quint64 passes = worker.thread.PassesEnded();
    worker.thread.suspended = false;
    // The pass of the step and two after it, which fail in nothing.
    QTRY_VERIFY_WITH_TIMEOUT(worker.thread.PassesEnded() >= passes + 3, 30000);

    const QList<protocol::Answer> errors = StandErrors(worker.Answers());
    QVERIFY2(errors.size() == 1, qPrintable(worker.Answers().join(QLatin1Char('\n'))));
    QCOMPARE(errors.first().standError->address, address);
    QCOMPARE(errors.first().standError->source, source);
    QVERIFY(standfault::IsStandModuleError(errors.first().standError->Error()));
}

// BRUSK's interface tests: one that passed, repeated with M1 silent, says the stand's failure, and the
// values that follow no longer say the interface passed.
void TestHandlerFaults::aTestCutShortShowsNoPass_data()
{
    QTest::addColumn<QString>("test"); // the request
    QTest::addColumn<int>("field");    // its pass in the values text (from 0)

    QTest::newRow("CAN2") << "CAN2" << 1;
    QTest::newRow("first RS-485 line") << "RS485_1" << 4;
    QTest::newRow("RS-232 line") << "RS232_2" << 6;
}

void TestHandlerFaults::aTestCutShortShowsNoPass()
{
    QFETCH(QString, test);
    QFETCH(int, field);
    StandThread worker;
    worker.Send(protocol::StartUnit("BRUSK2", 18));
    worker.Send(protocol::SetVoltage(48));
    worker.Send(protocol::SetParameters("0 "));
    auto passShown = [&worker, field] { return LastValuesFields(worker, field, field); };
    QTRY_COMPARE_WITH_TIMEOUT(passShown(), QStringLiteral("0"), 30000);
    worker.Send(protocol::Request(test));
    QTRY_COMPARE_WITH_TIMEOUT(passShown(), QStringLiteral("1"), 30000);

    StandSim_InjectFault(4, -1, StandSimFaultSilence, 0, kUntilCleared);
    worker.ClearAnswers();
    worker.Send(protocol::Request(test));
    auto requestFailed = [&worker] {
        for (const protocol::Answer& error : StandErrors(worker.Answers())) {
            if (error.standError->source == ErrorSource::Request)
                return true;
        }
        return false;
    };
    QTRY_VERIFY_WITH_TIMEOUT(requestFailed(), 30000);
    StandSim_ClearFaults();
    worker.ClearAnswers();
    QTRY_COMPARE_WITH_TIMEOUT(passShown(), QStringLiteral("0"), 30000);
}

// BNESTO's pulse count with the unit silent to both counter reads (its supply off): no count, where a
// difference of the two zeros put in their place (or of one zero and a reading) would stand as the
// pulses counted.
void TestHandlerFaults::aCountTheUnitDidNotGiveIsNone()
{
    StandThread worker;
    worker.Send(protocol::StartUnit("BNESTO1", 42));
    worker.Send(protocol::SetVoltage(48));
    worker.Send(protocol::SetParameters("1 5 26 0"));
    worker.Send(protocol::Stop());
    worker.Send(protocol::Request("0 100 50 "));
    QTRY_VERIFY_WITH_TIMEOUT(!worker.Starting(protocol::RequestAnswer(QString())).isEmpty(), 30000);
    QCOMPARE(worker.LastAfter(protocol::RequestAnswer(QString())), QStringLiteral("50"));

    // The unit without its supply: silent on its bus.
    worker.Send(protocol::SetVoltage(0));
    worker.ClearAnswers();
    worker.Send(protocol::Request("0 100 50 "));
    QTRY_VERIFY2_WITH_TIMEOUT(!worker.Starting(protocol::RequestAnswer(QString())).isEmpty(),
                              qPrintable(worker.Answers().join(QLatin1Char('\n'))), 30000);
    QCOMPARE(worker.LastAfter(protocol::RequestAnswer(QString())), QString());
    for (const protocol::Answer& error : StandErrors(worker.Answers()))
        QVERIFY2(!standfault::IsStandModuleError(error.standError->Error()), qPrintable(error.payload));
}

// BRUSK's GPS and GPRS statuses, which the unit reports itself: with the unit silent (its supply off)
// they are not the last ones it gave.
void TestHandlerFaults::aStatusTheUnitDidNotGiveIsNone()
{
    StandThread worker;
    worker.Send(protocol::StartUnit("BRUSK2", 18));
    worker.Send(protocol::SetVoltage(48));
    worker.Send(protocol::SetParameters("0 "));
    // Serial number, CAN2 pass, then the two statuses.
    auto statuses = [&worker] {
        const QString fields = LastValuesFields(worker, 0, 3);
        return fields.section(QLatin1Char(' '), 0, 0) + QLatin1Char('|') + fields.section(QLatin1Char(' '), 2, 3);
    };
    QTRY_COMPARE_WITH_TIMEOUT(statuses(), QStringLiteral("1008|1 1"), 30000);
    worker.Send(protocol::SetVoltage(0));
    worker.ClearAnswers();
    QTRY_COMPARE_WITH_TIMEOUT(statuses(), QStringLiteral("0|0 0"), 30000);
}

// BKIMO's key press with the unit silent to the read of the key it registered: the unit's error comes
// first, then the answer the failure cut short (the request kind alone), so that the window takes that
// answer as all that was read.
void TestHandlerFaults::theUnitsErrorComesBeforeTheAnswerItCut()
{
    StandThread worker;
    worker.Send(protocol::StartUnit("BKIMO2", 19));
    worker.Send(protocol::SetVoltage(0));
    QTRY_VERIFY_WITH_TIMEOUT(!worker.thread.CommandsWaiting() && worker.thread.PassesEnded() > 2, 30000);
    worker.ClearAnswers();
    worker.Send(protocol::Request("2 105"));
    const QString request = protocol::RequestAnswer(QString());
    QTRY_VERIFY_WITH_TIMEOUT(!worker.Starting(request).isEmpty(), 30000);
    const QStringList answers = worker.Answers();
    int answer = 0;
    while (answer < answers.size() && !answers.at(answer).startsWith(request))
        ++answer;
    QVERIFY2(answer > 0, qPrintable(answers.join(QLatin1Char('\n'))));
    QCOMPARE(answers.at(answer), protocol::RequestAnswer("2 "));
    const protocol::Answer error = protocol::ReadAnswer(answers.at(answer - 1));
    QVERIFY2(error.kind == protocol::AnswerKind::Error && error.standError, qPrintable(answers.join(QLatin1Char('\n'))));
    QCOMPARE(error.standError->source, ErrorSource::Request);
    QVERIFY(!standfault::IsStandModuleError(error.standError->Error()));
}

QTEST_GUILESS_MAIN(TestHandlerFaults)
#include "tst_handlerfaults.moc"
