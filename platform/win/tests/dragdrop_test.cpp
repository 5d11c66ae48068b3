// Drags from other programs over registered targets, and file lists dropped on windows.
#include "platform/win/dragdrop.h"
#include "platform/win/tests/extras_fixture.h"
#include "platform/win/tests/win_fixture.h"

namespace plat::win::testing {
namespace {

using Drops = WinTest;

// Writes each drag call down as text and answers with a chosen effect. It lives on the test's
// stack, so Release() only counts and never deletes. The count starts at 0 and therefore shows
// just the references others hold.
struct RecordingTarget final : DropTarget {
    std::vector<std::string> calls;
    int references = 0;
    // The effect for DragEnter, and for DragOver while `answers` is empty.
    Dword answer = DROPEFFECT_COPY;
    std::vector<Dword> answers; // per DragOver, when given

    Uint AddRef() override { return static_cast<Uint>(++references); }
    Uint Release() override { return static_cast<Uint>(--references); }
    // A point of 20,20 with the left button down gives "DragEnter 20,20 keys 1".
    void note(const std::string& what, Dword keys, Point at) {
        calls.push_back(what + " " + std::to_string(at.x) + "," + std::to_string(at.y) + " keys " +
                        std::to_string(keys));
    }
    Hresult DragEnter(DataObject*, Dword keys, Point at, Dword* effect) override {
        note("DragEnter", keys, at);
        *effect = answer;
        return S_OK;
    }
    Hresult DragOver(Dword keys, Point at, Dword* effect) override {
        // Recorded before the lookup below, so calls.size() is at least 1 and the subtraction
        // cannot wrap. The minimum keeps the index inside `answers`.
        note("DragOver", keys, at);
        *effect = answers.empty() ? answer : answers[std::min(calls.size(), answers.size()) - 1];
        return S_OK;
    }
    Hresult DragLeave() override {
        calls.push_back("DragLeave");
        return S_OK;
    }
    // Reports a copy whatever `answer` holds.
    Hresult Drop(DataObject*, Dword keys, Point at, Dword* effect) override {
        note("Drop", keys, at);
        *effect = DROPEFFECT_COPY;
        return S_OK;
    }
};

// A data object that offers no format, enough here because RecordingTarget ignores the data. It
// also lives on the stack, so its reference calls return a constant.
struct NoData final : DataObject {
    Uint AddRef() override { return 1; }
    Uint Release() override { return 1; }
    Hresult GetData(const FormatEtc*, StgMedium*) override { return DV_E_FORMATETC; }
    Hresult QueryGetData(const FormatEtc*) override { return DV_E_FORMATETC; }
    Hresult EnumFormatEtc(Dword, FormatEnumerator** formats) override {
        *formats = make_format_enumerator({});
        return S_OK;
    }
};

// The drag finds its window by screen point, so the window must be visible and its place known: it
// covers x to x + size - 1, and the same in y.
Hwnd shown_window(int x, int y, int size) {
    return CreateWindowExW(0, u"Probe", u"", WS_POPUP | WS_VISIBLE, x, y, size, size, nullptr, nullptr,
                           nullptr, nullptr);
}

constexpr Dword kLeft = 1; // MK_LBUTTON

TEST_F(Drops, DropFromOutsideCallsTargetInOrder) {
    const Hwnd hwnd = shown_window(10, 10, 50);
    RecordingTarget target;
    NoData data;
    ASSERT_EQ(RegisterDragDrop(hwnd, &target), S_OK);
    EXPECT_EQ(RegisterDragDrop(hwnd, &target), DRAGDROP_E_ALREADYREGISTERED);
    // The refused second registration took no reference.
    EXPECT_EQ(target.references, 1);

    // The window covers 10 to 59. So 5,5 misses it, 20,20 enters, 40,40 moves over it, and the
    // drop happens at that last point.
    EXPECT_EQ(test::drag_from_outside(&data, {{5, 5}, {20, 20}, {40, 40}}, kLeft, true), DROPEFFECT_COPY);
    EXPECT_EQ(target.calls, (std::vector<std::string>{"DragEnter 20,20 keys 1", "DragOver 40,40 keys 1",
                                                      "Drop 40,40 keys 1"}));
    EXPECT_EQ(target.references, 1) << "the drag gives back what it held";

    target.calls.clear();
    // 100,100 lies outside the window, so the target hears DragLeave and the release there finds
    // nobody to take the drop.
    EXPECT_EQ(test::drag_from_outside(&data, {{20, 20}, {100, 100}}, kLeft, true), DROPEFFECT_NONE);
    EXPECT_EQ(target.calls, (std::vector<std::string>{"DragEnter 20,20 keys 1", "DragLeave"}))
        << "a path that leaves";

    target.calls.clear();
    target.answers = {DROPEFFECT_COPY, DROPEFFECT_NONE};
    // The last DragOver answers DROPEFFECT_NONE, so letting go ends in DragLeave and not in Drop.
    EXPECT_EQ(test::drag_from_outside(&data, {{20, 20}, {30, 30}, {40, 40}}, kLeft, true), DROPEFFECT_NONE);
    EXPECT_EQ(target.calls, (std::vector<std::string>{"DragEnter 20,20 keys 1", "DragOver 30,30 keys 1",
                                                      "DragOver 40,40 keys 1", "DragLeave"}))
        << "refused on the last move";

    target.calls.clear();
    EXPECT_EQ(RevokeDragDrop(hwnd), S_OK);
    EXPECT_EQ(RevokeDragDrop(hwnd), DRAGDROP_E_NOTREGISTERED);
    // The registration must give its reference back before `target` goes out of scope.
    EXPECT_EQ(target.references, 0);
    test::drag_from_outside(&data, {{20, 20}, {40, 40}}, kLeft, true);
    EXPECT_TRUE(target.calls.empty());
}

TEST_F(Drops, AChildWithoutATargetPassesTheDragToItsParent) {
    const Hwnd parent = shown_window(0, 0, 100);
    // The child covers 10 to 39, so 20,20 falls on it and 60,60 only on the parent. The target
    // still sees one unbroken drag, with no DragLeave and second DragEnter between the points.
    CreateWindowExW(0, u"Probe", u"", WS_CHILD | WS_VISIBLE, 10, 10, 30, 30, parent, nullptr, nullptr,
                    nullptr);
    RecordingTarget target;
    NoData data;
    RegisterDragDrop(parent, &target);
    // The final false ends the drag without a drop, hence the closing DragLeave.
    test::drag_from_outside(&data, {{20, 20}, {60, 60}}, 0, false);
    EXPECT_EQ(target.calls,
              (std::vector<std::string>{"DragEnter 20,20 keys 0", "DragOver 60,60 keys 0", "DragLeave"}));
    RevokeDragDrop(parent);
}

// The names and point of the WM_DROPFILES a window got.
struct Dropped {
    // Stays null until the handler runs. The handler does not finish the drop, so the handle can
    // still be queried after the queue is served.
    Hdrop drop = nullptr;
};

TEST_F(Drops, DroppedFilesAreListed) {
    static Dropped got;
    got = {};
    answers[WM_DROPFILES] = [](Hwnd, Wparam wp, Lparam) {
        got.drop = reinterpret_cast<Hdrop>(wp);
        return Lresult(0);
    };
    const Hwnd hwnd = shown_window(10, 10, 50);
    serve_queue();
    EXPECT_FALSE(test::drop_files(hwnd, {u"/tmp/a.txt"}, {5, 6})) << "the window does not accept files";
    // Served once more so that a message posted in spite of the refusal would show up.
    serve_queue();
    EXPECT_EQ(got.drop, nullptr);

    DragAcceptFiles(hwnd, 1);
    ASSERT_TRUE(test::drop_files(hwnd, {u"/tmp/a.txt", u"/tmp/sub/b.txt"}, {5, 6}));
    serve_queue();
    ASSERT_NE(got.drop, nullptr);
    // The index 0xFFFFFFFF asks for the number of files.
    EXPECT_EQ(DragQueryFileW(got.drop, 0xFFFFFFFF, nullptr, 0), 2u);
    // Without a buffer the call returns the length without the terminator: "/tmp/sub/b.txt" has 14
    // characters.
    EXPECT_EQ(DragQueryFileW(got.drop, 1, nullptr, 0), 14u);
    char16_t name[8];
    // Eight units hold seven characters and the terminator, so the ten of "/tmp/a.txt" are cut to
    // "/tmp/a.".
    EXPECT_EQ(DragQueryFileW(got.drop, 0, name, 8), 7u);
    EXPECT_EQ(std::u16string(name), u"/tmp/a.") << "cut to the buffer";
    EXPECT_EQ(DragQueryFileW(got.drop, 2, name, 8), 0u);
    Point at;
    EXPECT_TRUE(DragQueryPoint(got.drop, &at));
    EXPECT_EQ(at.x, 5);
    EXPECT_EQ(at.y, 6);
    // The receiver of WM_DROPFILES owns the block and frees it.
    DragFinish(got.drop);
}

TEST_F(Drops, FormatsAreEnumeratedAndMediaReleased) {
    FormatEtc text, files;
    text.cfFormat = CF_UNICODETEXT;
    files.cfFormat = CF_HDROP;
    FormatEnumerator* formats = make_format_enumerator({text, files});
    FormatEtc got[3];
    Uint fetched = 0;
    // Asking for three when two exist delivers both and returns S_FALSE; S_OK would mean the full
    // number was fetched.
    EXPECT_EQ(formats->Next(3, got, &fetched), S_FALSE);
    ASSERT_EQ(fetched, 2u);
    EXPECT_EQ(got[1].cfFormat, CF_HDROP);
    EXPECT_EQ(formats->Next(1, got, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 0u);
    formats->Reset();
    EXPECT_EQ(formats->Skip(1), S_OK);
    // The fetched count may be null only when a single element is asked for.
    EXPECT_EQ(formats->Next(1, got, nullptr), S_OK);
    EXPECT_EQ(got[0].cfFormat, CF_HDROP);
    EXPECT_EQ(formats->Release(), 0u);

    StgMedium medium;
    medium.tymed = TYMED_HGLOBAL;
    const Hglobal memory = GlobalAlloc(GMEM_MOVEABLE, 8);
    // The handle is kept in `memory` as well, because releasing the medium clears its own field.
    medium.hGlobal = memory;
    ReleaseStgMedium(&medium);
    EXPECT_EQ(medium.hGlobal, nullptr);
    EXPECT_EQ(GlobalSize(memory), 0u) << "the memory went with the medium";
}

// A block as another program might hand it over.
Hdrop block_of(const std::vector<uint8_t>& bytes) {
    const Hglobal memory = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    std::copy(bytes.begin(), bytes.end(), static_cast<uint8_t*>(GlobalLock(memory)));
    GlobalUnlock(memory);
    return reinterpret_cast<Hdrop>(memory);
}

// Builds the 20-byte DROPFILES header: the offset of the names comes first, low byte first, and
// the wide flag stands at byte 16. Only two offset bytes are written, so `offset` must stay below
// 65536.
std::vector<uint8_t> header(uint32_t offset, bool wide) {
    std::vector<uint8_t> bytes(20, 0);
    bytes[0] = static_cast<uint8_t>(offset);
    bytes[1] = static_cast<uint8_t>(offset >> 8);
    bytes[16] = wide ? 1 : 0;
    return bytes;
}

TEST_F(Drops, UntrustedBlocksAreCheckedAgainstTheirSize) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        Uint count;
    };
    std::vector<uint8_t> unterminated = header(20, true);
    // The explicit length keeps the zero inside the literal. Each character becomes two bytes,
    // giving "ab", a terminator and "cd" with nothing after it, so only "ab" counts.
    for (char c : std::string("ab\0cd", 5))
        unterminated.insert(unterminated.end(), {static_cast<uint8_t>(c), 0});
    // Two names of single bytes, "a" and a two-byte UTF-8 "é", followed by the zero that ends the
    // list.
    std::vector<uint8_t> narrow = header(20, false);
    for (char c : std::string("a\0\xC3\xA9\0\0", 6))
        narrow.push_back(static_cast<uint8_t>(c));
    const Case cases[] = {
        {"shorter than its header", std::vector<uint8_t>(19, 0), 0},
        {"offset past the end", header(21, true), 0},
        {"offset inside the header",
         [] {
             // The list after the header is well formed, but offset 4 points among the header's
             // own fields, and that alone makes the count 0.
             auto b = header(4, true);
             b.insert(b.end(), {'a', 0, 0, 0, 0, 0});
             return b;
         }(),
         0},
        {"last name without its terminator", unterminated, 1},
        {"narrow names", narrow, 2},
    };
    for (const Case& c : cases) {
        const Hdrop drop = block_of(c.bytes);
        EXPECT_EQ(DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0), c.count) << c.what;
        // Indexes start at 0, so the count itself is the first index past the last name.
        EXPECT_EQ(DragQueryFileW(drop, c.count, nullptr, 0), 0u) << c.what;
        DragFinish(drop);
    }
    const Hdrop drop = block_of(narrow);
    char16_t name[4];
    // The two UTF-8 bytes become one UTF-16 unit, so the length is 1.
    EXPECT_EQ(DragQueryFileW(drop, 1, name, 4), 1u);
    EXPECT_EQ(name[0], u'é');
    DragFinish(drop);
}

} // namespace
} // namespace plat::win::testing
