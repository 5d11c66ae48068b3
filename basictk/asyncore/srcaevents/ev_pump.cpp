#include "basictk/asyncore/srcaevents/ev_pump.h"

#include "basictk/asyncore/srcaevents/ev_record.h"
#include "basictk/rtlcore/srcmtbase/thread_data.h"

#include <algorithm>
#include <atomic>
#include <chrono>

namespace {

thread_local btkEvPump* current_pump = nullptr;
std::atomic<btkEvPump*> default_pump{nullptr};

// The clock may be a test's, and descriptors cannot wake a wait on the pump's condition: a waiting
// pump looks again this often.
constexpr int32_t kPumpSliceMs = 2;

bool due_by(const EvEventT* record, int64_t now) {
    const int64_t due = record->dueTime.load(std::memory_order_relaxed);
    return due == 0 || due <= now;
}

} // namespace

btkEvPump::btkEvPump(btkEvMessageHooks* hooks)
    : threadId_(btk_thread_id()), previous_(current_pump), state_(btkEvPumpAPI()->CreatePumpState(hooks)) {
    current_pump = this;
}

btkEvPump::~btkEvPump() {
    current_pump = previous_;
    btkEvPump* self = this;
    default_pump.compare_exchange_strong(self, nullptr);
    std::vector<EvEventT*> left;
    {
        std::lock_guard<std::mutex> held(guard_);
        left.swap(woken_records_);
        left.insert(left.end(), incoming_.begin(), incoming_.end());
        incoming_.clear();
    }
    left.insert(left.end(), held_.begin(), held_.end());
    const std::vector<EvEventT*> owned = ownerQueue_.TakeAll();
    left.insert(left.end(), owned.begin(), owned.end());
    for (EvEventT* record : left) {
        record->GiveUp();
    }
    btkEvPumpAPI()->DestroyPumpState(state_);
}

void btkEvPump::SetDefault(btkEvPump* pump) {
    default_pump.store(pump);
}

btkEvPump* btkEvPump::Default() {
    return default_pump.load();
}

btkEvPump* btkEvPump::ForNewRecord() {
    return current_pump != nullptr ? current_pump : default_pump.load();
}

void btkEvPump::Push(EvEventT* record) {
    std::lock_guard<std::mutex> held(guard_);
    incoming_.push_back(record);
    woken_ = true;
    pushed_.notify_one();
}

void btkEvPump::PushWake(EvEventT* record) {
    std::lock_guard<std::mutex> held(guard_);
    woken_records_.push_back(record);
    woken_ = true;
    pushed_.notify_one();
}

void btkEvPump::Wake() {
    std::lock_guard<std::mutex> held(guard_);
    woken_ = true;
    pushed_.notify_one();
}

void btkEvPump::Notify(EvEventT* record) {
    std::lock_guard<std::mutex> held(record->lock);
    record->stateWord |= btkEv::kWorkArrived;
    record->Kick(-1, true);
}

bool btkEvPump::hasDue(int64_t now) const {
    for (const EvEventT* record : held_) {
        if (due_by(record, now)) {
            return true;
        }
    }
    return false;
}

int32_t btkEvPump::dispatchDue() {
    std::vector<EvEventT*> due;
    {
        std::lock_guard<std::mutex> held(guard_);
        // Woken records first: their work is there now. One whose due time lies ahead waits with the
        // others.
        due.swap(woken_records_);
        held_.insert(held_.end(), incoming_.begin(), incoming_.end());
        incoming_.clear();
        woken_ = false;
    }
    const std::vector<EvEventT*> owned = ownerQueue_.TakeAll();
    held_.insert(held_.end(), owned.begin(), owned.end());
    const int64_t now = btk_ev_now();
    size_t waiting = 0;
    for (EvEventT* record : due) {
        if (due_by(record, now)) {
            due[waiting++] = record;
        } else {
            held_.push_back(record);
        }
    }
    due.resize(waiting);
    size_t kept = 0;
    // In the order they came, so that records due at once run as they were pushed.
    for (EvEventT* record : held_) {
        if (due_by(record, now)) {
            due.push_back(record);
        } else {
            held_[kept++] = record;
        }
    }
    held_.resize(kept);
    int32_t dispatched = 0;
    for (EvEventT* record : due) {
        if (record->TakeForRun()) {
            BeginRun(record);
            record->dispatchFn(record);
            ++dispatched;
        }
    }
    return dispatched;
}

namespace {

constexpr uint16_t kOption400 = 0x400;
constexpr uint16_t kPumpBookkeeping = 0x1000;

} // namespace

