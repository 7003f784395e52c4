// The BDM loader's jobs that change the unit's FLASH: programming a firmware file and the boot update.

#include "loaders/bdmthread.h"
#include "loaders/helperfiles.h"

#include <QDebug>
#include <QFile>

#include <algorithm>

namespace {

// Ties one 16 KB window of an image file to the unit: what SetFlashBank is told, where the window
// starts inside its FLASH block, and how many of its pages may be written. WriteWindow works from
// it.
struct BankRow {
    uint8_t ppage;
    uint8_t block;
    uint16_t offset;
    int pages;
};

// Page register value, FLASH block, offset in the block and pages for the windows of image files.
BankRow BankTableRow(int row)
{
    // Four windows of 0x4000 bytes share a block, and block numbers fall as rows rise: row 5 gives
    // page 0x35, block 3 - 5 / 4 = 2 and offset 0x4000. Row 15 stops after 96 pages of 128 bytes,
    // so its last page lies at 0xEF80 and the BootROM from 0xF000 up is left to UpdateBootRom.
    return BankRow{static_cast<uint8_t>(0x30 + row), static_cast<uint8_t>(3 - row / 4),
                   static_cast<uint16_t>((row % 4) * 0x4000), row == 15 ? 96 : 128};
}

// Step of a register write sequence: address, width (1 byte, 2 word, 0 a pause of value ms), value.
constexpr uint16_t kPause = 0;
constexpr uint16_t kByte = 1;
constexpr uint16_t kWord = 2;

} // namespace

// Splits the linear address of an S-record page: bits 16 to 23 choose the group, bits 14 and 15
// the 16 KB page in it, the low 14 bits the place in the window at 0x8000. 0x7E4080 gives ppage
// 0xF8 + 1 = 0xF9, block 0 and local 0x8080. The outputs are set only when true is returned.
bool BdmThread::MapSRecordPage(uint32_t pageAddress, uint8_t* ppage, uint8_t* flashBlock, uint16_t* local)
{
    // An S2 address has 24 bits: one above them is no page, whatever its bits 16 to 23 say.
    if (pageAddress > 0xFFFFFF)
        return false;
    const uint8_t h = static_cast<uint8_t>(pageAddress >> 16);
    const uint8_t q = static_cast<uint8_t>((pageAddress >> 14) & 3);
    switch (h) {
    case 0x7F: *ppage = static_cast<uint8_t>(0xFC + q); *flashBlock = 0; break;
    case 0x7E: *ppage = static_cast<uint8_t>(0xF8 + q); *flashBlock = 0; break;
    case 0x7D: *ppage = static_cast<uint8_t>(0xE4 + q); *flashBlock = 1; break;
    case 0x7C: *ppage = static_cast<uint8_t>(0xE0 + q); *flashBlock = 1; break;
    default: return false;
    }
    *local = static_cast<uint16_t>(0x8000 + (pageAddress & 0x3FFF));
    return true;
}

// Runs the steps strictly in order and stops at the first that fails, a pause included, so nothing
// is written on top of a failed step. anyWent may be null; it is only ever set to true, so the
// caller starts it as false.
bool BdmThread::WriteSequence(uint8_t address, std::initializer_list<RegisterStep> steps, bool* anyWent)
{
    for (const auto& step : steps) {
        bool ok = true;
        if (step.width == kPause)
            ok = Pause(step.value);
        else if (step.width == kByte)
            ok = WriteMemoryByte(address, step.address, static_cast<uint8_t>(step.value));
        else
            ok = WriteMemoryWord(address, step.address, step.value);
        // Looked at before ok: a write whose frame went out may have reached the unit even if the
        // command then failed. Pauses send nothing and do not count.
        if (anyWent != nullptr && step.width != kPause && FrameWent())
            *anyWent = true;
        if (!ok)
            return false;
    }
    return true;
}

