// The Separator class: a passive groove drawn by the style manager between the items of a menu,
// a tool bar or a dialog; its length counts average characters of its font.
#include "ui/menus/menu_classes.h"

#include "ui/graphics/draw/gc.h"
#include "ui/graphics/styles/styles.h"
#include "ui/graphics/text/fonts.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/args.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/fonts.h"
#include "ui/kernel/genclass.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/msg/msg.h"
#include "ui/menus/detail/main_view.h"
#include "ui/inputs/value_component.h"
#include "ui/native/views.h"

#include <iterator>

namespace {

// A Float default is stored through its address.
const double kUnsetFontSize = 0.0;

// PartOf picks one of these by orientation and parent class. There is no vertical part for a menu,
// because InitResource forces every separator in a menu to be horizontal.
enum : int {
    kHorzPart = 159,
    kVertPart = 160,
    kMenuHorzPart = 164,
    kToolBarHorzPart = 179,
    kToolBarVertPart = 183,
};
// The one operation this class answers itself; DoOperation hands any other to the superclass.
constexpr int32_t kSetFontOp = 2121;
// As a background it means "do not fill": DrawSeparator then leaves what is already under the line
// in place.
constexpr int32_t kNoColour = 255;

// The attachments here suit a horizontal separator, and InitResource writes them again once the
// orientation is known. It also compares the foreground with 21 and the font class with 0 to find
// values still at their default, so those entries and its tests must change together. The
// UI_ATTR_NONE entry ends the table.
const ui_attr_default kSeparatorDefaults[] = {
    {uiattr::kAttachLeft, 1},
    {uiattr::kAttachRight, 1},
    {uiattr::kAttachTop, 0},
    {uiattr::kAttachBottom, 0},
    {uiattr::kHorzOffset, 0},
    {uiattr::kVertOffset, 0},
    {uiattr::kLeftOffset, 0},
    {uiattr::kTopOffset, 0},
    {uiattr::kRightOffset, 0},
    {uiattr::kBottomOffset, 0},
    {uiattr::k_Width, -1},
    {uiattr::k_Height, -1},
    {uiattr::k_ClassParts, 0},
    {uiattr::kCursor, ui_default_empty_text},
    {uiattr::kStyle, ui_default_empty_text},
    {uiattr::kFontName, ui_default_empty_text},
    {uiattr::kVisible, 1},
    {uiattr::kStyleAware, 0},
    {uiattr::k_StyleID, 0},
    {uiattr::kFontClass, 0},
    {uiattr::kFontStyle, 0},
    {uiattr::k_Font, 0},
    {uiattr::kFontSize, reinterpret_cast<intptr_t>(&kUnsetFontSize)},
    {uiattr::kForegroundColor, 21},
    {uiattr::kBackgroundColor, kNoColour},
    {uiattr::kValidDropSite, 1},
    {uiattr::kValidDropTypes, 0},
    {uiattr::kOrientation, 0},
    {uiattr::kLength, 0},
    {uiattr::kModalOverride, 0},
    {uiattr::k_UserData, 0},
    {uiattr::kMapped, 0},
    {uiattr::kUseOffsets, 0},
    {uiattr::kMouseInput, 1},
    {uiattr::kCanReduceWidth, 0},
    {uiattr::kCanReduceHeight, 0},
    {UI_ATTR_NONE, 0},
};

const int32_t kApplicationAttrs[] = {
    uiattr::kCursor,         uiattr::kVisible,         uiattr::kStyle,          uiattr::kStyleAware,
    uiattr::kFontClass,      uiattr::kFontName,        uiattr::kFontStyle,      uiattr::kFontSize,
    uiattr::kForegroundColor, uiattr::kBackgroundColor, uiattr::kValidDropSite, uiattr::kValidDropTypes,
    uiattr::kOrientation,    uiattr::kLength,          uiattr::kModalOverride,  uiattr::k_UserData,
    uiattr::kMapped,         uiattr::kUseOffsets,      uiattr::kMouseInput,
};
// Adding or dropping an attribute above stops the build until this count is changed with it.
static_assert(std::size(kApplicationAttrs) == 19, "the application attributes of a separator");

const int32_t kOperations[] = {kSetFontOp};

// The method table as it stood before this class put its own entries in, shared by all separators.
// Entries may be null, so each call through it tests the pointer first.
ui_inst_methods super{};

int Int(DBHandle separator, int attribute) {
    return _ui_attr_retrieve_int(separator, attribute);
}

void Set(DBHandle separator, int attribute, intptr_t value) {
    _ui_attr_modify(separator, attribute, value, 0);
}

// The mask leaves the bare class number, which is what the UI_CLASS_ constants are compared with.
int ParentClass(DBHandle separator) {
    return _ui_krn_get_class_id(db_parent_key(separator)) & UI_CLASS_ID_MASK;
}

bool InMenu(DBHandle separator) {
    DBHandle menu = DB_NULL_HANDLE;
    return _ui_krn_in_menu(separator, &menu) == 1;
}

bool Vertical(DBHandle separator) {
    return Int(separator, uiattr::kOrientation) != 0;
}

// GetSize and DrawSeparator both ask here, so the part that is measured is the part that is drawn.
// A horizontal separator in a tool bar gives 179 and a vertical one 183; in a dialog the two are
// 159 and 160.
int PartOf(DBHandle separator) {
    const int parent = ParentClass(separator);
    if (Vertical(separator)) {
        return parent == UI_CLASS_TOOL_BAR ? kToolBarVertPart : kVertPart;
    }
    return parent == UI_CLASS_MENU_PANE ? kMenuHorzPart : parent == UI_CLASS_TOOL_BAR ? kToolBarHorzPart : kHorzPart;
}

// A font stored by the set-font operation wins. The default 0 and the null handle both fall back
// to the font of the font class. The cast through uint32_t keeps a handle with its top bit set
// from being sign-extended.
DBHandle FontOf(DBHandle separator) {
    const auto font = DBHandle(uint32_t(Int(separator, uiattr::k_Font)));
    return font != 0 && font != DB_NULL_HANDLE ? font : _ui_krn_font_by_index(Int(separator, uiattr::kFontClass));
}

uiView* ViewOf(DBHandle separator) {
    return main_view::Of(separator);
}

// Shared by Paint and DrawForeground. It reads colour, style and orientation afresh on each call,
// so a change of these needs no more than a redraw.
void DrawSeparator(DBHandle separator, uiGC* gc, const uiRect& area) {
    if (const int32_t background = Int(separator, uiattr::kBackgroundColor); background != kNoColour) {
        _ui_gfx_set_foreground(gc, background);
        _ui_gfx_fill_rect(gc, nullptr, area.x, area.y, area.width, area.height);
    }
    const int style = Int(separator, uiattr::k_StyleID);
    const int part = PartOf(separator);
    int32_t size[2] = {0, 0};
    _ui_style_get_part_size(style, part, size);
    // The style gives the thickness and the area gives the length, with the line centred across
    // it. A horizontal separator in an area 100 wide and 9 high, with a part 2 high, gets y = (9 -
    // 2) / 2 = 3 and a line of 100 by 2. The odd pixel falls below the line.
    const uiRect line = Vertical(separator)
                            ? uiRect{area.x + (area.width - size[0]) / 2, area.y, size[0], area.height}
                            : uiRect{area.x, area.y + (area.height - size[1]) / 2, area.width, size[1]};
    _ui_style_draw_part(gc, style, part, 0, &line, nullptr, nullptr);
}

// A window an ancestor keeps over the separator is drawn again above it.
void TellAncestors(DBHandle separator) {
    _ui_krn_child_overlap_notify(separator, 0);
}

// Composed off screen over what the view shows, on the background the superclass draws, and copied
// in one go.
void Paint(uiView* view, uiGC* gc) {
    const DBHandle separator = view->component;
    const uiRect area{0, 0, view->width, view->height};
    uiGC off{};
    if (area.width > 0 && area.height > 0 && _ui_gfx_create_offscreen_gc(gc, area.width, area.height, &off) == 0) {
        _ui_gfx_copy_area(&off, 0, 0, area.width, area.height, gc, 0, 0, 0);
        if (super.draw_background != nullptr) {
            const ui_krn_rect whole{0, 0, area.width, area.height};
            const ui_krn_point origin{0, 0};
            super.draw_background(separator, separator, &whole, nullptr, &origin, &off);
        }
        DrawSeparator(separator, &off, area);
        _ui_gfx_copy_area(gc, 0, 0, area.width, area.height, &off, 0, 0, 0);
        _ui_gfx_destroy_offscreen_gc(&off);
    } else {
        // An empty area or a failed off-screen context ends here: the line goes straight to the
        // view's own context and the superclass background is not drawn.
        DrawSeparator(separator, gc, area);
    }
    TellAncestors(separator);
}

// Adapts the values to the place of the separator before attachments are derived from them. A
// foreground of 21 or a font class of 0 that was given on purpose looks the same as the default,
// so inside a menu it is replaced too.
int InitResource(DBHandle separator, DBHandle) {
    if (InMenu(separator)) {
        if (Int(separator, uiattr::kForegroundColor) == 21) {
            Set(separator, uiattr::kForegroundColor, 25);
        }
        if (Int(separator, uiattr::kBackgroundColor) == 20) {
            Set(separator, uiattr::kBackgroundColor, 24);
        }
        if (Int(separator, uiattr::kFontClass) == 0) {
            Set(separator, uiattr::kFontClass, 1);
        }
        // Must come before the orientation is read below; otherwise a separator marked vertical in
        // a menu would get vertical attachments and then be drawn horizontally.
        Set(separator, uiattr::kOrientation, 0);
    }
    // Without kUseOffsets the attachments follow the orientation, whatever was given for them: a
    // vertical separator gets left 0, right 0, top 1, bottom 1, and a horizontal one the reverse.
    // With kUseOffsets set, the given attachments stay.
    if (Int(separator, uiattr::kUseOffsets) == 0) {
        const bool vertical = Vertical(separator);
        Set(separator, uiattr::kAttachLeft, vertical ? 0 : 1);
        Set(separator, uiattr::kAttachRight, vertical ? 0 : 1);
        Set(separator, uiattr::kAttachTop, vertical ? 1 : 0);
        Set(separator, uiattr::kAttachBottom, vertical ? 1 : 0);
    }
    Set(separator, uiattr::kCanReduceWidth, 1);
    Set(separator, uiattr::kCanReduceHeight, 1);
    return 0;
}

int InitInstance(DBHandle, DBHandle separator, const char*) {
    _ui_style_comp_update(separator);
    _ui_comp_rescale_font(separator);
    return 0;
}

// The cursor loaded here is dropped again in Destroy, so the two calls must stay paired.
int CreateInstance(DBHandle separator) {
    value_component::load_cursor(separator);
    return 0;
}

// Returns -1 to refuse a change and 0 to allow it. The orientation is refused in a menu because
// InitResource fixed it there.
int Validate(DBHandle separator, int attribute, intptr_t, int) {
    if (attribute == uiattr::kOrientation && InMenu(separator)) {
        _ui_msg_error(UI_MSG_APPLICATION, "Cannot modify %s of a Separator within a MenuPane: %s",
                      _ui_attr_name_text(separator, attribute), _ui_msg_component_path(separator));
        return -1;
    }
    // Refused without a message: InitResource has already used this value to choose the
    // attachments, and nothing here derives them a second time.
    if (attribute == uiattr::kUseOffsets) {
        return -1;
    }
    // Length and font go into the size that GetSize reports, so they are frozen once the separator
    // is managed. DoOperation applies the same rule to the set-font operation.
    const bool fixed = attribute == uiattr::kLength || attribute == uiattr::kFontName ||
                       attribute == uiattr::kFontStyle || attribute == uiattr::kFontSize ||
                       attribute == uiattr::kFontClass;
    if (fixed && _ui_krn_is_managed(separator) == 1) {
        _ui_msg_error(UI_MSG_APPLICATION, "Cannot modify %s after managing Separator: %s",
                      _ui_attr_name_text(separator, attribute), _ui_msg_component_path(separator));
        return -1;
    }
    return 0;
}

int GetSize(DBHandle separator, ui_krn_size* size, ui_krn_size* second);

// Only the two visibility attributes need work here. Any new size is stored before the change of
// visibility is reported.
int PostModify(DBHandle separator, int attribute) {
    if (attribute != uiattr::kVisible && attribute != uiattr::kMapped) {
        return 0;
    }
    const int other = attribute == uiattr::kVisible ? uiattr::kMapped : uiattr::kVisible;
    if (Int(separator, attribute) != 0 && Int(separator, other) == 0) {
        ui_krn_size size{0, 0};
        GetSize(separator, &size, nullptr);
        Set(separator, uiattr::k_Width, size.width);
        Set(separator, uiattr::k_Height, size.height);
        // Only a negative minimum counts as unset. One that is already 0 or more is kept, even
        // when it differs from the measured size.
        if (Int(separator, uiattr::k_MinWidth) < 0) {
            Set(separator, uiattr::k_MinWidth, size.width);
        }
        if (Int(separator, uiattr::k_MinHeight) < 0) {
            Set(separator, uiattr::k_MinHeight, size.height);
        }
    }
    _ui_attr_visibility_changed(separator, attribute);
    return 0;
}

// Before Realize there is no view, and that counts as success: the cursor is read when the view is
// made, and the colours each time it is painted.
int NativeModify(DBHandle separator, int attribute) {
    uiView* view = ViewOf(separator);
    if (view == nullptr) {
        return 0;
    }
    switch (attribute) {
    case uiattr::kVisible:
        _ui_view_show(view, Int(separator, uiattr::kVisible) == 0);
        TellAncestors(separator);
        break;
    // Nothing is copied into the view for these, since drawing reads the attributes itself;
    // marking the view for repaint is enough.
    case uiattr::kStyleAware:
    case uiattr::kForegroundColor:
    case uiattr::kBackgroundColor:
    case uiattr::kStyle:
        _ui_view_invalidate(view, nullptr);
        TellAncestors(separator);
        break;
    case uiattr::kCursor:
        _ui_view_set_cursor(view, static_cast<const char*>(_ui_attr_retrieve_ptr(separator, uiattr::kCursor)));
        break;
    case uiattr::kMouseInput:
        _ui_view_set_mouse_transparent(view, Int(separator, uiattr::kMouseInput) == 0);
        break;
    default:
        break;
    }
    return 0;
}

int Modify(DBHandle separator, int attribute, intptr_t value, int count) {
    return _ui_genclass_modify(separator, attribute, value, count, Validate, nullptr, PostModify, NativeModify);
}

// The arguments are taken in the order name, style, size, and each call moves on to the next, so
// the order must match what the caller passes. A managed separator is refused before any argument
// is read, and an unknown font leaves the stored one unchanged.
int DoOperation(DBHandle separator, int operation, ui_krn_args* args) {
    if (operation != kSetFontOp) {
        return super.do_operation != nullptr ? super.do_operation(separator, operation, args) : -1;
    }
    if (_ui_krn_is_managed(separator) == 1) {
        _ui_msg_error(UI_MSG_APPLICATION, "Cannot change the font after managing Separator: %s",
                      _ui_msg_component_path(separator));
        return -1;
    }
    const auto* name = static_cast<const char*>(args->next_pointer());
    const int style = args->next_int();
    const double size = args->next_double();
    const DBHandle font = _ui_font_get(name, style, size);
    if (font == DB_NULL_HANDLE) {
        return -1;
    }
    Set(separator, uiattr::k_Font, intptr_t(font));
    return 0;
}

// Resize also hands this function to main_view::Place, so it has to work from there as well as on
// its own.
int Realize(DBHandle separator) {
    uiView* view = main_view::Make(separator, Paint);
    if (view == nullptr) {
        return -1;
    }
    // The line covers only part of the view, and with kNoColour the rest is not filled by this
    // class, so the view must not claim to hide what lies behind it.
    _ui_view_set_opaque(view, 0);
    _ui_view_set_cursor(view, static_cast<const char*>(_ui_attr_retrieve_ptr(separator, uiattr::kCursor)));
    return 0;
}

int Unrealize(DBHandle separator) {
    return main_view::Destroy(separator);
}

// The view goes first, while the component still exists, then the cursor, and the superclass last.
// The caller gets the superclass's answer, or 0 when it has no destroy method; a failure to remove
// the view does not stop the rest.
int Destroy(DBHandle separator, intptr_t word) {
    Unrealize(separator);
    value_component::drop_cursor(separator);
    return super.destroy != nullptr ? super.destroy(separator, word) : 0;
}

// Ancestors are told only when there is a view and it is visible, since otherwise nothing was
// drawn over them. The answer is that of the placement in either case.
int Resize(DBHandle separator, int x, int y, int width, int height) {
    const int result = main_view::Place(separator, x, y, width, height, Realize);
    if (ViewOf(separator) != nullptr && Int(separator, uiattr::kVisible) != 0) {
        TellAncestors(separator);
    }
    return result;
}

// The style gives the thickness, and the font gives the length as average character width times
// kLength. With a width of 7, a length of 10 and a part 2 high, a horizontal separator measures 70
// by 2. The default length 0 gives 0 along the line. Either pointer may be null; PostModify passes
// only the first.
int GetSize(DBHandle separator, ui_krn_size* size, ui_krn_size* second) {
    int32_t part_size[2] = {0, 0};
    _ui_style_get_part_size(Int(separator, uiattr::k_StyleID), PartOf(separator), part_size);
    ui_font_metrics metrics{0, 0};
    _ui_font_get_metrics(FontOf(separator), &metrics);
    const int32_t length = metrics.average_width * Int(separator, uiattr::kLength);
    ui_krn_size answer{part_size[0], part_size[1]};
    if (Vertical(separator)) {
        answer.height = length;
    } else {
        answer.width = length;
        // In a popup menu half a text line is added as space around the groove: a line height of
        // 16 turns a height of 2 into 10, and DrawSeparator centres the groove in it.
        if (InMenu(separator) && _ui_krn_in_popup(separator) == 1) {
            answer.height += metrics.line_height / 2;
        }
    }
    if (size != nullptr) {
        *size = answer;
    }
    if (second != nullptr) {
        *second = answer;
    }
    return 0;
}

// Draws into a context supplied by the caller, with no off-screen copy and no superclass
// background. When the arguments yield no area and context, it answers -1 and draws nothing.
int DrawForeground(DBHandle separator, void* target, void* paint) {
    ui_krn_rect area{};
    uiGC* gc = nullptr;
    if (!_ui_krn_foreground_args(target, paint, &area, &gc)) {
        return -1;
    }
    DrawSeparator(separator, gc, uiRect{area.x, area.y, area.width, area.height});
    return 0;
}

} // namespace

