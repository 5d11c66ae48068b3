// The appearance dialog run by queued actions while its blocking loop (and the colour chooser's, the
// save dialog's and the message boxes' nested in it) is up.
#include "ui/builtin/scheme_editor.h"
#include "ui/builtin/tests/colour_drive.h"
#include "ui/testing/fixture.h"

#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "ui/events/settings/schemes.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/attr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

namespace a = uiattr;
using colour_drive::Drive;
using colour_drive::Step;
using colour_drive::Wide;
using scheme_editor::kDevice;
using scheme_editor::kSaveDevice;
using scheme_editor::kUnsaved;

constexpr const char* kColour = "UI Color Select Dialog";
constexpr const char* kBox = "UI Message Dialog";

Step Press(const char* device, const char* button) {
    return [=] { ui_push_action(device, button, UI_ACTIVATE_ACTION); };
}

Step Type(const char* device, const char* field, const char16_t* text) {
    return [=] { ui_modify(device, field, a::kValue, text, 0); };
}


std::u16string Label(const char* device, const char* component) {
    return Wide(device, component, a::kLabel);
}

std::vector<std::string> Names(const char* component, int attribute) {
    int count = 0;
    char** names = nullptr;
    std::vector<std::string> out;
    if (ui_inquire(kDevice, component, attribute, &count, &names, 0) == 0 && names != nullptr) {
        out.assign(names, names + count);
        ui_free(attribute, count, &names, 0);
    }
    return out;
}

bool Listed(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

std::string Current() {
    const char* name = nullptr;
    _ui_get_scheme_name(&name);
    return name != nullptr ? name : "";
}

// A user scheme "Mine": Standard's colours with element 4 on custom colour 128 and element 5 on 130.
// "Mine" is Standard with elements 4 and 5 on its first and third user colours, which are the
// chooser's custom colours once the preview has drawn it.
void AddMine(const int32_t* user = nullptr) {
    ui_color_scheme r{};
    r.name = "Standard";
    ASSERT_EQ(_ui_color_get_scheme_record(&r), 0);
    r.name = "Mine";
    for (int i = 0; user != nullptr && i < 8; ++i) {
        r.user[i] = user[i];
    }
    r.window[4] = 128;
    r.window[5] = 130;
    ASSERT_EQ(_ui_color_add_scheme(&r), 0);
}

class SchemeEditor : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(ui_testing::start()); }
    void SetUp() override {
        _ui_set_color_scheme("Standard");
        _ui_color_delete_scheme("Mine");
        _ui_color_delete_scheme(kUnsaved);
    }
};

