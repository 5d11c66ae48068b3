// The compiled resource format: key and attribute records, the rule that
// decides which attribute values are written, the message-id twins of the
// text attributes, and the translation of the texts read back.
//
// Resource keys made from text are direct keys that hold just the values their
// resource gave (no keyclass, so no defaults to compare with). They are written
// with keyclass 0xFFFF, every value counting as given, and each attribute record
// carries its value type in one byte after its id so that it can be read back
// without a keyclass.
#include "ui/resources/manager/compiled_format.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "coretools/ctwcfun/ct_wcs.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/class.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/grid.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/msg/msg.h"
#include "ui/kernel/operations.h"
#include "ui/resources/db/db.h"
#include "ui/resources/db/detail/store.h"
#include "ui/resources/manager/compiled_buffer.h"
#include "ui/resources/manager/message_refs.h"
#include "ui/resources/manager/translations.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// Writes a tree of resource keys into a DBXdrBuffer and builds it again from one. WriteRecord and
// ReadRecord walk the same field order, so a change to one needs the same change in the other: a
// top record starts with a version and translation file names, and each record then holds its
// header, its attributes and its subkeys, nested. For classed keys the writer leaves out values
// equal to the class defaults, and the reader fills them in by walking the keyclass layout. Texts
// that are message references travel as ids under a second attribute id, the twin, and texts are
// translated once a key's values are in place.
constexpr uint16_t kDirect = 0xFFFF;
// Real resources nest a few levels; a hostile file could nest until the stack ends.
constexpr int kMaxDepth = 256;
// Void array elements take no bytes, so their count is bounded on its own.
constexpr int32_t kMaxVoidElements = 4096;

// Gives -1 for an attribute without a twin, which callers test with >= 0. Each pair here must also
// stand in PlainOf, or a twin record that was written could not be led back to its attribute.
int TwinOf(int name) {
    switch (name) {
    case uiattr::kLabel:
        return 455;
    case uiattr::kHelpText:
        return 456;
    case uiattr::kLabels:
        return 457;
    case uiattr::kItemHelpText:
        return 458;
    default:
        return -1;
    }
}

// An id that is not one of the four twins comes back unchanged, negative ones included, so callers
// must still check the range. IsTwin relies on this: 455 gives kLabel and differs, while kLabel
// gives itself.
int PlainOf(int id) {
    switch (id) {
    case 455:
        return uiattr::kLabel;
    case 456:
        return uiattr::kHelpText;
    case 457:
        return uiattr::kLabels;
    case 458:
        return uiattr::kItemHelpText;
    default:
        return id;
    }
}

bool IsTwin(int id) {
    return PlainOf(id) != id;
}

// Array kinds are the scalar kind plus 0x100, but there is none for Int8 or Int16. An unknown kind
// gives -1, which ReadScalar refuses.
int32_t TypeOfKind(int kind) {
    switch (kind) {
    case 1:
        return DB_Int32;
    case 2:
        return DB_Float;
    case 3:
        return DB_Ascii;
    case 4:
        return DB_Wchar;
    case 5:
        return DB_Void;
    case 6:
        return DB_Int1;
    case 7:
        return DB_Int8;
    case 8:
        return DB_Int16;
    case 0x101:
        return DB_IntArray;
    case 0x102:
        return DB_FloatArray;
    case 0x103:
        return DB_AsciiArray;
    case 0x104:
        return DB_WcharArray;
    case 0x105:
        return DB_VoidArray;
    case 0x106:
        return DB_Int1Array;
    default:
        return -1;
    }
}

// The range test needs the enum values from DB_IntArray to DB_VoidArray to stay together;
// DB_Int1Array is tested by itself.
bool IsArray(int32_t type) {
    return (type >= DB_IntArray && type <= DB_VoidArray) || type == DB_Int1Array;
}

// Arrays of integers count here as well, so a caller that wants scalars has to rule arrays out
// itself, as TypeAccepted does.
bool IsIntegerType(int32_t type) {
    return type == DB_Int32 || type == DB_Int1 || type == DB_Int8 || type == DB_Int16 ||
           type == DB_IntArray || type == DB_Int1Array;
}

// A value of a key as the records see it.
struct Value {
    DBHandle handle = DB_NULL_HANDLE;
    int32_t type = -1;
    int count = 0;
};

// A null key or a value not found gives type -1, count 0 and no handle. The accessors read that as
// 0 or empty text, so a missing default compares like a zero default and callers need no test of
// their own.
Value Find(DBHandle key, int name) {
    Value value;
    if (key == DB_NULL_HANDLE) {
        return value;
    }
    value.handle = db_value_by_name(key, name);
    int kind = 0;
    // When the value's kind cannot be had, the handle is dropped with the rest, so that a handle
    // is not passed on without the type that the accessors check before they read.
    if (value.handle == DB_NULL_HANDLE || !db_value_info_tsc(value.handle, &kind, nullptr, &value.count)) {
        return Value{};
    }
    value.type = TypeOfKind(kind);
    return value;
}

// Each accessor reads only values of its own kind, since a get method writes what its type holds; a value
// of another kind (or none) reads as 0 or the empty text.
int32_t IntAt(const Value& value, int position) {
    int32_t number = 0;
    if (value.handle != DB_NULL_HANDLE && IsIntegerType(value.type)) {
        db_inquire_value(value.handle, &number, position);
    }
    return number;
}

double FloatAt(const Value& value, int position) {
    double number = 0;
    if (value.handle != DB_NULL_HANDLE && (value.type == DB_Float || value.type == DB_FloatArray)) {
        db_inquire_value(value.handle, &number, position);
    }
    return number;
}

// The text is copied out, so the result does not depend on the value staying as it is while later
// calls change the key.
std::string TextAt(const Value& value, int position) {
    const bool text =
        value.handle != DB_NULL_HANDLE && (value.type == DB_Ascii || value.type == DB_AsciiArray);
    const char* got =
        text ? static_cast<const char*>(db_inquire_value(value.handle, nullptr, position)) : nullptr;
    return got ? got : "";
}

