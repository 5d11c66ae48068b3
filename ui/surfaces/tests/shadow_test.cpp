// The Shadow over components of a dialog with the native layer: its association, the trail form of
// its target, and the input it turns into its actions (clicks, double clicks, moves, bands,
// crossings), driven by injected input on the virtual clock.
#include "ui/kernel/action_list.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/genclass.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/msg/msg.h"
#include "ui/kernel/operations.h"
#include "ui/native/views.h"
#include "ui/surfaces/detail/shadow_internal.h"
#include "ui/testing/fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace uiattr;
using shadow::k_ResizeMark;
using shadow::k_Target;
using shadow::k_TargetInfo;
using shadow::k_TargetX;
using shadow::k_Targety;
namespace win = plat::win;

enum : int { kStartMove = 2079, kEndMove = 2080, kGetTargetInfo = 2147, kIsResourceAttr = 2354 };

std::string Messages(const std::function<void()>& body) {
    ::testing::internal::CaptureStderr();
    body();
    return ::testing::internal::GetCapturedStderr();
}

int Num(DBHandle component, int attribute) {
    return _ui_attr_retrieve_int(component, attribute);
}

DBHandle HandleOf(DBHandle component, int attribute) {
    return DBHandle(uint32_t(_ui_attr_retrieve_int(component, attribute)));
}

std::string Path(DBHandle component) {
    return _ui_msg_component_path(component);
}

std::vector<std::string> TargetInfo(DBHandle shadow) {
    char** texts = nullptr;
    const int count = _ui_attr_retrieve(shadow, k_TargetInfo, &texts);
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i) {
        out.emplace_back(texts[i] != nullptr ? texts[i] : "");
    }
    return out;
}

int PlayTargetInfo(DBHandle shadow, const std::vector<std::string>& texts) {
    std::vector<const char*> words;
    for (const std::string& t : texts) {
        words.push_back(t.c_str());
    }
    return _ui_krn_class_modify(shadow, k_TargetInfo, int(words.size()), intptr_t(words.data()), 0);
}

uiView* FirstView(DBHandle component) {
    void** parts = nullptr;
    return _ui_attr_retrieve(component, k_ClassParts, &parts) >= 0 && parts != nullptr
               ? static_cast<uiView*>(parts[0])
               : nullptr;
}

// Ends the Shadow's move, dropping what it hands out.
int EndMove(DBHandle shadow) {
    char* dialog = nullptr;
    char* name = nullptr;
    int32_t rect[4];
    int32_t point[2];
    const int result = _ui_krn_do_operation_v(shadow, kEndMove, &dialog, &name, rect, point);
    _ui_krn_free_block(dialog);
    _ui_krn_free_block(name);
    return result;
}

const char* ActionName(int action) {
    switch (action) {
    case UI_LBUTTON_ARM_ACTION:
        return "ARM";
    case UI_LBUTTON_DISARM_ACTION:
        return "DISARM";
    case UI_LBUTTON_ACTIVATE_ACTION:
        return "ACTIVATE";
    case UI_LBUTTON_DBLCLK_ACTION:
        return "DBLCLK";
    case UI_ENTER_ACTION:
        return "ENTER";
    case UI_EXIT_ACTION:
        return "EXIT";
    case UI_GRAB_REMOVED_ACTION:
        return "GRAB_REMOVED";
    default:
        return "?";
    }
}

// What the callbacks heard: "<shadow> <action>", with "<target> x y" for the crossings.
std::vector<std::string>& Heard() {
    static std::vector<std::string> heard;
    return heard;
}

int Log(void* data1, void* data2) {
    const auto shadow = DBHandle(reinterpret_cast<uintptr_t>(data2));
    const int action = int(reinterpret_cast<intptr_t>(data1));
    std::string line = std::string(db_key_name(shadow)) + " " + ActionName(action);
    if (action == UI_ENTER_ACTION || action == UI_EXIT_ACTION) {
        const DBHandle target = HandleOf(shadow, k_Target);
        line += std::string(" ") + (target != DB_NULL_HANDLE ? db_key_name(target) : "-") + " " +
                std::to_string(Num(shadow, k_TargetX)) + " " + std::to_string(Num(shadow, k_Targety));
    }
    Heard().push_back(line);
    return 0;
}

class ShadowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(ui_testing::start()); }
    void SetUp() override { Heard().clear(); }
    void TearDown() override {
        if (device_ != "none") {
            ui_testing::destroy_device(device_);
        }
        device_ = "none";
        // Nothing of one case's pointer reaches the next.
        win::test::mouse_move(1270, 1010);
        ui_testing::advance(1000);
    }

    // Three buttons in a column and the Shadows asked for, each over its button (Shadows are made by
    // the program: resource text has no place for them).
    void Make(const std::vector<std::pair<const char*, const char*>>& shadows = {{"s", "c"}}) {
        static int made = 0;
        if (device_ != "none") {
            ui_testing::destroy_device(device_);
        }
        device_ = "sh" + std::to_string(++made);
        const std::string text = "(Dialog " + device_ +
                                 " (Components (PushButton a) (PushButton b) (PushButton c))"
                                 " (Resources (.Layout (Grid (Rows 1 1 1) (Cols 1) a b c))"
                                 " (a.Label \"Alpha\") (b.Label \"Beta\") (c.Label \"Gamma\")))";
        ASSERT_EQ(ui_testing::create_device(device_, text), 0);
        ui_testing::run_until_idle();
        const DBHandle dialog = Named(device_.c_str());
        for (const auto& [name, over] : shadows) {
            const DBHandle shadow = _ui_krn_create_component(dialog, name, uintptr_t("Shadow"), kComponent, over, 0);
            ASSERT_NE(shadow, DB_NULL_HANDLE);
            ASSERT_EQ(_ui_krn_manage(shadow), 1);
        }
        ui_testing::run_until_idle();
    }
    void Listen(const char* shadow, std::initializer_list<int> actions) {
        const DBHandle component = Named(shadow);
        for (const int action : actions) {
            ASSERT_EQ(_ui_krn_class_add_action(component, action, reinterpret_cast<void*>(Log),
                                               reinterpret_cast<void*>(intptr_t(action)),
                                               reinterpret_cast<void*>(uintptr_t(component))),
                      0);
        }
    }
    DBHandle Named(const char* name) const { return ui_testing::component(device_, name); }
    std::string device_ = "none";
};

// ---------------------------------------------------------------- association

// A new Shadow lies over its associate's view, and the two name each other.
TEST_F(ShadowTest, LiesOverItsAssociate) {
    Make();
    const DBHandle s = Named("s");
    const DBHandle c = Named("c");
    EXPECT_EQ(HandleOf(s, k_Associate), c);
    EXPECT_EQ(HandleOf(c, k_Shadow), s);
    uiView* view = FirstView(s);
    uiView* under = FirstView(c);
    ASSERT_NE(view, nullptr);
    ASSERT_NE(under, nullptr);
    EXPECT_EQ(view->parent, under->parent);
    EXPECT_EQ(view->hidden, 0u);
    EXPECT_EQ(std::vector<int>({view->x, view->y, view->width, view->height}),
              std::vector<int>({under->x, under->y, under->width, under->height}));
    EXPECT_EQ(Num(s, k_Width), under->width);
}

// The Shadow draws nothing: the dialog looks the same with it over a button as without it, also once
// the pointer rests on it.
TEST_F(ShadowTest, DrawsNothingOverItsAssociate) {
    Make({});
    const win::test::Image without = ui_testing::snapshot(Named(device_.c_str()));
    ASSERT_GT(without.width, 0);
    const DBHandle s = _ui_krn_create_component(Named(device_.c_str()), "s", uintptr_t("Shadow"), kComponent, "c", 0);
    ASSERT_EQ(_ui_krn_manage(s), 1);
    ui_testing::run_until_idle();
    ASSERT_NE(FirstView(s), nullptr);
    EXPECT_TRUE(ui_testing::snapshot(Named(device_.c_str())) == without);
    ASSERT_TRUE(ui_testing::move_at(s, 3, 3));
    ui_testing::advance(100);
    EXPECT_TRUE(ui_testing::snapshot(Named(device_.c_str())) == without);
}

