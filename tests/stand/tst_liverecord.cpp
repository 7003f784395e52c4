// A document written into a log as it goes (logwriting::LiveRecord), beside other writers of the log:
// a second record of the log (another program's job) and a program that holds the log's lock. Each
// record ends in the log whole, every line once and in order, the log a row of whole documents; and
// a disk that refuses room leaves the document as it was.

#include "stand/log/liverecord.h"
#include "stand/log/logappend.h"
#include "tests/support/heldfilelock.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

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
};

QTEST_GUILESS_MAIN(TestLiveRecord)
#include "tst_liverecord.moc"
