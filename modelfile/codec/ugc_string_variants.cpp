// The string variants of the binary field codec: readers into new memory,
// the legacy wide readers of old files, and the readers and writers that
// convert between the file's code page and the program's.
#include "modelfile/codec/ugc_field_codec.h"

#include "basictk/rtlcore/srcwrappers/status.h"
#include "coretools/dbg_err.h"
#include "coretools/unicode/entry_points.h"
#include "coretools/unicode/utf8_utf16.h"
#include "modelfile/codec/ugc_file.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The size includes the terminator, so a narrow string read into new memory keeps at most 1,023
// bytes.
constexpr int32_t kAllocWork = 1024;
// Limits the narrow side of both wide conversions: the bytes widen() takes in and the buffer
// ugc22_mbconv_write_wstring fills.
constexpr int32_t kWideWork = 4096;
// A converted text written to a file buffer stays within the room kept beyond an item.
constexpr int32_t kWriteRoom = 1600;
constexpr const char* kAssert = "(uerr == BTK_E_OK)";

// The stored text of the next string item (its first byte unescaped) and its
// length without the terminator; false after a fault.
bool take_text(ugc22_cursor* c, std::string* text, const char* reader) {
    // Cleared before the checks, so a caller that goes on after a failure works with an empty
    // text.
    text->clear();
    // An error set earlier is kept with its own fault name; only a cursor that runs out here gets
    // a new one. Every failure moves `at` to `end`, so later reads on the cursor fail too.
    if (c->error != 0 || c->at >= c->end) {
        if (c->error == 0) {
            c->error = UGC_STRUCT_ABANDONED;
            c->fault = reader;
        }
        c->at = c->end;
        return false;
    }
    uint8_t first = *c->at;
    const uint8_t* from = c->at;
    // After the escape byte the next byte is text whatever its value. Without it, a first byte of
    // 0xE0 or more is refused as not being the start of a string.
    if (first == UGC22C_ESCAPE) {
        ++from;
    } else if (first >= 0xE0) {
        c->error = UGC_STRUCT_ABANDONED;
        c->fault = reader;
        c->at = c->end;
        return false;
    }
    // An unescaped empty string is a single zero byte. An escaped one takes the search below and
    // gives an empty text as well.
    if (first == 0) {
        c->at += 1;
        return true;
    }
    // The search stops at the cursor's end, so a missing terminator is a fault and not a read past
    // the data. An escape as the very last byte leaves nothing to search and fails the same way.
    // The bytes 41 42 00 give "AB" and move the cursor by 3.
    const void* nul = from < c->end ? std::memchr(from, 0, size_t(c->end - from)) : nullptr;
    if (nul == nullptr) {
        c->error = UGC_STRUCT_ABANDONED;
        c->fault = reader;
        c->at = c->end;
        return false;
    }
    const auto* stop = static_cast<const uint8_t*>(nul);
    text->assign(reinterpret_cast<const char*>(from), size_t(stop - from));
    c->at = stop + 1;
    return true;
}

// The return value is false in every case, so callers can return it directly. The rest of the data
// is given up, because `at` moves to the end.
bool convert_fault(ugc22_cursor* c, const char* name) {
    dbg_err_crash(name, "assertion failed: %s", kAssert);
    if (c->error == 0) {
        c->error = UGC_STRUCT_ABANDONED;
        c->fault = name;
    }
    c->at = c->end;
    return false;
}

// Converts `text` from the converter `from` through `to` into the whole
// result; false on a converter failure.
bool pivot_all(btkUConverter* to, btkUConverter* from, const std::string& text, std::string* out) {
    // Room for four output bytes per input byte plus 16: a text of 10 bytes gets 56. The converter
    // writes straight into the string's storage.
    out->assign(text.size() * 4 + 16, '\0');
    char* target = out->data();
    const char* source = text.c_str();
    if (text.empty()) {
        out->clear();
        return true;
    }
    const int32_t status = btk_converter_pivot(to, &target, out->data() + out->size(), from, &source,
                                               int32_t(text.size()), 1, 1, 0);
    if (status != BTK_E_OK) {
        return false;
    }
    // The converter has moved `target` past its last output byte, so the difference is the real
    // length and the unused fill is cut off.
    out->resize(size_t(target - out->data()));
    return true;
}

