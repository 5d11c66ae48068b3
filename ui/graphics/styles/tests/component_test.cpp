// Components' styles in a started toolkit: a `Style` that names no file, and the font of a style part for the
// component's style and `_Font`; what style 0 hands the toolkit.
#include "ui/events/settings/colors.h"
#include "ui/events/settings/display.h"
#include "ui/events/settings/refresh.h"
#include "ui/events/settings/schemes.h"
#include "ui/graphics/styles/props.h"
#include "ui/graphics/styles/styles.h"
#include "ui/graphics/text/font_internal.h"
#include "ui/graphics/text/fonts.h"
#include "ui/kernel/attr.h"
#include "ui/containers/blocking_dialogs.h"
#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/fonts.h"
#include "ui/kernel/images.h"
#include "ui/kernel/operations.h"
#include "ui/testing/fixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

std::string Errors(const std::function<void()>& body) {
    ::testing::internal::CaptureStderr();
    body();
    return ::testing::internal::GetCapturedStderr();
}

// The looks are installed before the kernel has an image registry; the fallback look's table must
// not write into images that do not exist, and gets its group header line once the kernel runs.
TEST(StartedToolkit, TheFallbackLookIsWholeAndStartingLogsNoInternalError) {
    const std::string errors = Errors([] { ASSERT_TRUE(ui_testing::start()); });
    EXPECT_EQ(errors.find("INTERNAL-ERROR"), std::string::npos) << errors;
    const DBHandle line = _ui_style_default_table()[70].glyph[0];
    ASSERT_NE(line, DB_NULL_HANDLE);
    int32_t width = 0;
    int32_t height = 0;
    _ui_krn_image_get_info(line, &width, &height, nullptr, nullptr, nullptr);
    EXPECT_EQ(width, 32);
    EXPECT_EQ(height, 1);
    // Its menu-bar height and scroll-bar sizes are the display's.
    int bar = 0;
    _ui_get_menu_metrics(&bar, nullptr, nullptr);
    ASSERT_GT(bar, 0);
    EXPECT_EQ(_ui_style_default_table()[165].size[1], _ui_unscale_by_dpi(bar));
    EXPECT_EQ(_ui_style_default_table()[60].size[0], _ui_unscale_by_dpi(_ui_get_scrollbar_width()));
}

class ComponentStyles : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(ui_testing::start());
        static const int made = ui_testing::create_device(
            "styled", "(Dialog styled (Components (Label go)) (Resources (go.Label \"Go\")))");
        ASSERT_EQ(made, 0);
        go_ = ui_testing::component("styled", "go");
        ASSERT_NE(go_, DB_NULL_HANDLE);
    }
    DBHandle go_ = DB_NULL_HANDLE;
};

TEST_F(ComponentStyles, AStyleThatNamesNoFileFallsBackForAStyleAwareComponent) {
    // Not style aware: the failure leaves `_StyleID` as it was.
    _ui_attr_modify_int(go_, uiattr::k_StyleID, 7);
    _ui_attr_modify(go_, uiattr::kStyle, reinterpret_cast<intptr_t>("Missing"), 1);
    Errors([&] { EXPECT_EQ(_ui_style_comp_update(go_), -1); });
    EXPECT_EQ(_ui_attr_retrieve_int(go_, uiattr::k_StyleID), 7);
    // "Default" names a file like any other name; a style-aware component falls back to style 0.
    _ui_attr_modify(go_, uiattr::kStyle, reinterpret_cast<intptr_t>("Default"), 1);
    _ui_attr_modify_int(go_, uiattr::kStyleAware, 1);
    const std::string errors = Errors([&] { EXPECT_EQ(_ui_style_comp_update(go_), 0); });
    EXPECT_NE(errors.find("Could not open style definition file 'Default'"), std::string::npos) << errors;
    EXPECT_EQ(_ui_attr_retrieve_int(go_, uiattr::k_StyleID), 0);
}

