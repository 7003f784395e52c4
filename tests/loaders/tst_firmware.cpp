// Firmware files: the S-record reader page by page, the image readers, the page count and the
// whole-file check that runs before anything is erased.

#include "loaders/bdmthread.h"
#include "loaders/firmware.h"
#include "tests/support/firmwarefiles.h"
#include "tests/support/flashwrites.h"
#include "tests/support/russiantexts.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

using namespace testsupport;
using firmware::Page;
using firmware::Reader;

namespace {

// The page as its non-erased bytes: offset -> value.
using Bytes = QMap<int, int>;

// One expected call of ReadSRecords: the page address it must report, the bytes that differ from
// 0xFF, and whether it must report the end of the file. A row's list holds the calls in order.
struct Read {
    uint32_t address;
    Bytes bytes;
    bool end;
};

// Builds an expected page. The cast to uint8_t keeps bytes from 0x80 up positive, as NonErased
// yields them. Data given here must hold no 0xFF: it would stay in this map, while NonErased
// leaves it out of the page read.
Bytes Spread(int offset, const QByteArray& data)
{
    Bytes bytes;
    for (int i = 0; i < data.size(); ++i)
        bytes[offset + i] = static_cast<uint8_t>(data[i]);
    return bytes;
}

// Reduces a page to what a comparison needs, so a failing row is not judged on 128 bytes of
// filler. A programmed 0xFF cannot be told from an erased byte here.
Bytes NonErased(const uint8_t* page)
{
    Bytes bytes;
    for (int i = 0; i < firmware::kPageSize; ++i) {
        if (page[i] != 0xFF)
            bytes[i] = page[i];
    }
    return bytes;
}

// The placement rule handed to Reader::Check: a page is accepted when the BDM loader's table maps
// it or when it belongs to the boot area, which is tried first and needs no table entry. The three
// mapped values are thrown away; only the success counts.
bool BdmMaps(uint32_t page)
{
    uint8_t ppage = 0;
    uint8_t block = 0;
    uint16_t local = 0;
    return BdmThread::IsBootArea(page) || BdmThread::MapSRecordPage(page, &ppage, &block, &local);
}

} // namespace

// QTest keeps column values in QVariant, so the list type has to be declared to the meta-type
// system. The macro must stand at global scope, outside the unnamed namespace, and before the
// first addColumn or QFETCH that uses the type.
Q_DECLARE_METATYPE(QList<Read>)

