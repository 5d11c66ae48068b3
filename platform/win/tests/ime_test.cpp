// Compositions of the input method as they reach the focus window, and its logged settings.
#include "platform/win/ime.h"
#include "platform/win/tests/extras_fixture.h"
#include "platform/win/tests/win_fixture.h"

namespace plat::win::testing {
namespace {

using Ime = WinTest;

// What the window read of each composition message, in order.
std::vector<std::string> seen;

// Keeps ASCII and writes any other UTF-16 unit as "U+" with its decimal value, so か (hexadecimal
// 304B) becomes "U+12363".
std::string utf8_of(const std::u16string& text) {
    std::string out;
    for (char16_t c : text)
        out += c < 0x80 ? std::string(1, static_cast<char>(c)) : "U+" + std::to_string(c);
    return out;
}

// Makes a focused window whose handlers write to `seen`. The focus matters because compositions go
// to the focus window.
Hwnd composing_window() {
    seen.clear();
    WinTest::answers[WM_IME_STARTCOMPOSITION] = [](Hwnd, Wparam, Lparam) {
        seen.push_back("start");
        return Lresult(0);
    };
    WinTest::answers[WM_IME_ENDCOMPOSITION] = [](Hwnd, Wparam, Lparam) {
        seen.push_back("end");
        return Lresult(0);
    };
    WinTest::answers[WM_IME_COMPOSITION] = [](Hwnd hwnd, Wparam wp, Lparam lp) {
        const Himc himc = ImmGetContext(hwnd);
        // The flags in lParam tell which strings changed; a finished result is read in preference
        // to the running composition.
        const Dword index = (lp & GCS_RESULTSTR) ? GCS_RESULTSTR : GCS_COMPSTR;
        // The size is in bytes without a terminator, so two characters give 4 and the buffer below
        // takes half as many units.
        const int32_t bytes = ImmGetCompositionStringW(himc, index, nullptr, 0);
        std::u16string text(static_cast<size_t>(bytes) / 2, u'\0');
        ImmGetCompositionStringW(himc, index, text.data(), static_cast<Dword>(bytes));
        seen.push_back(std::string(index == GCS_RESULTSTR ? "result " : "compose ") + std::to_string(bytes) +
                       " " + utf8_of(text));
        ImmReleaseContext(hwnd, himc);
        // The default handling turns a result into WM_CHAR messages; without it no "char" line
        // would be recorded.
        return DefWindowProcW(hwnd, WM_IME_COMPOSITION, wp, lp);
    };
    WinTest::answers[WM_CHAR] = [](Hwnd, Wparam wp, Lparam) {
        seen.push_back("char " + std::to_string(wp));
        return Lresult(0);
    };
    const Hwnd hwnd = WinTest::make_window();
    SetFocus(hwnd);
    return hwnd;
}

TEST_F(Ime, CompositionReachesWindow) {
    const Hwnd hwnd = composing_window();
    test::ime_compose(u"かな");
    // The cursor stands after the second character.
    EXPECT_EQ(ImmGetCompositionStringW(ImmGetContext(hwnd), GCS_CURSORPOS, nullptr, 0), 2);
    test::ime_commit(u"かな");
    serve_queue();
    EXPECT_EQ(seen, (std::vector<std::string>{"start", "compose 4 U+12363U+12394", "result 4 U+12363U+12394",
                                              "end", "char 12363", "char 12394"}));

    seen.clear();
    // A commit with no composition before it still brings a start and an end, but no "compose"
    // line. The one character takes two UTF-16 units, hence 4 bytes and two WM_CHARs.
    test::ime_commit(u"\U0001F600");
    serve_queue();
    EXPECT_EQ(seen, (std::vector<std::string>{"start", "result 4 U+55357U+56832", "end", "char 55357",
                                              "char 56832"}))
        << "a character beyond the first plane comes as its two halves";
}

TEST_F(Ime, ADetachedWindowHearsNothing) {
    const Hwnd hwnd = composing_window();
    // Kept so that the same context can be put back at the end.
    const Himc own = ImmGetContext(hwnd);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(ImmAssociateContext(hwnd, nullptr), own);
    EXPECT_EQ(ImmGetContext(hwnd), nullptr);
    test::ime_compose(u"か");
    test::ime_commit(u"か");
    serve_queue();
    EXPECT_TRUE(seen.empty());
    // Returns the previous context, which is null because the window was detached.
    EXPECT_EQ(ImmAssociateContext(hwnd, own), nullptr);
    EXPECT_EQ(ImmGetContext(hwnd), own);
}

TEST_F(Ime, SettingsAreLogged) {
    const Hwnd hwnd = make_window();
    const Himc himc = ImmGetContext(hwnd);
    // Discards earlier log lines so that only the two settings are compared.
    test::log_take();
    CompositionForm form;
    form.dwStyle = CFS_POINT;
    form.ptCurrentPos = {12, 34};
    EXPECT_TRUE(ImmSetCompositionWindow(himc, &form));
    LogFontW font{};
    font.lfHeight = -12;
    font.lfWeight = 400;
    // Five units are the four letters and the terminator.
    std::copy_n(u"Sans", 5, font.lfFaceName);
    EXPECT_TRUE(ImmSetCompositionFont(himc, &font));
    // The 2 after "window" is the style CFS_POINT.
    EXPECT_EQ(test::log_take(),
              (std::vector<std::string>{"ime #1 window 2 at 12,34", "ime #1 font \"Sans\" -12 400"}));
    CompositionForm back;
    EXPECT_TRUE(ImmGetCompositionWindow(himc, &back));
    EXPECT_EQ(back.ptCurrentPos.y, 34);
    // A null context gives an error code, which is distinct from the 0 of an empty string.
    EXPECT_EQ(ImmGetCompositionStringW(nullptr, GCS_COMPSTR, nullptr, 0), IMM_ERROR_GENERAL);
}

} // namespace
} // namespace plat::win::testing
