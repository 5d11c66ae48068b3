// Free-placed children of the drawing surfaces (DrawingArea, NakedWindow, ZGLWindow): the per-child
// views, the stacking order in _ItemStates, placement by attachments and offsets, the child
// operations and the child slots of the instance methods, and the drag rectangle.
#pragma once

#include "ui/kernel/methods.h"
#include "ui/resources/db/db.h"

#include <cstdint>
#include <vector>

struct uiView;
struct uiRect;
struct uiEvent;
struct uiGC;

// The class parts of a surface (_ClassParts, three words): the outer view, the content view and the
// per-child views indexed by the child's position among the surface's children.
struct SurfaceChildViews {
    std::vector<uiView*> views;
};

// What differs between the surfaces.
struct SurfaceKind {
    const char* class_label; // "DrawingArea": the user-level messages name it
    const char* prefix;      // "drawarea": the internal messages name the function after it
    // The area the children are placed in.
    void (*available)(DBHandle surface, int* width, int* height);
    // Whether the child gets a per-child view of its own.
    bool (*own_view)(DBHandle surface, DBHandle child);
    // Realizes the surface when it has no class parts yet; 0 or -1.
    int (*realize)(DBHandle surface);
    // The system-dependent child-view operations.
    uiView* (*create_child_view)(DBHandle surface, const char* name);
    void (*destroy_child_view)(DBHandle surface, uiView* view);
    void (*restack_child_view)(DBHandle surface, uiView* view, uiView* sibling, const uiRect* rect);
    // Optional: applies what must hold before a component is moved in (its placement attributes from
    // the ReparentComponent list); 0 or -1.
    int (*before_reparent)(DBHandle surface, DBHandle component, ui_krn_args* arguments) = nullptr;
    // Optional: the child at the position was deleted (later children moved down by one).
    void (*child_deleted)(DBHandle surface, int position) = nullptr;
    // The message of an AddComponent without a class, with "<class_label> AddComponent" for its %s.
    const char* no_class_message = "%s: New component class is NULL";
    // Optional: the child's view was restacked.
    void (*child_restacked)(DBHandle surface, DBHandle child, uiView* view) = nullptr;
};

inline constexpr int kSurfaceUnset = -32768;

void** surface_parts(DBHandle surface);
uiView* surface_content_view(DBHandle surface);
SurfaceChildViews* surface_child_views(DBHandle surface);
// The child's position among the surface's children, -1 when it is not one.
int surface_child_position(DBHandle surface, DBHandle child);
// Whether the surfaces accept a child of the class.
bool surface_accepts_class(int class_id);

// The cursor images named by Cursor, DragCursor and IllegalDragCursor, loaded through the surface's
// search path when it is made, destroyed by name when it goes; unnamed ones are passed over.
void surface_load_cursors(DBHandle surface);
void surface_release_cursors(DBHandle surface);
// The creation step the DrawingArea and the NakedWindow share: their cursors loaded.
int nakedwin_create_instance(DBHandle surface);

// The stacking order, topmost first; forget drops a destroyed surface's order.
const std::vector<DBHandle>& surface_stacking_order(DBHandle surface);
void surface_forget(DBHandle surface);

// Moves the child in the stacking order (insert) or takes it out; the child directly above it after
// the move, or the null handle.
DBHandle drawarea_list_child(DBHandle surface, DBHandle child, bool insert);
// Places one child in the rectangle; force makes the kernel resize it.
int drawarea_layout_child(const SurfaceKind& kind, DBHandle surface, DBHandle child, int x, int y, int width,
                         int height, bool force);
// Places the child again with its current position and size, forcing.
int drawarea_resize_child(const SurfaceKind& kind, DBHandle surface, DBHandle child);

// The child operations; results as the operations answer.
int surface_add_component(const SurfaceKind& kind, DBHandle surface, ui_krn_args* arguments);
int surface_delete_component(const SurfaceKind& kind, DBHandle surface, ui_krn_args* arguments);
int surface_reparent_component(const SurfaceKind& kind, DBHandle surface, ui_krn_args* arguments);

