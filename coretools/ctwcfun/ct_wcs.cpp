#include "coretools/ctwcfun/ct_wcs.h"

#include "basictk/rtlcore/srcwrappers/conversion.h"
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "coretools/ctwcfun/ct_convert.h"
#include "coretools/dbg_err.h"
#include "coretools/unicode/codepage.h"
#include "coretools/unicode/entry_points.h"
#include "coretools/unicode/utf8_utf16.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr int32_t kWcsUnbounded = 0x7FFFFFFF;
constexpr int32_t kScratchUnits = 1024;
constexpr int32_t kScratchBytes = 4096;
constexpr int32_t kWcsRingSlots = 4;

// Wide text into a buffer known to be large enough, in the running mode's encoding.
bool ToWide(char16_t* out, const char* text) {
    if (btk_unicode_enabled()) {
        return btkStrMultibyteToWideLow(out, kWcsUnbounded, nullptr, text, -1) == 0;
    }
    return strtows(out, text) != nullptr;
}

bool ToMultibyte(char* out, const char16_t* text) {
    if (btk_unicode_enabled()) {
        return btkStrWideToMultibyte(out, kWcsUnbounded, nullptr, text, -1) == 0;
    }
    return wstostr(out, text, 0) != nullptr;
}

int32_t WcsBytes(const char* text) {
    return static_cast<int32_t>(std::strlen(text));
}

int32_t WcsUnits(const char16_t* text) {
    return static_cast<int32_t>(ct_wcslen(text));
}

template <class Char> int32_t CountFields(const Char* text, Char separator) {
    if (text == nullptr) {
        return 0;
    }
    int32_t n = 0;
    const Char* p = text;
    for (; *p; ++p) {
        if (*p == separator) {
            ++n;
        }
    }
    if (p == text || p[-1] != separator) {
        ++n;
    }
    return n;
}

// Cuts the copy at its separators and points each field into it.
template <class Char> void FillFields(Char* copy, Char separator, Char** fields, int32_t n) {
    Char* p = copy;
    for (int32_t i = 0; i < n; ++i) {
        fields[i] = p;
        while (*p && *p != separator) {
            ++p;
        }
        if (*p) {
            *p++ = 0;
        }
    }
}

struct RingSlot {
    char16_t* text = nullptr;
    int32_t units = 0;
};

// The rotating buffers of a thread, freed when it ends.
struct Ring {
    RingSlot slots[kWcsRingSlots];
    int32_t index = -1;
    ~Ring() {
        for (RingSlot& s : slots) {
            freemem(s.text);
        }
    }
};

} // namespace

extern "C" char* ct_strdup(const char* text) {
    if (text == nullptr) {
        return nullptr;
    }
    const int32_t n = WcsBytes(text) + 1;
    auto* copy = static_cast<char*>(getmem(n));
    std::memcpy(copy, text, static_cast<size_t>(n));
    return copy;
}

extern "C" char* ct_arena_strdup(btk_arena* arena, const char* text) {
    if (text == nullptr) {
        return nullptr;
    }
    const int32_t n = WcsBytes(text) + 1;
    auto* copy = static_cast<char*>(arena_getmem(arena, n));
    std::memcpy(copy, text, static_cast<size_t>(n));
    return copy;
}

extern "C" char16_t* ct_wcsdup(const char16_t* text) {
    if (text == nullptr) {
        return nullptr;
    }
    const int32_t n = WcsUnits(text) + 1;
    auto* copy = static_cast<char16_t*>(getmem(2 * n));
    std::memcpy(copy, text, 2 * static_cast<size_t>(n));
    return copy;
}

extern "C" char* ct_strndup(const char* text, int32_t n) {
    if (text == nullptr || n < 1) {
        return nullptr;
    }
    const int32_t length = WcsBytes(text);
    if (length < n) {
        return ct_strdup(text);
    }
    auto* copy = static_cast<char*>(getmem(n));
    std::memcpy(copy, text, static_cast<size_t>(n - 1));
    copy[n - 1] = 0;
    return copy;
}

extern "C" char16_t* ct_wcsndup(const char16_t* text, int32_t n) {
    if (text == nullptr || n < 1) {
        return nullptr;
    }
    const int32_t length = WcsUnits(text);
    if (length < n) {
        return ct_wcsdup(text);
    }
    auto* copy = static_cast<char16_t*>(getmem(2 * n));
    std::memcpy(copy, text, 2 * static_cast<size_t>(n - 1));
    copy[n - 1] = 0;
    return copy;
}

extern "C" char16_t* ct_mbs_to_wcs_dup(const char* text) {
    if (text == nullptr) {
        return nullptr;
    }
    auto* out = static_cast<char16_t*>(getmem(2 * (WcsBytes(text) + 1)));
    if (!ToWide(out, text)) {
        freemem(out);
        return nullptr;
    }
    return out;
}

extern "C" char16_t* ct_mm_mbs_to_wcs_dup(btk_memmgr* manager, const char* text) {
    if (text == nullptr) {
        return nullptr;
    }
    auto* out = static_cast<char16_t*>(memmgr_getmem(manager, 2 * (WcsBytes(text) + 1)));
    return ToWide(out, text) ? out : nullptr;
}