TEST_F(ComponentStyles, TheFontOfAStylePartStartsFromTheComponentsFont) {
    const DBHandle own = _ui_krn_font_by_index(5);
    _ui_attr_modify_int(go_, uiattr::k_Font, intptr_t(own));
    const DBHandle bare = db_add_key("/", "bare", DB_DIRECT_KEY);
    struct Row {
        DBHandle component;
        int part;
        DBHandle font;
    } const rows[] = {
        {go_, 0, own},                        // `_Font` set, a part without a font of its own
        {bare, 0, _ui_krn_font_by_index(0)},  // no `_Font`: the default font
        {go_, 200, _ui_krn_font_by_index(4)}, // a title takes the title bar font
    };
    for (const Row& row : rows) {
        EXPECT_EQ(_ui_comp_style_font(row.component, row.part), row.font) << row.part;
    }
}


// A look with its own menu and help fonts and help text colour, for what style 0 hands the toolkit.
DBHandle look_fonts[3];
int LookFont(void*, const int32_t*, int part, DBHandle* out) {
    const int at = part == 30 ? 0 : part == 194 ? 1 : part == 200 ? 2 : -1;
    if (at == -1) {
        return -1;
    }
    *out = look_fonts[at];
    return 0;
}
int LookText(void*, const int32_t*, int part, int, int32_t* out) {
    if (part != 194 && part != 0) {
        return -1;
    }
    *out = part == 194 ? 0x10000FF : 36; // RGB red; 3D text as itself
    return 0;
}
int LookBackground(void*, const int32_t*, int part, int, int32_t* out) {
    if (part != 194) {
        return -1;
    }
    *out = 255; // transparent
    return 0;
}
int InstallLook(const char*, uiStyle* record) {
    *record = uiStyle{};
    record->part_font = LookFont;
    record->fg_color = LookText;
    record->bg_color = LookBackground;
    record->name = const_cast<char*>("Lettered");
    return 0;
}

TEST(StartedToolkit, StyleZerosFontsAndColoursBecomeTheToolkits) {
    ASSERT_TRUE(ui_testing::start());
    const DBHandle saved_fonts[3] = {_ui_krn_font_by_index(1), _ui_krn_font_by_index(2), _ui_krn_font_by_index(4)};
    int32_t* pixels = _ui_krn_color_get_colors();
    ASSERT_NE(pixels, nullptr);
    const int32_t saved_pixels[3] = {pixels[28], pixels[29], pixels[36]};
    look_fonts[0] = _ui_krn_font_by_index(5);
    look_fonts[1] = _ui_krn_font_by_index(4);
    look_fonts[2] = saved_fonts[2];
    ASSERT_NE(look_fonts[0], saved_fonts[0]);
    ASSERT_NE(look_fonts[1], saved_fonts[1]);
    static const uiLookChoice looks[] = {{5, InstallLook}};
    _ui_style_set_looks(looks, 1, nullptr);
    ASSERT_EQ(_ui_style_init(5), 0);

    EXPECT_EQ(_ui_krn_font_by_index(1), look_fonts[0]); // menu from MenuButton
    EXPECT_EQ(_ui_krn_font_by_index(2), look_fonts[1]); // popup help from PopupHelp
    EXPECT_EQ(_ui_krn_font_by_index(4), saved_fonts[2]);
    EXPECT_EQ(pixels[29], _ui_color_to_pixel(0x10000FF));
    EXPECT_EQ(pixels[28], saved_pixels[0]); // transparent changes nothing
    EXPECT_EQ(pixels[36], saved_pixels[2]); // nor does the index itself

    _ui_style_install_looks();
    ASSERT_EQ(_ui_style_init(5), 0);
    for (int i = 0; i < 3; ++i) {
        _ui_font_set_named(i == 0 ? 1 : i == 1 ? 2 : 4, saved_fonts[i]);
    }
    pixels[28] = saved_pixels[0];
    pixels[29] = saved_pixels[1];
    pixels[36] = saved_pixels[2];
}

