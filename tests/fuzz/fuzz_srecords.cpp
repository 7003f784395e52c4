// libFuzzer target: arbitrary text as an S-record firmware file through the loaders' reader: the
// whole-file check, the page count, every page read and the merged page list; and, whenever the
// check accepts the file, its programming by each loader (CAN and BDM) into the simulated stand,
// which must write exactly the pages the file gives, each once and byte for byte: its S2 data bytes,
// erased around them, also pages of only 0xFF bytes (the never-loaded top of the map aside). A read
// outside a buffer trips the address sanitizer; a broken rule below aborts; a read that never ends
// times out.

#include "loaders/bdmthread.h"
#include "loaders/canthread.h"
#include "loaders/firmware.h"
#include "stand/orv_library.h"
#include "stand/standclock.h"
#include "standsim/standsim_api.h"
#include "tests/support/firmwarefiles.h"
#include "tests/support/flashwrites.h"
#include "tests/support/loaderjob.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

void Require(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "reader rule broken: %s\n", what);
        std::abort();
    }
}

void Quiet(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "%s\n", qPrintable(message));
        std::abort();
    }
}

QString FilePath()
{
    static const QString path = QStringLiteral("/tmp/fuzz_srecords_%1.glo").arg(getpid());
    return path;
}

// One powered unit whose CAN boot loader takes the pages, and the processor behind the BDM plug.
const char kScenario[] = R"({"modules": {}, "supply": [0, 24, 0], "bdmTarget": {"cpu": "HCS12X"},
    "units": [{"type": "BGARN", "family": "bgarn", "serial": 4711, "nodeId": 21, "deviceName": "BGARN22"}]})";

// Written independently of the reader: the vectors and the boot loader's area at the top of the map.
bool TopOfTheMap(uint32_t address)
{
    return (address >= 0x7FF000 && address <= 0x7FFFFF) || (address & 0x7FFF00) == 0x7FFF00;
}

int Hex(QChar c)
{
    const char l = c.toLatin1();
    if (l >= '0' && l <= '9')
        return l - '0';
    if (l >= 'A' && l <= 'F')
        return l - 'A' + 10;
    if (l >= 'a' && l <= 'f')
        return l - 'a' + 10;
    return -1;
}

// The pages an accepted file gives, up to the first "S9" line, each with its bytes (0xFF where no
// record gives one): every page an S2 data byte lies in, and the page of an S2 record without data;
// the top of the map left out. Every S2 line of such a file holds its count, address, data and
// checksum as hex digit pairs.
QMap<uint32_t, QByteArray> FilePages(const QString& path)
{
    QMap<uint32_t, QByteArray> pages;
    auto page = [&pages](uint32_t address) -> QByteArray& {
        const uint32_t start = address & ~0x7Fu;
        if (!pages.contains(start))
            pages.insert(start, QByteArray(firmware::kPageSize, static_cast<char>(0xFF)));
        return pages[start];
    };
    QMap<uint32_t, uint8_t> given;
    QFile file(path);
    Require(file.open(QIODevice::ReadOnly), "the oracle opens the file");
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.startsWith(QLatin1String("S9")))
            break;
        if (!line.startsWith(QLatin1String("S2")))
            continue;
        std::vector<int> values;
        for (int i = 2; i + 1 < line.size(); i += 2) {
            const int high = Hex(line[i]);
            const int low = Hex(line[i + 1]);
            Require(high >= 0 && low >= 0, "an accepted S2 line is hex");
            values.push_back(high * 16 + low);
        }
        Require(values.size() >= 5 && values[0] == static_cast<int>(values.size()) - 1, "an accepted S2 line is whole");
        const uint32_t address = static_cast<uint32_t>(values[1] << 16 | values[2] << 8 | values[3]);
        if (values.size() == 5 && !TopOfTheMap(address))
            page(address);
        for (size_t j = 4; j + 1 < values.size(); ++j) {
            const uint32_t at = address + static_cast<uint32_t>(j - 4);
            if (TopOfTheMap(at))
                continue;
            Require(!given.contains(at), "an accepted file gives each byte once");
            given.insert(at, static_cast<uint8_t>(values[j]));
            page(at)[static_cast<int>(at & 0x7F)] = static_cast<char>(values[j]);
        }
    }
    return pages;
}

// Whether the file shows, written independently of the reader, that it was not cut short: an end
// record (S7, S8, S9), or a count record (S5, S6) counting exactly the data records (S1, S2, S3)
// before it, with none after it.
bool EndsWhole(const QString& path)
{
    QFile file(path);
    Require(file.open(QIODevice::ReadOnly), "the oracle opens the file");
    QTextStream in(&file);
    long dataRecords = 0;
    bool counted = false;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.size() < 2 || line[0] != QLatin1Char('S'))
            continue;
        const char type = line[1].toLatin1();
        if (type == '7' || type == '8' || type == '9')
            return true;
        if (type == '1' || type == '2' || type == '3') {
            ++dataRecords;
            counted = false;
        } else if (type == '5' || type == '6') {
            const int digits = type == '5' ? 4 : 6;
            long count = 0;
            for (int i = 4; i < 4 + digits && i < line.size(); ++i)
                count = count * 16 + std::max(0, Hex(line[i]));
            counted = count == dataRecords;
        }
    }
    return counted;
}

