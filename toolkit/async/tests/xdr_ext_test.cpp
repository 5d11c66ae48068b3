/*
 * Round-trips the toolkit's XDR coders through memory buffers and checks their wire form, in part
 * by decoding it with the coders of the system's RPC library. The usual path encodes into a
 * Buffer, opens a decoder over exactly the bytes used, compares the result and frees it, so a
 * coder that reads further than its partner wrote fails. Coders whose form depends on the peer ask
 * a bound hook, which answers with the global peer_version. Tests that change that variable put it
 * back to 0 at their end, as later tests in the process read the same one.
 */
#include "toolkit/async/xdr_ext.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "coretools/bind.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The peer version the bound hook answers; 0 is an old peer.
int32_t peer_version = 0;
// Reads the variable at the time of the call, so a test switches the peer by plain assignment and
// need not bind the hook again.
int answer_peer_version() {
    return peer_version;
}
// The initializer does the binding, so the hook is in place before main starts the tests. The
// constant itself is not read.
[[maybe_unused]] const bool hook_bound =
    ozm_bind("get_cur_frnpgm_version", reinterpret_cast<ozm_bound_fn>(answer_peer_version));

// The stream keeps a raw pointer into the storage of `bytes`. Resizing the vector, or copying a
// Buffer, would leave a stream that points at other storage. A `size` above 8192 would let the
// stream run past the vector.
struct Buffer {
    std::vector<char> bytes = std::vector<char>(8192);
    XDR xdrs;
    explicit Buffer(xdr_op op, u_int size = 8192) { xdrmem_create(&xdrs, bytes.data(), size, op); }
    // For a memory stream the position is the offset from its start, which after encoding is the
    // number of bytes written.
    u_int used() { return xdr_getpos(&xdrs); }
};

// Decodes the first `length` bytes that `from` encoded.
XDR decoder_of(Buffer& from, u_int length) {
    // Returned by value, but still pointing into the bytes of `from`, which must therefore outlive
    // the decoder. The length ends the stream where the encoder stopped, so the unused zeros
    // behind it cannot be read as data.
    XDR x;
    xdrmem_create(&x, from.bytes.data(), length, XDR_DECODE);
    return x;
}

// Gives xdr_int the void pointer parameter that the toolkit's coders call their element coder
// with, so those calls need no function cast.
bool_t code_int(XDR* x, void* value) {
    return xdr_int(x, static_cast<int*>(value));
}

// The lengths 0, 1, 4 and 19 need 0, 3, 0 and 1 bytes of padding to reach a multiple of 4, so a
// wrong padding rule shows up in the library's decoder.
TEST(XdrAgainstTirpc, StringDecodesWithXdrString) {
    for (const char* text : {"", "a", "four", "hole chart table 17"}) {
        Buffer out(XDR_ENCODE);
        // The coder takes the address of a writable pointer in both directions. The literal behind
        // it must not be written to, so this cast is good for encoding alone.
        char* sent = const_cast<char*>(text);
        ASSERT_TRUE(xdr_ozm_string(&out.xdrs, &sent, ~0u));
        XDR in = decoder_of(out, out.used());
        // A null target makes xdr_string allocate the block; xdr_free below runs the same coder in
        // its freeing mode to release it.
        char* got = nullptr;
        ASSERT_TRUE(xdr_string(&in, &got, ~0u)) << text;
        EXPECT_STREQ(got, text);
        xdr_free(reinterpret_cast<xdrproc_t>(xdr_string), &got);
    }
}

