// Selectable names found through the name hash: a RadioGroup and an OptionMenu of 100,000 Names each
// take 50,000 SelectableNames (every other name, the two halves in turn, so each modify changes the
// list), against filling a std::unordered_map with the 100,000 names and looking the 50,000 up (goal:
// within 5). Without a display (level 0).
#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/attr.h"
#include "ui/testing/fixture.h"

#include <benchmark/benchmark.h>

#include <string>
#include <unordered_map>
#include <vector>

namespace {

// Both sides work from one Group, built on first use and kept for the life of the process: the
// names, the two halves of pointers into them, and flags telling which component took its Names.
// OursNames hands the halves in turn to ui_modify, while RefNames builds its own index from the
// same names on each iteration. The toolkit setup and the first setting of Names happen inside
// ReadyGroup, before the timed loops start.
constexpr int kNames = 100000;
// Half of kNames, the size of each list in halves. It only feeds the item rate, so it has to
// change along with kNames.
constexpr int kSelectable = 50000;

struct Group {
    bool made = false;
    bool menu_made = false;
    std::vector<std::string> names;
    std::vector<const char*> halves[2];
};

// The names are filled completely before a pointer is taken, since a growing vector moves its
// strings and would leave the pointers dangling. Returning the Group by move keeps the vector's
// buffer, and with it the pointers; a copied Group would still point into the one it was copied
// from.
const Group& ReadyGroup() {
    static const Group group = [] {
        Group g;
        for (int i = 0; i < kNames; ++i) {
            g.names.push_back("name" + std::to_string(i));
        }
        for (int i = 0; i < kNames; ++i) {
            g.halves[i % 2].push_back(g.names[size_t(i)].c_str());
        }
        ui_testing::StartOptions options;
        options.level = 0;
        if (!ui_testing::start(options) ||
            ui_create_device_from_string("choose", "choose",
                                         "(Dialog choose (Components (RadioGroup group) (OptionMenu menu))"
                                         " (Resources (.Label \"Bench\")))") != 0) {
            // Both flags are still false here, but names and halves are filled, so RefNames can
            // run without the toolkit.
            return g;
        }
        std::vector<const char*> all;
        for (const std::string& name : g.names) {
            all.push_back(name.c_str());
        }
        g.made = ui_modify("choose", "group", uiattr::kNames, int(all.size()), all.data(), 0) == 0;
        g.menu_made = ui_modify("choose", "menu", uiattr::kNames, int(all.size()), all.data(), 0) == 0;
        return g;
    }();
    return group;
}

// The component's SelectableNames set to each half in turn.
void OursNames(benchmark::State& state, const char* component) {
    const Group& group = ReadyGroup();
    // Compared as a std::string, by content and not by pointer.
    if (!(std::string(component) == "menu" ? group.menu_made : group.made)) {
        state.SkipWithError("the toolkit did not start or the component was not made");
        return;
    }
    int turn = 0;
    for (auto _ : state) {
        // Starts with the even names (name0, name2, ...), then the odd ones.
        const std::vector<const char*>& half = group.halves[turn++ % 2];
        if (ui_modify("choose", component, uiattr::kSelectableNames, int(half.size()), half.data(), 0) != 0) {
            state.SkipWithError("SelectableNames was refused");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * kSelectable);
}

void RefNames(benchmark::State& state) {
    const Group& group = ReadyGroup();
    int turn = 0;
    for (auto _ : state) {
        // Built inside the loop, so each iteration pays for the 100,000 insertions as well as the
        // 50,000 lookups.
        std::unordered_map<std::string, int> index;
        for (int i = 0; i < kNames; ++i) {
            index.emplace(group.names[size_t(i)], i);
        }
        std::vector<int32_t> items;
        for (const char* name : group.halves[turn++ % 2]) {
            if (const auto found = index.find(name); found != index.end()) {
                items.push_back(found->second);
            }
        }
        benchmark::DoNotOptimize(items.data());
    }
    state.SetItemsProcessed(state.iterations() * kSelectable);
}

BENCHMARK_CAPTURE(OursNames, group, "group")->Name("ours/selectable_names_50000_of_100000")->Unit(benchmark::kMillisecond);
BENCHMARK(RefNames)->Name("ref/selectable_names_50000_of_100000")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OursNames, menu, "menu")
    ->Name("ours/option_menu_selectable_names_50000_of_100000")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(RefNames)->Name("ref/option_menu_selectable_names_50000_of_100000")->Unit(benchmark::kMillisecond);

} // namespace
