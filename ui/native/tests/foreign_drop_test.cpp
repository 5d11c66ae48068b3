// Drops from other programs through the window system's outside drags and shell file drops: which
// offered format a component takes, the data it gets (names made absolute, links marked, bitmaps top
// row first), the effect answered to the source, and what is refused.
#include "ui/native/drop_target.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "platform/win/dragdrop.h"
#include "platform/win/gdi.h"
#include "platform/win/user.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/class.h"
#include "ui/kernel/operations.h"
#include "ui/native/base/window_services.h"
#include "ui/native/drag_drop.h"
#include "ui/native/drop_data.h"
#include "ui/testing/fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace win = plat::win;
using ui_testing::component;

// Names of the components whose drop action ran, in order. Cleared before each test and again
// before each row of the format table, so an entry left from an earlier drop cannot satisfy a
// check.
std::vector<std::string> drops;

// The name given as user data at registration comes back as the first argument, so one callback
// serves all three components.
int LogDrop(void* name, void*) {
    drops.push_back(static_cast<const char*>(name));
    return 0;
}

// One offered format and its content: wide or narrow text, names of a drop block, or a bitmap.
struct Offer {
    // Data::GetData looks at bitmap first, then names, then wide, and falls back to narrow, so an
    // offer with several contents filled in hands over only the first of these.
    uint16_t format;
    std::u16string wide;
    std::string narrow;
    std::vector<std::u16string> names;
    bool bitmap = false;
};

// Moveable memory is known by a handle, so it has to be locked to get an address to copy to. The
// handle goes on to whoever asked for the data; nothing here frees it.
win::Hglobal Block(const void* bytes, size_t size) {
    const win::Hglobal memory = win::GlobalAlloc(win::GMEM_MOVEABLE, size);
    std::memcpy(win::GlobalLock(memory), bytes, size);
    win::GlobalUnlock(memory);
    return memory;
}

// The data object of another program: its formats in order, each handed over afresh.
class Data final : public win::DataObject {
public:
    explicit Data(std::vector<Offer> offers) : offers_(std::move(offers)) {}
    // The count starts at 1 and reaching 0 deletes nothing: the tests keep this object on the
    // stack, and its lifetime is that of the enclosing scope.
    win::Uint AddRef() override { return ++count_; }
    win::Uint Release() override { return --count_; }
    // Takes the first offer with the asked format number; the medium type in the request is not
    // compared. Content is built anew on each call, so a receiver may free what it got without
    // spoiling a later request.
    win::Hresult GetData(const win::FormatEtc* format, win::StgMedium* medium) override {
        for (const Offer& offer : offers_) {
            if (offer.format != format->cfFormat) {
                continue;
            }
            if (offer.bitmap) {
                // 2 by 2, 32 bits: top left red, top right green, bottom left blue, bottom right white.
                const uint32_t bits[4] = {0x00FF0000, 0x0000FF00, 0x000000FF, 0x00FFFFFF};
                medium->tymed = win::TYMED_GDI;
                // Each word is 0x00RRGGBB, so 0x00FF0000 is red, and the first two words form the
                // top row.
                medium->hBitmap = win::CreateBitmap(2, 2, 1, 32, bits);
                return win::S_OK;
            }
            medium->tymed = win::TYMED_HGLOBAL;
            if (!offer.names.empty()) {
                win::DropFiles header;
                // The offset from the start of the block to the names, which follow the header
                // directly; fWide declares them as 16-bit units.
                header.pFiles = sizeof header;
                header.fWide = 1;
                std::u16string list;
                for (const std::u16string& name : offer.names) {
                    // Each name keeps its own NUL and one more ends the list: "a.txt" and
                    // "sub/b.txt" give 6 + 10 + 1 = 17 units, which take 34 bytes after the
                    // header.
                    list += name + u'\0';
                }
                list += u'\0';
                std::vector<uint8_t> bytes(sizeof header + list.size() * 2);
                std::memcpy(bytes.data(), &header, sizeof header);
                std::memcpy(bytes.data() + sizeof header, list.data(), list.size() * 2);
                medium->hGlobal = Block(bytes.data(), bytes.size());
            } else if (!offer.wide.empty()) {
                // The NUL is appended to the string so that size() counts it: "some text" becomes
                // 10 units, a block of 20 bytes.
                const std::u16string text = offer.wide + u'\0';
                medium->hGlobal = Block(text.data(), text.size() * 2);
            } else {
                medium->hGlobal = Block(offer.narrow.c_str(), offer.narrow.size() + 1);
            }
            return win::S_OK;
        }
        return win::DV_E_FORMATETC;
    }
    // Says yes to any format, even one not on offer, so what is really there shows only in the
    // enumeration and in GetData's answer.
    win::Hresult QueryGetData(const win::FormatEtc*) override { return win::S_OK; }
    // Lists the formats in the order of the offers, which is the order the format table below
    // varies. The medium type named here has to agree with what GetData fills in; the direction
    // argument is ignored.
    win::Hresult EnumFormatEtc(win::Dword, win::FormatEnumerator** formats) override {
        std::vector<win::FormatEtc> list;
        for (const Offer& offer : offers_) {
            win::FormatEtc f;
            f.cfFormat = offer.format;
            f.tymed = offer.bitmap ? win::TYMED_GDI : win::TYMED_HGLOBAL;
            list.push_back(f);
        }
        *formats = win::make_format_enumerator(list);
        return win::S_OK;
    }

private:
    std::vector<Offer> offers_;
    win::Uint count_ = 1;
};

