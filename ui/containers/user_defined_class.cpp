// The UserDefined methods every application class shares: a native view with a child view per simple
// child, items (children made through the component's own operations, kept in _SubComponents and found
// only through their owner), sizing hand-offs, stacking and focus movement, and the user methods called
// at fixed points with bit 0 of _ComponentFlags set while they run.
#include "ui/containers/user_defined.h"

#include "ui/containers/detail/class_setup.h"
#include "ui/containers/detail/component_values.h"
#include "ui/events/focus/focus_events.h"
#include "ui/events/help_bubble.h"
#include "ui/events/keyboard/keyboard.h"
#include "ui/events/keyboard/shortcuts/key_processing.h"
#include "ui/graphics/draw/gc.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/args.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/focus.h"
#include "ui/kernel/genclass.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/msg/msg.h"
#include "ui/kernel/operations.h"
#include "ui/native/drag_drop.h"
#include "ui/native/events.h"
#include "ui/native/views.h"

#include <algorithm>
#include <cstdarg>
#include <cstdlib>
#include <iterator>
#include <vector>

namespace {

// userdef_do_operation branches on these numbers. Each one must also stand in
// kUserDefinedOperations, the list handed to the kernel at class set-up.
enum : int {
    kAddComponentOp = 2053,
    kDeleteComponentOp = 2085,
    kItemModifyOp = 2201,
    kItemInquireOp = 2202,
    kItemRetrieveOp = 2203,
    kItemDoOperationOp = 2287,
};

// AddComponent writes this into _X and _Y of a new child. While either still holds it, the size
// form of PlaceOrMoveChild keeps the child's view empty and out of the stacking list.
constexpr int32_t kUnplaced = -32768;
// As a background colour this makes Paint ask the parent for its background. The value -1 differs:
// there Paint draws nothing at all.
constexpr int32_t kNoColour = 255;
// Bits of _ComponentFlags: a user method runs; the user's resize runs.
constexpr int32_t kInUserMethod = 1;
constexpr int32_t kInUserResize = 2;

// The UI_ATTR_NONE row ends the table. It has to stay last, because the set-up call gets no length
// for this table, unlike the one for the application attributes.
const ui_attr_default kUserDefinedDefaults[] = {
    {uiattr::kAttachLeft, 0},       {uiattr::kAttachRight, 0},   {uiattr::kAttachTop, 0},
    {uiattr::kAttachBottom, 0},     {uiattr::kHorzOffset, -1},   {uiattr::kVertOffset, -1},
    {uiattr::kTopOffset, -1},       {uiattr::kBottomOffset, -1}, {uiattr::kLeftOffset, -1},
    {uiattr::kRightOffset, -1},     {uiattr::k_Width, -1},       {uiattr::k_Height, -1},
    {uiattr::k_ClassParts, 0},      {uiattr::kForegroundColor, 21}, {uiattr::kBackgroundColor, kNoColour},
    {uiattr::kVisible, 1},          {uiattr::kMapped, 0},        {uiattr::kSensitive, 1},
    {uiattr::kMouseInput, 1},       {uiattr::kCursor, ui_default_empty_text}, {uiattr::k_ComponentFlags, 0},
    {uiattr::kModalOverride, 0},    {UI_ATTR_NONE, 0},
};

const int32_t kUserDefinedApplicationAttrs[] = {uiattr::kMouseInput};

const int32_t kUserDefinedOperations[] = {kAddComponentOp, kDeleteComponentOp, kItemModifyOp,
                                          kItemRetrieveOp, kItemInquireOp,     kItemDoOperationOp};

// The method table as it stood before _ui_userdef_get_methods replaced its entries.
// userdef_inquire and userdef_do_operation fall back on it. One copy serves all classes, and every
// class set-up writes it again.
ui_inst_methods inherited{};

using containers_detail::Int;
using containers_detail::Live;
using containers_detail::Path;
using containers_detail::Set;

// Gives an empty string in place of null, so that std::strcmp and the user methods always get a
// string.
const char* NameOf(DBHandle key) {
    const char* name = db_key_name(key);
    return name != nullptr ? name : "";
}

const char* DialogName(DBHandle component) {
    return NameOf(_ui_krn_get_device_value(component));
}

// The user method of the component's class in that word, null when the class gives none.
void* UserMethod(DBHandle component, int word) {
    // The mask takes off flag bits such as UI_CLASS_VIRTUAL, which userdef_add_item puts into an
    // item's class id. Without it an item would be looked up under a class number that includes
    // the flag.
    void** words = _ui_krn_get_user_class_methods(_ui_krn_get_class_id(component) & UI_CLASS_ID_MASK);
    return words != nullptr ? words[word] : nullptr;
}

// Bits of _ComponentFlags set for the life of a user method, the former value given back after it.
class InUserMethod {
public:
    // Scopes may nest, since each one saves the value it finds. With flags 0, a resize scope sets
    // 3; a scope for bit 1 inside it saves 3, leaves 3 and gives 3 back; the resize scope then
    // gives back 0.
    InUserMethod(DBHandle component, int32_t bits) : component_(component), saved_(Int(component, uiattr::k_ComponentFlags)) {
        Set(component_, uiattr::k_ComponentFlags, saved_ | bits);
    }
    ~InUserMethod() {
        // The user method may have destroyed its own component, so the flags are written back only
        // when it still lives.
        if (Live(component_)) {
            Set(component_, uiattr::k_ComponentFlags, saved_);
        }
    }
    // A copy would write the saved flags back a second time, perhaps after another scope had
    // changed them.
    InUserMethod(const InUserMethod&) = delete;
    InUserMethod& operator=(const InUserMethod&) = delete;

private:
    DBHandle component_;
    int32_t saved_;
};

// --- Items -------------------------------------------------------------------------------------------

std::vector<DBHandle> Items(DBHandle component) {
    // The result is a copy of the stored list, so callers can change the list while they walk the
    // result. A failed retrieve with a negative count, or a null list, gives no items.
    int32_t* subs = nullptr;
    const int count = _ui_attr_retrieve(component, uiattr::k_SubComponents, &subs);
    std::vector<DBHandle> items;
    for (int i = 0; subs != nullptr && i < count; ++i) {
        // Going through uint32_t keeps a stored word with its top bit set from being sign-extended
        // on the way to a handle.
        items.push_back(DBHandle(uint32_t(subs[i])));
    }
    return items;
}

void StoreItems(DBHandle component, const std::vector<DBHandle>& items) {
    std::vector<int32_t> words(items.begin(), items.end());
    _ui_attr_modify(component, uiattr::k_SubComponents, intptr_t(words.data()), int(words.size()));
}

// The child becomes part of its owner: virtual, out of the dialog's name table, listed as an item.
void userdef_add_item(DBHandle component, DBHandle child) {
    // The id is rebuilt from the masked class number plus the virtual flag, so other bits outside
    // the mask are dropped. DestroyChild, ItemAccess and ItemDoOperation refuse a child that does
    // not carry this flag.
    Set(child, uiattr::k_ClassId, (_ui_krn_get_class_id(child) & UI_CLASS_ID_MASK) | UI_CLASS_VIRTUAL);
    _ui_krn_remove_from_device_hash(_ui_krn_get_device_value(component), child);
    std::vector<DBHandle> items = Items(component);
    items.push_back(child);
    StoreItems(component, items);
}

// A child that is not in the list leaves it as it was, so it does no harm when both a delete and a
// destroy callback ask for the removal.
void userdef_remove_item(DBHandle component, DBHandle child) {
    std::vector<DBHandle> items = Items(component);
    items.erase(std::remove(items.begin(), items.end(), child), items.end());
    StoreItems(component, items);
}

// Searches the whole item list, which also holds components that ItemDoOperation made inside other
// items. With two items of the same name, the one added first is found.
DBHandle userdef_find_item(DBHandle component, const char* name) {
    for (DBHandle item : Items(component)) {
        if (Live(item) && std::strcmp(NameOf(item), name) == 0) {
            return item;
        }
    }
    return DB_NULL_HANDLE;
}

// Destroy callback that ItemDoOperation puts on a component made inside an item. data1 is the
// owner that lists it and data2 the component itself. The owner may already be gone, hence the
// test before its list is touched.
int userdef_item_destroyed(void* data1, void* data2) {
    const auto component = DBHandle(uint32_t(uintptr_t(data1)));
    if (Live(component)) {
        userdef_remove_item(component, DBHandle(uint32_t(uintptr_t(data2))));
    }
    return 0;
}

// --- Native parts ------------------------------------------------------------------------------------

// _ClassParts: the component's view twice, then the child views by child position and the stacking
// list of the shown children, topmost first.
struct Parts {
    // Must stay the first member: PlacedView reads the _ClassParts of a container child as an
    // array of views and takes slot 0, whatever class the child has.
    uiView* views[2];
    // Indexed by db_key_index of the child. A slot is null for a child that has its own view, or
    // one whose child view has not been made, so the slots stay in step with the child positions.
    std::vector<uiView*>* children;
    // Children with kAlwaysOnTop set go in at the front and the others after them.
    // userdef_restack_child does the ordering.
    std::vector<DBHandle>* stacking;
};

// Null until the create entry has stored the parts, and again after NativeDestroy. Callers take
// that as "no native side" and skip their view work.
Parts* PartsOf(DBHandle component) {
    void* parts = nullptr;
    return _ui_attr_retrieve(component, uiattr::k_ClassParts, &parts) >= 0 ? static_cast<Parts*>(parts) : nullptr;
}

uiView* ViewOf(DBHandle component) {
    Parts* parts = PartsOf(component);
    return parts != nullptr ? parts->views[0] : nullptr;
}

// A simple child lives inside a child view kept in Parts, while any other child brings its own
// view. Cascade buttons count as simple even if the kernel calls their class a container.
bool IsSimple(DBHandle child) {
    return (_ui_krn_get_class_id(child) & UI_CLASS_ID_MASK) == UI_CLASS_CASCADE_BUTTON ||
           _ui_krn_is_container_class(child) != 1;
}

// An insensitive component, or one with a null or empty cursor name, passes null to the view in
// place of a cursor name.
void ApplyCursor(DBHandle component) {
    uiView* view = ViewOf(component);
    const auto* cursor = static_cast<const char*>(_ui_attr_retrieve_ptr(component, uiattr::kCursor));
    if (view != nullptr) {
        _ui_view_set_cursor(view, Int(component, uiattr::kSensitive) != 0 && cursor != nullptr && *cursor != '\0'
                                      ? cursor
                                      : nullptr);
    }
}

// Three cases by background colour: 255 has the parent draw its background over the whole view, -1
// leaves the view undrawn, and any other value fills the view with that colour.
void Paint(uiView* view, uiGC* gc) {
    const DBHandle component = view->component;
    const int32_t colour = Int(component, uiattr::kBackgroundColor);
    if (colour == kNoColour) {
        const ui_krn_rect whole{0, 0, view->width, view->height};
        _ui_krn_parent_draw_background(component, &whole, nullptr, nullptr, gc);
        return;
    }
    if (colour == -1) {
        return;
    }
    _ui_gfx_set_foreground(gc, colour);
    _ui_gfx_fill_rect(gc, nullptr, 0, 0, view->width, view->height);
}

void PaintChildView(uiView* view, uiGC* gc) {
    // The component of a child view is the owner, as _uint_userdef_child_view_create sets it, so
    // this is the owner's background colour and not the child's.
    const int32_t colour = Int(view->component, uiattr::kBackgroundColor);
    if (colour == -1 || colour == kNoColour) {
        return;
    }
    _ui_gfx_set_foreground(gc, colour);
    _ui_gfx_fill_rect(gc, nullptr, 0, 0, view->width, view->height);
}

// Crossing details: the bit of a virtual crossing.
constexpr int32_t kCrossingVirtual = 2;

bool Sensitive(DBHandle component) {
    return Int(component, uiattr::kSensitive) != 0;
}

// Help gets an enter or leave only for a crossing that is not virtual, and only while the
// component is sensitive. The event is answered with 0 in either case.
int Crossed(uiView* view, uiEvent* event, int help) {
    if ((event->detail & kCrossingVirtual) == 0 && Sensitive(view->component)) {
        _ui_help_bubble_event(view->component, help);
    }
    return 0;
}

int Entered(uiView* view, uiEvent* event) {
    return Crossed(view, event, UI_HELP_ENTER);
}

int Left(uiView* view, uiEvent* event) {
    return Crossed(view, event, UI_HELP_LEAVE);
}

int Moved(uiView* view, uiEvent*) {
    if (Sensitive(view->component)) {
        _ui_help_bubble_event(view->component, UI_HELP_MOVE);
    }
    return 0;
}

// Moving with the first button held may start a drag of the component (the drag layer decides).
int Dragged(uiView* view, uiEvent* event) {
    // Kept in a local because the drag may destroy the component and its view. After
    // _ui_dnd_check_start the view is not touched again, and the component only once it is known
    // to live.
    const DBHandle component = view->component;
    if (!Sensitive(component)) {
        return 0;
    }
    int x = event->x;
    int y = event->y;
    // The event's coordinates are relative to this view; the drag layer is given them relative to
    // the root view.
    _ui_view_translate_coords(view, _ui_view_root(view), &x, &y);
    _ui_dnd_check_start(component, x, y);
    if (Live(component)) {
        _ui_help_bubble_event(component, UI_HELP_MOVE);
    }
    return 0;
}

// Tab moves the focus; every other key, F6 among them, goes to the key dispatch.
int KeyPressed(uiView* view, uiEvent* event) {
    const uint32_t key = event->key;
    if (ui_key_value(key) == UI_KEY_TAB) {
        _ui_focus_key(view->component, key);
    } else {
        _ui_dispatch_key(view->component, key);
    }
    return 0;
}

// Entry 0.
int _uint_userdef_create(DBHandle component) {
    // Does nothing without a display or when the parts exist, so a repeated call cannot make a
    // second view. userdef_resize and userdef_get_nursery both create on demand.
    if (_ui_sysdep_class_level() == 0 || PartsOf(component) != nullptr) {
        return 0;
    }
    void* nursery = nullptr;
    // Asked before anything is allocated, so a failure here has nothing to give back.
    if (_ui_krn_get_nursery(_ui_krn_logical_parent(component), component, &nursery) == -1) {
        return -1;
    }
    uiViewClass view_class;
    view_class.draw = Paint;
    // Handler slots count from UI_EVENT_ENTER, so the enter handler sits in slot 0 and each other
    // event at its distance from it.
    view_class.handlers[UI_EVENT_ENTER - UI_EVENT_ENTER] = Entered;
    view_class.handlers[UI_EVENT_LEAVE - UI_EVENT_ENTER] = Left;
    view_class.handlers[UI_EVENT_MOTION - UI_EVENT_ENTER] = Moved;
    view_class.handlers[UI_EVENT_BUTTON1_MOTION - UI_EVENT_ENTER] = Dragged;
    view_class.handlers[UI_EVENT_KEY_PRESS - UI_EVENT_ENTER] = KeyPressed;
    auto* parts = new Parts{{nullptr, nullptr}, new std::vector<uiView*>, new std::vector<DBHandle>};
    uiView* view = _ui_view_create(sizeof(uiView), &view_class);
    if (view == nullptr) {
        delete parts->children;
        delete parts->stacking;
        delete parts;
        return -1;
    }
    view->component = component;
    // Without a nursery the view stays unparented.
    if (nursery != nullptr) {
        _ui_view_reparent(static_cast<uiView*>(nursery), view, 1, nullptr);
    }
    // Both slots hold the same view, so it must be destroyed through one of them only, as
    // NativeDestroy does.
    parts->views[0] = parts->views[1] = view;
    // From here on PartsOf and ViewOf find the view. This has to come before ApplyCursor, which
    // looks the view up through the attribute and would otherwise do nothing.
    _ui_attr_modify(component, uiattr::k_ClassParts, intptr_t(parts), 0);
    _ui_view_set_mouse_transparent(view, Int(component, uiattr::kMouseInput) == 0 ? 1 : 0);
    ApplyCursor(component);
    return 0;
}

// Entry 2.
void NativeDestroy(DBHandle component) {
    Parts* parts = PartsOf(component);
    if (parts == nullptr) {
        return;
    }
    // The child views hang under the component's view, so they go first, while their parent still
    // exists.
    for (uiView*& child : *parts->children) {
        _ui_view_destroy(&child);
    }
    uiView* view = parts->views[0];
    _ui_view_destroy(&view);
    delete parts->children;
    delete parts->stacking;
    delete parts;
    // Cleared after the delete, so that PartsOf gives null instead of a freed pointer. A second
    // destroy then returns at once, and a later create can start afresh.
    Set(component, uiattr::k_ClassParts, 0);
}

// Entry 1.
int NativeAttrChanged(DBHandle component, int attribute) {
    uiView* view = ViewOf(component);
    if (view == nullptr) {
        return 0;
    }
    switch (attribute) {
    case uiattr::kVisible: {
        const uint32_t hidden = Int(component, uiattr::kVisible) == 0 ? 1 : 0;
        // The view is told only when its state really differs. Setting kVisible to 1 on a view
        // that already shows does nothing.
        if (view->hidden != hidden) {
            _ui_view_show(view, int(hidden));
        }
        break;
    }
    case uiattr::kSensitive:
    case uiattr::kCursor:
        ApplyCursor(component);
        break;
    case uiattr::kForegroundColor:
    case uiattr::kBackgroundColor:
        _ui_view_redraw(view);
        break;
    case uiattr::kMouseInput:
        _ui_view_set_mouse_transparent(view, Int(component, uiattr::kMouseInput) == 0 ? 1 : 0);
        break;
    default:
        break;
    }
    return 0;
}

// Entry 5: a pass-through view that holds a simple child's native part at its origin.
uiView* _uint_userdef_child_view_create(DBHandle component) {
    // A child view needs the owner's view as its parent, so there is none before the owner has its
    // parts.
    uiView* parent = ViewOf(component);
    if (parent == nullptr) {
        return nullptr;
    }
    uiViewClass child_class;
    child_class.draw = PaintChildView;
    uiView* view = _ui_view_create(sizeof(uiView), &child_class);
    if (view == nullptr) {
        return nullptr;
    }
    // The owner is stored here, not the child. PaintChildView relies on this to take the owner's
    // colour.
    view->component = component;
    _ui_view_set_pass_through(view, 1);
    _ui_view_set_opaque(view, 0);
    _ui_view_reparent(parent, view, 1, nullptr);
    return view;
}

// Entry 6.
void _uint_userdef_child_view_destroy(DBHandle, uiView* view) {
    _ui_view_destroy(&view);
}

// The table below names these two functions ahead of their definitions.
void _uint_userdef_child_view_place(DBHandle component, uiView* view, DBHandle sibling, const uiRect* rect);
void _uint_userdef_set_geometry(DBHandle component, const uiRect* rect);
// Fills the fifth slot. The table is initialised by position, so this entry keeps the ones after
// it in their places.
int Unused(DBHandle) {
    return 0;
}

// The eight system-dependent operations of the display level, in their order; none without a
// display. The portable methods call them through this table.
struct ui_userdef_sysdep {
    int (*create)(DBHandle component);
    int (*attr_changed)(DBHandle component, int attribute);
    void (*destroy)(DBHandle component);
    void (*set_geometry)(DBHandle component, const uiRect* rect);
    int (*unused)(DBHandle component);
    uiView* (*child_view_create)(DBHandle component);
    void (*child_view_destroy)(DBHandle component, uiView* view);
    void (*child_view_place)(DBHandle component, uiView* view, DBHandle sibling, const uiRect* rect);
};

const ui_userdef_sysdep* userdef_sysdep() {
    static constexpr ui_userdef_sysdep kViews{_uint_userdef_create,
                                              NativeAttrChanged,
                                              NativeDestroy,
                                              _uint_userdef_set_geometry,
                                              Unused,
                                              _uint_userdef_child_view_create,
                                              _uint_userdef_child_view_destroy,
                                              _uint_userdef_child_view_place};
    return _ui_sysdep_class_level() == 0 ? nullptr : &kViews;
}

// The native step of a modify.
int userdef_attr_changed(DBHandle component, int attribute) {
    const ui_userdef_sysdep* ops = userdef_sysdep();
    // Without a display or a view the stored attribute is all there is to change, and the answer
    // is 0.
    return ops != nullptr && PartsOf(component) != nullptr ? ops->attr_changed(component, attribute) : 0;
}

// The child moved to its place in the stacking list; the entry before it (the view to stack after),
// none at the front or when it is not shown.
DBHandle userdef_restack_child(DBHandle component, DBHandle child, bool shown) {
    // Takes the child out and puts it back at the front of its group. With T always on top and the
    // list T, A, B, restacking B gives T, B, A and returns T, so B's view goes just below T's.
    // Restacking T puts it first and returns the null handle.
    Parts* parts = PartsOf(component);
    if (parts == nullptr) {
        return DB_NULL_HANDLE;
    }
    std::vector<DBHandle>& list = *parts->stacking;
    list.erase(std::remove(list.begin(), list.end(), child), list.end());
    // A child that is not shown has already left the list and stays out until it is placed as
    // shown.
    if (!shown) {
        return DB_NULL_HANDLE;
    }
    auto at = list.begin();
    if (Int(child, uiattr::kAlwaysOnTop) == 0) {
        // Finds the first child that is not always on top, so an ordinary child lands above its
        // like but below the ones that stay on top. If there is none, it goes to the end.
        at = std::find_if(list.begin(), list.end(), [](DBHandle other) { return Int(other, uiattr::kAlwaysOnTop) == 0; });
    }
    at = list.insert(at, child);
    return at == list.begin() ? DB_NULL_HANDLE : *std::prev(at);
}

// The child must have a slot even when it has its own view. userdef_get_nursery makes the slot, so
// a child for which no nursery was asked may have no view here.
uiView* PlacedView(DBHandle component, DBHandle child) {
    Parts* parts = PartsOf(component);
    const int position = db_key_index(child);
    if (parts == nullptr || position < 0 || position >= int(parts->children->size())) {
        return nullptr;
    }
    if (!IsSimple(child)) {
        void* own = nullptr;
        // A container child's own view is the first pointer in its _ClassParts; no view is known
        // until that is set.
        return _ui_attr_retrieve(child, uiattr::k_ClassParts, &own) >= 0 && own != nullptr
                   ? static_cast<uiView**>(own)[0]
                   : nullptr;
    }
    return (*parts->children)[size_t(position)];
}

// Entry 7: geometry (when given) and the stacking after the sibling's view (at the head with none).
void _uint_userdef_child_view_place(DBHandle component, uiView* view, DBHandle sibling, const uiRect* rect) {
    // PlaceOrMoveChild passes no rectangle for a container child, whose view is sized by its own
    // resize; then only the stacking changes.
    if (rect != nullptr) {
        _ui_view_set_geometry(view, rect, 1, 1);
        // A hidden view comes up only with a real area. A child that is not shown arrives as 0 by
        // 0 and so is not shown here.
        if (view->hidden != 0 && rect->width > 0 && rect->height > 0) {
            _ui_view_show(view, 0);
        }
    }
    uiView* after = sibling != DB_NULL_HANDLE ? PlacedView(component, sibling) : nullptr;
    // A view without a parent has no siblings to be stacked among.
    if (view->parent != nullptr) {
        // The stacking list runs topmost first: after a sibling means just below it.
        _ui_view_reparent(view->parent, view, 1, after);
    }
}

// A child that has no kVisible value counts as shown.
bool ChildShown(DBHandle child) {
    return db_value_by_name(child, uiattr::kVisible) == DB_NULL_HANDLE || Int(child, uiattr::kVisible) != 0;
}

// A child's size (resize form) or position placed, with its view.
void PlaceOrMoveChild(DBHandle component, DBHandle child, bool size_form, int a, int b, bool flag) {
    const bool simple = IsSimple(child);
    if (flag) {
        if (size_form && a >= 0 && b >= 0) {
            if (!simple) {
                _ui_krn_resize(child, Int(child, uiattr::k_X), Int(child, uiattr::k_Y), a, b);
            } else {
                // A simple child lies at the origin of its child view, so it is resized at 0, 0.
                // Its place in the owner is saved first and written back afterwards, so that _X
                // and _Y hold that place whatever the resize stores.
                const int x = Int(child, uiattr::k_X);
                const int y = Int(child, uiattr::k_Y);
                _ui_krn_resize(child, 0, 0, a, b);
                Set(child, uiattr::k_X, x);
                Set(child, uiattr::k_Y, y);
            }
        } else if (!size_form && Int(child, uiattr::k_Width) >= 0 && Int(child, uiattr::k_Height) >= 0) {
            // A child without its native part yet is given the whole rectangle.
            const bool realized = _ui_krn_is_realized(child) == 1;
            // Reached only when the child has a size of 0 or more both ways. A child still at -1,
            // as AddComponent leaves it, is not moved and its _X and _Y are not written.
            const int width = Int(child, uiattr::k_Width);
            const int height = Int(child, uiattr::k_Height);
            // A simple child stays at 0, 0 and its view does the moving. Moved to 30, 12, the
            // child is placed at 0, 0, then _X and _Y become 30 and 12, and the view is placed
            // there below.
            const int x = simple ? 0 : a;
            const int y = simple ? 0 : b;
            if (realized) {
                _ui_krn_reposition(child, x, y);
            } else {
                _ui_krn_resize(child, x, y, width, height);
            }
            if (simple) {
                Set(child, uiattr::k_X, a);
                Set(child, uiattr::k_Y, b);
            }
        }
    }
    // The child's own values are stored by now. Without a view there is nothing to place or stack.
    uiView* view = PlacedView(component, child);
    if (view == nullptr) {
        return;
    }
    bool shown = ChildShown(child);
    int x = Int(child, uiattr::k_X);
    int y = Int(child, uiattr::k_Y);
    // A child that has a size but no position yet must not flash up at some odd place, so it is
    // treated as not shown, with an empty view at 0, 0.
    if (size_form && (x == kUnplaced || y == kUnplaced)) {
        shown = false;
        x = y = 0;
    }
    // A width or height still at -1 becomes 0, so the view never gets a negative size.
    const int width = shown ? std::max(0, Int(child, uiattr::k_Width)) : 0;
    const int height = shown ? std::max(0, Int(child, uiattr::k_Height)) : 0;
    // Comes before the placing, because it finds the neighbour that the view is stacked after.
    const DBHandle sibling = userdef_restack_child(component, child, shown);
    const uiRect rect{x, y, width, height};
    // The table needs no null test here: a view was found, so the component has parts, and those
    // are made only when there is a display.
    userdef_sysdep()->child_view_place(component, view, sibling, simple ? &rect : nullptr);
}

void _uint_userdef_set_geometry(DBHandle component, const uiRect* rect) {
    if (uiView* view = ViewOf(component)) {
        _ui_view_set_geometry(view, rect, 1, 1);
        // Shows the view once it has a geometry, but leaves it alone when the component is meant
        // to be invisible.
        if (Int(component, uiattr::kVisible) != 0 && view->hidden != 0) {
            _ui_view_show(view, 0);
        }
    }
}

void userdef_place_child(DBHandle component, DBHandle child, int width, int height, bool flag) {
    PlaceOrMoveChild(component, child, true, width, height, flag);
}

void userdef_move_child(DBHandle component, DBHandle child, int x, int y, bool flag) {
    PlaceOrMoveChild(component, child, false, x, y, flag);
}

// --- Methods -----------------------------------------------------------------------------------------

bool HoldsComponents(DBHandle key) {
    // The sub-keys of a UI_CLASS_PHOLDER key are not walked as components by the two tree walks
    // below.
    return (_ui_krn_get_class_id(key) & UI_CLASS_ID_MASK) != UI_CLASS_PHOLDER;
}

// Parent before children, since creating a child's view starts by asking its parent for a nursery.
// ManageItemTree goes the other way round.
void RealizeItemTree(DBHandle key) {
    if (_ui_krn_is_realized(key) != 1) {
        _ui_krn_create_instance(key);
    }
    for (int i = 0; HoldsComponents(key) && i < db_num_subkeys(key); ++i) {
        RealizeItemTree(db_subkey_by_index(key, i));
    }
}

// Children first, so that each container is sized with its children's sizes known.
void ManageItemTree(DBHandle key) {
    for (int i = 0; HoldsComponents(key) && i < db_num_subkeys(key); ++i) {
        const DBHandle child = db_subkey_by_index(key, i);
        // Menu panes under the key, and all below them, are left out and stay unmanaged here.
        if ((_ui_krn_get_class_id(child) & UI_CLASS_ID_MASK) != UI_CLASS_MENU_PANE) {
            ManageItemTree(child);
        }
    }
    if (_ui_krn_is_managed(key) != 1) {
        _ui_krn_manage(key);
    }
}

int userdef_get_size(DBHandle component, ui_krn_size* size, ui_krn_size* minimum) {
    for (DBHandle child = db_first_subkey(component); child != DB_NULL_HANDLE; child = db_next_subkey(component, child)) {
        // An item made while its owner was not managed: realized and managed with its sub-tree,
        // items among it included (the kernel's own walks pass over virtual components).
        if (_ui_krn_is_virtual(child) == 1 && Live(child) && _ui_krn_is_managed(child) != 1 &&
            _ui_krn_get_device_value(child) != DB_NULL_HANDLE) {
            RealizeItemTree(child);
            ManageItemTree(child);
        }
    }
    auto method = reinterpret_cast<ui_userdef_get_size_fn>(UserMethod(component, UI_USERDEF_GET_SIZE));
    // The class gives no size method, so size and minimum stay as the caller set them.
    if (method == nullptr) {
        return 0;
    }
    const InUserMethod scope(component, kInUserMethod);
    return method(DialogName(component), NameOf(component), size, minimum);
}

int userdef_child_resized(DBHandle component, DBHandle child) {
    const ui_krn_size old_size{Int(component, uiattr::k_Width), Int(component, uiattr::k_Height)};
    const ui_krn_size old_minimum{Int(component, uiattr::k_MinWidth), Int(component, uiattr::k_MinHeight)};
    // The user method starts from the present sizes, so whatever it does not write counts as
    // unchanged.
    ui_krn_size size = old_size;
    ui_krn_size minimum = old_minimum;
    userdef_get_size(component, &size, &minimum);
    _ui_krn_set_size(component, size.width, size.height);
    _ui_krn_set_min_size(component, minimum.width, minimum.height);
    // The child is placed after the component has its new size. A null child means that only the
    // component's own sizes are worked out again.
    if (child != DB_NULL_HANDLE) {
        userdef_place_child(component, child, Int(child, uiattr::k_Width), Int(child, uiattr::k_Height),
                            true);
    }
    // One report at most goes up. From 100 by 40 with minimum 20 by 10, a new size of 120 by 40
    // reports a child update even if the minimum changed too; the same size with minimum 30 by 10
    // reports only the minimum.
    if (size.width != old_size.width || size.height != old_size.height) {
        return _ui_krn_child_update(component);
    }
    if (minimum.width != old_minimum.width || minimum.height != old_minimum.height) {
        return _ui_krn_child_min_resized(component);
    }
    return 0;
}

// The request is a point here and a size in userdef_child_resize. A null request is ignored and
// answered with 0.
int userdef_child_reposition(DBHandle component, DBHandle child, void* request) {
    const auto* point = static_cast<const ui_krn_point*>(request);
    if (point != nullptr) {
        userdef_move_child(component, child, point->x, point->y, true);
    }
    return 0;
}

int userdef_child_resize(DBHandle component, DBHandle child, void* request) {
    const auto* size = static_cast<const ui_krn_size*>(request);
    if (size != nullptr) {
        userdef_place_child(component, child, size->width, size->height, true);
    }
    return 0;
}

int userdef_resize(DBHandle component, int x, int y, int width, int height) {
    const ui_userdef_sysdep* ops = userdef_sysdep();
    // The first resize may come before anything has asked for the view, so it is made here. If
    // that fails, the user's method still runs.
    if (ops != nullptr && PartsOf(component) == nullptr) {
        ops->create(component);
    }
    const uiRect rect{x, y, width, height};
    // The view has its new geometry before the user's method runs, so the method can lay out
    // children in a view of the right size.
    if (ops != nullptr) {
        ops->set_geometry(component, &rect);
    }
    int result = 0;
    if (auto method = reinterpret_cast<ui_userdef_resize_fn>(UserMethod(component, UI_USERDEF_RESIZE))) {
        const InUserMethod scope(component, kInUserMethod | kInUserResize);
        result = method(DialogName(component), NameOf(component), x, y, width, height);
    }
    if (Parts* parts = PartsOf(component)) {
        // A copy, because userdef_place_child takes each child out of the list and inserts it
        // again, which would upset a walk over the list itself.
        const std::vector<DBHandle> stacking = *parts->stacking;
        for (DBHandle child : stacking) {
            if (Live(child) && Int(child, uiattr::k_Width) != kUnplaced && Int(child, uiattr::k_Height) != kUnplaced) {
                // The flag is false: the children are not resized again, only their views are
                // placed from the sizes they now hold.
                userdef_place_child(component, child, Int(child, uiattr::k_Width),
                                    Int(child, uiattr::k_Height), false);
            }
        }
    }
    return result;
}

int userdef_get_nursery(DBHandle component, DBHandle child, void** nursery) {
    *nursery = nullptr;
    const ui_userdef_sysdep* ops = userdef_sysdep();
    if (ops != nullptr && PartsOf(component) == nullptr) {
        ops->create(component);
    }
    // Without parts the nursery stays null and the answer is still 0, not a failure.
    Parts* parts = PartsOf(component);
    if (parts == nullptr) {
        return 0;
    }
    const int position = child != DB_NULL_HANDLE ? db_key_index(child) : -1;
    // The slot is made for container children too, although theirs stays null, because PlacedView
    // looks for a slot before anything else. A child at position 4 in a list of two grows it to
    // five, the new slots null.
    if (position >= 0 && position >= int(parts->children->size())) {
        parts->children->resize(size_t(position) + 1, nullptr);
    }
    if (child != DB_NULL_HANDLE && IsSimple(child) && position >= 0) {
        // A reference, so that a newly made view lands in the slot and later calls give the same
        // view. If the view could not be made, the slot stays null and is tried again next time.
        uiView*& view = (*parts->children)[size_t(position)];
        if (view == nullptr) {
            view = ops->child_view_create(component);
        }
        *nursery = view;
        return 0;
    }
    *nursery = parts->views[0];
    return 0;
}

int userdef_destroy(DBHandle component, intptr_t) {
    int result = 0;
    // Runs before the native parts go, so the user's method can still work with the views.
    if (auto method = reinterpret_cast<ui_userdef_destroy_fn>(UserMethod(component, UI_USERDEF_DESTROY))) {
        const InUserMethod scope(component, kInUserMethod);
        result = method(DialogName(component), NameOf(component));
    }
    // Looked up again because the user's method has run in between and the parts may be gone.
    if (const ui_userdef_sysdep* ops = userdef_sysdep(); ops != nullptr && PartsOf(component) != nullptr) {
        ops->destroy(component);
    }
    return result;
}

int userdef_refresh_colors(DBHandle, int) {
    return 0;
}

// Takes no scope of its own: it runs inside userdef_modify, which holds one for the whole modify,
// and the same goes for userdef_post_modify. Without a user method the answer is 0, which refuses
// nothing.
int userdef_check_modify(DBHandle component, int attribute, intptr_t value, int count) {
    auto method = reinterpret_cast<ui_userdef_check_modify_fn>(UserMethod(component, UI_USERDEF_CHECK_MODIFY));
    return method != nullptr ? method(DialogName(component), NameOf(component), attribute, value, count) : 0;
}

int userdef_post_modify(DBHandle component, int attribute) {
    auto method = reinterpret_cast<ui_userdef_modified_fn>(UserMethod(component, UI_USERDEF_MODIFIED));
    return method != nullptr ? method(DialogName(component), NameOf(component), attribute) : 0;
}

int userdef_modify(DBHandle component, int attribute, intptr_t value, int count) {
    const InUserMethod scope(component, kInUserMethod);
    const bool visibility = attribute == uiattr::kVisible || attribute == uiattr::kMapped;
    // Read before the store, since afterwards the old value is gone.
    const int before = visibility ? Int(component, attribute) : 0;
    const int result = _ui_genclass_modify(component, attribute, value, count, nullptr, userdef_check_modify,
                                           userdef_post_modify, userdef_attr_changed);
    // The change is passed on only after a successful modify that altered the value of a managed
    // component. Setting kVisible from 1 to 1 passes nothing on.
    if (result == 0 && visibility && before != Int(component, attribute) && _ui_krn_is_managed(component) == 1) {
        return _ui_attr_visibility_changed(component, attribute);
    }
    return result;
}

int userdef_inquire(DBHandle component, int attribute, void* value, int* count) {
    if (count != nullptr) {
        *count = 0;
    }
    // The inherited answer goes in first and its result is not used, so the user's method can
    // replace the value and its own result is what counts. Without a user method the answer is 0.
    if (inherited.inquire != nullptr) {
        inherited.inquire(component, attribute, value, count);
    }
    auto method = reinterpret_cast<ui_userdef_inquire_fn>(UserMethod(component, UI_USERDEF_INQUIRE));
    if (method == nullptr) {
        return 0;
    }
    const InUserMethod scope(component, kInUserMethod);
    return method(DialogName(component), NameOf(component), attribute, value, count);
}

int userdef_force_modify(DBHandle, int, intptr_t, int) {
    return 1;
}

int userdef_move_focus(DBHandle component, DBHandle from, int key_flags) {
    // The direction sits in bits 16 to 23: with key_flags 0x00040009 it is 4, which walks
    // backwards, as 6 does. Every other direction walks forwards.
    const int direction = (key_flags >> 16) & 0xFF;
    const bool backwards = direction == 4 || direction == 6;
    // Outside a popup the walk ends at the last child and the caller gets the answer so far;
    // inside one it goes round to the other end.
    const bool wraps = _ui_krn_in_popup(component) == 1;
    int answer = -1;
    DBHandle child = from;
    // The bound ends the walk even when it goes round and "from" is null, as it then never meets
    // its starting child. With three children at most four tries are made.
    for (int steps = 0; steps <= db_num_subkeys(component); ++steps) {
        DBHandle next = backwards ? db_prev_subkey(component, child) : db_next_subkey(component, child);
        if (next == DB_NULL_HANDLE) {
            if (!wraps) {
                break;
            }
            next = backwards ? db_subkey_by_index(component, db_num_subkeys(component) - 1)
                             : db_first_subkey(component);
        }
        // Back at the starting child, or there are no children at all.
        if (next == from || next == DB_NULL_HANDLE) {
            break;
        }
        answer = _ui_krn_call_move_focus(next, DB_NULL_HANDLE, key_flags);
        // An answer of 0 ends the search. Otherwise the next child is tried, and the last answer
        // is returned, or -1 if no child was asked.
        if (answer == 0) {
            break;
        }
        child = next;
    }
    return answer;
}

// --- Operations --------------------------------------------------------------------------------------

int AddComponent(DBHandle component, ui_krn_args* arguments) {
    // The arguments are read once, in order: name, class, then the attribute list, which the
    // creation takes from where these two reads stop.
    const auto* name = static_cast<const char*>(arguments->next_pointer());
    const uintptr_t class_arg = uintptr_t(arguments->next_word());
    if (name == nullptr) {
        _ui_msg_error(UI_MSG_APPLICATION, "UserDefined AddComponent: New component name is NULL");
        return -1;
    }
    if (class_arg == 0) {
        _ui_msg_error(UI_MSG_APPLICATION, "UserDefined AddComponent: New component class is NULL");
        return -1;
    }
    // The attribute list goes with the creation.
    const DBHandle child = containers_detail::CreateChildWithAttributes(component, name, class_arg, arguments);
    if (child == DB_NULL_HANDLE) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to create new %s instance under %s for %s", "userdef_do_operation",
                      _ui_krn_class_name(class_arg), Path(component), name);
        return -1;
    }
    // Set after the creation, so these values replace any position or size given in the attribute
    // list. The child stays out of sight until it gets a position.
    Set(child, uiattr::k_X, kUnplaced);
    Set(child, uiattr::k_Y, kUnplaced);
    Set(child, uiattr::k_Width, -1);
    Set(child, uiattr::k_Height, -1);
    // When the owner is not managed yet, the child is left as it is; userdef_get_size realizes and
    // manages it later.
    if (_ui_krn_is_managed(component) == 1) {
        _ui_krn_manage_sub_tree(child);
        // A missing _Redraw counts as set. With _Redraw at 0 the owner is not sized again for this
        // child.
        if (db_value_by_name(child, uiattr::k_Redraw) == DB_NULL_HANDLE || Int(child, uiattr::k_Redraw) != 0) {
            userdef_child_resized(component, child);
        }
    }
    // Comes last because it makes the child virtual, and the kernel's own walks, such as the
    // managing above, pass over virtual components.
    userdef_add_item(component, child);
    return 0;
}

