// Start-up of the message system: the index, the three catalogue kinds, the message DB and the
// message error log.
#include "basictk/baselib/threadlibsrc/threadlib.h"
#include "basictk/rtlcore/srcwrappers/format_calls.h"
#include "basictk/rtlcore/srcwrappers/status.h"
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "basictk/rtlcore/srcwrappers/wrappers.h"
#include "coretools/build_code.h"
#include "coretools/ctwcfun/ct_format.h"
#include "coretools/ctwcfun/ct_wcs.h"
#include "coretools/ctwcfun/redir_printf.h"
#include "coretools/dbg_err.h"
#include "coretools/run_mode.h"
#include "coretools/unicode/codepage.h"
#include "coretools/unicode/encoding.h"
#include "coretools/unicode/entry_points.h"
#include "coretools/unicode/utf8_utf16.h"
#include "coretools/unicode/wide_tables.h"
#include "msgcat/internal/key_units.h"
#include "msgcat/internal/msg_state.h"
#include "msgcat/msg.h"
#include "pfa/pfa_curdir.h"
#include "pfa/pfa_dir.h"
#include "pfa/pfa_file.h"
#include "pfa/pfa_name.h"
#include "pfa/pfa_search.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace msg_detail;

namespace {

constexpr const char* kCmpList =
    "CURRENT_DIR,PROJ_LANG_TEXT_DIR,PROJ_TEXT_DIR,CUSTOM_LOCALE_FONT_DIR,"
    "OZM_LANG_TEXT_DIR,OZM_TEXT_DIR,MACHINE_LANG_TEXT_DIR,MACHINE_TEXT_DIR,OZM_FONT_DIR";
constexpr const char* kTextList =
    "CURRENT_DIR,PROJ_LANG_TEXT_DIR,PROJ_TEXT_DIR,USER_TEXT_DIR,CUSTOM_LOCALE_FONT_DIR,"
    "OZM_LANG_TEXT_DIR,OZM_TEXT_DIR,MACHINE_LANG_TEXT_DIR,OZM_FONT_DIR";
// With message translation off the language text folders are left out.
constexpr const char* kCmpListUntranslated =
    "CURRENT_DIR,PROJ_TEXT_DIR,CUSTOM_LOCALE_FONT_DIR,OZM_TEXT_DIR,MACHINE_TEXT_DIR,OZM_FONT_DIR";
constexpr const char* kTextListUntranslated =
    "CURRENT_DIR,PROJ_TEXT_DIR,USER_TEXT_DIR,CUSTOM_LOCALE_FONT_DIR,OZM_TEXT_DIR";

// msg_addfile sets `compiled` from the name's extension alone, before the file is open, and
// load_catalogues passes false for the index itself. The translation setting is asked anew on each
// call.
const char* search_list(bool compiled) {
    if (get__msg_trans() != 0) {
        return compiled ? kCmpList : kTextList;
    }
    return compiled ? kCmpListUntranslated : kTextListUntranslated;
}

// The error log's lock, made on first use under the thread library's lock; none while the library's
// locks are off.
thrMutex* log_mutex = nullptr;
// Null while no log is open. msg_append_error then opens msgerror.txt again in append mode, so
// closing the log between entries loses nothing. Both functions that use it hold the error log's
// lock.
pfa* log_file = nullptr;

thrMutex* error_log_mutex() {
    if (thr_locks_enabled() == 0) {
        return nullptr;
    }
    thr_lib_lock();
    if (log_mutex == nullptr) {
        log_mutex = thr_obj_mutex_new();
    }
    // The pointer is copied while the library's lock is still held, so that the shared variable is
    // not read after the unlock.
    thrMutex* made = log_mutex;
    thr_lib_unlock();
    return made;
}


// The tag takes the first nine bytes and the number fields begin at 10, 30, 50 and 70. Texts and
// index follow directly after these bytes.
constexpr int32_t kHeaderBytes = 92;

// The 92-byte header of compiled and ID-based files, with the field at offset 70 ended at byte 90.
struct Header {
    // One byte more than the header, zero from the start, so that strtol meets a terminator even
    // where the last field runs on to the end.
    char bytes[kHeaderBytes + 1] = {};
    // strtol skips leading blanks and stops at the first unit that is no digit, so "   128 " gives
    // 128. A field without digits gives 0, which the callers' range checks have to judge.
    long number(int offset) const { return std::strtol(bytes + offset, nullptr, 10); }
    // "#compiled" and "#ID-based" are both nine bytes long, so the tag compares whole. A shorter
    // word brings the bytes after it along and matches neither.
    std::string tag() const { return std::string(bytes, 9); }
};

// Reads exactly `count` bytes from the stream's position; false when the file ends first.
bool read_exact(pfa* file, char* out, int64_t count) {
    // A read may return less than was asked for, so the loop goes on until the count is used up.
    // One request is at most 1 MiB, as the read takes a 32-bit count: 2,500,000 bytes are asked
    // for as 1,048,576, 1,048,576 and 402,848. A count of zero succeeds without a read.
    while (count > 0) {
        const int32_t want = static_cast<int32_t>(std::min<int64_t>(count, 1 << 20));
        int32_t got = 0;
        if (pfa_read_file_low(file, want, &got, out, 0) != PFA_OK || got <= 0) {
            return false;
        }
        out += got;
        count -= got;
    }
    return true;
}

// On success the stream stands right behind the header, and the loaders read on from there. False
// means fewer than 92 bytes, which msg_load_file_by_kind takes as the sign of a source file.
bool read_header(pfa* file, Header& h) {
    if (!read_exact(file, h.bytes, kHeaderBytes)) {
        return false;
    }
    h.bytes[9] = 0;
    h.bytes[90] = 0;
    return true;
}

// A failure counts as size 0. The room after the header is then -92, and the size checks of both
// binary loaders refuse the file.
int64_t file_size(pfa* file) {
    int64_t size = 0;
    return pfa_get_file_size(file, &size) == PFA_OK ? size : 0;
}

std::string full_name(pfa* file) {
    char16_t full[PFA_NAME_SIZE] = {};
    // An object whose name cannot be composed is reported with an empty name.
    (void)pfa_get_full_name(file, full);
    return btk::u16::to_utf8(full);
}

// A compiled file's DB size sizes the message DB before anything else is read; a DB of more slots
// than the file has bytes is no size a compiler writes, and allocating it could exhaust memory.
bool db_size_fits(long slots, size_t file_size) {
    return slots >= 0 && static_cast<unsigned long>(slots) <= file_size;
}

// The log is opened and closed for each entry. The append also sets errors_logged, which makes
// load_catalogues end start-up once all files have been loaded.
void log_error(const std::u16string& text) {
    msg_append_error(text.c_str());
    msg_close_error_log();
}

// The attribute needs a declaration of its own, since a function definition cannot carry it after
// its parameter list. With it the compiler checks the arguments against the format.
std::u16string wformat(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::u16string wformat(const char* format, ...) {
    // A message of more than 2,047 bytes is cut, as vsnprintf keeps the last byte for the
    // terminator.
    char buffer[2048];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return btk::u16::from_utf8(buffer);
}

// Copies into the state's string store. DB slots hold bare pointers, so what goes into them must
// come from here: the buffers the loaders read into end with their functions. The pointers last
// until start_loading clears the store.
const char16_t* keep(std::u16string_view text) {
    return state().strings.keep(text);
}

bool refuse(const std::string& name, const char* why) {
    fatal_error("msg_load", "Message file %s refused: %s", name.c_str(), why);
    return false;
}

// The legacy running mode keeps compiled texts as the session's EUC wide text. The conversion buffer
// holds 1,041 units and a terminator; a longer text fails the conversion and stays as it is.
constexpr int32_t kEucUnits = 1042;

// Gives the converted text, or `text` itself when the conversion fails. `name`, `j` and `key`
// serve the messages alone.
std::u16string revert_to_euc(const std::string& name, long j, const std::u16string& key,
                             const std::u16string& text) {
    char16_t out[kEucUnits];
    auto convert = [&](int32_t units, int32_t* length, int32_t* lossy) {
        // The room is the text's own length and a terminator: 5 units get a capacity of 6, and
        // 2,000 units get the full 1,042. A result longer than its source therefore does not fit,
        // which suits the caller that writes it back over the source.
        int32_t capacity = std::min(units + 1, kEucUnits);
        return btk_wcs_to_legacy(out, capacity, length, text.data(), units, 0, lossy);
    };
    int32_t units = static_cast<int32_t>(text.size());
    int32_t length = 0, lossy = 0;
    int32_t status = convert(units, &length, &lossy);
    if (status == 0) {
        // The reported length is held to the buffer before it is used, so that no converter result
        // can make the string read past `out`.
        std::u16string converted(out, static_cast<size_t>(std::clamp(length, 0, kEucUnits - 1)));
        if (lossy != 0) {
            dbg_err_crash(
                "msg_load_hash_file",
                "untranslatable Unicode wchar, file %s, msg %ld. conversion before this point yields %s",
                name.c_str(), j, btk::u16::to_utf8(converted).c_str());
        }
        return converted;
    }
    // Converts ever longer beginnings of the text, from one unit up, and prints each status: the
    // first one that changes shows where the conversion breaks. This overwrites `out`, which is no
    // longer needed, as the unconverted text is returned.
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
    // Four bytes a unit and a terminator are more than UTF-8 needs, which takes at most three for
    // one UTF-16 unit. A text of 10 units gets 41 bytes.
    std::vector<char> narrow(text.size() * 4 + 1);
    if (btk_unicode_mode()) {
        int32_t length = 0;
        if (btkStrWideToMultibyte(narrow.data(), static_cast<int32_t>(narrow.size()), &length, text.c_str(),
                                  static_cast<int32_t>(text.size())) != 0) {
            // An empty result differs from any text that is not empty, so msgfile_doublecheck
            // counts a failed conversion as a mismatch.
            return {};
        }
    } else {
        wstostr(narrow.data(), text.c_str(), 0);
    }
    return ct_mbs_to_wcs_ring(narrow.data());
}

// The text that starts at `offset` units into a compiled file's text block.
std::u16string block_text(const std::u16string& block, int32_t offset) {
    // Runs up to the next NUL, which msg_load_hash_file guarantees by checking the offsets and the
    // block's last unit. It is a copy, so the caller can write over the block while it still uses
    // the text.
    return std::u16string(block.c_str() + offset);
}

// The legacy running mode keeps ID-based texts in the session's legacy encoding.
void revert_id_texts(int32_t number, IdFile& f) {
    // The texts are converted one after another into a new block, in the order of their message
    // numbers, and each offset is rewritten to the new place. `at` is the first free byte of that
    // block.
    std::string out(static_cast<size_t>(f.text_size), '\0');
    size_t at = 0;
    for (int32_t i = 1; i <= f.highest; ++i) {
        // A reference, as the new offset is written through it at the end of the step. Two numbers
        // that share one text get a copy each, so the new block can outgrow the old one even where
        // no single text does.
        int32_t& offset = f.offsets[static_cast<size_t>(i)];
        if (offset < 0) {
            continue;
        }
        const char* in = f.text.c_str() + offset;
        int32_t in_length = static_cast<int32_t>(std::strlen(in));
        int32_t length = 0, lossy = 0, status = 0;
        // At most two tries. Say the block has 1,000 bytes, 990 are used and the text has 50: room
        // is 9 and the converter overflows. The block grows to the larger of 1,100 and 990 + 200 +
        // 2, so to 1,192, and the second try has room for 201.
        for (bool grown = false;; grown = true) {
            // One byte stays for the terminator, so a converter that adds none still leaves a text.
            int32_t room = static_cast<int32_t>(out.size() - at) - 1;
            // Without a byte to write to, the overflow is stated without calling the converter,
            // and the growth below takes over.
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
            // A text that cannot be converted becomes an empty one. Its number keeps a valid
            // offset, and the block stays in step.
            length = 0;
            if (run_mode_get() == 1958) {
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
        // Keeps the terminator inside the block whatever length the converter reports, so `at`
        // ends at most at the block's size.
        length = std::clamp<int32_t>(length, 0, static_cast<int32_t>(out.size() - at) - 1);
        out[at + static_cast<size_t>(length)] = 0;
        offset = static_cast<int32_t>(at);
        at += static_cast<size_t>(length) + 1;
    }
    // Replaced only after the loop, because the inputs are read from the old text up to the last
    // step.
    f.text = std::move(out);
}

// Lists the errors of the check that refused the translation, strict or not.
void compile_report(const std::string& file, int line, const std::u16string& translation, bool strict) {
    // The log is opened here on its own, apart from log_file and its lock, and errors_logged is
    // not set here.
    std::string text = btk::u16::to_utf8(translation);
    char prefix[600];
    std::snprintf(prefix, sizeof prefix, "   %s(%-d): ", file.c_str(), line);
    // The report goes to the file layer's standard output when the log cannot be opened.
    pfa* opened = pfa_fopen_name("msgerror.txt", "ab", 0);
    pfa* out = opened != nullptr ? opened : pfa_get_stdout();
    const std::string head = "\n**** " + file + " Compile Errors ****\n";
    if (opened != nullptr) {
        // With the log open, the heading also goes to the standard output. Without it the whole
        // report goes there, heading included, so it is not printed twice.
        std::fputs(head.c_str(), stdout);
    }
    std::string report = head;
    // The check runs again with the caller's strictness, since the loop below asks for its errors
    // by index. At most 50 of them are listed.
    int count = msg_check_format(text.c_str(), strict ? 1 : 0);
    for (int i = 0; i < count && i < 50; ++i) {
        int code = 0, column = 0;
        msg_check_format_error(i, &code, &column);
        // The caret stands under the column the check names, counted from 1. With a prefix of 10
        // characters and column 5 it follows 14 spaces and so falls under the text's fifth
        // character.
        report += std::string(msg_check_format_text(code)) + "\n" + prefix + text + "\n" +
                  std::string(std::strlen(prefix) + static_cast<size_t>(column) - 1, ' ') + "^\n";
    }
    if (out != nullptr) {
        (void)pfa_write_file(out, static_cast<int32_t>(report.size()), report.data());
        (void)pfa_fflush(out);
    }
    (void)pfa_dispose(&opened);
}

// The lines a text stream is read in, each as at most capacity - 1 units.
size_t count_lines(pfa* file, int32_t capacity) {
    // A line longer than the buffer counts once for each piece. With a capacity of 260, a line of
    // 600 units with its end is read as 259, 259 and 82, and counts as three.
    std::vector<char16_t> buffer(static_cast<size_t>(capacity));
    size_t lines = 0;
    while (pfa_fgetws(buffer.data(), capacity, file) != nullptr) {
        ++lines;
    }
    return lines;
}

// The lines of a text stream without their ends, each read as at most capacity - 1 units.
std::vector<std::u16string> read_lines(pfa* file, int32_t capacity) {
    std::vector<char16_t> buffer(static_cast<size_t>(capacity));
    std::vector<std::u16string> lines;
    while (pfa_fgetws(buffer.data(), capacity, file) != nullptr) {
        std::u16string line(buffer.data());
        // Takes off "\r\n" as well as a single end. A blank line stays in the result as an empty
        // string, so element i is line i + 1 as long as no line was split.
        while (!line.empty() && (line.back() == u'\n' || line.back() == u'\r')) {
            line.pop_back();
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

} // namespace

// Skips the field's first word and judges what follows it. Nothing there, as in "  12  ", gives 1;
// text that contains this build's release string gives 2; other text gives 0. The loaders refuse a
// file on 0 and treat 1 and 2 alike.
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

// The slot where probing for the key starts. It holds for the DB's present size, so it must be
// taken again after msg_hash_resize. An empty DB gives 0, or raises in run mode 1.
extern "C" uint32_t msg_key_hash(const char16_t* key) {
    size_t size = state().db.size();
    if (size == 0 && run_mode_get() == 1) {
        raise_noncontinuable();
    }
    return key_hash_sized(key, size);
}

namespace msg_detail {

// Takes off one class prefix, "%C" and a letter: "%CEname" gives "name". A bare "%C" stays whole,
// because a step of three would pass its terminator. The result points into the key and lives as
// long as it does.
const char16_t* strip_class(const char16_t* key) {
    return key[0] == u'%' && key[1] == u'C' && key[2] != 0 ? key + 3 : key;
}

// Weights rise by 7 before each use, so the order of the units matters. From sum 0 and weight 11,
// folds 3 and 5 give 18 * 3 + 25 * 5 = 179. FoldedKey::weight_at follows the same series 18, 25,
// 32, and both must change together: the index compares sums from either. The sum wraps at 32
// bits.
uint32_t key_sum_from(const char16_t* p, uint32_t sum, uint32_t weight) {
    while (char16_t c = next_key_unit(p)) {
        weight += 7;
        sum += weight * key_fold(c);
    }
    return sum;
}

// Size 0 is answered first, as the remainder would divide by it. The prefix comes off here even
// when the caller has taken one off already, and KeyIndex::home_of repeats this so that both start
// at the same slot.
uint32_t key_hash_sized(const char16_t* key, size_t size) {
    return size == 0 ? 0 : key_sum(strip_class(key)) % size;
}

} // namespace msg_detail

// Compares the folded units that next_key_unit yields, so keys can be equal though spelled
// differently. Class prefixes are not taken off here: the callers that want them ignored strip
// them first.
extern "C" int msg_key_equal(const char16_t* a, const char16_t* b) {
    // The same units are the same key either way; most hits are spelled as stored.
    const char16_t *sa = a, *sb = b;
    while (*sa != 0 && *sa == *sb) {
        ++sa, ++sb;
    }
    // The loop stops at a difference or at the end of `a`, so equal units here mean that both keys
    // have ended.
    if (*sa == *sb) {
        return 1;
    }
    const char16_t *pa = a, *pb = b;
    bool compared = false;
    for (;;) {
        char16_t ca = next_key_unit(pa), cb = next_key_unit(pb);
        if (ca == 0 || cb == 0) {
            // One key has run out of units before the other, so the shorter is merely a beginning
            // of the longer.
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
    // Where neither key yields a unit, the loop has compared nothing, and without this test all
    // such keys would count as one. They are equal only when spelled alike.
    return compared ? 1 : std::u16string_view(a) == std::u16string_view(b);
}

// Places the entries anew, as a slot depends on the DB's size. `new_size` must be at least the
// number of filled slots, or the probe for a free one does not end; zero or less empties the DB.
// Texts stay where they are, since slots hold pointers. The index describes the old slots and goes
// first.
extern "C" void msg_hash_resize(int new_size) {
    State& s = state();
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

// Finds a free slot for the key and leaves filling it to the caller, who must do so before the
// next call. An equal key already stored is not replaced: the new one gets a slot further along.
// The DB may be resized on the way, so slot numbers taken earlier no longer hold.
extern "C" int msg_getplace(const char16_t* key, const char16_t* file_name, int line) {
    State& s = state();
    // Done before hashing, which has no slot to give in an empty DB and raises in run mode 1.
    if (s.db.empty()) {
        msg_hash_resize(8);
    }
    key = strip_class(key);
    size_t slot = msg_key_hash(key);
    int probes = 0;
    // Only a run mode reports duplicates: without one the probe needs no comparison, which in the
    // long runs of keys that differ in a few digits would make loading quadratic in comparisons.
    const bool report_duplicates = run_mode_get() != 0;
    while (s.db[slot].key != nullptr) {
        if (report_duplicates && msg_key_equal(strip_class(s.db[slot].key), key)) {
            std::string k = btk::u16::to_utf8(key);
            ct_printf("Duplicate message: '%s'\n", k.c_str());
            log_error(wformat("\nDuplicate Message: on line %d in file %s\n  %s\n", line,
                              btk::u16::to_utf8(file_name).c_str(), k.c_str()));
        }
        slot = slot + 1 == s.db.size() ? 0 : slot + 1;
        ++probes;
        // A full table must grow whatever the counts said, or the probing never ends.
        bool full = static_cast<size_t>(probes) >= s.db.size();
        // Long probing makes the DB grow only while it is small for what was counted. With 4,000
        // source lines and 1,000 compiled strings the bound is 2 * (1,000 + 1,000) = 4,000 slots:
        // a DB of 3,000 grows to 4,854 at the eighth probe, and from then on only a full one
        // grows.
        if (full || (probes >= s.probe_limit &&
                     static_cast<int64_t>(s.db.size()) < 2 * (s.source_lines / 4 + s.compiled_strings))) {
            // The extra slot matters for tiny tables: one slot times 1.618033 is cut back to one,
            // and a full table would stay full.
            msg_hash_resize(static_cast<int>(static_cast<double>(s.db.size()) * 1.618033) + (full ? 1 : 0));
            ++s.probe_limit;
            // All entries have moved, so the probe starts over from the key's new home.
            slot = msg_key_hash(key);
            probes = 0;
        }
    }
    return static_cast<int>(slot);
}

// Gives 1 once the text is handed to the log and 0 when the log cannot be opened. errors_logged is
// set before the attempt, so start-up also fails on errors that reached no file.
extern "C" int msg_append_error(const char16_t* text) {
    MessageLock guard(error_log_mutex());
    state().errors_logged = true;
    if (log_file == nullptr) {
        log_file = pfa_fopen_name("msgerror.txt", "a", 0);
        if (log_file == nullptr) {
            // The failure is reported once in the process, though each later call tries to open
            // the log again.
            static bool reported = false;
            if (!reported) {
                reported = true;
                dbg_order_msg("msg_append_error", "Cannot open file to log errors!");
            }
            return 0;
        }
    }
    (void)pfa_fprintf(log_file, "%ws", text);
    return 1;
}

extern "C" void msg_close_error_log() {
    MessageLock guard(error_log_mutex());
    (void)pfa_dispose(&log_file);
}

// The index holds three numbers an entry: key offset, text offset and slot. Only the texts are
// checked. The offsets must be in range and the block terminated, and the texts must already be in
// the running mode's form, so msg_load_hash_file calls this after its checks and its conversion.
extern "C" void msgfile_doublecheck(int32_t count, const int32_t* index, const char16_t* text_block) {
    bool debug = run_mode_is_active(1958);
    int mismatches = 0;
    for (int32_t j = 0; j < count; ++j) {
        const std::u16string text(text_block + index[3 * j + 1]);
        if (text.size() > static_cast<size_t>(STR_LEN)) {
            fatal_error("str_ret", "string \"%s\" is longer than STR_LEN", btk::u16::to_utf8(text).c_str());
        }
        std::u16string back = round_trip(text);
        if (back == text) {
            continue;
        }
        ++mismatches;
        if (!debug) {
            // One mismatch is enough for the verdict; the debug mode goes on to list and count
            // them all.
            break;
        }
        const auto* stored = reinterpret_cast<const unsigned char*>(text.c_str());
        const auto* returned = reinterpret_cast<const unsigned char*>(back.c_str());
        size_t returned_bytes = back.size() * 2;
        for (size_t k = 0; k < text.size() * 2; ++k) {
            // The text that came back may be shorter than the stored one; its absent bytes show as
            // 0.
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

// Expects the stream right behind the header. The text block of 16-bit units comes next, then the
// index with 12 bytes an entry. Sizes, offsets and slots are checked before the first entry is
// stored, so a refused file leaves the DB as it was.
extern "C" void msg_load_hash_file(const char16_t* wide_name, pfa* file, const char* header) {
    const std::string name = btk::u16::to_utf8(wide_name);
    Header h;
    std::memcpy(h.bytes, header, kHeaderBytes);
    h.bytes[90] = 0;
    const long strings = h.number(10), units = h.number(30), index_size = h.number(50), slots = h.number(70);
    if (!msg_check_release(h.bytes + 70)) {
        fatal_error("msg_load_hash_file:", "Message file %s and Ozm/E are different versions.", name.c_str());
        return;
    }
    // Each field is held against the bytes after the header before anything is allocated or read.
    const int64_t size = file_size(file);
    const int64_t room = size - kHeaderBytes;
    const long entries = strings / 2;
    // A file of 2,692 bytes has room for 2,600: 1,000 units take 2,000 and leave 600 for the
    // index, which makes 50 entries and needs 100 strings, a key and a text each. Units are held
    // against half the room first, so that doubling them afterwards cannot overflow.
    if (strings < 0 || units < 1 || units > room / 2 || index_size < 0 || index_size > room - units * 2 ||
        index_size % 12 != 0 || entries != index_size / 12 ||
        !db_size_fits(slots, static_cast<size_t>(size))) {
        refuse(name, "sizes do not match the file");
        return;
    }
    std::string text_bytes(static_cast<size_t>(units) * 2, '\0'),
        index_bytes(static_cast<size_t>(index_size), '\0');
    if (!read_exact(file, text_bytes.data(), units * 2) ||
        !read_exact(file, index_bytes.data(), index_size)) {
        refuse(name, "the file ends early");
        return;
    }
    auto byte = [](const std::string& b, size_t at) { return static_cast<unsigned char>(b[at]); };
    std::u16string block(static_cast<size_t>(units), u'\0');
    for (size_t i = 0; i < block.size(); ++i) {
        // Units are put together from bytes, low byte first, so the result does not depend on the
        // machine's byte order.
        block[i] = static_cast<char16_t>(byte(text_bytes, 2 * i) | (byte(text_bytes, 2 * i + 1) << 8));
    }
    std::vector<int32_t> index(static_cast<size_t>(entries) * 3);
    for (size_t i = 0; i < index.size(); ++i) {
        uint32_t v = 0;
        // From the highest byte down, as the lowest is stored first: bytes 10 27 00 00 in hex give
        // 10,000.
        for (int k = 3; k >= 0; --k) {
            v = (v << 8) | byte(index_bytes, 4 * i + static_cast<size_t>(k));
        }
        index[i] = static_cast<int32_t>(v);
    }
    // With a NUL as the last unit, a text that starts anywhere in the block also ends in it. All
    // later reads by offset rest on this.
    if (block.back() != 0) {
        refuse(name, "text block not terminated");
        return;
    }
    State& s = state();
    // The slots in the file were worked out for a DB of exactly its size. They hold only if no
    // other compiled file added to the counted size and nothing was loaded before this one;
    // otherwise the keys are hashed.
    const bool stored = s.precomputed_usable && s.first_file;
    int32_t previous = -1;
    for (long j = 0; j < entries; ++j) {
        const int32_t key = index[3 * j], text = index[3 * j + 1], slot = index[3 * j + 2];
        // Key offsets must rise strictly; `previous` starts at -1 so that a first offset of 0
        // passes.
        if (key < 0 || text < 0 || key >= units || text >= units || key <= previous) {
            refuse(name, "offset out of range or out of order");
            return;
        }
        if (stored && (slot < 0 || static_cast<size_t>(slot) >= s.db.size())) {
            refuse(name, "slot outside the message DB");
            return;
        }
        previous = key;
    }
    if (!btk_unicode_mode()) {
        // The converted text is never longer than the stored one, so it is written over it in place.
        for (long j = 0; j < entries; ++j) {
            const int32_t at = index[3 * j + 1];
            const std::u16string text = block_text(block, at);
            const std::u16string converted = revert_to_euc(name, j, block_text(block, index[3 * j]), text);
            // At most the text's own length is written, so the terminator lands on its old place
            // or before it and the next text stays whole. A text of 10 units that converts to 7
            // gets its NUL at unit 7.
            const size_t n = std::min(converted.size(), text.size());
            std::copy_n(converted.begin(), n, block.begin() + at);
            block[static_cast<size_t>(at) + n] = 0;
        }
    }
    msgfile_doublecheck(static_cast<int32_t>(entries), index.data(), block.c_str());
    for (long j = 0; j < entries; ++j) {
        const std::u16string_view key = block.c_str() + index[3 * j];
        const int32_t slot = index[3 * j + 2];
        // A stored slot is used only while it is free; a taken one sends the key through the
        // normal probing. In place of a line number, duplicates are reported with 2 * j, the key's
        // position among the file's strings.
        const int place = stored && s.db[static_cast<size_t>(slot)].key == nullptr
                              ? slot
                              : msg_getplace(key.data(), wide_name, static_cast<int>(2 * j));
        s.db[static_cast<size_t>(place)] = {keep(key), keep(block.c_str() + index[3 * j + 1])};
    }
}

namespace {

// Reads an entry's index and texts from its open file, past the header, and closes the file.
bool read_id_texts(IdFile& f, int32_t number, pfa* file) {
    // The file is only read: a failing close loses nothing.
    auto close = [file] { (void)pfa_close(file); };
    // Expects highest, base and text_size to be set. -1 marks a number without a text, and the
    // vector has an element for 0 as well, since the index has a line for it.
    f.offsets.assign(static_cast<size_t>(f.highest) + 1, -1);
    for (int32_t i = 0; i <= f.highest; ++i) {
        char line[261] = {};
        int32_t count = 0;
        if (pfa_read_file_low(file, 260, &count, line, '\n') != PFA_OK) {
            fatal_error("msg_read_ID_file:", "Problem with reading index from file %d", number);
            close();
            return false;
        }
        line[std::clamp(count, 0, 260)] = 0;
        int value = -1;
        btk_sscanf(line, "%d", &value);
        // Index lines count from `base`, not from the text block. With an index of 400 bytes the
        // base is 491, so "500" becomes offset 9. A value below the base turns negative and is
        // skipped by the later loops just as -1 is. A line that does not scan leaves -1.
        f.offsets[static_cast<size_t>(i)] = value < 0 ? -1 : static_cast<int32_t>(value - f.base);
    }
    f.text.assign(static_cast<size_t>(f.text_size), '\0');
    if (!read_exact(file, f.text.data(), f.text_size)) {
        fatal_error("msg_read_ID_file:", "Problem with reading text from file %d", number);
        close();
        return false;
    }
    close();
    // A text outside the block would be read past its end.
    for (int32_t i = 1; i <= f.highest; ++i) {
        if (f.offsets[static_cast<size_t>(i)] >= f.text_size) {
            fatal_error("msg_read_ID_file:", "Problem with reading index from file %d", number);
            return false;
        }
    }
    if (btk_unicode_mode()) {
        widen_id_texts(f);
    } else {
        revert_id_texts(number, f);
    }
    // Set last, so that an entry whose reading failed does not pass for a loaded one.
    f.loaded = true;
    return true;
}

// Registers the open ID-based file whose header `h` is read, and reads its index and texts from
// it; `owned`, when not null, is that file's object, which the entry then keeps.
void register_id_file(pfa* file, const Header& h, const std::string& name, pfa* owned) {
    // Dropped unregistered on every refusal below; nothing was read from it that matters.
    auto drop = [&] {
        // Null means that the caller keeps the file and disposes of it itself, as msg_addfile
        // does.
        if (owned != nullptr) {
            (void)pfa_dispose(&owned);
        }
    };
    if (!msg_check_release(h.bytes + 70)) {
        fatal_error("msg_load_ID_file:", "Message file %s and Ozm/E are different versions.", name.c_str());
        drop();
        return;
    }
    const long number = h.number(70);
    if (number < 0 || number > 4095) {
        refuse(name, "file number outside 0 - 4095");
        drop();
        return;
    }
    // Every index line takes at least its newline, and index and texts follow the header.
    const int64_t room = file_size(file) - kHeaderBytes;
    const long highest = h.number(10), text_size = h.number(30), index_size = h.number(50);
    // The index is held against the room before the text is held against what remains, so that
    // difference cannot be negative. `highest` stays below INT32_MAX because it is kept in 32
    // bits.
    if (highest < 0 || highest >= room || highest >= INT32_MAX || index_size < 0 || index_size > room ||
        text_size < 1 || text_size > room - index_size) {
        refuse(name, "sizes do not match the file");
        drop();
        return;
    }
    State& s = state();
    if (static_cast<size_t>(number) >= s.id_files.size()) {
        size_t old = s.id_files.size();
        // The table grows to the next multiple of eight above the number: 17 gives 24 entries, 8
        // gives 16. Growing moves the entries, so the reference to this one is taken afterwards.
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
    IdFile& entry = s.id_files[static_cast<size_t>(number)];
    if (entry.loaded) {
        fatal_error("msg_load_ID_file:", "The file with ID == [%d] is already loaded\n",
                    static_cast<int>(number));
        drop();
        return;
    }
    (void)pfa_free_ozm_file(&entry.file); // a registration whose loading failed before
    entry = IdFile{};
    entry.path = full_name(file);
    entry.highest = static_cast<int32_t>(highest);
    entry.base = index_size + 91;
    entry.text_size = text_size;
    // The entry keeps an object of the resolved name; the texts are read on from the open file,
    // whose header is read.
    if (owned == nullptr && (pfa_alloc_ozm_file(&owned) != PFA_OK ||
                             pfa_parse_wname(owned, btk::u16::from_utf8(entry.path).c_str()) != PFA_OK)) {
        (void)pfa_free_ozm_file(&owned);
    }
    // From here the entry owns the object. It may be null where none could be made; the texts are
    // still read from the open file.
    entry.file = owned;
    if (!read_id_texts(entry, static_cast<int32_t>(number), file)) {
        (void)pfa_free_ozm_file(&entry.file);
        // The entry goes back to unregistered, so a later msg_read_ID_file for this number finds
        // no file and reports that.
        entry = IdFile{};
    }
}

} // namespace

extern "C" void msg_load_ID_file(const char16_t* search_list, const char16_t* wide_name) {
    const std::string name = btk::u16::to_utf8(wide_name);
    pfa* file = nullptr;
    Header h;
    if (pfa_alloc_ozm_file(&file) != PFA_OK || pfa_parse_wname(file, wide_name) != PFA_OK ||
        pfa_search_fopen(file, search_list, "rb", 0) != 0 || !read_header(file, h)) {
        fatal_error("msg_load_ID_file:", "Can't find, open, and/or read message file %s", name.c_str());
        // Nothing was read from it.
        (void)pfa_dispose(&file);
        return;
    }
    // The same object serves as the open stream and as the one to keep, so ownership passes on
    // with this call and nothing is released here.
    register_id_file(file, h, name, file);
}

extern "C" void msg_load_source_file(pfa* file, const char16_t* wide_name) {
    const std::string name = btk::u16::to_utf8(wide_name);
    // The kind was read in binary mode; the records are read as text.
    (void)pfa_close(file);
    if (pfa_fopen(file, PFA_VERS_AS_NAMED, u"r") != PFA_OK) {
        fatal_error("msg_load_source_file", "Can't open message file %s", name.c_str());
        return;
    }
    const bool strict = btk_getenv("MSG_COMP_STRICT") != nullptr;
    State& s = state();
    parse_source(
        read_lines(file, 24576),
        [&](SourceRecord& r) {
            int slot = msg_getplace(r.key.c_str(), wide_name, r.key_line);
            const std::u16string* text = &r.text;
            // With translation off, the source text is stored even if the record has a
            // translation. One that fails the format check is reported and still stored.
            if (r.has_translation && get__msg_trans() != 0) {
                text = &r.translation;
                std::string narrow = btk::u16::to_utf8(r.translation);
                if (msg_check_format(narrow.c_str(), strict) > 0) {
                    compile_report(name, r.translation_line, r.translation, strict);
                }
            }
            s.db[static_cast<size_t>(slot)] = {keep(r.key), keep(*text)};
        },
        [&](const std::u16string& key, int line) {
            std::string k = btk::u16::to_utf8(key);
            std::printf("Missing message, after key string on line %d in file %s\n  %s\n", line, name.c_str(),
                        k.c_str());
            // This sets errors_logged, so a key without a message ends start-up after the last
            // catalogue.
            log_error(
                wformat("\nMissing Message (after key string): on line %d in file %s\n", line, name.c_str()));
        },
        [&](int) { dbg_err_crash("msg_load_source_file", "The line is longer than STR_LEN"); });
}

extern "C" void msg_load_file_by_kind(pfa* file, const char16_t* name,
                                      [[maybe_unused]] const char16_t* search_list) {
    Header h;
    // The content decides the kind, not the extension. A file shorter than a header, or with
    // another tag, is read as source.
    const bool binary = read_header(file, h);
    if (binary && h.tag() == "#compiled") {
        msg_load_hash_file(name, file, h.bytes);
    } else if (binary && h.tag() == "#ID-based") {
        // Found along the search list already: read on from its header.
        register_id_file(file, h, btk::u16::to_utf8(name), nullptr);
    } else {
        msg_load_source_file(file, name);
    }
    // Cleared after a file of whatever kind, so a compiled file that follows a source file does
    // not use its stored slots.
    state().first_file = false;
}

// Gives 1 when the texts are at hand and 0 on failure. A loaded entry returns at once; otherwise
// the registered file is opened again and read.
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
    if (f.file == nullptr || pfa_fopen(f.file, PFA_VERS_AS_NAMED, u"rb") != PFA_OK) {
        fatal_error("msg_read_ID_file:", "file with ID %d cannot be open", number);
        return 0;
    }
    // Read to move the stream past the header; its fields were taken over when the file was
    // registered.
    char header[kHeaderBytes];
    if (!read_exact(f.file, header, kHeaderBytes)) {
        fatal_error("msg_read_ID_file:", "Problem with setting position in file %d", number);
    }
    return read_id_texts(f, number, f.file) ? 1 : 0;
}

// Runs once per name to count and once more to load. Gives 0 when done, 105 for a name loaded
// before and 4 for a file that is not found. Names enter the loaded list in the loading pass
// alone, so counting a file does not keep it from being loaded.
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
    pfa* file = nullptr;
    char16_t ext[PFA_NAME_SIZE] = {};
    if (!name.empty() && pfa_alloc_ozm_file(&file) == PFA_OK) {
        if (pfa_parse_wname(file, name.c_str()) != PFA_OK) {
            (void)pfa_free_ozm_file(&file);
        } else if (pfa_get_ext(file, ext) != PFA_OK) {
            ext[0] = 0;
        }
    }
    const char* list = search_list(std::u16string_view(ext) == u"cmp");
    const std::u16string wide_list = btk::u16::widen(list);
    if (file == nullptr || pfa_search_fopen(file, wide_list.c_str(), "rb", 0) != 0) {
        if (run_mode_get() != 0) {
            ct_printf("Valid file %s with extension %s was not found in any of %s\n",
                      btk::u16::to_utf8(name).c_str(), btk::u16::to_utf8(ext).c_str(), list);
        }
        (void)pfa_dispose(&file); // never opened
        return 4;
    }
    if (count_only) {
        if (run_mode_get() == 1958) {
            ct_printf("msg_addfile:: %s \n", full_name(file).c_str());
        }
        Header h;
        const bool binary = read_header(file, h);
        const auto size = static_cast<size_t>(file_size(file));
        if (binary && h.tag() == "#compiled") {
            // A count the file cannot hold is not added up: the file is refused when it loads.
            const long strings = h.number(10);
            if (strings >= 0 && static_cast<unsigned long>(strings) <= size) {
                s.compiled_strings += strings;
            }
            const long slots = h.number(70);
            if (db_size_fits(slots, size)) {
                s.counted_size += slots;
                // Holds once a file counted earlier has brought slots too: 5,000 and then 3,000
                // make 8,000, more than 3,000. The DB then has neither file's size, and the stored
                // slots are given up.
                if (s.counted_size > slots) {
                    s.precomputed_usable = false;
                }
            }
        } else if (!binary || h.tag() != "#ID-based") {
            (void)pfa_close(file); // only read
            if (pfa_fopen(file, PFA_VERS_AS_NAMED, u"r") == PFA_OK) {
                // Long lines count more than once here, which merely makes the estimate for the DB
                // larger. ID-based files add nothing, as their texts do not go into the DB.
                const size_t lines = count_lines(file, 260);
                s.source_lines += lines > 0 ? static_cast<int64_t>(lines) - 1 : 0;
            }
        }
    } else {
        // The index describes the DB before this file. Until it is built again, KeyIndex::find
        // sees that the sizes differ and probes the DB itself.
        s.index.drop();
        s.loaded_names.push_back(name.substr(0, 259));
        msg_load_file_by_kind(file, name.c_str(), wide_list.c_str());
    }
    (void)pfa_dispose(&file); // only read
    return 0;
}

// Copies the text with a terminator into the current block. Blocks do not move or grow once made,
// so the pointers stay good until clear.
const char16_t* msg_detail::TextStore::keep(std::u16string_view text) {
    // Blocks stay below the size the allocator maps on its own.
    constexpr size_t kBlockUnits = 30000;
    const size_t units = text.size() + 1;
    if (room_ - used_ < units) {
        // A text too long for a normal block gets one of its own size: 40,000 units take a block
        // of 40,001. What was left of the block before stays unused.
        room_ = std::max(units, kBlockUnits);
        blocks_.push_back(std::make_unique_for_overwrite<char16_t[]>(room_));
        used_ = 0;
    }
    char16_t* kept = blocks_.back().get() + used_;
    std::copy(text.begin(), text.end(), kept);
    kept[text.size()] = 0;
    used_ += units;
    return kept;
}

void msg_detail::TextStore::clear() {
    blocks_.clear();
    // With no room left on the books, the next keep makes a block first and does not reach for the
    // last one of an empty list.
    used_ = room_ = 0;
}

// Objects of ID-based files are released before their entries go, and the slots are emptied before
// the strings they point to. errors_logged is not touched here; OzmIDMsgInit resets it.
void msg_detail::start_loading(State& s) {
    s.loaded_names.clear();
    for (IdFile& f : s.id_files) {
        (void)pfa_free_ozm_file(&f.file);
    }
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

// With compiled files counted, the DB gets exactly the sum of their sizes, as stored slots need
// it, and msg_getplace grows it for source messages if it must. Without them, 3,000 source lines
// give 4,000 slots.
int msg_detail::counted_db_size(const State& s) {
    return s.counted_size < 1
               ? static_cast<int>(static_cast<double>(s.compiled_strings + s.source_lines) * 2.0 / 1.5)
               : static_cast<int>(s.counted_size);
}

namespace {

// The directory listings are cached while the catalogues load; the setting before comes back after.
class DirCacheOn {
public:
    // The call that sets the cache also returns the setting before it, which the destructor puts
    // back. Copies are ruled out, as each would put it back once more.
    DirCacheOn() : before_(pfa_dir_cache_set_auto(1)) {}
    ~DirCacheOn() { pfa_dir_cache_set_auto(before_); }
    DirCacheOn(const DirCacheOn&) = delete;
    DirCacheOn& operator=(const DirCacheOn&) = delete;

private:
    int before_;
};

void delete_message_lock(int) {
    thr_mutex_holder_delete(&state().lock);
}

} // namespace

// Before OzmIDMsgInit has made the lock this holds nothing, so code that runs while the catalogues
// load takes no lock.
MessageLock::MessageLock() : MessageLock(state().lock) {}

// The pointer is kept, so the destructor unlocks what was locked here even if the state gets its
// lock in between. Null means no locking.
MessageLock::MessageLock(thrMutex* lock) : held_(lock) {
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
    char16_t found[PFA_NAME_SIZE] = {};
    if (!ozm_perform_search_no_ver(index_name, u".ndx", search_list(false), 0, found, 0)) {
        ct_printf("Cannot initialize message system; index file %s not found.\n",
                  btk::u16::to_utf8(index_name).c_str());
        raise_noncontinuable();
    }
    pfa* index = pfa_fopen_name(btk::u16::to_utf8(found).c_str(), "r", 0);
    if (index == nullptr) {
        redir_printf("Cannot initialize message system.\n");
        raise_noncontinuable();
    }
    // Loading starts from the empty state, so a second loading (benchmarks) sizes the DB afresh.
    start_loading(s);
    // The index is read once: the loading pass takes its lines again from the counting pass.
    std::vector<std::u16string> lines;
    char16_t line[PFA_NAME_SIZE];
    while (pfa_fgetws(line, PFA_NAME_SIZE, index) != nullptr) {
        lines.emplace_back(line);
        // The line still has its end, which msg_addfile takes off. The result is not looked at: a
        // file that is not found is passed over in both passes.
        msg_addfile(line, 1);
    }
    (void)pfa_dispose(&index); // only read
    // Between the two passes, because the size rests on all counts and the stored slots need it
    // before the first file loads.
    msg_hash_resize(counted_db_size(s));
    for (const std::u16string& name : lines) {
        msg_addfile(name.c_str(), 0);
    }
    // Built once after the last file, since each loading drops the index and can move slots.
    s.index.build(s.db);
    // Checked only now, so that the log holds the errors of all catalogues and not just of the
    // first bad one.
    if (s.errors_logged) {
        redir_printf("OzmIDMsgInit: errors have been written to file msgerror.txt\n");
        raise_noncontinuable();
    }
}

} // namespace

extern "C" int OzmIDMsgInit(const char16_t* index_name) {
    State& s = state();
    s.errors_logged = false;
    s.db_trail = btk_getenv("MSG_DB_TO_TRAIL") != nullptr;
    {
        DirCacheOn cached;
        load_catalogues(s, index_name);
    }
    // Made after loading and only once: a repeated call reloads the catalogues but keeps the lock
    // and its single exit handler.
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
    // Set before loading starts, so a call made during loading counts as repeated too.
    s.started = true;
    OzmIDMsgInit(index_name);
}
