// Model files held in the product storage: the link of an open file to its
// stored item, stored chapters read and written as streams in the place of the
// file's own, the table of contents built from the item's chapters, chapters
// fetched singly or in batches (UGC_ZSC_MODE, logged with UGC_ZSC_LOG), and a
// chapter's table-of-contents entry carried in its properties.
#pragma once

#include "modelfile/codec/ugc_file.h"

#include <cstdint>
#include <string>
#include <vector>

struct DbmsOp_Info;
struct pfa;
struct ugc_toc_entry;
struct zst_chapter_holder;
struct zst_content;
struct zst_item_record;
struct zst_writer_holder;

// The link of a file to its stored item; its chapters are those of `group`.
struct ugc_zfile {
    zst_item_record* item = nullptr;
    int32_t writing = 0;
    int32_t edit = 0;
    int32_t content_for_sync = 0;
    // From the location's content hints, taken once.
    int32_t hints_taken = 0;
    std::u16string category;
    std::u16string group;
    // The stored chapter open now: its tag, chapter, stream and writer. A
    // written chapter's bytes gather in a temporary file until it is closed.
    std::u16string open_tag;
    zst_chapter_holder* chapter = nullptr;
    pfa* chapter_stream = nullptr;
    zst_writer_holder* writer = nullptr;
    std::string write_temp;
    // A read stream kept for the next chapter of the same file.
    pfa* cached_stream = nullptr;
    std::u16string cached_path;
    // The file's own stream and position while a stored chapter stands in for it.
    int32_t switched = 0;
    pfa* saved_stream = nullptr;
    int64_t saved_pos = 0;
};

enum : int32_t { UGC_CHAPTER_PROPS = 10 };

struct ugc_chapter_prop {
    const char16_t* name;
    // The entry field's offset and whether it is text (id, filename).
    size_t offset;
    int32_t text_size;
    // Scanned and printed in base 16, or 10.
    int32_t base;
};

extern "C" {

// The file's link, made on first use from the retrieve or save options (the
// file's own when none are given) and the file's open mode; an existing link
// only refreshes its hints. Null when the item cannot be had.
ugc_zfile* ugc_zfile_alloc(ugc_file* file, DbmsOp_Info* options);
// Commits a non-atomic transaction of the link, releases an atomic one,
// unsubscribes a written file of a foreign type, frees the link.
void ugc_zfile_close(ugc_file* file);

// The stream of a stored chapter, opened for reading or made for writing; null
// when the chapter cannot be had.
pfa* get_morvelstorage_chapter_pfa(const char16_t* tag, ugc_file* file, int writing);
// Opens the stored chapter and puts its stream in the place of the file's own:
// 0, 9 (the chapter's stream cannot be opened), 92.
int32_t ugc_create_morvelstorage_tag_file(const char16_t* tag, ugc_file* file, int writing);
// Ends the stored chapter (a written one goes to its chapter writer) and gives
// the file its own stream and position back: 0, 100, or the writer's error.
// `keep`: the stream is not kept for the next chapter.
int32_t ugc_close_morvelstorage_tag_file(ugc_file* file, int keep);
// Attaches a stored chapter's content (the file takes it; null detaches),
// freeing the one attached before.
void ugc_attach_chapter_storage(ugc_file* file, zst_content* content);
// Where the open stored chapter's bytes start in its stream (0 when none is open).
int64_t ugc_zchapter_start(const ugc_file* file);
// Hands the open chapter writer the entry's table-of-contents text: 0, or 92.
int32_t put_morvelstorage_chapter_props(ugc_file* file, const ugc_toc_entry* entry);

// A strongbox writer file (object type 70) of `version`: its one chapter, "FeatRefData", is written into
// a scratch file from position 0 and handed at its finish to `writer`, which the file owns from here on.
// Null, the writer discarded, when no scratch file can be made.
ugc_file* ugc_sbox_writer_file_new(zst_writer_holder* writer, int32_t version);
// The finished chapter of a strongbox writer file to its chapter writer: the chapter's bytes, the
// entry as the writer's table-of-contents properties, then the writer's end. 0, or 100 (the
// write-failure flag set).
int32_t ugc_sbox_writer_hand_over(ugc_file* file, const ugc_toc_entry* entry);

// Whether the item's content mark equals the value (is empty for null).
int ugc_storage_content_is(ugc_file* file, const char16_t* value);
// Takes the location's content hints once per link: the category and the group.
void ugc_storage_content_hints(ugc_file* file);
// A save for wrapper generation, or of a temporary model in a stored mode.
int ugc_is_content_for_sync(ugc_file* file);

const ugc_chapter_prop* ugc_chapter_prop_table();
// The ten property values printed in table order, each followed by a tab; valid until the next call.
const char16_t* ugc_chapter_props_to_text(const ugc_toc_entry* entry);
// Scans the tab-separated fields into the entry's fields in table order (at most ten); the count scanned.
int32_t ugc_chapter_props_from_text(const char16_t* text, ugc_toc_entry* entry);
void ugc_chapter_props_from_list(ugc_toc_entry* entry, const std::vector<std::u16string>& names,
                                 const std::vector<std::u16string>& values);

// 2 ("all": every chapter not fetched yet comes with each request) or 1 (only
// those marked for prefetch).
int32_t ugc_zsc_mode();
// The chapter of a tag, from the entry's batch cache or with a request that
// refills it; null when the storage has none.
zst_chapter_holder* ugc_get_zschapter(ugc_file* file, const char16_t* tag);
// Fills the entry from the chapter's properties (fetched when none is given); 0, or 92.
int32_t get_morvelstorage_chapter_props(ugc_file* file, ugc_toc_entry* entry, zst_chapter_holder* chapter);
// The table of contents from the item's chapters in the link's group: one entry
// of the tag alone (version 0) per chapter. 0, or 99.
int32_t ugc_toc_from_storage(ugc_file* file);
}
