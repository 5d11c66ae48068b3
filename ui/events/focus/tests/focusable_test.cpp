// Which components take the focus, where a dialog starts, the focused drawing state, and the input
// state of dialogs, as tables.
#include "ui/testing/fixture.h"

#include "ui/events/focus/focus_events.h"
#include "ui/events/focus/tests/focus_start.h"
#include "ui/graphics/styles/styles.h"

#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/focus.h"
#include "ui/kernel/focus_search.h"
#include "ui/kernel/kernel.h"

#include <gtest/gtest.h>

namespace {

// Gives each test two separate dialogs: t with a button and a label to query, and o, which the
// input state test uses as the owner of t.
class Focusable : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(StartFocusToolkit()); }
    void SetUp() override {
        ASSERT_EQ(
            ui_testing::create_device("t", "(Dialog t (Components (PushButton p) (Label l)) (Resources))"),
            0);
        ASSERT_EQ(ui_testing::create_device("o", "(Dialog o (Components (PushButton q)) (Resources))"), 0);
    }
    void TearDown() override {
        ui_testing::destroy_device("t");
        ui_testing::destroy_device("o");
    }
    static DBHandle T(const char* name) { return ui_testing::component("t", name); }
};

// Each row changes at most one attribute and puts it back; attribute 0 means the component is
// tested as created. Without the restore, the row that hides p would also find it insensitive and
// pass for the wrong reason.
TEST_F(Focusable, WhichComponentsTakeTheFocus) {
    struct Case {
        const char* name;
        int attribute;
        int value;
        int focusable;
    };
    const Case cases[] = {
        {"p", 0, 0, 1},                  // a shown, sensitive button
        {"p", uiattr::kSensitive, 0, 0}, // insensitive
        {"p", uiattr::kVisible, 0, 0},   // hidden
        {"l", 0, 0, 0},                  // a label never
        {"t", 0, 0, 0},                  // nor a dialog
    };
    for (const Case& c : cases) {
        const DBHandle component = T(c.name);
        int before = 0;
        if (c.attribute != 0) {
            // An attribute the component does not have counts as 1, so 1 is what the restore
            // writes for it.
            before = _ui_krn_has_attr(component, c.attribute) == 1
                         ? _ui_attr_retrieve_int(component, c.attribute)
                         : 1;
            ASSERT_EQ(_ui_attr_modify(component, c.attribute, c.value, 0), 0) << c.attribute;
        }
        EXPECT_EQ(_ui_krn_is_focusable(component), c.focusable) << c.name << " " << c.attribute;
        if (c.attribute != 0) {
            _ui_attr_modify(component, c.attribute, before, 0);
        }
    }
}

// The expected states are 0 for free input, 1 for input under ModalOverride only and 2 for
// blocked. The desktop answers 0 without any setup.
TEST_F(Focusable, TheInputStateOfDialogs) {
    const DBHandle dialog = T("t");
    const DBHandle owner = ui_testing::component("o", "o");
    EXPECT_EQ(_ui_dlg_can_get_user_input(_ui_krn_get_desktop()), 0) << "the desktop";
    struct Case {
        int blocking_level;
        int style;
        int user_input;
        bool owned;
        int owner_input;
        int state;
    };
    const Case cases[] = {
        {-1, 1, 0, false, 0, 2}, // a negative blocking level blocks
        {1, 0, 0, false, 0, 2},  // a positive one blocks a modal dialog
        {1, 5, 0, false, 0, 0},  // but not styles 5
        {1, 21, 0, false, 0, 0}, // and 21
        {0, 1, 1, false, 0, 1},  // a busy modeless dialog takes input for ModalOverride only
        {0, 1, 2, false, 0, 2},  // bit 1 blocks
        {0, 4, 0, true, 2, 2},   // a blocked, managed owner blocks
        {0, 21, 0, true, 0, 0},  // a free owner does not
    };
    // Each row writes all the attributes it depends on, for both dialogs, so no row inherits a
    // value from the one before.
    for (const Case& c : cases) {
        ASSERT_EQ(_ui_attr_modify(dialog, uiattr::k_BlockingLevel, c.blocking_level, 0), 0);
        ASSERT_EQ(_ui_attr_modify(dialog, uiattr::kDialogStyle, c.style, 0), 0);
        ASSERT_EQ(_ui_attr_modify(dialog, uiattr::k_UserInput, c.user_input, 0), 0);
        ASSERT_EQ(_ui_attr_modify(dialog, uiattr::k_OwnerID, c.owned ? intptr_t(owner) : 0, 0), 0);
        // The owner is modeless in each row, so its k_UserInput alone decides whether it is
        // blocked. In the row with owner input 2, the owner is blocked by bit 1 just as the dialog
        // was in the sixth row, and t gets state 2 although its own input is 0.
        ASSERT_EQ(_ui_attr_modify(owner, uiattr::kDialogStyle, 1, 0), 0);
        ASSERT_EQ(_ui_attr_modify(owner, uiattr::k_UserInput, c.owner_input, 0), 0);
        // Asked through the button p: a component answers with the state of its dialog.
        EXPECT_EQ(_ui_dlg_can_get_user_input(T("p")), c.state)
            << c.blocking_level << " " << c.style << " " << c.user_input << " " << c.owned;
    }
    _ui_attr_modify(dialog, uiattr::k_BlockingLevel, 0, 0);
    _ui_attr_modify(dialog, uiattr::k_UserInput, 0, 0);
    _ui_attr_modify(dialog, uiattr::k_OwnerID, 0, 0);
    _ui_attr_modify(owner, uiattr::k_UserInput, 0, 0);
}

