// The handle table and the tree of keys.
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "ui/kernel/msg/msg.h"
#include "ui/resources/db/detail/store.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Room for the first subkeys of a key; db_add_subkey_low allocates this much when the parent has
// no array yet and grows it afterwards.
constexpr int kInitialSubkeys = 5;

// The generation sits from bit 20 up with the slot beneath it, so slot 7 in generation 3 gives
// 0x00300007. db_decode_key and db_key_is_valid take the two apart with the same shift.
DBHandle MakeHandle(uint32_t slot, uint32_t generation) {
    return (generation << 20) | slot;
}

// The capacity isn't stored in the key: it is derived from the size of the allocation, so the
// array has to come from getmem or relocmem.
int SubkeyCapacity(const DBKey* key) {
    return key->subkeys ? getmem_size(key->subkeys) / int32_t(sizeof(DBKey)) : 0;
}

// The caller owns the copy and frees it with freemem. The result is null when the allocation
// failed; name itself must not be null.
char* CopyName(const char* name) {
    const size_t n = std::strlen(name) + 1;
    char* copy = static_cast<char*>(getmem(int32_t(n)));
    if (copy) {
        std::memcpy(copy, name, n);
    }
    return copy;
}

void ReportNotKey(const char* op, const char* what, DBHandle handle) {
    _ui_msg_error(4, "DB: %s - %s is not a key handle (%08x)", op, what, handle);
}

// Keys with fewer subkeys than this are searched in order; more, through a hash of their names.
constexpr int kIndexedSubkeys = 9;

// A rotate and xor a byte keeps the path walk's scan for '/' at about a cycle a byte; Mixed spreads
// the result over the buckets once a name is complete.
uint32_t HashStep(uint32_t h, char c) {
    // The cast keeps a byte of 0x80 or more from being sign-extended where char is signed, which
    // would flip the upper 24 bits as well.
    return ((h << 5) | (h >> 27)) ^ static_cast<unsigned char>(c);
}

// Buckets are chosen by the low bits of the hash. The multiplication carries differences upwards,
// and the shift brings the high half back down to where the mask looks.
uint32_t Mixed(uint32_t h) {
    h *= 0x9E3779B1u;
    return h ^ (h >> 15);
}

// Must stay the same function as the hashing loop in WalkPath: the index stores hashes made here
// and is probed with hashes made there, so a change to one alone would make path lookups miss
// existing subkeys.
uint32_t NameHash(const char* name, size_t n) {
    uint32_t h = 0;
    for (size_t i = 0; i < n; ++i) {
        h = HashStep(h, name[i]);
    }
    return Mixed(h);
}

// A name the hash matched is most likely equal: a loop in place beats a call to strncmp.
bool NameIs(const char* candidate, const char* name, size_t n) {
    // The n bytes at name hold no terminator, so a shorter candidate differs at its own terminator
    // and isn't read past it.
    for (size_t i = 0; i < n; ++i) {
        if (candidate[i] != name[i]) {
            return false;
        }
    }
    // Turns down a candidate that merely begins with the name: "abc" is no match for the two bytes
    // "ab".
    return candidate[n] == 0;
}

} // namespace

// Open addressing over the positions in the subkey array. Equal names keep their array order along
// the probe sequence, so a lookup meets the first of them first.
struct DBNameIndex {
    // The name is the subkey's own (renaming a subkey drops the index), so that a probe reads no record.
    struct Slot {
        // The whole hash, not just the bits that chose the bucket, so that most neighbours in a
        // probe run are passed over without comparing names.
        uint32_t hash;
        int32_t position; // -1: empty
        const char* name;
    };
    // The size is a power of two, since hash & (size - 1) selects the slot, and at least half the
    // slots stay empty, which is what ends a probe.
    std::vector<Slot> slots;
    int32_t filled = 0;

    // Starts at the hash's own slot and steps on, wrapping at the end, until one is empty: in 16
    // slots, hash 0x25 tries slot 5, then 6. There is no check for room or for an equal name;
    // build and IndexAdded see to the room.
    void insert(uint32_t hash, int32_t position, const char* name) {
        const size_t mask = slots.size() - 1;
        size_t at = hash & mask;
        while (slots[at].position >= 0) {
            at = (at + 1) & mask;
        }
        slots[at] = {hash, position, name};
        ++filled;
    }

    // Sizes the table to at least twice the number of subkeys: 9 subkeys need 18 slots and get 32,
    // 17 need 34 and get 64. Inserting by ascending position is what puts the first of several
    // equal names earliest in the probe sequence.
    void build(const DBKey* parent) {
        size_t size = 16;
        while (size < size_t(parent->subkey_count) * 2) {
            size *= 2;
        }
        slots.assign(size, Slot{0, -1, nullptr});
        filled = 0;
        for (int i = 0; i < parent->subkey_count; ++i) {
            const char* name = parent->subkeys[i].name;
            insert(NameHash(name, std::strlen(name)), i, name);
        }
    }
};

