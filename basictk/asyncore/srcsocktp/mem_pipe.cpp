/*
 * Passes bytes from a writer to a reader through one vector, with a read offset marking what was
 * already taken. One mutex guards all the changing state, and each side sleeps on its own
 * condition variable until the other makes progress, the pipe closes or the wait times out. After
 * Close or MarkEnd, Write fails until Reset.
 */
#include "basictk/asyncore/srcsocktp/mem_pipe.h"

#include "basictk/asyncore/srcaevents/framework.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace {
constexpr int32_t kDefaultPipeWaitMs = 30000;
} // namespace

btkMemPipeBuf::btkMemPipeBuf(int32_t waitMs)
    : waitMs_(waitMs > 0 ? waitMs : btk_asyncore_setting_ms("ASYNCORE_PIPE_WAIT_MS", kDefaultPipeWaitMs)) {}

bool btkMemPipeBuf::Write(const char* data, int64_t size) {
    std::unique_lock<std::mutex> held(lock_);
    const auto buffered = [this] { return static_cast<int64_t>(bytes_.size() - readAt_); };
    // Room is checked before the append and regardless of size, so one write can pass the mark:
    // with exactly 0x200000 bytes buffered, another 65536 still go in.
    if (!space_.wait_for(held, std::chrono::milliseconds(waitMs_),
                         [&] { return closed_ || buffered() <= kHighMark; }) ||
        closed_ || ended_) {
        return false;
    }
    // Drop what the reader took before growing, so the buffer stays near the high mark.
    if (readAt_ > 0 && readAt_ * 2 >= bytes_.size()) {
        // Erasing only once at least half is consumed means no more bytes are moved than dropped.
        bytes_.erase(bytes_.begin(), bytes_.begin() + static_cast<std::ptrdiff_t>(readAt_));
        readAt_ = 0;
    }
    bytes_.insert(bytes_.end(), data, data + size);
    if (threshold_ >= 0 && buffered() > threshold_) {
        // Setting -1 is what the reader's wait tests for. With a threshold of 10, 10 buffered
        // bytes leave it asleep and 11 wake it.
        threshold_ = -1;
        data_.notify_one();
    }
    return true;
}

void btkMemPipeBuf::MarkEnd() {
    std::lock_guard<std::mutex> held(lock_);
    ended_ = true;
    data_.notify_all();
}

void btkMemPipeBuf::Close() {
    std::lock_guard<std::mutex> held(lock_);
    closed_ = true;
    data_.notify_all();
    space_.notify_all();
}

int64_t btkMemPipeBuf::Read(char* destination, int64_t size, int64_t threshold) {
    std::unique_lock<std::mutex> held(lock_);
    if (!closed_ && !ended_ && readAt_ == bytes_.size()) {
        readerWaiting_ = true;
        threshold_ = std::max<int64_t>(threshold, 0);
        space_.notify_one();
        const bool woken = data_.wait_for(held, std::chrono::milliseconds(waitMs_),
                                          [this] { return closed_ || ended_ || threshold_ < 0; });
        readerWaiting_ = false;
        threshold_ = -1;
        if (!woken) {
            return -1;
        }
    }
    // Close discards unread bytes for the reader, whereas after MarkEnd they are still delivered
    // before the 0.
    if (closed_) {
        return -1;
    }
    const int64_t count = std::min<int64_t>(size, static_cast<int64_t>(bytes_.size() - readAt_));
    std::memcpy(destination, bytes_.data() + readAt_, static_cast<size_t>(count));
    readAt_ += static_cast<size_t>(count);
    if (static_cast<int64_t>(bytes_.size() - readAt_) < kLowMark) {
        space_.notify_one();
    }
    return count;
}

int64_t btkMemPipeBuf::Buffered() const {
    std::lock_guard<std::mutex> held(lock_);
    return static_cast<int64_t>(bytes_.size() - readAt_);
}

bool btkMemPipeBuf::ReaderWaiting() const {
    std::lock_guard<std::mutex> held(lock_);
    return readerWaiting_;
}

bool btkMemPipeBuf::Ended() const {
    std::lock_guard<std::mutex> held(lock_);
    return ended_;
}

void btkMemPipeBuf::Reset() {
    std::lock_guard<std::mutex> held(lock_);
    bytes_.clear();
    bytes_.shrink_to_fit();
    readAt_ = 0;
    ended_ = false;
    closed_ = false;
    threshold_ = -1;
}
