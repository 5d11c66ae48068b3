// Hooks of ghost sessions (recorded file accesses played back in a later session). The desktop
// library (ui/events/desktop) serves them once it installs itself; until then nothing is recorded
// or played back.
#pragma once

#include <cstdarg>
#include <cstdint>

enum {
    UI_GHOST_FILE_FOUND = 0,
    UI_GHOST_LIBRARY_ENTRY = 1,
    UI_GHOST_EXECUTE = 10,
    UI_GHOST_GLOBAL_MODIFY = 11,
    UI_GHOST_GLOBAL_EXECUTE = 12,
    UI_GHOST_BEGIN = 13,
    UI_GHOST_END = 14,
    UI_GHOST_PERFORM = 15,
};

struct ui_ghost_hooks {
    int (*record)(int kind, va_list* arguments);
    const char16_t* (*find_file)(const char16_t* name, const char16_t* extension);
    int (*replay_line)(const char16_t* line);
    int (*recording)(void);
    int (*playing)(void);
    int (*has_callback_lines)(uint32_t component, int action);
};
// Installs the desktop library's side; null uninstalls it.
void _ui_ghost_set_hooks(const ui_ghost_hooks* hooks);

// Records an event of the kind while a session records: kind UI_GHOST_FILE_FOUND (name, extension,
// path) for a file found along a search list; kind UI_GHOST_LIBRARY_ENTRY (name, extension, data,
// size) for an entry found in a resource library; the kernel's device, modify and operation kinds.
// The recorder's result, -1 when nothing records.
int _ui_ghost_event(int kind, ...);
// A trail line read during playback offered to the ghost player: 0 consumed, -2 an Exit line ended
// its device, -1 for the trail to play (always, when nothing plays back).
int _ui_ghost_replay_trail_line(const char16_t* line);
// 1 while a ghost session records, or plays back; 0 when nothing serves ghost sessions.
int _ui_ghost_is_recording(void);
int _ui_ghost_is_playing(void);
// 1 when ghost playback holds recorded lines of the component's callbacks for the action, which
// then count as set; 0 otherwise.
int _ui_ghost_callback_lines(uint32_t component, int action);
// During ghost playback the recorded path of the file (wide), else null.
const char16_t* ui_files_have_versions_helper(const char16_t* name, const char16_t* extension);
