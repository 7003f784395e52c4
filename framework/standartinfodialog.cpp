#include "framework/standartinfodialog.h"
#include "platform/closequestions.h"

#include "framework/enterkey.h"
#include "framework/look.h"
#include "framework/switchoffnotice.h"
#include "framework/textlines.h"
#include "operations/operationorv.h"
#include "operations/standprotocol.h"
#include "operations/supplyrange.h"
#include "platform/paintedwait.h"
#include "platform/windowthread.h"
#include "stand/orv_exception.h"
#include "stand/standclock.h"
#include "stand/standfault.h"
#include "stand/supplyrecord.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QCoreApplication>
#include <QComboBox>
#include <QDebug>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QSpinBox>

#include <algorithm>
#include <iterator>
#include <utility>

namespace {

namespace protocol = standprotocol;

struct LoadEntry {
    const char* text; // UTF-8
    int code;
};

// The stand's load steps: 26 for the highest resistance down to 1 for the lowest, 0 for none.
const LoadEntry kLongList[] = {
    {"1200 Om", 26}, {"1100 Om", 25}, {"1000 Om", 24}, {"900 Om", 23},  {"800 Om", 22},  {"700 Om", 21},
    {"600 Om", 20},  {"500 Om", 19},  {"400 Om", 18},  {"300 Om", 17},  {"250 Om", 16},  {"200 Om", 15},
    {"150 Om", 14},  {"100 Om", 13},  {"75 Om", 12},   {"50 Om", 11},   {"33 Om", 10},   {"25 Om", 9},
    {"20 Om", 8},    {"16.6 Om", 7},  {"14.2 Om", 6},  {"12.5 Om", 5},  {"11.1 Om", 4},  {"10 Om", 3},
    {"9 Om", 2},     {"8.3 Om", 1},   {"выкл", 0},     {"К.З.", 100500},
};
constexpr int kLongListSize = int(sizeof kLongList / sizeof kLongList[0]);

// The short lists give the resistance in whole ohms, 0 for none.
const LoadEntry kList2[] = {{"выкл", 0}, {"375 Ом", 375}, {"750 Ом", 750}};
const LoadEntry kList3[] = {{"выкл", 0}, {"27.3 Ом", 27}, {"41 Ом", 41}};
const LoadEntry kList4[] = {{"выкл", 0}, {"2.5 Ом", 2}, {"100 Ом", 100}};
const LoadEntry kList5[] = {{"выкл", 0}, {"41 Ом", 41}};
const LoadEntry kList6[] = {{"выкл", 0}, {"100 Ом", 100}, {"2.5 Ом", 2}};

struct LoadList {
    const LoadEntry* entries;
    int count;
};

LoadList ListOfKind(uint kind)
{
    switch (kind) {
    case 0: return {kLongList, kLongListSize};
    case 1: return {kLongList, kLongListSize - 1}; // no short circuit
    case 2: return {kList2, 3};
    case 3: return {kList3, 3};
    case 4: return {kList4, 3};
    case 5: return {kList5, 2};
    case 6: return {kList6, 3};
    default: return {nullptr, 0};
    }
}

} // namespace

void ShowInformationMessage(const QString& text)
{
    QMessageBox box(QMessageBox::Information, QString(), text);
    box.exec();
}

