// The hang watch of every test program (linked into each): when one row of a test function (the
// function itself, without rows) runs past its bound, it says where the test stands and fails it, long
// before CTest's own limit ends the program with nothing said. It prints the function and its data tag,
// the windows up with their texts (read on the window thread while it still turns an event loop), and
// the stacks of every thread (gdb in batch, attached to this program); then the test fails and the
// program ends.
//
// The bound is ORV_TEST_HANG_S seconds (default 100; 0 turns the watch off). The watch reads only where
// QtTest keeps the current function and row: it never waits for the window thread, adds no timer or
// event to any loop, and takes no lock a test takes.

#include <QAbstractButton>
#include <QApplication>
#include <QByteArray>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMetaObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QWidget>
#include <QtTest/private/qtestlog_p.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// Writes text to the standard error at once, past any buffer (the program ends right after).
void Say(const QByteArray& text)
{
    const char* data = text.constData();
    qsizetype left = text.size();
    while (left > 0) {
        const ssize_t written = ::write(STDERR_FILENO, data, size_t(left));
        if (written <= 0)
            return;
        data += written;
        left -= written;
    }
}

int BoundSeconds()
{
    const QByteArray text = qgetenv("ORV_TEST_HANG_S");
    if (text.isEmpty())
        return 100;
    bool ok = false;
    const int seconds = text.toInt(&ok);
    // A value that cannot be read keeps the default: a test program is never left unwatched by a typo.
    return ok && seconds >= 0 && seconds <= 86400 ? seconds : 100;
}

// A copy of a name QtTest may be about to free (the row ending meanwhile): read past the sanitizers,
// whose allocator keeps freed memory mapped; at worst the copy is of a name just ended.
__attribute__((no_sanitize("address", "thread"))) QByteArray LooseCopy(const char* text)
{
    if (text == nullptr)
        return QByteArray();
    char copy[256];
    int size = 0;
    const volatile char* const from = text;
    for (; size < int(sizeof copy); ++size) {
        copy[size] = from[size];
        if (copy[size] == '\0')
            break;
    }
    return QByteArray(copy, size);
}

// The windows up, with what they say: read on the window thread, where widgets live.
QByteArray WindowsUp()
{
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (app == nullptr)
        return "  (no windows: the test program has no window application)\n";
    QByteArray said;
    const QWidget* const modal = QApplication::activeModalWidget();
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->isVisible())
            continue;
        said += "  " + QByteArray(window->metaObject()->className());
        if (!window->objectName().isEmpty())
            said += " \"" + window->objectName().toUtf8() + '"';
        if (window->isModal() || window->windowModality() != Qt::NonModal)
            said += window == modal ? " (modal, active)" : " (modal)";
        said += ", title \"" + window->windowTitle().toUtf8() + "\"\n";
        QStringList texts;
        if (auto* box = qobject_cast<QMessageBox*>(window)) {
            texts << QStringLiteral("text: ") + box->text();
            if (!box->informativeText().isEmpty())
                texts << QStringLiteral("informative: ") + box->informativeText();
        }
        for (const QLabel* label : window->findChildren<QLabel*>()) {
            if (label->isVisible() && !label->text().isEmpty())
                texts << QStringLiteral("label: ") + label->text();
        }
        for (const QLineEdit* field : window->findChildren<QLineEdit*>()) {
            if (field->isVisible())
                texts << QStringLiteral("field: ") + field->text();
        }
        for (const QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
            if (button->isVisible() && !button->text().isEmpty())
                texts << QStringLiteral("button: ") + button->text() + (button->isEnabled() ? QString() : QStringLiteral(" (greyed)"));
        }
        texts.removeDuplicates();
        for (const QString& text : texts)
            said += "    " + text.left(400).toUtf8().replace('\n', "\n      ") + '\n';
    }
    return said.isEmpty() ? QByteArray("  (no window is up)\n") : said;
}

