#include "modelfile/codec/ugc_header.h"

#include "modelfile/codec/ugc_strongbox.h"

#include "modelfile/codec/internal/ugc_text.h"

#include "coretools/bind.h"
#include "coretools/dbg_err.h"
#include "coretools/run_mode.h"
#include "coretools/unicode/encoding.h"
#include "coretools/unicode/entry_points.h"
#include "modelfile/codec/ugc_buffer_size.h"
#include "modelfile/codec/ugc_coded.h"
#include "modelfile/codec/ugc_converters.h"
#include "modelfile/codec/ugc_landmarks.h"
#include "modelfile/codec/ugc_read_buffer.h"
#include "modelfile/codec/ugc_strongbox.h"
#include "modelfile/codec/ugc_tagged.h"
#include "modelfile/codec/ugc_toc.h"
#include "modelfile/codec/ugc_types.h"
#include "modelfile/storage/dbmsop_info.h"
#include "modelfile/storage/ugc_zstorage.h"
#include "modelformat/ug_file_cache.h"
#include "msgcat/msg.h"
#include "pfa/obj_type.h"
#include "pfa/pfa_file.h"
#include "pfa/pfa_hints.h"
#include "pfa/pfa_name.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace {

using ugc_text::listed;
using ugc_text::narrow;
using ugc_text::starts_with;
using ugc_text::take_number;
using ugc_text::take_word;

constexpr const char* banner_prefixes[] = {
    "#Ozm/",         "#Morvel", "#Ulmar Morvel", "#GREVIK",
    "#ULMAR GREVIK", "#QV/",    "#VESTRAMOD",    "#DRAV Parametric Modeler"};
constexpr char kHeaderEnd[] = "#-END_OF_UGC_HEADER";
constexpr int32_t kKindTwoLineSize = 256;
constexpr int32_t kDossedReadSize = 256;
constexpr int32_t kInstanceReadSize = 4096;
// Catalogue messages of a file too new for this program: the plain one with the file's name, and
// the ones for the odd compatibility numbers of the releases in between.
constexpr int32_t kTooNewMessage = 14962713;
constexpr int32_t kTooNewReleaseMessage = 14962752;
constexpr int32_t kTooNewReleaseNamedMessage = 14962753;
constexpr int32_t kFirstReleaseNumber = 1265;
constexpr int32_t kLastReleaseNumber = 1279;

void widen_bytes(std::string_view text, char16_t* out, size_t units) {
    size_t i = 0;
    for (; i < text.size() && i + 1 < units; ++i) {
        out[i] = static_cast<unsigned char>(text[i]);
    }
    out[i] = u'\0';
}

// Header texts in their code page; code page 1, or no Unicode running mode,
// takes the bytes as they are, and so does text the code page cannot convert.
void header_text_to_wide(std::string_view text, int32_t code_page, char16_t* out, size_t units) {
    if (code_page != 1 && btk_unicode_mode()) {
        int32_t length = 0;
        if (btk_enc_to_wcs(code_page, out, int32_t(units), &length, text.data(), int32_t(text.size())) == 0 &&
            length >= 0 && size_t(length) < units) {
            out[length] = u'\0';
            return;
        }
    }
    widen_bytes(text, out, units);
}

// Repairs stop in the run modes that treat a damaged file as a finding.
} // namespace

int handle_errors_stripping(ugc_file* /*file*/) {
    if (listed({9029, 9129, 9229, 9329}, run_mode_get())) {
        dbg_err_crash("handle_errors_stripping", "corrupt UGC file (NT CR's)");
        return 0;
    }
    if (run_mode_get() == -151 || dbg_err_setting() == 3) {
        dbg_info_msg("handle_errors_stripping", "corrupt UGC file (NT CR's)");
    }
    return 1;
}

namespace {

// Copies `from` into `to` without the "\r" directly before each "\n", also
// where the pair falls across two reads.
bool copy_without_cr(pfa* from, pfa* to) {
    std::vector<char> chunk(65536);
    std::string out;
    bool pending_cr = false;
    for (;;) {
        int32_t got = 0;
        const int32_t status = pfa_read_file(from, int32_t(chunk.size()), &got, chunk.data());
        if (status != 0 && status != UGC_SHORT_READ) {
            return false;
        }
        if (got <= 0) {
            break;
        }
        out.clear();
        for (int32_t i = 0; i < got; ++i) {
            const char c = chunk[size_t(i)];
            if (pending_cr && c != '\n') {
                out += '\r';
            }
            pending_cr = c == '\r';
            if (!pending_cr) {
                out += c;
            }
        }
        if (!out.empty() && pfa_write_file(to, int32_t(out.size()), out.data()) != 0) {
            return false;
        }
    }
    return !pending_cr || pfa_write_file(to, 1, "\r") == 0;
}

} // namespace

int ugc_is_banner_line(const char* line) {
    if (line == nullptr) {
        return 0;
    }
    for (const char* prefix : banner_prefixes) {
        if (starts_with(line, prefix)) {
            return 1;
        }
    }
    return 0;
}