extern "C" char* ct_wcs_to_mbs_dup(const char16_t* text) {
    if (text == nullptr) {
        return nullptr;
    }
    auto* out = static_cast<char*>(getmem(4 * WcsUnits(text) + 1));
    if (!ToMultibyte(out, text)) {
        freemem(out);
        return nullptr;
    }
    return out;
}

extern "C" char* ct_arena_wcs_to_mbs_dup(btk_arena* arena, const char16_t* text) {
    if (arena == nullptr) {
        return ct_wcs_to_mbs_dup(text);
    }
    if (text == nullptr) {
        return nullptr;
    }
    auto* out = static_cast<char*>(arena_getmem(arena, 4 * WcsUnits(text) + 1));
    return ToMultibyte(out, text) ? out : nullptr;
}

extern "C" int32_t ct_wcs_to_mbs_buf(const char16_t* text, char* output, int32_t capacity) {
    if (text == nullptr || output == nullptr || capacity < 1) {
        return 92;
    }
    output[0] = 0;
    const int32_t units = WcsUnits(text);
    char local[kScratchBytes];
    char* scratch = local;
    if (units >= kScratchUnits) {
        scratch = static_cast<char*>(getmem_null(4 * units + 4));
        if (scratch == nullptr) {
            return 65;
        }
    }
    int32_t status = 0;
    if (ct_wcs_to_mbs(scratch, text) == nullptr) {
        status = 11;
    } else if (WcsBytes(scratch) >= capacity) {
        status = 1;
    } else {
        std::memcpy(output, scratch, static_cast<size_t>(WcsBytes(scratch)) + 1);
    }
    if (scratch != local) {
        freemem(scratch);
    }
    return status;
}

extern "C" char* str_ret(const char16_t* text) {
    thread_local char buffer[4 * STR_LEN + 1];
    if (text == nullptr) {
        buffer[0] = 0;
        return buffer;
    }
    if (WcsUnits(text) > STR_LEN) {
        char* narrow = ct_wcs_to_mbs_dup(text);
        fatal_error("str_ret", "string \"%s\" is longer than STR_LEN", narrow ? narrow : "");
        freemem(narrow);
        // Declined: only the part that fits is converted.
        char16_t cut[STR_LEN + 1];
        std::memcpy(cut, text, sizeof(char16_t) * STR_LEN);
        cut[STR_LEN] = 0;
        ct_wcs_to_mbs(buffer, cut);
        return buffer;
    }
    ct_wcs_to_mbs(buffer, text);
    return buffer;
}

extern "C" char16_t* ct_mbs_to_wcs_ring(const char* text) {
    thread_local Ring ring;
    ring.index = (ring.index + 1) % kWcsRingSlots;
    RingSlot& slot = ring.slots[ring.index];
    const int32_t need = (text ? WcsBytes(text) : 0) + 1;
    if (slot.units < need) {
        freemem(slot.text);
        slot.units = need > STR_LEN ? need : STR_LEN;
        slot.text = static_cast<char16_t*>(getmem(2 * slot.units));
    }
    slot.text[0] = 0;
    if (text != nullptr) {
        ToWide(slot.text, text);
    }
    return slot.text;
}

extern "C" long ct_wcs_to_long(const char16_t* text) {
    char buffer[STR_LEN];
    buffer[0] = 0;
    if (text == nullptr || WcsUnits(text) >= STR_LEN / 4) {
        return 0;
    }
    ct_wcs_to_mbs(buffer, text);
    return std::strtol(buffer, nullptr, 10);
}

extern "C" int ct_wcs_cmp_mbs(const char16_t* wide, const char* text) {
    char16_t buffer[STR_LEN];
    buffer[0] = 0;
    if (text != nullptr && WcsBytes(text) < STR_LEN) {
        ToWide(buffer, text);
    }
    return ct_wcscmp(wide, buffer);
}

extern "C" int32_t ct_wcs_count_fields(const char16_t* text, char16_t separator) {
    return CountFields(text, separator);
}

extern "C" int32_t ct_wcs_split(const char16_t* text, char16_t separator, char16_t*** fields) {
    const int32_t n = CountFields(text, separator);
    if (n <= 0) {
        return n;
    }
    char16_t* copy = ct_wcsdup(text);
    *fields = static_cast<char16_t**>(getmem(n * static_cast<int32_t>(sizeof(char16_t*))));
    FillFields(copy, separator, *fields, n);
    return n;
}

extern "C" int32_t ct_str_split(const char* text, char separator, char*** fields) {
    return ct_arena_str_split(nullptr, text, separator, fields);
}

extern "C" int32_t ct_arena_str_split(btk_arena* arena, const char* text, char separator, char*** fields) {
    const int32_t n = CountFields(text, separator);
    if (n <= 0) {
        return n;
    }
    const auto size = n * static_cast<int32_t>(sizeof(char*));
    char* copy = arena ? ct_arena_strdup(arena, text) : ct_strdup(text);
    *fields = static_cast<char**>(arena ? arena_getmem(arena, size) : getmem(size));
    FillFields(copy, separator, *fields, n);
    return n;
}

