// The compiled resources' bounded big-endian buffer and its primitives.
#include "ui/resources/manager/compiled_buffer.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "coretools/ctwcfun/ct_wcs.h"

#include <cstdint>
#include <cstring>
#include <new>

namespace {

// Moves fixed-width numbers and zero-terminated strings across a caller's block through one
// cursor, current, that runs from start to end. Puts ask Reserve, which checks the room and sets
// failed when there is none; gets check the bytes left and leave failed alone, so a short read can
// be told from a lost write. db_xdr_open must come first and db_xdr_close last, since the close
// works out the bytes used from the cursor. Wide texts are converted and then take the narrow
// string path.
bool Fits(const DBXdrBuffer* buffer, int64_t bytes) {
    return buffer && buffer->end - buffer->current >= bytes;
}

// Room for a put of that many bytes; a put that finds none marks the buffer failed.
bool Reserve(DBXdrBuffer* buffer, int64_t bytes) {
    // A failed buffer refuses even a put that would fit; otherwise a small value after a refused
    // large one would hide the gap and the block would look complete.
    if (!buffer || buffer->failed) {
        return false;
    }
    if (Fits(buffer, bytes)) {
        return true;
    }
    buffer->failed = 1;
    return false;
}

int PutBytes(DBXdrBuffer* buffer, uint64_t value, int bytes) {
    if (!Reserve(buffer, bytes)) {
        return 0;
    }
    // The highest byte goes first: 0x01020304 in 4 bytes is shifted by 24, 16, 8 and 0 and lands
    // as 01 02 03 04, whatever the host's byte order.
    for (int i = bytes - 1; i >= 0; --i) {
        *buffer->current++ = static_cast<unsigned char>(value >> (8 * i));
    }
    return 1;
}

int GetBytes(DBXdrBuffer* buffer, uint64_t* value, int bytes) {
    if (!Fits(buffer, bytes)) {
        return 0;
    }
    uint64_t out = 0;
    for (int i = 0; i < bytes; ++i) {
        out = (out << 8) | *buffer->current++;
    }
    *value = out;
    return 1;
}

} // namespace

int db_xdr_open(void* data, int32_t length, DBXdrBuffer** out) {
    if (!data || length <= 0 || !out) {
        return 0;
    }
    auto* buffer = new (std::nothrow) DBXdrBuffer;
    if (!buffer) {
        return 0;
    }
    buffer->start = static_cast<unsigned char*>(data);
    buffer->end = buffer->start + length;
    buffer->current = buffer->start;
    buffer->failed = 0;
    *out = buffer;
    return 1;
}

int db_xdr_close(DBXdrBuffer** slot, int32_t* used) {
    if (!slot) {
        return 0;
    }
    // Closing an empty slot still gives 1, but leaves used as it was.
    if (*slot && used) {
        *used = static_cast<int32_t>((*slot)->current - (*slot)->start);
    }
    delete *slot;
    *slot = nullptr;
    return 1;
}

int db_xdr_put_char(DBXdrBuffer* buffer, int value) {
    return PutBytes(buffer, static_cast<uint8_t>(value), 1);
}

int db_xdr_get_char(DBXdrBuffer* buffer, unsigned char* value) {
    uint64_t out = 0;
    if (!GetBytes(buffer, &out, 1)) {
        return 0;
    }
    *value = static_cast<unsigned char>(out);
    return 1;
}

int db_xdr_put_int16(DBXdrBuffer* buffer, int value) {
    return PutBytes(buffer, static_cast<uint16_t>(value), 2);
}

int db_xdr_get_int16(DBXdrBuffer* buffer, int16_t* value) {
    // The bytes FF FE gather to 0xFFFE, which the 16-bit casts below turn back into -2.
    uint64_t out = 0;
    if (!GetBytes(buffer, &out, 2)) {
        return 0;
    }
    *value = static_cast<int16_t>(static_cast<uint16_t>(out));
    return 1;
}

int db_xdr_put_int32(DBXdrBuffer* buffer, int32_t value) {
    return PutBytes(buffer, static_cast<uint32_t>(value), 4);
}

int db_xdr_get_int32(DBXdrBuffer* buffer, int32_t* value) {
    uint64_t out = 0;
    if (!GetBytes(buffer, &out, 4)) {
        return 0;
    }
    *value = static_cast<int32_t>(static_cast<uint32_t>(out));
    return 1;
}

int db_xdr_put_double(DBXdrBuffer* buffer, double value) {
    uint64_t bits = 0;
    // The bits are copied, not the number converted, so a get can restore the same double.
    std::memcpy(&bits, &value, sizeof bits);
    return PutBytes(buffer, bits, 8);
}

int db_xdr_get_double(DBXdrBuffer* buffer, double* value) {
    uint64_t bits = 0;
    if (!GetBytes(buffer, &bits, 8)) {
        return 0;
    }
    std::memcpy(value, &bits, sizeof bits);
    return 1;
}

int db_xdr_put_string(DBXdrBuffer* buffer, const char* text) {
    const char* written = text ? text : "";
    const int64_t length = static_cast<int64_t>(std::strlen(written));
    // The closing zero needs room too: "ab" takes 3 bytes and the empty text takes 1.
    if (!Reserve(buffer, length + 1)) {
        return 0;
    }
    std::memcpy(buffer->current, written, static_cast<size_t>(length) + 1);
    buffer->current += length + 1;
    return 1;
}

int db_xdr_get_string(DBXdrBuffer* buffer, char** text) {
    if (!buffer || !text) {
        return 0;
    }
    const auto* zero = static_cast<const unsigned char*>(
        std::memchr(buffer->current, 0, static_cast<size_t>(buffer->end - buffer->current)));
    if (!zero) {
        return 0;
    }
    const int32_t length = static_cast<int32_t>(zero - buffer->current);
    char* copy = static_cast<char*>(getmem_null(length + 1));
    if (!copy) {
        return 0;
    }
    std::memcpy(copy, buffer->current, static_cast<size_t>(length) + 1);
    buffer->current += length + 1;
    *text = copy;
    return 1;
}

int db_xdr_put_wstring(DBXdrBuffer* buffer, const char16_t* text) {
    char* narrow = ct_wcs_to_mbs_dup(text ? text : u"");
    const int result = narrow ? db_xdr_put_string(buffer, narrow) : 0;
    freemem(narrow);
    return result;
}

int db_xdr_get_wstring(DBXdrBuffer* buffer, char16_t** text) {
    char* narrow = nullptr;
    if (!db_xdr_get_string(buffer, &narrow)) {
        return 0;
    }
    *text = ct_mbs_to_wcs_dup(narrow);
    freemem(narrow);
    // The slot is set before the result is judged, so a conversion that gives null leaves null
    // there and reports 0.
    return *text ? 1 : 0;
}
