// With display ids on (UI_DISPLAY_IDS), a long hover of twice the help delay over a component whose
// help text carries its message identifier hands that text once to the identifier tool.
#include "ui/events/desktop/help.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "ui/events/desktop/clipboard.h"
#include "ui/events/help_bubble.h"
#include "ui/kernel/class.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/resources/manager/display_ids.h"
#include "ui/testing/fixture.h"
#include "ui/testing/test_class.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

// The text the identifier tool put on the clipboard since the last take, empty for none.
std::u16string TakeClipboard() {
    constexpr std::u16string_view kTaken = u"(taken)";
    char16_t* text = nullptr;
    std::u16string result;
    if (_ui_desktop_clipboard_get(UI_CLIPBOARD_TEXT, &text) == 0 && text != nullptr && text != kTaken) {
        result = text;
    }
    freemem_and_clear(&text);
    _ui_desktop_clipboard_set(UI_CLIPBOARD_TEXT, kTaken.data());
    return result;
}

TEST(HelpIds, ALongHoverHandsTheIdentifierOnceToTheTool) {
    // The id dialog's list stands in a test text field.
    ui_testing::StartOptions options;
    options.test_classes = {{UI_CLASS_TEXT_AREA, ui_testing::TestVariant::text_field}};
    ASSERT_TRUE(ui_testing::start(options));
    ASSERT_EQ(_ui_trans_display_ids(), 1);
    ASSERT_EQ(ui_testing::create_device("ids", "(Dialog ids (Components (PushButton named) (PushButton plain)) (Resources))"),
              0);
    const DBHandle dialog = ui_testing::component("ids", "ids");
    ASSERT_EQ(_ui_attr_modify(dialog, uiattr::kHelpType, UI_POP_HELP, 1), 0);
    ASSERT_EQ(_ui_attr_modify(dialog, uiattr::kHelpTimer, 1000, 1), 0);
    ASSERT_EQ(_ui_attr_modify(dialog, uiattr::kHelpReset, 500, 1), 0);
    const DBHandle named = ui_testing::component("ids", "named");
    const DBHandle plain = ui_testing::component("ids", "plain");
    ASSERT_EQ(_ui_attr_modify(named, uiattr::kHelpText, reinterpret_cast<intptr_t>(u"[ids::named = 'Name']"), 1), 0);
    ASSERT_EQ(_ui_attr_modify(plain, uiattr::kHelpText, reinterpret_cast<intptr_t>(u"Name"), 1), 0);
    struct Step {
        DBHandle component;
        uint64_t wait;
        std::u16string handed;
    };
    const Step steps[] = {
        {named, 1999, u""},
        {DB_NULL_HANDLE, 1, u"[ids::named = 'Name']"},
        // Once per entry, however long the pointer stays.
        {DB_NULL_HANDLE, 5000, u""},
        // A text without an identifier is not handed on.
        {plain, 3000, u""},
        // Entering again starts the long hover afresh.
        {named, 2000, u"[ids::named = 'Name']"},
    };
    TakeClipboard();
    for (const Step& step : steps) {
        if (step.component != DB_NULL_HANDLE) {
            _ui_help_event(step.component, UI_HELP_LEAVE);
            _ui_help_event(step.component, UI_HELP_ENTER);
        }
        ui_testing::advance(step.wait);
        EXPECT_EQ(TakeClipboard(), step.handed) << step.wait;
    }
    // Without a help delay the long hover is over as the pointer enters; without one at all it never is.
    for (const int delay : {0, -1}) {
        ASSERT_EQ(_ui_attr_modify(dialog, uiattr::kHelpTimer, delay, 1), 0);
        _ui_help_event(named, UI_HELP_LEAVE);
        _ui_help_event(named, UI_HELP_ENTER);
        EXPECT_EQ(TakeClipboard(), delay == 0 ? u"[ids::named = 'Name']" : u"") << delay;
        ui_testing::advance(5000);
        EXPECT_EQ(TakeClipboard(), u"") << delay;
    }
    ui_testing::destroy_device("ids");
}

} // namespace
