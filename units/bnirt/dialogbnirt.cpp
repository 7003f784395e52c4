/*
 * Shows the state of a BNIRT unit on three lamps and otherwise relies on the shared dialog base
 * for supply control and the unit thread. The constructor builds the form, greys the lamps, binds
 * the controls and starts the unit last; after that each values text goes through ParseTestValues
 * to the lamps.
 */
#include "units/bnirt/dialogbnirt.h"

#include "ui_dialogbnirt.h"

namespace {

// The lamp states of this window: green for "OK", red for anything else, the off colours before
// the first values text.
constexpr int kLampOk = 0;
constexpr int kLampFailed = 1;
constexpr int kLampUnknown = 3;

} // namespace

DialogBNIRT::DialogBNIRT(uint devNumber, uint serial, uint nodeId, QWidget* parent)
    : StandartInfoDialog(QStringLiteral("BNIRT"), devNumber, serial, nodeId, parent)
    , ui(new Ui::DialogBNIRT)
{
    ui->setupUi(this);
    for (QLedIndicator* lamp : {ui->CANState, ui->CartridgeState, ui->CartridgeDiag})
        lamp->setCurrentMode(kLampUnknown);
    InitDialog();
    StartUnit(QStringLiteral("BNIRT"));
}

DialogBNIRT::~DialogBNIRT()
{
    // The thread goes first because ParseTestValues and the bound controls use ui, which must
    // outlive it.
    StopThread();
    delete ui;
}

void DialogBNIRT::InitDialog()
{
    setWindowTitle(QStringLiteral("Окно проверки BNIRT"));
    BindStandardControls(ui->spinBox_voltage, ui->radio_turn_on, ui->radio_turn_on_test, ui->lineEdit_current,
                         ui->lineEdit_power, ui->LedIndicator, ui->ErrLabel);
    SetUnitVoltages(QStringLiteral("BNIRT"), 48);
}

void DialogBNIRT::ParseTestValues(const QString& values)
{
    QLedIndicator* const lamps[] = {ui->CANState, ui->CartridgeState, ui->CartridgeDiag};
    // Empty parts are skipped so that a double space does not shift a word to the next lamp.
    const QStringList words = values.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // Words map to lamps by position. A short text leaves the remaining lamps as they were and
    // extra words are ignored: "OK ERR" turns the first lamp green, the second red and does not
    // touch the third.
    for (int i = 0; i < 3 && i < words.size(); ++i) {
        lamps[i]->setCurrentMode(words[i] == QLatin1String("OK") ? kLampOk : kLampFailed);
        lamps[i]->update();
    }
}
