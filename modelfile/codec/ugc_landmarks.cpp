#include "modelfile/codec/ugc_landmarks.h"

#include "coretools/dbg_err.h"
#include "modelfile/codec/internal/ugc_temp_copy.h"
#include "modelfile/codec/internal/ugc_text.h"
#include "modelfile/codec/ugc_buffer_size.h"
#include "modelfile/codec/ugc_header.h"
#include "modelfile/codec/ugc_read_buffer.h"
#include "modelfile/codec/ugc_tagged.h"
#include "modelfile/codec/ugc_toc.h"
#include "modelfile/codec/ugc_types.h"
#include "modelfile/codec/ugc_write_buffer.h"
#include "pfa/pfa.h"
#include "pfa/pfa_file.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr char kEndLineText[] = "#END_OF_UGC";
constexpr int64_t kEndLineBytes = 12;
constexpr char kUserDataStart[] = "#UGC_USER_DATA";
constexpr char kUserDataEnd[] = "#END_OF_USER_DATA";
constexpr int64_t kUserDataEndBytes = 18;
constexpr int32_t kFirstVersionWithoutUserData = 960;
// How far into a file the banner is looked for.
constexpr int32_t kBannerSearchRead = 16384;
// User data moves in pieces of this size.
constexpr int32_t kUserDataPiece = 4096;
constexpr char16_t kStoredUserData[] = u"LEGACY_UD";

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

bool allows_writing(const std::string& mode) {
    return mode.find_first_of("wa+") != std::string::npos;
}

// The stored chapter of user data, read in portions into the target.
int32_t copy_stored_user_data(ugc_file* file, pfa* target) {
    std::vector<char> piece(kUserDataPiece);
    int32_t portion = UGC_PORTION_FIRST;
    for (;;) {
        const int32_t count =
            ugc_read_binary_tagstruct_low(file, kStoredUserData, piece.data(), kUserDataPiece, portion);
        if (count < 0) {
            return UGC_FAILURE;
        }
        if (count > 0 && pfa_write_file(target, count, piece.data()) != 0) {
            (void)ugc_read_binary_tagstruct_low(file, kStoredUserData, nullptr, 0, UGC_PORTION_LAST);
            return UGC_FAILURE;
        }
        if (portion == UGC_PORTION_LAST) {
            return UGC_OK;
        }
        portion = count < kUserDataPiece ? UGC_PORTION_LAST : UGC_PORTION_MIDDLE;
    }
}

int32_t copy_flat_user_data(ugc_file* file, pfa* target) {
    const int32_t found = ugc_go_to_user_data(file);
    if (found != UGC_OK) {
        return found;
    }
    std::vector<char> piece(kUserDataPiece);
    for (;;) {
        const int32_t count = ugc_read_bytes(file, piece.data(), kUserDataPiece, 0);
        if (count < 0 || (count > 0 && pfa_write_file(target, count, piece.data()) != 0)) {
            return UGC_FAILURE;
        }
        if (count < kUserDataPiece) {
            return ugc_seek_end(file) ? UGC_OK : UGC_FAILURE;
        }
    }
}

