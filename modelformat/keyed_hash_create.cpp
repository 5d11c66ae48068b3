#include "modelformat/keyed_hash_create.h"

#include "basictk/rtlcore/srcwrappers/memory.h"

namespace {

int32_t key_size_of(int32_t kind, int32_t length) {
    switch (kind) {
    case KEYED_HASH_WIDE:
        return length * int32_t(sizeof(char16_t));
    case KEYED_HASH_NARROW:
    case KEYED_HASH_BLOCK:
        return length;
    case KEYED_HASH_INT:
    case KEYED_HASH_FLOAT:
        return 4;
    default:
        return 0;
    }
}

} // namespace

keyed_hash_table* keyed_hash_create(int32_t data_size, int32_t bucket_count, int32_t key_kind,
                                    keyed_hash_bucket_fn bucket_callback, int32_t key_length,
                                    int32_t whole_entry, int32_t options, int32_t) {
    auto* table = static_cast<keyed_hash_table*>(xar_alloc(1, int32_t(sizeof(keyed_hash_table)), 1));
    table->bucket_count = bucket_count;
    table->bucket_callback = bucket_callback != nullptr ? bucket_callback : keyed_hash_default_bucket;
    table->key_size = key_size_of(key_kind, key_length);
    table->entry_size = table->key_size + data_size;
    table->buckets =
        static_cast<keyed_hash_bucket*>(xar_alloc(bucket_count, int32_t(sizeof(keyed_hash_bucket)), 1));
    table->return_whole_entry = whole_entry;
    table->reserved[0] = 0;
    table->reserved[1] = 0;
    table->options = static_cast<uint32_t>(options);
    return table;
}

void keyed_hash_destroy(keyed_hash_table** table) {
    if (table == nullptr || *table == nullptr) {
        return;
    }
    keyed_hash_table* held = *table;
    for (int32_t i = 0; i < held->bucket_count; ++i) {
        if (held->buckets[i].entries != nullptr) {
            xar_free(&held->buckets[i].entries);
        }
    }
    xar_free(&held->buckets);
    xar_free(table);
}
