#include "modelfile/codec/ugc_struct_walk.h"

#include "basictk/baselib/stack_trace.h"
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "coretools/dbg_err.h"
#include "coretools/run_mode.h"
#include "modelfile/codec/ugc_field_codec.h"
#include "modelfile/codec/ugc_read_buffer.h"
#include "modelfile/codec/ugc_record_lines.h"
#include "modelfile/codec/ugc_text_struct.h"
#include "msgcat/msg.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace {

// The chapter's end closes every structure still open.
constexpr int32_t kEndPop = 128;
constexpr int32_t kDeepest = 64;
constexpr int32_t kScratch = 4096;
constexpr int32_t kMemoryMappedFormat = 2;
// Record lines name their fields by the ids of the field-name lines.
constexpr int32_t kFieldIdFormat = 1;

// Reads under a run mode that asks for no guard, or in a regression run, are not guarded.
constexpr int32_t kNoGuardMode = -151;
constexpr int32_t kGuardOff = 137;
constexpr int32_t kMostCrashReports = 100;

// Process-wide, as structure reads of different files never run at once: the innermost guarded
// read's abandon mark (the target the handler ends), the number of guarded reads running.
struct GuardState {
    bool decided = false;
    bool off = false;
    int32_t* target = nullptr;
    int32_t running = 0;
    int32_t crash_reports = 0;
};

GuardState& guard_state() {
    static GuardState state;
    return state;
}

} // namespace

int32_t ugc_readstruct_signal_setup(ugc_readstruct_guard* guard) {
    GuardState& g = guard_state();
    if (!g.decided) {
        g.decided = true;
        g.off = run_mode_is_active(kNoGuardMode) != 0 || run_mode_is_regression() != 0;
    }
    guard->abandoned = 0;
    guard->previous = nullptr;
    guard->set = 0;
    if (g.off) {
        return kGuardOff;
    }
    guard->previous = g.target;
    guard->set = 1;
    g.target = &guard->abandoned;
    ++g.running;
    return UGC_OK;
}

int32_t ugc_readstruct_signal_restore(ugc_readstruct_guard* guard) {
    if (guard->set == 0) {
        return UGC_OK;
    }
    GuardState& g = guard_state();
    g.target = guard->previous;
    --g.running;
    guard->set = 0;
    if (guard->abandoned == 0) {
        return UGC_OK;
    }
    dbg_info_msg("ugc_readstruct_signal_setup", "removing ugc handlers");
    if (g.running > 0) {
        dbg_info_msg("ugc_readstruct_signal_setup", "restoring ugc handlers");
    }
    return UGC_STRUCT_ABANDONED;
}

void ugc_readstruct_signal_handler(const char* name, const char* text) {
    GuardState& g = guard_state();
    if (run_mode_is_normal() != 0 || dbg_err_reporting_enabled() == 0) {
        if (g.target == nullptr) {
            dbg_info_msg("ugc_readstruct_signal_handler", "should never get here");
            return;
        }
        dbg_info_msg("ugc_readstruct_signal_handler", "jumping to handler");
    } else if (g.crash_reports >= kMostCrashReports) {
        dbg_info_msg("ugc_readstruct_signal_handler", "depth exceeded");
    } else {
        ++g.crash_reports;
        dbg_info_msg("ugc_readstruct_signal_handler", "calling dbg_err_crash()");
        dbg_err_crash(name, "%s", text);
    }
    // The walk stops at the corrupt data in every run mode: reading on past it is not safe.
    if (g.target != nullptr) {
        *g.target = 1;
    }
}

namespace {
std::atomic<ugc_global_write_hook> global_write_hook{nullptr};
}

void ugc_set_global_write_hook(ugc_global_write_hook hook) {
    global_write_hook.store(hook);
}

int32_t ugc_report_unauthorized_global(const char* name, int32_t abandon, const char* field) {
    char text[300];
    std::snprintf(text, sizeof text, "unauthorized UGC_GLOBAL %s", field != nullptr ? field : "");
    const ugc_global_write_hook hook = global_write_hook.load();
    if (hook == nullptr) {
        if (abandon == 0) {
            dbg_err_crash(name, "%s", text);
            return 0;
        }
        GuardState& g = guard_state();
        const bool guarded = g.target != nullptr;
        ugc_readstruct_signal_handler(name, text);
        return guarded ? 1 : 0;
    }
    char line[360];
    std::snprintf(line, sizeof line, "%s: %s", name != nullptr ? name : "", text);
    (void)msg_print_key("dummy_message", line); // a catalogue without the key shows nothing
    std::printf("%s\n", line);
    void* frames[66];
    stack_trace_capture(frames, 66);
    stack_trace_print(frames, "", stdout);
    hook(1);
    std::fflush(stdout);
    return 0;
}

