// Fuzz target: resource text through the parser and the tree builder.
#include "ui/kernel/kernel.h"
#include "ui/resources/db/db.h"
#include "ui/resources/parser/parse_tree.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace {

bool Started() {
    static const bool started = [] {
        db_initialize(29);
        return _ui_krn_initialize(db_add_key("/", "UI", DB_DIRECT_KEY)) == 0;
    }();
    return started;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!Started()) {
        return 0;
    }
    // The parser reads text up to its terminator, as the manager hands it a whole file.
    const std::string text(reinterpret_cast<const char*>(data), size);
    static auto context = std::make_unique<ui_parse_context_t>();
    _ui_parse_context_init(context.get());
    _ui_parse_resource_tree("fuzz.res", text.c_str(), context.get());
    _ui_parse_context_reset(context.get());
    return 0;
}
