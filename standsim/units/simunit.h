#pragma once
// A simulated unit on the bench: identity, CAN object dictionary and supply draw. Unit families
// derive from it to follow the stand's settings the way the real unit does.

#include <QByteArray>
#include <QJsonObject>
#include <QMap>
#include <QString>

#include <cstdint>
#include <memory>

class SimStand;

class SimUnit
{
public:
    SimUnit(SimStand& stand, const QJsonObject& description);
    virtual ~SimUnit();

    // Makes the unit of a scenario entry: the family's class when one is registered, else a plain unit.
    static std::unique_ptr<SimUnit> Create(SimStand& stand, const QJsonObject& description);

    QString Type() const { return type; }
    uint32_t SerialNumber() const { return serialNumber; }
    uint8_t NodeId() const { return nodeId; }

    // The object dictionary entry index/sub, empty when the unit has none. 0x1008/0 is the device
    // name and 0x100A/0 the software version.
    virtual QByteArray ReadObject(uint16_t index, uint8_t sub) const;
    virtual bool WriteObject(uint16_t index, uint8_t sub, const QByteArray& value);

    // Supply current drawn at the given supply voltage, in amperes.
    virtual double SupplyCurrent(double volts) const;

    // The unit answers on CAN only while the stand supplies it.
    bool Powered() const;

protected:
    SimStand& stand;
    QJsonObject description;

private:
    QString type;
    uint32_t serialNumber;
    uint8_t nodeId;
    double powerWatts;
    QMap<uint32_t, QByteArray> objects;
};

// Registers the class of a unit family under the scenario's "family" name.
using SimUnitCreator = std::unique_ptr<SimUnit> (*)(SimStand&, const QJsonObject&);
void RegisterSimUnitFamily(const char* family, SimUnitCreator creator);
