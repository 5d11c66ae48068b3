// The connect module carries the toolkit client; its version codes: release 34 and the build date
// code of the maker's libraries it is built with.
#include "toolkit/async/version_skew.h"

TK_MODULE_VERSION(340000000, "2019292");
