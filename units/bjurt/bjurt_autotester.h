#pragma once
// The automatic tester of the BJURT units: power, CAN identity and the switching levels of every line
// with their hysteresis. The variants (BJURT1, 2, 3, 7) differ in their lines: a group A and, on
// some, a group B on other stand contacts and other bits of the logic word.

#include "units/common/logicinputtester.h"

class BJURT_autotester : public LogicInputTester
{
    Q_OBJECT

public:
    static constexpr int kMaxLinesA = 13;
    static constexpr int kMaxLinesB = 11;

    BJURT_autotester(const QString& deviceName, const QString& serial, QObject* parent = nullptr);
    ~BJURT_autotester() override;

    // The lines of group A (0) or B (anything else) of the unit's variant; 0 for an unknown variant.
    uint GetLineCount(int group) const;
    // Reads the values text into the level bits; false (bits unchanged) without a readable logic word.
    bool ParseValues(const QString& text) override;
    // The stand contacts that switch line L (0 only for BJURT7, 1 to lineCountA + lineCountB).
    uint LineMask(int line) const;

    uint lineCountA = 0;
    uint lineCountB = 0;
    bool levelBitsA[kMaxLinesA] = {};
    bool levelBitsB[kMaxLinesB] = {};

protected:
    // "mask".
    QString ContactParams() const override;
    void FillRig(logiclevels::Rig* rig) override;
};
