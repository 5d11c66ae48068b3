/*
 * Wraps the storage library's items, chapters and writers in heap records that callers hold and
 * release through the matching free functions. A chapter is read by finding its holder, fetching
 * its content record and then reading from that record in sequence; it is written through a writer
 * holder that ends in either close or discard. Listings run in the caller's transaction or in one
 * borrowed for the call. Subscriptions go to the library session, while a separate process-wide
 * registry, guarded by one mutex, keeps two words per name for the notification sent on
 * unsubscribing.
 */
#include "modelfile/storage/zst_chapters.h"

#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "coretools/dbg_err.h"
#include "modelfile/storage/internal/perf_scope.h"
#include "modelfile/storage/zst_address.h"
#include "modelfile/storage/zst_paths.h"
#include "modelfile/storage/zst_session.h"
#include "modelfile/storage/zst_transaction.h"
#include "pfa/pfa.h"
#include "pfa/pfa_dir.h"
#include "pfa/pfa_file.h"
#include "pfa/pfa_intname.h"
#include "pfa/pfa_name.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <string_view>
#include <utility>

namespace {

constexpr int32_t kForeignPartType = 872;

// The library transaction a listing runs in: the given one, else a borrowed
// current read transaction given back when the listing ends. A held borrow
// gives up at once a record without a library transaction.
class ListingTransaction {
public:
    enum Borrow { kCurrent, kHold };
    // A given record without a library transaction counts as none given, so a borrow is tried in
    // that case too.
    explicit ListingTransaction(zst_transaction* given, Borrow borrow = kCurrent) {
        if (given != nullptr && given->storage != nullptr) {
            record_ = given;
        } else {
            borrowed_ = borrow == kHold ? zstt_transaction_context_hold(nullptr, 1, nullptr)
                                        : zstt_transaction_current(1, nullptr);
            record_ = borrowed_;
        }
    }
    // Only a borrowed record is given back; one passed in by the caller stays the caller's to
    // release.
    ~ListingTransaction() {
        if (borrowed_ != nullptr && zstt_transaction_context_release(&borrowed_) != 0) {
            dbg_err_crash("zstt_transaction_context_release", "invalid input");
        }
    }
    // A copy would hold the same borrowed pointer and release it a second time.
    ListingTransaction(const ListingTransaction&) = delete;
    ListingTransaction& operator=(const ListingTransaction&) = delete;
    // Null when there was nothing to borrow either; the library call then receives a null
    // transaction.
    zst_lib::Transaction* library() const { return record_ != nullptr ? record_->storage : nullptr; }

private:
    zst_transaction* record_ = nullptr;
    zst_transaction* borrowed_ = nullptr;
};

// A part file of another CAD system, listed while reading, takes its own type.
void mark_foreign_part(zst_item_record* item) {
    if (item->transaction != nullptr && item->transaction->kind != 1) {
        return;
    }
    const int32_t type = pfa_get_obj_type(item->file);
    int asked = 0;
    if ((type == 2 || type == PFA_TYPE_UNKNOWN_EXT) && is_ug_file(item->file, &asked) != 0) {
        (void)pfa_put_obj_type(item->file, kForeignPartType); // a valid object always takes it
    }
}

// Gives an empty text when the name can't be read, which lets zstt_get_pis keep one path per file.
std::u16string file_name(pfa* file) {
    char16_t name[PFA_NAME_SIZE] = {};
    if (pfa_get_full_name(file, name) != 0) {
        return {};
    }
    return zst_unprefixed_name(name);
}

} // namespace

