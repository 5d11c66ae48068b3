#include "basictk/baselib/sync.h"
#include "basictk/rtlcore/srcwrappers/conversion.h"
#include "basictk/rtlcore/srcwrappers/status.h"
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "basictk/rtlcore/srcwrappers/wrappers.h"
#include "coretools/ctwcfun/ct_convert.h"
#include "coretools/dbg_err.h"
#include "pfa/internal/ext_rule.h"
#include "pfa/internal/name_tail.h"
#include "pfa/internal/wtext.h"
#include "pfa/name_chars.h"
#include "pfa/obj_type.h"
#include "pfa/pfa_curdir.h"
#include "pfa/pfa_name.h"
#include "pfa/pfafs.h"

#include <cstring>
#include <mutex>
#include <string>

namespace {

constexpr size_t kParseMaxText = PFA_NAME_SIZE - 1;

// The substitution's shared work buffers: source, result and a variable's name.
struct SubstitutionBuffers {
    char source[PFA_MB_SIZE];
    char result[PFA_MB_SIZE];
    char copy[PFA_MB_SIZE];
};

btk_once_flag substitution_once;
std::mutex* substitution_lock = nullptr;
SubstitutionBuffers* substitution_buffers = nullptr;
std::mutex home_lock;
pfa home_record;
bool home_ready = false;

bool ParseValid(const pfa* f) {
    return f != nullptr && f->magic == PFA_MAGIC;
}

pfa* Construct(int32_t (*parse)(pfa*, const void*, int32_t), const void* name, int32_t mode, bool mark) {
    pfa* file = nullptr;
    if (pfa_alloc_ozm_file(&file) != PFA_OK) {
        return nullptr;
    }
    if (mark) {
        file->flags |= PFA_F_KEEP;
    }
    if (parse(file, name, mode) != PFA_OK) {
        file->flags &= ~PFA_F_OPEN;
        pfa_free_ozm_file(&file);
        return nullptr;
    }
    return file;
}

int32_t ParseMb(pfa* file, const void* name, int32_t mode) {
    return pfa_parse_to_ozm_file_private(file, nullptr, static_cast<const char*>(name), mode);
}

int32_t ParseWide(pfa* file, const void* name, int32_t mode) {
    return pfa_w_parse_to_ozm_file_private(file, nullptr, static_cast<const char16_t*>(name), mode);
}

// The type a tail's extension gives its name.
int32_t TypeOfTail(const std::u16string& name, const std::u16string& ext, bool already_instance,
                   int check_case, bool* instance) {
    *instance = false;
    if (ext.empty()) {
        return PFA_TYPE_UNKNOWN_EXT;
    }
    const int32_t type = obj_type_of_extension_w(ext.c_str());
    if (type == -1 || type == -2 || type == PFA_TYPE_DIR || name.empty()) {
        return PFA_TYPE_UNKNOWN_EXT;
    }
    if (!already_instance && obj_type_has_instances(type)) {
        char16_t generic[PFA_NAME_SIZE];
        char16_t inst[PFA_NAME_SIZE];
        split_family_name(name.c_str(), generic, inst);
        if (inst[0]) {
            *instance = true;
            return type;
        }
    }
    const size_t n = name.size();
    const bool too_long = n >= 32 && int64_t(n) >= obj_type_name_limit(type);
    if (obj_type_long_names(type)) {
        return too_long ? PFA_TYPE_UNKNOWN_EXT : type;
    }
    if (check_case && !obj_type_keeps_case(type)) {
        for (char16_t c : name) {
            if (btk::u16::lower(c) != c) {
                return PFA_TYPE_UNKNOWN_EXT;
            }
        }
    }
    // `name_span` stops at once on a leading '-'.
    if (too_long || name_has_invalid_char(name.c_str(), 1)) {
        return PFA_TYPE_UNKNOWN_EXT;
    }
    return type;
}

} // namespace

