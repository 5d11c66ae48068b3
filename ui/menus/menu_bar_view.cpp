// The menu bar's view: one main view under the parent's nursery on which the bar draws its own
// titles in a row over the style's menu bar part.
#include "ui/menus/detail/menu_bar.h"

#include "ui/menus/detail/main_view.h"

#include "ui/graphics/draw/gc.h"
#include "ui/graphics/styles/styles.h"
#include "ui/graphics/text/fonts.h"
#include "ui/graphics/text/text.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/fonts.h"
#include "ui/native/views.h"

namespace {

constexpr int kMenuBarPart = 165;
constexpr int kPadding = 6;

int Int(DBHandle bar, int attribute) {
    return _ui_attr_retrieve_int(bar, attribute);
}

DBHandle FontOf(DBHandle bar) {
    const auto font = DBHandle(uint32_t(Int(bar, uiattr::k_Font)));
    return font != 0 && font != DB_NULL_HANDLE ? font : _ui_krn_font_by_index(Int(bar, uiattr::kFontClass));
}

// The label as drawn: the mnemonic marks taken out.
std::u16string Shown(const char16_t* label) {
    std::u16string out;
    for (const char16_t* c = label; c != nullptr && *c != 0; ++c) {
        if (*c == u'&' && c[1] != 0) {
            ++c;
        }
        out += *c;
    }
    return out;
}

void Draw(DBHandle bar, uiGC* gc, const uiRect& area) {
    _ui_gfx_set_foreground(gc, Int(bar, uiattr::kBackgroundColor));
    _ui_gfx_fill_rect(gc, nullptr, area.x, area.y, area.width, area.height);
    const int style = Int(bar, uiattr::k_StyleID);
    _ui_style_draw_part(gc, style, kMenuBarPart, 0, &area, nullptr, nullptr);
    const DBHandle font = FontOf(bar);
    const auto* labels = static_cast<char16_t* const*>(_ui_attr_retrieve_ptr(bar, uiattr::kLabels));
    const int count = labels != nullptr ? _ui_attr_count(bar, uiattr::kLabels) : 0;
    const bool sensitive = Int(bar, uiattr::kSensitive) != 0;
    int x = area.x;
    for (int i = 0; i < count; ++i) {
        const std::u16string text = Shown(labels[i]);
        const menu_bar::ItemSize size = menu_bar::SizeOf(bar, labels[i] != nullptr ? labels[i] : u"");
        _ui_gfx_set_foreground(gc, sensitive ? Int(bar, uiattr::kForegroundColor) : 17);
        _ui_gfx_draw_text(text.c_str(), 0, font, ui_text_point{x + kPadding, area.y + kPadding / 2},
                          ui_text_size{size.width - 2 * kPadding, size.height - kPadding}, 0, gc);
        x += size.width;
    }
}

void Paint(uiView* view, uiGC* gc) {
    Draw(view->component, gc, uiRect{0, 0, view->width, view->height});
}

int Realize(DBHandle bar) {
    return main_view::Make(bar, Paint) != nullptr ? 0 : -1;
}

} // namespace

namespace menu_bar {

int Resize(DBHandle bar, int x, int y, int width, int height) {
    return main_view::Place(bar, x, y, width, height, Realize);
}

int Unrealize(DBHandle bar) {
    return main_view::Destroy(bar);
}

void Repaint(DBHandle bar) {
    if (uiView* view = main_view::Of(bar); view != nullptr) {
        _ui_view_invalidate(view, nullptr);
    }
}

int DrawForeground(DBHandle bar, void* target, void* paint) {
    const auto* area = static_cast<const uiRect*>(paint);
    if (target == nullptr || area == nullptr) {
        return -1;
    }
    Draw(bar, static_cast<uiGC*>(target), *area);
    return 0;
}

} // namespace menu_bar
