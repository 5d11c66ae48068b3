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
// 0 consumed, -1 for the trail to process, -2 when an "Exit" ended its device.
int _ui_ghost_replay_line(const char16_t* line);
// During playback the kept copy of the file, else null (valid until the table changes).
const char16_t* _ui_ghost_find_file(const char16_t* name, const char16_t* extension);
