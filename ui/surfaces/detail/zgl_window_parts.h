// What the ZGLWindow's files share: its class attributes, the graphics window's functions as bound,
// the frame margins, the views, and the entries the class, input and queue files give each other.
#pragma once

#include "ui/surfaces/zgl_window_api.h"

#include "ui/kernel/methods.h"
#include "ui/resources/db/db.h"

#include <cstdint>

struct uiView;
struct uiGC;
struct uiRect;

namespace zglwin {

enum : int32_t {
    k_ZGLKeyInserted = 600,
    k_ZGLGrabbed = 601,
    k_ZGLChildWindows = 602,
    k_ZGLTopColor = 616,
    k_ZGLBottomColor = 617,
    k_ZGLLastKey = 618,
    k_ZGLLastModifiers = 619,
    k_ZGLWidth = 620,
    k_ZGLHeight = 621,
    k_ZGLTouchHighlight = 622,
    k_ZGLDisplay = 680,
    k_ZGLParent = 681,
    k_ZGLFocus = 682,
    k_ZGLKeysPressed = 696,
    k_ZGLIMEPosition = 697,
};

inline constexpr int32_t kDefaultTopColor = 0x20FBFBFC;
inline constexpr int32_t kDefaultBottomColor = 0x20EEF0F1;
inline constexpr int kFramePart = 192;
inline constexpr int kCursorWords = 10;
// State word bits of _CursorPos.
enum : uint32_t {
    kStateLeft = 0x1, kStateMiddle = 0x2, kStateRight = 0x4, kStateButtons = 0x7,
    kStateDoubleClick = 0x80, kStateKeep = 0x100, kStateXChanged = 0x200, kStateYChanged = 0x400,
    kStateTouch = 0x10000,
};

// The graphics window's functions, taken once (null when not bound).
struct Api {
    ZGLCreateFn create = nullptr;
    ZGLDestroyFn destroy = nullptr;
    ZGLResizeFn resize = nullptr;
    ZGLSetRedrawCBFn set_redraw_cb = nullptr;
    ZGLGetBGColorsFn get_bg_colors = nullptr;
    ZGLGetBGImageFn get_bg_image = nullptr;
    ZGLRecordMouseMotionFn record_mouse_motion = nullptr;
    ZGLMouseCBFn mouse_cb = nullptr;
    ZGLBlockedCBFn blocked_cb = nullptr;
    ZGLSelectionHighlightFn selection_highlight = nullptr;
};
// Whether the first three are bound (asked once, with the notice); the functions taken.
bool _ui_zglwin_api_available();
const Api& api();
// Whether the component translates the graphics window's native input itself (UI_ZGL_OWN_INPUT).
bool own_input();

int Int(DBHandle zgl, int attribute);
void Store(DBHandle zgl, int attribute, intptr_t value);
bool Managed(DBHandle zgl);
void* Window(DBHandle zgl);

struct Margins {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};
Margins MarginsOf(DBHandle zgl);

// The class parts: outer view, graphics view, child views.
uiView* OuterView(DBHandle zgl);
uiView* GraphicsView(DBHandle zgl);

// The graphics area: the image of the graphics window, or the gradient of its colours (or the
// defaults), over the rectangle of the area (area coordinates) at the context's point.
// The graphics area with its corner at (x, y): the graphics window's picture of `wanted` (area
// coordinates; null: the whole area) when `image` and it gives one, else the background gradient.
void draw_graphics_area(DBHandle zgl, uiGC* gc, int x, int y, bool image, const uiRect* wanted = nullptr);

// _CursorPos as ten words (fewer when it holds fewer); the count.
int cursor_words(DBHandle zgl, int32_t out[kCursorWords]);

// The input file.
void install_outer_handlers(uiView* outer);
void install_graphics_handlers(uiView* graphics);
int zglwin_event(DBHandle zgl, int action, uint32_t time, uint32_t key, uint32_t state, int32_t x, int32_t y);
int zglwin_touch_event(DBHandle zgl, int phase_gesture, uint32_t time, uint32_t key, int32_t x, int32_t y,
                       int32_t distance, double angle);
int zglwin_mousewheel(DBHandle zgl, intptr_t x, intptr_t y, intptr_t key, intptr_t flag);
int zglwin_post_callback(DBHandle zgl, int action, int ran);
void set_input_slots(ui_inst_methods* methods, const ui_inst_methods& inherited);
void forget_input(DBHandle zgl);
// A played pointer or key action at (x, y): a button or a key raises the dialog, the pointer moves
// there and the help bubble ends; a button also forgets the last press.
int replay_at(DBHandle zgl, int action, int x, int y);
// Arms a drag at _CursorPos after a left press (ValidDragSite).
void arm_drag(DBHandle zgl);

// The native file: takes over (1) or gives back (0) the native child windows of the graphics area.
void take_native_windows(DBHandle zgl, int flag);

// The queue file.
int zglwin_queue_action(DBHandle zgl, int action);
int zglwin_write_trail_data(DBHandle zgl, void* data);
int zglwin_read_trail_data(DBHandle zgl, intptr_t action, intptr_t data);
void bind_action_functions();
void set_trail_slots(const ui_inst_methods& inherited);

} // namespace zglwin
