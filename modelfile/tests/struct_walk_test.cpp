// The binary structure walk over a test data-definition table: items built
// with the field codec's writers are read into a structure with nested and
// pointed-to parts, unknown fields are skipped, and corrupt or hostile items
// end the read with 26 (or 100 for a wrong opening) without a crash.
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "modelfile/codec/ugc_converters.h"
#include "modelfile/codec/ugc_field_codec.h"
#include "modelfile/codec/ugc_file.h"
#include "modelfile/codec/ugc_record_lines.h"
#include "modelfile/codec/ugc_struct_walk.h"
#include "modelfile/codec/ugc_text_struct.h"
#include "modelfile/tests/dd_fixture.h"
#include "modelfile/tests/reports.h"
#include "pfa/pfa_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <fstream>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

using dd::kFixedArray;
using dd::kPart;
using dd::Part;

struct Record {
    int32_t ints[14];
    double doubles[4];
    float ratio;
    char letter;
    char name[8];
    int16_t small;
    Part inner;
    Part* link;
};

int32_t global_target = 0;

const ugc_dd_entry kRecord[] = {
    dd::field("ints", kFixedArray | UGC_DD_INT, 4, offsetof(Record, ints), 14),
    dd::field("doubles", kFixedArray | UGC_DD_DOUBLE, 8, offsetof(Record, doubles), 4),
    dd::field("ratio", UGC_DD_FLOAT, 4, offsetof(Record, ratio)),
    dd::field("letter", UGC_DD_CHAR, 1, offsetof(Record, letter)),
    dd::field("name", UGC_DD_STRING, 1, offsetof(Record, name), 8),
    dd::field("small", UGC_DD_SHORT, 2, offsetof(Record, small)),
    dd::part("inner", UGC_DD_STRUCT, sizeof(Part), offsetof(Record, inner), kPart, 2),
    dd::part("link", UGC_DD_STRUCT | UGC_DD_POINTER, sizeof(Part), offsetof(Record, link), kPart, 2),
    dd::global("secret", UGC_DD_INT | UGC_DD_GLOBAL, 4, &global_target),
};

const ugc_dd_entry kRecordEntry = dd::structure("Record", sizeof(Record), kRecord, 9);

const int32_t kInts[14] = {0,
                           127,
                           128,
                           16383,
                           16384,
                           2097151,
                           2097152,
                           16777216,
                           -1,
                           -5,
                           std::numeric_limits<int32_t>::min(),
                           std::numeric_limits<int32_t>::max(),
                           7,
                           7};
const double kDoubles[4] = {0.1, 1e-31, 1e-16, 1.0};

// Items of a structure, written with the codec's own writers.
struct Items {
    Bytes bytes;

    Items& raw(std::initializer_list<uint8_t> codes) {
        bytes.insert(bytes.end(), codes);
        return *this;
    }
    template <typename T> Items& value(ugc22_writer writer, const T& v) {
        uint8_t area[64];
        const uint8_t* end = writer(area, &v);
        bytes.insert(bytes.end(), static_cast<const uint8_t*>(area), end);
        return *this;
    }
    Items& text(const char* t) {
        uint8_t area[64];
        const uint8_t* end = ugc22_write_string(area, t);
        bytes.insert(bytes.end(), static_cast<const uint8_t*>(area), end);
        return *this;
    }
    Items& declare(uint32_t type, const char* name) {
        raw({UGC22C_DECLARATOR});
        value(ugc22_write_unsigned_int, type);
        return text(name);
    }
};

// Field ids follow declaration order: Record 1, ints 2, doubles 3, unknown 4,
// deep 5, ratio 6, letter 7, name 8, small 9, inner 10, id 11, weight 12, link 13.
Items record_items() {
    Items items;
    items.declare(UGC_DD_STRUCT, "Record").raw({UGC22C_STRUCT});
    items.declare(kFixedArray | UGC_DD_INT, "ints").raw({UGC22C_SHAPE_1, 14});
    for (int i = 0; i < 13; ++i) {
        items.value(ugc22_write_signed_int, kInts[i]);
    }
    items.raw({UGC22C_REPEAT_1});
    items.declare(kFixedArray | UGC_DD_DOUBLE, "doubles").raw({UGC22C_SHAPE_1, 4});
    for (const double d : kDoubles) {
        items.value(ugc22_write_double, d);
    }
    // A field the table does not know, with a nested structure of its own, is skipped whole.
    items.declare(UGC_DD_STRUCT, "unknown").raw({UGC22C_STRUCT});
    items.declare(UGC_DD_INT, "deep").value(ugc22_write_signed_int, 99);
    items.raw({UGC22C_POP_0 + 1});
    items.declare(UGC_DD_FLOAT, "ratio").value(ugc22_write_float, 1e-16f);
    items.declare(UGC_DD_CHAR, "letter").value(ugc22_write_char, uint8_t(0xE9));
    items.declare(UGC_DD_STRING, "name").text("bore");
    items.declare(UGC_DD_SHORT, "small").value(ugc22_write_short, int16_t(-300));
    items.declare(UGC_DD_STRUCT, "inner").raw({UGC22C_STRUCT});
    items.declare(UGC_DD_INT, "id").value(ugc22_write_signed_int, 41);
    items.declare(UGC_DD_DOUBLE, "weight").value(ugc22_write_double, 0.25);
    items.raw({UGC22C_POP_0 + 1}).declare(UGC_DD_STRUCT | UGC_DD_POINTER, "link").raw({UGC22C_POINTER});
    // The pointed-to structure names its first field by id; the second follows as before.
    items.raw({UGC22C_NEXT_ID, 11}).value(ugc22_write_signed_int, 42).value(ugc22_write_double, 1e-31);
    return items;
}

