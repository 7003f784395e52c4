// The checks of the stand's exchange paths (rows 1 to 8): the window judges them itself. Their stand
// work runs away from the window thread (RunOnStand); what they show runs on it, between.

#include "selftest/selftestdialog.h"

#include "loaders/bdmthread.h"
#include "operations/blocks/bwern.h"
#include "operations/blocks/ronk.h"
#include "platform/paintedwait.h"
#include "stand/checksum.h"
#include "stand/orv_exception.h"
#include "stand/standfault.h"
#include "ui_selftestdialog.h"

#include <QCoreApplication>
#include <QInputDialog>
#include <QThread>
#include <QtDebug>

#include <memory>

namespace {

// What the loop-backs send and expect back.
const uint8_t kLoopBackPattern[10] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09};

// The sensor on the stand's RS-485 line, made at the first RS-485 check and kept for the program's life.
const BlockRONK& RonkSensor()
{
    static const BlockRONK sensor(2);
    return sensor;
}

QString Decimal(const uint8_t* bytes, int count)
{
    QString text;
    for (int i = 0; i < count; ++i)
        text += QString::number(bytes[i]) + QLatin1Char(' ');
    return text;
}

void DebugError(const ORV_Exception& error)
{
    qDebug() << "--- ORV Error (status address message):" << error.status << error.address
             << static_cast<const void*>(error.data);
}

} // namespace

SelfTestDialog::Steps SelfTestDialog::SerialPortOff(bool uartModeToo)
{
    Steps steps{[this] { m1->SetRs485SlaveMode(0, 0, 0, nullptr, nullptr); }};
    if (uartModeToo)
        steps.push_back([this] { m1->SetUart4Mode(0, 0, 0); });
    return steps;
}

void SelfTestDialog::Test1()
{
    RunCheck(1, [this] {
        setCursor(Qt::WaitCursor);
        unsetCursor();
        return Outcome::Passed;
    }, {});
}

bool SelfTestDialog::UartLoopBack(bool debugWhenPassed)
{
    m1->SetUart4Rate(115200, 0, 0);
    m1->SetRs485SlaveMode(0, 0, 0, nullptr, nullptr);
    m1->SetUart4Mode(1, 0, 0);
    qDebug() << "Ready to send data...";
    m1->Uart4Exchange(1, kLoopBackPattern, sizeof kLoopBackPattern, sizeof kLoopBackPattern);
    qDebug() << "Data exchange was successfull!";

    // Only the bytes that really arrived count, whatever the count byte claims.
    const int received = m1->UartDataLength();
    const uint8_t* data = m1->UartData();
    bool passed = false;
    if (received == 0) {
        qDebug() << "Received an empty response! Check connections and try again!";
    } else if (received == int(sizeof kLoopBackPattern)) {
        passed = true;
        for (int i = 0; i < received; ++i) {
            if (data[i] != kLoopBackPattern[i]) {
                qDebug() << "Incorrect response!";
                passed = false;
                break;
            }
        }
    } else {
        qDebug() << "Incorrect response size!";
    }
    if (!passed || debugWhenPassed) {
        qDebug() << "Response size: " << received;
        qDebug() << "Data received: " << Decimal(data, received);
    }
    return passed;
}

void SelfTestDialog::Test2()
{
    Steps cleanUp = SerialPortOff(true);
    cleanUp.push_back([this] { m1->SendSPI(10, 0); });
    cleanUp.push_back([this] { m1->SendSPI(13, 0); });
    RunCheck(2, [this, cleanUp] {
        // The switch-off first takes seconds of the supply's pauses: the status line says so.
        ShowStatus(PreparingText());
        RunOnStand([this] {
            operation->TurnOnBlock(OperationORV::TURN_OFF, 0, 0);
            m1->SendSPI(13, 27);
            m1->SendSPI(10, 1);
        });
        AdvanceProgress(50);
        ShowStatus(QString());
        const bool passed = OnStand([this, &cleanUp] {
            const bool passed = UartLoopBack(true);
            RunSteps(cleanUp);
            return passed;
        });
        return passed ? Outcome::Passed : Outcome::Failed;
    }, cleanUp);
}