uint32_t Place(bool can, uint32_t page)
{
    const uint32_t place = testsupport::FlashPlace(can, page);
    Require(place != 0xFFFFFFFF, "an accepted page has a place");
    return place;
}

template <class Worker>
int RunJob(const QStringList& block, int job)
{
    Worker worker(&block, job, nullptr);
    int result = -1;
    QObject::connect(&worker, &Worker::resultProg, &worker, [&result](int code) { result = code; }, Qt::DirectConnection);
    worker.start();
    worker.wait();
    return result;
}

// Programs the accepted file into the simulated stand with one loader and compares what it wrote.
void ProgramAndCompare(bool can)
{
    Require(StandSim_LoadScenario(kScenario) == 1, "the scenario loads");
    if (!can)
        testsupport::BdmSupplyOn();
    StandSim_ClearTrace();
    const int result = can ? RunJob<CanThread>({"4711", "A", "1", "21", FilePath(), "0"}, CanThread::JobProgram)
                           : RunJob<BdmThread>({"123456", "B", "2", "33", FilePath(), "1", ""}, BdmThread::JobProgram);
    Require(result == (can ? 1 : 3), "an accepted file is programmed");

    QMap<uint32_t, QByteArray> expected;
    const QMap<uint32_t, QByteArray> pages = FilePages(FilePath());
    for (auto it = pages.cbegin(); it != pages.cend(); ++it)
        expected.insert(Place(can, it.key()), it.value());
    QMap<uint32_t, QByteArray> written;
    for (const testsupport::FlashWrite& write : testsupport::FlashWrites(can)) {
        Require(!written.contains(write.place), "no page is written twice");
        written.insert(write.place, write.bytes);
    }
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        Require(written.value(it.key()) == it.value(), "every page of the file is written, byte for byte");
    for (auto it = written.cbegin(); it != written.cend(); ++it)
        Require(expected.contains(it.key()), "nothing but the file's pages is written");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication application(*argc, *argv);
    qInstallMessageHandler(Quiet);
    StandClock::SetScale(0.0001);
    qputenv("ORV_TIME_SCALE", "0.0001");
    // The BDM loader reads the boot loader image from its working folder.
    static testsupport::BootImageFolder folder;
    Require(folder.Enter(), "a working folder with the boot loader image");
    StandSim_Reset();
    ORV_Library::Instance().OpenLibrary(QStringLiteral("ORVLibrarySTM.dll"));
    Require(ORV_Library::Instance().IsOpened(), "the simulated stand opens");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray text(reinterpret_cast<const char*>(data), static_cast<int>(size));

    // Page by page from the stream, as the writers read it.
    {
        QTextStream in(text);
        firmware::Reader reader;
        uint32_t address = 0x4000;
        bool end = false;
        int reads = 0;
        while (!end) {
            uint8_t page[firmware::kPageSize];
            reader.ReadSRecords(in, address, page, end);
            Require(++reads <= text.size() + 2, "every read makes progress");
        }
    }

    QFile file(FilePath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    file.write(text);
    file.close();

    // Each loader checks with its own page table.
    const firmware::PageMapper canMaps = [](uint32_t page) {
        uint32_t target = 0;
        return CanThread::MapSRecordPage(page, &target);
    };
    const firmware::PageMapper bdmMaps = [](uint32_t page) {
        uint8_t ppage = 0;
        uint8_t block = 0;
        uint16_t local = 0;
        return BdmThread::MapSRecordPage(page, &ppage, &block, &local);
    };
    firmware::Reader reader;
    reader.SetFile(FilePath());
    const bool bdmAccepts = reader.Check(bdmMaps).isEmpty();
    const QString refused = reader.Check(canMaps);
    Require(reader.CountPages(), "the page count opens the file");
    Require(reader.ReadAllPages(), "the page list opens the file");
    const QVector<firmware::Page>& pages = reader.Pages();
    for (int i = 0; i < pages.size(); ++i) {
        Require((pages[i].address & 0x7F) == 0, "a page starts on 128 bytes");
        for (int j = 0; j < i; ++j)
            Require(pages[j].address != pages[i].address, "a page comes once");
    }
    if (refused.isEmpty() || bdmAccepts)
        Require(EndsWhole(FilePath()), "an accepted file ends with an end record or a count of its data records");
    if (refused.isEmpty())
        ProgramAndCompare(true);
    if (bdmAccepts)
        ProgramAndCompare(false);
    return 0;
}
