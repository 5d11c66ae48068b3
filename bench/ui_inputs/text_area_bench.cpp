// The TextArea's edits as the text grows: one character typed at the middle of a 1 MB text (16,384
// lines of 63 characters) and undone, against the same on a 16 KB text (256 lines) ("ref/type_undo"),
// goal at most 1.5; replace-all of 10,000 matches in 1 MB against 1,000 matches in 100 KB
// ("ref/replace_all"), goal at most 15. The ratio of each pair is the growth.
#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/focus.h"
#include "ui/testing/fixture.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

enum : int { kSetSelectionPosition = 2094, kFindReplaceText = 2118, kUndo = 2126, kInsertKey = 2173 };

// A text of lines of 63 characters; the first `matched` lines begin with the word "match".
std::u16string Text(int lines, int matched) {
    const std::u16string plain(63, u'x');
    const std::u16string with = u"match " + std::u16string(57, u'x');
    std::u16string text;
    text.reserve(size_t(lines) * 64);
    for (int i = 0; i < lines; ++i) {
        text += i < matched ? with : plain;
        if (i + 1 < lines) {
            text += u'\n';
        }
    }
    return text;
}

struct Area {
    std::string device;
    bool ok = false;
};

Area Make(const std::string& name, const std::u16string& text, int undo_size) {
    static const bool started = ui_testing::start();
    Area area{name, false};
    if (!started) {
        return area;
    }
    const std::string resources = "(Dialog " + name + " (Components (TextArea t)) (Resources (.Layout (Grid (Rows 1) "
                                  "(Cols 1) t)) (t.MaxLen 2000000) (t.UndoBufferSize " +
                                  std::to_string(undo_size) + ") (t.Rows 10) (t.Columns 40)))";
    if (ui_testing::create_device(name, resources) != 0 ||
        ui_modify(name.c_str(), "t", uiattr::kValue, text.c_str(), 0) != 0) {
        return area;
    }
    // Typed with the focus there, as a person types: UPDATE waits for the focus to leave.
    ui_testing::click_at(ui_testing::component(name, "t"), 4, 4);
    ui_testing::run_until_idle();
    area.ok = _ui_get_focus_component() == ui_testing::component(name, "t");
    return area;
}

void TypeAndUndo(benchmark::State& state, int lines) {
    const std::u16string text = Text(lines, 0);
    const Area area = Make("type" + std::to_string(lines), text, 10);
    if (!area.ok) {
        state.SkipWithError("the text area was not made");
        return;
    }
    const int middle = int(text.size()) / 2;
    for (auto _ : state) {
        ui_do_operation(area.device.c_str(), "t", kSetSelectionPosition, middle, middle);
        ui_do_operation(area.device.c_str(), "t", kInsertKey, int((0x41u << 16) | u'q'));
        ui_do_operation(area.device.c_str(), "t", kUndo);
    }
    ui_testing::destroy_device(area.device);
}

void ReplaceAll(benchmark::State& state, int lines, int matched) {
    const std::u16string text = Text(lines, matched);
    const Area area = Make("replace" + std::to_string(lines), text, 0);
    if (!area.ok) {
        state.SkipWithError("the text area was not made");
        return;
    }
    for (auto _ : state) {
        int count = 0;
        ui_do_operation(area.device.c_str(), "t", kFindReplaceText, u"match", u"MATCH", 1, 8 | 0x20, &count);
        state.PauseTiming();
        if (count == 0) {
            state.SkipWithError("nothing matched");
            break;
        }
        ui_modify(area.device.c_str(), "t", uiattr::kValue, text.c_str(), 0);
        state.ResumeTiming();
    }
    ui_testing::destroy_device(area.device);
}

BENCHMARK_CAPTURE(TypeAndUndo, "ours/type_undo", 16384)->Name("ours/type_undo");
BENCHMARK_CAPTURE(TypeAndUndo, "ref/type_undo", 256)->Name("ref/type_undo");
BENCHMARK_CAPTURE(ReplaceAll, "ours/replace_all", 16384, 10000)->Name("ours/replace_all");
BENCHMARK_CAPTURE(ReplaceAll, "ref/replace_all", 1600, 1000)->Name("ref/replace_all");

} // namespace
