#pragma once
// What both firmware loader workers share: the job's parameter block, the stop request, the signals
// a loader window takes up, and the exchange of one command frame with a stand module (the frame,
// the checks of its answer and their log lines). What an answer carries is its command's statement,
// as the module classes judge it; what a loader takes from it is its own.

#include "loaders/firmware.h"
#include "platform/syncedthread.h"
#include "stand/answers/answerstatement.h"
#include "stand/standclock.h"

#include <QColor>
#include <QStringList>

#include <array>
#include <atomic>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

class LogLineRelay;
class ORV_Exception;

// The time a loader log's start and end lines give: "hh:mm:ss dd.MM.yyyy".
QString LoaderLogTime();

class LoaderThread : public SyncedThread
{
    Q_OBJECT

public:
    // The fields every job's block starts with: serial number, network letter, module address.
    enum BlockField { BlockSerial = 0, BlockNetwork = 1, BlockAddress = 2 };

    LoaderThread(const QStringList* block, int job, QObject* parent);
    ~LoaderThread() override;

    // Who ended a job before its end: the technician (the window's close, its question answered Yes),
    // or the system, whose request to end the program answers that question itself.
    enum class StopCause { Technician, System };
    // Asks the running job to end: the next command is refused, then the job puts the stand back
    // as a failed job does (the unit out of BDM mode; the CAN controller and the supply's channels
    // as the job found them). It switches no supply off: the BDM loader window does on closing. A
    // stop asked while the system ends the program (platform::closequestions) is the system's.
    void RequestStop();
    // The relay that keeps the worker's log lines (each also goes out as sendData); set before the
    // worker starts.
    void KeepLinesIn(LogLineRelay* relay) { lineRelay = relay; }

    // The line of a job that a stop ended, by its cause, in the program's language (StoppedText): in
    // the worker's log where the stop cut the job short, and as the job's reason in place of its step's.
    static constexpr const char* kStoppedText = QT_TRANSLATE_NOOP("LoaderThread", "The job was stopped by the user");
    static constexpr const char* kEndedForTheSystemText =
        QT_TRANSLATE_NOOP("LoaderThread", "The job was ended at the system's request");
    static QString StoppedText(StopCause cause);

    // A command to the stand's supply module, of either loader, that went out: the record of a supply
    // left on takes it as the supply module's own commands do. What it lowers
    // (T_M2_PowerSupply::LoweredParts) feeds nothing when the supply confirmed it (confirmed), and
    // may still feed the unit when not, with what happened (SupplyProblem). Commands that lower nothing
    // leave the record alone.
    static void RecordSupplyCommand(const uint8_t* payload, int length, bool confirmed, int status, bool answered);
    // What happened to a supply command that the supply did not confirm, in the program's language: the
    // library's failure (status, not 0) as the supply module's stand error words it; with the library's
    // status 0 (its success) the supply did not answer, or answered (answered) but not as the
    // command's own answer.
    static QString SupplyProblem(const uint8_t* payload, int length, int status, bool answered);

    // The stand's failure that ended the job: the first exchange of its steps that failed at the stand
    // (the library's status, silence, an answer cut, from another address or mode, another command's
    // echo, an echo alone where data was due, data short or over-counted, a refusal that is not the
    // unit's); null while none came. Whoever runs a job judges the stand by it, as by a module
    // command's stand error.
    const ORV_Exception* StandError() const { return standError.get(); }
    // That failure in the one sentence of a stand failure, in the program's language, with its numbers:
    // "The stand failed, not the unit: its module … gave no whole answer to the command. Error status
    // 0; address 2 (…); error code 3, 13."; empty while none came.
    QString StandFailureText() const;

signals:
    void sendData(QString text, QColor color);
    void resultProg(int code);
    void logTrans(QString text, int flag);
    void sendPercent(int percent);
    void sendNodeID(uchar nodeId);
    // A step that puts the stand back after the job failed, so the stand is not as the main
    // window's connection left it; the job's own result stands.
    void standNotRestored(QString text);
    // Comes before the failed result of a job that the technician's stop cut short: the job did
    // not fail at the unit. text is its line.
    void jobStopped(QString text);
    // What the job has changed in the unit by now, or is about to change with the step under way, in
    // the program's language (empty: nothing): at each step that changes it, at each percent of the
    // pages written, and as it stands before a failed or stopped job's result. The window keeps it in
    // the job's record as it goes, for a record that the program's end cuts short.
    void unitChanged(QString text);

protected:
    QString Field(int index) const;
    uint8_t ModuleAddress() const;
    // A line of the worker's log; none between a stop that cut the job short and the putting back of
    // the stand, where the failing steps would only repeat the stop as faults.
    void Log(const QString& text, const QColor& color);
    // The same for a line in one of Qt's colours, whose colour is made only when the line is taken.
    void Log(const QString& text, Qt::GlobalColor color);
    // Whether the log lines go anywhere (the relay or a connection to sendData): the lines of each
    // frame that are made for the log alone are not made for nobody.
    bool LinesTaken();
    // The red line and the job's "FALSE" with its reason; always false.
    bool Fail(const QString& redLine, const QString& reason);
    // The job's reason: its own words, or the stand's failure (StandFailureText) once one came, since
    // a step that failed on it failed because of the stand.
    void Reason(const QString& own);
    // Waits on the stand clock; false when a stop cuts it short (never while finishing).
    bool Pause(uint32_t ms);
    // True when a stop was asked and the job is not putting the stand back; the first
    // refusal logs the stop's line.
    bool Refused();
    // The failed result of the job ("FALSE" has gone out with its step): a job that a stop cut short
    // gives the stop as its reason, since its step failed only because of it; a real fault keeps its
    // own.
    void ReportFailure();