// These equal the system's predefined clipboard formats CF_TEXT, CF_BITMAP and CF_UNICODETEXT.
constexpr uint16_t kText = 1;
constexpr uint16_t kBitmap = 2;
constexpr uint16_t kUnicode = 13;

// Copies the file names out of the drag data and frees what the call handed over: each name by
// itself, then the array. A failed call gives an empty list, which then fails the caller's
// comparison.
std::vector<std::string> DroppedFiles() {
    int count = 0;
    char** names = nullptr;
    std::vector<std::string> out;
    if (_ui_dnd_get_data(UI_DND_FILES, &count, &names) != 0) {
        return out;
    }
    for (int i = 0; i < count; ++i) {
        out.emplace_back(names[i]);
        freemem(names[i]);
    }
    freemem(names);
    return out;
}

// The marker keeps a failed call apart from a drop of empty text. The text belongs to the caller
// and is freed once copied.
std::u16string DroppedText() {
    char16_t* text = nullptr;
    if (_ui_dnd_get_data(UI_DND_TEXT, &text) != 0) {
        return u"<none>";
    }
    std::u16string out = text;
    freemem(text);
    return out;
}

class ForeignDrop : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(ui_testing::start());
        // The drop types are bits, as the labels tell: files takes 4, images takes 2, and both
        // takes 5, which is 4 for files and 1 for texts. The dialog is built once and shared by
        // all tests of the suite.
        ASSERT_EQ(ui_testing::create_device(
                      "drops", "(Dialog drops (Components (CheckButton both) (CheckButton files) (CheckButton "
                               "images)) (Resources (.Layout (Grid (Rows 1 1 1) (Cols 1) both files images))"
                               " (.DialogStyle 1) (.X_Pos 100) (.Y_Pos 100)"
                               " (both.Label \"Texts and files\") (both.ValidDropTypes 5)"
                               " (files.Label \"Files only\") (files.ValidDropTypes 4)"
                               " (images.Label \"Images\") (images.ValidDropTypes 2)))"),
                  0);
        for (const char* name : {"both", "files", "images"}) {
            // The name doubles as user data. It is a string literal and so outlives the
            // registration, and LogDrop only reads it, which makes the const_cast harmless.
            ASSERT_EQ(ui_add_action("drops", name, UI_DROP_ACTION, LogDrop, const_cast<char*>(name), nullptr), 0);
        }
        // This format has no fixed number. Registering the same name again in a session yields the
        // same number, so the test and the receiving side agree on it.
        url_wide = uint16_t(win::RegisterClipboardFormatW(u"UniformResourceLocatorW"));
    }
    // The dialog and its actions carry over from test to test; only the log and the drag data
    // start afresh.
    void SetUp() override {
        drops.clear();
        _ui_dnd_reset_data();
    }

    // Drags the offers from outside onto the component and drops them there; the effect answered.
    static win::Dword DropOn(const char* name, std::vector<Offer> offers) {
        // The drag starts 3 pixels left of the drop point, so it contains a move before the drop.
        // The event loop runs until idle before returning, so that a queued drop action has been
        // logged by the time the caller checks, with the data object still alive.
        int x = 0;
        int y = 0;
        EXPECT_TRUE(ui_testing::point_of(component("drops", name), &x, &y));
        Data data(std::move(offers));
        const win::Dword effect =
            win::test::drag_from_outside(&data, {win::Point{x - 3, y}, win::Point{x, y}}, 0, true);
        ui_testing::run_until_idle();
        return effect;
    }
    static inline uint16_t url_wide = 0;
};

