// Component sets: members of one set in one palette follow each other's attribute changes, action
// changes and action results; other palettes and other sets stay apart.
#include "start.h"

#include "ui/events/commands/commands.h"
#include "ui/kernel/action_dispatch.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/detail/class_record.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

int Nothing(void*, void*) {
    return 1;
}

class Sets : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(StartToolkit()); }
    void SetUp() override {
        ASSERT_EQ(ui_testing::create_device("sets", "(Dialog sets (Components (CheckButton a) (CheckButton b)"
                                                    " (CheckButton c) (CheckButton d)) (Resources))"),
                  0);
        ui_testing::run_until_idle();
    }
    void TearDown() override { ui_testing::destroy_device("sets"); }

    static DBHandle C(const char* name) { return ui_testing::component("sets", name); }
    static int Int(const char* name, int attribute) { return _ui_attr_retrieve_int(C(name), attribute); }
    // Label is a wide text.
    static std::u16string Label(const char* name) {
        const auto* text = static_cast<const char16_t*>(_ui_attr_retrieve_ptr(C(name), uiattr::kLabel));
        return text != nullptr ? text : u"";
    }
    static int Join(const char* name, int id) { return ui_modify("sets", name, uiattr::k_CompSetID, id, 0); }
    static int Relabel(const char* name, const char16_t* text) {
        return ui_modify("sets", name, uiattr::kLabel, text, 0);
    }
    // The modify slot calls of the attribute, by component name.
    static std::vector<std::string> Modifies(int attribute) {
        std::vector<std::string> found;
        for (const std::string& line : ui_testing::slot_log_take()) {
            const std::string suffix = " " + std::to_string(attribute);
            if (line.rfind("modify ", 0) == 0 && line.size() > suffix.size() &&
                line.compare(line.size() - suffix.size(), suffix.size(), suffix) == 0) {
                found.push_back(line);
            }
        }
        return found;
    }
};

TEST_F(Sets, AModifyOfOneMemberReachesEachMemberOnceAndNoOtherComponent) {
    ASSERT_EQ(Join("a", 5), 0);
    ASSERT_EQ(Join("b", 5), 0);
    ASSERT_EQ(Join("c", 6), 0);
    ui_testing::slot_log_take();
    ASSERT_EQ(Relabel("b", u"shared"), 0);
    EXPECT_EQ(Label("a"), u"shared");
    EXPECT_EQ(Label("b"), u"shared");
    EXPECT_NE(Label("c"), u"shared") << "another set";
    EXPECT_NE(Label("d"), u"shared") << "set id 0 is no set";
    const std::string id = std::to_string(uiattr::kLabel);
    EXPECT_EQ(Modifies(uiattr::kLabel), (std::vector<std::string>{"modify a " + id, "modify b " + id}));

    // A component of set 0 changes alone.
    ASSERT_EQ(Relabel("d", u"alone"), 0);
    EXPECT_EQ(Label("a"), u"shared");
}

TEST_F(Sets, ANewMemberStartsWithTheFirstMembersPropagatedValuesAndActions) {
    ASSERT_EQ(Join("a", 7), 0);
    ASSERT_EQ(Join("b", 7), 0);
    ASSERT_EQ(Relabel("a", u"first"), 0);
    ASSERT_EQ(
        _ui_krn_add_action(C("a"), UI_ACTIVATE_ACTION, reinterpret_cast<void*>(Nothing), nullptr, nullptr),
        0);
    EXPECT_EQ(_ui_krn_action_is_set(C("b"), UI_ACTIVATE_ACTION), 1) << "an added action reaches every member";
    EXPECT_EQ(_ui_krn_action_is_set(C("c"), UI_ACTIVATE_ACTION), 0);
    ASSERT_EQ(Join("c", 7), 0);
    EXPECT_EQ(Label("c"), u"first");
    EXPECT_EQ(_ui_krn_action_is_set(C("c"), UI_ACTIVATE_ACTION), 1);

    // Removing it from one member removes it from all; the member asked holds a second record of the
    // function, which goes too (once from it, once as a member).
    ASSERT_EQ(_ui_krn_class_add_action_callback(C("b"), UI_ACTIVATE_ACTION, reinterpret_cast<void*>(Nothing),
                                                nullptr, nullptr),
              0);
    int count = 0;
    ASSERT_EQ(_ui_krn_get_action_callbacks(C("b"), UI_ACTIVATE_ACTION, &count, nullptr, nullptr, nullptr), 0);
    ASSERT_EQ(count, 2);
    ASSERT_EQ(_ui_krn_remove_action(C("b"), UI_ACTIVATE_ACTION, reinterpret_cast<void*>(Nothing)), 0);
    for (const char* name : {"a", "b", "c"}) {
        EXPECT_EQ(_ui_krn_action_is_set(C(name), UI_ACTIVATE_ACTION), 0) << name;
    }
}

