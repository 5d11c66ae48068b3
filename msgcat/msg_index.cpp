// The key index beside the message DB.
#include "msgcat/internal/key_index.h"
#include "msgcat/internal/key_units.h"
#include "msgcat/internal/msg_state.h"
#include "msgcat/msg.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace msg_detail {

namespace {

// A probe this short costs less than the hash table's own probing.
constexpr uint32_t kShortRun = 8;
// How many slots ahead of the one it indexes the building has a key fetched.
constexpr size_t kKeysAhead = 8;
// The letters and digits the filter of first units sees, and a weight for each (odd, from a
// splitmix sequence) in the filter's hash of them.
constexpr size_t kPrefixUnits = 12;
constexpr auto kPrefixWeights = [] {
    std::array<uint64_t, kPrefixUnits> weights{};
    uint64_t x = 0;
    for (uint64_t& w : weights) {
        x += 0x9E3779B97F4A7C15ull;
        uint64_t z = x;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        w = (z ^ (z >> 31)) | 1;
    }
    return weights;
}();
constexpr uint64_t kPrime = 1099511628211ull;
constexpr uint64_t kBasis = 14695981039346656037ull;

uint64_t finish(uint64_t h) {
    return h ^ (h >> 29);
}

// A key without letters or digits only equals itself: its identity is taken from its units.
uint64_t raw_identity(const char16_t* bare) {
    uint64_t h = 0x9E3779B97F4A7C15ull;
    for (const char16_t* p = bare; *p; ++p) {
        h = (h ^ *p) * kPrime;
    }
    return finish(h);
}

// One value for all keys that compare equal: a hash of their folded letters and digits.
uint64_t identity_of(const char16_t* bare) {
    uint64_t h = kBasis;
    const char16_t* p = bare;
    bool any = false;
    while (char16_t c = next_key_unit(p)) {
        any = true;
        h = (h ^ key_fold(c)) * kPrime;
    }
    return any ? finish(h) : raw_identity(bare);
}

// Fewer than four units as the word that holds them, zero above them: as memcpy lays them out.
static_assert(std::endian::native == std::endian::little);
uint64_t tail_word(const char16_t* unit, size_t count) {
    uint64_t word = 0;
    for (size_t i = 0; i < count; ++i) {
        word |= uint64_t{unit[i]} << (16 * i);
    }
    return word;
}

// Whether `length` units equal those stored from `stored`, which are followed by zeros up to their
// next eight bytes.
bool units_match(const void* stored, const char16_t* unit, size_t length) {
    const auto* bytes = static_cast<const unsigned char*>(stored);
    size_t k = 0;
    uint64_t word, kept;
    for (; k + 4 <= length; k += 4, bytes += sizeof kept) {
        std::memcpy(&word, unit + k, sizeof word);
        std::memcpy(&kept, bytes, sizeof kept);
        if (word != kept) {
            return false;
        }
    }
    if (k == length) {
        return true;
    }
    std::memcpy(&kept, bytes, sizeof kept);
    return tail_word(unit + k, length - k) == kept;
}

// A hash of units as they are spelled up to their NUL, and their count, in one pass: four units make
// a word, the words go to two lanes in turn.
uint64_t spelling_hash(const char16_t* unit, size_t& length) {
    constexpr uint64_t kOdd1 = 0x9E3779B97F4A7C15ull, kOdd2 = 0xC2B2AE3D27D4EB4Full;
    uint64_t a = kBasis, b = kOdd1;
    size_t k = 0;
    uint64_t word = 0;
    for (;;) {
        const uint64_t u0 = unit[k];
        if (u0 == 0) {
            break;
        }
        const uint64_t u1 = unit[k + 1];
        if (u1 == 0) {
            word = u0;
            k += 1;
            break;
        }
        const uint64_t u2 = unit[k + 2];
        if (u2 == 0) {
            word = u0 | u1 << 16;
            k += 2;
            break;
        }
        const uint64_t u3 = unit[k + 3];
        if (u3 == 0) {
            word = u0 | u1 << 16 | u2 << 32;
            k += 3;
            break;
        }
        const uint64_t full = u0 | u1 << 16 | u2 << 32 | u3 << 48;
        if ((k & 4) == 0) {
            a = (a ^ full) * kOdd1;
        } else {
            b = (b ^ full) * kOdd2;
        }
        k += 4;
    }
    length = k;
    b = (b ^ word ^ (uint64_t{k} << 1)) * kOdd2;
    uint64_t h = a ^ (b >> 32 | b << 32);
    h ^= h >> 32;
    h *= 0xFF51AFD7ED558CCDull;
    return h ^ (h >> 29);
}

// A spelling's first four units (fewer before its NUL) as one word, and the bit of the filter of
// stored spellings' starts that it sets.
uint64_t spelling_start(const char16_t* unit) {
    uint64_t word = 0;
    for (size_t i = 0; i < 4 && unit[i] != 0; ++i) {
        word |= uint64_t{unit[i]} << (16 * i);
    }
    return word;
}
size_t start_bit(uint64_t start, size_t bits) {
    uint64_t h = start * 0x9E3779B97F4A7C15ull;
    return static_cast<size_t>(h ^ (h >> 31)) & (bits - 1);
}

// At most two thirds full, so that a probe of a table mostly stays in one cache line.
size_t table_capacity(size_t keys) {
    size_t capacity = 16;
    while (capacity < keys + keys / 2) {
        capacity *= 2;
    }
    return capacity;
}

// The identity of a key whose folded units are at hand, four units a step. Keys that compare equal
// are either both folded or both not, so the two kinds of identity never meet.
uint64_t folded_identity(const char16_t* unit, size_t length) {
    uint64_t h = kBasis ^ length;
    size_t k = 0;
    for (; k + 4 <= length; k += 4) {
        uint64_t word;
        std::memcpy(&word, unit + k, sizeof word);
        h = (h ^ word) * kPrime;
    }
    h = (h ^ tail_word(unit + k, length - k)) * kPrime;
    // The product's low bits see only the inputs' low bits: the high ones are folded down.
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    return h ^ (h >> 33);
}

// ASCII folded as kAsciiKeyUnits does, but for the units folding must look at more closely: the
// end and a placeholder's "%".
constexpr char16_t kStop = 0xFFFF;
constexpr auto kFoldOrStop = [] {
    std::array<char16_t, 128> table{};
    for (size_t c = 0; c < table.size(); ++c) {
        table[c] = kAsciiKeyUnits.folded[c];
    }
    table[0] = table[u'%'] = kStop;
    return table;
}();

// Without an instruction for it in the baseline the compiler calls out for std::popcount.
uint32_t bits_set(uint64_t x) {
    x -= (x >> 1) & 0x5555555555555555ull;
    x = (x & 0x3333333333333333ull) + ((x >> 2) & 0x3333333333333333ull);
    x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Full;
    return static_cast<uint32_t>((x * 0x0101010101010101ull) >> 56);
}

bool same_key(const char16_t* key, const char16_t* bare) {
    return msg_key_equal(strip_class(key), bare) != 0;
}

char16_t key_class_letter(const char16_t* key) {
    return key[0] == u'%' && key[1] == u'C' ? key[2] : 0;
}

} // namespace

