// The clipboard through the drivers: the in-process board without a display (each write replaces
// every kind), the window system's clipboard with CR-LF text and PNG images, and the rows that serve
// nothing.
#include "ui/events/desktop/clipboard.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "platform/win/gdi.h"
#include "platform/win/user.h"
#include "ui/events/settings/colors.h"
#include "ui/graphics/base/images.h"
#include "ui/testing/fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

namespace win = plat::win;

constexpr int kNoDisplay = 0;

int Slot(int driver, int slot, const void* data) {
    return _ui_clipboard_driver_slot(driver, slot)(const_cast<void*>(data));
}

// Reads text through a driver's read slot; "<none>" when the slot fails.
std::u16string ReadText(int driver, int slot) {
    char16_t* text = nullptr;
    if (Slot(driver, slot, &text) != 0) {
        return u"<none>";
    }
    std::u16string result = text != nullptr ? text : u"<null>";
    freemem_and_clear(&text);
    return result;
}

uiClipboardImage Image(int width, int height, int depth, std::vector<uint8_t>& pixels) {
    pixels.resize(size_t(width) * height * (depth < 24 ? 1 : 4));
    for (size_t i = 0; i < pixels.size(); ++i) {
        pixels[i] = uint8_t(i * 7 + 1);
    }
    return uiClipboardImage{0x17, width, height, depth, 0x1234567890LL, pixels.data()};
}

// A block of bytes put straight on the window system's clipboard, as another program would.
void PutForeign(const char16_t* format_name, win::Uint format, const void* bytes, size_t size) {
    if (format_name != nullptr) {
        format = win::RegisterClipboardFormatW(format_name);
    }
    ASSERT_TRUE(win::OpenClipboard(nullptr));
    win::EmptyClipboard();
    const win::Hglobal memory = win::GlobalAlloc(win::GMEM_MOVEABLE, size);
    std::memcpy(win::GlobalLock(memory), bytes, size);
    win::GlobalUnlock(memory);
    ASSERT_NE(win::SetClipboardData(format, memory), nullptr);
    win::CloseClipboard();
}

std::u16string SystemText() {
    std::u16string text;
    EXPECT_TRUE(win::OpenClipboard(nullptr));
    if (const win::Hglobal memory = win::GetClipboardData(win::CF_UNICODETEXT); memory != nullptr) {
        text = static_cast<const char16_t*>(win::GlobalLock(memory));
        win::GlobalUnlock(memory);
    }
    win::CloseClipboard();
    return text;
}

