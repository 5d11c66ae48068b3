// The printf engine on any format. Every argument is a pointer to one block that reads as an empty
// narrow, UTF-16 and UTF-32 string and has room for what %n stores; integer and floating conversions
// read the same words as numbers. The engine never takes more than 1,024 positions, so 1,024 words
// are always enough for the format, whatever it holds.
#include "basictk/rtlcore/srcwrappers/format_calls.h"
#include "basictk/rtlcore/srcwrappers/printf.h"

#include <cstdarg>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr size_t kWords = 1024;

alignas(16) unsigned char block[64];

int narrow(char* buffer, size_t size, bool count, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const int n = count ? btk_vsnprintf_store_count(buffer, size, format, args)
                        : btk_vsnprintf(buffer, size, format, args);
    va_end(args);
    return n;
}

int wide(char16_t* buffer, size_t size, const char16_t* format, ...) {
    va_list args;
    va_start(args, format);
    const int n = btk_vswprintf(buffer, size, format, args);
    va_end(args);
    return n;
}

template <size_t... I> void run(int mode, size_t size, const std::string& text, std::index_sequence<I...>) {
    // Eight doubles fill the floating-point registers; every later word, of any class, is a pointer.
    const auto word = [](size_t) { return static_cast<void*>(block); };
    std::memcpy(block, "fuzz", 4);
    std::memset(block + 4, 0, sizeof block - 4);
    if (mode < 3) {
        std::vector<char> out(size);
        narrow(mode == 2 ? nullptr : out.data(), mode == 2 ? 0 : size, mode == 1, text.c_str(), 1.5, -2.25,
               1e300, 0.0, -0.0, 3.75, 1e-310, 42.0, word(I)...);
    } else {
        std::u16string format(text.size() / 2, u'\0');
        std::memcpy(format.data(), text.data(), format.size() * 2);
        std::vector<char16_t> out(size);
        wide(out.data(), size, format.c_str(), 1.5, -2.25, 1e300, 0.0, -0.0, 3.75, 1e-310, 42.0, word(I)...);
    }
}

} // namespace

// Byte 0: 0 narrow buffer, 1 narrow with %n allowed, 2 counting only, 3 wide; byte 1: the buffer's
// size; the rest is the format (UTF-16LE for the wide form), cut at its first terminator.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) {
        return 0;
    }
    const int mode = data[0] % 4;
    const size_t room = data[1] + 1u;
    std::string text(reinterpret_cast<const char*>(data + 2), size - 2);
    run(mode, room, text, std::make_index_sequence<kWords>());
    return 0;
}
