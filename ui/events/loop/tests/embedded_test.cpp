// Embedded mode: windows of the toolkit's module are routed through the toolkit's message processing
// while a host's step function stands in for the toolkit's own wait.
#include "ui/events/loop/loop.h"
#include "ui/events/loop/native_events.h"

#include "basictk/baselib/win_wrappers.h"
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "platform/win/messages.h"
#include "platform/win/user.h"
#include "platform/win/user_more.h"
#include "ui/kernel/native.h"
#include "ui/testing/fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace win = plat::win;

std::vector<win::Uint> received;
int host_steps = 0;

win::Lresult Counting(win::Hwnd window, win::Uint message, win::Wparam wp, win::Lparam lp) {
    if (message >= win::WM_USER) {
        received.push_back(message);
        return 7;
    }
    return win::DefWindowProcW(window, message, wp, lp);
}

void HostStep() {
    ++host_steps;
}

win::Hwnd MakeWindow(win::Hinstance instance) {
    return win::CreateWindowExW(0, u"embedded_test", u"", 0, 0, 0, 10, 10, nullptr, nullptr, instance,
                                nullptr);
}

TEST(EmbeddedMode, TheToolkitsWindowsAreRoutedAndTheHostStepsTheLoop) {
    ui_testing::StartOptions options;
    ASSERT_TRUE(ui_testing::start(options));
    if (_uint_instance() == nullptr) {
        _uint_set_instance(reinterpret_cast<win::Hinstance>(0x4000));
    }
    win::WndClassExW window_class;
    window_class.lpfnWndProc = Counting;
    window_class.hInstance = _uint_instance();
    window_class.lpszClassName = u"embedded_test";
    ASSERT_NE(win::RegisterClassExW(&window_class), 0);
    char* command_line = reinterpret_cast<char*>(1);
    ASSERT_EQ(_uint_event_init(reinterpret_cast<void*>(HostStep), 0, &command_line), 0);
    // The host gets the program's command line, a copy of its own.
    ASSERT_NE(command_line, nullptr);
    const std::string line = command_line;
    EXPECT_EQ(line, btk::win::GetCommandLine());
    EXPECT_NE(line.find("ui_events_embedded_test"), std::string::npos) << line;
    EXPECT_EQ(line.find('\r'), std::string::npos);
    freemem(command_line);

    const win::Hwnd ours = MakeWindow(_uint_instance());
    ASSERT_NE(ours, nullptr);
    EXPECT_NE(win::GetPropW(ours, u"UINT Windows Hook Data"), nullptr);
    EXPECT_NE(_uint_get_window_proc(ours), Counting);
    EXPECT_EQ(win::SendMessageW(ours, win::WM_USER + 1, 0, 0), 7);
    EXPECT_EQ(received, (std::vector<win::Uint>{win::WM_USER + 1}));
    // A window of another module keeps its own procedure.
    const win::Hwnd foreign = MakeWindow(reinterpret_cast<win::Hinstance>(0x1234));
    ASSERT_NE(foreign, nullptr);
    EXPECT_EQ(_uint_get_window_proc(foreign), Counting);
    win::DestroyWindow(foreign);
    win::DestroyWindow(ours);

    // The loop's native step runs the host's step; leaving a loop posts WM_QUIT.
    EXPECT_EQ(_uint_process_next_event(nullptr, 0, 0, nullptr), 1);
    EXPECT_EQ(host_steps, 1);
    EXPECT_EQ(_uint_exit_event_loop(), 0);
    win::Msg message;
    ASSERT_NE(win::PeekMessageW(&message, nullptr, 0, 0, win::PM_REMOVE), 0);
    EXPECT_EQ(message.message, win::WM_QUIT);
}

} // namespace