TEST(LocalClipboard, TextComesFromWhicheverKindIsStored) {
    struct Case {
        const char* what;
        int write_slot;
        const char16_t* written;
        std::u16string text;
    };
    const Case cases[] = {
        {"plain text", 0, u"one\ntwo", u"one\ntwo"},
        {"no text written", 0, nullptr, u""},
        {"HTML-like markup", 6, u"<B>bold</B> plain", u"bold plain"},
        {"RTF-like markup", 4, u"\\b bold", u"bold"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(Slot(kNoDisplay, c.write_slot, c.written), 0) << c.what;
        EXPECT_EQ(Slot(kNoDisplay, 1, nullptr), 0) << c.what;
        EXPECT_EQ(ReadText(kNoDisplay, 1), c.text) << c.what;
    }
    _ui_clipboard_clear_local();
    EXPECT_EQ(Slot(kNoDisplay, 1, nullptr), -1);
    EXPECT_EQ(ReadText(kNoDisplay, 1), u"");
}

TEST(LocalClipboard, EachWriteReplacesEveryKind) {
    std::vector<uint8_t> pixels;
    const uiClipboardImage image = Image(2, 2, 32, pixels);
    ASSERT_EQ(Slot(kNoDisplay, 4, u"\\i rtf"), 0);
    EXPECT_EQ(ReadText(kNoDisplay, 5), u"\\i rtf");
    EXPECT_EQ(Slot(kNoDisplay, 7, nullptr), -1);
    ASSERT_EQ(Slot(kNoDisplay, 2, &image), 0);
    EXPECT_EQ(Slot(kNoDisplay, 5, nullptr), -1);
    EXPECT_EQ(Slot(kNoDisplay, 1, nullptr), -1);
    EXPECT_EQ(Slot(kNoDisplay, 3, nullptr), 0);
    ASSERT_EQ(Slot(kNoDisplay, 6, u"<I>x</I>"), 0);
    EXPECT_EQ(Slot(kNoDisplay, 3, nullptr), -1);
    EXPECT_EQ(ReadText(kNoDisplay, 7), u"<I>x</I>");
}

TEST(LocalClipboard, ImagesCopyTheirPixelsByDepth) {
    struct Case {
        int width;
        int height;
        int depth;
        size_t bytes;
    };
    const Case cases[] = {{3, 2, 8, 6}, {3, 2, 24, 24}, {3, 2, 32, 24}, {1, 1, 1, 1}};
    for (const Case& c : cases) {
        std::vector<uint8_t> pixels;
        const uiClipboardImage image = Image(c.width, c.height, c.depth, pixels);
        ASSERT_EQ(pixels.size(), c.bytes);
        ASSERT_EQ(Slot(kNoDisplay, 2, &image), 0);
        pixels.assign(pixels.size(), 0);
        uiClipboardImage out{};
        ASSERT_EQ(Slot(kNoDisplay, 3, &out), 0) << c.depth;
        EXPECT_EQ(out.width, c.width);
        EXPECT_EQ(out.depth, c.depth);
        EXPECT_EQ(out.flags, 0x17);
        EXPECT_EQ(out.extra, 0x1234567890LL);
        ASSERT_NE(out.pixels, nullptr);
        std::vector<uint8_t> expected;
        Image(c.width, c.height, c.depth, expected);
        EXPECT_EQ(std::memcmp(out.pixels, expected.data(), c.bytes), 0) << c.depth;
        freemem(out.pixels);
    }
}

TEST(LocalClipboard, AnUnusableImageLeavesNoImage) {
    std::vector<uint8_t> pixels;
    uiClipboardImage usable = Image(2, 2, 8, pixels);
    struct Case {
        const char* what;
        uiClipboardImage image;
    };
    const Case cases[] = {
        {"zero width", {0x17, 0, 2, 8, 0, pixels.data()}},
        {"no depth", {0x17, 2, 2, 0, 0, pixels.data()}},
        {"pixels not valid", {0x07, 2, 2, 8, 0, pixels.data()}},
        {"no pixels", {0x17, 2, 2, 8, 0, nullptr}},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(Slot(kNoDisplay, 2, &usable), 0);
        EXPECT_EQ(Slot(kNoDisplay, 2, &c.image), 0) << c.what;
        EXPECT_EQ(Slot(kNoDisplay, 3, nullptr), -1) << c.what;
        uiClipboardImage out{1, 1, 1, 1, 0, &usable};
        ASSERT_EQ(Slot(kNoDisplay, 3, &out), 0) << c.what;
        EXPECT_EQ(out.flags | out.width | out.height | out.depth, 0) << c.what;
        EXPECT_EQ(out.extra, -1) << c.what;
        EXPECT_EQ(out.pixels, nullptr) << c.what;
    }
}

TEST(ClipboardDrivers, RowsOneAndThreeServeLittle) {
    std::vector<uint8_t> pixels;
    const uiClipboardImage image = Image(2, 1, 8, pixels);
    char16_t* text = nullptr;
    for (int slot = 0; slot < UI_CLIPBOARD_SLOTS; ++slot) {
        const void* data = slot == 2 ? static_cast<const void*>(&image) : slot % 2 == 0 ? u"x" : nullptr;
        EXPECT_EQ(Slot(3, slot, data), -1) << slot;
        if (slot != 2 && slot != 3) {
            EXPECT_EQ(Slot(1, slot, slot % 2 == 0 ? data : &text), -1) << slot;
        }
    }
    ASSERT_EQ(Slot(1, 2, &image), 0);
    EXPECT_EQ(Slot(1, 3, nullptr), 0);
    EXPECT_EQ(_ui_clipboard_driver_slot(4, 0), nullptr);
    EXPECT_EQ(_ui_clipboard_driver_slot(0, 8), nullptr);
}

TEST(SystemClipboard, TextTravelsWithCrLfLineEnds) {
    ASSERT_TRUE(ui_testing::start());
    ASSERT_EQ(_ui_set_clipboard(UI_CLIPBOARD_TEXT, u"one\ntwo\r\nthree\n"), 0);
    EXPECT_EQ(SystemText(), u"one\r\ntwo\r\nthree\r\n");
    EXPECT_EQ(_ui_clipboard_has(UI_CLIPBOARD_TEXT), 1);
    char16_t* text = nullptr;
    ASSERT_EQ(_ui_get_clipboard(UI_CLIPBOARD_TEXT, &text), 0);
    EXPECT_EQ(std::u16string(text), u"one\ntwo\nthree\n");
    freemem_and_clear(&text);
    // An empty text changes nothing.
    ASSERT_EQ(_ui_set_clipboard(UI_CLIPBOARD_TEXT, u""), 0);
    EXPECT_EQ(SystemText(), u"one\r\ntwo\r\nthree\r\n");
    // A lone CR stays.
    const char16_t foreign[] = u"a\rb\r\n";
    PutForeign(nullptr, win::CF_UNICODETEXT, foreign, sizeof foreign);
    ASSERT_EQ(_ui_get_clipboard(UI_CLIPBOARD_TEXT, &text), 0);
    EXPECT_EQ(std::u16string(text), u"a\rb\n");
    freemem_and_clear(&text);
}

TEST(SystemClipboard, NoTextGivesAnEmptyText) {
    ASSERT_TRUE(ui_testing::start());
    const char bytes[] = "x";
    PutForeign(u"Some Other Format", 0, bytes, sizeof bytes);
    EXPECT_EQ(_ui_clipboard_has(UI_CLIPBOARD_TEXT), 0);
    char16_t* text = nullptr;
    ASSERT_EQ(_ui_get_clipboard(UI_CLIPBOARD_TEXT, &text), 0);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::u16string(text), u"");
    freemem_and_clear(&text);
    EXPECT_EQ(_ui_get_clipboard(7, &text), -1);
    EXPECT_EQ(_ui_set_clipboard(-1, u"x"), -1);
}

