#include "selftest/selftestdialog.h"

#include "framework/enterkey.h"
#include "framework/look.h"
#include "framework/switchoffnotice.h"
#include "framework/textlines.h"
#include "platform/endclock.h"
#include "platform/paintedwait.h"

#include "loaders/bdmthread.h"
#include "stand/log/orv_log_saver.h"
#include "stand/orv_exception.h"
#include "stand/standclock.h"
#include "stand/standfault.h"
#include "stand/supplyrecord.h"
#include "ui_selftestdialog.h"

#include <QAbstractEventDispatcher>
#include <QMessageBox>
#include <QPixmap>
#include <QRegularExpression>
#include <QtDebug>

#include <exception>

namespace {

const char* const kPassedIcon = ":/img/tick_32.png";
const char* const kFailedIcon = ":/img/Close.png";
const char* const kUnknownIcon = ":/img/unknown.png";

// The most turns the window thread takes to take what the technician asked during a check's waits (a
// close of the main window reaches this window through a few queued steps, a turn each): it stops at
// the first turn that finds nothing pending. Turns, not time: a busy machine takes as many.
constexpr int kTakeInputTurns = 50;

} // namespace

SelfTestDialog::SelfTestDialog(QWidget* parent)
    : RuledDialog(parent, QDialog::Accepted)
    , ui(new Ui_SelfTestDialog)
{
    ui->setupUi(this);
    ui->ProgressBar->setValue(0);
    ui->ProgressBar->hide();

    resultLabels = {ui->ResultLabel1, ui->ResultLabel2, ui->ResultLabel3, ui->ResultLabel4,
                    ui->ResultLabel5, ui->ResultLabel6, ui->ResultLabel7, ui->ResultLabel8};
    statusIcons = {ui->StatusIconLabel1,  ui->StatusIconLabel2,  ui->StatusIconLabel3,  ui->StatusIconLabel4,
                   ui->StatusIconLabel5,  ui->StatusIconLabel6,  ui->StatusIconLabel7,  ui->StatusIconLabel8,
                   ui->StatusIconLabel9,  ui->StatusIconLabel10, ui->StatusIconLabel11, ui->StatusIconLabel12,
                   ui->StatusIconLabel13, ui->StatusIconLabel14, ui->StatusIconLabel15, ui->StatusIconLabel16,
                   ui->StatusIconLabel17, ui->StatusIconLabel18, ui->StatusIconLabel19, ui->StatusIconLabel20,
                   ui->StatusIconLabel21};

    // Rows whose checks the stand does not offer the technician.
    for (QWidget* widget : std::initializer_list<QWidget*>{
             ui->TestButton1, ui->ResultLabel1, ui->TestNameLabel1, ui->StatusIconLabel1,
             ui->TestButton4, ui->ResultLabel4, ui->TestNameLabel4, ui->StatusIconLabel4,
             ui->TestButton19, ui->TestNameLabel19, ui->StatusIconLabel19,
             ui->TestButton15, ui->TestNameLabel15, ui->StatusIconLabel15,
             ui->ResultLabel6, ui->ResultLabel7, ui->ResultLabel8})
        widget->hide();

    // The window keeps the size it opens with, so that no button moves under the pointer: the
    // progress bar keeps its room while hidden, and a result label is as wide as its longest text.
    QSizePolicy barPolicy = ui->ProgressBar->sizePolicy();
    barPolicy.setRetainSizeWhenHidden(true);
    ui->ProgressBar->setSizePolicy(barPolicy);
    // The label measures each text itself: its text's drawn width is a pixel or two more than the
    // font's advance, which cut the longest text at the window's least size.
    for (QLabel* label : resultLabels) {
        const QString shown = label->text();
        int widest = 0;
        QStringList texts{tr("Result: passed"), tr("Result: failed"), tr("Result: none")};
        if (label == ui->ResultLabel8)
            texts << CartridgeSilence(127);
        for (const QString& text : texts) {
            label->setText(text);
            widest = qMax(widest, label->minimumSizeHint().width());
        }
        label->setText(shown);
        label->setMinimumWidth(widest);
    }
    // The status line has its room from the start, so that its text moves nothing when it comes.
    int statusWidth = 0;
    for (const QString& text : {PreparingText(), RestoringText(), CanWaitText(), RonkStartText(),
                                RonkAttemptText(kRonkAttempts), BdmReadText(), CartridgeStartText(),
                                CartridgeAskText(127), LogWaitText(), CloseWaitText()}) {
        ui->StatusLabel->setText(text);
        statusWidth = qMax(statusWidth, ui->StatusLabel->minimumSizeHint().width());
    }
    ui->StatusLabel->setMinimumWidth(statusWidth);
    ui->StatusLabel->clear();
    // A warning is longer than the line: it wraps instead of widening the window.
    ui->StatusLabel->setWordWrap(true);
    // The status line and the results say what the stand answered, as text.
    textlines::KeepLabelsPlain(this);

    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    KeepEnterInFields(this);
    adjustSize();
    look::FitOnFirstShow(this);

    // A close during a check waits for it (RunCheck holds it): the window says so and ends the check's box.
    closeRule.OnHeld([this](bool first) { TakeHeldClose(first); });

    // The stand operations are made at once, away from the window thread: the supply's making pauses
    // for it. A log they could not have is said once the window is up (showEvent).
    RunOnStand([] {});
}

