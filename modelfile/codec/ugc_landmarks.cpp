#include "modelfile/codec/ugc_landmarks.h"

#include "coretools/dbg_err.h"
#include "modelfile/codec/internal/ugc_text.h"
#include "modelfile/codec/ugc_header.h"
#include "modelfile/codec/ugc_read_buffer.h"
#include "modelfile/codec/ugc_toc.h"
#include "modelfile/codec/ugc_types.h"

#include <cstring>

namespace {

constexpr char kEndLineText[] = "#END_OF_UGC";
constexpr int64_t kEndLineBytes = 12;
constexpr char kUserDataStart[] = "#UGC_USER_DATA";
constexpr char kUserDataEnd[] = "#END_OF_USER_DATA";
constexpr int64_t kUserDataEndBytes = 18;
constexpr int32_t kFirstVersionWithoutUserData = 960;
// How far into a file the banner is looked for.
constexpr int64_t kBannerSearch = 16384;

using ugc_text::starts_with;

bool line_at(ugc_file* file, int64_t position, char* line, int32_t size) {
    return ugc_seek(file, position) && ugc_read_line(file, line, size) != nullptr;
}

int64_t file_length(ugc_file* file) {
    int64_t end = -1;
    if (!ugc_seek_end(file) || !ugc_tell(file, &end)) {
        return -1;
    }
    return end;
}

} // namespace

int32_t go_to_ugc_banner_low(char* line, ugc_file* file, int stay) {
    if (!ugc_is_valid(file)) {
        return UGC_FAILURE;
    }
    char found[UGC_BANNER_LINE_SIZE];
    if (file->banner_pos > 0) {
        if (line == nullptr && !stay && (file->flags & UGC_FLAG_BANNER_FOUND) != 0) {
            return ugc_seek(file, file->banner_pos) ? UGC_OK : UGC_FAILURE;
        }
        if (line_at(file, file->banner_pos, found, sizeof found) && ugc_is_banner_line(found)) {
            file->flags |= UGC_FLAG_BANNER_FOUND;
            if (line != nullptr) {
                std::strcpy(line, found);
            }
            return stay || ugc_seek(file, file->banner_pos) ? UGC_OK : UGC_FAILURE;
        }
        dbg_err_crash("go_to_ugc_banner_low", "invalid banner postion %d", int32_t(file->banner_pos));
        file->banner_pos = 0;
        file->flags &= ~uint32_t(UGC_FLAG_BANNER_FOUND);
    }
    if (!ugc_seek(file, 0)) {
        return UGC_FAILURE;
    }
    for (int64_t at = 0; at < kBannerSearch;) {
        if (ugc_read_line(file, found, sizeof found) == nullptr) {
            return UGC_FAILURE;
        }
        if (ugc_is_banner_line(found)) {
            file->banner_pos = at;
            file->flags |= UGC_FLAG_BANNER_FOUND;
            if (line != nullptr) {
                std::strcpy(line, found);
            }
            return stay || ugc_seek(file, at) ? UGC_OK : UGC_FAILURE;
        }
        if (!ugc_tell(file, &at)) {
            return UGC_FAILURE;
        }
    }
    return UGC_FAILURE;
}

int32_t ugc_go_to_end_line(ugc_file* file) {
    if (!ugc_is_valid(file)) {
        return UGC_FAILURE;
    }
    int64_t start = 0;
    ugc_tell(file, &start);
    int64_t data_end = 0;
    (void)ugc_toc_ensure_read(file); // a file without a table of contents is searched from its end
    if (file->toc != nullptr && ugc_type_has_full_toc(ugc_obj_type_to_type(file->object_type)) &&
        ugc_toc_end_of_data(file, &data_end) == 0) {
        return ugc_seek(file, data_end) ? UGC_OK : UGC_FAILURE;
    }
    const int64_t length = file_length(file);
    if (length >= 0 && length < kEndLineBytes) {
        return ugc_seek(file, start) ? UGC_OK : UGC_FAILURE;
    }
    char line[UGC_BANNER_LINE_SIZE];
    if (length >= kEndLineBytes && line_at(file, length - kEndLineBytes, line, sizeof line) &&
        starts_with(line, kEndLineText)) {
        return ugc_seek(file, length - kEndLineBytes) ? UGC_OK : UGC_FAILURE;
    }
    if (ugc_toc_end_of_data(file, &data_end) == 0 && ugc_seek(file, data_end)) {
        for (int64_t at = data_end; ugc_read_line(file, line, sizeof line) != nullptr;) {
            if (starts_with(line, kEndLineText)) {
                return ugc_seek(file, at) ? UGC_OK : UGC_FAILURE;
            }
            if (!ugc_tell(file, &at)) {
                break;
            }
        }
    }
    (void)ugc_seek(file, start); // the answer is the failure either way
    return UGC_FAILURE;
}

int32_t ugc_has_user_data(ugc_file* file) {
    if (!ugc_is_valid(file) || file->version >= kFirstVersionWithoutUserData) {
        return UGC_CORRUPT_FILE;
    }
    int64_t start = 0;
    ugc_tell(file, &start);
    int32_t result = -1;
    char line[UGC_BANNER_LINE_SIZE];
    const int64_t length = file_length(file);
    if (length >= kUserDataEndBytes && line_at(file, length - kUserDataEndBytes, line, sizeof line) &&
        starts_with(line, kUserDataEnd) && ugc_go_to_end_line(file) == UGC_OK &&
        ugc_read_line(file, line, sizeof line) != nullptr &&
        ugc_read_line(file, line, sizeof line) != nullptr && starts_with(line, kUserDataStart)) {
        result = UGC_HAS_USER_DATA;
    }
    (void)ugc_seek(file, start); // the answer does not depend on getting back
    return result;
}
