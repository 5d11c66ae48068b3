// Client-side bookkeeping of storage transactions: the records the dispatcher
// hands out, nesting, borrowing, the marks for commit and roll-back, and the
// order in which marked transactions are carried out (innermost first) and
// freed. The transactions themselves belong to the storage client library.
#pragma once

#include "modelfile/storage/zst_library.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

enum : int32_t { ZST_MOST_PROPERTIES = 6 };

struct zst_transaction {
    zst_transaction* parent = nullptr;
    zst_transaction* child = nullptr;
    zst_lib::Transaction* storage = nullptr;
    // 1 reads, 0 writes.
    uint8_t kind = 0;
    uint8_t atomic = 0;
    uint8_t open = 0;
    uint8_t to_commit = 0;
    uint8_t to_rollback = 0;
    uint8_t to_delete = 0;
    std::u16string properties[ZST_MOST_PROPERTIES];
    int32_t property_count = 0;
    int32_t owner_thread = 0;
    // Top-level records own the lock of their tree; nested ones share it.
    std::recursive_mutex* lock = nullptr;
    std::atomic<int32_t> borrowers{0};
    // Records outside the tree that keep a pointer to this one (stored items):
    // the pointers are cleared when the record is freed.
    std::vector<zst_transaction**> holders;
};

// The results a commit or roll-back hands back: the ids of what was carried out.
struct zst_results {
    int32_t count = 0;
    std::vector<int32_t> ids;
};

class CTransactionsDispatcher {
public:
    virtual ~CTransactionsDispatcher() = default;
    // The calling thread's transaction, or null.
    virtual zst_transaction* currentThreadTransaction();

    static CTransactionsDispatcher& get();

    zst_transaction* createTransaction(int32_t kind, const char16_t* const* properties, int32_t count,
                                       int atomic);
    zst_transaction* openNestedTransaction(zst_transaction* parent, int32_t kind,
                                           const char16_t* const* properties, int32_t count);
    zst_transaction* getOrCreateTransaction(int32_t kind, const char16_t* const* properties, int32_t count,
                                            int any_kind);
    // `kind` -1 for any.
    zst_transaction* findCurrentTransaction(int32_t kind);
    zst_transaction* beginTransaction(zst_transaction* parent, int32_t kind,
                                      const char16_t* const* properties, int32_t count);
    bool commit(zst_transaction* record, zst_results* results);
    bool rollback(zst_transaction* record, zst_results* results);
    bool closeTransaction(zst_transaction* record, zst_results* results, int commit);
    int endTransaction(zst_transaction* record, int commit);
    void processMarkedActions(zst_transaction* record, zst_results* results, bool from_end);
    void release(zst_transaction* record);
    // `*holder` keeps `record` until the holder lets go, or until the record
    // is freed, which clears it.
    void attachHolder(zst_transaction** holder, zst_transaction* record);
    void detachHolder(zst_transaction** holder);

private:
    bool mark(zst_transaction* record, zst_results* results, bool commit, const char* name);

    zst_transaction* default_transaction_ = nullptr;
    std::map<int32_t, zst_transaction*> threads_;
    std::recursive_mutex lock_;
};

extern "C" {

zst_transaction* zstt_transaction_context_get(zst_transaction* parent, int32_t kind,
                                              const char16_t* const* properties, int32_t count);
zst_transaction* zstt_transaction_current(int32_t kind, const char16_t* property);
zst_transaction* zstt_transaction_context_hold(zst_transaction** holder, int32_t kind,
                                               const char16_t* property);
// 0, or 92 for a null record or a failed commit.
int32_t zstt_transaction_commit(zst_transaction* record, zst_results* results);
// Ends the borrow with a commit and clears the pointer: 0, or 92.
int32_t zstt_transaction_context_release(zst_transaction** record);
int zstt_transaction_is_atomic(const zst_transaction* record);
// The storage transaction's answer to a test, or empty with a report.
std::u16string zstt_transaction_test(const std::u16string& argument, zst_transaction* record);
}

// The map a new library transaction gets: each property split at its first
// "." into key and value; a later key replaces an earlier one.
zst_lib::PropertyMap zst_property_map(const char16_t* const* properties, int32_t count);