// The caller owns the record and frees it with zst_content_free, unless a chapter holder keeps it.
// Shared memory that yields no file gives null, while an ordinary content with an empty path gives
// a record whose file is null, which zst_content_read answers with 9.
zst_content* pca_to_zca(const zst_lib::Content& content) {
    if (content.shared_memory) {
        pfa* file =
            content.path.empty() ? nullptr : pfa_new_file_from_name(btk::u16::to_utf8(content.path).c_str());
        if (file == nullptr) {
            dbg_err_crash("pca_to_zca", "can't get pfa for shared memory address");
            return nullptr;
        }
        // Shared memory is read from the start of its file, so the content's own offset is not
        // carried over.
        return new zst_content{file, 0, content.length};
    }
    auto* record = new zst_content;
    record->length = content.length;
    if (content.path.empty()) {
        dbg_err_crash("pca_to_zca", "Invalid address");
        return record;
    }
    record->file = pfa_new_file_from_name(btk::u16::to_utf8(content.path).c_str());
    record->offset = content.offset;
    return record;
}

zst_content* zschapter_get_content(zst_chapter_holder* holder) {
    const zst_internal::PerfScope timed(zst_internal::kPerfGetContent);
    if (holder == nullptr || holder->chapter == nullptr) {
        dbg_err_crash("zschapter_get_content", "invalid input");
        return nullptr;
    }
    // The record stays with the holder, so later calls return the same one with its open stream
    // and its count of bytes read. When the library has no content nothing is kept, and the next
    // call asks again. The caller must not free the result separately.
    if (holder->content == nullptr) {
        zst_lib::Content content;
        if (holder->chapter->content(&content)) {
            holder->content = pca_to_zca(content);
        }
    }
    return holder->content;
}

// Reads onward from where the previous call stopped; there is no way to go back within a record.
// The chapter may lie inside a larger file, so the stream is placed at the offset once and the
// chapter's length, not the end of the file, limits what is read.
int32_t zst_content_read(zst_content* content, int64_t count, int64_t* count_read, void* buffer) {
    // Cleared before the checks, so a call that ends early still reports zero bytes.
    if (count_read != nullptr) {
        *count_read = 0;
    }
    if (content == nullptr || count < 0 || (count > 0 && buffer == nullptr) || content->file == nullptr) {
        return 9;
    }
    // Asking for nothing succeeds without opening the file, and is the one case where a null
    // buffer is accepted.
    if (count == 0) {
        return 0;
    }
    if (content->stream == nullptr) {
        char name[PFA_MB_SIZE] = {};
        if (pfa_get_full_name_mb_cap(content->file, name, sizeof name, 0) != 0) {
            return 9;
        }
        content->stream = pfa_fopen_name(name, "rb", 0);
        if (content->stream == nullptr || pfa_set_file_position(content->stream, content->offset) != 0) {
            return 9;
        }
    }
    // Never reaches past the chapter into bytes that follow it in the file. With length 100, 90
    // already read and a count of 30, wanted is 10; the call delivers those 10 and returns 5
    // because 10 is not 30.
    const int64_t wanted = std::min(count, content->length - content->read);
    int64_t got = 0;
    while (got < wanted) {
        // Pieces of at most 1 MiB keep each request within int32_t even when the count is not; a
        // read of 2.5 MiB takes at least three calls.
        const int32_t piece = int32_t(std::min<int64_t>(wanted - got, 1 << 20));
        const int32_t n = pfa_fread(static_cast<char*>(buffer) + got, 1, piece, content->stream);
        // End of file and a read error both stop the loop here, and the bytes received so far are
        // still counted and reported.
        if (n <= 0) {
            break;
        }
        got += n;
    }
    content->read += got;
    if (count_read != nullptr) {
        *count_read = got;
    }
    return got == count ? 0 : 5;
}

int64_t zst_content_length(const zst_content* content) {
    return content != nullptr ? content->length : 0;
}

std::vector<std::u16string> zschapter_properties_get(zst_chapter_holder* holder,
                                                     const std::vector<std::u16string>& keys) {
    const zst_internal::PerfScope timed(zst_internal::kPerfPropertiesGet);
    if (holder == nullptr || holder->chapter == nullptr) {
        dbg_err_crash("zschapter_properties_get", "invalid input");
        return {};
    }
    std::vector<std::u16string> values = holder->chapter->properties(keys);
    // Makes values[i] answer keys[i] even if the library returns fewer: three keys with two values
    // back give an empty third text.
    values.resize(keys.size());
    return values;
}

