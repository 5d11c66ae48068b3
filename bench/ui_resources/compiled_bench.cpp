// Reading a compiled resource against parsing and building its text: one dialog of 500 layouts of
// eight labelled components each (about 500 KB of resource text), read into the resource root and
// deleted again on every iteration; and the text parsing against a plain reader of the same text
// into a tree and a map of its resource lines.
//
// Building a dialog from its text against reading its compiled resource ("text_dialog_<n>") for
// generated dialogs of 500 and 5,000 components (nested layouts, lists and labels): goal at most 3.
// "text_dialog_growth" builds the 5,000 against ten builds of the 500, so its ratio is the time a
// component at 5,000 over the time a component at 500 (goal at most 1.2).
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/kernel.h"
#include "ui/resources/db/db.h"
#include "ui/resources/manager/compiled_buffer.h"
#include "ui/resources/manager/compiled_format.h"
#include "ui/resources/manager/resource_files.h"
#include "ui/resources/manager/resource_manager.h"
#include "ui/resources/parser/parse_tree.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Setup brings up the database, the classes, the kernel and the resource manager once, and the
// other functions rely on it, directly or through GeneratedOf. Text is turned into compiled bytes
// through a temporary file, outside the timed loops. Both ways of making a dialog, parsing text
// and reading compiled bytes, place it under the same resource root. Each iteration therefore
// deletes the dialog it made, so that the next one builds it from nothing rather than onto an
// existing key.
constexpr int kLayouts = 500;
constexpr int kComponents = 8;

// Every class of the bench offers a label and a help text; containers also hold names and a grid.
int TextClass(DBHandle key, ui_class_methods*, ui_creation_methods*, ui_inst_methods*) {
    // The results are joined with a bitwise or, so both attributes are entered even if one is
    // refused, and a nonzero result of either reaches the caller.
    const intptr_t empty = reinterpret_cast<intptr_t>(u"");
    return _ui_attr_modify(key, uiattr::kLabel, empty, 0) | _ui_attr_modify(key, uiattr::kHelpText, empty, 0);
}

int ContainerClass(DBHandle key, ui_class_methods* c, ui_creation_methods* m, ui_inst_methods* i) {
    // An empty list: the count passed below is 0 and the only entry is the closing null.
    const char* names[] = {nullptr};
    return TextClass(key, c, m, i) | _ui_attr_modify(key, uiattr::kLayout, 0, 0) |
           _ui_attr_modify(key, uiattr::kNames, reinterpret_cast<intptr_t>(names), 0);
}

// The dialog comes first and only names its sublayouts; a layout of the same name follows for each
// with its components and resources. Component names carry their layout's name and so are unique
// in the file: l3c5 is the sixth component of l3, a push button because 5 is odd.
std::string ResourceText() {
    std::string text = "(Dialog big\n  (Components";
    for (int l = 0; l < kLayouts; ++l) {
        text += " (SubLayout l" + std::to_string(l) + ")";
    }
    text += ")\n  (Resources (.Label \"Five hundred layouts\")))\n";
    for (int l = 0; l < kLayouts; ++l) {
        const std::string layout = "l" + std::to_string(l);
        text += "(Layout " + layout + "\n  (Components";
        for (int c = 0; c < kComponents; ++c) {
            text += (c % 2 ? " (PushButton " : " (Label ") + layout + "c" + std::to_string(c) + ")";
        }
        text += ")\n  (Resources";
        for (int c = 0; c < kComponents; ++c) {
            const std::string name = layout + "c" + std::to_string(c);
            text +=
                "\n    (" + name + ".Label \"Component " + std::to_string(c) + " of layout " + layout + "\")";
            text += "\n    (" + name + ".HelpText \"Help for component " + std::to_string(c) + "\")";
        }
        text += "))\n";
    }
    return text;
}

// The compiled bytes stay empty when writing the file or compiling it failed, which the benchmarks
// test before reading.
struct Fixture {
    std::string text;
    std::vector<char> compiled;
};

