#include "loaders/firmware.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTextStream>

#include <algorithm>
#include <bitset>
#include <memory>
#include <vector>

namespace firmware {

namespace {

// The reader's refusals are the job's reason: in the technician's language, through the catalogue.
QString Tr(const char* text)
{
    return QCoreApplication::translate("FirmwareFile", text);
}

// Why a file of this type and size is not read; empty when it may be.
QString SizeRefusal(Format format, qint64 size)
{
    switch (format) {
    case Format::MemoryImage:
        if (size > kLargestMemoryImage)
            return Tr("The memory image is larger than the unit's memory: %1 bytes").arg(size);
        break;
    case Format::BankImage:
        if (size > kLargestBankImage)
            return Tr("The bank image is larger than 16 banks of 16 KB: %1 bytes").arg(size);
        break;
    case Format::SRecords:
    case Format::None:
        if (size > kLargestSRecordFile)
            return Tr("The firmware file is larger than %1 MB: %2 bytes").arg(kLargestSRecordFile / (1024 * 1024)).arg(size);
        break;
    }
    return QString();
}

int HexDigit(QChar c)
{
    const ushort u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    return -1;
}

// A hex field of exactly digits hex digits; a field that does not parse reads as 0.
uint32_t HexField(const QString& line, int position, int digits)
{
    if (position + digits > line.size())
        return 0;
    uint32_t value = 0;
    for (int i = position; i < position + digits; ++i) {
        const int digit = HexDigit(line[i]);
        if (digit < 0)
            return 0;
        value = value << 4 | static_cast<uint32_t>(digit);
    }
    return value;
}

bool HoldsData(uint8_t byte)
{
    return byte != 0x00 && byte != 0xFF;
}

// count bytes of the file as read from offset; what lies past the end reads as erased.
void CopyBytes(const QByteArray& content, qint64 offset, uint8_t* buffer, qint64 count)
{
    std::fill(buffer, buffer + count, 0xFF);
    if (offset < 0 || offset >= content.size())
        return;
    const qint64 length = std::min(count, content.size() - offset);
    std::copy(content.constData() + offset, content.constData() + offset + length, reinterpret_cast<char*>(buffer));
}

// The bytes of the 24-bit address space that a file has given, in 4 KB blocks made when a record
// first reaches them: a file covers a few hundred KB of the 16 MB, and clearing a map of the whole
// took longer than checking the file's lines.
class GivenBytes
{
public:
    // Marks the byte at address as given; false when it was given before.
    bool Give(uint32_t address)
    {
        std::unique_ptr<Block>& block = blocks[(address >> kBlockBits) & (kBlocks - 1)];
        if (!block)
            block = std::make_unique<Block>();
        const size_t bit = address & (kBlockSize - 1);
        if (block->test(bit))
            return false;
        block->set(bit);
        return true;
    }

private:
    static constexpr int kBlockBits = 12;
    static constexpr size_t kBlockSize = size_t{1} << kBlockBits;
    static constexpr size_t kBlocks = size_t{1} << (24 - kBlockBits);
    using Block = std::bitset<kBlockSize>;
    std::vector<std::unique_ptr<Block>> blocks = std::vector<std::unique_ptr<Block>>(kBlocks);
};

QString Hex(uint32_t value, int digits)
{
    return QStringLiteral("%1").arg(value, digits, 16, QLatin1Char('0')).toUpper();
}

} // namespace

Format FormatOf(const QString& path)
{
    const QString ending = path.right(3).toLower();
    if (ending == QLatin1String("tsk"))
        return Format::MemoryImage;
    if (ending == QLatin1String("bnk"))
        return Format::BankImage;
    if (ending == QLatin1String("glo"))
        return Format::SRecords;
    return Format::None;
}

uint8_t Crc8(const uint8_t* data, int length)
{
    uint8_t crc = 0;
    for (int i = 0; i < length; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x80) != 0 ? static_cast<uint8_t>((crc << 1) ^ 0x8C) : static_cast<uint8_t>(crc << 1);
    }
    return crc;
}

void VectorJumpTable(const uint8_t* vectors, uint8_t* table)
{
    std::fill(table, table + 64, 0xFF);
    for (int k = 0; k < 64; ++k) {
        table[64 + 3 * k] = 0x06;
        table[65 + 3 * k] = vectors[2 * k];
        table[66 + 3 * k] = vectors[2 * k + 1];
    }
}