// `Component` names the associate: a name of no component is refused and the association stays, an
// empty one detaches, another component takes the Shadow over.
TEST_F(ShadowTest, ComponentChangesTheAssociation) {
    struct Case {
        const char* name;
        const char* associate; // null: none
        bool refused;
    } const cases[] = {
        {"nothing", "c", true},
        {"", nullptr, false},
        {"a", "a", false},
    };
    for (const Case& k : cases) {
        Make();
        const DBHandle s = Named("s");
        int result = 0;
        const std::string messages = Messages([&] { result = _ui_krn_modify(s, kComponent, k.name, 0); });
        ui_testing::run_until_idle();
        const std::string refusal = "Attempt to associate shadow: " + Path(s) + ", with non-existent component: " +
                                    k.name;
        EXPECT_EQ(result == -1, k.refused) << k.name;
        EXPECT_EQ(messages.find(refusal) != std::string::npos, k.refused) << k.name << ": " << messages;
        const DBHandle expected = k.associate != nullptr ? Named(k.associate) : DB_NULL_HANDLE;
        EXPECT_EQ(HandleOf(s, k_Associate), expected) << k.name;
        EXPECT_EQ(HandleOf(Named("c"), k_Shadow), k.associate != nullptr && std::string(k.associate) == "c"
                                                          ? s
                                                          : DB_NULL_HANDLE)
            << k.name;
        if (k.associate == nullptr) {
            EXPECT_EQ(FirstView(s), nullptr) << "a detached Shadow catches no input";
            continue;
        }
        EXPECT_EQ(HandleOf(expected, k_Shadow), s) << k.name;
        ASSERT_NE(FirstView(s), nullptr);
        EXPECT_EQ(FirstView(s)->y, FirstView(expected)->y) << k.name;
    }
}

// A Shadow lying beside its associate's view shows that view again when it lets it go: on a new
// association and when the Shadow is destroyed.
TEST_F(ShadowTest, LettingGoShowsTheAssociatesViewAgain) {
    for (const bool destroy : {false, true}) {
        Make();
        const DBHandle s = Named("s");
        uiView* under = FirstView(Named("c"));
        ASSERT_NE(under, nullptr);
        ASSERT_EQ(FirstView(s)->parent, under->parent) << "a sibling of the associate's view";
        _ui_view_show(under, 1);
        ASSERT_NE(under->hidden, 0u);
        if (destroy) {
            ASSERT_EQ(_ui_krn_destroy_sub_tree(s), 0);
        } else {
            ASSERT_EQ(_ui_krn_modify(s, kComponent, "a", 0), 0);
        }
        ui_testing::run_until_idle();
        EXPECT_EQ(under->hidden, 0u) << (destroy ? "destroyed" : "associated anew");
    }
}

// Over the Shadow the associate's help text is the Shadow's, for the help bubble.
TEST_F(ShadowTest, TakesTheHelpTextOfItsAssociate) {
    Make();
    const DBHandle s = Named("s");
    ASSERT_EQ(_ui_krn_modify(Named("c"), kHelpText, u"Gamma help", 0), 0);
    ASSERT_TRUE(ui_testing::move_at(s, 3, 3));
    ASSERT_TRUE(ui_testing::move_at(s, 4, 4));
    const auto* help = static_cast<const char16_t*>(_ui_attr_retrieve_ptr(s, kHelpText));
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(std::u16string(help), u"Gamma help");
}

// ---------------------------------------------------------------- the trail form of the target

// Before every button action the target goes into `_TargetInfo`: its dialog and name, the position as
// per-mille of its size (in 64 bits, also beyond the target) and the key state; no target records empty
// names, zeros and the key text of the last record that had one.
TEST_F(ShadowTest, TargetInfoRecordsPerMilleOfTheTarget) {
    struct Case {
        int32_t width, height, x, y;
        std::vector<std::string> expected_tail; // per-mille x, y, key
    } const cases[] = {
        {200, 50, 50, 25, {"250", "500", "7"}},
        {0, 0, 50, 25, {"0", "0", "7"}},
        // Outside the target, as while a button is held: truncated toward zero.
        {200, 50, 400, -10, {"2000", "-200", "7"}},
        {200, 50, -3, 1, {"-15", "20", "7"}},
        // Far beyond the target: 3,000,000 x 1000 does not fit in 32 bits.
        {30000, 30000, 3000000, 15000, {"100000", "500", "7"}},
    };
    Make();
    const DBHandle s = Named("s");
    const DBHandle a = Named("a");
    for (const Case& k : cases) {
        _ui_attr_modify(a, k_Width, k.width, 0);
        _ui_attr_modify(a, k_Height, k.height, 0);
        _ui_attr_modify(s, k_Target, intptr_t(uint32_t(a)), 0);
        _ui_attr_modify(s, k_TargetX, k.x, 0);
        _ui_attr_modify(s, k_Targety, k.y, 0);
        _ui_attr_modify(s, k_KeyPressed, 7, 0);
        ASSERT_EQ(shadow::_ui_shadow_set_target_info(s), 0);
        std::vector<std::string> expected{device_, "a"};
        expected.insert(expected.end(), k.expected_tail.begin(), k.expected_tail.end());
        EXPECT_EQ(TargetInfo(s), expected) << k.width << " " << k.x;
    }
    _ui_attr_modify(s, k_Target, intptr_t(uint32_t(DB_NULL_HANDLE)), 0);
    ASSERT_EQ(shadow::_ui_shadow_set_target_info(s), 0);
    EXPECT_EQ(TargetInfo(s), (std::vector<std::string>{"", "", "0", "0", "7"}))
        << "without a target the key text is the last one recorded";
}

