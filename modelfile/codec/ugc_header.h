// The header of a model file: its first line (format word, type word, version
// and numbers), the keyword lines of header kind 2, the banner test, and the
// header reader that checks the version, repairs "\r\n" files and reads the
// table of contents.
#pragma once

#include "modelfile/codec/ugc_file.h"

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
};

typedef int32_t (*ugc_post_fn)(ugc_file* file, void* metadata, int32_t version, void* user_text);

extern "C" {

// 1 when the line begins with one of the product banners.
int ugc_is_banner_line(const char* line);

// A quick look at a file's first line: the product tag (the ninth field, at
// most 4 characters, into `tag` of 5 bytes) and 1 when the model's lines end
// with "\r\n". The file is rewound; a failed read gives 0 with its status.
int pfa_file_kind_from_header(pfa* file, int32_t* status, char* tag);

// Parses one first line; the field count F (3 plus the decimal numbers read).
int32_t ugc_parse_banner_line(const char* line, ugc_header_fields* fields);

void ugc_header_record_init(ugc_header_record* record);
// Matches one line against the keywords; the keyword's class bit (1 numbers,
// 2 texts, 4 comment name) or 0 for a line that matches none.
int32_t ugc_parse_header_keyword(const char* line, ugc_header_record* record);
// The first line and, for kind 2, up to 48 lines of keywords; the field count F.
int32_t ugc_parse_header_text(const char* text, ugc_header_fields* fields, ugc_header_record* record);

// Reads the header lines from the file's current position. The header text's
// length, -1 for a header that names another file (in `linked_name`, 260
// units), 0 on failure. `line_end`: -1 old-compressed, 1 "\r\n", 0 otherwise.
int32_t header_file(ugc_file* file, int32_t limit, char* first_line, char* header_text, int32_t* kind,
                    char16_t* linked_name, int32_t* version, int32_t* line_end);

// The long-term compatibility number of an object type (0 for a type without one).
int32_t get_long_term_comp_num_in(int32_t object_type);
// 1 when the file's type and compatibility number let this program read it.
int32_t ugc_check_version_dbtype(ugc_file* file, int32_t expected, const char* type_text,
                                 int32_t* object_type);
// Copies the file without the "\r" before each "\n" and reads on from the copy;
// only when "correctfile_main" is bound and agrees. 1 repaired, 0 not.
int32_t ugc_repair_dos_line_ends(ugc_file* file);

// The DOS verdict for a banner line, cached in the file once made.
int ugc_check_record_banner_dossed(ugc_file* file, const char* line);
// The legacy instance name of parts and assemblies of versions 165 to 707:
// the first line after the banner that is no comment; "NULL" otherwise.
void ugc_read_instance_name(ugc_file* file);

// Reads and checks the header and banner and the table of contents. On
// failure the stream is closed and false returned; the record keeps its
// error code (13 too new, 99 corrupt) for the caller, who disposes of it.
bool ugc_get_header(int32_t expected_type, ugc_file* file, int32_t* language, void* user_text,
                    ugc_post_fn post, int32_t* header_kind, int32_t* subclass, uint32_t* identifier);
}
