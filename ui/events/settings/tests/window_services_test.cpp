// Native window services: regions, the mouse capture's global actions, the registry of toolkit
// window procedures and the visual-styles calls without their library.
#include "ui/events/settings/display.h"
#include "ui/events/settings/theme.h"
#include "ui/events/settings/window_services.h"
#include "ui/testing/fixture.h"

#include "platform/win/gdi.h"
#include "platform/win/input.h"
#include "platform/win/user.h"
#include "platform/win/winpos.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

namespace win = plat::win;

// The hook below is a lambda without captures, so what it records has to live outside the fixture.
std::vector<int> recorded_actions;

// Does nothing of its own. The registry test also uses its address as a procedure that the toolkit
// does not know yet.
win::Lresult PlainProc(win::Hwnd window, win::Uint message, win::Wparam wp, win::Lparam lp) {
    return win::DefWindowProcW(window, message, wp, lp);
}

class WindowServices : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(ui_testing::start()); }
    void SetUp() override {
        win::WndClassExW wc;
        wc.lpfnWndProc = PlainProc;
        wc.lpszClassName = u"SettingsPlainWindow";
        // SetUp runs for each test and registers the same class name again, so the result is not
        // looked at; the check on the window decides whether the set-up worked.
        win::RegisterClassExW(&wc);
        window_ = win::CreateWindowExW(0, u"SettingsPlainWindow", u"", win::WS_OVERLAPPEDWINDOW, 0, 0, 200,
                                       100, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(window_, nullptr);
        saved_ = _ui_settings_hooks();
        ui_settings_hooks recording = saved_;
        recording.global_action = [](int action) { recorded_actions.push_back(action); };
        _ui_settings_set_hooks(&recording);
        // Cleared last, so that actions raised during the set-up do not count.
        recorded_actions.clear();
    }
    void TearDown() override {
        // The hooks go back before the window is destroyed, so its destruction is not recorded.
        _ui_settings_set_hooks(&saved_);
        win::DestroyWindow(window_);
    }
    win::Hwnd window_ = nullptr;
    ui_settings_hooks saved_{};
};

TEST_F(WindowServices, TheSameRegionAgainIsConsumedAndChangesNothing) {
    ASSERT_NE(_uint_set_window_region(window_, win::CreateRectRgn(0, 0, 50, 50), 0), 0);
    // A second handle with the same shape: the comparison is by area, not by handle.
    const win::Hrgn again = win::CreateRectRgn(0, 0, 50, 50);
    EXPECT_NE(_uint_set_window_region(window_, again, 0), 0);
    EXPECT_EQ(win::GetObjectType(again), 0u) << "the region passed in is deleted";
    // The query copies into a region that must already exist, and the caller keeps it and deletes
    // it.
    const win::Hrgn probe = win::CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(_uint_get_window_region(window_, probe), win::SIMPLEREGION);
    win::Rect box;
    win::GetRgnBox(probe, &box);
    EXPECT_EQ(box.right, 50);
    win::DeleteObject(probe);
    // A null region takes the window's region away, after which the query answers ERROR_REGION.
    EXPECT_NE(_uint_set_window_region(window_, nullptr, 0), 0);
    EXPECT_EQ(_uint_get_window_region(window_, win::CreateRectRgn(0, 0, 0, 0)), win::ERROR_REGION);
}

TEST_F(WindowServices, TakingTheCaptureRaisesGrabSetOnlyWhenNoWindowHadIt) {
    // Needed for the rest: with autoclose off, the calls would leave the native capture alone.
    ASSERT_EQ(_ui_get_popup_autoclose(), 1);
    EXPECT_EQ(_uint_set_capture(window_), nullptr);
    EXPECT_EQ(_uint_set_capture(window_), window_);
    EXPECT_EQ(_uint_has_capture(window_), 1);
    EXPECT_NE(_uint_release_capture(), 0);
    EXPECT_EQ(_uint_has_capture(window_), 0);
    // The first call finds no holder and raises 51, the second finds window_ itself and raises
    // nothing, and the release raises 52.
    EXPECT_EQ(recorded_actions, (std::vector<int>{51, 52}));
}

TEST_F(WindowServices, ToolkitWindowProceduresAreKnownOnceRegistered) {
    // Holds only while nothing in this process has registered PlainProc, since the registry offers
    // no removal.
    EXPECT_EQ(_ui_is_toolkit_window_proc(PlainProc), 0);
    _ui_register_window_class_proc(PlainProc, 0);
    // Registering again is harmless. The atom 0 means no class, so no class becomes known either.
    _ui_register_window_class_proc(PlainProc, 0);
    EXPECT_EQ(_ui_is_toolkit_window_proc(PlainProc), 1);
    EXPECT_EQ(_ui_is_toolkit_window_class(0), 0);
    EXPECT_EQ(_ui_is_toolkit_window_proc(nullptr), 0);
}

TEST_F(WindowServices, WithoutTheVisualStylesLibraryEveryCallAnswersFailure) {
    EXPECT_EQ(_ui_load_theme_api(), 0);
    EXPECT_EQ(_uint_theme_open(window_, u"BUTTON"), nullptr);
    // The null handle is never used, because the wrapper answers before it reaches a library
    // function.
    EXPECT_EQ(_uint_theme_close(nullptr), UI_THEME_NO_LIBRARY);
    EXPECT_EQ(_uint_theme_is_active(), 0);
    int value = 7;
    EXPECT_EQ(_uint_theme_int(nullptr, 1, 1, 1, &value), UI_THEME_NO_LIBRARY);
    EXPECT_EQ(_ui_load_theme_api(), 0) << "tried once, never again";
}

TEST_F(WindowServices, WithoutTheCompositionLibraryEveryCallAnswersNoInterface) {
    // Starts at 1 so that a wrapper writing 0 on failure would be noticed.
    win::Bool enabled = 1;
    EXPECT_EQ(_uint_dwm_is_composition_enabled(&enabled), UI_DWM_NO_LIBRARY);
    EXPECT_EQ(enabled, 1) << "the output is left alone";
    const win::Margins margins{};
    EXPECT_EQ(_uint_dwm_extend_frame(window_, &margins), UI_DWM_NO_LIBRARY);
    const int value = 1;
    EXPECT_EQ(_uint_dwm_set_window_attribute(window_, 2, &value, sizeof value), UI_DWM_NO_LIBRARY);
}

} // namespace
