// A document written into a log as it goes (logwriting::LiveRecord), beside other writers of the log:
// a second record of the log (another program's job) and a program that holds the log's lock. Each
// record ends in the log whole, every line once and in order, the log a row of whole documents; and
// a disk that refuses room leaves the document as it was.

#include "stand/log/liverecord.h"
#include "stand/log/logappend.h"
#include "tests/support/heldfilelock.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

using logwriting::LiveRecord;
using logwriting::writefault::Kind;

namespace {

const QByteArray kEnd("</body></html>");

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray Line(const char* record, int n)
{
    return QByteArray("<p>") + record + ' ' + QByteArray::number(n) + "</p>\n";
}

QByteArray Tail(int n)
{
    return QByteArray("<p>changed ") + QByteArray::number(n) + "</p>" + kEnd;
}

QByteArray LastWords(int64_t lost)
{
    return QByteArray("<p>lost ") + QByteArray::number(qint64(lost)) + "</p>" + kEnd;
}

// The log's documents, each of which must be whole.
QList<QByteArray> Documents(const QByteArray& log)
{
    QList<QByteArray> documents;
    int from = 0;
    for (int end = log.indexOf(kEnd); end >= 0; end = log.indexOf(kEnd, from)) {
        documents << log.mid(from, end + kEnd.size() - from);
        from = end + kEnd.size();
    }
    if (from < log.size())
        documents << log.mid(from);
    return documents;
}

// A record's lines in a document ("<p>a 7</p>" of record a): their numbers, in order.
QList<int> Numbers(const QByteArray& document, const char* record)
{
    QList<int> numbers;
    const QByteArray start = QByteArray("<p>") + record + ' ';
    for (int at = document.indexOf(start); at >= 0; at = document.indexOf(start, at + 1))
        numbers << document.mid(at + start.size(), document.indexOf('<', at + start.size()) - at - start.size()).toInt();
    return numbers;
}

// The files of their own beside the log, found as a taker of another program finds them.
QStringList SideFiles(const QString& log)
{
    const QFileInfo info(log);
    QStringList names = info.absoluteDir().entryList({info.completeBaseName() + "-unwritten-*"}, QDir::Files, QDir::Name);
    for (QString& name : names)
        name = info.absoluteDir().filePath(name);
    return names;
}

// Whether document is one whole record: one start, one end at its end, no NUL byte.
bool WholeDocument(const QByteArray& document)
{
    return document.startsWith("<html>") && document.count("<html>") == 1 && document.endsWith(kEnd)
           && document.count(kEnd) == 1 && !document.contains('\0');
}

} // namespace

class TestLiveRecord : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;

