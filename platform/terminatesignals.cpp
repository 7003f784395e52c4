#include "platform/terminatesignals.h"

#include <QSocketNotifier>
#include <QtDebug>

#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <unistd.h>

namespace platform {

const int TerminateSignals::kSignals[kCount] = {SIGTERM, SIGINT, SIGHUP};

namespace {

// The pipe's ends; -1 while no object holds the signals. Written by the handler only.
volatile sig_atomic_t writeEnd = -1;
int readEnd = -1;
struct sigaction previous[TerminateSignals::kCount];

void Handle(int signal)
{
    // Only calls that are safe in a signal handler: a write to a pipe that never blocks, errno kept.
    const int saved = errno;
    const unsigned char number = static_cast<unsigned char>(signal);
    if (writeEnd >= 0) {
        const ssize_t ignored = ::write(writeEnd, &number, 1);
        static_cast<void>(ignored);
    }
    errno = saved;
}

} // namespace

TerminateSignals::TerminateSignals(std::function<void(int)> close, QObject* parent)
    : QObject(parent)
    , close(std::move(close))
{
    if (writeEnd >= 0) {
        qWarning("The terminate signals are taken already: a second taker is ignored.");
        return;
    }
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) {
        qWarning("No pipe for the terminate signals: they end the program where it stands.");
        return;
    }
    readEnd = ends[0];
    writeEnd = ends[1];
    notifier = std::make_unique<QSocketNotifier>(readEnd, QSocketNotifier::Read);
    connect(notifier.get(), &QSocketNotifier::activated, this, [this] { Take(); });
    for (int i = 0; i < kCount; ++i) {
        struct sigaction action = {};
        action.sa_handler = Handle;
        sigemptyset(&action.sa_mask);
        // A slow system call that the signal cuts goes on: the threads' waits do not see it.
        action.sa_flags = SA_RESTART;
        sigaction(kSignals[i], &action, &previous[i]);
    }
    installed = true;
}

TerminateSignals::~TerminateSignals()
{
    if (!installed)
        return;
    for (int i = 0; i < kCount; ++i)
        sigaction(kSignals[i], &previous[i], nullptr);
    notifier.reset();
    const int ends[2] = {readEnd, static_cast<int>(writeEnd)};
    writeEnd = -1;
    readEnd = -1;
    ::close(ends[0]);
    ::close(ends[1]);
}

void TerminateSignals::Take()
{
    // Every signal waiting in the pipe; each is handed on, in the order they came.
    unsigned char numbers[64];
    for (;;) {
        const ssize_t read = ::read(readEnd, numbers, sizeof numbers);
        if (read <= 0)
            return;
        for (ssize_t i = 0; i < read; ++i)
            close(numbers[i]);
        if (readEnd < 0)
            return;
    }
}

} // namespace platform
