// The open model-file record that every model-file operation takes first: the
// data stream, the header's numbers, the record-line reader's state, the read
// buffer and its reader thread, the rights record and the table of contents.
#pragma once

#include "modelfile/codec/ugc_field_codec.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class btkUConverter;
struct DbmsOp_Info;
struct objdata_pair;
struct pfa;
struct thrCThread;
struct thrSemaphore;
struct ugc_pipeline;
struct ugc_sbox;
struct ugc_toc;
struct ugc_chapter_writing;
struct ugc_chapter_reading;
struct ugc_chapter_decoding;
struct ugc_zfile;
struct zst_writer_holder;
struct zst_content;
struct ugcd_info;
struct ugc22_field_state;
// Frees the field state of a binary structure read (defined with the walk).
struct ugc22_field_state_deleter {
    void operator()(ugc22_field_state* state) const;
};

// The object type of a strongbox writer file, whose chapter goes to a storage chapter writer.
constexpr int32_t UGC_OBJ_SBOX_WRITER = 70;

enum : int32_t {
    UGC_MAGIC = 7381,
    UGC_LINE_SIZE = 1024,
    UGC_FIELD_PAGES = 100,
    UGC_FIELD_PAGE_SLOTS = 4096,
    UGC_INSTANCE_NAME_UNITS = 258,
};

// Result codes of model-file operations.
enum : int32_t {
    UGC_OK = 0,
    UGC_NOT_FOUND = 4,
    UGC_SHORT_READ = 5,
    UGC_CORRUPT_CHAPTER = 11,
    UGC_TOO_NEW = 13,
    UGC_TABLE_FULL = 65,
    UGC_BAD_ARGS = 92,
    UGC_CORRUPT_FILE = 99,
    UGC_FAILURE = 100,
    UGC_NO_RIGHTS = 129,
};

// Bits of ugc_file::flags.
enum : uint32_t {
    // The data was decompressed from the old whole-file form into a temporary copy.
    UGC_FLAG_CONVERTED = 0x2,
    // The buffer holds bytes written but not yet handed on.
    UGC_FLAG_UNWRITTEN = 0x4,
    UGC_FLAG_HEADER_READ = 0x10,
    UGC_FLAG_DOS_TESTED = 0x20,
    UGC_FLAG_TAG_CONTROL = 0x40,
    UGC_FLAG_DOS = 0x80,
    UGC_FLAG_BANNER_FOUND = 0x100,
    UGC_FLAG_BINARY = 0x200,
    // Entries were added to the table of contents since it was read.
    UGC_FLAG_TOC_MODIFIED = 0x400,
    // The table of contents could not be read: the file is corrupt.
    UGC_FLAG_CORRUPT = 0x800,
    // The corrupt-file hook was asked for this file already.
    UGC_FLAG_CORRUPT_ASKED = 0x1000,
    UGC_FLAG_COOKIE_UNDECODED = 0x40000,
    // A structure read is running.
    UGC_FLAG_STRUCT_READ = 0x80000,
    // The strongbox is read at the start of the first chapter read.
    UGC_FLAG_SBOX_PENDING = 0x100000,
};

struct ugc_field_name_entry {
    char name[36];
    char declarator[36];
    const void* dd_entry;
    const void* dd_parent;
    const void* dd_table;
};

struct btk_memmgr;

struct ugc_file {
    int32_t magic = UGC_MAGIC;
    pfa* stream = nullptr;
    // The memory manager every structure read takes its blocks from (null: the current one); the
    // caller frees them with freemem.
    btk_memmgr* pool = nullptr;
    // The object first opened, kept while a repaired copy stands in for it.
    pfa* first_pfa = nullptr;
    std::u16string name;
    // The mode the stream was opened with ("rb", "wb+", ...); empty when unknown.
    std::string mode;
    // A repaired copy deleted when the file is freed.
    std::string temp_name;
    uint32_t flags = 0;