int32_t parse_name_ext_vers(const char16_t* text, size_t n, bool already_instance, int check_case,
                            pfa_name_tail* out) {
    constexpr size_t kNone = std::u16string::npos;
    size_t last_dot = kNone, prev_dot = kNone, pipe = kNone;
    bool double_pipe = false;
    for (size_t i = 0; i < n; ++i) {
        const char16_t c = text[i];
        if (c == u'|' && !double_pipe) {
            if (i + 1 < n && text[i + 1] == u'|') {
                double_pipe = true;
                ++i;
                continue;
            }
            if (pipe != kNone) {
                dbg_info_msg("parse_name_ext_vers", "not expecting two");
            }
            pipe = i;
        } else if (c == u'.' && i > 0 && pipe == kNone) {
            prev_dot = last_dot;
            last_dot = i;
        }
    }
    size_t end = n;
    size_t ext_dot = last_dot;
    if (pipe != kNone && pipe + 1 < n) {
        out->revision.assign(text + pipe + 1, n - pipe - 1);
        end = pipe;
    } else if (last_dot != kNone) {
        const std::u16string after(text + last_dot + 1, n - last_dot - 1);
        const int16_t version = parse_short_int_w(after.c_str());
        if (version != 0) {
            out->version = version;
            end = last_dot;
            ext_dot = prev_dot;
        }
    }
    if (ext_dot != kNone && ext_dot < end) {
        out->ext.assign(text + ext_dot + 1, end - ext_dot - 1);
        out->name.assign(text, ext_dot);
    } else {
        out->name.assign(text, end);
    }
    return TypeOfTail(out->name, out->ext, already_instance, check_case, &out->instance);
}

pfa* pfa_new_from_name(const char* name) {
    return Construct(ParseMb, name, -1, false);
}

pfa* pfa_new_file_from_name(const char* name) {
    return Construct(ParseMb, name, 0, false);
}

pfa* pfa_new_marked_file_from_name(const char* name) {
    return Construct(ParseMb, name, 0, true);
}

pfa* pfa_new_from_wname(const char16_t* name) {
    return Construct(ParseWide, name, -1, false);
}

pfa* pfa_new_from_wname_rel(pfa* base, const char16_t* name) {
    pfa* file = nullptr;
    if (pfa_alloc_ozm_file(&file) != PFA_OK) {
        return nullptr;
    }
    if (pfa_w_parse_to_ozm_file_private(file, base, name, -1) != PFA_OK) {
        pfa_free_ozm_file(&file);
    }
    return file;
}

pfa* pfa_new_file_from_wname(const char16_t* name) {
    if (name == nullptr || name[0] == 0) {
        return nullptr;
    }
    const std::string mb = btk::u16::narrow(name);
    if (mb.size() >= size_t(PFA_MB_SIZE)) {
        return nullptr;
    }
    return Construct(ParseMb, mb.c_str(), 0, false);
}

pfa* pfa_new_from_native_wname(const char16_t* name) {
    if (name == nullptr) {
        return nullptr;
    }
    pfa* file = nullptr;
    if (pfa_alloc_ozm_file(&file) != PFA_OK) {
        return nullptr;
    }
    const int32_t type = name[0] == u'\\' && name[1] == u'\\' ? PFA_LOC_UNC : PFA_LOC_STD_FS;
    if (btk::u16::length(name) > kParseMaxText || pfa_parse_components(name, 1, 0, 0, file, type) != PFA_OK) {
        pfa_free_ozm_file(&file);
        return nullptr;
    }
    return file;
}

pfa* pfa_new_dir_from_name(const char* name) {
    if (name == nullptr) {
        return nullptr;
    }
    std::string text(name);
    if (text != "pfafs:drives" && text.size() < size_t(PFA_NAME_SIZE)) {
        char buffer[PFA_NAME_SIZE] = {};
        std::memcpy(buffer, text.c_str(), text.size());
        add_dir_delim(buffer, PFA_NAME_SIZE, PFA_SEP_MB, 0);
        text = buffer;
    }
    return Construct(ParseMb, text.c_str(), 1, false);
}

