// Reading one wide line of a text file, in the running mode's wide form.
#include "pfa/pfa_file.h"

#include "basictk/rtlcore/srcwrappers/conversion.h"
#include "coretools/dbg_err.h"
#include "coretools/unicode/codepage.h"
#include "coretools/unicode/utf8_utf16.h"
#include "pfa/pfa_name.h"

#include <vector>

extern "C" char16_t* pfa_fgetws(char16_t* buffer, int32_t capacity, pfa* stream) {
    // Each thread has its own line buffer, so two readers never share one.
    thread_local std::vector<char> line;
    if (buffer == nullptr || capacity < 1) {
        return nullptr;
    }
    buffer[0] = 0;
    if (static_cast<size_t>(capacity) > line.size()) {
        line.assign(static_cast<size_t>(capacity), 0);
    }
    int32_t remaining = capacity;
    char16_t* out = buffer;
    bool stored = false;
    for (;;) {
        int32_t count = 0;
        const int32_t status = pfa_read_file_low(stream, remaining - 1, &count, line.data(), '\n');
        if (status == PFA_EOF || (status == 0 && count == 0)) {
            return stored ? buffer : nullptr;
        }
        if (status != 0) {
            char name[260] = "";
            // The name only decorates the report; an invalid stream leaves it empty.
            (void)pfa_get_full_name_mb(stream, name);
            dbg_err_crash("pfa_fgetws", "error %d reading %s", status, name);
            return nullptr;
        }
        line[static_cast<size_t>(count)] = 0;
        int32_t units = 0;
        if (btk_unicode_enabled()) {
            if (btkStrMultibyteToWideLow(out, 0x7FFFFFFF, &units, line.data(), count) != 0) {
                return nullptr;
            }
        } else {
            strtows(out, line.data());
            while (out[units]) {
                ++units;
            }
        }
        stored = true;
        out += units;
        remaining -= units;
        if ((units > 0 && out[-1] == u'\n') || remaining <= 1) {
            return buffer;
        }
    }
}
