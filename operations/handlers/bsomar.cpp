// The BSOMAR handler set: the test supply with the unit's input thresholds, the discrete settings
// (test line, trigger, relay, keys, stand contacts) or the current settings (loop current, sensor
// supply load, input line), and the values of both.
#include "operations/blocks/bsomar.h"
#include "operations/handlers/handlersets.h"
#include "operations/handlers/shared.h"
#include "operations/operationorv.h"

#include <QDebug>

#include <cmath>

namespace {

using B = BlockBSOMAR;

const uint16_t kLoopLoads[3] = {0x0100, 0x0200, 0x0400};

void BSOMAR_SetParameters(OperationORV& op, const QString& text)
{
    qDebug() << "--- Param set ---";
    qDebug() << text;
    const ParameterText fields(text);
    const std::optional<quint32> group = fields.Group(op);

    if (group == 0u) {
        ApplyTestSupplyAndThresholds(op, fields, op.handlerState[1],
                                     {{0x2250, 0x2251, 8, 198}, {0x2350, 0x2351, 6, 146}, {0x2450, 0x2451, 6, 146}});
        return;
    }
    if (group != 1u)
        return;

    const std::optional<quint32> subgroup = fields.TakeWhole(op, 2, "Subgroup");
    if (subgroup == 0u) {
        // The unit's two object bytes take the fields whole, or the text changes nothing; so do the
        // test bit, the key word and the two contact masks.
        const auto taken = fields.TakeSettings(op, {{3, "Test bit", kBitField},
                                                    {4, "Test object 5004 value", kM1Byte},
                                                    {5, "Test object 2101 value", kM1Byte},
                                                    {6, "Key word", kTextNumber},
                                                    {7, "Contacts on", kContactMask24},
                                                    {8, "Contacts off", kContactMask24}});
        if (!taken)
            return;
        SendTestLine(op, (*taken)[0] != 0);
        WriteObjectByte(op, 0x5004 * 256, static_cast<quint8>((*taken)[1]));
        WriteObjectByte(op, 0x2101 * 256, static_cast<quint8>((*taken)[2]));
        const auto keys = quint32((*taken)[3]);
        const uint8_t word[4] = {static_cast<uint8_t>(keys & 0xFF), static_cast<uint8_t>(keys >> 8 & 0xFF),
                                 static_cast<uint8_t>(keys >> 16 & 0xFF), static_cast<uint8_t>(keys >> 24 & 0xFF)};
        op.gateway.WriteObject(0x2100, 1, 4, word);
        SendContactMasks(op, quint32((*taken)[4]), quint32((*taken)[5]));
        return;
    }
    if (subgroup != 1u)
        return;

    // Fields: loop current (decimal mA), load code, connection, each taken whole.
    const std::optional<double> loopCurrent = fields.TakeDecimal(op, 3, "Loop current");
    if (!loopCurrent || !fields.Whole(op, {{4, "Load code"}, {5, "Connection"}}))
        return;
    const double current = *loopCurrent;
    // The DAC takes tenths of a milliampere in a byte: a current beyond it is refused before the load
    // changes.
    const qint64 tenths = LoopCurrentCode(current);
    if (!FitsM1Value("Loop current code", tenths, kM1Byte))
        return;
    op.m1.SendSPI(14, SensorLoadWord(fields.Field(4), kLoopLoads, kLoopLoadNames));
    op.m1.SetDac(tenths);
    qDebug() << "Current" << current;

    B* model = dynamic_cast<B*>(op.unit);
    const quint32 connection = fields.Field(5);
    if (model != nullptr && connection != quint32(model->connection)) {
        qDebug() << "Connection changed to" << connection;
        // The new line is recorded only once the stand has switched to it, so a failed switch is
        // tried again by the next text.
        op.m1.SendSPI(13, B::LineCodeOf(connection));
        model->connection = static_cast<int>(connection);
    }
}

void BSOMAR_GetTestValues(OperationORV& op)
{
    // Nothing of an earlier reading stays when this one fails.
    op.answerText.clear();
    AddTestSupplyFields(op);
    auto add = [&op](const QString& field) { op.answerText += field + QLatin1Char(' '); };
    add(op.ReadAdcText(2));
    for (int sub = 1; sub <= 3; ++sub) {
        op.ReadUnitObject(0x2800 * 256 + sub);
        const uint16_t r = static_cast<uint16_t>(op.objectText[0] | op.objectText[1] << 8);
        add(QString::number(r * 21.76 / 65535, 'f', 1));
    }
    for (int code : {0x2200 * 256 + 1, 0x2300 * 256 + 1, 0x2400 * 256 + 1, 0x5006 * 256, 0x5009 * 256 + 1}) {
        op.ReadUnitObject(code);
        add(QString::number(op.objectText[0]));
    }
    qDebug() << op.answerText;
}

} // namespace

const UnitHandlerSet BSOMAR_Handlers = UnitHandlerSet()
                                           .ConnectLines(&BHUMRA_ConnectLines)
                                           .SetParameters(&BSOMAR_SetParameters)
                                           .ClearParameters(&BSOMAR_ClearParameters)
                                           .GetTestValues(&BSOMAR_GetTestValues);
