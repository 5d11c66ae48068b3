/*
 * Turns texts such as "1_7_SURFACE_54" into host selections and back, compares selections, and
 * checks how they are copied inside SElement. A text gives the number of component ids, the ids,
 * an item type and an item id, and its ids are appended to the path of a base given by the caller.
 * The selections made here are released by the test that made them, except those held by surfaces.
 * The last test formats conditions and needs no host.
 */
#include "plugin/base/records.h"
#include "plugin/base/tests/fake_host.h"
#include "plugin/toolkit/selection.h"
#include "plugin/toolkit/text.h"
#include "toolkit/api/ozm_calls.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

class Selections : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("TVQ_STARTUP", "NO", 1);
        fake_host::reset();
        ASSERT_EQ(fake_host::attach("31", "2012130", "/nonexistent", 3), 0);
    }
    OzmMdl top = reinterpret_cast<OzmMdl>(0x1000);
};

TEST_F(Selections, TextReadOnABasePathWritesBackTheSameText) {
    OzmAsmcomppath base = {};
    base.owner = top;
    // The base is already one component deep, so the text's id 7 lands in slot 1 behind the 3, and
    // the path has two entries.
    base.comp_id_table[0] = 3;
    base.table_num = 1;
    OzmSelection selection = nullptr;
    ASSERT_EQ(CKRZ_Selection::GetSelectionFromSelectionString(&base, u"1_7_SURFACE_54", &selection), 0);
    OzmAsmcomppath path;
    OzmSelectionAsmcomppathGet(selection, &path);
    ASSERT_EQ(path.table_num, 2);
    EXPECT_EQ(path.comp_id_table[0], 3);
    EXPECT_EQ(path.comp_id_table[1], 7);
    OzmModelitem item;
    OzmSelectionModelitemGet(selection, &item);
    EXPECT_EQ(item.type, 5);
    EXPECT_EQ(item.id, 54);

    OzmAsmcomppath top_path = {};
    top_path.owner = top;
    OzmSelection point = nullptr;
    // From the top model the path holds only the text's own id, so converting back gives exactly
    // the text that was read.
    ASSERT_EQ(CKRZ_Selection::GetSelectionFromSelectionString(&top_path, u"1_7_SURFACE_54", &point), 0);
    OzmLine text;
    ASSERT_EQ(CKRZ_Selection::SelectionToString(point, text), 0);
    EXPECT_EQ(std::u16string(text), u"1_7_SURFACE_54");
    EXPECT_EQ(CKRZ_Selection::CompareOzmSelection(point, point), 0);
    // Both selections name surface 54, but one path is 7 and the other 3, 7, so they count as
    // different.
    EXPECT_EQ(CKRZ_Selection::CompareOzmSelection(point, selection), -2);
    OzmSelectionFree(&selection);
    OzmSelectionFree(&point);
}

// The text form writes its text and an exit comment but no entry comment; the comparison's answer
// leaves without an exit comment.
TEST_F(Selections, TrailCommentsOfTheTextAndTheComparison) {
    OzmAsmcomppath base = {};
    base.owner = top;
    OzmSelection selection = nullptr;
    ASSERT_EQ(CKRZ_Selection::GetSelectionFromSelectionString(&base, u"0_AXIS_12", &selection), 0);
    // The level is raised only after the selection exists, and the trail is cleared, so that only
    // the call under test leaves comments.
    g_iTrailLevel = 1;
    fake_host::record().trail.clear();
    char16_t text[81];
    ASSERT_EQ(CKRZ_Selection::SelectionToString(selection, text), 0);
    // The trail is copied because the next line clears the record it comes from.
    const std::vector<std::u16string> text_trail = fake_host::record().trail;
    fake_host::record().trail.clear();
    EXPECT_EQ(CKRZ_Selection::CompareOzmSelection(selection, selection), 0);
    const std::vector<std::u16string> compare_trail = fake_host::record().trail;
    // The level is a global that this fixture's SetUp does not reset, so it is put back here for
    // the tests that follow.
    g_iTrailLevel = 0;
    EXPECT_EQ(text_trail, (std::vector<std::u16string>{u"0_AXIS_12", u"<- CKRZ_Selection::CompareOzmSelection() <-"}));
    EXPECT_EQ(compare_trail, (std::vector<std::u16string>{u"-> CKRZ_Selection::CompareOzmSelection() ->"}));
    OzmSelectionFree(&selection);
}

