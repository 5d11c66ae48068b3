/*
 * Builds name texts from a record's components and, the other way, stores new components while
 * keeping type, version and flags in step. Most getters end in pfa_get_full_name_low, which joins
 * location, name, extension and version into a buffer of PFA_NAME_SIZE characters; the multibyte
 * forms convert its result with pfa_wstrtos. Which component holds host, device or path is asked
 * of the location type, so a record needs its location type before its path can be set. The
 * setters may also change the object type, since extension, name length and characters decide
 * which type fits. Comparison, instance names and blank tests complete the set.
 */
#include "basictk/rtlcore/srcwrappers/conversion.h"
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "coretools/dbg_err.h"
#include "pfa/internal/ext_rule.h"
#include "pfa/internal/wtext.h"
#include "pfa/name_chars.h"
#include "pfa/obj_type.h"
#include "pfa/pfa_curdir.h"
#include "pfa/pfa_name.h"

#include <cstring>
#include <string>

namespace {

bool Valid(const pfa* f) {
    return f != nullptr && f->magic == PFA_MAGIC;
}

// Returns a copy, because the components share the record's one text array and callers go on to
// change them while still using the old text.
std::u16string ComposeComp(const pfa* f, int i) {
    return std::u16string(pfa_comp_ptr(f, i), size_t(pfa_comp_len(f, i)));
}

// Everything outside 0 to 2, including the -1 of a type without the method, becomes -1, so callers
// need a single test before using the index.
int32_t Index(pfa* f, int32_t method) {
    const int32_t i = pfaloc_call_F(f, method);
    return i >= 0 && i <= 2 ? i : -1;
}

// Adds the text whole or not at all. The limit is 259 characters plus the terminator: at position
// 250 a text of 9 fits, while one of 10 is refused and the buffer ends after the previous part.
bool Append(char16_t* out, size_t* at, const std::u16string& text, bool lower) {
    if (*at + text.size() > size_t(PFA_NAME_SIZE - 1)) {
        out[*at] = 0;
        return false;
    }
    for (char16_t c : text) {
        out[(*at)++] = lower ? btk::u16::lower(c) : c;
    }
    out[*at] = 0;
    return true;
}

int32_t ToMbOut(const char16_t* wide, char* out, int32_t capacity) {
    return pfa_wstrtos(wide, out, capacity);
}

} // namespace

// 1 means that name and extension are folded to lower case when composed. Plain files and files of
// unknown extension keep their case, as do types whose registry row says so.
int pfa_case_rule(const pfa* file) {
    if (!Valid(file) || file->obj_type == PFA_TYPE_FILE || file->obj_type == PFA_TYPE_UNKNOWN_EXT ||
        file->loc_type == 17) {
        return 0;
    }
    return obj_type_keeps_case(file->obj_type) ? 0 : 1;
}

// The parts come in a fixed order: location, name, extension, then either the string version or
// the number. Name "bolt", extension "prt" and version 3 give "bolt.prt.3"; with a string version
// "A" selected as well, the result is "bolt.prt|A" and the number is left out.
int32_t pfa_get_full_name_low(pfa* file, char16_t* out, int lower, uint32_t selection) {
    if (out == nullptr) {
        return PFA_BAD_ARG;
    }
    out[0] = 0;
    if (!Valid(file)) {
        return PFA_INVALID;
    }
    const uint32_t loc = selection & PFA_P_LOCATION;
    // The location method writes its text as one piece, so the selection must hold all location
    // bits or none. pfa_get_file_name_mixed_case handles a part of them by blanking components
    // first.
    if (loc != 0 && loc != PFA_P_LOCATION) {
        dbg_err_crash("pfa_get_full_name_low", "can't split location");
        return PFA_BAD_ARG;
    }
    // The exact-case flag overrides the caller's wish. Folding touches only name and extension;
    // the location is written as its type delivers it.
    lower = lower && !(file->flags & PFA_F_EXACT_CASE);
    size_t at = 0;
    if (loc) {
        int16_t position = 0;
        const int32_t rc = pfaloc_call_FPPS(file, PfaGetLocationString, out, &position);
        // Only positive codes are failures. A type without the method answers -1, and the name is
        // then composed with an empty location.
        if (rc > 0) {
            return PFA_FAILED;
        }
        at = size_t(position);
        out[at] = 0;
        // A folder without location text would otherwise give an empty name, so it is written as
        // the current directory.
        if (pfa_is_dir(file) && at == 0 && !Append(out, &at, u"./", false)) {
            return PFA_FAILED;
        }
    }
    if ((selection & PFA_P_NAME) && !Append(out, &at, ComposeComp(file, PFA_C_NAME), lower)) {
        return PFA_FAILED;
    }
    // The extension component of a folder record belongs to its type (pfa_put_obj_type stores it)
    // and is not part of the visible name.
    if ((selection & PFA_P_EXT) && !pfa_is_dir(file) && pfa_comp_len(file, PFA_C_EXT) > 0 &&
        !Append(out, &at, u'.' + ComposeComp(file, PFA_C_EXT), lower)) {
        return PFA_FAILED;
    }
    if ((selection & PFA_P_REVISION) && pfa_comp_len(file, PFA_C_ITER) > 0) {
        return Append(out, &at, u'|' + ComposeComp(file, PFA_C_ITER), false) ? PFA_OK : PFA_FAILED;
    }
    if ((selection & PFA_P_VERSION) && file->version != 0) {
        const std::u16string suffix = btk::u16::widen(("." + std::to_string(file->version)).c_str());
        Append(out, &at, suffix, false);
    }
    return PFA_OK;
}

