// Queues, sent and posted messages, waits and timers, on the virtual clock.
#include "platform/win/tests/win_fixture.h"
#include "testing/wait.h"

#include <sys/eventfd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <future>
#include <thread>

namespace plat::win::testing {
namespace {

using MessageQueue = WinTest;

// Retrieves everything the queue holds without blocking, dispatching as a loop does.
std::vector<Uint> drain_queue() {
    // WM_QUIT does not end this loop: PeekMessageW reports it like another message, and it lands
    // in the result. Messages sent from other threads are served inside the peek, so they show in
    // the trace but not in this list.
    std::vector<Uint> got;
    Msg m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
        got.push_back(m.message);
        DispatchMessageW(&m);
    }
    return got;
}

// The work is queued in a different order from the one expected back: timer, click, quit, post,
// send. A plain first-in, first-out queue would fail here.
TEST_F(MessageQueue, RetrievesSentPostedInputPaintTimerInOrder) {
    const Hwnd w = make_window(WS_POPUP | WS_VISIBLE);
    ASSERT_EQ(SetTimer(w, 7, 10, nullptr), 7u);
    // Makes the 10 ms timer due before the first peek, so its last place comes from its rank and
    // not from its time.
    test::advance(10);
    test::queue_input(w, WM_LBUTTONDOWN, 1, 0);
    PostQuitMessage(3);
    PostMessageW(w, WM_USER + 1, 0, 0);
    // The send must come from another thread, since a send within one thread calls the window
    // procedure directly. It blocks until a peek in drain_queue() serves it, so the join has to
    // follow the drain.
    std::thread sender([&] { EXPECT_EQ(SendMessageW(w, WM_USER + 2, 0, 0), 0); });
    // Waits until the send is pending. Were the queue drained before it arrived, nothing would
    // serve it and sender.join() would hang.
    while (!(GetQueueStatus(QS_SENDMESSAGE) & QS_SENDMESSAGE))
        std::this_thread::yield();
    // Drops the messages that creating and showing the window left in the trace.
    test::trace_take();

    EXPECT_EQ(drain_queue(), (std::vector<Uint>{WM_USER + 1, WM_LBUTTONDOWN, WM_QUIT, WM_PAINT, WM_TIMER}));
    sender.join();
    // WM_QUIT was retrieved above but is missing here, as it has no window to be dispatched to.
    // The lParam of WM_SETCURSOR packs the hit code low and the message high: 513 * 65536 + 1 =
    // 33619969.
    EXPECT_EQ(test::trace_take(), (std::vector<std::string>{
                                      "S #1 WM_USER+2 0 0",
                                      "D #1 WM_USER+1 0 0",
                                      "S #1 WM_SETCURSOR 4026531844 33619969", // HTCLIENT, WM_LBUTTONDOWN
                                      "D #1 WM_LBUTTONDOWN 1 0",
                                      "D #1 WM_PAINT 0 0",
                                      "  S #1 WM_NCPAINT 1 0", // default painting: BeginPaint draws the frame
                                      "  S #1 WM_ERASEBKGND 805306372 0", // and erases through its context
                                      "D #1 WM_TIMER 7 0",
                                  }));
    DestroyWindow(w);
}

TEST_F(MessageQueue, FiltersByWindowRangeAndKind) {
    const Hwnd a = make_window();
    const Hwnd b = make_window();
    PostMessageW(a, WM_USER, 0, 0);
    PostMessageW(b, WM_USER + 5, 0, 0);
    PostThreadMessageW(GetCurrentThreadId(), WM_APP, 0, 0);
    test::queue_input(a, WM_KEYDOWN, 0, 0);
    struct Case {
        const char* what;
        Hwnd filter;
        // A range of 0 to 0 means no limit on the message number.
        Uint first, last, remove;
        Uint expected; // 0: nothing
    } cases[] = {
        {"window b only", b, 0, 0, PM_NOREMOVE, WM_USER + 5},
        {"thread messages only", HWND_THREAD_ONLY, 0, 0, PM_NOREMOVE, WM_APP},
        {"range skips posted", nullptr, WM_KEYFIRST, WM_KEYLAST, PM_NOREMOVE, WM_KEYDOWN},
        {"input kind only", nullptr, 0, 0, PM_NOREMOVE | PM_QS_INPUT, WM_KEYDOWN},
        {"posted kind only", a, 0, 0, PM_NOREMOVE | PM_QS_POSTMESSAGE, WM_USER},
        {"empty range", nullptr, WM_TIMER, WM_TIMER, PM_NOREMOVE, 0},
    };
    // The cases peek with PM_NOREMOVE, so they all look at the same four messages. The drain after
    // the loop shows that none was taken.
    for (const Case& c : cases) {
        Msg m;
        const Bool found = PeekMessageW(&m, c.filter, c.first, c.last, c.remove);
        EXPECT_EQ(found ? m.message : 0u, c.expected) << c.what;
    }
    EXPECT_EQ(drain_queue(), (std::vector<Uint>{WM_USER, WM_USER + 5, WM_APP, WM_KEYDOWN}));
    DestroyWindow(a);
    DestroyWindow(b);
}

TEST_F(MessageQueue, PostThreadMessageWakesGetMessage) {
    Msg m;
    PeekMessageW(&m, nullptr, 0, 0, PM_NOREMOVE); // gives this thread its queue
    const Dword main_thread = GetCurrentThreadId();
    const std::string main_task = ulmar::test::this_task();
    // Holds the poster back until the main thread is about to call GetMessageW. The promise is
    // fulfilled before that call, so wait_until_blocked() has to cover the gap between the two.
    std::promise<void> waiting;
    std::thread poster([&] {
        waiting.get_future().wait();
        // Posts once the main thread blocks, so the post has to wake it.
        EXPECT_TRUE(ulmar::test::wait_until_blocked(main_task));
        EXPECT_EQ(PostThreadMessageW(main_thread, WM_APP, 5, 6), 1);
        EXPECT_EQ(PostThreadMessageW(main_thread, WM_QUIT, 9, 0), 1);
    });
    waiting.set_value();
    ASSERT_EQ(GetMessageW(&m, nullptr, 0, 0), 1);
    EXPECT_EQ(m.hwnd, nullptr);
    EXPECT_EQ(m.message, WM_APP);
    EXPECT_EQ(m.wParam, 5u);
    EXPECT_EQ(m.lParam, 6);
    // The return value is 0 for WM_QUIT even when it was posted as a plain thread message. The
    // message is still filled in, so the exit code 9 can be read from wParam.
    EXPECT_EQ(GetMessageW(&m, nullptr, 0, 0), 0) << "WM_QUIT ends the loop";
    EXPECT_EQ(m.wParam, 9u);
    poster.join();
}

// The thread ends without having called a message function, so its id has no queue behind it.
// Joining first also makes idle_thread readable here without a race.
TEST_F(MessageQueue, PostToThreadWithoutQueueFails) {
    Dword idle_thread = 0;
    std::thread idle([&] { idle_thread = static_cast<Dword>(::gettid()); });
    idle.join();
    // Clears the error, so the code read below must come from the failing post.
    SetLastError(0);
    EXPECT_EQ(PostThreadMessageW(idle_thread, WM_APP, 0, 0), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_THREAD_ID);
}

struct EventFd {
    int fd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    ~EventFd() { ::close(fd); }
    void signal() const {
        const uint64_t one = 1;
        // An eventfd takes writes of eight bytes and adds them to its counter. A counter above 0
        // makes the descriptor readable, which is what the wait looks for.
        ASSERT_EQ(::write(fd, &one, sizeof one), static_cast<ssize_t>(sizeof one));
    }
};

// Checks both why a wait ends and how much virtual time it uses. A wait ended by a signal or by
// queued input leaves the clock alone, while a time-out moves it by exactly the time asked for.
TEST_F(MessageQueue, MsgWaitReturnsForSignalledEventfd) {
    enum class Signal { none, second_before, second_from_thread };
    struct Case {
        const char* what;
        Signal signal;
        bool posted_and_seen; // a posted message that an earlier peek already looked at
        Dword timeout, flags;
        // WAIT_OBJECT_0 plus the index of the signalled handle, or plus the handle count when
        // queue input ended the wait. With two handles, + 1 is the second eventfd and + 2 is the
        // queue.
        Dword expected;
        uint64_t clock_moves; // virtual milliseconds the wait takes
    } cases[] = {
        {"signalled before the wait", Signal::second_before, false, INFINITE, 0, WAIT_OBJECT_0 + 1, 0},
        {"signalled by another thread", Signal::second_from_thread, false, INFINITE, 0, WAIT_OBJECT_0 + 1, 0},
        {"seen input counts when asked", Signal::none, true, 50, MWMO_INPUTAVAILABLE, WAIT_OBJECT_0 + 2, 0},
        {"seen input does not wake otherwise", Signal::none, true, 50, 0, WAIT_TIMEOUT, 50},
        {"time-out", Signal::none, false, 100, 0, WAIT_TIMEOUT, 100},
    };
    for (const Case& c : cases) {
        EventFd first, second;
        Msg m;
        // Removes what the preceding case left behind: the two cases with a seen message do not
        // take it out of the queue.
        while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
        }
        if (c.posted_and_seen) {
            PostThreadMessageW(GetCurrentThreadId(), WM_APP, 0, 0);
            // Looking without removing turns the message from new into seen. Without this peek the
            // wait would return for a new message even with no flags, and the 50 ms time-out case
            // would fail.
            PeekMessageW(&m, nullptr, 0, 0, PM_NOREMOVE);
        }
        if (c.signal == Signal::second_before)
            second.signal();
        std::thread signaller;
        if (c.signal == Signal::second_from_thread)
            signaller = std::thread([&] { second.signal(); });
        const WaitHandle handles[] = {first.fd, second.fd};
        const uint64_t before = GetTickCount64();
        EXPECT_EQ(MsgWaitForMultipleObjectsEx(2, handles, c.timeout, QS_ALLINPUT, c.flags), c.expected)
            << c.what;
        EXPECT_EQ(GetTickCount64() - before, c.clock_moves) << c.what;
        // In the cases that start no thread, signaller is empty, and joining an empty thread
        // throws.
        if (signaller.joinable())
            signaller.join();
    }
    Msg m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
    }
}

