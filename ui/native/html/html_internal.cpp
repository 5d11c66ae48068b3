/*
 * Stores the renderer's growable arrays and copied strings in one of two places, chosen on each
 * call by whether an arena is passed. The two array layouts differ, so an array must be given the
 * same arena, or none, in each call that touches it. Arena memory is not freed piece by piece
 * here; freeing only drops the pointer. The rest folds names to upper case within their own room
 * and reads keywords and colours leniently.
 */
#include "ui/native/html/html_internal.h"

#include "ui/native/html/css.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "basictk/rtlcore/srcwrappers/wrappers.h"
#include "coretools/unicode/encoding.h"
#include "pfa/pfa_glob.h"

#include <cstring>
#include <string>

namespace ui_html {

namespace {

// Arena arrays keep their count in a 16-byte header, so the elements stay 16-byte aligned.
constexpr int32_t kHeader = 16;

// Valid only for a non-null array that came from an arena, since it reads the bytes just before
// the first element.
int32_t& arena_count_word(void* elements) {
    return *reinterpret_cast<int32_t*>(static_cast<char*>(elements) - kHeader);
}

// The room of an arena array is `growth` doubled as often as its count needs: full when the count
// is 0 or `growth` times a power of two.
bool full_arena_array(int32_t count, int32_t growth) {
    if (count == 0) {
        return true;
    }
    // Capacity is not stored but worked out from the count. With a growth of 8, counts 8, 16 and
    // 32 are full, while 24 gives 3 steps, no power of two, and still has room in the piece of 32.
    // So `growth` must stay the same for an array's whole life.
    if (count % growth != 0) {
        return false;
    }
    const int32_t steps = count / growth;
    return (steps & (steps - 1)) == 0;
}

} // namespace

// `array` is the address of the array pointer, not the elements; a null pointer there counts as
// empty.
int32_t array_count(btk_arena* arena, const void* array) {
    void* elements = *static_cast<void* const*>(array);
    if (elements == nullptr) {
        return 0;
    }
    if (arena != nullptr) {
        return arena_count_word(elements);
    }
    return xar_count(array);
}

// Growing moves the elements, so pointers to them from before the call may go stale. In an arena,
// null means no room was had, and the array keeps its old contents.
void* array_insert(btk_arena* arena, void* array_address, int32_t elem_size, int32_t growth, int32_t index,
                   const void* element) {
    void*& elements = *static_cast<void**>(array_address);
    if (arena == nullptr) {
        if (elements == nullptr) {
            elements = xar_alloc(0, elem_size, growth);
        }
        return xar_insert(array_address, index, 1, element);
    }
    const int32_t count = elements != nullptr ? arena_count_word(elements) : 0;
    char* data = static_cast<char*>(elements);
    // An old piece is never given back to the arena, so the room doubles: a fixed step would leave
    // pieces adding up to the square of the count behind (a body of 15,000 children: 225 MB).
    if (full_arena_array(count, growth)) {
        // Worked out in 64 bits so that doubling cannot wrap before the limit is tested. With
        // growth 8, count 16 and 8-byte elements it asks for 32 * 8 + 16 = 272 bytes.
        const int64_t bytes = int64_t(count == 0 ? growth : count * int64_t(2)) * elem_size + kHeader;
        if (bytes > INT32_MAX) {
            return nullptr;
        }
        char* piece = static_cast<char*>(arena_getmem(arena, int32_t(bytes)));
        if (piece == nullptr) {
            return nullptr;
        }
        if (count > 0) {
            std::memcpy(piece + kHeader, data, size_t(count) * size_t(elem_size));
        }
        data = piece + kHeader;
        elements = data;
    }
    // The tail shifts up before the new element is written, so `element` must not point into that
    // tail. The ranges overlap, hence memmove.
    std::memmove(data + size_t(index + 1) * elem_size, data + size_t(index) * elem_size,
                 size_t(count - index) * size_t(elem_size));
    std::memcpy(data + size_t(index) * elem_size, element, size_t(elem_size));
    arena_count_word(data) = count + 1;
    return data + size_t(index) * elem_size;
}

void* array_append(btk_arena* arena, void* array_address, int32_t elem_size, int32_t growth,
                   const void* element) {
    return array_insert(arena, array_address, elem_size, growth, array_count(arena, array_address), element);
}

void array_free(btk_arena* arena, void* array_address) {
    if (arena == nullptr && *static_cast<void**>(array_address) != nullptr) {
        xar_free(array_address);
    }
    *static_cast<void**>(array_address) = nullptr;
}

// `bytes` needs no terminator of its own; the result is null when the allocation fails.
char* copy_bytes(btk_arena* arena, const char* bytes, int32_t length) {
    char* copy = static_cast<char*>(arena != nullptr ? arena_getmem(arena, length + 1) : getmem(length + 1));
    if (copy != nullptr) {
        std::memcpy(copy, bytes, size_t(length));
        copy[length] = 0;
    }
    return copy;
}

void free_string(btk_arena* arena, char** text) {
    if (arena == nullptr) {
        freemem_and_clear(text);
    }
    *text = nullptr;
}

// ASCII letters are converted in the first pass, which also finds out whether the slower
// conversions are needed.
void upper_in_place(char* text) {
    bool ascii = true;
    for (char* p = text; *p; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c >= 0x80) {
            ascii = false;
        } else if (c >= 'a' && c <= 'z') {
            *p = char(c - 32);
        }
    }
    if (ascii) {
        return;
    }
    if (!btk_unicode_mode()) {
        ConvertCase_BothEncodings(text, text, 1);
        return;
    }
    // Unit by unit, so a character that would grow in UTF-8 (or a byte that is no UTF-8) stays.
    const size_t room = std::strlen(text);
    std::string out;
    const char* p = text;
    while (*p) {
        size_t n = 1;
        const unsigned char lead = static_cast<unsigned char>(*p);
        if (lead >= 0xC0) {
            n = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
            for (size_t k = 1; k < n; ++k) {
                // A terminator fails this test too, so a sequence cut short at the end of the text
                // is taken as one byte and never read past.
                if ((static_cast<unsigned char>(p[k]) & 0xC0) != 0x80) {
                    n = 1;
                    break;
                }
            }
        }
        const std::string_view piece(p, n);
        std::string mapped;
        if (lead >= 0xC0 && n > 1) {
            if (auto wide = btk::u16::try_widen(piece)) {
                mapped = btk::u16::narrow(btk::u16::unicode_upper(*wide));
            }
        }
        out += (!mapped.empty() && mapped.size() <= n) ? std::string_view(mapped) : piece;
        p += n;
    }
    // Each piece added is at most as long as the one it replaces, so the result fits; it may be
    // shorter, so its terminator is copied as well.
    if (out.size() <= room) {
        std::memcpy(text, out.c_str(), out.size() + 1);
    }
}

bool is(const char* value, const char* keyword) {
    return value != nullptr && btk_stricmp(value, keyword) == 0;
}

// A text that does not parse leaves the field as it was, so an inherited or default colour stays.
void set_colour(char* text, int32_t* field) {
    int32_t colour = -1;
    if (_ui_html_parse_colour(text, &colour) == 0) {
        *field = colour;
    }
}

} // namespace ui_html
