// The message system: loading 20,000 messages from a source and from a compiled catalogue against
// reading the source file's lines into a std::unordered_map, and key lookups (word keys, keys that
// end in digits, the plug-in's own catalogues, misses) against
// std::unordered_map<std::u16string, std::u16string>::find; the launcher's ID-based texts against a
// map by id.
#include "msgcat/msg.h"
#include "msgcat/msg_source.h"
#include "msgcat/tests/catalogue_writer.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Builds a set of message catalogues in a temporary folder and times loading them and looking
// messages up, each beside a hash-map equivalent. The first call of catalogues() writes the files,
// collects the key lists and sets the text directory; the benchmarks share that one object and
// must reach it before OzmIDMsgInit, which takes an index name such as source or digits. The
// registrations at the end pair an ours/ name with the ref/ name of the same suffix.
constexpr int kMessages = 20000;

std::u16string Wide(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

// Keys read like a catalogue's: one to eight words of varied length. The key hash is a weighted sum
// of the letters, so keys that differ only in a few trailing digits would pile up in a few slots.
std::vector<std::string> MakeKeys(unsigned seed) {
    // std::mt19937 gives the same sequence for a seed on every standard library, and % stands in
    // place of a distribution, whose results may differ, so the keys are the same from run to run.
    std::mt19937 random(seed);
    std::set<std::string> seen;
    std::vector<std::string> keys;
    while (keys.size() < static_cast<size_t>(kMessages)) {
        std::string key;
        int words = 1 + static_cast<int>(random() % 8);
        for (int w = 0; w < words; ++w) {
            key += w > 0 ? " " : "";
            int letters = 3 + static_cast<int>(random() % 7);
            for (int l = 0; l < letters; ++l) {
                key += static_cast<char>('a' + random() % 26);
            }
        }
        // Short keys can repeat: one word of three letters has only 17,576 forms, and about one
        // key in 56 has that shape. The set drops repeats, so the loop runs until there are 20,000
        // distinct keys, while the vector keeps the order in which they were made.
        if (seen.insert(key).second) {
            keys.push_back(key);
        }
    }
    return keys;
}

std::string Text(int i) {
    return "Text of message " + std::to_string(i) + " with %0d items";
}

std::string DigitKey(const char* prefix, int i) {
    char key[32];
    // Pads to four digits, so prefix tvq100 and number 7 give tvq100_MSG_0007, 15 characters;
    // snprintf would cut a key at 31.
    std::snprintf(key, sizeof key, "%s_MSG_%04d", prefix, i);
    return key;
}

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The catalogues live in a temporary installation, removed at exit.
struct Catalogues {
    fs::path folder;
    fs::path source;
    std::vector<std::u16string> keys;
    std::vector<std::u16string> word_misses;
    std::vector<std::u16string> digit_keys;   // tvq100_MSG_0001 .. 9999
    std::vector<std::u16string> digit_misses; // the same numbers under another prefix
    std::vector<std::u16string> plugin_keys;
    std::vector<int32_t> launcher_ids;

    Catalogues() {
        folder = fs::temp_directory_path() / ("ulmar-bench-msg-" + std::to_string(getpid()));
        fs::path text = folder / "text/usascii";
        fs::create_directories(text);
        source = text / "big.txt";
        std::ofstream out(source, std::ios::binary);
        std::vector<msgtest::Keyed> compiled;
        std::vector<std::string> narrow = MakeKeys(1958);
        // Files and lists are built side by side, so keys[i] is the key whose text in big.txt and
        // in the compiled list is Text(i).
        for (int i = 0; i < kMessages; ++i) {
            out << narrow[static_cast<size_t>(i)] << "\n" << Text(i) << "\n\n";
            keys.push_back(Wide(narrow[static_cast<size_t>(i)]));
            compiled.push_back({keys.back(), Wide(Text(i))});
        }
        out.close();
        std::set<std::u16string> known(keys.begin(), keys.end());
        // A second seed gives keys of the same shape, but both runs can make the same short word.
        // The check against known keeps such a key out, so each entry is a true miss, and the list
        // may be a little shorter than 20,000.
        for (const std::string& key : MakeKeys(2024)) {
            if (known.count(Wide(key)) == 0) {
                word_misses.push_back(Wide(key));
            }
        }
        std::ofstream(text / "big.cmp", std::ios::binary) << msgtest::Compiled(compiled, 2 * kMessages);
        std::ofstream(text / "source.ndx") << "big.txt\n";
        std::ofstream(text / "compiled.ndx") << "big.cmp\n";

        std::ofstream digits(text / "digits.txt", std::ios::binary);
        for (int i = 1; i <= 9999; ++i) {
            digits << DigitKey("tvq100", i) << "\n" << Text(i) << "\n\n";
            digit_keys.push_back(Wide(DigitKey("tvq100", i)));
            digit_misses.push_back(Wide(DigitKey("tvq200", i)));
        }
        digits.close();
        std::ofstream(text / "digits.ndx") << "digits.txt\n";

        std::ofstream plugin_index(text / "plugin.ndx");
        for (const fs::directory_entry& entry : fs::directory_iterator(PLUGIN_TEXT_DIR)) {
            // copy_file without options throws when the target exists, so no file in the plug-in
            // folder may be named like one made above, such as digits.txt.
            fs::copy_file(entry.path(), text / entry.path().filename());
            plugin_index << entry.path().filename().string() << "\n";
            // Parses the file for its keys; just the record callback does work, and the other two
            // drop what they are given.
            msg_detail::parse_source(
                msg_detail::decode_lines(ReadAll(entry.path())),
                [&](msg_detail::SourceRecord& r) { plugin_keys.push_back(r.key); }, [](auto&&...) {},
                [](int) {});
        }
        plugin_index.close();

        for (const char* file : {"rvnmsg.ndx", "rvnmsg.msg"}) {
            fs::copy_file(fs::path(LAUNCHER_TEXT_DIR) / file, text / file);
        }
        std::ifstream list(LAUNCHER_MESSAGE_LIST);
        for (std::string line; std::getline(list, line);) {
            // Blank lines and lines starting with # are skipped; std::stol throws on a line that
            // does not start with a number.
            if (!line.empty() && line[0] != '#') {
                launcher_ids.push_back(static_cast<int32_t>(std::stol(line)));
            }
        }
        msgtest::SetTextDir(u"OZM_TEXT_DIR", text.string());
    }
    ~Catalogues() {
        // The error_code overload reports failure without throwing, as an exception out of a
        // destructor would end the program.
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
};

Catalogues& catalogues() {
    // Built on the first call and kept until exit, so the repeated calls the benchmark library
    // makes to size a run reuse the same files.
    static Catalogues c;
    return c;
}

void ours_init(benchmark::State& state, const char16_t* index) {
    catalogues();
    for (auto _ : state) {
        benchmark::DoNotOptimize(OzmIDMsgInit(index));
    }
    state.SetItemsProcessed(state.iterations() * kMessages);
}

void ours_init_source(benchmark::State& state) {
    ours_init(state, u"source");
}

void ours_init_compiled(benchmark::State& state) {
    ours_init(state, u"compiled");
}

// The same messages read as lines into a hash map.
void ref_init(benchmark::State& state) {
    const fs::path& source = catalogues().source;
    for (auto _ : state) {
        // A fresh map for each pass, so its destruction is timed too.
        std::unordered_map<std::string, std::string> map;
        std::ifstream in(source, std::ios::binary);
        std::string key, text, blank;
        while (std::getline(in, key) && std::getline(in, text)) {
            map.emplace(key, text);
            std::getline(in, blank);
        }
        benchmark::DoNotOptimize(map.size());
    }
    state.SetItemsProcessed(state.iterations() * kMessages);
}

// Looks keys up in turn, in a stride that jumps about the catalogue.
void ours_lookup(benchmark::State& state, const char16_t* index, const std::vector<std::u16string>& keys) {
    // The caller's arguments have already called catalogues(), so the files exist by now. keys
    // must not be empty, or both the index and the remainder below are invalid.
    OzmIDMsgInit(index);
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(msg_find_by_key(keys[i].c_str(), nullptr, 0));
        // 7919 is prime, so for any list whose size is not a multiple of it the walk meets each
        // position once before repeating. With 20,000 keys it goes 0, 7919, 15838, 3757.
        i = (i + 7919) % keys.size();
    }
}

// The same keys in a map of the catalogue's keys and texts.
void ref_lookup(benchmark::State& state, const std::vector<std::u16string>& stored,
                const std::vector<std::u16string>& keys) {
    std::unordered_map<std::u16string, std::u16string> map;
    for (size_t k = 0; k < stored.size(); ++k) {
        // emplace keeps the first of two equal keys. The texts are generated ones even for the
        // plug-in keys, since just the find is timed.
        map.emplace(stored[k], Wide(Text(static_cast<int>(k))));
    }
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(map.find(keys[i]));
        i = (i + 7919) % keys.size();
    }
}

