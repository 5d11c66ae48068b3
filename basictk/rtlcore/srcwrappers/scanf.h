// The runtime's own scanf engine: reads narrow input from a source (a string or a stdio stream) and
// stores the converted values through the pointer arguments.
#pragma once

#include "basictk/rtlcore/srcwrappers/wrappers.h"

#include <cstdarg>

// Number of items assigned, or -1 when the input ended before the first assignment (also for a
// format that ends inside a conversion). The bytes consumed go to *consumed when it is given.
int btk_scanf_stream_low(btk_scan_source* source, const btk_io_ops* ops, const char* format, va_list args,
                         int* consumed);
