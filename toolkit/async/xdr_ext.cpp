/*
 * Encodes, decodes and frees strings, wide strings, doubles, pointers and arrays on XDR streams,
 * with one function per data shape that branches on the stream's x_op. The container coders write
 * a count or a presence flag and then hand each entry to an element coder, so coders nest. Two
 * bound hooks supply the peer's version, which picks wire formats, and the transcoding switch,
 * which routes text through the legacy encoding. Both ends must agree on these and on the double
 * order, because the stream does not record them. Blocks come from getmem or the xar and har
 * allocators, except for the narrow strings that follow the RPC library's own heap.
 */
#include "toolkit/async/xdr_ext.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "basictk/rtlcore/srcwrappers/wrappers.h"
#include "coretools/bind.h"
#include "coretools/ctwcfun/ct_convert.h"
#include "coretools/ctwcfun/redir_printf.h"
#include "coretools/dbg_err.h"
#include "coretools/unicode/encode.h"
#include "coretools/unicode/entry_points.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Nonzero sends the high word of a double first, 0 the low word.
int double_order = 1;
// When this is nonzero, text that cannot be converted becomes an empty string instead of failing
// the call.
int lossy_allowed = 0;

// Peers from this version on take wide strings whole; older ones in multibyte pieces.
constexpr int32_t kWholeWideStringVersion = 282006391;
// Peers above this version receive an empty array as empty rather than as none.
constexpr int32_t kEmptyArrayVersion = 302009450;
constexpr int kPieceChars = 80;
constexpr int32_t kArrayGrowth = 16;
constexpr u_int kPieceBytes = 324;

// Conversion results that still give usable text.
bool conversion_usable(int32_t result) {
    return result == 0 || result == 65;
}

// Memory streams know how many bytes are left; a count that the rest of the buffer cannot hold is
// refused before anything is allocated. libtirpc uses one table for aligned and one for unaligned
// buffers.
bool is_memory_stream(const XDR* xdrs) {
    static XDR aligned, unaligned;
    alignas(8) static char buffer[16];
    // The static initialiser runs once, on first use. The buffer is aligned to 8, so buffer + 1 is
    // certain to be misaligned and makes the library pick its other operations table.
    static const bool made = [] {
        xdrmem_create(&aligned, buffer, 8, XDR_DECODE);
        xdrmem_create(&unaligned, buffer + 1, 8, XDR_DECODE);
        return true;
    }();
    (void)made;
    return xdrs->x_ops == aligned.x_ops || xdrs->x_ops == unaligned.x_ops;
}

// Encoding, freeing and streams that are not in memory pass unchecked, because x_handy does not
// mean "bytes left" for them; callers therefore test a fixed limit as well. The 64-bit parameter
// keeps a product of count and size from wrapping before the comparison.
bool wire_holds(XDR* xdrs, uint64_t bytes) {
    return xdrs->x_op != XDR_DECODE || !is_memory_stream(xdrs) || bytes <= xdrs->x_handy;
}

using peer_hook_fn = int32_t (*)();

int32_t call_hook(const char* name, peer_hook_fn* cached) {
    // Only a successful lookup is cached. While the name is unbound each call answers 0 and looks
    // again, so a hook bound later is still picked up.
    if (*cached == nullptr) {
        if (!ozm_is_bound(name)) {
            return 0;
        }
        *cached = ozm_call_as<peer_hook_fn>(name);
    }
    return (*cached)();
}

// The growable-array coders look for the version hook once: an unbound hook stays unbound for them.
int32_t array_peer_version() {
    // An answer of 0 lies below kEmptyArrayVersion, so without the hook a decoded empty array
    // becomes a null pointer.
    static const bool bound = ozm_is_bound("get_cur_frnpgm_version") != 0;
    return bound ? xdr_ozm_peer_version() : 0;
}

void out_of_memory(const char* text) {
    redir_fprintf(btk_stderr(), "%s", text);
}

// Narrow text as it goes on the wire: converted to the legacy encoding when transcoding is on.
// False when the conversion fails and lossy conversion is not allowed.
bool outgoing_text(const char* text, std::string* wire) {
    if (!xdr_ozm_transcoding()) {
        wire->assign(text);
        return true;
    }
    const int32_t length = static_cast<int32_t>(std::strlen(text));
    // The buffer allows four output bytes for each input byte plus 8, so 10 bytes of text get 48.
    // The string is cut to the converted length afterwards.
    wire->assign(static_cast<size_t>(length) * 4 + 8, '\0');
    int32_t out_length = 0;
    int32_t lossy = 0;
    const int32_t result = btk_mbs_to_legacy(wire->data(), static_cast<int32_t>(wire->size()), &out_length,
                                             text, length, 1, &lossy);
    if (!conversion_usable(result)) {
        // The text is emptied in either case; the return value tells whether the caller may send
        // it like that.
        wire->clear();
        return lossy_allowed != 0;
    }
    wire->resize(static_cast<size_t>(out_length));
    return true;
}

// Received text converted back from the legacy encoding into `out` (capacity bytes).
bool incoming_text(const char* wire, int32_t length, char* out, int32_t capacity, bool accept_short) {
    int32_t out_length = 0;
    const int32_t result = btk_mbs_from_legacy(out, capacity, &out_length, wire, length);
    // Result 68 is accepted only for callers that pass accept_short, which here is
    // xdr_ozm_string_inplace with its buffer of fixed size.
    if (!conversion_usable(result) && !(accept_short && result == 68)) {
        out[0] = '\0';
        return lossy_allowed != 0;
    }
    // When the converted text fills the buffer, its last byte gives way to the terminator: with a
    // capacity of 16 and a length of 16, out[15] is set to 0.
    out[out_length < capacity ? out_length : capacity - 1] = '\0';
    return true;
}

