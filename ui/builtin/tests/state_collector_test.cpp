// The state collector dialog: the switch that lets an application with its own palettes open it,
// and a component collected with its modified attributes ticked, saved and loaded back.
#include "ui/builtin/spy_values.h"
#include "ui/builtin/state_collector.h"
#include "ui/builtin/tests/colour_drive.h"
#include "ui/testing/fixture.h"

#include "coretools/bind.h"
#include "platform/win/input.h"
#include "platform/win/test.h"
#include "testing/files.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/kernel.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace a = uiattr;
using colour_drive::Drive;
using colour_drive::Step;
using state_collector::kDevice;

enum : int { kItemModify = 2201, kItemInquire = 2202, kNodeExist = 2219 };

int OwnPalettes(...) {
    return 0;
}

bool Exists(const char* device) {
    return _ui_krn_global_device_hash_find(device) != DB_NULL_HANDLE;
}

bool NodeExists(const std::string& node) {
    int32_t exists = 0;
    return ui_do_operation(kDevice, state_collector::kTree, kNodeExist, node.c_str(), &exists) == 0 && exists == 1;
}

int NodeSet(const std::string& node) {
    int32_t set = -1;
    ui_do_operation(kDevice, state_collector::kTree, kItemInquire, node.c_str(), a::kSet, &set, 0);
    return set;
}

std::vector<std::string> Children(const std::string& node) {
    int32_t count = 0;
    char** names = nullptr;
    std::vector<std::string> out;
    if (ui_do_operation(kDevice, state_collector::kTree, kItemInquire, node.c_str(), a::k_ChildNames, &count,
                        &names, 0) != 0 ||
        names == nullptr) {
        return out;
    }
    for (int i = 0; i < count && names[i] != nullptr; ++i) {
        out.emplace_back(names[i]);
        std::free(names[i]);
    }
    delete[] names;
    return out;
}

// Each attribute node under the component node with its tick.
std::vector<std::pair<std::string, int>> Ticks(const std::string& node) {
    std::vector<std::pair<std::string, int>> ticks;
    for (const std::string& child : Children(node)) {
        ticks.emplace_back(child, NodeSet(child));
    }
    return ticks;
}

Step Type(const char* text) {
    return [=] {
        ui_do_operation("UI File Select Dialog", "name", 2049);
        plat::win::test::type_text(std::u16string(text, text + std::char_traits<char>::length(text)));
        plat::win::test::key(plat::win::VK_RETURN);
    };
}

// Selects the node as a click does and answers whether remove is then sensitive.
std::string Selecting(const std::string& node) {
    const char* names[] = {node.c_str()};
    ui_modify(kDevice, state_collector::kTree, a::k_SelectedNames, 1, names, 0);
    ui_push_action(kDevice, state_collector::kTree, UI_SELECT_ACTION);
    ui_testing::run_until_idle();
    int32_t sensitive = -1;
    ui_inquire(kDevice, "remove", a::kSensitive, &sensitive, 0);
    return sensitive != 0 ? "1" : "0";
}

Step Press(const char* button) {
    return [=] { ui_push_action(kDevice, button, UI_ACTIVATE_ACTION); };
}

class StateCollector : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(ui_testing::start());
        ASSERT_EQ(ui_testing::create_device("dlg", "(Dialog dlg (Components (PushButton btn)) "
                                                   "(Resources (btn.Label \"x\") (.Layout (Grid (Rows 1) (Cols 1) btn))))"),
                  0);
        ASSERT_EQ(ui_modify("dlg", "btn", a::kLabel, u"say", 0), 0);
        // An application with palettes of its own: the collector then needs the switch.
        ozm_bind("_dui_find_palette", OwnPalettes);
    }
    void TearDown() override { unsetenv(state_collector::kSwitch); }
};

