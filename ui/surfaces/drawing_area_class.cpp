// The DrawingArea class: registration, attributes and defaults, sizes and the content-size
// operations, modify and inquire, life cycle, and its window level (an outer view that paints the
// frame and a content view inside it that holds the drawing and the children).
#include "ui/surfaces/drawing_area.h"
#include "ui/surfaces/drawing_area_parts.h"
#include "ui/surfaces/surface_children.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "ui/events/settings/display.h"
#include "ui/graphics/base/images.h"
#include "ui/graphics/draw/gc.h"
#include "ui/graphics/styles/styles.h"
#include "ui/graphics/text/fonts.h"
#include "ui/kernel/action_dispatch.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/args.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/genclass.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/msg/msg.h"
#include "ui/native/text/segments.h"
#include "ui/native/routing.h"
#include "ui/native/views.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace drawarea {

// Implements the DrawingArea class; the registration at the end puts these functions into the
// class's method slots, through which they are reached. Two sizes are kept in step: the unscaled
// content size in kDrawingWidth and kDrawingHeight, and the outer size in k_Width and k_Height,
// which adds the frame margins to the scaled content. drawarea_get_size goes from the first to the
// second, and drawarea_resize goes back. The outer and content views are made on demand and kept
// in k_ClassParts, which is tested before they are used.
int Int(DBHandle area, int attribute) {
    return _ui_attr_retrieve_int(area, attribute);
}

void Store(DBHandle area, int attribute, intptr_t value) {
    _ui_attr_modify(area, attribute, value, 0);
}

bool Managed(DBHandle area) {
    return _ui_krn_is_managed(area) == 1;
}

// All four margins are zero for an undecorated area, so callers can add them without looking at
// kDecorated. A negative style id is read as style 0.
Margins MarginsOf(DBHandle area) {
    Margins m;
    if (Int(area, uiattr::kDecorated) != 0) {
        int32_t out[4] = {};
        _ui_style_get_margins(std::max(0, Int(area, uiattr::k_StyleID)), kFramePart, out);
        m = Margins{out[0], out[1], out[2], out[3]};
    }
    return m;
}

} // namespace drawarea