StandartInfoDialog::StandartInfoDialog(const QString& displayName, uint devNumber, uint serial, uint nodeId,
                                       QWidget* parent)
    : RuledDialog(parent)
    , displayName(displayName)
    , devNumber(devNumber)
    , serial(serial)
    , nodeId(nodeId)
    , thread(nullptr)
{
    std::fill(std::begin(loadCodes), std::end(loadCodes), 0);
    std::fill(std::begin(loadCodes2), std::end(loadCodes2), 0);
    std::fill(std::begin(loadCodes3), std::end(loadCodes3), 0);
    std::fill(std::begin(loadCodes4), std::end(loadCodes4), 0);
    std::fill(std::begin(loadCodes5), std::end(loadCodes5), 0);
    std::fill(std::begin(loadCodes6), std::end(loadCodes6), 0);

    connect(this, &StandartInfoDialog::dialog_send_command, &thread, &ORVThread::orv_receive_command);
    connect(&thread, &ORVThread::orv_out_data, this, &StandartInfoDialog::dialog_in_data);
    // Seen in the worker thread itself, so that the stop can tell whether its switch-off failed
    // without waiting for the queued answer. Only what the worker says once it has taken the stop is
    // its switch-off's: a values poll under way as the close began (its read of an unsupplied unit) says
    // its own error, which is no failure of the switch-off.
    connect(
        &thread, &ORVThread::orv_out_data, this,
        [this](const QString& answer) {
            if (!stopping.load() || !thread.StopTaken())
                return;
            const protocol::Answer read = protocol::ReadAnswer(answer);
            if (read.kind != protocol::AnswerKind::Error)
                return;
            {
                std::lock_guard<std::mutex> lock(stopErrorMutex);
                if (stopError.isEmpty())
                    stopError = protocol::ErrorLine(read);
            }
            errorWhileStopping = true;
        },
        Qt::DirectConnection);

    switchOffWatch.setInterval(10);
    connect(&switchOffWatch, &QTimer::timeout, this, &StandartInfoDialog::LookAtSwitchOff);

    // Said once the window is up (showEvent), or at once when it is.
    connect(&thread, &ORVThread::logRefused, this, [this] {
        logRefusalUntold = true;
        if (isVisible())
            SayLogRefused();
    });
    // A close that the box holds closes the box: the window's end then comes.
    closeRule.OnHeld([this](bool) {
        if (logRefusalBox != nullptr)
            QMetaObject::invokeMethod(logRefusalBox.data(), &QDialog::reject, Qt::QueuedConnection);
    });

    thread.start(QThread::InheritPriority);
    Send(protocol::SetVoltage(0));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    KeepEnterInFields(this);
    // The form's own size is often smaller than its content needs, and a tall form larger than a
    // small screen: the window opens at what its scrolled part needs, within its screen.
    look::FitOnFirstShow(this);
}

StandartInfoDialog::~StandartInfoDialog()
{
    // A unit window stops the thread first; this covers one that did not, so that the unit is
    // never left supplied behind a closed window.
    StopThread();
    ReleaseWorkerLog();
}

void StandartInfoDialog::ReleaseWorkerLog()
{
    OperationORV& operation = thread.Operation();
    if (!operation.IsLogging())
        return;
    // The unit window's part is gone by now: nothing queued for it may be handled while the log's
    // last lines wait for another program's lock, since the events are handled meanwhile.
    switchOffWatch.stop();
    disconnect(&thread, nullptr, this, nullptr);
    QCoreApplication::removePostedEvents(this, QEvent::MetaCall);
    switchoffnotice::EndLogPainted(
        operation.logSaver, [&operation] { operation.GiveUpLog(); },
        [this] { SetStatus(tr("Waiting for another program to release the exchange log..."), false); },
        [this](const QString& held) { SetStatus(held, true); });
}

void StandartInfoDialog::Send(const QString& command)
{
    // The stop is the window's last word: an answer or a timer taken while the close waits (a unit
    // window answering its values with a request) would queue a command behind it.
    if (stopSent) {
        qDebug() << "Not sent after the stop:" << command;
        return;
    }
    const protocol::Command sent = protocol::ReadCommand(command);
    if (sent.kind == protocol::CommandKind::Request)
        shownRequests.Sent(sent.rest);
    emit dialog_send_command(command, QPrivateSignal());
}

// ---- services for the unit windows ----

void StandartInfoDialog::SetupWindow(QGroupBox* unitBox)
{
    const QString unit = displayName + QLatin1Char('-') + QString::number(devNumber);
    setWindowTitle(QStringLiteral("Окно проверки ") + unit + QStringLiteral(" # ") + QString::number(serial));
    if (unitBox != nullptr)
        unitBox->setTitle(unit);
}

void StandartInfoDialog::showEvent(QShowEvent* event)
{
    // What the unit answers (a reading, a line of its serial port) and the stand's errors are shown
    // as text in every label that shows no markup of the form's own.
    textlines::KeepLabelsPlain(this);
    QDialog::showEvent(event);
    // Queued: the box's loop runs once the window's show is over, not inside it.
    if (logRefusalUntold)
        QMetaObject::invokeMethod(this, [this] { SayLogRefused(); }, Qt::QueuedConnection);
}

