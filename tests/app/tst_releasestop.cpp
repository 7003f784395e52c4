// The main window's connection ended on a stand that fails: the supply refusing every command (alone,
// or with M4 answering late), or the gateway silent. Ended by Disconnect or by the window's close, the
// release ends within half of its bound on the stand's clock (the waits it waited through, the settle
// pause after it included, and the late answers it took), the stand thread is never ended by force,
// the window never says that it waits past the bound, and the supply is either off or recorded as
// possibly left on.

#include "tests/app/stuckconnection.h"

#include "app/sleeppreventer.h"
#include "platform/windowthread.h"
#include "stand/standclock.h"
#include "stand/standframe.h"
#include "stand/supplyrecord.h"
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
enum class End { Disconnect, WindowClosed };

} // namespace

class TestReleaseStop : public QObject, protected StuckConnectionFixture
{
    Q_OBJECT

private slots:
    void initTestCase() { testsupport::ForcedStops::Install(qEnvironmentVariableIsSet("ORV_TEST_DEBUG")); }
    void init()
    {
        // The real last resort: a row that reached it would take a minute and fail on its time.
        windowthread::SetLastResortMs(windowthread::kLastResortMs);
        Open();
        QVERIFY(testsupport::OpenStand());
        supplyrecord::ResetForTest();
    }
    void cleanup() { CloseAndSwitchOff(); }

    void releaseOnAFailingStand_data();
    void releaseOnAFailingStand();
};

void TestReleaseStop::releaseOnAFailingStand_data()
{
    QTest::addColumn<int>("end");
    QTest::addColumn<int>("fault");
    const struct {
        const char* name;
        End end;
    } ends[] = {{"Disconnect", End::Disconnect}, {"window closed", End::WindowClosed}};
    const auto& faults = stopfaults::kFaults;
    for (const auto& end : ends) {
        for (const auto& fault : faults)
            QTest::addRow("%s, %s", end.name, fault.name) << int(end.end) << int(fault.fault);
    }
}

void TestReleaseStop::releaseOnAFailingStand()
{
    QFETCH(int, end);
    QFETCH(int, fault);
    window->show();
    Connect();
    QVERIFY(SuppliedOnChannel1());
    InjectFault(Fault(fault));

    // The pointer nudger's pauses, whole seconds each, are the program's but not the release's: it is
    // stopped so that the stand waits counted are the release's alone.
    if (auto* preventer = window->findChild<SleepPreventer*>()) {
        const windowthread::AllowWait allow("the test's own stop of the pointer nudger");
        preventer->Stop();
    }
    const int forcedBefore = testsupport::ForcedStops::Count();
    StandSim_ClearTrace();
    StandClock::MarkWaits();
    QElapsedTimer clock;
    clock.start();
    QString messages;
    if (End(end) == End::Disconnect) {
        Button("DisconnectButton")->click();
        QTRY_VERIFY_WITH_TIMEOUT(Button("butConnectBlock")->isEnabled(), 120000);
        messages = Messages();
    } else {
        window->close();
        window.reset();
    }
    const qint64 realMs = clock.elapsed();
    const quint64 lateMs = Fault(fault) == Fault::SupplyRefusesM4Late
                             ? quint64(testsupport::TraceTo(standframe::AddressM4).size()) * kM4LateMs
                             : 0;
    const quint64 standMs = StandClock::WaitedThroughMs() + lateMs;
    StandSim_ClearFaults();
    qInfo().noquote() << QTest::currentDataTag() << ": release" << standMs << "stand ms (" << lateMs
                      << "of late answers)," << realMs << "real ms";

    QCOMPARE(testsupport::ForcedStops::Count(), forcedBefore);
    QVERIFY2(standMs < kStandThreadStopMs / 2, qPrintable(QString::number(standMs) + " stand ms"));
    QVERIFY2(!messages.contains(QStringLiteral("still under way")), qPrintable(messages));
    if (!supplyrecord::LeftOn())
        QVERIFY2(testsupport::SupplyFeedsNothing(), qPrintable(testsupport::SupplyState()));
    else
        QVERIFY(Fault(fault) != Fault::GatewaySilent);
}

ORV_APP_TEST_MAIN(TestReleaseStop, "en_US.UTF-8")

#include "tst_releasestop.moc"
