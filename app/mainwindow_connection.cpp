// The main window's stand connection: the stand worker thread, Connect and Disconnect, the
// thread's answers, the supply controls and the busy indicator.

#include "app/mainwindow.h"

#include "app/settingsscope.h"
#include "app/unitnames.h"
#include "operations/orvthread.h"
#include "stand/standclock.h"
#include "ui_mainwindow.h"

#include <QException>
#include <QInputDialog>
#include <QMessageBox>
#include <QTransform>
#include <QtDebug>

namespace {

// The window thread pauses this long after the stand thread has been released, suspended or
// resumed, so that the stand settles before the next user.
constexpr uint32_t kStandUserChangeMs = 1000;
constexpr int kBusyTickMs = 300;
// How long a released stand thread may take to switch the unit off and end.
constexpr unsigned long kStandThreadStopMs = 10000;

} // namespace

// --- The stand worker thread ---------------------------------------------------------------

bool MainWindow::EnsureStandThread()
{
    if (standThread != nullptr)
        return true;
    standThread = new ORVThread();
    // Commands reach the thread's queue directly; answers come back queued into this thread.
    connect(this, &MainWindow::main_send_command, standThread, &ORVThread::orv_receive_command);
    connect(standThread, &ORVThread::orv_out_data, this, &MainWindow::main_in_data);
    standThread->start(QThread::InheritPriority);
    return true;
}

void MainWindow::StopStandThread()
{
    if (standThread == nullptr)
        return;
    if (!standThread->wait(kStandThreadStopMs)) {
        qWarning() << "ORVTHREAD: thread stop error - termination forced.";
        standThread->terminate();
        standThread->wait();
    }
    disconnect(this, &MainWindow::main_send_command, standThread, &ORVThread::orv_receive_command);
    disconnect(standThread, &ORVThread::orv_out_data, this, &MainWindow::main_in_data);
    delete standThread;
    standThread = nullptr;
}

void MainWindow::SuspendStandThread(bool suspended)
{
    if (standThread != nullptr)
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
    SendStandCommand(QStringLiteral("CHECK_ORV_CONNECTION "));
}

void MainWindow::orv_thread_release()
{
    if (standThread == nullptr)
        return;
    try {
        // No blank: the thread reads "TERMINATE" and switches the unit's supply paths off for "ALL".
        SendStandCommand(QStringLiteral("TERMINATE") + QStringLiteral("ALL"));
        StopStandThread();
    } catch (const QException&) {
        // The release goes on; the stand error has nobody left to tell.
    }
    StandClock::SleepMs(kStandUserChangeMs);
}

void MainWindow::orv_thread_suspend()
{
    if (standThread == nullptr)
        return;
    SuspendStandThread(true);
    StandClock::SleepMs(kStandUserChangeMs);
}

void MainWindow::orv_thread_resume()
{
    if (standThread == nullptr)
        return;
    SuspendStandThread(false);
    StandClock::SleepMs(kStandUserChangeMs);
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
    orv_thread_activate();
    if (standThread == nullptr)
        return;

    QString command;
    if (ui->SelfSupplyRadioButton->isChecked())
        command = QStringLiteral("CONNECT_BLOCK_SS ");
    else if (ui->M3SupplyRadioButton->isChecked())
        command = QStringLiteral("CONNECT_BLOCK_M3 ");
    else if (ui->M1SupplyHIPWRRadioButton->isChecked())
        command = QStringLiteral("CONNECT_BLOCK_HIPWR ");
    else
        command = QStringLiteral("CONNECT_BLOCK ");
    SendStandCommand(command + ui->lineEdit_serialNumber->text() + QLatin1Char(' ')
                     + QString::number(ui->spinBox_voltage->value()));

    ui->butConnectBlock->setEnabled(false);
    ui->DisconnectButton->setEnabled(true);
    busyTimer.start(kBusyTickMs);
}

void MainWindow::butDisconnectBlock_clicked()
{
    orv_thread_release();
    busyTimer.stop();
    ui->butConnectBlock->setEnabled(true);
    ui->DisconnectButton->setEnabled(false);
    ShowStatusPicture(QStringLiteral(":/img/Close.png"));
}

