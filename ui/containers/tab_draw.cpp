// The Tab's view: painting the page frame, the page body and the button strip through the style's
// tab parts (or the classic look's raised frames when the style has none), the pointer, the keys,
// the focus and the mnemonics.
#include "ui/containers/detail/tab.h"

#include "ui/events/focus/focus_events.h"
#include "ui/native/base/dnd.h"
#include "ui/events/help_bubble.h"
#include "ui/events/keyboard/keyboard.h"
#include "ui/events/keyboard/shortcuts/key_processing.h"
#include "ui/graphics/styles/styles.h"
#include "ui/graphics/text/fonts.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/action_dispatch.h"
#include "ui/kernel//actions.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/focus.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/menus.h"
#include "ui/native/routing.h"
#include "ui/native/text/composite_label.h"

#include <algorithm>
#include <cwctype>

namespace tab {
namespace {

constexpr int32_t kLiteral = 1 << 24;
constexpr int32_t kFace = kLiteral | 0xC8D0D4;
constexpr int32_t kLight = kLiteral | 0xFFFFFF;
constexpr int32_t kShade = kLiteral | 0x808080;
constexpr int32_t kDark = kLiteral | 0x404040;
constexpr int32_t kText = kLiteral | 0x000000;
constexpr int32_t kGreyText = kLiteral | 0x808080;
constexpr int32_t kUseStyle = 36;
constexpr int32_t kNoFill = 255;

// Help-bubble events.
enum { kHelpEnter = 1, kHelpLeave = 2, kHelpMotion = 3, kHelpPress = 4, kHelpFocusOut = 5, kHelpChanged = 7 };

void Help(DBHandle tab, int event) {
    _ui_help_bubble_event(uint32_t(tab), event);
}

bool HotState(DBHandle tab) {
    return _ui_style_has_part(StyleOf(tab), Base(tab) + kButton, kHot) != 0;
}

bool Live(DBHandle tab) {
    return db_key_is_valid(tab) != 0;
}

void Line(uiGC* gc, int32_t colour, int x, int y, int width, int height) {
    if (width > 0 && height > 0) {
        _ui_gfx_set_foreground(gc, colour);
        _ui_gfx_fill_rect(gc, nullptr, x, y, width, height);
    }
}

// The classic raised frame; `open` is the side left open (0 left, 1 top, 2 right, 3 bottom, -1 none).
void Raised(uiGC* gc, const uiRect& r, int open, bool fill) {
    if (r.width <= 0 || r.height <= 0) {
        return;
    }
    if (fill) {
        Line(gc, kFace, r.x, r.y, r.width, r.height);
    }
    const int right = r.x + r.width;
    const int bottom = r.y + r.height;
    if (open != 1) {
        Line(gc, kLight, r.x, r.y, r.width - 1, 1);
    }
    if (open != 0) {
        Line(gc, kLight, r.x, r.y, 1, r.height - 1);
    }
    if (open != 3) {
        Line(gc, kDark, r.x, bottom - 1, r.width, 1);
        Line(gc, kShade, r.x + 1, bottom - 2, r.width - 2, 1);
    }
    if (open != 2) {
        Line(gc, kDark, right - 1, r.y, 1, r.height);
        Line(gc, kShade, right - 2, r.y + 1, 1, r.height - 2);
    }
}

// The side of a button that faces the page.
int PageSide(DBHandle tab) {
    switch (Side(tab)) {
    case kTop:
        return 3;
    case kBottom:
        return 1;
    case kLeft:
        return 2;
    default:
        return 0;
    }
}

void DrawPart(DBHandle tab, uiGC* gc, int part, int state, const uiRect& rect, bool button) {
    const int style = StyleOf(tab);
    if (_ui_style_has_part(style, part, 0) != 0) {
        _ui_style_draw_part(gc, style, part, state, &rect, nullptr, nullptr);
        return;
    }
    if (part == BodyPart(tab)) {
        Line(gc, kFace, rect.x, rect.y, rect.width, rect.height);
    } else {
        Raised(gc, rect, button ? PageSide(tab) : -1, true);
    }
}

uiRect AsRect(const ui_krn_rect& r) {
    return {r.x, r.y, r.width, r.height};
}

int32_t TextColour(DBHandle tab, int item, int part, int state) {
    const std::vector<int32_t> colours = Ints(tab, uiattr::kItemForegroundColors);
    if (item < int(colours.size()) && colours[item] != -1 && colours[item] != kUseStyle) {
        return colours[item];
    }
    const int32_t own = Int(tab, uiattr::kForegroundColor);
    if (own != kUseStyle) {
        return own;
    }
    const int style = StyleOf(tab);
    if (_ui_style_has_part(style, part, state) != 0) {
        const int32_t colour = _ui_style_get_fg_color(style, part, state);
        if (colour != -1) {
            return colour;
        }
    }
    return state == kDisabled ? kGreyText : kText;
}

void DrawLabel(DBHandle tab, uiGC* gc, int item, const uiRect& rect, int state, uint32_t flags) {
    ButtonText text;
    uiCompositeLabel label;
    flags |= ButtonLabel(tab, item, &text, &label);
    label.text_align = Int(tab, uiattr::kAlignment);
    label.rect = rect;
    _ui_gfx_set_foreground(gc, TextColour(tab, item, Base(tab) + kButton, state));
    _ui_label_draw(gc, &label, flags);
}

} // namespace

int DrawStrip(DBHandle tab, uiGC* gc, int ox, int oy) {
    if (!Decorated(tab)) {
        return 0;
    }
    Buttons b;
    if (!CalcButtonRects(tab, &b) || b.rects.empty()) {
        return 0;
    }
    const StripMetrics m = Metrics(tab);
    const ui_krn_rect& page = b.page;
    // The page frame around the page area.
    const uiRect frame{ox + page.x - m.dl, oy + page.y - m.dt, page.width + m.dl + m.dr, page.height + m.dt + m.db};
    DrawPart(tab, gc, PagePart(tab), kNormal, frame, false);
    if (ScrollBar(tab) != DB_NULL_HANDLE) {
        VisibleRange(tab, &b, Int(tab, k_TabResized) == 0);
    }
    const bool sensitive = Int(tab, uiattr::kSensitive) != 0;
    const int hovered = sensitive ? Int(tab, uiattr::k_LastEnteredItemId) : -1;
    const int dragged = _ui_dnd_get_source() == tab ? Int(tab, uiattr::k_DragItemIndex) : -1;
    const DBHandle dialog = _ui_krn_get_device(tab);
    const int32_t display = dialog != DB_NULL_HANDLE ? Int(dialog, uiattr::k_DisplayFlags) : 0;
    uint32_t base_flags = (display & 3) == 0 ? UI_LABEL_HIDE_MNEMONIC : 0;
    const bool focused = _ui_get_focus_component() == tab;
    const int side = Side(tab);
    auto draw_one = [&](int i) {
        const ui_krn_rect& r = b.rects[i];
        uiRect button = AsRect(r);
        uiRect text = AsRect(r);
        const bool is_selected = i == b.selected;
        if (is_selected) {
            button = {r.x - m.ml, r.y - m.mt, r.width + m.ml + m.mr, r.height + m.mt + m.mb};
            text = AsRect(r);
            switch (side) {
            case kLeft:
                text.x -= m.ml;
                text.width += m.ml;
                break;
            case kRight:
                text.width += m.mr;
                break;
            case kBottom:
                text.height += m.mb;
                break;
            default:
                text.y -= m.mt;
                text.height += m.mt;
                break;
            }
        } else {
            switch (side) {
            case kLeft:
                button.width += m.mr;
                break;
            case kRight:
                button.x -= m.ml;
                button.width += m.ml;
                break;
            case kBottom:
                button.y -= m.mt;
                button.height += m.mt;
                break;
            default:
                button.height += m.mb;
                break;
            }
            text = button;
        }
        button.x += ox;
        button.y += oy;
        text.x += ox;
        text.y += oy;
        if (Horizontal(tab)) {
            button.x -= m.cx;
            button.width += m.cx;
        } else {
            button.y -= m.cy;
            button.height += m.cy;
        }
        const bool selectable = ItemSelectable(tab, i, true);
        const int state = is_selected ? kSelected : !selectable ? kDisabled : i == hovered ? kHot : kNormal;
        DrawPart(tab, gc, b.parts[i], state, button, true);
        uint32_t flags = base_flags;
        if (is_selected && focused && (display & (4 | 8)) != 0) {
            flags |= UI_LABEL_FOCUS;
        }
        if (i == dragged) {
            flags |= UI_LABEL_FRAME;
        }
        DrawLabel(tab, gc, i, text, selectable ? state : kDisabled, flags);
    };
    for (int i = b.count - 1; i >= b.first; --i) {
        if (i != b.selected) {
            draw_one(i);
        }
    }
    if (b.selected >= b.first && b.selected < b.count) {
        draw_one(b.selected);
    }
    return 0;
}

int Redraw(DBHandle tab) {
    if (Int(tab, uiattr::k_Redraw) == 0 || Int(tab, uiattr::k_VisibleLines) <= 0 || Int(tab, uiattr::k_Width) <= 0 ||
        Int(tab, uiattr::k_Height) <= 0 || !Realized(tab)) {
        return 0;
    }
    if (Decorated(tab)) {
        Repaint(tab);
    }
    SyncScrollSensitivity(tab);
    return 0;
}

namespace {

void ViewDraw(uiView* view, uiGC* gc) {
    const DBHandle tab = view->component;
    const int32_t background = Int(tab, uiattr::kBackgroundColor);
    if (background != kNoFill && (background & kLiteral) != 0) {
        Line(gc, background, 0, 0, view->width, view->height);
    }
    if (Decorated(tab)) {
        // The body behind the pages, then the frame and the strip.
        ui_krn_rect outer{0, 0, view->width, view->height};
        ui_krn_rect page{};
        CalcAreas(tab, 1, int(Ints(tab, k_TabButtonLayout).size()), &outer, &page);
        DrawPart(tab, gc, BodyPart(tab), kNormal, AsRect(page), false);
    }
    DrawStrip(tab, gc, 0, 0);
    if (_ui_view_get_focus() == view) {
        const int selected = Selected(tab);
        if (selected >= 0) {
            const ui_krn_rect r = ItemRect(tab, selected);
            const uiRect caret{r.x, r.y, r.width, r.height};
            _ui_view_set_caret_rect(view, &caret, nullptr);
        }
    }
}

bool Crossing(const uiEvent* event) {
    return (event->detail & 2) != 0;
}

int ViewEnter(uiView* view, uiEvent* event) {
    const DBHandle tab = view->component;
    if (Crossing(event)) {
        return 0;
    }
    const int item = ItemAtPoint(tab, event->x, event->y);
    bool hot = false;
    if (item != Int(tab, uiattr::k_LastEnteredItemId)) {
        UpdateHelpText(tab, item);
        Set(tab, uiattr::k_LastEnteredItemId, item);
        hot = HotState(tab);
    }
    Help(tab, kHelpEnter);
    if (hot) {
        Repaint(tab);
    }
    return 0;
}

int ViewLeave(uiView* view, uiEvent* event) {
    const DBHandle tab = view->component;
    if (Crossing(event)) {
        return 0;
    }
    bool hot = false;
    if (Int(tab, uiattr::k_LastEnteredItemId) != -1) {
        Set(tab, uiattr::k_LastEnteredItemId, -1);
        hot = HotState(tab);
    }
    Help(tab, kHelpLeave);
    if (hot) {
        Repaint(tab);
    }
    return 0;
}

int ViewMotion(uiView* view, uiEvent* event) {
    const DBHandle tab = view->component;
    Help(tab, kHelpMotion);
    const int item = ItemAtPoint(tab, event->x, event->y);
    if (item == Int(tab, uiattr::k_LastEnteredItemId)) {
        return 0;
    }
    if (UpdateHelpText(tab, item)) {
        Help(tab, kHelpChanged);
    }
    Set(tab, uiattr::k_LastEnteredItemId, item);
    if (HotState(tab)) {
        Repaint(tab);
    }
    return 0;
}

int ViewPress(uiView* view, uiEvent* event) {
    const DBHandle tab = view->component;
    _ui_view_set_grab(view, 1);
    const int item = ItemAtPoint(tab, event->x, event->y);
    Set(tab, uiattr::k_LastEnteredItemId, item);
    Set(tab, uiattr::k_DragItemIndex, item);
    // Armed for a drag from the strip: the Tab itself is where it starts.
    Set(tab, k_TabDragComponent, intptr_t(tab));
    if (Int(tab, uiattr::kSensitive) != 0) {
        Help(tab, kHelpPress);
        if (item >= 0 && ItemSelectable(tab, item, true)) {
            SelectPage(tab, item, true, false, true);
        }
    }
    return 0;
}

int ViewRelease(uiView* view, uiEvent*) {
    if (_ui_view_get_grab() == view) {
        _ui_view_set_grab(view, 0);
    }
    return 0;
}

bool HasPopupMenu(DBHandle tab) {
    for (DBHandle at = tab; at != DB_NULL_HANDLE; at = db_parent_key(at)) {
        if (!Text(at, uiattr::kPopupMenu).empty()) {
            return true;
        }
    }
    return false;
}

int ViewMenuPress(uiView* view, uiEvent* event) {
    const DBHandle tab = view->component;
    if (_ui_view_get_grab() == view) {
        return 0;
    }
    const int item = ItemAtPoint(tab, event->x, event->y);
    Set(tab, uiattr::k_LastEnteredItemId, item);
    if (Int(tab, uiattr::kSensitive) != 0) {
        Help(tab, kHelpPress);
        if (item >= 0 && HasPopupMenu(tab) && ItemSelectable(tab, item, true)) {
            SelectPage(tab, item, true, false, true);
        }
    }
    return 0;
}

int ViewFocusIn(uiView* view, uiEvent*) {
    const DBHandle tab = view->component;
    if (Int(tab, uiattr::kSensitive) != 0) {
        _ui_focus_in(tab);
        Redraw(tab);
    }
    return 0;
}

int ViewFocusOut(uiView* view, uiEvent*) {
    const DBHandle tab = view->component;
    Help(tab, kHelpFocusOut);
    _ui_focus_out(tab);
    if (Live(tab)) {
        Redraw(tab);
    }
    return 0;
}

int ViewKey(uiView* view, uiEvent* event) {
    const DBHandle tab = view->component;
    const uint32_t key = event->key;
    if (key == 0) {
        return 0;
    }
    event->key = 0;
    if (HandleKey(tab, key) == 0) {
        _ui_dispatch_key(tab, key);
    }
    return 0;
}

} // namespace

int HandleKey(DBHandle tab, uint32_t key) {
    if (Int(tab, uiattr::kSensitive) == 0) {
        return 0;
    }
    const std::vector<std::string> names = Strs(tab, uiattr::kNames);
    const std::vector<std::string> selectables = Strs(tab, uiattr::kSelectableNames);
    const std::vector<std::string>& list = selectables.empty() ? names : selectables;
    const std::vector<std::string> selected = Strs(tab, uiattr::k_SelectedNames);
    const int c = list.empty() || selected.empty() ? -1 : IndexOf(list, selected[0]);
    const int n = int(list.size());
    int next = c;
    switch (ui_key_value(key)) {
    case 4: // left
    case 6: // up
        if (c > 0) {
            next = c - 1;
        }
        break;
    case 5: // right
    case 7: // down
        if (c != -1 && c < n - 1) {
            next = c + 1;
        }
        break;
    case 12: // home
        if (c != -1) {
            next = 0;
        }
        break;
    case 14: // end
        if (c != -1) {
            next = n - 1;
        }
        break;
    case 9: // tab
        _ui_krn_move_focus(tab, int(key));
        break;
    default:
        return 0;
    }
    const DBHandle dialog = _ui_krn_get_device(tab);
    if (dialog != DB_NULL_HANDLE) {
        Set(dialog, uiattr::k_DisplayFlags, Int(dialog, uiattr::k_DisplayFlags) | 8);
    }
    if (next != c && next >= 0 && next < n) {
        SelectPage(tab, IndexOf(names, list[next]), false, false, true);
    }
    return 1;
}

int TabMnemonic(DBHandle tab, int key) {
    if (!Decorated(tab)) {
        return 1;
    }
    const std::vector<std::u16string> labels = WStrs(tab, uiattr::kLabels);
    const int n = int(labels.size());
    if (n == 0) {
        return 1;
    }
    auto upper = [](uint32_t c) { return uint32_t(std::towupper(wint_t(c))); };
    const uint32_t wanted = upper(uint32_t(key) & 0xFFFF);
    const int c = Selected(tab);
    const bool on_selected = c >= 0 && c < n && upper(MnemonicOf(labels[c])) == wanted;
    const int start = on_selected ? (c + 1) % n : 0;
    for (int k = 0; k < n; ++k) {
        const int i = (start + k) % n;
        const char16_t letter = MnemonicOf(labels[i]);
        if (letter != 0 && upper(letter) == wanted && ItemSelectable(tab, i, true) && i != c) {
            SelectPage(tab, i, true, true, true);
            return 0;
        }
    }
    return 0;
}

void FillViewClass(uiViewClass* view_class) {
    view_class->draw = ViewDraw;
    view_class->handlers[UI_EVENT_ENTER - UI_EVENT_ENTER] = ViewEnter;
    view_class->handlers[UI_EVENT_LEAVE - UI_EVENT_ENTER] = ViewLeave;
    view_class->handlers[UI_EVENT_MOTION - UI_EVENT_ENTER] = ViewMotion;
    view_class->handlers[UI_EVENT_BUTTON1_PRESS - UI_EVENT_ENTER] = ViewPress;
    view_class->handlers[UI_EVENT_BUTTON1_RELEASE - UI_EVENT_ENTER] = ViewRelease;
    view_class->handlers[UI_EVENT_BUTTON3_PRESS - UI_EVENT_ENTER] = ViewMenuPress;
    view_class->handlers[UI_EVENT_FOCUS_IN - UI_EVENT_ENTER] = ViewFocusIn;
    view_class->handlers[UI_EVENT_FOCUS_OUT - UI_EVENT_ENTER] = ViewFocusOut;
    view_class->handlers[UI_EVENT_KEY_PRESS - UI_EVENT_ENTER] = ViewKey;
}

} // namespace tab