// The stacks of every thread of this program, printed by gdb in batch: spawned without a fork of this
// program's memory (posix_spawn), so that nothing of a sanitizer's allocator runs in a child.
void PrintStacks()
{
    const QByteArray pid = QByteArray::number(qint64(::getpid()));
    const char* const argv[] = {"gdb", "-p", pid.constData(), "-batch", "-nx", "-q",
                                "-ex", "set pagination off", "-ex", "set print frame-arguments none",
                                "-ex", "thread apply all bt 40", nullptr};
    pid_t gdb = 0;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // What gdb prints goes where the watch's own words go.
    posix_spawn_file_actions_adddup2(&actions, STDERR_FILENO, STDOUT_FILENO);
    const int failed = posix_spawnp(&gdb, "gdb", &actions, nullptr, const_cast<char* const*>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) {
        Say("hang watch: no stacks: gdb could not be started (" + QByteArray(std::strerror(failed)) + ")\n");
        return;
    }
    int status = 0;
    // gdb is bounded by the program's own end: CTest's limit stands behind it.
    while (::waitpid(gdb, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        Say("hang watch: gdb ended with status " + QByteArray::number(status) + "\n");
}

// The watch's own thread; started before main and never joined (the program's end takes it).
class HangWatch
{
public:
    explicit HangWatch(int boundSeconds)
        : bound(std::chrono::seconds(boundSeconds))
    {
        // Lets gdb (our child) attach where the kernel allows only ancestors to trace.
        ::prctl(PR_SET_PTRACER, PR_SET_PTRACER_ANY, 0, 0, 0);
        std::thread([this] { Watch(); }).detach();
    }

private:
    void Watch()
    {
        const char* function = nullptr;
        const char* tag = nullptr;
        int ended = -1;
        Clock::time_point since = Clock::now();
        for (;;) {
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
            // Only the addresses are compared while the test runs: QtTest changes both as each row
            // begins, and what they point at is read only once the test stands still. A function's name
            // may come back at the address of the one before it; the count of rows ended moves on
            // between them.
            const char* const nowFunction = QTest::currentTestFunction();
            const char* const nowTag = QTest::currentDataTag();
            const int nowEnded = QTestLog::totalCount();
            const Clock::time_point now = Clock::now();
            if (nowFunction != function || nowTag != tag || nowEnded != ended || nowFunction == nullptr) {
                SaySlowEnded(now);
                function = nowFunction;
                tag = nowTag;
                ended = nowEnded;
                since = now;
                continue;
            }
            if (now - since >= bound / 3) {
                const std::lock_guard<std::mutex> lock(slowMutex);
                if (slow.isEmpty()) {
                    slow = LooseCopy(function) + '(' + LooseCopy(tag) + ')';
                    slowSince = since;
                }
            }
            if (now - since >= bound) {
                Report(now - since);
                return;
            }
        }
    }

public:
    // A row that stood over a third of the bound is named once it has ended (at the latest as the
    // program ends): the rows nearest to being taken for a hang.
    void SaySlowEnded(Clock::time_point now)
    {
        const std::lock_guard<std::mutex> lock(slowMutex);
        if (slow.isEmpty())
            return;
        const qint64 stood = std::chrono::duration_cast<std::chrono::milliseconds>(now - slowSince).count();
        Say("hang watch: " + slow + " stood about " + QByteArray::number(double(stood) / 1000.0, 'f', 1)
            + " s, over a third of its bound\n");
        slow.clear();
    }

private:
    void Report(Clock::duration stood)
    {
        const qint64 seconds = std::chrono::duration_cast<std::chrono::seconds>(stood).count();
        const QByteArray function = QTest::currentTestFunction();
        const QByteArray tag = QTest::currentDataTag();
        const QByteArray where = function + '(' + tag + ')';
        std::fflush(stdout);
        Say("\nhang watch: " + where + " has run " + QByteArray::number(seconds)
            + " s, past its bound (ORV_TEST_HANG_S). Where it stands:\n");

        // The windows, and the failure in QtTest's own words, from the window thread while it turns an
        // event loop (a nested one: a box's exec, a test's wait); a thread that turns none is said so.
        QByteArray windows;
        bool read = false;
        std::mutex mutex;
        std::condition_variable answered;
        QCoreApplication* const app = QCoreApplication::instance();
        auto* const shared = new std::atomic<int>(0);
        if (app != nullptr) {
            QMetaObject::invokeMethod(
                app,
                [&, shared, where] {
                    // The watch may have given up on this answer: then nothing here is its any more.
                    int expected = 0;
                    if (!shared->compare_exchange_strong(expected, 1))
                        return;
                    QByteArray said = WindowsUp();
                    QTest::qFail(("hang watch: the test has run past its bound of " + QByteArray::number(seconds)
                                  + " s; the windows up, and every thread's stack, are above and below")
                                     .constData(),
                                 __FILE__, __LINE__);
                    std::fflush(stdout);
                    const std::lock_guard<std::mutex> lock(mutex);
                    windows = said;
                    read = true;
                    answered.notify_all();
                },
                Qt::QueuedConnection);
        }
        {
            std::unique_lock<std::mutex> lock(mutex);
            answered.wait_for(lock, std::chrono::seconds(5), [&] { return read; });
            if (!read) {
                int expected = 0;
                if (!shared->compare_exchange_strong(expected, 2)) {
                    // Taken just now: its answer follows.
                    answered.wait(lock, [&] { return read; });
                }
            }
        }
        if (read) {
            Say("hang watch: windows up:\n" + windows);
        } else {
            Say("hang watch: the window thread did not turn an event loop within 5 s (it is blocked); its"
                " windows were not read\n");
            std::fflush(stdout);
            // QtTest's own line could not be written from there: the failure in its form, from here.
            std::printf("FAIL!  : %s hang watch: the test has run past its bound of %lld s; every thread's stack"
                        " is below\n",
                        where.constData(), static_cast<long long>(seconds));
            std::fflush(stdout);
        }
        Say("hang watch: every thread's stack:\n");
        PrintStacks();
        Say("hang watch: " + where + " failed; the test program ends\n");
        std::_Exit(3);
    }

    const Clock::duration bound;
    std::mutex slowMutex;
    QByteArray slow;
    Clock::time_point slowSince;
};

struct StartWatch {
    StartWatch()
    {
        const int seconds = BoundSeconds();
        if (seconds > 0)
            watch = new HangWatch(seconds);
    }
    // The program's last row has ended with it.
    ~StartWatch()
    {
        if (watch != nullptr)
            watch->SaySlowEnded(Clock::now());
    }
    HangWatch* watch = nullptr;
} startWatch;

} // namespace