struct Read {
    int32_t result;
    Record record;
};

Read read(const Bytes& bytes, ugc_file* file = nullptr) {
    Read r{};
    std::memset(&r.record, 0x5A, sizeof r.record);
    r.record.link = nullptr;
    r.result = ugc22_read_struct_bytes(file, &kRecordEntry, &r.record, bytes.data(), int32_t(bytes.size()));
    return r;
}

uint64_t bits(double v) {
    uint64_t b;
    std::memcpy(&b, &v, 8);
    return b;
}

TEST(StructWalk, ReadsEveryFieldOfTheTable) {
    Read r = read(record_items().bytes);
    ASSERT_EQ(r.result, 0);
    std::unique_ptr<Part, decltype(&freemem)> link(r.record.link, &freemem);
    for (int i = 0; i < 14; ++i) {
        EXPECT_EQ(r.record.ints[i], kInts[i]) << i;
    }
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(bits(r.record.doubles[i]), bits(kDoubles[i])) << i;
    }
    EXPECT_EQ(r.record.ratio, 1e-16f);
    EXPECT_EQ(uint8_t(r.record.letter), 0xE9);
    EXPECT_STREQ(r.record.name, "bore");
    EXPECT_EQ(r.record.small, -300);
    EXPECT_EQ(r.record.inner.id, 41);
    EXPECT_EQ(r.record.inner.weight, 0.25);
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->id, 42);
    EXPECT_EQ(bits(link->weight), bits(1e-31));
}

TEST(StructWalk, DefaultsFillFieldsTheItemsLeaveOut) {
    Items items;
    items.declare(UGC_DD_STRUCT, "Record").raw({UGC22C_STRUCT});
    items.declare(UGC_DD_STRUCT, "inner").raw({UGC22C_STRUCT});
    items.declare(UGC_DD_INT, "id").value(ugc22_write_signed_int, 5);
    Read r = read(items.bytes);
    ASSERT_EQ(r.result, 0);
    EXPECT_EQ(r.record.inner.id, 5);
    EXPECT_EQ(r.record.inner.weight, 2.5);
}

TEST(StructWalk, CorruptItemsEndTheReadWith26) {
    const Bytes good = record_items().bytes;
    struct Case {
        const char* name;
        Bytes bytes;
        int32_t result;
    };
    // The first value of "ints" follows its two-byte shape code.
    const uint8_t shape[] = {UGC22C_SHAPE_1, 14};
    const size_t first_value =
        size_t(std::search(good.begin(), good.end(), std::begin(shape), std::end(shape)) - good.begin()) + 2;
    Bytes stray = good;
    stray[first_value] = 0xFD;
    Bytes oversized = good;
    oversized[first_value - 1] = 15;
    Bytes pointer_as_embedded = good;
    pointer_as_embedded[size_t(std::find(good.begin(), good.end(), uint8_t(UGC22C_POINTER)) - good.begin())] =
        UGC22C_STRUCT;
    const Case cases[] = {
        {"stray 0xFD as a value", stray, UGC_STRUCT_ABANDONED},
        {"array shape larger than the field", oversized, UGC_STRUCT_ABANDONED},
        {"pointer field met with an embedded structure, skipped", pointer_as_embedded, 0},
        {"successor id beyond the declared fields", Items(record_items()).raw({UGC22C_NEXT_ID, 90, 1}).bytes,
         UGC_STRUCT_ABANDONED},
        {"declarator name of 36 characters",
         Items()
             .declare(UGC_DD_STRUCT, "Record")
             .raw({UGC22C_STRUCT})
             .declare(UGC_DD_INT, std::string(36, 'n').c_str())
             .bytes,
         UGC_STRUCT_ABANDONED},
        // The second value would replace the block the first one made.
        {"pointer field given twice",
         Items(record_items())
             .raw({UGC22C_POP_0 + 1, UGC22C_NEXT_ID, 13, UGC22C_POINTER, UGC22C_NEXT_ID, 11})
             .value(ugc22_write_signed_int, 5)
             .bytes,
         UGC_STRUCT_ABANDONED},
        {"pointer field given again as null",
         Items(record_items()).raw({UGC22C_POP_0 + 1, UGC22C_NEXT_ID, 13, UGC22C_NULL_PTR}).bytes,
         UGC_STRUCT_ABANDONED},
        // An empty array that names itself as the next field would be read for ever.
        {"field references that go round without data",
         Items()
             .declare(UGC_DD_STRUCT, "Record")
             .raw({UGC22C_STRUCT})
             .declare(kFixedArray | UGC_DD_INT, "ints")
             .raw({UGC22C_SHAPE_1, 0, UGC22C_NEXT_ID, 2, 0x05})
             .bytes,
         UGC_STRUCT_ABANDONED},
        {"no opening byte", Items().declare(UGC_DD_STRUCT, "Record").raw({0x05}).bytes, UGC_FAILURE},
        {"nothing", Bytes{}, UGC_FAILURE},
    };
    for (const Case& c : cases) {
        global_target = 0;
        Read r = read(c.bytes);
        EXPECT_EQ(r.result, c.result) << c.name;
        if (c.result == 0) {
            EXPECT_EQ(r.record.link, nullptr) << c.name;
        }
        freemem(r.record.link);
        EXPECT_EQ(global_target, 0) << c.name;
    }
}

