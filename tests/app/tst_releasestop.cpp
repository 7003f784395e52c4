// The main window's connection ended on a stand that fails: the supply refusing every command (alone,
// or with M4 answering late), or the gateway silent. Ended by Disconnect or by the window's close, the
// release ends within half of its bound on the stand's clock (the waits it waited through, the settle
// pause after it included, and the late answers it took), the stand thread is never ended by force,
// the window never says that it waits past the bound, and the supply is either off or recorded as
// possibly left on. At the stand's real speed, M1 silent besides, the stand time the release waited
// through stays within its 5 s; its real time there is only printed (a figure for bench/, where
// bench_close.cpp's BM_Disconnect times the release on a stand that answers).

#include "tests/app/stuckconnection.h"

#include "app/sleeppreventer.h"
#include "platform/windowthread.h"
#include "stand/standclock.h"
#include "stand/standframe.h"
#include "stand/supplyrecord.h"
#include "tests/support/shard.h"
#include "tests/support/stopfaults.h"
#include "tests/support/standsim.h"
#include "tests/support/threadtermination.h"

#include <QElapsedTimer>
#include <QtTest>

using namespace apptest;
using namespace mainwindowtest;

namespace {

// The bound of the release's wait for its stand thread (app/mainwindow_connection.cpp).
constexpr quint64 kStandThreadStopMs = 10000;
using stopfaults::Fault;
using stopfaults::InjectFault;
using stopfaults::kM4LateMs;
// The bound of a release on the technician's clock (app/mainwindow_connection.cpp).
constexpr qint64 kReleaseBoundMs = 5000;
enum class End { Disconnect, WindowClosed };
const struct {
    const char* name;
    End end;
} kEnds[] = {{"Disconnect", End::Disconnect}, {"window closed", End::WindowClosed}};

} // namespace

class TestReleaseStop : public QObject, protected StuckConnectionFixture
{
    Q_OBJECT

private slots:
    void initTestCase() { testsupport::ForcedStops::Install(qEnvironmentVariableIsSet("ORV_TEST_DEBUG")); }
    void init()
    {
        // A release at the stand's real speed takes seconds: the rows are shared out.
        if (!testsupport::CurrentRowInThisShard())
            QSKIP("another share's row");
        // The real last resort: a row that reached it would take a minute and fail on its time.
        windowthread::SetLastResortMs(windowthread::kLastResortMs);
        Open();
        QVERIFY(testsupport::OpenStand());
        supplyrecord::ResetForTest();
    }
    void cleanup() { CloseAndSwitchOff(); }

    void releaseOnAFailingStand_data();
    void releaseOnAFailingStand();
    void releaseAtTheStandsRealSpeed_data();
    void releaseAtTheStandsRealSpeed();

private:
    struct Released {
        qint64 realMs = 0;
        // The stand waits the release waited through, and its late answers.
        quint64 standMs = 0;
        QString messages;
        int forcedBefore = 0;
    };
    // Connects, injects the fault, and ends the connection at the stand clock's scale; a failure is the
    // caller's row's.
    Released Release(End end, Fault fault, double scale);
};

namespace {

// A row per end of the connection and fault.
template <size_t N>
void AddReleaseRows(const stopfaults::NamedFault (&faults)[N])
{
    QTest::addColumn<int>("end");
    QTest::addColumn<int>("fault");
    for (const auto& end : kEnds) {
        for (const auto& fault : faults)
            QTest::addRow("%s, %s", end.name, fault.name) << int(end.end) << int(fault.fault);
    }
}

} // namespace

void TestReleaseStop::releaseOnAFailingStand_data()
{
    AddReleaseRows(stopfaults::kFaults);
}

