// Firmware pages as real files give them: random bytes, and a page for every value of its last byte
// (0x0D among them, the byte that closes most answers, and pages ending 0x0D 0x0D and 0x0D 0x0A). Both
// loaders program every page and the job succeeds: the BDM loader's page read is raw data, every byte
// of it the page, whatever its last. The same pages answered cut end the job with the stand's sentence.

#include "loaders/bdmthread.h"
#include "loaders/canthread.h"
#include "tests/support/firmwarefiles.h"
#include "tests/support/flashwrites.h"
#include "tests/support/loaderjob.h"
#include "tests/support/programfile.h"
#include "tests/support/standsim.h"
#include "tests/support/withoutwindows.h"

#include <QRandomGenerator>
#include <QTest>

using namespace testsupport;

namespace {

// Where the file's pages start: a FLASH window both loaders map, far from the boot loader's pages.
constexpr uint32_t kFirstPage = 0x7E0000;
constexpr int kRandomPages = 64;

QByteArray RandomPage(QRandomGenerator& random)
{
    QByteArray page(firmware::kPageSize, '\0');
    for (char& byte : page)
        byte = static_cast<char>(random.bounded(256));
    return page;
}

// 64 pages of random bytes, then one whose last byte is each value 0x00 to 0xFF, then the two-byte
// endings 0x0D 0x0D and 0x0D 0x0A; the same pages on every run.
QList<QByteArray> Pages()
{
    QRandomGenerator random(91);
    QList<QByteArray> pages;
    for (int i = 0; i < kRandomPages; ++i)
        pages << RandomPage(random);
    for (int last = 0; last < 256; ++last) {
        QByteArray page = RandomPage(random);
        page[firmware::kPageSize - 1] = static_cast<char>(last);
        pages << page;
    }
    for (const QByteArray& ending : {Bytes({0x0D, 0x0D}), Bytes({0x0D, 0x0A})})
        pages << RandomPage(random).left(firmware::kPageSize - 2) + ending;
    return pages;
}

uint32_t PageAddress(int index)
{
    return kFirstPage + static_cast<uint32_t>(index) * firmware::kPageSize;
}

// The file: each page in four S2 records of 32 bytes, as linkers write them.
bool WriteFirmware(const QList<QByteArray>& pages)
{
    QStringList lines{SRecord('0', 0, "fw", 2)};
    for (int i = 0; i < pages.size(); ++i) {
        for (int at = 0; at < firmware::kPageSize; at += 32)
            lines << S2(PageAddress(i) + static_cast<uint32_t>(at), pages[i].mid(at, 32));
    }
    lines << S9();
    return WriteLines("fw.glo", lines);
}

// The pages of the file where a cut answer comes: a random one, those ending in 0x0D, 0x0D 0x0D and
// 0x0D 0x0A, and the one ending in 0xFF.
const struct {
    const char* name;
    int index;
} kCutPages[] = {
    {"a random page", 5},
    {"the page ending 0x0D", kRandomPages + 0x0D},
    {"the page ending 0x0D 0x0D", kRandomPages + 256},
    {"the page ending 0x0D 0x0A", kRandomPages + 257},
    {"the page ending 0xFF", kRandomPages + 0xFF},
};

} // namespace

class TestPageEndings : public QObject
{
    Q_OBJECT

    BootImageFolder folder;

private slots:
    void initTestCase()
    {
        // The BDM loader writes the boot loader after the firmware.
        QVERIFY(folder.Enter());
        QVERIFY(WriteFirmware(Pages()));
    }
    void cleanupTestCase()
    {
        folder.Leave();
        CloseStand();
    }
    void cleanup() { StandSim_ClearFaults(); }

    void everyPageIsProgrammed_data()
    {
        QTest::addColumn<bool>("can");
        QTest::newRow("BDM") << false;
        QTest::newRow("CAN") << true;
    }
    void everyPageIsProgrammed()
    {
        QFETCH(bool, can);
        const QList<QByteArray> pages = Pages();
        const LoaderJobReport report = ProgramFile(can);
        QVERIFY2(report.results == QList<int>{can ? 1 : 3}, qPrintable(report.Reason() + '\n' + report.Dump()));
        QVERIFY(!report.Reason().startsWith(QLatin1String("The stand failed")));
        for (int i = 0; i < pages.size(); ++i)
            QVERIFY2(FlashPage(can, PageAddress(i)) == pages[i], qPrintable(QStringLiteral("page %1").arg(i)));
        // The BDM loader read each page back whole and found it as written.
        if (!can) {
            QVERIFY2(report.Count(QStringLiteral("FLASH page verify successful")) >= pages.size(), qPrintable(report.Dump()));
            QCOMPARE(report.Count(QStringLiteral("FLASH verify error")), 0);
        }
    }

    // The answer that confirms a page (the BDM loader's read-back, the gateway's page load) comes cut: one
    // byte less with its header counting it (a raw page of 127 bytes, a page load's echo without its
    // 0x0D), or the frame without its last byte. The job ends with the stand's sentence, at that page.
    void cutAnswersAreTheStands_data()
    {
        QTest::addColumn<bool>("can");
        QTest::addColumn<int>("fault");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("page");
        for (const auto& page : kCutPages) {
            // The BDM page read's frame: header, echo, 128 bytes; the page load's: header, echo, 0x0D.
            QTest::addRow("BDM page read a byte short, %s", page.name) << false << int(StandSimFaultShorten) << 1 << page.index;
            QTest::addRow("BDM page read, frame cut, %s", page.name)
                << false << int(StandSimFaultTruncate) << 4 + 1 + 128 - 1 << page.index;
            QTest::addRow("CAN page load a byte short, %s", page.name) << true << int(StandSimFaultShorten) << 1 << page.index;
            QTest::addRow("CAN page load, frame cut, %s", page.name) << true << int(StandSimFaultTruncate) << 4 + 2 - 1 << page.index;
        }
    }
    void cutAnswersAreTheStands()
    {
        QFETCH(bool, can);
        QFETCH(int, fault);
        QFETCH(int, value);
        QFETCH(int, page);
        const int address = can ? 1 : 2;
        const LoaderJobReport report = ProgramFile(can, {}, [&] {
            StandSim_InjectFaultAfter(address, can ? 0x0D : 0x07, fault, value, 1, page);
        });
        QCOMPARE(StandSim_FaultHits(), 1);
        QVERIFY2(report.results == QList<int>{0}, qPrintable(report.Dump()));
        const QString sentence = QStringLiteral("The stand failed, not the unit: its module %1 (address %2)")
                                     .arg(can ? QStringLiteral("Gateway CAN (M2)") : QStringLiteral("BDM loader (M2)"))
                                     .arg(address);
        // What the job had changed in the unit comes first, then the stand's sentence.
        QVERIFY2(report.Reason().startsWith(QStringLiteral("The unit's FLASH was erased and the main program written in part")),
                 qPrintable(report.Reason()));
        QVERIFY2(report.Reason().contains(QStringLiteral("it is not whole. ") + sentence), qPrintable(report.Reason()));
        const QString standLine = report.Reason().mid(report.Reason().indexOf(sentence));
        QVERIFY2(report.HasLine(standLine, Qt::red), qPrintable(report.Dump()));
        // No page after the one answered cut went out.
        QCOMPARE(FlashWrites(can).size(), page + 1);
    }
};

ORV_TEST_MAIN_WITHOUT_WINDOWS(TestPageEndings, "the test's thread runs the loader's jobs as its worker does")
#include "tst_pageendings.moc"
