// Tolerance comparison of result files: the input up to its first NUL is the first file, the rest the
// second; both are compared in the three modes, with and without the blank and mixed-type checks.
#include "plugin_runtime/tolerance_compare.h"
#include "support.h"

#include <cstdint>
#include <filesystem>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::enter_scratch_dir();
    const auto [one, two] = fuzz::split_at_nul(data, size);
    fuzz::write_scratch("tol1.txt", reinterpret_cast<const uint8_t*>(one.data()), one.size());
    fuzz::write_scratch("tol2.txt", reinterpret_cast<const uint8_t*>(two.data()), two.size());
    tol_compare_files("tol1.txt", "tol2.txt", 1, 0, 1e-5, 1e-6);
    tol_compare_files("tol1.txt", "tol2.txt", 0, 1, 2.0, 1e-6);
    tol_compare_line_sets("tol1.txt", "tol2.txt", 0, 1, 1e-5, 1e-6);
    tol_compare_fixed_layout("tol1.txt", "tol2.txt");
    std::filesystem::remove("dbgfile.dat"); // the report would otherwise grow with every input
    return 0;
}
