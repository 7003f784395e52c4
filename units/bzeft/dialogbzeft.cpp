#include "units/bzeft/dialogbzeft.h"

#include "framework/valuesfields.h"
#include "operations/standprotocol.h"
#include "stand/standclock.h"

#include "ui_dialogbzeft.h"

#include <QDebug>

DialogBZEFT::DialogBZEFT(uint devNumber, uint serial, uint nodeId, QWidget* parent)
    : StandartInfoDialog(QStringLiteral("BZEFT"), devNumber, serial, nodeId, parent)
    , ui(new Ui::DialogBZEFT)
{
    ui->setupUi(this);
    // Titled with its unit and serial number, as every unit's window; the unit box is the modes' frame.
    SetupWindow(ui->groupBox_mezonines);
    InitDialog();
    resize(sizeHint());
    StartUnit(QStringLiteral("BZEFT"));
}

DialogBZEFT::~DialogBZEFT()
{
    StopThread();
    delete ui;
}

void DialogBZEFT::InitDialog()
{
    BindStandardControls(ui->spinBox_voltage, ui->radio_turn_on, ui->radio_turn_on_test, ui->lineEdit_current,
                         ui->lineEdit_power, ui->LedIndicator, ui->ErrLabel);
    connect(ui->radio_turn_on, &QAbstractButton::toggled, this, [this](bool on) { supplied = supplied || on; });
}

QString DialogBZEFT::TestOnParams(uint)
{
    if (ui->radio_ronku->isChecked())
        return QStringLiteral("0 ");
    // Asked for only to be sent: from here on the stand may poll the unit in a serial interface,
    // which writes that interface type into the unit.
    if (ui->radio_fenrik->isChecked()) {
        serialModeSent = true;
        return QStringLiteral("1 ");
    }
    if (ui->radio_olvane->isChecked()) {
        serialModeSent = true;
        return QStringLiteral("2 ");
    }
    return QString();
}

QString DialogBZEFT::TestOffParams(uint)
{
    return QString();
}

void DialogBZEFT::ClearValues()
{
    for (QLineEdit* edit : {ui->lineEdit_SDO_index, ui->lineEdit_SDO_fuel, ui->lineEdit_SDO_rotary,
                            ui->lineEdit_SDO_pressure, ui->lineEdit_SDO_diag, ui->lineEdit_9V, ui->lineEdit_SDO_level,
                            ui->lineEdit_SDO_density, ui->lineEdit_SDO_temp, ui->lineEdit_SDO_status})
        edit->clear();
    ui->textEdit_olvane->clear();
}

void DialogBZEFT::ModeClicked(QWidget* groupBox)
{
    ClearValues();
    for (QWidget* box : std::initializer_list<QWidget*>{ui->groupBox_ronku, ui->groupBox_fenrik, ui->groupBox_olvane})
        box->setEnabled(box == groupBox);
    UpdateParametersContact();
}

void DialogBZEFT::on_radio_ronku_clicked()
{
    ModeClicked(ui->groupBox_ronku);
}

void DialogBZEFT::on_radio_fenrik_clicked()
{
    ModeClicked(ui->groupBox_fenrik);
}

void DialogBZEFT::on_radio_olvane_clicked()
{
    ModeClicked(ui->groupBox_olvane);
}

