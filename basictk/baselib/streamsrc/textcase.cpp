/*
 * Lower- and upper-cases narrow and wide text through a table of function pointers that can be
 * swapped at run time. A public call loads the current table once and jumps through its slot; at
 * first that slot is a stub, which starts the base library and then repeats the call through the
 * table installed by then. The built-in operations share one loop, walk, which copies symbol
 * escapes whole, maps the other characters and hands both to a sink. One sink fills the caller's
 * buffer and handles cutting, the other collects bytes in chunks for a new string. The only state
 * shared between calls is the atomic table pointer and the flag that registers the exit handler.
 */
#include "basictk/baselib/streamsrc/textcase.h"

#include "basictk/baselib/streamsrc/convbuffer.h"
#include "basictk/baselib/sync.h"
#include "basictk/rtlcore/srcwrappers/conversion.h"
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "basictk/rtlcore/srcwrappers/status.h"
#include "basictk/rtlcore/srcwrappers/utf.h"
#include "basictk/rtlcore/srcwrappers/wrappers.h"

#include <atomic>
#include <cstdlib>
#include <cstddef>
#include <tuple>
#include <type_traits>

namespace {

// Going through the unsigned type keeps a narrow byte such as 0xC3 from widening to 0xFFFFFFC3
// where char is signed.
template <class C> uint32_t unit_value(C c) {
    return static_cast<std::make_unsigned_t<C>>(c);
}

char32_t map_case(char32_t cp, bool upper) {
    // Letters above 0xFFFF keep their case, so U+10428 comes out unchanged here just as it does in
    // wide text, where its two surrogates are copied.
    if (cp > 0xFFFF)
        return cp;
    return static_cast<char32_t>(upper ? btk_towupper(int(cp)) : btk_towlower(int(cp)));
}

// One character of narrow text, case-mapped into units; its input length in *used, -1 when invalid.
int map_char(const char* s, size_t avail, bool upper, char* units, size_t* used) {
    char32_t cp;
    const int len = btk::utf::decode_utf8(reinterpret_cast<const unsigned char*>(s), avail, &cp);
    if (len < 0)
        return -1;
    *used = size_t(len);
    return btk::utf::encode_utf8(map_case(cp, upper), units);
}

// Wide text is mapped unit by unit: surrogates have no case and pass through.
int map_char(const char16_t* s, size_t, bool upper, char16_t* units, size_t* used) {
    *used = 1;
    // Only one unit is looked at, so a surrogate pair takes two calls, each copying its half.
    const char32_t u = *s;
    units[0] = (u >= 0xD800 && u <= 0xDFFF) ? *s : static_cast<char16_t>(map_case(u, upper));
    return 1;
}

// The caller's buffer: the cut of an escape that does not fit keeps it closed.
template <class Unit> struct BufferSink {
    Unit* out;
    size_t size;
    bool terminate;
    // Decides what happens after the buffer is full: true lets walk go on so that total covers the
    // whole text, false stops it at once.
    bool count_all;
    size_t n = 0;
    // Grows even for units that are not stored, and never includes the terminator.
    size_t total = 0;
    // Stays true once set, so a short character after the cut is not stored behind a longer one
    // that was dropped.
    bool full = false;

    // One slot is held back for the terminator: size 10 leaves room for 9 units, and size 1 for
    // none.
    size_t limit() const { return size - (terminate ? 1 : 0); }
    bool put(const Unit* u, size_t k) {
        total += k;
        if (full)
            return count_all;
        // A character is stored whole or not at all: with one slot left, a two-byte UTF-8 sequence
        // is dropped and the buffer counts as full.
        if (n + k <= limit()) {
            for (size_t i = 0; i < k; ++i)
                out[n++] = u[i];
            return true;
        }
        full = true;
        return count_all;
    }
    bool escape(const Unit* e, size_t len) {
        total += len;
        if (full)
            return count_all;
        if (n + len <= limit()) {
            for (size_t i = 0; i < len; ++i)
                out[n++] = e[i];
            return true;
        }
        // The escape runs to the buffer's end: written is what fitted of it, terminator slot included.
        const size_t written = size - n;
        // With size 10, a terminator, n = 4 and an escape of 8 units, written is 6: four units of
        // the escape are copied to 4..7, 0x02 goes to 8, and n becomes 9, where case_buffer stores
        // the 0. With three slots or fewer nothing of the escape is kept and the text ends before
        // it.
        if (written > 3) {
            for (size_t i = 0; i + 2 < written; ++i)
                out[n + i] = e[i];
            out[n + written - 2] = Unit(0x02);
            n += written - 1;
        }
        full = true;
        return count_all;
    }
};

// The allocating forms' chunked buffer; wide units go in as two bytes each.
template <class Unit> struct ChunkSink {
    btkConvBuffer buffer;
    char* pos = buffer.Start();
    // End of the current chunk; it must be fetched again after each NextChunk, because pos then
    // points into other memory.
    char* end = buffer.End();
    bool failed = false;

    bool byte(char b) {
        if (pos == end) {
            pos = buffer.NextChunk();
            if (pos == nullptr) {
                // Remembered here because walk returns BTK_E_OK when a sink stops it; case_alloc
                // turns the flag into an error.
                failed = true;
                return false;
            }
            end = buffer.End();
        }
        *pos++ = b;
        return true;
    }
    // Units are split into bytes in memory order, so a wide unit may begin in one chunk and end in
    // the next.
    bool put(const Unit* u, size_t k) {
        for (size_t i = 0; i < k; ++i) {
            const char* bytes = reinterpret_cast<const char*>(&u[i]);
            for (size_t b = 0; b < sizeof(Unit); ++b)
                if (!byte(bytes[b]))
                    return false;
        }
        return true;
    }
    // Chunks grow as needed, so an escape never has to be cut and is stored like ordinary units.
    bool escape(const Unit* e, size_t len) { return put(e, len); }
};

// Feeds the text to the sink piece by piece. BTK_E_OK means only that no invalid sequence was met:
// a sink that ran out of room also ends the loop that way, and the caller has to ask the sink.
// Null text counts as empty, whatever the length.
template <class Unit, class Sink> int32_t walk(Sink& sink, const Unit* text, int32_t length, bool upper) {
    if (text == nullptr)
        return BTK_E_OK;
    size_t end = 0;
    // The length is tested before the unit is read, so text[length] is never touched and counted
    // text needs no terminator. A 0 inside the given length still ends the text.
    while ((length < 0 || end < size_t(length)) && text[end] != 0)
        ++end;
    size_t i = 0;
    while (i < end) {
        // A 0x01 that does not begin a complete escape falls through and is mapped as an ordinary
        // character.
        if (unit_value(text[i]) == 0x01) {
            if (const int len = static_cast<int>(btk_symbol_escape_length(text + i, end - i)); len > 0) {
                if (!sink.escape(text + i, size_t(len)))
                    break;
                i += size_t(len);
                continue;
            }
        }
        // Four units hold the longest UTF-8 sequence. Input and output lengths are kept apart in
        // used and k, since a mapped character may be encoded in a different number of bytes.
        Unit units[4];
        size_t used = 0;
        const int k = map_char(text + i, end - i, upper, units, &used);
        if (k < 0)
            return BTK_E_INVALID_CHAR_SEQUENCE;
        if (!sink.put(units, size_t(k)))
            break;
        i += used;
    }
    return BTK_E_OK;
}

// Count is zeroed first, so it is defined even when the arguments are rejected. On an invalid
// sequence the text mapped before it stays in the buffer, terminated unless the flags forbid it,
// and count gives its length.
template <class Unit>
int32_t case_buffer(Unit* out, int32_t size, int32_t* count, const Unit* text, int32_t length,
                    int32_t* status, uint32_t flags, bool upper) {
    int32_t result = BTK_E_OK;
    if (count)
        *count = 0;
    if (out == nullptr || size <= 0) {
        result = BTK_E_INVALID_ARG;
    } else {
        BufferSink<Unit> sink{out, size_t(size), !(flags & kBtkCaseNoTerminator),
                              (flags & kBtkCaseCountAll) != 0};
        result = walk(sink, text, length, upper);
        // An invalid sequence takes precedence over overflow. One that lies behind the cut is
        // found only with kBtkCaseCountAll, since otherwise the walk has already stopped.
        if (result == BTK_E_OK && sink.full)
            result = BTK_E_BUFFER_OVERFLOW;
        if (sink.terminate)
            out[sink.n] = 0;
        // For 12 result units in a terminated buffer of 10, count is normally the 9 stored, but 12
        // with kBtkCaseCountAll.
        if (count)
            *count = static_cast<int32_t>(sink.full && sink.count_all ? sink.total : sink.n);
    }
    if (status)
        *status = result;
    return result;
}

// Builds the text in chunks and joins them into one block that the caller owns. With any failing
// result *out is null, so there is nothing to free.
template <class Unit>
int32_t case_alloc(Unit** out, const Unit* text, int32_t length, int32_t* status, bool upper) {
    ChunkSink<Unit> sink;
    int32_t result = walk(sink, text, length, upper);
    // A wide string's terminator is two bytes: TakeString adds the second.
    if (sink.failed || (sizeof(Unit) > 1 && !sink.byte(0)))
        result = BTK_E_NO_MEMORY;
    bool failed = false;
    int32_t bytes = 0;
    // The chunks are joined even after an error; the branch below then frees the result.
    char* joined = sink.buffer.TakeString(&bytes, sink.pos, sink.end, &failed, 0);
    if (failed && result == BTK_E_OK)
        result = BTK_E_NO_MEMORY;
    if (result != BTK_E_OK) {
        freemem(joined);
        joined = nullptr;
    }
    *out = reinterpret_cast<Unit*>(joined);
    if (status)
        *status = result;
    return result;
}

// These eight functions fix the character type and direction, giving each table slot a plain
// function of its exact signature.
int32_t mbs_lower_default(char* out, int32_t size, int32_t* count, const char* text, int32_t length,
                          int32_t* status, uint32_t flags) {
    return case_buffer(out, size, count, text, length, status, flags, false);
}
int32_t mbs_upper_default(char* out, int32_t size, int32_t* count, const char* text, int32_t length,
                          int32_t* status, uint32_t flags) {
    return case_buffer(out, size, count, text, length, status, flags, true);
}
int32_t wcs_lower_default(char16_t* out, int32_t size, int32_t* count, const char16_t* text, int32_t length,
                          int32_t* status, uint32_t flags) {
    return case_buffer(out, size, count, text, length, status, flags, false);
}
int32_t wcs_upper_default(char16_t* out, int32_t size, int32_t* count, const char16_t* text, int32_t length,
                          int32_t* status, uint32_t flags) {
    return case_buffer(out, size, count, text, length, status, flags, true);
}
int32_t mbs_lower_alloc_default(char** out, const char* text, int32_t length, int32_t* status) {
    return case_alloc(out, text, length, status, false);
}
int32_t mbs_upper_alloc_default(char** out, const char* text, int32_t length, int32_t* status) {
    return case_alloc(out, text, length, status, true);
}
int32_t wcs_lower_alloc_default(char16_t** out, const char16_t* text, int32_t length, int32_t* status) {
    return case_alloc(out, text, length, status, false);
}
int32_t wcs_upper_alloc_default(char16_t** out, const char16_t* text, int32_t length, int32_t* status) {
    return case_alloc(out, text, length, status, true);
}

// Filled by position, so the entries must follow the member order of btk_text_case_table; swapping
// two of the same type would compile and silently exchange operations.
const btk_text_case_table default_case_table = {
    0,
    mbs_lower_default,
    mbs_lower_alloc_default,
    mbs_upper_default,
    mbs_upper_alloc_default,
    wcs_lower_default,
    wcs_lower_alloc_default,
    wcs_upper_default,
    wcs_upper_alloc_default,
};

// Declared ahead because the pointer starts at this table, while the stubs inside it need the
// pointer.
extern const btk_text_case_table stub_case_table;
std::atomic<const btk_text_case_table*> case_table{&stub_case_table};

// Starts the base library, whose start installs the built-in operations.
int32_t bind_case_table(int32_t* status) {
    int32_t result = btk_baselib_start();
    if (result == BTK_E_OK) {
        // The start made on first use is stopped when the process exits.
        static btk_once_flag stop_at_exit;
        btk_call_once(&stop_at_exit, nullptr, [](void*) -> void* {
            std::atexit(btk_baselib_stop);
            return nullptr;
        }, nullptr);
    }
    // When the library was already running, the start only adds a user and installs nothing. If
    // the stubs were still in place, the slot would then call itself without end. A table somebody
    // else installed is left alone.
    if (result == BTK_E_OK && case_table.load() == &stub_case_table)
        btk_text_case_table_set(nullptr);
    // Status is written only on failure; otherwise the operation called next fills it.
    if (result != BTK_E_OK && status)
        *status = result;
    return result;
}

// Status is the sixth argument of the buffer forms, hence index 5. If the start fails, output and
// count are left untouched.
template <auto Slot, class... Args> int32_t stub_buffer(Args... args) {
    int32_t* status = std::get<5>(std::tuple<Args...>(args...));
    if (int32_t result = bind_case_table(status); result != BTK_E_OK)
        return result;
    // The pointer is loaded again, since binding has just replaced the table this stub was called
    // through.
    return (case_table.load()->*Slot)(args...);
}

// In the allocating forms status is the fourth argument, hence index 3.
template <auto Slot, class... Args> int32_t stub_alloc(Args... args) {
    int32_t* status = std::get<3>(std::tuple<Args...>(args...));
    if (int32_t result = bind_case_table(status); result != BTK_E_OK)
        return result;
    return (case_table.load()->*Slot)(args...);
}

// Argument types are spelled out so that each instance has exactly the slot's function type; the
// order is that of the struct.
const btk_text_case_table stub_case_table = {
    0,
    stub_buffer<&btk_text_case_table::mbs_lower, char*, int32_t, int32_t*, const char*, int32_t, int32_t*,
                uint32_t>,
    stub_alloc<&btk_text_case_table::mbs_lower_alloc, char**, const char*, int32_t, int32_t*>,
    stub_buffer<&btk_text_case_table::mbs_upper, char*, int32_t, int32_t*, const char*, int32_t, int32_t*,
                uint32_t>,
    stub_alloc<&btk_text_case_table::mbs_upper_alloc, char**, const char*, int32_t, int32_t*>,
    stub_buffer<&btk_text_case_table::wcs_lower, char16_t*, int32_t, int32_t*, const char16_t*, int32_t,
                int32_t*, uint32_t>,
    stub_alloc<&btk_text_case_table::wcs_lower_alloc, char16_t**, const char16_t*, int32_t, int32_t*>,
    stub_buffer<&btk_text_case_table::wcs_upper, char16_t*, int32_t, int32_t*, const char16_t*, int32_t,
                int32_t*, uint32_t>,
    stub_alloc<&btk_text_case_table::wcs_upper_alloc, char16_t**, const char16_t*, int32_t, int32_t*>,
};

} // namespace

