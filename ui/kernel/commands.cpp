// The command table, command records and their attribute keys, palettes, and the links of components
// to commands.
#include "ui/kernel/commands.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "coretools/ctwcfun/ct_wcs.h"
#include "coretools/dbg_err.h"
#include "ui/events/hidden_env.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/component_set_hooks.h"
#include "ui/kernel/detail/command_keys.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/msg/msg.h"

#include <array>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int kCommandBuckets = 256;
constexpr int kPaletteBuckets = 8;
constexpr const char* kDefaultPaletteName = "__DEFAULT__";

// Shared by the command and the palette tables.
uint32_t NameHash(const char* name) {
    // Unsigned, so that the product wraps as the signed form would, without overflowing.
    uint32_t hash = 0;
    for (const char* c = name; *c != '\0'; ++c) {
        // The cast through signed char gives the same hash whether plain char is signed or not;
        // byte 0xE9 enters as 0xFFFFFFE9. For "ab" the hash goes from 97 to (97 * 33) ^ 98 = 3299,
        // which is command bucket 227 and palette bucket 3.
        hash = (hash * 33) ^ uint32_t(int32_t(static_cast<signed char>(*c)));
    }
    return hash;
}

// Holds each command twice: in a bucket chain through hash_next for lookup by name, and in the
// circular list through next and previous for walks over all commands.
struct CommandTable {
    std::array<uiCmdCommand*, kCommandBuckets> buckets{};
    uiCmdCommand head{}; // of the circular list of all commands
};

CommandTable& Commands() {
    static CommandTable* table = [] {
        // Built once, on first use, and never deleted, so commands stay reachable during static
        // destruction. The head must point to itself before the first insertion, as that is what
        // an empty list looks like and what AllocateCommand links against.
        auto* made = new CommandTable;
        made->head.next = &made->head;
        made->head.previous = &made->head;
        return made;
    }();
    return *table;
}

// Makes an empty circular queue whose head is a dummy link. Flag 1 marks it as the head, and
// FreeLink and _uicmd_component_free refuse any link that carries it. The flag has to be set after
// the memset, which would wipe it.
void MakeQueueHead(_uiCmdComponent* head) {
    std::memset(head, 0, sizeof *head);
    head->next = head;
    head->previous = head;
    head->flags = 1;
}

// Creates a command and enters it in both the list and the hash table. It does not look for an
// existing command of that name; _uicmd_command_alloc_holder does so before calling. Both
// allocations are made before any linking, so a failure leaves the table unchanged.
uiCmdCommand* AllocateCommand(const char* name) {
    CommandTable& table = Commands();
    auto* command = static_cast<uiCmdCommand*>(getmem_null(int32_t(sizeof(uiCmdCommand))));
    char* copy = command != nullptr ? ct_strdup(name) : nullptr;
    if (copy == nullptr) {
        freemem(command);
        _ui_msg_error(UI_MSG_INTERNAL, "%s: Failed to allocate memory for Command '%s'", "allocate_command",
                      name);
        return nullptr;
    }
    std::memset(command, 0, sizeof *command);
    command->name = copy;
    MakeQueueHead(&command->components);
    // The queue head also knows its command, like the links that RegisterLink adds.
    command->components.command = command;
    command->attributes = DB_NULL_HANDLE;
    command->priority = UI_CMD_PRIORITY_UNSET;
    command->previous = table.head.previous;
    command->next = &table.head;
    // Appends at the tail, so the list keeps creation order. The old tail is reached through
    // head.previous, which is why that pointer is changed last.
    table.head.previous->next = command;
    table.head.previous = command;
    // A reference to the table slot, so that the assignment below makes the new command the first
    // of its chain.
    uiCmdCommand*& bucket = table.buckets[NameHash(name) % kCommandBuckets];
    command->hash_next = bucket;
    bucket = command;
    return command;
}

// Looked up by name each time: a store started again may give an old handle to another key.
DBHandle AttributesRoot() {
    const DBHandle root = db_subkey_by_name(db_key_by_name("/"), "CMD_ATTR_DB");
    return root != DB_NULL_HANDLE ? root : db_add_key("/", "CMD_ATTR_DB", DB_DIRECT_KEY);
}

