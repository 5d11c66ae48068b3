// Trail recording: action lines, command-free texts and comments reach the trail file through one
// exit; texts recorded before the application opens wait and follow the header.
#pragma once

#include "ui/resources/db/db.h"

#include <cstdarg>
#include <cstdint>
#include <string>
#include <vector>

// The single exit of recorded text.
void _ui_trail_emit(std::u16string_view text);
// The program's renaming of the names written (device, mapped key, command context); a null function
// is reported and refused (-1).
int _ui_trail_add_output_fixer(int (*fixer)(const char* device, char* fixed));
int _ui_trail_add_mapkey_output_fixer(int (*fixer)(const char* device, char* fixed_device, const char* component,
                                                   char* fixed_component));
int _ui_trail_add_context_output_fixer(const char* (*fixer)(const char* context));
// The end of an action or command line: the program's marker character (global attribute 4030; 0 for
// none) and LF.
std::u16string _ui_trail_line_end();
// Emits that end and hands the marker on to the mapped-key concatenation.
void _ui_trail_end_line();
void _ui_trail_set_line_end_marker(int32_t marker);
int32_t _ui_trail_line_end_marker();
// The character that begins comment lines (global attribute 4029, "!" unless the program sets
// another); a line break or a character beyond 16 bits is refused (-1).
char16_t _ui_trail_comment_character();
int _ui_trail_set_comment_character(int32_t character);
// Each recorded text, also handed to the program's "mapkey_wconcat" function when one is bound
// (flag 1 for the head of a line, 0 for what follows it); on unless the program turns it off.
void _ui_trail_mapkey_concat(std::u16string_view text, int flag);
int _ui_trail_set_mapkey_concat(int flag);
// The tags that a key's _TrailTagList names go in front of the next line written.
void _ui_trail_record_tag_list(DBHandle key);
int _ui_trail_write_action_line(DBHandle component, int action);
int _ui_trail_write_text_line(const char16_t* text);
int _ui_trail_vprintf(const char* format, va_list arguments);
int _ui_trail_printf(const char* format, ...);
// Opens the output file (the name set, or the application's next free default name) and writes the
// header; false, reported, when it cannot.
bool _ui_trail_open_output_file();
// The recording file's name when none was given: the application's name, "_trl.txt." and one more
// than the highest version of that name in the folder.
std::string _ui_trail_default_file_name(const std::string& application, const char* folder);
// The output hook: the first text written opens the file with its header in front.
void _ui_krn_write_trail_header(std::u16string_view text);
int _ui_trail_register_class_action_list(int class_id, int action, int count, const int32_t* attributes);
int _ui_trail_register_class_action_attr(int class_id, int action, int attribute);
// The registered attributes of the class and action; null for none.
const std::vector<int32_t>* _ui_trail_class_action_attrs(int class_id, int action);
// Writes the registered attributes; 1 when a list existed, 0 when none.
int _ui_trail_write_class_action_attrs(DBHandle component, int action);
int _ui_trail_write_attr_value(DBHandle component, int attribute, int first, int last);
int _ui_trail_set_output_file_name(const char* name);
// The output file name as set (or chosen when output opened), empty before.
const char* _ui_trail_output_file_name();
void _ui_trail_output_enable(int on);
// The program's switch (global attribute 4005): a ghost session's recording keeps output on and its
// playback off. The old setting.
int _ui_trail_output_modify(int on);
int _ui_trail_open_output_stream(const char* application_name);
int _ui_trail_recording_on(void);
// The usage comment "USAGE_INFO: <KIND> hh:mm:ss.mmm[ (name)]" for the kinds the hidden switch selects.
void _ui_trail_trace_activity(int kind, const char* name);
bool _ui_trail_output_on_for(DBHandle component);
