// The blocking stack and the stacking list on dialogs from resource text: which dialogs an
// application-modal or working dialog blocks, what each one hears and keeps, whether its window
// refuses input and an injected click on it is swallowed, and the front-to-back order that raising
// gives with AlwaysAbove, AlwaysOnTop and a parent-modal child.
#include "ui/containers/blocking_dialogs.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "platform/win/user.h"
#include "ui/containers/detail/dialog.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/focus.h"
#include "ui/kernel/menu_stack.h"
#include "ui/native/views.h"
#include "ui/native/window.h"
#include "ui/testing/fixture.h"

#include <gtest/gtest.h>

#include <cstdint>

#include <map>
#include <string>
#include <vector>

namespace {

using ui_testing::component;

std::map<DBHandle, int> blocked_calls;
std::map<DBHandle, int> activations;

int CountActivation(void* data, void*) {
    ++activations[DBHandle(uint32_t(reinterpret_cast<uintptr_t>(data)))];
    return 0;
}

// Whether the dialog's window refuses input, and whether a click on its child gets through.
// The program runs with UI_DIM_BLOCKED_DIALOGS: a blocked dialog is also shown at half opacity.
bool WindowBlocked(DBHandle dialog) {
    const auto* view = static_cast<const uiView*>(_ui_dialog_main_view(dialog));
    EXPECT_TRUE(view != nullptr && view->window != nullptr);
    const bool blocked = view != nullptr && view->window != nullptr && view->window->blocked != 0;
    EXPECT_EQ(view != nullptr ? view->opacity : -1, blocked ? 128 : 255);
    return blocked;
}

bool ClickGetsThrough(DBHandle dialog) {
    const DBHandle go = ui_testing::component(db_key_name(dialog), "go");
    const int before = activations[go];
    EXPECT_TRUE(ui_testing::click(go));
    return activations[go] == before + 1;
}

int CountBlockedCall(void* data, void*) {
    ++blocked_calls[DBHandle(uint32_t(reinterpret_cast<uintptr_t>(data)))];
    return 0;
}

// A dialog of the style with one test-class child, "go"; the children's windows stand side by side
// and a first click acts.
DBHandle MakeDialog(const std::string& name, int style, int start_location = 5) {
    EXPECT_EQ(ui_testing::create_device(
                  name, "(Dialog " + name + " (Components (Label go)) (Resources (.DialogStyle " +
                            std::to_string(style) + ") (.StartLocation " + std::to_string(start_location) +
                            ") (.AcceptFirstMouse 1)))"),
              0)
        << name;
    const DBHandle dialog = component(name, name);
    static int made = 0;
    plat::win::SetWindowPos(ui_testing::test_class_window(component(name, "go")), nullptr, 60 * ++made, 300,
                            0, 0, plat::win::SWP_NOSIZE | plat::win::SWP_NOZORDER);
    // Shown through the public calls a menu-modeless dialog is made modeless: its style is set here.
    if (style == UI_MENU_MODELESS) {
        EXPECT_EQ(_ui_attr_modify(dialog, uiattr::kDialogStyle, style, 0), 0);
    }
    return dialog;
}

class BlockingDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        ui_testing::StartOptions options;
        options.test_classes = {{UI_CLASS_LABEL, ui_testing::TestVariant::plain}};
        ASSERT_TRUE(ui_testing::start(options));
        blocked_calls.clear();
        activations.clear();
    }
};