// A played `_TargetInfo` gives the target back: the per-mille over the target's size now (beyond the
// target as recorded, within what a position holds however large the number), the key; fewer than 4
// strings or an unknown name clear it.
TEST_F(ShadowTest, PlayedTargetInfoGivesTheTargetBack) {
    Make();
    const DBHandle s = Named("s");
    const DBHandle a = Named("a");
    _ui_attr_modify(a, k_Width, 400, 0);
    _ui_attr_modify(a, k_Height, 30, 0);
    struct Case {
        std::vector<std::string> texts;
        bool found;
        int32_t x, y, key;
    } const cases[] = {
        {{device_, "a", "250", "500", "9"}, true, 100, 15, 9},
        {{device_, "a", "250", "500"}, true, 100, 15, 0},
        {{device_, "a", "99999999999999999999", "-5", "x"}, true, INT32_MAX, 0, 0},
        {{device_, "a", "1000", "1000", "99999999999"}, true, 400, 30, INT32_MAX},
        {{device_, "a", "2000", "-1500", "1"}, true, 800, -45, 1},
        // Numbers past what 64 bits hold keep their sign.
        {{device_, "a", "9999999999999999999", "-30000000000000000000", "-9999999999999999999"}, true, INT32_MAX,
         INT32_MIN, INT32_MIN},
        {{device_, "nothing", "250", "500", "9"}, false, 0, 0, 9},
        {{"nodialog", "a", "250", "500", "9"}, false, 0, 0, 9},
        {{device_, "a", "250"}, false, 0, 0, 0},
        {{}, false, 0, 0, 0},
    };
    for (const Case& k : cases) {
        _ui_attr_modify(s, k_KeyPressed, 3, 0);
        _ui_attr_modify(s, k_TargetX, 77, 0);
        ASSERT_EQ(PlayTargetInfo(s, k.texts), 0) << k.texts.size();
        EXPECT_EQ(HandleOf(s, k_Target), k.found ? a : DB_NULL_HANDLE) << k.texts.size();
        EXPECT_EQ(Num(s, k_TargetX), k.x) << k.texts.size();
        EXPECT_EQ(Num(s, k_Targety), k.y) << k.texts.size();
        EXPECT_EQ(Num(s, k_KeyPressed), k.key) << k.texts.size();
    }
}

// GetTargetInfo without a target gives two empty names and the last position; a Shadow is no place for
// ShowResizeMarks in resources.
TEST_F(ShadowTest, TargetInfoOperationAndResourceAttributes) {
    Make();
    const DBHandle s = Named("s");
    _ui_attr_modify(s, k_Target, intptr_t(uint32_t(DB_NULL_HANDLE)), 0);
    _ui_attr_modify(s, k_TargetX, 12, 0);
    _ui_attr_modify(s, k_Targety, 34, 0);
    const char* dialog = nullptr;
    const char* name = nullptr;
    int32_t point[2] = {-1, -1};
    ASSERT_EQ(_ui_krn_do_operation_v(s, kGetTargetInfo, &dialog, &name, point), 0);
    EXPECT_STREQ(dialog, "");
    EXPECT_STREQ(name, "");
    EXPECT_EQ(point[0], 12);
    EXPECT_EQ(point[1], 34);
    for (const int attribute : {int(kShowResizeMarks), int(k_Rectangle), int(kAlwaysAllowEvents)}) {
        int32_t answer = 1;
        ASSERT_EQ(_ui_krn_do_operation_v(s, kIsResourceAttr, attribute, &answer), 0);
        EXPECT_EQ(answer, 0) << attribute;
    }
}

