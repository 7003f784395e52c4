#pragma once
// The automatic tester of the BGLIMD units: power, CAN identity, the 1-Wire lines, the PS0 potential
// inputs, the AS current inputs and the DU1 keys.

#include "framework/testpieces.h"
#include "units/common/glimtests.h"

class BGLIMD_autotester : public GlimTwinTester
{
    Q_OBJECT

public:
    BGLIMD_autotester(const QString& deviceName, const QString& serial, QObject* parent = nullptr);
    ~BGLIMD_autotester() override;

    // The test groups of the unit's texts: 1-Wire lines, PS0 inputs, AS inputs, DU1 keys.
    enum Group { Wire = 0, Ps0 = 1, As = 2, Keys = 3 };

    testpieces::PowerTestActivity testPowerConsumption;
    testpieces::CanTestActivity testCan;
    glimtests::WireCheck test1W;
    glimtests::LogicLevels testLogicLevelsPS0;
    glimtests::AsCheck testAS;
    glimtests::KeyCheck testDU1;
    testpieces::OptionActivity testInputVoltageRange;
    testpieces::OptionActivity testLogicLevelsSimple;
};