TEST_F(StateCollector, TheSwitchDecidesForAnApplicationWithItsOwnPalettes) {
    struct Case {
        const char* value; // null: unset
        bool opens;
    };
    const Case cases[] = {{nullptr, false}, {"0", false}, {"yes", false}, {"1", true}};
    for (const Case& c : cases) {
        if (c.value != nullptr) {
            setenv(state_collector::kSwitch, c.value, 1);
        } else {
            unsetenv(state_collector::kSwitch);
        }
        bool shown = false;
        std::u16string box;
        const int result = Drive({[&] {
                                      shown = Exists(kDevice);
                                      box = colour_drive::Wide("UI Message Dialog", "message", a::kLabel);
                                      if (shown) {
                                          ui_push_action(kDevice, "close", UI_ACTIVATE_ACTION);
                                      } else {
                                          ui_push_action("UI Message Dialog", "cancel", UI_ACTIVATE_ACTION);
                                      }
                                  }},
                                 [] { return _dui_spy_collector(DB_NULL_HANDLE); });
        const char* value = c.value != nullptr ? c.value : "(unset)";
        EXPECT_EQ(shown, c.opens) << value;
        EXPECT_EQ(result, c.opens ? 0 : -1) << value;
        if (!c.opens) {
            EXPECT_EQ(box, u"Access denied") << value;
        }
        EXPECT_FALSE(Exists(kDevice)) << value;
    }
}

