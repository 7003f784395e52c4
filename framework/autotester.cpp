#include "framework/autotester.h"

#include "framework/unitregistry.h"
#include "framework/unitreply.h"

#include "operations/operationorv.h"
#include "operations/standprotocol.h"
#include "platform/beep.h"
#include "platform/paintedwait.h"
#include "platform/windowthread.h"
#include "stand/orv_exception.h"
#include "stand/standclock.h"
#include "stand/supplyrecord.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDebug>
#include <QDialog>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <thread>

namespace {

enum QuestionKind { MessageQuestion = 0, YesNoQuestion = 1, KeysParamsQuestion = 2 };

} // namespace

// Lives in the tester object's (the window's) thread and hands the waiting report pieces over there.
class ReportCourier : public QObject
{
    Q_OBJECT

public:
    explicit ReportCourier(GenericAutotester* tester)
        : tester(tester)
    {
    }

public slots:
    void Deliver() { tester->DeliverReportPieces(); }

private:
    GenericAutotester* tester;
};

struct GenericAutotester::Question {
    int kind = MessageQuestion;
    QString text;
    bool answered = false;
    bool result = false;
    QString params;
};

GenericAutotester::GenericAutotester(const QString& deviceName, const QString& serialText, QObject* parent,
                                     const QString& nodeIdText)
    : SyncedThread(parent)
    , deviceName(deviceName)
{
    // The tests' statuses cross to the window thread (TestStatusesChanged).
    qRegisterMetaType<QList<int>>("QList<int>");
    bool ok = false;
    serial = serialText.toUInt(&ok, 10);
    if (!ok)
        serial = 0;
    // A text that holds no node id leaves the connection to search the serial number.
    nodeId = NodeIdOfText(nodeIdText);
    deviceType = TestedType(deviceName);

    // The report signals reach the writer through the report lock rather than through Qt's
    // blocking hand-off of the signal's arguments: these run in the emitting thread, and the
    // blocking call that follows carries nothing. The tester thread waits until the window thread
    // has taken its pieces, so the report keeps the order of the run and a restart never overlaps
    // a save or a show.
    reportCourier = std::make_unique<ReportCourier>(this);
    connect(this, SIGNAL(ReportPiecesWaiting()), reportCourier.get(), SLOT(Deliver()), Qt::BlockingQueuedConnection);
    connect(this, &GenericAutotester::TestFactorChanged, this,
            [this](const QString& name) { HandToReport({ReportPiece::TestName, name, QString(), {}}); },
            Qt::DirectConnection);
    connect(this, &GenericAutotester::TestStringAdded, this,
            [this](const QString& line) { HandToReport({ReportPiece::Line, line, QString(), {}}); },
            Qt::DirectConnection);
    connect(this, &GenericAutotester::TestTableAdded, this,
            [this](const ORVTable& table) { HandToReport({ReportPiece::Table, QString(), QString(), table}); },
            Qt::DirectConnection);
    connect(this, &GenericAutotester::ReportResetRequested, this,
            [this](const QString& serialText, const QString& firmwareText) {
                HandToReport({ReportPiece::Reset, serialText, firmwareText, {}});
            },
            Qt::DirectConnection);
}

GenericAutotester::~GenericAutotester()
{
    // The window stops a running tester first; a thread object destroyed while running would
    // take the program down, so the stop is made here when it was forgotten.
    if (isRunning())
        Stop();
    DeleteOperation();
}

// ---- window thread ----

QStringList GenericAutotester::GetTestNames() const
{
    QStringList names;
    for (const GenericAutotestActivity* activity : activities) {
        if (!activity->isOption)
            names << activity->name;
    }
    return names;
}

QStringList GenericAutotester::GetOptionNames() const
{
    QStringList names;
    for (const GenericAutotestActivity* activity : activities) {
        if (activity->isOption)
            names << activity->name;
    }
    return names;
}

QList<bool> GenericAutotester::GetTestSelection() const
{
    QList<bool> selection;
    for (const GenericAutotestActivity* activity : activities) {
        if (!activity->isOption)
            selection << activity->selected;
    }
    return selection;
}

QList<bool> GenericAutotester::GetOptionSelection() const
{
    QList<bool> selection;
    for (const GenericAutotestActivity* activity : activities) {
        if (activity->isOption)
            selection << activity->selected;
    }
    return selection;
}

