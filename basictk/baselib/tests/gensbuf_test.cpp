#include "basictk/baselib/streamsrc/clstream.h"
#include "basictk/baselib/streamsrc/gensbuf.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <sstream>
#include <string>

namespace {

// A peer in memory that hands out or takes at most `step` bytes a call, and
// now and then nothing at all, as a busy connection does.
class PeerBuffer : public btkIOStreamBuf {
public:
    PeerBuffer(std::string incoming, int64_t step) : incoming_(std::move(incoming)), step_(step) {
        // Eight bytes are fewer than the longer texts below, which forces refills and flushes in
        // the middle of them.
        SetSize(8);
    }

    int64_t RawRead(char* destination, int64_t count) override {
        // -1 is the end of the input, while 0 means nothing at this moment, so the caller has to
        // ask again after a 0.
        if (at_ == incoming_.size()) {
            return -1;
        }
        // Reads and writes share this counter. With a step of 3 and enough room, the first calls
        // give "alp" and "ha ", the third gives nothing and the fourth "123".
        if (++calls_ % 3 == 0) {
            return 0;
        }
        int64_t take = std::min<int64_t>({count, step_, static_cast<int64_t>(incoming_.size() - at_)});
        incoming_.copy(destination, static_cast<size_t>(take), at_);
        at_ += static_cast<size_t>(take);
        return take;
    }
    int64_t RawWrite(const char* source, int64_t count) override {
        if (fail_writes_) {
            return -1;
        }
        if (++calls_ % 3 == 0) {
            return 0;
        }
        int64_t take = std::min(count, step_);
        written_.append(source, static_cast<size_t>(take));
        return take;
    }

    std::string written_;
    bool fail_writes_ = false;

private:
    std::string incoming_;
    size_t at_ = 0;
    int64_t step_;
    int calls_ = 0;
};

class PeerStream : public btkIOStream {
public:
    PeerStream(PeerBuffer* buffer, btkIOSerializer* serializer) { Attach(buffer, serializer); }
    // Close has to run here, because in a base destructor the virtual DoClose would no longer
    // reach this class.
    ~PeerStream() override { Close(); }
    bool DoClose() override { return true; }
};

TEST(GenericBuffer, RefillsKeepingUnreadBytesAndFlushesInPieces) {
    PeerBuffer buffer("alpha 12345 omega", 3);
    PeerStream stream(&buffer, nullptr);
    std::string word, last;
    int32_t number = 0;
    stream.Read(word).Read(number).Read(last);
    EXPECT_EQ(word, "alpha");
    EXPECT_EQ(number, 12345);
    EXPECT_EQ(last, "omega");

    // The text has 40 characters and the peer takes at most 3 a call, so at least 14 successful
    // writes are needed, with refusals between them. Flush must go on until all is out.
    stream.Write("a text longer than the eight-byte buffer").Flush();
    EXPECT_TRUE(stream.IsGood());
    EXPECT_EQ(buffer.written_, "a text longer than the eight-byte buffer");
}

TEST(GenericBuffer, AFailingPeerFailsTheFlush) {
    PeerBuffer buffer("", 4);
    PeerStream stream(&buffer, nullptr);
    buffer.fail_writes_ = true;
    stream.Write("0123456789").Flush();
    EXPECT_EQ(stream.State() & BTK_STREAM_FAILED, uint32_t{BTK_STREAM_FAILED});
}

TEST(GenericBuffer, RefusesASizeBelowTheUnreadInput) {
    PeerBuffer buffer("abcdefgh", 8);
    EXPECT_EQ(buffer.sgetc(), 'a');
    // sgetc filled the buffer without consuming anything, so the a still counts as unread.
    std::streamsize unread = buffer.in_avail();
    ASSERT_GT(unread, 2);
    // Shrinking to 2 would lose unread bytes, so it is refused and the old size stays. Growing
    // must carry them over, which the two sbumpc calls confirm.
    EXPECT_FALSE(buffer.SetSize(2));
    EXPECT_EQ(buffer.Size(), 8);
    EXPECT_TRUE(buffer.SetSize(64));
    EXPECT_EQ(buffer.sbumpc(), 'a');
    EXPECT_EQ(buffer.sbumpc(), 'b');
}

class OnlyInput : public btkIStreamBuf {
public:
    int64_t RawRead(char*, int64_t) override { return -1; }
};

TEST(GenericBufferDeathTest, TheMissingDirectionStops) {
    // The pattern is matched against the standard error of a child process, so descriptor 1 is
    // pointed there first. The redirection ends with the child.
    EXPECT_DEATH(
        {
            dup2(2, 1); // the runtime reports on standard output
            OnlyInput buffer;
            buffer.sputc('x');
        },
        "btkIStreamBuf::overflow \\(\\) can not be called");
}

// An event-capable buffer over a string, for the closable stream.
class EventBuffer : public std::stringbuf, public xstreambuf {
public:
    explicit EventBuffer(const std::string& text) : std::stringbuf(text) {}
    btkEvent* CreateReadEvent() override { return nullptr; }
    btkEvent* CreateWriteEvent() override { return nullptr; }
    int32_t QueryFirst() override { return 0; }
    int32_t QuerySecond() override { return 0; }
    bool IsTimedOut() const override { return timed_out; }
    std::basic_streambuf<char>* LockRead() override { return lockable ? this : nullptr; }
    void UnlockRead() override {}
    std::basic_streambuf<char>* LockWrite() override { return this; }
    void UnlockWrite() override {}
    void SetTimeout(const btkTimeVal& timeout) override { seen_timeout = timeout; }

