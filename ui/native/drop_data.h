// The readers of data that other programs drop: texts in memory blocks, the names of a shell drop
// handle and bitmaps. The data comes from outside, so every read stays within what was handed over.
#pragma once

#include "platform/win/dragdrop.h"
#include "platform/win/gdi.h"
#include "ui/graphics/base/images.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The wide text of a block up to its first NUL, never past the block's end; the CR of each CR-LF pair
// is dropped.
std::u16string _ui_dnd_block_wide_text(const void* block, size_t size);
// The narrow text of a block, read likewise and converted from the session's code page.
std::u16string _ui_dnd_block_narrow_text(const void* block, size_t size);
// Every name of a drop handle, each asked for its length before it is read, CRs of CR-LF dropped, in
// the session's multibyte form.
std::vector<std::string> _ui_dnd_drop_names(plat::win::Hdrop drop);
// 24-bit rows, bottom row first and each padded to 4 bytes, into 4-byte pixels (red, green, blue, 1),
// top row first. -1 for sizes that are not positive, that pass the image cap, or rows the block does
// not hold; nothing is allocated then.
int _ui_dnd_rows_to_pixels(const uint8_t* rows, size_t size, int32_t width, int32_t height,
                           std::vector<uint8_t>* pixels);
// The bitmap's pixels as a complete 24-bit frame over *pixels; -1 with a zeroed frame (hot spot -1, -1)
// for a missing or unreadable bitmap.
int _ui_dnd_bitmap_frame(plat::win::Hbitmap bitmap, uiImageFrame* frame, std::vector<uint8_t>* pixels);