bool IsBootArea(uint32_t address)
{
    return address >= 0x7FF000 && address <= 0x7FFEFF;
}

bool IsVectorArea(uint32_t address)
{
    return (address & 0x7FFF00) == 0x7FFF00;
}

bool NeverLoaded(uint32_t address)
{
    return IsBootArea(address) || IsVectorArea(address);
}

uint8_t SRecordLine::DataByte(int j) const
{
    return static_cast<uint8_t>(HexField(text, 10 + 2 * j, 2));
}

SRecordLine SRecordLine::Parse(const QString& line)
{
    SRecordLine record;
    // Editors and transfers indent lines and leave carriage returns; every reader strips them alike.
    record.text = line.trimmed();
    if (record.text.size() < 2 || record.text[0] != QLatin1Char('S'))
        return record;
    // The digits of the address field: a count record's count is 16 bits (S5) or 24 (S6).
    int addressDigits = 6;
    switch (record.text[1].unicode()) {
    case '2': record.kind = Kind::Data; break;
    case '9': record.kind = Kind::End; return record;
    case '7':
    case '8': record.kind = Kind::OtherEnd; return record;
    case '1':
    case '3': record.kind = Kind::OtherData; return record;
    case '5': addressDigits = 4; [[fallthrough]];
    case '6': record.kind = Kind::RecordCount; break;
    default: return record;
    }
    record.count = HexField(record.text, 2, 2);
    record.address = HexField(record.text, 4, addressDigits);
    record.dataCount = record.kind == Kind::Data && record.count >= 4 ? static_cast<int>(record.count) - 4 : 0;

    const int digits = record.text.size() - 2;
    if (digits % 2 != 0) {
        record.fault = Tr("an odd number of hex digits");
        return record;
    }
    uint32_t sum = 0;
    for (int i = 2; i < record.text.size(); ++i) {
        if (HexDigit(record.text[i]) < 0) {
            record.fault = Tr("a character that is not a hex digit");
            return record;
        }
        if (i % 2 == 0)
            sum += HexField(record.text, i, 2);
    }
    const int bytes = digits / 2;
    if (bytes > 0 && record.count != static_cast<uint32_t>(bytes - 1))
        record.fault = Tr("the byte count %1 does not match the record's length").arg(record.count);
    else if (bytes > 0 && (sum & 0xFF) != 0xFF)
        record.fault = Tr("a wrong checksum");
    else if (record.kind == Kind::Data && bytes < 5)
        record.fault = Tr("an S2 record shorter than its address");
    else if (record.kind == Kind::RecordCount && bytes != 1 + addressDigits / 2 + 1)
        // A count record carries its count and nothing else: one of another length is not one.
        record.fault = Tr("an S%1 record of the wrong length").arg(record.text[1]);
    return record;
}

Reader::Reader(LogFn log)
    : log(std::move(log))
{
}

void Reader::SetFile(const QString& path)
{
    filePath = path;
    loaded = false;
    loadError.clear();
    content.clear();
    pages.clear();
}

bool Reader::Load()
{
    if (loaded)
        return true;
    loadError.clear();
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly)) {
        loadError = Tr("The firmware file cannot be opened: %1").arg(filePath);
        return false;
    }
    // The size decides before anything is read: a file far too large is refused at once, whatever
    // memory it would take, and no size is ever narrowed to the byte array's int.
    const qint64 size = file.size();
    loadError = SizeRefusal(FileFormat(), size);
    if (!loadError.isEmpty())
        return false;
    content.resize(static_cast<int>(size));
    qint64 got = 0;
    while (got < size) {
        const qint64 n = file.read(content.data() + got, size - got);
        if (n <= 0)
            break;
        got += n;
    }
    bytesRead += got;
    if (got < size) {
        content.clear();
        loadError = Tr("The firmware file was read in part: %1 bytes of %2").arg(got).arg(size);
        return false;
    }
    loaded = true;
    return true;
}

