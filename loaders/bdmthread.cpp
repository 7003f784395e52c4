/*
 * Runs one job on the unit through a stand module: run puts log lines around RunJob, which
 * connects to the module and picks the job, and the jobs are built from small methods that each
 * send one command. What a read brings back passes through TakeAnswer into answerData and
 * answerDataLength. The next read overwrites both, so a caller takes what it needs at once. The
 * jobs enter BDM mode with ResetUnit mode 1 before they work on the unit's memory and leave it
 * with mode 2, which is also tried after a failed step.
 */
#include "loaders/bdmthread.h"

#include "stand/modules/powersupply.h"
#include "stand/orv_exception.h"
#include "stand/standframe.h"


#include <algorithm>
#include <vector>

BdmThread::BdmThread(const JobParameterBlock* block, int job, QObject* parent)
    : LoaderThread(block, job, parent)
{
}

BdmThread::~BdmThread() = default;

// Builds the four bytes WriteNodeIdRecord stores: the tag 0x4C, the NodeID, 0x03 and a CRC over
// those three. The CRC must be computed last; NodeID 0x12 gives the words 0x4C12 and 0x03 followed
// by the CRC.
std::array<uint8_t, 4> BdmThread::NodeIdRecord(uint8_t nodeId)
{
    std::array<uint8_t, 4> record{0x4C, nodeId, 0x03, 0};
    record[3] = firmware::Crc8(record.data(), 3);
    return record;
}

// ---- exchange ----

QString BdmThread::CommandName(uint8_t code) const
{
    // The codes are the first payload byte of a command, numbers and letters alike; a code without
    // a case gets the default text.
    switch (code) {
    case 0x02: return QStringLiteral("Перезапуск Блока");
    case 0x03: return QStringLiteral("Чтение слова из FLASH Блока");
    case 0x04: return QStringLiteral("Запись слова во FLASH Блока");
    case 0x05: return QStringLiteral("Вырезать страницу FLASH Блока");
    case 0x06: return QStringLiteral("Запись страницы во FLASH Блока");
    case 0x07: return QStringLiteral("Чтение страницы FLASH Блока");
    case 0x08: return QStringLiteral("Установка страницы памяти и номера FLASH Блока");
    case 0x09: return QStringLiteral("Установка режима разрешения при полной перепрошивке Блока");
    case 0x0A: return QStringLiteral("Установка данных(4 байта) в EEPROM");
    case 0x0B: return QStringLiteral("Чтение NodeID из EEPROM");
    case 'N': return QStringLiteral("Запрос имя устройства");
    case 'S': return QStringLiteral("Вход в загручик");
    default: return QStringLiteral("Неизвестная команда");
    }
}

// Judges an answer by its kind and keeps the data of the three read commands, which starts at byte
// 5, after the echoed command code. Other commands leave answerData and its length untouched, so
// old data stays there until the next read.
bool BdmThread::TakeAnswer(const uint8_t* buffer, uint32_t received, bool letterAnswer)
{
    Log(QStringLiteral("Команда работы подтверждена"), Qt::black);
    Log(QStringLiteral("Длина пакета верная"), Qt::black);
    const uint8_t echo = buffer[4];
    // The module's letter answer: it did not carry the command out (nothing behind its plug).
    if (letterAnswer) {
        Log(QStringLiteral("Ошибка выполнения команды"), Qt::red);
        return false;
    }
    Log(QStringLiteral("Успешное выполнение команды"), Qt::black);
    // The answer was found whole (ShapeOf): its data is exactly what the reads take.
    if (echo == 0x03 || echo == 0x07 || echo == 0x0B) {
        answerDataLength = static_cast<int>(DataOf(requestBuffer.data(), buffer, received).dataLength);
        std::copy(buffer + 5, buffer + 5 + answerDataLength, answerData.begin());
    }
    return true;
}

// ---- commands ----

bool BdmThread::RequestProgramName(uint8_t address)
{
    return Command(address, {'N'});
}

// Mode 1 restarts the unit into BDM mode, mode 2 lets it out again. Jobs that touch memory begin
// with the first.
bool BdmThread::ResetUnit(uint8_t address, uint8_t mode)
{
    return Command(address, {0x02, mode});
}

bool BdmThread::LeaveBdm(uint8_t address)
{
    const bool ok = ResetUnit(address, 2);
    Log(ok ? QStringLiteral("Выход из режима BDM") : QStringLiteral("Ошибка выхода из режима BDM"),
        ok ? Qt::green : Qt::red);
    return ok;
}