namespace {

// "%<width>d": blanks skipped, then at most `width` characters of a signed number.
bool scan_width_number(const char*& text, int width, int32_t* out) {
    const char* cursor = text;
    while (*cursor == ' ' || *cursor == '\t') {
        ++cursor;
    }
    std::string digits;
    for (int i = 0; i < width && cursor[i] != '\0'; ++i) {
        const char c = cursor[i];
        if (!(std::isdigit(static_cast<unsigned char>(c)) || (i == 0 && (c == '-' || c == '+')))) {
            break;
        }
        digits += c;
    }
    int32_t value = 0;
    if (!ugc_text::parse_field(digits, 10, &value)) {
        return false;
    }
    *out = value;
    text = cursor + digits.size();
    return true;
}

// The leading number of a word, as "%d" reads it.
bool leading_number(std::string_view word, int32_t* out) {
    const std::string text(word);
    const char* cursor = text.c_str();
    return scan_width_number(cursor, int(text.size()), out);
}

// The first line's " @" rest for the sink: kinds 1 and 2 only when it is
// there whole; kind 0 always, with what is present.
void sink_first_line_rest(const char* rest, const ugc_header_fields& fields, const ugc_header_sink& sink) {
    const int32_t subclass = find_sub_class_from_combo(fields.type_word);
    char16_t text[UGC_LINE_SIZE] = {};
    if (fields.kind != 0) {
        int32_t first = 0;
        int32_t second = 0;
        const char* cursor = rest;
        if (!starts_with(cursor, " @") || !scan_width_number(cursor += 2, 5, &first) ||
            !scan_width_number(cursor, 5, &second)) {
            return;
        }
        std::string_view word = ugc_text::next_word(cursor);
        if (word.empty()) {
            return;
        }
        word = word.substr(0, word.find('!'));
        widen_bytes(word, text, std::size(text));
        sink.first_line(sink.data, first, second, text, subclass);
        return;
    }
    int32_t first = 0;
    int32_t second = 0;
    std::string word(fields.words[0]);
    const size_t mark = word.find('!');
    if (mark != std::string::npos) {
        (void)leading_number(std::string_view(word).substr(mark + 1), &first); // no number leaves 0
    } else {
        (void)leading_number(word, &first); // a word without a number leaves 0
    }
    (void)leading_number(fields.words[1], &second); // likewise
    if (starts_with(rest, " @")) {
        const char* cursor = rest + 2;
        widen_bytes(ugc_text::next_word(cursor), text, std::size(text));
    }
    sink.first_line(sink.data, first, second, text, subclass);
}

} // namespace

int32_t ugc_parse_banner_line(const char* line, ugc_header_fields* fields, const ugc_header_sink* sink) {
    std::memset(fields, 0, sizeof *fields);
    const char* cursor = line;
    char first[64];
    if (!take_word(cursor, first, sizeof first)) {
        return 0;
    }
    const char* colon = std::strchr(first, ':');
    const size_t word_length = colon != nullptr ? size_t(colon - first) : std::strlen(first);
    if (word_length >= sizeof fields->format_word) {
        return 0;
    }
    std::memcpy(fields->format_word, first, word_length);
    fields->kind = colon != nullptr ? std::atoi(colon + 1) : 0;
    if (!take_word(cursor, fields->type_word, sizeof fields->type_word)) {
        return 1;
    }
    if (!take_number(cursor, 10, &fields->version)) {
        return 2;
    }
    if (fields->kind == 0) {
        if (!take_word(cursor, fields->words[0], sizeof fields->words[0]) ||
            !take_word(cursor, fields->words[1], sizeof fields->words[1])) {
            return 3;
        }
    }
    const int32_t wanted = fields->kind == 2 ? 7 : 4;
    while (fields->number_count < wanted && take_number(cursor, 10, &fields->numbers[fields->number_count])) {
        ++fields->number_count;
    }
    if (fields->kind != 0 && fields->number_count == wanted && fields->version >= 960) {
        int32_t hex = 0;
        const char* before = cursor;
        char word[32];
        if (take_word(before, word, sizeof word) && std::strlen(word) <= 8 && take_number(cursor, 16, &hex)) {
            fields->has_hex = 1;
            fields->hex = static_cast<uint32_t>(hex);
        }
    }
    fields->rest = int32_t(cursor - line);
    const int32_t count = 3 + fields->number_count;
    if (count >= 7 && sink != nullptr && sink->first_line != nullptr) {
        sink_first_line_rest(cursor, *fields, *sink);
    }
    return count;
}

namespace {

enum KeywordKind { kNumbers, kWide, kCounted, kComment };

struct Keyword {
    const char* word;
    KeywordKind kind;
    int32_t values;
};

// In the order the lines are expected.
constexpr Keyword keywords[] = {
    {"PROD", kWide, 1}, {"VERS", kNumbers, 2}, {"HOST", kWide, 1},    {"LINK", kWide, 1},
    {"DBID", kWide, 1}, {"REVS", kCounted, 1}, {"RELL", kCounted, 1}, {"UOBJ_ID", kNumbers, 3},
    {"MACH", kWide, 1}, {"CMNM", kComment, 1},
};
constexpr int32_t keyword_count = int32_t(std::size(keywords));

char16_t* wide_field(ugc_header_record* record, int32_t index) {
    switch (index) {
    case 0:
        return record->product;
    case 2:
        return record->host;
    case 3:
        return record->link;
    case 4:
        return record->database_id;
    case 5:
        return record->revision;
    case 6:
        return record->release_level;
    default:
        return record->machine;
    }
}

// One keyword's scan of the text after "#- WORD"; false when it does not give its values.
bool scan_keyword(int32_t index, const char* rest, ugc_header_record* record) {
    const Keyword& keyword = keywords[index];
    const char* cursor = rest;
    switch (keyword.kind) {
    case kNumbers: {
        int32_t values[3] = {};
        for (int32_t i = 0; i < keyword.values; ++i) {
            if (!take_number(cursor, 10, &values[i])) {
                return false;
            }
        }
        int32_t* target = index == 1 ? record->versions : record->object_id;
        std::copy(values, values + keyword.values, target);
        return true;
    }
    case kWide: {
        const std::string_view word = ugc_text::next_word(cursor);
        if (word.empty() || word.size() >= UGC_HEADER_WORD_UNITS) {
            return false;
        }
        header_text_to_wide(word, record->code_page, wide_field(record, index), UGC_HEADER_WORD_UNITS);
        return true;
    }
    case kCounted: {
        // "%d," then that many characters right after the comma.
        const char* comma = std::strchr(cursor, ',');
        if (comma == nullptr) {
            return false;
        }
        const std::string number(cursor, comma);
        const char* digits = number.c_str();
        int32_t count = 0;
        if (!take_number(digits, 10, &count) || *digits != '\0' || count < 0 ||
            count >= UGC_HEADER_COUNTED_UNITS) {
            return false;
        }
        const std::string_view text(comma + 1, std::min(std::strlen(comma + 1), size_t(count)));
        header_text_to_wide(text, record->code_page, wide_field(record, index), UGC_HEADER_COUNTED_UNITS);
        return true;
    }
    case kComment: {
        while (*cursor == ' ') {
            ++cursor;
        }
        char digits[4] = {};
        for (int i = 0; i < 3; ++i) {
            if (!std::isxdigit(static_cast<unsigned char>(cursor[i]))) {
                return false;
            }
            digits[i] = cursor[i];
        }
        const int32_t count = int32_t(std::strtol(digits, nullptr, 16));
        const size_t present = std::min(std::strlen(cursor + 3), size_t(count));
        const size_t room = size_t(UGC_HEADER_COMMENT_SIZE - record->comment_length);
        const size_t take = std::min(present, room);
        std::memcpy(record->comment_name + record->comment_length, cursor + 3, take);
        record->comment_length += int32_t(take);
        record->comment_name[record->comment_length] = '\0';
        return true;
    }
    }
    return false;
}

} // namespace