class TestFirmware : public QObject
{
    Q_OBJECT

private:
    // Shared by all test functions of the object, so a file written by one row is still there for
    // the next unless it is overwritten or removed.
    QTemporaryDir dir;
    QString Path(const QString& name) const { return dir.filePath(name); }

private slots:
    void readSRecords_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QList<Read>>("reads");
        const QByteArray d32 = Counting(32);
        // 0x7F4070 plus 32 bytes runs to 0x7F408F. Sixteen bytes fill offsets 0x70 to 0x7F of the
        // first page, the other sixteen start the page at 0x7F4080. The end may be reported only
        // once that remainder has been handed out.
        QTest::newRow("record across a page end")
            << QStringList{S2(0x7F4070, d32), S9()}
            << QList<Read>{{0x7F4000, Spread(0x70, d32.left(16)), false},
                           {0x7F4080, Spread(0, d32.mid(16)), true}};
        // The dropped record must not fix the page address either: the read takes its page,
        // 0x7E0000, from the first record that is kept.
        QTest::newRow("dropped 0x7FFFxx first record")
            << QStringList{S2(0x7FFF40, Counting(4)), S2(0x7E0010, Counting(2, 9)), S9()}
            << QList<Read>{{0x7E0000, Spread(0x10, Counting(2, 9)), true}};
        // Twelve records of 8 bytes are 96 bytes, which fit one 128-byte page. The split into two
        // reads therefore comes from the record limit and not from a page end.
        QStringList twelve;
        for (int i = 0; i < 12; ++i)
            twelve << S2(0x7D0000 + 8 * i, Counting(8, 8 * i + 1));
        // Ten records give 80 bytes, so the second read starts at offset 80 with value 81. Both
        // reads report the same page address: a caller that programs page by page has to expect a
        // page in parts.
        QTest::newRow("ten records per read")
            << (twelve << S9())
            << QList<Read>{{0x7D0000, Spread(0, Counting(80, 1)), false},
                           {0x7D0000, Spread(80, Counting(16, 81)), true}};
        QTest::newRow("S8 ending reads to the end")
            << QStringList{S2(0x7F0000, Counting(3)), SRecord('8', 0, QByteArray())}
            << QList<Read>{{0x7F0000, Spread(0, Counting(3)), true}};
        // Ten S2 records with an S1 line before each but the first. If S1 lines counted towards
        // the ten, the first read would stop at the fifth S1 line with five bytes instead of ten.
        QStringList mixed{S2(0x7C0000, Counting(1))};
        for (int i = 0; i < 9; ++i)
            mixed << SRecord('1', 0x1000, Counting(2), 2) << S2(0x7C0001 + i, Counting(1, 2 + i));
        QTest::newRow("S1 and S3 lines do not count")
            << (mixed << SRecord('3', 0x100, Counting(1), 4) << S2(0x7C000A, Counting(1, 11)) << S9())
            << QList<Read>{{0x7C0000, Spread(0, Counting(10)), false}, {0x7C0000, Spread(10, Counting(1, 11)), true}};
        // Pages may come in falling order. The record for 0x7F0000 ends the read of 0x7F0100 and
        // has to be kept for the next call, not lost.
        QTest::newRow("record below the page goes to the next read")
            << QStringList{S2(0x7F0100, Counting(2)), S2(0x7F0000, Counting(2, 5)), S9()}
            << QList<Read>{{0x7F0100, Spread(0, Counting(2)), false}, {0x7F0000, Spread(0, Counting(2, 5)), true}};
        QTest::newRow("indented lines and CR endings read alike")
            << QStringList{" " + S2(0x7F0000, Counting(3)) + "\r", "\t" + S2(0x7F0003, Counting(2, 4)) + " ", " S9"}
            << QList<Read>{{0x7F0000, Spread(0, Counting(5)), true}};
        // The address is an in-out argument: with no S2 record it must come back as passed in, and
        // the page must still be filled with 0xFF. The 0x4000 is the start value set in
        // readSRecords.
        QTest::newRow("no S2 record: one erased page, address kept")
            << QStringList{SRecord('0', 0, "hdr", 2), S9()} << QList<Read>{{0x4000, {}, true}};
    }
    void readSRecords()
    {
        QFETCH(QStringList, lines);
        QFETCH(QList<Read>, reads);
        QVERIFY(WriteLines(Path("f.glo"), lines));
        QFile file(Path("f.glo"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QTextStream in(&file);
        // One reader, stream and address serve all calls of a row, because the reader carries the
        // record that did not fit from one call to the next.
        Reader reader;
        uint32_t address = 0x4000;
        for (const Read& expected : reads) {
            // Left uninitialised, so a read that does not fill the page with 0xFF first shows up
            // as stray bytes in NonErased.
            uint8_t page[firmware::kPageSize];
            bool end = false;
            QVERIFY(reader.ReadSRecords(in, address, page, end));
            // Compared as hex text so that a failure prints addresses in the form the rows use.
            QCOMPARE(QString::number(address, 16), QString::number(expected.address, 16));
            QCOMPARE(NonErased(page), expected.bytes);
            QCOMPARE(end, expected.end);
        }
    }

    void remainderKeepsTwoAndSixDigits()
    {
        // 12 data bytes from offset 0x7C: four fit, eight (count 0x0C) go on at 0x7F4080.
        QVERIFY(WriteLines(Path("r.glo"), {S2(0x7F407C, Counting(12)), S9()}));
        QFile file(Path("r.glo"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QTextStream in(&file);
        Reader reader;
        uint32_t address = 0;
        uint8_t page[firmware::kPageSize];
        bool end = false;
        reader.ReadSRecords(in, address, page, end);
        // The rewritten count covers 3 address bytes, 8 data bytes and the checksum: 12, written
        // 0C. Without the leading zero every later field would shift by one digit. The data goes
        // on with 05, the fifth byte of the record.
        QVERIFY(reader.PendingRecord().startsWith(QLatin1String("S20C7F40800506")));
    }

    // Where ReadSRecords may give one page in several parts, ReadAllPages has to merge them: the
    // first twelve records need two reads, and a further record returns to the page after another
    // page has been started.
    void allPagesWrittenOnce()
    {
        QStringList lines;
        for (int i = 0; i < 12; ++i)
            lines << S2(0x7D0000 + 8 * i, Counting(8, 8 * i + 1));
        // 0x7D0060 is offset 96, directly behind the twelve records, so the merged page holds 100
        // bytes and nothing from the first visit may be erased by the second.
        lines << S2(0x7E0000, Counting(4, 0x40)) << S2(0x7D0060, Counting(4, 0x70)) << S9();
        QVERIFY(WriteLines(Path("p.glo"), lines));
        Reader reader;
        reader.SetFile(Path("p.glo"));
        QVERIFY(reader.ReadAllPages());
        const QVector<Page> pages = reader.Pages();
        QCOMPARE(pages.size(), 2);
        QCOMPARE(pages[0].address, 0x7D0000u);
        // The later record for the same page lands in the one page.
        Bytes first = Spread(0, Counting(96, 1));
        for (int i = 0; i < 4; ++i)
            first[0x60 + i] = 0x70 + i;
        QCOMPARE(NonErased(pages[0].bytes.data()), first);
        QCOMPARE(pages[1].address, 0x7E0000u);
    }

    void countPages_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<uint>("count");
        // Two records share the page 0x7F0000, two more open 0x7F0100 and 0x7F0200, which makes
        // three pages. The record at 0x7F0400 stands behind S9 and would make a fourth if reading
        // went on.
        const QByteArray text = (QStringList{S2(0x7F0000, Counting(8)), S2(0x7F0008, Counting(8)), S2(0x7F0100, Counting(8)),
                                             S2(0x7F0200, Counting(8)), S9(), S2(0x7F0400, Counting(1))}
                                     .join('\n'))
                                    .toLatin1();
        QTest::newRow("S-records: the pages written, up to S9") << "a.glo" << text << 3u;
        // Four pages are set but three count: the page at 0xF080 holds only zeros, which is not
        // data.
        QTest::newRow("memory map of 64 KB counts from 0")
            << "a.tsk" << Image(0x10000, {{0x100, "\x01"}, {0x4000, "\x02"}, {0xF000, "\x03"}, {0xF080, QByteArray(128, 0)}}) << 3u;
        // Of the four bytes set, the one at 0x100 does not count, unlike in the 64 KB map above:
        // it lies outside the windows of a paged image.
        QTest::newRow("paged image counts its windows")
            << "a.tsk" << Image(0x320000, {{0x100, "\x01"}, {0x4000, "\x02"}, {0xC080, "\x03"}, {0x318000, "\x04"}}) << 3u;
        QTest::newRow("upper-case TSK is an image too")
            << "a.TSK" << Image(0x320000, {{0x100, "\x01"}, {0x4000, "\x02"}}) << 1u;
        // The image ends 64 bytes into its last page. Its very last byte is set, so a count that
        // takes whole 128-byte pages only would give 1.
        QTest::newRow("bank image, short last block")
            << "a.bnk" << Image(0x4000 + 0x40, {{0x10, "\x05"}, {0x4000 + 0x3F, "\x06"}}) << 2u;
    }
    void countPages()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(uint, count);
        QVERIFY(WriteFile(Path(name), content));
        Reader reader;
        reader.SetFile(Path(name));
        QVERIFY(reader.CountPages());
        QCOMPARE(reader.PageCount(), count);
        // The same reader is pointed at a file that does not exist: the count must fail and not
        // answer from the content of the file before.
        reader.SetFile(Path("missing.tsk"));
        QVERIFY(!reader.CountPages());
    }

    void imageReaders()
    {
        QVERIFY(WriteFile(Path("i.bnk"), Image(0x4100, {{0x80, QByteArray(1, 0)}, {0x4000, "\x33"}})));
        Reader reader;
        reader.SetFile(Path("i.bnk"));
        uint8_t page[firmware::kPageSize];
        // ReadPage returns whether the page holds anything but 0xFF. ReadPageWithData is stricter
        // and does not take 0x00 for data either; the two calls on page 0x80 show the difference.
        QVERIFY(!reader.ReadPage(0, page));
        QVERIFY(reader.ReadPage(0x80, page));          // a single 0x00 among 0xFF
        QVERIFY(!reader.ReadPageWithData(0x80, page)); // ... holds no data
        QVERIFY(reader.ReadPageWithData(0x4000, page));
        QVERIFY(!reader.ReadPage(0x8000, page)); // past the end reads as erased
        QVERIFY(reader.WindowHasData(0));
        // The file is 0x4100 bytes long, so a window starting at 0x8000 lies wholly past its end
        // and counts as empty, not as an error.
        QVERIFY(!reader.WindowHasData(0x8000));
        // With a file that cannot be opened the readers answer false, the same as for an erased
        // page; the return value alone does not tell the two apart.
        reader.SetFile(Path("none.bnk"));
        QVERIFY(!reader.ReadPage(0, page));
        QVERIFY(!reader.WindowHasData(0));
    }

    // Each row is a whole file and a part of the refusal expected. Rows are built to break one
    // rule where possible, since Check gives a single reason.
    void check_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("why"); // empty: accepted
        auto text = [](const QStringList& lines) { return (lines.join('\n') + '\n').toLatin1(); };
        // Covers 0x7F4000 to 0x7F400F; the rows on overlapping data rely on that last address.
        const QString good = S2(0x7F4000, Counting(16));
        QTest::newRow("good S-records") << "a.glo" << text({SRecord('0', 0, "x", 2), good, S9()}) << "";
        QTest::newRow("upper-case ending") << "a.GLO" << text({good, S9()}) << "";
        QTest::newRow("boot area is placed (skipped)") << "a.glo" << text({S2(0x7FF800, Counting(4)), good, S9()}) << "";
        // The last two characters are the checksum, really A4 here: the count 14, the address
        // bytes and the data sum to 0x15B, and 0xFF less 0x5B is 0xA4. The line also repeats the
        // addresses of the first one, so the row shows that the checksum is judged before the
        // overlap.
        QString badSum = good;
        badSum.replace(badSum.size() - 2, 2, "00");
        QTest::newRow("checksum") << "a.glo" << text({good, badSum, S9()}) << "Line 2 of the firmware file: a wrong checksum";
        // The count promises 8 bytes, but only 6 follow it: three of address and three more.
        QTest::newRow("byte count") << "a.glo" << text({"S2087F4000010203", S9()}) << "Line 1 of the firmware file: the byte count 8";
        // Five bytes follow the count 05, so the length is right and only the digits ZZ can be the
        // reason.
        QTest::newRow("not hex") << "a.glo" << text({good, "S2057F4000ZZ7A", S9()}) << "Line 2 of the firmware file: a character that is not a hex digit";
        // S4zz is passed over although it is not hex, as S4 is not a line the check reads. The S5
        // count of 3 equals the S1, S2 and S3 lines before it.
        QTest::newRow("other lines are skipped")
            << "a.glo" << text({"hello", SRecord('1', 0x4000, Counting(2), 2), good, SRecord('3', 0x100, Counting(1), 4), "S4zz",
                                SRecord('5', 3, QByteArray(), 2), S9()})
            << "";
        QTest::newRow("indented, with a carriage return") << "a.glo" << text({"\t " + good + " \r", "  " + S9()}) << "";
        // Count and checksum are both right (02 plus 7F is 81, its complement 7E), so only the
        // lack of a full three-byte address is left to refuse.
        QTest::newRow("S2 record shorter than its address") << "a.glo" << text({good, "S2027F7E", S9()})
                                                            << "Line 2 of the firmware file: an S2 record shorter than its address";
        // S8 counts as an end record, yet data may follow it; after S9, in a row below, the same
        // is refused. This matches ReadSRecords, which reads on past S8.
        QTest::newRow("data after S8 is still read") << "a.glo" << text({good, SRecord('8', 0, QByteArray(), 3),
                                                                          S2(0x7F4080, Counting(2))}) << "";
        // The second record starts on the last byte of the first, an overlap of exactly one byte.
        QTest::newRow("the same byte twice") << "a.glo" << text({good, S2(0x7F400F, Counting(2)), S9()})
                                             << "Line 2 of the firmware file: address 0x7F400F is given earlier in the file";
        // Four bytes fit up to 0xFFFFFF; the other four would need a 25-bit address. The record is
        // refused even though vectors are otherwise dropped.
        QTest::newRow("a vector record leaving the map") << "a.glo" << text({good, S2(0xFFFFFC, Counting(8)), S9()})
                                                         << "Line 2 of the firmware file: the record from address 0xFFFFFC runs past the top";
        // The vector test leaves out bit 23, as the README says: 0xFFFF00-0xFFFFFF are vectors too.
        QTest::newRow("vectors at 0xFFFFxx are dropped") << "a.glo" << text({good, S2(0xFFFF80, Counting(4)), S9()}) << "";
        QTest::newRow("only vectors, at 0xFFFFxx") << "a.glo" << text({S2(0xFFFF80, Counting(4)), S9()}) << "has no S2 data records";
        // Boot area and vector records pass on their own, but a file made of nothing else leaves
        // nothing to program and is refused.
        QTest::newRow("only never-loaded data") << "a.glo" << text({S2(0x7FF800, Counting(4)), S2(0x7FFF80, Counting(4)), S9()})
                                                << "has no S2 data records";
        // A file cut off at a line end has only valid lines, so the end record or a matching count
        // is the one sign that it is complete.
        QTest::newRow("no end record") << "a.glo" << text({good}) << "has neither an end record (S7, S8, S9) nor a record count (S5, S6)";
        QTest::newRow("data after the end") << "a.glo" << text({good, S9(), good}) << "Line 3 of the firmware file: data after the end record";
        QTest::newRow("no data") << "a.glo" << text({S9()}) << "has no S2 data records";
        QTest::newRow("page no table entry maps") << "a.glo" << text({good, S2(0x123400, Counting(2)), S9()})
                                                   << "Line 2 of the firmware file: address 0x123400";
        QTest::newRow("other ending") << "a.bin" << QByteArray(16, 1) << "The firmware file's type is not supported";
        QTest::newRow("empty image") << "a.tsk" << QByteArray() << "The firmware file is empty";
        // 16 banks of 16 KB are 0x40000 bytes; this is one more.
        QTest::newRow("bank image too large") << "a.bnk" << QByteArray(0x40001, 1) << "The bank image is larger";
        QTest::newRow("memory image") << "a.tsk" << Image(0x10000, {{0x4000, "\x01"}}) << "";
    }
    void check()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(QString, why);
        QVERIFY(WriteFile(Path(name), content));
        Reader reader;
        reader.SetFile(Path(name));
        const QString refused = reader.Check(BdmMaps);
        // An accepted file must give an empty text. A refusal is only searched for the row's
        // words, as it may carry more around them.
        if (why.isEmpty())
            QCOMPARE(refused, QString());
        else
            QVERIFY2(refused.contains(why), qPrintable(refused));
    }

    // The refusals are the job's reason: in Russian they are the loaders' own words, through the catalogue.
    void refusalsInRussian_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("why");
        const QString good = S2(0x7F4000, Counting(16));
        auto text = [](const QStringList& lines) { return (lines.join('\n') + '\n').toLatin1(); };
        QTest::newRow("no end") << text({good})
                                << QStringLiteral("В файле прошивки нет ни записи конца (S7, S8, S9), ни числа записей (S5, S6), "
                                                  "совпадающего с записями данных");
        // Without an end record the S5 count must vouch for the file: it says 2, and one data
        // record precedes it.
        QTest::newRow("count that disagrees") << text({good, SRecord('5', 2, QByteArray(), 2)})
                                              << QStringLiteral("Строка 2 файла прошивки: запись S5 насчитывает 2 записей "
                                                                "данных, а в файле до неё их 1");
        QTest::newRow("the same byte twice") << text({good, S2(0x7F400F, Counting(2)), S9()})
                                             << QStringLiteral("Строка 2 файла прошивки: адрес 0x7F400F уже задан раньше в файле");
    }
    void refusalsInRussian()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, why);
        // The translation must be in place before Check runs, because Check returns finished text
        // that no later translator can change.
        const testsupport::RussianTexts texts(true);
        QVERIFY(texts.Loaded());
        QVERIFY(WriteFile(Path("ru.glo"), content));
        Reader reader;
        reader.SetFile(Path("ru.glo"));
        QCOMPARE(reader.Check(BdmMaps), why);
    }

    // A file's size is known before it is read: one far beyond its type's limit is refused with its
    // size and not a byte of it is read (sparse files: no disk, no memory).
    void bigFilesRefusedUnread_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QString>("why");
        // 3 GiB is 3221225472, beyond a signed 32-bit integer, so a size narrowed to int on its
        // way would go negative and slip under the limit. The qint64 loop variable keeps the shift
        // itself in 64 bits.
        for (qint64 gib : {1, 3}) {
            const qint64 size = gib << 30;
            const QString bytes = QString::number(size) + " bytes";
            QTest::addRow("image, %lld GiB", gib) << "big.tsk" << size << "The memory image is larger than the unit's memory: " + bytes;
            QTest::addRow("banks, %lld GiB", gib) << "big.bnk" << size << "The bank image is larger than 16 banks of 16 KB: " + bytes;
            QTest::addRow("S-records, %lld GiB", gib) << "big.glo" << size << "The firmware file is larger than 64 MB: " + bytes;
        }
        // Just over each limit, and the largest that is read.
        QTest::newRow("image one byte over") << "over.tsk" << firmware::kLargestMemoryImage + 1
                                             << "The memory image is larger than the unit's memory: 4194305 bytes";
        QTest::newRow("S-records one byte over") << "over.glo" << firmware::kLargestSRecordFile + 1
                                                 << "The firmware file is larger than 64 MB: 67108865 bytes";
        // The limit itself is still allowed: the file is accepted, and the test then expects every
        // one of its bytes to have been read.
        QTest::newRow("largest image is read") << "full.tsk" << firmware::kLargestMemoryImage << "";
    }
    void bigFilesRefusedUnread()
    {
        QFETCH(QString, name);
        QFETCH(qint64, size);
        QFETCH(QString, why);
        {
            // The inner block closes the file before the reader opens it. Truncate drops what an
            // earlier row may have left under the same name.
            QFile file(Path(name));
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            QVERIFY(file.resize(size));
        }
        Reader reader;
        reader.SetFile(Path(name));
        QCOMPARE(reader.Check(BdmMaps), why);
        // Either the whole file is read once or nothing is: a reader that loaded it twice would
        // count double.
        QCOMPARE(reader.BytesRead(), why.isEmpty() ? size : qint64(0));
        // The other readers take the same refusal and read nothing either.
        uint8_t page[firmware::kPageSize];
        if (!why.isEmpty()) {
            QVERIFY(!reader.ReadPage(0, page));
            QVERIFY(!reader.CountPages());
            QCOMPARE(reader.LoadError(), why);
            QCOMPARE(reader.BytesRead(), qint64(0));
        }
        QFile::remove(Path(name));
    }

    // A file that gives fewer bytes than its size says (a kernel file: 4096 by its size, a few
    // bytes read) is not taken for the whole file.
    void shortReadFailsWithItsReason()
    {
        const QString source = QStringLiteral("/sys/devices/system/cpu/online");
        // QFileInfo gives size 0 for a file that does not exist, so systems without this kernel
        // file skip the test as well.
        if (QFileInfo(source).size() <= 64)
            QSKIP("no kernel file whose size exceeds what it gives");
        // The link gives the file an ending the reader knows; under its own name it would be
        // refused for its type before a byte was read.
        QVERIFY(QFile::link(source, Path("short.tsk")));
        Reader reader;
        reader.SetFile(Path("short.tsk"));
        const QString refused = reader.Check(BdmMaps);
        QVERIFY2(refused.startsWith("The firmware file was read in part: "), qPrintable(refused));
        QVERIFY2(refused.endsWith(QStringLiteral(" of %1").arg(QFileInfo(source).size())), qPrintable(refused));
        QVERIFY(reader.BytesRead() < QFileInfo(source).size());
        // The part that was read must be dropped, so that no later call works on an incomplete
        // image.
        QCOMPARE(reader.Size(), 0);
    }

    void checkFollowsARecordIntoTheNextPage()
    {
        QVERIFY(WriteLines(Path("run.glo"), {S2(0x7F4078, Counting(16)), S9()}));
        Reader reader;
        reader.SetFile(Path("run.glo"));
        // The record starts at 0x7F4078, so 8 of its 16 bytes fall in the one page this rule
        // accepts. The refusal must name 0x7F4080, where the unplaced bytes begin, and not the
        // record's own address.
        QCOMPARE(reader.Check([](uint32_t page) { return page == 0x7F4000; }),
                 QString("Line 1 of the firmware file: address 0x7F4080 falls in no page of the unit's memory"));
    }

    void formatByEnding_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("format");
        QTest::newRow("tsk") << "x/a.tsk" << int(firmware::Format::MemoryImage);
        QTest::newRow("Bnk") << "a.Bnk" << int(firmware::Format::BankImage);
        QTest::newRow("GLO") << "a.GLO" << int(firmware::Format::SRecords);
        QTest::newRow("s19") << "a.s19" << int(firmware::Format::None);
        // A name without a dot is judged by its letters all the same.
        QTest::newRow("no ending") << "glo" << int(firmware::Format::SRecords);
    }
    void formatByEnding()
    {
        QFETCH(QString, path);
        QFETCH(int, format);
        QCOMPARE(int(firmware::FormatOf(path)), format);
    }

    void crc8_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("crc");
        QTest::newRow("NodeID 5 record") << QByteArray("\x4C\x05\x03", 3) << 0xB0;
        QTest::newRow("NodeID 0x7F record") << QByteArray("\x4C\x7F\x03", 3) << 0xC0;
        QTest::newRow("check string") << QByteArray("123456789") << 0x64;
        QTest::newRow("program flag 0xFF") << QByteArray("\x42\xFF\x03", 3) << 0x28;
        // The address goes in low byte first: F2, then 28.
        QTest::newRow("jump to 0x28F2") << QByteArray("\xF2\x28", 2) << 0x20;
    }
    void crc8()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, crc);
        QCOMPARE(int(firmware::Crc8(reinterpret_cast<const uint8_t*>(bytes.constData()), bytes.size())), crc);
    }

    // A page address takes 24 bits (an S2 record's). The readers never hand over more, but each
    // loader's table looks at bits 16 to 23 only: an address above them is refused, not placed where
    // its low 24 bits would go.
    void pageTablesTakeTwentyFourBits_data()
    {
        QTest::addColumn<bool>("can");
        QTest::addColumn<uint>("page");
        QTest::addColumn<uint>("place"); // 0xFFFFFFFF: none
        QTest::newRow("CAN: 0x7F8000") << true << 0x7F8000u << 0xFE8000u;
        // The low 24 bits are those of the row above, which has a place. A table that ignored bit
        // 24 would answer 0xFE8000 here.
        QTest::newRow("CAN: bit 24 above 0x7F8000") << true << 0x17F8000u << 0xFFFFFFFFu;
        QTest::newRow("CAN: the top byte above 0x780000") << true << 0xFF780000u << 0xFFFFFFFFu;
        QTest::newRow("BDM: 0x7C4000") << false << 0x7C4000u << 0xE18000u;
        QTest::newRow("BDM: bit 24 above 0x7C4000") << false << 0x17C4000u << 0xFFFFFFFFu;
        QTest::newRow("BDM: the top byte above 0x7F0000") << false << 0xFF7F0000u << 0xFFFFFFFFu;
    }

    void pageTablesTakeTwentyFourBits()
    {
        QFETCH(bool, can);
        QFETCH(uint, page);
        QFETCH(uint, place);
        QCOMPARE(FlashPlace(can, page), uint32_t(place));
    }
};

// Runs the slots with a QCoreApplication only, pairing each with its _data function, so the tests
// need no display.
QTEST_GUILESS_MAIN(TestFirmware)
#include "tst_firmware.moc"
