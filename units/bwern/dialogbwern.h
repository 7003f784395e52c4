#pragma once
// The manual test window of BWERN units: the WEXEL supply and check the stand reports, the unit's
// clock, and a button that sets the clock from the time and date fields.

#include "framework/standartinfodialog.h"

namespace Ui {
class DialogBWERN;
}

class DialogBWERN : public StandartInfoDialog
{
    Q_OBJECT

public:
    DialogBWERN(uint devNumber, uint serial, uint nodeId, const QString& unitName, QWidget* parent = nullptr);
    ~DialogBWERN() override;

protected:
    void ParseTestValues(const QString& values) override;

private slots:
    void on_button_set_date_clicked();

private:
    void InitDialog();

    Ui::DialogBWERN* ui;
};
