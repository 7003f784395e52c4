#include "units/bvinta/dialogbvinta.h"

#include "ui_dialogbvinta.h"

namespace {

// The key fields in key-bit order.
const QStringList kKeyNames = {
    "label_P", "label_F1", "label_F2", "label_O", "label_D", "label_R", "label_TEST",
    "label_1", "label_2", "label_3", "label_4", "label_5", "label_6", "label_7",
    "label_8", "label_9", "label_H", "label_L", "label_0",
};

const QString kMarker = QStringLiteral(">BVINTA");
// The characters of a key message after its marker: two key digits and three more.
constexpr int kMessageTail = 5;

// The key bits of a message whose first digit is not 0, by its second digit (9: no key).
constexpr uint kFunctionKeys[10] = {0x8, 0x2, 0x4, 0x1, 0x10, 0x10000, 0x20000, 0x20, 0x40, 0};

uint Digit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9') ? uint(c.unicode() - '0') : 0;
}

} // namespace

DialogBVINTA::DialogBVINTA(uint devNumber, uint serial, uint nodeId, QWidget* parent)
    : StandartInfoDialog(QStringLiteral("BHOLT"), devNumber, serial, nodeId, parent)
    , ui(new Ui::DialogBVINTA)
{
    ui->setupUi(this);
    InitDialog();
    StartUnit(QStringLiteral("BVINTA"));
}

DialogBVINTA::~DialogBVINTA()
{
    StopThread();
    delete ui;
}

void DialogBVINTA::InitDialog()
{
    BindStandardControls(ui->spinBox_voltage, ui->radio_turn_on, ui->radio_turn_on_test, ui->lineEdit_current,
                         ui->lineEdit_power, ui->LedIndicator, ui->ErrLabel);
    const QString name = QStringLiteral("BHOLT DORVIK-М1(RS485 +10В)");
    setWindowTitle(QStringLiteral("Окно проверки ") + name);
    ui->groupBox_block->setTitle(name);
    SetUnitVoltages(QStringLiteral("BVINTA"), 10);
    keyLabels = std::make_unique<KeyBoard>(this, kKeyNames);
    // The test is off: choosing the first speed sends nothing.
    ui->comboBox_speed->addItems({QStringLiteral("4800"), QStringLiteral("9600"), QStringLiteral("19200")});
    ui->comboBox_speed->setCurrentIndex(0);
    receiveBuffer.clear();
}

QString DialogBVINTA::TestOnParams(uint group)
{
    QString text = QString::number(group) + QLatin1Char(' ');
    if (group != 0)
        text += ui->comboBox_speed->currentText() + QLatin1Char(' ');
    return text;
}

void DialogBVINTA::ParseTestValues(const QString& values)
{
    receiveBuffer += values;
    while (ParseNextMessage()) {
    }
    BoundReceiveBuffer();
}

bool DialogBVINTA::ParseNextMessage()
{
    const int marker = receiveBuffer.indexOf(kMarker);
    if (marker < 0)
        return false;
    const int tail = marker + kMarker.size();
    if (receiveBuffer.size() - tail < kMessageTail)
        return false;
    ui->label_text->setText(receiveBuffer.mid(marker, kMarker.size() + kMessageTail));
    const uint first = Digit(receiveBuffer.at(tail));
    const uint second = Digit(receiveBuffer.at(tail + 1));
    receiveBuffer.remove(0, tail + kMessageTail);

    const uint mask = first == 0 ? (second == 0 ? 0x40000u : 1u << (second + 6)) : kFunctionKeys[second];
    keyLabels->Mark(mask);
    return true;
}

void DialogBVINTA::BoundReceiveBuffer()
{
    if (receiveBuffer.size() <= kReceiveLimit)
        return;
    // Every complete message is taken by now: what may still become one is the last marker and the
    // characters after it, or, without a marker, the start of one at the very end.
    const int marker = receiveBuffer.lastIndexOf(kMarker);
    const int keep = marker >= 0 ? receiveBuffer.size() - marker : kMarker.size() - 1;
    receiveBuffer = receiveBuffer.right(keep);
}

void DialogBVINTA::on_pushButton_clear_clicked()
{
    receiveBuffer.clear();
    ui->label_text->clear();
    keyLabels->Clear();
}

void DialogBVINTA::on_comboBox_speed_currentIndexChanged(const QString&)
{
    UpdateParametersContact();
}