TestReleaseStop::Released TestReleaseStop::Release(End end, Fault fault, double scale)
{
    Released released;
    window->show();
    Connect();
    [&] { QVERIFY(SuppliedOnChannel1()); }();
    InjectFault(fault);

    // The pointer nudger's pauses, whole seconds each, are the program's but not the release's: it is
    // stopped so that the stand waits counted are the release's alone.
    if (auto* preventer = window->findChild<SleepPreventer*>()) {
        const windowthread::AllowWait allow("the test's own stop of the pointer nudger");
        preventer->Stop();
    }
    released.forcedBefore = testsupport::ForcedStops::Count();
    StandSim_ClearTrace();
    const double testScale = StandClock::Scale();
    StandClock::SetScale(scale);
    StandClock::MarkWaits();
    QElapsedTimer clock;
    clock.start();
    if (end == End::Disconnect) {
        Button("DisconnectButton")->click();
        [&] { QTRY_VERIFY_WITH_TIMEOUT(Button("butConnectBlock")->isEnabled(), 120000); }();
        released.messages = Messages();
    } else {
        window->close();
        window.reset();
    }
    released.realMs = clock.elapsed();
    StandClock::SetScale(testScale);
    const quint64 lateMs = fault == Fault::SupplyRefusesM4Late
                             ? quint64(testsupport::TraceTo(standframe::AddressM4).size()) * kM4LateMs
                             : 0;
    released.standMs = StandClock::WaitedThroughMs() + lateMs;
    StandSim_ClearFaults();
    qInfo().noquote() << QTest::currentDataTag() << ": release" << released.standMs << "stand ms (" << lateMs
                      << "of late answers)," << released.realMs << "real ms";
    return released;
}

void TestReleaseStop::releaseOnAFailingStand()
{
    QFETCH(int, end);
    QFETCH(int, fault);
    const Released released = Release(End(end), Fault(fault), StandClock::Scale());
    if (QTest::currentTestFailed())
        return;

    QCOMPARE(testsupport::ForcedStops::Count(), released.forcedBefore);
    QVERIFY2(released.standMs < kStandThreadStopMs / 2, qPrintable(QString::number(released.standMs) + " stand ms"));
    QVERIFY2(!released.messages.contains(QStringLiteral("still under way")), qPrintable(released.messages));
    if (!supplyrecord::LeftOn())
        QVERIFY2(testsupport::SupplyFeedsNothing(), qPrintable(testsupport::SupplyState()));
    else
        QVERIFY(Fault(fault) != Fault::GatewaySilent);
}

void TestReleaseStop::releaseAtTheStandsRealSpeed_data()
{
    AddReleaseRows(stopfaults::kReleaseFaults);
}

// At the stand's real speed: the whole release (the switch-off, the settle pause after it, the thread's
// end and log, and at the window's close its line of a supply that may be on) waits through less than
// its bound of 5 s on the stand's clock, which the machine's load does not move, with no thread ended
// by force, and leaves the record of the supply and the words of the release as the stand left them: a
// supply that refused stays on record, with its module named, and says so. The test's real-time bound
// is a hang's: Disconnect's 120 s (24 times the 5 s).
void TestReleaseStop::releaseAtTheStandsRealSpeed()
{
    QFETCH(int, end);
    QFETCH(int, fault);
    const Released released = Release(End(end), Fault(fault), 1.0);
    if (QTest::currentTestFailed())
        return;

    QCOMPARE(testsupport::ForcedStops::Count(), released.forcedBefore);
    QVERIFY2(released.standMs < quint64(kReleaseBoundMs), qPrintable(QString::number(released.standMs) + " stand ms"));
    const bool supplyRefused = Fault(fault) == Fault::SupplyRefuses || Fault(fault) == Fault::SupplyRefusesM4Late;
    QCOMPARE(supplyrecord::LeftOn(), supplyRefused);
    if (supplyRefused) {
        QVERIFY2(supplyrecord::Current().problem.contains(QStringLiteral("Power supply (M2)")),
                 qPrintable(supplyrecord::Current().problem));
    } else {
        QVERIFY2(testsupport::SupplyFeedsNothing(), qPrintable(testsupport::SupplyState()));
    }
    if (End(end) == End::Disconnect) {
        QVERIFY2(!released.messages.contains(QStringLiteral("still under way")), qPrintable(released.messages));
        QCOMPARE(released.messages.contains(QStringLiteral("The unit's supply could not be switched off.")),
                 supplyRefused);
    }
}

ORV_APP_TEST_MAIN(TestReleaseStop, "en_US.UTF-8")

#include "tst_releasestop.moc"
