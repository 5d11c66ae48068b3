// The serializers reading typed values from any bytes, each value written back as it was read.
// Byte 0 picks the text, little-endian or big-endian form; bytes 1-8 are the sequence of value
// types to read (the last one repeated to the end); the rest is the stream.
#include "basictk/baselib/streamsrc/serializers.h"

#include <cstdint>
#include <sstream>
#include <string>

namespace {

constexpr int32_t kTerminators[] = {BTK_READ_TO_END, BTK_READ_LINE, BTK_READ_WORD, ';'};

// One value of the kind `op`; false at the end of the stream or on a format error.
bool step(btkIOSerializer& s, int op, std::stringbuf& in, std::stringbuf& out) {
    const auto round = [&](auto value) {
        if (s.Read(&value, &in) != BTK_SER_OK) {
            return false;
        }
        s.Size(value);
        s.Write(value, &out);
        return true;
    };
    switch (op % 9) {
    case 0:
        return round(char{});
    case 1:
        return round(static_cast<unsigned char>(0));
    case 2:
        return round(int16_t{});
    case 3:
        return round(int32_t{});
    case 4:
        return round(int64_t{});
    case 5:
        return round(double{});
    case 6:
    case 7: {
        std::string text;
        if (s.Read(&text, kTerminators[(op / 9) % 4], &in) != BTK_SER_OK) {
            return false;
        }
        s.Size(text.c_str());
        s.Write(text.c_str(), &out);
        return true;
    }
    default: {
        char bytes[32];
        const int64_t count = op % 32;
        const int64_t read = s.ReadBytes(bytes, count, &in);
        if (read <= 0) {
            return false;
        }
        s.WriteBytes(bytes, read, &out);
        return true;
    }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 9) {
        return 0;
    }
    btkIOSerializer* kinds[] = {btkAsciiSerializer::Instance(), btkBinarySerializer::Instance(),
                                btkXDRSerializer::Instance()};
    btkIOSerializer& serializer = *kinds[data[0] % 3];
    std::stringbuf in(std::string(reinterpret_cast<const char*>(data + 9), size - 9), std::ios::in);
    std::stringbuf out(std::ios::out);
    // Every successful read takes at least one byte, so the stream bounds the loop.
    for (size_t i = 0; i < size; ++i) {
        if (!step(serializer, data[1 + std::min<size_t>(i, 7)], in, out)) {
            break;
        }
    }
    return 0;
}
