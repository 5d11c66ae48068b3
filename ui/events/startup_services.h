// The event layer's services that toolkit start-up and shut-down call: help text, the graphics
// layer's fonts, images and styles, and the trail files. Colours and display settings are the
// settings' (ui/events/settings).
#pragma once

#include <cstdint>

// Help text: 0 or -1.
int _ui_help_start();
int _ui_help_shutdown();

// The graphics layer's fonts, images and style manager: 0 or -1.
int _ui_font_startup();
int _ui_font_shutdown();
// The font layer stands behind the two calls above once it installs these (null: no fonts to set up).
void _ui_font_set_startup_hooks(int (*startup)(), int (*shutdown)());
int _ui_image_startup();
int _ui_image_shutdown();
// The image library's start-up and shut-down; until it installs them both answer 0.
void _ui_set_image_startup_hooks(int (*startup)(), int (*shutdown)());
int _ui_style_startup(int look_and_feel);
// The style manager's start-up; until it installs one, start-up answers 0.
void _ui_style_set_startup_hook(int (*startup)(int look_and_feel));

// Trail files: 0 or -1.
int _ui_trail_set_input_file(const char* name);
int _ui_krn_open_trail();
// Ends playback at once, closing the file.
void _ui_trail_stop_playback();
int _ui_trail_playback_active();
// The same answer under the name the timers and the input rules ask it by: playback runs, not suspended.
int _trail_playback_active();
int _ui_trail_set_output_file(const char* name);
void _ui_trail_set_output_enabled(int on);
int _ui_trail_open_output(const char* application_name);
int _ui_trail_register_class_action(int class_id, int action, int count, const int32_t* attributes);
