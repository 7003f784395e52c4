/*
 * Answers the calls of a stand's driver library in memory. A frame goes in through Send, or
 * through Write with the answer fetched by Read, and Exchange routes it by port and address to a
 * module, lets an injected fault replace or spoil the answer, and frames the result. Ports work
 * only after Load and Open. One mutex guards the stand's state; the entry points take it, the
 * helpers for modules and units rely on it being held, and hooks and waits run after it is
 * released. A scenario text is checked and built on trial objects first, so a refused text leaves
 * the bench as it was.
 */
#include "standsim/simstand.h"

#include "standsim/defaultscenario.h"
#include "standsim/modules/bdmloader.h"
#include "standsim/modules/gateway.h"
#include "standsim/modules/m1.h"
#include "standsim/modules/m3.h"
#include "standsim/modules/m4.h"
#include "standsim/modules/powersupply.h"
#include "standsim/scenariocheck.h"
#include "standsim/standsim_api.h"

#include <QDebug>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <atomic>
#include <iterator>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

constexpr uint8_t kStatusOk = 0;
constexpr uint8_t kStatusOpenError = 2;
constexpr uint8_t kStatusWriteError = 6;
constexpr uint8_t kStatusReadError = 7;
constexpr uint8_t kStatusOutputTooSmall = 10;
// Limit of a whole frame, header included. Exchange cuts answer data to 249 bytes so that four
// header bytes, the code and the closing byte still fit.
constexpr uint32_t kMaxFrame = 255;
// Fault kind of InjectAnswer; the module still acts on the command, only its answer is replaced.
constexpr int kFaultScriptedAnswer = 100;
// The fastest line a scenario may imitate, in bits per second (0: no line time at all).
constexpr int kMaxLineSpeed = 10000000;
// The longest version answer a scenario may ask for: longer than any module's, short of any frame's limit.
constexpr uint8_t kMaxVersionLength = 8;

// Every simulated wait ends here, so a time scale of 0 removes them all and 0.1 turns 500 us into
// 50 us.
void SleepScaledUs(int64_t us)
{
    if (us > 0)
        std::this_thread::sleep_for(std::chrono::microseconds(static_cast<int64_t>(us * SimTimeScale())));
}

void SleepScaledMs(int ms)
{
    // Widened before the multiplication: 2200000 ms is 2200000000 us, more than a 32-bit int
    // holds.
    SleepScaledUs(int64_t(ms) * 1000);
}

// The length field counts from the code on, closing byte included, high byte first. Data {1, 0}
// with a closing byte has length 4 and gives the 8 bytes 0, mode, 0, 4, code, 1, 0, 0x0D.
std::vector<uint8_t> Frame(uint8_t mode, uint8_t code, const SimAnswer& data, bool terminated)
{
    const uint16_t length = static_cast<uint16_t>(1 + data.size() + (terminated ? 1 : 0));
    std::vector<uint8_t> frame{0, mode, static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length & 0xFF), code};
    frame.insert(frame.end(), data.begin(), data.end());
    if (terminated)
        frame.push_back(0x0D);
    return frame;
}

} // namespace

SimStand& SimStand::Instance()
{
    // Built at the first call, which also runs Reset and so reads the scenario file then.
    static SimStand stand;
    return stand;
}

SimStand::SimStand()
{
    // The modules must exist before Reset: loading a scenario resets and names the modules already
    // in the map and does not create them.
    modules = MakeModules();
    Reset();
}

// The keys are the addresses in a frame's first byte. The static casts elsewhere rely on the
// gateway at 1, the power supply at 3 and M1 at 4, so a type moved here must be moved there too.
// Each call makes a fresh set, which NumberProblem uses for its trial.
std::map<uint8_t, std::unique_ptr<SimModule>> SimStand::MakeModules()
{
    std::map<uint8_t, std::unique_ptr<SimModule>> made;
    made[1] = std::make_unique<SimGateway>(*this);
    made[2] = std::make_unique<SimBdmLoader>(*this);
    made[3] = std::make_unique<SimPowerSupply>(*this);
    made[4] = std::make_unique<SimM1>(*this);
    made[5] = std::make_unique<SimM3>(*this);
    made[6] = std::make_unique<SimM4>(*this);
    return made;
}

// ---- library side ----

uint8_t SimStand::Load()
{
    std::lock_guard<std::mutex> lock(mutex);
    // An injected status returns before any change, so a failed Load leaves the library as it was.
    // It repeats on each call until FailExport clears it with 0 or Reset runs.
    const auto fault = exportFaults.find("ORV_Load");
    if (fault != exportFaults.end())
        return fault->second;
    loaded = true;
    return kStatusOk;
}

