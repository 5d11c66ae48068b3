// The font chooser run while its blocking loop is up: its lists as the pinned fonts fill them, the
// refills a pick sets off, and what OK and Cancel hand back.
#include "ui/builtin/font_chooser.h"
#include "ui/builtin/tests/colour_drive.h"
#include "ui/testing/fixture.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/attr.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using colour_drive::Drive;
using colour_drive::Step;
namespace a = uiattr;

// Opens the font chooser through a blocking call and plays queued steps against it while it is up.
// A test hands Run its steps and the caller's family, code and size; Drive schedules the steps,
// makes the call and returns when the dialog ends. Steps read the lists and fields into locals of
// the test, which are checked after Run has returned. No timer follows the last step, so that step
// must be the one that ends the dialog. The label and nearest tests call their functions directly
// and open no dialog.
constexpr const char* kDevice = font_chooser::kDevice;

// Reads a string array attribute of the chooser and copies it before giving the array back. A
// failed inquiry and an empty list both come out as an empty vector, so callers that index the
// result check its size first.
std::vector<std::string> Names(const char* component, int attribute) {
    int count = 0;
    char** names = nullptr;
    std::vector<std::string> out;
    if (ui_inquire(kDevice, component, attribute, &count, &names, 0) != 0 || names == nullptr) {
        return out;
    }
    for (int i = 0; i < count; ++i) {
        // A null entry becomes an empty string instead of being dropped, so index i still means
        // the same item when two attributes of one list are compared, as names and images are.
        out.emplace_back(names[i] != nullptr ? names[i] : "");
    }
    ui_free(attribute, count, &names, 0);
    return out;
}

std::string Selected(const char* component) {
    const std::vector<std::string> s = Names(component, a::k_SelectedNames);
    // Answers a name only for exactly one selected item. Otherwise the count shows in the text,
    // such as "<0 selected>", so a failed comparison says what was found.
    return s.size() == 1 ? s[0] : "<" + std::to_string(s.size()) + " selected>";
}

std::u16string Value(const char* field) {
    // Starts as null because the result of the inquiry is not checked: a field that gives no value
    // reads as empty text.
    char16_t* value = nullptr;
    ui_inquire(kDevice, field, a::kValue, &value, 0);
    std::u16string out = value != nullptr ? value : u"";
    if (value != nullptr) {
        ui_free(a::kValue, &value, 0);
    }
    return out;
}

// A list item picked as its own input picks it, its SELECT raised through the action queue.
Step Pick(const char* list, const char* name) {
    // The closure keeps just the two pointers, so the texts must outlive the run; the tests pass
    // string literals.
    return [list, name] {
        const char* names[] = {name};
        ui_modify(kDevice, list, a::k_SelectedNames, 1, names, 0);
        // The action is queued, so what the pick sets off is read in a later step, not in this
        // one.
        ui_push_action(kDevice, list, UI_SELECT_ACTION);
    };
}

Step Press(const char* button) {
    return [button] { ui_push_action(kDevice, button, UI_ACTIVATE_ACTION); };
}

// What one run leaves behind: the call's return value, 0 after OK and -1 after Cancel or close,
// and the caller's three variables as the dialog left them. The flag family_null tells a null
// family from an empty one, since both leave the string empty.
struct Result {
    int exit = 0;
    std::string family;
    bool family_null = false;
    int code = 0;
    double size = 0;
};

class FontChooser : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(ui_testing::start()); }
    // Plays the steps over one call of the dialog. Family, code and size go in as the caller's
    // font and are read again from the same variables afterwards; a null family is passed on as a
    // null pointer.
    static Result Run(std::vector<Step> steps, const char* family, int code, double size) {
        char* f = nullptr;
        if (family != nullptr) {
            // One more byte for the ending zero, which std::string::copy does not write.
            f = static_cast<char*>(getmem(int32_t(std::string(family).size() + 1)));
            std::string(family).copy(f, std::string::npos);
            f[std::string(family).size()] = 0;
        }
        // The dialog gets the address of f and may put another pointer there, so the caller's own
        // block is remembered here.
        char* given = f;
        Result r;
        r.code = code;
        r.size = size;
        r.exit = Drive(std::move(steps), [&] { return ui_font_select_dialog(u"", &f, &r.code, &r.size); });
        r.family_null = f == nullptr;
        if (f != nullptr) {
            r.family = f;
        }
        // A different pointer in f is a separate block and is freed on its own. An unchanged f is
        // the block in given, which must be freed just once, below.
        if (f != given) {
            freemem(f);
        }
        freemem(given);
        return r;
    }
};

