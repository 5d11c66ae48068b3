// The look of Lists in one dialog from resource text: a plain list with alternate rows and label-only
// highlight, a grouped list scrolled under its pinned heading, a two-column check list with a mixed
// all-items box and a resized column, and a disabled list.
#include "ui/testing/fixture.h"

#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/lists/detail/list.h"
#include "ui/lists/list_class.h"
#include "ui/graphics/styles/styles.h"
#include "ui/graphics/text/text.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

namespace a = uiattr;

// The four Lists of the pictures.
const char kDialog[] =
    "(Dialog looks (Components (List plain) (List grouped) (List checks) (List off))"
    " (Resources (.Label \"Lists\") (.Layout (Grid (Rows 1) (Cols 1 1 1 1) plain grouped checks off))"
    " (plain.Names \"a\" \"b\" \"c\" \"d\" \"e\") (plain.Labels \"Alpha\" \"Beta\" \"Gamma\" \"Delta\" \"Epsilon\")"
    " (plain.AlternateColor 17) (plain.HighlightStyle 1) (plain.Columns 10)"
    " (plain.VisibleRows 5)"
    " (grouped.Names \"a1\" \"a2\" \"a3\" \"b1\" \"b2\" \"b3\")"
    " (grouped.Labels \"Apple\" \"Apricot\" \"Avocado\" \"Banana\" \"Blueberry\" \"Boysenberry\")"
    " (grouped.GroupNames \"A\" \"B\") (grouped.GroupLabels \"Fruits with A\" \"Fruits with B\")"
    " (grouped.GroupItems \"a1\" \"b1\") (grouped.ShowGroupHeading True) (grouped.VisibleRows 4)"
    " (grouped.Columns 12)"
    " (checks.ListType 3) (checks.ColumnLabel \"Name\tSize\") (checks.Names \"x\" \"y\" \"z\")"
    " (checks.Labels \"One\t10\" \"Two\t200\" \"Three\t3\") (checks.VisibleRows 4) (checks.Columns 14)"
    " (off.Names \"p\" \"q\") (off.Labels \"Disabled\" \"List\") (off.Sensitive False) (off.Columns 8)"
    " (off.VisibleRows 5)))";