// A key's letters and digits folded, as far as they fit; not `folded` where they do not (more than
// kUnits of them, a fold past 16 bits, none at all): then only the full comparison decides. Folding
// goes on from where it stopped, so that a miss can be turned away after its first units.
struct FoldedKey {
    static constexpr size_t kUnits = 128;
    enum class Fold { more, ended, unfoldable };
    char16_t unit[kUnits + 1];
    size_t length = 0;
    bool folded = false;
    uint32_t sum = 0; // key_sum of the key, where folded
    Fold state = Fold::more;
    const char16_t* rest; // where folding goes on

    // The weight key_sum gives the letter or digit at `index`.
    static uint32_t weight_at(size_t index) { return 18 + 7 * static_cast<uint32_t>(index); }

    explicit FoldedKey(const char16_t* p) : rest(p) {}

    // Folds on until `until` letters and digits are at hand or the key ends.
    void fold_to(size_t until) {
        if (state != Fold::more) {
            return;
        }
        // Locals, so that the stores of units leave the loop's state in registers.
        size_t n = length;
        const char16_t* p = rest;
        Fold reached = Fold::more;
        while (n < until) {
            // Plain ASCII without branches on the key's spelling: a unit that is no letter or digit
            // folds to 0 and is overwritten by the next.
            if (const char16_t c = *p; c < 0x80) {
                if (const char16_t f = kFoldOrStop[c]; f != kStop) {
                    unit[n] = f;
                    n += f != 0;
                    ++p;
                    continue;
                }
            }
            const char16_t c = next_key_unit(p);
            if (c == 0) {
                reached = Fold::ended;
                break;
            }
            const uint32_t f = key_fold(c);
            if (f > 0xFFFF || n == kUnits) {
                reached = Fold::unfoldable;
                break;
            }
            unit[n++] = static_cast<char16_t>(f);
        }
        length = n;
        rest = p;
        state = reached;
    }