int DestroyChild(DBHandle component, const char* name) {
    static const char* const kFailed = "%s - failed to destroy component instance of %s under %s";
    const DBHandle child = db_subkey_by_name(component, name);
    // The position must be read while the child exists; it is needed after the delete to find the
    // child's view.
    const int position = child != DB_NULL_HANDLE ? db_key_index(child) : -1;
    // Only a direct child that was made an item can be deleted this way. An ordinary child of the
    // same name gives the same error as a missing one.
    if (child == DB_NULL_HANDLE || _ui_krn_is_virtual(child) != 1 || position < 0) {
        _ui_msg_error(UI_MSG_APPLICATION, "UserDefined DeleteComponent: Could not find component named <%s>", name);
        return -1;
    }
    Parts* parts = PartsOf(component);
    if (parts != nullptr) {
        // Taken out before the delete, so the stacking list does not keep the handle of a
        // destroyed child.
        parts->stacking->erase(std::remove(parts->stacking->begin(), parts->stacking->end(), child),
                               parts->stacking->end());
    }
    userdef_remove_item(component, child);
    if (_ui_krn_delete_component_handle(component, child) != 0) {
        _ui_msg_error(UI_MSG_INTERNAL, kFailed, "userdef_destroy_child", name, Path(component));
        return -1;
    }
    if (parts != nullptr && position < int(parts->children->size())) {
        // The view goes after the component whose native part lay in it. The slot is removed even
        // when it is null: after deleting position 1 of 0, 1, 2, the old 2 becomes 1, as it does
        // among the children.
        uiView* view = (*parts->children)[size_t(position)];
        if (view != nullptr) {
            userdef_sysdep()->child_view_destroy(component, view);
        }
        // The later children moved up a position, and so do their views.
        parts->children->erase(parts->children->begin() + position);
    }
    return 0;
}

