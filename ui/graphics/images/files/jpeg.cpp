// JPEG through libjpeg, over memory: the file bytes are handed to the library as they are, and the
// encoded bytes are gathered in a buffer that grows as the library fills it.
#include <algorithm>
#include <bit>
#include <csetjmp>
#include <cstring>

#include "ui/graphics/images/files/files.h"
#include "ui/graphics/images/files/libraries.h"

#include <jerror.h>

namespace ui::image_files {

namespace {

using detail::jpeg_calls;
using detail::JpegCalls;

#ifndef JCS_EXTENSIONS
#error "the decoder asks the library for four-byte pixels (JCS_EXT_RGBX), which libjpeg-turbo offers"
#endif

const JOCTET kEndOfImage[2] = {0xFF, JPEG_EOI};

struct JpegFailure {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

[[noreturn]] void jump_back(j_common_ptr info) {
    std::longjmp(reinterpret_cast<JpegFailure*>(info->err)->jump, 1);
}
void quiet_message(j_common_ptr) {}

// The library's standard error handling, jumping back to the caller instead of ending the process,
// and silent.
jpeg_error_mgr* jumping_errors(const JpegCalls* jpeg, JpegFailure& failure) {
    jpeg_error_mgr* manager = jpeg->jpeg_std_error(&failure.manager);
    failure.manager.error_exit = jump_back;
    failure.manager.output_message = quiet_message;
    return manager;
}

// After a library error: the (de)compression is finished and the object destroyed, each step under
// a guard of its own, since either may fail again on an object in error.
template <class Info, class Finish>
void finish_and_destroy(const JpegCalls* jpeg, JpegFailure& failure, Info& info, Finish finish) {
    if (setjmp(failure.jump) == 0) {
        finish(&info);
    }
    if (setjmp(failure.jump) == 0) {
        jpeg->jpeg_destroy(reinterpret_cast<j_common_ptr>(&info));
    }
}

struct JpegSource {
    jpeg_source_mgr manager;
    bool started;
};

void init_source(j_decompress_ptr) {}

// Everything was handed over at the start: an empty file is an error, a file cut short ends with an
// end-of-image marker after the library's warning.
boolean fill_input(j_decompress_ptr info) {
    auto* source = reinterpret_cast<JpegSource*>(info->src);
    if (!source->started) {
        info->err->msg_code = JERR_INPUT_EMPTY;
        info->err->error_exit(reinterpret_cast<j_common_ptr>(info));
    }
    info->err->msg_code = JWRN_JPEG_EOF;
    info->err->emit_message(reinterpret_cast<j_common_ptr>(info), -1);
    source->manager.next_input_byte = kEndOfImage;
    source->manager.bytes_in_buffer = 2;
    return TRUE;
}

void skip_input(j_decompress_ptr info, long count) {
    auto* source = reinterpret_cast<JpegSource*>(info->src);
    while (count > 0) {
        const size_t step = std::min(static_cast<size_t>(count), source->manager.bytes_in_buffer);
        source->manager.next_input_byte += step;
        source->manager.bytes_in_buffer -= step;
        count -= static_cast<long>(step);
        if (count > 0) {
            fill_input(info);
        }
    }
}

void term_source(j_decompress_ptr) {}

// The library leaves the fourth byte of each pixel open; it says a direct colour (1), set while the
// rows are still in the cache.
void mark_direct(uint8_t* pixels, size_t count) {
    // Whole pixels at a time, so that the loop runs in vector registers.
    constexpr bool little = std::endian::native == std::endian::little;
    constexpr uint32_t keep = little ? 0x00FFFFFFu : 0xFFFFFF00u, direct = little ? 0x01000000u : 1u;
    for (size_t i = 0; i < count; ++i) {
        uint32_t pixel;
        std::memcpy(&pixel, pixels + 4 * i, 4);
        pixel = (pixel & keep) | direct;
        std::memcpy(pixels + 4 * i, &pixel, 4);
    }
}

// Errors jump back here; the objects with destructors live in the caller.
int decode_jpeg(const JpegCalls* jpeg, const uint8_t* data, size_t size, Frame& frame) {
    jpeg_decompress_struct info;
    JpegFailure failure;
    info.err = jumping_errors(jpeg, failure);
    if (setjmp(failure.jump)) {
        finish_and_destroy(jpeg, failure, info, jpeg->jpeg_finish_decompress);
        return -1;
    }
    jpeg->jpeg_CreateDecompress(&info, JPEG_LIB_VERSION, sizeof info);
    JpegSource source{};
    source.manager.init_source = init_source;
    source.manager.fill_input_buffer = fill_input;
    source.manager.skip_input_data = skip_input;
    source.manager.resync_to_restart = jpeg->jpeg_resync_to_restart;
    source.manager.term_source = term_source;
    source.manager.next_input_byte = data;
    source.manager.bytes_in_buffer = size;
    source.started = size > 0;
    info.src = &source.manager;
    jpeg->jpeg_read_header(&info, TRUE);
    if ((info.out_color_space != JCS_GRAYSCALE && info.out_color_space != JCS_RGB) ||
        frame_bytes(info.image_width, info.image_height, 24) == 0) {
        jpeg->jpeg_destroy(reinterpret_cast<j_common_ptr>(&info));
        return -1;
    }
    // Gray and RGB both come out as four bytes a pixel, straight into the frame's rows.
    info.out_color_space = JCS_EXT_RGBX;
    jpeg->jpeg_start_decompress(&info);
    const size_t width = info.output_width;
    if (frame_bytes(info.output_width, info.output_height, 24) == 0 || info.output_components != 4) {
        jpeg->jpeg_destroy(reinterpret_cast<j_common_ptr>(&info));
        return -1;
    }
    frame.width = static_cast<int32_t>(info.output_width);
    frame.height = static_cast<int32_t>(info.output_height);
    frame.pixels.resize(frame_bytes(frame.width, frame.height, 24));
    JSAMPROW rows[16];
    while (info.output_scanline < info.output_height) {
        const JDIMENSION first = info.output_scanline;
        const JDIMENSION count = std::min<JDIMENSION>(16, info.output_height - first);
        for (JDIMENSION r = 0; r < count; ++r) {
            rows[r] = frame.pixels.data() + static_cast<size_t>(first + r) * width * 4;
        }
        const JDIMENSION read = jpeg->jpeg_read_scanlines(&info, rows, count);
        if (read == 0) {
            break;
        }
        mark_direct(rows[0], static_cast<size_t>(read) * width);
    }
    jpeg->jpeg_finish_decompress(&info);
    jpeg->jpeg_destroy(reinterpret_cast<j_common_ptr>(&info));
    return 0;
}

struct JpegDestination {
    jpeg_destination_mgr manager;
    std::vector<uint8_t>* out;
};

void init_destination(j_compress_ptr info) {
    auto* destination = reinterpret_cast<JpegDestination*>(info->dest);
    destination->manager.next_output_byte = destination->out->data();
    destination->manager.free_in_buffer = destination->out->size();
}

// The buffer grows instead of failing a large image.
boolean grow_destination(j_compress_ptr info) {
    auto* destination = reinterpret_cast<JpegDestination*>(info->dest);
    const size_t used = destination->out->size();
    destination->out->resize(used * 2);
    destination->manager.next_output_byte = destination->out->data() + used;
    destination->manager.free_in_buffer = destination->out->size() - used;
    return TRUE;
}

void term_destination(j_compress_ptr info) {
    auto* destination = reinterpret_cast<JpegDestination*>(info->dest);
    destination->out->resize(destination->out->size() - destination->manager.free_in_buffer);
}

int encode_jpeg(const JpegCalls* jpeg, const Frame& frame, const Colours& colours, std::vector<uint8_t>& out,
                std::vector<uint8_t>& rgba, std::vector<uint8_t>& line) {
    jpeg_compress_struct info;
    JpegFailure failure;
    info.err = jumping_errors(jpeg, failure);
    if (setjmp(failure.jump)) {
        finish_and_destroy(jpeg, failure, info, jpeg->jpeg_finish_compress);
        return -1;
    }
    jpeg->jpeg_CreateCompress(&info, JPEG_LIB_VERSION, sizeof info);
    JpegDestination destination{};
    destination.manager.init_destination = init_destination;
    destination.manager.empty_output_buffer = grow_destination;
    destination.manager.term_destination = term_destination;
    destination.out = &out;
    info.dest = &destination.manager;
    info.image_width = static_cast<JDIMENSION>(frame.width);
    info.image_height = static_cast<JDIMENSION>(frame.height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg->jpeg_set_defaults(&info);
    jpeg->jpeg_set_quality(&info, 100, TRUE);
    jpeg->jpeg_start_compress(&info, TRUE);
    const size_t width = static_cast<size_t>(frame.width);
    for (int32_t y = 0; y < frame.height; ++y) {
        row_to_rgba(frame, y, colours, rgba.data());
        for (size_t x = 0; x < width; ++x) {
            std::memcpy(&line[3 * x], &rgba[4 * x], 3);
        }
        JSAMPROW row = line.data();
        jpeg->jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg->jpeg_finish_compress(&info);
    jpeg->jpeg_destroy(reinterpret_cast<j_common_ptr>(&info));
    return 0;
}

} // namespace

int _ui_jpeg_read(const uint8_t* data, size_t size, Frame& frame) {
    frame = Frame{};
    if (size < 3 || data[0] != 0xFF || data[1] != 0xD8 || data[2] != 0xFF) {
        return -2;
    }
    const JpegCalls* jpeg = jpeg_calls();
    if (jpeg == nullptr || decode_jpeg(jpeg, data, size, frame) != 0) {
        frame = Frame{};
        return -1;
    }
    frame.flags = kRead;
    frame.depth = 24;
    return 0;
}

int _ui_jpeg_write(const Frame& frame, const Colours& colours, std::vector<uint8_t>& out) {
    out.clear();
    const size_t total = frame_bytes(frame.width, frame.height, frame.depth);
    const JpegCalls* jpeg = jpeg_calls();
    if (total == 0 || frame.pixels.size() < total || jpeg == nullptr) {
        return -1;
    }
    out.resize(1024);
    std::vector<uint8_t> rgba(static_cast<size_t>(frame.width) * 4),
        line(static_cast<size_t>(frame.width) * 3);
    const int result = encode_jpeg(jpeg, frame, colours, out, rgba, line);
    if (result != 0) {
        out.clear();
    }
    return result;
}

} // namespace ui::image_files
