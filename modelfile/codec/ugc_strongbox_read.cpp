#include "coretools/dbg_err.h"
#include "coretools/notification.h"
#include "modelfile/codec/ugc_dd.h"
#include "modelfile/codec/ugc_field_codec.h"
#include "modelfile/codec/ugc_header.h"
#include "modelfile/codec/ugc_strongbox.h"
#include "modelfile/codec/ugc_tagged.h"
#include "modelfile/codec/ugc_toc.h"
#include "modelformat/wcs_compare.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <mutex>

namespace {

constexpr int32_t kFirstStrongboxVersion = 1062;
constexpr uint32_t kFixedArray = 0x20;
// Members: made at read time for as many as the data holds, their count kept in "count".
constexpr uint32_t kMemberArray = 0x10 | 0x40;

const ugc_dd_entry kMemberFields[] = {
    {"tag",
     UGC_DD_WSTRING,
     nullptr,
     UGC_SBOX_TAG_UNITS + 1,
     {},
     nullptr,
     nullptr,
     nullptr,
     2,
     nullptr,
     0,
     nullptr,
     nullptr,
     offsetof(ugc_sbox_member, tag),
     nullptr,
     nullptr},
    {"memb",
     kFixedArray | UGC_DD_UINT,
     nullptr,
     4,
     {},
     nullptr,
     nullptr,
     nullptr,
     4,
     nullptr,
     0,
     nullptr,
     nullptr,
     offsetof(ugc_sbox_member, memb),
     nullptr,
     nullptr},
};

const ugc_dd_entry kSboxFields[] = {
    {"spin",
     UGC_DD_INT,
     nullptr,
     0,
     {},
     nullptr,
     nullptr,
     nullptr,
     4,
     nullptr,
     0,
     nullptr,
     nullptr,
     offsetof(ugc_sbox, spin),
     nullptr,
     nullptr},
    {"rnum",
     UGC_DD_INT,
     nullptr,
     0,
     {},
     nullptr,
     nullptr,
     nullptr,
     4,
     nullptr,
     0,
     nullptr,
     nullptr,
     offsetof(ugc_sbox, rnum),
     nullptr,
     nullptr},
    {"stud",
     UGC_DD_INT,
     nullptr,
     0,
     {},
     nullptr,
     nullptr,
     nullptr,
     4,
     nullptr,
     0,
     nullptr,
     nullptr,
     offsetof(ugc_sbox, stud),
     nullptr,
     nullptr},
    // Set from the members read, never from the data, so it cannot claim more than were made.
    {"count",
     UGC_DD_INT | UGC_DD_IGNORED,
     nullptr,
     0,
     {},
     nullptr,
     nullptr,
     nullptr,
     4,
     nullptr,
     0,
     nullptr,
     nullptr,
     offsetof(ugc_sbox, count),
     nullptr,
     nullptr},
    {"members",
     kMemberArray | UGC_DD_STRUCT,
     nullptr,
     0,
     {},
     "count",
     nullptr,
     nullptr,
     sizeof(ugc_sbox_member),
     kMemberFields,
     2,
     nullptr,
     nullptr,
     offsetof(ugc_sbox, members),
     nullptr,
     nullptr},
};

const ugc_dd_entry kSbox = {"FeatRefData", UGC_DD_STRUCT,    nullptr,     0, {},      nullptr, nullptr,
                            nullptr,       sizeof(ugc_sbox), kSboxFields, 5, nullptr, nullptr, 0,
                            nullptr,       nullptr};

} // namespace

const ugc_dd_entry* ugc_sbox_dd_entry() {
    return &kSbox;
}

int32_t ugc_sbox_notify_application() {
    static std::once_flag once;
    static int32_t application = -1;
    std::call_once(once, [] { application = ozm_notification_add_application("strongbox"); });
    return application;
}

