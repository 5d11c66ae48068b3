#include "modelfile/storage/dbmsop_info.h"

#include "basictk/baselib/threadlibsrc/threadlib.h"
#include "coretools/dbg_err.h"

#include <cstring>
#include <mutex>

namespace {

DbmsOp_Info defaults[DBMSOP_ACTIONS];

void fill_defaults() {
    for (uint32_t action = 0; action < DBMSOP_ACTIONS; ++action) {
        dbmsop_info_init(&defaults[action], action);
    }
}

DbmsOp_Info* all_defaults() {
    static std::once_flag once;
    std::call_once(once, [] {
        const bool locked = thr_locks_enabled() != 0;
        if (locked) {
            thr_lib_lock();
        }
        fill_defaults();
        if (locked) {
            thr_lib_unlock();
        }
    });
    return defaults;
}

// The block a query of `action` reads: the default one for a null block, an
// invalid one, or one of another action (each reported under `name`).
const DbmsOp_Info* block_for(const DbmsOp_Info* block, uint32_t action, const char* name) {
    if (block == nullptr) {
        return &all_defaults()[action];
    }
    if (block->tag != DBMSOP_TAG) {
        dbg_err_crash(name, "invalid DbmsOp_Info struct");
        return &all_defaults()[action];
    }
    if (block->action != action) {
        dbg_info_msg(name, "%d != %d", int(action), int(block->action));
        return &all_defaults()[action];
    }
    return block;
}

const dbmsop_retrieve_area& retrieve_of(const DbmsOp_Info* block, const char* name) {
    return block_for(block, DBMSOP_RETRIEVE, name)->area.retrieve;
}

bool retrieve_block(const DbmsOp_Info* block) {
    return dbmsop_info_is_valid(block) && block->action == DBMSOP_RETRIEVE;
}

} // namespace

void dbmsop_info_init(DbmsOp_Info* block, uint32_t action) {
    std::memset(block, 0, sizeof *block);
    block->action = action;
    block->action_word = -1;
    block->tag = DBMSOP_TAG;
    if (action == DBMSOP_RETRIEVE) {
        block->area.retrieve.retr_mode = 2;
        block->area.retrieve.further[0] = 1;
        for (int i = 1; i <= 3; ++i) {
            block->area.retrieve.further[i] = -1;
        }
    } else if (action == DBMSOP_SAVE) {
        for (int i = 0; i < 3; ++i) {
            block->area.save.further[i] = -1;
        }
    } else if (action == 2) {
        block->area.words[0] = -1;
    }
}

DbmsOp_Info* dbmsop_info_get_default(int32_t action) {
    if (action < 0 || action >= int32_t(DBMSOP_ACTIONS)) {
        dbg_err_crash("dbmsop_info_get_default", "invalid action %d", action);
        action = 0;
    }
    return &all_defaults()[action];
}

int dbmsop_info_is_valid(const DbmsOp_Info* block) {
    return block != nullptr && block->tag == DBMSOP_TAG;
}

void ugc_dbmsop_get_cfg(const DbmsOp_Info* block, uint32_t* number, const char16_t** name) {
    const bool valid = dbmsop_info_is_valid(block);
    if (number != nullptr) {
        *number = valid ? block->cfg_number : 0;
    }
    if (name != nullptr) {
        *name = valid ? block->cfg_name : nullptr;
    }
}

zst_transaction* ugc_dbmsop_get_storage(const DbmsOp_Info* block) {
    return dbmsop_info_is_valid(block) ? block->storage : nullptr;
}

int dbmsop_retr_can_retr_too_new(const DbmsOp_Info* block) {
    return retrieve_of(block, "dbmsop_retr_can_retr_too_new").too_new == 1;
}

int32_t dbmsop_retr_get_graphics_only(const DbmsOp_Info* block) {
    return retrieve_of(block, "dbmsop_retr_get_graphics_only").graphics_only;
}

int32_t dbmsop_retr_get_locked_flag(const DbmsOp_Info* block) {
    return retrieve_of(block, "dbmsop_retr_get_locked_flag").locked;
}

int32_t dbmsop_retr_get_retrmode(const DbmsOp_Info* block) {
    return retrieve_of(block, "dbmsop_retr_get_retrmode").retr_mode;
}

int32_t dbmsop_retr_is_skip_pending_chapters(const DbmsOp_Info* block) {
    return retrieve_of(block, "dbmsop_retr_is_skip_pending_chapters").skip_pending_chapters;
}

int32_t dbmsop_retr_is_version_zero(const DbmsOp_Info* block) {
    return retrieve_of(block, "dbmsop_retr_is_version_zero").version_zero;
}

int32_t dbmsop_retr_set_status(DbmsOp_Info* block, int32_t status) {
    if (!retrieve_block(block)) {
        return 92;
    }
    block->area.retrieve.status = status;
    return 0;
}

int32_t dbmsop_retr_suppress_too_new_msg(DbmsOp_Info* block) {
    if (!dbmsop_info_is_valid(block)) {
        return 92;
    }
    int32_t& state = block->area.retrieve.too_new;
    if (state == 0) {
        state = 3;
        return 0;
    }
    if (state != 1) {
        dbg_info_msg("dbmsop_retr_suppress_too_new_msg", "unexpected");
    }
    state = 2;
    return 0;
}

DbmsOp_Info* dbmsop_save_get_is_temp_model(const DbmsOp_Info* block) {
    if (!dbmsop_info_is_valid(block) || block->action != DBMSOP_SAVE) {
        return nullptr;
    }
    for (const DbmsOp_Info* at = block; at != nullptr; at = at->parent) {
        if (at->tag != DBMSOP_TAG) {
            dbg_err_crash("dbmsop_save_get_is_temp_model", "invalid parent DbmsOp_Info struct");
            return nullptr;
        }
        if (at->action == DBMSOP_SAVE && at->area.save.temp_model != nullptr) {
            return at->area.save.temp_model;
        }
    }
    return nullptr;
}

int dbmsop_save_is_for_wrapper_gen(const DbmsOp_Info* block) {
    const DbmsOp_Info* first = block_for(block, DBMSOP_SAVE, "dbmsop_save_is_for_wrapper_gen");
    for (const DbmsOp_Info* at = first; at != nullptr; at = at->parent) {
        if (at->tag != DBMSOP_TAG) {
            dbg_err_crash("dbmsop_save_is_for_wrapper_gen", "invalid parent DbmsOp_Info struct");
            return 0;
        }
        if (at->action == DBMSOP_SAVE && at->area.save.wrapper_gen != 0) {
            return 1;
        }
    }
    return 0;
}
