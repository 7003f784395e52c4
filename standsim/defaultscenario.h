#pragma once
// The bench the simulated stand offers when no scenario file is named.

// Module identities (seven-character program names, firmware versions), one unit of every
// supported type and the stand's test cartridge; serial numbers are listed in the README.
inline constexpr char kDefaultScenario[] = R"json({
  "lineSpeed": 0,
  "modules": {
    "1": {"name": "CANGATE", "version": [2, 3]},
    "2": {"name": "BDMLOAD", "version": [1, 7]},
    "3": {"name": "PWRSUPL", "version": [1, 12]},
    "4": {"name": "ARM_M1 ", "version": [3, 1]},
    "5": {"name": "SUPPLM3", "version": [1, 4]},
    "6": {"name": "RELEM4 ", "version": [1, 2]}
  },
  "units": [
    {"type": "TROVA", "family": "trova", "serial": 1000, "nodeId": 10, "deviceName": "TROVA1", "version": "1.04", "powerW": 3.0},
    {"type": "BGARN", "family": "bgarn", "serial": 1001, "nodeId": 11, "deviceName": "BGARN22", "version": "2.10", "powerW": 4.8},
    {"type": "BHUMRA", "family": "bhumra", "serial": 1002, "nodeId": 12, "deviceName": "BHUMRA3", "version": "1.20", "powerW": 6.0},
    {"type": "BFELK", "family": "bfelk", "serial": 1003, "nodeId": 13, "deviceName": "BFELK1", "version": "1.01", "powerW": 2.4},
    {"type": "BWERN", "family": "cartridge", "serial": 1900, "nodeId": 50, "deviceName": "BWERN1", "version": "1.00", "powerW": 1.2}
  ]
})json";
