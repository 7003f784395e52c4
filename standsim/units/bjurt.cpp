// Simulated BJURT unit: 13 logic inputs whose counts stand for 146 V. Line W1's "-" contact is the
// common return; the models wire their inputs to the stand lines from W2 on, models 2 and 3 in two
// groups with one stand line between them (standsim/units/logicinputs.h).
#include "standsim/units/logicinputs.h"

#include <QRegularExpression>

#include <memory>

namespace {

// The stand line of each logic bit, by model.
std::vector<int> Wiring(int model)
{
    std::vector<int> lines(13, 0);
    auto wire = [&lines](int firstBit, int lastBit, int firstLine) {
        for (int bit = firstBit; bit <= lastBit; ++bit)
            lines[static_cast<size_t>(bit)] = firstLine + bit - firstBit;
    };
    switch (model) {
    case 2:
        wire(0, 5, 2);
        wire(7, 12, 9);
        break;
    case 3:
        wire(0, 6, 2);
        wire(8, 12, 10);
        break;
    case 7: wire(0, 7, 2); break;
    default: wire(0, 12, 2); break;
    }
    return lines;
}

std::unique_ptr<SimUnit> Create(SimStand& stand, const QJsonObject& description)
{
    const QString name = description.value(QStringLiteral("deviceName")).toString();
    const QRegularExpressionMatch model = QRegularExpression(QStringLiteral("\\d+")).match(name);
    return std::make_unique<SimLogicInputs>(stand, description,
                                            SimLogicInputs::Family{13, 146.0, SimLogicInputs::Packing::SevenBits6000},
                                            Wiring(model.hasMatch() ? model.captured(0).toInt() : 1));
}

const bool registered = (RegisterSimUnitFamily("bjurt", &Create), true);

} // namespace