// Accepts any mix of host, device and path. A whole or empty location selection goes straight to
// pfa_get_full_name_low; a partial one is composed from a temporary copy of the record.
int32_t pfa_get_file_name_mixed_case(pfa* file, uint32_t selection, char16_t* out, int lower) {
    if (!Valid(file) || out == nullptr) {
        return PFA_INVALID;
    }
    if (file->flags & PFA_F_EXACT_CASE) {
        lower = 0;
    }
    const uint32_t loc = selection & PFA_P_LOCATION;
    // A folder has no name component, so without the path in the selection its last path element
    // is the answer.
    if (!(selection & PFA_P_PATH) && pfa_comp_len(file, PFA_C_NAME) == 0) {
        return pfa_get_name(file, out);
    }
    if (loc == 0 || loc == PFA_P_LOCATION) {
        return pfa_get_full_name_low(file, out, lower, selection);
    }
    // Only the standard file system is known here to keep host, device and path in components 0, 1
    // and 2; blanking them by number would be wrong for other types.
    if (file->loc_type != PFA_LOC_STD_FS) {
        char16_t text[PFA_NAME_SIZE] = {};
        pfa_get_location_string(file, text, nullptr, PfaGetLocationString);
        dbg_err_crash("pfa_get_file_name_mixed_case", "can't split non-standard location %d %s",
                      file->loc_type, btk::u16::narrow(text).c_str());
        return PFA_BAD_ARG;
    }
    pfa copy{};
    pfa_init_record(&copy);
    pfa_copy(file, &copy);
    if (!(selection & PFA_P_HOST)) {
        pfa_comp_set(&copy, 0, u"", 0, 0);
    }
    if (!(selection & PFA_P_DEVICE)) {
        pfa_comp_set(&copy, 1, u"", 0, 0);
    }
    if (!(selection & PFA_P_PATH)) {
        pfa_comp_set(&copy, 2, u"", 0, 0);
    }
    copy.flags |= file->flags & PFA_F_EXACT_CASE;
    // The unwanted components are empty by now, so the full location can be requested without them
    // showing up.
    const int32_t rc = pfa_get_full_name_low(&copy, out, lower, selection | PFA_P_LOCATION);
    pfa_clear(&copy);
    return rc;
}

int32_t pfa_get_full_name(pfa* file, char16_t* out) {
    return pfa_get_full_name_low(file, out, Valid(file) ? pfa_case_rule(file) : 1, PFA_P_ALL);
}

// The capacity counts bytes, terminator included. The output is emptied before composing, so a
// failure leaves an empty text and not a partial name.
int32_t pfa_get_full_name_mb_cap(pfa* file, char* out, int32_t capacity, int lower) {
    if (out == nullptr) {
        return PFA_BAD_ARG;
    }
    out[0] = 0;
    char16_t wide[PFA_NAME_SIZE];
    const int32_t rc = pfa_get_full_name_low(file, wide, lower, PFA_P_ALL);
    return rc != PFA_OK ? rc : ToMbOut(wide, out, capacity);
}

int32_t pfa_get_full_name_mb_case(pfa* file, char* out, int lower) {
    return pfa_get_full_name_mb_cap(file, out, PFA_NAME_SIZE, lower);
}

extern "C" int32_t pfa_get_full_name_mb(pfa* file, char* out) {
    return pfa_get_full_name_mb_cap(file, out, PFA_NAME_SIZE, pfa_case_rule(file));
}

// Gives 1040 bytes where pfa_get_full_name_mb gives 260. A name of 200 characters taking 3 bytes
// each needs 601 bytes: it fits here, while the other form answers PFA_NO_MEMORY. The caller's
// buffer must be of the matching size.
int32_t pfa_get_full_name_mb_long(pfa* file, char* out) {
    return pfa_get_full_name_mb_cap(file, out, PFA_MB_SIZE, pfa_case_rule(file));
}

int32_t pfa_get_name_parts(pfa* file, uint32_t selection, char16_t* out) {
    return pfa_get_file_name_mixed_case(file, selection, out, pfa_case_rule(file));
}

int32_t pfa_get_file_name_mixed_case_mb(pfa* file, uint32_t selection, char* out) {
    char16_t wide[PFA_NAME_SIZE];
    const int32_t rc = pfa_get_name_parts(file, selection, wide);
    return rc != PFA_OK ? rc : ToMbOut(wide, out, PFA_NAME_SIZE);
}

// In the standard file system the host is left out, which takes the splitting path of
// pfa_get_file_name_mixed_case. Other location types cannot be split and give their whole
// location.
int32_t pfa_get_dir_text(pfa* file, char16_t* out) {
    if (!Valid(file)) {
        return PFA_INVALID;
    }
    const uint32_t selection =
        file->loc_type == PFA_LOC_STD_FS ? (PFA_P_DEVICE | PFA_P_PATH) : PFA_P_LOCATION;
    return pfa_get_file_name_mixed_case(file, selection, out, pfa_case_rule(file));
}