// The main thread waits in its send while the other thread's answer needs a send back to it. The
// main thread must serve that nested send during its wait, or both would block for good. The
// answers add up as 40 + 1 = 41, then 41 + 1 = 42.
TEST_F(MessageQueue, CrossThreadSendServesNestedSend) {
    const Hwnd mine = make_window();
    answers[WM_USER + 1] = [](Hwnd, Wparam wp, Lparam) -> Lresult { return 40 + static_cast<Lresult>(wp); };
    answers[WM_USER] = [mine](Hwnd, Wparam, Lparam) -> Lresult {
        // Runs on the other thread and sends back to the thread that waits for this answer.
        return SendMessageW(mine, WM_USER + 1, 1, 0) + 1;
    };
    std::promise<std::pair<Hwnd, Dword>> made;
    std::thread other([&] {
        // A window belongs to the thread that creates it, so the other thread makes it and hands
        // it over with the thread id needed to end the loop.
        made.set_value({make_window(), GetCurrentThreadId()});
        Msg m;
        while (GetMessageW(&m, nullptr, 0, 0) > 0)
            DispatchMessageW(&m);
    });
    const auto [theirs, their_thread] = made.get_future().get();
    test::trace_take();

    EXPECT_EQ(SendMessageW(theirs, WM_USER, 0, 0), 42);
    // Windows are numbered as they were made, so #1 is mine and #2 is theirs. The indentation
    // shows that the second send ran inside the first.
    EXPECT_EQ(test::trace_take(), (std::vector<std::string>{"S #2 WM_USER 0 0", "  S #1 WM_USER+1 1 0"}));

    PostThreadMessageW(their_thread, WM_QUIT, 0, 0);
    other.join();
    SetLastError(0);
    EXPECT_EQ(SendMessageW(theirs, WM_USER, 0, 0), 0) << "its thread ended and took the window along";
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    DestroyWindow(mine);
}