TEST_F(Sets, LeavingTheSetOrMovingToAnotherPaletteStopsPropagation) {
    ASSERT_EQ(Join("a", 8), 0);
    ASSERT_EQ(Join("b", 8), 0);
    ASSERT_EQ(Join("c", 8), 0);
    ASSERT_EQ(Join("b", 0), 0);
    const uiCmdPaletteId other = _uicmd_palette_create("sets other");
    ASSERT_NE(other, 0u);
    ASSERT_EQ(ui_modify("sets", "c", uiattr::k_PaletteID, reinterpret_cast<void*>(uintptr_t(other)), 0), 0);
    ASSERT_EQ(Relabel("a", u"moved"), 0);
    EXPECT_EQ(Label("a"), u"moved");
    EXPECT_NE(Label("b"), u"moved") << "left the set";
    EXPECT_NE(Label("c"), u"moved") << "moved to another palette";

    // A destroyed member is gone from its set: a later change reaches only the live members.
    ASSERT_EQ(ui_testing::create_device("more", "(Dialog more (Components (CheckButton x)) (Resources))"), 0);
    ASSERT_EQ(ui_modify("more", "x", uiattr::k_CompSetID, 8, 0), 0);
    const auto* label = static_cast<const char16_t*>(
        _ui_attr_retrieve_ptr(ui_testing::component("more", "x"), uiattr::kLabel));
    EXPECT_EQ(std::u16string(label != nullptr ? label : u""), u"moved")
        << "joined with the first member's propagated label";
    ui_testing::destroy_device("more");
    ui_testing::slot_log_take();
    ASSERT_EQ(Relabel("a", u"after"), 0);
    EXPECT_EQ(Modifies(uiattr::kLabel),
              (std::vector<std::string>{"modify a " + std::to_string(uiattr::kLabel)}));
}

TEST_F(Sets, ASetWideOperationRunsOnEveryOtherMemberAndOthersStayWithTheirOwn) {
    constexpr int kIncrementInteger = 2006;
    constexpr int kDialogReconfigure = 2002;
    ASSERT_EQ(Join("a", 11), 0);
    ASSERT_EQ(Join("b", 11), 0);
    // The test class has neither operation: each component that runs one reports it.
    struct Case {
        int operation;
        bool reaches_b;
    };
    for (const Case& c : {Case{kIncrementInteger, true}, Case{kDialogReconfigure, false}}) {
        ::testing::internal::CaptureStderr();
        ui_do_operation("sets", "a", c.operation, 1);
        const std::string report = ::testing::internal::GetCapturedStderr();
        const std::string code = std::to_string(c.operation);
        EXPECT_NE(report.find("operation " + code + ", for component: a@sets"), std::string::npos) << report;
        EXPECT_EQ(report.find("operation " + code + ", for component: b@sets") != std::string::npos,
                  c.reaches_b)
            << report;
        EXPECT_EQ(report.find("for component: c@sets"), std::string::npos) << report;
    }
}