// The command's own key, found again when the kept handle no longer names it.
DBHandle AttributesKey(uiCmdCommand* command) {
    const DBHandle kept = command->attributes;
    const char* name = db_key_is_valid(kept) ? db_key_name(kept) : nullptr;
    // The name alone is not enough: a reused handle could name a key with the same name under
    // another parent. The parent test ties it to the current root. If any test fails, the key is
    // found or created again and its handle kept for the next call.
    if (name == nullptr || std::strcmp(name, command->name) != 0 || db_parent_key(kept) != AttributesRoot()) {
        command->attributes = _uicmd_command_attributes(command->name);
    }
    return command->attributes;
}

} // namespace

// Palettes: a table of {palette, generation} entries that handles index.
struct uiCmdPalette {
    // The name comes from ct_strdup, so it is released with freemem rather than delete.
    std::unique_ptr<char, decltype(&freemem)> name{nullptr, freemem};
    // Next palette in the same hash bucket. It owns nothing; the table entry owns the palette.
    uiCmdPalette* hash_next = nullptr;
    // Commands in the order they were added, without duplicates. The pointers are borrowed from
    // the command table.
    std::vector<uiCmdCommand*> commands;
    // DB_NULL_HANDLE means that no device is registered.
    DBHandle device = DB_NULL_HANDLE;
    uint8_t flags = 0;
    bool active = false;
    // Set by _uicmd_palette_set_active and kept until _uicmd_palette_clear_update resets it.
    bool needs_update = false;
    // The palette's own packed index and generation, kept here so that a search by name can return
    // it directly.
    uiCmdPaletteId handle = 0;
    void* extension = nullptr;
};

namespace {

using Palette = uiCmdPalette;

// Changing the active flag marks the palette for update.
constexpr uint8_t kMarksForUpdate = 0x04;

// Owns one palette. The generation must match the one packed in a handle before the handle is
// accepted.
struct PaletteEntry {
    std::unique_ptr<Palette> palette;
    uint32_t generation = 0;
};

// Entries own the palettes, and buckets point into them for lookup by name. Each palette is a
// separate heap object, so bucket and hash_next pointers stay valid when the entries vector grows
// and moves its elements.
struct PaletteTable {
    std::vector<PaletteEntry> entries;
    std::array<Palette*, kPaletteBuckets> buckets{};
};

PaletteTable& Palettes() {
    static PaletteTable* table = new PaletteTable;
    return *table;
}

// The low 23 bits of a handle are the entry index, the next 8 bits the generation, and the top bit
// must be clear. Handle 0x00800002 thus means index 2, generation 1.
constexpr uint32_t kPaletteIndexMask = 0x7FFFFF;
constexpr ui_hidden_name kCheckPalettesSwitch = ui_hide("UICMD_CHECK_PALETTES");

// Invalid palette handles are serious errors while the switch is set (read on every lookup).
bool CheckPalettes() {
    const char* value = _ui_getenv_hidden(kCheckPalettesSwitch);
    // A variable that is set but empty counts as switched off.
    return value != nullptr && *value != '\0';
}

} // namespace

// Turns a handle into its palette, or null when the handle is 0, has the top bit set, lies past
// the table, or carries another generation. The other palette functions go through here, so each
// of them must cope with null.
uiCmdPalette* _uicmd_lookup_palatte(uiCmdPaletteId handle) {
    PaletteTable& table = Palettes();
    const uint32_t index = handle & kPaletteIndexMask;
    Palette* found = nullptr;
    if (handle != 0 && (handle & 0x80000000u) == 0 && index < table.entries.size()) {
        const PaletteEntry& entry = table.entries[index];
        if (entry.palette != nullptr && entry.generation == ((handle >> 23) & 0xFF)) {
            found = entry.palette.get();
        }
    }
    // Handle 0 is the ordinary way to say "no palette" and never triggers the crash, even with the
    // switch set.
    if (found == nullptr && handle != 0 && CheckPalettes()) {
        dbg_err_crash("_uicmd_lookup_palatte", "Invalid palette handle");
    }
    return found;
}

