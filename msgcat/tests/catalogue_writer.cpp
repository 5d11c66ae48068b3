#include "msgcat/tests/catalogue_writer.h"

#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "pfa/pfa_search.h"

#include <cctype>
#include <cstdlib>

namespace msgtest {

namespace {

std::string Field(const std::string& text) {
    return text + std::string(20 - text.size(), ' ');
}

void AppendWord(std::string& out, int32_t value) {
    for (int k = 0; k < 4; ++k) {
        out += static_cast<char>((static_cast<uint32_t>(value) >> (8 * k)) & 0xFF);
    }
}

} // namespace

std::string Header(const char* tag, long a, long b, long c, const std::string& d) {
    std::string h = std::string(tag) + " ";
    h += Field(std::to_string(a)) + Field(std::to_string(b)) + Field(std::to_string(c)) + Field(d) + "\n\n";
    return h;
}

uint32_t KeySlot(const std::u16string& key, uint32_t db_size) {
    size_t i = key.size() >= 3 && key[0] == u'%' && key[1] == u'C' ? 3 : 0;
    uint32_t sum = 0, weight = 11;
    for (; i < key.size(); ++i) {
        char16_t c = key[i];
        if (c == u'%' && i + 1 < key.size() && key[i + 1] >= u'0' && key[i + 1] <= u'9') {
            ++i;
        } else if (c < 0x80 && std::isalnum(static_cast<int>(c))) {
            weight += 7;
            sum += weight * static_cast<uint32_t>(std::tolower(static_cast<int>(c)));
        }
    }
    return sum % db_size;
}

std::string Compiled(const std::vector<Keyed>& messages, int32_t db_size) {
    std::u16string block;
    std::string index;
    std::vector<bool> taken(static_cast<size_t>(db_size), false);
    for (const Keyed& m : messages) {
        int32_t key_at = static_cast<int32_t>(block.size());
        block += m.key + u'\0';
        int32_t text_at = static_cast<int32_t>(block.size());
        block += m.text + u'\0';
        uint32_t slot = KeySlot(m.key, static_cast<uint32_t>(db_size));
        while (taken[slot]) {
            slot = (slot + 1) % static_cast<uint32_t>(db_size);
        }
        taken[slot] = true;
        AppendWord(index, key_at);
        AppendWord(index, text_at);
        AppendWord(index, static_cast<int32_t>(slot));
    }
    std::string out =
        Header("#compiled", static_cast<long>(messages.size() * 2), static_cast<long>(block.size()),
               static_cast<long>(index.size()), std::to_string(db_size));
    for (char16_t c : block) {
        out += static_cast<char>(c & 0xFF);
        out += static_cast<char>(c >> 8);
    }
    return out + index;
}

size_t CompiledIndexField(const std::string& file, long entry, int field) {
    long units = std::strtol(file.c_str() + 30, nullptr, 10);
    return 92 + static_cast<size_t>(units) * 2 + static_cast<size_t>(entry) * 12 +
           static_cast<size_t>(field) * 4;
}

void SetWord(std::string& file, size_t at, int32_t value) {
    std::string word;
    AppendWord(word, value);
    file.replace(at, 4, word);
}

std::string IdBased(int file_number, int highest, const std::vector<std::pair<int, std::string>>& messages) {
    std::vector<long> position(static_cast<size_t>(highest) + 1, -1);
    std::string texts;
    for (const auto& [number, text] : messages) {
        position[static_cast<size_t>(number)] = static_cast<long>(texts.size());
        texts += text + '\0';
    }
    // The numbers count from the index's start plus 91, so the index size settles by trying.
    std::string index;
    for (size_t size = 0;;) {
        index.clear();
        for (long p : position) {
            index += std::to_string(p < 0 ? -1 : p + static_cast<long>(size) + 91) + "\n";
        }
        if (index.size() == size) {
            break;
        }
        size = index.size();
    }
    return Header("#ID-based", highest, static_cast<long>(texts.size()), static_cast<long>(index.size()),
                  std::to_string(file_number)) +
           index + texts;
}

void SetTextDir(const char16_t* component, const std::string& folder) {
    ozm_search_component_set(component, btk::u16::from_utf8(folder).c_str());
}

} // namespace msgtest
