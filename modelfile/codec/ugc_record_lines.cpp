#include "modelfile/codec/ugc_record_lines.h"

#include "modelfile/codec/internal/ugc_text.h"

#include "basictk/baselib/threadlibsrc/threadlib.h"
#include "coretools/bind.h"
#include "coretools/ctwcfun/redir_printf.h"
#include "coretools/dbg_err.h"
#include "coretools/run_mode.h"
#include "modelfile/codec/ugc_read_buffer.h"
#include "modelfile/codec/ugc_tagged.h"
#include "modelfile/codec/ugc_write_buffer.h"
#include "pfa/pfa_file.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace {

using ugc_text::narrow;
using ugc_text::starts_with;

constexpr std::string_view kEndOfUgc = "#END_OF_UGC";
constexpr std::string_view kEndOfObject = "#END_OF_P_OBJECT";
constexpr std::string_view kInstance = "#INST_P_OBJ";
constexpr std::string_view kNeutralEnd = "#End of Kadrel to Ozm/E neutral file.";
constexpr std::string_view kUserData = "#UGC_USER_DATA";
// Past this many buffered bytes a comment hands the buffer on first.
constexpr int32_t kCommentFlushMark = 130715;
constexpr size_t kNameField = sizeof(ugc_field_name_entry::name);

int32_t read_generation = 0;

bool is_end_mark(const char* line) {
    return starts_with(line, kEndOfUgc) || starts_with(line, kEndOfObject) || starts_with(line, kInstance);
}

bool starts_binary(const char* line) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(line);
    return (bytes[0] == 0x1F && bytes[1] == 0x9D) || bytes[0] == 0xE0;
}

void clear_line(ugc_file* file) {
    file->line[0] = '\0';
    file->lookahead_level = -1;
}

// Takes the level of the record line in the line buffer; false for a line without one.
bool take_level(ugc_file* file) {
    if (file->data_format == 1 && file->line[0] == '$') {
        file->lookahead_level = file->last_level + 1;
        return true;
    }
    errno = 0;
    char* end = nullptr;
    const long level = std::strtol(file->line, &end, 10);
    if (end == file->line || errno != 0 || level < 0 || level > INT32_MAX - 1) {
        ugc_debug_trace(" No level found in ugc_file-", file, file->line);
        file->error = UGC_CORRUPT_FILE;
        clear_line(file);
        return false;
    }
    file->lookahead_level = int32_t(level);
    file->last_level = int32_t(level);
    return true;
}

// The next line into the line buffer, counted; false when no whole line came.
bool next_line(ugc_file* file, bool* at_end) {
    int end = 0;
    int32_t length = 0;
    const int whole = ugc_bgets(&end, file, &length);
    ++file->line_number;
    *at_end = end != 0 || length == 0;
    return whole == 1;
}

// End handling after an end mark; gives `record` back.
char* end_mark(ugc_file* file, char* record) {
    if (starts_with(file->line, kEndOfUgc) && !ugc_read_user_data(file)) {
        file->error = UGC_CORRUPT_FILE;
    }
    file->instance = starts_with(file->line, kInstance) ? 1 : 0;
    clear_line(file);
    return record;
}

// The record data of the line buffer into `buffer`; null for a line without data.
char* take_record(ugc_file* file, char* buffer) {
    size_t length = std::strlen(file->line);
    if (length > 0 && file->line[length - 1] == '\n') {
        --length;
    }
    while (length > 0 && file->line[length - 1] == '\r') {
        --length;
    }
    file->line[length] = '\0';
    const char* data = nullptr;
    if (file->data_format == 1 && file->line[0] == '$') {
        data = file->line + 1;
    } else if (const char* blank = std::strchr(file->line, ' ')) {
        data = blank + 1;
    } else {
        file->error = UGC_CORRUPT_FILE;
        clear_line(file);
        return nullptr;
    }
    const size_t size = std::strlen(data);
    std::memmove(buffer, data, size + 1);
    return buffer;
}

char* look_ahead(ugc_file* file, char* record) {
    for (;;) {
        bool at_end = false;
        if (!next_line(file, &at_end)) {
            // A last line without its line end still counts in newer files.
            if (!(at_end && file->version >= 255 && file->line[0] != '\0')) {
                clear_line(file);
                return record;
            }
        }
        const char* line = file->line;
        if (is_end_mark(line) || starts_with(line, kNeutralEnd)) {
            return end_mark(file, record);
        }
        if (line[0] == '#') {
            continue;
        }
        if (line[0] == '@') {
            (void)ugc_process_field_name(file); // a refused line has set the file's error
            continue;
        }
        if (starts_binary(line)) {
            clear_line(file);
            return record;
        }
        (void)take_level(file); // a line without level has set the error and cleared the look-ahead
        return record;
    }
}

} // namespace

