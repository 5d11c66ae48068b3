#include "modelfile/storage/zst_transaction.h"

#include "basictk/rtlcore/srcmtbase/thread_data.h"
#include "coretools/dbg_err.h"
#include "modelfile/storage/internal/perf_scope.h"
#include "modelfile/storage/zst_debug_log.h"
#include "modelfile/storage/zst_session.h"

#include <algorithm>
#include <vector>

namespace {

using Lock = std::lock_guard<std::recursive_mutex>;

zst_transaction* top_of(zst_transaction* record) {
    while (record->parent != nullptr) {
        record = record->parent;
    }
    return record;
}

zst_transaction* innermost(zst_transaction* record) {
    while (record->child != nullptr) {
        record = record->child;
    }
    return record;
}

bool marked(const zst_transaction* record) {
    return record->to_commit != 0 || record->to_rollback != 0 || record->to_delete != 0;
}

// From the innermost child up past records already marked; null when none is left.
zst_transaction* innermost_unmarked(zst_transaction* record) {
    zst_transaction* at = innermost(record);
    while (at != nullptr && marked(at)) {
        at = at->parent;
    }
    return at;
}

void copy_properties(zst_transaction* record, const char16_t* const* properties, int32_t count) {
    const int32_t kept = std::clamp<int32_t>(count, 0, ZST_MOST_PROPERTIES);
    for (int32_t i = 0; i < kept; ++i) {
        record->properties[i] = properties[i] != nullptr ? properties[i] : u"";
    }
    record->property_count = kept;
}

std::vector<std::u16string> property_list(const char16_t* const* properties, int32_t count) {
    std::vector<std::u16string> list;
    for (int32_t i = 0; i < count; ++i) {
        if (properties[i] != nullptr) {
            list.emplace_back(properties[i]);
        }
    }
    return list;
}

void take_results(std::vector<int32_t>& ids, zst_results* results) {
    if (results != nullptr && !ids.empty()) {
        results->count = int32_t(ids.size());
        results->ids = ids;
    }
}

} // namespace

zst_lib::PropertyMap zst_property_map(const char16_t* const* properties, int32_t count) {
    zst_lib::PropertyMap map;
    for (const std::u16string& text : property_list(properties, count)) {
        const size_t dot = text.find(u'.');
        const std::u16string key = text.substr(0, dot);
        map[key] = dot != std::u16string::npos ? text.substr(dot + 1) : u"";
    }
    return map;
}

CTransactionsDispatcher& CTransactionsDispatcher::get() {
    static CTransactionsDispatcher* made = new CTransactionsDispatcher; // never freed
    return *made;
}

zst_transaction* CTransactionsDispatcher::currentThreadTransaction() {
    Lock hold(lock_);
    const auto it = threads_.find(btk_thread_id());
    return it != threads_.end() ? it->second : nullptr;
}

zst_transaction* CTransactionsDispatcher::createTransaction(int32_t kind, const char16_t* const* properties,
                                                            int32_t count, int atomic) {
    Lock hold(lock_);
    zst_lib::Session* session = zStorage::get_session();
    if (session == nullptr) {
        dbg_err_crash("CTransactionsDispatcher::createTransaction", "can't connect to storage service");
        return nullptr;
    }
    zst_lib::Transaction* storage = session->create_transaction(kind, zst_property_map(properties, count));
    if (storage == nullptr) {
        dbg_err_crash("CTransactionsDispatcher::createTransaction", "can't open transaction");
        return nullptr;
    }
    auto* record = new zst_transaction;
    record->storage = storage;
    record->kind = uint8_t(kind);
    record->atomic = uint8_t(atomic != 0);
    copy_properties(record, properties, count);
    record->lock = new std::recursive_mutex;
    record->owner_thread = btk_thread_id();
    if (!zst_storage_mode_special()) {
        storage->set_properties(property_list(properties, count));
    }
    return record;
}

zst_transaction* CTransactionsDispatcher::openNestedTransaction(zst_transaction* parent, int32_t kind,
                                                                const char16_t* const* properties,
                                                                int32_t count) {
    Lock hold(lock_);
    if (parent == nullptr || parent->storage == nullptr) {
        dbg_err_crash("CTransactionsDispatcher::openNestedTransaction", "invalid input");
        return nullptr;
    }
    Lock tree(*top_of(parent)->lock);
    zst_lib::Transaction* storage = parent->storage->open_nested(kind, zst_property_map(properties, count));
    if (storage == nullptr) {
        dbg_err_crash("CTransactionsDispatcher::openNestedTransaction", "can't open transaction");
        return nullptr;
    }
    auto* record = new zst_transaction;
    record->parent = parent;
    record->storage = storage;
    record->kind = uint8_t(kind);
    record->open = 1;
    copy_properties(record, properties, count);
    record->lock = top_of(parent)->lock;
    record->owner_thread = btk_thread_id();
    parent->child = record;
    if (!zst_storage_mode_special()) {
        storage->set_properties(property_list(properties, count));
    }
    return record;
}