std::u16string WideAt(const Value& value, int position) {
    const bool text =
        value.handle != DB_NULL_HANDLE && (value.type == DB_Wchar || value.type == DB_WcharArray);
    const char16_t* got =
        text ? static_cast<const char16_t*>(db_inquire_value(value.handle, nullptr, position)) : nullptr;
    return got ? got : u"";
}

// This is the grid the value points at, not a copy. Callers here test or write it and must not
// free it, because the key still refers to it.
Grid* GridOf(const Value& value) {
    Grid* grid = nullptr;
    if (value.handle != DB_NULL_HANDLE && value.type == DB_Void) {
        db_inquire_value(value.handle, &grid, 0);
    }
    return grid;
}

// A handle that does not decode counts as direct, so Classed is false for it and the keyclass
// table is not indexed with a meaningless number.
uint16_t KeyclassOf(DBHandle handle) {
    const DBKey* key = db_decode_key(handle, nullptr);
    return key ? key->keyclass : kDirect;
}

bool Classed(DBHandle key) {
    return KeyclassOf(key) < DB_KC_DIRECT_CLASS;
}

// A negative class id means no class and gives no defaults; Find then reports each default as
// missing.
DBHandle DefaultsOf(int32_t class_id) {
    return class_id >= 0 ? _ui_krn_get_class_by_id(class_id & UI_CLASS_ID_MASK) : DB_NULL_HANDLE;
}

// A text array of Labels or ItemHelpText that holds both message references and plain texts.
bool Mixed(const Value& value) {
    bool references = false;
    bool plain = false;
    for (int e = value.count - 1; e >= 0; --e) {
        (_ui_msgref_parse(WideAt(value, e).c_str()) != 0 ? references : plain) = true;
    }
    // A text is a reference when _ui_msgref_parse gives a nonzero id. Reference, plain, reference
    // is mixed; three references are not, and neither is an empty array.
    return references && plain;
}

// The result is the number of records to write, not a yes or no. A mixed text array gives 2, one
// record for the plain texts and one for the ids. Elements are not compared with the default: an
// array of 3 equal to its default still gives 1, and an emptied array whose default holds 3 gives
// 1 so that the emptiness is kept.
int DiffArray(int name, const Value& mine, const Value& base, bool all) {
    if (mine.count == 0 && base.count == 0 && !all) {
        return 0;
    }
    if ((name == uiattr::kLabels || name == uiattr::kItemHelpText) && mine.count > 0 &&
        mine.type == DB_WcharArray) {
        return Mixed(mine) ? 2 : 1;
    }
    return 1;
}

int DiffScalar(const Value& mine, const Value& base) {
    switch (mine.type) {
    case DB_Int32:
    case DB_Int8:
    case DB_Int16:
        return IntAt(mine, 0) != IntAt(base, 0) ? 1 : 0;
    case DB_Int1:
        // Switches are compared by truth, since PutElement writes them as 0 or 1: a stored 2 and a
        // default of 1 are the same.
        return (IntAt(mine, 0) != 0) != (IntAt(base, 0) != 0) ? 1 : 0;
    case DB_Float: {
        const double a = FloatAt(mine, 0);
        const double b = FloatAt(base, 0);
        // The comparison is exact, so the smallest difference is written. A NaN differs from
        // itself and is written even when the default is NaN.
        return a != b ? 1 : 0;
    }
    case DB_Ascii:
        return TextAt(mine, 0) != TextAt(base, 0) ? 1 : 0;
    case DB_Wchar:
        return WideAt(mine, 0) != WideAt(base, 0) ? 1 : 0;
    default:
        return 0;
    }
}

// Puts one element or scalar of the value by its type; twin texts as message ids.
int PutElement(DBXdrBuffer* buffer, const Value& value, int e, bool twin, bool translate) {
    // The widths here must match ReadInteger and ReadArray. A lone Int1 takes one byte, but an
    // element of an Int1 array takes four, as the array reader gets all integer elements as 32-bit
    // numbers.
    switch (value.type) {
    case DB_Int32:
    case DB_IntArray:
    case DB_Int1Array:
        return db_xdr_put_int32(buffer, IntAt(value, e));
    case DB_Int1:
        return db_xdr_put_char(buffer, IntAt(value, e) != 0 ? 1 : 0);
    case DB_Int8:
        return db_xdr_put_char(buffer, IntAt(value, e));
    case DB_Int16:
        return db_xdr_put_int16(buffer, IntAt(value, e));
    case DB_Float:
    case DB_FloatArray:
        return db_xdr_put_double(buffer, FloatAt(value, e));
    case DB_Ascii:
    case DB_AsciiArray:
        return db_xdr_put_string(buffer, TextAt(value, e).c_str());
    case DB_Wchar:
    case DB_WcharArray: {
        const std::u16string text = WideAt(value, e);
        const int32_t id = _ui_msgref_parse(text.c_str());
        if (twin) {
            // A plain text inside a twin array is written as id 0, which tells TwinText to keep
            // the text from the plain record before it.
            return db_xdr_put_int32(buffer, id);
        }
        // Written plainly beside its twin, a reference leaves an empty text for the twin to fill.
        return db_xdr_put_wstring(buffer, !translate && id != 0 ? u"" : text.c_str());
    }
    default:
        return 1;
    }
}

// Stores a value read from the file, replacing one the key had.
bool Store(DBHandle key, int name, int32_t type, const void* source, int count) {
    // A direct key loses its old value before the new one is added, which is how a twin record
    // replaces the plain record of a mixed array. On a classed key the value is part of the
    // keyclass layout, so it is not deleted.
    if (!Classed(key) && db_value_by_name(key, name) != DB_NULL_HANDLE && !db_del_value(key, name)) {
        return false;
    }
    return db_add_value(key, name, type, source, count) != DB_NULL_HANDLE;
}