// Addresses go out high byte first. On success answerData[0] holds the byte at the even address
// and answerData[1] the one after it. The second payload byte tells a word read, 0xE8, from a byte
// read, 0xE0.
bool BdmThread::ReadMemoryWord(uint8_t address, uint16_t memory)
{
    return Command(address, {0x03, 0xE8, static_cast<uint8_t>(memory >> 8), static_cast<uint8_t>(memory)});
}

// The answer is a whole word, of which an odd address takes the second byte: 0x0115 comes from
// answerData[1], 0x001C from answerData[0]. A failed read gives 0, the same as a byte that is 0; a
// caller that must tell them apart clears answerDataLength first, as EepromCommand does.
uint8_t BdmThread::ReadMemoryByte(uint8_t address, uint16_t memory)
{
    if (!Command(address, {0x03, 0xE0, static_cast<uint8_t>(memory >> 8), static_cast<uint8_t>(memory)}))
        return 0;
    return (memory & 1) != 0 ? answerData[1] : answerData[0];
}

// Puts the byte into the half of the word that belongs to its address: 0x5F for 0x0110 is sent as
// 0x5F00, 0x80 for 0x0115 as 0x0080.
bool BdmThread::WriteMemoryByte(uint8_t address, uint16_t memory, uint8_t value)
{
    const uint16_t word = (memory & 1) != 0 ? value : static_cast<uint16_t>(value << 8);
    return WriteMemoryByteRaw(address, memory, word);
}

// Still a byte write, 0xC0 against the 0xC8 of a word write; the caller has already placed the
// value in the right half.
bool BdmThread::WriteMemoryByteRaw(uint8_t address, uint16_t memory, uint16_t word)
{
    return Command(address, {0x04, 0xC0, static_cast<uint8_t>(memory >> 8), static_cast<uint8_t>(memory),
                             static_cast<uint8_t>(word >> 8), static_cast<uint8_t>(word)});
}

bool BdmThread::WriteMemoryWord(uint8_t address, uint16_t memory, uint16_t word)
{
    return Command(address, {0x04, 0xC8, static_cast<uint8_t>(memory >> 8), static_cast<uint8_t>(memory),
                             static_cast<uint8_t>(word >> 8), static_cast<uint8_t>(word)});
}

bool BdmThread::EraseSector(uint8_t address, uint16_t memory, uint8_t cpu)
{
    return Command(address, {0x05, static_cast<uint8_t>(memory >> 8), static_cast<uint8_t>(memory), cpu});
}

// page must point to at least kPageSize bytes, which follow the four header bytes in one frame.
// The command alone does not prove the page; WritePageVerified reads it back.
bool BdmThread::LoadFlashPage(uint8_t address, uint16_t memory, const uint8_t* page, uint8_t cpu)
{
    std::array<uint8_t, 4 + firmware::kPageSize> payload{0x06, static_cast<uint8_t>(memory >> 8), static_cast<uint8_t>(memory), cpu};
    std::copy(page, page + firmware::kPageSize, payload.begin() + 4);
    return Command(address, payload.data(), static_cast<int>(payload.size()));
}

// Leaves the page in answerData; the caller has to check answerDataLength before comparing.
bool BdmThread::ReadFlashPage(uint8_t address, uint16_t memory)
{
    return Command(address, {0x07, static_cast<uint8_t>(memory >> 8), static_cast<uint8_t>(memory)});
}

// WriteWindow calls this once and then writes a whole window, so it relies on the choice holding
// across page writes and reads.
bool BdmThread::SetFlashBank(uint8_t address, uint8_t ppage, uint8_t flashBlock)
{
    return Command(address, {0x08, ppage, flashBlock});
}

bool BdmThread::SetEepromData(uint8_t address, uint8_t tag, uint8_t value)
{
    return Command(address, {0x0A, tag, value});
}

// nodeId is written only when the command succeeded.
bool BdmThread::ReadNodeId(uint8_t address, uchar* nodeId)
{
    if (!Command(address, {0x0B}))
        return false;
    *nodeId = answerData[0];
    return true;
}

bool BdmThread::SetRabLamp(uint8_t address, uint8_t state)
{
    return Command(address, {0x0C, state});
}

bool BdmThread::SetObmLamp(uint8_t address, uint8_t state)
{
    return Command(address, {0x0D, state});
}

