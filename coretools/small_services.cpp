#include "coretools/small_services.h"

#include "basictk/baselib/sync.h"
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "basictk/rtlcore/srcwrappers/printf.h"
#include "basictk/rtlcore/srcwrappers/wrappers.h"
#include "coretools/ctwcfun/ct_convert.h"
#include "coretools/ctwcfun/ct_wcs.h"

#include <atomic>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr size_t kSubstituteCapacity = 2048;
constexpr size_t kEnvNameMax = 255;
constexpr size_t kEnvValueMax = 259;
constexpr uint64_t kTicks1601To1970 = 116444736000000000ULL;
constexpr size_t kHiddenNameMax = 30;
constexpr int32_t kTrailFound = 125;
constexpr int32_t kTrailMissing = 4;

std::atomic<btk_time_source_fn> time_source{btk_precise_filetime};

const char16_t* trail_records = nullptr;
int32_t trail_count = 0;

std::atomic<int> default_product{0};

bool is_name_char(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_';
}

int compare_trail_name(const char16_t* name, const char16_t* record) {
    for (int i = 0; i < TRAIL_VAR_NAME_SIZE; ++i) {
        if (name[i] != record[i]) {
            return name[i] < record[i] ? -1 : 1;
        }
        if (name[i] == 0) {
            return 0;
        }
    }
    return 0;
}

// The scrambling: letters rotate by 13, digits by 5; other characters stay.
char rotate_char(char c) {
    if (c >= 'a' && c <= 'z') {
        return static_cast<char>('a' + (c - 'a' + 13) % 26);
    }
    if (c >= 'A' && c <= 'Z') {
        return static_cast<char>('A' + (c - 'A' + 13) % 26);
    }
    if (c >= '0' && c <= '9') {
        return static_cast<char>('0' + (c - '0' + 5) % 10);
    }
    return c;
}

} // namespace

extern "C" char16_t* env_substitute_w(char16_t* text) {
    if (text == nullptr || text[0] == 0) {
        return nullptr;
    }
    std::u16string out;
    for (const char16_t* at = text; *at != 0;) {
        if (*at != u'$') {
            out.push_back(*at++);
            continue;
        }
        ++at;
        std::string name;
        while (is_name_char(*at) && name.size() < kEnvNameMax) {
            name.push_back(static_cast<char>(*at++));
        }
        if (name.empty()) {
            continue;
        }
        const char* value = btk_getenv(name.c_str());
        if (value == nullptr) {
            continue;
        }
        std::u16string wide(std::strlen(value) + 1, u'\0');
        if (ct_mbs_to_wcs(wide.data(), value) != nullptr) {
            wide.resize(std::min(ct_wcslen(wide.c_str()), kEnvValueMax));
            out += wide;
        }
    }
    if (out.size() >= kSubstituteCapacity) {
        out.resize(kSubstituteCapacity - 1);
    }
    std::memcpy(text, out.c_str(), (out.size() + 1) * sizeof(char16_t));
    return text;
}

extern "C" int env_put(const char* assignment) {
    return assignment != nullptr ? btk_putenv(assignment) : -1;
}

extern "C" void trail_var_table_set(const char16_t* records, int32_t count) {
    trail_records = records;
    trail_count = records != nullptr ? count : 0;
}

extern "C" int32_t trail_var_lookup(const char16_t* name, const char16_t** value, int32_t* index) {
    if (trail_records == nullptr || name == nullptr) {
        if (index != nullptr) {
            *index = 0;
        }
        return kTrailMissing;
    }
    int32_t low = 0;
    int32_t high = trail_count - 1;
    while (high >= low) {
        const int32_t middle = low + (high - low) / 2;
        const char16_t* record = trail_records + static_cast<int64_t>(middle) * TRAIL_VAR_RECORD_SIZE;
        const int c = compare_trail_name(name, record);
        if (c == 0) {
            if (value != nullptr) {
                *value = record + TRAIL_VAR_NAME_SIZE;
            }
            if (index != nullptr) {
                *index = middle;
            }
            return kTrailFound;
        }
        if (c < 0) {
            high = middle - 1;
        } else {
            low = middle + 1;
        }
    }
    if (index != nullptr) {
        *index = low;
    }
    return kTrailMissing;
}

