#include "coretools/unicode/sjis_euc.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "coretools/unicode/euc_text.h"

#include <cstdint>
#include <cstring>

namespace {

bool IsLead(uint8_t byte) {
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xEF);
}

// 0x7F lies inside 0x40..0xFC but is no second byte of any Shift_JIS character.
bool IsTrail(uint8_t byte) {
    return byte >= 0x40 && byte <= 0xFC && byte != 0x7F;
}

bool IsHalfWidthKatakana(uint8_t byte) {
    return byte >= 0xA1 && byte <= 0xDF;
}

constexpr uint8_t kSingleShift2 = 0x8E;

} // namespace

extern "C" void jis_to_sjis(uint8_t* first, uint8_t* second) {
    jis_to_shift_jis(first, second);
}

extern "C" void sjis_to_jis(uint8_t* first, uint8_t* second) {
    shift_jis_to_jis(first, second);
}

extern "C" int sjis_to_euc(const char* source, int32_t capacity, char* destination, int32_t* count) {
    const auto* in = reinterpret_cast<const uint8_t*>(source);
    auto* out = reinterpret_cast<uint8_t*>(destination);
    int32_t written = 0;
    int32_t characters = 0;
    int result = 0;
    while (*in != 0) {
        if (capacity - written < 3) {
            result = 1;
            break;
        }
        const uint8_t byte = *in++;
        ++characters;
        if (IsLead(byte)) {
            uint8_t second = *in;
            if (second == 0) {
                out[written++] = byte;
                break;
            }
            ++in;
            uint8_t first = byte;
            if (IsTrail(second)) {
                sjis_to_jis(&first, &second);
                first |= 0x80;
                second |= 0x80;
            }
            out[written++] = first;
            out[written++] = second;
        } else if (IsHalfWidthKatakana(byte)) {
            out[written++] = kSingleShift2;
            out[written++] = byte;
        } else {
            out[written++] = byte;
        }
    }
    if (capacity > 0) {
        out[written] = 0;
    }
    if (count != nullptr) {
        *count = characters;
    }
    return result;
}

extern "C" char* sjis_to_euc_dup(const char* source) {
    if (source == nullptr) {
        return nullptr;
    }
    const size_t length = std::strlen(source);
    if (length > (INT32_MAX - 1) / 3) {
        return nullptr;
    }
    const int32_t capacity = static_cast<int32_t>(length * 3 + 1);
    auto* euc = static_cast<char*>(getmem(capacity));
    if (euc == nullptr) {
        return nullptr;
    }
    int32_t count = 0;
    sjis_to_euc(source, capacity, euc, &count);
    return static_cast<char*>(relocmem(euc, static_cast<int32_t>(std::strlen(euc) + 1)));
}
