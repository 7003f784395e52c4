/*
 * Runs one job on a unit over CAN, through the stand's gateway module: programs its FLASH or reads
 * its NodeID and type. run() calls RunJob(), which connects the gateway, opens the CAN controller,
 * cycles the supply if asked, does the job and closes the controller; run() then puts the stand
 * back and reports. Gateway answers pass through TakeAnswer(), which leaves their data in
 * answerData for the sender to read before its next command. Supply commands go through
 * SupplyCommand() instead, and deliveredReadings with channelsSwitchedOff remember what a power
 * cycle must restore.
 */
#include "loaders/canthread.h"

#include "loaders/helperfiles.h"
#include "stand/modules/powersupply.h"
#include "stand/orv_library.h"
#include "stand/standframe.h"

#include <QFile>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

// First byte of each supply frame; SupplyExchange() also checks the answer against that frame.
constexpr uint8_t kPowerSupplyAddress = 3;
// Passed to the library as a zero-terminated string, hence the explicit '\0' behind the letter.
const char kSupplyChannel[2] = {'B', '\0'};

// A reading of at most this many whole volts is no delivery: an idle channel may show a small
// voltage, and the unit counts as supplied only above it.
constexpr uint8_t kIdleWholeVolts = 5;
// Two readings a moment apart differ by the supply's ripple and the meter's last digits; a garbled
// byte moves a reading by far more (hundredths of a volt).
constexpr int kReadingSpread = 50;
// In hundredths of a volt, the unit Hundredths() returns, so the two compare directly.
constexpr int kHighestReading = T_M2_PowerSupply::kHighestChannelVolts * 100;

// Looks at the whole-volt byte only: 5.99 V reads as 5 and is idle, 6.00 V reads as 6 and
// delivers.
bool Delivers(const uint8_t* readings, int channel)
{
    return readings[2 * channel] > kIdleWholeVolts;
}

// A reading is two bytes per channel, whole volts and then hundredths: the bytes 12 and 34 at 2 *
// channel give 1234.
int Hundredths(const uint8_t* readings, int channel)
{
    return readings[2 * channel] * 100 + readings[2 * channel + 1];
}

// For messages only: 1234 becomes "12.34".
QString Volts(int hundredths)
{
    return QString::number(hundredths / 100.0, 'f', 2);
}

// Why a channel's reading cannot be set back as its volts; empty when it can.
QString ReadingFault(const uint8_t* readings, int channel)
{
    // The second byte counts hundredths, so 99 is its top. Without this test the bytes 12 and 150
    // would pass as 13.50 V in the sum below.
    if (readings[2 * channel + 1] > 99)
        return QStringLiteral("Неверное показание напряжения канала %1 источника питания").arg(channel);
    if (Hundredths(readings, channel) > kHighestReading)
        return QStringLiteral("Показание напряжения канала %1 источника питания %2 В выше %3 В")
            .arg(channel)
            .arg(Volts(Hundredths(readings, channel)))
            .arg(T_M2_PowerSupply::kHighestChannelVolts);
    return QString();
}

} // namespace

CanThread::CanThread(const QStringList* block, int job, QObject* parent)
    : LoaderThread(block, job, parent)
{
}

CanThread::~CanThread() = default;

// Turns a linear S-record address into the page and window address that LoadFlashPage() sends.
// Bits 16 to 23 choose a 64 KB range, bits 14 and 15 one of its four 16 KB pages, and the low 14
// bits stay as the offset in the window at 0x8000. For example 0x7F4080 gives page 0xFD and target
// 0xFD8080. On false, target is left untouched.
bool CanThread::MapSRecordPage(uint32_t pageAddress, uint32_t* target)
{
    // An S2 address has 24 bits: one above them is no page, whatever its bits 16 to 23 say.
    if (pageAddress > 0xFFFFFF)
        return false;
    // The cast keeps eight bits, so without the range test 0x017F0000 would come out as 0x7F and
    // be mapped like a real page.
    const uint8_t g = static_cast<uint8_t>(pageAddress >> 16);
    const uint8_t p = static_cast<uint8_t>((pageAddress >> 14) & 3);
    uint8_t page = 0;
    // A table and not a formula: 0x7E gives pages 0xF8 to 0xFB, while 0x7D gives 0xE4 to 0xE7. A
    // range without a case is refused, which makes the file check in ProgramUnit() fail before the
    // unit is touched.
    switch (g) {
    case 0x7F: page = static_cast<uint8_t>(0xFC + p); break;
    case 0x7E: page = static_cast<uint8_t>(0xF8 + p); break;
    case 0x7D: page = static_cast<uint8_t>(0xE4 + p); break;
    case 0x78: page = static_cast<uint8_t>(0xE0 + p); break;
    default: return false;
    }
    *target = static_cast<uint32_t>(page) * 0x10000 + 0x8000 + (pageAddress & 0x3FFF);
    return true;
}

// ---- exchange ----

