#include "loaders/loaderthread.h"

#include "loaders/loglinerelay.h"
#include "platform/closequestions.h"
#include "stand/answers/answerstatement.h"
#include "stand/modules/powersupply.h"
#include "stand/orv_exception.h"
#include "stand/orv_library.h"
#include "stand/standfault.h"
#include "stand/standframe.h"
#include "stand/standclock.h"
#include "stand/supplyrecord.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QMetaMethod>
#include <QStringBuilder>

#include <algorithm>
#include <vector>

namespace {

// Nearly every line is black or red: those two colours are made once.
const QColor& Black()
{
    static const QColor black(Qt::black);
    return black;
}

const QColor& Red()
{
    static const QColor red(Qt::red);
    return red;
}

} // namespace

QString LoaderLogTime()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("hh:mm:ss dd.MM.yyyy"));
}

LoaderThread::LoaderThread(const QStringList* block, int job, QObject* parent)
    : SyncedThread(parent)
    , block(block)
    , job(job)
    , reader([this](const QString& text, const QColor& color) { Log(text, color); })
    , channel(NetworkChannel())
{
}

LoaderThread::~LoaderThread() = default;

bool LoaderThread::SendDataConnected()
{
    if (sendDataConnected < 0)
        sendDataConnected = isSignalConnected(QMetaMethod::fromSignal(&LoaderThread::sendData)) ? 1 : 0;
    return sendDataConnected == 1;
}

bool LoaderThread::LinesTaken()
{
    return lineRelay != nullptr || SendDataConnected();
}

void LoaderThread::Log(const QString& text, const QColor& color)
{
    // Once the stop has cut the job short, the steps it made fail only say so again, and a fault line
    // after the stop's would read as if the unit had failed: nothing is logged until the job puts the
    // stand back.
    if (stopTookEffect && !finishing)
        return;
    if (lineRelay != nullptr)
        lineRelay->Append(text, color);
    if (SendDataConnected())
        emit sendData(text, color);
}

void LoaderThread::LogAnswer(const QByteArray& answer)
{
    const QString text = QStringLiteral("Ответ от устройства: ");
    if (lineRelay != nullptr)
        lineRelay->Append(text, Black(), answer);
    if (SendDataConnected())
        emit sendData(LogLine{text, Black(), answer}.Text(), Black());
}

void LoaderThread::Log(const QString& text, Qt::GlobalColor color)
{
    if (!LinesTaken())
        return;
    Log(text, color == Qt::black ? Black() : color == Qt::red ? Red() : QColor(color));
}

QString LoaderThread::Field(int index) const
{
    return block != nullptr && index < block->size() ? block->at(index) : QString();
}

std::array<char, 2> LoaderThread::NetworkChannel() const
{
    const QByteArray letter = Field(BlockNetwork).toUtf8().left(1);
    return {letter.isEmpty() ? '\0' : letter[0], '\0'};
}

uint8_t LoaderThread::ModuleAddress() const
{
    return static_cast<uint8_t>(Field(BlockAddress).toUInt() & 0xFF);
}

bool LoaderThread::Fail(const QString& redLine, const QString& reason)
{
    Log(redLine, Qt::red);
    emit logTrans(QStringLiteral("FALSE"), 1);
    Reason(reason);
    return false;
}

void LoaderThread::Reason(const QString& own)
{
    emit logTrans(WithUnitChange(standError != nullptr  ? StandFailureText()
                                 : unitFault != nullptr ? standfault::ErrorLine(*unitFault)
                                                        : own),
                  3);
}

QString LoaderThread::WithUnitChange(const QString& reason) const
{
    // The unit is no longer as the job found it: that comes first, whatever else failed.
    const QString changed = UnitChangeText();
    return changed.isEmpty() ? reason : changed + QLatin1Char(' ') + reason;
}

void LoaderThread::Changed(UnitChange change)
{
    unitChange = change;
    emit unitChanged(UnitChangeText());
}

void LoaderThread::Announce(UnitChange atStake)
{
    emit unitChanged(UnitChangeText(atStake));
}

