// The GifWindow's window level: one view in the parent's nursery view that paints the image over the
// background inside the frame and turns a press of any button into INPUT; and the drawing itself.
#include "ui/surfaces/detail/gif_window_native.h"
#include "ui/surfaces/surface_children.h"

#include "ui/events/help_bubble.h"
#include "ui/graphics/draw/gc.h"
#include "ui/graphics/images/image.h"
#include "ui/graphics/styles/styles.h"
#include "ui/kernel/action_dispatch.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/kernel.h"
#include "ui/native/events.h"
#include "ui/native/views.h"

#include <algorithm>

namespace {

using namespace uiattr;

constexpr int kFramePart = 192;
// gifwin_draw leaves the inside unfilled for this value, as it does for -1.
constexpr int32_t kNoColour = 255;

int Int(DBHandle gif, int attribute) {
    return _ui_attr_retrieve_int(gif, attribute);
}

// Null until Create has stored the parts, and again after gifwin_unrealize. The first entry of the
// array is the view.
uiView* ViewOf(DBHandle gif) {
    void** parts = nullptr;
    return _ui_attr_retrieve(gif, k_ClassParts, &parts) >= 0 && parts != nullptr ? static_cast<uiView*>(parts[0])
                                                                                   : nullptr;
}

// The view paints in its own coordinates, so the rectangle starts at 0, 0 whatever its place in
// the parent. This is the path that draws the frame as well.
void Paint(uiView* view, uiGC* gc) {
    gifwin_draw(view->component, uiRect{0, 0, view->width, view->height}, gc, true);
}

int Enter(uiView* view, uiEvent*) {
    _ui_help_bubble_event(uint32_t(view->component), UI_HELP_ENTER);
    return 0;
}

int Motion(uiView* view, uiEvent*) {
    _ui_help_bubble_event(uint32_t(view->component), UI_HELP_MOVE);
    return 0;
}

int Leave(uiView* view, uiEvent*) {
    _ui_help_bubble_event(uint32_t(view->component), UI_HELP_LEAVE);
    return 0;
}

// The action runs last because its callback is application code that may destroy the component;
// the view is not read after it.
int Press(uiView* view, uiEvent*) {
    _ui_help_bubble_event(uint32_t(view->component), UI_HELP_INPUT);
    _ui_krn_callback(view->component, UI_INPUT_ACTION);
    return 0;
}

void ApplyCursor(DBHandle gif) {
    surface_apply_cursor(gif, ViewOf(gif));
}

// Returns -1 and leaves k_ClassParts untouched when there is no nursery view or no new view, so
// the GifWindow stays unrealized and the next resize tries again.
int Create(DBHandle gif) {
    void* nursery = nullptr;
    if (_ui_krn_get_nursery(_ui_krn_logical_parent(gif), gif, &nursery) == -1 || nursery == nullptr) {
        return -1;
    }
    uiViewClass view_class;
    view_class.draw = Paint;
    // The handler table is indexed by the distance of an event code from UI_EVENT_ENTER, so the
    // enter handler sits at 0.
    view_class.handlers[UI_EVENT_ENTER - UI_EVENT_ENTER] = Enter;
    view_class.handlers[UI_EVENT_MOTION - UI_EVENT_ENTER] = Motion;
    view_class.handlers[UI_EVENT_LEAVE - UI_EVENT_ENTER] = Leave;
    for (const uint32_t press : {UI_EVENT_BUTTON1_PRESS, UI_EVENT_BUTTON2_PRESS, UI_EVENT_BUTTON3_PRESS}) {
        view_class.handlers[press - UI_EVENT_ENTER] = Press;
    }
    uiView* view = _ui_view_create(sizeof(uiView), &view_class);
    if (view == nullptr) {
        return -1;
    }
    // Paint and the event handlers find their GifWindow through this field, so it is set before
    // the view joins its parent.
    view->component = gif;
    _ui_view_reparent(static_cast<uiView*>(nursery), view, 1, nullptr);
    // The three entries name the same view. The attribute keeps only the array's address, so the
    // array is on the heap and must live as long as k_ClassParts points to it.
    void** parts = new void* [3] { view, view, view };
    _ui_attr_modify(gif, k_ClassParts, intptr_t(parts), 0);
    _ui_view_set_mouse_transparent(view, Int(gif, kMouseInput) == 0 ? 1 : 0);
    // This must follow the store of k_ClassParts, since ApplyCursor finds the view through it.
    ApplyCursor(gif);
    return 0;
}

int Modify(DBHandle gif, int attribute) {
    surface_view_modified(gif, ViewOf(gif), attribute);
    return 0;
}

int SetGeometry(DBHandle gif, const uiRect& rect) {
    uiView* view = ViewOf(gif);
    if (view == nullptr) {
        return -1;
    }
    surface_place_view(gif, view, rect);
    return 0;
}

int Nothing(DBHandle) {
    return 0;
}
int NothingModified(DBHandle, int) {
    return 0;
}
int NoGeometry(DBHandle, const uiRect&) {
    return 0;
}

// The class code tests these null entries before calling them. The functions of kIdle can be
// called but do nothing: its create returns 0 without storing k_ClassParts, so a GifWindow there
// never becomes realized.
const GifSysdepOps kLevel0 = {};
const GifSysdepOps kIdle = {Nothing, NothingModified, Nothing, NoGeometry, Nothing};
const GifSysdepOps kWindowLevel = {Create, Modify, surface_destroy_view_parts, SetGeometry, Nothing};

} // namespace

