// The Layout class: its table, its set-up and the instance methods that size, place, show, hide
// and draw it.
#include "ui/containers/container_classes.h"
#include "ui/containers/detail/layout_internal.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "ui/containers/grid_layout.h"
#include "ui/events/keyboard/shortcuts/shortcuts.h"
#include "ui/events/startup_services.h"
#include "ui/events/trail/readers.h"
#include "ui/graphics/base/component_fonts.h"
#include "ui/graphics/base/images.h"
#include "ui/graphics/styles/styles.h"
#include "ui/graphics/text/fonts.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/focus.h"
#include "ui/kernel/focus_search.h"
#include "ui/kernel/genclass.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/msg/msg.h"
#include "ui/kernel/shared_methods.h"
#include "ui/native/text/animation.h"
#include "ui/native/text/segments.h"

#include <iterator>
#include <map>
#include <utility>

namespace {

using namespace layout;

// Each row ties a private attribute id to the name it is known by. The table is handed over
// without a length, so the UI_ATTR_NONE row has to stay last.
const ui_class_attr_name kLayoutAttrNames[] = {
    {kReuse, "Reuse"},
    {k_InChildResize, "_InChildResize"},
    {k_HaveChildResized, "_HaveChildResized"},
    {k_WasResized, "_WasResized"},
    {k_LayoutAnimated, "_LayoutAnimated"},
    {k_LayoutBorderOffset, "_LayoutBorderOffset"},
    {k_LabelOffset, "_LabelOffset"},
    {k_LayoutAnimationData, "_LayoutAnimationData"},
    {UI_ATTR_NONE, nullptr},
};

// Starting values for a new instance, again ended by UI_ATTR_NONE. k_Width and k_Height start at
// -1, below the zero that Unmanage tests for before it remembers a size. Mapped starts at 1, and
// ShouldAnimate refuses a mapped layout, so showing and hiding are not animated until Mapped is
// cleared.
const ui_attr_default kLayoutDefaults[] = {
    {kReuse, 0},
    {k_InChildResize, 0},
    {k_HaveChildResized, 0},
    {k_WasResized, 0},
    {k_LayoutAnimated, 0},
    {k_LayoutBorderOffset, 2},
    {k_LabelOffset, 0},
    {k_LayoutAnimationData, 0},
    {uiattr::kAttachLeft, 0},
    {uiattr::kAttachRight, 0},
    {uiattr::kAttachTop, 0},
    {uiattr::kAttachBottom, 0},
    {uiattr::kHorzOffset, -1},
    {uiattr::kVertOffset, -1},
    {uiattr::kTopOffset, -1},
    {uiattr::kBottomOffset, -1},
    {uiattr::kLeftOffset, -1},
    {uiattr::kRightOffset, -1},
    {uiattr::kUseOffsets, 1},
    {uiattr::kRememberSize, 0},
    {uiattr::k_MenuNames, 0},
    {uiattr::kVisible, 1},
    {uiattr::k_Width, -1},
    {uiattr::k_Height, -1},
    {uiattr::kLayout, 0},
    {uiattr::kGridFixedRows, 0},
    {uiattr::kGridFixedColumns, 0},
    {uiattr::kDecorated, 0},
    {uiattr::kDecoratedStyle, 0},
    {uiattr::kAlignment, 0},
    {uiattr::kSystemFunction, 0},
    {uiattr::kStyleAware, 0},
    // Where set-up resolves Style and StylePart.
    {uiattr::k_StyleID, 0},
    {uiattr::k_StylePartID, -1},
    {uiattr::k_DisplayFlags, 0},
    {uiattr::k_Font, 0},
    {uiattr::kRichText, 0},
    {uiattr::k_LeftDecorDim, 0},
    {uiattr::k_TopDecorDim, 0},
    {uiattr::k_RightDecorDim, 0},
    {uiattr::k_BottomDecorDim, 0},
    {uiattr::kVisibleRows, 1},
    {uiattr::kResizeable, 0},
    {uiattr::kForegroundColor, 21},
    {uiattr::kBackgroundColor, 255},
    {uiattr::kAutoFocus, 1},
    {uiattr::kMouseInput, 1},
    {uiattr::kSensitive, 1},
    {uiattr::kValidDropSite, 1},
    // Application attributes held from the start with the kernel's defaults, so that an application
    // or a resource can set them: the kernel stores only attributes a component holds.
    {uiattr::kValidDropTypes, 0},
    {uiattr::kFocus, 0},
    {uiattr::kAllowMouseWheel, 0},
    {uiattr::k_KeyPressed, 0},
    {uiattr::kModalOverride, 0},
    {uiattr::k_UserData, 0},
    {uiattr::kSymbolNames, 0},
    {uiattr::kSymbolImages, 0},
    {uiattr::kScrollBarsWhenNeeded, 1},
    {uiattr::kScrollBarPosition, 9},
    {uiattr::k_Redraw, 1},
    {uiattr::kMapped, 1},
    {uiattr::kButtonAlignment, 551},
    {uiattr::k_Managed, 0},
    {uiattr::kCollapsable, 1},
    {uiattr::kColumns, 0},
    {uiattr::kMinColumns, 0},
    {uiattr::kRows, 0},
    {uiattr::kMinRows, 0},
    {uiattr::kUseStandardHeight, 0},
    {uiattr::k_MenuSelection, -1},
    {uiattr::k_TokenStart, 60},
    {uiattr::k_TokenEnd, 62},
    // Application attributes of the class; its table gives no default (a page's title is its Label).
    {uiattr::kCursor, ui_default_empty_text},
    {uiattr::kLabel, ui_default_empty_wide},
    {uiattr::kBitmap, ui_default_empty_text},
    {uiattr::kHelpText, ui_default_empty_wide},
    {uiattr::kStyle, ui_default_empty_text},
    {uiattr::kStylePart, ui_default_empty_text},
    {UI_ATTR_NONE, 0},
};

// What an application may set or inquire on a Layout.
const int32_t kApplicationAttrs[] = {
    uiattr::kVisible,          uiattr::kVisibleRows,      uiattr::kLabel,           uiattr::kBitmap,
    uiattr::kSymbolNames,      uiattr::kSymbolImages,     uiattr::k_TokenStart,     uiattr::k_TokenEnd,
    uiattr::kModalOverride,    uiattr::k_UserData,        uiattr::kHelpText,        uiattr::kAlignment,
    uiattr::kButtonAlignment,  uiattr::kCursor,           uiattr::kSystemFunction,  uiattr::kStyle,
    uiattr::kStyleAware,       uiattr::kStylePart,        uiattr::kFontClass,       uiattr::kFontName,
    uiattr::kFontStyle,        uiattr::kFontSize,         uiattr::kRichText,        uiattr::kForegroundColor,
    uiattr::kFocus,            uiattr::kAutoFocus,        uiattr::kMouseInput,      uiattr::kSensitive,
    uiattr::kBackgroundColor,  uiattr::kRememberSize,     uiattr::k_Redraw,         uiattr::kDecorated,
    uiattr::kDecoratedStyle,   uiattr::kValidDropSite,    uiattr::kValidDropTypes,  uiattr::kMapped,
    uiattr::kAllowMouseWheel,  uiattr::k_KeyPressed,      uiattr::kCollapsable,     uiattr::kColumns,
    uiattr::kMinColumns,       uiattr::kRows,             uiattr::kMinRows,         uiattr::kUseStandardHeight,
    uiattr::kGridFixedRows,    uiattr::kGridFixedColumns,
};
// Adding or removing an entry above stops the build until this number is changed with it.
static_assert(std::size(kApplicationAttrs) == 46, "a Layout offers 46 attributes to applications");

// The operations a Layout offers, by number. Five of them (2053, 2087, 2201, 2202 and 2330) also
// have a row in kArgAttrs that names their argument attributes.
const int32_t kOperations[] = {2053, 2087, 2368, 2085, 2213, 2288, 2201, 2202,
                               2203, 2330, 2121, 2077, 2081, 2309, 2181, 2354};

// The grid position a new child is placed at, and what the inquiries and modifications accept.
const int32_t kPlacementArgs[] = {uiattr::k_ParentGridName, uiattr::k_GridCol,         uiattr::k_GridRow,
                                  uiattr::k_GridHorzCells,  uiattr::k_GridVertCells,   uiattr::k_GridHorzResize,
                                  uiattr::k_GridVertResize};
const int32_t kCopyArgs[] = {uiattr::k_ParentGridName, uiattr::k_GridCol,        uiattr::k_GridRow,
                             uiattr::k_GridHorzCells,  uiattr::k_GridVertCells,  uiattr::k_GridHorzResize,
                             uiattr::k_GridVertResize, uiattr::k_CopyActions};
// Beyond the grid position, an inquiry can ask for name, class, attachments and rectangle.
const int32_t kInquireArgs[] = {uiattr::k_ParentGridName, uiattr::k_GridCol,        uiattr::k_GridRow,
                                uiattr::k_GridHorzCells,  uiattr::k_GridVertCells,  uiattr::k_GridHorzResize,
                                uiattr::k_GridVertResize, uiattr::k_Name,           uiattr::k_ClassId,
                                uiattr::k_ClassName,      uiattr::kAttachLeft,      uiattr::kAttachTop,
                                uiattr::kAttachRight,     uiattr::kAttachBottom,    uiattr::k_Rectangle};
// The inquiry list without name, class and rectangle: these can be asked for but not changed
// through operation 2201.
const int32_t kModifyArgs[] = {uiattr::k_ParentGridName, uiattr::k_GridCol,        uiattr::k_GridRow,
                               uiattr::k_GridHorzCells,  uiattr::k_GridVertCells,  uiattr::k_GridHorzResize,
                               uiattr::k_GridVertResize, uiattr::kAttachLeft,      uiattr::kAttachTop,
                               uiattr::kAttachRight,     uiattr::kAttachBottom};
// Joins an operation number to its argument list. Operations 2330 and 2202 share the inquiry list,
// so a change to that list reaches both.
const ui_arg_attr_decl kArgAttrs[] = {
    {2053, kPlacementArgs, int32_t(std::size(kPlacementArgs))},
    {2087, kCopyArgs, int32_t(std::size(kCopyArgs))},
    {2330, kInquireArgs, int32_t(std::size(kInquireArgs))},
    {2202, kInquireArgs, int32_t(std::size(kInquireArgs))},
    {2201, kModifyArgs, int32_t(std::size(kModifyArgs))},
};

// The class methods as they stood before _ui_layout_get_methods put its own in place. The
// overriding methods call through these copies to reach inherited behaviour, and check each slot
// for null first because a slot may be empty.
ui_inst_methods super_methods{};
ui_creation_methods super_creation{};

// The letter after the first single '&' of the label, 0 for none.
char16_t MnemonicOf(const char16_t* label) {
    // The loop stops one character before the end, so a lone '&' at the end of the label gives no
    // mnemonic. A null or empty label skips the loop and gives 0.
    for (const char16_t* at = label; at != nullptr && at[0] != u'\0' && at[1] != u'\0'; ++at) {
        if (at[0] != u'&') {
            continue;
        }
        if (at[1] == u'&') {
            // Steps over the second '&' of a pair, which stands for a literal one. In "A&&B
            // &Close" the pair is passed and the result is 'C'; without this step the second '&'
            // would be taken as a marker and give 'B'.
            ++at;
            continue;
        }
        return at[1];
    }
    return 0;
}

// A decorated layout's title gives its mnemonic when the label shows as text.
bool MnemonicApplies(DBHandle layout) {
    // The title's contents are not used here; what counts is whether GetTitle reports one.
    Title title{};
    return Int(layout, uiattr::kDecorated) != 0 && GetTitle(layout, 0, &title);
}

// Registers the letter of the label as it is stored now, so it has to run after a label or
// decoration change has taken effect.
void SetMnemonic(DBHandle layout) {
    if (MnemonicApplies(layout)) {
        if (const char16_t letter = MnemonicOf(Wide(layout, uiattr::kLabel)); letter != 0) {
            _ui_krn_set_mnemonic(layout, letter);
        }
    }
}

// Works out the letter again from the stored label, as no record is kept of what was registered.
// It therefore has to run while the old label and decoration are still in place, or the wrong
// letter would be removed.
void RemoveMnemonic(DBHandle layout) {
    if (MnemonicApplies(layout)) {
        if (const char16_t letter = MnemonicOf(Wide(layout, uiattr::kLabel)); letter != 0) {
            _ui_krn_remove_mnemonic(layout, letter);
        }
    }
}

bool InParentGrid(DBHandle layout) {
    return _ui_krn_comp_in_grid(layout) == 1;
}

// Measures the layout afresh through CreateInstance and stores both the size and the minimum.
// Callers that need to know what changed must read the old values first, as
// layout_child_min_resized does.
void StoreNaturalSize(DBHandle layout) {
    ui_krn_size size{};
    ui_krn_size minimum{};
    CreateInstance(layout, &size, &minimum);
    _ui_krn_set_size(layout, size.width, size.height);
    _ui_krn_set_min_size(layout, minimum.width, minimum.height);
}

// Whether a visibility change of the layout is to be animated: the chain of devices decides.
bool ShouldAnimate(DBHandle layout, intptr_t value) {
    // Cheap reasons to refuse come first: redrawing is off, the layout is mapped, visibility would
    // not really change, a trail is being played back, resize animation is turned off, or there is
    // no view yet. Both sides of the visibility test are reduced to true or false, so going from 1
    // to 2 is no change.
    if (Int(layout, uiattr::k_Redraw) == 0 || Int(layout, uiattr::kMapped) != 0 ||
        (Int(layout, uiattr::kVisible) != 0) == (value != 0) || _ui_trail_playback_active() != 0 ||
        _ui_animation_resize_enabled() == 0 || !Realized(layout)) {
        return false;
    }
    DBHandle component = layout;
    // The bound ends the walk even if the devices form a loop; running out of steps counts as no
    // animation.
    for (int depth = 0; depth < 256; ++depth) {
        // A component whose own size and position can be set ends the search without animation,
        // and this is asked of the layout itself in the first round.
        if (_ui_krn_can_set_size_pos(component) == 1) {
            return false;
        }
        const DBHandle device = _ui_krn_get_device_value(component);
        // The end of the chain was reached with no objection from an ancestor, so the change may
        // be animated.
        if (device == DB_NULL_HANDLE || device == component) {
            return true;
        }
        component = device;
        const bool has_visible = _ui_krn_has_attr(component, uiattr::kVisible) == 1;
        // An ancestor that is unmanaged or hidden means there is nothing on screen to animate.
        if (_ui_krn_is_managed(component) != 1 || (has_visible && Int(component, uiattr::kVisible) == 0)) {
            return false;
        }
        // A k_Resized of 0 is the mark ReplaceChildrenWhenMoved leaves on a child that is to be
        // placed again, so an ancestor in that state is not settled enough to animate in.
        if (has_visible && Int(component, uiattr::k_Resized) == 0) {
            return false;
        }
        // An ancestor that has Mapped but no Visible settles the question by itself, and the walk
        // goes no higher.
        if (!has_visible && _ui_krn_has_attr(component, uiattr::kMapped) == 1) {
            return Int(component, uiattr::kMapped) != 0;
        }
    }
    return false;
}

// Returns 0 to accept a change and -1 to refuse it. The listed attributes can be set freely until
// the layout is managed and are refused afterwards; the rest pass unchecked.
int Validate(DBHandle layout, int attribute, intptr_t, int count) {
    switch (attribute) {
    case uiattr::kRows:
    case uiattr::kColumns:
    case uiattr::kDecorated:
    case uiattr::kMinColumns:
    case uiattr::kMinRows:
        break;
    case uiattr::kSystemFunction:
        // A frame part's dialog changes its look bits by a forced modify (a count of 1).
        if (count != 0 && Int(layout, uiattr::kSystemFunction) != 0) {
            // A forced change is let through when SystemFunction is already non-zero. Turning it
            // on from 0 falls through to the managed check below and is refused there, forced or
            // not.
            return 0;
        }
        break;
    default:
        return 0;
    }
    if (_ui_krn_is_managed(layout) != 1) {
        return 0;
    }
    _ui_msg_error(UI_MSG_APPLICATION, "Cannot modify %s after managing Layout: %s",
                  _ui_krn_attr_name(layout, attribute), _ui_msg_component_path(layout));
    return -1;
}

// Prepares for a change and does not veto it: the result is 0 on every path. The cases with a
// mnemonic drop the old letter here, and SideEffect registers the new one for the same three
// attributes.
int PreModify(DBHandle layout, int attribute, intptr_t value, int count) {
    switch (attribute) {
    case uiattr::kLabel:
    case uiattr::kDecorated:
    case uiattr::kButtonAlignment:
        RemoveMnemonic(layout);
        break;
    case uiattr::kVisible:
    case uiattr::kMapped:
        // True when the layout takes up space again after both Visible and Mapped were off. If one
        // of them is already on, its present size is kept.
        if (value != 0 && Int(layout, uiattr::kVisible) == 0 && Int(layout, uiattr::kMapped) == 0) {
            // Forgets the remembered starting size.
            Set(layout, uiattr::k_InitWidth, -1);
            Set(layout, uiattr::k_InitHeight, -1);
            // The new value is stored ahead of the normal modify path so that StoreNaturalSize
            // measures a layout already marked as shown.
            _ui_attr_modify(layout, attribute, value, count);
            StoreNaturalSize(layout);
        }
        break;
    default:
        break;
    }
    return 0;
}

// Declared early because SideEffect calls both, while layout_modify in turn passes SideEffect on
// as a callback.
int layout_refresh_colors(DBHandle layout, int flags);
int layout_modify(DBHandle layout, int attribute, intptr_t value, int count);

// Follows up a change by reading the values now stored. It can re-enter layout_modify for a new
// style id, so code added here must allow for nested changes.
int SideEffect(DBHandle layout, int attribute) {
    switch (attribute) {
    case uiattr::kLabel:
    case uiattr::kDecorated:
    case uiattr::kButtonAlignment:
        SetMnemonic(layout);
        return 0;
    case uiattr::kVisible:
    case uiattr::kMapped: {
        // Decides whether the change affects the parent's grid. Visible matters unless Mapped
        // holds the layout's place in the grid; Mapped matters only while Visible is 0. With
        // Mapped at 1 in a grid, setting Visible to 0 leaves the cells as they are and returns at
        // once.
        const bool applies = attribute == uiattr::kVisible
                                 ? !(Int(layout, uiattr::kMapped) != 0 && InParentGrid(layout))
                                 : Int(layout, uiattr::kVisible) == 0 && InParentGrid(layout);
        if (!applies) {
            return 0;
        }
        // A layout that has been measured but not yet managed has its subtree managed now, before
        // it is animated or the parent is updated.
        if (Int(layout, uiattr::k_MinWidth) >= 0 && _ui_krn_is_managed(layout) != 1) {
            _ui_krn_manage_sub_tree(layout);
        }
        if (Int(layout, k_LayoutAnimated) != 0) {
            // Cleared before the start, so one request from layout_modify gives one animation. The
            // second argument below tells showing from hiding by the Visible value just stored.
            Set(layout, k_LayoutAnimated, 0);
            layout_animation_start(layout, Int(layout, uiattr::kVisible) != 0);
        } else if (Int(layout, uiattr::k_Redraw) != 0) {
            _ui_krn_child_update(layout);
        } else {
            // With redrawing off, the update is only noted; layout_modify acts on the note when
            // _Redraw is turned on again.
            Set(layout, k_WasResized, 1);
        }
        return 0;
    }
    case uiattr::kStyleAware:
    case uiattr::kStyle:
    case uiattr::kStylePart:
        // The frame's margins may change with the look.
        layout_refresh_colors(layout, 2);
        // A style change needs the same repaint and overlap notice as a background change.
        [[fallthrough]];
    case uiattr::kBackgroundColor:
    case uiattr::kRichText:
    case uiattr::kSystemFunction:
        if (uiView* view = ViewOf(layout)) {
            _ui_view_invalidate(view, nullptr);
        }
        _ui_krn_child_overlap_notify(layout, 0);
        return 0;
    case uiattr::k_StyleID:
        // Laid out again in the new look once: drawing waits on the redraw list, which the event
        // loop's next pass wakes, and the re-layout runs as _Redraw comes back.
        if (_ui_krn_is_managed(layout) == 1) {
            layout_modify(layout, uiattr::k_Redraw, 0, 0);
            layout_child_resized(layout, DB_NULL_HANDLE);
        }
        return 0;
    default:
        return 0;
    }
}

// Wraps the general modify path with two things it needs from outside: the choice to animate, made
// before the value changes, and the layout pass put off while _Redraw was 0, made after.
int layout_modify(DBHandle layout, int attribute, intptr_t value, int count) {
    bool animate = false;
    if (attribute == uiattr::kVisible) {
        // A running animation is ended first, whatever the new value, so that two do not overlap.
        // ShouldAnimate must then run before the modify, because it compares the stored Visible
        // with the new value.
        layout_animation_stop(layout);
        animate = ShouldAnimate(layout, value);
        if (animate) {
            // Set before the modify call because SideEffect, which runs inside it, looks for this
            // flag.
            Set(layout, k_LayoutAnimated, 1);
        }
    }
    // Read now, since afterwards the switch from off to on could no longer be told from a value
    // that was already on.
    const int32_t redraw_before = Int(layout, uiattr::k_Redraw);
    // When the change is to be animated the native hook is left out, and the animation started in
    // SideEffect takes over the showing or hiding.
    const int result = _ui_genclass_modify(layout, attribute, value, count, Validate, PreModify, SideEffect,
                                           animate ? nullptr : layout_sysdep_attr_changed);
    if (attribute == uiattr::k_Redraw && redraw_before == 0 && Int(layout, uiattr::k_Redraw) != 0 &&
        Int(layout, k_WasResized) != 0) {
        // Cleared before the layout pass, so however many changes were noted while redrawing was
        // off, they lead to one pass. Three children resized with _Redraw at 0 set the same flag
        // three times and are laid out once.
        Set(layout, k_WasResized, 0);
        layout_child_resized(layout, DB_NULL_HANDLE);
    }
    return result;
}

// Steps in when Visible is forced on during an animation: the animation is stopped and 1 is
// returned. In other cases 0 is returned and nothing is touched.
int layout_force_modify(DBHandle layout, int attribute, intptr_t value, int) {
    if (attribute == uiattr::kVisible && value != 0 && Animating(layout)) {
        layout_animation_stop(layout);
        return 1;
    }
    return 0;
}

// Where each layout's view last stood in its window. Children that keep native windows of their own
// are placed again when it moved, even where their own box in the grid did not change.
std::map<DBHandle, std::pair<int, int>> view_origins;

// Compares the view's place in its window with the one stored last time, and on a difference
// clears k_Resized on the children so that the placement that follows handles them again.
void ReplaceChildrenWhenMoved(DBHandle layout) {
    uiView* view = ViewOf(layout);
    if (view == nullptr) {
        return;
    }
    int x = 0;
    int y = 0;
    // Measured against the root view, so a move of an enclosing view is noticed even if this view
    // kept its place in its parent.
    _ui_view_translate_coords(_ui_view_root(view), view, &x, &y);
    const auto it = view_origins.find(layout);
    // A layout seen for the first time counts as moved. If (10, 20) was stored and the view now
    // gives (10, 35), the children are marked; if it gives (10, 20) again they are left alone.
    const bool moved = it == view_origins.end() || it->second != std::make_pair(x, y);
    view_origins[layout] = {x, y};
    if (!moved) {
        return;
    }
    for (DBHandle child = db_first_subkey(layout); child != DB_NULL_HANDLE; child = db_next_subkey(layout, child)) {
        // Children without the attribute are passed over instead of being given one.
        if (_ui_krn_has_attr(child, uiattr::k_Resized) == 1) {
            Set(child, uiattr::k_Resized, 0);
        }
    }
}

// Measures as StoreNaturalSize does but hands the figures to the caller and stores neither of
// them.
int GetSize(DBHandle layout, ui_krn_size* size, ui_krn_size* minimum) {
    return CreateInstance(layout, size, minimum);
}

// Places the view first and the children second. Errors are carried in result instead of returned
// early, so that the flags at the end are reset on every path.
int Resize(DBHandle layout, int x, int y, int width, int height) {
    static const char* const kName = "layout_resize";
    // Marks that the layout is placing its children; it is taken back near the end, so an early
    // return added in between would leave it set.
    Set(layout, k_InChildResize, 1);
    const int32_t horizontal = Int(layout, uiattr::k_LeftDecorDim) + Int(layout, uiattr::k_RightDecorDim);
    const int32_t vertical = Int(layout, uiattr::k_TopDecorDim) + Int(layout, uiattr::k_BottomDecorDim);
    // Takes off the decoration only if something is left. A width of 200 with margins of 4 and 6
    // gives 190; a width of 8 with the same margins stays 8 instead of becoming -2.
    const int32_t content_width = horizontal < width ? width - horizontal : width;
    const int32_t content_height = vertical < height ? height - vertical : height;
    int result = 0;
    const ui_layout_sysdep* ops = layout_sysdep();
    // The view is made on the first resize if nothing asked for it sooner.
    if (!Realized(layout) && ops != nullptr && ops->create(layout) != 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - Failed to create dependent level of Layout %s", kName,
                      _ui_msg_component_path(layout));
        result = -1;
    }
    if (result == 0 && Realized(layout) && ops->set_geometry(layout, x, y, width, height) != 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - Failed to resize dependent level on Layout %s", kName,
                      _ui_msg_component_path(layout));
        result = -1;
    }
    // While it grows or shrinks, its children stay where they are.
    if (result == 0 && !Animating(layout)) {
        // Has to come after set_geometry, which gives the view its new place, and before
        // resize_layout, which works with the marks cleared here.
        ReplaceChildrenWhenMoved(layout);
    }
    // The children start at the left and top margins, inside the decoration. A failure is logged
    // but leaves the result at 0.
    if (result == 0 && !Animating(layout) &&
        resize_layout(layout, UI_LAYOUT_PLACE, Int(layout, uiattr::k_LeftDecorDim),
                      Int(layout, uiattr::k_TopDecorDim), content_width, content_height, nullptr) != 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s: can't adjust layout", kName);
    }
    Set(layout, k_HaveChildResized, 0);
    Set(layout, k_InChildResize, 0);
    if (result == 0 && Realized(layout)) {
        const int style = StyleOf(layout);
        const int part = layout_style_part(layout);
        // Asks for a full repaint when the style has this part and it is not flat; otherwise the
        // resize forces none here.
        if (_ui_style_has_part(style, part, 0) != 0 && _ui_style_part_is_flat(style, part, 0) == 0) {
            _ui_view_invalidate(ViewOf(layout), nullptr);
        }
    }
    return result;
}