SelfTestDialog::~SelfTestDialog()
{
    // A window closed has ended its operations already; one deleted without a close ends them here,
    // while the other windows stay painted.
    EndOperation();
    delete ui;
}

bool SelfTestDialog::End()
{
    EndOperation();
    return true;
}

void SelfTestDialog::showEvent(QShowEvent* event)
{
    RuledDialog::showEvent(event);
    // Queued: the box's loop runs once the window's show is over, not inside it.
    if (logRefusalUntold)
        QMetaObject::invokeMethod(this, [this] { SayLogRefused(); }, Qt::QueuedConnection);
}

void SelfTestDialog::SayLogRefused()
{
    // Said once: by the first of the window's show and a check; not by a window on its way out.
    if (!logRefusalUntold || ending)
        return;
    logRefusalUntold = false;
    const platform::CloseRule::Hold hold(closeRule);
    // The controls are live until the box is up: none may start a check meanwhile.
    HoldControls(true);
    textlines::PlainMessageBox box(QMessageBox::Critical, windowTitle(), OperationORV::LogRefusedText(),
                                   QMessageBox::Ok, this);
    RunBox(box);
    HoldControls(false);
    // The window goes once the box has: the main window keeps what the box said.
    if (closeRule.Held())
        emit resultAtClose(LogRefusedLine());
}

void SelfTestDialog::EndOperation()
{
    if (ending)
        return;
    ending = true;
    // The window stays in view until its exchange log has its last lines, and says so while another
    // program holds the logs' lock.
    HoldControls(true);
    const QString before = ui->StatusLabel->text();
    const bool warning = !ui->StatusLabel->styleSheet().isEmpty();
    // The lines the end left held behind the lock at the bound stay said, as a warning.
    switchoffnotice::LogWaitWords words(
        [] { return ORV_log_saver::AnyWaitingForLock(); },
        [this, &before, warning](bool waiting) {
            if (waiting)
                ShowStatus(LogWaitText());
            else
                ShowStatus(before, warning);
        },
        [this](const QString& held) { ShowStatus(held, true); });
    RunAway(
        [this] {
            {
                const std::lock_guard<std::mutex> stopping(stoppableLock);
                stoppable = nullptr;
            }
            operation.reset();
            powerSupply = nullptr;
            gateway = nullptr;
            m1 = nullptr;
            m4 = nullptr;
            m3 = nullptr;
        },
        [&words] { words.Look(); });
    words.End();
    HoldControls(false);
    ending = false;
}

void SelfTestDialog::RunAway(const std::function<void()>& work, const std::function<void()>& meanwhile)
{
    std::exception_ptr error;
    standWork.Run([this, &work, &error] { WatchedWork(work, error); },
                  [&meanwhile] {
                      // A close during a check is taken at once by the painted wait itself: it ends the check.
                      if (meanwhile)
                          meanwhile();
                  });
    if (error)
        std::rethrow_exception(error);
}

