// With text-origin tracking on: the find tool's text mode tells where each piece of a text came
// from, and the single-step window offers Find Text.
#include "ui/builtin/point_help.h"
#include "ui/builtin/spy_find.h"
#include "ui/builtin/trail_step.h"
#include "ui/builtin/tests/colour_drive.h"
#include "ui/testing/fixture.h"

#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "coretools/dbg_err.h"
#include "coretools/run_mode.h"
#include "coretools/text_origin.h"
#include "ui/events/trail/coordinator.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/api/builtin_hooks.h"
#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/attr.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

namespace a = uiattr;
using colour_drive::Step;
using colour_drive::Wide;

std::u16string Marked(const char16_t* text, int32_t kind, intptr_t origin1, const char* origin2) {
    const char16_t* marked = text;
    EXPECT_NE(text_origin_track(&marked, kind, origin1, origin2), TEXT_ORIGIN_NONE);
    return marked;
}

class TextOrigins : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ui_builtin_install();
        ASSERT_TRUE(ui_testing::start());
    }
};

TEST_F(TextOrigins, EachMarkOfATextGivesAnEntryByItsKind) {
    ASSERT_EQ(text_origin_tracking_enabled(), 1);
    const struct {
        const char* label;
        std::u16string text;
        std::u16string entry;
    } rows[] = {
        {"resource file and id", Marked(u"Open", TEXT_ORIGIN_NAMES, intptr_t("app.res"), "open_pb"),
         u"<b>ResFile: app.res\nResID: open_pb</b>\nOpen\n"},
        {"resource id only", Marked(u"Close", TEXT_ORIGIN_NAMES, intptr_t("close_pb"), nullptr),
         u"<b>ResID: close_pb</b>\nClose\n"},
        {"message key", Marked(u"Saved", TEXT_ORIGIN_KEY, intptr_t("APP_SAVED"), nullptr),
         u"<b>Msg: APP_SAVED</b>\nSaved\n"},
        {"message id", Marked(u"Lost", TEXT_ORIGIN_ID, 0x1234, nullptr), u"<b>MsgId: 0x1234L</b>\nLost\n"},
        {"menu", Marked(u"File", 3, intptr_t("file_menu"), nullptr), u"<b>Menu: file_menu</b>\nFile\n"},
        {"internal message", Marked(u"Busy", 4, intptr_t("BUSY"), nullptr), u"<b>InternalMsg: BUSY</b>\nBusy\n"},
        {"escaped piece", Marked(u"a\tb", TEXT_ORIGIN_KEY, intptr_t("TAB"), nullptr), u"<b>Msg: TAB</b>\na\\tb\n"},
        {"no mark", u"plain", u""},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(_dui_spy_origin_text(r.text), r.entry) << r.label;
    }
    // Two marked pieces in one text: two entries, one line end between them.
    const std::u16string both = rows[0].text + u" " + rows[2].text;
    EXPECT_EQ(_dui_spy_origin_text(both), rows[0].entry + u"\n" + rows[2].entry);
}

// The finder's text page shows the origins of the text and the help text under the pointer.
TEST_F(TextOrigins, TheTextFinderShowsWhereTheTextsCameFrom) {
    ASSERT_EQ(ui_testing::create_device("marked", "(Dialog marked (Components (PushButton go))"
                                                  " (Resources (go.Label \"x\") (.Layout (Grid (Rows 1) (Cols 1) go))))"),
              0);
    const std::u16string label = Marked(u"Go", TEXT_ORIGIN_KEY, intptr_t("APP_GO"), nullptr);
    const std::u16string help = Marked(u"Starts it", TEXT_ORIGIN_KEY, intptr_t("APP_GO_HELP"), nullptr);
    ASSERT_EQ(ui_modify("marked", "go", a::kLabel, label.c_str(), a::kHelpText, help.c_str(), 0), 0);
    int visible = -1;
    int caret = -1;
    std::u16string origin;
    std::u16string help_origin;
    std::u16string shown;
    std::u16string help_shown;
    colour_drive::Drive({[&] {
                             dui_spy_finder* f = _dui_spy_open_finder();
                             ASSERT_NE(f, nullptr);
                             _dui_spy_finder_track(f, "marked", "go", 2, 2);
                             ui_inquire(spy_find::kDevice, "text_origin", a::kVisible, &visible, 0);
                             origin = Wide(spy_find::kDevice, "text_origin", a::kRichValue);
                             help_origin = Wide(spy_find::kDevice, "help_text_origin", a::kRichValue);
                             shown = Wide(spy_find::kDevice, "text_origin", a::kValue);
                             help_shown = Wide(spy_find::kDevice, "help_text_origin", a::kValue);
                             ui_do_operation(spy_find::kDevice, "text_origin", 2091, &caret);
                         },
                         [] { ui_push_action(spy_find::kDevice, "cancel", UI_ACTIVATE_ACTION); }},
                        [] { return _dui_spy_find_tool(nullptr, DB_NULL_HANDLE, nullptr, 1); });
    EXPECT_EQ(visible, 1);
    // The areas show the entries as text, the names in bold, from their start.
    EXPECT_EQ(shown, u"Msg: APP_GO\nGo\n");
    EXPECT_EQ(help_shown, u"Msg: APP_GO_HELP\nStarts it\n");
    EXPECT_EQ(caret, 0);
    EXPECT_NE(origin.find(u"<B>Msg: APP_GO"), std::u16string::npos) << btk::u16::to_utf8(origin);
    EXPECT_NE(help_origin.find(u"<B>Msg: APP_GO_HELP"), std::u16string::npos)
        << btk::u16::to_utf8(help_origin);
    ASSERT_EQ(ui_testing::destroy_device("marked"), 0);
}

int spy_opened = -1;
int RecordSpy(int text_search) {
    spy_opened = text_search;
    return 0;
}

// With serious-error reporting and text-origin tracking on, the full step window has Find Text,
// which opens the spy's text search through global operation 6089.
TEST_F(TextOrigins, TheStepWindowOffersFindText) {
    ASSERT_EQ(ui_testing::create_device("target", "(Dialog target (Components (PushButton b)) (Resources (b.Label \"B\")))"), 0);
    {
        std::ofstream trail("find.txt");
        trail << "!UI trail file version 1\n!single_step_mode\n~ Activate `target` `b`\n";
    }
    const int32_t mode = run_mode_get();
    ASSERT_EQ(run_mode_set(7), 0);
    dbg_err_reporting_set(1);
    const ui_builtin_hooks* installed = _ui_get_builtin_hooks();
    ASSERT_NE(installed, nullptr);
    ui_builtin_hooks hooks = *installed;
    hooks.open_spy = RecordSpy;
    _ui_set_builtin_hooks(&hooks);
    std::u16string help;
    colour_drive::Drive({[&] { help = Wide("ui_single_step", "find", a::kHelpText); },
                         [] { ui_push_action("ui_single_step", "find", UI_ACTIVATE_ACTION); },
                         [] { ui_push_action("ui_single_step", "end", UI_ACTIVATE_ACTION); }},
                        [] { return ui_testing::play_trail("find.txt").ok() ? 0 : 1; });
    EXPECT_EQ(help, u"Ctrl+F");
    EXPECT_EQ(spy_opened, 1);
    _ui_set_builtin_hooks(installed);
    dbg_err_reporting_set(0);
    trail_step::hook(2);
    tc_set_driven(false);
    run_mode_set(mode);
    ASSERT_EQ(ui_testing::destroy_device("target"), 0);
}

} // namespace
