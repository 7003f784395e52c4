/*
 * Shows with one LED per CAN line whether a BLUSK unit answered. ParseTestValues splits the answer
 * into state words, CAN2 first and CAN1 second, and ShowLine turns each word into an LED mode.
 * Both LEDs start in the waiting mode.
 */
#include "units/blusk/dialogblusk.h"

#include "framework/supplyblock.h"

#include "ui_dialogblusk.h"

#include <QDebug>

namespace {

// LED modes: no result yet, the line answered, the line failed.
constexpr int kLedWaiting = 3;
constexpr int kLedOk = 0;
constexpr int kLedFailed = 1;

void ShowLine(QLedIndicator* led, const QStringList& parts, int part)
{
    // The size is checked first to keep the index in range, so a missing word counts as failed.
    // The word must be exactly "OK".
    led->setCurrentMode(parts.size() > part && parts[part] == QLatin1String("OK") ? kLedOk : kLedFailed);
    led->update();
}

} // namespace

DialogBLUSK::DialogBLUSK(uint devNumber, uint serial, uint nodeId, QWidget* parent)
    : StandartInfoDialog(QStringLiteral("BLUSK"), devNumber, serial, nodeId, parent)
    , ui(new Ui::DialogBLUSK)
{
    ui->setupUi(this);
    ui->CAN1State->setCurrentMode(kLedWaiting);
    ui->CAN2State->setCurrentMode(kLedWaiting);
    InitDialog();
    StartUnit(QStringLiteral("BLUSK"));
}

DialogBLUSK::~DialogBLUSK()
{
    StopThread();
    delete ui;
}

void DialogBLUSK::InitDialog()
{
    setWindowTitle(QStringLiteral("Окно проверки ") + displayName + QLatin1Char('-') + QString::number(devNumber));
    SupplyBlock* supply = ui->supplyBlock;
    BindStandardControls(supply->Voltage(), supply->TurnOn(), ui->radio_turn_on_test, supply->Current(),
                         supply->Power(), ui->LedIndicator, ui->ErrLabel);
    SetUnitVoltages(QStringLiteral("BLUSK"), 48);
    ui->CAN2State->setCurrentMode(kLedWaiting);
    // A widget hidden explicitly stays hidden when its window is shown. ParseTestValues still sets
    // the LED's mode, which nobody sees.
    if (devNumber == 1) {
        ui->CAN1State->hide();
        ui->label_3->hide();
    }
}

QString DialogBLUSK::TestOnParams(uint)
{
    return QStringLiteral("1");
}

void DialogBLUSK::ParseTestValues(const QString& values)
{
    qDebug() << "Info:" << values;
    // Skipping empty parts keeps the positions right when blanks are doubled or trail. An empty
    // text gives no parts, and both lines show as failed.
    const QStringList parts = values.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // A text of one part (every model but 7) leaves CAN1 without an answer: it shows as failed.
    ShowLine(ui->CAN1State, parts, 1);
    ShowLine(ui->CAN2State, parts, 0);
}