void SelfTestDialog::WatchedWork(const std::function<void()>& work, std::exception_ptr& error)
{
    const std::lock_guard<std::mutex> standing(standLock);
    const StandClock::WaitWatch watch([](uint32_t, const std::function<bool()>*) {});
    {
        const std::lock_guard<std::mutex> watching(watchLock);
        runningWatch = &watch;
    }
    try {
        work();
    } catch (...) {
        error = std::current_exception();
    }
    const std::lock_guard<std::mutex> watching(watchLock);
    standWaitedMs += watch.WholeMs();
    runningWatch = nullptr;
}

uint64_t SelfTestDialog::StandWaitedMs() const
{
    const std::lock_guard<std::mutex> watching(watchLock);
    return standWaitedMs + (runningWatch != nullptr ? runningWatch->WholeMs() : 0);
}

SelfTestDialog::WholeWork::WholeWork(SelfTestDialog& dialog)
    : dialog(dialog)
{
    ++dialog.wholeWork;
}

SelfTestDialog::WholeWork::~WholeWork()
{
    --dialog.wholeWork;
}

void SelfTestDialog::StandWork(const std::function<void()>& work, bool cuttable, StandOutcome& outcome)
{
    if (operation == nullptr) {
        operation = std::make_unique<OperationORV>();
        const std::lock_guard<std::mutex> stopping(stoppableLock);
        stoppable = operation.get();
        powerSupply = &operation->powerSupply;
        gateway = &operation->gateway;
        m1 = &operation->m1;
        m4 = &operation->m4;
        m3 = &operation->m3;
        outcome.logRefused = !operation->IsLogging();
    }
    try {
        if (cuttable)
            outcome.cut = !StandClock::RunCutByStop([this] { return CloseCuts(); }, work);
        else
            work();
    } catch (...) {
        outcome.error = std::current_exception();
    }
}

void SelfTestDialog::RunOnStand(const std::function<void()>& work)
{
    StandOutcome outcome;
    // A check's work ends at a close of the window; what puts the stand back does not.
    const bool cuttable = checkRunning && wholeWork == 0;
    RunAway([this, &work, &outcome, cuttable] { StandWork(work, cuttable, outcome); });
    // The window says it in a box of its own (SayLogRefused); the making told the error output.
    if (outcome.logRefused)
        logRefusalUntold = true;
    if (outcome.error)
        std::rethrow_exception(outcome.error);
    if (outcome.cut)
        throw CheckCut{};
}

void SelfTestDialog::RunOnStandLater(std::function<void()> work, std::function<void(bool)> then)
{
    auto outcome = std::make_shared<StandOutcome>();
    const bool cuttable = checkRunning && wholeWork == 0;
    standWork.Queue(
        [this, work = std::move(work), outcome, cuttable] {
            std::exception_ptr error;
            WatchedWork([this, &work, &outcome, cuttable] { StandWork(work, cuttable, *outcome); }, error);
        },
        [this, outcome, then = std::move(then)] {
            if (outcome->logRefused)
                logRefusalUntold = true;
            if (outcome->error) {
                // A stand error of a reading or a setting is dropped, as the value boxes always have.
                try {
                    std::rethrow_exception(outcome->error);
                } catch (const ORV_Exception&) {
                } catch (const std::exception& error) {
                    qWarning() << "Self test stand work ended by an error:" << error.what();
                } catch (...) {
                    qWarning() << "Self test stand work ended by an unknown error";
                }
            }
            // A close of the window cut it: nothing is shown or said of it any more.
            then(!outcome->error && !outcome->cut);
        });
}