namespace {

// The indexes that keys refer to by number; number 0 means none. Never destroyed, like the store.
struct NameIndexes {
    // Entry 0 is taken from the start, so the first real index gets number 1 and a name_index of 0
    // can stand for none.
    std::vector<DBNameIndex*> indexes{nullptr};
    // Numbers given back by db_drop_name_index, reused before the list of indexes grows.
    std::vector<uint32_t> unused;
};

NameIndexes& Indexes() {
    static NameIndexes* all = new NameIndexes;
    return *all;
}

DBNameIndex* IndexOf(const DBKey* key) {
    return key->name_index != 0 ? Indexes().indexes[key->name_index] : nullptr;
}

// Keys hold a number and not the index itself, and it travels along when their records are copied
// to another place. The new index has no slots yet, so it must be built before it is probed or
// inserted into.
uint32_t NewIndex() {
    NameIndexes& all = Indexes();
    uint32_t number;
    if (!all.unused.empty()) {
        number = all.unused.back();
        all.unused.pop_back();
    } else {
        number = uint32_t(all.indexes.size());
        all.indexes.push_back(nullptr);
    }
    all.indexes[number] = new DBNameIndex;
    return number;
}

// The first subkey whose name is the n bytes at name, hash being their NameHash.
DBKey* FindSubkeyHashed(DBKey* parent, const char* name, size_t n, uint32_t hash) {
    // A short list is searched without using the hash or building an index; the first match in
    // array order wins, as it does through the index.
    if (parent->subkey_count < kIndexedSubkeys) {
        for (int i = 0; i < parent->subkey_count; ++i) {
            if (NameIs(parent->subkeys[i].name, name, n)) {
                return &parent->subkeys[i];
            }
        }
        return nullptr;
    }
    // The index is made at the first lookup that needs it, not while subkeys are added. Changes of
    // order or name just drop it, and it is rebuilt here on demand.
    if (parent->name_index == 0) {
        parent->name_index = NewIndex();
        IndexOf(parent)->build(parent);
    }
    const DBNameIndex& index = *IndexOf(parent);
    const size_t mask = index.slots.size() - 1;
    // An empty slot proves the name absent, because insert would have used that slot. Half the
    // slots or more are empty, so the loop ends.
    for (size_t at = hash & mask; index.slots[at].position >= 0; at = (at + 1) & mask) {
        const DBNameIndex::Slot& slot = index.slots[at];
        if (slot.hash == hash && NameIs(slot.name, name, n)) {
            return &parent->subkeys[slot.position];
        }
    }
    return nullptr;
}

} // namespace

// Has to be called whenever subkeys of key are removed, reordered or renamed, since the index
// holds their positions and pointers to their names. The count of path changes goes up even when
// there is no index, because db_key_by_name may still remember paths through this key.
void db_drop_name_index(DBKey* key) {
    ++db_path_changes;
    if (key->name_index != 0) {
        NameIndexes& all = Indexes();
        delete all.indexes[key->name_index];
        all.indexes[key->name_index] = nullptr;
        all.unused.push_back(key->name_index);
        key->name_index = 0;
    }
}

namespace {

// Takes a subkey just appended at position into the parent's index, when it has one.
void IndexAdded(DBKey* parent, int position) {
    // Counted ahead of the early return, so that an addition to a parent without an index also
    // makes the remembered paths stale.
    ++db_path_changes;
    DBNameIndex* index = IndexOf(parent);
    if (index == nullptr) {
        return;
    }
    // Keeps the table at most half full: with 32 slots the 17th name leads to a rebuild with 64.
    // The caller has already raised subkey_count, so build takes in the new subkey too and nothing
    // is left to insert.
    if (size_t(index->filled + 1) * 2 > index->slots.size()) {
        index->build(parent);
        return;
    }
    const char* name = parent->subkeys[position].name;
    index->insert(NameHash(name, std::strlen(name)), position, name);
}

// Moves the record at m to t and rewrites the entries in between.
void MoveRecord(DBKey* parent, int m, int t) {
    if (m == t) {
        return;
    }
    // The record is held aside because the memmove below overwrites its place.
    DBKey moving = parent->subkeys[m];
    if (m < t) {
        std::memmove(&parent->subkeys[m], &parent->subkeys[m + 1], sizeof(DBKey) * size_t(t - m));
    } else {
        std::memmove(&parent->subkeys[t + 1], &parent->subkeys[t], sizeof(DBKey) * size_t(m - t));
    }
    parent->subkeys[t] = moving;
    db_rewrite_entries(parent, m < t ? m : t, m < t ? t : m);
    db_drop_name_index(parent);
}

bool CheckWhere(int where) {
    if (where != DB_BEFORE && where != DB_AFTER) {
        _ui_msg_error(4, "%s - Invalid value for insert <%d>, must be %s (%d) or %s (%d)", "DB: db_move_key",
                      where, "DB_BEFORE", DB_BEFORE, "DB_AFTER", DB_AFTER);
        return false;
    }
    return true;
}

// Frees everything below key, depth first, and also key's own name. The values and the handle of
// key itself are left to the caller, as the loop does for each subkey. A subkey's handle is read
// from its record, so the array can be freed only after the loop.
void db_free_subkeys(DBKey* key) {
    for (int i = 0; i < key->subkey_count; ++i) {
        DBKey* sub = &key->subkeys[i];
        db_free_subkeys(sub);
        db_free_key_values(sub);
        db_release_handle(sub->handle);
    }
    freemem_and_clear(&key->subkeys);
    key->subkey_count = 0;
    db_drop_name_index(key);
    freemem_and_clear(&key->name);
}

} // namespace