TEST(StructWalk, EveryCutOfTheItemsEndsCleanly) {
    const Bytes good = record_items().bytes;
    for (size_t length = 0; length < good.size(); ++length) {
        // Exactly the cut bytes on the heap, so a read past them shows under the address sanitizer.
        std::unique_ptr<uint8_t[]> cut(new uint8_t[length + 1]);
        std::memcpy(cut.get(), good.data(), length);
        Record record{};
        const int32_t result =
            ugc22_read_struct_bytes(nullptr, &kRecordEntry, &record, cut.get(), int32_t(length));
        freemem(record.link);
        EXPECT_TRUE(result == 0 || result == UGC_STRUCT_ABANDONED || result == UGC_FAILURE) << length;
    }
}

// A field at an absolute address is read there: the table, not the file, names the address.
// A string through a pointer is read into new memory of its own and a null item leaves none; an
// unknown pointer string is stepped over with its null.
TEST(StructWalk, StringsThroughPointersGetTheirOwnCopies) {
    struct Notes {
        char* note;
        char16_t* title;
        int32_t after;
    };
    static const ugc_dd_entry fields[] = {
        dd::field("note", UGC_DD_STRING | UGC_DD_POINTER, 1, offsetof(Notes, note)),
        dd::field("title", UGC_DD_WSTRING | UGC_DD_POINTER, 2, offsetof(Notes, title)),
        dd::field("after", UGC_DD_INT, 4, offsetof(Notes, after)),
    };
    static const ugc_dd_entry entry = dd::structure("Notes", sizeof(Notes), fields, 3);
    ugc_file* file = ugc_file_new(nullptr, u"notes");
    file->version = 1883;
    ASSERT_EQ(ugc_setup_converters(file, 3, 1, 0), 0);
    ASSERT_EQ(ugc_setup_type_tables(file), 0);
    Items items;
    items.declare(UGC_DD_STRUCT, "Notes").raw({UGC22C_STRUCT});
    items.declare(UGC_DD_STRING | UGC_DD_POINTER, "note").text("M6 bolt");
    items.declare(UGC_DD_WSTRING | UGC_DD_POINTER, "title").raw({UGC22C_NULL_PTR});
    items.declare(UGC_DD_STRING | UGC_DD_POINTER, "gone").raw({UGC22C_NULL_PTR});
    items.declare(UGC_DD_INT, "after").value(ugc22_write_signed_int, 5);
    Notes notes{};
    notes.title = reinterpret_cast<char16_t*>(&notes);
    EXPECT_EQ(ugc22_read_struct_bytes(file, &entry, &notes, items.bytes.data(), int32_t(items.bytes.size())), 0);
    ASSERT_NE(notes.note, nullptr);
    EXPECT_STREQ(notes.note, "M6 bolt");
    EXPECT_EQ(notes.title, nullptr);
    EXPECT_EQ(notes.after, 5);
    freemem(notes.note);
    ugc_dispose(&file);
}

