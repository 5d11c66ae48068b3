// The option block that travels with a model retrieve or save: the action,
// its configuration and storage transaction, and the action's flags. A null
// block stands for the process-wide default block of the action; blocks may
// be chained to a parent whose settings some queries inherit.
#pragma once

#include <cstdint>

struct zst_transaction;

enum : uint32_t {
    DBMSOP_TAG = 9271,
    DBMSOP_RETRIEVE = 9,
    DBMSOP_SAVE = 10,
    DBMSOP_ACTIONS = 11,
};

struct DbmsOp_Info;

// Too-new state of a retrieve: 1 may retrieve a file that is too new, 2 and 3
// the too-new message is suppressed.
struct dbmsop_retrieve_area {
    int32_t locked;
    int32_t graphics_only;
    int32_t retr_mode;
    int32_t too_new;
    int32_t status;
    int32_t skip_pending_chapters;
    int32_t version_zero;
    int32_t further[47];
};

struct dbmsop_save_area {
    DbmsOp_Info* temp_model;
    int32_t wrapper_gen;
    int32_t further[51];
};

struct DbmsOp_Info {
    char16_t name[260];
    DbmsOp_Info* parent;
    const char16_t* cfg_name;
    uint32_t action;
    int32_t action_word;
    uint32_t tag;
    uint32_t cfg_number;
    zst_transaction* storage;
    union {
        dbmsop_retrieve_area retrieve;
        dbmsop_save_area save;
        int32_t words[54];
    } area;
};

static_assert(sizeof(DbmsOp_Info::area) == 216);

extern "C" {

// The default block of an action; an action outside 0 to 10 is reported and
// action 0 is used.
DbmsOp_Info* dbmsop_info_get_default(int32_t action);
// Fills a block with the defaults of its action (for callers' own blocks).
void dbmsop_info_init(DbmsOp_Info* block, uint32_t action);
int dbmsop_info_is_valid(const DbmsOp_Info* block);
// Configuration number and name of a valid block (0 and null otherwise).
void ugc_dbmsop_get_cfg(const DbmsOp_Info* block, uint32_t* number, const char16_t** name);
zst_transaction* ugc_dbmsop_get_storage(const DbmsOp_Info* block);

int dbmsop_retr_can_retr_too_new(const DbmsOp_Info* block);
int32_t dbmsop_retr_get_graphics_only(const DbmsOp_Info* block);
int32_t dbmsop_retr_get_locked_flag(const DbmsOp_Info* block);
int32_t dbmsop_retr_get_retrmode(const DbmsOp_Info* block);
int32_t dbmsop_retr_is_skip_pending_chapters(const DbmsOp_Info* block);
int32_t dbmsop_retr_is_version_zero(const DbmsOp_Info* block);
// 0, or 92 for a null, invalid or non-retrieve block.
int32_t dbmsop_retr_set_status(DbmsOp_Info* block, int32_t status);
int32_t dbmsop_retr_suppress_too_new_msg(DbmsOp_Info* block);

// The first temporary model on the chain of save blocks from `block`, or null.
DbmsOp_Info* dbmsop_save_get_is_temp_model(const DbmsOp_Info* block);
// 1 when the block or a parent is a save block for wrapper generation.
int dbmsop_save_is_for_wrapper_gen(const DbmsOp_Info* block);
}
