// Key lookups over catalogues whose keys differ only in trailing digits, so that most keys share a
// few long runs of the message DB: every key, its spellings that compare equal, duplicates and misses,
// from a source and from a compiled catalogue; keys of every kind in their other spellings; and
// texts by id.
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "basictk/rtlcore/srcwrappers/wrappers.h"
#include "msgcat/msg.h"
#include "msgcat/tests/catalogue_writer.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kDigitKeys = 3000;

std::u16string Wide(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

std::string Narrow(const std::u16string& text) {
    return std::string(text.begin(), text.end());
}

std::string DigitKey(int i) {
    char key[32];
    std::snprintf(key, sizeof key, "tvq100_MSG_%04d", i);
    return key;
}

std::string Text(int i) {
    return "Text " + std::to_string(i);
}

// Source: the digit keys, a class-lettered key, one with a second class prefix inside it, a second
// text for key 7 and two keys of other letters.
// Compiled: the digit keys at the slots the writer gives them, and key 5000 moved to a slot that no
// probe from its home reaches.
class CollidingKeys : public ::testing::Test {
protected:
    static constexpr int32_t kCompiledDb = 40000;

    static void SetUpTestSuite() {
        fs::path text = fs::current_path() / "colliding/text/usascii";
        fs::create_directories(text);
        std::ofstream source(text / "digits.txt", std::ios::binary);
        std::vector<msgtest::Keyed> compiled;
        for (int i = 1; i <= kDigitKeys; ++i) {
            source << DigitKey(i) << "\n" << Text(i) << "\n\n";
            compiled.push_back({Wide(DigitKey(i)), Wide(Text(i))});
        }
        source << "%CW" << DigitKey(kDigitKeys + 1) << "\n" << Text(kDigitKeys + 1) << "\n\n";
        // A class prefix left inside a key: its home is that of the rest.
        source << "%CW%CE" << DigitKey(kDigitKeys + 2) << "\n" << Text(kDigitKeys + 2) << "\n\n";
        source << DigitKey(7) << "\nsecond\n\n";
        source << "\xC3\x9Cnit 5\numlaut\n\nmenu\nMenu\n";
        source.close();
        compiled.push_back({u"%CW" + Wide(DigitKey(kDigitKeys + 1)), Wide(Text(kDigitKeys + 1))});
        compiled.push_back({Wide(DigitKey(7)), u"second"});
        compiled.push_back({u"menu", u"Menu"});
        compiled.push_back({Wide(DigitKey(5000)), u"stray"});
        std::string file = msgtest::Compiled(compiled, kCompiledDb);
        size_t stray = msgtest::CompiledIndexField(file, static_cast<long>(compiled.size()) - 1, 2);
        uint32_t home = msgtest::KeySlot(Wide(DigitKey(5000)), kCompiledDb);
        msgtest::SetWord(file, stray, static_cast<int32_t>((home + kCompiledDb / 2) % kCompiledDb));
        std::ofstream(text / "digits.cmp", std::ios::binary) << file;
        std::ofstream(text / "source.ndx") << "digits.txt\n";
        std::ofstream(text / "compiled.ndx") << "digits.cmp\n";
        msgtest::SetTextDir(u"OZM_TEXT_DIR", text.string());
    }

    struct Case {
        const char16_t* key;
        const char16_t* text; // nullptr: not found
        int class_letter;
    };

    static void ExpectLookups(const std::vector<Case>& cases) {
        // Key 7's second text lies further along its run, so the first is always found.
        for (int i = 1; i <= kDigitKeys; ++i) {
            const char16_t* found = msg_find_by_key(Wide(DigitKey(i)).c_str(), nullptr, 0);
            ASSERT_NE(found, nullptr) << DigitKey(i);
            EXPECT_EQ(Narrow(found), Text(i));
        }
        for (const Case& c : cases) {
            int letter = 0;
            const char16_t* found = msg_find_by_key(c.key, &letter, 0);
            std::string key = Narrow(c.key);
            if (c.text == nullptr) {
                EXPECT_EQ(found, nullptr) << key;
                EXPECT_EQ(letter, -1) << key;
                continue;
            }
            ASSERT_NE(found, nullptr) << key;
            EXPECT_EQ(std::u16string(found), c.text) << key;
            EXPECT_EQ(letter, c.class_letter) << key;
        }
    }

    // Spellings that compare equal to stored keys, and keys one letter or digit away from them.
    static std::vector<Case> SharedCases() {
        return {
            {u"TVQ100-msg-0042", u"Text 42", -1},
            {u"tvq100 MSG 2999", u"Text 2999", -1},
            {u"tvq100_MSG_%10002", u"Text 2", -1},
            {u"tvq100_MSG_3001", u"Text 3001", 'W'},
            {u"%CEtvq100_MSG_3001", u"Text 3001", 'W'},
            {u"MENU", u"Menu", -1},
            {u"tvq100_MSG_00001", nullptr, -1},
            {u"tvq100_MSG_3002", nullptr, -1},
            {u"tvq100_MSG_0001x", nullptr, -1},
            {u"tvq100_MSG_", nullptr, -1},
            {u"tvq100_MSG_5001", nullptr, -1},
            {u"menus", nullptr, -1},
            {u"", nullptr, -1},
        };
    }
};

TEST_F(CollidingKeys, FindsEveryKeyOfASourceCatalogue) {
    ASSERT_EQ(OzmIDMsgInit(u"source"), 0);
    std::vector<Case> cases = SharedCases();
    // Letters outside ASCII fold by the runtime's character table.
    bool folds = btk_towlower(0xDC) == 0xFC;
    cases.push_back({u"\u00DCnit 5", u"umlaut", -1});
    cases.push_back({u"\u00FCNIT 5", folds ? u"umlaut" : nullptr, -1});
    cases.push_back({u"tvq100_MSG_5000", nullptr, -1});
    cases.push_back({u"%CW%CEtvq100_MSG_3002", u"Text 3002", 'W'});
    cases.push_back({u"%CE%CWtvq100_MSG_3001", nullptr, -1});
    ExpectLookups(cases);
}

TEST_F(CollidingKeys, FindsKeysAtTheSlotsAProbeReachesInACompiledCatalogue) {
    ASSERT_EQ(OzmIDMsgInit(u"compiled"), 0);
    std::vector<Case> cases = SharedCases();
    // Stored, but at a slot past an empty one: a probe from its home never gets there.
    cases.push_back({u"tvq100_MSG_5000", nullptr, -1});
    ExpectLookups(cases);
}

// The messages as a source catalogue `<name>.txt` and a compiled one `<name>.cmp` for a DB of
// `db_size` slots, with the indexes `<name>_source` and `<name>_compiled`, in a text folder under
// `folder` that the search list then names.
void WriteCatalogues(const char* folder, const std::string& name, const std::vector<msgtest::Keyed>& stored,
                     int32_t db_size) {
    fs::path text = fs::current_path() / folder / "text/usascii";
    fs::create_directories(text);
    std::ofstream source(text / (name + ".txt"), std::ios::binary);
    for (const msgtest::Keyed& m : stored) {
        source << btk::u16::to_utf8(m.key) << "\n" << btk::u16::to_utf8(m.text) << "\n\n";
    }
    source.close();
    std::ofstream(text / (name + ".cmp"), std::ios::binary) << msgtest::Compiled(stored, db_size);
    std::ofstream(text / (name + "_source.ndx")) << name << ".txt\n";
    std::ofstream(text / (name + "_compiled.ndx")) << name << ".cmp\n";
    msgtest::SetTextDir(u"OZM_TEXT_DIR", text.string());
}

// Keys past the 128 letters and digits that a lookup folds inline, keys around the twelve letters
// and digits that a miss is first turned away on, keys without letters or digits (compared unit for
// unit), a placeholder, word keys in short runs and two equal keys spelled differently (the first
// is found, also for the second's own spelling), each looked up in other spellings and one unit
// away, from a source and from a compiled catalogue.
TEST(KeySpellings, FindTheKeysTheyCompareEqualTo) {
    const std::string a127(127, 'a'), a128(128, 'a');
    const std::vector<msgtest::Keyed> stored = {
        {Wide(a128), u"128"},
        {Wide(a128 + "b"), u"129b"},
        {Wide(a128 + "c"), u"129c"},
        {Wide(a127 + "b"), u"127b"},
        {u"--", u"two dashes"},
        {u"-- -", u"dashes and a space"},
        {u"%1", u"placeholder alone"},
        {u"open %1 file", u"Open file"},
        {u"hole table", u"Hole table"},
        {u"hole tables", u"Hole tables"},
        {u"abcdef ghijkl", u"12"},
        {u"abcdef ghijklm", u"13"},
        {u"Hole_Chart", u"first chart"},
        {u"hole chart", u"second chart"},
    };
    WriteCatalogues("spellings", "words", stored, 97);

    const std::u16string upper128 = Wide(std::string(128, 'A'));
    struct Case {
        std::u16string key;
        const char16_t* text; // nullptr: not found
    };
    const std::vector<Case> cases = {
        {upper128, u"128"},
        {Wide(std::string(64, 'a') + "_" + std::string(64, 'A')), u"128"},
        {upper128 + u"B", u"129b"},
        {Wide(a128 + "-c"), u"129c"},
        {Wide(a128 + "d"), nullptr},
        {Wide(a127 + "B"), u"127b"},
        {Wide(a127), nullptr},
        {Wide(a128 + "bb"), nullptr},
        {u"--", u"two dashes"},
        {u"-- -", u"dashes and a space"},
        {u"---", nullptr},
        {u"- -", nullptr},
        {u"%1", u"placeholder alone"},
        {u"%2", nullptr},
        {u"Open %2 File", u"Open file"},
        {u"open 1 file", nullptr},
        {u"HOLE_TABLE", u"Hole table"},
        {u"holetables", u"Hole tables"},
        {u"hole tablex", nullptr},
        {u"ABCDEF_GHIJKL", u"12"},
        {u"Abcdef-Ghijk-lm", u"13"},
        {u"abcdef ghijkln", nullptr},
        {u"abcdef ghijk", nullptr},
        {u"abcdef ghijklmn", nullptr},
        {u"abcdeg ghijkl", nullptr},
        {u"hole chart", u"first chart"},
        {u"Hole_Chart", u"first chart"},
        {u"HOLE-CHART", u"first chart"},
        {u"hole chart ", u"first chart"},
        {u"hole char", nullptr},
    };
    for (const char16_t* index : {u"words_source", u"words_compiled"}) {
        ASSERT_EQ(OzmIDMsgInit(index), 0);
        for (const Case& c : cases) {
            const char16_t* found = msg_find_by_key(c.key.c_str(), nullptr, 0);
            const std::string key = btk::u16::to_utf8(c.key);
            if (c.text == nullptr) {
                EXPECT_EQ(found, nullptr) << key;
            } else {
                ASSERT_NE(found, nullptr) << key;
                EXPECT_EQ(std::u16string(found), c.text) << key;
            }
        }
    }
}

// Random keys that share a few leading words, so that many agree in their first letters and digits,
// looked up in random other spellings and one letter or digit away. A key is found exactly when its
// letters and digits, case folded, are those of a stored key: the map of those forms says what each
// lookup must give, from a source and from a compiled catalogue.
TEST(KeySpellings, RandomSpellingsFindExactlyTheKeysWithTheirLettersAndDigits) {
    std::mt19937 random(2401);
    const char* leads[] = {"tvq100_GUI_", "tvq100_MSG_", "hole chart ", ""};
    const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    auto folded = [](const std::string& key) {
        std::string f;
        for (char c : key) {
            if (std::isalnum(static_cast<unsigned char>(c))) {
                f += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            }
        }
        return f;
    };
    std::map<std::string, std::u16string> texts; // by folded form
    std::vector<msgtest::Keyed> stored;
    std::vector<std::string> keys;
    while (stored.size() < 1500) {
        std::string key = leads[random() % 4];
        for (int n = 1 + static_cast<int>(random() % 14); n > 0; --n) {
            key += letters[random() % 36];
        }
        if (texts.emplace(folded(key), Wide("text " + std::to_string(stored.size()))).second) {
            stored.push_back({Wide(key), texts[folded(key)]});
            keys.push_back(key);
        }
    }
    // Another spelling: case flipped at random, separators dropped, added or changed.
    auto respell = [&](const std::string& key) {
        std::string out;
        for (char c : key) {
            if (!std::isalnum(static_cast<unsigned char>(c))) {
                if (random() % 3 != 0) {
                    out += "_- "[random() % 3];
                }
                continue;
            }
            if (random() % 5 == 0) {
                out += '-';
            }
            out += random() % 2 ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
        }
        return out;
    };
    std::vector<std::string> queries;
    for (const std::string& key : keys) {
        queries.push_back(respell(key));
        std::string changed = key;
        size_t at = random() % changed.size();
        switch (random() % 3) {
        case 0:
            changed[at] = letters[random() % 36];
            break;
        case 1:
            changed.insert(at, 1, letters[random() % 36]);
            break;
        default:
            changed.erase(at, 1);
        }
        queries.push_back(respell(changed));
    }

    WriteCatalogues("random", "random", stored, 2003);
    for (const char16_t* index : {u"random_source", u"random_compiled"}) {
        ASSERT_EQ(OzmIDMsgInit(index), 0);
        int found = 0;
        for (const std::string& query : queries) {
            const char16_t* got = msg_find_by_key(Wide(query).c_str(), nullptr, 0);
            auto expected = texts.find(folded(query));
            if (expected == texts.end()) {
                EXPECT_EQ(got, nullptr) << query;
            } else {
                ASSERT_NE(got, nullptr) << query;
                EXPECT_EQ(std::u16string(got), expected->second) << query;
                ++found;
            }
        }
        EXPECT_GE(found, static_cast<int>(keys.size()));
    }
}

// Texts of every length come back whole, among others loaded before and after them: longer ones
// than the loader keeps together, and many that fill its room.
TEST(KeyTexts, ComeBackWhole) {
    std::vector<msgtest::Keyed> stored = {{u"before", u"Before"},
                                          {u"long", std::u16string(40000, u'x')},
                                          {u"after", u"After"},
                                          {u"longer", std::u16string(70000, u'y')}};
    for (int i = 0; i < 3000; ++i) {
        stored.push_back({Wide("key " + std::to_string(i)), Wide(Text(i) + std::string(i % 40, '.'))});
    }
    fs::path text = fs::current_path() / "long_texts/text/usascii";
    fs::create_directories(text);
    std::ofstream(text / "texts.cmp", std::ios::binary) << msgtest::Compiled(stored, 6007);
    std::ofstream(text / "texts.ndx") << "texts.cmp\n";
    msgtest::SetTextDir(u"OZM_TEXT_DIR", text.string());
    ASSERT_EQ(OzmIDMsgInit(u"texts"), 0);
    for (const msgtest::Keyed& m : stored) {
        const char16_t* found = msg_find_by_key(m.key.c_str(), nullptr, 0);
        ASSERT_NE(found, nullptr) << Narrow(m.key);
        EXPECT_EQ(std::u16string(found), m.text) << Narrow(m.key);
    }
}

} // namespace

