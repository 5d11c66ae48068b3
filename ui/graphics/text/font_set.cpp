// The font set's life: private fonts, start-up, refresh and shut-down, the system font table and the
// named fonts, the application's font list, and the global font operations.
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "basictk/rtlcore/srcwrappers/wrappers.h"
#include "coretools/ctwcfun/ct_convert.h"
#include "modelformat/wcs_compare.h"
#include "ui/graphics/text/font_driver.h"
#include "ui/graphics/text/font_internal.h"
#include "ui/graphics/text/fonts.h"
#include "ui/kernel/fonts.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/msg/msg.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

struct PrivateFont {
    std::u16string name;
    bool named = false;
    const void* image = nullptr;
    size_t size = 0;
};

UiSystemFontEntry system_table[] = {{UI_FONT_DEFAULT, DB_NULL_HANDLE}, {UI_FONT_MENU, DB_NULL_HANDLE},
                                    {UI_FONT_DESKTOP, DB_NULL_HANDLE}, {UI_FONT_POPUPHELP, DB_NULL_HANDLE},
                                    {UI_FONT_MESSAGE, DB_NULL_HANDLE}, {UI_FONT_TITLEBAR, DB_NULL_HANDLE},
                                    {UI_FONT_FIXED, DB_NULL_HANDLE},   {UI_FONT_KIND_END, DB_NULL_HANDLE}};
std::vector<PrivateFont> private_fonts;
std::vector<std::string> pending_names;
std::vector<DBHandle> font_list;
bool ready = false;
// What waits for the set to be made; it runs once.
void (*made_hook)() = nullptr;

std::string Narrow(const std::u16string& text) {
    std::string out(text.size() * 3 + 1, '\0');
    ct_wcs_to_mbs(out.data(), text.c_str());
    out.resize(std::strlen(out.c_str()));
    return out;
}

std::u16string Wide(const char* text) {
    std::vector<char16_t> out(std::strlen(text) + 1);
    ct_mbs_to_wcs(out.data(), text);
    return out.data();
}

void LoadPrivateFonts() {
    for (const PrivateFont& f : private_fonts) {
        const bool memory = f.image != nullptr && f.size != 0;
        const int result = _ui_font_driver().add_private(f.named ? f.name.c_str() : nullptr, f.image, f.size);
        if (!memory && !f.named) {
            continue;
        }
        const std::string name = Narrow(f.name);
        if (result == -1) {
            if (memory && f.named) {
                _ui_msg_error(UI_MSG_APPLICATION, "Failed to load private font \"%s\" from %p", name.c_str(),
                              f.image);
            } else if (memory) {
                _ui_msg_error(UI_MSG_APPLICATION, "Failed to load private font from %p", f.image);
            } else {
                _ui_msg_error(UI_MSG_APPLICATION, "Failed to load private font \"%s\"", name.c_str());
            }
        } else if (memory && f.named) {
            _ui_msg_info(UI_MSG_APPLICATION, "Loaded private font \"%s\" from %p", name.c_str(), f.image);
        } else if (memory) {
            _ui_msg_info(UI_MSG_APPLICATION, "Loaded private font from %p", f.image);
        } else {
            _ui_msg_info(UI_MSG_APPLICATION, "Loaded private font \"%s\"", name.c_str());
        }
    }
}

// Start-up step 4: the configured font of every entry becomes the kernel's named font.
int SetNamedFonts() {
    for (UiSystemFontEntry* e = system_table; e->kind != UI_FONT_KIND_END; ++e) {
        const DBHandle font = _ui_font_configured(e->kind, e->font);
        if (!_ui_font_is_null(font) && _ui_krn_font_get_sysdep_handle(font) == nullptr) {
            void* layer_word = nullptr;
            _ui_krn_font_get_info(font, nullptr, nullptr, nullptr, &layer_word);
            void* native = nullptr;
            _ui_font_driver().create(layer_word, UI_FONT_STYLED, 0, &native);
            if (native != nullptr) {
                _ui_krn_font_set_sysdep_handle(font, native);
            }
        }
        e->font = font;
        if (_ui_krn_font_set_index(e->kind, font) == -1) {
            return -1;
        }
    }
    return 0;
}

void RefreshFontList() {
    const int32_t* keys = nullptr;
    const int n = _ui_krn_font_index_array(&keys);
    font_list.assign(keys, keys + std::max(n, 0));
}

// The font the application font list would hold for the name, null when no family has that name.
DBHandle ListFont(const char* name) {
    const DBHandle base = _ui_krn_font_by_index(UI_FONT_DEFAULT);
    const char* face = nullptr;
    int32_t style = 0;
    double size = 0;
    _ui_font_get_info(int32_t(base), &face, &style, &size);
    const DBHandle font =
        face != nullptr && btk_stricmp(face, name) == 0 ? base : _ui_font_find(name, style, size);
    const char* found = nullptr;
    if (_ui_font_get_info(int32_t(font), &found, nullptr, nullptr) != 0 || btk_stricmp(found, name) != 0) {
        return DB_NULL_HANDLE;
    }
    return font;
}