TEST_F(BlockingDialogs, ApplicationModalBlocksAllButMessageModelessAndWorkingBlocksAll) {
    struct Watched {
        const char* name;
        int style;
        int start_location;
        bool blocked_by_modal;
    };
    const Watched watched[] = {{"modeless", UI_MODELESS, 1, true},
                               {"menu_modeless", UI_MENU_MODELESS, 3, true},
                               {"message_modeless", UI_MESSAGE_MODELESS, 7, false}};
    std::vector<DBHandle> dialogs;
    for (const Watched& w : watched) {
        dialogs.push_back(MakeDialog(w.name, w.style, w.start_location));
        ASSERT_EQ(_ui_krn_class_add_action(dialogs.back(), UI_BLOCKED_STATE_ACTION,
                                           reinterpret_cast<void*>(CountBlockedCall),
                                           reinterpret_cast<void*>(uintptr_t(dialogs.back())), nullptr),
                  0);
        const DBHandle go = component(w.name, "go");
        ASSERT_EQ(_ui_krn_class_add_action(go, UI_ACTIVATE_ACTION, reinterpret_cast<void*>(CountActivation),
                                           reinterpret_cast<void*>(uintptr_t(go)), nullptr),
                  0);
        EXPECT_EQ(_ui_dialog_is_blocked(dialogs.back()), 0) << w.name;
        EXPECT_TRUE(ClickGetsThrough(dialogs.back())) << w.name;
    }

    const DBHandle modal = MakeDialog("modal", UI_APPLICATION_MODAL, 9);
    ASSERT_EQ(_ui_current_blocking_dialog(), modal);
    const int32_t id = _ui_attr_int_or(modal, uiattr::k_BlockingID, 0);
    EXPECT_GT(id, 0);
    for (size_t i = 0; i < dialogs.size(); ++i) {
        SCOPED_TRACE(watched[i].name);
        const bool blocked = watched[i].blocked_by_modal;
        EXPECT_EQ(blocked_calls[dialogs[i]], blocked ? 1 : 0);
        EXPECT_EQ(_ui_attr_int_or(dialogs[i], uiattr::k_BlockingLevel, 0), blocked ? -id : 0);
        EXPECT_EQ(_ui_dialog_is_blocked(dialogs[i]), blocked ? 1 : 0);
        EXPECT_EQ(_ui_dlg_can_get_user_input(dialogs[i]) == 2, blocked);
        EXPECT_EQ(_ui_which_blocking_dialog(dialogs[i]), blocked ? modal : DB_NULL_HANDLE);
        EXPECT_EQ(WindowBlocked(dialogs[i]), blocked);
        EXPECT_EQ(ClickGetsThrough(dialogs[i]), !blocked);
    }

    ASSERT_EQ(ui_testing::destroy_device("modal"), 0);
    EXPECT_EQ(_ui_blocking_dialog_count(), 0);
    for (size_t i = 0; i < dialogs.size(); ++i) {
        SCOPED_TRACE(watched[i].name);
        EXPECT_EQ(blocked_calls[dialogs[i]], watched[i].blocked_by_modal ? 2 : 0);
        EXPECT_EQ(_ui_attr_int_or(dialogs[i], uiattr::k_BlockingLevel, 0), 0);
        EXPECT_EQ(_ui_dialog_is_blocked(dialogs[i]), 0);
        EXPECT_FALSE(WindowBlocked(dialogs[i]));
        EXPECT_TRUE(ClickGetsThrough(dialogs[i]));
    }

    blocked_calls.clear();
    const DBHandle working = MakeDialog("working", UI_WORKING, 9);
    const int32_t working_id = _ui_attr_int_or(working, uiattr::k_BlockingID, 0);
    EXPECT_GT(working_id, id);
    for (size_t i = 0; i < dialogs.size(); ++i) {
        SCOPED_TRACE(watched[i].name);
        EXPECT_EQ(blocked_calls[dialogs[i]], 1);
        EXPECT_EQ(_ui_attr_int_or(dialogs[i], uiattr::k_BlockingLevel, 0), -working_id);
        EXPECT_EQ(_ui_dialog_is_blocked(dialogs[i]), 1);
        EXPECT_TRUE(WindowBlocked(dialogs[i]));
    }
    ASSERT_EQ(ui_testing::destroy_device("working"), 0);
    for (const Watched& w : watched) {
        ASSERT_EQ(ui_testing::destroy_device(w.name), 0);
    }
}

TEST_F(BlockingDialogs, StackQueriesAnswerTopSecondAndCopy) {
    DBHandle none = 1;
    EXPECT_EQ(_ui_blocking_second(&none), 0);
    EXPECT_EQ(none, DB_NULL_HANDLE);
    const DBHandle first = MakeDialog("first", UI_APPLICATION_MODAL);
    const DBHandle second = MakeDialog("second", UI_PARENT_MODAL);
    DBHandle top = DB_NULL_HANDLE;
    DBHandle below = DB_NULL_HANDLE;
    EXPECT_EQ(_ui_current_blocking_dialog(&top), 2);
    EXPECT_EQ(_ui_blocking_second(&below), 2);
    EXPECT_EQ(top, second);
    EXPECT_EQ(below, first);
    EXPECT_EQ(_ui_dialog_is_blocking(first), 1);
    DBHandle* copy = nullptr;
    ASSERT_EQ(_ui_blocking_list(&copy), 2);
    EXPECT_EQ(copy[0], first);
    EXPECT_EQ(copy[1], second);
    freemem(copy);
    ASSERT_EQ(ui_testing::destroy_device("second"), 0);
    ASSERT_EQ(ui_testing::destroy_device("first"), 0);
    EXPECT_EQ(_ui_dialog_is_blocking(first), 0);
    EXPECT_EQ(_ui_current_blocking_dialog(&top), 0);
    EXPECT_EQ(top, DB_NULL_HANDLE);
}

