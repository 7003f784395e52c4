#pragma once
// The CAN loader's worker: runs one job through the stand's CAN gateway (and its power supply):
// finds the unit by its serial number, loads the RAM program into it and programs its FLASH. A stop
// refuses the next exchange. However a job ends, it leaves the stand to the main window's connection
// as it found it: the unit's supply as it was, the CAN controller switched on.

#include "loaders/loaderthread.h"

#include <QStringList>

#include <array>
#include <cstdint>

class CanThread : public LoaderThread
{
    Q_OBJECT

public:
    enum Job {
        JobProgram = 0,
        JobReadUnit = 1,
    };
    // Block fields: serial number, network letter, module address, NodeID, firmware file, power cycle.
    enum Field { FieldSerial = BlockSerial, FieldNetwork = BlockNetwork, FieldAddress = BlockAddress,
                 FieldNodeId, FieldFile, FieldPowerCycle, FieldCount };

    // The RAM program image, a helper file (loaders/helperfiles.h); its 2 KB from 0x2200 run at 0x28F2.
    static constexpr const char* kRamImageFile = "ram_fls.tsk";
    static constexpr uint16_t kRamEntry = 0x28F2;

    CanThread(const QStringList* block, int job, QObject* parent);
    ~CanThread() override;

    // Where an S-record page goes in the unit; false when no entry of the table maps it.
    static bool MapSRecordPage(uint32_t pageAddress, uint32_t* target);
    static bool IsBootArea(uint32_t pageAddress) { return firmware::IsBootArea(pageAddress); }

signals:
    void sendTypeBlock(QString type);

protected:
    void run() override;

private:
    // Field(index) is the block's text: the base's function, which the enum's name would hide otherwise.
    using LoaderThread::Field;
    QString CommandName(uint8_t code) const override;
    bool TakeAnswer(const uint8_t* answer, uint32_t length, bool letterAnswer) override;
    // The gateway's page loads' answers carry the unit's boot loader status when it refused the page.
    bool CarriesUnitStatus(uint8_t address, uint8_t code) const override
    {
        return address != kSupplyAddress && (code == 0x0D || code == 0x10);
    }
    static constexpr uint8_t kSupplyAddress = 3;

    bool RunJob();
    bool ProgramUnit();
    bool IdentifyUnit();
    bool UploadRamProgram(uint8_t address);
    // Reads the RAM program before the unit is touched; false with why when the file is missing or
    // too short.
    bool LoadRamImage(QString* why);
    bool WriteFlashPages(uint8_t address);
    bool WriteImagePage(uint8_t address, uint32_t target, const uint8_t* page);
    // After a failed or stopped job whose power cycle left channels off: those channels on again.
    void RestoreSupply();
    // Switches on the channels the power cycle switched off and sets each to the volts it delivered
    // before; false when the supply refused either.
    bool SwitchBackOn();
    bool SetSupplyVoltages(uint8_t channels);
    // "CAN controller enable" with its line.
    bool SwitchCanControllerOn(uint8_t address);

    // One command to the supply module, on network B; data takes its readings. sent, when given,
    // is set once the request has gone out to the stand.
    // Every command to the supply goes through here, so that what it switches off is kept in the
    // record of a supply left on.
    bool SupplyCommand(const uint8_t* payload, int length, uint8_t* data, bool* sent = nullptr);
    // The frame and its answer; status takes the library's status of what failed (0 for an answer
    // that came but did not confirm the command).
    bool SupplyExchange(const uint8_t* payload, int length, uint8_t* data, bool* sent, int* status);

public:
    bool ConnectGateway(uint8_t address);
    bool ReinitCanController(uint8_t address);
    bool EnableCanController(uint8_t address);
    bool DisableCanController(uint8_t address);
    bool SetupMobs(uint8_t address, const uint8_t* descriptors);
    bool OpenCanController(uint8_t address);
    bool CloseCanController(uint8_t address);
    bool EnqueueCanMessage(uint8_t address, const uint8_t* bytes, int length);
    bool EraseFlash(uint8_t address);
    bool SetProgramFlag(uint8_t address, uint8_t value);
    bool JumpToRam(uint8_t address, uint16_t target);
    bool RestartUnit(uint8_t address);
    bool ReadNodeId(uint8_t address, uint32_t serial, uint8_t& nodeId);
    bool ReadUnitType(uint8_t address, uint8_t nodeId);
    bool LoadFlashPage(uint8_t address, uint32_t target, const uint8_t* page);
    bool ReadSupplyVoltages(uint8_t* readings);
    // Switches the channels whose bits are set (bit n = channel n) on or off; sent as SupplyCommand's.
    bool SwitchSupplyChannels(bool on, uint8_t channels, bool* sent = nullptr);
    bool CheckSupply(bool powerCycle);

private:
    bool SendUnitMessage(uint8_t address, std::array<uint8_t, 8> data);

    // The channels (bit n = channel n) the power cycle switched off and has not yet switched on again
    // at their volts.
    uint8_t channelsSwitchedOff = 0;
    // What each channel delivered before the cycle: whole volts and hundredths.
    std::array<uint8_t, 6> deliveredReadings{};
    std::array<uint8_t, 0x800> ramImage{};
};