void StandartInfoDialog::SayLogRefused()
{
    // Not by a window on its way out: its end says what it has to.
    if (!logRefusalUntold || !isVisible() || closeRule.Ending())
        return;
    logRefusalUntold = false;
    const platform::CloseRule::Hold hold(closeRule);
    textlines::PlainMessageBox box(QMessageBox::Critical, QString(), OperationORV::LogRefusedText(), QMessageBox::Ok,
                                   this);
    logRefusalBox = &box;
    box.exec();
    // The window goes once the box has: the launching window keeps what the box said.
    if (closeRule.Held())
        emit logRefusalClosed();
}

int StandartInfoDialog::LoadListSize(uint kind)
{
    return ListOfKind(kind).count;
}

int* StandartInfoDialog::CodeTable(uint kind)
{
    switch (kind) {
    case 0:
    case 1: return loadCodes;
    case 2: return loadCodes2;
    case 3: return loadCodes3;
    case 4: return loadCodes4;
    case 5: return loadCodes5;
    case 6: return loadCodes6;
    default: return nullptr;
    }
}

const int* StandartInfoDialog::CodeTable(uint kind) const
{
    return const_cast<StandartInfoDialog*>(this)->CodeTable(kind);
}

void StandartInfoDialog::FillResistanceCombo(QComboBox* combo, uint kind)
{
    const LoadList list = ListOfKind(kind);
    int* table = CodeTable(kind);
    if (combo == nullptr || list.entries == nullptr || table == nullptr)
        return;
    for (int i = 0; i < list.count; ++i) {
        const QString text = QString::fromUtf8(list.entries[i].text);
        if (kind <= 1)
            combo->addItem(text);
        else
            combo->insertItem(i, text);
        table[i] = list.entries[i].code;
    }
    // Never narrower than its longest entry, however tight the form's layout gets.
    combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    combo->setMinimumWidth(combo->sizeHint().width());
}

bool StandartInfoDialog::SupplySwitchedOn() const
{
    return turnOnButton != nullptr && turnOnButton->isChecked() && !switchHeld;
}

QString StandartInfoDialog::TextSupplyVolts() const
{
    const bool on = SupplySwitchedOn() && voltageSpin != nullptr;
    // The value committed, not the box's text, which holds a voltage still being typed.
    return on ? QString::number(voltageSpin->value()) : QStringLiteral("0");
}

int StandartInfoDialog::LoadCode(uint kind, int index) const
{
    const int* table = CodeTable(kind);
    if (table == nullptr || index < 0 || index >= LoadListSize(kind))
        return 0;
    return table[index];
}

void StandartInfoDialog::SetVoltageRange(int normal, int min, int max, int limit)
{
    maxVoltage = max;
    normalVoltage = normal;
    minVoltage = min;
    limitVoltage = limit == 0 ? max : limit;
    if (voltageSpin != nullptr) {
        voltageSpin->setMaximum(limitVoltage);
        voltageSpin->setMinimum(minVoltage);
        voltageSpin->setValue(normalVoltage);
    }
}

void StandartInfoDialog::SetUnitVoltages(const QString& unitName, int normal, int umax)
{
    const UnitSupplyRange* range = FindSupplyRange(unitName);
    if (range == nullptr) {
        qWarning() << "No supply range for" << unitName << "- the box keeps" << minVoltage << "to" << limitVoltage << "V";
        return;
    }
    SetVoltageRange(normal, range->lowestVolts, umax != 0 ? umax : range->highestVolts, range->highestVolts);
}

void StandartInfoDialog::BindStandardControls(QSpinBox* voltage, QAbstractButton* turnOn,
                                              QAbstractButton* turnOnTest, QLineEdit* current, QLineEdit* power,
                                              QLedIndicator* led, QLabel* errorLabel)
{
    voltageSpin = voltage;
    // A voltage goes to the unit when the technician commits it (Enter, Tab, leaving the box), never
    // while it is typed: deleting the first digit of 145 would put 45 V on the unit. The arrows, the
    // wheel and the buttons still set it at once. With tracking on, Enter also sends the value a
    // second time, as the box then reports even an unchanged value.
    if (voltageSpin != nullptr)
        voltageSpin->setKeyboardTracking(false);
    turnOnButton = turnOn;
    turnOnTestButton = turnOnTest;
    currentEdit = current;
    powerEdit = power;
    SetVoltageRange(normalVoltage, minVoltage, maxVoltage, 0);
    ledIndicator = led;
    this->errorLabel = errorLabel;
    look::WidenStatusRow(errorLabel);
    if (ledIndicator != nullptr)
        ledIndicator->setCurrentMode(QLedIndicator::ModeOn);
    if (this->errorLabel != nullptr)
        this->errorLabel->setText(tr("Last error: ") + tr("none") + QStringLiteral("."));
    ConnectSupplyControls();
}

