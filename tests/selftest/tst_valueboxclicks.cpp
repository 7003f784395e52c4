// The technician's clicks on a self-test value box while the box reads the stand: its readings tick on
// its timer and run on the window's worker, so the box takes every click while its stand work is under
// way. Ten clicks: "Set" nine times and then the verdict ("Test passed" or "Test failed"); a box without
// "Set" takes the verdict (tests/support/valueboxclicks.h). The stand's answer is held at each click (a
// reading's, or the setting's of the click before; the first click of a box that does not read finds
// nothing under way) and let go only once the click was taken: a click that waits for the stand work
// never comes while it is held, and the row fails. Each click is taken once, in order; the verdict
// decides the check. How soon a click is taken is a figure of bench/bench_valueboxclicks.cpp. Run on
// the offscreen platform and on an X display of its own, where the clicks are the X server's
// (tests/support/xdisplay.h).

#include "selftestfixture.h"

#include "tests/support/exchangehold.h"
#include "tests/support/valueboxclicks.h"
#include "tests/support/xdisplay.h"

#include <QList>

using namespace selftest;
using testsupport::ValueBoxTechnician;

namespace {

// A hang's bounds: a click's wait for the held stand work (its figure, about 100 ms, is the
// benchmark's), and the whole row's.
constexpr int kHoldBoundMs = 10000;
constexpr int kRowMs = 60000;

} // namespace

class TestValueBoxClicks : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(testsupport::OpenStand()); }
    void cleanup() { StandSim_ClearFaults(); }

    void everyClickDuringTheBoxsWorkIsTaken_data()
    {
        QTest::addColumn<int>("check");
        QTest::addColumn<QString>("box");
        QTest::addColumn<bool>("passed");
        for (const CheckBox& row : kCheckBoxes) {
            const QString box = QLatin1String(row.box);
            if (!box.startsWith(QLatin1String("Value")))
                continue;
            for (const bool passed : {true, false})
                QTest::newRow(qPrintable(QStringLiteral("check %1, %2, %3").arg(row.check).arg(box, passed ? "Test passed" : "Test failed")))
                    << row.check << box << passed;
        }
    }
    void everyClickDuringTheBoxsWorkIsTaken()
    {
        QFETCH(int, check);
        QFETCH(QString, box);
        QFETCH(bool, passed);
        // Outlives the window, whose worker's exchanges it may hold.
        testsupport::ExchangeHold hold(kHoldBoundMs);
        SelfTestDialog window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        ValueBoxTechnician technician(passed, kHoldBoundMs, kRowMs);
        // Per click: whether the stand's answer was held as it was sent and as it was taken.
        QList<bool> heldAtSend;
        QList<bool> heldAtTaken;
        technician.came = [&](QDialog*) {
            // The box's first stand work from now on is held.
            hold.Arm();
        };
        technician.mayClick = [&](int click) {
            return hold.Held() || (click == 0 && !ValueBoxTechnician::Reads(technician.boxClass));
        };
        // The exchange held as the click was sent: let go once it was taken, and none held after it.
        int heldAtClick = 0;
        technician.sent = [&](int) {
            heldAtSend << hold.Held();
            heldAtClick = hold.Held() ? hold.Taken() : 0;
        };
        technician.taken = [&](int) {
            heldAtTaken << hold.Held();
            if (technician.verdictTaken) {
                hold.Disarm();
                return;
            }
            // The next stand work is held for the next click, then this one goes on.
            hold.Arm();
            hold.ReleaseUpTo(heldAtClick);
        };
        technician.Start();
        RunCheck(&window, check);
        technician.Stop();
        hold.Disarm();
        StandSim_ClearFaults();
        const auto joined = [](const QList<bool>& flags) {
            QString text;
            for (const bool flag : flags)
                text += flag ? QLatin1Char('h') : QLatin1Char('-');
            return text;
        };
        qInfo("clicks sent: %d on Set, %s the verdict; sets taken %d; held at each click's sending %s, at its taking %s; "
              "exchanges held %d, held to the bound %d",
              technician.setsSent, technician.verdictSent ? "and" : "not", technician.setsTaken,
              qPrintable(joined(heldAtSend)), qPrintable(joined(heldAtTaken)), hold.Taken(), hold.GaveUp());
        QVERIFY2(technician.boxCame, "no value box came");
        QCOMPARE(technician.boxClass, box);
        QVERIFY(technician.verdictSent);
        QVERIFY(technician.verdictTaken);
        QCOMPARE(technician.setsTaken, technician.hasSet ? ValueBoxTechnician::kClicks - 1 : 0);
        QCOMPARE(technician.pending, 0);
        QCOMPARE(technician.takenCount, technician.setsSent + 1);
        // Every click came while the stand work was held and was taken before it was let go (the first
        // click of a box that does not read found none under way).
        const int unheld = ValueBoxTechnician::Reads(box) ? 0 : 1;
        QCOMPARE(heldAtSend.size(), technician.takenCount);
        QCOMPARE(heldAtTaken.size(), technician.takenCount);
        for (int i = unheld; i < heldAtTaken.size(); ++i) {
            QVERIFY2(heldAtSend.at(i) && heldAtTaken.at(i),
                     qPrintable(QStringLiteral("click %1 was not taken while the stand's answer was held").arg(i + 1)));
        }
        QCOMPARE(hold.GaveUp(), 0);
        QCOMPARE(hold.Taken(), technician.takenCount - unheld);
        QCOMPARE(RowOutcome(&window, check), QLatin1String(passed ? "passed" : "failed"));
        QVERIFY2(testsupport::SupplyIsOff(), qPrintable(testsupport::SupplyState()));
    }
};

ORV_X_TEST_MAIN(TestValueBoxClicks)
#include "tst_valueboxclicks.moc"
