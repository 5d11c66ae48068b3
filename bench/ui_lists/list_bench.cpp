// The List's cost as it grows: drawing the visible rows, scrolling a page and selecting 1,000 names of
// a List of 100,000 items, each beside a reference ("ref/<case>"): the visible rows painted with the
// window system's calls, the same data work on a std::vector of labels or a std::unordered_map of names, and beside the List itself at 1,000 items
// ("ours/<case>_growth" against "ref/<case>_growth"), whose ratio is the growth (goal: drawing and
// scrolling at most 1.3, the selection at most 10 times the reference).
#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/lists/detail/list.h"
#include "ui/lists/list_class.h"
#include "ui/native/paint.h"
#include "ui/testing/fixture.h"

#include "paint_rows.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

namespace a = uiattr;

// Used for the List's VisibleRows and for the reference loops alike, so both sides handle the same
// number of rows.
constexpr int kVisibleRows = 20;
constexpr int kSelected = 1000;

std::string NameOf(int i) {
    return "item" + std::to_string(i);
}

// A null list marks a failed setup, which Pick reports. The names own the characters that Chosen
// points into, so they must stay unchanged while such pointers are in use.
struct Made {
    DBHandle list = DB_NULL_HANDLE;
    std::string device;
    std::vector<std::string> names;
};

// A realized multiple-selection List of n items in a dialog of its own.
Made MakeList(int n) {
    Made made;
    // The count is part of the device name, so the small and the large List can exist side by
    // side.
    made.device = "bench" + std::to_string(n);
    const std::string text = "(Dialog " + made.device +
                             " (Components (List l)) (Resources (.Layout (Grid (Rows 1) (Cols 1) l)) "
                             "(l.SelectionPolicy 3) (l.VisibleRows " + std::to_string(kVisibleRows) +
                             ") (l.Names \"first\")))";
    if (ui_testing::create_device(made.device, text) != 0) {
        return made;
    }
    made.list = ui_testing::component(made.device, "l");
    made.names.reserve(n);
    std::vector<const char*> words;
    for (int i = 0; i < n; ++i) {
        made.names.push_back(NameOf(i));
    }
    // The pointers are taken once names is complete: a reallocation while it grew could move short
    // strings and leave earlier pointers dangling.
    for (const std::string& name : made.names) {
        words.push_back(name.c_str());
    }
    // A List that refused the names must not be measured with the single item it was created with,
    // so it is marked as failed.
    if (ui_modify(made.device.c_str(), "l", a::kNames, n, words.data(), 0) != 0) {
        made.list = DB_NULL_HANDLE;
    }
    // Work queued by the creation and the new names is done here, not inside the first timed loop.
    ui_testing::run_until_idle();
    return made;
}

struct Lists {
    Made small;
    Made large;
};

const Lists& Ready() {
    // Both Lists are made on the first call and then shared, so a benchmark has to set or restore
    // the state it depends on. If the toolkit does not start, both keep their null handles.
    static const Lists lists = [] {
        Lists made;
        ui_testing::StartOptions options;
        if (ui_testing::start(options)) {
            made.small = MakeList(1000);
            made.large = MakeList(100000);
        }
        return made;
    }();
    return lists;
}

void PaintBody(DBHandle l) {
    list::Parts* parts = list::PartsOf(l);
    if (parts != nullptr) {
        _ui_view_paint_now(parts->body, nullptr, 1);
    }
}

// The reference's data work for the rows shown from `top`: each label found and measured.
size_t ReferenceRows(const std::vector<std::u16string>& labels, size_t top) {
    size_t sum = 0;
    // The end is capped at the number of labels; a top beyond it gives no rows and a sum of 0.
    for (size_t row = top; row < std::min(labels.size(), top + kVisibleRows); ++row) {
        // The temporary copy stands for fetching the label, and summing the sizes makes the result
        // depend on every row.
        sum += std::u16string(labels[row]).size();
    }
    return sum;
}

std::vector<std::u16string> Labels(const std::vector<std::string>& names) {
    std::vector<std::u16string> labels;
    labels.reserve(names.size());
    for (const std::string& name : names) {
        // Widens char by char, which is right for the plain ASCII names that NameOf makes.
        labels.emplace_back(name.begin(), name.end());
    }
    return labels;
}

const Made* Pick(benchmark::State& state, bool large) {
    const Lists& lists = Ready();
    const Made& made = large ? lists.large : lists.small;
    if (made.list == DB_NULL_HANDLE) {
        // The error is already set when null is returned, so callers just return without entering
        // their loop. Otherwise the pointer leads into the static Lists and stays valid.
        state.SkipWithError("the toolkit did not start or the List was not made");
        return nullptr;
    }
    return &made;
}

void Draw(benchmark::State& state, bool large) {
    const Made* made = Pick(state, large);
    if (made == nullptr) {
        return;
    }
    // Scrolled once before timing to the middle, row 50,000 or 500, so that a full page of rows is
    // there to paint at either size.
    _ui_list_vscroll(made->list, 0, 0, int(made->names.size()) / 2, false);
    for (auto _ : state) {
        PaintBody(made->list);
    }
}

void Scroll(benchmark::State& state, bool large) {
    const Made* made = Pick(state, large);
    if (made == nullptr) {
        return;
    }
    const int middle = int(made->names.size()) / 2;
    bool down = true;
    for (auto _ : state) {
        // Alternating the direction keeps the view within a page of where it began, however many
        // iterations run, so a long run does not drift to an end of the List where scrolling would
        // stop.
        _ui_list_vscroll(made->list, (down ? 11u : 10u) << 16, 1, 0, false);
        down = !down;
        PaintBody(made->list);
    }
    // After an odd number of iterations the view is a page off; the shared List is put back to the
    // middle.
    _ui_list_vscroll(made->list, 0, 0, middle, false);
}

