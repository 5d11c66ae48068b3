// The event layer's clipboard, cursor and sound services as the public calls reach them. The
// clipboard and the cursor forward to the desktop library (ui/events/desktop), which installs itself
// at start-up; before that they fail quietly.
#pragma once

#include "platform/win/types.h"

#include <cstdarg>
#include <cstdint>

extern "C" {

enum {
    UI_CLIPBOARD_TEXT = 0,
    UI_CLIPBOARD_IMAGE = 1,
    UI_CLIPBOARD_RICH_TEXT = 2,
    UI_CLIPBOARD_RICH_TEXT2 = 3
};

// An image as the clipboard carries it. Flag bits: 0x01 width, 0x02 height, 0x04 depth and 0x10
// pixels are valid; the top byte names an encoder format. Below depth 24 a pixel is one byte, else
// four. `extra` travels unchanged.
struct uiClipboardImage {
    int32_t flags;
    int32_t width;
    int32_t height;
    int32_t depth;
    int64_t extra;
    void* pixels;
};

// The desktop library's side of the calls below.
struct ui_desktop_hooks {
    int (*clipboard_get)(int kind, void* out);
    int (*clipboard_set)(int kind, const void* data);
    int (*set_cursor_image)(const char* name, int flags);
    const char* (*cursor_image_name)(void);
    int (*get_mouse_position)(plat::win::Point* out);
    int (*set_mouse_position)(int x, int y);
    int (*get_cursor_extents)(int* left, int* top, int* right, int* bottom);
};
// Installs the desktop library's side; null uninstalls it.
void _ui_set_desktop_hooks(const struct ui_desktop_hooks* hooks);

// Reads kind into the variable whose address is the first variable argument: for the text kinds a
// copy the caller frees with freemem, for an image a uiClipboardImage whose pixels the caller frees.
// A null address asks only whether the kind is there (0 yes). 0 or -1.
int _ui_clipboard_get(int kind, va_list* arguments);
// Puts the first variable argument on the clipboard; 0 or -1.
int _ui_clipboard_set(int kind, va_list* arguments);
// The same two calls with the argument after the kind.
int _ui_get_clipboard(int kind, ...);
int _ui_set_clipboard(int kind, ...);
// 1 when the kind is on the clipboard, else 0.
int _ui_clipboard_has(int kind);
// The toolkit cursor by image name, null for the arrow; the driver's answer.
int _ui_set_cursor_image(const char* image, int flags);
// The current cursor image name, null for none.
const char* _ui_get_cursor_image_name(void);
// The image name of the toolkit's default cursor for _ui_set_cursor_image: null, the arrow.
const char* _ui_default_cursor_name(void);
// The pointer position; 0, or -1 for a null output.
int _ui_get_mouse_position(plat::win::Point* out);
void _ui_set_mouse_position(int x, int y);
// The current cursor's reach around its hotspot; 0 or -1.
int _ui_get_cursor_extents(int* left, int* top, int* right, int* bottom);
// The beep of a kind (1 the blocked-input beep, 0 a failed default-button press, which sounds only
// while sounds are on); silent during trail playback. The beep service's result, 0 when nothing
// sounded.
int _ui_sound_beep(int kind);
void _ui_sound_message_beep(int kind);
// The toolkit's own sound switch (initially on); `_ui_get_sound_enabled` (settings) also asks the
// application.
int _ui_sound_switch(void);
void _ui_set_sound_enabled(int on);
// The beep service of the system level; the window system has no sounds, so the default one only
// answers 1. Answers the service it replaces.
typedef int (*ui_beep_service_fn)(int kind);
ui_beep_service_fn _ui_set_beep_service(ui_beep_service_fn service);
}
