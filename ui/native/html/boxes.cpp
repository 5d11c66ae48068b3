// Boxes: making, removing and freeing them, where a box may go, attribute values, fonts and images.
#include "ui/native/html/html_internal.h"
#include "ui/native/html/reorder.h"
#include "ui/native/html/html_text.h"
#include "ui/native/html/resolve.h"
#include "ui/native/html/tags.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "basictk/rtlcore/srcwrappers/wrappers.h"
#include "coretools/ctwcfun/ct_wcs.h"
#include "ui/graphics/base/component_fonts.h"
#include "ui/graphics/base/images.h"
#include "ui/graphics/text/fonts.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int32_t kBoxGrowth = 8;
int32_t g_next_number = -1;

// The Windows monospace faces a page names, in this platform's form: DejaVu Sans Mono stands for
// them, and a name the font set does not hold would fall back to the proportional face.
std::string platform_faces(const char* faces) {
    std::string out;
    const std::string_view list(faces);
    for (size_t start = 0; start <= list.size();) {
        const size_t end = std::min(list.find(',', start), list.size());
        std::string item(list.substr(start, end - start));
        item.erase(0, item.find_first_not_of(' '));
        item.erase(item.find_last_not_of(' ') + 1);
        if (btk_stricmp(item.c_str(), "courier new") == 0 || btk_stricmp(item.c_str(), "courier") == 0) {
            item = "DejaVu Sans Mono";
        }
        out += (out.empty() ? "" : ", ") + item;
        start = end + 1;
    }
    return out;
}

char* own_copy(const char* text) {
    return text != nullptr ? ct_strdup(text) : nullptr;
}

void free_box(uiHtmlBox* box) {
    freemem_and_clear(&box->id);
    freemem_and_clear(&box->name);
    freemem_and_clear(&box->href);
    freemem_and_clear(&box->title);
    freemem_and_clear(&box->on_move);
    freemem_and_clear(&box->on_click);
    freemem_and_clear(&box->on_context_menu);
    freemem_and_clear(&box->fragments);
    freemem_and_clear(&box->draw_rects);
    if (box->type == UI_HTML_BOX_TEXT) {
        freemem_and_clear(&box->u.text.text);
        freemem_and_clear(&box->u.text.fragment_chars);
        _ui_html_free_reordering(&box->u.text.reordering);
    } else if (box->type == UI_HTML_BOX_TABLE) {
        freemem_and_clear(&box->u.table.row_heights);
        freemem_and_clear(&box->u.table.column_widths);
    }
    if (box->children != nullptr) {
        xar_free(&box->children);
    }
    freemem(box);
}

// A box and everything below it, without recursion.
void free_tree(uiHtmlBox* root) {
    std::vector<uiHtmlBox*> pending{root};
    while (!pending.empty()) {
        uiHtmlBox* box = pending.back();
        pending.pop_back();
        const int32_t n = _ui_html_child_count(box);
        pending.insert(pending.end(), box->children, box->children + n);
        free_box(box);
    }
}

bool starts_with_digit(const char* text) {
    return text != nullptr && *text >= '0' && *text <= '9';
}

} // namespace

int32_t ui_html::child_count(const uiHtmlBox* box) {
    return _ui_html_child_count(box);
}

int32_t _ui_html_child_count(const uiHtmlBox* box) {
    return box->children != nullptr ? xar_count(&box->children) : 0;
}

uiHtmlBox* _ui_html_new_box(uiHtmlBox** current, const uiHtmlBox* templ) {
    auto* box = static_cast<uiHtmlBox*>(getmem(sizeof(uiHtmlBox)));
    box->type = templ->type;
    box->u = templ->u;
    box->breaks_line = 1;
    box->float_side = -1;
    box->valign = -1;
    box->fragment_count = 1;
    box->fragments = static_cast<uiHtmlRect*>(getmem(sizeof(uiHtmlRect)));
    box->number = g_next_number;
    g_next_number = g_next_number == INT32_MIN ? -2 : g_next_number - 1;
    if (*current == nullptr) {
        *current = box;
        return box;
    }
    box->parent = *current;
    xar_alloc_or_append(&(*current)->children, 1, sizeof(uiHtmlBox*), kBoxGrowth, &box);
    return box;
}

void _ui_html_copy_attrs(uiHtmlBox* box, const uiHtmlStyle* style) {
    box->id = own_copy(style->id);
    box->name = own_copy(style->name);
    box->href = own_copy(style->href);
    box->on_move = own_copy(style->on_move);
    box->on_click = own_copy(style->on_click);
    box->on_context_menu = own_copy(style->on_context_menu);
    if (style->title != nullptr) {
        box->title = _ui_html_convert_text(style, style->title, nullptr);
    }
}

