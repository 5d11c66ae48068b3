// The override table that sends the base libraries' narrow C-runtime calls (paths, streams,
// environment, temporary names, time formatting) and their character and conversion entries
// through wrappers that read narrow text as UTF-8.
#pragma once

struct btk_rtlcore_record;
struct btk_op_record;

// Fills a zeroed table with the wrappers of the current running mode.
void btk_unicode_fill_overrides(btk_op_record* table);
// The "rtlcore" installation: binds the table, keeps the stream template and registers the three
// standard streams.
void btk_unicode_install_overrides(const btk_rtlcore_record* record);
// Registers the installation for the runtime's "rtlcore" component; 0 or the status.
int btk_unicode_register_overrides();
// Withdraws that registration and sets the runtime's built-in entries back.
void btk_unicode_unregister_overrides();
