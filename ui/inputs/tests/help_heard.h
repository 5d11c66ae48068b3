// What the help bubbles hear while a scope lives, one "<component name> <event>" line per event: the
// tests check the help events of their components by these lines.
#pragma once

#include "ui/events/help_bubble.h"
#include "ui/resources/db/db.h"

#include <string>
#include <vector>

namespace help_testing {

class HelpHeard {
public:
    HelpHeard() {
        lines.clear();
        _ui_help_set_hooks(&kHooks);
    }
    ~HelpHeard() { _ui_help_set_hooks(nullptr); }
    HelpHeard(const HelpHeard&) = delete;
    HelpHeard& operator=(const HelpHeard&) = delete;
    // The lines of one component, taken from the list.
    static std::vector<std::string> Take(const std::string& name) {
        std::vector<std::string> own;
        for (const std::string& line : lines) {
            if (line.rfind(name + " ", 0) == 0) {
                own.push_back(line);
            }
        }
        lines.clear();
        return own;
    }
    static inline std::vector<std::string> lines;

private:
    static void Hear(uint32_t component, int event) {
        const char* name = db_key_name(DBHandle(component));
        lines.push_back(std::string(name != nullptr ? name : "?") + " " + std::to_string(event));
    }
    static int None() { return 0; }
    static inline const ui_help_hooks kHooks = {Hear, None, None};
};

} // namespace help_testing
