// The storage client's thin layer over stored items and their chapters:
// reading chapters and their properties, writing chapters, chapter groups,
// listing an item's chapters, the stored items of a transaction, and
// subscriptions. Every call checks its arguments ("invalid input").
#pragma once

#include "modelfile/storage/zst_library.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct pfa;
struct zst_transaction;

// Where a chapter's bytes lie, with the stream opened on the first read.
struct zst_content {
    pfa* file = nullptr;
    int64_t offset = 0;
    int64_t length = 0;
    pfa* stream = nullptr;
    int64_t read = 0;
};

struct zst_chapter_holder {
    zst_lib::Chapter* chapter = nullptr;
    zst_content* content = nullptr;
};

struct zst_writer_holder {
    zst_lib::ChapterWriter* writer = nullptr;
};

// A stored item of a transaction, with a file-access object of its file.
// The transaction pointer is cleared when the transaction is freed.
struct zst_item_record {
    zst_lib::Item* item = nullptr;
    pfa* file = nullptr;
    zst_transaction* transaction = nullptr;
};

// The content record of a chapter, fetched once; null when it has none.
zst_content* zschapter_get_content(zst_chapter_holder* holder);
// The record of a library content; null for shared memory the file layer cannot reach.
zst_content* pca_to_zca(const zst_lib::Content& content);
// 0 when the full count was read, 9 for bad arguments, 5 for a short read.
int32_t zst_content_read(zst_content* content, int64_t count, int64_t* count_read, void* buffer);
int64_t zst_content_length(const zst_content* content);
// The values of the keys, in order; empty for bad arguments.
std::vector<std::u16string> zschapter_properties_get(zst_chapter_holder* holder,
                                                     const std::vector<std::u16string>& keys);
void zst_chapter_holder_free(zst_chapter_holder** holder);
void zst_content_free(zst_content** content);

// A chapter's whole property set.
struct zst_property_set {
    zst_lib::PropertyMap properties;
};
zst_property_set* zschapter_all_properties_get(zst_chapter_holder* holder);
void zst_property_set_free(zst_property_set** set);

void zschapterwriter_toc_properties_set(zst_writer_holder* holder, const std::u16string& text);
// The writer's result; 0 for no bytes, 100 for bad arguments.
int32_t zschapterwriter_write(zst_writer_holder* holder, int64_t length, const void* data);
// 0 when the writer accepted its end, 100 otherwise; the holder is freed.
int32_t zst_chapterwriter_close(zst_writer_holder** holder);
// Frees the writer without ending it: nothing it took is stored.
void zst_chapterwriter_discard(zst_writer_holder** holder);
// The chapter writer of a chapter of the item's group, or null.
zst_writer_holder* zspi_create_chapter_writer(zst_transaction* transaction, zst_item_record* item,
                                              const std::u16string& group, const std::u16string& name,
                                              int32_t kind);

// Writes the chapters into the item's group, their properties with them when
// `with_properties` is set: one entry per chapter, the library's result when
// it answered one. Empty for bad arguments.
std::vector<std::optional<int32_t>>
zspi_write_chapters_low(zst_transaction* transaction, zst_item_record* item, const std::u16string& group,
                        const std::vector<zst_chapter_holder*>& chapters, int with_properties);

// Adds a chapter group with the pairs of names and values: the library's result, 0 for bad arguments.
int32_t zspi_add_chapter_group(zst_transaction* transaction, zst_item_record* item, const char16_t* group,
                               const std::vector<std::u16string>& names,
                               const std::vector<std::u16string>& values);
std::vector<std::u16string> zspit_list_chapters(zst_transaction* transaction, zst_item_record* item);
std::vector<std::u16string> zspit_list_chapters_in_group(zst_transaction* transaction, zst_item_record* item,
                                                         const std::u16string& group);
// One holder per chapter found, in the names' order.
std::vector<zst_chapter_holder*> zspit_get_named_chapters_in_group(zst_transaction* transaction,
                                                                   zst_item_record* item,
                                                                   const std::u16string& group,
                                                                   const std::vector<std::u16string>& names);
// The stored item of each file (null where there is none); each holds the transaction.
std::vector<zst_item_record*> zstt_get_pis(zst_transaction* transaction, const std::vector<pfa*>& files);
void zst_item_record_free(zst_item_record** record);

// Subscribes the files' stored items with the value (the model file uses 3);
// their paths enter the special-path registry. Always true.
bool zst_subscribe_to_pis(const std::vector<pfa*>& files, int32_t value);
// The session's answer, 0 without a session. Each file's entry leaves the
// subscription registry, its notification told first.
int32_t zst_unsubscribe_from_pis(const std::vector<pfa*>& files);

// The process's subscription registry: stored-item names, each with two
// words of its subscriber, sorted by name. Entries come from the subscriber;
// the notification, when set, is called with an entry's words as it leaves.
using zst_unsubscribe_notify_fn = void (*)(intptr_t first, intptr_t second);
void zst_subscription_registry_add(const std::u16string& name, intptr_t first, intptr_t second);
bool zst_subscription_registered(const std::u16string& name);
void zst_set_unsubscribe_notification(zst_unsubscribe_notify_fn notify);

// Data written to memory instead of to a file: a copy of each write, with a
// terminating zero byte, in the order written.
struct zst_memory_write_list {
    std::vector<std::vector<char>> blocks;
};
// 0, or 92 without a list or data or for a length below 1.
int32_t zst_memory_write(zst_memory_write_list* list, int32_t length, const void* data);

// The first property of the transaction or a parent that begins with the text, or null.
const std::u16string* zst_transaction_property(const zst_transaction* transaction, const char16_t* text);
// Whether the transaction or a parent carries "CAN_GEN_WRAPPER".
bool zst_can_gen_wrapper(const zst_transaction* transaction);
