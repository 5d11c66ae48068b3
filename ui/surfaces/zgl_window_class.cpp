// The ZGLWindow class: registration, attributes and defaults, the binding of the graphics window's
// functions, its window level (an outer view with the frame, a graphics view inside it, per-child
// views), creation and destruction of the graphics window, resizing, the background and the redraw
// callback, modify and inquire, and the operations.
#include "ui/surfaces/zgl_window.h"
#include "ui/surfaces/detail/zgl_window_parts.h"
#include "ui/surfaces/surface_children.h"

#include "coretools/bind.h"
#include "platform/win/gdi.h"
#include "platform/win/user.h"
#include "ui/events/hidden_env.h"
#include "ui/events/help_bubble.h"
#include "ui/events/settings/display.h"
#include "ui/events/startup_services.h"
#include "ui/graphics/base/images.h"
#include "ui/graphics/draw/gc.h"
#include "ui/graphics/images/image.h"
#include "ui/graphics/styles/styles.h"
#include "ui/kernel/action_dispatch.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/args.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/desktop_hooks.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/focus.h"
#include "ui/kernel/genclass.h"
#include "ui/kernel/images.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/msg/msg.h"
#include "ui/native/routing.h"
#include "ui/native/views.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace zglwin {

using namespace uiattr;

// Component state lives in the attribute store, not in C++ members, so each call reads the value
// as it is now. Code that needs the value from before a Store must keep its own copy first, as
// zglwin_resize does with the old content size.
int Int(DBHandle zgl, int attribute) {
    return _ui_attr_retrieve_int(zgl, attribute);
}

// Writes straight to the store, without the check, after and native steps that zglwin_modify hands
// to _ui_genclass_modify. That lets the component set attributes its own check refuses, such as
// k_ZGLWindow, but a caller that needs views or sizes to follow the new value must update them
// itself.
void Store(DBHandle zgl, int attribute, intptr_t value) {
    _ui_attr_modify(zgl, attribute, value, 0);
}

bool Managed(DBHandle zgl) {
    return _ui_krn_is_managed(zgl) == 1;
}

// Null before the graphics window is created, after it is destroyed and when its creation failed.
// The methods below therefore test this handle before they pass it to a function of the api table.
void* Window(DBHandle zgl) {
    return _ui_attr_retrieve_ptr(zgl, k_ZGLWindow);
}

// The frame's thickness on each side, asked from the style on each call so that a style change
// shows at once. An undecorated component gets the default Margins. Sizes of the whole component
// (k_Width, k_Height) include these margins; sizes of the graphics area (k_ZGLWidth, k_ZGLHeight)
// do not.
Margins MarginsOf(DBHandle zgl) {
    Margins m;
    if (Int(zgl, kDecorated) != 0) {
        int32_t out[4] = {};
        _ui_style_get_margins(std::max(0, Int(zgl, k_StyleID)), kFramePart, out);
        m = Margins{out[0], out[1], out[2], out[3]};
    }
    return m;
}

// The class parts are the array SysCreate allocates: slot 0 is the outer view with the frame, slot
// 1 the graphics view inside it. Both accessors give null until that array exists.
uiView* OuterView(DBHandle zgl) {
    void** parts = surface_parts(zgl);
    return parts != nullptr ? static_cast<uiView*>(parts[0]) : nullptr;
}

uiView* GraphicsView(DBHandle zgl) {
    void** parts = surface_parts(zgl);
    return parts != nullptr ? static_cast<uiView*>(parts[1]) : nullptr;
}

// Fills all kCursorWords entries, with zeros where the attribute holds fewer words, so a caller
// may read any of them. The result is the stored count, not the copied one: with two words stored,
// out gets those two and then zeros, and 2 comes back; with no words stored the result is 0.
int cursor_words(DBHandle zgl, int32_t out[kCursorWords]) {
    int32_t* words = nullptr;
    const int count = _ui_attr_retrieve(zgl, k_CursorPos, &words);
    const int n = words != nullptr ? std::clamp(count, 0, kCursorWords) : 0;
    for (int i = 0; i < kCursorWords; ++i) {
        out[i] = i < n ? words[i] : 0;
    }
    return words != nullptr ? count : 0;
}

// ---------------------------------------------------------------- binding

namespace {

// One table for all ZGLWindows of the process. Being static it starts zeroed, so a function that
// was not bound reads as null.
Api bound;
// Both answers below are worked out once: -1 means not asked yet, 0 no, 1 yes. Names bound after
// the first question are not noticed.
int available = -1;
int own = -1;

// The result of ozm_call for a bound name is taken as the function's address. An unbound name
// gives null, which marks an optional function as absent.
template <typename F> F Take(const char* name) {
    return ozm_is_bound(name) ? reinterpret_cast<F>(reinterpret_cast<void (*)()>(ozm_call(name))) : nullptr;
}

void zglwin_redraw_cb(void* window, uintptr_t component);

} // namespace

// Looks the graphics window's functions up on the first call and answers from the cached result
// afterwards. Create, destroy and resize must all be bound; if one is missing, the whole table
// stays empty and the component runs without a graphics window.
bool _ui_zglwin_api_available() {
    if (available >= 0) {
        return available == 1;
    }
    if (ozm_is_bound(kZGLCreateName) && ozm_is_bound(kZGLDestroyName) && ozm_is_bound(kZGLResizeName)) {
        bound.create = Take<ZGLCreateFn>(kZGLCreateName);
        bound.destroy = Take<ZGLDestroyFn>(kZGLDestroyName);
        bound.resize = Take<ZGLResizeFn>(kZGLResizeName);
        // From here on the functions are optional and may come back null, so each use has to test
        // its pointer. The three above need no such test once this function has answered true.
        bound.set_redraw_cb = Take<ZGLSetRedrawCBFn>(kZGLSetRedrawCBName);
        bound.get_bg_colors = Take<ZGLGetBGColorsFn>(kZGLGetBGColorsName);
        bound.get_bg_image = Take<ZGLGetBGImageFn>(kZGLGetBGImageName);
        bound.record_mouse_motion = Take<ZGLRecordMouseMotionFn>(kZGLRecordMouseMotionName);
        bound.mouse_cb = Take<ZGLMouseCBFn>(kZGLMouseCBName);
        bound.blocked_cb = Take<ZGLBlockedCBFn>(kZGLBlockedCBName);
        bound.selection_highlight = Take<ZGLSelectionHighlightFn>(kZGLSelectionHighlightName);
        // The callback is handed over once for the process, not once per window; the component
        // word it is called with tells zglwin_redraw_cb which ZGLWindow is meant.
        if (bound.set_redraw_cb != nullptr) {
            bound.set_redraw_cb(zglwin_redraw_cb);
        }
        available = 1;
        // The two pieces join into one word: "U" gives "Using embedded ZGLWindow API", and "Not u"
        // below gives "Not using embedded ZGLWindow API".
        _ui_msg_info(UI_MSG_INTERNAL, "%ssing embedded ZGLWindow API", "U");
    } else {
        available = 0;
        _ui_msg_info(UI_MSG_INTERNAL, "%ssing embedded ZGLWindow API", "Not u");
    }
    return available == 1;
}

// Asking for availability first makes sure the lookup has run, so a caller never sees the table
// before it is filled.
const Api& api() {
    _ui_zglwin_api_available();
    return bound;
}

// At class level 0 the answer is yes without looking further; at other levels a hidden environment
// setting decides. The answer is kept, so a later change of the setting has no effect in this
// process.
bool own_input() {
    if (own < 0) {
        if (_ui_sysdep_class_level() == 0) {
            own = 1;
        } else {
            const char* value = _ui_getenv_hidden(ui_hide("UI_ZGL_OWN_INPUT"));
            // strchr also finds the terminating null of "TtYy", so an empty value would count as a
            // match; the test of value[0] rules that out. Only the first character matters: "true"
            // and "Yes" both switch it on, "1" does not.
            own = value != nullptr && std::strchr("TtYy", value[0]) != nullptr && value[0] != '\0' ? 1 : 0;
        }
    }
    return own == 1;
}

