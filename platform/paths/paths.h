// The user's home folder and the folder for temporary files, as this platform
// names them (the original took HOMEDRIVE/HOMEPATH and GetTempPath).
#pragma once

#include <string>

namespace plat {

// HOME when set and not empty, else the password entry's folder, else "/".
std::string home_dir();

// TMPDIR, TMP or TEMP (the first that is set and not empty), else "/tmp".
// Never ends with "/" unless it is the root.
std::string temp_dir();

// XDG_RUNTIME_DIR when set and not empty, else temp_dir(): where files that
// last only as long as the login go.
std::string runtime_dir();

// `dir` and `name` with one "/" between them; `name` alone when `dir` is empty.
std::string join_path(const std::string& dir, const std::string& name);

// "~" or "~/rest" with the home folder put in; any other text unchanged.
std::string expand_home(const std::string& path);

// Copies the file's bytes to `to` (CopyFileW): an existing `to` is replaced only when `overwrite` is
// set. The copy is written beside `to` and renamed over it, so a failed copy leaves `to` as it was.
bool copy_file(const std::string& from, const std::string& to, bool overwrite);

} // namespace plat
