// Lookup of messages by 32-bit id (ID-based files) and by key (the message DB).
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "coretools/bind.h"
#include "coretools/ctwcfun/ct_format.h"
#include "coretools/dbg_err.h"
#include "coretools/msg/internal/msg_state.h"
#include "coretools/msg/msg.h"
#include "coretools/pseudo_translate.h"
#include "coretools/run_mode.h"
#include "coretools/text_origin.h"
#include "coretools/unicode/codepage.h"
#include "coretools/unicode/encoding.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

using namespace msg_detail;

namespace {

// Pairs a class letter with its two-unit prefix. Row 0 is both the entry for -1, meaning no class,
// and the fallback for letters the table lacks, so it must stay first.
struct ClassRow {
    int letter;
    const char16_t* prefix;
};
constexpr ClassRow kClasses[] = {{-1, u"U:"},  {'P', u"P:"}, {'I', u"I:"}, {'W', u"W:"}, {'E', u"E:"},
                                 {'C', u"C:"}, {'D', u"D:"}, {'L', u"L:"}, {'Q', u"Q:"}};

// The size pseudo-translated texts get: the formatting caller's buffer length when it is smaller.
int pseudo_bound(int limit) {
    // A negative current_length counts as no bound. With a limit of 4096, a length of 80 gives 80,
    // while -1 or 5000 gives 4096.
    const int length = state().current_length;
    return length < 0 || length > limit ? limit : length;
}

// Four bytes of a little-endian word as four UTF-16 units of another.
uint64_t widen4(uint64_t bytes) {
    // Each step moves halves apart and masks out the leftover copies: 0x44434241 becomes
    // 0x0000444300004241 and then 0x0044004300420041, which is 'A', 'B', 'C', 'D' in memory order.
    bytes = (bytes | (bytes << 16)) & 0x0000FFFF0000FFFFull;
    return (bytes | (bytes << 8)) & 0x00FF00FF00FF00FFull;
}

// Most message texts are ASCII, which UTF-8 carries unit for unit: they are widened straight into
// the 4,096 units at `out`. `text` ends in a NUL at most `room` bytes on, where its storage ends.
// False, with `out` undefined, for any other byte or a text of 4,096 bytes or more.
bool widen_ascii(char16_t* out, const char* text, size_t room) {
    constexpr uint64_t kLow = 0x0101010101010101ull, kHigh = 0x8080808080808080ull;
    const auto* in = reinterpret_cast<const unsigned char*>(text);
    size_t i = 0;
    while (i < 4096) {
#if defined(__SSE2__)
        // Sixteen bytes at a time while none is the NUL or above ASCII.
        const __m128i zero = _mm_setzero_si128();
        // Both bounds matter: `room` keeps the load inside the text's storage, and 4096 keeps the
        // sixteen units written inside `out`. A shorter tail is left to the steps below.
        while (i + 16 <= room && i + 16 <= 4096) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
            const unsigned high = static_cast<unsigned>(_mm_movemask_epi8(v));
            const unsigned nul = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, zero)));
            // The units past a NUL in the same step are written too; the text ends at the NUL.
            const unsigned before_nul = nul == 0 ? 0xFFFFu : (nul & -nul) - 1;
            // Bytes after the NUL lie outside this text and must not cause a refusal. With the NUL
            // at byte 3, nul & -nul is 8 and the mask is 7, which covers bytes 0 to 2.
            if ((high & before_nul) != 0) {
                return false;
            }
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_unpacklo_epi8(v, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 8), _mm_unpackhi_epi8(v, zero));
            if (nul != 0) {
                return true;
            }
            i += 16;
        }
        if (i == 4096) {
            break;
        }
#endif
        // Eight bytes at a time while none is the NUL or above ASCII.
        if (std::endian::native == std::endian::little && i + 8 <= room) {
            uint64_t word;
            std::memcpy(&word, in + i, sizeof word);
            // The left term finds bytes of 0x80 and up. The right term is nonzero exactly when
            // some byte is zero; a borrow can mark a wrong byte only above a real zero, which does
            // no harm because the whole word is refused either way.
            if (((word & kHigh) | ((word - kLow) & ~word & kHigh)) == 0) {
                const uint64_t units[2] = {widen4(word & 0xFFFFFFFFu), widen4(word >> 32)};
                std::memcpy(out + i, units, sizeof units);
                i += 8;
                continue;
            }
        }
        // On a little-endian machine this is reached when the next word holds a NUL or a high
        // byte, or would pass `room`. That stays true until the function returns, so word steps
        // start only at multiples of eight and never write past unit 4095.
        const unsigned char c = in[i];
        if (c >= 0x80) {
            return false;
        }
        out[i++] = c;
        if (c == 0) {
            return true;
        }
    }
    // 4,096 bytes went by without a NUL. A text of 4,095 bytes still succeeds, with its terminator
    // in the last unit.
    return false;
}

} // namespace

// The buffer needs three units, two for the prefix and one for the terminator. The return value 2
// is where a caller can append the text. 'E' gives "E:", while an unlisted letter such as 'X'
// keeps row 0 and gives "U:".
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
    // Evaluated once, on the first missing entry, so later changes to the environment have no
    // effect. Only the word "true", in any letter case, turns it on.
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

