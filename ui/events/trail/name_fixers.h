// The program's renaming hooks for the names in trail lines: one set for the lines played, one for
// the lines written; each set renames the device (and the component when it is the device), both
// names of a mapped key while the program is modal, and the context of a command line.
#pragma once

#include "ui/events/trail/playback.h"

#include <string>
#include <vector>

struct ui_trail_name_fixers {
    ui_trail_name_fixers(const char* device_adder, const char* mapkey_adder, const char* context_adder)
        : adder_names{device_adder, mapkey_adder, context_adder} {}
    const char* adder_names[3]; // the registering functions, for the null-pointer report
    std::vector<ui_trail_input_fixer> device;
    std::vector<ui_trail_mapkey_fixer> mapkey;
    std::vector<ui_trail_context_fixer> context;
};

// The registrations: a null function is reported and refused (-1).
int _ui_trail_fixers_add_device(ui_trail_name_fixers* fixers, ui_trail_input_fixer fixer);
int _ui_trail_fixers_add_mapkey(ui_trail_name_fixers* fixers, ui_trail_mapkey_fixer fixer);
int _ui_trail_fixers_add_context(ui_trail_name_fixers* fixers, ui_trail_context_fixer fixer);

// The first device fixer that answers renames the device; then, while the modal hook answers, the
// first mapkey fixer that answers replaces the names it filled in.
void _ui_trail_fix_names(const ui_trail_name_fixers& fixers, std::string* device_name, std::string* component_name);
// The first context fixer that answers a name replaces the context name.
void _ui_trail_fix_context(const ui_trail_name_fixers& fixers, std::string* context_name);

// The fixers of the lines written.
ui_trail_name_fixers& _ui_trail_output_fixers();
