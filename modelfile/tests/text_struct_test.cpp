// The text structure reader over record lines: scalar fields (hexadecimal
// doubles in files that ask for them), arrays from value lines with repeats
// and continuation lines, nested and pointed-to structures, unknown fields
// skipped with their deeper lines, and a field at an absolute address refused.
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "modelfile/codec/ugc_field_codec.h"
#include "modelfile/codec/ugc_record_lines.h"
#include "modelfile/codec/ugc_text_struct.h"
#include "modelfile/codec/ugc_toc.h"
#include "modelfile/tests/dd_fixture.h"
#include "modelfile/tests/reports.h"
#include "pfa/pfa_file.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

using dd::kFixedArray;
using dd::kPart;
using dd::Part;

struct Sample {
    int32_t id;
    double depth;
    float ratio;
    char name[8];
    int32_t ints[5];
    int32_t more[4];
    Part inner;
    Part* link;
    Part* none;
    int16_t small;
};

int32_t guarded = 0;

const ugc_dd_entry kSampleFields[] = {
    dd::field("id", UGC_DD_INT, 4, offsetof(Sample, id)),
    dd::field("depth", UGC_DD_DOUBLE, 8, offsetof(Sample, depth)),
    dd::field("ratio", UGC_DD_FLOAT, 4, offsetof(Sample, ratio)),
    dd::field("name", UGC_DD_STRING, 1, offsetof(Sample, name), 8),
    dd::field("ints", kFixedArray | UGC_DD_INT, 4, offsetof(Sample, ints), 5),
    dd::field("more", kFixedArray | UGC_DD_INT, 4, offsetof(Sample, more), 4, "-1"),
    dd::part("inner", UGC_DD_STRUCT, sizeof(Part), offsetof(Sample, inner), kPart, 2),
    dd::part("link", UGC_DD_STRUCT | UGC_DD_POINTER, sizeof(Part), offsetof(Sample, link), kPart, 2),
    dd::part("none", UGC_DD_STRUCT | UGC_DD_POINTER, sizeof(Part), offsetof(Sample, none), kPart, 2),
    dd::field("small", UGC_DD_SHORT, 2, offsetof(Sample, small)),
    dd::global("guarded", UGC_DD_INT | UGC_DD_GLOBAL, 4, &guarded),
};

const ugc_dd_entry kSample = dd::structure("Sample", sizeof(Sample), kSampleFields, 11);

struct Read {
    ugc_file* file;
    Sample sample{};
    int32_t result;

    explicit Read(const std::string& text) {
        std::ofstream("text_struct.prt", std::ios::binary) << text << "#END_OF_UGC\n";
        file = ugc_file_new(pfa_fopen_name("text_struct.prt", "rb", 0), u"text");
        file->version = 1883;
        file->unformatted_doubles = 1;
        ugc_read_next_level(file);
        sample.none = reinterpret_cast<Part*>(&sample);
        result = ugc_read_text_struct(file, 1, &kSample, &sample);
    }
    ~Read() {
        freemem(sample.link);
        ugc_dispose(&file);
    }
};

// A file of these record lines and the end mark, of `version`; the caller
// sets what else the file says and reads up to its first record.
ugc_file* lines_file(const char* path, const std::string& lines, int32_t version) {
    std::ofstream(path, std::ios::binary) << lines << "#END_OF_UGC\n";
    ugc_file* file = ugc_file_new(pfa_fopen_name(path, "rb", 0), u"lines");
    file->version = version;
    return file;
}

