#include "loaders/dialogbdm.h"
#include "platform/closequestions.h"

#include "loaders/bdmthread.h"
#include "ui_dialogbdm.h"
#include "framework/switchoffnotice.h"
#include "framework/textlines.h"
#include "stand/supplyrecord.h"

#include <QMessageBox>
#include <QSignalBlocker>

namespace {

const char kFilter[] = "TSK&BNK&GLO Files(*.tsk *.bnk *.glo);;TSK Files(*.tsk);;BNK Files(*.bnk);;GLO Files(*.glo)";

// A reason closed by its full stop once: the stand's sentence brings its own.
QString Closed(const QString& reason)
{
    return reason.endsWith(QLatin1Char('.')) ? reason : reason + QLatin1Char('.');
}

} // namespace

DialogBDM::DialogBDM(const QString& serial, const QString& nodeId, QWidget* parent)
    : LoaderWindow(QStringLiteral("logs/LogLoaderBDM.html"), QStringLiteral("logs/ExtLogLoaderBDM.html"), serial, nodeId,
                   parent)
    , ui(new Ui::DialogBDM)
{
    ui->setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    Bind({ui->label_FileName, ui->lineEdit_Serial, ui->lineEdit_NodeID, ui->progressBar, ui->label_Img, ui->label_Info,
          ui->statusBar});
    if (OpenLogs()) {
        ui->comboBoxCPUType->addItems({QString(), QStringLiteral("HCS12"), QStringLiteral("HCS12X")});
        ui->lineEdit_Serial->setText(serialText);
        ui->lineEdit_NodeID->setText(nodeIdText);
        ShowResultIcon(QString());
    }
}

DialogBDM::~DialogBDM()
{
    delete ui;
}

void DialogBDM::SetButtonsEnabled(bool enabled)
{
    for (QWidget* widget : std::initializer_list<QWidget*>{ui->groupBoxParam, ui->pushButton_OpenFile, ui->pushButton_ReadSerial,
                                                           ui->pushButton_Reset, ui->pushButton_UpdateBoot,
                                                           ui->pushButton_WriteNodeID, ui->pushButton_Program,
                                                           ui->pushButton_Close})
        widget->setEnabled(enabled);
}

QString DialogBDM::CpuField() const
{
    return ui->comboBoxCPUType->currentIndex() == 2 ? QStringLiteral("1") : QStringLiteral("0");
}

QStringList DialogBDM::Block(const QString& serial, const QString& address, const QString& value, const QString& file,
                             const QString& cpu) const
{
    // The worker names the unticked BDM supply when the loader module does not answer.
    return {serial, QStringLiteral("B"), address, value, file, cpu,
            ui->checkBox_OnBDM->isChecked() ? QStringLiteral("1") : QStringLiteral("0")};
}

bool DialogBDM::CheckCpuType()
{
    if (ui->comboBoxCPUType->currentIndex() > 0)
        return true;
    success = false;
    ShowResultIcon(QStringLiteral("Тип МК не задан !!!"));
    LogLineOnly(QStringLiteral("Тип МК не задан !!!"));
    return false;
}

void DialogBDM::on_pushButton_OpenFile_clicked()
{
    ChooseFirmwareFile(QString::fromUtf8(kFilter));
}

void DialogBDM::on_pushButton_UpdateBoot_clicked()
{
    if (JobRunning() || !CheckSerial() || !CheckCpuType())
        return;
    RunButtonJob<BdmThread>(Block(ui->lineEdit_Serial->text(), "2", QString(), QString(), CpuField()), BdmThread::JobUpdateBoot,
                            QStringLiteral("Обновление BootROM завершено!"), [this](BdmThread* worker) {
                                FollowPercent(worker);
                            });
}

void DialogBDM::on_pushButton_ReadSerial_clicked()
{
    if (JobRunning())
        return;
    const bool read = RunButtonJob<BdmThread>(
        Block(QString(), "2", QString(), QString(), QString()), BdmThread::JobReadSerial,
        QStringLiteral("Серийный номер и NodeID считаны!"), [this](BdmThread* worker) {
            FollowPercent(worker);
            connect(worker, &BdmThread::sendSerial, this, &DialogBDM::readSerial);
            connect(worker, &BdmThread::sendNodeID, this, &LoaderWindow::readNodeID);
            connect(worker, &BdmThread::sendTypeCPU, this, &DialogBDM::readTypeCPU);
        });
    // The worker sends the three only from one whole read of this unit. A read that did not end
    // well leaves none of the fields as if read: what they held came from another unit or from the
    // technician.
    if (!read) {
        ui->lineEdit_Serial->clear();
        ui->lineEdit_NodeID->clear();
        ui->comboBoxCPUType->setCurrentIndex(0);
    }
}

void DialogBDM::on_pushButton_Program_clicked()
{
    if (JobRunning() || !CheckSerial() || !CheckNodeID() || !CheckFirmwareFile() || !CheckCpuType())
        return;
    RunButtonJob<BdmThread>(Block(ui->lineEdit_Serial->text(), "2", ui->lineEdit_NodeID->text(), firmwarePath, CpuField()),
                            BdmThread::JobProgram, QStringLiteral("Прошивка загружена!"), [this](BdmThread* worker) {
                                FollowPercent(worker);
                            });
}