void ours_key_lookup(benchmark::State& state) {
    ours_lookup(state, u"source", catalogues().keys);
}
void ref_key_lookup(benchmark::State& state) {
    ref_lookup(state, catalogues().keys, catalogues().keys);
}
void ours_word_miss(benchmark::State& state) {
    ours_lookup(state, u"source", catalogues().word_misses);
}
void ref_word_miss(benchmark::State& state) {
    ref_lookup(state, catalogues().keys, catalogues().word_misses);
}
void ours_digit_keys(benchmark::State& state) {
    ours_lookup(state, u"digits", catalogues().digit_keys);
}
void ref_digit_keys(benchmark::State& state) {
    ref_lookup(state, catalogues().digit_keys, catalogues().digit_keys);
}
void ours_digit_miss(benchmark::State& state) {
    ours_lookup(state, u"digits", catalogues().digit_misses);
}
void ref_digit_miss(benchmark::State& state) {
    ref_lookup(state, catalogues().digit_keys, catalogues().digit_misses);
}
void ours_plugin_keys(benchmark::State& state) {
    ours_lookup(state, u"plugin", catalogues().plugin_keys);
}
void ref_plugin_keys(benchmark::State& state) {
    ref_lookup(state, catalogues().plugin_keys, catalogues().plugin_keys);
}

