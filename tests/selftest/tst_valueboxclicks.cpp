// The technician's clicks on a self-test value box while the box works on the stand: its reading timer
// (every second, each reading a painted wait of the self test's stand work) and its "Set" (a painted
// wait too) keep it inside a wait most of the time. Every click on the box's buttons made then is taken,
// once the work under way has ended: each "Set" sets its value, and the verdict decides the check. The
// stand answers late, so that the box is inside a wait at each click. Run on the offscreen platform and
// on an X display of its own, where the clicks are the X server's (tests/support/xdisplay.h).

#include "selftestfixture.h"

#include "tests/support/xdisplay.h"

#include <QPointer>

using namespace selftest;

namespace {

// How late each stand answer comes (real time) while the box is open.
constexpr int kLateAnswerMs = 80;
// The clicks on "Set" of a box that has it.
constexpr int kSetClicks = 3;
// Two clicks of the technician are this far apart at least (real time).
constexpr int kClickSpacingMs = 60;
// The whole row's bound.
constexpr int kRowMs = 15000;

bool IsValueBox(const QWidget* widget)
{
    const QLatin1String name(widget->metaObject()->className());
    return name == QLatin1String("ValueInputTestDialog") || name == QLatin1String("ValueReadTestDialog")
           || name == QLatin1String("ValueReadValueWriteTestDialog");
}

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
        SelfTestDialog window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        QPointer<QDialog> shown;
        bool boxCame = false;
        QPushButton* set = nullptr;
        // The box's own event loop's level (the check runs it from here): a level above it is a wait of
        // the box's work.
        const int boxLevel = QThread::currentThread()->loopLevel() + 1;
        const bool reads = box != QLatin1String("ValueInputTestDialog");
        int setsTaken = 0;
        int setsSent = 0;
        int sentInAWait = 0;
        bool verdictSent = false;
        QElapsedTimer sinceClick;
        QElapsedTimer row;
        row.start();
        QTimer technician;
        const auto click = [&](QPushButton* button) {
            sentInAWait += QThread::currentThread()->loopLevel() > boxLevel ? 1 : 0;
            sinceClick.start();
            testsupport::SendClick(button);
        };
        QObject::connect(&technician, &QTimer::timeout, [&] {
            if (row.elapsed() > kRowMs) {
                // The row ends (and fails): a box whose clicks went nowhere is closed.
                technician.stop();
                if (shown != nullptr)
                    shown->reject();
                return;
            }
            auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!boxCame) {
                if (modal == nullptr || !IsValueBox(modal) || !modal->windowHandle()->isExposed())
                    return;
                QCOMPARE(QLatin1String(modal->metaObject()->className()), box);
                shown = modal;
                boxCame = true;
                set = modal->findChild<QPushButton*>(QStringLiteral("SetButton"));
                if (set != nullptr)
                    QObject::connect(set, &QPushButton::clicked, [&setsTaken] { ++setsTaken; });
                StandSim_InjectFault(-1, -1, StandSimFaultDelay, testsupport::StandDelayLasting(kLateAnswerMs), -1);
                return;
            }
            if (modal != shown || verdictSent)
                return;
            const int level = QThread::currentThread()->loopLevel();
            if (sinceClick.isValid() && sinceClick.elapsed() < kClickSpacingMs)
                return;
            // A box with readings is clicked only inside a reading's (or a set's) wait; the first
            // "Set" of a box without readings starts the set whose wait the other clicks come in.
            if (level <= boxLevel && (reads || setsSent > 0))
                return;
            if (set != nullptr && setsSent < kSetClicks) {
                ++setsSent;
                click(set);
                return;
            }
            verdictSent = true;
            click(shown->findChild<QPushButton*>(passed ? QStringLiteral("pushButton_yes") : QStringLiteral("pushButton_no")));
        });
        technician.start(2);
        RunCheck(&window, check);
        technician.stop();
        StandSim_ClearFaults();
        qInfo("clicks sent: %d on Set, %s the verdict; %d of them inside a wait; sets taken %d", setsSent,
              verdictSent ? "and" : "not", sentInAWait, setsTaken);
        QVERIFY2(boxCame, "no value box came");
        QVERIFY(verdictSent);
        QCOMPARE(setsTaken, set != nullptr ? kSetClicks : 0);
        QCOMPARE(sentInAWait, setsSent + (reads ? 1 : 0));
        QCOMPARE(RowOutcome(&window, check), QLatin1String(passed ? "passed" : "failed"));
        QVERIFY2(testsupport::SupplyIsOff(), qPrintable(testsupport::SupplyState()));
    }
};

ORV_X_TEST_MAIN(TestValueBoxClicks)
#include "tst_valueboxclicks.moc"