zst_property_set* zschapter_all_properties_get(zst_chapter_holder* holder) {
    if (holder == nullptr || holder->chapter == nullptr) {
        dbg_err_crash("zschapter_all_properties_get", "invalid input");
        return nullptr;
    }
    // The set belongs to the caller, who returns it through zst_property_set_free.
    return new zst_property_set{holder->chapter->all_properties()};
}

void zst_property_set_free(zst_property_set** set) {
    if (set != nullptr) {
        delete *set;
        *set = nullptr;
    }
}

// Clears the caller's pointer, so a second call with the same variable does nothing. The stream is
// closed and disposed of before the file object it was opened for.
void zst_content_free(zst_content** content) {
    if (content == nullptr || *content == nullptr) {
        return;
    }
    if ((*content)->stream != nullptr) {
        (void)pfa_close((*content)->stream); // read only: nothing to lose
        pfa_dispose(&(*content)->stream);
    }
    pfa_dispose(&(*content)->file);
    delete *content;
    *content = nullptr;
}

// Frees the content record and the library chapter too, so any pointer obtained from
// zschapter_get_content for this holder ends with it.
void zst_chapter_holder_free(zst_chapter_holder** holder) {
    if (holder == nullptr || *holder == nullptr) {
        return;
    }
    zst_content_free(&(*holder)->content);
    delete (*holder)->chapter;
    delete *holder;
    *holder = nullptr;
}

void zschapterwriter_toc_properties_set(zst_writer_holder* holder, const std::u16string& text) {
    const zst_internal::PerfScope timed(zst_internal::kPerfTocPropertiesSet);
    if (holder == nullptr || holder->writer == nullptr) {
        dbg_err_crash("zschapterwriter_toc_properties_set", "invalid input");
        return;
    }
    holder->writer->set_toc_properties(text);
}

int32_t zschapterwriter_write(zst_writer_holder* holder, int64_t length, const void* data) {
    // Comes before the argument checks: writing no bytes succeeds even without a holder or data.
    if (length == 0) {
        return 0;
    }
    if (holder == nullptr || holder->writer == nullptr || data == nullptr || length < 0) {
        dbg_err_crash("zschapterwriter_write", "invalid input");
        return 100;
    }
    return holder->writer->write(data, length);
}

int32_t zst_chapterwriter_close(zst_writer_holder** holder) {
    if (holder == nullptr || *holder == nullptr || (*holder)->writer == nullptr) {
        return 100;
    }
    // The library's result is taken before the discard deletes the writer that gives it. Whatever
    // non-zero code the writer returns becomes 100.
    const int32_t result = (*holder)->writer->close() == 0 ? 0 : 100;
    zst_chapterwriter_discard(holder);
    return result;
}

void zst_chapterwriter_discard(zst_writer_holder** holder) {
    if (holder == nullptr || *holder == nullptr) {
        return;
    }
    // The writer is deleted without a call to its close, which is what separates this from
    // zst_chapterwriter_close.
    delete (*holder)->writer;
    delete *holder;
    *holder = nullptr;
}

zst_writer_holder* zspi_create_chapter_writer(zst_transaction* transaction, zst_item_record* item,
                                              const std::u16string& group, const std::u16string& name,
                                              int32_t kind) {
    if (transaction == nullptr || transaction->storage == nullptr || item == nullptr ||
        item->item == nullptr) {
        dbg_err_crash("zspi_create_chapter_writer", "invalid input");
        return nullptr;
    }
    zst_lib::ChapterWriter* writer = item->item->create_writer(transaction->storage, group, name, kind);
    // The new holder owns the writer until close or discard. A library that makes no writer gives
    // null without an error report, unlike bad arguments.
    return writer != nullptr ? new zst_writer_holder{writer} : nullptr;
}