// Constant initialization makes the store ready before any dynamic initializer runs.
constinit DBStore db_store_state;

// Looks at the slot's range alone, not at its type or generation, so it is meant for handles known
// to name a live key, such as the parent stored in a record. Handles whose key may be gone go
// through db_decode_key.
DBKey* db_slot_key(DBHandle handle) {
    DBStore& s = db_store();
    const uint32_t slot = handle & DB_SLOT_MASK;
    if (s.table == nullptr || int32_t(slot) >= s.entries) {
        return nullptr;
    }
    return static_cast<DBKey*>(s.table[slot].address);
}

// Turns a handle into its record, or null. The handle 0x00300007 is accepted while slot 7 holds a
// key in generation 3. A classed handle carries no generation to compare and is accepted only for
// a key of DB_KC_DIRECT_CLASS. With a null op the failure is silent; otherwise op and what go into
// the message.
DBKey* db_decode_key(DBHandle handle, const char* op, const char* what) {
    DBKey* key = nullptr;
    if (handle != DB_NULL_HANDLE) {
        // A freed or reused slot, or a value's slot, holds no key record: reading it as one would
        // follow a free-chain word or a value as a pointer.
        const DBStore& s = db_store();
        const uint32_t slot = handle & DB_SLOT_MASK;
        if (s.table != nullptr && int32_t(slot) < s.entries && s.table[slot].type == DB_SLOT_KEY &&
            ((handle & DB_CLASS_FLAG) || ((handle >> 20) & 0x7FF) == s.table[slot].generation)) {
            key = static_cast<DBKey*>(s.table[slot].address);
        }
        if (key && (handle & DB_CLASS_FLAG) && key->keyclass != DB_KC_DIRECT_CLASS) {
            key = nullptr;
        }
    }
    if (key == nullptr && op) {
        ReportNotKey(op, what, handle);
    }
    return key;
}

// Takes the most recently released slot if there is one, else appends a slot to the table. The
// table may move when it grows, so a pointer to an entry must not be kept across this call;
// pointers to key records aren't affected.
DBHandle db_alloc_handle(int slot_type, void* address) {
    DBStore& s = db_store();
    DBHandle handle;
    if (s.free_head != DB_NULL_HANDLE) {
        // The head is a complete handle, already carrying the generation that db_release_handle
        // gave the slot, so it is returned as it is.
        handle = s.free_head;
        s.free_head = s.table[handle & DB_SLOT_MASK].next_free;
        // Freed slots lie scattered over a big table: fetch the next one's entry while this key is made.
        if (s.free_head != DB_NULL_HANDLE) {
            __builtin_prefetch(&s.table[s.free_head & DB_SLOT_MASK], 1);
        }
    } else {
        // Slot numbers stay below DB_SLOT_MASK, the one value that db_key_is_valid turns down
        // outright.
        if (s.entries >= int32_t(DB_SLOT_MASK)) {
            _ui_msg_error(4, "DB: db_alloc_handle - handle table is full");
            return DB_NULL_HANDLE;
        }
        // entries is at a multiple of the step exactly when the allocated entries are used up:
        // db_initialize starts with one full step, and from there entries grows by one at a time.
        if (s.entries % DB_TABLE_STEP == 0) {
            auto* grown = static_cast<DBHandleEntry*>(
                relocmem(s.table, int32_t(sizeof(DBHandleEntry)) * (s.entries + DB_TABLE_STEP)));
            if (grown == nullptr) {
                return DB_NULL_HANDLE;
            }
            s.table = grown;
        }
        handle = uint32_t(s.entries);
        s.table[handle] = DBHandleEntry{};
        ++s.entries;
    }
    DBHandleEntry& e = s.table[handle & DB_SLOT_MASK];
    e.type = uint16_t(slot_type);
    e.address = address;
    return handle;
}

// Raising the generation is what makes old handles to the slot fail. Releasing 0x00300007 normally
// leaves 0x00400007 at the head of the free chain, and the next allocation returns that.
void db_release_handle(DBHandle handle) {
    db_note_structure_change();
    DBStore& s = db_store();
    const uint32_t slot = handle & DB_SLOT_MASK;
    DBHandleEntry& e = s.table[slot];
    e.type = DB_SLOT_FREE;
    e.next_free = s.free_head;
    e.generation = uint16_t((e.generation + 1) % DB_GENERATIONS);
    s.free_head = MakeHandle(slot, e.generation);
}

// Like db_decode_key but without messages, and stricter: classed handles are refused altogether.
// After db_terminate entries is 0, so the range test refuses every handle before the table is
// read.
int db_key_is_valid(DBHandle handle) {
    const DBStore& s = db_store();
    const uint32_t slot = handle & DB_SLOT_MASK;
    if (slot == DB_SLOT_MASK || int32_t(slot) >= s.entries || handle == DB_NULL_HANDLE ||
        (handle & DB_CLASS_FLAG)) {
        return 0;
    }
    const DBHandleEntry& e = s.table[slot];
    return e.type == DB_SLOT_KEY && ((handle >> 20) & 0x7FF) == e.generation ? 1 : 0;
}