QString CanThread::CommandName(uint8_t code) const
{
    // Numbers and letters share one byte of code space, and case matters: 'E' names the restart
    // and 'e' the FLASH erase.
    switch (code) {
    case 0x02: return QStringLiteral("Установка МОбов");
    case 0x05: return QStringLiteral("Посылка CAN-сообщений");
    case 0x06: return QStringLiteral("Включение CAN-контроллера");
    case 0x07: return QStringLiteral("Выключение CAN-контроллера");
    case 0x08: return QStringLiteral("Очистка МОбов");
    case 0x0A: return QStringLiteral("Прием CAN-сообщений");
    case 0x0B: return QStringLiteral("Включение терминатора");
    case 0x0C: return QStringLiteral("Выключение терминатора");
    case 0x0D: return QStringLiteral("Помещение 128 байт в буфер для записи во FLASH");
    case 0x10: return QStringLiteral("Помещение 128 байт в буфер для записи в RAM");
    case 0x16: return QStringLiteral("Чтение NodeID из EEPROM");
    case 0x17: return QStringLiteral("Инициализация/деинициализация SDO клиента");
    case 0x18: return QStringLiteral("Чтение по SDO из ОД Блока");
    case 0x1A: return QStringLiteral("Ожидание, когда в CAN придет сообщение от блока (таймаут 5 секунд)");
    case 'A': return QStringLiteral("Установка адреса");
    case 'B': return QStringLiteral("Загрузить страницу памяти");
    case 'E': return QStringLiteral("Перазапуск устройства");
    case 'N': return QStringLiteral("Соединение с Stm32 (Gateway)");
    case 'S': return QStringLiteral("Вход в загручик");
    case 'T': return QStringLiteral("Установка типа загрузчика");
    case 'e': return QStringLiteral("Стирание памяти FLASH");
    case 'g': return QStringLiteral("Чтение страницы памяти");
    default: return QStringLiteral("Неизвестная команда");
    }
}

// Stores the data of an answer for the method that sent the command. Only the codes with a case
// below write answerData; for the others this method leaves it as it was, so a caller must not
// read it after them.
bool CanThread::TakeAnswer(const uint8_t* buffer, uint32_t /*received*/, bool letterAnswer)
{
    Log(QStringLiteral("Команда работы с загрузчиком подтверждена"), Qt::black);
    Log(QStringLiteral("Длина верная"), Qt::black);
    // Four header bytes come first, then the echoed command code, so the command's data starts at
    // byte 5.
    const uint8_t echo = buffer[4];
    // The gateway's letter answer for the unit (or its boot loader's refusal of a page): the command
    // was not carried out.
    if (letterAnswer) {
        Log(QStringLiteral("Ошибка выполнения команды"), Qt::red);
        return false;
    }
    // The answer was found whole (ShapeOf): a count byte counts exactly the bytes that follow it.
    switch (echo) {
    case 0x0D:
    case 0x10:
        // The page load's status: 0x0D when the unit took the page.
        answerData[0] = buffer[5];
        answerDataLength = 1;
        break;
    // The one data byte is the NodeID or a value from 0x80 up, which ReadNodeId() takes as a
    // failure.
    case 0x16:
        answerData[0] = buffer[5];
        answerDataLength = 1;
        break;
    case 0x18:
        // Byte 5 is the count and the data follows from byte 6. answerData needs room for the
        // count plus the closing zero.
        answerDataLength = buffer[5];
        std::copy(buffer + 6, buffer + 6 + answerDataLength, answerData.begin());
        // Ends the text: with a count of 5 the zero goes to index 5. Otherwise ReadUnitType()
        // would read on into the rest of a longer earlier answer.
        answerData[static_cast<size_t>(answerDataLength)] = 0;
        break;
    default:
        break;
    }
    return true;
}

bool CanThread::ConnectGateway(uint8_t address)
{
    return Command(address, {'N'});
}

// Clears the gateway's message objects and does no more. Both opening and closing the controller
// begin with it.
bool CanThread::ReinitCanController(uint8_t address)
{
    return Command(address, {0x08});
}

bool CanThread::EnableCanController(uint8_t address)
{
    return Command(address, {0x06});
}

bool CanThread::DisableCanController(uint8_t address)
{
    return Command(address, {0x07});
}

// descriptors starts with a count byte, followed by seven bytes for each message object. The
// length is worked out from that count, so the array must really hold 1 + 7 * count bytes.
bool CanThread::SetupMobs(uint8_t address, const uint8_t* descriptors)
{
    std::vector<uint8_t> payload{0x02};
    payload.insert(payload.end(), descriptors, descriptors + 1 + 7 * descriptors[0]);
    return Command(address, payload.data(), static_cast<int>(payload.size()));
}

// The order is clear, set up, switch on, and the first step that fails ends the sequence, so the
// controller is not enabled with objects that were not set up.
bool CanThread::OpenCanController(uint8_t address)
{
    if (!ReinitCanController(address)) {
        Log(QStringLiteral("Ошибка очистки МОбов"), Qt::red);
        return false;
    }
    Log(QStringLiteral("МОбы очищены"), Qt::black);
    // The leading 2 makes SetupMobs() send 1 + 7 * 2 = 15 bytes, the whole array; a further
    // descriptor needs the count raised too. The first descriptor holds the same pair 0x07, 0xE5
    // that SendUnitMessage() puts in its header.
    static const uint8_t mobs[] = {2, 0x00, 0x07, 0xE5, 0x00, 0x01, 0x00, 0x08, 0x01, 0x07, 0xE4, 0x00, 0x07, 0x00, 0x08};
    if (!SetupMobs(address, mobs)) {
        Log(QStringLiteral("Ошибка настройки МОбов"), Qt::red);
        return false;
    }
    Log(QStringLiteral("МОбы настроены"), Qt::black);
    return SwitchCanControllerOn(address);
}

// Enables the controller without setting up message objects. OpenCanController() calls it after
// the setup; run() calls it alone, after the teardown has cleared them.
bool CanThread::SwitchCanControllerOn(uint8_t address)
{
    const bool ok = EnableCanController(address);
    Log(ok ? QStringLiteral("CAN-контроллер включен") : QStringLiteral("Ошибка включения CAN-контроллера"),
        ok ? Qt::black : Qt::red);
    return ok;
}

// When clearing fails, the switch-off command is not sent, so false can mean that the controller
// is still on.
bool CanThread::CloseCanController(uint8_t address)
{
    if (!ReinitCanController(address)) {
        Log(QStringLiteral("Ошибка очистки МОбов"), Qt::red);
        return false;
    }
    Log(QStringLiteral("МОбы очищены"), Qt::black);
    const bool ok = DisableCanController(address);
    Log(ok ? QStringLiteral("CAN-контроллер выключен") : QStringLiteral("Ошибка выключения CAN-контроллера"),
        ok ? Qt::black : Qt::red);
    return ok;
}

