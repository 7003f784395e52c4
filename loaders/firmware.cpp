#include "loaders/firmware.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTextStream>

#include <algorithm>

namespace firmware {

namespace {

constexpr qint64 kLargestMemoryImage = 0x400000; // the page register values 0x00 to 0x3F
constexpr qint64 kLargestBankImage = 16 * kWindowSize;

// A hex field; a field that does not parse reads as 0.
uint32_t HexField(const QString& line, int position, int digits)
{
    bool ok = false;
    const uint32_t value = line.mid(position, digits).toUInt(&ok, 16);
    return ok ? value : 0;
}

bool HoldsData(uint8_t byte)
{
    return byte != 0x00 && byte != 0xFF;
}

// Reads up to count bytes from offset; what lies past the end reads as erased.
void ReadBytes(QFile& file, qint64 offset, uint8_t* buffer, qint64 count)
{
    std::fill(buffer, buffer + count, 0xFF);
    if (offset >= file.size() || !file.seek(offset))
        return;
    file.read(reinterpret_cast<char*>(buffer), count);
}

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

Reader::Reader(LogFn log)
    : log(std::move(log))
{
}

bool Reader::ReadSRecords(QTextStream& in, uint32_t& pageAddress, uint8_t* page, bool& end)
{
    std::fill(page, page + kPageSize, 0xFF);
    int stored = 0;
    for (;;) {
        QString line;
        if (!pendingRecord.isEmpty()) {
            line.swap(pendingRecord);
        } else if (in.atEnd()) {
            line = QStringLiteral("S9");
        } else {
            line = in.readLine();
        }
        if (line.startsWith(QLatin1String("S9"))) {
            if (log)
                log(QStringLiteral("Конец файла"), Qt::black);
            end = true;
            return true;
        }
        if (!line.startsWith(QLatin1String("S2")))
            continue;

        const uint32_t count = HexField(line, 2, 2);
        const uint32_t address = HexField(line, 4, 6);
        if (stored == 0) {
            // The vector and configuration bytes at the top of the map are never loaded.
            if ((address & 0x7FFF00) == 0x7FFF00)
                continue;
            pageAddress = address & ~0x7Fu;
        }
        if (address - pageAddress > 127) {
            pendingRecord = line;
            return true;
        }
        const uint32_t dataCount = count >= 4 ? count - 4 : 0;
        for (uint32_t j = 0; j < dataCount; ++j) {
            const uint32_t offset = address - pageAddress + j;
            if (offset >= kPageSize) {
                // The rest of the record starts the next page.
                pendingRecord = QStringLiteral("S2") + Hex(count - j, 2) + Hex((address + j) & 0xFFFFFF, 6)
                                + line.mid(10 + 2 * static_cast<int>(j));
                return true;
            }
            page[offset] = static_cast<uint8_t>(HexField(line, 10 + 2 * static_cast<int>(j), 2));
        }
        if (++stored == 10)
            return true;
    }
}

bool Reader::ReadPage(qint64 offset, uint8_t* page) const
{
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    ReadBytes(file, offset, page, kPageSize);
    return std::any_of(page, page + kPageSize, [](uint8_t byte) { return byte != 0xFF; });
}

bool Reader::ReadPageWithData(qint64 offset, uint8_t* page) const
{
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    ReadBytes(file, offset, page, kPageSize);
    return std::any_of(page, page + kPageSize, HoldsData);
}

bool Reader::WindowHasData(qint64 offset) const
{
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    std::array<uint8_t, kWindowSize> window;
    ReadBytes(file, offset, window.data(), kWindowSize);
    return std::any_of(window.begin(), window.end(), [](uint8_t byte) { return byte != 0xFF; });
}

bool Reader::CountPages()
{
    pageCount = 0;
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        return false;

    const Format format = FileFormat();
    std::array<uint8_t, kPageSize> block;
    auto countBlock = [this, &block](qint64 length) {
        if (std::any_of(block.begin(), block.begin() + length, HoldsData))
            ++pageCount;
    };

    if (format == Format::MemoryImage && file.size() > kMemoryMapSize) {
        QVector<qint64> windows{0x4000, 0xC000};
        for (qint64 window = 0x308000; window <= 0x3F8000; window += 0x10000)
            windows << window;
        for (qint64 window : windows) {
            if (window >= file.size())
                break;
            file.seek(window);
            for (int k = 0; k < kWindowSize / kPageSize; ++k) {
                const qint64 got = file.read(reinterpret_cast<char*>(block.data()), kPageSize);
                if (got <= 0)
                    break;
                countBlock(got);
            }
        }
    } else if (format != Format::SRecords) {
        for (;;) {
            const qint64 got = file.read(reinterpret_cast<char*>(block.data()), kPageSize);
            if (got <= 0)
                break;
            countBlock(got);
        }
    } else {
        QTextStream in(&file);
        bool first = true;
        uint32_t reference = 0;
        while (!in.atEnd()) {
            const QString line = in.readLine();
            if (line.startsWith(QLatin1String("S9")))
                break;
            if (!line.startsWith(QLatin1String("S2")))
                continue;
            const uint32_t address = HexField(line, 4, 6);
            if (first) {
                reference = address;
                first = false;
            } else if (address - reference > 127) {
                ++pageCount;
                reference = address;
            }
        }
    }
    return true;
}

QString Reader::Check(const PageMapper& maps) const
{
    const Format format = FileFormat();
    if (format == Format::None)
        return QStringLiteral("Тип файла прошивки не поддерживается (ожидается .tsk, .bnk или .glo): %1")
            .arg(QFileInfo(filePath).fileName());
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("Файл прошивки не открывается: %1").arg(filePath);
    const qint64 size = file.size();
    if (size == 0)
        return QStringLiteral("Файл прошивки пуст");
    if (format == Format::MemoryImage && size > kLargestMemoryImage)
        return QStringLiteral("Образ памяти больше памяти Блока: %1 байт").arg(size);
    if (format == Format::BankImage && size > kLargestBankImage)
        return QStringLiteral("Образ банков больше 16 банков по 16 КБ: %1 байт").arg(size);
    if (format == Format::SRecords)
        return CheckSRecords(maps);
    return QString();
}

QString Reader::CheckSRecords(const PageMapper& maps) const
{
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("Файл прошивки не открывается: %1").arg(filePath);
    QTextStream in(&file);
    int lineNumber = 0;
    bool ended = false;
    bool anyData = false;
    auto lineError = [&lineNumber](const QString& why) {
        return QStringLiteral("Строка %1 файла прошивки: %2").arg(lineNumber).arg(why);
    };
    while (!in.atEnd()) {
        ++lineNumber;
        const QString line = in.readLine().trimmed();
        if (line.isEmpty())
            continue;
        if (line.size() < 4 || line[0] != QLatin1Char('S') || !line[1].isDigit())
            return lineError(QStringLiteral("не S-запись"));
        const QString hex = line.mid(2);
        if (hex.size() % 2 != 0)
            return lineError(QStringLiteral("нечётное число шестнадцатеричных цифр"));
        QVector<uint8_t> bytes;
        for (int i = 0; i < hex.size(); i += 2) {
            bool ok = false;
            const uint value = hex.mid(i, 2).toUInt(&ok, 16);
            if (!ok)
                return lineError(QStringLiteral("не шестнадцатеричная цифра"));
            bytes << static_cast<uint8_t>(value);
        }
        if (bytes[0] != bytes.size() - 1)
            return lineError(QStringLiteral("счётчик байт %1 не совпадает с длиной записи").arg(bytes[0]));
        uint32_t sum = 0;
        for (uint8_t byte : bytes)
            sum += byte;
        if ((sum & 0xFF) != 0xFF)
            return lineError(QStringLiteral("неверная контрольная сумма"));

        const QChar type = line[1];
        if (type == QLatin1Char('4'))
            return lineError(QStringLiteral("неизвестный тип записи S4"));
        if (type == QLatin1Char('1') || type == QLatin1Char('3'))
            return lineError(QStringLiteral("записи S%1 загрузчик не читает").arg(type));
        if (type == QLatin1Char('7') || type == QLatin1Char('8') || type == QLatin1Char('9')) {
            ended = true;
            continue;
        }
        if (type != QLatin1Char('2'))
            continue;
        if (ended)
            return lineError(QStringLiteral("данные после записи конца файла"));
        if (bytes.size() < 5)
            return lineError(QStringLiteral("запись S2 короче адреса"));
        const uint32_t address = static_cast<uint32_t>(bytes[1]) << 16 | static_cast<uint32_t>(bytes[2]) << 8 | bytes[3];
        const int dataCount = bytes.size() - 5;
        if (dataCount == 0 || (address & 0x7FFF00) == 0x7FFF00)
            continue;
        anyData = true;
        const uint32_t last = (address + static_cast<uint32_t>(dataCount) - 1) & 0xFFFFFF;
        for (uint32_t page = address & ~0x7Fu; page <= (last & ~0x7Fu); page += kPageSize) {
            if (!maps(page))
                return lineError(QStringLiteral("адрес 0x%1 не попадает ни в одну страницу памяти Блока")
                                     .arg(Hex(std::max(page, address), 6)));
        }
    }
    if (!anyData)
        return QStringLiteral("В файле прошивки нет записей данных S2");
    if (!ended)
        return QStringLiteral("В файле прошивки нет записи конца (S9)");
    return QString();
}

bool Reader::ReadAllPages(QVector<Page>* pages)
{
    pages->clear();
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    QTextStream in(&file);
    pendingRecord.clear();
    QHash<uint32_t, int> index;
    uint32_t pageAddress = 0x4000;
    bool end = false;
    while (!end) {
        Page page;
        ReadSRecords(in, pageAddress, page.bytes.data(), end);
        page.address = pageAddress;
        const auto found = index.constFind(page.address);
        if (found == index.constEnd()) {
            // The empty read that meets the end record adds nothing.
            const bool empty = std::all_of(page.bytes.begin(), page.bytes.end(), [](uint8_t b) { return b == 0xFF; });
            if (end && empty && !pages->isEmpty())
                break;
            index.insert(page.address, pages->size());
            pages->append(page);
            continue;
        }
        Page& merged = (*pages)[*found];
        for (int i = 0; i < kPageSize; ++i) {
            if (page.bytes[static_cast<size_t>(i)] != 0xFF)
                merged.bytes[static_cast<size_t>(i)] = page.bytes[static_cast<size_t>(i)];
        }
    }
    return true;
}

} // namespace firmware