TEST_F(Selections, MalformedTextsAreRefused) {
    OzmAsmcomppath base = {};
    base.owner = top;
    // With 24 entries in the base, one more id still fits, as "1_9_POINT_3" shows below.
    // "2_1_2_POINT_3" is well formed but would need 26 entries and is refused.
    base.table_num = 24;
    // The other texts break the form: an unaccepted type, a missing separator, wrong case, a count
    // that disagrees with the ids (2 with one id, 1 with two), a count that is no number, and
    // characters after the item id.
    const char16_t* refused[] = {
        u"0_CS_1",           u"0_AXIS5",        u"0_Axis_5",  u"2_7_SURFACE_54",
        u"1_7_8_SURFACE_54", u"x_7_SURFACE_54", u"0_AXIS_5x", u"2_1_2_POINT_3",
    };
    for (const char16_t* text : refused) {
        // The non-null start value proves that a refusal sets the output to null, so a caller
        // cannot go on with an old handle.
        OzmSelection selection = reinterpret_cast<OzmSelection>(0x1);
        EXPECT_EQ(CKRZ_Selection::GetSelectionFromSelectionString(&base, text, &selection), -2)
            << std::string(text, text + std::char_traits<char16_t>::length(text));
        EXPECT_EQ(selection, nullptr);
    }
    OzmSelection fits = nullptr;
    EXPECT_EQ(CKRZ_Selection::GetSelectionFromSelectionString(&base, u"1_9_POINT_3", &fits), 0);
    OzmSelectionFree(&fits);
}

TEST_F(Selections, CopiedSurfacesOwnTheirSelections) {
    SElement element;
    OzmAsmcomppath path = {};
    path.owner = top;
    for (int i = 0; i < 3; ++i) {
        // The local surface ends with each pass, so the element must hold a selection that
        // outlives it.
        SInnenRotFl surface;
        OzmModelitem item = {5, 50 + i, top};
        OzmSelectionAlloc(&path, &item, &surface.pSelection);
        element.Surfaces.Add(surface);
    }
    SElement copy(element);
    for (int i = 0; i < 3; ++i) {
        // A copy needs a handle of its own that still compares equal. With a shared handle, two
        // owners would release the same selection.
        EXPECT_NE(copy.Surfaces[i].pSelection, element.Surfaces[i].pSelection);
        EXPECT_EQ(
            CKRZ_Selection::CompareOzmSelection(copy.Surfaces[i].pSelection, element.Surfaces[i].pSelection),
            0);
    }
    // Assigning an element to itself must not drop its surfaces before they are copied, so all
    // three must still be there.
    copy = copy;
    EXPECT_EQ(copy.Surfaces.GetSize(), 3);
}

TEST(Conditions, FormatByOperatorLimitAndText) {
    // Operator 0 gives the bare name and ignores limit and text. kNoLimit leaves out the number
    // but keeps the operator, so with no text "D = " ends in a blank. Numbers show six significant
    // digits: 9999998.5 rounds to 1e+07.
    struct Case {
        int op;
        double limit;
        const char16_t* text;
        std::u16string expected;
    } cases[] = {
        {0, 5, u"H7", u"D"},
        {4, 5, nullptr, u"D >= 5"},
        {1, 10, u"H7", u"D = 10 H7"},
        {1, kNoLimit, u"H7", u"D = H7"},
        {1, kNoLimit, nullptr, u"D = "},
        {3, 9999998.5, nullptr, u"D < 1e+07"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(std::u16string(SElement::FormatCondition(u"D", c.limit, c.op, c.text).View()), c.expected);
    }
    SDefTypes type;
    EXPECT_EQ(type.iTypeInt, 1);
    EXPECT_TRUE(type.DirectionsUnrestricted());
    // One entry set among the directions is enough to make the type restricted.
    type.iDirections[4] = 1;
    EXPECT_FALSE(type.DirectionsUnrestricted());
}

} // namespace