uint8_t SimStand::UnLoad()
{
    std::lock_guard<std::mutex> lock(mutex);
    const auto fault = exportFaults.find("ORV_UnLoad");
    if (fault != exportFaults.end())
        return fault->second;
    loaded = false;
    // Both ports close and unread answers are dropped, but modules, faults and trace keep their
    // state.
    openA = openB = false;
    pendingA.clear();
    pendingB.clear();
    return kStatusOk;
}

uint8_t SimStand::Open(uint32_t* handle, const char* portName)
{
    std::lock_guard<std::mutex> lock(mutex);
    if (handle == nullptr || portName == nullptr || !loaded)
        return kStatusOpenError;
    const std::string port(portName);
    char letter = 0;
    if (port == "Dual RS232 A")
        letter = 'A';
    else if (port == "Dual RS232 B")
        letter = 'B';
    else
        return kStatusOpenError;

    // Each port fails on its own, under the key "ORV_Open A" or "ORV_Open B". A failed open leaves
    // the port's state and the caller's handle untouched.
    const auto fault = exportFaults.find(std::string("ORV_Open ") + letter);
    if (fault != exportFaults.end())
        return fault->second;
    // With the zero-handle switch on, the port still counts as open and the call succeeds; only
    // the number handed out is 0.
    if (letter == 'A') {
        openA = true;
        *handle = zeroHandleA ? 0 : kHandleA;
    } else {
        openB = true;
        *handle = zeroHandleB ? 0 : kHandleB;
    }
    return kStatusOk;
}

uint8_t SimStand::Close(uint32_t handle)
{
    std::lock_guard<std::mutex> lock(mutex);
    const auto fault = exportFaults.find("ORV_Close");
    if (fault != exportFaults.end())
        return fault->second;
    // A handle that matches neither port changes nothing and still gets kStatusOk.
    if (handle == kHandleA)
        openA = false;
    else if (handle == kHandleB)
        openB = false;
    return kStatusOk;
}

// The caller holds the mutex. The handle of a port that is not open gives 0, just like an unknown
// one, so callers need only one test.
char SimStand::ChannelOfHandle(uint32_t handle) const
{
    if (handle == kHandleA && openA)
        return 'A';
    if (handle == kHandleB && openB)
        return 'B';
    return 0;
}

// A whole round trip in one call. On entry count holds the room in answer, on return the number of
// bytes written there, which is 0 on any failure after the exchange.
uint8_t SimStand::Send(uint32_t handle, const uint8_t* request, uint32_t length, uint8_t* answer, uint32_t* count)
{
    std::vector<uint8_t> frame;
    uint8_t status;
    Effects effects;
    {
        std::lock_guard<std::mutex> lock(mutex);
        const char channel = ChannelOfHandle(handle);
        if (channel == 0 || request == nullptr || count == nullptr)
            return kStatusWriteError;
        status = Exchange(channel, request, length, frame, &effects);
    }
    // From here on the mutex is free: a hook that calls back into the stand would otherwise
    // deadlock, and a long delay would block the other port.
    AfterExchange();
    SleepScaledMs(effects.delayMs);
    // Request and answer share one wait, since this call covers both directions.
    WaitForLine(length + frame.size());
    if (status != kStatusOk) {
        *count = 0;
        return status;
    }
    // The module has already acted by now, and its answer is lost with this return; sending again
    // runs the command a second time.
    if (frame.size() > *count || answer == nullptr) {
        *count = 0;
        return kStatusOutputTooSmall;
    }
    std::memcpy(answer, frame.data(), frame.size());
    *count = static_cast<uint32_t>(frame.size());
    return kStatusOk;
}

// The module acts during the write, and its answer is parked for the port until Read fetches it. A
// second write before that read replaces the parked answer.
uint8_t SimStand::Write(const uint8_t* data, uint32_t length, uint32_t handle)
{
    std::vector<uint8_t> frame;
    Effects effects;
    uint8_t writeStatus = kStatusOk;
    {
        std::lock_guard<std::mutex> lock(mutex);
        const char channel = ChannelOfHandle(handle);
        if (channel == 0 || data == nullptr)
            return kStatusWriteError;
        const uint8_t status = Exchange(channel, data, length, frame, &effects);
        std::vector<uint8_t>& pending = channel == 'A' ? pendingA : pendingB;
        PendingRead& read = channel == 'A' ? readA : readB;
        // A module that fails or stays silent leaves nothing to read; the write itself went out.
        pending = status == kStatusOk ? frame : std::vector<uint8_t>();
        // Cleared first, so that a status or split left from an earlier write cannot reach this
        // answer.
        read = PendingRead{};
        // Only two kinds of failure are reported: a write-status fault here and a lost answer at
        // the next Read. Any other failed exchange looks like silence, a good write followed by an
        // empty read.
        if (effects.statusOnWrite)
            writeStatus = status;
        else if (effects.statusOnRead)
            read.status = status;
        read.split = effects.splitRead;
    }
    AfterExchange();
    SleepScaledMs(effects.delayMs);
    // Only the request's line time is spent here; Read waits for the answer's bytes.
    WaitForLine(length);
    return writeStatus;
}

