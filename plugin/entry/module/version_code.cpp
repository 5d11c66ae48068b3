// The plug-in library's own version code: release base 310,000,000 plus its
// build code; its build marker export carries the sum (312012130).
#include "toolkit/async/version_skew.h"

extern "C" const int32_t frnpgm_module_version_base = 310000000;
extern "C" const char frnpgm_module_build_code[] = "2012130";
