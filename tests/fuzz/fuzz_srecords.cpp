// libFuzzer target: arbitrary text as an S-record firmware file through the loaders' reader: the
// whole-file check, the page count, every page read and the merged page list; and, whenever the
// check accepts the file, its programming by the CAN loader into a unit of the simulated stand,
// which must leave exactly the file's S2 data bytes in FLASH (the never-loaded top of the map
// aside). A read outside a buffer trips the address sanitizer; a broken rule below aborts; a read
// that never ends times out.

#include "loaders/canthread.h"
#include "loaders/firmware.h"
#include "stand/orv_library.h"
#include "stand/standclock.h"
#include "standsim/standsim_api.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <QTextStream>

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

// One powered unit whose CAN boot loader takes the pages.
const char kScenario[] = R"({"modules": {}, "supply": [0, 24, 0],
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

// The S2 data bytes of an accepted file by address, up to the first "S9" line: every S2 line of
// such a file holds its count, address, data and checksum as hex digit pairs.
QMap<uint32_t, uint8_t> DataBytes(const QString& path)
{
    QMap<uint32_t, uint8_t> bytes;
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
        for (size_t j = 4; j + 1 < values.size(); ++j) {
            const uint32_t at = address + static_cast<uint32_t>(j - 4);
            if (!TopOfTheMap(at)) {
                Require(!bytes.contains(at), "an accepted file gives each byte once");
                bytes.insert(at, static_cast<uint8_t>(values[j]));
            }
        }
    }
    return bytes;
}

QByteArray GatewayState(const std::string& name, int capacity)
{
    QByteArray value(capacity, 0);
    const int length = StandSim_ModuleState(1, name.c_str(), reinterpret_cast<uint8_t*>(value.data()), capacity);
    Require(length >= 0 && length <= capacity, "the simulated unit reports its FLASH");
    return value.left(length);
}

// Programs the accepted file into the simulated unit with the CAN loader and compares its FLASH.
void ProgramAndCompare()
{
    Require(StandSim_LoadScenario(kScenario) == 1, "the scenario loads");
    const QStringList block{QStringLiteral("4711"), QStringLiteral("A"), QStringLiteral("1"), QStringLiteral("21"), FilePath(),
                            QStringLiteral("0")};
    CanThread worker(&block, CanThread::JobProgram, nullptr);
    int result = -1;
    QObject::connect(&worker, &CanThread::resultProg, &worker, [&result](int code) { result = code; }, Qt::DirectConnection);
    worker.start();
    worker.wait();
    Require(result == 1, "an accepted file is programmed");

    // Expected pages: the data bytes, erased around them.
    QMap<uint32_t, QByteArray> expected;
    const QMap<uint32_t, uint8_t> bytes = DataBytes(FilePath());
    for (auto it = bytes.cbegin(); it != bytes.cend(); ++it) {
        uint32_t target = 0;
        Require(CanThread::MapSRecordPage(it.key() & ~0x7Fu, &target), "an accepted byte has a place");
        if (!expected.contains(target))
            expected.insert(target, QByteArray(firmware::kPageSize, static_cast<char>(0xFF)));
        expected[target][static_cast<int>(it.key() & 0x7F)] = static_cast<char>(it.value());
    }
    const QByteArray targets = GatewayState("boot:targets", 1 << 20);
    QMap<uint32_t, QByteArray> written;
    for (int i = 0; i + 3 < targets.size(); i += 4) {
        const uint32_t target = static_cast<uint32_t>(static_cast<uint8_t>(targets[i])) << 24
                                | static_cast<uint32_t>(static_cast<uint8_t>(targets[i + 1])) << 16
                                | static_cast<uint32_t>(static_cast<uint8_t>(targets[i + 2])) << 8
                                | static_cast<uint8_t>(targets[i + 3]);
        written.insert(target,
                       GatewayState("boot:flash:" + QString::number(target, 16).toUpper().toStdString(), firmware::kPageSize));
    }
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        Require(written.value(it.key()) == it.value(), "every data byte lands in FLASH, the rest of its page erased");
    const QByteArray erased(firmware::kPageSize, static_cast<char>(0xFF));
    for (auto it = written.cbegin(); it != written.cend(); ++it)
        Require(expected.contains(it.key()) || it.value() == erased, "nothing but the data is written");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication application(*argc, *argv);
    qInstallMessageHandler(Quiet);
    StandClock::SetScale(0.0001);
    qputenv("ORV_TIME_SCALE", "0.0001");
    static QTemporaryDir folder;
    Require(folder.isValid() && QDir::setCurrent(folder.path()), "a working folder");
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

    firmware::Reader reader;
    reader.SetFile(FilePath());
    const QString refused = reader.Check([](uint32_t page) {
        uint32_t target = 0;
        return CanThread::MapSRecordPage(page, &target);
    });
    Require(reader.CountPages(), "the page count opens the file");
    QVector<firmware::Page> pages;
    Require(reader.ReadAllPages(&pages), "the page list opens the file");
    for (int i = 0; i < pages.size(); ++i) {
        Require((pages[i].address & 0x7F) == 0, "a page starts on 128 bytes");
        for (int j = 0; j < i; ++j)
            Require(pages[j].address != pages[i].address, "a page comes once");
    }
    if (refused.isEmpty())
        ProgramAndCompare();
    return 0;
}
