// kormo's symbol library files: any text parsed as a symbol definition. A file that cannot be read
// must be refused with a message, never half taken.
#include "host/symbol_library.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    kormo::SymbolDef definition;
    std::string message;
    if (!kormo::parse_symbol_definition(text, definition, message) && message.empty()) {
        std::abort();
    }
    return 0;
}
