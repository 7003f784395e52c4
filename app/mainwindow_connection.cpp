// The main window's stand connection: the stand worker thread, Connect and Disconnect, the
// thread's answers, the supply controls and the busy indicator.

#include "app/mainwindow.h"

#include "framework/switchoffnotice.h"
#include "framework/settingsscope.h"
#include "framework/unitreply.h"
#include "app/unitnames.h"
#include "operations/operationorv.h"
#include "operations/orvthread.h"
#include "operations/standprotocol.h"
#include "operations/supplyrange.h"
#include "platform/closequestions.h"
#include "platform/closerule.h"
#include "platform/paintedwait.h"
#include "platform/windowthread.h"
#include "stand/modules/powersupply.h"
#include "stand/standclock.h"
#include "stand/supplyrecord.h"
#include "ui_mainwindow.h"

#include <QColor>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QException>
#include <QInputDialog>
#include <QMessageBox>
#include <QTransform>
#include <QtDebug>

#include <chrono>

namespace {

// The window thread pauses this long after the stand thread has been released, suspended or
// resumed, so that the stand settles before the next user.
constexpr uint32_t kStandUserChangeMs = 1000;
constexpr int kBusyTickMs = 300;
// How long a released stand thread may take to switch the unit off and end.
constexpr qint64 kStandThreadStopMs = 10000;
// A release (Disconnect, a launch's, the window's close) ends within this on the technician's clock at
// the stand's real speed, whatever the stand refuses: the switch-off, the settle pause after it, and
// what the release does besides (kReleaseOwnMs: the exchanges' own time, such as a module's late
// answers, the thread's end and its log's close, and at the window's close the log's line of a supply
// that may be on). The switch-off's repeats of what the stand refused take only what is left, so the
// first try of every step stays whole and a refusal that remains is left to the next Disconnect.
constexpr uint64_t kReleaseBoundMs = 5000;
constexpr uint64_t kReleaseOwnMs = 1000;
constexpr uint64_t kReleaseSwitchOffMs = kReleaseBoundMs - kStandUserChangeMs - kReleaseOwnMs;
static_assert(kReleaseSwitchOffMs <= OperationORV::kStopSwitchOffMs, "a release keeps its switch-off within a stop's");
// Neither connected nor off: a unit whose switch-off failed.
const char kLeftOnPicture[] = ":/img/block_32.png";

} // namespace

// --- The stand worker thread ---------------------------------------------------------------

bool MainWindow::EnsureStandThread()
{
    if (standThread != nullptr)
        return true;
    // Cheap: the thread makes its stand operations itself as it starts (the supply's pause, the log's
    // opening), while this window goes on.
    standThread = new ORVThread();
    // Commands reach the thread's queue directly; answers come back queued into this thread.
    connect(this, &MainWindow::main_send_command, standThread, &ORVThread::orv_receive_command);
    connect(standThread, &ORVThread::orv_out_data, this, &MainWindow::main_in_data);
    connect(standThread, &ORVThread::connect_progress, this, &MainWindow::ShowSearchProgress);
    connect(standThread, &ORVThread::identify_progress, this, &MainWindow::ShowIdentifyProgress);
    connect(standThread, &ORVThread::logRefused, standThread, [this] { SayLogRefused(); });
    standThread->start(QThread::InheritPriority);
    return true;
}

