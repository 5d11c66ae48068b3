/*
 * Converts strings between UTF-8 and UTF-16 and copies text into terminated buffers, either the
 * caller's or new ones from malloc. Malformed input does not stop a conversion: U+FFFD takes the
 * place of what cannot be decoded, and reading goes on behind it. The functions share no state.
 */
#include "host/text.h"

#include <cstdlib>
#include <cstring>

namespace kormo {

std::u16string to_utf16(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        auto c = static_cast<unsigned char>(text[i]);
        char32_t cp = 0xFFFD;
        std::size_t len = 1;
        if (c < 0x80) {
            cp = c;
        } else if ((c >> 5) == 0x6) {
            len = 2;
        } else if ((c >> 4) == 0xE) {
            len = 3;
        } else if ((c >> 3) == 0x1E) {
            len = 4;
        }
        if (len > 1) {
            if (i + len > text.size()) {
                // A sequence cut off by the end of the text uses up all remaining bytes and gives
                // a single U+FFFD.
                len = text.size() - i;
            } else {
                // The mask keeps the lead byte's payload bits, and each continuation byte adds six
                // more: for E2 82 AC, 0xE2 & 0x0F is 2, then 0x82, then 0x20AC.
                cp = c & (0x7F >> len);
                for (std::size_t k = 1; k < len; ++k) {
                    auto cc = static_cast<unsigned char>(text[i + k]);
                    if ((cc >> 6) != 0x2) {
                        cp = 0xFFFD;
                        // Only the bytes before the offending one are consumed, so that byte is
                        // read again as a possible start: E2 41 gives U+FFFD, then "A".
                        len = k;
                        break;
                    }
                    cp = (cp << 6) | (cc & 0x3F);
                }
            }
        }
        i += len;
        if (cp >= 0x10000 && cp <= 0x10FFFF) {
            // Splits into a surrogate pair: U+1F600 less 0x10000 is 0xF600, giving D83D and DE00.
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(cp > 0x10FFFF ? u'\uFFFD' : static_cast<char16_t>(cp));
        }
    }
    return out;
}

std::string to_utf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t cp = text[i];
        if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] < 0xE000) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            // The low half was used with the high one; without this step it would follow as a
            // stray U+FFFD.
            ++i;
        } else if (cp >= 0xD800 && cp < 0xE000) {
            cp = 0xFFFD;
        }
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

std::string to_utf8(const char16_t* text) {
    if (!text) {
        return {};
    }
    return to_utf8(std::u16string_view(text));
}

// True only when the whole text went in. With capacity 4, "abcd" is stored as "abc" plus
// terminator and gives false.
bool copy_wide(char16_t* out, std::size_t capacity, std::u16string_view text) {
    if (!out || capacity == 0) {
        return text.empty();
    }
    std::size_t n = text.size() < capacity - 1 ? text.size() : capacity - 1;
    std::memcpy(out, text.data(), n * sizeof(char16_t));
    out[n] = 0;
    return n == text.size();
}

// The caller owns the block and releases it with free, not delete; null means the allocation
// failed.
char16_t* new_wide(std::u16string_view text) {
    auto* block = static_cast<char16_t*>(std::malloc((text.size() + 1) * sizeof(char16_t)));
    if (block) {
        std::memcpy(block, text.data(), text.size() * sizeof(char16_t));
        block[text.size()] = 0;
    }
    return block;
}

char* new_narrow(std::string_view text) {
    auto* block = static_cast<char*>(std::malloc(text.size() + 1));
    if (block) {
        std::memcpy(block, text.data(), text.size());
        block[text.size()] = 0;
    }
    return block;
}

} // namespace kormo
