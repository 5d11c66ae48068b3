#include "modelfile/storage/ugc_zstorage.h"

#include "modelfile/codec/internal/ugc_text.h"

#include "basictk/rtlcore/srcwrappers/wrappers.h"
#include "coretools/ctwcfun/redir_printf.h"
#include "coretools/dbg_err.h"
#include "modelfile/codec/ugc_toc.h"
#include "modelfile/storage/zst_chapters.h"
#include "modelfile/storage/zst_transaction.h"

#include <cstddef>
#include <cstring>
#include <string>

namespace {

constexpr char16_t kProductGroup[] = u".morvel";
constexpr int32_t kFromStorage = 0x20;

#define UGC_FIELD(name) offsetof(ugc_toc_entry, name)

constexpr ugc_chapter_prop kProps[UGC_CHAPTER_PROPS] = {
    {u"bytes", UGC_FIELD(bytes), 0, 16},
    {u"datlen", UGC_FIELD(datlen), 0, 16},
    {u"version", UGC_FIELD(version), 0, 10},
    {u"format", UGC_FIELD(format), 0, 16},
    {u"ratio", UGC_FIELD(ratio), 0, 10},
    {u"check1", UGC_FIELD(check1), 0, 16},
    {u"check2", UGC_FIELD(check2), 0, 16},
    {u"id", UGC_FIELD(id), int32_t(sizeof(ugc_toc_entry::id)), 0},
    {u"filename", UGC_FIELD(filename), int32_t(sizeof(ugc_toc_entry::filename)), 0},
    {u"rev_count", UGC_FIELD(rev_count), 0, 10},
};

#undef UGC_FIELD

int32_t* number_of(ugc_toc_entry* entry, const ugc_chapter_prop& prop) {
    return reinterpret_cast<int32_t*>(reinterpret_cast<char*>(entry) + prop.offset);
}

char* text_of(ugc_toc_entry* entry, const ugc_chapter_prop& prop) {
    return reinterpret_cast<char*>(entry) + prop.offset;
}

std::string narrow(std::u16string_view text) {
    return ugc_text::narrow(std::u16string(text));
}

// One value into its field: numbers range-checked, texts the first word cut
// to their field (the format's fixed fields take no more).
bool scan_prop(std::u16string_view value, const ugc_chapter_prop& prop, ugc_toc_entry* entry) {
    const std::string text = narrow(value);
    const char* cursor = text.c_str();
    const std::string_view word = ugc_text::next_word(cursor);
    if (prop.text_size > 0) {
        const size_t n = std::min(word.size(), size_t(prop.text_size - 1));
        std::memcpy(text_of(entry, prop), word.data(), n);
        text_of(entry, prop)[n] = '\0';
        return true;
    }
    return ugc_text::parse_field(word, prop.base, number_of(entry, prop));
}

bool log_requests() {
    static const bool on = btk_getenv("UGC_ZSC_LOG") != nullptr;
    return on;
}

} // namespace

int32_t ugc_zfile_attach(ugc_file* file, zst_item_record* item, const char16_t* group) {
    if (!ugc_is_valid(file) || item == nullptr) {
        return UGC_BAD_ARGS;
    }
    ugc_zfile_close(file);
    file->zfile = new ugc_zfile{item, group != nullptr ? group : kProductGroup};
    return 0;
}

void ugc_zfile_close(ugc_file* file) {
    if (file == nullptr || file->zfile == nullptr) {
        return;
    }
    ugc_zfile* link = file->zfile;
    zst_transaction* transaction = link->item != nullptr ? link->item->transaction : nullptr;
    if (transaction != nullptr) {
        const int32_t ended = zstt_transaction_is_atomic(transaction) != 0
                                  ? zstt_transaction_context_release(&transaction)
                                  : zstt_transaction_commit(transaction, nullptr);
        if (ended != 0) {
            dbg_info_msg("ugc_zfile_close", "transaction not ended (%d)", ended);
        }
    }
    zst_item_record_free(&link->item);
    delete link;
    file->zfile = nullptr;
}

const ugc_chapter_prop* ugc_chapter_prop_table() {
    return kProps;
}

const char16_t* ugc_chapter_props_to_text(const ugc_toc_entry* entry) {
    static std::u16string text;
    text.clear();
    auto* fields = const_cast<ugc_toc_entry*>(entry); // read only
    for (const ugc_chapter_prop& prop : kProps) {
        char value[64];
        if (prop.text_size > 0) {
            std::snprintf(value, sizeof value, "%.*s", prop.text_size - 1, text_of(fields, prop));
        } else if (prop.base == 16) {
            std::snprintf(value, sizeof value, "%x", unsigned(*number_of(fields, prop)));
        } else {
            std::snprintf(value, sizeof value, "%d", *number_of(fields, prop));
        }
        for (const char* c = value; *c != '\0'; ++c) {
            text += char16_t(static_cast<unsigned char>(*c));
        }
        text += u'\t';
    }
    return text.c_str();
}

