// The pfu layer's names and its text replacement in files. The input's first line is a name, the
// second the text to replace, the third its replacement and the rest the file's bytes. Splitting and
// the neutral form must stay inside the path buffer; the rewritten file must equal a plain
// replacement of every occurrence (for bytes without NUL, which ends the layer's window text).
#include "coretools/dbg_err.h"
#include "fuzz/support.h"
#include "plugin_runtime/pfu_paths.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string next_line(std::string& text) {
    const size_t end = text.find('\n');
    std::string line = text.substr(0, end);
    text = end == std::string::npos ? std::string() : text.substr(end + 1);
    return line;
}

void check_name(const std::string& name) {
    char copy[PFU_PATH_SIZE] = "";
    std::strncpy(copy, name.c_str(), sizeof copy - 1);
    char directory[PFU_PATH_SIZE];
    char base[PFU_PATH_SIZE];
    const int split = pfu_split_path(copy, directory, base);
    if ((split != 1 && split != 29) || std::strlen(directory) + std::strlen(base) > std::strlen(copy))
        std::abort();
    char joined[PFU_PATH_SIZE];
    pfu_cat_path(directory, base, joined);
    char remainder[PFU_PATH_SIZE];
    if (copy[0] != '\0' && pfu_is_parent_path(copy, directory, remainder) == 1 &&
        std::strlen(remainder) > std::strlen(copy))
        std::abort();
    if (pfu_path_to_neutral(copy) == 1 && std::strpbrk(copy, "/\\") != nullptr)
        std::abort();
    pfu_abs_path(copy);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        fatal_error_crash_set(0);
        fatal_error_log_set(0, nullptr);
        return true;
    }();
    (void)quiet;
    std::string text(reinterpret_cast<const char*>(data), size);
    check_name(next_line(text));
    const std::string from = next_line(text);
    const std::string to = next_line(text);
    const std::string source =
        fuzz::write_scratch("source", reinterpret_cast<const uint8_t*>(text.data()), text.size());
    if (source.empty()) {
        return 0;
    }
    const std::string target = (fuzz::scratch_dir() / "target").string();
    const int status = pfu_replace_string(from.c_str(), to.c_str(), source.c_str(), target.c_str());
    // The layer sees C texts: a NUL byte ends the old text.
    if (std::strlen(from.c_str()) >= 512) {
        if (status != 4)
            std::abort();
        return 0;
    }
    if (status != 1)
        std::abort();
    if (text.find('\0') != std::string::npos || from.find('\0') != std::string::npos ||
        to.find('\0') != std::string::npos)
        return 0;
    std::string expected = text;
    for (size_t at = 0; !from.empty() && (at = expected.find(from, at)) != std::string::npos; at += to.size())
        expected.replace(at, from.size(), to);
    std::ifstream in(target, std::ios::binary);
    std::stringstream written;
    written << in.rdbuf();
    if (written.str() != expected)
        std::abort();
    return 0;
}