namespace {

// Passed as a width or height to SetContentSize and SetContentMinSize. Being negative, it leaves
// the stored value alone and just has the outer size worked out again.
constexpr int kKeep = -32768;
// As a child's background colour this means it has none and shows what lies beneath it, so such
// children must be repainted when the graphics area changes.
constexpr int32_t kNoColour = 255;

// The last three codes are not listed in kOperations. Of those, zglwin_do_operation still handles
// the take-focus and replay operations before it falls back to the inherited method.
enum : int32_t {
    kGetCursorPosOp = 2075, kGetKeyPressedOp = 2076, kInsertKeyOp = 2173, kAddComponentOp = 2053,
    kDeleteComponentOp = 2085, kReparentComponentOp = 2368, kSetFontOp = 2121, kSetImePositionOp = 2353,
    kGetContentSizeOp = 2077, kGetContentMinSizeOp = 2081, kSetContentSizeOp = 2078, kSetContentMinSizeOp = 2082,
    kTakeFocusOnActionOp = 2137, kReplayActionOp = 2182, kMoveCursorOp = 2184,
};

const ui_class_attr_name kAttrNames[] = {
    {k_ZGLKeyInserted, "_ZGLKeyInserted"},
    {k_ZGLGrabbed, "_ZGLGrabbed"},
    {k_ZGLChildWindows, "_ZGLChildWindows"},
    {k_ZGLTopColor, "_ZGLTopColor"},
    {k_ZGLBottomColor, "_ZGLBottomColor"},
    {k_ZGLLastKey, "_ZGLLastKey"},
    {k_ZGLLastModifiers, "_ZGLLastModifiers"},
    {k_ZGLWidth, "_ZGLWidth"},
    {k_ZGLHeight, "_ZGLHeight"},
    {k_ZGLTouchHighlight, "_ZGLTouchHighlight"},
    {k_ZGLDisplay, "_ZGLDisplay"},
    {k_ZGLParent, "_ZGLParent"},
    {k_ZGLFocus, "_ZGLFocus"},
    {k_ZGLKeysPressed, "_ZGLKeysPressed"},
    {k_ZGLIMEPosition, "_ZGLIMEPosition"},
    {UI_ATTR_NONE, nullptr},
};
static_assert(std::size(kAttrNames) == 16, "the 15 class attributes of a ZGLWindow and the end mark");

// The default table holds integer words, so a double goes in by its address. The constant must
// therefore outlive the class registration, which its static storage ensures.
const double kUnsetFontSize = 0.0;

const ui_attr_default kDefaults[] = {
    {kAttachLeft, 1},
    {kAttachRight, 1},
    {kAttachTop, 1},
    {kAttachBottom, 1},
    {kHorzOffset, -1},
    {kVertOffset, -1},
    {kTopOffset, -1},
    {kBottomOffset, -1},
    {kLeftOffset, -1},
    {kRightOffset, -1},
    {k_Width, -1},
    {k_Height, -1},
    {kWidthGroup, 0},
    {kHeightGroup, 0},
    {k_ClassParts, 0},
    {k_ZGLDisplay, 0},
    {k_ZGLParent, 0},
    {k_ZGLFocus, 0},
    {kHelpType, 2},
    {kHelpText, ui_default_empty_wide},
    {kVisible, 1},
    {kMapped, 0},
    {kMouseInput, 1},
    {kSensitive, 1},
    {kCursor, ui_default_empty_text},
    {kStyle, ui_default_empty_text},
    {kStyleAware, 0},
    {k_StyleID, 0},
    {kFontClass, 0},
    {k_Font, ui_default_no_handle},
    {kFontName, ui_default_empty_text},
    {kFontStyle, 0},
    {kFontSize, reinterpret_cast<intptr_t>(&kUnsetFontSize)},
    {k_UserData, 0},
    {kForegroundColor, 21},
    {kBackgroundColor, 20},
    {kAllowMouseWheel, 1},
    {kDefaultButtonAction, 1},
    {kModalOverride, 0},
    {kAlwaysAllowEvents, 0},
    {k_ZGLWindow, 0},
    {kZGLCallbacks, 1},
    {kTracking, 0},
    {k_AllowChording, 0},
    {k_AllowKeyChording, 0},
    {k_AllowGestures, 1},
    {k_AllowTouchDrag, 0},
    {kNakedWidth, 100},
    {kNakedHeight, 100},
    {k_ZGLWidth, 100},
    {k_ZGLHeight, 100},
    {kNakedMinWidth, -1},
    {kNakedMinHeight, -1},
    {kValidDragSite, 0},
    {kValidDropSite, 1},
    {kValidDropTypes, 0},
    {kDragCursor, intptr_t("UI drag move cursor image")},
    {kIllegalDragCursor, intptr_t("UI illegal cursor image")},
    {k_DragItem, ui_default_empty_text},
    {k_Rectangle, 0},
    {kDecorated, 1},
    {kKeyboardInput, 0},
    {k_KeyPressed, 0},
    {k_CursorPos, 0},
    {k_ZGLLastKey, 0},
    {k_ZGLLastModifiers, 0},
    {k_ZGLKeysPressed, 0},
    {k_ZGLKeyInserted, 0},
    {k_ZGLGrabbed, 0},
    {k_ZGLTouchHighlight, -1},
    {k_ItemStates, 0},
    {k_Highlight, 0},
    {kDoubleBuffered, 0},
    {k_ZGLTopColor, kDefaultTopColor},
    {k_ZGLBottomColor, kDefaultBottomColor},
    {kUseAttachments, 0},
    {kUseOffsets, 0},
    {kSizeByContents, 0},
    {kHighDPIEnabled, 1},
    {k_ZGLIMEPosition, 0},
    {k_ZGLChildWindows, 0},
    {k_OzmeWindow, 0},
    {UI_ATTR_NONE, 0},
};
static_assert(std::size(kDefaults) == 83, "the class defaults of a ZGLWindow and the end mark");

const int32_t kApplicationAttrs[] = {
    kWidthGroup,     kHeightGroup,      kHelpType,        kHelpText,        kVisible,
    kMapped,         kMouseInput,       kSensitive,       kCursor,          kStyle,
    kStyleAware,     kFontClass,        kFontName,        kFontStyle,       kFontSize,
    k_UserData,      kForegroundColor,  kBackgroundColor, kZGLCallbacks,    kTracking,
    k_AllowChording, k_AllowKeyChording, k_AllowGestures, k_AllowTouchDrag, k_OzmeWindow,
    kNakedWidth,     kNakedHeight,      kNakedMinWidth,   kNakedMinHeight,  kValidDragSite,
    kValidDropSite,  kValidDropTypes,   kDragCursor,      kIllegalDragCursor, k_DragItem,
    k_Rectangle,     kDecorated,        kAllowMouseWheel, kDefaultButtonAction, kKeyboardInput,
    kModalOverride,  kAlwaysAllowEvents, k_KeyPressed,    k_ZGLWindow,      kUseAttachments,
    kUseOffsets,     kSizeByContents,   kHighDPIEnabled,  kDoubleBuffered,
};
static_assert(std::size(kApplicationAttrs) == 49, "the application attributes of a ZGLWindow");

const int32_t kOperations[] = {
    kGetCursorPosOp,     kGetKeyPressedOp,  kInsertKeyOp,      kAddComponentOp,
    kDeleteComponentOp,  kReparentComponentOp, kSetFontOp,     kSetImePositionOp,
    kGetContentSizeOp,   kGetContentMinSizeOp, kSetContentSizeOp, kSetContentMinSizeOp,
};
static_assert(std::size(kOperations) == 12, "the operations a ZGLWindow adds");

const int32_t kTrailActions[] = {
    UI_FOCUSIN_ACTION,          UI_FOCUSOUT_ACTION,       UI_KEY_ACTION,           UI_MOVE_ACTION,
    UI_ENTER_ACTION,            UI_EXIT_ACTION,           UI_LBUTTON_ARM_ACTION,   UI_LBUTTON_DISARM_ACTION,
    UI_LBUTTON_ACTIVATE_ACTION, UI_LBUTTON_DBLCLK_ACTION, UI_MBUTTON_ARM_ACTION,   UI_MBUTTON_DISARM_ACTION,
    UI_MBUTTON_ACTIVATE_ACTION, UI_MBUTTON_DBLCLK_ACTION, UI_RBUTTON_ARM_ACTION,   UI_RBUTTON_DISARM_ACTION,
    UI_RBUTTON_ACTIVATE_ACTION, UI_RBUTTON_DBLCLK_ACTION, UI_WHEEL_ACTION,
};
static_assert(std::size(kTrailActions) == 19, "the trail actions of a ZGLWindow");

// zglwin_create_instance loads these cursors as a user and zglwin_destroy drops that use again.
// Both loop over this one list so that loads and drops cover the same attributes.
const int kCursorAttrs[] = {kCursor, kDragCursor, kIllegalDragCursor};

// The method table as it was before _ui_zglwin_get_methods replaced entries in it. Overrides here
// call on to these pointers, testing for null since a slot may be empty.
ui_inst_methods inherited{};

std::string Path(DBHandle zgl) {
    const char* path = _ui_msg_component_path(zgl);
    return path != nullptr ? path : "?";
}

bool Realized(DBHandle zgl) {
    return surface_parts(zgl) != nullptr;
}

// A colour word of the graphics window (red high, blue low) as a toolkit colour.
int32_t ToolkitColour(int32_t word) {
    // Red and blue change places and bit 24 is set. For example 0x112233 splits into r 0x11, g
    // 0x22, b 0x33 and becomes 0x1332211. The ignored top byte of the input is masked away.
    const uint32_t r = (uint32_t(word) >> 16) & 0xFF;
    const uint32_t g = (uint32_t(word) >> 8) & 0xFF;
    const uint32_t b = uint32_t(word) & 0xFF;
    return int32_t(0x1000000u | (b << 16) | (g << 8) | r);
}

void Colours(DBHandle zgl, int32_t* top, int32_t* bottom) {
    *top = kDefaultTopColor;
    *bottom = kDefaultBottomColor;
    // The defaults are in place before the call, so they stand when there is no window or no
    // colour function. They are written again on failure because the function may have changed one
    // of the two words before it gave up.
    void* window = Window(zgl);
    if (_ui_zglwin_api_available() && window != nullptr && api().get_bg_colors != nullptr &&
        api().get_bg_colors(window, top, bottom) != 0) {
        *top = kDefaultTopColor;
        *bottom = kDefaultBottomColor;
    }
}

constexpr const char* kBackgroundImage = "UI ZGLWindow Background Image";

// The graphics window's picture of the rectangle (area coordinates), drawn with the area's corner at
// the context's point x, y; false when it gave none. The picture passes through one named image that
// holds the buffer only while it draws.
bool DrawImage(DBHandle zgl, uiGC* gc, int x, int y, const uiRect& rect) {
    // Every condition is checked before the graphics window is asked for pixels: the rectangle
    // must lie wholly inside the area, and an area without width or height has no picture. A false
    // result makes draw_graphics_area paint the gradient instead.
    void* window = Window(zgl);
    const int width = Int(zgl, k_ZGLWidth);
    const int height = Int(zgl, k_ZGLHeight);
    if (!_ui_zglwin_api_available() || window == nullptr || api().get_bg_image == nullptr || width <= 0 || height <= 0 ||
        rect.x < 0 || rect.y < 0 || rect.x + rect.width > width || rect.y + rect.height > height) {
        return false;
    }
    const Margins m = MarginsOf(zgl);
    const int32_t size[2] = {Int(zgl, k_Width), Int(zgl, k_Height)};
    const int32_t origin[2] = {m.left, m.top};
    // The graphics window wants inclusive right and bottom edges, hence the minus one: a rectangle
    // at 10, 20 of 100 by 50 pixels becomes 10, 20, 109, 69.
    const int32_t box[4] = {rect.x, rect.y, rect.x + rect.width - 1, rect.y + rect.height - 1};
    uint32_t* pixels = nullptr;
    if (api().get_bg_image(window, size, origin, box, &pixels) != 0 || pixels == nullptr) {
        // A buffer may have been handed over even though the call reported failure, so it is freed
        // here too; free accepts null.
        std::free(pixels);
        return false;
    }
    // The named entry is made on first use and kept for later draws by any ZGLWindow. Between
    // draws it has size 0 by 0 and no pixels.
    DBHandle image = _ui_krn_image_handle(kBackgroundImage);
    if (image == DB_NULL_HANDLE) {
        // Device pixels: never scaled for the display.
        image = _ui_krn_image_add(kBackgroundImage, 0);
        if (image != DB_NULL_HANDLE) {
            _ui_krn_image_set_flag(image, UI_IMAGE_SCRATCH | UI_IMAGE_UNSCALED);
            _ui_krn_image_set_info(image, 0, 0, 32, -1, nullptr);
        }
    }
    if (image == DB_NULL_HANDLE) {
        std::free(pixels);
        return false;
    }
    // The graphics window gives B, G, R and a spare byte; images hold R, G, B, A.
    auto* bytes = reinterpret_cast<uint8_t*>(pixels);
    // The loop covers the whole area, not just the wanted rectangle, because the buffer holds area
    // width times area height pixels. A pixel stored as B, G, R, x becomes R, G, B, 255, which
    // makes it fully opaque.
    for (size_t i = 0; i < size_t(width) * size_t(height); ++i) {
        uint8_t* p = bytes + i * 4;
        std::swap(p[0], p[2]);
        p[3] = 255;
    }
    _ui_krn_image_set_info(image, width, height, 32, -1, pixels);
    // The clip added below must not outlast this draw. SaveDC gives 0 when it fails, and without a
    // device context it is not called; in both cases the picture is drawn unclipped and nothing is
    // restored.
    const int saved = gc->dc != nullptr ? plat::win::SaveDC(gc->dc) : 0;
    if (saved != 0) {
        // The picture is placed by the area's corner and drawn whole, so this clip limits the
        // output to the wanted part. With the corner at 5, 5 and a part starting at 10, 20, the
        // clip starts at 15, 25 in the context.
        const uiRect into{x + rect.x, y + rect.y, rect.width, rect.height};
        plat::win::Hrgn clip = _ui_gfx_create_rect_region(&into);
        _ui_gfx_and_logical_clip(gc, clip);
        _ui_gfx_destroy_region(&clip);
    }
    uiImageDesc desc;
    desc.handle = image;
    desc.name = kBackgroundImage;
    desc.x = x;
    desc.y = y;
    desc.gc = gc;
    const bool drawn = _ui_image_draw(&desc, UI_DRAW_OPAQUE) == 0;
    if (saved != 0) {
        plat::win::RestoreDC(gc->dc, saved);
    }
    // The natives go first, then the buffer is taken back from the entry.
    _ui_image_destroy(image);
    _ui_image_drop_variants(image, 0);
    _ui_krn_image_set_info(image, 0, 0, 32, -1, nullptr);
    std::free(pixels);
    return drawn;
}

enum : int { kNormalState = 0, kHotState = 1, kFocusedState = 3, kDisabledState = 4 };

// The order of the tests is the precedence: an insensitive component shows disabled even while
// highlighted or focused, and a highlight wins over focus. Focus is looked for on the outer view,
// since that is where zglwin_set_focus puts it.
int FrameState(DBHandle zgl) {
    if (Int(zgl, kSensitive) == 0) {
        return kDisabledState;
    }
    if (Int(zgl, k_Highlight) != 0) {
        return kHotState;
    }
    uiView* outer = OuterView(zgl);
    return outer != nullptr && _ui_view_get_focus() == outer ? kFocusedState : kNormalState;
}

void DrawFrame(DBHandle zgl, uiGC* gc, const uiRect& rect) {
    // With four zero margins there is no frame to see, which is also how an undecorated component
    // is skipped.
    const Margins m = MarginsOf(zgl);
    if (m.left == 0 && m.top == 0 && m.right == 0 && m.bottom == 0) {
        return;
    }
    _ui_style_draw_part(gc, std::max(0, Int(zgl, k_StyleID)), kFramePart, FrameState(zgl), &rect, nullptr, nullptr);
}

} // namespace

