/*
 * Ties an open model file to its stored item and moves table-of-contents data between the storage
 * and the file's entries. ugc_zfile_alloc builds the link in file->zfile from the open mode,
 * options and content hints, and obtains a transaction and item record; the chapter functions then
 * work through that link. ugc_get_zschapter may fetch several chapters at once and park the extra
 * ones in their entries for later calls. One property table drives both printing and scanning of
 * entries. ugc_zfile_close must come last, since it ends the open chapter, the transaction and the
 * item in that order.
 */
#include "modelfile/storage/ugc_zstorage.h"

#include "modelfile/codec/internal/ugc_text.h"

#include "basictk/rtlcore/srcwrappers/wrappers.h"
#include "coretools/ctwcfun/redir_printf.h"
#include "coretools/dbg_err.h"
#include "modelfile/codec/ugc_toc.h"
#include "modelfile/codec/ugc_types.h"
#include "modelfile/storage/dbmsop_info.h"
#include "modelfile/storage/zst_chapters.h"
#include "modelfile/storage/zst_session.h"
#include "modelfile/storage/zst_transaction.h"
#include "pfa/obj_type.h"
#include "pfa/pfa.h"
#include "pfa/pfa_file.h"
#include "pfa/pfa_hints.h"
#include "pfa/pfa_name.h"

#include <cstddef>
#include <cstring>
#include <string>

namespace {

constexpr char16_t kProductGroup[] = u".morvel";
// Added to an entry's format bits when the entry is filled from stored properties.
constexpr int32_t kFromStorage = 0x20;

#define UGC_FIELD(name) offsetof(ugc_toc_entry, name)

// The order is part of the stored text: ugc_chapter_props_to_text writes values without names, and
// ugc_chapter_props_from_text assigns them by position. A text_size above 0 marks a text field;
// otherwise base applies.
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

// Valid only for table rows with text_size 0, whose fields must be int32_t.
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
    // Must outlive word, which is a view of these characters.
    const std::string text = narrow(value);
    const char* cursor = text.c_str();
    const std::string_view word = ugc_text::next_word(cursor);
    if (prop.text_size > 0) {
        // One byte is kept for the terminator, so a field of 8 takes at most 7 characters.
        const size_t n = std::min(word.size(), size_t(prop.text_size - 1));
        std::memcpy(text_of(entry, prop), word.data(), n);
        text_of(entry, prop)[n] = '\0';
        return true;
    }
    return ugc_text::parse_field(word, prop.base, number_of(entry, prop));
}

bool log_requests() {
    // Read once per process; a later change of the variable has no effect.
    static const bool on = btk_getenv("UGC_ZSC_LOG") != nullptr;
    return on;
}

// The product's own model files, and those of any type the registry knows.
bool own_type(int32_t type) {
    return ugc_obj_type_to_type(type) != 0;
}

bool registered_type(int32_t type) {
    return own_type(type) || search_by_type(type) != nullptr;
}

// Can return null when the file has neither a first pfa nor a stream.
pfa* file_object(ugc_file* file) {
    pfa* object = ugc_get_first_pfa(file);
    return object != nullptr ? object : file->stream;
}

DbmsOp_Info* options_of(ugc_file* file, DbmsOp_Info* given) {
    return given != nullptr ? given : ugc_get_dbmsop(file);
}

// The flags the item is opened with, in the storage's order.
std::vector<std::u16string> open_flags(ugc_file* file, const ugc_zfile& link, DbmsOp_Info* options) {
    std::vector<std::u16string> flags;
    pfa* object = file_object(file);
    const int32_t type = pfa_get_obj_type(object);
    // The first match wins: type 68 gives UGC_HEADER_ONLY even when the link is for editing, and
    // type 7 counts only when it is not.
    if (type == 68) {
        flags.emplace_back(u"UGC_HEADER_ONLY");
    } else if (link.edit != 0) {
        flags.emplace_back(u"UGC_EDIT");
    } else if (type == 7) {
        flags.emplace_back(u"UGC_NEUTRAL");
    }
    const bool retrieve = dbmsop_info_is_valid(options) && options->action == DBMSOP_RETRIEVE;
    const bool save = dbmsop_info_is_valid(options) && options->action == DBMSOP_SAVE;
    if (retrieve && dbmsop_retr_is_skip_pending_chapters(options) != 0) {
        flags.emplace_back(u"SKIP_PENDING");
    } else if (save && dbmsop_save_get_is_temp_model(options) != nullptr) {
        flags.emplace_back(u"EPHEMERAL_MODEL");
    }
    if (type == 872) {
        flags.emplace_back(u"ZCF_TYPE_UG");
    }
    // Left out for a writing or editing link even when the options ask for graphics only.
    if (retrieve && dbmsop_retr_get_graphics_only(options) != 0 && link.writing == 0 && link.edit == 0) {
        flags.emplace_back(u"GRAPHICS_ONLY");
    }
    // A category "abc" becomes the flag "ContentCategory.abc".
    if (!link.category.empty()) {
        flags.push_back(u"ContentCategory." + link.category);
    }
    return flags;
}

