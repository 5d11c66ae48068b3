#include "host/api/ui_support.h"

#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "host/dialogs_toolkit.h"

#include "ui/kernel/attr.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

namespace kormo::api::ui_support {

ui::Component* find(const char* dialog, const char* component, const char* class_name) {
    ui::Component* c = session().dialogs.component(dialog, component);
    if (!c || (class_name && c->kind != class_name)) {
        return nullptr;
    }
    return c;
}

DBHandle shown(const char* dialog, const char* component, const char* class_name) {
    return find(dialog, component, class_name) ? ui::toolkit::find(dialog, component) : DB_NULL_HANDLE;
}

void changed(const char* dialog, const ui::Component& c, const std::string& what) {
    if (ui::Dialog* d = session().dialogs.dialog(dialog ? dialog : "")) {
        ui::note_change(*d, c, what);
    }
}

int label_attribute(const std::string& kind) {
    static const char* const labelled[] = {"PushButton", "CheckButton", "Label", "Layout", "Dialog"};
    return std::find(std::begin(labelled), std::end(labelled), kind) != std::end(labelled) ? uiattr::kLabel : 0;
}

int value_attribute(const std::string& kind) {
    return kind == "InputPanel" || kind == "TextArea" ? uiattr::kValue : 0;
}

std::vector<std::string> names_in(int count, char** names) {
    std::vector<std::string> out;
    for (int i = 0; names && i < count; ++i) {
        out.emplace_back(names[i] ? names[i] : "");
    }
    return out;
}

std::vector<std::u16string> texts_in(int count, char16_t** texts) {
    std::vector<std::u16string> out;
    for (int i = 0; texts && i < count; ++i) {
        out.emplace_back(texts[i] ? texts[i] : u"");
    }
    return out;
}

int names_out(const std::vector<std::string>& names, int* count, char*** out) {
    if (!count || !out) {
        return OZM_TK_BAD_INPUTS;
    }
    *count = static_cast<int>(names.size());
    *out = static_cast<char**>(std::calloc(names.size() + 1, sizeof(char*)));
    for (std::size_t i = 0; i < names.size(); ++i) {
        (*out)[i] = btk::u16::malloc_copy(std::string_view(names[i]));
    }
    return OZM_TK_NO_ERROR;
}

int texts_out(const std::vector<std::u16string>& texts, int* count, char16_t*** out) {
    if (!count || !out) {
        return OZM_TK_BAD_INPUTS;
    }
    *count = static_cast<int>(texts.size());
    *out = static_cast<char16_t**>(std::calloc(texts.size() + 1, sizeof(char16_t*)));
    for (std::size_t i = 0; i < texts.size(); ++i) {
        (*out)[i] = btk::u16::malloc_copy(std::u16string_view(texts[i]));
    }
    return OZM_TK_NO_ERROR;
}

int text_out(const std::u16string& text, char16_t** out) {
    if (!out) {
        return OZM_TK_BAD_INPUTS;
    }
    *out = btk::u16::malloc_copy(std::u16string_view(text));
    return OZM_TK_NO_ERROR;
}

int name_out(const std::string& name, char** out) {
    if (!out) {
        return OZM_TK_BAD_INPUTS;
    }
    *out = btk::u16::malloc_copy(std::string_view(name));
    return OZM_TK_NO_ERROR;
}

int draw(const char* dialog, const char* area, const std::string& call,
         const std::function<void(DBHandle area)>& paint, bool setting) {
    ui::Component* c = find(dialog, area, "DrawingArea");
    if (!c) {
        return OZM_TK_E_NOT_FOUND;
    }
    c->drawing.push_back(call);
    changed(dialog, *c, "drawing");
    if (!paint) {
        return OZM_TK_NO_ERROR;
    }
    // A clear starts the picture afresh.
    if (call == "clear") {
        c->paints.clear();
    }
    c->paints.push_back(paint);
    const DBHandle shown = ui::toolkit::find(dialog, area);
    c->drawable = ui::toolkit::laid_out(shown);
    if (c->drawable || (setting && shown != DB_NULL_HANDLE)) {
        // What the toolkit says about a drawing it cannot make is for its developers.
        ui::toolkit::capture_errors([&] { paint(shown); });
    }
    return OZM_TK_NO_ERROR;
}

int32_t colour_word(int color) {
    constexpr int32_t kColourWord = 0x1000000;
    if ((color & kColourWord) != 0) {
        return color;
    }
    // The sixteen colours of a classic palette, as red, green, blue.
    static const uint32_t palette[16] = {0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080,
                                         0x808000, 0xC0C0C0, 0x808080, 0x0000FF, 0x00FF00, 0x00FFFF,
                                         0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};
    if (color < 0 || color > 15) {
        return -1;
    }
    const uint32_t rgb = palette[color];
    // The toolkit's word holds blue, green, red from the high byte down.
    return kColourWord | static_cast<int32_t>(((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF));
}

} // namespace kormo::api::ui_support
