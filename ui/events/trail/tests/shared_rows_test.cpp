// The data the shared readers and writers put on action lines, on real classes: dropped items found
// by name with the pointer moved into them, items with their groups, check states and expanded
// groups of a List, cells of a Table, the Tree's nodes with its own key codes, the pointer position
// and a text's selection; each line text read gives the state, and the state written gives the text.
#include "platform/win/user.h"
#include "ui/events/keyboard/keyboard.h"
#include "ui/events/trail/coordinator.h"
#include "ui/events/trail/playback.h"
#include "ui/events/trail/readers.h"
#include "ui/events/trail/recording.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/methods.h"
#include "ui/kernel/msg/msg.h"
#include "ui/kernel/operations.h"
#include "ui/native/base/dnd.h"
#include "ui/native/base/window_services.h"
#include "ui/testing/fixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace a = uiattr;

constexpr const char* kFile = "shared_rows_trail.txt";
constexpr int kItemInquire = 2202;
constexpr int kGroupInquire = 2270;
constexpr int kCellInquire = 2161;
constexpr int kInsertItemByIndex = 2332;
constexpr int kSetSelectionPosition = 2094;

std::string Page(const std::string& name) {
    return "(Layout " + name + " (Components (Label " + name + "_l)) (Resources (.Layout (Grid (Rows 1) (Cols 1) " +
           name + "_l)) (.Label \"" + name + "\") (" + name + "_l.Label \"Label of page " + name + "\")))";
}

const std::string kTabDialog = "(Dialog srtab (Components (Tab tabs one two three)) (Resources"
                               " (.Layout (Grid (Rows 1) (Cols 1) tabs)) (tabs.Decorated True) (tabs.ValidDropTypes 1)))" +
                               Page("one") + Page("two") + Page("three");

const char* const kListDialog =
    "(Dialog srlist (Components (List l)) (Resources (.Layout (Grid (Rows 1) (Cols 1) l))"
    " (l.ListType 2) (l.VisibleRows 9) (l.ShowGroupHeading True) (l.SelectionPolicy 2)"
    " (l.Names \"apple\" \"banana\" \"date\" \"fig\") (l.Labels \"Apple\" \"Banana\" \"Date\" \"Fig\")"
    " (l.GroupNames \"fruit\" \"more\") (l.GroupItems \"date\" \"fig\") (l.GroupLabels \"Fruit\" \"More\")))";

const std::string kBarDialog =
    "(Dialog srbar (Components (MenuBar bar File Edit View) (PushButton ok)) (Resources (.Label \"Bars\")"
    " (ok.Label \"OK\") (.Layout (Grid (Rows 1) (Cols 1) ok))))"
    " (MenuPane File (Components (PushButton f)) (Resources (.Label \"File\") (f.Label \"F\")))"
    " (MenuPane Edit (Components (PushButton e)) (Resources (.Label \"Edit\") (e.Label \"E\")))"
    " (MenuPane View (Components (PushButton v)) (Resources (.Label \"View\") (v.Label \"V\")))";

const char* const kOptionDialog =
    "(Dialog sropt (Components (OptionMenu menu)) (Resources (.Layout (Grid (Rows 1) (Cols 1) menu))"
    " (menu.Names \"a\" \"b\" \"c\") (menu.Labels \"apple\" \"banana\" \"blue\")))";

const char* const kCheckListDialog =
    "(Dialog srchecks (Components (List l)) (Resources (.Layout (Grid (Rows 1) (Cols 1) l))"
    " (l.VisibleRows 4) (l.Names \"apple\" \"banana\") (l.Labels \"Apple\" \"Banana\")))";

const char* const kTableDialog =
    "(Dialog srtable (Components (Table t)) (Resources (.Layout (Grid (Rows 1) (Cols 1) t)) (t.Columns 40)"
    " (t.VisibleRows 5) (t.RowNames \"r0\" \"r1\" \"r2\") (t.ColumnNames \"c0\" \"c1\") (t.ColumnWidths 4 4)"
    " (t.Labels \"a\tb\" \"c\td\" \"e\tf\")))";

const char* const kTreeDialog = "(Dialog srtree (Components (Tree t)) (Resources (.Layout (Grid (Rows 1) (Cols 1) t))"
                                " (t.AutoOpen 1) (t.ValidDropTypes 8) (t.SelectionPolicy 2)"
                                " (t.TreeAttributeWindow 1) (t.TreeColumnsNames \"pick\") (t.TreeColumnsWidths 8)))";

const char* const kTextDialog = "(Dialog srtext (Components (TextArea x)) (Resources (x.Value \"abcdefgh\")))";