// A current scheme named "High Contrast ..." is high contrast though the system's mode is off.
TEST(StartedToolkit, AHighContrastCurrentSchemeGivesTheHighContrastLook) {
    ASSERT_TRUE(ui_testing::start());
    _ui_style_install_looks();
    ASSERT_EQ(_ui_set_color_scheme("High Contrast Black"), 0);
    ASSERT_EQ(_ui_style_init(6), 0);
    EXPECT_STREQ(_ui_style_name(0), "Windows Classic (High Contrast)");
    ASSERT_EQ(_ui_set_color_scheme("Standard"), 0);
    ASSERT_EQ(_ui_style_init(6), 0);
    EXPECT_STREQ(_ui_style_name(0), "Windows Classic");
}

// Without a stand-in the settings' own schemes are searched: another case finds the stored spelling.
TEST(StartedToolkit, ASchemeNamedInAnotherCaseActivatesUnderItsStoredName) {
    ASSERT_TRUE(ui_testing::start());
    EXPECT_EQ(_ui_style_activate_scheme("no such scheme"), -1);
    ASSERT_EQ(_ui_style_activate_scheme("high contrast BLACK"), 0);
    const char* name = nullptr;
    ASSERT_EQ(_ui_get_scheme_name(&name), 0);
    EXPECT_STREQ(name, "High Contrast Black");
    ASSERT_EQ(_ui_set_color_scheme("Standard"), 0);
}

// Setting up styles makes no font set; a font set made after the styles takes style 0's fonts.
TEST(StartedToolkit, AFontSetMadeAfterTheStylesTakesStyleZerosFonts) {
    ASSERT_TRUE(ui_testing::start());
    const DBHandle saved_menu = _ui_krn_font_by_index(UI_FONT_MENU);
    look_fonts[0] = _ui_krn_font_by_index(UI_FONT_FIXED);
    look_fonts[1] = _ui_krn_font_by_index(UI_FONT_POPUPHELP);
    look_fonts[2] = _ui_krn_font_by_index(UI_FONT_TITLEBAR);
    ASSERT_NE(look_fonts[0], saved_menu);
    _ui_fonts_destroy();
    ASSERT_EQ(_ui_fonts_ready(), 0);
    static const uiLookChoice looks[] = {{5, InstallLook}};
    _ui_style_set_looks(looks, 1, nullptr);
    ASSERT_EQ(_ui_style_init(5), 0);
    EXPECT_EQ(_ui_fonts_ready(), 0);

    ASSERT_EQ(_ui_fonts_start(), 0);
    EXPECT_EQ(_ui_fonts_ready(), 1);
    EXPECT_EQ(_ui_krn_font_by_index(UI_FONT_MENU), look_fonts[0]);

    _ui_style_install_looks();
    ASSERT_EQ(_ui_style_init(5), 0);
    _ui_font_set_named(UI_FONT_MENU, saved_menu);
}

// A user's style file brings its own scheme and fonts; colours it leaves out stay as they are shown.
TEST(StartedToolkit, AUserStylesSchemeAndFontsBecomeTheToolkits) {
    ASSERT_TRUE(ui_testing::start());
    const std::string path = ::testing::TempDir() + "lettered.sdf";
    std::ofstream(path) << "Name = Lettered File\nWindowBackground = 10 20 30\nMenuFont = dejavu serif, 14\n"
                           "[PushButton]\nFGColor = Red\n";
    const char* scheme = nullptr;
    _ui_get_scheme_name(&scheme);
    const std::string saved_scheme = scheme != nullptr ? scheme : "Standard";
    const DBHandle saved_menu = _ui_krn_font_by_index(1);
    const auto rgb = [](int index) { return _ui_color_pixel_to_rgb(_ui_krn_color_by_index(index)) & 0xFFFFFF; };
    const int32_t text = rgb(21);

    _ui_style_set_user_file(path.c_str());
    Errors([] { ASSERT_EQ(_ui_style_init(5), 0); });
    EXPECT_STREQ(_ui_style_name(0), "Lettered File");
    _ui_get_scheme_name(&scheme);
    EXPECT_STREQ(scheme, "Lettered File");
    EXPECT_EQ(rgb(20), 0x1E140A);
    EXPECT_EQ(rgb(21), text);
    DBHandle family = DB_NULL_HANDLE;
    double size = 0;
    ASSERT_EQ(_ui_krn_font_get_info(_ui_krn_font_by_index(1), &family, nullptr, &size, nullptr), 0);
    EXPECT_STREQ(db_key_name(family), "DejaVu Serif");
    EXPECT_EQ(size, 14);

    _ui_style_set_user_file("");
    _ui_set_color_scheme(saved_scheme.c_str());
    ASSERT_EQ(_ui_style_init(5), 0);
    _ui_font_set_named(1, saved_menu);
    std::remove(path.c_str());
}

