#pragma once
// The manual test window of BTARP keyboards: each key the unit sends lights its field until the
// technician clears the board.

#include "framework/standartinfodialog.h"

#include "units/common/keyboard.h"

#include <memory>

namespace Ui {
class DialogBTARP;
}

class DialogBTARP : public StandartInfoDialog
{
    Q_OBJECT

public:
    DialogBTARP(uint devNumber, uint serial, uint nodeId, QWidget* parent = nullptr);
    ~DialogBTARP() override;

    // Lights the fields of the set bits of a key mask.
    void MarkKeys(uint mask);

protected:
    void ParseTestValues(const QString& values) override;

private slots:
    void on_pushButton_clear_clicked();

private:
    void InitDialog();

    Ui::DialogBTARP* ui;
    std::unique_ptr<KeyBoard> keyLabels;
};
