// A window's ordered stand work: works run one at a time in the order they were queued, each one's then
// runs on the window thread after its work, in the same order, and reads what its work wrote; the event
// that tells the window thread is one that thread made (an application's event filter reads every
// event, and under the thread sanitizer an event made by the worker fails the run).

#include "platform/orderedwork.h"
#include "tests/support/everyeventread.h"

#include <QTest>
#include <QThread>

#include <memory>
#include <vector>

class TestOrderedWork : public QObject
{
    Q_OBJECT

private slots:
    void thensRunInOrderOnTheWindowThread_data();
    void thensRunInOrderOnTheWindowThread();
};

void TestOrderedWork::thensRunInOrderOnTheWindowThread_data()
{
    // Rounds, so that the worker often posts while the window thread takes the events before (then
    // nothing but Qt's queue lock orders the event): under the thread sanitizer 5 of 6 runs of 5 rounds
    // reported an event made by the worker.
    QTest::addColumn<int>("round");
    for (int round = 1; round <= 20; ++round)
        QTest::addRow("round %d", round) << round;
}

void TestOrderedWork::thensRunInOrderOnTheWindowThread()
{
    const testsupport::EveryEventRead filter;
    constexpr int kWorks = 2000;
    // Written by each work, without a lock: its then reads it after the work.
    std::vector<int> written(kWorks, -1);
    std::vector<int> thens;
    bool onTheWindowThread = false;
    {
        windowthread::OrderedWork work;
        QThread* const windowThread = QThread::currentThread();
        for (int i = 0; i < kWorks; ++i) {
            work.Queue([&written, &onTheWindowThread, windowThread, i] {
                           if (QThread::currentThread() == windowThread)
                               onTheWindowThread = true;
                           written[size_t(i)] = i;
                       },
                       [&written, &thens, i] { thens.push_back(written[size_t(i)]); });
        }
        // A work waited for ends after every one queued before it.
        bool ranLast = false;
        work.Run([&ranLast, &written] { ranLast = written.back() == kWorks - 1; });
        QVERIFY(ranLast);
        QTRY_COMPARE_WITH_TIMEOUT(int(thens.size()), kWorks, 30000);
    }
    QVERIFY(!onTheWindowThread);
    for (int i = 0; i < kWorks; ++i)
        QCOMPARE(thens[size_t(i)], i);
    QVERIFY(filter.UserEventsRead() >= 1);
}

QTEST_MAIN(TestOrderedWork)
#include "tst_orderedwork.moc"