// Field-info entries, one per declared field id (entry 0 the start state), and the walk's place among
// them: the file keeps them from one structure read to the next entry point's call.
struct ugc22_field_state {
    struct Field {
        uint32_t type = 0;
        int32_t successor = 0;
        int32_t pop = 0;
        uint32_t dims[4] = {};
        int32_t dim_count = 0;
        char name[UGC22_NAME_SIZE] = {};
        // The declarator text after the name, without its parentheses.
        char declarator[UGC22_NAME_SIZE] = {};
    };
    std::vector<Field> info = std::vector<Field>(1, Field{0, 1, 0, {}, 0, {}, {}});
    // The entry of the item just read.
    int32_t current = 0;
    int32_t depth = 1;
    // The next field reference has been read ahead.
    bool ahead = false;
    int32_t ahead_id = 0;
    int32_t ahead_pop = 0;
};

void ugc22_field_state_deleter::operator()(ugc22_field_state* state) const {
    delete state;
}

namespace {

using FieldInfo = ugc22_field_state::Field;

struct Walk {
    ugc_file* file;
    ugc22_cursor cur;
    bool from_file = false;
    // The walk's own field state, or the file's.
    ugc22_field_state own{};
    ugc22_field_state* fs = &own;
    // Where the last field reference read from the items began: the one read ahead at a structure's
    // end begins the next structure of the chapter.
    const uint8_t* ref_start = nullptr;
    int32_t nesting = 0;
    int32_t failed = 0;
    const char* reason = nullptr;
    // The caller's block for a pointer entry's structure; null: the walk allocates it.
    void* preallocated = nullptr;
    // Slots this walk has put a block into.
    std::unordered_set<const void*> filled{};
};

bool corrupt(Walk& w, const char* reason) {
    if (w.failed == 0) {
        w.failed = UGC_STRUCT_ABANDONED;
        w.reason = reason;
    }
    w.cur.at = w.cur.end;
    return false;
}

bool broken(const Walk& w) {
    return w.failed != 0 || w.cur.error != 0;
}

int peek(const Walk& w) {
    return w.cur.at < w.cur.end ? *w.cur.at : -1;
}

// Reading from the file, the buffer is refilled once the cursor passed the
// mark, so that the next item lies whole in it.
void refill(Walk& w) {
    ugc_file* f = w.file;
    if (!w.from_file || f->chapter_remaining == 0) {
        return;
    }
    const auto* start = reinterpret_cast<const uint8_t*>(f->buffer.data());
    if (w.cur.at - start <= f->refill_mark) {
        return;
    }
    f->offset = int32_t(w.cur.at - start);
    if (ugc22_fill_buffer(f) < 0) {
        corrupt(w, "ugc22_fill_buffer");
        return;
    }
    start = reinterpret_cast<const uint8_t*>(f->buffer.data());
    w.cur.at = start + f->offset;
    w.cur.end = start + f->count;
}

bool read_uint(Walk& w, uint32_t* value) {
    return ugc22_read_unsigned_int(&w.cur, value, 0) == 1;
}

bool read_declarator(Walk& w) {
    uint32_t type = 0;
    char name[kScratch];
    // Only a cut of the name itself makes the declarator corrupt, not a value cut before it.
    const int32_t cut_before = w.cur.truncated;
    w.cur.truncated = 0;
    if (!read_uint(w, &type) || ugc22_read_string_buf(&w.cur, name, sizeof name) != 1) {
        return corrupt(w, "ugc22_read_declarator");
    }
    const bool name_cut = w.cur.truncated != 0;
    w.cur.truncated = cut_before;
    // The name ends at "("; the declarator text follows it.
    const size_t name_length = std::strcspn(name, "(");
    if (name_cut || name_length >= size_t(UGC22_NAME_SIZE) || w.fs->info.size() >= size_t(UGC_FIELD_IDS)) {
        return corrupt(w, "ugc22_read_declarator");
    }
    FieldInfo field;
    field.type = type;
    std::memcpy(field.name, name, name_length);
    std::string_view declarator(name + name_length);
    if (declarator.size() >= 2 && declarator.front() == '(' && declarator.back() == ')') {
        declarator = declarator.substr(1, declarator.size() - 2);
    }
    if (declarator.size() < sizeof field.declarator) {
        declarator.copy(field.declarator, declarator.size());
    }
    // A format-1 file's table belongs to its field-name lines: its record lines name fields by those
    // ids, which the ids of a binary read (counted afresh from 1) would overwrite.
    if (w.file != nullptr && w.file->data_format != kFieldIdFormat) {
        (void)ugc_add_field_name(w.file, name,
                                 int32_t(w.fs->info.size())); // a long declarator is dropped there too
    }
    w.fs->info.push_back(field);
    w.fs->info[size_t(w.fs->current)].successor = int32_t(w.fs->info.size() - 1);
    return true;
}

// The next item's field id and pop count; the end of the data pops everything.
bool read_ref(Walk& w, int32_t* id, int32_t* pop) {
    if (w.fs->ahead) {
        w.fs->ahead = false;
        *id = w.fs->ahead_id;
        *pop = w.fs->ahead_pop;
        return true;
    }
    refill(w);
    if (broken(w)) {
        return false;
    }
    w.ref_start = w.cur.at;
    if (w.cur.at >= w.cur.end) {
        *id = 0;
        *pop = kEndPop;
        return true;
    }
    for (;;) {
        const int code = peek(w);
        FieldInfo& previous = w.fs->info[size_t(w.fs->current)];
        uint32_t n = 0;
        if (code == UGC22C_DECLARATOR) {
            ++w.cur.at;
            if (!read_declarator(w)) {
                return false;
            }
        } else if (code >= UGC22C_POP_0 && code < UGC22C_POP_N) {
            ++w.cur.at;
            previous.pop = code - UGC22C_POP_0;
        } else if (code == UGC22C_POP_N) {
            ++w.cur.at;
            if (!read_uint(w, &n) || n > uint32_t(kEndPop)) {
                return corrupt(w, "ugc22_read_field_ref");
            }
            previous.pop = int32_t(n);
        } else if (code == UGC22C_NEXT_ID) {
            ++w.cur.at;
            if (!read_uint(w, &n) || n == 0 || n >= w.fs->info.size()) {
                return corrupt(w, "ugc22_read_field_ref");
            }
            previous.successor = int32_t(n);
        } else {
            break;
        }
    }
    if (w.cur.at >= w.cur.end) {
        // Pops that end the data (the read buffer's closing pops) close everything, as its end does.
        *id = 0;
        *pop = kEndPop;
        return true;
    }
    const FieldInfo& previous = w.fs->info[size_t(w.fs->current)];
    *id = previous.successor;
    *pop = previous.pop;
    if (*id <= 0 || size_t(*id) >= w.fs->info.size()) {
        return corrupt(w, "ugc22_read_field_ref");
    }
    w.fs->current = *id;
    return true;
}

bool read_shape(Walk& w, int32_t id) {
    FieldInfo& f = w.fs->info[size_t(id)];
    for (int code = peek(w); code >= UGC22C_SHAPE_1 && code <= UGC22C_SHAPE_FIRST; code = peek(w)) {
        ++w.cur.at;
        uint32_t count = 0;
        switch (code) {
        case UGC22C_SHAPE_1:
        case UGC22C_SHAPE_2:
            count = code == UGC22C_SHAPE_1 ? 1 : 2;
            break;
        case UGC22C_SHAPE_N:
            if (!read_uint(w, &count) || (count != 3 && count != 4)) {
                return corrupt(w, "too long");
            }
            break;
        case UGC22C_SHAPE_NONE:
            f.dim_count = 0;
            continue;
        default:
            if (!read_uint(w, &f.dims[0])) {
                return false;
            }
            continue;
        }
        f.dim_count = int32_t(count);
        for (uint32_t i = 0; i < count; ++i) {
            if (!read_uint(w, &f.dims[i])) {
                return false;
            }
        }
    }
    return !broken(w);
}

// Elements the stored shape names, -1 when it holds more than fit the item limit.
int64_t stored_elements(const FieldInfo& f) {
    int64_t n = 1;
    for (int32_t i = 0; i < f.dim_count; ++i) {
        n *= f.dims[i];
        if (n > (int64_t(1) << 31)) {
            return -1;
        }
    }
    return n;
}

// A repeat that ran past the end of a row, with the value it repeats.
struct Carry {
    int64_t left = 0;
    std::vector<char> value;
};

// Values with their repeat codes, each into `step` bytes at `base`; with
// `nulls`, an element may be a null pointer (0xE1), stored as zero bytes.
// With a carry, a repeat left over from the row before fills this one first
// and a repeat past this row's end is left for the next.
bool read_values(Walk& w, const ugc_type_row& row, char* base, int64_t count, int32_t step, int32_t size,
                 Carry* carry = nullptr, bool nulls = false) {
    int64_t n = 0;
    for (; carry != nullptr && carry->left > 0 && n < count; ++n, --carry->left) {
        std::memcpy(base + n * step, carry->value.data(), size_t(step));
    }
    while (n < count) {
        refill(w);
        if (nulls && peek(w) == UGC22C_NULL_PTR) {
            ++w.cur.at;
            std::memset(base + n * step, 0, size_t(step));
        } else if (row.reader(&w.cur, base + n * step, size) != 1) {
            return false;
        }
        ++n;
        const int code = peek(w);
        uint32_t repeat = 0;
        if (code >= UGC22C_REPEAT_1 && code < UGC22C_REPEAT_N) {
            ++w.cur.at;
            repeat = uint32_t(code - UGC22C_REPEAT_1 + 1);
        } else if (code == UGC22C_REPEAT_N) {
            ++w.cur.at;
            if (!read_uint(w, &repeat)) {
                return false;
            }
        }
        // A repeat past the last element is read and not applied, unless a next row takes it.
        const int64_t copies = std::min<int64_t>(repeat, count - n);
        for (int64_t k = 0; k < copies; ++k, ++n) {
            std::memcpy(base + n * step, base + (n - 1) * step, size_t(step));
        }
        if (carry != nullptr && repeat > copies) {
            carry->left = repeat - copies;
            carry->value.assign(base + (n - 1) * step, base + n * step);
        }
    }
    return true;
}

// `count` values of the type word's type into `destination`: through the
// pointer table for a pointer field (a new block per element, or null), else
// in place, strings and wide strings in `declared_length` characters. A
// repeat past the end goes to `carry` when given. False when the type has no
// reader or a value is bad.
bool ugc22_read_data(uint32_t type, Walk& w, char* destination, int64_t count, int32_t declared_length,
                     Carry* carry = nullptr) {
    const int32_t data_type = int32_t(type & UGC_DD_TYPE_MASK);
    const bool pointer = (type & UGC_DD_POINTER) != 0;
    const ugc_type_row* row =
        data_type < UGC_DD_TYPES ? &ugc_file_type_table(w.file, pointer ? 1 : 0)[data_type] : nullptr;
    if (row == nullptr || row->reader == nullptr) {
        return corrupt(w, "eggplant");
    }
    int32_t step = row->size;
    if (pointer) {
        step = int32_t(sizeof(void*));
    } else if (declared_length > 0) {
        step = row->size * declared_length;
    } else if (data_type == UGC_DD_STRING || data_type == UGC_DD_WSTRING) {
        // A field of unknown room is refused rather than filled with a whole buffer's worth.
        dbg_err_crash("ugc22_read_data", "string buffer length unspecified");
        return corrupt(w, "ugc22_read_data");
    }
    const int32_t truncated = w.cur.truncated;
    const bool read = read_values(w, *row, destination, count, step, step, carry, pointer);
    if (w.cur.truncated != truncated && w.file != nullptr) {
        w.file->string_truncated = 1;
    }
    return read;
}

// A dual-dimension array: the field holds row pointers, each row a growable
// array whose own length says how many values of the data belong to it.
bool read_rows(Walk& w, const ugc_dd_entry* parent, const ugc_dd_entry* field, void* structure,
               int32_t level) {
    const int32_t data_type = int32_t(field->type & UGC_DD_TYPE_MASK);
    if (data_type == UGC_DD_STRUCT) {
        dbg_err_crash("ugc22_read_struct", "dual-dim x-h array %s - %s", parent->name, field->name);
        return corrupt(w, "ugc22_read_struct");
    }
    if ((field->type & UGC_DD_POINTER) != 0 || data_type >= UGC_DD_TYPES) {
        return corrupt(w, "eggplant");
    }
    const int32_t size = ugc_file_type_table(w.file, 0)[data_type].size;
    auto* rows = static_cast<char*>(ugc_dd_element_address(w.file, field, structure, -1, nullptr, nullptr, 0));
    if (rows == nullptr) {
        return corrupt(w, "ugc22_read_struct");
    }
    const int64_t count = ugc_dd_fixed_count(w.file, field);
    Carry carry;
    for (int64_t r = 0; r < count; ++r) {
        // The growable-array calls take the slot that holds the row.
        char* slot = rows + r * int64_t(sizeof(void*));
        void* line = nullptr;
        std::memcpy(&line, slot, sizeof line);
        if (line == nullptr) {
            continue;
        }
        int32_t element = 0;
        int32_t growth = 0;
        int32_t length = 0;
        int32_t most = 0;
        xar_params(slot, &element, &growth, &length, &most);
        // A row of another element size would be written past its end.
        if (element != size || length < 0) {
            return corrupt(w, "ugc22_read_struct");
        }
        if (!ugc22_read_data(field->type, w, static_cast<char*>(line), length, 0, &carry)) {
            return false;
        }
    }
    if ((field->type & UGC_DD_ELEMENT_HOOK) != 0 && field->post_read != nullptr) {
        field->post_read(rows, field, w.file, level);
    }
    return true;
}

// Items that take no bytes cannot go on for ever: once more of them than
// there are fields came in a row, the references go round in a circle.
struct Progress {
    const uint8_t* at = nullptr;
    size_t idle = 0;