void MainWindow::StopStandThread()
{
    if (standThread == nullptr) {
        SwitchOffLeftOn();
        return;
    }
    // The thread switches the unit off before it ends, which takes seconds; a switch-off after a stop
    // repeats none of its steps past the stop's time, so that it ends well within the bound.
    const auto ended = [this] { return standThread->isFinished(); };
    bool forced = false;
    if (!windowthread::WaitPainted(ended, QDeadlineTimer(kStandThreadStopMs))) {
        // Past the bound the thread is in its switch-off, or stuck in an exchange: it is waited for, and
        // the window says so, rather than ended by force in the middle of an exchange (which could keep
        // the stand library's lock and leave the supply on).
        qWarning() << "ORVTHREAD: the stand thread has not ended" << kStandThreadStopMs
                   << "ms after its release - waiting for its switch-off.";
        const QString waiting = tr("The unit's switch-off is still under way; the window waits for it to end.");
        ui->statusBar->showMessage(waiting);
        LogMessage(waiting);
        if (!windowthread::WaitPainted(ended, QDeadlineTimer(qint64(windowthread::LastResortMs())))) {
            // The last resort: a thread stuck inside the stand library, far beyond anything a stand that
            // refuses or answers late takes.
            qWarning() << "ORVTHREAD: thread stop error - termination forced.";
            const QString said = tr("The stand worker did not end %1 s after the release: it was ended by force.")
                                     .arg((kStandThreadStopMs + qint64(windowthread::LastResortMs())) / 1000);
            ui->statusBar->showMessage(said);
            LogMessage(said, QColor(Qt::red));
            standThread->terminate();
            const windowthread::AllowWait allow("a terminated thread, which the system ends at once");
            standThread->wait();
            forced = true;
        }
    }
    // What the thread sent on its way out is still queued for this window, and once the thread is
    // gone its answers no longer name their sender: they are taken now, while the release drops them,
    // not later, when a last supply reading would show the ended connection as live again.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    disconnect(this, &MainWindow::main_send_command, standThread, &ORVThread::orv_receive_command);
    disconnect(standThread, &ORVThread::orv_out_data, this, &MainWindow::main_in_data);
    disconnect(standThread, &ORVThread::connect_progress, this, &MainWindow::ShowSearchProgress);
    disconnect(standThread, &ORVThread::identify_progress, this, &MainWindow::ShowIdentifyProgress);
    ORVThread* const stopped = standThread;
    standThread = nullptr;
    stoppedForEnd = false;
    // A thread stopped in the middle of an exchange never reached its switch-off: its stand
    // operations do it from here. The one of an earlier such stop stays until its switch-off went through.
    if (forced) {
        delete forcedThread;
        forcedThread = stopped;
    } else {
        DeleteEndedStandThread(stopped);
    }
    SwitchOffAfterForcedStop();
}

void MainWindow::DeleteEndedStandThread(ORVThread* thread)
{
    // Its exchange log's last lines may wait for another program that holds the log's lock: they are
    // written away from this thread, which stays painted and says what it waits for. What is left of
    // the thread object then waits for nothing.
    RunAwayPainted([thread] {
        thread->Operation().GiveUpLog();
        return QString();
    });
    delete thread;
}

void MainWindow::SettleStand()
{
    // The window's end has no next user to settle the stand for, and the system's request to end the
    // program gives it only seconds: a request that comes during the pause ends it.
    if (EndAsked())
        return;
    StandClock::PausePainted(kStandUserChangeMs, [this] { return EndAsked(); });
}

bool MainWindow::EndAsked() const
{
    return going || platform::EndAsked(this);
}

void MainWindow::StopSearchForEnd()
{
    // Only a search switches a supply on by itself; the stop cuts its turn-on, its waits and its reads
    // at once (ORVThread::orv_receive_command), and its switch-off follows in the thread.
    if (standThread == nullptr || !searching || stoppedForEnd)
        return;
    stoppedForEnd = true;
    standThread->SetStopSwitchOffMs(kReleaseSwitchOffMs);
    SendStandCommand(standprotocol::TerminateAll());
}

void MainWindow::SwitchOffAfterForcedStop()
{
    if (forcedThread == nullptr)
        return;
    // The kept thread's loop has ended; its stand operations belong to the worker until the result is
    // taken. Its switch-off is the fuller one (the unit's clear routine too), but whether the unit may
    // still be powered is the supply record's answer alone.
    ORVThread* const kept = forcedThread;
    const QString problem = RunSwitchOffPainted([kept] { return kept->SwitchOffAfterStop(true); });
    if (!problem.isEmpty())
        qWarning() << "Supply switch-off after the forced stop failed:" << problem;
    if (supplyrecord::LeftOn())
        return;
    delete forcedThread;
    forcedThread = nullptr;
    // The supply is off, but another module failed on the way: an ordinary stand error, said as every
    // stand error of this window is.
    if (!problem.isEmpty())
        LogMessage(problem, QColor(Qt::red));
}

