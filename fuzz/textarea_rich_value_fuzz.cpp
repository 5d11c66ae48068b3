// The markup a text area's RichValue is given (the first byte picks the kind, 1 or 2; the rest is
// UTF-8, invalid bytes replaced): the lines and their span lists must agree with Value, writing
// RichValue and reading it back must give the same characters and formats, and inserting the markup
// again and formatting a range must keep the lines consistent.
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "ui/inputs/detail/text_area.h"
#include "ui/inputs/text_area_format.h"
#include "ui/kernel/action_queue.h"
#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/native/text/richtext.h"
#include "ui/testing/fixture.h"

#include <unicode/ustring.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

bool started = false;

using Record = textarea_format_record;

std::u16string Inquire(int attribute) {
    char16_t* value = nullptr;
    if (ui_inquire("fz", "t", attribute, &value, 0) != 0) {
        std::abort();
    }
    std::u16string copy = value != nullptr ? value : u"";
    freemem(value);
    return copy;
}

// The runs of the whole text as bytes, to compare.
std::vector<int32_t> Runs() {
    Record header{2, 0, -1, 0, 0, -1, -1, {}};
    int32_t count = 0;
    void* runs = nullptr;
    if (ui_do_operation("fz", "t", 2292, &header, &count, &runs) != 0 || count < 1 || runs == nullptr) {
        std::abort();
    }
    const auto* words = static_cast<const int32_t*>(runs);
    std::vector<int32_t> out(words, words + size_t(count) * (sizeof(Record) / 4));
    freemem(runs);
    return out;
}

// Value, the line count and length, and every line's span list agree.
void CheckLines(DBHandle ta) {
    const std::u16string value = Inquire(uiattr::kValue);
    if (int(value.size()) != _ui_attr_retrieve_int(ta, textarea::k_ValueLength)) {
        std::abort();
    }
    textarea::flush_lines(ta);
    const auto* lengths = static_cast<const int32_t*>(_ui_attr_retrieve_ptr(ta, textarea::k_ValueLengths));
    const auto* const* heads = static_cast<uiTextSpan* const*>(_ui_attr_retrieve_ptr(ta, textarea::k_ValueStyles));
    const int lines = _ui_attr_count(ta, textarea::k_ValueLengths);
    if (heads == nullptr || _ui_attr_count(ta, textarea::k_ValueStyles) != lines) {
        std::abort();
    }
    for (int i = 0; i < lines; ++i) {
        int covered = 0;
        const uiTextSpan* s = heads[i];
        for (; s != nullptr && s->next != nullptr; s = s->next) {
            if (s->length <= 0) {
                std::abort(); // only the last span runs to the end
            }
            covered += s->length;
        }
        if (s == nullptr || s->length != 0 || covered > lengths[i]) {
            std::abort();
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ui_testing::StartOptions options;
    options.level = 0;
    started = ui_testing::start(options) &&
              ui_testing::create_device("fz", "(Dialog fz (Components (TextArea t)) (Resources (t.MaxLen 100000)))") ==
                  0;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!started || size == 0) {
        return 0;
    }
    const int kind = 1 + data[0] % 2;
    std::vector<char16_t> wide(size + 1);
    int32_t length = 0;
    UErrorCode error = U_ZERO_ERROR;
    u_strFromUTF8WithSub(reinterpret_cast<UChar*>(wide.data()), int32_t(wide.size()), &length,
                         reinterpret_cast<const char*>(data + 1), int32_t(size - 1), 0xFFFD, nullptr, &error);
    if (U_FAILURE(error)) {
        return 0;
    }
    const std::u16string markup(wide.data(), size_t(length));
    const DBHandle ta = ui_testing::component("fz", "t");
    ui_modify("fz", "t", uiattr::kRichText, kind, 0);
    ui_modify("fz", "t", uiattr::kRichValue, markup.c_str(), 0);
    CheckLines(ta);
    const std::u16string value = Inquire(uiattr::kValue);
    const std::vector<int32_t> runs = Runs();
    const std::u16string back = Inquire(uiattr::kRichValue);
    ui_modify("fz", "t", uiattr::kRichValue, back.c_str(), 0);
    if (Inquire(uiattr::kValue) != value || Runs() != runs) {
        std::abort();
    }
    const int middle = int(value.size()) / 2;
    ui_do_operation("fz", "t", 2094, middle, middle);
    ui_do_operation("fz", "t", 2253, markup.c_str());
    CheckLines(ta);
    Record run{2, 0, int32_t(value.size() / 3 + 1), 0x3FF | 0xFF0000, int32_t(data[0]) << 16 | data[0],
               0x010000FF, -1, {1, 2, 3, 4, 5, 6, 7, 8}};
    Record header{2, middle / 2, 0, 0, 0, -1, -1, {}};
    const std::u16string before = Inquire(uiattr::kValue);
    ui_do_operation("fz", "t", 2293, &header, 1, &run);
    if (Inquire(uiattr::kValue) != before) {
        std::abort(); // formats never change characters
    }
    CheckLines(ta);
    ui_modify("fz", "t", uiattr::kRichText, 0, 0);
    // No event loop runs here: the actions the changes queued are dropped, as none will process them.
    aq_for_each([](int, void*, void*) { return 2; }, nullptr);
    return 0;
}
