// The strongbox chapter's binary items as the format's structure writer makes them, for tests.
#pragma once

#include "chapter_coding.h"
#include "modelfile/codec/ugc_field_codec.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace modelfile_test {

// The strongbox chapter's items: one member per tag, with its key.
inline Bytes strongbox_items(const std::vector<std::pair<const char*, const uint8_t*>>& members,
                             int32_t stud) {
    Bytes items;
    uint8_t area[256];
    const auto put = [&](const uint8_t* end) {
        items.insert(items.end(), static_cast<const uint8_t*>(area), end);
    };
    const auto declare = [&](uint32_t type, const char* name) {
        items.push_back(UGC22C_DECLARATOR);
        put(ugc22_write_unsigned_int(area, &type));
        put(ugc22_write_string(area, name));
    };
    // Ids: FeatRefData 1, spin 2, rnum 3, stud 4, members 5, tag 6, memb 7.
    declare(UGC_DD_STRUCT, "FeatRefData");
    items.push_back(UGC22C_STRUCT);
    const int32_t numbers[3] = {5, 9, stud};
    const char* names[3] = {"spin", "rnum", "stud"};
    for (int i = 0; i < 3; ++i) {
        declare(UGC_DD_INT, names[i]);
        put(ugc22_write_signed_int(area, &numbers[i]));
    }
    declare(0x50 | UGC_DD_STRUCT, "members");
    items.insert(items.end(), {UGC22C_SHAPE_1, uint8_t(members.size())});
    for (size_t m = 0; m < members.size(); ++m) {
        if (m > 0) {
            items.insert(items.end(), {UGC22C_POP_0 + 1, UGC22C_NEXT_ID, 5});
        }
        items.push_back(UGC22C_STRUCT);
        std::u16string wide(members[m].first, members[m].first + std::strlen(members[m].first));
        if (m == 0) {
            declare(UGC_DD_WSTRING, "tag");
        } else {
            items.insert(items.end(), {UGC22C_NEXT_ID, 6});
        }
        put(ugc22_write_wstring(area, wide.c_str()));
        if (m == 0) {
            declare(0x20 | UGC_DD_UINT, "memb");
        }
        items.insert(items.end(), {UGC22C_SHAPE_1, 4});
        for (int w = 0; w < 4; ++w) {
            uint32_t word;
            std::memcpy(&word, members[m].second + 4 * w, 4);
            put(ugc22_write_unsigned_int(area, &word));
        }
    }
    return items;
}

} // namespace modelfile_test