pfa* pfa_new_dir_from_wname(const char16_t* name) {
    if (name == nullptr) {
        return nullptr;
    }
    return pfa_new_dir_from_name(btk::u16::narrow(name).c_str());
}

pfa* pfa_alloc_wfile_of_type(const char16_t* name, int32_t type) {
    if (name == nullptr || type == -2) {
        dbg_err_crash("pfa_alloc_wfile_of_type", "invalid input");
        return nullptr;
    }
    if (type == PFA_TYPE_DIR) {
        return pfa_new_dir_from_wname(name);
    }
    std::u16string text(name);
    for (int round = 0; round < 2; ++round) {
        if (type == PFA_TYPE_UNKNOWN_EXT || type == PFA_TYPE_ANY) {
            pfa* file = pfa_new_file_from_wname(text.c_str());
            if (file == nullptr) {
                return nullptr;
            }
            char16_t ext[PFA_NAME_SIZE];
            if (pfa_get_ext(file, ext) != PFA_OK || ext[0] == 0) {
                pfa_free_ozm_file(&file);
                return nullptr;
            }
            const int32_t of_ext = obj_type_of_extension_w(ext);
            type = (type == PFA_TYPE_UNKNOWN_EXT && of_ext == 2) ? 872 : of_ext;
            pfa_free_ozm_file(&file);
        }
        char16_t type_ext[PFA_NAME_SIZE];
        if (type == 12905 || type == 1005 || !obj_type_get_ext_w(type, type_ext) || type_ext[0] == 0) {
            return pfa_new_from_wname(text.c_str());
        }
        if (text.find(u'.') == std::u16string::npos) {
            text += u'.';
            text += type_ext;
            if (text.size() > kParseMaxText) {
                return nullptr;
            }
        }
        pfa* file = pfa_new_file_from_wname(text.c_str());
        if (file == nullptr) {
            return nullptr;
        }
        char16_t ext[PFA_NAME_SIZE];
        pfa_get_ext(file, ext);
        if (btk::u16::compare_nocase(std::u16string_view(ext, btk::u16::length(ext)),
                                     std::u16string_view(type_ext, btk::u16::length(type_ext))) == 0) {
            if (type != file->obj_type) {
                pfa_put_obj_type_keep_ext(file, type);
            }
            return file;
        }
        const int32_t ext_type = obj_type_of_extension_w(ext);
        if ((type == 37 && ext_type == 1) || (ext_type != -1 && ext_type != -2)) {
            return file;
        }
        if (!obj_type_long_names(type) && pfa_comp_len(file, PFA_C_NAME) > 0 && ext[0] != 0) {
            dbg_info_msg("pfa_alloc_wfile_of_type", "File name %s of type %s shouldn't have dots\n",
                         btk::u16::narrow(name).c_str(), btk::u16::narrow(type_ext).c_str());
        }
        pfa_free_ozm_file(&file);
        text = name;
        text += u'.';
        text += type_ext;
        if (text.size() > kParseMaxText) {
            return nullptr;
        }
    }
    return pfa_new_file_from_wname(text.c_str());
}

pfa* pfa_new_for_open(const char* name, const char* mode, int32_t* version_request) {
    pfa* file = pfa_new_file_from_name(name);
    if (file && version_request && *version_request == 4) {
        *version_request = file->version != 0 ? 0 : (mode && mode[0] == 'w') ? 2 : 1;
    }
    return file;
}

int32_t pfa_parse_name(pfa* file, const char* name) {
    return pfa_parse_to_ozm_file_private(file, nullptr, name, -1);
}

int32_t pfa_parse_wname(pfa* file, const char16_t* name) {
    return pfa_w_parse_to_ozm_file_private(file, nullptr, name, -1);
}

int32_t pfa_parse_name_rel(pfa* file, pfa* base, const char* name) {
    return pfa_parse_to_ozm_file_private(file, base, name, -1);
}