// These are lower bounds used to judge a count before anything is allocated. A text can be its
// zero byte alone, hence 1; with 10 bytes left, a float array of 2 is refused because it needs 16.
int32_t MinimumElementBytes(int32_t type) {
    switch (type) {
    case DB_FloatArray:
        return 8;
    case DB_AsciiArray:
    case DB_WcharArray:
        return 1;
    default:
        return 4;
    }
}

// Gets a string of the buffer into text, with the getter of its width.
template <typename Char>
bool GetText(DBXdrBuffer* buffer, std::basic_string<Char>* text, int (*get)(DBXdrBuffer*, Char**)) {
    // The getter hands over an owned copy, which is freed once its text is taken. When the getter
    // fails, text keeps what it held, and ReadScalar stores nothing.
    Char* read = nullptr;
    if (!get(buffer, &read)) {
        return false;
    }
    *text = read;
    freemem(read);
    return true;
}

// The text a message id read for a twin stands for; 0 keeps the plain text when there is one.
std::u16string TwinText(int32_t id, const std::u16string* plain) {
    if (id != 0) {
        return _ui_msgref_text(id);
    }
    return plain ? *plain : u"";
}

// Builds the whole array in local vectors and stores it in one step, so a record that breaks off
// halfway leaves the key's value as it was. Without a record, count and elements come from the
// class default.
int ReadArray(DBXdrBuffer* buffer, int id, int32_t type, DBHandle key, DBHandle defaults, bool present) {
    static const char* const op = "db_read_attr_information_from_file";
    const int name = PlainOf(id);
    const bool twin = id != name;
    const Value base = Find(defaults, name);
    // For a twin, this is what the key holds now, which is the plain record's texts when the array
    // was mixed. It has to be looked up before Store replaces it.
    const Value plain = twin ? Find(key, name) : Value{};
    int32_t count = base.count;
    if (present && !db_xdr_get_int32(buffer, &count)) {
        return 0;
    }
    // The product is taken in 64 bits, since a count of 0x40000000 times 4 would wrap in 32. Void
    // elements use no bytes, so the bytes left say nothing about them and a fixed limit serves
    // instead.
    const bool bounded = type == DB_VoidArray
                             ? count <= kMaxVoidElements
                             : int64_t(count) * MinimumElementBytes(type) <= db_xdr_left(buffer);
    // A negative count passes the size test, its product being below any number of bytes left, so
    // it is refused here before it can size a vector.
    if (count < 0 || (present && !bounded)) {
        return 0;
    }
    std::vector<int32_t> ints;
    std::vector<double> floats;
    std::vector<std::string> texts;
    std::vector<std::u16string> wides;
    for (int32_t w = 0; w < count; ++w) {
        if (!present) {
            if (type == DB_AsciiArray) {
                texts.push_back(TextAt(base, w));
            } else if (type == DB_WcharArray) {
                wides.push_back(WideAt(base, w));
            } else if (type == DB_FloatArray) {
                floats.push_back(FloatAt(base, w));
            } else {
                ints.push_back(IntAt(base, w));
            }
            continue;
        }
        int32_t number = 0;
        double real = 0;
        // A twin's elements are 32-bit ids even though the value's type is a text array, so this
        // test has to come before the one for wide texts.
        if (IsIntegerType(type) || (twin && type == DB_WcharArray)) {
            if (!db_xdr_get_int32(buffer, &number)) {
                return 0;
            }
            ints.push_back(number);
            if (type == DB_WcharArray) {
                // The plain texts are used only when both records have the same length. Plain
                // texts {"", "Open"} with ids {7, 0} give the text of message 7 and then "Open".
                const std::u16string kept = WideAt(plain, w);
                wides.push_back(TwinText(number, plain.count == count ? &kept : nullptr));
            }
        } else if (type == DB_FloatArray) {
            if (!db_xdr_get_double(buffer, &real)) {
                return 0;
            }
            floats.push_back(real);
        } else if (type == DB_AsciiArray) {
            if (!GetText(buffer, &texts.emplace_back(), db_xdr_get_string)) {
                return 0;
            }
        } else if (type == DB_WcharArray) {
            if (!GetText(buffer, &wides.emplace_back(), db_xdr_get_wstring)) {
                return 0;
            }
        }
    }
    const void* source = nullptr;
    // Pointers are gathered only after the text vectors are complete. Taken while the vectors
    // still grew, they could point into strings that had since moved.
    std::vector<const char*> text_pointers;
    std::vector<const char16_t*> wide_pointers;
    // Void arrays come back as that many null pointers, because the file holds just their count.
    std::vector<void*> voids(static_cast<size_t>(count), nullptr);
    switch (type) {
    case DB_FloatArray:
        source = floats.data();
        break;
    case DB_AsciiArray:
        for (const std::string& text : texts) {
            text_pointers.push_back(text.c_str());
        }
        source = text_pointers.data();
        break;
    case DB_WcharArray:
        for (const std::u16string& text : wides) {
            wide_pointers.push_back(text.c_str());
        }
        source = wide_pointers.data();
        break;
    case DB_VoidArray:
        source = voids.data();
        break;
    default:
        source = ints.data();
        break;
    }
    if (!Store(key, name, type, source, count)) {
        _ui_msg_error(4, "%s Couldn't allocate xar", op);
        return 0;
    }
    return 1;
}

// An integer scalar by its width: Int1 as 0 or 1, Int8 a signed byte, Int16 two bytes, else four.
bool ReadInteger(DBXdrBuffer* buffer, int32_t type, int32_t* number) {
    // One byte serves both types, but Int8 gets its sign back: FF reads as -1 for Int8 and as 1
    // for Int1.
    if (type == DB_Int1 || type == DB_Int8) {
        unsigned char byte = 0;
        if (!db_xdr_get_char(buffer, &byte)) {
            return false;
        }
        *number = type == DB_Int1 ? int32_t(byte != 0) : int32_t(int8_t(byte));
        return true;
    }
    if (type == DB_Int16) {
        int16_t half = 0;
        if (!db_xdr_get_int16(buffer, &half)) {
            return false;
        }
        *number = half;
        return true;
    }
    return db_xdr_get_int32(buffer, number) != 0;
}