// A component's `Style` read from a file after start-up: the file's name is stored at once and the style
// changes at the next pass of the event loop, once.
TEST_F(ComponentStyles, ANewUserStyleFileTakesEffectAtTheNextPassOfTheEventLoop) {
    const std::string path = ::testing::TempDir() + "refreshed.sdf";
    std::ofstream(path) << "Name = Refreshed\n[PushButton]\nFGColor = Red\n";
    Errors([] { _ui_apply_settings_refresh(); }); // what earlier tests asked for
    const std::string before = _ui_style_name(0);
    ASSERT_NE(before, "Refreshed");

    EXPECT_EQ(_ui_krn_global_modify(4045, path.c_str(), 0), 0);
    EXPECT_EQ(_ui_style_name(0), before);
    Errors([] { EXPECT_EQ(_ui_apply_settings_refresh(), 1); });
    EXPECT_STREQ(_ui_style_name(0), "Refreshed");
    EXPECT_EQ(_ui_apply_settings_refresh(), 0);

    EXPECT_EQ(_ui_krn_global_modify(4045, "", 0), 0);
    EXPECT_EQ(_ui_style_name(0), before);
    std::remove(path.c_str());
}

std::string style_in_loop;

int NoteStyleAndLeave(void*, void*) {
    style_in_loop = _ui_style_name(0);
    ui_exit_device("looping", 3);
    return 0;
}

// The event loop of a modal dialog runs the refresh that a new user style file asked for.
TEST_F(ComponentStyles, TheEventLoopRunsTheRefreshANewUserStyleFileAsksFor) {
    Errors([] { _ui_apply_settings_refresh(); }); // what earlier tests asked for
    const std::string path = ::testing::TempDir() + "looped.sdf";
    std::ofstream(path) << "Name = Looped\n[PushButton]\nFGColor = Red\n";
    ASSERT_EQ(ui_create_device_from_string("looping", "looping",
                                           "(Dialog looping (Components (PushButton go)) (Resources (go.Label \"Go\")))"),
              0);
    ASSERT_EQ(ui_modify("looping", "looping", uiattr::kDialogStyle, UI_APPLICATION_MODAL, 0), 0);
    EXPECT_EQ(_ui_krn_global_modify(4045, path.c_str(), 0), 0);
    ASSERT_NE(ui_set_timer(10, NoteStyleAndLeave, nullptr, nullptr), nullptr);
    Errors([] { EXPECT_EQ(ui_activate_device("looping"), 3); });
    EXPECT_EQ(style_in_loop, "Looped");
    EXPECT_EQ(_ui_apply_settings_refresh(), 0);

    ui_unmanage_device("looping");
    EXPECT_EQ(_ui_krn_global_modify(4045, "", 0), 0);
    std::remove(path.c_str());
}

