// Command groups: the priority a group takes from its first available member, its members as an
// array, and whether a member stores every attribute the group shares.
#include "ui/events/commands/commands.h"
#include "ui/events/commands/detail/records.h"

#include "start.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/commands.h"

#include "basictk/rtlcore/srcwrappers/memory.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Builds small command groups and checks what the group functions return, store and write to the
// trail. SetUp defines the active palette first, because Member and Group put their commands into
// it and the tests pass its id on to the priority, access and execute calls. A member counts as
// refused when Member attached RefuseAll to it; otherwise it has no access function at all. The
// linked-component test works in the palette of a device that it creates and destroys itself.
int GroupAction(uiCmdCommand*, uiCmdValue*, void*) {
    return 0;
}

// Ignores both arguments, so the refusal does not depend on how the access check is made.
int RefuseAll(int, void*) {
    return ACCESS_UNAVAILABLE;
}

// Members in reverse.
int ReverseOrder(uiCmdCommand** members, int count, uiCmdCommand** ordered) {
    // Slot i takes member count - 1 - i: with two members, ordered[0] gets members[1] and
    // ordered[1] gets members[0]. The output needs room for count pointers, and a count of 0
    // writes nothing.
    for (int i = 0; i < count; ++i) {
        ordered[i] = members[count - 1 - i];
    }
    return 0;
}

class Groups : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(StartToolkit()); }

    void SetUp() override {
        palette_ = uicmd_define_palette("p.groups", UI_PAL_GUI_UPDATE, nullptr);
        _uicmd_palette_set_active(palette_, 1);
    }
    uiCmdCommand* Member(const std::string& name, int32_t priority, bool available) {
        uiCmdCommand* command = uicmd_define_command(name.c_str(), UI_CMD_TYPE_PUSH, GroupAction, "GroupAction");
        _uicmd_palette_add_command(palette_, command);
        if (!available) {
            uicmd_command_add_access(command, RefuseAll, nullptr, "refuse");
        }
        uicmd_cmd_set_priority(command, priority);
        return command;
    }
    // Members are added in vector order, which is also the order the array inquiry gives back. The
    // flags are 0, so a test that needs UI_CMD_GROUP_SHARES_ATTRS defines its group itself.
    uiCmdCommand* Group(const std::string& name, const std::vector<uiCmdCommand*>& members) {
        uiCmdCommand* group = uicmd_define_group(name.c_str(), 0);
        _uicmd_palette_add_command(palette_, group);
        for (uiCmdCommand* member : members) {
            uicmd_group_add_member(group, member);
        }
        return group;
    }
    uiCmdPaletteId palette_ = 0;
};

TEST_F(Groups, AGroupTakesThePriorityOfItsFirstAvailableMemberWhenThatOneIsSet) {
    struct Case {
        const char* name;
        std::vector<std::pair<int32_t, bool>> members; // priority, available
        bool reversed;
        // The group is given 3 before the lookup, so an expected 3 means no member's priority was
        // taken, and another number tells which member supplied it.
        int32_t expected;
    };
    // The first case passes over the 5, whose member refuses, and takes 7. In the second the
    // search ends at the available member with the unset priority, so the 7 behind it is not used
    // and the group's 3 stands. The third finds nobody available and keeps 3. The last asks in
    // reverse, so 6 comes before 4.
    const std::vector<Case> cases = {
        {"skips.refused", {{5, false}, {7, true}}, false, 7},
        {"unset.member", {{5, false}, {UI_CMD_PRIORITY_UNSET, true}, {7, true}}, false, 3},
        {"none.available", {{5, false}}, false, 3},
        {"by.order", {{4, true}, {6, true}}, true, 6},
    };
    for (const Case& c : cases) {
        std::vector<uiCmdCommand*> members;
        for (size_t i = 0; i < c.members.size(); ++i) {
            // Case name and index form the command name, such as skips.refused.0, which keeps the
            // commands of different cases apart.
            members.push_back(Member(std::string(c.name) + "." + std::to_string(i), c.members[i].first,
                                     c.members[i].second));
        }
        uiCmdCommand* group = Group(std::string(c.name) + ".group", members);
        if (c.reversed) {
            uicmd_group_set_order(group, ReverseOrder, "ReverseOrder");
        }
        uicmd_cmd_set_priority(group, 3);
        // The last argument selects the source: 0 reads the stored priority, 1 searches the
        // members. The read with 0 must come first, because the search stores what it finds in the
        // group, as the third check shows.
        EXPECT_EQ(_uicmd_command_get_priority(group, palette_, nullptr, 0), 3) << c.name << ": stored only";
        EXPECT_EQ(_uicmd_command_get_priority(group, palette_, nullptr, 1), c.expected) << c.name;
        EXPECT_EQ(uicmd_cmd_get_priority(group), c.expected) << c.name << ": and kept";
    }
    // A command that is not a group has no members to search, so even the lookup with 1 gives its
    // own 9.
    uiCmdCommand* plain = Member("plain.priority", 9, true);
    EXPECT_EQ(_uicmd_command_get_priority(plain, palette_, nullptr, 1), 9);
}

