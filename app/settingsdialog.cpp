#include "app/settingsdialog.h"

#include "app/librarylist.h"
#include "framework/settingsscope.h"
#include "framework/enterkey.h"
#include "ui_settingsdialog.h"

#include <QSignalBlocker>


using namespace settingsscope;


SettingsDialog::SettingsDialog(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::SettingsDialog)
{
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    ui->setupUi(this);
    KeepEnterInFields(this);
    FillLibraryList();

    {
        // The slots are connected by now: the boxes are set with their signals held, or opening the
        // window would store a missing key's default as if the technician had chosen it.
        const QSignalBlocker hideWord(ui->checkBox_HideWordReport);
        const QSignalBlocker autoSave(ui->checkBox_AutoSaveReport);
        const QSignalBlocker extendedLog(ui->checkBox_ExtendedLog);
        ui->checkBox_HideWordReport->setChecked(Value(kHideWordReport, kHideWordReportDefault).toBool());
        ui->checkBox_AutoSaveReport->setChecked(AutoSaveReport());
        ui->checkBox_ExtendedLog->setChecked(ExtendedLog());
    }
    const bool typeDoc = Value(kTypeDoc, false).toBool();
    ui->typeDoc->setChecked(typeDoc);
    ui->typeHtml->setChecked(!typeDoc);
    // A stored index that names no library shows the first one, which Close then stores.
    ui->libraryType->setCurrentIndex(
        librarylist::ClampedIndex(Value(kLibraryType, 0).toInt(), ui->libraryType->count()));
}

SettingsDialog::~SettingsDialog()
{
    delete ui;
}

bool SettingsDialog::FillLibraryList()
{
    QList<librarylist::Entry> entries;
    if (!librarylist::Read(&entries))
        return false;
    ui->libraryType->clear();
    for (const librarylist::Entry& entry : entries)
        ui->libraryType->addItem(entry.name, QVariant(entry.file));
    return true;
}

void SettingsDialog::on_pushButton_Close_clicked()
{
    // With no library listed there is nothing to choose; storing -1 would name none.
    if (ui->libraryType->currentIndex() >= 0)
        SetValue(kLibraryType, QVariant(ui->libraryType->currentIndex()));
    close();
}

void SettingsDialog::on_checkBox_AutoSaveReport_toggled(bool checked)
{
    SetValue(kAutoSaveReport, QVariant(checked));
}

void SettingsDialog::on_checkBox_HideWordReport_toggled(bool checked)
{
    SetValue(kHideWordReport, QVariant(checked));
}

void SettingsDialog::on_checkBox_ExtendedLog_toggled(bool checked)
{
    SetValue(kExtendedLog, QVariant(checked));
}

void SettingsDialog::on_typeDoc_clicked()
{
    SetValue(kTypeDoc, QVariant(ui->typeDoc->isChecked()));
}

void SettingsDialog::on_typeHtml_clicked()
{
    on_typeDoc_clicked();
}