QList<int> GenericAutotester::GetTestStatuses() const
{
    QList<int> statuses;
    for (const GenericAutotestActivity* activity : activities) {
        if (!activity->isOption)
            statuses << activity->status;
    }
    return statuses;
}

void GenericAutotester::ApplySelection(const QList<bool>& tests, const QList<bool>& options)
{
    if (tests.size() + options.size() != activities.size())
        return;
    int nextTest = 0;
    int nextOption = 0;
    for (GenericAutotestActivity* activity : activities) {
        // A list too short for its kind leaves the rest as they are rather than reading past it.
        if (activity->isOption) {
            if (nextOption < options.size())
                activity->selected = options.at(nextOption++);
        } else if (nextTest < tests.size()) {
            activity->selected = tests.at(nextTest++);
        }
    }
}

void GenericAutotester::SetReportSaver(ORV_report_saver* saver)
{
    // The old writer may be on its way out: nothing of the run may reach it any more, not even a
    // piece that already waits for it (the thread that handed it over is let go all the same).
    std::lock_guard<std::mutex> lock(reportMutex);
    reportSaver = saver;
    reportPieces.clear();
}

void GenericAutotester::HandToReport(ReportPiece piece)
{
    {
        std::lock_guard<std::mutex> lock(reportMutex);
        if (reportSaver == nullptr)
            return;
        reportPieces.push_back(std::move(piece));
    }
    // A blocking call into the window thread from that thread would wait for itself.
    if (reportCourier->thread() == QThread::currentThread())
        DeliverReportPieces();
    else if (!reportPiecesHeld.load())
        emit ReportPiecesWaiting();
}

void GenericAutotester::DeliverReportPieces()
{
    // The writer is replaced only in this thread, so it stays while its pieces are written.
    ORV_report_saver* saver = nullptr;
    std::vector<ReportPiece> pieces;
    {
        std::lock_guard<std::mutex> lock(reportMutex);
        saver = reportSaver;
        pieces.swap(reportPieces);
    }
    if (saver == nullptr)
        return;
    for (const ReportPiece& piece : pieces) {
        switch (piece.kind) {
        case ReportPiece::TestName:
            saver->AppendTestName(piece.text);
            break;
        case ReportPiece::Line:
            saver->AppendString(piece.text);
            break;
        case ReportPiece::Table:
            saver->AppendTable(piece.table);
            break;
        case ReportPiece::Reset:
            saver->ResetReport(piece.text, piece.second);
            break;
        }
    }
}

void GenericAutotester::RequestStop()
{
    {
        std::lock_guard<std::mutex> lock(cancelMutex);
        cancel = true;
        stopRequested = true;
    }
    // The switch-off's attempts from now on are counted against the stop's time (BestEffortPowerOff).
    int64_t none = -1;
    stopAskedMs.compare_exchange_strong(none, int64_t(StandClock::NowMs()));
    AnswerPendingQuestionsNo();
    // Ends a node id search in progress after its current attempt, and the waits of a turn-on or a
    // handler routine at once: the run goes on to its switch-off without them. Reached without a
    // lock, for the run holds its operations across stand commands (their making pauses for the
    // supply): the stop counts itself while it reaches them, and their deletion waits for that count
    // alone. A stop before they are published is the cancel that the run looks at first.
    ++stopsReaching;
    if (OperationORV* const made = stoppable.load()) {
        made->AskStop();
    }
    --stopsReaching;
    // The run's own waits ask the cancel: woken to see it now.
    StandClock::WakeWaits();
}

bool GenericAutotester::AwaitRunEnd(unsigned long ms)
{
    // A run blocked on handing a report piece to the writer waits for this thread: deliver those
    // pieces while waiting, or the run could not end.
    // On the window thread the pieces come with the other events, which the window takes meanwhile
    // (all but user input), looking at the run's end instead of blocking in it.
    if (windowthread::OnWindowThread())
        return windowthread::WaitPainted([this] { return isFinished(); }, QDeadlineTimer(qint64(ms)));
    QElapsedTimer clock;
    clock.start();
    while (!wait(20)) {
        if (clock.elapsed() >= qint64(ms))
            break;
        if (reportCourier->thread() == QThread::currentThread())
            QCoreApplication::sendPostedEvents(reportCourier.get(), QEvent::MetaCall);
    }
    return isFinished();
}