// Covers no element, one element, and several with a negative and a large value. The library's
// limit of 1000 elements is well above all of them.
TEST(XdrAgainstTirpc, ArrayDecodesWithXdrArray) {
    struct Case {
        std::vector<int> values;
    } cases[] = {{{}}, {{7}}, {{1, -2, 3, 400000}}};
    for (const Case& c : cases) {
        Buffer out(XDR_ENCODE);
        // An empty list is sent as a null array with count 0, so the encoder has to cope with a
        // null pointer when there is nothing to read.
        void* array = c.values.empty() ? nullptr : const_cast<int*>(c.values.data());
        u_int count = static_cast<u_int>(c.values.size());
        ASSERT_TRUE(xdr_array_ulmar(&out.xdrs, &array, &count, sizeof(int), code_int));
        XDR in = decoder_of(out, out.used());
        int* got = nullptr;
        // Starts at a count that no case has, so the check for 0 elements proves that the decoder
        // stored the count.
        u_int got_count = 99;
        ASSERT_TRUE(xdr_array(&in, reinterpret_cast<char**>(&got), &got_count, 1000, sizeof(int),
                              reinterpret_cast<xdrproc_t>(xdr_int)));
        ASSERT_EQ(got_count, c.values.size());
        // With no elements `got` stays null and the range is empty; the free below accepts null as
        // well.
        EXPECT_EQ(std::vector<int>(got, got + got_count), c.values);
        std::free(got);
    }
}

// The library's form is a flag word followed by the object if the flag is set: 8 bytes for the int
// here, 4 for the null pointer.
TEST(XdrAgainstTirpc, PointerDecodesWithXdrPointer) {
    int value = -41;
    for (int* sent : {&value, static_cast<int*>(nullptr)}) {
        Buffer out(XDR_ENCODE);
        // A separate variable, since the coder takes the address of a void pointer and `sent` is
        // an int pointer.
        void* object = sent;
        ASSERT_TRUE(xdr_ozm_pointer(&out.xdrs, &object, sizeof(int), code_int));
        XDR in = decoder_of(out, out.used());
        int* got = nullptr;
        ASSERT_TRUE(xdr_pointer(&in, reinterpret_cast<char**>(&got), sizeof(int),
                                reinterpret_cast<xdrproc_t>(xdr_int)));
        if (sent == nullptr) {
            EXPECT_EQ(got, nullptr);
        } else {
            ASSERT_NE(got, nullptr);
            EXPECT_EQ(*got, value);
            std::free(got);
        }
    }
}

// The count of code units, then the units as opaque data: xdr_bytes reads the same units once the
// count is turned into bytes.
TEST(XdrAgainstTirpc, Wstring2DecodesAsCountAndBytes) {
    // The samples need one, two and three UTF-8 bytes for a character but a single 16-bit unit in
    // each case, so the count must be in units.
    for (const char16_t* text : {u"", u"Bohrung \u00d8 6", u"\u6a21\u578b"}) {
        Buffer out(XDR_ENCODE);
        char16_t* sent = const_cast<char16_t*>(text);
        ASSERT_TRUE(xdr_ozm_wstring2(&out.xdrs, &sent));
        // The terminator is counted and sent too: the empty text is 1 unit, the two-character text
        // is 3.
        const size_t units = std::u16string(text).size() + 1;
        // Rewrite the leading count as a byte count so that xdr_bytes takes the rest.
        uint32_t count_word = 0;
        // XDR words are big-endian, so on this little-endian host the count has to be swapped
        // before it is compared.
        std::memcpy(&count_word, out.bytes.data(), 4);
        EXPECT_EQ(__builtin_bswap32(count_word), units);
        // For the two-character text the count goes from 3 units to 6 bytes. The data behind it
        // needs no change, as the padding depends on the bytes alone.
        const uint32_t byte_word = __builtin_bswap32(static_cast<uint32_t>(units * 2));
        std::memcpy(out.bytes.data(), &byte_word, 4);
        XDR in = decoder_of(out, out.used());
        char* got = nullptr;
        u_int length = 0;
        ASSERT_TRUE(xdr_bytes(&in, &got, &length, 1000));
        ASSERT_EQ(length, units * 2);
        // The units are compared without a swap, so they travel in the host's byte order. The
        // constructor stops at the terminator that came over the wire.
        EXPECT_EQ(std::u16string(reinterpret_cast<char16_t*>(got)), text);
        std::free(got);
    }
}

