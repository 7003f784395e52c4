#pragma once
// Simulated VORK loudspeaker: not supplied by the stand; plugged into stand line 43, which carries
// M1's sine signal.

#include "standsim/units/standline.h"

class SimVORK : public SimLineUnit
{
public:
    SimVORK(SimStand& stand, const QJsonObject& description);
};
