// The system's requests to end the program (SIGTERM, SIGINT, SIGHUP) reach the window thread as calls
// of the close it was given, in the order they came, whichever thread the signal hit; the signals'
// earlier handling is back once the object has gone. (The real program's end on them: tst_programends.)

#include "platform/terminatesignals.h"

#include <QThread>
#include <QtTest>

#include <csignal>
#include <thread>

#include <signal.h>
#include <unistd.h>

class TestTerminateSignals : public QObject
{
    Q_OBJECT

private slots:
    void eachRequestClosesOnTheWindowThread_data()
    {
        QTest::addColumn<int>("signal");
        QTest::addColumn<bool>("fromAnotherThread");
        for (const auto& signal : {std::make_pair("SIGTERM", SIGTERM), std::make_pair("SIGINT", SIGINT),
                                   std::make_pair("SIGHUP", SIGHUP)}) {
            QTest::newRow(signal.first) << signal.second << false;
            QTest::newRow(qPrintable(QStringLiteral("%1 to another thread").arg(QLatin1String(signal.first))))
                << signal.second << true;
        }
    }
    void eachRequestClosesOnTheWindowThread()
    {
        QFETCH(int, signal);
        QFETCH(bool, fromAnotherThread);
        QList<int> closes;
        bool onWindowThread = true;
        platform::TerminateSignals terminate([&](int number) {
            closes << number;
            onWindowThread = onWindowThread && QThread::currentThread() == QCoreApplication::instance()->thread();
        });
        QVERIFY(terminate.Installed());
        if (fromAnotherThread) {
            // The thread blocks nothing: the signal is taken by whichever thread the system picks.
            std::thread other([signal] { ::kill(::getpid(), signal); });
            other.join();
        } else {
            QCOMPARE(::raise(signal), 0);
        }
        // Nothing is done in the handler itself: the close comes with the window thread's next turn.
        QTRY_COMPARE(closes, QList<int>{signal});
        QVERIFY(onWindowThread);
        // Again while that close is under way: handed on again, for the close rule to ignore.
        QCOMPARE(::raise(SIGTERM), 0);
        QCOMPARE(::raise(signal), 0);
        QTRY_COMPARE(closes, (QList<int>{signal, SIGTERM, signal}));
    }

    void theEarlierHandlingComesBack()
    {
        struct sigaction ignore = {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        struct sigaction before = {};
        QCOMPARE(sigaction(SIGHUP, &ignore, &before), 0);
        {
            platform::TerminateSignals terminate([](int) {});
            QVERIFY(terminate.Installed());
            struct sigaction during = {};
            sigaction(SIGHUP, nullptr, &during);
            QVERIFY(during.sa_handler != SIG_IGN && during.sa_handler != SIG_DFL);
            // One taker at a time: a second one leaves the first's in place.
            platform::TerminateSignals second([](int) {});
            QVERIFY(!second.Installed());
        }
        struct sigaction after = {};
        sigaction(SIGHUP, nullptr, &after);
        QVERIFY(after.sa_handler == SIG_IGN);
        sigaction(SIGHUP, &before, nullptr);
        // And a new taker gets them again.
        platform::TerminateSignals again([](int) {});
        QVERIFY(again.Installed());
    }
};

QTEST_GUILESS_MAIN(TestTerminateSignals)
#include "tst_terminatesignals.moc"