    bool stalled(Walk& w) {
        if (w.cur.at != at) {
            at = w.cur.at;
            idle = 0;
            return false;
        }
        return ++idle > w.fs->info.size() && !corrupt(w, "field references go round");
    }
};

bool ugc22_skip_items(Walk& w, int32_t level);

// Past `count` values of the type word's type that are not stored: each read
// into a scratch area; null pointers and repeats are stepped over.
bool ugc22_skip_data(int64_t count, Walk& w, uint32_t type) {
    const int32_t data_type = int32_t(type & UGC_DD_TYPE_MASK);
    if (data_type >= UGC_DD_TYPES || ugc_file_type_table(w.file, 0)[data_type].reader == nullptr) {
        return corrupt(w, "ugc22_skip_data");
    }
    const ugc_type_row& row = ugc_file_type_table(w.file, 0)[data_type];
    std::vector<char> scratch(kScratch);
    for (int64_t n = 0; n < count; ++n) {
        if (!read_values(w, row, scratch.data(), 1, 0, kScratch, nullptr, true)) {
            return false;
        }
    }
    return true;
}

bool skip_item(Walk& w, int32_t id, int32_t level) {
    const uint32_t type = w.fs->info[size_t(id)].type;
    const bool array = (type & (UGC_DD_ARRAY_KINDS | UGC_DD_DUAL)) != 0;
    if (array && !read_shape(w, id)) {
        return false;
    }
    const int64_t count = array ? stored_elements(w.fs->info[size_t(id)]) : 1;
    if (count < 0) {
        return corrupt(w, "ugc22_skip_items");
    }
    const int32_t data_type = int32_t(type & UGC_DD_TYPE_MASK);
    if (data_type == UGC_DD_STRUCT) {
        for (int64_t n = 0; n < count && !broken(w); ++n) {
            const int code = peek(w);
            if (code == UGC22C_NULL_PTR) {
                ++w.cur.at;
            } else if (code == UGC22C_STRUCT || code == UGC22C_POINTER) {
                ++w.cur.at;
                w.fs->depth = level + 1;
                if (!ugc22_skip_items(w, level + 1)) {
                    return false;
                }
            } else {
                return corrupt(w, "unexpected struct/ptr type");
            }
        }
        return !broken(w);
    }
    return ugc22_skip_data(count, w, type);
}

bool ugc22_skip_items(Walk& w, int32_t level) {
    if (++w.nesting > kDeepest) {
        return corrupt(w, "ugc22_skip_items");
    }
    for (Progress progress; !progress.stalled(w);) {
        int32_t id = 0;
        int32_t pop = 0;
        if (!read_ref(w, &id, &pop)) {
            return false;
        }
        if (w.fs->depth - pop < level) {
            w.fs->ahead = true;
            w.fs->ahead_id = id;
            w.fs->ahead_pop = pop;
            break;
        }
        w.fs->depth -= pop;
        if (!skip_item(w, id, level)) {
            return false;
        }
    }
    --w.nesting;
    return !broken(w);
}

// A slot takes one block per walk: a field repeated in the data would drop the
// block its first value made.
bool claim(Walk& w, const void* slot) {
    return w.filled.insert(slot).second || corrupt(w, "field repeated");
}

// A null may only go into a slot this walk has not put a block into.
bool clear_slot(Walk& w, void* slot) {
    if (w.filled.count(slot) != 0) {
        return corrupt(w, "field repeated");
    }
    std::memset(slot, 0, sizeof(void*));
    return true;
}

void* allocate(Walk& w, const ugc_dd_entry* entry) {
    if (entry->allocator != nullptr) {
        return entry->allocator(entry->size, entry, w.file);
    }
    return ugc_getmem(w.file, std::max(entry->size, 1));
}

bool ugc22_read_struct(Walk& w, int32_t level, const ugc_dd_entry* entry, void* address);

// A structure value (or one element of a structure array) after its field reference.
bool read_struct_value(Walk& w, const ugc_dd_entry* field, void* slot, int32_t level) {
    const bool pointer = (field->type & UGC_DD_POINTER) != 0;
    const int code = peek(w);
    if (code == UGC22C_NULL_PTR) {
        ++w.cur.at;
        if (!pointer) {
            return corrupt(w, "unexpected UGC22C_NULL_PTR");
        }
        return clear_slot(w, slot);
    }
    if (code != UGC22C_STRUCT && code != UGC22C_POINTER) {
        return corrupt(w, "unexpected struct/ptr type");
    }
    ++w.cur.at;
    if (pointer && code == UGC22C_STRUCT) {
        // Stored in place but held through a pointer here: not this field's data.
        w.fs->depth = level + 1;
        return ugc22_skip_items(w, level + 1);
    }
    void* target = slot;
    if (pointer) {
        if (!claim(w, slot)) {
            return false;
        }
        target = allocate(w, field);
        if (target == nullptr) {
            return corrupt(w, "ugc22_read_struct");
        }
        std::memcpy(slot, &target, sizeof(void*));
    }
    w.fs->depth = level + 1;
    return ugc22_read_struct(w, level + 1, field, target);
}

bool read_field(Walk& w, const ugc_dd_entry* parent, const ugc_dd_entry* field, void* structure, int32_t id,
                int32_t level) {
    const bool array = ugc_dd_is_array(field) != 0;
    if (array && !read_shape(w, id)) {
        return false;
    }
    const int32_t data_type = int32_t(field->type & UGC_DD_TYPE_MASK);
    const bool text = data_type == UGC_DD_STRING || data_type == UGC_DD_WSTRING;
    // 0x10010 shares the dual-dimension bit but takes its length from the data: one run, not rows.
    const bool rows = (field->type & UGC_DD_LENGTH_FROM_DATA) == UGC_DD_DUAL;
    if (array && rows && !text) {
        return read_rows(w, parent, field, structure, level);
    }
    // Arrays of strings are not read here.
    if (array && text) {
        if (w.file != nullptr) {
            (void)ugc_debug_trace(field->name, w.file, "-not read in place"); // a trace that is off is fine
        }
        return skip_item(w, id, level);
    }
    const bool allocated = array && (field->type & UGC_DD_ALLOCATED_KINDS) != 0;
    int64_t count = 1;
    if (array) {
        const FieldInfo& f = w.fs->info[size_t(id)];
        const int64_t stored = f.dim_count > 0 ? stored_elements(f) : -1;
        if (allocated) {
            // The data says how many; the block is made for exactly those.
            if (f.dim_count == 0) {
                return skip_item(w, id, level);
            }
            if (stored < 0 || stored * ugc_dd_element_size(field) > UGC_DD_LARGEST_BLOCK) {
                return corrupt(w, "thought this was an array...");
            }
            count = stored;
        } else {
            count = ugc_dd_fixed_count(w.file, field);
            if (f.dim_count > 0 && (field->type & UGC_DD_FIXED_LENGTH) == 0) {
                if (stored < 0 || stored > count) {
                    return corrupt(w, "thought this was an array...");
                }
                count = stored;
            }
        }
        if ((field->type & UGC_DD_UPDATES_LENGTH) != 0) {
            (void)ugc_upd_arrl_dd(field, parent->sub_table, parent->sub_count, structure, w.file,
                                  int32_t(count)); // a table without a length field keeps its fixed length
        }
    }
    auto* base = static_cast<char*>(ugc_dd_element_address(w.file, field, structure, -1, nullptr, nullptr, 0));
    if (allocated) {
        if (!claim(w, base)) {
            return false;
        }
        void* block = ugc_dd_alloc_array(w.file, field, count, structure);
        if (block == nullptr) {
            return corrupt(w, "ugc_dd_alloc_array");
        }
        base = static_cast<char*>(block);
    }
    if (data_type == UGC_DD_STRUCT) {
        if ((field->type & UGC_DD_POINTER) == 0 && field->size <= 0) {
            return corrupt(w, "ugc22_read_struct");
        }
        const int32_t step = ugc_dd_element_size(field);
        for (int64_t n = 0; n < count; ++n) {
            if (n > 0) {
                int32_t element = 0;
                int32_t pop = 0;
                if (!read_ref(w, &element, &pop)) {
                    return false;
                }
                if (w.fs->depth - pop < level) {
                    w.fs->ahead = true;
                    w.fs->ahead_id = element;
                    w.fs->ahead_pop = pop;
                    return true;
                }
                w.fs->depth -= pop;
            }
            if (!read_struct_value(w, field, base + n * step, level)) {
                return false;
            }
        }
        return true;
    }
    // A string through a pointer gets one block per read, as a pointed-to structure does.
    if ((field->type & UGC_DD_POINTER) != 0 && !allocated && !claim(w, base)) {
        return false;
    }
    if (!ugc22_read_data(field->type, w, base, count, text ? field->declared_length : 0)) {
        return false;
    }
    if ((field->type & UGC_DD_ELEMENT_HOOK) != 0 && field->post_read != nullptr) {
        field->post_read(base, field, w.file, level);
    }
    return true;
}

// The list link of `entry` a field reference names, or null.
const ugc_dd_entry* list_link(const Walk& w, const ugc_dd_entry* entry, int32_t id) {
    const FieldInfo& info = w.fs->info[size_t(id)];
    const ugc_dd_entry* field = ugc_find_dd_entry(info.name, entry->sub_table, entry->sub_count, w.file);
    if (field == nullptr || (field->type & UGC_DD_LIST_NEXT) != UGC_DD_LIST_NEXT ||
        field->type != info.type) {
        return nullptr;
    }
    return field;
}

// One structure's fields; the list link that ends it, or null.
const ugc_dd_entry* read_element(Walk& w, const ugc_dd_entry* entry, void* address, int32_t level) {
    if (entry->prepare != nullptr) {
        entry->prepare(entry, w.file);
    }
    if (w.file != nullptr && w.file->check_globals != 0 && (entry->type & UGC_DD_GLOBAL) != 0 &&
        w.file->version > 1416 && ugc_report_unauthorized_global("ugc22_read_struct", 1, entry->name) != 0) {
        corrupt(w, "ugc_report_unauthorized_global");
        return nullptr;
    }
    ugc_dd_set_defaults(w.file, entry->sub_table, entry->sub_count, address, nullptr);
    if (entry->pre_read != nullptr) {
        entry->pre_read(address, entry, w.file, level);
    }
    const ugc_dd_entry* link = nullptr;
    bool quiet = false;
    for (Progress progress; !broken(w) && !progress.stalled(w);) {
        int32_t id = 0;
        int32_t pop = 0;
        if (!read_ref(w, &id, &pop)) {
            break;
        }
        if (w.fs->depth - pop < level) {
            // The next element of a list is linked one level out.
            link = w.fs->depth - pop == level - 1 ? list_link(w, entry, id) : nullptr;
            if (link != nullptr && (link->type & UGC_DD_LIST_SAME_LEVEL) == 0) {
                w.fs->depth -= pop;
                break;
            }
            link = nullptr;
            w.fs->ahead = true;
            w.fs->ahead_id = id;
            w.fs->ahead_pop = pop;
            break;
        }
        w.fs->depth -= pop;
        const FieldInfo& info = w.fs->info[size_t(id)];
        void* structure = address;
        const ugc_dd_entry* nested = nullptr;
        const ugc_dd_entry* field = ugc_find_dd_entry(info.name, entry->sub_table, entry->sub_count, w.file);
        if (field != nullptr) {
            field = ugc_dd_nested_field(w.file, field, info.declarator, &structure, &nested);
        }
        if (field == nullptr || (field->type & UGC_DD_IGNORED) != 0 || field->type != info.type) {
            if (w.file != nullptr) {
                ugc_trace_unknown_field(w.file, info.name, &quiet);
            }
            skip_item(w, id, level); // a failure shows in broken()
            continue;
        }
        if ((field->type & UGC_DD_LIST_SAME_LEVEL) != 0 && list_link(w, entry, id) == field) {
            link = field;
            break;
        }
        read_field(w, nested != nullptr ? nested : entry, field, structure, id,
                   level); // a failure shows in broken()
        if (nested != nullptr && !broken(w) && nested->post_read != nullptr) {
            nested->post_read(structure, nested, w.file, level);
        }
    }
    if (!broken(w) && entry->post_read != nullptr && (entry->type & UGC_DD_ELEMENT_HOOK) == 0) {
        entry->post_read(address, entry, w.file, level);
    }
    return broken(w) ? nullptr : link;
}

// After a list link: the next element, made and linked, or null at the list's end.
void* next_element(Walk& w, const ugc_dd_entry* entry, const ugc_dd_entry* link, void* element,
                   int32_t level) {
    void* slot = ugc_dd_element_address(w.file, link, element, -1, nullptr, nullptr, 0);
    const int code = peek(w);
    if (code == UGC22C_NULL_PTR) {
        ++w.cur.at;
        (void)clear_slot(w, slot); // a refusal shows in broken()
        return nullptr;
    }
    if (code != UGC22C_POINTER) {
        corrupt(w, "unexpected struct/ptr type for ll");
        return nullptr;
    }
    ++w.cur.at;
    if (!claim(w, slot)) {
        return nullptr;
    }
    void* next = allocate(w, entry);
    if (next == nullptr) {
        corrupt(w, "ugc22_read_struct");
        return nullptr;
    }
    std::memcpy(slot, &next, sizeof(void*));
    w.fs->depth = level;
    return next;
}

// A structure and, one after the other, the elements of the list it heads.
bool ugc22_read_struct(Walk& w, int32_t level, const ugc_dd_entry* entry, void* address) {
    if (++w.nesting > kDeepest) {
        return corrupt(w, "ugc22_read_struct");
    }
    for (void* element = address; element != nullptr;) {
        const ugc_dd_entry* link = read_element(w, entry, element, level);
        element = link != nullptr ? next_element(w, entry, link, element, level) : nullptr;
    }
    --w.nesting;
    return !broken(w);
}

// Where the items of the chapter's next structure begin, after a walk: the reference that ended the
// structure is read again under the next structure's own field ids.
const uint8_t* next_structure(const Walk& w) {
    return w.fs->ahead && w.ref_start != nullptr ? std::min(w.ref_start, w.cur.end)
                                                 : std::min(w.cur.at, w.cur.end);
}

int32_t walk_guarded(Walk& w, const ugc_dd_entry* entry, void* address);

// One structure read under the guard: corrupt data reported through the handler ends it with 26.
int32_t walk(Walk& w, const ugc_dd_entry* entry, void* address) {
    ugc_readstruct_guard guard{};
    const int32_t setup = ugc_readstruct_signal_setup(&guard);
    if (setup != UGC_OK && setup != kGuardOff) {
        return setup;
    }
    const int32_t result = walk_guarded(w, entry, address);
    const int32_t restored = ugc_readstruct_signal_restore(&guard);
    return restored != UGC_OK && result != UGC_FAILURE ? restored : result;
}

int32_t walk_guarded(Walk& w, const ugc_dd_entry* entry, void* address) {
    if (w.file != nullptr) {
        (void)ugc_next_read_generation(); // the generation only tells templates apart
    }
    int32_t id = 0;
    int32_t pop = 0;
    const bool pointer = (entry->type & UGC_DD_POINTER) != 0;
    if (!read_ref(w, &id, &pop) || peek(w) != (pointer ? UGC22C_POINTER : UGC22C_STRUCT)) {
        if (w.failed == 0) {
            dbg_err_crash("ugc_readstruct", "no UGC22C_POINTER");
            return UGC_FAILURE;
        }
    } else {
        ++w.cur.at;
        void* target = address;
        if (pointer) {
            target = w.preallocated != nullptr ? w.preallocated : allocate(w, entry);
            std::memcpy(address, &target, sizeof(void*));
        }
        w.fs->depth = 1;
        if (target == nullptr) {
            corrupt(w, "ugc22_read_struct");
        } else {
            ugc22_read_struct(w, 1, entry, target);
        }
    }
    if (broken(w)) {
        const char* reader = w.reason != nullptr ? w.reason : w.cur.fault;
        dbg_info_msg(reader, "Illegal UGC22C");
        ugc_readstruct_signal_handler(reader, "corrupt data encountered");
        return UGC_STRUCT_ABANDONED;
    }
    return w.file != nullptr ? w.file->error : UGC_OK;
}

} // namespace