// Runs once, in the order database, class setups, kernel, resource manager; the manager's key is
// added below the one given to the kernel.
const Fixture& Setup() {
    static const Fixture fixture = [] {
        Fixture f;
        db_initialize(29);
        for (int id : {UI_CLASS_LABEL, UI_CLASS_PUSH_BUTTON, UI_CLASS_LIST}) {
            _ui_krn_set_class_setup(id, TextClass);
        }
        for (int id : {UI_CLASS_LAYOUT, UI_CLASS_DIALOG}) {
            _ui_krn_set_class_setup(id, ContainerClass);
        }
        const DBHandle ui = db_add_key("/", "UI", DB_DIRECT_KEY);
        _ui_krn_initialize(ui);
        _ui_mgr_init(db_add_key_by_handle(ui, "UI_COMPONENT_DB", DB_DIRECT_KEY));
        f.text = ResourceText();
        char path[] = "/tmp/ui_resources_benchXXXXXX";
        const int fd = mkstemp(path);
        const std::string file = std::string(path) + "/big.res";
        close(fd);
        unlink(path);
        if (mkdir(path, 0700) == 0) {
            if (FILE* out = std::fopen(file.c_str(), "w")) {
                std::fwrite(f.text.data(), 1, f.text.size(), out);
                std::fclose(out);
            }
            void* block = nullptr;
            int32_t size = 0;
            if (WriteCompiledResourceFile(file.c_str(), &block, &size) == 0) {
                // The bytes are copied out, so the block can be freed here and the fixture owns
                // its own memory.
                f.compiled.assign(static_cast<char*>(block), static_cast<char*>(block) + size);
            }
            freemem(block);
            unlink(file.c_str());
            rmdir(path);
        }
        return f;
    }();
    return fixture;
}