// An id packs three fields: bits 20 to 31 hold the file, 12 to 19 the class letter and 0 to 11 the
// message number. 0x00345007 is message 7 of file 3 with class 'E'. The text goes to a buffer of
// the calling thread, which that thread's next call overwrites, so a caller that keeps it must
// copy it. On failure the return value is 0 and the buffer holds an error text.
extern "C" int msg_translate(int32_t id, char16_t** text) {
    thread_local char16_t buffer[4096];
    *text = buffer;
    // The mask drops the sign bits that shifting a negative id brings in.
    int32_t file = (id >> 20) & 0xFFF;
    int32_t number = id & 0xFFF;
    State& s = state();
    // The order matters: the range check guards the index, and msg_read_ID_file is called only for
    // a file that has a path.
    bool known = static_cast<size_t>(file) < s.id_files.size() &&
                 !s.id_files[static_cast<size_t>(file)].path.empty() && msg_read_ID_file(file);
    if (known) {
        const IdFile& f = s.id_files[static_cast<size_t>(file)];
        // Numbers start at 1, and a negative offset marks a number without a text.
        if (number >= 1 && number <= f.highest && f.offsets[static_cast<size_t>(number)] >= 0) {
            const auto offset = static_cast<size_t>(f.offsets[static_cast<size_t>(number)]);
            const int32_t mode = run_mode_get();
            // Mode 43 skips the shortcut because the file name has to go in front of the text.
            // When widen_ascii fails it may have filled part of the buffer, which the conversion
            // below overwrites from the start.
            if (!btk_unicode_mode() || mode == 43 ||
                !widen_ascii(buffer, f.text.c_str() + offset, f.text.size() - offset)) {
                std::string_view narrow = f.text.c_str() + offset;
                if (narrow.size() >= 4096) {
                    dbg_err_crash("msg_translate", "message %d of file %d is 4,096 bytes or longer; cut",
                                  number, file);
                    narrow = narrow.substr(0, 4095);
                }
                std::u16string wide;
                if (btk_unicode_mode()) {
                    wide = btk::u16::from_utf8(narrow);
                } else {
                    std::vector<char16_t> legacy(narrow.size() + 1);
                    wide = strtows(legacy.data(), std::string(narrow).c_str());
                }
                if (mode == 43) {
                    // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so the
                    // whole path is used. A path ending in "/a.txt" with the text "Hello" gives
                    // "a.txt.msg_Hello".
                    wide = btk::u16::from_utf8(f.path.substr(f.path.find_last_of('/') + 1)) + u".msg_" + wide;
                }
                btk::u16::copy(buffer, 4096, wide);
            }
            if (mode == 744) {
                msg_pseudo_translate(buffer, buffer, pseudo_bound(4096));
            }
            return 1;
        }
    }
    char error[512];
    if (known) {
        const std::string& path = s.id_files[static_cast<size_t>(file)].path;
        std::snprintf(error, sizeof error, "msg_translate: ERROR: message %d not found in file %d (\"%s\")",
                      number, file, path.substr(path.find_last_of('/') + 1).c_str());
    } else {
        std::snprintf(error, sizeof error, "msg_translate: ERROR: message file %d not found", file);
    }
    btk::u16::copy(buffer, 4096, btk::u16::from_utf8(error));
    // Run mode 0 prints nothing; the caller just gets 0 and the error text in the buffer.
    if (run_mode_get() != 0) {
        ct_printf("%s. ", error);
        if (run_mode_is_regression()) {
            report_missing_trans_entry(buffer, u"message file");
        } else {
            ct_printf("\n");
        }
    }
    return 0;
}

// Ordinary modes return the DB's own text, but modes 744, 43 and 6742571 return the static
// `result`, which the next such lookup overwrites. The class letter comes from the entry found,
// and `class_out` may be null. `report` governs only the messages about a missing key; an empty DB
// is reported regardless.
extern "C" const char16_t* msg_find_by_key(const char16_t* key, int* class_out, int report) {
    static char16_t result[263];
    // The UI's trail code binds its comment writer before the first lookup.
    static const ozm_bound_fn trail_comment =
        ozm_is_bound("trl_comment_ws") ? ozm_call("trl_comment_ws") : nullptr;
    State& s = state();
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
            // The label's eleven units and at most 245 of the key make a line of no more than 256;
            // the text line works out the same.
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
            // The prefix takes 2 of the 263 units and leaves 261: up to 260 for the text and one
            // for the terminator.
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

// `by_id` decides what `key` points to: an int32_t id when it is nonzero, otherwise a
// NUL-terminated UTF-8 string. None of the three outputs may be null. They are reset first and
// stay so on failure; the error text that msg_translate leaves in its buffer is not passed on.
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
        // Class bits of 0 become -1, the value msg_class_prefix maps to "U:".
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
    // The tracker is given the address of the caller's key, and *id_out stays -1 because a key
    // lookup has no id.
    text_origin_track(text, TEXT_ORIGIN_KEY, reinterpret_cast<intptr_t>(key), nullptr);
    return 1;
}

// Passes 0 for `report`, so a key missing from a loaded DB just gives null. The result lies in a
// static buffer that the next successful call overwrites.
extern "C" const char* msg_key_to_narrow_text(const char* key) {
    // A UTF-16 unit needs at most three bytes of UTF-8, so a text of 259 units, 777 bytes, fits
    // with its terminator. Longer output is cut at 779 bytes.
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
