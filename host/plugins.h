// Loading plug-in libraries into the session: the registration file that names them, dlopen, the
// start-up call user_initialize_plus with its fourteen arguments, and user_terminate_plus at the end.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace kormo {

class Session;

struct PluginSpec {
    std::string name;
    std::string exec_file;
    std::string text_dir; // empty: the library's folder
};

struct RegistrationError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Reads a registration file: blocks of "name", "exec_file" and "text_dir" lines, each block closed
// by "end"; relative paths are taken from the file's folder. Throws RegistrationError.
std::vector<PluginSpec> read_registration(const std::string& file);

// Loads and starts one plug-in; false when it could not be loaded or its start-up failed (the
// reason is on standard error and in the session's plug-in record).
bool start_plugin(Session& session, const PluginSpec& spec);

// Calls user_terminate_plus of every started plug-in, last started first, and unloads them.
void stop_plugins(Session& session);

} // namespace kormo