void ugc_header_record_init(ugc_header_record* record) {
    std::memset(record, 0, sizeof *record);
    record->versions[0] = record->versions[1] = -1;
    record->object_id[0] = record->object_id[1] = record->object_id[2] = -1;
    record->code_page = 1;
}

int32_t ugc_parse_header_keyword(const char* line, ugc_header_record* record) {
    if (!starts_with(line, "#- ")) {
        return 0;
    }
    const int32_t first = std::clamp<int32_t>(record->expected, 0, keyword_count - 1);
    for (int32_t step = 0; step < keyword_count; ++step) {
        const int32_t index = (first + step) % keyword_count;
        const std::string_view word = keywords[index].word;
        const char* after = line + 3;
        if (!starts_with(after, word) || (after[word.size()] != ' ' && after[word.size()] != '\0')) {
            continue;
        }
        if (!scan_keyword(index, after + word.size(), record)) {
            continue;
        }
        const KeywordKind kind = keywords[index].kind;
        record->expected = kind == kComment ? index : (index + 1) % keyword_count;
        return kind == kNumbers ? 1 : kind == kComment ? 4 : 2;
    }
    return 0;
}

namespace {

std::u16string_view units_of(const char16_t* text) {
    return std::u16string_view(text);
}

void copy_units(std::u16string_view text, char16_t* out, size_t units) {
    const size_t n = std::min(text.size(), units - 1);
    std::copy_n(text.data(), n, out);
    out[n] = u'\0';
}

} // namespace

int32_t ugc_parse_header_lines(const char* const* lines, int32_t count, ugc_header_record* record,
                               int32_t subclass, int32_t code_page, const ugc_header_sink* sink) {
    ugc_header_record_init(record);
    record->code_page = code_page;
    int32_t classes = 0;
    for (int32_t i = 0; i < count; ++i) {
        classes |= ugc_parse_header_keyword(lines[i], record);
    }
    if (sink == nullptr || sink->lines == nullptr) {
        return classes;
    }
    std::u16string host(units_of(record->host));
    const size_t mark = host.find(u'!');
    if (mark != std::u16string::npos) {
        host.resize(mark);
        if (record->link[0] != u'\0') {
            copy_units(host, record->link, UGC_SINK_NAME_UNITS);
        }
    } else if (!host.empty() && host.back() == u':') {
        host.pop_back();
    }
    std::u16string name = host.empty() ? std::u16string(units_of(record->database_id))
                                       : host + u":" + std::u16string(units_of(record->database_id));
    char16_t comment[UGC_HEADER_COMMENT_SIZE + 1];
    header_text_to_wide(std::string_view(record->comment_name, size_t(record->comment_length)),
                        record->code_page, comment, std::size(comment));
    ugc_header_summary summary{};
    std::copy_n(record->versions, 2, summary.versions);
    summary.name = name.c_str();
    summary.revision = record->revision;
    summary.release_level = record->release_level;
    summary.subclass = subclass;
    std::copy_n(record->object_id, 3, summary.object_id);
    summary.machine = record->machine;
    summary.comment_name = comment;
    sink->lines(sink->data, &summary);
    return classes;
}

