// A file's first lines decide whether its "\r\n" line ends are converted: whatever the bytes, a copy
// that is made must be the source without the CR of each CR LF pair, in a new version that the
// harness removes again.
#include "fuzz/support.h"
#include "pfa/pfa.h"
#include "pfa/pfa_line_ends.h"
#include "pfa/pfa_name.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string source_path = fuzz::write_scratch("line_ends_source.prt", data, size);
    if (source_path.empty()) {
        return 0;
    }
    const std::string target_path = (fuzz::scratch_dir() / "line_ends_target.prt").string();
    pfa* source = pfa_new_file_from_name(source_path.c_str());
    pfa* target = pfa_new_file_from_name(target_path.c_str());
    int32_t status = 0;
    char kind[5] = {};
    if (copy_converting_line_ends(source, target, &status, kind) == 1 && status == PFA_OK) {
        char made[PFA_MB_SIZE] = {};
        if (pfa_get_full_name_mb(target, made) != PFA_OK) {
            std::abort();
        }
        std::ifstream in(made, std::ios::binary);
        const std::string copied((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::string expected;
        for (size_t i = 0; i < size; ++i) {
            if (!(data[i] == '\r' && i + 1 < size && data[i + 1] == '\n')) {
                expected += static_cast<char>(data[i]);
            }
        }
        if (copied != expected) {
            std::abort();
        }
        std::filesystem::remove(made);
    }
    pfa_free_ozm_file(&source);
    pfa_free_ozm_file(&target);
    return 0;
}