namespace {

// Adds a palette without looking for one of the same name, so callers search first. The index is
// the current table size, which holds only because the entry is pushed at the end below. The first
// palette gets handle 0x00800000.
uiCmdPaletteId MakePalette(const char* name) {
    PaletteTable& table = Palettes();
    auto palette = std::make_unique<Palette>();
    palette->name.reset(ct_strdup(name));
    const uint32_t index = uint32_t(table.entries.size());
    // Handle 0 means no palette: the first entry starts at generation 1.
    const uint32_t generation = 1;
    palette->handle = (generation << 23) | index;
    Palette*& bucket = table.buckets[NameHash(name) % kPaletteBuckets];
    palette->hash_next = bucket;
    // The raw pointer has to be taken before the unique_ptr is moved into the table.
    bucket = palette.get();
    table.entries.push_back(PaletteEntry{std::move(palette), generation});
    // The local pointer is empty after the move, so the handle is read back through the table.
    return table.entries.back().palette->handle;
}

// Two null items match, but a null item never matches a text, not even an empty one.
bool SameItem(const char* a, const char* b) {
    return a == b || (a != nullptr && b != nullptr && std::strcmp(a, b) == 0);
}

// Returns the first match in registration order, or null. With any_item set, the item argument is
// ignored. The walk ends when it comes back to the queue head, which is never compared itself.
_uiCmdComponent* FindLink(uiCmdCommand* command, DBHandle component, int action, const char* item,
                          bool any_item) {
    for (_uiCmdComponent* link = command->components.next; link != &command->components; link = link->next) {
        if (link->component == component && link->action == action &&
            (any_item || SameItem(link->item, item))) {
            return link;
        }
    }
    return nullptr;
}

// Null while no hooks are installed. Only the pointer is kept, so the structure must outlive its
// use here.
const uicmd_hooks* command_hooks = nullptr;

// Reports a link that was added (1) or is about to be removed (0). The link must still be alive
// during the call, because its component and item are read here.
void TellLink(uiCmdCommand* command, const _uiCmdComponent* link, int linked) {
    if (command_hooks != nullptr && command_hooks->link_changed != nullptr) {
        command_hooks->link_changed(command, link->component, link->item, linked);
    }
}

// Adds a link at the end of the command's queue. Registering the same thing again is harmless: it
// returns 0 without a second link or hook call. The result is -1 for a null command or when no
// link could be made.
int RegisterLink(uiCmdCommand* command, DBHandle component, const char* item, int action) {
    static const char* const kName = "_uicmd_cmd_register_action";
    if (command == nullptr) {
        return -1;
    }
    // The whole-component form counts a link of any item; an item link needs the same item.
    if (FindLink(command, component, action, item, item == nullptr) != nullptr) {
        return 0;
    }
    _uiCmdComponent* link = _uicmd_component_alloc(component, item, action);
    if (link == nullptr) {
        // A null component has already been reported by _uicmd_component_alloc, so this message is
        // kept for the other failures.
        if (component != DB_NULL_HANDLE) {
            _ui_msg_error(UI_MSG_INTERNAL, "%s: _uiCmdComponent allocation failed", kName);
        }
        return -1;
    }
    // The new link arrives detached, with no command and no neighbours; all three are filled in
    // here before the queue is made to point to it.
    link->command = command;
    link->previous = command->components.previous;
    link->next = &command->components;
    command->components.previous->next = link;
    command->components.previous = link;
    ++command->component_count;
    // Told last, so a hook that looks at the command finds the link and the count already in
    // place.
    TellLink(command, link, 1);
    return 0;
}

// Takes the link out of its queue and frees it; false, after the reports, when either failed.
bool FreeLink(const char* caller, _uiCmdComponent* link) {
    if ((link->flags & 1) != 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s: Cannot unlink queue head", caller);
        _ui_msg_error(UI_MSG_INTERNAL, "%s: Could not unlink component \"%s\"", caller,
                      _ui_msg_component_path(link->component));
        return false;
    }
    link->previous->next = link->next;
    link->next->previous = link->previous;
    // Cleared because _uicmd_component_free takes non-null neighbours as a sign that the link is
    // still queued and reports it.
    link->next = nullptr;
    link->previous = nullptr;
    // Saved for the message below, since the link must not be read after the call that frees it.
    const DBHandle component = link->component;
    if (_uicmd_component_free(link) != 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s: Could not free component \"%s\"", caller,
                      _ui_msg_component_path(component));
        return false;
    }
    return true;
}

