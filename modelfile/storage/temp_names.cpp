#include "modelfile/storage/temp_names.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "coretools/dbg_err.h"
#include "pfa/pfa.h"
#include "pfa/pfa_file.h"
#include "pfa/pfa_name.h"

namespace {

// Form 15 of the file layer's names: host, device, path and name.
constexpr uint32_t kNameForm = PFA_P_HOST | PFA_P_DEVICE | PFA_P_PATH | PFA_P_NAME;

} // namespace

TempNames& TempNames::instance() {
    static TempNames names;
    return names;
}

TempNames::~TempNames() {
    if (queued_count_ > 0) {
        cleanup();
    }
    pfa_dispose(&folder_);
}

void TempNames::set_folder(const pfa* folder) {
    std::lock_guard<std::mutex> hold(lock_);
    pfa_dispose(&folder_);
    folder_ = folder != nullptr ? pfa_dup(folder) : nullptr;
}

void TempNames::queue(const pfa* file) {
    if (file == nullptr) {
        return;
    }
    std::lock_guard<std::mutex> hold(lock_);
    queued_.push_back(pfa_dup(file));
    ++queued_count_;
}

pfa* TempNames::pop() {
    std::lock_guard<std::mutex> hold(lock_);
    if (queued_.empty()) {
        return nullptr;
    }
    pfa* oldest = queued_.front();
    queued_.pop_front();
    --queued_count_;
    return oldest;
}

std::deque<std::string> TempNames::deleted_names() {
    std::lock_guard<std::mutex> hold(lock_);
    return deleted_;
}

void TempNames::cleanup() {
    {
        std::lock_guard<std::mutex> hold(lock_);
        running_ = true;
    }
    for (pfa* file = pop(); file != nullptr; file = pop()) {
        const bool deleted = pfa_delete_file(file, 0) == 0;
        bool keep_name = true;
        {
            std::lock_guard<std::mutex> hold(lock_);
            keep_name = memmgr_debug_mode() == 0 || int32_t(deleted_.size()) < name_limit_;
        }
        char name[PFA_MB_SIZE] = {};
        if (keep_name && pfa_get_file_name_mixed_case_mb(file, kNameForm, name) == 0) {
            pfa* real = pfa_dup(file);
            std::lock_guard<std::mutex> hold(lock_);
            if (folder_ == nullptr || !pfa_same_location(real, folder_)) {
                dbg_err_crash("TempNames::cleanup", "not from here!");
            } else if (deleted) {
                deleted_.emplace_back(name);
            }
            pfa_dispose(&real);
        }
        pfa_dispose(&file);
    }
    std::lock_guard<std::mutex> hold(lock_);
    running_ = false;
}
