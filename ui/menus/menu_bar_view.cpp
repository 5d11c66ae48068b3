// The menu bar's views and look: a main view under the parent's nursery with one child view per title,
// the titles measured and laid out in rows, each drawn over the bar's background in the state its
// selection, sensitivity, the dialog's activation and the pointer give.
#include "ui/menus/detail/menu_bar.h"

#include "ui/events/desktop_services.h"
#include "ui/events/help_bubble.h"
#include "ui/graphics/draw/gc.h"
#include "ui/graphics/draw/transitions.h"
#include "ui/graphics/styles/styles.h"
#include "ui/inputs/value_look.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/fonts.h"
#include "ui/kernel/kernel.h"
#include "ui/native/base/dnd.h"
#include "ui/native/events.h"
#include "ui/native/routing.h"
#include "ui/native/text/composite_label.h"
#include "ui/native/views.h"

#include <algorithm>
#include <vector>

namespace menu_bar {
namespace {

// Keeps a menu bar's native views in step with its attributes and paints them. Resize measures the
// titles, lays them out and, on its first call, has Realize build the views. Realize files their
// Record under k_ClassParts, where later calls find it; a null Record means the bar has no views
// yet. A title's paint goes from LookOf through StateOf to DrawItem, then stores the look in
// k_StyleStates, which the next paint and DrawForeground read back. View handlers turn native
// events into calls such as PressItem and MainMotion, while NativeChanged carries attribute
// changes to the views.
constexpr int kMenuBarPart = 165;
constexpr int kMenuBarButtonPart = 166;
// Bit of ItemView::pointer and Look::pointer, set between an enter and a leave event.
constexpr uint32_t kInside = 1;
constexpr int kSelectedBackground = 26;
constexpr int kSelectedText = 27;
constexpr int kDisabledText = 23;

// States of the title part, handed to the style calls as they stand, so the numbers must not be
// renumbered. Value 5 is not used here.
enum : int { kNormal = 0, kHot = 1, kPressed = 2, kFocused = 3, kDisabled = 4, kHotDisabled = 6 };

struct ItemView : uiView {
    // Position of the title in ItemList. NativeChanged adds and removes views at the end only, so
    // it also stays equal to the view's position in Record::items.
    int index = 0;
    uint32_t pointer = 0;
};

// _ClassParts: {main view, item views, main view}.
struct Record {
    uiView* main = nullptr;
    std::vector<ItemView*> items;
};

// Gives null before Realize has stored the parts and after Unrealize has cleared them, so callers
// test it to learn whether there are views to touch.
Record* RecordOf(DBHandle bar) {
    void** parts = nullptr;
    if (_ui_attr_retrieve(bar, uiattr::k_ClassParts, &parts) < 0 || parts == nullptr) {
        return nullptr;
    }
    return static_cast<Record*>(parts[1]);
}

int Int(DBHandle bar, int attribute) {
    return _ui_attr_retrieve_int(bar, attribute);
}

DBHandle FontOf(DBHandle bar) {
    const auto font = DBHandle(uint32_t(Int(bar, uiattr::k_Font)));
    // A bar without a font of its own, be it 0 or DB_NULL_HANDLE, takes the font of its
    // kFontClass.
    return font != 0 && font != DB_NULL_HANDLE ? font : _ui_krn_font_by_index(Int(bar, uiattr::kFontClass));
}

// Gives an empty text, not null, for an index out of range or a missing label, so FillLabel can
// use the result unchecked.
const char16_t* LabelOf(DBHandle bar, int index) {
    const auto* labels = static_cast<char16_t* const*>(_ui_attr_retrieve_ptr(bar, uiattr::kLabels));
    const int count = labels != nullptr ? _ui_attr_count(bar, uiattr::kLabels) : 0;
    return index >= 0 && index < count && labels[index] != nullptr ? labels[index] : u"";
}

// Unlike LabelOf this can give null, for an index outside the list as well as for a null entry.
const char* StringAt(DBHandle bar, int attribute, int index) {
    char** values = nullptr;
    const int count = _ui_attr_retrieve(bar, attribute, &values);
    return values != nullptr && index >= 0 && index < count ? values[index] : nullptr;
}

// The caller picks `absent` to suit its use: FillLabel passes -1 for no colour of its own, LayOut
// passes 0 so that an unmeasured title takes no room.
int IntAt(DBHandle bar, int attribute, int index, int absent) {
    int32_t* values = nullptr;
    const int count = _ui_attr_retrieve(bar, attribute, &values);
    return values != nullptr && index >= 0 && index < count ? values[index] : absent;
}

// Only a dialog that has k_Activated with the value 0 counts as inactive. A bar without a dialog,
// or a dialog that does not carry the attribute, is drawn as active.
bool DialogActive(DBHandle bar) {
    const DBHandle dialog = _ui_krn_get_dialog_parent(bar);
    return dialog == DB_NULL_HANDLE || _ui_krn_has_attr(dialog, uiattr::k_Activated) != 1 ||
           Int(dialog, uiattr::k_Activated) != 0;
}

// The label of a title, filled as for drawing in the given state.
uint32_t FillLabel(DBHandle bar, int index, int state, bool bold, uiCompositeLabel* label) {
    *label = uiCompositeLabel{};
    label->font = FontOf(bar);
    label->text = LabelOf(bar, index);
    const char* image = StringAt(bar, uiattr::kItemImage, index);
    label->image = image != nullptr && image[0] != 0 ? image : nullptr;
    int colour = Int(bar, uiattr::kForegroundColor);
    // A title's own colour wins over the bar's, unless it is -1 or kMenuTextColour, which both
    // mean that the bar's colour stays.
    const int own = IntAt(bar, uiattr::kItemForegroundColors, index, -1);
    if (own != -1 && own != kMenuTextColour) {
        colour = own;
    }
    // An explicit colour is passed on only for an enabled title; the default menu text colour and
    // both disabled states give -1. DrawItem may still replace it when the style has no title
    // part.
    label->text_colour = colour == kMenuTextColour || state == kDisabled || state == kHotDisabled ? -1 : colour;
    label->format.style = Int(bar, uiattr::k_StyleID);
    label->format.style_part = kMenuBarButtonPart;
    label->format.style_state = state;
    label->position = 551;
    uint32_t flags = UI_LABEL_FILL;
    const std::vector<std::string> items = ItemList(bar);
    // The pane with the same name as the title, when there is one, decides the title's alignment
    // and rich text mode; otherwise the values set above stay.
    const DBHandle pane = index >= 0 && index < int(items.size()) ? _ui_krn_find_menu(bar, items[size_t(index)].c_str())
                                                                  : DB_NULL_HANDLE;
    if (pane != DB_NULL_HANDLE) {
        label->position = Int(pane, uiattr::kButtonAlignment);
        const int rich = Int(pane, uiattr::kRichText);
        flags = rich == 1 ? 0x201 : rich == 2 ? 0x801 : UI_LABEL_FILL;
    }
    // A style without margins for the title part gets the bar's own padding round each title.
    int32_t margins[4] = {6, 3, 6, 3};
    // The order is left, top, right, bottom. The fallback applies when the call fails or all four
    // are zero; a style giving 0, 2, 0, 2 keeps those values, since one margin other than zero is
    // enough.
    if (_ui_style_get_margins(label->format.style, kMenuBarButtonPart, margins) != 0 ||
        (margins[0] == 0 && margins[1] == 0 && margins[2] == 0 && margins[3] == 0)) {
        margins[0] = margins[2] = 6;
        margins[1] = margins[3] = 3;
    }
    {
        label->margin_left = margins[0];
        label->margin_top = margins[1];
        label->margin_right = margins[2];
        label->margin_bottom = margins[3];
    }
    label->gap_x = -4;
    label->gap_y = -4;
    if (bold) {
        flags |= UI_LABEL_FRAME;
    }
    const DBHandle dialog = _ui_krn_get_dialog_parent(bar);
    // Mnemonics stay hidden unless the dialog has at least one of the two low bits of
    // k_DisplayFlags set; a bar without a dialog hides them too.
    if (dialog == DB_NULL_HANDLE || (Int(dialog, uiattr::k_DisplayFlags) & 0x3) == 0) {
        flags |= UI_LABEL_HIDE_MNEMONIC;
    }
    if (state == kDisabled || state == kHotDisabled) {
        flags |= UI_LABEL_INSENSITIVE;
    }
    return flags;
}

// {selected, _Shown, selectable, dialog inactive, bold, pointer bits}.
struct Look {
    int32_t selected;
    int32_t shown;
    int32_t selectable;
    int32_t inactive;
    int32_t bold;
    int32_t pointer;
};

// Gathers the look afresh from the attributes. The pointer bits come from the caller because they
// live in the view, not in an attribute; DrawForeground, which draws without views, passes 0.
Look LookOf(DBHandle bar, int index, uint32_t pointer) {
    const std::vector<std::string> items = ItemList(bar);
    const std::string name = index >= 0 && index < int(items.size()) ? items[size_t(index)] : std::string();
    const std::vector<std::string> selected = Strings(bar, uiattr::k_SelectedNames);
    const std::vector<std::string> bold = Strings(bar, uiattr::k_BoldShadowNames);
    Look look{};
    // Only the first name in k_SelectedNames counts, as one title at most is open or browsed.
    look.selected = !selected.empty() && selected[0] == name ? 1 : 0;
    look.shown = Int(bar, uiattr::k_Shown) != 0 ? 1 : 0;
    look.selectable = Selectable(bar, name) ? 1 : 0;
    look.inactive = DialogActive(bar) ? 0 : 1;
    // A title is bold when it is listed in k_BoldShadowNames, and also while it is being dragged
    // from this bar. FillLabel turns this into UI_LABEL_FRAME.
    look.bold = std::find(bold.begin(), bold.end(), name) != bold.end() ||
                        (_ui_dnd_get_source() == bar && Int(bar, uiattr::k_DragItemIndex) == index)
                    ? 1
                    : 0;
    look.pointer = int32_t(pointer);
    return look;
}

// The order of the tests is the precedence. A title that cannot be chosen is disabled even when
// selected, and a selected one ignores both the pointer and the dialog's activation. For example,
// selectable 1, selected 0, inactive 1 with the pointer inside gives kHotDisabled; the same title
// without the pointer gives kDisabled, and in an active dialog kNormal.
int StateOf(const Look& look) {
    if (look.selectable == 0) {
        return kDisabled;
    }
    if (look.selected != 0) {
        return look.shown != 0 ? kPressed : kFocused;
    }
    if ((uint32_t(look.pointer) & kInside) != 0) {
        return look.inactive != 0 ? kHotDisabled : kHot;
    }
    return look.inactive != 0 ? kDisabled : kNormal;
}

// The bar's background over the rectangle, drawn as if the bar's origin were at `origin`.
int DrawBackground(DBHandle bar, uiGC* gc, const uiRect& bar_rect, const uiRect& clip) {
    const int style = Int(bar, uiattr::k_StyleID);
    if (_ui_style_has_part(style, kMenuBarPart, 0) != 1) {
        // A look without the menu bar part: the bar's own background colour.
        _ui_gfx_set_foreground(gc, Int(bar, uiattr::kBackgroundColor));
        _ui_gfx_fill_rect(gc, nullptr, clip.x, clip.y, clip.width, clip.height);
        return 0;
    }
    // A part that does not cover its rectangle shows what the parent draws behind the bar.
    if (_ui_style_part_flag(style, kMenuBarPart, 0) == 0) {
        const ui_krn_rect area{bar_rect.x, bar_rect.y, bar_rect.width, bar_rect.height};
        _ui_krn_parent_draw_background(bar, &area, nullptr, nullptr, gc);
    }
    return _ui_style_draw_part(gc, style, kMenuBarPart, 0, &bar_rect, &clip, nullptr);
}

void DrawItem(DBHandle bar, uiGC* gc, int index, const Look& look, const uiRect& rect, const uiRect& bar_rect) {
    const int state = StateOf(look);
    const int style = Int(bar, uiattr::k_StyleID);
    // The bar's background must go down first when the title part is absent or its flag is 0,
    // because the part would then not cover what was there before.
    if (_ui_style_part_flag(style, kMenuBarButtonPart, state) == 0 ||
        _ui_style_has_part(style, kMenuBarButtonPart, state) != 1) {
        DrawBackground(bar, gc, bar_rect, rect);
    }
    uiCompositeLabel label{};
    const uint32_t flags = FillLabel(bar, index, state, look.bold != 0, &label);
    label.rect = rect;
    _ui_gfx_set_foreground(gc, kMenuTextColour);
    _ui_gfx_set_background(gc, Int(bar, uiattr::kBackgroundColor));
    uint32_t drawn = flags;
    if (_ui_style_has_part(style, kMenuBarButtonPart, state) != 1) {
        // A style without the title part: the open or browsed title in the selection's colours, as a
        // flat menu bar shows it, a title that cannot be chosen in the disabled text colour.
        drawn &= ~UI_LABEL_FILL;
        if (state == kPressed || state == kFocused) {
            _ui_gfx_set_foreground(gc, kSelectedBackground);
            _ui_gfx_fill_rect(gc, nullptr, rect.x, rect.y, rect.width, rect.height);
            label.text_colour = kSelectedText;
        } else if (state == kDisabled || state == kHotDisabled) {
            label.text_colour = kDisabledText;
        }
        // The selection fill above may have changed the foreground of the GC, so it is set back
        // before the label is drawn.
        _ui_gfx_set_foreground(gc, kMenuTextColour);
    }
    _ui_label_draw(gc, &label, drawn);
}

// Each title owns six consecutive values: title 2 uses 12 to 17. The stored values are copied into
// a new list, the six are replaced and the whole list is written back, which leaves the other
// titles' looks as they were.
void StoreLook(DBHandle bar, int index, const Look& look) {
    std::vector<int32_t> states;
    int32_t* values = nullptr;
    const int count = _ui_attr_retrieve(bar, uiattr::k_StyleStates, &values);
    for (int i = 0; values != nullptr && i < count; ++i) {
        states.push_back(values[i]);
    }
    const size_t at = size_t(index) * 6;
    if (states.size() < at + 6) {
        // Titles in between that have not been painted yet get -1. LookOf gives 0 or 1 for
        // `selected`, so -1 in that field cannot be mistaken for a real look.
        states.resize(at + 6, -1);
    }
    const int32_t fields[6] = {look.selected, look.shown, look.selectable, look.inactive, look.bold, look.pointer};
    std::copy(fields, fields + 6, states.begin() + std::ptrdiff_t(at));
    _ui_attr_modify(bar, uiattr::k_StyleStates, intptr_t(states.data()), int(states.size()));
}

// The look stored for the item at its last paint; false when none is.
bool StoredLook(DBHandle bar, int index, Look* look) {
    int32_t* values = nullptr;
    const int count = _ui_attr_retrieve(bar, uiattr::k_StyleStates, &values);
    const int at = index * 6;
    if (values == nullptr || index < 0 || count < at + 6 || values[at] == -1) {
        return false;
    }
    *look = Look{values[at], values[at + 1], values[at + 2], values[at + 3], values[at + 4], values[at + 5]};
    return true;
}

bool SameLook(const Look& a, const Look& b) {
    return a.selected == b.selected && a.shown == b.shown && a.selectable == b.selectable &&
           a.inactive == b.inactive && a.bold == b.bold && a.pointer == b.pointer;
}

void PaintMain(uiView* view, uiGC* gc) {
    // While a transition is running it draws the frame itself, and the normal paint must not go
    // over it. PaintItem does the same.
    if (_ui_gfx_transition_draw(gc) == 1) {
        return;
    }
    const uiRect whole{0, 0, view->width, view->height};
    value_look::draw_buffered(gc, [&](uiGC* into) { DrawBackground(view->component, into, whole, whole); });
}

// A change of look that the style times cross-fades from the look drawn last.
void PaintItem(uiView* base, uiGC* gc) {
    if (_ui_gfx_transition_draw(gc) == 1) {
        return;
    }
    auto* view = static_cast<ItemView*>(base);
    const DBHandle bar = view->component;
    const Look look = LookOf(bar, view->index, view->pointer);
    const uiRect rect{0, 0, view->width, view->height};
    // The bar's rectangle in the title's own coordinates. A title at 40, 2 in a bar 300 wide gets
    // a rectangle starting at -40, -2 and 300 wide, so its background lines up with what PaintMain
    // draws around it.
    const uiRect bar_rect{-view->x, -view->y, view->parent != nullptr ? view->parent->width : view->width,
                          view->parent != nullptr ? view->parent->height : view->height};
    Look before{};
    int duration = 0;
    // Only a title painted before and now looking different can fade. On a first paint, or when
    // the look is unchanged, the duration stays 0.
    if (StoredLook(bar, view->index, &before) && !SameLook(before, look)) {
        duration = _ui_style_transition_time(Int(bar, uiattr::k_StyleID), kMenuBarButtonPart, StateOf(before),
                                             kMenuBarButtonPart, StateOf(look));
    }
    // The callback draws either end of the fade: the new look when `now` is true, the previous one
    // otherwise. Both use the same rectangles, so only the look differs.
    _ui_gfx_cross_fade(gc, rect, duration, [&](uiGC* into, bool now) {
        DrawItem(bar, into, view->index, now ? look : before, rect, bar_rect);
    });
    // Stored after the old look has been read; doing it earlier would make `before` equal to
    // `look` and no change would ever be seen.
    StoreLook(bar, view->index, look);
}

// The title's text is put into the bar's kHelpText before the event is reported, because the
// bubble is told only of the bar and not of the title.
void Help(ItemView* view, int event) {
    ItemHelp(view->component, view->index);
    _ui_help_bubble_event(uint32_t(view->component), event);
}

int ItemEnter(uiView* base, uiEvent*) {
    auto* view = static_cast<ItemView*>(base);
    // The bit is changed before the invalidation so that the coming paint finds it through LookOf.
    // ItemLeave keeps the same order.
    view->pointer |= kInside;
    _ui_view_invalidate(view, nullptr);
    Help(view, 1);
    return 0;
}

int ItemLeave(uiView* base, uiEvent*) {
    auto* view = static_cast<ItemView*>(base);
    view->pointer &= ~kInside;
    _ui_view_invalidate(view, nullptr);
    Help(view, 2);
    return 0;
}

int ItemMotion(uiView* base, uiEvent*) {
    Help(static_cast<ItemView*>(base), 3);
    return 0;
}

int ItemPress(uiView* base, uiEvent*) {
    auto* view = static_cast<ItemView*>(base);
    Help(view, 4);
    PressItem(view->component, view->index);
    return 0;
}

int ItemRelease(uiView* base, uiEvent* event) {
    auto* view = static_cast<ItemView*>(base);
    // Help gets the same code, 4, for a press and a release.
    Help(view, 4);
    int x = event->x;
    int y = event->y;
    // The event's coordinates are replaced by the pointer's screen position, which is what
    // MainRelease is given; they stay as they are only if that position cannot be read.
    ScreenPoint(&x, &y);
    MainRelease(view->component, x, y);
    return 0;
}

// One handler for the six pointer events that Realize registers. An event type added there needs a
// case here as well, or it is dropped by the default branch.
int MainPointer(uiView* view, uiEvent* event) {
    int x = event->x;
    int y = event->y;
    ScreenPoint(&x, &y);
    switch (event->type) {
    case UI_EVENT_MOTION:
    case UI_EVENT_BUTTON1_MOTION:
        MainMotion(view->component, x, y);
        break;
    case UI_EVENT_BUTTON1_PRESS:
        MainPress(view->component, x, y);
        break;
    case UI_EVENT_BUTTON1_RELEASE:
        MainRelease(view->component, x, y);
        break;
    case UI_EVENT_BUTTON2_PRESS:
        OtherPress(view->component, x, y);
        break;
    case UI_EVENT_BUTTON3_PRESS:
        RightPress(view->component, x, y);
        break;
    default:
        break;
    }
    return 0;
}

int MainGrabLost(uiView* view, uiEvent*) {
    GrabLost(view->component);
    return 0;
}

int MainKey(uiView* view, uiEvent* event) {
    const uint32_t key = event->key;
    if (key != 0 && KeyPress(view->component, key) != 0) {
        // A key that KeyPress has used is cleared, which marks it as taken for whoever looks at
        // the event afterwards.
        event->key = 0;
    }
    return 0;
}

ItemView* MakeItem(DBHandle bar, uiView* main, int index) {
    uiViewClass view_class;
    view_class.draw = PaintItem;
    // The handler table starts at UI_EVENT_ENTER, so an event type is turned into a slot by
    // subtracting it.
    auto handler = [&](uint32_t type, uiViewHandler fn) { view_class.handlers[type - UI_EVENT_ENTER] = fn; };
    handler(UI_EVENT_ENTER, ItemEnter);
    handler(UI_EVENT_LEAVE, ItemLeave);
    handler(UI_EVENT_MOTION, ItemMotion);
    handler(UI_EVENT_BUTTON1_PRESS, ItemPress);
    handler(UI_EVENT_BUTTON1_RELEASE, ItemRelease);
    auto* view = static_cast<ItemView*>(_ui_view_create(sizeof(ItemView), &view_class));
    if (view == nullptr) {
        return nullptr;
    }
    // _ui_view_create is given only a size and a class, so the two fields that ItemView adds are
    // constructed by hand here. A new field in ItemView needs its own line.
    new (&view->index) int(index);
    new (&view->pointer) uint32_t(0);
    view->component = bar;
    _ui_view_reparent(main, view, 0, nullptr);
    return view;
}

void DestroyItem(ItemView* view) {
    // A fade still running refers to the view, so it is stopped before the view goes.
    _ui_gfx_transition_stop(view, 0);
    uiView* base = view;
    _ui_view_destroy(&base);
}

// Builds the main view and the title views. Returns -1 with nothing kept if the nursery, the main
// view or the storing of the parts fails. Call it only while the bar has no Record, as Resize
// does, since it does not look for an existing one.
int Realize(DBHandle bar) {
    void* nursery = nullptr;
    if (_ui_krn_get_nursery(db_parent_key(bar), bar, &nursery) == -1 || nursery == nullptr) {
        return -1;
    }
    uiViewClass view_class;
    view_class.draw = PaintMain;
    auto handler = [&](uint32_t type, uiViewHandler fn) { view_class.handlers[type - UI_EVENT_ENTER] = fn; };
    for (const uint32_t type : {UI_EVENT_MOTION, UI_EVENT_BUTTON1_MOTION, UI_EVENT_BUTTON1_PRESS,
                                UI_EVENT_BUTTON1_RELEASE, UI_EVENT_BUTTON2_PRESS, UI_EVENT_BUTTON3_PRESS}) {
        handler(type, MainPointer);
    }
    handler(UI_EVENT_GRAB_LOST, MainGrabLost);
    handler(UI_EVENT_KEY_PRESS, MainKey);
    uiView* main = _ui_view_create(sizeof(uiView), &view_class);
    if (main == nullptr) {
        return -1;
    }
    main->component = bar;
    _ui_view_reparent(static_cast<uiView*>(nursery), main, 0, nullptr);
    auto* record = new Record;
    record->main = main;
    // The attribute holds this very array, not a copy: Unrealize gets the same pointer back and
    // deletes both it and the record.
    void** parts = new void* [3] { main, record, main };
    if (_ui_attr_modify(bar, uiattr::k_ClassParts, intptr_t(parts), 0) != 0) {
        delete[] parts;
        delete record;
        _ui_view_destroy(&main);
        return -1;
    }
    // These calls find the views through k_ClassParts, so they must come after it is set; before
    // that NativeChanged returns at once. The one for kNames creates the title views.
    NativeChanged(bar, uiattr::kMouseInput);
    NativeChanged(bar, uiattr::kNames);
    NativeChanged(bar, uiattr::kCursor);
    return 0;
}

} // namespace

uiView* MainView(DBHandle bar) {
    const Record* record = RecordOf(bar);
    return record != nullptr ? record->main : nullptr;
}

// An insensitive bar has no selectable titles. In a sensitive one an empty kSelectableNames allows
// all of them, while a list with names allows just those.
bool Selectable(DBHandle bar, const std::string& name) {
    if (Int(bar, uiattr::kSensitive) == 0) {
        return false;
    }
    const std::vector<std::string> selectable = Strings(bar, uiattr::kSelectableNames);
    return selectable.empty() || std::find(selectable.begin(), selectable.end(), name) != selectable.end();
}

// Stores each title's size for LayOut, which must run after it. Titles are measured in the normal
// state and without the bold frame, so hovering over or opening one does not move the others.
void MeasureItems(DBHandle bar) {
    const int count = int(ItemList(bar).size());
    std::vector<int32_t> widths;
    std::vector<int32_t> heights;
    for (int i = 0; i < count; ++i) {
        uiCompositeLabel label{};
        const uint32_t flags = FillLabel(bar, i, kNormal, false, &label);
        _ui_label_set(&label, flags);
        widths.push_back(label.width);
        heights.push_back(label.height);
        }
    _ui_attr_modify(bar, k_ItemWidth, intptr_t(widths.data()), int(widths.size()));
    _ui_attr_modify(bar, k_ItemHeight, intptr_t(heights.data()), int(heights.size()));
}

// Places titles from left to right and wraps when the next would not fit. With margins of 2 on
// every side, a width of 120, titles 50, 60 and 40 wide and a tallest title of 20, the content
// width is 116: the first two reach 110, and the third would reach 150, so it starts a second row.
// The result is 114 wide and 44 high, with a minimum width of 64.
BarLayout LayOut(DBHandle bar, int width, int height) {
    BarLayout layout;
    const int count = int(ItemList(bar).size());
    if (count == 0) {
        return layout;
    }
    int32_t margins[4] = {0, 0, 0, 0};
    _ui_style_get_margins(Int(bar, uiattr::k_StyleID), kMenuBarPart, margins);
    const int horizontal = margins[0] + margins[2];
    const int vertical = margins[1] + margins[3];
    // A negative width means no limit: all the titles go in one row, which gives the natural width
    // of the bar.
    const int content_width = width < 0 ? -1 : std::max(0, width - horizontal);
    (void)height;
    int row_height = 0;
    for (int i = 0; i < count; ++i) {
        // The tallest title sets the height of every row, though each rectangle below keeps its
        // own title's height.
        row_height = std::max(row_height, IntAt(bar, k_ItemHeight, i, 0));
    }
    int x = 0;
    int y = 0;
    int widest_row = 0;
    int widest_item = 0;
    for (int i = 0; i < count; ++i) {
        const int w = IntAt(bar, k_ItemWidth, i, 0);
        const int h = IntAt(bar, k_ItemHeight, i, 0);
        // The test for x > 0 keeps a title wider than the bar at the start of its row; without it
        // such a title as the first would leave an empty row above itself.
        if (x > 0 && content_width >= 0 && content_width < x + w) {
            x = 0;
            y += row_height;
        }
        layout.items.push_back(ui_krn_rect{margins[0] + x, margins[1] + y, w, h});
        x += w;
        widest_row = std::max(widest_row, x);
        widest_item = std::max(widest_item, w);
    }
    layout.width = widest_row + horizontal;
    layout.height = y + row_height + vertical;
    layout.min_width = widest_item + horizontal;
    return layout;
}

// Also the place where the views are first made. The height asked for is used only when the layout
// gives none, as it can for a bar without titles.
int Resize(DBHandle bar, int x, int y, int width, int height) {
    MeasureItems(bar);
    const BarLayout layout = LayOut(bar, width, height);
    _ui_attr_modify(bar, uiattr::k_Height, layout.height, 0);
    if (RecordOf(bar) == nullptr) {
        // All looks are marked as not drawn before the views exist, so that the first paint does
        // not fade from a look left by earlier views.
        std::vector<int32_t> states(ItemList(bar).size() * 6, -1);
        _ui_attr_modify(bar, uiattr::k_StyleStates, intptr_t(states.data()), int(states.size()));
        if (Realize(bar) != 0) {
            return 0;
        }
    }
    // Looked up again because Realize may just have created it.
    Record* record = RecordOf(bar);
    // The bar settles its own height: as many rows as its titles take at this width.
    const uiRect rect{x, y, width, layout.height > 0 ? layout.height : height};
    _ui_view_set_geometry(record->main, &rect, 1, 1);
    // Both sizes are checked because NativeChanged can stop with fewer views than titles when a
    // view cannot be made.
    for (size_t i = 0; i < record->items.size() && i < layout.items.size(); ++i) {
        const ui_krn_rect& item = layout.items[i];
        const uiRect at{item.x, item.y, item.width, item.height};
        // A running fade was set up for the old rectangle, so it ends before the title moves or
        // changes size.
        _ui_gfx_transition_stop(record->items[i], 0);
        _ui_view_set_geometry(record->items[i], &at, 1, 1);
    }
    if (Int(bar, uiattr::kVisible) != 0 && record->main->hidden != 0) {
        _ui_view_show(record->main, 0);
    }
    return 0;
}

// For changes that alter the titles' sizes or number: it repeats Resize with the present geometry.
// It does nothing before the views exist, since the first Resize will measure anyway.
void LayOutAgain(DBHandle bar) {
    if (Record* record = RecordOf(bar); record != nullptr) {
        Resize(bar, record->main->x, record->main->y, record->main->width, record->main->height);
    }
}

int Unrealize(DBHandle bar) {
    void** parts = nullptr;
    if (_ui_attr_retrieve(bar, uiattr::k_ClassParts, &parts) < 0 || parts == nullptr) {
        return 0;
    }
    auto* record = static_cast<Record*>(parts[1]);
    // The title views are children of the main view and go first; the main view would otherwise be
    // destroyed while the record still pointed at its children.
    for (ItemView* item : record->items) {
        DestroyItem(item);
    }
    _ui_view_destroy(&record->main);
    delete record;
    delete[] parts;
    // With the attribute cleared, RecordOf gives null again, so later calls do nothing and a new
    // Resize can build the views anew.
    _ui_attr_modify(bar, uiattr::k_ClassParts, 0, 0);
    return 0;
}

void Repaint(DBHandle bar) {
    if (Record* record = RecordOf(bar); record != nullptr) {
        _ui_view_invalidate(record->main, nullptr);
        for (ItemView* item : record->items) {
            _ui_view_invalidate(item, nullptr);
        }
    }
}

void RepaintItem(DBHandle bar, int index) {
    if (Record* record = RecordOf(bar); record != nullptr && index >= 0 && index < int(record->items.size())) {
        _ui_view_invalidate(record->items[size_t(index)], nullptr);
    }
}

// Without views there is nothing to do, because Realize and Resize read the attributes themselves.
// Some cases call this function again for attributes that depend on the changed one: kNames leads
// to kSelectableNames, and kSensitive to kCursor and kSelectableNames.
void NativeChanged(DBHandle bar, int attribute) {
    Record* record = RecordOf(bar);
    if (record == nullptr) {
        return;
    }
    switch (attribute) {
    case uiattr::kVisible:
        // Acts only when the view's state and the attribute differ. The second argument of
        // _ui_view_show is 0 to show and 1 to hide.
        if ((record->main->hidden == 0) != (Int(bar, uiattr::kVisible) != 0)) {
            _ui_view_show(record->main, Int(bar, uiattr::kVisible) != 0 ? 0 : 1);
        }
        // A window an ancestor keeps over the bar is drawn again above it.
        _ui_krn_child_overlap_notify(bar, 0);
        break;
    case uiattr::kNames:
    case uiattr::kVisibleNames: {
        const size_t count = ItemList(bar).size();
        // Views are matched to titles by position, not by name. Going from five titles to three
        // destroys the last two; the remaining views keep their index and pick up their new label
        // at the next paint.
        while (record->items.size() > count) {
            DestroyItem(record->items.back());
            record->items.pop_back();
        }
        while (record->items.size() < count) {
            ItemView* view = MakeItem(bar, record->main, int(record->items.size()));
            if (view == nullptr) {
                break;
            }
            _ui_view_show(view, 0);
            record->items.push_back(view);
        }
        NativeChanged(bar, uiattr::kSelectableNames);
        break;
    }
    case uiattr::kSensitive:
        NativeChanged(bar, uiattr::kCursor);
        NativeChanged(bar, uiattr::kSelectableNames);
        break;
    case uiattr::kSelectableNames: {
        const std::vector<std::string> items = ItemList(bar);
        for (size_t i = 0; i < record->items.size(); ++i) {
            const bool selectable = i < items.size() && Selectable(bar, items[i]);
            // A title that cannot be chosen lets the pointer through, so it gets no enter or press
            // events, and ItemAtScreen passes over it.
            _ui_view_set_mouse_transparent(record->items[i], selectable ? 0 : 1);
        }
        Repaint(bar);
        break;
    }
    case uiattr::kCursor: {
        const char* cursor = static_cast<const char*>(_ui_attr_retrieve_ptr(bar, uiattr::kCursor));
        // An insensitive bar drops its own cursor, which is why a change of kSensitive comes
        // through here too.
        _ui_view_set_cursor(record->main, Int(bar, uiattr::kSensitive) != 0 && cursor != nullptr && cursor[0] != 0
                                              ? cursor
                                              : nullptr);
        break;
    }
    case uiattr::kMouseInput:
        _ui_view_set_mouse_transparent(record->main, Int(bar, uiattr::kMouseInput) == 0 ? 1 : 0);
        break;
    default:
        Repaint(bar);
        break;
    }
}

bool ItemScreenRect(DBHandle bar, int index, ui_krn_rect* rect) {
    Record* record = RecordOf(bar);
    if (record == nullptr || index < 0 || index >= int(record->items.size())) {
        return false;
    }
    ItemView* view = record->items[size_t(index)];
    uiNativeWindow* window = _ui_view_root_window(view);
    if (window == nullptr) {
        return false;
    }
    int x = 0;
    int y = 0;
    // Turns the title's origin, 0, 0, into root coordinates; adding the window's position then
    // gives the screen position.
    _ui_view_translate_coords(_ui_view_root(view), view, &x, &y);
    *rect = ui_krn_rect{window->x + x, window->y + y, view->width, view->height};
    return true;
}

// In the main view's coordinates, unlike ItemScreenRect, and a failure clears the rectangle
// instead of leaving it untouched.
bool ItemRect(DBHandle bar, int index, ui_krn_rect* rect) {
    Record* record = RecordOf(bar);
    if (record == nullptr || index < 0 || index >= int(record->items.size())) {
        *rect = ui_krn_rect{0, 0, 0, 0};
        return false;
    }
    const ItemView* view = record->items[size_t(index)];
    *rect = ui_krn_rect{view->x, view->y, view->width, view->height};
    return true;
}

// Takes a point in the main view's coordinates. The right and lower edges are excluded, so of two
// titles at 0 and 50, the first 50 wide, x = 50 belongs to the second. Titles that cannot be
// chosen are found as well.
int ItemAt(DBHandle bar, int x, int y) {
    Record* record = RecordOf(bar);
    for (int i = 0; record != nullptr && i < int(record->items.size()); ++i) {
        const ItemView* view = record->items[size_t(i)];
        if (x >= view->x && y >= view->y && x < view->x + view->width && y < view->y + view->height) {
            return i;
        }
    }
    return -1;
}

// Takes a screen point and gives -1 over a title that cannot be chosen, so the result can be used
// directly for opening or browsing.
int ItemAtScreen(DBHandle bar, int x, int y) {
    Record* record = RecordOf(bar);
    for (int i = 0; record != nullptr && i < int(record->items.size()); ++i) {
        ui_krn_rect rect{};
        if (record->items[size_t(i)]->mouse_transparent == 0 && ItemScreenRect(bar, i, &rect) && x >= rect.x &&
            y >= rect.y && x < rect.x + rect.width && y < rect.y + rect.height) {
            return i;
        }
    }
    return -1;
}

void ItemHelp(DBHandle bar, int index) {
    const auto* help = static_cast<char16_t* const*>(_ui_attr_retrieve_ptr(bar, uiattr::kItemHelpText));
    const int count = help != nullptr ? _ui_attr_count(bar, uiattr::kItemHelpText) : 0;
    if (index >= 0 && index < count && help[index] != nullptr) {
        _ui_attr_modify(bar, uiattr::kHelpText, intptr_t(help[index]), 0);
    }
}

// Overwrites both values with the pointer's present position, or leaves them alone if it cannot be
// read; callers therefore fill them in beforehand.
void ScreenPoint(int* x, int* y) {
    plat::win::Point pointer{0, 0};
    if (_ui_get_mouse_position(&pointer) == 0) {
        *x = int(pointer.x);
        *y = int(pointer.y);
    }
}

// Focus and grab go to the main view, not to a title, because its handlers are the ones that pass
// on keys, motion and the loss of the grab.
void TakeFocus(DBHandle bar) {
    if (uiView* main = MainView(bar); main != nullptr) {
        _ui_view_set_focus(main);
        _ui_view_set_grab(main, 1);
    }
}

void ReleaseGrab(DBHandle bar) {
    uiView* main = MainView(bar);
    // Checked first so that a grab held by another view is not taken away from it.
    if (main != nullptr && _ui_view_get_grab() == main) {
        _ui_view_set_grab(main, 0);
    }
}

// Draws the whole bar into a given target without using its views, so it also works before
// Realize. It measures and lays out again for the target's size and offsets each title by the
// target's origin.
int DrawForeground(DBHandle bar, void* target, void* paint) {
    ui_krn_rect rect{};
    uiGC* gc = nullptr;
    if (!_ui_krn_foreground_args(target, paint, &rect, &gc)) {
        return -1;
    }
    const uiRect whole{rect.x, rect.y, rect.width, rect.height};
    const uiRect* area = &whole;
    if (const int drawn = DrawBackground(bar, gc, *area, *area); drawn != 0) {
        return drawn;
    }
    MeasureItems(bar);
    const BarLayout layout = LayOut(bar, area->width, area->height);
    int32_t* states = nullptr;
    const int count = _ui_attr_retrieve(bar, uiattr::k_StyleStates, &states);
    // The stored looks are used for all the titles or for none. Three titles need 18 values, each
    // group starting with something other than -1; if one title has not been painted, every look
    // is worked out afresh and the picture stays consistent.
    bool stored = states != nullptr && count >= int(layout.items.size()) * 6;
    for (size_t i = 0; stored && i < layout.items.size(); ++i) {
        stored = states[i * 6] != -1;
    }
    for (size_t i = 0; i < layout.items.size(); ++i) {
        Look look = LookOf(bar, int(i), 0);
        if (stored) {
            const int32_t* s = states + i * 6;
            look = Look{s[0], s[1], s[2], s[3], s[4], s[5]};
        }
        const ui_krn_rect& item = layout.items[i];
        DrawItem(bar, gc, int(i), look, uiRect{area->x + item.x, area->y + item.y, item.width, item.height}, *area);
    }
    return 0;
}

} // namespace menu_bar
