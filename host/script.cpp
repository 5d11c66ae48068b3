#include "host/script.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace kormo {

namespace {

struct StepSyntax {
    StepKind kind;
    const char* word;
    int min_words;
    int max_words;
};

const StepSyntax syntax[] = {
    {StepKind::command, "command", 1, 1},
    {StepKind::pick, "pick", 2, 3},
    {StepKind::pick_point, "pick-point", 2, 2},
    {StepKind::mouse, "mouse", 3, 4},
    {StepKind::text, "text", 0, -1},
    {StepKind::quit, "quit", 0, 0},
    {StepKind::answer, "answer", 1, 1},
    {StepKind::file, "file", 1, -1},
    {StepKind::escape, "escape", 0, 0},
    {StepKind::done, "done", 0, 0},
    {StepKind::set, "set", 3, -1},
    {StepKind::action, "action", 2, 3},
    {StepKind::exit_dialog, "exit-dialog", 2, 2},
    {StepKind::move, "move", 5, 5},
    {StepKind::activate, "activate", 1, 1},
    {StepKind::preselect, "preselect", 2, 3},
};

[[noreturn]] void bad(const std::string& name, int line, const std::string& what) {
    throw ScriptError(name + ":" + std::to_string(line) + ": " + what);
}

int to_int(const std::string& s, const std::string& name, int line) {
    char* end = nullptr;
    long v = std::strtol(s.c_str(), &end, 10);
    if (s.empty() || *end) {
        bad(name, line, "\"" + s + "\" is not a whole number");
    }
    return static_cast<int>(v);
}

double to_double(const std::string& s, const std::string& name, int line) {
    char* end = nullptr;
    double v = std::strtod(s.c_str(), &end);
    if (s.empty() || *end) {
        bad(name, line, "\"" + s + "\" is not a number");
    }
    return v;
}

std::string rest_after_word(const std::string& line) {
    std::size_t start = line.find_first_not_of(" \t");
    std::size_t space = line.find_first_of(" \t", start);
    if (space == std::string::npos) {
        return {};
    }
    return line.substr(space + 1);
}

} // namespace

const char* step_word(StepKind kind) {
    for (const auto& s : syntax) {
        if (s.kind == kind) {
            return s.word;
        }
    }
    return "?";
}

Script Script::parse(const std::string& text, const std::string& name) {
    Script script;
    script.name_ = name;
    std::istringstream in(text);
    std::string raw;
    int number = 0;
    while (std::getline(in, raw)) {
        ++number;
        if (!raw.empty() && raw.back() == '\r') {
            raw.pop_back();
        }
        std::istringstream words(raw);
        std::string word;
        if (!(words >> word) || word[0] == '#') {
            continue;
        }
        const StepSyntax* found = nullptr;
        for (const auto& s : syntax) {
            if (word == s.word) {
                found = &s;
            }
        }
        if (!found) {
            bad(name, number, "unknown step \"" + word + "\"");
        }
        Step step;
        step.kind = found->kind;
        step.line = number;
        step.source = raw.substr(raw.find_first_not_of(" \t"));
        for (std::string w; words >> w;) {
            step.words.push_back(w);
        }
        int n = static_cast<int>(step.words.size());
        if (n < found->min_words || (found->max_words >= 0 && n > found->max_words)) {
            bad(name, number, std::string("wrong number of arguments for \"") + found->word + "\"");
        }
        switch (step.kind) {
        case StepKind::text:
        case StepKind::file:
        case StepKind::set:
            step.rest = rest_after_word(step.source);
            break;
        case StepKind::pick:
        case StepKind::preselect:
            step.number = to_int(step.words[1], name, number);
            break;
        case StepKind::pick_point:
            step.x = to_double(step.words[0], name, number);
            step.y = to_double(step.words[1], name, number);
            break;
        case StepKind::mouse:
            step.number = to_int(step.words[0], name, number);
            step.x = to_double(step.words[1], name, number);
            step.y = to_double(step.words[2], name, number);
            if (n == 4 && step.words[3] != "held") {
                bad(name, number, "\"" + step.words[3] + "\" is not \"held\"");
            }
            step.held = n == 4;
            break;
        case StepKind::answer:
            step.number = to_int(step.words[0], name, number);
            break;
        case StepKind::exit_dialog:
            step.number = to_int(step.words[1], name, number);
            break;
        case StepKind::move:
            step.number = to_int(step.words[1], name, number);
            step.x = to_double(step.words[2], name, number);
            step.y = to_double(step.words[3], name, number);
            step.z = to_double(step.words[4], name, number);
            break;
        default:
            break;
        }
        script.steps_.push_back(step);
    }
    return script;
}

Script Script::read_file(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        throw ScriptError(path + ": cannot open");
    }
    std::stringstream text;
    text << in.rdbuf();
    return parse(text.str(), path);
}

} // namespace kormo