int ItemAccess(DBHandle component, int operation, ui_krn_args* arguments) {
    const char* word = operation == kItemModifyOp    ? "ItemModify"
                       : operation == kItemInquireOp ? "ItemInquire"
                                                     : "ItemRetrieve";
    const auto* name = static_cast<const char*>(arguments->next_pointer());
    if (name == nullptr || *name == '\0') {
        _ui_msg_error(UI_MSG_APPLICATION, "%s: Item name is NULL for %s", word, Path(component));
        return -1;
    }
    const DBHandle item = userdef_find_item(component, name);
    if (item == DB_NULL_HANDLE || _ui_krn_is_virtual(item) != 1) {
        _ui_msg_error(UI_MSG_APPLICATION, "%s: name '%s' is not a sub-component of %s", word, name, Path(component));
        return -1;
    }
    const ui_inst_methods* methods = _ui_krn_get_inst_methods(item);
    int result = 0;
    // Modify and retrieve over an argument list hand the whole list to the item. Inquire always
    // goes through the loop below, one attribute at a time.
    if (operation != kItemInquireOp && arguments->over_list()) {
        // Straight to the item's class: a modify goes on past an attribute that fails.
        va_list list;
        (void)arguments->fork(&list);
        result = operation == kItemModifyOp ? _ui_krn_class_vmodify(item, list) : _ui_krn_vretrieve(item, list);
        va_end(list);
    } else {
        // The words are an attribute id followed by its value or an output pointer, and an id of 0
        // ends them.
        for (int id = arguments->next_int(); id != 0; id = arguments->next_int()) {
            int status = 0;
            if (operation == kItemModifyOp) {
                status = _ui_krn_attr_vmodify(item, id, arguments, methods != nullptr ? methods->modify : nullptr);
            } else {
                void* out = arguments->next_pointer();
                int count = 0;
                // An item whose class has no inquire method is read straight from the attribute
                // store, as a retrieve is. That call answers with a count, so only a negative
                // answer is a failure: 3 becomes 0 here.
                status = operation == kItemInquireOp && methods != nullptr && methods->inquire != nullptr
                             ? methods->inquire(item, id, out, &count)
                             : (_ui_attr_retrieve(item, id, out) < 0 ? -1 : 0);
            }
            if (status != 0) {
                // A value left unread leaves the rest of the words unreadable.
                result = -1;
                break;
            }
        }
    }
    if (result != 0) {
        _ui_msg_error(UI_MSG_APPLICATION,
                      operation == kItemModifyOp    ? "ItemModify: failed to modify item '%s' of %s"
                      : operation == kItemInquireOp ? "ItemInquire: failed to inquire item '%s' of %s"
                                                    : "ItemRetrieve: failed to modify item '%s' of %s",
                      name, Path(component));
        return -1;
    }
    return 0;
}

