// Image files in the table: names searched along the image search path with a memory of failed
// names, the reader table's verdicts and messages, a file's frames entered as an animation or an
// icon's images, and the writers' refusals.
#include "pfa/pfa_archive.h"
#include "pfa/pfa_name.h"
#include "pfa/pfa_search.h"
#include "ui/graphics/images/tests/image_fixture.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using images_test::Errors;
using images_test::ImageTest;

// A fixture that cannot be opened gives an empty string and no error of its own, so a missing file
// shows up only in the assertions of the test that reads it.
std::string ReadFixture(const std::string& name) {
    // Binary mode keeps carriage returns and line feeds as stored; the PNG that lost its carriage
    // return depends on the exact bytes.
    std::ifstream in(std::string(IMAGE_FIXTURES) + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Widens byte by byte, so the text has to be ASCII: each byte of a multi-byte character would
// become a character of its own.
std::u16string Wide(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

// A frame's bytes as a file of the writer format `code`.
std::string Encode(int code, uiImageFrame frame) {
    // The writer code travels in the top byte of the flags, above the UI_FRAME_ bits: code 7, PNG,
    // adds 0x07000000. The frame is taken by value, so the caller's flags stay as they were.
    frame.flags |= code << 24;
    void* bytes = nullptr;
    int32_t size = 0;
    // A refusal by the writer comes back as an empty string, which callers can test for.
    if (_ui_image_write_data("encoded", &frame, &bytes, &size) != 0) {
        return {};
    }
    // The size is passed because image files hold zero bytes, at which a plain C string would end.
    std::string out(static_cast<const char*>(bytes), size_t(size));
    // The writer's buffer belongs to the caller and goes back through freemem, once its bytes are
    // copied.
    freemem(bytes);
    return out;
}

// Two folders for the image search; the search list names the first. The list's checksum is a light
// one: folder names of different lengths keep the two apart.
class ImageFilesTest : public ImageTest {
protected:
    static constexpr const char* kSecond = "a/second/folder/much/longer";

    void SetUp() override {
        ImageTest::SetUp();
        // The process id in the folder name keeps test processes that run at the same time out of
        // each other's files.
        root_ = fs::temp_directory_path() / ("image_files_test_" + std::to_string(::getpid()));
        fs::create_directories(root_ / "one");
        fs::create_directories(root_ / kSecond);
        UseFolder("one");
    }
    // Undoes SetUp in reverse: the search list lets go of the folder before it is removed, and the
    // store goes last.
    void TearDown() override {
        ozm_search_component_set(u"UI_OZMTK_RESOURCE", u"");
        fs::remove_all(root_);
        ImageTest::TearDown();
    }

    // Replaces the whole list, so exactly one folder is searched at a time. Calling it with the
    // other folder is how a test changes the search path.
    void UseFolder(const char* folder) {
        ozm_search_component_set(u"UI_OZMTK_RESOURCE", Wide((root_ / folder).string()).c_str());
    }
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before the next search reads it. The folder has to exist already: a stream that fails to
    // open drops the bytes silently.
    void Put(const char* folder, const std::string& name, const std::string& bytes) {
        std::ofstream(root_ / folder / name, std::ios::binary) << bytes;
    }
    // The search for a name as the image loader makes it: its result and whether files were searched.
    static std::pair<int, int> Find(const char* name, int force = 0) {
        uiImageDesc desc;
        desc.name = name;
        // Starts at a value the tests never expect, so a search that leaves it unset is noticed.
        // The pairs read: (0, 1) found by searching, (0, 0) already in the table, (-1, 1) searched
        // in vain, (-1, 0) known to have failed and not searched.
        int attempted = -1;
        const int result = _dui_find_palette(&desc, name, -1, force, &attempted);
        return {result, attempted};
    }
    // A name whose entry is not usable gives -1, which no real image has as its width. Tests give
    // competing files different widths and so learn from this number which one was read.
    static int Width(const char* name) {
        const DBHandle image = _ui_krn_image_handle(name);
        return ui_images::entry_usable(image) ? ui_images::entry_read(image).width : -1;
    }

    // Opaque depth-32 images of a given width, written as PNG.
    static std::string Png(int width) {
        // Frame keeps only the pointer to the pixels, so they have to live until Encode has
        // written them. Each call replaces the bytes of the one before.
        static std::vector<uint8_t> px;
        px = images_test::Solid(width, 2, 200, 10, 10);
        return Encode(7, images_test::Frame(width, 2, 32, px.data()));
    }

    // Hides the DBHandle of the same name in ImageTest: in this class and its tests root_ is the
    // temporary folder, while the base class goes on using its own.
    fs::path root_;
};

TEST_F(ImageFilesTest, AScaledNameReadsItsBaseImageAndOtherColonsAreSearchedAsWritten) {
    Put("one", "logo.png", Png(6));
    // Only logo.png exists, so success shows that the size suffix was taken off before the files
    // were searched.
    EXPECT_EQ(Find("logo:32x32"), std::make_pair(0, 1));
    EXPECT_EQ(Width("logo"), 6) << "the base image is entered under its own name";
    EXPECT_EQ(_ui_krn_image_handle("logo:32x32"), DB_NULL_HANDLE) << "the variant is made on first use";
    // Neither ending is a size: the first lacks its second number and the other has a letter after
    // it. The whole name is therefore searched, and nothing in the folder matches.
    for (const char* name : {"logo:32x", "a:b:3x4y"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Find(name), std::make_pair(-1, 1));
        EXPECT_NE(_ui_krn_image_handle(name), DB_NULL_HANDLE) << "a placeholder of the whole name";
    }
}

TEST_F(ImageFilesTest, TheCallersDescriptorDescribesTheImageFound) {
    Put("one", "badge.png", Png(6));
    uiImageDesc desc;
    // The descriptor has no name yet and the last argument is null, so the caller need not ask
    // whether files were searched.
    ASSERT_EQ(_dui_find_palette(&desc, "badge:16x16", -1, 0, nullptr), 0);
    EXPECT_STREQ(desc.name, "badge:16x16") << "the name argument became the descriptor's name";
    EXPECT_EQ(desc.handle, _ui_krn_image_handle("badge"));
    // The size is that of the base image, 6 x 2, and not the 16 x 16 of the name asked for.
    EXPECT_EQ(std::make_pair(desc.width, desc.height), std::make_pair(6, 2));
    EXPECT_EQ(desc.pixels, ui_images::entry_read(desc.handle).pixels) << "the table's own pixels";
    // The PNG was written from a frame without a hotspot, which the descriptor reports as -1 in
    // both directions.
    EXPECT_EQ(std::make_pair(desc.hot_x, desc.hot_y), std::make_pair(-1, -1));
}

TEST_F(ImageFilesTest, PngFirstSearchesThePngFileBeforeTheImageText) {
    // Index 36 in all four pixels makes a 2 x 2 image. The PNG files below have other widths, so a
    // width of 2 can only come from the image text.
    std::vector<uint8_t> px(4, 36);
    const std::string bif = Encode(0, images_test::Frame(2, 2, 8, px.data()));
    Put("one", "arrow.bif", bif);
    EXPECT_EQ(Find("arrow.bif").first, 0) << "no arrow.png: the image text";
    EXPECT_EQ(Width("arrow.bif"), 2);
    Put("one", "cross.bif", bif);
    Put("one", "cross.png", Png(5));
    EXPECT_EQ(Find("cross.bif").first, 0);
    EXPECT_EQ(Width("cross.bif"), 5) << "cross.png comes first";
    // There is no bare.png beside it, so this search succeeds only by going on to the second
    // extension.
    Put("one", "bare.bif", bif);
    EXPECT_EQ(Find("bare").first, 0) << "a bare name tries .png, then .bif";
    Put("one", "shot.jpeg.png", Png(3));
    // Both files hold PNG bytes and differ in width, 4 against 3. Reading the one called shot.jpeg
    // also shows that the reader goes by the contents and not by the extension.
    Put("one", "shot.jpeg", Png(4));
    EXPECT_EQ(Find("shot.jpeg").first, 0);
    EXPECT_EQ(Width("shot.jpeg"), 4) << "another extension is searched as written";
    // Most icon names have a dot before their extension: they are found by their own name.
    for (const char* name : {"a.b.png", "edit-copy.symbolic.png", "two.dots.bif"}) {
        SCOPED_TRACE(name);
        // One file is present for each name, so a search that took the first dot for the start of
        // the extension would find nothing.
        Put("one", name, std::string(name).ends_with(".bif") ? bif : Png(7));
        EXPECT_EQ(Find(name), std::make_pair(0, 1));
        EXPECT_EQ(Width(name), std::string(name).ends_with(".bif") ? 2 : 7);
    }
}

TEST_F(ImageFilesTest, AFailedNameIsSearchedAgainOnlyWhenThePathChangesOrWhenForced) {
    EXPECT_EQ(Find("ghost"), std::make_pair(-1, 1));
    // The failed search leaves an entry behind, marked as a placeholder. The handle is kept to
    // show further down that a later success fills this same entry.
    const DBHandle placeholder = _ui_krn_image_handle("ghost");
    ASSERT_NE(placeholder, DB_NULL_HANDLE);
    EXPECT_TRUE(_ui_krn_image_get_flag(placeholder) & UI_IMAGE_PLACEHOLDER);
    Put("one", "ghost.png", Png(7));
    EXPECT_EQ(Find("ghost"), std::make_pair(-1, 0)) << "the same path is not searched again";
    // The ordinary load obeys the memory of failed names too, although the file is there by now.
    EXPECT_EQ(_ui_image_load("ghost", -1), -1);
    // Forcing passes over the remembered failure without any change to the search path.
    EXPECT_EQ(Find("ghost", 1), std::make_pair(0, 1)) << "forced";
    EXPECT_EQ(Width("ghost"), 7);
    // Handles taken while the name was only a placeholder stay good: the flag is cleared on the
    // old handle.
    EXPECT_EQ(_ui_krn_image_get_flag(placeholder) & UI_IMAGE_PLACEHOLDER, 0) << "the same entry, filled";

    EXPECT_EQ(Find("phantom").first, -1);
    Put(kSecond, "phantom.png", Png(8));
    // The list now names only the second folder. The changed path is enough to make the remembered
    // failure void, so no force is needed.
    UseFolder(kSecond);
    EXPECT_EQ(Find("phantom"), std::make_pair(0, 1)) << "another folder";
    EXPECT_EQ(Width("phantom"), 8);
    EXPECT_EQ(Find("phantom"), std::make_pair(0, 0)) << "present: no search";
}

// A refused input and the messages expected for it, in the order in which they must be printed.
struct Refused {
    const char* what;
    std::string bytes;
    std::vector<std::string> messages;
};

TEST_F(ImageFilesTest, BytesNoReaderTakesOrAReaderRefusesAreReportedTwice) {
    const std::string unknown = "Unknown image format in file \"pic\"";
    const std::string unsupported = "Unsupported image format in file \"pic\"";
    const std::string parse = "Could not parse image file \"pic\"";
    // The TIFF headers contain zero bytes, so they are built with an explicit length of 8; without
    // it the little-endian one would end after three bytes. In the first message of each row,
    // "unknown" means that no reader knew the bytes and "unsupported" that their format was
    // recognised but refused.
    const Refused cases[] = {
        {"compressed bitmap", ReadFixture("rle8.bmp"), {unknown, parse}},
        {"plain text", "no picture here", {unknown, parse}},
        {"little-endian TIFF", std::string("II\x2A\0\x08\0\0\0", 8), {unsupported, parse}},
        {"big-endian TIFF", std::string("MM\0\x2A\0\0\0\x08", 8), {unsupported, parse}},
        {"SVG", "<?xml version=\"1.0\"?>\n<svg:svg xmlns:svg=\"http://www.w3.org/2000/svg\"/>", {unsupported, parse}},
        {"PNG without its carriage return", ReadFixture("lost_return.png"), {unsupported, parse}},
    };
    for (const Refused& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string errors =
            Errors([&] { EXPECT_EQ(_ui_image_load_data("pic", c.bytes.data(), int32_t(c.bytes.size())), -1); });
        size_t at = 0;
        for (const std::string& message : c.messages) {
            // Each search starts where the previous message was found, so the order is checked as
            // well as the presence. After a miss the position is npos and the following messages
            // miss too.
            at = errors.find(message, at);
            EXPECT_NE(at, std::string::npos) << message << " in\n" << errors;
        }
        // Unlike a failed search by name, refused bytes leave no placeholder.
        EXPECT_EQ(_ui_krn_image_handle("pic"), DB_NULL_HANDLE) << "nothing is entered";
    }
    EXPECT_EQ(std::string("<svgx/>").size(), 7u);
    // The element's name only begins with svg, and the word itself appears only as text inside
    // another element. The bytes must therefore count as unknown and not as an unsupported SVG.
    const std::string not_svg = "<svgfont/><title>svg</title>";
    EXPECT_NE(Errors([&] { _ui_image_load_data("pic", not_svg.data(), int32_t(not_svg.size())); }).find(unknown),
              std::string::npos)
        << "only an element named svg";
}

TEST_F(ImageFilesTest, AThreeFrameGifBecomesAnAnimationOfThreeEntries) {
    const std::string gif = ReadFixture("three_frames.gif");
    ASSERT_EQ(_ui_image_load_data("spin", gif.data(), int32_t(gif.size())), 0);
    const DBHandle first = _ui_krn_image_handle("spin");
    // The first frame carries the plain name and the list of all members; later frames are entered
    // as name:1, name:2 and so on.
    const std::vector<DBHandle> members = ui_images::entry_members(first);
    ASSERT_EQ(members.size(), 3u);
    EXPECT_EQ(members[0], first);
    EXPECT_EQ(members[1], _ui_krn_image_handle("spin:1"));
    EXPECT_EQ(members[2], _ui_krn_image_handle("spin:2"));
    // The link also runs backwards: from a later frame the first one can be reached.
    EXPECT_EQ(_ui_krn_image_get_related(members[2]), first);
    EXPECT_TRUE(_ui_krn_image_get_flag(first) & UI_IMAGE_ANIMATED);
    const int32_t* delays = nullptr;
    // The result is the number of frames, and the delays array has one element for each. The array
    // is only looked at here and not freed.
    ASSERT_EQ(_ui_krn_image_get_arrays(first, nullptr, &delays), 3);
    ASSERT_NE(delays, nullptr);
    EXPECT_EQ(delays[0], 90) << "50 ms is shown for 90";
    EXPECT_EQ(delays[1], 90) << "no delay is shown for 90";
    EXPECT_EQ(Width("spin:2"), 20) << "every frame is the whole canvas";

    // Cut inside the second frame's descriptor: the first frame stands, without a word.
    const size_t second = gif.find('!', gif.find(',') + 1);
    ASSERT_NE(second, std::string::npos);
    // In a GIF a comma opens a frame's descriptor and an exclamation mark an extension. The
    // graphic control extension found here is 8 bytes long, so 12 bytes keep it and 4 of the 10
    // bytes of the descriptor that follows.
    const std::string cut = gif.substr(0, second + 12);
    EXPECT_EQ(Errors([&] { EXPECT_EQ(_ui_image_load_data("cut", cut.data(), int32_t(cut.size())), 0); }), "");
    EXPECT_EQ(Width("cut"), 20);
    // A single image has an empty member list, not a list that holds only itself.
    EXPECT_TRUE(ui_images::entry_members(_ui_krn_image_handle("cut")).empty());
    EXPECT_EQ(_ui_krn_image_handle("cut:1"), DB_NULL_HANDLE);
}

TEST_F(ImageFilesTest, AnIconsImagesBecomeMembersWithoutDelays) {
    const std::string ico = ReadFixture("three.ico");
    ASSERT_EQ(_ui_image_load_data("icon", ico.data(), int32_t(ico.size())), 0);
    const DBHandle first = _ui_krn_image_handle("icon");
    const std::vector<DBHandle> members = ui_images::entry_members(first);
    // The 32 x 32 image is entered under the plain name in addition to its place among the three,
    // which makes 1 + 3 = 4 members. The numbers 1 to 3 belong to the images of the file, with the
    // 16 wide one at 1 and the 48 wide one at 3.
    ASSERT_EQ(members.size(), 4u) << "the 32 x 32 image first, then all three";
    EXPECT_EQ(Width("icon"), 32);
    EXPECT_EQ(Width("icon:1"), 16);
    EXPECT_EQ(Width("icon:3"), 48);
    // Several members alone do not make an animation; an icon's images are sizes to choose from.
    EXPECT_EQ(_ui_krn_image_get_flag(first) & UI_IMAGE_ANIMATED, 0);
}

TEST_F(ImageFilesTest, ADeepImageWithoutPartialAlphaEntersAtALowerDepth) {
    // Each row has two RGBA pixels, the depth expected and the first stored pixel. At depth 1 a
    // pixel is one byte, 0 for black and 255 for white or transparent, and a nearly black (0, 0,
    // 1) counts as black. At depth 24 the fourth byte is 1 for an opaque pixel. A single alpha of
    // 128 keeps the whole image at depth 32.
    const struct {
        const char* what;
        std::vector<uint8_t> pixels;
        int depth;
        std::vector<uint8_t> first_pixel;
    } cases[] = {
        {"transparent and white", {0, 0, 0, 0, 255, 255, 255, 255}, 1, {255}},
        {"black (0, 0, 1) and white", {0, 0, 1, 255, 255, 255, 255, 255}, 1, {0}},
        {"opaque red and transparent", {200, 0, 0, 255, 9, 9, 9, 0}, 24, {200, 0, 0, 1}},
        {"half transparent white", {255, 255, 255, 128, 255, 255, 255, 255}, 32, {255, 255, 255, 128}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> px = c.pixels;
        const std::string png = Encode(7, images_test::Frame(2, 1, 32, px.data()));
        ASSERT_FALSE(png.empty());
        // The description doubles as the image's name, so it has to differ from case to case.
        ASSERT_EQ(_ui_image_load_data(c.what, png.data(), int32_t(png.size())), 0);
        const ui_images::Entry e = ui_images::entry_read(_ui_krn_image_handle(c.what));
        EXPECT_EQ(e.depth, c.depth);
        // The length of the expected pixel decides how many bytes are compared: one at depth 1,
        // four at the greater depths.
        EXPECT_EQ(std::vector<uint8_t>(e.pixels, e.pixels + c.first_pixel.size()), c.first_pixel);
    }
}

// One call of a writer: the format code, the flags added to the frame, its size and depth, the
// value that fills every pixel, and the result expected.
struct Writing {
    const char* what;
    int code;
    int32_t extra_flags;
    int width, depth;
    uint8_t value;
    int result;
};

TEST_F(ImageFilesTest, WritersRefusePortableFilesOfWhatTheFormatCannotCarry) {
    constexpr int32_t P = UI_FRAME_PORTABLE, H = UI_FRAME_HOTSPOT;
    // Rows that differ only in P show what the portable flag adds: PCX with value 20 is refused
    // with it and written without it, and so is JPEG of depth 1. The width limits of the icon
    // formats hold without the flag as well. A hotspot is accepted by the two CUR writers and
    // refused by the others tried with one.
    const Writing cases[] = {
        {"text", 0, P, 4, 8, 36, 0},
        {"no format 2", 2, 0, 4, 8, 1, -1},
        {"unknown format", 99, 0, 4, 8, 1, -1},
        {"PCX", 1, P, 4, 8, 1, 0},
        {"PCX of scheme colours", 1, P, 4, 8, 20, -1},
        {"PCX of scheme colours, not portable", 1, 0, 4, 8, 20, 0},
        {"PCX not opaque", 1, P, 4, 8, 255, -1},
        {"PCX with hotspot", 1, P | H, 4, 8, 1, -1},
        {"BMP not opaque", 3, P, 4, 8, 255, 0},
        {"BMP with hotspot", 3, P | H, 4, 8, 1, -1},
        {"ICO 300 wide", 4, 0, 300, 8, 1, -1},
        {"ICO with hotspot", 4, P | H, 4, 8, 1, -1},
        {"CUR with hotspot", 5, P | H, 4, 8, 1, 0},
        {"CUR of scheme colours", 5, P, 4, 8, 44, -1},
        {"ICO of PNG 257 wide", 11, 0, 257, 8, 1, -1},
        {"CUR of PNG with hotspot", 12, P | H, 4, 8, 1, 0},
        {"JPEG of depth 1", 6, P, 4, 1, 1, -1},
        {"JPEG of depth 1, not portable", 6, 0, 4, 1, 1, 0},
        {"JPEG not opaque", 6, P, 4, 8, 255, -1},
        {"PNG of scheme colours", 7, P, 4, 8, 16, -1},
        {"PNG not opaque", 7, P, 4, 8, 255, 0},
        {"PNG with hotspot", 7, P | H, 4, 8, 1, -1},
    };
    for (const Writing& c : cases) {
        SCOPED_TRACE(c.what);
        // One byte for each pixel at depth 1 as well as 8, in two rows: 4 x 2 takes 8 bytes.
        std::vector<uint8_t> px(size_t(c.width) * 2, c.value);
        uiImageFrame frame = images_test::Frame(c.width, 2, c.depth, px.data());
        // The shift binds tighter than the or, so only the code moves into the top byte.
        frame.flags |= c.extra_flags | c.code << 24;
        // Frame has set both to -1. Pixel (0, 0) lies inside every image, so a refusal with H is
        // about the hotspot as such and not about its position.
        frame.hot_x = frame.hot_y = 0;
        void* bytes = nullptr;
        int32_t size = 0;
        EXPECT_EQ(_ui_image_write_data("w", &frame, &bytes, &size), c.result);
        if (c.result == 0) {
            ASSERT_NE(bytes, nullptr);
            uiImageFrame back{};
            // The reader is not told the format and has to know it from the bytes. Only the width
            // is compared, because JPEG does not keep pixel values exactly.
            EXPECT_EQ(_ui_image_parse_data("w", bytes, size, &back), 0) << "reads back";
            EXPECT_EQ(back.width, c.width);
            // The parsed pixels are a buffer of their own, separate from the written file, and
            // both are freed.
            freemem(back.pixels);
            freemem(bytes);
        }
    }
    // Frame sets UI_FRAME_PIXELS even for a null pointer, so the writer has to look at the pointer
    // and not only at the flag.
    uiImageFrame frame = images_test::Frame(1, 1, 8, nullptr);
    void* bytes = nullptr;
    int32_t size = 0;
    EXPECT_EQ(_ui_image_write_data("w", &frame, &bytes, &size), -1) << "no pixels";
    EXPECT_EQ(_ui_image_write_data("", &frame, &bytes, &size), -1);
}

TEST_F(ImageFilesTest, TheImageTextFrontDoorsRefuseEmptyArgumentsAndReadBack) {
    std::vector<uint8_t> px = {255, 36, 255, 36, 36, 36};
    const uiImageFrame frame = images_test::Frame(3, 2, 8, px.data(), 1, 1);
    char* text = nullptr;
    ASSERT_EQ(_ui_image_write_text("spin", &frame, &text), 0);
    // The parser moves the cursor it is given, so it gets a copy of the pointer. The start of the
    // text is needed again for the definition and for freemem below.
    const char* cursor = text;
    uiImageFrame back{};
    ASSERT_EQ(_ui_image_parse_text("spin", &cursor, &back), 0);
    EXPECT_EQ(*cursor, '\0') << "moved past the image";
    EXPECT_EQ(std::vector<uint8_t>(static_cast<uint8_t*>(back.pixels), static_cast<uint8_t*>(back.pixels) + 6),
              px);
    EXPECT_EQ(back.hot_x, 1);
    freemem(back.pixels);
    const char* empty = "";
    const char* none = nullptr;
    EXPECT_EQ(_ui_image_parse_text("", &cursor, &back), -1);
    // Four ways of having no input are told apart from here: an empty name before, then a cursor
    // to a null text, a cursor to an empty text, and no cursor at all.
    EXPECT_EQ(_ui_image_parse_text("spin", &none, &back), -1);
    EXPECT_EQ(_ui_image_parse_text("spin", &empty, &back), -1);
    EXPECT_EQ(_ui_image_parse_text("spin", nullptr, &back), -1);
    EXPECT_EQ(_ui_image_write_text("", &frame, &text), -1);

    // The brackets balance, but the image has no height and no pixels; the message must carry the
    // name given by the caller, not the x in the text.
    const char* spoiled = "(Image x\n    (Resources\n        (.Width 3)\n        (.Depth 16)\n    )\n)\n";
    EXPECT_NE(Errors([&] { EXPECT_EQ(_ui_image_define_text("spoiled", spoiled, nullptr), -1); })
                  .find("Could not parse image \"spoiled\""),
              std::string::npos);
    EXPECT_EQ(_ui_image_define_text("spin", text, nullptr), 0);
    EXPECT_EQ(Width("spin"), 3);
    freemem(text);
}

TEST_F(ImageFilesTest, PreloadingAnArchiveWithoutAnArchiveHandlerEntersNothing) {
    // These four bytes open a ZIP file. No archive handler is installed in this test, so nothing
    // can list the entries.
    Put("one", "images.zip", "PK\x03\x04");
    EXPECT_EQ(_ui_image_preload("images.zip", -1), -1);
    // The failure leaves no placeholder for the archive's name either.
    EXPECT_EQ(_ui_krn_image_handle("images.zip"), DB_NULL_HANDLE);
    Put("one", "single.png", Png(2));
    EXPECT_EQ(_ui_image_preload("single", -1), 0);
    EXPECT_EQ(Width("single"), 2);
}

// An archive handler that opens every archive as one folder of entries already unpacked.
std::string g_unpacked;
// The entries are plain functions without captures, so the folder to open has to come from the
// global string. Opening ignores the archive and returns 0 on success and 1 on failure. The second
// function always answers 1, as the files are already unpacked.
const pfa_archive_handler kUnpacked = {
    [](pfa*, pfa** folder) -> int32_t {
        *folder = pfa_new_dir_from_name(g_unpacked.c_str());
        return *folder != nullptr ? 0 : 1;
    },
    [](pfa*, const char*, int64_t, void**, int64_t*) -> int32_t { return 1; },
    [](pfa** folder) -> int32_t { return pfa_free_ozm_file(folder); },
};

TEST_F(ImageFilesTest, PreloadingAnArchiveEntersEachEntryUnderItsImageName) {
    std::vector<uint8_t> px(4, 36);
    // This folder is not on the search list, so its images can reach the table only through the
    // handler.
    fs::create_directories(root_ / "unpacked");
    Put("unpacked", "arrow.bif", Encode(0, images_test::Frame(2, 2, 8, px.data())));
    Put("unpacked", "logo.png", Png(3));
    Put("one", "images.zip", "PK\x03\x04");
    g_unpacked = (root_ / "unpacked").string();
    pfa_archive_install(&kUnpacked);
    struct Case {
        const char* archive;
        // The second archive is not in the searched folder, so it fails although the handler would
        // open anything.
        int result;
    } cases[] = {{"images.zip", 0}, {"elsewhere.zip", -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.archive);
        // The capture is used here only to keep messages out of the test output; its text is
        // dropped.
        Errors([&] { EXPECT_EQ(_ui_image_preload(c.archive, -1), c.result); });
    }
    EXPECT_EQ(Width("arrow"), 2) << "an image text by its name alone";
    EXPECT_EQ(Width("logo.png"), 3) << "other files with their extension";
    EXPECT_EQ(_ui_krn_image_handle("arrow.bif"), DB_NULL_HANDLE);
    EXPECT_EQ(_ui_krn_image_handle("images.zip"), DB_NULL_HANDLE);

    // The last entry read decides: the archive of one unreadable file fails.
    fs::remove_all(root_ / "unpacked");
    fs::create_directories(root_ / "unpacked");
    // The eight bytes of the PNG signature with nothing after them: the format is recognised, but
    // there is no image to read.
    Put("unpacked", "broken.png", "\x89PNG\r\n\x1a\n");
    // The archive file is the same as before. The handler lists the folder again at each opening,
    // so changing the folder changes the archive's contents.
    Errors([&] { EXPECT_EQ(_ui_image_preload("images.zip", -1), -1); });
    fs::remove_all(root_ / "unpacked");
    fs::create_directories(root_ / "unpacked");
    EXPECT_EQ(_ui_image_preload("images.zip", -1), -1) << "an empty archive";
    // The handler is installed for the whole process; left in place it would also answer in tests
    // that expect none.
    pfa_archive_install(nullptr);
}

} // namespace