void SelfTestDialog::SetTestResult(uint check, int result)
{
    if (check < 1 || check > kChecks)
        return;
    if (check <= kLabelledChecks) {
        const QString text = result > 0 ? tr("Result: passed") : result == 0 ? tr("Result: failed") : tr("Result: none");
        resultLabels[check - 1]->setText(text);
    }
    const char* icon = result > 0 ? kPassedIcon : result == 0 ? kFailedIcon : kUnknownIcon;
    statusIcons[check - 1]->setPixmap(QPixmap(QLatin1String(icon)));
    readPercent(0);
    ui->ProgressBar->hide();
}

void SelfTestDialog::readPercent(int per)
{
    if (per > 99) {
        ui->ProgressBar->setValue(100);
        return;
    }
    if (!ui->ProgressBar->isVisible()) {
        ui->ProgressBar->setEnabled(true);
        ui->ProgressBar->show();
    }
    ui->ProgressBar->setValue(per);
}

void SelfTestDialog::readNodeID(uchar nID)
{
    nodeId = nID;
}

QString SelfTestDialog::PreparingText()
{
    return tr("Preparing the stand for the check...");
}

QString SelfTestDialog::RestoringText()
{
    return tr("Putting the stand back after the check...");
}

QString SelfTestDialog::CanWaitText()
{
    return tr("Waiting for an answer on the CAN bus...");
}

QString SelfTestDialog::RonkStartText()
{
    return tr("Waiting for the RS-485 sensor to start...");
}

QString SelfTestDialog::RonkAttemptText(int attempt)
{
    return tr("Asking the RS-485 sensor: try %1 of %2...").arg(attempt).arg(kRonkAttempts);
}

QString SelfTestDialog::BdmReadText()
{
    return tr("Reading the unit through the BDM loader...");
}

QString SelfTestDialog::CartridgeStartText()
{
    return tr("Waiting for the cartridge to start...");
}

QString SelfTestDialog::CartridgeAskText(int node)
{
    return tr("Asking the cartridge at NodeID %1...").arg(node);
}

QString SelfTestDialog::LogWaitText()
{
    return tr("Waiting for another program to release the exchange log...");
}

QString SelfTestDialog::CloseWaitText()
{
    return tr("The window will close when the running check has ended.");
}

QString SelfTestDialog::CheckTitle(uint number) const
{
    return findChild<QLabel*>(QStringLiteral("TestNameLabel%1").arg(number))->text();
}

QString SelfTestDialog::ResultLine(const QString& title, Outcome outcome)
{
    switch (outcome) {
    case Outcome::Passed:
        return tr("ORV self test: %1 passed.").arg(title);
    case Outcome::Failed:
        return tr("ORV self test: %1 failed.").arg(title);
    case Outcome::Undecided:
        break;
    }
    return tr("ORV self test: %1 ended without a result.").arg(title);
}

QString SelfTestDialog::LogRefusedLine()
{
    return tr("ORV self test: unable to create the exchange log.");
}

QString SelfTestDialog::LeftPoweredProblem()
{
    const supplyrecord::State left = supplyrecord::Current();
    return left.LeftOn() ? left.problem : QString();
}

void SelfTestDialog::ShowStatus(const QString& text, bool warning)
{
    const QString shown = !warning && closeRule.Held() ? CloseWaitText() : text;
    ui->StatusLabel->setStyleSheet(warning ? QStringLiteral("color: rgb(255, 0, 0)") : QString());
    ui->StatusLabel->setText(shown);
    emit statusShown(shown);
}

int SelfTestDialog::RunBox(QDialog& box, const std::function<void()>& opening)
{
    // A close asked for during the wait before the box comes first: then the box does not open.
    TakeInputOfTheWait();
    if (closeRule.Held())
        return QDialog::Rejected;
    if (opening)
        opening();
    openBoxes.emplace_back(&box);
    const int result = box.exec();
    openBoxes.pop_back();
    return result;
}