// Switches the BDM supply and records what became of the command. problem serves as both the
// reason text and the result: it stays empty only if the module was reached and answered this very
// command.
bool BdmThread::SwitchBdmPower(uint8_t address, uint8_t on)
{
    // The supply module's own command for the BDM supply: what it switches off is kept in the record
    // of a supply left on, as every command to the supply is. A switch-off that could not even be
    // sent leaves the supply as it was, which may be on.
    const uint8_t payload[2] = {T_M2_PowerSupply::BdmSupplySwitch, on};
    QString problem;
    if (ConnectLoader(address, &problem)) {
        // The loader's checks of an answer pass another command's answer too: that one switched nothing.
        const bool sent = Command(address, payload, 2);
        // Command succeeded, but the answer belonged to another command, so the fault text is set
        // here for ModuleFault to pick up below.
        if (sent && !answeredAsRequested)
            FaultOf(0, QStringLiteral("ответ на другую команду"));
        if (sent && answeredAsRequested) {
            Log(on != 0 ? QStringLiteral("Питание BDM влючено") : QStringLiteral("Питание BDM выключено"), Qt::green);
            emit logTrans(QStringLiteral("OK"), 1);
        } else {
            const QString failed = on != 0 ? QStringLiteral("Ошибка включения питания BDM Блока")
                                           : QStringLiteral("Ошибка выключения питания BDM Блока");
            problem = QStringLiteral("%1 (%2)").arg(failed, ModuleFault(address));
            Fail(failed, problem);
        }
    }
    // A command a stop refused switched nothing.
    if (!stopTookEffect)
        RecordSupplyCommand(payload, 2, problem.isEmpty(), exchangeStatus, answerCame);
    return problem.isEmpty();
}

// Builds the text from exchangeFault, so callers use it right after the exchange that failed,
// before another command is sent.
QString BdmThread::ModuleFault(uint8_t address) const
{
    const QString module = address == standframe::AddressPowerSupply ? QStringLiteral("блок питания")
                           : address == standframe::AddressBdmLoader  ? QStringLiteral("блок BDMLoader")
                                                                      : ORV_Exception::ModuleName(address);
    return QStringLiteral("%1, адрес %2: %3").arg(module).arg(address).arg(exchangeFault);
}

// Asks for the program name as a sign of life before any job command. problem must not be null; it
// is filled on failure and left alone on success, which SwitchBdmPower depends on.
bool BdmThread::ConnectLoader(uint8_t address, QString* problem)
{
    if (!RequestProgramName(address)) {
        // The BDM supply's job asks the supply itself, not the BDM loader: the reason names who did
        // not answer and how.
        if (address == standframe::AddressBdmLoader) {
            *problem = tr("No connection with the BDMLoader module");
            if (Field(FieldBdmSupply) == QLatin1String("0")) {
                // The module answers nothing while the unit's BDM supply is off: the box, not the stand.
                ForgetStandFailure();
                *problem += QLatin1Char('\n') + tr("The BDM loader answers only while \"Unit supply from BDM\" is ticked.");
            }
            return Fail(QStringLiteral("Ошибка соединения с блоком BDMLoader"), *problem);
        }
        *problem = QStringLiteral("Нет связи с модулем стенда (%1)").arg(ModuleFault(address));
        return Fail(QStringLiteral("Ошибка соединения с модулем стенда"), *problem);
    }
    Log(QStringLiteral("Соединение с блоком BDMLoader установлено"), Qt::black);
    return true;
}

// Writes a page, reads it back and compares all its bytes; only then does PageWritten count it.
// The two addresses differ where FLASH is written by its offset in the block but read through the
// window. Nothing is retried: a mismatch ends the caller's work.
bool BdmThread::WritePageVerified(uint8_t address, uint16_t writeAddress, uint16_t readAddress, const uint8_t* page,
                                  uint8_t cpu)
{
    if (!LoadFlashPage(address, writeAddress, page, cpu)) {
        Log(QStringLiteral("FLASH write error"), Qt::red);
        return false;
    }
    Log(QStringLiteral("FLASH page written successfuly"), Qt::black);
    // Only what this read brings back counts: a failed or short read never verifies a page.
    answerDataLength = 0;
    // The length was cleared just above, so a short answer or one without data cannot let an
    // earlier page in answerData pass the comparison.
    if (!ReadFlashPage(address, readAddress) || answerDataLength < firmware::kPageSize) {
        Log(QStringLiteral("FLASH read error"), Qt::red);
        return false;
    }
    Log(QStringLiteral("FLASH page read successfuly"), Qt::black);
    if (!std::equal(page, page + firmware::kPageSize, answerData.begin())) {
        Log(QStringLiteral("FLASH verify error"), Qt::red);
        return false;
    }
    Log(QStringLiteral("FLASH page verify successful"), Qt::black);
    PageWritten();
    return true;
}

