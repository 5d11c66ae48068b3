/*
 * Manages the records of file-access objects: their creation from a shared pool, copying, clearing
 * and freeing, their flags, and the six components of their name. The components lie one after
 * another in a single text buffer, with a start and an end for each in bounds, so changing one
 * shifts those behind it. The magic value marks a live record; pfa_clear removes it, and a cleared
 * record must be initialised or copied into before further use. Keyed data and location-private
 * data are released through the location's PfaFree method before the record's own pointers go.
 */
#include "pfa/pfa.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "coretools/dbg_err.h"
#include "coretools/objdata.h"
#include "coretools/run_mode.h"
#include "pfa/pfa_curdir.h"
#include "pfa/pfa_hints.h"
#include "pfa/pfa_name.h"

#include <cstdio>
#include <cstring>
#include <mutex>

namespace {

constexpr int32_t kTraceRunMode = 9998;
// One place of the text buffer is kept for the terminating zero.
constexpr int kMaxText = PFA_NAME_SIZE - 1;

// Created once, on the first allocation. If that fails it stays null, since call_once does not run
// again after a normal return, and later allocations give PFA_NO_MEMORY.
btk_pool* record_pool = nullptr;
std::once_flag pool_once;

bool Tracing() {
    return run_mode_is_active(kTraceRunMode) != 0;
}

bool ObjectValid(const pfa* file) {
    return file != nullptr && file->magic == PFA_MAGIC;
}

// Component i runs from bounds[2i] up to but not including bounds[2i+1], so component 3, the name,
// uses bounds[6] and bounds[7]. An index above 5 gives the end of the text for both, which makes
// it an empty component.
int Start(const pfa* f, int i) {
    return i > 5 ? f->bounds[11] : f->bounds[2 * i];
}

int End(const pfa* f, int i) {
    return i > 5 ? f->bounds[11] : f->bounds[2 * i + 1];
}

// Unlike pfa_clear, this leaves the location alone when there is no keyed data, and the record
// stays valid afterwards.
void DropData(pfa* file) {
    if (file->keyed_data == nullptr) {
        return;
    }
    // The location gets its say before the data goes.
    pfaloc_call_F(file, PfaFree);
    objdata_free(reinterpret_cast<objdata_pair**>(&file->keyed_data));
    file->keyed_data = nullptr;
}

} // namespace

// Resets a record to an empty file name in the standard file system. The PFA_F_KEEP bits are read
// before the memset and put back, so the flags must already hold a defined value when this is
// called.
void pfa_init_record(pfa* file) {
    const uint32_t keep = file->flags & PFA_F_KEEP;
    std::memset(file, 0, sizeof(*file));
    file->magic = PFA_MAGIC;
    file->obj_type = PFA_TYPE_FILE;
    file->loc_type = PFA_LOC_STD_FS;
    // In a stream, pfa_get_encode takes -4 to mean that no encoding is set.
    file->encoding = -4;
    file->flags = keep;
}

int32_t pfa_alloc_ozm_file(pfa** out) {
    if (out == nullptr) {
        return PFA_INVALID;
    }
    // The locations must be registered before an object exists, because even clearing one looks up
    // a method of its type.
    pfa_setup_layer();
    std::call_once(pool_once, [] { record_pool = pool_create(int32_t(sizeof(pfa)), 0, 0); });
    auto* file = record_pool ? static_cast<pfa*>(pool_getmem(record_pool)) : nullptr;
    *out = file;
    if (file == nullptr) {
        return PFA_NO_MEMORY;
    }
    // Pool memory may hold old content, and pfa_init_record would carry stray PFA_F_KEEP bits over
    // from it.
    std::memset(file, 0, sizeof(*file));
    if (Tracing()) {
        dbg_info_msg("pfa_alloc_ozm_file", "Created new pfa at: %p\n", static_cast<void*>(file));
    }
    pfa_init_record(file);
    return PFA_OK;
}

// Makes the record ready for reuse at the same address, or allocates one when the pointer is null.
// The PFA_F_KEEP bits, which survive pfa_clear, are dropped here too.
int32_t pfa_recycle_ozm_file(pfa** inout) {
    if (inout == nullptr) {
        return PFA_INVALID;
    }
    if (*inout == nullptr) {
        return pfa_alloc_ozm_file(inout);
    }
    if (Tracing()) {
        dbg_info_msg("pfa_recycle_ozm_file", "initializing pfa at %p", static_cast<void*>(*inout));
    }
    // A record without the magic value is taken as raw memory: its pointers mean nothing, so it is
    // initialised without releasing what they point to.
    if (ObjectValid(*inout)) {
        pfa_clear(*inout);
    }
    (*inout)->flags = 0;
    pfa_init_record(*inout);
    return PFA_OK;
}