void SelfTestDialog::TakeHeldClose(bool first)
{
    // A warning on the line stays: the close changes nothing of what it says. Outside a check (the
    // box of the log's refusal) the window goes as soon as the box has gone: there is nothing to wait for.
    if (first && checkRunning && ui->StatusLabel->styleSheet().isEmpty())
        ShowStatus(CloseWaitText());
    // The window goes once the held close is made: a check's waits and stand work end now (the stand is
    // put back whole after them), and a check asked for meanwhile begins none.
    if (!closeAsked.exchange(true)) {
        StandClock::WakeWaits();
        if (bdmWorker != nullptr)
            bdmWorker->RequestStop();
        // A turn-on or a handler routine of the operations (the CAN check's preparation) is cut by
        // their own stop only: without it the close waited for the rest of the preparation's pauses.
        // The window goes; its putting back is a switch-off, which no stop cuts.
        if (checkRunning) {
            const std::lock_guard<std::mutex> stopping(stoppableLock);
            if (stoppable != nullptr)
                stoppable->AskStop();
        }
    }
    // Queued: the close may come inside a close event, or inside a box's own loop; a box closed
    // meanwhile is left alone.
    QMetaObject::invokeMethod(
        this,
        [boxes = openBoxes] {
            for (auto box = boxes.rbegin(); box != boxes.rend(); ++box) {
                if (*box != nullptr && (*box)->isVisible())
                    (*box)->reject();
            }
        },
        Qt::QueuedConnection);
}

void SelfTestDialog::TakeInputOfTheWait()
{
    // The check's controls are held off and every other window is blocked: what is taken here is a
    // close of this window or of the main window, or Escape, which the close rule holds.
    QAbstractEventDispatcher* const dispatcher = QAbstractEventDispatcher::instance();
    for (int turn = 0; dispatcher != nullptr && turn < kTakeInputTurns && dispatcher->processEvents(QEventLoop::AllEvents);
         ++turn) {
    }
}

void SelfTestDialog::AdvanceProgress(int step)
{
    readPercent(ui->ProgressBar->value() + step);
}

void SelfTestDialog::HoldControls(bool hold)
{
    for (QPushButton* button : findChildren<QPushButton*>(QRegularExpression(QStringLiteral("^TestButton\\d+$"))))
        button->setEnabled(!hold);
    ui->CloseButton->setEnabled(!hold);
}

void SelfTestDialog::Wait(uint32_t ms)
{
    StandClock::SleepMs(ms);
}

void SelfTestDialog::BestEffort(const Steps& steps)
{
    for (const std::function<void()>& step : steps) {
        try {
            step();
        } catch (const ORV_Exception& error) {
            qDebug() << "Self test clean-up step failed: status" << error.status << "address" << error.address;
        }
    }
}

void SelfTestDialog::RunSteps(const Steps& steps)
{
    for (const std::function<void()>& step : steps)
        step();
}

void SelfTestDialog::TurnOff()
{
    if (!switchOffFollows)
        operation->TurnOnBlock(OperationORV::TURN_OFF, 0, 0);
}

QString SelfTestDialog::SwitchSupplyOff()
{
    // Stand work: the caller runs it away from the window thread.
    // The channels first, straight at the supply: no fault of another module may keep them on.
    BestEffort({[this] { powerSupply->SetChannelValues(T_M2_PowerSupply::Voltage, 3, 0, 0, 1, 0, 2, 0); },
                [this] { powerSupply->SwitchChannels(0, 7); }});
    try {
        operation->TurnOnBlock(OperationORV::TURN_OFF, 0, 0);
    } catch (const ORV_Exception& error) {
        qDebug() << "Self test switch-off: status" << error.status << "address" << error.address;
        // The normal switch-off stopped at a failing module: open the paths it did not reach.
        uint8_t zeros[6] = {};
        BestEffort({[this] { m4->SendLoadWord(0); }, [this] { m4->SendSupplyWord(0); },
                    [this] { m1->SetPowerConnection(0); },
                    [this, &zeros] { m3->Sync(OperationORV::SYNC_POWER_LOAD, 2, zeros); },
                    [this, &zeros] { m3->Sync(OperationORV::SYNC_TEST, 2, zeros); }});
    }
    // The supply's own commands wrote what may still be on.
    return LeftPoweredProblem();
}