// --- Answers ------------------------------------------------------------------------------------

void MainWindow::main_in_data(const QString& answer)
{
    static const QString checkPrefix = QStringLiteral("CHECK_ORV_CONNECTION ");
    static const QString supplyPrefix = QStringLiteral("INFO_PS ");
    static const QString connectPrefix = QStringLiteral("CONNECT_BLOCK ");
    static const QString errorPrefix = QStringLiteral("ERROR ");

    if (answer.startsWith(checkPrefix)) {
        // Unreadable counts as 0: no stand.
        if (answer.mid(checkPrefix.size()).trimmed().toUInt() == 0) {
            QMessageBox box(QMessageBox::Critical, QString(), tr("ORV-02 connection test failed."));
            box.exec();
            orv_thread_release();
            // Without a stand thread the connection is over for good.
            busyTimer.stop();
            ShowStatusPicture(QStringLiteral(":/img/Close.png"));
            ui->butConnectBlock->setEnabled(true);
            ui->DisconnectButton->setEnabled(false);
        }
    }

    if (answer.startsWith(supplyPrefix)) {
        // The current's first four characters, e.g. "12.3" of "12.34".
        ui->lineEdit_amper->setText(answer.mid(supplyPrefix.size(), 4));
        powered = ui->lineEdit_amper->text() != QLatin1String("0.00");
        return;
    }

    if (answer.startsWith(connectPrefix)) {
        qDebug() << answer;
        busyTimer.stop();
        // "<node id> <device name> <version>" after the prefix; the words are taken from the end.
        QString nodeId = QStringLiteral("--");
        QString deviceName = QStringLiteral("--");
        QString version = QStringLiteral("--");
        bool complete = false;
        const int last = answer.lastIndexOf(QLatin1Char(' '));
        const int second = last > 0 ? answer.lastIndexOf(QLatin1Char(' '), last - 1) : -1;
        const int third = second > 0 ? answer.lastIndexOf(QLatin1Char(' '), second - 1) : -1;
        if (third >= connectPrefix.size() - 1) {
            version = answer.mid(last + 1);
            deviceName = answer.mid(second + 1, last - second - 1);
            nodeId = answer.mid(third + 1, second - third - 1);
            complete = true;
        }
        ui->lineEdit_softVersion->setText(version);
        ui->lineEdit_device_name->setText(deviceName);
        ui->lineEdit_nodeID->setText(nodeId);
        ui->butConnectBlock->setEnabled(true);
        ui->DisconnectButton->setEnabled(true);
        if (complete && !answer.contains(QLatin1String("--"))) {
            ShowStatusPicture(QStringLiteral(":/img/tick_32.png"));
            QAction unit(this);
            unit.setData(QVariant(ui->lineEdit_device_name->text()));
            PaintTestList(&unit);
            WriteSettings();
        } else {
            ShowStatusPicture(QStringLiteral(":/img/Close.png"));
        }
        return;
    }

    if (answer.startsWith(errorPrefix)) {
        LogMessage(answer);
        busyTimer.stop();
        ShowStatusPicture(QStringLiteral(":/img/Close.png"));
        ui->DisconnectButton->setEnabled(true);
    }
}

// --- Supply controls ----------------------------------------------------------------------------

void MainWindow::SupplyConfigurationChanged()
{
    // The value is set before a smaller maximum, so that the clamp never sends a voltage of its own.
    if (ui->SelfSupplyRadioButton->isChecked()) {
        ui->spinBox_voltage->setMaximum(150);
        ui->spinBox_voltage->setValue(12);
    } else {
        ui->spinBox_voltage->setValue(48);
        ui->spinBox_voltage->setMaximum(60);
    }
}

void MainWindow::on_spinBox_voltage_valueChanged(int newvalue)
{
    if (powered)
        SendStandCommand(QStringLiteral("SET_VOLTAGE ") + QString::number(newvalue));
}

void MainWindow::update_CAN_info()
{
    if (busyPicture.isNull())
        busyPicture = QPixmap(QStringLiteral(":/img/Redo.png"));
    ui->label_CAN->setPixmap(busyPicture);
    busyPicture = busyPicture.transformed(QTransform().rotate(90), Qt::FastTransformation);
}
