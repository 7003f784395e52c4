#pragma once
// The exchange log's entries on their way from the exchanging threads to the writer thread: frames and
// texts copied as compact records, nothing decoded yet, in a queue of bounded size.

#include <QString>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

class ORV_log_queue
{
public:
    // One queued entry as the writer reads it; the pointers stay valid until the next Take.
    struct Entry
    {
        enum Kind : uint8_t { Exchange = 1, LinkError = 2, Message = 3 };
        Kind kind;
        uint8_t status;          // the library status of a link error
        const uint8_t* request;  // null when none was given
        const uint8_t* answer;   // null when none was given
        uint16_t answerLength;   // answer bytes received (at most one frame's worth are kept)
        QString text;            // a message's text
    };

    // The entries taken by one Take, in the order they were queued.
    class Batch
    {
    public:
        bool Empty() const { return bytes.empty(); }
        int Count() const { return count; }
        size_t Size() const { return bytes.size(); }
        // Calls visit(const Entry&) for each entry, oldest first.
        template <class Visit>
        void ForEach(Visit&& visit) const;

    private:
        friend class ORV_log_queue;
        const uint8_t* Read(const uint8_t* at, Entry& entry) const;
        std::vector<uint8_t> bytes;
        int count = 0;
    };

    // Room for the queued records, in bytes: some ten thousand short exchanges, a thousand of the
    // longest. Memory stays within twice this (the queue and the batch being written).
    static constexpr size_t kDefaultCapacity = 256 * 1024;

    explicit ORV_log_queue(size_t capacityBytes = kDefaultCapacity);

    // Producers (any thread). Each copies what it needs of the frames at once: the request's header and
    // payload, the answer bytes received. An entry is refused (false) while the queue is closed. While a
    // consumer is active, a producer that finds the queue full waits until the consumer has taken it,
    // so that nothing is lost and memory does not grow; without a consumer it never waits. The
    // consumer (the log writer) never waits for another program while it runs, so neither does a
    // producer; the wait is told to the window-thread check all the same.
    bool PushExchange(const uint8_t* request, const uint8_t* answer, uint16_t answerLength);
    bool PushLinkError(const uint8_t* request, uint8_t status);
    bool PushMessage(const QString& text);

    // The consumer: waits up to timeout for a stop request or a half-full queue (with untilQueued, for
    // the first entry queued as well), then takes every queued entry into batch (whose earlier contents
    // are dropped). Returns whether a stop was asked.
    bool Take(Batch& batch, std::chrono::microseconds timeout, bool untilQueued = false);
    // Takes every queued entry at once, without waiting.
    void TakeAll(Batch& batch);

    void SetConsumerActive(bool active);
    // Open accepts entries and clears a stop request. Close refuses entries from then on; RequestStop
    // closes the queue too and wakes the consumer, which then takes what is left.
    void Open();
    void Close();
    void RequestStop();

    int Count() const;
    size_t Bytes() const;
    size_t Capacity() const { return capacity; }

private:
    bool Push(Entry::Kind kind, uint8_t status, const uint8_t* request, const uint8_t* answer, uint16_t answerLength,
              const QString* text);
    void Swap(Batch& batch);

    const size_t capacity;
    mutable std::mutex mutex;
    std::condition_variable dataReady;
    std::condition_variable roomFreed;
    std::vector<uint8_t> bytes;
    int count = 0;
    int waitingProducers = 0;
    bool accepting = false;
    bool stopRequested = false;
    bool consumerActive = false;
    // The consumer waits for the first entry (Take's untilQueued): a push into the empty queue wakes it.
    bool consumerWaitsForAny = false;
};

template <class Visit>
void ORV_log_queue::Batch::ForEach(Visit&& visit) const
{
    const uint8_t* at = bytes.data();
    const uint8_t* end = at + bytes.size();
    Entry entry {};
    while (at < end) {
        at = Read(at, entry);
        visit(static_cast<const Entry&>(entry));
    }
}