bool SelfTestDialog::RonkAttempt()
{
    const BlockRONK& sensor = RonkSensor();
    m1->Uart4Exchange(1, sensor.GetRequest(), static_cast<uint8_t>(sensor.GetRequestSize()),
                      static_cast<uint8_t>(sensor.GetAnswerSize()));
    qDebug() << "Requiest sent...";
    const int received = m1->UartDataLength();
    const uint8_t* data = m1->UartData();
    qDebug() << "Response size: " << received;
    qDebug() << "Data received: " << Decimal(data, received);

    // A byte the answer did not bring reads as 0.
    uint8_t answer[15] = {};
    for (int i = 0; i < received && i < int(sizeof answer); ++i)
        answer[i] = data[i];
    if (received < 1 || answer[0] != 1)
        return false;
    const uint16_t computed = Crc16(0, answer, 13, 0x1021);
    const uint16_t carried = static_cast<uint16_t>(answer[13] + 256 * answer[14]);
    qDebug() << "crc" << carried << computed;
    if (carried != computed)
        return false;
    if (received == sensor.GetAnswerSize()) {
        qDebug() << "Success!!!";
        return true;
    }
    qDebug() << "Incorrect data size! Got" << received << ", expected" << sensor.GetAnswerSize() << "!";
    return false;
}

void SelfTestDialog::Test3()
{
    Steps cleanUp = SerialPortOff(true);
    cleanUp.push_back([this] { TurnOff(); });
    cleanUp.push_back([this] { m1->SendSPI(13, 0); });
    cleanUp.push_back([this] { m1->SendSPI(10, 0); });
    RunCheck(3, [this, cleanUp] {
        return RonkCheck(cleanUp);
    }, cleanUp);
}

SelfTestDialog::Outcome SelfTestDialog::RonkCheck(const Steps& cleanUp)
{
    // Half a minute of pauses with every control held off: the status line and the progress say which
    // stage runs, and each stage is stand work of its own, which a close cuts short.
    const BlockRONK& sensor = RonkSensor();
    try {
        ShowStatus(PreparingText());
        RunOnStand([this, &sensor] {
            operation->TurnOnBlock(OperationORV::TURN_OFF, 0, 0);
            operation->TurnOnBlock(OperationORV::TURN_ON_BTARP, 0, 30);
            Wait(500);
            m1->SendSPI(13, 35);
            Wait(500);
            m1->SendSPI(10, 2);
            Wait(1500);
            m1->SetUart4Rate(static_cast<uint32_t>(sensor.GetBaudRate()), 0, 0);
            m1->SetRs485SlaveMode(0, 0, 0, nullptr, nullptr);
            m1->SetUart4Mode(4, 0, 10);
            powerSupply->SetChannelValues(T_M2_PowerSupply::Voltage, 1, 0, 900, 0, 0, 0, 0);
        });
        AdvanceProgress(10);
        ShowStatus(RonkStartText());
        RunOnStand([] { Wait(14000); });
        AdvanceProgress(40);

        int sound = 0;
        for (int attempt = 0; attempt < kRonkAttempts; ++attempt) {
            ShowStatus(RonkAttemptText(attempt + 1));
            const bool answered = OnStand([this, attempt] {
                Wait(1000);
                qDebug() << "---- Attempt N" << attempt << "----";
                try {
                    return RonkAttempt();
                } catch (const ORV_Exception& error) {
                    DebugError(error);
                    return false;
                }
            });
            if (answered)
                ++sound;
            AdvanceProgress(8);
        }
        ShowStatus(RestoringText());
        RunOnStand([&cleanUp] { RunSteps(cleanUp); });
        AdvanceProgress(10);
        return sound >= 2 ? Outcome::Passed : Outcome::Failed;
    } catch (const ORV_Exception& error) {
        DebugError(error);
        throw;
    }
}