namespace {

// A walk of the file's read buffer from its cursor, under the file's field state.
Walk file_walk(ugc_file* file) {
    const auto* start = reinterpret_cast<const uint8_t*>(file->buffer.data());
    Walk w{file, ugc22_cursor{start + file->offset, start + file->count, 0, 0, nullptr, file}};
    w.from_file = true;
    if (!file->field_state) {
        file->field_state.reset(new ugc22_field_state);
    }
    w.fs = file->field_state.get();
    return w;
}

} // namespace

int32_t ugc22_read_field_ref(ugc_file* file) {
    if (!ugc_is_valid(file)) {
        return -1;
    }
    Walk w = file_walk(file);
    int32_t id = 0;
    int32_t pop = 0;
    const bool read = read_ref(w, &id, &pop);
    file->offset =
        int32_t(std::min(w.cur.at, w.cur.end) - reinterpret_cast<const uint8_t*>(file->buffer.data()));
    return read && !broken(w) ? id : -1;
}

int32_t ugc22_get_field_entry(ugc_file* file, const ugc_dd_entry* entry, const ugc_dd_entry** field,
                              const ugc_dd_entry** nested) {
    *field = nullptr;
    *nested = nullptr;
    const int32_t id = ugc22_read_field_ref(file);
    if (id <= 0 || entry == nullptr) {
        return id;
    }
    const FieldInfo& info = file->field_state->info[size_t(id)];
    const ugc_dd_entry* named = ugc_find_dd_entry(info.name, entry->sub_table, entry->sub_count, file);
    *field = named != nullptr ? ugc_dd_nested_field(file, named, info.declarator, nullptr, nested) : nullptr;
    return id;
}