void StandartInfoDialog::ConnectSupplyControls()
{
    // By name, as the forms (and the supply block inside them) call the controls; a window binds
    // its controls once, but a second call must not connect twice.
    const auto button = [this](const char* name, void (StandartInfoDialog::*slot)()) {
        if (auto* control = findChild<QAbstractButton*>(QLatin1String(name)))
            connect(control, &QAbstractButton::clicked, this, slot, Qt::UniqueConnection);
    };
    button("button_normal_voltage", &StandartInfoDialog::on_button_normal_voltage_clicked);
    button("button_max_voltage", &StandartInfoDialog::on_button_max_voltage_clicked);
    button("button_min_voltage", &StandartInfoDialog::on_button_min_voltage_clicked);
    button("button_limit", &StandartInfoDialog::on_button_limit_clicked);
    if (auto* dial = findChild<QAbstractSlider*>(QStringLiteral("dial_voltage")))
        connect(dial, &QAbstractSlider::valueChanged, this, &StandartInfoDialog::on_dial_voltage_valueChanged, Qt::UniqueConnection);
    if (auto* spin = findChild<QSpinBox*>(QStringLiteral("spinBox_voltage")))
        connect(spin, QOverload<int>::of(&QSpinBox::valueChanged), this, &StandartInfoDialog::on_spinBox_voltage_valueChanged,
                Qt::UniqueConnection);
    const auto toggle = [this](const char* name, void (StandartInfoDialog::*slot)(bool)) {
        if (auto* control = findChild<QAbstractButton*>(QLatin1String(name)))
            connect(control, &QAbstractButton::toggled, this, slot, Qt::UniqueConnection);
    };
    toggle("radio_turn_on", &StandartInfoDialog::on_radio_turn_on_toggled);
    toggle("radio_turn_on_test", &StandartInfoDialog::on_radio_turn_on_test_toggled);
}

void StandartInfoDialog::StartUnit(const QString& family)
{
    qDebug() << "Start unit" << family << devNumber << nodeId;
    Send(protocol::StartUnit(family + QString::number(devNumber), nodeId));
}

bool StandartInfoDialog::End()
{
    if (!threadStopped && isVisible())
        StopWorker(true);
    return true;
}

void StandartInfoDialog::ShowSwitchingOff()
{
    for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (child != errorLabel && child != ledIndicator && !child->isAncestorOf(errorLabel))
            child->setEnabled(false);
    }
    SetStatus(tr("Switching the unit off..."), false);
    setCursor(Qt::WaitCursor);
    // A "ВЫКЛ" whose failure the close came before the window could show.
    ShowSwitchAsRecorded();
}

bool StandartInfoDialog::PaintUntil(const std::function<bool()>& done)
{
    return windowthread::WaitPainted(done, restoreDeadline);
}

QString StandartInfoDialog::RestoreBeforeSwitchOff()
{
    return QString();
}

void StandartInfoDialog::StopThread()
{
    StopWorker(false);
}

