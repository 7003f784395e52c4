#pragma once
// The CAN firmware loader window: finds the unit on CAN by its serial number, programs its FLASH
// and reads its NodeID and type, one worker job per action.

#include "loaders/loaderwindow.h"

#include <QVector>

namespace Ui {
class DialogCAN;
}

class DialogCAN : public LoaderWindow
{
    Q_OBJECT

public:
    // One entry of the unit type list ("type.ini", a helper file: loaders/helperfiles.h).
    struct UnitType {
        QString name;
        QString ind;
        QStringList rc;
    };
    static constexpr const char* kTypeListFile = "type.ini";

    DialogCAN(const QString& serial, const QString& nodeId, QWidget* parent);
    ~DialogCAN() override;

    // The file dialog's filter for the chosen unit type and the model number.
    QString FileFilter() const;

private slots:
    void on_pushButton_OpenFile_clicked();
    void on_pushButton_Program_clicked();
    void on_pushButton_ReadSerial_clicked();
    void on_pushButton_Close_clicked();

public slots:
    void readTypeBlock(QString type);

protected:
    // The window with the unit type list read from the helper file typeListFile.
    DialogCAN(const QString& serial, const QString& nodeId, const QString& typeListFile, QWidget* parent);
    void SetButtonsEnabled(bool enabled) override;

private:
    QStringList Block(const QString& file) const;
    // The unit type list into the combo box; false when the file is in none of the helper folders.
    bool ReadUnitTypes(const QString& typeListFile);

    uint modelNumber = 0;
    QVector<UnitType> unitTypes;
    Ui::DialogCAN* ui;
};
