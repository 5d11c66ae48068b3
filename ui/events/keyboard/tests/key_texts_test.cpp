// Key texts both ways, and which keys are typing, accelerator or composed keys.
#include "ui/events/keyboard/keyboard.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr uint32_t kShift = UI_KEY_SHIFT;
constexpr uint32_t kCtrl = UI_KEY_CTRL;
constexpr uint32_t kAlt = UI_KEY_ALT;

TEST(KeyTexts, ParseToModifiersAndKeyValue) {
    struct Case {
        const char16_t* text;
        uint32_t modifiers;
        uint32_t value;
    };
    // Plus signs and spaces both separate, letter case doesn't matter, and names may have several
    // words. In "Ctrl++" the second plus is the key itself. Words that are no modifier or key,
    // such as "Nothing", are skipped without spoiling the rest.
    const Case cases[] = {
        {u"Ctrl+S", kCtrl, 'S'},
        {u"Alt+F10", kAlt, 24},
        {u"Ctrl++", kCtrl, '+'},
        {u"Ctrl+-", kCtrl, '-'},
        {u"ctrl shift left arrow", kCtrl | kShift, 4},
        {u"CapsLock+A", 0, 'A'},
        {u"Shift+Fast Forward", kShift, 143},
        {u"ctrl+s", kCtrl, 'S'},
        {u"Ctrl+Nothing+Esc", kCtrl, 1},
    };
    for (const Case& c : cases) {
        const uint32_t key = _ui_split_key_text(c.text);
        const std::u16string text(c.text);
        EXPECT_EQ(ui_key_modifiers(key), c.modifiers) << std::string(text.begin(), text.end());
        EXPECT_EQ(ui_key_value(key), c.value) << std::string(text.begin(), text.end());
        // A text names a key and not a typed character, so the low 16 bits stay zero.
        EXPECT_EQ(key & 0xFFFF, 0u) << std::string(text.begin(), text.end());
    }
    // Null gives 0, which is no modifier and no key.
    EXPECT_EQ(_ui_split_key_text(nullptr), 0u);
}

TEST(KeyTexts, WriteModifiersInOrderThenTheKey) {
    // The order in the text is fixed and doesn't follow the order in which the flags are combined;
    // the last case passes Shift before Alt and still gets "Alt+Shift".
    EXPECT_EQ(std::u16string(_ui_key_to_text(ui_key_code(kCtrl | kShift, 4), 0, 0)),
              u"Ctrl+Shift+Left Arrow");
    EXPECT_EQ(std::u16string(_ui_key_to_text(ui_key_code(kCtrl, 'S'), 0, 0)), u"Ctrl+S");
    EXPECT_EQ(std::u16string(_ui_key_to_text(ui_key_code(kAlt, 24), 0, 0)), u"Alt+F10");
    // The second argument asks for symbols: Ctrl becomes one sign, and the plus is left out.
    EXPECT_EQ(std::u16string(_ui_key_to_text(ui_key_code(kCtrl, 'S'), 1, 0)), u"\u2318S");
    // The catalogue has no texts here: translated names are the built-in ones.
    EXPECT_EQ(std::u16string(_ui_key_to_text(ui_key_code(kShift | kAlt, 13), 0, 1)), u"Alt+Shift+Enter");
}

TEST(KeyTexts, TypingKeys) {
    // The third part is the character that the press types. Shift with a letter is still typing;
    // Ctrl with it is not, although it also carries a character.
    EXPECT_EQ(_ui_key_is_typing(ui_key_code(0, 'A', 'a')), 1);
    EXPECT_EQ(_ui_key_is_typing(ui_key_code(kShift, 'A', 'A')), 1);
    EXPECT_EQ(_ui_key_is_typing(ui_key_code(kCtrl, 'A', 1)), 0);
    EXPECT_EQ(_ui_key_is_typing(ui_key_code(kShift, 4)), 0) << "Shift with a special key";
    // These keys are no typing keys even without modifiers; 1 is Esc and 15 is F1. The left arrow,
    // 4, is one as long as no Shift is held.
    for (uint32_t value : {1u, 2u, 3u, 8u, 15u, 28u}) {
        EXPECT_EQ(_ui_key_is_typing(ui_key_code(0, value)), 0) << value;
    }
    EXPECT_EQ(_ui_key_is_typing(ui_key_code(0, 4)), 1) << "an arrow without modifiers";
}

TEST(KeyTexts, AcceleratorKeys) {
    struct Case {
        uint32_t key;
        int accelerator;
    };
    // Alt+S is turned down because Alt alone with a key value of 32 or more ('S' is 83) makes a
    // mnemonic. Enter counts only with a modifier, and Alt is the one modifier here that counts
    // without a key.
    const Case cases[] = {
        {ui_key_code(kAlt, 'S'), 0},                   // a mnemonic
        {ui_key_code(kAlt, 0), 1},                     // Alt alone
        {ui_key_code(kCtrl, 0), 0},                    // a modifier without a key
        {ui_key_code(0, UI_KEY_MENU), 0},              // the Menu key
        {ui_key_code(kCtrl, UI_KEY_TAB), 0},           // Tab
        {ui_key_code(0, UI_KEY_ENTER, 10), 0},         // Enter alone
        {ui_key_code(kCtrl, UI_KEY_ENTER, 10), 1},     // Ctrl+Enter
        {ui_key_code(0, 130), 1},                      // Browser Refresh
        {ui_key_code(kCtrl, 'S', 19), 1},              // Ctrl+S
        {ui_key_code(0, 'A', 'a') | UI_KEY_KEYPAD, 0}, // typing
        {ui_key_code(0, 15), 1},                       // F1
    };
    for (const Case& c : cases) {
        EXPECT_EQ(_ui_key_is_accelerator(c.key), c.accelerator) << std::hex << c.key;
    }
    // The flag is global, so it is cleared again below; a typing key is an accelerator only while
    // it is set.
    _ui_krn_set_typing_accel_flag(1);
    EXPECT_EQ(_ui_key_is_accelerator(ui_key_code(0, 'A', 'a')), 1) << "typing keys with the flag set";
    _ui_krn_set_typing_accel_flag(0);
}

TEST(KeyTexts, ComposedTextJoinsContinuedUnits) {
    // The units are gathered inside the function from one call to the next, so the order of the
    // calls below matters. While a unit is marked as continued the text stays empty and this is 1:
    // 'a', then 'b', then an unmarked 'c' give "abc" and set it back to 0.
    int continued = 0;
    EXPECT_EQ(std::u16string(_ui_key_compose_text(u'a' | UI_KEY_CONTINUED, &continued)), u"");
    EXPECT_EQ(continued, 1);
    EXPECT_EQ(std::u16string(_ui_key_compose_text(u'b' | UI_KEY_CONTINUED, &continued)), u"");
    EXPECT_EQ(std::u16string(_ui_key_compose_text(u'c', &continued)), u"abc");
    EXPECT_EQ(continued, 0);
    // The pending 'x' is thrown away by the replacing 'y'. The 'z' after it comes out alone, so a
    // finished text isn't carried into the next one.
    EXPECT_EQ(std::u16string(_ui_key_compose_text(u'x' | UI_KEY_CONTINUED, &continued)), u"");
    EXPECT_EQ(std::u16string(_ui_key_compose_text(u'y' | UI_KEY_REPLACE, &continued)), u"y")
        << "replace keeps the last unit alone";
    EXPECT_EQ(std::u16string(_ui_key_compose_text(u'z', &continued)), u"z") << "a new text starts";
}

} // namespace
