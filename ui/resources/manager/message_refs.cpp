// Message references and the catalogue texts they stand for.
#include "ui/resources/manager/message_refs.h"

#include "msgcat/msg.h"

#include <cstdio>

namespace {

// A reference needs at most 13 characters: the carriage return, "0x", 8 digits, "L" and the ending
// zero.
constexpr int kReferenceSize = 24;
constexpr int kTranslationSize = 1040;

} // namespace

// The id is printed as unsigned, so -1 gives eight "f" digits, which _ui_msgref_parse turns back
// into -1.
const char16_t* _ui_msgref_text(int32_t id) {
    static char16_t reference[kReferenceSize];
    char narrow[kReferenceSize] = {};
    std::snprintf(narrow, sizeof narrow, "\r0x%xL", static_cast<uint32_t>(id));
    int i = 0;
    for (; narrow[i] && i < kReferenceSize - 1; ++i) {
        reference[i] = static_cast<char16_t>(narrow[i]);
    }
    reference[i] = 0;
    return reference;
}

// "\r0x2aL" gives 42. The "0x" may be missing, and reading stops at the first character that is no
// hex digit, so the "L" is not required.
int32_t _ui_msgref_parse(const char16_t* text) {
    if (!text || text[0] != u'\r') {
        return 0;
    }
    const char16_t* p = text + 1;
    if (p[0] == u'0' && (p[1] == u'x' || p[1] == u'X')) {
        p += 2;
    }
    uint32_t id = 0;
    int digits = 0;
    // Eight digits fill the 32 bits of an id; more would push the first ones out.
    for (; digits < 8; ++p, ++digits) {
        const char16_t c = *p;
        const int value = c >= u'0' && c <= u'9'   ? c - u'0'
                          : c >= u'a' && c <= u'f' ? c - u'a' + 10
                          : c >= u'A' && c <= u'F' ? c - u'A' + 10
                                                   : -1;
        if (value < 0) {
            break;
        }
        id = id * 16 + static_cast<uint32_t>(value);
    }
    return digits > 0 ? static_cast<int32_t>(id) : 0;
}

const char16_t* _ui_translate_text(int32_t id, int raw) {
    static char16_t translation[kTranslationSize];
    if (id == 0) {
        return nullptr;
    }
    char16_t* text = nullptr;
    // A text found here is returned through the catalogue's pointer; the static buffer is written
    // only by the formatting below.
    if (!raw && msg_translate(id, &text) == 1) {
        return text;
    }
    return msg_get_fmt_text(translation, kTranslationSize, id, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
}