int ItemDoOperation(DBHandle component, ui_krn_args* arguments) {
    const auto* name = static_cast<const char*>(arguments->next_pointer());
    if (name == nullptr || *name == '\0') {
        _ui_msg_error(UI_MSG_APPLICATION, "ItemDoOperation: Item name is NULL for %s", Path(component));
        return -1;
    }
    const DBHandle item = userdef_find_item(component, name);
    if (item == DB_NULL_HANDLE || _ui_krn_is_virtual(item) != 1) {
        _ui_msg_error(UI_MSG_APPLICATION, "ItemDoOperation: name '%s' is not a sub-component of %s", name,
                      Path(component));
        return -1;
    }
    // The words are the item's name, the operation and then the operation's own arguments, which
    // are left unread for the call below.
    const int operation = arguments->next_int();
    if (operation == 0 || _ui_krn_class_has_operation(item, operation) != 1) {
        _ui_msg_error(UI_MSG_APPLICATION, "%s: No operation given on item '%s' of %s", "ItemDoOperation", name,
                      Path(component));
        return -1;
    }
    // The name an AddComponent makes, read before the operation takes its arguments.
    const char* added = nullptr;
    // The name is read from a fork, so the operation still finds its arguments from the first one
    // on.
    if (operation == kAddComponentOp) {
        va_list storage;
        ui_krn_args peek = arguments->fork(&storage);
        added = static_cast<const char*>(peek.next_pointer());
        va_end(storage);
    }
    // Only -1 is a failure; other results of the operation are not passed on, and the caller gets
    // 0.
    if (_ui_krn_class_do_voperation(item, operation, arguments) == -1) {
        _ui_msg_error(UI_MSG_APPLICATION, "%s: operation failed on item '%s' of %s", "ItemDoOperation", name,
                      Path(component));
        return -1;
    }
    if (added != nullptr) {
        // The new component is a child of the item, but it is listed with this owner as well, so
        // that ItemModify and the other item operations on this owner find it by name.
        const DBHandle made = db_subkey_by_name(item, added);
        if (made != DB_NULL_HANDLE) {
            userdef_add_item(component, made);
            // Deleting the component through its item does not go through this owner's list, so
            // the callback takes it out when it is destroyed.
            _ui_krn_class_add_action_callback(
                made, UI_DESTROY_NOTIFY_ACTION, reinterpret_cast<void*>(userdef_item_destroyed),
                reinterpret_cast<void*>(uintptr_t(component)), reinterpret_cast<void*>(uintptr_t(made)));
        }
    }
    return 0;
}