int32_t ugc22_read_struct_bytes(ugc_file* file, const ugc_dd_entry* entry, void* address,
                                const uint8_t* bytes, int32_t length) {
    if (entry == nullptr || address == nullptr || (bytes == nullptr && length > 0) || length < 0) {
        return UGC_BAD_ARGS;
    }
    Walk w{file, ugc22_cursor{bytes, bytes + length, 0, 0, nullptr, file}};
    return walk(w, entry, address);
}

int32_t ugc22_read_structs_bytes(ugc_file* file, const ugc_dd_entry* entry, void* const* addresses,
                                 int32_t count, const uint8_t* bytes, int32_t length, int32_t* read) {
    if (read != nullptr) {
        *read = 0;
    }
    if (entry == nullptr || addresses == nullptr || count < 1 || (bytes == nullptr && length > 0) ||
        length < 0) {
        return UGC_BAD_ARGS;
    }
    const uint8_t* at = bytes;
    for (int32_t i = 0; i < count; ++i) {
        if (addresses[i] == nullptr) {
            return UGC_BAD_ARGS;
        }
        Walk w{file, ugc22_cursor{at, bytes + length, 0, 0, nullptr, file}};
        const int32_t result = walk(w, entry, addresses[i]);
        if (result != UGC_OK) {
            return result;
        }
        at = next_structure(w);
        if (read != nullptr) {
            *read = i + 1;
        }
    }
    return UGC_OK;
}