bool Reader::ReadSRecords(QTextStream& in, uint32_t& pageAddress, uint8_t* page, bool& end, bool* opened)
{
    std::fill(page, page + kPageSize, 0xFF);
    if (opened != nullptr)
        *opened = false;
    int stored = 0;
    for (;;) {
        SRecordLine record;
        if (!pendingRecord.isEmpty()) {
            record = SRecordLine::Parse(pendingRecord);
            pendingRecord.clear();
        } else if (in.atEnd()) {
            record.kind = SRecordLine::Kind::End;
        } else {
            record = SRecordLine::Parse(in.readLine());
        }
        if (record.kind == SRecordLine::Kind::End) {
            if (log)
                log(QStringLiteral("Конец файла"), Qt::black);
            end = true;
            return true;
        }
        if (record.kind != SRecordLine::Kind::Data)
            continue;

        const uint32_t address = record.address;
        if (stored == 0) {
            // The vector and configuration bytes at the top of the map are never loaded.
            if (IsVectorArea(address))
                continue;
            pageAddress = address & ~0x7Fu;
        }
        if (opened != nullptr)
            *opened = true;
        if (address - pageAddress > 127) {
            pendingRecord = record.text;
            return true;
        }
        for (int j = 0; j < record.dataCount; ++j) {
            const uint32_t offset = address - pageAddress + static_cast<uint32_t>(j);
            if (offset >= kPageSize) {
                // The rest of the record starts the next page.
                pendingRecord = QStringLiteral("S2") + Hex(record.count - static_cast<uint32_t>(j), 2)
                                + Hex((address + static_cast<uint32_t>(j)) & 0xFFFFFF, 6) + record.text.mid(10 + 2 * j);
                return true;
            }
            page[offset] = record.DataByte(j);
        }
        if (++stored == 10)
            return true;
    }
}

bool Reader::ReadPage(qint64 offset, uint8_t* page)
{
    if (!Load())
        return false;
    CopyBytes(content, offset, page, kPageSize);
    return std::any_of(page, page + kPageSize, [](uint8_t byte) { return byte != 0xFF; });
}

bool Reader::ReadPageWithData(qint64 offset, uint8_t* page)
{
    if (!Load())
        return false;
    CopyBytes(content, offset, page, kPageSize);
    return std::any_of(page, page + kPageSize, HoldsData);
}

bool Reader::WindowHasData(qint64 offset)
{
    if (!Load() || offset < 0 || offset >= content.size())
        return false;
    const char* first = content.constData() + offset;
    const char* last = first + std::min(kWindowSize, content.size() - offset);
    return std::any_of(first, last, [](char byte) { return static_cast<uint8_t>(byte) != 0xFF; });
}

bool Reader::CountPages()
{
    pageCount = 0;
    if (!Load())
        return false;

    const Format format = FileFormat();
    const qint64 size = content.size();
    auto countBlock = [this, size](qint64 offset) {
        const auto first = reinterpret_cast<const uint8_t*>(content.constData()) + offset;
        if (std::any_of(first, first + std::min<qint64>(kPageSize, size - offset), HoldsData))
            ++pageCount;
    };

    if (format == Format::MemoryImage && size > kMemoryMapSize) {
        QVector<qint64> windows{0x4000, 0xC000};
        for (qint64 window = 0x308000; window <= 0x3F8000; window += 0x10000)
            windows << window;
        for (qint64 window : windows) {
            for (qint64 offset = window; offset < std::min(window + kWindowSize, size); offset += kPageSize)
                countBlock(offset);
        }
    } else if (format != Format::SRecords) {
        for (qint64 offset = 0; offset < size; offset += kPageSize)
            countBlock(offset);
    } else {
        // The pages the writing writes: those of the file, less the boot loader's area.
        if (pages.isEmpty() && !ReadAllPages())
            return false;
        pageCount = static_cast<uint32_t>(
            std::count_if(pages.cbegin(), pages.cend(), [](const Page& page) { return !IsBootArea(page.address); }));
    }
    return true;
}

QString Reader::Check(const PageMapper& maps)
{
    pages.clear();
    const Format format = FileFormat();
    if (format == Format::None)
        return Tr("The firmware file's type is not supported (.tsk, .bnk or .glo expected): %1")
            .arg(QFileInfo(filePath).fileName());
    if (!Load())
        return loadError;
    if (content.isEmpty())
        return Tr("The firmware file is empty");
    if (format == Format::SRecords)
        return CheckSRecords(maps);
    return QString();
}