TEST_F(Sets, AToggleMembersActionCopiesSetToTheOthers) {
    ASSERT_EQ(Join("a", 9), 0);
    ASSERT_EQ(Join("b", 9), 0);
    ASSERT_TRUE(ui_testing::click(C("a")));
    ui_testing::run_until_idle();
    EXPECT_EQ(Int("a", uiattr::kSet), 1);
    EXPECT_EQ(Int("b", uiattr::kSet), 1);
    EXPECT_EQ(Int("c", uiattr::kSet), 0);
}

std::vector<std::string> pre_calls;
std::vector<std::string> post_calls;

int CountPre(DBHandle component, int) {
    pre_calls.push_back(db_key_name(component));
    return 1;
}

int CountPost(DBHandle component, int, int) {
    post_calls.push_back(db_key_name(component));
    return 1;
}

// Before a member's action each of its result attributes is copied to every other member, which is
// told once per attribute; after it, each other member is told once.
TEST(SetActions, OtherMembersAreToldOncePerResultAttribute) {
    ASSERT_TRUE(StartToolkit());
    ASSERT_EQ(ui_testing::create_device("acts", "(Dialog acts (Components (DrawingArea p) (DrawingArea q)"
                                                " (CheckButton r) (CheckButton s)) (Resources))"),
              0);
    for (const auto& [name, id] : {std::pair{"p", 21}, {"q", 21}, {"r", 22}, {"s", 22}}) {
        ASSERT_EQ(ui_modify("acts", name, uiattr::k_CompSetID, id, 0), 0) << name;
    }
    const auto member = [](const char* name) { return ui_testing::component("acts", name); };
    struct Case {
        const char* acting;
        const char* other;
        int action;
        int told_before;
        int copied; // the result attribute whose value the other member takes
    };
    const Case cases[] = {
        {"p", "q", UI_LBUTTON_ARM_ACTION, 2, uiattr::k_KeyPressed},
        {"p", "q", UI_KEY_ACTION, 1, uiattr::k_KeyPressed},
        {"r", "s", UI_ACTIVATE_ACTION, 1, uiattr::kSet},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.acting) + " " + std::to_string(c.action));
        ui_class_record* record = ui_krn_class_record_of(member(c.acting));
        ASSERT_NE(record, nullptr);
        const auto saved = record->methods;
        record->methods.pre_callback = CountPre;
        record->methods.post_callback = CountPost;
        const int value = 1 - _ui_attr_retrieve_int(member(c.other), c.copied);
        ASSERT_EQ(_ui_attr_modify(member(c.acting), c.copied, value, 0), 0);
        pre_calls.clear();
        post_calls.clear();
        _ui_krn_pre_action(member(c.acting), c.action);
        EXPECT_EQ(std::count(pre_calls.begin(), pre_calls.end(), c.other), c.told_before);
        EXPECT_EQ(_ui_attr_retrieve_int(member(c.other), c.copied), value);
        _ui_krn_post_action(member(c.acting), c.action, 1);
        EXPECT_EQ(std::count(post_calls.begin(), post_calls.end(), c.other), 1);
        record->methods = saved;
    }
    ui_testing::destroy_device("acts");
}

TEST_F(Sets, AnActionChangeOnAMemberWithoutASetEntryIsReported) {
    // The set id written past the kernel's modify joins nothing.
    ASSERT_EQ(_ui_attr_modify(C("d"), uiattr::k_CompSetID, 4242, 0), 0);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(_ui_component_set_add_action(C("d"), UI_ACTIVATE_ACTION, reinterpret_cast<void*>(Nothing),
                                           nullptr, nullptr),
              -1);
    const std::string report = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(report.find("_ui_component_set_add_action: Failed to get component set ID list"),
              std::string::npos)
        << report;
    // Set id 0 answers 0 at once.
    EXPECT_EQ(_ui_component_set_set_action(C("c"), UI_ACTIVATE_ACTION, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(_ui_component_set_representative(C("c")), C("c"));
}

} // namespace