// Drives the dialog with pointer input and one direct scroll call, then compares a single
// snapshot. The set-up steps are ASSERTs because the picture holds the result of each of them, so
// a comparison after a failed step would say little.
TEST(ListLook, FourListsInOneDialog) {
    ui_testing::StartOptions options;
    ASSERT_TRUE(ui_testing::start(options));
    ASSERT_EQ(ui_testing::create_device("looks", kDialog), 0);
    const char* beta[] = {"b"};
    // The count 1 comes before the array of names, and the final 0 ends the attribute list.
    ASSERT_EQ(ui_modify("looks", "plain", a::k_SelectedNames, 1, beta, 0), 0);
    const DBHandle grouped = ui_testing::component("looks", "grouped");
    const DBHandle checks = ui_testing::component("looks", "checks");
    // The check box of "One" clicked, the border of the first column dragged 20 pixels right.
    ui_krn_rect one{};
    ASSERT_EQ(list::_ui_list_position_rect(checks, 0, true, true, &one), 0);
    // Three pixels in from the row's left edge lands in the check box, at half the row's height.
    // Only one of the three items gets checked, which is what makes the all-items box mixed.
    ASSERT_TRUE(ui_testing::click_at(checks, one.x + 3, one.y + one.height / 2));
    // Time passes here so that this click and the press that starts the drag are not close
    // together.
    ui_testing::advance(1000);
    // The header lies below the top decoration, so its middle is that offset plus half its height:
    // a decoration of 2 and a header of 20 give 12.
    const int header_y = list::Int(checks, a::k_TopDecorDim) + list::Int(checks, list::k_ListHeaderHeight) / 2;
    const int edge = list::_ui_list_column_x(checks, 0);
    // The border is grabbed 2 pixels to its left and let go 18 to its right, so the pointer
    // travels 20 pixels, the widening the picture describes. Change both offsets together.
    ASSERT_TRUE(ui_testing::move_at(checks, edge - 2, header_y));
    // Press and release are separate calls so that the move between them happens with the button
    // held. The queue is run after each, so the List handles the press before the pointer moves
    // on.
    plat::win::test::mouse_press(plat::win::test::MouseButton::left);
    ui_testing::run_until_idle();
    ASSERT_TRUE(ui_testing::move_at(checks, edge + 18, header_y));
    plat::win::test::mouse_release(plat::win::test::MouseButton::left);
    ui_testing::run_until_idle();
    // Scrolls past the whole first heading and 6 pixels more. With a heading 20 high the offset is
    // 26, which leaves the first item partly under the pinned heading.
    _ui_list_vscroll(grouped, 0, 0, list::Int(grouped, list::k_ListGroupHeight) + 6, true);
    ui_testing::run_until_idle();
    EXPECT_TRUE(ui_testing::expect_golden(
        ui_testing::snapshot(ui_testing::component("looks", "looks")), "list_core",
        "a dialog \"Lists\" with four lists: Alpha..Epsilon with Beta and Delta on a light row and Beta's "
        "label alone highlighted; fruits scrolled under a half-transparent pinned heading \"Fruits with A\" "
        "above the heading \"Fruits with B\", with a vertical scroll bar at their right: raised arrows and "
        "the raised thumb, half the track long, near the top of the grey track; a check list with a header \"Name | Size\", its first column "
        "dragged 20 pixels wider, a mixed all-items box and One checked; \"Disabled\" and \"List\" in grey"));
}

// A style with an expand button on group headings: each heading shows it in its state, the expanded
// group's in one colour with its items below, the collapsed group's in the other with none.
TEST(ListLook, HeadingsShowTheirExpandButtonInItsState) {
    ui_testing::StartOptions options;
    ASSERT_TRUE(ui_testing::start(options));
    // The path has no extension: ".sdf" is added only for writing the file, while the Style
    // resource below names the path without it.
    const std::string style = ::testing::TempDir() + "list_button_look";
    // The stream is a temporary, so it is closed and its text written out at the end of this
    // statement, before the dialog that uses the style is created.
    std::ofstream(style + ".sdf", std::ios::binary)
        << "Name = List Button Look\n[GroupHeaderExpandedButton]\nSize = 12, 10\nBGColor = 0 120 215\n"
        << "[GroupHeaderCollapsedButton]\nSize = 12, 10\nBGColor = 215 80 0\n";
    // GroupItems names the item that starts each group, so a1 and a2 fall under A, b1 and b2 under
    // B. GroupStates 1 0 opens the first group and collapses the second, giving one button of each
    // kind.
    const std::string text =
        "(Dialog buttons (Components (List l)) (Resources (.Layout (Grid (Rows 1) (Cols 1) l))"
        " (l.Style \"" + style + "\") (l.ShowGroupHeading True) (l.Names \"a1\" \"a2\" \"b1\" \"b2\")"
        " (l.Labels \"Apple\" \"Apricot\" \"Banana\" \"Blueberry\") (l.GroupNames \"A\" \"B\")"
        " (l.GroupLabels \"Open group\" \"Closed group\") (l.GroupItems \"a1\" \"b1\") (l.GroupStates 1 0)"
        " (l.VisibleRows 5) (l.Columns 14)))";
    ASSERT_EQ(ui_testing::create_device("buttons", text), 0);
    ui_testing::run_until_idle();
    const DBHandle l = ui_testing::component("buttons", "l");
    // Checked before the picture, so that a style without its button fails here with a clear
    // message and not as a picture difference.
    ASSERT_EQ(list::IntVector(l, list::k_ListGroupButtonRect).size(), 4u) << "the style has an expand button";
    EXPECT_TRUE(ui_testing::expect_golden(
        ui_testing::snapshot(ui_testing::component("buttons", "buttons")), "list_heading_button",
        "a list with the heading \"Open group\", a blue 12 x 10 button at its right end and Apple and Apricot "
        "below it, then the heading \"Closed group\" (with the collapsed heading's short underline) and an "
        "orange button of the same size at its right end, and no items below; the list has the focus, "
        "its current item Apple in the dotted focus mark"));
    // Reached only when no ASSERT above has failed, since a failing ASSERT returns from the test
    // at once.
    ui_testing::destroy_device("buttons");
}

