#include "operations/operationorv.h"

#include "operations/blocktesmar.h"
#include "operations/textnumbers.h"
#include "platform/windowthread.h"
#include "stand/answers/answerstatement.h"
#include "stand/orv_exception.h"
#include "stand/standclock.h"

#include <QApplication>
#include <QDebug>
#include <QMessageBox>
#include <QThread>

std::atomic<int> CurrentSupplyPath{SupplyNone};

const char* OperationORV::ModeName(int mode)
{
    static const char* const names[] = {
        "TURN_OFF", "TURN_ON_STANDART", "TURN_ON_STANDART_M3", "TURN_ON_BKORD_60V", "TURN_ON_BKORD_180V",
        "TURN_ON_BPALOR", "TURN_ON_BLORT", "TURN_ON_BTARP", "TURN_ON_BHUMRA_SPECIFIC", "TURN_OFF_BHUMRA_SPECIFIC",
        "TURN_ON_SELTA_SPECIFIC", "TURN_OFF_SELTA_SPECIFIC", "TURN_ON_BGLIMA_SPECIFIC"};
    return mode >= 0 && mode < int(sizeof names / sizeof names[0]) ? names[mode] : "UNKNOWN_MODE";
}

namespace {

bool IsOneOf(const QString& type, std::initializer_list<const char*> names)
{
    for (const char* name : names) {
        if (type == QLatin1String(name))
            return true;
    }
    return false;
}

// Unit types supplied through channel 2 only, channel 0 only, and series-connected.
const std::initializer_list<const char*> kChannel2Types = {"BHUMRA", "BHESP",   "BFELK",  "BJURT",
                                                           "BPERVA", "BTIVEN",  "BSOMAR", "BJURTEN",
                                                           "BGLIMB", "BGLIMD",  "BPALOR"};
const std::initializer_list<const char*> kChannel0Types = {"BTARP", "BRONK", "BVORKA", "BVINTA", "BKIMOW"};

} // namespace

OperationORV::OperationORV(QObject* parent)
    : QObject(parent)
    , logSaver(0)
    , m4()
    , m1()
    , gateway()
    , m3()
    , bdmLoader()
{
    // Connected once: while the writer does not hold the files it takes nothing in.
    T_ORV_Module* logged[] = {&powerSupply, &m4, &m1, &gateway, &m3};
    for (T_ORV_Module* module : logged)
        connect(module, &T_ORV_Module::orv_all_data, &logSaver, &ORV_log_saver::append_data, Qt::DirectConnection);
    for (T_ORV_Module* module : logged)
        connect(module, &T_ORV_Module::orv_errorresponse_data, &logSaver, &ORV_log_saver::append_data_error_response,
                Qt::DirectConnection);
    // Every module error is recorded before any caller can catch it: the judge of a test sees that
    // the stand failed even where a handler made a measurement of it.
    T_ORV_Module* all[] = {&powerSupply, &m4, &m1, &gateway, &m3, &bdmLoader};
    for (T_ORV_Module* module : all)
        module->RecordFaultsIn(&standFaults);
    if (!TakeLog())
        SayLogRefused();
    unitConnected = 0;
}

bool OperationORV::OnWindowThread()
{
    return windowthread::OnWindowThread();
}

QString OperationORV::LogRefusedText()
{
    return tr("Unable to create log.");
}

void OperationORV::SayLogRefused()
{
    if (OnWindowThread())
        QMessageBox::critical(nullptr, QString(), LogRefusedText());
    else
        // Only the window thread may show a message box; a tester's own instance says it here.
        qWarning() << "Unable to create log.";
}

OperationORV::~OperationORV()
{
    GiveUpLog();
    delete unit;
    unit = nullptr;
}

bool OperationORV::TakeLog()
{
    if (logging)
        return true;
    if (!logSaver.OpenLogs())
        return false;
    logSaver.start(QThread::InheritPriority);
    logging = true;
    return true;
}

void OperationORV::GiveUpLog()
{
    if (!logging)
        return;
    logSaver.LogStop();
    logSaver.wait();
    logging = false;
}

void OperationORV::Pause(uint32_t ms)
{
    StandClock::SleepMs(ms);
}

