#pragma once
// Simulated BVINTA keyboard: key messages ">BVINTA" with two key digits and three more characters,
// on the RS-485 line (stand line 35, relay bit 2) at its rate ("rate", default 4800), one per collection.

#include "standsim/units/standline.h"

class SimBVINTA : public SimKeyboard
{
public:
    SimBVINTA(SimStand& stand, const QJsonObject& description);
};