QString LoaderThread::UnitChangeText(UnitChange change) const
{
    // Pages written after the erase make the main program part written, whichever loader wrote them.
    if ((change == UnitChange::FlashErased || change == UnitChange::FlashAndEepromErased) && pagesWritten > 0)
        return tr("The unit's FLASH was erased and the main program written in part (pages written: %1): it is not "
                  "whole.")
            .arg(pagesWritten);
    switch (change) {
    case UnitChange::Nothing: break;
    case UnitChange::FlashAndEepromEraseBegun:
        return tr("The erase of the unit's FLASH and EEPROM was begun: its program may be gone.");
    case UnitChange::FlashAndEepromErased: return tr("The unit's FLASH and EEPROM were erased: its program is gone.");
    case UnitChange::FlashEraseBegun: return tr("The erase of the unit's FLASH was begun: its program may be gone.");
    case UnitChange::FlashErased: return tr("The unit's FLASH was erased: its program is gone.");
    case UnitChange::MainProgramWithoutBoot:
        return tr("The main program was written; the BootROM was not: the unit may not start.");
    case UnitChange::MainProgramWithoutFlag:
        return tr("The main program was written; its flag was not set: the unit may not start it.");
    case UnitChange::MainProgramNotRestarted:
        return tr("The main program was written and its flag set; the unit was not restarted.");
    case UnitChange::BootEraseBegun:
        return tr("The erase of the unit's BootROM was begun and the new BootROM not written whole: the unit may not "
                  "start.");
    case UnitChange::NodeIdRecordBegun:
        return tr("The writing of the NodeID record into the unit's EEPROM was begun: the record may be broken.");
    }
    return QString();
}

void LoaderThread::ForgetStandFailure()
{
    standError.reset();
}

QString LoaderThread::StandFailureText() const
{
    if (standError == nullptr)
        return QString();
    return standfault::ErrorLine(*standError);
}

QString LoaderThread::StoppedText(StopCause cause)
{
    return tr(cause == StopCause::System ? kEndedForTheSystemText : kStoppedText);
}

void LoaderThread::RequestStop()
{
    // Asked in the window thread, where the system's request to end the program answers the
    // question whether to stop: the job then says that the system ended it, not the technician.
    stopCause = platform::closequestions::EndingForTheSystem() ? StopCause::System : StopCause::Technician;
    stopRequested = true;
    stopWake.Notify();
}

bool LoaderThread::Pause(uint32_t ms)
{
    // A pause sleeps whole unless a stop wakes it.
    if (StandClock::SleepMs(ms, [this] { return stopRequested.load() && !finishing; }, stopWake))
        return true;
    TakeStop();
    return false;
}

bool LoaderThread::Refused()
{
    if (!stopRequested || finishing)
        return false;
    TakeStop();
    return true;
}

void LoaderThread::TakeStop()
{
    if (!stopTookEffect)
        Log(StoppedText(stopCause), Qt::red);
    stopTookEffect = true;
}

void LoaderThread::ReportFailure()
{
    // What the steps did, in place of any step that was only under way; the worker's log has it among
    // the job's lines, after its stop or failure and before its end.
    const QString changed = UnitChangeText();
    emit unitChanged(changed);
    if (!changed.isEmpty())
        Log(changed, Qt::red);
    if (stopTookEffect) {
        // The stop is the reason; what the job had changed in the unit by then is said as for a failure,
        // wherever the stop is told (the window, its box and both logs).
        const QString text = WithUnitChange(StoppedText(stopCause));
        emit logTrans(text, 3);
        emit jobStopped(text);
    } else if (standError != nullptr || unitFault != nullptr) {
        // Whichever step gave up on it, the job failed because the stand did, or because the module
        // said what failed in words of its own.
        Reason(QString());
    }
    emit resultProg(0);
}

void LoaderThread::StartPages()
{
    pagesWritten = 0;
    percentSent = -1;
}

void LoaderThread::PageWritten()
{
    // Counted also without a page count: a job that fails after it says how much it wrote.
    ++pagesWritten;
    if (reader.PageCount() == 0)
        return;
    // The page count is the number of pages the writing writes: its last page shows 100.
    const int percent = static_cast<int>(static_cast<uint64_t>(pagesWritten) * 100 / reader.PageCount());
    if (percent != percentSent) {
        emit sendPercent(percent);
        // The job's record follows the pages at the pace of the bar.
        emit unitChanged(UnitChangeText());
    }
    percentSent = percent;
}

// ---- the supply ----

void LoaderThread::RecordSupplyCommand(const uint8_t* payload, int length, bool confirmed, int status, bool answered)
{
    const int lowered = T_M2_PowerSupply::LoweredParts(payload, length);
    if (lowered == 0)
        return;
    if (confirmed) {
        supplyrecord::SwitchedOff(lowered);
        return;
    }
    // The record's problem is read in the program's language wherever the record is told (the main
    // window's line among them), whichever program part failed.
    supplyrecord::SwitchOffFailed(lowered, SupplyProblem(payload, length, status, answered));
    // Refused in the program's end: the connection's switch-off on the way out does not send it again.
    supplyrecord::RefusedInEnd(payload[0] == T_M2_PowerSupply::SetVoltages, lowered);
}

