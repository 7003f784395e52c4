// The main window's launches: manual and automatic tests, module info, self test, firmware loaders.
// One stand user at a time: the main window gives the stand up before every window that drives it.

#include "app/mainwindow.h"

#include "app/orvinfodialog.h"
#include "framework/settingsscope.h"
#include "app/unitnames.h"
#include "framework/autotestdialog.h"
#include "framework/autotester.h"
#include "framework/standartinfodialog.h"
#include "framework/switchoffnotice.h"
#include "framework/textlines.h"
#include "framework/unitregistry.h"
#include "loaders/dialogbdm.h"
#include "loaders/dialogcan.h"
#include "operations/operationorv.h"
#include "operations/unitidentity.h"
#include "platform/closequestions.h"
#include "platform/endclock.h"
#include "platform/paintedwait.h"
#include "selftest/selftestdialog.h"
#include "stand/log/orv_log_saver.h"
#include "stand/orv_library.h"
#include "stand/supplyrecord.h"
#include "ui_mainwindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QInputDialog>
#include <QMessageBox>
#include <QProcess>
#include <QtDebug>

#include <memory>

namespace {

// The stand's own loader programs, in the working folder, when the settings name none.
const char kDefaultCANLoader[] = "ORV_CAN_Loader";
const char kDefaultBDMLoader[] = "ORV_BDM_Loader";

} // namespace

void MainWindow::ShowNotInThisBuild(const QString& text)
{
    QMessageBox::information(this, tr("Not available"), text);
}

// --- Windows that the subsystems still to come will provide ---------------------------------

bool MainWindow::RunManualWindow(uint deviceNumber, uint serial, uint nodeId, const QString& unitName)
{
    const DialogEntry* entry = FindDialogEntry(unitName);
    if (entry == nullptr) {
        // A type tested only automatically (TROVA): the button must not look dead.
        LogMessage(tr("There is no manual test window for %1.").arg(unitName));
        return false;
    }
    if (entry->create == nullptr && entry->createWithText == nullptr) {
        ShowNotInThisBuild(tr("The manual test window of %1 is not part of this build yet.").arg(unitName));
        return false;
    }
    // Making the window starts its stand thread and connects the unit: say so while it takes.
    ui->statusBar->showMessage(tr("Opening the manual test window of %1...").arg(unitName));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    windowthread::HandleWaitingEvents();
    std::unique_ptr<StandartInfoDialog> dialog(CreateUnitDialog(unitName, deviceNumber, serial, nodeId, this));
    QApplication::restoreOverrideCursor();
    ui->statusBar->clearMessage();
    if (!dialog)
        return false;
    // A close that ended the window's box of the log's refusal (this window's close among them) leaves
    // its word in the messages, as this window's own box does.
    connect(dialog.get(), &StandartInfoDialog::logRefusalClosed, this,
            [this] { LogMessage(OperationORV::LogRefusedText(), QColor(Qt::red)); });
    RunLaunched(*dialog);
    qDebug() << "Ready to delete";
    // Deleting the window stops its stand thread, which switches the unit off.
    dialog.reset();
    qDebug() << "Dialog object released";
    return true;
}

bool MainWindow::LaunchRefusedByClose()
{
    // The launch read the stand or searched the unit first, with the close held meanwhile: a close
    // that came then is the program's end, which a window opened now would keep waiting for a person.
    // One that came while the window was made (its stand read, its thread's start) is taken first, as
    // a painted wait takes it: held, since the launch holds the close.
    windowthread::HandleWaitingEvents();
    return EndAsked();
}

bool MainWindow::RunLaunched(QDialog& window)
{
    if (LaunchRefusedByClose())
        return false;
    window.exec();
    return true;
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    endclock::Requested(QStringLiteral("the main window's close"));
    // The end's request stops a search at once, whatever the close then waits for.
    StopSearchForEnd();
    if (!closeRule->Take(event))
        QMainWindow::closeEvent(event);
}