void StandartInfoDialog::StopWorker(bool painting)
{
    if (threadStopped)
        return;
    threadStopped = true;
    // One bound for the whole close, restore included: a worker stuck on an exchange would otherwise
    // keep the window for the restore's waits and then for the stop's.
    closeDeadline.setRemainingTime(qint64(kCloseBoundMs));
    restoreDeadline.setRemainingTime(qint64(kCloseBoundMs - kSwitchOffShareMs));
    closeBeganMs = StandClock::NowMs();
    if (painting) {
        // The close can take seconds (a unit settling in the mode it is put back in, a unit being
        // rewired, a slow module): from its start the window shows what it waits for instead of
        // standing frozen or showing the supply on with its controls live.
        ShowSwitchingOff();
    }
    // A wait for the unit that runs (a pulse count, a unit restarting in a type it was given) would
    // keep what the restore sends waiting behind it: it ends now, and its routine puts back what it
    // changed.
    thread.EndUnitWaits();
    // Before the stop, which drops whatever the worker has not taken yet and after which nothing
    // reaches the unit: closed by any way, the unit leaves the bench as the window's restore leaves it.
    const QString notRestored = RestoreBeforeSwitchOff();
    qDebug() << "Thread termination requested.";
    stopping = true;
    // Ends a long wait of the unit's handler set (a pulse burst, a CAN conversation) at once, as every
    // other wait of the worker: the stop wakes it (OperationORV::AskStop).
    Send(protocol::Terminate());
    stopSent = true;
    bool forced = false;
    // Painted, whether this window is shown or not (one deleted unseen): the program's other windows
    // are.
    const auto ended = [this] { return thread.isFinished(); };
    if (!windowthread::WaitPainted(ended, closeDeadline)) {
        // Past the bound the worker is in its switch-off, or stuck in an exchange: it is waited for, and
        // the window says so, rather than ended by force in the middle of an exchange (which could keep
        // the stand library's lock and leave the supply on).
        qWarning() << "ORVTHREAD: the worker has not ended" << kCloseBoundMs << "ms after the close - waiting for its switch-off.";
        if (painting)
            SetStatus(tr("The unit's switch-off is still under way; the window waits for it to end."), false);
        if (!windowthread::WaitPainted(ended, QDeadlineTimer(qint64(CloseLastResortMs())))) {
            // The last resort: a worker stuck inside the stand library, far beyond anything a stand that
            // refuses or answers late takes.
            qWarning() << "ORVTHREAD: thread stop error - termination forced.";
            if (painting) {
                SetStatus(tr("The stand worker did not end %1 s after the close: it was ended by force.")
                              .arg((kCloseBoundMs + CloseLastResortMs()) / 1000),
                          false);
            }
            thread.terminate();
            const windowthread::AllowWait allow("a terminated thread, which the system ends at once");
            thread.wait();
            forced = true;
        }
    }
    // The record may hold a part that a failed switch-off of the supply switch left on: the close
    // tries that too, after the worker's own switch-off.
    QString problem;
    if (forced || supplyrecord::LeftOn())
        problem = SwitchSupplyOffHere(forced);
    if (problem.isEmpty() && errorWhileStopping.load()) {
        // What failed in the worker's own switch-off, as it said.
        std::lock_guard<std::mutex> lock(stopErrorMutex);
        problem = stopError;
    }
    TellSwitchOffOutcome(problem, painting);
    if (!notRestored.isEmpty())
        TellNotRestored(notRestored, painting);
}

QString StandartInfoDialog::SwitchSupplyOffHere(bool forced)
{
    // The worker has finished, with the worker's stand operations; a slow stand makes each step
    // seconds, so it runs in a thread of its own while a window still shown goes on painting.
    ORVThread* const worker = &thread;
    if (forced) {
        // A worker ended by force made no switch-off of its own: 0 V, the unit type's clear routine
        // and every channel the connection powered, each step tried.
        return windowthread::RunPainted([worker] { return worker->SwitchOffAfterStop(false); });
    }
    // The worker's own switch-off was tried whole and left parts on: a second chance for them alone (0 V
    // and off for each channel the record holds, the BDM supply), begun only when it ends within the
    // close's time on the stand's clock, so that the close ends within half of its bound.
    const uint64_t nowMs = StandClock::NowMs();
    if (nowMs + kSupplyRetryMs > closeBeganMs + kCloseSwitchOffMs) {
        qDebug() << "The close's second switch-off left out: it would end after the close's time";
        return QString();
    }
    return windowthread::RunPainted([worker] {
        OperationORV& operation = worker->Operation();
        operation.TakeLog();
        QString problem;
        try {
            operation.SwitchOffLeftOnParts();
        } catch (const ORV_Exception& error) {
            problem = standfault::ErrorLine(error);
        }
        operation.GiveUpLog();
        return problem;
    });
}

void StandartInfoDialog::TellSwitchOffOutcome(const QString& ownProblem, bool painting)
{
    const supplyrecord::State left = supplyrecord::Current();
    if (left.LeftOn()) {
        ShowSwitchAsRecorded();
        TellSwitchOffFailed(left.problem.isEmpty() ? ownProblem : left.problem, painting);
        return;
    }
    // The supply confirmed every part off: another module failed on the way, which leaves the unit
    // unpowered.
    if (!ownProblem.isEmpty()) {
        const QString text = tr("Last error: ") + ownProblem;
        qWarning().noquote() << text;
        ShowWarning(text, painting);
    }
}