// The open mode writes ("w..." or "a...") or edits ("rb+" exactly).
bool writes(const std::string& mode) {
    // Answers for the writing modes alone: "rb+" gives false here and is kept apart as link->edit.
    return !mode.empty() && (mode[0] == 'w' || mode[0] == 'a');
}

// A link's transaction ends with it: an atomic one is released, any other committed.
void end_transaction(zst_transaction* transaction) {
    // The parameter is a copy, so the release cannot clear the caller's pointer; the item record
    // must not use its transaction afterwards.
    const int32_t ended = zstt_transaction_is_atomic(transaction) != 0
                              ? zstt_transaction_context_release(&transaction)
                              : zstt_transaction_commit(transaction, nullptr);
    if (ended != 0) {
        dbg_info_msg("ugc_zfile_close", "transaction not ended (%d)", ended);
    }
}

} // namespace

// On success file->zfile owns the link until ugc_zfile_close. On failure the file is left without
// a link, so a later call starts afresh.
ugc_zfile* ugc_zfile_alloc(ugc_file* file, DbmsOp_Info* options) {
    if (!ugc_is_valid(file)) {
        dbg_err_crash("ugc_zfile_alloc", "invalid input");
        return nullptr;
    }
    // An existing link is returned as it is: the options passed now are not looked at, nor is a
    // changed open mode.
    if (file->zfile != nullptr) {
        ugc_storage_content_hints(file);
        return file->zfile;
    }
    options = options_of(file, options);
    pfa* object = file_object(file);
    const bool wrapper_gen = dbmsop_info_is_valid(options) && options->action == DBMSOP_SAVE &&
                             dbmsop_save_is_for_wrapper_gen(options) != 0;
    // Refuses a "w" open of a file that exists but cannot be written. A new file passes, because
    // the first access test fails for it, and so does a save for wrapper generation.
    if (!file->mode.empty() && file->mode[0] == 'w' && !wrapper_gen && pfa_access(object, 0) > 0 &&
        pfa_access(object, 2) <= 0) {
        dbg_info_msg("ugc_zfile_alloc", "no write access");
        return nullptr;
    }
    auto* link = new ugc_zfile;
    // Attached before the hints are taken, because ugc_storage_content_hints works on file->zfile.
    file->zfile = link;
    ugc_storage_content_hints(file);
    link->writing = writes(file->mode) ? 1 : 0;
    link->edit = file->mode == "rb+" ? 1 : 0;
    if (link->writing != 0 || link->edit != 0) {
        link->content_for_sync = ugc_is_content_for_sync(file);
    }
    if (dbmsop_info_is_valid(options) && options->action == DBMSOP_RETRIEVE &&
        dbmsop_retr_is_version_zero(options) != 0) {
        (void)pfa_put_version(object, 0); // a name without versions keeps none
    }
    // Comes after writing, edit and category are set, since the flags depend on all three.
    const std::vector<std::u16string> flags = open_flags(file, *link, options);
    // These pointers lead into the strings of flags, which must stay alive and unchanged until the
    // transaction call returns.
    std::vector<const char16_t*> texts;
    for (const std::u16string& flag : flags) {
        texts.push_back(flag.c_str());
    }
    zst_transaction* transaction = zstt_transaction_context_get(ugc_dbmsop_get_storage(options),
                                                                link->writing != 0 || link->edit != 0 ? 0 : 1,
                                                                texts.data(), int32_t(texts.size()));
    std::vector<zst_item_record*> items =
        transaction != nullptr ? zstt_get_pis(transaction, {object}) : std::vector<zst_item_record*>();
    link->item = items.empty() ? nullptr : items[0];
    // A record without a file object is as useless as none, since later steps use item->file.
    if (link->item == nullptr || link->item->file == nullptr) {
        dbg_order_msg("ugc_zfile_alloc", "failed");
        // ugc_zfile_close reaches a transaction through the item record, so without a record it
        // has to be ended here.
        if (link->item == nullptr && transaction != nullptr) {
            end_transaction(transaction); // no record carries it
        }
        ugc_zfile_close(file);
        return nullptr;
    }
    if ((link->writing != 0 || link->edit != 0) && !wrapper_gen) {
        (void)zst_subscribe_to_pis({link->item->file}, 3); // always true
    }
    return link;
}