// Goes from the file checks through the mass erase and the main program to the BootROM. A failure
// before the erase leaves the unit's memory as it was; after it, the unit needs the remaining
// steps to start again. A refused file also sets stepReason, which RunJob prefers to its general
// reason.
bool BdmThread::ProgramUnit(uint8_t address)
{
    emit sendPercent(5);
    emit logTrans(QStringLiteral("Подготовка Блока для записи..."), 0);

    // Everything the job needs is read and checked before the unit is erased.
    reader.SetFile(Field(FieldFile));
    // Puts each page through the same mapping the writing uses, so a page without a place in the
    // unit stops the job here. Boot area pages pass because WriteFirmwareFile skips them.
    const QString refused = reader.Check([](uint32_t page) {
        uint8_t ppage = 0;
        uint8_t flashBlock = 0;
        uint16_t local = 0;
        return IsBootArea(page) || MapSRecordPage(page, &ppage, &flashBlock, &local);
    });
    if (!refused.isEmpty()) {
        Log(refused, Qt::red);
        emit logTrans(QStringLiteral("FALSE"), 1);
        stepReason = refused;
        Reason(refused);
        return false;
    }
    // Read into memory now because the erase takes the BootROM too: a missing image found later
    // would leave the unit unable to start. UpdateBootRom then finds bootImageLoaded set and does
    // not open the file again.
    if (!LoadBootImage()) {
        Log(QStringLiteral("Ошибка считывания файла прошивки"), Qt::red);
        Log(bootImageError, Qt::red);
        emit logTrans(QStringLiteral("FALSE"), 1);
        stepReason = bootImageError;
        Reason(bootImageError);
        return false;
    }
    Log(QStringLiteral("Считан файл BootROM прошивки"), Qt::green);
    // Comes after LoadBootImage, which sets the reader's page count to the 32 boot pages; the
    // firmware's own count has to be taken last.
    if (!reader.CountPages()) {
        Log(QStringLiteral("Ошибка чтения файла прошивки"), Qt::red);
        emit logTrans(QStringLiteral("FALSE"), 1);
        Reason(tr("The unit could not be prepared"));
        return false;
    }
    Log(QStringLiteral("Прочитали количество страниц для записи"), Qt::green);
    if (!Pause(2000))
        return false;
    emit sendPercent(40);
    Announce(UnitChange::FlashAndEepromEraseBegun);
    emit logTrans(QStringLiteral("Стирание FLASH и EEPROM..."), 0);
    if (!EraseFlashAndEeprom(address)) {
        Log(QStringLiteral("Ошибка стирания FLASH и EEPROM"), Qt::red);
        emit logTrans(QStringLiteral("FALSE"), 1);
        Reason(tr("The unit's FLASH and EEPROM could not be erased"));
        return false;
    }
    Changed(UnitChange::FlashAndEepromErased);
    Log(QStringLiteral("Стерли содержимое FLASH и EEPROM"), Qt::green);
    emit sendPercent(75);
    emit logTrans(QStringLiteral("Установка режима программирования..."), 0);
    if (!SetProgrammingMode(address)) {
        Log(QStringLiteral("Ошибка установки режима программирования"), Qt::red);
        emit logTrans(QStringLiteral("FALSE"), 1);
        Reason(tr("The programming mode could not be set"));
        return false;
    }
    Log(QStringLiteral("Установили режим программирования"), Qt::green);
    emit sendPercent(100);
    emit logTrans(QStringLiteral("Запись основной программы..."), 0);
    if (!WriteMainFirmware(address)) {
        Log(QStringLiteral("Ошибка загрузки основной программы"), Qt::red);
        return false;
    }
    Log(QStringLiteral("Основная программа загружена"), Qt::green);
    if (!Pause(2000))
        return false;
    emit logTrans(QStringLiteral("Загрузка BootROM..."), 0);
    const bool booted = UpdateBootRom(address);
    Log(booted ? QStringLiteral("BootROM программа загружена") : QStringLiteral("Ошибка загрузки BootROM программы"),
        booted ? Qt::green : Qt::red);
    return booted;
}