// ---------------------------------------------------------------- pointer input, moves and bands

// The eight 5 x 5 handles: corners and edge middles, the first that holds the point wins; sizes are
// taken in 32 bits, so a Shadow wider than 32767 still has its right-hand handles.
TEST_F(ShadowTest, ResizeMarkNamesTheHandleUnderThePoint) {
    struct Case {
        int x, y, w, h, mark;
    } const cases[] = {
        {2, 2, 100, 50, 5},    {49, 0, 100, 50, 1},    {97, 24, 100, 50, 8},  {50, 25, 100, 50, 0},
        {0, 46, 100, 50, 6},   {98, 49, 100, 50, 10},  {2, 23, 100, 50, 4},   {52, 48, 100, 50, 2},
        {96, 4, 100, 50, 9},   {5, 5, 100, 50, 0},     {69998, 2, 70000, 50, 9},
    };
    Make();
    const DBHandle s = Named("s");
    for (const Case& k : cases) {
        ASSERT_EQ(shadow::_ui_shadow_set_resize_mark(s, k.x, k.y, k.w, k.h), 0);
        EXPECT_EQ(Num(s, k_ResizeMark), k.mark) << k.x << "," << k.y << " on " << k.w << " x " << k.h;
    }
}

// A sizing band follows the pointer by its resize mark and never gets thinner than 2 pixels.
TEST_F(ShadowTest, SizingBandKeepsTwoPixels) {
    Make();
    const DBHandle s = Named("s");
    uiView* view = FirstView(s);
    ASSERT_NE(view, nullptr);
    const int w = view->width;
    const int h = view->height;
    struct Case {
        int mark, dx, dy, field, expected;
    } const cases[] = {
        {2, 10, 1, 3, 2},         // bottom edge dragged to y 1
        {1, 11, h - 1, 3, -2},    // top edge dragged down to the bottom
        {2, 12, 15, 3, 15},
        {8, 1, 5, 2, 2},          // right edge dragged to x 1
        {4, w - 1, 6, 2, -2},     // left edge dragged to the right
    };
    ASSERT_EQ(_ui_krn_class_modify(s, k_Banding, 3, 0), 0);
    for (const Case& k : cases) {
        _ui_attr_modify(s, k_ResizeMark, k.mark, 0);
        ASSERT_TRUE(ui_testing::move_at(s, k.dx, k.dy));
        EXPECT_EQ(shadow::RectangleOf(s)[k.field], k.expected) << "mark " << k.mark << " at " << k.dx << "," << k.dy;
        EXPECT_EQ(Num(s, k_ResizeMark), k.mark) << "a sizing band keeps its mark";
    }
    ASSERT_EQ(_ui_krn_class_modify(s, k_Banding, 0, 0), 0);
}

// A rubber band stretches from its corner to the pointer, either way; a move band keeps its set corner
// moving with the pointer, the unset one unset.
TEST_F(ShadowTest, BandsFollowThePointer) {
    Make();
    const DBHandle s = Named("s");
    int32_t corner[4] = {5, 5, shadow::kUnsetField, shadow::kUnsetField};
    ASSERT_EQ(_ui_krn_class_modify(s, k_Rectangle, intptr_t(corner), 0), 0);
    ASSERT_EQ(_ui_krn_class_modify(s, k_Banding, 1, 0), 0);
    struct Step {
        int dx, dy;
        std::vector<int32_t> rect;
    } const rubber[] = {{20, 15, {5, 5, 15, 10}}, {2, 1, {5, 5, -3, -4}}};
    for (const Step& step : rubber) {
        ASSERT_TRUE(ui_testing::move_at(s, step.dx, step.dy));
        const int32_t* rect = shadow::RectangleOf(s);
        EXPECT_EQ(std::vector<int32_t>(rect, rect + 4), step.rect) << step.dx << "," << step.dy;
    }
    ASSERT_EQ(_ui_krn_class_modify(s, k_Banding, 0, 0), 0);
    int32_t half[4] = {100, shadow::kUnsetField, 0, 0};
    ASSERT_EQ(_ui_krn_class_modify(s, k_Rectangle, intptr_t(half), 0), 0);
    ASSERT_EQ(_ui_krn_do_operation_v(s, kStartMove), 0);
    int cx = 0;
    int cy = 0;
    shadow::ScreenCorner(s, &cx, &cy);
    const int32_t* rect = shadow::RectangleOf(s);
    // The move starts with the band where the Shadow is, as large as it is.
    EXPECT_EQ(std::vector<int32_t>(rect, rect + 4),
              (std::vector<int32_t>{cx, shadow::kUnsetField, FirstView(s)->width, FirstView(s)->height}));
    ASSERT_TRUE(ui_testing::move_at(s, 10, 10));
    const int32_t x_before = rect[0];
    ASSERT_TRUE(ui_testing::move_at(s, 17, 4));
    EXPECT_EQ(rect[0], x_before + 7);
    EXPECT_EQ(rect[1], shadow::kUnsetField);
    EXPECT_EQ(EndMove(s), 0);
}