std::vector<std::optional<int32_t>>
zspi_write_chapters_low(zst_transaction* transaction, zst_item_record* item, const std::u16string& group,
                        const std::vector<zst_chapter_holder*>& chapters, int with_properties) {
    const zst_internal::PerfScope timed(zst_internal::kPerfWriteChapters);
    if (transaction == nullptr || transaction->storage == nullptr || item == nullptr ||
        item->item == nullptr) {
        dbg_err_crash("zspi_write_chapters_low", "invalid input");
        return {};
    }
    std::vector<std::optional<int32_t>> results;
    // A failed chapter does not stop those after it. A null holder or an unanswered write adds an
    // empty entry, so with three chapters of which the second is null, results[1] is empty and
    // results[2] still belongs to the third.
    for (zst_chapter_holder* chapter : chapters) {
        int32_t result = 0;
        const bool answered =
            chapter != nullptr && item->item->write_chapter(transaction->storage, group, chapter->chapter,
                                                            with_properties != 0, &result);
        results.push_back(answered ? std::optional<int32_t>(result) : std::nullopt);
    }
    return results;
}

int32_t zspi_add_chapter_group(zst_transaction* transaction, zst_item_record* item, const char16_t* group,
                               const std::vector<std::u16string>& names,
                               const std::vector<std::u16string>& values) {
    if (transaction == nullptr || transaction->storage == nullptr || item == nullptr ||
        item->item == nullptr) {
        dbg_err_crash("zspi_add_chapter_group", "invalid input");
        return 0;
    }
    zst_lib::PropertyMap pairs;
    // Stops at the shorter list: three names with two values give two pairs, and the third name is
    // dropped.
    for (size_t i = 0; i < names.size() && i < values.size(); ++i) {
        pairs[names[i]] = values[i];
    }
    return item->item->add_chapter_group(transaction->storage, group != nullptr ? group : u"", pairs);
}

std::vector<std::u16string> zspit_list_chapters(zst_transaction* transaction, zst_item_record* item) {
    const zst_internal::PerfScope timed(zst_internal::kPerfListChapters);
    if (item == nullptr || item->item == nullptr) {
        dbg_err_crash("zspit_list_chapters", "invalid input");
        return {};
    }
    // Done before the listing, so the file already has its type when the library is asked.
    mark_foreign_part(item);
    const ListingTransaction listing(transaction);
    // A null group pointer stands for a listing not tied to a group; zspit_list_chapters_in_group
    // passes a real one and refuses an empty name.
    return item->item->list_chapters(listing.library(), nullptr);
}

std::vector<std::u16string> zspit_list_chapters_in_group(zst_transaction* transaction, zst_item_record* item,
                                                         const std::u16string& group) {
    if (item == nullptr || item->item == nullptr || group.empty()) {
        dbg_err_crash("zspit_list_chapters_in_group", "invalid input");
        return {};
    }
    mark_foreign_part(item);
    const ListingTransaction listing(transaction);
    return item->item->list_chapters(listing.library(), &group);
}

std::vector<zst_chapter_holder*> zspit_get_named_chapters_in_group(zst_transaction* transaction,
                                                                   zst_item_record* item,
                                                                   const std::u16string& group,
                                                                   const std::vector<std::u16string>& names) {
    const zst_internal::PerfScope timed(zst_internal::kPerfNamedChapters);
    if (item == nullptr || item->item == nullptr) {
        dbg_err_crash("zspit_get_named_chapters_in_group", "invalid input");
        return {};
    }
    // Uses the held borrow, unlike the two listings above, and leaves the file's type as it is.
    const ListingTransaction listing(transaction, ListingTransaction::kHold);
    std::vector<zst_chapter_holder*> holders;
    for (zst_lib::Chapter* chapter : item->item->named_chapters(listing.library(), group, names)) {
        // Each holder takes over its chapter. The content stays null until zschapter_get_content
        // is called, so finding chapters does not fetch where their bytes lie.
        holders.push_back(new zst_chapter_holder{chapter, nullptr});
    }
    return holders;
}

