// The style table and its query chain: a style that has only some parts passes the rest on to style 0,
// the fallback look and the built-in defaults.
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "ui/events/trail_files.h"
#include "ui/graphics/styles/styles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Bit 24 is set above the three colour bytes, with red in the lowest, so a colour from a look
// cannot be mistaken for the small numbers the built-in defaults answer with, such as 31 or 17.
constexpr int32_t kRed = 0x10000FF;
constexpr int32_t kGreen = 0x100FF00;
constexpr int32_t kBlue = 0x1FF0000;

// A look that answers for the listed parts only, with one colour for text and background.
struct FakeLook {
    std::vector<int> parts;
    int32_t colour;
    // Given for a transition that starts from a listed part; the target part and both states are
    // ignored.
    int transition_ms;
};

// The data pointer must be the FakeLook that Record stored in the style record, since the cast is
// unchecked.
bool Knows(void* data, int part) {
    const auto* look = static_cast<FakeLook*>(data);
    for (int known : look->parts) {
        if (known == part) {
            return true;
        }
    }
    return false;
}

// Zero means the part is present, the reverse of _ui_style_has_part, which the tests expect to
// return 1 for an owned part.
int HasPart(void* data, const int32_t*, int part, int) {
    return Knows(data, part) ? 0 : 1;
}
// Serves as both the text and the background hook. For an unlisted part it returns -1 and leaves
// the output unwritten, which lets the query move on to the next style in the chain.
int Colour(void* data, const int32_t*, int part, int, int32_t* out) {
    if (!Knows(data, part)) {
        return -1;
    }
    *out = static_cast<FakeLook*>(data)->colour;
    return 0;
}
int Transition(void* data, const int32_t*, int from, int, int, int, int* out) {
    if (!Knows(data, from)) {
        return -1;
    }
    *out = static_cast<FakeLook*>(data)->transition_ms;
    return 0;
}

// Hooks not assigned here stay null. The record keeps bare pointers to the look and the name, so
// both must outlive it; that is why the looks below have namespace scope. The const_cast is for
// string literals, which must not be written through the record.
uiStyle Record(FakeLook* look, const char* name) {
    uiStyle record{};
    record.has_part = HasPart;
    record.fg_color = Colour;
    record.bg_color = Colour;
    record.transition_time = Transition;
    record.data = look;
    record.name = const_cast<char*>(name);
    return record;
}

// Part 0 is listed in both chosen_look and file_look, with different colours and times, so an
// answer of red or 200 shows that the loaded style was asked before style 0.
FakeLook chosen_look{{0, 5}, kGreen, 120};
FakeLook fallback_look{{63}, kBlue, 0};
FakeLook file_look{{0}, kRed, 200};

int InstallChosen(const char*, uiStyle* record) {
    *record = Record(&chosen_look, "Chosen");
    return 0;
}
// The key 5 is the value the fixture passes to _ui_style_init, which makes this look style 0.
const uiLookChoice kLooks[] = {{5, InstallChosen}};

// Files: "OnlyPush" holds a style with only PushButton; every other name is missing, "Broken" unparsable.
std::vector<std::string> reads;
// Returns 0 for a style, 1 for a missing file and -1 for one that cannot be parsed. The sums are
// the same on every call, so a file appears unchanged. A null record asks for the sums alone: it
// succeeds for any name and is not logged.
int Reader(const char* name, int, const char*, uiStyle* record, uint32_t* style_sum, uint32_t* image_sum) {
    *style_sum = 7;
    *image_sum = 9;
    if (record == nullptr) {
        return 0;
    }
    // Logged before the name is judged, so failed reads count too.
    reads.emplace_back(name);
    if (std::strcmp(name, "OnlyPush") == 0) {
        *record = Record(&file_look, nullptr);
        return 0;
    }
    return std::strcmp(name, "Broken") == 0 ? -1 : 1;
}

int playback = 0;
int PlaybackActive() {
    return playback;
}

int noninteractive = 0;
int Noninteractive() {
    return noninteractive;
}

class Styles : public ::testing::Test {
protected:
    void SetUp() override {
        // Static, so the pointer handed to _ui_style_set_looks stays valid after SetUp returns.
        static const uiStyle fallback = Record(&fallback_look, "Default");
        _ui_style_set_looks(kLooks, 1, &fallback);
        _ui_style_set_reader(Reader);
        ASSERT_EQ(_ui_style_init(5), 0);
        // Cleared after the initialisation, so the tests count just the reads they cause
        // themselves.
        reads.clear();
    }
    void TearDown() override {
        _ui_style_shutdown();
        _ui_style_set_reader(nullptr);
    }
};