void SelfTestDialog::TellLeftPowered(const QString& problem)
{
    const QString text = switchoffnotice::SwitchOffFailedText(problem);
    // The exchange log is the operations' and is written from stand work only; a close does not cut it.
    const WholeWork whole(*this);
    RunOnStand([this, &text] { switchoffnotice::LogSwitchOffFailure(operation.get(), text); });
    ShowStatus(text, true);
    textlines::PlainMessageBox box(QMessageBox::Warning, windowTitle(), text, QMessageBox::Ok, this);
    RunBox(box);
}

void SelfTestDialog::TellStandFailed(const ORV_Exception& error)
{
    ShowStatus(standfault::ErrorLine(error), true);
}

void SelfTestDialog::RunCheck(uint number, const std::function<Outcome()>& steps, const Steps& undo)
{
    if (checkRunning)
        return;
    RunHeldCheck(number, steps, undo);
    // The check has ended: the window's word that a close waits for it goes with it.
    if (ui->StatusLabel->text() == CloseWaitText())
        ShowStatus(QString());
}

void SelfTestDialog::RunHeldCheck(uint number, const std::function<Outcome()>& steps, const Steps& undo)
{
    // A close meanwhile comes once the check has ended and the stand is left safe.
    const platform::CloseRule::Hold hold(closeRule);
    // A check asked for before the window said that it has no log says it first, as a box of the check.
    SayLogRefused();
    checkRunning = true;
    HoldControls(true);
    SetTestResult(number, -1);
    ShowStatus(QString());

    Outcome outcome = Outcome::Failed;
    QString leftPowered;
    bool interrupted = false;
    std::unique_ptr<ORV_Exception> standFailure;
    try {
        outcome = steps();
    } catch (const CheckCut&) {
        // A close of the window cut the check short: it has no result.
        qDebug() << "Self test" << number << "ended by the window's close";
        endclock::Phase(QStringLiteral("the self test's check %1 cut by the close").arg(number));
        outcome = Outcome::Undecided;
        interrupted = true;
    } catch (const ORV_Exception& error) {
        qDebug() << "Self test" << number << "stand error: status" << error.status << "address" << error.address
                 << error.moduleName;
        if (standfault::IsStandModuleError(error)) {
            // The undo's exchanges come before it is said.
            standFailure = std::make_unique<ORV_Exception>(error);
            standFailure->KeepData();
        }
        outcome = Outcome::Failed;
        interrupted = true;
    } catch (const std::exception& error) {
        qWarning() << "Self test" << number << "ended by an error:" << error.what();
        outcome = Outcome::Failed;
        interrupted = true;
    }
    // From here on the stand is put back whole, whatever a close asks.
    const WholeWork whole(*this);
    if (interrupted) {
        ShowStatus(RestoringText());
        const bool closing = outcome == Outcome::Undecided;
        leftPowered = OnStand([this, &undo, closing] {
            QString problem;
            const auto putBack = [this, &undo, &problem, closing] {
                switchOffFollows = closing;
                BestEffort(undo);
                switchOffFollows = false;
                problem = SwitchSupplyOff();
            };
            if (!closing) {
                putBack();
                return problem;
            }
            // The window goes: its stand operations are stopped (TakeHeldClose), and what is put back is
            // one switch-off, in which the full switch-off sends no step again that went through before
            // it (the channels' 0 V and off): the close is taken within its bound in every step of a check.
            operation->AskStop();
            operation->AsOneSwitchOff(putBack);
            return problem;
        });
        endclock::Phase(QStringLiteral("the self test's check %1: the stand put back").arg(number));
    }

    ShowStatus(QString());
    if (outcome != Outcome::Undecided)
        SetTestResult(number, outcome == Outcome::Passed ? 1 : 0);
    if (standFailure != nullptr)
        TellStandFailed(*standFailure);
    if (!leftPowered.isEmpty())
        TellLeftPowered(leftPowered);
    // A close asked for during the check's last wait is taken while the check still holds it. The
    // window goes once the check has ended, before its row could be read: the main window keeps the
    // result.
    TakeInputOfTheWait();
    if (closeRule.Held())
        emit resultAtClose(ResultLine(CheckTitle(number), outcome));
    HoldControls(false);
    checkRunning = false;
}
