// Every program that links the toolkit client defines its module's version codes; the tests play
// release 34.
#include "toolkit/async/version_skew.h"

TK_MODULE_VERSION(340000000, "2019292");