void draw_graphics_area(DBHandle zgl, uiGC* gc, int x, int y, bool image, const uiRect* wanted) {
    // Paints the graphics area with its corner at x, y of the context. If image is set, the
    // graphics window's own picture is tried first; without one, or when it cannot be had, a
    // gradient between the two background colours is painted.
    const uiRect area{0, 0, Int(zgl, k_ZGLWidth), Int(zgl, k_ZGLHeight)};
    if (area.width <= 0 || area.height <= 0) {
        return;
    }
    const uiRect part = wanted != nullptr ? *wanted : area;
    if (image && DrawImage(zgl, gc, x, y, part)) {
        return;
    }
    int32_t top = 0;
    int32_t bottom = 0;
    Colours(zgl, &top, &bottom);
    // The gradient spans the full area even when only a part was wanted. Were it fitted to the
    // part, its colours would start over there and not match the surrounding pixels.
    const uiRect rect{x, y, area.width, area.height};
    _ui_gfx_fill_gradient(gc, &rect, nullptr, 1, ToolkitColour(top), ToolkitColour(bottom));
}

namespace {

// ---------------------------------------------------------------- redraw callback and blocking

// Mode bit 0 asks for a repaint, bit 1 paints at once.
void RepaintTransparentChildren(DBHandle zgl, int mode) {
    for (DBHandle child = db_first_subkey(zgl); child != DB_NULL_HANDLE; child = db_next_subkey(zgl, child)) {
        // Subkeys that are not components, private components and children with a background
        // colour of their own are passed over: a change beneath them does not show through.
        if (_ui_krn_get_class_id(child) < 0 || _ui_krn_is_private_class(child) == 1 ||
            Int(child, kBackgroundColor) != kNoColour) {
            continue;
        }
        // A child's view is found by its position among the surface's children. The position may
        // be missing, lie beyond the list or have an empty slot when the child has no view yet,
        // and each of these cases is skipped.
        const int position = surface_child_position(zgl, child);
        SurfaceChildViews* views = surface_child_views(zgl);
        if (views == nullptr || position < 0 || size_t(position) >= views->views.size() ||
            views->views[size_t(position)] == nullptr) {
            continue;
        }
        uiView* view = views->views[size_t(position)];
        _ui_view_invalidate(view, nullptr);
        if ((mode & 2) != 0) {
            _ui_view_redraw(view);
        }
    }
}

void zglwin_redraw_cb(void*, uintptr_t component) {
    // The graphics window may call back with a component that has been destroyed or has no views,
    // so the key is checked before any attribute is read.
    const auto zgl = DBHandle(component);
    if (!db_key_is_valid(zgl) || !Realized(zgl)) {
        return;
    }
    int mode = 1;
    if (Int(zgl, kDoubleBuffered) != 0) {
        // Painted at once, except while a trail plays or a modal hook holds the screen.
        mode = _ui_trail_playback_active() != 0 || _ui_modal_hook_active() != 0 ? 1 : 3;
    } else {
        // Without double buffering the area's look is judged by its two background colours. When
        // both equal the ones stored at the last redraw there is nothing to repaint; otherwise the
        // new pair is stored for the next comparison.
        int32_t top = 0;
        int32_t bottom = 0;
        Colours(zgl, &top, &bottom);
        if (top == Int(zgl, k_ZGLTopColor) && bottom == Int(zgl, k_ZGLBottomColor)) {
            return;
        }
        Store(zgl, k_ZGLTopColor, top);
        Store(zgl, k_ZGLBottomColor, bottom);
    }
    // The headless graphics window draws off the screen: the area shows its picture or colours.
    if (uiView* graphics = GraphicsView(zgl)) {
        _ui_view_invalidate(graphics, nullptr);
    }
    RepaintTransparentChildren(zgl, mode);
}

void TellBlocked(DBHandle zgl, int blocked) {
    void* window = Window(zgl);
    if (window != nullptr && api().blocked_cb != nullptr) {
        api().blocked_cb(window, blocked);
    }
}

void WatchBlocking(DBHandle zgl, bool watch) {
    surface_watch_blocking(zgl, watch, TellBlocked);
}

// ---------------------------------------------------------------- the window level

void PaintOuter(uiView* view, uiGC* gc) {
    DrawFrame(view->component, gc, uiRect{0, 0, view->width, view->height});
    _ui_krn_child_overlap_notify(view->component, 0);
}

void PaintGraphics(uiView* view, uiGC* gc) {
    // The headless graphics window draws off the screen: its picture is shown here.
    draw_graphics_area(view->component, gc, 0, 0, true);
}

// Builds the two views beneath the parent's nursery and records them in k_ClassParts, which is
// what Realized tests. At a class level other than 4 it makes no views and still returns 0, so a
// caller that depends on views must test Realized as well, as Realize does.
int SysCreate(DBHandle zgl, bool with_api) {
    if (_ui_sysdep_class_level() != 4) {
        return 0;
    }
    void* nursery = nullptr;
    if (_ui_krn_get_nursery(_ui_krn_logical_parent(zgl), zgl, &nursery) == -1 || nursery == nullptr) {
        return -1;
    }
    uiViewClass outer_class;
    outer_class.draw = PaintOuter;
    uiViewClass graphics_class;
    graphics_class.draw = PaintGraphics;
    uiView* outer = _ui_view_create(sizeof(uiView), &outer_class);
    uiView* graphics = _ui_view_create(sizeof(uiView), &graphics_class);
    if (outer == nullptr || graphics == nullptr) {
        // Either view may have been made when the other failed, so both are handed back before the
        // failure is reported.
        _ui_view_destroy(&outer);
        _ui_view_destroy(&graphics);
        return -1;
    }
    outer->component = zgl;
    graphics->component = zgl;
    install_outer_handlers(outer);
    install_graphics_handlers(graphics);
    _ui_view_set_opaque(outer, 0);
    // The outer view goes under the nursery and the graphics view under the outer one, so moving
    // the outer view carries the graphics area along and the graphics view's geometry is relative
    // to the frame.
    _ui_view_reparent(static_cast<uiView*>(nursery), outer, 1, nullptr);
    _ui_view_reparent(outer, graphics, 1, nullptr);
    // The second argument is the hidden flag, so 0 shows the view; SysModify passes 1 to hide one.
    _ui_view_show(graphics, 0);
    // The order of the slots is what OuterView and GraphicsView rely on. The component owns the
    // array, and SysDestroy releases it with delete[].
    void** parts = new void* [3] { outer, graphics, nullptr };
    Store(zgl, k_ClassParts, intptr_t(parts));
    // The graphics window needs a native window as its parent, so one is added here and its handle
    // stored in k_ZGLParent, where zglwin_create_instance reads it for the create call. Setting
    // k_ZGLChildWindows gives every child a native window too, through OwnView and
    // SysCreateChildView.
    if (with_api) {
        _ui_view_add_window(graphics);
        const plat::win::Hwnd hwnd = graphics->window != nullptr ? graphics->window->hwnd : nullptr;
        Store(zgl, k_ZGLDisplay, 0);
        Store(zgl, k_ZGLParent, intptr_t(hwnd));
        Store(zgl, k_ZGLChildWindows, 1);
    }
    _ui_view_set_mouse_transparent(outer, Int(zgl, kMouseInput) == 0 ? 1 : 0);
    _ui_view_set_chorded_press(graphics, Int(zgl, k_AllowChording) != 0 ? 1 : 0);
    _ui_view_set_text_input(outer, Int(zgl, kKeyboardInput) != 0 ? 1 : 0);
    surface_apply_cursor(zgl, graphics);
    return 0;
}

// The views go from the inside out, and k_ClassParts is cleared last so that Realized turns false
// and a second call does nothing.
int SysDestroy(DBHandle zgl) {
    void** parts = surface_parts(zgl);
    if (parts == nullptr) {
        return 0;
    }
    auto* graphics = static_cast<uiView*>(parts[1]);
    auto* outer = static_cast<uiView*>(parts[0]);
    _ui_view_destroy(&graphics);
    _ui_view_destroy(&outer);
    delete[] parts;
    Store(zgl, k_ClassParts, 0);
    return 0;
}

// Carries one changed attribute over to the views, taking its value from the store, so the store
// must hold the new value before the call. Without views there is nothing to do; SysCreate applies
// the mouse, chording, text input and cursor settings when it makes them.
int SysModify(DBHandle zgl, int attribute) {
    uiView* outer = OuterView(zgl);
    uiView* graphics = GraphicsView(zgl);
    if (outer == nullptr || graphics == nullptr) {
        return 0;
    }
    switch (attribute) {
    case kVisible: {
        const int hidden = Int(zgl, kVisible) == 0 ? 1 : 0;
        // The view is touched only when its hidden flag differs from the attribute, so storing the
        // same visibility again does not show or hide it anew.
        if (int(outer->hidden != 0) != hidden) {
            _ui_view_show(outer, hidden);
        }
        break;
    }
    case kSensitive:
    case kCursor:
        surface_apply_cursor(zgl, graphics);
        _ui_view_invalidate(outer, nullptr);
        break;
    case kKeyboardInput:
        // Text input is on while the attribute asks for it and a key action is set, since without
        // such an action nobody would receive the keys.
        _ui_view_set_text_input(outer, Int(zgl, kKeyboardInput) != 0 &&
                                               _ui_krn_action_is_set(zgl, UI_KEY_ACTION) == 1 ? 1 : 0);
        break;
    case kForegroundColor:
    case kBackgroundColor:
        _ui_view_invalidate(outer, nullptr);
        _ui_view_invalidate(graphics, nullptr);
        break;
    case k_AllowChording:
        _ui_view_set_chorded_press(graphics, Int(zgl, k_AllowChording) != 0 ? 1 : 0);
        break;
    case kMouseInput:
        _ui_view_set_mouse_transparent(outer, Int(zgl, kMouseInput) == 0 ? 1 : 0);
        break;
    case k_ZGLIMEPosition:
        // The input method's position matters only where typing goes, so an unfocused component
        // does not move it.
        if (_ui_view_get_focus() == outer) {
            _ui_view_update_ime(outer);
        }
        break;
    default:
        return 0;
    }
    return 0;
}

// The content rectangle is relative to the outer view, whereas the outer rectangle is relative to
// the surface that holds the component. Missing views are an error at class level 4; at other
// levels the call has no effect and succeeds.
int SysSetGeometry(DBHandle zgl, const uiRect& outer_rect, const uiRect& content_rect) {
    uiView* outer = OuterView(zgl);
    uiView* graphics = GraphicsView(zgl);
    if (outer == nullptr || graphics == nullptr) {
        return _ui_sysdep_class_level() == 4 ? -1 : 0;
    }
    _ui_view_set_geometry(graphics, &content_rect, 1, 1);
    surface_place_view(zgl, outer, outer_rect);
    return 0;
}

// Enables the graphics area's native window for input (1) or disables it (0); the graphics window's
// own native windows are taken over or given back with it.
void EnableInput(DBHandle zgl, int flag) {
    take_native_windows(zgl, flag);
    uiView* graphics = GraphicsView(zgl);
    if (graphics != nullptr && graphics->window != nullptr && graphics->window->hwnd != nullptr) {
        plat::win::EnableWindow(graphics->window->hwnd, flag);
    }
}

uiView* SysCreateChildView(DBHandle zgl, const char*) {
    uiView* outer = OuterView(zgl);
    if (outer == nullptr) {
        return nullptr;
    }
    uiView* child = surface_make_child_view(zgl, outer);
    // With k_ZGLChildWindows set the graphics area has a native window, and a plain child view
    // would be hidden behind it; a native window of its own lets the child be stacked above.
    if (child != nullptr && Int(zgl, k_ZGLChildWindows) != 0) {
        _ui_view_add_window(child);
    }
    return child;
}

void SysDestroyChildView(DBHandle, uiView* view) {
    _ui_view_destroy(&view);
}

void SysRestackChildView(DBHandle zgl, uiView* view, uiView* sibling, const uiRect* rect) {
    surface_restack_view(OuterView(zgl), view, sibling, rect);
}

// ---------------------------------------------------------------- children

void Available(DBHandle zgl, int* width, int* height) {
    // The space children may use, in the units of their attributes: device pixels when high DPI is
    // enabled, otherwise the area's size with the display scaling taken out again.
    const bool high = Int(zgl, kHighDPIEnabled) != 0;
    *width = high ? Int(zgl, k_ZGLWidth) : _ui_unscale_by_dpi(Int(zgl, k_ZGLWidth));
    *height = high ? Int(zgl, k_ZGLHeight) : _ui_unscale_by_dpi(Int(zgl, k_ZGLHeight));
}

// Whether a child gets a view to itself: every child does when native child windows are in use;
// otherwise the ones that are not containers, and cascade buttons even if their class counts as a
// container.
bool OwnView(DBHandle zgl, DBHandle child) {
    const int id = _ui_krn_get_class_id(child) & UI_CLASS_ID_MASK;
    return Int(zgl, k_ZGLChildWindows) != 0 || _ui_krn_is_container_class(child) != 1 ||
           id == UI_CLASS_CASCADE_BUTTON;
}

int zglwin_get_size(DBHandle zgl, ui_krn_size* preferred, ui_krn_size* minimum);

int Realize(DBHandle zgl) {
    if (Realized(zgl)) {
        return 0;
    }
    if (!Managed(zgl)) {
        ui_krn_size preferred{};
        ui_krn_size minimum{};
        zglwin_get_size(zgl, &preferred, &minimum);
    }
    // SysCreate can succeed without making views, so Realized is asked again: this function
    // promises views to its caller.
    if (SysCreate(zgl, _ui_zglwin_api_available()) != 0 || !Realized(zgl)) {
        return -1;
    }
    const Margins m = MarginsOf(zgl);
    const int width = Int(zgl, k_Width);
    const int height = Int(zgl, k_Height);
    // The outer view is placed at 0, 0 for now; zglwin_resize gives it its real position. The
    // content rectangle is what the margins leave: with 2 on each side, a 104 by 104 component has
    // its area at 2, 2 with 100 by 100.
    SysSetGeometry(zgl, uiRect{0, 0, width, height},
                   uiRect{m.left, m.top, width - m.left - m.right, height - m.top - m.bottom});
    return 0;
}

// A transparent child, or one with a view of its own, shows again over what lies under it now.
void ChildRestacked(DBHandle zgl, DBHandle child, uiView* view) {
    if (view != nullptr && (Int(child, kBackgroundColor) == 255 || OwnView(zgl, child))) {
        _ui_view_invalidate(view, nullptr);
    }
}

// Tells the shared surface code how a ZGLWindow handles its children. It is also a template
// argument in _ui_zglwin_get_methods, so it has to be an object with static storage, not a local
// one.
const SurfaceKind kKind = {
    "ZGLWindow", "zglwin", Available, OwnView, Realize, SysCreateChildView, SysDestroyChildView,
    SysRestackChildView, nullptr, nullptr, "%s: AddComponent: New component class is NULL", ChildRestacked,
};

// ---------------------------------------------------------------- sizes

int zglwin_get_size(DBHandle zgl, ui_krn_size* preferred, ui_krn_size* minimum) {
    // The stored content sizes are scaled first and the margins added afterwards, since the
    // margins are device pixels already and must not be scaled. A minimum of zero or less means
    // unset and is left unscaled as a mark.
    ui_krn_size pref{surface_scaled(zgl, Int(zgl, kNakedWidth)), surface_scaled(zgl, Int(zgl, kNakedHeight))};
    ui_krn_size min{Int(zgl, kNakedMinWidth), Int(zgl, kNakedMinHeight)};
    min.width = min.width > 0 ? surface_scaled(zgl, min.width) : min.width;
    min.height = min.height > 0 ? surface_scaled(zgl, min.height) : min.height;
    if (Int(zgl, kSizeByContents) != 0) {
        surface_children_size(zgl, &pref, &min);
    }
    const Margins m = MarginsOf(zgl);
    pref.width += m.left + m.right;
    pref.height += m.top + m.bottom;
    // An unset minimum falls back to the preferred size. With 2 pixels of margin on each side, a
    // content of 100 by 100 at no scaling prefers 104 by 104, and with a minimum width of -1 the
    // least width is 104 as well.
    min.width = min.width <= 0 ? pref.width : min.width + m.left + m.right;
    min.height = min.height <= 0 ? pref.height : min.height + m.top + m.bottom;
    if (preferred != nullptr) {
        *preferred = pref;
    }
    if (minimum != nullptr) {
        *minimum = min;
    }
    return 0;
}

// Offers the parent a new outer size by storing it and reporting the change. The result is the
// parent's answer, negative on failure.
int ChangeSize(DBHandle zgl, int width, int height) {
    Store(zgl, k_Width, width);
    Store(zgl, k_Height, height);
    const int result = _ui_krn_child_changed(zgl);
    // If both attributes still hold the wanted size after the parent has been told, the resize is
    // carried out here. If the parent has stored another size, that size stands and is not
    // overridden.
    if (Int(zgl, k_Width) == width && Int(zgl, k_Height) == height) {
        ui_krn_size size{width, height};
        _ui_krn_child_resize(zgl, &size);
    }
    return result;
}

// Sets the content size in the units of the attributes and, once the component is managed, asks
// for the outer size that follows. A negative width or height keeps the stored one, so kKeep for
// both simply reapplies the present values.
int SetContentSize(DBHandle zgl, int width, int height) {
    if (width >= 0) {
        Store(zgl, kNakedWidth, std::max(width, Int(zgl, kNakedMinWidth)));
    }
    if (height >= 0) {
        Store(zgl, kNakedHeight, std::max(height, Int(zgl, kNakedMinHeight)));
    }
    if (!Managed(zgl)) {
        return 0;
    }
    const Margins m = MarginsOf(zgl);
    // If surface_scaled turns a content width of 300 into 450, margins of 2 on each side give an
    // outer width of 454. The parent is bothered only when this differs from the current size.
    const int w = surface_scaled(zgl, Int(zgl, kNakedWidth)) + m.left + m.right;
    const int h = surface_scaled(zgl, Int(zgl, kNakedHeight)) + m.top + m.bottom;
    if (w != Int(zgl, k_Width) || h != Int(zgl, k_Height)) {
        return ChangeSize(zgl, w, h) < 0 ? -1 : 0;
    }
    return 0;
}

// Sets the least content size. Negative arguments keep the stored values, and before the component
// is managed storing them is all that happens. A component that is already large enough keeps its
// size; a smaller one grows to the new minimum.
int SetContentMinSize(DBHandle zgl, int width, int height) {
    if (width >= 0) {
        Store(zgl, kNakedMinWidth, width);
    }
    if (height >= 0) {
        Store(zgl, kNakedMinHeight, height);
    }
    if (!Managed(zgl)) {
        return 0;
    }
    const Margins m = MarginsOf(zgl);
    // An unset minimum of -1 counts as 0 here, so the outer minimum is never less than the
    // margins.
    const int min_width = surface_scaled(zgl, std::max(0, Int(zgl, kNakedMinWidth))) + m.left + m.right;
    const int min_height = surface_scaled(zgl, std::max(0, Int(zgl, kNakedMinHeight))) + m.top + m.bottom;
    if (min_width == Int(zgl, k_MinWidth) && min_height == Int(zgl, k_MinHeight)) {
        return 0;
    }
    Store(zgl, k_MinWidth, min_width);
    Store(zgl, k_MinHeight, min_height);
    const int width_now = Int(zgl, k_Width);
    const int height_now = Int(zgl, k_Height);
    // The current size satisfies the new limits, so just the limits are reported to the parent and
    // no resize is started.
    if (width_now >= min_width && height_now >= min_height) {
        _ui_krn_child_min_resized(zgl);
        return 0;
    }
    // Each direction grows by itself. With margins of 2, no scaling, a minimum of 200 and a
    // current outer width of 104, the outer minimum is 204: the content and area widths become 200
    // and ChangeSize is asked for 204, while a height that is large enough stays.
    if (width_now < min_width) {
        Store(zgl, kNakedWidth, Int(zgl, kNakedMinWidth));
        Store(zgl, k_ZGLWidth, min_width - m.left - m.right);
    }
    if (height_now < min_height) {
        Store(zgl, kNakedHeight, Int(zgl, kNakedMinHeight));
        Store(zgl, k_ZGLHeight, min_height - m.top - m.bottom);
    }
    return ChangeSize(zgl, std::max(width_now, min_width), std::max(height_now, min_height)) < 0 ? -1 : 0;
}

// Takes the outer rectangle given to the component and passes it inwards: content attributes,
// views, graphics window, children and lastly the resize callback. The stored sizes come first
// because the later steps read them.
int zglwin_resize(DBHandle zgl, int x, int y, int width, int height) {
    const Margins m = MarginsOf(zgl);
    const int content_width = std::max(0, width - m.left - m.right);
    const int content_height = std::max(0, height - m.top - m.bottom);
    // Kept from before the stores below so that the callback can be limited to real size changes;
    // a plain move gives the same content size and does not call it.
    const int old_width = Int(zgl, kNakedWidth);
    const int old_height = Int(zgl, kNakedHeight);
    Store(zgl, kNakedWidth, surface_unscaled(zgl, content_width));
    Store(zgl, kNakedHeight, surface_unscaled(zgl, content_height));
    Store(zgl, k_ZGLWidth, content_width);
    Store(zgl, k_ZGLHeight, content_height);
    const bool changed = Int(zgl, kNakedWidth) != old_width || Int(zgl, kNakedHeight) != old_height;
    // A first resize may come before the component has views. Should creation fail, SysSetGeometry
    // reports it at class level 4, and that becomes the result.
    if (!Realized(zgl)) {
        SysCreate(zgl, _ui_zglwin_api_available());
    }
    // Attached children are laid out against the new content size before surface_place_children
    // puts their views in place.
    if (Int(zgl, kUseAttachments) != 0) {
        surface_resize_pass(zgl, content_width, content_height);
    }
    const int result = SysSetGeometry(zgl, uiRect{x, y, width, height},
                                      uiRect{m.left, m.top, content_width, content_height});
    void* window = Window(zgl);
    // The graphics window is told after its parent view has the new geometry. Its origin stays 0,
    // 0 because it fills the graphics view, whose own position already allows for the margins.
    if (_ui_zglwin_api_available() && window != nullptr) {
        api().resize(window, 0, 0, content_width, content_height);
    }
    surface_place_children(kKind, zgl, false);
    // Last of all, since the callback is application code and should find sizes, views and
    // children already settled.
    if (Int(zgl, kNakedWidth) >= 0 && Int(zgl, kNakedHeight) >= 0 && changed &&
        _ui_krn_action_is_set(zgl, UI_RESIZE_ACTION) == 1) {
        _ui_krn_callback_with_data(zgl, UI_RESIZE_ACTION, 0);
    }
    return result;
}

// ---------------------------------------------------------------- operations

int GetCursorPos(DBHandle zgl, ui_krn_args* arguments) {
    auto* out = static_cast<int32_t*>(arguments->next_pointer());
    // An unmanaged component leaves the caller's two values untouched, whereas a managed one
    // without a recorded position reports -1, -1.
    if (!Managed(zgl) || out == nullptr) {
        return 0;
    }
    int32_t words[kCursorWords];
    if (cursor_words(zgl, words) < 2) {
        out[0] = -1;
        out[1] = -1;
        return 0;
    }
    const bool high = Int(zgl, kHighDPIEnabled) != 0;
    out[0] = high ? words[0] : _ui_unscale_by_dpi(words[0]);
    out[1] = high ? words[1] : _ui_unscale_by_dpi(words[1]);
    return 0;
}

int SetImePosition(DBHandle zgl, ui_krn_args* arguments) {
    const auto* point = static_cast<const int32_t*>(arguments->next_pointer());
    const auto* rect = static_cast<const int32_t*>(arguments->next_pointer());
    // The block is x and y of the point followed by the four words of the rectangle; whichever
    // pointer is null leaves its part at zero.
    int32_t block[6] = {};
    if (point != nullptr) {
        block[0] = point[0];
        block[1] = point[1];
    }
    if (rect != nullptr) {
        std::copy(rect, rect + 4, block + 2);
    }
    return _ui_krn_class_modify(zgl, k_ZGLIMEPosition, intptr_t(block), 6);
}

bool PointerAction(int action) {
    // The range test relies on the button action codes from left arm to right double click forming
    // one unbroken run.
    return action == UI_MOVE_ACTION || action == UI_ENTER_ACTION || action == UI_KEY_ACTION ||
           (action >= UI_LBUTTON_ARM_ACTION && action <= UI_RBUTTON_DBLCLK_ACTION);
}

int ReplayAction(DBHandle zgl, ui_krn_args* arguments) {
    // Peeking works on a copy of the argument cursor. An action that is not handled here goes to
    // the inherited method with the arguments still at their start.
    ui_krn_args_peek peek(*arguments);
    const int action = peek.cursor.next_int();
    if (PointerAction(action)) {
        const int x = peek.cursor.next_int();
        const int y = peek.cursor.next_int();
        return zglwin::replay_at(zgl, action, x, y);
    }
    if (action == UI_DRAG_ACTION) {
        const intptr_t item = peek.cursor.next_word();
        return item != 0 ? _ui_attr_modify(zgl, k_DragItem, item, 0) : -1;
    }
    return inherited.do_operation != nullptr ? inherited.do_operation(zgl, kReplayActionOp, arguments) : -1;
}

int zglwin_do_operation(DBHandle zgl, int operation, ui_krn_args* arguments) {
    switch (operation) {
    case kAddComponentOp:
        return surface_add_component(kKind, zgl, arguments);
    case kDeleteComponentOp:
        return surface_delete_component(kKind, zgl, arguments);
    case kReparentComponentOp:
        return surface_reparent_component(kKind, zgl, arguments);
    case kGetCursorPosOp:
        return GetCursorPos(zgl, arguments);
    case kGetKeyPressedOp: {
        auto* out = static_cast<int32_t*>(arguments->next_pointer());
        if (Managed(zgl) && out != nullptr) {
            *out = Int(zgl, k_KeyPressed);
        }
        return 0;
    }
    case kInsertKeyOp: {
        const auto key = uint32_t(arguments->next_int());
        // The mark is up only while the inserted key is processed. During that time
        // kTakeFocusOnActionOp answers 0 for the key action, so a key inserted by program does not
        // pull the focus here.
        Store(zgl, k_ZGLKeyInserted, 1);
        zglwin_event(zgl, UI_KEY_ACTION, 0, key, 0, 0, 0);
        // The key's callback may destroy the component, so the key is checked before the mark is
        // taken down.
        if (db_key_is_valid(zgl)) {
            Store(zgl, k_ZGLKeyInserted, 0);
        }
        return 0;
    }
    case kSetFontOp: {
        const int result = inherited.do_operation != nullptr ? inherited.do_operation(zgl, operation, arguments) : -1;
        if (Realized(zgl)) {
            SysModify(zgl, k_Font);
        }
        return result;
    }
    case kSetImePositionOp:
        return SetImePosition(zgl, arguments);
    case kGetContentSizeOp:
        return surface_out_pair(arguments, Int(zgl, kNakedWidth), Int(zgl, kNakedHeight));
    case kGetContentMinSizeOp:
        return surface_out_pair(arguments, Int(zgl, kNakedMinWidth), Int(zgl, kNakedMinHeight));
    case kSetContentSizeOp: {
        // Width is read in a statement of its own because C++ does not fix the order in which call
        // arguments are evaluated; two next_int calls in one argument list could swap width and
        // height.
        const int width = arguments->next_int();
        return SetContentSize(zgl, width, arguments->next_int());
    }
    case kSetContentMinSizeOp: {
        const int width = arguments->next_int();
        return SetContentMinSize(zgl, width, arguments->next_int());
    }
    case kTakeFocusOnActionOp: {
        // Only a refusal is settled here: releases, a removed grab and an inserted key must not
        // move the focus. Other actions fall through to the inherited method, which needs the
        // arguments unread, hence the peek.
        ui_krn_args_peek peek(*arguments);
        const int action = peek.cursor.next_int();
        auto* out = static_cast<int*>(peek.cursor.next_pointer());
        const bool no = action == UI_LBUTTON_DISARM_ACTION || action == UI_MBUTTON_DISARM_ACTION ||
                        action == UI_RBUTTON_DISARM_ACTION || action == UI_GRAB_REMOVED_ACTION ||
                        (action == UI_KEY_ACTION && Int(zgl, k_ZGLKeyInserted) != 0);
        if (no) {
            if (out != nullptr) {
                *out = 0;
            }
            return 0;
        }
        break;
    }
    case kReplayActionOp:
        return ReplayAction(zgl, arguments);
    default:
        break;
    }
    return inherited.do_operation != nullptr ? inherited.do_operation(zgl, operation, arguments) : -1;
}

// ---------------------------------------------------------------- modify and inquire

int zglwin_check_modify(DBHandle zgl, int attribute, intptr_t, int) {
    // Double buffering is agreed with the graphics window at creation, so it is fixed once the
    // component is managed. The window handle cannot be set from outside at any time; creation and
    // destruction write it through Store.
    if ((attribute == kDoubleBuffered && Managed(zgl)) || attribute == k_ZGLWindow) {
        _ui_msg_error(UI_MSG_APPLICATION, "Cannot modify %s for ZGLWindow %s", _ui_krn_attr_name(zgl, attribute),
                      Path(zgl).c_str());
        return -1;
    }
    return 0;
}

int zglwin_after_modify(DBHandle zgl, int attribute) {
    switch (attribute) {
    case kVisible:
    case kMapped:
        // Changing one of the two attributes matters to the parent's layout only while the other
        // is 0. If the other is already set, the parent is not told.
        if (Managed(zgl) && Int(zgl, attribute == kVisible ? kMapped : kVisible) == 0) {
            _ui_krn_child_changed(zgl);
        }
        return 0;
    case kStyleAware:
    case kStyle:
        if (Managed(zgl)) {
            // Resizing to the present rectangle is not idle: the new style may have other margins,
            // and zglwin_resize works out the content size from them afresh.
            _ui_krn_resize(zgl, Int(zgl, k_X), Int(zgl, k_Y), Int(zgl, k_Width), Int(zgl, k_Height));
        }
        return 0;
    case kDecorated:
        if (Managed(zgl)) {
            // With non-negative margins the computed minimum is at least 0, so -1 cannot equal it.
            // This gets past the early return in SetContentMinSize, and the minimum is stored and
            // reported again with the frame's new margins.
            Store(zgl, k_MinWidth, -1);
            return SetContentMinSize(zgl, kKeep, kKeep);
        }
        return 0;
    case kNakedWidth:
    case kNakedHeight:
        return Managed(zgl) ? SetContentSize(zgl, kKeep, kKeep) : 0;
    case kNakedMinWidth:
    case kNakedMinHeight:
        return Managed(zgl) ? SetContentMinSize(zgl, kKeep, kKeep) : 0;
    case k_Highlight:
        // Redrawn at once and not merely invalidated, so the hot frame follows the highlight
        // without waiting for the next paint.
        if (uiView* outer = OuterView(zgl)) {
            _ui_view_redraw(outer);
        }
        return 0;
    default:
        return 0;
    }
}

int NativeModify(DBHandle zgl, int attribute) {
    switch (attribute) {
    case kForegroundColor:
    case kBackgroundColor:
    case kVisible:
    case kSensitive:
    case kCursor:
    case kMouseInput:
    case kKeyboardInput:
    case k_AllowChording:
    case k_ZGLIMEPosition:
        return SysModify(zgl, attribute);
    default:
        return 0;
    }
}

int zglwin_modify(DBHandle zgl, int attribute, intptr_t value, int count) {
    switch (attribute) {
    case kHelpText: {
        const auto* now = static_cast<const char16_t*>(_ui_attr_retrieve_ptr(zgl, kHelpText));
        const auto* next = reinterpret_cast<const char16_t*>(value);
        // Setting the same help text again ends here with success, before any of the modify steps
        // run.
        if (now != nullptr && next != nullptr && std::u16string_view(now) == std::u16string_view(next)) {
            return 0;
        }
        break;
    }
    case k_Rectangle:
        return surface_modify_rectangle(zgl, value);
    case k_DragItem:
        // An empty drag item is refused. Others go straight to the store, past the checks and
        // follow-up steps of the general path below.
        return value == 0 ? -1 : _ui_attr_modify(zgl, k_DragItem, value, count);
    default:
        break;
    }
    return _ui_genclass_modify(zgl, attribute, value, count, zglwin_check_modify, nullptr, zglwin_after_modify, NativeModify);
}

int zglwin_inquire(DBHandle zgl, int attribute, void* value, int* count) {
    static const char* const kName = "zglwin_inquire";
    if (attribute == k_Rectangle) {
        return surface_inquire_rectangle(zgl, value);
    }
    if (attribute == k_DragItem && value == nullptr) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - NULL argument found inquiring attribute: %s, for component: %s", kName,
                      "_DragItem", Path(zgl).c_str());
        return -1;
    }
    if (_ui_genclass_inquire(zgl, attribute, value, count) != 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to inquire attribute: %s, of component: %s", kName,
                      _ui_krn_attr_name(zgl, attribute), Path(zgl).c_str());
        return -1;
    }
    return 0;
}

