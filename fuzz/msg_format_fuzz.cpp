// The message formatter and the placeholder checker on any text. Every argument word points at one
// block that reads as an int32_t, a double and a short wide string, so each placeholder kind gets
// an argument of its own kind. Byte 0 is the output room; the rest is the format, UTF-16LE.
#include "fuzz/support.h"
#include "msgcat/msg.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

alignas(16) unsigned char block[32];

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Texts that name messages which are not there are logged to msgerror.txt in the current folder.
    fuzz::enter_scratch_dir();
    if (size < 1) {
        return 0;
    }
    const int room = data[0] + 1;
    std::u16string format((size - 1) / 2, u'\0');
    std::memcpy(format.data(), data + 1, format.size() * 2);
    const char16_t text[] = u"fuzz";
    std::memset(block, 0, sizeof block);
    std::memcpy(block, text, sizeof text);
    intptr_t words[10];
    for (intptr_t& word : words) {
        word = reinterpret_cast<intptr_t>(block);
    }
    std::vector<char16_t> out(static_cast<size_t>(room));
    msg_fmt_words(out.data(), room, format.c_str(), words);

    const std::string narrow(reinterpret_cast<const char*>(data + 1), size - 1);
    msg_check_format(narrow.c_str(), 0);
    msg_check_format(narrow.c_str(), 1);
    int code = 0, column = 0;
    msg_check_format_error(0, &code, &column);

    std::u16string colours = format;
    msg_fmt_colour_specs(colours.data());
    std::u16string alternatives = format;
    msg_cut_alt(alternatives.data());
    return 0;
}
