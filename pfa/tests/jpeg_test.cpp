// libjpeg's source and destination managers over file objects: a JPEG written and read back through
// the adaptors, and a write onto a full device that fails the compression.
#include "pfa/pfa.h"
#include "pfa/pfa_file.h"
#include "pfa/pfa_stdio.h"

#include <gtest/gtest.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <jpeglib.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Sets both width and height, and the decoder's row buffer is sized from it, so no row may be
// wider than this.
constexpr int kSide = 48;
// Kept far below the size of the finished JPEG, so the writer has to empty its buffer in mid-image
// and the reader has to refill it.
constexpr size_t kBuffer = 256;

// The manager must stay the first member: libjpeg only knows info->err, and Fail casts that
// pointer back to the whole struct to find the jump buffer.
struct Failure {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

// libjpeg expects error_exit never to return. This one jumps back to the setjmp of the running
// test code, which then sees 1 and goes on to its cleanup.
void Fail(j_common_ptr info) {
    std::longjmp(reinterpret_cast<Failure*>(info->err)->jump, 1);
}

// The manager comes first for the same cast as in Failure. The file is borrowed: the callbacks
// write to it, while WriteJpeg opens and closes it.
struct Destination {
    jpeg_destination_mgr manager;
    pfa* file;
    JOCTET buffer[kBuffer];
};

void StartOutput(j_compress_ptr info) {
    auto* d = reinterpret_cast<Destination*>(info->dest);
    d->manager.next_output_byte = d->buffer;
    d->manager.free_in_buffer = kBuffer;
}

// Called when the buffer is full, so it writes all kBuffer bytes whatever free_in_buffer says. A
// short write leaves through error_exit, and the buffer is reset only after a full write.
boolean EmptyOutput(j_compress_ptr info) {
    auto* d = reinterpret_cast<Destination*>(info->dest);
    if (pfa_stdio_fwrite(d->buffer, 1, kBuffer, d->file) != kBuffer) {
        info->err->error_exit(reinterpret_cast<j_common_ptr>(info));
    }
    StartOutput(info);
    return TRUE;
}

// Runs from jpeg_finish_compress and writes the part-filled last buffer: with 56 bytes free, 256 -
// 56 = 200 bytes go out. An empty remainder is skipped.
void TermOutput(j_compress_ptr info) {
    auto* d = reinterpret_cast<Destination*>(info->dest);
    const size_t left = kBuffer - d->manager.free_in_buffer;
    if (left > 0 && pfa_stdio_fwrite(d->buffer, 1, left, d->file) != left) {
        info->err->error_exit(reinterpret_cast<j_common_ptr>(info));
    }
    // An error that shows up only at the flush also fails the compression, so written stays false.
    if (pfa_fflush(d->file) != PFA_OK) {
        info->err->error_exit(reinterpret_cast<j_common_ptr>(info));
    }
}

struct Source {
    jpeg_source_mgr manager;
    pfa* file;
    JOCTET buffer[kBuffer];
};

// A short read is normal and is passed on as it is; only a count of zero brings in the end marker.
// The result is TRUE in both cases, so the decoder is never told to suspend.
boolean FillInput(j_decompress_ptr info) {
    auto* s = reinterpret_cast<Source*>(info->src);
    size_t got = pfa_stdio_fread(s->buffer, 1, kBuffer, s->file);
    if (got == 0) {
        // A file that ends early gets an end marker, as libjpeg's own manager does.
        s->buffer[0] = 0xFF;
        s->buffer[1] = JPEG_EOI;
        got = 2;
    }
    s->manager.next_input_byte = s->buffer;
    s->manager.bytes_in_buffer = got;
    return TRUE;
}

// Skips within the buffer when it can, otherwise on the file. With 100 bytes buffered and 300 to
// skip, the buffer is dropped and the file moves on by 200, since its position already lies behind
// the buffered bytes.
void SkipInput(j_decompress_ptr info, long count) {
    auto* s = reinterpret_cast<Source*>(info->src);
    if (count <= 0) {
        return;
    }
    if (size_t(count) <= s->manager.bytes_in_buffer) {
        s->manager.next_input_byte += count;
        s->manager.bytes_in_buffer -= size_t(count);
        return;
    }
    // Past the buffer: move the file on.
    const int64_t ahead = count - int64_t(s->manager.bytes_in_buffer);
    // The zero count makes libjpeg call FillInput before it reads again, so the old
    // next_input_byte is not used.
    s->manager.bytes_in_buffer = 0;
    if (pfa_stdio_fseek(s->file, ahead, 1) != 0) {
        info->err->error_exit(reinterpret_cast<j_common_ptr>(info));
    }
}

// Serves as both init_source and term_source. Nothing needs preparing, because the zeroed Source
// starts with no bytes and the first read goes to FillInput.
void Ignore(j_decompress_ptr) {}

// The largest value is 47 * 4 + 47 = 235, so the ramp never wraps in eight bits and stays smooth.
// The reading test calls it again for the expected values.
uint8_t Pixel(int x, int y) {
    return uint8_t(x * 4 + y * 1);
}

// true when the whole image was compressed and the file closed without error.
bool WriteJpeg(const char* name) {
    pfa* file = pfa_fopen_name(name, "wb", 0);
    if (file == nullptr) {
        return false;
    }
    jpeg_compress_struct info{};
    Failure failure{};
    Destination destination{};
    info.err = jpeg_std_error(&failure.manager);
    failure.manager.error_exit = Fail;
    // Declared before the jump point: a failure jumps past no destructor.
    std::vector<JSAMPLE> row(kSide);
    // Set after setjmp and read after a possible longjmp; without volatile its value could be
    // indeterminate there.
    volatile bool written = false;
    jpeg_create_compress(&info);
    if (setjmp(failure.jump) == 0) {
        destination.file = file;
        destination.manager.init_destination = StartOutput;
        destination.manager.empty_output_buffer = EmptyOutput;
        destination.manager.term_destination = TermOutput;
        info.dest = &destination.manager;
        info.image_width = kSide;
        info.image_height = kSide;
        info.input_components = 1;
        info.in_color_space = JCS_GRAYSCALE;
        // Needs in_color_space to be set already, and must come before jpeg_set_quality, whose
        // tables it would otherwise overwrite.
        jpeg_set_defaults(&info);
        jpeg_set_quality(&info, 100, TRUE);
        jpeg_start_compress(&info, TRUE);
        // jpeg_write_scanlines advances next_scanline, so the row is filled for the current value
        // first.
        while (info.next_scanline < info.image_height) {
            for (int x = 0; x < kSide; ++x) {
                row[size_t(x)] = Pixel(x, int(info.next_scanline));
            }
            JSAMPROW rows[] = {row.data()};
            jpeg_write_scanlines(&info, rows, 1);
        }
        jpeg_finish_compress(&info);
        written = true;
    }
    jpeg_destroy_compress(&info);
    // The close stands first so that the file is closed even when the compression failed.
    return pfa_stdio_fclose(file) == 0 && written;
}

TEST(JpegAdaptors, WritesAndReadsAJpegThroughTheFileLayer) {
    const std::string name = (fs::current_path() / "adaptor.jpg").string();
    ASSERT_TRUE(WriteJpeg(name.c_str()));
    ASSERT_GT(fs::file_size(name), kBuffer) << "the writer emptied its buffer at least once";

    pfa* file = pfa_fopen_name(name.c_str(), "rb", 0);
    ASSERT_NE(file, nullptr);
    jpeg_decompress_struct info{};
    Failure failure{};
    Source source{};
    info.err = jpeg_std_error(&failure.manager);
    failure.manager.error_exit = Fail;
    jpeg_create_decompress(&info);
    std::vector<JSAMPLE> row(kSide);
    // 256 is more than two 8-bit samples can differ by, so a decode that jumps out early fails the
    // final check.
    volatile int worst = 256;
    volatile JDIMENSION width = 0, height = 0;
    if (setjmp(failure.jump) == 0) {
        source.file = file;
        source.manager.init_source = Ignore;
        source.manager.fill_input_buffer = FillInput;
        source.manager.skip_input_data = SkipInput;
        source.manager.resync_to_restart = jpeg_resync_to_restart;
        source.manager.term_source = Ignore;
        info.src = &source.manager;
        jpeg_read_header(&info, TRUE);
        jpeg_start_decompress(&info);
        width = info.output_width;
        height = info.output_height;
        int most = 0;
        // The width test protects row, which holds kSide samples: a wider image would be written
        // past its end.
        while (info.output_width == JDIMENSION(kSide) && info.output_scanline < info.output_height) {
            const int y = int(info.output_scanline);
            JSAMPROW rows[] = {row.data()};
            jpeg_read_scanlines(&info, rows, 1);
            for (int x = 0; x < kSide; ++x) {
                most = std::max(most, std::abs(int(row[size_t(x)]) - int(Pixel(x, y))));
            }
        }
        jpeg_finish_decompress(&info);
        worst = most;
    }
    jpeg_destroy_decompress(&info);
    EXPECT_EQ(pfa_stdio_fclose(file), 0);
    EXPECT_EQ(width, JDIMENSION(kSide));
    EXPECT_EQ(height, JDIMENSION(kSide));
    // Quality 100 on a smooth ramp keeps every pixel within a few steps.
    EXPECT_LE(worst, 4);
}

TEST(JpegAdaptors, ReportsAJpegWrittenOntoAFullDevice) {
    // Without the device, a failed open could also give false and the test would pass for the
    // wrong reason. Opening /dev/full works on Linux; it is the writes that fail for lack of
    // space.
    ASSERT_TRUE(fs::exists("/dev/full"));
    EXPECT_FALSE(WriteJpeg("/dev/full"));
}

} // namespace
