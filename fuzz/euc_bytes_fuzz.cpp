// EUC byte sequences of legacy Japanese text: the input is decoded character by character; a decoded
// code must never take more bytes than were available, and a code of a full sequence must give back
// its length and, high bit set, the byte after its lead.
#include "plugin_runtime/codepage_chars.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<unsigned char> bytes(data, data + size);
    bytes.resize(size + 3, 0); // the decoder may look at the bytes of a cut sequence
    size_t at = 0;
    while (at < size) {
        const int available = static_cast<int>(size - at);
        uint16_t code = 0;
        const int used = euc_bytes_to_code(&code, bytes.data() + at, available);
        if (used < 0 || used > available || used > 3)
            std::abort();
        if (used == 0)
            break;
        if (used == native_char_length(bytes[at]) &&
            std::memchr(bytes.data() + at, 0, static_cast<size_t>(used)) == nullptr) {
            unsigned char again[4];
            const int n = euc_code_to_bytes(again, code);
            // The byte after the lead comes back with its high bit set.
            if (bytes[at] >= 0x80 && (n != used || again[1] != (bytes[at + 1] | 0x80)))
                std::abort();
        }
        at += static_cast<size_t>(used);
    }
    return 0;
}