// Runs two register sequences of the same shape, the FLASH group from 0x0100 and the EEPROM group
// from 0x0110, the one EepromCommand also uses. Each ends with command 0x41, then 0x80 in 0x0105
// or 0x0115, and two seconds for the erase to run.
bool BdmThread::EraseFlashAndEeprom(uint8_t address)
{
    if (!ResetUnit(address, 1))
        return false;
    bool anyWent = false;
    // Within a group, the address and data words go in before the command byte, and the command
    // before the 0x80 that launches it. Reordering them changes what is launched.
    const bool erased = WriteSequence(address, {{0x003C, kByte, 0x00}, {0, kPause, 2000},  {0x0100, kByte, 0x5F},
                                   {0x0104, kByte, 0xFF}, {0x0105, kByte, 0x30}, {0x0102, kByte, 0x00},
                                   {0x0105, kByte, 0x02}, {0x0102, kByte, 0x10}, {0x0108, kWord, 0xFFFE},
                                   {0x010A, kWord, 0xFFFF}, {0x0106, kByte, 0x41}, {0x0105, kByte, 0x80},
                                   {0, kPause, 2000},     {0x0110, kByte, 0x5F}, {0x0114, kByte, 0xFF},
                                   {0x0115, kByte, 0x30}, {0x0112, kByte, 0x00}, {0x0115, kByte, 0x02},
                                   {0x0118, kWord, 0x0C00}, {0x011A, kWord, 0x0000}, {0x0116, kByte, 0x41},
                                   {0x0115, kByte, 0x80}, {0, kPause, 2000}},
                                       &anyWent);
    // From its first register write that went out on, the erase may have taken the unit's program.
    if (anyWent && !erased)
        Changed(UnitChange::FlashAndEepromEraseBegun);
    return erased;
}

// Writes the word 0xFFFE at 0xFF0E with command 0x20. LoadBootImage puts the same word at that
// place in the boot image, so it is there again after UpdateBootRom has erased and rewritten the
// top of the memory. No anyWent is passed, as the erase before it is already recorded.
bool BdmThread::SetProgrammingMode(uint8_t address)
{
    if (!ResetUnit(address, 1))
        return false;
    return WriteSequence(address, {{0x003C, kByte, 0x00}, {0, kPause, 2000},  {0x0102, kByte, 0x00},
                                   {0x0105, kByte, 0x02}, {0x0100, kByte, 0x5F}, {0x0104, kByte, 0xFF},
                                   {0x0105, kByte, 0x30}, {0x0102, kByte, 0x00}, {0x0105, kByte, 0x02},
                                   {0xFF0E, kWord, 0xFFFE}, {0x0106, kByte, 0x20}, {0x0105, kByte, 0x80},
                                   {0, kPause, 2000}});
}

// Writes the program pages between two EEPROM settings, tag 0x42 before them and tag 0x4C after
// them, in one stay in BDM mode. It ends by leaving that mode, so UpdateBootRom has to enter it
// again.
bool BdmThread::WriteMainFirmware(uint8_t address)
{
    if (!ResetUnit(address, 1)) {
        Log(QStringLiteral("Ошибка перехода в режим BDM"), Qt::red);
        return false;
    }
    Log(QStringLiteral("Выполнен переход в режим BDM"), Qt::green);
    if (!SetEepromData(address, 0x42, 0xFF)) {
        Log(QStringLiteral("Ошибка установки флага в EEPROM"), Qt::red);
        return false;
    }
    Log(QStringLiteral("Установлен флаг в EEPROM"), Qt::green);
    if (!WriteFirmwareFile(address)) {
        Log(QStringLiteral("Ошибка записи основной прошивки"), Qt::red);
        emit logTrans(QStringLiteral("FALSE"), 1);
        Reason(tr("Programming the unit failed"));
        return false;
    }
    // The mass erase took the BootROM as well: the unit starts again only once it is written.
    Changed(UnitChange::MainProgramWithoutBoot);
    Log(QStringLiteral("Основная прошивка записана"), Qt::green);
    emit logTrans(QStringLiteral("OK"), 1);
    // Keeps the low byte of the value field: 300 is stored as 44, and text that is no number as 0.
    // NodeIdRecord begins with the same tag.
    if (!SetEepromData(address, 0x4C, static_cast<uint8_t>(Field(FieldValue).toUInt() & 0xFF))) {
        Log(QStringLiteral("Ошибка установки параметров в EEPROM"), Qt::red);
        return false;
    }
    Log(QStringLiteral("Установка параметров в EEPROM"), Qt::green);
    const bool left = ResetUnit(address, 2);
    Log(left ? QStringLiteral("Выход из режима BDM") : QStringLiteral("Ошибка выхода из режима BDM"),
        left ? Qt::green : Qt::red);
    return left;
}