TEST_F(Groups, TheMembersComeAsAFreshArrayOnlyForAGroup) {
    uiCmdCommand* a = Member("list.a", 1, true);
    uiCmdCommand* b = Member("list.b", 1, true);
    uiCmdCommand* group = Group("list.group", {a, b});
    // Set to show that the inquiry does not use it: in reverse order the array would begin with b.
    uicmd_group_set_order(group, ReverseOrder, "ReverseOrder");
    uiCmdCommand** members = nullptr;
    int count = -1;
    ASSERT_EQ(_uicmd_command_group_cmd_inquire(group, &members, &count), 0);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(members[0], a) << "in list order, not the order function's";
    EXPECT_EQ(members[1], b);
    // The caller releases the array, but not the commands it points to; a and group are still used
    // below.
    freemem(members);

    struct Refused {
        uiCmdCommand* group;
        bool outputs;
        const char* report;
    };
    // Each row spoils one argument: no group, a plain command in its place, or a null array
    // output. The count pointer stays valid throughout, so one missing output is enough for the
    // refusal.
    for (const Refused& r : {Refused{nullptr, true, "Command group is NULL"},
                             Refused{a, true, "This not command group"},
                             Refused{group, false, "Output arguments is NULL"}}) {
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(_uicmd_command_group_cmd_inquire(r.group, r.outputs ? &members : nullptr, &count), -1);
        const std::string errors = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(errors.find(r.report), std::string::npos) << errors;
    }
}

TEST_F(Groups, AMemberSharesTheGroupsAttributesOnceItStoresEachOfThem) {
    uiCmdCommand* member = Member("shared.member", 1, true);
    uiCmdCommand* group = Group("shared.group", {member});
    uicmd_group_share_attribute(group, uiattr::kSensitive);
    EXPECT_EQ(_uicmd_command_group_is_shared_attrs(group, member), 0);
    // The call takes pairs of attribute and value and ends at the 0. Nothing is set on the group
    // here, so the answer changes from 0 to 1 because the member now stores kSensitive.
    ASSERT_EQ(uicmd_default_modify(member, nullptr, uiattr::kSensitive, 1, 0), 0);
    EXPECT_EQ(_uicmd_command_group_is_shared_attrs(group, member), 1);
    // The arguments are swapped: the plain command stands where the group belongs, and it has no
    // shared attributes that the other could lack.
    EXPECT_EQ(_uicmd_command_group_is_shared_attrs(member, group), 1) << "a plain command shares all";
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(_uicmd_command_group_is_shared_attrs(group, nullptr), 0);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("Invalid NULL command id"), std::string::npos);
}

TEST_F(Groups, AnAvailableMemberIsChosenOnlyWhenItStoresTheSharedAttributes) {
    uiCmdCommand* refused = Member("chosen.refused", 1, false);
    uiCmdCommand* member = Member("chosen.member", 1, true);
    uiCmdCommand* group = uicmd_define_group("chosen.group", UI_CMD_GROUP_SHARES_ATTRS);
    _uicmd_palette_add_command(palette_, group);
    uicmd_group_add_member(group, refused);
    uicmd_group_add_member(group, member);
    uicmd_group_share_attribute(group, uiattr::kSensitive);
    EXPECT_EQ(_uicmd_command_group_is_accessible(group, palette_, nullptr, 0, 0, 1), ACCESS_AVAILABLE);
    // Availability and choice are separate results. One available member makes the group
    // available, yet chosen stays null until that member stores the shared attribute.
    EXPECT_EQ(group->definition->chosen, nullptr) << "the member lacks the shared attribute";
    ASSERT_EQ(uicmd_default_modify(member, nullptr, uiattr::kSensitive, 1, 0), 0);
    EXPECT_EQ(_uicmd_command_group_is_accessible(group, palette_, nullptr, 0, 0, 1), ACCESS_AVAILABLE);
    EXPECT_EQ(group->definition->chosen, member);
}