// Measures again and reports as little as needed: a changed size asks for a full update, a changed
// minimum alone is passed on as such, and no change ends here with 0.
int layout_child_min_resized(DBHandle layout, DBHandle) {
    if (Int(layout, uiattr::k_Redraw) == 0) {
        // Noted for layout_modify, which lays out again when _Redraw comes back on.
        Set(layout, k_WasResized, 1);
        return 0;
    }
    // Copied before StoreNaturalSize overwrites these attributes.
    const ui_krn_size old_size{Int(layout, uiattr::k_Width), Int(layout, uiattr::k_Height)};
    const ui_krn_size old_min{Int(layout, uiattr::k_MinWidth), Int(layout, uiattr::k_MinHeight)};
    StoreNaturalSize(layout);
    if (old_size.width != Int(layout, uiattr::k_Width) || old_size.height != Int(layout, uiattr::k_Height)) {
        return _ui_krn_child_update(layout);
    }
    if (old_min.width != Int(layout, uiattr::k_MinWidth) || old_min.height != Int(layout, uiattr::k_MinHeight)) {
        return _ui_krn_child_min_resized(layout);
    }
    return 0;
}

// Hands out the view in which children create theirs, making it on demand. If it cannot be made
// the result is still 0 and *nursery stays null, so the caller must check the pointer.
int layout_get_nursery(DBHandle layout, DBHandle, void** nursery) {
    *nursery = nullptr;
    if (!Realized(layout)) {
        const ui_layout_sysdep* ops = layout_sysdep();
        if (ops == nullptr || ops->create(layout) != 0) {
            return 0;
        }
        const int32_t width = Int(layout, uiattr::k_Width);
        const int32_t height = Int(layout, uiattr::k_Height);
        // A layout not yet measured still has -1 here, so its geometry is left for Resize to set.
        if (width > 0 && height > 0) {
            ops->set_geometry(layout, Int(layout, uiattr::k_X), Int(layout, uiattr::k_Y), width, height);
        }
    }
    *nursery = ViewOf(layout);
    return 0;
}