u_int wide_length(const char16_t* text) {
    u_int n = 0;
    while (text[n] != 0) {
        ++n;
    }
    return n;
}

// Puts a decoded wide text of `units` code units (terminator included) into the caller's block,
// reusing a block it already holds only when the text fits in it.
bool place_wide(char16_t** text, const char16_t* units, u_int count) {
    // The count must be at least 1, because the last unit is overwritten with the terminator
    // below. A block the caller holds is never enlarged: five units need 10 bytes, and a smaller
    // block fails the call.
    const uint64_t bytes = static_cast<uint64_t>(count) * 2;
    if (*text != nullptr) {
        if (static_cast<uint64_t>(getmem_size(*text)) < bytes) {
            return false;
        }
    } else {
        *text = static_cast<char16_t*>(getmem(static_cast<int32_t>(bytes)));
        if (*text == nullptr) {
            return false;
        }
    }
    std::memcpy(*text, units, bytes);
    (*text)[count - 1] = 0;
    return true;
}

// A counted run of wide units from the wire, checked against the limit and the bytes left before any
// allocation; empty for a count of 0.
bool decode_wide_units(XDR* xdrs, std::u16string* units) {
    u_int count = 0;
    if (!xdr_u_int(xdrs, &count)) {
        return false;
    }
    if (count == 0) {
        units->clear();
        return true;
    }
    // The limit also keeps count * 2 within u_int for the read below.
    if (count > kOzmXdrMaxTextBytes / 2 || !wire_holds(xdrs, static_cast<uint64_t>(count) * 2)) {
        return false;
    }
    units->assign(count, u'\0');
    // xdr_opaque copies bytes as they are and pads them to a multiple of four, so the units arrive
    // in the sender's byte order.
    return xdr_opaque(xdrs, reinterpret_cast<char*>(units->data()), count * 2) != 0;
}

// Sends a wide text as one count, terminator included, followed by its units. Null travels as
// count 0 and an empty string as count 1, so the two stay distinct; "AB" is count 3 and 6 bytes,
// padded to 8. Decoding a count of 0 succeeds without touching the caller's pointer.
bool wstring_whole(XDR* xdrs, char16_t** text) {
    const bool transcode = xdr_ozm_transcoding() != 0;
    if (xdrs->x_op == XDR_ENCODE) {
        std::u16string wire;
        if (*text != nullptr) {
            wire.assign(*text, wide_length(*text));
            if (transcode) {
                std::u16string legacy(wire.size() + 1, u'\0');
                int32_t length = 0;
                int32_t lossy = 0;
                const int32_t result =
                    btk_wcs_to_legacy(legacy.data(), static_cast<int32_t>(legacy.size()), &length,
                                      wire.data(), static_cast<int32_t>(wire.size()), 1, &lossy);
                if (!conversion_usable(result) && !lossy_allowed) {
                    return xdr_ozmdev_fail();
                }
                // A failed conversion that is allowed as lossy leaves an empty string, which is
                // still sent as count 1 and not as null.
                legacy.resize(conversion_usable(result) ? static_cast<size_t>(length) : 0);
                wire = legacy;
            }
        }
        u_int count = *text != nullptr ? static_cast<u_int>(wire.size()) + 1 : 0;
        if (!xdr_u_int(xdrs, &count)) {
            return 0;
        }
        // One unit more than wire.size() is read on purpose: the string keeps a terminator right
        // behind its last unit.
        return count == 0 || xdr_opaque(xdrs, reinterpret_cast<char*>(wire.data()), count * 2);
    }
    std::u16string units;
    if (!decode_wide_units(xdrs, &units)) {
        return 0;
    }
    if (units.empty()) {
        return 1;
    }
    u_int count = static_cast<u_int>(units.size());
    // The peer's last unit is replaced by a terminator, so wide_length below cannot run past the
    // received units.
    units[count - 1] = 0;
    if (transcode) {
        std::u16string back(count * 2 + 2, u'\0');
        int32_t length = 0;
        const int32_t result =
            btk_wcs_from_legacy(back.data(), static_cast<int32_t>(back.size()), &length, units.data(),
                                static_cast<int32_t>(wide_length(units.data())));
        if (!conversion_usable(result)) {
            if (!lossy_allowed) {
                return xdr_ozmdev_fail();
            }
            length = 0;
        }
        back.resize(static_cast<size_t>(length));
        // The converted text can differ in length from the received one, so the terminator is
        // added anew and the count taken again before the block is sized.
        back.push_back(0);
        units = back;
        count = static_cast<u_int>(units.size());
    }
    return place_wide(text, units.data(), count);
}

