// Compiled resources: the buffer's bounds and byte order, the exact bytes of
// a key record, message references carried as ids, the fixture dialog
// compiled and read back into the same component DB as its text gives, and
// damaged files refused with their messages.
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "coretools/lang/lang.h"
#include "testing/files.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/grid.h"
#include "ui/kernel/operations.h"
#include "ui/resources/db/db.h"
#include "ui/resources/db/detail/store.h"
#include "ui/resources/manager/compiled_buffer.h"
#include "ui/resources/manager/compiled_format.h"
#include "ui/resources/manager/message_refs.h"
#include "ui/resources/manager/resource_files.h"
#include "ui/resources/manager/resource_manager.h"
#include "ui/resources/manager/translations.h"
#include "ui/resources/tests/resource_world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// A buffer over its own block; the bytes written so far.
struct Block {
    explicit Block(int32_t size) : data(static_cast<size_t>(size)) {
        db_xdr_open(data.data(), size, &buffer);
    }
    ~Block() { db_xdr_close(&buffer, nullptr); }
    Bytes Written() const { return Bytes(data.begin(), data.begin() + (buffer->current - buffer->start)); }
    Bytes data;
    DBXdrBuffer* buffer = nullptr;
};

Bytes Be32(uint32_t value) {
    return {uint8_t(value >> 24), uint8_t(value >> 16), uint8_t(value >> 8), uint8_t(value)};
}

Bytes Be16(uint32_t value) {
    return {uint8_t(value >> 8), uint8_t(value)};
}

Bytes Join(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& part : parts) {
        out.insert(out.end(), part.begin(), part.end());
    }
    return out;
}

DBHandle Scratch(const char* name) {
    static const DBHandle root = db_add_key("/", "compiled", DB_DIRECT_KEY);
    return db_add_key_by_handle(root, name, DB_DIRECT_KEY);
}

// Reads the block's record as a top key of that name under the parent; its dump, or "" when refused.
std::string ReadBack(Block& block, DBHandle parent, const char* name) {
    const DBHandle copy = db_add_key_by_handle(parent, name, DB_DIRECT_KEY);
    DBXdrBuffer* reader = nullptr;
    const bool read = db_xdr_open(block.data.data(), int32_t(block.Written().size()), &reader) == 1 &&
                      db_read_key_information_from_file(copy, reader, 1, 1, 0) == 1;
    db_xdr_close(&reader, nullptr);
    return read ? restest::DumpKeys(copy) : "";
}

TEST(CompiledBuffer, KeepsItsBoundsAndWritesBigEndian) {
    DBXdrBuffer* none = nullptr;
    unsigned char one = 0;
    EXPECT_EQ(db_xdr_open(nullptr, 4, &none), 0);
    EXPECT_EQ(db_xdr_open(&one, 0, &none), 0);
    EXPECT_EQ(db_xdr_open(&one, 1, nullptr), 0);

    Block numbers(32);
    ASSERT_EQ(db_xdr_put_int32(numbers.buffer, 998001), 1);
    ASSERT_EQ(db_xdr_put_int16(numbers.buffer, -1), 1);
    ASSERT_EQ(db_xdr_put_double(numbers.buffer, 1.0), 1);
    ASSERT_EQ(db_xdr_put_char(numbers.buffer, 0x80), 1);
    EXPECT_EQ(numbers.Written(),
              (Bytes{0x00, 0x0F, 0x3A, 0x71, 0xFF, 0xFF, 0x3F, 0xF0, 0, 0, 0, 0, 0, 0, 0x80}));

    // A string of 9 characters needs 10 bytes: with 9 left nothing is written.
    Block nine(9);
    EXPECT_EQ(db_xdr_put_string(nine.buffer, "123456789"), 0);
    EXPECT_TRUE(nine.Written().empty());
    // Once a put failed, smaller puts that would fit fail too: the write cannot end truncated.
    EXPECT_EQ(db_xdr_put_char(nine.buffer, 1), 0);
    EXPECT_TRUE(nine.Written().empty());
    Block ten(10);
    EXPECT_EQ(db_xdr_put_string(ten.buffer, "123456789"), 1);
    EXPECT_EQ(ten.Written().size(), 10u);

    Block wide(16);
    ASSERT_EQ(db_xdr_put_wstring(wide.buffer, u"\u00dc"), 1);
    EXPECT_EQ(wide.Written(), (Bytes{0xC3, 0x9C, 0}));

    // Gets fail at the end and on a string without its zero byte.
    unsigned char text[3] = {'a', 'b', 'c'};
    DBXdrBuffer* reader = nullptr;
    ASSERT_EQ(db_xdr_open(text, 3, &reader), 1);
    char* got = nullptr;
    int32_t number = 0;
    EXPECT_EQ(db_xdr_get_string(reader, &got), 0);
    EXPECT_EQ(db_xdr_get_int32(reader, &number), 0);
    int32_t used = -1;
    EXPECT_EQ(db_xdr_close(&reader, &used), 1);
    EXPECT_EQ(used, 0);
    EXPECT_EQ(reader, nullptr);
}