// A collapsed heading holding the selection is drawn selected, and the expand button under the pointer
// hot, each in the look the style gives those states.
TEST(ListLook, AHeadingShowsItsSelectionAndItsHotButton) {
    ui_testing::StartOptions options;
    ASSERT_TRUE(ui_testing::start(options));
    const std::string style = ::testing::TempDir() + "list_heading_states";
    std::ofstream(style + ".sdf", std::ios::binary)
        << "Name = List Heading States\n[GroupHeaderCollapsed(Selected)]\nBGColor = 200 0 0\n"
        << "[GroupHeaderExpandedButton]\nSize = 12, 10\nBGColor = 0 120 215\n"
        << "[GroupHeaderExpandedButton(Hot)]\nBGColor = 0 200 0\n"
        << "[GroupHeaderCollapsedButton]\nSize = 12, 10\nBGColor = 215 80 0\n";
    const std::string text =
        "(Dialog states (Components (List l)) (Resources (.Layout (Grid (Rows 1) (Cols 1) l))"
        " (l.Style \"" + style + "\") (l.Names \"a1\" \"a2\" \"b1\" \"b2\")"
        " (l.Labels \"Apple\" \"Apricot\" \"Banana\" \"Blueberry\") (l.GroupNames \"A\" \"B\")"
        " (l.GroupLabels \"Open\" \"Closed\") (l.GroupItems \"a1\" \"b1\") (l.GroupStates 1 0)"
        " (l.VisibleRows 5) (l.Columns 14)))";
    ASSERT_EQ(ui_testing::create_device("states", text), 0);
    const DBHandle l = ui_testing::component("states", "l");
    ASSERT_NE(l, DB_NULL_HANDLE);
    const char* selected[] = {"b1"};
    // b1 is in the collapsed group, so it has no visible row of its own and its heading has to
    // show the selection.
    ASSERT_EQ(ui_modify("states", "l", uiattr::k_SelectedNames, 1, selected, 0), 0);
    ui_testing::run_until_idle();
    const std::vector<int32_t> button = list::IntVector(l, list::k_ListGroupButtonRect);
    ASSERT_EQ(button.size(), 4u);
    // Captures the screen anew on each call, so the same point can be read before and after the
    // pointer moves. A point outside the image gives an empty vector, which equals no colour and
    // fails the comparison without reading past the pixels.
    const auto pixel = [&](int x, int y) {
        const plat::win::test::Image image = ui_testing::on_screen(l);
        if (x < 0 || y < 0 || x >= image.width || y >= image.height) {
            return std::vector<int>{};
        }
        // Four bytes a pixel, row after row: x 5, y 2 in an image 200 wide gives (2 * 200 + 5) * 4
        // = 1620. The fourth byte, alpha, is left out of the result.
        const size_t at = (size_t(y) * size_t(image.width) + size_t(x)) * 4;
        return std::vector<int>{image.rgba[at], image.rgba[at + 1], image.rgba[at + 2]};
    };
    ui_krn_rect open{};
    ui_krn_rect closed{};
    // Adding a group's index to kHeading asks for the rectangle of that heading; a plain index, as
    // in the first test, asks for an item.
    ASSERT_EQ(list::_ui_list_position_rect(l, list::kHeading + 0, true, true, &open), 0);
    ASSERT_EQ(list::_ui_list_position_rect(l, list::kHeading + 1, true, true, &closed), 0);
    // The match is exact, so the point must show bare background. One pixel below the top edge
    // keeps it clear of the label.
    EXPECT_EQ(pixel(closed.x + closed.width / 2, closed.y + 1), (std::vector<int>{200, 0, 0}))
        << "the collapsed heading holds the selected b1";
    // The button's four numbers are x, y, width and height, with x and y counted from the
    // heading's corner. A heading at x 2 with a button at 150, 12 wide, gives a centre of 2 + 150
    // + 6 = 158.
    const int bx = open.x + button[0] + button[2] / 2;
    const int by = open.y + button[1] + button[3] / 2;
    // Has to be read before the move below, which turns the button hot.
    EXPECT_EQ(pixel(bx, by), (std::vector<int>{0, 120, 215})) << "away from the pointer";
    ASSERT_TRUE(ui_testing::move_at(l, bx, by));
    ui_testing::run_until_idle();
    // The value is 1 although the hot button belongs to group 0, so it is not a plain index
    // counted from zero.
    EXPECT_EQ(list::Int(l, list::k_ListGroupMenuHot), 1);
    EXPECT_EQ(pixel(bx, by), (std::vector<int>{0, 200, 0})) << "under the pointer";
    ui_testing::destroy_device("states");
}