// The caller supplies the whole message, header included; only the command code 0x05 is put in
// front.
bool CanThread::EnqueueCanMessage(uint8_t address, const uint8_t* bytes, int length)
{
    std::vector<uint8_t> payload{0x05};
    payload.insert(payload.end(), bytes, bytes + length);
    return Command(address, payload.data(), static_cast<int>(payload.size()));
}

// Sends eight data bytes to the unit. True means that the send command was confirmed; no reply of
// the unit to the message is read here, so callers that need time or proof must see to it
// themselves.
bool CanThread::SendUnitMessage(uint8_t address, std::array<uint8_t, 8> data)
{
    // Six header bytes and eight data bytes fill the 14 exactly. The length 0x08 is fixed, so
    // callers pad shorter messages with zeros.
    uint8_t bytes[14] = {0x01, 0x00, 0x07, 0xE5, 0x00, 0x08};
    std::copy(data.begin(), data.end(), bytes + 6);
    const bool ok = EnqueueCanMessage(address, bytes, sizeof bytes);
    Log(ok ? QStringLiteral("CAN-сообщение отправлено") : QStringLiteral("Ошибка отправки CAN-сообщения"),
        ok ? Qt::black : Qt::red);
    return ok;
}

// Nothing reports the end of the erase, so the method waits a fixed time. False can therefore also
// mean that the message went out and the erase is under way, which ProgramUnit() takes into
// account.
bool CanThread::EraseFlash(uint8_t address)
{
    if (!SendUnitMessage(address, {0x80, 0xAB, 0, 0, 0, 0, 0, 0}))
        return false;
    return Pause(5000);
}

// Sends a record of three bytes and their CRC-8. The value 0xFF, used before the erase, gets the
// mark 0x42; another value, the NodeID after writing, gets 0x4C. NodeID 5 thus goes out as 80 AC
// 4C 05 03, the CRC and two zeros.
bool CanThread::SetProgramFlag(uint8_t address, uint8_t value)
{
    const uint8_t f = value == 0xFF ? 0x42 : 0x4C;
    const uint8_t checked[3] = {f, value, 0x03};
    return SendUnitMessage(address, {0x80, 0xAC, f, value, 0x03, firmware::Crc8(checked, 3), 0, 0});
}

// The address travels low byte first, so 0x1234 is sent as 34 12, and the CRC covers these two
// bytes only, not the command bytes before them.
bool CanThread::JumpToRam(uint8_t address, uint16_t target)
{
    const uint8_t checked[2] = {static_cast<uint8_t>(target), static_cast<uint8_t>(target >> 8)};
    return SendUnitMessage(address, {0x80, 0x83, checked[0], checked[1], firmware::Crc8(checked, 2), 0, 0, 0});
}

bool CanThread::RestartUnit(uint8_t address)
{
    return SendUnitMessage(address, {0x04, 0, 0, 0, 0, 0, 0, 0});
}

// Asks for the unit by serial number, sent low byte first: 1000 (0x3E8) goes out as E8 03 00 00.
// nodeId changes and the signal is sent only on success.
bool CanThread::ReadNodeId(uint8_t address, uint32_t serial, uint8_t& nodeId)
{
    if (!Command(address, {0x16, static_cast<uint8_t>(serial), static_cast<uint8_t>(serial >> 8),
                           static_cast<uint8_t>(serial >> 16), static_cast<uint8_t>(serial >> 24)}))
        return false;
    // The largest NodeID accepted is 0x7F. A value above it fails the read although the exchange
    // itself went well.
    if (answerData[0] >= 0x80)
        return false;
    nodeId = answerData[0];
    emit sendNodeID(nodeId);
    return true;
}

// Three commands in a fixed order, kept by the short circuit: wait for a message from the unit,
// set up the SDO client for this NodeID, then read object 0x1008, subindex 0, which CANopen
// defines as the device name.
bool CanThread::ReadUnitType(uint8_t address, uint8_t nodeId)
{
    if (!Command(address, {0x1A}) || !Command(address, {0x17, nodeId}) || !Command(address, {0x18, 0x10, 0x08, 0x00}))
        return false;
    // The text ends at the zero that TakeAnswer() wrote; the search is bounded by the array, so
    // the length cannot pass its end.
    const auto end = std::find(answerData.begin(), answerData.end(), 0);
    emit sendTypeBlock(QString::fromUtf8(reinterpret_cast<const char*>(answerData.data()),
                                         static_cast<int>(end - answerData.begin())));
    return true;
}

// Sends one page with its target address, high byte first: 0xFD8080 goes out as 00 FD 80 80, then
// the page bytes. page must point to kPageSize readable bytes.
bool CanThread::LoadFlashPage(uint8_t address, uint32_t target, const uint8_t* page)
{
    std::array<uint8_t, 5 + firmware::kPageSize> payload{0x0D, static_cast<uint8_t>(target >> 24), static_cast<uint8_t>(target >> 16),
                                                        static_cast<uint8_t>(target >> 8), static_cast<uint8_t>(target)};
    std::copy(page, page + firmware::kPageSize, payload.begin() + 5);
    // Cleared first, so that the 0x0D of the page before cannot pass as this page's status.
    answerData[0] = 0;
    if (!Command(address, payload.data(), static_cast<int>(payload.size())))
        return false;
    // A confirmed command is not enough: the unit's own status must say that it took the page.
    if (answerData[0] != 0x0D) {
        Log(QStringLiteral("Ошибка приема-передачи CAN-сообщений"), Qt::red);
        return false;
    }
    // Reached only for a page the unit accepted, so refused pages are not counted.
    PageWritten();
    return true;
}