    bool timed_out = false;
    bool lockable = true;
    btkTimeVal seen_timeout{};
};

class Connection : public btkCLStream {
public:
    explicit Connection(EventBuffer* buffer) { AttachClosable(buffer, buffer, nullptr); }
    ~Connection() override { Close(); }
    bool DoClose() override { return true; }
};

TEST(ClosableStream, AClosedOrTimedOutPeerIsAHardFailure) {
    struct Case {
        bool final_end, timed_out;
        uint32_t state;
    };
    // A plain end of input gives EOF, but an end marked as final or a timeout gives FAILED. The
    // whole state is compared, so no other bit may be set beside it.
    for (const Case& c : {Case{false, false, BTK_STREAM_EOF}, Case{true, false, BTK_STREAM_FAILED},
                          Case{false, true, BTK_STREAM_FAILED}}) {
        EventBuffer buffer("");
        Connection stream(&buffer);
        stream.SetEndIsFinal(c.final_end);
        buffer.timed_out = c.timed_out;
        char value = 0;
        stream.Read(value);
        EXPECT_EQ(stream.State(), c.state) << c.final_end << c.timed_out;
    }
}

TEST(ClosableStream, TriesCharactersWithoutBlocking) {
    EventBuffer buffer("x");
    Connection stream(&buffer);
    stream.SetReadTimeout({5, 0});
    EXPECT_EQ(buffer.seen_timeout.seconds, 5);
    char value = 0;
    EXPECT_EQ(stream.TryReadChar(value), BTK_TRY_READ_OK);
    EXPECT_EQ(value, 'x');
    // An empty buffer means "later" until the end is marked, and "closed" from then on. The last
    // call still has the end marked but reports the missing buffer, so a failed lock takes
    // precedence.
    EXPECT_EQ(stream.TryReadChar(value), BTK_TRY_READ_LATER);
    buffer.SetEndReached(true);
    EXPECT_EQ(stream.TryReadChar(value), BTK_TRY_READ_CLOSED);
    buffer.lockable = false;
    EXPECT_EQ(stream.TryReadChar(value), BTK_TRY_READ_NO_BUFFER);
}

} // namespace