// A style whose item font is relative to the List's own: the label is laid out in the List's font
// enlarged once, as the same text measures in that font, not twice.
TEST(ListLook, AnItemOfARelativeItemFontIsInThatFontOnce) {
    ui_testing::StartOptions options;
    ASSERT_TRUE(ui_testing::start(options));
    const std::string style = ::testing::TempDir() + "list_relative_font";
    std::ofstream(style + ".sdf", std::ios::binary) << "Name = List Relative Font\n[ListItem]\nFont = +2\n";
    const std::string text =
        "(Dialog relative (Components (List l)) (Resources (.Layout (Grid (Rows 1) (Cols 1) l))"
        " (l.Style \"" + style + "\") (l.Names \"w\") (l.Labels \"Wide label WWW\") (l.VisibleRows 3)"
        " (l.Columns 40)))";
    ASSERT_EQ(ui_testing::create_device("relative", text), 0);
    ui_testing::run_until_idle();
    const DBHandle l = ui_testing::component("relative", "l");
    ASSERT_NE(l, DB_NULL_HANDLE);
    const DBHandle own = list::FontOf(l);
    // The List's own font is passed as the base that the style's "+2" is applied to, so this is
    // the font enlarged exactly once.
    const DBHandle item = _ui_style_get_font(int(_ui_attr_retrieve_int(l, a::k_StyleID)), 68, own);
    // With equal fonts the width check at the end would pass without showing anything.
    ASSERT_NE(item, own) << "the style's item font must differ from the List's";
    ui_text_size in_item{}, in_own{};
    ASSERT_EQ(_ui_text_extent(u"Wide label WWW", UI_TEXT_TO_END, 0, item, &in_item), 0);
    ASSERT_EQ(_ui_text_extent(u"Wide label WWW", UI_TEXT_TO_END, 0, own, &in_own), 0);
    // The two widths must differ too, or a label laid out in the List's own font would go
    // unnoticed.
    ASSERT_GT(in_item.width, in_own.width);
    const std::vector<int32_t> rects = list::IntVector(l, list::k_ListLabelRects);
    ASSERT_GE(rects.size(), 5u);
    // Element 3 is the label's width. A font enlarged twice would make it wider than the text
    // measured in the item font, and one not enlarged would make it narrower.
    EXPECT_EQ(rects[3], in_item.width) << "the label's width as drawn";
    ui_testing::destroy_device("relative");
}

} // namespace