// The order matters: the chapter is closed first, which restores the file's own stream and gives
// written bytes to the transaction; then the transaction ends; the item record goes last because
// the steps before it read its fields.
void ugc_zfile_close(ugc_file* file) {
    if (file == nullptr || file->zfile == nullptr) {
        return;
    }
    ugc_zfile* link = file->zfile;
    if (link->switched != 0 || link->chapter != nullptr || link->writer != nullptr) {
        (void)ugc_close_morvelstorage_tag_file(file, 1); // a failed write is recorded for the process
    }
    if (link->cached_stream != nullptr) {
        (void)pfa_close(link->cached_stream); // read only: nothing to lose
        pfa_dispose(&link->cached_stream);
    }
    // Closes the stream for "w" and "a" modes only; one opened "rb+" or for reading is left to the
    // file.
    if (file->stream != nullptr && pfa_is_open(file->stream) && writes(file->mode)) {
        dbg_info_msg("ugc_zfile_close", "closing pfa");
        (void)pfa_close(file->stream); // its failure was answered by the writes already
    }
    if (link->item != nullptr && link->item->transaction != nullptr) {
        end_transaction(link->item->transaction);
    }
    if (link->item != nullptr && (link->writing != 0 || link->edit != 0) &&
        !registered_type(pfa_get_obj_type(link->item->file))) {
        (void)zst_unsubscribe_from_pis({link->item->file}); // the session's answer says nothing more
    }
    zst_item_record_free(&link->item);
    delete link;
    file->zfile = nullptr;
}

void ugc_storage_content_hints(ugc_file* file) {
    if (!ugc_is_valid(file) || file->zfile == nullptr || file->zfile->hints_taken != 0) {
        return;
    }
    ugc_zfile* link = file->zfile;
    // Set before the hints are asked for, so a location that has none is not asked again.
    link->hints_taken = 1;
    pfa* object = file_object(file);
    pfa_content_hints* record = nullptr;
    int32_t dependency = 0;
    int32_t flags = 0;
    const char16_t* category = nullptr;
    int32_t count = 0;
    pfa_content_property* properties = nullptr;
    const bool hinted =
        pfa_get_content_hints(object, &record, &dependency, &flags, &category, &count, &properties) == 0;
    link->category = hinted && category != nullptr ? category : u"";
    // Without a dependency the group depends on the object's type: the product's own types use
    // kProductGroup, others get an empty group.
    if (!hinted || dependency == 0) {
        link->group = own_type(pfa_get_obj_type(object)) ? kProductGroup : u"";
        return;
    }
    // Other kinds keep their chapters under the extension of the model the hints name.
    const std::u16string model = record != nullptr ? record->model_name : u"";
    // The last dot counts: "wing.v2.dat" gives ".dat", and a name without a dot gives an empty
    // group.
    const size_t dot = model.rfind(u'.');
    link->group = dot != std::u16string::npos ? model.substr(dot) : u"";
}

// Without a link or a stored item the answer is 0, even for a null value.
int ugc_storage_content_is(ugc_file* file, const char16_t* value) {
    if (!ugc_is_valid(file) || file->zfile == nullptr || file->zfile->item == nullptr ||
        file->zfile->item->item == nullptr) {
        return 0;
    }
    return file->zfile->item->item->content_flag() == (value != nullptr ? value : u"") ? 1 : 0;
}

// Looks at the options held by the file itself, not at those passed to ugc_zfile_alloc.
int ugc_is_content_for_sync(ugc_file* file) {
    DbmsOp_Info* options = ugc_is_valid(file) ? file->dbmsop : nullptr;
    if (!dbmsop_info_is_valid(options) || options->action != DBMSOP_SAVE) {
        return 0;
    }
    if (dbmsop_save_is_for_wrapper_gen(options) != 0) {
        return 1;
    }
    return zst_bound_check() != 0 && zst_storage_mode_special() &&
                   dbmsop_save_get_is_temp_model(options) != nullptr
               ? 1
               : 0;
}

const ugc_chapter_prop* ugc_chapter_prop_table() {
    return kProps;
}

const char16_t* ugc_chapter_props_to_text(const ugc_toc_entry* entry) {
    // One buffer serves all calls, so a second call overwrites the first result. Callers must use
    // or copy the text at once and must not call this from two threads.
    static std::u16string text;
    text.clear();
    auto* fields = const_cast<ugc_toc_entry*>(entry); // read only
    for (const ugc_chapter_prop& prop : kProps) {
        char value[64];
        if (prop.text_size > 0) {
            // The precision stops the print at text_size - 1 characters, so a field without a
            // terminator is not overrun.
            std::snprintf(value, sizeof value, "%.*s", prop.text_size - 1, text_of(fields, prop));
        } else if (prop.base == 16) {
            std::snprintf(value, sizeof value, "%x", unsigned(*number_of(fields, prop)));
        } else {
            std::snprintf(value, sizeof value, "%d", *number_of(fields, prop));
        }
        for (const char* c = value; *c != '\0'; ++c) {
            // The cast keeps bytes above 0x7F from being sign-extended: 0xE9 becomes U+00E9, not
            // U+FFE9.
            text += char16_t(static_cast<unsigned char>(*c));
        }
        // With bytes 255, datlen 16 and version 3 the text begins "ff", tab, "10", tab, "3", tab.
        text += u'\t';
    }
    return text.c_str();
}