void StandartInfoDialog::TellSwitchOffFailed(const QString& problem, bool painting)
{
    const QString text = switchoffnotice::SwitchOffFailedText(problem);
    // The row says the failed switch-off from now on, as ShowSupplyRecord does: a worker's error answer
    // still queued for the window (a supply reading of its last pass) does not say over it.
    leftOnShown = supplyrecord::LeftOn();
    switchoffnotice::LogSwitchOffFailure(&thread.Operation(), text, [this, painting] {
        if (painting && isVisible())
            SetStatus(tr("Waiting for another program to release the exchange log..."), false);
    });
    ShowWarning(text, painting);
}

void StandartInfoDialog::ShowWarning(const QString& text, bool painting)
{
    if (!painting || !isVisible())
        return;
    // The switch-off is over: the status row says what is left instead, and the box holds the window
    // until the technician has read it.
    SetStatus(text, true);
    unsetCursor();
    textlines::PlainMessageBox box(QMessageBox::Warning, QString(), text, QMessageBox::Ok, this);
    platform::closequestions::Ask(box, QMessageBox::Ok);
}

void StandartInfoDialog::TellNotRestored(const QString& text, bool painting)
{
    qWarning().noquote() << text;
    ShowWarning(text, painting);
}

// ---- answers ----

void StandartInfoDialog::dialog_in_data(QString text)
{
    using protocol::AnswerKind;
    using protocol::ErrorSource;
    const protocol::Answer answer = protocol::ReadAnswer(text);
    // A switch-off the worker has done shows on the switch before the error a command of the worker
    // said (the 0 V's own): the window never says more than its switch shows. Not before a poll's
    // answer, which may be older than the 0 V and would then say over its outcome.
    if (switchOffWatch.isActive() && answer.kind == AnswerKind::Error
        && (!answer.standError || answer.standError->source == ErrorSource::Command))
        LookAtSwitchOff();
    if (answer.kind == AnswerKind::Supply) {
        shownSupply.Show(this, [&] { UpdatePowerInfo(answer.payload); });
        // The supply's reading is none of the unit's: the lamp turns green at the unit's next answer.
        unitLamp.Answered(ErrorSource::Supply);
        return;
    }
    if (protocol::IsTestAnswer(answer.kind)) {
        unitLamp.Answered(answer.kind == AnswerKind::Values    ? ErrorSource::Values
                          : answer.kind == AnswerKind::Request ? ErrorSource::Request
                          : answer.kind == AnswerKind::Timer   ? ErrorSource::Timer
                                                               : ErrorSource::Command);
        ShowUnitLamp();
        if (answer.kind == AnswerKind::Values)
            shownValues.Show(this, [&] { ParseTestValues(answer.payload); });
        else if (answer.kind == AnswerKind::Request)
            shownRequests.Answered(this, [&] { OnRequestAnswer(answer.payload); });
        else if (answer.kind == AnswerKind::Timer)
            shownTimer.Show(this, [&] { OnTimerAnswer(answer.payload); });
        return;
    }
    if (answer.kind == AnswerKind::Error) {
        ShowErrorAnswer(text);
        return;
    }
    // Shown at the lamp's next repaint.
    if (ledIndicator != nullptr)
        ledIndicator->setCurrentMode(QLedIndicator::ModeUnexpected);
}

void StandartInfoDialog::ShowErrorAnswer(const QString& text)
{
    using protocol::ErrorSource;
    const protocol::Answer answer = protocol::ReadAnswer(text);
    // The readings the failed work could not take do not stand as current: the supply's readouts, the
    // values or the timer answer that the poll would have set, what the failed request's kind shows.
    if (protocol::IsStandFailure(answer)) {
        switch (answer.standError->source) {
        case ErrorSource::Supply:
            shownSupply.MarkNotCurrent();
            if (currentEdit != nullptr)
                currentEdit->clear();
            if (powerEdit != nullptr)
                powerEdit->clear();
            break;
        case ErrorSource::Values: shownValues.MarkNotCurrent(); break;
        case ErrorSource::Timer: shownTimer.MarkNotCurrent(); break;
        case ErrorSource::Request: shownRequests.Failed(); break;
        case ErrorSource::Command: break;
        }
    } else if (answer.standError) {
        // The unit failed in the routine whose answer comes next: it holds what was read before the
        // failure and what the handler made of the unit's silence, and nothing of the earlier answers.
        switch (answer.standError->source) {
        case ErrorSource::Values: shownValues.Cut(); break;
        case ErrorSource::Timer: shownTimer.Cut(); break;
        case ErrorSource::Request: shownRequests.Cut(); break;
        case ErrorSource::Supply:
        case ErrorSource::Command: break;
        }
    }
    // An error in words alone (a command refused) is the command's.
    unitLamp.Failed(answer.standError ? answer.standError->source : ErrorSource::Command,
                    answer.standError && !protocol::IsStandFailure(answer));
    ShowUnitLamp();
    // A failed switch-off stays said for as long as the record holds it, and from the close's start the
    // row is the close's: an answer of a poll still queued for the window (its read of a unit already
    // without supply) would say over "Switching the unit off..." or over what the close left, which its
    // box says beside it. The worker's own switch-off failing is the close's to say. The error in the
    // window's words: the stand's failure in its one sentence, the numbers beside it, no protocol word;
    // in the error colour.
    if (!threadStopped && !(leftOnShown && supplyrecord::LeftOn()))
        SetStatus(tr("Last error: ") + protocol::ErrorLine(answer), true);
}