// With no element coder the block goes out as a flag, a length and raw bytes. Six bytes make 4 + 4
// + 6 and 2 of padding, 16 in all.
TEST(XdrAgainstTirpc, OptionalWithoutCoderIsCountedBytes) {
    char block[6] = {'a', 'b', 'c', 'd', 'e', 'f'};
    Buffer out(XDR_ENCODE);
    void* object = block;
    ASSERT_TRUE(xdr_ozm_optional(&out.xdrs, &object, sizeof block, nullptr, 0));
    XDR in = decoder_of(out, out.used());
    bool_t present = 0;
    char* got = nullptr;
    u_int length = 0;
    ASSERT_TRUE(xdr_bool(&in, &present));
    ASSERT_TRUE(present);
    ASSERT_TRUE(xdr_bytes(&in, &got, &length, 100));
    // The block has no terminator, so the string is built from the decoded length.
    EXPECT_EQ(std::string(got, length), "abcdef");
    std::free(got);
}

// When the target already points at a block, the decoder has to fit the text into it or refuse.
// The text is 21 characters, 22 units with its terminator and so 44 bytes, against a block asked
// for with 8.
TEST(WideString, RemoteCountAboveTheCallersBlockIsRefused) {
    Buffer out(XDR_ENCODE);
    char16_t* sent = const_cast<char16_t*>(u"longer than the block");
    ASSERT_TRUE(xdr_ozm_wstring2(&out.xdrs, &sent));
    for (int32_t version : {0, 400000000}) {
        // Set before encoding and left alone until the decode, since both directions choose their
        // form by this value and must agree.
        peer_version = version;
        Buffer coded(XDR_ENCODE);
        ASSERT_TRUE(xdr_ozm_wstring(&coded.xdrs, &sent));
        for (Buffer* wire : {&out, &coded}) {
            auto* block = static_cast<char16_t*>(getmem(8));
            // The comparison covers the size the allocator reports for the block, not just the 8
            // bytes asked for.
            const int32_t block_size = getmem_size(block);
            std::vector<char16_t> guard(static_cast<size_t>(block_size) / 2);
            // A copy of the block as it was before the decode; comparing with it afterwards proves
            // that the refusal came before anything was written.
            std::memcpy(guard.data(), block, static_cast<size_t>(block_size));
            XDR in = decoder_of(*wire, wire->used());
            char16_t* target = block;
            const bool_t ok = wire == &out ? xdr_ozm_wstring2(&in, &target) : xdr_ozm_wstring(&in, &target);
            EXPECT_FALSE(ok) << version;
            // The pointer must be unchanged too: a refusal neither replaces nor releases the
            // block, which stays the caller's to free.
            EXPECT_EQ(target, block);
            EXPECT_EQ(std::memcmp(guard.data(), block, static_cast<size_t>(block_size)), 0);
            freemem(block);
        }
    }
    peer_version = 0;
}

