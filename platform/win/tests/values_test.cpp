/*
 * Checks the values a program can read from the window system without making a window: the arrow
 * cursor's masks, metrics, colours and fonts, the clipboard and the keyboard layouts. The tests
 * share one fixture that resets the system before the body and expects an empty leak report after
 * it, so a test has to give back the contexts and bitmaps it makes. Where a value can be changed,
 * the default is read first, then a test:: setter changes it and the ordinary call reads it again.
 * One test runs a second thread to show that making colour brushes and composing the screen don't
 * block each other.
 */
#include "platform/win/gdi.h"
#include "platform/win/test.h"
#include "platform/win/user.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>

namespace plat::win {
namespace {

// test::reset() returns a list of what was still alive. The constructor drops that list, so
// earlier leftovers don't count; the destructor runs after the body and fails the test if the body
// leaked.
class ValuesTest : public ::testing::Test {
protected:
    ValuesTest() { test::reset(); }
    ~ValuesTest() override { EXPECT_TRUE(test::reset().empty()); }
};

// The arrow is 12 pixels wide and 19 high from its hotspot at the tip: a triangle of rows 0-11 and
// a slanting stem of rows 12-18.
TEST_F(ValuesTest, ArrowMaskGivesExtents) {
    const Hcursor arrow = LoadCursorW(nullptr, make_int_resource(IDC_ARROW));
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(LoadCursorW(nullptr, make_int_resource(IDC_ARROW)), arrow) << "the system's shapes are shared";
    IconInfo info;
    ASSERT_TRUE(GetIconInfo(arrow, &info));
    EXPECT_FALSE(info.fIcon);
    EXPECT_EQ(info.xHotspot, 0u);
    EXPECT_EQ(info.yHotspot, 0u);
    EXPECT_EQ(info.hbmColor, nullptr);
    BitmapDesc d;
    ASSERT_TRUE(GetObjectW(info.hbmMask, sizeof d, &d));
    EXPECT_EQ(d.bmWidth, 32);
    EXPECT_EQ(d.bmHeight, 64) << "AND mask above the XOR mask";
    const Hdc dc = CreateCompatibleDC(nullptr);
    const Hgdiobj prev = SelectObject(dc, info.hbmMask);
    // The start values lie outside the 32 by 32 mask, so a mask without shape pixels fails all
    // four checks below.
    int right = -1, bottom = -1, left = 99, top = 99;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            if (GetPixel(dc, x, y) == 0) { // AND 0: part of the shape
                left = std::min(left, x);
                top = std::min(top, y);
                // The far edges are exclusive: the last shape column 11 gives 12 and the last row
                // 18 gives 19.
                right = std::max(right, x + 1);
                bottom = std::max(bottom, y + 1);
            }
    EXPECT_EQ(left, 0);
    EXPECT_EQ(top, 0);
    EXPECT_EQ(right, 12);
    EXPECT_EQ(bottom, 19);
    // The XOR half starts at row 32, so y = 32 + 5 is row 5 of the shape. Where the AND bit is 0,
    // the XOR bit alone picks black or white.
    EXPECT_EQ(GetPixel(dc, 0, 32), 0u) << "the outline is black";
    EXPECT_EQ(GetPixel(dc, 1, 32 + 5), rgb(255, 255, 255)) << "the inside is white";
    // A bitmap can't be deleted while it is selected, so the previous one goes back first.
    // GetIconInfo hands the mask to its caller, who must delete it.
    SelectObject(dc, prev);
    DeleteDC(dc);
    DeleteObject(info.hbmMask);
    EXPECT_EQ(LoadCursorW(nullptr, make_int_resource(1)), nullptr);
}

TEST_F(ValuesTest, MetricsAndColoursHaveFixedValuesUntilSet) {
    struct Case {
        int index;
        int value;
    };
    const Case cases[] = {{SM_CXSCREEN, 1280},  {SM_CYSCREEN, 1024},    {SM_CXVSCROLL, 17}, {SM_CYMENU, 20},
                          {SM_CXMENUCHECK, 13}, {SM_CXICON, 32},        {SM_CXSMICON, 16},  {SM_CXCURSOR, 32},
                          {SM_CXDRAG, 4},       {SM_MAXIMUMTOUCHES, 0}, {SM_CYCAPTION, 23}};
    for (const Case& c : cases)
        EXPECT_EQ(GetSystemMetrics(c.index), c.value) << c.index;
    Rect work;
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0));
    EXPECT_EQ(work.bottom, 1024 - 40);
    int lines = 0;
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0));
    EXPECT_EQ(lines, 3);
    NonClientMetricsW ncm;
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof ncm, &ncm, 0));
    EXPECT_EQ(ncm.lfCaptionFont.lfWeight, FW_BOLD);
    // A negative height measures the characters themselves, not the whole line cell.
    EXPECT_EQ(ncm.lfMessageFont.lfHeight, -12);
    LogFontW icon;
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETICONTITLELOGFONT, sizeof icon, &icon, 0));
    EXPECT_EQ(icon.lfWeight, FW_NORMAL);
    int smoothing = 0;
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETFONTSMOOTHINGTYPE, 0, &smoothing, 0));
    EXPECT_EQ(smoothing, FE_FONTSMOOTHINGSTANDARD) << "grey-scale glyphs, no sub-pixel colour";

    test::set_metric(SM_CXVSCROLL, 21);
    EXPECT_EQ(GetSystemMetrics(SM_CXVSCROLL), 21);
    const Hbrush face = GetSysColorBrush(COLOR_BTNFACE);
    EXPECT_TRUE(DeleteObject(face)) << "system colour brushes ignore deletion";
    LogBrush lb;
    // Reading the brush after the delete shows that its handle still works.
    GetObjectW(face, sizeof lb, &lb);
    EXPECT_EQ(lb.lbColor, GetSysColor(COLOR_BTNFACE));
    test::set_sys_color(COLOR_BTNFACE, rgb(1, 2, 3));
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), rgb(1, 2, 3));
    GetObjectW(GetSysColorBrush(COLOR_BTNFACE), sizeof lb, &lb);
    EXPECT_EQ(lb.lbColor, rgb(1, 2, 3));
}