// The result has one entry per file in the files' order, null where the library gave no item.
// Without a session every entry is null and nothing is reported.
std::vector<zst_item_record*> zstt_get_pis(zst_transaction* transaction, const std::vector<pfa*>& files) {
    const zst_internal::PerfScope timed(zst_internal::kPerfGetItems);
    if (transaction == nullptr || transaction->storage == nullptr) {
        dbg_err_crash("zstt_get_pis", "invalid input");
        return {};
    }
    zst_lib::Session* session = zStorage::get_session();
    std::vector<std::u16string> paths;
    for (pfa* file : files) {
        paths.push_back(file_name(file));
    }
    std::vector<zst_item_record*> records;
    const std::vector<zst_lib::Item*> items =
        session != nullptr ? session->items(transaction->storage, paths) : std::vector<zst_lib::Item*>();
    for (size_t i = 0; i < files.size(); ++i) {
        // An answer shorter than the file list is read as no item for the remaining files.
        zst_lib::Item* item = i < items.size() ? items[i] : nullptr;
        zst_item_record* record = nullptr;
        if (item != nullptr) {
            // The record has its own duplicate of the file object, so the caller may dispose of
            // the one passed in.
            record = new zst_item_record{item, pfa_dup(files[i]), nullptr};
            // The dispatcher receives the address of this field, not just its value, so the record
            // must stay where it is until zst_item_record_free detaches it.
            CTransactionsDispatcher::get().attachHolder(&record->transaction, transaction);
        }
        records.push_back(record);
    }
    return records;
}

void zst_item_record_free(zst_item_record** record) {
    if (record == nullptr || *record == nullptr) {
        return;
    }
    // Must precede the delete: the dispatcher was given the address of a field inside the record,
    // and that memory is about to go.
    CTransactionsDispatcher::get().detachHolder(&(*record)->transaction);
    delete (*record)->item;
    pfa_dispose(&(*record)->file);
    delete *record;
    *record = nullptr;
}

namespace {

// The addresses' names of the files; the addresses themselves are not kept.
std::vector<std::u16string> address_names(const std::vector<pfa*>& files) {
    std::vector<std::u16string> names;
    for (zStorage::piaddress* address : zst_piaddresses_from_pfas(files, nullptr)) {
        if (address != nullptr) {
            names.push_back(address->name());
        }
        delete address;
    }
    return names;
}

std::mutex subscriptions_lock;
// Atomic because it is set and read without taking subscriptions_lock.
std::atomic<zst_unsubscribe_notify_fn> unsubscribe_notify{nullptr};

// The map is built on the first call. Callers hold subscriptions_lock for as long as they use the
// reference or an iterator from it.
std::map<std::u16string, std::pair<intptr_t, intptr_t>>& subscriptions() {
    static std::map<std::u16string, std::pair<intptr_t, intptr_t>> entries;
    return entries;
}

// The entry leaves before its notification runs, so the notification may subscribe again.
void leave_registry(const std::u16string& name) {
    std::pair<intptr_t, intptr_t> words;
    {
        const std::lock_guard<std::mutex> hold(subscriptions_lock);
        const auto it = subscriptions().find(name);
        if (it == subscriptions().end()) {
            return;
        }
        // Copied out because erasing the entry invalidates the iterator.
        words = it->second;
        subscriptions().erase(it);
    }
    // The lock is already released here. std::mutex can't be locked again by its own thread, so a
    // notification that calls zst_subscription_registry_add would otherwise hang. Loading the
    // pointer once keeps the tested and the called function the same if another thread replaces it
    // meanwhile.
    if (const zst_unsubscribe_notify_fn notify = unsubscribe_notify.load(); notify != nullptr) {
        notify(words.first, words.second);
    }
}

} // namespace

