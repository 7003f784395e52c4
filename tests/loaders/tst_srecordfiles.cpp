// S-record files as technicians bring them, through the whole-file check and the programming of
// both loaders on the simulated stand: a file is either refused before anything is erased, or every
// data byte of its S2 records is read back from the unit's FLASH, the rest of each page erased.

#include "loaders/bdmthread.h"
#include "loaders/canthread.h"
#include "stand/orv_library.h"
#include "tests/support/firmwarefiles.h"
#include "tests/support/flashwrites.h"
#include "tests/support/loaderjob.h"
#include "tests/support/programfile.h"
#include "tests/support/standsim.h"
#include "tests/support/withoutwindows.h"

#include <QCoreApplication>
#include <QDir>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <functional>

using namespace testsupport;

namespace {

// The data a file should leave in FLASH, by S-record address.
using Expected = QMap<uint32_t, uint8_t>;

// One data record to be put in a file: the address of its first byte and the bytes that follow
// from there.
struct Record {
    uint32_t address;
    QByteArray data;
};

// Gives each data byte its own address, so the result no longer depends on how the data was cut
// into records. Addresses that no record covers are absent from the map. If two records gave the
// same address the later byte would win here, but the rows that do so expect a refusal and carry
// an empty map.
Expected Spread(const QList<Record>& records)
{
    Expected bytes;
    for (const Record& record : records) {
        for (int i = 0; i < record.data.size(); ++i)
            bytes[record.address + static_cast<uint32_t>(i)] = static_cast<uint8_t>(record.data[i]);
    }
    return bytes;
}

// Keeps the order of the records, one S2 line each. Neither a header nor an end record is added,
// so that each row can choose its own or leave it out.
QStringList Lines(const QList<Record>& records)
{
    QStringList lines;
    for (const Record& record : records)
        lines << S2(record.address, record.data);
    return lines;
}

// Puts the line ending after the last line too, not just between lines. The rows that need an
// unterminated last line append it to the result themselves.
QByteArray Join(const QStringList& lines, const char* end = "\n")
{
    return (lines.join(QLatin1String(end)) + QLatin1String(end)).toLatin1();
}

// The erases the job asked for: the BDM target's mass erases, the CAN boot loader's erase messages.
int Erases(bool can)
{
    // An empty answer gives -1, which equals neither the 0 expected of a refused file nor the 1 of
    // a programmed one, so a counter that could not be read fails the test instead of passing as
    // "nothing erased". The cast keeps a byte above 127 from turning negative.
    if (!can) {
        const QByteArray erases = SimState(2, "massErases");
        return erases.isEmpty() ? -1 : static_cast<uint8_t>(erases[0]);
    }
    // Messages are matched by how they begin, so whatever follows these bytes in a payload does
    // not affect the count.
    const QByteArray erase = Bytes({0x05, 0x01, 0x00, 0x07, 0xE5, 0x00, 0x08, 0x80, 0xAB});
    int count = 0;
    for (const QByteArray& payload : PayloadsTo(1))
        count += payload.startsWith(erase) ? 1 : 0;
    return count;
}

// "place: bytes" of each page, for comparing what was written with what the file gives.
QStringList Described(const QList<FlashWrite>& writes)
{
    // Order and repeats are kept, so comparing two such lists also catches a page written twice,
    // left out or written out of turn. The place is padded to six hex digits.
    QStringList lines;
    for (const FlashWrite& write : writes)
        lines << QStringLiteral("%1: %2").arg(write.place, 6, 16, QLatin1Char('0')).arg(QString::fromLatin1(write.bytes.toHex()));
    return lines;
}

} // namespace

// Lets addColumn and QFETCH carry a list of records. It specialises a Qt template, so it has to
// stand outside the unnamed namespace.
Q_DECLARE_METATYPE(QList<Record>)

class TestSRecordFiles : public QObject
{
    Q_OBJECT

    testsupport::BootImageFolder folder;

private slots:
    // If this fails, Qt Test runs none of the test functions.
    void initTestCase()
    {
        // The BDM loader writes the boot loader after the firmware.
        QVERIFY(folder.Enter());
    }
    void cleanupTestCase()
    {
        folder.Leave();
        testsupport::CloseStand();
    }

