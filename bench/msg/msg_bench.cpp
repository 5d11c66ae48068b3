// The message system: loading 20,000 messages from a source and from a compiled catalogue against
// reading the source file's lines into a std::unordered_map, and key lookups against
// std::unordered_map<std::u16string, std::u16string>::find.
#include "coretools/msg/msg.h"
#include "coretools/tests/msg/catalogue_writer.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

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

constexpr int kMessages = 20000;

std::u16string Wide(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

// Keys read like a catalogue's: one to eight words of varied length. The key hash is a weighted sum
// of the letters, so keys that differ only in a few trailing digits would pile up in a few slots.
std::vector<std::string> MakeKeys() {
    std::mt19937 random(1958);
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
        if (seen.insert(key).second) {
            keys.push_back(key);
        }
    }
    return keys;
}

std::string Text(int i) {
    return "Text of message " + std::to_string(i) + " with %0d items";
}

// The catalogues live in a temporary installation, removed at exit.
struct Catalogues {
    fs::path folder;
    fs::path source;
    std::vector<std::u16string> keys;

    Catalogues() {
        folder = fs::temp_directory_path() / ("ulmar-bench-msg-" + std::to_string(getpid()));
        fs::path text = folder / "text/usascii";
        fs::create_directories(text);
        source = text / "big.txt";
        std::ofstream out(source, std::ios::binary);
        std::vector<msgtest::Keyed> compiled;
        std::vector<std::string> narrow = MakeKeys();
        for (int i = 0; i < kMessages; ++i) {
            out << narrow[static_cast<size_t>(i)] << "\n" << Text(i) << "\n\n";
            keys.push_back(Wide(narrow[static_cast<size_t>(i)]));
            compiled.push_back({keys.back(), Wide(Text(i))});
        }
        out.close();
        std::ofstream(text / "big.cmp", std::ios::binary) << msgtest::Compiled(compiled, 2 * kMessages);
        std::ofstream(text / "source.ndx") << "big.txt\n";
        std::ofstream(text / "compiled.ndx") << "big.cmp\n";
        setenv("OZM_DIRECTORY", folder.c_str(), 1);
    }
    ~Catalogues() {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
};

Catalogues& catalogues() {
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

void ours_key_lookup(benchmark::State& state) {
    Catalogues& c = catalogues();
    OzmIDMsgInit(u"source");
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(msg_find_by_key(c.keys[i].c_str(), nullptr, 0));
        i = (i + 7919) % c.keys.size();
    }
}

void ref_key_lookup(benchmark::State& state) {
    Catalogues& c = catalogues();
    std::unordered_map<std::u16string, std::u16string> map;
    for (int k = 0; k < kMessages; ++k) {
        map.emplace(c.keys[static_cast<size_t>(k)], Wide(Text(k)));
    }
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(map.find(c.keys[i]));
        i = (i + 7919) % c.keys.size();
    }
}

BENCHMARK(ours_init_source)->Name("ours/init_source")->Unit(benchmark::kMillisecond);
BENCHMARK(ref_init)->Name("ref/init_source")->Unit(benchmark::kMillisecond);
BENCHMARK(ours_init_compiled)->Name("ours/init_compiled")->Unit(benchmark::kMillisecond);
BENCHMARK(ref_init)->Name("ref/init_compiled")->Unit(benchmark::kMillisecond);
BENCHMARK(ours_key_lookup)->Name("ours/key_lookup");
BENCHMARK(ref_key_lookup)->Name("ref/key_lookup");

} // namespace
