#include "host/session.h"

#include "host/dump.h"
#include "host/format.h"
#include "host/generated/api_functions.h"
#include "host/svg.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iostream>

namespace kormo {

namespace {

std::optional<std::string> env(const char* name) {
    const char* v = std::getenv(name);
    if (!v || !*v) {
        return std::nullopt;
    }
    return std::string(v);
}

} // namespace

void Settings::read_environment() {
    if (auto v = env("KORMO_VERSION")) {
        version = *v;
        display_version = *v;
    }
    if (auto v = env("KORMO_BUILD")) {
        build = *v;
    }
    if (auto v = env("KORMO_DISPLAY_VERSION")) {
        display_version = *v;
    }
    if (auto v = env("KORMO_RUN_MODE")) {
        run_mode = std::atoi(v->c_str());
    }
    if (auto v = env("KORMO_UNICODE")) {
        unicode = *v != "0";
    }
    if (auto v = env("KORMO_LANGUAGE_KEY")) {
        language_key = std::atoi(v->c_str());
    }
    if (auto v = env("KORMO_OMIT_FUNCTIONS")) {
        std::size_t from = 0;
        while (from <= v->size()) {
            std::size_t comma = std::min(v->find(',', from), v->size());
            if (comma > from) {
                omitted_functions.push_back(v->substr(from, comma - from));
            }
            from = comma + 1;
        }
    }
}

Session& session() {
    static Session s;
    return s;
}

Model* model_of(OzmMdl handle) {
    auto* wanted = reinterpret_cast<Model*>(handle);
    for (const auto& m : session().models.models()) {
        if (m.get() == wanted) {
            return wanted;
        }
    }
    return nullptr;
}

void Session::record(const std::string& kind, const std::string& what) {
    char seq[16];
    std::snprintf(seq, sizeof seq, "%05zu", events_.size() + 1);
    events_.push_back(std::string("event ") + seq + " " + kind + " " + what);
}

void Session::trail_comment(const std::string& text) {
    if (!trail_) {
        trail_ = std::fopen(settings.trail_file.c_str(), "w");
        if (!trail_) {
            std::cerr << "kormo: cannot write the trail file " << settings.trail_file << "\n";
            return;
        }
    }
    std::fprintf(trail_, "!%s\n", text.c_str());
}

void Session::close_trail() {
    if (trail_) {
        std::fclose(trail_);
        trail_ = nullptr;
    }
}

const std::vector<OzmHostFunctionEntry>& Session::function_table() {
    if (table_.empty()) {
        const OzmHostFunctionEntry* first = api::host_function_table();
        const OzmHostFunctionEntry* last = first + api::host_function_count();
        const auto& omitted = settings.omitted_functions;
        for (const OzmHostFunctionEntry* e = first; e != last; ++e) {
            if (std::find(omitted.begin(), omitted.end(), e->name) == omitted.end()) {
                table_.push_back(*e);
            }
        }
        // A misspelt name would leave its function in, and a test relying on the absence would
        // pass for the wrong reason.
        for (const std::string& name : omitted) {
            if (std::none_of(first, last, [&](const OzmHostFunctionEntry& e) { return name == e.name; })) {
                std::cerr << "kormo: KORMO_OMIT_FUNCTIONS names " << name
                          << ", which the function table does not hold\n";
            }
        }
    }
    return table_;
}

Plugin* Session::plugin(int app_id) {
    for (Plugin& p : plugins) {
        if (p.app_id == app_id) {
            return &p;
        }
    }
    return nullptr;
}

Command* Session::command(const std::string& name) {
    for (auto& c : commands) {
        if (c->name == name) {
            return c.get();
        }
    }
    return nullptr;
}

SelectionRecord* Session::selection(OzmSelection handle) {
    auto it = selections.find(reinterpret_cast<const SelectionRecord*>(handle));
    return it == selections.end() ? nullptr : it->second.get();
}

OzmSelection Session::add_selection(const SelectionRecord& record) {
    auto made = std::make_unique<SelectionRecord>(record);
    SelectionRecord* at = made.get();
    selections.emplace(at, std::move(made));
    return reinterpret_cast<OzmSelection>(at);
}

const Step& Session::input(const char* request, std::initializer_list<StepKind> accepted,
                           const std::string& asked) {
    std::string wanted;
    for (StepKind k : accepted) {
        wanted += (wanted.empty() ? "\"" : " or \"") + std::string(step_word(k)) + "\"";
    }
    std::string what = asked.empty() && !prompt.empty() ? "after the prompt " + quote_text(prompt) : asked;
    std::string head =
        request + (what.empty() ? std::string() : " " + what) + " asks for input (" + wanted + ")";
    const Step* next = script.peek();
    if (!next) {
        fail_script(
            head + ", but the script " +
            (script.name().empty() ? std::string("was not given") : script.name() + " has no more steps"));
    }
    if (std::find(accepted.begin(), accepted.end(), next->kind) == accepted.end()) {
        fail_script(head + ", but the next step, " + script.name() + ":" + std::to_string(next->line) +
                    ", is \"" + next->source + "\"");
    }
    return script.take();
}

void Session::write_dump() {
    if (dump_file.empty()) {
        return;
    }
    std::vector<std::string> lines = dump_lines(*this);
    if (dump_file == "-") {
        for (const auto& l : lines) {
            std::cout << l << "\n";
        }
        return;
    }
    std::ofstream out(dump_file);
    for (const auto& l : lines) {
        out << l << "\n";
    }
    if (!out) {
        std::cerr << "kormo: cannot write the dump " << dump_file << "\n";
    }
}

void Session::write_svg() {
    if (svg_file.empty()) {
        return;
    }
    std::ofstream out(svg_file);
    out << drawings_svg(*this);
    if (!out) {
        std::cerr << "kormo: cannot write the picture " << svg_file << "\n";
    }
}

void Session::fail_script(const std::string& message) {
    std::cerr << "kormo: " << message << "\n";
    record("failure", message);
    close_trail();
    write_dump();
    write_svg();
    // The plug-in is still on the stack below this call: end at once, without running destructors.
    std::cout.flush();
    std::fflush(nullptr);
    std::_Exit(exit_script_failed);
}

} // namespace kormo
