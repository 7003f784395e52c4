// The checks of the stand's sources, supply ranges, loads and meters (rows 9 to 21): the stand is
// prepared, the technician sets values or watches readings in a dialog and gives the verdict. The
// stand work runs away from the window thread (RunOnStand); the dialogs run on it.

#include "selftest/selftestdialog.h"

#include "selftest/valuedialogs.h"
#include "stand/orv_exception.h"
#include "stand/standclock.h"
#include "ui_selftestdialog.h"

#include <QLabel>
#include <QTimer>
#include <QtDebug>

#include <cmath>

namespace {

// The unit texts of the value lists.
const char* const kMilliamperes = QT_TRANSLATE_NOOP("SelfTestDialog", " mA");
const char* const kVolts = QT_TRANSLATE_NOOP("SelfTestDialog", " V");
const char* const kHertz = QT_TRANSLATE_NOOP("SelfTestDialog", " Hz");
const char* const kOhms = QT_TRANSLATE_NOOP("SelfTestDialog", " Om");

// The load resistances the stand offers, with the supply word of M4 that connects each.
struct LoadEntry {
    const char* text;
    int index;
};
constexpr LoadEntry kLoadTable[] = {{"8.3", 1},  {"10", 3},   {"14.2", 6},  {"16.6", 7},  {"20", 8},  {"25", 9},
                                    {"50", 11},  {"75", 12},  {"100", 13},  {"150", 14},  {"200", 15}, {"400", 18},
                                    {"600", 20}, {"800", 22}, {"900", 23},  {"1200", 26}};

// The number of a value text: what stands before its first blank (the unit follows it).
QString NumberOf(const QString& text)
{
    const int blank = text.indexOf(QLatin1Char(' '));
    return blank >= 1 ? text.left(blank) : text;
}

double RealOf(const QString& text)
{
    bool ok = false;
    const double value = NumberOf(text).toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0.0;
}

uint16_t FrequencyOf(const QString& text)
{
    return static_cast<uint16_t>(NumberOf(text).toUInt());
}

// The readings the get slots show, each made by one routine, so that a check's dialog can make room
// for the widest one it can show before it opens. The stand's readings are bytes (0 to 255).
constexpr int kLargestByte = 255;

double MeterVolts(int plus, int minus)
{
    return (plus - minus) * 2.56 * 100 / 3 / 255;
}

QString VoltsReading(double volts)
{
    return QString::number(volts, 'f', 1) + SelfTestDialog::tr(kVolts);
}

int PwmFrequency(int period)
{
    return period != 0 ? 10000 / period - 1 : 0;
}

QString PwmReading(int frequency, int duty)
{
    return QLatin1Char(' ') + QString::number(frequency) + SelfTestDialog::tr(kHertz) +
           SelfTestDialog::tr(", duty cycle ") + QString::number(duty) + QStringLiteral("% ");
}

// The supply's current in mA from the sum of its three channel readings (hundredths of an ampere):
// channels in parallel (wiring 3) add up, in series each carries the whole current.
int SupplyMilliamperes(int sum, int wiring)
{
    return (wiring == 3 ? sum : sum / 3) * 10;
}

QString CurrentReading(int milliamperes)
{
    return QLatin1Char(' ') + QString::number(milliamperes) + SelfTestDialog::tr(kMilliamperes);
}

QString ExchangeError()
{
    return SelfTestDialog::tr(" Exchange error ");
}

QString NoSignal()
{
    return SelfTestDialog::tr(" no signal ");
}

// What the PWM meter last showed, kept for the program's life: a signal that drops out is held on
// screen for a few readings before "no signal" is shown.
struct PwmMemory {
    int frequency = 0;
    int duty = 0;
    int zeroReadings = 0;
};
PwmMemory& LastPwm()
{
    static PwmMemory memory;
    return memory;
}

} // namespace

// ---- the frame of a dialog check ----

