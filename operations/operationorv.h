#pragma once
// The stand operations of one unit test: supply paths, supply voltage and readings, unit connection,
// the unit model and the handler set of the unit type under test.

#include "operations/handlers/handlersets.h"
#include "operations/unitidentity.h"
#include "stand/log/orv_log_saver.h"
#include "stand/modules/bdmloader.h"
#include "stand/modules/gateway.h"
#include "stand/modules/m1.h"
#include "stand/modules/m3.h"
#include "stand/modules/m4.h"
#include "stand/modules/powersupply.h"
#include "stand/standfault.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class BlockTESMAR;
class FirstStandError;
class ORV_Exception;

// Which supply path the stand last closed: shared by every instance, since the stand is one device.
enum SupplyPath { SupplyViaM1 = 0, SupplyViaM3 = 1, SupplyViaM1AndM3 = 2, SupplyNone = 3 };
extern std::atomic<int> CurrentSupplyPath;

class OperationORV : public QObject
{
    Q_OBJECT

public:
    // The settle pause a switch-off of every path takes after each step that switched a part off.
    static constexpr uint32_t kSettleMs = 500;
    enum TurnOnMode {
        TURN_OFF = 0,
        TURN_ON_STANDART = 1,
        TURN_ON_STANDART_M3 = 2,
        TURN_ON_BKORD_60V = 3,
        TURN_ON_BKORD_180V = 4,
        TURN_ON_BPALOR = 5,
        TURN_ON_BLORT = 6,
        TURN_ON_BTARP = 7,
        TURN_ON_BHUMRA_SPECIFIC = 8,
        TURN_OFF_BHUMRA_SPECIFIC = 9,
        TURN_ON_SELTA_SPECIFIC = 10,
        TURN_OFF_SELTA_SPECIFIC = 11,
        TURN_ON_BGLIMA_SPECIFIC = 12,
    };
    enum SyncType { SYNC_CONTACT = 0, SYNC_POWER_LOAD = 1, SYNC_TEST = 2 };
    // The M4 supply word (a load) that the turn-on of a supply path leaves in place: the lightest load.
    static constexpr quint32 kTurnOnLoad = 26;
    // A turn-on mode's name, for the debug output.
    static const char* ModeName(int mode);


    explicit OperationORV(QObject* parent = nullptr);
    ~OperationORV() override;

    // Module names and versions. A request that fails leaves its output cleared and the other request
    // still runs; problems, when given, get why each one failed (the stand error, its data kept; null
    // for one that was answered). When the BDM controller cannot be switched on for the BDM loader,
    // both requests failed for that.
    struct ModuleInfoProblems {
        std::shared_ptr<const ORV_Exception> name;
        std::shared_ptr<const ORV_Exception> version;
    };
    void ReadModuleInfo(T_ORV_Module* module, QString* name, quint16* version, ModuleInfoProblems* problems = nullptr);
    bool ReadModuleInfoByAddress(quint8 address, QString* name, quint16* version,
                                 ModuleInfoProblems* problems = nullptr);
    void ReadM4Version();
    int CheckConnection();

    void SetAnswerText(const QString& text) { answerText = text; }
    QString& GetAnswerText() { return answerText; }

    // Supply.
    void TurnOnBlock(int mode, quint16 voltage, quint16 currentLimit);
    // The unit's supply as its switch sets it (a window's supply switch, a tester's supply step): the
    // volts on the channels the unit type is fed on. Above 0 V the supply counts as switched on; 0 V
    // switches it off, and so do the end of a test (TurnOff) and a switch-off mode of TurnOnBlock,
    // except one that a handler runs inside its parameter or values routine: that one only changes
    // the supply path of a connection whose supply stays switched on.
    void SetVoltage(qint64 volts);
    // SetVoltage for the window's supply switch, which a stop cuts: a 0 V the stop comes in is left to
    // the stop's own switch-off, which sets 0 V first. Volts outside the range of the unit the
    // connection identified are never set: its supply goes off instead (HoldSupplyRange).
    void SwitchVoltage(qint64 volts);
    // The supply volts a parameter text carries: set only while the unit's supply is switched on, so
    // that no text can put voltage on a unit whose supply the technician has not switched on.
    void SetTextVoltage(qint64 volts);
    // After a handler switched the unit's supply path over: the volts last set (by the switch or a
    // text) again, on the channels of the new path; nothing while the supply is switched off.
    void RestoreVoltage();
    bool SupplyOn() const { return supplyOn; }
    QString GetPowerSupplyInfo();
    void PulseSupplyShort();
    QString ReadAdcText(quint8 channel);