void _ui_html_remove_boxes(uiHtmlBox* box, int32_t first, int32_t count) {
    const int32_t n = _ui_html_child_count(box);
    if (first < 0 || count <= 0 || first >= n) {
        return;
    }
    count = std::min(count, n - first);
    for (int32_t i = 0; i < count; ++i) {
        free_tree(box->children[first + i]);
    }
    xar_remove(&box->children, first, count);
    if (xar_count(&box->children) == 0) {
        xar_free(&box->children);
        box->children = nullptr;
    }
}

void _ui_html_free_boxes(uiHtmlBox** box) {
    if (*box != nullptr) {
        free_tree(*box);
    }
    *box = nullptr;
}

int _ui_html_may_hold(const uiHtmlBox* current, int32_t type) {
    if (current == nullptr) {
        return type == UI_HTML_BOX_ROOT;
    }
    switch (current->type) {
    case UI_HTML_BOX_TABLE:
        return type == UI_HTML_BOX_ROW;
    case UI_HTML_BOX_ROW:
        return type == UI_HTML_BOX_CELL;
    case UI_HTML_BOX_LIST:
        return type == UI_HTML_BOX_LINE_END || type == UI_HTML_BOX_BREAK || type == UI_HTML_BOX_LIST ||
               type == UI_HTML_BOX_ITEM;
    case UI_HTML_BOX_DEF_LIST:
        return type == UI_HTML_BOX_DEF_TERM || type == UI_HTML_BOX_DEF_DESC;
    case UI_HTML_BOX_INDENT:
    case UI_HTML_BOX_PARAGRAPH:
    case UI_HTML_BOX_CELL:
    case UI_HTML_BOX_ITEM:
    case UI_HTML_BOX_DEF_TERM:
    case UI_HTML_BOX_DEF_DESC:
    case UI_HTML_BOX_ROOT:
        return (type >= UI_HTML_BOX_TEXT && type <= UI_HTML_BOX_TABLE) || type == UI_HTML_BOX_LIST ||
               type == UI_HTML_BOX_DEF_LIST;
    default:
        return 0;
    }
}

int _ui_html_find_container(uiHtmlBox** current, int32_t type) {
    if (_ui_html_may_hold(*current, type)) {
        return 1;
    }
    int32_t holder = 0;
    switch (type) {
    case UI_HTML_BOX_ROW:
        holder = UI_HTML_BOX_TABLE;
        break;
    case UI_HTML_BOX_CELL:
        holder = UI_HTML_BOX_ROW;
        break;
    case UI_HTML_BOX_ITEM:
        holder = UI_HTML_BOX_LIST;
        break;
    case UI_HTML_BOX_DEF_TERM:
    case UI_HTML_BOX_DEF_DESC:
        holder = UI_HTML_BOX_DEF_LIST;
        break;
    default:
        return 0;
    }
    for (uiHtmlBox* box = *current; box != nullptr; box = box->parent) {
        if (box->type == holder) {
            *current = box;
            return 1;
        }
    }
    return 0;
}

int _ui_html_parse_align(const char* text, int32_t* value) {
    if (text == nullptr) {
        return 0;
    }
    if (btk_stricmp(text, "LEFT") == 0 || btk_stricmp(text, "JUSTIFY") == 0) {
        *value = 0;
    } else if (btk_stricmp(text, "RIGHT") == 0) {
        *value = 1;
    } else if (btk_stricmp(text, "CENTER") == 0 || btk_stricmp(text, "ABSCENTER") == 0 ||
               btk_stricmp(text, "MIDDLE") == 0) {
        *value = 2;
    } else {
        return 0;
    }
    return 1;
}

int _ui_html_parse_valign(const char* text, int32_t* value) {
    if (text == nullptr) {
        return 0;
    }
    if (btk_stricmp(text, "TOP") == 0 || btk_stricmp(text, "TEXT-TOP") == 0) {
        *value = UI_HTML_VALIGN_TOP;
    } else if (btk_stricmp(text, "BOTTOM") == 0) {
        *value = UI_HTML_VALIGN_BOTTOM;
    } else if (btk_stricmp(text, "TEXT-BOTTOM") == 0 || btk_stricmp(text, "BASELINE") == 0) {
        *value = UI_HTML_VALIGN_BASELINE;
    } else if (btk_stricmp(text, "CENTER") == 0 || btk_stricmp(text, "ABSCENTER") == 0 ||
               btk_stricmp(text, "MIDDLE") == 0) {
        *value = UI_HTML_VALIGN_MIDDLE;
    } else {
        return 0;
    }
    return 1;
}

