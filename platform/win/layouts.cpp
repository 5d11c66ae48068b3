// The two keyboard layouts keys are translated through: US English (0x0409) and German (0x0407,
// with AltGr). No dead keys: the German accent keys give their characters at once.
#include "platform/win/internal/layouts.h"
#include "platform/win/user.h"

#include <iterator>

namespace plat::win {

namespace detail {

namespace {

// The characters of one key, found by its virtual-key code. Every row fills plain and shift, so
// altgr is the one field where a lookup can meet 0.
struct KeyChars {
    Uint vk;
    char16_t plain;
    char16_t shift;
    char16_t altgr; // 0: none
};

// Letters have no rows here, since key_char computes them from the key code. Backslash and bar
// stand on two keys and stroke_for takes the first match, so VK_OEM_5 has to stay ahead of
// VK_OEM_102.
constexpr KeyChars kUs[] = {
    {'1', u'1', u'!', 0},          {'2', u'2', u'@', 0},          {'3', u'3', u'#', 0},
    {'4', u'4', u'$', 0},          {'5', u'5', u'%', 0},          {'6', u'6', u'^', 0},
    {'7', u'7', u'&', 0},          {'8', u'8', u'*', 0},          {'9', u'9', u'(', 0},
    {'0', u'0', u')', 0},          {VK_OEM_1, u';', u':', 0},     {VK_OEM_PLUS, u'=', u'+', 0},
    {VK_OEM_COMMA, u',', u'<', 0}, {VK_OEM_MINUS, u'-', u'_', 0}, {VK_OEM_PERIOD, u'.', u'>', 0},
    {VK_OEM_2, u'/', u'?', 0},     {VK_OEM_3, u'`', u'~', 0},     {VK_OEM_4, u'[', u'{', 0},
    {VK_OEM_5, u'\\', u'|', 0},    {VK_OEM_6, u']', u'}', 0},     {VK_OEM_7, u'\'', u'"', 0},
    {VK_OEM_102, u'\\', u'|', 0},
};

// Of the letters only Q, E and M have rows, because they carry an AltGr character. For the others
// find_chars gives null, and key_char then computes the letter, or gives no character under AltGr.
constexpr KeyChars kGerman[] = {
    {'1', u'1', u'!', 0},
    {'2', u'2', u'"', u'\u00B2'},
    {'3', u'3', u'\u00A7', u'\u00B3'},
    {'4', u'4', u'$', 0},
    {'5', u'5', u'%', 0},
    {'6', u'6', u'&', 0},
    {'7', u'7', u'/', u'{'},
    {'8', u'8', u'(', u'['},
    {'9', u'9', u')', u']'},
    {'0', u'0', u'=', u'}'},
    {'Q', u'q', u'Q', u'@'},
    {'E', u'e', u'E', u'\u20AC'},
    {'M', u'm', u'M', u'\u00B5'},
    {VK_OEM_1, u'\u00FC', u'\u00DC', 0},
    {VK_OEM_PLUS, u'+', u'*', u'~'},
    {VK_OEM_COMMA, u',', u';', 0},
    {VK_OEM_MINUS, u'-', u'_', 0},
    {VK_OEM_PERIOD, u'.', u':', 0},
    {VK_OEM_2, u'#', u'\'', 0},
    {VK_OEM_3, u'\u00F6', u'\u00D6', 0},
    {VK_OEM_4, u'\u00DF', u'?', u'\\'},
    {VK_OEM_5, u'^', u'\u00B0', 0},
    {VK_OEM_6, u'\u00B4', u'`', 0},
    {VK_OEM_7, u'\u00E4', u'\u00C4', 0},
    {VK_OEM_102, u'<', u'>', u'|'},
};

// Keys that give the same characters on both layouts.
constexpr KeyChars kCommon[] = {
    {VK_SPACE, u' ', u' ', 0},   {VK_RETURN, u'\r', u'\r', 0}, {VK_TAB, u'\t', u'\t', 0},
    {VK_BACK, u'\b', u'\b', 0},  {VK_ESCAPE, 0x1B, 0x1B, 0},   {VK_MULTIPLY, u'*', u'*', 0},
    {VK_ADD, u'+', u'+', 0},     {VK_SUBTRACT, u'-', u'-', 0}, {VK_DIVIDE, u'/', u'/', 0},
    {VK_DECIMAL, u'.', u'.', 0},
};

struct ScanCode {
    Uint vk;
    Uint scan; // 0x100 marks an extended key
};

// Where keys share a scan code, key_of_scan returns the first one listed, so order matters: 0x1D
// gives VK_CONTROL rather than VK_LCONTROL, and 0x2A and 0x38 work the same way. Keypad digits and
// navigation keys differ only by the extended mark, as 0x47 for keypad 7 and 0x147 for VK_HOME.
constexpr ScanCode kScans[] = {
    {VK_ESCAPE, 0x01},
    {'1', 0x02},
    {'2', 0x03},
    {'3', 0x04},
    {'4', 0x05},
    {'5', 0x06},
    {'6', 0x07},
    {'7', 0x08},
    {'8', 0x09},
    {'9', 0x0A},
    {'0', 0x0B},
    {VK_BACK, 0x0E},
    {VK_TAB, 0x0F},
    {'Q', 0x10},
    {'W', 0x11},
    {'E', 0x12},
    {'R', 0x13},
    {'T', 0x14},
    {'U', 0x16},
    {'I', 0x17},
    {'O', 0x18},
    {'P', 0x19},
    {VK_RETURN, 0x1C},
    {VK_CONTROL, 0x1D},
    {VK_LCONTROL, 0x1D},
    {'A', 0x1E},
    {'S', 0x1F},
    {'D', 0x20},
    {'F', 0x21},
    {'G', 0x22},
    {'H', 0x23},
    {'J', 0x24},
    {'K', 0x25},
    {'L', 0x26},
    {VK_SHIFT, 0x2A},
    {VK_LSHIFT, 0x2A},
    {'X', 0x2D},
    {'C', 0x2E},
    {'V', 0x2F},
    {'B', 0x30},
    {'N', 0x31},
    {'M', 0x32},
    {VK_RSHIFT, 0x36},
    {VK_MULTIPLY, 0x37},
    {VK_MENU, 0x38},
    {VK_LMENU, 0x38},
    {VK_SPACE, 0x39},
    {VK_CAPITAL, 0x3A},
    {VK_F1, 0x3B},
    {VK_F1 + 1, 0x3C},
    {VK_F1 + 2, 0x3D},
    {VK_F4, 0x3E},
    {VK_F1 + 4, 0x3F},
    {VK_F1 + 5, 0x40},
    {VK_F1 + 6, 0x41},
    {VK_F1 + 7, 0x42},
    {VK_F1 + 8, 0x43},
    {VK_F10, 0x44},
    {VK_NUMLOCK, 0x45},
    {VK_SCROLL, 0x46},
    {VK_NUMPAD0 + 7, 0x47},
    {VK_NUMPAD0 + 8, 0x48},
    {VK_NUMPAD0 + 9, 0x49},
    {VK_SUBTRACT, 0x4A},
    {VK_NUMPAD0 + 4, 0x4B},
    {VK_NUMPAD0 + 5, 0x4C},
    {VK_NUMPAD0 + 6, 0x4D},
    {VK_ADD, 0x4E},
    {VK_NUMPAD0 + 1, 0x4F},
    {VK_NUMPAD0 + 2, 0x50},
    {VK_NUMPAD0 + 3, 0x51},
    {VK_NUMPAD0, 0x52},
    {VK_DECIMAL, 0x53},
    {VK_OEM_102, 0x56},
    {VK_F1 + 10, 0x57},
    {VK_F12, 0x58},
    {VK_RCONTROL, 0x11D},
    {VK_DIVIDE, 0x135},
    {VK_RMENU, 0x138},
    {VK_HOME, 0x147},
    {VK_UP, 0x148},
    {VK_PRIOR, 0x149},
    {VK_LEFT, 0x14B},
    {VK_RIGHT, 0x14D},
    {VK_END, 0x14F},
    {VK_DOWN, 0x150},
    {VK_NEXT, 0x151},
    {VK_INSERT, 0x152},
    {VK_DELETE, 0x153},
    {VK_LWIN, 0x15B},
    {VK_RWIN, 0x15C},
    {VK_APPS, 0x15D},
};

// Keys whose place differs between the layouts: the US and the German key at each scan code.
struct LayoutScan {
    Uint scan;
    Uint us;
    Uint german;
};

// No key or scan code here occurs in kScans too, so the two tables cannot contradict each other.
// One key may stand in both columns at different places: 'Y' is at 0x15 on US English and at 0x2C
// on German.
constexpr LayoutScan kLayoutScans[] = {
    {0x0C, VK_OEM_MINUS, VK_OEM_4},
    {0x0D, VK_OEM_PLUS, VK_OEM_6},
    {0x15, 'Y', 'Z'},
    {0x1A, VK_OEM_4, VK_OEM_1},
    {0x1B, VK_OEM_6, VK_OEM_PLUS},
    {0x27, VK_OEM_1, VK_OEM_3},
    {0x28, VK_OEM_7, VK_OEM_7},
    {0x29, VK_OEM_3, VK_OEM_5},
    {0x2B, VK_OEM_5, VK_OEM_2},
    {0x2C, 'Z', 'Y'},
    {0x33, VK_OEM_COMMA, VK_OEM_COMMA},
    {0x34, VK_OEM_PERIOD, VK_OEM_PERIOD},
    {0x35, VK_OEM_2, VK_OEM_MINUS},
};

// Null is an ordinary answer, as for 'A' on either layout, so callers have to test for it.
const KeyChars* find_chars(Uint vk, bool german) {
    if (german) {
        for (const KeyChars& k : kGerman)
            if (k.vk == vk)
                return &k;
    } else {
        for (const KeyChars& k : kUs)
            if (k.vk == vk)
                return &k;
    }
    for (const KeyChars& k : kCommon)
        if (k.vk == vk)
            return &k;
    return nullptr;
}

bool is_letter(Uint vk) {
    return vk >= 'A' && vk <= 'Z';
}

} // namespace

bool is_german(Hkl layout) {
    // The low 16 bits of a layout handle are its language identifier, so 0x04070407 matches
    // whatever its high half holds. Any other handle, null included, is served by the US tables.
    return (reinterpret_cast<uintptr_t>(layout) & 0xFFFF) == 0x0407;
}

bool has_altgr(Hkl layout) {
    return is_german(layout);
}

Uint scan_code(Uint vk, Hkl layout) {
    for (const LayoutScan& s : kLayoutScans)
        if ((is_german(layout) ? s.german : s.us) == vk)
            return s.scan;
    for (const ScanCode& s : kScans)
        if (s.vk == vk)
            return s.scan;
    return 0;
}

Uint key_of_scan(Uint scan, Hkl layout) {
    for (const LayoutScan& s : kLayoutScans)
        if (s.scan == scan)
            return is_german(layout) ? s.german : s.us;
    for (const ScanCode& s : kScans)
        if (s.scan == scan)
            return s.vk;
    return 0;
}

char16_t key_char(Uint vk, bool shift, bool ctrl, bool alt, bool caps, Hkl layout) {
    const bool german = is_german(layout);
    const bool altgr = ctrl && alt;
    // AltGr has to be settled before the Ctrl case, which would take the letter for a control
    // character: on German, Ctrl+Alt+Q gives '@' and not 0x11. Shift and Caps Lock play no part
    // here.
    if (altgr) {
        if (!has_altgr(layout))
            return 0;
        const KeyChars* k = find_chars(vk, german);
        return k ? k->altgr : 0;
    }
    if (ctrl) {
        // Letters give the control characters 1 to 26, so Ctrl+C gives 3 with or without Shift.
        if (is_letter(vk))
            return static_cast<char16_t>(vk - 'A' + 1);
        switch (vk) {
        // On US English the brackets and the backslash carry on from the letters with 27 to 29.
        // The German keys with these codes bear other characters and give none.
        case VK_OEM_4:
            return german ? 0 : 0x1B;
        case VK_OEM_5:
            return german ? 0 : 0x1C;
        case VK_OEM_6:
            return german ? 0 : 0x1D;
        case VK_BACK:
            return 0x7F;
        case VK_RETURN:
            return u'\n';
        case VK_SPACE:
            return u' ';
        default:
            return 0;
        }
    }
    // Keypad digits have no table rows and ignore Shift and Caps Lock.
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD0 + 9)
        return static_cast<char16_t>(u'0' + (vk - VK_NUMPAD0));
    if (is_letter(vk)) {
        // Shift and Caps Lock cancel each other, so both together give a small letter.
        const bool upper = shift != caps;
        if (const KeyChars* k = german ? find_chars(vk, true) : nullptr)
            return upper ? k->shift : k->plain;
        return static_cast<char16_t>(upper ? vk : vk - 'A' + 'a');
    }
    const KeyChars* k = find_chars(vk, german);
    if (!k)
        return 0;
    // Caps Lock shifts the German umlauts, which sit on letter keys there.
    const bool letter_like = german && (vk == VK_OEM_1 || vk == VK_OEM_3 || vk == VK_OEM_7);
    // With Caps Lock on, '1' still gives the digit while the German VK_OEM_1 gives its capital;
    // adding Shift brings the small umlaut back.
    return (shift != (caps && letter_like)) ? k->shift : k->plain;
}

// Tries letters, then the layout's own table, then the shared one, so a character found on several
// keys gets a fixed answer: '+' on US English is Shift with VK_OEM_PLUS, not VK_ADD. The stroke
// assumes Caps Lock is off. Characters typed only with Ctrl, such as 3, give no stroke.
std::optional<KeyStroke> stroke_for(char16_t c, Hkl layout) {
    for (Uint vk = 'A'; vk <= 'Z'; ++vk)
        for (bool shift : {false, true})
            if (key_char(vk, shift, false, false, false, layout) == c)
                return KeyStroke{vk, shift, false};
    auto search = [&](const KeyChars* k, const KeyChars* end) -> std::optional<KeyStroke> {
        for (; k != end; ++k) {
            if (k->plain == c)
                return KeyStroke{k->vk, false, false};
            if (k->shift == c)
                return KeyStroke{k->vk, true, false};
            // Testing altgr first keeps a null character from matching a row that has none. The
            // German '@' is found here, in the row for Q, because the letter loop tries no AltGr.
            if (k->altgr && k->altgr == c)
                return KeyStroke{k->vk, false, true};
        }
        return std::nullopt;
    };
    if (auto found = is_german(layout) ? search(std::begin(kGerman), std::end(kGerman))
                                       : search(std::begin(kUs), std::end(kUs)))
        return found;
    if (auto found = search(std::begin(kCommon), std::end(kCommon)))
        return found;
    // The shared table holds Return as a carriage return, so a line feed needs its own case to
    // reach the same key.
    if (c == u'\n')
        return KeyStroke{VK_RETURN, false, false};
    return std::nullopt;
}

} // namespace detail

