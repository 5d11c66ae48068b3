// The fourteen value types and their create, add, get and put methods.
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "coretools/ctwcfun/ct_wcs.h"
#include "ui/kernel/msg/msg.h"
#include "ui/resources/db/detail/store.h"

#include <cstring>
#include <type_traits>

namespace {

// Supplies the methods that create, read and overwrite a value of each type at a raw place in
// memory, and that fill elements added to arrays. A table lists them, and db_type_info looks them
// up by type code. Shared templates do most of the work; thin named functions fix the element type
// and the method name used in messages. Methods return 1 on success and 0 after a message.
// Integers arrive inside the pointer argument, texts as a pointer to their characters, floats and
// addresses as a pointer to the datum.
int Fail(const char* method, const char* reason) {
    _ui_msg_error(4, "DB: %s - %s", method, reason);
    return 0;
}

// The integer is the pointer's own bits, not what it points to, so a null argument is the number 0
// and not missing data. Only the low 32 bits are kept.
int32_t AsInt(const void* value) {
    return int32_t(reinterpret_cast<intptr_t>(value));
}

size_t TextBytes(const char* text) {
    return std::strlen(text) + 1;
}
size_t TextBytes(const char16_t* text) {
    return 2 * (ct_wcslen(text) + 1);
}

// Keeps the buffer when it is large enough and not oversized for the text.
template <class Char> bool StoreText(void** slot, const Char* text) {
    const int32_t needed = int32_t(TextBytes(text));
    void* buffer = *slot;
    if (buffer == nullptr) {
        buffer = getmem(needed);
    } else {
        // A buffer is replaced when it is too small, or when it exceeds 65535 bytes and the text
        // needs less than 32767. A 70000-byte buffer is thus given up for a 100-byte text but kept
        // for a 40000-byte one.
        const int32_t usable = getmem_size(buffer);
        if (usable < needed || (usable > 65535 && needed < 32767)) {
            buffer = relocmem(buffer, needed);
        }
    }
    if (buffer == nullptr) {
        return false;
    }
    std::memcpy(buffer, text, size_t(needed));
    *slot = buffer;
    return true;
}

template <class Char> int CreateText(const char* method, void* place, const void* source) {
    if (place == nullptr) {
        return Fail(method, "Invalid input");
    }
    const Char* text = static_cast<const Char*>(source);
    void** slot = static_cast<void**>(place);
    // No source, or an empty text for a place without a buffer, leaves the place as it is and
    // succeeds. GetText reads a null pointer as an empty text, so no buffer is needed for one. An
    // empty text over an existing buffer goes on to StoreText.
    if (text == nullptr || (text[0] == 0 && *slot == nullptr)) {
        return 1;
    }
    return StoreText(slot, text) ? 1 : Fail(method, "Invalid input");
}

template <class Char> int PutText(const char* method, void* place, const void* value) {
    if (place == nullptr) {
        return Fail(method, "Invalid input");
    }
    if (value == nullptr) {
        return Fail(method, "No data");
    }
    const Char* text = static_cast<const Char*>(value);
    void** slot = static_cast<void**>(place);
    // An empty text only ends the old one at its first character; the buffer stays for the next
    // write. A null value, by contrast, was refused above, where CreateText accepts it.
    if (text[0] == 0) {
        if (*slot) {
            static_cast<Char*>(*slot)[0] = 0;
        }
        return 1;
    }
    return StoreText(slot, text) ? 1 : Fail(method, "Invalid input");
}

template <class Char> int GetText(const char* method, void* place, void* destination) {
    if (place == nullptr) {
        return Fail(method, "Invalid input");
    }
    if (destination == nullptr) {
        return Fail(method, "No data");
    }
    // The destination must have room for the text and its terminator, since no size is passed in.
    // db_element_read_size gives the bytes needed.
    const Char* text = static_cast<const Char*>(*static_cast<void**>(place));
    if (text == nullptr) {
        static_cast<Char*>(destination)[0] = 0;
    } else {
        std::memcpy(destination, text, TextBytes(text));
    }
    return 1;
}

// Scalars.
int create_int1(void* place, const void* source, int, int mask) {
    if (place == nullptr) {
        return Fail("create_int1", "Invalid input");
    }
    // Only the mask's bits change, since other flags may share the byte. With byte 0x13 and mask
    // 0x04, a non-zero source gives 0x17 and a zero source leaves 0x13.
    auto* byte = static_cast<unsigned char*>(place);
    *byte = AsInt(source) ? (*byte | mask) : (*byte & ~mask);
    return 1;
}
// The put method of Int1, despite its general name. The mask is the fifth argument here but the
// fourth in create_int1.
int put_int(void* place, const void* value, int, int, int mask) {
    if (place == nullptr) {
        return Fail("put_int", "Invalid input");
    }
    auto* byte = static_cast<unsigned char*>(place);
    *byte = AsInt(value) ? (*byte | mask) : (*byte & ~mask);
    return 1;
}
// The answer is 1 or 0 whichever bit the mask selects, stored as a full int32_t. Destinations are
// const in the common method signature, so the get methods cast that away to write.
int get_int1(void* place, const void* destination, int, int, int mask) {
    if (place == nullptr) {
        return Fail("get_int1", "Invalid input");
    }
    if (destination == nullptr) {
        return Fail("get_int1", "No data");
    }
    *static_cast<int32_t*>(const_cast<void*>(destination)) =
        (*static_cast<unsigned char*>(place) & mask) ? 1 : 0;
    return 1;
}

template <class T> int CreateInteger(const char* method, void* place, const void* source) {
    if (place == nullptr) {
        return Fail(method, "Invalid input");
    }
    // The value is cut to the width of T: 300 stored as int8_t reads back as 44. The copy through
    // memcpy asks no alignment of the place.
    const T value = T(AsInt(source));
    std::memcpy(place, &value, sizeof value);
    return 1;
}
template <class T> int GetInteger(const char* method, void* place, const void* destination) {
    if (place == nullptr) {
        return Fail(method, "Invalid input");
    }
    if (destination == nullptr) {
        return Fail(method, "No data");
    }
    // Narrow values are widened with their sign, so the destination must hold four bytes even for
    // an int8_t.
    T value;
    std::memcpy(&value, place, sizeof value);
    *static_cast<int32_t*>(const_cast<void*>(destination)) = int32_t(value);
    return 1;
}

int create_int8(void* place, const void* source, int, int) {
    return CreateInteger<int8_t>("create_int8", place, source);
}
int put_int8(void* place, const void* value, int, int, int) {
    return CreateInteger<int8_t>("put_int8", place, value);
}
int get_int8(void* place, const void* destination, int, int, int) {
    return GetInteger<int8_t>("get_int8", place, destination);
}
int create_int16(void* place, const void* source, int, int) {
    return CreateInteger<int16_t>("create_int16", place, source);
}
int put_int16(void* place, const void* value, int, int, int) {
    return CreateInteger<int16_t>("put_int16", place, value);
}
int get_int16(void* place, const void* destination, int, int, int) {
    return GetInteger<int16_t>("get_int16", place, destination);
}
int create_int32(void* place, const void* source, int, int) {
    return CreateInteger<int32_t>("create_int32", place, source);
}
int put_int32(void* place, const void* value, int, int, int) {
    return CreateInteger<int32_t>("put_int32", place, value);
}
int get_int32(void* place, const void* destination, int, int, int) {
    return GetInteger<int32_t>("get_int32", place, destination);
}

int create_float(void* place, const void* source, int, int) {
    if (place == nullptr) {
        return Fail("create_float", "Invalid input");
    }
    // The source points to the double. Without one the place keeps the zero that db_prepare_place
    // put there; put_float refuses a null instead.
    if (source) {
        std::memcpy(place, source, sizeof(double));
    }
    return 1;
}
int put_float(void* place, const void* value, int, int, int) {
    if (place == nullptr) {
        return Fail("put_float", "Invalid input");
    }
    if (value == nullptr) {
        return Fail("put_float", "No data");
    }
    std::memcpy(place, value, sizeof(double));
    return 1;
}
int get_float(void* place, const void* destination, int, int, int) {
    if (place == nullptr) {
        return Fail("get_float", "Invalid input");
    }
    if (destination == nullptr) {
        return Fail("get_float", "No data");
    }
    std::memcpy(const_cast<void*>(destination), place, sizeof(double));
    return 1;
}

int create_binary(void* place, const void* source, int, int) {
    if (place == nullptr) {
        return Fail("create_binary", "Invalid input");
    }
    // The source points to a variable that holds the address, and only that address is copied.
    // What it refers to is not owned: db_free_place leaves it alone.
    if (source) {
        std::memcpy(place, source, sizeof(void*));
    }
    return 1;
}
int put_binary(void* place, const void* value, int, int, int) {
    if (place == nullptr) {
        return Fail("put_binary", "Invalid input");
    }
    if (value == nullptr) {
        return Fail("put_binary", "No data");
    }
    std::memcpy(place, value, sizeof(void*));
    return 1;
}
int get_binary(void* place, const void* destination, int, int, int) {
    if (place == nullptr) {
        return Fail("get_binary", "Invalid input");
    }
    if (destination == nullptr) {
        return Fail("get_binary", "No data");
    }
    std::memcpy(const_cast<void*>(destination), place, sizeof(void*));
    return 1;
}

int create_ascii(void* place, const void* source, int, int) {
    return CreateText<char>("create_ascii", place, source);
}
int put_ascii(void* place, const void* value, int, int, int) {
    return PutText<char>("put_ascii", place, value);
}
int get_ascii(void* place, const void* destination, int, int, int) {
    return GetText<char>("get_ascii", place, const_cast<void*>(destination));
}
int create_wchar(void* place, const void* source, int, int) {
    return CreateText<char16_t>("create_wchar", place, source);
}
int put_wchar(void* place, const void* value, int, int, int) {
    return PutText<char16_t>("put_wchar", place, value);
}
int get_wchar(void* place, const void* destination, int, int, int) {
    return GetText<char16_t>("get_wchar", place, const_cast<void*>(destination));
}

// Arrays: the place holds the array's element pointer.
enum class Elem { Int, Float, Ascii, Wchar, Address };

// Source arrays must have this same element type as the stored array, because the array methods
// index both with it.
template <Elem E> struct ElemTraits;
template <> struct ElemTraits<Elem::Int> { using T = int32_t; };
template <> struct ElemTraits<Elem::Float> { using T = double; };
template <> struct ElemTraits<Elem::Ascii> { using T = char*; };
template <> struct ElemTraits<Elem::Wchar> { using T = char16_t*; };
template <> struct ElemTraits<Elem::Address> { using T = void*; };

// Stores one source element (as the source array holds it) at position i.
template <Elem E> bool CopyElement(typename ElemTraits<E>::T* array, int i, const void* source_element) {
    using T = typename ElemTraits<E>::T;
    if constexpr (E == Elem::Ascii || E == Elem::Wchar) {
        using Char = std::remove_pointer_t<T>;
        const Char* text = *static_cast<const Char* const*>(source_element);
        // A null text leaves the element as it is and counts as success.
        if (text == nullptr) {
            return true;
        }
        void* slot = array[i];
        if (!StoreText(&slot, text)) {
            return false;
        }
        array[i] = static_cast<T>(slot);
        return true;
    } else {
        std::memcpy(&array[i], source_element, sizeof(T));
        return true;
    }
}

template <Elem E> int CreateArray(const char* method, void* place, const void* source, int count) {
    using T = typename ElemTraits<E>::T;
    if (place == nullptr) {
        return Fail(method, "Invalid input");
    }
    if (count < 0) {
        _ui_msg_error(4, "DB: %s - Negative number of elements (%d)", method, count);
        return 0;
    }
    // The array itself must exist already with room for count elements; db_prepare_place allocates
    // it before create is called. With nothing to copy, the elements stay as they were allocated
    // and a null array is accepted.
    if (source == nullptr || count == 0) {
        return 1;
    }
    T* array = *static_cast<T**>(place);
    if (array == nullptr) {
        return Fail(method, "Invalid input");
    }
    const T* elements = static_cast<const T*>(source);
    for (int i = 0; i < count; ++i) {
        if (!CopyElement<E>(array, i, &elements[i])) {
            return Fail(method, "Invalid input");
        }
    }
    return 1;
}

// Fills elements the caller has already made room for; the array is not grown here. With first 5
// and count 2 it writes positions 5 and 6. A count of 0 is an error, unlike in CreateArray.
template <Elem E> int AddArray(const char* method, void* place, const void* source, int first, int count) {
    using T = typename ElemTraits<E>::T;
    if (place == nullptr) {
        return Fail(method, "Invalid input");
    }
    if (count <= 0) {
        _ui_msg_error(4, "DB: %s - Invalid number of elements (%d)", method, count);
        return 0;
    }
    if (source == nullptr) {
        return 1;
    }
    T* array = *static_cast<T**>(place);
    if (array == nullptr) {
        return Fail(method, "Invalid input");
    }
    const T* elements = static_cast<const T*>(source);
    for (int i = 0; i < count; ++i) {
        if (!CopyElement<E>(array, first + i, &elements[i])) {
            return Fail(method, "Invalid input");
        }
    }
    return 1;
}

template <Elem E> int GetArray(const char* method, void* place, const void* destination, int position) {
    using T = typename ElemTraits<E>::T;
    T* array = place ? *static_cast<T**>(place) : nullptr;
    if (array == nullptr) {
        return Fail(method, "Invalid input");
    }
    // Valid positions run from 0 to the count less one. A text element is copied out as
    // characters, so the destination needs room for all of it, not just for a pointer.
    if (destination == nullptr || position < 0 || position >= xar_count(place)) {
        return Fail(method, "Bad parameters");
    }
    void* out = const_cast<void*>(destination);
    if constexpr (E == Elem::Ascii || E == Elem::Wchar) {
        using Char = std::remove_pointer_t<T>;
        const Char* text = array[position];
        if (text == nullptr) {
            static_cast<Char*>(out)[0] = 0;
        } else {
            std::memcpy(out, text, TextBytes(text));
        }
    } else {
        std::memcpy(out, &array[position], sizeof(T));
    }
    return 1;
}

template <Elem E> int PutArray(const char* method, void* place, const void* value, int position) {
    using T = typename ElemTraits<E>::T;
    T* array = place ? *static_cast<T**>(place) : nullptr;
    if (array == nullptr) {
        return Fail(method, "Invalid input");
    }
    if (position < 0 || position >= xar_count(place)) {
        return Fail(method, "Bad parameters");
    }
    // An integer element comes in the pointer itself, so null is the number 0 here. The other
    // element types need something to point to.
    if constexpr (E == Elem::Int) {
        array[position] = AsInt(value);
        return 1;
    } else {
        if (value == nullptr) {
            return Fail(method, "Bad parameters");
        }
        if constexpr (E == Elem::Ascii || E == Elem::Wchar) {
            // The new value is the text itself.
            return CopyElement<E>(array, position, &value) ? 1 : Fail(method, "Invalid input");
        } else {
            std::memcpy(&array[position], value, sizeof(T));
            return 1;
        }
    }
}

// Each use makes the four functions of one array type, with the signatures the type table needs.
// For int_array these are create_int_array, add_int_array, get_int_array and put_int_array, and
// the same names appear in their messages.
#define DB_ARRAY_METHODS(suffix, E)                                                                          \
    int create_##suffix(void* place, const void* source, int count, int) {                                   \
        return CreateArray<E>("create_" #suffix, place, source, count);                                      \
    }                                                                                                        \
    int add_##suffix(void* place, const void* source, int first, int count) {                                \
        return AddArray<E>("add_" #suffix, place, source, first, count);                                     \
    }                                                                                                        \
    int get_##suffix(void* place, const void* destination, int position, int, int) {                         \
        return GetArray<E>("get_" #suffix, place, destination, position);                                    \
    }                                                                                                        \
    int put_##suffix(void* place, const void* value, int position, int, int) {                               \
        return PutArray<E>("put_" #suffix, place, value, position);                                          \
    }

// Both Int1Array and IntArray use this set, so an Int1Array spends four bytes on each element
// instead of one bit.
DB_ARRAY_METHODS(int_array, Elem::Int)
DB_ARRAY_METHODS(float_array, Elem::Float)
DB_ARRAY_METHODS(ascii_array, Elem::Ascii)
DB_ARRAY_METHODS(wchar_array, Elem::Wchar)
DB_ARRAY_METHODS(binary_array, Elem::Address)
#undef DB_ARRAY_METHODS

constexpr uint16_t kPtr = uint16_t(sizeof(void*));

// In the order of the built-in table; db_initialize indexes them by type code.
const DBTypeInfo kTypes[DB_TYPE_COUNT] = {
    {"Int1", 0, DB_Int1, 6, 1, 0, create_int1, nullptr, get_int1, put_int, 0},
    {"Int8", 0, DB_Int8, 7, 1, 0, create_int8, nullptr, get_int8, put_int8, 1},
    {"Int16", 0, DB_Int16, 8, 2, 0, create_int16, nullptr, get_int16, put_int16, 2},
    {"Int32", 0, DB_Int32, 1, 4, 0, create_int32, nullptr, get_int32, put_int32, 3},
    {"Float", 0, DB_Float, 2, 8, 0, create_float, nullptr, get_float, put_float, 6},
    {"Ascii", 0, DB_Ascii, 3, kPtr, 0, create_ascii, nullptr, get_ascii, put_ascii, 5},
    {"Wchar", 0, DB_Wchar, 4, kPtr, 0, create_wchar, nullptr, get_wchar, put_wchar, 5},
    {"Void", 0, DB_Void, 5, kPtr, 0, create_binary, nullptr, get_binary, put_binary, 5},
    {"Int1Array", 0, DB_Int1Array, 0x106, 4, 3, create_int_array, add_int_array, get_int_array, put_int_array,
     5},
    {"IntArray", 0, DB_IntArray, 0x101, 4, 3, create_int_array, add_int_array, get_int_array, put_int_array,
     5},
    {"FloatArray", 0, DB_FloatArray, 0x102, 8, 3, create_float_array, add_float_array, get_float_array,
     put_float_array, 5},
    {"AsciiArray", 0, DB_AsciiArray, 0x103, kPtr, 3, create_ascii_array, add_ascii_array, get_ascii_array,
     put_ascii_array, 5},
    {"WcharArray", 0, DB_WcharArray, 0x104, kPtr, 3, create_wchar_array, add_wchar_array, get_wchar_array,
     put_wchar_array, 5},
    {"VoidArray", 0, DB_VoidArray, 0x105, kPtr, 3, create_binary_array, add_binary_array, get_binary_array,
     put_binary_array, 5},
};

} // namespace