bool prior_gone = false;
int DestroyPriorOnFirstBlock(void* data, void*) {
    ++blocked_calls[DBHandle(uint32_t(reinterpret_cast<uintptr_t>(data)))];
    if (!prior_gone) {
        prior_gone = true;
        EXPECT_EQ(ui_testing::destroy_device("told_prior"), 0);
    }
    return 0;
}

// A dialog told it is blocked may close a blocking dialog while the first change still tells the
// others: every dialog the first change blocked hears of it once, with the first change's level.
TEST_F(BlockingDialogs, AChangeStartedWhileDialogsAreToldLeavesTheirBeforeStateAlone) {
    MakeDialog("told_prior", UI_PARENT_MODAL, 9);
    std::vector<DBHandle> dialogs;
    for (const char* name : {"told_a", "told_b", "told_c"}) {
        dialogs.push_back(MakeDialog(name, UI_MODELESS, 1));
        EXPECT_EQ(_ui_dialog_is_blocked(dialogs.back()), 0) << name;
    }
    prior_gone = false;
    ASSERT_EQ(_ui_krn_class_add_action(dialogs[0], UI_BLOCKED_STATE_ACTION,
                                       reinterpret_cast<void*>(DestroyPriorOnFirstBlock),
                                       reinterpret_cast<void*>(uintptr_t(dialogs[0])), nullptr),
              0);
    for (size_t i = 1; i < dialogs.size(); ++i) {
        ASSERT_EQ(_ui_krn_class_add_action(dialogs[i], UI_BLOCKED_STATE_ACTION,
                                           reinterpret_cast<void*>(CountBlockedCall),
                                           reinterpret_cast<void*>(uintptr_t(dialogs[i])), nullptr),
                  0);
    }
    const DBHandle modal = MakeDialog("told_modal", UI_APPLICATION_MODAL, 9);
    const int32_t id = _ui_attr_int_or(modal, uiattr::k_BlockingID, 0);
    ASSERT_TRUE(prior_gone);
    EXPECT_EQ(_ui_blocking_dialog_count(), 1);
    for (size_t i = 0; i < dialogs.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(blocked_calls[dialogs[i]], 1);
        EXPECT_EQ(_ui_attr_int_or(dialogs[i], uiattr::k_BlockingLevel, 0), -id);
        EXPECT_TRUE(WindowBlocked(dialogs[i]));
    }
    for (const char* name : {"told_modal", "told_a", "told_b", "told_c"}) {
        ASSERT_EQ(ui_testing::destroy_device(name), 0) << name;
    }
}

TEST_F(BlockingDialogs, TheBlockingIdAfterTheLargestStartsAgainAtOne) {
    const int32_t before = _ui_blocking_last_id();
    _ui_blocking_set_last_id(INT32_MAX - 1);
    const DBHandle last = MakeDialog("last", UI_APPLICATION_MODAL);
    const DBHandle wrapped = MakeDialog("wrapped", UI_APPLICATION_MODAL);
    EXPECT_EQ((std::vector<int32_t>{_ui_attr_retrieve_int(last, uiattr::k_BlockingID),
                                    _ui_attr_retrieve_int(wrapped, uiattr::k_BlockingID)}),
              (std::vector<int32_t>{INT32_MAX, 1}));
    ASSERT_EQ(ui_testing::destroy_device("wrapped"), 0);
    ASSERT_EQ(ui_testing::destroy_device("last"), 0);
    _ui_blocking_set_last_id(before);
}

// Each dialog of a case; the parent and the AlwaysAbove target name dialogs made before it.
struct Made {
    const char* name;
    int style;
    bool always_on_top = false;
    const char* above = "";
    const char* parent = "";
};

struct RaiseCase {
    const char* what;
    std::vector<Made> dialogs;
    std::vector<const char*> raised; // explicit raises, in order
    std::vector<const char*> front;  // the stacking list's front after the last raise
};