namespace {

using namespace uiattr;
using namespace drawarea;

int drawarea_get_size(DBHandle area, ui_krn_size* preferred, ui_krn_size* minimum);

// Passed for a dimension that is to stay as it is. The size setters store only values of 0 or
// more, so any negative number has this effect.
constexpr int kKeep = -32768;

enum : int32_t {
    kClearAreaOp = 2055, kFillPolygonOp = 2212, kAddComponentOp = 2053, kDeleteComponentOp = 2085,
    kReparentComponentOp = 2368, kSetComponentMinSizeOp = 2275, kGetContentSizeOp = 2077,
    kGetContentMinSizeOp = 2081, kSetContentSizeOp = 2078, kSetContentMinSizeOp = 2082,
};

const ui_class_attr_name kAttrNames[] = {
    {k_DrawingAreaEmpty, "_DrawingAreaEmpty"},
    {k_DrawingAreaWidth, "_DrawingAreaWidth"},
    {k_DrawingAreaHeight, "_DrawingAreaHeight"},
    {k_DrawingAreaContext, "_DrawingAreaContext"},
    {k_DrawingAreaBuffer, "_DrawingAreaBuffer"},
    {k_DrawingAreaBufferContext, "_DrawingAreaBufferContext"},
    {UI_ATTR_NONE, nullptr},
};

// The defaults table holds intptr_t values, so the double goes in by address; static storage keeps
// that address valid as long as the table.
const double kUnsetFontSize = 0.0;

const ui_attr_default kDefaults[] = {
    {kAttachLeft, 0},
    {kAttachRight, 0},
    {kAttachTop, 0},
    {kAttachBottom, 0},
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
    {k_NakedWindow, 0},
    {k_Container, 0},
    {k_DrawingAreaContext, 0},
    {k_DrawingAreaBuffer, 0},
    {k_DrawingAreaBufferContext, 0},
    {kHelpText, ui_default_empty_wide},
    {kMouseInput, 1},
    {kSensitive, 1},
    {kVisible, 1},
    {kCursor, ui_default_empty_text},
    {kStyle, ui_default_empty_text},
    {kStyleAware, 0},
    {k_StyleID, 0},
    {kFontClass, 0},
    {k_Font, ui_default_no_handle},
    {kFontName, ui_default_empty_text},
    {kFontStyle, 0},
    {kFontSize, reinterpret_cast<intptr_t>(&kUnsetFontSize)},
    {kRichText, 0},
    {kForegroundColor, 21},
    {kBackgroundColor, 22},
    {kModalOverride, 0},
    {k_UserData, 0},
    {kValidDragSite, 0},
    {kValidDropSite, 1},
    {kValidDropTypes, 0},
    {kDragCursor, intptr_t("UI drag move cursor image")},
    {kIllegalDragCursor, intptr_t("UI illegal cursor image")},
    {k_DragItem, ui_default_empty_text},
    {k_Rectangle, 0},
    {kDrawingWidth, 100},
    {kDrawingHeight, 100},
    {k_DrawingAreaWidth, 0},
    {k_DrawingAreaHeight, 0},
    {kDrawingMinWidth, -1},
    {kDrawingMinHeight, -1},
    {kDoubleBuffered, 1},
    {kClipChildren, 1},
    {k_FGColor, -1},
    {k_BGColor, -1},
    {kLineStyle, 0},
    {kLineWidth, 1},
    {kDrawingMode, 0},
    {kFillMode, 0},
    {kArcDirection, 0},
    {kArcFillMode, 0},
    {kPolygonFillMode, 0},
    {kTracking, 0},
    {k_Redraw, 1},
    {kImages, 0},
    {k_CursorPos, 0},
    {k_KeyPressed, 0},
    {k_LastKeyPressed, 0},
    {kKeyboardInput, 0},
    {kDecorated, 1},
    {kDecoratedStyle, 0},
    {k_ShadowStyle, 0},
    {kMapped, 0},
    {k_ItemStates, 0},
    {kAllowMouseWheel, 1},
    {kSymbolNames, 0},
    {kSymbolImages, 0},
    {k_TokenStart, 60},
    {k_TokenEnd, 62},
    {k_Highlight, 0},
    {k_MenuSelection, -1},
    {kUseAttachments, 0},
    {kUseOffsets, 0},
    {kSizeByContents, 0},
    {kHighDPIEnabled, 0},
    {k_DrawingAreaEmpty, 0},
    {UI_ATTR_NONE, 0},
};
static_assert(std::size(kDefaults) == 87, "the class defaults of a DrawingArea and the end mark");

const int32_t kApplicationAttrs[] = {
    kWidthGroup, kHeightGroup, kHelpText, kMouseInput, kSensitive, kVisible, kCursor, kStyle, kStyleAware,
    kFontClass, kFontName, kFontStyle, kFontSize, kRichText, kForegroundColor, kBackgroundColor, kModalOverride,
    k_UserData, kValidDragSite, kValidDropSite, kValidDropTypes, kDragCursor, kIllegalDragCursor, k_DragItem,
    k_Rectangle, k_LastEnteredItem, k_KeyPressed, kDrawingWidth, kDrawingHeight, kDrawingMinWidth,
    kDrawingMinHeight, kDoubleBuffered, kClipChildren, k_FGColor, k_BGColor, kLineStyle, kLineWidth,
    kDrawingMode, kFillMode, kArcDirection, kArcFillMode, kPolygonFillMode, kTracking, k_Redraw, kImages,
    kKeyboardInput, kDecorated, k_ShadowStyle, kMapped, kAllowMouseWheel, kSymbolNames, kSymbolImages,
    k_TokenStart, k_TokenEnd, kUseAttachments, kUseOffsets, kSizeByContents, kHighDPIEnabled, k_NakedWindow,
};
static_assert(std::size(kApplicationAttrs) == 59, "the application attributes of a DrawingArea");

// The last eight are handled by name in drawarea_do_operation; the others go on to the drawing and
// input files and then to the inherited method.
const int32_t kOperations[] = {
    2055, 2056, 2057, 2058, 2059, 2060, 2144, 2061, 2062, 2063, 2064, 2259, 2128, 2129, 2065, 2066,
    2067, 2068, 2069, 2070, 2263, 2264, 2071, 2072, 2207, 2208, 2209, 2210, 2211, 2212, 2027, 2285,
    2073, 2074, 2220, 2075, 2076, 2121, 2053, 2085, 2368, 2275, 2077, 2081, 2078, 2082,
};
static_assert(std::size(kOperations) == 46, "the operations of a DrawingArea");

const int32_t kTrailActions[] = {
    UI_FOCUSIN_ACTION,        UI_FOCUSOUT_ACTION,       UI_KEY_ACTION,           UI_MOVE_ACTION,
    UI_ENTER_ACTION,          UI_EXIT_ACTION,           UI_LBUTTON_ARM_ACTION,   UI_LBUTTON_DISARM_ACTION,
    UI_LBUTTON_ACTIVATE_ACTION, UI_LBUTTON_DBLCLK_ACTION, UI_MBUTTON_ARM_ACTION,  UI_MBUTTON_DISARM_ACTION,
    UI_MBUTTON_ACTIVATE_ACTION, UI_MBUTTON_DBLCLK_ACTION, UI_RBUTTON_ARM_ACTION,  UI_RBUTTON_DISARM_ACTION,
    UI_RBUTTON_ACTIVATE_ACTION, UI_RBUTTON_DBLCLK_ACTION, UI_WHEEL_ACTION,       UI_GRAB_REMOVED_ACTION,
};
static_assert(std::size(kTrailActions) == 20, "the trail actions of a DrawingArea");

// The method table as it stood before this class replaced its slots. It is filled in
// _ui_drawarea_get_methods and is the way to the base behaviour for operations and destroy.
ui_inst_methods inherited{};

std::string Path(DBHandle area) {
    const char* path = _ui_msg_component_path(area);
    return path != nullptr ? path : "?";
}

// The margins for a decoration state that need not be the stored one; drawarea_modify uses it to
// compare the sizes before and after a change.
Margins MarginsWhen(DBHandle area, bool decorated) {
    Margins m;
    if (decorated) {
        int32_t out[4] = {};
        _ui_style_get_margins(std::max(0, Int(area, k_StyleID)), kFramePart, out);
        m = Margins{out[0], out[1], out[2], out[3]};
    }
    return m;
}

uiView* OuterView(DBHandle area) {
    void** parts = surface_parts(area);
    return parts != nullptr ? static_cast<uiView*>(parts[0]) : nullptr;
}

// ---------------------------------------------------------------- the window level

int SysCreate(DBHandle area) {
    // Only the window level makes views; the levels below it do nothing.
    if (_ui_sysdep_class_level() != 4) {
        return -1;
    }
    void* nursery = nullptr;
    if (_ui_krn_get_nursery(_ui_krn_logical_parent(area), area, &nursery) == -1 || nursery == nullptr) {
        return -1;
    }
    uiViewClass outer_class;
    outer_class.draw = paint_outer;
    uiViewClass content_class;
    content_class.draw = paint_content;
    // Only the content view gets the input handlers; the outer view is given nothing but its
    // drawing function.
    install_input_handlers(content_class.handlers);
    uiView* outer = _ui_view_create(sizeof(uiView), &outer_class);
    uiView* content = _ui_view_create(sizeof(uiView), &content_class);
    // Either view may be the one that failed, so both go, and since k_ClassParts is not yet set, a
    // later call can try again.
    if (outer == nullptr || content == nullptr) {
        _ui_view_destroy(&outer);
        _ui_view_destroy(&content);
        return -1;
    }
    outer->component = area;
    content->component = area;
    _ui_view_set_opaque(outer, 0);
    // A content view whose background is the parent's colour must not count as opaque, or what
    // lies behind it need not be painted.
    _ui_view_set_opaque(content, ParentColour(Int(area, kBackgroundColor)) ? 0 : 1);
    _ui_view_reparent(static_cast<uiView*>(nursery), outer, 1, nullptr);
    _ui_view_reparent(outer, content, 1, nullptr);
    // The second argument hides when it is 1, as the kVisible case of SysModify shows, so 0 makes
    // the content view visible.
    _ui_view_show(content, 0);
    // The order is fixed: slot 0 is the outer view and slot 1 the content view, and the functions
    // below read them by index. SysDestroy deletes the array.
    void** parts = new void* [3] { outer, content, nullptr };
    Store(area, k_ClassParts, intptr_t(parts));
    _ui_view_set_mouse_transparent(outer, Int(area, kMouseInput) == 0 ? 1 : 0);
    surface_apply_cursor(area, content);
    return 0;
}

// Can be called without views and then does nothing. The buffer goes first, then the content view
// before the outer view that holds it; clearing k_ClassParts at the end keeps later calls away
// from the deleted array.
int SysDestroy(DBHandle area) {
    void** parts = surface_parts(area);
    if (parts == nullptr) {
        return 0;
    }
    drop_buffer(area);
    auto* content = static_cast<uiView*>(parts[1]);
    auto* outer = static_cast<uiView*>(parts[0]);
    _ui_view_destroy(&content);
    _ui_view_destroy(&outer);
    delete[] parts;
    Store(area, k_ClassParts, 0);
    return 0;
}

// Carries a stored attribute over to the views, so the value has to be in the store before the
// call. Handled attributes end in the overlap notice; others return before it.
int SysModify(DBHandle area, int attribute) {
    void** parts = surface_parts(area);
    if (parts == nullptr) {
        return 0;
    }
    auto* outer = static_cast<uiView*>(parts[0]);
    auto* content = static_cast<uiView*>(parts[1]);
    switch (attribute) {
    case kVisible:
        _ui_view_show(outer, Int(area, kVisible) == 0 ? 1 : 0);
        break;
    case kSensitive:
        _ui_view_invalidate(outer, nullptr);
        surface_apply_cursor(area, content);
        break;
    case kCursor:
        surface_apply_cursor(area, content);
        break;
    case k_Redraw:
        _ui_view_invalidate(content, nullptr);
        break;
    case k_NakedWindow:
        // The content view gets a window of its own only when somebody asks for it, and only once.
        if (content->window == nullptr) {
            _ui_view_add_window(content);
        }
        Store(area, k_NakedWindow, intptr_t(content->window));
        break;
    case kMouseInput:
        _ui_view_set_mouse_transparent(outer, Int(area, kMouseInput) == 0 ? 1 : 0);
        break;
    default:
        return 0;
    }
    _ui_krn_child_overlap_notify(area, 0);
    return 0;
}

// The outer rectangle is in the parent's coordinates and the inner one is relative to the outer
// view, which is why callers pass the left and top margins as its corner. Answers -1 when there
// are no views.
int SysSetGeometry(DBHandle area, const uiRect& outer_rect, const uiRect& inner_rect) {
    void** parts = surface_parts(area);
    if (parts == nullptr) {
        return -1;
    }
    _ui_view_set_geometry(static_cast<uiView*>(parts[1]), &inner_rect, 1, 1);
    surface_place_view(area, static_cast<uiView*>(parts[0]), outer_rect);
    _ui_krn_child_overlap_notify(area, 0);
    return 0;
}

uiView* SysCreateChildView(DBHandle area, const char*) {
    return surface_make_child_view(area, surface_content_view(area));
}

void SysDestroyChildView(DBHandle, uiView* view) {
    _ui_view_destroy(&view);
}

void SysRestackChildView(DBHandle area, uiView* view, uiView* sibling, const uiRect* rect) {
    surface_restack_view(surface_content_view(area), view, sibling, rect);
}

// ---------------------------------------------------------------- children

void Available(DBHandle area, int* width, int* height) {
    *width = Int(area, k_DrawingAreaWidth);
    *height = Int(area, k_DrawingAreaHeight);
}

// A child that is not a container has a view of its own here; of the containers only the cascade
// button does.
bool OwnView(DBHandle, DBHandle child) {
    const int id = _ui_krn_get_class_id(child) & UI_CLASS_ID_MASK;
    return _ui_krn_is_container_class(child) != 1 || id == UI_CLASS_CASCADE_BUTTON;
}

} // namespace