// Both ends are included, and an empty range does nothing. It must run after records have changed
// place, because handles reach a record through the address in the table and
// db_subkey_index_by_name returns the stored index.
void db_rewrite_entries(DBKey* parent, int from, int to) {
    DBStore& s = db_store();
    for (int i = from; i <= to && i < parent->subkey_count; ++i) {
        DBKey* record = &parent->subkeys[i];
        record->index = i;
        s.table[record->handle & DB_SLOT_MASK].address = record;
    }
}

// Chains the first step of slots in ascending order, so that the root, which is allocated first,
// gets slot 0. Its handle is therefore 0, a valid one: failure has to be tested against
// DB_NULL_HANDLE and not against zero. Skipping slot 1 gives the next key slot 2.
int db_initialize(int version) {
    db_note_structure_change();
    DBStore& s = db_store();
    s.table = static_cast<DBHandleEntry*>(getmem(int32_t(sizeof(DBHandleEntry)) * DB_TABLE_STEP));
    s.entries = DB_TABLE_STEP;
    for (int i = 0; i < DB_TABLE_STEP; ++i) {
        s.table[i].next_free = i + 1 < DB_TABLE_STEP ? DBHandle(i + 1) : DB_NULL_HANDLE;
    }
    s.free_head = 0;
    s.root = DBKey{};
    s.root.name = CopyName("");
    s.root.parent = DB_NULL_HANDLE;
    s.root.keyclass = DB_KC_DIRECT;
    // The root is in no subkey array, so it has no position.
    s.root.index = -1;
    s.root.handle = db_alloc_handle(DB_SLOT_KEY, &s.root);
    // Slot 1 stays unused: the classed handle of value 0 on a key there would be the null handle.
    s.free_head = s.table[1].next_free;
    s.keyclasses = nullptr;
    s.keyclass_count = 0;
    for (int i = 0; i < DB_TYPE_COUNT; ++i) {
        s.types[i] = *db_type_info(i);
    }
    s.version = version;
    return 1;
}

int db_get_version() {
    return db_store().version;
}

int db_terminate() {
    db_note_structure_change();
    DBStore& s = db_store();
    // A second call finds no table and succeeds without doing anything.
    if (s.table == nullptr) {
        return 1;
    }
    // Values and subkeys go while the table still exists, because releasing a handle writes to its
    // entry. The root's name is freed along with its subkeys.
    db_free_key_values(&s.root);
    db_free_subkeys(&s.root);
    // Each keyclass owns its list of names, so the lists are freed before the array that points to
    // them.
    for (int i = 0; i < s.keyclass_count; ++i) {
        freemem(s.keyclasses[i].names);
    }
    xar_free(&s.keyclasses);
    s.keyclass_count = 0;
    freemem_and_clear(&s.table);
    s.entries = 0;
    s.free_head = DB_NULL_HANDLE;
    s.root = DBKey{};
    s.version = -1;
    db_cells_reset();
    return 1;
}

// A name with '/' could not be found again, as a path is split at that character.
int db_name_is_valid(const char* name) {
    if (name == nullptr || name[0] == 0) {
        _ui_msg_error(4, "DB: db_name_is_valid - Name '%s' is reserved", name ? name : "");
        return 0;
    }
    if (std::strchr(name, '/')) {
        _ui_msg_error(4, "DB: db_name_is_valid - Name '%s' contains delimiter character", name);
        return 0;
    }
    return 1;
}

// Appends a subkey and returns its handle. The parent's array may move, so DBKey pointers into it
// must not be used after this call; handles remain good. With initial above 0, room for that many
// subkeys of the new key is reserved at once; otherwise its array comes with its first subkey.
DBHandle db_add_subkey_low(DBHandle parent_handle, const char* name, int32_t keyclass, int32_t initial) {
    if (!db_name_is_valid(name)) {
        return DB_NULL_HANDLE;
    }
    DBStore& s = db_store();
    DBKey* parent = db_slot_key(parent_handle);
    if (parent == nullptr) {
        return DB_NULL_HANDLE;
    }
    // Just the low 16 bits count, so -1 becomes 0xFFFF. Numbers below DB_KC_DIRECT_CLASS are
    // positions in the store's keyclasses and must exist; those from there up have no layout to
    // look up.
    const uint16_t kc = uint16_t(keyclass);
    if (kc < DB_KC_DIRECT_CLASS && kc >= s.keyclass_count) {
        _ui_msg_error(4, "DB: db_add_subkey_low - invalid keyclass %d", int(kc));
        return DB_NULL_HANDLE;
    }
    char* own_name = CopyName(name);
    DBKey* subkeys = parent->subkeys;
    bool moved = false;
    if (subkeys == nullptr) {
        subkeys = static_cast<DBKey*>(getmem(int32_t(sizeof(DBKey)) * kInitialSubkeys));
        moved = true;
    } else if (parent->subkey_count >= SubkeyCapacity(parent)) {
        // Grows by a tenth plus five: a full array of 50 is extended to 60. The share keeps the
        // number of copies low for large keys, the five keeps small ones moving.
        const int capacity = SubkeyCapacity(parent);
        subkeys = static_cast<DBKey*>(
            relocmem(subkeys, int32_t(sizeof(DBKey)) * (parent->subkey_count + capacity / 10 + 5)));
        moved = subkeys != parent->subkeys;
    }
    if (subkeys == nullptr || own_name == nullptr) {
        freemem(own_name);
        return DB_NULL_HANDLE;
    }
    parent->subkeys = subkeys;
    // The count is raised first because db_rewrite_entries and IndexAdded below rely on it
    // including the new record.
    const int position = parent->subkey_count++;
    DBKey* record = &subkeys[position];
    *record = DBKey{};
    record->name = own_name;
    // The parent's own handle is stored and not the argument, since db_next_subkey and
    // db_prev_subkey compare this field with the handle in the parent's record.
    record->parent = parent->handle;
    record->index = position;
    record->keyclass = kc;
    if (initial > 0) {
        record->subkeys = static_cast<DBKey*>(getmem(int32_t(sizeof(DBKey)) * initial));
    }
    if (kc < DB_KC_DIRECT_CLASS) {
        // A member of a keyclass has all its values from the start: one block of the size the
        // layout asks for, and the layout's count.
        const DBKeyClass& klass = s.keyclasses[kc];
        record->values = getmem(klass.data_size);
        record->value_count = int16_t(klass.value_count);
    }
    record->handle = db_alloc_handle(DB_SLOT_KEY, record);
    if (record->handle == DB_NULL_HANDLE) {
        freemem(record->values);
        freemem(record->subkeys);
        freemem(record->name);
        --parent->subkey_count;
        return DB_NULL_HANDLE;
    }
    if (moved) {
        // When the array has moved, the table entries of the older siblings still point into the
        // former block.
        db_rewrite_entries(parent, 0, parent->subkey_count - 1);
    }
    IndexAdded(parent, position);
    return record->handle;
}

