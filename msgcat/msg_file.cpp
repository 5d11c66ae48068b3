// The message system's state and the source-catalogue format: decoding, records, placeholders.
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "basictk/rtlcore/srcwrappers/wrappers.h"
#include "msgcat/internal/msg_state.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace msg_detail {

State& state() {
    static State s;
    return s;
}

std::vector<std::u16string> decode_lines(const std::string& bytes) {
    std::u16string text;
    auto byte = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
    if (bytes.size() >= 2 && ((byte(0) == 0xFF && byte(1) == 0xFE) || (byte(0) == 0xFE && byte(1) == 0xFF))) {
        bool little = byte(0) == 0xFF;
        for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
            text +=
                static_cast<char16_t>(little ? byte(i) | (byte(i + 1) << 8) : (byte(i) << 8) | byte(i + 1));
        }
    } else if (bytes.size() >= 3 && byte(0) == 0xEF && byte(1) == 0xBB && byte(2) == 0xBF) {
        text = btk::u16::from_utf8(bytes.substr(3));
    } else {
        text = btk::u16::from_utf8(bytes);
    }
    std::vector<std::u16string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(u'\n', start);
        size_t stop = end == std::u16string::npos ? text.size() : end;
        size_t cut = stop > start && text[stop - 1] == u'\r' ? stop - 1 : stop;
        lines.push_back(text.substr(start, cut - start));
        start = stop + 1;
    }
    return lines;
}

namespace {

bool is_blank_or_comment(const std::u16string& line) {
    if (!line.empty() && line[0] == u'#') {
        return true;
    }
    for (char16_t c : line) {
        if (!btk_iswspace(c)) {
            return false;
        }
    }
    return true;
}

} // namespace

void parse_source(std::vector<std::u16string> lines, const std::function<void(SourceRecord&)>& record,
                  const std::function<void(const std::u16string& key, int line)>& missing,
                  const std::function<void(int line)>& long_line) {
    size_t i = 0;
    auto next = [&](std::u16string& out) {
        if (i >= lines.size()) {
            return false;
        }
        out = std::move(lines[i++]);
        if (out.size() > 4095) {
            out.resize(4095);
            long_line(static_cast<int>(i));
        }
        return true;
    };
    std::u16string line;
    while (next(line)) {
        if (is_blank_or_comment(line)) {
            continue;
        }
        SourceRecord r{static_cast<int>(i), std::move(line), {}, false, 0, {}};
        if (!next(line) || is_blank_or_comment(line)) {
            missing(r.key, r.key_line + 1);
            continue;
        }
        r.text = std::move(line);
        if (next(line) && !is_blank_or_comment(line)) {
            r.has_translation = true;
            r.translation_line = static_cast<int>(i);
            r.translation = std::move(line);
        }
        record(r);
    }
}

namespace {

std::vector<std::pair<int, char16_t>> placeholders(const std::u16string& text) {
    std::vector<std::pair<int, char16_t>> found;
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != u'%') {
            continue;
        }
        if (text[i + 1] == u'%') {
            ++i;
            continue;
        }
        if (text[i + 1] < u'0' || text[i + 1] > u'9') {
            continue;
        }
        size_t j = i + 2;
        if (j < text.size() && text[j] == u'(') {
            size_t close = text.find(u')', j);
            j = close == std::u16string::npos ? j : close + 1;
        }
        found.emplace_back(text[i + 1] - u'0', j < text.size() ? text[j] : 0);
        i = j;
    }
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
}

} // namespace

bool same_placeholders(const std::u16string& original, const std::u16string& translation) {
    return placeholders(original) == placeholders(translation);
}

} // namespace msg_detail