// Removes each link that matches component and action, and also the item unless any_item is set.
// The whole-component form expects exactly one match and reports none or several; with items "x"
// and "y" on one component and action, it removes both and reports multiple registrations. The
// item form stays quiet. Finding nothing still returns 0; only a failed removal gives -1.
int UnregisterLinks(uiCmdCommand* command, DBHandle component, const char* item, int action, bool any_item) {
    static const char* const kName = "_uicmd_cmd_unregister_action";
    if (command == nullptr) {
        return -1;
    }
    int removed = 0;
    bool failed = false;
    for (_uiCmdComponent* link = command->components.next; link != &command->components;) {
        // Read before the removal, as FreeLink clears the link's pointers and frees it.
        _uiCmdComponent* next = link->next;
        if (link->component == component && link->action == action &&
            (any_item || SameItem(link->item, item))) {
            // Comes before FreeLink so that the hook can still be given the component and item.
            TellLink(command, link, 0);
            if (FreeLink(kName, link)) {
                --command->component_count;
            } else {
                failed = true;
            }
            ++removed;
        }
        link = next;
    }
    if (any_item && removed == 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s: Could not find component \"%s\" on command \"%s\"", kName,
                      _ui_msg_component_path(component), command->name);
    } else if (any_item && removed > 1) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s: Multiple registrations of component \"%s\" on command \"%s\"",
                      kName, _ui_msg_component_path(component), command->name);
    }
    return failed ? -1 : 0;
}

} // namespace

// Makes a detached link that owns a copy of the item text. The caller puts it in a queue, as
// RegisterLink does, and it ends in _uicmd_component_free. A null component is refused with a
// message.
_uiCmdComponent* _uicmd_component_alloc(DBHandle component, const char* item, int action) {
    static const char* const kName = "_uicmd_component_alloc";
    if (component == DB_NULL_HANDLE) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s: Null component id", kName);
        return nullptr;
    }
    auto* link = static_cast<_uiCmdComponent*>(getmem_null(int32_t(sizeof(_uiCmdComponent))));
    if (link == nullptr) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s: Failed to allocate memory", kName);
        return nullptr;
    }
    std::memset(link, 0, sizeof *link);
    link->component = component;
    link->action = action;
    link->item = item != nullptr ? ct_strdup(item) : nullptr;
    // Needed even after the memset: the extra fields of an empty value are -1, not 0.
    uicmd_init_value(&link->cached, UI_CMD_VAL_NONE);
    return link;
}

// Frees the item, the cached value and the link itself. The link should be out of its queue first,
// which FreeLink takes care of. Returns -1 for null, without a message, and for a queue head,
// which is part of its command and not a separate allocation.
int _uicmd_component_free(_uiCmdComponent* link) {
    static const char* const kName = "_uicmd_component_free";
    if (link == nullptr) {
        return -1;
    }
    if ((link->flags & 1) != 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s: Cannot free queue head", kName);
        return -1;
    }
    // A link still in a queue is a fault of the caller; it is freed all the same.
    if (link->next != nullptr) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s: Component is not unliked from com_flink", kName);
    }
    if (link->previous != nullptr) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s: Component is not unliked from com_blink", kName);
    }
    if (link->item != nullptr) {
        freemem(link->item);
    }
    uicmd_free_value(&link->cached);
    freemem(link);
    return 0;
}

