#include "plugin_runtime/status_names.h"

#include <algorithm>
#include <iterator>

namespace {

struct StatusRow {
    int32_t code;
    const char* name;
};

constexpr StatusRow kRows[] = {
#define STATUS_CODE(code, name) {(code), #name},
#include "plugin_runtime/status_codes.def"
#undef STATUS_CODE
};

static_assert(std::is_sorted(std::begin(kRows), std::end(kRows),
                             [](const StatusRow& a, const StatusRow& b) { return a.code < b.code; }));

} // namespace

extern "C" const char* status_code_name(int32_t code) {
    const auto* row = std::lower_bound(std::begin(kRows), std::end(kRows), code,
                                       [](const StatusRow& r, int32_t c) { return r.code < c; });
    if (row == std::end(kRows) || row->code != code) {
        return "Unknown error macro.";
    }
    return row->name;
}