// Either the whole text is converted or the output is emptied: PFA_NO_MEMORY tells of too little
// room, PFA_NO_NAME of any other conversion failure.
int32_t pfa_wstrtos(const char16_t* text, char* out, int32_t capacity) {
    if (text == nullptr || out == nullptr || capacity < 1) {
        return PFA_BAD_ARG;
    }
    int32_t count = 0;
    const int32_t rc = btk_wcs_to_native(out, capacity, &count, text, -1);
    if (rc == 68) {
        out[0] = 0;
        dbg_info_msg("pfa_wstrtos", "no space for wstrtos");
        return PFA_NO_MEMORY;
    }
    if (rc != 0) {
        out[0] = 0;
        dbg_info_msg("pfa_wstrtos", "invalid wstrtos");
        return PFA_NO_NAME;
    }
    return PFA_OK;
}

namespace {

// Removes every ".." element together with the element before it when that is not ".." itself, again
// and again; the text ends with its separator.
void pfa_collapse_dotdot(std::u16string& path) {
    // The search restarts after each removal, because removing one pair can bring the next
    // together: "a/b/../../c/" becomes "a/../c/" and then "c/". In "../../x/" the element before
    // the match is itself "..", so nothing is removed.
    for (bool changed = true; changed;) {
        changed = false;
        for (size_t at = path.find(u"/../"); at != std::u16string::npos && at > 0;
             at = path.find(u"/../", at + 1)) {
            const size_t prev = path.rfind(u'/', at - 1);
            const size_t start = prev == std::u16string::npos ? 0 : prev + 1;
            // An empty element, as between doubled separators, is also left in place; there is no
            // folder name to cancel.
            if (path.compare(start, at - start, u"..") == 0 || at == start) {
                continue;
            }
            path.erase(start, at + 4 - start);
            changed = true;
            break;
        }
    }
}

} // namespace

// Works on a copy, so the stored path keeps its ".." elements. An absent path or a type without a
// path index gives an empty text and PFA_OK.
int32_t pfa_get_dir_path(pfa* file, char16_t* out) {
    if (!Valid(file) || out == nullptr) {
        return PFA_INVALID;
    }
    out[0] = 0;
    const int32_t i = Index(file, PfaPathIdx);
    if (i < 0 || pfa_comp_len(file, i) == 0) {
        return PFA_OK;
    }
    std::u16string path = ComposeComp(file, i);
    // Text after the last separator does not count as folder: "a/b" gives "a/", and "b" alone
    // gives an empty path.
    if (path.back() != u'/') {
        const size_t cut = path.rfind(u'/');
        path = cut == std::u16string::npos ? std::u16string() : path.substr(0, cut + 1);
    }
    // Paths with these prefixes are handed out as stored, with neither ".." elements nor doubled
    // separators touched.
    if (path.rfind(u"hvpub:", 0) == 0 || path.rfind(u"hvws:", 0) == 0 || path.rfind(u"zrk:", 0) == 0) {
        btk::u16::copy(out, PFA_NAME_SIZE, btk::u16::view(path.c_str()));
        return PFA_OK;
    }
    pfa_collapse_dotdot(path);
    std::u16string native;
    for (char16_t c : path) {
        const char16_t s = pfa_text::IsSep(c) ? PFA_SEP : c;
        // Doubled separators fold, except the two after a scheme's colon ("http://host/").
        if (s == PFA_SEP && !native.empty() && native.back() == PFA_SEP && native.size() > 1 &&
            native[native.size() - 2] != u':') {
            continue;
        }
        native += s;
    }
    btk::u16::copy(out, PFA_NAME_SIZE, btk::u16::view(native.c_str()));
    return PFA_OK;
}

// For a folder the name is the last element of the first usable component, tried from 2 down to 0:
// "/data/parts/" gives "parts". Components of one character, such as a lone "/", are passed over.
int32_t pfa_get_name(pfa* file, char16_t* out) {
    if (!Valid(file) || out == nullptr) {
        return PFA_INVALID;
    }
    if (!pfa_is_dir(file)) {
        btk::u16::copy(out, PFA_NAME_SIZE, btk::u16::view(ComposeComp(file, PFA_C_NAME).c_str()));
        return PFA_OK;
    }
    out[0] = 0;
    for (int i = 2; i >= 0; --i) {
        std::u16string text = ComposeComp(file, i);
        if (text.size() <= 1) {
            continue;
        }
        while (!text.empty() && pfa_text::IsSep(text.back())) {
            text.pop_back();
        }
        const size_t cut = text.find_last_of(u"/\\");
        btk::u16::copy(out, PFA_NAME_SIZE,
                       btk::u16::view((cut == std::u16string::npos ? text : text.substr(cut + 1)).c_str()));
        return PFA_OK;
    }
    return PFA_OK;
}

int32_t pfa_get_ext(pfa* file, char16_t* out) {
    if (!Valid(file) || out == nullptr) {
        return PFA_INVALID;
    }
    const std::u16string ext = ComposeComp(file, PFA_C_EXT);
    out[0] = 0;
    // An extension of more than 4 characters is accepted only if the registered extension of the
    // object's type is at least as long; otherwise the answer is PFA_INVALID with an empty output.
    // Objects of unknown extension skip this test.
    if (ext.size() > 4 && file->obj_type != PFA_TYPE_UNKNOWN_EXT) {
        char16_t own[PFA_NAME_SIZE] = {};
        obj_type_get_ext_w(file->obj_type, own);
        if (btk::u16::length(own) < ext.size()) {
            return PFA_INVALID;
        }
    }
    btk::u16::copy(out, PFA_NAME_SIZE, btk::u16::view(ext.c_str()));
    return PFA_OK;
}