SelfTestDialog::Outcome SelfTestDialog::RunValueDialog(uint number, const DialogCheck& check)
{
    // The dialog's own event loop keeps the windows painted; its slots set and read the stand away
    // from the window thread, one at a time.
    const QString title = CheckTitle(number);

    QStringList values;
    for (const QString& value : check.values)
        values << value + tr(check.unit);

    // Runs the dialog with the readings ticking, if the check reads; the verdict comes back. Only an
    // answer is a verdict: a box closed any other way gives none.
    auto run = [&](auto& dialog) {
        dialog.setWindowTitle(title);
        QTimer timer;
        if (check.getSlot != nullptr) {
            connect(&timer, &QTimer::timeout, this, check.getSlot);
            // No reading after the verdict: the stand is put back from then on.
            connect(&dialog, &QDialog::finished, &timer, &QTimer::stop);
        }
        // The readings tick from the box's opening on; a box that does not open reads nothing.
        RunBox(dialog, [&timer, &check] {
            if (check.getSlot != nullptr)
                timer.start(static_cast<int>(StandClock::ScaledMs(1000)));
        });
        timer.stop();
        if (!dialog.Answered())
            return Outcome::Undecided;
        return dialog.Passed() ? Outcome::Passed : Outcome::Failed;
    };

    switch (check.kind) {
    case DialogKind::Input: {
        ValueInputTestDialog dialog(this);
        dialog.SetValues(values);
        connect(&dialog, &ValueInputTestDialog::set_command, this, check.setSlot);
        return run(dialog);
    }
    case DialogKind::Read: {
        ValueReadTestDialog dialog(this);
        dialog.ReserveReadings(LongestReadings(check.getSlot));
        connect(this, &SelfTestDialog::set_value, &dialog, &ValueReadTestDialog::SetSlot);
        return run(dialog);
    }
    case DialogKind::ReadWrite: {
        ValueReadValueWriteTestDialog dialog(this);
        dialog.SetValues(values);
        dialog.ReserveReadings(LongestReadings(check.getSlot));
        connect(&dialog, &ValueReadValueWriteTestDialog::set_command, this, check.setSlot);
        connect(this, &SelfTestDialog::set_value, &dialog, &ValueReadValueWriteTestDialog::SetSlot);
        return run(dialog);
    }
    }
    return Outcome::Undecided;
}

QStringList SelfTestDialog::LongestReadings(void (SelfTestDialog::*getSlot)())
{
    if (getSlot == &SelfTestDialog::adcGetSlot || getSlot == &SelfTestDialog::resGetSlot)
        return {VoltsReading(MeterVolts(0, kLargestByte)), VoltsReading(MeterVolts(kLargestByte, 0))};
    if (getSlot == &SelfTestDialog::pwmGetSlot)
        return {PwmReading(PwmFrequency(1), kLargestByte), NoSignal(), ExchangeError()};
    if (getSlot == &SelfTestDialog::getPSCurrentSlot) {
        const int channel = T_M2_PowerSupply::Steps(T_M2_PowerSupply::CurrentLimit, kLargestByte, kLargestByte);
        return {CurrentReading(SupplyMilliamperes(3 * channel, 3)), ExchangeError()};
    }
    return {};
}

void SelfTestDialog::RunDialogCheck(uint number, const Steps& prepare, const DialogCheck& dialog, const Steps& restore)
{
    RunCheck(number, [&] {
        ShowStatus(PreparingText());
        RunOnStand([&prepare] { RunSteps(prepare); });
        ShowStatus(QString());
        const Outcome verdict = RunValueDialog(number, dialog);
        ShowStatus(RestoringText());
        RunOnStand([&restore] { RunSteps(restore); });
        return verdict;
    }, restore);
}

// ---- the checks ----

void SelfTestDialog::Test9()
{
    RunDialogCheck(9,
                   {[this] { TurnOff(); }, [this] { m1->SendSPI(13, 8); }},
                   {DialogKind::Input, {"0", "4", "8", "12", "16", "20"}, kMilliamperes, &SelfTestDialog::maSetSlot, nullptr},
                   {[this] { m1->SetDac(0); }, [this] { m1->SendSPI(13, 0); }});
}

void SelfTestDialog::Test10()
{
    RunDialogCheck(10,
                   {[this] { TurnOff(); }, [this] { m1->SendSPI(13, 36); }},
                   {DialogKind::Input, {"-1", "-0.5", "0", "0.5", "1"}, kVolts, &SelfTestDialog::dac1vSetSlot, nullptr},
                   {[this] { m1->SendSPI(13, 0); }});
}

void SelfTestDialog::Test11()
{
    RunDialogCheck(11,
                   {[this] { TurnOff(); }, [this] { m1->SendSPI(13, 40); }},
                   {DialogKind::Input, {"0", "1", "2", "3", "4", "5"}, kVolts, &SelfTestDialog::dac5vSetSlot, nullptr},
                   {[this] { m1->SendSPI(13, 0); }});
}