// A new copy of the text, from the read file's pool, into the slot `destination` points to.
template <typename T> void store_new(const ugc22_cursor* c, void* destination, const T* text, size_t units) {
    // `units` does not count the terminator, which is added here: three char16_t units need 8
    // bytes.
    auto* copy = static_cast<T*>(ugc_getmem(c->file, int32_t((units + 1) * sizeof(T))));
    if (copy != nullptr) {
        std::memcpy(copy, text, units * sizeof(T));
        copy[units] = T(0);
    }
    // What is stored is the pointer, not the text; it is null when no memory was given.
    std::memcpy(destination, &copy, sizeof copy);
}

// Widens native multibyte text (at most the work buffer) into `out` of `units`.
bool widen(const std::string& text, char16_t* out, int32_t units, bool legacy) {
    const std::string cut = text.substr(0, size_t(kWideWork - 1));
    int32_t written = 0;
    const int32_t status = legacy ? btk_session_to_wcs(out, units, &written, cut.c_str(), -1)
                                  : btkStrMultibyteToWideLow(out, units, &written, cut.c_str(), -1);
    // The converter may fill the buffer completely, so the terminator's place is held between 0
    // and the last unit. With 10 units and 10 written, the zero replaces the unit at index 9.
    if (units > 0) {
        out[std::min(std::max(written, 0), units - 1)] = u'\0';
    }
    return status == 0;
}

// The conversion status is dropped: the result is whatever precedes the first zero unit in the
// work buffer.
std::u16string widened(const std::string& text, bool legacy) {
    std::vector<char16_t> out(size_t(kWideWork) + 1);
    (void)widen(text, out.data(), int32_t(out.size()), legacy);
    return std::u16string(out.data());
}

// `size` counts bytes and is halved into units for widen(). Below 2 not even a terminator fits, so
// the destination is left alone, yet the item is consumed and the result is still 1.
int32_t read_wide_buf(ugc22_cursor* c, void* destination, int32_t size, bool legacy, const char* name) {
    auto* out = static_cast<char16_t*>(destination);
    std::string text;
    if (!take_text(c, &text, name)) {
        if (size >= 2) {
            out[0] = u'\0';
        }
        return 0;
    }
    if (size >= 2 && !widen(text, out, size / 2, legacy)) {
        c->truncated = 1;
    }
    return 1;
}

int32_t read_wide_alloc(ugc22_cursor* c, void* destination, bool legacy, const char* name) {
    std::string text;
    if (!take_text(c, &text, name)) {
        // A failed read still gives the destination a new empty string, so the field does not keep
        // an old pointer.
        store_new(c, destination, u"", 0);
        return 0;
    }
    const std::u16string wide = widened(text, legacy);
    store_new(c, destination, wide.data(), wide.size());
    return 1;
}

// The text of a string item converted from the file's code page into the native one.
bool file_to_native(ugc22_cursor* c, std::string* native, const char* reader, const char* name) {
    std::string text;
    if (!take_text(c, &text, reader)) {
        return false;
    }
    ugc_file* file = c->file;
    // Both converters are needed even for an empty text, since this check comes before pivot_all()
    // and its shortcut.
    if (file == nullptr || file->conv.file == nullptr || file->conv.native == nullptr) {
        return convert_fault(c, name);
    }
    if (!pivot_all(file->conv.native, file->conv.file, text, native)) {
        return convert_fault(c, name);
    }
    return true;
}

// The escape byte, the text and its terminator; the text is cut to the room kept beyond an item.
uint8_t* put_converted(uint8_t* out, const std::string& text) {
    // With the escape and the terminator an item takes at most 1,602 bytes. The escape is written
    // for every text, so take_text() accepts any first byte on the way back.
    const size_t length = std::min(text.size(), size_t(kWriteRoom));
    *out++ = UGC22C_ESCAPE;
    std::memcpy(out, text.data(), length);
    out += length;
    *out++ = 0;
    return out;
}

// Only the two functions change; the row keeps its type and size.
void set_row(ugc_type_row& row, ugc22_writer writer, ugc22_reader reader) {
    row.writer = writer;
    row.reader = reader;
}

} // namespace