// Here count is output only, so the buffer must have room for kMaxFrame bytes. With nothing
// pending the call succeeds with a count of 0.
uint8_t SimStand::Read(uint8_t* buffer, uint32_t* count, uint32_t handle)
{
    std::vector<uint8_t> frame;
    {
        std::lock_guard<std::mutex> lock(mutex);
        const char channel = ChannelOfHandle(handle);
        if (channel == 0 || buffer == nullptr || count == nullptr)
            return kStatusReadError;
        std::vector<uint8_t>& pending = channel == 'A' ? pendingA : pendingB;
        PendingRead& read = channel == 'A' ? readA : readB;
        // The deferred status is given once; the reset makes the following read an ordinary empty
        // one.
        if (read.status != kStatusOk) {
            const uint8_t status = read.status;
            read = PendingRead{};
            pending.clear();
            *count = 0;
            return status;
        }
        // An 8-byte answer split at 3 arrives as 3, 3 and 2 bytes: the last 2 are not more than 3,
        // so they take the other branch, which also ends the split.
        if (read.split > 0 && pending.size() > static_cast<size_t>(read.split)) {
            // The line hands the answer over in pieces; the rest waits for the next read.
            frame.assign(pending.begin(), pending.begin() + read.split);
            pending.erase(pending.begin(), pending.begin() + read.split);
        } else {
            // The local frame is empty, so the swap also empties the pending answer and it cannot
            // be read twice.
            frame.swap(pending);
            read = PendingRead{};
        }
    }
    WaitForLine(frame.size());
    // A read never delivers more than one stand frame's worth.
    const size_t delivered = std::min<size_t>(frame.size(), kMaxFrame);
    if (delivered > 0)
        std::memcpy(buffer, frame.data(), delivered);
    *count = static_cast<uint32_t>(delivered);
    return kStatusOk;
}

void SimStand::SetExchangeHook(void (*hook)(void* context), void* context)
{
    // The context goes first: a thread that already sees the new hook must also find the context
    // that belongs to it.
    exchangeHookContext.store(context);
    exchangeHook.store(hook);
}

void SimStand::AfterExchange() const
{
    // Loaded once, so a hook removed by another thread between the test and the call cannot turn
    // into a call through null.
    if (void (*const hook)(void*) = exchangeHook.load())
        hook(exchangeHookContext.load());
}

void SimStand::WaitForLine(size_t bytes) const
{
    // For the formula below: 8 bytes at 115200 bits per second are 80 bit times, 694 us. The
    // 64-bit product is formed before the division, which drops only the fraction of a
    // microsecond.
    if (lineSpeed <= 0 || bytes == 0)
        return;
    // Ten bit times per byte on the serial line, to the microsecond: a short frame takes well under one
    // millisecond at the stand's speeds.
    SleepScaledUs(static_cast<int64_t>(bytes) * 10 * 1000000 / lineSpeed);
}