int32_t pfa_get_string_wversion(pfa* file, char16_t* out) {
    if (!Valid(file)) {
        return PFA_INVALID;
    }
    if (out == nullptr) {
        return PFA_BAD_ARG;
    }
    // An absent string version is reported as PFA_NOT_FOUND, and the output is then left as it
    // was.
    if (pfa_comp_len(file, PFA_C_ITER) == 0) {
        return PFA_NOT_FOUND;
    }
    btk::u16::copy(out, PFA_NAME_SIZE, btk::u16::view(ComposeComp(file, PFA_C_ITER).c_str()));
    return PFA_OK;
}

namespace {

// Shared by the host and device getters. The copy is bounded at 32 characters, much less than the
// other getters, and a type without such a component gives an empty text with PFA_OK.
int32_t GetIndexed(pfa* file, int32_t method, char16_t* out) {
    if (!Valid(file) || out == nullptr) {
        return PFA_INVALID;
    }
    out[0] = 0;
    const int32_t i = Index(file, method);
    if (i >= 0) {
        btk::u16::copy(out, 32, btk::u16::view(ComposeComp(file, i).c_str()));
    }
    return PFA_OK;
}

} // namespace

int32_t pfa_get_host(pfa* file, char16_t* out) {
    return GetIndexed(file, PfaHostIdx, out);
}

int32_t pfa_get_device(pfa* file, char16_t* out) {
    return GetIndexed(file, PfaDeviceIdx, out);
}

// Generates the multibyte form of a wide getter: the wide result goes to a local buffer and is
// converted only on success, so a failing getter leaves the output untouched. The result is
// limited to PFA_NAME_SIZE bytes, not characters.
#define PFA_MB_GETTER(name, wide)                                                                            \
    int32_t name(pfa* file, char* out) {                                                                     \
        char16_t text[PFA_NAME_SIZE];                                                                        \
        const int32_t rc = wide(file, text);                                                                 \
        return rc != PFA_OK ? rc : ToMbOut(text, out, PFA_NAME_SIZE);                                        \
    }
PFA_MB_GETTER(pfa_get_dir_path_mb, pfa_get_dir_path)
PFA_MB_GETTER(pfa_get_name_mb, pfa_get_name)
PFA_MB_GETTER(pfa_get_ext_mb, pfa_get_ext)
PFA_MB_GETTER(pfa_get_host_mb, pfa_get_host)
PFA_MB_GETTER(pfa_get_device_mb, pfa_get_device)
#undef PFA_MB_GETTER

int32_t pfa_get_location_string(pfa* file, char16_t* out, int32_t* type, int32_t method) {
    if (!Valid(file)) {
        return PFA_INVALID;
    }
    if (type) {
        *type = file->loc_type;
    }
    // A null output is allowed for callers who want just the type or the status; the local buffer
    // then takes the text.
    char16_t local[PFA_NAME_SIZE] = {};
    char16_t* buffer = out ? out : local;
    buffer[0] = 0;
    int16_t position = 0;
    const int32_t rc = pfaloc_call_FPPS(file, method, buffer, &position);
    // The method reports where its text ends, and the terminator is set there.
    buffer[position] = 0;
    return rc == -1 ? PFA_NO_NAME : rc;
}

int32_t pfa_get_location_string_mb(pfa* file, char* out, int32_t* type) {
    char16_t text[PFA_NAME_SIZE];
    const int32_t rc = pfa_get_location_string(file, text, type, PfaGetLocationString);
    return rc != PFA_OK ? rc : ToMbOut(text, out, PFA_NAME_SIZE);
}

// Stores a path in normal form: backslashes become "/", "." elements and doubled separators go,
// and the text ends in a separator unless it is empty. For example "a\.\b" is stored as "a/b/".
// Elements ".." stay and are resolved by pfa_get_dir_path.
int32_t pfa_put_dir_path(pfa* file, const char16_t* text) {
    if (!Valid(file) || text == nullptr) {
        return PFA_BAD_ARG;
    }
    // The path index comes from the location type, so a record without one is first made a
    // standard file system object.
    if (file->loc_type == PFA_LOC_NONE) {
        file->loc_type = PFA_LOC_STD_FS;
    }
    const int32_t i = Index(file, PfaPathIdx);
    if (i < 0) {
        return PFA_INVALID;
    }
    const size_t n = btk::u16::length(text);
    if (n >= size_t(PFA_NAME_SIZE)) {
        return PFA_BAD_ARG;
    }
    std::u16string out;
    for (size_t k = 0; k < n; ++k) {
        const char16_t c = text[k] == u'\\' ? u'/' : text[k];
        const bool at_element_start = out.empty() || out.back() == u'/';
        if (c == u'.' && at_element_start && (k + 1 < n && pfa_text::IsSep(text[k + 1]))) {
            // Skips the separator together with the dot; the one before the dot is already in the
            // output.
            ++k;
            continue;
        }
        if (c == u'/' && !out.empty() && out.back() == u'/' && out.size() >= 2 &&
            !(out.size() >= 2 && out[out.size() - 2] == u':')) {
            continue;
        }
        out += c;
    }
    if (!out.empty() && out.back() != u'/') {
        out += u'/';
    }
    return pfa_comp_set(file, i, out.c_str(), int32_t(out.size()), 1);
}