// Returns a record to the pool and sets the caller's pointer to null. An open file gives PFA_BUSY
// and the current directory object PFA_BAD_ARG; in both cases the record and the pointer are left
// as they were.
int32_t pfa_free_ozm_file(pfa** inout) {
    static const char* const kName = "pfa_free_ozm_file";
    if (inout == nullptr) {
        return PFA_INVALID;
    }
    pfa* file = *inout;
    if (file == nullptr) {
        if (Tracing()) {
            dbg_info_msg(kName, "Not freeing NULL pfa\n");
        }
        return PFA_INVALID;
    }
    if (file->magic != PFA_MAGIC) {
        dbg_err_crash(kName, "Not freeing invalid pfa at: %p\n", static_cast<void*>(file));
        return PFA_INVALID;
    }
    if (file->flags & PFA_F_OPEN) {
        dbg_err_crash(kName, "Attempting to free open file");
        return PFA_BUSY;
    }
    if (file == pfa_current_dir_object()) {
        dbg_err_crash(kName, "Attempting to free Cur_Dir structure");
        return PFA_BAD_ARG;
    }
    // This is reported but does not stop the release.
    if (file->flags & PFA_F_SUBSTITUTE) {
        dbg_err_crash(kName, "Has substitute stream");
    }
    if (Tracing()) {
        dbg_info_msg(kName, "Freeing pfa at: %p\n", static_cast<void*>(file));
    }
    // Must come before pool_freemem, since it still reads the location type and keyed data from
    // the record.
    pfa_clear(file);
    pool_freemem(record_pool, file);
    *inout = nullptr;
    return PFA_OK;
}

// Releases what the record holds without freeing the record. The location goes first, while the
// keyed data is still there for it to use. Other fields, such as the text, keep their content, but
// the zero magic makes the checks here treat the object as invalid.
int32_t pfa_clear(pfa* file) {
    if (!ObjectValid(file)) {
        return PFA_INVALID;
    }
    pfa_method_fn fn = nullptr;
    if (pfaloc_get_func_low(PfaFree, file->loc_type, PLM_CALL_F, &fn) && fn) {
        reinterpret_cast<int32_t (*)(pfa*)>(fn)(file);
    }
    objdata_free(reinterpret_cast<objdata_pair**>(&file->keyed_data));
    file->keyed_data = nullptr;
    file->flags &= PFA_F_KEEP;
    file->magic = 0;
    return PFA_OK;
}

// Makes dst an independent, closed copy of src; what dst held before is released. A valid dst is
// required, so a fresh record has to be initialised first.
int32_t pfa_copy(const pfa* src, pfa* dst) {
    if (!ObjectValid(src) || !ObjectValid(dst)) {
        return PFA_INVALID;
    }
    // Without this test, clearing dst would destroy the source before it was copied.
    if (src == dst) {
        return PFA_OK;
    }
    pfa_clear(dst);
    std::memcpy(dst, src, sizeof(*dst));
    // The stream stays with the source, so the flags that describe an open or borrowed stream or a
    // cached directory must not come along.
    dst->flags &= ~(PFA_F_OPEN | PFA_F_CACHED_DIR | PFA_F_LENT_DIR | PFA_F_SUBSTITUTE);
    dst->stream = nullptr;
    // Until this is nulled, dst holds the source's own pointer. The keyed data is then duplicated
    // so that freeing one object does not affect the other.
    dst->keyed_data = nullptr;
    objdata_copy(reinterpret_cast<objdata_pair* const*>(&src->keyed_data),
                 reinterpret_cast<objdata_pair**>(&dst->keyed_data), dst);
    return PFA_OK;
}

// The caller owns the result and gives it back with pfa_free_ozm_file. Null means that the source
// was invalid or memory ran out.
pfa* pfa_dup(const pfa* src) {
    if (!ObjectValid(src)) {
        return nullptr;
    }
    pfa* file = nullptr;
    if (pfa_alloc_ozm_file(&file) != PFA_OK) {
        return nullptr;
    }
    if (pfa_copy(src, file) != PFA_OK) {
        pfa_free_ozm_file(&file);
        return nullptr;
    }
    return file;
}

