/*
 * Turns the operator's clicks in the CAN loader window into CanThread jobs and feeds what a unit
 * reports back into the choice of firmware files. The constructor fills the unit type list that
 * FileFilter and readTypeBlock later index. A read job's signals reach readTypeBlock, which stores
 * the model number and selects the matching type; the next file dialog is then narrowed by both.
 * Programming starts only after the serial number, NodeID and file checks pass.
 */
#include "loaders/dialogcan.h"

#include "loaders/canthread.h"
#include "loaders/helperfiles.h"
#include "ui_dialogcan.h"

#include <QSettings>

DialogCAN::DialogCAN(const QString& serial, const QString& nodeId, QWidget* parent)
    : DialogCAN(serial, nodeId, QLatin1String(kTypeListFile), parent)
{
}

DialogCAN::DialogCAN(const QString& serial, const QString& nodeId, const QString& typeListFile, QWidget* parent)
    : LoaderWindow(QStringLiteral("logs/LogLoaderCAN.html"), QStringLiteral("logs/ExtLogLoaderCAN.html"), serial, nodeId,
                   parent)
    , ui(new Ui::DialogCAN)
{
    // Also connects the on_..._clicked slots by name, so renaming a slot or its widget breaks the
    // link without a compile error.
    ui->setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    Bind({ui->label_FileName, ui->lineEdit_Serial, ui->lineEdit_NodeID, ui->progressBar, ui->label_Img, ui->label_Info,
          ui->statusBar});
    if (!OpenLogs())
        return;
    // The blank row 0 means no type chosen and shifts the list by one: unitTypes[i] sits in row i
    // + 1.
    ui->comboBox_TypeBlock->addItem(QString());
    // Without the list the window still works (its file dialog offers every file type), but the
    // technician is told why the unit list is empty and where the list was looked for.
    const bool listed = ReadUnitTypes(typeListFile);
    ui->lineEdit_Serial->setText(serialText);
    ui->lineEdit_NodeID->setText(nodeIdText);
    // In the result area, where a job names a missing helper file, until the first job.
    success = false;
    ShowResultIcon(listed ? QString() : helperfiles::NotFound(typeListFile));
}

bool DialogCAN::ReadUnitTypes(const QString& typeListFile)
{
    const QString typeList = helperfiles::Find(typeListFile);
    if (typeList.isEmpty())
        return false;
    QSettings list(typeList, QSettings::IniFormat);
    // The codec has to be set before any value is read, or non-Latin names would be decoded
    // wrongly.
    list.setIniCodec("Windows-1251");
    for (const QString& section : list.childGroups()) {
        list.beginGroup(section);
        UnitType type;
        type.ind = list.value(QStringLiteral("ind")).toString();
        type.name = list.value(QStringLiteral("name")).toString();
        // A comma-separated value gives several name beginnings, a single value a list of one.
        type.rc = list.value(QStringLiteral("rc")).toStringList();
        list.endGroup();
        unitTypes.append(type);
        ui->comboBox_TypeBlock->addItem(type.name);
    }
    return true;
}

DialogCAN::~DialogCAN()
{
    delete ui;
}

void DialogCAN::SetButtonsEnabled(bool enabled)
{
    for (QWidget* widget : std::initializer_list<QWidget*>{ui->groupBoxParam, ui->pushButton_OpenFile, ui->pushButton_ReadSerial,
                                                           ui->pushButton_Program, ui->pushButton_Close})
        widget->setEnabled(enabled);
}

// The job's parameters are told apart by position alone, so their order must not change. A read
// job passes an empty file.
QStringList DialogCAN::Block(const QString& file) const
{
    return {ui->lineEdit_Serial->text(), QStringLiteral("A"), QStringLiteral("1"), ui->lineEdit_NodeID->text(), file,
            ui->checkBoxOnOff->isChecked() ? QStringLiteral("1") : QStringLiteral("0")};
}

QString DialogCAN::FileFilter() const
{
    const QString pattern = modelNumber != 0 ? QStringLiteral("*-") + QString::number(modelNumber) : QStringLiteral("*");
    QString first;
    const int index = ui->comboBox_TypeBlock->currentIndex();
    // Row 0 and the -1 of an empty combo box both fall through to the general filter.
    if (index > 0 && index - 1 < unitTypes.size()) {
        for (const QString& start : unitTypes[index - 1].rc) {
            // With the beginning "AB" and model number 12 this adds "AB*-12.tsk AB*-12.bnk
            // AB*-12.glo "; with model number 0 the patterns are "AB*.tsk" and so on. The trailing
            // blank separates the patterns.
            for (const char* ending : {".tsk ", ".bnk ", ".glo "})
                first += start + pattern + QLatin1String(ending);
        }
    } else {
        first = tr("All loadable files (*.tsk *.bnk *.glo)");
    }
    return first + QStringLiteral(";;") + tr("TSK files (*.tsk);;BNK files (*.bnk);;GLO files (*.glo)");
}

void DialogCAN::on_pushButton_OpenFile_clicked()
{
    ChooseFirmwareFile(FileFilter());
}

void DialogCAN::on_pushButton_Program_clicked()
{
    if (JobRunning() || !CheckSerial() || !CheckNodeID() || !CheckFirmwareFile())
        return;
    RunButtonJob<CanThread>(Block(firmwarePath), CanThread::JobProgram, QStringLiteral("Прошивка загружена!"),
                            [this](CanThread* worker) {
                                FollowPercent(worker);
                            });
}

void DialogCAN::on_pushButton_ReadSerial_clicked()
{
    // Reading needs no NodeID or file beforehand, since the NodeID is one of the results.
    if (JobRunning() || !CheckSerial())
        return;
    RunButtonJob<CanThread>(Block(QString()), CanThread::JobReadUnit, QStringLiteral("Серийный номер и NodeID считаны!"),
                            [this](CanThread* worker) {
                                FollowPercent(worker);
                                connect(worker, &CanThread::sendNodeID, this, &LoaderWindow::readNodeID);
                                connect(worker, &CanThread::sendTypeBlock, this, &DialogCAN::readTypeBlock);
                            });
}

void DialogCAN::on_pushButton_Close_clicked()
{
    close();
}

void DialogCAN::readTypeBlock(QString type)
{
    bool ok = false;
    // Two digits are tried first, then one: "X12" gives 12, "X05" gives 5, and "X5" fails as a
    // pair but gives 5 from its last character. Without a final digit the number is 0, which lifts
    // the restriction in FileFilter.
    modelNumber = type.right(2).toUInt(&ok);
    if (!ok || modelNumber == 0) {
        modelNumber = type.right(1).toUInt(&ok);
        if (!ok)
            modelNumber = 0;
    }
    for (int i = 0; i < unitTypes.size(); ++i) {
        // An empty ind would match every type, so it is passed over. The first match wins; with
        // none, the earlier selection stays although the model number has changed.
        if (!unitTypes[i].ind.isEmpty() && type.startsWith(unitTypes[i].ind)) {
            ui->comboBox_TypeBlock->setCurrentIndex(i + 1);
            return;
        }
    }
}