bool OperationORV::CutByStop(const std::function<void()>& work)
{
    return StandClock::RunCutByStop([this] { return stopHandlers.load(); }, work);
}

bool OperationORV::StandFailed() const
{
    return standFaults.First() != nullptr;
}

void OperationORV::AskStop()
{
    unitConnected = 0;
    stopHandlers = true;
    StandClock::WakeWaits();
}

void OperationORV::EndUnitWaits()
{
    unitWaitsEnded = true;
    StandClock::WakeWaits();
}

bool OperationORV::ConnectionEnded() const
{
    return unitConnected.load() == 0 || StandFailed();
}

bool OperationORV::ConnectionWait(uint32_t ms)
{
    // The record wakes the waits when it takes a stand failure: the wait ends then, not at its end.
    return StandClock::SleepMs(ms, [this] { return ConnectionEnded(); });
}

// ---- module names and versions ----

namespace {

// A stand error as a module info problem: its bytes kept past the module's next exchange.
std::shared_ptr<const ORV_Exception> KeptProblem(const ORV_Exception& error)
{
    auto kept = std::make_shared<ORV_Exception>(error);
    kept->KeepData();
    return kept;
}

} // namespace

void OperationORV::ReadModuleInfo(T_ORV_Module* module, QString* name, quint16* version, ModuleInfoProblems* problems)
{
    name->clear();
    *version = 0;
    try {
        module->RequestProgramName();
        // The name up to its first zero byte, at most the seven bytes the program reads, and never more
        // than this answer brought.
        const int length = orvanswer::ProgramNameLength(module->AnswerData(), module->AnswerDataLength());
        *name = QString::fromUtf8(reinterpret_cast<const char*>(module->AnswerData()), length);
    } catch (const ORV_Exception& error) {
        qDebug() << "Error read block name";
        if (problems != nullptr)
            problems->name = KeptProblem(error);
    }
    Pause(100);
    try {
        module->RequestFirmwareVersion();
        *version = static_cast<quint16>(module->AnswerData()[0] * 256 + module->AnswerData()[1]);
    } catch (const ORV_Exception& error) {
        qDebug() << "Error read block version";
        if (problems != nullptr)
            problems->version = KeptProblem(error);
    }
    Pause(100);
}

bool OperationORV::ReadModuleInfoByAddress(quint8 address, QString* name, quint16* version,
                                           ModuleInfoProblems* problems)
{
    name->clear();
    *version = 0;
    if (problems != nullptr)
        *problems = ModuleInfoProblems();
    bool readBdm = false;
    try {
        switch (address) {
        case 1: ReadModuleInfo(&gateway, name, version, problems); break;
        case 2:
            powerSupply.EnableBdmController(1);
            Pause(500);
            ReadModuleInfo(&bdmLoader, name, version, problems);
            readBdm = true;
            powerSupply.EnableBdmController(0);
            break;
        case 3: ReadModuleInfo(&powerSupply, name, version, problems); break;
        case 4: ReadModuleInfo(&m1, name, version, problems); break;
        case 5: ReadModuleInfo(&m3, name, version, problems); break;
        case 6: ReadModuleInfo(&m4, name, version, problems); break;
        default: return false;
        }
    } catch (const ORV_Exception& error) {
        // The loader was never asked when its controller could not be switched on.
        if (problems != nullptr && !readBdm)
            problems->name = problems->version = KeptProblem(error);
        return false;
    }
    return true;
}

void OperationORV::ReadM4Version()
{
    m4.RequestFirmwareVersion();
    m4Version = static_cast<quint16>(m4.AnswerData()[0] * 256 + m4.AnswerData()[1]);
    qDebug() << "M4 Version:" << QStringLiteral("%1.%2").arg(m4.AnswerData()[0]).arg(m4.AnswerData()[1]);
}

int OperationORV::CheckConnection()
{
    try {
        gateway.RequestProgramName();
        powerSupply.RequestProgramName();
        ReadM4Version();
    } catch (const ORV_Exception&) {
        qDebug() << "ORV exchange error!";
        return 0;
    }
    return 1;
}