    // Folds the rest of the key and sums it.
    void finish() {
        fold_to(kUnits + 1);
        folded = state == Fold::ended && length > 0;
        if (folded) {
            for (size_t i = 0; i < length; ++i) {
                sum += weight_at(i) * unit[i];
            }
        }
    }

    // The identity of the first kPrefixUnits letters and digits, once folded that far; equal keys
    // have equal prefixes. False where a fold past 16 bits comes first. The units are read one by
    // one: words over them, just stored unit by unit, would wait for the stores.
    bool prefix(uint64_t& identity) const {
        if (state == Fold::unfoldable) {
            return false;
        }
        const size_t n = std::min(length, kPrefixUnits);
        uint64_t h = n * 0x9E3779B97F4A7C15ull;
        for (size_t i = 0; i < n; ++i) {
            h += unit[i] * kPrefixWeights[i];
        }
        h ^= h >> 31;
        h *= 0xFF51AFD7ED558CCDull;
        identity = h ^ (h >> 29);
        return true;
    }

    uint64_t identity(const char16_t* bare) const {
        return folded ? folded_identity(unit, length) : identity_of(bare);
    }
};

void KeyIndex::drop() {
    groups_.clear();
    keys_.clear();
    records_.clear();
    buckets_.clear();
    prefixes_.clear();
    spellings_.clear();
    starts_.clear();
    spelled_.clear();
    size_ = 0;
}

// The remainder from the sum's fraction of the size, which for 32-bit sums and sizes is exact:
// a multiplication in place of a division on every lookup.
size_t KeyIndex::home_of(uint32_t sum) const {
    const uint64_t fraction = reciprocal_ * sum;
    return static_cast<size_t>((static_cast<unsigned __int128>(fraction) * size_) >> 64);
}

// The key hash takes a class prefix off once more: a key that still starts with one has its home
// from the rest.
size_t KeyIndex::home_of(const char16_t* bare, uint32_t sum) const {
    const char16_t* rest = strip_class(bare);
    return home_of(rest == bare ? sum : key_sum(rest));
}

uint32_t KeyIndex::rank_of(size_t slot) const {
    const Group& g = groups_[slot >> 6];
    return g.rank + bits_set(g.filled & ((uint64_t{1} << (slot & 63)) - 1));
}

KeyIndex::Record KeyIndex::record_at(uint32_t record) const {
    Record r;
    std::memcpy(&r, records_.data() + record, sizeof r);
    return r;
}

KeyHit KeyIndex::hit(uint32_t record) const {
    const Record r = record_at(record);
    return {r.key, r.text, r.letter != 0 ? r.letter : -1};
}

bool KeyIndex::same(uint32_t record, const FoldedKey& query, const char16_t* bare) const {
    const Record r = record_at(record);
    if (r.length == kUnfolded || !query.folded) {
        return same_key(r.key, bare);
    }
    if (r.length != query.length) {
        return false;
    }
    return units_match(records_.data() + record + kRecordWords, query.unit, query.length);
}