    // What the job has changed in the unit so far: a job that fails after it says so before its
    // reason (the stand's sentence among them), since the unit is no longer as the technician had it.
    enum class UnitChange {
        Nothing,
        FlashAndEepromEraseBegun,
        FlashAndEepromErased,
        FlashEraseBegun,
        FlashErased,
        MainProgramWithoutBoot,
        MainProgramWithoutFlag,
        MainProgramNotRestarted,
        BootEraseBegun,
        NodeIdRecordBegun,
    };
    void Changed(UnitChange change);
    // A step that changes the unit is under way: the job's record says so from now on, while what the
    // job's end says is only what its steps did (Changed).
    void Announce(UnitChange atStake);
    UnitChange Change() const { return unitChange; }
    // That in the program's language; pages written after an erase count as a main program written in
    // part. Empty while nothing was changed.
    QString UnitChangeText() const { return UnitChangeText(unitChange); }
    QString UnitChangeText(UnitChange change) const;
    // A failed or stopped job's reason after what the job changed in the unit, if anything.
    QString WithUnitChange(const QString& reason) const;
    // Whether the frame of the last command went out to the stand (a stop or the stand's earlier
    // failure refuses one before it is written): a command for the unit may then have been carried out.
    bool FrameWent() const { return frameWent; }

    // The progress of writing pages, over the reader's page count: StartPages before the first,
    // PageWritten after each; a percent is sent when it changes.
    void StartPages();
    void PageWritten();

    // The reason of a job whose unit could not be restarted, as both loaders give it.
    static QString RestartFailedReason() { return tr("The unit could not be restarted"); }

    // One command to the module at address: the frame (address, mode 2, payload length, payload)
    // and its answer, with the exchange's closing line.
    bool Command(uint8_t address, const uint8_t* payload, int length);
    bool Command(uint8_t address, std::initializer_list<uint8_t> payload);
    // A whole frame to the block's network, and its answer; false when the stand is closed, the job
    // is stopped, or the frame or its answer fails (exchangeStatus and exchangeFault then say how).
    bool SendCommand(const uint8_t* frame);

    // The loader's name of a command code, for the line of each frame sent.
    virtual QString CommandName(uint8_t code) const = 0;
    // An answer whose length, address and mode were checked and that ShapeOf found whole, the unit's
    // status, or a letter answer that says what the unit did (letterAnswer: the command was not
    // carried out, and nothing of it is taken): the loader's confirmation lines and what the answer
    // carries into the data area. False on a failed command.
    virtual bool TakeAnswer(const uint8_t* answer, uint32_t length, bool letterAnswer) = 0;
    // Whether the answer to code may carry one byte of the unit's own status before its closing 0x0D in
    // place of the stated data (a page the unit's boot loader refused): the unit's refusal, not a
    // broken answer. The statement gives the echo alone; the status is what the loader reads beyond it.
    virtual bool CarriesUnitStatus(uint8_t /*address*/, uint8_t /*code*/) const { return false; }

