// Trail playback inside the event loop, and the installation of the trail library behind the seam
// that the kernel calls.
#pragma once

#include "ui/events/trail/tokens.h"

#include "ui/events/trail_files.h"
#include "ui/kernel/commands.h"
#include "ui/resources/db/db.h"

#include <string>

// Installs recording and playback behind the kernel's trail calls; before the options are read.
void ui_trail_install();
// A filter in place of the one bound as "_dui_filter_last_error": 0 makes bad data on a line stop
// that line (null: back to the bound one, if any).
void ui_trail_set_error_filter(int (*filter)(void));

// A program's own source of trail lines in place of the file: the next line as wide text (kept by
// the program until the next call), null when it has none left.
using ui_trail_line_source = const char16_t* (*)(void);
// A program's answer that replaces the playing flag, or tells whether it is in a modal state (the
// kernel's modal hook, which global operation 6062 installs as well).
using ui_trail_state_hook = int (*)(void);
// Renames a device: non-zero with the new name written into `fixed` (260 bytes).
using ui_trail_input_fixer = int (*)(const char* device, char* fixed);
// Renames both names of a mapped key while the program is modal: non-zero when it took the line; an
// empty out-name keeps its name.
using ui_trail_mapkey_fixer = int (*)(const char* device, char* fixed_device, const char* component,
                                      char* fixed_component);

// Renames the context of a command line: the new name (kept by the fixer), null to pass.
using ui_trail_context_fixer = const char* (*)(const char* context);

void _ui_trail_set_line_source(ui_trail_line_source source);
// The data of a line that continues on the next: with nothing left at the cursor the next line is
// read and the cursor set to it; null (reported) at the end of the trail.
const char16_t* _ui_trail_line_source_read(const char16_t** cursor);
// The names of a "~" line, the cursor just after the "~": an action line's action id with its dialog
// and component, or a command line's command and context (has_context: written with "@"), its action
// the hover action for CommandHover, else -1. The cursor is left after the names; 0, or -1 reported.
int parse_action(const char16_t** cursor, std::string* device, std::string* component, int* action,
                 std::string* context, std::string* command, bool* has_context);
// The component a line names: its dialog by name ("dlg.2" falls back to the one dialog "dlg"), the
// dialog itself when both names are the same; null when either is not found.
DBHandle _ui_trail_find_component(const std::string& device_name, const std::string& component_name,
                                  DBHandle* device);
// The next line from the program's line source (counted) or from the coordinator; false at the end.
bool _ui_trail_next_line(std::u16string* line);
// A comment line's directive ("single_step_mode", "run_mode N", "!> trl_debug ...").
void _ui_trail_comment_directive(const std::string& line);
// A failed line nobody took: the out-of-sync action, then the end of playback unless the continue
// flag is set.
void _ui_trail_out_of_sync();
// The program ends an opened trail that still plays (global operation 6016).
int _ui_trail_terminate();
// Global attribute 4043: with a playback-state hook the flag becomes the input mode; without,
// playback is on only when it was asked for and a trail was opened.
int _ui_trail_set_playback_active(bool on);
// One value read by the reader at the cursor, or, with nothing left there, from the next line (the
// rest of that line is dropped); the reader's answer, -1 (reported) at the end of the trail.
int _ui_trail_read_line(ui_trail_value* out, const char16_t** cursor, ui_parser_reader reader);
void _ui_trail_set_playback_state_hook(ui_trail_state_hook hook);
void _ui_trail_set_modal_state_hook(ui_trail_state_hook hook);
// The first fixer that answers non-zero wins.
void _ui_trail_add_input_fixer(ui_trail_input_fixer fixer);
void _ui_trail_add_mapkey_input_fixer(ui_trail_mapkey_fixer fixer);
void _ui_trail_add_context_input_fixer(ui_trail_context_fixer fixer);

// What a trail line names: the component and action of an action line (none when its reader carried
// the action out itself), or the command with its context and value (owned) of a command line.
struct ui_trail_parsed_line {
    DBHandle component = DB_NULL_HANDLE;
    int action = 0;
    void* context = nullptr;
    uiCmdCommand* command = nullptr;
    std::string command_text; // "name" or "name@context", for the mapped-key listeners
    uiCmdValue value{};
};

// Parses one "~" line and reads its data into its component: 0 (also when nothing is left to carry
// out), -1 reported, -2 when the component's reader carried the action out.
int _ui_trail_parse_line(const std::u16string& line, ui_trail_parsed_line* out);
// Reads lines until one parses; false at the end (playback ended), for a line in error or one the
// program's TRAIL functions took, or a line of a ghost session.
bool _ui_trail_next_command(ui_trail_parsed_line* out);
// Asks the step window whether to go on: 0 ends playback, 2 stops stepping; no-op while it asks.
void _ui_trail_check_continue();
// While playing, the line counter of the program's line source or the file's current line; else 0.
int _ui_trail_current_line();
// The line handed to the program (the one held for it, else the next one): -1 when out is null, or
// playback does not run and no driver feeds it, or at the end of input.
int _ui_trail_get_pending_line(char** line);

// Plays the next line: 1 when a line was played (or playback waits for its sync tags), -1 when the
// line failed (reported; playback goes on), 0 when no trail is played or it has ended.
extern "C" int _ui_trail_play_step(void);

// Whether the event loop may go on at once because the next line can run: its sync tags are ready,
// or the program's comment character is not "!" (such trails carry no tags the reader knows).
int _ui_trail_line_ready(void);
// The event loop is about to block for events: the next line's sync tags begin to wait.
void _ui_trail_begin_wait(void);

// _ui_trail_noninteractive (ui/events/trail_files.h) answers from this library once it is installed.
// Whether a line that fails is offered to the coordinator's handlers (on; a ghost session's
// playback never offers one); the old setting.
int _ui_trail_set_offer_unknown(int on);
// Asks the trail step hook (kind 1: intercept) with playback held meanwhile; -1 while it is asked.
int _ui_trail_ask_status(int kind);
// Runs the body with playback held as while the step hook is asked (loops nested in it play no
// line); the body's answer.
int _ui_trail_run_held(int (*body)(void*), void* data);

// Whether a line of this playback failed (the run then ends with status 1).
bool _ui_trail_failed();
// Ends playback: "End of trail file", then TRAIL_END; without a display and without TRAIL_END
// functions the process exits (status 1 when a line failed).
void _ui_trail_end();
