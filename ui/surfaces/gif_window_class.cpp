// The GifWindow class: registration, attributes and defaults, the preferred size from the image and
// the frame, modify with the animation watch, and the life cycle.
#include "ui/surfaces/detail/gif_window_native.h"
#include "ui/surfaces/gif_window.h"

#include "ui/graphics/base/images.h"
#include "ui/graphics/images/image.h"
#include "ui/graphics/styles/styles.h"
#include "ui/kernel/action_dispatch.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/genclass.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/kernel.h"

#include <algorithm>
#include <iterator>

namespace {

using namespace uiattr;

constexpr int kFramePart = 192;

// The sizes start at -1, which gifwin_get_size reads as not set, since it looks further for any
// value of 0 or less. The UI_ATTR_NONE row must stay last: the table goes to _ui_krn_declare_class
// without a length. The 40 attributes and that row make the 41 asserted below.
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
    {kHelpText, ui_default_empty_wide},
    {kVisible, 1},
    {kMapped, 0},
    {kMouseInput, 1},
    {kSensitive, 1},
    {kCursor, ui_default_empty_text},
    {kStyle, ui_default_empty_text},
    {kStyleAware, 0},
    {k_StyleID, 0},
    {k_UserData, 0},
    {kModalOverride, 0},
    {kForegroundColor, 21},
    {kBackgroundColor, 22},
    {kValidDropTypes, 0},
    {kValidDropSite, 1},
    {kDecorated, 1},
    {k_LeftDecorDim, 0},
    {k_TopDecorDim, 0},
    {k_RightDecorDim, 0},
    {k_BottomDecorDim, 0},
    {kGifWidth, -1},
    {kGifHeight, -1},
    {kGifMinWidth, -1},
    {kGifMinHeight, -1},
    {kGifImage, ui_default_empty_text},
    {UI_ATTR_NONE, 0},
};
static_assert(std::size(kDefaults) == 41, "the class defaults of a GifWindow and the end mark");

// Unlike the defaults, this list has no end mark; its length is passed beside it.
const int32_t kApplicationAttrs[] = {
    kWidthGroup,      kHeightGroup,     kHelpText,       kVisible,       kMapped,    kMouseInput,
    kSensitive,       kCursor,          kStyle,          kStyleAware,    k_UserData, kModalOverride,
    kForegroundColor, kBackgroundColor, kValidDropTypes, kValidDropSite, kDecorated, kGifWidth,
    kGifHeight,       kGifMinWidth,     kGifMinHeight,   kGifImage,
};
static_assert(std::size(kApplicationAttrs) == 22, "the application attributes of a GifWindow");

// The method table as it stood before this class put its own entries in. _ui_gifwin_get_methods
// fills it, and gifwin_destroy ends by calling the destroy kept here.
ui_inst_methods inherited{};

int Int(DBHandle gif, int attribute) {
    return _ui_attr_retrieve_int(gif, attribute);
}

void Store(DBHandle gif, int attribute, intptr_t value) {
    _ui_attr_modify(gif, attribute, value, 0);
}

bool Managed(DBHandle gif) {
    return _ui_krn_is_managed(gif) == 1;
}

// A GifWindow counts as realized while k_ClassParts holds a pointer. The window level's create
// stores it and gifwin_unrealize sets it back to 0, so this one attribute decides whether there is
// a view to watch for, redraw or destroy.
bool Realized(DBHandle gif) {
    void** parts = nullptr;
    return _ui_attr_retrieve(gif, k_ClassParts, &parts) >= 0 && parts != nullptr;
}

// An empty name and a missing one both come back as null, so callers need a single test before
// they ask the image layer for anything.
const char* ImageName(DBHandle gif) {
    const auto* name = static_cast<const char*>(_ui_attr_retrieve_ptr(gif, kGifImage));
    return name != nullptr && *name != '\0' ? name : nullptr;
}

const GifSysdepOps& Sys() {
    return gif_sysdep();
}

// ---------------------------------------------------------------- the animation watch

int gifwin_frame_cb(void* first, void*) {
    // The handle travels inside the callback's data pointer; this undoes the cast made in
    // gifwin_watch and gifwin_unwatch.
    const auto gif = DBHandle(uint32_t(reinterpret_cast<uintptr_t>(first)));
    // The data is a plain number that keeps nothing alive, so the handle is checked before its
    // view is looked up.
    if (db_key_is_valid(gif)) {
        gif_window_redraw(gif);
    }
    return 1;
}

// The image layer keeps one record per callback and data, so watching again changes nothing.
void gifwin_watch(DBHandle gif) {
    if (const char* name = ImageName(gif)) {
        _ui_image_watch_animation(name, gifwin_frame_cb, reinterpret_cast<void*>(uintptr_t(gif)), nullptr);
    }
}