KeyHit KeyIndex::spelled(const char16_t* bare, size_t length, uint64_t hash) const {
    const size_t mask = spellings_.size() - 1;
    const auto tag = static_cast<uint32_t>(hash >> 32);
    for (size_t at = hash & mask; spellings_[at].at != kNoKey; at = (at + 1) & mask) {
        if (spellings_[at].tag != tag) {
            continue;
        }
        const char16_t* stored = spelled_.data() + spellings_[at].at;
        Spelled s;
        std::memcpy(&s, stored, sizeof s);
        if (s.length == length && units_match(stored + kSpelledUnits, bare, length)) {
            return {s.key, s.text, s.letter};
        }
    }
    return {};
}

// A stored key's spelling, kept while the key is at hand; what a probe for it reaches follows once
// the index stands.
KeyIndex::Pending KeyIndex::store_spelling(const char16_t* bare, uint32_t record) {
    size_t length = 0;
    const uint64_t hash = spelling_hash(bare, length);
    const auto at = static_cast<uint32_t>(spelled_.size());
    spelled_.resize(spelled_.size() + kSpelledUnits + (length + 4) / 4 * 4);
    std::copy_n(bare, length, spelled_.begin() + at + kSpelledUnits);
    return {hash, at, static_cast<uint32_t>(length), record};
}

// Each stored spelling with what probing gives for it, which is what a lookup spelled so must give.
// A key that no other key shares its identity with is the answer for its own spelling where a probe
// reaches it; the others are probed.
void KeyIndex::spell(std::vector<Pending>& pending, const std::vector<Placed>& identities) {
    const size_t capacity = table_capacity(pending.size());
    {
        std::vector<uint64_t> seen(capacity, 0);
        std::vector<uint32_t> first(capacity, kNoKey);
        for (size_t i = 0; i < identities.size(); ++i) {
            size_t at = identities[i].identity & (capacity - 1);
            while (first[at] != kNoKey && seen[at] != identities[i].identity) {
                at = (at + 1) & (capacity - 1);
            }
            if (first[at] == kNoKey) {
                seen[at] = identities[i].identity;
                first[at] = static_cast<uint32_t>(i);
            } else {
                pending[i].record = kNoKey;
                pending[first[at]].record = kNoKey;
            }
        }
    }
    spellings_.assign(capacity, Spelling{});
    starts_.assign(capacity / 4, 0);
    for (const Pending& p : pending) {
        const char16_t* bare = spelled_.data() + p.at + kSpelledUnits;
        KeyHit found;
        if (p.record != kNoKey) {
            found = hit(p.record);
        } else if (spelled(bare, p.length, p.hash).key == nullptr) {
            FoldedKey query(bare);
            found = reach(query, bare);
        }
        if (found.key == nullptr) {
            continue;
        }
        const Spelled s{found.key, found.text, found.letter, p.length};
        std::memcpy(spelled_.data() + p.at, &s, sizeof s);
        size_t place = p.hash & (capacity - 1);
        while (spellings_[place].at != kNoKey) {
            place = (place + 1) & (capacity - 1);
        }
        spellings_[place] = {static_cast<uint32_t>(p.hash >> 32), p.at};
        const size_t bit = start_bit(spelling_start(bare), starts_.size() * 64);
        starts_[bit >> 6] |= uint64_t{1} << (bit & 63);
    }
}

namespace {

// The word of the prefix filter and the two bits in it that a prefix identity sets.
struct PrefixBits {
    size_t word;
    uint64_t bits;
};
PrefixBits prefix_bits(uint64_t identity, size_t words) {
    return {static_cast<size_t>(identity & (words - 1)),
            uint64_t{1} << (identity >> 40 & 63) | uint64_t{1} << (identity >> 46 & 63)};
}

} // namespace