int32_t ugc22_read_string_alloc(ugc22_cursor* cursor, void* destination, int32_t) {
    std::string text;
    const bool ok = take_text(cursor, &text, "ugc22_read_string_alloc");
    // A text that does not fit the work buffer is cut to it.
    const size_t length = ok ? std::min(text.size(), size_t(kAllocWork - 1)) : 0;
    // A stored text of 2,000 bytes is cut to 1,023 and marked. After a failed read the text is
    // empty, so nothing is marked and a new empty string is stored.
    if (length < text.size()) {
        cursor->truncated = 1;
    }
    store_new(cursor, destination, text.data(), length);
    return ok ? 1 : 0;
}

int32_t ugc22_read_wstring_alloc(ugc22_cursor* cursor, void* destination, int32_t) {
    return read_wide_alloc(cursor, destination, false, "ugc22_read_wstring_alloc");
}

int32_t ugc22_read_legacy_wstring_buf(ugc22_cursor* cursor, void* destination, int32_t size) {
    return read_wide_buf(cursor, destination, size, true, "ugc22_read_legacy_wstring_buf");
}

int32_t ugc22_read_legacy_wstring_alloc(ugc22_cursor* cursor, void* destination, int32_t) {
    return read_wide_alloc(cursor, destination, true, "ugc22_read_legacy_wstring_alloc");
}

// `size` includes the terminator. The result is 0 only for a fault; a text that was cut still
// counts as read.
int32_t ugc22_conv_read_string_buf_low(ugc22_cursor* cursor, char* destination, int32_t size) {
    std::string native;
    if (!file_to_native(cursor, &native, "ugc22_conv_read_string_buf", "ugc22_conv_read_string_buf_low")) {
        if (size > 0) {
            destination[0] = '\0';
        }
        return 0;
    }
    // The item has been consumed by now, so the cursor stands at the next one although nothing is
    // stored.
    if (size <= 0) {
        return 1;
    }
    // With a size of 8 and 10 native bytes, 7 are kept and the eighth byte is the terminator.
    if (native.size() + 1 > size_t(size)) {
        // The rest is dropped; the last byte of the buffer ends the text.
        std::memcpy(destination, native.data(), size_t(size - 1));
        destination[size - 1] = '\0';
        cursor->truncated = 1;
        // The cut is noted on the file as well as on the cursor; the other readers here mark the
        // cursor alone.
        if (cursor->file != nullptr) {
            cursor->file->string_truncated = 1;
        }
        return 1;
    }
    std::memcpy(destination, native.c_str(), native.size() + 1);
    return 1;
}

int32_t ugc22_conv_read_string_buf(ugc22_cursor* cursor, void* destination, int32_t size) {
    return ugc22_conv_read_string_buf_low(cursor, static_cast<char*>(destination), size);
}

int32_t ugc22_mbconv_read_string_alloc(ugc22_cursor* cursor, void* destination, int32_t) {
    std::vector<char> work(kAllocWork);
    // Goes through the buffer reader, so the cut at 1,023 bytes and its marks are the same. After
    // a fault the work buffer holds an empty string, which is then copied into new memory.
    const int32_t ok = ugc22_conv_read_string_buf_low(cursor, work.data(), kAllocWork);
    store_new(cursor, destination, work.data(), std::strlen(work.data()));
    return ok;
}