int32_t ugc_parse_header_text(const char* text, ugc_header_fields* fields, ugc_header_record* record,
                              const ugc_header_sink* sink) {
    ugc_header_record_init(record);
    std::vector<std::string> lines;
    const char* cursor = text;
    while (*cursor != '\0' && lines.size() < UGC_HEADER_MOST_LINES) {
        const char* end = std::strchr(cursor, '\n');
        const size_t length = end != nullptr ? size_t(end - cursor) : std::strlen(cursor);
        std::string line(cursor, std::min<size_t>(length, UGC_FIRST_LINE_SIZE - 1));
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        // A backslash at the end of a line continues it; it reads as a blank.
        if (!line.empty() && line.back() == '\\') {
            line.back() = ' ';
        }
        lines.push_back(line);
        cursor = end != nullptr ? end + 1 : cursor + length;
    }
    if (lines.empty()) {
        std::memset(fields, 0, sizeof *fields);
        return 0;
    }
    const int32_t count = ugc_parse_banner_line(lines[0].c_str(), fields, sink);
    if (fields->kind == 2 && lines.size() > 1) {
        std::vector<const char*> rest;
        for (size_t i = 1; i < lines.size(); ++i) {
            rest.push_back(lines[i].c_str());
        }
        // The first line's language code, when it gives one, tells the texts' code page.
        int32_t code_page = 1;
        if (fields->has_hex != 0 && fields->hex < 800) {
            const int32_t row = btk_language_code_row(int32_t(fields->hex));
            code_page = row >= 1 ? btk_language_row_encoding(row) : 1;
        }
        (void)ugc_parse_header_lines(rest.data(), int32_t(rest.size()), record,
                                     find_sub_class_from_combo(fields->type_word), code_page,
                                     sink); // lines without a keyword are skipped
    }
    return count;
}

void ugc_header_sink_name(ugc_header_sink_record* record, const char16_t* name) {
    copy_units(units_of(name), record->name, UGC_SINK_NAME_UNITS);
}

void ugc_header_sink_link(ugc_header_sink_record* record, const char16_t* link) {
    copy_units(units_of(link), record->link, UGC_HEADER_WORD_UNITS);
}

void ugc_header_sink_word(ugc_header_sink_record* record, int32_t word) {
    if (record->word_count < UGC_SINK_WORDS) {
        record->words[record->word_count++] = word;
    }
}

int32_t header_file(ugc_file* file, int32_t limit, char* first_line, char* header_text, int32_t* kind,
                    char16_t* linked_name, int32_t* version, int32_t* line_end, pfa* errors,
                    const char* prefix) {
    header_text[0] = '\0';
    first_line[0] = '\0';
    const size_t most = size_t(std::min<int32_t>(std::max<int32_t>(limit, 1), UGC_HEADER_TEXT_SIZE));
    auto report = [&](const char* message) {
        if (errors != nullptr) {
            (void)pfa_fprintf(errors, "%s%s\n", narrow(file->name).c_str(),
                              message); // a lost message is no worse
        }
        return 0;
    };
    const size_t kept =
        prefix != nullptr ? std::min(std::strlen(prefix), size_t(UGC_FIRST_LINE_SIZE - 2)) : 0;
    if (kept > 0) {
        std::memcpy(first_line, prefix, kept);
    }
    first_line[kept] = '\0';
    if (ugc_read_line(file, first_line + kept, int32_t(UGC_FIRST_LINE_SIZE - kept)) == nullptr) {
        return report("  : can not open for reading");
    }
    auto report_plain = [&](const char* message) {
        if (errors != nullptr) {
            (void)pfa_fprintf(errors, "%s", message); // a lost message is no worse
        }
        return 0;
    };
    const size_t length = std::strlen(first_line);
    if (line_end != nullptr) {
        if (static_cast<unsigned char>(first_line[0]) == 0x1F &&
            static_cast<unsigned char>(first_line[1]) == 0x9D) {
            *line_end = -1;
            return 0;
        }
        *line_end = length >= 2 && first_line[length - 2] == '\r' ? 1 : 0;
    }
    ugc_header_fields fields;
    const int32_t found = ugc_parse_banner_line(first_line, &fields);
    if (std::strcmp(fields.format_word, "#UGC") != 0) {
        return 0;
    }
    if (found < 3) {
        return report("  : can not open for reading, bad magic number");
    }
    *version = fields.version;
    *kind = fields.kind;
    if (length >= most) {
        return 0;
    }
    std::memcpy(header_text, first_line, length + 1);
    size_t collected = length;
    if (fields.kind == 2) {
        char line[kKindTwoLineSize + 1];
        for (;;) {
            if (ugc_read_line(file, line, kKindTwoLineSize) == nullptr || line[0] != '#') {
                return report_plain("Error in header_file\n");
            }
            if (starts_with(line, "#-")) {
                const size_t add = std::strlen(line);
                if (collected + add >= most) {
                    return report_plain("Error in header_file\n");
                }
                std::memcpy(header_text + collected, line, add + 1);
                collected += add;
            }
            if (starts_with(line, kHeaderEnd)) {
                break;
            }
        }
    }
    if (fields.version == -1 || fields.version == -2) {
        char name[260] = {};
        const char* cursor = first_line;
        char skipped[64];
        bool named = false;
        if (fields.version == -1) {
            named = take_word(cursor, skipped, sizeof skipped) &&
                    take_word(cursor, skipped, sizeof skipped) &&
                    take_word(cursor, skipped, sizeof skipped) && take_word(cursor, name, sizeof name);
        } else {
            char next[UGC_LINE_SIZE];
            cursor = next;
            named =
                ugc_read_line(file, next, UGC_LINE_SIZE) != nullptr && take_word(cursor, name, sizeof name);
        }
        if (linked_name != nullptr) {
            widen_bytes(named ? std::string_view(name) : std::string_view(), linked_name, 260);
        }
        return -1;
    }
    return int32_t(collected);
}

int32_t get_long_term_comp_num_in(int32_t object_type) {
    int32_t most = 0;
    for (const obj_type_row& row : obj_type_table) {
        most = std::max(most, row.type);
    }
    if (object_type < 0 || object_type > most) {
        dbg_err_crash("get_long_term_comp_num_in", "no type %d", object_type);
        return 0;
    }
    if (object_type != 35 && object_type != 39 && object_type != 7 &&
        ugc_obj_type_to_type(object_type) <= 0) {
        dbg_err_crash("get_long_term_comp_num_in", "bad type %d", object_type);
        return 0;
    }
    switch (object_type) {
    case 35:
        return 1;
    case 39:
        return 260;
    case 7:
        return 1000;
    default:
        return 1269;
    }
}