namespace drawarea {

// Makes the views unless they exist, so repeated calls are harmless and answer 0. Below the window
// level, or when the views cannot be made, it answers -1.
int drawarea_get_class_parts(DBHandle area) {
    if (surface_parts(area) != nullptr) {
        return 0;
    }
    if (_ui_sysdep_class_level() != 4) {
        return -1;
    }
    if (!Managed(area)) {
        ui_krn_size preferred{};
        ui_krn_size minimum{};
        // Called for what it stores, not for its answers: it fills k_DrawingAreaWidth and
        // k_DrawingAreaHeight, which an unmanaged area may not have received from a layout.
        drawarea_get_size(area, &preferred, &minimum);
    }
    if (SysCreate(area) != 0) {
        return -1;
    }
    const Margins m = MarginsOf(area);
    const int width = Int(area, k_Width);
    const int height = Int(area, k_Height);
    SysSetGeometry(area, uiRect{0, 0, width, height},
                   uiRect{m.left, m.top, width - m.left - m.right, height - m.top - m.bottom});
    return 0;
}

} // namespace drawarea

namespace {

int Realize(DBHandle area) {
    return drawarea_get_class_parts(area);
}

// What the shared child code needs to know about this class. The entries are positional, so their
// order must follow SurfaceKind.
const SurfaceKind kKind = {
    "DrawingArea", "drawarea", Available, OwnView, Realize, SysCreateChildView, SysDestroyChildView,
    SysRestackChildView,
};

// ---------------------------------------------------------------- sizes

int drawarea_get_size(DBHandle area, ui_krn_size* preferred, ui_krn_size* minimum) {
    // The preferred size starts from the scaled content size. With a content width of 100, no
    // scaling and margins of 2 left and right, the preferred width ends as 104.
    ui_krn_size pref{surface_scaled(area, Int(area, kDrawingWidth)),
                     surface_scaled(area, Int(area, kDrawingHeight))};
    ui_krn_size min{Int(area, kDrawingMinWidth), Int(area, kDrawingMinHeight)};
    // Only a real minimum is scaled; 0 or less means that none is set and has to reach the tests
    // below unchanged.
    min.width = min.width > 0 ? surface_scaled(area, min.width) : min.width;
    min.height = min.height > 0 ? surface_scaled(area, min.height) : min.height;
    // Stored before the children are measured and before the margins are added, so these two hold
    // the bare content size from the attributes.
    Store(area, k_DrawingAreaWidth, pref.width);
    Store(area, k_DrawingAreaHeight, pref.height);
    if (Int(area, kSizeByContents) != 0) {
        surface_children_size(area, &pref, &min);
    }
    const Margins m = MarginsOf(area);
    pref.width += m.left + m.right;
    pref.height += m.top + m.bottom;
    if (min.width <= 0) {
        // Without a minimum, an area attached on both sides may shrink to its frame and one pixel,
        // 2 + 2 + 1 = 5 for margins of 2; otherwise the preferred width is also the minimum.
        min.width = Int(area, kAttachLeft) != 0 && Int(area, kAttachRight) != 0 ? m.left + m.right + 1 : pref.width;
    } else {
        min.width += m.left + m.right;
    }
    if (min.height <= 0) {
        min.height = Int(area, kAttachTop) != 0 && Int(area, kAttachBottom) != 0 ? m.top + m.bottom + 1 : pref.height;
    } else {
        min.height += m.top + m.bottom;
    }
    if (preferred != nullptr) {
        *preferred = pref;
    }
    if (minimum != nullptr) {
        *minimum = min;
    }
    return 0;
}

// Asks for a new outer size; a negative dimension is kept. The answer is that of
// _ui_krn_child_changed, whether or not the resize that follows it takes place.
int drawarea_change_size(DBHandle area, int width, int height) {
    if (width >= 0) {
        Store(area, k_Width, width);
        Store(area, k_InitWidth, width);
        // The content size no longer matches the outer size from here on, so it is marked unset;
        // drawarea_resize writes it again from the size the area really gets.
        Store(area, kDrawingWidth, -1);
    }
    if (height >= 0) {
        Store(area, k_Height, height);
        Store(area, k_InitHeight, height);
        Store(area, kDrawingHeight, -1);
    }
    // A kept dimension asks for what it holds.
    const int wanted_width = width >= 0 ? width : Int(area, k_Width);
    const int wanted_height = height >= 0 ? height : Int(area, k_Height);
    const int result = _ui_krn_child_changed(area);
    // The notice above may lead to another size. The area is resized here only if both dimensions
    // still hold what was asked for.
    if (Int(area, k_Width) == wanted_width && Int(area, k_Height) == wanted_height) {
        ui_krn_size size{wanted_width, wanted_height};
        _ui_krn_child_resize(area, &size);
    }
    return result;
}

// Takes the outer rectangle the area has been given, derives the content size from it and brings
// views, buffer and children into line. This is where the content attributes are brought back in
// step with the outer size.
int drawarea_resize(DBHandle area, int x, int y, int width, int height) {
    const Margins m = MarginsOf(area);
    // Read before the new values are stored below; they decide whether the buffer and the resize
    // callback see a change.
    const int old_width = Int(area, k_DrawingAreaWidth);
    const int old_height = Int(area, k_DrawingAreaHeight);
    // A rectangle smaller than its frame gives a content size of 0, not a negative one.
    const int inner_width = std::max(0, width - m.left - m.right);
    const int inner_height = std::max(0, height - m.top - m.bottom);
    Store(area, k_DrawingAreaWidth, inner_width);
    Store(area, k_DrawingAreaHeight, inner_height);
    // The reverse of the scaling in drawarea_get_size, so the attribute stays in the unit in which
    // it is set.
    Store(area, kDrawingWidth, surface_unscaled(area, inner_width));
    Store(area, kDrawingHeight, surface_unscaled(area, inner_height));
    const bool changed = inner_width != old_width || inner_height != old_height;
    const bool grew = inner_height > old_height;
    if (Int(area, kUseAttachments) != 0) {
        surface_resize_pass(area, inner_width, inner_height);
    }
    // The first resize may come before the views exist. If they cannot be made, the sizes are
    // still stored and the remaining steps run with a result of 0.
    if (surface_parts(area) == nullptr) {
        SysCreate(area);
    }
    int result = 0;
    if (surface_parts(area) != nullptr) {
        result = SysSetGeometry(area, uiRect{x, y, width, height},
                                uiRect{m.left, m.top, inner_width, inner_height});
    }
    buffer_resized(area, changed);
    if (grew) {
        surface_place_children(kKind, area, true);
    }
    // Called once the new sizes are stored and the views are placed, so a handler that asks for
    // the content size gets the new one. A resize that leaves the content size alone, such as a
    // pure move, does not call it.
    if (changed && _ui_krn_action_is_set(area, UI_RESIZE_ACTION) == 1) {
        _ui_krn_callback_with_data(area, UI_RESIZE_ACTION, 0);
    }
    surface_place_children(kKind, area, false);
    return result;
}

// Sets the content size in unscaled units, raising each given dimension to its minimum. An
// unmanaged area only remembers the values; drawarea_get_size reads them when the area is
// measured.
int SetContentSize(DBHandle area, int width, int height) {
    if (width >= 0) {
        Store(area, kDrawingWidth, std::max(width, Int(area, kDrawingMinWidth)));
    }
    if (height >= 0) {
        Store(area, kDrawingHeight, std::max(height, Int(area, kDrawingMinHeight)));
    }
    if (Managed(area)) {
        const int w = surface_scaled(area, Int(area, kDrawingWidth));
        const int h = surface_scaled(area, Int(area, kDrawingHeight));
        // k_DrawingAreaWidth and k_DrawingAreaHeight hold scaled sizes, so the comparison is made
        // after scaling, and an unchanged size causes no new layout.
        if (w != Int(area, k_DrawingAreaWidth) || h != Int(area, k_DrawingAreaHeight)) {
            const Margins m = MarginsOf(area);
            // With no scaling and margins of 2, a content width of 200 asks for an outer width of
            // 204.
            return drawarea_change_size(area, w + m.left + m.right, h + m.top + m.bottom);
        }
    }
    return 0;
}

// Stores the content minimum and, for a managed area, works out the outer minimum from it. With
// both dimensions kept, it only applies what is already stored.
int SetContentMinSize(DBHandle area, int width, int height) {
    if (width >= 0) {
        Store(area, kDrawingMinWidth, width);
    }
    if (height >= 0) {
        Store(area, kDrawingMinHeight, height);
    }
    if (!Managed(area)) {
        return 0;
    }
    const Margins m = MarginsOf(area);
    const int min_width = surface_scaled(area, Int(area, kDrawingMinWidth)) + m.left + m.right;
    const int min_height = surface_scaled(area, Int(area, kDrawingMinHeight)) + m.top + m.bottom;
    // An unchanged outer minimum ends here, so no layout is started for it.
    if (min_width == Int(area, k_MinWidth) && min_height == Int(area, k_MinHeight)) {
        return 0;
    }
    Store(area, k_MinWidth, min_width);
    Store(area, k_MinHeight, min_height);
    const int width_now = Int(area, k_Width);
    const int height_now = Int(area, k_Height);
    // An area below its new minimum grows: with no scaling and margins of 2, a minimum of 150
    // gives 154, so a width of 104 becomes 154. Otherwise the size stays and only the change of
    // the minimum is reported.
    if (width_now < min_width || height_now < min_height) {
        drawarea_change_size(area, std::max(width_now, min_width), std::max(height_now, min_height));
        return 0;
    }
    _ui_krn_child_min_resized(area);
    return 0;
}

// Operations on children go to the shared child code and those on sizes are answered here.
// Whatever is left is offered to the drawing file, then the input file, and last to the inherited
// method; without one the answer is -1.
int drawarea_do_operation(DBHandle area, int operation, ui_krn_args* arguments) {
    switch (operation) {
    case kAddComponentOp:
        return surface_add_component(kKind, area, arguments);
    case kDeleteComponentOp:
        return surface_delete_component(kKind, area, arguments);
    case kReparentComponentOp:
        return surface_reparent_component(kKind, area, arguments);
    case kGetContentSizeOp:
        return surface_out_pair(arguments, Int(area, kDrawingWidth), Int(area, kDrawingHeight));
    case kGetContentMinSizeOp:
        return surface_out_pair(arguments, Int(area, kDrawingMinWidth), Int(area, kDrawingMinHeight));
    case kSetContentSizeOp: {
        // Taken in a statement of its own because C++ does not fix the order in which call
        // arguments are evaluated; two next_int calls in one argument list could swap width and
        // height.
        const int width = arguments->next_int();
        return SetContentSize(area, width, arguments->next_int());
    }
    case kSetContentMinSizeOp: {
        const int width = arguments->next_int();
        return SetContentMinSize(area, width, arguments->next_int());
    }
    case kSetComponentMinSizeOp: {
        const int width = arguments->next_int();
        const int height = arguments->next_int();
        if (width >= 0) {
            Store(area, kDrawingMinWidth, width);
        }
        if (height >= 0) {
            Store(area, kDrawingMinHeight, height);
        }
        // The values were stored just above, so the call keeps both dimensions and only works out
        // their effect.
        return Managed(area) ? SetContentMinSize(area, kKeep, kKeep) : 0;
    }
    default:
        break;
    }
    int result = 0;
    // The drawing file is asked first, and the input file only if it does not claim the operation.
    // The one that claims it leaves its answer in result.
    if (drawing_operation(area, operation, arguments, &result) || input_operation(area, operation, arguments, &result)) {
        return result;
    }
    return inherited.do_operation != nullptr ? inherited.do_operation(area, operation, arguments) : -1;
}

// ---------------------------------------------------------------- modify and inquire

int drawarea_post_modify(DBHandle area, int attribute) {
    switch (attribute) {
    case kVisible:
        // Showing or hiding is reported as a layout change only while kMapped is 0; the case below
        // applies the same rule from the other side, where kMapped matters only while the area is
        // invisible.
        if (Managed(area) && Int(area, kMapped) == 0) {
            _ui_krn_child_changed(area);
        }
        return 0;
    case kMapped:
        if (Managed(area) && Int(area, kVisible) == 0) {
            _ui_krn_child_changed(area);
        }
        return 0;
    case kDrawingWidth:
    case kDrawingHeight:
        // The new value is already stored, so both dimensions are passed as kept and the call
        // compares the stored size with the present one.
        return Managed(area) ? SetContentSize(area, kKeep, kKeep) : 0;
    case kDrawingMinWidth:
    case kDrawingMinHeight:
        return Managed(area) ? SetContentMinSize(area, kKeep, kKeep) : 0;
    case kDoubleBuffered:
        buffer_wish_changed(area);
        return 0;
    case k_Highlight:
        // The highlight shows in the frame, which the outer view paints, so that view is redrawn;
        // before the views exist there is nothing to do.
        if (uiView* outer = OuterView(area)) {
            _ui_view_redraw(outer);
            _ui_krn_child_overlap_notify(area, 0);
        }
        return 0;
    default:
        return 0;
    }
}

// Handles the attributes that need more than storing and leaves the rest to the generic modify,
// which gets drawarea_post_modify and SysModify as its hooks.
int drawarea_modify(DBHandle area, int attribute, intptr_t value, int count) {
    switch (attribute) {
    case kDecorated: {
        const bool now = value != 0;
        if (now != (Int(area, kDecorated) != 0) && Managed(area)) {
            // The content keeps its size and the outer size takes up the difference: removing a
            // frame with margins of 2 turns 104 x 54 into 100 x 50, as dw and dh are both 0 - 4 =
            // -4.
            const Margins before = MarginsWhen(area, !now);
            const Margins after = MarginsWhen(area, now);
            // Stored before the resize, because drawarea_change_size leads to size calculations
            // that read the margins through kDecorated.
            Store(area, kDecorated, now ? 1 : 0);
            const int dw = (after.left + after.right) - (before.left + before.right);
            const int dh = (after.top + after.bottom) - (before.top + before.bottom);
            return drawarea_change_size(area, Int(area, k_Width) + dw, Int(area, k_Height) + dh);
        }
        Store(area, kDecorated, now ? 1 : 0);
        return 0;
    }
    case k_Rectangle:
        return surface_modify_rectangle(area, value);
    case k_LastEnteredItem: {
        const auto* name = reinterpret_cast<const char*>(value);
        int position = -1;
        // The name is not kept, only the child's position in k_MenuSelection; null, an empty name
        // or one that is not found stores -1, which means no selection.
        if (name != nullptr && *name != '\0') {
            position = db_subkey_index_by_name(area, name);
        }
        Store(area, k_MenuSelection, position < 0 ? -1 : position);
        return 0;
    }
    case k_DragItem:
        if (value == 0) {
            return -1;
        }
        return _ui_attr_modify(area, k_DragItem, value, count);
    case k_NakedWindow:
        // The window comes from the area's own content view, so it can be asked for but not set.
        return -1;
    default:
        return _ui_genclass_modify(area, attribute, value, count, nullptr, nullptr, drawarea_post_modify, SysModify);
    }
}

void NullOutput(const char* function, DBHandle area, const char* attribute) {
    _ui_msg_error(UI_MSG_INTERNAL, "%s - NULL argument found inquiring attribute: %s, for component: %s", function,
                  attribute, Path(area).c_str());
}

// Answers the attributes that are not simply stored, or that need preparing first, and lets the
// generic inquire do the rest. A failure is reported with the attribute and the component's path,
// and gives -1.
int drawarea_inquire(DBHandle area, int attribute, void* value, int* count) {
    static const char* const kName = "drawarea_inquire";
    switch (attribute) {
    case k_Rectangle:
        return surface_inquire_rectangle(area, value);
    case k_NakedWindow:
        // The window is made when it is first asked for, provided the views exist; if none comes
        // of it, the content view's address is stored in its place. The generic inquire below then
        // returns the stored value.
        if (_ui_attr_retrieve_ptr(area, k_NakedWindow) == nullptr && surface_parts(area) != nullptr) {
            SysModify(area, k_NakedWindow);
            if (_ui_attr_retrieve_ptr(area, k_NakedWindow) == nullptr) {
                Store(area, k_NakedWindow, intptr_t(surface_content_view(area)));
            }
        }
        break;
    case k_DragItem:
        if (value == nullptr) {
            NullOutput(kName, area, "_DragItem");
            return -1;
        }
        break;
    case k_LastEnteredItem: {
        if (value == nullptr) {
            NullOutput(kName, area, "_LastEnteredItem");
            return -1;
        }
        const int selection = Int(area, k_MenuSelection);
        // Turns the stored position back into a name; no selection, or a position without a child,
        // gives the empty string and not an error.
        const DBHandle child = selection >= 0 ? db_subkey_by_index(area, selection) : DB_NULL_HANDLE;
        const char* name = child != DB_NULL_HANDLE ? db_key_name(child) : "";
        const size_t length = name != nullptr ? std::strlen(name) : 0;
        // The name is copied into memory from getmem and handed over; nothing here keeps or frees
        // the copy. The extra byte holds the terminator.
        auto* copy = static_cast<char*>(getmem(int32_t(length + 1)));
        std::memcpy(copy, name != nullptr ? name : "", length);
        copy[length] = '\0';
        *static_cast<char**>(value) = copy;
        return 0;
    }
    default:
        break;
    }
    if (_ui_genclass_inquire(area, attribute, value, count) != 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to inquire attribute: %s, of component: %s", kName,
                      _ui_krn_attr_name(area, attribute), Path(area).c_str());
        return -1;
    }
    return 0;
}

