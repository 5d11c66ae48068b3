// The event layer's clipboard, cursor and sound services as the public calls reach them.
#pragma once

#include <cstdarg>

extern "C" {

enum {
    UI_CLIPBOARD_TEXT = 0,
    UI_CLIPBOARD_IMAGE = 1,
    UI_CLIPBOARD_RICH_TEXT = 2,
    UI_CLIPBOARD_RICH_TEXT2 = 3
};

// Reads the clipboard into the variable whose address is the first variable argument (for text a
// copy the caller frees with freemem, empty when the clipboard holds no text); 0, or -1 for an
// unknown or unserved kind or a null address.
int _ui_clipboard_get(int kind, va_list* arguments);
// Puts the first variable argument on the clipboard; 0 or -1.
int _ui_clipboard_set(int kind, va_list* arguments);
// The toolkit cursor by image name, null for the arrow; 0.
int _ui_set_cursor_image(const char* image, int flag);
// The beep of a kind (1 the blocked-input beep, 0 a failed default-button press, which sounds only
// while sounds are on); silent during trail playback. The beep service's result, 0 when nothing
// sounded.
int _ui_sound_beep(int kind);
void _ui_sound_message_beep(int kind);
int _ui_get_sound_enabled(void);
void _ui_set_sound_enabled(int on);
// The beep service of the system level; the window system has no sounds, so the default one only
// answers 1. Answers the service it replaces.
typedef int (*ui_beep_service_fn)(int kind);
ui_beep_service_fn _ui_set_beep_service(ui_beep_service_fn service);
}