// Takes the layout off the screen but keeps its view, which Destroy or layout_unrealize gives up
// later.
int Unmanage(DBHandle layout) {
    layout_animation_stop(layout);
    int result = ForEachMenu(layout, MenuStep::unmanage, "layout_unmanage");
    // Both dimensions must be known; a layout that was never sized keeps its old starting size.
    if (Int(layout, uiattr::kRememberSize) != 0 && Int(layout, uiattr::k_Width) >= 0 &&
        Int(layout, uiattr::k_Height) >= 0) {
        Set(layout, uiattr::k_InitWidth, Int(layout, uiattr::k_Width));
        Set(layout, uiattr::k_InitHeight, Int(layout, uiattr::k_Height));
        // The next instance made from the resource starts at this size.
        if (const DBHandle resource = ResourceOf(layout); resource != DB_NULL_HANDLE) {
            _ui_attr_modify(resource, uiattr::k_InitWidth, Int(layout, uiattr::k_Width), 0);
            _ui_attr_modify(resource, uiattr::k_InitHeight, Int(layout, uiattr::k_Height), 0);
        }
    }
    if (Realized(layout)) {
        layout_sysdep()->hide(layout);
    }
    Set(layout, uiattr::k_Managed, 0);
    return result;
}

// The order matters: the animation stops before anything it may use goes away, and the inherited
// destroy comes last because the steps before it still read the layout's attributes.
int Destroy(DBHandle layout, intptr_t word) {
    layout_animation_stop(layout);
    // The map is keyed by handle and nothing else removes entries, so one left behind would
    // outlive the layout.
    view_origins.erase(layout);
    if (Grid* grid = _ui_krn_layout_grid(layout)) {
        _ui_free_grid(grid);
        // Cleared with the free, so that a later lookup does not return the freed grid.
        Set(layout, uiattr::kLayout, 0);
    }
    const int menus = ForEachMenu(layout, MenuStep::release, "layout_destroy");
    if (Realized(layout)) {
        layout_sysdep()->hide(layout);
        layout_sysdep()->destroy(layout);
    }
    // The bitmap and cursor stay: other components may show them, and their users let them go.
    _ui_comp_free_symbol_images(layout);
    // Needs the label and decoration to be still stored, as the letter is worked out from them.
    RemoveMnemonic(layout);
    _ui_attr_reset_class_parts(layout);
    const int inherited = super_methods.destroy != nullptr ? super_methods.destroy(layout, word) : 0;
    // A failure in releasing the menus outranks the inherited result, though the inherited step
    // has run all the same.
    return menus == -1 ? -1 : inherited;
}