// ---------------------------------------------------------------- life cycle

// The images named in Images, in their order.
std::vector<std::string> NamedImages(DBHandle area) {
    char** names = nullptr;
    const int count = _ui_attr_retrieve(area, kImages, &names);
    std::vector<std::string> images;
    // Null and empty entries are left out, and a missing list gives an empty result, so callers
    // need no tests of their own.
    for (int i = 0; names != nullptr && i < count; ++i) {
        if (names[i] != nullptr && names[i][0] != '\0') {
            images.emplace_back(names[i]);
        }
    }
    return images;
}

// Runs for a new instance: style, font and symbol images are settled first, then the images are
// loaded and the children reset.
int drawarea_init_instance(DBHandle, DBHandle area, const char*) {
    _ui_style_comp_update(area);
    _ui_comp_rescale_font(area);
    _ui_comp_load_symbol_images(area, 0);
    const int search = _ui_krn_get_search_id(area);
    for (const std::string& name : NamedImages(area)) {
        // An image that cannot be loaded is reported where it is drawn.
        (void)_ui_image_load_user(name.c_str(), search, 0);
    }
    for (DBHandle child = db_first_subkey(area); child != DB_NULL_HANDLE; child = db_next_subkey(area, child)) {
        // Subkeys that are not components have a negative class id and are passed over, as are
        // private classes. The other children lose their stored place and size, so values left
        // from before do not count as a finished layout.
        if (_ui_krn_get_class_id(child) >= 0 && _ui_krn_is_private_class(child) != 1) {
            Store(child, k_X, kSurfaceUnset);
            Store(child, k_Y, kSurfaceUnset);
            Store(child, k_Width, -1);
            Store(child, k_Height, -1);
        }
    }
    return 0;
}

