#include "operations/orvthread.h"

#include "stand/orv_exception.h"
#include "stand/standclock.h"

#include <QDebug>
#include <QMutexLocker>

namespace {

const QString kCheck = QStringLiteral("CHECK_ORV_CONNECTION ");
const QString kConnect = QStringLiteral("CONNECT_BLOCK ");
const QString kConnectHighPower = QStringLiteral("CONNECT_BLOCK_HIPWR ");
const QString kConnectSeries = QStringLiteral("CONNECT_BLOCK_SS ");
const QString kConnectM3 = QStringLiteral("CONNECT_BLOCK_M3 ");
const QString kTerminate = QStringLiteral("TERMINATE");
const QString kSetVoltage = QStringLiteral("SET_VOLTAGE ");
const QString kTest = QStringLiteral("TEST ");
const QString kSetParam = QStringLiteral("SET_PARAM ");
const QString kRequest = QStringLiteral("REQUEST ");
const QString kTimer = QStringLiteral("TIMER ");
const QString kValues = QStringLiteral("VALUES ");

uint ToUInt(const QString& text)
{
    return text.trimmed().toUInt(nullptr, 10);
}

} // namespace

ORVThread::ORVThread(QObject* parent)
    : QThread(parent)
{
}

ORVThread::~ORVThread()
{
    // The owner ends the loop first; this only makes sure nothing runs on a destroyed object.
    if (isRunning()) {
        stopRequested = true;
        wait();
    }
}

void ORVThread::orv_receive_command(QString command)
{
    // A stop must not wait behind a connection search that can take minutes: it ends the
    // search's waits now, and the queued command then switches the unit off.
    if (command.startsWith(kTerminate))
        operation.unitConnected = 0;
    QMutexLocker lock(&commandLock);
    commands.append(command);
}

void ORVThread::run()
{
    setPriority(QThread::TimeCriticalPriority);
    stopRequested = false;
    for (;;) {
        while (suspended.load()) {
            StandClock::SleepMs(kPassMs);
            if (stopRequested.load()) {
                qDebug() << "Thread termination request accepted.";
                return;
            }
        }

        QString command;
        bool taken = false;
        {
            QMutexLocker lock(&commandLock);
            if (!commands.isEmpty()) {
                command = commands.takeFirst();
                taken = true;
            }
        }

        bool failed = false;
        try {
            if (taken)
                ProcessCommand(command);
            // After the stop has switched the unit off, nothing may touch it again.
            if (!stopRequested.load())
                Poll();
        } catch (const ORV_Exception& error) {
            failed = true;
            const int byte0 = error.data != nullptr ? error.data[0] : 0;
            const int byte1 = error.data != nullptr ? error.data[1] : 0;
            emit orv_out_data(QStringLiteral("ERROR ") + tr("Error status ") + QString::number(error.status)
                              + QStringLiteral("; ") + tr("address ") + QString::number(error.address)
                              + QStringLiteral(" (") + error.moduleName + QStringLiteral("); ")
                              + tr("error code ") + QString::number(byte0) + QStringLiteral(", ")
                              + QString::number(byte1) + QStringLiteral("."));
        }

        if (!failed)
            StandClock::SleepMs(kPassMs);
        if (stopRequested.load())
            break;
    }
    qDebug() << "Thread termination request accepted.";
}

void ORVThread::ProcessCommand(const QString& command)
{
    if (command.startsWith(kCheck)) {
        emit orv_out_data(kCheck + QString::number(operation.CheckConnection()));
    } else if (command.startsWith(kConnect)) {
        ProcessConnect(command.mid(kConnect.size()), false, false, false);
    } else if (command.startsWith(kConnectHighPower)) {
        ProcessConnect(command.mid(kConnectHighPower.size()), false, false, true);
    } else if (command.startsWith(kConnectSeries)) {
        ProcessConnect(command.mid(kConnectSeries.size()), true, false, false);
    } else if (command.startsWith(kConnectM3)) {
        ProcessConnect(command.mid(kConnectM3.size()), false, true, false);
    } else if (command.startsWith(kTerminate)) {
        stopRequested = true;
        powerInfoOn = false;
        if (!unitName.isEmpty()) {
            qDebug() << "Manual test special ORV_THREAD termiante requested";
            operation.SetVoltage(0);
            operation.TurnOff();
        } else {
            qDebug() << "Generic ORV_THREAD termiante requested";
            const QString rest = command.mid(kTerminate.size());
            qDebug() << QStringLiteral("Requested for '") + rest + QStringLiteral("'");
            if (rest.contains(QStringLiteral("ALL"))) {
                qDebug() << "OperationORV turn off request";
                operation.TurnOnBlock(OperationORV::TURN_OFF, 0, 0);
            }
        }
    } else if (command.startsWith(kSetVoltage)) {
        const uint volts = ToUInt(command.mid(kSetVoltage.size()));
        operation.SetVoltage(static_cast<int>(volts));
        powerInfoOn = volts != 0;
    } else if (command.startsWith(kTest)) {
        ProcessTest(command.mid(kTest.size()));
    }
}

void ORVThread::ProcessConnect(const QString& rest, bool seriesSupply, bool viaM3, bool highPower)
{
    const int blank = rest.indexOf(QLatin1Char(' '));
    const uint serial = ToUInt(blank < 0 ? rest : rest.left(blank));
    const uint volts = blank < 0 ? 0 : ToUInt(rest.mid(blank));
    const QString result =
        operation.ConnectBlock(serial, static_cast<quint16>(volts), seriesSupply, viaM3, highPower, 0);
    emit orv_out_data(kConnect + result);
    powerInfoOn = true;
}

void ORVThread::ProcessTest(const QString& rest)
{
    if (rest.startsWith(QLatin1Char('B'))) {
        const int blank = rest.lastIndexOf(QLatin1Char(' '));
        unitName = blank < 0 ? rest : rest.left(blank);
        const uint nodeId = blank < 0 ? 0 : ToUInt(rest.mid(blank + 1));
        operation.CreateBlock(unitName, static_cast<quint8>(nodeId));
    } else if (rest.startsWith(QStringLiteral("STOP"))) {
        valuesOn = false;
        timerOn = false;
    } else if (rest.startsWith(kSetParam)) {
        operation.SetParameters(rest.mid(kSetParam.size()));
        valuesOn = true;
        valuesCountdown = 10;
    } else if (rest.startsWith(kRequest)) {
        operation.RequestInfo(rest.mid(kRequest.size()));
        emit orv_out_data(kTest + kRequest + operation.GetAnswerText());
    } else if (rest.startsWith(kTimer)) {
        operation.TimerInfo();
        timerOn = true;
        emit orv_out_data(kTest + kTimer + operation.GetAnswerText());
    }
}

void ORVThread::Poll()
{
    if (timerOn) {
        operation.TimerInfo();
        emit orv_out_data(kTest + kTimer + operation.GetAnswerText());
    }
    if (powerInfoOn && --powerCountdown <= 0) {
        powerCountdown = 20;
        emit orv_out_data(QStringLiteral("INFO_PS ") + operation.GetPowerSupplyInfo());
    }
    if (valuesOn && --valuesCountdown <= 0) {
        valuesCountdown = 10;
        operation.GetTestValues();
        emit orv_out_data(kTest + kValues + operation.GetAnswerText());
    }
}
