#include "host/symbol_library.h"

#include <sstream>

namespace kormo {

bool parse_symbol_definition(std::string_view text, SymbolDef& definition, std::string& message) {
    std::istringstream in{std::string(text)};
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        std::istringstream words(line);
        std::string word;
        if (!(words >> word) || word[0] == '#') {
            continue;
        }
        std::string rest;
        if (word == "vartext") {
            std::string name;
            if (words >> name && !(words >> rest)) {
                definition.vartexts.push_back(name);
                continue;
            }
        } else if (word == "line") {
            std::array<double, 4> stroke{};
            if (words >> stroke[0] >> stroke[1] >> stroke[2] >> stroke[3] && !(words >> rest)) {
                definition.lines.push_back(stroke);
                continue;
            }
        }
        message = "line " + std::to_string(number) + ": expected \"vartext <name>\" or \"line x1 y1 x2 y2\"";
        return false;
    }
    return true;
}

} // namespace kormo