// The gate for commands to the supply. It returns before touching sent when the command may not go
// out, so the caller must set sent to false itself. A command that passes the gate is recorded
// whether it succeeded or not.
bool CanThread::SupplyCommand(const uint8_t* payload, int length, uint8_t* data, bool* sent)
{
    ORV_Library& library = ORV_Library::Instance();
    // A command a stop refused, or a closed stand, switched nothing: the record stays as it is. After
    // the stand's failure only the commands that put the stand back go out.
    if (!library.IsOpened() || Refused() || HaltedByStand())
        return false;
    // Stays 0 when the exchange succeeds or when the answer is rejected; a failed write or read
    // puts the library's code here. Together with answerCame it tells RecordSupplyCommand() how
    // the exchange ended.
    int status = 0;
    const bool ok = SupplyExchange(payload, length, data, sent, &status);
    RecordSupplyCommand(payload, length, ok, status, answerCame);
    return ok;
}

// Builds and checks the supply frame itself. Each failure is passed to StandFailed() before it is
// logged, and data is written only after the answer has passed the checks.
bool CanThread::SupplyExchange(const uint8_t* payload, int length, uint8_t* data, bool* sent, int* status)
{
    ORV_Library& library = ORV_Library::Instance();
    answerCame = false;
    const auto failed = [this, status](const QString& text, uint8_t libraryStatus) {
        Log(text, Qt::red);
        *status = libraryStatus;
        return false;
    };
    // Header of address, mode and a two-byte length, high byte first. The five-byte voltage read
    // gives 03 02 00 05 and nine bytes in total.
    std::vector<uint8_t> frame{kPowerSupplyAddress, 2, static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length)};
    frame.insert(frame.end(), payload, payload + length);
    const uint16_t total = static_cast<uint16_t>(frame.size());
    if (const uint8_t written = library.Write(kSupplyChannel, frame.data(), &total); written != 0) {
        StandFailed(written, frame.data(), nullptr, 0);
        return failed(QStringLiteral("Не удалось послать данные"), written);
    }
    // Set between write and read on purpose: when the answer fails, the supply may still have
    // carried out the command, and CheckSupply() must know that.
    if (sent != nullptr)
        *sent = true;
    Log(QStringLiteral("Послали запрос напряжения ист. питания"), Qt::red);
    uint8_t buffer[256] = {};
    // Holds the buffer's size going in and the number of bytes read coming out.
    uint32_t received = sizeof buffer;
    if (const uint8_t read = library.Read(kSupplyChannel, buffer, &received); read != 0) {
        StandFailed(read, frame.data(), nullptr, 0);
        return failed(QStringLiteral("Не удалось прочитать данные"), read);
    }
    // Keeps the checks and the copy below inside the buffer, whatever count the library returned.
    received = std::min<uint32_t>(received, sizeof buffer);
    // The stated length plus the four header bytes must equal what was received, and five bytes
    // are the least, a header and a command code. A voltage answer has 4 + 1 + 6 = 11 bytes and
    // states 7.
    answerCame = received >= 5 && static_cast<uint32_t>(buffer[2] * 256 + buffer[3] + 4) == received;
    // Only the command's own answer confirms it: its header, and closed, carrying the data its
    // command states (two bytes for every channel read), none missing and none over. The supply is
    // never the unit: whatever else came (nothing, a cut answer, another address, mode or command, a
    // refusal) is the stand's failure, which ends the job.
    if (!answerCame || !standframe::AnswersRequest(buffer, static_cast<uint16_t>(received), frame.data())
        || ShapeOf(frame.data(), buffer, received) != Shape::Whole) {
        StandFailed(0, frame.data(), buffer, received);
        return failed(QStringLiteral("Ошибка выполнения команды"), 0);
    }
    Log(QStringLiteral("Успешное выполнение команды"), Qt::black);
    // A supply reading is the three channels' two bytes each, as the statement of the read found it.
    constexpr uint32_t kReadingsLength = 6;
    // Callers that only switch or set pass null. A reader must offer six bytes, and the cap keeps
    // the copy within them.
    if (data != nullptr)
        std::copy(buffer + 5, buffer + 5 + std::min<uint32_t>(DataOf(frame.data(), buffer, received).dataLength, kReadingsLength),
                  data);
    return true;
}

// Reads channels 0, 1 and 2 in this order, which is the order of the byte pairs in readings. On
// failure readings keeps its old content.
bool CanThread::ReadSupplyVoltages(uint8_t* readings)
{
    static const uint8_t payload[] = {T_M2_PowerSupply::ReadVoltages, 0x03, 0x00, 0x01, 0x02};
    return SupplyCommand(payload, sizeof payload, readings);
}

// channels is a bit mask in which bit n stands for channel n, so 5 means channels 0 and 2.
bool CanThread::SwitchSupplyChannels(bool on, uint8_t channels, bool* sent)
{
    const std::vector<uint8_t> payload = T_M2_PowerSupply::SwitchPayload(on, channels);
    return SupplyCommand(payload.data(), static_cast<int>(payload.size()), nullptr, sent);
}