void ours_resource_500_layouts(benchmark::State& state) {
    const Fixture& f = Setup();
    if (f.compiled.empty()) {
        state.SkipWithError("the resource did not compile");
        return;
    }
    // A copy that can be written to, since the fixture is const and db_xdr_open is given a plain
    // pointer. It is made before the loop and not timed.
    std::vector<char> bytes = f.compiled;
    for (auto _ : state) {
        // The dialog's key has to exist first; the reading then fills it.
        const DBHandle key = db_add_key_by_handle(_ui_mgr_resource_root(), "big", DB_DIRECT_KEY);
        DBXdrBuffer* buffer = nullptr;
        // A buffer is opened for each iteration, so reading starts at the first byte again.
        db_xdr_open(bytes.data(), static_cast<int32_t>(bytes.size()), &buffer);
        benchmark::DoNotOptimize(db_read_key_information_from_file(key, buffer, 0, 1, 0));
        db_xdr_close(&buffer, nullptr);
        _ui_mgr_delete_resource_key(key);
    }
    state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(ours_resource_500_layouts)->Name("ours/resource_500_layouts")->Unit(benchmark::kMillisecond);

void ref_resource_500_layouts(benchmark::State& state) {
    const Fixture& f = Setup();
    // One context serves all iterations; it is initialised before the loop and reset after it, so
    // neither is timed.
    auto context = std::make_unique<ui_parse_context_t>();
    _ui_parse_context_init(context.get());
    for (auto _ : state) {
        const DBHandle key = mgr_parse_res_string("big", f.text.c_str(), 0, context.get());
        benchmark::DoNotOptimize(key);
        // The dialog to delete is looked up by name under the resource root and not taken from the
        // handle the parser returned.
        _ui_mgr_delete_resource_key(db_subkey_by_name(_ui_mgr_resource_root(), "big"));
    }
    _ui_parse_context_reset(context.get());
    state.counters["bytes"] = static_cast<double>(f.text.size());
}
BENCHMARK(ref_resource_500_layouts)->Name("ref/resource_500_layouts")->Unit(benchmark::kMillisecond);

// The text parser against a plain reader of the same text: parenthesised lists of words and quoted
// strings read into a tree of nodes, each list's first word its name, and each resource line
// ("name.Attribute value") put into a map by its full name, as the parser enters the resources.
struct PlainNode {
    std::string name;
    // The words after the name, quoted strings without their quotes.
    std::vector<std::string> words;
    // The lists nested in this one, owned by it, so dropping a root frees its whole tree.
    std::vector<std::unique_ptr<PlainNode>> children;
};

// A recursive reader with a single cursor that the methods move forward in turn. The text must end
// in a zero: the loops stop there, so an unclosed list or string ends with the text instead of
// running past it. Malformed input is not reported.
struct PlainReader {
    const char* p;
    std::unordered_map<std::string, std::string> resources;

    void skip() {
        while (*p == ' ' || *p == '\n' || *p == '\t' || *p == '\r') {
            ++p;
        }
    }
    // Reads from the cursor up to the end of one word. In a quoted string a backslash is dropped
    // and the next character taken as it is, so a quote can be part of the value; an unquoted word
    // ends at a blank, a parenthesis or the end of the text.
    std::string word() {
        std::string w;
        if (*p == '"') {
            for (++p; *p && *p != '"'; ++p) {
                if (*p == '\\' && p[1]) {
                    ++p;
                }
                w += *p;
            }
            if (*p == '"') {
                ++p;
            }
            return w;
        }
        while (*p && *p != ' ' && *p != '\n' && *p != '\t' && *p != '(' && *p != ')') {
            w += *p++;
        }
        return w;
    }
    // Must be called with the cursor on an opening parenthesis. For (l0c1.HelpText "Help for
    // component 1") the name is l0c1.HelpText and the single word is the help text, which goes
    // into the map under that name.
    std::unique_ptr<PlainNode> list() {
        auto node = std::make_unique<PlainNode>();
        ++p; // '('
        skip();
        node->name = word();
        // Each round moves the cursor on: blanks are already skipped, so what follows is either a
        // nested list or a word of at least one character or quote.
        for (skip(); *p && *p != ')'; skip()) {
            if (*p == '(') {
                node->children.push_back(list());
            } else {
                node->words.push_back(word());
            }
        }
        if (*p == ')') {
            ++p;
        }
        // A dot in the name marks a resource line, while lists such as Components have none. Only
        // the first value is kept, and a repeated name replaces the earlier entry.
        if (node->name.find('.') != std::string::npos && !node->words.empty()) {
            resources[node->name] = node->words.front();
        }
        return node;
    }
    // Reads the top-level lists, here the dialog and its layouts, and stops at the first thing
    // that is not an opening parenthesis.
    std::vector<std::unique_ptr<PlainNode>> all() {
        std::vector<std::unique_ptr<PlainNode>> roots;
        for (skip(); *p == '('; skip()) {
            roots.push_back(list());
        }
        return roots;
    }
};

// The same work as ref_resource_500_layouts, which is the reference against compiled reading; here
// the parser is the side being judged, so it runs under a second name.
void ours_text_resource_500_layouts(benchmark::State& state) {
    ref_resource_500_layouts(state);
}
BENCHMARK(ours_text_resource_500_layouts)->Name("ours/text_resource_500_layouts")->Unit(benchmark::kMillisecond);

void ref_text_resource_500_layouts(benchmark::State& state) {
    const Fixture& f = Setup();
    for (auto _ : state) {
        // A new reader each time, so the map starts empty and filling it is timed along with
        // building the tree.
        PlainReader reader{f.text.c_str(), {}};
        const auto roots = reader.all();
        benchmark::DoNotOptimize(roots.size() + reader.resources.size());
    }
    state.counters["bytes"] = static_cast<double>(f.text.size());
}
BENCHMARK(ref_text_resource_500_layouts)->Name("ref/text_resource_500_layouts")->Unit(benchmark::kMillisecond);

// A dialog of `components` components in units of twenty: a layout holding eight labels, a list and
// a sublayout of eight labels and a list, the layouts of every ten units nested in the unit before
// (a resource file holds at most 512 layouts).
std::string GeneratedDialog(const std::string& name, int components) {
    // A unit makes twenty components: eight labels and a list, the inner sublayout with the same
    // nine, and the sublayout entry that holds the unit itself. The count should be a multiple of
    // twenty, as the division drops the rest and the callers compare the number built with the
    // number asked for.
    const int units = components / 20;
    std::string text = "(Dialog " + name + "\n  (Components";
    // The dialog holds only the first unit of each ten: with 500 components there are 25 units,
    // and it names g0, g10 and g20.
    for (int u = 0; u < units; u += 10) {
        text += " (SubLayout g" + std::to_string(u) + ")";
    }
    text += ")\n  (Resources (.Label \"Generated\")))\n";
    // Adds eight labels and a list to the open Components section, and gathers their resource
    // lines apart, because the Resources section can only be written once the components are
    // closed.
    auto labels = [&text](const std::string& owner, std::string& resources) {
        for (int c = 0; c < 8; ++c) {
            const std::string label = owner + "t" + std::to_string(c);
            text += " (Label " + label + ")";
            resources += "\n    (" + label + ".Label \"Label " + std::to_string(c) + " of " + owner + "\")";
            resources += "\n    (" + label + ".HelpText \"Help for " + label + "\")";
        }
        text += " (List " + owner + "list)";
        resources += "\n    (" + owner + "list.HelpText \"Choose one\")";
    };
    for (int u = 0; u < units; ++u) {
        const std::string layout = "g" + std::to_string(u);
        const std::string inner = layout + "h";
        std::string resources;
        text += "(Layout " + layout + "\n  (Components";
        labels(layout, resources);
        text += " (SubLayout " + inner + ")";
        // Chains a unit to the next: g0 holds g1, and so on up to g9, where the chain ends. The
        // second test ends it at the last unit, so g24 of 25 does not name a g25 that is never
        // defined. At 5,000 components, 250 units make 500 layouts.
        if (u % 10 != 9 && u + 1 < units) {
            text += " (SubLayout g" + std::to_string(u + 1) + ")";
        }
        text += ")\n  (Resources" + resources + "))\n";
        // Emptied so that the inner layout does not repeat the outer one's resource lines.
        resources.clear();
        text += "(Layout " + inner + "\n  (Components";
        labels(inner, resources);
        text += ")\n  (Resources" + resources + "))\n";
    }
    return text;
}

struct Generated {
    std::string name;
    std::string text;
    std::vector<char> compiled;
};

// The compiled form of the text, as the resource compiler writes it.
std::vector<char> Compiled(const std::string& name, const std::string& text) {
    std::vector<char> compiled;
    // An array and not a literal, because mkdtemp writes the name it chose over the X's.
    char path[] = "/tmp/ui_resources_benchXXXXXX";
    if (mkdtemp(path) == nullptr) {
        return compiled;
    }
    const std::string file = std::string(path) + "/" + name + ".res";
    if (FILE* out = std::fopen(file.c_str(), "w")) {
        std::fwrite(text.data(), 1, text.size(), out);
        std::fclose(out);
        void* block = nullptr;
        int32_t size = 0;
        if (WriteCompiledResourceFile(file.c_str(), &block, &size) == 0) {
            compiled.assign(static_cast<char*>(block), static_cast<char*>(block) + size);
        }
        freemem(block);
        unlink(file.c_str());
    }
    // Removes only an empty directory, so the file has to be unlinked first.
    rmdir(path);
    return compiled;
}

// Text and compiled form are made once for each size and kept. A std::map does not move its
// entries, so a reference returned earlier stays valid when another size is added.
const Generated& GeneratedOf(int components) {
    static std::map<int, Generated> made;
    auto it = made.find(components);
    if (it == made.end()) {
        // Compiling needs the classes and the resource manager, so they are set up first.
        Setup();
        Generated g;
        g.name = "gen" + std::to_string(components);
        g.text = GeneratedDialog(g.name, components);
        g.compiled = Compiled(g.name, g.text);
        it = made.emplace(components, std::move(g)).first;
    }
    return it->second;
}

// Counts all keys below the given one at any depth, without the key itself: a dialog with one
// sublayout of two labels gives 3.
int CountKeys(DBHandle key) {
    int count = 0;
    for (int i = 0, n = db_num_subkeys(key); i < n; ++i) {
        count += 1 + CountKeys(db_subkey_by_index(key, i));
    }
    return count;
}

// Builds the dialog from its text the given number of times per iteration, deleting each before
// the next. A dialog with the wrong number of components is reported as an error, so a build that
// stopped halfway cannot pass as a fast one.
void BuildFromText(benchmark::State& state, int components, int times) {
    const Generated& g = GeneratedOf(components);
    auto context = std::make_unique<ui_parse_context_t>();
    _ui_parse_context_init(context.get());
    int built = 0;
    for (auto _ : state) {
        for (int t = 0; t < times; ++t) {
            benchmark::DoNotOptimize(mgr_parse_res_string(g.name.c_str(), g.text.c_str(), 0, context.get()));
            const DBHandle dialog = db_subkey_by_name(_ui_mgr_resource_root(), g.name.c_str());
            // Counted after the first build and not again once a count is known, since walking the
            // tree is inside the timed loop. It has to come before the delete.
            if (built == 0) {
                built = CountKeys(dialog);
            }
            _ui_mgr_delete_resource_key(dialog);
        }
    }
    _ui_parse_context_reset(context.get());
    if (built != components) {
        state.SkipWithError(("built " + std::to_string(built) + " components").c_str());
    }
    state.counters["components"] = built;
}

// The counterpart of BuildFromText: the same dialog read from its compiled bytes, with the same
// check on the number of components.
void ReadCompiled(benchmark::State& state, int components) {
    const Generated& g = GeneratedOf(components);
    if (g.compiled.empty()) {
        state.SkipWithError("the resource did not compile");
        return;
    }
    std::vector<char> bytes = g.compiled;
    int read = 0;
    for (auto _ : state) {
        const DBHandle key = db_add_key_by_handle(_ui_mgr_resource_root(), g.name.c_str(), DB_DIRECT_KEY);
        DBXdrBuffer* buffer = nullptr;
        db_xdr_open(bytes.data(), static_cast<int32_t>(bytes.size()), &buffer);
        benchmark::DoNotOptimize(db_read_key_information_from_file(key, buffer, 0, 1, 0));
        db_xdr_close(&buffer, nullptr);
        // As in BuildFromText, counted once and while the key still exists.
        if (read == 0) {
            read = CountKeys(key);
        }
        _ui_mgr_delete_resource_key(key);
    }
    if (read != components) {
        state.SkipWithError(("read " + std::to_string(read) + " components").c_str());
    }
    state.counters["components"] = read;
}

void ours_text_dialog_500(benchmark::State& state) {
    BuildFromText(state, 500, 1);
}
void ref_text_dialog_500(benchmark::State& state) {
    ReadCompiled(state, 500);
}
void ours_text_dialog_5000(benchmark::State& state) {
    BuildFromText(state, 5000, 1);
}
void ref_text_dialog_5000(benchmark::State& state) {
    ReadCompiled(state, 5000);
}
void ref_text_dialog_growth(benchmark::State& state) {
    // Ten builds of 500 make the same 5,000 components as the one large build it is set against.
    BuildFromText(state, 500, 10);
}
BENCHMARK(ours_text_dialog_500)->Name("ours/text_dialog_500")->Unit(benchmark::kMillisecond);
BENCHMARK(ref_text_dialog_500)->Name("ref/text_dialog_500")->Unit(benchmark::kMillisecond);
BENCHMARK(ours_text_dialog_5000)->Name("ours/text_dialog_5000")->Unit(benchmark::kMillisecond);
BENCHMARK(ref_text_dialog_5000)->Name("ref/text_dialog_5000")->Unit(benchmark::kMillisecond);
// The 5,000 build is registered a second time, under the name that pairs it with the ten small
// builds.
BENCHMARK(ours_text_dialog_5000)->Name("ours/text_dialog_growth")->Unit(benchmark::kMillisecond);
BENCHMARK(ref_text_dialog_growth)->Name("ref/text_dialog_growth")->Unit(benchmark::kMillisecond);

} // namespace