// The caller holds the mutex. The return value tells how the exchange went, answer holds the
// complete frame, and effects carries what the caller must still do: wait, split the read, or
// choose the call that reports the status.
uint8_t SimStand::Exchange(char channel, const uint8_t* request, uint32_t length, std::vector<uint8_t>& answer,
                          Effects* effects)
{
    *effects = Effects{};
    // A long run (a benchmark, a soak) keeps only the most recent frames.
    constexpr size_t kTraceLimit = 100000;
    // At the limit the older 50000 frames go at once, so the indexes that TraceFrame takes shift
    // down by that much.
    if (trace.size() >= kTraceLimit)
        trace.erase(trace.begin(), trace.begin() + kTraceLimit / 2);
    // Recorded before any check, so frames that are too short or reach no module appear in the
    // trace as well.
    TraceEntry entry{channel, std::vector<uint8_t>(request, request + length)};
    trace.push_back(std::move(entry));
    answer.clear();

    if (length < 5)
        return kStatusReadError; // no module reacts to a frame without a command byte
    const uint8_t address = request[0];
    const uint8_t mode = request[1];
    const uint8_t code = request[4];
    const uint16_t declared = static_cast<uint16_t>(request[2] << 8 | request[3]);
    const uint16_t payload = static_cast<uint16_t>(std::min<uint32_t>(declared, length - 4));

    // Network A reaches the gateway only, network B the other modules.
    const bool reachable = channel == 'A' ? address == 1 : (address >= 2 && address <= 6);
    SimModule* module = reachable ? Module(address) : nullptr;
    if (module == nullptr || !module->Reachable())
        return kStatusReadError;

    // Looked up only after the module proved reachable: a frame to a wrong address or a
    // switched-off module uses up no fault and does not raise the hit count.
    const Fault* fault = TakeFault(address, code);
    if (fault != nullptr) {
        // The kinds that return inside this switch stop before the module, whose state stays
        // unchanged. A delay or a split read only notes its effect, and the remaining kinds are
        // applied after the module has answered.
        switch (fault->kind) {
        case StandSimFaultStatus:
            return static_cast<uint8_t>(fault->value);
        case StandSimFaultWriteStatus:
            // Without this flag Write would report success and the status would be lost.
            effects->statusOnWrite = true;
            return static_cast<uint8_t>(fault->value);
        case StandSimFaultSilence:
            return kStatusReadError;
        case StandSimFaultUnknown:
            answer = {0, mode, 0, 1, '?'};
            return kStatusOk;
        case StandSimFaultLetter:
            answer = {0, mode, 0, 2, code, static_cast<uint8_t>(fault->value)};
            return kStatusOk;
        case StandSimFaultDelay:
            effects->delayMs = fault->value;
            break;
        case StandSimFaultSplitRead:
            // At least 1, because Read takes 0 as no split at all.
            effects->splitRead = std::max(1, fault->value);
            break;
        default:
            break;
        }
    }

    SimAnswer data;
    const bool known = module->Answer(code, request + 5, static_cast<uint16_t>(payload - 1), data);
    if (fault != nullptr && fault->kind == StandSimFaultActedStatus) {
        // The command took effect; only its answer is lost.
        effects->statusOnRead = true;
        return static_cast<uint8_t>(fault->value);
    }
    // A bare '?' leaves at once, so the faults that reshape an answer do not touch it, although
    // one that matched has been used up.
    if (!known) {
        answer = {0, mode, 0, 1, '?'};
        return kStatusOk;
    }
    bool terminated = true;
    // Silence comes before the scripted answer: a script cannot make a module speak that stayed
    // silent.
    if (module->LastReply() == SimModule::Reply::Silent)
        return kStatusReadError;
    const bool raw = module->LastReply() == SimModule::Reply::Raw;
    if (module->LastReply() == SimModule::Reply::Unterminated || raw)
        terminated = false;
    // A scripted answer comes as the command's own answer does: closed, or raw data without a closing byte.
    if (fault != nullptr && fault->kind == kFaultScriptedAnswer) {
        data = fault->data;
        terminated = !raw;
    }
    // Cut before framing, so that the length in the header matches the shortened data.
    if (data.size() > kMaxFrame - 6)
        data.resize(kMaxFrame - 6);

    // For the three wrong-field faults a value of 0 picks one that differs from the right one:
    // code 0x4E is echoed as 0xB1, mode 2 becomes 1 and any other mode 2, and the address becomes
    // the module's own instead of 0.
    uint8_t echo = code;
    uint8_t answerMode = mode;
    uint8_t answerAddress = 0;
    if (fault != nullptr) {
        if (fault->kind == StandSimFaultNoTerminator)
            terminated = false;
        else if (fault->kind == StandSimFaultWrongEcho)
            echo = static_cast<uint8_t>(fault->value != 0 ? fault->value : code ^ 0xFF);
        else if (fault->kind == StandSimFaultWrongMode)
            answerMode = static_cast<uint8_t>(fault->value != 0 ? fault->value : (mode == 2 ? 1 : 2));
        else if (fault->kind == StandSimFaultWrongAddress)
            answerAddress = static_cast<uint8_t>(fault->value != 0 ? fault->value : address);
    }
    answer = Frame(answerMode, echo, data, terminated);
    answer[0] = answerAddress;
    // The header keeps the full length, so the frame announces more than it delivers. A value
    // beyond the frame's size changes nothing.
    if (fault != nullptr && fault->kind == StandSimFaultTruncate)
        answer.resize(std::min<size_t>(answer.size(), static_cast<size_t>(std::max(0, fault->value))));
    if (fault != nullptr && fault->kind == StandSimFaultShorten) {
        // The module sent less: its last bytes are missing, and its header counts what it sent.
        constexpr size_t kEchoEnd = 5;
        // For an 8-byte frame with three bytes after the code, a value of 2 leaves 6 bytes and a
        // header length of 2. The cut stops at the echoed code, and a value of 0 or less removes
        // one byte.
        const size_t cut = std::min(answer.size() - kEchoEnd, static_cast<size_t>(std::max(1, fault->value)));
        answer.resize(answer.size() - cut);
        const size_t length = answer.size() - 4;
        answer[2] = static_cast<uint8_t>(length >> 8);
        answer[3] = static_cast<uint8_t>(length & 0xFF);
    }
    if (fault != nullptr && fault->kind == StandSimFaultGarble) {
        const uint8_t mask = static_cast<uint8_t>(fault->value != 0 ? fault->value : 0xFF);
        // Header, echo and closing byte stay intact, so the frame still looks well formed and only
        // its data is wrong. The default mask 0xFF turns 0x01 into 0xFE.
        const size_t end = answer.size() - (terminated ? 1 : 0);
        for (size_t i = 5; i < end; ++i)
            answer[i] ^= mask;
    }
    return kStatusOk;
}