// A keyclass of the Label class's values, made from a copy of its class key under the layout key.
uint16_t LabelKeyclass(DBHandle layout) {
    uint16_t keyclass = 0;
    const DBHandle klass = _ui_krn_get_class_by_id(UI_CLASS_LABEL);
    EXPECT_EQ(db_add_keyclass(db_copy_node(layout, "label", DB_DIRECT_KEY, klass), &keyclass), 1);
    return keyclass;
}

// A classed key that holds its class's defaults: only what differs is written, in the record layout.
TEST(CompiledFormat, ClassedKeyRecordHasItsExactBytes) {
    restest::World();
    const DBHandle klass = _ui_krn_get_class_by_id(UI_CLASS_LABEL);
    const DBHandle layout = Scratch("layout");
    const uint16_t keyclass = LabelKeyclass(layout);
    const DBHandle parent = Scratch("classed");
    const DBHandle key = db_copy_node(parent, "d", keyclass, klass);
    ASSERT_NE(key, DB_NULL_HANDLE);
    const Bytes head =
        Join({Be32(29), Be32(998001), Be32(0), Be32(UI_CLASS_LABEL), {'d', 0}, Be16(keyclass), Be32(0)});

    Block plain(256);
    ASSERT_EQ(db_write_key_information_to_file(key, plain.buffer, 1, 0, nullptr, 0), 1);
    EXPECT_EQ(plain.Written(), Join({head, Be32(0), Be32(0)}));
    EXPECT_EQ(plain.Written().size(), 32u);

    ASSERT_EQ(_ui_attr_modify(key, uiattr::kVisible, 0, 0), 0);
    ASSERT_EQ(_ui_attr_modify(key, uiattr::kLabel, reinterpret_cast<intptr_t>(u"Hi"), 0), 0);
    Block changed(256);
    ASSERT_EQ(db_write_key_information_to_file(key, changed.buffer, 1, 0, nullptr, 0), 1);
    const Bytes label = Join({Be16(uiattr::kLabel), {'H', 'i', 0}});
    const Bytes visible = Join({Be16(uiattr::kVisible), {0}});
    const Bytes written = changed.Written();
    ASSERT_GT(written.size(), head.size() + 4);
    EXPECT_EQ(Bytes(written.begin(), written.begin() + long(head.size()) + 4), Join({head, Be32(2)}));
    EXPECT_NE(std::search(written.begin(), written.end(), label.begin(), label.end()), written.end());
    EXPECT_NE(std::search(written.begin(), written.end(), visible.begin(), visible.end()), written.end());

    // Read into a fresh key, the record gives the same values: the written ones and the defaults.
    EXPECT_EQ(ReadBack(changed, parent, "d"), restest::DumpKeys(key));

    // A record that does not fit its block is no success, whichever put ran out of room.
    for (int32_t room : {8, 20, 31}) {
        Block small(room);
        EXPECT_EQ(db_write_key_information_to_file(key, small.buffer, 1, 0, nullptr, 0), 0) << room;
    }

    // A keyclass whose value lives on the parent cannot be written.
    const uint16_t shared = db_duplicate_keyclass(keyclass);
    const int32_t shared_name = uiattr::kVisible;
    ASSERT_EQ(db_set_shared_values(shared, 1, &shared_name), 1);
    const DBHandle sharing = db_add_key_by_handle(parent, "s", shared);
    ASSERT_NE(sharing, DB_NULL_HANDLE);
    Block refused(256);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(db_write_key_information_to_file(sharing, refused.buffer, 1, 0, nullptr, 0), 0);
    const std::string messages = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(messages.find("db_count_diff_attr_in_key: Error count attr " + std::to_string(shared_name)),
              std::string::npos)
        << messages;
    db_del_key(parent);
    db_del_key(layout);
}

