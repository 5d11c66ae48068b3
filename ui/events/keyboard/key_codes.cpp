// Native key and mouse messages as key codes.
#include "platform/win/ime.h"
#include "platform/win/input.h"
#include "platform/win/user.h"
#include "platform/win/winpos.h"
#include "ui/events/event_driver.h"
#include "ui/events/keyboard/keyboard.h"

namespace {

namespace win = plat::win;

// Virtual keys and commands the window system's headers leave out, by their system numbers.
constexpr win::Uint kVkSeparator = 0x6C;
constexpr win::Uint kVkF9 = 0x78;
constexpr win::Uint kVkF11 = 0x7A;
constexpr win::Uint kVkBrowserBack = 0xA6;
constexpr win::Uint kVkBrowserFavorites = 0xAB;
constexpr win::Uint kVkMediaNextTrack = 0xB0;
constexpr win::Uint kVkMediaPrevTrack = 0xB1;
constexpr win::Uint kVkMediaStop = 0xB2;
constexpr win::Uint kVkMediaPlayPause = 0xB3;
constexpr win::Uint kSpiGetWheelScrollChars = 0x006C;
constexpr win::Uint kWheelPageScroll = 0xFFFFFFFFu;
// The native window layer's private mouse messages and its private character message.
constexpr win::Uint kPrivateMouseFirst = 0x7400;
constexpr win::Uint kPrivateMouseLast = 0x7401;
constexpr win::Uint kPrivateChar = 0x7402;
constexpr int kCharPeekAttempts = 8;

bool Down(int vk) {
    return (win::GetKeyState(vk) & 0x8000) != 0;
}

uint32_t KeyStateModifiers() {
    return (Down(int(win::VK_SHIFT)) ? UI_KEY_SHIFT : 0) | (Down(int(win::VK_CONTROL)) ? UI_KEY_CTRL : 0);
}

bool IsKeyMessage(win::Uint id) {
    return id == win::WM_KEYDOWN || id == win::WM_KEYUP || id == win::WM_SYSKEYDOWN || id == win::WM_SYSKEYUP;
}

bool IsSysKey(win::Uint id) {
    return id == win::WM_SYSKEYDOWN || id == win::WM_SYSKEYUP;
}

bool IsMouseMessage(win::Uint id) {
    return (id >= win::WM_MOUSEMOVE && id <= win::WM_MOUSEWHEEL) || id == win::WM_MOUSEHWHEEL ||
           id == kPrivateMouseFirst || id == kPrivateMouseLast;
}

uint32_t Modifiers(const win::Msg& m) {
    const bool alt_now = Down(int(win::VK_MENU));
    if (IsMouseMessage(m.message)) {
        return ((m.wParam & win::MK_SHIFT) != 0 ? UI_KEY_SHIFT : 0) |
               ((m.wParam & win::MK_CONTROL) != 0 ? UI_KEY_CTRL : 0) | (alt_now ? UI_KEY_ALT : 0);
    }
    if (m.message == win::WM_APPCOMMAND) {
        const auto keys = uint32_t(uint64_t(m.lParam) & 0xFFFF);
        return ((keys & win::MK_SHIFT) != 0 ? UI_KEY_SHIFT : 0) |
               ((keys & win::MK_CONTROL) != 0 ? UI_KEY_CTRL : 0) | (alt_now ? UI_KEY_ALT : 0);
    }
    if (m.message == win::WM_IME_CHAR) {
        return 0;
    }
    uint32_t modifiers = KeyStateModifiers();
    if (IsKeyMessage(m.message) && (m.lParam & win::KF_ALTDOWN_BIT) != 0) {
        modifiers |= UI_KEY_ALT;
    }
    if (m.message == win::WM_SYSCHAR) {
        modifiers |= UI_KEY_ALT;
    }
    return modifiers;
}

// The character message that the key message was translated into, still waiting in the queue.
bool WaitingChar(const win::Msg& m, win::Uint char_message, win::Msg* found) {
    for (int attempt = 0; attempt < kCharPeekAttempts; ++attempt) {
        if (win::PeekMessageW(found, m.hwnd, char_message, char_message,
                              win::PM_NOREMOVE | win::PM_QS_INPUT | win::PM_QS_POSTMESSAGE)) {
            return true;
        }
    }
    return false;
}

// Alt with a keypad key while Num Lock is off arrives as the navigation key of that place: the scan
// code tells the digit.
win::Uint KeypadDigit(const win::Msg& m, uint32_t modifiers) {
    if ((m.lParam & win::KF_EXTENDED_BIT) != 0 || (modifiers & UI_KEY_ALT) == 0 ||
        (win::GetKeyState(int(win::VK_NUMLOCK)) & 1) != 0) {
        return 0;
    }
    const auto scan = win::Uint((uint64_t(m.lParam) >> 16) & 0xFF);
    for (win::Uint vk = win::VK_NUMPAD0 + 9; vk + 1 > win::VK_NUMPAD0; --vk) {
        if ((win::MapVirtualKeyW(vk, win::MAPVK_VK_TO_VSC) & 0xFF) == scan) {
            return vk;
        }
    }
    return 0;
}

bool Punctuation(win::Uint c) {
    return (c >= '!' && c <= '/') || (c >= ':' && c <= '@') || (c >= '[' && c <= '`') ||
           (c >= '{' && c <= '~');
}

struct KeyPart {
    uint32_t value = 0;
    bool keep_char = true;
    char16_t character = 0; // replaces the character when not 0
    uint32_t add_modifier = 0;
    bool keypad = false;
};

KeyPart KeyOf(win::Uint vk) {
    KeyPart k;
    auto special = [&k](uint32_t value) {
        k.value = value;
        k.keep_char = false;
    };
    switch (vk) {
    case win::VK_BACK:
        k.value = 8;
        break;
    case win::VK_TAB:
        k.value = UI_KEY_TAB;
        k.character = 9;
        break;
    case win::VK_RETURN:
        k.value = UI_KEY_ENTER;
        k.character = 10;
        break;
    case win::VK_SHIFT:
        special(0);
        k.add_modifier = UI_KEY_SHIFT;
        break;
    case win::VK_CONTROL:
        special(0);
        k.add_modifier = UI_KEY_CTRL;
        break;
    case win::VK_MENU:
        special(0);
        k.add_modifier = UI_KEY_ALT;
        break;
    case win::VK_ESCAPE:
        special(UI_KEY_ESC);
        break;
    case win::VK_SPACE:
        k.value = 32;
        break;
    case win::VK_PRIOR:
        special(10);
        break;
    case win::VK_NEXT:
        special(11);
        break;
    case win::VK_END:
        special(14);
        break;
    case win::VK_HOME:
        special(12);
        break;
    case win::VK_LEFT:
        special(UI_KEY_LEFT);
        break;
    case win::VK_UP:
        special(6);
        break;
    case win::VK_RIGHT:
        special(5);
        break;
    case win::VK_DOWN:
        special(UI_KEY_DOWN);
        break;
    case win::VK_INSERT:
        special(2);
        break;
    case win::VK_DELETE:
        special(3);
        break;
    case win::VK_APPS:
        special(UI_KEY_MENU);
        break;
    case win::VK_MULTIPLY:
        k.value = '*';
        break;
    case win::VK_ADD:
    case win::VK_OEM_PLUS:
        k.value = '+';
        break;
    case kVkSeparator:
    case win::VK_OEM_COMMA:
        k.value = ',';
        break;
    case win::VK_SUBTRACT:
    case win::VK_OEM_MINUS:
        k.value = '-';
        break;
    case win::VK_DECIMAL:
    case win::VK_OEM_PERIOD:
        k.value = '.';
        break;
    case win::VK_DIVIDE:
        k.value = '/';
        break;
    case win::VK_F10:
        special(24);
        break;
    case kVkF11:
        special(25);
        break;
    case win::VK_F12:
        special(26);
        break;
    case kVkMediaNextTrack:
        special(141);
        break;
    case kVkMediaPrevTrack:
        special(140);
        break;
    case kVkMediaStop:
        special(138);
        break;
    case kVkMediaPlayPause:
        special(137);
        break;
    default:
        if ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z')) {
            k.value = vk;
        } else if (vk >= win::VK_NUMPAD0 && vk <= win::VK_NUMPAD0 + 9) {
            k.value = '0' + (vk - win::VK_NUMPAD0);
            k.keypad = true;
        } else if (vk >= win::VK_F1 && vk <= kVkF9) {
            special(15 + (vk - win::VK_F1));
        } else if (vk >= kVkBrowserBack && vk <= kVkBrowserFavorites) {
            special(128 + (vk - kVkBrowserBack));
        } else {
            const win::Uint c = win::MapVirtualKeyW(vk, win::MAPVK_VK_TO_CHAR) & 0xFFFF;
            k.value = Punctuation(c) ? c : 0;
        }
        break;
    }
    return k;
}