QString Reader::CheckSRecords(const PageMapper& maps)
{
    // The same lines as the page reading takes them (SRecordLine): a line this check passes is
    // written by the programming, byte for byte.
    QTextStream in(content);
    int lineNumber = 0;
    bool ended = false;      // S9: the page reading stops here
    bool terminated = false; // any end record (S7, S8, S9): the file was not cut short
    bool counted = false;    // a count record (S5, S6) that matched: so was it not
    uint32_t dataRecords = 0; // S1, S2 and S3 records so far, as a count record counts them
    bool anyData = false;
    GivenBytes given;
    auto lineError = [&lineNumber](const QString& why) {
        return Tr("Line %1 of the firmware file: %2").arg(lineNumber).arg(why);
    };
    while (!in.atEnd()) {
        ++lineNumber;
        const SRecordLine record = SRecordLine::Parse(in.readLine());
        if (record.IsEndRecord()) {
            terminated = true;
            ended = ended || record.kind == SRecordLine::Kind::End;
            continue;
        }
        if (record.kind == SRecordLine::Kind::Skipped)
            continue;
        if (!record.fault.isEmpty())
            return lineError(record.fault);
        if (record.kind == SRecordLine::Kind::RecordCount) {
            // A count that disagrees says records were lost or added on the way, whatever else ends
            // the file.
            if (record.address != dataRecords)
                return lineError(Tr("the S%1 record counts %2 data records, but the file has %3 before it")
                                     .arg(record.text[1]).arg(record.address).arg(dataRecords));
            counted = true;
            continue;
        }
        if (ended && record.kind == SRecordLine::Kind::Data)
            return lineError(Tr("data after the end record"));
        ++dataRecords;
        // Data after a count are counted by none: only a later count or an end record closes them.
        counted = false;
        if (record.kind != SRecordLine::Kind::Data)
            continue;

        const uint32_t address = record.address;
        const uint32_t last = address + static_cast<uint32_t>(std::max(record.dataCount, 1)) - 1;
        if (IsVectorArea(address)) {
            // The page reading drops such a record whole: none of it may lie outside the top.
            if ((last & ~0xFFu) != (address & ~0xFFu))
                return lineError(Tr("the record from address 0x%1 runs past the top of the unit's memory").arg(Hex(address, 6)));
            continue;
        }
        // Every page the record reaches is written (a record without data still opens its page).
        for (uint32_t page = address & ~0x7Fu; page <= (last & ~0x7Fu); page += kPageSize) {
            if (!NeverLoaded(page) && !maps(page))
                return lineError(Tr("address 0x%1 falls in no page of the unit's memory")
                                     .arg(Hex(std::max(page, address), 6)));
        }
        for (int j = 0; j < record.dataCount; ++j) {
            const uint32_t at = address + static_cast<uint32_t>(j);
            if (NeverLoaded(at))
                continue;
            anyData = true;
            // A byte given twice would leave FLASH holding one of them, or neither.
            if (!given.Give(at))
                return lineError(Tr("address 0x%1 is given earlier in the file").arg(Hex(at, 6)));
        }
    }
    if (!anyData)
        return Tr("The firmware file has no S2 data records");
    if (!terminated && !counted)
        return Tr("The firmware file has neither an end record (S7, S8, S9) nor a record count (S5, S6) that matches its data records");
    // The pages are read from the same bytes now, before anything is erased.
    ReadAllPages();
    return QString();
}

bool Reader::ReadAllPages()
{
    pages.clear();
    if (!Load())
        return false;
    QTextStream in(content);
    pendingRecord.clear();
    QHash<uint32_t, int> index;
    uint32_t pageAddress = 0x4000;
    bool end = false;
    while (!end) {
        Page page;
        bool opened = false;
        ReadSRecords(in, pageAddress, page.bytes.data(), end, &opened);
        // The end is known from the end record: only the read that meets it before any S2 record
        // gives no page. Every other read's page is written, whatever its bytes (0xFF alike).
        if (!opened)
            break;
        page.address = pageAddress;
        const auto found = index.constFind(page.address);
        if (found == index.constEnd()) {
            index.insert(page.address, pages.size());
            pages.append(page);
            continue;
        }
        Page& merged = pages[*found];
        for (size_t i = 0; i < kPageSize; ++i) {
            if (page.bytes[i] != 0xFF)
                merged.bytes[i] = page.bytes[i];
        }
    }
    return true;
}

} // namespace firmware
