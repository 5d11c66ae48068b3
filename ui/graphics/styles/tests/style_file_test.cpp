// Style definition files: sections and copies, value forms, colour swatches, scheme colours, the
// messages of bad lines, and files that are refused.
#include "ui/events/settings/colors.h"
#include "ui/graphics/images/tests/image_fixture.h"
#include "pfa/pfa_archive.h"
#include "pfa/pfa_name.h"
#include "pfa/pfa_search.h"
#include "ui/graphics/base/component_fonts.h"
#include "ui/graphics/images/files/files.h"
#include "ui/graphics/styles/style_file.h"
#include "ui/graphics/styles/tests/style_reader.h"
#include "ui/graphics/styles/tests/zip_writer.h"
#include "ui/graphics/styles/zip_archive.h"
#include "ui/kernel/operations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// A search id for one call of the style file search, which may change it.
int* SearchId(int value) {
    // One static int serves every call, so the address stays valid after the return. Each call
    // sets the value again, so a change made by the last search does not carry over into the next
    // one.
    static int id = 0;
    id = value;
    return &id;
}

// Base fixture for tests that work on style text directly. It owns the last table read, so a test
// can hold the plain pointer that Read returns without freeing it.
class StyleFile : public images_test::ImageTest {
protected:
    // The table read from the text, uncompacted (indexed by part id).
    uiStylePartProps* Read(const std::string& text, uiStyleExtras* extras = nullptr) {
        // Reading takes two steps: the text becomes a list of entries, which are then applied to a
        // table. The null source means there is no archive to take images from. The scheme colours
        // go to extras instead of the table.
        const auto entries = _ui_style_parse(text.data(), int32_t(text.size()), extras);
        int count = 0;
        // The reset frees the table of the previous Read, so a pointer kept from that call is dead
        // afterwards. The count is dropped because tests index the table by part id and do not
        // walk it.
        table_.reset(_ui_style_apply(entries, 0, nullptr, &name_, nullptr, &count));
        return table_.get();
    }
    struct Free {
        // The full part count goes with the pointer, which fits only an uncompacted table such as
        // the one Read makes.
        void operator()(uiStylePartProps* t) const { _ui_style_props_free(t, UI_STYLE_PART_COUNT); }
    };
    // Width, height, depth and the pixel bytes of an image.
    struct Info {
        int32_t width = 0, height = 0, depth = 0;
        std::vector<uint8_t> bytes;
    };
    static Info ImageInfo(DBHandle image) {
        Info info;
        void* data = nullptr;
        // This check does not stop the test. If the call leaves the data pointer null, the bytes
        // stay empty, so callers that read single bytes look at the size first or compare the
        // image's width and height.
        EXPECT_EQ(_ui_krn_image_get_info(image, &info.width, &info.height, &info.depth, nullptr, &data), 0);
        const auto* px = static_cast<const uint8_t*>(data);
        if (px != nullptr) {
            // Four bytes are taken for each pixel without row padding: a 3 x 2 image gives 24
            // bytes. Widening to size_t first keeps the product out of 32-bit arithmetic.
            info.bytes.assign(px, px + size_t(info.width) * size_t(info.height) * 4);
        }
        return info;
    }
    std::unique_ptr<uiStylePartProps, Free> table_;
    // Receives the text's Name value from Read, and also from tests that apply entries themselves.
    std::string name_;
};

TEST_F(StyleFile, ACopyHeaderWithStatesCopiesOneStateOnly) {
    // Values under a header without a state land in state 0, which is Normal. The copy header then
    // takes that one state over to Hot, which is index 1; Pressed is index 2.
    const auto* t = Read("Name = Copies ; a comment\n"
                         "[PushButton]\nFGColor = 1 2 3\nBGColor = Red\nContentOffset = 1, 1\n"
                         "TransitionDuration = 90\n"
                         "[PushButton(Hot)] = PushButton(Normal)\n");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(name_, "Copies");
    const uiStylePartProps& p = t[0];
    // An RGB value is packed with red in the lowest byte and 0x1000000 added: 1 2 3 gives
    // 0x030201, then 0x1030201.
    EXPECT_EQ(p.fg[1], 0x1030201);
    // A colour given by name is stored as its index, so Red reads back as 9, without the 0x1000000
    // mark of an RGB value.
    EXPECT_EQ(p.bg[1], 9);
    EXPECT_EQ(p.offset[1][0], 1);
    EXPECT_EQ(p.duration[1], 90);
    // Pressed was not named by the copy header, so it keeps its unset values: -1 for a colour and
    // 0 for a duration.
    EXPECT_EQ(p.fg[2], -1);
    EXPECT_EQ(p.duration[2], 0);
}

TEST_F(StyleFile, ValueForms) {
    const auto* t =
        Read("[ListItem]\nBGColor = 0 120 215\n"
             "[PushButton]\nGlyphPosition = Middle\nContentOffset = -1, 2\nSizingMargins = 1, 2, 3, 4\n"
             "[PushButton(Pressed)]\nGlyphPosition = TopLeft\nGlyphPosition = Default\n"
             "SizingType = Tile\nBGColor = 300 0 0\nFGColor = 200\n");
    ASSERT_NE(t, nullptr);
    // 0 120 215 is 0x00, 0x78, 0xD7 in hex. With red lowest and the RGB mark on top, that makes
    // 0x1D77800.
    EXPECT_EQ(t[68].bg[0], 0x1D77800);
    for (int state = 1; state < UI_STYLE_STATE_COUNT; ++state) {
        // The header names no state, so the colour is written to state 0 alone. The others stay at
        // -1 and are not filled with copies, which leaves the fallback to whoever asks for the
        // colour later.
        EXPECT_EQ(t[68].bg[state], -1) << state;
    }
    // The glyph position is one value for the whole part, even when it is set under a header with
    // a state. Later lines replace earlier ones: Middle, then TopLeft, then Default leaves 5.
    EXPECT_EQ(t[0].glyph_position, 5);
    EXPECT_EQ(t[0].offset[0][0], -1); // offsets are signed
    EXPECT_EQ(t[0].offset[0][1], 2);
    EXPECT_EQ(t[0].sizing_margins[3], 4);
    // Written under the Pressed header, yet found in the part's single field, like the glyph
    // position.
    EXPECT_EQ(t[0].sizing_type, 0x101);
    EXPECT_EQ(t[0].bg[2], -1); // out of range: reported and skipped
    EXPECT_EQ(t[0].fg[2], -1); // not a colour index: unchanged
}

