#include "modelfile/codec/ugc_toc.h"

#include "modelfile/codec/internal/ugc_text.h"

#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "coretools/dbg_err.h"
#include "coretools/run_mode.h"
#include "coretools/unicode/encoding.h"
#include "coretools/unicode/entry_points.h"
#include "modelfile/codec/ugc_buffer_size.h"
#include "modelfile/codec/ugc_coded.h"
#include "modelfile/codec/ugc_header.h"
#include "modelfile/codec/ugc_landmarks.h"
#include "modelfile/codec/ugc_read_buffer.h"
#include "modelfile/codec/ugc_record_lines.h"
#include "modelfile/codec/ugc_tagged.h"
#include "modelfile/codec/ugc_write_buffer.h"
#include "modelfile/storage/dbmsop_info.h"
#include "modelfile/storage/ugc_zstorage.h"
#include "modelfile/storage/zst_chapters.h"
#include "msgcat/msg.h"
#include "pfa/pfa_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

struct ugc_toc_block {
    int64_t start = -1;
    int32_t header_length = -1;
    int32_t width = 0;
    int32_t slots = 0;
    // The record format's level id before each entry line of the structure form.
    std::string levid;
    // Where the block ends, once read: the structure form's lines differ in
    // width with their level ids, so slots times width does not tell it.
    int64_t end = -1;
    bool structure = false;
    // Slots read empty ("#"), the last one aside, and whether the last is.
    std::vector<int32_t> free_slots;
    bool link_free = false;
    // The structure form: where each slot's line starts and how long it is.
    std::vector<int64_t> slot_at;
    std::vector<int32_t> slot_length;
};

struct ugc_toc {
    std::vector<std::unique_ptr<ugc_toc_entry>> entries;
    std::vector<const ugc_toc_entry*> view;
    std::map<std::u16string, ugc_toc_entry*> index;
    std::vector<ugc_toc_block> blocks;
    int32_t version = 0;
    // Where block 0's first entry line starts, once it is known.
    int64_t first_entry = -1;
};

namespace {

using ugc_text::next_word;
using ugc_text::parse_field;

constexpr char16_t kReuseTag[] = u"EMPTY_SPACE_FOR_REUSE";
// A chain of blocks longer than this is taken for a damaged file.
constexpr size_t kMostBlocks = 4096;
constexpr int32_t kHeaderLineLimit = 261;
// How much one read brings while the table of contents is looked for, while
// its first entry line is measured, and while its blocks are read.
constexpr int32_t kFindReadSize = 4096;
constexpr int32_t kFirstEntryReadSize = 128;
constexpr int32_t kTocReadSize = 16384;
// Files up to version 1250 hold their table of contents as a structure of
// 128 strings of 81 wide characters, one entry line each, after "@Toc ".
constexpr int32_t kLastStructureTocVersion = 1250;
constexpr const char* kStructureTocMark = "@Toc ";
constexpr int32_t kStructureTocSlots = 128;
constexpr size_t kStructureTocUnits = 81;

int64_t block_end(const ugc_toc_block& block) {
    return block.end >= 0 ? block.end
                          : block.start + block.header_length + int64_t(block.slots) * block.width;
}

bool is_reuse(const char16_t* tag) {
    return std::u16string_view(tag) == kReuseTag;
}

void unindex(ugc_toc* toc, const ugc_toc_entry* entry) {
    const auto it = toc->index.find(entry->tag);
    if (it != toc->index.end() && it->second == entry) {
        toc->index.erase(it);
    }
}

void remove_entry(ugc_toc* toc, const ugc_toc_entry* entry) {
    unindex(toc, entry);
    toc->view.erase(std::remove(toc->view.begin(), toc->view.end(), entry), toc->view.end());
    toc->entries.erase(std::remove_if(toc->entries.begin(), toc->entries.end(),
                                      [entry](const auto& held) { return held.get() == entry; }),
                       toc->entries.end());
}

// "#UGC_TOC version slots width 17".
bool read_block_header(const char* line, ugc_toc_block* block, int32_t* toc_version) {
    const char* cursor = line;
    if (next_word(cursor) != "#UGC_TOC") {
        return false;
    }
    int32_t numbers[4] = {};
    for (int32_t& number : numbers) {
        if (!parse_field(next_word(cursor), 10, &number)) {
            dbg_err_crash("go_from_toc_start_to_entry", "invalid data");
            return false;
        }
    }
    if ((numbers[0] != 1 && numbers[0] != 2) || numbers[1] <= 1 || numbers[2] < 0 || numbers[3] != 17) {
        dbg_err_crash("go_from_toc_start_to_entry", "invalid data");
        return false;
    }
    *toc_version = numbers[0];
    block->slots = numbers[1];
    block->width = numbers[2];
    block->header_length = int32_t(std::strlen(line));
    return true;
}

// An entry line in the program's text: lines of files in another code page
// than UTF-8 are converted when the file's texts are; one that does not
// convert is parsed as it stands.
std::string native_line(const ugc_file* file, const char* line) {
    std::string native;
    if (!ugc_text::to_native(file, line, &native)) {
        dbg_info_msg("string_to_toc", "problem parsing tag");
        return line;
    }
    return native;
}

// A tag as wide text: the program's text is UTF-8 in the Unicode running mode.
std::u16string tag_text(std::string_view word) {
    if (btk_unicode_mode()) {
        return btk::u16::from_utf8(word);
    }
    std::u16string units;
    for (const char c : word) {
        units += char16_t(static_cast<unsigned char>(c));
    }
    return units;
}

} // namespace