int _ui_separator_get_methods(DBHandle class_key, ui_class_methods* class_methods, ui_creation_methods* creation,
                              ui_inst_methods* methods) {
    // Both registrations that can fail come before the method tables are touched, so a failure
    // returns with the caller's tables unchanged.
    if (_ui_krn_add_class_table(class_key, nullptr, kSeparatorDefaults, "_ui_separator_get_methods") != 0) {
        return -1;
    }
    if (_ui_krn_add_appl_attrs(class_key, kApplicationAttrs, int(std::size(kApplicationAttrs))) != 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s: Failed to set application attributes", "_ui_separator_get_methods");
        return -1;
    }
    _ui_krn_add_available_operations(class_key, kOperations, int(std::size(kOperations)));
    // Must be copied before the assignments below. Taken afterwards, super.do_operation and
    // super.destroy would point back at this class, and those calls would recurse without end.
    // Entries not assigned here, such as draw_background, stay those of the superclass.
    super = *methods;
    class_methods->init_resource = InitResource;
    creation->init_instance = InitInstance;
    creation->create_instance = CreateInstance;
    methods->modify = Modify;
    methods->do_operation = DoOperation;
    methods->destroy = Destroy;
    methods->resize = Resize;
    methods->get_size = GetSize;
    methods->unrealize = Unrealize;
    methods->draw_foreground = DrawForeground;
    return 0;
}