// Labels are built from flag bits in the order weight, width, slant. For 0x16, the bits 0x4 and
// 0x2 give Italic and Condensed, and the remaining 0x10 gives Light; together with 0x20, as in
// 0x30, that same bit reads Semibold.
TEST(FontChooserLabels, StylesAndEncodings) {
    const struct {
        int32_t flags;
        const char16_t* label;
    } styles[] = {
        {0x1, u"Regular"},
        {0x4, u"Italic"},
        {0x8, u"Bold"},
        {0xC, u"Bold Italic"},
        {0x28, u"Bold"},
        {0x30, u"Semibold"},
        {0x16, u"Light Condensed Italic"},
        {0x2, u"Condensed"},
    };
    for (const auto& s : styles) {
        EXPECT_EQ(font_chooser::style_label(s.flags), s.label) << s.flags;
    }
    // The label function takes the encoding as a plain byte, while a font code carries it in its
    // top byte: 0x01 here is 0x01000000 there. A byte without a label gives an empty text.
    EXPECT_EQ(font_chooser::encoding_label(0x01), u"Unicode (UTF-8)");
    EXPECT_EQ(font_chooser::encoding_label(0x64), u"Symbolic");
    EXPECT_EQ(font_chooser::encoding_label(0xFC), u"");
    EXPECT_EQ(font_chooser::encoding_label(0x02), u"");
}

// The answer is an index into the sizes, not a size: 13 lies 1 away from both 12 and 14, and 12 is
// at index 4. Values outside the range give the first or last index, and an empty list gives -1.
TEST(FontChooserLabels, NearestTakesTheFirstOnATie) {
    const std::vector<double> sizes = {8, 9, 10, 11, 12, 14, 16};
    EXPECT_EQ(font_chooser::nearest(sizes, 13), 4) << "12 and 14 are as near; 12 comes first";
    EXPECT_EQ(font_chooser::nearest(sizes, 0), 0);
    EXPECT_EQ(font_chooser::nearest(sizes, 100), 6);
    EXPECT_EQ(font_chooser::nearest({}, 3), -1);
}

// What the lists show once filled from the caller's font.
struct Opening {
    const char* what;
    const char* family;
    double size;
    const char* selected_family;
    const char* selected_size;
};

// Size 13 ties between 12 and 14 and takes 12; 0 and -4 end at the smallest, 8. A missing or
// unknown family falls to DejaVu Sans, the first in the list, while the size given with it is
// still honoured.
const Opening kOpenings[] = {
    {"a family and size 13", "DejaVu Serif", 13, "DejaVu Serif", "12"},
    {"no size", "DejaVu Serif", 0, "DejaVu Serif", "8"},
    {"a negative size counts as none", "DejaVu Sans", -4, "DejaVu Sans", "8"},
    {"an unknown family", "No Such Family", 24, "DejaVu Sans", "24"},
    {"no family", nullptr, 72, "DejaVu Sans", "72"},
};

TEST_F(FontChooser, OpeningSelectsTheNearestOfTheGiven) {
    for (const Opening& o : kOpenings) {
        std::string family;
        std::string size;
        std::vector<std::string> sizes;
        std::u16string size_field;
        const Result r = Run({[&] {
                                  family = Selected("names");
                                  size = Selected("sizes");
                                  sizes = Names("sizes", a::kNames);
                                  size_field = Value("size");
                              },
                              Press("cancel")},
                             o.family, 0x01000000, o.size);
        EXPECT_EQ(r.exit, -1) << o.what;
        EXPECT_EQ(family, o.selected_family) << o.what;
        EXPECT_EQ(size, o.selected_size) << o.what;
        // Widening char by char is enough here, as the expected sizes are plain digits.
        EXPECT_EQ(size_field, std::u16string(size.begin(), size.end())) << o.what << ": the size field";
        const std::vector<std::string> built_in = {"8",  "9",  "10", "11", "12", "14", "16", "18",
                                                   "20", "22", "24", "26", "28", "36", "48", "72"};
        EXPECT_EQ(sizes, built_in) << o.what << ": a scalable family offers the built-in sizes";
    }
}

