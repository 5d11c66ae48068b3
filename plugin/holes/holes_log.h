// Log and trail texts of hole recognition: printf-style narrow formats (wide arguments go in as
// UTF-8 through btk::u16::narrow()) turned into the wide lines the plug-in log and the trail file take.
#pragma once

#include "basictk/rtlcore/srcwrappers/u16text.h"
#include <string>

namespace holes {

std::u16string format(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Writes the formatted line to the plug-in log (only while TVQ_DEBUG_INFO is on).
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace holes