// Starts from the class default and replaces it when a record is present, so for numbers and texts
// a value is stored in both cases. The id may be a twin, while the value is stored under its plain
// name.
int ReadScalar(DBXdrBuffer* buffer, int id, int32_t type, DBHandle key, DBHandle defaults, bool present) {
    static const char* const op = "db_read_attr_information_from_file";
    const int name = PlainOf(id);
    const bool twin = id != name;
    const Value base = Find(defaults, name);
    if (type == DB_Void) {
        // Without a record nothing is stored, so the key does not come to point at the class's own
        // grid.
        if (!present) {
            return 1;
        }
        // Layout is the one void value that the writer gives content to, so a record for another
        // cannot be read.
        if (name != uiattr::kLayout) {
            return 0;
        }
        // A record gives its layout once: storing a second would drop the first grid unfreed.
        Grid* held = nullptr;
        if (db_value_by_name(key, name) != DB_NULL_HANDLE && db_inquire_value_by_name(key, name, &held, 0) &&
            held != nullptr) {
            return 0;
        }
        auto* grid = static_cast<Grid*>(getmem_null(sizeof(Grid)));
        if (!grid) {
            _ui_msg_error(4, "%s Couldn't allocate ui_grid_t", op);
            return 0;
        }
        // The grid is cleared before it is filled because a failed read frees it, and
        // _ui_free_grid must then find zeros rather than stray pointers.
        std::memset(grid, 0, sizeof *grid);
        // The value holds the pointer itself, hence &grid. Until Store succeeds this method owns
        // the grid and frees it on failure; afterwards the key refers to it.
        if (!_ui_grid_read_grid_information_from_file(grid, buffer) || !Store(key, name, type, &grid, 1)) {
            _ui_free_grid(grid);
            return 0;
        }
        return 1;
    }
    // A twin text arrives as a 32-bit id, which ReadInteger gets through its last case. A twin id
    // is passed only for a record that is present, so the number taken from the default does not
    // matter there.
    if (IsIntegerType(type) || (twin && type == DB_Wchar)) {
        int32_t number = IntAt(base, 0);
        if (present && !ReadInteger(buffer, type, &number)) {
            return 0;
        }
        if (type == DB_Wchar) {
            // Only arrays can be mixed, so no plain record comes before a scalar twin and id 0
            // gives the empty text.
            const std::u16string text = TwinText(number, nullptr);
            return Store(key, name, type, text.c_str(), 1) ? 1 : 0;
        }
        return Store(key, name, type, db_int(number), 1) ? 1 : 0;
    }
    if (type == DB_Float) {
        double number = FloatAt(base, 0);
        if (present && !db_xdr_get_double(buffer, &number)) {
            return 0;
        }
        return Store(key, name, type, &number, 1) ? 1 : 0;
    }
    if (type == DB_Ascii) {
        // The default stands in when there is no record. With one, a failed get stops the
        // expression before Store is reached.
        std::string text = TextAt(base, 0);
        return (!present || GetText(buffer, &text, db_xdr_get_string)) &&
                       Store(key, name, type, text.c_str(), 1)
                   ? 1
                   : 0;
    }
    if (type == DB_Wchar) {
        std::u16string text = WideAt(base, 0);
        return (!present || GetText(buffer, &text, db_xdr_get_wstring)) &&
                       Store(key, name, type, text.c_str(), 1)
                   ? 1
                   : 0;
    }
    return 0;
}

int ReadValue(DBXdrBuffer* buffer, int id, int32_t type, DBHandle key, DBHandle defaults, bool present) {
    return IsArray(type) ? ReadArray(buffer, id, type, key, defaults, present)
                         : ReadScalar(buffer, id, type, key, defaults, present);
}

// Gives a top key that the caller made without values the data block of the keyclass read for it.
bool BecomeClassed(DBHandle handle, uint16_t keyclass) {
    DBKey* key = db_decode_key(handle, nullptr);
    DBStore& store = db_store();
    // The keyclass number comes from the file and indexes the store's array below, so it must be
    // under the count first.
    if (!key || keyclass >= store.keyclass_count) {
        return false;
    }
    if (key->keyclass == keyclass) {
        return true;
    }
    // Only a direct key without values may change, since the values it held would be freed below
    // and lost.
    if (key->keyclass != DB_KC_DIRECT || key->value_count != 0) {
        return false;
    }
    const DBKeyClass& klass = store.keyclasses[keyclass];
    // The block is allocated before the old values are freed, so a failure here leaves the key as
    // it was.
    void* block = getmem_null(klass.data_size);
    if (!block) {
        _ui_msg_error(4, "%s: Error allocating buffer memory", "db_read_key_information_from_file");
        return false;
    }
    // The block holds 32-bit references to address cells for texts and arrays. They must start as
    // 0, or the first store would follow stray numbers to cells of other values.
    std::memset(block, 0, klass.data_size);
    db_note_structure_change();
    db_free_key_values(key);
    key->values = block;
    key->value_count = int16_t(klass.value_count);
    key->keyclass = keyclass;
    return true;
}