// msg_translate hands back the text as UTF-16 in its buffer; the reference copies it out of a map.
void ours_launcher_ids(benchmark::State& state) {
    const std::vector<int32_t>& ids = catalogues().launcher_ids;
    OzmIDMsgInit(u"rvnmsg");
    size_t i = 0;
    for (auto _ : state) {
        char16_t* text = nullptr;
        benchmark::DoNotOptimize(msg_translate(ids[i], &text));
        i = (i + 1) % ids.size();
    }
}
void ref_launcher_ids(benchmark::State& state) {
    const std::vector<int32_t>& ids = catalogues().launcher_ids;
    std::unordered_map<int32_t, std::u16string> map;
    for (int32_t id : ids) {
        // The mask keeps the number in 0 to 4095, also for a negative id, so the longest text is
        // 35 characters and fits the buffer below with its terminator.
        map.emplace(id, Wide(Text(id & 0xFFF)));
    }
    thread_local char16_t buffer[4096];
    size_t i = 0;
    for (auto _ : state) {
        // Every id was put in the map above, so find cannot return end() here.
        const std::u16string& text = map.find(ids[i])->second;
        std::char_traits<char16_t>::copy(buffer, text.c_str(), text.size() + 1);
        benchmark::DoNotOptimize(buffer);
        i = (i + 1) % ids.size();
    }
}

BENCHMARK(ours_init_source)->Name("ours/init_source")->Unit(benchmark::kMillisecond);
BENCHMARK(ref_init)->Name("ref/init_source")->Unit(benchmark::kMillisecond);
BENCHMARK(ours_init_compiled)->Name("ours/init_compiled")->Unit(benchmark::kMillisecond);
// The same reference runs again under this name, so the compiled load also has a ref/ partner;
// both time the reading of big.txt.
BENCHMARK(ref_init)->Name("ref/init_compiled")->Unit(benchmark::kMillisecond);
BENCHMARK(ours_key_lookup)->Name("ours/key_lookup");
BENCHMARK(ref_key_lookup)->Name("ref/key_lookup");
BENCHMARK(ours_word_miss)->Name("ours/word_miss");
BENCHMARK(ref_word_miss)->Name("ref/word_miss");
BENCHMARK(ours_digit_keys)->Name("ours/digit_keys");
BENCHMARK(ref_digit_keys)->Name("ref/digit_keys");
BENCHMARK(ours_digit_miss)->Name("ours/digit_miss");
BENCHMARK(ref_digit_miss)->Name("ref/digit_miss");
BENCHMARK(ours_plugin_keys)->Name("ours/plugin_keys");
BENCHMARK(ref_plugin_keys)->Name("ref/plugin_keys");
BENCHMARK(ours_launcher_ids)->Name("ours/launcher_ids");
BENCHMARK(ref_launcher_ids)->Name("ref/launcher_ids");

} // namespace