// Searches only the bucket that AllocateCommand would have used, so the hash and the bucket count
// must be the same in both. A null or empty name is reported; a name that is simply absent gives
// null without a message.
uiCmdCommand* _uicmd_command_find(const char* name) {
    if (name == nullptr || name[0] == '\0') {
        _ui_msg_error(UI_MSG_INTERNAL, "%s: Bad Command name", "_uicmd_command_find");
        return nullptr;
    }
    for (uiCmdCommand* command = Commands().buckets[NameHash(name) % kCommandBuckets]; command != nullptr;
         command = command->hash_next) {
        if (std::strcmp(command->name, name) == 0) {
            return command;
        }
    }
    return nullptr;
}

uiCmdCommand* uicmd_cmd_find(const char* name) {
    return _uicmd_command_find(name);
}

// Finds or creates the key named after the command under the CMD_ATTR_DB root. It does not store
// the handle in the command; AttributesKey and _uicmd_command_alloc_holder do that.
DBHandle _uicmd_command_attributes(const char* name) {
    const DBHandle root = AttributesRoot();
    DBHandle key = root != DB_NULL_HANDLE ? db_subkey_by_name(root, name) : DB_NULL_HANDLE;
    // Without a root nothing can be added, and the null key falls through to the report below.
    if (key == DB_NULL_HANDLE && root != DB_NULL_HANDLE) {
        key = db_add_key_by_handle(root, name, DB_DIRECT_KEY);
    }
    if (key == DB_NULL_HANDLE) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s: error creating attributes list for command <%s>",
                      "_uicmd_command_attributes", name);
    }
    return key;
}

// Creates a command marked as a placeholder, and refuses a bad name or one already in the table.
// If its attribute key cannot be made, that is reported but the command is still returned.
uiCmdCommand* _uicmd_command_alloc_holder(const char* name) {
    static const char* const kName = "_uicmd_command_alloc_holder";
    if (name == nullptr || name[0] == '\0') {
        _ui_msg_error(UI_MSG_INTERNAL, "%s: Bad Command name", kName);
        return nullptr;
    }
    if (_uicmd_command_find(name) != nullptr) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s: Command named '%s' already exists", kName, name);
        return nullptr;
    }
    uiCmdCommand* command = AllocateCommand(name);
    if (command != nullptr) {
        command->flags |= UI_CMD_PLACEHOLDER;
        command->attributes = _uicmd_command_attributes(name);
    }
    return command;
}

// Records the palette in the command's attributes as a subkey with the palette's name. This is the
// stored side of membership; the palette's own command vector is filled by
// _uicmd_palette_add_command.
int _uicmd_command_add_palette(uiCmdCommand* command, uiCmdPaletteId palette) {
    static const char* const kName = "_uicmd_command_add_palette";
    const char* palette_name = _uicmd_palette_name(palette);
    if (palette_name == nullptr) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - error getting name of palette to add command <%s> to", kName,
                      command->name);
        return -1;
    }
    // Goes through AttributesKey rather than the kept handle, which may be stale.
    const DBHandle attributes = AttributesKey(command);
    // The tests run in order: a missing command key stops at once, and a subkey is added only when
    // none exists, so repeating the call creates no second one.
    if (attributes == DB_NULL_HANDLE ||
        (db_subkey_by_name(attributes, palette_name) == DB_NULL_HANDLE &&
         db_add_key_by_handle(attributes, palette_name, DB_DIRECT_KEY) == DB_NULL_HANDLE)) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s: error creating attributes list for command <%s> in palette <%s>",
                      kName, command->name, palette_name);
        return -1;
    }
    return 0;
}

int32_t uicmd_cmd_get_priority(uiCmdCommand* command) {
    return command->priority;
}

void _uicmd_command_set_priority(uiCmdCommand* command, int32_t priority) {
    command->priority = priority;
}

int uicmd_cmd_set_priority(uiCmdCommand* command, int32_t priority) {
    _uicmd_command_set_priority(command, priority);
    // Success is 1 here, unlike the 0 that the palette and link functions return.
    return 1;
}