// A colour change lists the unsaved scheme; OK then asks whether to save it, and the answer decides
// whether the dialog stays and whether the unsaved scheme survives.
TEST_F(SchemeEditor, ColourChangeListsTheUnsavedSchemeAndOkAsksToSaveIt) {
    struct Case {
        const char* answer; // the button pressed on the question
        bool stays;         // the dialog is still up after it
    };
    const Case cases[] = {{"no", false}, {"cancel", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        std::vector<std::string> listed;
        std::vector<std::u16string> labels;
        std::u16string question;
        std::u16string after;
        std::vector<Step> steps = {Press(kDevice, "change"), Press(kColour, "ok"),
                                   [&] { listed = Names("scheme", a::kNames); },
                                   Press(kDevice, "ok"), [&] { question = Label(kBox, "message"); },
                                   Press(kBox, c.answer), [&] { after = Label(kDevice, kDevice); }};
        if (c.stays) {
            steps.push_back(Press(kDevice, "cancel"));
        }
        const int result = Drive(steps, [] { return ui_appearance_dialog(nullptr); });
        EXPECT_TRUE(Listed(listed, kUnsaved));
        EXPECT_EQ(question,
                  u"There is an unsaved color scheme which will be removed.\nDo you wish to save it ?");
        EXPECT_EQ(result, 0);
        EXPECT_EQ(Current(), "Standard");
        // Cancel on the question kept the dialog; either way the unsaved scheme is gone at the end.
        EXPECT_EQ(_ui_krn_color_get_scheme(kUnsaved), DB_NULL_HANDLE);
    }
}

// The save dialog refuses the unsaved name, and an existing name answered No stays in it (a second
// OK asks again); Cancel then saves nothing.
TEST_F(SchemeEditor, SaveDialogRefusesTheUnsavedNameAndKeepsOpenOnOverwriteNo) {
    std::u16string refused;
    std::u16string overwrite;
    std::u16string asked_again;
    std::u16string preset;
    Drive({Press(kDevice, "change"), Press(kColour, "ok"), Press(kDevice, "save_as"),
           [&] { preset = Wide(kSaveDevice, "name", a::kValue); },
           Type(kSaveDevice, "name", u" - UNSAVED SCHEME - "), Press(kSaveDevice, "ok"),
           [&] { refused = Label(kBox, "message"); }, Press(kBox, "ok"), Type(kSaveDevice, "name", u"Standard"),
           Press(kSaveDevice, "ok"), [&] { overwrite = Label(kBox, "message"); }, Press(kBox, "no"),
           Press(kSaveDevice, "ok"), [&] { asked_again = Label(kBox, "message"); }, Press(kBox, "no"),
           Press(kSaveDevice, "cancel"), Press(kDevice, "cancel")},
          [] { return ui_appearance_dialog(nullptr); });
    EXPECT_EQ(preset, u"User-Defined Scheme");
    EXPECT_EQ(refused, u"Invalid scheme name");
    EXPECT_EQ(overwrite, u"Scheme already exists.\nDo you want to overwrite it ?");
    EXPECT_EQ(asked_again, overwrite);
    EXPECT_EQ(_ui_krn_color_get_scheme(kUnsaved), DB_NULL_HANDLE);
}

// Saving the unsaved scheme under a new name keeps its colours there and removes the unsaved one.
TEST_F(SchemeEditor, SavingTheUnsavedSchemeMovesItToTheNewName) {
    std::vector<std::string> listed;
    Drive({Press(kDevice, "change"), Press(kColour, "ok"), Press(kDevice, "save_as"),
           Type(kSaveDevice, "name", u"Mine"), Press(kSaveDevice, "ok"),
           [&] { listed = Names("scheme", a::kNames); }, Press(kDevice, "cancel")},
          [] { return ui_appearance_dialog(nullptr); });
    EXPECT_TRUE(Listed(listed, "Mine"));
    EXPECT_FALSE(Listed(listed, kUnsaved));
    EXPECT_NE(_ui_krn_color_get_scheme("Mine"), DB_NULL_HANDLE);
}

// Enter in an emptied name field leaves the save dialog but saves nothing.
TEST_F(SchemeEditor, AnEmptyNameSavesNoScheme) {
    std::vector<std::string> listed;
    Drive({Press(kDevice, "change"), Press(kColour, "ok"), Press(kDevice, "save_as"), Type(kSaveDevice, "name", u""),
           Press(kSaveDevice, "name"), [&] { listed = Names("scheme", a::kNames); }, Press(kDevice, "cancel")},
          [] { return ui_appearance_dialog(nullptr); });
    EXPECT_FALSE(Listed(listed, ""));
    EXPECT_TRUE(Listed(listed, kUnsaved));
    EXPECT_EQ(_ui_krn_color_get_scheme(""), DB_NULL_HANDLE);
}

// Deleting the current scheme makes "Standard" current, which the entry reports as a change.
TEST_F(SchemeEditor, DeletingTheCurrentSchemeMakesStandardCurrent) {
    AddMine();
    _ui_set_color_scheme("Mine");
    std::vector<std::string> listed;
    const int result = Drive({Press(kDevice, "delete"), [&] { listed = Names("scheme", a::kNames); },
                              Press(kDevice, "cancel")},
                             [] { return ui_appearance_dialog(nullptr); });
    EXPECT_EQ(Current(), "Standard");
    EXPECT_FALSE(Listed(listed, "Mine"));
    EXPECT_EQ(result, 1);
}

// Delete is offered for the schemes the store lets go: the user's own, not the built-in ones.
TEST_F(SchemeEditor, DeleteIsOfferedOnlyForSchemesTheStoreMayDelete) {
    AddMine();
    struct Case {
        const char* scheme;
        int sensitive;
    };
    const Case cases[] = {{"Mine", 1}, {"Classic", 0}, {"Standard", 0}};
    std::vector<int> seen;
    std::vector<Step> steps;
    for (const Case& c : cases) {
        steps.push_back([&seen, name = c.scheme] {
            const char* pick[] = {name};
            ui_modify(kDevice, "scheme", a::k_SelectedNames, 1, pick, 0);
            ui_push_action(kDevice, "scheme", UI_SELECT_ACTION);
        });
        steps.push_back([&seen] {
            int on = -1;
            ui_inquire(kDevice, "delete", a::kSensitive, &on, 0);
            seen.push_back(on);
        });
    }
    steps.push_back(Press(kDevice, "cancel"));
    Drive(steps, [] { return ui_appearance_dialog(nullptr); });
    ASSERT_EQ(seen.size(), std::size(cases));
    for (size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i], cases[i].sensitive) << cases[i].scheme;
    }
}