// The default of a class attribute: a class must already admit the attribute.
TEST(StartedToolkit, AClassAttributeDefaultIsSetOnlyWhereTheClassAdmitsIt) {
    ASSERT_TRUE(ui_testing::start());
    const DBHandle dialog = _ui_krn_get_class_by_id(UI_CLASS_DIALOG);
    const int32_t saved = _ui_attr_int_or(dialog, uiattr::kLabelAlignment, -99);
    ASSERT_NE(saved, -99);
    struct Row {
        const char* what;
        int class_id;
        int attribute;
        int result;
    } const rows[] = {
        {"a Dialog attribute", UI_CLASS_DIALOG, uiattr::kLabelAlignment, 0},
        {"no such class", 9999, uiattr::kLabelAlignment, -1},
        {"a negative class", -1, uiattr::kLabelAlignment, -1},
        {"an attribute the class lacks", UI_CLASS_LABEL, uiattr::kSystemMenuButton, -1},
        {"no such attribute", UI_CLASS_DIALOG, 5000, -1},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(_ui_krn_global_attr_set(row.class_id, row.attribute, 1, 1), row.result) << row.what;
    }
    EXPECT_EQ(_ui_attr_int_or(dialog, uiattr::kLabelAlignment, -99), 1);
    EXPECT_EQ(_ui_attr_int_or(_ui_krn_get_class_by_id(UI_CLASS_LABEL), uiattr::kSystemMenuButton, -99), -99);
    _ui_krn_global_attr_set(UI_CLASS_DIALOG, uiattr::kLabelAlignment, saved, 1);
}

// "Class.Attribute = n" lines of a user's style become class defaults; the next user style first puts back
// what the previous one changed. A line naming no class attribute is reported; a value that is not one number
// of an integer attribute is no default, and one the attribute refuses is reported and left out.
TEST(StartedToolkit, AUserStylesClassDefaultsAreUndoneByTheNextOne) {
    ASSERT_TRUE(ui_testing::start());
    const DBHandle dialog = _ui_krn_get_class_by_id(UI_CLASS_DIALOG);
    const auto value = [&](int attribute) { return _ui_attr_int_or(dialog, attribute, -99); };
    const int32_t alignment = value(uiattr::kLabelAlignment);
    const int32_t close = value(uiattr::kCloseButton);
    const int32_t buttons = value(uiattr::kButtonAlignment);
    ASSERT_NE(alignment, 2);
    ASSERT_NE(close, 1);
    const std::string first = ::testing::TempDir() + "first.sdf";
    const std::string second = ::testing::TempDir() + "second.sdf";
    std::ofstream(first) << "Name = First\ndialog.labelalignment = 2\nDialog.CloseButton = 1\n"
                            "Dialog.ButtonAlignment = 10\nDialog.Label = 7\nDialog.Rows = 1 2\n"
                            "NoSuch.Label = 1\nDialog.NoSuch = 1\n[PushButton]\nFGColor = Red\n";
    std::ofstream(second) << "Name = Second\nDialog.CloseButton = 0\nDialog.CloseButton = 1\n"
                             "[PushButton]\nFGColor = Red\n";

    _ui_style_set_user_file(first.c_str());
    const std::string errors = Errors([] { ASSERT_EQ(_ui_style_init(5), 0); });
    EXPECT_EQ(value(uiattr::kLabelAlignment), 2);
    EXPECT_EQ(value(uiattr::kCloseButton), 1);
    EXPECT_EQ(value(uiattr::kButtonAlignment), buttons);
    EXPECT_NE(errors.find("Invalid button alignment attribute: 10"), std::string::npos) << errors;
    EXPECT_NE(errors.find("NoSuch.Label = 1: Unknown token at line 7"), std::string::npos) << errors;
    EXPECT_NE(errors.find("Dialog.NoSuch = 1: Unknown token at line 8"), std::string::npos) << errors;
    EXPECT_EQ(errors.find("at line 5"), std::string::npos) << errors;
    EXPECT_EQ(errors.find("at line 6"), std::string::npos) << errors;

    _ui_style_set_user_file(second.c_str());
    Errors([] { ASSERT_EQ(_ui_style_init(5), 0); });
    EXPECT_EQ(value(uiattr::kLabelAlignment), alignment);
    EXPECT_EQ(value(uiattr::kCloseButton), 1);
    // Reading the same style again puts back, then sets again: a value changed twice is put back whole.
    _ui_style_set_user_file(first.c_str());
    Errors([] { ASSERT_EQ(_ui_style_init(5), 0); });
    _ui_style_set_user_file(second.c_str());
    Errors([] { ASSERT_EQ(_ui_style_init(5), 0); });
    EXPECT_EQ(value(uiattr::kLabelAlignment), alignment);
    EXPECT_EQ(value(uiattr::kCloseButton), 1);

    _ui_style_set_user_file("");
    ASSERT_EQ(_ui_style_init(5), 0);
    _ui_krn_global_attr_set(UI_CLASS_DIALOG, uiattr::kCloseButton, close, 1);
    std::remove(first.c_str());
    std::remove(second.c_str());
}