TEST(SystemClipboard, ImagesTravelAsPng) {
    ASSERT_TRUE(ui_testing::start());
    std::vector<uint8_t> pixels(4 * 3 * 2);
    for (size_t i = 0; i < pixels.size(); ++i) {
        pixels[i] = uint8_t(i * 11);
    }
    for (size_t i = 3; i < pixels.size(); i += 4) {
        pixels[i] = 255;
    }
    const uiClipboardImage image{0x17, 3, 2, 32, 0, pixels.data()};
    ASSERT_EQ(_ui_set_clipboard(UI_CLIPBOARD_IMAGE, &image), 0);
    EXPECT_EQ(_ui_clipboard_has(UI_CLIPBOARD_IMAGE), 1);
    EXPECT_EQ(_ui_clipboard_has(UI_CLIPBOARD_TEXT), 0);
    uiClipboardImage out{};
    ASSERT_EQ(_ui_get_clipboard(UI_CLIPBOARD_IMAGE, &out), 0);
    EXPECT_EQ(out.width, 3);
    EXPECT_EQ(out.height, 2);
    EXPECT_EQ(out.depth, 32);
    ASSERT_NE(out.pixels, nullptr);
    EXPECT_EQ(std::memcmp(out.pixels, pixels.data(), pixels.size()), 0);
    freemem(out.pixels);
}