// Lowers the file's read size while the banner is looked for; the size comes back at the end.
class LoweredReadSize {
public:
    LoweredReadSize(ugc_file* file, int32_t size) : file_(file) {
        ugc_limit_read_size(file, size, &lowered_, &old_size_);
    }
    ~LoweredReadSize() { ugc_temp_restore_buffer_size(lowered_, file_, old_size_); }
    LoweredReadSize(const LoweredReadSize&) = delete;
    LoweredReadSize& operator=(const LoweredReadSize&) = delete;

private:
    ugc_file* file_;
    int32_t lowered_ = 0;
    int32_t old_size_ = 0;
};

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
        bool banner = false;
        {
            const LoweredReadSize capped(file, UGC_BANNER_LINE_SIZE);
            banner = line_at(file, file->banner_pos, found, sizeof found) && ugc_is_banner_line(found);
        }
        if (banner) {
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
    const LoweredReadSize capped(file, kBannerSearchRead);
    if (!ugc_seek(file, 0)) {
        return UGC_FAILURE;
    }
    for (int64_t at = 0;;) {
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
    if (ugc_is_stored(file, nullptr)) {
        // The storage keeps user data as a chapter of its own, not behind the end line.
        return ugc_has_tag(file, kStoredUserData) ? UGC_HAS_USER_DATA : -1;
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

int32_t ugc_go_to_user_data(ugc_file* file) {
    if (!ugc_is_valid(file)) {
        return UGC_CORRUPT_FILE;
    }
    int64_t start = 0;
    ugc_tell(file, &start);
    char line[UGC_BANNER_LINE_SIZE];
    int64_t at = 0;
    if (ugc_go_to_end_line(file) == UGC_OK && ugc_read_line(file, line, sizeof line) != nullptr &&
        ugc_tell(file, &at) && ugc_read_line(file, line, sizeof line) != nullptr &&
        starts_with(line, kUserDataStart) && ugc_seek(file, at)) {
        return UGC_OK;
    }
    (void)ugc_seek(file, start); // the answer is the failure either way
    return UGC_FAILURE;
}

int32_t ugc_copy_user_data(ugc_file* file, pfa* target) {
    if (!ugc_is_valid(file)) {
        return UGC_CORRUPT_FILE;
    }
    // Writable as the file system tells the user; a location without that test is taken as it is.
    if (target == nullptr || !pfa_is_open(target) || pfa_access(target, 2) == 0) {
        return UGC_FAILURE;
    }
    const int32_t copied = ugc_is_stored(file, nullptr) ? copy_stored_user_data(file, target)
                                                        : copy_flat_user_data(file, target);
    if (copied != UGC_OK) {
        return copied;
    }
    return pfa_seek_end(target) == 0 ? UGC_OK : UGC_FAILURE;
}

int32_t ugc_save_user_data(ugc_file* file, pfa** copy) {
    if (copy == nullptr) {
        return UGC_FAILURE;
    }
    *copy = nullptr;
    if (ugc_has_user_data(file) != UGC_HAS_USER_DATA) {
        return UGC_OK;
    }
    pfa* made = ugc_temp_copy::open(file, file->object_type);
    if (made == nullptr || ugc_copy_user_data(file, made) != UGC_OK) {
        if (made != nullptr) {
            (void)pfa_close(made);
            (void)pfa_delete_file(made, 0); // a half-made copy is of no use
        }
        pfa_dispose(&made);
        return UGC_FAILURE;
    }
    *copy = made;
    return UGC_OK;
}

int32_t ugc_restore_user_data(ugc_file* file, pfa** copy) {
    if (copy == nullptr || *copy == nullptr) {
        return UGC_FAILURE;
    }
    const int32_t result = ugc_append_user_data(file, *copy);
    (void)pfa_close(*copy); // written and read through; nothing is pending
    if (result == UGC_OK) {
        (void)pfa_delete_file(*copy, 0); // a copy already gone needs no deleting
    }
    pfa_dispose(copy);
    return result;
}

int32_t ugc_append_user_data(ugc_file* file, pfa* source) {
    if (!ugc_is_valid(file) || source == nullptr) {
        return UGC_FAILURE;
    }
    if (ugc_flush_buffer(file, 0) != 0) {
        return UGC_FAILURE;
    }
    if (ugc_reopen_for_update(file) != UGC_OK) {
        return UGC_NO_UPDATE;
    }
    // The data goes behind the new end (past an end line standing there), not behind what
    // is left of the old data further on, which the cut below removes.
    int64_t end = 0;
    if (ugc_go_to_end_line(file) != UGC_OK || !ugc_tell(file, &end)) {
        return UGC_FAILURE;
    }
    char line[UGC_BANNER_LINE_SIZE];
    if (ugc_read_line(file, line, sizeof line) != nullptr && starts_with(line, kEndLineText)) {
        ugc_tell(file, &end);
    }
    int64_t size = 0;
    if (pfa_get_file_size(source, &size) != 0 || pfa_set_file_position(source, 0) != 0) {
        return UGC_FAILURE;
    }
    if (!ugc_position_for_writing(file, end)) {
        return UGC_FAILURE;
    }
    std::vector<char> piece(kUserDataPiece);
    for (int64_t left = size; left > 0;) {
        const auto want = int32_t(std::min<int64_t>(left, kUserDataPiece));
        int32_t count = 0;
        if (pfa_read_file(source, want, &count, piece.data()) != 0 || count != want ||
            ugc_append_bytes(file, piece.data(), count) != count) {
            return UGC_FAILURE;
        }
        left -= count;
    }
    if (ugc_flush_buffer(file, 0) != 0 || pfa_get_file_position(file->stream, &end) != 0) {
        return UGC_FAILURE;
    }
    // Locations that cannot cut a file keep what lies behind; the data written is whole either way.
    if (pfaloc_call_FLP(file->stream, PfaTruncateFile, &end) == PFA_OK) {
        file->mode = "rb+";
    }
    return ugc_seek_end(file) ? UGC_OK : UGC_FAILURE;
}

int32_t ugc_reopen_for_update(ugc_file* file) {
    if (!ugc_is_valid(file) || file->stream == nullptr) {
        return UGC_FAILURE;
    }
    const int32_t mode = ugc_set_compression_mode(0);
    const int32_t flushed = ugc_flush_buffer(file, 0);
    ugc_set_compression_mode(mode);
    if (flushed != 0) {
        return UGC_FAILURE;
    }
    if (pfa_is_open(file->stream) && allows_writing(file->mode)) {
        return UGC_OK;
    }
    int64_t at = 0;
    if (!ugc_tell(file, &at)) {
        return UGC_FAILURE;
    }
    ugc_reader_thread_park(file);
    (void)pfa_close(file->stream); // reopened at once below
    file->mode = "rb+";
    if (pfa_fopen_mb(file->stream, PFA_VERS_AS_NAMED, file->mode.c_str()) != 0) {
        return UGC_FAILURE;
    }
    ugc_buffer_reset(file);
    file->buffer_pos = at;
    return pfa_set_file_position(file->stream, at) == 0 ? UGC_OK : UGC_FAILURE;
}
