#include "pfa/pfa_file.h"

#include "basictk/baselib/streamsrc/filestream.h"

#include <cstdlib>
#include <cstring>
#include <limits.h>
#include <new>

namespace {

constexpr uint16_t kPfaMagic = 0x886A;
constexpr int32_t kPfaOk = 0;
constexpr int32_t kPfaFailed = 1;
constexpr int32_t kPfaEndOfFile = 5;
constexpr int32_t kPfaNotOpen = 10;
constexpr int32_t kPfaInvalid = 11;
constexpr size_t kNameSize = 260;

uint32_t OpenModeOf(const char* mode) {
    uint32_t bits = 0;
    switch (mode[0]) {
    case 'r':
        bits = BTK_OPEN_READ;
        break;
    case 'w':
        bits = BTK_OPEN_WRITE | BTK_OPEN_TRUNCATE;
        break;
    case 'a':
        bits = BTK_OPEN_WRITE | BTK_OPEN_APPEND;
        break;
    default:
        return 0;
    }
    for (const char* p = mode + 1; *p; ++p) {
        if (*p == '+') {
            bits |= BTK_OPEN_READ | BTK_OPEN_WRITE;
        } else if (*p == 'b') {
            bits |= BTK_OPEN_BINARY;
        }
    }
    return bits;
}

} // namespace

struct pfa {
    uint16_t magic = kPfaMagic;
    btkFileBuf buffer{btkFileStream::kCacheSize};
    char full_name[kNameSize] = {};
};

namespace {

bool Valid(const pfa* file) {
    return file != nullptr && file->magic == kPfaMagic;
}

} // namespace

extern "C" pfa* pfa_fopen_name(const char* name, const char* mode, int32_t /*version_request*/) {
    if (name == nullptr || *name == 0 || mode == nullptr || std::strlen(name) >= kNameSize) {
        return nullptr;
    }
    const uint32_t bits = OpenModeOf(mode);
    if (bits == 0) {
        return nullptr;
    }
    auto* file = new (std::nothrow) pfa;
    if (file == nullptr) {
        return nullptr;
    }
    if (!file->buffer.Open(name, bits)) {
        delete file;
        return nullptr;
    }
    char resolved[PATH_MAX];
    const char* full = realpath(name, resolved) ? resolved : name;
    std::strncpy(file->full_name, full, kNameSize - 1);
    return file;
}

extern "C" int32_t pfa_close(pfa* file) {
    if (!Valid(file)) {
        return kPfaInvalid;
    }
    const bool was_open = file->buffer.IsOpen();
    const bool closed = was_open && file->buffer.Close();
    file->magic = 0;
    delete file;
    if (!was_open) {
        return kPfaNotOpen;
    }
    return closed ? kPfaOk : kPfaFailed;
}

extern "C" int32_t pfa_read_file_low(pfa* file, int32_t maximum, int32_t* count, char* buffer, int32_t stop) {
    if (count) {
        *count = 0;
    }
    if (!Valid(file)) {
        return kPfaInvalid;
    }
    if (!file->buffer.IsOpen()) {
        return kPfaNotOpen;
    }
    if (maximum <= 0 || buffer == nullptr) {
        return kPfaOk;
    }
    int32_t n = 0;
    while (n < maximum) {
        const auto c = file->buffer.sbumpc();
        if (c == std::char_traits<char>::eof()) {
            break;
        }
        buffer[n++] = static_cast<char>(c);
        if (stop == '\n' && c == '\n') {
            break;
        }
    }
    if (n < maximum) {
        buffer[n] = 0;
    }
    if (count) {
        *count = n;
    }
    return n == 0 ? kPfaEndOfFile : kPfaOk;
}

extern "C" int32_t pfa_get_full_name_mb(pfa* file, char* out) {
    if (!Valid(file) || out == nullptr) {
        return kPfaInvalid;
    }
    std::memcpy(out, file->full_name, kNameSize);
    return kPfaOk;
}
