// libFuzzer target: arbitrary text as an S-record firmware file through the loaders' reader: the
// whole-file check, the page count, every page read and the merged page list. A read outside a
// buffer trips the address sanitizer; a broken rule below aborts; a read that never ends times out.

#include "loaders/firmware.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

void Require(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "reader rule broken: %s\n", what);
        std::abort();
    }
}

QString FilePath()
{
    static const QString path = QStringLiteral("/tmp/fuzz_srecords_%1.glo").arg(getpid());
    return path;
}

} // namespace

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
    const QString refused = reader.Check([](uint32_t page) { return (page >> 16) >= 0x78 && (page >> 16) <= 0x7F; });
    Require(reader.CountPages(), "the page count opens the file");
    QVector<firmware::Page> pages;
    Require(reader.ReadAllPages(&pages), "the page list opens the file");
    for (int i = 0; i < pages.size(); ++i) {
        Require((pages[i].address & 0x7F) == 0, "a page starts on 128 bytes");
        for (int j = 0; j < i; ++j)
            Require(pages[j].address != pages[i].address, "a page comes once");
    }
    // An accepted file gives pages inside the accepted address range only.
    if (refused.isEmpty()) {
        for (const firmware::Page& page : pages)
            Require((page.address >> 16) >= 0x78 && (page.address >> 16) <= 0x7F, "accepted pages are mapped");
    }
    return 0;
}