bool MainWindow::RunExit()
{
    // The connection ends here, where the technician still sees what it says; what an earlier end
    // left on is tried once more. No launched window is open now: each runs inside a wait that holds
    // the close, which closes it (TellCloseHeld) and comes again once it has gone.
    // From here the program ends, unless the technician keeps it after all: the close is the end's
    // cause, unless the system asked first, and the end's waits for the logs' lock take one bound.
    ORV_log_saver::SetEndCause(QString());
    endclock::Phase(QStringLiteral("the connection's release begun"));
    orv_thread_release();
    endclock::Phase(QStringLiteral("the connection released"));
    // Asked by the system already, the exit's question is answered at once: the release's try just now
    // is the end's, and the window's end does not take its time again. A question that was up a while
    // leaves the window's end its try once more.
    const bool answeredAtOnce = platform::closequestions::EndingForTheSystem();
    if (ConfirmExitLeftOn()) {
        exitRan = answeredAtOnce;
        // The system's request answered the question the technician left up: the stand may take now
        // what it refused before the question, and the window's end is the end's one try of it. A
        // technician who closes anyway has had the try.
        if (!answeredAtOnce && platform::closequestions::EndingForTheSystem())
            supplyrecord::RestartEndTries();
        return true;
    }
    ORV_log_saver::WithdrawEndCause();
    endclock::Withdrawn();
    return false;
}

void MainWindow::RunAutomaticTest(const QString& firmware, const QList<bool>& tests, const QList<bool>& options,
                                  bool* ranTester, QList<int>* statuses, bool* cancelled)
{
    // The report is filed under the serial number: a node of another unit, of no acquisition or given
    // by hand would test that node's unit under it. Without the acquired node the run searches.
    const QString serial = ui->lineEdit_serialNumber->text();
    const uint node = AcquiredNodeId(serial);
    AutoTestDialog dialog(ui->lineEdit_device_name->text(), serial, node != 0 ? QString::number(node) : QString(),
                          firmware, tests, options, this);
    // The run's lines name the unit as it names itself and the report's file: they are lines of the
    // pane like any other, plain text, each in the colour the run gave it, from its first.
    dialog.PassLinesOn(this, [this](const QString& line, const QColor& colour) { LogMessage(line, colour); });
    // The marks follow the run under way, test by test, not the last one's.
    dialog.PassStatusesOn(this, [this](const QList<int>& said) { ShowTestMarks(said); });
    RunLaunched(dialog);
    *ranTester = dialog.Tester() != nullptr;
    statuses->clear();
    if (dialog.Tester() != nullptr)
        *statuses = dialog.Tester()->GetTestStatuses();
    // The window's close stopped a run that still went and said that it switches the unit off,
    // whatever the run was doing (a search, a test): that line is no end of the messages.
    *cancelled = dialog.StoppedRunAtClose();
}

void MainWindow::RunSelfTestWindow()
{
    // The window drives the stand itself through its own stand operations.
    SelfTestDialog dialog(this);
    // A check that a close waited for ends as the window goes: its result stays in the messages.
    connect(&dialog, &SelfTestDialog::resultAtClose, this, [this](const QString& line) { LogMessage(line); });
    RunLaunched(dialog);
}

void MainWindow::RunBuiltInLoader(bool canLoader)
{
    // The loaders exchange with the stand themselves while this window's stand thread is suspended.
    // They write the node they are handed into the unit of the serial number they are handed (the CAN
    // loader's node record, the BDM loader's EEPROM): the field's node goes only as a run gets it, while
    // it is the node acquired for that serial number. Without it the loader's NodeID is empty and asks.
    const QString serial = ui->lineEdit_serialNumber->text();
    const uint node = AcquiredNodeId(serial);
    const QString nodeId = node != 0 ? QString::number(node) : QString();
    std::unique_ptr<QDialog> loader;
    if (canLoader)
        loader = std::make_unique<DialogCAN>(serial, nodeId, this);
    else
        loader = std::make_unique<DialogBDM>(serial, nodeId, this);
    RunLaunched(*loader);
}

// --- Launches --------------------------------------------------------------------------------

void MainWindow::ActivateManualDialog()
{
    if (ui->lineEdit_device_name->text().isEmpty()) {
        bool ok = false;
        const QString answer = QInputDialog::getText(this, tr("Device ID request"),
                                                     tr("No device ID entered. Enter device ID:"),
                                                     QLineEdit::Normal, QStringLiteral("BGARN15"), &ok)
                                   .trimmed()
                                   .toUpper();
        if (!ok || answer.isEmpty())
            return;
        // The name also names the unit's report folder and files.
        if (!unitnames::IsFileSafeName(answer)) {
            LogMessage(tr("A device name may hold only letters, digits, '-' and '_'."));
            return;
        }
        ui->lineEdit_device_name->setText(answer);
    }

    if (RefuseNodeField())
        return;
    const QString deviceName = ui->lineEdit_device_name->text();
    if (unitnames::NeedsNodeId(deviceName) && ui->lineEdit_nodeID->text().isEmpty()
        && !AskNodeId(tr("No NodeID selected. Enter NodeID:"), kOfferedNodeId))
        return;

    if (!AskSerialNumberIfEmpty())
        return;

    const QString serialText = ui->lineEdit_serialNumber->text();
    const QString unitName = ui->lineEdit_device_name->text();
    // Only now are the type and the serial number known: either may have come from a prompt.
    if (RefuseContradictedLaunch(unitName, serialText))
        return;
    const uint acquired = AcquiredNodeId(serialText);
    if (acquired != 0) {
        ConfirmNodeForManualWindow(unitName, serialText, acquired, false);
        return;
    }
    uint nodeId = 0;
    if (!ManualNodeId(unitName, serialText, &nodeId))
        return;
    // A node typed or given at the prompt is the serial number's own unit only once that unit answers
    // there: it may be no unit's node, or another serial number's.
    if (nodeId != 0 && unitnames::NeedsNodeId(unitName)) {
        ConfirmNodeForManualWindow(unitName, serialText, nodeId, true);
        return;
    }
    OpenManualWindow(unitName, serialText, nodeId);
}

