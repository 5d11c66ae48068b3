// The format's tables: type words to file and object types, subclass words
// and which types allow them, banner lines, authors, and the fields of a
// header's first line.
#include "modelfile/codec/ugc_header.h"
#include "modelfile/codec/ugc_types.h"
#include "modelformat/ug_file_cache.h"
#include "pfa/pfa_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>

namespace {

TEST(FormatTables, TypeWords) {
    struct Case {
        const char* text;
        int32_t file_type;
        int32_t object_type;
    };
    const Case cases[] = {
        {"PART", 1, 2},           {"ASSEMBLY", 2, 1}, {"ASSEMBLY_X", 2, 1}, {"DRFT_TABLE", 28, 128},
        {"PRINT3D_CONF", 69, -2}, {"part", 0, -1},    {"", 0, -1},          {"INST_PART", 50, 10017},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ugc_type_from_name(c.text), c.file_type);
        if (c.file_type != 0) {
            EXPECT_EQ(ugc_type_to_obj_type(c.file_type), c.object_type);
        }
    }
    EXPECT_EQ(ugc_obj_type_to_type(315), 2);
    EXPECT_EQ(ugc_obj_type_to_type(99999), 0);
    EXPECT_STREQ(ugc_type_to_name(3), "SECTION");
    EXPECT_EQ(ugc_max_type(), 69);
    EXPECT_TRUE(ugc_type_has_full_toc(69));
    EXPECT_FALSE(ugc_type_has_full_toc(6));
}

TEST(FormatTables, SubclassesByType) {
    struct Case {
        const char* combo;
        int32_t subclass;
    };
    const Case cases[] = {
        {"PART/SHEETMETAL", 22},      {"PART/WELDMENT", -1},
        {"ASSEMBLY/TOP_MANIKIN", 25}, {"PART", -1},
        {"PART/NO_SUCH_WORD", -1},    {"PART/REGEN_BACKUP", 5},
        {"ASSEMBLY/SKEL_MODEL", 18},  {"PART/SCAN_SET", 15},
        {"ASSEMBLY/SHEETMETAL", -1},  {"INST_PART/BULK", 1},
        {"USER_SYMBOL/BULK", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.combo);
        EXPECT_EQ(find_sub_class_from_combo(c.combo), c.subclass);
    }
}

TEST(FormatTables, BannerLines) {
    struct Case {
        const char* line;
        int banner;
    };
    const Case cases[] = {
        {"#Morvel and more", 1},
        {"# Morvel", 0},
        {"#Ozm/ENGINEER", 1},
        {"#DRAV Parametric Modeler 3", 1},
        {"#DRAV", 0},
        {"", 0},
        {"#QV/", 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ugc_is_banner_line(c.line), c.banner) << c.line;
    }
}

