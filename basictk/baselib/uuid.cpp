/*
 * Creates UUIDs through the OSSP library and converts them to and from text, always as 16 bytes in
 * network order. The creating calls start the module on first use; that start opens the kernel's
 * random device, or shares the one already held in the root runtime context, and a matching stop
 * at exit gives it back. The device supplies the node of version 1 UUIDs. Formatting, parsing and
 * comparing need no start. Results are built in local buffers, so a failed creation or parse
 * leaves the caller's output as it was.
 */
#include "basictk/baselib/uuid.h"

#include "basictk/baselib/sync.h"
#include "basictk/baselib/threadlibsrc/threadlib.h"
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "basictk/rtlcore/srcwrappers/rtl_context.h"
#include "basictk/rtlcore/srcwrappers/status.h"
#include "basictk/rtlcore/srcwrappers/sys_calls.h"
#include "basictk/rtlcore/srcwrappers/wrappers.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ossp/uuid.h>

namespace {

// The root context's slot of the shared random provider (slot 0 holds the
// notification service).
constexpr int kUuidRandomSlot = 1;
constexpr int32_t kUuidBytes = 16;
// The node is the last field of a UUID: bytes 10 to 15.
constexpr int kUuidNodeOffset = 10;
constexpr int kUuidNodeBytes = 6;

// One per process, shared by every module through the root context.
struct UuidRandomRecord {
    int handle; // descriptor of the kernel's random device, -1 = none
    // Starts that share this record; the stop that brings it to 0 closes the device.
    int32_t count;
};

btk_module_state uuid_module;

int32_t uuid_map_result(uuid_rc_t rc) {
    switch (rc) {
    case UUID_RC_OK:
        return BTK_E_OK;
    case UUID_RC_ARG:
        return BTK_E_INVALID_ARG;
    case UUID_RC_MEM:
        return BTK_E_NO_MEMORY;
    case UUID_RC_SYS:
        return BTK_E_SYSTEM_ERROR;
    case UUID_RC_INT:
        return BTK_E_INTERNAL_ERROR;
    case UUID_RC_IMP:
        return BTK_E_NOT_IMPLEMENTED;
    default:
        return BTK_E_ERROR;
    }
}

// Gives a reference, so callers can fill or clear the slot itself. A context without a root is the
// root. The runtime must be initialised first, as the context is used unchecked.
void*& uuid_random_slot() {
    btkRtlContext* context = btk_rtl_context();
    btkRtlContext* root = context->root != nullptr ? context->root : context;
    return root->service_slots[kUuidRandomSlot];
}

int32_t uuid_startup() {
    int32_t status = btk_rtl_ensure_init();
    if (status != BTK_E_OK) {
        return status;
    }
    // The lock covers the lookup, the creation and the count together; otherwise two modules
    // starting at once could both find the slot empty and each store a record.
    thr_lib_lock();
    void*& slot = uuid_random_slot();
    auto* record = static_cast<UuidRandomRecord*>(slot);
    if (record == nullptr) {
        record = static_cast<UuidRandomRecord*>(getmem_null(sizeof(UuidRandomRecord)));
        if (record != nullptr) {
            *record = {-1, 1};
            slot = record;
        }
    } else {
        ++record->count;
    }
    // Also true for a shared record whose earlier open failed, so a later start tries again. The
    // close-on-exec flag keeps the descriptor out of programs this process launches.
    if (record != nullptr && record->handle < 0) {
        record->handle = btk_open("/dev/urandom", BTK_O_RDONLY | BTK_O_CLOEXEC);
    }
    thr_lib_unlock();
    if (record == nullptr) {
        return BTK_E_NO_MEMORY;
    }
    return record->handle >= 0 ? BTK_E_OK : BTK_E_SYSTEM_ERROR;
}

void uuid_shutdown() {
    thr_lib_lock();
    void*& slot = uuid_random_slot();
    auto* record = static_cast<UuidRandomRecord*>(slot);
    // With two starts the count is 2: the first stop leaves 1 and keeps the device open, the
    // second reaches 0, closes it and clears the slot, so a later start makes a new record.
    if (record != nullptr && --record->count <= 0) {
        if (record->handle >= 0) {
            btk_close(record->handle);
        }
        freemem(record);
        slot = nullptr;
    }
    thr_lib_unlock();
    // The start's runtime binding is released with it.
    btk_rtl_unbind();
}

int32_t uuid_ensure_started() {
    // A static initialiser runs once even when several threads arrive together; the others wait
    // for it. The first status is kept, so a failed start is what later calls get too.
    static const int32_t started = [] {
        int32_t status = btk_uuid_start();
        std::atexit(btk_uuid_stop);
        return status;
    }();
    return started;
}

bool uuid_random_bytes(unsigned char* out, int count) {
    auto* record = static_cast<UuidRandomRecord*>(uuid_random_slot());
    if (record == nullptr || record->handle < 0) {
        return false;
    }
    // A read may give fewer bytes than asked: 4 of 6 leaves 2 for the next round. End of file or
    // an error fails the whole call, with `out` possibly part filled.
    while (count > 0) {
        long got = btk_read(record->handle, out, static_cast<size_t>(count));
        if (got <= 0) {
            return false;
        }
        out += got;
        count -= static_cast<int>(got);
    }
    return true;
}

// Loads "nil", makes the UUID and exports its 16 bytes.
int32_t uuid_make_into(unsigned char out[16], unsigned int mode, const uuid_t* name_space, const char* name) {
    // Each step runs only if the one before succeeded, and errors are returned after uuid_destroy,
    // so the object is released on success and failure alike.
    uuid_t* made = nullptr;
    uuid_rc_t rc = uuid_create(&made);
    if (rc != UUID_RC_OK) {
        return uuid_map_result(rc);
    }
    rc = uuid_load(made, "nil");
    if (rc == UUID_RC_OK) {
        // uuid_make is variadic: the name-based versions read a namespace and a name after the
        // mode, the others read nothing more.
        rc = name_space != nullptr ? uuid_make(made, mode, name_space, name) : uuid_make(made, mode);
    }
    unsigned char bytes[kUuidBytes];
    // A non-null data pointer makes the library write into this buffer instead of allocating one;
    // `size` tells it the room.
    void* data = bytes;
    size_t size = sizeof bytes;
    if (rc == UUID_RC_OK) {
        rc = uuid_export(made, UUID_FMT_BIN, &data, &size);
    }
    uuid_destroy(made);
    if (rc != UUID_RC_OK) {
        return uuid_map_result(rc);
    }
    std::memcpy(out, bytes, sizeof bytes);
    return BTK_E_OK;
}

bool uuid_is_nil(const unsigned char* uuid) {
    for (int i = 0; i < kUuidBytes; ++i) {
        if (uuid[i] != 0) {
            return false;
        }
    }
    return true;
}

int uuid_hex_value(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Reads 2 × count hexadecimal digits as bytes.
bool uuid_read_hex_bytes(const char* text, int count, unsigned char* out) {
    // The caller must have checked that 2 × count characters are there. "7f" gives 7 * 16 + 15 =
    // 127. A bad digit stops the loop with earlier bytes already written, so `out` should be a
    // scratch buffer.
    for (int i = 0; i < count; ++i) {
        int high = uuid_hex_value(text[2 * i]);
        int low = uuid_hex_value(text[2 * i + 1]);
        if (high < 0 || low < 0) {
            return false;
        }
        out[i] = static_cast<unsigned char>(high * 16 + low);
    }
    return true;
}

int32_t uuid_decimal_text(const unsigned char* uuid, char* out, size_t out_size) {
    uuid_t* value = nullptr;
    uuid_rc_t rc = uuid_create(&value);
    if (rc != UUID_RC_OK) {
        return uuid_map_result(rc);
    }
    rc = uuid_import(value, UUID_FMT_BIN, uuid, kUuidBytes);
    void* data = out;
    size_t size = out_size;
    if (rc == UUID_RC_OK) {
        // Written as one decimal integer. The largest 128-bit value has 39 digits, so `out` needs
        // 40 bytes with the terminator.
        rc = uuid_export(value, UUID_FMT_SIV, &data, &size);
    }
    uuid_destroy(value);
    return uuid_map_result(rc);
}

} // namespace

int32_t btk_uuid_start() {
    return btk_module_start(&uuid_module, uuid_startup);
}

void btk_uuid_stop() {
    btk_module_stop(&uuid_module, uuid_shutdown);
}

int32_t btk_uuid_state() {
    return uuid_module.state.load();
}

int32_t btkUuidCreate(unsigned char out[16], int32_t version, int32_t multicast) {
    // Arguments are checked before the start, so a bad call does not open the device.
    if (out == nullptr || (version != 1 && version != 4)) {
        return BTK_E_INVALID_ARG;
    }
    int32_t status = uuid_ensure_started();
    if (status != BTK_E_OK) {
        return status;
    }
    if (version == 4) {
        return uuid_make_into(out, UUID_MAKE_V4, nullptr, nullptr);
    }
    // Built apart from `out`, because the random read below can still fail after the library has
    // succeeded.
    unsigned char made[kUuidBytes];
    status = uuid_make_into(made, multicast ? (UUID_MAKE_V1 | UUID_MAKE_MC) : UUID_MAKE_V1, nullptr, nullptr);
    if (status != BTK_E_OK) {
        return status;
    }
    // The node never carries a hardware address: six random bytes, marked
    // multicast and locally administered.
    if (!uuid_random_bytes(made + kUuidNodeOffset, kUuidNodeBytes)) {
        return BTK_E_SYSTEM_ERROR;
    }
    // Sets the two low bits of the node's first byte: 0x50 becomes 0x53.
    made[kUuidNodeOffset] |= 0x03;
    std::memcpy(out, made, sizeof made);
    return BTK_E_OK;
}

int32_t btkUuidCreateNamed(unsigned char out[16], int32_t version, const char* name_space, const char* name) {
    if (out == nullptr || name_space == nullptr || name == nullptr || (version != 3 && version != 5)) {
        return BTK_E_INVALID_ARG;
    }
    int32_t status = uuid_ensure_started();
    if (status != BTK_E_OK) {
        return status;
    }
    uuid_t* space = nullptr;
    uuid_rc_t rc = uuid_create(&space);
    if (rc != UUID_RC_OK) {
        return uuid_map_result(rc);
    }
    // The namespace may be one of the library's own names, such as "ns:DNS"; if it is unknown
    // there, it is read as the text of a UUID. The same namespace, name and version give the same
    // UUID each time.
    rc = uuid_load(space, name_space);
    if (rc != UUID_RC_OK) {
        rc = uuid_import(space, UUID_FMT_STR, name_space, std::strlen(name_space));
    }
    status = rc == UUID_RC_OK ? uuid_make_into(out, version == 3 ? UUID_MAKE_V3 : UUID_MAKE_V5, space, name)
                              : uuid_map_result(rc);
    uuid_destroy(space);
    return status;
}

int32_t btkUuidToString(char* text, int32_t size, int32_t* length, const unsigned char* uuid, int32_t kind,
                        int32_t upper) {
    if (text == nullptr || uuid == nullptr ||
        (kind != BTK_UUID_DASHED && kind != BTK_UUID_DECIMAL && kind != BTK_UUID_COMPACT)) {
        return BTK_E_INVALID_ARG;
    }
    // Holds the longest form, 39 decimal digits, with its terminator; the dashed form takes 36
    // characters.
    char formatted[48];
    if (kind == BTK_UUID_DECIMAL) {
        int32_t status = uuid_decimal_text(uuid, formatted, sizeof formatted);
        if (status != BTK_E_OK) {
            return status;
        }
    } else {
        const unsigned char* u = uuid;
        // The first three fields are put together with the high byte first, whatever the machine's
        // byte order: 12 34 56 78 prints as 12345678.
        unsigned long time_low = (static_cast<unsigned long>(u[0]) << 24) |
                                 (static_cast<unsigned long>(u[1]) << 16) |
                                 (static_cast<unsigned long>(u[2]) << 8) | u[3];
        unsigned time_mid = (u[4] << 8) | u[5];
        unsigned time_hi = (u[6] << 8) | u[7];
        const char* format;
        if (kind == BTK_UUID_DASHED) {
            format = upper ? "%08lX-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X"
                           : "%08lx-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x";
        } else {
            format = upper ? "%08lX%04X%04X%02X%02X%02X%02X%02X%02X%02X%02X"
                           : "%08lx%04x%04x%02x%02x%02x%02x%02x%02x%02x%02x";
        }
        std::snprintf(formatted, sizeof formatted, format, time_low, time_mid, time_hi, u[8], u[9], u[10],
                      u[11], u[12], u[13], u[14], u[15]);
    }
    int32_t count = static_cast<int32_t>(std::strlen(formatted));
    // `size` counts the terminator, so a dashed UUID needs 37. When it is too small, neither
    // `text` nor `length` is changed.
    if (size < count + 1) {
        return BTK_E_BUFFER_OVERFLOW;
    }
    std::memcpy(text, formatted, static_cast<size_t>(count) + 1);
    if (length != nullptr) {
        *length = count;
    }
    return BTK_E_OK;
}

int32_t btkUuidFromString(const char* text, int32_t length, int32_t kind, unsigned char out[16],
                          const char** end) {
    if (text == nullptr || out == nullptr ||
        (kind != BTK_UUID_DASHED && kind != BTK_UUID_DECIMAL && kind != BTK_UUID_COMPACT)) {
        return BTK_E_INVALID_ARG;
    }
    // A negative length means the text ends at its terminator; otherwise no terminator is needed.
    size_t available = length < 0 ? std::strlen(text) : static_cast<size_t>(length);
    unsigned char bytes[kUuidBytes];
    const char* stop = text;
    if (kind == BTK_UUID_DASHED) {
        // Longer text is accepted: only the first 36 characters are read, and `end` tells the
        // caller where the rest begins.
        if (available < 36) {
            return BTK_E_INVALID_SIZE;
        }
        // Pairs of text offset and byte count. The counts add up to 16, and the gaps between the
        // groups are the dashes at 8, 13, 18 and 23.
        static constexpr int kGroups[5][2] = {{0, 4}, {9, 2}, {14, 2}, {19, 2}, {24, 6}};
        if (text[8] != '-' || text[13] != '-' || text[18] != '-' || text[23] != '-') {
            return BTK_E_INVALID_ARG;
        }
        int at = 0;
        for (const auto& group : kGroups) {
            if (!uuid_read_hex_bytes(text + group[0], group[1], bytes + at)) {
                return BTK_E_INVALID_ARG;
            }
            at += group[1];
        }
        stop = text + 36;
    } else if (kind == BTK_UUID_COMPACT) {
        if (available < 32) {
            return BTK_E_INVALID_SIZE;
        }
        if (!uuid_read_hex_bytes(text, kUuidBytes, bytes)) {
            return BTK_E_INVALID_ARG;
        }
        stop = text + 32;
    } else {
        if (available < 1) {
            return BTK_E_INVALID_SIZE;
        }
        const char* limit = text + available;
        // Leading white space is skipped in the decimal form only; the other two must start with a
        // digit.
        while (stop < limit && std::isspace(static_cast<unsigned char>(*stop))) {
            ++stop;
        }
        unsigned __int128 value = 0;
        const unsigned __int128 most = ~static_cast<unsigned __int128>(0);
        const char* first_digit = stop;
        while (stop < limit && *stop >= '0' && *stop <= '9') {
            unsigned digit = static_cast<unsigned>(*stop - '0');
            // Tests for overflow before multiplying. If the limit were 255, value 25 would take a
            // 5, as (255 - 5) / 10 is 25, but not a 6, as (255 - 6) / 10 is 24. The digit that
            // does not fit is left unread and `end` points at it.
            if (value > (most - digit) / 10) {
                break;
            }
            value = value * 10 + digit;
            ++stop;
        }
        // Without this, text with no digits would pass as the value 0, the nil UUID.
        if (stop == first_digit) {
            return BTK_E_INVALID_ARG;
        }
        // Fills from the last byte back, so the lowest byte ends up last: 258 gives 1 in byte 14
        // and 2 in byte 15.
        for (int i = kUuidBytes - 1; i >= 0; --i) {
            bytes[i] = static_cast<unsigned char>(value & 0xFF);
            value >>= 8;
        }
    }
    std::memcpy(out, bytes, sizeof bytes);
    if (end != nullptr) {
        *end = stop;
    }
    return BTK_E_OK;
}

int32_t btkUuidCompare(const unsigned char* a, const unsigned char* b) {
    static const unsigned char kNil[kUuidBytes] = {};
    // A null pointer counts as the nil UUID and so sorts before any other value. memcmp promises
    // only a sign, which is reduced to -1, 0 or 1.
    int order = std::memcmp(a != nullptr ? a : kNil, b != nullptr ? b : kNil, kUuidBytes);
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

int32_t btkUuidEqual(const unsigned char* a, const unsigned char* b) {
    // Also covers two null pointers.
    if (a == b) {
        return 1;
    }
    if (a == nullptr || b == nullptr) {
        // Exactly one is null here, and it equals the other only if that one is nil, in agreement
        // with btkUuidCompare.
        return uuid_is_nil(a != nullptr ? a : b) ? 1 : 0;
    }
    return std::memcmp(a, b, kUuidBytes) == 0 ? 1 : 0;
}

void btkUuidCopy(unsigned char destination[16], const unsigned char source[16]) {
    // Both pointers must be valid and the two ranges must not overlap, as memcpy requires.
    std::memcpy(destination, source, kUuidBytes);
}