int layout_unrealize(DBHandle layout) {
    layout_animation_stop(layout);
    DBHandle* children = nullptr;
    const int count = _ui_krn_build_child_list(layout, &children);
    for (int i = 0; i < count; ++i) {
        // Children let go of their native parts before the view that holds them is destroyed
        // below.
        _ui_krn_unrealize(children[i]);
    }
    if (children != nullptr) {
        // The list, though not the children in it, belongs to the caller of
        // _ui_krn_build_child_list.
        freemem(children);
    }
    if (Realized(layout)) {
        layout_sysdep()->destroy(layout);
    }
    return 0;
}

// Takes up new decoration margins by growing or shrinking the layout, so the content area keeps
// its size. It acts on a flags value of 2 and on a managed layout; other calls return 0.
int layout_refresh_colors(DBHandle layout, int flags) {
    if (flags != 2 || _ui_krn_is_managed(layout) != 1) {
        return 0;
    }
    const int32_t old_horizontal = Int(layout, uiattr::k_LeftDecorDim) + Int(layout, uiattr::k_RightDecorDim);
    const int32_t old_vertical = Int(layout, uiattr::k_TopDecorDim) + Int(layout, uiattr::k_BottomDecorDim);
    int32_t margins[4];
    DecorationMargins(layout, margins);
    // The margins come as left, top, right, bottom. If left and right go from 2 and 2 to 5 and 5,
    // dx is 6, and a width of 100 becomes 106 with the minimum width also raised by 6.
    const int32_t dx = margins[0] + margins[2] - old_horizontal;
    const int32_t dy = margins[1] + margins[3] - old_vertical;
    Set(layout, uiattr::k_LeftDecorDim, margins[0]);
    Set(layout, uiattr::k_TopDecorDim, margins[1]);
    Set(layout, uiattr::k_RightDecorDim, margins[2]);
    Set(layout, uiattr::k_BottomDecorDim, margins[3]);
    // Margins can shift with the same sum, say 1 and 3 to 3 and 1. They are stored above, but the
    // outer size stays and no update is asked for.
    if (dx == 0 && dy == 0) {
        return 0;
    }
    _ui_krn_set_size(layout, Int(layout, uiattr::k_Width) + dx, Int(layout, uiattr::k_Height) + dy);
    _ui_krn_set_min_size(layout, Int(layout, uiattr::k_MinWidth) + dx, Int(layout, uiattr::k_MinHeight) + dy);
    return _ui_krn_child_update(layout);
}