// ---------------------------------------------------------------- life cycle

int zglwin_init_instance(DBHandle, DBHandle zgl, const char*) {
    _ui_style_comp_update(zgl);
    if (_ui_zglwin_api_available()) {
        const DBHandle top = _ui_krn_get_top_device(zgl);
        if (top != DB_NULL_HANDLE) {
            Store(top, k_OverlayPlane, 0);
        }
    }
    // Children made with the component begin without a position or size, so the first layout
    // cannot mistake left-over values for a placement. Subkeys that are not components and private
    // children are left as they are.
    for (DBHandle child = db_first_subkey(zgl); child != DB_NULL_HANDLE; child = db_next_subkey(zgl, child)) {
        if (_ui_krn_get_class_id(child) >= 0 && _ui_krn_is_private_class(child) != 1) {
            Store(child, k_X, kSurfaceUnset);
            Store(child, k_Y, kSurfaceUnset);
            Store(child, k_Width, -1);
            Store(child, k_Height, -1);
        }
    }
    return 0;
}

// The component's HELP goes to the graphics window as a help record, in turn with its other input.
int HelpDispatcher(void* data, void*) {
    const auto zgl = DBHandle(uint32_t(reinterpret_cast<uintptr_t>(data)));
    if (db_key_is_valid(zgl) == 1) {
        zglwin_queue_action(zgl, UI_HELP_ACTION);
    }
    return 0;
}

