// Lookup of messages by 32-bit id (ID-based files) and by key (the message DB).
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "coretools/bind.h"
#include "coretools/ctwcfun/ct_format.h"
#include "coretools/dbg_err.h"
#include "coretools/lang/lang.h"
#include "coretools/pseudo_translate.h"
#include "coretools/run_mode.h"
#include "coretools/text_origin.h"
#include "coretools/unicode/codepage.h"
#include "coretools/unicode/encoding.h"
#include "msgcat/internal/msg_state.h"
#include "msgcat/msg.h"
#include "pfa/pfa_name.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

using namespace msg_detail;

namespace {

struct ClassRow {
    int letter;
    const char16_t* prefix;
};
constexpr ClassRow kClasses[] = {{-1, u"U:"},  {'P', u"P:"}, {'I', u"I:"}, {'W', u"W:"}, {'E', u"E:"},
                                 {'C', u"C:"}, {'D', u"D:"}, {'L', u"L:"}, {'Q', u"Q:"}};

// The size pseudo-translated texts get: the formatting caller's buffer length when it is smaller.
int pseudo_bound(int limit) {
    const int length = state().current_length;
    return length < 0 || length > limit ? limit : length;
}

} // namespace

extern "C" int msg_class_prefix(int class_letter, char16_t* buffer) {
    const ClassRow* row = &kClasses[0];
    for (int i = 8; i >= 0; --i) {
        if (kClasses[i].letter == class_letter) {
            row = &kClasses[i];
            break;
        }
    }
    std::u16string prefix(row->prefix);
    btk::u16::copy(buffer, 3, prefix);
    return static_cast<int>(prefix.size());
}

extern "C" int report_missing_trans_entry(const char16_t* item, const char16_t* source) {
    dbg_info_msg("MISSING_TRANS_ENTRY", "Item '%s' is missing from the language version of %s",
                 btk::u16::to_utf8(item).c_str(), btk::u16::to_utf8(source).c_str());
    static const bool crash = [] {
        const char* v = std::getenv("CRASH_ON_MISSING_TRANS_ENTRY");
        bool on = v != nullptr && std::strlen(v) >= 1 && std::strlen(v) <= 31 && strcasecmp(v, "true") == 0;
        if (on) {
            dbg_info_msg("report_missing_trans_entry", "Crash on missing translation entries enabled.");
        }
        return on;
    }();
    if (crash) {
        dbg_err_crash("report_missing_trans_entry",
                      "Missing translation entry, forcing application to crash.");
    }
    return 1;
}

