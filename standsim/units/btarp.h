#pragma once
// Simulated BTARP keyboard: its model's key codes on stand line 34 at the model's rate, one key
// press per collection (PS/2 models 41 and 71 at 13500 and 12500 baud, the serial models at 38400).

#include "standsim/units/standline.h"

class SimBTARP : public SimKeyboard
{
public:
    SimBTARP(SimStand& stand, const QJsonObject& description);
};
