/*
 * Checks, splits and joins the pieces of file names: permitted characters, the family form
 * instance<generic>, folder, base and extension, trailing separators and numeric version suffixes.
 * name_span holds the character rule that name_has_invalid_char relies on, and the narrow and wide
 * separator calls share one template each. Results go to buffers the caller owns, in places with
 * no size passed, so the caller must know the room needed. Most of it is plain text work, but
 * append_next_version asks for the highest existing version and cat_dir_name_ext_vers may resolve
 * the folder through a pfa record.
 */
#include "pfa/name_chars.h"

#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "coretools/dbg_err.h"
#include "pfa/internal/wtext.h"
#include "pfa/obj_type.h"
#include "pfa/pfa_name.h"
#include "pfa/pfa_vers_assoc.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

constexpr int kFamilyGeneric = 31;

// A '-' passes here; name_span is what refuses it as the first character.
bool AsciiValid(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_' ||
           c == u'-';
}

} // namespace

int is_valid_wc_low(char16_t c, int allow_non_ascii) {
    if (c < 128) {
        return AsciiValid(c) ? 1 : 0;
    }
    if (!allow_non_ascii || c == 304 || c == 305) {
        return 0;
    }
    const char16_t up = btk::u16::upper(c);
    const char16_t low = btk::u16::lower(c);
    // A capital must come back from its small letter, and below a small letter from its capital.
    // Under the Unicode mappings 220 goes to 252 and back and passes, while the micro sign 181
    // returns as another character and fails. A character that maps to itself both ways passes
    // here.
    if (c == up && c == btk::u16::upper(low)) {
        return 1;
    }
    if (c == low && c == btk::u16::lower(up)) {
        return 1;
    }
    return 0;
}

// Counts the leading units that form a legal name, so a result equal to the length means the whole
// name is good. Null, empty and a leading '-' give 0.
int32_t name_span(const char16_t* name, int allow_non_ascii) {
    if (name == nullptr || name[0] == 0 || name[0] == u'-') {
        return 0;
    }
    const size_t n = btk::u16::length(name);
    bool group = false;
    size_t i = 0;
    for (; i < n; ++i) {
        const char16_t c = name[i];
        // One bracket may open, and not at the start; any other '<' falls through to the character
        // test and ends the span.
        if (family_syntax_in_names && !group && c == u'<' && i > 0) {
            group = true;
            continue;
        }
        if (group && c == u'>') {
            if (i + 1 == n) {
                return int32_t(n);
            }
            // Text after the closing bracket is not allowed: "bolt<screw>x" gives 10, the index of
            // '>'.
            return int32_t(i);
        }
        if (!is_valid_wc_low(c, allow_non_ascii)) {
            break;
        }
    }
    // One less for an open group keeps an unclosed name from counting as whole: "bolt<screw" has
    // 10 units and gives 9.
    return group ? int32_t(i) - 1 : int32_t(i);
}

// Null and empty names count as having no invalid character.
int name_has_invalid_char(const char16_t* name, int allow_non_ascii) {
    return name && size_t(name_span(name, allow_non_ascii)) < btk::u16::length(name) ? 1 : 0;
}

// Looks for the listed characters alone, so a space, which name_span refuses, is not reported
// here.
int name_has_special_chars(const char16_t* name) {
    static const char16_t kSpecial[] = u".@;/[]\\$<>~!():";
    if (name == nullptr) {
        return 0;
    }
    for (const char16_t* p = name; *p; ++p) {
        for (const char16_t* s = kSpecial; *s; ++s) {
            if (*p == *s) {
                return 1;
            }
        }
    }
    return 0;
}

int32_t split_family_name(const char16_t* source, char16_t* generic, char16_t* instance) {
    if (source == nullptr || generic == nullptr || instance == nullptr) {
        return 92;
    }
    const size_t n = btk::u16::length(source);
    const char16_t* open = nullptr;
    for (const char16_t* p = source; *p; ++p) {
        if (*p == u'<') {
            open = p;
            break;
        }
    }
    // "bolt<screw>" gives generic "screw" and instance "bolt". Without this form the whole text
    // becomes the generic and the instance is empty.
    if (open && n > 0 && source[n - 1] == u'>' && open < source + n - 1) {
        // Both parts are copied out before the first write, so an output may be the source buffer
        // itself.
        const std::u16string gen(open + 1, source + n - 1);
        const std::u16string inst(source, open);
        // No limit is passed on, so each buffer must have room for the whole source and its
        // terminator.
        btk::u16::copy(generic, size_t(-1), btk::u16::view(gen.c_str()));
        btk::u16::copy(instance, size_t(-1), btk::u16::view(inst.c_str()));
        return 0;
    }
    const std::u16string whole(source);
    btk::u16::copy(generic, size_t(-1), btk::u16::view(whole.c_str()));
    instance[0] = 0;
    return 0;
}

