// The display-id mode for translators and testers: every translatable text gets, as its help text, an
// id that names where it comes from (the translation file's numbers, or the file's name and the text's
// key), and a small dialog collects the ids of the texts pointed at. Also the label prefix of help
// texts. Main thread only.
#pragma once

#include <cstdint>
#include <string>

using DBHandle = uint32_t;

// Non-zero while display ids are shown; the first call decides the mode (run mode 43 numeric; the
// switch UI_DISPLAY_IDS: "numeric", any other non-empty value textual).
int _ui_trans_display_ids();
// 1 in the numeric form.
int _ui_trans_display_ids_numeric();
// The display text of a text under its key: "[text #file:entry]" (numeric) or "[file::key = 'text']",
// the text cleaned of tags, mnemonic markers and a trailing "...". The output grows with its input.
void _ui_trans_create_display_text(std::string* out, const char* key, const char* text);
// Creates and shows the dialog "id_dialog" with its TextArea "idlist"; the manage result, -1 when it
// could not be made.
int _ui_trans_open_id_dialog();
// Shows a display id: appended to the id dialog's list (the last 20 kept) when it is open, else
// written to standard output; put on the clipboard in both cases. 0.
int _ui_trans_show_display_id(const char16_t* text);
// The id dialog's close action: destroys it and clears the open flag when that succeeds.
int _ui_trans_id_dialog_close(void* data, void* data2);
// 1 while the id dialog is open.
int _ui_trans_id_dialog_open();
// Prefixes the key's HelpText with the label in angle brackets ("<label>help"); 0 or -1.
int _ui_trans_prefix_help_text(DBHandle key, const char* label);
int _ui_trans_prefix_help_text_wide(DBHandle key, const char16_t* label);