void SelfTestDialog::Test12()
{
    RunDialogCheck(12,
                   {[this] { TurnOff(); }, [this] { m1->SendSPI(13, 1); }},
                   {DialogKind::Input, {"0", "300", "900", "1200", "1500"}, kHertz, &SelfTestDialog::pwmSetSlot, nullptr},
                   {[this] { m1->SetupDps(0, 0); }, [this] { m1->SendSPI(13, 0); }});
}

void SelfTestDialog::Test13()
{
    RunDialogCheck(13,
                   {[this] { TurnOff(); }, [this] { m1->SendSPI(13, 23); }},
                   {DialogKind::Input, {"20", "50", "100", "150", "170"}, kHertz, &SelfTestDialog::sinSetSlot, nullptr},
                   {[this] { m1->SetSinewave(0, 0); }, [this] { m1->SendSPI(13, 0); }});
}

void SelfTestDialog::Test14()
{
    RunDialogCheck(14,
                   {[this] { TurnOff(); },
                    [this] {
                        supplyWiring = 3;
                        operation->TurnOnBlock(OperationORV::TURN_ON_BKORD_60V, 0, 1000);
                    }},
                   {DialogKind::ReadWrite, {"10", "20", "30", "45", "60"}, kVolts, &SelfTestDialog::voltageSetSlot,
                    &SelfTestDialog::getPSCurrentSlot},
                   {[this] { TurnOff(); }, [this] { supplyWiring = 0; }});
}

void SelfTestDialog::Test15()
{
}

void SelfTestDialog::Test16()
{
    RunDialogCheck(16,
                   {[this] { TurnOff(); },
                    [this] {
                        supplyWiring = 4;
                        operation->TurnOnBlock(OperationORV::TURN_ON_BKORD_180V, 0, 350);
                    }},
                   {DialogKind::ReadWrite, {"10", "45", "90", "135", "180"}, kVolts, &SelfTestDialog::voltageSetSlot,
                    &SelfTestDialog::getPSCurrentSlot},
                   {[this] { operation->SetVoltage(0); },
                    [this] { TurnOff(); }, [this] { supplyWiring = 0; }});
}

void SelfTestDialog::Test17()
{
    RunDialogCheck(17,
                   {[this] { TurnOff(); }, [] { Wait(250); },
                    [this] { m4->SendSupplyWord(26); }, [] { Wait(150); },
                    [this] {
                        uint8_t word[2] = {0x03, 0x00};
                        m3->Sync(OperationORV::SYNC_POWER_LOAD, 2, word);
                    },
                    [this] { m3->SetGrounding(2); }},
                   {DialogKind::Input,
                    {"8.3", "10", "14.2", "16.6", "20", "50", "75", "100", "150", "200", "400", "600", "800", "900",
                     "1200"},
                    kOhms, &SelfTestDialog::loadSetSlot, nullptr},
                   {[this] { m3->ClearContacts(); }, [this] { m3->SendContacts(); },
                    [this] {
                        uint8_t word[2] = {0x00, 0x00};
                        m3->Sync(OperationORV::SYNC_POWER_LOAD, 2, word);
                    },
                    [this] { TurnOff(); }});
}

void SelfTestDialog::Test18()
{
    RunDialogCheck(18, MeterWiring(), {DialogKind::Read, {}, "", nullptr, &SelfTestDialog::adcGetSlot},
                   MeterRelease());
}

void SelfTestDialog::Test19()
{
    Steps prepare = MeterWiring();
    prepare.push_back([this] { powerSupply->SetChannelValues(T_M2_PowerSupply::Voltage, 1, 0, 400, 0, 0, 0, 0); });
    prepare.push_back([] { Wait(1000); });
    RunDialogCheck(19, prepare, {DialogKind::Read, {}, "", nullptr, &SelfTestDialog::resGetSlot}, MeterRelease());
}

void SelfTestDialog::Test20()
{
    // After the dialog the PWM meter's power-load word is released and the supply paths are
    // switched off, as after the other meter checks.
    RunDialogCheck(20,
                   {[] { Wait(250); },
                    [this] {
                        uint8_t word[2] = {0x08, 0x80};
                        m3->Sync(OperationORV::SYNC_POWER_LOAD, 2, word);
                    },
                    [this] { m3->SetGrounding(2); }},
                   {DialogKind::Read, {}, "", nullptr, &SelfTestDialog::pwmGetSlot},
                   {[this] {
                        uint8_t word[2] = {0x00, 0x00};
                        m3->Sync(OperationORV::SYNC_POWER_LOAD, 2, word);
                    },
                    [this] { TurnOff(); }});
}

