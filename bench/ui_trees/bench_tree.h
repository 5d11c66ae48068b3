// What the Tree benchmarks share: a Tree "t" without a display in a dialog of its own.
#pragma once

#include "ui/testing/fixture.h"

#include <cstdlib>
#include <string>

namespace bench_tree {

// A new dialog named `prefix` and a number, holding one Tree with the `resources` given besides; its
// Tree, null when it cannot be made.
inline DBHandle make_tree(const std::string& prefix, std::string* device, const std::string& resources = "") {
    static const bool started = [] {
        // The toolkit's messages stay quiet and its clock virtual, as in the tests.
        setenv("ULMAR_CLOCK", "virtual", 0);
        setenv("UITESTING_DIRECTORY", ".", 0);
        ui_testing::StartOptions options;
        options.level = 0;
        return ui_testing::start(options);
    }();
    static int made = 0;
    *device = prefix + std::to_string(++made);
    if (!started || ui_testing::create_device(*device, "(Dialog " + *device +
                                                           " (Components (Tree t)) (Resources (.Label \"B\")" + resources + "))") != 0) {
        return DB_NULL_HANDLE;
    }
    return ui_testing::component(*device, "t");
}

} // namespace bench_tree