extern "C" void ct_free_wcs_split(void* fields_address) {
    auto** fields = static_cast<void***>(fields_address);
    if (fields == nullptr || *fields == nullptr) {
        return;
    }
    freemem((*fields)[0]);
    (*fields)[0] = nullptr;
    freemem(*fields);
    *fields = nullptr;
}

extern "C" char16_t* ct_wcstok(char16_t* text, const char16_t* delimiters) {
    // Each thread goes on with its own text.
    thread_local char16_t* continuation = nullptr;
    if (text != nullptr) {
        continuation = text;
    }
    char16_t* start = continuation;
    if (start == nullptr || *start == 0) {
        return nullptr;
    }
    char16_t* p = start;
    for (; *p; ++p) {
        if (delimiters && ct_wcschr(delimiters, *p) != nullptr && *p != 0) {
            *p = 0;
            continuation = p + 1;
            return start;
        }
    }
    continuation = nullptr;
    return start;
}

extern "C" int32_t ct_wcs_find(const char16_t* text, const char16_t* pattern) {
    const int32_t n = WcsUnits(text);
    const int32_t m = WcsUnits(pattern);
    if (m == 0) {
        return n;
    }
    for (int32_t i = 0; i + m <= n; ++i) {
        if (ct_wcsncmp(text + i, pattern, static_cast<size_t>(m)) == 0) {
            return i;
        }
    }
    return -1;
}

extern "C" char16_t* ct_wcscat(char16_t* output, const char16_t* text) {
    ct_wcscpy(output + ct_wcslen(output), text);
    return output;
}

extern "C" const char16_t* ct_wcschr(const char16_t* text, char16_t unit) {
    for (;; ++text) {
        if (*text == unit) {
            return text;
        }
        if (*text == 0) {
            return nullptr;
        }
    }
}

extern "C" int ct_wcscmp(const char16_t* a, const char16_t* b) {
    while (*a && *a == *b) {
        ++a;
        ++b;
    }
    return static_cast<int>(*a) - static_cast<int>(*b);
}

extern "C" char16_t* ct_wcscpy(char16_t* output, const char16_t* text) {
    char16_t* out = output;
    while ((*out++ = *text++) != 0) {
    }
    return output;
}

extern "C" size_t ct_wcslen(const char16_t* text) {
    const char16_t* p = text;
    while (*p) {
        ++p;
    }
    return static_cast<size_t>(p - text);
}

extern "C" char16_t* ct_wcsncat(char16_t* output, const char16_t* text, size_t n) {
    if (n == 0) {
        return output;
    }
    char16_t* out = output + ct_wcslen(output);
    size_t i = 0;
    for (; i < n && text[i]; ++i) {
        out[i] = text[i];
    }
    out[i] = 0;
    return output;
}

extern "C" int ct_wcsncmp(const char16_t* a, const char16_t* b, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        if (a[i] != b[i] || a[i] == 0) {
            return static_cast<int>(a[i]) - static_cast<int>(b[i]);
        }
    }
    return 0;
}

extern "C" char16_t* ct_wcsncpy(char16_t* output, const char16_t* text, size_t n) {
    size_t i = 0;
    for (; i < n && text[i]; ++i) {
        output[i] = text[i];
    }
    for (; i < n; ++i) {
        output[i] = 0;
    }
    return output;
}

extern "C" const char16_t* ct_wcsrchr(const char16_t* text, char16_t unit) {
    const char16_t* found = nullptr;
    for (;; ++text) {
        if (*text == unit) {
            found = text;
        }
        if (*text == 0) {
            return found;
        }
    }
}

extern "C" int ct_wcsnicmp(const char16_t* a, const char16_t* b, size_t n) {
    return btk_wcs_ncasecmp(a, b, static_cast<int32_t>(n > 0x7FFFFFFF ? 0x7FFFFFFF : n), 1, 1);
}

extern "C" char* ct_strlwr(char* text) {
    if (text == nullptr) {
        return nullptr;
    }
    const size_t length = std::strlen(text);
    char16_t* wide = ct_mbs_to_wcs_dup(text);
    char* lowered = nullptr;
    if (wide != nullptr) {
        const std::u16string lower = btk::u16::unicode_lower(wide);
        freemem(wide);
        lowered = ct_wcs_to_mbs_dup(lower.c_str());
    }
    // In place only: when the lower case needs more bytes than the text has, A to Z alone are lowered.
    if (lowered != nullptr && std::strlen(lowered) <= length) {
        std::memcpy(text, lowered, std::strlen(lowered) + 1);
    } else {
        for (char* at = text; *at != 0; ++at) {
            if (*at >= 'A' && *at <= 'Z') {
                *at = char(*at - 'A' + 'a');
            }
        }
    }
    if (lowered != nullptr) {
        freemem(lowered);
    }
    return text;
}