// The name is stored even when it does not suit the type; the type is then changed to unknown
// extension. This function never restores a type, so a later, shorter name alone does not bring
// the old one back.
int32_t pfa_put_name(pfa* file, const char16_t* text) {
    if (!Valid(file)) {
        return PFA_INVALID;
    }
    const std::u16string name = text ? text : u"";
    // Names of up to 31 characters pass for every type; from 32 on the type's own limit decides,
    // and a length equal to that limit is already too long.
    const bool too_long = name.size() >= 32 && int32_t(name.size()) >= obj_type_name_limit(file->obj_type);
    if (too_long || (!obj_type_long_names(file->obj_type) && name_has_invalid_char(name.c_str(), 1))) {
        file->obj_type = PFA_TYPE_UNKNOWN_EXT;
    }
    return pfa_comp_set(file, PFA_C_NAME, name.c_str(), int32_t(name.size()), 1);
}

int32_t pfa_put_name_mb(pfa* file, const char* text) {
    return pfa_put_name(file, btk::u16::widen(text).c_str());
}

namespace {

// A directory object whose path ends in an element takes that element as its name.
void DirToFile(pfa* file, int32_t new_type) {
    if (!pfa_is_dir(file) || pfa_comp_len(file, PFA_C_NAME) != 0) {
        return;
    }
    const int32_t i = Index(file, PfaPathIdx);
    if (i < 0 || pfa_comp_len(file, i) == 0) {
        return;
    }
    std::u16string path = ComposeComp(file, i);
    if (path.back() == u'/') {
        path.pop_back();
    }
    const size_t cut = path.rfind(u'/');
    const std::u16string element = cut == std::u16string::npos ? path : path.substr(cut + 1);
    if (element.empty() ||
        (element.size() > 31 && new_type != PFA_TYPE_UNKNOWN_EXT && new_type != PFA_TYPE_FILE)) {
        return;
    }
    const std::u16string rest = cut == std::u16string::npos ? std::u16string() : path.substr(0, cut + 1);
    pfa_comp_set(file, i, rest.c_str(), int32_t(rest.size()), 1);
    pfa_comp_set(file, PFA_C_NAME, element.c_str(), int32_t(element.size()), 1);
    file->obj_type = PFA_TYPE_FILE;
}

} // namespace

// The object type follows the extension. The rule is asked with name length 0 and a legal name, so
// only the extension decides here and the present name is not checked again.
int32_t pfa_put_ext(pfa* file, const char16_t* text) {
    if (!Valid(file)) {
        return PFA_INVALID;
    }
    const std::u16string ext = text ? text : u"";
    const int32_t rc = pfa_comp_set(file, PFA_C_EXT, ext.c_str(), int32_t(ext.size()), 1);
    if (rc != PFA_OK) {
        return rc;
    }
    bool applied = false;
    const int32_t type =
        pfa_type_by_ext_rule(ext.c_str(), 0, false, (file->flags & PFA_F_INSTANCE) != 0, &applied);
    // Only a recognised extension turns a folder record into a file; this must come before the
    // type is overwritten, because DirToFile works on folders alone.
    if (applied && type != PFA_TYPE_UNKNOWN_EXT) {
        DirToFile(file, type);
    }
    file->obj_type = type;
    return PFA_OK;
}

// Finds the type an extension stands for, or unknown extension when the name does not suit that
// type. Instances skip the name checks, so their longer names with "<" and ">" do not cost them
// the type.
int32_t pfa_type_by_ext_rule(const char16_t* ext, size_t name_length, bool illegal_name, bool instance,
                             bool* applied) {
    if (applied) {
        *applied = false;
    }
    if (ext == nullptr || ext[0] == 0) {
        return PFA_TYPE_UNKNOWN_EXT;
    }
    const int32_t d = obj_type_of_extension_w(ext);
    // An unregistered extension of up to three characters passes with the type -1; a longer one,
    // such as "backup", becomes unknown extension.
    if ((btk::u16::length(ext) > 3 && d == -1) || d == -2) {
        return PFA_TYPE_UNKNOWN_EXT;
    }
    const bool fits = name_length < 32 || int64_t(name_length) < obj_type_name_limit(d);
    if (!instance && !(fits && (!illegal_name || obj_type_long_names(d)))) {
        return PFA_TYPE_UNKNOWN_EXT;
    }
    if (applied) {
        *applied = true;
    }
    // An extension cannot make an object a folder. This case leaves `applied` true with an unknown
    // type, which is why pfa_put_ext tests both.
    return d == PFA_TYPE_DIR ? PFA_TYPE_UNKNOWN_EXT : d;
}

int32_t pfa_put_ext_mb(pfa* file, const char* text) {
    return pfa_put_ext(file, btk::u16::widen(text).c_str());
}