void MainWindow::OpenManualWindow(const QString& unitName, const QString& serial, uint nodeId)
{
    const CloseHold hold(this);
    if (!ReleaseForLaunch())
        return;

    const uint deviceNumber = unitnames::DeviceNumber(unitName);
    if (!RunManualWindow(deviceNumber, serial.toUInt(), nodeId, unitName))
        qDebug() << "No dialog";
    TakeSupplyRecordAfterWindow();
}

void MainWindow::ConfirmNodeForManualWindow(const QString& unitName, const QString& serial, uint nodeId,
                                            bool onlyThere)
{
    // The unit acquired at the node may have been replaced since, by another of its type (units of one
    // type share their node) or of another type: the window would drive that unit under this serial
    // number. The stand exchange runs in the connection's thread while this one waits painted, the
    // close held, as for the launch's other waits.
    const CloseHold hold(this);
    if (!ReleaseForLaunch())
        return;
    searchAnswer.reset();
    if (!StartAcquisition(nodeId))
        return;
    // The end's request ends the wait where the search stands: the release stops it and switches off
    // what it switched on, and no window opens.
    windowthread::WaitPainted([this] { return !searching || EndAsked(); });
    if (EndAsked()) {
        orv_thread_release();
        return;
    }
    const UnitIdentity unit = searchAnswer ? *searchAnswer : UnitIdentity();
    // A node the technician gave is the window's only while the serial number's unit answers there;
    // the search may have found that unit at another node, which was not asked for.
    const bool elsewhere = onlyThere && unit.Identified() && unit.nodeId != nodeId;
    if (elsewhere)
        LogMessage(tr("The unit with serial number %1 does not answer at NodeID %2.").arg(serial).arg(nodeId));
    // The answer said why when no unit answered as itself (a stand error, why there was none).
    if (!unit.Identified() || elsewhere)
        LogMessage(tr("The manual test window of %1 is not opened.").arg(unitName));
    if (!unit.Identified() || elsewhere || RefuseContradictedLaunch(unitName, serial)) {
        // The connection was the launch's: it ends with it, as the window's close would end it.
        orv_thread_release();
        return;
    }
    OpenManualWindow(unitName, serial, unit.nodeId);
}

// --- The node id a launch hands its window ---------------------------------------------------

void MainWindow::ShowNodeId(const QString& text, const QString& acquiredSerial)
{
    ui->lineEdit_nodeID->setText(text);
    nodeOrigin = {text, acquiredSerial};
}

bool MainWindow::RefuseNodeField()
{
    // The field takes no typing, but the settings and other paths may have put anything there: it is
    // judged before a prompt or the release of the connection, never cut to a node.
    if (unitnames::IsNodeIdField(ui->lineEdit_nodeID->text()))
        return false;
    LogMessage(tr("NodeID %1 is no CAN node id: enter a number from 1 to 127, or leave the field empty.")
                   .arg(ui->lineEdit_nodeID->text()));
    return true;
}

uint MainWindow::AcquiredNodeId(const QString& serial) const
{
    const QString text = ui->lineEdit_nodeID->text();
    if (text != nodeOrigin.text || !unitnames::SameSerialNumber(nodeOrigin.acquiredSerial, serial))
        return 0;
    return NodeIdOfText(text);
}

QString MainWindow::AcquiredVersion(const QString& serial) const
{
    // The field is cleared whenever it stops being this serial number's (SerialNumberChanged,
    // ClearUnitFields, EndIdentification); "--" is the acquisition's own word for a version unread.
    const QString version = ui->lineEdit_softVersion->text();
    if (acquiredSerial.isEmpty() || !unitnames::SameSerialNumber(acquiredSerial, serial) || version.trimmed().isEmpty()
        || version == QLatin1String("--"))
        return tr("unknown");
    return version;
}