// The children's views hang inside the content view, so they are dropped before the area's own
// views are destroyed.
void TearDownViews(DBHandle area) {
    surface_drop_child_views(kKind, area);
    SysDestroy(area);
}

// Takes the views down but keeps the attributes, so drawarea_get_class_parts can build them again.
// Without views there is nothing to undo, and the children are not touched.
int drawarea_unrealize(DBHandle area) {
    if (surface_parts(area) == nullptr) {
        return 0;
    }
    // Last child first, and all of them before TearDownViews, so that they are unrealized while
    // the views they sit in still exist.
    for (DBHandle child = db_last_subkey(area); child != DB_NULL_HANDLE; child = db_prev_subkey(area, child)) {
        if (_ui_krn_get_class_id(child) >= 0) {
            _ui_krn_unrealize(child);
        }
    }
    TearDownViews(area);
    return 0;
}

// Releases what the area holds, ending with the inherited destroy. The attributes are needed until
// then, for the image names among others, so that call has to stay last.
int drawarea_destroy(DBHandle area, intptr_t word) {
    forget_input(area);
    if (surface_parts(area) != nullptr) {
        TearDownViews(area);
    }
    // SysDestroy drops the buffer too, but only when there were views; this call covers an area
    // that never had any.
    drop_buffer(area);
    surface_free_rectangle(area);
    surface_forget(area);
    _ui_comp_free_symbol_images(area);
    const std::vector<std::string> images = NamedImages(area);
    // The images are dropped in the reverse of the order in which drawarea_init_instance loads
    // them.
    for (auto name = images.rbegin(); name != images.rend(); ++name) {
        (void)_ui_image_drop_user(name->c_str());
    }
    surface_release_cursors(area);
    _ui_attr_reset_class_parts(area);
    return inherited.destroy != nullptr ? inherited.destroy(area, word) : 0;
}