const RaiseCase kRaiseCases[] = {
    {"a dialog AlwaysAbove another comes in front of it whenever the other is raised",
     {{"base", UI_MODELESS}, {"other", UI_MODELESS}, {"above", UI_MODELESS, false, "base"}},
     {"other", "base"},
     {"above", "base", "other"}},
    {"an AlwaysOnTop dialog stays in front of a raised ordinary dialog",
     {{"top", UI_MODELESS, true}, {"plain", UI_MODELESS}},
     {"top", "plain"},
     {"top", "plain"}},
    {"a raised application-modal dialog comes in front of an AlwaysOnTop one",
     {{"top", UI_MODELESS, true}, {"modal", UI_APPLICATION_MODAL}},
     {"top", "modal"},
     {"modal", "top"}},
    {"raising a parent brings its parent-modal child in front, the parent directly behind",
     {{"parent", UI_MODELESS}, {"other", UI_MODELESS}, {"child", UI_PARENT_MODAL, false, "", "parent"}},
     {"other", "parent"},
     {"child", "parent", "other"}},
};

TEST_F(BlockingDialogs, RaiseOrdersTheStackingList) {
    int number = 0;
    for (const RaiseCase& c : kRaiseCases) {
        SCOPED_TRACE(c.what);
        const std::string prefix = "r" + std::to_string(++number) + "_";
        std::map<std::string, DBHandle> made;
        for (const Made& m : c.dialogs) {
            const DBHandle dialog = MakeDialog(prefix + m.name, m.style);
            made[m.name] = dialog;
            if (m.always_on_top) {
                ASSERT_EQ(_ui_attr_modify(dialog, uiattr::kAlwaysOnTop, 1, 0), 0);
            }
            if (*m.above != 0) {
                ASSERT_EQ(_ui_attr_modify(dialog, uiattr::k_Associate, made.at(m.above), 0), 0);
            }
            if (*m.parent != 0) {
                ASSERT_EQ(_ui_attr_modify(dialog, uiattr::k_Parent, made.at(m.parent), 0), 0);
            }
        }
        for (const char* name : c.raised) {
            _ui_dialog_raise(made.at(name), 1, 0, nullptr);
        }
        DBHandle* list = nullptr;
        ASSERT_GE(_ui_dialog_stack_index(DB_NULL_HANDLE, &list), int(c.front.size()));
        std::vector<DBHandle> expected;
        std::vector<DBHandle> actual(list, list + c.front.size());
        for (const char* name : c.front) {
            expected.push_back(made.at(name));
        }
        EXPECT_EQ(actual, expected);
        for (auto at = c.dialogs.rbegin(); at != c.dialogs.rend(); ++at) {
            ASSERT_EQ(ui_testing::destroy_device(prefix + at->name), 0);
            EXPECT_EQ(_ui_dialog_stack_index(made.at(at->name), nullptr), 0);
        }
    }
}

// The dialogs' windows in the window layer's stacking order, topmost first.
std::vector<DBHandle> WindowOrder(const std::vector<DBHandle>& dialogs) {
    std::vector<DBHandle> order;
    for (uiNativeWindow* window = _uint_window_first(1, 1); window != nullptr;
         window = _uint_window_next(window, 1, 1)) {
        for (DBHandle dialog : dialogs) {
            const auto* view = static_cast<const uiView*>(_ui_dialog_main_view(dialog));
            if (view != nullptr && view->window == window) {
                order.push_back(dialog);
            }
        }
    }
    return order;
}

TEST_F(BlockingDialogs, RestackOrdersTheWindowsAsTheStackingList) {
    const DBHandle base = MakeDialog("w_base", UI_MODELESS, 1);
    const DBHandle other = MakeDialog("w_other", UI_MODELESS, 3);
    const DBHandle above = MakeDialog("w_above", UI_MODELESS, 7);
    ASSERT_EQ(_ui_attr_modify(above, uiattr::k_Associate, base, 0), 0);
    EXPECT_EQ(_ui_dialog_restack(other), 0);
    EXPECT_EQ(WindowOrder({base, other, above}).front(), other);
    EXPECT_EQ(_ui_dialog_restack(base), 0);
    EXPECT_EQ(WindowOrder({base, other, above}), (std::vector<DBHandle>{above, base, other}));
    for (const char* name : {"w_above", "w_other", "w_base"}) {
        ASSERT_EQ(ui_testing::destroy_device(name), 0);
    }
}

