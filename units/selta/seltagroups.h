#pragma once
// The SELTA parameter group of each input mode, as the stand numbers them: one list for the window and
// the tester.

namespace selta {

enum Group { GroupNone = 0, GroupFuel = 1, GroupDiscret = 2, GroupDps = 3, GroupSine = 4, GroupOneWire = 5,
             GroupResist = 6, GroupPressure = 7 };

} // namespace selta