// A chosen custom colour equal to basic colour 5 is stored as 5, and the element on a later custom
// colour moves down by one.
TEST_F(SchemeEditor, CustomColourEqualToABasicOneIsStoredAsTheBasicOne) {
    int32_t basic5 = 0;
    ui_global_do_operation(6018, 5, &basic5);
    int32_t saved[8] = {};
    const int32_t custom[8] = {basic5, 0x01010203, 0x01040506, 0x01070809,
                               0x010A0B0C, 0x010D0E0F, 0x01101112, 0x01131415};
    for (int i = 0; i < 8; ++i) {
        ui_global_do_operation(6018, 128 + i, &saved[i]);
    }
    AddMine(custom);
    ui_color_scheme changed{};
    changed.name = kUnsaved;
    int filled = -1;
    Drive({[] {
               const char* pick[] = {"Mine"};
               ui_modify(kDevice, "scheme", a::k_SelectedNames, 1, pick, 0);
               ui_push_action(kDevice, "scheme", UI_SELECT_ACTION);
           },
           Press(kDevice, "change"), Press(kColour, "ok"),
           [&] { filled = _ui_color_get_scheme_record(&changed); }, Press(kDevice, "cancel")},
          [] { return ui_appearance_dialog(nullptr); });
    for (int i = 0; i < 8; ++i) {
        ui_global_do_operation(6017, 128 + i, saved[i]);
    }
    ASSERT_EQ(filled, 0);
    EXPECT_EQ(changed.window[4], 5);
    EXPECT_EQ(changed.window[5], 129);
    ui_color_scheme mine{};
    mine.name = "Mine";
    ASSERT_EQ(_ui_color_get_scheme_record(&mine), 0);
    EXPECT_EQ(mine.window[4], 128) << "the scheme shown is never changed";
    EXPECT_EQ(mine.window[5], 130);
}

