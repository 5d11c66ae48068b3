// The font set: enumeration, private fonts from files and memory, and the characters a font covers.
#include "platform/win/testing/fonts.h"
#include "platform/win/tests/surface_fixture.h"

#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace plat::win::testing {
namespace {

using FontSetTest = SurfaceTest;

// A copy of what the callback was given, since its pointers need not outlive the call.
struct Seen {
    std::u16string face;
    std::u16string style;
    uint8_t charset;
    int weight;
    Dword type;
};

// `data` carries the address of the caller's vector. The LogFontW is the first member of an
// EnumLogFontExW, so the same pointer also leads to the style name. Returning nonzero keeps the
// enumeration going.
int collect(const LogFontW* font, const TextMetricW*, Dword type, Lparam data) {
    const auto* full = reinterpret_cast<const EnumLogFontExW*>(font);
    reinterpret_cast<std::vector<Seen>*>(data)->push_back(
        {font->lfFaceName, full->elfStyle, font->lfCharSet, font->lfWeight, type});
    return 1;
}

// An empty `face` lists the families and a name lists that family's styles; DEFAULT_CHARSET asks
// for every character set. `face` must leave room for a terminator in the 32 units of lfFaceName.
std::vector<Seen> enumerate(Hdc dc, const char16_t* face, uint8_t charset) {
    LogFontW lf;
    lf.lfCharSet = charset;
    std::char_traits<char16_t>::copy(lf.lfFaceName, face, std::char_traits<char16_t>::length(face));
    std::vector<Seen> seen;
    EnumFontFamiliesExW(dc, &lf, collect, reinterpret_cast<Lparam>(&seen), 0);
    return seen;
}

// DejaVu Sans joining as a family of its own.
std::vector<uint8_t> renamed_sans() {
    // The new name sets it apart from the installed DejaVu Sans, so finding it proves the font
    // joined and missing it proves the font left.
    return renamed_font("DejaVuSans.ttf", "DejaVu Sans", "Privat Sans");
}

TEST_F(FontSetTest, FamiliesOncePerCharsetStylesPerFace) {
    const std::vector<Seen> all = enumerate(dc, u"", DEFAULT_CHARSET);
    std::set<std::u16string> families;
    std::set<std::pair<std::u16string, uint8_t>> pairs;
    for (const Seen& s : all) {
        families.insert(s.face);
        // insert() reports false for a pair already present, which exposes a duplicate.
        EXPECT_TRUE(pairs.insert({s.face, s.charset}).second) << "a family and character set twice";
        EXPECT_EQ(s.type, TRUETYPE_FONTTYPE);
        EXPECT_EQ(s.weight, FW_NORMAL) << "the family's regular face stands for it";
    }
    EXPECT_EQ(families, (std::set<std::u16string>{u"DejaVu Sans", u"DejaVu Sans Mono", u"DejaVu Serif"}));
    EXPECT_TRUE(pairs.count({u"DejaVu Sans", ANSI_CHARSET}));

    // One face: its regular and bold styles in the one character set asked for.
    const std::vector<Seen> styles = enumerate(dc, u"dejavu sans mono", ANSI_CHARSET);
    // An assertion that stops the test, because the next line indexes both elements.
    ASSERT_EQ(styles.size(), 2u);
    // Compared as a set, so the order of the styles does not matter.
    std::set<std::u16string> names{styles[0].style, styles[1].style};
    EXPECT_EQ(names, (std::set<std::u16string>{u"Book", u"Bold"}));
    EXPECT_TRUE(enumerate(dc, u"No Such Face", DEFAULT_CHARSET).empty());
}

TEST_F(FontSetTest, EnumerationStopsWhenTheCallbackSaysSo) {
    LogFontW lf;
    lf.lfCharSet = DEFAULT_CHARSET;
    int calls = 0;
    const int result = EnumFontFamiliesExW(
        dc, &lf,
        [](const LogFontW*, const TextMetricW*, Dword, Lparam data) {
            // The comma counts the call and then returns 0, which stops the enumeration.
            // EnumFontFamiliesExW returns the callback's last value, hence the 0 below.
            return ++*reinterpret_cast<int*>(data), 0;
        },
        reinterpret_cast<Lparam>(&calls), 0);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(calls, 1);
}

TEST_F(FontSetTest, MemoryFontJoinsUntilRemoved) {
    const std::vector<uint8_t> image = renamed_sans();
    ASSERT_FALSE(image.empty());
    Dword count = 0;
    void* handle = AddFontMemResourceEx(image.data(), Dword(image.size()), nullptr, &count);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(enumerate(dc, u"Privat Sans", ANSI_CHARSET).size(), 1u);

    LogFontW lf;
    lf.lfHeight = -12;
    // Copies the 11 letters in lower case. GetTextFaceW answers with the font's own spelling, so
    // the check below shows that the private font was selected.
    std::char_traits<char16_t>::copy(lf.lfFaceName, u"privat sans", 11);
    const Hfont font = CreateFontIndirectW(&lf);
    const Hgdiobj prev = SelectObject(dc, font);
    char16_t face[32];
    GetTextFaceW(dc, 32, face);
    EXPECT_EQ(std::u16string(face), u"Privat Sans");
    // A font must be out of the device context before it is deleted.
    SelectObject(dc, prev);
    DeleteObject(font);

    EXPECT_TRUE(RemoveFontMemResourceEx(handle));
    // The handle was used up by the first removal.
    EXPECT_FALSE(RemoveFontMemResourceEx(handle));
    EXPECT_TRUE(enumerate(dc, u"Privat Sans", DEFAULT_CHARSET).empty());

    const uint8_t junk[16] = {};
    EXPECT_EQ(AddFontMemResourceEx(junk, sizeof junk, nullptr, &count), nullptr);
    // The failed call overwrites the 1 left from the successful one.
    EXPECT_EQ(count, 0u);
}

TEST_F(FontSetTest, FontFileJoinsByNameAndLeavesByName) {
    const std::string path = ::testing::TempDir() + "privat_sans.ttf";
    const std::vector<uint8_t> image = renamed_sans();
    // The unnamed stream is destroyed at the end of this statement, so the file is flushed and
    // closed before the font is added from it.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(image.data()), long(image.size()));
    // Widens byte by byte, which is right for an ASCII path.
    const std::u16string name(path.begin(), path.end());
    // Returns the number of fonts added, so 1 is success here and 0 is failure.
    EXPECT_EQ(AddFontResourceExW(name.c_str(), FR_PRIVATE, nullptr), 1);
    EXPECT_EQ(enumerate(dc, u"Privat Sans", DEFAULT_CHARSET).empty(), false);
    EXPECT_TRUE(RemoveFontResourceExW(name.c_str(), FR_PRIVATE, nullptr));
    EXPECT_TRUE(enumerate(dc, u"Privat Sans", DEFAULT_CHARSET).empty());
    EXPECT_EQ(AddFontResourceExW(u"/no/such/font.ttf", FR_PRIVATE, nullptr), 0);
}

TEST_F(FontSetTest, UnicodeRangesCoverLatinAndSkipGaps) {
    LogFontW lf;
    lf.lfHeight = -12;
    const Hfont font = CreateFontIndirectW(&lf);
    const Hgdiobj prev = SelectObject(dc, font);
    // Without a buffer the call returns the bytes needed, header and runs together.
    const Dword bytes = GetFontUnicodeRanges(dc, nullptr);
    ASSERT_GT(bytes, sizeof(GlyphSet));
    std::vector<uint8_t> block(bytes);
    auto* set = reinterpret_cast<GlyphSet*>(block.data());
    ASSERT_EQ(GetFontUnicodeRanges(dc, set), bytes);
    EXPECT_EQ(set->cbThis, bytes);
    const WcRange* runs = set->ranges;
    // A run ends just before wcLow + cGlyphs: 95 characters from U+0020 reach U+007E, the '~'.
    auto covered = [&](char16_t c) {
        for (Dword i = 0; i < set->cRanges; ++i)
            if (c >= runs[i].wcLow && c < runs[i].wcLow + runs[i].cGlyphs)
                return true;
        return false;
    };
    EXPECT_TRUE(covered(u'A'));
    EXPECT_TRUE(covered(u'~'));
    EXPECT_FALSE(covered(u'\x1F'));
    EXPECT_FALSE(covered(u'\x4E00')) << "DejaVu has no CJK";
    // Strictly greater, so at least one uncovered character lies between two runs. After a run
    // that ends before 127, one starting at 127 would fail, since the two should be one.
    for (Dword i = 1; i < set->cRanges; ++i)
        EXPECT_GT(runs[i].wcLow, runs[i - 1].wcLow + runs[i - 1].cGlyphs) << "runs are merged";
    SelectObject(dc, prev);
    DeleteObject(font);
    EXPECT_EQ(GetFontUnicodeRanges(nullptr, nullptr), 0u);
}

} // namespace
} // namespace plat::win::testing
