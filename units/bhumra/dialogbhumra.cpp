/*
 * Turns the widgets of the manual BHUMRA window into parameter texts and spreads the returned
 * values over the line readouts. The constructor loads the pictures, creates the form, binds its
 * widgets and only then starts the unit. The contact boxes and output buttons sit in arrays whose
 * index is also the bit position in the group 1 text, so the lookup in InitDialog and the packing
 * in TestOnParams must change together. A contact, output or readout widget not found by name
 * stays null and is passed over.
 */
#include "units/bhumra/dialogbhumra.h"

#include "framework/valuesfields.h"

#include "ui_dialogbhumra.h"

#include <QPainter>

namespace {

// Where the relay-on mark covers the contacts of relay 1, 2 and 3 in the scheme's own pixels.
const QPoint kRelayMarks[3] = {QPoint(400, 100), QPoint(400, 900), QPoint(400, 1700)};
// The scheme is shown about as tall as the contact table beside it (two halves of twelve lines), so
// that the window fits the bench screen.
constexpr int kSchemeWidth = 300;
constexpr int kSchemeHeight = 400;

} // namespace

DialogBHUMRA::DialogBHUMRA(uint devNumber, uint serial, uint nodeId, QWidget* parent)
    : StandartInfoDialog(QStringLiteral("BHUMRA"), devNumber, serial, nodeId, parent)
    , ui(new Ui::DialogBHUMRA)
{
    // The scheme pictures are compiled into this package's static library.
    Q_INIT_RESOURCE(bhumra);
    // A model without a scheme leaves the picture empty.
    schemePixmap.load(QStringLiteral(":/img/bhumra/bhumra_") + QString::number(devNumber) + QStringLiteral(".png"));
    relayOnPixmap.load(QStringLiteral(":/img/bhumra/Rel_ON.png"));
    // Must precede InitDialog, whose findChild calls see only widgets that already exist.
    ui->setupUi(this);
    InitDialog();
    StartUnit(QStringLiteral("BHUMRA"));
}

DialogBHUMRA::~DialogBHUMRA()
{
    // The overrides of this class dereference ui, so the thread is stopped before the form goes.
    StopThread();
    delete ui;
}

void DialogBHUMRA::InitDialog()
{
    SetupWindow(ui->groupBox_block);
    BindStandardControls(ui->spinBox_voltage, ui->radio_turn_on, ui->radio_turn_on_test, ui->lineEdit_current,
                         ui->lineEdit_power, ui->LedIndicator, ui->ErrLabel);
    // The 1 must match the one given to LoadCode in TestOnParams, which turns the chosen index
    // into the load code.
    FillResistanceCombo(ui->comboBox_load_test, 1);

    // editingFinished waits for Enter or loss of focus, so a half-typed voltage is not applied.
    for (QSpinBox* spin : {ui->spinBox_voltage_test, ui->spinBox_voltage_logic_1, ui->spinBox_voltage_logic_0})
        connect(spin, &QSpinBox::editingFinished, this, &DialogBHUMRA::UpdateParametersPS);
    connect(ui->comboBox_load_test, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &DialogBHUMRA::UpdateParametersPS);

    connect(ui->radio_turn_on_UVS, &QRadioButton::toggled, this, &DialogBHUMRA::UpdateParametersContact);
    // Indices 0 to 2 are relays 1 to 3 and indices 3 to 14 are keys 1 to 12; index 3 gives key_1.
    for (int i = 0; i < 15; ++i) {
        const QString name = i < 3 ? QStringLiteral("pushButton_rele_%1").arg(i + 1)
                                   : QStringLiteral("pushButton_key_%1").arg(i - 2);
        outputButtons[i] = findChild<QAbstractButton*>(name);
        if (outputButtons[i] != nullptr)
            connect(outputButtons[i], &QAbstractButton::clicked, this, &DialogBHUMRA::UpdateParametersContact);
    }
    for (int line = 1; line <= 24; ++line) {
        const bool early = line <= 10;
        const QString plus = early ? QStringLiteral("checkBox_w%1_plus").arg(line) : QStringLiteral("checkBox_plus_w_%1").arg(line);
        const QString minus = early ? QStringLiteral("checkBox_w%1_minus").arg(line) : QStringLiteral("checkBox_minus_w_%1").arg(line);
        contactBoxes[2 * (line - 1)] = findChild<QCheckBox*>(plus);
        contactBoxes[2 * (line - 1) + 1] = findChild<QCheckBox*>(minus);
    }
    for (QCheckBox* box : contactBoxes) {
        if (box != nullptr)
            connect(box, &QCheckBox::stateChanged, this, &DialogBHUMRA::UpdateParametersContact);
    }
    // The scheme shows the relays as they are switched, not only as they were at the start.
    for (QPushButton* relay : {ui->pushButton_rele_1, ui->pushButton_rele_2, ui->pushButton_rele_3})
        connect(relay, &QPushButton::toggled, this, &DialogBHUMRA::UpdateSchImage);

    // toggled reports only later changes, so the first picture is drawn here.
    UpdateSchImage();

    for (int line = 1; line <= 24; ++line) {
        voltageEdits[line - 1] = findChild<QLineEdit*>(QStringLiteral("lineEdit_voltage_w_%1").arg(line));
        logicEdits[line - 1] = findChild<QLineEdit*>(QStringLiteral("lineEdit_logic_w_%1").arg(line));
    }
}