int ugc_toc_format_valid(int32_t format) {
    if (format == 0 || format == 32) {
        return 1;
    }
    const int32_t kind = format & 7;
    return kind >= 1 && kind <= 6 && (format & ~0xFFF) == 0 && (format & 0x18) != 0x18;
}

int32_t ugc_toc_version_for(int32_t file_version) {
    return file_version <= 1250 ? 0 : file_version <= 1413 ? 1 : 2;
}

int32_t ugc_toc_version(const ugc_file* file) {
    return file->toc != nullptr ? file->toc->version : ugc_toc_version_for(file->version);
}

int32_t ugc_init_toc_struct(ugc_file* file) {
    if (!ugc_is_valid(file)) {
        return UGC_FAILURE;
    }
    if (file->toc != nullptr) {
        dbg_err_crash("ugc_init_toc_struct", "ugc_file->toc was not NULL");
        ugc_toc_free(file);
    }
    file->toc = new ugc_toc;
    file->toc->version = ugc_toc_version_for(file->version);
    file->toc->blocks.push_back(ugc_toc_block{});
    return 0;
}

void ugc_toc_free(ugc_file* file) {
    if (file == nullptr || file->toc == nullptr) {
        return;
    }
    for (auto& entry : file->toc->entries) {
        zst_chapter_holder_free(&entry->zs_chapter);
    }
    delete file->toc;
    file->toc = nullptr;
}

ugc_toc_entry* ugc_toc_add_tag(ugc_file* file, const char16_t* tag) {
    if (!ugc_is_valid(file) || file->toc == nullptr || tag == nullptr ||
        std::u16string_view(tag).size() >= UGC_TOC_TAG_UNITS) {
        return nullptr;
    }
    auto entry = std::make_unique<ugc_toc_entry>();
    std::memset(entry.get(), 0, sizeof(ugc_toc_entry));
    std::u16string_view(tag).copy(entry->tag, UGC_TOC_TAG_UNITS - 1);
    ugc_toc_entry* added = entry.get();
    file->toc->entries.push_back(std::move(entry));
    file->toc->view.push_back(added);
    if (!is_reuse(added->tag)) {
        file->toc->index.emplace(added->tag, added);
    }
    return added;
}

ugc_toc_entry* string_to_toc(ugc_file* file, const char* line, int* stop) {
    if (line == nullptr || line[0] == '#' || file->toc == nullptr) {
        return nullptr;
    }
    ugc_toc* toc = file->toc;
    if (toc->entries.size() >= size_t(INT32_MAX / 4)) {
        dbg_err_crash("string_to_toc", "no room in xarray");
        *stop = 1;
        return nullptr;
    }
    const std::string text = native_line(file, line);
    const char* cursor = text.c_str();
    const std::u16string tag = tag_text(next_word(cursor));
    // A tag wider than its field is not cut to fit: it could name another chapter.
    if (tag.size() >= UGC_TOC_TAG_UNITS) {
        return nullptr;
    }
    // The entry is appended with its defaults before the line is scanned: a line that stops parsing
    // keeps the fields read so far and the defaults for the rest.
    auto made = std::make_unique<ugc_toc_entry>();
    ugc_toc_entry* entry = made.get();
    std::memset(entry, 0, sizeof(ugc_toc_entry));
    entry->version = file->version;
    entry->ratio = 3;
    entry->struct_count = 1;
    tag.copy(entry->tag, tag.size());
    toc->entries.push_back(std::move(made));
    toc->view.push_back(entry);
    if (!is_reuse(entry->tag)) {
        toc->index.emplace(entry->tag, entry);
    }
    // The two line formats differ in the fourth field and the base of the format field.
    const bool second = toc->version > 1;
    struct Field {
        int32_t* target;
        int base;
    };
    const Field fields[] = {
        {&entry->offset, 16},
        {&entry->bytes, 16},
        {second ? &entry->datlen : &entry->struct_count, second ? 16 : 10},
        {&entry->version, 10},
        {&entry->format, second ? 16 : 10},
        {&entry->ratio, 10},
        {&entry->check1, 16},
        {&entry->check2, 16},
    };
    for (const Field& field : fields) {
        const std::string_view word = next_word(cursor);
        if (word.empty() || !parse_field(word, field.base, field.target)) {
            break;
        }
    }
    return entry;
}

