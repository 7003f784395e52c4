// Unit connection (power, node-id search, identification) and the unit factory.
#include "operations/blocktesmar.h"
#include "operations/operationorv.h"
#include "operations/supplyrange.h"
#include "operations/unitfactory.h"
#include "stand/orv_exception.h"
#include "stand/standclock.h"

#include <QDebug>

namespace {
constexpr int kSearchAttempts = 14;
constexpr int kIdentifyAttempts = 10;
} // namespace

QString OperationORV::ConnectBlock(uint serial, qint64 volts, bool seriesSupply, bool viaM3, bool highPower,
                                   uint nodeId)
{
    return ConnectUnit(serial, volts, seriesSupply, viaM3, highPower, nodeId).Reply();
}

UnitIdentity OperationORV::ConnectUnit(uint serial, qint64 volts, bool seriesSupply, bool viaM3, bool highPower,
                                       uint nodeId)
{
    qDebug() << "Reading NodeID...";
    const UnitIdentity notConnected;
    if (serial == 0)
        return notConnected;
    // Checked before anything is switched: made hundredths, a voltage outside the supply's range
    // would wrap in 16 bits into a smaller one.
    if (!T_M2_PowerSupply::VoltsInRange(volts)) {
        qDebug() << "Connection voltage outside 0 to" << T_M2_PowerSupply::kHighestVolts << "V, not connected:"
                 << volts;
        return notConnected;
    }
    // A node id given in place of the search must be one; cut to a byte, 298 would address node 42.
    if (nodeId != 0 && !IsNodeId(nodeId)) {
        qDebug() << "Given NodeID outside 1 to 127, not connected:" << nodeId;
        return notConnected;
    }

    unitConnected = 1;
    identifiedType.clear();
    TurnOnBlock(TURN_OFF, 0, 0);

    // The turn-on, the search and the identification end as soon as the stop is asked (a closing
    // window's, a stopped tester's): the rest is skipped, and the switch-off below follows at once.
    UnitIdentity result;
    const bool whole = CutByStop([&] {
        const quint16 V = static_cast<quint16>(volts * 100);
        bool waited = true;
        if (seriesSupply) {
            TurnOnBlock(TURN_ON_BKORD_180V, V, 350);
            waited = ConnectionWait(10000);
        } else if (viaM3) {
            TurnOnBlock(TURN_ON_STANDART_M3, V, 70);
        } else if (highPower) {
            TurnOnBlock(TURN_ON_STANDART, V, 350);
            waited = ConnectionWait(50000);
        } else {
            TurnOnBlock(TURN_ON_STANDART, V, 70);
        }

        // Nothing is asked any more once the connection ended: stopped, or a stand module failed in it
        // (the switch-on of the CAN controller included): another attempt cannot help, and the stand,
        // not the unit, failed.
        const auto mayAsk = [this, &waited] { return waited && !ConnectionEnded(); };

        // The search needs the gateway's CAN controller on. The CAN firmware loader hands it back on
        // after its teardown, but only as far as the gateway answered then, and a unit's own bus set-up
        // (BNIRT's) switches it off for a while: the search switches it on itself instead of relying on
        // whoever ran before.
        if (mayAsk()) {
            try {
                gateway.EnableCan(1);
            } catch (const ORV_Exception&) {
                // A gateway that does not answer shows in the search itself.
            }
        }

        // One question to the stand, as each attempt of the search asks it: the gateway's LLS query for
        // the serial number, and once the bus dialogue for units that take no part in LLS. The node that
        // answered (0 for none, a byte of 0x80 or more is no node either); a failure waits as the search
        // waits before its next attempt, a wait that a stand failure ends at once (ConnectionWait).
        // A question the stand itself failed (StandFailed) is not asked again: no bus dialogue.
        bool dialogueAsked = false;
        const auto askNodeOfSerial = [this, serial, &dialogueAsked]() -> int {
            try {
                gateway.WaitCanResponse();
            } catch (const ORV_Exception&) {
                ConnectionWait(7000);
                return 0;
            }
            if (!ConnectionWait(1000))
                return 0;
            int answered = 0;
            try {
                gateway.ReadNodeIdLls(serial);
                answered = gateway.AnsweredNodeId();
            } catch (const ORV_Exception&) {
                if (StandFailed())
                    return 0;
                if (!dialogueAsked) {
                    uint8_t found = 0;
                    gateway.QueryNodeId(serial, &found, [this] { return ConnectionEnded(); });
                    answered = found;
                }
                dialogueAsked = true;
                ConnectionWait(5000);
            }
            return answered;
        };

        int node = 0;
        // A given node (the one an acquisition found) may since belong to another unit: units of one type
        // share their node, so the name read there would pass for this serial number's. It is addressed
        // only when the stand says it is this serial number's node; otherwise the serial number is searched.
        if (nodeId != 0 && mayAsk() && askNodeOfSerial() == static_cast<int>(nodeId))
            node = static_cast<int>(nodeId);
        // The search asks afresh, the bus dialogue included: what the confirmation heard decides nothing.
        dialogueAsked = false;
        for (int attempt = 0; node == 0 && attempt < kSearchAttempts && mayAsk(); ++attempt) {
            emit search_progress(attempt + 1, kSearchAttempts);
            const int answered = askNodeOfSerial();
            if (IsNodeId(answered))
                node = answered;
        }

        UnitIdentity info;
        const bool identified = node != 0 && mayAsk();
        if (identified)
            info = ReadUnitIdentity(static_cast<uint>(node));

        if (identified) {
            result = info;
            result.nodeId = static_cast<uint>(node);
        }
    });
    if (!whole || unitConnected.load() == 0) {
        // The search was stopped: leave no unit powered behind.
        TurnOnBlock(TURN_OFF, 0, 0);
        result = notConnected;
    } else if (result.Identified()) {
        identifiedType = result.name;
        HoldSupplyRange(result.name, volts);
    }
    qDebug() << "NodeID read finished." << result.Reply();
    return result;
}