QString LoaderThread::SupplyProblem(const uint8_t* payload, int length, int status, bool answered)
{
    // The numbers name the command and its first operand; a command of one byte has no operand.
    std::array<uint8_t, ORV_Exception::kKeptBytes> bytes{};
    std::copy(payload, payload + std::min<int>(std::max(length, 0), ORV_Exception::kKeptBytes), bytes.begin());
    if (status != 0) {
        // The library's failure is the stand's, said as every stand failure is, its numbers beside it.
        ORV_Exception error(status, standframe::AddressPowerSupply, bytes.data());
        return standfault::ErrorLine(error);
    }
    // Status 0 is the library's success: the exchange went through and the supply's answer is what
    // failed, so a stand error "Error status 0" would name no error at all.
    const QString text = answered ? tr("%1, address %2: command %3, %4 not confirmed (the answer was not its own).")
                                  : tr("%1, address %2: no answer to command %3, %4.");
    return text.arg(ORV_Exception::ModuleName(standframe::AddressPowerSupply))
        .arg(standframe::AddressPowerSupply)
        .arg(bytes[0])
        .arg(bytes[1]);
}

// ---- exchange ----

bool LoaderThread::Command(uint8_t address, const uint8_t* payload, int length)
{
    // One buffer for every frame of the job: a page write makes no allocation of its own.
    frameBuffer.assign({address, 2, static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length & 0xFF)});
    frameBuffer.insert(frameBuffer.end(), payload, payload + length);
    const bool ok = SendCommand(frameBuffer.data());
    Log(ok ? QStringLiteral("Послали команду и получили ответ") : QStringLiteral("Ошибка приема-передачи"),
        ok ? Qt::black : Qt::red);
    return ok;
}

bool LoaderThread::Command(uint8_t address, std::initializer_list<uint8_t> payload)
{
    return Command(address, payload.begin(), static_cast<int>(payload.size()));
}

bool LoaderThread::SendCommand(const uint8_t* frame)
{
    ORV_Library& library = ORV_Library::Instance();
    answeredAsRequested = false;
    answerCame = false;
    frameWent = false;
    // Whatever this command brings is its own answer's or nothing.
    answerData.fill(0);
    answerDataLength = 0;
    if (!library.IsOpened())
        return FaultOf(0, QStringLiteral("стенд не открыт"));
    if (Refused())
        return FaultOf(0, QStringLiteral("работа прервана"));
    // After the stand's failure only the commands that put the stand back go out.
    if (HaltedByStand())
        return FaultOf(0, QStringLiteral("стенд отказал"));
    const uint16_t total = static_cast<uint16_t>(frame[2] * 256 + frame[3] + 4);
    requestBuffer.assign(frame, frame + total);
    if (const uint8_t status = library.Write(channel.data(), requestBuffer.data(), &total); status != 0) {
        Log(QStringLiteral("Не удалось послать данные"), Qt::red);
        return StandFailed(status, requestBuffer.data(), nullptr, 0);
    }
    frameWent = true;
    if (LinesTaken()) {
        // Made once per command and job, and shared by its frames' lines (a long job keeps tens of
        // thousands of them). In one allocation: the builder of two QStrings would copy the first
        // and grow it for the second.
        QString& line = sentLines[frame[4]];
        if (line.isNull())
            line = QStringLiteral("Послали команду: ") % QStringView(CommandName(frame[4]));
        Log(line, Qt::black);
    }
    const bool ok = Exchange();
    Log(ok ? QStringLiteral("Все данные прочитаны") : QStringLiteral("Ответ не верен или отсутствует"),
        ok ? Qt::black : Qt::red);
    return ok;
}