// One piece of at most 80 wide characters as multibyte text with its terminator.
bool piece_to_multibyte(const char16_t* piece, int units, std::string* out) {
    // A piece from the middle of a text has no terminator after its 80th unit, so it is copied
    // into a string that has one. Without transcoding it needs at most 80 * 3 + 1 = 241 bytes of
    // the buffer.
    std::u16string part(piece, static_cast<size_t>(units));
    char buffer[kPieceBytes];
    if (xdr_ozm_transcoding()) {
        int32_t length = 0;
        const int32_t result = btk_wcs_to_legacy_mb(buffer, static_cast<int32_t>(sizeof buffer) - 1, &length,
                                                    part.c_str(), units, nullptr, 0);
        if (!conversion_usable(result)) {
            if (!lossy_allowed) {
                return false;
            }
            length = 0;
        }
        out->assign(buffer, static_cast<size_t>(length));
    } else {
        // At most 3 bytes per UTF-16 unit: 80 units fit the piece buffer.
        if (ct_wcs_to_mbs(buffer, part.c_str()) == nullptr) {
            if (!lossy_allowed) {
                return false;
            }
            buffer[0] = '\0';
        }
        out->assign(buffer);
    }
    out->push_back('\0');
    return true;
}

// Older peers get the total unit count, terminator included, and then pieces that each carry their
// own byte count and multibyte text. The total counts wide units, not bytes, so the decoder can
// tell from it alone when the last piece has arrived.
bool wstring_pieces(XDR* xdrs, char16_t** text) {
    if (xdrs->x_op == XDR_ENCODE) {
        u_int count = *text != nullptr ? wide_length(*text) + 1 : 0;
        if (!xdr_u_int(xdrs, &count)) {
            return 0;
        }
        u_int left = count;
        const char16_t* at = *text;
        // The final terminator unit is counted but never sent as a unit. A text of 100 units has
        // count 101 and goes out as 80 and then 20; one of 80 units has count 81 and needs a
        // single piece, since the loop ends with one unit left.
        while (left > 1) {
            const u_int take = left > kPieceChars ? kPieceChars : left;
            const int units = static_cast<int>(take == left ? take - 1 : take);
            std::string piece;
            if (!piece_to_multibyte(at, units, &piece)) {
                return xdr_ozmdev_fail();
            }
            u_int bytes = static_cast<u_int>(piece.size());
            if (!xdr_u_int(xdrs, &bytes) || !xdr_opaque(xdrs, piece.data(), bytes)) {
                return 0;
            }
            at += take;
            left -= take;
        }
        return 1;
    }
    u_int count = 0;
    if (!xdr_u_int(xdrs, &count)) {
        return 0;
    }
    if (count == 0) {
        return 1;
    }
    if (count > kOzmXdrMaxTextBytes / 2) {
        return 0;
    }
    // Every piece is read, also into a block the caller holds, so none is left in the stream.
    std::u16string units;
    // A count of 1 skips the loop and gives an empty string. Otherwise pieces are added until only
    // the terminator is outstanding.
    while (units.size() + 1 < count) {
        u_int bytes = 0;
        // The upper bound keeps the read and the added terminator inside the piece buffer, which
        // is one byte longer than kPieceBytes.
        if (!xdr_u_int(xdrs, &bytes) || bytes == 0 || bytes > kPieceBytes) {
            return 0;
        }
        char piece[kPieceBytes + 1];
        if (!xdr_opaque(xdrs, piece, bytes)) {
            return 0;
        }
        piece[bytes] = '\0';
        char narrow[2 * kPieceBytes + 2];
        const char* source = piece;
        if (xdr_ozm_transcoding()) {
            if (!incoming_text(piece, static_cast<int32_t>(std::strlen(piece)), narrow, sizeof narrow,
                               false)) {
                return xdr_ozmdev_fail();
            }
            source = narrow;
        }
        char16_t wide[2 * kPieceBytes + 2];
        if (ct_mbs_to_wcs(wide, source) == nullptr) {
            return 0;
        }
        const u_int got = wide_length(wide);
        // A piece without units would let the loop turn without progress, so it is refused, as is
        // one longer than a sender would cut.
        if (got == 0 || got > kPieceChars) {
            return 0;
        }
        units.append(wide, got);
    }
    // The last piece may overshoot: with a count of 50 and a piece of 80 units the sum is 81, and
    // the text is refused.
    if (units.size() + 1 != count) {
        return 0;
    }
    units.push_back(0);
    return place_wide(text, units.data(), count);
}

} // namespace