void StandartInfoDialog::ShowUnitLamp()
{
    if (ledIndicator == nullptr)
        return;
    ledIndicator->setCurrentMode(unitLamp.Green() ? QLedIndicator::ModeOn : QLedIndicator::ModeError);
    ledIndicator->update();
}

// ---- the six operations' default bodies ----

void StandartInfoDialog::UpdatePowerInfo(const QString& info)
{
    // A window that never bound its switch counts as switched off: no reading is shown then.
    const bool on = SupplySwitchedOn();
    const protocol::SupplyReading reading = protocol::ReadSupply(info);
    if (currentEdit != nullptr)
        currentEdit->setText(on ? reading.current : QStringLiteral("0.00"));
    if (powerEdit != nullptr)
        powerEdit->setText(on ? reading.power : QStringLiteral("0.0"));
}

QString StandartInfoDialog::TestOnParams(uint)
{
    return QString();
}

QString StandartInfoDialog::TestOffParams(uint)
{
    return QString();
}

void StandartInfoDialog::OnRequestAnswer(const QString&)
{
}

void StandartInfoDialog::OnTimerAnswer(const QString&)
{
}

// ---- supply block ----

void StandartInfoDialog::on_button_normal_voltage_clicked()
{
    if (voltageSpin != nullptr)
        voltageSpin->setValue(normalVoltage);
}

void StandartInfoDialog::on_button_max_voltage_clicked()
{
    if (voltageSpin != nullptr)
        voltageSpin->setValue(maxVoltage);
}

void StandartInfoDialog::on_button_min_voltage_clicked()
{
    if (voltageSpin != nullptr)
        voltageSpin->setValue(minVoltage);
}

void StandartInfoDialog::on_button_limit_clicked()
{
    if (voltageSpin != nullptr)
        voltageSpin->setValue(limitVoltage);
}

void StandartInfoDialog::on_dial_voltage_valueChanged(int value)
{
    // The forms' dial runs 0 to 100 and covers 46 to 51 V whatever the window's own range.
    if (voltageSpin != nullptr)
        voltageSpin->setValue(value / 20 + 46);
}

void StandartInfoDialog::on_spinBox_voltage_valueChanged(int value)
{
    if (SupplySwitchedOn())
        Send(protocol::SetVoltage(value));
}

void StandartInfoDialog::on_radio_turn_on_toggled(bool checked)
{
    if (switchOutcomeShown)
        return;
    if (voltageSpin == nullptr)
        return;
    if (checked) {
        Send(protocol::SetVoltage(voltageSpin->value()));
        return;
    }
    Send(protocol::SetVoltage(0));
    if (currentEdit != nullptr)
        currentEdit->setText(QStringLiteral("0.00"));
    if (powerEdit != nullptr)
        powerEdit->setText(QStringLiteral("0.0"));
    HoldSwitchOn();
    WatchSwitchOff();
}

QAbstractButton* StandartInfoDialog::SwitchOffButton() const
{
    if (turnOnButton == nullptr)
        return nullptr;
    // Its partner shares its parent on every form (which makes the two exclusive).
    QWidget* box = turnOnButton->parentWidget();
    auto* off = box == nullptr ? nullptr : box->findChild<QAbstractButton*>(QStringLiteral("radio_turn_off"));
    return off != nullptr ? off : findChild<QAbstractButton*>(QStringLiteral("radio_turn_off"));
}