extern "C" int trail_var_next_ref(const char16_t* text, const char16_t** start, const char16_t** end) {
    if (text == nullptr) {
        return 0;
    }
    for (const char16_t* at = text; *at != 0; ++at) {
        if (at[0] != u'$' || at[1] != u'{') {
            continue;
        }
        const char16_t* close = at + 2;
        while (*close != 0 && *close != u'}') {
            ++close;
        }
        if (*close == 0) {
            return 0;
        }
        if (close > at + 2) {
            *start = at;
            *end = close + 1;
            return 1;
        }
    }
    return 0;
}

extern "C" unsigned char* char_xar_create() {
    return static_cast<unsigned char*>(xar_alloc(0, 1, 256));
}

extern "C" void char_xar_free(unsigned char** buffer) {
    if (buffer != nullptr && *buffer != nullptr) {
        xar_free(buffer);
    }
}

extern "C" void char_xar_truncate(unsigned char** buffer) {
    if (buffer != nullptr && *buffer != nullptr) {
        xar_resize(buffer, 0);
    }
}

extern "C" void byte_buf_append(unsigned char** buffer, int32_t n, const void* bytes) {
    if (n <= 0) {
        return;
    }
    xar_append(buffer, n, bytes);
    const int32_t pad = (4 - n % 4) % 4;
    if (pad > 0) {
        const unsigned char zeros[3] = {};
        xar_append(buffer, pad, zeros);
    }
}

extern "C" void byte_buf_append_int(unsigned char** buffer, int32_t value) {
    xar_append(buffer, sizeof value, &value);
}

extern "C" void byte_buf_append_double(unsigned char** buffer, double value) {
    xar_append(buffer, sizeof value, &value);
}

extern "C" int str_has_prefix(const char* text, const char* prefix) {
    return text != nullptr && prefix != nullptr && std::strncmp(text, prefix, std::strlen(prefix)) == 0 ? 1
                                                                                                        : 0;
}

extern "C" btk_time_source_fn btk_time_source_set(btk_time_source_fn source) {
    return time_source.exchange(source != nullptr ? source : btk_precise_filetime);
}

extern "C" uint64_t btk_time_now() {
    return time_source.load()();
}

extern "C" void btk_gettimeofday(btk_time_pair* out) {
    if (out == nullptr) {
        return;
    }
    const uint64_t micros = (btk_time_now() - kTicks1601To1970) / 10u;
    out->seconds = static_cast<int32_t>(micros / 1000000u);
    out->microseconds = static_cast<int32_t>(micros % 1000000u);
}

// The runtime's own engine: its size modifiers, and the full length even when the text was cut.
extern "C" int util_snprintf(char* buffer, uint32_t size, const char* format, ...) {
    if (format == nullptr) {
        return -1;
    }
    va_list args;
    va_start(args, format);
    const int n = btk_vsnprintf(buffer, size, format, args);
    va_end(args);
    return n < 0 ? -1 : n;
}

extern "C" char* hidden_switch_scramble(const char* name, char* out, int32_t size) {
    int32_t i = 0;
    for (; name[i] != '\0' && i < size - 1; ++i) {
        // Letters by 13 and digits by 5: the same step scrambles and unscrambles.
        out[i] = rotate_char(name[i]);
    }
    out[i] = '\0';
    return out;
}

extern "C" const char* hidden_switch_get(const char* scrambled_name) {
    if (scrambled_name == nullptr) {
        return nullptr;
    }
    static thread_local char buffers[3][kHiddenNameMax + 1];
    static thread_local int next = 0;
    char* name = buffers[next];
    next = (next + 1) % 3;
    hidden_switch_scramble(scrambled_name, name, kHiddenNameMax + 1);
    return btk_getenv(name);
}

extern "C" void default_product_flag_set(int flag, int value) {
    if (flag == 1) {
        default_product.store(value);
    }
}

extern "C" int default_product_is_running() {
    return default_product.load();
}
