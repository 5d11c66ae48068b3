// The component behind a window of views: the one whose view receives the event being delivered, as
// the keyboard-macro rule of the message loop asks it for a key message before delivering it.
#include "ui/events/loop/native_events.h"

#include "coretools/bind.h"
#include "platform/win/input.h"
#include "platform/win/test.h"
#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/attr.h"
#include "ui/events/settings/window_services.h"
#include "ui/kernel/class.h"
#include "ui/native/routing.h"
#include "ui/native/views.h"
#include "ui/native/window.h"
#include "ui/testing/fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace win = plat::win;
namespace wt = plat::win::test;
using ui_testing::TestVariant;

constexpr int kLeft = 100;
constexpr int kTop = 100;

uiNativeWindow* window = nullptr;
// What _ui_window_component answered inside each key and button press handler.
std::vector<DBHandle> answers;
int macro_entered = 0;
std::vector<uint32_t> macro_keys;

int MacroEntered() {
    return macro_entered;
}

int MacroProcess(uint32_t key) {
    macro_keys.push_back(key);
    return 1;
}

int AskInPresses(uiView*, uiEvent* event) {
    if (event->type == UI_EVENT_KEY_PRESS || event->type == UI_EVENT_BUTTON1_PRESS) {
        answers.push_back(_ui_window_component(window));
    }
    return 0;
}

class WindowComponent : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ui_testing::StartOptions options;
        options.test_classes = {{UI_CLASS_TEXT_AREA, TestVariant::text_field},
                                {UI_CLASS_PUSH_BUTTON, TestVariant::button}};
        // Bound before the first key: the key layer looks the macro functions up once.
        ozm_bind("_ui_keyboard_macro_input", reinterpret_cast<ozm_bound_fn>(MacroEntered));
        ozm_bind("_ui_keyboard_macro_process", reinterpret_cast<ozm_bound_fn>(MacroProcess));
        ASSERT_TRUE(ui_testing::start(options));
        ASSERT_EQ(ui_testing::create_device(
                      "d", "(Dialog d (Components (TextArea field) (PushButton ok)) (Resources))"),
                  0);
    }

    // A window of views standing for the dialog: the root view is the dialog's, one child view is the
    // field's and one the button's, with a view inside the button that belongs to no component.
    void SetUp() override {
        d_ = ui_testing::component("d", "d");
        field_ = ui_testing::component("d", "field");
        ok_ = ui_testing::component("d", "ok");
        window = _uint_window_new(sizeof(uiNativeWindow), nullptr, UI_WIN_ACTIVATABLE, nullptr);
        const uiRect rect{kLeft, kTop, 300, 200};
        _uint_window_set_rect(window, &rect);
        _uint_window_show(window, 0, 0, 0);
        window->component = d_;
        root_ = View(nullptr, {0, 0, 300, 200}, d_);
        // Destroying the root view releases its window: the fixture keeps a reference of its own.
        _uint_window_ref(window);
        _ui_view_set_native_window(root_, window);
        field_view_ = View(root_, {10, 10, 100, 30}, field_);
        ok_view_ = View(root_, {10, 60, 100, 60}, ok_);
        inside_ok_ = View(ok_view_, {10, 10, 40, 40}, DB_NULL_HANDLE);
        _uint_window_activate(window);
        ui_testing::run_until_idle();
        answers.clear();
        macro_keys.clear();
    }

    void TearDown() override {
        macro_entered = 0;
        _ui_view_routing_reset();
        for (auto it = made_.rbegin(); it != made_.rend(); ++it) {
            _ui_view_destroy(&*it);
        }
        _uint_window_release(&window);
        _uint_events_reset();
        ui_testing::run_until_idle();
    }

    uiView* View(uiView* parent, uiRect rect, DBHandle component) {
        uiViewClass view_class;
        for (uiViewHandler& h : view_class.handlers) {
            h = AskInPresses;
        }
        uiView* view = _ui_view_create(sizeof(uiView), &view_class);
        if (parent != nullptr) {
            _ui_view_reparent(parent, view, 0, nullptr);
        }
        _ui_view_set_geometry(view, &rect, 0, 0);
        _ui_view_show(view, 0);
        view->component = component;
        made_.push_back(view);
        return view;
    }

    win::Msg KeyDown() const {
        win::Msg message{};
        message.hwnd = window->hwnd;
        message.message = win::WM_KEYDOWN;
        message.wParam = 'K';
        message.lParam = 1;
        return message;
    }

    DBHandle d_ = DB_NULL_HANDLE;
    DBHandle field_ = DB_NULL_HANDLE;
    DBHandle ok_ = DB_NULL_HANDLE;
    uiView* root_ = nullptr;
    uiView* field_view_ = nullptr;
    uiView* ok_view_ = nullptr;
    uiView* inside_ok_ = nullptr;
    std::vector<uiView*> made_;
};

