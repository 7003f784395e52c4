/*
 * Runs the sensor's manual window. The constructor builds the form, fits its labels to the model
 * number and binds the shared controls before it calls StartUnit; afterwards each values text is
 * spread over four line edits.
 */
#include "units/ronk/dialogronk.h"

#include "framework/valuesfields.h"

#include "ui_dialogronk.h"

DialogRONK::DialogRONK(uint devNumber, uint serial, uint nodeId, QWidget* parent)
    : StandartInfoDialog(QStringLiteral("RONK"), devNumber, serial, nodeId, parent)
    , ui(new Ui::DialogRONK)
{
    ui->setupUi(this);
    InitDialog();
    // The stand side knows the type only with its leading "B".
    StartUnit(QStringLiteral("BRONK"));
}

DialogRONK::~DialogRONK()
{
    // ParseTestValues reaches its line edits through ui, so the thread is stopped before that
    // object is deleted.
    StopThread();
    delete ui;
}

QString DialogRONK::VariantText(uint devNumber)
{
    switch (devNumber) {
    case 2: return QStringLiteral("RONKU");
    case 3: return QStringLiteral("LLS");
    case 4: return QStringLiteral("Датчик давления");
    // Model 1 and every number without a case of its own end here.
    default: return QStringLiteral("RONKT");
    }
}

void DialogRONK::InitDialog()
{
    if (devNumber == 3) {
        ui->label_3->setText(QStringLiteral("Частота"));
    } else if (devNumber == 4) {
        ui->label_2->setText(QStringLiteral("Давление(код)"));
        ui->label_3->setText(QStringLiteral("Температура"));
        ui->label_4->hide();
        ui->lineEdit_temp->hide();
    }
    const QString variant = VariantText(devNumber);
    setWindowTitle(QStringLiteral("Окно проверки ") + variant);
    ui->groupBox_block->setTitle(variant);
    BindStandardControls(ui->spinBox_voltage, ui->radio_turn_on, ui->radio_turn_on_test, ui->lineEdit_current,
                         ui->lineEdit_power, ui->LedIndicator, ui->ErrLabel);
    SetUnitVoltages(QStringLiteral("RONK"), 9);
}

void DialogRONK::ParseTestValues(const QString& values)
{
    QLineEdit* const fields[] = {ui->lineEdit_test, ui->lineEdit_level, ui->lineEdit_density, ui->lineEdit_temp};
    // The field index picks the edit, so the array order is the field order; for model 4 the
    // fourth field goes to the hidden edit.
    TakeValueFields(values, 4, [&fields](int index, const QString& field) {
        fields[index]->setText(field);
        return true;
    });
}