// What a read allocates, the pointed-to structure and a string read into new memory, is the file's.
TEST(StructWalk, NewBlocksComeFromTheFilesPool) {
    static btk_memmgr* const pool = memmgr_create(0, 0);
    ASSERT_NE(pool, nullptr);
    ugc_file file;
    file.pool = pool;
    Read r = read(record_items().bytes, &file);
    ASSERT_EQ(r.result, 0);
    ASSERT_NE(r.record.link, nullptr);
    EXPECT_EQ(memmgr_of_block(r.record.link), pool);
    freemem(r.record.link);

    const Bytes text = Items().text("bore").bytes;
    ugc22_cursor cursor{text.data(), text.data() + text.size(), 0, 0, nullptr, &file};
    char* copy = nullptr;
    ASSERT_EQ(ugc22_read_string_alloc(&cursor, &copy, 0), 1);
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy, "bore");
    EXPECT_EQ(memmgr_of_block(copy), pool);
    freemem(copy);
}

TEST(StructWalk, AGlobalFieldIsReadAtItsAddress) {
    const Bytes items = Items(record_items())
                            .raw({UGC22C_POP_0 + 1})
                            .declare(UGC_DD_INT | UGC_DD_GLOBAL, "secret")
                            .value(ugc22_write_signed_int, 77)
                            .bytes;
    ugc_file file;
    global_target = 0;
    Read r = read(items, &file);
    freemem(r.record.link);
    EXPECT_EQ(r.result, 0);
    EXPECT_EQ(global_target, 77);
    global_target = 0;
}

int32_t hook_calls = 0;
int32_t hook_value = 0;
void note_global_write(int32_t reported) {
    ++hook_calls;
    hook_value = reported;
}

// A structure at an absolute address read from a file that checks global writes (version above
// 1416) is reported: without a hook the read is abandoned; with one, the report is printed, the hook
// is told and the read goes on.
TEST(StructWalk, AGlobalStructureIsReportedWhenTheFileChecksGlobalWrites) {
    ugc_dd_entry global_entry = kRecordEntry;
    global_entry.type |= UGC_DD_GLOBAL;
    struct Case {
        const char* what;
        int32_t check;
        int32_t version;
        bool hook;
        int32_t result;
        int32_t hook_calls;
    };
    const Case cases[] = {
        {"no checks", 0, 1417, false, 0, 0},
        {"version 1416", 1, 1416, false, 0, 0},
        {"checked without a hook", 1, 1417, false, UGC_STRUCT_ABANDONED, 0},
        {"checked with a hook", 1, 1417, true, 0, 1},
    };
    const Bytes items = record_items().bytes;
    for (const Case& c : cases) {
        ugc_file file;
        file.check_globals = c.check;
        file.version = c.version;
        hook_calls = 0;
        hook_value = 0;
        ugc_set_global_write_hook(c.hook ? &note_global_write : nullptr);
        Record record{};
        testing::internal::CaptureStdout();
        const int32_t result =
            ugc22_read_struct_bytes(&file, &global_entry, &record, items.data(), int32_t(items.size()));
        const std::string printed = testing::internal::GetCapturedStdout();
        ugc_set_global_write_hook(nullptr);
        freemem(record.link);
        EXPECT_EQ(result, c.result) << c.what;
        EXPECT_EQ(hook_calls, c.hook_calls) << c.what;
        if (c.hook) {
            EXPECT_EQ(hook_value, 1) << c.what;
            EXPECT_NE(printed.find("ugc22_read_struct: unauthorized UGC_GLOBAL Record\n"), std::string::npos)
                << c.what << printed;
        }
        if (c.result == 0) {
            EXPECT_EQ(record.ints[1], 127) << c.what << ": the fields are read";
        }
    }
}

struct Node {
    int32_t v;
    Node* next;
};

struct Holder {
    Node* first;
    int32_t tail;
};

constexpr uint32_t kLink = UGC_DD_STRUCT | UGC_DD_POINTER | UGC_DD_LIST_LINK;
constexpr uint32_t kSameLevel = 0x1000000;

extern const ugc_dd_entry kNode[2];
extern const ugc_dd_entry kSameLevelNode[2];
const ugc_dd_entry kNode[2] = {dd::field("v", UGC_DD_INT, 4, offsetof(Node, v)),
                               dd::part("next", kLink, sizeof(Node), offsetof(Node, next), kNode, 2)};
const ugc_dd_entry kSameLevelNode[2] = {
    dd::field("v", UGC_DD_INT, 4, offsetof(Node, v)),
    dd::part("next", kLink | kSameLevel, sizeof(Node), offsetof(Node, next), kSameLevelNode, 2)};
const ugc_dd_entry kHolder[2] = {
    dd::part("first", UGC_DD_STRUCT | UGC_DD_POINTER, sizeof(Node), offsetof(Holder, first), kNode, 2),
    dd::field("tail", UGC_DD_INT, 4, offsetof(Holder, tail))};