// Order matters: the views come first because the graphics window is created inside the native
// window that SysCreate stored as k_ZGLParent. Failing to make the views is an error, but failing
// to get a graphics window is not.
int zglwin_create_instance(DBHandle zgl) {
    const bool with_api = _ui_zglwin_api_available();
    const int search = _ui_krn_get_search_id(zgl);
    for (const int attribute : kCursorAttrs) {
        const auto* name = static_cast<const char*>(_ui_attr_retrieve_ptr(zgl, attribute));
        if (name != nullptr && *name != '\0') {
            // A cursor that cannot be loaded leaves the default one in place.
            (void)_ui_image_load_user(name, search, 1);
        }
    }
    if (!Realized(zgl) && SysCreate(zgl, with_api) != 0) {
        return -1;
    }
    void* window = nullptr;
    if (with_api) {
        // The graphics window works in device pixels. With high DPI enabled the content size is
        // taken as such; otherwise it is scaled up first.
        const bool high = Int(zgl, kHighDPIEnabled) != 0;
        const int width = high ? Int(zgl, kNakedWidth) : _ui_scale_by_dpi(Int(zgl, kNakedWidth));
        const int height = high ? Int(zgl, kNakedHeight) : _ui_scale_by_dpi(Int(zgl, kNakedHeight));
        Store(zgl, k_ZGLWidth, width);
        Store(zgl, k_ZGLHeight, height);
        void* parent = _ui_attr_retrieve_ptr(zgl, k_ZGLParent);
        if (_ui_sysdep_class_level() == 0) {
            parent = reinterpret_cast<void*>(intptr_t(1));
        }
        _ui_krn_class_add_action(zgl, UI_HELP_ACTION, reinterpret_cast<void*>(HelpDispatcher),
                                 reinterpret_cast<void*>(uintptr_t(zgl)), nullptr);
        // The value goes both ways: it carries the wish in, and the graphics window may change it
        // to what it really provides, which is stored below.
        int double_buffered = Int(zgl, kDoubleBuffered);
        // Scaling 256 and dividing by 256 gives the display's factor as a fraction: if 256 becomes
        // 384, the scale is 1.5.
        const double scale = double(_ui_scale_by_dpi(256)) / 256.0;
        if (api().create(&window, _ui_attr_retrieve_ptr(zgl, k_ZGLDisplay), parent, 0, 0, width, height, 0,
                         uintptr_t(zgl), &double_buffered, scale) != 0) {
            window = nullptr;
        }
        if (window != nullptr) {
            if (Realized(zgl)) {
                // Input is switched on after creation, because the native windows made by the
                // graphics window must exist before they can be taken over.
                EnableInput(zgl, 1);
            }
            WatchBlocking(zgl, true);
            Store(zgl, kDoubleBuffered, double_buffered != 0 ? 1 : 0);
        }
    }
    // Stored even when null. The component then lives on without a graphics window and its area
    // shows the gradient.
    Store(zgl, k_ZGLWindow, intptr_t(window));
    return 0;
}

