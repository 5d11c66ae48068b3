/*
 * Checks xdr_pfa_name by encoding file name records into memory, looking at the raw wire bytes and
 * decoding them again. The wire image has a fixed size of 1432 bytes whatever the name, so a part
 * that does not fit its field must move into the directory field or make the coder refuse. Records
 * come from make and are released by free_name, which uses the coder's own freeing mode and so
 * tests that as well.
 */
#include "toolkit/async/xdr_pfa_name.h"

#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "pfa/pfa.h"
#include "pfa/pfa_name.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Five fields of 4-byte characters, then two shorts.
constexpr u_int kWireBytes = (32 + 32 + 256 + 32 + 4) * 4 + 2 * 4;

// Built from pointer and length, so the part need not end in a terminator.
std::string part(const pfa* file, int i) {
    return btk::u16::narrow(std::u16string_view(pfa_comp_ptr(file, i), size_t(pfa_comp_len(file, i))));
}

// The caller owns the record and hands it to free_name. The checks here do not stop on failure, as
// a fatal one needs a function that returns nothing.
pfa* make(const char* node, const char* device, const char* dir, const char* name, const char* type,
          int version) {
    pfa* file = nullptr;
    EXPECT_EQ(pfa_alloc_ozm_file(&file), PFA_OK);
    EXPECT_EQ(pfa_from_fixed_fields(file, node, device, dir, name, type), PFA_OK);
    pfa_put_version(file, version);
    return file;
}

void free_name(pfa** file) {
    XDR x;
    xdrmem_create(&x, nullptr, 0, XDR_FREE);
    EXPECT_TRUE(xdr_pfa_name(&x, file));
    EXPECT_EQ(*file, nullptr);
}

// Encodes `file`; the wire bytes, empty when the coder refused.
std::vector<char> encode(pfa* file) {
    // Twice the expected size, so an encoder that writes too much shows up as a wrong length and
    // not as a refusal.
    std::vector<char> wire(2 * kWireBytes);
    XDR x;
    xdrmem_create(&x, wire.data(), static_cast<u_int>(wire.size()), XDR_ENCODE);
    if (!xdr_pfa_name(&x, &file)) {
        return {};
    }
    wire.resize(xdr_getpos(&x));
    return wire;
}

// The directory field as it crossed the wire, read with the plain character coder.
std::string wire_dir(std::vector<char> wire) {
    XDR x;
    xdrmem_create(&x, wire.data(), static_cast<u_int>(wire.size()), XDR_DECODE);
    // The node and device fields come first, 32 characters each. At a 4-byte word for each
    // character the directory starts at wire byte 256.
    char skip[64];
    char dir[256];
    EXPECT_TRUE(xdr_vector(&x, skip, 64, 1, reinterpret_cast<xdrproc_t>(xdr_char)));
    EXPECT_TRUE(xdr_vector(&x, dir, 256, 1, reinterpret_cast<xdrproc_t>(xdr_char)));
    return std::string(dir, strnlen(dir, sizeof dir));
}

TEST(PfaNameCoder, RoundTripThroughMemory) {
    // Forty characters exceed the 32 of the name field, so name and extension travel behind the
    // directory. "step" does the same: with its terminator it needs 5 characters where the field
    // has 4. Slashes go out as spaces unless the directory itself contains one, as in "/home/my
    // parts/", which is sent unchanged.
    const std::string long_name(40, 'n');
    const std::string long_sent = " home ann " + long_name + ".prt";
    struct Case {
        const char* node;
        const char* device;
        const char* dir;
        const char* name;
        const char* type;
        int version;
        const char* sent_dir;
        int32_t obj_type; // stored on the sent record when not 0, else what its extension gave
    } cases[] = {
        {"", "", "/home/ann/parts/", "bracket", "prt", 3, " home ann parts ", 0},
        {"srv", "C:", "/proj/", "plate", "drw", 0, " proj ", 0},
        {"", "", "/proj/", "plate", "drw", 0, " proj ", PFA_TYPE_FILE},
        {"", "", "/home/my parts/", "bracket", "prt", 1, "/home/my parts/", 0},
        {"", "", "/home/ann/", long_name.c_str(), "prt", 2, long_sent.c_str(), 0},
        {"", "", "/data/", "model", "step", 0, " data model.step", 0},
        {"", "", "", "", "", 0, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.dir) + c.name);
        pfa* sent = make(c.node, c.device, c.dir, c.name, c.type, c.version);
        // Gives a "drw" name a type other than the one its extension led to; the comparison after
        // decoding then proves that the type is sent and not worked out again.
        if (c.obj_type != 0) {
            ASSERT_EQ(pfa_store_obj_type(sent, c.obj_type), PFA_OK);
        }
        std::vector<char> wire = encode(sent);
        ASSERT_EQ(wire.size(), kWireBytes);
        EXPECT_EQ(wire_dir(wire), std::string(c.sent_dir));

        XDR in;
        xdrmem_create(&in, wire.data(), static_cast<u_int>(wire.size()), XDR_DECODE);
        pfa* got = nullptr;
        ASSERT_TRUE(xdr_pfa_name(&in, &got));
        ASSERT_NE(got, nullptr);
        for (int i = PFA_C_LOC1; i <= PFA_C_EXT; ++i) {
            EXPECT_EQ(part(got, i), part(sent, i)) << "part " << i;
        }
        EXPECT_EQ(pfa_get_version(got), c.version);
        EXPECT_EQ(pfa_get_obj_type(got), pfa_get_obj_type(sent));
        free_name(&got);
        free_name(&sent);
    }
}

