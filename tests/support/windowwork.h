#pragma once
// A manual window's own work, for the tables that close a window while it runs (the close table of
// every registry window and its benchmark at the stand's speed).

#include "tests/support/benchwindows.h"
#include "tests/support/standsim.h"
#include "tests/support/windowfixture.h"

#include <QAbstractButton>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QtTest>

namespace benchunits {

// M1, whose pulse generator the pulse counts drive.
inline constexpr int kM1 = 4;

// The pulse burst M1 is set to send: its frequency and count, as the module has them.
struct Pulses {
    int frequency = 0;
    int count = 0;
};

inline Pulses StandPulses()
{
    const QByteArray state = testsupport::ModuleState(kM1, "dps");
    if (state.size() < 4)
        return {};
    const auto word = [&state](int at) { return int(quint8(state.at(at))) << 8 | int(quint8(state.at(at + 1))); };
    return {word(0), word(2)};
}

// A window's own work, for the tables that close a window while it runs: the request routine with the
// longest wait for the unit (a pulse count, the unit restarting in the interface type it was given, a
// line's check), or, where the window has none, its values polled with the supply on.
struct WindowWork {
    enum class Until {
        // The worker has passed twice since the last command: the values polls run.
        Polls,
        // The stand sends the pulses the request asked for: the routine waits for the unit to count them.
        PulsesSent,
        // The unit has begun the wait of a handler routine (the restart in a new interface type).
        UnitWait,
        // Nothing: the work is asked for last (a line's check queued or run).
        Asked,
    };
    // The technician's steps (DoStep; "await:polls" waits as Until::Polls does).
    QStringList steps;
    Until until = Until::Polls;
    // The routine puts the pulses it asked for back once its wait ends: none are left to send after it.
    bool putsPulsesBack = false;
};

// The work of the window of a registry row (its prefix). The pulse counts ask for the slowest burst
// the window allows (its spin boxes keep a value in their range): minutes of the stand's time, so that
// a wait that a stop does not end is seen at any speed of the clock.
inline WindowWork WorkOf(const QString& prefix, const QWidget& window)
{
    using Until = WindowWork::Until;
    static const QMap<QString, WindowWork> routines{
        {QStringLiteral("BGARN"),
         {{"radio_turn_on=1", "radio_turn_on_test=1", "radioButton_X3=1", "checkBox_freq_X3_group_1=0",
           "spinBox_frequency_X3_group_1=1", "spinBox_count_X3_group_1=2000", "await:polls",
           "click:pushButton_send_impulses_X3_group_1"},
          Until::PulsesSent,
          true}},
        {QStringLiteral("SELTA"),
         {{"radio_turn_on=1", "radio_turn_on_test=1", "radio_dps=1", "checkBox_freq_dps=0", "spinBox_frequency_dps=1",
           "spinBox_count_dps=2000", "click:pushButton_send_impulses_dps"},
          Until::PulsesSent,
          true}},
        {QStringLiteral("TIVEN"),
         {{"radio_turn_on=1", "radio_turn_on_test=1", "radio_dps=1", "checkBox_freq_dps=0", "spinBox_frequency_dps=1",
           "spinBox_count_dps=2000", "click:pushButton_send_impulses_dps"},
          Until::PulsesSent,
          true}},
        {QStringLiteral("BNESTO"),
         {{"radio_turn_on=1", "radio_turn_on_test=1", "radio_uss=1", "spinBox_frequency_uss=1",
           "spinBox_count_uss=2000", "click:pushButton_send_impulses_uss"},
          Until::PulsesSent,
          true}},
        {QStringLiteral("BZEFT"), {{"click:radio_fenrik", "radio_turn_on=1", "radio_turn_on_test=1"}, Until::UnitWait}},
        {QStringLiteral("BRUSK"),
         {{"radio_turn_on_test=1", "await:polls", "click:pushButton_test_CAN2"}, Until::Asked}},
    };
    const auto routine = routines.constFind(prefix);
    if (routine != routines.constEnd())
        return *routine;
    // No routine of its own: the values polled with the supply on, the test on too where the window has
    // a switch for it (a window without a supply switch feeds its unit by its test).
    WindowWork polling;
    for (const char* name : {"radio_turn_on", "radio_turn_on_test"}) {
        if (window.findChild<QAbstractButton*>(QLatin1String(name)) != nullptr)
            polling.steps << QLatin1String(name) + QStringLiteral("=1");
    }
    return polling;
}

// The unit whose window runs the work of a registry row: the row's bench unit, but where that one has
// none of the work (BGARN22 has no pulse sensor socket) a model that has, on a bench of its own.
inline BenchUnit WorkUnit(const DialogEntry* row, const BenchUnit& unit)
{
    if (qstrcmp(row->prefix, "BGARN") == 0)
        return Renamed(UnitJson(unit), QStringLiteral("BGARN1"));
    return unit;
}

// Starts the window's work (WorkOf) and waits until it runs; false, with a warning that says why, when
// a step found no widget or what it waits for did not come within 30 s.
inline bool StartWork(StandartInfoDialog& window, const WindowWork& work)
{
    ORVThread* worker = window.StandWorker();
    // The worker has made its stand operations by its first pass (made here, on the window thread, they
    // would wait for the supply's settling).
    if (!QTest::qWaitFor([worker] { return worker->PassesEnded() > 0; }, 30000)) {
        qWarning("the worker ended no pass");
        return false;
    }
    const quint64 waitsBefore = worker->Operation().unitWaitsBegun.load();
    // The technician answers the window's prompts on the way (TIVEN's socket for its DPS mode).
    const BoxReader prompts;
    for (const QString& step : work.steps) {
        const bool done = step == QLatin1String("await:polls") ? WorkerPassed(window, 2) : DoStep(&window, step);
        if (!done) {
            qWarning("the step %s could not be done", qPrintable(step));
            return false;
        }
    }
    bool running = true;
    switch (work.until) {
    case WindowWork::Until::Polls:
        running = WorkerPassed(window, 2);
        break;
    case WindowWork::Until::PulsesSent:
        running = QTest::qWaitFor([] { return StandPulses().count != 0; }, 30000);
        break;
    case WindowWork::Until::UnitWait:
        running = QTest::qWaitFor(
            [worker, waitsBefore] { return worker->Operation().unitWaitsBegun.load() > waitsBefore; }, 30000);
        break;
    case WindowWork::Until::Asked:
        break;
    }
    if (!running)
        qWarning("the window's work did not begin");
    return running;
}

} // namespace benchunits