std::string Cwd() {
    return std::filesystem::current_path().string();
}

// Between files and wide text the order of the offer decides, but narrow text yields to files even
// when offered first. Alone, narrow text is taken.
TEST_F(ForeignDrop, TheComponentTakesTheFirstFormatItAcceptsWithFilesBeforeNarrowText) {
    struct Case {
        const char* what;
        const char* target;
        std::vector<Offer> offers;
        int type; // the drag data's type after the drop, 0 for no drop
    };
    const Offer hdrop{win::CF_HDROP, u"", "", {u"a.txt", u"sub/b.txt"}};
    const Offer unicode{kUnicode, u"some text", "", {}};
    const Offer narrow{kText, u"", "narrow text", {}};
    const Case kCases[] = {
        {"files then text", "both", {hdrop, unicode}, UI_DND_FILES},
        {"text then files", "both", {unicode, hdrop}, UI_DND_TEXT},
        {"narrow text then files", "both", {narrow, hdrop}, UI_DND_FILES},
        {"narrow text alone", "both", {narrow}, UI_DND_TEXT},
        {"text to a files-only component", "files", {unicode}, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        // SetUp runs once for the whole table, so each row clears the log itself; otherwise the
        // second row would find two names.
        drops.clear();
        _ui_dnd_reset_data();
        const win::Dword effect = DropOn(c.target, c.offers);
        if (c.type == 0) {
            EXPECT_TRUE(drops.empty());
            EXPECT_EQ(effect, win::DROPEFFECT_NONE);
            continue;
        }
        // Stops the test if no drop or a second one was logged, since the type read next would
        // then belong to something else.
        ASSERT_EQ(drops, std::vector<std::string>{c.target});
        EXPECT_EQ(_ui_dnd_get_type(), c.type);
        EXPECT_EQ(effect & win::DROPEFFECT_MOVE, 0u) << "a move is answered as a copy";
        EXPECT_NE(effect & win::DROPEFFECT_COPY, 0u);
    }
}

TEST_F(ForeignDrop, DroppedDataArrivesWhole) {
    DropOn("both", {{win::CF_HDROP, u"", "", {u"a.txt", u"sub/b.txt"}}});
    EXPECT_EQ(DroppedFiles(), (std::vector<std::string>{Cwd() + "/a.txt", Cwd() + "/sub/b.txt"}))
        << "names made absolute";
    EXPECT_EQ(_ui_dnd_get_link(), 0);

    // 2000 characters in all. The name starts with a slash and is therefore absolute already, so
    // no directory is put before it and the length must come back unchanged.
    const std::u16string long_path = u"/" + std::u16string(1999, u'p');
    DropOn("files", {{win::CF_HDROP, u"", "", {long_path}}});
    const std::vector<std::string> files = DroppedFiles();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].size(), 2000u) << "a long name is not cut";

    // The pair \r\n comes back as one \n: 18 units go in, 17 come out.
    DropOn("both", {{kUnicode, u"line one\r\nline two", "", {}}});
    EXPECT_EQ(DroppedText(), u"line one\nline two");

    // A link arrives as file data, so the files-only component accepts it; the link flag, 0 after
    // the file drop above, is what tells the two apart.
    DropOn("files", {{url_wide, u"http://example.org/page", "", {}}});
    EXPECT_EQ(DroppedFiles(), std::vector<std::string>{"http://example.org/page"}) << "a link is not resolved";
    EXPECT_EQ(_ui_dnd_get_link(), 1) << "and is marked as a link";

    DropOn("images", {{kBitmap, u"", "", {}, true}});
    uiImageFrame frame{};
    ASSERT_EQ(_ui_dnd_get_data(UI_DND_IMAGE, &frame), 0);
    // The depth reads 24 although each pixel takes four bytes.
    EXPECT_EQ(std::vector<int32_t>({frame.width, frame.height, frame.depth}), std::vector<int32_t>({2, 2, 24}));
    const auto* p = static_cast<const uint8_t*>(frame.pixels);
    // 2 rows of 2 pixels at 4 bytes make 16. The source word 0x00FF0000 comes out as 255, 0, 0, 1:
    // the fourth byte is 1, not the 0 of the source.
    const std::vector<uint8_t> pixels(p, p + 16);
    EXPECT_EQ(pixels, (std::vector<uint8_t>{255, 0, 0, 1, 0, 255, 0, 1, 0, 0, 255, 1, 255, 255, 255, 1}))
        << "red, green, blue, 1 per pixel, top row first";
    freemem(frame.pixels);
}