    // The handler set of the unit type, each stand error caught and left as a debug line; the
    // last one caught is kept for the stand thread to report, or raised (RaiseStandModuleErrors).
    void SetParameters(QString params);
    void GetTestValues();
    int RequestInfo(QString args);
    void TimerInfo();
    // A parameter text that carries the unit's supply volts, and the supply switched to them: the text
    // sets them itself while the supply is on (with a load change, or with every text, as its family
    // does); only a text that did not gets the supply switch after it. One voltage setting either way.
    void SetParametersWithVoltage(const QString& params, int volts);
    // The stand error the last failing wrapper caught, handed over once; null when there was none.
    // While stand module errors are raised (RaiseStandModuleErrors), only the unit's own are kept here.
    std::unique_ptr<ORV_Exception> TakeHandlerError();
    // Whether a stand error is the failure of a stand module rather than the unit's on its CAN bus
    // (standfault::IsStandModuleError).
    static bool IsStandModuleError(const ORV_Exception& error);
    // Every stand module error of this connection's modules, recorded as it is raised, whoever catches
    // it afterwards: what a test's judge looks at.
    StandFaultRecord& StandFaults() { return standFaults; }
    // Whether the record holds a stand module's failure: the connection's search and identification
    // try nothing more once it does, since no retry mends a failed stand.
    bool StandFailed() const;
    // On: the handler wrappers raise a stand module's error to their caller instead of keeping it, as an
    // automatic run needs (the stand could not perform the check: the run ends with no verdict); the
    // unit's own errors are kept either way, and a test counts them as the unit's failure. Off (the
    // default): every error is kept, for the manual window's status line.
    void RaiseStandModuleErrors(bool on) { raiseStandModuleErrors = on; }
    // Why the last parameter or request text was refused, nothing of it sent (a value the stand cannot
    // take); empty when it was not. A handler that refuses a text says so with RefuseText.
    const QString& TextRefusal() const { return textRefusal; }
    void RefuseText(const QString& why) { textRefusal = why; }
    void TurnOff();
    // Sets every channel this object may have left powered to 0 V and switches it off; sends
    // nothing when every channel was set back already.
    void SwitchOffPoweredChannels();
    // The whole switch-off after a manual test: 0 V, the unit's clear routine, then every channel
    // the connection powered to 0 V and off. Every step is tried; the first stand error is raised
    // at the end.
    void SwitchOffUnit();
    // Runs steps as one switch-off (what an automatic run's tester puts back, then the unit's): after a
    // stop, a step that went through is not sent again and a refused one again only while the stop's
    // time allows, counted once for all of them. A stop cuts none of its waits.
    void AsOneSwitchOff(const std::function<void()>& steps);
    // Tries again what the record of a supply left on holds (stand/supplyrecord.h), whichever
    // connection left it: its channels to 0 V and off, the BDM supply off. Every step is tried; the
    // first stand error is raised at the end. Sends nothing when the record is clear.
    void SwitchOffLeftOnParts();

    // Reads object index/sub (code = index * 256 + sub) into objectText (at most 8 bytes).
    void ReadUnitObject(int code);