// Reads the attribute records of a classed key: one record per value that differs from its default,
// in the keyclass's layout order; every other value takes its default.
int ReadClassedAttributes(DBXdrBuffer* buffer, DBHandle key, DBHandle defaults, int32_t count) {
    static const char* const op = "db_read_key_information_from_file";
    // The id of the next record, read ahead of its turn; -1 when none is waiting. consumed counts
    // the ids read so far and stops the read-ahead at count, where the subkey count follows.
    int16_t pending = -1;
    int32_t consumed = 0;
    if (count > 0) {
        if (!db_xdr_get_int16(buffer, &pending)) {
            return 0;
        }
        consumed = 1;
    }
    const int values = db_num_values(key);
    // Suppose the layout is A, B, C and the file holds one record, for C. pending is C from the
    // start, so A and B take their defaults without touching the buffer, then C matches and is
    // read.
    for (int i = 0; i < values; ++i) {
        int name = 0;
        db_value_info_name(db_value_by_index(key, i), &name);
        if (name >= DB_MAX_VALUE_NAME) {
            _ui_msg_error(4, "%s: Wrong attr %d", op, name);
            return 0;
        }
        // A twin waiting for this attribute is handed on under its own id, so that the reader gets
        // numbers and not texts. Otherwise the plain name is used, and it matches pending only if
        // its own record is next.
        const int id = pending >= 0 && pending != name && PlainOf(pending) == name ? pending : name;
        const bool present = id == pending;
        if (!db_read_attr_information_from_file(buffer, id, key, defaults, present ? 1 : 0)) {
            return 0;
        }
        if (!present) {
            continue;
        }
        pending = -1;
        if (consumed < count) {
            if (!db_xdr_get_int16(buffer, &pending)) {
                return 0;
            }
            ++consumed;
            // A mixed array's twin record follows its plain record.
            if ((pending == 457 && id == uiattr::kLabels) ||
                (pending == 458 && id == uiattr::kItemHelpText)) {
                // Stepping back visits the same attribute again, now with its twin waiting.
                // Without it the loop would move on to the next name and the twin would never
                // match.
                --i;
            }
        }
    }
    // A record the layout order never reached would shift everything after it.
    return pending < 0 ? 1 : 0;
}

// The value type a direct key's record must carry: that of the class's default, else the attribute
// table's, so that no value is read with a type its users do not expect (-1: none is acceptable).
int32_t ExpectedType(int name, DBHandle defaults) {
    const Value base = Find(defaults, name);
    if (base.handle != DB_NULL_HANDLE) {
        return base.type;
    }
    int kind = -1;
    // The kind reported by the kernel is used directly as a value type, so it must lie within the
    // type table. A result of -1 matches no record, because the type byte read from the file is 0
    // to 255.
    return _ui_krn_attr_kind(name, &kind) == 0 && kind >= 0 && kind < DB_TYPE_COUNT ? kind : -1;
}

// The resource text stores every integer and switch as Int32, whatever width its class keeps, so
// an integer scalar stands where an integer scalar is expected.
bool TypeAccepted(int32_t written, int32_t expected) {
    // An Int32 record is accepted where the class keeps an Int8, but an Int32 array is not
    // accepted for an Int32. The value is then read with the width of the written type.
    const auto scalar = [](int32_t type) { return IsIntegerType(type) && !IsArray(type); };
    return written == expected || (scalar(written) && scalar(expected));
}

int ReadDirectAttributes(DBXdrBuffer* buffer, DBHandle key, DBHandle defaults, int32_t count) {
    // Records of a direct key name themselves, so any order will do and no defaults are filled in.
    // The defaults passed on serve only to find the type each record must have.
    for (int32_t i = 0; i < count; ++i) {
        int16_t id = 0;
        if (!db_xdr_get_int16(buffer, &id) || id < 0 ||
            !db_read_attr_information_from_file(buffer, id, key, defaults, 1)) {
            return 0;
        }
    }
    return 1;
}

// For a top record key is given and parent is unused; for a nested one parent is given and the key
// is made here. The steps depend on their order: header, values, class set-up, translation,
// subkeys, and last the commands, which are resolved when the whole subtree exists.
int ReadRecord(DBHandle key, DBHandle parent, DBXdrBuffer* buffer, bool top, bool placeholder, int depth) {
    static const char* const op = "db_read_key_information_from_file";
    if (depth > kMaxDepth) {
        return 0;
    }
    if (top) {
        int32_t version = 0;
        if (!db_xdr_get_int32(buffer, &version)) {
            _ui_msg_error(4, "%s: Failed to read version number", op);
            return 0;
        }
        // The version comes first so that a file of another version is refused before the rest,
        // whose layout may differ, is interpreted.
        if (version != db_get_version()) {
            _ui_msg_error(1, "Wrong compiled resource version %d - file version %d - Abort loading", version,
                          db_get_version());
            return 0;
        }
    }
    int32_t signature = 0;
    if (!db_xdr_get_int32(buffer, &signature) || signature != DB_COMPILED_SIGNATURE) {
        _ui_msg_error(4, "%s: signature error", op);
        return 0;
    }
    int32_t names = 0;
    // Each name takes at least its zero byte, so a count above the bytes left cannot be true. For
    // a nested record names stays 0 and the loop below does nothing.
    if (top && (!db_xdr_get_int32(buffer, &names) || names < 0 || names > db_xdr_left(buffer))) {
        return 0;
    }
    for (int32_t i = 0; i < names; ++i) {
        char* name = nullptr;
        if (!db_xdr_get_string(buffer, &name)) {
            return 0;
        }
        _ui_trans_add_file(name);
        freemem(name);
    }
    int32_t class_id = 0;
    if (!db_xdr_get_int32(buffer, &class_id)) {
        _ui_msg_error(4, "%s: class_id error", op);
        return 0;
    }
    char* name = nullptr;
    int16_t keyclass = 0;
    int32_t index = 0;
    if (!db_xdr_get_string(buffer, &name)) {
        return 0;
    }
    // Copying the name and freeing the buffer's copy at once means the many early returns below
    // have nothing to release.
    const std::string key_name = name;
    freemem(name);
    if (!db_xdr_get_int16(buffer, &keyclass) || !db_xdr_get_int32(buffer, &index)) {
        return 0;
    }
    // The keyclass travels as a signed 16-bit number: a direct key's FF FF is read as -1 and
    // becomes 0xFFFF again here.
    const uint16_t number = uint16_t(keyclass);
    if (number == DB_KC_DIRECT_CLASS) {
        _ui_msg_error(4, "%s: DBValue information", op);
        return 0;
    }
    if (!top) {
        // A nested key is made with its keyclass from the start, whereas a top key already exists
        // and is converted by BecomeClassed. A top placeholder keeps the keyclass it has, as no
        // values follow for it.
        key = db_add_key_by_handle(parent, key_name.c_str(), number == kDirect ? DB_DIRECT_KEY : number);
        if (key == DB_NULL_HANDLE) {
            return 0;
        }
    } else if (!placeholder && number != kDirect && !BecomeClassed(key, number)) {
        return 0;
    }
    if (!placeholder) {
        int32_t count = 0;
        // The smallest attribute record is a 2-byte id and 1 more byte. With 10 bytes left a count
        // of 4 needs 12 and is refused before any record is read.
        if (!db_xdr_get_int32(buffer, &count) || count < 0 || int64_t(count) * 3 > db_xdr_left(buffer)) {
            return 0;
        }
        const int read = Classed(key) ? ReadClassedAttributes(buffer, key, DefaultsOf(class_id), count)
                                      : ReadDirectAttributes(buffer, key, DefaultsOf(class_id), count);
        // The defaults were chosen by the header's class, so the key must be of that class.
        if (!read || _ui_krn_get_class_id(key) != class_id) {
            return 0;
        }
    }
    // A direct key is written from a key built from text, which its class set up as it was built: it
    // holds the set-up's values already. A classed key is set up now.
    if (Classed(key) && _ui_krn_init_resource(key, DB_NULL_HANDLE) == -1) {
        return 0;
    }
    if (!placeholder && !dbkey_fix_translations(key)) {
        return 0;
    }
    int32_t subkeys = 0;
    // The smallest subkey record: signature, class id, empty name, keyclass, index, counts.
    if (!db_xdr_get_int32(buffer, &subkeys) || subkeys < 0 || int64_t(subkeys) * 23 > db_xdr_left(buffer)) {
        return 0;
    }
    for (int32_t i = 0; i < subkeys; ++i) {
        // The new key becomes the parent of the nested records. Subkeys are always read in full,
        // even below a placeholder, as WriteRecord writes them.
        if (!ReadRecord(DB_NULL_HANDLE, key, buffer, false, false, depth + 1)) {
            return 0;
        }
    }
    // A command that cannot be found was reported; the resource still reads.
    if (!placeholder) {
        (void)_ui_krn_resolve_key_commands(key);
    }
    return 1;
}