bool LoaderThread::Exchange()
{
    ORV_Library& library = ORV_Library::Instance();
    if (!library.IsOpened())
        return FaultOf(0, QStringLiteral("стенд не открыт"));
    uint8_t buffer[256] = {};
    uint32_t received = sizeof buffer;
    if (const uint8_t status = library.Read(channel.data(), buffer, &received); status != 0) {
        Log(QStringLiteral("Не удалось прочитать данные"), Qt::red);
        return StandFailed(status, requestBuffer.data(), nullptr, 0);
    }
    received = std::min<uint32_t>(received, sizeof buffer);
    // Silence, or an answer whose length is not the one its frame gives, is the stand's: no module
    // answered the command whole.
    if (received < 5 || static_cast<uint32_t>(buffer[2] * 256 + buffer[3] + 4) != received) {
        Log(MissingAnswerLine(buffer, received), Qt::red);
        return StandFailed(0, requestBuffer.data(), buffer, received);
    }
    answerCame = true;
    answeredAsRequested = standframe::AnswersRequest(buffer, static_cast<uint16_t>(received), requestBuffer.data());
    if (LinesTaken()) {
        // An answer like the one before it (a page write's acknowledgement) shares its bytes.
        const auto* const bytes = reinterpret_cast<const char*>(buffer);
        if (lastAnswer.size() != static_cast<int>(received) || !std::equal(bytes, bytes + received, lastAnswer.constData()))
            lastAnswer = QByteArray(bytes, static_cast<int>(received));
        LogAnswer(lastAnswer);
    }
    if (buffer[0] != 0) {
        Log(QStringLiteral("Не совпадает адрес"), Qt::red);
        return StandFailed(0, requestBuffer.data(), buffer, received);
    }
    Log(QStringLiteral("Адрес верен"), Qt::black);
    if (buffer[1] != 2) {
        Log(QStringLiteral("Не верная команда"), Qt::red);
        return StandFailed(0, requestBuffer.data(), buffer, received);
    }
    const Shape shape = ShapeOf(requestBuffer.data(), buffer, received);
    switch (shape) {
    case Shape::NotWhole:
        return StandFailed(0, requestBuffer.data(), buffer, received);
    case Shape::OtherCommand:
        // The module classes take it as the stand's failure too: the module answered, but not this.
        Log(QStringLiteral("Ответ на другую команду"), Qt::red);
        return StandFailed(0, requestBuffer.data(), buffer, received);
    case Shape::Refusal: {
        // A letter answer is the unit's only where the module said what the unit did (the gateway's
        // letter for the unit, its page load's boot loader status, the BDM loader's 'T' and its FLASH
        // refusals), as the one rule judges the error the module classes would raise for it; any other
        // is the stand's.
        const ORV_Exception error = StandErrorOf(0, requestBuffer.data(), buffer, received);
        if (standfault::IsStandModuleError(error))
            return StandFailed(0, requestBuffer.data(), buffer, received);
        // A refusal that names what failed in the unit is the job's reason, in its words.
        if (standfault::IsNumberedRefusal(error))
            KeepUnitFault(error);
        break;
    }
    case Shape::UnitStatus:
    case Shape::Whole:
        break;
    }
    if (!TakeAnswer(buffer, received, shape == Shape::Refusal))
        return FaultOf(0, QStringLiteral("команда не выполнена"));
    return true;
}

LoaderThread::Shape LoaderThread::ShapeOf(const uint8_t* request, const uint8_t* answer, uint32_t received) const
{
    constexpr uint32_t kDataIndex = standframe::kEchoIndex + 1;
    const uint8_t code = request[standframe::kEchoIndex];
    constexpr uint8_t kUnknownCommand = '?';
    if (received < kDataIndex || answer[standframe::kEchoIndex] == kUnknownCommand)
        return Shape::NotWhole;
    if (answer[standframe::kEchoIndex] != code)
        return Shape::OtherCommand;
    const orvanswer::Carried carried = DataOf(request, answer, received);
    // A letter answer by its whole shape, as the module classes recognise one, save that a name comes
    // first: the program name may come unclosed to a loader, and then [N, letter] is a one-letter name.
    // Any other unclosed answer of a command whose data comes closed is cut or over-counted, whatever
    // its bytes.
    if (orvanswer::IsLetterAnswer(answer, static_cast<uint16_t>(received), request, orvanswer::Reader::Loaders))
        return Shape::Refusal;
    if (!carried.closed && !carried.raw
        && !orvanswer::MayComeUnclosed(orvanswer::StatementFor(request[0], code), orvanswer::Reader::Loaders))
        return Shape::NotWhole;
    if (carried.closed && carried.dataLength == 1 && CarriesUnitStatus(request[0], code))
        return Shape::UnitStatus;
    // The module's statement of its answer, the one the module command classes judge by.
    return carried.stated ? Shape::Whole : Shape::NotWhole;
}