// An array with elements is written even when it equals the defaults, ResourceHints never, and a
// keyclass whose value lives on the parent cannot be read either.
TEST(CompiledFormat, ArraysWithElementsAreAlwaysWrittenAndResourceHintsNever) {
    restest::World();
    const DBHandle klass = _ui_krn_get_class_by_id(UI_CLASS_LABEL);
    const DBHandle layout = Scratch("layout-arrays");
    const uint16_t keyclass = LabelKeyclass(layout);
    const DBHandle parent = Scratch("arrays");
    const DBHandle key = db_copy_node(parent, "d", keyclass, klass);
    const DBHandle same = db_copy_node(parent, "e", keyclass, klass);
    ASSERT_NE(db_value_by_name(key, uiattr::kResourceHints), DB_NULL_HANDLE);
    // A text array of the class other than the hints: its values are set alike in both keys.
    int array = -1;
    for (int i = 0; i < db_num_values(key) && array < 0; ++i) {
        int name = 0;
        int kind = 0;
        const DBHandle value = db_value_by_index(key, i);
        if (db_value_info_name(value, &name) && db_value_info_tsc(value, &kind, nullptr, nullptr) &&
            kind == 0x103 && name != uiattr::kResourceHints) {
            array = name;
        }
    }
    ASSERT_GE(array, 0);
    const char* items[] = {"p", "q"};
    const char* hints[] = {"h"};
    for (DBHandle k : {key, same}) {
        ASSERT_EQ(db_modify_value_array_by_name(k, array, items, 2), 1);
    }
    ASSERT_EQ(db_modify_value_array_by_name(key, uiattr::kResourceHints, hints, 1), 1);
    EXPECT_EQ(db_is_diff_attr(array, key, same), 1);
    EXPECT_EQ(db_is_diff_attr(uiattr::kResourceHints, key, same), 0);
    // Compared with a key of the very same values, the array still counts and the hints do not.
    EXPECT_GE(db_count_diff_attr_in_key(same, same), 1);
    EXPECT_EQ(db_count_diff_attr_in_key(key, same), db_count_diff_attr_in_key(same, same));

    Block written(512);
    ASSERT_EQ(db_write_key_information_to_file(key, written.buffer, 1, 0, nullptr, 0), 1);
    const Bytes record = written.Written();
    const Bytes tabs = Join({Be16(uint32_t(array)), Be32(2), {'p', 0, 'q', 0}});
    EXPECT_NE(std::search(record.begin(), record.end(), tabs.begin(), tabs.end()), record.end());
    const Bytes hint_id = Be16(uiattr::kResourceHints);
    const Bytes after_count(record.begin() + 28, record.end());
    EXPECT_EQ(std::search(after_count.begin(), after_count.end(), hint_id.begin(), hint_id.end()),
              after_count.end());

    // Read into a key of a keyclass that keeps one value on its parent: refused.
    const uint16_t shared = db_duplicate_keyclass(keyclass);
    const int32_t shared_name = uiattr::kVisible;
    ASSERT_EQ(db_set_shared_values(shared, 1, &shared_name), 1);
    const DBHandle sharing = db_add_key_by_handle(parent, "s", shared);
    ASSERT_NE(sharing, DB_NULL_HANDLE);
    DBXdrBuffer* reader = nullptr;
    Bytes bytes = record;
    ASSERT_EQ(db_xdr_open(bytes.data(), int32_t(bytes.size()), &reader), 1);
    EXPECT_EQ(db_read_attr_information_from_file(reader, uiattr::kVisible, sharing, klass, 1), 0);
    db_xdr_close(&reader, nullptr);
    db_del_key(parent);
    db_del_key(layout);
}