int userdef_do_operation(DBHandle component, int operation, ui_krn_args* arguments) {
    int user_result = 0;
    auto method = reinterpret_cast<ui_userdef_operation_fn>(UserMethod(component, UI_USERDEF_DO_OPERATION));
    // With the bit set, a user method is already running for this component, so an operation it
    // calls on that component goes to the built-in code. Otherwise the user's operation method
    // could call itself without end.
    if (method != nullptr && (Int(component, uiattr::k_ComponentFlags) & kInUserMethod) == 0) {
        int handled = 0;
        va_list storage;
        // The user's method reads from a fork. If it does not handle the operation, the built-in
        // code can still read the arguments from the first one.
        ui_krn_args own = arguments->fork(&storage);
        {
            // The inner block ends the scope as soon as the method returns, so the built-in code
            // below runs with the former flags.
            const InUserMethod scope(component, kInUserMethod);
            user_result = method(DialogName(component), NameOf(component), &handled, operation, &own);
        }
        va_end(storage);
        // The user's result stands alone here, even when it reports a failure.
        if (handled != 0) {
            return user_result;
        }
    }
    int result = 0;
    switch (operation) {
    case kAddComponentOp:
        result = AddComponent(component, arguments);
        break;
    case kDeleteComponentOp: {
        const auto* name = static_cast<const char*>(arguments->next_pointer());
        if (name == nullptr) {
            _ui_msg_error(UI_MSG_APPLICATION, "UserDefined DeleteComponent: Component name is NULL");
            return -1;
        }
        if (DestroyChild(component, name) != 0) {
            _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to destroy component instance of %s under %s",
                          "userdef_do_operation", name, Path(component));
            return -1;
        }
        break;
    }
    case kItemModifyOp:
    case kItemInquireOp:
    case kItemRetrieveOp:
        result = ItemAccess(component, operation, arguments);
        break;
    case kItemDoOperationOp:
        result = ItemDoOperation(component, arguments);
        break;
    default:
        // Operations not listed here go to the method table as it was before this class changed
        // it, and their result replaces the user's.
        return inherited.do_operation != nullptr ? inherited.do_operation(component, operation, arguments) : -1;
    }
    // A built-in failure wins; otherwise the user's result is kept. If the method left the
    // operation unhandled but returned 5, a successful AddComponent returns 5.
    return result == 0 ? user_result : result;
}

