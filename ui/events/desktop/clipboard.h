// The clipboard's per-driver operation table. Row = the system-dependent level (0 no display, 2 the
// window system); slot 2k writes kind k, slot 2k + 1 reads it. A read slot without an output only
// answers whether the kind is there (0 yes, -1 no).
#pragma once

#include "platform/win/types.h"
#include "ui/events/desktop_services.h"

#include <cstddef>
#include <cstdint>
#include <vector>

typedef int (*ui_clipboard_slot)(void* data);

inline constexpr int UI_CLIPBOARD_DRIVERS = 4;
inline constexpr int UI_CLIPBOARD_SLOTS = 8;

// The slot of a driver row, or null outside the table.
ui_clipboard_slot _ui_clipboard_driver_slot(int driver, int slot);
// The driver's answer for kind (the write slot with `data`, or the read slot into `out`); -1 for an
// unknown kind.
int _ui_desktop_clipboard_get(int kind, void* out);
int _ui_desktop_clipboard_set(int kind, const void* data);
// Frees every kind the in-process clipboard holds.
void _ui_clipboard_clear_local();

// The window system's side.
int _uint_clipboard_set_text(const char16_t* text);
int _uint_clipboard_get_text(char16_t** out);
int _uint_clipboard_set_image(const uiClipboardImage* image);
int _uint_clipboard_read_image(uiClipboardImage* out);
// The image as the system's device-independent bitmap (header and 32-bit pixels, its colour indices
// through the toolkit's colours); empty for an image that is not usable.
std::vector<uint8_t> _uint_clipboard_image_bitmap(const uiClipboardImage* image);
// Reads such a bitmap of 24 or 32 bits from outside data, checking its header against the size;
// pixels at depth 24 (the caller frees them). 0 or -1.
int _uint_clipboard_read_dib(const uint8_t* data, size_t size, uiClipboardImage* out);
// A new hidden rich-edit control (a child of the application window, drawing off), null when the
// rich-edit library cannot be had.
plat::win::Hwnd _uint_load_richedit();
// No rich-edit library stands on this system: writing answers 0, reading -1.
int _uint_clipboard_put_rich_text(int markup, const char16_t* text);
int _uint_clipboard_read_rich_text(int markup, char16_t** out);
