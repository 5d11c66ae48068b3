// The streaming converter fed in pieces: byte 0 picks the encoding, byte 1 the substitution and the
// direction, byte 2 the target room a call gets, byte 3 the piece length; the rest is the text (UTF-16LE
// towards the encoding). Each piece is converted until the converter takes it whole.
#include "basictk/rtlcore/srcwrappers/status.h"
#include "coretools/unicode/encoding.h"
#include "coretools/unicode/uconverter.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int32_t kSubstitutions[] = {0, -1, -2, '?'};

template <class From, class To, class Convert>
void stream(const std::basic_string<From>& text, size_t piece, size_t room, Convert convert) {
    std::vector<To> out(room);
    for (size_t at = 0; at <= text.size(); at += piece) {
        const size_t n = std::min(piece, text.size() - at);
        const From* source = text.data() + at;
        const From* end = source + n;
        const bool last = at + n >= text.size();
        // Bounded: each call either takes input or writes output, a converter that does neither stops.
        for (int calls = 0; calls < 4096; ++calls) {
            To* target = out.data();
            const From* before = source;
            const int32_t status = convert(&target, out.data() + out.size(), &source, end, last);
            if (status != BTK_E_BUFFER_OVERFLOW || (target == out.data() && source == before)) {
                break;
            }
        }
        if (last) {
            break;
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) {
        return 0;
    }
    const ENC_T code = data[0] % kEncodingCount;
    const int32_t substitution = kSubstitutions[data[1] % 4];
    const size_t room = data[2] % 64 + 1;
    const size_t piece = data[3] % 32 + 1;
    btkUConverter converter(code, substitution);
    if (!converter.IsOpen()) {
        return 0;
    }
    const std::string bytes(reinterpret_cast<const char*>(data + 4), size - 4);
    if ((data[1] & 4) == 0) {
        stream<char, char16_t>(bytes, piece, room,
                               [&](char16_t** t, const char16_t* te, const char** s, const char* se,
                                   bool flush) { return converter.ToUnicode(t, te, s, se, flush); });
    } else {
        std::u16string wide(bytes.size() / 2, u'\0');
        std::memcpy(wide.data(), bytes.data(), wide.size() * 2);
        stream<char16_t, char>(wide, piece, room,
                               [&](char** t, const char* te, const char16_t** s, const char16_t* se,
                                   bool flush) { return converter.FromUnicode(t, te, s, se, flush); });
    }
    return 0;
}
