// Stand-in for the Windows restart registration (RegisterApplicationRestart):
// the command line that restarts the program after a crash or an update goes
// to a record file, which a session manager (or a test) reads.
#pragma once

#include <string>

namespace plat::restart {

// Where the record of `program` goes unless the caller names a file:
// <runtime folder>/<program>-restart-<pid>.
std::string default_record(const std::string& program);

// Writes the command line and a line end to `record`, replacing what it held;
// the file is made for this user only (0600) and a link there is not followed.
// False when it cannot be written whole.
bool register_command_line(const std::string& record, const std::string& command_line);

} // namespace plat::restart
