#pragma once
// The automatic tester of the BJURTEN units: power, CAN identity and the logic levels of the 16
// inputs with their hysteresis, at every supply step of the run.

#include "units/common/logicinputtester.h"

class BJURTEN_autotester : public LogicInputTester
{
    Q_OBJECT

public:
    static constexpr int kInputs = 16;

    BJURTEN_autotester(const QString& deviceName, const QString& serial, QObject* parent = nullptr);
    ~BJURTEN_autotester() override;

    // Takes a values text apart (the complete fields only); false without a readable logic word.
    bool ParseValues(const QString& text) override;
    void ResetTestParameters();
    // Closes the "+" (plus) or "-" switch of input (0-based).
    void SetContact(uint input, bool plus);

    double testCurrent = 0.0;
    double measuredVoltage = 0.0;
    bool inputLogic[kInputs] = {};
    double inputVoltage[kInputs] = {};
    // Whether the last reading carried a logic word.
    bool logicRead = false;
    int commonMinus = 0;

protected:
    // "mask common-minus".
    QString ContactParams() const override;
    void FillRig(logiclevels::Rig* rig) override;
};