// Returns 0 for an unknown name without a message, and for a null or empty name with one. Since 0
// is never a real handle, callers can test the result directly.
uiCmdPaletteId _uicmd_palette_find(const char* name) {
    if (name == nullptr || name[0] == '\0') {
        _ui_msg_error(UI_MSG_INTERNAL, "%s: Bad Palette name", "_uicmd_palette_find");
        return 0;
    }
    for (Palette* palette = Palettes().buckets[NameHash(name) % kPaletteBuckets]; palette != nullptr;
         palette = palette->hash_next) {
        if (std::strcmp(palette->name.get(), name) == 0) {
            return palette->handle;
        }
    }
    return 0;
}

// Creates the default palette on the first call; later calls find it by its reserved name and
// return the same handle.
uiCmdPaletteId _uicmd_default_palette() {
    for (Palette* palette = Palettes().buckets[NameHash(kDefaultPaletteName) % kPaletteBuckets];
         palette != nullptr; palette = palette->hash_next) {
        if (std::strcmp(palette->name.get(), kDefaultPaletteName) == 0) {
            return palette->handle;
        }
    }
    return MakePalette(kDefaultPaletteName);
}

// The returned text belongs to the palette and must not be freed. Null means that the handle is
// not valid.
const char* _uicmd_palette_name(uiCmdPaletteId palette) {
    const Palette* record = _uicmd_lookup_palatte(palette);
    return record != nullptr ? record->name.get() : nullptr;
}

int _uicmd_palette_is_valid(uiCmdPaletteId palette) {
    return _uicmd_lookup_palatte(palette) != nullptr ? 1 : 0;
}

// Has three results: 1 when the palette holds the command, 0 when it does not, and -1 for an
// invalid palette. Testing for non-zero would therefore take an invalid palette for a match.
// Commands are compared by pointer, not by name.
int _uicmd_palette_find_command(uiCmdPaletteId palette, uiCmdCommand* command) {
    const Palette* record = _uicmd_lookup_palatte(palette);
    if (record == nullptr) {
        return -1;
    }
    for (const uiCmdCommand* held : record->commands) {
        if (held == command) {
            return 1;
        }
    }
    return 0;
}

int _uicmd_palette_add_command(uiCmdPaletteId palette, uiCmdCommand* command) {
    static const char* const kName = "_uicmd_palette_add_command";
    Palette* record = _uicmd_lookup_palatte(palette);
    if (record == nullptr) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s: Palette is NULL", kName);
        return -1;
    }
    if (command == nullptr) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s: command is NULL", kName);
        return -1;
    }
    if (_uicmd_palette_find_command(palette, command) == 1) {
        // Adding a command twice is only worth an information message and counts as success.
        _ui_msg_info(UI_MSG_INTERNAL, "%s - Command <%s> already in palette <%s>", kName, command->name,
                     record->name != nullptr ? record->name.get() : "");
        return 0;
    }
    // The vector may move its storage here, which ends the use of any array obtained earlier from
    // _uicmd_palette_commands.
    record->commands.push_back(command);
    if (_uicmd_command_add_palette(command, palette) != 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - error adding palette to list for command <%s>", kName,
                      command->name);
        return -1;
    }
    return 0;
}

// Registers the component as a whole. An existing link with the same action satisfies it whatever
// its item, so nothing is added in that case.
int _uicmd_cmd_register_action(uiCmdCommand* command, DBHandle component, int action) {
    return RegisterLink(command, component, nullptr, action);
}

// Registers one item, so a component can have several links with the same action. A null item
// makes this the same as _uicmd_cmd_register_action.
int _uicmd_cmd_register_item_action(uiCmdCommand* command, DBHandle component, const char* item, int action) {
    return RegisterLink(command, component, item, action);
}

int _uicmd_cmd_unregister_action(uiCmdCommand* command, DBHandle component, int action) {
    return UnregisterLinks(command, component, nullptr, action, true);
}

// Removes only links with the same item; here a null item means links without an item, not links
// of any item.
int _uicmd_cmd_unregister_item_action(uiCmdCommand* command, DBHandle component, const char* item,
                                      int action) {
    return UnregisterLinks(command, component, item, action, false);
}

// Gives the first link of the component and action, whatever its item. It stays owned by the
// command, and unregistering frees it.
_uiCmdComponent* _uicmd_command_find_link(uiCmdCommand* command, DBHandle component, int action) {
    return command != nullptr ? FindLink(command, component, action, nullptr, true) : nullptr;
}