// ---- supply ----

void OperationORV::SetThree(int kind, quint16 value0, quint16 value1, quint16 value2)
{
    powerSupply.SetChannelValues(kind, 3, 0, value0, 1, value1, 2, value2);
}

void OperationORV::SwitchAll(bool on)
{
    powerSupply.SwitchChannels(on ? 1 : 0, 7);
}

void OperationORV::TurnOnBlock(int mode, quint16 V, quint16 L)
{
    if (mode == TURN_OFF || mode == TURN_OFF_BHUMRA_SPECIFIC || mode == TURN_OFF_SELTA_SPECIFIC) {
        SwitchOffBlock(mode, V, L);
        return;
    }
    // A stop skips the rest of a turn-on: the switch-off that the stop brings follows at once.
    CutByStop([&] { TurnOnMode(mode, V, L); });
}

void OperationORV::TurnOnMode(int mode, quint16 V, quint16 L)
{
    using PS = T_M2_PowerSupply;
    powerSupply.EnableBdmController(0);
    gateway.EnableTerminator(1);
    qDebug().nospace() << "TurnOnBlock(): " << ModeName(mode) << " (" << V << ", " << L << ")";
    lastTurnOnMode = mode;

    auto sync2 = [this](uint8_t first, uint8_t second) {
        uint8_t bytes[2] = {first, second};
        m3.Sync(SYNC_POWER_LOAD, 2, bytes);
    };

    switch (mode) {
    case TURN_ON_STANDART:
        CurrentSupplyPath = SupplyViaM1;
        powerSupply.SwitchChannels(1, 2);
        SetThree(PS::CurrentLimit, 0, L, 0);
        m4.SendLoadWord(6);
        m1.SetPowerConnection(1);
        SetThree(PS::Voltage, 0, V, 0);
        break;
    case TURN_ON_STANDART_M3:
        CurrentSupplyPath = SupplyViaM3;
        powerSupply.SwitchChannels(1, 2);
        SetThree(PS::CurrentLimit, 0, L, 0);
        SetThree(PS::Voltage, 0, V, 0);
        m4.SendLoadWord(6);
        m3.SetGrounding(1);
        sync2(0x00, 0x30);
        break;
    case TURN_ON_BKORD_60V:
        CurrentSupplyPath = SupplyViaM1;
        SwitchAll(true);
        SetThree(PS::Voltage, 0, 0, 0);
        Pause(1000);
        SetThree(PS::CurrentLimit, L / 3, L / 3, L / 3);
        m4.SendLoadWord(9);
        Pause(500);
        m4.SendSupplyWord(kTurnOnLoad);
        Pause(500);
        m1.SetPowerConnection(3);
        m1.SetPowerConnection(2);
        SetThree(PS::Voltage, V, V, V);
        break;
    case TURN_ON_BKORD_180V:
        CurrentSupplyPath = SupplyViaM1;
        SwitchAll(true);
        SetThree(PS::Voltage, 0, 0, 0);
        Pause(1000);
        SetThree(PS::CurrentLimit, L, L, L);
        m4.SendLoadWord(10);
        m4.SendSupplyWord(kTurnOnLoad);
        Pause(500);
        m1.SetPowerConnection(3);
        Pause(500);
        m1.SetPowerConnection(2);
        SetThree(PS::Voltage, V / 3, V / 3, V / 3);
        break;
    case TURN_ON_BPALOR:
        CurrentSupplyPath = SupplyViaM1;
        SwitchAll(true);
        SetThree(PS::CurrentLimit, 10, 10, L);
        m4.SendLoadWord(15);
        m1.SetPowerConnection(1);
        SetThree(PS::Voltage, 0, 0, V);
        break;
    case TURN_ON_BLORT:
        CurrentSupplyPath = SupplyViaM1;
        SwitchAll(true);
        powerSupply.SetChannelValues(PS::CurrentLimit, 2, 0, 10, 1, L, 0, 0);
        m4.SendLoadWord(11);
        m1.SetPowerConnection(1);
        m4.SendSupplyWord(20);
        m3.SetGrounding(1);
        sync2(0x10, 0x3F);
        powerSupply.SetChannelValues(PS::Voltage, 2, 0, 0, 1, V, 0, 0);
        break;
    case TURN_ON_BTARP:
        CurrentSupplyPath = SupplyViaM1;
        m4.SendTableWord(0, 1);
        powerSupply.SwitchChannels(1, 1);
        powerSupply.SetChannelValues(PS::CurrentLimit, 1, 0, L, 0, 0, 0, 0);
        break;
    case TURN_ON_BHUMRA_SPECIFIC:
        CurrentSupplyPath = SupplyViaM3;
        SwitchAll(true);
        SetThree(PS::CurrentLimit, L, L, L / 5);
        m4.SendLoadWord(15);
        m4.SendSupplyWord(kTurnOnLoad);
        m3.SetGrounding(1);
        sync2(0x18, 0x3F);
        SetThree(PS::Voltage, 0, 0, V);
        break;
    case TURN_ON_SELTA_SPECIFIC:
        CurrentSupplyPath = SupplyViaM1AndM3;
        qDebug() << "Power on M3+M1";
        SwitchAll(true);
        SetThree(PS::CurrentLimit, 350, 350, 350);
        if (singleSupply) {
            m4.SendLoadWord(15);
            m4.SendSupplyWord(kTurnOnLoad);
            m1.SetPowerConnection(2);
            m3.SetGrounding(1);
            sync2(0x00, 0x0F);
        } else {
            m4.SendLoadWord(10);
            m4.SendSupplyWord(kTurnOnLoad);
            m1.SetPowerConnection(2);
            m3.SetGrounding(0);
            sync2(0x00, 0x00);
        }
        ApplyVoltage(V);
        break;
    case TURN_ON_BGLIMA_SPECIFIC:
        CurrentSupplyPath = SupplyViaM3;
        SwitchAll(true);
        SetThree(PS::Voltage, 0, 0, 0);
        Pause(1000);
        SetThree(PS::CurrentLimit, L, L, L);
        m4.SendLoadWord(5);
        Pause(500);
        m4.SendSupplyWord(kTurnOnLoad);
        Pause(500);
        m1.SetPowerConnection(3);
        m1.SetPowerConnection(1);
        SetThree(PS::Voltage, V / 3, V / 3, V / 3);
        sync2(0x10, 0xC8);
        break;
    default:
        break;
    }
}