QString OperationORV::ReadCanDeviceInfo(uint nodeId)
{
    return ReadUnitIdentity(nodeId).DeviceInfo();
}

UnitIdentity OperationORV::ReadUnitIdentity(uint nodeId)
{
    UnitIdentity identity;
    if (!IsNodeId(nodeId))
        return identity;
    identity.nodeId = nodeId;

    // A failed read must not leave the previous unit's version in the answer, nor a number that was
    // never read: what was not read stays "--".
    versionText = identity.version;
    try {
        gateway.WaitCanResponse();
    } catch (const ORV_Exception&) {
        // The unit's silence is no reason not to ask it; a stand module that failed is.
        if (StandFailed())
            return identity;
    }
    gateway.EnableClientSdo(static_cast<uint8_t>(nodeId));

    QString name = identity.name;
    // A read that failed is tried again after a pause, while the unit may still come up: not once the
    // stand failed, which no pause mends: a failure that comes in the pause ends it at once. The window
    // is told of each further attempt as its pause begins.
    const auto tryAgain = [this, nodeId](int attempt) {
        if (attempt + 1 >= kIdentifyAttempts || StandFailed())
            return false;
        emit identify_progress(static_cast<int>(nodeId), attempt + 2, kIdentifyAttempts);
        return ConnectionWait(7000);
    };
    for (int attempt = 0; attempt < kIdentifyAttempts; ++attempt) {
        try {
            ReadUnitObject(0x1008 * 256 + 0);
            name = UnitObjectText(objectText, int(sizeof objectText)).remove(QLatin1Char('-')).trimmed();
        } catch (const ORV_Exception&) {
            if (!tryAgain(attempt))
                break;
            continue;
        }
        try {
            ReadUnitObject(0x100A * 256 + 0);
            versionText = UnitObjectText(objectText, int(sizeof objectText));
            break;
        } catch (const ORV_Exception&) {
            if (!tryAgain(attempt))
                break;
        }
    }
    std::fill(std::begin(objectText), std::end(objectText), 0);
    identity.name = name;
    identity.version = versionText;
    return identity;
}

bool OperationORV::HoldSupplyRange(const QString& unitName, qint64 volts)
{
    const UnitSupplyRange* range = FindSupplyRange(unitName);
    if (range == nullptr || range->Holds(volts))
        return false;
    QString failure;
    try {
        SwitchOffUnit();
    } catch (const ORV_Exception& error) {
        failure = standfault::ErrorLine(error);
    }
    rangeSwitchOff = OutsideRangeText(unitName, *range, volts, failure);
    qDebug() << rangeSwitchOff;
    return true;
}

QString OperationORV::TakeRangeSwitchOff()
{
    QString said;
    said.swap(rangeSwitchOff);
    return said;
}

void OperationORV::CreateBlock(const QString& unitName, quint8 nodeId)
{
    if (nodeId != 0)
        gateway.EnableClientSdo(nodeId);

    const UnitFactoryRow* row = FindUnitFactoryRow(unitName);
    if (row == nullptr)
        return;

    // The lines' turn-on is cut by a stop; the unit model and its routines are set up all the same,
    // so that the switch-off that follows is the unit type's own.
    const UnitHandlerSet* set = row->handlers;
    if (set != nullptr && set->connectLines != nullptr && set->connectLinesFirst)
        CutByStop([&] { set->connectLines(*this); });
    if (row->make != nullptr) {
        delete unit;
        unit = row->make(unitName, row->keepsNodeId ? nodeId : 0);
    }
    if (set == nullptr)
        return;
    if (set->connectLines != nullptr && !set->connectLinesFirst)
        CutByStop([&] { set->connectLines(*this); });

    if (set->setParameters != nullptr)
        SetParametersFunc = set->setParameters;
    if (set->clearParameters != nullptr)
        ClearParametersFunc = set->clearParameters;
    if (set->getTestValues != nullptr)
        GetTestValuesFunc = set->getTestValues;
    if (set->request != nullptr)
        RequestInfoFunc = set->request;
    if (set->timerInfo != nullptr)
        TimerInfoFunc = set->timerInfo;
    if (set->voltageStep != nullptr)
        VoltageStepFunc = set->voltageStep;
    if (set->reapplyLoad != nullptr)
        ReapplyLoadFunc = set->reapplyLoad;
}
