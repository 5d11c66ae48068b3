#include "basictk/baselib/streamsrc/propmap.h"
#include "basictk/rtlcore/srcwrappers/status.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

std::string dump(btkPropertyMap& map, const char* name) {
    btkString text;
    EXPECT_EQ(map.DumpKey(name, &text), 0) << name;
    return text.c_str();
}

std::string serialized(const btkPropertyMap& map) {
    std::string text;
    EXPECT_EQ(map.Serialize(&text, btkPropertyMap::kFileOpen, btkPropertyMap::kFileClose), 0);
    return text;
}

btkProperties::PropField* make(btkPropertyMap& map, const char* name, int32_t type) {
    int32_t status = 0;
    btkProperties::PropField* field = map.FindOrCreate(name, type, &status);
    EXPECT_EQ(status, 0);
    return field;
}

// The element framing of the file form: open, name, ":", letter, close,
// value, open, "/", name, close.
std::string element(const std::string& name, char letter, const std::string& value) {
    return "\x05" + name + ":" + letter + "\x06" + value + "\x05/" + name + "\x06";
}

TEST(PropertyMap, SetFromTextConvertsByTheFieldsType) {
    btkPropertyMap map;
    make(map, "n", BTK_PROP_INT)->value.number = 1;
    make(map, "flag", BTK_PROP_BOOL);
    make(map, "b", BTK_PROP_BYTE);
    make(map, "s", BTK_PROP_SHORT);
    make(map, "l", BTK_PROP_LONG);
    make(map, "d", BTK_PROP_DOUBLE);
    make(map, "c", BTK_PROP_CHAR);
    make(map, "p", BTK_PROP_POINTER);
    struct Case {
        const char* name;
        const char* text;
        int32_t status;
        const char* shown;
    };
    const Case cases[] = {
        {"n", "12x", 0, "12"},
        {"n", "x", BTK_E_PARSE_INT, "12"},
        {"flag", "yes", 0, "t"},
        {"flag", "False", 0, "f"},
        {"flag", "maybe", BTK_E_PARSE_BOOL, "f"},
        {"b", "-5", 0, "-5"},
        {"b", "q", BTK_E_PARSE_BYTE, "-5"},
        {"s", "300", 0, "300"},
        {"s", "", BTK_E_PARSE_SHORT, "300"},
        {"l", "-9000000000", 0, "-9000000000"},
        {"l", "z", BTK_E_PARSE_LONG, "-9000000000"},
        {"d", "0.5", 0, "5.00000000000000000e-01"},
        {"d", "half", BTK_E_PARSE_DOUBLE, "5.00000000000000000e-01"},
        {"c", "xy", 0, "x"},
        {"c", "", BTK_E_PARSE_CHAR, "x"},
        {"p", "0x1234", BTK_E_PARSE_POINTER, "0x0"},
        {"new", "some text", 0, "some text"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(map.SetFromText(c.name, c.text), c.status) << c.name << " " << c.text;
        EXPECT_EQ(dump(map, c.name), c.shown) << c.name << " " << c.text;
    }
    int32_t type = 0;
    EXPECT_EQ(map.GetKeyType("new", &type), 0);
    EXPECT_EQ(type, BTK_PROP_TEXT);
    // A field that the failing call made is gone again.
    map.SetSubMap("m", new btkPropertyMap());
    EXPECT_EQ(map.SetFromText("m", "1"), BTK_E_WRONG_TYPE);
    EXPECT_EQ(map.SetFromText("", "1"), BTK_E_INVALID_ARG);
}

TEST(PropertyMap, LookupsReportTheirStatus) {
    btkPropertyMap map;
    make(map, "n", BTK_PROP_INT);
    int32_t status = 0;
    EXPECT_NE(map.FindOrCreate("n", BTK_PROP_TEXT, &status), nullptr);
    EXPECT_EQ(status, BTK_E_TYPE_MISMATCH);
    status = 0;
    EXPECT_NE(map.FindOrCreate("n", BTK_PROP_INT, &status), nullptr);
    EXPECT_EQ(status, BTK_E_ALREADY_EXISTS);
    // A status already set makes the call do nothing.
    EXPECT_EQ(map.FindOrCreate("other", BTK_PROP_INT, &status), nullptr);
    EXPECT_EQ(map.Count(), 1);
    status = 0;
    EXPECT_EQ(map.Find("n", BTK_PROP_BOOL, &status), nullptr);
    EXPECT_EQ(status, BTK_E_TYPE_MISMATCH);
    status = 0;
    EXPECT_EQ(map.Find("absent", BTK_PROP_INT, &status), nullptr);
    EXPECT_EQ(status, BTK_E_NOT_FOUND);

    btkString text;
    int32_t type = 0;
    EXPECT_EQ(map.DumpKey("absent", &text), BTK_E_NOT_FOUND);
    EXPECT_EQ(map.DumpKey("", &text), BTK_E_INVALID_ARG);
    EXPECT_EQ(map.GetKeyType("n", nullptr), BTK_E_INVALID_ARG);
    EXPECT_EQ(map.GetKeyType("absent", &type), BTK_E_NOT_FOUND);
    status = 0;
    btkPropertyMap* sub = map.GetOrCreateSubMap("sub", &status);
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(map.GetOrCreateSubMap("sub", &status), sub);
    EXPECT_EQ(status, BTK_E_ALREADY_EXISTS);
    EXPECT_EQ(map.DumpKey("sub", &text), BTK_E_WRONG_TYPE);
    EXPECT_EQ(map.RemoveField("sub"), 0);
    EXPECT_EQ(map.RemoveField("sub"), BTK_E_NOT_FOUND);
}

TEST(PropertyMap, SerializesNestedMapsInNameOrderAndReadsThemBack) {
    btkPropertyMap map;
    btkPropertyMap* nested = map.GetOrCreateSubMap("b", nullptr);
    make(*nested, "c", BTK_PROP_INT)->value.number = 5;
    make(map, "a", BTK_PROP_TEXT)->SetText("hello");
    const std::string expected = element("a", 's', "hello") + element("b", 'g', element("c", 'i', "5"));
    EXPECT_EQ(serialized(map), expected);

    btkProperties::Iter* iter = map.NewIterator();
    std::string names;
    while (iter->Next()) {
        names += iter->Field()->name.c_str();
    }
    delete iter;
    EXPECT_EQ(names, "ab");

    btkPropertyMap back;
    ASSERT_EQ(back.Deserialize(expected.c_str(), 5, 6), 0);
    EXPECT_EQ(serialized(back), expected);
    btkPropertyMap* c_map = back.GetSubMap("b", nullptr);
    ASSERT_NE(c_map, nullptr);
    EXPECT_EQ(dump(*c_map, "c"), "5");
}

TEST(PropertyMap, MalformedTextLeavesAnEmptyMap) {
    std::string deep;
    for (int i = 0; i < 65; ++i) {
        deep += "\x05x:g\x06";
    }
    for (int i = 0; i < 65; ++i) {
        deep += "\x05/x\x06";
    }
    struct Case {
        std::string text;
        int32_t status;
    };
    const Case cases[] = {
        {element("a", 's', "1") + "\x05q:s\x06v\x05/r\x06", BTK_E_PARSE_ERROR},
        {"\x05q:s\x06value", BTK_E_PARSE_ERROR},
        {"\x05q:s value", BTK_E_PARSE_ERROR},
        {"\x05/q\x06", BTK_E_PARSE_ERROR},
        {deep, BTK_E_PARSE_ERROR},
        {element("a", 's', "1") + element("n", 'i', "x"), BTK_E_PARSE_INT},
        // Addresses are never taken from outside.
        {element("a", 's', "1") + element("p", 'p', "0x1234"), BTK_E_PARSE_POINTER},
    };
    for (const Case& c : cases) {
        btkPropertyMap map;
        make(map, "old", BTK_PROP_INT);
        EXPECT_EQ(map.Deserialize(c.text.c_str(), 5, 6), c.status);
        EXPECT_EQ(map.Count(), 0);
    }
    btkPropertyMap unknown;
    ASSERT_EQ(unknown.Deserialize(element("w", 'Z', "1").c_str(), 5, 6), 0);
    int32_t type = 0;
    EXPECT_EQ(unknown.GetKeyType("w", &type), 0);
    EXPECT_EQ(type, BTK_PROP_UNKNOWN);
}

TEST(PropertyMap, TransientFieldsAreNeitherClonedNorSerialized) {
    btkPropertyMap map;
    make(map, "keep", BTK_PROP_INT)->value.number = 1;
    make(map, "skip", BTK_PROP_INT)->flags = btkProperties::kTransient;
    EXPECT_EQ(serialized(map), element("keep", 'i', "1"));
    btkPropertyMap* copy = map.Clone();
    copy->AddRef();
    EXPECT_EQ(copy->Count(), 1);
    EXPECT_EQ(dump(*copy, "keep"), "1");
    copy->Release();
}

TEST(PropertyMap, SavedFileLoadsBackEqual) {
    btkPropertyMap map;
    make(map, "b", BTK_PROP_BYTE)->value.number = -3;
    make(map, "s", BTK_PROP_SHORT)->value.number = 1234;
    make(map, "i", BTK_PROP_INT)->value.number = -77;
    make(map, "l", BTK_PROP_LONG)->value.number = 1LL << 40;
    make(map, "u", BTK_PROP_ULONG)->value.number = 99;
    make(map, "f", BTK_PROP_DOUBLE)->value.real = 0.1;
    make(map, "flag", BTK_PROP_BOOL)->value.number = 1;
    make(map, "ch", BTK_PROP_CHAR)->value.number = '\x05';
    // Delimiter bytes and line ends inside values survive the file.
    make(map, "text", BTK_PROP_TEXT)->SetText("two\nlines \x05 and \x06 and \x10.");
    btkPropertyMap* inner = map.GetOrCreateSubMap("inner", nullptr);
    make(*inner, "deep", BTK_PROP_TEXT)->SetText("x");
    inner->GetOrCreateSubMap("empty", nullptr);

    ASSERT_EQ(map.SaveToFile("props.dat"), 0);
    btkPropertyMap back;
    ASSERT_EQ(back.LoadFromFile("props.dat"), 0);
    EXPECT_EQ(serialized(back), serialized(map));
    EXPECT_EQ(dump(back, "text"), "two\nlines \x05 and \x06 and \x10.");
    EXPECT_EQ(dump(back, "ch"), "\x05");
    EXPECT_EQ(dump(back, "f"), dump(map, "f"));
    ASSERT_NE(back.GetSubMap("inner", nullptr), nullptr);
    EXPECT_EQ(dump(*back.GetSubMap("inner", nullptr), "deep"), "x");

    EXPECT_EQ(back.LoadFromFile("missing.dat"), BTK_E_NOT_ACCESSIBLE);
    EXPECT_EQ(map.SaveToFile("no-such-folder/props.dat"), BTK_E_NOT_ACCESSIBLE);
}

TEST(PropertyMap, SelectCopiesTheNestedMapsThatMatchThePattern) {
    btkPropertyMap all;
    struct Row {
        const char* key;
        const char* kind;
        const char* size;
    };
    const Row rows[] = {{"h1", "drill", "10"}, {"h2", "tap", "12"}, {"h3", "drill", "16"}};
    for (const Row& row : rows) {
        btkPropertyMap* entry = all.GetOrCreateSubMap(row.key, nullptr);
        entry->SetFromText("kind", row.kind);
        entry->SetFromText("size", row.size);
    }
    btkPropertyMap pattern;
    pattern.SetFromText("kind", "dr*");
    pattern.SetFromText("colour", "red");
    int32_t status = -1;
    btkPropertyMap* found = all.Select(&pattern, &status);
    ASSERT_NE(found, nullptr);
    found->AddRef();
    EXPECT_EQ(status, 0);
    EXPECT_EQ(found->Count(), 2);
    EXPECT_NE(found->GetSubMap("h1", nullptr), nullptr);
    EXPECT_NE(found->GetSubMap("h3", nullptr), nullptr);
    found->Release();

    pattern.SetFromText("size", "99");
    EXPECT_EQ(all.Select(&pattern, &status), nullptr);
}

} // namespace