TEST(SystemClipboard, ForeignImageDataIsRefused) {
    ASSERT_TRUE(ui_testing::start());
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"not PNG", {'G', 'I', 'F', '8', '9', 'a'}},
        {"a cut signature", {0x89, 'P', 'N', 'G'}},
        {"a header without data", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                                   0x7F, 0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0xFF, 0xFF, 8, 6, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        PutForeign(u"PNG", 0, c.bytes.data(), c.bytes.size());
        EXPECT_EQ(_ui_clipboard_has(UI_CLIPBOARD_IMAGE), 1) << c.what;
        uiClipboardImage out{};
        EXPECT_EQ(_ui_get_clipboard(UI_CLIPBOARD_IMAGE, &out), -1) << c.what;
        EXPECT_EQ(out.pixels, nullptr) << c.what;
    }
}

// A bitmap header and rows: 24 or 32 bits, `rows` negative for top-down rows.
std::vector<uint8_t> Dib(int width, int rows, int bits, const std::vector<uint8_t>& data) {
    win::BitmapInfoHeader header;
    header.biWidth = width;
    header.biHeight = rows;
    header.biBitCount = uint16_t(bits);
    std::vector<uint8_t> dib(sizeof header);
    std::memcpy(dib.data(), &header, sizeof header);
    dib.insert(dib.end(), data.begin(), data.end());
    return dib;
}

// The system bitmap on the clipboard, empty for none.
std::vector<uint8_t> ClipboardBitmap() {
    std::vector<uint8_t> dib;
    if (!win::OpenClipboard(nullptr)) {
        return dib;
    }
    if (const win::Hglobal block = win::GetClipboardData(win::CF_DIB); block != nullptr) {
        const auto* bytes = static_cast<const uint8_t*>(win::GlobalLock(block));
        dib.assign(bytes, bytes + win::GlobalSize(block));
        win::GlobalUnlock(block);
    }
    win::CloseClipboard();
    return dib;
}

// Images also go as the system's bitmap, and an image that comes only as a bitmap (bottom-up rows
// padded to four bytes) is read at depth 24 with its rows the right way up.
TEST(SystemClipboard, ImagesAlsoTravelAsTheSystemBitmap) {
    ASSERT_TRUE(ui_testing::start());
    const std::vector<uint8_t> pixels = {10, 20, 30, 255, 40, 50, 60, 255};
    const uiClipboardImage image{0x17, 2, 1, 32, 0, const_cast<uint8_t*>(pixels.data())};
    ASSERT_EQ(_ui_set_clipboard(UI_CLIPBOARD_IMAGE, &image), 0);
    const std::vector<uint8_t> dib = ClipboardBitmap();
    ASSERT_FALSE(dib.empty());
    uiClipboardImage read{};
    ASSERT_EQ(_uint_clipboard_read_dib(dib.data(), dib.size(), &read), 0);
    EXPECT_EQ(read.width, 2);
    EXPECT_EQ(read.height, 1);
    EXPECT_EQ(std::vector<uint8_t>(static_cast<uint8_t*>(read.pixels), static_cast<uint8_t*>(read.pixels) + 8),
              (std::vector<uint8_t>{10, 20, 30, 1, 40, 50, 60, 1}));
    freemem(read.pixels);
    EXPECT_EQ(_ui_image_handle_by_name("UI Clipboard image"), 0u) << "the temporary image is gone again";

    // Colour indices become the toolkit's colours.
    const uint8_t indices[] = {1, 2};
    const uiClipboardImage indexed{0x17, 2, 1, 8, 0, const_cast<uint8_t*>(indices)};
    ASSERT_EQ(_ui_set_clipboard(UI_CLIPBOARD_IMAGE, &indexed), 0);
    const std::vector<uint8_t> indexed_dib = ClipboardBitmap();
    ASSERT_EQ(_uint_clipboard_read_dib(indexed_dib.data(), indexed_dib.size(), &read), 0);
    for (int i = 0; i < 2; ++i) {
        const int32_t rgb = _ui_krn_color_by_index(indices[i]);
        const auto* pixel = static_cast<const uint8_t*>(read.pixels) + 4 * i;
        EXPECT_EQ((std::vector<int>{pixel[0], pixel[1], pixel[2]}),
                  (std::vector<int>{rgb & 0xFF, rgb >> 8 & 0xFF, rgb >> 16 & 0xFF}))
            << "index " << int(indices[i]);
    }
    freemem(read.pixels);

    // Two rows of one 24-bit pixel, bottom row first, each padded to four bytes.
    const std::vector<uint8_t> foreign = Dib(1, 2, 24, {3, 2, 1, 0, 6, 5, 4, 0});
    PutForeign(nullptr, win::CF_DIB, foreign.data(), foreign.size());
    EXPECT_EQ(_ui_clipboard_has(UI_CLIPBOARD_IMAGE), 1);
    uiClipboardImage out{};
    ASSERT_EQ(_ui_get_clipboard(UI_CLIPBOARD_IMAGE, &out), 0);
    EXPECT_EQ(out.depth, 24);
    ASSERT_EQ(out.height, 2);
    EXPECT_EQ(std::vector<uint8_t>(static_cast<uint8_t*>(out.pixels), static_cast<uint8_t*>(out.pixels) + 8),
              (std::vector<uint8_t>{4, 5, 6, 1, 1, 2, 3, 1}));
    freemem(out.pixels);
}

