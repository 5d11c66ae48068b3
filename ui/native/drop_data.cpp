#include "ui/native/drop_data.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "coretools/ctwcfun/ct_wcs.h"
#include "platform/win/user.h"
#include "platform/win/winpos.h"
#include "ui/native/base/dnd.h"

#include <cstring>

namespace win = plat::win;

namespace {

std::u16string WithoutCrOfCrLf(const std::u16string& text) {
    std::u16string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            continue;
        }
        out.push_back(text[i]);
    }
    return out;
}

} // namespace

std::u16string _ui_dnd_block_wide_text(const void* block, size_t size) {
    if (block == nullptr) {
        return {};
    }
    const size_t units = size / sizeof(char16_t);
    std::u16string text;
    for (size_t i = 0; i < units; ++i) {
        char16_t unit;
        std::memcpy(&unit, static_cast<const uint8_t*>(block) + i * sizeof(char16_t), sizeof unit);
        if (unit == 0) {
            break;
        }
        text.push_back(unit);
    }
    return WithoutCrOfCrLf(text);
}

std::u16string _ui_dnd_block_narrow_text(const void* block, size_t size) {
    if (block == nullptr) {
        return {};
    }
    const auto* bytes = static_cast<const char*>(block);
    const std::string narrow(bytes, strnlen(bytes, size));
    char16_t* wide = ct_mbs_to_wcs_dup(narrow.c_str());
    std::u16string text = wide != nullptr ? std::u16string(wide) : std::u16string();
    if (wide != nullptr) {
        freemem(wide);
    }
    return WithoutCrOfCrLf(text);
}

std::vector<std::string> _ui_dnd_drop_names(win::Hdrop drop) {
    std::vector<std::string> names;
    if (drop == nullptr) {
        return names;
    }
    const win::Uint count = win::DragQueryFileW(drop, 0xFFFFFFFFu, nullptr, 0);
    for (win::Uint i = 0; i < count; ++i) {
        const win::Uint length = win::DragQueryFileW(drop, i, nullptr, 0);
        std::u16string name(size_t(length) + 1, u'\0');
        const win::Uint copied = win::DragQueryFileW(drop, i, name.data(), length + 1);
        name.resize(copied);
        const std::u16string clean = WithoutCrOfCrLf(name);
        char* multibyte = ct_wcs_to_mbs_dup(clean.c_str());
        names.emplace_back(multibyte != nullptr ? multibyte : "");
        if (multibyte != nullptr) {
            freemem(multibyte);
        }
    }
    return names;
}

int _ui_dnd_rows_to_pixels(const uint8_t* rows, size_t size, int32_t width, int32_t height,
                           std::vector<uint8_t>* pixels) {
    const int64_t out_bytes = _ui_dnd_image_bytes(width, height, 24);
    if (rows == nullptr || out_bytes < 0) {
        return -1;
    }
    const int64_t stride = (int64_t(width) * 3 + 3) / 4 * 4;
    if (stride * int64_t(height) > int64_t(size)) {
        return -1;
    }
    pixels->assign(size_t(out_bytes), 0);
    for (int64_t y = 0; y < height; ++y) {
        const uint8_t* row = rows + (int64_t(height) - 1 - y) * stride;
        uint8_t* out = pixels->data() + y * int64_t(width) * 4;
        for (int64_t x = 0; x < width; ++x) {
            out[x * 4 + 0] = row[x * 3 + 2];
            out[x * 4 + 1] = row[x * 3 + 1];
            out[x * 4 + 2] = row[x * 3 + 0];
            out[x * 4 + 3] = 1;
        }
    }
    return 0;
}

int _ui_dnd_bitmap_frame(win::Hbitmap bitmap, uiImageFrame* frame, std::vector<uint8_t>* pixels) {
    *frame = uiImageFrame{0, 0, 0, 0, -1, -1, nullptr};
    pixels->clear();
    if (bitmap == nullptr) {
        return -1;
    }
    const win::Hwnd desktop = win::GetDesktopWindow();
    const win::Hdc dc = win::GetDC(desktop);
    win::BitmapInfo info{};
    info.bmiHeader.biSize = sizeof(win::BitmapInfoHeader);
    int result = -1;
    if (win::GetDIBits(dc, bitmap, 0, 0, nullptr, &info, win::DIB_RGB_COLORS) != 0) {
        const int32_t width = info.bmiHeader.biWidth;
        const int32_t height = info.bmiHeader.biHeight < 0 ? -info.bmiHeader.biHeight : info.bmiHeader.biHeight;
        // Sizes come from another program's bitmap: checked before any row is read.
        if (_ui_dnd_image_bytes(width, height, 24) >= 0) {
            const int64_t stride = (int64_t(width) * 3 + 3) / 4 * 4;
            std::vector<uint8_t> rows(size_t(stride * height));
            win::BitmapInfo ask{};
            ask.bmiHeader.biSize = sizeof(win::BitmapInfoHeader);
            ask.bmiHeader.biWidth = width;
            ask.bmiHeader.biHeight = height;
            ask.bmiHeader.biPlanes = 1;
            ask.bmiHeader.biBitCount = 24;
            ask.bmiHeader.biCompression = win::BI_RGB;
            if (win::GetDIBits(dc, bitmap, 0, win::Uint(height), rows.data(), &ask, win::DIB_RGB_COLORS) ==
                    height &&
                _ui_dnd_rows_to_pixels(rows.data(), rows.size(), width, height, pixels) == 0) {
                *frame = uiImageFrame{UI_FRAME_WIDTH | UI_FRAME_HEIGHT | UI_FRAME_DEPTH | UI_FRAME_PIXELS,
                                      width, height, 24, -1, -1, pixels->data()};
                result = 0;
            }
        }
    }
    win::ReleaseDC(desktop, dc);
    return result;
}