// Works on bits: 4 or 8 ends the call at once, 2 stands for a check of the frame, and 1 for the
// update callback. With 3, both the margin check and the callback run.
int drawarea_refresh_colors(DBHandle area, int flags) {
    if ((flags & (4 | 8)) != 0 || surface_parts(area) == nullptr) {
        return 0;
    }
    // An exact comparison, not a bit test: with 3 the outer view is not invalidated here.
    if (flags == 2) {
        _ui_view_invalidate(OuterView(area), nullptr);
    }
    if ((flags & 2) != 0) {
        const Margins m = MarginsOf(area);
        const int dw = Int(area, k_DrawingAreaWidth);
        const int dh = Int(area, k_DrawingAreaHeight);
        // A new style may bring other margins. If they go from 4 to 6 in all around a content
        // width of 100, the stored difference 104 - 100 no longer fits, and the area asks for 106
        // so that the content keeps its size.
        if (m.left + m.right != Int(area, k_Width) - dw || m.top + m.bottom != Int(area, k_Height) - dh) {
            drawarea_change_size(area, dw + m.left + m.right, dh + m.top + m.bottom);
        }
    }
    if ((flags & 1) != 0 && _ui_krn_action_is_set(area, UI_UPDATE_ACTION) == 1) {
        _ui_krn_callback_with_data(area, UI_UPDATE_ACTION, 0);
    }
    return 0;
}

