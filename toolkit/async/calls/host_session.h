// What a toolkit module learns from the host session at start: whether the
// host's toolkit runs with Unicode text, and the host's run mode.
#pragma once

extern "C" {

// The status of the host's Unicode query; when the host answers that Unicode
// encoding is off, the module's text layer is told to use legacy text.
int tk_uinit_unicode_check();

// Whether the last check found the host's Unicode encoding on (true before any check).
bool tk_uinit_unicode_enabled();

// -1 when the host's run-mode query fails; else records the mode and gives 0.
int tk_uinit_run_mode_set();

// The host's run mode recorded at start; 0 before.
int tk_uinit_run_mode_get();

// The same checks of a toolkit application served over RPC: the Unicode query
// is asked only of a CAD session that row 0 serves outside prod mode, else the
// answer is this side's own setting (0); the run mode as above.
int rpc_sync_unicode_mode();
int rpc_sync_run_mode();
}