bool MainWindow::ManualNodeId(const QString& unitName, const QString& serial, uint* node)
{
    *node = 0;
    const QString text = ui->lineEdit_nodeID->text();
    const uint shown = NodeIdOfText(text);
    // A manual window has no search of its own: a node the technician gave (at the NodeID prompt) is
    // the one the launch confirms for the serial number (ConfirmNodeForManualWindow).
    const bool typed = text != nodeOrigin.text;
    if ((typed && shown != 0) || !unitnames::NeedsNodeId(unitName)) {
        *node = typed ? shown : 0;
        return true;
    }
    // The node shown was found for another unit or restored from the settings (under this serial
    // number it could address another unit), or no node answered. The prompt offers no node that an
    // acquisition found for another serial number: one Enter would take it. It says what was done: no
    // acquisition of this serial number found the node shown (no search may have been made at all).
    const QString question = shown != 0 ? tr("NodeID %1 was not acquired for unit %2. Enter NodeID:").arg(text, serial)
                                        : tr("No NodeID selected. Enter NodeID:");
    const bool othersNode = !nodeOrigin.acquiredSerial.isEmpty();
    if (!AskNodeId(question, shown != 0 && !othersNode ? static_cast<int>(shown) : kOfferedNodeId))
        return false;
    *node = NodeIdOfText(ui->lineEdit_nodeID->text());
    return true;
}

bool MainWindow::AskNodeId(const QString& question, int offered)
{
    bool ok = false;
    const int nodeId = QInputDialog::getInt(this, tr("NodeID request"), question, offered, 1, 127, 1, &ok);
    if (!ok || !IsNodeId(nodeId))
        return false;
    ui->lineEdit_nodeID->setText(QString::number(nodeId));
    return true;
}

void MainWindow::on_AutotestButton_clicked()
{
    // The run certifies the serial number it is filed under: without one it asks, as the manual launch
    // does, and checks what was given. The button's greying follows the fields, but the run is what
    // certifies the unit.
    if (RefuseNodeField())
        return;
    if (!AskSerialNumberIfEmpty())
        return;
    if (RefuseContradictedLaunch(ui->lineEdit_device_name->text(), ui->lineEdit_serialNumber->text()))
        return;
    const CloseHold hold(this);
    if (!ReleaseForLaunch())
        return;
    busyTimer.start(300);
    // The marks of the last run say nothing of this one.
    ShowTestMarks(QList<int>());
    const QList<bool> options = GetOptionSelection();
    const QList<bool> tests = GetTestSelection();
    // The report starts with the version acquired for this serial number's unit: a run that reads
    // none of its own (TROVA's) keeps it.
    const QString version = AcquiredVersion(ui->lineEdit_serialNumber->text());

    bool ranTester = false;
    bool cancelled = false;
    QList<int> statuses;
    RunAutomaticTest(version, tests, options, &ranTester, &statuses, &cancelled);

    if (ranTester)
        ShowTestMarks(statuses);
    // The tester switched the unit off at its end, and the test buttons hold the outcome: a tick
    // beside "CAN" would tell of a connection that no longer exists.
    busyTimer.stop();
    if (supplyrecord::LeftOn()) {
        TakeSupplyRecordAfterWindow();
        return;
    }
    ShowConnectionEnded();
    // A cancelled run's last line here is its "Switching the unit off...": it is answered.
    if (cancelled)
        LogMessage(tr("The test was cancelled; the unit is switched off."));
}

void MainWindow::ShowTestMarks(const QList<int>& statuses)
{
    // The statuses go to the buttons by position; there are no more buttons than that. A test without a
    // status has none yet.
    for (int i = 0; i < kTestButtonCount; ++i) {
        const int status = statuses.value(i, 2);
        const char* picture = status == 0   ? ":/img/accepted.png"
                              : status == 1 ? ":/img/cancel.png"
                                            : ":/img/unknown.png";
        testButtons[i]->setIcon(QIcon(QLatin1String(picture)));
    }
}

void MainWindow::ActivateInfoDialog()
{
    const CloseHold hold(this);
    if (!ReleaseForLaunch())
        return;
    setCursor(Qt::WaitCursor);
    ui->statusBar->showMessage(tr("Reading the stand's modules..."));
    // Once, so that the wait cursor and the message show before the stand is read.
    windowthread::HandleWaitingEvents();
    auto* dialog = new ORVInfoDialog(this);
    ui->statusBar->clearMessage();
    unsetCursor();
    RunLaunched(*dialog);
    delete dialog;
    TakeSupplyRecordAfterWindow();
}