void GenericAutotester::Stop(unsigned long waitMs, unsigned long lastResortMs)
{
    RequestStop();
    if (AwaitRunEnd(waitMs))
        return;
    // Past the bound the run is in a step that the stop does not cut, its switch-off as a rule, whose
    // attempts the stop already counts: it is waited for, never ended by force in the middle of an
    // exchange (which could leave the stand library's lock held and the supply on).
    qWarning() << "AUTOTESTER: the run has not ended" << waitMs << "ms after the stop - waiting for its switch-off.";
    emit StopOutlastsBound(tr("The unit's switch-off is still under way; the window waits for it to end."));
    if (AwaitRunEnd(lastResortMs))
        return;

    // The last resort: a thread stuck inside the stand library, far beyond anything a stand that
    // refuses or answers late takes.
    qWarning() << "AUTOTESTER: thread stop error - termination forced.";
    emit StopOutlastsBound(tr("The test did not end %1 s after the stop: its thread was ended by force.")
                               .arg((waitMs + lastResortMs) / 1000));
    terminate();
    {
        const windowthread::AllowWait allow("a terminated thread, which the system ends at once");
        wait();
    }
    outcome = Outcome::ForcedStop;
    // The test the stop cut short has no verdict, whatever it had set so far.
    NoVerdictForCutTest();
    if (operation != nullptr) {
        // A supply that refuses makes the switch-off seconds of retries: never on the window thread,
        // which stays painted meanwhile (its window says that it switches the unit off).
        // Its report pieces wait for the end: handed over blocking, they would wait for a window
        // thread that cannot take them (one that is closing runs no event loop any more).
        reportPiecesHeld = true;
        windowthread::RunPainted([this] {
            SwitchOffAfterForcedStop();
            // Every run ends with one overall line, this one after its switch-off's words.
            ReportForcedStopVerdict();
            return QString();
        });
        reportPiecesHeld = false;
        if (reportCourier->thread() == QThread::currentThread())
            DeliverReportPieces();
        else
            emit ReportPiecesWaiting();
    } else {
        ReportForcedStopVerdict();
    }
    emit TestFinished();
}

void GenericAutotester::SwitchOffAfterForcedStop()
{
    // Qt cannot pull an object out of a dead thread, and nothing here needs its event delivery: the
    // switch-off is made of direct, blocking stand calls, none of which the stop cuts.
    const StandClock::WholeWaits switchOff;
    const uint64_t beganMs = StandClock::NowMs();
    try {
        SwitchOffWhole();
        TellIfLeftPowered();
    } catch (const ORV_Exception& error) {
        // The stop's own switch-off failed: said in words once it has been tried again, within what is
        // left of the stop's time (it counts as the first attempt).
        SwitchOffAfterStandError(&error, std::max<uint64_t>(1, StandClock::NowMs() - beganMs));
    }
    DeleteOperation();
}

bool GenericAutotester::UnitLeftPowered() const
{
    const Outcome end = outcome.load();
    return end != Outcome::NotRun && end != Outcome::Running && supplyrecord::LeftOn();
}

double GenericAutotester::GetPowerConsumption()
{
    if (operation == nullptr)
        return 0.0;
    return standprotocol::ReadSupply(operation->GetPowerSupplyInfo()).Watts();
}

double GenericAutotester::GetCurrentConsumption()
{
    if (operation == nullptr)
        return 0.0;
    return standprotocol::ReadSupply(operation->GetPowerSupplyInfo()).Amperes();
}

QString GenericAutotester::TestedType(const QString& deviceName)
{
    const int dash = deviceName.lastIndexOf(QLatin1Char('-'));
    return dash >= 0 ? deviceName.left(dash) : deviceName;
}

bool GenericAutotester::IsCancelled() const
{
    std::lock_guard<std::mutex> lock(cancelMutex);
    return cancel;
}

bool GenericAutotester::Sleep(uint32_t ms)
{
    return StandClock::SleepMs(ms, CancelRequest{this});
}

void GenericAutotester::WaitUserResponse(const QString& message)
{
    Ask(MessageQuestion, message, nullptr);
}

bool GenericAutotester::AskUser(const QString& question)
{
    return Ask(YesNoQuestion, question, nullptr);
}

bool GenericAutotester::WaitKeysTestParams(QString& params)
{
    return Ask(KeysParamsQuestion, QString(), &params);
}

void GenericAutotester::PowerOff()
{
    if (operation == nullptr)
        return;
    operation->TurnOff();
    operation->SetVoltage(0);
}