// The earliest injected match wins, with -1 matching any address or command. The result is a copy,
// because the entry may be erased here; it stays valid until the same thread takes its next fault.
const SimStand::Fault* SimStand::TakeFault(uint8_t address, uint8_t command)
{
    for (auto it = faults.begin(); it != faults.end(); ++it) {
        if ((it->address != -1 && it->address != address) || (it->command != -1 && it->command != command))
            continue;
        // A skipped fault counts down and the search goes on, so a later entry can still hit this
        // very request. With skip 2 and count 1 the fault strikes the third match and is then
        // gone.
        if (it->skip > 0) {
            --it->skip;
            continue;
        }
        ++faultHits;
        static thread_local Fault taken;
        taken = *it;
        // An endless fault holds -1, which fails the first test and is therefore never counted
        // down.
        if (it->remaining > 0 && --it->remaining == 0)
            faults.erase(it);
        return &taken;
    }
    return nullptr;
}

// ---- test side ----

bool SimStand::LoadScenario(const QByteArray& json)
{
    QString problem;
    // The mutex is left to the overload, which takes it itself; locking here as well would
    // deadlock.
    if (LoadScenario(json, &problem))
        return true;
    qWarning().noquote() << QStringLiteral("Stand scenario text: %1; the stand keeps its scenario.").arg(problem);
    return false;
}

// Each return of false comes before ApplyScenario, so the stand keeps its modules, units and
// scenario. A blank text stands for the built-in one.
bool SimStand::LoadScenario(const QByteArray& json, QString* problem)
{
    std::lock_guard<std::mutex> lock(mutex);
    const QByteArray text = json.trimmed().isEmpty() ? QByteArray(kDefaultScenario) : json;
    // The built-in bench is this library's own text, whose keys a test holds to once each; a scenario
    // from outside is scanned before the parser sees it.
    const QString repeated = text == kDefaultScenario ? QString() : RepeatedScenarioKey(text);
    if (!repeated.isEmpty()) {
        *problem = QStringLiteral("the key \"%1\" is given twice").arg(repeated);
        return false;
    }
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError) {
        *problem = QStringLiteral("not valid JSON at offset %1 (%2)").arg(error.offset).arg(error.errorString());
        return false;
    }
    if (!document.isObject()) {
        *problem = QStringLiteral("not a JSON object");
        return false;
    }
    // Types are checked before numbers because the builders read objects and lists with
    // conversions that turn a wrong type into an empty value, which would pass unnoticed.
    const QString key = ScenarioTypeError(document.object());
    if (!key.isEmpty()) {
        *problem = QStringLiteral("the value of \"%1\" has the wrong type").arg(key);
        return false;
    }
    *problem = NumberProblem(document.object());
    if (!problem->isEmpty())
        return false;
    ApplyScenario(document.object());
    return true;
}

QString SimStand::NumberProblem(const QJsonObject& description)
{
    // Every number is read where its module or unit reads it: the text's modules, self test bench and
    // units are built aside once, through the checked reading, before the stand itself changes. The
    // modules read their part from Scenario(), which holds the new text only for this while.
    const ScenarioNumberCheck check(description);
    const QJsonObject kept = scenario;
    scenario = description;
    {
        // The inner block destroys the trial units, modules and bench before the old text is put
        // back.
        SimSelfTestBench bench(*this);
        std::map<uint8_t, std::unique_ptr<SimModule>> trial = MakeModules();
        std::vector<std::unique_ptr<SimUnit>> trialUnits;
        int trialSpeed = 0;
        Build(description, bench, trial, trialUnits, &trialSpeed);
    }
    scenario = kept;
    return check.Problem();
}