TEST(WideString, FormFollowsThePeerVersion) {
    struct Case {
        int32_t version;
        size_t characters;
        u_int wire_bytes;
    } cases[] = {
        // Old peers: three pieces of 80, 80 and 40 characters, each with its byte count and terminator.
        {0, 200, 4 + (4 + 84) + (4 + 84) + (4 + 44)},
        // New peers: the count, then 201 code units padded to 4 bytes.
        {282006391, 200, 4 + 404},
        {0, 0, 4},
    };
    // The old form of 200 characters adds up to 4 + 88 + 88 + 48 = 228 bytes, the new one to 408.
    // An empty text for an old peer is the leading word alone, with no piece after it.
    for (const Case& c : cases) {
        peer_version = c.version;
        std::u16string text(c.characters, u'x');
        for (size_t i = 0; i < text.size(); ++i) {
            // Letters that run through the alphabet make a lost or swapped piece visible: the
            // pieces start at 0, 80 and 160, which are 'a', 'c' and 'e'.
            text[i] = static_cast<char16_t>(u'a' + i % 26);
        }
        Buffer out(XDR_ENCODE);
        char16_t* sent = text.data();
        ASSERT_TRUE(xdr_ozm_wstring(&out.xdrs, &sent));
        EXPECT_EQ(out.used(), c.wire_bytes) << c.version;
        XDR in = decoder_of(out, out.used());
        char16_t* got = nullptr;
        ASSERT_TRUE(xdr_ozm_wstring(&in, &got));
        EXPECT_EQ(xdr_getpos(&in), out.used()) << "every piece consumed";
        EXPECT_EQ(std::u16string(got), text);
        XDR freer;
        // Freeing neither reads nor writes wire bytes, so the stream needs no buffer. The coder
        // must also clear the pointer, which the last check looks at.
        xdrmem_create(&freer, nullptr, 0, XDR_FREE);
        EXPECT_TRUE(xdr_ozm_wstring(&freer, &got));
        EXPECT_EQ(got, nullptr);
    }
    peer_version = 0;
}

// Twelve characters and the terminator need 13 bytes, so a target of 13 is the smallest that
// passes and 12 must fail although the characters alone would fit.
TEST(InplaceString, TakesTheBuffersSize) {
    Buffer out(XDR_ENCODE);
    char text[] = "twelve chars";
    ASSERT_TRUE(xdr_ozm_string_inplace(&out.xdrs, text, sizeof text));
    struct Case {
        u_int size;
        bool ok;
    } cases[] = {{13, true}, {64, true}, {12, false}, {1, false}};
    for (const Case& c : cases) {
        // Four extra bytes hold a marker behind the size the coder is told; the first of them, at
        // index c.size, shows an overrun by a single byte.
        std::vector<char> target(c.size + 4, '#');
        XDR in = decoder_of(out, out.used());
        EXPECT_EQ(xdr_ozm_string_inplace(&in, target.data(), c.size) != 0, c.ok) << c.size;
        EXPECT_EQ(target[c.size], '#') << "nothing written past the buffer";
        if (c.ok) {
            EXPECT_STREQ(target.data(), text);
        }
    }
}

// A null array goes out as count -1 and an empty one as 0. The empty one comes back as null from
// peer 0 but as an array from peer 302009451. An explicit count of -1 means the array's own count;
// 2 on five elements sends the first two, and 125001 makes the encoder fail.
TEST(GrowableArray, CountsAndEmptyArraysByPeer) {
    struct Case {
        int32_t version;
        int elements; // -1: a null array
        int explicit_count;
        bool encodes;
        int32_t wire_count;
        bool decodes_to_array;
    } cases[] = {
        {0, -1, -1, true, -1, false}, {0, 0, -1, true, 0, false}, {302009451, 0, -1, true, 0, true},
        {0, 3, -1, true, 3, true},    {0, 5, 2, true, 2, true},   {0, 3, 125001, false, 0, false},
    };
    for (const Case& c : cases) {
        peer_version = c.version;
        int* array = nullptr;
        if (c.elements >= 0) {
            array = static_cast<int*>(xar_alloc(c.elements, sizeof(int), 16));
            for (int i = 0; i < c.elements; ++i) {
                array[i] = 10 * i;
            }
        }
        Buffer out(XDR_ENCODE);
        void* sent = array;
        ASSERT_EQ(xdr_ozm_xarray_cnt(&out.xdrs, &sent, sizeof(int), code_int, c.explicit_count) != 0,
                  c.encodes);
        if (c.encodes) {
            // A stream of its own reads just the count, so the decoder below still starts at the
            // first byte.
            XDR peek = decoder_of(out, out.used());
            int32_t count = 0;
            ASSERT_TRUE(xdr_int(&peek, &count));
            EXPECT_EQ(count, c.wire_count);
            XDR in = decoder_of(out, out.used());
            // Not a valid address: the decoder has to overwrite it without looking behind it, and
            // store null itself when no array results.
            void* got = reinterpret_cast<void*>(1);
            ASSERT_TRUE(xdr_ozm_xarray_cnt(&in, &got, sizeof(int), code_int, -1));
            EXPECT_EQ(got != nullptr, c.decodes_to_array) << c.version << " " << c.elements;
            if (got != nullptr) {
                ASSERT_EQ(xar_count(&got), c.wire_count);
                for (int i = 0; i < c.wire_count; ++i) {
                    EXPECT_EQ(static_cast<int*>(got)[i], 10 * i);
                }
                xar_free(&got);
            }
        }
        // Encoding leaves the source array with the test, so it is released here separately from
        // the decoded one.
        if (array != nullptr) {
            xar_free(&array);
        }
    }
    peer_version = 0;
}