// The entry checks of the key writer and reader, each failure reported under the caller's name.
bool KeyAndBufferGiven(const char* op, DBHandle key, const DBXdrBuffer* buffer) {
    if (!buffer) {
        _ui_msg_error(4, "%s: NULL file pointer", op);
        return false;
    }
    if (!db_decode_key(key, nullptr)) {
        _ui_msg_error(4, "%s: NULL DBKey pointer", op);
        return false;
    }
    return true;
}

// Puts the fields in the order ReadRecord gets them. A placeholder leaves out the attribute count
// as well as the attributes, so reader and writer must be given the same flag; the file does not
// say which form it holds.
int WriteRecord(DBHandle key, DBXdrBuffer* buffer, bool top, bool placeholder, const char* const* names,
                int32_t name_count) {
    static const char* const op = "db_write_key_information_to_file";
    if (!KeyAndBufferGiven(op, key, buffer)) {
        return 0;
    }
    if ((top && !db_xdr_put_int32(buffer, db_get_version())) ||
        !db_xdr_put_int32(buffer, DB_COMPILED_SIGNATURE)) {
        _ui_msg_error(4, "%s: Failed to write version number", op);
        return 0;
    }
    if (top) {
        // The count is written even without names, as 0, because the reader expects it in each top
        // record.
        if (!db_xdr_put_int32(buffer, names ? name_count : 0)) {
            return 0;
        }
        for (int32_t i = 0; names && i < name_count; ++i) {
            if (!db_xdr_put_string(buffer, names[i])) {
                return 0;
            }
        }
    }
    const int32_t class_id = _ui_krn_get_class_id(key);
    if (!db_xdr_put_int32(buffer, class_id)) {
        _ui_msg_error(4, "%s: class_id error", op);
        return 0;
    }
    const uint16_t keyclass = KeyclassOf(key);
    if (!db_xdr_put_string(buffer, db_key_name(key)) || !db_xdr_put_int16(buffer, keyclass) ||
        !db_xdr_put_int32(buffer, db_key_index(key))) {
        return 0;
    }
    if (!placeholder) {
        if (keyclass == DB_KC_DIRECT_CLASS) {
            _ui_msg_error(4, "%s: DBValue information", op);
            return 0;
        }
        // A direct key is compared with nothing, so its values all count as given; a classed key
        // needs its class's defaults.
        const DBHandle defaults = Classed(key) ? DefaultsOf(class_id) : DB_NULL_HANDLE;
        const int count = db_count_diff_attr_in_key(key, defaults);
        if (!db_xdr_put_int32(buffer, count < 0 ? 0 : count)) {
            return 0;
        }
        for (int i = 0; i < db_num_values(key); ++i) {
            int name = 0;
            db_value_info_name(db_value_by_index(key, i), &name);
            if (name >= DB_MAX_VALUE_NAME) {
                _ui_msg_error(4, "%s: Wrong attr %d", op, name);
                return 0;
            }
            // The same test produced the count written above. The two must agree, since the reader
            // uses the count to find where the records end.
            const int diff = db_is_diff_attr(name, key, defaults);
            if (diff == -1) {
                _ui_msg_error(4, "%s: Error count attr %d", op, name);
                return 0;
            }
            // A result of 2 asks for the mixed form, which writes two records in this one call.
            if (diff != 0 && !db_write_attr_information_to_file(buffer, name, key, diff == 2 ? 1 : 0, 1)) {
                return 0;
            }
        }
    }
    if (!db_xdr_put_int32(buffer, db_num_subkeys(key))) {
        return 0;
    }
    for (DBHandle child = db_first_subkey(key); child != DB_NULL_HANDLE; child = db_next_subkey(key, child)) {
        if (!WriteRecord(child, buffer, false, false, nullptr, 0)) {
            return 0;
        }
    }
    return 1;
}