int _ui_html_parse_list_style(const char* text, int32_t* value) {
    if (text == nullptr) {
        return 0;
    }
    static const struct {
        const char* name;
        int32_t style;
    } kExact[] = {{"A", 3}, {"a", 4}, {"I", 5}, {"i", 6}, {"1", 7}};
    if (btk_stricmp(text, "DISC") == 0) {
        *value = UI_HTML_LIST_DISC;
    } else if (btk_stricmp(text, "SQUARE") == 0) {
        *value = UI_HTML_LIST_SQUARE;
    } else if (btk_stricmp(text, "CIRCLE") == 0) {
        *value = UI_HTML_LIST_CIRCLE;
    } else {
        for (const auto& e : kExact) {
            if (std::strcmp(text, e.name) == 0) {
                *value = e.style;
                return 1;
            }
        }
        return 0;
    }
    return 1;
}

int _ui_html_parse_number(const char* text, int32_t* value) {
    if (!starts_with_digit(text)) {
        return 0;
    }
    int64_t n = 0;
    for (const char* p = text; *p >= '0' && *p <= '9'; ++p) {
        n = std::min<int64_t>(n * 10 + (*p - '0'), INT32_MAX);
    }
    *value = int32_t(n);
    return 1;
}

int _ui_html_parse_length(const char* text, int32_t* value) {
    int32_t n = 0;
    if (!_ui_html_parse_number(text, &n)) {
        return 0;
    }
    *value = text[std::strlen(text) - 1] == '%' ? -n : n;
    return 1;
}

int _ui_html_parse_font_size(const char* text, int32_t* value) {
    if (text == nullptr) {
        return 0;
    }
    int32_t n = 0;
    const int32_t current = std::clamp(*value, 0, 14);
    // Clamped before the sum, so no size can overflow it.
    if (text[0] == '+' && _ui_html_parse_number(text + 1, &n)) {
        *value = current + std::min(n, 14 - current);
    } else if (text[0] == '-' && _ui_html_parse_number(text + 1, &n)) {
        *value = current - std::min(n, current);
    } else if (_ui_html_parse_number(text, &n)) {
        *value = std::min(n, 10) + 4;
    } else {
        return 0;
    }
    return 1;
}

int32_t _ui_html_font(uiHtmlStyle* style) {
    if (style->font != UI_HTML_NO_HANDLE) {
        return style->font;
    }
    static const int32_t kSteps[15] = {2, 3, 4, 5, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26};
    const int32_t index = std::clamp(style->font_size, 0, 14);
    double size = (index < 7 && style->point_size < 12) ? style->point_size - 7 + index
                                                         : style->point_size * kSteps[index] / 12;
    size = std::max(size, 2.0);
    if (style->format & (UI_HTML_SUBSCRIPT | UI_HTML_SUPERSCRIPT)) {
        size = size * 7 / 10;
    }
    if (size > 0) {
        size = std::max(size * style->zoom / 100, 1.0);
    }
    // Asking for the table makes the font set once the toolkit has started; before that there is none.
    _ui_system_font_table();
    const bool fonts = _ui_fonts_ready() != 0;
    const char* face = style->face;
    if (face == nullptr && style->base_font != UI_HTML_NO_HANDLE && fonts) {
        int32_t base_style = 0;
        double base_size = 0;
        if (_ui_font_get_info(style->base_font, &face, &base_style, &base_size) != 0) {
            face = nullptr;
        }
    }
    if (face == nullptr || !fonts) {
        return UI_HTML_NO_HANDLE;
    }
    const DBHandle font = _ui_font_find(platform_faces(face).c_str(), int32_t(style->font_bits), size);
    style->font = font != 0 ? int32_t(font) : UI_HTML_NO_HANDLE;
    return style->font;
}

uintptr_t _ui_html_load_image(const char* base_dir, const char* name, int32_t context, int32_t* width,
                              int32_t* height) {
    char* path = _ui_html_resolve_name(base_dir, name);
    if (path == nullptr) {
        return 0;
    }
    uintptr_t image = 0;
    if (_ui_image_load(path, context) == 0) {
        image = _ui_image_handle_by_name(path);
        uiImageFrame frame{};
        frame.flags = UI_FRAME_WIDTH | UI_FRAME_HEIGHT;
        if (image != 0 && width != nullptr && height != nullptr && GetImageInfo(path, &frame, nullptr) == 0) {
            *width = frame.width;
            *height = frame.height;
        }
    }
    freemem_and_clear(&path);
    return image;
}
