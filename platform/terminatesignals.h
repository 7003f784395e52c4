#pragma once
// The system's requests to end the program (SIGTERM, SIGINT, SIGHUP) turned into a close of its main
// window on the window thread, so that they end it as the desktop's close does.

#include <QObject>

#include <functional>
#include <memory>

class QSocketNotifier;

namespace platform {

// While it lives, SIGTERM, SIGINT and SIGHUP no longer end the process where it stands (with what is
// only in memory, the unit's supply as it is and the log without its end): the handler only writes
// the signal's number to a pipe of its own, which is all a signal handler may safely do, and the
// window thread, woken by the pipe, calls close with the signal. Whatever close does (the window's
// close rule, each launched window's, the switch-off, the log's end) then runs as for a close of the
// desktop; a signal that comes again meanwhile calls it again, which a close rule under way ignores.
// The signals' earlier handling is put back when it goes. One at a time per process.
class TerminateSignals : public QObject
{
    Q_OBJECT

public:
    explicit TerminateSignals(std::function<void(int signal)> close, QObject* parent = nullptr);
    ~TerminateSignals() override;
    TerminateSignals(const TerminateSignals&) = delete;
    TerminateSignals& operator=(const TerminateSignals&) = delete;

    // Whether the handlers are in place (a pipe could be made and no other object holds them).
    bool Installed() const { return installed; }

    // The signals taken, in this order.
    static constexpr int kCount = 3;
    static const int kSignals[kCount];

private:
    void Take();

    std::function<void(int)> close;
    std::unique_ptr<QSocketNotifier> notifier;
    bool installed = false;
};

} // namespace platform