int32_t split_family_name_mb(const char* source, char* generic, char* instance, size_t size) {
    if (source == nullptr || generic == nullptr || instance == nullptr) {
        return 92;
    }
    const std::u16string wide = btk::u16::widen(source);
    std::u16string gen(wide.size() + 1, u'\0');
    std::u16string inst(wide.size() + 1, u'\0');
    split_family_name(wide.c_str(), gen.data(), inst.data());
    const std::string g = btk::u16::narrow(gen.c_str()), i = btk::u16::narrow(inst.c_str());
    // The size is in bytes and applies to each buffer. If either part is too long, both are
    // emptied, so no half result is left.
    if (g.size() >= size || i.size() >= size) {
        if (size > 0) {
            generic[0] = 0;
            instance[0] = 0;
        }
        return 1;
    }
    std::memcpy(generic, g.c_str(), g.size() + 1);
    std::memcpy(instance, i.c_str(), i.size() + 1);
    return 0;
}

int32_t build_family_path_name(const char16_t* dir, const char16_t* name, const char16_t* generic,
                               const char16_t* suffix1, const char16_t* suffix2, char16_t* out) {
    if (out == nullptr) {
        return 92;
    }
    std::u16string text;
    if (dir && dir[0]) {
        text = dir;
        if (!pfa_text::IsSep(text.back())) {
            if (text.size() >= PFA_NAME_SIZE - 1) {
                // Without room the separator is left off; anything appended after that exceeds the
                // limit checked below, and the call answers 1.
                dbg_info_msg("add_dir_delim", "max len of %d exceeded", PFA_NAME_SIZE);
            } else {
                text += PFA_SEP;
            }
        }
    }
    const bool has_generic = generic && generic[0];
    const bool has_name = name && name[0];
    // A generic equal to the name is written once, without brackets.
    if (has_generic && has_name && std::u16string(name) != generic) {
        text += name;
        text += u'<';
        text += generic;
        text += u'>';
    } else if (has_generic) {
        text += generic;
    } else if (has_name) {
        text += name;
    }
    if (suffix1) {
        text += suffix1;
    }
    if (suffix2) {
        text += suffix2;
    }
    if (text.size() > PFA_NAME_SIZE - 1) {
        out[0] = 0;
        return 1;
    }
    btk::u16::copy(out, PFA_NAME_SIZE, btk::u16::view(text.c_str()));
    return 0;
}

int32_t build_family_name(const char16_t* name, const char16_t* generic, char16_t* out) {
    return build_family_path_name(nullptr, name, generic, nullptr, nullptr, out);
}

int32_t split_path_name_ext(const char16_t* path, char16_t* dir, char16_t* base, char16_t* ext) {
    const std::u16string text = path ? path : u"";
    const size_t sep = text.find_last_of(u"/\\");
    const size_t rest = sep == std::u16string::npos ? 0 : sep + 1;
    // Starting one past the first character keeps a leading dot in the base: ".profile" has no
    // extension, while "a/part.prt.3" splits into "a/", "part" and ".prt.3".
    const size_t dot = text.find(u'.', rest + 1);
    const size_t base_end = dot == std::u16string::npos ? text.size() : dot;
    if (dir) {
        btk::u16::copy(dir, PFA_NAME_SIZE, btk::u16::view(text.substr(0, rest).c_str()));
    }
    if (base) {
        btk::u16::copy(base, PFA_NAME_SIZE, btk::u16::view(text.substr(rest, base_end - rest).c_str()));
    }
    if (ext) {
        btk::u16::copy(ext, PFA_NAME_SIZE, btk::u16::view(text.substr(base_end).c_str()));
    }
    return 0;
}

namespace {

template <typename C> int AddDelim(C* path, int32_t capacity, C separator, int allow_empty) {
    if (path == nullptr) {
        return 0;
    }
    size_t n = 0;
    while (path[n]) {
        ++n;
    }
    if (n == 0 && !allow_empty) {
        return 0;
    }
    if (n > 0 && (path[n - 1] == C('/') || path[n - 1] == C('\\'))) {
        return 0;
    }
    // The capacity counts the terminator, and -1 means no limit. With 8, a path of 6 units still
    // takes the separator and one of 7 does not.
    if (capacity != -1 && int32_t(n) >= capacity - 1) {
        dbg_info_msg("add_dir_delim", "max len of %d exceeded", capacity);
        return 0;
    }
    path[n] = separator;
    path[n + 1] = 0;
    return 1;
}

template <typename C> int StripDelim(C* path, int keep_root) {
    if (path == nullptr || path[0] == 0) {
        return 0;
    }
    size_t n = 0;
    while (path[n]) {
        ++n;
    }
    if (path[n - 1] != C('/') && path[n - 1] != C('\\')) {
        return 0;
    }
    // Keeps "/", "C:/" and a doubled separator whole. Testing n == 1 first keeps path[n - 2]
    // inside the string.
    if (keep_root && (n == 1 || path[n - 2] == C('/') || path[n - 2] == C(':') || path[n - 2] == C('\\'))) {
        return 0;
    }
    path[n - 1] = 0;
    return 1;
}

} // namespace