// A click in the preview selects the element drawn under it: the inactive window's title text, its
// bare frame edge, the active window's border, the inactive frame's top edge.
TEST_F(SchemeEditor, ClickInThePreviewSelectsTheElementUnderIt) {
    struct Case {
        int x, y;
        const char* item; // 18 "Inactive TitleBar Text", 0 "Very Light 3D Shadow", 16 "Active Window Border"
    };
    // Far apart one after the other, so two clicks never make a double click.
    const Case cases[] = {{40, 18, "18"}, {11, 100, "0"}, {200, 11, "0"}, {16, 100, "16"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        std::vector<std::string> selected;
        Drive({[&] {
                   int sx = 0;
                   int sy = 0;
                   colour_drive::AreaPoint(ui_testing::component(kDevice, "preview"), c.x, c.y, &sx, &sy);
                   colour_drive::ClickAt(sx, sy);
               },
               [&] { selected = Names("item", a::k_SelectedNames); }, Press(kDevice, "cancel")},
              [] { return ui_appearance_dialog(nullptr); });
        ASSERT_EQ(selected.size(), 1u);
        EXPECT_EQ(selected[0], c.item);
    }
}

// Apply makes the chosen scheme current and leaves the dialog up; Enter in the list applies while
// there is something to apply and finishes once there is not; Cancel alone changes nothing.
TEST_F(SchemeEditor, ApplyOkAndEnterDecideTheCurrentScheme) {
    auto pick = [](const char* name) -> Step {
        return [name] {
            const char* names[] = {name};
            ui_modify(kDevice, "scheme", a::k_SelectedNames, 1, names, 0);
            ui_push_action(kDevice, "scheme", UI_SELECT_ACTION);
        };
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        const char* current; // the current scheme after the run
        int result;
    };
    const Case cases[] = {
        {"apply then cancel", {pick("Brick"), Press(kDevice, "apply"), Press(kDevice, "cancel")}, "Brick", 1},
        {"enter twice", {pick("Desert"), Press(kDevice, "scheme"), Press(kDevice, "scheme")}, "Desert", 1},
        {"ok", {pick("Classic"), Press(kDevice, "ok")}, "Classic", 1},
        {"cancel", {pick("Classic"), Press(kDevice, "cancel")}, "Standard", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        _ui_set_color_scheme("Standard");
        const int result = Drive(c.steps, [] { return ui_appearance_dialog(nullptr); });
        EXPECT_EQ(Current(), c.current);
        EXPECT_EQ(result, c.result);
    }
}

// The preview draws a scheme as the toolkit's temporary scheme: while the dialog shows Brick, the
// toolkit's window colours outside the preview stay the current scheme's.
TEST_F(SchemeEditor, ThePreviewLeavesTheWindowColoursAsTheyWere) {
    int32_t before[29] = {};
    for (int i = 0; i < 29; ++i) {
        ASSERT_EQ(ui_global_do_operation(6018, 16 + i, &before[i]), 0);
    }
    int32_t during[29] = {};
    Drive({[] {
               const char* pick[] = {"Brick"};
               ui_modify(kDevice, "scheme", a::k_SelectedNames, 1, pick, 0);
               ui_push_action(kDevice, "scheme", UI_SELECT_ACTION);
           },
           [&] {
               for (int i = 0; i < 29; ++i) {
                   ui_global_do_operation(6018, 16 + i, &during[i]);
               }
           },
           Press(kDevice, "cancel")},
          [] { return ui_appearance_dialog(nullptr); });
    for (int i = 0; i < 29; ++i) {
        EXPECT_EQ(during[i], before[i]) << "row " << 16 + i;
    }
}

TEST_F(SchemeEditor, Picture) {
    bool matched = false;
    Drive({[&] {
               matched = ui_testing::expect_golden(ui_testing::snapshot(ui_testing::component(kDevice, kDevice)),
                                                   "scheme_editor",
                   "a dialog titled \"Appearance\": the Scheme option menu at the top showing \"Standard\", "
                   "highlighted as it has the focus; "
                   "the dark cyan preview with a grey "
                   "inactive window titled \"Inactive Window\" (its bar shaded from grey to a lighter grey) "
                   "behind a window with a dark blue title bar \"Active Window\", each bar with the leaf logo "
                   "at its left and the minimize, maximize and close images drawn in the scheme's colours at its right, a grey menu bar with Normal, a shadowed Disabled and Selected, a white "
                   "client area with \"Window Text\" and a scroll bar with black arrow boxes at the right; a "
                   "message window with a blue title, \"Message Text\", a framed OK button and a pale yellow "
                   "\"Popup Help\" box below right of it; the Item option menu showing \"Active Window Border\", a grey Color 1 "
                   "swatch; Change... enabled, Save As... and Delete greyed; OK, Cancel and a greyed Apply");
           },
           Press(kDevice, "cancel")},
          [] { return ui_appearance_dialog(nullptr); });
    EXPECT_TRUE(matched);
}

// The kept trail chooses the Brick scheme and the window-text element; the preview shows Brick's
// colours and OK makes it current. It runs after the picture above: the dialog is reused and keeps
// the element chosen. Each played Select gives its option menu the focus, ending on Item; the trail
// holds no FocusOut line for Scheme, and a played trail runs focus-out actions only from its lines,
// so Scheme keeps its focused look as well.
TEST_F(SchemeEditor, TrailChoosesASchemeAndAnElement) {
    ui_testing::TrailResult played;
    bool matched = false;
    std::vector<std::string> element;
    int apply = -1;
    const int result = Drive(
        {[&] { played = ui_testing::play_trail(colour_drive::Trail("scheme_pick.txt")); }, [] {},
         [&] {
             element = Names("item", a::k_SelectedNames);
             ui_inquire(kDevice, "apply", a::kSensitive, &apply, 0);
             matched = ui_testing::expect_golden(ui_testing::snapshot(ui_testing::component(kDevice, kDevice)),
                                                 "scheme_editor_brick",
                 "the Appearance dialog with the Brick scheme chosen (the Scheme option menu highlighted as "
                 "it had the focus, no focus-out line played for it) and the Item option menu highlighted, "
                 "with the focus: on the dark cyan preview, windows in khaki with title "
                 "bars shaded from dark red to a lighter red (the inactive one khaki), \"Inactive Window\", "
                 "\"Active Window\" and \"Message Window\" after the leaf logo, the window buttons' images at "
                 "the bars' right, the menu "
                 "bar's Selected on khaki; the Color 1 swatch black for Window Text; Apply enabled, Delete greyed "
                 "(a built-in scheme) and Save As... greyed; the Scheme option menu showing \"Brick\" and the Item option menu \"Window Text\"");
         },
         Press(kDevice, "ok")},
        [] { return ui_appearance_dialog(nullptr); });
    EXPECT_TRUE(played.ok()) << "line " << played.failed_line;
    EXPECT_EQ(played.lines_played, 2);
    EXPECT_EQ(element, std::vector<std::string>{"5"});
    EXPECT_EQ(apply, 1);
    EXPECT_TRUE(matched);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(Current(), "Brick");
}

} // namespace
