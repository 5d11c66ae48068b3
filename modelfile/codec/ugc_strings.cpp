/*
 * Copies narrow text into a buffer the caller has made large enough, and keeps a wide-text member
 * in a managed block whose size is compared in bytes, terminator included, so a shorter text
 * reuses the block.
 */
#include "modelfile/codec/ugc_strings.h"

#include "basictk/rtlcore/srcwrappers/memory.h"

#include <cstdint>
#include <cstring>
#include <string_view>

char* ugc_strcpy(char* destination, const char* text) {
    return std::strcpy(destination, text);
}

int ugc_set_wstring(char16_t** member, const char16_t* text) {
    if (text == nullptr) {
        freemem_and_clear(member);
        return 0;
    }
    const auto bytes = static_cast<int32_t>((std::u16string_view(text).size() + 1) * sizeof(char16_t));
    if (*member == nullptr) {
        *member = static_cast<char16_t*>(getmem(bytes));
    } else if (getmem_size(*member) < bytes) {
        *member = static_cast<char16_t*>(relocmem(*member, bytes));
    }
    std::memcpy(*member, text, static_cast<size_t>(bytes));
    return 0;
}
