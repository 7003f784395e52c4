#pragma once
// The handler set of a unit family: the routines an OperationORV runs for that family's units, and
// the list of every family's handler set (one line per family, defined in its own handler file).

#include <QString>

class OperationORV;

struct UnitHandlerSet {
    using Routine = void (*)(OperationORV&);
    using TextRoutine = void (*)(OperationORV&, const QString&);
    using RequestRoutine = int (*)(OperationORV&, const QString&);

    // Run once by CreateBlock: switches the stand's lines for the unit type.
    Routine connectLines = nullptr;
    // Whether connectLines runs before the unit model is made rather than after it.
    bool connectLinesFirst = false;
    TextRoutine setParameters = nullptr;
    Routine clearParameters = nullptr;
    Routine getTestValues = nullptr;
    RequestRoutine request = nullptr;
    Routine timerInfo = nullptr;
    // The family's last step of every setting of the unit's volts (the supply switch or a text's).
    Routine voltageStep = nullptr;
    // Run when setting the unit's volts (the supply switch, OperationORV::SetVoltage, or a text's volts,
    // OperationORV::SetTextVoltage) had to switch the supply path on again, before the volts are set:
    // that turn-on put M4 back at the lightest load, and the family puts its load back.
    Routine reapplyLoad = nullptr;

    // Named columns for the constant of a handler file:
    //   const UnitHandlerSet BXXX_Handlers = UnitHandlerSet().ConnectLines(&BXXX_ConnectLines)
    //                                            .SetParameters(&BXXX_SetParameters)...;
    constexpr UnitHandlerSet ConnectLines(Routine routine) const { return With(&UnitHandlerSet::connectLines, routine); }
    constexpr UnitHandlerSet ConnectLinesBeforeModel(Routine routine) const
    {
        UnitHandlerSet set = With(&UnitHandlerSet::connectLines, routine);
        set.connectLinesFirst = true;
        return set;
    }
    constexpr UnitHandlerSet SetParameters(TextRoutine routine) const { return With(&UnitHandlerSet::setParameters, routine); }
    constexpr UnitHandlerSet ClearParameters(Routine routine) const { return With(&UnitHandlerSet::clearParameters, routine); }
    constexpr UnitHandlerSet GetTestValues(Routine routine) const { return With(&UnitHandlerSet::getTestValues, routine); }
    constexpr UnitHandlerSet Request(RequestRoutine routine) const { return With(&UnitHandlerSet::request, routine); }
    constexpr UnitHandlerSet TimerInfo(Routine routine) const { return With(&UnitHandlerSet::timerInfo, routine); }
    constexpr UnitHandlerSet VoltageStep(Routine routine) const { return With(&UnitHandlerSet::voltageStep, routine); }
    constexpr UnitHandlerSet ReapplyLoad(Routine routine) const { return With(&UnitHandlerSet::reapplyLoad, routine); }

private:
    template <class Slot>
    constexpr UnitHandlerSet With(Slot UnitHandlerSet::*slot, Slot routine) const
    {
        UnitHandlerSet set = *this;
        set.*slot = routine;
        return set;
    }
};

// One line per family; its factory row in operations/unitfactory.cpp names it.
extern const UnitHandlerSet BDREVK_Handlers;
extern const UnitHandlerSet BFELK_Handlers;
extern const UnitHandlerSet BFOSK_Handlers;
extern const UnitHandlerSet BHESP_Handlers;
extern const UnitHandlerSet BJURT_Handlers;
extern const UnitHandlerSet BJURTEN_Handlers;
extern const UnitHandlerSet BKORD_Handlers;
extern const UnitHandlerSet BLUSK_Handlers;
extern const UnitHandlerSet BPERVA_Handlers;
extern const UnitHandlerSet BKIMO_Handlers;
extern const UnitHandlerSet BKIMOW_Handlers;
extern const UnitHandlerSet BLORT_Handlers;
extern const UnitHandlerSet BMOVR_Handlers;
extern const UnitHandlerSet BNIRT_Handlers;
extern const UnitHandlerSet BMERK_Handlers;
extern const UnitHandlerSet BNESTO_Handlers;
extern const UnitHandlerSet BPALOR_Handlers;
extern const UnitHandlerSet BRONK_Handlers;
extern const UnitHandlerSet BRUSK_Handlers;
extern const UnitHandlerSet BZEFT_Handlers;
extern const UnitHandlerSet SELTA_Handlers;
extern const UnitHandlerSet BWERN_Handlers;
extern const UnitHandlerSet BGARN_Handlers;
extern const UnitHandlerSet BGLIMA_Handlers;
extern const UnitHandlerSet BGLIMB_Handlers;
extern const UnitHandlerSet BGLIMC_Handlers;
extern const UnitHandlerSet BGLIMD_Handlers;
extern const UnitHandlerSet BHUMRA_Handlers;
extern const UnitHandlerSet BSOMAR_Handlers;
extern const UnitHandlerSet BTARP_Handlers;
extern const UnitHandlerSet BTIVEN_Handlers;
extern const UnitHandlerSet BVINTA_Handlers;
extern const UnitHandlerSet BVORK_Handlers;
extern const UnitHandlerSet BVORKA_Handlers;
extern const UnitHandlerSet BWOLK_Handlers;
extern const UnitHandlerSet TROVA_Handlers;