int _uicmd_palette_set_active(uiCmdPaletteId palette, int on) {
    Palette* record = _uicmd_lookup_palatte(palette);
    if (record == nullptr) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s: palette is NULL", "_uicmd_palette_set_active");
        return -1;
    }
    record->active = on != 0;
    // Marked even when the new state equals the old one, but only for palettes with flag 0x04:
    // flags 0x06 mark the palette, flags 0x03 do not.
    if ((record->flags & kMarksForUpdate) != 0) {
        record->needs_update = true;
    }
    return 0;
}

// An invalid palette also gives 0, so 0 alone does not prove that the palette exists.
int _uicmd_palette_is_active(uiCmdPaletteId palette) {
    const Palette* record = _uicmd_lookup_palatte(palette);
    return record != nullptr && record->active ? 1 : 0;
}

// Switches an inactive palette on and off again. It ends inactive as before, but palettes with the
// update flag are now marked for update. An active palette is left alone.
void _uicmd_palette_touch(uiCmdPaletteId palette) {
    // The lookup comes first because an unknown handle also reads as inactive, and
    // _uicmd_palette_set_active would then report an error twice.
    if (_uicmd_lookup_palatte(palette) != nullptr && _uicmd_palette_is_active(palette) == 0) {
        _uicmd_palette_set_active(palette, 1);
        _uicmd_palette_set_active(palette, 0);
    }
}

// A palette has one device; registering another replaces the earlier one without a message.
int _uicmd_palette_register_device(uiCmdPaletteId palette, DBHandle device) {
    Palette* record = _uicmd_lookup_palatte(palette);
    if (record == nullptr) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s: NULL palette id", "_uicmd_palette_register_device");
        return -1;
    }
    record->device = device;
    return 0;
}

int _uicmd_palette_unregister_device(uiCmdPaletteId palette) {
    static const char* const kName = "_uicmd_palette_unregister_device";
    Palette* record = _uicmd_lookup_palatte(palette);
    if (record == nullptr) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s: NULL palette id", kName);
        return -1;
    }
    // Unregistering is an error when no device is registered, so a second call in a row reports
    // and returns -1.
    if (record->device == DB_NULL_HANDLE) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s: no device registered with palette \"%s\"", kName,
                      record->name.get());
        return -1;
    }
    record->device = DB_NULL_HANDLE;
    return 0;
}

// DB_NULL_HANDLE stands both for an invalid palette and for a palette without a device.
DBHandle _uicmd_palette_get_device(uiCmdPaletteId palette) {
    const Palette* record = _uicmd_lookup_palatte(palette);
    return record != nullptr ? record->device : DB_NULL_HANDLE;
}

// Assigns the palette to each link of the component, over all commands and whatever the action or
// item. There is no index by component, so the cost grows with the total number of links. The
// palette is touched even if no link matched.
void _uicmd_component_take_palette(DBHandle component, uiCmdPaletteId palette) {
    uiCmdCommand& head = Commands().head;
    for (uiCmdCommand* command = head.next; command != &head; command = command->next) {
        for (_uiCmdComponent* link = command->components.next; link != &command->components;
             link = link->next) {
            if (link->component == component) {
                link->palette = palette;
            }
        }
    }
    _uicmd_palette_touch(palette);
}

DBHandle _uicmd_command_key(uiCmdCommand* command) {
    return AttributesKey(command);
}

uiCmdPaletteId _uicmd_palette_create(const char* name) {
    if (name == nullptr || name[0] == '\0') {
        _ui_msg_error(UI_MSG_INTERNAL, "%s: Bad Palette name", "_uicmd_palette_create");
        return 0;
    }
    // Asking for an existing name returns the existing handle, which keeps palette names unique in
    // the table.
    const uiCmdPaletteId found = _uicmd_palette_find(name);
    return found != 0 ? found : MakePalette(name);
}