void OperationORV::SetVoltage(qint64 volts)
{
    // Off before the volts go to 0, on only once they are set: a step that fails on the way leaves the
    // supply counted as off, and no text sets volts then. A refused voltage changes nothing.
    if (volts == 0)
        supplyOn = false;
    if (ApplyVoltage(volts, &supplyVolts))
        supplyOn = volts > 0;
}

void OperationORV::SwitchVoltage(qint64 volts)
{
    if (volts > 0 && !identifiedType.isEmpty() && HoldSupplyRange(identifiedType, volts))
        return;
    CutByStop([&] { SetVoltage(volts); });
}

void OperationORV::SetTextVoltage(qint64 volts)
{
    if (!supplyOn) {
        qDebug() << "Supply switched off: the text's voltage is not set" << volts;
        return;
    }
    if (ApplyVoltage(volts, &supplyVolts))
        ++textVoltageSettings;
}

void OperationORV::RestoreVoltage()
{
    if (!supplyOn) {
        qDebug() << "Supply switched off: no voltage after the supply path change";
        return;
    }
    ApplyVoltage(supplyVolts);
}

bool OperationORV::ApplyVoltage(qint64 volts, int* remembered)
{
    using PS = T_M2_PowerSupply;
    // Every voltage of the unit's supply comes through here, from the switch, a text or a tester: one
    // outside the supply's range is refused before it is made hundredths, which would wrap it into a
    // smaller voltage in 16 bits (700 V into 44.64 V), and the supply keeps what it has.
    if (!PS::VoltsInRange(volts)) {
        qDebug() << "Voltage outside 0 to" << PS::kHighestVolts << "V, not set:" << volts;
        return false;
    }
    if (remembered != nullptr)
        *remembered = static_cast<int>(volts);
    const quint16 V = static_cast<quint16>(volts * 100);
    qDebug() << "Set voltage" << volts;
    qDebug() << "Set voltage x100" << V;
    // 0 V is a switch-off, which a stop never cuts, but inside work that the stop cuts (the window's
    // supply switch, a routine) the stop's own switch-off, which sets 0 V first, takes it over; any
    // other voltage may rewire the supply (BKORD's connections), a turn-on that the stop cuts before
    // volts reach the unit.
    if (volts == 0) {
        const StandClock::SettledSteps switchOff;
        PutVoltage(0);
        return true;
    }
    return CutByStop([&] { PutVoltage(V); });
}

