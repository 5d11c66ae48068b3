// Characters of files in the session's encoding: the reader takes bytes one at a time in an English,
// a Japanese (EUC-JP), a Korean and a Hebrew session of the legacy mode; it must never ask for a byte
// after the end, and what the writer makes of a character reads back as a character that the writer
// writes the same way (code page 932 maps some characters twice, so the first round may change it).
// Shift-JIS codes beyond JIS X 0208 (the vendor extensions) have no EUC-JP form and are left out.
#include "basictk/rtlcore/srcwrappers/conversion.h"
#include "coretools/lang/lang.h"
#include "plugin_runtime/codepage_chars.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

struct Source {
    const uint8_t* data;
    size_t size;
    size_t at;
    bool past_end;
};

int next(void* user) {
    auto* s = static_cast<Source*>(user);
    if (s->at < s->size)
        return s->data[s->at++];
    if (s->past_end)
        std::abort(); // a second read after the end
    s->past_end = true;
    return -1;
}

bool in_euc_jp(const std::string& bytes) {
    const auto high = [](char c) {
        return static_cast<unsigned char>(c) >= 0xA1 && static_cast<unsigned char>(c) <= 0xFE;
    };
    if (bytes.size() == 1)
        return static_cast<unsigned char>(bytes[0]) < 0x80;
    if (bytes.size() == 2 && static_cast<unsigned char>(bytes[0]) == 0x8E)
        return static_cast<unsigned char>(bytes[1]) >= 0xA1 && static_cast<unsigned char>(bytes[1]) <= 0xDF;
    return bytes.size() == 2 && high(bytes[0]) && high(bytes[1]);
}

void put(int byte, void* user) {
    static_cast<std::string*>(user)->push_back(static_cast<char>(byte));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool legacy = [] {
        btk_unicode_disable();
        return true;
    }();
    (void)legacy;
    for (int language : {0, 1, 8, 12}) {
        lang_set_language(language);
        Source source{data, size, 0, false};
        while (!source.past_end) {
            const char16_t c = fget_unicode_wc(next, &source);
            if (c == 0xFFFF || c == 0)
                continue;
            std::string bytes;
            put_unicode_wc(c, put, &bytes);
            if (bytes == " " || (language == 1 && !in_euc_jp(bytes)))
                continue; // the character has no bytes in this encoding
            Source again{reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), 0, false};
            std::string rewritten;
            put_unicode_wc(fget_unicode_wc(next, &again), put, &rewritten);
            if (rewritten != bytes)
                std::abort();
        }
    }
    lang_set_language(0);
    return 0;
}