int32_t go_from_toc_start_to_entry(ugc_file* file, int32_t block) {
    ugc_toc* toc = file->toc;
    char line[UGC_LINE_SIZE];
    if (toc == nullptr || block >= int32_t(toc->blocks.size()) ||
        ugc_read_line(file, line, kHeaderLineLimit) == nullptr) {
        return 0;
    }
    ugc_toc_block checked;
    ugc_toc_block& target = block >= 0 ? toc->blocks[size_t(block)] : checked;
    // Files up to version 1250 hold the structure form, later ones the line form.
    if (file->version <= kLastStructureTocVersion) {
        if (std::strncmp(line, kStructureTocMark, std::strlen(kStructureTocMark)) != 0) {
            return 0;
        }
        // "@Toc " and the structure's own record line (level 0) come before the entry lines.
        if (!ugc_read_next_level(file) || ugc_get_level_record(file, line, 0) == nullptr) {
            return 0;
        }
        int64_t after = 0;
        ugc_tell(file, &after);
        // The record reader has read the first entry line ahead; the entries are read from their start.
        if (file->lookahead_level >= 0) {
            after -= int64_t(std::strlen(file->line));
        }
        file->lookahead_level = -1;
        file->line[0] = '\0';
        if (!ugc_seek(file, after)) {
            return 0;
        }
        if (block >= 0) {
            target.header_length = int32_t(after - target.start);
            target.slots = kStructureTocSlots;
            target.structure = true;
        }
        toc->version = 0;
        return 1;
    }
    int32_t version = 0;
    if (!read_block_header(line, &target, &version)) {
        return 0;
    }
    target.levid.clear();
    toc->version = version;
    return 1;
}

int32_t ugc_toc_find_first(ugc_file* file) {
    if (!ugc_is_valid(file) || file->toc == nullptr) {
        return UGC_BAD_ARGS;
    }
    if (file->toc->first_entry >= 0) {
        return ugc_seek(file, file->toc->first_entry) ? 0 : UGC_CORRUPT_FILE;
    }
    const ugc_read_size_cap finding(file, kFindReadSize);
    if (file->toc_start < 0) {
        if (go_to_ugc_banner_low(nullptr, file, 1) != 0) {
            return UGC_FAILURE;
        }
        ugc_tell(file, &file->toc_start);
    } else if (!ugc_seek(file, file->toc_start)) {
        return UGC_CORRUPT_FILE;
    }
    file->toc->blocks.front().start = file->toc_start;
    if (!go_from_toc_start_to_entry(file, 0)) {
        if (file->version >= 960) {
            dbg_err_crash("go_to_first_entry_with_update", "can't find toc!");
        }
        return UGC_NOT_FOUND;
    }
    return 0;
}

int32_t go_to_first_entry_with_update(ugc_file* file) {
    const bool known = ugc_is_valid(file) && file->toc != nullptr && file->toc->first_entry >= 0;
    const int32_t found = ugc_toc_find_first(file);
    if (found != 0 || known) {
        return found;
    }
    const ugc_read_size_cap finding(file, kFindReadSize);
    ugc_toc_block& first = file->toc->blocks.front();
    int64_t entry = 0;
    ugc_tell(file, &entry);
    if (first.width == 0) {
        if (file->version > 1250) {
            dbg_err_crash("go_to_first_entry_with_update", "uninitialized new toc");
        }
        // The first entry line tells the width of them all.
        const ugc_read_size_cap measuring(file, kFirstEntryReadSize);
        char line[kFirstEntryReadSize];
        if (ugc_read_line(file, line, int32_t(sizeof line)) == nullptr) {
            return UGC_NOT_FOUND;
        }
        first.width = int32_t(std::strlen(line));
        int level = 0;
        int number = 0;
        if (std::sscanf(line, "%d %d ", &level, &number) == 2) {
            char levid[32];
            std::snprintf(levid, sizeof levid, "%d %d ", level, number);
            first.levid = levid;
        }
        if (!ugc_seek(file, entry)) {
            return UGC_CORRUPT_FILE;
        }
    }
    file->toc->first_entry = entry;
    return 0;
}

int32_t ugc_set_toc_levid_str(ugc_file* file, int32_t n) {
    if (!ugc_is_valid(file) || file->toc == nullptr || file->toc->blocks.empty() || n <= 0) {
        dbg_err_crash("ugc_set_toc_levid_str", "bad input");
        return 0;
    }
    char levid[32];
    std::snprintf(levid, sizeof levid, "2 %d ", n);
    file->toc->blocks.back().levid = levid;
    return 1;
}

namespace {

// A block reached through a link, the file positioned at its header: one
// seen before, or past the cap on blocks, is a loop of links.
bool start_linked_block(ugc_file* file, int64_t at, std::set<int64_t>* visited, const char* reader) {
    if (!visited->insert(at).second || visited->size() > kMostBlocks) {
        dbg_err_crash(reader, "toc links loop at %lld", static_cast<long long>(at));
        return false;
    }
    file->toc->blocks.push_back(ugc_toc_block{});
    file->toc->blocks.back().start = at;
    return go_from_toc_start_to_entry(file, int32_t(file->toc->blocks.size()) - 1) != 0;
}

} // namespace