int32_t pfa_put_obj_type(pfa* file, int32_t type) {
    if (!Valid(file)) {
        return PFA_INVALID;
    }
    if (type == file->obj_type) {
        return PFA_OK;
    }
    file->flags &= ~PFA_F_EXAMINED;
    // These changes touch the type alone; the extension text stays as it is.
    if (type == PFA_TYPE_UNKNOWN_EXT || (type == PFA_TYPE_FILE && file->obj_type == PFA_TYPE_UNKNOWN_EXT)) {
        file->obj_type = type;
        return PFA_OK;
    }
    if (type == PFA_TYPE_DIR) {
        char16_t tail[PFA_NAME_SIZE] = {};
        // The file's name must be composed before its components are cleared, for it becomes the
        // last path element: "bolt.prt" with version 3 in "/data/" turns into the folder
        // "/data/bolt.prt.3/".
        pfa_get_full_name_low(file, tail, pfa_case_rule(file), PFA_P_NAME | PFA_P_EXT | PFA_P_VERSION);
        pfa_comp_set(file, PFA_C_EXT, u"", 0, 1);
        pfa_comp_set(file, PFA_C_NAME, u"", 0, 1);
        file->obj_type = PFA_TYPE_DIR;
        file->version = 0;
        int32_t rc = PFA_OK;
        if (tail[0]) {
            std::u16string element = tail;
            element += u'/';
            const int32_t i = Index(file, PfaPathIdx);
            if (i >= 0) {
                const std::u16string path = ComposeComp(file, i) + element;
                rc = pfa_comp_set(file, i, path.c_str(), int32_t(path.size()), 1);
            }
        }
        const char* ext = obj_type_get_ext(PFA_TYPE_DIR);
        const std::u16string wide = btk::u16::widen(ext);
        pfa_comp_set(file, PFA_C_EXT, wide.c_str(), int32_t(wide.size()), 1);
        return rc;
    }
    // Must be read before DirToFile, which may already change the type to a plain file.
    const bool was_dir = pfa_is_dir(file);
    DirToFile(file, type);
    std::u16string ext = btk::u16::widen(obj_type_get_ext(type));
    for (char16_t& c : ext) {
        c = btk::u16::lower(c);
    }
    // A type without an extension is refused with PFA_BAD_ARG, except when a folder becomes a
    // plain file; its folder extension is then cleared by storing the empty text.
    if (!ext.empty() || (type == PFA_TYPE_FILE && was_dir)) {
        file->obj_type = type;
        return pfa_comp_set(file, PFA_C_EXT, ext.c_str(), int32_t(ext.size()), 1);
    }
    return PFA_BAD_ARG;
}

// Changes the type but leaves the extension text of a file as written. The registered extensions
// of the old and new type must agree apart from case; if either type has none, there is nothing to
// compare and the change goes through.
int32_t pfa_put_obj_type_keep_ext(pfa* file, int32_t type) {
    if (!Valid(file)) {
        return PFA_INVALID;
    }
    const std::u16string wanted = btk::u16::widen(obj_type_get_ext(type));
    if (pfa_is_dir(file) && wanted.empty()) {
        if (pfa_comp_set(file, PFA_C_EXT, u"", 0, 1) != PFA_OK) {
            dbg_err_crash("pfa_put_obj_type_keep_ext", "can't clear");
            return PFA_FAILED;
        }
    } else {
        const std::u16string current = btk::u16::widen(obj_type_get_ext(file->obj_type));
        if (!current.empty() && !wanted.empty() &&
            btk::u16::compare_nocase(std::u16string_view(current.c_str(), current.size()),
                                     std::u16string_view(wanted.c_str(), wanted.size())) != 0) {
            dbg_err_crash("pfa_put_obj_type_keep_ext", "extension mismatch");
            return PFA_FAILED;
        }
    }
    file->obj_type = type;
    return PFA_OK;
}

int32_t pfa_put_version(pfa* file, int32_t version) {
    if (!Valid(file)) {
        return PFA_INVALID;
    }
    file->version = int16_t(version);
    // Dropping the exact-case flag puts the name back under its type's case rule the next time it
    // is composed.
    file->flags &= ~PFA_F_EXACT_CASE;
    return PFA_OK;
}

int32_t pfa_put_string_version(pfa* file, const char16_t* text) {
    if (!Valid(file)) {
        return PFA_INVALID;
    }
    const int32_t rc =
        pfa_comp_set(file, PFA_C_ITER, text ? text : u"", text ? int32_t(btk::u16::length(text)) : 0, 1);
    // The string replaces the numeric version, so the number is reset. A null text removes the
    // string version.
    file->version = 0;
    file->flags &= ~PFA_F_EXACT_CASE;
    return rc;
}

namespace {

// The location types of data-management locations; none of them is registered here.
bool DmLocationType(int32_t type) {
    return type == 2 || type == 5 || type == 17;
}

// The object's location text: its text before the name, as it stands.
std::u16string LocationText(const pfa* file) {
    return std::u16string(file->text, size_t(pfa_comp_ptr(file, PFA_C_NAME) - file->text));
}

} // namespace

// Both the location type and the prefix must match. The prefixes are compared with exact case at
// the start of the text, so a type from the list with another prefix still gives PFA_DM_NONE.
int pfa_dm_location_kind(pfa* file) {
    if (!Valid(file) || !DmLocationType(file->loc_type)) {
        return PFA_DM_NONE;
    }
    const std::u16string location = LocationText(file);
    for (const char16_t* prefix : {u"srws:", u"hvws:"}) {
        if (location.rfind(prefix, 0) == 0) {
            return PFA_DM_WORKSPACE;
        }
    }
    for (const char16_t* prefix : {u"srcs:", u"hvpub:", u"zrk:"}) {
        if (location.rfind(prefix, 0) == 0) {
            return PFA_DM_COMMONSPACE;
        }
    }
    return PFA_DM_NONE;
}

int32_t pfa_dm_location_name(pfa* file, char16_t* out) {
    if (out == nullptr) {
        return PFA_BAD_ARG;
    }
    // The output is emptied before the kind is checked, so a refused object leaves an empty text.
    out[0] = 0;
    if (pfa_dm_location_kind(file) == PFA_DM_NONE) {
        return PFA_BAD_ARG;
    }
    btk::u16::copy(out, PFA_NAME_SIZE, btk::u16::view(LocationText(file).c_str()));
    return PFA_OK;
}

