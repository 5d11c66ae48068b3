// The in-memory pipe between one writer and one reader that buffers a connection's received bytes.
// The writer waits while much is buffered, the reader while nothing is; every wait has a time-out, so
// a peer that stops half-way never holds a thread for good.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

class btkMemPipeBuf {
public:
    // The writer waits above the high mark and is woken below the low mark.
    static constexpr int64_t kHighMark = 0x200000;
    static constexpr int64_t kLowMark = 0x80000;

    // waitMs: how long one wait may last; ASYNCORE_PIPE_WAIT_MS (default 30 s) when not given.
    explicit btkMemPipeBuf(int32_t waitMs = 0);

    // Appends; false when the pipe was closed or the wait for room ran out.
    bool Write(const char* data, int64_t size);
    // End of data: the reader drains what is left, then reads 0.
    void MarkEnd();
    // Nothing more will come and nothing more is taken: waits on both sides end with failure.
    void Close();
    // Up to size bytes; 0 at the end of data; -1 when closed or when the wait for data ran out. A
    // reader that finds nothing waits until more than `threshold` bytes are buffered.
    int64_t Read(char* destination, int64_t size, int64_t threshold = 0);
    // A reader waits for data.
    bool ReaderWaiting() const;
    int64_t Buffered() const;
    bool Ended() const;
    // Empty and open again, for reuse by the next stream.
    void Reset();

private:
    const int32_t waitMs_;
    mutable std::mutex lock_;
    std::condition_variable data_;
    std::condition_variable space_;
    std::vector<char> bytes_;
    size_t readAt_ = 0;
    bool ended_ = false;
    bool closed_ = false;
    bool readerWaiting_ = false;
    // The waiting reader's wake-up threshold; -1 when none.
    int64_t threshold_ = -1;
};