bool MainWindow::SuspendForLoader()
{
    orv_thread_suspend();
    // A loader drives the stand with the connection paused, so the release that tries the switch-off
    // of what may still be on for the other launches does not come: it is tried here, with the stand
    // free, through the paused connection's stand operations and into its exchange log (SwitchOffLeftOn).
    // A close that came during the pause is carried out instead of the loader (see ReleaseForLaunch).
    if (!RefuseWhileSupplyLeftOn(true) && !EndAsked())
        return true;
    orv_thread_resume();
    return false;
}

void MainWindow::LogSupplyLeftOn()
{
    const supplyrecord::State left = supplyrecord::Current();
    if (!left.LeftOn() || leftOnLogged)
        return;
    leftOnLogged = true;
    const QString line = tr("The program ends with the unit's supply not switched off (%1).")
                             .arg(left.problem)
                         + QLatin1Char(' ') + switchoffnotice::SwitchOffAdvice();
    LogMessage(line, QColor(Qt::red));
    // The line waits for the log's writer, which may wait for another program that holds the logs'
    // lock: it is written away from the window thread.
    OperationORV* const kept = forcedThread != nullptr ? &forcedThread->Operation() : nullptr;
    RunAwayPainted([kept, line] {
        if (kept != nullptr) {
            switchoffnotice::LogSwitchOffFailure(kept, line);
            return QString();
        }
        // No connection of this window holds the event log any more.
        switchoffnotice::LogLineAlone(line);
        return QString();
    });
}

void MainWindow::SuspendStandThread(bool suspended)
{
    if (standThread == nullptr)
        return;
    if (suspended)
        standThread->parked = false;
    standThread->suspended = suspended;
}

void MainWindow::SendStandCommand(const QString& command)
{
    emit main_send_command(command);
}

void MainWindow::orv_thread_activate()
{
    if (standThread != nullptr)
        return;
    if (!EnsureStandThread())
        return;
    SendStandCommand(standprotocol::CheckConnection());
}

void MainWindow::orv_thread_release()
{
    ReleaseStandThread(QString());
}

void MainWindow::ReleaseStandThread(const QString& doing)
{
    // With no connection, what an earlier end left on is what there is to switch off.
    if (standThread == nullptr && forcedThread == nullptr && !supplyrecord::LeftOn())
        return;
    // The thread has no unit: for "ALL" it switches every supply path of the connection off.
    if (standThread != nullptr) {
        standThread->SetStopSwitchOffMs(kReleaseSwitchOffMs);
        SendStandCommand(standprotocol::TerminateAll());
    }
    EndConnection(doing);
}

void MainWindow::EndConnection(const QString& doing)
{
    const CloseHold hold(this);
    // The switch-off takes seconds, longer on a slow stand, with the window's input held off.
    ui->DisconnectButton->setEnabled(false);
    if (!doing.isEmpty())
        ui->statusBar->showMessage(doing);
    else if (searching)
        ui->statusBar->showMessage(tr("Stopping the search and switching the unit off..."));
    else
        ui->statusBar->showMessage(tr("Switching the unit off..."));
    releasing = true;
    try {
        StopStandThread();
    } catch (const QException&) {
        // The release goes on; the stand error has nobody left to tell.
    }
    releasing = false;
    // Every way the connection ends passes here (Disconnect, each launch, a failed stand check, a
    // type the unit contradicts, a thread that does not pause for a loader): the unit is shown off
    // only once the supply record says nothing may still feed it.
    ShowEndOfConnection();
    SettleStand();
}

void MainWindow::orv_thread_suspend()
{
    if (standThread == nullptr)
        return;
    SuspendStandThread(true);
    // The loader (or the library switch) that follows uses the stand itself: a thread still inside an
    // exchange that does not end within the stop's wait would share the stand with it, so its
    // connection ends instead, as a release ends it.
    if (!windowthread::WaitPainted([this] { return standThread->parked.load() || standThread->isFinished(); },
                                   QDeadlineTimer(kStandThreadStopMs))) {
        qWarning() << "ORVTHREAD: the thread did not pause - its connection ends.";
        SuspendStandThread(false);
        orv_thread_release();
        return;
    }
    SettleStand();
}

void MainWindow::orv_thread_resume()
{
    if (standThread == nullptr)
        return;
    SuspendStandThread(false);
    SettleStand();
}