int32_t pfa_put_location(pfa* file, const char16_t* text, int32_t type) {
    if (!Valid(file)) {
        return PFA_INVALID;
    }
    // The old location is cleared before the new one is claimed, so it is already gone if the
    // claim fails.
    for (int i = 2; i >= 0; --i) {
        pfa_comp_set(file, i, u"", 0, 1);
    }
    if ((text == nullptr || text[0] == 0) && type == 0) {
        file->loc_type = PFA_LOC_NONE;
        return PFA_OK;
    }
    int16_t count = 0;
    const int32_t rc = pfaloc_claim_location(&count, type, -1, file, text ? text : u"");
    if (rc == PFA_OK) {
        pfa_clean_up_version(file);
    }
    return rc;
}

int32_t pfa_put_location_mb(pfa* file, const char* text, int32_t type) {
    return pfa_put_location(file, btk::u16::widen(text).c_str(), type);
}

int32_t pfa_split_instance(pfa* file, char* generic, char* instance, size_t size) {
    if (!Valid(file)) {
        return PFA_INVALID;
    }
    const std::string name = btk::u16::narrow(ComposeComp(file, PFA_C_NAME).c_str());
    return split_family_name_mb(name.c_str(), generic, instance, size) == 0 ? PFA_OK : PFA_FAILED;
}

// Answers 1 when an instance was taken off and PFA_OK when the name had none; the 1 is no failure
// here, although PFA_FAILED has the same value. "m6<bolt>" leaves the name "bolt" and hands out
// "m6".
int32_t pfa_remove_inst(pfa* file, char* instance, int clear) {
    if (!Valid(file)) {
        return PFA_INVALID;
    }
    char16_t generic[PFA_NAME_SIZE], inst[PFA_NAME_SIZE];
    split_family_name(ComposeComp(file, PFA_C_NAME).c_str(), generic, inst);
    if (inst[0] == 0) {
        return PFA_OK;
    }
    file->flags &= ~PFA_F_INSTANCE;
    pfa_comp_set_text(file, PFA_C_NAME, generic);
    // Version data is kept only if the location type answers above 0. A type without the method
    // answers -1, which counts as no, so the data is cleared.
    if (clear && pfaloc_call_F(file, PfaLocUsesInstIndex) <= 0) {
        pfa_comp_set_text(file, PFA_C_ITER, u"");
        file->version = 0;
    }
    // The name has already been changed at this point, so a text that cannot be converted is only
    // logged and the result stays 1.
    if (instance && pfa_wstrtos(inst, instance, PFA_NAME_SIZE) != PFA_OK) {
        dbg_info_msg("pfa_remove_inst", "not enough space");
    }
    return 1;
}

// Joins "m6" and "bolt" to "m6<bolt>". Instances are not nested: a record already marked as one
// gives PFA_OK for the same instance and 17 for a different one.
int32_t pfa_put_instance(pfa* file, const char16_t* instance) {
    if (!Valid(file) || instance == nullptr) {
        return PFA_INVALID;
    }
    const std::u16string name = ComposeComp(file, PFA_C_NAME);
    if (file->flags & PFA_F_INSTANCE) {
        char16_t generic[PFA_NAME_SIZE], inst[PFA_NAME_SIZE];
        split_family_name(name.c_str(), generic, inst);
        return std::u16string(inst) == instance ? PFA_OK : 17;
    }
    const std::u16string joined = std::u16string(instance) + u"<" + name + u">";
    const int32_t rc = pfa_comp_set(file, PFA_C_NAME, joined.c_str(), int32_t(joined.size()), 1);
    if (rc == PFA_OK) {
        file->flags |= PFA_F_INSTANCE;
    }
    return rc;
}

// Turns a record into an instance only if its extension belongs to a type with instances and the
// name splits into two non-empty parts; otherwise it answers 0 and changes nothing.
int pfa_mark_instance(pfa* file) {
    if (!Valid(file)) {
        return 0;
    }
    const std::u16string ext = ComposeComp(file, PFA_C_EXT);
    if (ext.empty() || !obj_type_has_instances(obj_type_of_extension_w(ext.c_str()))) {
        return 0;
    }
    char16_t generic[PFA_NAME_SIZE], inst[PFA_NAME_SIZE];
    split_family_name(ComposeComp(file, PFA_C_NAME).c_str(), generic, inst);
    if (inst[0] == 0 || generic[0] == 0) {
        return 0;
    }
    // Name and extension are stored in lower case here, while other setters leave the folding to
    // the composing step.
    for (int i : {PFA_C_NAME, PFA_C_EXT}) {
        std::u16string text = ComposeComp(file, i);
        for (char16_t& c : text) {
            c = btk::u16::lower(c);
        }
        pfa_comp_set(file, i, text.c_str(), int32_t(text.size()), 0);
    }
    file->flags |= PFA_F_INSTANCE;
    file->obj_type = obj_type_of_extension_w(ext.c_str());
    return 1;
}

int pfa_loc_case_sensitive(pfa* file) {
    const int32_t answer = pfaloc_call_F(file, PfaCaseSensitiveLoc);
    // A location type that gives no answer is treated as case sensitive.
    return answer == -1 ? 1 : answer;
}

