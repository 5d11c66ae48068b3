// The header of a model file: its first line (format word, type word, version
// and numbers), the keyword lines of header kind 2, the banner test, and the
// header reader that checks the version, repairs "\r\n" files and reads the
// table of contents.
#pragma once

#include "modelfile/codec/ugc_file.h"
// The quick look at a file's first lines (pfa_file_kind_from_header) lives
// with the file layer, whose line-end copy asks it.
#include "pfa/pfa_line_ends.h"

#include <cstdint>

struct pfa;

struct ugc_header_fields {
    char format_word[16];
    int32_t kind;
    char type_word[64];
    int32_t version;
    // Decimal numbers after the version (kind 0: after its two words).
    int32_t numbers[7];
    int32_t number_count;
    int32_t has_hex;
    uint32_t hex;
    // Kind 0: the two words after the version.
    char words[2][64];
    // Where the rest of the line starts, after the last field read.
    int32_t rest;
};

enum : int32_t {
    UGC_HEADER_TEXT_SIZE = 1024,
    UGC_FIRST_LINE_SIZE = 256,
    UGC_HEADER_WORD_UNITS = 65,
    UGC_HEADER_COUNTED_UNITS = 256,
    UGC_HEADER_COMMENT_SIZE = 1040,
    UGC_HEADER_MOST_LINES = 48,
};

// What the keyword lines of a kind-2 header say; texts empty and numbers -1 at the start.
struct ugc_header_record {
    char16_t product[UGC_HEADER_WORD_UNITS];
    int32_t versions[2];
    char16_t host[UGC_HEADER_WORD_UNITS];
    char16_t link[UGC_HEADER_WORD_UNITS];
    char16_t database_id[UGC_HEADER_WORD_UNITS];
    char16_t revision[UGC_HEADER_COUNTED_UNITS];
    char16_t release_level[UGC_HEADER_COUNTED_UNITS];
    int32_t object_id[3];
    char16_t machine[UGC_HEADER_WORD_UNITS];
    char comment_name[UGC_HEADER_COMMENT_SIZE + 1];
    int32_t comment_length;
    // The keyword tried first for the next line.
    int32_t expected;
    // The code page of the texts; 1 takes their bytes as they are.
    int32_t code_page;
};

// What the keyword lines of a kind-2 header tell the sink: the versions, the
// name ("host:database id", or the database id alone), revision and release
// level, the subclass of the type word, the object ids, machine and comment name.
struct ugc_header_summary {
    int32_t versions[2];
    const char16_t* name;
    const char16_t* revision;
    const char16_t* release_level;
    int32_t subclass;
    int32_t object_id[3];
    const char16_t* machine;
    const char16_t* comment_name;
};

// Receives the parts of a header that the fields do not hold: the first
// line's " @" rest (two numbers and a text, cut at its first "!") and the
// summary of the keyword lines. Either function may be null.
struct ugc_header_sink {
    void* data;
    void (*first_line)(void* data, int32_t first, int32_t second, const char16_t* text, int32_t subclass);
    void (*lines)(void* data, const ugc_header_summary* summary);
};

enum : int32_t { UGC_SINK_NAME_UNITS = 33, UGC_SINK_WORDS = 8 };

// A sink's record for the file's metadata: its name (at most 32 characters),
// its link and its numeric words in the order given.
struct ugc_header_sink_record {
    char16_t name[UGC_SINK_NAME_UNITS];
    char16_t link[UGC_HEADER_WORD_UNITS];
    int32_t words[UGC_SINK_WORDS];
    int32_t word_count;
};

// What the host's "unload_pmeta" gives for a file's user text: its two
// results, empty when the function is not bound.
struct ugc_metadata {
    void* first;
    void* second;
};

typedef int32_t (*ugc_post_fn)(ugc_file* file, ugc_metadata* metadata, int32_t version, void* user_text);