DBHandle db_add_key_by_handle(DBHandle parent, const char* name, int32_t keyclass) {
    return db_add_subkey_low(parent, name, keyclass, -1);
}

// The parent is given by path here. A path that isn't found has already been reported by
// db_key_by_name, so the message below comes in addition.
DBHandle db_add_key(const char* path, const char* name, int32_t keyclass) {
    if (path == nullptr) {
        _ui_msg_error(0x8000000, "DB: db_add_key - No path given");
        return DB_NULL_HANDLE;
    }
    const DBHandle parent = db_key_by_name(path);
    if (parent == DB_NULL_HANDLE) {
        _ui_msg_error(4, "DB: db_add_key - Path given does not exist <%s>", path);
        return DB_NULL_HANDLE;
    }
    const DBHandle key = db_add_subkey_low(parent, name, keyclass, -1);
    if (key == DB_NULL_HANDLE) {
        _ui_msg_error(4, "DB: db_add_key - failed to add key <%s>, at path <%s>", name ? name : "", path);
    }
    return key;
}

// Compared for equality with the count stored in each remembered path. db_terminate raises it
// through db_free_subkeys, so paths remembered before a restart of the store don't match
// afterwards.
constinit uint32_t db_path_changes = 0;

namespace {

// Paths found before, by the text of the whole path, while no key was added, moved, renamed or
// released since: one hash of the path and one comparison answer a lookup that walks no levels. An
// entry of an earlier count of changes is as good as empty; the table is emptied, and grown up to a
// limit, once half of it was filled since it was last emptied.
struct PathMemo {
    uint64_t hash;
    uint32_t changes;
    DBHandle handle; // DB_NULL_HANDLE: empty
    // An offset and not a pointer, because the text vector reallocates as it grows.
    uint32_t at;     // the path's text in PathMemos::text
    uint32_t length;
};
struct PathMemos {
    std::vector<PathMemo> slots;
    std::vector<char> text;
    // Counts the entries written since the table was last emptied, including those that have gone
    // stale since.
    size_t inserted = 0;
};
// This and the limit below are powers of two, as is every size between them reached by doubling,
// because slots are picked with a mask.
constexpr size_t kFirstPathMemos = 1024;
constexpr size_t kMostPathMemos = size_t{1} << 16;

PathMemos& Memos() {
    static PathMemos memos;
    return memos;
}

bool MemoLive(const PathMemo& m) {
    return m.handle != DB_NULL_HANDLE && m.changes == db_path_changes;
}

// Slots and text are cleared together, since the slots hold offsets into the text.
void ResetMemos(PathMemos& m, size_t size) {
    m.slots.assign(size, PathMemo{0, 0, DB_NULL_HANDLE, 0, 0});
    m.text.clear();
    m.inserted = 0;
}

// Takes eight bytes at a time and pads the rest with zeros: 19 bytes make two words and a tail of
// three. Copying the words with memcpy avoids unaligned reads. The result depends on the machine's
// byte order, so it is of use within the process only.
uint64_t PathHash(const char* path, size_t n) {
    uint64_t h = 0x9E3779B97F4A7C15ull ^ n;
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t word;
        std::memcpy(&word, path + i, sizeof word);
        h = (h ^ word) * 0xFF51AFD7ED558CCDull;
        h ^= h >> 32;
    }
    uint64_t tail = 0;
    std::memcpy(&tail, path + i, n - i);
    h = (h ^ tail) * 0xC4CEB9FE1A85EC53ull;
    return h ^ (h >> 29);
}

DBHandle WalkPath(const char* path);

} // namespace