void TearDownViews(DBHandle zgl) {
    // The children's views hang under the outer view, so they are dropped before SysDestroy takes
    // the outer view away.
    surface_drop_child_views(kKind, zgl);
    Store(zgl, k_ItemStates, 0);
    SysDestroy(zgl);
}

void DestroyGraphicsWindow(DBHandle zgl) {
    void* window = Window(zgl);
    // Native windows that were taken over are given back while the graphics window and the views
    // still exist, so this must come before both are destroyed.
    if (Realized(zgl)) {
        EnableInput(zgl, 0);
    }
    if (_ui_zglwin_api_available() && window != nullptr) {
        // Blocking reports stop before the window is destroyed; otherwise TellBlocked could be
        // called for a handle that is going away.
        WatchBlocking(zgl, false);
        api().destroy(window);
    }
    // Clearing the handle makes a second call harmless: zglwin_destroy calls this again after an
    // unrealize and then finds no window to destroy.
    Store(zgl, k_ZGLWindow, 0);
}

int zglwin_unrealize(DBHandle zgl) {
    if (!Realized(zgl)) {
        return 0;
    }
    // Children go first and from last to first, while the views they sit in are still there.
    for (DBHandle child = db_last_subkey(zgl); child != DB_NULL_HANDLE; child = db_prev_subkey(zgl, child)) {
        if (_ui_krn_get_class_id(child) >= 0) {
            _ui_krn_unrealize(child);
        }
    }
    DestroyGraphicsWindow(zgl);
    TearDownViews(zgl);
    return 0;
}

