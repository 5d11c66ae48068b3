// kormo carries the toolkit client for serving; its module's version codes.
#include <cstdint>

extern "C" const int32_t frnpgm_module_version_base = 340000000;
extern "C" const char frnpgm_module_build_code[] = "2019292";