int32_t pfa_parse_to_ozm_file_private(pfa* file, pfa* base, const char* name, int32_t mode) {
    if (!ParseValid(file)) {
        return PFA_INVALID;
    }
    if (name == nullptr || file == pfa_current_dir_object()) {
        return PFA_BAD_ARG;
    }
    char16_t wide[PFA_NAME_SIZE];
    int32_t count = 0;
    const int32_t rc = btkStrMultibyteToWide(wide, PFA_NAME_SIZE, &count, name, -1);
    if (rc != 0) {
        dbg_order_msg("pfa_parse_to_ozm_file_private", "btkStrMultibyteToWide returned %s for %s",
                      btk_status_name(rc), name);
        return PFA_BAD_ARG;
    }
    return pfa_w_parse_to_ozm_file_private(file, base, wide, mode);
}

int32_t parse_to_pfa(pfa* file, int32_t loc_type, const char* name) {
    if (name == nullptr) {
        return PFA_BAD_ARG;
    }
    char16_t wide[PFA_NAME_SIZE];
    int32_t count = 0;
    const int32_t rc = btkStrMultibyteToWide(wide, PFA_NAME_SIZE, &count, name, -1);
    if (rc != 0) {
        dbg_order_msg("parse_to_pfa", "btkStrMultibyteToWide returned %s for %s", btk_status_name(rc), name);
        return PFA_BAD_ARG;
    }
    return pfa_parse_components(wide, 1, 0, -1, file, loc_type);
}

int32_t pfa_w_parse_to_ozm_file_private(pfa* file, pfa* base, const char16_t* name, int32_t mode) {
    if (!ParseValid(file)) {
        return PFA_INVALID;
    }
    if (name == nullptr || file == pfa_current_dir_object() ||
        btk::u16::length(name) >= size_t(PFA_NAME_SIZE)) {
        return PFA_BAD_ARG;
    }
    char16_t text[PFA_NAME_SIZE];
    if (!pfa_substitute_name(name, text)) {
        dbg_err_crash("pfa_w_parse_to_ozm_file_private", "substitute failed");
    }
    // A name rooted at "/" is a full path here (an absolute path begins with "/"): no drive of the base
    // or of the current directory goes in front, or a mapped drive would move it into its folder.
    const int32_t rc = pfa_parse_components(text, 1, 0, mode, file, -1);
    if (rc != PFA_OK) {
        return rc;
    }
    const int32_t split_type = file->obj_type;
    if (!pfa_is_absolute(file) && !is_drive_relative(file) && ParseValid(base) &&
        pfa_has_location_part(base, nullptr)) {
        int32_t resolved = PFA_OK;
        if (pfa_is_dir(base)) {
            resolved = pfa_resolve_in_dir(base, file, file);
        } else {
            pfa* parent = pfa_new_dir_of(base);
            resolved = parent ? pfa_resolve_in_dir(parent, file, file) : PFA_NO_MEMORY;
            pfa_free_ozm_file(&parent);
        }
        if (resolved != PFA_OK) {
            return resolved;
        }
    }
    if (file->obj_type == PFA_TYPE_DIR && pfa_comp_len(file, PFA_C_NAME) == 0) {
        return PFA_OK;
    }
    file->obj_type = PFA_TYPE_FILE;
    return pfa_settle_obj_type(file, mode, split_type);
}