// ---- jobs ----

void BdmThread::run()
{
    const QString start = QStringLiteral("Работа с устройством ") + QStringLiteral(": ") + LoaderLogTime();
    Log(start, Qt::blue);
    emit logTrans(start, 2);
    const bool done = RunJob();
    // The job's end is logged after a stop too.
    finishing = true;
    if (done) {
        // Indexed by job: jobs 0 to 3 report 1 to 4 and job 6 reports 6, while -1 means the job
        // finishes without a result signal. A new job needs an entry here and a wider bound below.
        static const int codes[] = {1, 2, 3, 4, -1, -1, 6, -1};
        if (job >= 0 && job < 8 && codes[job] > 0)
            emit resultProg(codes[job]);
    } else {
        ReportFailure();
    }
    const QString end = QStringLiteral("Работа с устройством ") + QStringLiteral(" завершена: ") + LoaderLogTime();
    Log(end, Qt::blue);
    emit logTrans(end, 2);
}

// finishing goes up before the command, as in run, so that the unit is still taken out of BDM mode
// after a stop. The result is not passed on, since the job has already failed.
void BdmThread::LeaveBdmAfterFailure(uint8_t address)
{
    finishing = true;
    LeaveBdm(address);
}

bool BdmThread::RunJob()
{
    const uint8_t address = ModuleAddress();
    // Handled before the connection below because SwitchBdmPower connects by itself and words its
    // own failures. A value above 0 switches on, anything else off.
    if (job == JobOnBdm)
        return SwitchBdmPower(address, Field(FieldValue).toInt() > 0 ? 1 : 0);
    QString problem;
    if (!ConnectLoader(address, &problem))
        return false;

    struct Step {
        const char* caption;
        const char* green;
        const char* red;
        QString reason;
    };
    // The work itself runs while the arguments are evaluated, so ok is already its result and
    // stepReason already holds any cause it found. On failure the cause is reported first and the
    // unit is then taken out of BDM mode.
    auto runStep = [&](const Step& step, bool ok) {
        if (!ok) {
            // A step that knows its cause better (a refused file) keeps its own reason.
            Fail(QString::fromUtf8(step.red), stepReason.isEmpty() ? step.reason : stepReason);
            LeaveBdmAfterFailure(address);
            return false;
        }
        Log(QString::fromUtf8(step.green), Qt::green);
        emit logTrans(QStringLiteral("OK"), 1);
        return true;
    };

    bool ok = true;
    switch (job) {
    case JobUpdateBoot: {
        // Must be set before UpdateBootRom, which hands it to each sector erase and page write and
        // chooses the FLASH page by it.
        processorCode = static_cast<uint8_t>(Field(FieldCpu).toUInt());
        emit logTrans(QStringLiteral("Обновление BootROM..."), 0);
        ok = runStep({"", "Обновление BootROM Блока выполнено", "Ошибка обновления BootROM Блока",
                      tr("The unit's BootROM could not be updated")},
                     UpdateBootRom(address));
        break;
    }
    case JobReadSerial:
        emit logTrans(QStringLiteral("Чтение параметров блока..."), 0);
        ok = runStep({"", "Чтение Серийного номера и NodeID Блока выполнено", "Ошибка чтения параметров блока",
                      tr("The unit's parameters could not be read")},
                     ReadUnitData(address));
        break;
    case JobWriteNodeId:
        emit logTrans(QStringLiteral("Запись NodeID..."), 0);
        ok = runStep({"", "Запись NodeID Блока выполнено", "Ошибка записи NodeID блока", tr("The unit's NodeID could not be written")},
                     WriteNodeIdRecord(address));
        break;
    case JobProgram:
        processorCode = static_cast<uint8_t>(Field(FieldCpu).toUInt());
        emit logTrans(QStringLiteral("Программирование Блока..."), 0);
        ok = runStep({"", "Программирование Блока выполнено", "Ошибка прошивки Блока", tr("The unit could not be programmed")},
                     ProgramUnit(address));
        break;
    case JobReset:
        emit logTrans(QStringLiteral("Перезапуск Блока..."), 0);
        ok = runStep({"", "Перезапуск Блока выполнен", "Ошибка перезапуска Блока", RestartFailedReason()},
                     LeaveBdm(address));
        break;
    case JobRab:
    case JobObm: {
        // The lamp commands do not enter BDM mode themselves, so it is done here for both. After
        // success no command to leave follows; another job, such as the restart, takes the unit
        // out.
        if (!ResetUnit(address, 1)) {
            Fail(QStringLiteral("Ошибка входа в режим BDM"), tr("The unit could not be put into BDM mode"));
            LeaveBdmAfterFailure(address);
            return false;
        }
        Log(QStringLiteral("Вход в режим BDM выполнен"), Qt::green);
        const uint8_t state = static_cast<uint8_t>(Field(FieldValue).toUInt() & 0xFF);
        if (job == JobRab)
            ok = runStep({"", "Команда РАБ выполнена", "Ошибка команды РАБ", tr("The RAB command failed")},
                         SetRabLamp(address, state));
        else
            ok = runStep({"", "Команда ОБМ выполнена", "Ошибка команды ОБМ", tr("The OBM command failed")},
                         SetObmLamp(address, state));
        break;
    }
    default:
        break;
    }
    if (!ok)
        return false;
    Log(QStringLiteral("Работа успешна завершена"), Qt::green);
    return true;
}

