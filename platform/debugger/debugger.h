// Stand-in for the Windows debugger services the libraries use: whether a
// debugger is attached (IsDebuggerPresent) and the debug-string output that
// a debugger shows (OutputDebugStringA).
#pragma once

namespace plat::dbg {

// True when /proc/self/status names a tracer (a debugger or strace). The answer may be up to a
// tenth of a second old.
bool debugger_present();

// Hands the text to the attached debugger: written whole to the process's
// standard error descriptor, which is the debugger's console here.
void output_debug_string_a(const char* text);

} // namespace plat::dbg