int32_t pfa_parse_components(const char16_t* name, int copy, int check_case, int32_t mode, pfa* file,
                             int32_t loc_type) {
    if (name == nullptr) {
        return PFA_BAD_ARG;
    }
    if (file == nullptr) {
        return PFA_INVALID;
    }
    std::u16string own;
    if (copy) {
        own = name;
        name = own.c_str();
    }
    if (file->magic == PFA_MAGIC) {
        pfa_clear(file);
    }
    pfa_init_record(file);
    int16_t count = 0;
    if (loc_type != 0) {
        const int32_t rc = pfaloc_claim_location(&count, loc_type, -1, file, name);
        if (rc != PFA_OK) {
            return rc;
        }
    }
    const char16_t* rest = name + count;
    const size_t n = btk::u16::length(rest);
    if (n == 0) {
        return pfa_put_obj_type(file, PFA_TYPE_DIR);
    }
    int32_t type = PFA_TYPE_UNKNOWN_EXT;
    pfa_name_tail tail;
    if (mode == 1) {
        tail.name.assign(rest, n);
    } else {
        type = parse_name_ext_vers(rest, n, (file->flags & PFA_F_INSTANCE) != 0, check_case, &tail);
        if (tail.instance) {
            file->flags |= PFA_F_INSTANCE;
        }
    }
    int32_t rc = pfa_comp_set(file, PFA_C_NAME, tail.name.c_str(), int32_t(tail.name.size()), 1);
    if (rc == PFA_OK && !tail.ext.empty()) {
        rc = pfa_comp_set(file, PFA_C_EXT, tail.ext.c_str(), int32_t(tail.ext.size()), 1);
    }
    if (rc == PFA_OK && !tail.revision.empty()) {
        rc = pfa_comp_set(file, PFA_C_ITER, tail.revision.c_str(), int32_t(tail.revision.size()), 1);
    } else if (rc == PFA_OK) {
        file->version = tail.version;
    }
    file->obj_type = type;
    return rc;
}

int32_t pfa_settle_obj_type(pfa* file, int32_t mode, int32_t hint) {
    if (!ParseValid(file) || file->obj_type != PFA_TYPE_FILE) {
        return PFA_OK;
    }
    const char16_t* ext = pfa_comp_ptr(file, PFA_C_EXT);
    const size_t ext_len = size_t(pfa_comp_len(file, PFA_C_EXT));
    const std::u16string extension(ext, ext_len);
    const std::u16string name(pfa_comp_ptr(file, PFA_C_NAME), size_t(pfa_comp_len(file, PFA_C_NAME)));
    int32_t type = PFA_TYPE_UNKNOWN_EXT;
    if (!extension.empty()) {
        const int32_t d = obj_type_of_extension_w(extension.c_str());
        const bool illegal = (!name.empty() && name[0] == u'.') || name_has_invalid_char(name.c_str(), 1);
        if (!((extension.size() > 3 && d == -1) || d == -2)) {
            const bool fits = name.size() < 32 || int32_t(name.size()) < obj_type_name_limit(d);
            if ((file->flags & PFA_F_INSTANCE) || (fits && (!illegal || obj_type_long_names(d)))) {
                type = d == PFA_TYPE_DIR ? PFA_TYPE_UNKNOWN_EXT : d;
            }
        }
    }
    if (hint != PFA_TYPE_FILE) {
        type = hint;
    }
    file->obj_type = type;
    if (pfa_is_local_host(file) &&
        (mode == 1 || (mode == -1 && pfaloc_call_F(file, PfaIsFolder) == PFA_IS_FOLDER))) {
        return pfa_put_obj_type(file, PFA_TYPE_DIR);
    }
    return PFA_OK;
}

int pfa_is_absolute(pfa* file) {
    if (!ParseValid(file) || file->loc_type == PFA_LOC_NONE) {
        return 0;
    }
    const int32_t host = pfaloc_call_F(file, PfaHostIdx);
    if (host >= 0 && host <= 2 && pfa_comp_len(file, host) > 0) {
        return 1;
    }
    const int32_t device = pfaloc_call_F(file, PfaDeviceIdx);
    if (device >= 0 && device <= 2 && pfa_comp_len(file, device) > 0) {
        return is_drive_relative(file) ? 0 : 1;
    }
    const int32_t path = pfaloc_call_F(file, PfaPathIdx);
    if (path < 0 || path > 2) {
        return 1;
    }
    const int n = pfa_comp_len(file, path);
    if (n == 0) {
        return 0;
    }
    const std::u16string text(pfa_comp_ptr(file, path), size_t(n));
    return text[0] == u'/' || text.rfind(u"hvpub:", 0) == 0 || text.rfind(u"hvws:", 0) == 0 ||
                   text.rfind(u"zrk:", 0) == 0
               ? 1
               : 0;
}

