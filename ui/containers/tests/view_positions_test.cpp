// Where the components of a dialog stand on the screen and which one lies under the pointer, as the
// kernel asks the view layer: Layouts nested two deep in a dialog, before and after the dialog's
// window is moved. The expected points come from the dialog window's client origin and the kernel's
// own _X and _Y of each component and its containers, not from the view tree.
#include "platform/win/test.h"
#include "platform/win/user.h"
#include "platform/win/winpos.h"
#include "ui/events/settings/window_services.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/operations.h"
#include "ui/native/base/window_services.h"
#include "ui/native/views.h"
#include "ui/testing/fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace win = plat::win;
using ui_testing::component;

class ViewPositions : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ui_testing::StartOptions options;
        options.test_classes = {{UI_CLASS_LABEL, ui_testing::TestVariant::plain}};
        ASSERT_TRUE(ui_testing::start(options));
    }
};

// "outer" holds a label and "inner"; "inner" holds "deep", which holds two labels.
const char* kDialog =
    "(Dialog nest (Components (Label top) (SubLayout outer)) (Resources (.Layout (Grid (Rows 1 1) (Cols 1) top "
    "outer))))"
    " (Layout outer (Components (Label a) (SubLayout inner)) (Resources (.Layout (Grid (Rows 1) (Cols 1 1) a "
    "inner))))"
    " (Layout inner (Components (SubLayout deep)) (Resources (.Layout (Grid (Rows 1) (Cols 1) deep))))"
    " (Layout deep (Components (Label b) (Label c)) (Resources (.Layout (Grid (Rows 1 1) (Cols 1) b c))))";

win::Hwnd DialogWindow(DBHandle dialog) {
    void** parts = nullptr;
    if (_ui_attr_retrieve(dialog, uiattr::k_ClassParts, &parts) < 0 || parts == nullptr) {
        return nullptr;
    }
    const uiNativeWindow* window = _ui_view_root_window(static_cast<uiView*>(parts[0]));
    return window != nullptr ? window->hwnd : nullptr;
}

win::Point ClientOrigin(win::Hwnd window) {
    win::Point origin{0, 0};
    win::ClientToScreen(window, &origin);
    return origin;
}

struct Place {
    const char* name;
    std::vector<const char*> containers; // from the dialog down, the component's own not included
};

const Place kPlaces[] = {
    {"outer", {}},
    {"inner", {"outer"}},
    {"deep", {"outer", "inner"}},
};

// The client origin plus the _X, _Y of the component and of each container above it.
win::Point Expected(const Place& place, win::Point origin) {
    win::Point at = origin;
    std::vector<const char*> chain = place.containers;
    chain.push_back(place.name);
    for (const char* name : chain) {
        const DBHandle c = component("nest", name);
        at.x += _ui_attr_retrieve_int(c, uiattr::k_X);
        at.y += _ui_attr_retrieve_int(c, uiattr::k_Y);
    }
    return at;
}

void ExpectPlaces(win::Point origin, const char* when) {
    SCOPED_TRACE(when);
    int x = -1;
    int y = -1;
    ASSERT_EQ(_ui_get_comp_screen_pos(component("nest", "nest"), &x, &y), 1);
    EXPECT_EQ(x, origin.x);
    EXPECT_EQ(y, origin.y);
    for (const Place& place : kPlaces) {
        const win::Point want = Expected(place, origin);
        x = -1;
        y = -1;
        ASSERT_EQ(_ui_get_comp_screen_pos(component("nest", place.name), &x, &y), 1) << place.name;
        EXPECT_EQ(x, want.x) << place.name;
        EXPECT_EQ(y, want.y) << place.name;
    }
}

TEST_F(ViewPositions, NestedContainersStandWhereTheirDialogIsOnTheScreen) {
    ASSERT_EQ(ui_testing::create_device("nest", kDialog), 0);
    const DBHandle dialog = component("nest", "nest");
    const win::Hwnd window = DialogWindow(dialog);
    ASSERT_NE(window, nullptr);
    // The nesting shows in the positions only when the containers are not all at 0, 0.
    ASSERT_GT(_ui_attr_retrieve_int(component("nest", "outer"), uiattr::k_Y), 0);
    ASSERT_GT(_ui_attr_retrieve_int(component("nest", "inner"), uiattr::k_X), 0);
    ExpectPlaces(ClientOrigin(window), "as placed");

    win::Rect before{};
    ASSERT_TRUE(win::GetWindowRect(window, &before));
    const win::Point origin = ClientOrigin(window);
    ASSERT_TRUE(win::SetWindowPos(window, nullptr, before.left + 137, before.top + 59, 0, 0,
                                  win::SWP_NOSIZE | win::SWP_NOZORDER | win::SWP_NOACTIVATE));
    ui_testing::run_until_idle();
    const win::Point moved = ClientOrigin(window);
    ASSERT_EQ(moved.x, origin.x + 137);
    ASSERT_EQ(moved.y, origin.y + 59);
    ExpectPlaces(moved, "after the dialog moved");

    // A component without a view has no screen position; both outputs stay 0. The desktop, whose
    // parts are the desktop window, stands at the screen's origin.
    int x = -1;
    int y = -1;
    EXPECT_EQ(_ui_get_comp_screen_pos(DB_NULL_HANDLE, &x, &y), 0);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    x = -1;
    y = -1;
    EXPECT_EQ(_ui_get_comp_screen_pos(_ui_krn_get_desktop(), &x, &y), 1);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    ASSERT_EQ(ui_testing::destroy_device("nest"), 0);
}

TEST_F(ViewPositions, ThePointerComponentIsTheDeepestViewUnderThePointer) {
    ASSERT_EQ(ui_testing::create_device("nest", kDialog), 0);
    const win::Hwnd window = DialogWindow(component("nest", "nest"));
    ASSERT_NE(window, nullptr);
    const win::Point origin = ClientOrigin(window);
    // Containers are probed near their top left corner: "outer" there has none of its children,
    // "inner" is filled by "deep", which is the deeper view and wins.
    struct Case {
        const char* place;
        int dx, dy;
        const char* want; // null: no component
    } const cases[] = {
        {"outer", 1, 1, "outer"},
        {"inner", 1, 1, "deep"},
        {"deep", 0, 0, "deep"},
        {"nest", 1, 1, "nest"},
        {"nest", -40, -40, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.place);
        win::Point at = origin;
        if (std::string(c.place) != "nest") {
            for (const Place& place : kPlaces) {
                if (std::string(place.name) == c.place) {
                    at = Expected(place, origin);
                }
            }
        }
        win::test::mouse_move(at.x + c.dx, at.y + c.dy);
        ui_testing::run_until_idle();
        const DBHandle want = c.want != nullptr ? component("nest", c.want) : DB_NULL_HANDLE;
        const DBHandle got = _ui_get_pointer_component(0);
        EXPECT_EQ(got, want) << (got != DB_NULL_HANDLE ? db_key_name(got) : "none");
    }
    ASSERT_EQ(ui_testing::destroy_device("nest"), 0);
}

} // namespace
