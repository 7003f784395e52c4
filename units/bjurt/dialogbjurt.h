#pragma once
// The manual test window of BJURT units: the BJURTEN window for up to 14 inputs, without the common
// "-" switch, whose logic and voltage readouts sit on the inputs that the unit's model has.

#include "framework/standartinfodialog.h"

#include <QVector>

class QCheckBox;
class QLineEdit;

namespace Ui {
class DialogBJURT;
}

class DialogBJURT : public StandartInfoDialog
{
    Q_OBJECT

public:
    DialogBJURT(uint devNumber, uint serial, uint nodeId, QWidget* parent = nullptr);
    ~DialogBJURT() override;

protected:
    void ParseTestValues(const QString& values) override;
    QString TestOnParams(uint group) override;
    QString TestOffParams(uint group) override;

private:
    void InitDialog();

    Ui::DialogBJURT* ui;
    QVector<QCheckBox*> contactSwitches;
    QVector<QLineEdit*> inputVoltageEdits;
    QVector<QLineEdit*> inputLogicEdits;
};