int32_t pfa_parse_filename_tail(const char16_t* text, char16_t* name, char16_t* ext, char16_t* revision,
                                int16_t* version, int* instance) {
    static const char* const kName = "pfa_parse_filename_tail";
    if (text == nullptr) {
        return PFA_BAD_ARG;
    }
    const size_t n = btk::u16::length(text);
    size_t cut = 0;
    bool pipe_seen = false, sep_before_pipe = false;
    for (size_t i = 0; i < n; ++i) {
        const char16_t c = text[i];
        if (c == u'|') {
            if (pipe_seen) {
                dbg_info_msg(kName, "two pipes?");
            }
            pipe_seen = true;
        } else if (c == u'/' || c == u':' || c == u'\\') {
            if (!pipe_seen) {
                sep_before_pipe = true;
                cut = i + 1;
            } else if (!sep_before_pipe) {
                dbg_info_msg(kName, "guessing path seperator in version");
            } else {
                dbg_info_msg(kName, "pipe in path? Or needs dm_allow_unusual_revision_chars");
                cut = i + 1;
            }
        }
    }
    if (instance) {
        *instance = 0;
    }
    if (n > 0 && cut == n && !pipe_seen) {
        size_t start = n - 1;
        while (start > 0 && !pfa_text::IsSep(text[start - 1]) && text[start - 1] != u':') {
            --start;
        }
        if (start < n - 1) {
            if (name) {
                btk::u16::copy(name, PFA_NAME_SIZE, std::u16string_view(text + start, n - 1 - start));
            }
            if (ext) {
                ext[0] = 0;
            }
            if (revision) {
                revision[0] = 0;
            }
            if (version) {
                *version = 0;
            }
            return PFA_OK;
        }
    }
    pfa_name_tail tail;
    parse_name_ext_vers(text + cut, n - cut, false, 0, &tail);
    if (name) {
        btk::u16::copy(name, PFA_NAME_SIZE, btk::u16::view(tail.name.c_str()));
    }
    if (ext) {
        btk::u16::copy(ext, PFA_NAME_SIZE, btk::u16::view(tail.ext.c_str()));
    }
    if (revision) {
        btk::u16::copy(revision, PFA_NAME_SIZE, btk::u16::view(tail.revision.c_str()));
    }
    if (version) {
        *version = tail.version;
    }
    if (instance) {
        *instance = tail.instance ? 1 : 0;
    }
    return PFA_OK;
}