    // Unit connection and the unit factory.
    // Volts outside the supply's range connect nothing and switch nothing, nor does a given node id
    // (nodeId not 0) outside 1 to 127. A given node is addressed without a search only when the stand
    // answers it to the search's query for the serial number; otherwise the serial number is searched.
    // The reply is the identification's text; its readers take the fields of ConnectUnit.
    QString ConnectBlock(uint serial, qint64 volts, bool seriesSupply, bool viaM3, bool highPower, uint nodeId);
    UnitIdentity ConnectUnit(uint serial, qint64 volts, bool seriesSupply, bool viaM3, bool highPower, uint nodeId);
    // "<name> <version>" of the node; its readers take the fields of ReadUnitIdentity.
    QString ReadCanDeviceInfo(uint nodeId);
    UnitIdentity ReadUnitIdentity(uint nodeId);
    void CreateBlock(const QString& unitName, quint8 nodeId);
    // Why the connection switched the unit's supply off: the unit it identified takes less or more than
    // the volts it was powered with (HoldSupplyRange); handed over once, empty when that did not happen.
    QString TakeRangeSwitchOff();

    BlockTESMAR* Unit() const { return unit; }
    const QString& VersionText() const { return versionText; }
    quint16 M4Version() const { return m4Version; }
    // True while the exchange log records this instance's exchanges.
    bool IsLogging() const { return logging; }
    // The exchange log belongs to one instance of the process at a time, the one whose connection runs.
    // TakeLog makes it this instance's unless another holds it (true while this one does); the
    // constructor takes it. GiveUpLog writes what is still queued, closes the files and leaves them to
    // the next instance that takes them: a connection that ended but whose instance is kept (to try
    // its switch-off again) must not keep the next connection from logging.
    bool TakeLog();
    void GiveUpLog();
    // "Unable to create log.": a box on the window thread, a warning on any other (which may show no box).
    static void SayLogRefused();
    // Its text, for a window that says it in a box or a line of its own.
    static QString LogRefusedText();
    // Whether the calling thread is the one of the program's windows.
    static bool OnWindowThread();

    quint8 singleSupply = 0;
    // Cleared from another thread to end a node-id search and the waits of a connection.
    std::atomic<quint8> unitConnected{0};
    // Set from another thread when the stand thread or the tester is to end. It cuts the unit's turn-on
    // and its handler routines (CutByStop): their waits end at once and the rest of them is skipped,
    // so that the switch-off that follows begins; a switch-off itself is never cut. A request routine
    // is not cut: its wait ends (HandlerWait) and it puts back what it changed.
    std::atomic<bool> stopHandlers{false};
    // The stop of this connection's worker, from any thread: ends a node-id search and the waits of a
    // connection (unitConnected), cuts the turn-on and the handler routines (stopHandlers), and wakes
    // every wait that asks either, so each ends now rather than at its next look.
    void AskStop();
    // A switch-off after a stop sends again a step the stand refused only while the repeat ends within
    // this on the stand's clock, counted from the switch-off's start (or from the stop, asked during it)
    // in the waits it waited whole, the supply's pause before each command included, so that the
    // machine's load moves nothing (the supply's 0 V and switch-off of the channels first, the
    // other modules' repeats and the BDM supply's only while that leaves room for two of the supply's
    // commands); a step that went through is not sent again in the same switch-off. With the supply
    // refusing every command, a window's close then ends within half of its bound; a supply that
    // refuses three times in a row still gets its channels' 0 V and switch-off again at a manual
    // window's close. The main window's release keeps less of its bound for it (SetStopSwitchOffMs).
    static constexpr uint64_t kStopSwitchOffMs = 4000;
    // The switch-off's time after a stop for this connection: kStopSwitchOffMs unless its owner's stop
    // keeps less of its own bound for it (the main window's release, which waits a settle pause after
    // the switch-off within the same bound). Any thread.
    void SetStopSwitchOffMs(uint64_t ms) { stopSwitchOffMs = ms; }
    // Set from another thread once the connection's owner is going (a window's close, before it puts
    // back what it changed in the unit): from then on every wait for the unit (HandlerWait) ends at once,
    // the one running included, and its routine goes on, as under the stop; the commands still
    // waiting are done. EndUnitWaits sets it and wakes the waits.
    std::atomic<bool> unitWaitsEnded{false};
    void EndUnitWaits();
    // How many waits for the unit the handler routines have begun (HandlerWait): a routine that waits
    // has sent what it changes in the unit, and waits for the unit to take it.
    std::atomic<quint64> unitWaitsBegun{0};