// Writes one window, reading each page back. anyByte selects the reader call that decides which
// pages are written; a page it answers false for is skipped and stays as the mass erase left it.
bool BdmThread::WriteWindow(uint8_t address, int row, qint64 fileOffset, bool anyByte)
{
    // A window without data counts as written and costs no bank switch.
    if (!reader.WindowHasData(fileOffset))
        return true;
    const BankRow bank = BankTableRow(row);
    if (!SetFlashBank(address, bank.ppage, bank.block)) {
        Log(QStringLiteral("Ошибка установки PPAGE и Банка FLASH"), Qt::red);
        return false;
    }
    Log(QStringLiteral("Установили PPAGE и Банка FLASH"), Qt::black);
    uint8_t page[firmware::kPageSize];
    for (int k = 0; k < bank.pages; ++k) {
        const qint64 offset = fileOffset + k * firmware::kPageSize;
        const bool has = anyByte ? reader.ReadPage(offset, page) : reader.ReadPageWithData(offset, page);
        if (!has)
            continue;
        // One page has two addresses here: its offset in the FLASH block for the write and its
        // place in the window at 0x8000 for the read back. Row 5 with k = 3 is written at 0x4180
        // and read at 0x8180.
        if (!WritePageVerified(address, static_cast<uint16_t>(bank.offset + k * firmware::kPageSize),
                               static_cast<uint16_t>(0x8000 + k * firmware::kPageSize), page, processorCode)) {
            Log(QStringLiteral("Ошибка записи страницы FLASH"), Qt::red);
            return false;
        }
        Log(QStringLiteral("Страница во FLASH записана"), Qt::black);
    }
    Log(QStringLiteral("%1 Банк записан").arg(bank.ppage, 0, 16), Qt::green);
    return true;
}