// A lost grab ends only a band that StartMove began: a rubber band set by hand stays, with a report.
TEST_F(ShadowTest, LostGrabLeavesARubberBandThatNoMoveBegan) {
    Make();
    const DBHandle s = Named("s");
    Listen("s", {UI_GRAB_REMOVED_ACTION});
    _ui_attr_modify(s, shadow::k_DependentData, 1, 0);
    ASSERT_EQ(_ui_krn_class_modify(s, k_Banding, 1, 0), 0);
    ASSERT_EQ(_ui_view_get_grab(), FirstView(s)) << "the band holds the pointer";
    const std::string messages = Messages([] { ui_testing::key(win::VK_ESCAPE); });
    EXPECT_NE(messages.find("Attempt to end rubber banding for shadow: " + Path(s) + ", but there is no banding"),
              std::string::npos)
        << messages;
    EXPECT_EQ(Num(s, k_Banding), 1);
    // Escape, then the focus going back into the dialog as the band's end asks: two lost grabs.
    EXPECT_EQ(Heard(), (std::vector<std::string>{"s GRAB_REMOVED", "s GRAB_REMOVED"}));
    ASSERT_EQ(_ui_krn_class_modify(s, k_Banding, 0, 0), 0);
    EXPECT_EQ(_ui_view_get_grab(), nullptr);
}

// Left clicks: the first gives ACTIVATE at once, a second on the same Shadow within the double-click
// time DBLCLK; a late one, or one on another Shadow, starts over.
TEST_F(ShadowTest, ClicksActivateThenDoubleClick) {
    struct Case {
        const char* first;
        int pause_ms;
        const char* second;
        std::vector<std::string> heard;
    } const cases[] = {
        {"s", 100, "s", {"s ARM", "s DISARM", "s ACTIVATE", "s ARM", "s DISARM", "s DBLCLK"}},
        {"s", 600, "s", {"s ARM", "s DISARM", "s ACTIVATE", "s ARM", "s DISARM", "s ACTIVATE"}},
        {"s", 100, "t", {"s ARM", "s DISARM", "s ACTIVATE", "t ARM", "t DISARM", "t ACTIVATE"}},
    };
    for (const Case& k : cases) {
        Make({{"s", "c"}, {"t", "b"}});
        for (const char* name : {"s", "t"}) {
            Listen(name, {UI_LBUTTON_ARM_ACTION, UI_LBUTTON_DISARM_ACTION, UI_LBUTTON_ACTIVATE_ACTION,
                          UI_LBUTTON_DBLCLK_ACTION});
        }
        Heard().clear();
        ASSERT_TRUE(ui_testing::click(Named(k.first)));
        ui_testing::advance(k.pause_ms);
        ASSERT_TRUE(ui_testing::click(Named(k.second)));
        EXPECT_EQ(Heard(), k.heard) << k.first << " " << k.pause_ms << " ms " << k.second;
        ui_testing::advance(1000);
    }
}

// A release away from the Shadow disarms without activating.
TEST_F(ShadowTest, ReleaseOutsideOnlyDisarms) {
    Make();
    Listen("s", {UI_LBUTTON_ARM_ACTION, UI_LBUTTON_DISARM_ACTION, UI_LBUTTON_ACTIVATE_ACTION});
    int x = 0;
    int y = 0;
    ASSERT_TRUE(ui_testing::point_of(Named("s"), &x, &y));
    win::test::mouse_press(win::test::MouseButton::left, x, y);
    // The press takes the pointer before the rest arrives.
    ui_testing::run_until_idle();
    win::test::mouse_move(x, y - 60);
    win::test::mouse_release(win::test::MouseButton::left, x, y - 60);
    ui_testing::run_until_idle();
    EXPECT_EQ(Heard(), (std::vector<std::string>{"s ARM", "s DISARM"}));
}

