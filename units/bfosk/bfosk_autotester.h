#pragma once
// The automatic tester of the BFOSK units: power at 51 V and the CAN identity at 48 V (with the range
// option also at 46 V and 51 V). No registry row creates it: the program offers no automatic test
// for BFOSK units.

#include "framework/autotester.h"
#include "framework/testpieces.h"

class BFOSK_autotester : public GenericAutotester
{
    Q_OBJECT

public:
    BFOSK_autotester(const QString& deviceName, const QString& serial, QObject* parent = nullptr);
    ~BFOSK_autotester() override;

    // The limits of the power test: 5 W and 98 mA at 51 V.
    static const testpieces::PowerTestRow kPowerRow;

    testpieces::PowerTestActivity testPowerConsumption;
    testpieces::CanTestActivity testCan;
    testpieces::OptionActivity testInputVoltageRange;
};