// The formats differ in how a place in the file becomes an address in the unit. For each of them
// the BootROM area is left out and the first page that fails ends the writing.
bool BdmThread::WriteFirmwareFile(uint8_t address)
{
    StartPages();
    const firmware::Format format = reader.FileFormat();
    if (format == firmware::Format::MemoryImage) {
        uint8_t page[firmware::kPageSize];
        auto writeFixed = [&](uint16_t writeAddress, uint16_t readAddress, const uint8_t* bytes) {
            if (!WritePageVerified(address, writeAddress, readAddress, bytes, processorCode)) {
                Log(QStringLiteral("Ошибка записи и верификации страницы FLASH"), Qt::red);
                return false;
            }
            Log(QStringLiteral("Страница FLASH записана и проверена"), Qt::black);
            return true;
        };
        // In these two ranges the file offset is also the address the page is read back at. The
        // second range ends at 0xEE80 because the next two pages take the jump table.
        for (int range = 0; range < 2; ++range) {
            const int first = range == 0 ? 0x4000 : 0xC000;
            const int last = range == 0 ? 0x7F80 : 0xEE80;
            for (int offset = first; offset <= last; offset += firmware::kPageSize) {
                if (!reader.ReadPageWithData(offset, page))
                    continue;
                // The lower range lies 0x4000 higher for writing: file offset 0x4080 is written at
                // 0x8080 and read back at 0x4080. From 0xC000 up both addresses agree.
                const uint16_t writeAddress = static_cast<uint16_t>(offset < 0x8000 ? offset + 0x4000 : offset);
                if (!writeFixed(writeAddress, static_cast<uint16_t>(offset), page))
                    return false;
            }
        }
        if (reader.ReadPageWithData(0xFF80, page)) {
            // The firmware's vectors become a jump table below the boot loader, which owns 0xFF80.
            uint8_t table[firmware::kJumpTableSize];
            firmware::VectorJumpTable(page, table);
            if (!writeFixed(0xEF00, 0xEF00, table) || !writeFixed(0xEF80, 0xEF80, table + 128))
                return false;
        }
        if (reader.Size() > firmware::kMemoryMapSize) {
            // Rows 14 and 15 are left out because they are block 0 from 0x8000 and from 0xC000,
            // which the fixed ranges above have written. The file offset carries the page register
            // value above the window address: row 5 gives 0x358000, page 0x35 at 0x8000.
            for (int row = 0; row <= 13; ++row) {
                if (!WriteWindow(address, row, 0x308000 + static_cast<qint64>(row) * 0x10000, false))
                    return false;
            }
        }
        return true;
    }
    if (format == firmware::Format::BankImage) {
        for (int row = 0; row < 16; ++row) {
            if (!WriteWindow(address, row, static_cast<qint64>(row) * firmware::kWindowSize, true))
                return false;
        }
        return true;
    }
    if (format == firmware::Format::SRecords) {
        // The pages the check read before the erase: the file is not opened again.
        for (const firmware::Page& page : reader.Pages()) {
            if (IsBootArea(page.address))
                continue;
            uint8_t ppage = 0;
            uint8_t flashBlock = 0;
            uint16_t local = 0;
            if (!MapSRecordPage(page.address, &ppage, &flashBlock, &local))
                return false; // the check before the erase refuses such a file
            // Set for each page, since one page may lie in another bank than the page before it.
            if (!SetFlashBank(address, ppage, flashBlock)) {
                Log(QStringLiteral("Ошибка установки PPAGE и Банка FLASH"), Qt::red);
                return false;
            }
            Log(QStringLiteral("Установили PPAGE и Банка FLASH"), Qt::black);
            if (!WritePageVerified(address, local, local, page.bytes.data(), processorCode)) {
                Log(QStringLiteral("Ошибка записи страницы FLASH"), Qt::red);
                return false;
            }
            Log(QStringLiteral("Страница во FLASH записана"), Qt::black);
        }
        return true;
    }
    return false; // refused before the erase
}

// Leaves a patched image in memory, or the cause in bootImageError; logging and reporting are left
// to the two callers, which treat a failure differently.
bool BdmThread::LoadBootImage()
{
    const QString name = QString::fromLatin1(kBootImageFile);
    const QString path = helperfiles::Find(name);
    if (path.isEmpty()) {
        bootImageError = helperfiles::NotFound(name);
        return false;
    }
    QFile file(path);
    // The boot loader fills the top 4 KB of the memory map; a shorter file is not a boot image.
    if (!file.open(QIODevice::ReadOnly) || file.size() < 0xF000 + static_cast<qint64>(bootImage.size()) || !file.seek(0xF000)
        || file.read(reinterpret_cast<char*>(bootImage.data()), bootImage.size()) != static_cast<qint64>(bootImage.size())) {
        bootImageError = helperfiles::Unreadable(path, QStringLiteral("64 КБ"));
        return false;
    }
    reader.SetPageCount(32);
    std::fill(bootImage.begin() + 0x009, bootImage.begin() + 0x015, 0x00);
    const uint32_t serial = Field(FieldSerial).toUInt();
    // The serial number is stored high byte first and lands at 0xF015 to 0xF018, where
    // ReadUnitData picks it up: 74565, or 0x00012345, becomes 00 01 23 45.
    bootImage[0x015] = static_cast<uint8_t>(serial >> 24);
    bootImage[0x016] = static_cast<uint8_t>(serial >> 16);
    bootImage[0x017] = static_cast<uint8_t>(serial >> 8);
    bootImage[0x018] = static_cast<uint8_t>(serial);
    std::fill(bootImage.begin() + 0xF00, bootImage.begin() + 0xF10, 0xFF);
    // These two bytes must follow the fill, which would otherwise set them back to 0xFF. They end
    // up at 0xFF0D and 0xFF0F in the unit.
    bootImage[0xF0D] = 0xCF;
    bootImage[0xF0F] = 0xFE;
    bootImageLoaded = true;
    return true;
}

