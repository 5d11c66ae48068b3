// The origin database: records are never removed, so a marked text stays valid for the process and
// the same text with the same origin always gets the same mark. Not locked: callers track from one
// thread at a time (under the message lock or on the UI thread).
#include "coretools/text_origin.h"

#include "coretools/ctwcfun/ct_wcs.h"
#include "coretools/dbg_err.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// A surrogate pair carries 10 bits in each half, so 20 bits or 1 << 20 numbers in all;
// TEXT_ORIGIN_NONE is the first value past that range.
constexpr int32_t kMaxRecords = 1 << 20;

// The marked array holds two surrogate units, the text and its terminator. It is a separate
// allocation, so pointers given to callers survive when the vector of records grows.
struct Record {
    std::unique_ptr<char16_t[]> marked;
    int32_t kind;
    intptr_t origin1; // the id for kind 2, else a copy of the first name
    const char* origin2;
};

// A record's index is the number in its mark, so records must never be reordered; sorted holds the
// same numbers in compare() order for the binary search.
struct Database {
    std::vector<Record> records;
    std::vector<int32_t> sorted;
};

// Never destroyed: marked texts handed out stay valid while static objects end.
Database& database() {
    static auto* db = new Database;
    return *db;
}

// The environment is read once, at the first call; setting the variable later changes nothing.
bool enabled() {
    static const bool on = std::getenv("TEXT_ORIGIN_TRACKING") != nullptr;
    return on;
}

// A null name sorts before any other, and two nulls are equal.
int compare_names(const char* a, const char* b) {
    if (a == nullptr || b == nullptr) {
        return (a != nullptr) - (b != nullptr);
    }
    return std::strcmp(a, b);
}

// Orders by text, then kind, then origins.
int compare(const Record& r, const char16_t* text, int32_t kind, intptr_t origin1, const char* origin2) {
    // Skips the two mark units, so the stored text is compared with the plain text.
    if (int c = ct_wcscmp(r.marked.get() + 2, text); c != 0) {
        return c;
    }
    if (r.kind != kind) {
        return r.kind < kind ? -1 : 1;
    }
    if (kind == TEXT_ORIGIN_ID) {
        return (r.origin1 > origin1) - (r.origin1 < origin1);
    }
    const int c =
        compare_names(reinterpret_cast<const char*>(r.origin1), reinterpret_cast<const char*>(origin1));
    return c != 0 || kind != TEXT_ORIGIN_NAMES ? c : compare_names(r.origin2, origin2);
}

// The second unit is read only after a high surrogate, so a terminator is never passed. Units
// 0xD801 0xDC05 give (1 << 10) | 5 = 1029, which counts as a mark only if more than 1029 records
// exist.
int32_t marked_number(const char16_t* at) {
    if (at[0] < 0xD800 || at[0] > 0xDBFF || at[1] < 0xDC00 || at[1] > 0xDFFF) {
        return TEXT_ORIGIN_NONE;
    }
    const int32_t n = ((at[0] & 0x3FF) << 10) | (at[1] & 0x3FF);
    return n < static_cast<int32_t>(database().records.size()) ? n : TEXT_ORIGIN_NONE;
}

// The pointer goes into the vector and holds only until the next record is added.
const Record* record(int32_t number) {
    const auto& records = database().records;
    if (!enabled() || number < 0 || number >= static_cast<int32_t>(records.size())) {
        return nullptr;
    }
    return &records[static_cast<size_t>(number)];
}

} // namespace

extern "C" int text_origin_tracking_enabled() {
    return enabled() ? 1 : 0;
}

extern "C" int32_t text_origin_track(const char16_t** text, int32_t kind, intptr_t origin1,
                                     const char* origin2) {
    if (!enabled() || text == nullptr || *text == nullptr || **text == 0) {
        return TEXT_ORIGIN_NONE;
    }
    Database& db = database();
    const char16_t* wanted = *text;
    if (kind != TEXT_ORIGIN_NAMES) {
        origin2 = nullptr;
    }
    // The 0 is a dummy search value; the real key is in the captured variables.
    auto at = std::lower_bound(db.sorted.begin(), db.sorted.end(), 0, [&](int32_t number, int) {
        return compare(db.records[static_cast<size_t>(number)], wanted, kind, origin1, origin2) < 0;
    });
    if (at != db.sorted.end() &&
        compare(db.records[static_cast<size_t>(*at)], wanted, kind, origin1, origin2) == 0) {
        *text = db.records[static_cast<size_t>(*at)].marked.get();
        return *at;
    }
    const auto number = static_cast<int32_t>(db.records.size());
    // The next number would not fit into the mark. If the error call returns, the caller's text
    // stays unmarked.
    if (number >= kMaxRecords) {
        dbg_err_crash("text_origin_track", "Database is full");
        return TEXT_ORIGIN_NONE;
    }
    const size_t length = ct_wcslen(wanted);
    // Two units for the mark and one for the terminator: "ab" takes five.
    auto marked = std::make_unique<char16_t[]>(length + 3);
    marked[0] = static_cast<char16_t>(0xD800 | ((number >> 10) & 0x3FF));
    marked[1] = static_cast<char16_t>(0xDC00 | (number & 0x3FF));
    std::copy_n(wanted, length + 1, marked.get() + 2);
    const intptr_t first =
        kind == TEXT_ORIGIN_ID
            ? origin1
            : reinterpret_cast<intptr_t>(ct_strdup(reinterpret_cast<const char*>(origin1)));
    *text = marked.get();
    // The caller's pointer was taken before this move, which empties the local pointer but leaves
    // the array where it is.
    db.records.push_back({std::move(marked), kind, first, ct_strdup(origin2)});
    // The search position is still valid because sorted has not changed since the lookup.
    db.sorted.insert(at, number);
    return number;
}

extern "C" int32_t text_origin_of(const char16_t* text, int32_t* number) {
    *number = TEXT_ORIGIN_NONE;
    if (!enabled() || text == nullptr || text[0] == 0) {
        return -1;
    }
    *number = marked_number(text);
    const Record* r = record(*number);
    return r == nullptr ? -1 : r->kind;
}

// When there is no such record, *text is left untouched.
extern "C" int32_t text_origin_get_text(int32_t number, const char16_t** text) {
    const Record* r = record(number);
    if (r == nullptr) {
        return -1;
    }
    *text = r->marked.get() + 2;
    return r->kind;
}

// The names still belong to the record; callers must not free them.
extern "C" int32_t text_origin_get(int32_t number, intptr_t* origin1, const char** origin2) {
    const Record* r = record(number);
    if (r == nullptr) {
        return -1;
    }
    *origin1 = r->origin1;
    if (origin2 != nullptr) {
        *origin2 = r->origin2;
    }
    return r->kind;
}

extern "C" const char16_t* text_origin_find(const char16_t* text) {
    if (!enabled() || text == nullptr) {
        return nullptr;
    }
    // A mark needs two units, so the scan ends at the last one; testing p[0] first keeps an empty
    // text from being read past its end.
    for (const char16_t* p = text; p[0] != 0 && p[1] != 0; ++p) {
        if (marked_number(p) != TEXT_ORIGIN_NONE) {
            return p;
        }
    }
    return nullptr;
}

extern "C" const char16_t* text_origin_strip(const char16_t* text) {
    if (!enabled() || text == nullptr || text[0] == 0 || marked_number(text) == TEXT_ORIGIN_NONE) {
        return text;
    }
    return text + 2;
}