// Climbs the parents from the component. The layout counts as containing itself, and a null
// component gives false.
bool Contains(DBHandle layout, DBHandle component) {
    for (DBHandle at = component; at != DB_NULL_HANDLE; at = db_parent_key(at)) {
        if (at == layout) {
            return true;
        }
    }
    return false;
}

// Tries the child named by Focus first, then the kernel's choice. A name that matches no child, or
// one that cannot take focus, is passed over quietly.
int layout_set_focus(DBHandle layout) {
    DBHandle target = DB_NULL_HANDLE;
    const char* focus = Text(layout, uiattr::kFocus);
    if (focus != nullptr && *focus != '\0') {
        const DBHandle named = db_subkey_by_name(layout, focus);
        if (named != DB_NULL_HANDLE && _ui_krn_is_focusable(named) == 1) {
            target = named;
        }
    }
    if (target == DB_NULL_HANDLE) {
        target = _ui_krn_get_focus_target_in_parent(layout);
        if (target != DB_NULL_HANDLE && !Contains(layout, target)) {
            // A target outside this layout is swapped for the layout itself, which the test below
            // rejects, so the focus stays where it is and 0 is returned.
            target = layout;
        }
    }
    if (target != DB_NULL_HANDLE && target != layout && _ui_krn_is_focusable(target) == 1) {
        return _ui_update_focus(target);
    }
    return 0;
}

