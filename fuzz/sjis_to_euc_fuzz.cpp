// Shift_JIS text of any bytes converted to EUC-JP into a destination of any capacity (the first two
// input bytes): nothing may be written past the capacity, the result must be terminated inside it, a
// stop for lack of room must be reported, and with room for three bytes a source byte the conversion
// must finish, match sjis_to_euc_dup and begin with what the smaller destination got.
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "coretools/unicode/sjis_euc.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr size_t kGuard = 16;
constexpr char kFill = '\x5A';

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) {
        return 0;
    }
    const int32_t capacity = int32_t(data[0] | (data[1] << 8)) % 4096;
    std::string source(reinterpret_cast<const char*>(data + 2), size - 2);
    source = source.c_str(); // the text ends at its first NUL
    std::vector<char> out(size_t(capacity) + kGuard, kFill);
    int32_t count = -1;
    const int result = sjis_to_euc(source.c_str(), capacity, out.data(), &count);
    for (size_t i = size_t(capacity); i < out.size(); ++i) {
        if (out[i] != kFill) {
            std::abort();
        }
    }
    if (count < 0 || size_t(count) > source.size() || (result != 0 && result != 1)) {
        std::abort();
    }
    if (capacity > 0 && std::memchr(out.data(), 0, size_t(capacity)) == nullptr) {
        std::abort();
    }
    if (result == 0 && capacity == 0 && !source.empty()) {
        std::abort();
    }
    const int32_t full = int32_t(source.size() * 3 + 1);
    std::vector<char> all(static_cast<size_t>(full));
    if (sjis_to_euc(source.c_str(), full, all.data(), &count) != 0) {
        std::abort();
    }
    char* dup = sjis_to_euc_dup(source.c_str());
    if (dup == nullptr || std::strcmp(dup, all.data()) != 0) {
        std::abort();
    }
    // What a stop left behind is the start of the whole conversion.
    if (capacity > 0 && std::strncmp(out.data(), all.data(), std::strlen(out.data())) != 0) {
        std::abort();
    }
    freemem(dup);
    return 0;
}
