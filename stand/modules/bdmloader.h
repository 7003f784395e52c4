#pragma once
// The M2 BDM loader micro-controller: only its name and version are read through the module layer.

#include "stand/modules/module.h"

class T_M2_BDMLoader : public T_ORV_Module
{
public:
    T_M2_BDMLoader();
    ~T_M2_BDMLoader() override;
};