TEST(SystemClipboard, ForeignBitmapsAreCheckedAgainstTheirSize) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"shorter than a header", {40, 0, 0, 0, 1}},
        {"rows beyond the data", Dib(1, 3, 24, {3, 2, 1, 0, 6, 5, 4, 0})},
        {"a palette depth", Dib(4, 1, 8, {1, 2, 3, 4})},
        {"no width", Dib(0, 1, 32, {1, 2, 3, 4})},
        {"a side too long", Dib(1 << 20, 1, 32, {1, 2, 3, 4})},
    };
    for (const Case& c : cases) {
        uiClipboardImage out{};
        EXPECT_EQ(_uint_clipboard_read_dib(c.bytes.data(), c.bytes.size(), &out), -1) << c.what;
        EXPECT_EQ(out.pixels, nullptr) << c.what;
    }
}

TEST(SystemClipboard, RichTextWithoutARichEditLibrary) {
    ASSERT_TRUE(ui_testing::start());
    ASSERT_EQ(_ui_set_clipboard(UI_CLIPBOARD_TEXT, u"kept"), 0);
    EXPECT_EQ(_ui_set_clipboard(UI_CLIPBOARD_RICH_TEXT, u"\\b x"), 0);
    EXPECT_EQ(_ui_set_clipboard(UI_CLIPBOARD_RICH_TEXT2, u"<B>x</B>"), 0);
    EXPECT_EQ(_ui_set_clipboard(UI_CLIPBOARD_RICH_TEXT2, nullptr), -1);
    char16_t* text = nullptr;
    EXPECT_EQ(_ui_get_clipboard(UI_CLIPBOARD_RICH_TEXT, &text), -1);
    EXPECT_EQ(_ui_get_clipboard(UI_CLIPBOARD_RICH_TEXT2, &text), -1);
    EXPECT_EQ(text, nullptr);
    EXPECT_EQ(SystemText(), u"kept");
    EXPECT_EQ(_uint_load_richedit(), nullptr);
    // Rich text another program left does not change that.
    const char rtf[] = "{\\rtf1 x}";
    PutForeign(u"Rich Text Format", 0, rtf, sizeof rtf);
    EXPECT_EQ(_ui_get_clipboard(UI_CLIPBOARD_RICH_TEXT, &text), -1);
    EXPECT_EQ(text, nullptr);
}

} // namespace
