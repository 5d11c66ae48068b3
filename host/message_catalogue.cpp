#include "host/message_catalogue.h"

#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "msgcat/msg.h"
#include "msgcat/msg_source.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <vector>

namespace kormo {

namespace {

struct Record {
    std::u16string key;
    std::u16string text;
};

using Catalogue = std::vector<Record>;

// Each file is read once per session; a file that cannot be read stays without records.
const Catalogue* catalogue_of(const std::string& path) {
    static std::map<std::string, std::unique_ptr<Catalogue>> read;
    auto found = read.find(path);
    if (found != read.end()) {
        return found->second.get();
    }
    std::unique_ptr<Catalogue> records;
    std::ifstream in(path, std::ios::binary);
    if (in) {
        std::stringstream bytes;
        bytes << in.rdbuf();
        records = std::make_unique<Catalogue>();
        msg_detail::parse_source(
            msg_detail::decode_lines(bytes.str()),
            [&](msg_detail::SourceRecord& r) {
                // As the catalogue loader does: a translation with other placeholders is refused.
                bool translated = r.has_translation && msg_detail::same_placeholders(r.text, r.translation);
                records->push_back({r.key, translated ? r.translation : r.text});
            },
            [](const std::u16string&, int) {}, [](int) {});
    }
    return (read[path] = std::move(records)).get();
}

const std::u16string* find_text(const Catalogue& catalogue, const std::u16string& key) {
    for (const Record& r : catalogue) {
        if (msg_key_equal(r.key.c_str(), key.c_str())) {
            return &r.text;
        }
    }
    return nullptr;
}

// The host's own message files (msgtxt_g03.txt and its kin), which plug-ins name without having them:
// in the language folder of the caller's text folder under the host's text folder (KORMO_TEXT_DIR,
// else the one built in), else in its "usascii" folder.
std::string host_message_file(const char* text_dir, const std::string& name) {
    const char* own = std::getenv("KORMO_TEXT_DIR");
    const std::filesystem::path root = own && *own ? own : KORMO_BUILTIN_TEXT_DIR;
    const std::filesystem::path language =
        text_dir && *text_dir ? std::filesystem::path(text_dir).filename() : std::filesystem::path("usascii");
    const std::filesystem::path in_language = root / language / name;
    return (std::filesystem::exists(in_language) ? in_language : root / "usascii" / name).string();
}

} // namespace

int format_message(const char* text_dir, const char16_t* file, const char* key,
                   const void* const args[OZM_MESSAGE_ARG_MAX], std::u16string& text) {
    std::string name = btk::u16::to_utf8(file);
    std::string path =
        name.empty() || name[0] == '/' || !text_dir || !*text_dir ? name : std::string(text_dir) + "/" + name;
    if (!catalogue_of(path) && !name.empty() && name[0] != '/') {
        path = host_message_file(text_dir, name);
    }
    std::u16string wanted = btk::u16::from_utf8(key);
    std::u16string fallback;
    bool has_fallback = false;
    if (std::size_t bars = wanted.find(u"|||"); bars != std::u16string::npos) {
        fallback = wanted.substr(bars + 3);
        wanted.resize(bars);
        has_fallback = true;
    }
    const Catalogue* catalogue = catalogue_of(path);
    const std::u16string* found = catalogue ? find_text(*catalogue, wanted) : nullptr;
    if (!found && !has_fallback) {
        return OZM_TK_MSG_NOT_FOUND;
    }
    std::u16string tmpl;
    const std::u16string& source = found ? *found : fallback;
    for (std::size_t i = 0; i < source.size(); ++i) {
        if (source[i] == u'\\' && i + 1 < source.size() && source[i + 1] == u'n') {
            tmpl += u'\n';
            ++i;
        } else {
            tmpl += source[i];
        }
    }
    intptr_t words[OZM_MESSAGE_ARG_MAX];
    for (int i = 0; i < OZM_MESSAGE_ARG_MAX; ++i) {
        words[i] = reinterpret_cast<intptr_t>(args[i]);
    }
    std::u16string buffer(4096, 0);
    if (msg_fmt_words(buffer.data(), static_cast<int>(buffer.size()), tmpl.c_str(), words) != 0) {
        return OZM_TK_MSG_FMT_ERROR;
    }
    text = buffer.c_str();
    return OZM_TK_NO_ERROR;
}

} // namespace kormo