// A top key d of class 4 in keyclass 7, with no names included, nothing but defaults and no subkeys,
// is exactly these 32 bytes: read, they make such a key, and written again they come back unchanged.
TEST(CompiledFormat, AClassFourKeyOfKeyclassSevenIsItsThirtyTwoBytes) {
    restest::World();
    const Bytes record{0x00, 0x00, 0x00, 0x1D, 0x00, 0x0F, 0x3A, 0x71, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x04,
                       0x64, 0x00, 0x00, 0x07, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
    const DBHandle parent = Scratch("literal");
    const DBHandle key = db_add_key_by_handle(parent, "d", DB_DIRECT_KEY);
    Bytes data = record;
    DBXdrBuffer* reader = nullptr;
    ASSERT_EQ(db_xdr_open(data.data(), int32_t(data.size()), &reader), 1);
    ASSERT_EQ(db_read_key_information_from_file(key, reader, 1, 1, 0), 1);
    int32_t used = 0;
    db_xdr_close(&reader, &used);
    EXPECT_EQ(used, 32);
    EXPECT_EQ(_ui_krn_get_class_id(key), 4);
    const DBKey* stored = db_slot_key(key);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->keyclass, 7);
    Block written(64);
    ASSERT_EQ(db_write_key_information_to_file(key, written.buffer, 1, 0, nullptr, 0), 1);
    EXPECT_EQ(written.Written(), record);
    db_del_key(parent);
}

struct Twin {
    const char* what;
    std::vector<std::u16string> labels;
    std::vector<int> ids; // attribute ids of the Labels records, in order
};

TEST(CompiledFormat, MessageReferencesTravelAsIdsAndReadBackAsTheSameTexts) {
    restest::World();
    const std::u16string a = _ui_msgref_text(0x2a);
    const std::u16string b = _ui_msgref_text(0x2b);
    const std::vector<Twin> cases = {
        {"plain texts", {u"one", u"two"}, {uiattr::kLabels}},
        {"all references", {a, b}, {uiattr::k_LabelsMsgIDs}},
        {"mixed", {a, u"two"}, {uiattr::kLabels, uiattr::k_LabelsMsgIDs}},
    };
    for (const Twin& twin : cases) {
        SCOPED_TRACE(twin.what);
        const DBHandle parent = Scratch("twins");
        const DBHandle key = db_add_key_by_handle(parent, "bar", DB_DIRECT_KEY);
        std::vector<const char16_t*> texts;
        for (const std::u16string& text : twin.labels) {
            texts.push_back(text.c_str());
        }
        ASSERT_NE(db_add_value(key, uiattr::kLabels, DB_WcharArray, texts.data(), int(texts.size())),
                  DB_NULL_HANDLE);
        Block block(512);
        ASSERT_EQ(db_write_key_information_to_file(key, block.buffer, 1, 0, nullptr, 0), 1);
        const Bytes written = block.Written();
        std::vector<int> ids;
        // The records follow the count: each an id, the type byte of a direct key, the element count.
        size_t at = 4 * 3 + 4 + 4 + 2 + 4;
        const int records = written[at + 3];
        at += 4;
        for (int r = 0; r < records; ++r) {
            const int id = written[at] << 8 | written[at + 1];
            ids.push_back(id);
            at += 3 + 4;
            for (size_t e = 0; e < twin.labels.size(); ++e) {
                if (id == uiattr::k_LabelsMsgIDs) {
                    at += 4;
                } else {
                    while (written[at] != 0) {
                        ++at;
                    }
                    ++at;
                }
            }
        }
        EXPECT_EQ(ids, twin.ids);

        EXPECT_EQ(ReadBack(block, parent, "bar"), restest::DumpKeys(key));
        db_del_key(parent);
    }
}

// Reads the bytes back through one piece reader; false when it refused them.
template <typename Read> bool ReadPiece(Bytes bytes, Read read) {
    DBXdrBuffer* reader = nullptr;
    const bool read_back = db_xdr_open(bytes.data(), int32_t(bytes.size()), &reader) == 1 && read(reader) == 1;
    db_xdr_close(&reader, nullptr);
    return read_back;
}