const DBTypeInfo* db_type_info(int32_t type) {
    if (type < 0 || type >= DB_TYPE_COUNT) {
        return nullptr;
    }
    // An entry with a create method in the store's own table wins; otherwise the built-in row is
    // used, so lookups work even before that table is filled. A code outside the range gives null.
    const DBStore& s = db_store();
    if (s.types[type].create != nullptr) {
        return &s.types[type];
    }
    for (const DBTypeInfo& info : kTypes) {
        if (info.type == type) {
            return &info;
        }
    }
    return nullptr;
}

int db_type_kind(int32_t type) {
    const DBTypeInfo* info = db_type_info(type);
    return info ? info->kind : -1;
}

bool db_kind_is_address(int kind) {
    return kind == 3 || kind == 4 || kind == 5 || (kind & DB_KIND_ARRAY);
}

// Gives the bytes a value takes in a classed key's data block: 2 for Int16, 8 for Float, 4 for a
// text or an array. Int1 gives 0 because its bits are addressed separately, from the block's bit
// base, and an unknown type gives 0 as well.
int db_block_place_size(int32_t type) {
    const DBTypeInfo* info = db_type_info(type);
    if (info == nullptr || type == DB_Int1) {
        return 0;
    }
    // Addresses and arrays keep a 32-bit cell reference in the block.
    return db_kind_is_address(info->kind) ? 4 : info->element_size;
}

int db_free_value_copy(int kind, void* address) {
    if (address == nullptr) {
        return 1;
    }
    // The array bit is dropped, so a copied element of an array is treated like a single value.
    // The address is that of the variable holding the copy: for a text its buffer is freed, for
    // the rest the variable is zeroed.
    const int base = kind & ~DB_KIND_ARRAY;
    if (base == 3 || base == 4) {
        freemem_and_clear(address);
    } else if (base == 2) {
        std::memset(address, 0, sizeof(double));
    } else if (base == 5) {
        std::memset(address, 0, sizeof(void*));
    } else if (base >= 1 && base <= 8) {
        // What is left is 1, 6, 7 and 8, the integer kinds, which are read out as four bytes
        // whatever their stored width.
        std::memset(address, 0, sizeof(int32_t));
    }
    return 1;
}
