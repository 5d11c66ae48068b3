/*
 * Turns printf-style formats into wide text in two passes, one to measure and one to write, for
 * format() and the debug-only log().
 */
#include "plugin/holes/holes_log.h"

#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "plugin/base/records.h"
#include "plugin/config/file_data.h"
#include "plugin/config/options.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace holes {

namespace {

std::u16string vformat(const char* format, va_list args) {
    va_list copy;
    // Measuring uses up a va_list, so it runs on a copy and leaves args for the second pass.
    va_copy(copy, args);
    int size = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (size < 0) {
        return {};
    }
    // The extra element holds the terminator: "abc" measures 3 and needs 4.
    std::vector<char> text(static_cast<std::size_t>(size) + 1);
    std::vsnprintf(text.data(), text.size(), format, args);
    return btk::u16::widen(text.data());
}

} // namespace

std::u16string format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::u16string text = vformat(format, args);
    va_end(args);
    return text;
}

void log(const char* format, ...) {
    if (!g_Options.TVQ_DEBUG_INFO) {
        return;
    }
    va_list args;
    va_start(args, format);
    std::u16string text = vformat(format, args);
    va_end(args);
    FileData::LogWrite(text.c_str());
}

} // namespace holes