char* ugc_get_level_record(ugc_file* file, char* buffer, int32_t level) {
    if (!ugc_is_valid(file) || buffer == nullptr || file->lookahead_level < level ||
        file->stream == nullptr || (file->flags & UGC_FLAG_BINARY) != 0) {
        return nullptr;
    }
    // A stored file's records outside its chapters are those of its body; not while a chapter is read.
    if (file->reading == nullptr && file->decoding == nullptr) {
        (void)ugc_maybe_open_body(file, 0); // a file without a body reads on from its stream
    }
    if (level == -1 || level != file->lookahead_level) {
        for (;;) {
            bool at_end = false;
            if (!next_line(file, &at_end)) {
                if (file->version > 255 && !starts_with(file->line, kEndOfUgc) &&
                    !starts_with(file->line, kEndOfObject)) {
                    file->error = UGC_CORRUPT_FILE;
                }
                clear_line(file);
                return nullptr;
            }
            if (level == -1) {
                std::memcpy(buffer, file->line, std::strlen(file->line) + 1);
                return buffer;
            }
            if (file->line[0] == '#') {
                if (is_end_mark(file->line)) {
                    return end_mark(file, nullptr);
                }
                continue;
            }
            if (file->line[0] == '@') {
                (void)ugc_process_field_name(file); // a refused line has set the file's error
                continue;
            }
            if (starts_binary(file->line)) {
                clear_line(file);
                return nullptr;
            }
            if (!take_level(file)) {
                return nullptr;
            }
            if (file->lookahead_level < level) {
                return nullptr;
            }
            if (file->lookahead_level == level) {
                break;
            }
        }
    }
    char* record = take_record(file, buffer);
    return record == nullptr ? nullptr : look_ahead(file, record);
}

bool ugc_read_next_level(ugc_file* file) {
    if (!ugc_is_valid(file)) {
        return false;
    }
    const int32_t kept = file->read_size;
    file->read_size = std::min<int32_t>(file->read_size, UGC_LINE_SIZE);
    bool found = false;
    for (;;) {
        bool at_end = false;
        if (!next_line(file, &at_end)) {
            break;
        }
        if (file->line[0] == '#') {
            continue;
        }
        if (file->line[0] == '@') {
            (void)ugc_process_field_name(file); // a refused line has set the file's error
            found = true;
            continue;
        }
        found = take_level(file);
        break;
    }
    file->read_size = kept;
    return found;
}

int ugc_process_field_name(ugc_file* file) {
    if (!ugc_is_valid(file) || file->line[0] != '@') {
        return 0;
    }
    const char* name = file->line + 1;
    size_t token = 0;
    while (name[token] != '\0' && name[token] != ' ' && name[token] != '\n' && name[token] != '\r') {
        ++token;
    }
    const char* rest = name + token;
    while (*rest == ' ') {
        ++rest;
    }
    errno = 0;
    char* end = nullptr;
    const long id = std::strtol(rest, &end, 10);
    if (end == rest) {
        dbg_order_msg("ugc_process_field_name", "invalid field name line %s at line %d", file->line,
                      file->line_number);
    }
    const long slot_id = end == rest ? 0 : id;
    if (errno != 0 || slot_id < 0 || slot_id >= UGC_FIELD_IDS) {
        ugc_debug_trace("E- field id outside the table : ", file, file->line);
        file->error = UGC_CORRUPT_FILE;
        return 0;
    }
    return ugc_add_field_name(file, std::string(name, token).c_str(), int32_t(slot_id));
}

int ugc_add_field_name(ugc_file* file, const char* text, int32_t id) {
    if (!ugc_is_valid(file) || text == nullptr) {
        return 0;
    }
    if (id < 0 || id >= UGC_FIELD_IDS) {
        ugc_debug_trace("E- field id outside the table : ", file, text);
        file->error = UGC_CORRUPT_FILE;
        return 0;
    }
    const size_t token = std::strlen(text);
    size_t name_length = 0;
    while (name_length < token && text[name_length] != '(') {
        ++name_length;
    }
    const size_t declarator_length = token - name_length;
    int result = 1;
    // The slot holds 35 characters and the terminator: a longer name is kept cut to them.
    if (name_length >= kNameField) {
        ugc_debug_trace("E- name too long : ", file, text);
        result = 0;
    }
    auto& page = file->field_pages[id / UGC_FIELD_PAGE_SLOTS];
    if (!page) {
        page = std::make_unique<ugc_field_name_entry[]>(UGC_FIELD_PAGE_SLOTS);
    }
    ugc_field_name_entry& entry = page[id % UGC_FIELD_PAGE_SLOTS];
    entry = ugc_field_name_entry{};
    std::memcpy(entry.name, text, std::min(name_length, kNameField - 1));
    if (declarator_length >= kNameField) {
        ugc_debug_trace("E- name too long : ", file, text);
        result = 0;
    } else {
        std::memcpy(entry.declarator, text + name_length, declarator_length);
    }
    file->highest_field_id = std::max<int32_t>(file->highest_field_id, id);
    return result;
}