std::string ReadFile(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The attribute's text as the class answers it.
std::string ClassText(DBHandle component, int attribute) {
    char* text = nullptr;
    _ui_krn_class_inquire(component, attribute, &text, 0);
    std::string copy = text != nullptr ? text : "";
    _ui_attr_free(attribute, &text, 0);
    return copy;
}

std::string Text(DBHandle component, int attribute) {
    const auto* text = static_cast<const char*>(_ui_attr_retrieve_ptr(component, attribute));
    return text != nullptr ? text : "";
}

std::vector<int32_t> Ints(DBHandle component, int attribute) {
    int32_t* values = nullptr;
    const int count = _ui_attr_retrieve(component, attribute, &values);
    return values != nullptr && count > 0 ? std::vector<int32_t>(values, values + count) : std::vector<int32_t>{};
}

int popups = 0;
int CountPopup(void*, void*) {
    ++popups;
    return 0;
}

std::string Captured(const std::function<void()>& run) {
    ::testing::internal::CaptureStderr();
    run();
    return ::testing::internal::GetCapturedStderr();
}

class SharedRows : public ::testing::Test {
protected:
    void SetUp() override {
        ui_testing::StartOptions options;
        options.test_classes = {{UI_CLASS_PUSH_BUTTON, ui_testing::TestVariant::button}};
        ASSERT_TRUE(ui_testing::start(options));
        // The trail output stays open from one test to the next: its file is not taken away under it.
        if (!tc_output_open()) {
            std::remove(kFile);
        }
        _ui_trail_set_output_file_name(kFile);
        _ui_trail_output_enable(1);
        _ui_trail_open_output_stream("shared_rows");
    }
    void TearDown() override {
        _ui_trail_output_enable(0);
        _ui_dnd_set_type(UI_DND_NONE);
        _ui_trail_set_line_source(nullptr);
    }

    // What the writer put on the line, from the component's token on (continuations kept).
    static std::string Written(const std::function<int()>& write) {
        _ui_trail_emit(u"#mark\n");
        EXPECT_EQ(write(), 0);
        tc_flush_output();
        const std::string all = ReadFile(kFile);
        const size_t mark = all.rfind("#mark\n");
        return mark == std::string::npos ? std::string() : all.substr(mark + 6);
    }

    static DBHandle Make(const std::string& device, const std::string& text, const std::string& name) {
        EXPECT_EQ(ui_testing::create_device(device, text), 0);
        ui_testing::run_until_idle();
        return ui_testing::component(device, name);
    }
};

// The pointer on the screen.
std::pair<int, int> Pointer() {
    plat::win::Point at{};
    EXPECT_TRUE(plat::win::GetCursorPos(&at));
    return {int(at.x), int(at.y)};
}

// Drop and drag-over lines on a Tab: the values in front, then the item by name. A position inside
// the item puts the pointer there; no position leaves the item standing first; a drop of a kind the
// Tab does not take fails.
TEST_F(SharedRows, DroppedItemsAreFoundByNameWithThePointerInsideThem) {
    const DBHandle tabs = Make("srtab", kTabDialog, "tabs");
    ASSERT_NE(tabs, DB_NULL_HANDLE);
    ui_krn_rect two{0, 0, 0, 0};
    ASSERT_EQ(_ui_krn_do_operation_v(tabs, kItemInquire, "two", a::k_Rectangle, &two, 0), 0);
    ASSERT_GT(two.width, 4) << _ui_attr_count(tabs, a::kNames) << " names, " << _ui_attr_retrieve_int(tabs, a::k_Width) << " wide";
    int sx = 0;
    int sy = 0;
    ASSERT_EQ(_ui_get_comp_screen_pos(tabs, &sx, &sy), 1);
    const std::pair<int, int> in_two{sx + two.x + two.width / 4, sy + two.y + two.height * 3 / 4};

    struct Case {
        const char* what;
        bool over; // the drag-over form
        const char16_t* data;
        int result;
        int32_t index;
        bool pointer_in_two;
    };
    const Case cases[] = {
        {"over an item", true, u"6 500 500 250 750 1 0 `two`", 0, 1, true},
        {"over without item place", true, u"2 10 10 `one`", 0, 0, false},
        {"over no item", true, u"2 10 10 ``", 0, -1, false},
        {"no values", true, u"`three`", 0, 2, false},
        {"an unknown item", true, u"2 10 10 `nine`", -1, -1, false},
        {"a text dropped", false, u"7 500 500 250 750 1 0 1 `hello` `two`", 0, 1, true},
        {"files the Tab does not take", false, u"5 10 10 1 0 4 1 `/tmp/a` `two`", -1, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        _ui_krn_class_modify(tabs, a::k_DropItemIndex, -1, 0);
        plat::win::SetCursorPos(0, 0);
        const std::string messages = Captured([&] {
            EXPECT_EQ(c.over ? _ui_trl_get_drop_item_at(tabs, UI_DRAG_OVER_ACTION, c.data)
                             : _ui_trl_get_drop_item(tabs, UI_DROP_ACTION, c.data),
                      c.result);
        });
        EXPECT_EQ(_ui_attr_retrieve_int(tabs, a::k_DropItemIndex), c.index);
        EXPECT_EQ(Pointer() == in_two, c.pointer_in_two);
        EXPECT_EQ(messages.find("item 'nine' is not in UI_names_Attr") != std::string::npos,
                  std::u16string(c.data).find(u"nine") != std::u16string::npos)
            << messages;
    }
    EXPECT_EQ(_ui_dnd_get_type(), UI_DND_FILES) << "the refused drop's kind was read";

    // A drag from an item starts the drag from the Tab.
    _ui_dnd_start(DB_NULL_HANDLE);
    EXPECT_EQ(_ui_trl_get_drag_item(tabs, UI_DRAG_ACTION, u"`three`"), 0);
    EXPECT_EQ(_ui_attr_retrieve_int(tabs, a::k_DragItemIndex), 2);
    EXPECT_EQ(_ui_dnd_get_source(), tabs);
    _ui_dnd_start(DB_NULL_HANDLE);
    ui_testing::destroy_device("srtab");
}

// An option chosen on a line is the selection, and the choice counts as a change of the text.
TEST_F(SharedRows, AnOptionSelectionIsAChangedText) {
    const DBHandle menu = Make("sropt", kOptionDialog, "menu");
    ASSERT_NE(menu, DB_NULL_HANDLE);
    ASSERT_EQ(_ui_attr_modify(menu, a::k_TextChanged, 0, 0), 0);
    EXPECT_EQ(_ui_trl_get_option_select(menu, UI_SELECT_ACTION, u"1 `b`"), 0);
    const auto* const* names = static_cast<const char* const*>(_ui_attr_retrieve_ptr(menu, a::k_SelectedNames));
    ASSERT_NE(names, nullptr);
    EXPECT_STREQ(names[0], "b");
    EXPECT_EQ(_ui_attr_retrieve_int(menu, a::k_TextChanged), 1);
    ASSERT_EQ(_ui_attr_modify(menu, a::k_TextChanged, 0, 0), 0);
    // A line that ends before its count does not read.
    Captured([&] { EXPECT_EQ(_ui_trl_get_option_select(menu, UI_SELECT_ACTION, u" "), -1); });
    EXPECT_EQ(_ui_attr_retrieve_int(menu, a::k_TextChanged), 0) << "a line that does not read changes nothing";
    ui_testing::destroy_device("sropt");
}

// A MenuBar's titles go by their names among the visible ones, and are written by name though the
// bar keeps them as indices.
TEST_F(SharedRows, MenuBarTitlesGoByName) {
    const DBHandle bar = Make("srbar", kBarDialog, "bar");
    ASSERT_NE(bar, DB_NULL_HANDLE);
    struct Case {
        int action;
        const char16_t* data;
        int index_attribute;
        int32_t index;
        int (*write)(DBHandle, int);
        const char* written;
    };
    const Case cases[] = {
        {UI_RBUTTON_ARM_ACTION, u"`View`", a::k_LastEnteredItemId, 2, _ui_trail_write_last_entered_item, " `View`\n"},
        {UI_DRAG_ACTION, u"`Edit`", a::k_DragItemIndex, 1, _ui_trail_write_drag_item, " `Edit`\n"},
        {UI_DRAG_OVER_ACTION, u"2 10 5 `File`", a::k_DropItemIndex, 0, nullptr, nullptr},
        {UI_RBUTTON_ARM_ACTION, u"``", a::k_LastEnteredItemId, -1, _ui_trail_write_last_entered_item, " ``\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        EXPECT_EQ(_ui_trail_read_class_data(bar, c.action, c.data), 0);
        EXPECT_EQ(_ui_attr_retrieve_int(bar, c.index_attribute), c.index);
        if (c.write != nullptr) {
            EXPECT_EQ(Written([&] { return c.write(bar, c.action); }), c.written);
        }
    }
    _ui_dnd_start(DB_NULL_HANDLE);
    // With some titles hidden, a title goes by its place among the visible ones.
    const char* visible[] = {"Edit", "View"};
    ASSERT_EQ(_ui_krn_class_modify(bar, a::kVisibleNames, 2, visible, 0), 0);
    EXPECT_EQ(_ui_trl_get_last_entered_item(bar, UI_RBUTTON_ARM_ACTION, u"`View`"), 0);
    EXPECT_EQ(_ui_attr_retrieve_int(bar, a::k_LastEnteredItemId), 1);
    const std::string hidden = Captured([&] {
        EXPECT_EQ(_ui_trl_get_last_entered_item(bar, UI_RBUTTON_ARM_ACTION, u"`File`"), -1);
    });
    EXPECT_NE(hidden.find("item 'File' is not in UI_names_Attr"), std::string::npos) << hidden;
    ui_testing::destroy_device("srbar");
}

// A List's entered position, its groups, check states and drag data; a reader whose line holds no
// data takes the next line.
TEST_F(SharedRows, ListItemsTravelWithTheirGroups) {
    const DBHandle list = Make("srlist", kListDialog, "l");
    ASSERT_NE(list, DB_NULL_HANDLE);
    // The component a line names.
    const struct {
        const char* device;
        const char* component;
        DBHandle found;
    } named[] = {{"srlist", "l", list},
                 {"srlist.2", "l", list},
                 {"srlist", "srlist", ui_testing::component("srlist", "srlist")},
                 {"nope", "l", DB_NULL_HANDLE},
                 {"srlist", "zz", DB_NULL_HANDLE}};
    for (const auto& c : named) {
        DBHandle device = DB_NULL_HANDLE;
        EXPECT_EQ(_ui_trail_find_component(c.device, c.component, &device), c.found) << c.device << " " << c.component;
    }

    struct Entered {
        const char16_t* data;
        int result;
        const char* item;
        const char* group;
    };
    const Entered entered[] = {
        {u"`fig`", 0, "fig", "more"},
        {u"`` `fruit`", 0, "", "fruit"},
        {u"`apple`", 0, "apple", ""},
        {u"`nine`", -1, "", ""},
    };
    for (const Entered& c : entered) {
        SCOPED_TRACE(std::string(c.item) + "/" + c.group);
        Captured([&] {
            EXPECT_EQ(_ui_trl_get_last_entered_group_item(list, UI_RBUTTON_ARM_ACTION, c.data), c.result);
        });
        if (c.result == 0) {
            EXPECT_EQ(ClassText(list, a::k_LastEnteredItem), c.item);
        }
        if (c.result == 0 && c.item[0] == 0) {
            EXPECT_EQ(ClassText(list, a::k_LastEnteredGroup), c.group) << "a heading's group";
        }
    }

    // The data on the next line.
    static std::vector<std::u16string> next_lines;
    next_lines = {u"`date`", u"42 `rest`"};
    _ui_trail_set_line_source([]() -> const char16_t* {
        static std::u16string line;
        if (next_lines.empty()) {
            return nullptr;
        }
        line = next_lines.front();
        next_lines.erase(next_lines.begin());
        return line.c_str();
    });
    EXPECT_EQ(_ui_trl_get_last_entered_group_item(list, UI_RBUTTON_ARM_ACTION, nullptr), 0);
    EXPECT_EQ(ClassText(list, a::k_LastEnteredItem), "date");
    // A value with text at the cursor reads there; with none, from the next line, whose rest is dropped.
    ui_trail_value number;
    const char16_t* here = u"7";
    EXPECT_GE(_ui_trail_read_line(&number, &here, _ui_parser_reader_of_type(1)), 0);
    EXPECT_EQ(number.ints, (std::vector<int32_t>{7}));
    const char16_t* none = nullptr;
    number = ui_trail_value{};
    EXPECT_GE(_ui_trail_read_line(&number, &none, _ui_parser_reader_of_type(1)), 0);
    EXPECT_EQ(number.ints, (std::vector<int32_t>{42}));
    // At the end of the input both readers report it as an internal error.
    static std::vector<int> end_levels;
    end_levels.clear();
    _ui_msg_set_error_listener([](int level, const char* text) {
        if (std::string(text).find("Unexpected end of trail file") != std::string::npos) {
            end_levels.push_back(level & ~UI_MSG_CONTINUED);
        }
    });
    const std::string end = Captured([&] {
        EXPECT_EQ(_ui_trl_get_last_entered_group_item(list, UI_RBUTTON_ARM_ACTION, nullptr), -1);
        const char16_t* past = nullptr;
        ui_trail_value value;
        EXPECT_EQ(_ui_trail_read_line(&value, &past, _ui_parser_reader_of_type(1)), -1);
    });
    _ui_msg_set_error_listener(nullptr);
    EXPECT_NE(end.find("Unexpected end of trail file"), std::string::npos) << end;
    EXPECT_EQ(end_levels, (std::vector<int>{UI_MSG_INTERNAL, UI_MSG_INTERNAL}));
    _ui_trail_set_line_source(nullptr);

    // The entered position written: the item, or a heading's group after an empty item.
    ASSERT_EQ(_ui_trl_get_last_entered_group_item(list, UI_RBUTTON_ARM_ACTION, u"`fig`"), 0);
    EXPECT_EQ(Written([&] { return _ui_trail_write_last_entered_group_item(list, UI_RBUTTON_ARM_ACTION); }),
              " `fig`\n");
    ASSERT_EQ(_ui_trl_get_last_entered_group_item(list, UI_RBUTTON_ARM_ACTION, u"`` `more`"), 0);
    EXPECT_EQ(Written([&] { return _ui_trail_write_last_entered_group_item(list, UI_RBUTTON_ARM_ACTION); }),
              " `` `more`\n");
    EXPECT_EQ(Written([&] { return _ui_trail_write_last_entered_group(list, UI_COLLAPSE_ACTION); }), " `more`\n");
    // A link follows the entered position on a line of its own.
    ASSERT_EQ(_ui_attr_modify(list, a::k_Link, reinterpret_cast<intptr_t>("guide"), 0), 0);
    EXPECT_EQ(Written([&] { return _ui_trail_write_link(list, UI_LINK_ACTION); }), " `` `more` \\\n `guide`\n");
    ASSERT_EQ(_ui_trl_get_last_entered_group_item(list, UI_RBUTTON_ARM_ACTION, u"`fig`"), 0);
    EXPECT_EQ(Written([&] { return _ui_trail_write_link(list, UI_LINK_ACTION); }), " `fig` \\\n `guide`\n");

    // Groups collapse and expand by name; an empty name is every group.
    struct Expand {
        int action;
        const char16_t* data;
        int32_t fruit, more;
    };
    const Expand expands[] = {
        {UI_COLLAPSE_ACTION, u"`fruit`", 0, 1},
        {UI_COLLAPSE_ACTION, u"``", 0, 0},
        {UI_EXPAND_ACTION, u"`more`", 0, 1},
        {UI_EXPAND_ACTION, u"``", 1, 1},
    };
    for (const Expand& c : expands) {
        EXPECT_EQ(_ui_trl_get_group_expand(list, c.action, c.data), 0);
        int32_t fruit = -1;
        int32_t more = -1;
        _ui_krn_do_operation_v(list, kGroupInquire, "fruit", a::k_Expanded, &fruit, 0);
        _ui_krn_do_operation_v(list, kGroupInquire, "more", a::k_Expanded, &more, 0);
        EXPECT_EQ(fruit, c.fruit);
        EXPECT_EQ(more, c.more);
    }

    // Written with the drag over the middle of an item, the line reads back to the same item and place.
    ASSERT_EQ(_ui_krn_class_modify(list, a::k_DropItem, reinterpret_cast<intptr_t>("banana"), 0), 0);
    ui_krn_rect banana{0, 0, 0, 0};
    ASSERT_EQ(_ui_krn_do_operation_v(list, kItemInquire, "banana", a::k_Rectangle, &banana, 0), 0);
    ASSERT_GT(banana.height, 2);
    int sx = 0;
    int sy = 0;
    ASSERT_EQ(_ui_get_comp_screen_pos(list, &sx, &sy), 1);
    _ui_dnd_set_origin(sx, sy);
    _ui_dnd_set_position(banana.x + banana.width / 2, banana.y + banana.height / 2);
    const std::string line = Written([&] { return _ui_trail_write_drop_group_item_at(list, UI_DRAG_OVER_ACTION); });
    EXPECT_NE(line.find(" 1 0 \\\n `banana`\n"), std::string::npos) << line;
    const std::string joined = line.substr(0, line.find(" \\\n")) + line.substr(line.find(" \\\n") + 3);
    const std::u16string data(joined.begin(), joined.end() - 1);
    plat::win::SetCursorPos(0, 0);
    _ui_krn_class_modify(list, a::k_DropItem, reinterpret_cast<intptr_t>(""), 0);
    EXPECT_EQ(_ui_trl_get_drop_group_item_at(list, UI_DRAG_OVER_ACTION, data.c_str()), 0);
    EXPECT_EQ(ClassText(list, a::k_DropItem), "banana");
    // Within the rounding of a thousandth of the List and of the item.
    EXPECT_LE(std::abs(Pointer().first - (sx + banana.x + banana.width / 2)), 1);
    EXPECT_LE(std::abs(Pointer().second - (sy + banana.y + banana.height / 2)), 1);

    // A check state by name, and written back as the entered item's (a List without groups, whose
    // entered position is the item's index).
    const DBHandle checks = Make("srchecks", kCheckListDialog, "l");
    ASSERT_NE(checks, DB_NULL_HANDLE);
    // Check boxes once shown, so that every item has its state.
    ASSERT_EQ(_ui_krn_class_modify(checks, a::kListType, 2, 0), 0);
    EXPECT_EQ(_ui_trl_get_item_set(checks, UI_UPDATE_ACTION, u"`banana` 1"), 0);
    int32_t set = 0;
    _ui_krn_do_operation_v(checks, kItemInquire, "banana", a::kSet, &set, 0);
    EXPECT_EQ(set, 1);
    EXPECT_EQ(ClassText(checks, a::k_LastEnteredItem), "banana");
    EXPECT_EQ(Written([&] { return _ui_trail_write_item_set(checks, UI_UPDATE_ACTION); }), " `banana` \\\n 1\n");
    EXPECT_EQ(_ui_trl_get_item_set(checks, UI_UPDATE_ACTION, u"`banana`"), -1) << "no state";
    // An item a user could not reach keeps its state.
    ASSERT_EQ(_ui_krn_do_operation_v(checks, 2201, "apple", a::kCheckVisible, 0, 0), 0);
    const std::string unavailable = Captured([&] {
        EXPECT_EQ(_ui_trl_get_item_set(checks, UI_UPDATE_ACTION, u"`apple` 1"), -1);
    });
    EXPECT_NE(unavailable.find("Item 'apple' of component"), std::string::npos) << unavailable;
    EXPECT_NE(unavailable.find("is not available (invisible)"), std::string::npos) << unavailable;
    // A List's UPDATE line is read by that reader too: through its row the unreachable item is refused.
    const std::string through_row = Captured([&] {
        EXPECT_EQ(_ui_trail_read_class_data(checks, UI_UPDATE_ACTION, u"`apple` 1"), -1);
    });
    EXPECT_NE(through_row.find("is not available (invisible)"), std::string::npos) << through_row;
    set = -1;
    _ui_krn_do_operation_v(checks, kItemInquire, "apple", a::kSet, &set, 0);
    EXPECT_EQ(set, 0);

    ui_testing::destroy_device("srchecks");

    // A heading dragged: no item, then its group; the drag starts from the List.
    _ui_dnd_start(DB_NULL_HANDLE);
    EXPECT_EQ(_ui_trl_get_drag_group_item(list, UI_DRAG_ACTION, u"`` `more`"), 0);
    EXPECT_EQ(ClassText(list, a::k_DragGroup), "more");
    EXPECT_EQ(_ui_dnd_get_source(), list);
    EXPECT_EQ(Written([&] { return _ui_trail_write_drag_group_item(list, UI_DRAG_ACTION); }), " `` `more`\n");
    _ui_dnd_start(DB_NULL_HANDLE);

    // A played Open pops the component's menu up through its Popup action; Close does nothing more.
    ASSERT_EQ(_ui_krn_class_add_action(list, UI_POPUP_ACTION, reinterpret_cast<void*>(CountPopup), nullptr, nullptr),
              0);
    popups = 0;
    EXPECT_EQ(_ui_trl_get_toolbar_open(list, UI_OPEN_ACTION, nullptr), 0);
    ui_testing::run_until_idle();
    EXPECT_EQ(popups, 1);
    EXPECT_EQ(_ui_trl_get_toolbar_close(list, UI_CLOSE_ACTION, nullptr), 0);
    ui_testing::run_until_idle();
    EXPECT_EQ(popups, 1);

    // The ToolBar's entered item reads and writes the same way on any component that has one.
    EXPECT_EQ(_ui_trl_get_toolbar_item(list, UI_ACTIVATE_ACTION, u"`apple`"), 0);
    EXPECT_EQ(Written([&] { return _ui_trail_write_toolbar_item(list, UI_ACTIVATE_ACTION); }), " `apple`\n");
    ui_testing::destroy_device("srlist");
}

// Table cells as a string array {row, column}: each reader sets its cell through the Table; the
// anchor carries the key held; fewer than two names fail; drop cells put the pointer into the cell.
TEST_F(SharedRows, CellsTravelAsRowAndColumnNames) {
    const DBHandle table = Make("srtable", kTableDialog, "t");
    ASSERT_NE(table, DB_NULL_HANDLE);
    using Reader = int (*)(DBHandle, int, const char16_t*);
    using Writer = int (*)(DBHandle, int);
    struct Case {
        const char* what;
        Reader read;
        Writer write;
        int action;
        const char16_t* data;
        int result;
        const char* written; // what the writer gives afterwards; null: not asked
    };
    const Case cases[] = {
        {"focus", _ui_trl_get_focus_cell, _ui_trail_write_focus_cell, UI_DISARM_ACTION, u"2 `r1` `c0`", 0,
         " 2 `r1` `c0`\n"},
        {"entered", _ui_trl_get_last_entered_cell, _ui_trail_write_last_entered_cell, UI_RBUTTON_ARM_ACTION,
         u"2 `r2` `c1`", 0, " 2 `r2` `c1`\n"},
        {"anchor", _ui_trl_get_anchor_cell, _ui_trail_write_anchor_cell, UI_ARM_ACTION, u"2 `r0` `c1`", 0,
         " 2 `r0` `c1`\n"},
        {"drag", _ui_trl_get_drag_cell, _ui_trail_write_drag_cell, UI_DRAG_ACTION, u"2 `r1` `c1`", 0,
         " 2 `r1` `c1`\n"},
        {"one name", _ui_trl_get_focus_cell, nullptr, UI_DISARM_ACTION, u"1 `r1`", -1, nullptr},
        {"two plain names", _ui_trl_get_focus_cell, nullptr, UI_DISARM_ACTION, u"`r1` `c0`", -1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Captured([&] { EXPECT_EQ(c.read(table, c.action, c.data), c.result); });
        if (c.written != nullptr) {
            EXPECT_EQ(Written([&] { return c.write(table, c.action); }), c.written);
        }
    }
    EXPECT_EQ(_ui_dnd_get_source(), table) << "a drag cell starts the drag";
    _ui_dnd_start(DB_NULL_HANDLE);

    // The key held with the anchor follows it on the line, and reads back.
    EXPECT_EQ(_ui_trl_get_anchor_cell(table, UI_ARM_ACTION, u"2 `r2` `c0` 65"), 0);
    EXPECT_EQ(_ui_attr_retrieve_int(table, a::k_KeyPressed), 65);
    const std::string anchor = Written([&] { return _ui_trail_write_anchor_cell(table, UI_ARM_ACTION); });
    EXPECT_EQ(anchor.rfind(" 2 `r2` `c0` \\\n 65 ", 0), 0u) << anchor;
    EXPECT_EQ(_ui_trl_get_anchor_cell(table, UI_ARM_ACTION, u"2 `r2` `c0`"), 0);
    EXPECT_EQ(_ui_attr_retrieve_int(table, a::k_KeyPressed), 0) << "no key: none held";

    // A drag over a cell: the pointer into the cell, the drop cell set.
    ui_krn_rect cell{0, 0, 0, 0};
    ASSERT_EQ(_ui_krn_do_operation_v(table, kCellInquire, "r1", "c1", a::k_Rectangle, &cell, 0), 0);
    int sx = 0;
    int sy = 0;
    ASSERT_EQ(_ui_get_comp_screen_pos(table, &sx, &sy), 1);
    EXPECT_EQ(_ui_trl_get_drop_cell_at(table, UI_DRAG_OVER_ACTION, u"6 10 10 500 500 1 0 2 `r1` `c1`"), 0);
    EXPECT_EQ(Pointer(), std::make_pair(sx + cell.x + cell.width / 2, sy + cell.y + cell.height / 2));
    const std::string drop = Written([&] { return _ui_trail_write_drop_cell_at(table, UI_DRAG_OVER_ACTION); });
    EXPECT_NE(drop.find(" \\\n 2 `r1` `c1`\n"), std::string::npos) << drop;
    ui_testing::destroy_device("srtable");
}

// The Tree numbers five of its key codes differently in a trail; the upper bits stay.
TEST_F(SharedRows, TreeKeyCodesAreRenumberedForTheTrailAndBack) {
    const struct {
        int32_t memory;
        int32_t trail;
    } codes[] = {{1, 2},   {2, 3},   {3, 4},   {4, 6},   {5, 7},   {6, 8},          {7, 9},          {8, 5},
                 {9, 14},  {13, 1},  {14, 13}, {10, 10}, {12, 12}, {15, 15},        {26, 26},        {0, 0},
                 {31, 31}, {0x29, 0x2e}, {0xed, 0xe1}, {0x100 | 8, 0x100 | 5}};
    for (const auto& c : codes) {
        EXPECT_EQ(_ui_trail_tree_key_to_trail(c.memory), c.trail) << c.memory;
        EXPECT_EQ(_ui_trail_tree_key_from_trail(c.trail), c.memory) << c.trail;
    }
    for (int32_t code = 0; code < 512; ++code) {
        EXPECT_EQ(_ui_trail_tree_key_from_trail(_ui_trail_tree_key_to_trail(code)), code);
    }

    const DBHandle tree = Make("srtree", kTreeDialog, "t");
    ASSERT_NE(tree, DB_NULL_HANDLE);
    const int32_t pressed[2] = {7, 0x40 | 9};
    ASSERT_EQ(_ui_attr_modify(tree, a::k_TreeKeyPressed, intptr_t(pressed), 2), 0);
    EXPECT_EQ(Written([&] { return _ui_trail_write_tree_key_pressed(tree, UI_KEY_ACTION); }), " 2 7 78\n");
    EXPECT_EQ(_ui_trl_get_tree_key_pressed(tree, UI_KEY_ACTION, u"2 3 69"), 0);
    EXPECT_EQ(Ints(tree, a::k_TreeKeyPressed), (std::vector<int32_t>{3, 0x40 | 8}));
    ui_testing::destroy_device("srtree");
}

// The Tree's nodes: selections with the modifier held, expanded nodes it must hold, tracked nodes,
// dropped nodes with the pointer, and the current node with its attribute focus and column.
TEST_F(SharedRows, TreeNodesCarryTheirModifierPointerAndColumn) {
    const DBHandle tree = Make("srtree", kTreeDialog, "t");
    ASSERT_NE(tree, DB_NULL_HANDLE);
    ASSERT_EQ(_ui_krn_do_operation_v(tree, kInsertItemByIndex, -1, "root", a::kLabel, u"Root", 0), 0);
    ASSERT_EQ(_ui_krn_do_operation_v(tree, kInsertItemByIndex, 0, "n1", a::k_ParentName, "root", a::kLabel, u"N1", 0),
              0);
    ASSERT_EQ(_ui_krn_do_operation_v(tree, kInsertItemByIndex, 1, "n2", a::k_ParentName, "root", a::kLabel, u"N2", 0),
              0);
    ASSERT_EQ(_ui_krn_do_operation_v(tree, 2201, "root", a::k_Expanded, 1, 0), 0);
    ui_testing::run_until_idle();

    struct Selection {
        const char16_t* data;
        int32_t modifier;
        const char* written;
    };
    const Selection selections[] = {
        {u"1 `n1`", 0, " 1 `n1`\n"},
        {u"2 `n1` `n2` 2", 2, " 2 `n1` `n2` \\\n 2\n"},
    };
    for (const Selection& c : selections) {
        EXPECT_EQ(_ui_trl_get_tree_selected_names(tree, UI_SELECT_ACTION, c.data), 0);
        EXPECT_EQ(_ui_attr_retrieve_int(tree, a::k_LastModifier), c.modifier);
        EXPECT_EQ(Written([&] { return _ui_trail_write_tree_selected_names(tree, UI_SELECT_ACTION); }), c.written);
    }

    const std::string missing = Captured([&] {
        EXPECT_EQ(_ui_trl_get_tree_expcol_node(tree, UI_EXPAND_ACTION, u"`nope`"), -1);
    });
    EXPECT_NE(missing.find("does not contain an item named nope"), std::string::npos) << missing;
    EXPECT_EQ(_ui_trl_get_tree_expcol_node(tree, UI_COLLAPSE_ACTION, u"`root`"), 0);
    int32_t expanded = -1;
    _ui_krn_do_operation_v(tree, kItemInquire, "root", a::k_Expanded, &expanded, 0);
    EXPECT_EQ(expanded, 0);
    EXPECT_EQ(Text(tree, a::k_TreeExpColNode), "root");
    EXPECT_EQ(Written([&] { return _ui_trail_write_tree_expcol_node(tree, UI_COLLAPSE_ACTION); }), " `root`\n");

    // A drag starts from a node the Tree holds.
    _ui_dnd_start(DB_NULL_HANDLE);
    EXPECT_EQ(_ui_trl_get_tree_drag_node(tree, UI_DRAG_ACTION, u"`zz`"), -1);
    EXPECT_EQ(_ui_dnd_get_source(), DB_NULL_HANDLE);
    EXPECT_EQ(_ui_trl_get_tree_drag_node(tree, UI_DRAG_ACTION, u"`n2`"), 0);
    EXPECT_EQ(_ui_dnd_get_source(), tree);
    EXPECT_EQ(Written([&] { return _ui_trail_write_tree_drag_node(tree, UI_DRAG_ACTION); }), " `n2`\n");
    _ui_dnd_start(DB_NULL_HANDLE);

    // Tracking off: the node and the modifier.
    EXPECT_EQ(_ui_trl_get_tree_tracking(tree, UI_TRIGGER_HIGHLIGHT_ACTION, u"`n2` 4"), 0);
    EXPECT_EQ(ClassText(tree, a::k_LastEnteredItem), "n2");
    EXPECT_EQ(_ui_attr_retrieve_int(tree, a::k_LastModifier), 4);
    EXPECT_EQ(Written([&] { return _ui_trail_write_tree_tracking(tree, UI_TRIGGER_HIGHLIGHT_ACTION); }),
              " `n2` \\\n 4\n");

    // A drop: the position, the node, then the pointer within the Tree.
    EXPECT_EQ(_ui_trl_get_tree_drop_node(tree, UI_DROP_ACTION, u"5 10 10 1 0 0 `n1` 2 3 4"), 0);
    EXPECT_EQ(Text(tree, a::k_TreeDropNode), "n1");
    EXPECT_EQ(Ints(tree, a::k_CursorPos), (std::vector<int32_t>{3, 4}));
    const std::string drop = Written([&] { return _ui_trail_write_tree_drop_node(tree, UI_DROP_ACTION); });
    EXPECT_NE(drop.find(" \\\n `n1` \\\n 2 3 4\n"), std::string::npos) << drop;
    EXPECT_EQ(_ui_trl_get_tree_drop_node_at(tree, UI_DRAG_OVER_ACTION, u"`n2`"), 0) << "no position";
    EXPECT_EQ(Text(tree, a::k_TreeDropNode), "n2");
    EXPECT_EQ(Ints(tree, a::k_CursorPos), (std::vector<int32_t>{3, 4})) << "kept";

    // The current node alone, or with the attribute focus and a column.
    EXPECT_EQ(_ui_trl_get_tree_current_node(tree, UI_RBUTTON_ARM_ACTION, u"`n1`"), 0);
    EXPECT_EQ(Text(tree, a::k_TreeCurrentNode), "n1");
    EXPECT_EQ(Written([&] { return _ui_trail_write_tree_current_node(tree, UI_RBUTTON_ARM_ACTION); }), " `n1`\n");
    EXPECT_EQ(_ui_trl_get_tree_current_node(tree, UI_RBUTTON_ARM_ACTION, u"`n2` 1 `pick`"), 0);
    EXPECT_EQ(_ui_attr_retrieve_int(tree, a::k_TreeAttributeFocus), 1);
    EXPECT_EQ(Written([&] { return _ui_trail_write_tree_current_node(tree, UI_RBUTTON_ARM_ACTION); }),
              " `n2` \\\n 1 \\\n `pick`\n");

    // The sash by percent.
    EXPECT_EQ(_ui_trl_get_tree_sash_pos(tree, UI_MOVE_ACTION, u"40"), 0);
    EXPECT_EQ(Written([&] { return _ui_trail_write_tree_sash_pos(tree, UI_MOVE_ACTION); }), " 40\n");
    ui_testing::destroy_device("srtree");
}

// The pointer of a Move line, {x, y} with the key held, and a text's selection as {anchor, caret}.
TEST_F(SharedRows, PointerAndSelectionPositions) {
    const DBHandle tree = Make("srtree", kTreeDialog, "t");
    ASSERT_NE(tree, DB_NULL_HANDLE);
    struct Pointer {
        const char16_t* data;
        std::vector<int32_t> position;
        int32_t key;
        const char* written;
    };
    const Pointer pointers[] = {
        {u"2 5 6", {5, 6}, 0, " 3 5 6 0\n"},
        {u"3 7 8 2", {7, 8}, 2, " 3 7 8 2\n"},
        {u"1 5", {}, 0, " 0\n"},
    };
    for (const Pointer& c : pointers) {
        EXPECT_EQ(_ui_trl_get_cursor_pos(tree, UI_MOVE_ACTION, c.data), 0);
        EXPECT_EQ(Ints(tree, a::k_CursorPos), c.position);
        EXPECT_EQ(_ui_attr_retrieve_int(tree, a::k_KeyPressed), c.key);
        EXPECT_EQ(Written([&] { return _ui_trail_write_cursor_pos(tree, UI_MOVE_ACTION); }), c.written);
    }
    ui_testing::destroy_device("srtree");

    const DBHandle text = Make("srtext", kTextDialog, "x");
    ASSERT_NE(text, DB_NULL_HANDLE);
    const struct {
        int anchor, caret;
        const char* written;
    } selections[] = {{5, 2, " 2 5 2\n"}, {2, 5, " 2 2 5\n"}, {3, 3, " 2 3 3\n"}};
    for (const auto& c : selections) {
        ASSERT_EQ(_ui_krn_do_operation_v(text, kSetSelectionPosition, c.anchor, c.caret), 0);
        const std::string line = Written([&] { return _ui_trail_write_selection_position(text, UI_MOVE_ACTION); });
        EXPECT_EQ(line, c.written);
        // And played back, the same selection.
        const std::u16string data(line.begin() + 1, line.end() - 1);
        ASSERT_EQ(_ui_krn_do_operation_v(text, kSetSelectionPosition, 0, 0), 0);
        EXPECT_EQ(_ui_trl_get_selection_position(text, UI_MOVE_ACTION, data.c_str()), 0);
        EXPECT_EQ(Written([&] { return _ui_trail_write_selection_position(text, UI_MOVE_ACTION); }), c.written);
    }
    ui_testing::destroy_device("srtext");
}

// A rich-text input travels as its rich text; an Activate line whose data is a lone backslash takes
// its value from the next line.
TEST_F(SharedRows, ARichInputTravelsAsItsRichText) {
    const DBHandle field = Make("srrich",
                                "(Dialog srrich (Components (InputPanel f)) (Resources (.Layout (Grid (Rows 1)"
                                " (Cols 1) f)) (f.RichText 1) (f.Value \"plain\")))",
                                "f");
    ASSERT_NE(field, DB_NULL_HANDLE);
    const auto wide = [&](int attribute) {
        const auto* text = static_cast<const char16_t*>(_ui_attr_retrieve_ptr(field, attribute));
        return std::u16string(text != nullptr ? text : u"");
    };
    EXPECT_EQ(_ui_trl_get_value(field, UI_INPUT_ACTION, u" `bold`"), 0);
    EXPECT_EQ(wide(a::kRichValue), u"bold");
    EXPECT_EQ(Written([&] { return _ui_trail_write_text_value(field, UI_INPUT_ACTION); }), " `bold`\n");
    static int updates = 0;
    updates = 0;
    ASSERT_EQ(ui_add_action("srrich", "f", UI_UPDATE_ACTION, [](void*, void*) { return ++updates, 0; }, nullptr,
                            nullptr),
              0);
    _ui_trail_set_line_source([]() -> const char16_t* { return u" `next`\n"; });
    EXPECT_EQ(_ui_trl_get_value_update(field, UI_ACTIVATE_ACTION, u" \\\n"), 0);
    _ui_trail_set_line_source(nullptr);
    EXPECT_EQ(wide(a::kRichValue), u"next");
    ui_testing::run_until_idle();
    EXPECT_EQ(updates, 1);
    ui_testing::destroy_device("srrich");
}

// A played slider value outside its range is refused by the slider, and the line still plays.
TEST_F(SharedRows, ARefusedSliderValueLetsTheLinePlay) {
    const DBHandle slider = Make("srslide",
                                 "(Dialog srslide (Components (Slider s)) (Resources (.Layout (Grid (Rows 1)"
                                 " (Cols 1) s)) (s.MinInteger 0) (s.MaxInteger 10) (s.Integer 3)))",
                                 "s");
    ASSERT_NE(slider, DB_NULL_HANDLE);
    ASSERT_NE(_ui_trail_class_action_attrs(_ui_krn_get_class_id(slider), UI_UPDATE_ACTION), nullptr);
    EXPECT_EQ(_ui_trail_read_class_data(slider, UI_UPDATE_ACTION, u" 7"), 0);
    EXPECT_EQ(_ui_attr_retrieve_int(slider, a::kInteger), 7);
    const std::string refused = Captured([&] {
        EXPECT_EQ(_ui_trail_read_class_data(slider, UI_UPDATE_ACTION, u" 50"), 0);
    });
    EXPECT_NE(refused.find("outside of the current range"), std::string::npos) << refused;
    EXPECT_EQ(_ui_attr_retrieve_int(slider, a::kInteger), 7);
    ui_testing::destroy_device("srslide");
}

// A List selection after Ctrl+A, with or without the control character the key brought, is written as
// a selection of everything; a selection after another key by its names.
TEST_F(SharedRows, ASelectAllKeyIsWrittenAsEverything) {
    const DBHandle list = Make("srchecks", kCheckListDialog, "l");
    ASSERT_NE(list, DB_NULL_HANDLE);
    const char* const names[] = {"banana"};
    ASSERT_EQ(_ui_attr_modify(list, a::k_SelectedNames, intptr_t(names), 1), 0);
    struct Case {
        uint32_t key;
        const char* written;
    };
    const Case cases[] = {
        {ui_key_code(UI_KEY_CTRL, 'A'), " -1\n"},
        {ui_key_code(UI_KEY_CTRL, 'A', 1), " -1\n"},
        {ui_key_code(UI_KEY_CTRL | UI_KEY_SHIFT, 'A', 1), " 1 `banana`\n"},
        {ui_key_code(0, 'A', 'a'), " 1 `banana`\n"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(_ui_attr_modify(list, a::k_LastKeyPressed, int32_t(c.key), 0), 0);
        EXPECT_EQ(Written([&] { return _ui_trail_write_list_selection(list, UI_SELECT_ACTION); }), c.written)
            << std::hex << c.key;
    }
    ui_testing::destroy_device("srchecks");
}

} // namespace
