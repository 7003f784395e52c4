#pragma once
// A simulated unit on the bench: identity, CAN object dictionary and supply draw. Unit families
// derive from it to follow the stand's settings the way the real unit does.

#include "standsim/units/canboot.h"

#include <QByteArray>
#include <QJsonObject>
#include <QMap>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class SimStand;

// One CAN message on a bus of the stand: the gateway's (the unit's main bus) or M1's CAN2.
struct SimCanMessage {
    uint16_t id = 0;
    std::vector<uint8_t> data;
};
enum SimCanBus : int { SimCanBusGateway = 1, SimCanBusM1 = 2 };

class SimUnit
{
public:
    SimUnit(SimStand& stand, const QJsonObject& description);
    virtual ~SimUnit();

    // Makes the unit of a scenario entry: the family's class when one is registered, else a plain unit.
    static std::unique_ptr<SimUnit> Create(SimStand& stand, const QJsonObject& description);

    QString Type() const { return type; }
    uint32_t SerialNumber() const { return serialNumber; }
    // The node the unit answers at on CAN: its scenario's, unless the family's processor holds another.
    virtual uint8_t NodeId() const { return nodeId; }
    // Whether the unit's processor is the one on the stand's BDM plug (the simulated BDM loader's
    // target). Of units at one node, it answers before all but the one the stand works with.
    virtual bool OnBdmPlug() const { return false; }

    // The object dictionary entry index/sub, empty when the unit has none. 0x1008/0 is the device
    // name and 0x100A/0 the software version.
    virtual QByteArray ReadObject(uint16_t index, uint8_t sub) const;
    virtual bool WriteObject(uint16_t index, uint8_t sub, const QByteArray& value);

    // Supply current drawn at the given supply voltage, in amperes.
    virtual double SupplyCurrent(double volts) const;

    // The unit answers on CAN only while the stand supplies it.
    bool Powered() const;
    // Powered and not made silent by its scenario entry ("silent": true, a unit that never answers).
    virtual bool AnswersOnCan() const;
    // Whether the unit takes part in the gateway's LLS node-id request ("lls": false: only the 0x07E0 dialogue).
    bool SupportsLls() const;

    // What reaches the unit from the stand. Families override these to follow the stand; each is
    // called only while the unit is powered.
    // A message on a CAN bus; replies go to that bus's receive queue. The base answers the node-id
    // dialogue on the gateway's bus, so an override calls it for the messages it does not handle.
    virtual void OnCanMessage(int bus, const SimCanMessage& message, std::vector<SimCanMessage>& replies);
    // Bytes sent to the unit on M1's serial line; true (with the unit's reply, maybe empty) when it took them.
    // An empty sent asks for what the unit sends on its own (a read without a transmission).
    virtual bool OnUart(const QByteArray& sent, QByteArray* reply);
    // A pulse output setting of M1: frequency (signed, as sent) and pulse count (0: no end).
    virtual void OnPulses(int16_t frequency, uint16_t count);
    // Units on the stand's own lines (no CAN search finds them): whether the stand's present line,
    // relay bit and serial rate connect this unit. M1 makes the unit so connected the one it works with.
    virtual bool Wired() const;
    // Bytes the unit sent on its own on M1's serial line since the last time they were collected;
    // asked only while it is powered and wired.
    virtual QByteArray UartSends();
    // Messages the unit sends on its own on a CAN bus, asked when the stand reads that bus's queue
    // while the unit is the one on the stand and answers on CAN.
    virtual void CanSends(int bus, std::vector<SimCanMessage>& messages);
    // What the unit shows on a measuring input of a module: M1 ADC channels in volts, M3 channel
    // voltages and M4 ADC channels as the module's ADC byte, M3 PWM as channels SimPwmPeriod.. (the
    // answer bytes), power supply channel currents (address 3) in amperes, asked whether or not the
    // unit is powered. False leaves the module's own setting.
    virtual bool StandInput(uint8_t address, int channel, double* value) const;
    // Whether the stand's current wiring supplies this unit: a unit without CAN is the one on the
    // stand while its supply path is switched.
    virtual bool OnSupplyPath() const { return false; }
    // Whether OnSupplyPath says anything: units that know no supply path of their own are on the stand
    // once the program talked to them.
    virtual bool HasSupplyPath() const { return false; }

    // A power supply channel whose meter the stand's wiring for this unit leads the unit's whole supply
    // current through, whichever channels deliver it (-1: each channel reads what it delivers).
    virtual int MeterChannel() const { return -1; }

    // Called after every command a stand module carried out: units whose inputs follow the stand's
    // lines all the time (thresholds with hysteresis) sample them here.
    virtual void OnStandCommand() {}

    // The unit's CAN boot loader, which the CAN firmware loader talks to.
    SimCanBoot& Boot() { return boot; }
    const SimCanBoot& Boot() const { return boot; }

protected:
    SimStand& stand;
    QJsonObject description;

private:
    QString type;
    uint32_t serialNumber;
    uint8_t nodeId;
    double powerWatts;
    QMap<uint32_t, QByteArray> objects;
    // Progress of the node-id dialogue: 0x40, 0x41, 0x42 and 0x43 with the serial number select the unit.
    int selectStep = 0;
    bool selected = false;
    SimCanBoot boot;
};

// M3 PWM inputs of SimUnit::StandInput: period, width and duty cycle bytes.
enum SimPwmChannel : int { SimPwmPeriod = 0x100, SimPwmWidth = 0x101, SimPwmDuty = 0x102 };

// Registers the class of a unit family under the scenario's "family" name.
using SimUnitCreator = std::unique_ptr<SimUnit> (*)(SimStand&, const QJsonObject&);
void RegisterSimUnitFamily(const char* family, SimUnitCreator creator);