void btkEvPump::BeginRun(EvEventT* record) {
    if (record->pumpLinked) {
        return;
    }
    const int32_t priority = std::min<int32_t>(record->optionsHigh & 0xF, kPriorities - 1);
    RunList& list = runs_[priority][(record->options & kOption400) != 0 ? 1 : 0];
    record->pumpPrev = list.last;
    record->pumpNext = nullptr;
    (list.last != nullptr ? list.last->pumpNext : list.first) = record;
    list.last = record;
    record->pumpLinked = true;
    ++counts_[0];
    counts_[1] += (record->optionsHigh & kPumpBookkeeping) == 0 ? 1 : 0;
    counts_[2] += (record->options & kOption400) != 0 ? 1 : 0;
}

void btkEvPump::EndRun(EvEventT* record) {
    if (!record->pumpLinked) {
        return;
    }
    const int32_t priority = std::min<int32_t>(record->optionsHigh & 0xF, kPriorities - 1);
    RunList& list = runs_[priority][(record->options & kOption400) != 0 ? 1 : 0];
    (record->pumpPrev != nullptr ? record->pumpPrev->pumpNext : list.first) = record->pumpNext;
    (record->pumpNext != nullptr ? record->pumpNext->pumpPrev : list.last) = record->pumpPrev;
    record->pumpPrev = nullptr;
    record->pumpNext = nullptr;
    record->pumpLinked = false;
    --counts_[0];
    counts_[1] -= (record->optionsHigh & kPumpBookkeeping) == 0 ? 1 : 0;
    counts_[2] -= (record->options & kOption400) != 0 ? 1 : 0;
}

void btkEvPump::Retire(EvEventT* record) {
    if ((record->stateWord & btkEv::kInProgress) == 0) {
        return;
    }
    EndRun(record);
    record->stateWord &= ~btkEv::kInProgress;
    record->dispatchWord &= ~btkEv::kQueued;
}

void btkEvPump::waitForWork(int32_t milliseconds) {
    const int64_t deadline =
        milliseconds < 0 ? -1 : btk_ev_now() + static_cast<int64_t>(milliseconds) * 10000;
    for (;;) {
        if (state_ != nullptr && state_->count > 0) {
            btkEvPumpResult results[btkPump::kMaxHandles];
            int32_t count = 0;
            int32_t status = 0;
            // 166 (nothing to wait for) cannot come with handles registered; a failing poll just ends
            // this slice.
            btkEvPumpAPI()->WaitHandles(state_, results, btkPump::kMaxHandles, &count, kPumpSliceMs, &status);
            for (int32_t i = 0; i < count; ++i) {
                if (results[i].argument != nullptr) {
                    Notify(static_cast<EvEventT*>(results[i].argument));
                }
            }
        }
        const int64_t now = btk_ev_now();
        std::unique_lock<std::mutex> held(guard_);
        if (woken_ || !incoming_.empty() || !woken_records_.empty() || hasDue(now) ||
            (deadline != -1 && now >= deadline)) {
            return;
        }
        if (state_ == nullptr || state_->count == 0) {
            pushed_.wait_for(held, std::chrono::milliseconds(kPumpSliceMs), [this] { return woken_; });
        }
    }
}

int32_t btkEvPump::RunOnce(int32_t milliseconds) {
    int32_t dispatched = dispatchDue();
    if (dispatched == 0) {
        waitForWork(milliseconds);
        dispatched = dispatchDue();
    }
    return dispatched;
}

bool btkEvPump::checksAnswer() {
    // Only the innermost wait's check: an outer waiter keeps its answer until its own wait looks.
    return !checks_.empty() && checks_.back().check(checks_.back().waiter) == -1;
}

int32_t btkEvPump::TimedWait(int32_t milliseconds) {
    const int64_t deadline =
        milliseconds < 0 ? -1 : btk_ev_now() + static_cast<int64_t>(milliseconds) * 10000;
    for (;;) {
        if (checksAnswer()) {
            return -1;
        }
        int32_t left = -1;
        if (deadline != -1) {
            const int64_t now = btk_ev_now();
            if (now >= deadline) {
                return -2;
            }
            left = static_cast<int32_t>((deadline - now + 9999) / 10000);
        }
        RunOnce(left);
    }
}

void btkEvPump::AddCheck(CheckFn check, void* waiter) {
    if (checks_.size() == checks_.capacity()) {
        checks_.reserve(checks_.size() + 8);
    }
    checks_.push_back({check, waiter});
}

void btkEvPump::RemoveLastCheck() {
    if (!checks_.empty()) {
        checks_.pop_back();
    }
}