void OperationORV::PutVoltage(quint16 V)
{
    using PS = T_M2_PowerSupply;

    auto onChannel = [this](uint8_t channel, quint16 value) {
        powerSupply.SetChannelValues(PS::Voltage, 1, channel, value, 0, 0, 0, 0);
    };

    if (unit == nullptr) {
        qDebug() << "Unit not set - default voltage control subroutine used";
        // Without a unit model the connection's own wiring decides: in the series connection the
        // three channels add up, so each gets a third; in the parallel one each gets the whole.
        if (lastTurnOnMode == TURN_ON_BKORD_180V)
            SetThree(PS::Voltage, V / 3, V / 3, V / 3);
        else if (lastTurnOnMode == TURN_ON_BKORD_60V)
            SetThree(PS::Voltage, V, V, V);
        else
            onChannel(1, V);
        return;
    }

    qDebug() << "Unit detected";
    const QString type = unit->GetTypeName();
    if (IsOneOf(type, kChannel0Types)) {
        qDebug() << type << "Unit";
        onChannel(0, V);
    } else if (IsOneOf(type, {"BLORT", "BGLIMC", "BLUSK"})) {
        qDebug() << type << "Unit";
        onChannel(1, V);
    } else if (IsOneOf(type, kChannel2Types)) {
        qDebug() << type << "Unit";
        onChannel(2, V);
    } else if (type == QLatin1String("BGLIMA")) {
        qDebug() << type << "Unit";
        SetThree(PS::Voltage, V / 3, V / 3, V / 3);
    } else if (IsOneOf(type, {"BDREVK", "BKORD"})) {
        qDebug() << type << "Unit";
        quint16 perChannel = V;
        // 0 V is 0 V in either connection: the supply is not rewired for it (the switch-off of a
        // powered unit would switch the channels on and wait seconds for the 60 V connection). The
        // next voltage above 0 sets up its connection as after any other change.
        if (V == 0) {
            seriesVoltage = 0;
        } else if (V != seriesVoltage) {
            bool reswitched = true;
            if (seriesVoltage <= 6000 && V > 6000)
                TurnOnBlock(TURN_ON_BKORD_180V, 0, 350);
            else if (V <= 6000)
                TurnOnBlock(TURN_ON_BKORD_60V, 0, 900);
            else
                reswitched = false;
            seriesVoltage = V;
            // The turn-on left M4 at the lightest load: the family puts back the load it was asked for
            // while the channels are still at 0 V.
            if (reswitched && ReapplyLoadFunc != nullptr)
                ReapplyLoadFunc(*this);
        }
        if (perChannel > 6000)
            perChannel = perChannel / 3;
        SetThree(PS::Voltage, perChannel, perChannel, perChannel);
        // BKORD models with a display link read the unit's serial line after every voltage change.
        if (VoltageStepFunc != nullptr)
            VoltageStepFunc(*this);
    } else if (IsOneOf(type, {"BSELTA", "BNESTO"})) {
        if (singleSupply) {
            qDebug() << "Set voltage SELTA - single supply (alt)" << V;
            onChannel(2, V);
        } else {
            qDebug() << "Set voltage SELTA - triple supply (norm)" << V;
            SetThree(PS::Voltage, V / 3, V / 3, V / 3);
        }
    } else {
        qDebug() << type << "Unknown unit - default voltage setup";
        onChannel(1, V);
    }
}