int32_t read_R24_toc(ugc_file* file, int32_t block) {
    ugc_toc* toc = file->toc;
    if (toc == nullptr || toc->blocks.empty()) {
        return UGC_BAD_ARGS;
    }
    int64_t returned = 0;
    ugc_tell(file, &returned);
    std::set<int64_t> visited{toc->blocks.back().start};
    const bool first_call = block == 0;
    int32_t result = 0;
    char line[UGC_LINE_SIZE];
    for (;; ++block) {
        if (block > 0) {
            int64_t start = 0;
            ugc_tell(file, &start);
            if (!start_linked_block(file, start, &visited, "read_R24_toc")) {
                result = UGC_CORRUPT_CHAPTER;
                break;
            }
        }
        const ugc_toc_block& current = toc->blocks.back();
        const ugc_toc_entry* last = nullptr;
        // Reading stops at the block's end, whatever its lines say.
        const int64_t buffered = int64_t(file->count) - file->offset;
        file->chapter_remaining = std::max<int64_t>(int64_t(current.slots) * current.width - buffered, 0);
        for (int32_t slot = 0; slot < current.slots && result == 0; ++slot) {
            if (ugc_read_line(file, line, UGC_LINE_SIZE) == nullptr) {
                result = UGC_NOT_FOUND;
                break;
            }
            if (line[0] == '#') {
                ugc_toc_block& read = toc->blocks.back();
                if (slot + 1 < read.slots) {
                    read.free_slots.push_back(slot);
                } else {
                    read.link_free = true;
                }
            }
            int stop = 0;
            last = toc->version >= 1 ? string_to_toc(file, line, &stop) : nullptr;
            if (stop) {
                result = UGC_TABLE_FULL;
            }
        }
        ugc_read_limit_end(file);
        if (result != 0 || last == nullptr) {
            break;
        }
        if (run_mode_get() == 2000 && block > 0) {
            dbg_info_msg("read_R24_toc",
                         block > 1 ? "file contains more than 2 tocs!" : "file contains 2 tocs");
        }
        const int64_t next = int64_t(last->offset) + std::max<int64_t>(file->banner_pos, 0);
        remove_entry(toc, last);
        if (!ugc_seek(file, next)) {
            result = UGC_FAILURE;
            break;
        }
    }
    if (first_call) {
        ugc_seek(file, returned);
    }
    return result;
}

namespace {

// The 128 strings of one structure-form block, each after its level id, as
// the program's text; false when a line is missing or has no level id.
bool read_toc_strings(ugc_file* file, std::vector<std::string>* strings) {
    char line[UGC_LINE_SIZE];
    strings->clear();
    ugc_toc_block& block = file->toc->blocks.back();
    for (int32_t n = 1; n <= kStructureTocSlots; ++n) {
        int64_t at = 0;
        ugc_tell(file, &at);
        if (ugc_read_line(file, line, UGC_LINE_SIZE) == nullptr) {
            return false;
        }
        block.slot_at.push_back(at);
        block.slot_length.push_back(int32_t(std::strlen(line)));
        const char* cursor = line;
        int32_t level = 0;
        int32_t number = 0;
        if (!parse_field(next_word(cursor), 10, &level) || !parse_field(next_word(cursor), 10, &number) ||
            *cursor != ' ') {
            return false;
        }
        std::string text(cursor + 1, std::strcspn(cursor + 1, "\r\n"));
        if (!text.empty() && text[0] == '#' && n < kStructureTocSlots) {
            block.free_slots.push_back(n - 1);
        }
        // A string holds 80 characters and its terminator.
        if (text.size() >= kStructureTocUnits) {
            text.resize(kStructureTocUnits - 1);
        }
        strings->push_back(std::move(text));
        (void)ugc_set_toc_levid_str(file, n); // n is above 0
    }
    return true;
}

// The entries of one structure-form block; the link to the next block (its
// absolute position) when the last string is an entry, else -1. 0 when
// reading must stop.
int32_t postread_toc(ugc_file* file, const std::vector<std::string>& strings, int64_t* next) {
    ugc_toc* toc = file->toc;
    toc->version = 0;
    toc->blocks.back().slots = kStructureTocSlots;
    *next = -1;
    ugc_toc_entry* last = nullptr;
    for (size_t n = 0; n < strings.size(); ++n) {
        int stop = 0;
        ugc_toc_entry* entry = string_to_toc(file, strings[n].c_str(), &stop);
        if (stop) {
            return 0;
        }
        const bool final_string = n + 1 == strings.size();
        if (entry != nullptr && !ugc_toc_format_valid(entry->format)) {
            dbg_order_msg("postread_toc", "invalid format");
            if (!final_string) {
                remove_entry(toc, entry);
                entry = nullptr;
            }
        }
        if (final_string) {
            last = entry;
        }
    }
    if (strings.empty() || strings.back().empty() || strings.back()[0] == '#') {
        return 1;
    }
    if (run_mode_get() == 2000) {
        dbg_info_msg("postread_toc", "file contains multiple tocs");
    }
    if (last == nullptr || last->offset == 0) {
        dbg_err_crash("postread_toc", "toc line corrupted! Can't get next toc offset in %s, %d",
                      file->name.empty() ? "<NULL>" : ugc_text::narrow(file->name).c_str(), file->version);
        return 0;
    }
    *next = ugc_toc_absolute_offset(file, last);
    remove_entry(toc, last);
    return 1;
}

// The structure form from the first entry on, through every linked block; the
// file is left where the first block ends. 0, 4 (a block's lines could not be read), 11 (a link
// that leads nowhere or back into the chain).
int32_t read_struct_toc(ugc_file* file) {
    ugc_toc* toc = file->toc;
    int64_t returned = 0;
    ugc_tell(file, &returned);
    std::set<int64_t> visited{toc->blocks.back().start};
    std::vector<std::string> strings;
    int32_t result = 0;
    for (bool first = true;; first = false) {
        if (!read_toc_strings(file, &strings)) {
            result = UGC_NOT_FOUND;
            break;
        }
        ugc_tell(file, &toc->blocks.back().end);
        if (first) {
            // Reading goes on where the first block ends, whatever blocks it links to.
            returned = toc->blocks.back().end;
        } else {
            ugc_toc_block& block = toc->blocks.back();
            block.width = int32_t(block.levid.size() + kStructureTocUnits);
        }
        int64_t next = -1;
        if (postread_toc(file, strings, &next) == 0) {
            result = UGC_CORRUPT_CHAPTER;
            break;
        }
        if (next < 0) {
            break;
        }
        if (!ugc_seek(file, next) || !start_linked_block(file, next, &visited, "postread_toc")) {
            result = UGC_CORRUPT_CHAPTER;
            break;
        }
    }
    ugc_seek(file, returned);
    return result;
}

// The catalogue message that names a file cut short.
constexpr int32_t kTruncatedFileMessage = 14962714;

// A table read for a file that carries no rights record of its own is
// answered 129, and the retrieve options learn it. The file's own error
// stays clear: 129 is an answer about the file, not a failure of it, and
// every later read would otherwise stop on it.
int32_t rights_answer(ugc_file* file) {
    const bool rights_ready = file->rights != nullptr && file->rights_flag != 0;
    if (file->object_type == 35 || ugc_toc_find(file, u"AppendTOC") != nullptr || rights_ready ||
        file->exempt != 0) {
        return 0;
    }
    if (file->dbmsop != nullptr) {
        (void)dbmsop_retr_set_status(file->dbmsop, UGC_NO_RIGHTS); // a save block has no retrieve status
    }
    return UGC_NO_RIGHTS;
}

} // namespace

