// Model files held in the product storage: the link of an open file to its
// stored item, the table of contents built from the item's chapters, chapters
// fetched singly or in batches (UGC_ZSC_MODE, logged with UGC_ZSC_LOG), and a
// chapter's table-of-contents entry carried in its properties.
#pragma once

#include "modelfile/codec/ugc_file.h"

#include <cstdint>
#include <string>
#include <vector>

struct ugc_toc_entry;
struct zst_chapter_holder;
struct zst_item_record;

// The link of a file to its stored item; its chapters are those of `group`.
struct ugc_zfile {
    zst_item_record* item = nullptr;
    std::u16string group;
    int32_t writing = 0;
    int32_t edit = 0;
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

// Links the file to a stored item of the group (the product's own ".morvel"
// when none is given); the link owns the item record.
int32_t ugc_zfile_attach(ugc_file* file, zst_item_record* item, const char16_t* group);
// Commits a non-atomic transaction of the link, releases an atomic one, frees the link.
void ugc_zfile_close(ugc_file* file);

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