namespace {

// The frame first: the style's plain fill of part 192 covers the whole rectangle whatever clip it is
// given, so the inside is painted after it.
void DrawFrame(DBHandle gif, const uiRect& rect, const uiRect& inner, uiGC* gc) {
    const int style = std::max(0, Int(gif, k_StyleID));
    // When this flag is 0 the parent's background is drawn under the frame first. For a rectangle
    // of 100 x 80 at 0, 0 with margins of 3, the strips are 100 x 3 at y 0 and y 77, and 3 x 74 at
    // x 0 and x 97; they do not overlap.
    if (_ui_style_part_flag(style, kFramePart, 0) == 0) {
        // Only the frame's strips: the inside gets the background colour.
        const ui_krn_rect strips[] = {{rect.x, rect.y, rect.width, inner.y - rect.y},
                                      {rect.x, inner.y + inner.height, rect.width,
                                       rect.y + rect.height - inner.y - inner.height},
                                      {rect.x, inner.y, inner.x - rect.x, inner.height},
                                      {inner.x + inner.width, inner.y, rect.x + rect.width - inner.x - inner.width,
                                       inner.height}};
        for (const ui_krn_rect& strip : strips) {
            // A side without a margin gives an empty strip, which is skipped.
            if (strip.width > 0 && strip.height > 0) {
                _ui_krn_parent_draw_background(gif, &strip, nullptr, nullptr, gc);
            }
        }
    }
    // Over the frame's strips only: an image reaching into them keeps its middle.
    constexpr int kLeaveOut = 1;
    plat::win::Hrgn strips = _ui_gfx_create_rect_region(&rect);
    // The inside is cut out only when it has an area. In a rectangle smaller than its margins the
    // region stays whole and the frame covers everything.
    if (strips != nullptr && inner.width > 0 && inner.height > 0) {
        _ui_gfx_combine_region_rect(&strips, &inner, kLeaveOut);
    }
    _ui_style_draw_part(gc, style, kFramePart, 0, &rect, nullptr, strips);
    _ui_gfx_destroy_region(&strips);
}

} // namespace

// Paints from back to front: background inside the margins, image, then frame. The margins come
// from the attributes SetFrameWidths stored, so a new style or decoration shows only after they
// are computed again.
void gifwin_draw(DBHandle gif, const uiRect& rect, uiGC* gc, bool with_frame) {
    const int left = Int(gif, k_LeftDecorDim);
    const int top = Int(gif, k_TopDecorDim);
    const int right = Int(gif, k_RightDecorDim);
    const int bottom = Int(gif, k_BottomDecorDim);
    const uiRect inner{rect.x + left, rect.y + top, rect.width - left - right, rect.height - top - bottom};
    const int32_t background = Int(gif, kBackgroundColor);
    if (inner.width > 0 && inner.height > 0 && background != kNoColour && background != -1) {
        _ui_gfx_set_foreground(gc, background);
        _ui_gfx_fill_rect(gc, nullptr, inner.x, inner.y, inner.width, inner.height);
    }
    const auto* name = static_cast<const char*>(_ui_attr_retrieve_ptr(gif, kGifImage));
    uiImageDesc size;
    size.name = name;
    if (name != nullptr && *name != '\0' && _ui_image_size(&size) == 0) {
        uiImageDesc image;
        image.name = name;
        // The image is centred in the whole rectangle, not inside the margins. A 40 x 20 image in
        // 100 x 80 lands at 30, 30. One 140 wide starts at -20 and reaches over both sides
        // equally; the frame drawn afterwards covers the part in the margins.
        image.x = rect.x + (rect.width - size.width) / 2;
        image.y = rect.y + (rect.height - size.height) / 2;
        image.gc = gc;
        _ui_image_draw(&image, UI_DRAW_ANIMATED);
    }
    if (with_frame && (left != 0 || top != 0 || right != 0 || bottom != 0)) {
        DrawFrame(gif, rect, inner, gc);
    }
}

// Does nothing without a view, so the animation callback may call it at any time in the life of a
// valid GifWindow.
void gif_window_redraw(DBHandle gif) {
    if (uiView* view = ViewOf(gif)) {
        _ui_view_redraw(view);
    }
}

// Level 4 alone gets real views; other levels above 0 get the idle table.
const GifSysdepOps& gif_sysdep_level(int level) {
    if (level <= 0) {
        return kLevel0;
    }
    return level == 4 ? kWindowLevel : kIdle;
}

const GifSysdepOps& gif_sysdep() {
    return gif_sysdep_level(_ui_sysdep_class_level());
}