// The button's Label differs from its class default: it is shown ticked, saved, and a restricted load
// into a fresh collector ticks exactly it again.
TEST_F(StateCollector, ACollectedComponentSavesItsTickedAttributesAndLoadsThemBack) {
    setenv(state_collector::kSwitch, "1", 1);
    std::remove("collected.uis");
    const std::string node = "dlg/btn";
    bool collected = false;
    int label_set = -1;
    int visible_shown = -1;
    // Remove's sensitivity after selecting an attribute node, then after the component node.
    std::string sensitivity;
    const int saved = Drive({[&] {
                                 collected = NodeExists(node);
                                 label_set = NodeSet(node + " Label");
                                 visible_shown = NodeExists(node + " Visible") ? 1 : 0;
                             },
                             [&] { sensitivity = Selecting(node + " Label"); },
                             [&] { sensitivity += Selecting(node); },
                             Press("save"), Type("collected.uis"), Press("close")},
                            [] { return _dui_spy_collector(ui_testing::component("dlg", "btn")); });
    EXPECT_EQ(saved, 0);
    EXPECT_TRUE(collected);
    EXPECT_EQ(label_set, 1) << "a modified attribute starts ticked";
    EXPECT_EQ(visible_shown, 0) << "unmodified attributes are not shown";
    EXPECT_EQ(sensitivity, "01") << "only a component node can be removed";
    const std::string text = ulmar::test::read_file("collected.uis");
    EXPECT_NE(text.find("(PushButton dlg/btn\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\n    (btn.Label \"say\")\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("Visible"), std::string::npos) << text;

    // A file naming only Label: the button's other modified attributes show, unticked.
    std::ofstream("collected.uis") << "(PushButton dlg/btn\n    (btn.Label \"say\")\n)\n\n";
    std::vector<std::pair<std::string, int>> ticks;
    const int reloaded = Drive({Press("load_attrs"), Type("collected.uis"),
                                [&] { ticks = Ticks(node); },
                                Press("close")},
                               [] { return _dui_spy_collector(DB_NULL_HANDLE); });
    EXPECT_EQ(reloaded, 0);
    ASSERT_GE(ticks.size(), 2u) << "Label and at least one more modified attribute";
    for (const auto& [child, set] : ticks) {
        EXPECT_EQ(set, child == node + " Label" ? 1 : 0) << child;
    }
    std::remove("collected.uis");
}

// Loading without the restriction ticks the modified attributes, whatever the file lists.
TEST_F(StateCollector, LoadingUnrestrictedTicksTheModifiedAttributes) {
    setenv(state_collector::kSwitch, "1", 1);
    std::ofstream("listed.uis") << "(PushButton dlg/btn\n    (btn.Visible 1)\n)\n\n";
    const std::string node = "dlg/btn";
    std::vector<std::pair<std::string, int>> ticks;
    int32_t load_visible = -1;
    int32_t load_attrs_visible = -1;
    const int loaded = Drive({[&] {
                                  ui_inquire(kDevice, "load", a::kVisible, &load_visible, 0);
                                  ui_inquire(kDevice, "load_attrs", a::kVisible, &load_attrs_visible, 0);
                              },
                              Press("load"), Type("listed.uis"),
                              [&] { ticks = Ticks(node); },
                              Press("close")},
                             [] { return _dui_spy_collector(DB_NULL_HANDLE); });
    EXPECT_EQ(loaded, 0);
    bool label = false;
    for (const auto& [child, set] : ticks) {
        EXPECT_EQ(set, 1) << child << ": only modified attributes show, each ticked";
        EXPECT_NE(child, node + " Visible") << "the file's own list does not count";
        label = label || child == node + " Label";
    }
    EXPECT_TRUE(label) << "the modified Label";
    // Without a trail playing back only the restricted load is offered; its button's action still runs.
    EXPECT_EQ(load_visible, 0);
    EXPECT_EQ(load_attrs_visible, 1);
    std::remove("listed.uis");
}

// A component collected with nothing modified stands ticked with no attribute under it: it has
// nothing to record. (A Label: a Separator sets CanReduceWidth and CanReduceHeight up itself.)
TEST_F(StateCollector, AComponentWithoutTickedAttributesWritesNoBlock) {
    setenv(state_collector::kSwitch, "1", 1);
    ASSERT_EQ(ui_testing::create_device("quiet", "(Dialog quiet (Components (Label line))"
                                                  " (Resources (.Layout (Grid (Rows 1) (Cols 1) line))))"), 0);
    std::remove("unticked.uis");
    const std::string node = "quiet/line";
    int component_set = -1;
    std::vector<std::string> shown{"unread"};
    const int saved = Drive({[&] {
                                 component_set = NodeSet(node);
                                 shown = Children(node);
                             },
                             Press("save"), Type("unticked.uis"), Press("close")},
                            [] { return _dui_spy_collector(ui_testing::component("quiet", "line")); });
    EXPECT_EQ(saved, 0);
    EXPECT_NE(component_set, 0) << "the component itself is ticked";
    EXPECT_TRUE(shown.empty()) << shown.size() << " attributes shown, " << (shown.empty() ? "" : shown[0]);
    EXPECT_TRUE(ulmar::test::read_file("unticked.uis").empty()) << ulmar::test::read_file("unticked.uis");
    std::remove("unticked.uis");
    ASSERT_EQ(ui_testing::destroy_device("quiet"), 0);
}

// Unmodified attributes shown later take their places in the attribute list's order, not the end.
TEST_F(StateCollector, AttributesShownOnARefreshKeepTheListsOrder) {
    setenv(state_collector::kSwitch, "1", 1);
    const std::string node = "dlg/btn";
    std::vector<std::string> before;
    std::vector<std::string> after;
    plat::win::test::Image picture;
    const DBHandle button = ui_testing::component("dlg", "btn");
    Drive({[&] {
               before = Children(node);
               ui_modify(kDevice, "show_all", a::kSet, 1, 0);
               ui_push_action(kDevice, "show_all", UI_ACTIVATE_ACTION);
               ui_testing::run_until_idle();
               after = Children(node);
           },
           [&] { picture = ui_testing::snapshot(ui_testing::component(kDevice, kDevice)); },
           Press("close")},
          [&] { return _dui_spy_collector(button); });
    std::vector<dui_spy_attr_entry> list;
    ASSERT_GT(_dui_spy_attr_list(button, &list), 0);
    std::vector<std::string> expected;
    for (const dui_spy_attr_entry& entry : list) {
        expected.push_back(node + " " + entry.name);
    }
    ASSERT_FALSE(before.empty());
    ASSERT_GT(after.size(), before.size()) << "show_all adds the unmodified attributes";
    EXPECT_EQ(after, expected);
    EXPECT_TRUE(ui_testing::expect_golden(picture, "state_collector",
                                          "the State Collector: the tree with btn@dlg ticked in the large cell, "
                                          "Load, Add, Remove (insensitive) and Save in a column beside it, the "
                                          "ticked show_all box and Close in the bottom row"));
}

} // namespace

namespace {

// The spy's cached copy is collected under the names of the component it was copied from.
TEST_F(StateCollector, TheCachedCopyIsCollectedUnderItsComponentsNames) {
    setenv(state_collector::kSwitch, "1", 1);
    const DBHandle button = ui_testing::component("dlg", "btn");
    _dui_spy_cache_set(button);
    const DBHandle copy = _dui_spy_cache_copy();
    ASSERT_NE(copy, DB_NULL_HANDLE);
    std::vector<std::string> components;
    Drive({[&] { components = Children("root"); }, Press("close")}, [copy] { return _dui_spy_collector(copy); });
    _dui_spy_cache_set(DB_NULL_HANDLE);
    EXPECT_EQ(components, std::vector<std::string>{"dlg/btn"});
}

} // namespace
