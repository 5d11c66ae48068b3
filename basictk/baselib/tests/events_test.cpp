#include "basictk/baselib/streamsrc/events.h"
#include "basictk/baselib/streamsrc/process_event.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

namespace {

// Both ends of a connected socket pair, closed at the end.
struct SocketPair {
    int ends[2] = {-1, -1};
    SocketPair() { EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0); }
    ~SocketPair() {
        close(ends[0]);
        close(ends[1]);
    }
};

struct Pipe {
    int ends[2] = {-1, -1};
    Pipe() { EXPECT_EQ(pipe(ends), 0); }
    ~Pipe() {
        CloseWriter();
        close(ends[0]);
    }
    void CloseWriter() {
        if (ends[1] >= 0) {
            close(ends[1]);
            ends[1] = -1;
        }
    }
};

// An application event that counts its polls and fires after `fire_after`.
class CountingEvent : public btkAppEvent {
public:
    explicit CountingEvent(int fire_after = -1) : fire_after_(fire_after) {}
    bool Poll(const btkTimeVal&) override { return ++polls == fire_after_; }
    int polls = 0;

private:
    int fire_after_;
};

class VetoEvent : public btkEvent {
public:
    using btkEvent::btkEvent;
    bool Confirm() override { return false; }
};

TEST(WaitList, FiresOnlyTheSocketWhosePeerWrote) {
    SocketPair pair;
    btkProcess process;
    ASSERT_TRUE(process.Run("sleep 1", nullptr, 0));
    btkEvent socket(new btkRdSOCKETEvent(pair.ends[0]));
    btkProcess::ExitEvent ended(&process);
    btkEvent::List list;
    list.Append(&socket);
    list.Append(&ended);

    ASSERT_EQ(write(pair.ends[1], "x", 1), 1);
    EXPECT_EQ(list.Wait(btkTimeVal{5, 0}, btkTimeVal{0, 10000}), 1);
    EXPECT_TRUE(socket.Fired());
    EXPECT_FALSE(ended.Fired());

    // Once the data is read only the process end remains to fire.
    char byte = 0;
    ASSERT_EQ(read(pair.ends[0], &byte, 1), 1);
    EXPECT_EQ(list.Wait(btkTimeVal{5, 0}, btkTimeVal{0, 10000}), 1);
    EXPECT_FALSE(socket.Fired());
    EXPECT_TRUE(ended.Fired());
    EXPECT_TRUE(process.Wait(nullptr));
}

TEST(WaitList, ProcessEventWithoutLimitReturnsWhenTheProcessEnds) {
    btkProcess process;
    ASSERT_TRUE(process.Run("true", nullptr, 0));
    btkEvent ended(new btkPROCESSEvent(process.Handle()));
    btkEvent::List list;
    list.Append(&ended);
    EXPECT_EQ(list.Wait(btkTimeVal{btkTimeVal::kNoLimit, 0}, btkTimeVal{}), 1);
    EXPECT_TRUE(process.Wait(nullptr));
}

TEST(WaitList, ApplicationEventsArePolledUntilTheTimeOut) {
    CountingEvent* never = new CountingEvent();
    btkEvent event(never);
    btkEvent::List list;
    list.Append(&event);
    EXPECT_EQ(list.Wait(btkTimeVal{0, 300000}, btkTimeVal{0, 50000}), 0);
    EXPECT_GT(never->polls, 2);
    EXPECT_FALSE(event.Fired());

    CountingEvent* third = new CountingEvent(3);
    btkEvent fires(third);
    btkEvent::List second;
    second.Append(&fires);
    EXPECT_EQ(second.Wait(btkTimeVal{5, 0}, btkTimeVal{0, 1000}), 1);
    EXPECT_EQ(third->polls, 3);
}

TEST(WaitList, ZeroTimeOutLooksAtEveryEventOnce) {
    SocketPair pair;
    Pipe empty;
    CountingEvent* app = new CountingEvent();
    btkEvent polled(app);
    btkEvent writable(new btkWrSOCKETEvent(pair.ends[0]));
    btkEvent readable(new btkRdSOCKETEvent(pair.ends[0]));
    btkEvent quiet_pipe(new btkMOEvent(empty.ends[0], btkMOEvent::kPipe));
    btkEvent::List list;
    for (btkEvent* event : {&polled, &writable, &readable, &quiet_pipe}) {
        list.Append(event);
    }
    EXPECT_EQ(list.Wait(btkTimeVal{}, btkTimeVal{0, 10000}), 1);
    EXPECT_EQ(app->polls, 1);
    EXPECT_TRUE(writable.Fired());
    EXPECT_FALSE(readable.Fired());
    EXPECT_FALSE(quiet_pipe.Fired());
}

TEST(WaitList, PipeFiresWithDataAndWhenItsWriterIsGone) {
    Pipe data;
    btkEvent event(new btkMOEvent(data.ends[0], btkMOEvent::kPipe));
    EXPECT_FALSE(WaitForEvent(&event, btkTimeVal{0, 0}));
    ASSERT_EQ(write(data.ends[1], "y", 1), 1);
    EXPECT_TRUE(WaitForEvent(&event, btkTimeVal{1, 0}));
    char byte = 0;
    ASSERT_EQ(read(data.ends[0], &byte, 1), 1);
    EXPECT_FALSE(WaitForEvent(&event, btkTimeVal{0, 0}));
    data.CloseWriter();
    EXPECT_TRUE(WaitForEvent(&event, btkTimeVal{1, 0}));
}

TEST(WaitList, VetoedFiringDoesNotCount) {
    SocketPair pair;
    ASSERT_EQ(write(pair.ends[1], "z", 1), 1);
    VetoEvent vetoed(new btkRdSOCKETEvent(pair.ends[0]));
    btkEvent::List list;
    list.Append(&vetoed);
    EXPECT_EQ(list.Wait(btkTimeVal{0, 0}, btkTimeVal{0, 10000}), 0);
    EXPECT_FALSE(vetoed.Fired());
}

TEST(WaitList, AlwaysEventsFireAndEventsWithoutWaitObjectAreIgnored) {
    btkEvent always(new btkAlwaysEvent());
    btkEvent nothing;
    btkEvent::List list;
    list.Append(&nothing);
    list.Append(&always);
    EXPECT_EQ(list.Wait(btkTimeVal{btkTimeVal::kNoLimit, 0}, btkTimeVal{}), 1);
    EXPECT_TRUE(always.Fired());
    EXPECT_FALSE(nothing.Fired());

    btkEvent::List empty;
    EXPECT_EQ(empty.Wait(btkTimeVal{0, 1000}, btkTimeVal{}), 0);
}

TEST(WaitList, NewKindCountsUp) {
    const int32_t first = btkEvent::NewKind();
    EXPECT_EQ(btkEvent::NewKind(), first + 1);
    EXPECT_EQ(btkEvent::CurrentKind, first + 1);
}

} // namespace
