// The launcher log: every step writes one message to the process's default
// stream 0, whose output hook (the launcher's sink) appends it to the log file
// chosen by RVN_LOG, RVN_DEBUG or APPL_STARTUP_LOG and echoes it for RVN_COUTHOOK.
#pragma once

#include <string>
#include <string_view>

// The output hook of default stream 0.
using rvnLogHook = void (*)(const char* text);

// Installs the hook of default stream 0 (null switches the stream off).
void rvnLogSetHook(rvnLogHook hook);
// The hook installed now, null when none.
rvnLogHook rvnLogGetHook();
// Hands a collected text to the hook as it stands; dropped while no hook is set.
void rvnLogHandOver(const std::string& text);

// The sink: decides once where messages go, then appends each one.
void rvnSetupLogFile(const char* text);
// Writes the start banner as one message.
void get_internal_version();

namespace rvn {

inline void log_piece(std::string& out, std::string_view text) {
    out += text;
}
inline void log_piece(std::string& out, const char* text) {
    out += text != nullptr ? text : "";
}
inline void log_piece(std::string& out, const std::string& text) {
    out += text;
}
inline void log_piece(std::string& out, long long value) {
    out += std::to_string(value);
}
inline void log_piece(std::string& out, int value) {
    out += std::to_string(value);
}

} // namespace rvn

// One log line: the pieces (texts and integers in decimal), then an end of line.
template <typename... Pieces> void rvnLog(const Pieces&... pieces) {
    std::string line;
    (rvn::log_piece(line, pieces), ...);
    line += '\n';
    rvnLogHandOver(line);
}
