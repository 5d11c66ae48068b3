// The inspection window's flashing outline: drawn on the desktop as a rubber band of width 2 and
// cleared again, eight ticks of 125 ms, ending cleared.
#include "ui/builtin/spy_tools.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "coretools/bind.h"
#include "pfa/pfa_file.h"
#include "pfa/pfa_name.h"
#include "pfa/pfa_stdio.h"
#include "ui/builtin/chooser_common.h"
#include "ui/builtin/file_choosers.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/focus.h"
#include "ui/kernel/instances.h"
#include "ui/graphics/base/images.h"
#include "ui/graphics/images/image.h"
#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/operations.h"
#include "ui/resources/db/db.h"

#include <cstdint>
#include <algorithm>
#include <cstring>
#include <string>
#include <cctype>

namespace spy_tools {
namespace {

namespace a = uiattr;

// These are the operation codes this file passes to ui_do_operation and _ui_krn_do_operation_v.
// They are plain numbers to the compiler, so a wrong one is not caught when the code is built.
enum : int { kAddComponentOp = 2053, kClearAreaOp = 2055, kRubberBandOp = 2194, kGetComponentImageOp = 2294, kGetCompScreenRectOp = 2348 };
constexpr int kErrorKind = 0;
constexpr int kOk = 32;
// The ticks see the counts 8 down to 1. The even ones 8, 6, 4 and 2 draw, the odd ones 7, 5, 3 and
// 1 clear, which gives four flashes.
constexpr int kTicks = 8;
constexpr int kTickMs = 125;
constexpr int kLineWidth = 2;
// An outline narrower or lower than this is widened to be seen.
constexpr int kVisible = 4;

// Shared by flash_component, which fills it, and the timer function, which counts it down. A count
// of 1 or more is taken to mean that a flash is running.
Flash flash;

void ClearOutline() {
    ui_do_operation("UI Desktop", "UI Desktop", kClearAreaOp);
}

// Grows a short side equally at both ends, so the outline stays centred on the component. The
// result is 4 or 5.
void Widen(int* at, int* extent) {
    if (*extent < kVisible) {
        // An extent of 1 gives (3 - 1) / 2 + 1 = 2, so the start moves back by 2 and the extent
        // becomes 5. An extent of 2 grows by 1 to 4.
        const int grow = (kVisible - 1 - *extent) / 2 + 1;
        *at -= grow;
        *extent += 2 * grow;
    }
}

} // namespace

// The reference is to the live state, so its values change with later ticks.
const Flash& flash_state() {
    return flash;
}

} // namespace spy_tools

int _dui_spy_flash_tick(void*, void*) {
    using namespace spy_tools;
    // The count before the decrement picks the phase. At 1 the outline is cleared and the new
    // count of 0 stops the timer chain.
    const int n = flash.countdown;
    flash.countdown = n - 1;
    if (n % 2 != 0) {
        ClearOutline();
    } else {
        const int32_t rect[4] = {flash.x, flash.y, flash.width, flash.height};
        ui_do_operation("UI Desktop", "UI Desktop", kRubberBandOp, rect, kLineWidth);
    }
    if (flash.countdown > 0) {
        // Each tick sets the timer for the next one, so a flash ends simply by not setting it
        // again.
        ui_set_timer(kTickMs, _dui_spy_flash_tick, nullptr, nullptr);
    }
    return 0;
}