    // How an answer whose header was checked stands against its request: whole (its echo, closed by
    // 0x0D unless its answer is raw or may come unclosed to a loader (orvanswer::MayComeUnclosed: the
    // program name, which the loaders only check for its presence), and exactly the data its command's statement
    // gives, DataOf), a letter answer (by its whole shape, orvanswer::IsLetterAnswer: the
    // module did not carry the command out, and says why in its letter), the unit's own status in place
    // of the data (CarriesUnitStatus), another command's answer (its echo is another code: the command
    // is not confirmed, and nothing of it is taken), or not whole ('?' among them: the module did not
    // know the command). Every answer a loader takes bytes from is judged here first, the supply's
    // among them, by the same rules as the module classes judge theirs.
    enum class Shape { Whole, Refusal, UnitStatus, OtherCommand, NotWhole };
    // How an answer of received bytes (header included) carries the data of the request frame's command:
    // the one reading of answers (orvanswer::CarriedData) that the module classes and the exchange log
    // take too; a raw answer's last byte is data whatever it is.
    static orvanswer::Carried DataOf(const uint8_t* request, const uint8_t* answer, uint32_t received);
    Shape ShapeOf(const uint8_t* request, const uint8_t* answer, uint32_t received) const;
    // The exchange of request failed: the library's status (not 0), or with status 0 no answer, or one
    // that was not the request's whole answer (cut, another address, mode or command, data short or
    // over, a refusal that is not the unit's). Whose it is, the one rule says
    // (standfault::IsStandModuleError): the unit's is said in its red line and leaves the job to its
    // step's reason. The job's stand failure is kept (the first), said in a red line in the one
    // sentence, and no command but those that put the stand back goes out any more; one while the
    // stand is put back is said, but is not the job's. answer and received: what came, if anything.
    // Always false.
    bool StandFailed(int status, const uint8_t* request, const uint8_t* answer, uint32_t received);
    // The stand error of a failed exchange of request, built as the module classes build theirs: with
    // the library's status (not 0), or with status 0 and no answer, from the request's code and first
    // operand (nothing at all with status 0 is the library's read error, as their exchange sees it); an answer that came but was not whole (ORV_Exception::IncompleteAnswer) by its first
    // bytes, how many came and whether their whole shape is a letter answer. It holds its own bytes.
    static ORV_Exception StandErrorOf(int status, const uint8_t* request, const uint8_t* answer, uint32_t received);
    // The line of an answer that did not come whole by its frame's count (received bytes): none came,
    // it came cut (the count says more), over-counted (it says less), or without its command code.
    static QString MissingAnswerLine(const uint8_t* answer, uint32_t received);
    // A module's whole answer that says in words of its own what failed in the unit (the BDM loader's
    // FLASH refusals): its red line, and the first one the job's reason (not while the stand is put back).
    void KeepUnitFault(const ORV_Exception& error);
    // The job's stand failure is explained by what the job was given (the BDM loader's supply left
    // off): the job's reason is its own, and whoever runs it does not judge the stand by it.
    void ForgetStandFailure();
    // A stand failure came and the job is not putting the stand back: every command is refused.
    bool HaltedByStand() const { return standError != nullptr && !finishing; }

    const QStringList* block;
    int job;
    firmware::Reader reader;
    // The data of the last answer that was taken; emptied (zeros, length 0) before every command, so
    // that no answer's bytes are ever read as a later one's.
    std::array<uint8_t, 512> answerData{};
    int answerDataLength = 0;
    std::atomic<bool> stopRequested{false};
    // Set before stopRequested: whoever sees the request sees its cause.
    std::atomic<StopCause> stopCause{StopCause::Technician};
    // Wakes a pause when a stop is asked.
    StandClock::Wake stopWake;
    // Set while a failed or ended job puts the stand back: those commands go out despite a stop.
    bool finishing = false;
    // The stop cut the job short: a command was refused or a pause ended early because of it.
    bool stopTookEffect = false;
    uint32_t pagesWritten = 0;
    int percentSent = -1;
    std::vector<uint8_t> frameBuffer;
    std::vector<uint8_t> requestBuffer;
    // How the last command that failed failed, for a reason that names what the module did: the
    // library's status (0 when an answer came but was wrong) and, in the loaders' words, what went
    // wrong ("ответ не пришел"). Set on a failure only: a long job's commands make no text.
    int exchangeStatus = 0;
    QString exchangeFault;
    // Whether the last command's answer came whole (its length as its frame says), whatever it said.
    bool answerCame = false;
    // Whether the last command's frame was written to the stand (FrameWent).
    bool frameWent = false;
    // Keeps how the exchange failed; always false.
    bool FaultOf(int status, const QString& fault);
    // Whether the last answer was the whole answer to its command (standframe::AnswersRequest), which
    // the loaders' own checks of an answer do not ask, but a supply command's confirmation does.
    bool answeredAsRequested = false;

private:
    // Whether sendData has a receiver; the worker's connections are made before it starts, and it
    // looks once (-1: not yet).
    bool SendDataConnected();
    LogLineRelay* lineRelay = nullptr;
    int sendDataConnected = -1;
    // The stop has cut the job short; its line is logged once.
    void TakeStop();
    // The block's network letter as the stand library's channel name.
    std::array<char, 2> NetworkChannel() const;
    bool Exchange();
    // The block's channel name, taken once: the block stays as it is while the job runs.
    const std::array<char, 2> channel;
    // The log line of each command sent, by its code, made when first sent; the last answer.
    std::array<QString, 256> sentLines;
    QByteArray lastAnswer;
    // The line of an answer's bytes.
    void LogAnswer(const QByteArray& answer);
    // The first stand failure of the job, with its own copy of the answer's first bytes.
    std::unique_ptr<ORV_Exception> standError;
    // The first whole answer in which a module said what failed in the unit (KeepUnitFault).
    std::unique_ptr<ORV_Exception> unitFault;
    UnitChange unitChange = UnitChange::Nothing;
};
