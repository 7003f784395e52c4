#pragma once
// The automatic tester of the BGLIMB units: power, CAN identity, the 1-Wire lines, the PS0 and PS1
// potential inputs, the AS current inputs, the DU1 keys and the isolated keys the technician picks.

#include "framework/testpieces.h"
#include "units/common/glimtests.h"

class BGLIMB_autotester : public GlimTwinTester
{
    Q_OBJECT

public:
    BGLIMB_autotester(const QString& deviceName, const QString& serial, QObject* parent = nullptr);
    ~BGLIMB_autotester() override;

    // The test groups of the unit's texts: 1-Wire lines, PS0 inputs, AS inputs, PS1 inputs, DU1 keys.
    enum Group { Wire = 0, Ps0 = 1, As = 2, Ps1 = 3, Keys = 4 };

    testpieces::PowerTestActivity testPowerConsumption;
    testpieces::CanTestActivity testCan;
    glimtests::WireCheck test1W;
    glimtests::LogicLevels testLogicLevelsPS0;
    glimtests::AsCheck testAS;
    glimtests::LogicLevels testLogicLevelsPS1;
    glimtests::KeyCheck testDU1;
    glimtests::IsolatedKeyCheck testDU1_Isol;
    testpieces::OptionActivity testInputVoltageRange;
    testpieces::OptionActivity testLogicLevelsSimple;
};