TEST_F(MessageQueue, SendToThreadThatEndsGivesZero) {
    answers[WM_USER] = [](Hwnd, Wparam, Lparam) -> Lresult { return 7; };
    std::promise<Hwnd> made;
    std::thread other([&] {
        made.set_value(make_window());
        // Ends without reading its queue, once the send is waiting in it.
        while (!(GetQueueStatus(QS_SENDMESSAGE) & QS_SENDMESSAGE))
            std::this_thread::yield();
    });
    const Hwnd theirs = made.get_future().get();
    SetLastError(0);
    EXPECT_EQ(SendMessageW(theirs, WM_USER, 0, 0), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    other.join();
    EXPECT_FALSE(IsWindow(theirs));
}

TEST_F(MessageQueue, SendNotifyDoesNotWaitForTheReceiver) {
    std::promise<std::pair<Hwnd, Dword>> made;
    std::promise<void> go;
    std::thread other([&] {
        made.set_value({make_window(), GetCurrentThreadId()});
        go.get_future().wait();
        Msg m;
        while (GetMessageW(&m, nullptr, 0, 0) > 0)
            DispatchMessageW(&m);
    });
    const auto [theirs, their_thread] = made.get_future().get();
    test::trace_take();
    // The receiver is not reading yet, so a send that waited would never return here.
    EXPECT_EQ(SendNotifyMessageW(theirs, WM_USER + 3, 4, 0), 1);
    go.set_value();
    // The quit is posted after the notification. GetMessageW serves waiting sends before it hands
    // out a posted message, so the notification reaches the window before the loop ends.
    PostThreadMessageW(their_thread, WM_QUIT, 0, 0);
    other.join();
    EXPECT_EQ(test::trace_take(), (std::vector<std::string>{"S #1 WM_USER+3 4 0"}));
}

using Timers = WinTest;

TEST_F(Timers, KillTimerDropsDueTick) {
    struct Case {
        const char* what;
        Uint interval;
        uint64_t advance;
        bool kill_before_read;
        int ticks;
    } cases[] = {
        {"not yet due", 100, 99, false, 0},
        {"due once", 100, 100, false, 1},
        {"overdue gives one tick", 100, 550, false, 1},
        {"short interval becomes 10", 1, 9, false, 0},
        {"short interval due at 10", 1, 10, false, 1},
        {"killed while due", 100, 100, true, 0},
    };
    const Hwnd w = make_window();
    for (const Case& c : cases) {
        // Reuses id 1 for each case, so the kill at the end of the loop body is needed to give the
        // next case a fresh timer.
        ASSERT_EQ(SetTimer(w, 1, c.interval, nullptr), 1u) << c.what;
        test::advance(c.advance);
        Msg m;
        if (c.kill_before_read) {
            // Shows that the tick was ready to be read, so finding none afterwards is the work of
            // KillTimer.
            ASSERT_TRUE(PeekMessageW(&m, w, WM_TIMER, WM_TIMER, PM_NOREMOVE)) << c.what;
            KillTimer(w, 1);
        }
        int ticks = 0;
        // Stops at the first empty peek. At 550 ms five periods of 100 ms have passed, yet one
        // tick is expected: missed periods do not pile up.
        while (PeekMessageW(&m, w, WM_TIMER, WM_TIMER, PM_REMOVE))
            ++ticks;
        EXPECT_EQ(ticks, c.ticks) << c.what;
        KillTimer(w, 1);
    }
    SetLastError(0);
    EXPECT_EQ(KillTimer(w, 1), 0) << "a second kill finds nothing";
    EXPECT_EQ(GetLastError(), ERROR_TIMER_NOT_FOUND);
    DestroyWindow(w);
}

// At process exit the main thread's thread-local objects, its queue among them, end before the exit
// handlers run: a handler's call finds no timer, and nothing that was freed.
TEST_F(Timers, AnExitHandlerAfterTheQueueEndedFindsNoTimer) {
    // The check needs a real process exit, so it runs in a child that reports by exit code: 0 for
    // no timer found, 1 for a timer still there, 2 when the timer could not be set and 3 when the
    // handler did not end the process.
    const pid_t child = fork();
    if (child == 0) {
        // Static, so that the handler can use it without a capture; std::atexit takes a plain
        // function pointer.
        static Hwnd window = make_window();
        if (SetTimer(window, 1, 100, nullptr) != 1u)
            _exit(2);
        std::atexit([] { _exit(KillTimer(window, 1) == 0 ? 0 : 1); });
        std::exit(3);
    }
    ASSERT_GT(child, 0);
    int status = -1;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // A child killed by a signal, as after a bad memory access in the handler, fails here before
    // its exit code is read.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(Timers, TimerIdsCarryAddresses) {
    // The toolkit passes its timer record's address as the id and reads it back from wParam.
    const auto record = std::make_unique<int64_t>(0);
    // The id has to survive at full pointer width; cutting it to 32 bits would lose part of a
    // 64-bit address.
    const uintptr_t id = reinterpret_cast<uintptr_t>(record.get());
    const Hwnd w = make_window();
    ASSERT_EQ(SetTimer(w, id, 25, nullptr), id);
    test::advance(25);
    Msg m;
    // Timer ticks count as posted messages for the kind filter. The tick stays queued, so the last
    // peek can show that KillTimer takes it away.
    ASSERT_TRUE(PeekMessageW(&m, nullptr, 0, 0, PM_NOREMOVE | PM_QS_POSTMESSAGE));
    EXPECT_EQ(m.message, WM_TIMER);
    EXPECT_EQ(m.wParam, id);
    EXPECT_EQ(KillTimer(w, id), 1);
    EXPECT_FALSE(PeekMessageW(&m, nullptr, 0, 0, PM_NOREMOVE | PM_QS_POSTMESSAGE));
    DestroyWindow(w);
}

// With nothing queued, GetMessageW moves the virtual clock to the next due time. Timer 2 comes
// first at 200 although it was set last, then timer 1 at 300, ahead of timer 2's next tick at 400.
TEST_F(Timers, IdleGetMessageJumpsToEarliestTimer) {
    const Hwnd w = make_window();
    SetTimer(w, 1, 300, nullptr);
    SetTimer(w, 2, 200, nullptr);
    const uint64_t start = GetTickCount64();
    Msg m;
    ASSERT_EQ(GetMessageW(&m, nullptr, 0, 0), 1);
    EXPECT_EQ(m.message, WM_TIMER);
    EXPECT_EQ(m.wParam, 2u);
    // Message times have 32 bits, so the start is cut to the same width; the unsigned difference
    // stays right across a wrap.
    EXPECT_EQ(m.time - static_cast<Dword>(start), 200u);
    ASSERT_EQ(GetMessageW(&m, nullptr, 0, 0), 1);
    EXPECT_EQ(m.wParam, 1u);
    EXPECT_EQ(m.time - static_cast<Dword>(start), 300u);
    DestroyWindow(w);
}

TEST_F(Timers, TimerProcReceivesDispatchedTick) {
    // Static because a lambda passed as a plain function pointer cannot capture. It is cleared for
    // runs that repeat the test in one process.
    static std::vector<uintptr_t> fired;
    fired.clear();
    const uintptr_t id =
        SetTimer(nullptr, 0, 50, [](Hwnd, Uint, uintptr_t timer, Dword) { fired.push_back(timer); });
    ASSERT_NE(id, 0u);
    test::advance(50);
    // The callback runs from DispatchMessageW inside the drain; letting the time pass does not
    // call it.
    drain_queue();
    EXPECT_EQ(fired, std::vector<uintptr_t>{id});
    KillTimer(nullptr, id);
}

using Clock = WinTest;

TEST_F(Clock, SpinRuleEndsBusyWait) {
    const Dword start = GetTickCount();
    int reads = 0;
    // A read that follows another with no progress between them finds the clock 1 ms further on.
    // The loop reads start + 1 to start + 49, counting 49, and the read of start + 50 ends it.
    while (GetTickCount() - start < 50)
        ++reads;
    EXPECT_EQ(reads, 49);

    PostThreadMessageW(GetCurrentThreadId(), WM_APP, 0, 0);
    Msg m;
    const Dword before = GetTickCount();
    ASSERT_TRUE(PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(GetTickCount(), before) << "a retrieved message is progress";
    const Dword again = GetTickCount();
    ASSERT_FALSE(PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(GetTickCount(), again + 1) << "an empty peek is not";
}

} // namespace
} // namespace plat::win::testing
