// The shortcut overlay: while a shortcut is being chosen, a balloon near the desktop's corner names the
// key for two seconds and then fades out. A debugging aid turned on by a hidden switch.
#include "ui/events/keyboard/shortcuts/key_processing.h"

#include "ui/events/hidden_env.h"
#include "ui/events/keyboard/keyboard.h"
#include "ui/events/keyboard/shortcuts/shortcuts.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/class.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/key_hooks.h"
#include "ui/kernel/krn.h"
#include "ui/kernel/operations.h"
#include "ui/native/text/animation.h"

#include <cstdint>
#include <string>

namespace {

constexpr ui_hidden_name kOverlaySwitch = ui_hide("UI_SHOW_SHORTCUTS");
constexpr int kOverlayChoiceAction = 92;
constexpr int kOverlayAddComponentOp = 2053;
constexpr int kOverlaySetTimerActionOp = 2369;
constexpr int kOverlayDelayMs = 2000;
constexpr int kOverlayFadeEase = 14;
constexpr int kOverlayFadeMs = 1000;
constexpr int kOverlayFramesPerSecond = 20;

int overlay_count = 0;

// The overlay's timer and fade carry its number, from which its name follows: nothing is left to
// free when its dialog goes early and takes the timer with it.
std::string OverlayName(int number) {
    return "UI Show Shortcut " + std::to_string(number);
}

int OverlayNumber(void* data) {
    return int(reinterpret_cast<intptr_t>(data));
}

int OverlayFadeStep(int32_t value, void* data) {
    const DBHandle dialog = _ui_krn_global_device_hash_find(OverlayName(OverlayNumber(data)).c_str());
    if (value <= 0) {
        if (dialog != DB_NULL_HANDLE) {
            _ui_krn_unmanage(dialog);
            _ui_krn_destroy_sub_tree(dialog);
        }
        return 0;
    }
    if (dialog != DB_NULL_HANDLE) {
        _ui_attr_modify(dialog, uiattr::kAlphaValue, value, 0);
    }
    return 1;
}

int OverlayStartFade(void* data, void*) {
    if (_ui_animation_start(kOverlayFadeEase, 255, 0, kOverlayFadeMs, kOverlayFramesPerSecond, OverlayFadeStep, data) == 0) {
        OverlayFadeStep(0, data);
    }
    return 0;
}

std::u16string OverlayWiden(const char* text) {
    return std::u16string(text, text + std::char_traits<char>::length(text));
}

} // namespace

int _ui_show_shortcuts(void*, void*) {
    const ui_krn_shortcut_choice* record = _ui_krn_shortcut_choice_top();
    if (record == nullptr || record->key == 0) {
        return 0;
    }
    const char16_t* key_text = _ui_key_to_text(record->key, 0, 0);
    if (key_text == nullptr || key_text[0] == u'\0') {
        return 0;
    }
    const DBHandle desktop = _ui_krn_get_desktop();
    if (desktop == DB_NULL_HANDLE) {
        return 0;
    }
    const int number = ++overlay_count;
    const std::string name = OverlayName(number);
    if (_ui_krn_do_operation_v(desktop, kOverlayAddComponentOp, name.c_str(), uintptr_t(UI_CLASS_DIALOG),
                               uiattr::kTrailOutput, 0, uiattr::kAutoFocus, 2, uiattr::kAlwaysOnTop, 1,
                               uiattr::kAlwaysAboveMenus, 1, uiattr::kToolStyle, 1, uiattr::kDecorated, 0,
                               uiattr::kTitleBar, 0, uiattr::kSystemMenuButton, 0, uiattr::kCloseButton, 0,
                               uiattr::kTaskBarButton, 0, uiattr::kDialogStyle, 4, uiattr::kStylePart,
                               "BalloonDownLeft", uiattr::kStartLocation, 16, 0) != 0) {
        return 0;
    }
    const DBHandle dialog = _ui_krn_global_device_hash_find(name.c_str());
    if (dialog == DB_NULL_HANDLE) {
        return 0;
    }
    const std::u16string label = u"<img src=\"UI small info image\"> " +
                                 OverlayWiden(_ui_krn_is_mnemonic_key(record->key) == 1 ? "Mnemonic" : "Accelerator") +
                                 u": " + key_text;
    _ui_krn_create_component(dialog, "x", uintptr_t(UI_CLASS_LABEL), uiattr::k_GridRow, 0, uiattr::k_GridCol, 0,
                             uiattr::kRichText, 2, uiattr::kLabel, label.c_str(), 0);
    _ui_krn_manage(dialog);
    _ui_krn_do_operation_v(dialog, kOverlaySetTimerActionOp, "delay", kOverlayDelayMs,
                           reinterpret_cast<void*>(OverlayStartFade),
                           reinterpret_cast<void*>(intptr_t(number)), nullptr);
    return 0;
}

void _ui_show_shortcuts_install() {
    static const bool installed = [] {
        if (_ui_getenv_hidden(kOverlaySwitch) != nullptr) {
            _ui_krn_global_add_action(kOverlayChoiceAction, _ui_show_shortcuts, nullptr, nullptr);
        }
        return true;
    }();
    (void)installed;
}