// A family by name, ignoring case.
DBHandle FamilyByName(const char* name) {
    if (name == nullptr) {
        return DB_NULL_HANDLE;
    }
    const DBHandle exact = _ui_krn_font_find(name);
    if (exact != DB_NULL_HANDLE) {
        return exact;
    }
    int count = 0;
    DBHandle* families = nullptr;
    _ui_krn_font_list(&count, &families);
    DBHandle found = DB_NULL_HANDLE;
    for (int i = 0; i < count && found == DB_NULL_HANDLE; ++i) {
        if (btk_stricmp(db_key_name(families[i]), name) == 0) {
            found = families[i];
        }
    }
    freemem(families);
    return found;
}

template <class T> T* CopyOut(const std::vector<T>& values) {
    if (values.empty()) {
        return nullptr;
    }
    auto* out = static_cast<T*>(getmem(int32_t(values.size() * sizeof(T))));
    std::copy(values.begin(), values.end(), out);
    return out;
}

int FamilyNames(int* count, char*** names) {
    int n = 0;
    DBHandle* families = nullptr;
    _ui_krn_font_list(&n, &families);
    if (count != nullptr) {
        *count = n;
    }
    if (names != nullptr) {
        std::vector<char*> copies;
        for (int i = 0; i < n; ++i) {
            const char* name = db_key_name(families[i]);
            char* copy = static_cast<char*>(getmem(int32_t(std::strlen(name) + 1)));
            std::strcpy(copy, name);
            copies.push_back(copy);
        }
        *names = CopyOut(copies);
    }
    freemem(families);
    return 0;
}

int FamilyStyles(const char* name, int* count, int32_t** styles) {
    const DBHandle family = FamilyByName(name);
    if (family == DB_NULL_HANDLE) {
        return -1;
    }
    std::set<int32_t> words;
    for (DBHandle font = db_first_subkey(family); font != DB_NULL_HANDLE;
         font = db_next_subkey(family, font)) {
        words.insert(_ui_font_style_word(font));
    }
    const std::vector<int32_t> sorted(words.begin(), words.end());
    if (count != nullptr) {
        *count = int(sorted.size());
    }
    if (styles != nullptr) {
        *styles = CopyOut(sorted);
    }
    return 0;
}

int FamilySizes(const char* name, int32_t style, int* count, double** sizes) {
    const DBHandle family = FamilyByName(name);
    if (family == DB_NULL_HANDLE) {
        return -1;
    }
    std::set<double> values;
    for (DBHandle font = db_first_subkey(family); font != DB_NULL_HANDLE;
         font = db_next_subkey(family, font)) {
        const int32_t word = _ui_font_style_word(font);
        double size = 0;
        _ui_krn_font_get_info(font, nullptr, nullptr, &size, nullptr);
        if (style == -1 || word == style || (word & UI_FONT_ANY) == UI_FONT_ANY) {
            values.insert(size);
        }
    }
    const std::vector<double> sorted(values.begin(), values.end());
    if (count != nullptr) {
        *count = int(sorted.size());
    }
    if (sizes != nullptr) {
        *sizes = CopyOut(sorted);
    }
    return 0;
}

} // namespace

int _ui_fonts_start() {
    // Made at once, so that a set that cannot be made fails the open that asked for it.
    if (_ui_fonts_init() == -1) {
        return -1;
    }
    if (void (*const hook)() = made_hook; hook != nullptr) {
        made_hook = nullptr;
        hook();
    }
    return 0;
}

void _ui_fonts_set_made_hook(void (*hook)()) {
    made_hook = hook;
}

UiSystemFontEntry* _ui_system_font_table() {
    return system_table;
}

int _ui_fonts_ready() {
    return ready ? 1 : 0;
}

int _ui_font_set_named(int kind, DBHandle font) {
    _ui_font_ensure_native(font, UI_FONT_STYLED, 0);
    return _ui_krn_font_set_index(kind, font);
}

int _ui_font_add_private(const char16_t* name, const void* image, size_t size) {
    for (const PrivateFont& f : private_fonts) {
        if (image != nullptr ? f.image == image
                             : f.image == nullptr && f.named && name != nullptr &&
                                   btk_wcs_compare_folded(f.name.c_str(), name) == 0) {
            return 0;
        }
    }
    PrivateFont f;
    f.named = name != nullptr;
    f.name = name != nullptr ? name : u"";
    f.image = image;
    f.size = size;
    private_fonts.push_back(std::move(f));
    return 0;
}

