#include "stand/standfault.h"

#include "stand/bdmrefusals.h"
#include "stand/orv_exception.h"
#include "stand/orv_library.h"
#include "stand/standclock.h"
#include "stand/standframe.h"
#include "stand/supplyrecord.h"

#include <QCoreApplication>

namespace standfault {

QString WhatFailed(const ORV_Exception& error)
{
    auto tr = [](const char* text) { return QCoreApplication::translate("StandFault", text); };
    if (error.status == ORV_Exception::StatusRefused)
        return tr("could not take the command: a value does not fit it (status %1)").arg(error.status);
    if (error.status != 0)
        return tr("did not complete the exchange (status %1)").arg(error.status);
    if (error.data != nullptr && error.data[0] == '?')
        return tr("did not know the command");
    return tr("gave no whole answer to the command");
}

namespace {

// A sentence that names a module (%1, then its address %2): as written, with the word "module" before
// the name, and without it, for a name that holds the word itself (the Russian "Модуль ARM Cortex (M1)"),
// so that no sentence says the word twice.
struct ModuleSentence {
    const char* withWord;
    const char* nameAlone;
};

// The sentence with the module's name and address filled in: the one place that chooses between the two.
QString NamingModule(const ModuleSentence& sentence, const ORV_Exception& error)
{
    const QString word = QCoreApplication::translate("StandFault", "module");
    const bool nameSaysIt = error.moduleName.contains(word, Qt::CaseInsensitive);
    return QCoreApplication::translate("StandFault", nameSaysIt ? sentence.nameAlone : sentence.withWord)
        .arg(error.moduleName)
        .arg(error.address);
}

// The sentence of who failed in a step after the tests, or of the unit's exchange in any step; null for
// a stand module that failed before or in a test (StandFailedSentence).
const ModuleSentence* WhoFailedText(standfault::RunStep step, bool module)
{
    using standfault::RunStep;
    static const ModuleSentence kModuleSwitchOff = {
        QT_TRANSLATE_NOOP("StandFault", "The stand failed in the switch-off at the run's end, not the unit: its module "
                                        "%1 (address %2) %3."),
        QT_TRANSLATE_NOOP("StandFault", "The stand failed in the switch-off at the run's end, not the unit: %1 (address "
                                        "%2) %3.")};
    static const ModuleSentence kUnitSwitchOff = {
        QT_TRANSLATE_NOOP("StandFault", "The exchange with the unit through the module %1 (address %2) failed in the "
                                        "switch-off at the run's end."),
        QT_TRANSLATE_NOOP("StandFault", "The exchange with the unit through %1 (address %2) failed in the switch-off at "
                                        "the run's end.")};
    static const ModuleSentence kModuleCleanUp = {
        QT_TRANSLATE_NOOP("StandFault", "The stand failed in the switch-off after the error, not the unit: its module "
                                        "%1 (address %2) %3."),
        QT_TRANSLATE_NOOP("StandFault", "The stand failed in the switch-off after the error, not the unit: %1 (address "
                                        "%2) %3.")};
    static const ModuleSentence kUnitCleanUp = {
        QT_TRANSLATE_NOOP("StandFault", "The exchange with the unit through the module %1 (address %2) failed in the "
                                        "switch-off after the error."),
        QT_TRANSLATE_NOOP("StandFault", "The exchange with the unit through %1 (address %2) failed in the switch-off "
                                        "after the error.")};
    static const ModuleSentence kUnit = {
        QT_TRANSLATE_NOOP("StandFault", "The exchange with the unit through the module %1 (address %2) failed."),
        QT_TRANSLATE_NOOP("StandFault", "The exchange with the unit through %1 (address %2) failed.")};
    switch (step) {
    case RunStep::SwitchOff: return module ? &kModuleSwitchOff : &kUnitSwitchOff;
    case RunStep::CleanUp: return module ? &kModuleCleanUp : &kUnitCleanUp;
    case RunStep::BeforeTests:
    case RunStep::Test:
        break;
    }
    return module ? nullptr : &kUnit;
}

// An answer that came whole as a module's letter answer: exactly [command, letter] as the frame counts
// it, nothing more. One cut short or over-counted is none, whatever its bytes: it may well hold a 'T'.
bool IsWholeLetterAnswer(const ORV_Exception& error)
{
    return error.status == 0 && error.data != nullptr && error.answerLength == 2 && error.letterAnswer;
}

// The BDM loader's letter answer [command, 'T'] to a command for the unit: nothing answered behind its plug.
constexpr uint8_t kNothingBehindPlug = 'T';

// The BDM loader's whole letter answers that say what the unit did: nothing behind its plug, or the
// unit's FLASH failing a sector erase or a page load (its numbers 2, FLASH errors not reset, and 3,
// the sector's cleanup or the page's write failed). Its numbers 0 (an address off a sector's or page's
// boundary) and 1 (the rate set to BDM) are the stand's side.
bool BdmLoaderSaysUnit(const ORV_Exception& error)
{
    if (!IsWholeLetterAnswer(error) || standfault::IsModulesOwnCommand(error.data[0]))
        return false;
    if (error.data[1] == kNothingBehindPlug)
        return true;
    constexpr uint8_t kFlashErrorsNotReset = 2;
    constexpr uint8_t kFlashWriteFailed = 3;
    return standfault::IsNumberedRefusal(error)
           && (error.data[1] == kFlashErrorsNotReset || error.data[1] == kFlashWriteFailed);
}

} // namespace

bool IsNumberedRefusal(const ORV_Exception& error)
{
    return error.address == standframe::AddressBdmLoader && IsWholeLetterAnswer(error)
           && (error.data[0] == bdmrefusals::kSectorErase || error.data[0] == bdmrefusals::kPageLoad)
           && error.data[1] != kNothingBehindPlug;
}

bool IsStandModuleError(const ORV_Exception& error)
{
    // The BDM loader's plug leads to the unit's processor: its letters may say what the unit did.
    if (error.address == standframe::AddressBdmLoader)
        return !BdmLoaderSaysUnit(error);
    // Only the gateway carries the unit's bus; every other module's failure is the stand's.
    if (error.address != standframe::AddressGateway)
        return true;
    // Byte 0 is the command code: of the request when the library failed, of the answer when the
    // gateway's answer was not whole.
    const uint8_t code = error.data != nullptr ? error.data[0] : 0;
    const uint8_t letter = error.data != nullptr ? error.data[1] : 0;
    constexpr uint8_t kWaitForUnit = 0x1A;
    constexpr uint8_t kUnitFlashPage = 0x0D;
    constexpr uint8_t kUnitRamPage = 0x10;
    if (error.status != 0) {
        // No answer, or none the library could take, or a command refused before it was sent: the
        // gateway failed as a module. Except the wait for the unit's first message, which the gateway
        // answers only once the unit speaks: nothing to read after it (the read error) is the gateway
        // that waited in vain, which may be the unit's silence. A wait the library could not write, or
        // whose answer it could not take (a load, a write or a CRC error, ...), is the stand's.
        return code != kWaitForUnit || error.status != ORV_Library::StatusReadError;
    }
    // An answer that came but was not whole: the unit's only when it is, by its whole shape, the
    // gateway's letter answer [code, letter] (IsGatewayLetterAnswer); any other is the stand's, whatever
    // its bytes: one cut short or over-counted may well hold a 'T' in byte 1.
    if (!IsGatewayLetterAnswer(error))
        return true;
    // A page load's answer letter is the status of the unit's boot loader.
    if (code == kUnitFlashPage || code == kUnitRamPage)
        return false;
    // The gateway's program name and version are its own: a letter to them says nothing of the unit.
    if (IsModulesOwnCommand(code))
        return true;
    switch (letter) {
    case 'T': // the unit did not answer in time (an SDO without answer)
    case 'A': // the unit aborted the object transfer (its own error code)
    case 'N': // the gateway's CAN controller is not active: a unit can take the bus off as well
        return false;
    default:
        // The gateway did not know the command, or found fault with the frame it was given (MOb,
        // handle, identifier, length).
        return true;
    }
}

bool IsModulesOwnCommand(uint8_t code)
{
    constexpr uint8_t kProgramName = 'N';
    constexpr uint8_t kVersion = 'V';
    return code == kProgramName || code == kVersion;
}

bool IsGatewayLetterAnswer(const ORV_Exception& error)
{
    return error.address == standframe::AddressGateway && IsWholeLetterAnswer(error);
}

QString RefusalSentence(const ORV_Exception& error)
{
    const uint8_t number = error.data != nullptr ? error.data[1] : 0;
    const char* const words = error.data != nullptr ? bdmrefusals::Words(error.data[0], number) : nullptr;
    if (words == nullptr) {
        static const ModuleSentence kUnknownNumber = {
            QT_TRANSLATE_NOOP("StandFault", "The module %1 (address %2) refused the command with error number %3, "
                                            "which has no known meaning."),
            QT_TRANSLATE_NOOP("StandFault", "%1 (address %2) refused the command with error number %3, which has no "
                                            "known meaning.")};
        return NamingModule(kUnknownNumber, error).arg(number);
    }
    // The words are the exchange log's, in its catalogue.
    const QString said = QCoreApplication::translate(bdmrefusals::kContext, words);
    static const ModuleSentence kStands = {
        QT_TRANSLATE_NOOP("StandFault", "The module %1 (address %2) refused the command with error number %3: %4."),
        QT_TRANSLATE_NOOP("StandFault", "%1 (address %2) refused the command with error number %3: %4.")};
    static const ModuleSentence kUnits = {
        QT_TRANSLATE_NOOP("StandFault", "The unit's FLASH failed: the module %1 (address %2) refused the command with "
                                        "error number %3: %4."),
        QT_TRANSLATE_NOOP("StandFault", "The unit's FLASH failed: %1 (address %2) refused the command with error "
                                        "number %3: %4.")};
    return NamingModule(IsStandModuleError(error) ? kStands : kUnits, error).arg(number).arg(said);
}

QString StandFailedSentence(const ORV_Exception& error)
{
    static const ModuleSentence kStandFailed = {
        QT_TRANSLATE_NOOP("StandFault", "The stand failed, not the unit: its module %1 (address %2) %3."),
        QT_TRANSLATE_NOOP("StandFault", "The stand failed, not the unit: %1 (address %2) %3.")};
    return NamingModule(kStandFailed, error).arg(WhatFailed(error));
}

QString ErrorLine(const ORV_Exception& error)
{
    if (IsNumberedRefusal(error))
        return RefusalSentence(error) + QLatin1Char(' ') + error.Description();
    const QString who = IsStandModuleError(error)
                            ? StandFailedSentence(error)
                            : NamingModule(*WhoFailedText(RunStep::Test, false), error);
    return who + QLatin1Char(' ') + error.Description();
}

QString RunStandErrorLine(const ORV_Exception& error, RunStep step, const QString& test)
{
    auto tr = [](const char* text) { return QCoreApplication::translate("StandFault", text); };
    // Who failed, and in which step: a module of the stand in its own words (WhatFailed), or the unit's
    // exchange through the gateway, which said what the unit on its bus did (no answer, an aborted
    // transfer).
    const bool module = IsStandModuleError(error);
    const ModuleSentence* const text = WhoFailedText(step, module);
    QString who = text == nullptr ? StandFailedSentence(error) : NamingModule(*text, error);
    if (module && text != nullptr)
        who = who.arg(WhatFailed(error));
    // What it leaves: the judgement, or after the tests the unit's supply as the record holds it.
    QString leaves;
    switch (step) {
    case RunStep::BeforeTests: leaves = tr("The unit was not judged."); break;
    case RunStep::Test: leaves = tr("The test \"%1\" was cut short; the unit was not judged.").arg(test); break;
    case RunStep::SwitchOff:
    case RunStep::CleanUp:
        leaves = supplyrecord::LeftOn() ? tr("The unit's supply may still be on.") : tr("The unit's supply is off.");
        break;
    }
    return who + QLatin1Char(' ') + leaves + QLatin1Char(' ') + error.Description();
}

} // namespace standfault