// Finds a key by its path from the root, first among the remembered paths and then by WalkPath. A
// null or empty path is an error; the root itself is "/".
DBHandle db_key_by_name(const char* path) {
    if (path == nullptr || path[0] == 0) {
        _ui_msg_error(4, "DB: db_key_by_name - No path given");
        return DB_NULL_HANDLE;
    }
    const size_t n = std::strlen(path);
    PathMemos& memos = Memos();
    if (memos.slots.empty()) {
        ResetMemos(memos, kFirstPathMemos);
    }
    const uint64_t hash = PathHash(path, n);
    const size_t mask = memos.slots.size() - 1;
    size_t at = hash & mask;
    // A stale entry ends the probe like an empty one. That misses nothing: a live entry was stored
    // in the first slot that wasn't live on its way, so the slots before it are live for as long
    // as it is.
    for (; MemoLive(memos.slots[at]); at = (at + 1) & mask) {
        const PathMemo& m = memos.slots[at];
        if (m.hash == hash && m.length == n && std::memcmp(memos.text.data() + m.at, path, n) == 0) {
            return m.handle;
        }
    }
    const DBHandle found = WalkPath(path);
    // Paths not found aren't remembered, so each such lookup walks again and reports again.
    // Leaving out very long paths bounds the text: at most 32768 entries of up to 65535 bytes stay
    // below 2^31, which the 32-bit offsets can hold.
    if (found == DB_NULL_HANDLE || n > 0xFFFF) {
        return found;
    }
    // With 1024 slots, 512 entries fit; the 513th empties the table and doubles it to 2048. At the
    // limit it is emptied without growing. Stale entries count too, so the text can't grow without
    // end while keys keep changing.
    if ((memos.inserted + 1) * 2 > memos.slots.size()) {
        ResetMemos(memos, std::min(memos.slots.size() * 2, kMostPathMemos));
        // The mask may have changed, and every slot is empty now, so the path's first slot is
        // free. Without a reset, at is still the slot where the probe stopped.
        at = hash & (memos.slots.size() - 1);
    }
    // The offset is the size of the text before the path is appended below.
    memos.slots[at] = PathMemo{hash, db_path_changes, found, static_cast<uint32_t>(memos.text.size()),
                               static_cast<uint32_t>(n)};
    memos.text.insert(memos.text.end(), path, path + n);
    ++memos.inserted;
    return found;
}

namespace {

// Slashes only separate, so "/a//b/" and "a/b" name the same key. "." stays at the current key and
// ".." goes to its parent: "/a/../b" gives b under the root, but a has to exist for it.
DBHandle WalkPath(const char* path) {
    DBKey* current = db_decode_key(db_store().root.handle, nullptr);
    if (current == nullptr) {
        ReportNotKey("db_key_by_name", "handle of given path", db_store().root.handle);
        return DB_NULL_HANDLE;
    }
    const char* at = path;
    while (*at) {
        if (*at == '/') {
            ++at;
            continue;
        }
        // One pass finds the end of the level's name and hashes it.
        uint32_t hash = 0;
        size_t n = 0;
        for (; at[n] != 0 && at[n] != '/'; ++n) {
            hash = HashStep(hash, at[n]);
        }
        hash = Mixed(hash);
        if (n == 1 && at[0] == '.') {
        } else if (n == 2 && at[0] == '.' && at[1] == '.') {
            // At the root, ".." has nowhere to go and leaves the walk where it is.
            if (current->parent != DB_NULL_HANDLE) {
                current = db_slot_key(current->parent);
            }
        } else {
            DBKey* found = FindSubkeyHashed(current, at, n, hash);
            if (found == nullptr) {
                _ui_msg_error(4, "DB: db_key_by_name - No such path <%s>", path);
                return DB_NULL_HANDLE;
            }
            current = found;
        }
        at += n;
    }
    return current->handle;
}

// The first subkey of that name; op names the caller in messages.
DBKey* FindSubkey(DBHandle handle, const char* name, const char* op) {
    if (name == nullptr || name[0] == 0) {
        _ui_msg_error(4, "DB: %s - No name given", op);
        return nullptr;
    }
    DBKey* key = db_decode_key(handle, op, "key_handle");
    if (key == nullptr) {
        return nullptr;
    }
    // Short lists are compared directly, which saves measuring and hashing a name that
    // FindSubkeyHashed would not look up by hash anyway.
    if (key->subkey_count < kIndexedSubkeys) {
        for (int i = 0; i < key->subkey_count; ++i) {
            if (std::strcmp(key->subkeys[i].name, name) == 0) {
                return &key->subkeys[i];
            }
        }
        return nullptr;
    }
    const size_t n = std::strlen(name);
    return FindSubkeyHashed(key, name, n, NameHash(name, n));
}

} // namespace

DBHandle db_subkey_by_name(DBHandle handle, const char* name) {
    const DBKey* found = FindSubkey(handle, name, "db_subkey_by_name");
    return found ? found->handle : DB_NULL_HANDLE;
}

int db_subkey_index_by_name(DBHandle handle, const char* name) {
    const DBKey* found = FindSubkey(handle, name, "db_subkey_index_by_name");
    return found ? found->index : -1;
}

