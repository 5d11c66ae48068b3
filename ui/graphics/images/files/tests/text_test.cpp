// The image text: properties, run-length palette data and LZSS deep data, read and written.
#include <gtest/gtest.h>

#include "ui/graphics/images/files/internal.h"
#include "ui/graphics/images/files/tests/image_files.h"

namespace ui::image_files {
namespace {

using testing::make_frame;

// Checks the text form of images by reading small hand-made texts and by writing frames and
// reading them back. image_text wraps properties and data in the layout the reader expects, and
// data_bytes takes the data out of a written text, so tests can compare digits without caring
// where lines break. Results are 0 for an image, -1 for a faulty one and -2 for text that is no
// image. The LZSS coder behind deep images is also tested alone on raw bytes.
std::string image_text(const std::string& properties, const std::string& data) {
    return "(Image test\n    (Resources\n" + properties + "    )\n    (Data\n        " + data +
           "\n    )\n)\n";
}

int read(const std::string& text, Frame& frame) {
    return _ui_image_text_read(text.data(), text.size(), frame);
}

std::string data_bytes(const std::string& text) {
    // Works on text laid out as the writer does it: both markers must be present, as a failed find
    // is not checked. The second marker cannot match the end of the resources, where an indented
    // line follows instead of a bare bracket.
    const size_t start = text.find("(Data\n") + 6, end = text.find("\n    )\n)");
    std::string data;
    for (char c : text.substr(start, end - start)) {
        if (c != ' ' && c != '\n') {
            data += c;
        }
    }
    return data;
}

TEST(ImageText, ChecksEachPropertyAgainstItsRange) {
    // A hot spot is an index counted row by row: 495 = 15 x 32 + 15 gives 15, 15. The last valid
    // index of a 32 x 32 image is 1023, so 1024 fails, and so does a hot spot stated before any
    // size. 1500 fits 64 x 32 but not the final 32 x 32.
    struct Case {
        const char* properties;
        int result;
        int32_t hot_x, hot_y;
    } cases[] = {
        {"(.Width 32)\n(.Height 32)\n(.Depth 8)\n(.HotSpot 495)\n", 0, 15, 15},
        {"(.Width 32)\n(.Height 32)\n(.Depth 8)\n(.HotSpot 1024)\n", -1, -1, -1},
        {"(.HotSpot 4)\n(.Width 32)\n(.Height 32)\n(.Depth 8)\n", -1, -1, -1},
        {"(.Width 32)\n(.Height 32)\n(.Depth 16)\n", -1, -1, -1},
        {"(.Width 16385)\n(.Height 32)\n(.Depth 8)\n", -1, -1, -1},
        {"(.Width 32)\n(.Height 32)\n(.Depth 8)\n", 0, -1, -1},
        // The index is taken against the final size: a size given after it moves it or leaves it out.
        {"(.Width 16)\n(.Height 64)\n(.HotSpot 495)\n(.Width 32)\n(.Height 32)\n(.Depth 8)\n", 0, 15, 15},
        {"(.Width 64)\n(.Height 32)\n(.HotSpot 1500)\n(.Width 32)\n(.Depth 8)\n", -1, -1, -1},
    };
    for (const Case& c : cases) {
        // A new frame for each case, so that the -1 coordinates and the empty pixels cannot be
        // left over from the case before.
        Frame frame;
        // 1024 transparent pixels: count 1021 = 29 + 31 × 32.
        EXPECT_EQ(read(image_text(c.properties, "DDDFFF"), frame), c.result) << c.properties;
        EXPECT_EQ(frame.hot_x, c.hot_x) << c.properties;
        EXPECT_EQ(frame.hot_y, c.hot_y) << c.properties;
        EXPECT_EQ(frame.pixels.size(), c.result == 0 ? 1024u : 0u) << c.properties;
    }
}

TEST(ImageText, ReadsTheSpinBoxUpImage) {
    Frame frame;
    ASSERT_EQ(read(image_text("(.Width 3)\n(.Height 2)\n(.Depth 8)\n", "FF24FFC024"), frame), 0);
    // FF, 24 and FF are single pixels. C0 is a count digit of 0, which stands for the shortest run
    // of 3, so the last 24 fills three pixels: 3 + 3 = 6.
    EXPECT_EQ(frame.pixels, (std::vector<uint8_t>{255, 36, 255, 36, 36, 36}));
    std::string text;
    ASSERT_EQ(_ui_image_text_write("UI SpinBox up image", frame, text), 0);
    EXPECT_EQ(data_bytes(text), "FF24FFC024");
    // With a start position of 0, rfind matches only at the beginning, so this compares the start
    // of the text exactly, padding included.
    EXPECT_EQ(text.rfind("(Image UI SpinBox up image\n    (Resources\n        (.Width     3)\n"
                         "        (.Height    2)\n        (.Depth     8)\n    )\n    (Data\n        FF",
                         0),
              0u);
}

TEST(ImageText, WritesLongRunsAsCountDigits) {
    std::string text;
    ASSERT_EQ(_ui_image_text_write("clear", make_frame(13, 13, 8, std::vector<uint8_t>(169, 255)), text), 0);
    // Count digits are C0 to DF, five bits each with the lowest first, and the count is 3 less
    // than the run: 6 + 5 x 32 = 166, and 166 + 3 = 169 pixels.
    EXPECT_EQ(data_bytes(text), "C6C5FF");
    Frame back;
    ASSERT_EQ(read(text, back), 0);
    EXPECT_EQ(back.pixels, std::vector<uint8_t>(169, 255));
}

TEST(ImageText, RefusesPixelValuesThatReadAsCountDigits) {
    std::string text;
    // 200 is C8, which a reader would take for a count digit. 255 is FF, beyond those digits, and
    // can be written. An empty name is refused as well.
    EXPECT_EQ(_ui_image_text_write("bad", make_frame(2, 1, 8, {1, 200}), text), -1);
    EXPECT_EQ(_ui_image_text_write("", make_frame(2, 1, 8, {1, 2}), text), -1);
    EXPECT_EQ(_ui_image_text_write("fine", make_frame(2, 1, 8, {1, 255}), text), 0);
}

TEST(ImageText, DeepImagesRoundTripThroughLzss) {
    std::vector<uint8_t> pixels(40 * 30 * 4);
    for (size_t i = 0; i < pixels.size(); ++i) {
        // Every seventh pixel has changing bytes. The others have alpha 255 and a colour that
        // stays the same for ten pixels, so the data mix literals with repeats.
        pixels[i] = static_cast<uint8_t>((i / 4) % 7 == 0 ? i * 13 : i % 4 == 3 ? 255 : (i / 40) % 5);
    }
    for (int depth : {24, 32}) {
        Frame frame = make_frame(40, 30, depth, pixels);
        // make_frame sets no hot spot, so both the flag and the coordinates are added here.
        frame.flags |= kHotspot, frame.hot_x = 3, frame.hot_y = 2;
        std::string text;
        ASSERT_EQ(_ui_image_text_write("deep", frame, text), 0);
        EXPECT_LT(data_bytes(text).size(), pixels.size()) << "repeats are references";
        Frame back;
        ASSERT_EQ(read(text, back), 0);
        EXPECT_EQ(back.depth, depth);
        EXPECT_EQ(back.pixels, pixels);
        EXPECT_EQ(back.hot_x, 3);
        EXPECT_EQ(back.hot_y, 2);
    }
}

// The encoder's window wraps and forgets its oldest strings; whatever the data, they decode back, the
// first byte is always a literal (the spaces the window starts with are never referenced) and a long
// repeat is coded in matches of at most 16 bytes.
TEST(ImageText, LzssRoundTripsEveryKindOfData) {
    std::vector<std::pair<const char*, std::vector<uint8_t>>> cases;
    std::vector<uint8_t> noise(20000);
    // A fixed seed gives the same bytes on each run. The bits from 16 up are used because the
    // lowest bits of such a generator repeat after a few steps.
    uint32_t seed = 12345;
    for (uint8_t& b : noise) {
        seed = seed * 1103515245u + 12345u;
        b = static_cast<uint8_t>(seed >> 16);
    }
    cases.emplace_back("noise", noise);
    cases.emplace_back("spaces", std::vector<uint8_t>(9000, ' '));
    std::vector<uint8_t> period(12000);
    for (size_t i = 0; i < period.size(); ++i) {
        // The sequence restarts every 4097 bytes, so 12000 bytes hold almost three periods. The
        // quotient shifts the ramp by one every 255 bytes; without it the data would repeat every
        // 256 and test only near matches.
        period[i] = static_cast<uint8_t>((i % 4097) * 7 + (i % 4097) / 255);
    }
    cases.emplace_back("a period longer than the window", period);
    std::vector<uint8_t> mixed(15000);
    for (size_t i = 0; i < mixed.size(); ++i) {
        // 300 bytes of short runs, five each of 0, 1 and 2, alternate with 300 bytes of noise.
        mixed[i] = static_cast<uint8_t>(i % 600 < 300 ? (i / 5) % 3 : noise[i]);
    }
    cases.emplace_back("runs and noise", mixed);
    cases.emplace_back("two bytes", std::vector<uint8_t>{1, 2});
    for (const auto& [what, data] : cases) {
        SCOPED_TRACE(what);
        const std::vector<uint8_t> coded = _ui_image_lzss_encode(data.data(), data.size());
        ASSERT_GE(coded.size(), 2u);
        // The low bit of the first byte describes the first item, and a set bit means a literal,
        // whose byte follows directly.
        EXPECT_TRUE(coded[0] & 1) << "a literal first";
        EXPECT_EQ(coded[1], data[0]);
        // The 64 spare bytes let a decoder that produces too much show it in the returned count,
        // instead of being stopped by the end of the buffer.
        std::vector<uint8_t> back(data.size() + 64);
        EXPECT_EQ(_ui_image_lzss_decode(coded.data(), coded.size(), back.data(), back.size()), data.size());
        back.resize(data.size());
        EXPECT_EQ(back, data);
    }
    // Index 1 is the case of 9000 spaces, so the order of the cases matters here.
    const std::vector<uint8_t> spaces = _ui_image_lzss_encode(cases[1].second.data(), 9000);
    // 9000 / 16 = 562 matches of two bytes make 1124, one flag byte for eight items adds 70, and 8
    // are spare: 1202 at most.
    EXPECT_LE(spaces.size(), 9000u / 16 * 2 + 9000u / 16 / 8 + 8) << "full-length matches";
}

TEST(ImageText, TellsOtherTextFromFaultyImages) {
    Frame frame;
    EXPECT_EQ(read("hello\nworld\n", frame), -2);
    // This text opens as an image but has no data, so it is faulty rather than foreign.
    EXPECT_EQ(read("(Image x\n    (Resources\n(.Width 2)\n(.Height 1)\n(.Depth 8)\n    )\n)\n", frame), -1);
    EXPECT_EQ(_ui_image_text_read(nullptr, 4, frame), -1);
    // The data end short of width × height pixels, or pass it.
    EXPECT_EQ(read(image_text("(.Width 3)\n(.Height 2)\n(.Depth 8)\n", "FF24"), frame), -1);
    // C5 stands for 5 + 3 = 8 pixels, two more than the 6 the image holds.
    EXPECT_EQ(read(image_text("(.Width 3)\n(.Height 2)\n(.Depth 8)\n", "C524"), frame), -1);
    // Lowercase digits are no digits.
    EXPECT_EQ(read(image_text("(.Width 2)\n(.Height 1)\n(.Depth 8)\n", "0a0b"), frame), 0);
    // The lowercase letters count as 0 but keep their place in the pair: 0a and 0b give two pixels
    // of 0, where 0A and 0B would give 10 and 11.
    EXPECT_EQ(frame.pixels, (std::vector<uint8_t>{0, 0}));
}

// A size or depth changed after the data would leave a frame whose pixels do not fill it (a reader of
// the frame read past them); stated again unchanged it does no harm.
TEST(ImageText, ASizeOrDepthChangedAfterTheDataIsFaulty) {
    struct Case {
        const char* after;
        int result;
    } cases[] = {
        {"(.Width 1)\n", -1},
        {"(.Width 4)\n", -1},
        {"(.Height 2)\n", -1},
        {"(.Depth 1)\n", -1},
        {"(.Depth 32)\n", -1},
        {"(.Width x)\n", -1},
        {"(.Width 2)\n(.Height 1)\n(.Depth 8)\n", 0},
        {"(.HotSpot 1)\n", 0},
    };
    for (const Case& c : cases) {
        // The first resources and the data make a complete 2 x 1 image; each case then adds a
        // second resources block. A hot spot may still come there, as it does not change how many
        // pixels are needed.
        const std::string text = "(Image x\n(Resources\n(.Width 2)\n(.Height 1)\n(.Depth 8)\n)\n(Data\n0102\n)\n"
                                 "(Resources\n" +
                                 std::string(c.after) + ")\n)\n";
        Frame frame;
        EXPECT_EQ(read(text, frame), c.result) << c.after;
        EXPECT_EQ(frame.pixels.size(), c.result == 0 ? 2u : 0u) << c.after;
        if (c.result == 0) {
            EXPECT_EQ(frame_bytes(frame.width, frame.height, frame.depth), 2u) << c.after;
        }
    }
}

TEST(ImageText, DataCloseOnlyAtALineOfTheirOwn) {
    const std::string text =
        "(Image x\n(Resources\n(.Width 3)\n(.Height 2)\n(.Depth 8)\n)\n(Data\nFF24FFC024)\n)\n)\n";
    // The bracket behind the digits is passed over. The one on the next line closes the data, and
    // the last closes the image.
    Frame frame;
    ASSERT_EQ(read(text, frame), 0);
    EXPECT_EQ(frame.pixels, (std::vector<uint8_t>{255, 36, 255, 36, 36, 36}));
}

TEST(ImageText, ReadsSeveralImagesFromOneText) {
    std::string first, second;
    ASSERT_EQ(_ui_image_text_write("one", make_frame(1, 1, 4, {3}), first), 0);
    ASSERT_EQ(_ui_image_text_write("two", make_frame(2, 1, 1, {0, 1}), second), 0);
    const std::string both = first + second;
    Frame frame;
    size_t consumed = 0;
    ASSERT_EQ(_ui_image_text_read(both.data(), both.size(), frame, &consumed), 0);
    // The count covers the first image up to and including its final line break, so the second
    // call can start exactly there.
    EXPECT_EQ(consumed, first.size());
    EXPECT_EQ(frame.pixels, std::vector<uint8_t>{3});
    ASSERT_EQ(_ui_image_text_read(both.data() + consumed, both.size() - consumed, frame, &consumed), 0);
    EXPECT_EQ(frame.pixels, (std::vector<uint8_t>{0, 1}));
}

} // namespace
} // namespace ui::image_files
