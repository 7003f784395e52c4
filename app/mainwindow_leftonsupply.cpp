// The main window and the supply record: what an end left on is said in red, tried again before every
// launch, Connect and the exit, and refuses them while it stands; and the waits of the window thread
// that hold a close of the window until they end.

#include "app/mainwindow.h"
#include "platform/closequestions.h"

#include "stand/standfault.h"
#include "framework/switchoffnotice.h"
#include "framework/textlines.h"
#include "operations/operationorv.h"
#include "operations/orvthread.h"
#include "platform/endclock.h"
#include "platform/paintedwait.h"
#include "stand/log/orv_log_saver.h"
#include "stand/orv_exception.h"
#include "stand/supplyrecord.h"
#include "ui_mainwindow.h"

#include <QApplication>
#include <QColor>
#include <QDebug>
#include <QMessageBox>
#include <QPointer>

#include <algorithm>

MainWindow::CloseHold::CloseHold(MainWindow* window)
    : hold(*window->closeRule)
{
}

void MainWindow::TellCloseHeld(bool first)
{
    // The program's end is asked from here on (the log's end line, the end's one bound for the log's
    // lock), unless the system asked first.
    if (first) {
        ORV_log_saver::SetEndCause(QString());
        endclock::Requested(QStringLiteral("the main window's close, held"));
    }
    // Work that holds the window thread in a wait now, or a window of the main window's own that waits
    // for the technician, is said at once; what launched windows hold, once they have taken their
    // closes (below).
    if (windowthread::InAPaintedWait() || LaunchedRules().isEmpty())
        SayWhatTheCloseWaitsFor(0);
    // A search under way switches no supply on after the request.
    StopSearchForEnd();
    // A window open meanwhile is closed as its own close closes it, out of the event that held the
    // close: its switch-off, or its question, turns event loops of its own. So is the box that says
    // the connection has no log. Then the technician learns why the program has not gone yet, and what
    // it waits for, once the windows have taken their closes.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (logRefusalBox != nullptr)
                logRefusalBox->reject();
            CloseLaunchedWindows();
            QMetaObject::invokeMethod(this, [this] { SayWhatTheCloseWaitsFor(0); }, Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

QList<const platform::CloseRule*> MainWindow::LaunchedRules() const
{
    QList<const platform::CloseRule*> launched;
    for (const platform::CloseRule* rule : findChildren<const platform::CloseRule*>()) {
        if (rule != closeRule.get() && rule->Window()->isVisible())
            launched << rule;
    }
    return launched;
}

void MainWindow::SayWhatTheCloseWaitsFor(int looks)
{
    // The launched windows' closes on their way (a queued close, an end about to run) are looked at
    // again at the next turn, a few turns at most.
    constexpr int kLooks = 20;
    if (!closeRule->Held())
        return;
    bool settled = true;
    const QString text = CloseWaitText(&settled);
    if (!settled && looks < kLooks) {
        QMetaObject::invokeMethod(this, [this, looks] { SayWhatTheCloseWaitsFor(looks + 1); }, Qt::QueuedConnection);
        return;
    }
    if (text.isEmpty() || text == closeWaitSaid)
        return;
    closeWaitSaid = text;
    LogMessage(text);
}

QString MainWindow::CloseWaitText(bool* settled) const
{
    const QString work = tr("The program will close when the running work has ended.");
    // Work that holds the window thread: a launch's stand work, a window's switch-off, a job's stop, an
    // external loader.
    if (windowthread::InAPaintedWait())
        return work;
    const QList<const platform::CloseRule*> launched = LaunchedRules();
    const auto isLaunched = [&launched](const QWidget* window) {
        return std::any_of(launched.begin(), launched.end(), [window](const platform::CloseRule* rule) { return rule->Window() == window; });
    };
    // A window that waits for the technician and decides something (a question, the settings; the
    // closes have answered every one that decides nothing already), whoever put it up: a launched
    // window's end that asks whether to stop its work among them.
    const QWidget* const modal = QApplication::activeModalWidget();
    if (modal != nullptr && modal != this && modal->isVisible() && !isLaunched(modal))
        return WindowWaitedForText(*modal);
    for (const platform::CloseRule* rule : launched) {
        // Its close waits for its work (a check).
        if (rule->HeldByAWait())
            return work;
        // Its end is about to run, or its close to be made: on its way.
        if (rule->Ending() || rule->CloseQueued() || (rule->Held() && !rule->Blocked()))
            *settled = false;
    }
    if (!*settled)
        return QString();
    // A launched window that its end kept: its technician said so.
    if (!launched.isEmpty())
        return WindowWaitedForText(*launched.first()->Window());
    return QString();
}

QString MainWindow::WindowWaitedForText(const QWidget& window)
{
    if (const auto* box = qobject_cast<const QMessageBox*>(&window)) {
        const QString named = box->windowTitle().isEmpty() ? box->text().simplified().left(80) : box->windowTitle();
        return tr("The program will close when the question \"%1\" has been answered.").arg(named);
    }
    const QString named = window.windowTitle().isEmpty() ? QString::fromLatin1(window.metaObject()->className())
                                                         : window.windowTitle();
    return tr("The program will close when the window \"%1\" has been closed.").arg(named);
}

void MainWindow::SayLogRefused()
{
    const CloseHold hold(this);
    textlines::PlainMessageBox box(QMessageBox::Critical, QString(), OperationORV::LogRefusedText(), QMessageBox::Ok,
                                   this);
    logRefusalBox = &box;
    box.exec();
    // The program goes once the box has: the messages keep what it said.
    if (closeRule->Held())
        LogMessage(OperationORV::LogRefusedText(), QColor(Qt::red));
}

void MainWindow::CloseLaunchedWindows()
{
    QList<QPointer<platform::CloseRule>> launched;
    for (platform::CloseRule* rule : findChildren<platform::CloseRule*>()) {
        if (rule != closeRule.get())
            launched << rule;
    }
    // Each takes its close as it takes its title bar's: a manual window switches its unit off, the
    // automatic test and a loader with a job ask first, and one that stays holds the program's close.
    // A file dialog, an input dialog or a notice of its own is answered first, as its title bar's
    // close answers them.
    for (const QPointer<platform::CloseRule>& rule : launched) {
        if (rule != nullptr && rule->Window()->isVisible())
            rule->Close();
    }
}

QString MainWindow::RunSwitchOffPainted(const std::function<QString()>& switchOff)
{
    const CloseHold hold(this);
    // An end that says what it does already (EndConnection) keeps its words.
    const bool saying = ui->statusBar->currentMessage().isEmpty();
    if (saying)
        ui->statusBar->showMessage(tr("Switching the unit off..."));
    // Every step is tried however long a slow stand takes, so the wait has no bound: the steps run in a
    // thread of their own while this window stays painted and says what it waits for.
    const QString problem = RunAwayPainted(switchOff);
    // What the log's end left held, said meanwhile, stays.
    if (saying && ui->statusBar->currentMessage() == tr("Switching the unit off..."))
        ui->statusBar->clearMessage();
    return problem;
}

QString MainWindow::RunAwayPainted(const std::function<QString()>& work)
{
    const CloseHold hold(this);
    // The work's exchange log is made and ended in its thread, out of this one's reach: while a
    // writer waits for another program that holds the logs' lock, the status bar says so; the lines
    // the end left held behind it at the bound are said there and stay in the pane.
    QString before;
    switchoffnotice::LogWaitWords words(
        [] { return ORV_log_saver::AnyWaitingForLock(); },
        [this, &before](bool waiting) {
            if (!waiting) {
                ui->statusBar->showMessage(before);
                return;
            }
            before = ui->statusBar->currentMessage();
            ui->statusBar->showMessage(tr("Waiting for another program to release the exchange log..."));
        },
        [this](const QString& held) {
            ui->statusBar->showMessage(held);
            LogMessage(held, QColor(Qt::red));
        });
    const QString result = windowthread::RunPainted(work, [&words] { words.Look(); });
    words.End();
    return result;
}

void MainWindow::SwitchOffLeftOn()
{
    if (forcedThread != nullptr) {
        SwitchOffAfterForcedStop();
        return;
    }
    if (!supplyrecord::LeftOn())
        return;
    // The program's end has tried the switch-off once since it was asked, and the stand refused it:
    // the record keeps it for the next start, and the end does not take its time again.
    if (supplyrecord::RefusedInEnd()) {
        qDebug() << "The switch-off of what is left on is not tried again: it failed in the program's end";
        return;
    }
    // A connection paused for a loader holds the exchange log, which other stand operations cannot
    // take: its own operations, idle while its thread is parked, try the switch-off, into its log.
    // Else operations of the try's own are made, used and ended in the worker: their making pauses
    // for the supply, and their end waits for the log's last lines.
    OperationORV* const paused = StandThreadParked() ? &standThread->Operation() : nullptr;
    RunSwitchOffPainted([paused] {
        const auto tryParts = [](OperationORV& operation) {
            try {
                operation.SwitchOffLeftOnParts();
            } catch (const ORV_Exception& error) {
                return standfault::ErrorLine(error);
            }
            return QString();
        };
        if (paused != nullptr)
            return tryParts(*paused);
        OperationORV operation;
        return tryParts(operation);
    });
}

bool MainWindow::StandThreadParked() const
{
    // parked is set by the thread after its last touch of its operations, and cleared before each
    // pause: set while suspended, the operations are free until the thread is resumed.
    return standThread != nullptr && standThread->suspended.load() && standThread->parked.load();
}

void MainWindow::ShowEndOfConnection()
{
    SayRecordAfterSwitchOff();
    if (supplyrecord::LeftOn())
        ShowSupplyLeftOn();
    else
        ShowConnectionEnded();
}

void MainWindow::SayRecordAfterSwitchOff()
{
    if (supplyrecord::LeftOn()) {
        SayLeftOn();
        return;
    }
    // The red line above would otherwise be the last word on a unit that is off by now.
    if (!leftOnSaid)
        return;
    leftOnSaid = false;
    LogMessage(tr("The unit's supply is switched off now."));
}

void MainWindow::SayLeftOn()
{
    // The record keeps the stand error's numbers: the sentence of who failed goes before them.
    LogMessage(switchoffnotice::SwitchOffFailedText(supplyrecord::Current().problem)
                   + QLatin1Char(' ')
                   + tr("Press Disconnect to try again."),
               QColor(Qt::red));
    leftOnSaid = true;
}

void MainWindow::TakeSupplyRecordAfterWindow()
{
    // The window that ended switched the unit off itself; only the record tells whether that went
    // through. Nothing left on: the main window already shows the unit off since the launch's release.
    if (!supplyrecord::LeftOn())
        return;
    SayLeftOn();
    ShowSupplyLeftOn();
}

bool MainWindow::RefuseWhileSupplyLeftOn(bool tryFirst)
{
    if (tryFirst && supplyrecord::LeftOn()) {
        SwitchOffLeftOn();
        SayRecordAfterSwitchOff();
        if (!supplyrecord::LeftOn() && standThread == nullptr)
            ShowConnectionEnded();
    }
    if (!supplyrecord::LeftOn())
        return false;
    LogMessage(tr("Not started: nothing is started on a unit whose supply could not be switched off. Press "
                  "Disconnect to try again."),
               QColor(Qt::red));
    return true;
}

bool MainWindow::ReleaseForLaunch()
{
    // The release tries the switch-off of whatever there is to switch off (the connection, a kept
    // thread, what the record holds): the launch then only reads the record.
    orv_thread_release();
    // A close that came meanwhile is carried out instead: no window opens for a program that closes.
    return !RefuseWhileSupplyLeftOn(false) && !EndAsked();
}

bool MainWindow::ConfirmExitLeftOn()
{
    if (!supplyrecord::LeftOn())
        return true;
    QMessageBox question(QMessageBox::Warning, tr("Exit"),
                         switchoffnotice::SwitchOffFailedText(supplyrecord::Current().problem)
                             + QStringLiteral("\n\n")
                             + tr("Close the program anyway?"),
                         QMessageBox::Yes | QMessageBox::No, this);
    question.setDefaultButton(QMessageBox::No);
    question.setTextFormat(Qt::PlainText);
    // A request of the system to end the program answers it Yes, for the system ends the program a
    // few seconds on anyway (the window's end tries the switch-off once more).
    if (platform::closequestions::Ask(question, QMessageBox::Yes) != QMessageBox::Yes)
        return false;
    LogSupplyLeftOn();
    return true;
}

void MainWindow::SayEarlierEndLeftOn()
{
    const supplyrecord::State left = supplyrecord::Current();
    if (left.earlierParts == 0)
        return;
    LogMessage(tr("The program's last run ended with the unit's supply not switched off.") + QLatin1Char(' ')
                   + switchoffnotice::SwitchOffFailedText(left.problem) + QLatin1Char(' ')
                   + tr("Press Disconnect to try again."),
               QColor(Qt::red));
    leftOnSaid = true;
    ShowSupplyLeftOn();
}

void MainWindow::AskStandOffAfterEarlierEnd()
{
    if (supplyrecord::Current().earlierParts == 0 || closeRule->Held())
        return;
    QMessageBox question(QMessageBox::Warning, tr("Supply left on"),
                         tr("The supply that the program's last run left on could not be switched off from here.")
                             + QStringLiteral("\n\n")
                             + tr("Have you switched the supply off at the stand?"),
                         QMessageBox::Yes | QMessageBox::No, this);
    question.setDefaultButton(QMessageBox::No);
    question.setTextFormat(Qt::PlainText);
    // Nobody there to look at the stand: the record stays.
    if (platform::closequestions::Ask(question, QMessageBox::No) != QMessageBox::Yes)
        return;
    supplyrecord::ConfirmedOff();
    leftOnSaid = false;
    LogMessage(tr("The stand's supply is switched off, as the technician confirmed."));
    if (standThread == nullptr)
        ShowConnectionEnded();
}