// --- Connect and Disconnect -------------------------------------------------------------------

bool MainWindow::AskSerialNumberIfEmpty()
{
    if (!ui->lineEdit_serialNumber->text().isEmpty())
        return true;
    QString offered = settingsscope::Value(settingsscope::kLastSerialNumber, 0).toString();
    if (!unitnames::IsSerialNumber(offered))
        offered = QStringLiteral("0");
    bool ok = false;
    const QString answer = QInputDialog::getText(this, tr("Device serial number request"),
                                                 tr("No serial number entered. Enter serial number:"),
                                                 QLineEdit::Normal, offered, &ok)
                               .trimmed();
    if (!ok || answer.isEmpty())
        return false;
    if (!unitnames::IsSerialNumber(answer)) {
        LogMessage(tr("The serial number must be a whole number from 0 to 4294967295."));
        return false;
    }
    ui->lineEdit_serialNumber->setText(answer);
    return true;
}

void MainWindow::butConnectBlock_clicked()
{
    if (!AskSerialNumberIfEmpty())
        return;
    StartAcquisition(0);
}

bool MainWindow::ConfirmVoltageForFoundUnit()
{
    // The unit is powered at the box's voltage before it answers: a unit that told its type at this
    // serial number's last search is judged by that type's range before anything is switched on.
    const QString serial = ui->lineEdit_serialNumber->text();
    if (!unitnames::IsSerialNumber(serial))
        return true;
    const quint32 unit = static_cast<quint32>(serial.toULongLong());
    const QString found = identifiedNames.value(unit);
    const int volts = ui->spinBox_voltage->value();
    const UnitSupplyRange* range = found.isEmpty() ? nullptr : FindSupplyRange(found);
    if (range == nullptr || volts <= 0 || range->Holds(volts))
        return true;
    const CloseHold hold(this);
    QMessageBox question(QMessageBox::Warning, tr("Unit acquisition"),
                         tr("The last search found unit %1 to be %2, which takes a supply of %3, not %4 V.")
                                 .arg(QString::number(unit), found, range->Text(), QString::number(volts))
                             + QStringLiteral("\n\n") + tr("Search it at %1 V all the same?").arg(volts),
                         QMessageBox::Yes | QMessageBox::No, this);
    question.setDefaultButton(QMessageBox::No);
    question.setEscapeButton(QMessageBox::No);
    // The name is the unit's own text.
    question.setTextFormat(Qt::PlainText);
    // A request of the system to end the program answers it No: nothing is switched on.
    const bool yes = platform::closequestions::Ask(question, QMessageBox::No) == QMessageBox::Yes;
    // A close that came while it was asked is the program's end, which no search may outlast.
    return yes && !EndAsked();
}

bool MainWindow::StartAcquisition(uint nodeId)
{
    // Before anything of the window or the stand changes: No leaves both as they are.
    if (!ConfirmVoltageForFoundUnit())
        return false;
    GreyOldMessages();
    // What an earlier end left on is switched off before a new connection takes the stand; while it
    // still cannot be, no connection powers the unit again. (A connection that still runs has the
    // stand: its own end, Disconnect, tries again.)
    if (RefuseWhileSupplyLeftOn(standThread == nullptr))
        return false;
    ClearUnitFields();
    searching = true;
    searchStandFailed = false;
    searchSwitchedOff = false;
    searchedSerial = ui->lineEdit_serialNumber->text();
    UpdateLaunchButtons();
    ui->statusBar->showMessage(tr("Connecting the unit with serial number %1...").arg(searchedSerial));
    orv_thread_activate();
    if (standThread == nullptr) {
        EndSearch();
        return false;
    }

    using standprotocol::Supply;
    Supply supply = Supply::M1;
    if (ui->SelfSupplyRadioButton->isChecked())
        supply = Supply::Series;
    else if (ui->M3SupplyRadioButton->isChecked())
        supply = Supply::M3;
    else if (ui->M1SupplyHIPWRRadioButton->isChecked())
        supply = Supply::HighPower;
    SendStandCommand(standprotocol::Connect(supply, searchedSerial, ui->spinBox_voltage->value(), nodeId));

    ui->butConnectBlock->setEnabled(false);
    ui->DisconnectButton->setEnabled(true);
    busyTimer.start(kBusyTickMs);
    return true;
}

