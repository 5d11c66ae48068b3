// One message catalogue, of whichever kind its header names (compiled, ID-based or source text),
// counted and loaded as start-up does from an index of that one file, then looked up by key (fixed
// keys and its own) and by id. Byte 0 picks the file's extension and so its search list; the rest is the
// file.
#include "coretools/dbg_err.h"
#include "fuzz/support.h"
#include "msgcat/internal/msg_state.h"
#include "msgcat/msg.h"
#include "pfa/pfa_search.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

const char* const kNames[] = {"fz.cmp", "fz.msg", "fz.txt"};
const char16_t* const kWideNames[] = {u"fz.cmp", u"fz.msg", u"fz.txt"};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Catalogues are searched in the current folder first; refusals are reported, never fatal.
    fuzz::enter_scratch_dir();
    [[maybe_unused]] static const int32_t current_dir =
        ozm_search_cmplx_component_set(u"CURRENT_DIR", u"", PFA_SC_CURRENT_DIR, nullptr);
    fatal_error_crash_set(0);
    if (size < 1) {
        return 0;
    }
    const int kind = data[0] % 3;
    fuzz::write_scratch(kNames[kind], data + 1, size - 1);
    msg_detail::State& s = msg_detail::state();
    msg_detail::start_loading(s);
    s.errors_logged = false;
    msg_addfile(kWideNames[kind], 1);
    msg_hash_resize(msg_detail::counted_db_size(s));
    msg_addfile(kWideNames[kind], 0);
    // As the start-up does after loading: lookups then go through the key index.
    s.index.build(s.db);
    for (const char16_t* key : {u"first", u"greeting", u"%CWDisk Full", u"a"}) {
        msg_find_by_key(key, nullptr, 0);
    }
    size_t stored = 0;
    for (const msg_detail::Slot& slot : s.db) {
        if (slot.key != nullptr && stored++ < 16) {
            msg_find_by_key(slot.key, nullptr, 0);
        }
    }
    const long number = size > 71 ? std::strtol(std::string(reinterpret_cast<const char*>(data) + 71,
                                                            std::min<size_t>(size - 71, 20))
                                                    .c_str(),
                                                nullptr, 10)
                                  : 0;
    if (number >= 0 && number < 4096) {
        // The texts' placeholders take their arguments from one block that reads as an int32_t, a
        // double and a short wide string.
        alignas(16) static const char16_t block[8] = u"fuzz";
        const intptr_t a = reinterpret_cast<intptr_t>(block);
        char16_t buffer[128];
        for (int32_t id = 1; id <= 3; ++id) {
            msg_get_fmt_text(buffer, 128, static_cast<int32_t>(number << 20) | id, a, a, a, a, a, a, a, a, a,
                             a);
        }
    }
    msg_close_error_log();
    return 0;
}