namespace {

// The file-access type of files whose parts and assemblies share one type.
constexpr int32_t kPartOrAssemblyFileType = 886;

} // namespace

int32_t ugc_check_version_dbtype(ugc_file* file, int32_t expected, const char* type_text,
                                 int32_t* object_type) {
    if (listed({29, 35, 68}, expected)) {
        *object_type = expected;
        return 1;
    }
    int32_t found = expected;
    if (type_text != nullptr && *type_text != '\0' && expected != 56) {
        std::string word(type_text);
        word = word.substr(0, word.find('/'));
        found = ugc_type_to_obj_type(ugc_type_from_name(word.c_str()));
        // Parts and assemblies of that foreign format stand for each other.
        const pfa* object = file->first_pfa != nullptr ? file->first_pfa : file->stream;
        const bool interchangeable = ((found == 1 && expected == 2) || (found == 2 && expected == 1)) &&
                                     object != nullptr && pfa_get_obj_type(object) == kPartOrAssemblyFileType;
        if (interchangeable) {
            found = expected;
        }
        if (found != expected) {
            dbg_info_msg("ugc_check_version_dbtype", "file %d != expected %d", found, expected);
            return 0;
        }
    }
    const int32_t long_term = get_long_term_comp_num_in(found);
    if (file->compat_num == -1) {
        file->compat_num = long_term;
    }
    if (file->compat_num > long_term) {
        file->error = UGC_TOO_NEW;
        bool shown = false;
        if (file->compat_num % 2 != 0 && file->compat_num >= kFirstReleaseNumber &&
            file->compat_num <= kLastReleaseNumber) {
            const pfa* object = file->first_pfa != nullptr ? file->first_pfa : file->stream;
            const int32_t type = object != nullptr ? pfa_get_obj_type(object) : 0;
            shown = (type == 315 || type == 316 ? msg_print_id(kTooNewReleaseMessage)
                                                : msg_print_id(kTooNewReleaseNamedMessage, file->name.c_str())) == 0;
        }
        // A caller that may retrieve too-new files learns it from the code alone.
        if (dbmsop_retr_can_retr_too_new(file->dbmsop)) {
            (void)dbmsop_retr_suppress_too_new_msg(file->dbmsop); // a block that allows it is valid
            return 0;
        }
        if (!shown) {
            (void)msg_print_id(kTooNewMessage, file->name.c_str()); // shown when the catalogue has it
        }
        return 0;
    }
    *object_type = found;
    return 1;
}

int32_t ugc_repair_dos_line_ends(ugc_file* file) {
    if (handle_errors_stripping(file) == 0) {
        return 0;
    }
    if (!ozm_is_bound("correctfile_main")) {
        return 0;
    }
    int32_t agreed = 0;
    if (ozm_call_as<int (*)(int32_t* agreed)>("correctfile_main")(&agreed) != 0 || !agreed) {
        return 0;
    }
    char name[1024] = {};
    if (pfa_get_name_mb(file->stream, name) != 0) {
        return 0;
    }
    pfa* copy = pfa_new_file_from_name(name);
    if (copy == nullptr || pfa_make_temp_name(copy, file->object_type) != 0 ||
        pfa_fopen_mb(copy, PFA_VERS_AS_NAMED, "wb") != 0) {
        pfa_dispose(&copy);
        return 0;
    }
    ugc_reader_thread_park(file);
    // The file is copied from its start, opened afresh: a stored file's own
    // stream is not open while its chapters are read.
    if (pfa_is_open(file->stream)) {
        (void)pfa_close(file->stream); // only read so far
    }
    const bool copied = pfa_fopen_mb(file->stream, PFA_VERS_AS_NAMED, "rb") == 0 &&
                        pfa_set_file_position(file->stream, 0) == 0 && copy_without_cr(file->stream, copy);
    (void)pfa_close(file->stream); // the original is only kept as the first object
    char copy_name[1024] = {};
    (void)pfa_get_name_mb(copy, copy_name); // the copy was named just above
    (void)pfa_close(copy);                  // the copy is reopened for reading below
    if (!copied || pfa_fopen_mb(copy, PFA_VERS_AS_NAMED, "rb") != 0) {
        (void)pfa_delete_file(copy, 0); // a failed copy is of no use to anyone
        pfa_dispose(&copy);
        return 0;
    }
    file->first_pfa = file->stream;
    file->stream = copy;
    file->temp_name = copy_name;
    ugc_buffer_reset(file);
    file->buffer_pos = 0;
    file->flags = (file->flags & ~UGC_FLAG_DOS) | UGC_FLAG_DOS_TESTED;
    return 1;
}

int ugc_check_record_banner_dossed(ugc_file* file, const char* line) {
    if ((file->flags & UGC_FLAG_DOS_TESTED) != 0) {
        return (file->flags & UGC_FLAG_DOS) != 0;
    }
    const size_t length = std::strlen(line);
    const bool dos = length >= 2 && line[length - 2] == '\r' && line[length - 1] == '\n';
    if (ugc_is_banner_line(line)) {
        file->flags |= UGC_FLAG_DOS_TESTED | (dos ? uint32_t(UGC_FLAG_DOS) : 0u);
    } else {
        dbg_info_msg("ugc_check_record_banner_dossed", "called with fishy banner line %s", line);
    }
    return dos;
}

