// Command words and display lines of the plug-in's runtime: the input, as UTF-16 units, is split into
// tokens; each token is quoted again and must come back whole through the tokenizer; the line goes
// through the bidirectional ordering and the "*" rename.
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "plugin_runtime/bidi.h"
#include "plugin_runtime/name_syntax.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::u16string text;
    for (size_t i = 0; i + 1 < size; i += 2) {
        const char16_t unit = static_cast<char16_t>(data[i] | data[i + 1] << 8);
        if (unit != 0)
            text += unit;
    }
    if (text.size() > 120)
        text.resize(120);

    const char16_t* cursor = text.c_str();
    char16_t token[128];
    while (cursor != nullptr && str_next_token_w(&cursor, nullptr, 128, token) == NAME_TEXT_DONE) {
        char16_t quoted[300];
        if (str_quote_if_needed_w(token, nullptr, 300, quoted) != NAME_TEXT_DONE)
            continue;
        const char16_t* again = quoted;
        char16_t back[300];
        if (str_next_token_w(&again, nullptr, 300, back) != NAME_TEXT_DONE || std::u16string(back) != token)
            std::abort();
    }

    char16_t* visual = nullptr;
    if (bidi_line_to_visual(text.c_str(), &visual, data[0] & 1) == 1)
        freemem(visual);

    const size_t half = text.size() / 2;
    char16_t renamed[512];
    wildcard_rename_w(text.substr(0, half).c_str(), text.substr(0, half).c_str(), text.substr(half).c_str(),
                      renamed);
    return 0;
}