// Reads everything into the objects it is given, so the trial and the real load go through the
// same code; a number read elsewhere would escape the check.
void SimStand::Build(const QJsonObject& description, SimSelfTestBench& bench,
                     std::map<uint8_t, std::unique_ptr<SimModule>>& builtModules,
                     std::vector<std::unique_ptr<SimUnit>>& builtUnits, int* speed)
{
    *speed = ScenarioInteger<int>(description, "lineSpeed", 0, kMaxLineSpeed, 0);
    bench.Reset(description);

    const QJsonObject identities = description.value(QStringLiteral("modules")).toObject();
    for (auto& [address, module] : builtModules) {
        module->Reset();
        const QJsonObject identity = identities.value(QString::number(address)).toObject();
        // The version answer carries major and minor (1.0 where the scenario gives none), then what else
        // the scenario lists; "versionLength" cuts or pads it with zeros to that many data bytes, so a
        // module can answer a longer version, or one too short.
        std::vector<uint8_t> version = ScenarioIntegers<uint8_t>(identity, "version", 0, 255);
        const uint8_t kDefaultVersion[] = {1, 0};
        for (size_t i = version.size(); i < std::size(kDefaultVersion); ++i)
            version.push_back(kDefaultVersion[i]);
        // A version of [3] has become {3, 0} by now. Length 4 gives {3, 0, 0, 0}, length 1 gives
        // {3}, and without the key the size stays, up to 8 bytes.
        version.resize(ScenarioInteger<uint8_t>(identity, "versionLength", 0, kMaxVersionLength,
                                                static_cast<uint8_t>(std::min<size_t>(version.size(), kMaxVersionLength))), 0);
        module->SetIdentity(identity.value(QStringLiteral("name")).toString(QStringLiteral("MODULE ")).toLatin1(), version);
    }

    // Destroys the previous units, so no pointer to one of them may be kept across this call.
    builtUnits.clear();
    for (const QJsonValue& unit : description.value(QStringLiteral("units")).toArray())
        builtUnits.push_back(SimUnit::Create(*this, unit.toObject()));
}

void SimStand::ApplyScenario(const QJsonObject& description)
{
    scenario = description;
    // This points into the unit list that Build empties, and would dangle while the new units are
    // made.
    activeUnit = nullptr;
    Build(description, selfTestBench, modules, units, &lineSpeed);
}

// Clears faults, trace, parked answers and switches and loads the starting scenario, reading the
// environment anew each time. Whether the library is loaded and which ports are open stays as it
// is.
void SimStand::Reset()
{
    QByteArray text(kDefaultScenario);
    const QString file = QString::fromLocal8Bit(qgetenv("ORV_STAND_SCENARIO"));
    // A scenario file that cannot be used is said so, naming the file and what is wrong, before
    // the built-in bench takes its place: a mistyped key must not pass as a different bench.
    auto fallBack = [&file](const QString& problem) {
        qWarning().noquote()
            << QStringLiteral("Stand scenario %1: %2; the built-in scenario is used.").arg(file, problem);
    };
    // Remembers that the file was already reported, so that one bad file does not give two
    // warnings.
    bool fileUnusable = false;
    if (!file.isEmpty()) {
        QFile scenarioFile(file);
        if (scenarioFile.open(QIODevice::ReadOnly)) {
            text = scenarioFile.readAll();
            // readAll may return part of the data when it fails, so the error is tested before the
            // text is used.
            if (scenarioFile.error() != QFileDevice::NoError) {
                fallBack(QStringLiteral("cannot be read (%1)").arg(scenarioFile.errorString()));
                text = QByteArray(kDefaultScenario);
                fileUnusable = true;
            }
        } else {
            fallBack(QStringLiteral("cannot be read (%1)").arg(scenarioFile.errorString()));
            fileUnusable = true;
        }
    }
    {
        // The block ends the lock before LoadScenario, which takes the same mutex.
        std::lock_guard<std::mutex> lock(mutex);
        faults.clear();
        faultHits = 0;
        trace.clear();
        exportFaults.clear();
        zeroHandleA = zeroHandleB = false;
        pendingA.clear();
        pendingB.clear();
        readA = readB = PendingRead{};
    }
    QString problem;
    if (LoadScenario(text, &problem))
        return;
    if (!file.isEmpty() && !fileUnusable)
        fallBack(problem);
    LoadScenario(QByteArray(), &problem);
}

