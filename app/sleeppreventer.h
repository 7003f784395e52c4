#pragma once
// Keeps the PC from going idle while the program runs by nudging the mouse pointer back and forth.

#include "platform/syncedthread.h"

#include <atomic>

class SleepPreventer : public SyncedThread
{
    Q_OBJECT

public:
    explicit SleepPreventer(QObject* parent);

    // Asks the thread to end and waits for it. Called from the application's thread, it also leaves
    // the pointer back where it was.
    void Stop();

    // The pause between two nudges, in stand clock milliseconds.
    static constexpr uint32_t kPauseMs = 5000;

protected:
    void run() override;

private:
    // Set once by Stop and never cleared, so a stop asked for before the thread runs still counts.
    std::atomic<bool> stopRequested{false};
};