extern "C" {

bool_t xdr_ozmdev_fail() {
    // The 0 returned afterwards lets a coder report the bad call and fail in a single return
    // statement.
    dbg_err_crash("xdr_ozmdev_fail", "Got a bad xdr call.");
    return 0;
}

int xdr_double_order_set(int more_significant_first) {
    const int previous = double_order;
    double_order = more_significant_first;
    return previous;
}

int xdr_double_order_get() {
    return double_order;
}

int xdr_lossy_set(int allowed) {
    const int previous = lossy_allowed;
    lossy_allowed = allowed;
    return previous;
}

int xdr_lossy_get() {
    return lossy_allowed;
}

int32_t xdr_ozm_peer_version() {
    static peer_hook_fn hook = nullptr;
    return call_hook("get_cur_frnpgm_version", &hook);
}

// Only an answer of exactly 1 turns transcoding on; an unbound hook answers 0 and leaves it off.
int xdr_ozm_transcoding() {
    static peer_hook_fn hook = nullptr;
    return call_hook("get_cur_frnpgm_transcode", &hook) == 1;
}

// Codes an object that has to be present, with no flag on the wire. A null pointer is allocated
// when decoding, refused when encoding and ignored when freeing. If the element coder fails while
// decoding, the block stays in *object, so a later pass with XDR_FREE can release it.
bool_t xdr_ozm_reference(XDR* xdrs, void** object, u_int size, ozm_xdr_coder element) {
    if (*object == nullptr) {
        if (xdrs->x_op == XDR_FREE) {
            return 1;
        }
        if (xdrs->x_op != XDR_DECODE) {
            return 0;
        }
        *object = getmem(static_cast<int32_t>(size));
        if (*object == nullptr) {
            out_of_memory("xdr_reference: out of memory\n");
            return 0;
        }
    }
    // When freeing, the element coder runs first, because it needs the object to reach the blocks
    // that hang from it.
    const bool_t ok = element(xdrs, *object);
    if (xdrs->x_op == XDR_FREE) {
        freemem(*object);
        *object = nullptr;
    }
    return ok;
}

bool_t xdr_ozm_pointer(XDR* xdrs, void** object, u_int size, ozm_xdr_coder element) {
    bool_t present = *object != nullptr;
    // Encoding writes the flag taken from the pointer, decoding replaces it with the peer's, and
    // freeing leaves it as it is.
    if (!xdr_bool(xdrs, &present)) {
        return 0;
    }
    if (!present) {
        *object = nullptr;
        return 1;
    }
    return xdr_ozm_reference(xdrs, object, size, element);
}

// Codes a presence flag and then the object, if there is one. With caller_allocates set, the
// element coder gets the address of the pointer instead of the object and does the allocating and
// releasing itself; otherwise this function owns the block and the coder sees only its contents.
bool_t xdr_ozm_optional(XDR* xdrs, void** object, u_int size, ozm_xdr_coder element, int caller_allocates) {
    if (xdrs->x_op == XDR_FREE) {
        if (*object != nullptr) {
            if (element != nullptr) {
                element(xdrs, caller_allocates ? static_cast<void*>(object) : *object);
            }
            if (!caller_allocates) {
                freemem_and_clear(object);
            }
        }
        return 1;
    }
    bool_t present = *object != nullptr;
    if (!xdr_bool(xdrs, &present)) {
        return 0;
    }
    if (!present) {
        *object = nullptr;
        return 1;
    }
    // A pointer that is not null is decoded into as it stands, so callers must start from null to
    // get a new block.
    if (xdrs->x_op == XDR_DECODE && *object == nullptr && !caller_allocates) {
        *object = getmem(static_cast<int32_t>(size));
        if (*object == nullptr) {
            return 0;
        }
    }
    if (element == nullptr) {
        // Without an element coder the object travels as counted raw bytes: with size 8 that is
        // the flag, a length of 8 and the 8 bytes, 16 in all.
        u_int length = size;
        return xdr_bytes(xdrs, reinterpret_cast<char**>(object), &length, size);
    }
    return element(xdrs, caller_allocates ? static_cast<void*>(object) : *object);
}

// Codes a vector whose length is not on the wire, so both ends must pass the same count. When
// decoding into a null pointer, the size is tested in 64 bits first, which keeps the narrower
// multiplication for getmem from wrapping.
bool_t xdr_ref2vector(XDR* xdrs, void** object, u_int count, u_int size, ozm_xdr_coder element) {
    if (*object == nullptr) {
        if (xdrs->x_op == XDR_FREE) {
            return 1;
        }
        if (xdrs->x_op != XDR_DECODE || static_cast<uint64_t>(count) * size > kOzmXdrMaxTextBytes ||
            !wire_holds(xdrs, static_cast<uint64_t>(count) * 4)) {
            return 0;
        }
        *object = getmem(static_cast<int32_t>(count * size));
        // A vector of size 0 may end up with a null block, which is no failure because no element
        // is touched.
        if (*object == nullptr && count * size > 0) {
            out_of_memory("xdr_ref2vector: out of memory\n");
            return 0;
        }
    }
    const bool_t ok =
        xdr_vector(xdrs, static_cast<char*>(*object), count, size, reinterpret_cast<xdrproc_t>(element));
    if (xdrs->x_op == XDR_FREE) {
        freemem_and_clear(object);
    }
    return ok;
}

bool_t xdr_ozm_pointer2vector(XDR* xdrs, void** object, u_int count, u_int size, ozm_xdr_coder element) {
    bool_t present = *object != nullptr;
    if (xdrs->x_op != XDR_FREE && !xdr_bool(xdrs, &present)) {
        return 0;
    }
    if (!present) {
        *object = nullptr;
        return 1;
    }
    return xdr_ref2vector(xdrs, object, count, size, element);
}

// Codes a count and then that many elements placed side by side. When freeing, the caller's *count
// says how many elements to visit, so it must still match the array; the array itself is released
// even if an element coder fails on the way.
bool_t xdr_array_ulmar(XDR* xdrs, void** array, u_int* count, u_int element_size, ozm_xdr_coder element) {
    u_int n = *count;
    if (xdrs->x_op == XDR_ENCODE && *array == nullptr && n > 0) {
        dbg_err_crash("xdr_array_ulmar", "received null array while number of elements is greater than zero");
        // The stream has to stay consistent if execution goes on after the report, so the missing
        // array is sent as an empty one.
        n = 0;
    }
    if (!xdr_u_int(xdrs, &n)) {
        return 0;
    }
    if (xdrs->x_op == XDR_DECODE) {
        // Every element takes at least one 4-byte unit on the wire.
        if (static_cast<uint64_t>(n) * element_size > kOzmXdrMaxTextBytes ||
            !wire_holds(xdrs, static_cast<uint64_t>(n) * 4)) {
            return 0;
        }
        *count = n;
    }
    if (*array == nullptr) {
        if (xdrs->x_op != XDR_DECODE || n == 0) {
            return 1;
        }
        *array = getmem(static_cast<int32_t>(n * element_size));
        if (*array == nullptr) {
            return 0;
        }
    }
    bool_t ok = 1;
    char* base = static_cast<char*>(*array);
    for (u_int i = 0; i < n && ok; ++i) {
        ok = element(xdrs, base + static_cast<size_t>(i) * element_size);
    }
    if (xdrs->x_op == XDR_FREE) {
        freemem_and_clear(array);
    }
    return ok;
}

bool_t xdr_ozm_pointer_xarray(XDR* xdrs, void** array, u_int size, ozm_xdr_coder element,
                              ozm_xdr_coder count_coder, int count) {
    // A negative count argument asks the array itself for its length. Null arrays count as 0, and
    // decoding starts at 0 because the peer supplies the number.
    int32_t n =
        xdrs->x_op == XDR_DECODE ? 0 : (*array != nullptr ? (count >= 0 ? count : xar_count(array)) : 0);
    if (xdrs->x_op != XDR_FREE && !count_coder(xdrs, &n)) {
        return 0;
    }
    if (xdrs->x_op == XDR_DECODE) {
        if (n < 0 || n > static_cast<int32_t>(kOzmXdrMaxArrayCount) ||
            !wire_holds(xdrs, static_cast<uint64_t>(n) * 4)) {
            return 0;
        }
        *array = n > 0 ? xar_alloc(n, static_cast<int32_t>(sizeof(void*)), kArrayGrowth) : nullptr;
        if (n > 0 && *array == nullptr) {
            return 0;
        }
    }
    void** slots = static_cast<void**>(*array);
    // Each slot is coded as a flag with an optional object. The loop relies on new slots being
    // null, since xdr_ozm_pointer allocates only for a null slot. A failure leaves the array with
    // the caller, who can then free what was decoded so far.
    for (int32_t i = 0; i < n && slots != nullptr; ++i) {
        if (!xdr_ozm_pointer(xdrs, &slots[i], size, element)) {
            return 0;
        }
    }
    if (xdrs->x_op == XDR_FREE && *array != nullptr) {
        xar_free(array);
    }
    return 1;
}

bool_t xdr_ozm_har(XDR* xdrs, void** har, int element_size, ozm_xdr_coder element, int count) {
    if (element_size <= 0 || element_size > 65535) {
        return 0;
    }
    // Freeing releases the array as a whole and does not run the element coder.
    if (xdrs->x_op == XDR_FREE) {
        if (*har != nullptr) {
            har_free(har);
        }
        return 1;
    }
    int32_t n = 0;
    if (xdrs->x_op == XDR_ENCODE) {
        n = *har == nullptr ? 0 : (count >= 0 ? count : har_count(har));
    }
    if (!xdr_int(xdrs, &n)) {
        return 0;
    }
    if (xdrs->x_op == XDR_ENCODE) {
        for (int32_t i = 0; i < n; ++i) {
            int32_t chunk = 0, offset = 0;
            if (!element(xdrs, har_access(har, i, &chunk, &offset))) {
                return 0;
            }
        }
        return 1;
    }
    if (n < 0 || n > static_cast<int32_t>(kOzmXdrMaxArrayCount) ||
        !wire_holds(xdrs, static_cast<uint64_t>(n) * 4)) {
        return 0;
    }
    *har = har_alloc(element_size, kArrayGrowth);
    if (*har == nullptr) {
        return 0;
    }
    std::string element_bytes(static_cast<size_t>(element_size), '\0');
    for (int32_t i = 0; i < n; ++i) {
        // The scratch element is cleared each time because nested coders take a pointer that is
        // not null for a block to reuse. Without this, the second element would be decoded into
        // blocks that belong to the first.
        std::fill(element_bytes.begin(), element_bytes.end(), '\0');
        if (!element(xdrs, element_bytes.data())) {
            return 0;
        }
        har_append(har, 1, element_bytes.data());
    }
    return 1;
}

// Uses the usual XDR string layout, a length without terminator and then the bytes, so "abc" is
// length 3 and one byte of padding. The length limit applies to the text as it travels, after
// conversion. Null cannot be encoded.
bool_t xdr_ozm_string(XDR* xdrs, char** text, u_int max_length) {
    if (xdrs->x_op == XDR_FREE) {
        std::free(*text);
        *text = nullptr;
        return 1;
    }
    if (xdrs->x_op == XDR_ENCODE) {
        if (*text == nullptr) {
            return 0;
        }
        std::string wire;
        if (!outgoing_text(*text, &wire)) {
            return xdr_ozmdev_fail();
        }
        u_int length = static_cast<u_int>(wire.size());
        if (length > max_length) {
            return 0;
        }
        return xdr_u_int(xdrs, &length) && xdr_opaque(xdrs, wire.data(), length);
    }
    u_int length = 0;
    if (!xdr_u_int(xdrs, &length) || length > max_length || length >= kOzmXdrMaxTextBytes ||
        !wire_holds(xdrs, length)) {
        return 0;
    }
    std::string wire(length, '\0');
    if (!xdr_opaque(xdrs, wire.data(), length)) {
        return 0;
    }
    // The text ends at its first zero byte, even if the peer's length says more.
    wire.resize(std::strlen(wire.c_str()));
    if (xdr_ozm_transcoding()) {
        std::string back(wire.size() * 2 + 1, '\0');
        if (!incoming_text(wire.data(), static_cast<int32_t>(wire.size()), back.data(),
                           static_cast<int32_t>(back.size()), false)) {
            return xdr_ozmdev_fail();
        }
        back.resize(std::strlen(back.c_str()));
        wire = back;
    }
    if (*text == nullptr) {
        // The runtime's heap, as the RPC library's own string coder, so either can free it.
        *text = static_cast<char*>(std::malloc(wire.size() + 1));
        if (*text == nullptr) {
            return 0;
        }
    }
    std::memcpy(*text, wire.c_str(), wire.size() + 1);
    return 1;
}

bool_t xdr_ozm_wrapstring(XDR* xdrs, char** text) {
    // The largest u_int leaves encoding without a length limit, while decoding still has to stay
    // below kOzmXdrMaxTextBytes.
    return xdr_ozm_string(xdrs, text, ~0u) || xdr_ozmdev_fail();
}

// Codes text that lives in a caller's fixed buffer, so freeing has nothing to do. Unlike
// xdr_ozm_string it counts the terminator: "abc" is sent as count 4 and four bytes. A received
// count above buffer_size is refused before any text is read, and a count of 0 gives an empty
// string.
bool_t xdr_ozm_string_inplace(XDR* xdrs, char* buffer, u_int buffer_size) {
    if (xdrs->x_op == XDR_FREE) {
        return 1;
    }
    if (buffer == nullptr || buffer_size == 0) {
        return 0;
    }
    if (xdrs->x_op == XDR_ENCODE) {
        std::string wire;
        if (!outgoing_text(buffer, &wire)) {
            return xdr_ozmdev_fail();
        }
        u_int count = static_cast<u_int>(wire.size()) + 1;
        return xdr_u_int(xdrs, &count) && xdr_opaque(xdrs, wire.data(), count);
    }
    u_int count = 0;
    if (!xdr_u_int(xdrs, &count) || count > buffer_size) {
        return 0;
    }
    if (count == 0) {
        buffer[0] = '\0';
        return 1;
    }
    if (!xdr_opaque(xdrs, buffer, count)) {
        return 0;
    }
    buffer[count - 1] = '\0';
    if (xdr_ozm_transcoding()) {
        // The conversion writes into the same buffer it would read from, so it works from a copy.
        const std::string wire(buffer);
        return incoming_text(wire.data(), static_cast<int32_t>(wire.size()), buffer,
                             static_cast<int32_t>(buffer_size), true) ||
               xdr_ozmdev_fail();
    }
    return 1;
}

bool_t xdr_ozm_chararray_string(XDR* xdrs, char** text, ozm_xdr_coder count_coder, ozm_xdr_coder char_coder) {
    u_int count = 0;
    // Freeing needs no count: a decoded array need not hold a terminator to stop strlen.
    if (xdrs->x_op == XDR_ENCODE && *text != nullptr) {
        count = static_cast<u_int>(std::strlen(*text)) + 1;
    }
    if (xdrs->x_op != XDR_FREE) {
        if (!count_coder(xdrs, &count) || count > kOzmXdrMaxCharArray) {
            return 0;
        }
    }
    // The count goes over the wire twice, first through count_coder and again inside xdr_array:
    // "abc" sends 4, 4 and then four characters through char_coder.
    u_int array_count = count;
    if (!xdr_array(xdrs, text, &array_count, kOzmXdrMaxCharArray, 1,
                   reinterpret_cast<xdrproc_t>(char_coder))) {
        return 0;
    }
    if (xdrs->x_op == XDR_DECODE && *text != nullptr) {
        // Both counts must agree. The block was allocated by xdr_array on the runtime's heap,
        // which is why free releases it and not freemem.
        if (array_count != count || array_count == 0) {
            std::free(*text);
            *text = nullptr;
            return 0;
        }
        // The peer's last character becomes the terminator it should have been.
        (*text)[array_count - 1] = '\0';
    }
    return 1;
}

bool_t xdr_ozm_wstring(XDR* xdrs, char16_t** text) {
    if (xdrs->x_op == XDR_FREE) {
        freemem_and_clear(text);
        return 1;
    }
    // An unbound version hook answers 0, so without one the text goes in pieces.
    return xdr_ozm_peer_version() >= kWholeWideStringVersion ? wstring_whole(xdrs, text)
                                                             : wstring_pieces(xdrs, text);
}

// Sends the units whole whatever the peer's version is and never converts them, so its layout
// equals that of wstring_whole without transcoding. Decoding a count of 0 leaves the caller's
// pointer as it is.
bool_t xdr_ozm_wstring2(XDR* xdrs, char16_t** text) {
    if (xdrs->x_op == XDR_FREE) {
        freemem_and_clear(text);
        return 1;
    }
    if (xdrs->x_op == XDR_ENCODE) {
        u_int count = *text != nullptr ? wide_length(*text) + 1 : 0;
        return xdr_u_int(xdrs, &count) &&
               (count == 0 || xdr_opaque(xdrs, reinterpret_cast<char*>(*text), count * 2));
    }
    std::u16string units;
    if (!decode_wide_units(xdrs, &units)) {
        return 0;
    }
    return units.empty() || place_wide(text, units.data(), static_cast<u_int>(units.size()));
}

bool_t xdr_ozm_pair_wstring(XDR* xdrs, char16_t** pair) {
    return xdr_ozm_wstring(xdrs, &pair[0]) && xdr_ozm_wstring(xdrs, &pair[1]);
}

bool_t xdr_double_ordered(XDR* xdrs, double* value) {
    uint64_t bits = 0;
    std::memcpy(&bits, value, sizeof bits);
    u_int high = static_cast<u_int>(bits >> 32);
    u_int low = static_cast<u_int>(bits);
    // Only the order of the two words changes; xdr_u_int takes care of the bytes within each. 1.0
    // has the high word 0x3FF00000 and the low word 0, and goes out in that order when
    // double_order is nonzero.
    u_int* first = double_order ? &high : &low;
    u_int* second = double_order ? &low : &high;
    if (!xdr_u_int(xdrs, first) || !xdr_u_int(xdrs, second)) {
        return 0;
    }
    if (xdrs->x_op == XDR_DECODE) {
        bits = (static_cast<uint64_t>(high) << 32) | low;
        std::memcpy(value, &bits, sizeof bits);
    }
    return 1;
}

// Codes a growable array in one of four layouts: plain entries, optional pointers to entries,
// pointer slots coded in place (contiguous), or pointers to inner arrays (nested). Each index
// holds n entries. A count of -1 on the wire stands for a null array. The last two flags matter
// only with pointer_entries set to 1, and at most one of them should be set, since allocation
// tests nested first but coding tests contiguous first.
bool_t xdr_ozm_xarray(XDR* xdrs, void** array, int n, int element_size, ozm_xdr_coder count_coder,
                      ozm_xdr_coder element, int explicit_count, int version_flag, int pointer_entries,
                      int contiguous, int nested) {
    // The runtime takes entries of at most 65535 bytes.
    if (n <= 0 || element_size <= 0 || n > 65535 / element_size ||
        n > 65535 / static_cast<int>(sizeof(void*))) {
        return 0;
    }
    const int32_t version = version_flag == 1 ? array_peer_version() : 0;
    // Pointer layouts store a pointer per entry; element_size then describes what it points to.
    const int slot_size = pointer_entries == 1 ? static_cast<int>(sizeof(void*)) : element_size;
    int32_t count = -1;
    // A negative explicit_count means the array's own length is used. Freeing needs the count only
    // for pointer layouts, because plain entries are released with the array without running their
    // coder.
    if (xdrs->x_op == XDR_ENCODE || (xdrs->x_op == XDR_FREE && pointer_entries == 1)) {
        if (explicit_count < 0) {
            count = *array != nullptr ? xar_count(array) : -1;
        } else if (explicit_count > static_cast<int>(kOzmXdrMaxArrayCount)) {
            // Such a count would reach the peer as no array at all: refused instead.
            return 0;
        } else if (*array != nullptr) {
            count = explicit_count;
        }
    }
    if (xdrs->x_op == XDR_FREE) {
        if (*array == nullptr) {
            return 1;
        }
        // What the entries own must go before the array that holds the pointers to it, so the
        // inner blocks are released here and the outer array last.
        if (pointer_entries == 1 && count > 0) {
            if (nested) {
                void** subs = static_cast<void**>(*array);
                for (int32_t i = 0; i < count; ++i) {
                    xdr_vector(xdrs, static_cast<char*>(subs[i]), static_cast<u_int>(n),
                               static_cast<u_int>(element_size), reinterpret_cast<xdrproc_t>(element));
                    xar_free(&subs[i]);
                }
            } else if (contiguous) {
                xdr_vector(xdrs, static_cast<char*>(*array), static_cast<u_int>(n * count),
                           static_cast<u_int>(slot_size), reinterpret_cast<xdrproc_t>(element));
            } else {
                void** slots = static_cast<void**>(*array);
                for (int32_t i = 0; i < n * count; ++i) {
                    xdr_ozm_optional(xdrs, &slots[i], static_cast<u_int>(element_size), element, 0);
                }
            }
        }
        xar_free(array);
        return 1;
    }
    if (!count_coder(xdrs, &count)) {
        return 0;
    }
    if (xdrs->x_op == XDR_DECODE) {
        // Each entry takes at least 4 bytes on the wire, so a count of 3 with n = 2 needs 24 bytes
        // left in a memory stream.
        if (count < -1 || count > static_cast<int32_t>(kOzmXdrMaxArrayCount) ||
            !wire_holds(xdrs, static_cast<uint64_t>(count > 0 ? count : 0) * static_cast<uint64_t>(n) * 4)) {
            return 0;
        }
        *array = nullptr;
        // A count of 0 makes an empty array only when version_flag is 1 and the peer's version is
        // above kEmptyArrayVersion; otherwise the result is null, as for -1.
        if (count > 0 || (count == 0 && version > kEmptyArrayVersion)) {
            if (nested && pointer_entries == 1) {
                *array = xar_alloc(count, static_cast<int32_t>(sizeof(void*)), kArrayGrowth);
                void** subs = static_cast<void**>(*array);
                for (int32_t i = 0; subs != nullptr && i < count; ++i) {
                    subs[i] = xar_alloc(n, element_size, kArrayGrowth);
                }
            } else {
                *array = xar_alloc(count, n * slot_size, kArrayGrowth);
            }
            if (*array == nullptr) {
                return 0;
            }
        }
    }
    // Nothing follows a count of 0 or -1, in either direction.
    if (count <= 0) {
        return 1;
    }
    if (pointer_entries != 1 || contiguous) {
        // All indexes are coded as one run: a count of 3 with n = 2 makes 6 slots of slot_size
        // bytes.
        return xdr_vector(xdrs, static_cast<char*>(*array), static_cast<u_int>(n * count),
                          static_cast<u_int>(slot_size), reinterpret_cast<xdrproc_t>(element));
    }
    if (nested) {
        void** subs = static_cast<void**>(*array);
        for (int32_t i = 0; i < count; ++i) {
            if (!xdr_vector(xdrs, static_cast<char*>(subs[i]), static_cast<u_int>(n),
                            static_cast<u_int>(element_size), reinterpret_cast<xdrproc_t>(element))) {
                return 0;
            }
        }
        return 1;
    }
    // The layout with optional pointers carries its count a second time ahead of the entries.
    // Leaving it out would shift everything after it, and a differing value is refused.
    int32_t again = count;
    if (!count_coder(xdrs, &again) || again != count) {
        return 0;
    }
    void** slots = static_cast<void**>(*array);
    for (int32_t i = 0; i < n * count; ++i) {
        // Decoding relies on the new slots being null, because xdr_ozm_optional allocates an entry
        // only then.
        if (!xdr_ozm_optional(xdrs, &slots[i], static_cast<u_int>(element_size), element, 0)) {
            return 0;
        }
    }
    return 1;
}

bool_t xdr_ozm_xarray_gen(XDR* xdrs, void** array, int n, int element_size, ozm_xdr_coder count_coder,
                          ozm_xdr_coder element, int explicit_count, int version_flag) {
    return xdr_ozm_xarray(xdrs, array, n, element_size, count_coder, element, explicit_count, version_flag, 0,
                          0, 0);
}

bool_t xdr_ozm_xarray_cnt(XDR* xdrs, void** array, int element_size, ozm_xdr_coder element,
                          int explicit_count) {
    return xdr_ozm_xarray(xdrs, array, 1, element_size, reinterpret_cast<ozm_xdr_coder>(xdr_int), element,
                          explicit_count, 1, 0, 0, 0);
}

bool_t xdr_ozm_xarray_nover(XDR* xdrs, void** array, int element_size, ozm_xdr_coder element,
                            int explicit_count) {
    // With version_flag at 0 the peer's version is not asked, so an empty array always decodes as
    // null.
    return xdr_ozm_xarray(xdrs, array, 1, element_size, reinterpret_cast<ozm_xdr_coder>(xdr_int), element,
                          explicit_count, 0, 0, 0, 0);
}

bool_t xdr_ozm_xarray_opt(XDR* xdrs, void** array, int element_size, ozm_xdr_coder element,
                          int explicit_count) {
    // Each entry is a pointer that may be null; it travels as a flag and, if present, the object.
    return xdr_ozm_xarray(xdrs, array, 1, element_size, reinterpret_cast<ozm_xdr_coder>(xdr_int), element,
                          explicit_count, 1, 1, 0, 0);
}

bool_t xdr_ozm_xarray_contig(XDR* xdrs, void** array, int element_size, ozm_xdr_coder element,
                             int explicit_count) {
    // The element coder gets the address of each pointer slot and handles the pointer itself, with
    // no presence flags and no second count from here.
    return xdr_ozm_xarray(xdrs, array, 1, element_size, reinterpret_cast<ozm_xdr_coder>(xdr_int), element,
                          explicit_count, 1, 1, 1, 0);
}

bool_t xdr_ozm_xarray_nested(XDR* xdrs, void** array, int n, int element_size, ozm_xdr_coder element,
                             int explicit_count) {
    // Each index owns a separate inner array of n entries; n is not on the wire, so both ends must
    // pass the same value.
    return xdr_ozm_xarray(xdrs, array, n, element_size, reinterpret_cast<ozm_xdr_coder>(xdr_int), element,
                          explicit_count, 1, 1, 0, 1);
}

namespace {
// The stream object itself is taken from the heap and has to be given back through xdrmem_close.
// It refers to the caller's buffer without copying it, so the buffer must stay valid until then.
int open_memory(char* buffer, u_int size, xdr_op op, XDR** out) {
    if (buffer == nullptr || size == 0 || out == nullptr) {
        return 0;
    }
    *out = static_cast<XDR*>(getmem(static_cast<int32_t>(sizeof(XDR))));
    if (*out == nullptr) {
        return 0;
    }
    xdrmem_create(*out, buffer, size, op);
    return 1;
}
} // namespace

int xdrmem_open_decode(char* buffer, u_int size, XDR** out) {
    return open_memory(buffer, size, XDR_DECODE, out);
}

int xdrmem_open_encode(char* buffer, u_int size, XDR** out) {
    return open_memory(buffer, size, XDR_ENCODE, out);
}

int xdrmem_close(XDR* xdrs, u_int* used) {
    if (xdrs == nullptr) {
        return 0;
    }
    // The position, which is the number of bytes read or written so far, has to be taken before
    // the stream is destroyed. The buffer stays with the caller.
    if (used != nullptr) {
        *used = xdr_getpos(xdrs);
    }
    xdr_destroy(xdrs);
    freemem(xdrs);
    return 1;
}

} // extern "C"