void MainWindow::butDisconnectBlock_clicked()
{
    orv_thread_release();
    AskStandOffAfterEarlierEnd();
}

// --- Answers ------------------------------------------------------------------------------------

void MainWindow::main_in_data(QString text)
{
    // Answers still on their way from a thread being released, or already released, belong to a
    // connection the technician has ended.
    if (releasing || stoppedForEnd || (sender() != nullptr && sender() != standThread))
        return;
    using standprotocol::AnswerKind;
    const standprotocol::Answer answer = standprotocol::ReadAnswer(text);

    if (answer.kind == AnswerKind::Check) {
        // Unreadable counts as 0: no stand.
        if (!standprotocol::StandAnswered(answer.payload)) {
            ReportLibraryProblem();
            QMessageBox box(QMessageBox::Critical, QString(), tr("ORV-02 connection test failed."));
            box.exec();
            // No search began without a stand: the message above says why there is no unit.
            EndSearch();
            orv_thread_release();
        }
        return;
    }

    if (answer.kind == AnswerKind::Supply) {
        // The current's first four characters, e.g. "12.3" of "12.34".
        ui->lineEdit_amper->setText(answer.payload.left(4));
        powered = ui->lineEdit_amper->text() != QLatin1String("0.00");
        return;
    }

    if (answer.kind == AnswerKind::Connect) {
        qDebug() << text;
        busyTimer.stop();
        EndSearch();
        const UnitIdentity unit = standprotocol::ReadConnectResult(answer.payload);
        searchAnswer = unit;
        // The answer is the searched serial number's, whatever the field was edited to meanwhile: the
        // fields show it as one unit again, and the settings keep it so. (Only an answer that no
        // search of this window asked for is taken for the serial number shown.)
        if (searchedSerial.isEmpty())
            searchedSerial = ui->lineEdit_serialNumber->text();
        ui->lineEdit_serialNumber->setText(searchedSerial);
        if (unitnames::IsSerialNumber(searchedSerial)) {
            const quint32 serial = static_cast<quint32>(searchedSerial.toULongLong());
            if (unit.Identified())
                identifiedNames.insert(serial, unit.name);
            else
                identifiedNames.remove(serial);
        }
        ui->lineEdit_softVersion->setText(unit.version);
        ui->lineEdit_device_name->setText(unit.name);
        ShowNodeId(unit.NodeText(), unit.Identified() ? searchedSerial : QString());
        ui->butConnectBlock->setEnabled(true);
        ui->DisconnectButton->setEnabled(true);
        shownIdentification = unit.Identified() ? unit.name : QStringLiteral("--");
        acquiredSerial = searchedSerial;
        if (unit.Identified()) {
            ShowStatusPicture(QStringLiteral(":/img/tick_32.png"));
            QAction action(this);
            action.setData(QVariant(ui->lineEdit_device_name->text()));
            PaintTestList(&action);
            WriteSettings();
            acquiredName = unit.name;
        } else {
            ShowStatusPicture(QStringLiteral(":/img/Close.png"));
            // After the stand's failure the unit is not blamed: no unit answered, or its name went
            // unread, because a module of the stand failed (said just before).
            if (!searchStandFailed)
                LogMessage(unitreply::ProblemText(unit.Kind(), searchedSerial));
        }
        // The type field shows what the unit said of itself ("--" unread): the acquisition's, not a choice.
        if (!unit.Identified())
            acquiredName = unit.name;
        UpdateLaunchButtons();
        if (searchSwitchedOff)
            ShowSupplySwitchedOff();
        return;
    }

    if (answer.kind == AnswerKind::Error) {
        ReportLibraryProblem();
        // Who failed, in the one sentence of the stand's failure with its numbers beside it; a command
        // the thread refused in its own words as it wrote them.
        LogMessage(standprotocol::ErrorLine(answer), QColor(Qt::red));
        // The search's reply that follows it says nothing of the unit.
        if (searching && standprotocol::IsStandFailure(answer))
            searchStandFailed = true;
        if (searching && answer.supplySwitchedOff)
            searchSwitchedOff = true;
        // An error in words alone during a search (a field refused, the supply switched off for volts
        // outside the range of the unit found) comes just before the search's reply, which ends it.
        if (searching && !answer.standError)
            return;
        // A stand error ends a search as an answer does; Disconnect then stops nothing.
        EndSearch();
        busyTimer.stop();
        ShowStatusPicture(QStringLiteral(":/img/Close.png"));
        ui->DisconnectButton->setEnabled(true);
        if (answer.supplySwitchedOff)
            ShowSupplySwitchedOff();
    }
}