QString DialogBZEFT::RestoreBeforeSwitchOff()
{
    // The unit goes back to its fuel sensor mode (sent while the test runs) and is given time to
    // settle in it before the stand switches it off. The stand writes the unit's interface type at
    // its next poll of the values, so the pause lasts until that poll has begun too: a stop before it
    // would leave the unit in its FENRIK or OLVANE interface type for the next window. The window
    // keeps painting meanwhile; input waits until it has closed.
    const bool testing = ui->radio_turn_on_test->isChecked();
    const bool maySerial = serialModeSent && supplied;
    ui->radio_ronku->setChecked(true);
    on_radio_ronku_clicked();
    if (!testing && !maySerial)
        return QString();
    const QString notRestored = tr("The unit could not be put back into its RONKU fuel sensor mode before the "
                                   "window closed: it may be left in its FENRIK or OLVANE mode. Open the window "
                                   "again and run the test in the RONKU mode to put it back.");
    // A unit without supply hears nothing: it keeps the interface type it has, and nothing is
    // waited for.
    if (!SupplySwitchedOn())
        return maySerial ? notRestored : QString();
    // The test was switched off in a serial mode, which the unit keeps: the fuel sensor mode is sent
    // all the same, and the stand's next poll puts the unit's type back.
    if (!testing)
        Send(standprotocol::SetParameters(TestOnParams(1)));

    ORVThread* worker = StandWorker();
    const auto gone = [worker] { return worker->isFinished(); };
    bool restored = PaintUntil([&] { return !worker->CommandsWaiting() || gone(); }) && !gone();
    if (restored) {
        // No poll begins in the passes right after the mode was taken, so one counted from here is in it.
        // The unit takes the mode at that poll's start: the poll reads the unit's interface type and
        // writes the fuel sensor type where it differs, then waits for the unit to restart in it. The
        // settle lasts until the unit has done so much: the poll has ended, or it waits for the unit
        // (a wait the stop ends). Then the stop, which cuts a poll short, comes after the type was
        // written. Nothing else holds it: a poll under way as the close began ends its waits for the unit
        // (StopWorker ended them: the unit's restart, its answer to the FENRIK frame), and the worker reads
        // no supply values for a closing window, so the next poll comes after the ten passes of a setting.
        const quint64 polls = worker->ValuesPollsBegun();
        const quint64 waits = worker->Operation().unitWaitsBegun.load();
        restored = PaintUntil([&] {
                       return (worker->ValuesPollsBegun() > polls
                               && (worker->ValuesPollsEnded() > polls || worker->Operation().unitWaitsBegun.load() > waits))
                              || gone();
                   })
                   && !gone();
    }
    return restored || !maySerial ? QString() : notRestored;
}

void DialogBZEFT::ParseTestValues(const QString& values)
{
    qDebug() << "Info received: " << values;
    uint mode = 0;
    QLineEdit* const ronku[] = {ui->lineEdit_9V, ui->lineEdit_SDO_level, ui->lineEdit_SDO_density, ui->lineEdit_SDO_temp,
                                ui->lineEdit_SDO_status};
    QLineEdit* const fenrik[] = {ui->lineEdit_SDO_index, ui->lineEdit_SDO_fuel, ui->lineEdit_SDO_rotary,
                                 ui->lineEdit_SDO_pressure, ui->lineEdit_SDO_diag};
    int olvaneStart = -1;
    TakeValueFields(values, 8, [&](int index, const QString& field) {
        if (index == 1)
            mode = field.toUInt(nullptr, 10);
        else if (index == 2)
            ui->lineEdit_serial->setText(field);
        else if (index >= 3) {
            if (mode == 0 && ui->radio_ronku->isChecked()) {
                QString shown = field;
                if (index == 4) {
                    // A level word with bit 15 set carries the level in tenths in its low 15 bits.
                    const quint32 level = field.toUInt(nullptr, 10);
                    if ((level & 0x8000u) != 0)
                        shown = QString::number((level & 0x7FFF) / 10.0, 'f', 2);
                }
                ronku[index - 3]->setText(shown);
            } else if (mode == 1 && ui->radio_fenrik->isChecked()) {
                fenrik[index - 3]->setText(field);
            } else if (mode == 2 && ui->radio_olvane->isChecked() && index == 3) {
                olvaneStart = index;
                return false;
            }
        }
        return true;
    });
    if (olvaneStart == 3) {
        // Field 3 and the whole rest of the text, blanks and line ends included.
        int start = 0;
        for (int i = 0; i < 3 && start >= 0; ++i) {
            const int blank = values.indexOf(QLatin1Char(' '), start);
            start = blank < 0 ? -1 : blank + 1;
        }
        if (start >= 0)
            ui->textEdit_olvane->setPlainText(values.mid(start));
    }
}