int userdef_create_instance(DBHandle component) {
    auto method = reinterpret_cast<ui_userdef_create_fn>(UserMethod(component, UI_USERDEF_CREATE));
    if (method == nullptr) {
        return 0;
    }
    const InUserMethod scope(component, kInUserMethod);
    // The third name is that of the parent key in the tree. The init method below gets the same
    // three names.
    return method(DialogName(component), NameOf(component), NameOf(db_parent_key(component)));
}

// Only the second handle is used. Its user method has the same signature as the create one, but
// comes from word 9 and not word 0.
int userdef_init_instance(DBHandle, DBHandle component, const char*) {
    auto method = reinterpret_cast<ui_userdef_create_fn>(UserMethod(component, UI_USERDEF_INIT));
    if (method == nullptr) {
        return 0;
    }
    const InUserMethod scope(component, kInUserMethod);
    return method(DialogName(component), NameOf(component), NameOf(db_parent_key(component)));
}

} // namespace

int _ui_userdef_get_methods(DBHandle class_key, ui_class_methods*, ui_creation_methods* creation,
                            ui_inst_methods* methods) {
    // A failure here returns before either method table is changed.
    if (_ui_container_class_setup(class_key, nullptr, kUserDefinedDefaults, kUserDefinedApplicationAttrs,
                                  int(std::size(kUserDefinedApplicationAttrs)), "_ui_userdef_get_methods") != 0) {
        return -1;
    }
    _ui_krn_add_available_operations(class_key, kUserDefinedOperations, int(std::size(kUserDefinedOperations)));
    // Must come before the assignments below. Copied after them, inherited.inquire would be
    // userdef_inquire itself, which would then call itself without end.
    inherited = *methods;
    creation->create_instance = userdef_create_instance;
    creation->init_instance = userdef_init_instance;
    methods->force_modify = userdef_force_modify;
    methods->modify = userdef_modify;
    methods->inquire = userdef_inquire;
    methods->do_operation = userdef_do_operation;
    methods->destroy = userdef_destroy;
    methods->refresh_colors = userdef_refresh_colors;
    methods->resize = userdef_resize;
    methods->move_focus = userdef_move_focus;
    methods->get_size = userdef_get_size;
    methods->get_nursery = userdef_get_nursery;
    methods->child_resized = userdef_child_resized;
    methods->child_reposition = userdef_child_reposition;
    methods->child_resize = userdef_child_resize;
    return 0;
}