void pfa_dump(const pfa* file, const pfa* current_dir) {
    static const char* const kLabels[6] = {"loc1", "loc2", "loc3", "name", " ext", "iter"};
    if (!ObjectValid(file)) {
        return;
    }
    if (file == current_dir) {
        std::printf("This file represents the Current Directory\n");
    }
    std::printf("The used fields of this file are:\n");
    if (file->text[0]) {
        for (int i = 0; i < 6; ++i) {
            const int n = pfa_comp_len(file, i);
            // Components are not zero-terminated inside the text, so printing goes by the length.
            if (n > 0) {
                std::printf("      %s: %s\n", kLabels[i],
                            btk::u16::narrow(std::u16string_view(pfa_comp_ptr(file, i), size_t(n))).c_str());
            }
        }
    }
    if (file->version != 0) {
        std::printf("   version:  %d\n", file->version);
    }
    std::printf("      type: %d\n", file->obj_type);
    // Showing the stream here would be redirected to its owner; the owner's full dump follows at
    // the end instead.
    if (file->flags & PFA_F_SUBSTITUTE) {
        std::printf("Substitute stream will be displayed below.\n");
    } else if (file->stream) {
        pfaloc_call_FL(const_cast<pfa*>(file), PfaDbgShowStream);
    }
    pfa_content_hints* hints = nullptr;
    int32_t dependency = 0;
    int32_t flags = 0;
    const char16_t* category = nullptr;
    if (pfa_get_content_hints(const_cast<pfa*>(file), &hints, &dependency, &flags, &category, nullptr,
                              nullptr) == PFA_OK) {
        if (hints != nullptr) {
            std::printf(" modelname: %s\n", btk::u16::narrow(hints->model_name).c_str());
        }
        if (category != nullptr) {
            std::printf("  category: %s\n", btk::u16::narrow(category).c_str());
        }
    }
    std::printf("End of this file.\n\n");
    if ((file->flags & PFA_F_SUBSTITUTE) && file->stream && file->stream->owner) {
        pfa_dump(file->stream->owner, current_dir);
    }
    std::fflush(stdout);
}

int pfa_is_valid(const pfa* file) {
    return ObjectValid(file) ? 1 : 0;
}

int32_t pfa_get_obj_type(const pfa* file) {
    return ObjectValid(file) ? file->obj_type : -1;
}

int32_t pfa_get_version(const pfa* file) {
    return ObjectValid(file) ? file->version : -1;
}

// An open stream's encoding takes precedence over the one stored in the object.
int32_t pfa_get_encode(const pfa* file) {
    if (!ObjectValid(file)) {
        return -1;
    }
    if (file->stream && file->stream->encoding != -4) {
        return file->stream->encoding;
    }
    return file->encoding;
}

int pfa_is_dir(const pfa* file) {
    return ObjectValid(file) && file->obj_type == PFA_TYPE_DIR ? 1 : 0;
}

int pfa_is_open(const pfa* file) {
    return ObjectValid(file) && (file->flags & PFA_F_OPEN) ? 1 : 0;
}

int pfa_has_location_type(const pfa* file, int32_t type) {
    return ObjectValid(file) && file->loc_type == type ? 1 : 0;
}

namespace {

int GetFlag(const pfa* file, uint32_t bit) {
    return ObjectValid(file) && (file->flags & bit) ? 1 : 0;
}

void SetFlag(pfa* file, uint32_t bit, int on) {
    if (ObjectValid(file)) {
        file->flags = on ? (file->flags | bit) : (file->flags & ~bit);
    }
}

} // namespace

int pfa_get_exact_case(const pfa* file) {
    return GetFlag(file, PFA_F_EXACT_CASE);
}
void pfa_set_exact_case(pfa* file, int on) {
    SetFlag(file, PFA_F_EXACT_CASE, on);
}
int pfa_get_instance_flag(const pfa* file) {
    return GetFlag(file, PFA_F_INSTANCE);
}
void pfa_set_instance_flag(pfa* file, int on) {
    SetFlag(file, PFA_F_INSTANCE, on);
}
// The foreign flag is kept in PFA_F_EXAMINED, which pfa_comp_set clears, so it is lost when a name
// component changes. The same holds for the exact-case flag.
int pfa_get_foreign_flag(const pfa* file) {
    return GetFlag(file, PFA_F_EXAMINED);
}
pfa* pfa_set_foreign_flag(pfa* file, int on) {
    SetFlag(file, PFA_F_EXAMINED, on);
    return file;
}
int pfa_get_search_mark(const pfa* file) {
    return GetFlag(file, PFA_F_FOUND);
}
void pfa_set_search_mark(pfa* file, int on) {
    SetFlag(file, PFA_F_FOUND, on);
}
int pfa_get_dir_mark(const pfa* file) {
    return GetFlag(file, PFA_F_HIDDEN);
}
// Returns the former mark so that a caller can restore it.
int pfa_set_dir_mark(pfa* file, int on) {
    const int previous = GetFlag(file, PFA_F_HIDDEN);
    SetFlag(file, PFA_F_HIDDEN, on);
    return previous;
}