    int32_t version = 0;
    int32_t object_type = 0;
    int32_t data_format = 0;
    int32_t compat_num = -1;
    int32_t language = -1;
    int32_t utf8 = 0;
    int32_t unformatted_doubles = 0;
    int32_t further_count = 0;
    int32_t header_lines = 0;
    int32_t header_kind = 0;
    uint32_t identifier[4] = {};
    int64_t banner_pos = -1;
    std::u16string instance_name;
    // Where the first block of the table of contents starts: right after the banner.
    int64_t toc_start = -1;

    // Record-line reader.
    int32_t lookahead_level = -1;
    int32_t last_level = -1;
    int32_t line_number = 0;
    char line[UGC_LINE_SIZE] = {};
    int32_t error = 0;
    int32_t instance = 0;
    int32_t line_too_long = 0;
    int32_t string_truncated = 0;
    // The elements the repeat mark of an array value still stands for.
    int32_t repeat_count = 0;
    std::unique_ptr<ugc_field_name_entry[]> field_pages[UGC_FIELD_PAGES];
    int32_t highest_field_id = -1;
    // Binary structure reads: the field ids declared so far, the item just
    // read, the depth and a field reference read ahead, from the start of
    // one structure read to the next.
    std::unique_ptr<ugc22_field_state, ugc22_field_state_deleter> field_state;

    // Read buffer: `count` valid bytes from file position `buffer_pos`, read from `offset` on.
    std::vector<char> buffer;
    int32_t read_size = 0;
    int32_t count = 0;
    int32_t offset = 0;
    int64_t buffer_pos = 0;
    // Bytes still to read of the current chapter's stored form; -1 for no limit.
    int64_t chapter_remaining = -1;
    // A coded chapter decoded record by record as the read step brings it (owned).
    ugc_chapter_decoding* decoding = nullptr;
    // Binary records: `offset` is their cursor; past the mark the reader refills.
    int32_t refill_mark = 0;
    int32_t raw_data = 0;

    // Reader thread: 0 none, 1 allowed, 2 running; it fills `spare` while the
    // file's own thread works on `buffer`.
    int32_t thread_state = 0;
    thrCThread* thread = nullptr;
    thrSemaphore* ready = nullptr;
    thrSemaphore* go = nullptr;
    std::vector<char> spare;
    int32_t spare_read_size = 0;
    int32_t spare_count = 0;
    int64_t spare_pos = 0;
    int32_t spare_status = 0;
    // Binary records: the current buffer's last bytes placed at the spare's start before the thread
    // reads the next piece behind them (the pop-back window of the next refill).
    int32_t spare_keep = 0;

    // Writing: bytes written so far and the running sums of the current chapter.
    int64_t write_pos = 0;
    uint16_t check1 = 0;
    uint16_t check2 = 0;
    // The coding state of the chapter being written or read (owned, from the pool); null for a plain one.
    ugc_pipeline* pipeline = nullptr;
    // The coding state is in use.
    int32_t compressing = 0;
    // The first write failure of the file.
    int32_t write_error = 0;
    // Plain bytes handed on for the chapter being written.
    int64_t plain_written = 0;
    // The chapter being written, from its start to its finish.
    ugc_chapter_writing* writing = nullptr;
    // The chapter opened for reading, to its end.
    ugc_chapter_reading* reading = nullptr;

    ugcd_info* rights = nullptr;
    // The bytes of the read that ended the last rights-managed chapter.
    int32_t last_read_count = 0;
    int32_t rights_flag = 0;
    int32_t exempt = 0;
    // New chapters of this file are compressed and keep text records, whatever the caller asks.
    int32_t force_packed = 0;
    // A secondary file is attached: its chapters are told apart by their tags.
    int32_t secondary = 0;
    // The file is paused: its chapters are not read.
    int32_t paused = 0;

    ugc_toc* toc = nullptr;

