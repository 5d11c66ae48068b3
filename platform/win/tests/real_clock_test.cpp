// The same waits on the real clock, where nothing jumps: timers and time-outs come by themselves.
#include "platform/win/tests/win_fixture.h"

#include <sys/eventfd.h>
#include <unistd.h>

namespace plat::win::testing {
namespace {

using RealClock = WinTest;

TEST_F(RealClock, TimersAndTimeOutsArriveWithoutHelp) {
    const Hwnd w = make_window();
    ASSERT_EQ(SetTimer(w, 3, 10, nullptr), 3u);
    Msg m;
    ASSERT_EQ(GetMessageW(&m, nullptr, 0, 0), 1);
    EXPECT_EQ(m.message, WM_TIMER);
    EXPECT_EQ(m.wParam, 3u);
    KillTimer(w, 3);

    const int fd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    EXPECT_EQ(MsgWaitForMultipleObjectsEx(1, &fd, 20, QS_ALLINPUT, 0), WAIT_TIMEOUT);
    EXPECT_EQ(MsgWaitForMultipleObjectsEx(0, nullptr, 20, QS_ALLINPUT, 0), WAIT_TIMEOUT);
    ::close(fd);
    DestroyWindow(w);
}

} // namespace
} // namespace plat::win::testing