namespace spy_tools {

int flash_component(DBHandle component) {
    if (component == DB_NULL_HANDLE || db_key_is_valid(component) == 0) {
        return -1;
    }
    int32_t rect[4] = {};
    // The rectangle is x, y, width, height. A component without a visible extent is refused here,
    // before the state of a running flash is touched.
    if (_ui_krn_do_operation_v(component, kGetCompScreenRectOp, rect) != 0 || rect[2] <= 0 || rect[3] <= 0) {
        return -1;
    }
    Flash next{rect[0], rect[1], rect[2], rect[3], kTicks};
    Widen(&next.x, &next.width);
    Widen(&next.y, &next.height);
    // A running flash keeps its timer and goes on with the new rectangle.
    const bool running = flash.countdown >= 1;
    // The running test has to come before this assignment, which resets the count to 8.
    flash = next;
    if (running) {
        // The old rectangle has just been overwritten, so its outline is cleared now. Setting
        // another timer here would make two chains count down the same state.
        ClearOutline();
        return 0;
    }
    return ui_set_timer(kTickMs, _dui_spy_flash_tick, nullptr, nullptr) != nullptr ? 0 : -1;
}

int32_t snapshot_format(const char* file_name) {
    // The last dot counts: "a.b.png" gives "png". With a dot only in a folder name the rest of the
    // path is compared, matches no entry and gives 0.
    const char* dot = file_name != nullptr ? std::strrchr(file_name, '.') : nullptr;
    if (dot == nullptr) {
        return 0;
    }
    const char* extension = dot + 1;
    const struct {
        const char* extension;
        int32_t code;
    } formats[] = {{"PCX", 0x01000000}, {"BMP", 0x03000000}, {"RLE", 0x03000000},
                   {"JPG", 0x06000000}, {"JPEG", 0x06000000}, {"PNG", 0x07000000}};
    // The cast to unsigned char is needed because toupper is undefined for negative values other
    // than EOF.
    const auto same = [](const char* a, const char* b) {
        for (; *a != 0 && *b != 0; ++a, ++b) {
            if (std::toupper(static_cast<unsigned char>(*a)) != std::toupper(static_cast<unsigned char>(*b))) {
                return false;
            }
        }
        // Both texts must end together, so "JP" does not match "JPG" and "JPGX" does not either.
        return *a == *b;
    };
    for (const auto& f : formats) {
        if (same(extension, f.extension)) {
            return f.code;
        }
    }
    return 0;
}

// The frame is reset before any test, so a caller never sees old contents after a failure. On
// success the pixels belong to the caller, who hands them to save_snapshot to be freed.
int take_snapshot(DBHandle component, uiImageFrame* frame) {
    *frame = uiImageFrame{};
    if (component == DB_NULL_HANDLE || db_key_is_valid(component) == 0) {
        return -1;
    }
    return _ui_krn_do_operation_v(component, kGetComponentImageOp, frame) == 0 ? 0 : -1;
}

int save_snapshot(uiImageFrame* frame, const char* file_name) {
    const char* problem = nullptr;
    void* data = nullptr;
    if (file_name != nullptr) {
        // The code has only top-byte bits, so adding it leaves the lower flags alone. It relies on
        // the top byte still being zero.
        frame->flags += snapshot_format(file_name);
        int32_t size = 0;
        // The whole picture is encoded in memory before the file is opened, so a failed encoding
        // leaves an existing file as it was.
        if (_ui_image_write_data(file_name, frame, &data, &size) != 0 || data == nullptr) {
            problem = "Unable to save the snapshot in the desired image format";
        } else if (pfa* out = pfa_fopen_name(file_name, "wb", 0); out == nullptr) {
            problem = "Cannot open the selected file for writing";
        } else {
            const bool written = pfa_write_file(out, size, data) == 0;
            // The file is disposed of first in this condition, so it is closed even when the write
            // failed. An error on closing counts as a failed save too.
            if (pfa_dispose(&out) != 0 || !written) {
                problem = "Unable to save the snapshot in the desired image format";
            }
        }
    }
    if (data != nullptr) {
        freemem(data);
    }
    // The pixels are released on every path, and the pointer is cleared so that the caller's frame
    // does not keep a dangling one.
    freemem(frame->pixels);
    frame->pixels = nullptr;
    if (problem != nullptr) {
        // Widening char by char is enough because the messages above are plain ASCII.
        const std::u16string text(problem, problem + std::strlen(problem));
        ui_message_dialog(kErrorKind, u"Save Snapshot", text.c_str(), nullptr, kOk, kOk);
        return -1;
    }
    return file_name != nullptr ? 0 : -1;
}

int snapshot_component(DBHandle component, const char* file_name) {
    uiImageFrame frame{};
    // The name is tested before the picture is taken, so this return leaves no pixels to free.
    if (file_name == nullptr || take_snapshot(component, &frame) != 0) {
        return -1;
    }
    return save_snapshot(&frame, file_name);
}

std::u16string focus_report_text(int* devices) {
    DBHandle* list = nullptr;
    const int count = _ui_krn_get_device_list(&list);
    std::string text;
    int shown = 0;
    for (int i = 0; i < count && list != nullptr; ++i) {
        const DBHandle device = list[i];
        // Unmanaged devices are left out of both the text and the count, which keeps the count
        // equal to the number of lines.
        if (_ui_krn_is_managed(device) != 1) {
            continue;
        }
        ++shown;
        const DBHandle focus = _ui_krn_get_focus(device);
        if (focus != DB_NULL_HANDLE && db_key_is_valid(focus) != 0) {
            text += std::string("Focus on ") + _ui_msg_component_path(focus) + "\n";
        } else {
            text += std::string("Focus in ") + _ui_msg_component_path(device) + ", but component is DB_HANDLE_ERROR\n";
        }
    }
    if (list != nullptr) {
        freemem(list);
    }
    if (devices != nullptr) {
        *devices = shown;
    }
    return btk::u16::from_utf8(text);
}

int show_focus(void) {
    constexpr const char* kFocus = "UI Spy Focus";
    constexpr int kMostRows = 16;
    int devices = 0;
    // The report is made before this dialog exists, so the dialog neither appears in it nor takes
    // the focus away first.
    const std::u16string report = focus_report_text(&devices);
    if (ui_global_do_operation(UI_create_dialog_component_Op, kFocus, a::kLabel, u"UI Spy Focus", 0) != 0) {
        return -1;
    }
    // The four offsets: HorzOffset and VertOffset fail on a top-level dialog made this way.
    const bool made =
        ui_modify(kFocus, kFocus, a::kLeftOffset, 5, a::kRightOffset, 5, a::kTopOffset, 5, a::kBottomOffset, 5, 0) == 0 &&
        ui_do_operation(kFocus, kFocus, kAddComponentOp, "text", "TextArea", a::k_GridRow, 0, a::k_GridCol, 0, 0) == 0 &&
        ui_modify(kFocus, "text", a::kMaxLen, int(report.size()), a::kValue, report.c_str(), a::kColumns, 32, a::kRows,
                  std::min(devices, kMostRows), a::kEditable, 0, a::kScrollBarPosition, 6, 0) == 0 &&
        ui_do_operation(kFocus, kFocus, kAddComponentOp, "ok", "PushButton", a::k_GridRow, 1, a::k_GridCol, 0,
                        a::k_GridVertResize, 0, 0) == 0 &&
        ui_modify(kFocus, "ok", a::kLabel, u"OK", 0) == 0;
    // The chain above stops at its first failure, so the dialog may be half built and is destroyed
    // whole.
    if (!made) {
        ui_destroy_device(kFocus);
        return -1;
    }
    ui_set_action(kFocus, kFocus, UI_CLOSE_ACTION, ui_builtin::exit_dialog_action, const_cast<char*>(kFocus), nullptr);
    ui_set_action(kFocus, "ok", UI_ACTIVATE_ACTION, ui_builtin::exit_dialog_action, const_cast<char*>(kFocus), nullptr);
    // This returns once one of the two exit actions has ended the dialog. Only then may it be
    // destroyed.
    ui_activate_device(kFocus);
    ui_destroy_device(kFocus);
    return 0;
}

namespace {

using text_viewer_fn = int (*)(const char16_t* file, int unused);

int BuiltInViewer(const char16_t* file, int) {
    constexpr int kRows = 40;
    constexpr int kColumns = 80;
    return ui_file_display_dialog(file, kRows, kColumns, 1);
}

// Chosen once: the application's viewer when it binds one.
text_viewer_fn Viewer() {
    // A viewer bound after the first call is not noticed, since the choice is kept for the life of
    // the program.
    static const text_viewer_fn viewer = [] {
        if (ozm_is_bound("ozm_typefile")) {
            if (auto bound = reinterpret_cast<text_viewer_fn>(ozm_call("ozm_typefile")); bound != nullptr) {
                return bound;
            }
        }
        return &BuiltInViewer;
    }();
    return viewer;
}

} // namespace

std::string dump_component_db(void) {
    constexpr const char* kTree = "/UI/UI_COMPONENT_DB";
    // A name of its own, never a file of the user's: made exclusively in the temporary folder.
    char name[260] = {};
    pfa* out = ozm_tempnam(nullptr, "ui_memory", ".txt", name) == 1 ? pfa_fopen_name(name, "w", 0) : nullptr;
    if (out == nullptr) {
        // Without a temporary file the statistics go to standard output, and the empty name tells
        // the caller that there is no file.
        pfa* console = pfa_new_from_name("stdio://out");
        if (console != nullptr && pfa_fopen_mb(console, 0, "w") == 0) {
            db_print_statistics(console, kTree);
        }
        pfa_dispose(&console);
        return "";
    }
    db_print_statistics(out, kTree);
    // The file is closed before the viewer opens it by name, so the viewer finds the complete
    // text.
    pfa_dispose(&out);
    const std::u16string wide = btk::u16::from_utf8(name);
    Viewer()(wide.c_str(), 0);
    // The file is left in place, and the caller gets its name.
    return name;
}

} // namespace spy_tools