// The focus goes to the content view, since that is the one with the input handlers; without views
// the call still answers 0.
int drawarea_focus(DBHandle area) {
    if (uiView* content = surface_content_view(area)) {
        _ui_view_set_focus(content);
    }
    return 0;
}

} // namespace

// Registers names, defaults, application attributes, operations and trail actions, then fills the
// slots. Where a result is tested, a failure answers -1 before any slot has been changed.
int _ui_drawarea_get_methods(DBHandle class_key, ui_class_methods*, ui_creation_methods* creation,
                                ui_inst_methods* methods) {
    static const char* const kName = "_ui_drawarea_get_methods";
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
    // Must come before the assignments below: copied later, inherited.do_operation would be
    // drawarea_do_operation itself, and an unknown operation would call it without end.
    inherited = *methods;
    creation->init_instance = drawarea_init_instance;
    creation->create_instance = nakedwin_create_instance;
    methods->modify = drawarea_modify;
    methods->inquire = drawarea_inquire;
    methods->do_operation = drawarea_do_operation;
    methods->destroy = drawarea_destroy;
    methods->refresh_colors = drawarea_refresh_colors;
    methods->resize = drawarea_resize;
    methods->set_focus = drawarea_focus;
    methods->get_size = drawarea_get_size;
    // The slots assigned after this call win wherever the shared code has set the same one, so the
    // order matters.
    surface_install_child_slots<kKind>(methods);
    methods->unrealize = drawarea_unrealize;
    methods->draw_background = drawarea_draw_background;
    methods->draw_foreground = drawarea_draw_foreground;
    set_input_slots(methods, inherited);
    return 0;
}