TEST_F(WindowComponent, TheViewReceivingTheDeliveredEventGivesItsComponentAndNoneBetweenEvents) {
    struct Case {
        const char* what;
        uiView* focus;
        DBHandle expected;
    };
    const Case cases[] = {
        {"a key goes to the focus view", field_view_, field_},
        {"a view of no component stands for its nearest ancestor's", inside_ok_, ok_},
        {"without a focus view the window's own view takes the key", nullptr, d_},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.focus != nullptr) {
            _ui_view_set_focus(c.focus);
        } else {
            _ui_view_set_focus_view(nullptr);
        }
        ui_testing::run_until_idle();
        answers.clear();
        wt::key('K');
        ui_testing::run_until_idle();
        EXPECT_EQ(answers, std::vector<DBHandle>{c.expected});
    }
    // A press goes to the view under the pointer, wherever the focus is.
    answers.clear();
    wt::mouse_move(kLeft + 30, kTop + 80);
    wt::mouse_press();
    wt::mouse_release();
    ui_testing::run_until_idle();
    EXPECT_EQ(answers, std::vector<DBHandle>{ok_});
    // Not the window's own component once nothing is being delivered.
    EXPECT_EQ(_ui_window_component(window), DB_NULL_HANDLE);
    EXPECT_EQ(_uint_window_component(window->hwnd), d_);
}

TEST_F(WindowComponent, AMacroTakesTheKeyUnlessTheFocusViewsComponentTakesText) {
    ASSERT_EQ(ui_modify("d", "field", uiattr::kEditable, 1, 0), 0);
    macro_entered = 1;
    // The window's own component (the dialog) takes no text: asking it would give every key to the
    // macro, the field's keys too.
    _ui_view_set_focus(field_view_);
    ui_testing::run_until_idle();
    win::Msg message = KeyDown();
    _uint_input_below_toolkit_window(&message);
    EXPECT_EQ(message.message, win::WM_KEYDOWN);
    EXPECT_TRUE(macro_keys.empty());

    _ui_view_set_focus(inside_ok_);
    ui_testing::run_until_idle();
    message = KeyDown();
    _uint_input_below_toolkit_window(&message);
    EXPECT_EQ(message.message, win::WM_NULL);
    EXPECT_EQ(macro_keys.size(), 1U);
    // The key stood as the current event only while it was asked about.
    EXPECT_EQ(_ui_window_component(window), DB_NULL_HANDLE);

    macro_entered = 0;
    message = KeyDown();
    _uint_input_below_toolkit_window(&message);
    EXPECT_EQ(message.message, win::WM_KEYDOWN);
}

win::Lresult PlainProc(win::Hwnd hwnd, win::Uint message, win::Wparam wp, win::Lparam lp) {
    return win::DefWindowProcW(hwnd, message, wp, lp);
}
win::Lresult EnteredProc(win::Hwnd hwnd, win::Uint message, win::Wparam wp, win::Lparam lp) {
    return win::DefWindowProcW(hwnd, message, wp, lp);
}

// A window of a class the toolkit entered is its own by the class alone, whatever its procedure; it
// names a device even before it holds a component, and then none.
TEST(ToolkitWindows, AnEnteredClassMakesTheWindowTheToolkitsOwn) {
    ASSERT_TRUE(ui_testing::start());
    win::WndClassExW wc{};
    wc.lpfnWndProc = PlainProc;
    wc.lpszClassName = u"EnteredClass";
    const win::Atom atom = win::RegisterClassExW(&wc);
    ASSERT_NE(atom, 0);
    const win::Hwnd window = win::CreateWindowExW(0, u"EnteredClass", u"", win::WS_POPUP, 0, 0, 10, 10, nullptr,
                                                  nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    DBHandle device = 1;
    EXPECT_EQ(_uint_is_toolkit_window(window), 0);
    EXPECT_EQ(_uint_window_device(window, &device), 0);
    _ui_register_window_class_proc(EnteredProc, atom);
    EXPECT_EQ(_uint_is_toolkit_window(window), 1);
    EXPECT_EQ(_uint_window_device(window, &device), 1);
    EXPECT_EQ(device, DB_NULL_HANDLE);
    EXPECT_EQ(_uint_window_component(window), DB_NULL_HANDLE);
    win::DestroyWindow(window);
}

} // namespace