// Without powerCycle it only makes sure that at least one channel delivers. With it, the
// delivering channels are switched off for five seconds and back on. If it fails after the
// switch-off, channelsSwitchedOff stays set and run() restores the supply through RestoreSupply().
bool CanThread::CheckSupply(bool powerCycle)
{
    emit logTrans(QStringLiteral("Проверка питания..."), 0);
    const auto fail = [this](const QString& text) {
        Log(text, Qt::red);
        Reason(text);
        return false;
    };
    const QString unread = QStringLiteral("Не удалось получить напряжения источников питания");
    uint8_t readings[6] = {};
    if (!ReadSupplyVoltages(readings))
        return fail(unread);
    // One delivering channel is enough; the unit need not use all three.
    if (!Delivers(readings, 0) && !Delivers(readings, 1) && !Delivers(readings, 2)) {
        Reason(tr("The unit has no supply!!!"));
        return false;
    }
    if (!powerCycle)
        return true;
    // The supply tells what a channel delivers (0 V when it is off), not what it is set to: the
    // cycle switches only the channels that deliver a voltage off and on again, and then sets each of
    // them to the volts it delivered, since a supply may enable a channel at 0 V. A channel that
    // delivers nothing keeps its setting and its off state. The readings come back as the volts to
    // set, so one that cannot be a voltage the program sets stops the cycle before anything is
    // switched, and a second reading must confirm the first: a garbled answer would otherwise switch
    // on channels that were off.
    for (int channel = 0; channel < 3; ++channel) {
        // Idle channels are checked too, since a garbled pair on one of them puts the whole answer
        // in doubt.
        const QString fault = ReadingFault(readings, channel);
        if (!fault.isEmpty())
            return fail(fault);
    }
    uint8_t confirmed[6] = {};
    if (!ReadSupplyVoltages(confirmed))
        return fail(unread);
    uint8_t live = 0;
    for (int channel = 0; channel < 3; ++channel) {
        QString fault = ReadingFault(confirmed, channel);
        const int first = Hundredths(readings, channel);
        const int second = Hundredths(confirmed, channel);
        // The limit itself still passes: 12.00 V and 12.50 V agree, 12.00 V and 12.51 V do not.
        if (fault.isEmpty() && std::abs(first - second) > kReadingSpread)
            fault = QStringLiteral("Показания напряжения канала %1 источника питания расходятся: %2 В и %3 В")
                        .arg(channel)
                        .arg(Volts(first), Volts(second));
        if (!fault.isEmpty())
            return fail(fault);
        if (!Delivers(confirmed, channel))
            continue;
        // Collects the mask for the switch commands: channels 0 and 2 give 1 | 4 = 5.
        live = static_cast<uint8_t>(live | 1 << channel);
        // The second, confirmed reading is what gets set again later. Entries of idle channels are
        // not updated, which does no harm because SetSupplyVoltages() reads only channels in the
        // mask.
        deliveredReadings[static_cast<size_t>(2 * channel)] = confirmed[2 * channel];
        deliveredReadings[static_cast<size_t>(2 * channel + 1)] = confirmed[2 * channel + 1];
    }
    // Possible although the first reading showed a supply: a channel falling from 6.00 V to 5.99 V
    // is within the spread but no longer counts as delivering.
    if (live == 0) {
        Reason(tr("The unit has no supply!!!"));
        return false;
    }
    emit logTrans(QStringLiteral("Сброс питания..."), 0);
    // Even a switch that reports failure may have reached the supply; one that never went out (a
    // stop, a closed stand) switched nothing, and nothing is switched back.
    bool sent = false;
    const bool switchedOff = SwitchSupplyChannels(false, live, &sent);
    // Noted before the result is looked at, so that the failure return below still leaves
    // RestoreSupply() the channels to switch on.
    if (sent)
        channelsSwitchedOff = live;
    if (!switchedOff)
        return fail(QStringLiteral("Не удалось установить напряжения источников питания в 0"));
    // The channels are still off on this early return; the mask set above lets run() bring them
    // back.
    if (!Pause(5000))
        return false;
    emit logTrans(QStringLiteral("Восстановление питания..."), 0);
    if (!SwitchBackOn())
        return fail(QStringLiteral("Не удалось установить напряжения источников питания"));
    return true;
}

// Sets each channel in the mask to its remembered volts. An entry is three bytes, channel, whole
// volts and hundredths, so mask 5 gives a payload of 2 + 2 * 3 = 8 bytes.
bool CanThread::SetSupplyVoltages(uint8_t channels)
{
    using PS = T_M2_PowerSupply;
    std::vector<uint8_t> payload{PS::SetVoltages, 0};
    for (uint8_t channel = 0; channel < 3; ++channel) {
        if ((channels & (1 << channel)) != 0)
            payload.insert(payload.end(), {channel, deliveredReadings[2 * channel], deliveredReadings[2 * channel + 1]});
    }
    // The count can be filled in only now, when the payload has its final length; the 0 above kept
    // its place.
    payload[1] = static_cast<uint8_t>(PS::EntriesHeld(PS::SetVoltages, static_cast<int>(payload.size())));
    return SupplyCommand(payload.data(), static_cast<int>(payload.size()), nullptr);
}

// Switches the channels on first and then sets their volts. The mask is cleared only after both
// succeeded, so a failure here leaves RestoreSupply() a second try.
bool CanThread::SwitchBackOn()
{
    // Both steps again until both succeed: switching on a channel that is on changes nothing.
    if (!SwitchSupplyChannels(true, channelsSwitchedOff) || !SetSupplyVoltages(channelsSwitchedOff))
        return false;
    channelsSwitchedOff = 0;
    return true;
}

// Does nothing when no channel is waiting to be switched on, so a failed job that did not cycle
// the supply leaves it alone.
void CanThread::RestoreSupply()
{
    if (channelsSwitchedOff == 0)
        return;
    const uint8_t channels = channelsSwitchedOff;
    const bool restored = SwitchBackOn();
    Log(restored ? QStringLiteral("Напряжения источников питания восстановлены")
                 : QStringLiteral("Не удалось восстановить напряжения источников питания"),
        restored ? Qt::black : Qt::red);
    if (!restored) {
        QStringList names;
        // Turns the mask into channel numbers for the message: 5 becomes "0, 2".
        for (int channel = 0; channel < 3; ++channel) {
            if ((channels & (1 << channel)) != 0)
                names << QString::number(channel);
        }
        emit standNotRestored(QStringLiteral("Питание Блока не восстановлено после сброса питания (каналы %1): "
                                             "проверьте источник питания, стенду нужен новый поиск блоков")
                                  .arg(names.join(QStringLiteral(", "))));
    }
}