// Serves as a job of its own and as the last step of ProgramUnit. Run alone, it loads the image
// before the unit is reset, so a bad file stops it while the BootROM is still whole.
bool BdmThread::UpdateBootRom(uint8_t address)
{
    if (!bootImageLoaded && !LoadBootImage()) {
        // What was wrong with the file goes to the log; the job keeps its own reason.
        Log(QStringLiteral("Ошибка считывания файла прошивки"), Qt::red);
        Log(bootImageError, Qt::red);
        return false;
    }
    Log(QStringLiteral("Считан файл BootROM прошивки"), Qt::green);
    if (!ResetUnit(address, 1)) {
        Log(QStringLiteral("Ошибка перехода в режим BDM"), Qt::red);
        return false;
    }
    Log(QStringLiteral("Выполнен переход в режим BDM"), Qt::green);
    // The raw form takes the word as it is sent: 0xFF for the even address 0x0104 sits in the high
    // half.
    if (!WriteMemoryByteRaw(address, 0x0104, 0xFF00)) {
        Log(QStringLiteral("Ошибка установки защищенных битов"), Qt::red);
        return false;
    }
    Log(QStringLiteral("Установили режим программирования защищенных секторов"), Qt::black);
    // The two words only go to the debug output, yet a failed read ends the update before the
    // sectors are erased.
    for (uint16_t memory : {uint16_t(0x0104), uint16_t(0x001A)}) {
        if (!ReadMemoryWord(address, memory))
            return false;
        qDebug() << (answerData[0] << 8 | answerData[1]);
    }
    if (!SetFlashBank(address, processorCode == 1 ? 0xFE : 0x3D, 0)) {
        Log(QStringLiteral("Ошибка установки PPAGE и Банка FLASH"), Qt::red);
        return false;
    }
    Log(QStringLiteral("Установили PPAGE и Банка FLASH"), Qt::black);
    // The boot update alone erases the BootROM here; in the programming the mass erase took it
    // already, as what that job changed says.
    if (Change() == UnitChange::Nothing)
        Changed(UnitChange::BootEraseBegun);
    // Sixteen steps of 0x100 cover 0xF000 to 0xFFFF, and all of them are done before the first
    // page is written.
    for (int sector = 0; sector < 16; ++sector) {
        if (!EraseSector(address, static_cast<uint16_t>(0xF000 + sector * 0x100), processorCode)) {
            Log(QStringLiteral("Ошибка стирания страницы FLASH"), Qt::red);
            return false;
        }
        Log(QStringLiteral("Очищена страница FLASH"), Qt::black);
    }
    Log(QStringLiteral("Стирание памяти BootROM выполнено"), Qt::green);
    StartPages();
    reader.SetPageCount(32);
    for (int k = 0; k < 32; ++k) {
        const uint16_t memory = static_cast<uint16_t>(0xF000 + k * firmware::kPageSize);
        if (!WritePageVerified(address, memory, memory, bootImage.data() + k * firmware::kPageSize, processorCode)) {
            Log(QStringLiteral("Ошибка записи и верификации страницы FLASH"), Qt::red);
            return false;
        }
        Log(QStringLiteral("Страница FLASH записана и проверена"), Qt::black);
    }
    Log(QStringLiteral("BootROM загружен"), Qt::green);
    // Failing to leave BDM mode fails the update even though each page has been verified.
    const bool left = ResetUnit(address, 2);
    Log(left ? QStringLiteral("Выход из режима BDM") : QStringLiteral("Ошибка выхода из режима BDM"),
        left ? Qt::green : Qt::red);
    return left;
}
