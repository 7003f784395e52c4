#pragma once
// The stand work of one window, run away from the window thread one work at a time, in the order it was
// asked: a reading on the window's timer and a click's own work queue behind each other, never inside
// each other, and the window thread is free meanwhile to take every click at once.

#include <QEvent>
#include <QObject>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace windowthread {

class OrderedWork : public QObject
{
public:
    OrderedWork();
    // Lets what was queued end first: a window ends its work (Run) before it goes.
    ~OrderedWork() override;
    OrderedWork(const OrderedWork&) = delete;
    OrderedWork& operator=(const OrderedWork&) = delete;

    // Queues work (asked on this object's thread), which runs on the worker once everything queued
    // before it has ended. Then, when given, runs on this object's (the window's) thread as an event
    // once work has ended; not once this object has gone. What work wrote, then reads. Neither lets an
    // exception escape.
    void Queue(std::function<void()> work, std::function<void()> then = nullptr);
    // Queues work and waits painted (windowthread::WaitPainted) for its end; meanwhile as there.
    void Run(const std::function<void()>& work, const std::function<void()>& meanwhile = nullptr);

protected:
    void customEvent(QEvent* event) override;

private:
    struct Job {
        std::function<void()> work;
        std::function<void()> then;
        // Set once the work has ended and nothing of it is left (Run's wait).
        std::atomic<bool>* done = nullptr;
        // The event that tells this object's thread that then waits: made where the work was queued
        // (this object's thread), so that the worker hands over an event that thread made.
        std::unique_ptr<QEvent> told;
    };
    void Work();

    std::mutex lock;
    std::condition_variable wake;
    std::deque<Job> queued;
    // The thens of ended work, for the window thread.
    std::deque<std::function<void()>> ended;
    // Queued or running.
    int unfinished = 0;
    bool stopping = false;
    std::thread worker;
};

} // namespace windowthread