// The values along a list, freeing the elements the walk made.
std::vector<int32_t> values(Node* node, bool first_is_made) {
    std::vector<int32_t> seen;
    for (bool made = first_is_made; node != nullptr; made = true) {
        seen.push_back(node->v);
        Node* next = node->next;
        if (made) {
            freemem(node);
        }
        node = next;
    }
    return seen;
}

// Elements with the values, each after the first linked by "next" `pop` levels out,
// ended by a null link; field ids from `v_id` ("v") and `v_id` + 1 ("next").
Items list_items(Items items, std::initializer_list<int32_t> list, uint8_t pop, uint32_t link_type,
                 int v_id) {
    bool declared = false;
    for (const int32_t v : list) {
        if (declared) {
            items.raw({UGC22C_NEXT_ID, uint8_t(v_id)});
        } else {
            items.declare(UGC_DD_INT, "v");
        }
        items.value(ugc22_write_signed_int, v).raw({uint8_t(UGC22C_POP_0 + pop)});
        if (declared) {
            items.raw({UGC22C_NEXT_ID, uint8_t(v_id + 1)});
        } else {
            items.declare(link_type, "next");
            declared = true;
        }
        items.raw({UGC22C_POINTER});
    }
    // The last link of the loop above stands for the end.
    items.bytes.back() = UGC22C_NULL_PTR;
    return items;
}

TEST(StructWalk, LinkedListsReadElementByElement) {
    struct Case {
        const char* name;
        const ugc_dd_entry* table;
        uint8_t pop;
        uint32_t link_type;
    };
    for (const Case& c : {Case{"linked one level out", kNode, 1, kLink},
                          Case{"linked at the same level", kSameLevelNode, 0, kLink | kSameLevel}}) {
        const ugc_dd_entry entry = dd::structure("Node", sizeof(Node), c.table, 2);
        Items head;
        head.declare(UGC_DD_STRUCT, "Node").raw({UGC22C_STRUCT});
        const Bytes bytes = list_items(head, {1, 2, 3, 4}, c.pop, c.link_type, 2).bytes;
        Node node{};
        ASSERT_EQ(ugc22_read_struct_bytes(nullptr, &entry, &node, bytes.data(), int32_t(bytes.size())), 0)
            << c.name;
        EXPECT_EQ(values(&node, false), (std::vector<int32_t>{1, 2, 3, 4})) << c.name;
    }

    // A list held by a pointer field; the holder's fields go on after it.
    const ugc_dd_entry holder = dd::structure("Holder", sizeof(Holder), kHolder, 2);
    Items items;
    items.declare(UGC_DD_STRUCT, "Holder").raw({UGC22C_STRUCT});
    items.declare(UGC_DD_STRUCT | UGC_DD_POINTER, "first").raw({UGC22C_POINTER});
    items = list_items(items, {10, 20, 30}, 1, kLink, 3);
    items.declare(UGC_DD_INT, "tail").value(ugc22_write_signed_int, 7);
    Holder held{};
    ASSERT_EQ(
        ugc22_read_struct_bytes(nullptr, &holder, &held, items.bytes.data(), int32_t(items.bytes.size())), 0);
    EXPECT_EQ(held.tail, 7);
    EXPECT_EQ(values(held.first, true), (std::vector<int32_t>{10, 20, 30}));

    // A link followed by anything but a pointer or a null ends the read.
    const ugc_dd_entry entry = dd::structure("Node", sizeof(Node), kNode, 2);
    Items head;
    head.declare(UGC_DD_STRUCT, "Node").raw({UGC22C_STRUCT});
    Bytes bad = list_items(head, {1, 2}, 1, kLink, 2).bytes;
    bad.back() = UGC22C_STRUCT;
    Node node{};
    EXPECT_EQ(ugc22_read_struct_bytes(nullptr, &entry, &node, bad.data(), int32_t(bad.size())),
              UGC_STRUCT_ABANDONED);
    (void)values(&node, false); // frees what was made before the bad link
}

struct Grid {
    void* rows[4];
    int32_t tail;
};

std::vector<int32_t> row_of(void* const& row) {
    const auto* values = static_cast<const int32_t*>(row);
    return std::vector<int32_t>(values, values + xar_count(&row));
}

