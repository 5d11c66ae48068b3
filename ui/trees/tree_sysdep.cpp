// The level rows of the Tree's window-system operations: none without a display, the native views
// with one (tree_view.cpp).
#include "ui/kernel/kernel.h"
#include "ui/trees/tree_native.h"

namespace {

// The Zero and One rows serve level 0: each ignores its arguments and hands back a constant, so
// callers can run through the table without a native view.
int Zero3(DBHandle, void*, TreeData*) {
    return 0;
}
int OneRow(void*, uiTreeNode*) {
    return 1;
}
int OneRedraw(TreeData*, uiTreeNode*, int) {
    return 1;
}
int OneScroll(TreeData*, int, int) {
    return 1;
}
int OneRelayout(TreeData*) {
    return 1;
}
int ZeroFocus(TreeData*, int) {
    return 0;
}
int ZeroColours(DBHandle, int) {
    return 0;
}
int ZeroHeaders(TreeData*) {
    return 0;
}
int ZeroGeometry(DBHandle, int, const uiRect*, TreeData*) {
    return 0;
}
int ZeroModify(DBHandle, int) {
    return 0;
}
int ZeroPaint(void*, uiGC*, const uiRect*, int) {
    return 0;
}

// The Fail rows answer -1, so a caller at one of these levels learns that nothing was created,
// drawn or moved.
int FailCreate(DBHandle, void*, TreeData*) {
    return -1;
}
int FailRow(void*, uiTreeNode*) {
    return -1;
}
int FailRedraw(TreeData*, uiTreeNode*, int) {
    return -1;
}
int FailScroll(TreeData*, int, int) {
    return -1;
}
int FailRelayout(TreeData*) {
    return -1;
}
int FailFocus(TreeData*, int) {
    return -1;
}
int FailColours(DBHandle, int) {
    return -1;
}

// The initializers go by position, so their order must match the fields of UiTreeSysdepOps.
// ZeroColours and ZeroModify share a signature, so the compiler would accept them swapped.
constexpr UiTreeSysdepOps kLevel0 = {Zero3,       OneRow,      OneRedraw,    OneScroll,
                                     OneRelayout, ZeroFocus,   ZeroColours,  ZeroHeaders,
                                     ZeroGeometry, ZeroModify, ZeroPaint};
// Levels 1 to 3: everything fails but the four that answer 0.
constexpr UiTreeSysdepOps kOther = {FailCreate,  FailRow,      FailRedraw, FailScroll,
                                    FailRelayout, FailFocus,   FailColours, ZeroHeaders,
                                    ZeroGeometry, ZeroModify,  ZeroPaint};

// Takes precedence over the level while it is set.
const UiTreeSysdepOps* installed = nullptr;

} // namespace

const UiTreeSysdepOps* tree_native_ops();

// Any level but 0 and 4, such as 2, 7 or -1, gets kOther.
const UiTreeSysdepOps* tree_sysdep_level(int level) {
    if (level == 0) {
        return &kLevel0;
    }
    return level == 4 ? tree_native_ops() : &kOther;
}

const UiTreeSysdepOps* tree_sysdep() {
    if (installed != nullptr) {
        return installed;
    }
    const int level = _ui_sysdep_class_level();
    // A negative level counts as 0; passed on as it is, it would select the failing rows.
    return tree_sysdep_level(level < 0 ? 0 : level);
}

// Keeps the pointer, not a copy, so the table must outlive its use. Null brings back the choice by
// level.
void tree_set_sysdep(const UiTreeSysdepOps* ops) {
    installed = ops;
}