// ---- jobs ----

void CanThread::run()
{
    // Results are signalled only after the controller, and on failure the supply, have been dealt
    // with, so a receiver does not start on a stand that is still being torn down.
    const QString start = QStringLiteral("Работа с Блоком ( № ") + Field(FieldSerial) + QStringLiteral("): ") + LoaderLogTime();
    Log(start, Qt::blue);
    emit logTrans(start, 2);
    const bool done = RunJob();
    // From here on the stand is put back for the unit the main window works with, stop or not.
    finishing = true;
    const uint8_t address = ModuleAddress();
    // After success RunJob() has already closed the controller. After a failure it may be open at
    // whatever step broke off, or its own closing may have failed, so it is closed here.
    if (!done) {
        const bool closed = CloseCanController(address);
        Log(closed ? QStringLiteral("Работа с CAN-контроллером завершена") : QStringLiteral("Ошибка завершения CAN-контроллера"),
            closed ? Qt::black : Qt::red);
        // The supply is never switched off here: the main window's connection owns it.
        RestoreSupply();
    }
    // The teardown leaves the controller off, and the connected unit's readers (its values, its
    // identification, the self test) talk to it through the same controller.
    if (!SwitchCanControllerOn(address))
        emit standNotRestored(QStringLiteral("CAN-контроллер не удалось включить снова: стенду нужен новый поиск блоков"));
    // One outcome per run: the failure, or 1 for programming and 2 for reading. Another job value
    // ends without a result signal.
    if (!done)
        ReportFailure();
    else if (job == JobProgram)
        emit resultProg(1);
    else if (job == JobReadUnit)
        emit resultProg(2);
    const QString end = QStringLiteral("Работа с Блоком ( № ") + Field(FieldSerial) + QStringLiteral(") завершена: ") + LoaderLogTime();
    Log(end, Qt::blue);
    emit logTrans(end, 2);
}

// The gateway must answer before the controller is opened, and the unit's messages need the open
// controller. On an early return the controller is left as it is, and run() closes it.
bool CanThread::RunJob()
{
    const uint8_t address = ModuleAddress();
    if (!ConnectGateway(address))
        return Fail(QStringLiteral("Ошибка соединения с Stm32(Gateway)"), tr("No connection with the stand"));
    Log(QStringLiteral("Соединение с Stm32(Gateway) установлено"), Qt::black);
    if (!OpenCanController(address)) {
        Log(QStringLiteral("Ошибка настройки CAN-контроллера"), Qt::red);
        return false;
    }
    Log(QStringLiteral("Настройка CAN-контроллера выполнена"), Qt::black);
    emit logTrans(QStringLiteral("OK"), 1);
    Log(QStringLiteral("Соединение с ORV установлено"), Qt::green);
    // An empty or non-numeric field converts to 0, which skips the supply check altogether, not
    // just the power cycle.
    if (Field(FieldPowerCycle).toInt() > 0 && !CheckSupply(true)) {
        emit logTrans(QStringLiteral("FALSE"), 1);
        return false;
    }
    if (job == JobProgram) {
        if (!ProgramUnit())
            return false;
        Log(QStringLiteral("Программирование выполнено"), Qt::green);
    } else if (job == JobReadUnit) {
        if (!IdentifyUnit()) {
            Log(QStringLiteral("Ошибка чтения данных Блока"), Qt::red);
            return false;
        }
        Log(QStringLiteral("Чтение данных Блока выполнено"), Qt::green);
    }
    // A closing that fails makes the whole job fail, even after the unit was programmed; run()
    // then tries the closing once more.
    if (!CloseCanController(address)) {
        Log(QStringLiteral("Ошибка завершения CAN-контроллера"), Qt::red);
        return false;
    }
    Log(QStringLiteral("Работа с CAN-контроллером завершена"), Qt::black);
    Log(QStringLiteral("Работа успешна завершена"), Qt::green);
    return true;
}

// The serial number finds the NodeID, the NodeID then addresses the type read. The NodeID signal
// goes out at once, so a receiver may have it even when a later step fails.
bool CanThread::IdentifyUnit()
{
    const uint8_t address = ModuleAddress();
    emit sendPercent(10);
    emit logTrans(QStringLiteral("Чтение NodeID Блока..."), 0);
    uint8_t node = 0;
    if (!ReadNodeId(address, Field(FieldSerial).toUInt(), node))
        return Fail(QStringLiteral("Ошибка чтения NodeID"), tr("The unit's NodeID could not be read"));
    Log(QStringLiteral("Считали NodeID Блока"), Qt::black);
    emit logTrans(QStringLiteral("OK"), 1);
    emit sendPercent(40);
    emit logTrans(QStringLiteral("Перезапуск Блока..."), 0);
    // Comes directly before ReadUnitType(), whose first command waits for a message from the unit.
    if (!RestartUnit(address))
        return Fail(QStringLiteral("Ошибка перезапуска Блока"), RestartFailedReason());
    Log(QStringLiteral("Блок перезапушен"), Qt::black);
    emit logTrans(QStringLiteral("OK"), 1);
    emit logTrans(QStringLiteral("Чтение типа Блока..."), 0);
    // ReadNodeId() lets 0 to 127 through. With 127 the type is not read, no type signal is sent,
    // and the job still succeeds.
    if (node <= 126) {
        emit sendPercent(70);
        if (!ReadUnitType(address, node))
            return Fail(QStringLiteral("Ошибка считывания типа Блока"), tr("The unit's type could not be read"));
        Log(QStringLiteral("Тип Блока считан "), Qt::black);
        emit logTrans(QStringLiteral("OK"), 1);
    }
    emit sendPercent(100);
    return true;
}