TEST(FormatTables, Authors) {
    struct Case {
        const char16_t* name;
        int32_t index;
    };
    const Case cases[] = {
        {u"OZME", 1},   {u"CATIA", 14}, {u"CATIAV6", 15}, {u"Ozm/ENGINEER", 1},
        {u"NOBODY", 0}, {u"", 0},       {u"ozme", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(string_to_author(c.name), c.index);
    }
    EXPECT_EQ(string_to_author(nullptr), 0);
    EXPECT_STREQ(author_to_string(8), "UG");
    EXPECT_EQ(author_to_string(16), nullptr);
}

TEST(FormatTables, FirstLineFields) {
    struct Case {
        const char* line;
        int32_t count;
        int32_t kind;
        int32_t version;
        int32_t has_hex;
    };
    const Case cases[] = {
        {"#UGC:1 PART 1883 1260 5 0 0", 7, 1, 1883, 0},
        {"#UGC:1 PART 1883 1260 5 0 0 1ab", 7, 1, 1883, 1},
        {"#UGC:1 PART 900 1260 5 0 0 1ab", 7, 1, 900, 0},
        {"#UGC:2 PART 1883 1 2 3 4 5 6 7 123456789", 10, 2, 1883, 0},
        {"#UGC PART 300 word word 1 2 3 4", 7, 0, 300, 0},
        {"#UGC PART 300 word", 3, 0, 300, 0},
        {"#UGC PART", 2, 0, 0, 0},
        {"#UGC:1 PART 99999999999 1", 2, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        ugc_header_fields fields;
        EXPECT_EQ(ugc_parse_banner_line(c.line, &fields), c.count);
        EXPECT_STREQ(fields.format_word, "#UGC");
        EXPECT_EQ(fields.kind, c.kind);
        EXPECT_EQ(fields.version, c.version);
        EXPECT_EQ(fields.has_hex, c.has_hex);
    }
    ugc_header_fields fields;
    std::string long_word = "#UGC:1 " + std::string(200, 'P') + " 1883";
    EXPECT_EQ(ugc_parse_banner_line(long_word.c_str(), &fields), 1) << "a type word too long for its field";
}

TEST(FormatTables, LongTermCompatibility) {
    struct Case {
        int32_t type;
        int32_t number;
    };
    const Case cases[] = {{2, 1269}, {1, 1269}, {35, 1}, {39, 260}, {7, 1000}, {-1, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(get_long_term_comp_num_in(c.type), c.number) << c.type;
    }
}

} // namespace

namespace {

std::u16string text16(const char16_t* text) {
    return text;
}

TEST(FormatTables, HeaderKeywordLines) {
    const std::string header = "#UGC:2 PART 1883 1260 5 0 0 1 2 3 1ab\n"
                               "#- PROD Ozm\n"
                               "#- VERS 40 2\n"
                               "#- HOST node!x\n"
                               "#- DBID db1\n"
                               "#- REVS 5,A.1 extra\n"
                               "#- UOBJ_ID 7 8 9\n"
                               "#- MACH x86e_linux64\n"
                               "#- CMNM 003abc\n"
                               "#- CMNM 002de\n"
                               "#-END_OF_UGC_HEADER\n";
    ugc_header_fields fields;
    ugc_header_record record;
    EXPECT_EQ(ugc_parse_header_text(header.c_str(), &fields, &record), 10);
    EXPECT_EQ(text16(record.product), u"Ozm");
    EXPECT_EQ(record.versions[0], 40);
    EXPECT_EQ(record.versions[1], 2);
    EXPECT_EQ(text16(record.host), u"node!x");
    EXPECT_EQ(text16(record.database_id), u"db1");
    EXPECT_EQ(text16(record.revision), u"A.1 e") << "five characters after the comma";
    EXPECT_EQ(text16(record.release_level), u"");
    EXPECT_EQ(record.object_id[2], 9);
    EXPECT_EQ(text16(record.machine), u"x86e_linux64");
    EXPECT_EQ(std::string(record.comment_name), "abcde");
}

TEST(FormatTables, HeaderKeywordLimits) {
    struct Case {
        const char* what;
        std::string line;
        int32_t bit;
    };
    const Case cases[] = {
        {"wide text of 64 characters", "#- MACH " + std::string(64, 'm'), 2},
        {"wide text of 65 characters", "#- MACH " + std::string(65, 'm'), 0},
        {"counted text longer than its field", "#- REVS 300," + std::string(300, 'r'), 0},
        {"counted text shorter than its count", "#- RELL 9,abc", 2},
        {"numbers missing", "#- VERS 1", 0},
        {"comment name with a bad length", "#- CMNM 0xgabc", 0},
        {"no keyword", "#- NONE x", 0},
        {"not a keyword line", "# PROD x", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ugc_header_record record;
        ugc_header_record_init(&record);
        EXPECT_EQ(ugc_parse_header_keyword(c.line.c_str(), &record), c.bit);
    }
    // Comment names grow only up to their field.
    ugc_header_record record;
    ugc_header_record_init(&record);
    const std::string piece = "#- CMNM fff" + std::string(0xfff, 'c');
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(ugc_parse_header_keyword(piece.c_str(), &record), 4);
    }
    EXPECT_EQ(record.comment_length, UGC_HEADER_COMMENT_SIZE);
}

TEST(FormatTables, HeaderTextStopsAfterFortyEightLines) {
    std::string header = "#UGC:2 PART 1883 1260 5 0 0 1 2 3 1ab\n";
    for (int line = 2; line <= 48; ++line) {
        header += "# filler\n";
    }
    header += "#- PROD late\n#-END_OF_UGC_HEADER\n";
    ugc_header_fields fields;
    ugc_header_record record;
    EXPECT_EQ(ugc_parse_header_text(header.c_str(), &fields, &record), 10);
    EXPECT_EQ(text16(record.product), u"") << "the 49th line is not read";
}

} // namespace

namespace {

TEST(FormatTables, FileKindFromTheFirstLines) {
    struct Case {
        const char* what;
        std::string text;
        int kind;
        const char* tag;
    };
    const Case cases[] = {
        {"tag and CRLF on the first line", "#UGC:2 PART 1883 1 2 3 4 5 OZME9 more\r\nrest\n", 1, "OZME"},
        {"CRLF only on the banner", "#UGC:2 PART 1883 1 2 3 4 5 UG\n#- x\n#Ozm/ENGINEER\r\n", 1, "UG"},
        {"plain line ends", "#UGC:2 PART 1883 1 2 3 4 5 UG\n#Ozm/ENGINEER\n", 0, "UG"},
        {"a word where a number belongs", "#UGC:2 PART 1883 1 x 3 4 5 UG\r\n", 1, ""},
        {"not a model file", "plain text\r\n", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::ofstream("kind.prt", std::ios::binary) << c.text;
        pfa* file = pfa_fopen_name("kind.prt", "rb", 0);
        ASSERT_NE(file, nullptr);
        int32_t status = -1;
        char tag[5] = "????";
        EXPECT_EQ(pfa_file_kind_from_header(file, &status, tag), c.kind);
        EXPECT_EQ(status, 0);
        EXPECT_STREQ(tag, c.tag);
        int64_t position = -1;
        pfa_get_file_position(file, &position);
        EXPECT_EQ(position, 0) << "the file is rewound";
        pfa_dispose(&file);
    }
}

} // namespace

namespace {

// What a sink was handed, for comparison.
struct Received {
    int calls = 0;
    int32_t first = -1;
    int32_t second = -1;
    std::u16string text;
    int32_t subclass = -2;
    std::u16string name;
    std::u16string comment;
    int32_t versions[2] = {};
    int32_t object_id[3] = {};
};

ugc_header_sink sink_into(Received* received) {
    ugc_header_sink sink{};
    sink.data = received;
    sink.first_line = [](void* data, int32_t first, int32_t second, const char16_t* text, int32_t subclass) {
        auto* r = static_cast<Received*>(data);
        ++r->calls;
        r->first = first;
        r->second = second;
        r->text = text;
        r->subclass = subclass;
    };
    sink.lines = [](void* data, const ugc_header_summary* summary) {
        auto* r = static_cast<Received*>(data);
        ++r->calls;
        r->name = summary->name;
        r->comment = summary->comment_name;
        r->subclass = summary->subclass;
        std::copy_n(summary->versions, 2, r->versions);
        std::copy_n(summary->object_id, 3, r->object_id);
    };
    return sink;
}

TEST(FormatTables, FirstLineRestGoesToTheSink) {
    struct Case {
        const char* what;
        const char* line;
        int32_t count;
        int calls;
        int32_t first;
        int32_t second;
        const char16_t* text;
    };
    const Case cases[] = {
        {"kind 1 with its rest", "#UGC:1 PART/SHEETMETAL 1883 1260 5 0 0 @   12   34name!x", 7, 1, 12, 34,
         u"name"},
        {"numbers of five positions run together", "#UGC:1 PART 1883 1260 5 0 0 @123456789txt", 7, 1, 12345,
         6789, u"txt"},
        {"kind 1 without a rest", "#UGC:1 PART 1883 1260 5 0 0", 7, 0, -1, -1, u""},
        {"kind 1 with too few numbers", "#UGC:1 PART 1883 1260 5 0 @ 1 2 x", 6, 0, -1, -1, u""},
        {"kind 0: a marked first word and a rest", "#UGC PART 1883 ab!7 9 1 2 3 4 @txt", 7, 1, 7, 9, u"txt"},
        {"kind 0 without a rest", "#UGC PART 1883 w 9 1 2 3 4", 7, 1, 0, 9, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Received received;
        const ugc_header_sink sink = sink_into(&received);
        ugc_header_fields fields;
        EXPECT_EQ(ugc_parse_banner_line(c.line, &fields, &sink), c.count);
        EXPECT_EQ(received.calls, c.calls);
        if (c.calls != 0) {
            EXPECT_EQ(received.first, c.first);
            EXPECT_EQ(received.second, c.second);
            EXPECT_EQ(received.text, c.text);
        }
    }
    Received received;
    const ugc_header_sink sink = sink_into(&received);
    ugc_header_fields fields;
    ugc_parse_banner_line("#UGC:1 PART/SHEETMETAL 1883 1260 5 0 0 @ 1 2 x", &fields, &sink);
    EXPECT_EQ(received.subclass, 22) << "the subclass of the type word";
}

TEST(FormatTables, KeywordLinesSummaryGoesToTheSinkOnce) {
    struct Case {
        const char* what;
        const char* host;
        const char16_t* name;
    };
    const Case cases[] = {
        {"host cut at its mark", "#- HOST node!x\n", u"node:db1"},
        {"host with a trailing colon", "#- HOST srv:\n", u"srv:db1"},
        {"no host", "", u"db1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string header = std::string("#UGC:2 PART 1883 1260 5 0 0 1 2 3 1ab\n"
                                               "#- VERS 40 2\n") +
                                   c.host +
                                   "#- DBID db1\n"
                                   "#- UOBJ_ID 7 8 9\n"
                                   "#- CMNM 003abc\n"
                                   "#- CMNM 002de\n"
                                   "#-END_OF_UGC_HEADER\n";
        Received received;
        const ugc_header_sink sink{&received, nullptr, sink_into(&received).lines};
        ugc_header_fields fields;
        ugc_header_record record;
        EXPECT_EQ(ugc_parse_header_text(header.c_str(), &fields, &record, &sink), 10);
        EXPECT_EQ(received.calls, 1);
        EXPECT_EQ(received.name, c.name);
        EXPECT_EQ(received.comment, u"abcde");
        EXPECT_EQ(received.versions[0], 40);
        EXPECT_EQ(received.versions[1], 2);
        EXPECT_EQ(received.object_id[1], 8);
        EXPECT_EQ(received.subclass, -1);
    }
}

TEST(FormatTables, HeaderTextsInTheCodePageOfTheFirstLinesLanguage) {
    struct Case {
        const char* what;
        const char* hex;
        const char16_t* machine;
        const char16_t* comment;
    };
    const Case cases[] = {
        {"Russian (language 4): Windows-1251", " 4", u"\u0410\u0411", u"\u0412"},
        {"no language code: the bytes as they are", "", u"\u00C0\u00C1", u"\u00C2"},
        {"a language code of 800 or more is no code page", " 804", u"\u00C0\u00C1", u"\u00C2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string header = std::string("#UGC:2 PART 1883 1260 5 0 0 1 2 3") + c.hex +
                                   "\n#- MACH \xC0\xC1\n#- CMNM 001\xC2\n#-END_OF_UGC_HEADER\n";
        Received received;
        const ugc_header_sink sink{&received, nullptr, sink_into(&received).lines};
        ugc_header_fields fields;
        ugc_header_record record;
        ugc_parse_header_text(header.c_str(), &fields, &record, &sink);
        EXPECT_EQ(text16(record.machine), c.machine);
        EXPECT_EQ(received.comment, c.comment);
    }
}

TEST(FormatTables, SinkRecordKeepsItsFields) {
    ugc_header_sink_record record{};
    const std::u16string long_name(40, u'n');
    ugc_header_sink_name(&record, long_name.c_str());
    EXPECT_EQ(std::u16string(record.name), long_name.substr(0, 32));
    ugc_header_sink_link(&record, u"link");
    EXPECT_EQ(std::u16string(record.link), u"link");
    for (int32_t word = 0; word < 10; ++word) {
        ugc_header_sink_word(&record, word);
    }
    EXPECT_EQ(record.word_count, UGC_SINK_WORDS);
    EXPECT_EQ(record.words[7], 7);
}

} // namespace

namespace {

TEST(FormatTables, PartFileCacheKeepsTheFirstAnswer) {
    // Caches live for the process, as the file layer's does.
    static ug_file_cache* const cache = ug_file_cache_new();
    EXPECT_EQ(ug_file_cache_find(cache, "/m/a.prt"), nullptr);
    EXPECT_TRUE(ug_file_cache_add(cache, "/m/a.prt", "UG"));
    EXPECT_FALSE(ug_file_cache_add(cache, "/m/a.prt", "NOT UG"));
    EXPECT_STREQ(ug_file_cache_find(cache, "/m/a.prt"), "UG");
    EXPECT_TRUE(ug_file_cache_add(cache, "/m/A.prt", "NOT UG")) << "paths compare exactly";
    // Byte by byte: the UTF-8 of "é" and its Latin-1 byte are two paths.
    EXPECT_TRUE(ug_file_cache_add(cache, "/m/\xc3\xa9.prt", "UG"));
    EXPECT_EQ(ug_file_cache_find(cache, "/m/\xe9.prt"), nullptr);
    EXPECT_FALSE(ug_file_cache_add(nullptr, "/m/a.prt", "UG"));
}

} // namespace