// Gives an order usable for sorting: null first, then location type, then full name, then version.
// Version 3 against 5 of the same name gives -2.
int32_t pfa_compare_names(pfa* a, pfa* b, int use_case_rule) {
    if (a == nullptr) {
        return b == nullptr ? 0 : -1;
    }
    if (b == nullptr) {
        return 1;
    }
    if (a->loc_type != b->loc_type) {
        return a->loc_type - b->loc_type;
    }
    char16_t ta[PFA_NAME_SIZE], tb[PFA_NAME_SIZE];
    pfa_get_full_name_low(a, ta, use_case_rule ? pfa_case_rule(a) : 0,
                          PFA_P_LOCATION | PFA_P_NAME | PFA_P_EXT);
    pfa_get_full_name_low(b, tb, use_case_rule ? pfa_case_rule(b) : 0,
                          PFA_P_LOCATION | PFA_P_NAME | PFA_P_EXT);
    int d = 0;
    // With the case rule each name is folded by its own type and then compared exactly where the
    // location is case sensitive; otherwise the comparison ignores case. Both objects have the
    // same location type here, so asking `a` is enough.
    if (use_case_rule && pfa_loc_case_sensitive(a)) {
        d = std::u16string_view(ta).compare(std::u16string_view(tb));
    } else {
        d = btk::u16::compare_nocase(std::u16string_view(ta, btk::u16::length(ta)),
                                     std::u16string_view(tb, btk::u16::length(tb)));
    }
    if (d != 0) {
        return d;
    }
    const int32_t versioning = pfaloc_call_F(a, PfaLocGetVersioning);
    // Versions count when the location type does not answer or has bit 0x2 set; otherwise names
    // that differ only in version compare as equal.
    return (versioning == -1 || (versioning & 0x2)) ? a->version - b->version : 0;
}

int32_t pfa_compare_names_ci(pfa* a, pfa* b) {
    return pfa_compare_names(a, b, 0);
}

int pfa_same_location(pfa* a, pfa* b) {
    if (!Valid(a) || !Valid(b) || a->loc_type != b->loc_type) {
        return 0;
    }
    const bool exact = pfa_loc_case_sensitive(a) != 0;
    auto differ = [&](int i) {
        const std::u16string x = ComposeComp(a, i), y = ComposeComp(b, i);
        return exact ? x != y
                     : btk::u16::compare_nocase(std::u16string_view(x.c_str(), x.size()),
                                                std::u16string_view(y.c_str(), y.size())) != 0;
    };
    if (differ(2) || differ(1)) {
        return 0;
    }
    // Path and device must match, but the host may differ in one case: in the standard file system
    // an empty host equals a given one when either object is on the local host.
    return !differ(0) || (a->loc_type == PFA_LOC_STD_FS &&
                          (ComposeComp(a, 0).empty() || ComposeComp(b, 0).empty()) &&
                          (pfa_is_local_host(a) || pfa_is_local_host(b)))
               ? 1
               : 0;
}

int pfa_is_remote_mounted(pfa* file) {
    if (!Valid(file)) {
        return 0;
    }
    // An answer already noted in the flags saves asking the location type; an answer obtained here
    // is not noted.
    if (file->flags & PFA_F_REMOTE_KNOWN) {
        return (file->flags & PFA_F_REMOTE) ? 1 : 0;
    }
    return pfaloc_call_F(file, PfaIsRemoteMounted);
}

// Output and input may be the same buffer, since the name is parsed into a record before the
// output is written. An empty or null name stands for the current directory.
int32_t pfa_absolute_wname(const char16_t* name, char16_t* out) {
    if (out == nullptr) {
        return PFA_BAD_ARG;
    }
    pfa* cwd = pfa_current_dir_object();
    if (name == nullptr || name[0] == 0) {
        return pfa_get_full_name(cwd, out);
    }
    pfa* file = pfa_new_from_wname_rel(cwd, name);
    if (file == nullptr) {
        // With a shared buffer, clearing the output would destroy the caller's name, so it is left
        // alone.
        if (out != name) {
            out[0] = 0;
        }
        return PFA_BAD_ARG;
    }
    const int32_t rc = pfa_get_full_name(file, out);
    pfa_free_ozm_file(&file);
    return rc;
}

// A name that cannot be parsed also gives 0, so 0 alone does not prove that the name is absolute.
int pfa_wname_is_relative(const char16_t* name) {
    pfa* file = pfa_new_from_wname(name);
    if (file == nullptr) {
        return 0;
    }
    const int relative = pfa_is_absolute(file) ? 0 : 1;
    pfa_free_ozm_file(&file);
    return relative;
}

// Null and empty texts count as blank. Only space and tab are blank here, so a line feed makes
// this form answer 0 while pfa_str_is_blank still answers 1.
int pfa_wstr_is_blank(const char16_t* text) {
    for (; text && *text; ++text) {
        if (*text != u' ' && *text != u'\t') {
            return 0;
        }
    }
    return 1;
}

int pfa_str_is_blank(const char* text) {
    for (; text && *text; ++text) {
        if (*text != ' ' && *text != '\t' && *text != '\n' && *text != '\r' && *text != '\v' &&
            *text != '\f') {
            return 0;
        }
    }
    return 1;
}

int32_t pfa_get_property(pfa* file, int32_t property, void* out) {
    if (property < 1 || property > 21 || out == nullptr) {
        return PFA_BAD_ARG;
    }
    const int32_t rc = pfaloc_call_FIP(file, PfaGetProperty, property, out);
    // The -1 of a location type without the method becomes a status code of this layer; other
    // answers pass through.
    return rc == -1 ? PFA_INVALID : rc;
}
