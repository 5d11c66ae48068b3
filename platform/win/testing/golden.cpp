// Golden image comparison and the text stamp.
#include "platform/win/testing/golden.h"

#include <array>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

namespace plat::win::testing {

namespace {

// Just the exact value "1" turns rewriting on; "true" or an empty value leaves the goldens alone.
bool updating() {
    const char* v = std::getenv("ULMAR_UPDATE_GOLDEN");
    return v && std::string(v) == "1";
}

// n has to stay within 1 to 31, since a shift by 32 is undefined; the callers pass 2 to 25.
uint32_t rotr(uint32_t x, int n) {
    return (x >> n) | (x << (32 - n));
}

// Pads a copy of the data to whole 64-byte blocks, then folds the blocks into h one after another,
// so the whole input is held in memory.
std::string sha256(const std::vector<uint8_t>& data) {
    static constexpr uint32_t k[64] = {
        0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
        0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
        0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
        0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
        0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
        0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
        0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
        0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};
    uint32_t h[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                     0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    std::vector<uint8_t> m = data;
    const uint64_t bits = static_cast<uint64_t>(data.size()) * 8;
    m.push_back(0x80);
    // Padding stops at 56 so that the 8-byte bit count ends the block. 3 bytes of data become 4
    // with the marker, 56 with zeros and 64 with the count; 56 bytes of data no longer fit and
    // spill into a second block.
    while (m.size() % 64 != 56)
        m.push_back(0);
    for (int i = 7; i >= 0; --i)
        m.push_back(static_cast<uint8_t>(bits >> (8 * i)));
    for (size_t block = 0; block < m.size(); block += 64) {
        uint32_t w[64];
        // Bytes are read big-endian. The casts come before the shifts because a byte promotes to
        // signed int, which a shift by 24 could overflow.
        for (int i = 0; i < 16; ++i)
            w[i] = static_cast<uint32_t>(m[block + 4 * i]) << 24 |
                   static_cast<uint32_t>(m[block + 4 * i + 1]) << 16 |
                   static_cast<uint32_t>(m[block + 4 * i + 2]) << 8 | m[block + 4 * i + 3];
        for (int i = 16; i < 64; ++i) {
            const uint32_t s0 = rotr(w[i - 15], 7) ^ rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
            const uint32_t s1 = rotr(w[i - 2], 17) ^ rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
            w[i] = w[i - 16] + s0 + w[i - 7] + s1;
        }
        uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4], f = h[5], g = h[6], hh = h[7];
        for (int i = 0; i < 64; ++i) {
            const uint32_t t1 =
                hh + (rotr(e, 6) ^ rotr(e, 11) ^ rotr(e, 25)) + ((e & f) ^ (~e & g)) + k[i] + w[i];
            const uint32_t t2 = (rotr(a, 2) ^ rotr(a, 13) ^ rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
            hh = g;
            g = f;
            f = e;
            e = d + t1;
            d = c;
            c = b;
            b = a;
            a = t1 + t2;
        }
        const uint32_t add[8] = {a, b, c, d, e, f, g, hh};
        for (int i = 0; i < 8; ++i)
            h[i] += add[i];
    }
    static const char* hex = "0123456789abcdef";
    std::string out;
    // The highest four bits come first, which keeps leading zeros: every word gives exactly eight
    // digits.
    for (uint32_t v : h)
        for (int i = 7; i >= 0; --i)
            out += hex[(v >> (4 * i)) & 0xF];
    return out;
}

std::string current_stamp() {
    std::ostringstream s;
    s << "freetype " << test::freetype_version() << "\n";
    for (const std::string& file : test::font_files()) {
        // The folder is left out, so the same fonts installed elsewhere give the same stamp.
        // Without a slash, npos + 1 wraps to 0 and the whole string is kept.
        const std::string name = file.substr(file.find_last_of('/') + 1);
        s << "sha256 " << sha256_file(file) << " " << name << "\n";
    }
    return s.str();
}

} // namespace

std::string golden_dir() {
    const char* dir = std::getenv("ULMAR_GOLDEN_DIR");
    return dir ? dir : "";
}

std::string sha256_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return "";
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return sha256(bytes);
}

std::string text_stamp_mismatch() {
    const std::string path = golden_dir() + "/STAMP";
    const std::string here = current_stamp();
    // The temporary stream closes at the end of this statement, so the read below sees the
    // finished file.
    if (updating())
        std::ofstream(path) << here;
    std::ifstream in(path);
    std::stringstream recorded;
    recorded << in.rdbuf();
    // The texts must agree byte for byte, including the order of the fonts. A missing STAMP reads
    // as empty and counts as a mismatch, because the current stamp always starts with "freetype".
    if (recorded.str() == here)
        return "";
    return "text goldens were made with other fonts or FreeType; recorded:\n" + recorded.str() + "here:\n" +
           here;
}

std::string compare_golden(const test::Image& image, const std::string& name) {
    const std::string path = golden_dir() + "/" + name + ".png";
    // An update run still goes through the comparison below, against the file just written, so a
    // failed save can show up as a miss.
    if (updating())
        test::save_png(image, path);
    const test::Image golden = test::load_png(path);
    // load_png gives an empty image on failure, so one test covers a missing file and a wrong
    // size. Equal sizes are also what lets the loop index both pixel arrays with the same p.
    if (golden.width != image.width || golden.height != image.height)
        return "golden " + path + " is missing or of another size";
    // Copied for its dimensions; the loop overwrites every pixel with opaque red for a miss or
    // full transparency for a match.
    test::Image diff = image;
    int misses = 0;
    for (size_t p = 0; p < image.rgba.size(); p += 4) {
        // One channel out of tolerance is enough, alpha included: a difference of 8 passes and 9
        // misses. A pixel counts once however many channels are off.
        bool miss = false;
        for (size_t c = 0; c < 4; ++c)
            miss |= std::abs(image.rgba[p + c] - golden.rgba[p + c]) > 8;
        misses += miss ? 1 : 0;
        const std::array<uint8_t, 4> mark =
            miss ? std::array<uint8_t, 4>{255, 0, 0, 255} : std::array<uint8_t, 4>{0, 0, 0, 0};
        for (size_t c = 0; c < 4; ++c)
            diff.rgba[p + c] = mark[c];
    }
    const int pixels = image.width * image.height;
    // The floor of 4 matters for small images: 50 x 40 has 2000 pixels, whose thousandth is just
    // 2, while 100 x 100 allows 10.
    const int allowed = std::max(4, pixels / 1000);
    if (misses <= allowed)
        return "";
    test::save_png(diff, name + ".diff.png");
    return std::to_string(misses) + " of " + std::to_string(pixels) + " pixels differ from " + path +
           " (difference image " + name + ".diff.png)";
}

} // namespace plat::win::testing
