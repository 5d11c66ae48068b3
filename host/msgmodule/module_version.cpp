// Every program that links the toolkit client names its module's version codes.
#include "toolkit/async/version_skew.h"

TK_MODULE_VERSION(340000000, "2019292");
