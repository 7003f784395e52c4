#pragma once
// The manual test window of RONK sensors (fuel RONKT and RONKU, LLS level, pressure): the sensor's
// answer status and its three readings.

#include "framework/standartinfodialog.h"

namespace Ui {
class DialogRONK;
}

class DialogRONK : public StandartInfoDialog
{
    Q_OBJECT

public:
    DialogRONK(uint devNumber, uint serial, uint nodeId, QWidget* parent = nullptr);
    ~DialogRONK() override;

    // The variant text of a model number: "RONKT", "RONKU", "LLS" or "Датчик давления".
    static QString VariantText(uint devNumber);

protected:
    void ParseTestValues(const QString& values) override;

private:
    void InitDialog();

    Ui::DialogRONK* ui;
};
