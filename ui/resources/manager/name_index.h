// The builder's index of one dialog resource's component names. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

using DBHandle = uint32_t;

// Answers what _ui_mgr_descend_database of a dialog resource with the filter _ui_krn_is_virtual and
// the visitor _ui_compare_comp_name stops at for a name: the first key of that name in pre-order,
// virtual keys left out with their subtrees, ExternalFile keys passed over. The builder asks this
// for every component it makes, twice; a walk each time made a build quadratic in its components.
//
// The index is made by one such walk and kept while the store's path epoch and the class attribute's
// epoch stay; the builder adds the keys it makes itself (`added`). A dialog in which the walk meets a
// key whose class cannot be read or a key without a name is answered by the walk itself, which also
// reports those keys as it goes.
class ResourceNameIndex {
public:
    // What the walk of the dialog stops at for the name (null when it finds nothing).
    DBHandle find(DBHandle dialog, const char* name);
    // Whether nothing changed the store's keys or classes since the last find or added.
    bool current() const;
    // Takes in a key just appended (with its subtree) under parent, a key that a find of the dialog
    // answered or the dialog itself. Only after `current()` held before the key was made, with the
    // store changed since by that making alone; otherwise the next find walks the dialog anew.
    void added(DBHandle parent, DBHandle key);
    // Forgets the dialog.
    void clear();

private:
    void rebuild(DBHandle dialog);
    // Walks key's subtree as the descent does; false when the index cannot answer for it.
    // in_order: the keys come after every key taken before (a whole walk).
    bool take(DBHandle key, bool in_order);
    void keep_epochs();
    // The table's entry for the name, entered with key when it is not there yet (fresh).
    DBHandle& enter(const char* name, DBHandle key, bool& fresh);
    const DBHandle* lookup(const char* name) const;
    void forget_names();
    void grow();

    DBHandle dialog_ = 0x80000001;
    // The parent of the key taken in last; its way up to the dialog holds no virtual key.
    DBHandle reached_ = 0x80000001;
    bool walk_only_ = false;
    uint32_t path_epoch_ = 0;
    uint64_t class_epoch_ = 0;
    // The first key of each name: open addressing over a power-of-two table whose size is kept from
    // dialog to dialog. A slot is taken while its generation is the table's; the names lie one after
    // another in names_, each ended by a zero.
    struct Slot {
        uint32_t generation;
        uint32_t hash;
        uint32_t name;
        DBHandle key;
    };
    std::vector<Slot> slots_;
    std::string names_;
    uint32_t generation_ = 1;
    uint32_t count_ = 0;
};
