/*
 * Finds text boundaries with ICU break iterators and keeps closed ones for reuse. Opening an
 * object takes the iterator out of the cache slot for its language and kind, or opens a new one if
 * the slot is empty; closing the object puts it back or destroys it. A cached iterator thus
 * belongs either to a slot or to one object, never to both. Text must be set before boundaries are
 * asked for.
 */
#include "coretools/unicode/breakiter.h"

#include "basictk/rtlcore/srcmtbase/locks.h"
#include "basictk/rtlcore/srcwrappers/status.h"
#include "coretools/unicode/charset.h"
#include "coretools/unicode/encoding.h"

#include <unicode/ubrk.h>
#include <unicode/utext.h>

#include <new>

namespace {

constexpr int kRecords = kLanguageRows + 1; // the session's record and the 20 rows
constexpr int kKinds = 4;

// The cache slots; read and written only under the converter pool's mutex.
UBreakIterator* g_cache[kRecords][kKinds];

// A language outside the table falls back to record 0, the session's own.
int RecordOf(int32_t language) {
    return language >= 0 && language < kRecords ? language : 0;
}

const char* LocaleOf(int record) {
    if (record == 0)
        return btk_session_texts.posix_name[0] ? btk_session_texts.posix_name : "en_US";
    // Record 0 is the session, so record 1 is row 0 of the table.
    return btk_language_table[record - 1].locale;
}

// The value is also cast to ICU's iterator type. Kinds outside this range are opened as character
// iterators and never cached.
bool Cached(int32_t kind) {
    return kind >= 0 && kind < kKinds;
}

using CacheLock = btkUnicodePoolLock;

int32_t Boundary(int32_t position) {
    return position == UBRK_DONE ? -1 : position;
}

} // namespace

btkUBreakIter::btkUBreakIter(int32_t language, int32_t kind) : language_(language), kind_(kind) {
    int record = RecordOf(language);
    if (Cached(kind)) {
        CacheLock lock;
        iter_ = g_cache[record][kind];
        // Emptying the slot under the same lock keeps a second object from getting this iterator.
        g_cache[record][kind] = nullptr;
    }
    if (iter_ == nullptr) {
        UErrorCode err = U_ZERO_ERROR;
        UBreakIteratorType type = Cached(kind) ? UBreakIteratorType(kind) : UBRK_CHARACTER;
        // Runs after the lock is released, so a slow open does not hold up other users of the
        // pool.
        iter_ = ubrk_open(type, LocaleOf(record), nullptr, 0, &err);
        if (U_FAILURE(err)) {
            ubrk_close(iter_);
            iter_ = nullptr;
        }
    }
}

btkUBreakIter::~btkUBreakIter() {
    if (iter_ != nullptr) {
        // The cached iterator must not keep pointing at this object's text.
        UErrorCode err = U_ZERO_ERROR;
        ubrk_setText(iter_, u"", 0, &err);
        if (Cached(kind_)) {
            int record = RecordOf(language_);
            CacheLock lock;
            // The slot may be full when another object of the same language and kind was closed
            // earlier; this iterator is then closed below.
            if (g_cache[record][kind_] == nullptr) {
                g_cache[record][kind_] = iter_;
                iter_ = nullptr;
            }
        }
        ubrk_close(iter_);
    }
    // Comes last, when the iterator no longer refers to this text.
    utext_close(text_);
}

int32_t btkUBreakIter::SetText(const char16_t* text) {
    if (iter_ == nullptr)
        return BTK_E_NOT_INITIALIZED;
    UErrorCode err = U_ZERO_ERROR;
    // Reuses the UText of an earlier call; -1 means zero-terminated. The characters are not
    // copied, so the caller must keep them unchanged while the iterator walks them.
    text_ = utext_openUChars(text_, text, -1, &err);
    if (U_SUCCESS(err))
        ubrk_setUText(iter_, text_, &err);
    return btk_icu_status_to_status(err);
}

int32_t btkUBreakIter::First() {
    return iter_ ? Boundary(ubrk_first(iter_)) : -1;
}

int32_t btkUBreakIter::Next() {
    return iter_ ? Boundary(ubrk_next(iter_)) : -1;
}

// Gives the first boundary after the offset, not one at the offset itself.
int32_t btkUBreakIter::Following(int32_t offset) {
    return iter_ ? Boundary(ubrk_following(iter_, offset)) : -1;
}

int32_t btk_break_iter_open(btkUBreakIter** result, int32_t kind, int32_t language) {
    if (result == nullptr)
        return BTK_E_INVALID_ARG;
    *result = new (std::nothrow) btkUBreakIter(language, kind);
    if (*result == nullptr)
        return BTK_E_NO_MEMORY;
    if (!(*result)->IsOpen()) {
        delete *result;
        *result = nullptr;
        return BTK_E_INIT_FAILED;
    }
    return BTK_E_OK;
}

// Clears the handle, so closing it again just returns 0.
int32_t btk_break_iter_close(btkUBreakIter** handle) {
    if (handle == nullptr || *handle == nullptr)
        return 0;
    delete *handle;
    *handle = nullptr;
    return 1;
}

int32_t btk_break_iter_set_text(btkUBreakIter* iter, const char16_t* text) {
    return iter ? iter->SetText(text) : BTK_E_INVALID_ARG;
}

int32_t btk_break_iter_first(btkUBreakIter* iter) {
    return iter ? iter->First() : -1;
}

int32_t btk_break_iter_next(btkUBreakIter* iter) {
    return iter ? iter->Next() : -1;
}

int32_t btk_break_iter_following(btkUBreakIter* iter, int32_t offset) {
    return iter ? iter->Following(offset) : -1;
}

// Empties the slots under the lock and closes the iterators after it. Iterators held by open
// objects are not touched; they return to the slots when those objects close, so a final release
// belongs after the last close.
void btk_break_iter_cache_release() {
    UBreakIterator* taken[kRecords][kKinds];
    {
        CacheLock lock;
        for (int r = 0; r < kRecords; ++r) {
            for (int k = 0; k < kKinds; ++k) {
                taken[r][k] = g_cache[r][k];
                g_cache[r][k] = nullptr;
            }
        }
    }
    for (auto& row : taken) {
        for (UBreakIterator* iter : row)
            ubrk_close(iter);
    }
}