// Replaces component i and moves those behind it. If the name lies at 10 to 14 and the extension
// at 14 to 17, setting the name to "wheel" gives a delta of 1: the name ends at 15, the extension
// runs from 15 to 18. A length of 0 empties the component. The text need not be zero-terminated.
int32_t pfa_comp_set(pfa* file, int i, const char16_t* text, int32_t length, int drop_data) {
    if (!ObjectValid(file)) {
        return PFA_INVALID;
    }
    if (text == nullptr || length < 0 || i < 0 || i > 5) {
        return PFA_BAD_ARG;
    }
    const int start = Start(file, i);
    const int end = End(file, i);
    const int total = file->bounds[11];
    // Emptying an empty component changes nothing, so the flags and keyed data are kept.
    if (length == 0 && end == start) {
        return PFA_OK;
    }
    const int grown = total - (end - start) + length;
    // Tested before anything is touched, so a name that would be too long leaves the object as it
    // was.
    if (grown > kMaxText) {
        return PFA_BAD_ARG;
    }
    // Done while the old text is still in place, so the location's PfaFree sees the name the data
    // belonged to.
    if (drop_data) {
        DropData(file);
    }
    // Built in a separate buffer because the new text may point into this very object, and because
    // the tail may overlap its new place.
    char16_t rebuilt[PFA_NAME_SIZE];
    std::memcpy(rebuilt, file->text, size_t(start) * sizeof(char16_t));
    std::memcpy(rebuilt + start, text, size_t(length) * sizeof(char16_t));
    std::memcpy(rebuilt + start + length, file->text + end, size_t(total - end) * sizeof(char16_t));
    rebuilt[grown] = 0;
    std::memcpy(file->text, rebuilt, size_t(grown + 1) * sizeof(char16_t));
    file->flags &= ~(PFA_F_EXACT_CASE | PFA_F_EXAMINED);
    const int delta = length - (end - start);
    file->bounds[2 * i + 1] = int16_t(file->bounds[2 * i + 1] + delta);
    // The start of component i stays put; its end was moved above, and here both bounds of the
    // later components follow.
    for (int k = 2 * i + 2; k < 12; ++k) {
        file->bounds[k] = int16_t(file->bounds[k] + delta);
    }
    return PFA_OK;
}

// An empty string clears the component, while null is refused with PFA_BAD_ARG.
int32_t pfa_comp_set_text(pfa* file, int i, const char16_t* text) {
    return pfa_comp_set(file, i, text, text ? int32_t(btk::u16::length(text)) : 0, 1);
}

// Appends a component at *position and moves it on, so successive calls join several into one
// buffer. With capacity 10 and position 6, three characters fit and the zero goes to index 9; four
// give PFA_FAILED with the position unchanged.
int32_t pfa_comp_get(const pfa* file, int i, char16_t* buffer, int16_t* position, int32_t capacity) {
    if (!ObjectValid(file)) {
        return PFA_INVALID;
    }
    if (buffer == nullptr || position == nullptr) {
        return PFA_BAD_ARG;
    }
    const int n = pfa_comp_len(file, i);
    if (*position + n >= capacity) {
        if (*position < capacity) {
            buffer[*position] = 0;
        }
        return PFA_FAILED;
    }
    std::memcpy(buffer + *position, file->text + Start(file, i), size_t(n) * sizeof(char16_t));
    *position = int16_t(*position + n);
    buffer[*position] = 0;
    return PFA_OK;
}

int32_t pfa_comp_len(const pfa* file, int i) {
    if (!ObjectValid(file) || i < 0 || i > 5) {
        return 0;
    }
    return End(file, i) - Start(file, i);
}