// A shell drop comes as a single message with no drag over the component before it, so the test
// names the drop site itself.
TEST_F(ForeignDrop, ShellFileDropsReachAComponentThatTakesFiles) {
    const DBHandle files = component("drops", "files");
    ASSERT_EQ(_ui_dnd_set_data(UI_DND_DROP_SITE, files), 0);
    int x = 0;
    int y = 0;
    ASSERT_TRUE(ui_testing::point_of(files, &x, &y));
    win::Hwnd window = nullptr;
    ASSERT_EQ(_ui_krn_do_operation_v(component("drops", "drops"), 2092, 0, &window, 0), 0);
    // The point is found in screen coordinates, while the drop is given one in the window's client
    // area; the conversion is done in place.
    win::Point client{x, y};
    win::ScreenToClient(window, &client);
    ASSERT_TRUE(win::test::drop_files(window, {u"c.txt"}, client));
    ui_testing::run_until_idle();
    EXPECT_EQ(drops, std::vector<std::string>{"files"});
    EXPECT_EQ(DroppedFiles(), std::vector<std::string>{Cwd() + "/c.txt"});
}

TEST_F(ForeignDrop, ReadersStayWithinWhatWasHandedOver) {
    // A text block without its NUL ends at the block's end.
    const char16_t unterminated[3] = {u'a', u'b', u'c'};
    EXPECT_EQ(_ui_dnd_block_wide_text(unterminated, sizeof unterminated), u"abc");
    EXPECT_EQ(_ui_dnd_block_wide_text(unterminated, 5), u"ab") << "half a unit is not read";
    const char narrow[2] = {'x', 'y'};
    EXPECT_EQ(_ui_dnd_block_narrow_text(narrow, sizeof narrow), u"xy");

    // Rows the block does not hold, and a bitmap past the cap, are refused before anything is made.
    std::vector<uint8_t> pixels;
    // 2 by 2 pixels of 4 bytes need exactly 16, so 15 is one byte short.
    const uint8_t rows[16] = {};
    EXPECT_EQ(_ui_dnd_rows_to_pixels(rows, sizeof rows, 2, 2, &pixels), 0);
    EXPECT_EQ(pixels.size(), 16u);
    EXPECT_EQ(_ui_dnd_rows_to_pixels(rows, 15, 2, 2, &pixels), -1);
    pixels.clear();
    // 65536 times 65536 wraps to 0 in 32 bits, and a size computed that way would seem to fit into
    // the 16 bytes.
    EXPECT_EQ(_ui_dnd_rows_to_pixels(rows, sizeof rows, 65536, 65536, &pixels), -1);
    EXPECT_TRUE(pixels.empty());
    // A signed product, -2 * 2 * 4 = -16, is below 16 too, so comparing sizes alone would not
    // refuse a negative width.
    EXPECT_EQ(_ui_dnd_rows_to_pixels(rows, sizeof rows, -2, 2, &pixels), -1);
}


