#pragma once
// What both firmware loader windows share: one job at a time in a worker thread, the result
// display, the input checks, the firmware file choice and the two HTML logs of each job.

#include "loaders/loglinerelay.h"
#include "loaders/percentrelay.h"
#include "platform/closerule.h"
#include "platform/jobquestion.h"
#include "platform/syncedthread.h"
#include "stand/log/liverecord.h"

#include <QColor>
#include <QFile>
#include <QPixmap>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QLineEdit;
class QProgressBar;
class QTextEdit;
class QTextEncoder;

class LoaderWindow : public platform::RuledDialog
{
    Q_OBJECT

public:
    LoaderWindow(const QString& logName, const QString& extendedLogName, const QString& serial, const QString& nodeId,
                 QWidget* parent);
    ~LoaderWindow() override;

    // A window whose logs could not be opened does not open at all.
    int exec() override;

    // Waits this long (real time) for a cancelled job to end when the window closes.
    static constexpr int kStopWaitMs = 10000;

    bool JobRunning() const { return !activeWorker.isNull() && !activeWorker->isFinished(); }

public slots:
    void updateData(QString str, QColor color);
    void answerProg(int ans);
    void logRec(QString strLog, int flagLog);
    void readPercent(int per);
    void readNodeID(uchar nID);
    // A step that puts the stand back failed: its line goes into the log at once, and under the
    // job's result when the job has ended.
    void standNotRestored(QString text);
    // The technician's stop cut the job short: its failed result is the stop, not a fault.
    void jobStopped(QString text);
    // What the running job has changed in the unit by now: into its record at once.
    void unitChanged(QString text);

protected:
    // The shared widgets of both forms, bound by the window after its form is built.
    struct Widgets {
        QLabel* fileName = nullptr;
        QLineEdit* serial = nullptr;
        QLineEdit* nodeId = nullptr;
        QProgressBar* progress = nullptr;
        QLabel* image = nullptr;
        QLabel* info = nullptr;
        QLabel* status = nullptr;
    };
    void Bind(const Widgets& bound);

    // The folder "logs", both files; false (after the message) when one cannot be opened.
    bool OpenLogs();
    // A job's start mark, which begins its record in the log files, or its end mark, which ends it.
    void WriteLogMark(bool start);
    // The longest a line of a running job, or what it changed in the unit, waits before its record
    // hands it to the system (real time): a program that dies keeps the record but its last half second.
    static constexpr int kRecordFlushMs = 250;
    // Hands what the running job has logged since the last time to its record.
    void FlushRecord();
    // What begins and ends a job's record in both files; the names of the files whose record could
    // not be written.
    void BeginRecord();
    QStringList EndRecord();
    void ShowResultIcon(const QString& text);
    bool CheckSerial();
    bool CheckNodeID();
    bool CheckFirmwareFile();
    void ChooseFirmwareFile(const QString& filter);

    // The failed job's reason; the log's failure line when the worker gave none.
    QString FailureText() const;
    // A failed job's reason as a line of the log, after its failure line.
    void LogFailureReason();
    // A line that is the whole of a log document (a job refused before it started, a failure at
    // closing): start mark, the line in red, end mark, written to the log files.
    void LogLineOnly(const QString& text);
    // The stand warnings of the job that just ended, in red under its result, which stays as it is.
    void ShowStandWarnings();
    // Adds lines in red under the job's result in the window.
    void AddRedLines(const QStringList& lines);

    // Its buttons, Escape and its close event all come here, out of the close event: the question
    // about a running job, the job's stop and the close job; a close meanwhile changes nothing. False
    // when the technician lets the running job go on.
    bool End() override;

    virtual void SetButtonsEnabled(bool enabled) = 0;
    // A job of the window's own at closing time (switching the supply off); none by default.
    virtual void RunCloseJob() {}

    // Runs one worker to its end while the window keeps processing events (every signal of the
    // worker among them); the window's thread sleeps while no event comes.
    void RunWorker(SyncedThread* worker, std::function<void()> stop);
    // One batch of the worker's log lines for the extended log, kept in order. The view
    // is filled from them only when its document is written (FillExtendedLog): nobody sees the view,
    // and laying out every line of a long job took more time than the job's own work.
    virtual void TakeLogLines(LogLineRelay::Lines&& batch);
    // Appends the kept lines to the extended log's view, in one edit of its document.
    virtual void FillExtendedLog();
    // A document's HTML on its way to its file, piece by piece, in the locale's encoding.
    class DocumentPieces
    {
    public:
        explicit DocumentPieces(QByteArray& bytes);
        ~DocumentPieces();
        // Text, encoded as the whole document converted at once would be: no byte-order mark, and
        // a character split between pieces is carried over.
        void Text(const QString& piece);
        // Bytes already in the locale's encoding, where that is UTF-8.
        bool Utf8() const { return utf8; }
        void Utf8Bytes(const QByteArray& piece);