// The house styles make dialogs draw the toolkit's own title bar, with their label and buttons; so does the
// classic look a style switch chooses with a scheme.
TEST(StartedToolkit, HouseStylesAndSwitchedSchemesGiveDialogsTheirOwnTitleBars) {
    ASSERT_TRUE(ui_testing::start());
    const DBHandle dialog = _ui_krn_get_class_by_id(UI_CLASS_DIALOG);
    const int attributes[] = {uiattr::kLabelAlignment, uiattr::kSystemMenuButton, uiattr::kCloseButton,
                              uiattr::kSystemTitleBar, uiattr::kButtonAlignment};
    int32_t saved[5];
    for (int i = 0; i < 5; ++i) {
        saved[i] = _ui_attr_int_or(dialog, attributes[i], -99);
    }
    const auto restore = [&] {
        for (int i = 0; i < 5; ++i) {
            _ui_krn_global_attr_set(UI_CLASS_DIALOG, attributes[i], saved[i], 1);
        }
    };
    ASSERT_NE(saved[0], 2);
    ASSERT_NE(saved[3], 0);
    // Buttons on the left of the label to start with, so that a switch to the right shows.
    const int32_t left = 9;
    const std::string path = ::testing::TempDir() + "house.sdf";
    struct Row {
        const char* name;   // of the user's style, null for none
        const char* scheme; // the style switch, null for none
        const char* right;  // the switch for buttons on the right
        int32_t expected[5];
    } const rows[] = {
        {"Ulmar Morvel Test", nullptr, "1", {2, 0, 1, 0, 1}},
        {"Ulmar Morvel Test", nullptr, nullptr, {2, 0, 1, 0, left}},
        {"Ulmar MorvelTest", nullptr, "1", {saved[0], saved[1], saved[2], saved[3], left}},
        {nullptr, "classic", "1", {saved[0], saved[1], saved[2], 0, 1}},
        {nullptr, "standard", "1", {saved[0], saved[1], saved[2], saved[3], left}},
    };
    for (const Row& row : rows) {
        ASSERT_EQ(_ui_krn_global_attr_set(UI_CLASS_DIALOG, uiattr::kButtonAlignment, left, 1), 0);
        if (row.name != nullptr) {
            std::ofstream(path) << "Name = " << row.name << "\n[PushButton]\nFGColor = Red\n";
        }
        _ui_style_set_user_file(row.name != nullptr ? path.c_str() : "");
        if (row.scheme != nullptr) {
            setenv("UI_VISUAL_STYLE", row.scheme, 1);
        }
        if (row.right != nullptr) {
            setenv("UI_TITLE_BUTTONS_RIGHT", row.right, 1);
        }
        Errors([] { ASSERT_EQ(_ui_style_init(5), 0); });
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(_ui_attr_int_or(dialog, attributes[i], -99), row.expected[i])
                << (row.name != nullptr ? row.name : row.scheme) << " attribute " << attributes[i];
        }
        unsetenv("UI_VISUAL_STYLE");
        unsetenv("UI_TITLE_BUTTONS_RIGHT");
        _ui_style_set_user_file("");
        restore();
    }
    ASSERT_EQ(_ui_style_init(5), 0);
    std::remove(path.c_str());
}

} // namespace
