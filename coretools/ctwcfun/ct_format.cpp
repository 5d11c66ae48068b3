#include "coretools/ctwcfun/ct_format.h"

#include "basictk/rtlcore/srcwrappers/conversion.h"
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "basictk/rtlcore/srcwrappers/printf.h"
#include "basictk/rtlcore/srcwrappers/scanf.h"
#include "basictk/rtlcore/srcwrappers/wrappers.h"
#include "coretools/ctwcfun/ct_convert.h"
#include "coretools/ctwcfun/ozmprintf.h"
#include "coretools/ctwcfun/redir_printf.h"
#include "coretools/unicode/utf8_utf16.h"

#include <cstring>

namespace {

constexpr int kRingSlots = 9;
constexpr int32_t kGrowth = 300;
constexpr int32_t kLocalFormatUnits = 512;

// The nine result arrays of a thread, used in turn and freed when the thread ends.
struct ResultRing {
    char* slots[kRingSlots] = {};
    int index = -1;
    ~ResultRing() {
        for (char*& s : slots) {
            xar_free(&s);
        }
    }
};

struct ArraySink {
    char* array;
    int32_t max;
};

int AppendBytes(void* sink, const char* bytes, int count) {
    auto* s = static_cast<ArraySink*>(sink);
    if (count > 0 && xar_count(&s->array) + count <= s->max) {
        xar_append(&s->array, count, bytes);
    }
    return count;
}

int FinishText(void* sink) {
    auto* s = static_cast<ArraySink*>(sink);
    const int32_t n = xar_count(&s->array);
    if (n < s->max) {
        const char nul = 0;
        xar_append(&s->array, 1, &nul);
    } else if (n > 0) {
        s->array[n - 1] = 0;
    }
    return 0;
}

int Nothing(int, void*) {
    return 0;
}

int Nothing(void*) {
    return 0;
}

const btk_io_ops kArrayOps = {AppendBytes, FinishText, Nothing, Nothing};

char* Format(char* output, const char* format, va_list args) {
    if (btk_unicode_enabled()) {
        return ct_ring_vsprintf(output, format, args);
    }
    return ozmprintf_engine(output, format, ozmprintf_default_ops(), args);
}

} // namespace

extern "C" char* ct_ring_vsprintf(char* output, const char* format, va_list args) {
    thread_local ResultRing ring;
    ring.index = ring.index == kRingSlots - 1 ? 0 : ring.index + 1;
    char*& slot = ring.slots[ring.index];
    if (slot == nullptr) {
        slot = static_cast<char*>(xar_alloc(0, 1, kGrowth));
    } else {
        xar_resize(&slot, 0);
    }
    ArraySink sink{slot, xar_max_count(1)};
    va_list copy;
    va_copy(copy, args);
    btk_printf_stream_low(&sink, &kArrayOps, format, copy);
    va_end(copy);
    slot = sink.array;
    if (output != nullptr) {
        std::memcpy(output, slot, std::strlen(slot) + 1);
        return output;
    }
    return slot;
}

extern "C" char* ct_vsprintf(char* output, const char* format, va_list args) {
    return Format(output, format, args);
}

extern "C" char* ct_sprintf(char* output, const char* format, ...) {
    va_list args;
    va_start(args, format);
    char* text = Format(output, format, args);
    va_end(args);
    return text;
}

extern "C" int ct_printf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const char* text = Format(nullptr, format, args);
    va_end(args);
    if (text == nullptr) {
        return 0;
    }
    // The ring slot may be reused by a format that redir_printf runs: print a copy.
    const auto n = static_cast<int32_t>(std::strlen(text));
    auto* copy = static_cast<char*>(getmem(n + 1));
    std::memcpy(copy, text, static_cast<size_t>(n) + 1);
    const int written = redir_printf("%s", copy);
    freemem(copy);
    return written < 0 ? 0 : written;
}

extern "C" int ct_swprintf(char16_t* output, const char* format, ...) {
    char16_t local[kLocalFormatUnits];
    char16_t* wide = local;
    int32_t status = btkStrMultibyteToWideLow(local, kLocalFormatUnits, nullptr, format, -1);
    if (status == 68) {
        status = btkStrMultibyteToWideDup(&wide, nullptr, format, -1);
    }
    if (status != 0) {
        if (wide != local) {
            freemem(wide);
        }
        return -1;
    }
    va_list args;
    va_start(args, format);
    const int n = btk_vswprintf(output, kBtkUnbounded, wide, args);
    va_end(args);
    if (wide != local) {
        freemem(wide);
    }
    return n;
}

extern "C" int ct_vsscanf(const char* input, const char* format, va_list args) {
    btk_scan_source source{};
    source.start = input;
    source.pos = input;
    source.end = input + std::strlen(input);
    return btk_scanf_stream_low(&source, btk_string_io_ops(), format, args, nullptr);
}

extern "C" int ct_sscanf(const char* input, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const int n = ct_vsscanf(input, format, args);
    va_end(args);
    return n;
}

extern "C" int ct_swscanf(const char16_t* input, const char* format, ...) {
    // Each thread scans from its own buffer.
    thread_local char* buffer = nullptr;
    int32_t units = 0;
    while (input[units]) {
        ++units;
    }
    xar_alloc_or_resize(&buffer, 4 * units + 1, 1, 4 * units + 1);
    buffer[0] = 0;
    ct_wcs_to_mbs(buffer, input);
    va_list args;
    va_start(args, format);
    const int n = ct_vsscanf(buffer, format, args);
    va_end(args);
    return n;
}