// A negative position counts as 0; one past the end gives the null handle without a message.
DBHandle db_subkey_by_index(DBHandle handle, int position) {
    DBKey* key = db_decode_key(handle, "db_subkey_by_index");
    if (key == nullptr) {
        return DB_NULL_HANDLE;
    }
    if (position < 0) {
        position = 0;
    }
    return position < key->subkey_count ? key->subkeys[position].handle : DB_NULL_HANDLE;
}

DBHandle db_first_subkey(DBHandle handle) {
    DBKey* key = db_decode_key(handle, "db_first_subkey");
    return key && key->subkey_count > 0 ? key->subkeys[0].handle : DB_NULL_HANDLE;
}

DBHandle db_last_subkey(DBHandle handle) {
    DBKey* key = db_decode_key(handle, "db_last_subkey");
    return key && key->subkey_count > 0 ? key->subkeys[key->subkey_count - 1].handle : DB_NULL_HANDLE;
}

// Walks the subkeys in order: start with DB_NULL_HANDLE and pass each result back in until the
// null handle returns. The previous key must still exist, so a loop that deletes keys has to fetch
// the next one first. Each step searches from the beginning of the array.
DBHandle db_next_subkey(DBHandle handle, DBHandle previous) {
    DBKey* key = db_decode_key(handle, "db_next_subkey");
    if (key == nullptr) {
        return DB_NULL_HANDLE;
    }
    if (previous == DB_NULL_HANDLE) {
        return db_first_subkey(handle);
    }
    DBKey* prev = db_decode_key(previous, "db_next_subkey", "prev_handle");
    if (prev == nullptr) {
        return DB_NULL_HANDLE;
    }
    // Checked before the search so that a key from another parent gets a message of its own.
    if (prev->parent != key->handle) {
        _ui_msg_error(4, "DB: db_next_subkey - handle is not the parent key of prev_handle");
        return DB_NULL_HANDLE;
    }
    for (int i = 0; i < key->subkey_count; ++i) {
        if (key->subkeys[i].handle == previous) {
            return i + 1 < key->subkey_count ? key->subkeys[i + 1].handle : DB_NULL_HANDLE;
        }
    }
    _ui_msg_error(4, "DB: db_next_subkey - Could not find prev_handle in the list of handle's \nsubkeys even "
                     "though handle IS the parent of prev_handle - Weird !");
    return DB_NULL_HANDLE;
}

// The counterpart of db_next_subkey: DB_NULL_HANDLE starts at the last subkey, and the null handle
// comes back after the first. A key without subkeys returns it at once.
DBHandle db_prev_subkey(DBHandle handle, DBHandle next) {
    DBKey* key = db_decode_key(handle, "db_prev_subkey");
    if (key == nullptr || key->subkey_count == 0) {
        return DB_NULL_HANDLE;
    }
    if (next == DB_NULL_HANDLE) {
        return key->subkeys[key->subkey_count - 1].handle;
    }
    DBKey* following = db_decode_key(next, "db_prev_subkey", "next_handle");
    if (following == nullptr) {
        return DB_NULL_HANDLE;
    }
    if (following->parent != key->handle) {
        _ui_msg_error(4, "DB: db_prev_subkey - handle is not the parent key of next_handle");
        return DB_NULL_HANDLE;
    }
    for (int i = key->subkey_count - 1; i >= 0; --i) {
        if (key->subkeys[i].handle == next) {
            return i > 0 ? key->subkeys[i - 1].handle : DB_NULL_HANDLE;
        }
    }
    _ui_msg_error(4, "DB: db_prev_subkey - Could not find next_handle in the list of handle's\nsubkeys, even "
                     "though handle IS the parent of next_handle - Weird !");
    return DB_NULL_HANDLE;
}

DBHandle db_parent_key(DBHandle handle) {
    DBKey* key = db_decode_key(handle, "db_parent_key");
    return key ? key->parent : DB_NULL_HANDLE;
}

// The text belongs to the key and goes away when the key is deleted or its name is reallocated by
// a rename.
const char* db_key_name(DBHandle handle) {
    DBKey* key = db_decode_key(handle, "db_key_name");
    return key ? key->name : nullptr;
}

// Fills the buffer from its end towards the front, because the walk goes from the key up to the
// root. For b under a it writes "b", "/", "a", "/" and so arrives at "/a/b". The buffer is shared
// by all calls: the next one overwrites the result.
const char* db_key_path(DBHandle handle) {
    static char buffer[DB_PATH_MAX + 1];
    DBKey* key = db_decode_key(handle, "db_key_path");
    if (key == nullptr) {
        return nullptr;
    }
    char* front = buffer + DB_PATH_MAX;
    *front = 0;
    while (key && key->parent != DB_NULL_HANDLE) {
        const size_t n = std::strlen(key->name);
        // Room is needed for the name and its slash. A path longer than DB_PATH_MAX gives null,
        // not a shortened text.
        if (size_t(front - buffer) < n + 1) {
            return nullptr;
        }
        front -= n;
        std::memcpy(front, key->name, n);
        *--front = '/';
        key = db_slot_key(key->parent);
    }
    // Still empty only for the root, whose path is the single slash.
    if (*front == 0) {
        *--front = '/';
    }
    return front;
}

// -1 is returned for the root as well as for a handle that is no key.
int db_key_index(DBHandle handle) {
    DBKey* key = db_decode_key(handle, "db_key_index");
    return key ? key->index : -1;
}