extern "C" {

// 1 when the line begins with one of the product banners.
int ugc_is_banner_line(const char* line);

// Parses one first line; the field count F (3 plus the decimal numbers read).
// With a sink, the line's " @" rest goes to its first-line function.
int32_t ugc_parse_banner_line(const char* line, ugc_header_fields* fields,
                              const ugc_header_sink* sink = nullptr);

void ugc_header_record_init(ugc_header_record* record);
// Matches one line against the keywords; the keyword's class bit (1 numbers,
// 2 texts, 4 comment name) or 0 for a line that matches none.
int32_t ugc_parse_header_keyword(const char* line, ugc_header_record* record);
// The first line and, for kind 2, up to 48 lines of keywords; the field count F.
// Parses keyword lines into `record`, their texts in `code_page`; with a
// sink, hands it their summary once. The keyword classes found, combined.
int32_t ugc_parse_header_lines(const char* const* lines, int32_t count, ugc_header_record* record,
                               int32_t subclass, int32_t code_page, const ugc_header_sink* sink);
// With a sink, the keyword lines' summary goes to its lines function once.
int32_t ugc_parse_header_text(const char* text, ugc_header_fields* fields, ugc_header_record* record,
                              const ugc_header_sink* sink = nullptr);

// The store steps of a sink's record; texts are cut to their fields, words
// beyond the eighth are dropped.
void ugc_header_sink_name(ugc_header_sink_record* record, const char16_t* name);
void ugc_header_sink_link(ugc_header_sink_record* record, const char16_t* link);
void ugc_header_sink_word(ugc_header_sink_record* record, int32_t word);

// Reads the header lines from the file's current position. The header text's
// length, -1 for a header that names another file (in `linked_name`, 260
// units), 0 on failure. `line_end`: -1 old-compressed, 1 "\r\n", 0 otherwise.
// `errors`, when given, receives the messages of a failed read; `prefix` is
// the start of the first line, already taken from the file by the caller.
int32_t header_file(ugc_file* file, int32_t limit, char* first_line, char* header_text, int32_t* kind,
                    char16_t* linked_name, int32_t* version, int32_t* line_end, pfa* errors = nullptr,
                    const char* prefix = nullptr);

// The long-term compatibility number of an object type (0 for a type without one).
int32_t get_long_term_comp_num_in(int32_t object_type);
// 1 when the file's type and compatibility number let this program read it.
int32_t ugc_check_version_dbtype(ugc_file* file, int32_t expected, const char* type_text,
                                 int32_t* object_type);
// Copies the file without the "\r" before each "\n" and reads on from the copy;
// only when "correctfile_main" is bound and agrees. 1 repaired, 0 not.
int32_t ugc_repair_dos_line_ends(ugc_file* file);

// Gives `target` the content hints of the file's model: the model named by
// the option block's configuration, else the file itself under its own
// object type and mixed-case name; as flags the configuration's number (1
// for none), 0xA more for a rights-managed file and 8 more in a tag-control
// pass. Reading, the dependency is the retrieve mode (0x10 more for a locked
// retrieval), and the hints are set only on a target of the file's object
// type (never for types 50 and 51 without an option block); writing, the
// hints carry the author record {1, "OZME", 2, "4.0"}. 0 when set or not
// to be set, 92, or the file layer's status.
int32_t ugc_set_pfa_context(ugc_file* file, pfa* target, int reading);

// The DOS verdict for a banner line, cached in the file once made.
int ugc_check_record_banner_dossed(ugc_file* file, const char* line);
// Whether the file has "\r\n" line ends: the cached verdict, else its first
// line, else its banner line decides (cached then); the position is kept.
int ugc_is_dossed(ugc_file* file);
// Whether a file with DOS line ends may be repaired (1) or not (0) in this
// run mode; the debug run modes report the file.
int handle_errors_stripping(ugc_file* file);
// The legacy instance name of parts and assemblies of versions 165 to 707:
// the first line after the banner that is no comment; "NULL" otherwise.
void ugc_read_instance_name(ugc_file* file);

// Reads and checks the header and banner and the table of contents. With
// `old_check`, a flat file whose model data is compressed the old way is
// first converted into a plain temporary copy. With `keep_line` the text
// already buffered is the first header line (no more than 1,023 bytes), else
// the header is read from the buffer's file position. On failure the stream
// is closed and false returned; the record keeps its error code (13 too new,
// 99 corrupt) for the caller, who disposes of it.
bool ugc_get_header(int32_t expected_type, ugc_file* file, int32_t* language, void* user_text,
                    ugc_post_fn post, int32_t* header_kind, int32_t* subclass, int old_check, int keep_line,
                    uint32_t* identifier);
}
