// A memory context drawing into a 32-bit top-down DIB section whose bytes the test reads directly.
#pragma once

#include "platform/win/gdi.h"
#include "platform/win/test.h"

#include <gtest/gtest.h>

#include <cstring>

namespace plat::win::testing {

// The constructor leaves the bitmap selected and the destructor undoes it in reverse. A derived
// test must delete whatever else it makes, because the last reset has to return an empty result.
class SurfaceTest : public ::testing::Test {
protected:
    static constexpr int kW = 64;
    static constexpr int kH = 64;

    SurfaceTest() {
        test::reset();
        dc = CreateCompatibleDC(nullptr);
        bitmap = make_dib(kW, kH, &bits);
        old = SelectObject(dc, bitmap);
    }
    ~SurfaceTest() override {
        // The bitmap leaves the context first, since GDI does not delete a bitmap that is still
        // selected.
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
        EXPECT_TRUE(test::reset().empty());
    }

    static Hbitmap make_dib(int w, int h, uint32_t** out) {
        BitmapInfo info;
        info.bmiHeader.biWidth = w;
        info.bmiHeader.biHeight = -h;
        info.bmiHeader.biBitCount = 32;
        void* p = nullptr;
        const Hbitmap b = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &p, nullptr, 0);
        *out = static_cast<uint32_t*>(p);
        return b;
    }

    // At 32 bits a pixel the rows have no padding, so at(3, 2) is bits[2 * 64 + 3], or bits[131].
    // Nothing checks the range: x = 64 names the next row's first pixel.
    uint32_t& at(int x, int y) { return bits[y * kW + x]; }
    void fill_all(uint32_t v) {
        for (int i = 0; i < kW * kH; ++i)
            bits[i] = v;
    }
    // Pixels whose colour (alpha aside) is not `background`.
    int count_not(uint32_t background) {
        int n = 0;
        for (int i = 0; i < kW * kH; ++i)
            n += (bits[i] & 0xFFFFFF) != (background & 0xFFFFFF);
        return n;
    }

    Hdc dc = nullptr;
    Hbitmap bitmap = nullptr;
    Hgdiobj old = nullptr;
    uint32_t* bits = nullptr;
};

} // namespace plat::win::testing
