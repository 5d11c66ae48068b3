// The name-pattern matchers: the file layer's shell patterns (narrow and wide), the directory scans'
// '*' and '?' and the string class's pattern match. The input is a pattern, a NUL and a name; every
// matcher must answer in time linear in the name, so a slow input shows as a time-out.
#include "basictk/baselib/inc/btk_string.h"
#include "basictk/rtlcore/srcwrappers/star_match.h"
#include "fuzz/support.h"
#include "pfa/pfa_glob.h"

#include <cstdint>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto [pattern, name] = fuzz::split_at_nul(data, size);
    for (int leading_dot : {0, 1}) {
        ozm_glob_match(pattern.c_str(), name.c_str(), leading_dot);
    }
    std::u16string wide_pattern(pattern.begin(), pattern.end());
    std::u16string wide_name(name.begin(), name.end());
    ozm_glob_match_w(wide_pattern.c_str(), wide_name.c_str(), 1);
    pfa_has_wildcards(wide_pattern.c_str());
    btk::find_name_matches(pattern.c_str(), name.c_str());
    btkString(name.c_str()).MatchPattern(pattern.c_str());
    std::string upper(name.size() + 1, '\0');
    ConvertCase_BothEncodings(upper.data(), name.c_str(), 1);
    return 0;
}
