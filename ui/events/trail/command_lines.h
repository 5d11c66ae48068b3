// Command lines of a recorded trail.
#pragma once

#include "ui/kernel/commands.h"

// Writes "~ Command `name`" (or `name@context`) and the executed value by the command's type, or
// "~ CommandHover `name`" and the hover flag for the hover action; a text from a password field is
// written as asterisks. 0, or -1 after a report (a value of the wrong type is left out).
int _ui_trail_write_command(const char* context, const uiCmdCommand* command, const uiCmdValue* value,
                            int action, DBHandle source);
// The values of a command line after its name: the hover flag for the hover action, else the value as
// the command's type writes it (none for a Push command or no value). 0, or -1 after a report.
int _uicmd_trail_write_values(const uiCmdCommand* command, int action, const uiCmdValue* value,
                              DBHandle source = DB_NULL_HANDLE);
// One value of that value type; a value of another type is reported and left out (-1).
int _uicmd_trail_write_value(const uiCmdCommand* command, int value_type, const uiCmdValue* value,
                             DBHandle source = DB_NULL_HANDLE);
// Whether an executed command of the component (none: the null handle) is recorded as a command
// line: a hidden switch turns them all off, else the component's CmdTrailOutput decides when set.
bool _ui_trail_cmd_output_enabled(DBHandle component);
// The command trail output switch as the program sets it (global attribute 4033), replacing the
// hidden switch's value.
void _ui_trail_set_cmd_output_switch(bool on);
bool _ui_trail_cmd_output_switch();
