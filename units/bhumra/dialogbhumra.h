#pragma once
// The manual test window of BHUMRA units: test supply and load, logic levels, UVS, the stand's
// "+" and "-" contact of each of the 24 lines, the unit's relays and keys, and the line readings
// beside the scheme of the unit's model.

#include "framework/standartinfodialog.h"

#include <QPixmap>

class QAbstractButton;
class QCheckBox;
class QLineEdit;

namespace Ui {
class DialogBHUMRA;
}

class DialogBHUMRA : public StandartInfoDialog
{
    Q_OBJECT

public:
    DialogBHUMRA(uint devNumber, uint serial, uint nodeId, QWidget* parent = nullptr);
    ~DialogBHUMRA() override;

public slots:
    void UpdateSchImage();

protected:
    void ParseTestValues(const QString& values) override;
    QString TestOnParams(uint group) override;
    QString TestOffParams(uint group) override;

private:
    void InitDialog();

    Ui::DialogBHUMRA* ui;
    QCheckBox* contactBoxes[48] = {};
    QLineEdit* voltageEdits[24] = {};
    QLineEdit* logicEdits[24] = {};
    QAbstractButton* outputButtons[15] = {};
    QPixmap schemePixmap;
    QPixmap relayOnPixmap;
};