int add_dir_delim(char* path, int32_t capacity, char separator, int allow_empty) {
    return AddDelim(path, capacity, separator, allow_empty);
}

int add_dir_delim_w(char16_t* path, int32_t capacity, char16_t separator, int allow_empty) {
    return AddDelim(path, capacity, separator, allow_empty);
}

int strip_dir_delim(char* path, int keep_root) {
    return StripDelim(path, keep_root);
}

int strip_dir_delim_w(char16_t* path, int keep_root) {
    return StripDelim(path, keep_root);
}

// Points at the dot of ".12" in "part.prt.12". Without a dot and digits at the end it points at
// the terminator, so the result can be used as the place to append.
const char16_t* find_version_suffix(const char16_t* name) {
    const size_t n = btk::u16::length(name);
    size_t i = n;
    while (i > 0 && name[i - 1] >= u'0' && name[i - 1] <= u'9') {
        --i;
    }
    if (i < n && i > 0 && name[i - 1] == u'.') {
        return name + i - 1;
    }
    return name + n;
}

int32_t append_next_version(char16_t* name) {
    if (name == nullptr) {
        return 0;
    }
    // The offset gives a writable pointer into the caller's buffer, which must have room for the
    // new suffix, possibly longer than the old.
    char16_t* suffix = name + (find_version_suffix(name) - name);
    const std::u16string base(name, size_t(suffix - name));
    // The number follows the highest version found, not the suffix given: "bolt.prt.3" becomes
    // "bolt.prt.6" when 5 is the highest.
    const int32_t next = ozm_get_highest_version_low(base.c_str()) + 1;
    const std::u16string text = u"." + btk::u16::from_utf8(std::to_string(next));
    std::copy(text.begin(), text.end(), suffix);
    suffix[text.size()] = 0;
    return next;
}

int16_t parse_short_int_w(const char16_t* text) {
    if (text == nullptr || text[0] == 0) {
        return 0;
    }
    const bool negative = text[0] == u'-';
    const char16_t* p = text + (negative ? 1 : 0);
    // Zero doubles as the answer for bad text, and a leading zero or plus sign is refused.
    if (*p < u'1' || *p > u'9') {
        return 0;
    }
    int32_t value = 0;
    for (; *p; ++p) {
        if (*p < u'0' || *p > u'9') {
            return 0;
        }
        value = value * 10 + (*p - u'0');
        // Stops before the sum can overflow, yet lets 32768 through because -32768 is valid; the
        // last line refuses the positive one.
        if (value > 32768) {
            return 0;
        }
    }
    value = negative ? -value : value;
    return value < -32768 || value > 32767 ? 0 : int16_t(value);
}

int cat_dir_name_ext_vers(const char16_t* dir, int32_t loc_type, const char16_t* name, const char16_t* ext,
                          int32_t version, char16_t* out) {
    if (out == nullptr) {
        return 0;
    }
    const std::u16string own_name = name ? name : u"";
    const bool has_ext = ext && ext[0];
    // This exit leaves out untouched, whereas the later failures empty it.
    if (btk::u16::length(dir) + own_name.size() + (has_ext ? btk::u16::length(ext) + 1 : 0) >
        PFA_NAME_SIZE - 1) {
        return 0;
    }
    std::u16string text = dir ? dir : u"";
    // A folder without a trailing separator is read as a location of loc_type and replaced by the
    // record's own spelling. That may be longer, hence the second length check.
    if (!text.empty() && !pfa_text::IsSep(text.back())) {
        pfa scratch{};
        pfa_init_record(&scratch);
        char16_t location[PFA_NAME_SIZE] = {};
        if (pfa_put_location(&scratch, (text + PFA_SEP).c_str(), loc_type) != PFA_OK ||
            pfa_get_location_string(&scratch, location, nullptr, PfaGetLocationString) != PFA_OK) {
            pfa_clear(&scratch);
            out[0] = 0;
            return 0;
        }
        pfa_clear(&scratch);
        text = location;
    }
    text += own_name;
    if (has_ext) {
        text += u'.';
        text += ext;
    }
    if (text.size() > PFA_NAME_SIZE - 1) {
        out[0] = 0;
        return 0;
    }
    if (version != 0) {
        const std::string suffix = '.' + std::to_string(version);
        // A version that does not fit is left off and the call still answers 1; version 0 adds no
        // suffix.
        if (text.size() + suffix.size() < PFA_NAME_SIZE) {
            text += btk::u16::widen(suffix.c_str());
        }
    }
    btk::u16::copy(out, PFA_NAME_SIZE, btk::u16::view(text.c_str()));
    return 1;
}
