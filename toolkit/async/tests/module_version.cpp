// Every program that links the toolkit client defines its module's version codes; the tests play
// release 34.
#include <cstdint>

extern "C" const int32_t frnpgm_module_version_base = 340000000;
extern "C" const char frnpgm_module_build_code[] = "2019292";
