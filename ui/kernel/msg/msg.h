// The dialog toolkit's message channel: every error, information and debug line of the toolkit and its
// DB store goes through here, is filtered by audience and level switches and is written to standard
// error as "%UIMSG-<audience>-<type>, <text>".
#pragma once

#include <cstdarg>

// Audiences and flags of a level word.
enum {
    UI_MSG_USER = 1,
    UI_MSG_APPLICATION = 2,
    UI_MSG_INTERNAL = 4,
    UI_MSG_API = 8,
    UI_MSG_COMMAND = 16,
    UI_MSG_CONTINUED = 32,
};

// Message types as the output line names them.
enum { UI_MSG_TYPE_INFO = 10, UI_MSG_TYPE_ERROR = 12, UI_MSG_TYPE_DEBUG = 14 };

extern "C" {

// An error; the sticky application-error flag of the current public call (0 or 1).
int _ui_msg_error(int level, const char* format, ...);
int _ui_msg_verror(int level, const char* format, va_list arguments);
// Information; the level without the continued flag when it is not for the current audience.
int _ui_msg_info(int level, const char* format, ...);
// 1 when an information line of this level is written, so that a caller can skip building a costly text.
int _ui_msg_info_shown(int level);
// A debug line when one of the category bits (16 and up) is switched on.
int _ui_msg_debug(int categories, const char* format, ...);
// The common output step; a null format writes nothing and ends the message.
int _ui_msg_output(int level, int type, const char* format, va_list arguments);
// Clears the state of one public call.
void _ui_msg_reset(void);
int _ui_msg_audience(void);
const char* _ui_msg_audience_name(int level);
const char* _ui_msg_level_name(int type);
// Hears the text of every error, also of one the audience switches keep from standard error, so that
// a program can tell its user why a call failed (a resource's file, line and component); null stops.
typedef void (*ui_msg_listener_fn)(int level, const char* text);
void _ui_msg_set_error_listener(ui_msg_listener_fn listener);
}