// Converts from the file's code page straight to wide text, without the native one in between.
// `wide` holds the raw bytes of the units, so its size is twice their number.
int32_t ugc22_conv_read_wstring_buf(ugc22_cursor* cursor, void* destination, int32_t size) {
    static const char* const kName = "ugc22_conv_read_wstring_buf";
    auto* out = static_cast<char16_t*>(destination);
    std::string text;
    std::string wide;
    ugc_file* file = cursor->file;
    if (!take_text(cursor, &text, kName)) {
        if (size >= 2) {
            out[0] = u'\0';
        }
        return 0;
    }
    if (file == nullptr || file->conv.wide == nullptr || file->conv.file == nullptr ||
        !pivot_all(file->conv.wide, file->conv.file, text, &wide)) {
        if (size >= 2) {
            out[0] = u'\0';
        }
        // convert_fault() gives false, so this returns 0, with the destination already ended at
        // its first unit.
        return convert_fault(cursor, kName) ? 1 : 0;
    }
    // At most the declared size in bytes; the zero unit ends the text when it fits.
    const size_t bytes = std::min(wide.size() & ~size_t(1), size_t(std::max(size, 0)) & ~size_t(1));
    std::memcpy(out, wide.data(), bytes);
    // An exact fit leaves no terminator: 6 bytes of text in a size of 6 are copied whole and not
    // marked as cut. In a size of 8 the zero goes to unit 3. A size of 7 is rounded down to 6, so
    // units are not split.
    if (bytes + 2 <= size_t(std::max(size, 0))) {
        out[bytes / 2] = u'\0';
    }
    if (bytes < wide.size()) {
        cursor->truncated = 1;
    }
    return 1;
}

int32_t ugc22_conv_read_wstring_alloc(ugc22_cursor* cursor, void* destination, int32_t) {
    static const char* const kName = "ugc22_conv_read_wstring_alloc";
    std::string text;
    std::string wide;
    ugc_file* file = cursor->file;
    if (!take_text(cursor, &text, kName)) {
        store_new(cursor, destination, u"", 0);
        return 0;
    }
    if (file == nullptr || file->conv.wide == nullptr || file->conv.file == nullptr ||
        !pivot_all(file->conv.wide, file->conv.file, text, &wide)) {
        store_new(cursor, destination, u"", 0);
        return convert_fault(cursor, kName) ? 1 : 0;
    }
    // Bytes become units here; an odd last byte would be left out.
    std::u16string units(wide.size() / 2, u'\0');
    std::memcpy(units.data(), wide.data(), units.size() * 2);
    store_new(cursor, destination, units.data(), units.size());
    return 1;
}

// Two steps, from the file's code page to the native one and then to wide text.
// ugc_setup_type_tables picks it when the file has no wide converter.
int32_t ugc22_mbconv_read_wstring_buf(ugc22_cursor* cursor, void* destination, int32_t size) {
    auto* out = static_cast<char16_t*>(destination);
    std::string native;
    if (!file_to_native(cursor, &native, "ugc22_mbconv_read_wstring_buf", "ugc22_mbconv_read_wstring_buf")) {
        if (size >= 2) {
            out[0] = u'\0';
        }
        return 0;
    }
    if (size >= 2 && !widen(native, out, size / 2, false)) {
        cursor->truncated = 1;
    }
    return 1;
}

int32_t ugc22_mbconv_read_wstring_alloc(ugc22_cursor* cursor, void* destination, int32_t) {
    std::string native;
    if (!file_to_native(cursor, &native, "ugc22_mbconv_read_wstring_alloc",
                        "ugc22_mbconv_read_wstring_alloc")) {
        store_new(cursor, destination, u"", 0);
        return 0;
    }
    const std::u16string wide = widened(native, false);
    store_new(cursor, destination, wide.data(), wide.size());
    return 1;
}

uint8_t* ugc22_conv_write_str_low(uint8_t* out, const char* text, ugc_file* file) {
    std::string converted;
    if (file == nullptr || file->conv.file == nullptr || file->conv.native == nullptr ||
        !pivot_all(file->conv.file, file->conv.native, text, &converted)) {
        dbg_err_crash("ugc22_conv_write_str_low", "assertion failed: %s", kAssert);
        // After the report an empty item is still written, so the output stays well formed and the
        // returned pointer lies just past its terminator.
        converted.clear();
    }
    return put_converted(out, converted);
}

uint8_t* ugc22_mbconv_write_wstring(uint8_t* out, const char16_t* text, ugc_file* file) {
    std::vector<char> narrow(kWideWork);
    int32_t length = 0;
    if (btkStrWideToMultibyte(narrow.data(), kWideWork, &length, text, -1) != 0) {
        dbg_err_crash("ugc22_mbconv_write_wstring", "bad string");
        // A text that cannot be narrowed is replaced by this literal, so the field still holds a
        // complete string item.
        return ugc22_conv_write_str_low(out, "<ERROR>", file);
    }
    return ugc22_conv_write_str_low(out, narrow.data(), file);
}