void DialogBDM::on_pushButton_Reset_clicked()
{
    if (JobRunning())
        return;
    RunButtonJob<BdmThread>(Block(QString(), "2", QString(), QString(), QString()), BdmThread::JobReset,
                            QStringLiteral("Блок перезапущен!"), {});
}

void DialogBDM::on_pushButton_WriteNodeID_clicked()
{
    if (JobRunning() || !CheckNodeID() || !CheckCpuType())
        return;
    RunButtonJob<BdmThread>(Block(ui->lineEdit_Serial->text(), "2", ui->lineEdit_NodeID->text(), QString(), QString()),
                            BdmThread::JobWriteNodeId, QStringLiteral("NodeID записан!"), [this](BdmThread* worker) {
                                FollowPercent(worker);
                                connect(worker, &BdmThread::sendNodeID, this, &LoaderWindow::readNodeID);
                                connect(worker, &BdmThread::sendTypeCPU, this, &DialogBDM::readTypeCPU);
                            });
}

void DialogBDM::on_pushButton_Close_clicked()
{
    close();
}

void DialogBDM::RunCheckBoxJob(int job, const QString& address, int state)
{
    if (JobRunning())
        return;
    // One job at a time: the controls wait for this one too.
    SetButtonsEnabled(false);
    RunQuietJob<BdmThread>(Block(QString(), address, state > 0 ? "1" : "0", QString(), QString()), job);
    SetButtonsEnabled(true);
}

void DialogBDM::on_checkBox_RAB_stateChanged(int state)
{
    RunCheckBoxJob(BdmThread::JobRab, QStringLiteral("2"), state);
}

void DialogBDM::on_checkBox_OBM_stateChanged(int state)
{
    RunCheckBoxJob(BdmThread::JobObm, QStringLiteral("2"), state);
}

void DialogBDM::on_checkBox_OnBDM_stateChanged(int state)
{
    if (state > 0) {
        RunCheckBoxJob(BdmThread::JobOnBdm, QStringLiteral("3"), state);
        return;
    }
    if (JobRunning())
        return;
    SetButtonsEnabled(false);
    const QString reason = SwitchBdmSupplyOff();
    SetButtonsEnabled(true);
    if (reason.isEmpty())
        return;
    // The box shows the supply as it is: still on.
    const QSignalBlocker quiet(ui->checkBox_OnBDM);
    ui->checkBox_OnBDM->setChecked(true);
    TellBdmSupplyLeftOn(QStringLiteral("Питание Блока от BDM не выключено: %1").arg(Closed(reason)), false);
}

void DialogBDM::RunCloseJob()
{
    const QString reason = SwitchBdmSupplyOff();
    if (!reason.isEmpty())
        TellBdmSupplyLeftOn(QStringLiteral("Питание Блока от BDM не выключено при закрытии окна: %1").arg(Closed(reason)),
                            true);
}

QString DialogBDM::SwitchBdmSupplyOff()
{
    const QStringList block = Block(QString(), QStringLiteral("3"), QStringLiteral("0"), QString(), QString());
    BdmThread worker(&block, BdmThread::JobOnBdm, nullptr);
    // The worker's signals arrive queued; a receiver of this function's own takes its pending ones
    // with it, so none reaches the locals below after they are gone.
    QObject receiver;
    QString reason;
    connect(&worker, &BdmThread::logTrans, &receiver, [&reason](const QString& text, int flag) {
        if (flag == 3)
            reason = text;
    });
    RunWorker(&worker, [&worker] { worker.RequestStop(); });
    // The record, which the worker's switch wrote, tells whether the supply may still be on. Its
    // problem is in the program's language; this window's words are the worker's (Russian).
    if ((supplyrecord::Current().parts & supplyrecord::BdmSupply) == 0)
        return QString();
    return reason.isEmpty() ? QStringLiteral("нет ответа") : reason;
}

void DialogBDM::TellBdmSupplyLeftOn(const QString& problem, bool closing)
{
    // The unit may still be powered from the BDM interface: the technician, the loader's log and the
    // program's event log hear of it. A closing window is about to go: a box holds it until the
    // technician has read it, as the manual windows do.
    const QString text = switchoffnotice::SwitchOffFailedText(problem, switchoffnotice::Language::Russian);
    success = false;
    ShowResultIcon(text);
    LogLineOnly(text);
    switchoffnotice::LogSwitchOffFailure(nullptr, text);
    if (closing) {
        textlines::PlainMessageBox box(QMessageBox::Warning, windowTitle(), text, QMessageBox::Ok, this);
        platform::closequestions::Ask(box, QMessageBox::Ok);
    }
}

void DialogBDM::readSerial(uint ser_num)
{
    ui->lineEdit_Serial->setText(QString::number(ser_num));
}

void DialogBDM::readTypeCPU(uchar partID)
{
    ui->comboBoxCPUType->setCurrentIndex(partID <= 2 ? partID : 0);
}