// One Shadow moves at a time; destroying the one that moves ends its move.
TEST_F(ShadowTest, OneMoveAtATime) {
    Make({{"s", "c"}, {"t", "b"}});
    const DBHandle s = Named("s");
    const DBHandle t = Named("t");
    ASSERT_EQ(_ui_krn_do_operation_v(s, kStartMove), 0);
    EXPECT_EQ(Num(s, k_Banding), 2);
    int result = 0;
    const std::string messages = Messages([&] { result = _ui_krn_do_operation_v(t, kStartMove); });
    EXPECT_EQ(result, -1);
    EXPECT_NE(messages.find("Attempt to start move for shadow: " + Path(t) + ", when already banding for: " +
                            Path(s)),
              std::string::npos)
        << messages;
    EXPECT_EQ(Num(t, k_Banding), 0);
    ASSERT_EQ(_ui_krn_destroy_sub_tree(s), 0);
    ui_testing::run_until_idle();
    const std::string after = Messages([&] { result = _ui_krn_do_operation_v(t, kStartMove); });
    EXPECT_EQ(result, 0) << after;
    EXPECT_EQ(after.find("Attempt to"), std::string::npos) << after;
    EXPECT_EQ(EndMove(t), 0);
}

// EndMove names the target under the pointer with the band and the point within it; over nothing it
// gives null names, zeros and (0, 0).
TEST_F(ShadowTest, EndMoveNamesTheTargetUnderThePointer) {
    struct Case {
        const char* over; // null: no component
        int dx, dy;
    } const cases[] = {{nullptr, 0, 0}, {"a", 5, 7}};
    for (const Case& k : cases) {
        Make();
        const DBHandle s = Named("s");
        ASSERT_EQ(_ui_krn_do_operation_v(s, kStartMove), 0);
        if (k.over != nullptr) {
            ASSERT_TRUE(ui_testing::move_at(Named(k.over), k.dx + 1, k.dy + 1));
            ASSERT_TRUE(ui_testing::move_at(Named(k.over), k.dx, k.dy));
        } else {
            win::test::mouse_move(1270, 1000);
            win::test::mouse_move(1271, 1001);
            ui_testing::run_until_idle();
        }
        char* dialog = reinterpret_cast<char*>(1);
        char* name = reinterpret_cast<char*>(1);
        int32_t rect[4] = {1, 1, 1, 1};
        int32_t point[2] = {1, 1};
        ASSERT_EQ(_ui_krn_do_operation_v(s, kEndMove, &dialog, &name, rect, point), 0);
        EXPECT_EQ(Num(s, k_Banding), 0);
        if (k.over == nullptr) {
            EXPECT_EQ(dialog, nullptr);
            EXPECT_EQ(name, nullptr);
            EXPECT_EQ(std::vector<int32_t>(rect, rect + 4), std::vector<int32_t>(4, 0));
            EXPECT_EQ(std::vector<int32_t>(point, point + 2), std::vector<int32_t>(2, 0));
            continue;
        }
        ASSERT_NE(dialog, nullptr);
        ASSERT_NE(name, nullptr);
        EXPECT_STREQ(dialog, device_.c_str());
        EXPECT_STREQ(name, k.over);
        EXPECT_EQ(std::vector<int32_t>(point, point + 2), (std::vector<int32_t>{k.dx, k.dy}));
        const int32_t* band = shadow::RectangleOf(s);
        EXPECT_EQ(std::vector<int32_t>(rect, rect + 4), std::vector<int32_t>(band, band + 4));
        _ui_krn_free_block(dialog);
        _ui_krn_free_block(name);
    }
}

// The dialog and component names EndMove gave the release callback, "-" for none.
std::string& Ended() {
    static std::string ended;
    return ended;
}

int EndFromRelease(void*, void* data) {
    const auto shadow = DBHandle(reinterpret_cast<uintptr_t>(data));
    char* dialog = nullptr;
    char* name = nullptr;
    int32_t rect[4];
    int32_t point[2];
    _ui_krn_do_operation_v(shadow, kEndMove, &dialog, &name, rect, point);
    Ended() = std::string(dialog != nullptr ? dialog : "-") + " " + (name != nullptr ? name : "-");
    _ui_krn_free_block(dialog);
    _ui_krn_free_block(name);
    return 0;
}