void SelfTestDialog::Test21()
{
    RunDialogCheck(21,
                   {[this] { TurnOff(); }, [this] { m1->SendSPI(13, 44); }},
                   {DialogKind::Input, {"0", "300", "900", "1500", "2100"}, kHertz, &SelfTestDialog::sndSetSlot, nullptr},
                   {[this] { TurnOff(); }, [this] { m1->SetSinewave(0, 0); },
                    [this] { m1->SendSPI(13, 0); }, [this] { TurnOff(); }});
}

SelfTestDialog::Steps SelfTestDialog::MeterWiring()
{
    return {[this] { TurnOff(); },
            [this] {
                uint8_t word[2] = {0x18, 0x08};
                m3->Sync(OperationORV::SYNC_POWER_LOAD, 2, word);
            },
            [this] { m3->ClearContacts(); },
            [this] { m3->SendContacts(); },
            [this] { m3->SetContact(2, 0); },
            [this] { m3->SetContact(1, 1); },
            [this] { m3->SendContacts(); }};
}

SelfTestDialog::Steps SelfTestDialog::MeterRelease()
{
    return {[this] { m3->ClearContacts(); },
            [this] { m3->SendContacts(); },
            [this] {
                uint8_t word[2] = {0x00, 0x00};
                m3->Sync(OperationORV::SYNC_POWER_LOAD, 2, word);
            },
            [this] { TurnOff(); }};
}

// ---- set slots ----

void SelfTestDialog::SetOnStand(std::function<void()> setting, std::function<void()> then)
{
    RunOnStandLater(std::move(setting), [then = std::move(then)](bool set) {
        if (set && then)
            then();
    });
}

void SelfTestDialog::maSetSlot(QString current)
{
    const auto code = static_cast<uint8_t>(std::lround(RealOf(current) * 10.0) & 0xFF);
    SetOnStand([this, code] { m1->SetDac(code); });
}

void SelfTestDialog::dac1vSetSlot(QString voltage)
{
    const auto code = static_cast<uint16_t>(std::lround(2000.0 - 2000.0 * RealOf(voltage)));
    SetOnStand([this, code] { m1->SetExternalDac(code); });
}

void SelfTestDialog::dac5vSetSlot(QString voltage)
{
    const uint16_t full = static_cast<uint16_t>(static_cast<long>(RealOf(voltage) * 4095.0));
    const auto code = static_cast<uint16_t>(static_cast<long>(full / 5.5));
    SetOnStand([this, code] { m1->SetExternalDac(code); });
}

void SelfTestDialog::pwmSetSlot(QString frequency)
{
    const uint16_t hertz = FrequencyOf(frequency);
    SetOnStand([this, hertz] { m1->SetupDps(hertz, 0); });
}

void SelfTestDialog::sinSetSlot(QString frequency)
{
    const uint16_t hertz = FrequencyOf(frequency);
    SetOnStand([this, hertz] { m1->SetSinewave(hertz, 10); });
}

void SelfTestDialog::sndSetSlot(QString frequency)
{
    const uint16_t hertz = FrequencyOf(frequency);
    SetOnStand([this, hertz] { m1->SetSinewave(hertz, 40); });
}

void SelfTestDialog::voltageSetSlot(QString voltage)
{
    const uint16_t volts = static_cast<uint16_t>(NumberOf(voltage).toInt() * 100);
    auto problem = std::make_shared<QString>();
    SetOnStand(
        [this, volts, problem] {
            try {
                if (supplyWiring == 3)
                    powerSupply->SetChannelValues(T_M2_PowerSupply::Voltage, 3, 0, volts, 1, volts, 2, volts);
                else if (supplyWiring == 4)
                    powerSupply->SetChannelValues(T_M2_PowerSupply::Voltage, 3, 0, volts / 3, 1, volts / 3, 2, volts / 3);
                else
                    operation->TurnOnBlock(OperationORV::TURN_OFF, 0, 0);
            } catch (const ORV_Exception&) {
            }
            // Only the switch-off lowers the supply here; whichever command failed, the record says whether
            // the unit may still be powered, and a switch-off that failed is said as a check's would be.
            *problem = supplyWiring == 3 || supplyWiring == 4 ? QString() : LeftPoweredProblem();
        },
        [this, problem] {
            if (!problem->isEmpty())
                TellLeftPowered(*problem);
        });
}