std::vector<const char*> Chosen(const Made& made) {
    std::vector<const char*> chosen;
    // Spreads the choice over the whole List: 100,000 names give a step of 100 (item0, item100, up
    // to item99900), 1,000 names a step of 1. The minimum of 1 matters below 1,000 names, where a
    // step of 0 would repeat the first one.
    const size_t step = std::max<size_t>(1, made.names.size() / kSelected);
    for (size_t i = 0; i < made.names.size() && chosen.size() < kSelected; i += step) {
        chosen.push_back(made.names[i].c_str());
    }
    return chosen;
}

void Select(benchmark::State& state, bool large) {
    const Made* made = Pick(state, large);
    if (made == nullptr) {
        return;
    }
    const std::vector<const char*> chosen = Chosen(*made);
    for (auto _ : state) {
        if (ui_modify(made->device.c_str(), "l", a::k_SelectedNames, int(chosen.size()), chosen.data(), 0) != 0) {
            state.SkipWithError("the selection was refused");
            return;
        }
        // Clearing is left out of the time, and it makes each iteration select from an empty
        // selection instead of setting one that is already there.
        state.PauseTiming();
        ui_modify(made->device.c_str(), "l", a::k_SelectedNames, 0, nullptr, 0);
        state.ResumeTiming();
    }
}

void OursDraw(benchmark::State& state) {
    Draw(state, true);
}
// The visible rows' labels painted with the window system's calls into a bitmap of the body's size.
void RefDraw(benchmark::State& state) {
    const Made* made = Pick(state, true);
    if (made == nullptr) {
        return;
    }
    const std::vector<std::u16string> labels = Labels(made->names);
    const list::Parts* parts = list::PartsOf(made->list);
    // The bitmap takes the size of the List's real body, so both sides paint a like area; the
    // fixed size applies if the List has no parts.
    bench_lists::RowPainter painter(parts != nullptr ? parts->body->width : 200,
                                    parts != nullptr ? parts->body->height : 20 * kVisibleRows);
    for (auto _ : state) {
        // Starts at the same middle row as Draw does.
        painter.Paint(labels, labels.size() / 2, kVisibleRows, 1);
    }
}
void RefDrawGrowth(benchmark::State& state) {
    Draw(state, false);
}

void OursScroll(benchmark::State& state) {
    Scroll(state, true);
}
void RefScroll(benchmark::State& state) {
    const std::vector<std::u16string> labels = Labels(Ready().large.names);
    size_t top = labels.size() / 2;
    bool down = true;
    for (auto _ : state) {
        // The first step goes down, so top swings between 50,020 and 50,000 and the subtraction
        // cannot wrap, not even from 0 when the labels are empty.
        top = down ? top + kVisibleRows : top - kVisibleRows;
        down = !down;
        benchmark::DoNotOptimize(ReferenceRows(labels, top));
    }
}
void RefScrollGrowth(benchmark::State& state) {
    Scroll(state, false);
}

void OursSelect(benchmark::State& state) {
    Select(state, true);
}
void RefSelect(benchmark::State& state) {
    const Made& made = Ready().large;
    // The index is built before timing, so the loop measures lookups and not the building of the
    // map.
    std::unordered_map<std::string, int> index;
    for (size_t i = 0; i < made.names.size(); ++i) {
        index.emplace(made.names[i], int(i));
    }
    const std::vector<const char*> chosen = Chosen(made);
    for (auto _ : state) {
        std::vector<int> items;
        std::vector<std::string> names;
        for (const char* name : chosen) {
            const auto found = index.find(name);
            if (found != index.end()) {
                items.push_back(found->second);
            }
        }
        // Puts the hits in item order before the names are copied out, so the result follows the
        // List's order and not the order of the request.
        std::sort(items.begin(), items.end());
        for (const int item : items) {
            names.push_back(made.names[item]);
        }
        benchmark::DoNotOptimize(names);
    }
}
void RefSelectGrowth(benchmark::State& state) {
    Select(state, false);
}

BENCHMARK(OursDraw)->Name("ours/draw_visible_rows_100000");
BENCHMARK(RefDraw)->Name("ref/draw_visible_rows_100000");
// The same function runs again under a second name, because its growth pair compares it with the
// 1,000-item List and not with the plain painter. Scrolling and selecting are registered the same
// way.
BENCHMARK(OursDraw)->Name("ours/draw_visible_rows_growth");
BENCHMARK(RefDrawGrowth)->Name("ref/draw_visible_rows_growth");
BENCHMARK(OursScroll)->Name("ours/scroll_a_page_100000");
BENCHMARK(RefScroll)->Name("ref/scroll_a_page_100000");
BENCHMARK(OursScroll)->Name("ours/scroll_a_page_growth");
BENCHMARK(RefScrollGrowth)->Name("ref/scroll_a_page_growth");
BENCHMARK(OursSelect)->Name("ours/select_1000_names_100000");
BENCHMARK(RefSelect)->Name("ref/select_1000_names_100000");
BENCHMARK(OursSelect)->Name("ours/select_1000_names_growth");
BENCHMARK(RefSelectGrowth)->Name("ref/select_1000_names_growth");

} // namespace
