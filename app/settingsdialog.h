#pragma once
// Lets the technician set how reports are written, the loaders' extended log, and shows the stand library in use.

#include <QDialog>

namespace Ui {
class SettingsDialog;
}

class SettingsDialog : public QDialog
{
    Q_OBJECT

public:
    explicit SettingsDialog(QWidget* parent);
    ~SettingsDialog() override;

    // Fills the library choice from the built-in list; false when the list cannot be read.
    bool FillLibraryList();

private slots:
    void on_pushButton_Close_clicked();
    void on_checkBox_AutoSaveReport_toggled(bool checked);
    void on_checkBox_HideWordReport_toggled(bool checked);
    void on_checkBox_ExtendedLog_toggled(bool checked);
    void on_typeDoc_clicked();
    void on_typeHtml_clicked();

private:
    Ui::SettingsDialog* ui;
};