int _uicmd_palette_flags(uiCmdPaletteId palette) {
    const Palette* record = _uicmd_lookup_palatte(palette);
    // Flags fit in 8 bits, so a valid result is 0 to 255 and cannot be mistaken for -1.
    return record != nullptr ? int(record->flags) : -1;
}

int _uicmd_palette_set_flags(uiCmdPaletteId palette, uint8_t flags) {
    Palette* record = _uicmd_lookup_palatte(palette);
    if (record == nullptr) {
        return -1;
    }
    // Replaces the whole set of flags; to change one bit, read the old flags first. The update
    // mark is not affected.
    record->flags = flags;
    return 0;
}

int _uicmd_palette_needs_update(uiCmdPaletteId palette) {
    const Palette* record = _uicmd_lookup_palatte(palette);
    return record != nullptr && record->needs_update ? 1 : 0;
}

void _uicmd_palette_clear_update(uiCmdPaletteId palette) {
    if (Palette* record = _uicmd_lookup_palatte(palette)) {
        record->needs_update = false;
    }
}

// Lends out the palette's own array and returns its length. The array may be read only until the
// next command is added to the palette. On -1 the output pointer is not written, and with a length
// of 0 it must not be read.
int _uicmd_palette_commands(uiCmdPaletteId palette, uiCmdCommand* const** commands) {
    const Palette* record = _uicmd_lookup_palatte(palette);
    if (record == nullptr) {
        return -1;
    }
    *commands = record->commands.data();
    return int(record->commands.size());
}

// Returns the address of the slot, not its content, so the caller can both read and store its data
// there. The address stays valid when more palettes are created, because palettes do not move with
// the table.
void** _uicmd_palette_extension(uiCmdPaletteId palette) {
    Palette* record = _uicmd_lookup_palatte(palette);
    return record != nullptr ? &record->extension : nullptr;
}

// Upper bound for walking the palettes with _uicmd_palette_at, from 0 to the count minus 1.
int _uicmd_palette_count() {
    return int(Palettes().entries.size());
}

// Takes a plain table position, not a handle, and returns the full handle with its generation. A
// position out of range or an entry without a palette gives 0, which a walk should skip.
uiCmdPaletteId _uicmd_palette_at(int index) {
    PaletteTable& table = Palettes();
    if (index < 0 || size_t(index) >= table.entries.size() ||
        table.entries[size_t(index)].palette == nullptr) {
        return 0;
    }
    return table.entries[size_t(index)].palette->handle;
}

namespace {
const ui_krn_callback_hooks* callback_hooks = nullptr;
const ui_krn_component_set_hooks* component_set_hooks = nullptr;
} // namespace

// Keeps only the pointer, so the hooks must live as long as they are installed. Passing null makes
// _ui_krn_component_set_hooks_for return null for every component.
void _ui_krn_set_component_set_hooks(const ui_krn_component_set_hooks* hooks) {
    component_set_hooks = hooks;
}

const ui_krn_component_set_hooks* _ui_krn_get_component_set_hooks() {
    return component_set_hooks;
}

// Gives the hooks only when some are installed, the component has a non-zero set id, and it is not
// virtual. Null therefore means that the component needs no set handling, and callers must test
// for it.
const ui_krn_component_set_hooks* _ui_krn_component_set_hooks_for(DBHandle component) {
    int32_t set = 0;
    // Most components belong to no set: their set id answers before their class is read.
    if (component_set_hooks == nullptr || !_ui_attr_retrieve_int_cached(component, uiattr::k_CompSetID, &set) ||
        set == 0 || _ui_krn_is_virtual(component) == 1) {
        return nullptr;
    }
    return component_set_hooks;
}

void _ui_krn_set_callback_hooks(const ui_krn_callback_hooks* hooks) {
    callback_hooks = hooks;
}

const ui_krn_callback_hooks* _ui_krn_get_callback_hooks() {
    return callback_hooks;
}

// Replaces the hooks that TellLink calls; null switches the reports off. Links registered earlier
// are not reported to newly installed hooks.
void _uicmd_set_hooks(const uicmd_hooks* hooks) {
    command_hooks = hooks;
}

const uicmd_hooks* _uicmd_get_hooks() {
    return command_hooks;
}
