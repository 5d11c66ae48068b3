// The native window of a dialog, as the tests of the dialog's frame and of the desktop look at it.
#pragma once

#include "platform/win/types.h"
#include "ui/kernel/operations.h"
#include "ui/resources/db/db.h"

// Null before the dialog has a window.
inline plat::win::Hwnd DialogWindow(DBHandle dialog) {
    constexpr int kDependentInfo = 2092;
    void* info = nullptr;
    plat::win::Hwnd hwnd = nullptr;
    void* view = nullptr;
    return _ui_krn_do_operation_v(dialog, kDependentInfo, &info, &hwnd, &view) == 0 ? hwnd : nullptr;
}
