// Chapters coded for tests as a writer stores them: the pipeline fed in
// writer buffers, and the record bytes of coded data without their prefixes.
#pragma once

#include "modelfile/codec/ugc_chapter_pipeline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace modelfile_test {

using Bytes = std::vector<uint8_t>;

inline int32_t collect(void* context, const uint8_t* bytes, int32_t length, int) {
    auto* stored = static_cast<Bytes*>(context);
    stored->insert(stored->end(), bytes, bytes + length);
    return 0;
}

inline Bytes payload_of(const uint8_t* data, size_t size) {
    Bytes payload;
    for (size_t at = 0; at + 9 <= size;) {
        const uint32_t count =
            data[at + 5] | data[at + 6] << 8 | data[at + 7] << 16 | uint32_t(data[at + 8]) << 24;
        payload.insert(payload.end(), data + at + 9, data + at + 9 + count);
        at += 9 + count;
    }
    return payload;
}

struct Written {
    Bytes stored;
    int32_t kind;
};

// The chapter handed to the pipeline in writer buffers of 0x20000 bytes, with
// the buffer handed in again when the pipeline asks for it.
inline Written write_chapter(const ugc_chapter_coding& coding, const Bytes& plain) {
    ugc_pipeline pipeline;
    EXPECT_EQ(ugc_pipeline_start(&pipeline, &coding, 0), 1);
    Written w;
    for (size_t at = 0;;) {
        const size_t n = std::min<size_t>(0x20000, plain.size() - at);
        const int last = at + n >= plain.size() ? 1 : 0;
        const int32_t result =
            ugc_write_pipeline(&pipeline, plain.data() + at, int32_t(n), last, collect, &w.stored);
        if (result == UGC_WRITE_AGAIN_PLAIN) {
            continue;
        }
        EXPECT_EQ(result, 0);
        at += n;
        if (last) {
            break;
        }
    }
    w.kind = ugc_pipeline_kind(&pipeline);
    ugc_pipeline_end(&pipeline);
    return w;
}

} // namespace modelfile_test