// Translates one wide text in place; false when the translation failed.
bool FixText(const char* component, int name, DBHandle item_key, int position, std::u16string& text) {
    const int32_t length = static_cast<int32_t>(text.size());
    // The text is handed over in a block of the store's allocator, because the translator gets the
    // address of the pointer and may put another block in its place.
    auto* owned = static_cast<char16_t*>(getmem_null((length + 1) * int32_t(sizeof(char16_t))));
    if (!owned) {
        return false;
    }
    std::memcpy(owned, text.c_str(), (text.size() + 1) * sizeof(char16_t));
    char16_t* slot = owned;
    const int fixed = _ui_trans_fix_value(component, name, item_key, position, &slot);
    text = slot ? slot : u"";
    // It is slot that is freed, not owned, since after the call slot is the block in use. The text
    // has been copied out by then.
    freemem(slot);
    return fixed == 1;
}

} // namespace

// Tells how many records the value needs: 0 for none, 1, or 2 for a mixed text array, and -1 for
// an error. Both the count and the writing rest on this answer.
int db_is_diff_attr(int attribute, DBHandle key, DBHandle defaults) {
    // A value that lives on a parent is not this key's own to write, and the -1 makes WriteRecord
    // give up the whole record.
    if (db_value_on_parent(key, attribute)) {
        return -1;
    }
    const Value mine = Find(key, attribute);
    if (mine.handle == DB_NULL_HANDLE) {
        _ui_msg_error(4, "%s: Wrong offset", "db_is_diff_attr");
        return -1;
    }
    // This test comes before the one for direct keys, so resource hints are left out for them too.
    if (attribute == uiattr::kResourceHints) {
        return 0;
    }
    // A direct key holds just what its resource gave, so each of its values is written.
    const bool all = !Classed(key);
    // Pointers mean nothing in a file. Only a layout with a grid has a written form, so other void
    // values count as no record, matching what the attribute writer does with them.
    if (mine.type == DB_Void) {
        return attribute == uiattr::kLayout && GridOf(mine) ? 1 : 0;
    }
    const Value base = Find(defaults, attribute);
    if (IsArray(mine.type)) {
        // An array is skipped only when both it and its default are empty and the key is classed.
        return mine.count != base.count || mine.count > 0 || all ? DiffArray(attribute, mine, base, all) : 0;
    }
    return all ? 1 : DiffScalar(mine, base);
}

int db_count_diff_attr_in_key(DBHandle key, DBHandle defaults) {
    static const char* const op = "db_count_diff_attr_in_key";
    if (!db_decode_key(key, nullptr)) {
        _ui_msg_error(4, "%s: NULL DBKey pointer", op);
        return -1;
    }
    // Without defaults each value of a classed key would be compared with zero, and the omitted
    // ones would take different values when read, so this is an error.
    if (Classed(key) && defaults == DB_NULL_HANDLE) {
        _ui_msg_error(4, "%s: NULL DBKey class pointer", op);
        return -1;
    }
    int count = 0;
    for (int i = 0; i < db_num_values(key); ++i) {
        int name = 0;
        db_value_info_name(db_value_by_index(key, i), &name);
        if (name >= DB_MAX_VALUE_NAME) {
            _ui_msg_error(4, "%s: Wrong attr %d", op, name);
            return -1;
        }
        const int diff = db_is_diff_attr(name, key, defaults);
        if (diff == -1) {
            _ui_msg_error(4, "%s: Error count attr %d", op, name);
            return -1;
        }
        // Adding the result itself makes this a count of records, not of values: results of 0, 1,
        // 2 and 1 give 4.
        count += diff;
    }
    return count;
}

// Writes one attribute as id, type byte for a direct key, count for an array, then the elements.
// With translate set, references go out as ids under the twin; with it clear, the plain attribute
// is written.
int db_write_attr_information_to_file(DBXdrBuffer* buffer, int attribute, DBHandle key, int mixed,
                                      int translate) {
    static const char* const op = "db_write_attr_information_to_file";
    const Value value = Find(key, attribute);
    if (value.handle == DB_NULL_HANDLE) {
        _ui_msg_error(4, "%s: Wrong offset", op);
        return 0;
    }
    int id = translate && TwinOf(attribute) >= 0 ? TwinOf(attribute) : attribute;
    if (IsTwin(id)) {
        if (mixed) {
            // The plain record goes first, since the reader merges the ids into texts it already
            // holds. Labels of a reference to message 7 and "Open" give a plain record {"",
            // "Open"} and then a twin record {7, 0}. The inner call has translate 0, so it picks
            // no twin and does not recurse again.
            if (!db_write_attr_information_to_file(buffer, attribute, key, 0, 0)) {
                return 0;
            }
        } else if (value.count == 0 || _ui_msgref_parse(WideAt(value, 0).c_str()) == 0) {
            // An array that is not mixed is all references or all plain, so its first element
            // decides for the rest. An empty array has no ids to write and stays under its plain
            // attribute.
            id = attribute;
        }
    }
    const bool twin = IsTwin(id);
    const bool typed = !Classed(key);
    if (value.type == DB_Void) {
        const Grid* grid = GridOf(value);
        if (attribute != uiattr::kLayout || !grid) {
            // Nothing is written and that is no failure, in step with db_is_diff_attr, which
            // counts no record for such a value.
            return 1;
        }
        return db_xdr_put_int16(buffer, uiattr::kLayout) && (!typed || db_xdr_put_char(buffer, DB_Void)) &&
               _ui_grid_write_grid_information_to_file(grid, buffer);
    }
    if (!db_xdr_put_int16(buffer, id) || (typed && !db_xdr_put_char(buffer, value.type))) {
        return 0;
    }
    if (!IsArray(value.type)) {
        return PutElement(buffer, value, 0, twin, translate != 0);
    }
    if (!db_xdr_put_int32(buffer, value.count)) {
        return 0;
    }
    // For a void array the count is the whole content; the reader makes null pointers from it.
    for (int e = 0; value.type != DB_VoidArray && e < value.count; ++e) {
        if (!PutElement(buffer, value, e, twin, translate != 0)) {
            return 0;
        }
    }
    return 1;
}