int32_t ugc_sbox_notify(ugc_file* file, int32_t mode) {
    const int32_t application = ugc_sbox_notify_application();
    if (application < 0) {
        return 0;
    }
    Ozm_notify_pos position;
    ozm_notifications_init_loop(application, mode, &position);
    ozm_notify_fn fn = nullptr;
    int32_t id = 0;
    void* object = nullptr;
    int32_t objected = 0;
    while (ozm_notifications_get_next(application, mode, &position, &fn, &id, &object)) {
        if (reinterpret_cast<ugc_sbox_callback>(reinterpret_cast<void (*)()>(fn))(id, object, file, mode) !=
            0) {
            objected = 1;
        }
    }
    return objected;
}

int32_t ugc_read_sbox(ugc_file* file, int32_t mode) {
    if (file == nullptr || mode == 2 || file->version < kFirstStrongboxVersion || file->sbox != nullptr) {
        return 1;
    }
    // Read now, the strongbox is not read again when the first chapter read starts.
    file->flags &= ~uint32_t(UGC_FLAG_SBOX_PENDING);
    ugc_sbox* sbox = ugc_sbox_new();
    if (sbox == nullptr) {
        return 0;
    }
    const int32_t result = ugc_read_tagstruct(&kSbox, file, u"FeatRefData", sbox);
    if (result != 0) {
        ugc_sbox_free(&sbox);
        if (result == UGC_NOT_FOUND && mode == 0 && file->rights == nullptr &&
            ugc_has_tag(file, u"IndentTag") && ugc_defer_compcrypto(file) != 0) {
            // The storage may still add the strongbox the chapters were written for: the callbacks decide.
            dbg_info_msg("ugc_read_sbox", "speculative callbacks");
            (void)ugc_sbox_notify(file, 0); // the read answers 1 whatever they say
        }
        return result == UGC_NOT_FOUND ? 1 : 0;
    }
    // Members of a file written elsewhere are kept in the order the lookups need.
    sbox->capacity = sbox->count;
    if (sbox->members == nullptr) {
        sbox->count = sbox->capacity = 0;
    }
    std::sort(
        sbox->members, sbox->members + sbox->count,
        [](const ugc_sbox_member& a, const ugc_sbox_member& b) { return ugc_wcs_compare(a.tag, b.tag) < 0; });
    file->sbox = sbox;
    file->string_truncated = 0;
    const bool objected = mode == 0 && ugc_sbox_notify(file, 0) != 0;
    (void)ugc_sbox_tamper_state(sbox); // a tampered strongbox is told, and read all the same
    return objected ? 0 : 1;
}

void ugc_sbox_mark_pending(ugc_file* file) {
    if (ugc_is_valid(file) && file->version >= kFirstStrongboxVersion && file->sbox == nullptr &&
        file->toc != nullptr && ugc_toc_find(file, u"FeatRefData") != nullptr) {
        file->flags |= UGC_FLAG_SBOX_PENDING;
    }
}

int32_t ugc_read_sbox_deferred(ugc_file* file) {
    if (!ugc_is_valid(file)) {
        return 0;
    }
    file->flags &= ~uint32_t(UGC_FLAG_SBOX_PENDING);
    if (file->sbox != nullptr) {
        return 1; // keys recorded meanwhile make a strongbox of their own
    }
    (void)ugc_toc_ensure_read(file); // a file without a table has no strongbox to find
    const std::u16string portion_tag = std::move(file->portion_tag);
    const int32_t portion = file->portion;
    const int32_t direction = file->portion_direction;
    file->portion_tag.clear();
    file->portion = -1;
    file->portion_direction = 0;
    char line[UGC_LINE_SIZE];
    std::memcpy(line, file->line, sizeof line);
    const bool header = ugc_get_header(2, file, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr);
    std::memcpy(file->line, line, sizeof line);
    file->flags &= ~uint32_t(UGC_FLAG_SBOX_PENDING); // read now, not again
    const int32_t result = header ? ugc_read_sbox(file, 0) : 0;
    file->portion_tag = portion_tag;
    file->portion = portion;
    file->portion_direction = direction;
    return result;
}