    private:
        QByteArray& bytes;
        std::unique_ptr<QTextEncoder> encoder;
        bool utf8 = false;
    };
    // Text in the locale's encoding, as a document's piece.
    static QByteArray Encoded(const QString& text);
    // The extended log's whole document as the file takes it, in pieces: the head of the view's empty
    // document and the kept lines (ExtendedLinePieces), which are used up.
    void ExtendedLogPieces(DocumentPieces& to);
    // The kept lines as the view exports them (behind earlier ones unless first), used up. Plain lines
    // are written straight to HTML, in UTF-8 bytes where that is the locale's encoding (a job's tens of
    // thousands of lines cost seconds through the view); when a line the view would take as rich text
    // or treat specially is among them, they go the view's way.
    virtual void ExtendedLinePieces(DocumentPieces& to, bool first);
    // Appends a document's HTML, which pieces hands over piece by piece, to the file, as a job's
    // record is written (logwriting::LiveRecord); false when it cannot be written. A file over the
    // logs' size is started afresh first, its newest part kept in its previous file (logturnover).
    static bool AppendDocument(QFile& file, const std::function<void(DocumentPieces&)>& pieces);
    // A job's record that the disk did not take whole, in its result: the file and how many of its
    // lines are lost; or where it waits while another program writes the log.
    static QString RecordLostText(const QString& file, qint64 lines, const QString& reason);
    static QString RecordAsideText(const QString& aside, const QString& file);
    // The record's own last words when the disk refused its last lines.
    static QString RecordLostHereText(qint64 lines);
    // The whole sequence of a button job around the worker (marks, enabling, result display); whether
    // the job succeeded.
    template <class Worker>
    bool RunButtonJob(const QStringList& block, int job, const QString& successText,
                      const std::function<void(Worker*)>& connectMore)
    {
        WriteLogMark(true);
        SetButtonsEnabled(false);
        ShowResultIcon(QString());
        // Each job shows its own outcome, never an earlier job's reason.
        success = false;
        lastError.clear();
        stopText.clear();
        standWarnings.clear();
        // The worker's log lines wait in the relay until the job has ended. Only the extended log
        // keeps them: without it they go nowhere (the window is modal, so the setting stays as it is
        // until the job has ended).
        LogLineRelay lines([this](LogLineRelay::Lines&& batch) { TakeLogLines(std::move(batch)); });
        Worker worker(&block, job, nullptr);
        if (extendedLog) {
            lines.Attach(&worker);
            // The job's record takes them as it goes.
            liveLines = &lines;
        }
        connect(&worker, &Worker::resultProg, this, &LoaderWindow::answerProg);
        // The step lines pass the relay that takes the job's stop: the status line and the log name
        // the step the job is in when it stops (StepRelay).
        StepRelay steps;
        steps.Attach(&worker);
        connect(&steps, &StepRelay::stepLine, this, &LoaderWindow::logRec);
        captionsShown = 0;
        captionsAhead = 0;
        connect(&worker, &Worker::standNotRestored, this, &LoaderWindow::standNotRestored);
        connect(&worker, &Worker::jobStopped, this, &LoaderWindow::jobStopped);
        connect(&worker, &Worker::unitChanged, this, &LoaderWindow::unitChanged);
        if (connectMore)
            connectMore(&worker);
        buttonJobSuccess = successText;
        RunWorker(&worker, [this, &worker, &steps] { ShowStepAtStop(steps.Stop([&worker] { worker.RequestStop(); })); });
        buttonJobSuccess.clear();
        percents.Deliver();
        lines.Deliver();
        liveLines = nullptr;
        // The result's display takes the flag back for the next one.
        const bool succeeded = success;
        ShowResultIcon(success ? successText : FailureText());
        ShowStandWarnings();
        WriteLogMark(false);
        SetButtonsEnabled(true);
        return succeeded;
    }
    // The worker's percents to the progress bar (readPercent), at the pace the bar can be followed.
    void FollowPercent(LoaderThread* worker) { percents.Attach(worker); }
    // A job that shows nothing (check boxes, switching off).
    template <class Worker>
    void RunQuietJob(const QStringList& block, int job)
    {
        Worker worker(&block, job, nullptr);
        RunWorker(&worker, [&worker] { worker.RequestStop(); });
    }