bool KeyIndex::may_hold(const FoldedKey& query) const {
    uint64_t identity = 0;
    if (!query.prefix(identity)) {
        return true;
    }
    const PrefixBits at = prefix_bits(identity, prefixes_.size());
    return (prefixes_[at.word] & at.bits) == at.bits;
}

void KeyIndex::build(const std::vector<Slot>& db) {
    drop();
    const size_t size = db.size();
    if (size == 0) {
        return;
    }
    // Filled slots from each one on up to the first empty one, and up to each one from the first
    // after an empty one.
    std::vector<uint32_t> runs(size, 0), backs(size, 0);
    auto empty = std::find_if(db.begin(), db.end(), [](const Slot& s) { return s.key == nullptr; });
    if (empty == db.end()) {
        runs.assign(size, static_cast<uint32_t>(size));
        backs.assign(size, static_cast<uint32_t>(size));
    } else {
        const size_t first_empty = static_cast<size_t>(empty - db.begin());
        size_t at = first_empty;
        uint32_t run = 0;
        for (size_t step = 0; step < size; ++step) {
            at = at == 0 ? size - 1 : at - 1;
            run = db[at].key == nullptr ? 0 : run + 1;
            runs[at] = run;
        }
        at = first_empty;
        run = 0;
        for (size_t step = 0; step < size; ++step) {
            at = at + 1 == size ? 0 : at + 1;
            run = db[at].key == nullptr ? 0 : run + 1;
            backs[at] = run;
        }
    }
    size_ = size;
    reciprocal_ = ~uint64_t{0} / size + 1;
    groups_.assign((size + 63) / 64, Group{});
    size_t keys = 0;
    for (const Slot& s : db) {
        keys += s.key != nullptr;
    }
    // Sixteen bits a key: two of them wrongly set for about one miss in seventy.
    size_t words = 1;
    while (words * 4 < keys) {
        words *= 2;
    }
    prefixes_.assign(words, 0);
    std::vector<Placed> identities;
    identities.reserve(keys);
    std::vector<Pending> spellings;
    spellings.reserve(keys);
    uint32_t rank = 0;
    for (size_t slot = 0; slot < size; ++slot) {
        if (slot % 64 == 0) {
            groups_[slot / 64].rank = rank;
        }
        // The keys lie in the order they were loaded, not in their slots'.
        if (slot + kKeysAhead < size && db[slot + kKeysAhead].key != nullptr) {
            __builtin_prefetch(db[slot + kKeysAhead].key);
        }
        if (db[slot].key == nullptr) {
            continue;
        }
        Group& g = groups_[slot / 64];
        g.filled |= uint64_t{1} << (slot % 64);
        if (runs[slot] > kShortRun) {
            g.long_runs |= uint64_t{1} << (slot % 64);
        }
        const char16_t* bare = strip_class(db[slot].key);
        FoldedKey folded(bare);
        folded.fold_to(kPrefixUnits);
        if (uint64_t identity = 0; folded.prefix(identity)) {
            const PrefixBits at = prefix_bits(identity, words);
            prefixes_[at.word] |= at.bits;
        }
        folded.finish();
        const auto record = static_cast<uint32_t>(records_.size());
        const Record r{db[slot].key,
                       db[slot].text,
                       backs[slot],
                       static_cast<uint32_t>(slot),
                       folded.folded ? static_cast<uint16_t>(folded.length) : kUnfolded,
                       key_class_letter(db[slot].key)};
        const size_t units = folded.folded ? folded.length : 0;
        records_.resize(records_.size() + kRecordWords + (units * sizeof(char16_t) + 7) / 8);
        std::memcpy(records_.data() + record, &r, sizeof r);
        std::memcpy(records_.data() + record + kRecordWords, folded.unit, units * sizeof(char16_t));
        keys_.push_back({record, folded.folded ? folded.sum : key_sum(bare)});
        identities.push_back({folded.identity(bare), record});
        // A probe for the key's own spelling starts where a lookup's would and reaches the key
        // when every slot up to it is filled.
        bool reached = false;
        if (folded.folded) {
            const size_t home = home_of(bare, folded.sum);
            reached = (slot >= home ? slot - home : slot + size - home) < backs[slot];
        }
        spellings.push_back(store_spelling(bare, reached ? record : kNoKey));
        ++rank;
    }
    if (std::any_of(runs.begin(), runs.end(), [](uint32_t run) { return run > kShortRun; })) {
        place_buckets(identities, keys);
    }
    spell(spellings, identities);
}

