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
    {"type": "BHUMRA", "family": "bhumra", "serial": 1002, "nodeId": 12, "deviceName": "BHUMRA3", "version": "1.20", "powerW": 4.0},
    {"type": "BFELK", "family": "bfelk", "serial": 1003, "nodeId": 13, "deviceName": "BFELK1", "version": "1.01", "powerW": 2.4},
    {"type": "BPALOR", "family": "bpalor", "serial": 1004, "nodeId": 14, "deviceName": "BPALOR1", "version": "1.03", "powerW": 6.0,
     "inputs": "V4500 A152.78 A152.78 A152.78 A152.78 A152.78"},
    {"type": "BLORT", "family": "blort", "serial": 1005, "nodeId": 15, "deviceName": "BLORT1", "version": "1.02", "powerW": 6.0},
    {"type": "BWOLK", "family": "bwolk", "serial": 1006, "nodeId": 16, "deviceName": "BWOLK1", "version": "2.01", "powerW": 0.7},
    {"type": "BWERN", "family": "bwern", "serial": 1007, "nodeId": 17, "deviceName": "BWERN5", "version": "1.10", "powerW": 3.5},
    {"type": "BRUSK", "family": "brusk", "serial": 1008, "nodeId": 18, "deviceName": "BRUSK2", "version": "3.02", "powerW": 12.0},
    {"type": "BKIMO", "family": "bkimo", "serial": 1009, "nodeId": 19, "deviceName": "BKIMO2", "version": "1.05", "powerW": 5.0},
    {"type": "BKIMOW", "family": "bkimow", "serial": 1010, "nodeId": 20, "deviceName": "BKIMOW", "version": "1.01", "powerW": 4.8},
    {"type": "BGLIMA", "family": "bglima", "serial": 1021, "nodeId": 21, "deviceName": "GLIMA1", "version": "1.01", "powerW": 9.0},
    {"type": "BGLIMB", "family": "bglimb", "serial": 1022, "nodeId": 22, "deviceName": "GLIMB1", "version": "1.02", "powerW": 4.5},
    {"type": "BGLIMC", "family": "bglimc", "serial": 1023, "nodeId": 23, "deviceName": "GLIMC1", "version": "1.00", "powerW": 3.0},
    {"type": "BGLIMD", "family": "bglimd", "serial": 1024, "nodeId": 24, "deviceName": "GLIMD1", "version": "1.03", "powerW": 4.5},
    {"type": "BTIVEN", "family": "tiven", "serial": 1025, "nodeId": 25, "deviceName": "TIVEN1", "version": "1.07", "powerW": 6.0},
    {"type": "BSOMAR", "family": "bsomar", "serial": 1026, "nodeId": 26, "deviceName": "BSOMAR1", "version": "1.05", "powerW": 4.0},
    {"type": "BHESP", "family": "bhesp", "serial": 1027, "nodeId": 27, "deviceName": "BHESP1", "version": "1.02", "powerW": 3.0},
    {"type": "BTARP", "family": "btarp", "serial": 1028, "deviceName": "BTARP2", "powerW": 1.0},
    {"type": "BVINTA", "family": "bvinta", "serial": 1029, "deviceName": "BVINTA", "powerW": 0.8},
    {"type": "BMOVR", "family": "bmovr", "serial": 1030, "nodeId": 30, "deviceName": "BMOVR1", "version": "1.01", "powerW": 2.0},
    {"type": "BRONK", "family": "ronk", "serial": 1031, "deviceName": "RONKT22", "sensorType": 1, "powerW": 0.5},
    {"type": "BNIRT", "family": "bnirt", "serial": 1032, "nodeId": 32, "deviceName": "BNIRT", "version": "1.00", "powerW": 2.5},
    {"type": "BVORKA", "family": "vorka", "serial": 1033, "deviceName": "BVORKA1", "powerW": 4.0},
    {"type": "BVORK", "family": "vork", "serial": 1034, "deviceName": "BVORK1", "powerW": 0.0},
    {"type": "BFOSK", "family": "bfosk", "serial": 1035, "nodeId": 35, "deviceName": "BFOSK12", "version": "1.05", "powerW": 2.5},
    {"type": "BGLIMB", "family": "bglimb", "serial": 1036, "nodeId": 43, "deviceName": "GLIMB", "version": "1.02", "powerW": 4.5},
    {"type": "BJURTEN", "family": "bjurten", "serial": 1011, "nodeId": 31, "deviceName": "BJURTEN3", "version": "1.05", "powerW": 2.0},
    {"type": "BJURT", "family": "bjurt", "serial": 1012, "nodeId": 37, "deviceName": "BJURT1", "version": "1.04", "powerW": 2.0},
    {"type": "BPERVA", "family": "bperva", "serial": 1013, "nodeId": 33, "deviceName": "BPERVA1", "version": "1.02", "powerW": 2.0},
    {"type": "BDREVK", "family": "bdrevk", "serial": 1015, "nodeId": 38, "deviceName": "BDREVK2", "version": "1.00", "powerW": 20.0},
    {"type": "BKORD", "family": "bkord", "serial": 1014, "nodeId": 34, "deviceName": "BKORD1", "version": "2.02", "powerW": 20.0},
    {"type": "BLUSK", "family": "blusk", "serial": 1016, "nodeId": 36, "deviceName": "BLUSK1", "version": "1.01", "powerW": 3.0},
    {"type": "SELTA", "family": "selta", "serial": 1017, "nodeId": 39, "deviceName": "SELTA1", "version": "1.05", "powerW": 12.0},
    {"type": "BMERK", "family": "bmerk", "serial": 1018, "nodeId": 40, "deviceName": "BMERK12", "version": "1.02", "powerW": 1.2},
    {"type": "BZEFT", "family": "bzeft", "serial": 1019, "nodeId": 41, "deviceName": "BZEFT1", "version": "2.04", "powerW": 4.0},
    {"type": "BNESTO", "family": "bnesto", "serial": 1020, "nodeId": 42, "deviceName": "BNESTO1", "version": "1.11", "powerW": 10.0},
    {"type": "BWERN", "family": "cartridge", "serial": 1900, "nodeId": 50, "deviceName": "BWERN1", "version": "1.00", "powerW": 1.2}
  ]
})json";