private slots:
    void cleanup() { logwriting::writefault::Set(Kind::None); }

    // Two records of one log at once, the second begun while the first writes, and a program that
    // holds the lock for a while: each record whole, each line once and in order, none inside another.
    void twoRecordsAndALockHolderKeepEachRecordWhole_data()
    {
        // A third program takes the lock before the first record's first flush (-1: none); the
        // records, which hold it from their first write to their end, leave it no other time.
        QTest::addColumn<int>("holdFrom");
        QTest::addColumn<int>("holdTo");   // and at which it lets go (-1: after both ended)
        QTest::addColumn<bool>("firstEndsFirst");
        QTest::newRow("neither held, the first ends first") << -1 << -1 << true;
        QTest::newRow("neither held, the second ends first") << -1 << -1 << false;
        QTest::newRow("held from the start for a while, the first ends first") << 0 << 30 << true;
        QTest::newRow("held from the start for a while, the second ends first") << 0 << 30 << false;
        QTest::newRow("held past both ends") << 0 << -1 << true;
    }
    void twoRecordsAndALockHolderKeepEachRecordWhole()
    {
        QFETCH(int, holdFrom);
        QFETCH(int, holdTo);
        QFETCH(bool, firstEndsFirst);
        const QString log = dir.filePath("twoRecords.html");
        QFile::remove(log);
        QVERIFY(QFile(log).open(QIODevice::WriteOnly));
        std::unique_ptr<testsupport::HeldFileLock> holder;
        LiveRecord a;
        LiveRecord b;
        a.Begin(log, "<html><body>\n", 0, "<p>running a</p>\n");
        const int flushes = 60;
        for (int n = 0; n < flushes; ++n) {
            if (n == holdFrom) {
                holder = std::make_unique<testsupport::HeldFileLock>(log, 60000);
                if (!holder->Held())
                    QSKIP(qPrintable(holder->Why()));
            }
            if (n == holdTo)
                holder.reset();
            if (n == 5)
                b.Begin(log, "<html><body>\n", 0, "<p>running b</p>\n");
            a.Add(Line("a", n), 1);
            QVERIFY2(a.Flush(Tail(n)) || holdFrom >= 0, "the first record, alone with the lock, is written");
            if (b.Open()) {
                b.Add(Line("b", n), 1);
                b.Flush(Tail(n));
            }
            // On disk at every flush: whole documents only.
            for (const QByteArray& document : Documents(ReadAll(log)))
                QVERIFY2(document.endsWith(kEnd) && document.count("<html>") == 1 && !document.contains('\0'), document.constData());
        }
        LiveRecord& first = firstEndsFirst ? a : b;
        LiveRecord& second = firstEndsFirst ? b : a;
        const auto lastWords = [](int64_t lost) { return LastWords(lost); };
        const LiveRecord::Outcome firstEnded = first.End("<p>end</p>\n", 1, kEnd, lastWords);
        const LiveRecord::Outcome secondEnded = second.End("<p>end</p>\n", 1, kEnd, lastWords);
        QVERIFY(firstEnded.whole && secondEnded.whole);
        if (holder) {
            // Both wait aside for the holder, whole; the next writer that gets the lock adds them.
            QCOMPARE(LiveRecord::Aside(log).size(), 2);
            QVERIFY(!LiveRecord::WriteAside(log));
            holder.reset();
            QVERIFY(LiveRecord::WriteAside(log));
        }
        QVERIFY(LiveRecord::Aside(log).isEmpty());
        const QList<QByteArray> documents = Documents(ReadAll(log));
        QCOMPARE(documents.size(), 2);
        for (const char* record : {"a", "b"}) {
            int found = 0;
            for (const QByteArray& document : documents) {
                QVERIFY(document.endsWith(kEnd) && document.count(kEnd) == 1 && document.count("<html>") == 1);
                const QList<int> numbers = Numbers(document, record);
                if (numbers.isEmpty())
                    continue;
                ++found;
                const int from = record == QByteArray("a") ? 0 : 5;
                QList<int> expected;
                for (int n = from; n < flushes; ++n)
                    expected << n;
                QCOMPARE(numbers, expected);
                // Ended: its running line a comment, its end behind its lines.
                QVERIFY(!document.contains("running") && document.contains("<!--") && document.contains("<p>end</p>\n" + kEnd));
            }
            QCOMPARE(found, 1);
        }
    }

    // The disk refuses room: at every flush the document on disk is whole; what was held is written,
    // in order, when room comes back, and where it never does the record ends with its count.
    void aDiskWithoutRoomLeavesTheDocumentAsItWas_data()
    {
        QTest::addColumn<int>("fullFrom");
        QTest::addColumn<int>("roomFrom"); // -1: never
        QTest::newRow("full from the start") << 0 << -1;
        QTest::newRow("full in the middle") << 10 << -1;
        QTest::newRow("full, then room again") << 10 << 30;
        QTest::newRow("full from the start, then room") << 0 << 30;
    }
    void aDiskWithoutRoomLeavesTheDocumentAsItWas()
    {
        QFETCH(int, fullFrom);
        QFETCH(int, roomFrom);
        const QString log = dir.filePath("fullDisk.html");
        QFile::remove(log);
        LiveRecord record;
        record.Begin(log, "<html><body>\n", 0, "<p>running</p>\n");
        QByteArray last;
        for (int n = 0; n < 40; ++n) {
            if (n == fullFrom)
                logwriting::writefault::Set(Kind::DiskFull, 0);
            if (n == roomFrom)
                logwriting::writefault::Set(Kind::None);
            // Long lines: each flush needs room beyond what was reserved before.
            record.Add(Line("a", n) + QByteArray(8000, ' '), 1);
            record.Flush(Tail(n));
            const QByteArray now = ReadAll(log);
            if (!now.isEmpty()) {
                QVERIFY2(now.endsWith(kEnd) && now.count(kEnd) == 1 && !now.contains('\0'), now.right(100).constData());
                // Nothing written before is taken back.
                QVERIFY(now.startsWith(last.left(last.indexOf("<p>changed"))));
            }
            last = now;
        }
        const LiveRecord::Outcome ended = record.End("<p>end</p>\n", 1, kEnd, [](int64_t lost) { return LastWords(lost); });
        logwriting::writefault::Set(Kind::None);
        const QByteArray written = ReadAll(log);
        const QList<int> numbers = Numbers(written, "a");
        if (roomFrom >= 0) {
            QVERIFY(ended.whole);
            QCOMPARE(numbers.size(), 40);
            for (int n = 0; n < numbers.size(); ++n)
                QCOMPARE(numbers.at(n), n);
            QVERIFY(written.endsWith("<p>end</p>\n" + kEnd) && written.count(kEnd) == 1);
            return;
        }
        QVERIFY(!ended.whole);
        QCOMPARE(ended.reason, QString("No space left on device"));
        QCOMPARE(ended.lost, 40 - numbers.size() + 1);
        // What room was reserved before the disk filled still took lines; nothing after it.
        QVERIFY(numbers.size() >= fullFrom && numbers.size() < 40);
        for (int n = 0; n < numbers.size(); ++n)
            QCOMPARE(numbers.at(n), n);
        if (fullFrom > 0)
            QVERIFY2(written.endsWith(LastWords(ended.lost)) && written.count(kEnd) == 1, written.right(200).constData());
        else
            QVERIFY(written.isEmpty());
    }

    // A record that waits for another program's lock has its document so far whole in a file of its
    // own at every flush, so that a program killed meanwhile loses none of it; no other writer takes
    // that file while the record may still write over it, and the log gets the record once.
    void aRecordWaitingForTheLockIsOnDiskWhole_data()
    {
        // What becomes of the waiting record: it ends before the lock is free; the lock is let go
        // while it runs; or it is given up before its end, as a program killed gives it up.
        QTest::addColumn<QString>("then");
        QTest::newRow("it ends while the lock is held") << "ends";
        QTest::newRow("the lock is let go while it runs") << "letGo";
        QTest::newRow("it is given up unended") << "givenUp";
    }
    void aRecordWaitingForTheLockIsOnDiskWhole()
    {
        QFETCH(QString, then);
        const QString log = dir.filePath("waiting.html");
        QFile::remove(log);
        for (const QString& side : SideFiles(log))
            QFile::remove(side);
        QVERIFY(QFile(log).open(QIODevice::WriteOnly));
        auto holder = std::make_unique<testsupport::HeldFileLock>(log, 60000);
        if (!holder->Held())
            QSKIP(qPrintable(holder->Why()));
        auto record = std::make_unique<LiveRecord>();
        record->Begin(log, "<html><body>\n", 0, "<p>running</p>\n");
        const int flushes = 10;
        for (int n = 0; n < flushes; ++n) {
            record->Add(Line("a", n), 1);
            QVERIFY(!record->Flush(Tail(n)));
            // On disk at once, whole: every line so far, in order, the running line, what changed.
            const QStringList sides = SideFiles(log);
            QCOMPARE(sides.size(), 1);
            const QByteArray side = ReadAll(sides.first());
            QVERIFY2(WholeDocument(side) && side.contains("<p>running</p>") && side.endsWith(Tail(n)), side.constData());
            QCOMPARE(Numbers(side, "a").size(), n + 1);
            // Not another writer's to take while the record may still write over it.
            QVERIFY(LiveRecord::Aside(log).isEmpty());
        }
        // A writer of the log that gets the lock now (the holder gone) leaves it to the record.
        holder.reset();
        QVERIFY(LiveRecord::WriteAside(log));
        QCOMPARE(SideFiles(log).size(), 1);
        QVERIFY(ReadAll(log).isEmpty());
        holder = std::make_unique<testsupport::HeldFileLock>(log, 60000);
        QVERIFY(holder->Held());

        const auto lastWords = [](int64_t lost) { return LastWords(lost); };
        bool ended = true;
        if (then == "ends") {
            const LiveRecord::Outcome outcome = record->End("<p>end</p>\n", 1, kEnd, lastWords);
            QVERIFY(outcome.whole);
            // The finished file in the growing one's place, never both.
            QCOMPARE(SideFiles(log), QStringList{outcome.aside});
            QVERIFY(!outcome.aside.contains("growing"));
            QVERIFY(WholeDocument(ReadAll(outcome.aside)));
            holder.reset();
        } else if (then == "letGo") {
            holder.reset();
            record->Add(Line("a", flushes), 1);
            QVERIFY(record->Flush(Tail(flushes)));
            // In the log now: the file of its own has gone.
            QVERIFY(SideFiles(log).isEmpty());
            QVERIFY(record->End("<p>end</p>\n", 1, kEnd, lastWords).whole);
        } else {
            record.reset();
            ended = false;
            holder.reset();
        }
        // The next writer of the log takes what waits, once.
        LiveRecord next;
        next.Begin(log, "<html><body>\n", 0, "<p>running b</p>\n");
        next.Add(Line("b", 0), 1);
        QVERIFY(next.Flush(Tail(0)));
        QVERIFY(next.End("<p>end</p>\n", 1, kEnd, lastWords).whole);
        QVERIFY(SideFiles(log).isEmpty());
        const QList<QByteArray> documents = Documents(ReadAll(log));
        QCOMPARE(documents.size(), 2);
        for (const QByteArray& document : documents)
            QVERIFY2(WholeDocument(document), document.constData());
        QList<int> expected;
        for (int n = 0; n < flushes + (then == "letGo" ? 1 : 0); ++n)
            expected << n;
        QCOMPARE(Numbers(documents.at(0), "a"), expected);
        QVERIFY(Numbers(documents.at(1), "a").isEmpty());
        QCOMPARE(Numbers(documents.at(1), "b"), QList<int>{0});
        // An ended record's running line is a comment; a record given up keeps it: it was cut short.
        QCOMPARE(documents.at(0).contains("<p>running</p>"), !ended);
    }

    // The growing file of another program is left while that program runs, and taken once it has
    // ended (its id no process's). Killed in the middle of writing it over, that program left the
    // save's temporary file beside it, a part of the record's next version (or, killed at its first
    // write, beside no growing file): never taken, and gone once the program has ended.
    void anotherProgramsGrowingFileWaitsForItsEnd_data()
    {
        QTest::addColumn<qint64>("pid");
        QTest::addColumn<bool>("growing"); // the growing file was written whole once
        QTest::addColumn<bool>("taken");
        QTest::newRow("its program runs") << qint64(::getppid()) << true << false;
        QTest::newRow("its program has ended") << qint64(2147483646) << true << true;
        QTest::newRow("its program runs, killed at its first write") << qint64(::getppid()) << false << false;
        QTest::newRow("its program has ended, killed at its first write") << qint64(2147483646) << false << true;
    }
    void anotherProgramsGrowingFileWaitsForItsEnd()
    {
        QFETCH(qint64, pid);
        QFETCH(bool, growing);
        QFETCH(bool, taken);
        const QString log = dir.filePath("another.html");
        QFile::remove(log);
        const QString side = dir.filePath(QString("another-unwritten-20260101-120000-000-%1-growing.html").arg(pid));
        if (growing) {
            QFile file(side);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("<html><body>\n<p>running</p>\n" + Line("a", 0) + Tail(0));
        }
        const QString leftover = side + ".Xq3vZb";
        {
            QFile file(leftover);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("<html><body>\n<p>running</p>\n" + Line("a", 0) + Line("a", 1));
        }
        // A file of this program's own beside it is never another's leftover.
        const QString own = dir.filePath(QString("another-unwritten-20260101-120000-000-%1-growing.html.Kp2wQe")
                                             .arg(QCoreApplication::applicationPid()));
        {
            QFile file(own);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        QCOMPARE(LiveRecord::Aside(log).isEmpty(), !(taken && growing));
        QVERIFY(LiveRecord::WriteAside(log));
        QCOMPARE(QFileInfo::exists(side), growing && !taken);
        QCOMPARE(QFileInfo::exists(leftover), !taken);
        QVERIFY(QFileInfo::exists(own));
        QCOMPARE(Numbers(ReadAll(log), "a"), taken && growing ? QList<int>{0} : QList<int>());
        QFile::remove(side);
        QFile::remove(leftover);
        QFile::remove(own);
    }
};

QTEST_GUILESS_MAIN(TestLiveRecord)
#include "tst_liverecord.moc"