// The push button p comes first and can take the focus, yet the dialog starts at ok, the first
// standard button. The search takes any component of the dialog and gives the null handle when
// there is no standard button or no component.
TEST_F(Focusable, ADialogStartsAtItsFirstStandardButton) {
    ASSERT_EQ(ui_testing::create_device(
                  "s", "(Dialog s (Components (PushButton p) (Label l) (StdButton ok) (StdButton cancel))"
                       " (Resources))"),
              0);
    const DBHandle ok = ui_testing::component("s", "ok");
    struct Case {
        DBHandle component;
        DBHandle first;
        const char* why;
    };
    const Case cases[] = {
        {ui_testing::component("s", "s"), ok, "the walk passes the push button and the label"},
        {ui_testing::component("s", "l"), ok, "any component of the dialog answers for its device"},
        {T("t"), DB_NULL_HANDLE, "a dialog without standard buttons has none"},
        {DB_NULL_HANDLE, DB_NULL_HANDLE, "no component"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(_ui_krn_first_focusable(c.component), c.first) << c.why;
    }
    // Goes through the whole path rather than the search alone, so the result is also recorded as
    // the dialog's focus.
    EXPECT_EQ(_ui_focus_first_component(ui_testing::component("s", "s")), 0);
    EXPECT_EQ(_ui_krn_get_focus(ui_testing::component("s", "s")), ok) << "recorded as the dialog's focus";
    ui_testing::destroy_device("s");
}

// A component without the setting answers 0, and so does the null handle; the value set on p is
// read back from p itself.
TEST_F(Focusable, FocusFollowsPointerIsTheComponentsOwnSetting) {
    EXPECT_EQ(_ui_krn_focus_follows_pointer(T("p")), 0);
    ASSERT_EQ(_ui_attr_modify(T("p"), uiattr::k_FocusFollowsPointer, 1, 0), 0);
    EXPECT_EQ(_ui_krn_focus_follows_pointer(T("p")), 1);
    EXPECT_EQ(_ui_krn_focus_follows_pointer(DB_NULL_HANDLE), 0);
}

// A look that fades only part 7 from the normal state (0) into the focused one (3).
int FadesPartSevenIntoFocus(void*, const int32_t*, int from_part, int from_state, int to_part, int to_state,
                            int* out) {
    if (from_part == 7 && to_part == 7 && from_state == 0 && to_state == 3) {
        *out = 1;
        return 0;
    }
    return -1;
}

// Replaces the fade query of style 0, so the result depends on the part number and not on a real
// look. In a popup, part 7 fades and draws in state 3, while part 8 gets -1 and draws in state 1;
// outside a popup both give 3.
TEST_F(Focusable, TheFocusComponentDrawsFocusedUnlessAPopupsStyleDoesNotFadeIntoIt) {
    ASSERT_GT(_ui_style_count(), 0);
    uiStyle* look = _ui_style_record(0);
    ASSERT_NE(look, nullptr);
    // The style record belongs to the toolkit and outlives the test, so its function is kept here
    // and put back at the end.
    const auto saved = look->can_transition;
    look->can_transition = FadesPartSevenIntoFocus;
    struct Case {
        bool in_popup;
        int part;
        int state;
    };
    const Case cases[] = {
        {false, 7, 3}, // outside popups always focused
        {false, 8, 3},
        {true, 7, 3},  // in a popup when the style fades the part into focus
        {true, 8, 1},  // else normal
    };
    for (const Case& c : cases) {
        // A handle other than 0 is enough to place p in a popup; t is an ordinary dialog used for
        // that purpose.
        ASSERT_EQ(_ui_attr_modify(T("p"), uiattr::k_PopupAncestor, c.in_popup ? int32_t(T("t")) : 0, 0), 0);
        EXPECT_EQ(_ui_focus_visual_state(T("p"), 0, c.part), c.state) << c.in_popup << " " << c.part;
    }
    _ui_attr_modify(T("p"), uiattr::k_PopupAncestor, 0, 0);
    look->can_transition = saved;
}

} // namespace
