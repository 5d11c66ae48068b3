// Ghost sessions: a trail recording that also keeps copies of the files the toolkit reads (ghost
// data files named ghost<6 digits><extension> in the ghost directory, each announced by a "File"
// line) and, with the word "trail", the trail text in ghost.txt; and the replay of those lines.
// Recording and playback are chosen once by words of a hidden switch.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <string>
#include <string_view>

// 1 when the word occurs in the ghost option.
int _ui_ghost_option(const char* word);
int _ui_ghost_recording_on();
int _ui_ghost_playback_on();

// Saves the data as the next ghost file unless a file of that name, extension and size is already
// kept; 0 or -1.
int _ui_ghost_write_file(const char16_t* name, const char16_t* extension, const void* data, int32_t size);
// Appends the text to ghost.txt, made on the first call with its heading line; -1 without "trail".
int _ui_ghost_write_text(const char16_t* text);
// The recorder of the kind while recording; -1 otherwise.
int _ui_ghost_record(int kind, va_list* arguments);

// A ghost line's kind (0-16) in *kind, -1 for a line of no kind; false for a line that is no
// action line at all (comments, "Command" lines).
bool _ui_ghost_classify(std::u16string_view line, int* kind);
// A ghost file name as this program writes them: "ghost", six digits, "." and letters and digits.
bool _ui_ghost_file_name_ok(std::string_view name);
// The values of an action line: after "~", the blanks, the word and the blanks behind it.
const char16_t* _ui_ghost_line_values(const char16_t* line);
// The name, extension and checked ghost file name of a File line's values; false when a value is
// missing or the file name is not a ghost file name.
bool _ui_ghost_read_file_line(const char16_t* values, std::u16string* name, std::u16string* extension,
                              std::string* file_name);
// The device name (and for Create the resource name) of a device line's values; false when a name
// is missing or empty. Continued lines are joined first.
bool _ui_ghost_read_device_line(int kind, const char16_t* values, std::string* device, std::string* resource);
// A Modify line's values: the value is read by the attribute's storage kind (1 for every integer
// kind, 3 text, 4 wide text) into the matching field; false for a missing name, an id outside 1-775 or another kind.
struct ui_ghost_modify_line {
    std::string device;
    std::string component;
    int32_t attribute = 0;
    int type = 0;
    int32_t integer = 0;
    std::string text;
    std::u16string wide;
};
bool _ui_ghost_read_modify_line(const char16_t* values, ui_ghost_modify_line* line);
// The device and component names and the action number (1-135) of a Begin, End or Perform line.
bool _ui_ghost_read_callback_line(const char16_t* values, std::string* device, std::string* component,
                                  int32_t* action);
// 1 when playback holds recorded lines of the component's callbacks for the action.
int _ui_ghost_has_callback_lines(uint32_t component, int action);
// The replay's end of the trail (the only TRAIL_END function while playing back): dialogs still
// shown lose the trail's input and end the program when closed; with none, or with the word "exit",
// the program ends with status 0; else "spy" opens the UI Spy.
int _ui_ghost_trail_ended();
// The toolkit's device and attribute calls the players replay through; installed by the layer that
// owns them, null until then (a line then fails).
struct ui_ghost_device_calls {
    int (*create)(const char* device, const char* resource);
    int (*destroy)(const char* device);
    int (*manage)(const char* device);
    int (*unmanage)(const char* device);
    int (*activate)(const char* device);
    int (*exit)(const char* device, int value);
    // One attribute; texts are passed as their pointers, integers with `integer` set.
    int (*modify)(const char* device, const char* component, int attribute, intptr_t value, int integer);
};
void _ui_ghost_set_device_calls(const ui_ghost_device_calls* calls);
// 0 consumed, -1 for the trail to process, -2 when an "Exit" ended its device.
int _ui_ghost_replay_line(const char16_t* line);
// During playback the kept copy of the file, else null (valid until the table changes).
const char16_t* _ui_ghost_find_file(const char16_t* name, const char16_t* extension);