TEST(ChunkedArray, RoundTripThroughTheWire) {
    void* har = har_alloc(sizeof(int), 16);
    for (int i = 0; i < 5; ++i) {
        const int value = i * i;
        har_append(&har, 1, &value);
    }
    Buffer out(XDR_ENCODE);
    ASSERT_TRUE(xdr_ozm_har(&out.xdrs, &har, sizeof(int), code_int, -1));
    // One count word and five ints, 24 bytes: the division into chunks leaves no trace on the
    // wire.
    EXPECT_EQ(out.used(), 4u + 5 * 4);
    XDR in = decoder_of(out, out.used());
    void* back = nullptr;
    ASSERT_TRUE(xdr_ozm_har(&in, &back, sizeof(int), code_int, -1));
    ASSERT_EQ(har_count(&back), 5);
    for (int i = 0; i < 5; ++i) {
        int32_t chunk = 0, offset = 0;
        // Squares 0, 1, 4, 9, 16 tell each element from its index. The chunk and offset are
        // outputs the call asks for and are not checked.
        EXPECT_EQ(*static_cast<int*>(har_access(&back, i, &chunk, &offset)), i * i);
    }
    XDR freer;
    xdrmem_create(&freer, nullptr, 0, XDR_FREE);
    EXPECT_TRUE(xdr_ozm_har(&freer, &back, sizeof(int), code_int, -1));
    EXPECT_EQ(back, nullptr);
    har_free(&har);
}

// Each element carries its own presence, so a null slot must come back null in its place instead
// of being dropped or moving the count below 2.
TEST(PointerArray, PresentAndMissingElements) {
    int first = 3;
    void** slots = static_cast<void**>(xar_alloc(2, sizeof(void*), 16));
    slots[0] = &first;
    slots[1] = nullptr;
    Buffer out(XDR_ENCODE);
    void* array = slots;
    ASSERT_TRUE(xdr_ozm_pointer_xarray(&out.xdrs, &array, sizeof(int), code_int, code_int, -1));
    XDR in = decoder_of(out, out.used());
    void* back = nullptr;
    ASSERT_TRUE(xdr_ozm_pointer_xarray(&in, &back, sizeof(int), code_int, code_int, -1));
    ASSERT_EQ(xar_count(&back), 2);
    void** got = static_cast<void**>(back);
    ASSERT_NE(got[0], nullptr);
    EXPECT_EQ(*static_cast<int*>(got[0]), 3);
    EXPECT_EQ(got[1], nullptr);
    XDR freer;
    xdrmem_create(&freer, nullptr, 0, XDR_FREE);
    // Passes the count of 2 outright, where the decode took it from the wire with -1.
    EXPECT_TRUE(xdr_ozm_pointer_xarray(&freer, &back, sizeof(int), code_int, code_int, 2));
    EXPECT_EQ(back, nullptr);
    // Released as a bare array and not through the freeing coder, because slot 0 points at a local
    // variable that no allocator may be given.
    xar_free(&slots);
}