void SelfTestDialog::loadSetSlot(QString load)
{
    const QString number = NumberOf(load);
    qDebug() << "R =" << number << "is requested.";
    int index = 0;
    for (const LoadEntry& entry : kLoadTable) {
        if (number == QLatin1String(entry.text)) {
            index = entry.index;
            break;
        }
    }
    SetOnStand([this, index] { m4->SendSupplyWord(index); });
}

// ---- get slots ----

double SelfTestDialog::MeterVoltage(bool verbose)
{
    try {
        m3->RequestChannelVoltage(1, 0);
        const int minus = m3->AnswerData()[0];
        m3->RequestChannelVoltage(0, 0);
        const int plus = m3->AnswerData()[0];
        const double volts = MeterVolts(plus, minus);
        if (verbose) {
            qDebug() << "voltage_plus =" << plus << ", voltage_minus =" << minus;
            qDebug() << "Calculated voltage:" << volts;
        }
        return volts;
    } catch (const ORV_Exception&) {
        return 0.0;
    }
}

void SelfTestDialog::adcGetSlot()
{
    auto volts = std::make_shared<double>(0.0);
    ReadOnStand([this, volts] { *volts = MeterVoltage(false); },
                [this, volts] {
                    qDebug() << *volts;
                    emit set_value(VoltsReading(*volts));
                });
}

void SelfTestDialog::resGetSlot()
{
    auto volts = std::make_shared<double>(0.0);
    ReadOnStand([this, volts] { *volts = MeterVoltage(true); }, [this, volts] { emit set_value(VoltsReading(*volts)); });
}

void SelfTestDialog::ReadOnStand(std::function<void()> read, std::function<void()> shown)
{
    if (reading)
        return;
    reading = true;
    // A close of the window that cuts the reading shows nothing; the next tick may read again.
    RunOnStandLater(std::move(read), [this, shown = std::move(shown)](bool whole) {
        reading = false;
        if (whole)
            shown();
    });
}

void SelfTestDialog::pwmGetSlot()
{
    auto answer = std::make_shared<Reading>();
    ReadOnStand(
        [this, answer] {
            try {
                m3->RequestPwm();
                answer->first = m3->AnswerData()[0];
                answer->second = m3->AnswerData()[2];
                answer->answered = true;
            } catch (const ORV_Exception&) {
            }
        },
        [this, answer] { ShowPwm(*answer); });
}

void SelfTestDialog::ShowPwm(const Reading& answer)
{
    if (!answer.answered) {
        emit set_value(ExchangeError());
        return;
    }
    int frequency = PwmFrequency(answer.first);
    int duty = answer.second;

    PwmMemory& memory = LastPwm();
    const bool signal = frequency != 0 || duty != 0;
    if (memory.frequency == 0 && memory.duty == 0) {
        if (!signal) {
            emit set_value(NoSignal());
            return;
        }
        memory = {frequency, duty, 0};
    } else if (signal) {
        memory = {frequency, duty, 0};
    } else {
        if (memory.zeroReadings > 5) {
            emit set_value(NoSignal());
            return;
        }
        ++memory.zeroReadings;
        frequency = memory.frequency;
        duty = memory.duty;
    }
    emit set_value(PwmReading(frequency, duty));
}

void SelfTestDialog::getPSCurrentSlot()
{
    // The sum of the three channels' readings and the wiring they were read in.
    auto answer = std::make_shared<Reading>();
    ReadOnStand(
        [this, answer] {
            try {
                for (uint8_t channel = 0; channel < 3; ++channel) {
                    powerSupply->ReadChannelValues(T_M2_PowerSupply::CurrentLimit, 1, channel, 0, 0);
                    answer->first += powerSupply->Reading(T_M2_PowerSupply::CurrentLimit, 0);
                }
                answer->second = supplyWiring;
                answer->answered = true;
            } catch (const ORV_Exception&) {
            }
        },
        [this, answer] {
            if (!answer->answered) {
                // Shown like a failed PWM reading: a partial sum would look like a real, lower current.
                emit set_value(ExchangeError());
                return;
            }
            emit set_value(CurrentReading(SupplyMilliamperes(answer->first, answer->second)));
        });
}
