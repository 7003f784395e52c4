#pragma once
// Firmware files of both loaders: the three file types, 128-byte pages, the S-record reader, the
// image readers, the page count, and the whole-file check made before a unit is erased.

#include <QByteArray>
#include <QColor>
#include <QString>
#include <QVector>

#include <array>
#include <cstdint>
#include <functional>

class QTextStream;

namespace firmware {

constexpr int kPageSize = 128;
constexpr qint64 kWindowSize = 0x4000;
constexpr qint64 kMemoryMapSize = 0x10000;
// The largest files read, by type: a memory image holds the page register values 0x00 to 0x3F of
// 16 KB each, a bank image sixteen 16 KB banks. An S-record file has no such bound; the 256 KB a
// loader places take about 4 MB even as records of one byte each, so no real file reaches 64 MB.
constexpr qint64 kLargestMemoryImage = 0x400000;
constexpr qint64 kLargestBankImage = 16 * kWindowSize;
constexpr qint64 kLargestSRecordFile = 64 * 1024 * 1024;

// One page as it goes into FLASH: unsupplied bytes stay 0xFF, the erased state.
struct Page {
    uint32_t address = 0;
    std::array<uint8_t, kPageSize> bytes;
    Page() { bytes.fill(0xFF); }
};

enum class Format { None, MemoryImage, BankImage, SRecords };

// The file type by its last three characters, in any letter case ("tsk", "bnk", "glo").
Format FormatOf(const QString& path);

// The loader's CRC-8 (polynomial 0x8C shifted left, start 0, no final inversion), also the check
// byte of the CAN boot loader's messages.
uint8_t Crc8(const uint8_t* data, int length);

// An image's interrupt vectors (its page at 0xFF80, which the boot loader owns in the unit) as the
// jump table below the boot loader: 64 bytes 0xFF, then a JMP (0x06) to each of the 64 vectors.
constexpr int kJumpTableSize = 256;
void VectorJumpTable(const uint8_t* vectors, uint8_t* table);

// Whether a loader can place a page of an S-record file; each loader has its own address table.
using PageMapper = std::function<bool(uint32_t pageAddress)>;

// The top of the unit's map that no loader writes from an S-record file: the boot loader's area
// (0x7FF000 to 0x7FFEFF, whose pages the writers skip) and the vectors and configuration bytes
// (every address whose bits 8 to 22 are set, whose records the page reading drops).
bool IsBootArea(uint32_t address);
bool IsVectorArea(uint32_t address);
bool NeverLoaded(uint32_t address);

// One line of an S-record file, as the whole-file check and the page reading both take it:
// surrounding blanks, tabs and line ends stripped, then classified by its record type. Hex fields
// that do not parse read as 0.
struct SRecordLine {
    enum class Kind {
        Skipped,     // S0, blank lines, text
        Data,        // S2
        OtherData,   // S1, S3: data records of the other address widths, which no loader places
        End,         // S9: the data end here, the reading stops
        OtherEnd,    // S7, S8: the end records of the other address widths; the reading goes past them,
                     // but like S9 they show that the file was not cut short
        RecordCount, // S5, S6: how many data records (S1, S2, S3) came before; one that matches shows,
                     // as an end record does, that the file was not cut short
    };
    Kind kind = Kind::Skipped;
    QString text;
    uint32_t count = 0;   // the byte count field: address, data and checksum bytes
    uint32_t address = 0; // 24 bits; a count record's count
    int dataCount = 0;    // count - 4, never below 0
    // Why an S2, S5 or S6 line cannot be such a record (odd length, a character that is not a hex
    // digit, a byte count that disagrees with the line, a wrong checksum, too short); empty when it can.
    QString fault;

    bool IsEndRecord() const { return kind == Kind::End || kind == Kind::OtherEnd; }
    bool IsDataRecord() const { return kind == Kind::Data || kind == Kind::OtherData; }
    uint8_t DataByte(int j) const;
    static SRecordLine Parse(const QString& line);
};

// The firmware file of one job. The file is read once, at the first use after SetFile (the check,
// before anything is erased); every reader below works on those bytes, so what the check accepted
// is what the writing writes, however the file changes meanwhile.
class Reader
{
public:
    using LogFn = std::function<void(const QString&, const QColor&)>;

    explicit Reader(LogFn log = {});

    void SetFile(const QString& path);
    QString File() const { return filePath; }
    Format FileFormat() const { return FormatOf(filePath); }
    // Reads the file unless it was read already; false when it cannot be opened, is larger than
    // its type allows (known from its size, before a byte is read) or gives fewer bytes than its
    // size. LoadError() says which.
    bool Load();
    const QString& LoadError() const { return loadError; }
    // The size of the file as it was read.
    qint64 Size() const { return content.size(); }
    // The bytes taken from files since this reader was made.
    qint64 BytesRead() const { return bytesRead; }

    // Fills one page from the S-record stream; sets end when the records ended. Always true.
    // opened, when given, tells whether the read took an S2 record, so that its page is one the
    // file gives (only the read that meets the end before any S2 record takes none).
    bool ReadSRecords(QTextStream& in, uint32_t& pageAddress, uint8_t* page, bool& end, bool* opened = nullptr);
    void ClearPending() { pendingRecord.clear(); }
    const QString& PendingRecord() const { return pendingRecord; }

    // 128 bytes from offset; true when one of them is not 0xFF. Bytes past the end read as 0xFF.
    bool ReadPage(qint64 offset, uint8_t* page);
    // The same, true when one byte holds data (neither 0x00 nor 0xFF).
    bool ReadPageWithData(qint64 offset, uint8_t* page);
    // True when a byte of the 16 KB window from offset is not 0xFF.
    bool WindowHasData(qint64 offset);

    // Counts the pages that drive the progress; false when the file cannot be opened. For an
    // S-record file these are the pages the writing writes (Pages() without the boot loader's area).
    bool CountPages();
    uint32_t PageCount() const { return pageCount; }
    void SetPageCount(uint32_t count) { pageCount = count; }

    // Checks the whole file before anything is erased: the type, the size of an image, and for
    // S-records every line, the pages they make and an end record (S7, S8, S9) or a record count
    // (S5, S6) that matches the data records; every count record must match. Empty when the file may be
    // written, else why not (naming the line). An S-record file that passes leaves its pages in
    // Pages().
    QString Check(const PageMapper& maps);
    // Every page of an S-record file once, in the order of the file, also one that holds only 0xFF
    // bytes: reads of the same page are merged, so that no page is written twice in one job. False
    // when the file cannot be opened.
    bool ReadAllPages();
    const QVector<Page>& Pages() const { return pages; }

private:
    QString CheckSRecords(const PageMapper& maps);

    LogFn log;
    QString filePath;
    bool loaded = false;
    QString loadError;
    qint64 bytesRead = 0;
    QByteArray content;
    QVector<Page> pages;
    QString pendingRecord;
    uint32_t pageCount = 0;
};

} // namespace firmware