int32_t read_toc_from_file_low(ugc_file* file) {
    if (!ugc_is_valid(file) || file->toc == nullptr) {
        return UGC_BAD_ARGS;
    }
    int32_t result = 0;
    {
        const ugc_read_size_cap reading(file, kTocReadSize);
        const uint32_t binary = file->flags & UGC_FLAG_BINARY;
        file->flags &= ~uint32_t(UGC_FLAG_BINARY);
        result = go_to_first_entry_with_update(file);
        const bool structure = result == 0 && file->toc->blocks.front().structure;
        if (result == 0) {
            result = structure ? read_struct_toc(file) : read_R24_toc(file, 0);
        }
        // A line-form table that does not read, its first header included, marks the file corrupt.
        if (result != 0 && !structure && file->version > kLastStructureTocVersion) {
            dbg_info_msg("read_toc_from_file_low", "bad R24 TOC.");
            file->error = UGC_CORRUPT_FILE;
            file->flags |= UGC_FLAG_CORRUPT;
        }
        file->flags |= binary;
    }
    if (result != 0) {
        return result;
    }
    file->flags &= ~uint32_t(UGC_FLAG_TOC_MODIFIED);
    return rights_answer(file);
}

int32_t ugc_toc_ensure_read(ugc_file* file) {
    if (!ugc_is_valid(file) || file->stream == nullptr) {
        return UGC_BAD_ARGS;
    }
    if (file->toc != nullptr) {
        return 0;
    }
    if (ugc_is_stored(file, nullptr) != 0) {
        // A stored item's chapters are its table of contents.
        return ugc_zfile_alloc(file, nullptr) != nullptr ? ugc_toc_from_storage(file) : UGC_CORRUPT_FILE;
    }
    int64_t kept = 0;
    ugc_tell(file, &kept);
    // A chapter read from a stream of its own leaves the file where it is.
    if (file->chapter_storage == nullptr && !ugc_seek(file, 0)) {
        return UGC_CORRUPT_FILE;
    }
    if ((file->flags & UGC_FLAG_DOS) != 0) {
        if (!ugc_repair_dos_line_ends(file)) {
            ugc_seek(file, kept);
            return UGC_CORRUPT_FILE;
        }
        // The copy has lost its "\r"s: the banner and the table stand elsewhere in it.
        file->banner_pos = -1;
        file->toc_start = -1;
        file->flags &= ~uint32_t(UGC_FLAG_BANNER_FOUND);
    }
    ugc_init_toc_struct(file);
    const int32_t result = read_toc_from_file_low(file);
    if (!ugc_toc_is_read(result)) {
        // A table that failed is read again at the next need, not taken for a read one.
        ugc_toc_free(file);
        ugc_seek(file, kept);
    }
    return result;
}