int32_t ugc_chapter_props_from_text(const char16_t* text, ugc_toc_entry* entry) {
    if (text == nullptr || entry == nullptr) {
        return 0;
    }
    std::u16string_view rest(text);
    int32_t scanned = 0;
    for (const ugc_chapter_prop& prop : kProps) {
        if (rest.empty()) {
            break;
        }
        const size_t tab = rest.find(u'\t');
        if (scan_prop(rest.substr(0, tab), prop, entry)) {
            ++scanned;
        }
        rest = tab != std::u16string_view::npos ? rest.substr(tab + 1) : std::u16string_view();
    }
    return scanned;
}

void ugc_chapter_props_from_list(ugc_toc_entry* entry, const std::vector<std::u16string>& names,
                                 const std::vector<std::u16string>& values) {
    for (size_t i = 0; i < names.size() && i < values.size(); ++i) {
        for (const ugc_chapter_prop& prop : kProps) {
            if (names[i] == prop.name) {
                (void)scan_prop(values[i], prop, entry); // a value that does not scan leaves its field
            }
        }
    }
}

int32_t ugc_zsc_mode() {
    static const int32_t mode = [] {
        const char* value = btk_getenv("UGC_ZSC_MODE");
        return value != nullptr && std::strcmp(value, "all") == 0 ? 2 : 1;
    }();
    return mode;
}

zst_chapter_holder* ugc_get_zschapter(ugc_file* file, const char16_t* tag) {
    if (!ugc_is_valid(file) || file->zfile == nullptr || tag == nullptr) {
        dbg_err_crash("ugc_get_zschapter", "invalid input");
        return nullptr;
    }
    if (ugc_toc_entry* entry = ugc_toc_find(file, tag); entry != nullptr && entry->zs_chapter != nullptr) {
        zst_chapter_holder* cached = entry->zs_chapter;
        entry->zs_chapter = nullptr;
        entry->zs_prefetch = 0;
        return cached;
    }
    std::vector<std::u16string> names{tag};
    std::vector<ugc_toc_entry*> waiting{nullptr};
    const ugc_toc_entry* const* entries = nullptr;
    const int32_t count = ugc_toc_get_entries(file, &entries);
    for (int32_t i = 0; i < count; ++i) {
        auto* entry = const_cast<ugc_toc_entry*>(entries[i]); // the file's own entries
        if (entry->zs_chapter == nullptr && std::u16string_view(entry->tag) != tag &&
            (ugc_zsc_mode() == 2 || entry->zs_prefetch != 0)) {
            names.emplace_back(entry->tag);
            waiting.push_back(entry);
        }
    }
    if (log_requests()) {
        const std::string name = ugc_text::narrow(file->name);
        if (names.size() == 1) {
            redir_printf("ugczs: request single chapter %s for %s\n", narrow(tag).c_str(), name.c_str());
        } else {
            redir_printf("ugczs: requesting %d chapters for %s\n", int(names.size()), name.c_str());
        }
    }
    ugc_zfile* link = file->zfile;
    std::vector<zst_chapter_holder*> chapters =
        zspit_get_named_chapters_in_group(link->item->transaction, link->item, link->group, names);
    if (chapters.empty()) {
        return nullptr;
    }
    if (chapters.size() == names.size()) {
        for (size_t i = 1; i < chapters.size(); ++i) {
            waiting[i]->zs_chapter = chapters[i];
        }
    } else {
        dbg_err_crash("ugc_get_zschapter", "zspit returned wrong number of chapters");
        for (size_t i = 1; i < chapters.size(); ++i) {
            zst_chapter_holder_free(&chapters[i]);
        }
    }
    return chapters[0];
}

int32_t get_morvelstorage_chapter_props(ugc_file* file, ugc_toc_entry* entry, zst_chapter_holder* chapter) {
    zst_chapter_holder* fetched = nullptr;
    if (chapter == nullptr && entry != nullptr && ugc_is_valid(file) && file->zfile != nullptr) {
        fetched = ugc_get_zschapter(file, entry->tag);
        chapter = fetched;
    }
    if (entry == nullptr || chapter == nullptr) {
        dbg_err_crash("get_morvelstorage_chapter_props", "invalid input");
        return UGC_BAD_ARGS;
    }
    const std::vector<std::u16string> toc = zschapter_properties_get(chapter, {zst_lib::kTocPropertiesKey});
    if (!toc.empty() && !toc[0].empty()) {
        (void)ugc_chapter_props_from_text(toc[0].c_str(), entry); // fields it does not give keep their values
    } else {
        std::vector<std::u16string> names;
        for (const ugc_chapter_prop& prop : kProps) {
            names.emplace_back(prop.name);
        }
        ugc_chapter_props_from_list(entry, names, zschapter_properties_get(chapter, names));
    }
    entry->format |= kFromStorage;
    zst_chapter_holder_free(&fetched);
    return 0;
}

int32_t ugc_toc_from_storage(ugc_file* file) {
    if (!ugc_is_valid(file) || file->zfile == nullptr) {
        return UGC_CORRUPT_FILE;
    }
    ugc_zfile* link = file->zfile;
    const std::vector<std::u16string> names =
        zspit_list_chapters_in_group(link->item->transaction, link->item, link->group);
    if (ugc_init_toc_struct(file) != 0) {
        return UGC_CORRUPT_FILE;
    }
    for (const std::u16string& name : names) {
        if (ugc_toc_add_tag(file, name.c_str()) == nullptr) {
            return UGC_CORRUPT_FILE;
        }
    }
    return 0;
}
