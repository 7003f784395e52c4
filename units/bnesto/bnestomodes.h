#pragma once
// The BNESTO input modes, as the stand numbers them: one list for the window and the tester.

namespace bnesto {

enum Mode { ModeDiscret = 1, ModeRonku = 2, ModeSine = 3, ModeRs485 = 4, ModeUss1 = 5, ModeUss2 = 6, ModeOpen = 7,
            ModeCan2 = 8, ModeUsb = 9, ModeClock = 10 };

} // namespace bnesto