void SelfTestDialog::Test4()
{
}

void SelfTestDialog::Test5()
{
    Steps cleanUp = SerialPortOff(true);
    cleanUp.push_back([this] { m1->SendSPI(10, 0); });
    RunCheck(5, [this, cleanUp] {
        const bool passed = OnStand([this, &cleanUp] {
            m1->SendSPI(13, 0);
            m1->SendSPI(10, 8);
            const bool passed = UartLoopBack(false);
            RunSteps(cleanUp);
            return passed;
        });
        return passed ? Outcome::Passed : Outcome::Failed;
    }, cleanUp);
}

void SelfTestDialog::Test6()
{
    RunCheck(6, [this] {
        // Each stage takes seconds with every control held off: the status line says which it is.
        ShowStatus(PreparingText());
        RunOnStand([this] {
            operation->TurnOnBlock(OperationORV::TURN_OFF, 0, 0);
            operation->TurnOnBlock(OperationORV::TURN_ON_STANDART, 0, 80);
            operation->SetVoltage(48);
        });
        AdvanceProgress(33);
        ShowStatus(CanWaitText());
        RunOnStand([] { Wait(2000); });
        AdvanceProgress(33);
        // The gateway answers once a unit speaks on the bus; a silent bus is a stand error.
        RunOnStand([this] { gateway->WaitCanResponse(); });
        ShowStatus(RestoringText());
        RunOnStand([this] { TurnOff(); });
        AdvanceProgress(33);
        return Outcome::Passed;
    }, {});
}

void SelfTestDialog::Test7()
{
    RunCheck(7, [this] {
        ShowStatus(PreparingText());
        RunOnStand([this] {
            operation->TurnOnBlock(OperationORV::TURN_OFF, 0, 0);
            operation->TurnOnBlock(OperationORV::TURN_ON_STANDART, 0, 80);
            operation->SetVoltage(48);
            Wait(2000);
            // The BDM loader module answers only while the supply's BDM controller is on; the
            // supply's turn-on has just switched it off.
            powerSupply->EnableBdmController(1);
        });

        // The job that reads the unit's serial number, NodeID and processor type, as the BDM
        // loader window fills it.
        const JobParameterBlock block{QString(), QStringLiteral("B"), QStringLiteral("2"), QString(), QString(),
                                      QString(), QString()};
        bdmResult = -1;
        if (CloseCuts())
            throw CheckCut{};
        {
            BdmThread worker(&block, BdmThread::JobReadSerial, nullptr);
            connect(&worker, &BdmThread::resultProg, this, &SelfTestDialog::answerProg);
            connect(&worker, &BdmThread::sendPercent, this, &SelfTestDialog::readPercent);
            connect(&worker, &BdmThread::sendNodeID, this, &SelfTestDialog::readNodeID);
            // The job runs in the worker's thread while the window stays painted and takes no input
            // but a close, which stops the job (TakeHeldClose); its other checks are held off. Its
            // signals come queued before its end and are taken after it.
            bdmWorker = &worker;
            ShowStatus(BdmReadText());
            worker.start();
            windowthread::WaitPainted([&worker] { return worker.isFinished(); });
            worker.wait();
            bdmWorker = nullptr;
            windowthread::HandleWaitingEvents();
            // The job's stand failure ends the check as any other stand error of the self test does.
            if (const ORV_Exception* error = worker.StandError())
                error->raise();
        }
        // A job the close stopped has no result; the stand is put back as after any cut check.
        if (CloseCuts())
            throw CheckCut{};
        RunOnStand([this] { TurnOff(); });
        return bdmResult == 2 ? Outcome::Passed : Outcome::Failed;
    }, {});
}