int32_t ugc_readstruct(ugc_file* file, int32_t level, const ugc_dd_entry* entry, void* address,
                       void* preallocated) {
    if (!ugc_is_valid(file) || entry == nullptr || address == nullptr || level < 0) {
        return UGC_BAD_ARGS;
    }
    // Files of the memory-mapped data format have no structure items to read.
    if (file->data_format == kMemoryMappedFormat) {
        dbg_err_crash("ugc_readstruct", "memmap");
        return UGC_STRUCT_ABANDONED;
    }
    const bool nested = (file->flags & UGC_FLAG_STRUCT_READ) != 0;
    file->flags |= UGC_FLAG_STRUCT_READ;
    // A file read as text lines has its structures read by the text reader.
    if ((file->flags & UGC_FLAG_BINARY) == 0) {
        ugc_readstruct_guard guard{};
        const int32_t setup = ugc_readstruct_signal_setup(&guard);
        int32_t result =
            setup == UGC_OK || setup == kGuardOff ? ugc_read_text_struct(file, level, entry, address, preallocated)
                                                  : setup;
        if (const int32_t restored = ugc_readstruct_signal_restore(&guard); restored != UGC_OK) {
            result = restored;
        }
        if (!nested) {
            file->flags &= ~uint32_t(UGC_FLAG_STRUCT_READ);
        }
        return result;
    }
    // Every structure read starts the field ids afresh; the file keeps them until the next one.
    file->field_state.reset(new ugc22_field_state);
    Walk w = file_walk(file);
    w.preallocated = preallocated;
    const int32_t result = walk(w, entry, address);
    if (!nested) {
        file->flags &= ~uint32_t(UGC_FLAG_STRUCT_READ);
    }
    file->offset = int32_t(next_structure(w) - reinterpret_cast<const uint8_t*>(file->buffer.data()));
    // The reference read ahead is read again as the next structure's own.
    w.fs->ahead = false;
    return result;
}
