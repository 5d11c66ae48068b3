// Colour schemes and high contrast for choosing and installing the look.
#include "ui/events/settings/schemes.h"
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "ui/events/settings/display.h"
#include "ui/graphics/styles/internal.h"
#include "ui/graphics/styles/styles.h"

#include <cctype>
#include <cstring>

namespace {

// While this is null, the queries and changes below go to the real colour settings. The table is
// kept by pointer, so it must outlive its use here.
const ui_style_scheme_hooks* scheme_hooks = nullptr;

} // namespace

void _ui_style_set_scheme_hooks(const ui_style_scheme_hooks* hooks) {
    scheme_hooks = hooks;
}

// Gives exactly 1 or 0: both contrast settings are asked, and either one being on is enough.
int _ui_style_high_contrast() {
    if (scheme_hooks != nullptr && scheme_hooks->high_contrast != nullptr) {
        return scheme_hooks->high_contrast(1) != 0 || scheme_hooks->high_contrast(0) != 0 ? 1 : 0;
    }
    return _ui_color_high_contrast(1) != 0 || _ui_color_high_contrast(0) != 0 ? 1 : 0;
}

int _ui_style_activate_scheme(const char* name) {
    if (name == nullptr || name[0] == '\0') {
        return -1;
    }
    // The last stored scheme of that name wins, under its own spelling.
    if (scheme_hooks != nullptr && scheme_hooks->scheme_count != nullptr) {
        for (int position = scheme_hooks->scheme_count() - 1; position >= 0; --position) {
            const char* stored = scheme_hooks->scheme_name(position);
            if (stored != nullptr && ui_style_same_folded(stored, name)) {
                return scheme_hooks->set_scheme(stored);
            }
        }
        // With hooks installed their list is final: a name missing there fails and is not looked
        // up in the real list.
        return -1;
    }
    int count = 0;
    char** names = nullptr;
    _ui_color_scheme_list(&count, nullptr, &names);
    int result = -1;
    // The match leaves the loop instead of returning, because the names and their array belong to
    // this function and are freed below, after the chosen name has been used.
    for (int position = count - 1; position >= 0; --position) {
        if (ui_style_same_folded(names[position], name)) {
            result = _ui_set_color_scheme(names[position]) == 0 ? 0 : -1;
            break;
        }
    }
    for (int position = 0; position < count; ++position) {
        freemem(names[position]);
    }
    if (names != nullptr) {
        freemem(names);
    }
    return result;
}

const char* _ui_style_current_scheme() {
    if (scheme_hooks != nullptr) {
        // A hook table without this entry means no known scheme (null), with no fall back to the
        // real settings.
        return scheme_hooks->current_scheme != nullptr ? scheme_hooks->current_scheme() : nullptr;
    }
    const char* name = nullptr;
    return _ui_get_scheme_name(&name) == 0 ? name : nullptr;
}

// High contrast is tested on every call, ahead of the one-time decision. It also marks the
// decision as made, so "Modern" is not forced later when high contrast goes off.
void _ui_style_decide_scheme(const char* scheme) {
    static bool decided = false;
    const auto high_contrast = [](int system) {
        return scheme_hooks != nullptr && scheme_hooks->high_contrast != nullptr
                   ? scheme_hooks->high_contrast(system) != 0
                   : _ui_color_high_contrast(system) != 0;
    };
    if (high_contrast(1)) {
        decided = true;
        const char* current = _ui_style_current_scheme();
        // Skips the switch when "Standard" is already current, so repeated calls do not activate
        // it again.
        if (current == nullptr || std::strcmp(current, "Standard") != 0) {
            _ui_style_activate_scheme("Standard");
        }
        return;
    }
    if (high_contrast(0)) {
        decided = true;
        return;
    }
    if (decided) {
        return;
    }
    decided = true;
    if (_ui_get_display_type() == UI_DISPLAY_WINDOWS) {
        return;
    }
    // The scheme asked for was activated under its stored spelling.
    const char* current = _ui_style_current_scheme();
    // "Modern" is the fallback when no scheme was asked for or the one asked for did not become
    // current.
    if (scheme == nullptr || scheme[0] == '\0' || current == nullptr ||
        !ui_style_same_folded(current, scheme)) {
        _ui_style_activate_scheme("Modern");
    }
}

// "standard" gives 6 and a null scheme. Anything else gives 256 and a scheme name: "1" gives "High
// Contrast #1", while an unlisted name is passed through as the caller's own pointer, so value
// must outlive *scheme.
int _ui_style_switch_code(const char* value, const char** scheme) {
    *scheme = nullptr;
    if (ui_style_same_folded(value, "standard")) {
        return 6;
    }
    struct Alias {
        const char* value;
        const char* scheme;
    };
    static constexpr Alias kAliases[] = {{"classic", "Modern"},
                                         {"1", "High Contrast #1"},
                                         {"2", "High Contrast #2"},
                                         {"black", "High Contrast Black"},
                                         {"white", "High Contrast White"}};
    *scheme = value;
    for (const Alias& alias : kAliases) {
        if (ui_style_same_folded(value, alias.value)) {
            *scheme = alias.scheme;
        }
    }
    return 256;
}