// Offers the focus to one grid component after another until one answers 0. Without a grid, or
// with a starting component that is not in it, the answer is -1.
int layout_move_focus(DBHandle layout, DBHandle from, int flags) {
    Grid* grid = _ui_krn_layout_grid(layout);
    if (grid == nullptr || (from != DB_NULL_HANDLE && _ui_comp_in_grid(grid, from) != 1)) {
        return -1;
    }
    // The direction sits in bits 16 to 23 of the flags: 0x01060000 gives 6. The bits under
    // 0x0F000000 are passed on to each candidate unchanged, joined with the current direction.
    int direction = (flags >> 16) & 0xFF;
    DBHandle first = _ui_grid_next_component(grid, from, direction << 16);
    if (first == DB_NULL_HANDLE) {
        return -1;
    }
    int result = -1;
    int returns = 0;
    DBHandle candidate = first;
    // A walk bounded by the grid's cells: each cell is offered at most twice.
    for (int guard = 0; candidate != DB_NULL_HANDLE && guard < 2 * 127 * 127; ++guard) {
        // Offered as a focus arriving from outside: a candidate told where the move came from
        // passes it on instead of taking it.
        result = _ui_krn_call_move_focus(candidate, DB_NULL_HANDLE, (flags & 0x0F000000) | (direction << 16));
        if (result == 0) {
            return 0;
        }
        DBHandle next = _ui_grid_next_component(grid, candidate, direction << 16);
        if (next == first) {
            // Back at the first component, the walk turns once and goes round again; the second
            // return ends it.
            if (++returns == 2) {
                break;
            }
            // Left continues as up, right as down, up as left, down as right.
            static const int kTurn[] = {0, 0, 0, 0, 6, 7, 4, 5};
            // Going left (4) becomes up (6), so components outside the first row walked can be
            // reached. Values outside 4 to 7 index no entry of the table and stay as they are.
            direction = direction >= 4 && direction <= 7 ? kTurn[direction] : direction;
            next = _ui_grid_next_component(grid, candidate, direction << 16);
        }
        candidate = next;
    }
    // Reached when nobody took the focus, so this is the last candidate's refusal.
    return result;
}