    // The handler slots, bound by CreateBlock from the unit's handler set (operations/handlers/).
    UnitHandlerSet::TextRoutine SetParametersFunc = nullptr;
    UnitHandlerSet::Routine ClearParametersFunc = nullptr;
    UnitHandlerSet::Routine GetTestValuesFunc = nullptr;
    UnitHandlerSet::RequestRoutine RequestInfoFunc = nullptr;
    UnitHandlerSet::Routine TimerInfoFunc = nullptr;
    UnitHandlerSet::Routine VoltageStepFunc = nullptr;
    UnitHandlerSet::Routine ReapplyLoadFunc = nullptr;
    quint32 handlerState[8] = {};

    ORV_log_saver logSaver;
    T_M2_PowerSupply powerSupply;
    T_M4_Module m4;
    T_M1_Module m1;
    T_M2_GatewayCAN gateway;
    T_M3_Module m3;
    T_M2_BDMLoader bdmLoader;

    BlockTESMAR* unit = nullptr;
    QString answerText;
    uint8_t objectText[9] = {};
    int seriesVoltage = 0;
    QString versionText = QStringLiteral("0");
    quint16 m4Version = 0;

signals:
    // A node-id search is about to make its attempt-th try of attempts (counted from 1).
    void search_progress(int attempt, int attempts);
    // The identification of the unit at nodeId is about to make its attempt-th try of attempts (from 2:
    // the first failed, and the pause before the next one begins).
    void identify_progress(int nodeId, int attempt, int attempts);

private:
    // Writes voltages (kind 0) or current limits (kind 1) of channels 0, 1, 2.
    void SetThree(int kind, quint16 value0, quint16 value1, quint16 value2);
    void SwitchAll(bool on);
    // Sets the channels of zeroed to 0 V and switches those of switchedOff off, each step tried.
    void ZeroAndSwitchOff(int zeroed, int switchedOff, FirstStandError& first);
    // One switch-off, from its first step to its last (the outermost SwitchOffScope): what it sent and
    // how each step went, so that after a stop it leaves out what went through and sends again what
    // failed while kStopSwitchOffMs allows.
    struct SwitchOffRun;
    class SwitchOffScope;
    enum SwitchOffStepBit : quint32 {
        StepTerminator = 1u << 0,
        StepM4Load = 1u << 1,
        StepM4Supply = 1u << 2,
        StepM1Power = 1u << 3,
        StepM3PowerLoad = 1u << 4,
        StepM3Test = 1u << 5,
        StepM3Contact = 1u << 6,
        StepM3Grounding = 1u << 7,
    };
    // Runs a switch-off step of a module other than the supply (the supply's own commands are judged
    // by T_M2_PowerSupply::SwitchOffSteps). Once the stop is asked: left out when it went through in
    // this switch-off, tried again after a failure only while RepeatFits(kOtherRepeatReserveMs). True
    // when it was sent.
    bool SwitchOffStep(SwitchOffStepBit step, FirstStandError& first, const std::function<void()>& command);
    // Whether a repeat begun now ends, with reserveMs after it, within the switch-off's time after the
    // stop (stopSwitchOffMs).
    bool RepeatFits(uint64_t reserveMs) const;
    std::atomic<uint64_t> stopSwitchOffMs{kStopSwitchOffMs};
    // Room that a repeat of another module's step or of the BDM supply's switch-off leaves for two of
    // the supply's commands (the channels' 0 V and switch-off).
    static constexpr uint64_t kOtherRepeatReserveMs = 2 * T_M2_PowerSupply::kCommandPauseMs;
    SwitchOffRun* switchOffRun = nullptr;
    // The steps of modules other than the supply that the stand refused in this connection's
    // switch-offs since the program's end was asked, which no later one sends again.
    quint32 endRefusedSteps = 0;
    void ReleaseM3(FirstStandError& first);
    // The turn-on modes of TurnOnBlock.
    void TurnOnMode(int mode, quint16 voltage, quint16 currentLimit);
    // The three switch-off modes of TurnOnBlock.
    void SwitchOffBlock(int mode, quint16 voltage, quint16 currentLimit);
    void KeepHandlerError(const ORV_Exception& error);
    // Runs a handler routine, counted as running; a stand error it raises is kept (KeepHandlerError).
    void RunRoutine(const char* name, const std::function<void()>& routine);
    // Whether a parameter or request text holds a field that reads as a number beyond every field
    // (TextNumbersRefusal); such a text is refused whole, with a debug line and the text's refusal.
    bool RefusedWhole(const QString& text);
    // The volts on the unit type's supply channels, whatever the supply switch says; false, with
    // nothing sent, for volts outside the supply's range. Volts that pass are kept in remembered
    // (when given) before anything is sent.
    bool ApplyVoltage(qint64 volts, int* remembered = nullptr);
    // Sends the voltage (hundredths of a volt) to the unit type's channels, as ApplyVoltage checked it.
    void PutVoltage(quint16 hundredths);
    // Runs a turn-on or a handler routine that the stop (stopHandlers) cuts short: its waits and stand
    // commands ask the stop, and once it is asked the rest is skipped (StandClock::RunCutByStop). False
    // when the stop cut it.
    bool CutByStop(const std::function<void()>& work);
    // Whether this instance's last switch-off of every path (TURN_OFF) went through and nothing has
    // reached the stand since, from any instance.
    bool AllOffSinceLastExchange() const;
    // A pause of the stand's settle time that a cleared unitConnected does not cut short; the stop cuts
    // it inside a turn-on, never inside a switch-off.
    static void Pause(uint32_t ms);
    // The switch-off's settle pause after a step (kSettleMs), taken only where the step may have
    // switched something off (switchedSomething): a step whose part was known off needs none.
    static void SettlePause(bool switchedSomething);
    // Whether the connection has ended: its stop cleared unitConnected, or a stand module failed in it
    // (StandFailed), which no further wait or attempt mends.
    bool ConnectionEnded() const;
    // A wait of a connection that ends as soon as it has ended (ConnectionEnded); false when cut short.
    bool ConnectionWait(uint32_t ms);
    // The one rule of a unit type learnt while the unit's supply is on: volts outside the type's range
    // (FindSupplyRange) switch the unit's supply off (SwitchOffUnit, on the thread that learnt the
    // type) and keep the sentence that says so for the owner (TakeRangeSwitchOff). True when it did.
    bool HoldSupplyRange(const QString& unitName, qint64 volts);
    // Reads kind of channels 0-2 in one request, or of the one channel given.
    quint16 ReadSupplyValue(int kind, int channel);
    quint16 ReadSupplySum(int kind, bool onlyChannel2);

    bool logging = false;
    StandFaultRecord standFaults;
    std::unique_ptr<ORV_Exception> handlerError;
    bool raiseStandModuleErrors = false;
    QString textRefusal;
    // The last TurnOnBlock mode of this instance: a voltage change without unit model follows it.
    int lastTurnOnMode = TURN_OFF;
    bool supplyOn = false;
    // The stand's exchange count (ORV_Library::Exchanges) when this instance last switched every path
    // off without a failed step; none before.
    uint64_t allOffAtExchange = UINT64_MAX;
    // The same for a switch-off of every path taken whole in the program's end, whatever it left on.
    uint64_t triedInEndAtExchange = UINT64_MAX;
    // The volts the supply switch or a text last asked for the unit's supply.
    int supplyVolts = 0;
    QString rangeSwitchOff;
    // The unit type the last connection identified (ConnectUnit); empty when it identified none.
    QString identifiedType;
    // How many texts have set the unit's volts on this connection.
    quint32 textVoltageSettings = 0;
    // Above 0 while a handler's parameter, values, request or timer routine runs.
    int handlerRoutines = 0;
};