TEST(TextStruct, ReadsFieldsArraysAndNestedStructures) {
    Read r("1 id 17\n"
           "1 depth 3FF0\n"
           "1 ratio 1.5\n"
           "1 name M6x1-cut-here\n"
           "1 ints[5] x\n"
           "2 ints 1,2,3*7\n"
           "1 more x\n"
           "2 more 9,\n"
           "2 8,7\n"
           "1 unknown 5\n"
           "2 deep 3\n"
           "1 inner x\n"
           "2 id 41\n"
           "1 link x\n"
           "2 id 42\n"
           "2 weight 3FB999R\n"
           "1 none NULL\n"
           "1 small -300\n");
    ASSERT_EQ(r.result, 0);
    EXPECT_EQ(r.sample.id, 17);
    EXPECT_EQ(r.sample.depth, 1.0);
    EXPECT_EQ(r.sample.ratio, 1.5f);
    EXPECT_STREQ(r.sample.name, "M6x1-cu");
    EXPECT_EQ(r.file->string_truncated, 1);
    const int32_t ints[5] = {1, 2, 7, 7, 7};
    const int32_t more[4] = {9, 8, 7, -1};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(r.sample.ints[i], ints[i]) << i;
    }
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(r.sample.more[i], more[i]) << i;
    }
    EXPECT_EQ(r.sample.inner.id, 41);
    EXPECT_EQ(r.sample.inner.weight, 2.5) << "the default of a field the lines leave out";
    ASSERT_NE(r.sample.link, nullptr);
    EXPECT_EQ(r.sample.link->id, 42);
    uint64_t bits = 0;
    std::memcpy(&bits, &r.sample.link->weight, 8);
    EXPECT_EQ(bits, 0x3FB9999999999999u);
    EXPECT_EQ(r.sample.none, nullptr);
    EXPECT_EQ(r.sample.small, -300);
}

TEST(TextStruct, ArraysTakeNoMoreThanTheirFieldHolds) {
    Read r("1 ints[9] x\n2 ints 1,2,3,4,5,6,7,8,9\n1 id 3\n");
    ASSERT_EQ(r.result, 0);
    EXPECT_EQ(r.sample.ints[4], 5);
    EXPECT_EQ(r.sample.id, 3);
}

struct Labels {
    char names[3][6];
    char16_t titles[2][4];
    int32_t tail;
};

const ugc_dd_entry kLabelFields[] = {
    dd::dimensioned(dd::field("names", kFixedArray | UGC_DD_STRING, 1, offsetof(Labels, names), 6), 3),
    dd::dimensioned(dd::field("titles", kFixedArray | UGC_DD_WSTRING, 2, offsetof(Labels, titles), 4), 2),
    dd::field("tail", UGC_DD_INT, 4, offsetof(Labels, tail)),
};

const ugc_dd_entry kLabels = dd::structure("Labels", sizeof(Labels), kLabelFields, 3);

// Arrays of strings held in place take one element line per string, each cut
// to its buffer; lines that stop early leave the rest as they were.
TEST(TextStruct, StringArraysInPlaceTakeOneLinePerString) {
    std::ofstream("labels.prt", std::ios::binary) << "1 names x\n2 0 bore\n2 1 NULL\n2 2 countersunk\n"
                                                     "1 titles x\n2 0 Wxyz\n1 tail 7\n#END_OF_UGC\n";
    ugc_file* file = ugc_file_new(pfa_fopen_name("labels.prt", "rb", 0), u"labels");
    file->version = 1883;
    ugc_read_next_level(file);
    Labels labels{};
    std::memcpy(labels.titles[1], u"kept", 2 * sizeof(char16_t));
    ASSERT_EQ(ugc_read_text_struct(file, 1, &kLabels, &labels), 0);
    EXPECT_STREQ(labels.names[0], "bore");
    EXPECT_STREQ(labels.names[1], "");
    EXPECT_STREQ(labels.names[2], "count");
    EXPECT_EQ(file->string_truncated, 1);
    EXPECT_EQ(std::u16string(labels.titles[0]), u"Wxy");
    EXPECT_EQ(std::u16string(labels.titles[1], 2), u"ke") << "no line for the second title";
    EXPECT_EQ(labels.tail, 7);
    ugc_dispose(&file);
}

struct Counted {
    int32_t count;
    int32_t* values;
    int32_t fixed[3];
};