TEST(StructWalk, DualDimensionRowsTakeTheirLengthsFromTheRows) {
    ugc_dd_entry rows = dd::field("rows", UGC_DD_DUAL | UGC_DD_INT, 4, offsetof(Grid, rows));
    rows.declared_length = 4;
    const ugc_dd_entry table[] = {rows, dd::field("tail", UGC_DD_INT, 4, offsetof(Grid, tail))};
    const ugc_dd_entry grid = dd::structure("Grid", sizeof(Grid), table, 2);
    Items items;
    items.declare(UGC_DD_STRUCT, "Grid").raw({UGC22C_STRUCT});
    items.declare(UGC_DD_DUAL | UGC_DD_INT, "rows");
    // 1 2 | 5 and three repeats: 5 5 of this row, one more for the row after the empty one | 9
    for (const int32_t v : {1, 2, 5}) {
        items.value(ugc22_write_signed_int, v);
    }
    items.raw({UGC22C_REPEAT_1 + 2}).value(ugc22_write_signed_int, 9);
    items.declare(UGC_DD_INT, "tail").value(ugc22_write_signed_int, 7);
    Grid g{{xar_alloc(2, 4, 4), xar_alloc(3, 4, 4), nullptr, xar_alloc(2, 4, 4)}, 0};
    ASSERT_EQ(ugc22_read_struct_bytes(nullptr, &grid, &g, items.bytes.data(), int32_t(items.bytes.size())),
              0);
    EXPECT_EQ(row_of(g.rows[0]), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(row_of(g.rows[1]), (std::vector<int32_t>{5, 5, 5}));
    EXPECT_EQ(row_of(g.rows[3]), (std::vector<int32_t>{5, 9})) << "the repeat goes on in the next row";
    EXPECT_EQ(g.tail, 7);

    // A row whose elements are not the field's size, and rows of structures, end the read.
    xar_free(&g.rows[1]);
    g.rows[1] = xar_alloc(3, 8, 4);
    EXPECT_EQ(ugc22_read_struct_bytes(nullptr, &grid, &g, items.bytes.data(), int32_t(items.bytes.size())),
              UGC_STRUCT_ABANDONED);
    const ugc_dd_entry struct_rows[] = {
        dd::part("rows", UGC_DD_DUAL | UGC_DD_STRUCT, sizeof(Part), offsetof(Grid, rows), kPart, 2)};
    const ugc_dd_entry struct_grid = dd::structure("Grid", sizeof(Grid), struct_rows, 1);
    Items structs;
    structs.declare(UGC_DD_STRUCT, "Grid").raw({UGC22C_STRUCT});
    structs.declare(UGC_DD_DUAL | UGC_DD_STRUCT, "rows").raw({UGC22C_STRUCT});
    EXPECT_EQ(ugc22_read_struct_bytes(nullptr, &struct_grid, &g, structs.bytes.data(),
                                      int32_t(structs.bytes.size())),
              UGC_STRUCT_ABANDONED);
    for (void*& row : g.rows) {
        if (row != nullptr) {
            xar_free(&row);
        }
    }
}

// An array that takes its length from the data is one run of values in a block made for them, not rows.
TEST(StructWalk, LengthFromDataArrayIsReadIntoABlockOfItsOwn) {
    struct Counted {
        int32_t* values;
        int32_t tail;
    };
    const ugc_dd_entry table[] = {
        dd::field("values", UGC_DD_LENGTH_FROM_DATA | UGC_DD_INT, 4, offsetof(Counted, values)),
        dd::field("tail", UGC_DD_INT, 4, offsetof(Counted, tail))};
    const ugc_dd_entry counted = dd::structure("Counted", sizeof(Counted), table, 2);
    Items items;
    items.declare(UGC_DD_STRUCT, "Counted").raw({UGC22C_STRUCT});
    items.declare(UGC_DD_LENGTH_FROM_DATA | UGC_DD_INT, "values").raw({UGC22C_SHAPE_1, 3});
    for (const int32_t v : {4, 5, 6}) {
        items.value(ugc22_write_signed_int, v);
    }
    items.declare(UGC_DD_INT, "tail").value(ugc22_write_signed_int, 7);
    Counted c{};
    ASSERT_EQ(ugc22_read_struct_bytes(nullptr, &counted, &c, items.bytes.data(), int32_t(items.bytes.size())),
              0);
    ASSERT_NE(c.values, nullptr);
    EXPECT_EQ(std::vector<int32_t>(c.values, c.values + 3), (std::vector<int32_t>{4, 5, 6}));
    EXPECT_EQ(c.tail, 7);
    freemem(c.values);
}

} // namespace