// ID-based texts reach the caller's buffer as their UTF-8 conversion: ASCII of lengths around the
// eight- and sixteen-byte steps, other characters early and late, invalid bytes, and texts too long for the
// buffer, which are cut.
TEST(IdTexts, ComeOutAsTheirUtf8Conversion) {
    const std::vector<std::string> texts = {
        "a",
        "abcdefg",
        "abcdefgh",
        "abcdefghi",
        std::string(23, 'q'),
        std::string(15, 'r'),
        std::string(16, 's'),
        std::string(17, 't'),
        std::string(32, 'u'),
        // Bytes above ASCII just past a text's NUL belong to the next text.
        "ab",
        "\xC3\xA9t\xC3\xA9",
        "Gr\xC3\xBC\xC3\x9F"
        "e",
        "abcdefgh\xC3\xA9",
        "ab\xFF"
        "cd",
        "abcdefghijklmno\x80",
        std::string(4095, 'x'),
        std::string(4096, 'y'),
        std::string(4100, 'z') + "\xC3\xA9",
    };
    fs::path dir = fs::current_path() / "idtexts";
    fs::create_directories(dir / "text/usascii");
    std::vector<std::pair<int, std::string>> messages;
    for (size_t i = 0; i < texts.size(); ++i) {
        messages.emplace_back(static_cast<int>(i) + 1, texts[i]);
    }
    std::ofstream(dir / "text/usascii/idtexts.msg", std::ios::binary)
        << msgtest::IdBased(11, static_cast<int>(texts.size()), messages);
    std::ofstream(dir / "text/usascii/idtexts.ndx") << "idtexts.msg\n";
    msgtest::SetTextDir(u"OZM_TEXT_DIR", (dir / "text/usascii").string());
    ASSERT_EQ(OzmIDMsgInit(u"idtexts"), 0);
    for (size_t i = 0; i < texts.size(); ++i) {
        char16_t* text = nullptr;
        const int32_t id = (11 << 20) | static_cast<int32_t>(i + 1);
        if (texts[i].size() >= 4096) {
            // A text of 4,096 bytes or more is outside the format: the lookup stops the program.
            GTEST_FLAG_SET(death_test_style, "threadsafe");
            EXPECT_DEATH(msg_translate(id, &text), "") << i;
            continue;
        }
        ASSERT_EQ(msg_translate(id, &text), 1) << i;
        EXPECT_EQ(std::u16string(text), btk::u16::from_utf8(texts[i])) << i;
    }
}