void msg_detail::widen_id_texts(IdFile& f) {
    f.wide.clear();
    f.wide_texts.assign(static_cast<size_t>(f.highest) + 1, IdFile::WideText{});
    for (int32_t i = 1; i <= f.highest; ++i) {
        const int32_t offset = f.offsets[static_cast<size_t>(i)];
        if (offset < 0) {
            continue;
        }
        const std::string_view narrow = f.text.c_str() + offset;
        if (narrow.size() >= 4096) {
            continue;
        }
        IdFile::WideText& w = f.wide_texts[static_cast<size_t>(i)];
        w.at = static_cast<uint32_t>(f.wide.size());
        // ASCII is its own UTF-16, unit for unit.
        if (std::all_of(narrow.begin(), narrow.end(),
                        [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
            f.wide.append(narrow.begin(), narrow.end());
        } else {
            f.wide += btk::u16::from_utf8(narrow);
        }
        w.length = static_cast<uint32_t>(f.wide.size() - w.at);
        f.wide += u'\0';
    }
}

namespace {

// The name component of an ID-based file (no folder, no extension), as its messages name it.
std::string id_file_name(const IdFile& f) {
    char name[PFA_NAME_SIZE * 4] = {};
    if (f.file != nullptr && pfa_get_name_mb(f.file, name) == PFA_OK) {
        return name;
    }
    std::string leaf = f.path.substr(f.path.find_last_of('/') + 1);
    return leaf.substr(0, leaf.find_last_of('.'));
}

// The texts msg_translate converts when it is called, and its errors; out of line, so that the
// common path keeps a small frame.
[[gnu::noinline]] int translate_at_call(int32_t file, int32_t number, char16_t* buffer) {
    State& s = state();
    bool known = static_cast<size_t>(file) < s.id_files.size() &&
                 !s.id_files[static_cast<size_t>(file)].path.empty() && msg_read_ID_file(file);
    if (known) {
        const IdFile& f = s.id_files[static_cast<size_t>(file)];
        if (number >= 1 && number <= f.highest && f.offsets[static_cast<size_t>(number)] >= 0) {
            std::string_view narrow = f.text.c_str() + f.offsets[static_cast<size_t>(number)];
            if (narrow.size() >= 4096) {
                raise_noncontinuable();
            }
            std::u16string wide;
            if (btk_unicode_mode()) {
                wide = btk::u16::from_utf8(narrow);
            } else {
                std::vector<char16_t> legacy(narrow.size() + 1);
                wide = strtows(legacy.data(), std::string(narrow).c_str());
            }
            const int32_t mode = run_mode_get();
            if (mode == 43) {
                wide = btk::u16::from_utf8(id_file_name(f)) + u".msg_" + wide;
            }
            btk::u16::copy(buffer, 4096, wide);
            if (mode == 744) {
                msg_pseudo_translate(buffer, buffer, pseudo_bound(4096));
            }
            return 1;
        }
    }
    char error[512];
    const std::string name = known ? id_file_name(s.id_files[static_cast<size_t>(file)]) : std::string();
    if (known) {
        std::snprintf(error, sizeof error, "msg_translate: ERROR: message %d not found in file %d (\"%s\")",
                      number, file, name.c_str());
    } else {
        std::snprintf(error, sizeof error, "msg_translate: ERROR: message file %d not found", file);
    }
    btk::u16::copy(buffer, 4096, btk::u16::from_utf8(error));
    if (run_mode_get() != 0) {
        ct_printf("%s. ", error);
        if (run_mode_is_regression()) {
            // An English session has every text: a missing one is a fault of the run.
            if (lang_get_language() == 0) {
                raise_noncontinuable();
            }
            report_missing_trans_entry(buffer, btk::u16::from_utf8(name).c_str());
        } else {
            ct_printf("\n");
        }
    }
    return 0;
}

} // namespace

extern "C" int msg_translate(int32_t id, char16_t** text) {
    thread_local char16_t buffer[4096];
    *text = buffer;
    const int32_t file = (id >> 20) & 0xFFF;
    const int32_t number = id & 0xFFF;
    // The state lives as long as the process: the lookups take it once, not at every call.
    static const State& s = state();
    // Most texts were converted when their file was read; run mode 43 marks them at the call.
    if (static_cast<size_t>(file) < s.id_files.size()) {
        const IdFile& f = s.id_files[static_cast<size_t>(file)];
        const IdFile::WideText w = static_cast<size_t>(number) < f.wide_texts.size()
                                       ? f.wide_texts[static_cast<size_t>(number)]
                                       : IdFile::WideText{};
        if (const int32_t mode = run_mode_current(); w.length != IdFile::kUnconverted && mode != 43) {
            std::char_traits<char16_t>::copy(buffer, f.wide.data() + w.at, w.length + 1);
            if (mode == 744) {
                msg_pseudo_translate(buffer, buffer, pseudo_bound(4096));
            }
            return 1;
        }
    }
    return translate_at_call(file, number, buffer);
}

extern "C" const char16_t* msg_find_by_key(const char16_t* key, int* class_out, int report) {
    static char16_t result[263];
    // The UI's trail code binds its comment writer before the first lookup.
    static const auto trail_comment = ozm_bound_or_null<int (*)(const char16_t* line)>("trl_comment_ws");
    static const State& s = state();
    if (class_out != nullptr) {
        *class_out = -1;
    }
    if (s.db.empty()) {
        std::string narrow = btk::u16::to_utf8(key);
        ct_printf("Message DB wasn't loaded.\nMessage not found : %s\n", narrow.c_str());
        std::printf("Please check text tree.\n");
        msg_append_error(
            btk::u16::from_utf8("\nMessage DB wasn't loaded.\nMessage Not Found:\n  " + narrow + "\n")
                .c_str());
        msg_close_error_log();
        if (run_mode_is_regression()) {
            raise_noncontinuable();
        }
        return nullptr;
    }
    const char16_t* bare = strip_class(key);
    if (const KeyHit found = s.index.find(s.db, bare); found.key != nullptr) {
        if (s.db_trail && trail_comment != nullptr) {
            std::u16string key_line = u"MSG_DB KEY " + std::u16string(found.key).substr(0, 245);
            std::u16string text_line = u"MSG_DB MSG " + std::u16string(found.text).substr(0, 245);
            trail_comment(key_line.c_str());
            trail_comment(text_line.c_str());
        }
        const int letter = found.letter;
        if (class_out != nullptr) {
            *class_out = letter;
        }
        switch (run_mode_get()) {
        case 744:
            msg_pseudo_translate(result, found.text, pseudo_bound(263));
            return result;
        case 43:
            btk::u16::copy(result, 263, u"hash-based_" + std::u16string(found.text));
            return result;
        case 6742571: {
            int n = msg_class_prefix(letter, result);
            btk::u16::copy(result + n, 263 - static_cast<size_t>(n),
                           std::u16string(found.text).substr(0, 260));
            return result;
        }
        default:
            return found.text;
        }
    }
    if (report && run_mode_get() != 0) {
        report_missing_trans_entry(key, u"hash-based message lookup");
        msg_append_error(
            btk::u16::from_utf8("Message '" + btk::u16::to_utf8(key) + "' not found.\n").c_str());
        msg_close_error_log();
    }
    return nullptr;
}

extern "C" int msg_lookup(int by_id, const void* key, int* class_out, const char16_t** text,
                          int32_t* id_out) {
    *class_out = -1;
    *text = nullptr;
    *id_out = -1;
    if (by_id) {
        int32_t id = *static_cast<const int32_t*>(key);
        char16_t* found = nullptr;
        if (!msg_translate(id, &found)) {
            return 0;
        }
        int letter = (id >> 12) & 0xFF;
        *class_out = letter == 0 ? -1 : letter;
        *text = found;
        *id_out = id;
        text_origin_track(text, TEXT_ORIGIN_ID, id, nullptr);
        return 1;
    }
    std::u16string wide = btk::u16::from_utf8(static_cast<const char*>(key));
    *text = msg_find_by_key(wide.c_str(), class_out, 1);
    if (*text == nullptr) {
        return 0;
    }
    text_origin_track(text, TEXT_ORIGIN_KEY, reinterpret_cast<intptr_t>(key), nullptr);
    return 1;
}

extern "C" const char* msg_key_to_narrow_text(const char* key) {
    static char result[780];
    std::u16string wide = btk::u16::from_utf8(key).substr(0, 259);
    const char16_t* text = msg_find_by_key(wide.c_str(), nullptr, 0);
    if (text == nullptr) {
        return nullptr;
    }
    std::string narrow = btk::u16::to_utf8(text);
    size_t n = std::min(narrow.size(), sizeof result - 1);
    std::memcpy(result, narrow.data(), n);
    result[n] = 0;
    return result;
}