// Reads the whole file that StartToolkit names for the trail, newlines included, since the
// searches rely on them. If the file cannot be opened, the result is empty.
std::string Recorded() {
    std::ifstream in("commands_recorded.txt");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST_F(Groups, EachMemberThatRanIsNamedInTheTrail) {
    uiCmdCommand* refused = Member("noted.refused", 1, false);
    uiCmdCommand* group = Group("noted.group", {refused, Member("noted.a", 1, true), Member("noted.b", 1, true)});
    uiCmdValue none;
    uicmd_init_value(&none, UI_CMD_VAL_NONE);
    _uicmd_cmd_group_execute(group, palette_, nullptr, none, nullptr);
    const std::string text = Recorded();
    EXPECT_NE(text.find("! Executed sub-command noted.a.\n"), std::string::npos) << text;
    EXPECT_NE(text.find("! Executed sub-command noted.b.\n"), std::string::npos) << text;
    // Searched without the leading mark and the newline, so the sentence would be found in a
    // looser form too.
    EXPECT_EQ(text.find("Executed sub-command noted.refused."), std::string::npos) << "it failed";
}

std::vector<std::string> attr_changes;

// One call adds one entry, for example "looks looks.member looks five".
void AttrChanged(uiCmdCommand* group, uiCmdCommand* member, const char* device, const char* component, void*) {
    attr_changes.push_back(std::string(group->name) + " " + member->name + " " + device + " " + component);
}

// A group linked to a component shows its chosen member's shared attributes there, and keeps them.
TEST_F(Groups, TheChosenMembersSharedAttributesReachTheLinkedComponent) {
    uiCmdCommand* member = Member("looks.member", 1, true);
    ASSERT_EQ(uicmd_default_modify(member, nullptr, uiattr::kLabel, u"Bold", uiattr::kBackgroundColor, 0x123, 0),
              0);
    // Defined and filled before the device is created, because the device's resource text refers
    // to the group by name.
    uiCmdCommand* group = uicmd_define_group("looks", UI_CMD_GROUP_SHARES_ATTRS);
    uicmd_group_add_member(group, member);
    uicmd_group_share_attribute(group, uiattr::kLabel);
    uicmd_group_share_attribute(group, uiattr::kBackgroundColor);
    ASSERT_EQ(uicmd_group_set_attr_change(group, AttrChanged, nullptr), 0);
    ::testing::internal::CaptureStderr();
    ASSERT_EQ(ui_testing::create_device("looks", "(Dialog looks (Components (CheckButton five))"
                                                 " (Resources (five.ActivateCommand \"looks\")))"),
              0);
    ::testing::internal::GetCapturedStderr();
    const DBHandle five = ui_testing::component("looks", "five");
    const uiCmdPaletteId palette = ShowingPaletteOf(five);
    // Cleared after the device is created and its palette activated, so the log covers just the
    // two updates below.
    attr_changes.clear();
    EXPECT_EQ(_uicmd_command_update(group, palette, _uicmd_palette_get_context(palette)), 1);
    EXPECT_EQ(group->definition->chosen, member);
    const auto* label = static_cast<const char16_t*>(_ui_attr_retrieve_ptr(five, uiattr::kLabel));
    EXPECT_EQ(std::u16string(label != nullptr ? label : u""), u"Bold");
    EXPECT_EQ(_ui_attr_retrieve_int(five, uiattr::kBackgroundColor), 0x123);
    EXPECT_EQ(uicmd_default_attr_stored(group, nullptr, uiattr::kLabel), 1) << "the group keeps them";
    EXPECT_EQ(_uicmd_command_update(group, palette, _uicmd_palette_get_context(palette)), 1);
    // Two shared attributes and two updates still give a single entry: the callback is told once
    // for the component, and the second update finds nothing new to tell.
    EXPECT_EQ(attr_changes, std::vector<std::string>{"looks looks.member looks five"}) << "told once";
    ui_testing::destroy_device("looks");
}

} // namespace