// Each piece of a grid record has its exact bytes and reads back as it was written; a record cut
// short is refused.
TEST(CompiledFormat, GridPiecesHaveTheirBytesAndReadBack) {
    GridStripElement elements[2] = {{{3, 4, 5}, 1, 0}, {{0, 7, 0}, -1, 2}};
    const GridStrip strips = {elements, 2};
    char name[] = "ab";
    const GridCell named = {name, UI_CELL_COMPONENT, 3, 1, 1};
    const GridCell covered = {name, UI_CELL_COMPONENT, 4, 2, 1};
    const Bytes geometry = Join({Be16(1), Be16(2), Be16(0xFFFF)});
    const Bytes first_strip = Join({Be16(1), Be16(0), Be16(3), Be16(4), Be16(5)});
    const Bytes strip_list = Join({Be16(2), first_strip, Be16(0xFFFF), Be16(2), Be16(0), Be16(7), Be16(0)});
    const int16_t geometry_values[3] = {1, 2, -1};
    struct Case {
        const char* piece;
        std::function<int(DBXdrBuffer*)> write;
        Bytes bytes;
    };
    const Case cases[] = {
        {"geometry", [&](DBXdrBuffer* b) { return _ui_grid_write_grid_geom_information_to_file(geometry_values, b); },
         geometry},
        {"strip", [&](DBXdrBuffer* b) { return _ui_grid_write_strip_geom_information_to_file(&elements[0], b); },
         first_strip},
        {"strip list", [&](DBXdrBuffer* b) { return _ui_grid_write_grid_strip_information_to_file(&strips, b); },
         strip_list},
        {"name cell", [&](DBXdrBuffer* b) { return _ui_grid_write_grid_cell_information_to_file(&named, b); },
         {1, 3, 1, 1, 'a', 'b', 0}},
        {"covered cell", [&](DBXdrBuffer* b) { return _ui_grid_write_grid_cell_information_to_file(&covered, b); },
         {1, 4, 2, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.piece);
        Block block(64);
        EXPECT_EQ(c.write(block.buffer), 1);
        EXPECT_EQ(block.Written(), c.bytes);
        Block tight(int32_t(c.bytes.size()) - 1);
        EXPECT_EQ(c.write(tight.buffer), 0) << "a piece that does not fit fails";
    }
    int16_t read_geometry[3] = {};
    EXPECT_TRUE(ReadPiece(geometry, [&](DBXdrBuffer* b) {
        return _ui_grid_read_grid_geom_information_from_file(read_geometry, b);
    }));
    EXPECT_EQ(std::vector<int16_t>(read_geometry, read_geometry + 3), (std::vector<int16_t>{1, 2, -1}));
    GridStrip* read_strips = nullptr;
    EXPECT_TRUE(ReadPiece(strip_list, [&](DBXdrBuffer* b) {
        return _ui_grid_read_grid_strip_information_from_file(&read_strips, b);
    }));
    ASSERT_NE(read_strips, nullptr);
    ASSERT_EQ(read_strips->count, 2);
    EXPECT_EQ(read_strips->elements[1].value, -1);
    EXPECT_EQ(read_strips->elements[1].value2, 2);
    EXPECT_EQ(read_strips->elements[1].geometry[1], 7);
    freemem(read_strips->elements);
    freemem(read_strips);
    GridCell read_cell = {};
    EXPECT_TRUE(ReadPiece({3, 3, 1, 1, 'x', 0}, [&](DBXdrBuffer* b) {
        return _ui_grid_read_grid_cell_information_from_file(&read_cell, b);
    }));
    EXPECT_EQ(read_cell.kind, UI_CELL_COMPONENT) << "a stored component cell reads back as its name";
    ASSERT_NE(read_cell.content, nullptr);
    EXPECT_STREQ(static_cast<const char*>(read_cell.content), "x");
    freemem(read_cell.content);
    GridStripElement read_strip = {};
    EXPECT_FALSE(ReadPiece(Bytes(first_strip.begin(), first_strip.end() - 1), [&](DBXdrBuffer* b) {
        return _ui_grid_read_strip_geom_information_from_file(&read_strip, b);
    }));
    EXPECT_FALSE(ReadPiece({1, 3, 1, 1, 'x'}, [&](DBXdrBuffer* b) {
        GridCell cell = {};
        return _ui_grid_read_grid_cell_information_from_file(&cell, b);
    })) << "a name without its zero byte";
}

// A missing piece or buffer gives 0 and names the function that was handed it.
TEST(CompiledFormat, GridPiecesRefuseWhatIsMissing) {
    Block block(64);
    DBXdrBuffer* buffer = block.buffer;
    struct Case {
        std::function<int()> call;
        const char* message;
    };
    const Case cases[] = {
        {[&] { return _ui_grid_write_grid_geom_information_to_file(nullptr, buffer); },
         "_ui_grid_write_grid_geom_information_to_file: NULL Grid pointer"},
        {[&] { return _ui_grid_read_grid_geom_information_from_file(nullptr, buffer); },
         "_ui_grid_read_grid_geom_information_from_file: NULL Grid pointer"},
        {[&] { return _ui_grid_write_strip_geom_information_to_file(nullptr, buffer); },
         "_ui_grid_write_strip_geom_information_to_file: NULL GridStrip pointer"},
        {[&] { return _ui_grid_read_strip_geom_information_from_file(nullptr, buffer); },
         "_ui_grid_read_strip_geom_information_from_file: NULL GridStrip pointer"},
        {[&] { return _ui_grid_write_grid_strip_information_to_file(nullptr, buffer); },
         "_ui_grid_write_grid_strip_information_to_file: NULL GridStrip pointer"},
        {[&] { return _ui_grid_read_grid_strip_information_from_file(nullptr, buffer); },
         "_ui_grid_read_grid_strip_information_from_file: NULL GridStrip pointer"},
        {[&] { return _ui_grid_write_grid_cell_information_to_file(nullptr, buffer); },
         "_ui_grid_write_grid_cell_information_to_file: NULL GridCell pointer"},
        {[&] { return _ui_grid_read_grid_cell_information_from_file(nullptr, buffer); },
         "_ui_grid_read_grid_cell_information_from_file: NULL GridCell pointer"},
        {[&] { return _ui_grid_write_grid_information_to_file(nullptr, buffer); },
         "_ui_grid_write_grid_information_to_file: NULL ui_grid_t pointer"},
        {[&] {
             GridCell cell = {};
             return _ui_grid_read_grid_cell_information_from_file(&cell, nullptr);
         },
         "_ui_grid_read_grid_cell_information_from_file: NULL file pointer"},
        {[&] {
             const int16_t geometry[3] = {};
             return _ui_grid_write_grid_geom_information_to_file(geometry, nullptr);
         },
         "_ui_grid_write_grid_geom_information_to_file: NULL file pointer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(c.call(), 0);
        const std::string messages = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(messages.find(c.message), std::string::npos) << messages;
    }
    EXPECT_TRUE(block.Written().empty());
}

// The top record of a Dialog "g" that has `attributes` attributes, its class id the first of them.
Bytes DialogHead(uint32_t attributes) {
    return Join({Be32(29),
                 Be32(998001),
                 Be32(0),
                 Be32(UI_CLASS_DIALOG),
                 {'g', 0},
                 Be16(0xFFFF),
                 Be32(0),
                 Be32(attributes),
                 Be16(uiattr::k_ClassId),
                 {DB_Int8, UI_CLASS_DIALOG}});
}

// A dialog whose grid holds a named sub-grid spanning both cells of its row, as a file writes it: the
// span's origin carries the sub-grid, the covered cell only its flags.
TEST(CompiledFormat, SpanningSubGridReadsBackAsOneSharedGrid) {
    restest::World();
    const auto geometry = Join({Be16(0), Be16(0), Be16(0)});
    const auto strips = [&](int count) {
        Bytes out = Be16(uint32_t(count));
        for (int i = 0; i < count; ++i) {
            out = Join({out, Be16(1), Be16(0), geometry});
        }
        return out;
    };
    const Bytes inner =
        Join({Be16(0xFFFF), {'i', 'n', 0}, geometry, geometry, strips(1), strips(1), {1, 3, 1, 1, 'a', 0}});
    const Bytes grid =
        Join({Be16(0), geometry, geometry, strips(2), strips(1), {2, 5, 2, 1}, inner, {2, 6, 2, 1}});
    const Bytes file = Join({DialogHead(2), Be16(uiattr::kLayout), {DB_Void}, grid, Be32(0)});
    Block block(int32_t(file.size()));
    std::copy(file.begin(), file.end(), block.data.begin());
    block.buffer->current = block.buffer->end;
    const DBHandle parent = Scratch("spans");
    EXPECT_EQ(ReadBack(block, parent, "g"), "g\n"
                                            "  _ClassId(551) Int8 4\n"
                                            "  Layout(792) Void grid #0 rows 1 cols 1 1\n"
                                            "    row 1: <subgrid>/1x2:5 <subgrid>/1x2:6\n"
                                            "    subgrid at 1,1: grid \"in\" rows 1 cols 1\n"
                                            "      row 1: a/1x1:3\n");
    EXPECT_EQ(_ui_mgr_delete_resource_key(db_first_subkey(parent)), 0);
    db_del_key(parent);
}

// A record gives its layout once; one that gives it twice is refused (a second grid would drop the
// first unfreed).
TEST(CompiledFormat, ARecordWithTwoLayoutsIsRefused) {
    restest::World();
    const auto geometry = Join({Be16(0), Be16(0), Be16(0)});
    const Bytes strip = Join({Be16(1), Be16(1), Be16(0), geometry});
    const Bytes grid = Join({Be16(0), geometry, geometry, strip, strip, {1, 3, 1, 1, 'a', 0}});
    const auto file = [&](int layouts) {
        Bytes out = DialogHead(uint32_t(1 + layouts));
        for (int i = 0; i < layouts; ++i) {
            out = Join({out, Be16(uiattr::kLayout), {DB_Void}, grid});
        }
        return Join({out, Be32(0)});
    };
    const DBHandle parent = Scratch("layouts");
    for (int layouts : {1, 2}) {
        const Bytes bytes = file(layouts);
        Block block(int32_t(bytes.size()));
        std::copy(bytes.begin(), bytes.end(), block.data.begin());
        block.buffer->current = block.buffer->end;
        const std::string dump = ReadBack(block, parent, "g");
        if (layouts == 1) {
            EXPECT_EQ(dump, "g\n"
                            "  _ClassId(551) Int8 4\n"
                            "  Layout(792) Void grid #0 rows 1 cols 1\n"
                            "    row 1: a/1x1:3\n");
        } else {
            EXPECT_EQ(dump, "") << "two layouts";
        }
        EXPECT_EQ(_ui_mgr_delete_resource_key(db_first_subkey(parent)), 0);
    }
    db_del_key(parent);
}

// The fixture installation has no resource library, so a compiled resource looked up there is not found.
TEST(CompiledFormat, LookupWithoutALibraryFindsNoCompiledResource) {
    restest::World();
    const DBHandle root = _ui_mgr_resource_root();
    struct Lookup {
        int32_t search_id;
        const char* message;
    };
    for (const Lookup lookup : {Lookup{-1, "_ui_read_compiled_resource_file : search_id is undefined"},
                                Lookup{0, "_ui_read_compiled_resource_file : Error parsing file"}}) {
        SCOPED_TRACE(lookup.message);
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(_ui_read_compiled_resource_file(lookup.search_id, root, "demo", 0), DB_NULL_HANDLE);
        const std::string messages = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(messages.find(lookup.message), std::string::npos) << messages;
        EXPECT_EQ(db_num_subkeys(root), 0);
    }
}

class CompiledDemo : public ::testing::Test {
protected:
    void SetUp() override {
        restest::World();
        // Compiled in the source language, so that reading translates the texts.
        lang_set_language(0);
        ::testing::internal::CaptureStderr();
        const int compiled = WriteCompiledResourceFile(
            (restest::Fixtures() + "/install/text/resource/demo.res").c_str(), &block, &size);
        const std::string messages = ::testing::internal::GetCapturedStderr();
        lang_set_language(lang_code_from_name("german"));
        ASSERT_EQ(compiled, 0) << messages;
        bytes.assign(static_cast<const unsigned char*>(block),
                     static_cast<const unsigned char*>(block) + size);
    }
    void TearDown() override { freemem(block); }

    // Writes the bytes to a file and reads it with the version reader; its result and messages.
    int ReadVersion(const Bytes& file, std::string* messages) {
        const std::filesystem::path path = std::filesystem::temp_directory_path() / "ulmar_compiled_demo.res";
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(file.data()), long(file.size()));
        _ui_trans_start("demo");
        ::testing::internal::CaptureStderr();
        const int version = _ui_read_compiled_resource_file_version(path.c_str(), "demo");
        *messages = ::testing::internal::GetCapturedStderr();
        _ui_trans_close();
        std::filesystem::remove(path);
        return version;
    }

    void* block = nullptr;
    int32_t size = 0;
    Bytes bytes;
};

TEST_F(CompiledDemo, ReadsBackIntoTheComponentDbThatTheTextGives) {
    const DBHandle component_db = restest::World();
    EXPECT_EQ(db_num_subkeys(_ui_mgr_resource_root()), 0);
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 8), Join({Be32(29), Be32(998001)}));

    std::string messages;
    EXPECT_EQ(ReadVersion(bytes, &messages), 29) << messages;
    const DBHandle d1 = _ui_mgr_create_device_in_context("d1", "demo", 0);
    ASSERT_NE(d1, DB_NULL_HANDLE);
    EXPECT_EQ(restest::DumpKeys(component_db),
              restest::ReadText(restest::Fixtures() + "/golden/demo_db.txt"));
    EXPECT_EQ(_ui_mgr_destroy(d1), 0);
    EXPECT_EQ(_ui_msg_destroy_dialog_resource("demo"), 0);
}