void GenericAutotester::SwitchOffWhole()
{
    operation->AsOneSwitchOff([this] {
        FirstStandError first;
        first.Try([this] { PowerOff(); });
        first.Try([this] { operation->SwitchOffPoweredChannels(); });
        first.Rethrow();
    });
}

void GenericAutotester::RefreshProgress()
{
    if (progress > 100)
        progress = 100;
    if (subProgress > 100)
        subProgress = 100;
    const uint count = activities.isEmpty() ? 1u : static_cast<uint>(activities.size());
    emit ProgressChanged(static_cast<int>(progress + subProgress / count));
}

void GenericAutotester::DeleteOperation()
{
    OperationORV* const gone = operation;
    // Both sides look after they have written (sequentially consistent): a stop that read the
    // operations before they were taken back is counted here, and is done with them in a few steps.
    stoppable = nullptr;
    while (stopsReaching.load() != 0)
        std::this_thread::yield();
    operation = nullptr;
    delete gone;
}

// ---- questions to the technician ----

bool GenericAutotester::Ask(int kind, const QString& text, QString* params)
{
    auto question = std::make_shared<Question>();
    question->kind = kind;
    question->text = text;
    if (QThread::currentThread() == thread()) {
        // Not meant for the window thread, but answering in place is better than waiting for itself.
        Answer(question);
    } else {
        {
            std::lock_guard<std::mutex> lock(questionMutex);
            if (questionsClosed) {
                if (params != nullptr)
                    params->clear();
                return false;
            }
            pendingQuestion = question;
        }
        // A call by name carries nothing of ours across: the window thread takes the question from
        // pendingQuestion under questionMutex, a hand-off the thread sanitizer sees (a functor
        // would be built here and run there behind Qt's own, uninstrumented, event queue lock).
        QMetaObject::invokeMethod(this, "AnswerPendingQuestion", Qt::QueuedConnection);
        std::unique_lock<std::mutex> lock(questionMutex);
        questionAnswered.wait(lock, [&question] { return question->answered; });
        pendingQuestion.reset();
    }
    std::lock_guard<std::mutex> lock(questionMutex);
    if (params != nullptr)
        *params = question->params;
    return question->result;
}

void GenericAutotester::HoldQuestions(bool held)
{
    questionsHeld = held;
    if (held || !questionWaiting)
        return;
    questionWaiting = false;
    QMetaObject::invokeMethod(this, "AnswerPendingQuestion", Qt::QueuedConnection);
}

void GenericAutotester::AnswerPendingQuestion()
{
    // One question at a time: the window's own waits for its answer.
    if (questionsHeld) {
        questionWaiting = true;
        return;
    }
    std::shared_ptr<Question> question;
    {
        std::lock_guard<std::mutex> lock(questionMutex);
        question = pendingQuestion;
    }
    // A question the tester stopped waiting for is gone; a closed one was answered already.
    if (question)
        Answer(question);
}

void GenericAutotester::Answer(const std::shared_ptr<Question>& question)
{
    {
        std::lock_guard<std::mutex> lock(questionMutex);
        if (question->answered)
            return;
    }
    bool result = false;
    QString params;
    switch (question->kind) {
    case MessageQuestion:
        WaitUserResponseSlot(question->text);
        result = true;
        break;
    case YesNoQuestion:
        result = AskUserSlot(question->text);
        break;
    default:
        result = WaitKeysTestParamsSlot(params);
        break;
    }
    {
        std::lock_guard<std::mutex> lock(questionMutex);
        if (!question->answered) {
            question->answered = true;
            question->result = result;
            question->params = params;
        }
    }
    questionAnswered.notify_all();
}

void GenericAutotester::AnswerPendingQuestionsNo()
{
    {
        std::lock_guard<std::mutex> lock(questionMutex);
        questionsClosed = true;
        if (pendingQuestion && !pendingQuestion->answered) {
            pendingQuestion->answered = true;
            pendingQuestion->result = false;
            pendingQuestion->params.clear();
        }
    }
    questionAnswered.notify_all();
    // A question on screen goes away with its answer already given.
    if (auto* dialog = qobject_cast<QDialog*>(openQuestion.data()))
        dialog->done(QDialog::Rejected);
}

bool GenericAutotester::QuestionsClosed()
{
    std::lock_guard<std::mutex> lock(questionMutex);
    return questionsClosed;
}

