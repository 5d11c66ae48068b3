// The trail files as the kernel and the layers below it reach them. The trail library above the
// kernel (ui/events/trail) installs its functions here at start-up; until then, and in programs
// without it, nothing is played and nothing is recorded. Main thread only.
#pragma once

#include <cstdarg>
#include <cstdint>

extern "C" {

struct ui_trail_hooks {
    int (*set_input_file)(const char* name);
    int (*open_trail)(void);
    void (*stop_playback)(void);
    int (*playback_active)(void);
    int (*next_line)(char** line);
    int (*line_number)(void);
    int (*set_output_file)(const char* name);
    void (*set_output_enabled)(int on);
    int (*open_output)(const char* application_name);
    int (*output_on)(void);
    int (*comment_printf)(const char* format, va_list arguments);
    int (*write_text)(const char16_t* text);
    int (*write_action)(uint32_t component, int action);
    int (*register_class_action)(int class_id, int action, int count, const int32_t* attributes);
    int (*tutorial_mode)(void);
    void (*trace_activity)(int kind, const char* name);
    int (*global_operation)(int code, void* argument);
    const char* (*file_name)(int output);
    int (*record_command)(const char* context, const void* command, const void* value, int action,
                          uint32_t source);
    int (*command_output_on)(uint32_t component);
    int (*global_inquire)(int attribute, int32_t* out);
    int (*noninteractive)(void);
};

// True while input is driven (single steps) or the run mode is the trail-driven one: nobody waits
// at the screen, so dialogs, timers, classes and style transitions skip their waits for a user.
// 0 without the trail library.
int _ui_trail_noninteractive(void);

// Installs the trail library's functions (null: none); the table must outlive its use.
void _ui_trail_set_hooks(const struct ui_trail_hooks* hooks);

// The next logical line of the playback file as narrow text with its LF, owned by the trail until the
// next read;
// 0, or -1 when no file is played or it ended.
int _ui_trail_next_line(char** line);
// The line of the playback file where the last line read began (1 for the first), 0 before any.
int _ui_trail_line_number(void);
// 1 while recording is on.
int _ui_trail_output_on(void);
// A comment line of the formatted text when recording; 0.
int _ui_trail_comment_printf(const char* format, va_list arguments);
// The text as it stands, then the file is flushed; -1 when recording is off.
int _ui_trail_write_text(const char16_t* text);
// Activity kinds of the usage trace.
enum {
    UI_ACTIVITY_READY = 1,
    UI_ACTIVITY_BUSY = 2,
    UI_ACTIVITY_ACTION = 3,
    UI_ACTIVITY_COMMAND = 4,
    UI_ACTIVITY_MOUSEMOVE = 5,
    UI_ACTIVITY_MOUSEDOWN = 6,
    UI_ACTIVITY_MOUSEDRAG = 7,
    UI_ACTIVITY_MOUSEUP = 8,
    UI_ACTIVITY_MOUSEWHEEL = 9,
    UI_ACTIVITY_KEYDOWN = 10,
    UI_ACTIVITY_KEYUP = 11,
    UI_ACTIVITY_DEFAULT = 12,
};
// A usage comment of the kind (with the name, or null) when the hidden switch selects the kind.
void _ui_trace_activity(int kind, const char* name);
// 1 while a trail is played so that each step shows (tutorial mode), else 0.
int _ui_trail_tutorial_mode(void);
// A global operation or attribute change the trail library serves, by its number: 6002, 6058 and
// 6097 add an input, mapped-key or command-context fixer, 6060 and 6061 install the line source and the playback-state hook
// (argument: the function), 6016 ends playback, 6063 plays one wide trail line (argument: the text),
// 6037 sets whether the coordinator drives input and 4043 sets or clears playback (argument: the
// flag); 4029 and 4030 set the comment and line-end characters, 4033 the command line switch. The
// operation's answer (-1 when it failed, after its own report); UI_TRAIL_NOT_SERVED for a number the
// library does not serve, or without it.
enum { UI_TRAIL_NOT_SERVED = -2 };
int _ui_trail_global_operation(int code, void* argument);
// Reads back what the program set: 4029 the comment character, 4030 the line-end marker (0 for
// none), 4033 the command line switch (1 or 0). 0 with *out set; UI_TRAIL_NOT_SERVED as above.
int _ui_trail_global_inquire(int attribute, int32_t* out);
// The trail input file name (output 0) or output file name (1) as set, empty when none; valid until
// it changes.
const char* _ui_trail_file_name(int output);
// The action line of an action on the component (a DB store key) (its class decides the data); 0 or -1.
int _ui_trail_write_action(uint32_t component, int action);
// The command line of an executed command (a uiCmdCommand and its uiCmdValue, the context's name or
// null, the component it came from or 0); 0 or -1.
int _ui_trail_record_command(const char* context, const void* command, const void* value, int action,
                             uint32_t source);
// 1 when an executed command of the component (0: none) is recorded as a command line, 0 when the
// component's action line stands for it.
int _ui_trail_command_output_on(uint32_t component);
}
