// Processes in tests: what a test started, found by the runtime folder it handed them, so that a test
// ends them all (the detached ones too) before it removes that folder.
#pragma once

#include <filesystem>
#include <vector>

namespace ulmar::test {

// The processes running now whose environment set XDG_RUNTIME_DIR to `runtime`.
std::vector<int> runtime_users(const std::filesystem::path& runtime);

// Asks each of them to end (SIGTERM) and waits until none is left: true then, false when some still
// run after the wait limit.
bool end_runtime_users(const std::filesystem::path& runtime);

} // namespace ulmar::test
