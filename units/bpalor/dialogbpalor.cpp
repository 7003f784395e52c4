/*
 * Lets an operator apply an input and a shunt voltage to a BPALOR unit and shows its eight channel
 * readings in physical units. InitDialog copies the line table of the model into lines and
 * lineEdits, and ParseTestValues uses both to scale and print each values text. The two spin boxes
 * go the other way, as the parameter text from TestOnParams. The unit is started only after this
 * setup.
 */
#include "units/bpalor/dialogbpalor.h"

#include "framework/valuesfields.h"

#include "ui_dialogbpalor.h"

#include <QDebug>

DialogBPALOR::DialogBPALOR(uint devNumber, uint serial, uint nodeId, QWidget* parent)
    : StandartInfoDialog(QStringLiteral("BPALOR"), devNumber, serial, nodeId, parent)
    , ui(new Ui::DialogBPALOR)
{
    ui->setupUi(this);
    // Has to precede StartUnit: the entries of lineEdits are null until it has run, and
    // ParseTestValues writes through them.
    InitDialog();
    StartUnit(QStringLiteral("BPALOR"));
}

DialogBPALOR::~DialogBPALOR()
{
    // Stopped while ui still exists, because ParseTestValues and TestOnParams reach into its
    // widgets.
    StopThread();
    delete ui;
}

void DialogBPALOR::InitDialog()
{
    SetupWindow(ui->groupBox_block);
    BindStandardControls(ui->spinBox_voltage, ui->radio_turn_on, ui->radio_turn_on_test, ui->lineEdit_current,
                         ui->lineEdit_power, ui->LedIndicator, ui->ErrLabel);
    // editingFinished comes on Enter or loss of focus, so half-typed voltages do not trigger an
    // update.
    connect(ui->spinBox_voltage_test, &QSpinBox::editingFinished, this, &DialogBPALOR::UpdateParametersPS);
    connect(ui->spinBox_voltage_test_2, &QSpinBox::editingFinished, this, &DialogBPALOR::UpdateParametersPS);

    QLineEdit* const edits[InputLineTable::kLines] = {ui->lineEdit_channel_1, ui->lineEdit_channel_2,
                                                     ui->lineEdit_channel_3, ui->lineEdit_channel_4,
                                                     ui->lineEdit_channel_5, ui->lineEdit_channel_6,
                                                     ui->lineEdit_channel_7, ui->lineEdit_channel_8};
    std::copy(edits, edits + InputLineTable::kLines, lineEdits);

    // A model without a row keeps every readout, each reading 0.
    const InputLineTable table = InputLineTableForModel(devNumber);
    // Leaving here keeps the kinds at LineNone, so the readouts show "0.0" without a unit.
    if (table.lineCount == 0)
        return;
    lineCount = table.lineCount;
    for (int k = 0; k < InputLineTable::kLines; ++k) {
        lines[k].type = table.lines[static_cast<size_t>(k)].type;
        lines[k].nominal = table.lines[static_cast<size_t>(k)].nominal;
        // With a lineCount of 5, channels 1 to 5 stay enabled and 6 to 8 are disabled.
        lineEdits[k]->setEnabled(k < lineCount);
    }
}

QString DialogBPALOR::TestOnParams(uint)
{
    // text() includes any prefix or suffix set on a spin box, so adding one in the form would put
    // it into the parameters. The plain form is two numbers, such as "60 40".
    return ui->spinBox_voltage_test->text() + QLatin1Char(' ') + ui->spinBox_voltage_test_2->text();
}

QString DialogBPALOR::TestOffParams(uint)
{
    return QStringLiteral("0 0");
}

void DialogBPALOR::ParseTestValues(const QString& values)
{
    QStringList fields;
    TakeValueFields(values, 8, [&fields](int, const QString& field) {
        fields << field;
        return true;
    });
    // A short text leaves the later readouts as they were.
    for (int k = 0; k < InputLineTable::kLines && k < fields.size(); ++k) {
        // Held as a double so that multiplying by the nominal cannot overflow an integer. A field
        // that is not a number becomes 0.
        double x = fields[k].toDouble();
        qDebug() << "Code" << x;
        QString unit;
        switch (lines[k].type) {
        case LineVoltage:
            // Full scale is 65535: with a nominal of 150, code 26214 is 0.4 of the scale and shows
            // as "60.0 V".
            x = x * lines[k].nominal / 65535;
            unit = QStringLiteral(" V");
            break;
        case LineCurrent:
            // Codes from the middle up are negative currents.
            if (x >= 32767)
                x -= 65535;
            x = x * lines[k].nominal / 32767;
            unit = QStringLiteral(" A");
            break;
        case LineShunt:
            x = x * lines[k].nominal / 32767;
            unit = QStringLiteral(" mV");
            break;
        case LineNone:
            x = 0;
            break;
        }
        // The kind's unit was chosen together with its scale in the switch, so a new kind needs
        // both there.
        lineEdits[k]->setText(QString::number(x, 'f', 1) + unit);
    }
}