// The inherited set-up runs first; style, style part and font are then settled from the instance's
// attributes. The first mnemonic is registered here, and later ones follow through PreModify and
// SideEffect.
int layout_init_instance(DBHandle enclosing, DBHandle layout, const char* name) {
    const int result =
        super_creation.init_instance != nullptr ? super_creation.init_instance(enclosing, layout, name) : 0;
    _ui_comp_update_style(layout);
    _ui_comp_update_style_part(layout);
    _ui_comp_rescale_font(layout);
    SetMnemonic(layout);
    return result;
}

int layout_load_images(DBHandle layout) {
    const int result = super_creation.create_instance != nullptr ? super_creation.create_instance(layout) : 0;
    // Loaded before the view needs them.
    const int search = _ui_krn_get_search_id(layout);
    if (const char* cursor = Text(layout, uiattr::kCursor); cursor != nullptr && *cursor != '\0') {
        _ui_cursor_image_load(cursor, search);
    }
    _ui_comp_load_symbol_images(layout, search);
    if (const char* bitmap = Text(layout, uiattr::kBitmap); bitmap != nullptr && *bitmap != '\0') {
        _ui_image_load(bitmap, search);
    }
    const DBHandle parent = db_parent_key(layout);
    // A page of a decorated Tab gives up its own decoration.
    if ((_ui_krn_get_class_id(parent) & UI_CLASS_ID_MASK) == UI_CLASS_TAB &&
        Int(parent, uiattr::kDecorated) != 0) {
        Set(layout, uiattr::kDecorated, 0);
    }
    const char* focus = Text(layout, uiattr::kFocus);
    // With an empty Focus, the first child that can take focus is entered by name, which is where
    // layout_set_focus looks first. A name already given is kept.
    if (focus != nullptr && *focus == '\0') {
        for (DBHandle child = db_first_subkey(layout); child != DB_NULL_HANDLE;
             child = db_next_subkey(layout, child)) {
            if (_ui_krn_is_focusable(child) == 1) {
                _ui_attr_modify(layout, uiattr::kFocus, intptr_t(db_key_name(child)), 0);
                break;
            }
        }
    }
    return result;
}