// The child slots.
int surface_get_nursery(const SurfaceKind& kind, DBHandle surface, DBHandle child, void** nursery);
int surface_child_resized(const SurfaceKind& kind, DBHandle surface, DBHandle child);
int surface_child_reposition(const SurfaceKind& kind, DBHandle surface, DBHandle child, const ui_krn_point* point);
int surface_child_resize(const SurfaceKind& kind, DBHandle surface, DBHandle child, const ui_krn_size* size);
int surface_pre_reparent_child(const SurfaceKind& kind, DBHandle surface, DBHandle child);
// Fills the five child slots of a surface class with the routines above for its kind.
template <const SurfaceKind& Kind>
void surface_install_child_slots(ui_inst_methods* methods) {
    methods->get_nursery = [](DBHandle surface, DBHandle child, void** nursery) {
        return surface_get_nursery(Kind, surface, child, nursery);
    };
    methods->child_resized = [](DBHandle surface, DBHandle child) { return surface_child_resized(Kind, surface, child); };
    methods->child_reposition = [](DBHandle surface, DBHandle child, void* request) {
        return surface_child_reposition(Kind, surface, child, static_cast<const ui_krn_point*>(request));
    };
    methods->child_resize = [](DBHandle surface, DBHandle child, void* request) {
        return surface_child_resize(Kind, surface, child, static_cast<const ui_krn_size*>(request));
    };
    methods->pre_reparent_child = [](DBHandle surface, DBHandle child) {
        return surface_pre_reparent_child(Kind, surface, child);
    };
}
// Destroys every per-child view and the array, and empties the stacking order.
void surface_drop_child_views(const SurfaceKind& kind, DBHandle surface);

// The children's part in the preferred and minimum size (SizeByContents).
void surface_children_size(DBHandle surface, ui_krn_size* preferred, ui_krn_size* minimum);
// The resize pass over the children for the new outer size (UseAttachments).
void surface_resize_pass(DBHandle surface, int width, int height);
// Places every non-private child that is not realized or has _Resized 0; with unset_only, the
// realized children with an unset position instead.
void surface_place_children(const SurfaceKind& kind, DBHandle surface, bool unset_only);

// A size in the surface's units as device pixels (scaled unless HighDPIEnabled), and back.
int surface_scaled(DBHandle surface, int value);
int surface_unscaled(DBHandle surface, int value);
// Writes two results through the operation's next two output pointers (null ones are skipped); 0.
int surface_out_pair(ui_krn_args* arguments, int first, int second);

// The view of a surface or of a GifWindow: its cursor (Cursor while Sensitive, else the inherited
// one), and its geometry, shown once placed while Visible.
void surface_apply_cursor(DBHandle component, uiView* view);
void surface_place_view(DBHandle component, uiView* view, const uiRect& rect);
// Handlers of such a view: the help bubble hears of the pointer while the component is Sensitive,
// of an enter or leave only when bit 2 of the crossing's detail is clear.
int surface_view_enter(uiView* view, uiEvent* event);
int surface_view_leave(uiView* view, uiEvent* event);
int surface_view_motion(uiView* view, uiEvent* event);
// What a modification changes on such a view: Visible shows or hides it, Sensitive and Cursor set its
// cursor, the colours repaint it, MouseInput makes it transparent to the pointer.
void surface_view_modified(DBHandle component, uiView* view, int attribute);
// Destroys the view of a component that is one view and its parts block, and clears _ClassParts; 0.
int surface_destroy_view_parts(DBHandle component);
// A per-child view made on top inside the parent view; it shows the surface's background under its
// child (opaque unless BackgroundColor is 255 or -1). Null when it cannot be made.
uiView* surface_make_child_view(DBHandle surface, uiView* parent);
// A per-child view placed (when given a rectangle; shown once it has an area) and stacked under the
// parent view just below the sibling, or on top.
void surface_restack_view(uiView* parent, uiView* view, uiView* sibling, const uiRect* rect);

// The button actions: the arm of an arm or disarm, the disarm of an arm, and the activate or double
// click that follows a release of the arm.
int surface_arm_of(int action);
int surface_disarm_of(int arm);
int surface_activate_of(int arm, bool double_click);

// Draws every visible child (the lowest first) that overlaps the area (context coordinates) over what
// the context holds there, each through its own foreground drawing into a copy of what lies under it.
void surface_draw_children(DBHandle surface, uiGC* gc, const uiRect& area);

// Components told when whether their dialog can take input changes (the dialog's kernel action 130):
// `tell` gets 1 while a modal dialog blocks it, else 0. Watching again changes nothing; the last to stop
// watching a dialog removes the record.
using SurfaceBlockedFn = void (*)(DBHandle component, int blocked);
void surface_watch_blocking(DBHandle component, bool watch, SurfaceBlockedFn tell);

// Replays a pointer action (MOVE, ENTER, a button action) recorded at the point, relative to the
// surface: open menus are closed, the pointer moves there, the help bubble hears of an enter, and an arm
// or disarm waits the trail's pacing delay. The move's result.
int surface_replay_pointer(DBHandle surface, int action, int x, int y);

// The drag rectangle (_Rectangle).
int surface_modify_rectangle(DBHandle surface, intptr_t value);
int surface_inquire_rectangle(DBHandle surface, void* value);
void surface_free_rectangle(DBHandle surface);
