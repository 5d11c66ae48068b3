// The BrowserWindow when nobody binds the embedded-browser interface: it says so once, paints its
// frame and background, keeps Value as stored and answers its content size, with no browser calls.
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/operations.h"
#include "ui/testing/fixture.h"

#include "basictk/rtlcore/srcwrappers/memory.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using namespace uiattr;

constexpr int32_t kRed = 0x10000FF;
constexpr int kGetContentSizeOp = 2077;

std::string Messages(const std::function<void()>& body) {
    ::testing::internal::CaptureStderr();
    body();
    return ::testing::internal::GetCapturedStderr();
}

uint32_t Rgb(const plat::win::test::Image& image, int x, int y) {
    const size_t i = (size_t(y) * size_t(image.width) + size_t(x)) * 4;
    return uint32_t(image.rgba[i]) << 16 | uint32_t(image.rgba[i + 1]) << 8 | image.rgba[i + 2];
}

DBHandle Make(const std::string& device) {
    const std::string text =
        "(Dialog " + device +
        " (Components (BrowserWindow web)) (Resources (.Layout (Grid (Rows 1) (Cols 1) web))"
        " (web.BackgroundColor " +
        std::to_string(kRed) + ")))";
    EXPECT_EQ(ui_testing::create_device(device, text), 0);
    ui_testing::run_until_idle();
    return ui_testing::component(device, "web");
}

TEST(BrowserWindowUnbound, AnEmptyFramedAreaThatKeepsItsValue) {
    ASSERT_TRUE(ui_testing::start());
    DBHandle web = DB_NULL_HANDLE;
    const std::string first = Messages([&] { web = Make("plain"); });
    EXPECT_NE(first.find("Not using embedded browser API"), std::string::npos) << first;
    ASSERT_NE(web, DB_NULL_HANDLE);
    EXPECT_EQ(Messages([] { Make("again"); }).find("embedded browser API"), std::string::npos)
        << "the interface is looked up once per process";

    int32_t width = 0;
    int32_t height = 0;
    ASSERT_EQ(_ui_krn_do_operation_v(web, kGetContentSizeOp, &width, &height), 0);
    EXPECT_EQ(width, 100);
    EXPECT_EQ(height, 100);

    // A name outside the load rule is only stored: without a browser nothing loads it.
    for (const char16_t* url : {u"file:///pages/a.html", u"http://example.com/"}) {
        ASSERT_EQ(_ui_krn_modify(web, kValue, intptr_t(url), 0), 0);
        char16_t* back = nullptr;
        ASSERT_EQ(_ui_krn_inquire(web, kValue, &back, 0), 0);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(std::u16string(back), url);
        freemem(back);
    }
    EXPECT_EQ(_ui_attr_retrieve_ptr(web, k_NakedWindow), nullptr) << "no browser was made";

    // The frame's edge around the red inside: the corner pixel is the frame's, the middle red.
    const int left = _ui_attr_retrieve_int(web, k_LeftDecorDim);
    ASSERT_GT(left, 0) << "the classic look frames part 192";
    const plat::win::test::Image image = ui_testing::on_screen(web);
    ASSERT_GT(image.width, 0);
    EXPECT_EQ(Rgb(image, image.width / 2, image.height / 2), 0xFF0000u);
    EXPECT_EQ(Rgb(image, left, left), 0xFF0000u) << "the inside starts within the frame";
    EXPECT_NE(Rgb(image, 0, 0), 0xFF0000u) << "the frame is drawn over the edge";
}

} // namespace