// Works after an unrealize as well as without one, since each step copes with a window or views
// already gone. Attributes such as the cursor names are still read here, so the inherited destroy
// has to come last.
int zglwin_destroy(DBHandle zgl, intptr_t word) {
    forget_input(zgl);
    DestroyGraphicsWindow(zgl);
    if (Realized(zgl)) {
        TearDownViews(zgl);
    }
    surface_free_rectangle(zgl);
    surface_forget(zgl);
    for (const int attribute : kCursorAttrs) {
        // Another component may show the same cursor: only its last user frees it.
        (void)_ui_image_drop_user(static_cast<const char*>(_ui_attr_retrieve_ptr(zgl, attribute)));
    }
    _ui_attr_reset_class_parts(zgl);
    return inherited.destroy != nullptr ? inherited.destroy(zgl, word) : 0;
}

int zglwin_refresh_colors(DBHandle, int) {
    // The window level has no notify step to run.
    return 0;
}

int zglwin_set_focus(DBHandle zgl) {
    if (uiView* outer = OuterView(zgl)) {
        // The outer view takes the keyboard focus and the text input, not the graphics view;
        // FrameState and the input method update test the same view.
        _ui_view_set_focus(outer);
    }
    return 0;
}

int zglwin_set_callback(DBHandle zgl, int action) {
    if (action == UI_KEY_ACTION && Realized(zgl)) {
        SysModify(zgl, kKeyboardInput);
    }
    return inherited.set_callback != nullptr ? inherited.set_callback(zgl, action) : 0;
}