// --- Supply controls ----------------------------------------------------------------------------

void MainWindow::SupplyConfigurationChanged()
{
    // The value is set before a smaller maximum, so that the clamp never sends a voltage of its own.
    if (ui->SelfSupplyRadioButton->isChecked()) {
        ui->spinBox_voltage->setMaximum(T_M2_PowerSupply::kHighestChannelVolts);
        ui->spinBox_voltage->setValue(12);
    } else {
        ui->spinBox_voltage->setValue(48);
        ui->spinBox_voltage->setMaximum(60);
    }
}

void MainWindow::on_spinBox_voltage_valueChanged(int newvalue)
{
    if (powered)
        SendStandCommand(standprotocol::SetVoltage(newvalue));
}

void MainWindow::ShowSearchProgress(int attempt, int attempts)
{
    // Progress still on its way from a search that has ended would overwrite what ended it.
    if (!searching || (sender() != nullptr && sender() != standThread))
        return;
    ui->statusBar->showMessage(unitreply::SearchingText(searchedSerial, attempt, attempts));
}

void MainWindow::ShowIdentifyProgress(int nodeId, int attempt, int attempts)
{
    // The connection's own read of the unit it found: as its search's progress.
    if (!searching || (sender() != nullptr && sender() != standThread))
        return;
    ui->statusBar->showMessage(unitreply::IdentifyingText(nodeId, attempt, attempts));
}

void MainWindow::EndSearch()
{
    searching = false;
    ui->statusBar->clearMessage();
    UpdateLaunchButtons();
}

void MainWindow::SayConnectionEnded()
{
    busyTimer.stop();
    const bool searchStopped = searching;
    EndSearch();
    if (searchStopped) {
        // A search of a wrong serial number runs for a minute and more; cut short, it must not end
        // as silently as one that never began.
        const QString stopped = tr("The search for the unit with serial number %1 was stopped.").arg(searchedSerial);
        LogMessage(stopped);
        ui->statusBar->showMessage(stopped);
    }
}

void MainWindow::ShowConnectionEnded()
{
    SayConnectionEnded();
    ui->lineEdit_amper->clear();
    powered = false;
    ui->butConnectBlock->setEnabled(true);
    ui->DisconnectButton->setEnabled(false);
    ShowStatusPicture(QStringLiteral(":/img/Close.png"));
}

void MainWindow::ShowSupplyLeftOn()
{
    SayConnectionEnded();
    // The connection that read the unit has ended (a loader's paused one goes on reading): a tick or a
    // reading kept would show a live connection, the closed picture a unit that is off.
    if (standThread == nullptr) {
        ui->lineEdit_amper->clear();
        powered = false;
    }
    ShowStatusPicture(QLatin1String(kLeftOnPicture));
    // Disconnect tries the switch-off again.
    ui->butConnectBlock->setEnabled(true);
    ui->DisconnectButton->setEnabled(true);
}

void MainWindow::ShowSupplySwitchedOff()
{
    // The unit is off, its identification kept. The connection feeds it nothing any more: there is
    // nothing for Disconnect to switch off or end that the next Connect (at a voltage the unit takes),
    // a launch or the program's end does not end as well.
    searchSwitchedOff = false;
    powered = false;
    ui->lineEdit_amper->clear();
    ShowStatusPicture(QStringLiteral(":/img/Close.png"));
    ui->butConnectBlock->setEnabled(true);
    ui->DisconnectButton->setEnabled(false);
}

void MainWindow::update_CAN_info()
{
    if (busyPicture.isNull())
        busyPicture = QPixmap(QStringLiteral(":/img/Redo.png"));
    ui->label_CAN->setPixmap(busyPicture);
    busyPicture = busyPicture.transformed(QTransform().rotate(90), Qt::FastTransformation);
}
