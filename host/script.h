// The session script: the scripted user of a kormo session, one step a line (grammar in
// host/README.md). The host's input calls take their answers from it and never wait for a person.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace kormo {

enum class StepKind {
    command,     // command <name>
    pick,        // pick <item type> <id> [<model>]
    pick_point,  // pick-point <x> <y>
    mouse,       // mouse <button> <x> <y> [held]
    text,        // text <the rest of the line>
    quit,        // quit
    answer,      // answer <button code>
    file,        // file <path>
    escape,      // escape
    done,        // done: ends a selection of any number of picks
    set,         // set <dialog> <component> <value>
    action,      // action <dialog> <component> [<event>]
    exit_dialog, // exit-dialog <dialog> <status>
    move,        // move <model> <feature id> <dx> <dy> <dz>
    activate,    // activate <model>
    preselect,   // preselect <item type> <id> [<model>]
};

const char* step_word(StepKind kind);

struct Step {
    StepKind kind = StepKind::command;
    int line = 0;
    std::string source;             // the line as written
    std::vector<std::string> words; // the arguments after the step word
    std::string rest;               // text: everything after "text "
    double x = 0, y = 0, z = 0;     // move: the offset
    int number = 0;    // pick: item id; mouse: button; answer: code; exit-dialog: status; move: feature
    bool held = false; // mouse: the left button is still down after the event
};

struct ScriptError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class Script {
public:
    // Throws ScriptError naming the line of a step it cannot read.
    static Script parse(const std::string& text, const std::string& name);
    static Script read_file(const std::string& path);

    bool at_end() const { return next_ >= steps_.size(); }
    const Step* peek() const { return at_end() ? nullptr : &steps_[next_]; }
    const Step& take() { return steps_[next_++]; }
    const std::string& name() const { return name_; }
    std::size_t size() const { return steps_.size(); }

private:
    std::string name_;
    std::vector<Step> steps_;
    std::size_t next_ = 0;
};

} // namespace kormo
