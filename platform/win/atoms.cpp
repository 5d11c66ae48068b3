// The atom tables: the local one, the global one and the registered window messages, each with its
// own numbers from 0xC000. Names are counted by reference (registered messages live until reset) and
// compared without regard to ASCII case; "#n" and integer atoms stand for themselves.
#include "platform/win/internal/atoms.h"
#include "platform/win/internal/state.h"
#include "platform/win/user.h"

#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace plat::win {

namespace {

constexpr Atom kFirstStringAtom = 0xC000;
constexpr size_t kMaxAtomName = 255;

struct AtomEntry {
    std::u16string name;
    int refs = 0;
};

struct AtomTable {
    std::mutex mutex;
    std::vector<AtomEntry> entries; // index i is atom 0xC000 + i
};

AtomTable& local_atoms() {
    static AtomTable* table = new AtomTable;
    return *table;
}

AtomTable& global_atoms() {
    static AtomTable* table = new AtomTable;
    return *table;
}

AtomTable& message_names() {
    static AtomTable* table = new AtomTable;
    return *table;
}

char16_t fold_atom_char(char16_t c) {
    return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c;
}

bool same_atom_name(const std::u16string& a, const std::u16string& b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (fold_atom_char(a[i]) != fold_atom_char(b[i]))
            return false;
    return true;
}

// "#123" names the integer atom 123.
std::optional<Atom> integer_name(const std::u16string& name) {
    if (name.size() < 2 || name[0] != u'#')
        return std::nullopt;
    uint32_t value = 0;
    for (size_t i = 1; i < name.size(); ++i) {
        if (name[i] < u'0' || name[i] > u'9' || (value = value * 10 + (name[i] - u'0')) >= kFirstStringAtom)
            return std::nullopt;
    }
    return static_cast<Atom>(value);
}

// What a name given to the atom calls means: an integer atom, or a name to look up. Nothing, with
// ERROR_INVALID_PARAMETER, for a null, empty or overlong name or an integer atom out of range.
struct AtomName {
    std::optional<Atom> integer;
    std::u16string text;
};

std::optional<AtomName> parse_atom_name(const char16_t* name) {
    AtomName parsed;
    bool valid = name != nullptr;
    if (valid && is_int_atom(name)) {
        const Atom a = static_cast<Atom>(reinterpret_cast<uintptr_t>(name));
        valid = a != 0 && a < kFirstStringAtom;
        parsed.integer = a;
    } else if (valid) {
        parsed.text = name;
        valid = !parsed.text.empty() && parsed.text.size() <= kMaxAtomName;
        parsed.integer = integer_name(parsed.text);
    }
    if (!valid) {
        detail::set_last_error(ERROR_INVALID_PARAMETER);
        return std::nullopt;
    }
    return parsed;
}

// The index of a live entry of that name (lock held).
std::optional<size_t> find_entry(const AtomTable& t, const std::u16string& text) {
    for (size_t i = 0; i < t.entries.size(); ++i)
        if (t.entries[i].refs && same_atom_name(t.entries[i].name, text))
            return i;
    return std::nullopt;
}

// An integer atom answers for itself; a name is handed to `on_text` with the table locked.
template <class F> Atom with_atom_name(AtomTable& t, const char16_t* name, F on_text) {
    const std::optional<AtomName> parsed = parse_atom_name(name);
    if (!parsed || parsed->integer)
        return parsed ? *parsed->integer : 0;
    std::lock_guard lock(t.mutex);
    return on_text(t, parsed->text);
}

// Counts one more use of the name, taking the lowest free number for a new one (lock held).
Atom add_name(AtomTable& t, const std::u16string& text) {
    if (const std::optional<size_t> i = find_entry(t, text)) {
        ++t.entries[*i].refs;
        return static_cast<Atom>(kFirstStringAtom + *i);
    }
    size_t free_slot = 0;
    while (free_slot < t.entries.size() && t.entries[free_slot].refs)
        ++free_slot;
    if (free_slot >= 0x10000u - kFirstStringAtom) {
        detail::set_last_error(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    if (free_slot == t.entries.size())
        t.entries.emplace_back();
    t.entries[free_slot] = AtomEntry{text, 1};
    return static_cast<Atom>(kFirstStringAtom + free_slot);
}

Atom add_atom(AtomTable& table, const char16_t* name) {
    return with_atom_name(table, name, add_name);
}

Atom find_atom(AtomTable& table, const char16_t* name) {
    return with_atom_name(table, name, [](AtomTable& t, const std::u16string& text) -> Atom {
        if (const std::optional<size_t> i = find_entry(t, text))
            return static_cast<Atom>(kFirstStringAtom + *i);
        detail::set_last_error(ERROR_FILE_NOT_FOUND);
        return 0;
    });
}

Atom delete_atom(AtomTable& t, Atom atom) {
    if (atom < kFirstStringAtom)
        return 0; // integer atoms are not counted
    std::lock_guard lock(t.mutex);
    const size_t i = atom - kFirstStringAtom;
    if (i >= t.entries.size() || !t.entries[i].refs) {
        detail::set_last_error(ERROR_INVALID_HANDLE);
        return atom;
    }
    if (--t.entries[i].refs == 0)
        t.entries[i].name.clear();
    return 0;
}

Uint atom_name(AtomTable& t, Atom atom, char16_t* buffer, int size) {
    std::u16string text;
    if (atom == 0) {
        detail::set_last_error(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (atom < kFirstStringAtom) {
        text = u"#" + [](Atom a) {
            std::u16string digits;
            do {
                digits.insert(digits.begin(), static_cast<char16_t>(u'0' + a % 10));
                a /= 10;
            } while (a);
            return digits;
        }(atom);
    } else {
        std::lock_guard lock(t.mutex);
        const size_t i = atom - kFirstStringAtom;
        if (i >= t.entries.size() || !t.entries[i].refs) {
            detail::set_last_error(ERROR_INVALID_HANDLE);
            return 0;
        }
        text = t.entries[i].name;
    }
    if (!buffer || size <= 0) {
        detail::set_last_error(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    const size_t n = std::min<size_t>(text.size(), static_cast<size_t>(size - 1));
    text.copy(buffer, n);
    buffer[n] = 0;
    return static_cast<Uint>(n);
}

} // namespace

Atom AddAtomW(const char16_t* name) {
    return add_atom(local_atoms(), name);
}

Atom FindAtomW(const char16_t* name) {
    return find_atom(local_atoms(), name);
}

Atom DeleteAtom(Atom atom) {
    return delete_atom(local_atoms(), atom);
}

Uint GetAtomNameW(Atom atom, char16_t* buffer, int size) {
    return atom_name(local_atoms(), atom, buffer, size);
}

Atom GlobalAddAtomW(const char16_t* name) {
    return add_atom(global_atoms(), name);
}

Atom GlobalFindAtomW(const char16_t* name) {
    return find_atom(global_atoms(), name);
}

Atom GlobalDeleteAtom(Atom atom) {
    return delete_atom(global_atoms(), atom);
}

Uint GlobalGetAtomNameW(Atom atom, char16_t* buffer, int size) {
    return atom_name(global_atoms(), atom, buffer, size);
}

Uint RegisterWindowMessageW(const char16_t* name) {
    // Any name, "#n" too, registers a message of its own; integer atoms are no names.
    const std::u16string text = name && !is_int_atom(name) ? name : u"";
    if (text.empty() || text.size() > kMaxAtomName) {
        detail::set_last_error(ERROR_INVALID_PARAMETER);
        return 0;
    }
    AtomTable& t = message_names();
    std::lock_guard lock(t.mutex);
    return add_name(t, text);
}

namespace detail {

size_t atoms_in_use() {
    size_t n = 0;
    for (AtomTable* t : {&local_atoms(), &global_atoms()}) {
        std::lock_guard lock(t->mutex);
        for (const AtomEntry& e : t->entries)
            n += e.refs > 0;
    }
    return n;
}

void clear_atoms() {
    for (AtomTable* t : {&local_atoms(), &global_atoms(), &message_names()}) {
        std::lock_guard lock(t->mutex);
        t->entries.clear();
    }
}

} // namespace detail

} // namespace plat::win
