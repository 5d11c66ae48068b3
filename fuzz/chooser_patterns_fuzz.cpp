// The choosers' typed patterns and names: a pattern text split into words, each word and the whole
// text matched against a name with and without exact case, and the name parsed as a location with
// its drive and directory parts. The input is a pattern text, a NUL and a name. A name without
// wildcards must match itself.
#include "fuzz/support.h"
#include "pfa/pfa.h"
#include "ui/builtin/chooser_paths.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto [text, name] = fuzz::split_at_nul(data, size);
    std::vector<std::string> words;
    _ui_chooser_split_patterns(text.c_str(), &words);
    for (int exact : {0, 1}) {
        _ui_wildcard_match_any(name.c_str(), words, exact);
    }
    const std::u16string wide_text(text.begin(), text.end());
    const std::u16string wide_name(name.begin(), name.end());
    _ui_wildcard_match(wide_name.c_str(), wide_text.c_str(), 0);
    if (wide_name.find_first_of(u"*?") == std::u16string::npos &&
        _ui_wildcard_match(wide_name.c_str(), wide_name.c_str(), 1) != 1) {
        std::abort();
    }
    _ui_chooser_last_component(name);
    if (pfa* location = _ui_chooser_new_location(name)) {
        std::string drive;
        std::string dir;
        _ui_chooser_drive_part(location, &drive);
        _ui_chooser_dir_part(location, &dir);
        pfa_free_ozm_file(&location);
    }
    return 0;
}