int zglwin_pre_callback(DBHandle zgl, int action) {
    if (action == UI_LBUTTON_DISARM_ACTION || action == UI_MBUTTON_DISARM_ACTION ||
        action == UI_RBUTTON_DISARM_ACTION) {
        // On a button release the grab is given up before the callback runs, so that application
        // code is not entered with the pointer still held by this area. A grab held by some other
        // view is left alone.
        uiView* graphics = GraphicsView(zgl);
        if (graphics != nullptr && _ui_view_get_grab() == graphics) {
            _ui_view_set_grab(graphics, 0);
        }
    }
    return inherited.pre_callback != nullptr ? inherited.pre_callback(zgl, action) : 0;
}

int AllowEvent(DBHandle zgl, void*) {
    return Int(zgl, kAlwaysAllowEvents);
}

int zglwin_draw_background(DBHandle zgl, DBHandle, const ui_krn_rect* rect, void*, const ui_krn_point* offset, void* paint) {
    auto* gc = static_cast<uiGC*>(paint);
    if (gc == nullptr || rect == nullptr) {
        return -1;
    }
    // The offset is where the graphics area's corner lies in the context; the frame lies around it.
    const ui_krn_point corner = offset != nullptr ? *offset : ui_krn_point{0, 0};
    // The frame starts outside the area's corner: with the corner at 10, 10 and margins of 2 it is
    // drawn from 8, 8 at the full outer size.
    const Margins m = MarginsOf(zgl);
    DrawFrame(zgl, gc, uiRect{corner.x - m.left, corner.y - m.top, Int(zgl, k_Width), Int(zgl, k_Height)});
    // The request is in context coordinates and is moved into the area's own: a rectangle at 30,
    // 40 with the corner at 10, 10 asks for the part at 20, 30.
    const uiRect wanted{rect->x - corner.x, rect->y - corner.y, rect->width, rect->height};
    // The picture is used only with double buffering. A wanted part that reaches beyond the area
    // is refused by DrawImage, so the gradient is painted in that case too.
    draw_graphics_area(zgl, gc, corner.x, corner.y, Int(zgl, kDoubleBuffered) != 0, &wanted);
    return 0;
}

// The whole component into a context: the frame, the graphics area, then the visible children over it.
int zglwin_draw_foreground(DBHandle zgl, void* target, void* paint) {
    auto* gc = static_cast<uiGC*>(paint);
    if (gc == nullptr) {
        return -1;
    }
    const auto* where = static_cast<const ui_krn_rect*>(target);
    // The given rectangle sets the position and the frame's size. The graphics area keeps its own
    // stored size, so a target of another size does not stretch the picture.
    const uiRect rect = where != nullptr ? uiRect{where->x, where->y, where->width, where->height}
                                         : uiRect{0, 0, Int(zgl, k_Width), Int(zgl, k_Height)};
    DrawFrame(zgl, gc, rect);
    const Margins m = MarginsOf(zgl);
    const uiRect inner{rect.x + m.left, rect.y + m.top, Int(zgl, k_ZGLWidth), Int(zgl, k_ZGLHeight)};
    draw_graphics_area(zgl, gc, inner.x, inner.y, true);
    surface_draw_children(zgl, gc, inner);
    return 0;
}

} // namespace
} // namespace zglwin

// Sets up the class: attributes, defaults and operations first, then the method table. Any failure
// returns before the first method is replaced, so the table passed in is still unchanged at that
// point.
int _ui_zglwin_get_methods(DBHandle class_key, ui_class_methods*, ui_creation_methods* creation,
                           ui_inst_methods* methods) {
    using namespace zglwin;
    static const char* const kName = "_ui_zglwin_get_methods";
    _ui_krn_register_class_attrs(class_key, kAttrNames);
    if (_ui_krn_add_class_table(class_key, nullptr, kDefaults, kName) != 0) {
        return -1;
    }
    if (_ui_krn_add_appl_attrs(class_key, kApplicationAttrs, int(std::size(kApplicationAttrs))) != 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s: Failed to set application attributes", kName);
        return -1;
    }
    _ui_krn_add_available_operations(class_key, kOperations, int(std::size(kOperations)));
    if (_ui_krn_set_trail_actions(class_key, kTrailActions, int(std::size(kTrailActions))) != 0) {
        return -1;
    }
    // Must come before the assignments below. Copied later, the table would hold the new methods,
    // and an override calling its inherited method would call itself without end.
    inherited = *methods;
    creation->init_instance = zglwin_init_instance;
    creation->create_instance = zglwin_create_instance;
    methods->modify = zglwin_modify;
    methods->inquire = zglwin_inquire;
    methods->do_operation = zglwin_do_operation;
    methods->set_callback = zglwin_set_callback;
    methods->pre_callback = zglwin_pre_callback;
    methods->destroy = zglwin_destroy;
    methods->refresh_colors = zglwin_refresh_colors;
    methods->resize = zglwin_resize;
    methods->set_focus = zglwin_set_focus;
    methods->allow_event = AllowEvent;
    methods->get_size = zglwin_get_size;
    surface_install_child_slots<kKind>(methods);
    methods->unrealize = zglwin_unrealize;
    methods->draw_background = zglwin_draw_background;
    methods->draw_foreground = zglwin_draw_foreground;
    // The input and trail code gets the saved table too, so that its own overrides can pass calls
    // on to the original methods.
    set_input_slots(methods, inherited);
    set_trail_slots(inherited);
    methods->write_trail_data = zglwin_write_trail_data;
    methods->read_trail_data = zglwin_read_trail_data;
    bind_action_functions();
    return 0;
}
