// Menus over a host that keeps menus and plays pressed buttons (tests/testlib_fake_host.cpp): tables
// with their flags, a choice from a list, the multiple choice with its selection commands, and the
// actions that close menus.
#include "toolkit/utils/testlib/menus.h"

#include "toolkit/api/ozm_calls.h"
#include "toolkit/utils/tests/testlib_fake_host.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const char16_t* const kChoices[] = {u"red", u"green", u"blue", u""};

TEST(Menus, TableFlagsBindRemoveAndActivate) {
    fake_host() = FakeHost{};
    const OzmUtilMenuButton table[] = {{"TkShapes", 0, TK_MENU_DELETE},
                                       {"Circle", 11, TK_MENU_ACTIVATE},
                                       {"Square", 12, TK_MENU_DEACTIVATE_LATE},
                                       {"Hold", 0, TK_MENU_HOLD},
                                       {"Gone", 13, TK_MENU_REMOVE},
                                       {"", 0, 0}};
    fake_host().presses = {"TkShapes/Hold", "TkShapes/Square"};
    int status = 0;
    EXPECT_EQ(OzmUtilMenuFromTable(table, &status), 0);
    EXPECT_EQ(status, 12);
    const FakeMenu& menu = fake_host().menus["TkShapes"];
    EXPECT_EQ(menu.buttons, (std::vector<std::string>{"Circle", "Square", "Hold"}));
    EXPECT_EQ(menu.type, 0);
    EXPECT_EQ(menu.active.at("Circle"), true);
    EXPECT_EQ(menu.active.at("Square"), false);
    EXPECT_TRUE(fake_host().open_menus.empty());
}

TEST(Menus, TableWithoutButtonsShowsNothing) {
    fake_host() = FakeHost{};
    const OzmUtilMenuButton table[] = {{"TkEmpty", 0, TK_MENU_DELETE}, {"", 0, 0}};
    int status = 77;
    EXPECT_EQ(OzmUtilMenuFromTable(table, &status), 0);
    EXPECT_EQ(status, 77);
    EXPECT_TRUE(fake_host().menus.empty());
}

TEST(Menus, ChoiceGivesTheIndexOfTheEntry) {
    fake_host() = FakeHost{};
    fake_host().presses = {"TkColour/blue"};
    int status = -1;
    EXPECT_EQ(OzmUtilMenuChoose("TkColour", kChoices, &status), 0);
    EXPECT_EQ(status, 2);
}

// The multiple choice ends with "Done Sel" over marked entries, else with -3.
TEST(Menus, MultipleChoice) {
    struct Case {
        std::vector<std::string> presses;
        int result;
        std::vector<int> indices;
    };
    const Case cases[] = {
        {{"TkMenuUtilSelect/Select All", "TkMenuUtilSelect/Done Sel"}, 0, {0, 1, 2}},
        {{"TkPick/green", "TkPick/blue", "TkPick/green", "TkMenuUtilSelect/Done Sel"}, 0, {2}},
        {{"TkMenuUtilSelect/Select All", "TkMenuUtilSelect/Unsel All", "TkMenuUtilSelect/Done Sel"},
         OZM_TK_USER_ABORT,
         {}},
        {{"TkPick/red", "TkMenuUtilSelect/Quit Sel"}, OZM_TK_USER_ABORT, {}},
        {{"TkPick/red", "TkMenuUtilSelect/TkMenuUtilSelect"}, OZM_TK_USER_ABORT, {}},
    };
    for (const Case& c : cases) {
        fake_host() = FakeHost{};
        fake_host().presses.assign(c.presses.begin(), c.presses.end());
        OzmArray indices = nullptr;
        int count = 0;
        ASSERT_EQ(TkMenuUtilSelect("TkPick", kChoices, &indices, &count), c.result) << c.presses.back();
        EXPECT_TRUE(fake_host().open_menus.empty()) << "both menus closed";
        EXPECT_EQ(fake_host().menus["TkPick"].mode, 1);
        if (c.result != 0) {
            EXPECT_EQ(indices, nullptr);
            continue;
        }
        ASSERT_EQ(count, static_cast<int>(c.indices.size()));
        const int* got = static_cast<const int*>(indices);
        EXPECT_EQ(std::vector<int>(got, got + count), c.indices);
        OzmArrayFree(&indices);
    }
    // Marking all shows every entry highlighted; unmarking clears them again.
    fake_host() = FakeHost{};
    fake_host().presses = {"TkMenuUtilSelect/Select All", "TkMenuUtilSelect/Quit Sel"};
    OzmArray indices = nullptr;
    int count = 0;
    TkMenuUtilSelect("TkPick", kChoices, &indices, &count);
    EXPECT_EQ(fake_host().menus["TkPick"].highlighted, (std::set<std::string>{"red", "green", "blue"}));
}

TEST(Menus, ActionsCloseMenus) {
    fake_host() = FakeHost{};
    fake_host().menus["A"];
    fake_host().menus["B"];
    int id = 0;
    OzmMenuCreate(0, "A", &id);
    OzmMenuCreate(1, "B", &id);
    int variable = 0;
    EXPECT_EQ(OzmUtilAssign(&variable, 42), 0);
    EXPECT_EQ(variable, 42);
    EXPECT_EQ(fake_host().open_menus, std::vector<std::string>{"A"});
    OzmMenuCreate(1, "B", &id);
    EXPECT_EQ(OzmUtilMenuKill(nullptr, 2), 0);
    EXPECT_TRUE(fake_host().open_menus.empty());
    OzmMenuCreate(0, "A", &id);
    EXPECT_EQ(OzmUtilMenubuttonDeleteWithStatus(nullptr, 9), 0);
    EXPECT_EQ(fake_host().closed_with["A"], 9);
}

} // namespace