// Everything that can fail without the unit, the file and the RAM image, is settled first. Then
// the unit is found, the RAM program loaded and started, the flag set to 0xFF, FLASH erased and
// written, and the NodeID flag set last, so an interrupted write does not leave the flag of a
// finished one.
bool CanThread::ProgramUnit()
{
    const uint8_t address = ModuleAddress();
    // The whole file is checked before the unit is touched.
    reader.SetFile(Field(FieldFile));
    // Must accept the same pages as the S-record branch of WriteFlashPages(). Boot pages pass here
    // because they are skipped there; a page that neither rule covers has to be refused now, not
    // after the erase.
    const QString refused = reader.Check([](uint32_t page) {
        uint32_t target = 0;
        return IsBootArea(page) || MapSRecordPage(page, &target);
    });
    if (!refused.isEmpty())
        return Fail(refused, refused);
    QString missing;
    if (!LoadRamImage(&missing))
        return Fail(missing, missing);

    emit sendPercent(10);
    emit logTrans(QStringLiteral("Поиск Блока..."), 0);
    // Only a starting value, replaced by the NodeID the unit reports. The flag written at the end
    // uses the block's field, not this variable.
    uint8_t node = static_cast<uint8_t>(Field(FieldNodeId).toUInt());
    // Only the unit with this serial number is programmed.
    if (!ReadNodeId(address, Field(FieldSerial).toUInt(), node))
        return Fail(QStringLiteral("БЛОК не найден"), tr("The unit was not found"));
    Log(QStringLiteral("Нашли БЛОК"), Qt::black);
    emit logTrans(QStringLiteral("OK"), 1);

    emit sendPercent(20);
    emit logTrans(QStringLiteral("Загрузка RAM-программы..."), 0);
    if (!UploadRamProgram(address))
        return Fail(QStringLiteral("Ошибка загрузки транзитной программы"), tr("The program could not be loaded"));
    Log(QStringLiteral("Загрузили транзитную программу"), Qt::black);

    emit sendPercent(40);
    emit logTrans(QStringLiteral("Переход в RAM..."), 0);
    // Only after the last page was accepted: a jump into a partly loaded image would run whatever
    // the RAM held.
    if (!JumpToRam(address, kRamEntry))
        return Fail(QStringLiteral("Ошибка передачи управления в RAM"), tr("The transit program could not be loaded"));
    Log(QStringLiteral("Передали управление в RAM"), Qt::black);

    emit sendPercent(60);
    emit logTrans(QStringLiteral("Установка флага записи программы..."), 0);
    if (!SetProgramFlag(address, 0xFF))
        return Fail(QStringLiteral("Ошибка установки флага"), tr("The transit program could not be loaded"));
    Log(QStringLiteral("Флаг установлен"), Qt::black);
    emit logTrans(QStringLiteral("OK"), 1);

    emit sendPercent(80);
    // Announced before the erase message goes out, as the unit's program can no longer be relied
    // on from that moment.
    Announce(UnitChange::FlashEraseBegun);
    emit logTrans(QStringLiteral("Стирание FLASH..."), 0);
    reader.CountPages();
    // An erase message that went out may have erased the unit, even when its answer or its wait failed.
    const bool erased = EraseFlash(address);
    // With no frame sent the unit's state is unchanged and nothing is recorded. A frame sent
    // without success is recorded as an erase begun, not as one completed.
    if (erased || FrameWent())
        Changed(erased ? UnitChange::FlashErased : UnitChange::FlashEraseBegun);
    if (!erased)
        return Fail(QStringLiteral("Ошибка стирания FLASH"), tr("The unit's FLASH could not be erased"));
    Log(QStringLiteral("FLASH стерто"), Qt::black);
    emit logTrans(QStringLiteral("OK"), 1);

    emit sendPercent(0);
    emit logTrans(QStringLiteral("Запись FLASH..."), 0);
    if (!WriteFlashPages(address))
        return Fail(QStringLiteral("Ошибка записи FLASH"), tr("The program could not be written"));
    // Each Changed() follows the step it records, so a failure further down is reported with what
    // the unit really holds: here a full program that still lacks its flag.
    Changed(UnitChange::MainProgramWithoutFlag);
    Log(QStringLiteral("FLASH записано и проверено"), Qt::black);

    // The field is cut to one byte, so 261 (0x105) would be sent as 5.
    if (!SetProgramFlag(address, static_cast<uint8_t>(Field(FieldNodeId).toUInt() & 0xFF)))
        return Fail(QStringLiteral("Ошибка установки флага"), tr("The flag of the written program could not be set"));
    Changed(UnitChange::MainProgramNotRestarted);
    Log(QStringLiteral("Флаг установлен"), Qt::black);
    emit logTrans(QStringLiteral("OK"), 1);

    emit logTrans(QStringLiteral("Перезапуск..."), 0);
    if (!RestartUnit(address))
        return Fail(QStringLiteral("Ошибка перезапуска Блока"), RestartFailedReason());
    Log(QStringLiteral("Блок перезапущен"), Qt::black);
    emit logTrans(QStringLiteral("OK"), 1);
    return true;
}