const ugc_field_name_entry* ugc_field_name(const ugc_file* file, int32_t id) {
    if (!ugc_is_valid(file) || id < 0 || id >= UGC_FIELD_IDS) {
        return nullptr;
    }
    const auto& page = file->field_pages[id / UGC_FIELD_PAGE_SLOTS];
    return page ? &page[id % UGC_FIELD_PAGE_SLOTS] : nullptr;
}

int ugc_read_user_data(ugc_file* file) {
    if (file->version <= 104) {
        return 1;
    }
    if (!starts_with(file->line, kEndOfUgc)) {
        file->line[0] = '\0';
        return 0;
    }
    bool at_end = false;
    if (!next_line(file, &at_end) && file->line[0] == '\0') {
        return 1;
    }
    bool read = false;
    if (starts_with(file->line, kUserData) && ozm_is_bound("unload_user_data")) {
        // The reader takes the stream from where the record reader stands.
        int64_t position = 0;
        ugc_tell(file, &position);
        (void)pfa_set_file_position(file->stream, position); // a failed seek makes the reader fail
        int32_t result = 0;
        ozm_call_as<int (*)(int32_t*, ugc_file*, const char*, int32_t)>("unload_user_data")(&result, file, file->line,
                                                                                UGC_LINE_SIZE - 1);
        read = result != 0;
        if (pfa_get_file_position(file->stream, &position) == 0) {
            ugc_buffer_reset(file);
            file->buffer_pos = position;
        }
    }
    if (!read) {
        ugc_debug_trace("W extra data.-END_OF_UGC is not the end of file", file, nullptr);
    }
    file->line[0] = '\0';
    return 1;
}

int32_t ugc_comment(ugc_file* file, const char* text) {
    if (!ugc_is_valid(file) || text == nullptr || std::strlen(text) > UGC_COMMENT_LIMIT) {
        return UGC_BAD_ARGS;
    }
    if (file->buffer.empty()) {
        dbg_err_crash("ugc_comment", "called without buffer");
        if (file->stream == nullptr) {
            return UGC_FAILURE;
        }
        return pfa_fprintf(file->stream, "%c%s\n", '#', text) < 0 ? UGC_FAILURE : UGC_OK;
    }
    // The line goes through the write buffer, handed on early enough that a whole comment still fits.
    if (file->offset > kCommentFlushMark && ugc_flush_buffer(file, 0) != 0) {
        return file->write_error;
    }
    if (ugc_append_bytes(file, "#", 1) != 1) {
        return UGC_FAILURE;
    }
    if (file->offset > kCommentFlushMark + 100 && ugc_flush_buffer(file, 0) != 0) {
        return file->write_error;
    }
    const auto length = int32_t(std::strlen(text));
    if (ugc_append_bytes(file, text, length) != length || ugc_append_bytes(file, "\n", 1) != 1) {
        return UGC_FAILURE;
    }
    return UGC_OK;
}

void ugc_trace_unknown_field(ugc_file* file, const char* name, bool* quiet) {
    constexpr int32_t kTraceEveryUnknown = 636679;
    const int32_t mode = run_mode_get();
    if (mode != 0 && (!*quiet || mode == kTraceEveryUnknown)) {
        *quiet = ugc_debug_trace(name, file, "-does not exist") == 0;
    }
}

int ugc_debug_trace(const char* message, ugc_file* file, const char* detail) {
    if (run_mode_is_normal()) {
        return 0;
    }
    static const bool on = [] {
        const char* value = std::getenv("UGC_DEBUG");
        if (value == nullptr) {
            return false;
        }
        std::string folded(value);
        for (char& c : folded) {
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
        return folded != "FALSE";
    }();
    if (!on) {
        return 0;
    }
    if (file != nullptr) {
        std::printf("UGC file %s(%d):%s %s\n", narrow(file->name).c_str(), file->line_number,
                    message != nullptr ? message : "", detail != nullptr ? detail : "");
    } else {
        redir_printf("UGC:%s %s\n", message != nullptr ? message : "", detail != nullptr ? detail : "");
    }
    return 1;
}

int32_t ugc_next_read_generation() {
    const bool locked = thr_locks_enabled();
    if (locked) {
        thr_lib_lock();
    }
    const int32_t generation = ++read_generation;
    if (locked) {
        thr_lib_unlock();
    }
    return generation;
}