int pfa_substitute_name(const char16_t* source, char16_t* result) {
    if (source == nullptr || result == nullptr) {
        return 0;
    }
    auto fail = [&] {
        btk::u16::copy(result, PFA_NAME_SIZE, btk::u16::view(source));
        return 0;
    };
    // The conversions and the home look-up stay outside the lock: in the legacy running mode they may
    // start the language set-up, which opens its own file and so comes back here.
    char text[PFA_MB_SIZE];
    if (btk::u16::length(source) > kParseMaxText || ct_wcs_to_mbs(text, source) == nullptr) {
        return fail();
    }
    btk_call_once(&substitution_once, nullptr, [](void*) -> void* {
        substitution_lock = new std::mutex;
        return nullptr;
    }, nullptr);
    {
        std::lock_guard<std::mutex> hold(*substitution_lock);
        if (substitution_buffers == nullptr) {
            substitution_buffers = new SubstitutionBuffers;
        }
        SubstitutionBuffers& b = *substitution_buffers;
        std::strcpy(b.source, text);
        // Environment references; an inserted value is not scanned again.
        size_t out = 0;
        for (const char* p = b.source; *p;) {
            if (*p != '$') {
                if (out + 1 >= size_t(PFA_MB_SIZE)) {
                    return fail();
                }
                b.result[out++] = *p++;
                continue;
            }
            const char* name = p + 1;
            const char* end = name;
            while (*end && *end != '.' && *end != '/' && *end != '\\' && *end != ']') {
                ++end;
            }
            std::memcpy(b.copy, name, size_t(end - name));
            b.copy[end - name] = 0;
            const char* value = b.copy[0] ? btk_getenv(b.copy) : nullptr;
            const char* insert = value ? value : p;
            const size_t length = value ? std::strlen(value) : size_t(end - p);
            if (out + length >= size_t(PFA_MB_SIZE)) {
                return fail();
            }
            std::memcpy(b.result + out, insert, length);
            out += length;
            p = end;
        }
        b.result[out] = 0;
        std::strcpy(text, b.result);
    }
    // A leading "~" alone or before a separator is the home directory.
    if (text[0] == '~' && (text[1] == 0 || text[1] == '/' || text[1] == '\\')) {
        pfa home{};
        pfa_init_record(&home);
        char full[PFA_MB_SIZE] = {};
        const bool got = pfa_get_home_dir(&home) == 0 && pfa_get_full_name_mb(&home, full) == PFA_OK;
        pfa_clear(&home);
        const char* rest = text + (text[1] == 0 ? 1 : 2);
        if (!got || std::strlen(full) + std::strlen(rest) >= size_t(PFA_MB_SIZE)) {
            return fail();
        }
        std::strcat(full, rest);
        std::strcpy(text, full);
    }
    char16_t wide[PFA_MB_SIZE];
    if (ct_mbs_to_wcs(wide, text) == nullptr || btk::u16::length(wide) > kParseMaxText) {
        return fail();
    }
    btk::u16::copy(result, PFA_NAME_SIZE, btk::u16::view(wide));
    return 1;
}

int32_t pfa_get_home_dir(pfa* file) {
    std::lock_guard<std::mutex> hold(home_lock);
    if (!home_ready) {
        std::string text;
        if (const char* home = btk_getenv("HOME")) {
            text = home;
        } else {
            const char* first = btk_getenv("HOMESHARE");
            if (first == nullptr) {
                first = btk_getenv("HOMEDRIVE");
            }
            const char* second = btk_getenv("HOMEPATH");
            if (first == nullptr || second == nullptr || std::strlen(first) >= size_t(PFA_NAME_SIZE)) {
                return 1;
            }
            text = std::string(first) + second;
        }
        if (text.empty() || text.size() >= size_t(PFA_NAME_SIZE)) {
            return 1;
        }
        const std::u16string wide = btk::u16::widen(text.c_str());
        pfa_init_record(&home_record);
        if (pfa_parse_components(wide.c_str(), 1, 0, -1, &home_record, -1) != PFA_OK) {
            return 1;
        }
        pfa_put_obj_type(&home_record, PFA_TYPE_DIR);
        home_ready = true;
    }
    if (!ParseValid(file)) {
        return PFA_INVALID;
    }
    return pfa_copy(&home_record, file);
}

int32_t pfa_resolve_in_dir(pfa* base, pfa* name, pfa* result) {
    if (!ParseValid(base) || !ParseValid(name) || !ParseValid(result)) {
        return PFA_INVALID;
    }
    if (base->bounds[11] == 0) {
        return name == result ? PFA_OK : pfa_copy(name, result);
    }
    if (!pfa_is_dir(base)) {
        return PFA_INVALID;
    }
    if (name != result) {
        pfa_copy(name, result);
    }
    return pfa_is_absolute(result) ? PFA_OK : pfa_resolve_relative(base, result);
}

int32_t pfa_resolve_relative(pfa* base, pfa* file) {
    if (!pfa_has_location_part(base, nullptr)) {
        return PFA_NO_NAME;
    }
    if (file != base && pfa_is_absolute(file)) {
        return PFA_UNRESOLVABLE;
    }
    char16_t rel[PFA_NAME_SIZE] = {};
    int16_t position = 0;
    pfaloc_call_FPPS(file, PfaGetNeutralLocation, rel, &position);
    return pfa_append_rel_path(base, file, rel);
}