// Fills ramImage with the part of the helper file that starts at 0x2200. why is set only on
// failure.
bool CanThread::LoadRamImage(QString* why)
{
    const QString name = QString::fromLatin1(kRamImageFile);
    const QString path = helperfiles::Find(name);
    if (path.isEmpty()) {
        *why = helperfiles::NotFound(name);
        return false;
    }
    QFile file(path);
    // The file must reach 0x2200 (8704) bytes plus this size; a shorter read counts as unreadable,
    // and the message states the size needed.
    const qint64 size = static_cast<qint64>(ramImage.size());
    if (!file.open(QIODevice::ReadOnly) || !file.seek(0x2200)
        || file.read(reinterpret_cast<char*>(ramImage.data()), size) != size) {
        *why = helperfiles::Unreadable(path, QStringLiteral("%1 байт").arg(0x2200 + size));
        return false;
    }
    return true;
}

// Sends the image page by page, each with its offset from the start of the image and not a RAM
// address. The image size must be a multiple of kPageSize, or the last page would read past the
// end.
bool CanThread::UploadRamProgram(uint8_t address)
{
    for (int offset = 0; offset < static_cast<int>(ramImage.size()); offset += firmware::kPageSize) {
        // The frame is written out with its header. Its length 0x0083 is 131: one command byte,
        // two offset bytes and 128 data bytes. Offset 0x180 goes out as 01 80.
        const uint8_t* page = ramImage.data() + offset;
        std::vector<uint8_t> frame{address, 0x02, 0x00, 0x83, 0x10, static_cast<uint8_t>(offset >> 8),
                                   static_cast<uint8_t>(offset)};
        frame.insert(frame.end(), page, page + firmware::kPageSize);
        answerData[0] = 0;
        if (!SendCommand(frame.data())) {
            Log(QStringLiteral("Ошибка приема-передачи"), Qt::red);
            return false;
        }
        Log(QStringLiteral("Послали команду и получили ответ"), Qt::black);
        // The unit answers 0x0D for a page taken here as well, although the command code is 0x10.
        if (answerData[0] != 0x0D) {
            Log(QStringLiteral("Ошибка приема-передачи CAN-сообщений"), Qt::red);
            return false;
        }
    }
    return true;
}

bool CanThread::WriteImagePage(uint8_t address, uint32_t target, const uint8_t* page)
{
    if (!LoadFlashPage(address, target, page)) {
        Log(QStringLiteral("Ошибка записи страницы FLASH"), Qt::red);
        return false;
    }
    Log(QStringLiteral("Страница во FLASH записана"), Qt::black);
    return true;
}

// Writes the checked file to the erased FLASH. The three formats differ in how a file position
// becomes a target address; each ends at the first page the unit does not take.
bool CanThread::WriteFlashPages(uint8_t address)
{
    StartPages();
    uint8_t page[firmware::kPageSize];
    switch (reader.FileFormat()) {
    // In this format the file offset is the target address. The ranges cover 0x4000 to 0x7FFF and
    // 0xC000 to 0xEEFF; the second stops short of 0xEF00 to leave room for the jump table.
    case firmware::Format::MemoryImage: {
        for (int range = 0; range < 2; ++range) {
            const int first = range == 0 ? 0x4000 : 0xC000;
            const int last = range == 0 ? 0x7F80 : 0xEE80;
            for (int offset = first; offset <= last; offset += firmware::kPageSize) {
                // A page for which ReadPage() returns false is passed over and is not an error;
                // only a failed write ends the job.
                if (reader.ReadPage(offset, page) && !WriteImagePage(address, static_cast<uint32_t>(offset), page))
                    return false;
            }
        }
        // The vectors in the last 128 bytes are not written where they stand. They are converted
        // to a jump table that goes to 0xEF00 and 0xEF80 in two pages.
        if (reader.ReadPage(0xFF80, page)) {
            uint8_t table[firmware::kJumpTableSize];
            firmware::VectorJumpTable(page, table);
            if (!WriteImagePage(address, 0xEF00, table) || !WriteImagePage(address, 0xEF80, table + 128))
                return false;
        }
        // Only a file longer than the plain memory map carries the paged windows, 14 of them from
        // 0x308000 to 0x3D8000, again stored at their own target addresses.
        if (reader.Size() > firmware::kMemoryMapSize) {
            for (qint64 window = 0x308000; window <= 0x3D8000; window += 0x10000) {
                if (!reader.WindowHasData(window))
                    continue;
                for (qint64 offset = window; offset < window + firmware::kWindowSize; offset += firmware::kPageSize) {
                    if (reader.ReadPage(offset, page) && !WriteImagePage(address, static_cast<uint32_t>(offset), page))
                        return false;
                }
            }
        }
        return true;
    }
    // Here the 16 windows lie back to back in the file, so position and target differ. Window 1 at
    // offset 0x80 is read from kWindowSize + 0x80 and written to 0x318080; window 15 starts at
    // 0x3F8000.
    case firmware::Format::BankImage:
        for (int k = 0; k < 16; ++k) {
            const qint64 window = static_cast<qint64>(k) * firmware::kWindowSize;
            if (!reader.WindowHasData(window))
                continue;
            for (int offset = 0; offset < firmware::kWindowSize; offset += firmware::kPageSize) {
                const uint32_t target = 0x308000u + static_cast<uint32_t>(k) * 0x10000u + static_cast<uint32_t>(offset);
                if (reader.ReadPage(window + offset, page) && !WriteImagePage(address, target, page))
                    return false;
            }
        }
        return true;
    case firmware::Format::SRecords: {
        // The pages the check read before the erase: the file is not opened again.
        for (const firmware::Page& each : reader.Pages()) {
            uint32_t target = 0;
            if (IsBootArea(each.address))
                continue;
            // The mapping must stand first, since it fills target for the write. The check in
            // ProgramUnit() has already accepted each page, so a refusal here would mean that the
            // two no longer agree.
            if (!MapSRecordPage(each.address, &target) || !WriteImagePage(address, target, each.bytes.data()))
                return false;
        }
        return true;
    }
    case firmware::Format::None:
        break;
    }
    return false; // refused before anything was erased
}