int db_num_subkeys(DBHandle handle) {
    return db_slot_key(handle)->subkey_count;
}

int db_num_values(DBHandle handle) {
    return db_slot_key(handle)->value_count;
}

// Frees the key with all below it and closes the gap in the parent's array. Afterwards the pointer
// passed in, and others to later siblings, refer to different records. With release false the
// key's own slot stays taken.
void db_delete_key_record(DBKey* key, bool release) {
    db_free_subkeys(key);
    db_free_key_values(key);
    // Kept aside because the record is identified by it in the search below.
    const DBHandle handle = key->handle;
    if (release) {
        db_release_handle(handle);
    }
    DBKey* parent = db_slot_key(key->parent);
    if (parent == nullptr) {
        return;
    }
    for (int i = 0; i < parent->subkey_count; ++i) {
        if (parent->subkeys[i].handle == handle) {
            // Deleting position 1 of 5 moves three records down, and the entries of positions 1 to
            // 3 are then rewritten. The array keeps its size for later additions.
            std::memmove(&parent->subkeys[i], &parent->subkeys[i + 1],
                         sizeof(DBKey) * size_t(parent->subkey_count - i - 1));
            --parent->subkey_count;
            db_rewrite_entries(parent, i, parent->subkey_count - 1);
            db_drop_name_index(parent);
            return;
        }
    }
}

int db_del_key(DBHandle handle) {
    DBKey* key = db_decode_key(handle, "db_del_key");
    if (key == nullptr) {
        return 0;
    }
    if (key->parent == DB_NULL_HANDLE) {
        _ui_msg_error(4, "DB: db_del_key - Cannot delete root key");
        return 0;
    }
    db_delete_key_record(key, true);
    return 1;
}

int db_rename_key_name(DBHandle handle, const char* name) {
    DBKey* key = db_decode_key(handle, "db_rename_key_name");
    if (key == nullptr || name == nullptr) {
        return 0;
    }
    // The parent's index holds the hash of the old name and a pointer to its text, so it goes
    // before either changes.
    if (DBKey* parent = db_slot_key(key->parent)) {
        db_drop_name_index(parent);
    }
    // A shorter name fits into the present allocation: "abc" becomes "ab" in place, while "abc" to
    // "xyz" takes the way below.
    if (std::strlen(name) < std::strlen(key->name)) {
        std::strcpy(key->name, name);
        return 1;
    }
    // Copied before the old name is freed, so a failed allocation leaves the key with its old
    // name, and passing the key's current name works too.
    char* copy = CopyName(name);
    if (copy == nullptr) {
        return 0;
    }
    freemem(key->name);
    key->name = copy;
    return 1;
}

// Moves the subkey called name next to the one called reference, or to the start or end of the
// list when reference is null.
int db_move_key(DBHandle parent_handle, int where, const char* reference, const char* name) {
    if (!CheckWhere(where)) {
        return 0;
    }
    if (name == nullptr) {
        _ui_msg_error(4, "DB: db_move_key - No name given");
        return 0;
    }
    DBKey* parent = db_slot_key(parent_handle);
    int m = -1;
    int r = -1;
    for (int i = 0; i < parent->subkey_count; ++i) {
        const char* sub = parent->subkeys[i].name;
        // One position can't serve as both: if name and reference are equal, the first match is
        // the one to move and a second match the reference. With no second one, the reference is
        // reported as missing.
        if (m < 0 && std::strcmp(sub, name) == 0) {
            m = i;
        } else if (reference && r < 0 && std::strcmp(sub, reference) == 0) {
            r = i;
        }
    }
    if (reference && r < 0) {
        _ui_msg_error(4, "DB: db_move_key - no such child <%s>", reference);
        return 0;
    }
    if (m < 0) {
        _ui_msg_error(4, "DB: db_move_key - no such child <%s> to move", name);
        return 0;
    }
    int t;
    if (reference == nullptr) {
        t = where == DB_BEFORE ? 0 : parent->subkey_count - 1;
    } else if (r < m) {
        // The reference lies before the moved record and keeps its position. In A B C D, D before
        // B goes to 1, giving A D B C; D after B goes to 2.
        t = where == DB_BEFORE ? r : r + 1;
    } else {
        // Taking the record out shifts the reference down by one. In A B C D, A before C goes to
        // 1, giving B A C D; A after C goes to 2, giving B C A D.
        t = where == DB_BEFORE ? r - 1 : r;
    }
    MoveRecord(parent, m, t);
    return 1;
}

// target is the final position of the record at source. where decides only what a target of -1
// means, the first or the last position; with other targets it is checked but has no effect.
int db_move_key_by_index(DBHandle parent_handle, int where, int target, int source) {
    if (!CheckWhere(where)) {
        return 0;
    }
    DBKey* parent = db_slot_key(parent_handle);
    if (target == -1) {
        target = where == DB_BEFORE ? 0 : parent->subkey_count - 1;
    }
    // Also turns down every move in a parent without subkeys, as no source lies below a count of
    // 0.
    if (source < 0 || source >= parent->subkey_count || target < 0 || target >= parent->subkey_count) {
        _ui_msg_error(4, "DB: db_move_key_by_index - position out of range (%d, %d)", target, source);
        return 0;
    }
    MoveRecord(parent, source, target);
    return 1;
}