namespace {

// The model a file's hints name without a configuration: the file itself, of
// its object type, its name in mixed case (a temporary file without ".morvel").
pfa* own_model(ugc_file* file) {
    pfa* own = ugc_get_first_pfa(file) != nullptr ? ugc_get_first_pfa(file) : file->stream;
    if (run_mode_is_active(9998)) {
        dbg_info_msg("ugc_set_pfa_context", "Getting the object type");
    }
    const int32_t type = pfa_get_obj_type(own);
    char16_t name[PFA_NAME_SIZE] = {};
    if (pfa_get_file_name_mixed_case(own, PFA_P_ALL, name, 0) != 0) {
        return nullptr;
    }
    std::u16string text(name);
    constexpr std::u16string_view kMorvel = u".morvel";
    if (type == -6 && text.size() > kMorvel.size() && text.ends_with(kMorvel)) {
        text.resize(text.size() - kMorvel.size());
    }
    return pfa_alloc_wfile_of_type(text.c_str(), type);
}

} // namespace

int32_t ugc_set_pfa_context(ugc_file* file, pfa* target, int reading) {
    if (!ugc_is_valid(file) || target == nullptr) {
        return UGC_BAD_ARGS;
    }
    const DbmsOp_Info* options = file->dbmsop;
    if (reading != 0 && (pfa_get_obj_type(target) != file->object_type ||
                         ((file->object_type == 50 || file->object_type == 51) && options == nullptr))) {
        return UGC_OK;
    }
    uint32_t number = 0;
    const char16_t* configuration = nullptr;
    ugc_dbmsop_get_cfg(options, &number, &configuration);
    int32_t flags = number != 0 ? int32_t(number) : 1;
    if (file->rights_flag != 0) {
        flags += 0xA;
    }
    if ((file->flags & UGC_FLAG_TAG_CONTROL) != 0) {
        dbg_info_msg("ugc_set_pfa_context", "How did I get here?");
        flags += 8;
    }
    const int32_t dependency = reading != 0 ? dbmsop_retr_get_retrmode(options) +
                                                  (dbmsop_retr_get_locked_flag(options) != 0 ? 0x10 : 0)
                                            : 0;
    pfa* model = configuration != nullptr ? pfa_new_file_from_wname(configuration) : own_model(file);
    // The author record of what this program writes.
    char author[16] = {};
    std::snprintf(author, sizeof author, "%s", author_to_string(1));
    char version[] = "4.0";
    const pfa_content_property written[] = {{1, author}, {2, version}};
    const int32_t status = pfa_set_content_hints_pfa(target, model, dependency, flags, nullptr,
                                                     reading != 0 ? 0 : 2, reading != 0 ? nullptr : written);
    if (model != nullptr) {
        (void)pfa_free_ozm_file(&model); // the hints keep their own copy of its name
    }
    return status;
}

int ugc_is_dossed(ugc_file* file) {
    if ((file->flags & UGC_FLAG_DOS_TESTED) != 0) {
        return (file->flags & UGC_FLAG_DOS) != 0;
    }
    int64_t kept = 0;
    ugc_tell(file, &kept);
    bool dos = false;
    {
        const ugc_read_size_cap reading(file, kDossedReadSize);
        char line[UGC_LINE_SIZE];
        if (ugc_seek(file, 0) && ugc_read_line(file, line, UGC_LINE_SIZE) != nullptr) {
            const size_t length = std::strlen(line);
            dos = length >= 2 && line[length - 2] == '\r' && line[length - 1] == '\n';
        }
        char banner[UGC_BANNER_LINE_SIZE];
        if (!dos && go_to_ugc_banner_low(banner, file, 1) == 0) {
            dos = ugc_check_record_banner_dossed(file, banner) != 0;
        }
    }
    ugc_seek(file, kept);
    file->flags |= UGC_FLAG_DOS_TESTED | (dos ? uint32_t(UGC_FLAG_DOS) : 0u);
    return dos ? 1 : 0;
}

void ugc_read_instance_name(ugc_file* file) {
    file->instance_name = u"NULL";
    if (!listed({1, 2, 50, 51}, file->object_type) || file->version < 165 || file->version > 707) {
        return;
    }
    // The name is the line's text up to its line end, without trailing "\r".
    auto take_name = [file](const char* line, size_t size) {
        size_t length = std::min(std::strcspn(line, "\n"), size);
        while (length > 0 && line[length - 1] == '\r') {
            --length;
        }
        char16_t name[UGC_INSTANCE_NAME_UNITS];
        widen_bytes(std::string_view(line, length), name, UGC_INSTANCE_NAME_UNITS);
        file->instance_name = name;
    };
    char line[UGC_LINE_SIZE + 1] = {};
    if (ugc_is_stored(file, nullptr) != 0) {
        // A stored file keeps the name in a chapter of its own.
        if (ugc_create_morvelstorage_tag_file(u"LEGACY_INST", file, 0) != 0) {
            return;
        }
        int32_t got = 0;
        const int32_t status = ugc_read_source(file, UGC_LINE_SIZE, &got, line);
        (void)ugc_close_morvelstorage_tag_file(file, 0); // a read hands nothing on
        if ((status == 0 || status == UGC_SHORT_READ) && got > 0) {
            take_name(line, size_t(got));
        }
        return;
    }
    int64_t kept = 0;
    ugc_tell(file, &kept);
    {
        const ugc_read_size_cap reading(file, kInstanceReadSize);
        while (ugc_read_line(file, line, UGC_LINE_SIZE) != nullptr) {
            if (line[0] != '#') {
                take_name(line, sizeof line);
                break;
            }
        }
    }
    (void)ugc_seek(file, kept); // the table of contents is found from the banner again
}