// A move is mostly ended from the Shadow's own release callback, while its dialog is busy with the
// callback: the component under the pointer is the target all the same.
TEST_F(ShadowTest, EndMoveFromTheReleaseCallbackNamesTheTarget) {
    Make();
    const DBHandle s = Named("s");
    ASSERT_EQ(_ui_krn_class_add_action(s, UI_LBUTTON_DISARM_ACTION, reinterpret_cast<void*>(EndFromRelease), nullptr,
                                       reinterpret_cast<void*>(uintptr_t(s))),
              0);
    Ended().clear();
    ASSERT_EQ(_ui_krn_do_operation_v(s, kStartMove), 0);
    ASSERT_TRUE(ui_testing::drag(Named("c"), Named("a")));
    EXPECT_EQ(Ended(), device_ + " a");
    EXPECT_EQ(Num(s, k_Banding), 0);
}

// Escape during a move of a Shadow without a KEY action ends the move as a lost grab.
TEST_F(ShadowTest, EscapeEndsAMoveAsGrabRemoved) {
    Make({{"s", "c"}, {"t", "b"}});
    const DBHandle s = Named("s");
    Listen("s", {UI_GRAB_REMOVED_ACTION});
    ASSERT_EQ(_ui_krn_do_operation_v(s, kStartMove), 0);
    ASSERT_TRUE(ui_testing::move_at(Named("a"), 4, 4));
    ui_testing::key(win::VK_ESCAPE);
    EXPECT_EQ(Heard(), (std::vector<std::string>{"s GRAB_REMOVED"}));
    EXPECT_EQ(Num(s, k_Banding), 0);
    int result = 0;
    const std::string messages = Messages([&] { result = _ui_krn_do_operation_v(Named("t"), kStartMove); });
    EXPECT_EQ(result, 0) << "no move left behind: " << messages;
}

// During a move, the pointer going from A to B reports EXIT with A as the target and the position
// relative to A, then ENTER with B.
TEST_F(ShadowTest, CrossingFromAToBReportsExitThenEnter) {
    Make();
    const DBHandle s = Named("s");
    Listen("s", {UI_ENTER_ACTION, UI_EXIT_ACTION});
    ASSERT_EQ(_ui_krn_do_operation_v(s, kStartMove), 0);
    // The first motion under the move's grab only leaves the Shadow.
    ASSERT_TRUE(ui_testing::move_at(Named("a"), 4, 5));
    ASSERT_TRUE(ui_testing::move_at(Named("a"), 5, 6));
    ASSERT_TRUE(ui_testing::move_at(Named("b"), 7, 8));
    const int b_below_a = FirstView(Named("b"))->y - FirstView(Named("a"))->y;
    EXPECT_EQ(Heard(), (std::vector<std::string>{"s ENTER a 5 6", "s EXIT a 7 " + std::to_string(8 + b_below_a),
                                                 "s ENTER b 7 8"}));
    EXPECT_EQ(EndMove(s), 0);
}

// With AlwaysAllowEvents a move follows the pointer through the global event hook, not a grab; the hook
// goes when the move ends.
TEST_F(ShadowTest, AlwaysAllowEventsMovesThroughTheEventHook) {
    Make();
    const DBHandle s = Named("s");
    ASSERT_EQ(_ui_krn_class_modify(s, kAlwaysAllowEvents, 1, 0), 0);
    Listen("s", {UI_ENTER_ACTION, UI_EXIT_ACTION});
    ASSERT_EQ(_ui_krn_do_operation_v(s, kStartMove), 0);
    EXPECT_EQ(_ui_view_get_grab(), nullptr);
    ASSERT_TRUE(ui_testing::move_at(Named("a"), 4, 5));
    ASSERT_TRUE(ui_testing::move_at(Named("b"), 7, 8));
    const int b_below_a = FirstView(Named("b"))->y - FirstView(Named("a"))->y;
    const std::vector<std::string> during{"s ENTER a 4 5", "s EXIT a 7 " + std::to_string(8 + b_below_a),
                                          "s ENTER b 7 8"};
    EXPECT_EQ(Heard(), during);
    EXPECT_EQ(EndMove(s), 0);
    ASSERT_TRUE(ui_testing::move_at(Named("a"), 6, 6));
    EXPECT_EQ(Heard(), during) << "no hook after the move";
}

} // namespace