ugc_toc_entry* ugc_toc_find(ugc_file* file, const char16_t* tag) {
    if (!ugc_is_valid(file) || file->toc == nullptr || tag == nullptr) {
        return nullptr;
    }
    const auto it = file->toc->index.find(tag);
    return it == file->toc->index.end() ? nullptr : it->second;
}

ugc_toc* ugc_toc_get(ugc_file* file) {
    return ugc_is_valid(file) ? file->toc : nullptr;
}

int32_t ugc_toc_get_entries(ugc_file* file, const ugc_toc_entry* const** entries) {
    if (!ugc_is_valid(file) || file->toc == nullptr) {
        if (entries != nullptr) {
            *entries = nullptr;
        }
        return -1;
    }
    if (entries != nullptr) {
        *entries = file->toc->view.data();
    }
    return int32_t(file->toc->view.size());
}

int ugc_has_tag(ugc_file* file, const char16_t* tag) {
    return ugc_toc_is_read(ugc_toc_ensure_read(file)) && ugc_toc_find(file, tag) != nullptr;
}

const ugc_toc_entry* ugc_find_tag_entry(ugc_file* file, const char16_t* tag) {
    if (!ugc_toc_is_read(ugc_toc_ensure_read(file))) {
        return nullptr;
    }
    ugc_toc_entry* entry = ugc_toc_find(file, tag);
    if (entry != nullptr && entry->version == 0 && file->zfile != nullptr) {
        // Listed from the storage by name alone: the chapter's properties fill the entry, and the
        // chapter waits in it for the read that follows.
        zst_chapter_holder* chapter = ugc_get_zschapter(file, tag);
        if (chapter != nullptr && get_morvelstorage_chapter_props(file, entry, chapter) == 0 &&
            entry->bytes > 0) {
            zst_chapter_holder_free(&entry->zs_chapter);
            entry->zs_chapter = chapter;
        } else {
            // A chapter without stored bytes is not found: what was opened for it is closed again.
            zst_chapter_holder_free(&chapter);
        }
    }
    return entry != nullptr && entry->bytes > 0 ? entry : nullptr;
}

int32_t ugc_write_toc_entry(ugc_file* file, const ugc_toc_entry* entry) {
    if (!ugc_is_valid(file)) {
        return UGC_BAD_ARGS;
    }
    if (entry == nullptr) {
        dbg_err_crash("ugc_write_toc_entry", "no toc to write with!");
        return UGC_BAD_ARGS;
    }
    if (file->toc == nullptr) {
        dbg_err_crash("ugc_write_toc_entry", "no toc to write to!");
        return UGC_BAD_ARGS;
    }
    if (!ugc_toc_format_valid(entry->format)) {
        dbg_err_crash("ugc_write_toc_entry", "invalid format %d", entry->format);
        return UGC_BAD_ARGS;
    }
    ugc_toc* toc = file->toc;
    if (toc->entries.size() >= size_t(INT32_MAX / 4)) {
        dbg_err_crash("ugc_write_toc_entry", "xarray is full");
        ugc_write_failure_note();
        return UGC_TABLE_FULL;
    }
    auto copy = std::make_unique<ugc_toc_entry>(*entry);
    copy->zs_chapter = nullptr; // a fetched chapter stays with the entry that fetched it
    // A tag read from elsewhere may lack its terminator; the field keeps one.
    copy->tag[UGC_TOC_TAG_UNITS - 1] = u'\0';
    ugc_toc_entry* added = copy.get();
    toc->entries.push_back(std::move(copy));
    toc->view.push_back(added);
    if (!is_reuse(added->tag)) {
        toc->index.insert_or_assign(added->tag, added);
    }
    if (!ugc_is_special_tag(added->tag)) {
        file->flags |= UGC_FLAG_TOC_MODIFIED;
    }
    return 0;
}