void KeyIndex::place_buckets(const std::vector<Placed>& identities, size_t keys) {
    const size_t capacity = table_capacity(keys);
    buckets_.assign(capacity, Bucket{});
    for (const Placed& p : identities) {
        size_t at = p.identity & (capacity - 1);
        while (buckets_[at].record != kNoKey) {
            at = (at + 1) & (capacity - 1);
        }
        buckets_[at] = {static_cast<uint32_t>(p.identity >> 32), p.record};
    }
}

KeyHit KeyIndex::find(const std::vector<Slot>& db, const char16_t* bare) const {
    const size_t size = db.size();
    if (size_ != size || size == 0) {
        size_t slot = key_hash_sized(bare, size);
        for (size_t probes = 0; probes < size && db[slot].key != nullptr; ++probes) {
            if (same_key(db[slot].key, bare)) {
                const char16_t letter = key_class_letter(db[slot].key);
                return {db[slot].key, db[slot].text, letter != 0 ? letter : -1};
            }
            slot = slot + 1 == size ? 0 : slot + 1;
        }
        return {};
    }
    // Most lookups spell a stored key as it is: one pass over the key and one probe answer them. A
    // start that no stored spelling has skips both.
    const size_t bit = starts_.empty() ? 0 : start_bit(spelling_start(bare), starts_.size() * 64);
    if (!starts_.empty() && (starts_[bit >> 6] >> (bit & 63) & 1) != 0) {
        size_t length = 0;
        const uint64_t hash = spelling_hash(bare, length);
        if (const KeyHit found = spelled(bare, length, hash); found.key != nullptr) {
            return found;
        }
    }
    FoldedKey query(bare);
    query.fold_to(kPrefixUnits);
    if (!may_hold(query)) {
        return {};
    }
    return reach(query, bare);
}

KeyHit KeyIndex::reach(FoldedKey& query, const char16_t* bare) const {
    const size_t size = size_;
    query.finish();
    const uint32_t sum = query.folded ? query.sum : key_sum(bare);
    const size_t home = home_of(bare, sum);
    if (!filled(home)) {
        return {};
    }
    if ((groups_[home >> 6].long_runs >> (home & 63) & 1) == 0) {
        // The run's keys follow one another in slot order, up to its wrap past the last slot.
        uint32_t rank = rank_of(home);
        size_t slot = home;
        for (size_t probes = 0; probes < size && filled(slot); ++probes) {
            if (const KeyRef k = keys_[rank]; k.tag == sum && same(k.record, query, bare)) {
                return hit(k.record);
            }
            slot = slot + 1 == size ? 0 : slot + 1;
            rank = slot == 0 ? 0 : rank + 1;
        }
        return {};
    }
    const uint64_t identity = query.identity(bare);
    // Of the equal keys, a probe reaches the nearest one after home, if no empty slot comes first:
    // the slots from home to the key's are all filled.
    const size_t mask = buckets_.size() - 1;
    uint32_t best = kNoKey;
    size_t best_distance = size;
    for (size_t at = identity & mask; buckets_[at].record != kNoKey; at = (at + 1) & mask) {
        const Bucket& b = buckets_[at];
        if (b.identity != static_cast<uint32_t>(identity >> 32)) {
            continue;
        }
        const Record r = record_at(b.record);
        const size_t distance = r.slot >= home ? r.slot - home : r.slot + size - home;
        if (distance < r.back && distance < best_distance && same(b.record, query, bare)) {
            best = b.record;
            best_distance = distance;
        }
    }
    return best == kNoKey ? KeyHit{} : hit(best);
}

} // namespace msg_detail