void StandartInfoDialog::HoldSwitchOn()
{
    if (turnOnButton == nullptr)
        return;
    switchHeld = true;
    // Within the press that unchecked it, before anything else hears of the switch or it is painted; set
    // quietly, as its own handler would switch the supply on again.
    QAbstractButton* off = SwitchOffButton();
    {
        const QSignalBlocker quiet(turnOnButton);
        turnOnButton->setChecked(true);
    }
    if (off != nullptr && off->isChecked()) {
        // Two buttons that are not exclusive (no form has such, but a form is free to).
        const QSignalBlocker quiet(off);
        off->setChecked(false);
    }
    for (QAbstractButton* button : {turnOnButton, off}) {
        if (button != nullptr && button->isEnabled()) {
            button->setEnabled(false);
            switchGreyed << button;
        }
    }
}

void StandartInfoDialog::ReleaseSwitch()
{
    if (!switchHeld)
        return;
    switchHeld = false;
    if (!supplyrecord::LeftOn() && turnOnButton != nullptr) {
        // The stand confirmed the supply off: the switch says so now, told as any change of it is (its
        // own handler sends nothing for it: the 0 V is done).
        switchOutcomeShown = true;
        if (QAbstractButton* off = SwitchOffButton())
            off->setChecked(true);
        turnOnButton->setChecked(false);
        switchOutcomeShown = false;
    }
    for (const QPointer<QAbstractButton>& button : std::as_const(switchGreyed)) {
        if (button != nullptr)
            button->setEnabled(true);
    }
    switchGreyed.clear();
}

void StandartInfoDialog::WatchSwitchOff()
{
    // The 0 V was the last command received.
    switchOffCommand = thread.CommandsReceived();
    switchOffWatch.start();
}

void StandartInfoDialog::LookAtSwitchOff()
{
    if (threadStopped || thread.isFinished()) {
        switchOffWatch.stop();
        return;
    }
    // Counted in the worker's commands, not in time; done, its outcome is in the record, and an error
    // answer of it follows.
    if (thread.CommandsDone() < switchOffCommand)
        return;
    switchOffWatch.stop();
    ShowSupplyRecord();
}

void StandartInfoDialog::ShowSupplyRecord()
{
    // The switch first, so that the status row never says more than the switch shows.
    ReleaseSwitch();
    const supplyrecord::State left = supplyrecord::Current();
    if (!left.LeftOn()) {
        if (leftOnShown)
            SetStatus(tr("Last error: ") + tr("none") + QStringLiteral("."), false);
        leftOnShown = false;
        return;
    }
    ShowSwitchAsRecorded();
    const QString text = switchoffnotice::SwitchOffFailedText(left.problem);
    // Once per failure in the event log, however often the row is said again.
    if (left.changes != toldLeftOn) {
        toldLeftOn = left.changes;
        switchoffnotice::LogSwitchOffFailure(&thread.Operation(), text);
    }
    SetStatus(text, true);
    leftOnShown = true;
}

void StandartInfoDialog::ShowSwitchAsRecorded()
{
    // The switch says what is true: on while the unit may be powered, so that "ВЫКЛ" tries again.
    // Set quietly: its own handler would send the volts once more.
    if (turnOnButton == nullptr || turnOnButton->isChecked() || !supplyrecord::LeftOn())
        return;
    const QSignalBlocker quiet(turnOnButton);
    turnOnButton->setChecked(true);
}

void StandartInfoDialog::SetStatus(const QString& text, bool alarm)
{
    if (errorLabel == nullptr)
        return;
    look::SetStatusText(errorLabel, text);
    errorLabel->setStyleSheet(alarm ? QStringLiteral("color: red;") : QString());
}

void StandartInfoDialog::on_radio_turn_on_test_toggled(bool checked)
{
    const QString first = checked ? TestOnParams(0) : TestOffParams(0);
    const QString second = checked ? TestOnParams(1) : TestOffParams(1);
    Send(protocol::SetParameters(first));
    if (second != first)
        Send(protocol::SetParameters(second));
    if (!checked)
        Send(protocol::Stop());
}

void StandartInfoDialog::UpdateParametersPS()
{
    if (turnOnTestButton != nullptr && turnOnTestButton->isChecked())
        Send(protocol::SetParameters(TestOnParams(0)));
}

void StandartInfoDialog::UpdateParametersContact()
{
    if (turnOnTestButton != nullptr && turnOnTestButton->isChecked())
        Send(protocol::SetParameters(TestOnParams(1)));
}