TEST_F(Styles, AStyleWithOnePartPassesTheOthersOnThroughStyleZeroAndTheFallback) {
    const int index = _ui_style_load("OnlyPush", 0, 0, nullptr);
    // The first loaded style gets index 2, because 0 and 1 belong to the built-in styles.
    ASSERT_EQ(index, 2);
    struct Row {
        int part;
        int owner;
        int32_t fg;
    } const rows[] = {
        {0, 2, kRed},   // the style's own part
        {5, 0, kGreen}, // style 0's
        {63, 0, kBlue}, // the fallback look's
        {200, -1, 31},  // nobody's: the built-in ActiveTitleBarText
        {84, -1, 17},   // built-in, state 0
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.part);
        // A part known to the fallback look alone, such as 63, is reported as owned by style 0; -1
        // means that the built-in defaults answer.
        EXPECT_EQ(_ui_style_find_part_style(index, row.part, 0), row.owner);
        EXPECT_EQ(_ui_style_has_part(index, row.part, 0), row.owner == -1 ? 0 : 1);
        EXPECT_EQ(_ui_style_get_fg_color(index, row.part, 0), row.fg);
    }
    EXPECT_EQ(_ui_style_get_bg_color(index, 200, 0), -1);
    EXPECT_EQ(_ui_style_get_bg_color(index, 46, 0), 37);
    EXPECT_EQ(_ui_style_get_fg_color(index, 0, 0), kRed);
    // Asked directly, style 0 still gives its own green for part 0: loading a style does not
    // override it.
    EXPECT_EQ(_ui_style_get_fg_color(0, 0, 0), kGreen);
}

TEST_F(Styles, TransitionTimeIsZeroDuringPlaybackAndForTheSameState) {
    const int index = _ui_style_load("OnlyPush", 0, 0, nullptr);
    EXPECT_EQ(_ui_style_transition_time(index, 0, 0, 0, 1), 200);
    // The arguments after the index are part and state to leave, then part and state to enter;
    // here both pairs are 0, 1.
    EXPECT_EQ(_ui_style_transition_time(index, 0, 1, 0, 1), 0);
    EXPECT_EQ(_ui_style_transition_time(index, -1, 0, 0, 1), 0);
    ui_trail_hooks hooks{};
    hooks.playback_active = PlaybackActive;
    _ui_trail_set_hooks(&hooks);
    playback = 1;
    EXPECT_EQ(_ui_style_transition_time(index, 0, 0, 0, 1), 0);
    // The hooks are a local variable, so they are taken out before the test returns.
    _ui_trail_set_hooks(nullptr);
}

// Nobody watches a transition while a trail plays or when the session runs without a user.
TEST_F(Styles, TransitionTimeIsZeroWhenNobodyWatches) {
    const int index = _ui_style_load("OnlyPush", 0, 0, nullptr);
    struct Row {
        const char* what;
        int playing;
        int unattended;
        int expected;
    };
    const Row rows[] = {
        {"interactive", 0, 0, 200},
        {"playing back", 1, 0, 0},
        {"non-interactive", 0, 1, 0},
        {"both", 1, 1, 0},
    };
    ui_trail_hooks hooks{};
    hooks.playback_active = PlaybackActive;
    hooks.noninteractive = Noninteractive;
    _ui_trail_set_hooks(&hooks);
    for (const Row& row : rows) {
        playback = row.playing;
        noninteractive = row.unattended;
        EXPECT_EQ(_ui_style_transition_time(index, 0, 0, 0, 1), row.expected) << row.what;
    }
    // These globals outlive the test, so they go back to zero for the tests after it.
    playback = 0;
    noninteractive = 0;
    _ui_trail_set_hooks(nullptr);
}

TEST(FitMargins, MarginsShrinkToATargetSmallerThanThem) {
    struct Row {
        int32_t size[2];
        int32_t margins[4];
        int32_t fitted[4];
    } const rows[] = {
        {{15, 40}, {10, 10, 10, 10}, {7, 10, 8, 10}}, // both halves
        {{30, 30}, {10, 5, 10, 5}, {10, 5, 10, 5}},   // room enough
        {{12, 9}, {4, 2, 10, 6}, {4, 2, 8, 6}},       // the smaller side keeps its size
        {{12, 3}, {10, 2, 4, 6}, {8, 1, 4, 2}},
    };
    for (const Row& row : rows) {
        int32_t out[4];
        // Margins run left, top, right, bottom. When a pair exceeds its side, a margin within half
        // the side is kept and the other takes the rest: width 12 with 4 and 10 gives 4 and 8. If
        // both exceed half, they split it, the odd pixel going to the second: 15 gives 7 and 8.
        _ui_style_fit_margins(row.size, row.margins, out);
        EXPECT_EQ(std::vector<int32_t>(out, out + 4), std::vector<int32_t>(row.fitted, row.fitted + 4));
    }
}