TEST_F(StyleFile, FourNumbersMakeAColourSwatchImage) {
    const auto* t = Read("[PushButton]\nBGColor = 255 0 0 128\n");
    ASSERT_NE(t, nullptr);
    // The swatch is registered under a name made from its four numbers, with a leading space and
    // the first number in the lowest byte: 255 0 0 128 becomes 0x800000ff. Equal colours therefore
    // share one image.
    const DBHandle image = _ui_image_find(" 0x800000ff");
    ASSERT_NE(image, DB_NULL_HANDLE);
    // The four-number form fills the background image of the state, where three numbers would fill
    // its background colour.
    EXPECT_EQ(t[0].bg_image[0], image);
    const Info info = ImageInfo(image);
    EXPECT_EQ(info.width, 1);
    EXPECT_EQ(info.height, 1);
    EXPECT_EQ(info.depth, 32);
    const uint8_t* bytes = info.bytes.data();
    // The pixel keeps the order of the text, red first and alpha last, while the name shows the
    // same bytes as one number with alpha in front.
    EXPECT_EQ(std::vector<int>(bytes, bytes + 4), (std::vector<int>{255, 0, 0, 128}));
}

TEST_F(StyleFile, BadLinesAreReportedWithTheirLineAndSkipped) {
    struct Row {
        const char* text;
        const char* message;
    } const rows[] = {
        {"[PushButton]\nFoo = 1\n", "Foo = 1: Unknown token at line 2"},
        {"[PushButton\n", "[PushButton: Missing ] at line 1"},
        {"[PushButton(Hot]\n", "[PushButton(Hot]: Missing ) at line 1"},
        {"[NoPart]\n", "[NoPart]: Unknown token at line 1"},
        {"\n# note\n[PushButton]\nContentMargins = 1, 2\n",
         "ContentMargins = 1, 2: Missing values at line 4"},
        {"Bar = 1\n", "Bar = 1: Unknown token at line 1"},
    };
    for (const Row& row : rows) {
        // The table is of no interest here; Read runs only for what it logs. The message is
        // searched for as a part of the log, so other output around it does no harm.
        const std::string errors = images_test::Errors([&] { Read(row.text); });
        EXPECT_NE(errors.find(row.message), std::string::npos) << row.text << errors;
    }
}

TEST_F(StyleFile, RgbSchemeColoursBecomeStandardOrCustomIndexes) {
    std::string text = "WindowText = 255 255 255\n";
    const char* keys[] = {"WindowBackground", "SunkenBackground", "DisabledText",
                          "MenuBackground",   "MenuText",         "SelectedBackground",
                          "SelectedText",     "PopupHelpText",    "3DText"};
    for (int i = 0; i < 9; ++i) {
        // Nine different colours, 1 2 10 up to 1 2 18, so that each asks for an index of its own.
        text += std::string(keys[i]) + " = 1 2 " + std::to_string(10 + i) + "\n";
    }
    text += "LinkText = Red\n";
    uiStyleExtras extras;
    const auto entries = _ui_style_parse(text.data(), int32_t(text.size()), &extras);
    // Scheme colours stand outside any section. They go to the extras and produce no table
    // entries.
    EXPECT_TRUE(entries.empty());
    // The colour array begins at id 16, so id 21, WindowText, sits in element 5. White matches a
    // standard colour and becomes its index, 15.
    EXPECT_EQ(extras.scheme.colours[21 - 16], 15);
    // The ids stand in the same order as the keys above: WindowBackground is 20, SunkenBackground
    // 22, and so on to 3DText, 36.
    const int ids[] = {20, 22, 23, 24, 25, 26, 27, 29, 36};
    // The first eight colours get the custom indexes 128 to 135 in the order of their lines. The
    // loop stops before the ninth, which is checked on its own.
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(extras.scheme.colours[ids[i] - 16], 128 + i) << ids[i];
    }
    // After eight custom colours the ninth, 1 2 18, does not get index 136 but is kept as a packed
    // RGB value.
    EXPECT_EQ(extras.scheme.colours[36 - 16], ui_color_rgb(1, 2, 18));
    EXPECT_EQ(extras.scheme.colours[42 - 16], 9);
}

TEST_F(StyleFile, ALibraryOrAnOverlongFileIsRefused) {
    const std::string folder = ::testing::TempDir();
    const auto write = [&](const char* name, const std::string& bytes) {
        // The temporary stream is closed at the end of the statement, so the file is complete
        // before the search opens it. The returned path lacks the extension, which the search
        // adds.
        std::ofstream(folder + name + ".sdf", std::ios::binary) << bytes;
        return folder + name;
    };
    std::string text;
    // The answer has three forms: 1 for a file that was read, 0 for no such file, and -1 for a
    // file that is there but refused.
    EXPECT_EQ(_ui_style_find_file(write("plain", "[PushButton]\nFGColor = Red\n").c_str(), SearchId(0), &text), 1);
    EXPECT_EQ(text.substr(0, 12), "[PushButton]");
    EXPECT_EQ(_ui_style_find_file(write("library", "MZ\x90\0[PushButton]\n").c_str(), SearchId(0), &text), -1);
    // One byte over the cap. The text is a single comment line, so nothing but its length can be
    // the reason for the refusal.
    EXPECT_EQ(_ui_style_find_file(write("large", std::string(UI_STYLE_TEXT_CAP + 1, ';')).c_str(), SearchId(0), &text),
              -1);
    // A missing file must give 0 and not -1: the loader reports "Could not open" for one and
    // "Could not parse" for the other.
    EXPECT_EQ(_ui_style_find_file((folder + "missing").c_str(), SearchId(0), &text), 0);
}