// With the kernel's help-hint marking on, a component read from a compiled file shows its label,
// as it was before translation, in angle brackets before its help text.
TEST_F(CompiledDemo, HelpHintMarkingPutsTheLabelBeforeTheHelpText) {
    const auto help_of = [](const char* component) {
        const DBHandle demo = db_subkey_by_name(_ui_mgr_resource_root(), "demo");
        const DBHandle key = std::string(component).empty() ? demo : db_subkey_by_name(demo, component);
        const DBHandle help = db_value_by_name(key, uiattr::kHelpText);
        const auto* text =
            help != DB_NULL_HANDLE ? static_cast<const char16_t*>(db_inquire_value(help, nullptr, 0)) : nullptr;
        return std::u16string(text ? text : u"(none)");
    };
    std::string messages;
    ASSERT_EQ(ReadVersion(bytes, &messages), 29) << messages;
    const std::u16string plain = help_of("l1");
    ASSERT_EQ(_ui_msg_destroy_dialog_resource("demo"), 0);

    ASSERT_EQ(_ui_krn_global_modify(4032, intptr_t(1), 0), 0);
    ASSERT_EQ(ReadVersion(bytes, &messages), 29) << messages;
    EXPECT_EQ(help_of("l1"), u"<Name:>" + plain);
    ASSERT_EQ(_ui_krn_global_modify(4032, intptr_t(0), 0), 0);
    EXPECT_EQ(_ui_msg_destroy_dialog_resource("demo"), 0);
}