void MainWindow::ActivateSelfTestDialog()
{
    const CloseHold hold(this);
    if (!ReleaseForLaunch())
        return;
    RunSelfTestWindow();
    TakeSupplyRecordAfterWindow();
}

void MainWindow::startCANLoader()
{
    const CloseHold hold(this);
    if (!SuspendForLoader())
        return;
    // The built-in loaders speak the protocol of the library variant with "STM" after its first character.
    if (libraryFileName.indexOf(QLatin1String("STM")) >= 1)
        RunBuiltInLoader(true);
    else
        RunExternalLoader(settingsscope::Value(settingsscope::kExternalCANLoader, QLatin1String(kDefaultCANLoader)).toString());
    orv_thread_resume();
    TakeSupplyRecordAfterWindow();
}

void MainWindow::startBDMLoader()
{
    const CloseHold hold(this);
    if (!SuspendForLoader())
        return;
    if (libraryFileName.indexOf(QLatin1String("STM")) >= 1)
        RunBuiltInLoader(false);
    else
        RunExternalLoader(settingsscope::Value(settingsscope::kExternalBDMLoader, QLatin1String(kDefaultBDMLoader)).toString());
    orv_thread_resume();
    TakeSupplyRecordAfterWindow();
}

void MainWindow::RunExternalLoader(const QString& program)
{
    SwapLibrary(QString());
    // A bare name means the program in the working folder, never one found on the search path.
    const QString path = QDir::current().absoluteFilePath(program);
    if (!QFileInfo(path).isExecutable() || QFileInfo(path).isDir()) {
        textlines::PlainMessageBox(QMessageBox::Warning, tr("Firmware loader"),
                                   tr("The loader program %1 was not found.").arg(path), QMessageBox::Ok, this)
            .exec();
    } else if (!LaunchRefusedByClose()) {
        QProcess loader;
        loader.setWorkingDirectory(QDir::currentPath());
        loader.start(path, QStringList(), QIODevice::ReadWrite);
        // The loader has windows of its own, in which the technician works as long as the job takes,
        // and ends when they close them: this window stays painted meanwhile, held off (greyed, the
        // pointer busy) for the whole wait, and says what it waits for. Nothing typed or clicked in it
        // meanwhile acts later.
        const QString before = ui->statusBar->currentMessage();
        ui->statusBar->showMessage(tr("Waiting for the loader program to end..."));
        // The technician's close waits for the technician's loader (its windows are theirs to close),
        // and says so; the system's request to end, which gives the program seconds, ends it.
        const auto ended = [&loader] { return loader.state() == QProcess::NotRunning; };
        bool closeSaid = false;
        windowthread::WaitPainted(
            [&ended] { return ended() || platform::closequestions::EndingForTheSystem(); },
            QDeadlineTimer(QDeadlineTimer::Forever),
            [this, &closeSaid] {
                if (closeSaid || !EndAsked())
                    return;
                closeSaid = true;
                ui->statusBar->showMessage(tr("The program closes once the loader program has ended."));
            },
            windowthread::Shown::FromTheStart);
        if (!ended())
            EndLoaderForTheSystem(loader);
        ui->statusBar->showMessage(before);
    }
    if (!libraryFileName.isEmpty())
        SwapLibrary(libraryFileName);
}

void MainWindow::EndLoaderForTheSystem(QProcess& loader)
{
    ui->statusBar->showMessage(tr("Ending the loader program at the system's request..."));
    // Asked first (a terminate signal, as the system asks this program), then ended, within the seconds
    // the system gives: a loader left running would drive the stand beside this program's switch-off.
    loader.terminate();
    const auto ended = [&loader] { return loader.state() == QProcess::NotRunning; };
    if (!windowthread::WaitPainted(ended, QDeadlineTimer(kLoaderAskedEndMs))) {
        loader.kill();
        windowthread::WaitPainted(ended, QDeadlineTimer(kLoaderAskedEndMs));
    }
    // What the loader switched on is not known: the end switches every supply path off, and says it
    // if that fails.
    supplyrecord::NotKnownOff(supplyrecord::AllChannels | supplyrecord::BdmSupply,
                              tr("the loader program was ended before it had finished; what it had switched "
                                 "on is not known"));
    const QString line = tr("The loader program was ended at the system's request before it had finished: the "
                            "unit's firmware may be incomplete.");
    LogMessage(line, QColor(Qt::red));
    RunAwayPainted([line] {
        switchoffnotice::LogLineAlone(line);
        return QString();
    });
}