uint32_t AppCommandValue(uint32_t command) {
    struct Row {
        uint32_t command;
        uint32_t value;
    };
    // The system's application command numbers and the key values they stand for.
    static constexpr Row kRows[] = {
        {1, 128},  {2, 129},  {3, 130},  {4, 131},  {5, 132},  {6, 133},  {7, 134},
        {11, 141}, {12, 140}, {13, 138}, {14, 137}, {27, 155}, {28, 154}, {29, 144},
        {30, 145}, {31, 146}, {32, 147}, {33, 148}, {34, 149}, {35, 150}, {36, 151},
        {37, 152}, {38, 153}, {46, 135}, {47, 136}, {48, 139}, {49, 143}, {50, 142},
    };
    for (const Row& row : kRows) {
        if (row.command == command) {
            return row.value;
        }
    }
    return 0;
}

win::Uint SystemNumber(win::Uint action, win::Uint fallback) {
    win::Uint value = fallback;
    return win::SystemParametersInfoW(action, 0, &value, 0) ? value : fallback;
}

uint32_t WheelValue(const win::Msg& m) {
    const int delta = int(int16_t(uint16_t(uint64_t(m.wParam) >> 16)));
    if (delta == 0) {
        return 0;
    }
    if (m.message == win::WM_MOUSEWHEEL) {
        const win::Uint lines = SystemNumber(win::SPI_GETWHEELSCROLLLINES, 3);
        if (lines == kWheelPageScroll) {
            return delta > 0 ? 10 : 11;
        }
        return lines == 0 ? 0 : delta > 0 ? 6 : UI_KEY_DOWN;
    }
    if (m.message == win::WM_MOUSEHWHEEL && SystemNumber(kSpiGetWheelScrollChars, 3) != 0) {
        return delta > 0 ? 5 : UI_KEY_LEFT;
    }
    return 0;
}