// The name, callback and data must be the ones gifwin_watch passed. The name is read from
// kGifImage at the time of the call, so this has to run while the attribute still holds the
// watched image.
void gifwin_unwatch(DBHandle gif) {
    if (const char* name = ImageName(gif)) {
        _ui_image_unwatch_animation(name, gifwin_frame_cb, reinterpret_cast<void*>(uintptr_t(gif)), nullptr);
    }
}

// ---------------------------------------------------------------- sizes

void SetFrameWidths(DBHandle gif) {
    int32_t margins[4] = {0, 0, 0, 0};
    // Without decoration the four zeros are stored, which also makes gifwin_draw leave out the
    // frame. A style number below 0 is read as style 0.
    if (Int(gif, kDecorated) != 0) {
        _ui_style_get_margins(std::max(0, Int(gif, k_StyleID)), kFramePart, margins);
    }
    Store(gif, k_LeftDecorDim, margins[0]);
    Store(gif, k_TopDecorDim, margins[1]);
    Store(gif, k_RightDecorDim, margins[2]);
    Store(gif, k_BottomDecorDim, margins[3]);
}

// Width and height are settled separately. For the preferred size a k_Width or k_Height above 0
// wins, then kGifWidth or kGifHeight, and the image is asked last. Either output pointer may be
// null.
int gifwin_get_size(DBHandle gif, ui_krn_size* preferred, ui_krn_size* minimum) {
    const int frame_width = Int(gif, k_LeftDecorDim) + Int(gif, k_RightDecorDim);
    const int frame_height = Int(gif, k_TopDecorDim) + Int(gif, k_BottomDecorDim);
    ui_krn_size pref{Int(gif, k_Width), Int(gif, k_Height)};
    if (pref.width <= 0) {
        pref.width = Int(gif, kGifWidth);
    }
    if (pref.height <= 0) {
        pref.height = Int(gif, kGifHeight);
    }
    uiImageDesc desc;
    desc.name = ImageName(gif);
    // The image is looked up only when a dimension is still open. If there is no name or the
    // lookup fails, that dimension stays at 0 or less and the call still returns 0.
    if ((pref.width <= 0 || pref.height <= 0) && desc.name != nullptr && _ui_image_size(&desc) == 0) {
        if (pref.width <= 0) {
            Store(gif, kGifWidth, desc.width);
            pref.width = desc.width + frame_width;
        }
        if (pref.height <= 0) {
            Store(gif, kGifHeight, desc.height);
            pref.height = desc.height + frame_height;
        }
    }
    ui_krn_size min{Int(gif, k_MinWidth), Int(gif, k_MinHeight)};
    // The test is >= 0, so a kGifMinWidth of 0 counts as set and gives the frame's width alone,
    // while -1 leaves the minimum as it was. With kGifMinWidth 40 and margins of 3 on both sides
    // the minimum is 46.
    if (min.width <= 0 && Int(gif, kGifMinWidth) >= 0) {
        min.width = Int(gif, kGifMinWidth) + frame_width;
    }
    if (min.height <= 0 && Int(gif, kGifMinHeight) >= 0) {
        min.height = Int(gif, kGifMinHeight) + frame_height;
    }
    if (preferred != nullptr) {
        *preferred = pref;
    }
    if (minimum != nullptr) {
        *minimum = min;
    }
    return 0;
}

// ---------------------------------------------------------------- modify

int gifwin_pre_modify(DBHandle gif, int attribute, intptr_t, int) {
    // The watch on the old image must end before the new name is stored, because gifwin_unwatch
    // finds it through kGifImage. gifwin_post_modify then starts the watch on the new one. The
    // conditions match those under which a watch is started.
    if (attribute == kGifImage && Int(gif, kVisible) != 0 && Realized(gif)) {
        gifwin_unwatch(gif);
    }
    return 0;
}

int gifwin_post_modify(DBHandle gif, int attribute) {
    switch (attribute) {
    case kVisible:
        if (!Managed(gif)) {
            return 0;
        }
        if (Int(gif, kVisible) == 0) {
            gifwin_unwatch(gif);
        } else if (Realized(gif)) {
            gifwin_watch(gif);
        }
        // This test and the one under kMapped belong together: the parent hears of a change of
        // kVisible only while kMapped is 0, and of a change of kMapped only while the GifWindow is
        // hidden. With either attribute set, changing the other is not reported.
        if (Int(gif, kMapped) == 0) {
            _ui_krn_child_changed(gif);
        }
        return 0;
    case kDecorated:
        if (Managed(gif)) {
            SetFrameWidths(gif);
        }
        return 0;
    case kMapped:
        if (Managed(gif) && Int(gif, kVisible) == 0) {
            _ui_krn_child_changed(gif);
        }
        return 0;
    case kGifImage:
        // Before realization there is nothing to watch or redraw; gifwin_resize starts the watch
        // once the view exists.
        if (Realized(gif)) {
            // Only a visible GifWindow follows its image's frames.
            if (Int(gif, kVisible) != 0) {
                gifwin_watch(gif);
            }
            gif_window_redraw(gif);
        }
        return 0;
    default:
        return 0;
    }
}

