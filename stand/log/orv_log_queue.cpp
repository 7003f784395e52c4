#include "stand/log/orv_log_queue.h"

#include "platform/windowthread.h"
#include "stand/standframe.h"

#include <algorithm>
#include <cstring>

namespace {

// A record: an eight-byte head, then the request bytes and the answer bytes (or a message's UTF-16
// characters). Records are packed without padding and read back with memcpy.
constexpr size_t kHeadSize = 8;
constexpr uint8_t kHasRequest = 1;
constexpr uint8_t kHasAnswer = 2;

// The request's header and as much of its payload as a frame buffer holds; the decoders read no more.
uint16_t RequestBytes(const uint8_t* request)
{
    if (request == nullptr)
        return 0;
    return standframe::kHeaderLength + std::min(standframe::PayloadLength(request), standframe::kMaxPayloadLength);
}

} // namespace

ORV_log_queue::ORV_log_queue(size_t capacityBytes)
    : capacity(capacityBytes)
{
    bytes.reserve(capacity);
}

bool ORV_log_queue::PushExchange(const uint8_t* request, const uint8_t* answer, uint16_t answerLength)
{
    return Push(Entry::Exchange, 0, request, answer, answerLength, nullptr);
}

bool ORV_log_queue::PushLinkError(const uint8_t* request, uint8_t status)
{
    return Push(Entry::LinkError, status, request, nullptr, 0, nullptr);
}

bool ORV_log_queue::PushMessage(const QString& text)
{
    return Push(Entry::Message, 0, nullptr, nullptr, 0, &text);
}

bool ORV_log_queue::Push(Entry::Kind kind, uint8_t status, const uint8_t* request, const uint8_t* answer,
                         uint16_t answerLength, const QString* text)
{
    // A received length past one frame reads the same as one frame: the decoders never go further.
    const uint16_t answerBytes = answer != nullptr ? std::min(answerLength, standframe::kMaxFrameLength) : 0;
    const uint16_t requestBytes = RequestBytes(request);
    const uint32_t textChars = text != nullptr ? static_cast<uint32_t>(text->size()) : 0;
    const size_t size = kHeadSize + requestBytes + answerBytes + textChars * sizeof(QChar);

    std::unique_lock<std::mutex> lock(mutex);
    if (!accepting)
        return false;
    // An empty queue takes any record, however long, so that a waiting producer always gets on. The
    // wait is for the writer's next pass alone: the writer never waits for another program's lock on
    // the logs while it runs (it holds such lines aside), so that no producer does.
    const auto full = [&] { return consumerActive && !bytes.empty() && bytes.size() + size > capacity; };
    if (full()) {
        lock.unlock();
        windowthread::WaitOnThisThread("the exchange log queue's room (ORV_log_queue::Push)");
        lock.lock();
        if (!accepting)
            return false;
    }
    if (full()) {
        ++waitingProducers;
        dataReady.notify_one();
        roomFreed.wait(lock, [&] {
            return !accepting || !consumerActive || bytes.empty() || bytes.size() + size <= capacity;
        });
        --waitingProducers;
        if (!accepting)
            return false;
    }

    const size_t at = bytes.size();
    bytes.resize(at + size);
    uint8_t* record = bytes.data() + at;
    record[0] = kind;
    record[1] = status;
    record[2] = static_cast<uint8_t>((request != nullptr ? kHasRequest : 0) | (answer != nullptr ? kHasAnswer : 0));
    record[3] = 0;
    if (text != nullptr) {
        std::memcpy(record + 4, &textChars, sizeof textChars);
        std::memcpy(record + kHeadSize, text->constData(), textChars * sizeof(QChar));
    } else {
        std::memcpy(record + 4, &requestBytes, sizeof requestBytes);
        std::memcpy(record + 6, &answerBytes, sizeof answerBytes);
        if (requestBytes > 0)
            std::memcpy(record + kHeadSize, request, requestBytes);
        if (answerBytes > 0)
            std::memcpy(record + kHeadSize + requestBytes, answer, answerBytes);
    }
    ++count;
    // A writer at work looks every pass anyway; it is woken early only when the queue fills up. An idle
    // one waits for the first entry.
    if ((at < capacity / 2 && bytes.size() >= capacity / 2) || (at == 0 && consumerWaitsForAny))
        dataReady.notify_one();
    return true;
}

const uint8_t* ORV_log_queue::Batch::Read(const uint8_t* at, Entry& entry) const
{
    entry.kind = static_cast<Entry::Kind>(at[0]);
    entry.status = at[1];
    const uint8_t flags = at[2];
    if (entry.kind == Entry::Message) {
        uint32_t chars = 0;
        std::memcpy(&chars, at + 4, sizeof chars);
        entry.request = nullptr;
        entry.answer = nullptr;
        entry.answerLength = 0;
        entry.text.resize(static_cast<int>(chars));
        std::memcpy(entry.text.data(), at + kHeadSize, chars * sizeof(QChar));
        return at + kHeadSize + chars * sizeof(QChar);
    }
    uint16_t requestBytes = 0;
    uint16_t answerBytes = 0;
    std::memcpy(&requestBytes, at + 4, sizeof requestBytes);
    std::memcpy(&answerBytes, at + 6, sizeof answerBytes);
    entry.request = (flags & kHasRequest) != 0 ? at + kHeadSize : nullptr;
    entry.answer = (flags & kHasAnswer) != 0 ? at + kHeadSize + requestBytes : nullptr;
    entry.answerLength = answerBytes;
    entry.text.clear();
    return at + kHeadSize + requestBytes + answerBytes;
}

bool ORV_log_queue::Take(Batch& batch, std::chrono::microseconds timeout, bool untilQueued)
{
    std::unique_lock<std::mutex> lock(mutex);
    consumerWaitsForAny = untilQueued;
    dataReady.wait_for(lock, timeout, [this, untilQueued] {
        return stopRequested || waitingProducers > 0 || bytes.size() >= capacity / 2 || (untilQueued && !bytes.empty());
    });
    consumerWaitsForAny = false;
    Swap(batch);
    return stopRequested;
}

void ORV_log_queue::TakeAll(Batch& batch)
{
    std::lock_guard<std::mutex> lock(mutex);
    Swap(batch);
}

void ORV_log_queue::Swap(Batch& batch)
{
    // The two buffers trade places, so that neither is allocated again once both have grown.
    batch.bytes.clear();
    batch.bytes.swap(bytes);
    batch.count = count;
    count = 0;
    if (waitingProducers > 0)
        roomFreed.notify_all();
}

void ORV_log_queue::SetConsumerActive(bool active)
{
    std::lock_guard<std::mutex> lock(mutex);
    consumerActive = active;
    if (!active)
        roomFreed.notify_all();
}

void ORV_log_queue::RequestStop()
{
    std::lock_guard<std::mutex> lock(mutex);
    stopRequested = true;
    // Producers that went on queueing would keep the consumer from ever finding the queue empty.
    accepting = false;
    dataReady.notify_all();
    roomFreed.notify_all();
}

void ORV_log_queue::Open()
{
    std::lock_guard<std::mutex> lock(mutex);
    accepting = true;
    stopRequested = false;
}

void ORV_log_queue::Close()
{
    std::lock_guard<std::mutex> lock(mutex);
    accepting = false;
    roomFreed.notify_all();
}

int ORV_log_queue::Count() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return count;
}

size_t ORV_log_queue::Bytes() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return bytes.size();
}