// Only the pointer is kept, so a caller's table must outlive its use. Calls that have already
// loaded the old table finish with it.
void btk_text_case_table_set(const btk_text_case_table* table) {
    case_table.store(table != nullptr ? table : &default_case_table);
}

void btk_text_case_table_unbind() {
    case_table.store(&stub_case_table);
}

// Slots are called without a null check here and in the functions below, so an installed table
// must fill all eight.
int32_t btk_mbs_lower(char* out, int32_t size, int32_t* count, const char* text, int32_t length,
                      int32_t* status, uint32_t flags) {
    return case_table.load()->mbs_lower(out, size, count, text, length, status, flags);
}
int32_t btk_mbs_lower_alloc(char** out, const char* text, int32_t length, int32_t* status) {
    return case_table.load()->mbs_lower_alloc(out, text, length, status);
}
int32_t btk_mbs_upper(char* out, int32_t size, int32_t* count, const char* text, int32_t length,
                      int32_t* status, uint32_t flags) {
    return case_table.load()->mbs_upper(out, size, count, text, length, status, flags);
}
int32_t btk_mbs_upper_alloc(char** out, const char* text, int32_t length, int32_t* status) {
    return case_table.load()->mbs_upper_alloc(out, text, length, status);
}
int32_t btk_wcs_lower(char16_t* out, int32_t size, int32_t* count, const char16_t* text, int32_t length,
                      int32_t* status, uint32_t flags) {
    return case_table.load()->wcs_lower(out, size, count, text, length, status, flags);
}
int32_t btk_wcs_lower_alloc(char16_t** out, const char16_t* text, int32_t length, int32_t* status) {
    return case_table.load()->wcs_lower_alloc(out, text, length, status);
}
int32_t btk_wcs_upper(char16_t* out, int32_t size, int32_t* count, const char16_t* text, int32_t length,
                      int32_t* status, uint32_t flags) {
    return case_table.load()->wcs_upper(out, size, count, text, length, status, flags);
}
int32_t btk_wcs_upper_alloc(char16_t** out, const char16_t* text, int32_t length, int32_t* status) {
    return case_table.load()->wcs_upper_alloc(out, text, length, status);
}