// Collects serial number, NodeID and controller type in local variables and emits them only at the
// end, so a failure halfway leaves the receivers with none of this unit's data.
bool BdmThread::ReadUnitData(uint8_t address)
{
    emit sendPercent(15);
    if (!ResetUnit(address, 1)) {
        Log(QStringLiteral("Ошибка перехода в режим BDM"), Qt::red);
        return false;
    }
    Log(QStringLiteral("Выполнен переход в режим BDM"), Qt::green);
    uint8_t words[3][2];
    for (int i = 0; i < 3; ++i) {
        // Reads the words at 0xF014, 0xF016 and 0xF018. The serial number starts at the odd
        // address 0xF015, so it spans three words and the outermost two bytes are not used.
        if (!ReadMemoryWord(address, static_cast<uint16_t>(0xF014 + 2 * i))) {
            Log(QStringLiteral("Ошибка чтения из FLASH Блока"), Qt::red);
            return false;
        }
        // Copied out at once, because the next read overwrites answerData.
        words[i][0] = answerData[0];
        words[i][1] = answerData[1];
        Log(QStringLiteral("Чтение слова из FLASH Блока выполнено"), Qt::black);
        emit sendPercent(15 * (i + 1));
    }
    // Joins the four middle bytes, high byte first, matching what LoadBootImage stored: 00, 01, 23
    // and 45 in hex give 74565. The casts keep a top byte of 0x80 or more from being shifted into
    // the sign of an int.
    const uint serial = static_cast<uint>(words[0][1]) << 24 | static_cast<uint>(words[1][0]) << 16
                        | static_cast<uint>(words[1][1]) << 8 | words[2][0];
    Log(QStringLiteral("Прочитан Серийный номер Блока"), Qt::green);
    uchar nodeId = 0;
    if (!ReadNodeId(address, &nodeId)) {
        Log(QStringLiteral("Ошибка чтения NodeID Блока"), Qt::red);
        return false;
    }
    Log(QStringLiteral("Прочитан NodeID Блока"), Qt::green);
    emit sendPercent(75);
    if (!ResetUnit(address, 2)) {
        Log(QStringLiteral("Ошибка выхода из режима BDM"), Qt::red);
        return false;
    }
    Log(QStringLiteral("Выход из режима BDM"), Qt::green);
    // A type read that failed read no type: nothing is said of one, "not known" among it, and the
    // serial number and NodeID go nowhere either.
    if (!ReadMemoryWord(address, 0x001A)) {
        Log(QStringLiteral("Ошибка считывания типа МК"), Qt::red);
        emit logTrans(QStringLiteral("FALSE"), 1);
        Reason(tr("The microcontroller's type could not be read"));
        return false;
    }
    Log(QStringLiteral("Считали тип МК"), Qt::green);
    emit sendPercent(100);
    // The upper four bits of the byte at 0x001A tell the family: 0xC4 gives 0xC, reported as type
    // 2. A value that is neither 0 nor 0xC is reported as type 0, and the job still succeeds,
    // since the read itself did.
    const uint8_t family = answerData[0] >> 4;
    uchar type = 0;
    if (family == 0) {
        Log(QStringLiteral("Тип МК: HCS12"), Qt::green);
        type = 1;
    } else if (family == 0xC) {
        Log(QStringLiteral("Тип МК: HCS12X"), Qt::green);
        type = 2;
    } else {
        Log(QStringLiteral("Тип МК не известен"), Qt::red);
    }
    // The three fields come from this one read of this unit, together, or not at all.
    emit sendSerial(serial);
    emit sendNodeID(nodeId);
    emit sendTypeCPU(type);
    return true;
}