quint16 OperationORV::ReadSupplyValue(int kind, int channel)
{
    powerSupply.ReadChannelValues(kind, 1, static_cast<uint8_t>(channel), 0, 0);
    return static_cast<quint16>(powerSupply.Reading(kind, 0));
}

quint16 OperationORV::ReadSupplySum(int kind, bool onlyChannel2)
{
    powerSupply.ReadChannelValues(kind, 3, 0, 1, 2);
    quint16 sum = 0;
    for (int channel = onlyChannel2 ? 2 : 0; channel < 3; ++channel)
        sum = static_cast<quint16>(sum + powerSupply.Reading(kind, channel));
    return sum;
}

QString OperationORV::GetPowerSupplyInfo()
{
    using PS = T_M2_PowerSupply;
    const QString type = unit != nullptr ? unit->GetTypeName() : QString();
    quint16 current = 0;
    quint16 power = 0;
    if (unit != nullptr && IsOneOf(type, kChannel2Types)) {
        current = ReadSupplyValue(PS::CurrentLimit, 2);
        power = ReadSupplyValue(PS::Power, 2);
    } else if (unit != nullptr && IsOneOf(type, {"BDREVK", "BKORD", "BGLIMA"})) {
        current = ReadSupplySum(PS::CurrentLimit, false);
        if (seriesVoltage > 6000)
            current = static_cast<quint16>(current / 3);
        power = ReadSupplySum(PS::Power, false);
    } else if (unit != nullptr && IsOneOf(type, {"BSELTA", "BNESTO", "BZELMA", "BMERK"})) {
        current = ReadSupplySum(PS::CurrentLimit, true);
        power = ReadSupplySum(PS::Power, false);
    } else if (unit != nullptr && IsOneOf(type, kChannel0Types)) {
        current = ReadSupplyValue(PS::CurrentLimit, 0);
        power = ReadSupplyValue(PS::Power, 0);
    } else {
        current = ReadSupplyValue(PS::CurrentLimit, 1);
        power = ReadSupplyValue(PS::Power, 1);
    }
    return QString::number(current / 100.0, 'f', 2) + QLatin1Char(' ') + QString::number(power / 10.0, 'f', 1);
}

void OperationORV::PulseSupplyShort()
{
    using PS = T_M2_PowerSupply;
    // A pulse is never left half-way: cut between its steps, it would leave the 48RC short closed.
    const StandClock::WholeWaits whole;
    m1.Set48RcShort(1);
    m1.SetPowerConnection(1);
    m4.SendLoadWord(9);
    SwitchAll(true);
    SetThree(PS::Voltage, 0, 0, 0);
    SetThree(PS::CurrentLimit, 30, 30, 30);
    Pause(250);
    SwitchAll(false);
    Pause(250);
    m4.SendLoadWord(0);
    m1.SetPowerConnection(0);
    m1.Set48RcShort(0);
}

QString OperationORV::ReadAdcText(quint8 channel)
{
    m1.RequestAdcValue(channel);
    return QString::number(m1.AdcHundredths() / 100.0, 'f', 1);
}

void OperationORV::TurnOff()
{
    // The end of a test: no later text sets volts until the supply is switched on again. The unit's
    // clear routine is part of the switch-off, which a stop never cuts.
    const StandClock::WholeWaits whole;
    supplyOn = false;
    // The client SDO is closed even when the clear routine failed; its error is the one raised.
    FirstStandError first;
    if (ClearParametersFunc != nullptr)
        first.Try([this] { ClearParametersFunc(*this); });
    if (unit != nullptr && unit->nodeId != 0)
        first.Try([this] { gateway.EnableClientSdo(0); });
    first.Rethrow();
}

void OperationORV::ReadUnitObject(int code)
{
    // A reader must never see the bytes of the previous object.
    std::fill(std::begin(objectText), std::end(objectText), 0);
    gateway.ReadObject(static_cast<uint16_t>(code / 256), static_cast<uint8_t>(code % 256));
    // [0x18, n, n data bytes, 0x0D], taken by the gateway module only with its n bytes: at most 8 are kept.
    const int count = std::min(int(gateway.ObjectDataLength()), 8);
    std::copy(gateway.ObjectData(), gateway.ObjectData() + count, objectText);
}