TEST(WireCounts, RefusedBeforeAllocation) {
    // A count that the rest of the buffer cannot hold fails each coder at once.
    const uint32_t huge = __builtin_bswap32(0x7ffffff0u);
    // The count takes the first 4 bytes and leaves 4, far fewer than it announces.
    char wire[8] = {};
    std::memcpy(wire, &huge, 4);
    // Opens a new stream for each coder, so that every one of them meets the huge count as its
    // first word.
    auto decode = [&](auto&& coder) {
        XDR in;
        xdrmem_create(&in, wire, sizeof wire, XDR_DECODE);
        return coder(&in);
    };
    EXPECT_FALSE(decode([](XDR* x) {
        char16_t* t = nullptr;
        return xdr_ozm_wstring2(x, &t);
    }));
    EXPECT_FALSE(decode([](XDR* x) {
        char* t = nullptr;
        // The limit of ~0u lets any length through, so the caller's limit cannot be what refuses
        // the count.
        return xdr_ozm_string(x, &t, ~0u);
    }));
    EXPECT_FALSE(decode([](XDR* x) {
        void* a = nullptr;
        u_int n = 0;
        // At 4 bytes an element the size is 0x1FFFFFFC0, which cut to 32 bits would be 0xFFFFFFC0;
        // a check by multiplication has to be done in a wider type.
        return xdr_array_ulmar(x, &a, &n, 4, code_int);
    }));
    EXPECT_FALSE(decode([](XDR* x) {
        void* a = nullptr;
        return xdr_ozm_xarray_cnt(x, &a, 4, code_int, -1);
    }));
}

TEST(CharArrayString, LimitOfOneHundredThousand) {
    struct Case {
        size_t length;
        // With the terminator, 99999 characters make 100000 and pass, while 100000 make 100001 and
        // are refused.
        bool ok;
    } cases[] = {{0, true}, {99999, true}, {100000, false}};
    for (const Case& c : cases) {
        std::string text(c.length, 'q');
        // xdr_char spends a 4-byte word on each character. Eight bytes for each leave room to
        // spare, so the refusal of the longest text cannot come from a full buffer.
        std::vector<char> bytes(c.length * 8 + 64);
        XDR out;
        xdrmem_create(&out, bytes.data(), static_cast<u_int>(bytes.size()), XDR_ENCODE);
        char* sent = text.data();
        const bool_t ok = xdr_ozm_chararray_string(&out, &sent, reinterpret_cast<ozm_xdr_coder>(xdr_u_int),
                                                   reinterpret_cast<ozm_xdr_coder>(xdr_char));
        EXPECT_EQ(ok != 0, c.ok) << c.length;
        if (!ok) {
            continue;
        }
        XDR in;
        xdrmem_create(&in, bytes.data(), xdr_getpos(&out), XDR_DECODE);
        char* got = nullptr;
        ASSERT_TRUE(xdr_ozm_chararray_string(&in, &got, reinterpret_cast<ozm_xdr_coder>(xdr_u_int),
                                             reinterpret_cast<ozm_xdr_coder>(xdr_char)));
        EXPECT_EQ(std::string(got), text);
        std::free(got);
    }
}