namespace {

// Memory-mapped files hand over their metadata only: a structure read of one is refused.
TEST(StructWalk, MemoryMappedFileHasNoStructuresToRead) {
    ugc_file* file = ugc_file_new(nullptr, u"mapped");
    ASSERT_NE(file, nullptr);
    file->data_format = 2;
    dd::Part part{};
    const ugc_dd_entry entry = dd::structure("Part", sizeof(dd::Part), dd::kPart, 2);
    const std::string printed = modelfile_test::reports_of(
        [&] { EXPECT_EQ(ugc_readstruct(file, 0, &entry, &part), UGC_STRUCT_ABANDONED); });
    EXPECT_NE(printed.find("memmap"), std::string::npos) << printed;
    ugc_dispose(&file);
}

// A declarator's name runs to "(": the rest names, for a nested field, the field inside its part, and
// both enter the file's field-name table by the field's id.
TEST(StructWalk, NestedFieldIsLookedUpAgainByItsDeclarator) {
    Items items;
    items.declare(UGC_DD_STRUCT, "Holder").raw({UGC22C_STRUCT});
    items.declare(UGC_DD_INT, "count").value(ugc22_write_signed_int, 3);
    items.declare(UGC_DD_INT, "part(id)").value(ugc22_write_signed_int, 12);
    items.declare(UGC_DD_DOUBLE, "part(weight)").value(ugc22_write_double, 0.5);
    items.declare(UGC_DD_INT, "part(nothing)").value(ugc22_write_signed_int, 13);
    items.declare(UGC_DD_INT, "pointed(id)").value(ugc22_write_signed_int, 14);
    ugc_file file;
    dd::Holder holder{};
    dd::nested_reads = 0;
    ASSERT_EQ(ugc22_read_struct_bytes(&file, &dd::kHolder, &holder, items.bytes.data(),
                                      int32_t(items.bytes.size())),
              0);
    EXPECT_EQ(holder.count, 3);
    EXPECT_EQ(holder.part.id, 12);
    EXPECT_EQ(holder.part.weight, 0.5);
    EXPECT_EQ(holder.pointed, nullptr) << "nothing is read through a pointer that points nowhere";
    EXPECT_EQ(dd::nested_reads, 2);
    const ugc_field_name_entry* named = ugc_field_name(&file, 3);
    ASSERT_NE(named, nullptr);
    EXPECT_STREQ(named->name, "part");
    EXPECT_STREQ(named->declarator, "(id)");
    EXPECT_EQ(file.highest_field_id, 6);
}

Bytes corrupt_items() {
    Bytes bytes = record_items().bytes;
    const uint8_t shape[] = {UGC22C_SHAPE_1, 14};
    bytes[size_t(std::search(bytes.begin(), bytes.end(), std::begin(shape), std::end(shape)) -
                 bytes.begin()) +
          2] = 0xFD;
    return bytes;
}

bool has(const std::string& printed, const char* text) {
    return printed.find(text) != std::string::npos;
}

// Corrupt data ends the read with 26 by the guard: in a debugging run mode through the serious-error
// report, with reports off straight to the read's end; the guard of an enclosing read is put back.
TEST(StructWalk, GuardEndsACorruptReadAndGivesBackTheEnclosingOne) {
    int32_t result = -1;
    std::string printed = modelfile_test::reports_of([&] { result = read(corrupt_items()).result; });
    EXPECT_EQ(result, UGC_STRUCT_ABANDONED);
    EXPECT_TRUE(has(printed, "calling dbg_err_crash()")) << printed;
    EXPECT_TRUE(has(printed, "corrupt data encountered")) << printed;
    EXPECT_TRUE(has(printed, "removing ugc handlers")) << printed;
    EXPECT_FALSE(has(printed, "restoring ugc handlers")) << printed;

    printed = modelfile_test::reports_of([&] {
        dbg_err_reporting_set(0);
        result = read(corrupt_items()).result;
        dbg_err_reporting_set(1);
    });
    EXPECT_EQ(result, UGC_STRUCT_ABANDONED);
    EXPECT_TRUE(has(printed, "jumping to handler")) << printed;
    EXPECT_FALSE(has(printed, "calling dbg_err_crash()")) << printed;

    // A read started inside another: its end gives the guard back to the outer read, which goes on.
    ugc_readstruct_guard outer{};
    printed = modelfile_test::reports_of([&] {
        ASSERT_EQ(ugc_readstruct_signal_setup(&outer), 0);
        result = read(corrupt_items()).result;
        EXPECT_EQ(ugc_readstruct_signal_restore(&outer), 0) << "the outer read was not abandoned";
    });
    EXPECT_EQ(result, UGC_STRUCT_ABANDONED);
    EXPECT_TRUE(has(printed, "restoring ugc handlers")) << printed;

    // Outside any read there is nothing to end.
    printed = modelfile_test::reports_of([&] {
        dbg_err_reporting_set(0);
        ugc_readstruct_signal_handler("reader", "corrupt data encountered");
        dbg_err_reporting_set(1);
    });
    EXPECT_TRUE(has(printed, "should never get here")) << printed;
}

TEST(StructWalk, GuardStopsReportingAfterAHundredCrashReports) {
    std::string printed;
    for (int i = 0; i <= 100 && !has(printed, "depth exceeded"); ++i) {
        int32_t result = -1;
        printed = modelfile_test::reports_of([&] { result = read(corrupt_items()).result; });
        EXPECT_EQ(result, UGC_STRUCT_ABANDONED);
    }
    EXPECT_TRUE(has(printed, "depth exceeded")) << printed;
    EXPECT_FALSE(has(printed, "calling dbg_err_crash()")) << printed;
}

// Decided on the guard's first use in the process, so in a process of its own.
TEST(StructWalk, RunModeMinus151LeavesReadsUnguarded) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            run_mode_set(-151);
            ugc_readstruct_guard guard{};
            const int32_t setup = ugc_readstruct_signal_setup(&guard);
            const int32_t result = read(corrupt_items()).result;
            std::exit(setup == 137 && result == UGC_STRUCT_ABANDONED ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

// A file read as text lines gives its structures through the text reader, not the binary walk.
TEST(StructWalk, ATextFileIsReadByTheTextReader) {
    std::ofstream("text_read.prt", std::ios::binary) << "1 count 4\n1 part(id) 9\n#END_OF_UGC\n";
    ugc_file* file = ugc_file_new(pfa_fopen_name("text_read.prt", "rb", 0), u"text_read");
    ASSERT_NE(file, nullptr);
    file->version = 1883;
    ugc_read_next_level(file);
    dd::Holder holder{};
    EXPECT_EQ(ugc_readstruct(file, 1, &dd::kHolder, &holder), 0);
    EXPECT_EQ(holder.count, 4);
    EXPECT_EQ(holder.part.id, 9);
    EXPECT_EQ(file->flags & UGC_FLAG_STRUCT_READ, 0u);
    ugc_dispose(&file);
}

// In a format-1 file the field-name lines own the table: a binary structure read between them and the
// record lines that name fields by id leaves those names as the lines gave them.
TEST(StructWalk, BinaryDeclaratorsLeaveTheNamesOfAFormatOneFile) {
    std::ofstream("format1.prt", std::ios::binary) << "@count 1\n@part(id) 2\n1 1 5\n1 2 8\n#END_OF_UGC\n";
    ugc_file* file = ugc_file_new(pfa_fopen_name("format1.prt", "rb", 0), u"format1");
    ASSERT_NE(file, nullptr);
    file->version = 1883;
    file->data_format = 1;
    ugc_read_next_level(file);
    Items items;
    items.declare(UGC_DD_STRUCT, "Holder").raw({UGC22C_STRUCT});
    items.declare(UGC_DD_INT, "count").value(ugc22_write_signed_int, 3);
    dd::Holder binary{};
    ASSERT_EQ(
        ugc22_read_struct_bytes(file, &dd::kHolder, &binary, items.bytes.data(), int32_t(items.bytes.size())),
        0);
    EXPECT_EQ(binary.count, 3);
    dd::Holder text{};
    ASSERT_EQ(ugc_read_text_struct(file, 1, &dd::kHolder, &text), 0);
    EXPECT_EQ(text.count, 5) << "id 1 is count, as the file's line names it";
    EXPECT_EQ(text.part.id, 8) << "id 2 is part(id)";
    ugc_dispose(&file);
}

// Field references read one by one from the file's buffer, under the field ids the file keeps: each
// answers its id, the entry it names (through a nested part by its declarator) and leaves the cursor on
// the item's data.
TEST(StructWalk, FieldEntriesOneByOneFromTheFilesBuffer) {
    Items items;
    items.declare(UGC_DD_STRUCT, "Holder");
    const size_t opening = items.bytes.size();
    items.raw({UGC22C_STRUCT}).declare(UGC_DD_INT, "count");
    const size_t count_data = items.bytes.size();
    items.value(ugc22_write_signed_int, 3).declare(UGC_DD_INT, "part(id)");
    const size_t id_data = items.bytes.size();
    items.value(ugc22_write_signed_int, 12);
    const size_t end = items.bytes.size();
    ugc_file file;
    file.buffer.assign(items.bytes.begin(), items.bytes.end());
    file.count = int32_t(end);
    file.chapter_remaining = 0;
    struct Step {
        int32_t id;
        const char* field;
        const char* nested;
        size_t data;
        size_t next;
    };
    const Step steps[] = {
        {1, nullptr, nullptr, opening, opening + 1},
        {2, "count", nullptr, count_data, count_data + 1},
        {3, "id", "part", id_data, id_data + 1},
        {0, nullptr, nullptr, end, end},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.id);
        const ugc_dd_entry* field = nullptr;
        const ugc_dd_entry* nested = nullptr;
        ASSERT_EQ(ugc22_get_field_entry(&file, &dd::kHolder, &field, &nested), step.id);
        EXPECT_STREQ(field != nullptr ? field->name : nullptr, step.field);
        EXPECT_STREQ(nested != nullptr ? nested->name : nullptr, step.nested);
        EXPECT_EQ(size_t(file.offset), step.data);
        file.offset = int32_t(step.next); // over the one-byte value or opening
    }
    file.offset = 1;
    EXPECT_EQ(ugc22_read_field_ref(&file), -1) << "inside a declarator: no field reference";
}

} // namespace