struct Crossing {
    std::string line;
    int32_t x, y;
};
std::vector<Crossing> crossings;

// The second argument carries the action number packed into a pointer, so an entry reads like
// "both DRAG_ENTER". The position is read inside the action, before the drag moves on.
int LogCrossing(void* name, void* action) {
    int32_t x = 0;
    int32_t y = 0;
    _ui_dnd_get_position(&x, &y);
    crossings.push_back({std::string(static_cast<const char*>(name)) + " " +
                             _ui_action_short_name(int(intptr_t(action))),
                         x, y});
    return 0;
}

// From one component to the next inside one window: the first hears the drag leave, the second its
// entry, each with the position taken from its own origin.
TEST_F(ForeignDrop, ADragBetweenComponentsOfOneWindowLeavesOneAndEntersTheNext) {
    // SetUp does not clear this log.
    crossings.clear();
    for (const char* name : {"both", "files"}) {
        for (const int action : {UI_DRAG_ENTER_ACTION, UI_DRAG_LEAVE_ACTION}) {
            ASSERT_EQ(ui_add_action("drops", name, action, LogCrossing, const_cast<char*>(name),
                                    reinterpret_cast<void*>(intptr_t(action))),
                      0);
        }
    }
    int bx = 0;
    int by = 0;
    int fx = 0;
    int fy = 0;
    ASSERT_TRUE(ui_testing::point_of(component("drops", "both"), &bx, &by));
    ASSERT_TRUE(ui_testing::point_of(component("drops", "files"), &fx, &fy));
    int both_x = 0;
    int both_y = 0;
    int files_x = 0;
    int files_y = 0;
    // This call reports success with 1, not 0.
    ASSERT_EQ(_ui_get_comp_screen_pos(component("drops", "both"), &both_x, &both_y), 1);
    ASSERT_EQ(_ui_get_comp_screen_pos(component("drops", "files"), &files_x, &files_y), 1);
    Data data({{win::CF_HDROP, u"", "", {u"a.txt"}}});
    win::test::drag_from_outside(&data, {win::Point{bx, by}, win::Point{fx, fy}}, 0, true);
    ui_testing::run_until_idle();
    // The entries are indexed below, so at least three must exist; more may follow, such as one
    // for the end of the drag.
    ASSERT_GE(crossings.size(), 3u);
    EXPECT_EQ(crossings[0].line, "both DRAG_ENTER");
    // Screen point less component origin: a point at (150, 120) over a component at (110, 105) is
    // heard as (40, 15).
    EXPECT_EQ(std::vector<int32_t>({crossings[0].x, crossings[0].y}),
              std::vector<int32_t>({bx - both_x, by - both_y}));
    EXPECT_EQ(crossings[1].line, "both DRAG_LEAVE");
    EXPECT_EQ(crossings[2].line, "files DRAG_ENTER");
    EXPECT_EQ(std::vector<int32_t>({crossings[2].x, crossings[2].y}),
              std::vector<int32_t>({fx - files_x, fy - files_y}));
    EXPECT_EQ(drops, std::vector<std::string>{"files"});
}

} // namespace