// Starts from the unmarked scheme each time, so a relay switched off loses its mark without any
// erasing.
void DialogBHUMRA::UpdateSchImage()
{
    if (schemePixmap.isNull()) {
        ui->label_image_bhumra->clear();
        return;
    }
    QPixmap scheme = schemePixmap;
    {
        // The inner block ends the painter before the pixmap is scaled. The marks use unscaled
        // coordinates and so have to be drawn first.
        QPainter painter(&scheme);
        QPushButton* const relays[3] = {ui->pushButton_rele_1, ui->pushButton_rele_2, ui->pushButton_rele_3};
        for (int i = 0; i < 3; ++i) {
            if (relays[i]->isChecked())
                painter.drawPixmap(kRelayMarks[i], relayOnPixmap);
        }
    }
    // The two sizes are a bounding box: a scheme of 1000 by 2000 pixels would shrink to 200 by
    // 400.
    ui->label_image_bhumra->setPixmap(
        scheme.scaled(kSchemeWidth, kSchemeHeight, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

QString DialogBHUMRA::TestOnParams(uint group)
{
    QString text = QString::number(group) + QLatin1Char(' ');
    if (group == 0) {
        // text() includes any prefix or suffix of the spin box, so the form must set none on these
        // fields.
        text += ui->spinBox_voltage_test->text() + QLatin1Char(' ');
        text += QString::number(LoadCode(1, ui->comboBox_load_test->currentIndex())) + QLatin1Char(' ');
        text += ui->spinBox_voltage_logic_1->text() + QLatin1Char(' ');
        text += ui->spinBox_voltage_logic_0->text() + QLatin1Char(' ');
        return text;
    }
    if (group == 1) {
        // Two bits per line, eight lines per word: W9 "+" is index 16, bit 0 of the second word,
        // and W24 "-" is index 47, bit 15 of the third.
        uint masks[3] = {};
        for (int i = 0; i < 48; ++i) {
            if (contactBoxes[i] != nullptr && contactBoxes[i]->isChecked())
                masks[i / 16] |= 1u << (i % 16);
        }
        // Relay 1 and key 1 together give bits 0 and 3, the number 9.
        uint outputs = 0;
        for (int i = 0; i < 15; ++i) {
            if (outputButtons[i] != nullptr && outputButtons[i]->isChecked())
                outputs |= 1u << i;
        }
        text += ui->radio_turn_on_UVS->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
        for (uint mask : masks)
            text += QLatin1Char(' ') + QString::number(mask);
        text += QLatin1Char(' ') + QString::number(outputs);
        return text;
    }
    return text;
}

// Keeps the field order of TestOnParams: zero supply, load code and both logic levels for group 0;
// UVS, three contact words and the outputs for group 1.
QString DialogBHUMRA::TestOffParams(uint group)
{
    const QString text = QString::number(group) + QLatin1Char(' ');
    if (group == 0)
        return text + QStringLiteral("0 26 25 15");
    if (group == 1)
        return text + QStringLiteral("0 0 0 0 0");
    return text;
}

void DialogBHUMRA::ParseTestValues(const QString& values)
{
    // Three leading fields and 24 line voltages make 27; a larger count would run past
    // voltageEdits.
    TakeValueFields(values, 27, [this](int field, const QString& text) {
        if (field == 0) {
            ui->lineEdit_current_test->setText(text);
        } else if (field == 1) {
            ui->lineEdit_voltage_bhumra_adc->setText(text);
        } else if (field == 2) {
            // An unreadable word converts to 0 and shows every line as 0. The word 5 shows 1 on W1
            // and W3.
            const uint states = text.toUInt(nullptr, 10);
            for (int i = 0; i < 24; ++i) {
                if (logicEdits[i] != nullptr)
                    logicEdits[i]->setText((states >> i & 1u) != 0 ? QStringLiteral("1") : QStringLiteral("0"));
            }
        } else if (voltageEdits[field - 3] != nullptr) {
            voltageEdits[field - 3]->setText(text);
        }
        return true;
    });
}