struct Damage {
    const char* what;
    size_t keep;         // bytes of the file kept (all when larger)
    size_t at;           // a byte to change, when change is set
    int change;          // -1: none
    const char* message; // what the refusal says
};

TEST_F(CompiledDemo, DamagedFilesAreRefusedAndLeaveNoKeys) {
    // The type byte of the dialog's Layout record (id 792, type Void) in the compiled bytes.
    const Bytes layout = {0x03, 0x18, DB_Void};
    const size_t layout_type =
        size_t(std::search(bytes.begin(), bytes.end(), layout.begin(), layout.end()) - bytes.begin()) + 2;
    ASSERT_LT(layout_type, bytes.size());
    const Damage damages[] = {
        {"empty", 0, 0, -1, "_ui_read_compiled_resource_file_version: Couldn't create XDR file"},
        {"three bytes", 3, 0, -1, "db_read_compiled_file_version: Failed to read version number"},
        {"older version", 1u << 20, 3, 28,
         "Wrong compiled resource version 28 - file version 29 - Abort loading"},
        {"bad signature", 1u << 20, 7, 0x70, "db_read_key_information_from_file: signature error"},
        {"cut after 100 bytes", 100, 0, -1, "_ui_read_compiled_resource_file_version : Error parsing file"},
        {"cut before the last subkey", bytes.size() - 20, 0, -1,
         "_ui_read_compiled_resource_file_version : Error parsing file"},
        {"a layout that is no grid", bytes.size(), layout_type, DB_Int32,
         "_ui_read_compiled_resource_file_version : Error parsing file"},
    };
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.what);
        Bytes file(bytes.begin(), bytes.begin() + long(std::min(damage.keep, bytes.size())));
        if (damage.change >= 0) {
            file[damage.at] = uint8_t(damage.change);
        }
        std::string messages;
        EXPECT_EQ(ReadVersion(file, &messages), -1);
        EXPECT_NE(messages.find(damage.message), std::string::npos) << messages;
        EXPECT_EQ(db_num_subkeys(_ui_mgr_resource_root()), 0);
        EXPECT_EQ(db_num_subkeys(_ui_mgr_pholder_root()), 0);
    }
}

} // namespace