// Stores the record as two EEPROM words, waiting for the first to finish before the second is
// begun. The CRC travels in the second word, so the record is complete only after both.
bool BdmThread::WriteNodeIdRecord(uint8_t address)
{
    emit sendPercent(25);
    if (!ResetUnit(address, 1)) {
        Log(QStringLiteral("Ошибка перехода в режим BDM"), Qt::red);
        return false;
    }
    Log(QStringLiteral("Выполнен переход в режим BDM"), Qt::green);
    const auto record = NodeIdRecord(static_cast<uint8_t>(Field(FieldValue).toUInt() & 0xFF));
    // Noted before the first command, so that a failure between the two words is still known to
    // have touched the record.
    Changed(UnitChange::NodeIdRecordBegun);
    if (!EepromCommand(address, 0x0400, static_cast<uint16_t>(record[0] << 8 | record[1]), 0x60)) {
        Log(QStringLiteral("Ошибка записи в EEPROM"), Qt::red);
        return false;
    }
    Log(QStringLiteral("Запись в EEPROM выполнена"), Qt::green);
    emit sendPercent(50);
    // These addresses count words, not bytes: the next word after 0x0400 is 0x0401.
    if (!EepromCommand(address, 0x0401, static_cast<uint16_t>(record[2] << 8 | record[3]), 0x20)) {
        Log(QStringLiteral("Ошибка записи в EEPROM"), Qt::red);
        return false;
    }
    Log(QStringLiteral("Запись в EEPROM выполнена"), Qt::green);
    if (!Pause(1000))
        return false;
    emit sendPercent(75);
    if (!Pause(1000))
        return false;
    // The byte at 0x001C selects which pair of values goes to 0x0012 and 0x0010 before the unit is
    // let out of BDM mode.
    if (ReadMemoryByte(address, 0x001C) == 0x25) {
        WriteMemoryByte(address, 0x0012, 0x01);
        WriteMemoryByte(address, 0x0010, 0x01);
    } else {
        WriteMemoryByte(address, 0x0012, 0x09);
        WriteMemoryByte(address, 0x0010, 0x20);
    }
    emit sendPercent(100);
    if (!ResetUnit(address, 2)) {
        Log(QStringLiteral("Ошибка выхода из режима BDM"), Qt::red);
        return false;
    }
    Log(QStringLiteral("Выход из режима BDM"), Qt::green);
    return true;
}

// Carries out one EEPROM controller command and waits for its end. The chain stops at the first
// failed write, so the 0x80 that launches the command is sent only once data, address and command
// are all in place.
bool BdmThread::EepromCommand(uint8_t address, uint16_t wordAddress, uint16_t data, uint8_t command)
{
    const bool written = WriteMemoryByte(address, 0x0110, 0x5F) && WriteMemoryByte(address, 0x0113, 0x00)
                         && WriteMemoryByte(address, 0x0114, 0xFF) && WriteMemoryByte(address, 0x0115, 0x30)
                         && WriteMemoryWord(address, 0x011A, data) && WriteMemoryWord(address, 0x0118, wordAddress)
                         && WriteMemoryByte(address, 0x0116, command) && WriteMemoryByte(address, 0x0115, 0x80);
    if (!written)
        return false;
    // The controller sets bit 7 or 6 of its status when the command is done; a read that fails,
    // or a controller that never gets there, fails the command.
    for (int read = 0; read < kEepromWaitReads; ++read) {
        answerDataLength = 0;
        const uint8_t status = ReadMemoryByte(address, 0x0115);
        // ReadMemoryByte gives 0 for a failed read, which would look like a command still running.
        // The length cleared before the read tells the two apart.
        if (answerDataLength == 0)
            return false;
        if ((status & 0xC0) != 0)
            return true;
        if (!Pause(10))
            return false;
    }
    Log(QStringLiteral("Истекло время ожидания EEPROM"), Qt::red);
    return false;
}
