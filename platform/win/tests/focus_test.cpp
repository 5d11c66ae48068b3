// The keyboard focus of a thread and its OLE initialisation count.
#include "platform/win/dragdrop.h"
#include "platform/win/messages.h"
#include "platform/win/tests/win_fixture.h"

#include <future>
#include <thread>

namespace plat::win::testing {
namespace {

using Focus = WinTest;

// The names of the messages delivered since the last look.
std::vector<std::string> Delivered() {
    std::vector<std::string> names;
    for (const std::string& line : test::trace_take()) {
        // Cuts the line after its third word. In "S #1 WM_SETFOCUS 0 0" the search from index 2
        // finds the space at 4, the next one is at 16, and "S #1 WM_SETFOCUS" is left.
        names.push_back(line.substr(0, line.find(' ', line.find(' ', 2) + 1)));
    }
    return names;
}

TEST_F(Focus, TheWindowLosingTheFocusHearsOfItBeforeTheOneGainingIt) {
    const Hwnd a = make_window();
    const Hwnd b = make_window();
    // Drops the messages of creating the two windows.
    test::trace_take();
    EXPECT_EQ(SetFocus(a), nullptr);
    EXPECT_EQ(GetFocus(), a);
    EXPECT_EQ(SetFocus(b), a);
    EXPECT_EQ(GetFocus(), b);
    EXPECT_EQ(Delivered(),
              (std::vector<std::string>{"S #1 WM_SETFOCUS", "S #1 WM_KILLFOCUS", "S #2 WM_SETFOCUS"}));
    EXPECT_EQ(SetFocus(b), b);
    EXPECT_TRUE(Delivered().empty()) << "the focus window keeps it silently";

    EXPECT_EQ(SetFocus(nullptr), b);
    EXPECT_EQ(GetFocus(), nullptr);
    EXPECT_EQ(Delivered(), std::vector<std::string>{"S #2 WM_KILLFOCUS"});

    SetFocus(a);
    DestroyWindow(a);
    EXPECT_EQ(GetFocus(), nullptr) << "a destroyed window holds no focus";
    // Cleared so that the error checked below can only come from this SetFocus.
    SetLastError(0);
    EXPECT_EQ(SetFocus(a), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    DestroyWindow(b);
}

TEST_F(Focus, AWindowOfAnotherThreadIsRefused) {
    std::promise<Hwnd> made;
    std::promise<void> done;
    std::thread other([&] {
        made.set_value(make_window());
        // A window dies with its thread, so the thread waits here until the checks are done.
        done.get_future().wait();
    });
    const Hwnd foreign = made.get_future().get();
    SetLastError(0);
    EXPECT_EQ(SetFocus(foreign), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_EQ(GetFocus(), nullptr);
    done.set_value();
    other.join();
}

// The count goes 1, 2, then 1 after one uninitialisation and 2 again. Three more bring it to 0
// with one to spare, and the S_OK that follows shows that it did not fall below zero. The final
// call leaves the thread uninitialised for other tests.
TEST(Ole, InitialisationsCountPerThread) {
    EXPECT_EQ(OleInitialize(nullptr), S_OK);
    EXPECT_EQ(OleInitialize(nullptr), S_FALSE);
    std::thread([] {
        EXPECT_EQ(OleInitialize(nullptr), S_OK) << "each thread counts its own";
        OleUninitialize();
    }).join();
    OleUninitialize();
    EXPECT_EQ(OleInitialize(nullptr), S_FALSE) << "one initialisation is still in force";
    OleUninitialize();
    OleUninitialize();
    OleUninitialize();
    EXPECT_EQ(OleInitialize(nullptr), S_OK) << "surplus uninitialisations do nothing";
    OleUninitialize();
}

} // namespace
} // namespace plat::win::testing