// Passes the saved methods along, as DoOperation has no access to them otherwise.
// layout_draw_background does the same for drawing.
int Operation(DBHandle layout, int operation, ui_krn_args* arguments) {
    return DoOperation(layout, operation, arguments, super_methods);
}

int layout_write_trail_data(DBHandle layout, void* data) {
    // The pointer argument carries a plain number here, the action code, and is not to be
    // dereferenced.
    if (int(intptr_t(data)) == UI_WHEEL_ACTION) {
        return _ui_trail_write_key_pressed(layout, UI_WHEEL_ACTION);
    }
    return super_methods.write_trail_data != nullptr ? super_methods.write_trail_data(layout, data) : 0;
}

// Counterpart of layout_write_trail_data: for a wheel action the second word is a pointer to the
// recorded text, and other actions go to the inherited reader.
int layout_read_trail_data(DBHandle layout, intptr_t word1, intptr_t word2) {
    if (int(word1) == UI_WHEEL_ACTION) {
        return _ui_trl_get_key_pressed(layout, UI_WHEEL_ACTION, reinterpret_cast<const char16_t*>(word2));
    }
    return super_methods.read_trail_data != nullptr ? super_methods.read_trail_data(layout, word1, word2) : 0;
}

// A layout not yet managed needs no pass now.
int layout_post_reparent_child(DBHandle layout, DBHandle) {
    return _ui_krn_is_managed(layout) == 1 ? layout_child_resized(layout, DB_NULL_HANDLE) : 0;
}

int layout_draw_background(DBHandle layout, DBHandle child, const ui_krn_rect* area, void* region,
                           const ui_krn_point* offset, void* paint) {
    return DrawBackground(layout, child, area, region, offset, paint, super_methods);
}

} // namespace

// Registers the attribute tables, then replaces slots in the method tables it is given. Slots not
// assigned here keep what the caller put in them. A failure in either of the first two
// registrations returns -1 with the method tables untouched.
int _ui_layout_get_methods(DBHandle class_key, ui_class_methods*, ui_creation_methods* creation,
                           ui_inst_methods* methods) {
    static const char* const kName = "_ui_layout_get_methods";
    static const int32_t kTrailActions[] = {UI_WHEEL_ACTION};
    if (_ui_krn_add_class_table(class_key, kLayoutAttrNames, kLayoutDefaults, kName) != 0) {
        return -1;
    }
    if (_ui_krn_add_appl_attrs(class_key, kApplicationAttrs, int(std::size(kApplicationAttrs))) != 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s: Failed to set application attributes", kName);
        return -1;
    }
    _ui_krn_add_available_operations(class_key, kOperations, int(std::size(kOperations)));
    _ui_krn_add_arg_attrs(class_key, kArgAttrs, int(std::size(kArgAttrs)));
    _ui_krn_add_trail_actions(class_key, kTrailActions, int(std::size(kTrailActions)));
    // Both copies must be taken before the first assignment below. Taken later,
    // super_methods.write_trail_data would be layout_write_trail_data itself, and its inherited
    // call would recurse without end.
    super_methods = *methods;
    super_creation = *creation;
    creation->init_instance = layout_init_instance;
    // The create step is where images are loaded and the default Focus is chosen, after the
    // inherited create has run.
    creation->create_instance = layout_load_images;
    methods->force_modify = layout_force_modify;
    methods->modify = layout_modify;
    methods->do_operation = Operation;
    methods->unmanage = Unmanage;
    methods->destroy = Destroy;
    methods->refresh_colors = layout_refresh_colors;
    methods->resize = Resize;
    methods->set_focus = layout_set_focus;
    methods->mnemonic = _ui_comp_focus_mnemonic;
    methods->move_focus = layout_move_focus;
    methods->get_size = GetSize;
    methods->mousewheel = _ui_comp_wheel_action;
    methods->get_nursery = layout_get_nursery;
    methods->child_resized = layout_child_resized;
    methods->child_min_resized = layout_child_min_resized;
    methods->unrealize = layout_unrealize;
    methods->write_trail_data = layout_write_trail_data;
    methods->read_trail_data = layout_read_trail_data;
    methods->pre_reparent_child = PreReparentChild;
    methods->post_reparent_child = layout_post_reparent_child;
    methods->draw_background = layout_draw_background;
    methods->draw_foreground = layout_draw_foreground;
    InstallBackgroundFill();
    return 0;
}
