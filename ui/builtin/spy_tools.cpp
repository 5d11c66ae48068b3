// The inspection window's flashing outline: drawn on the desktop as a rubber band of width 2 and
// cleared again, eight ticks of 125 ms, ending cleared.
#include "ui/builtin/spy_tools.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "pfa/pfa_file.h"
#include "ui/graphics/base/images.h"
#include "ui/graphics/images/image.h"
#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/operations.h"
#include "ui/resources/db/db.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <cctype>

namespace spy_tools {
namespace {

enum : int { kClearAreaOp = 2055, kRubberBandOp = 2194, kGetComponentImageOp = 2294, kGetCompScreenRectOp = 2348 };
constexpr int kErrorKind = 0;
constexpr int kOk = 32;
constexpr int kTicks = 8;
constexpr int kTickMs = 125;
constexpr int kLineWidth = 2;
// An outline narrower or lower than this is widened to be seen.
constexpr int kVisible = 4;

Flash flash;

// The desktop device is not among the devices the public calls find by name.
void ClearOutline() {
    _ui_krn_do_operation_v(_ui_krn_get_desktop(), kClearAreaOp);
}

void Widen(int* at, int* extent) {
    if (*extent < kVisible) {
        const int grow = (kVisible - 1 - *extent) / 2 + 1;
        *at -= grow;
        *extent += 2 * grow;
    }
}

} // namespace

const Flash& flash_state() {
    return flash;
}

int flash_tick(void*, void*) {
    const int n = flash.countdown;
    flash.countdown = n - 1;
    if (n % 2 != 0) {
        ClearOutline();
    } else {
        const int32_t rect[4] = {flash.x, flash.y, flash.width, flash.height};
        _ui_krn_do_operation_v(_ui_krn_get_desktop(), kRubberBandOp, rect, kLineWidth);
    }
    if (flash.countdown > 0) {
        ui_set_timer(kTickMs, flash_tick, nullptr, nullptr);
    }
    return 0;
}

int flash_component(DBHandle component) {
    if (component == DB_NULL_HANDLE || db_key_is_valid(component) == 0) {
        return -1;
    }
    int32_t rect[4] = {};
    if (_ui_krn_do_operation_v(component, kGetCompScreenRectOp, rect) != 0 || rect[2] <= 0 || rect[3] <= 0) {
        return -1;
    }
    Flash next{rect[0], rect[1], rect[2], rect[3], kTicks};
    Widen(&next.x, &next.width);
    Widen(&next.y, &next.height);
    // A running flash keeps its timer and goes on with the new rectangle.
    const bool running = flash.countdown >= 1;
    flash = next;
    if (running) {
        ClearOutline();
        return 0;
    }
    return ui_set_timer(kTickMs, flash_tick, nullptr, nullptr) != nullptr ? 0 : -1;
}

int32_t snapshot_format(const char* file_name) {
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
    const auto same = [](const char* a, const char* b) {
        for (; *a != 0 && *b != 0; ++a, ++b) {
            if (std::toupper(static_cast<unsigned char>(*a)) != std::toupper(static_cast<unsigned char>(*b))) {
                return false;
            }
        }
        return *a == *b;
    };
    for (const auto& f : formats) {
        if (same(extension, f.extension)) {
            return f.code;
        }
    }
    return 0;
}

int snapshot_component(DBHandle component, const char* file_name) {
    if (component == DB_NULL_HANDLE || db_key_is_valid(component) == 0 || file_name == nullptr) {
        return -1;
    }
    uiImageFrame frame{};
    if (_ui_krn_do_operation_v(component, kGetComponentImageOp, &frame) != 0) {
        return -1;
    }
    frame.flags += snapshot_format(file_name);
    void* data = nullptr;
    int32_t size = 0;
    const char* problem = nullptr;
    if (_ui_image_write_data(file_name, &frame, &data, &size) != 0 || data == nullptr) {
        problem = "Unable to save the snapshot in the desired image format";
    } else if (pfa* out = pfa_fopen_name(file_name, "wb", 0); out == nullptr) {
        problem = "Cannot open the selected file for writing";
    } else {
        const bool written = pfa_write_file(out, size, data) == 0;
        if (pfa_dispose(&out) != 0 || !written) {
            problem = "Unable to save the snapshot in the desired image format";
        }
    }
    if (data != nullptr) {
        freemem(data);
    }
    freemem(frame.pixels);
    if (problem != nullptr) {
        const std::u16string text(problem, problem + std::strlen(problem));
        ui_message_dialog(kErrorKind, u"Save Snapshot", text.c_str(), nullptr, kOk, kOk);
        return -1;
    }
    return 0;
}

} // namespace spy_tools