int pfa_comp_present(const pfa* file, int i) {
    return pfa_comp_len(file, i) > 0 ? 1 : 0;
}

// Points into the record without any check of the object. The component ends at pfa_comp_len and
// not at a zero, and a later pfa_comp_set may change what lies there.
const char16_t* pfa_comp_ptr(const pfa* file, int i) {
    return file->text + Start(file, i);
}

int32_t pfa_comp_first_char(const pfa* file, int i, char16_t* out) {
    if (!ObjectValid(file)) {
        return PFA_INVALID;
    }
    if (pfa_comp_len(file, i) == 0) {
        return PFA_NOT_FOUND;
    }
    if (out) {
        *out = file->text[Start(file, i)];
    }
    return PFA_OK;
}

namespace {

// Lengths are compared before characters, so the sign is not alphabetical order: "b" against "aa"
// gives 1 - 2 = -1. A negative length means that the text is zero-terminated and gets measured.
int32_t CompareComp(const pfa* file, int i, const char16_t* text, int32_t length, bool fold) {
    const char16_t* own = pfa_comp_ptr(file, i);
    const int n = pfa_comp_len(file, i);
    if (length < 0) {
        length = int32_t(btk::u16::length(text));
    }
    if (n != length) {
        return n - length;
    }
    for (int k = 0; k < n; ++k) {
        const int a = fold ? btk::u16::upper(own[k]) : own[k];
        const int b = fold ? btk::u16::upper(text[k]) : text[k];
        if (a != b) {
            return a - b;
        }
    }
    return 0;
}

} // namespace

int32_t pfa_comp_compare_ci(const pfa* file, int i, const char16_t* text, int32_t length) {
    return CompareComp(file, i, text, length, true);
}

int32_t pfa_comp_compare(const pfa* file, int i, const char16_t* text, int32_t length) {
    return CompareComp(file, i, text, length, false);
}

// The search is case-sensitive, and an empty text is found in any component.
int pfa_comp_contains(const pfa* file, int i, const char16_t* text) {
    if (!ObjectValid(file) || text == nullptr) {
        return 0;
    }
    const std::u16string_view own(pfa_comp_ptr(file, i), size_t(pfa_comp_len(file, i)));
    return own.find(std::u16string_view(text)) != std::u16string_view::npos ? 1 : 0;
}

int32_t pfa_comp_copy(const pfa* src, pfa* dst, int i) {
    if (!ObjectValid(src) || !ObjectValid(dst)) {
        return PFA_INVALID;
    }
    char16_t part[PFA_NAME_SIZE];
    const int n = pfa_comp_len(src, i);
    std::memcpy(part, pfa_comp_ptr(src, i), size_t(n) * sizeof(char16_t));
    return pfa_comp_set(dst, i, part, n, 1);
}

// Copies the three location components and the location type, leaving name and extension alone. If
// a component does not fit, those before it have already been replaced while loc_type is still the
// old one.
int32_t pfa_copy_location(const pfa* src, pfa* dst) {
    if (!ObjectValid(src) || !ObjectValid(dst)) {
        return PFA_INVALID;
    }
    if (dst->flags & PFA_F_OPEN) {
        return PFA_FAILED;
    }
    for (int i = 0; i < 3; ++i) {
        const int32_t rc = pfa_comp_copy(src, dst, i);
        if (rc != PFA_OK) {
            return rc;
        }
    }
    // Set after the components, so that keyed data dropped on the way is released by the old
    // location. It must precede the version clean-up, which goes by the object's location.
    dst->loc_type = src->loc_type;
    pfa_clean_up_version(dst);
    return PFA_OK;
}

int pfa_has_location_part(const pfa* file, int32_t* type) {
    if (!ObjectValid(file)) {
        return 0;
    }
    if (type) {
        *type = file->loc_type;
    }
    // bounds[5] is the end of the third component, and the text starts at 0, so a value above 0
    // means that at least one location component is present. The type is written even when the
    // answer is 0.
    return file->bounds[5] > 0 ? 1 : 0;
}

// Asks the location just for the indexes whose outputs are given; one it has no method for comes
// back as -1.
void pfa_location_indexes(pfa* file, int32_t* host, int32_t* device, int32_t* path) {
    if (host) {
        *host = pfaloc_call_F(file, PfaHostIdx);
    }
    if (device) {
        *device = pfaloc_call_F(file, PfaDeviceIdx);
    }
    if (path) {
        *path = pfaloc_call_F(file, PfaPathIdx);
    }
}