zst_transaction* CTransactionsDispatcher::findCurrentTransaction(int32_t kind) {
    Lock hold(lock_);
    zst_transaction* found = currentThreadTransaction();
    if (found == nullptr && default_transaction_ != nullptr &&
        (kind < 0 || default_transaction_->kind == kind)) {
        found = default_transaction_;
    }
    return found != nullptr ? innermost_unmarked(found) : nullptr;
}

zst_transaction* CTransactionsDispatcher::getOrCreateTransaction(int32_t kind,
                                                                 const char16_t* const* properties,
                                                                 int32_t count, int any_kind) {
    Lock hold(lock_);
    zst_transaction* found = findCurrentTransaction(any_kind != 0 ? -1 : kind);
    if (found != nullptr) {
        ++found->borrowers;
        return found;
    }
    return createTransaction(kind, properties, count, 1);
}

zst_transaction* CTransactionsDispatcher::beginTransaction(zst_transaction* parent, int32_t kind,
                                                           const char16_t* const* properties, int32_t count) {
    Lock hold(lock_);
    if (parent == nullptr) {
        zst_transaction* found = getOrCreateTransaction(kind, properties, count, 1);
        if (found == nullptr || found->atomic != 0) {
            return found;
        }
        zst_transaction* nested = openNestedTransaction(innermost(found), kind, properties, count);
        --found->borrowers;
        return nested;
    }
    return openNestedTransaction(innermost(parent), kind, properties, count);
}

bool CTransactionsDispatcher::mark(zst_transaction* record, zst_results* results, bool commit,
                                   const char* name) {
    Lock hold(lock_);
    if (record == nullptr || record->storage == nullptr) {
        dbg_err_crash(name, "invalid input");
        return false;
    }
    if (record->open == 0 && record->atomic == 0) {
        dbg_err_crash(name, "unexpected");
    }
    (commit ? record->to_commit : record->to_rollback) = 1;
    record->open = 0;
    processMarkedActions(record, results, false);
    return true;
}

bool CTransactionsDispatcher::commit(zst_transaction* record, zst_results* results) {
    return mark(record, results, true, "CTransactionsDispatcher::commit");
}

bool CTransactionsDispatcher::rollback(zst_transaction* record, zst_results* results) {
    return mark(record, results, false, "CTransactionsDispatcher::rollback");
}

bool CTransactionsDispatcher::closeTransaction(zst_transaction* record, zst_results* results, int commit) {
    const zst_internal::PerfScope timed(zst_internal::kPerfCloseTransaction);
    Lock hold(lock_);
    if (record == nullptr) {
        dbg_err_crash("CTransactionsDispatcher::closeTransaction", "invalid input");
        record = currentThreadTransaction();
        if (record == nullptr) {
            record = default_transaction_;
        }
    }
    zst_transaction* target = record != nullptr ? innermost_unmarked(record) : nullptr;
    if (target == nullptr) {
        dbg_err_crash("CTransactionsDispatcher::closeTransaction", "NULL");
        zst_debug_log_event(nullptr, "ERROR: %s txn called but no txn found. thread %d\n",
                            commit != 0 ? "commit" : "rollback", btk_thread_id());
        return false;
    }
    return commit != 0 ? this->commit(target, results) : rollback(target, results);
}

int CTransactionsDispatcher::endTransaction(zst_transaction* record, int commit) {
    Lock hold(lock_);
    if (record == nullptr) {
        return 0;
    }
    if (record->atomic != 0) {
        if (record->borrowers > 0) {
            dbg_err_crash("CTransactionsDispatcher::endTransaction", "borrowed atomic");
        }
        (void)(commit != 0 ? this->commit(record, nullptr)
                           : rollback(record, nullptr)); // the flag is the answer
        return commit;
    }
    const int32_t borrowers = record->borrowers;
    if (borrowers == 1 && marked(record)) {
        processMarkedActions(record, nullptr, true);
    } else if (borrowers == 0) {
        dbg_err_crash("CTransactionsDispatcher::endTransaction", "no borrowers");
    } else {
        --record->borrowers;
    }
    return 1;
}