StandFaultRecord::StandFaultRecord()
    : kept(std::make_shared<Kept>())
{
}

StandFaultRecord::~StandFaultRecord()
{
    // A thread whose work this record ended goes on as after a restart.
    Restart();
}

void StandFaultRecord::Record(const ORV_Exception& error)
{
    if (!standfault::IsStandModuleError(error))
        return;
    {
        std::lock_guard<std::mutex> lock(kept->mutex);
        if (kept->first != nullptr)
            return;
        kept->first = std::make_unique<ORV_Exception>(error);
        kept->first->KeepData();
    }
    // A wait that asks whether the stand failed (a connection's) ends now, on whichever thread it is.
    StandClock::WakeWaits();
    if (!endsWork)
        return;
    StandClock::EndWorkOnFault([faults = kept] {
        std::unique_ptr<ORV_Exception> fault;
        {
            std::lock_guard<std::mutex> lock(faults->mutex);
            if (faults->first != nullptr)
                fault = std::make_unique<ORV_Exception>(*faults->first);
        }
        if (fault != nullptr)
            fault->raise();
    });
}

void StandFaultRecord::Restart()
{
    std::lock_guard<std::mutex> lock(kept->mutex);
    kept->first.reset();
}

std::unique_ptr<ORV_Exception> StandFaultRecord::First() const
{
    std::lock_guard<std::mutex> lock(kept->mutex);
    return kept->first != nullptr ? std::make_unique<ORV_Exception>(*kept->first) : nullptr;
}

StandFaultRecord::EndingWork::EndingWork(StandFaultRecord& ended)
    : record(ended)
    , wasOn(ended.endsWork.load())
    , endBefore(StandClock::WorkEndingFault())
{
    record.endsWork = true;
}

StandFaultRecord::EndingWork::~EndingWork()
{
    if (wasOn)
        return;
    record.endsWork = false;
    StandClock::EndWorkOnFault(std::move(endBefore));
}