    Widgets w;
    QFile logFile;
    QFile extendedLogFile;
    std::unique_ptr<QTextEdit> logView;
    std::unique_ptr<QTextEdit> extendedLogView;
    bool success = false;
    QString lastError;
    // The line of a job the technician stopped; empty for a job that ran to its end or failed.
    QString stopText;
    QStringList standWarnings;
    QString firmwarePath;
    QString serialText;
    QString nodeIdText;
    bool logsOpened = false;
    // The technician's choice to keep the extended log, as it was when the job's start mark was
    // written; it holds until the job's end mark.
    bool extendedLog = false;

private:
    // The log's HTML that its record does not have yet.
    QString NewLogHtml();
    // The head of the extended log's document, as the view exports it.
    QString ExtendedLogHead() const;
    // The record's end while the job runs: what it changed in the unit by now, and the document's end.
    QString RecordTail() const;
    // Appends whole documents to the log files, or, while a job's record is open in them, keeps them
    // for its end; the files that could not be written are named in the window.
    void AppendDocuments(const QString& logHtml, const QString& extendedHtml);
    // The job's start or end mark, in the views.
    void MarkLines(bool start);
    void AppendLine(QTextEdit* view, const QString& text, const QColor& color);
    // The technician's choice to keep the extended log.
    static bool ExtendedLogOn();
    // Handles events until the running job has ended or kStopWaitMs have passed; past that it says in
    // the window and the job's log that it waits on, and waits up to windowthread::LastResortMs more.
    void WaitForActiveJob();
    // Handles events until the running job has ended or waitMs have passed; whether it ended in time.
    bool WaitForActiveJob(unsigned long waitMs);
    // What a job the technician cancelled by closing the window really did: stopped, ran to its end
    // (well or not) before the stop took effect, or still runs; empty for a job that reports nothing.
    QString CancelOutcomeText() const;
    // That, in a box before the window goes and in the job's log.
    void TellCancelOutcome();

    QPixmap tickIcon;
    QPixmap blockIcon;
    PercentRelay percents{[this](int percent) { readPercent(percent); }};
    // The extended log's lines not yet in its view, in the batches they came in: a long job's tens of
    // thousands of lines are not moved again on their way to the file.
    std::vector<LogLineRelay::Lines> extendedLines;
    QPointer<SyncedThread> activeWorker;
    std::function<void()> stopActive;
    // The window closed while a job was still running: its close job follows that job.
    bool closeJobPending = false;
    // The cancel's wait went past kStopWaitMs (WaitForActiveJob).
    bool waitedPastBound = false;
    // The text of the running button job's success; empty while none runs.
    QString buttonJobSuccess;
    // The status line's caption has gone into the log with its result.
    bool captionLogged = false;
    // The running button job's step, as its caption names it: what the log names with the step's first
    // result (the status line may say something else meanwhile, a wait's words).
    QString stepCaption;
    // The running button job's captions the status line has taken; those up to captionsAhead, which
    // the job's stop showed before they came (ShowStepAtStop), leave it as it is.
    int captionsShown = 0;
    int captionsAhead = 0;
    // The step the job was in when its stop was asked, in the status line at once: its caption may
    // still be on its way behind the technician's answer.
    void ShowStepAtStop(const StepRelay::AtStop& at);
    // The question whether to cancel the running job: the job's end takes it away.
    platform::JobQuestion cancelQuestion;
    // The running job's record in both files (logwriting::LiveRecord), and the log's HTML in its record
    // so far. Each is one job's document, written as the job goes: its head and its lines so far, a
    // line right behind its start mark that says the job runs, and behind the lines what the job has
    // changed in the unit by now and the document's end, written anew at each flush. A program that
    // dies leaves a whole document that says the job never ended and what it had changed, as of the
    // last flush. At the job's end the running line becomes a comment of its size, and the rest of
    // the document is written where the changes stood: the document is then what the view would
    // export, as a job's document written whole was.
    logwriting::LiveRecord liveLog;
    logwriting::LiveRecord liveExtended;
    // What the job's end says of records the disk did not take whole (RecordLostText, RecordAsideText).
    QStringList recordWords;
    // Records of this window's logs wait aside for another program's lock: tried at each flush's time.
    bool asideWaiting = false;
    QString recordedLogHtml;
    // What the running job has changed in the unit by now, as it said last.
    QString unitChangeText;
    // The relay of the running job's lines, while the extended log keeps them.
    LogLineRelay* liveLines = nullptr;
    QTimer recordTimer;
    // Documents of lines logged alone while a job's record was open, for its end.
    std::vector<std::pair<QString, QString>> laterDocuments;
};
