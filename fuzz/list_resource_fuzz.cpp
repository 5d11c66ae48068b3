// Fuzz target: the resources of a List from outside text, through the resource parser into a List
// that is set up, sized, laid out, hit-tested and inquired at level 0.
#include "fuzz/toolkit_support.h"
#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/instances.h"
#include "ui/lists/detail/list.h"
#include "ui/lists/list_class.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

bool Started() {
    return fuzz::start_toolkit("list_resource_fuzz", "ListFuzz", "listfuzz");
}

void Exercise(const char* device, DBHandle l) {
    ui_krn_size size{};
    ui_krn_size minimum{};
    list::list_get_size(l, &size, &minimum);
    list::ScrollRanges(l);
    for (const int32_t code : {0, 1, -1, list::kHeading, list::kHeading + 1, 1 << 20}) {
        ui_krn_rect rect{};
        list::_ui_list_position_rect(l, code, true, true, &rect);
    }
    for (const int y : {-5, 0, 7, 40, 400}) {
        list::_ui_list_hit_test(l, 5, y, false);
        list::_ui_list_hit_test(l, 5, y, true);
        list::_ui_list_header_column_at(l, y);
    }
    list::_ui_list_hscroll(l, 11u << 16, 1, 0, false);
    _ui_list_vscroll(l, 11u << 16, 1, 0, false);
    for (const int attribute : {uiattr::kItemVisible, uiattr::kFocus, uiattr::k_FocusGroup,
                                uiattr::k_LastEnteredItem}) {
        char* text = nullptr;
        if (ui_inquire(device, "l", attribute, &text, 0) == 0) {
            _ui_attr_free(attribute, &text, 0);
        }
    }
    int count = 0;
    char16_t** labels = nullptr;
    if (ui_inquire(device, "l", uiattr::kColumnLabels, &count, &labels, 0) == 0) {
        _ui_attr_free(uiattr::kColumnLabels, &labels, count);
    }
    int32_t width = 0;
    ui_inquire(device, "l", uiattr::kImageWidth, &width, 0);
}

} // namespace

// The toolkit starts before the first input, so that what start-up keeps for the process is not
// counted against an input.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Started();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!Started()) {
        return 0;
    }
    fuzz::with_component_from_resources(data, size, "fuzzlist", "List", "l", Exercise);
    return 0;
}