// Faults queue in the order of the calls. A count of 0 adds nothing, a negative one makes the
// fault endless, and a negative skip counts as 0.
void SimStand::InjectFault(int address, int command, int kind, int value, int count, int skip)
{
    std::lock_guard<std::mutex> lock(mutex);
    if (count == 0)
        return;
    faults.push_back(Fault{address, command, kind, value, count < 0 ? -1 : count, {}, std::max(0, skip)});
}

int SimStand::FaultHits()
{
    std::lock_guard<std::mutex> lock(mutex);
    // Counts faults that struck, not matches passed over by a skip. ClearFaults leaves the number
    // alone; Reset sets it to 0.
    return faultHits;
}

void SimStand::InjectAnswer(int address, int command, const std::vector<uint8_t>& data, int count)
{
    std::lock_guard<std::mutex> lock(mutex);
    if (count == 0)
        return;
    // Shares the queue with the faults, so an earlier fault for the same command is taken first.
    faults.push_back(Fault{address, command, kFaultScriptedAnswer, 0, count < 0 ? -1 : count, data});
}

// Returns the full size even when less was copied: a 20-byte state with capacity 8 copies 8 and
// returns 20, and a null buffer just asks for the size. -1 means no such module or name.
int SimStand::ModuleState(int address, const std::string& name, uint8_t* buffer, int capacity)
{
    std::lock_guard<std::mutex> lock(mutex);
    // The range is tested before narrowing, or address 259 would quietly become module 3.
    SimModule* module = address >= 0 && address <= 0xFF ? Module(static_cast<uint8_t>(address)) : nullptr;
    std::vector<uint8_t> value;
    if (module == nullptr || !module->State(name, value))
        return -1;
    if (buffer != nullptr && capacity > 0)
        std::memcpy(buffer, value.data(), std::min<size_t>(value.size(), static_cast<size_t>(capacity)));
    return static_cast<int>(value.size());
}

bool SimStand::SetModuleState(int address, const std::string& name, const std::vector<uint8_t>& value)
{
    std::lock_guard<std::mutex> lock(mutex);
    SimModule* module = address >= 0 && address <= 0xFF ? Module(static_cast<uint8_t>(address)) : nullptr;
    return module != nullptr && module->SetState(name, value);
}

bool SimStand::PushCanMessage(int address, uint16_t id, const std::vector<uint8_t>& data)
{
    std::lock_guard<std::mutex> lock(mutex);
    // A classic CAN frame carries at most 8 data bytes; anything longer is cut.
    const SimCanMessage message{id, std::vector<uint8_t>(data.begin(), data.begin() + std::min<size_t>(data.size(), 8))};
    if (address == 1)
        static_cast<SimGateway*>(Module(1))->Receive(message);
    else if (address == 4)
        static_cast<SimM1*>(Module(4))->CanReceive(message);
    else
        return false;
    return true;
}

void SimStand::ScriptUartPeer(const QByteArray& request, const QByteArray& reply)
{
    std::lock_guard<std::mutex> lock(mutex);
    static_cast<SimM1*>(Module(4))->ScriptUartPeer(request, reply);
}

int SimStand::Rs485Poll(const QByteArray& request, QByteArray* answer)
{
    std::lock_guard<std::mutex> lock(mutex);
    // -1 keeps a poll without an answer apart from an answer of zero bytes.
    return static_cast<SimM1*>(Module(4))->Rs485Poll(request, answer) ? answer->size() : -1;
}

void SimStand::ClearFaults()
{
    std::lock_guard<std::mutex> lock(mutex);
    faults.clear();
}

// The names looked up are ORV_Load, ORV_UnLoad, ORV_Close and ORV_Open followed by a space and the
// port letter. Status 0 means success and so removes the fault.
void SimStand::FailExport(const std::string& exportName, uint8_t status)
{
    std::lock_guard<std::mutex> lock(mutex);
    if (status == 0)
        exportFaults.erase(exportName);
    else
        exportFaults[exportName] = status;
}

void SimStand::SetZeroHandle(char port, bool on)
{
    std::lock_guard<std::mutex> lock(mutex);
    if (port == 'A')
        zeroHandleA = on;
    else if (port == 'B')
        zeroHandleB = on;
}

int SimStand::TraceCount()
{
    std::lock_guard<std::mutex> lock(mutex);
    return static_cast<int>(trace.size());
}