TEST_F(StyleFile, ImageNamesResolveAgainstTheStyleFilesFolder) {
    // This only names a path. The test does not create the file, as resolving works on the names
    // alone.
    pfa* file = pfa_new_file_from_name("/styles/dark/dark.sdf");
    ASSERT_NE(file, nullptr);
    struct Case {
        const char* image;
        const char* resolved;
    } const cases[] = {
        {"knob.png", "/styles/dark/knob.png"},
        {"icons/knob.png", "/styles/dark/icons/knob.png"},
        {"./knob.png", "/styles/dark/knob.png"},
        {"/shared/knob.png", "/shared/knob.png"},
    };
    for (const Case& c : cases) {
        // A relative name is joined to the folder of the style file, with a leading "./" dropped.
        // A name that starts at the root is left as it is.
        EXPECT_STREQ(_ui_style_resolve_image_path(file, c.image), c.resolved) << c.image;
    }
    // With no style file there is no folder to join, so the name comes back unchanged.
    EXPECT_STREQ(_ui_style_resolve_image_path(nullptr, "knob.png"), "knob.png");
    pfa_free_ozm_file(&file);
}

} // namespace

namespace {

// Adds the style manager to the fixture, for tests that load styles by path and ask for values by
// style index, part and state.
class LoadedStyle : public StyleFile {
protected:
    void SetUp() override {
        StyleFile::SetUp();
        // The reader starts after the base set-up and stops before the base is torn down, so it
        // runs only while the base is up.
        styles_test::StartStyleReader();
    }
    void TearDown() override {
        styles_test::StopStyleReader();
        StyleFile::TearDown();
    }
    std::string Write(const char* name, const std::string& bytes) {
        const std::string path = ::testing::TempDir() + name;
        // The file is written with its extension, but callers get the path without it, since that
        // is the name a style is loaded, listed and unloaded by.
        std::ofstream(path + ".sdf", std::ios::binary) << bytes;
        return path;
    }
};

TEST_F(LoadedStyle, AStyleDefiningOnlyPushButtonAnswersTheRestThroughTheClassicLook) {
    const std::string path = Write("onlypush", "Name = Only Push\n[PushButton]\nFGColor = Red\n");
    const int index = _ui_style_load(path.c_str(), 0, 0, nullptr);
    // A failed load gives -1. Requiring at least 2 also makes sure the new style did not take the
    // place of style 0, which the checks below use as the fallback.
    ASSERT_GE(index, 2);
    EXPECT_STREQ(_ui_style_name(index), "Only Push");
    EXPECT_EQ(_ui_style_find_part_style(index, 0, 0), index);
    // The state fallback comes first and the style fallback second. State 4 of part 0 is not in
    // the file, so the part's own Normal answers with 9. Part 1 is not in the file at all, so
    // style 0 answers with 23.
    EXPECT_EQ(_ui_style_get_fg_color(index, 0, 0), 9);
    EXPECT_EQ(_ui_style_get_fg_color(index, 0, 4), 9);  // its own Normal colour
    EXPECT_EQ(_ui_style_get_fg_color(index, 1, 4), 23); // style 0's DefaultButton
    int32_t margins[4];
    _ui_style_get_margins(index, 1, margins);
    // Margins of an undefined part take the same way to style 0 as colours do.
    EXPECT_EQ(margins[0], 8);
    EXPECT_EQ(_ui_style_unload(index), 0);
}

TEST_F(LoadedStyle, AStylesImagesPrefixesAndUnloadingByName) {
    const std::string path = Write("swatches", "[PushButton]\nBGColor = 1 2 3 4\n[ListItem]\nBGColor = 1 2 3 4\n"
                                               "[PushButton(Hot)]\nBGColor = 9 9 9 9\n");
    const int index = _ui_style_load(path.c_str(), 0, 0, nullptr);
    ASSERT_GE(index, 2);
    char** names = nullptr;
    // Three swatches are written, but the first two have the same numbers and so the same name.
    // The list holds two names and ends with a null.
    ASSERT_EQ(_ui_style_images(index, &names), 2); // each image once
    EXPECT_STREQ(names[0], " 0x04030201");
    EXPECT_STREQ(names[1], " 0x09090909");
    EXPECT_EQ(names[2], nullptr);
    // The caller owns both the strings and the array that holds them, so each string is freed
    // before the array.
    for (char** at = names; *at != nullptr; ++at) {
        freemem(*at);
    }
    freemem(names);
    int count = -1;
    // The variant by name answers 0 for success and gives the number of images through the last
    // argument. That is why a null there is refused below, while the variant by index returns the
    // number itself.
    ASSERT_EQ(_ui_style_images_named(path.c_str(), &names, &count), 0);
    EXPECT_EQ(count, 2);
    for (char** at = names; *at != nullptr; ++at) {
        freemem(*at);
    }
    freemem(names);
    EXPECT_EQ(_ui_style_images_named(path.c_str(), &names, nullptr), -1);
    EXPECT_EQ(_ui_style_images(99, &names), -1);

    // The prefix of the pair named like style 0 ("Windows Classic"); an empty look name is refused.
    const char* looks[] = {"Other", "Windows Classic"};
    const char* prefixes[] = {"o_", nullptr};
    // The matching pair has a null prefix, which is accepted and reads back as an empty string.
    ASSERT_EQ(_ui_style_set_prefixes(2, looks, prefixes), 0);
    EXPECT_STREQ(_ui_style_prefix(), "");
    prefixes[1] = "c_";
    ASSERT_EQ(_ui_style_set_prefixes(2, looks, prefixes), 0);
    EXPECT_STREQ(_ui_style_prefix(), "c_");
    const char* empty[] = {""};
    EXPECT_EQ(_ui_style_set_prefixes(1, empty, nullptr), -1);
    EXPECT_STREQ(_ui_style_prefix(), "c_"); // unchanged
    // The prefixes are shared state, so an empty set is put in place before the test ends.
    _ui_style_set_prefixes(0, nullptr, nullptr);

    // A built-in style cannot be unloaded by name. A loaded one can, but only once: the second
    // call finds no style of that path and gives -1.
    EXPECT_EQ(_ui_style_unload_named("Default"), -1);
    EXPECT_EQ(_ui_style_unload_named(path.c_str()), 0);
    EXPECT_EQ(_ui_style_unload_named(path.c_str()), -1);
}

TEST_F(LoadedStyle, AUserStyleFileBecomesStyleZero) {
    // The reader has to be in place before the set-up runs, because the set-up is what reads the
    // user's file.
    _ui_style_set_user_reader(_ui_style_user_reader);
    const std::string named = Write("mine", "Name = Mine\n[PushButton]\nFGColor = Red\n");
    const std::string unnamed = Write("plain", "[ListItem]\nFGColor = Blue\n");
    _ui_style_set_user_file(named.c_str());
    // The ASSERT sits in a lambda, so a failure leaves only the lambda and the test goes on with
    // the checks below.
    const std::string log = images_test::Errors([&] { ASSERT_EQ(_ui_style_init(5), 0); });
    EXPECT_STREQ(_ui_style_name(0), "Mine");
    EXPECT_NE(log.find("Using Mine visual style from " + named), std::string::npos) << log;
    EXPECT_EQ(_ui_style_get_fg_color(0, 0, 0), 9);
    EXPECT_EQ(_ui_style_get_fg_color(0, 1, 4), 23); // the rest from the fallback look

    _ui_style_set_user_file(unnamed.c_str());
    ASSERT_EQ(_ui_style_init(5), 0);
    // The file has no Name line, so the style gets this stock name. The second set-up also
    // replaced the first user style at index 0.
    EXPECT_STREQ(_ui_style_name(0), "User-Defined");
    EXPECT_EQ(_ui_style_get_fg_color(0, 68, 0), 12);

    // A file that cannot be read, or no file, leaves the chosen look.
    _ui_style_set_user_file((::testing::TempDir() + "missing").c_str());
    // The set-up still succeeds when the user's file is missing. The log is captured only to keep
    // it out of the test output.
    images_test::Errors([&] { ASSERT_EQ(_ui_style_init(5), 0); });
    EXPECT_STREQ(_ui_style_name(0), "Windows Classic");
    _ui_style_set_user_file("");
    ASSERT_EQ(_ui_style_init(5), 0);
    EXPECT_STREQ(_ui_style_name(0), "Windows Classic");
    // The reader outlives the test unless it is taken out, and would then act in the set-ups of
    // later tests.
    _ui_style_set_user_reader(nullptr);
}

TEST_F(LoadedStyle, AnEmptyUserStyleFileGivesTheChosenLookBackAtOnce) {
    _ui_style_set_user_reader(_ui_style_user_reader);
    const std::string named = Write("mine_again", "Name = Mine\n[PushButton]\nFGColor = Red\n");
    _ui_style_set_user_file(named.c_str());
    images_test::Errors([&] { ASSERT_EQ(_ui_style_init(5), 0); });
    ASSERT_STREQ(_ui_style_name(0), "Mine");
    // Another file is only stored for the next set-up; no file at all unloads the user's style.
    _ui_style_set_user_file((named + "_other").c_str());
    EXPECT_STREQ(_ui_style_name(0), "Mine");
    EXPECT_EQ(_ui_style_set_user_file(""), 0);
    EXPECT_STREQ(_ui_style_name(0), "Windows Classic");
    // The file coloured part 0 and not part 1. While it was loaded, part 0 gave 9; equal answers
    // for both parts show that the chosen look is back.
    EXPECT_EQ(_ui_style_get_fg_color(0, 0, 0), _ui_style_get_fg_color(0, 1, 0)); // not the file's red
    _ui_style_set_user_reader(nullptr);
}

// Frees a null-terminated list of names and gives them as strings.
std::vector<std::string> TakeNames(char** names) {
    std::vector<std::string> taken;
    // A null list gives an empty result. Each string is copied before it is freed, and the
    // caller's pointer must not be used after the call.
    for (char** at = names; at != nullptr && *at != nullptr; ++at) {
        taken.emplace_back(*at);
        freemem(*at);
    }
    freemem(names);
    return taken;
}

TEST_F(LoadedStyle, TheKernelsGlobalCallsReachTheStyleManager) {
    // Connects the kernel's global calls to the style manager. The cases below depend on it.
    ui_styles_install();
    const std::string path = Write("global", "[PushButton]\nBGColor = 1 2 3 4\n[ListItem]\nBGColor = 5 6 7 8\n");
    const std::string mine = Write("global_mine", "Name = Mine\n[PushButton]\nFGColor = Red\n");
    ASSERT_GE(_ui_style_load(path.c_str(), 0, 0, nullptr), 2);
    // The cases share these outs. A call fills them and the same case's follow-up checks and frees
    // them, before the next case overwrites them.
    char** names = nullptr;
    char* name = nullptr;
    int count = -1;
    const char* looks[] = {"Other", "Windows Classic"};
    const char* prefixes[] = {"o_", "c_"};
    const char* empty_look[] = {""};
    // One global call with its expected answer, an optional log message and an optional follow-up
    // check.
    struct Case {
        const char* what;
        std::function<int()> call;
        int answer;
        const char* message;             // logged, or null
        std::function<void()> then = {}; // what the call left behind
    };
    // The order matters, as each case sees what the earlier ones left. The images and the loaded
    // list are asked for while the style is there; its unload comes next, and the same unload
    // again must then fail. The refused prefixes come before the accepted ones, so the prefix is
    // still empty at that point.
    const Case cases[] = {
        {"a built-in style is not unloaded", [&] { return _ui_krn_global_do_operation(6070, "Default"); }, -1,
         nullptr},
        {"the images of a style read from a file",
         [&] { return _ui_krn_global_do_operation(6076, path.c_str(), &names, &count); }, 0, nullptr,
         [&] {
             EXPECT_EQ(count, 2);
             EXPECT_EQ(TakeNames(names), (std::vector<std::string>{" 0x04030201", " 0x08070605"}));
         }},
        {"an empty name means style 0", [&] { return _ui_krn_global_do_operation(6076, "", &names, &count); },
         0, nullptr,
         [&] {
             TakeNames(names);
             char** own = nullptr;
             // The count is compared with a direct call for style 0, so the check does not depend
             // on how many images the look has.
             EXPECT_EQ(count, _ui_style_images(0, &own));
             TakeNames(own);
         }},
        {"images without a count out",
         [&] { return _ui_krn_global_do_operation(6076, path.c_str(), &names, nullptr); }, -1, nullptr},
        {"prefixes with an empty look name",
         [&] { return _ui_krn_global_do_operation(6082, 1, empty_look, nullptr); }, -1, nullptr,
         [&] { EXPECT_STREQ(_ui_style_prefix(), ""); }},
        {"prefixes: the pair named like style 0 counts",
         [&] { return _ui_krn_global_do_operation(6082, 2, looks, prefixes); }, 0, nullptr,
         [&] { EXPECT_STREQ(_ui_style_prefix(), "c_"); }},
        {"the loaded styles", [&] { return _ui_krn_global_inquire(4047, &names, 0); }, 0, nullptr,
         [&] {
             const auto loaded = TakeNames(names);
             // Styles are listed by the path they were loaded with, not by the Name inside the
             // file.
             EXPECT_NE(std::find(loaded.begin(), loaded.end(), path), loaded.end());
         }},
        {"the loaded styles are read only", [&] { return _ui_krn_global_modify(4047, nullptr, 0); }, -1,
         "Cannot modify the list of loaded styles"},
        {"a style read from a file is unloaded", [&] { return _ui_krn_global_do_operation(6070, path.c_str()); },
         0, nullptr, [&] { EXPECT_EQ(_ui_style_lookup(path.c_str()), -1); }},
        {"an unknown style is not unloaded", [&] { return _ui_krn_global_do_operation(6070, path.c_str()); },
         -1, nullptr},
        {"the current style's name", [&] { return _ui_krn_global_inquire(4045, &name, 0); }, 0, nullptr,
         [&] {
             EXPECT_STREQ(name, "Windows Classic");
             freemem(name);
         }},
        {"the current style's name without an out", [&] { return _ui_krn_global_inquire(4045, nullptr, 0); },
         -1, nullptr},
        {"the user's style file is stored for the next set-up",
         [&] { return _ui_krn_global_modify(4045, mine.c_str(), 0); }, 0, nullptr,
         [&] {
             // So far the path is only stored. The user's style takes effect at the set-up on the
             // next line, after which the current name is Mine.
             EXPECT_EQ(_ui_style_user_file(), mine);
             images_test::Errors([] { ASSERT_EQ(_ui_style_init(5), 0); });
             ASSERT_EQ(_ui_krn_global_inquire(4045, &name, 0), 0);
             EXPECT_STREQ(name, "Mine");
             freemem(name);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int answer = 0;
        // The answer leaves through the captured variable, since Errors itself gives back the log.
        const std::string log = images_test::Errors([&] { answer = c.call(); });
        EXPECT_EQ(answer, c.answer);
        if (c.message != nullptr) {
            EXPECT_NE(log.find(c.message), std::string::npos) << log;
        }
        if (c.then) {
            c.then();
        }
    }
    // Drops the user's style first, while the hooks are still there to carry the call, and then
    // takes out the reader and the hooks.
    _ui_krn_global_modify(4045, "", 0);
    _ui_style_set_user_reader(nullptr);
    _ui_style_set_hooks(nullptr);
}

TEST_F(LoadedStyle, AStyleFileNamedBeforeTheStyleManagerComesIsReadAtItsSetUp) {
    // Without hooks the kernel has no style manager to call, which is the state before an
    // installation.
    _ui_style_set_hooks(nullptr);
    // Named by its full path with the extension, as an installation finds it.
    const std::string early = Write("early", "Name = Early\n[PushButton]\nFGColor = Red\n") + ".sdf";
    // Only the style file waits; the other style attributes need the manager.
    EXPECT_EQ(_ui_krn_global_modify(4045, early.c_str(), 0), 0);
    images_test::Errors([] { EXPECT_EQ(_ui_krn_global_modify(4047, nullptr, 0), -1); });
    // The installation hands the waiting name to the manager, which is why it can be read back
    // before any set-up has run.
    ui_styles_install();
    EXPECT_EQ(_ui_style_user_file(), early);
    images_test::Errors([] { ASSERT_EQ(_ui_style_init(5), 0); });
    char* name = nullptr;
    ASSERT_EQ(_ui_krn_global_inquire(4045, &name, 0), 0);
    EXPECT_STREQ(name, "Early");
    freemem(name);
    _ui_krn_global_modify(4045, "", 0);
    // The user's file was cleared just above, so this set-up restores the chosen look before the
    // reader and the hooks go.
    ASSERT_EQ(_ui_style_init(5), 0);
    _ui_style_set_user_reader(nullptr);
    _ui_style_set_hooks(nullptr);
}

TEST_F(LoadedStyle, ALibraryIsRefusedAsUnparsable) {
    const std::string path = Write("library", "MZ\x90 [PushButton]\n");
    const std::string errors =
        images_test::Errors([&] { EXPECT_EQ(_ui_style_load(path.c_str(), 0, 0, nullptr), -1); });
    // The file exists but is refused for its first bytes, although a valid header follows them.
    // The message differs from that of a path that does not exist, checked below.
    EXPECT_NE(errors.find("Could not parse style definition file '" + path + "'"), std::string::npos)
        << errors;
    const std::string missing =
        images_test::Errors([&] { EXPECT_EQ(_ui_style_load("/no/such/style", 0, 0, nullptr), -1); });
    EXPECT_NE(missing.find("Could not open style definition file '/no/such/style'"), std::string::npos)
        << missing;
}

} // namespace

namespace {

// Style files inside ZIP archives, read through the file layer's handler.
class ZippedStyle : public LoadedStyle {
protected:
    void SetUp() override {
        LoadedStyle::SetUp();
        // The handler is installed for the whole process, so it is taken out again in TearDown,
        // before the style reader stops.
        pfa_archive_install(_ui_zip_archive_handler());
    }
    void TearDown() override {
        pfa_archive_install(nullptr);
        LoadedStyle::TearDown();
    }
    // A 3 x 2 depth-32 PNG: red, green, blue over three shades of grey, the last half transparent.
    static std::string Png() {
        ui::image_files::Frame frame;
        frame.flags = ui::image_files::kRead;
        frame.width = 3;
        frame.height = 2;
        frame.depth = 32;
        // Six pixels of four bytes, row by row, with red first and alpha last. The final byte,
        // 128, is the one the tests look up as byte 23.
        frame.pixels = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255,
                        10, 10, 10, 255, 20, 20, 20, 255, 30, 30, 30, 128};
        ui::image_files::Colours colours{};
        std::vector<uint8_t> bytes;
        EXPECT_EQ(ui::image_files::_ui_png_write(frame, colours, 32, bytes), 0);
        return std::string(bytes.begin(), bytes.end());
    }
    std::string Zip(const char* name, const std::vector<zip_test::Member>& members) {
        // The archive is stored as name.sdf like a plain style file, so it is told apart by its
        // content and not by its extension. The style inside must carry the same name: "zipped"
        // needs a member "zipped.sdf".
        return Write(name, zip_test::Archive(members));
    }
};

// The image is named in two spellings, to test that members are found whatever the case of the
// letters. The Hot copy and the ListItem section give the comparison with the plain file more than
// one state and part.
const char kZippedText[] = "Name = Zipped\n[PushButton]\nFGColor = Red\nGlyph = dot.png\n"
                           "BGImage = Dot.PNG\nContentMargins = 1, 2, 3, 4\n"
                           "[PushButton(Hot)] = PushButton(Normal)\n[ListItem]\nBGColor = 0 120 215\n";

TEST_F(ZippedStyle, TheSameStyleInAZipReadsTheSameTableAndItsImagesFromTheArchive) {
    const std::string path = Zip("zipped", {{"zipped.sdf", kZippedText}, {"dot.png", Png()}});
    std::string text;
    uiStyleSource source;
    // On success the source holds the open archive. The caller has to keep it open while the
    // entries are applied, because that is when the images are read, and close it afterwards.
    ASSERT_EQ(_ui_style_find_file(path.c_str(), SearchId(0), &text, &source), 1);
    EXPECT_EQ(text, kZippedText);
    ASSERT_NE(source.archive, nullptr);
    const auto entries = _ui_style_parse(text.data(), int32_t(text.size()), nullptr);
    int count = 0;
    std::unique_ptr<uiStylePartProps, Free> zipped(_ui_style_apply(entries, 0, &source, &name_, nullptr, &count));
    // The archive is closed before the images are looked at, so the checks below also show that a
    // loaded image does not need it any more.
    EXPECT_EQ(pfa_archive_close(&source.archive), PFA_OK);
    ASSERT_NE(zipped, nullptr);

    // The image came from the archive (no search path holds it); "Dot.PNG" finds the member too.
    const DBHandle dot = _ui_image_find("dot.png");
    ASSERT_NE(dot, DB_NULL_HANDLE);
    EXPECT_EQ(zipped.get()[0].glyph[0], dot);
    // The Hot state got the glyph through the copy header, so it holds the same handle and not a
    // second image.
    EXPECT_EQ(zipped.get()[0].glyph[1], dot);
    EXPECT_NE(zipped.get()[0].bg_image[0], DB_NULL_HANDLE);
    const Info info = ImageInfo(dot);
    EXPECT_EQ(info.width, 3);
    EXPECT_EQ(info.height, 2);
    EXPECT_EQ(info.depth, 32);
    ASSERT_EQ(info.bytes.size(), 24u);
    EXPECT_EQ(std::vector<uint8_t>(info.bytes.begin(), info.bytes.begin() + 8),
              (std::vector<uint8_t>{255, 0, 0, 255, 0, 255, 0, 255}));
    EXPECT_EQ(info.bytes[23], 128);

    // The same text as a plain file gives the same table.
    const auto* plain = Read(text);
    ASSERT_NE(plain, nullptr);
    // These are the two parts the text defines, PushButton and ListItem.
    for (const int part : {0, 68}) {
        const uiStylePartProps& a = zipped.get()[part];
        const uiStylePartProps& b = plain[part];
        for (int s = 0; s < UI_STYLE_STATE_COUNT; ++s) {
            EXPECT_EQ(a.fg[s], b.fg[s]) << part << " " << s;
            EXPECT_EQ(a.bg[s], b.bg[s]) << part << " " << s;
            EXPECT_EQ(a.glyph[s], b.glyph[s]) << part << " " << s;
            EXPECT_EQ(a.bg_image[s], b.bg_image[s]) << part << " " << s;
        }
        EXPECT_EQ(std::vector<int32_t>(a.content_margins, a.content_margins + 4),
                  std::vector<int32_t>(b.content_margins, b.content_margins + 4));
    }

    // Loaded as a style, by name and through the manager.
    const int index = _ui_style_load(path.c_str(), 0, 0, nullptr);
    ASSERT_GE(index, 2);
    EXPECT_STREQ(_ui_style_name(index), "Zipped");
    // State 1 is Hot, so the 9 here comes from the copied Normal colour.
    EXPECT_EQ(_ui_style_get_fg_color(index, 0, 1), 9);
    EXPECT_EQ(_ui_style_unload(index), 0);
}

TEST_F(ZippedStyle, GlyphsAndBackgroundsOfEveryImageFormatLoadFromTheArchive) {
    // 8 x 8 of direct colours, the top-left quarter red: every format can hold it, JPEG within its
    // rounding.
    ui::image_files::Frame red;
    red.flags = ui::image_files::kRead;
    red.width = 8;
    red.height = 8;
    red.depth = 24;
    for (int i = 0; i < 64; ++i) {
        // Column i % 8 and row i / 8 must both be under 4. Pixel 3 is red, pixel 4 is past the
        // middle column and pixel 32 starts row 4, so both of those are blue.
        const bool top_left = i % 8 < 4 && i / 8 < 4;
        red.pixels.insert(red.pixels.end(), {uint8_t(top_left ? 255 : 0), 0, uint8_t(top_left ? 0 : 255), 1});
    }
    ui::image_files::Colours colours{};
    using Writer = std::function<int(std::vector<uint8_t>&)>;
    struct Case {
        const char* name;
        Writer write;
    } const cases[] = {
        {"red.png",
         [&](std::vector<uint8_t>& out) { return ui::image_files::_ui_png_write(red, colours, 24, out); }},
        {"red.bmp",
         [&](std::vector<uint8_t>& out) { return ui::image_files::_ui_bmp_write(red, colours, out); }},
        {"red.jpg",
         [&](std::vector<uint8_t>& out) { return ui::image_files::_ui_jpeg_write(red, colours, out); }},
        {"red.ico",
         [&](std::vector<uint8_t>& out) {
             return ui::image_files::_ui_ico_write_dib(red, colours, false, out);
         }},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes;
        ASSERT_EQ(c.write(bytes), 0) << c.name;
        const std::string sdf =
            std::string("[PushButton]\nGlyph = ") + c.name + "\nBGImage = " + c.name + "\n";
        // Each pass overwrites the same archive, but the member has the name of its format. The
        // lookup by name below therefore cannot find the image of an earlier pass.
        const std::string path =
            Zip("formats", {{"formats.sdf", sdf}, {c.name, std::string(bytes.begin(), bytes.end())}});
        std::string text;
        uiStyleSource source;
        ASSERT_EQ(_ui_style_find_file(path.c_str(), SearchId(0), &text, &source), 1) << c.name;
        const auto entries = _ui_style_parse(text.data(), int32_t(text.size()), nullptr);
        int count = 0;
        std::unique_ptr<uiStylePartProps, Free> table;
        const std::string errors = images_test::Errors(
            [&] { table.reset(_ui_style_apply(entries, 0, &source, &name_, nullptr, &count)); });
        // Closed before the checks, so that an ASSERT that ends the test does not leave the
        // archive open.
        _ui_style_source_close(&source);
        EXPECT_EQ(errors, "") << c.name;
        ASSERT_NE(table, nullptr) << c.name;
        const DBHandle image = _ui_image_find(c.name);
        ASSERT_NE(image, DB_NULL_HANDLE) << c.name;
        EXPECT_EQ(table.get()[0].glyph[0], image) << c.name;
        // Glyph and background name the same member, so it is loaded once and both fields hold
        // that image.
        EXPECT_EQ(table.get()[0].bg_image[0], image) << c.name;
        const Info info = ImageInfo(image);
        EXPECT_EQ(info.width, 8) << c.name;
        EXPECT_EQ(info.height, 8) << c.name;
        ASSERT_GE(info.bytes.size(), 3u) << c.name;
        // The first pixel lies in the red quarter. The margin of 5 is for JPEG, which does not
        // keep exact values; one check then serves all the formats.
        EXPECT_GE(info.bytes[0], 250) << c.name;
        EXPECT_LE(info.bytes[1], 5) << c.name;
        EXPECT_LE(info.bytes[2], 5) << c.name;
    }
}

TEST_F(ZippedStyle, ArchivesThatCannotGiveTheStyleAreRefused) {
    // One byte over the cap and stored unpacked, so the size limit alone refuses it.
    const std::string over(size_t(UI_STYLE_TEXT_CAP) + 1, ';');
    const std::string tight(600 * 1024, ';'); // under the size cap, but packed about 160 times
    struct Case {
        const char* what;
        // The third field of a member asks for it to be packed. The second case shows that packing
        // as such is accepted, so the fourth fails for its ratio.
        std::vector<zip_test::Member> members;
        int found;
    } const cases[] = {
        {"fine", {{"style.sdf", "[PushButton]\nFGColor = Red\n"}}, 1},
        {"packed, fine", {{"style.sdf", std::string(1000, ';'), true}}, 1},
        {"member over the cap", {{"style.sdf", over}}, -1},
        {"member over the ratio cap", {{"style.sdf", tight, true}}, -1},
        {"no member of the style's name", {{"other.sdf", "[PushButton]\n"}}, -1},
        {"a library inside", {{"style.sdf", "MZ\x90 [PushButton]\n"}}, -1},
    };
    for (const Case& c : cases) {
        const std::string path = Zip("style", c.members);
        std::string text;
        uiStyleSource source;
        EXPECT_EQ(_ui_style_find_file(path.c_str(), SearchId(0), &text, &source), c.found) << c.what;
        // The archive is handed over only on success. A refused file leaves the pointer null, and
        // the close below is called for both outcomes.
        EXPECT_EQ(source.archive != nullptr, c.found == 1) << c.what;
        _ui_style_source_close(&source);
    }
    // Without a handler an archive cannot be read at all.
    const std::string path = Zip("style", cases[0].members);
    // The members are those of the first case, which was accepted. Without the handler the answer
    // is -1 and not 0, since the file is there but cannot be read.
    pfa_archive_install(nullptr);
    std::string text;
    EXPECT_EQ(_ui_style_find_file(path.c_str(), SearchId(0), &text), -1);
}

TEST_F(ZippedStyle, AnImageMissingFromTheArchiveIsReportedAndNotLoaded) {
    const std::string path = Zip("images", {{"images.sdf", "[PushButton]\nGlyph = gone.png\n"}});
    std::string text;
    uiStyleSource source;
    // The search reads only the style text, so it succeeds although the image the text names is
    // not in the archive. The gap shows when the image is loaded.
    ASSERT_EQ(_ui_style_find_file(path.c_str(), SearchId(0), &text, &source), 1);
    const std::string errors = images_test::Errors(
        [&] { EXPECT_EQ(_ui_style_load_image("gone.png", 0, &source), DB_NULL_HANDLE); });
    EXPECT_NE(errors.find("Failed to load image \"gone.png\""), std::string::npos) << errors;
    _ui_style_source_close(&source);
}

} // namespace

namespace {

namespace fs = std::filesystem;

// An archive of images on the image search list, preloaded through the ZIP handler: the handler's
// folder lists the archive's members like files and is gone again after the preload.
TEST_F(ZippedStyle, PreloadingARealArchiveEntersItsTopLevelImages) {
    // The process id keeps test runs at the same time out of each other's folders.
    const fs::path root = fs::path(::testing::TempDir()) / ("zip_preload_" + std::to_string(::getpid()));
    fs::create_directories(root / "images");
    fs::create_directories(root / "scratch");
    const char* old_tmpdir = std::getenv("TMPDIR");
    // The old value is copied before setenv, which may make the pointer from getenv invalid. The
    // pointer itself is kept only to tell later whether the variable was set.
    const std::string kept_tmpdir = old_tmpdir != nullptr ? old_tmpdir : "";
    ::setenv("TMPDIR", (root / "scratch").c_str(), 1);
    const std::string folder = (root / "images").string();
    // Each byte of the path becomes one UTF-16 unit, which is right for ASCII paths.
    ozm_search_component_set(u"UI_OZMTK_RESOURCE", std::u16string(folder.begin(), folder.end()).c_str());
    // Only logo.png should be entered. The others are a member in a subfolder, one whose path
    // leads out of the folder, and one that unpacks to 600 KiB from very little.
    std::ofstream(root / "images" / "icons.zip", std::ios::binary)
        << zip_test::Archive({{"logo.png", Png()},
                              {"deep/inner.png", Png()},
                              {"../outside.png", Png()},
                              {"flat.png", std::string(600 * 1024, 'x'), true}});

    // The preload answers 0 even though members were left out: one unsuitable member does not fail
    // the whole archive.
    images_test::Errors([&] { EXPECT_EQ(_ui_image_preload("icons.zip", 0), 0); });
    int32_t width = 0;
    int32_t height = 0;
    const DBHandle logo = _ui_krn_image_handle("logo.png");
    ASSERT_NE(logo, DB_NULL_HANDLE) << "a top-level member is entered with its extension";
    EXPECT_EQ(_ui_krn_image_get_info(logo, &width, &height, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(width, 3);
    EXPECT_EQ(height, 2);
    // Nested members are looked up both by their path and by their bare name, so an image entered
    // under either would be noticed.
    for (const char* left_out : {"inner.png", "deep/inner.png", "outside.png", "../outside.png", "flat.png"}) {
        EXPECT_EQ(_ui_krn_image_handle(left_out), DB_NULL_HANDLE) << left_out;
    }
    EXPECT_FALSE(fs::exists(root / "outside.png")) << "nothing is written outside the private folder";
    EXPECT_TRUE(fs::is_empty(root / "scratch")) << "the unpacked folder goes with the archive's close";

    // A variable that was not set before is removed and not set to an empty string, which would be
    // a different environment for later tests.
    if (old_tmpdir != nullptr) {
        ::setenv("TMPDIR", kept_tmpdir.c_str(), 1);
    } else {
        ::unsetenv("TMPDIR");
    }
    // The search list is shared by the whole process and would still name the folder that is
    // deleted next.
    ozm_search_component_set(u"UI_OZMTK_RESOURCE", u"");
    fs::remove_all(root);
}

} // namespace
