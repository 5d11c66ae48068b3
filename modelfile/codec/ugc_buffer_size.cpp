#include "modelfile/codec/ugc_buffer_size.h"

#include "coretools/dbg_err.h"
#include "coretools/run_mode.h"
#include "modelfile/codec/ugc_compress.h"
#include "modelfile/codec/ugc_header.h"
#include "modelfile/codec/ugc_landmarks.h"
#include "modelfile/codec/ugc_read_buffer.h"
#include "modelfile/codec/ugc_write_buffer.h"

#include <climits>
#include <cstdlib>

namespace {

constexpr uint8_t kOldMagic[2] = {0x1F, 0x9D};
constexpr int32_t kBannerLook = 512;
constexpr int32_t kMagicLook = 4;

bool has_buffer(const ugc_file* file) {
    return ugc_is_valid(file) && !file->buffer.empty();
}

// The next two bytes, not consumed.
bool next_is_old_compressed(ugc_file* file) {
    char two[2];
    return ugc_read_bytes(file, two, 2, 1) == 2 && uint8_t(two[0]) == kOldMagic[0] &&
           uint8_t(two[1]) == kOldMagic[1];
}

} // namespace

int32_t ugc_set_read_size(ugc_file* file, int32_t size) {
    if (!has_buffer(file) || size <= 0) {
        return 0;
    }
    ugc_flush_before_read(file);
    file->read_size = size;
    file->refill_mark = size < UGC_REFILL_MARGIN ? 0 : size - UGC_REFILL_MARGIN;
    (void)ugc_grow_buffer(file, size); // the size is above 0
    file->buffer.back() = '\0';
    return 1;
}

int32_t ugc_grow_buffer(ugc_file* file, int32_t size) {
    if (size < 0) {
        return 0;
    }
    if (file->buffer.size() < size_t(size) + 1) {
        file->buffer.resize(size_t(size) + 1);
    }
    return 1;
}

int32_t ugc_grow_block(char** block, int32_t size, char** cursor, char** end, int32_t* capacity) {
    if (size < 0 || size == INT32_MAX) {
        return 0;
    }
    if (*block != nullptr && *capacity >= size) {
        return 1;
    }
    char* old = *block;
    auto* grown = static_cast<char*>(std::realloc(old, size_t(size) + 1));
    if (grown == nullptr) {
        return 0;
    }
    if (old != nullptr && grown != old) {
        // The pointers keep their places within the block.
        if (cursor != nullptr && *cursor != nullptr) {
            *cursor = grown + (*cursor - old);
        }
        if (end != nullptr && *end != nullptr) {
            *end = grown + (*end - old);
        }
    }
    *block = grown;
    *capacity = size;
    return 1;
}

void ugc_limit_read_size(ugc_file* file, int32_t size, int32_t* lowered, int32_t* old_size) {
    *lowered = 0;
    *old_size = file->read_size;
    if (size < file->read_size) {
        file->read_size = size;
        *lowered = 1;
    }
}

void ugc_temp_restore_buffer_size(int32_t lowered, ugc_file* file, int32_t old_size) {
    if (lowered == 0) {
        return;
    }
    const auto capacity = int32_t(file->buffer.size()) - 1;
    if (old_size > capacity) {
        dbg_err_crash("ugc_temp_restore_buffer_size", "incoming size too big");
        old_size = capacity;
    }
    if (old_size < file->read_size) {
        dbg_err_crash("ugc_temp_restore_buffer_size", "incoming size strangely small");
        ugc_buffer_reset(file);
    }
    file->read_size = old_size;
}

int32_t reset_ugc_buffer_size(ugc_file* file) {
    if (!has_buffer(file)) {
        return 0;
    }
    ugc_flush_before_read(file);
    if (file->raw_data == 0) {
        (void)ugc_sync_file_position(file); // a stream that cannot be positioned fails its next read
    } else if (run_mode_get() == 2000) {
        dbg_info_msg("reset_ugc_buffer_size", "skipping filepos code");
    }
    file->read_size = UGC_CHUNK_SIZE;
    return 1;
}

int ugc_is_old_compressed(ugc_file* file, int64_t* position, int32_t kind) {
    if (kind > 5) {
        dbg_err_crash("ugc_is_old_compressed", "forget something?");
        return 0;
    }
    if (kind == 3 || !ugc_is_valid(file)) {
        return 0;
    }
    // Only the few bytes looked at are read, so the stream stays near where the caller left it.
    int32_t lowered = 0;
    int32_t old_size = 0;
    const bool buffered = has_buffer(file);
    if (kind == 2) {
        if (buffered) {
            ugc_limit_read_size(file, kBannerLook, &lowered, &old_size);
        }
        char banner[UGC_BANNER_LINE_SIZE] = {};
        int compressed = 0;
        if (go_to_ugc_banner_low(banner, file, 1) == 0) {
            (void)ugc_check_record_banner_dossed(file, banner); // the verdict lands in the flags
            ugc_tell(file, position);
            compressed = next_is_old_compressed(file) ? 1 : 0;
        }
        ugc_temp_restore_buffer_size(lowered, file, old_size);
        return compressed;
    }
    if (buffered) {
        ugc_limit_read_size(file, kMagicLook, &lowered, &old_size);
    }
    const bool compressed = next_is_old_compressed(file);
    ugc_temp_restore_buffer_size(lowered, file, old_size);
    if (kind == 4 && compressed) {
        ugc_tell(file, position);
    } else if ((kind == 1 || kind == 4) && !compressed) {
        *position = -1;
    }
    return compressed ? 1 : 0;
}