void CTransactionsDispatcher::processMarkedActions(zst_transaction* record, zst_results* results,
                                                   bool from_end) {
    Lock hold(lock_);
    std::recursive_mutex* tree = top_of(record)->lock;
    if (!from_end) {
        ++record->borrowers;
    }
    tree->lock();
    --record->borrowers;
    zst_transaction* top = top_of(record);
    for (zst_transaction* at = innermost(record); at != nullptr && at->borrowers == 0; at = at->parent) {
        if (at == top && at->atomic == 0 && (at->to_commit != 0 || at->to_rollback != 0)) {
            const auto it = threads_.find(at->owner_thread);
            if (it != threads_.end() && it->second == at) {
                threads_.erase(it);
            } else {
                dbg_err_crash("CTransactionsDispatcher::processMarkedActions",
                              "txn %lx not found as thread txn for thread %d",
                              static_cast<unsigned long>(reinterpret_cast<uintptr_t>(at)), at->owner_thread);
            }
            if (default_transaction_ == at) {
                default_transaction_ = nullptr;
            }
        }
        std::vector<int32_t> ids;
        if (at->to_commit != 0) {
            (void)at->storage->commit(results != nullptr ? &ids : nullptr); // its ids are the answer
            take_results(ids, results);
            at->to_commit = 0;
            at->to_delete = 1;
        } else if (at->to_rollback != 0) {
            (void)at->storage->rollback(results != nullptr ? &ids : nullptr); // likewise
            take_results(ids, results);
            at->to_rollback = 0;
            at->to_delete = 1;
        } else if (at->to_delete == 0) {
            break;
        }
    }
    // Every public operation holds the dispatcher lock, so the records stay
    // ours while they are freed without the tree lock.
    tree->unlock();
    if (record->to_delete != 0) {
        release(record);
    }
}

void CTransactionsDispatcher::release(zst_transaction* record) {
    Lock hold(lock_);
    if (record == nullptr) {
        dbg_err_crash("CTransactionsDispatcher::release", "invalid input");
        return;
    }
    for (zst_transaction* at = innermost(record); at != nullptr && at->to_delete != 0;) {
        zst_transaction* parent = at->parent;
        if (parent != nullptr) {
            parent->child = nullptr;
        }
        // In the special storage modes a nested transaction stays with the library.
        if (parent == nullptr || !zst_storage_mode_special()) {
            delete at->storage;
        }
        if (parent == nullptr) {
            delete at->lock;
        }
        for (zst_transaction** holder : at->holders) {
            *holder = nullptr;
        }
        delete at;
        at = parent;
    }
}

void CTransactionsDispatcher::attachHolder(zst_transaction** holder, zst_transaction* record) {
    Lock hold(lock_);
    *holder = record;
    if (record != nullptr) {
        record->holders.push_back(holder);
    }
}

void CTransactionsDispatcher::detachHolder(zst_transaction** holder) {
    Lock hold(lock_);
    if (zst_transaction* record = *holder; record != nullptr) {
        std::erase(record->holders, holder);
        *holder = nullptr;
    }
}

zst_transaction* zstt_transaction_context_get(zst_transaction* parent, int32_t kind,
                                              const char16_t* const* properties, int32_t count) {
    return CTransactionsDispatcher::get().beginTransaction(parent, kind, properties, count);
}

zst_transaction* zstt_transaction_current(int32_t kind, const char16_t* property) {
    const char16_t* properties[] = {property};
    return CTransactionsDispatcher::get().getOrCreateTransaction(kind, properties,
                                                                 property != nullptr ? 1 : 0, 0);
}

zst_transaction* zstt_transaction_context_hold(zst_transaction** holder, int32_t kind,
                                               const char16_t* property) {
    zst_transaction* record = zstt_transaction_current(kind, property);
    if (record != nullptr && record->storage == nullptr) {
        (void)CTransactionsDispatcher::get().endTransaction(record, 1); // nothing to hold
        return nullptr;
    }
    if (holder != nullptr) {
        *holder = record;
    }
    return record;
}

int32_t zstt_transaction_commit(zst_transaction* record, zst_results* results) {
    if (record == nullptr) {
        dbg_err_crash("zstt_transaction_commit", "invalid input");
        return 92;
    }
    return CTransactionsDispatcher::get().closeTransaction(record, results, 1) ? 0 : 92;
}

int32_t zstt_transaction_context_release(zst_transaction** record) {
    if (record == nullptr || *record == nullptr) {
        dbg_err_crash("zstt_transaction_context_release", "invalid input");
        return 92;
    }
    (void)CTransactionsDispatcher::get().endTransaction(*record, 1); // 1 unless a roll-back was asked
    *record = nullptr;
    return 0;
}

int zstt_transaction_is_atomic(const zst_transaction* record) {
    return record != nullptr ? record->atomic : 0;
}

std::u16string zstt_transaction_test(const std::u16string& argument, zst_transaction* record) {
    if (record == nullptr || record->storage == nullptr) {
        dbg_err_crash("zstt_transaction_test", "invalid input");
        return {};
    }
    return record->storage->test(argument);
}