namespace {

constexpr char kEndLine[] = "#END_OF_UGC\n";

// An entry line in the form the table's version reads, 32-bit fields as such.
std::string entry_line_text(const ugc_toc* toc, const ugc_toc_entry& e) {
    char line[UGC_LINE_SIZE];
    const std::string tag = ugc_text::narrow(e.tag);
    const auto hex = [](int32_t v) { return static_cast<uint32_t>(v); };
    if (toc->version > 1) {
        std::snprintf(line, sizeof line, "%s %x %x %x %d %x %d %x %x", tag.c_str(), hex(e.offset),
                      hex(e.bytes), hex(e.datlen), e.version, hex(e.format), e.ratio, hex(e.check1),
                      hex(e.check2));
    } else {
        std::snprintf(line, sizeof line, "%s %x %x %d %d %d %d %04x %04x", tag.c_str(), hex(e.offset),
                      hex(e.bytes), e.struct_count, e.version, e.format, e.ratio, hex(e.check1),
                      hex(e.check2));
    }
    return line;
}

// The text padded to a slot of `width` bytes with its line end; empty when it does not fit.
std::string slot_text(const std::string& text, int32_t width) {
    if (width < 2 || text.size() > size_t(width) - 1) {
        return {};
    }
    std::string slot = text;
    slot.resize(size_t(width) - 1, ' ');
    return slot + "\n";
}

bool write_at(ugc_file* file, int64_t at, const std::string& bytes) {
    return ugc_position_for_writing(file, at) &&
           ugc_append_bytes(file, bytes.data(), int32_t(bytes.size())) == int32_t(bytes.size()) &&
           ugc_flush_buffer(file, 0) == 0;
}

int64_t slot_position(const ugc_toc_block& block, int32_t slot) {
    return block.start + block.header_length + int64_t(slot) * block.width;
}

// A new block at `at`, holding `line` in its first slot, linked from the last
// block's last slot; the new block record is appended.
bool append_block(ugc_file* file, int64_t at, const std::string& line) {
    ugc_toc* toc = file->toc;
    ugc_toc_block& last = toc->blocks.back();
    char header[64];
    std::snprintf(header, sizeof header, "#UGC_TOC %d %d %d 17\n", std::max(toc->version, 1), last.slots,
                  last.width);
    std::string block = header + line;
    for (int32_t slot = 1; slot < last.slots; ++slot) {
        block += slot_text("#", last.width);
    }
    // The link is an entry that is never indexed, and is dropped once followed.
    ugc_toc_entry link{};
    std::u16string_view(kReuseTag).copy(link.tag, UGC_TOC_TAG_UNITS - 1);
    const bool relative = file->version >= 960 && file->banner_pos > 0;
    link.offset = int32_t(at - (relative ? file->banner_pos : 0));
    link.version = file->version;
    link.format = 0x11;
    link.ratio = -1;
    link.struct_count = 1;
    const std::string link_line = slot_text(entry_line_text(toc, link), last.width);
    if (link_line.empty() || !write_at(file, at, block) ||
        !write_at(file, slot_position(last, last.slots - 1), link_line)) {
        return false;
    }
    ugc_toc_block added;
    added.start = at;
    added.header_length = int32_t(std::strlen(header));
    added.width = last.width;
    added.slots = last.slots;
    for (int32_t slot = 1; slot + 1 < added.slots; ++slot) {
        added.free_slots.push_back(slot);
    }
    added.link_free = true;
    last.link_free = false;
    toc->blocks.push_back(std::move(added));
    return true;
}

} // namespace

int32_t ugc_toc_write_entry_line(ugc_file* file, const ugc_toc_entry* entry) {
    if (!ugc_is_valid(file) || file->toc == nullptr || entry == nullptr) {
        return UGC_BAD_ARGS;
    }
    ugc_toc* toc = file->toc;
    int64_t end = ugc_toc_absolute_offset(file, entry) + std::max<int32_t>(entry->bytes, 0);
    const bool line_form = !toc->blocks.empty() && toc->blocks.front().start >= 0 &&
                           !toc->blocks.front().structure && toc->blocks.front().width > 0;
    const bool structure_form = !toc->blocks.empty() && toc->blocks.front().structure;
    if (structure_form) {
        // The string of a free slot is written over in place, after its level id.
        auto block = std::find_if(toc->blocks.begin(), toc->blocks.end(),
                                  [](const ugc_toc_block& b) { return !b.free_slots.empty(); });
        if (block == toc->blocks.end()) {
            dbg_info_msg("ugc_toc_write_entry_line", "no free slot for %s",
                         ugc_text::narrow(entry->tag).c_str());
            return UGC_FAILURE;
        }
        const int32_t slot = block->free_slots.front();
        const std::string text = entry_line_text(toc, *entry);
        const std::string line =
            text.size() < kStructureTocUnits
                ? slot_text("2 " + std::to_string(slot + 1) + " " + text, block->slot_length[size_t(slot)])
                : std::string();
        if (line.empty() || !write_at(file, block->slot_at[size_t(slot)], line)) {
            return UGC_FAILURE;
        }
        block->free_slots.erase(block->free_slots.begin());
    } else if (line_form) {
        const std::string text = entry_line_text(toc, *entry);
        auto block = std::find_if(toc->blocks.begin(), toc->blocks.end(),
                                  [](const ugc_toc_block& b) { return !b.free_slots.empty(); });
        if (block != toc->blocks.end()) {
            const std::string line = slot_text(text, block->width);
            if (line.empty() || !write_at(file, slot_position(*block, block->free_slots.front()), line)) {
                return UGC_FAILURE;
            }
            block->free_slots.erase(block->free_slots.begin());
        } else if (toc->blocks.back().link_free) {
            const std::string line = slot_text(text, toc->blocks.back().width);
            if (line.empty() || !append_block(file, end, line)) {
                return UGC_FAILURE;
            }
            end = block_end(toc->blocks.back());
        } else {
            dbg_info_msg("ugc_toc_write_entry_line", "no free slot for %s",
                         ugc_text::narrow(entry->tag).c_str());
            return UGC_FAILURE;
        }
    }
    return write_at(file, end, kEndLine) ? 0 : UGC_FAILURE;
}