namespace {

// Object types whose files take no tag-control pass.
constexpr std::initializer_list<int32_t> kTagControlFree = {7,  15, 20, 25, 36, 37, 38,
                                                            39, 42, 45, 46, 55, 57, 63};

// Asks the file's location for tag control; an answer of 64 or 128 starts a
// tag-control pass (flag 0x40), unless the file's format or type takes none.
bool tag_control_pass(ugc_file* file, int32_t object_type) {
    const int32_t control = ugc_get_tag_control(nullptr, file, 0);
    if ((control & (UGC_TAG_CONTROL | UGC_TAG_SECONDARY)) == 0 || file->data_format == 2 ||
        listed(kTagControlFree, object_type)) {
        return false;
    }
    file->flags |= UGC_FLAG_TAG_CONTROL;
    return true;
}

// The metadata from the host's "unload_pmeta" when it is bound and there is a
// user text, then the post function; false when the post function raised the
// file's error code.
bool call_post(ugc_file* file, ugc_post_fn post, void* user_text) {
    static const bool unload_bound = ozm_is_bound("unload_pmeta") != 0;
    ugc_metadata metadata{};
    if (unload_bound && user_text != nullptr) {
        (void)ozm_call_as<int (*)(void*, void**, void**)>("unload_pmeta")(user_text, &metadata.first, &metadata.second); // unfilled stays empty
    }
    if (post == nullptr) {
        return true;
    }
    const int32_t before = file->error;
    post(file, &metadata, file->version, user_text);
    if (before == 0 && file->error != 0) {
        dbg_info_msg("ugc_get_header", "error in post_func");
        return false;
    }
    return true;
}

// A stored file's header is its "UGC_HEADER" chapter, read in the place of the
// file's stream. Without it the file goes on only when the storage marks it as
// having DOS line ends: repaired once, its link made anew, the chapter read again.
bool open_stored_header(ugc_file* file) {
    if (ugc_create_morvelstorage_tag_file(u"UGC_HEADER", file, 0) == 0) {
        return true;
    }
    if (ugc_storage_content_is(file, u"DOSsed") == 0) {
        return false;
    }
    ugc_zfile_close(file);
    if (!ugc_repair_dos_line_ends(file)) {
        return false;
    }
    ugc_toc_free(file);
    if (ugc_zfile_alloc(file, nullptr) == nullptr) {
        dbg_info_msg("ugc_get_header", "zfile failed");
        return false;
    }
    if (ugc_create_morvelstorage_tag_file(u"UGC_HEADER", file, 0) != 0) {
        return false;
    }
    file->flags |= UGC_FLAG_DOS | UGC_FLAG_DOS_TESTED;
    return true;
}

// A stored model file is read only with its rights record set up: 129 to the
// file and its retrieve options otherwise.
bool stored_rights_ready(ugc_file* file, int32_t expected_type) {
    if (listed({29, 35, 68}, expected_type) || (file->rights != nullptr && file->rights_flag != 0) ||
        file->exempt != 0) {
        return true;
    }
    // The rights chapter is found among the item's chapters; a list that cannot be had holds none.
    (void)ugc_toc_ensure_read(file);
    if (ugcd_read(file) != 0) {
        return true;
    }
    file->error = UGC_NO_RIGHTS;
    if (file->dbmsop != nullptr) {
        (void)dbmsop_retr_set_status(file->dbmsop, UGC_NO_RIGHTS); // a save block has no retrieve status
    }
    return false;
}

} // namespace

// Files whose model data may have been compressed the old way are converted
// before anything else is read of them: true when there was nothing to
// convert or the converted copy is now current at the position kept.
bool convert_if_old_compressed(ugc_file* file, int32_t object_type) {
    // Newer files of the model types are never compressed as a whole.
    const bool never_compressed =
        object_type >= 1 && object_type <= 69 &&
        !listed({6,  7,  12, 15, 16, 17, 20, 21, 25, 27, 29, 30, 31, 32, 33, 34, 35,
                 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 48, 53, 55, 57, 63, 68},
                object_type) &&
        file->version >= 1066;
    if (ugc_is_stored(file, nullptr) || never_compressed) {
        return true;
    }
    int64_t kept = 0;
    ugc_tell(file, &kept);
    int64_t after_banner = 0;
    if (!ugc_is_old_compressed(file, &after_banner, 2)) {
        return ugc_seek(file, kept) != 0;
    }
    return ugc_convert_old_compressed(file, object_type, after_banner) == 1 && ugc_seek(file, kept) != 0;
}