void SelfTestDialog::Test8()
{
    const Steps cleanUp{[this] { gateway->EnableClientSdo(0); },
                        [this] { TurnOff(); },
                        [this] { m1->SetRs485SlaveMode(0, 0, 0, nullptr, nullptr); },
                        [this] { m1->SendSPI(10, 0); },
                        [this] { m1->SendSPI(13, 0); }};
    // Shown in the row when the cartridge did not answer.
    QString silence;
    ui->ResultLabel8->hide();
    RunCheck(8, [this, cleanUp, &silence] {
        // 0 and every value from 128 up mean that no NodeID is known yet.
        if (static_cast<int8_t>(nodeId) <= 0) {
            QInputDialog prompt(this);
            prompt.setWindowTitle(tr("NodeID request"));
            prompt.setLabelText(tr("No NodeID selected. Enter NodeID:"));
            prompt.setInputMode(QInputDialog::IntInput);
            prompt.setIntRange(1, 127);
            prompt.setIntStep(1);
            prompt.setIntValue(50);
            if (RunBox(prompt) != QDialog::Accepted)
                return Outcome::Undecided;
            nodeId = static_cast<uint8_t>(prompt.intValue());
        }

        const BlockBWERN cartridge(QStringLiteral("BWERN1"), 0);
        ShowStatus(PreparingText());
        RunOnStand([this] {
            operation->TurnOnBlock(OperationORV::TURN_OFF, 0, 0);
            operation->TurnOnBlock(OperationORV::TURN_ON_STANDART, 0, 80);
            operation->SetVoltage(48);
        });
        AdvanceProgress(25);
        ShowStatus(CartridgeStartText());
        RunOnStand([] { Wait(5000); });
        AdvanceProgress(25);

        RunOnStand([this, &cartridge] {
            m1->SendSPI(13, 26);
            m1->SendSPI(10, 4);
            m1->SetUart4Rate(static_cast<uint32_t>(cartridge.GetBaudRate()), 0, 0);
            m1->SetRs485SlaveMode(1, static_cast<uint8_t>(cartridge.GetRequest1Size()),
                                  static_cast<uint8_t>(cartridge.GetRequest2Size()), cartridge.GetRequest1(),
                                  cartridge.GetRequest2());
            Wait(3000);
        });
        AdvanceProgress(25);

        const uint8_t node = nodeId;
        ShowStatus(CartridgeAskText(node));
        RunOnStand([this, node] { gateway->EnableClientSdo(node); });
        const int object = cartridge.GetCanId(0, 0);
        bool passed = false;
        try {
            passed = OnStand([this, object] {
                gateway->ReadObject(static_cast<uint16_t>(object >> 8), static_cast<uint8_t>(object & 0xFF));
                // Only the first data byte matters, and only when it arrived.
                return gateway->ObjectDataLength() >= 1 && gateway->ObjectData()[0] != 0;
            });
        } catch (const ORV_Exception& error) {
            // The gateway got no answer of the cartridge at that node (none, or an abort of a node
            // that has no check word); a gateway that failed itself is no silence of the cartridge.
            if (!standfault::IsStandModuleError(error))
                silence = CartridgeSilence(node);
            qDebug() << "Self test 8:" << silence;
            throw;
        }

        ShowStatus(RestoringText());
        RunOnStand([&cleanUp] { RunSteps(cleanUp); });
        AdvanceProgress(25);
        return passed ? Outcome::Passed : Outcome::Failed;
    }, cleanUp);
    if (!silence.isEmpty()) {
        ui->ResultLabel8->setText(silence);
        ui->ResultLabel8->show();
    }
}

QString SelfTestDialog::CartridgeSilence(int node)
{
    return tr("No answer from NodeID %1").arg(node);
}

void SelfTestDialog::answerProg(int ans)
{
    // 2 is the worker's success of its job that reads the serial number.
    bdmResult = ans;
    // A job that a close of the window stopped has no result.
    if (!CloseCuts())
        SetTestResult(7, ans == 2 ? 1 : 0);
}
