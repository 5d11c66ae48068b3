// Start-up of the message system: the index, the three catalogue kinds, the message DB and the
// message error log.
#include "basictk/baselib/threadlibsrc/threadlib.h"
#include "basictk/rtlcore/srcwrappers/status.h"
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "basictk/rtlcore/srcwrappers/wrappers.h"
#include "coretools/build_code.h"
#include "coretools/ctwcfun/ct_format.h"
#include "coretools/ctwcfun/ct_wcs.h"
#include "coretools/ctwcfun/redir_printf.h"
#include "coretools/dbg_err.h"
#include "coretools/msg/internal/key_units.h"
#include "coretools/msg/internal/msg_state.h"
#include "coretools/msg/msg.h"
#include "coretools/run_mode.h"
#include "coretools/unicode/codepage.h"
#include "coretools/unicode/encoding.h"
#include "coretools/unicode/entry_points.h"
#include "coretools/unicode/utf8_utf16.h"
#include "coretools/unicode/wide_tables.h"
#include "pfa/pfa_dir.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace msg_detail;

namespace {

constexpr const char* kCmpList =
    "CURRENT_DIR,PROJ_LANG_TEXT_DIR,PROJ_TEXT_DIR,CUSTOM_LOCALE_FONT_DIR,"
    "OZM_LANG_TEXT_DIR,OZM_TEXT_DIR,MACHINE_LANG_TEXT_DIR,MACHINE_TEXT_DIR,OZM_FONT_DIR";
// Text catalogues are also looked for in USER_TEXT_DIR but not in MACHINE_TEXT_DIR; for compiled
// ones it is the other way round.
constexpr const char* kTextList =
    "CURRENT_DIR,PROJ_LANG_TEXT_DIR,PROJ_TEXT_DIR,USER_TEXT_DIR,CUSTOM_LOCALE_FONT_DIR,"
    "OZM_LANG_TEXT_DIR,OZM_TEXT_DIR,MACHINE_LANG_TEXT_DIR,OZM_FONT_DIR";
// With message translation off the language text folders are left out.
constexpr const char* kCmpListUntranslated =
    "CURRENT_DIR,PROJ_TEXT_DIR,CUSTOM_LOCALE_FONT_DIR,OZM_TEXT_DIR,MACHINE_TEXT_DIR,OZM_FONT_DIR";
// Besides the language folders, OZM_FONT_DIR is absent here, although kTextList has it.
constexpr const char* kTextListUntranslated =
    "CURRENT_DIR,PROJ_TEXT_DIR,USER_TEXT_DIR,CUSTOM_LOCALE_FONT_DIR,OZM_TEXT_DIR";

// Picks the folder list by file kind and by the current translation setting. The setting is read
// at each call, so it must be in place before loading starts.
const char* search_list(bool compiled) {
    if (get__msg_trans() != 0) {
        return compiled ? kCmpList : kTextList;
    }
    return compiled ? kCmpListUntranslated : kTextListUntranslated;
}

// Guards log_file. It is not recursive, so msg_append_error and msg_close_error_log each take and
// release it on their own and neither may call the other while holding it.
std::mutex log_mutex;
// Opened by the first msg_append_error and kept open until msg_close_error_log; null means closed.
FILE* log_file = nullptr;

// The fixed 92-byte start of a binary catalogue: a nine-character tag, then decimal fields at
// offsets 10, 30, 50 and 70. What a field means depends on the tag, so load_hash_file and
// load_id_file read the same offsets differently.
struct Header {
    char bytes[93] = {};
    // Leading blanks are skipped and parsing stops at the first non-digit, so a blank-padded field
    // needs no terminator of its own, and release text after the number at offset 70 does no harm.
    long number(int offset) const { return std::strtol(bytes + offset, nullptr, 10); }
    std::string tag() const { return std::string(bytes, 9); }
};

// A compiled file's DB size sizes the message DB before anything else is read; a DB of more slots
// than the file has bytes is no size a compiler writes, and allocating it could exhaust memory.
bool db_size_fits(long slots, size_t file_size) {
    // The negative case is ruled out first because the cast to unsigned would turn it into a huge
    // value.
    return slots >= 0 && static_cast<unsigned long>(slots) <= file_size;
}

// False only says that the file is too short for a binary header; msg_addfile then treats it as a
// source file. Whether a longer file is binary is decided by its tag.
bool read_header(const std::string& bytes, Header& h) {
    if (bytes.size() < 92) {
        return false;
    }
    std::memcpy(h.bytes, bytes.data(), 92);
    h.bytes[9] = 0;
    // Ends the last field, so that number(70) and msg_check_release, which scans for a terminator,
    // stay inside the header.
    h.bytes[90] = 0;
    return true;
}

// A refused entry is reported like a compile error: printed and kept in msgerror.txt, without
// stopping start-up.
void report_refusal(const std::u16string& text) {
    // This path does not set errors_logged, which is what lets start-up go on; log_error is the
    // variant that ends it.
    std::string narrow = btk::u16::to_utf8(text);
    std::fputs(narrow.c_str(), stdout);
    if (FILE* out = std::fopen("msgerror.txt", "ab"); out != nullptr) {
        std::fputs(narrow.c_str(), out);
        std::fclose(out);
    }
}

// Reports an error that ends start-up: msg_append_error sets errors_logged, and load_catalogues
// checks that flag once the catalogues are loaded. Closing at once puts the line on disk and lets
// report_refusal open the same file by itself.
void log_error(const std::u16string& text) {
    msg_append_error(text.c_str());
    msg_close_error_log();
}

std::u16string wformat(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The format and its arguments are UTF-8; the result is converted as a whole. Output past 2,047
// bytes is cut off by vsnprintf.
std::u16string wformat(const char* format, ...) {
    char buffer[2048];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return btk::u16::from_utf8(buffer);
}

// Stores a copy in state().strings and gives a pointer to it. The DB's slots hold only such
// pointers, so the strings must live as long as the DB; start_loading clears the two together.
const char16_t* keep(const std::u16string& text) {
    return state().strings.emplace_back(text).c_str();
}

// Reports why a catalogue is not taken. It does not leave the loader, so each caller returns right
// after it.
bool refuse(const std::string& name, const char* why) {
    fatal_error("msg_load", "Message file %s refused: %s", name.c_str(), why);
    return false;
}

// A binary catalogue's text whose placeholders do not pass the checker is reported; it stays, as no
// original is known to fall back to.
void check_binary_text(const std::string& name, const std::u16string& text) {
    std::string narrow = btk::u16::to_utf8(text);
    if (msg_check_format(narrow.c_str(), 0) > 0) {
        fatal_error("msg_load", "Message file %s: bad placeholders in \"%s\"", name.c_str(), narrow.c_str());
    }
}

// The legacy running mode keeps compiled texts as the session's EUC wide text. The conversion buffer
// holds 1,041 units and a terminator; a longer text fails the conversion and stays as it is.
constexpr int32_t kEucUnits = 1042;

std::u16string revert_to_euc(const std::string& name, long j, const std::u16string& key,
                             const std::u16string& text) {
    char16_t out[kEucUnits];
    // Converts the first `units` units of the text. The capacity counts the terminator: 10 units
    // get 11, while 1,041 or more get the full 1,042.
    auto convert = [&](int32_t units, int32_t* length, int32_t* lossy) {
        int32_t capacity = std::min(units + 1, kEucUnits);
        return btk_wcs_to_legacy(out, capacity, length, text.data(), units, 0, lossy);
    };
    int32_t units = static_cast<int32_t>(text.size());
    int32_t length = 0, lossy = 0;
    int32_t status = convert(units, &length, &lossy);
    if (status == 0) {
        // The reported length is held within the buffer before it is used to build the string.
        std::u16string converted(out, static_cast<size_t>(std::clamp(length, 0, kEucUnits - 1)));
        if (lossy != 0) {
            dbg_err_crash(
                "msg_load_hash_file",
                "untranslatable Unicode wchar, file %s, msg %ld. conversion before this point yields %s",
                name.c_str(), j, btk::u16::to_utf8(converted).c_str());
        }
        return converted;
    }
    // Converts ever longer prefixes and prints each status, so the first k with a changed status
    // points at the unit that stops the conversion.
    for (int32_t k = 1; k <= std::min(units, kEucUnits - 1); ++k) {
        int32_t n = 0, l = 0;
        ct_printf("%3d wchar_t: status %3d\n", k, convert(k, &n, &l));
    }
    dbg_err_crash("msg_load_hash_file", "revert-to-EUC failed: file %s msg %ld key '%s', error %d",
                  name.c_str(), j, btk::u16::to_utf8(key).c_str(), status);
    return text;
}

// The multibyte form of a text and back, in the running mode; a text that does not survive it was
// written wrongly.
std::u16string round_trip(const std::u16string& text) {
    // Four bytes for each unit and one for the terminator; UTF-8 needs at most three for a single
    // UTF-16 unit, and four for a surrogate pair.
    std::vector<char> narrow(text.size() * 4 + 1);
    if (btk_unicode_mode()) {
        int32_t length = 0;
        if (btkStrWideToMultibyte(narrow.data(), static_cast<int32_t>(narrow.size()), &length, text.c_str(),
                                  static_cast<int32_t>(text.size())) != 0) {
            // An empty result differs from any text that has characters, so msgfile_doublecheck
            // counts a failed conversion as a mismatch.
            return {};
        }
    } else {
        wstostr(narrow.data(), text.c_str(), 0);
    }
    return ct_mbs_to_wcs_ring(narrow.data());
}

// Checks a compiled file's texts by converting each to multibyte form and back. It runs after
// revert_to_euc, so in the legacy mode it sees the converted texts, and before anything is put
// into the DB.
void msgfile_doublecheck(const std::vector<std::u16string>& texts) {
    bool debug = run_mode_is_active(1958);
    int mismatches = 0;
    for (const std::u16string& text : texts) {
        if (text.size() > static_cast<size_t>(STR_LEN)) {
            fatal_error("str_ret", "string \"%s\" is longer than STR_LEN", btk::u16::to_utf8(text).c_str());
        }
        std::u16string back = round_trip(text);
        if (back == text) {
            continue;
        }
        ++mismatches;
        if (!debug) {
            // One mismatch is enough for the report below; only the debug run goes on, to dump and
            // count them all.
            break;
        }
        const auto* stored = reinterpret_cast<const unsigned char*>(text.c_str());
        const auto* returned = reinterpret_cast<const unsigned char*>(back.c_str());
        size_t returned_bytes = back.size() * 2;
        for (size_t k = 0; k < text.size() * 2; ++k) {
            // The returned text may be shorter than the stored one; bytes past its end are shown
            // as 00.
            unsigned other = k < returned_bytes ? returned[k] : 0;
            if ((k + 1) % 4 == 0) {
                ct_printf("%c   %02x   %02x   %016p\n", stored[k], stored[k], other,
                          static_cast<const void*>(stored + k));
            } else {
                ct_printf("    %02x   %02x   %016p\n", stored[k], other,
                          static_cast<const void*>(stored + k));
            }
        }
        ct_printf("\n");
    }
    if (mismatches > 0) {
        if (debug) {
            ct_printf("msgfile_doublecheck: mismatch in %d messages.\n", mismatches);
        }
        dbg_err_crash("msgfile_doublecheck", "Incorrectly generated message.cmp");
    }
}

// Loads a compiled catalogue: the header, then `units` 16-bit units of zero-terminated strings,
// then 12-byte index entries of key offset, text offset and DB slot. Sizes and offsets are checked
// first, next the strings are copied out and converted, and only the last loop writes to the DB,
// so a refused file leaves no entries behind.
void load_hash_file(const std::string& name, const std::string& bytes, const Header& h) {
    long strings = h.number(10);
    long units = h.number(30);
    long index_size = h.number(50);
    long slots = h.number(70);
    if (!msg_check_release(h.bytes + 70)) {
        fatal_error("msg_load_hash_file:", "Message file %s and Ozm/E are different versions.", name.c_str());
        return;
    }
    // Each field is held against the bytes after the header before any product or sum is formed.
    const long room = static_cast<long>(bytes.size()) - 92;
    // Keys and texts are counted together, two strings to a message. With 4 strings, 20 units and
    // an index of 24 bytes there are 2 entries, and the file needs at least 92 + 40 + 24 = 156
    // bytes.
    long entries = strings / 2;
    // The order matters: units is limited to half the room before units * 2 is formed, and the
    // index is then held against what the text block leaves.
    if (strings < 0 || units < 1 || units > room / 2 || index_size < 0 || index_size > room - units * 2 ||
        index_size % 12 != 0 || entries != index_size / 12 || !db_size_fits(slots, bytes.size())) {
        refuse(name, "sizes do not match the file");
        return;
    }
    // Reads a unit low byte first, whatever the host's byte order. The index must be below
    // `units`; nothing is checked here.
    auto unit = [&](long i) {
        size_t at = 92 + static_cast<size_t>(i) * 2;
        return static_cast<char16_t>(static_cast<unsigned char>(bytes[at]) |
                                     (static_cast<unsigned char>(bytes[at + 1]) << 8));
    };
    // With a zero in the last unit, string_at stops inside the block for every offset below
    // `units`.
    if (unit(units - 1) != 0) {
        refuse(name, "text block not terminated");
        return;
    }
    // Field 0 is the key offset, 1 the text offset, 2 the slot, each stored low byte first: the
    // bytes 2C 01 00 00 give 300.
    auto word = [&](long entry, int field) {
        size_t at = 92 + static_cast<size_t>(units) * 2 + static_cast<size_t>(entry) * 12 + field * 4;
        uint32_t v = 0;
        for (int k = 3; k >= 0; --k) {
            v = (v << 8) | static_cast<unsigned char>(bytes[at + k]);
        }
        return static_cast<int32_t>(v);
    };
    auto string_at = [&](int32_t offset) {
        std::u16string s;
        for (long i = offset; unit(i) != 0; ++i) {
            s += unit(i);
        }
        return s;
    };
    State& s = state();
    // A stored slot is only right for the DB size the file was compiled for. That holds while a
    // single compiled file set the size (precomputed_usable), and no earlier file may have filled
    // slots already.
    bool stored = s.precomputed_usable && s.first_file;
    int32_t previous = -1;
    for (long j = 0; j < entries; ++j) {
        int32_t key = word(j, 0), text = word(j, 1), slot = word(j, 2);
        // Key offsets must strictly rise, so two entries cannot share one key string.
        if (key < 0 || text < 0 || key >= units || text >= units || key <= previous) {
            refuse(name, "offset out of range or out of order");
            return;
        }
        // Slots are checked only when they will be used; otherwise msg_getplace finds the place
        // and the stored value is ignored.
        if (stored && (slot < 0 || static_cast<size_t>(slot) >= s.db.size())) {
            refuse(name, "slot outside the message DB");
            return;
        }
        previous = key;
    }
    std::vector<std::u16string> keys, texts;
    for (long j = 0; j < entries; ++j) {
        keys.push_back(string_at(word(j, 0)));
        texts.push_back(string_at(word(j, 1)));
        if (!btk_unicode_mode()) {
            texts.back() = revert_to_euc(name, j, keys.back(), texts.back());
        }
    }
    msgfile_doublecheck(texts);
    std::u16string file_name = btk::u16::from_utf8(name);
    for (long j = 0; j < entries; ++j) {
        check_binary_text(name, texts[static_cast<size_t>(j)]);
        const std::u16string& key = keys[static_cast<size_t>(j)];
        // A stored slot that is already taken, as when two entries name the same one, is not
        // overwritten: the key is then placed by probing. The last argument takes the place of a
        // line number in a duplicate report.
        int slot = stored && s.db[word(j, 2)].key == nullptr
                       ? word(j, 2)
                       : msg_getplace(key.c_str(), file_name.c_str(), 2 * j);
        s.db[slot] = {keep(key), keep(texts[static_cast<size_t>(j)])};
    }
}

// Checks an ID-based catalogue's header, enters it in the id_files table under its file number and
// reads it at once. These messages are found by number and never enter the message DB.
void load_id_file(const std::string& name, const std::string& path, const Header& h, size_t file_size) {
    if (!msg_check_release(h.bytes + 70)) {
        fatal_error("msg_load_ID_file:", "Message file %s and Ozm/E are different versions.", name.c_str());
        return;
    }
    long number = h.number(70);
    if (number < 0 || number > 4095) {
        refuse(name, "file number outside 0 - 4095");
        return;
    }
    // Every index line takes at least its newline, and index and texts follow the header.
    const long room = static_cast<long>(file_size) - 92;
    const long highest = h.number(10), text_size = h.number(30), index_size = h.number(50);
    // The index has highest + 1 lines, entry 0 included, hence `highest` must stay below the room.
    // A text size below 1 passes here and is turned down by msg_read_ID_file.
    if (highest < 0 || highest >= room || highest >= INT32_MAX || index_size < 0 || index_size > room ||
        text_size > room - index_size) {
        refuse(name, "sizes do not match the file");
        return;
    }
    State& s = state();
    if (static_cast<size_t>(number) >= s.id_files.size()) {
        size_t old = s.id_files.size();
        // Grows in steps of eight to the first multiple above the number: file 7 gives 8 entries,
        // file 8 gives 16, file 19 gives 24.
        s.id_files.resize((static_cast<size_t>(number) / 8 + 1) * 8);
        if (run_mode_get() == 1958) {
            ct_printf("msg_load_ID_file:: fileID = %d : file-tbl-size = %d : incr = %d\n",
                      static_cast<int>(number), static_cast<int>(old),
                      static_cast<int>(s.id_files.size() - old));
        }
    }
    if (run_mode_get() == 1958) {
        ct_printf("msg_load_ID_file:: File with ID %d being loaded\n", static_cast<int>(number));
    }
    // Taken only after the resize, which may move the entries and leave an earlier reference
    // dangling.
    IdFile& entry = s.id_files[static_cast<size_t>(number)];
    if (entry.loaded) {
        fatal_error("msg_load_ID_file:", "The file with ID == [%d] is already loaded\n",
                    static_cast<int>(number));
        return;
    }
    entry = IdFile{};
    entry.path = path;
    entry.highest = static_cast<int32_t>(highest);
    // One less than the position of the text block, which starts at 92 + index size. Index values
    // count from this base: with an index of 50 bytes the base is 141, the text starts at byte
    // 142, and the value 141 means text offset 0.
    entry.base = index_size + 91;
    entry.text_size = text_size;
    if (!msg_read_ID_file(static_cast<int32_t>(number))) {
        // A file that failed to read gives its number back, so another file with the same number
        // can still be loaded.
        entry = IdFile{};
    }
}

// The legacy running mode keeps ID-based texts in the session's legacy encoding.
void revert_id_texts(int32_t number, IdFile& f) {
    std::string out(static_cast<size_t>(f.text_size), '\0');
    size_t at = 0;
    for (int32_t i = 1; i <= f.highest; ++i) {
        int32_t& offset = f.offsets[static_cast<size_t>(i)];
        if (offset < 0) {
            continue;
        }
        const char* in = f.text.c_str() + offset;
        int32_t in_length = static_cast<int32_t>(std::strlen(in));
        int32_t length = 0, lossy = 0, status = 0;
        // Runs at most twice: a buffer overflow enlarges `out` and tries once more, and the second
        // status stands whatever it is.
        for (bool grown = false;; grown = true) {
            // One byte stays for the terminator, so a converter that adds none still leaves a text.
            int32_t room = static_cast<int32_t>(out.size() - at) - 1;
            status = room < 1 ? static_cast<int32_t>(BTK_E_BUFFER_OVERFLOW)
                              : btk_mbs_to_enc(ENC_T_SESSION_LEGACY, out.data() + at, room, &length, in,
                                               in_length, 0, &lossy);
            if (status != BTK_E_BUFFER_OVERFLOW || grown) {
                break;
            }
            // No legacy text is longer than four bytes for each byte of its UTF-8 form.
            out.resize(std::max(static_cast<size_t>(static_cast<double>(out.size()) * 1.1),
                                at + 4 * static_cast<size_t>(in_length) + 2),
                       '\0');
        }
        if (status != 0) {
            // A message that cannot be converted becomes an empty text, which keeps its offset
            // valid.
            length = 0;
            if (run_mode_get() == 1958) {
                // Converts prefixes of one byte, two bytes and so on, printing each status, to
                // show where in the message the conversion fails.
                for (int32_t k = 1; k <= in_length; ++k) {
                    std::string scratch(4 * static_cast<size_t>(k) + 2, '\0');
                    int32_t n = 0, l = 0;
                    int32_t again =
                        btk_mbs_to_enc(ENC_T_SESSION_LEGACY, scratch.data(),
                                       static_cast<int32_t>(scratch.size()) - 1, &n, in, k, 0, &l);
                    ct_printf("%3d Uchar: status %3d ", k, again);
                    for (int32_t b = 0; b < k; ++b) {
                        ct_printf(" %2x", static_cast<unsigned char>(in[b]));
                    }
                    ct_printf("\n");
                }
            }
            dbg_err_crash("msg_read_ID_file", "revert of file %d msg %d to EUC failed, error %d", number, i,
                          status);
        } else if (lossy != 0) {
            dbg_err_crash(
                "msg_read_ID_file",
                "untranslatable Unicode char, file %d, msg %d. conversion before this point yields %s",
                number, i, std::string(out.data() + at, static_cast<size_t>(length)).c_str());
        }
        // After the loop at least one byte is free behind `at`, so the upper bound is never
        // negative and the terminator always fits.
        length = std::clamp<int32_t>(length, 0, static_cast<int32_t>(out.size() - at) - 1);
        out[at + static_cast<size_t>(length)] = 0;
        offset = static_cast<int32_t>(at);
        at += static_cast<size_t>(length) + 1;
    }
    f.text = std::move(out);
}

// Prints each placeholder error of a translation with a caret under its column, to the console and
// to msgerror.txt. It goes by the errors found by its own msg_check_format call, so no other text
// may be checked before the loop has read them.
void compile_report(const std::string& file, int line, const std::u16string& translation) {
    std::string text = btk::u16::to_utf8(translation);
    char prefix[600];
    std::snprintf(prefix, sizeof prefix, "   %s(%-d): ", file.c_str(), line);
    FILE* out = std::fopen("msgerror.txt", "ab");
    std::string report = "\n**** " + file + " Compile Errors ****\n";
    int count = msg_check_format(text.c_str(), 0);
    for (int i = 0; i < count && i < 50; ++i) {
        int code = 0, column = 0;
        msg_check_format_error(i, &code, &column);
        // The caret line is padded by the prefix length plus the column less one: a prefix of 10
        // characters and column 3 give 12 blanks, which puts the caret under the text's third
        // character.
        report += std::string(msg_check_format_text(code)) + "\n" + prefix + text + "\n" +
                  std::string(std::strlen(prefix) + static_cast<size_t>(column) - 1, ' ') + "^\n";
    }
    std::fputs(report.c_str(), stdout);
    if (out != nullptr) {
        std::fputs(report.c_str(), out);
        std::fclose(out);
    }
}

// Loads a readable catalogue. parse_source calls the first function for each record, the second
// for a key without a message and the third for a line that is too long. The last two are errors,
// whereas a refused translation only costs the translation.
void load_source_file(const std::string& name, const std::string& bytes) {
    bool strict = btk_getenv("MSG_COMP_STRICT") != nullptr;
    std::u16string file_name = btk::u16::from_utf8(name);
    State& s = state();
    parse_source(
        decode_lines(bytes),
        [&](SourceRecord& r) {
            // Finding the place can enlarge the DB, so only the slot number is kept across the
            // calls, not a reference to the entry.
            int slot = msg_getplace(r.key.c_str(), file_name.c_str(), r.key_line);
            const char16_t* text = keep(r.text);
            if (r.has_translation && get__msg_trans() != 0) {
                std::string narrow = btk::u16::to_utf8(r.translation);
                // Errors found here are only reported; whether the translation is used depends on
                // the placeholder comparison below.
                if (msg_check_format(narrow.c_str(), strict) > 0) {
                    compile_report(name, r.translation_line, r.translation);
                }
                // A translation that asks for other arguments than the original would read words the
                // caller never passed: the original text stays.
                if (same_placeholders(r.text, r.translation)) {
                    text = keep(r.translation);
                } else {
                    report_refusal(wformat(
                        "\nTranslation refused (its placeholders differ): on line %d in file %s\n  %s\n",
                        r.translation_line, name.c_str(), btk::u16::to_utf8(r.key).c_str()));
                }
            }
            // The key goes in with its class prefix, if it has one; hashing and comparing take the
            // prefix off, and the key index reads the class letter from it.
            s.db[static_cast<size_t>(slot)] = {keep(r.key), text};
        },
        [&](const std::u16string& key, int line) {
            std::string k = btk::u16::to_utf8(key);
            std::printf("Missing message, after key string on line %d in file %s\n  %s\n", line, name.c_str(),
                        k.c_str());
            // This sets errors_logged, so start-up ends after the remaining catalogues have been
            // read.
            log_error(
                wformat("\nMissing Message (after key string): on line %d in file %s\n", line, name.c_str()));
        },
        [&](int) { dbg_err_crash("msg_load_source_file", "The line is longer than STR_LEN"); });
}

// Index lines name files in the text folders; anything that reaches elsewhere is refused.
bool plain_file_name(const std::u16string& name) {
    return name.find_first_of(u"/\\$~:") == std::u16string::npos;
}

} // namespace

// Skips the number at the start of the field and looks at what follows: 1 when there is nothing, 2
// when it contains this build's release text, 0 for other text. The callers accept both 1 and 2,
// so a catalogue without release text passes.
extern "C" int msg_check_release(const char* field) {
    const char* p = field;
    while (*p == ' ') {
        ++p;
    }
    while (*p && *p != ' ') {
        ++p;
    }
    while (*p == ' ') {
        ++p;
    }
    if (*p == 0 || *p == '\n' || *p == '\r') {
        return 1;
    }
    // The release text of this build's programs, which binary catalogues may carry.
    return std::strstr(p, release_string()) != nullptr ? 2 : 0;
}

// The home slot of a key in the present DB. It changes with the DB's size, so a value from before
// a resize must not be used after it.
extern "C" uint32_t msg_key_hash(const char16_t* key) {
    size_t size = state().db.size();
    if (size == 0 && run_mode_get() == 1) {
        raise_noncontinuable();
    }
    return key_hash_sized(key, size);
}

namespace msg_detail {

// Takes off a class prefix, "%C" and one more unit: "%Cxabc" gives "abc". A bare "%C" stays as it
// is, since skipping three units would step over the terminator.
const char16_t* strip_class(const char16_t* key) {
    return key[0] == u'%' && key[1] == u'C' && key[2] != 0 ? key + 3 : key;
}

// Adds up folded letters and digits, each with a weight 7 higher than the one before; the sum
// wraps at 32 bits. From a starting weight of 11 the first unit gets 18 and the second 25, so "ab"
// and "A-B" both give 18 * 97 + 25 * 98 = 4196. FoldedKey::weight_at must yield the same weights,
// or the key index would miss keys.
uint32_t key_sum_from(const char16_t* p, uint32_t sum, uint32_t weight) {
    while (char16_t c = next_key_unit(p)) {
        weight += 7;
        sum += weight * key_fold(c);
    }
    return sum;
}

uint32_t key_hash_sized(const char16_t* key, size_t size) {
    // Size 0 is answered with slot 0 to avoid a division by zero; the caller must still see that
    // there is no such slot.
    return size == 0 ? 0 : key_sum(strip_class(key)) % size;
}

} // namespace msg_detail

// Compares only letters and digits, without regard to case: "Save As..." equals "save as", and
// "Copy %1" equals "Copy", as placeholders are skipped. Class prefixes are not taken off here; the
// callers do that. Keys that are equal here must get the same key sum, or probing would start at
// different slots.
extern "C" int msg_key_equal(const char16_t* a, const char16_t* b) {
    // The same units are the same key either way; most hits are spelled as stored.
    const char16_t *sa = a, *sb = b;
    while (*sa != 0 && *sa == *sb) {
        ++sa, ++sb;
    }
    // Both ended together, because the loop stops at a zero or at the first difference.
    if (*sa == *sb) {
        return 1;
    }
    const char16_t *pa = a, *pb = b;
    bool compared = false;
    for (;;) {
        char16_t ca = next_key_unit(pa), cb = next_key_unit(pb);
        if (ca == 0 || cb == 0) {
            // One key ended while the other still has a letter or digit.
            if (ca != cb) {
                return 0;
            }
            break;
        }
        compared = true;
        if (ca != cb && key_fold(ca) != key_fold(cb)) {
            return 0;
        }
    }
    // Two keys without any letter or digit would otherwise all be equal, so "---" and "..." are
    // told apart by their plain units.
    return compared ? 1 : std::u16string_view(a) == std::u16string_view(b);
}

// Rebuilds the DB at a new size and enters the keys again, since each home slot depends on the
// size. Only pointers move; the strings stay where they are. The new size must exceed the number
// of keys, or be 0 or less, which empties the DB: the search for a free slot has no other end.
extern "C" void msg_hash_resize(int new_size) {
    State& s = state();
    // The index records slot numbers of the old table.
    s.index.drop();
    std::vector<Slot> old = std::move(s.db);
    s.db.assign(static_cast<size_t>(new_size > 0 ? new_size : 0), Slot{});
    for (const Slot& slot : old) {
        if (slot.key == nullptr || s.db.empty()) {
            continue;
        }
        size_t at = key_hash_sized(slot.key, s.db.size());
        while (s.db[at].key != nullptr) {
            at = (at + 1) % s.db.size();
        }
        s.db[at] = slot;
    }
}

// Finds a free slot for a key by stepping on from its home slot, and enlarges the DB when the way
// gets long. It does not fill the slot: the caller must store the entry before asking again, or
// the same slot may be handed out twice.
extern "C" int msg_getplace(const char16_t* key, const char16_t* file_name, int line) {
    State& s = state();
    if (s.db.empty()) {
        msg_hash_resize(8);
    }
    key = strip_class(key);
    size_t slot = msg_key_hash(key);
    int probes = 0;
    while (s.db[slot].key != nullptr) {
        // A duplicate is logged, which makes start-up fail at the end, but probing goes on and the
        // new entry gets a slot of its own.
        if (msg_key_equal(strip_class(s.db[slot].key), key) && run_mode_get() != 0) {
            std::string k = btk::u16::to_utf8(key);
            ct_printf("Duplicate message: '%s'\n", k.c_str());
            log_error(wformat("\nDuplicate Message: on line %d in file %s\n  %s\n", line,
                              btk::u16::to_utf8(file_name).c_str(), k.c_str()));
        }
        slot = (slot + 1) % s.db.size();
        ++probes;
        // A full table must grow whatever the counts said, or the probing never ends.
        bool full = static_cast<size_t>(probes) >= s.db.size();
        // Long probing enlarges the table only while it is small for the expected contents: 400
        // source lines and 100 compiled strings give 2 * (100 + 100) = 400, so from 400 slots on
        // only a full table grows.
        if (full || (probes >= s.probe_limit &&
                     static_cast<int64_t>(s.db.size()) < 2 * (s.source_lines / 4 + s.compiled_strings))) {
            // A full table of 8 slots grows to 12 + 1 = 13. The extra slot matters for a table of
            // 1, where 1.618 is cut back to 1 and nothing would be gained.
            msg_hash_resize(static_cast<int>(static_cast<double>(s.db.size()) * 1.618033) + (full ? 1 : 0));
            // Each growth makes the next one less eager, so a group of keys with the same home
            // cannot keep blowing up the table.
            ++s.probe_limit;
            // The old slot number belongs to the old size, so probing starts over from the new
            // home.
            slot = msg_key_hash(key);
            probes = 0;
        }
    }
    return static_cast<int>(slot);
}

// Appends a line to the error log, opening it if needed; 0 when it cannot be opened.
extern "C" int msg_append_error(const char16_t* text) {
    std::lock_guard<std::mutex> guard(log_mutex);
    // Set before the file is opened, so the error counts even if it cannot be written.
    state().errors_logged = true;
    if (log_file == nullptr) {
        log_file = std::fopen("msgerror.txt", "a");
        if (log_file == nullptr) {
            // The complaint about the log is made once for the whole process, not for each error.
            static bool reported = false;
            if (!reported) {
                reported = true;
                dbg_order_msg("msg_append_error", "Cannot open file to log errors!");
            }
            return 0;
        }
    }
    std::fputs(btk::u16::to_utf8(text).c_str(), log_file);
    return 1;
}

// Does nothing when the log is closed; the next msg_append_error opens it again.
extern "C" void msg_close_error_log() {
    std::lock_guard<std::mutex> guard(log_mutex);
    if (log_file != nullptr) {
        std::fclose(log_file);
        log_file = nullptr;
    }
}

// Reads the index and texts of a file already entered in id_files; 1 when they are loaded, also
// from an earlier call. `loaded` is set only at the very end, so a file that fails part way is not
// taken for a usable one.
extern "C" int msg_read_ID_file(int32_t number) {
    State& s = state();
    if (number < 0 || static_cast<size_t>(number) >= s.id_files.size()) {
        if (s.id_files.empty()) {
            fatal_error("msg_read_ID_file", "called for file %d on uninitialized message system", number);
        } else {
            fatal_error("msg_read_ID_file", "fileID %d is out of initialized range 0 - %d", number,
                        static_cast<int>(s.id_files.size()) - 1);
        }
        return 0;
    }
    IdFile& f = s.id_files[static_cast<size_t>(number)];
    if (f.loaded) {
        return 1;
    }
    std::string bytes;
    if (f.path.empty() || !read_file(f.path, bytes)) {
        fatal_error("msg_read_ID_file:", "file with ID %d cannot be open", number);
        return 0;
    }
    size_t at = 92;
    // One offset for each id from 0 to `highest`; -1 marks an id without a message.
    f.offsets.assign(static_cast<size_t>(f.highest) + 1, -1);
    int64_t text_start = f.base + 1; // the index begins at byte 92 = base - index size
    for (int32_t i = 0; i <= f.highest; ++i) {
        size_t end = bytes.find('\n', at);
        if (end == std::string::npos) {
            fatal_error("msg_read_ID_file:", "Problem with reading index from file %d", number);
            return 0;
        }
        // The value is a position counted from `base`, as load_id_file set it: with base 141, a
        // line of 160 gives text offset 19. A negative value means no message.
        long value = std::strtol(bytes.c_str() + at, nullptr, 10);
        f.offsets[static_cast<size_t>(i)] = value < 0 ? -1 : static_cast<int32_t>(value - f.base);
        at = end + 1;
    }
    text_start = f.base + 1;
    // The block's last byte must be zero, so that a text starting at any offset inside the block
    // ends within it.
    if (f.text_size < 1 || static_cast<int64_t>(bytes.size()) < text_start + f.text_size ||
        bytes[static_cast<size_t>(text_start + f.text_size - 1)] != 0) {
        fatal_error("msg_read_ID_file:", "Problem with reading text from file %d", number);
        return 0;
    }
    f.text.assign(bytes, static_cast<size_t>(text_start), static_cast<size_t>(f.text_size));
    int32_t previous = -1;
    for (int32_t i = 1; i <= f.highest; ++i) {
        int32_t o = f.offsets[static_cast<size_t>(i)];
        if (o < 0) {
            continue;
        }
        // Offsets must rise from id to id and stay inside the block; ids without a message are
        // passed over.
        if (o >= f.text_size || o <= previous) {
            fatal_error("msg_read_ID_file:", "Problem with reading index from file %d", number);
            return 0;
        }
        previous = o;
        std::string text = f.text.c_str() + o;
        // Bad placeholders are reported but do not stop the file from loading.
        if (msg_check_format(text.c_str(), 0) > 0) {
            fatal_error("msg_read_ID_file", "bad placeholders in message %d of file %d", i, number);
        }
    }
    // Comes after the checks, because it relies on valid offsets and then replaces both offsets
    // and text.
    if (!btk_unicode_mode()) {
        revert_id_texts(number, f);
    }
    f.loaded = true;
    return 1;
}

// Handles one line of the index file, in two passes. With count_only set it only adds to the
// totals that size the DB; otherwise it loads the file. The header's tag, not the extension,
// decides how a file is read. Gives 0 when handled, also when a loader refused the contents, 105
// for a name already loaded, and 4 for an empty, improper or unfindable name.
extern "C" int msg_addfile(const char16_t* name_in, int count_only) {
    State& s = state();
    std::u16string name(name_in);
    while (!name.empty() && (name.back() == u'\n' || name.back() == u'\r')) {
        name.pop_back();
    }
    for (const std::u16string& loaded : s.loaded_names) {
        if (loaded == name) {
            return 105;
        }
    }
    if (name.empty() || !plain_file_name(name)) {
        if (!name.empty()) {
            report_refusal(
                wformat("\nIndex line names no plain file: %s\n", btk::u16::to_utf8(name).c_str()));
        }
        return 4;
    }
    size_t dot = name.rfind(u'.');
    std::u16string ext = dot == std::u16string::npos ? u"" : name.substr(dot + 1);
    // The extension decides only where to look.
    const char* list = search_list(ext == u"cmp");
    std::string path = search_file(name, list);
    std::string bytes;
    if (path.empty() || !read_file(path, bytes)) {
        if (run_mode_get() != 0) {
            ct_printf("Valid file %s with extension %s was not found in any of %s\n",
                      btk::u16::to_utf8(name).c_str(), btk::u16::to_utf8(ext).c_str(), list);
        }
        return 4;
    }
    Header h;
    bool binary = read_header(bytes, h);
    std::string narrow = btk::u16::to_utf8(name);
    if (count_only) {
        if (run_mode_get() == 1958) {
            ct_printf("msg_addfile:: %s \n", path.c_str());
        }
        if (binary && h.tag() == "#compiled") {
            // A count the file cannot hold is not added up: the file is refused when it loads.
            const long strings = h.number(10);
            if (strings >= 0 && static_cast<unsigned long>(strings) <= bytes.size()) {
                s.compiled_strings += strings;
            }
            const long slots = h.number(70);
            if (db_size_fits(slots, bytes.size())) {
                s.counted_size += slots;
                // True from the second compiled file with a size on: after files of 1,000 and 500
                // slots the count is 1,500, more than 500. The DB then fits neither file's stored
                // slots.
                if (s.counted_size > slots) {
                    s.precomputed_usable = false;
                }
            }
        } else if (!binary || h.tag() != "#ID-based") {
            size_t lines = decode_lines(bytes).size();
            s.source_lines += lines > 0 ? static_cast<int64_t>(lines) - 1 : 0;
        }
        return 0;
    }
    s.index.drop();
    // Noted before loading, so a file that is refused is not tried again when the index names it
    // twice.
    s.loaded_names.push_back(name.substr(0, 259));
    if (binary && h.tag() == "#compiled") {
        load_hash_file(narrow, bytes, h);
    } else if (binary && h.tag() == "#ID-based") {
        load_id_file(narrow, path, h, bytes.size());
    } else {
        load_source_file(narrow, bytes);
    }
    // Cleared after a file of any kind, so stored slots are used only when the compiled file is
    // the first one loaded.
    s.first_file = false;
    return 0;
}

// Returns the loading state to empty. The DB must be cleared along with the strings its entries
// point to.
void msg_detail::start_loading(State& s) {
    s.loaded_names.clear();
    s.id_files.clear();
    s.db.clear();
    s.strings.clear();
    s.compiled_strings = 0;
    s.source_lines = 0;
    s.counted_size = 0;
    s.precomputed_usable = true;
    s.first_file = true;
    s.probe_limit = 8;
}

// Uses the sizes given by the compiled files, or, when there are none, a third more than the
// strings and source lines counted: 300 give 400 slots. With nothing counted the result is 0, and
// msg_getplace makes the first 8 slots.
int msg_detail::counted_db_size(const State& s) {
    return s.counted_size < 1
               ? static_cast<int>(static_cast<double>(s.compiled_strings + s.source_lines) * 2.0 / 1.5)
               : static_cast<int>(s.counted_size);
}

namespace {

// The directory listings are cached while the catalogues load; the setting before comes back after.
class DirCacheOn {
public:
    DirCacheOn() : before_(pfa_dir_cache_set_auto(1)) {}
    ~DirCacheOn() { pfa_dir_cache_set_auto(before_); }
    // A copy would put the old setting back twice.
    DirCacheOn(const DirCacheOn&) = delete;
    DirCacheOn& operator=(const DirCacheOn&) = delete;

private:
    int before_;
};

void delete_message_lock(int) {
    thr_mutex_holder_delete(&state().lock);
}

} // namespace

// Holds the message lock for the guard's lifetime. Until OzmIDMsgInit has made the lock the
// pointer is null and the guard does nothing.
MessageLock::MessageLock() : held_(state().lock) {
    if (held_ != nullptr) {
        held_->Lock();
    }
}

MessageLock::~MessageLock() {
    if (held_ != nullptr) {
        held_->Unlock();
    }
}

namespace {

// Finds the index and loads every catalogue it names.
void load_catalogues(State& s, const char16_t* index_name) {
    std::u16string base(index_name);
    // The length test comes first, as the subtraction would wrap for a shorter name. Both "abc"
    // and "abc.ndx" lead to "abc.ndx".
    std::u16string index =
        base.size() >= 4 && base.substr(base.size() - 4) == u".ndx" ? base : base + u".ndx";
    std::string path = search_file(index, search_list(false));
    if (path.empty()) {
        ct_printf("Cannot initialize message system; index file %s not found.\n",
                  btk::u16::to_utf8(base).c_str());
        raise_noncontinuable();
    }
    std::string bytes;
    if (!read_file(path, bytes)) {
        redir_printf("Cannot initialize message system.\n");
        raise_noncontinuable();
    }
    std::vector<std::u16string> lines = decode_lines(bytes);
    // Loading starts from the empty state, so a second loading (benchmarks) sizes the DB afresh.
    start_loading(s);
    // The first pass only counts, so that the DB can be made large enough before any key is
    // placed; the second pass loads the files in the same order.
    for (const std::u16string& line : lines) {
        msg_addfile(line.c_str(), 1);
    }
    msg_hash_resize(counted_db_size(s));
    for (const std::u16string& line : lines) {
        msg_addfile(line.c_str(), 0);
    }
    // Built last, since each loaded file changes the DB and drops the index.
    s.index.build(s.db);
    // Tested only now, so that one run logs the errors of all catalogues before it stops.
    if (s.errors_logged) {
        redir_printf("OzmIDMsgInit: errors have been written to file msgerror.txt\n");
        raise_noncontinuable();
    }
}

} // namespace

// Loads the catalogues and then makes the lock that MessageLock uses. Unlike msg_init it may be
// called again, which loads everything afresh.
extern "C" int OzmIDMsgInit(const char16_t* index_name) {
    State& s = state();
    s.errors_logged = false;
    s.db_trail = btk_getenv("MSG_DB_TO_TRAIL") != nullptr;
    {
        DirCacheOn cached;
        load_catalogues(s, index_name);
    }
    // A repeated call keeps the existing lock and does not register the exit handler again.
    if (s.lock == nullptr) {
        s.lock = thr_obj_recursive_mutex_new();
        exit_handler_add(delete_message_lock);
    }
    return 0;
}

extern "C" void msg_init(const char16_t* index_name) {
    State& s = state();
    if (s.started) {
        dbg_err_crash("msg_init", "illegal repeated call");
        return;
    }
    // Set before loading starts, so a second call is refused even while the first is still at
    // work.
    s.started = true;
    OzmIDMsgInit(index_name);
}