TEST(PfaNameCoder, DecodeReusesAHeldRecord) {
    pfa* sent = make("", "", "/a/b/", "c", "prt", 4);
    std::vector<char> wire = encode(sent);
    pfa* held = make("", "", "/old/", "x", "drw", 9);
    pfa* before = held;
    XDR in;
    xdrmem_create(&in, wire.data(), static_cast<u_int>(wire.size()), XDR_DECODE);
    ASSERT_TRUE(xdr_pfa_name(&in, &held));
    // The decoder fills the record it was given instead of allocating another, so other pointers
    // to it stay good. Every old part checked here must be replaced, and version 9 must become 4.
    EXPECT_EQ(held, before);
    EXPECT_EQ(part(held, PFA_C_LOC3), "/a/b/");
    EXPECT_EQ(part(held, PFA_C_NAME), "c");
    EXPECT_EQ(pfa_get_version(held), 4);
    free_name(&held);
    free_name(&sent);
}

TEST(PfaNameCoder, PartLargerThanItsFieldIsRefused) {
    // A node of 32 characters leaves no room for its terminator. The other case has a directory of
    // 220, a name of 32 and ".prt": 256 characters, one too many once the terminator is added.
    const std::string node(32, 'h');
    const std::string dir = "/" + std::string(218, 'd') + "/";
    const std::string name(32, 'n');
    struct Case {
        const char* node;
        const char* dir;
        const char* name;
    } cases[] = {{node.c_str(), "/a/", "n"}, {"", dir.c_str(), name.c_str()}};
    for (const Case& c : cases) {
        // The second name joins its directory in the field, which then holds 256 characters.
        pfa* file = make(c.node, "", c.dir, c.name, "prt", 0);
        EXPECT_TRUE(encode(file).empty()) << c.node << c.dir;
        free_name(&file);
    }
}

TEST(PfaNameCoder, PeerFieldWithoutTerminatorIsRefused) {
    // Each field in turn filled to its end; a short field is also refused.
    const std::array<u_int, 5> sizes = {32, 32, 256, 32, 4};
    for (size_t field = 0; field < sizes.size(); ++field) {
        std::vector<char> wire(kWireBytes);
        XDR out;
        xdrmem_create(&out, wire.data(), kWireBytes, XDR_ENCODE);
        for (size_t f = 0; f < sizes.size(); ++f) {
            // Only the field under test lacks a terminator; the others are empty and valid, so the
            // refusal can be pinned on that field.
            std::vector<char> chars(sizes[f], f == field ? 'x' : '\0');
            ASSERT_TRUE(xdr_vector(&out, chars.data(), sizes[f], 1, reinterpret_cast<xdrproc_t>(xdr_char)));
        }
        short zero = 0;
        ASSERT_TRUE(xdr_short(&out, &zero) && xdr_short(&out, &zero));
        XDR in;
        xdrmem_create(&in, wire.data(), kWireBytes, XDR_DECODE);
        pfa* got = nullptr;
        EXPECT_FALSE(xdr_pfa_name(&in, &got)) << "field " << field;
        EXPECT_EQ(got, nullptr);
    }
    // One word short: all five fields and the first short are there, the last short is not. No
    // record may be left behind in `got`.
    std::vector<char> wire(kWireBytes - 4);
    XDR in;
    xdrmem_create(&in, wire.data(), kWireBytes - 4, XDR_DECODE);
    pfa* got = nullptr;
    EXPECT_FALSE(xdr_pfa_name(&in, &got));
    EXPECT_EQ(got, nullptr);
}

} // namespace