// Text with fewer fields than the table leaves the remaining entry fields as they were. "1f", tab,
// "20" sets bytes to 31 and datlen to 32 and returns 2.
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
        // A number that does not scan is not counted, but its position is used up, so later fields
        // still line up.
        if (scan_prop(rest.substr(0, tab), prop, entry)) {
            ++scanned;
        }
        rest = tab != std::u16string_view::npos ? rest.substr(tab + 1) : std::u16string_view();
    }
    return scanned;
}

// Pairs names with values up to the shorter list. Unknown names are ignored, and of a repeated
// name the last value that scans stays.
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

// The caller owns the returned holder and must free it. Chapters fetched along with it belong to
// their entries until a call for their tag takes them out.
zst_chapter_holder* ugc_get_zschapter(ugc_file* file, const char16_t* tag) {
    if (!ugc_is_valid(file) || file->zfile == nullptr || tag == nullptr) {
        dbg_err_crash("ugc_get_zschapter", "invalid input");
        return nullptr;
    }
    if (ugc_toc_entry* entry = ugc_toc_find(file, tag); entry != nullptr && entry->zs_chapter != nullptr) {
        zst_chapter_holder* cached = entry->zs_chapter;
        // The entry gives up the holder, so it cannot be handed out twice; a further call for this
        // tag asks the storage again.
        entry->zs_chapter = nullptr;
        entry->zs_prefetch = 0;
        return cached;
    }
    std::vector<std::u16string> names{tag};
    // Runs parallel to names. Slot 0 stays null because the asked chapter goes to the caller, not
    // to an entry.
    std::vector<ugc_toc_entry*> waiting{nullptr};
    const ugc_toc_entry* const* entries = nullptr;
    const int32_t count = ugc_toc_get_entries(file, &entries);
    for (int32_t i = 0; i < count; ++i) {
        auto* entry = const_cast<ugc_toc_entry*>(entries[i]); // the file's own entries
        // Entries that hold a chapter already are skipped, as storing a second one would lose the
        // first. With tags A, B and C in mode 2, a request for B asks for B, A, C.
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
    // Chapters are matched to entries by position, which holds only when there is one for each
    // name.
    if (chapters.size() == names.size()) {
        for (size_t i = 1; i < chapters.size(); ++i) {
            waiting[i]->zs_chapter = chapters[i];
        }
        return chapters[0];
    }
    dbg_err_crash("ugc_get_zschapter", "zspit returned wrong number of chapters");
    // The storage leaves out what it does not hold: the first may be another tag's.
    const bool first_is_tag = chapters[0]->chapter != nullptr && chapters[0]->chapter->name() == tag;
    // With a short answer the positions prove nothing, so the extra chapters are freed rather than
    // cached; their entries stay empty and can be fetched later.
    for (size_t i = first_is_tag ? 1 : 0; i < chapters.size(); ++i) {
        zst_chapter_holder_free(&chapters[i]);
    }
    return first_is_tag ? chapters[0] : nullptr;
}

// A chapter passed in remains the caller's; one fetched here is freed before returning.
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
        // Without the combined text each property is read under its own name, and the values are
        // paired with the same names list.
        std::vector<std::u16string> names;
        for (const ugc_chapter_prop& prop : kProps) {
            names.emplace_back(prop.name);
        }
        ugc_chapter_props_from_list(entry, names, zschapter_properties_get(chapter, names));
    }
    // Added after the scan, which would overwrite it: a stored format of 0x4 ends as 0x24.
    entry->format |= kFromStorage;
    zst_chapter_holder_free(&fetched);
    return 0;
}

int32_t ugc_toc_from_storage(ugc_file* file) {
    if (!ugc_is_valid(file) || file->zfile == nullptr) {
        return UGC_CORRUPT_FILE;
    }
    ugc_zfile* link = file->zfile;
    // The link must have an item here. The names are copied out before the old table of contents
    // is reset.
    const std::vector<std::u16string> names =
        zspit_list_chapters_in_group(link->item->transaction, link->item, link->group);
    if (ugc_init_toc_struct(file) != 0) {
        return UGC_CORRUPT_FILE;
    }
    for (const std::u16string& name : names) {
        // A failure part way leaves the entries added so far in the table, so callers must go by
        // the returned code.
        if (ugc_toc_add_tag(file, name.c_str()) == nullptr) {
            return UGC_CORRUPT_FILE;
        }
    }
    return 0;
}