using Conversion = uint32_t (*)(const win::Msg*);

uint32_t NoConversion(const win::Msg*) {
    return 0;
}

// One conversion per system-dependent level; only the native layer has keys.
constexpr Conversion kConversions[] = {NoConversion, NoConversion, _uint_msg_to_key_code, NoConversion};

} // namespace

uint32_t _uint_event_to_key_code(const win::Msg* message) {
    const int level = _ui_sysdep_level();
    return level >= 0 && level < 4 ? kConversions[level](message) : 0;
}

uint32_t _uint_msg_to_key_code(const win::Msg* message) {
    if (message == nullptr) {
        return ui_key_code(KeyStateModifiers() | (Down(int(win::VK_MENU)) ? UI_KEY_ALT : 0), 0);
    }
    const win::Msg& m = *message;
    uint32_t modifiers = Modifiers(m);
    uint32_t character = 0;
    uint32_t value = 0;
    bool keypad = false;
    if (IsKeyMessage(m.message)) {
        win::Msg waiting;
        const bool sys = IsSysKey(m.message);
        if (WaitingChar(m, sys ? win::WM_SYSCHAR : win::WM_CHAR, &waiting)) {
            character = uint32_t(waiting.wParam) & 0xFFFF;
            // AltGr types a character: it is no Ctrl+Alt shortcut.
            if (!sys && (modifiers & (UI_KEY_CTRL | UI_KEY_ALT)) != 0 && Down(int(win::VK_RMENU)) &&
                character >= 32 && character != 127) {
                modifiers &= ~(UI_KEY_CTRL | UI_KEY_ALT);
            }
        }
        const win::Uint digit = KeypadDigit(m, modifiers);
        const KeyPart key = KeyOf(digit != 0 ? digit : win::Uint(m.wParam));
        value = key.value;
        keypad = key.keypad;
        modifiers |= key.add_modifier;
        if (key.character != 0) {
            character = key.character;
        } else if (!key.keep_char) {
            character = 0;
        }
        if (value == 24 && sys && !Down(int(win::VK_MENU))) {
            modifiers &= ~UI_KEY_ALT;
        }
    } else if (m.message == win::WM_CHAR || m.message == win::WM_SYSCHAR || m.message == kPrivateChar ||
               m.message == win::WM_IME_CHAR) {
        // Every window of this window system is a Unicode window: wParam holds the UTF-16 unit.
        character = uint32_t(m.wParam) & 0xFFFF;
    } else if (m.message == win::WM_APPCOMMAND) {
        value = AppCommandValue(uint32_t((uint64_t(m.lParam) >> 16) & 0x0FFF));
    } else if (m.message == win::WM_MOUSEWHEEL || m.message == win::WM_MOUSEHWHEEL) {
        value = WheelValue(m);
    }
    return ui_key_code(modifiers, value, character) | (keypad ? UI_KEY_KEYPAD : 0);
}
