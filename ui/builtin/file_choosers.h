// The built-in file and directory choosers and the read-only file viewer. The two chooser entries
// are declared with the other built-in dialogs in ui/kernel/kernel_calls.h (a program includes
// ui/kernel/api/ui_api.h); the viewer is declared here.
#pragma once

extern "C" {

// Opens one more modeless viewer of the text file, numbered from 1 ("ui_file_dlg_1" ...), the
// lowest free number first. 0, or -1 when the file cannot be read or the viewer cannot be made.
int ui_file_display_dialog(const char16_t* file_name, int rows, int columns, int fixed_font);
}