// An open menu's window goes in front of every dialog but the leading ones kept above menus; its own
// dialog is never one of those, so a menu does not vanish behind the dialog it was opened from. The
// menu opened last (a cascade) stays in front of the one it came from.
TEST_F(BlockingDialogs, RestackPutsOpenMenusBehindDialogsKeptAboveMenusButNeverBehindTheirOwn) {
    struct Case {
        const char* what;
        bool owner_above_menus;
        bool tool_above_menus;
        std::vector<const char*> menus_of; // opened in this order; "menu N" is the Nth
        std::vector<const char*> seen;     // topmost first
    };
    const std::vector<Case> cases = {
        {"plain owner", false, false, {"owner"}, {"menu 1", "tool", "owner", "other"}},
        {"owner kept above menus", true, false, {"owner"}, {"menu 1", "tool", "owner", "other"}},
        {"both kept above menus", true, true, {"owner"}, {"tool", "menu 1", "owner", "other"}},
        {"a menu of the dialog behind", true, true, {"other"}, {"tool", "owner", "menu 1", "other"}},
        {"the last opened in front",
         false,
         false,
         {"other", "owner"},
         {"menu 2", "menu 1", "tool", "owner", "other"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::map<std::string, DBHandle> made;
        made["other"] = MakeDialog("m_other", UI_MODELESS, 1);
        made["owner"] = MakeDialog("m_owner", UI_MODELESS, 3);
        made["tool"] = MakeDialog("m_tool", UI_MODELESS, 7);
        ASSERT_EQ(_ui_attr_modify(made["tool"], uiattr::k_Associate, made["owner"], 0), 0);
        ASSERT_EQ(_ui_attr_modify(made["owner"], uiattr::kAlwaysAboveMenus, c.owner_above_menus ? 1 : 0, 0),
                  0);
        ASSERT_EQ(_ui_attr_modify(made["tool"], uiattr::kAlwaysAboveMenus, c.tool_above_menus ? 1 : 0, 0), 0);
        EXPECT_EQ(_ui_dialog_restack(made["other"]), 0);

        // A menu stands in as a toolkit window of a component of its dialog, open on the menu stack.
        std::vector<uiNativeWindow*> menus;
        for (const char* of : c.menus_of) {
            const DBHandle item = component(db_key_name(made[of]), "go");
            uiNativeWindow* menu = _uint_window_new(sizeof(uiNativeWindow), nullptr, 0, nullptr);
            ASSERT_NE(menu, nullptr);
            menu->component = item;
            _uint_window_show_many(&menu, 1, 0, 1);
            _ui_push_active_menu(item);
            menus.push_back(menu);
        }
        EXPECT_EQ(_ui_dialog_restack(made["owner"]), 0);

        std::vector<std::string> seen;
        for (uiNativeWindow* window = _uint_window_first(1, 1); window != nullptr;
             window = _uint_window_next(window, 1, 1)) {
            for (size_t i = 0; i < menus.size(); ++i) {
                if (window == menus[i]) {
                    seen.push_back("menu " + std::to_string(i + 1));
                }
            }
            for (const auto& [name, dialog] : made) {
                const auto* view = static_cast<const uiView*>(_ui_dialog_main_view(dialog));
                if (view != nullptr && view->window == window) {
                    seen.push_back(name);
                }
            }
        }
        EXPECT_EQ(seen, std::vector<std::string>(c.seen.begin(), c.seen.end()));

        for (uiNativeWindow*& menu : menus) {
            _ui_pop_active_menu();
            _uint_window_release(&menu);
        }
        for (const char* name : {"m_tool", "m_owner", "m_other"}) {
            ASSERT_EQ(ui_testing::destroy_device(name), 0);
        }
    }
}

TEST_F(BlockingDialogs, DialogOfTheBlockersFamilyIsNotBlockedByIt) {
    const DBHandle child = MakeDialog("owned", UI_MODELESS);
    const DBHandle stranger = MakeDialog("stranger", UI_MODELESS);
    const DBHandle modal = MakeDialog("owner", UI_APPLICATION_MODAL);
    ASSERT_EQ(_ui_attr_modify(child, uiattr::k_Parent, modal, 0), 0);
    ASSERT_EQ(_ui_dlg_can_get_user_input(child), 2);
    EXPECT_EQ(_ui_which_blocking_dialog(child), DB_NULL_HANDLE);
    EXPECT_EQ(_ui_which_blocking_dialog(stranger), modal);
    EXPECT_EQ(_ui_which_blocking_dialog(modal), DB_NULL_HANDLE);
    EXPECT_EQ(_ui_which_blocking_dialog(DB_NULL_HANDLE), modal);
    for (const char* name : {"owner", "stranger", "owned"}) {
        ASSERT_EQ(ui_testing::destroy_device(name), 0);
    }
}

} // namespace
