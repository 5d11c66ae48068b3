// The change lists of a text area as a trail file carries them (each input byte one UTF-16 unit, so
// seeds stay readable): the reader answers a count or -1, keeps no more items than the count, and
// every range an item asks for lies inside the text, whatever its positions.
#include "ui/inputs/text_area_change_list.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::u16string text(data, data + size);
    text = text.c_str();
    const char16_t* cursor = text.c_str();
    std::vector<textarea_change_item> items;
    std::string failure;
    int failed_item = 0;
    const int count = textarea_read_change_list(&cursor, &items, &failure, &failed_item);
    if (count < -1 || (count >= 0 && items.size() != size_t(count)) || (count == -1 && failure.empty())) {
        std::abort();
    }
    const int length = int(size);
    for (const textarea_change_item& item : items) {
        for (const int caret : {0, length / 2, length, 2147483647}) {
            for (const bool modal : {false, true}) {
                int start = -1;
                int end = -1;
                if (textarea_change_range(item, caret, length, modal, &start, &end) &&
                    (start < 0 || end < start || end > length)) {
                    std::abort();
                }
            }
        }
    }
    return 0;
}
