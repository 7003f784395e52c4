#pragma once
// Rules for the unit names and serial numbers that the technician types or the stand reports.

#include <QString>
#include <QValidator>

namespace unitnames {

// The largest serial number a unit can carry (it travels to the stand as a 32-bit number).
inline constexpr quint32 kMaxSerialNumber = 4294967295u;

// The number handed to a unit's manual test window: 1 for RONKT, 2 for RONKU, 3 for LLS,
// 4 for PRESSURE names, else the name's first run of digits (0 when there is none or it overflows).
uint DeviceNumber(const QString& unitName);

// Whether the manual test needs a NodeID for this unit name (some units have no CAN node).
bool NeedsNodeId(const QString& unitName);

// A whole decimal number from 0 to 4294967295, digits only.
bool IsSerialNumber(const QString& text);

// Whether two texts are serial numbers of the same unit: both serial numbers (IsSerialNumber) of
// the same value, whatever leading zeros either carries ("01001" and "1001" are the same unit).
bool SameSerialNumber(const QString& first, const QString& second);

// What the NodeID field may hold: nothing, "--" or "0" (no node), or a node id from 1 to 127
// (IsNodeId) in digits without a leading zero. "298" is refused, never taken as a byte's 42.
bool IsNodeIdField(const QString& text);

// A name that can stand in a folder or file name pattern as it is: letters, digits, '-' and '_'
// only, and not empty. Anything else could leave the reports folder or act as a wildcard.
bool IsFileSafeName(const QString& text);

// The unit type of a device name: the name without its trailing digits, but at least its first
// character ("BGARN22" gives "BGARN").
QString UnitType(const QString& deviceName);

} // namespace unitnames

// Keeps a line edit to serial numbers: digits only, never above 4294967295.
class SerialNumberValidator : public QValidator
{
    Q_OBJECT

public:
    explicit SerialNumberValidator(QObject* parent = nullptr);
    State validate(QString& input, int& pos) const override;
};
