// The tests' hang watch (tests/support/hangwatch.cpp), every test program's: a row that hangs on
// purpose, in a run of this program of its own with a bound of 2 s, is named with its data tag, the
// windows up with their texts, and every thread's stack, and fails; the program ends long before
// CTest's limit. Two hangs: a box nobody answers inside a test's wait (the window thread turns the
// box's loop), and a window thread blocked outright (it turns none). A slow row that ends is named too,
// with its time, where it stood over a third of the bound.

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <condition_variable>
#include <cstring>
#include <mutex>

namespace {

// How the rows of the hanging program hang.
enum class Hang { BoxNobodyAnswers, WindowThreadBlocked, Slow };
const char kBoxText[] = "Nobody answers this box.";
const char kHangArgument[] = "--hang-on-purpose";

} // namespace

// The program's rows that hang; run only as a program of their own (kHangArgument).
class HangOnPurpose : public QObject
{
    Q_OBJECT

private slots:
    void hangs_data()
    {
        QTest::addColumn<int>("hang");
        const QByteArray only = qgetenv("ORV_HANG_ROW");
        if (only.isEmpty() || only == "box")
            QTest::newRow("a box nobody answers") << int(Hang::BoxNobodyAnswers);
        if (only.isEmpty() || only == "blocked")
            QTest::newRow("the window thread blocked") << int(Hang::WindowThreadBlocked);
        if (only.isEmpty() || only == "slow")
            QTest::newRow("a slow row") << int(Hang::Slow);
    }
    void hangs()
    {
        QFETCH(int, hang);
        if (Hang(hang) == Hang::BoxNobodyAnswers) {
            QMessageBox box(QMessageBox::Question, QStringLiteral("A question"), QString::fromLatin1(kBoxText),
                            QMessageBox::Yes | QMessageBox::No);
            QTimer::singleShot(0, &box, [&box] { box.exec(); });
            const bool never = QTest::qWaitFor([] { return false; }, 600000);
            Q_UNUSED(never)
        } else if (Hang(hang) == Hang::Slow) {
            // Half the bound the test gives this program: over its third, under the whole.
            QTest::qWait(qgetenv("ORV_TEST_HANG_S").toInt() * 1000 / 2);
        } else {
            std::mutex mutex;
            std::condition_variable never;
            std::unique_lock<std::mutex> lock(mutex);
            never.wait(lock, [] { return false; });
        }
    }
};

class TestHangWatch : public QObject
{
    Q_OBJECT

private slots:
    void aHangIsNamedAndFails_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<bool>("windowsRead");
        QTest::newRow("a box nobody answers, inside a test's wait") << "box" << "a box nobody answers" << true;
        QTest::newRow("the window thread blocked") << "blocked" << "the window thread blocked" << false;
    }
    // A row that ends after half its bound passes, and is named with the time it stood.
    void aSlowRowIsNamed()
    {
        QProcess slow;
        slow.setProcessChannelMode(QProcess::MergedChannels);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Wide enough that a busy machine's pauses never make the row's 4 s a hang.
        environment.insert(QStringLiteral("ORV_TEST_HANG_S"), QStringLiteral("8"));
        environment.insert(QStringLiteral("ORV_HANG_ROW"), QStringLiteral("slow"));
        slow.setProcessEnvironment(environment);
        slow.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kHangArgument)});
        QVERIFY(slow.waitForStarted(30000));
        QVERIFY(slow.waitForFinished(120000));
        const QString said = QString::fromUtf8(slow.readAll());
        qInfo().noquote() << "the slow program's log:\n" << said;
        QCOMPARE(slow.exitStatus(), QProcess::NormalExit);
        QCOMPARE(slow.exitCode(), 0);
        QVERIFY2(said.contains(QRegularExpression(QStringLiteral("hang watch: hangs\\(a slow row\\) stood about \\d+\\.\\d s, over a third of its bound"))),
                 "the slow row is not named");
        QVERIFY(!said.contains(QStringLiteral("past its bound")));
    }
    void aHangIsNamedAndFails()
    {
        QFETCH(QString, row);
        QFETCH(QString, tag);
        QFETCH(bool, windowsRead);
        QProcess hanging;
        hanging.setProcessChannelMode(QProcess::MergedChannels);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("ORV_TEST_HANG_S"), QStringLiteral("2"));
        environment.insert(QStringLiteral("ORV_HANG_ROW"), row);
        hanging.setProcessEnvironment(environment);
        QElapsedTimer clock;
        clock.start();
        hanging.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kHangArgument)});
        QVERIFY(hanging.waitForStarted(30000));
        // A hang bound only: the watch's 2 s, gdb's look at every thread, and a busy machine.
        QVERIFY2(hanging.waitForFinished(120000), "the hanging program did not end: the watch did not act");
        const QString said = QString::fromUtf8(hanging.readAll());
        qInfo().noquote() << "the hanging program's log, after" << clock.elapsed() << "ms:\n" << said;

        QCOMPARE(hanging.exitStatus(), QProcess::NormalExit);
        QVERIFY(hanging.exitCode() != 0);
        const QString where = QStringLiteral("hangs(%1)").arg(tag);
        QVERIFY2(said.contains(QStringLiteral("hang watch: %1 has run").arg(where)), "the hung row is not named");
        // The failure, in QtTest's own form, naming the row.
        QVERIFY2(said.contains(QRegularExpression(QStringLiteral("FAIL!  : (HangOnPurpose::)?%1 hang watch: the test has run past its bound")
                                                      .arg(QRegularExpression::escape(where)))),
                 "no failure line names the row");
        if (windowsRead) {
            QVERIFY2(said.contains(QStringLiteral("QMessageBox")) && said.contains(QStringLiteral("(modal, active)")),
                     "the box up is not named");
            QVERIFY2(said.contains(QString::fromLatin1(kBoxText)), "the box's text is not said");
            QVERIFY2(said.contains(QStringLiteral("button: &Yes")) || said.contains(QStringLiteral("button: Yes")),
                     "the box's buttons are not said");
        } else {
            QVERIFY2(said.contains(QStringLiteral("the window thread did not turn an event loop")),
                     "a blocked window thread is not said");
        }
        // Every thread's stack, the hung test function's frame among them.
        QVERIFY2(said.contains(QStringLiteral("hang watch: every thread's stack:")), "no stacks");
        QVERIFY2(said.contains(QRegularExpression(QStringLiteral("Thread \\d+ .*\\n#0 "))), "gdb printed no thread's stack");
        QVERIFY2(said.contains(QStringLiteral("HangOnPurpose::hangs")), "the hung function's frame is not in the stacks");
        QVERIFY2(!said.contains(QStringLiteral("no stacks: gdb could not be started")), "gdb is missing");
    }
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], kHangArgument) == 0) {
            HangOnPurpose hanging;
            return QTest::qExec(&hanging, QStringList{QString::fromLatin1(argv[0])});
        }
    }
    TestHangWatch test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_hangwatch.moc"
