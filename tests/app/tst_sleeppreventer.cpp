// The sleep preventer: it nudges the pointer and back, and stops at once whenever asked.

#include "tests/app/appsupport.h"

#include "app/sleeppreventer.h"
#include "platform/pointer.h"
#include "stand/standclock.h"

#include <QCursor>
#include <QElapsedTimer>

namespace {

QStringList warnings;

void CollectWarnings(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtWarningMsg && text.contains(QLatin1String("SLEEPPREVENTER")))
        warnings << text;
}

} // namespace

class TestSleepPreventer : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        warnings.clear();
        qInstallMessageHandler(CollectWarnings);
        QCursor::setPos(200, 150);
        QCOMPARE(QCursor::pos(), QPoint(200, 150));
    }

    void cleanup()
    {
        qInstallMessageHandler(nullptr);
        StandClock::SetScale(0.01);
    }

    void stopDuringThePauseEndsAtOnceWithThePointerBack()
    {
        // The pause at four times its length (20 s), longer than the stop's own wait for the thread
        // (kPauseMs of real time): a pause that the stop did not cut ends the thread by force, and warns.
        StandClock::SetScale(4.0);
        SleepPreventer preventer(nullptr);
        preventer.start(QThread::InheritPriority);
        QTRY_COMPARE_WITH_TIMEOUT(QCursor::pos(), QPoint(201, 151), 2000);

        // The pause was cut, not waited out: the stop ends the thread without forcing it (no warning
        // below). The real-time bound is a hang's, ten times the 1 s it once had.
        QElapsedTimer clock;
        clock.start();
        preventer.Stop();
        QVERIFY2(clock.elapsed() < 10000, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(preventer.isFinished());
        // Back at once, without waiting for the event loop (which has ended when the program stops).
        QCOMPARE(QCursor::pos(), QPoint(200, 150));
        QVERIFY(warnings.isEmpty());
    }

    void keepsNudgingBackAndForth()
    {
        StandClock::SetScale(0.01);
        const int movesBefore = platform::PointerMoveCount();
        SleepPreventer preventer(nullptr);
        preventer.start(QThread::InheritPriority);
        QTRY_VERIFY_WITH_TIMEOUT(platform::PointerMoveCount() - movesBefore >= 6, 5000);
        preventer.Stop();
        // Every forward nudge was followed by its way back.
        QCOMPARE((platform::PointerMoveCount() - movesBefore) % 2, 0);
        QCOMPARE(QCursor::pos(), QPoint(200, 150));
        QVERIFY(warnings.isEmpty());
    }

    void stopBeforeTheThreadRunsIsNotLost()
    {
        // As above: a lost stop leaves a pause of 20 s, which the stop ends by force, and warns.
        StandClock::SetScale(4.0);
        const int movesBefore = platform::PointerMoveCount();
        QElapsedTimer clock;
        clock.start();
        SleepPreventer preventer(nullptr);
        preventer.start(QThread::InheritPriority);
        preventer.Stop();
        // A hang's bound, ten times the 1 s it once had.
        QVERIFY2(clock.elapsed() < 10000, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(preventer.isFinished());
        QVERIFY(warnings.isEmpty());
        QCOMPARE((platform::PointerMoveCount() - movesBefore) % 2, 0);
        QCOMPARE(QCursor::pos(), QPoint(200, 150));
    }
};

ORV_APP_TEST_MAIN(TestSleepPreventer, "en_US.UTF-8")

#include "tst_sleeppreventer.moc"
