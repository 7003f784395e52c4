// The main window and the supply record: what an end left on is said in red, tried again before every
// launch, Connect and the exit, and refuses them while it stands; and the waits of the window thread
// that hold a close of the window until they end.

#include "app/mainwindow.h"

#include "framework/standartinfodialog.h"
#include "framework/switchoffnotice.h"
#include "operations/operationorv.h"
#include "operations/orvthread.h"
#include "stand/orv_exception.h"
#include "stand/supplyrecord.h"
#include "ui_mainwindow.h"

#include <QCloseEvent>
#include <QColor>
#include <QMessageBox>
#include <QTimer>

MainWindow::CloseHold::CloseHold(MainWindow* window)
    : window(window)
{
    ++window->closeHolds;
}

MainWindow::CloseHold::~CloseHold()
{
    if (--window->closeHolds > 0 || !window->closeHeld)
        return;
    window->closeHeld = false;
    // Queued: the close comes once the stack that held it has unwound, not inside its last step.
    QTimer::singleShot(0, window, [w = window] {
        if (w->isVisible())
            w->close();
    });
}

bool MainWindow::HoldClose(QCloseEvent* event)
{
    if (closeHolds == 0)
        return false;
    // A wait of this window turns an event loop (a switch-off, a pause of the stand, a window it
    // launched): a close now would end the connection inside its own end, or take the window from
    // under what still runs. A manual window open meanwhile is closed as its title bar closes it; the
    // window itself goes once the wait is over.
    CloseLaunchedWindows();
    closeHeld = true;
    event->ignore();
    return true;
}

bool MainWindow::CloseLaunchedWindows()
{
    for (StandartInfoDialog* window : findChildren<StandartInfoDialog*>()) {
        // A window that is switching its unit off refuses: the program stays until it has done so.
        if (window->isVisible() && !window->close())
            return false;
    }
    return true;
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
    const QString problem = switchoffnotice::RunAwayFromWindowThread(switchOff);
    if (saying)
        ui->statusBar->clearMessage();
    return problem;
}

void MainWindow::SwitchOffLeftOn()
{
    if (forcedThread != nullptr) {
        SwitchOffAfterForcedStop();
        return;
    }
    if (!supplyrecord::LeftOn())
        return;
    OperationORV operation;
    OperationORV* const parts = &operation;
    RunSwitchOffPainted([parts] {
        try {
            parts->SwitchOffLeftOnParts();
        } catch (const ORV_Exception& error) {
            return error.Description();
        }
        return QString();
    });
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
    LogMessage(switchoffnotice::SwitchOffFailedText(supplyrecord::Current().problem) + QLatin1Char(' ')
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
    return !RefuseWhileSupplyLeftOn(false);
}

bool MainWindow::ConfirmExitLeftOn()
{
    if (!supplyrecord::LeftOn())
        return true;
    QMessageBox question(QMessageBox::Warning, tr("Exit"),
                         switchoffnotice::SwitchOffFailedText(supplyrecord::Current().problem) + QStringLiteral("\n\n")
                             + tr("Close the program anyway?"),
                         QMessageBox::Yes | QMessageBox::No, this);
    question.setDefaultButton(QMessageBox::No);
    if (question.exec() != QMessageBox::Yes)
        return false;
    LogSupplyLeftOn();
    return true;
}