TEST_F(FontChooser, ScalableFamiliesCarryTheMarkAndTheirNames) {
    std::vector<std::string> names;
    std::vector<std::string> images;
    std::u16string name_field;
    Run({[&] {
             names = Names("names", a::kNames);
             images = Names("names", a::kItemImage);
             name_field = Value("name");
         },
         Press("cancel")},
        "DejaVu Serif", 0, 0);
    ASSERT_GE(names.size(), 3u);
    EXPECT_EQ(names[0], "DejaVu Sans");
    // One image for each name, so the loop below covers the whole family list.
    ASSERT_EQ(images.size(), names.size());
    for (const std::string& image : images) {
        EXPECT_EQ(image, "UI Font Select Scalable Font Image");
    }
    EXPECT_EQ(name_field, u"DejaVu Serif");
}

// The code passed in joins an encoding in the top byte with the style bits below it, here 0x8 for
// bold. List items are such numbers written in decimal: with the encoding 0x01000000, the Regular
// item would be "16777217".
TEST_F(FontChooser, AFamilyOfEveryStyleOffersTheFourBuiltInStyles) {
    std::vector<std::string> encodings;
    std::vector<std::string> styles;
    std::string style;
    std::u16string style_field;
    Run({[&] {
             encodings = Names("encoding", a::kNames);
             styles = Names("styles", a::kNames);
             style = Selected("styles");
             style_field = Value("style");
         },
         Press("cancel")},
        "DejaVu Sans", 0x01000000 | 0x8, 10);
    ASSERT_FALSE(encodings.empty());
    for (const std::string& e : encodings) {
        EXPECT_EQ(std::stoul(e) & 0x00FFFFFFu, 0u) << "an encoding item is the encoding byte alone: " << e;
        EXPECT_NE(std::stoul(e), 0u);
    }
    // The pinned families offer every style of their encoding: the four built-in styles, each
    // carrying the encoding.
    const long encoding = std::stol(encodings[0]);
    const std::vector<std::string> built_in = {std::to_string(encoding | 0x1), std::to_string(encoding | 0x4),
                                               std::to_string(encoding | 0x8),
                                               std::to_string(encoding | 0xC)};
    EXPECT_EQ(styles, built_in);
    // The mask drops the encoding byte, leaving the style bits to compare.
    EXPECT_EQ(std::stol(style) & 0xFFFFFF, 0x8) << "the bold face of the family";
    EXPECT_EQ(style_field, u"Bold");
}

TEST_F(FontChooser, OkHandsBackTheChoiceAndAPickRefillsTheListsBelow) {
    std::string size_after_style;
    std::string encoding;
    const Result r = Run({Pick("names", "DejaVu Serif"), Pick("sizes", "36"),
                          [&] {
                              size_after_style = Selected("sizes");
                              encoding = Selected("encoding");
                          },
                          Press("ok")},
                         "DejaVu Sans", 0x01000000, 9);
    EXPECT_EQ(r.exit, 0);
    EXPECT_EQ(r.family, "DejaVu Serif");
    // The cast keeps a code with its top bit set from comparing as a negative number. The expected
    // value is read from the dialog, because the encoding shown need not be the one passed in.
    EXPECT_EQ(uint32_t(r.code) & 0xFF000000u, std::stoul(encoding)) << "the encoding shown";
    EXPECT_DOUBLE_EQ(r.size, 36);
    EXPECT_EQ(size_after_style, "36");
}

// Opening with 21 already settles on 20. The refill after the family pick must arrive there again
// instead of falling back to the first size, 8.
TEST_F(FontChooser, FamilyChangeKeepsTheNearestSize) {
    std::string size;
    Run({Pick("names", "DejaVu Serif"), [&] { size = Selected("sizes"); }, Press("cancel")}, "DejaVu Sans", 0,
        21);
    EXPECT_EQ(size, "20") << "21 is nearest to 20 and 22 alike; 20 comes first";
}