// The table of level 0 has null entries, so the pointer is tested before the call and a missing
// one counts as success.
int SysModify(DBHandle gif, int attribute) {
    return Sys().modify != nullptr ? Sys().modify(gif, attribute) : 0;
}

int gifwin_modify(DBHandle gif, int attribute, intptr_t value, int count) {
    return _ui_genclass_modify(gif, attribute, value, count, nullptr, gifwin_pre_modify, gifwin_post_modify,
                               SysModify);
}

// ---------------------------------------------------------------- life cycle

int gifwin_create_instance(DBHandle gif) {
    _ui_style_comp_update(gif);
    const int search = _ui_krn_get_search_id(gif);
    const auto* cursor = static_cast<const char*>(_ui_attr_retrieve_ptr(gif, kCursor));
    if (cursor != nullptr && *cursor != '\0') {
        // A cursor that cannot be loaded leaves the default one in place.
        (void)_ui_image_load_user(cursor, search, 1);
    }
    if (const char* name = ImageName(gif)) {
        // An image that cannot be loaded shows nothing; the image layer has reported it.
        (void)_ui_image_load_user(name, search, 0);
    }
    // The margins must be stored before the first gifwin_get_size or gifwin_draw, which only read
    // them. No view is made here; that waits for gifwin_resize.
    SetFrameWidths(gif);
    return 0;
}

// The first resize also realizes the GifWindow. Creation can fail or do nothing, depending on the
// level, so Realized is asked again before the view is placed. The resize action runs in either
// case, after the new geometry is set.
int gifwin_resize(DBHandle gif, int x, int y, int width, int height) {
    if (!Realized(gif) && Sys().create != nullptr) {
        Sys().create(gif);
    }
    int result = 0;
    if (Realized(gif)) {
        result = Sys().set_geometry != nullptr ? Sys().set_geometry(gif, uiRect{x, y, width, height}) : 0;
        if (Int(gif, kVisible) != 0) {
            gifwin_watch(gif);
        }
    }
    if (_ui_krn_action_is_set(gif, UI_RESIZE_ACTION) == 1) {
        _ui_krn_callback(gif, UI_RESIZE_ACTION);
    }
    return result;
}

int gifwin_unrealize(DBHandle gif) {
    if (!Realized(gif)) {
        return 0;
    }
    // The watch ends before the view goes, so no frame asks for a redraw of a view being
    // destroyed. Clearing k_ClassParts afterwards makes a second call return at once and lets a
    // later resize create a new view.
    gifwin_unwatch(gif);
    const int result = Sys().destroy != nullptr ? Sys().destroy(gif) : 0;
    Store(gif, k_ClassParts, 0);
    return result;
}

// The order matters: unrealizing needs the image name to end the watch, and dropping the users
// needs both names, so the inherited destroy comes last.
int gifwin_destroy(DBHandle gif, intptr_t word) {
    gifwin_unrealize(gif);
    for (const int attribute : {kCursor, kGifImage}) {
        // Another component may show the same image: only its last user frees it.
        (void)_ui_image_drop_user(static_cast<const char*>(_ui_attr_retrieve_ptr(gif, attribute)));
    }
    _ui_attr_reset_class_parts(gif);
    return inherited.destroy != nullptr ? inherited.destroy(gif, word) : 0;
}

int gifwin_refresh_colors(DBHandle gif, int flags) {
    if ((flags & (4 | 8)) != 0 || !Realized(gif)) {
        return 0;
    }
    return 0;
}

// Here target is the rectangle to fill and paint the graphics context. The drawing is the one the
// view uses, but without the frame; if either pointer is null nothing is drawn.
int gifwin_draw_foreground(DBHandle gif, void* target, void* paint) {
    const auto* area = static_cast<const ui_krn_rect*>(target);
    auto* gc = static_cast<uiGC*>(paint);
    if (area == nullptr || gc == nullptr) {
        return 0;
    }
    gifwin_draw(gif, uiRect{area->x, area->y, area->width, area->height}, gc, false);
    return 0;
}

} // namespace

int _ui_gifwin_get_methods(DBHandle class_key, ui_class_methods*, ui_creation_methods* creation,
                           ui_inst_methods* methods) {
    if (_ui_krn_declare_class(class_key, nullptr, kDefaults, kApplicationAttrs,
                              int(std::size(kApplicationAttrs)), nullptr, 0, "_ui_gifwin_get_methods") != 0) {
        return -1;
    }
    // The table is copied before any entry is replaced. Copied later, inherited.destroy would be
    // gifwin_destroy itself and would call itself without end.
    inherited = *methods;
    creation->create_instance = gifwin_create_instance;
    methods->modify = gifwin_modify;
    methods->destroy = gifwin_destroy;
    methods->refresh_colors = gifwin_refresh_colors;
    methods->resize = gifwin_resize;
    methods->get_size = gifwin_get_size;
    methods->unrealize = gifwin_unrealize;
    methods->draw_foreground = gifwin_draw_foreground;
    return 0;
}
