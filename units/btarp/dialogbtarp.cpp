/*
 * Reads the unit's single value as a key mask and has the KeyBoard mark the matching labels.
 * InitDialog picks the titles and supply voltage by device number and builds the KeyBoard, which
 * both marking and clearing depend on.
 */
#include "units/btarp/dialogbtarp.h"

#include "framework/valuesfields.h"

#include "ui_dialogbtarp.h"

namespace {

// The key fields in key-bit order.
const QStringList kKeyNames = {
    "label_P", "label_F", "label_M", "label_UP", "label_LEFT", "label_RIGHT", "label_DOWN",
    "label_1", "label_2", "label_3", "label_4", "label_5", "label_6", "label_7",
    "label_8", "label_9", "label_0", "label_star", "label_grid",
};

} // namespace

DialogBTARP::DialogBTARP(uint devNumber, uint serial, uint nodeId, QWidget* parent)
    : StandartInfoDialog(QStringLiteral("TARP"), devNumber, serial, nodeId, parent)
    , ui(new Ui::DialogBTARP)
{
    ui->setupUi(this);
    InitDialog();
    StartUnit(QStringLiteral("BTARP"));
}

DialogBTARP::~DialogBTARP()
{
    StopThread();
    delete ui;
}

void DialogBTARP::InitDialog()
{
    BindStandardControls(ui->spinBox_voltage, ui->radio_turn_on, ui->radio_turn_on_test, ui->lineEdit_current,
                         ui->lineEdit_power, ui->LedIndicator, ui->ErrLabel);
    if (devNumber == 41 || devNumber == 71) {
        // The PS/2 keyboards TARP-4 and TARP-7 take 5 V.
        const QString family = devNumber == 71 ? QStringLiteral("TARP-7") : QStringLiteral("TARP-4");
        setWindowTitle(QStringLiteral("Окно проверки ") + family + QStringLiteral(" (PS/2 +5В) # ") + QString::number(serial));
        ui->groupBox_block->setTitle(family + QStringLiteral(" (PS/2 +5В)"));
        // The device number is part of the name here, BTARP41 or BTARP71, while other device
        // numbers share plain BTARP at 18 V.
        SetUnitVoltages(QStringLiteral("BTARP") + QString::number(devNumber), 5);
    } else {
        SetupWindow(ui->groupBox_block);
        SetUnitVoltages(QStringLiteral("BTARP"), 18);
    }
    // Made before the constructor calls StartUnit, because MarkKeys and the clear slot count on it
    // being there.
    keyLabels = std::make_unique<KeyBoard>(this, kKeyNames);
}

// A value of 129 has bits 0 and 7 set, which stand for label_P and label_1.
void DialogBTARP::ParseTestValues(const QString& values)
{
    TakeValueFields(values, 1, [this](int, const QString& field) {
        bool ok = false;
        const uint mask = field.toUInt(&ok, 10);
        // Text that is no decimal number, or is too large for uint, counts as an empty mask.
        MarkKeys(ok ? mask : 0);
        return true;
    });
}

void DialogBTARP::MarkKeys(uint mask)
{
    keyLabels->Mark(mask);
}

void DialogBTARP::on_pushButton_clear_clicked()
{
    keyLabels->Clear();
}