    void checkThenProgram_data()
    {
        QTest::addColumn<bool>("can");
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<Expected>("expected"); // what FLASH holds afterwards
        QTest::addColumn<QString>("refusal");   // empty: accepted and programmed

        // The second record starts where the first ends (0x7F4000 + 16 = 0x7F4010), so these two
        // share a page, while the third lies in another one.
        const QList<Record> records{{0x7F4000, Counting(16)}, {0x7F4010, Counting(16, 0x31)}, {0x7E0100, Counting(8, 0x61)}};
        const Expected data = Spread(records);
        const QStringList lines = Lines(records);
        const QString header = SRecord('0', 0, "fw", 2);

        // The index counts data records, not lines of the file: the header comes first, so index 1
        // is the third line. With an empty indent this is simply the plain file.
        auto indented = [&](int line, const QString& indent) {
            QStringList changed = lines;
            changed[line] = indent + changed[line];
            return Join(QStringList{header} + changed + QStringList{S9()});
        };
        QStringList everyIndented;
        for (const QString& line : QStringList{header} + lines + QStringList{S9()})
            everyIndented << QStringLiteral(" \t ") + line + QStringLiteral("  ");
        // The S5 record counts 5 because, once mixed below, five data records stand before it: the
        // S1, the S3 and the three S2. The S1 and S3 data is not in the expected map, as only S2
        // data is to reach FLASH.
        const QStringList otherTypes{SRecord('0', 0, "hdr", 2), SRecord('1', 0x1000, Counting(4), 2),
                                     SRecord('3', 0x00100000, Counting(4), 4), SRecord('5', 5, QByteArray(), 2),
                                     SRecord('7', 0, QByteArray(), 4), SRecord('8', 0, QByteArray(), 3)};
        QStringList mixed;
        for (int i = 0; i < lines.size(); ++i)
            mixed << otherTypes[i] << lines[i];
        // The loop above used up one other record per S2 line; the remaining ones (S5, S7, S8)
        // follow all the data, which is what makes the count of 5 match.
        mixed << otherTypes.mid(lines.size()) << S9();
        // The first record has 16 bytes in page 0x7F4080 and 16 in page 0x7F4100; the second has 8
        // in page 0x7D3F80 and 8 in page 0x7D4000.
        const QList<Record> crossing{{0x7F40F0, Counting(32, 0x80)}, {0x7D3FF8, Counting(16, 0x10)}};
        // An S2 line has 10 characters before its data (type, byte count, three address bytes), so
        // index 14 is the first digit of the third data byte. The length stays right and only the
        // digit is wrong.
        QString badHex = lines[1];
        badHex[14] = QLatin1Char('G');

        // A refused row leaves expected empty, since FLASH is not compared for it.
        struct Row {
            const char* name;
            QByteArray file;
            Expected expected;
            QString refusal;
        };
        // Line numbers in the refusals count from 1 and include the header where a row has one.
        // Cutting a line to 17 characters leaves half a byte, while 18 leaves whole bytes but
        // fewer than its byte count states. The repeated address 0x7F4008 falls inside the first
        // record (0x7F4000 to 0x7F400F), and 0x7FFFF8 + 16 goes beyond 0x7FFFFF.
        const QList<Row> rows{
            {"plain", Join(QStringList{header} + lines + QStringList{S9()}), data, ""},
            {"one line indented by a blank", indented(1, " "), data, ""},
            {"one line indented by a tab", indented(2, "\t"), data, ""},
            {"every line indented", Join(everyIndented), data, ""},
            {"CRLF endings", Join(QStringList{header} + lines + QStringList{S9()}, "\r\n"), data, ""},
            {"S0 S1 S3 S5 S7 S8 between S2 records", Join(mixed), data, ""},
            {"a blank line", Join(QStringList{header, lines[0], QString(), lines[1], " \t", lines[2], S9()}), data, ""},
            {"records crossing page boundaries", Join(Lines(crossing) << S9()), Spread(crossing), ""},
            // The file's end: an end record of any address width, or a count of its data records as
            // srec_cat writes without a start address; a count that disagrees with them is refused.
            {"ends with S8 instead of S9", Join(lines + QStringList{SRecord('8', 0, QByteArray(), 3)}), data, ""},
            {"ends with S7 instead of S9", Join(lines + QStringList{SRecord('7', 0, QByteArray(), 4)}), data, ""},
            {"ends with an S5 count that matches", Join(QStringList{header} + lines + QStringList{SRecord('5', 3, QByteArray(), 2)}),
             data, ""},
            {"ends with an S6 count that matches", Join(lines + QStringList{SRecord('6', 3, QByteArray(), 3)}), data, ""},
            {"S1 and S3 records are counted", Join(QStringList{SRecord('1', 0x1000, Counting(4), 2)} + lines
                                                   + QStringList{SRecord('3', 0x100000, Counting(4), 4), SRecord('5', 5, QByteArray(), 2)}),
             data, ""},
            {"ends with an S5 count one short", Join(lines + QStringList{SRecord('5', 2, QByteArray(), 2)}), Expected(),
             "Line 4 of the firmware file: the S5 record counts 2 data records, but the file has 3 before it"},
            {"ends with an S6 count one over", Join(lines + QStringList{SRecord('6', 4, QByteArray(), 3)}), Expected(),
             "Line 4 of the firmware file: the S6 record counts 4 data records, but the file has 3 before it"},
            {"an S5 count that disagrees, before S9", Join(lines + QStringList{SRecord('5', 1, QByteArray(), 2), S9()}), Expected(),
             "Line 4 of the firmware file: the S5 record counts 1 data records"},
            {"data after a matching S5 count", Join(lines.mid(0, 2) + QStringList{SRecord('5', 2, QByteArray(), 2), lines[2]}),
             Expected(), "The firmware file has neither an end record (S7, S8, S9) nor a record count (S5, S6)"},
            {"an S5 record with its count cut", Join(lines + QStringList{SRecord('5', 3, QByteArray(), 1)}), Expected(),
             "Line 4 of the firmware file: an S5 record of the wrong length"},
            {"truncated last line", Join(QStringList{header} + lines).append(lines[0].left(17).toLatin1()), Expected(),
             "Line 5 of the firmware file: an odd number of hex digits"},
            {"last record cut short", Join(QStringList{header} + lines + QStringList{lines[0].left(18)}), Expected(),
             "Line 5 of the firmware file: the byte count"},
            {"bad hex inside S2", indented(0, "").replace(lines[1].toLatin1(), badHex.toLatin1()), Expected(),
             "Line 3 of the firmware file: a character that is not a hex digit"},
            {"S2 with a blank inside", Join(QStringList{lines[0].left(12) + " " + lines[0].mid(12), S9()}), Expected(),
             "Line 1 of the firmware file: an odd number of hex digits"},
            {"the same address twice", Join(lines + Lines({{0x7F4008, Counting(4)}}) << S9()), Expected(),
             "Line 4 of the firmware file: address 0x7F4008 is given earlier in the file"},
            {"vector record running past the map", Join(lines + Lines({{0x7FFFF8, Counting(16)}}) << S9()), Expected(),
             "Line 4 of the firmware file: the record from address 0x7FFFF8 runs past the top of the unit's memory"},
            {"no end record", Join(lines), Expected(),
             "The firmware file has neither an end record (S7, S8, S9) nor a record count (S5, S6) that matches its data records"},
        };
        // Both loaders get the same rows, so they must accept and refuse the same files with the
        // same words.
        for (bool can : {false, true}) {
            for (const Row& row : rows)
                QTest::newRow(qPrintable(QStringLiteral("%1: %2").arg(can ? "CAN" : "BDM").arg(row.name)))
                    << can << row.file << row.expected << QString(row.refusal);
        }
    }
    void checkThenProgram()
    {
        QFETCH(bool, can);
        QFETCH(QByteArray, file);
        QFETCH(Expected, expected);
        QFETCH(QString, refusal);

        QVERIFY(WriteFile("fw.glo", file));
        const LoaderJobReport report = ProgramFile(can);

        // The row gives only the beginning of the reason, so the loader's text may go on after it.
        // The reason must also stand in the log in red, and no erase may have been asked for.
        if (!refusal.isEmpty()) {
            QCOMPARE(report.results, QList<int>{0});
            QVERIFY2(report.Reason().startsWith(refusal), qPrintable(report.Reason()));
            QVERIFY2(report.HasLine(report.Reason(), Qt::red), qPrintable(report.Dump()));
            QCOMPARE(Erases(can), 0);
            return;
        }
        // A job that succeeds ends with 1 over CAN and with 3 over BDM.
        QVERIFY2(report.results == QList<int>{can ? 1 : 3}, qPrintable(report.Reason() + '\n' + report.Dump()));
        // Exactly one erase is expected in every accepted row, so the count has to start anew with
        // each job.
        QCOMPARE(Erases(can), 1);
        // Builds whole pages from single bytes. Address 0x7F4010 goes to page 0x7F4000 at offset
        // 0x10, and bytes the file does not give stay 0xFF. Only pages with at least one byte from
        // the file are compared.
        QMap<uint32_t, QByteArray> pages;
        for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
            const uint32_t page = it.key() & ~0x7Fu;
            if (!pages.contains(page))
                pages[page] = QByteArray(firmware::kPageSize, static_cast<char>(0xFF));
            pages[page][static_cast<int>(it.key() - page)] = static_cast<char>(it.value());
        }
        for (auto it = pages.cbegin(); it != pages.cend(); ++it)
            QCOMPARE(Hex(FlashPage(can, it.key())), Hex(it.value()));
    }

    // The file is read once, before the erase, and every page it gives is written: also one of only
    // 0xFF bytes, wherever it stands. A file changed or removed after the erase changes nothing.
    void everyCheckedPageWritten_data()
    {
        QTest::addColumn<bool>("can");
        QTest::addColumn<QList<Record>>("records"); // the file as the check reads it
        QTest::addColumn<QString>("afterErase");    // "rewrite" (without its second record), "remove", or nothing

        // Data that looks just like erased FLASH: reading the page back could not tell whether it
        // was written, so this test compares the writes themselves.
        const QByteArray erased(16, static_cast<char>(0xFF));
        const Record first{0x7F4000, Counting(16)};
        const Record second{0x7E0100, Counting(8, 0x61)};
        // The addresses fall from the first record to the third, so a loader writing in address
        // order instead of file order would not match.
        const Record third{0x7D2000, Counting(24, 0xA0)};
        struct Row {
            const char* name;
            QList<Record> records;
            const char* afterErase;
        };
        const QList<Row> rows{
            {"control", {first, second, third}, ""},
            {"file rewritten after the erase", {first, second, third}, "rewrite"},
            {"file removed after the erase", {first, second, third}, "remove"},
            {"all-0xFF first page", {{0x7F4000, erased}, second, third}, ""},
            {"all-0xFF middle page", {first, {0x7E0100, erased.left(8)}, third}, ""},
            {"all-0xFF last page", {first, {0x7F4100, erased.left(8)}}, ""},
        };
        for (bool can : {true, false}) {
            for (const Row& row : rows)
                QTest::newRow(qPrintable(QStringLiteral("%1: %2").arg(can ? "CAN" : "BDM").arg(row.name)))
                    << can << row.records << QString(row.afterErase);
        }
    }
    void everyCheckedPageWritten()
    {
        QFETCH(bool, can);
        QFETCH(QList<Record>, records);
        QFETCH(QString, afterErase);

        QVERIFY(WriteFile("fw.glo", Join(Lines(records) << S9())));
        // Every row has at least two records, so there is a second one to drop. If the job read
        // the file again after the erase, that record's page would be missing from the writes.
        QList<Record> rewritten = records;
        rewritten.removeAt(1);
        // The log line that marks the erase as done, compared as a whole with each line the
        // callback gets. If the loader's wording changes, the callback never touches the file; the
        // check for this line after the job then fails, so the rows cannot pass without their
        // change.
        const QString erasedLine = can ? QStringLiteral("FLASH стерто") : QStringLiteral("Стерли содержимое FLASH и EEPROM");
        const LoaderJobReport report = ProgramFile(can, [&](const QString& line) {
            if (line != erasedLine)
                return;
            if (afterErase == "rewrite")
                WriteFile("fw.glo", Join(Lines(rewritten) << S9()));
            else if (afterErase == "remove")
                QFile::remove("fw.glo");
        });
        QVERIFY2(report.HasLine(erasedLine, can ? Qt::black : Qt::green), qPrintable(report.Dump()));
        QVERIFY2(report.results == QList<int>{can ? 1 : 3}, qPrintable(report.Reason() + '\n' + report.Dump()));

        // The pages of the file as checked, in its order, each once and byte for byte.
        QList<FlashWrite> expected;
        // Searching the list, instead of using a map sorted by address, keeps the pages in the
        // order the file first names them. Records in the same page are merged into one expected
        // write.
        for (const Record& record : records) {
            const uint32_t page = record.address & ~0x7Fu;
            auto it = std::find_if(expected.begin(), expected.end(), [&](const FlashWrite& w) { return w.place == FlashPlace(can, page); });
            if (it == expected.end())
                it = expected.insert(expected.end(), {FlashPlace(can, page), QByteArray(firmware::kPageSize, static_cast<char>(0xFF))});
            // Each record here must lie within one page: a longer one would make the expected page
            // grow beyond kPageSize instead of going on into the next page.
            it->bytes.replace(static_cast<int>(record.address - page), record.data.size(), record.data);
        }
        QCOMPARE(Described(FlashWrites(can)), Described(expected));
    }
};

// The moc include that follows is needed because the Q_OBJECT class is defined in this source file
// and not in a header.
ORV_TEST_MAIN_WITHOUT_WINDOWS(TestSRecordFiles, "the test's thread runs the loader's jobs as its worker does")
#include "tst_srecordfiles.moc"