uint8_t* ugc22_conv_write_wstring(uint8_t* out, const char16_t* text, ugc_file* file) {
    std::string converted;
    // The text must not be null: its length is taken before any check.
    const size_t units = std::char_traits<char16_t>::length(text);
    // Four bytes per unit plus 16, so 3 units get 28.
    converted.assign(units * 4 + 16, '\0');
    char* target = converted.data();
    const char16_t* source = text;
    if (file == nullptr || file->conv.file == nullptr ||
        btk_converter_from_unicode(file->conv.file, &target, converted.data() + converted.size(), &source,
                                   text + units, 1) != BTK_E_OK) {
        dbg_err_crash("ugc22_conv_write_wstring", "assertion failed: %s", kAssert);
        converted.clear();
    } else {
        converted.resize(size_t(target - converted.data()));
    }
    return put_converted(out, converted);
}

// Fills the file's own type tables, which depend on its converters and version; the converters
// must therefore be set up first.
int32_t ugc_setup_type_tables(ugc_file* file) {
    if (!ugc_is_valid(file)) {
        return UGC_BAD_ARGS;
    }
    if (file->conv.set_up == 0) {
        dbg_err_crash("ugc_setup_type_tables", "need to set up converters first");
        return UGC_BAD_ARGS;
    }
    // A reference to the file's own rows, so the assignments below change the file directly. Index
    // 0 is for values held in place, index 1 for those reached through a pointer.
    ugc_type_row(&tables)[2][UGC_DD_TYPES] = file->types;
    std::memcpy(tables[0], ugc_type_table(0), sizeof tables[0]);
    // Pointer rows start with a type and a size but no functions; the string and wide-string rows
    // get theirs below.
    for (int32_t t = 0; t < UGC_DD_TYPES; ++t) {
        tables[1][t] = ugc_type_row{t, nullptr, nullptr, nullptr, ugc_type_table(0)[t].size};
    }
    const auto& conv = file->conv;
    ugc22_reader string_buf = ugc22_read_string_buf;
    ugc22_reader string_alloc = ugc22_read_string_alloc;
    ugc22_reader wide_buf = ugc22_read_wstring_buf;
    ugc22_reader wide_alloc = ugc22_read_wstring_alloc;
    // Transcoding is tested before the version, so an old file that needs it gets the converting
    // readers. Without transcoding, version 1418 takes the legacy wide readers and 1419 the normal
    // ones. Narrow strings do not depend on the version.
    if (conv.transcoding != 0) {
        string_buf = ugc22_conv_read_string_buf;
        string_alloc = ugc22_mbconv_read_string_alloc;
        wide_buf = conv.wide != nullptr ? ugc22_conv_read_wstring_buf : ugc22_mbconv_read_wstring_buf;
        wide_alloc = conv.wide != nullptr ? ugc22_conv_read_wstring_alloc : ugc22_mbconv_read_wstring_alloc;
    } else if (file->version <= 1418) {
        wide_buf = ugc22_read_legacy_wstring_buf;
        wide_alloc = ugc22_read_legacy_wstring_alloc;
    }
    // The transcoding writers need the file, which a row's writer is not given:
    // the rows keep the native writers and a file writer calls the conv ones.
    set_row(tables[0][UGC_DD_STRING], ugc22_write_string, string_buf);
    set_row(tables[1][UGC_DD_STRING], ugc22_write_string, string_alloc);
    set_row(tables[0][UGC_DD_WSTRING], ugc22_write_wstring, wide_buf);
    set_row(tables[1][UGC_DD_WSTRING], ugc22_write_wstring, wide_alloc);
    // Set last, since ugc_file_type_table hands out the file's rows as soon as this is not zero.
    file->types_set_up = 1;
    return 0;
}

// Without a file, or before its tables are set up, the shared tables answer. Any nonzero
// `through_pointer` selects the second table.
const ugc_type_row* ugc_file_type_table(const ugc_file* file, int through_pointer) {
    if (file != nullptr && file->types_set_up != 0) {
        return file->types[through_pointer != 0 ? 1 : 0];
    }
    return ugc_type_table(through_pointer);
}
