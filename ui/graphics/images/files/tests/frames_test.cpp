// Files of several frames read one frame a call: the reader of the rest delivers each further frame
// and then says none is left; without a place for it only the first frame is read.
#include <gtest/gtest.h>

#include "ui/graphics/images/files/tests/image_files.h"

namespace ui::image_files {
namespace {

using testing::fixture;

TEST(FrameReaders, DeliverEachFurtherFrameAndThenSayNoneIsLeft) {
    struct Case {
        const char* name;
        StartFrames start;
        size_t frames;
    } cases[] = {{"three_frames.gif", start_gif, 3},
                 {"three_frames.png", start_png, 3},
                 {"three.ico", start_ico, 4},
                 {"transparent.gif", start_gif, 1},
                 {"rgba.png", start_png, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto bytes = fixture(c.name);
        std::vector<Frame> all;
        ASSERT_EQ(read_all(c.start, bytes.data(), bytes.size(), all, 0), 0);
        ASSERT_EQ(all.size(), c.frames);

        Frame frame;
        std::unique_ptr<FrameReader> rest;
        ASSERT_EQ(c.start(bytes.data(), bytes.size(), frame, &rest), 0);
        EXPECT_EQ(frame.pixels, all[0].pixels);
        for (size_t i = 1; i < c.frames; ++i) {
            ASSERT_TRUE(rest->more()) << i;
            ASSERT_EQ(rest->next(frame), 0) << i;
            EXPECT_EQ(frame.pixels, all[i].pixels) << i;
            EXPECT_LE(rest->consumed(), bytes.size()) << i;
        }
        // A GIF's trailer is read as a frame without pixels; the others know their count.
        if (rest != nullptr) {
            EXPECT_EQ(rest->next(frame), 1) << "nothing after the last frame";
            EXPECT_TRUE(frame.pixels.empty());
        }

        // Without a place for the rest, only the first frame is read.
        Frame first;
        ASSERT_EQ(c.start(bytes.data(), bytes.size(), first, nullptr), 0);
        EXPECT_EQ(first.pixels, all[0].pixels);
    }
}

} // namespace
} // namespace ui::image_files