int db_read_attr_information_from_file(DBXdrBuffer* buffer, int attribute, DBHandle key, DBHandle defaults,
                                       int present) {
    static const char* const op = "db_read_attr_information_from_file";
    const int name = PlainOf(attribute);
    if (!buffer || name < 0 || name >= DB_MAX_VALUE_NAME) {
        return 0;
    }
    if (!Classed(key)) {
        unsigned char type = 0;
        // A direct key has no layout to give the type, so the byte in the record does, and it is
        // checked against what the class or the attribute table expects before it chooses how to
        // read.
        if (!present || !db_xdr_get_char(buffer, &type) || !TypeAccepted(type, ExpectedType(name, defaults))) {
            return 0;
        }
        return ReadValue(buffer, attribute, type, key, DB_NULL_HANDLE, true);
    }
    // Storing under such a name would reach a value that belongs to the parent, so the record is
    // refused.
    if (db_value_on_parent(key, name)) {
        return 0;
    }
    const Value target = Find(key, name);
    if (target.handle == DB_NULL_HANDLE) {
        _ui_msg_error(4, "%s: Wrong offset", op);
        return 0;
    }
    // The type comes from the key's own layout, not from the file, so a classed key's record
    // cannot change it.
    return ReadValue(buffer, attribute, target.type, key, defaults, present != 0);
}

int db_write_key_information_to_file(DBHandle key, DBXdrBuffer* buffer, int top, int placeholder,
                                     const char* const* names, int32_t name_count) {
    const int written = WriteRecord(key, buffer, top != 0, placeholder != 0, names, name_count);
    // A put that failed inside an attribute is not always looked at; the buffer remembers it.
    return written == 1 && buffer && !buffer->failed ? 1 : 0;
}

int db_read_key_information_from_file(DBHandle key, DBXdrBuffer* buffer, int32_t, int top, int placeholder) {
    static const char* const op = "db_read_key_information_from_file";
    if (!KeyAndBufferGiven(op, key, buffer)) {
        return 0;
    }
    // When top is set, key is filled in itself; otherwise it is the parent under which a new
    // subkey is made, and placeholder has no effect.
    return top ? ReadRecord(key, DB_NULL_HANDLE, buffer, true, placeholder != 0, 0)
               : ReadRecord(DB_NULL_HANDLE, key, buffer, false, false, 0);
}

// The four bytes are consumed. A top record read from the same buffer afterwards would miss its
// version, so the caller needs a buffer at the start again.
int db_read_compiled_file_version(DBXdrBuffer* buffer) {
    static const char* const op = "db_read_compiled_file_version";
    if (!buffer) {
        _ui_msg_error(4, "%s: NULL file pointer", op);
        return -1;
    }
    int32_t version = 0;
    if (!db_xdr_get_int32(buffer, &version)) {
        _ui_msg_error(4, "%s: Failed to read version number", op);
        return -1;
    }
    return version;
}

int dbkey_fix_translations(DBHandle key) {
    static const char* const op = "dbkey_fix_translations";
    if (!db_decode_key(key, nullptr)) {
        _ui_msg_error(4, "%s: NULL DBKey pointer", op);
        return 0;
    }
    const std::string component = db_key_name(key) ? db_key_name(key) : "";
    // With the kernel's help-hint marking on, the first label is shown before the help text.
    const bool mark = _ui_help_label_option() != 0;
    bool labelled = false;
    std::u16string label;
    for (int i = 0; i < db_num_values(key); ++i) {
        int name = 0;
        db_value_info_name(db_value_by_index(key, i), &name);
        if (name >= DB_MAX_VALUE_NAME) {
            _ui_msg_error(4, "%s: Wrong attr %d", op, name);
            return 0;
        }
        const Value value = Find(key, name);
        const char* attribute = _ui_krn_attr_name(key, name);
        // Only the key's own wide texts are translated. Attributes whose name starts with an
        // underscore are passed over, as are values held by a parent.
        if ((value.type != DB_Wchar && value.type != DB_WcharArray) || !attribute || attribute[0] == '_' ||
            db_value_on_parent(key, name)) {
            continue;
        }
        const bool array = value.type == DB_WcharArray;
        if (mark && !labelled && name == uiattr::kLabel) {
            label = WideAt(value, 0);
            labelled = true;
        }
        for (int e = 0; e < (array ? value.count : 1); ++e) {
            std::u16string text = WideAt(value, e);
            const std::u16string before = text;
            // Array elements are looked up with the key and their position, scalars with no key
            // and position 0, so the two must not be mixed up when this call is changed.
            if (!FixText(component.c_str(), name, array ? key : DB_NULL_HANDLE, array ? e : 0, text)) {
                return 0;
            }
            // The value is written back only when the text changed, which spares the store a write
            // for each text without a translation.
            if (text != before && !db_modify_value(value.handle, text.c_str(), e)) {
                return 0;
            }
        }
    }
    // This waits until the loop is over, so that the help text is already translated whatever the
    // attribute order, and a help text added here does not change the values being walked.
    if (labelled) {
        // The label goes through the session's 8-bit text, as the help-hint format takes it.
        char* narrow = ct_wcs_to_mbs_dup(label.c_str());
        char16_t* wide = ct_mbs_to_wcs_dup(narrow ? narrow : "");
        // A label "Open" and a help text "Opens a file" give "<Open>Opens a file". A key without
        // help text ends up with "<Open>" alone.
        const std::u16string marked = u"<" + std::u16string(wide ? wide : u"") + u">" + WideAt(Find(key, uiattr::kHelpText), 0);
        freemem(wide);
        freemem(narrow);
        const DBHandle help = db_value_by_name(key, uiattr::kHelpText);
        // An existing help text is changed in place through its handle; a key that has none gets a
        // new value.
        const bool stored = help != DB_NULL_HANDLE ? db_modify_value(help, marked.c_str(), 0) != 0
                                                   : db_add_value(key, uiattr::kHelpText, DB_Wchar, marked.c_str(), 1) !=
                                                         DB_NULL_HANDLE;
        if (!stored) {
            return 0;
        }
    }
    return 1;
}