QAbstractButton* GenericAutotester::ExecOperatorBox(QMessageBox& box, QMessageBox::StandardButton escape)
{
    // The box is modal: the window's "Cancel test" cannot be reached while it is up, so the box offers
    // its own. Escape answers as it did before the box had it.
    QPushButton* cancelButton = box.addButton(tr("Cancel test"), QMessageBox::RejectRole);
    cancelButton->setObjectName(QStringLiteral("buttonCancelTest"));
    box.setEscapeButton(escape);
    // Looked at per showing: the box keeps its last clicked button when it comes back.
    bool cancelPressed = false;
    connect(cancelButton, &QAbstractButton::clicked, &box, [&cancelPressed] { cancelPressed = true; });
    openQuestion = &box;
    for (;;) {
        cancelPressed = false;
        box.exec();
        if (QuestionsClosed())
            return nullptr;
        if (!cancelPressed)
            return box.clickedButton();
        // The window asks whether to cancel, as at its own button; a stop answers this question.
        if (cancelRoute)
            cancelRoute();
        else
            RequestStop();
        if (QuestionsClosed())
            return nullptr;
    }
}

void GenericAutotester::WaitUserResponseSlot(QString message)
{
    platform::Beep();
    QMessageBox box(QMessageBox::Information, QString(), message, QMessageBox::Ok);
    ExecOperatorBox(box, QMessageBox::Ok);
}

bool GenericAutotester::AskUserSlot(QString questiontext)
{
    platform::Beep();
    QMessageBox box(QMessageBox::Question, QString(), questiontext, QMessageBox::Yes | QMessageBox::No);
    box.setDefaultButton(QMessageBox::No);
    QAbstractButton* const answer = ExecOperatorBox(box, QMessageBox::No);
    return answer != nullptr && answer == box.button(QMessageBox::Yes);
}

bool GenericAutotester::WaitKeysTestParamsSlot(QString& params)
{
    paramsResult = false;
    paramsDialog = new QDialog(nullptr);
    paramsDialog->setWindowTitle(tr("Isolated keys check params"));
    auto* layout = new QVBoxLayout(paramsDialog);

    auto* keysRow = new QHBoxLayout;
    QList<QCheckBox*> keys;
    for (const char* key : {"9", "10", "11", "12"}) {
        auto* box = new QCheckBox(QLatin1String(key), paramsDialog);
        box->setObjectName(QStringLiteral("checkBoxKey") + QLatin1String(key));
        box->setChecked(true);
        keysRow->addWidget(box);
        keys << box;
    }
    layout->addLayout(keysRow);

    auto* countRow = new QHBoxLayout;
    countRow->addWidget(new QLabel(tr("Test count: "), paramsDialog));
    auto* count = new QLineEdit(QStringLiteral("30"), paramsDialog);
    count->setObjectName(QStringLiteral("lineEditTestCount"));
    countRow->addWidget(count);
    layout->addLayout(countRow);

    auto* buttonRow = new QHBoxLayout;
    auto* start = new QPushButton(tr("Start test"), paramsDialog);
    start->setObjectName(QStringLiteral("buttonStartTest"));
    auto* cancelButton = new QPushButton(tr("Cancel test"), paramsDialog);
    cancelButton->setObjectName(QStringLiteral("buttonCancelTest"));
    buttonRow->addWidget(start);
    buttonRow->addWidget(cancelButton);
    layout->addLayout(buttonRow);
    connect(start, &QPushButton::clicked, this, &GenericAutotester::StartTestSlot);
    connect(cancelButton, &QPushButton::clicked, this, &GenericAutotester::CancelTestSlot);

    openQuestion = paramsDialog;
    paramsDialog->exec();

    params.clear();
    for (QCheckBox* box : keys)
        params += (box->isChecked() ? box->text() : QStringLiteral("0")) + QLatin1Char(' ');
    params += count->text() + QLatin1Char(' ');
    delete paramsDialog;
    paramsDialog = nullptr;
    return paramsResult;
}

void GenericAutotester::CancelTestSlot()
{
    paramsResult = false;
    if (paramsDialog != nullptr)
        paramsDialog->close();
}

void GenericAutotester::StartTestSlot()
{
    paramsResult = true;
    if (paramsDialog != nullptr)
        paramsDialog->close();
}

#include "autotester.moc"