bool ugc_get_header(int32_t expected_type, ugc_file* file, int32_t* language, void* user_text,
                    ugc_post_fn post, int32_t* header_kind, int32_t* subclass, int old_check, int keep_line,
                    uint32_t* identifier) {
    if (!ugc_is_valid(file) || file->stream == nullptr) {
        return false;
    }
    auto fail = [file] {
        ugc_reader_thread_stop(file);
        (void)pfa_close(file->stream); // the record stays for its error code
        return false;
    };
    if (header_kind != nullptr) {
        *header_kind = 0;
    }
    const bool stored = ugc_is_stored(file, nullptr) != 0;
    // Looked up for the host's metadata loader; a stub is no loader.
    static const bool load_bound = ozm_call("alloc_and_load_pmeta") != stub_return_zero_address();
    (void)load_bound; // the metadata record is filled through "unload_pmeta" below
    if (keep_line != 0 && file->count - file->offset > UGC_LINE_SIZE - 1) {
        dbg_err_crash("ugc_get_header", "line too long");
        return fail();
    }
    for (int attempt = 0;; ++attempt) {
        // A kept line is read where it stands; a repaired copy is read from its start.
        const bool kept = keep_line != 0 && attempt == 0;
        if (stored ? !open_stored_header(file) : !kept && !ugc_seek(file, file->buffer_pos)) {
            return fail();
        }
        char first_line[UGC_FIRST_LINE_SIZE];
        char header_text[UGC_HEADER_TEXT_SIZE];
        int32_t kind = 0;
        int32_t version = 0;
        int32_t line_end = 0;
        const int32_t lines =
            header_file(file, UGC_LINE_SIZE, first_line, header_text, &kind, nullptr, &version, &line_end);
        if (line_end == -1) {
            dbg_err_crash("ugc_get_header", "compressed %s", narrow(file->name).c_str());
        } else if (line_end != 0) {
            file->flags |= UGC_FLAG_DOS | UGC_FLAG_DOS_TESTED;
        }
        if (lines <= 0) {
            if (stored) {
                (void)ugc_close_morvelstorage_tag_file(file, 0); // nothing was written to it
            }
            return fail();
        }
        ugc_tell(file, &file->banner_pos);
        const bool banner =
            ugc_read_line(file, file->line, UGC_LINE_SIZE) != nullptr && ugc_is_banner_line(file->line);
        file->toc_start = -1;
        if (banner) {
            ugc_tell(file, &file->toc_start);
            // A header written without "\r" may still sit on a model whose lines have them.
            (void)ugc_check_record_banner_dossed(file, file->line); // the verdict lands in the flags
        }
        if (stored &&
            (ugc_close_morvelstorage_tag_file(file, 0) != 0 || !stored_rights_ready(file, expected_type))) {
            return fail();
        }
        // After the repair the copy has no "\r" left; a second verdict of DOS means the repair failed.
        if (!listed({29, 68}, expected_type) && !stored && ugc_get_tag_control(nullptr, file, 0) == 0 &&
            ugc_is_dossed(file) != 0) {
            if (attempt > 0 || !ugc_repair_dos_line_ends(file)) {
                return fail();
            }
            continue;
        }
        file->header_lines = lines;
        file->version = version;
        file->header_kind = kind;
        if (header_kind != nullptr) {
            *header_kind = kind;
        }
        ugc_header_fields fields;
        const int32_t count = ugc_parse_banner_line(first_line, &fields);
        file->flags |= UGC_FLAG_HEADER_READ;
        if (kind == 2) {
            for (int i = 0; i < 3; ++i) {
                file->identifier[i] = static_cast<uint32_t>(fields.numbers[4 + i]);
            }
        }
        if (identifier != nullptr) {
            std::memcpy(identifier, file->identifier, sizeof file->identifier);
        }
        if (count >= 4) {
            file->compat_num = fields.numbers[0];
        }
        if (subclass != nullptr) {
            *subclass = find_sub_class_from_combo(fields.type_word);
        }
        int32_t object_type = 0;
        if (!ugc_check_version_dbtype(file, expected_type, fields.type_word, &object_type)) {
            return fail();
        }
        file->object_type = object_type;
        int32_t code = count >= 5 ? fields.numbers[1] : -1;
        if (code >= 800) {
            file->utf8 = 1;
            code -= 800;
        }
        if (code == 11 && !(file->utf8 != 0 && run_mode_get() != 2000)) {
            dbg_info_msg("ugc_get_header", "generic_SB; file saved with bad $LANG or $OZM_LANG");
        }
        file->language = code >= 0 ? code : -1;
        // Texts of a file that does not name its language are taken as the running program's.
        const int32_t convert_as =
            file->language >= 0 ? file->language : btk_language_row_code(btk_session_language_row());
        if (ugc_setup_converters(file, convert_as, file->utf8, 0) != 0) {
            dbg_info_msg("ugc_get_header", "no converter for language %d", convert_as);
            return fail();
        }
        (void)ugc_setup_type_tables(file);
        if (language != nullptr) {
            *language = file->language;
        }
        file->unformatted_doubles = count >= 6 ? fields.numbers[2] : 0;
        if (count > 6) {
            file->data_format = fields.numbers[3];
        }
        // Memory-mapped data has no records to read on: only its metadata is handed over.
        if (file->data_format == 2) {
            if (!call_post(file, post, user_text)) {
                return fail();
            }
            return true;
        }
        ugc_read_instance_name(file);
        if (old_check != 0 && !convert_if_old_compressed(file, object_type)) {
            return fail();
        }
        const bool toc_wanted =
            stored ||
            (file->version >= 1254 && file->data_format != 2 &&
             !listed({7, 15, 20, 25, 29, 35, 36, 37, 38, 39, 42, 45, 46, 55, 57, 63, 68}, object_type));
        if (toc_wanted && !ugc_toc_is_read(ugc_toc_ensure_read(file))) {
            return fail();
        }
        if (tag_control_pass(file, object_type) && !ugc_toc_is_read(ugc_toc_ensure_read(file))) {
            return fail();
        }
        ugc_sbox_mark_pending(file);
        if (post == nullptr) {
            file->flags &= ~uint32_t(UGC_FLAG_TAG_CONTROL);
            return true;
        }
        // The location's answer may have changed since the table of contents was read.
        (void)tag_control_pass(file, object_type);
        const bool posted = call_post(file, post, user_text);
        if (posted && !listed({29, 35, 68}, object_type) && file->data_format != 2 &&
            !listed(kTagControlFree, object_type)) {
            if ((file->flags & UGC_FLAG_TAG_CONTROL) != 0) {
                (void)ugc_toc_ensure_read(file); // a table that does not read leaves the chapters unknown
            } else if (!toc_wanted && file->version >= 956) {
                // Record reading goes on after the first block of the table of contents.
                (void)ugc_toc_go_to_end(file); // a file without one stays where its header ended
            }
        }
        file->flags &= ~uint32_t(UGC_FLAG_TAG_CONTROL);
        if (!posted) {
            return fail();
        }
        return true;
    }
}
