// The connect module carries the toolkit client; its version codes: release 34 and the build date
// code of the maker's libraries it is built with.
#include <cstdint>

extern "C" const int32_t frnpgm_module_version_base = 340000000;
extern "C" const char frnpgm_module_build_code[] = "2019292";