TEST_F(Styles, BuiltInStylesCannotBeUnloadedAndFreedIndexesAreReused) {
    EXPECT_EQ(_ui_style_unload(0), -1);
    EXPECT_EQ(_ui_style_unload(1), -1);
    // The fallback record is named "Default", yet the lookup misses it, while "OnlyPush" is found
    // below although its record has no name: styles are looked up by the name they were loaded
    // under.
    EXPECT_EQ(_ui_style_lookup("Default"), -1);
    const int index = _ui_style_load("OnlyPush", 0, 0, nullptr);
    EXPECT_EQ(_ui_style_lookup("OnlyPush"), index);
    EXPECT_STREQ(_ui_style_file_name(index), "OnlyPush");
    EXPECT_EQ(_ui_style_load("OnlyPush", 0, 0, nullptr), index);
    // The second load returned the existing index without another full read.
    EXPECT_EQ(reads.size(), 1u);
    EXPECT_EQ(_ui_style_unload(index), 0);
    EXPECT_EQ(_ui_style_lookup("OnlyPush"), -1);
    EXPECT_EQ(_ui_style_load("OnlyPush", 0, 0, nullptr), index);
}

TEST_F(Styles, DefaultIsLookedForAsAFileAndAFailedLoadIsNotReadAgain) {
    EXPECT_EQ(_ui_style_load("Default", 0, 0, nullptr), -1);
    EXPECT_EQ(reads, std::vector<std::string>{"Default"});
    // The search lists are unchanged, so the missing file is not looked for again.
    EXPECT_EQ(_ui_style_load("Default", 0, 0, nullptr), -1);
    EXPECT_EQ(reads.size(), 1u);
    EXPECT_EQ(_ui_style_load("Broken", 0, 0, nullptr), -1);
    char** names = nullptr;
    EXPECT_EQ(_ui_style_names(&names), 3);
    EXPECT_STREQ(names[0], "Default");
    // The list and its names are the caller's.
    for (char** name = names; *name != nullptr; ++name) {
        // The array ends with a null entry, and its strings are separate allocations, so they are
        // freed before the array that points to them.
        freemem(*name);
    }
    freemem(names);
}

TEST(Parts, NamesAndStatesMatchWithoutCase) {
    EXPECT_EQ(_ui_style_part_id("pushbutton"), 0);
    EXPECT_EQ(_ui_style_part_id("TabTopPage"), 101);
    EXPECT_EQ(_ui_style_part_id("SmallQuestionImage"), 241);
    EXPECT_EQ(_ui_style_part_id("NoSuchPart"), -1);
    EXPECT_STREQ(_ui_style_part_name(72), "GroupHeaderCollapsedButton");
    EXPECT_EQ(_ui_style_part_name(242), nullptr);
    EXPECT_STREQ(_ui_style_state_name(0, 6), "HotChecked");
    // State numbers have meaning only together with a part: 6 is HotChecked for part 0 but
    // HotDisabled for part 166.
    EXPECT_STREQ(_ui_style_state_name(166, 6), "HotDisabled");
    EXPECT_STREQ(_ui_style_state_name(68, 2), "SelectedNotFocus");
    EXPECT_STREQ(_ui_style_state_name(63, 5), "ReadOnly");
    EXPECT_EQ(_ui_style_state_name(0, 11), nullptr);
    EXPECT_EQ(_ui_style_state_id(0, "blended"), 7);
    EXPECT_EQ(_ui_style_state_disabled(33, 6), 1);
    EXPECT_EQ(_ui_style_state_disabled(0, 6), 0);
}

TEST(Defaults, MarginsBordersAndSizesOfAnEmptyTable) {
    int32_t out[4];
    // No fixture sets up a look here, so index 0 is answered from the built-in defaults.
    _ui_style_get_margins(0, 215, out);
    EXPECT_EQ(out[0], 4);
    _ui_style_get_border(0, 215, out);
    EXPECT_EQ(out[0], 0);
    _ui_style_get_border(0, 101, out);
    EXPECT_EQ(out[3], 3);
    _ui_style_get_part_size(0, 14, out);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], 13);
    EXPECT_EQ(_ui_style_part_is_flat(0, 167, 0), 0);
    EXPECT_EQ(_ui_style_part_is_flat(0, 0, 0), 0); // 3DText on WindowBackground
    EXPECT_EQ(_ui_style_part_is_flat(0, 200, 0), 1);
    // Check and radio buttons are flat whatever their colours (3DText on WindowBackground as well).
    for (int part = 4; part <= 8; ++part) {
        EXPECT_EQ(_ui_style_part_is_flat(0, part, 0), 1) << part;
    }
}

} // namespace