TEST_F(FontChooser, OkWithoutASelectionHandsBackNothing) {
    // Emptying the styles list leaves no style selected when OK is pressed. The call still returns
    // 0, so a caller has to look at the family to learn whether a font was chosen. The run starts
    // with a real family, code and size, so the null and the zeros can only come from the dialog.
    const Result r = Run({[] { ui_modify(kDevice, "styles", a::kNames, 0, nullptr, 0); }, Press("ok")},
                         "DejaVu Sans", 0x01000000, 12);
    EXPECT_EQ(r.exit, 0);
    EXPECT_TRUE(r.family_null);
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.size, 0);
}

// The code carries the italic bit and the size is 14, so a dialog that wrote its own defaults back
// would show up in the comparison.
TEST_F(FontChooser, CancelAndCloseLeaveTheCallersFontAlone) {
    for (const char* how : {"cancel", "close"}) {
        const Result r = Run({[how] {
                                 if (std::string(how) == "cancel") {
                                     ui_push_action(kDevice, "cancel", UI_ACTIVATE_ACTION);
                                 } else {
                                     ui_push_action(kDevice, kDevice, UI_CLOSE_ACTION);
                                 }
                             }},
                             "DejaVu Serif", 0x01000004, 14);
        EXPECT_EQ(r.exit, -1) << how;
        EXPECT_EQ(r.family, "DejaVu Serif") << how;
        EXPECT_EQ(r.code, 0x01000004) << how;
        EXPECT_EQ(r.size, 14) << how;
    }
}

TEST_F(FontChooser, TheDefaultButtonFollowsTheFocus) {
    std::string on_cancel;
    std::string on_list;
    auto read = [](std::string* out) {
        // The inner closure copies the pointer, as the parameter is gone once read returns; the
        // strings it points to are locals that outlive the run.
        return [out] {
            char* current = nullptr;
            ui_inquire(kDevice, kDevice, a::kDefaultButton, &current, 0);
            *out = current != nullptr ? current : "";
            if (current != nullptr) {
                ui_free(a::kDefaultButton, &current, 0);
            }
        };
    };
    // Focus is moved in one step and the default button read in the next, so the loop runs in
    // between.
    Run({[] { ui_modify(kDevice, kDevice, a::kFocus, "cancel", 0); }, read(&on_cancel),
         [] { ui_modify(kDevice, kDevice, a::kFocus, "sizes", 0); }, read(&on_list), Press("cancel")},
        "DejaVu Sans", 0, 10);
    EXPECT_EQ(on_cancel, "cancel");
    EXPECT_EQ(on_list, "ok");
}

// The kept trail picks DejaVu Serif and size 20, then presses OK.
TEST_F(FontChooser, TrailPicksAFamilyAndASize) {
    ui_testing::TrailResult played;
    // The whole trail plays inside a single step, and no Press follows because the trail's own OK
    // ends the dialog. The run starts from DejaVu Sans at 10, so both the family and the size
    // checked below must come from the trail.
    const Result r = Run({[&] { played = ui_testing::play_trail(colour_drive::Trail("font_pick.txt")); }},
                         "DejaVu Sans", 0x01000000, 10);
    EXPECT_TRUE(played.ok()) << "line " << played.failed_line;
    EXPECT_EQ(r.exit, 0);
    EXPECT_EQ(r.family, "DejaVu Serif");
    EXPECT_DOUBLE_EQ(r.size, 20);
}

TEST_F(FontChooser, Picture) {
    bool matched = false;
    // The picture is taken in a step of its own, before the one that cancels, while the dialog is
    // still up.
    Run({[&] {
             matched = ui_testing::expect_golden(
                 ui_testing::snapshot(ui_testing::component(kDevice, kDevice)), "font_chooser",
                 "a dialog titled \"Font\": Font, Font style and Size headings over read-only fields showing "
                 "\"DejaVu Serif\" (with the focus and its caret), \"Bold\" and \"16\"; the family list with the three DejaVu families, "
                 "each "
                 "marked with a small blue T, DejaVu Serif selected; the styles Regular, Italic, Bold, Bold "
                 "Italic with Bold selected; the sizes scrolled to the selected 16 at the top, with a scroll bar; a white "
                 "sample "
                 "area with \"AaBbYyZz\" centred in DejaVu Serif Bold 16; the Script option menu showing "
                 "\"Western European (Windows)\"; "
                 "OK and Cancel along the bottom");
         },
         Press("cancel")},
        "DejaVu Serif", 0x01000008, 16);
    EXPECT_TRUE(matched);
}

} // namespace