    // Data-definition searches: the table searched last and where the next search starts.
    const void* dd_search_table = nullptr;
    int32_t dd_search_next = 0;
    // The global-check mark: a structure read at an absolute address is reported as an unauthorized
    // global write (files of version above 1416).
    int32_t check_globals = 0;

    // The keys of the file's enciphered chapters.
    ugc_sbox* sbox = nullptr;
    // Raw chapters read in portions: the portion state and the tag it belongs to.
    int32_t portion = -1;
    int32_t portion_direction = 0;
    std::u16string portion_tag;
    int64_t portion_read = 0;
    std::vector<uint8_t> portion_data;
    // The open portion's bytes come through the read step rather than from `portion_data`.
    int32_t portion_streamed = 0;
    // Whether the stored item has a "LEGACY_BODY" chapter: -1 until first looked up.
    int32_t body_exists = -1;

    // Text conversion between the file's code page and the program's: made
    // once per file; the converters are open only while transcoding.
    struct converters {
        int32_t set_up = 0;
        int32_t file_kind = 0;
        int32_t native_kind = 0;
        int32_t transcoding = 0;
        btkUConverter* file = nullptr;
        btkUConverter* native = nullptr;
        btkUConverter* wide = nullptr;
    } conv;
    // The type tables of fields held in place [0] and reached through a pointer [1].
    int32_t types_set_up = 0;
    ugc_type_row types[2][UGC_DD_TYPES] = {};

    // The XML document of a file of data format 4 (not owned), reached only
    // through the functions its embedding program binds by name.
    void* xml_document = nullptr;
    // The retrieve or save options the file was opened with (not owned).
    DbmsOp_Info* dbmsop = nullptr;
    // Keyed data other layers hang on the file, freed with it.
    objdata_pair* object_data = nullptr;
    // The link to the stored item of a file held in the product storage.
    ugc_zfile* zfile = nullptr;
    // The chapter writer of a strongbox writer file (owned): its one chapter goes there.
    zst_writer_holder* chapter_writer = nullptr;
    // The header line of a chapter written to the storage or a chapter writer, kept until the chapter's
    // first bytes go out.
    std::string pending_header;
    // A stored chapter's content attached by the opener: chapter reads take
    // their bytes from it, from its start, and leave the stream where it is.
    zst_content* chapter_storage = nullptr;
    // Whether the data is held in the storage service: -1 until first asked.
    int32_t stored = -1;
};

extern "C" {

// A record over an open stream (owned from then on); `name` is for messages.
ugc_file* ugc_file_new(pfa* stream, const char16_t* name);
// 1 for a record that is still valid.
int ugc_is_valid(const ugc_file* file);
// New zero-filled memory from the file's pool (any file may be null).
void* ugc_getmem(const ugc_file* file, int32_t size);
// Releases what the record holds and clears its magic: 92 for an invalid
// record, else the table of contents' release result (1).
int32_t ugc_free(ugc_file* file);
// ugc_free, then the file-access objects and the record; the pointer is
// cleared. 0, 92 for an invalid record, 100 when ugc_free failed.
int32_t ugc_dispose(ugc_file** file);
// Like ugc_dispose for a file opened for reading, but an invalid record is
// reported and answered with 0.
int32_t ugc_close_input(ugc_file* file);
// Previous value of the string-truncated flag (0 for an invalid file).
int32_t ugc_set_string_truncated(ugc_file* file, int32_t value);
pfa* ugc_get_first_pfa(ugc_file* file);
// Whether the data is held in the storage service (only while the storage
// client is bound): the file's first object (else its stream, else `object`)
// carries an internal storage name or is not on the local file system. A
// file keeps the answer of its first query.
int ugc_is_stored(ugc_file* file, pfa* object);
// The file's retrieve option block; null for an invalid file or none.
DbmsOp_Info* ugc_get_dbmsop(ugc_file* file);
// The file's slot of an object-data key, made when `create` is set; null for
// no file or no slot.
void** ugc_objdata_slot_get(ugc_file* file, int32_t key, int create);
}