int32_t ugc_toc_end_of_data(ugc_file* file, int64_t* position) {
    if (!ugc_is_valid(file) || position == nullptr) {
        return UGC_FAILURE;
    }
    if (file->toc == nullptr) {
        (void)ugc_toc_ensure_read(file); // a file whose table cannot be read has no end of data
    }
    if (file->toc == nullptr) {
        return UGC_FAILURE;
    }
    const ugc_toc* toc = file->toc;
    bool any = false;
    int64_t end = 0;
    for (const ugc_toc_entry* entry : toc->view) {
        end = std::max(end, ugc_toc_absolute_offset(file, entry) + std::max<int32_t>(entry->bytes, 0));
        any = true;
    }
    if (!toc->blocks.empty() && toc->blocks.back().start >= 0) {
        const ugc_toc_block& block = toc->blocks.back();
        end = std::max(end, block_end(block));
        any = true;
    }
    if (!any) {
        return UGC_FAILURE;
    }
    *position = end;
    return 0;
}

int32_t ugc_toc_go_to_end(ugc_file* file) {
    if (!ugc_is_valid(file)) {
        return UGC_BAD_ARGS;
    }
    if (!ugc_toc_is_read(ugc_toc_ensure_read(file)) || file->toc->blocks.empty()) {
        return UGC_FAILURE;
    }
    return ugc_seek(file, block_end(file->toc->blocks.front())) ? 0 : UGC_FAILURE;
}

int32_t ugc_check_toc_error(ugc_file* file, const char16_t* tag, int32_t error, int64_t read_start,
                            int64_t read_end) {
    if (!ugc_is_valid(file)) {
        return 1;
    }
    const std::string name = ugc_text::narrow(file->name);
    if (tag != nullptr) {
        dbg_info_msg("ugc_check_toc_error", "e_error %d for tag %s", error, ugc_text::narrow(tag).c_str());
    }
    if (ugc_is_stored(file, nullptr) != 0) {
        // A stored item has no length of its own to compare; the storage says when it was cut short.
        dbg_info_msg("ugc_check_toc_error", "morvelstorage");
        if (ugc_storage_content_is(file, u"Truncated") != 0) {
            (void)msg_print_id(kTruncatedFileMessage, file->name.c_str()); // shown when the catalogue has it
        }
        return 0;
    }
    int64_t length = 0;
    if (file->stream == nullptr || pfa_get_file_size(file->stream, &length) != 0) {
        dbg_info_msg("ugc_check_toc_error", "file %s has invalid pfa", name.c_str());
        return 1;
    }
    int64_t end = 0;
    // The end line follows the model data.
    const int64_t expected = ugc_toc_end_of_data(file, &end) == 0 ? end + 12 : -1;
    if (length < read_end) {
        dbg_info_msg("ugc_check_toc_error", "file %s truncated at %lld of %lld, reading %lld to %lld",
                     name.c_str(), static_cast<long long>(length), static_cast<long long>(expected),
                     static_cast<long long>(read_start), static_cast<long long>(read_end));
        (void)msg_print_id(kTruncatedFileMessage, file->name.c_str()); // shown when the catalogue has it
        return 1;
    }
    if (length != expected) {
        dbg_info_msg("ugc_check_toc_error", "file %s actual length %lld != expected length %lld",
                     name.c_str(), static_cast<long long>(length), static_cast<long long>(expected));
    }
    return 0;
}

int64_t ugc_toc_absolute_offset(const ugc_file* file, const ugc_toc_entry* entry) {
    if ((entry->format & UGC_FORMAT_STORED) != 0) {
        return ugc_zchapter_start(file);
    }
    const bool relative = file->version >= 960 && file->banner_pos > 0;
    return int64_t(static_cast<uint32_t>(entry->offset)) + (relative ? file->banner_pos : 0);
}

int32_t ugc_toc_read_stored(ugc_file* file, const ugc_toc_entry* entry, char* destination) {
    if (!ugc_is_valid(file) || entry == nullptr || destination == nullptr || entry->bytes < 0) {
        return UGC_BAD_ARGS;
    }
    int32_t status = ugc_chapter_read_begin(file, ugc_toc_absolute_offset(file, entry), entry->bytes, 1);
    if (status == 0) {
        const int32_t got = ugc_read_bytes(file, destination, entry->bytes, 0);
        uint16_t check1 = 0;
        uint16_t check2 = 0;
        ugc_chapter_checksum(&check1, &check2, destination, std::max(got, 0));
        if (got != entry->bytes) {
            status = UGC_SHORT_READ;
        } else if (check1 != uint16_t(entry->check1) || check2 != uint16_t(entry->check2)) {
            dbg_info_msg("ugc_toc_read_stored", "checksums differ");
            status = UGC_CORRUPT_CHAPTER;
        }
    }
    ugc_chapter_read_end(file);
    return status;
}