// An array of data-given length whose count field the read keeps up to date.
constexpr ugc_dd_entry counted_values() {
    ugc_dd_entry entry =
        dd::field("values", UGC_DD_LENGTH_FROM_DATA | 0x40 | UGC_DD_INT, 4, offsetof(Counted, values));
    entry.length_field = "count";
    return entry;
}

const ugc_dd_entry kCountedFields[] = {
    dd::field("count", UGC_DD_INT, 4, offsetof(Counted, count), 0, "-1"),
    counted_values(),
    dd::field("fixed", kFixedArray | UGC_DD_INT, 4, offsetof(Counted, fixed), 3, "-2"),
};

const ugc_dd_entry kCounted = dd::structure("Counted", sizeof(Counted), kCountedFields, 3);

// Arrays in blocks of the reader's making: their length from the line's
// brackets, an old file's "ugc_xar_len" line, or the lines that follow;
// values on value lines or, in older files, one element line each.
TEST(TextStruct, ArraysTakeTheirLengthAndLinesByTheFilesVersion) {
    struct Case {
        const char* name;
        int32_t version;
        const char* lines;
        int32_t result;
        std::vector<int32_t> values; // empty: no block
        int32_t count;
        std::vector<int32_t> fixed;
    };
    const Case cases[] = {
        {"brackets, value lines", 1883, "1 values[3] x\n2 values 1,2*9\n", 0, {1, 9, 9}, 3, {-2, -2, -2}},
        {"no brackets and NULL", 1883, "1 values NULL\n2 values 1,2\n", 0, {}, -1, {-2, -2, -2}},
        {"no length anywhere", 1883, "1 values x\n2 values 1,2\n", 0, {}, -1, {-2, -2, -2}},
        {"an old file's announced length",
         15,
         "1 ugc_xar_len 2,\n1 values x\n2 values 7\n2 values 8\n",
         0,
         {7, 8},
         -1,
         {-2, -2, -2}},
        {"a NULL length leaves it announced",
         15,
         "1 ugc_xar_len 2\n1 ugc_xar_len NULL\n1 values x\n2 values 7\n2 values 8\n",
         0,
         {7, 8},
         -1,
         {-2, -2, -2}},
        {"a very old file: the lines that follow",
         5,
         "1 values x\n2 values 4\n2 values 5\n2 values 6\n1 fixed x\n2 fixed 3\n2 fixed NULL\n2 fixed 5\n",
         0,
         {4, 5, 6},
         3,
         {3, -2, 5}},
        {"fixed arrays on value lines from version 11",
         11,
         "1 fixed x\n2 fixed 3,4\n",
         0,
         {},
         -1,
         {3, 4, -2}},
        {"a field given twice",
         1883,
         "1 values[1] x\n2 values 1\n1 values[1] x\n2 values 2\n",
         UGC_CORRUPT_FILE,
         {1},
         1,
         {-2, -2, -2}},
        {"a block larger than a read makes",
         1883,
         "1 values[100000000] x\n2 values 1\n",
         UGC_CORRUPT_FILE,
         {},
         -1,
         {-2, -2, -2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ugc_file* file = lines_file("counted.prt", c.lines, c.version);
        ugc_read_next_level(file);
        Counted counted{};
        EXPECT_EQ(ugc_read_text_struct(file, 1, &kCounted, &counted), c.result);
        if (c.values.empty()) {
            EXPECT_EQ(counted.values, nullptr);
        } else {
            ASSERT_NE(counted.values, nullptr);
            EXPECT_EQ(std::vector<int32_t>(counted.values, counted.values + c.values.size()), c.values);
        }
        EXPECT_EQ(counted.count, c.count);
        EXPECT_EQ(std::vector<int32_t>(counted.fixed, counted.fixed + 3), c.fixed);
        freemem(counted.values);
        ugc_dispose(&file);
    }
}

struct Notes {
    char* note;
    char16_t* title;
    char* none;
    char label[8];
};

const ugc_dd_entry kNoteFields[] = {
    dd::field("note", UGC_DD_STRING | UGC_DD_POINTER, 1, offsetof(Notes, note)),
    dd::field("title", UGC_DD_WSTRING | UGC_DD_POINTER, 2, offsetof(Notes, title)),
    dd::field("none", UGC_DD_STRING | UGC_DD_POINTER, 1, offsetof(Notes, none)),
    dd::field("label", UGC_DD_STRING, 1, offsetof(Notes, label), 8),
};

const ugc_dd_entry kNotes = dd::structure("Notes", sizeof(Notes), kNoteFields, 4);

// Strings through pointers get copies of their own, and the texts of a file
// in another code page arrive in the program's (here ISO-8859-1 into UTF-8).
TEST(TextStruct, StringsArriveAsCopiesInTheProgramsCodePage) {
    constexpr int32_t kLatin1 = 11;
    struct Case {
        const char* name;
        int32_t transcoding;
        const char* lines;
        int32_t result;
        const char* note;
        std::u16string title;
        const char* label;
    };
    const Case cases[] = {
        {"as the file has them", 0,
         "1 note M6 bolt\n1 title W\xC3\xBCrth\n1 none NULL\n1 label k\xC3\xB6pfe\n", 0, "M6 bolt",
         u"W\u00FCrth", "k\xC3\xB6pfe"},
        {"converted from the file's code page", 1,
         "1 note Gr\xFC\xDF\x65\n1 title W\xFCrth\n1 label k\xF6pfe\n", 0, "Gr\xC3\xBC\xC3\x9F\x65",
         u"W\u00FCrth", "k\xC3\xB6pfe"},
        {"a field given twice", 0, "1 note first\n1 note second\n", UGC_CORRUPT_FILE, "first", u"", ""},
    };
    // The copies are the file's: they come from its pool.
    static btk_memmgr* const pool = memmgr_create(0, 0);
    ASSERT_NE(pool, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ugc_file* file = lines_file("notes.prt", c.lines, 1883);
        file->pool = pool;
        file->conv.transcoding = c.transcoding;
        file->conv.file_kind = c.transcoding != 0 ? kLatin1 : 1;
        ugc_read_next_level(file);
        Notes notes{};
        notes.none = notes.label;
        EXPECT_EQ(ugc_read_text_struct(file, 1, &kNotes, &notes), c.result);
        ASSERT_NE(notes.note, nullptr);
        EXPECT_STREQ(notes.note, c.note);
        EXPECT_EQ(notes.title != nullptr ? std::u16string(notes.title) : std::u16string(), c.title);
        // Left as it was without its line.
        EXPECT_EQ(notes.none, std::strstr(c.lines, "none NULL") != nullptr ? nullptr : notes.label);
        EXPECT_STREQ(notes.label, c.label);
        EXPECT_EQ(memmgr_of_block(notes.note), pool);
        if (notes.title != nullptr) {
            EXPECT_EQ(memmgr_of_block(notes.title), pool);
        }
        freemem(notes.note);
        freemem(notes.title);
        ugc_dispose(&file);
    }
}

struct Lists {
    dd::Chain* out;
    dd::Chain* here;
    int32_t tail;
};

const ugc_dd_entry kListFields[] = {
    dd::part("out", UGC_DD_STRUCT | UGC_DD_POINTER, sizeof(dd::Chain), offsetof(Lists, out), dd::kLinkedOut,
             2),
    dd::part("here", UGC_DD_STRUCT | UGC_DD_POINTER, sizeof(dd::Chain), offsetof(Lists, here),
             dd::kLinkedHere, 2),
    dd::field("tail", UGC_DD_INT, 4, offsetof(Lists, tail)),
};

const ugc_dd_entry kLists = dd::structure("Lists", sizeof(Lists), kListFields, 3);

std::vector<int32_t> ids_of(dd::Chain* chain) {
    std::vector<int32_t> ids;
    while (chain != nullptr) {
        ids.push_back(chain->id);
        dd::Chain* next = chain->next;
        freemem(chain);
        chain = next;
    }
    return ids;
}

// Linked lists: the next element's link one level out (or, so marked, at the
// element's own level) and its fields one level deeper than the link; a long
// list reads without deepening the reader.
TEST(TextStruct, ListsFollowTheirLinks) {
    struct Case {
        const char* name;
        std::string lines;
        std::vector<int32_t> out;
        std::vector<int32_t> here;
    };
    std::string long_list = "1 out x\n2 id 0\n";
    std::vector<int32_t> long_ids = {0};
    for (int32_t i = 1; i < 200; ++i) {
        long_list += "1 next x\n2 id " + std::to_string(i) + "\n";
        long_ids.push_back(i);
    }
    const Case cases[] = {
        {"both kinds of link",
         "1 out x\n2 id 1\n1 next x\n2 id 2\n1 next x\n2 id 3\n1 next NULL\n"
         "1 here x\n2 id 4\n2 next x\n3 id 5\n3 next NULL\n1 tail 9\n",
         {1, 2, 3},
         {4, 5}},
        {"a list that ends without NULL", "1 out x\n2 id 1\n1 tail 9\n", {1}, {}},
        {"a link line without a value", "1 out x\n2 id 1\n1 next\n1 tail 9\n", {1}, {}},
        {"two hundred elements", long_list + "1 tail 9\n", long_ids, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ugc_file* file = lines_file("lists.prt", c.lines, 1883);
        ugc_read_next_level(file);
        Lists lists{};
        EXPECT_EQ(ugc_read_text_struct(file, 1, &kLists, &lists), 0);
        EXPECT_EQ(ids_of(lists.out), c.out);
        EXPECT_EQ(ids_of(lists.here), c.here);
        EXPECT_EQ(lists.tail, 9);
        ugc_dispose(&file);
    }
}

struct Entry {
    char tag[12];
};

const ugc_dd_entry kEntryFields[] = {
    dd::field("tag", UGC_DD_STRING | UGC_DD_TOC_LEVEL_ID, 1, offsetof(Entry, tag), 12),
};

const ugc_dd_entry kEntry = dd::structure("Entry", sizeof(Entry), kEntryFields, 1);

// A field that carries the table's level-id text hands it its field id; a
// line that names its field has none to hand. A line of a format-1 file
// without an id is reported and read by the name it gives.
TEST(TextStruct, LevelIdFieldNamesItsSlotToTheTable) {
    struct Case {
        const char* name;
        int32_t data_format;
        const char* lines;
        bool refused;
        bool no_id;
    };
    const Case cases[] = {
        {"a field by its id", 1, "@tag 3\n1 3 FeatRefData\n", false, false},
        {"a field by its name", 2, "1 tag FeatRefData\n", true, false},
        {"a format-1 line without an id", 1, "1 tag FeatRefData\n", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ugc_file* file = lines_file("entry.prt", c.lines, 1250);
        file->data_format = c.data_format;
        ASSERT_EQ(ugc_init_toc_struct(file), 0);
        ugc_read_next_level(file);
        Entry entry{};
        const std::string printed =
            modelfile_test::reports_of([&] { EXPECT_EQ(ugc_read_text_struct(file, 1, &kEntry, &entry), 0); });
        EXPECT_STREQ(entry.tag, "FeatRefData");
        EXPECT_EQ(printed.find("bad input") != std::string::npos, c.refused) << printed;
        EXPECT_EQ(printed.find("No ID.") != std::string::npos, c.no_id) << printed;
        ugc_dispose(&file);
    }
}

struct Renamed {
    int32_t count;
    int32_t sizes[3];
};

const ugc_dd_entry kRenamedSizes =
    dd::field("sizes", kFixedArray | UGC_DD_INT, 4, offsetof(Renamed, sizes), 3, "-1");

// The old names of fields stand for the entries they name.
constexpr ugc_dd_entry alias(const char* name, const ugc_dd_entry* real) {
    ugc_dd_entry entry = dd::field(name, UGC_DD_ALIAS, 0, 0);
    entry.sub_table = real;
    return entry;
}

const ugc_dd_entry kRenamedFields[] = {
    dd::field("count", UGC_DD_INT, 4, offsetof(Renamed, count)),
    kRenamedSizes,
    alias("old_sizes", &kRenamedSizes),
};

const ugc_dd_entry kRenamed = dd::structure("Renamed", sizeof(Renamed), kRenamedFields, 3);

TEST(TextStruct, AnAliasReadsIntoTheFieldItNames) {
    ugc_file* file = lines_file("renamed.prt", "1 count 2\n1 old_sizes x\n2 old_sizes 4,5\n", 1883);
    ugc_read_next_level(file);
    Renamed renamed{};
    ASSERT_EQ(ugc_read_text_struct(file, 1, &kRenamed, &renamed), 0);
    EXPECT_EQ(renamed.count, 2);
    EXPECT_EQ(std::vector<int32_t>(renamed.sizes, renamed.sizes + 3), (std::vector<int32_t>{4, 5, -1}));
    ugc_dispose(&file);
}

// A nested field named with a declarator is the field of that name in the nested part, by name or
// (format 1) by the declarator of its id's field-name line; each value runs the part's post-read hook.
TEST(TextStruct, NestedFieldIsLookedUpAgainByItsDeclarator) {
    struct Case {
        const char* what;
        const char* lines;
        int32_t data_format;
        int32_t count;
        int32_t id;
        double weight;
        int32_t hooks;
    };
    const Case cases[] = {
        {"by name", "1 count 2\n1 part(weight) 3.5\n1 part(id) 9\n1 part(nothing) 5\n", 0, 2, 9, 3.5, 2},
        {"by id, the part's other fields left as they were", "@count 1\n@part(id) 2\n1 1 5\n1 2 8\n", 1, 5, 8,
         0, 1},
        {"whole, one level deeper: its hook runs once", "1 part x\n2 id 4\n", 0, 0, 4, 2.5, 1},
    };
    for (const Case& c : cases) {
        ugc_file* file = lines_file("nested.prt", c.lines, 1883);
        file->data_format = c.data_format;
        ugc_read_next_level(file);
        dd::Holder holder{};
        dd::nested_reads = 0;
        ASSERT_EQ(ugc_read_text_struct(file, 1, &dd::kHolder, &holder), 0) << c.what;
        EXPECT_EQ(holder.count, c.count) << c.what;
        EXPECT_EQ(holder.part.id, c.id) << c.what;
        EXPECT_EQ(holder.part.weight, c.weight) << c.what;
        EXPECT_EQ(dd::nested_reads, c.hooks) << c.what;
        ugc_dispose(&file);
    }
    // Through a pointer: into the part it points to, and nowhere while it points nowhere.
    ugc_file* file = lines_file("nested.prt", "1 pointed(id) 6\n", 1883);
    ugc_read_next_level(file);
    dd::Holder holder{};
    dd::nested_reads = 0;
    ASSERT_EQ(ugc_read_text_struct(file, 1, &dd::kHolder, &holder), 0);
    EXPECT_EQ(holder.pointed, nullptr);
    EXPECT_EQ(dd::nested_reads, 0);
    ugc_dispose(&file);
}

uint32_t flags_seen = 0;

int32_t note_flags(void*, const ugc_dd_entry*, ugc_file* file, int32_t) {
    flags_seen = file->flags;
    return 0;
}

TEST(TextStruct, FileIsMarkedWhileAStructureIsRead) {
    ugc_dd_entry hooked = kEntry;
    hooked.pre_read = note_flags;
    ugc_file* file = lines_file("marked.prt", "1 tag x\n", 1883);
    ugc_read_next_level(file);
    Entry entry{};
    ASSERT_EQ(ugc_read_text_struct(file, 1, &hooked, &entry), 0);
    EXPECT_NE(flags_seen & UGC_FLAG_STRUCT_READ, 0u);
    EXPECT_EQ(file->flags & UGC_FLAG_STRUCT_READ, 0u);
    ugc_dispose(&file);
}

// A second line for a pointed-to structure would leave the first one lost.
TEST(TextStruct, PointedToStructureGivenTwiceEndsTheRead) {
    Read r("1 link x\n2 id 1\n1 link x\n2 id 2\n");
    EXPECT_EQ(r.result, UGC_CORRUPT_FILE);
    ASSERT_NE(r.sample.link, nullptr);
    EXPECT_EQ(r.sample.link->id, 1);
}

// The table, not the file, names a global field's address: the value goes there.
struct Words {
    char* words[3];
    char16_t* titles[2];
    int32_t grid[2][3];
};

const ugc_dd_entry kWordFields[] = {
    dd::field("words", kFixedArray | UGC_DD_STRING | UGC_DD_POINTER, 1, offsetof(Words, words), 3),
    dd::field("titles", kFixedArray | UGC_DD_WSTRING | UGC_DD_POINTER, 2, offsetof(Words, titles), 2),
    dd::field("grid", kFixedArray | UGC_DD_INT, 4, offsetof(Words, grid), 6),
};

const ugc_dd_entry kWords = dd::structure("Words", sizeof(Words), kWordFields, 3);

// Strings through pointers come from value lines as copies ("NULL": none; a
// repeat mark is their text); a repeat runs on across a continued line and
// through the rows of a dimensioned array.
TEST(TextStruct, ValueLinesFillStringPointersAndDimensionedRows) {
    ugc_file* file = lines_file("words.prt",
                                "1 words x\n2 words bore,NULL,\n2 3*7\n"
                                "1 titles x\n2 titles Wx,Ab\n"
                                "1 grid[2][3] x\n2 grid 1,2*5,\n2 3*9\n",
                                1883);
    ugc_read_next_level(file);
    Words words{};
    ASSERT_EQ(ugc_read_text_struct(file, 1, &kWords, &words), 0);
    ASSERT_NE(words.words[0], nullptr);
    EXPECT_STREQ(words.words[0], "bore");
    EXPECT_EQ(words.words[1], nullptr);
    ASSERT_NE(words.words[2], nullptr);
    EXPECT_STREQ(words.words[2], "3*7");
    ASSERT_NE(words.titles[1], nullptr);
    EXPECT_EQ(std::u16string(words.titles[0]), u"Wx");
    EXPECT_EQ(std::u16string(words.titles[1]), u"Ab");
    const int32_t grid[2][3] = {{1, 5, 5}, {9, 9, 9}};
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 3; ++column) {
            EXPECT_EQ(words.grid[row][column], grid[row][column]) << row << "," << column;
        }
    }
    for (char* word : words.words) {
        freemem(word);
    }
    for (char16_t* title : words.titles) {
        freemem(title);
    }
    ugc_dispose(&file);
}

// A pointer entry's structure is read into a block of its own, the caller's when it gives one,
// and the slot it was asked to fill points at it.
TEST(TextStruct, APointerEntryFillsItsOwnBlock) {
    const ugc_dd_entry pointed = dd::part("Part", UGC_DD_STRUCT | UGC_DD_POINTER, sizeof(Part), 0, dd::kPart, 2);
    for (const bool given : {false, true}) {
        SCOPED_TRACE(given ? "the caller's block" : "a new block");
        ugc_file* file = lines_file("pointed.prt", "1 id 9\n", 1883);
        ugc_read_next_level(file);
        Part own{};
        Part* slot = nullptr;
        ASSERT_EQ(ugc_read_text_struct(file, 1, &pointed, &slot, given ? &own : nullptr), 0);
        ASSERT_NE(slot, nullptr);
        EXPECT_EQ(slot == &own, given);
        EXPECT_EQ(slot->id, 9);
        EXPECT_EQ(slot->weight, 2.5) << "the defaults of the block";
        if (!given) {
            freemem(slot);
        }
        ugc_dispose(&file);
    }
}

TEST(TextStruct, AGlobalFieldIsReadAtItsAddress) {
    guarded = 0;
    Read r("1 guarded 77\n");
    EXPECT_EQ(r.result, 0);
    EXPECT_EQ(guarded, 77);
    guarded = 0;
}

} // namespace