using namespace detail;

Uint MapVirtualKeyExW(Uint code, Uint map_type, Hkl layout) {
    // With no layout installed the active one is null as well, and the US tables then serve.
    if (!layout)
        layout = GetKeyboardLayout(0);
    switch (map_type) {
    case MAPVK_VK_TO_VSC:
        // The mask drops the extended mark, so VK_RCONTROL gives 0x1D just as VK_CONTROL does. The
        // reverse mapping below does look at the mark: 0x11D gives VK_RCONTROL.
        return scan_code(code, layout) & 0xFF;
    case MAPVK_VSC_TO_VK:
        return key_of_scan(code, layout);
    case MAPVK_VK_TO_CHAR: {
        // Letters come back as capitals here, where key_char without Shift would give small ones.
        if (is_letter(code))
            return code;
        return key_char(code, false, false, false, false, layout);
    }
    default:
        return 0;
    }
}

Uint MapVirtualKeyW(Uint code, Uint map_type) {
    return MapVirtualKeyExW(code, map_type, nullptr);
}

// Only the general Shift, Ctrl and Alt entries are read: a state that marks VK_LSHIFT but not
// VK_SHIFT counts as unshifted.
int ToUnicodeEx(Uint vk, Uint, const uint8_t* key_state, char16_t* out, int size, Uint, Hkl layout) {
    if (!key_state || !out || size <= 0)
        return 0;
    if (!layout)
        layout = GetKeyboardLayout(0);
    // Bit 7 says that a key is down. For Caps Lock the toggle in bit 0 counts instead, so holding
    // the key has no effect of its own.
    const auto down = [&](Uint k) { return (key_state[k] & 0x80) != 0; };
    const char16_t c = key_char(vk, down(VK_SHIFT), down(VK_CONTROL), down(VK_MENU),
                                (key_state[VK_CAPITAL] & 1) != 0, layout);
    if (!c)
        return 0;
    // One UTF-16 unit is written without a terminator, so a buffer of size 1 is enough.
    out[0] = c;
    return 1;
}

} // namespace plat::win
