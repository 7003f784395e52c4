#pragma once
// The BDM loader's worker: runs one job against the unit's HCS12/HCS12X processor through the
// stand's BDM loader module, building and checking the stand frames itself. A stop refuses the next
// command; the unit then leaves BDM mode. The BDM supply is switched by job 7 only: a failed job
// leaves it as the technician set it.

#include "loaders/loaderthread.h"

#include <QStringList>

#include <array>
#include <cstdint>

// The texts a caller fills for one job: serial number, network letter, module address, value
// (lamp state, NodeID), firmware file path, micro-controller type (0 HCS12, 1 HCS12X), and the loader
// window's BDM supply box ("1" ticked, "0" unticked; empty from a caller without one).
using JobParameterBlock = QStringList;

class BdmThread : public LoaderThread
{
    Q_OBJECT

public:
    enum Job {
        JobUpdateBoot = 0,
        JobReadSerial = 1,
        JobProgram = 2,
        JobReset = 3,
        JobRab = 4,
        JobObm = 5,
        JobWriteNodeId = 6,
        JobOnBdm = 7,
    };
    // Block fields.
    enum Field { FieldSerial = BlockSerial, FieldNetwork = BlockNetwork, FieldAddress = BlockAddress,
                 FieldValue, FieldFile, FieldCpu, FieldBdmSupply, FieldCount };

    // The boot loader image, a helper file (loaders/helperfiles.h).
    static constexpr const char* kBootImageFile = "fix_boot.tsk";
    // Reads of the EEPROM status before its command counts as failed.
    static constexpr int kEepromWaitReads = 50;

    BdmThread(const JobParameterBlock* block, int job, QObject* parent);
    ~BdmThread() override;

    // The NodeID record: 0x4C, NodeID, 0x03, CRC-8 of the three.
    static std::array<uint8_t, 4> NodeIdRecord(uint8_t nodeId);
    // Where an S-record page goes: page register value, FLASH block and local address; false when
    // no entry of the table maps it.
    static bool MapSRecordPage(uint32_t pageAddress, uint8_t* ppage, uint8_t* block, uint16_t* local);
    // Pages that are never written (the boot loader's area).
    static bool IsBootArea(uint32_t pageAddress) { return firmware::IsBootArea(pageAddress); }

signals:
    void sendSerial(uint serial);
    void sendTypeCPU(uchar type);

protected:
    void run() override;

private:
    // Field(index) is the block's text: the base's function, which the enum's name would hide otherwise.
    using LoaderThread::Field;
    QString CommandName(uint8_t code) const override;
    bool TakeAnswer(const uint8_t* answer, uint32_t length, bool letterAnswer) override;

    bool RunJob();
    // The request that every job starts with; false with the job's failure, and problem its reason.
    // The BDM loader module is powered only through the BDM supply: with the window's box unticked
    // its silence is no stand failure, and the reason says where the fix is.
    bool ConnectLoader(uint8_t address, QString* problem);
    // "блок питания, адрес 3: ответ не пришел": the module at address and how its last command failed.
    QString ModuleFault(uint8_t address) const;
    bool ReadUnitData(uint8_t address);
    bool WriteNodeIdRecord(uint8_t address);
    bool EepromCommand(uint8_t address, uint16_t wordAddress, uint16_t data, uint8_t command);
    // After a failed or stopped step: the unit leaves BDM mode, also when a stop was asked.
    void LeaveBdmAfterFailure(uint8_t address);

public:
    // The commands; each returns true on success and logs its own line.
    bool RequestProgramName(uint8_t address);
    bool ResetUnit(uint8_t address, uint8_t mode);
    bool LeaveBdm(uint8_t address);
    bool ReadMemoryWord(uint8_t address, uint16_t memory);
    uint8_t ReadMemoryByte(uint8_t address, uint16_t memory);
    bool WriteMemoryByte(uint8_t address, uint16_t memory, uint8_t value);
    bool WriteMemoryByteRaw(uint8_t address, uint16_t memory, uint16_t word);
    bool WriteMemoryWord(uint8_t address, uint16_t memory, uint16_t word);
    bool EraseSector(uint8_t address, uint16_t memory, uint8_t cpu);
    bool LoadFlashPage(uint8_t address, uint16_t memory, const uint8_t* page, uint8_t cpu);
    bool ReadFlashPage(uint8_t address, uint16_t memory);
    bool SetFlashBank(uint8_t address, uint8_t ppage, uint8_t block);
    bool SetEepromData(uint8_t address, uint8_t tag, uint8_t value);
    // The unit's NodeID from its EEPROM into nodeId; the read job sends it with the rest of its read.
    bool ReadNodeId(uint8_t address, uchar* nodeId);
    bool SetRabLamp(uint8_t address, uint8_t state);
    bool SetObmLamp(uint8_t address, uint8_t state);
    // The whole job of the BDM supply's check box: the loader's answer, then the switch.
    bool SwitchBdmPower(uint8_t address, uint8_t on);
    bool WritePageVerified(uint8_t address, uint16_t writeAddress, uint16_t readAddress, const uint8_t* page,
                           uint8_t cpu);

    // Programming and boot update.
    bool ProgramUnit(uint8_t address);
    bool EraseFlashAndEeprom(uint8_t address);
    bool SetProgrammingMode(uint8_t address);
    bool WriteMainFirmware(uint8_t address);
    bool WriteFirmwareFile(uint8_t address);
    bool LoadBootImage();
    bool UpdateBootRom(uint8_t address);

private:
    // One register write of a sequence (width 1 byte, 2 word) or, with width 0, a pause of value ms.
    struct RegisterStep {
        uint16_t address;
        uint16_t width;
        uint16_t value;
    };
    // anyWent, when given, is set once a write's frame went out to the stand.
    bool WriteSequence(uint8_t address, std::initializer_list<RegisterStep> steps, bool* anyWent = nullptr);
    bool WriteWindow(uint8_t address, int row, qint64 fileOffset, bool anyByte);

    std::array<uint8_t, 4096> bootImage{};
    bool bootImageLoaded = false;
    // Why LoadBootImage failed, naming the file or the folders searched.
    QString bootImageError;
    uint8_t processorCode = 0;
    QString stepReason;
};
