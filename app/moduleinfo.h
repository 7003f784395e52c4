#pragma once
// Reads the program name and firmware version that one stand micro-controller reports.

#include <QString>

namespace moduleinfo {

// Address 1 to 6 as on the stand; false for any other address or when the BDM controller could
// not be switched for the BDM loader. A request that fails leaves its output cleared (empty name,
// version 0) and the other request still runs.
bool ReadModuleInfoByAddress(quint8 address, QString* name, quint16* version);

} // namespace moduleinfo
