#include "selftest/valuedialogs.h"

#include "framework/enterkey.h"
#include "framework/look.h"
#include "framework/textlines.h"

#include "ui_valueinputtestdialog.h"
#include "ui_valuereadtestdialog.h"
#include "ui_valuereadvaluewritetestdialog.h"

namespace {

// No context help; Enter in the value list neither sets the value nor passes a verdict: "Set" and
// the verdicts are clicked. The dialog takes its check's name as its title, which it shows whole, and
// shows the stand's readings as text.
void Prepare(QDialog* dialog)
{
    dialog->setWindowFlags(dialog->windowFlags() & ~Qt::WindowContextHelpButtonHint);
    KeepEnterInFields(dialog);
    look::KeepTitleWhole(dialog);
    textlines::KeepLabelsPlain(dialog);
}

// Appends the values to the list, which keeps the width of its longest value: a combo box measures
// its entries once only, before the first are added.
void OfferValues(QComboBox* box, const QStringList& values)
{
    box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    box->addItems(values);
    box->setMinimumWidth(box->sizeHint().width());
}

// The reading label takes the width of the widest reading, as the label itself measures a text.
void ReserveReadingWidth(QLabel* label, const QStringList& readings)
{
    const QString shown = label->text();
    int width = 0;
    for (const QString& reading : readings) {
        label->setText(reading);
        width = qMax(width, label->sizeHint().width());
    }
    label->setText(shown);
    label->setMinimumWidth(qMax(width, label->minimumWidth()));
}

} // namespace

// ---- ValueInputTestDialog ----

ValueInputTestDialog::ValueInputTestDialog(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui_ValueInputTestDialog)
{
    ui->setupUi(this);
    Prepare(this);
}

ValueInputTestDialog::~ValueInputTestDialog()
{
    delete ui;
}

void ValueInputTestDialog::SetValues(const QStringList& values)
{
    OfferValues(ui->comboBox, values);
}

void ValueInputTestDialog::on_SetButton_clicked()
{
    emit set_command(ui->comboBox->currentText());
}

void ValueInputTestDialog::on_pushButton_yes_clicked()
{
    passed = true;
    answered = true;
    close();
}

void ValueInputTestDialog::on_pushButton_no_clicked()
{
    passed = false;
    answered = true;
    close();
}

// ---- ValueReadTestDialog ----

ValueReadTestDialog::ValueReadTestDialog(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui_ValueReadTestDialog)
{
    ui->setupUi(this);
    Prepare(this);
}

ValueReadTestDialog::~ValueReadTestDialog()
{
    delete ui;
}

void ValueReadTestDialog::ReserveReadings(const QStringList& readings)
{
    ReserveReadingWidth(ui->ValueLabel, readings);
}

void ValueReadTestDialog::SetSlot(QString value)
{
    ui->ValueLabel->setText(value);
}

void ValueReadTestDialog::on_pushButton_yes_clicked()
{
    passed = true;
    answered = true;
    close();
}

void ValueReadTestDialog::on_pushButton_no_clicked()
{
    passed = false;
    answered = true;
    close();
}

// ---- ValueReadValueWriteTestDialog ----

ValueReadValueWriteTestDialog::ValueReadValueWriteTestDialog(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui_ValueReadValueWriteTestDialog)
{
    ui->setupUi(this);
    Prepare(this);
}

ValueReadValueWriteTestDialog::~ValueReadValueWriteTestDialog()
{
    delete ui;
}

void ValueReadValueWriteTestDialog::SetValues(const QStringList& values)
{
    OfferValues(ui->comboBox, values);
}

void ValueReadValueWriteTestDialog::ReserveReadings(const QStringList& readings)
{
    ReserveReadingWidth(ui->ValueLabel, readings);
}

void ValueReadValueWriteTestDialog::SetSlot(QString value)
{
    ui->ValueLabel->setText(value);
}

void ValueReadValueWriteTestDialog::on_SetButton_clicked()
{
    emit set_command(ui->comboBox->currentText());
}

void ValueReadValueWriteTestDialog::on_pushButton_yes_clicked()
{
    passed = true;
    answered = true;
    close();
}

void ValueReadValueWriteTestDialog::on_pushButton_no_clicked()
{
    passed = false;
    answered = true;
    close();
}