// Returns true even when there is no session. Nothing is added to the subscription registry here;
// the subscriber does that through zst_subscription_registry_add.
bool zst_subscribe_to_pis(const std::vector<pfa*>& files, int32_t value) {
    const zst_internal::PerfScope timed(zst_internal::kPerfSubscriptions);
    zst_lib::Session* session = zStorage::get_session();
    if (session == nullptr) {
        dbg_err_crash("zst_subscribe_to_pis", "can't connect to storage service");
        return true;
    }
    std::vector<pfa*> listed(files);
    // The list is passed without a count, so a null marks its end; the copy leaves the caller's
    // vector unchanged.
    listed.push_back(nullptr);
    (void)zst_path_register_files(listed.data()); // registering may be off
    // A value of 1 leaves the folder cache alone, while 2 or 3 drops the cached folders before the
    // subscription is made.
    if (value > 1) {
        // The service will change these files: their folders are listed afresh.
        for (pfa* file : files) {
            (void)pfa_dir_cache_invalidate(file, 0); // a folder not cached needs nothing
        }
    }
    std::map<std::u16string, int32_t> names;
    for (const std::u16string& name : address_names(files)) {
        // Two files with the same address name become one subscription.
        names[name] = value;
    }
    (void)session->subscribe(names); // the library's answers are not used
    return true;
}

// The session is told first, then the registry entries leave whatever it answered. Without a
// session the call stops early and the entries remain registered.
int32_t zst_unsubscribe_from_pis(const std::vector<pfa*>& files) {
    const zst_internal::PerfScope timed(zst_internal::kPerfSubscriptions);
    zst_lib::Session* session = zStorage::get_session();
    if (session == nullptr) {
        dbg_err_crash("zst_unsubscribe_from_pis", "can't connect to storage service");
        return 0;
    }
    const std::vector<std::u16string> names = address_names(files);
    const int32_t result = session->unsubscribe(names);
    for (const std::u16string& name : names) {
        leave_registry(name);
    }
    return result;
}

void zst_subscription_registry_add(const std::u16string& name, intptr_t first, intptr_t second) {
    const std::lock_guard<std::mutex> hold(subscriptions_lock);
    // Adding a name that is already present replaces its two words, and no notification is sent
    // for the old ones.
    subscriptions()[name] = {first, second};
}

bool zst_subscription_registered(const std::u16string& name) {
    const std::lock_guard<std::mutex> hold(subscriptions_lock);
    return subscriptions().count(name) != 0;
}

void zst_set_unsubscribe_notification(zst_unsubscribe_notify_fn notify) {
    // Null switches notifications off; entries are then removed silently.
    unsubscribe_notify.store(notify);
}

int32_t zst_memory_write(zst_memory_write_list* list, int32_t length, const void* data) {
    if (list == nullptr || data == nullptr || length <= 0) {
        return 92;
    }
    const auto* bytes = static_cast<const char*>(data);
    std::vector<char> block(bytes, bytes + length);
    // The stored block is one byte longer than the data: a write of 3 bytes gives a block of 4, so
    // a reader must take size() - 1 as the data length.
    block.push_back('\0');
    list->blocks.push_back(std::move(block));
    return 0;
}

// Searches the transaction's own properties in index order before moving to its parent, so the
// nearest match wins. The result points into that transaction's property array and is valid only
// while the array is.
const std::u16string* zst_transaction_property(const zst_transaction* transaction, const char16_t* text) {
    if (text == nullptr) {
        return nullptr;
    }
    const std::u16string_view prefix(text);
    for (const zst_transaction* at = transaction; at != nullptr; at = at->parent) {
        for (int32_t i = 0; i < at->property_count; ++i) {
            // substr shortens itself to what the property has, so a property shorter than the
            // prefix simply fails to match. An empty text matches the first property found.
            if (std::u16string_view(at->properties[i]).substr(0, prefix.size()) == prefix) {
                return &at->properties[i];
            }
        }
    }
    return nullptr;
}

bool zst_can_gen_wrapper(const zst_transaction* transaction) {
    // Only the beginning is compared, so "CAN_GEN_WRAPPER=0" would count as well: what follows the
    // name is not looked at. A null transaction gives false.
    return zst_transaction_property(transaction, u"CAN_GEN_WRAPPER") != nullptr;
}