int _ui_fonts_init() {
    LoadPrivateFonts();
    _ui_font_driver().init();
    if (_ui_font_driver().system_fonts(system_table) == -1) {
        _ui_msg_error(UI_MSG_INTERNAL, "Failed to initialize system dependent fonts");
        return -1;
    }
    if (SetNamedFonts() == -1) {
        return -1;
    }
    ready = true;
    const std::vector<std::string> pending = std::move(pending_names);
    pending_names.clear();
    for (const std::string& name : pending) {
        _ui_font_list_add(name.c_str());
    }
    return 0;
}

int _ui_fonts_refresh() {
    if (_ui_font_driver().refresh(system_table) != 0) {
        return -1;
    }
    return SetNamedFonts();
}

int _ui_font_refresh_entry() {
    return ready ? _ui_fonts_refresh() : 0;
}

int _ui_fonts_destroy() {
    made_hook = nullptr;
    int count = 0;
    DBHandle* families = nullptr;
    _ui_krn_font_list(&count, &families);
    std::set<void*> templates;
    for (int i = 0; i < count; ++i) {
        for (DBHandle font = db_first_subkey(families[i]); font != DB_NULL_HANDLE;
             font = db_next_subkey(families[i], font)) {
            void* layer_word = nullptr;
            _ui_krn_font_get_info(font, nullptr, nullptr, nullptr, &layer_word);
            if (layer_word != nullptr) {
                templates.insert(layer_word);
                // Freed below: a later font set must not find the font still pointing there.
                _ui_krn_font_set_layer_word(font, nullptr);
            }
            if (void* native = _ui_krn_font_get_sysdep_handle(font)) {
                _ui_font_driver().destroy(native);
                _ui_krn_font_set_sysdep_handle(font, nullptr);
            }
            _ui_font_free_cache(font);
        }
    }
    freemem(families);
    _ui_font_free_cache_blocks();
    // Variants made from one enumerated face share its template: each is freed once.
    for (void* layer_word : templates) {
        std::free(layer_word);
    }
    for (UiSystemFontEntry* e = system_table; e->kind != UI_FONT_KIND_END; ++e) {
        e->font = DB_NULL_HANDLE;
    }
    _ui_font_clear_merge_cache();
    _ui_font_reset_config();
    font_list.clear();
    ready = false;
    return 0;
}

int _ui_font_list_add(const char* name) {
    if (!ready) {
        const bool known = std::any_of(pending_names.begin(), pending_names.end(), [&](const std::string& p) {
            return btk_stricmp(p.c_str(), name) == 0;
        });
        if (!known) {
            pending_names.push_back(name);
        }
        return 0;
    }
    const DBHandle font = ListFont(name);
    if (font == DB_NULL_HANDLE) {
        return -1;
    }
    _ui_krn_appl_font_add(font);
    RefreshFontList();
    return 0;
}

int _ui_font_list_remove(const char* name) {
    if (!ready) {
        pending_names.erase(
            std::remove_if(pending_names.begin(), pending_names.end(),
                           [&](const std::string& p) { return btk_stricmp(p.c_str(), name) == 0; }),
            pending_names.end());
        return 0;
    }
    const DBHandle font = ListFont(name);
    if (font == DB_NULL_HANDLE) {
        return -1;
    }
    _ui_krn_appl_font_remove(font);
    RefreshFontList();
    return 0;
}

DBHandle* _ui_font_list_get(int* count) {
    if (count != nullptr) {
        *count = int(font_list.size());
    }
    return font_list.empty() ? nullptr : font_list.data();
}

int _ui_font_fallbacks(const DBHandle** table) {
    int count = 0;
    const DBHandle* list = _ui_font_list_get(&count);
    if (table != nullptr) {
        *table = list;
    }
    return count;
}

int _ui_font_global_entry(int code, const intptr_t* words, double) {
    auto text = [&](int i) { return reinterpret_cast<const char*>(words[i]); };
    auto empty = [](const char* t) { return t == nullptr || t[0] == 0; };
    switch (code) {
    case 26:
        return FamilyNames(reinterpret_cast<int*>(words[1]), reinterpret_cast<char***>(words[2]));
    case 27:
        return FamilyStyles(text(0), reinterpret_cast<int*>(words[1]), reinterpret_cast<int32_t**>(words[2]));
    case 28:
        return FamilySizes(text(0), int32_t(words[1]), reinterpret_cast<int*>(words[2]),
                           reinterpret_cast<double**>(words[3]));
    case 90:
        return empty(text(0)) ? -1 : _ui_font_list_add(text(0));
    case 91:
        return empty(text(0)) ? -1 : _ui_font_list_remove(text(0));
    case 92:
        return empty(text(0)) ? -1 : _ui_font_add_private(Wide(text(0)).c_str(), nullptr, 0);
    case 93: {
        const std::u16string name = text(0) != nullptr ? Wide(text(0)) : u"";
        return _ui_font_add_private(text(0) != nullptr ? name.c_str() : nullptr,
                                    reinterpret_cast<const void*>(words[1]), size_t(words[2]));
    }
    default:
        return -1;
    }
}
