// Stand-ins for the grid engine, the sizing, placement and stacking of dialogs until their own files
// land: the least that lets a dialog be measured, laid out at its size and shown where it stands.
#include "ui/containers/blocking_dialogs.h"
#include "ui/containers/detail/dialog.h"
#include "ui/containers/detail/dialog_peers.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/dispatch.h"

namespace {

using dialog::Int;
using dialog::kActivateAppOp;
using dialog::kActivateDialogOp;
using dialog::kDependentInfoOp;
using dialog::kIconifyDialogOp;
using dialog::kRaiseDialogAfterOp;
using dialog::kRaiseDialogOp;
using dialog::kRedrawButtonOp;
using dialog::kRestoreDialogOp;
using dialog::kUnset;
using dialog::kUnsetPosition;
using dialog::Set;
using dialog::Text;


} // namespace

// The body is empty, so resized_child is left as the caller set it: both callers that go through
// _ui_dialog_layout start it at DB_NULL_HANDLE and get that back.
void _ui_adjust_layout(DBHandle, int, int, int, int, int, DBHandle*) {}

// With set_size nonzero the kernel gets the new size before the layout step runs. dialog_resize
// passes 0 because it sets the size itself afterwards.
int _ui_dialog_layout(DBHandle dialog, ui_krn_rect* rect, int set_size, DBHandle* resized_child) {
    if (set_size != 0) {
        _ui_krn_set_size(dialog, rect->width, rect->height);
    }
    _ui_adjust_layout(dialog, 1, 0, 0, rect->width, rect->height, resized_child);
    return 0;
}

int dialog_resize(DBHandle dialog, int x, int y, int width, int height) {
    ui_krn_rect rect{x, y, width, height};
    DBHandle resized = DB_NULL_HANDLE;
    _ui_dialog_layout(dialog, &rect, 0, &resized);
    _ui_krn_set_size(dialog, width, height);
    return _ui_dialog_sysdep().update(dialog, 1);
}

int dialog_child_resized(DBHandle) {
    return 0;
}

int dialog_child_resized_wrapper(DBHandle, DBHandle) {
    return 0;
}

int dialog_child_min_resized(DBHandle, DBHandle) {
    return 0;
}

// k_ProgResize works as a one-shot mark: dialog_reconfigure sets it to 1, and this callback reads
// it, records the opposite in k_UserResize and clears it, so the next resize without a mark counts
// as the user's.
int _ui_dialog_resize_CB(DBHandle dialog, const ui_krn_rect* rect) {
    const bool program = Int(dialog, dialog::k_ProgResize) != 0;
    _ui_attr_modify(dialog, uiattr::k_UserResize, program ? 0 : 1, 0);
    _ui_attr_modify(dialog, dialog::k_ProgResize, 0, 0);
    // A negative extent, or a size equal to the stored one, skips the layout; the two flags above
    // have been updated by then in either case.
    if (rect->width >= 0 && rect->height >= 0 &&
        (rect->width != Int(dialog, uiattr::k_Width) || rect->height != Int(dialog, uiattr::k_Height))) {
        ui_krn_rect layout{0, 0, rect->width, rect->height};
        DBHandle resized = DB_NULL_HANDLE;
        _ui_dialog_layout(dialog, &layout, 1, &resized);
    }
    return 0;
}

// In rect, -32768 keeps a coordinate and a negative extent keeps a size. With a dialog at x 10 and
// height 200, {-32768, 40, 300, -1} becomes 10, 40, 300, 200.
int dialog_reconfigure(DBHandle dialog, const ui_krn_rect* rect, int) {
    const int32_t x = rect->x != -32768 ? rect->x : Int(dialog, uiattr::kX_Pos);
    const int32_t y = rect->y != -32768 ? rect->y : Int(dialog, uiattr::kY_Pos);
    const int32_t width = rect->width >= 0 ? rect->width : Int(dialog, uiattr::k_Width);
    const int32_t height = rect->height >= 0 ? rect->height : Int(dialog, uiattr::k_Height);
    _ui_attr_modify(dialog, uiattr::kX_Pos, x, 0);
    _ui_attr_modify(dialog, uiattr::kY_Pos, y, 0);
    // The mark has to be set before dialog_resize, so that a resize callback raised by the update
    // finds it.
    _ui_attr_modify(dialog, dialog::k_ProgResize, 1, 0);
    return dialog_resize(dialog, x, y, width, height);
}

int display_dialog(DBHandle dialog, int, int* size_changed) {
    if (size_changed != nullptr) {
        *size_changed = 0;
    }
    // One missing coordinate is enough to replace both, so a lone stored x is overwritten with 100
    // too.
    if (Int(dialog, uiattr::kX_Pos) == -32768 || Int(dialog, uiattr::kY_Pos) == -32768) {
        _ui_attr_modify(dialog, uiattr::kX_Pos, 100, 0);
        _ui_attr_modify(dialog, uiattr::kY_Pos, 100, 0);
    }
    _ui_dialog_sysdep().update(dialog, 1);
    // The second update, with 0, is made for a mapped dialog; an unmapped one stops after the
    // first and answers 0.
    return Int(dialog, uiattr::kMapped) != 0 ? _ui_dialog_sysdep().update(dialog, 0) : 0;
}

int _ui_blocking_push(DBHandle dialog) {
    return _ui_blocking_dialog_managed(dialog);
}

int _ui_blocking_pop(DBHandle dialog) {
    return _ui_blocking_dialog_unmanaged(dialog);
}

int _ui_dialog_is_blocking(DBHandle dialog) {
    return _ui_is_blocking_dialog(dialog);
}

int _ui_dialog_stack_add(DBHandle) {
    return 0;
}

int _ui_dialog_stack_remove(DBHandle) {
    return 0;
}

int _ui_dialog_restack(DBHandle) {
    return 0;
}

int _ui_dialog_raise(DBHandle, int, int, DBHandle**) {
    return 0;
}