// A peer's character array without its terminator still ends inside its block, and frees.
TEST(CharArrayString, UnterminatedArrayFromAPeer) {
    char wire[20] = {};
    // The count stands twice, then each character has a word of its own.
    const uint32_t words[5] = {__builtin_bswap32(2), __builtin_bswap32(2), __builtin_bswap32('a'),
                               __builtin_bswap32('b'), 0};
    std::memcpy(wire, words, sizeof wire);
    XDR in;
    // Only 16 of the 20 bytes are opened, so the zero word behind 'b' is out of the decoder's
    // reach and cannot serve as terminator.
    xdrmem_create(&in, wire, 16, XDR_DECODE);
    char* got = nullptr;
    ASSERT_TRUE(xdr_ozm_chararray_string(&in, &got, reinterpret_cast<ozm_xdr_coder>(xdr_u_int),
                                         reinterpret_cast<ozm_xdr_coder>(xdr_char)));
    // The block has room for two characters, so the terminator takes the place of 'b'.
    EXPECT_STREQ(got, "a");
    XDR freer;
    xdrmem_create(&freer, nullptr, 0, XDR_FREE);
    EXPECT_TRUE(xdr_ozm_chararray_string(&freer, &got, reinterpret_cast<ozm_xdr_coder>(xdr_u_int),
                                         reinterpret_cast<ozm_xdr_coder>(xdr_char)));
    EXPECT_EQ(got, nullptr);
}

TEST(DoubleOrder, SwitchChoosesTheFirstWord) {
    // The two halves of 1.5 differ, so the first word on the wire tells the order.
    double value = 1.5; // 0x3FF80000 00000000
    for (int order : {1, 0}) {
        // The switch is global. Its old value is kept and put back after the decode, which must
        // still run under the same order as the encode.
        const int previous = xdr_double_order_set(order);
        Buffer out(XDR_ENCODE);
        ASSERT_TRUE(xdr_double_ordered(&out.xdrs, &value));
        uint32_t first = 0;
        std::memcpy(&first, out.bytes.data(), 4);
        EXPECT_EQ(__builtin_bswap32(first), order == 1 ? 0x3FF80000u : 0u);
        XDR in = decoder_of(out, out.used());
        double back = 0;
        // Order 1 is the standard high word first, which the library reads; with order 0 the low
        // word leads, so only the toolkit's coder under the same switch can read it.
        if (order == 1) {
            ASSERT_TRUE(xdr_double(&in, &back));
        } else {
            ASSERT_TRUE(xdr_double_ordered(&in, &back));
        }
        EXPECT_EQ(back, value);
        xdr_double_order_set(previous);
    }
}

// A memory stream opens only over a buffer with room; closing it tells how much was used, and what
// one encoded the other decodes.
TEST(MemoryStream, OpensOverABufferAndTellsTheBytesUsed) {
    char buffer[64] = {};
    // Both failed opens must leave this null, so a caller never finds a half-made stream.
    XDR* none = nullptr;
    EXPECT_EQ(xdrmem_open_encode(buffer, 0, &none), 0);
    EXPECT_EQ(xdrmem_open_decode(nullptr, sizeof buffer, &none), 0);
    EXPECT_EQ(none, nullptr);

    XDR* out = nullptr;
    ASSERT_EQ(xdrmem_open_encode(buffer, sizeof buffer, &out), 1);
    int first = 7;
    int second = -3;
    ASSERT_TRUE(xdr_int(out, &first));
    ASSERT_TRUE(xdr_int(out, &second));
    // Two ints of 4 bytes each; the count is delivered on closing.
    u_int used = 0;
    EXPECT_EQ(xdrmem_close(out, &used), 1);
    EXPECT_EQ(used, 8u);

    XDR* in = nullptr;
    // Opened over the 8 bytes used and not the whole buffer, as the zeros behind them would
    // otherwise decode as a third int.
    ASSERT_EQ(xdrmem_open_decode(buffer, used, &in), 1);
    int back[3] = {};
    EXPECT_TRUE(xdr_int(in, &back[0]));
    EXPECT_TRUE(xdr_int(in, &back[1]));
    EXPECT_FALSE(xdr_int(in, &back[2])) << "nothing past the bytes used";
    EXPECT_EQ(back[0], first);
    EXPECT_EQ(back[1], second);
    // A caller with no use for the byte count may pass null.
    EXPECT_EQ(xdrmem_close(in, nullptr), 1);
}

} // namespace