// Index 0 is the oldest frame still kept. As in ModuleState, the full length is returned even if
// the buffer took less.
int SimStand::TraceFrame(int index, uint8_t* buffer, int capacity, char* channel)
{
    std::lock_guard<std::mutex> lock(mutex);
    if (index < 0 || index >= static_cast<int>(trace.size()))
        return -1;
    const TraceEntry& entry = trace[static_cast<size_t>(index)];
    if (buffer != nullptr && capacity > 0)
        std::memcpy(buffer, entry.frame.data(), std::min<size_t>(entry.frame.size(), static_cast<size_t>(capacity)));
    if (channel != nullptr)
        *channel = entry.channel;
    return static_cast<int>(entry.frame.size());
}

void SimStand::ClearTrace()
{
    std::lock_guard<std::mutex> lock(mutex);
    trace.clear();
}

// ---- for modules and units ----

SimModule* SimStand::Module(uint8_t address) const
{
    // No lock in this group of helpers: modules and units call them during an exchange, when the
    // mutex is already held.
    const auto it = modules.find(address);
    return it == modules.end() ? nullptr : it->second.get();
}

SimPowerSupply& SimStand::PowerSupply() const
{
    return *static_cast<SimPowerSupply*>(Module(3));
}

// If two units share a serial number, the first in scenario order is found.
SimUnit* SimStand::FindUnitBySerial(uint32_t serial) const
{
    for (const auto& unit : units) {
        if (unit->SerialNumber() == serial)
            return unit.get();
    }
    return nullptr;
}

SimUnit* SimStand::FindUnitByNode(uint8_t nodeId) const
{
    // Several units may share a NodeID; the active one takes precedence, then the one on the BDM
    // plug, then the first in scenario order.
    SimUnit* active = ActiveUnit();
    if (active != nullptr && active->NodeId() == nodeId)
        return active;
    // Then the processor on the BDM plug: a BDM job may have just given it a NodeID that another unit
    // of the bench has as well, and it is the one that has just started at that node.
    SimUnit* first = nullptr;
    for (const auto& unit : units) {
        if (unit->NodeId() != nodeId)
            continue;
        if (unit->OnBdmPlug())
            return unit.get();
        if (first == nullptr)
            first = unit.get();
    }
    return first;
}

SimUnit* SimStand::ActiveUnit() const
{
    // The unit the program talked to stays the one on the stand, unless it is a unit with a supply path
    // of its own that the stand's wiring does not reach: units of other types share the same M1 lines.
    if (activeUnit != nullptr && (activeUnit->OnSupplyPath() || !activeUnit->HasSupplyPath()))
        return activeUnit;
    // The wiring now decides: the first unit it reaches takes over, in scenario order.
    for (const auto& unit : units) {
        if (unit->OnSupplyPath())
            return unit.get();
    }
    // When the wiring reaches no unit, the last active one still counts, and failing that the
    // first of the bench. The result is null only for a bench without units, so callers must test
    // it.
    if (activeUnit != nullptr)
        return activeUnit;
    return units.empty() ? nullptr : units.front().get();
}

double SimStand::SupplyVoltage() const
{
    return PowerSupply().OutputVoltage();
}

// The environment is read at each call, so a change applies from the next wait on. 0 is a valid
// scale; negative, infinite and NaN values count as 1.
double SimTimeScale()
{
    const char* text = std::getenv("ORV_TIME_SCALE");
    if (text == nullptr || *text == '\0')
        return 1.0;
    const double value = std::strtod(text, nullptr);
    return std::isfinite(value) && value >= 0.0 ? value : 1.0;
}

namespace {

// Atomic because the clock may be exchanged while other threads read the time; null selects the
// built-in clock.
std::atomic<uint64_t (*)()> standClock{nullptr};

} // namespace

void SetSimStandClock(uint64_t (*standNowMs)())
{
    standClock.store(standNowMs);
}

uint64_t SimStandMs()
{
    if (uint64_t (*const clock)() = standClock.load())
        return clock();
    // Scaled as the program's own waits are, so a unit's clock runs at the pace the program expects.
    static const auto start = std::chrono::steady_clock::now();
    const double realMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    const double scale = SimTimeScale();
    // At scale 0.1, 50 ms of real time count as 500 ms on the stand, matching waits that were
    // shortened tenfold. At scale 0 there is no such ratio and the clock stands at 0.
    return scale > 0.0 ? static_cast<uint64_t>(realMs / scale) : 0;
}

double SimStandSecondsSince(uint64_t fromMs)
{
    const uint64_t now = SimStandMs();
    // The times are unsigned, so a start later than now, possible after the clock was exchanged,
    // would wrap to a huge span; it gives 0 instead. From 1500 to 4000 is 2.5 seconds.
    return now > fromMs ? static_cast<double>(now - fromMs) / 1000.0 : 0.0;
}