// A presenter thread composes the screen while the program's thread makes system colour brushes:
// the compositor reads the colours under the drawing lock, and a brush made the other way round
// (drawing lock under the colours') would stop both threads for ever.
TEST_F(ValuesTest, SystemColourBrushesAreMadeWhileAnotherThreadComposesTheScreen) {
    std::atomic<bool> done{false};
    std::atomic<int> pictures{0};
    std::thread composer([&] {
        while (!done) {
            test::set_screen("64x48"); // damages it all, so the next picture composes it again
            test::snapshot_screen();
            ++pictures;
        }
    });
    // Goes on until both limits are met: if 5000 rounds end after 40 pictures, it keeps making
    // brushes until the composer has reached 100. The red part wraps at 256, so two rounds in a
    // row still differ in colour.
    for (int i = 0; i < 5000 || pictures < 100; ++i) {
        const Colorref colour = rgb(uint8_t(i), 0, 1);
        test::set_sys_color(COLOR_BTNFACE, colour); // the next use makes a fresh brush
        LogBrush lb{};
        GetObjectW(GetSysColorBrush(COLOR_BTNFACE), sizeof lb, &lb);
        EXPECT_EQ(lb.lbColor, colour) << i;
        // Leaves the loop but not the test: the thread must still be joined, because destroying a
        // joinable std::thread ends the program.
        if (HasFailure())
            break;
    }
    // Must come before the join, or the composer would loop on and the join would not return.
    done = true;
    composer.join();
}

TEST_F(ValuesTest, ClipboardHoldsGlobalMemoryByFormat) {
    const Uint custom = RegisterClipboardFormatW(u"Ulmar Rows");
    EXPECT_EQ(custom, 0xC000u);
    EXPECT_EQ(RegisterClipboardFormatW(u"ulmar rows"), custom) << "names ignore case";
    EXPECT_EQ(RegisterClipboardFormatW(u"Other"), 0xC001u);
    EXPECT_EQ(SetClipboardData(CF_UNICODETEXT, GlobalAlloc(GMEM_MOVEABLE, 4)), nullptr) << "not open";
    ASSERT_TRUE(OpenClipboard(nullptr));
    ASSERT_TRUE(EmptyClipboard());
    // Two characters and the terminator at two bytes each make 6 bytes.
    const Hglobal text = GlobalAlloc(GMEM_MOVEABLE, 6);
    std::memcpy(GlobalLock(text), u"hi", 6);
    GlobalUnlock(text);
    // Once this succeeds the memory belongs to the clipboard, so the test doesn't free it.
    EXPECT_EQ(SetClipboardData(CF_UNICODETEXT, text), text);
    ASSERT_TRUE(CloseClipboard());
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_UNICODETEXT));
    EXPECT_FALSE(IsClipboardFormatAvailable(custom));
    ASSERT_TRUE(OpenClipboard(nullptr));
    const Hglobal got = GetClipboardData(CF_UNICODETEXT);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(GlobalSize(got), 6u);
    EXPECT_EQ(std::u16string(static_cast<const char16_t*>(GlobalLock(got))), u"hi");
    GlobalUnlock(got);
    CloseClipboard();
    // The clipboard is closed here, so the refusal comes from the injected failure alone.
    test::fail_next(test::FailOp::clipboard);
    EXPECT_FALSE(OpenClipboard(nullptr));
}

TEST_F(ValuesTest, KeyboardLayoutsActivateOnlyWhenInstalled) {
    const Hkl us = reinterpret_cast<Hkl>(uintptr_t(0x04090409));
    const Hkl german = reinterpret_cast<Hkl>(uintptr_t(0x04070407));
    EXPECT_EQ(GetKeyboardLayout(0), us);
    // With a size of 0 and no buffer, the call just counts the layouts.
    EXPECT_EQ(GetKeyboardLayoutList(0, nullptr), 1);
    EXPECT_EQ(ActivateKeyboardLayout(german, 0), nullptr);
    test::set_keyboard_layouts({us, german});
    Hkl listed[2] = {};
    EXPECT_EQ(GetKeyboardLayoutList(2, listed), 2);
    EXPECT_EQ(listed[1], german);
    // Success returns the layout that was active before, which is why null can stand for a refusal
    // above.
    EXPECT_EQ(ActivateKeyboardLayout(german, 0), us);
    EXPECT_EQ(GetKeyboardLayout(0), german);
    test::reset();
    EXPECT_EQ(GetKeyboardLayout(0), us);
}

} // namespace
} // namespace plat::win