int32_t pfa_append_rel_path(pfa* base, pfa* file, const char16_t* rel) {
    if (!ParseValid(base) || !ParseValid(file)) {
        return PFA_INVALID;
    }
    if (!pfa_is_dir(base)) {
        return PFA_BAD_ARG;
    }
    if (rel == nullptr || rel[0] == 0) {
        return pfa_copy_location(base, file);
    }
    if (base->loc_type == PFA_LOC_STD_FS) {
        const int32_t path = pfaloc_call_F(base, PfaPathIdx);
        if (path >= 0 && path <= 2 && pfa_comp_len(base, path) == 0) {
            // No path to go below: the relative text becomes the directory on the base's host and drive.
            file->loc_type = base->loc_type;
            for (int i = 0; i < 2; ++i) {
                const int32_t rc = pfa_comp_set(file, i, pfa_comp_ptr(base, i), pfa_comp_len(base, i), 1);
                if (rc != PFA_OK) {
                    return rc;
                }
            }
            return pfa_put_dir_path(file, rel);
        }
    }
    char16_t neutral[PFA_NAME_SIZE] = {};
    int16_t position = 0;
    const int32_t rc = pfaloc_call_FPPS(base, PfaGetNeutralLocation, neutral, &position);
    if (rc != PFA_OK) {
        return rc == -1 ? PFA_NO_NAME : rc;
    }
    std::u16string text = neutral;
    if (!text.empty()) {
        if (text.back() == u'|') {
            text.pop_back();
        }
        if (text.empty() || text.back() != u'/') {
            text += u'/';
        }
    }
    text += rel;
    // Collapse each whole ".." element with the element before it.
    const bool climbs = rel[0] == u'.' && rel[1] == u'.' && rel[2] == u'/';
    for (size_t at = climbs ? text.find(u"/..") : std::u16string::npos; at != std::u16string::npos;
         at = text.find(u"/..", at)) {
        const size_t after = at + 3;
        if (after < text.size() && text[after] != u'/') {
            at = after;
            continue;
        }
        const size_t prev = at == 0 ? std::u16string::npos : text.rfind(u'/', at - 1);
        if (prev == std::u16string::npos) {
            return PFA_UNRESOLVABLE;
        }
        const std::u16string tail = after < text.size() ? text.substr(after + 1) : std::u16string();
        text.erase(prev + 1);
        text += tail;
        at = prev;
    }
    if (text.size() > kParseMaxText) {
        return PFA_NO_NAME;
    }
    const int32_t type = base->loc_type;
    return pfa_put_location(file, text.c_str(), type);
}

int32_t pfa_resolve_relative_copy(pfa* base, pfa* dir, pfa* result) {
    if (!pfa_is_dir(base) || !pfa_is_dir(dir) || !ParseValid(result)) {
        return PFA_INVALID;
    }
    if (dir != result) {
        pfa_copy(dir, result);
    }
    return pfa_resolve_relative(base, result);
}

int pfa_clean_up_version(pfa* file) {
    if (!ParseValid(file)) {
        return 0;
    }
    const int32_t versioning = pfaloc_call_F(file, PfaLocGetVersioning);
    if (versioning == -1) {
        return 0;
    }
    char full[PFA_NAME_SIZE * 4] = {};
    if (file->version != 0 && !(versioning & 0x2)) {
        pfa_get_full_name_mb(file, full);
        dbg_info_msg("pfa_clean_up_version", "clearing version %d %s", int(file->version), full);
        file->version = 0;
        return 1;
    }
    if (pfa_comp_len(file, PFA_C_ITER) > 0 && !(versioning & 0x4)) {
        pfa_get_full_name_mb(file, full);
        const std::string revision = btk::u16::narrow(
            std::u16string_view(pfa_comp_ptr(file, PFA_C_ITER), size_t(pfa_comp_len(file, PFA_C_ITER))));
        dbg_info_msg("pfa_clean_up_version", "clearing version %s %s", revision.c_str(), full);
        pfa_comp_set(file, PFA_C_ITER, u"", 0, 1);
        return 1;
    }
    return 0;
}