QString LoaderThread::MissingAnswerLine(const uint8_t* answer, uint32_t received)
{
    if (received == 0)
        return QStringLiteral("Ответ не пришел");
    // The frame's own count, where its header came.
    const uint32_t stated = received >= standframe::kHeaderLength ? answer[2] * 256u + answer[3] + standframe::kHeaderLength : 0;
    if (stated == 0)
        return QStringLiteral("Ответ пришел не весь: %1 байт, без заголовка").arg(received);
    if (received < stated)
        return QStringLiteral("Ответ пришел не весь: %1 байт из %2").arg(received).arg(stated);
    if (received > stated)
        return QStringLiteral("Ответ длиннее, чем в его заголовке: %1 байт из %2").arg(received).arg(stated);
    return QStringLiteral("Ответ пришел без кода команды: %1 байт").arg(received);
}

orvanswer::Carried LoaderThread::DataOf(const uint8_t* request, const uint8_t* answer, uint32_t received)
{
    if (received <= standframe::kEchoIndex)
        return orvanswer::Carried();
    return orvanswer::CarriedData(request[0], request + standframe::kHeaderLength, standframe::PayloadLength(request),
                                  answer + standframe::kEchoIndex, static_cast<uint16_t>(received - standframe::kEchoIndex));
}

ORV_Exception LoaderThread::StandErrorOf(int status, const uint8_t* request, const uint8_t* answer, uint32_t received)
{
    // The numbers, as the module classes give them: the request's code and first operand when the
    // library failed or nothing came, the answer's first bytes when one came; none read past either.
    std::array<uint8_t, ORV_Exception::kKeptBytes> bytes{};
    const auto keep = [&bytes](const uint8_t* from, uint32_t available) {
        std::copy(from, from + std::min<uint32_t>(available, ORV_Exception::kKeptBytes), bytes.begin());
    };
    const bool answered = status == 0 && answer != nullptr && received > standframe::kEchoIndex;
    // Nothing came at all: silence, which the module classes' exchange sees as the library's read error.
    // The same error, so that the one rule judges it alike (the gateway's wait for the unit among them).
    if (status == 0 && received == 0)
        status = ORV_Library::StatusReadError;
    if (answered)
        keep(answer + standframe::kEchoIndex, received - standframe::kEchoIndex);
    else
        keep(request + standframe::kHeaderLength, standframe::PayloadLength(request));
    ORV_Exception error = answered
        ? ORV_Exception::IncompleteAnswer(request[0], bytes.data(), static_cast<int>(received - standframe::kHeaderLength),
                                          orvanswer::IsLetterAnswer(answer, static_cast<uint16_t>(received), request,
                                                                    orvanswer::Reader::Loaders))
        : ORV_Exception(status, request[0], bytes.data());
    error.KeepData();
    // The stand error names the modules the program's own commands reach; the BDM loader only the
    // loaders reach, by the name the catalogue gives it.
    if (request[0] == standframe::AddressBdmLoader)
        error.moduleName = QCoreApplication::translate("ORV_Exception", "BDM loader (M2)");
    return error;
}

void LoaderThread::KeepUnitFault(const ORV_Exception& error)
{
    Log(standfault::ErrorLine(error), Qt::red);
    if (unitFault == nullptr && !finishing) {
        unitFault = std::make_unique<ORV_Exception>(error);
        unitFault->KeepData();
    }
}

bool LoaderThread::StandFailed(int status, const uint8_t* request, const uint8_t* answer, uint32_t received)
{
    const ORV_Exception error = StandErrorOf(status, request, answer, received);
    // The one rule says whose it is: the gateway's silence after the wait for the unit's first message
    // is the unit's, said as the unit's exchange, and the job goes on to its own reason.
    if (!standfault::IsStandModuleError(error)) {
        Log(standfault::ErrorLine(error), Qt::red);
        return FaultOf(status, QStringLiteral("блок не ответил"));
    }
    // The job keeps the first of its own steps; each failure's line says what this exchange did. A
    // failure while the stand is put back after the job ended is said in its line and in the warning
    // of what was not put back, and leaves the job's result and reason as its steps gave them.
    if (standError == nullptr && !finishing)
        standError = std::make_unique<ORV_Exception>(error);
    Log(standfault::ErrorLine(error), Qt::red);
    return FaultOf(status, QStringLiteral("стенд отказал"));
}

bool LoaderThread::FaultOf(int status, const QString& fault)
{
    exchangeStatus = status;
    exchangeFault = fault;
    return false;
}
