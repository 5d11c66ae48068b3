// The process dispatcher: takes the records that threaded handlers hand over, holds each until its due
// time on the framework clock, and starts its run on a framework thread.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

class EvEventT;
struct btkNtfNode;

class btkThrPool {
public:
    // A record to run when its due time has come.
    void Post(EvEventT* record);
    // A handler's record with no due time of its own.
    void PostRecord(EvEventT* record) { Post(record); }
    // A node of the event bus: a handler request (the handler in the node's identifier word) goes to
    // its handler, a tagged request to its key's listener with the tag as data, a published
    // notification to its listener unless it was delivered already.
    void PostNode(btkNtfNode* node, bool delivered);
    // Tells the loop that a due time changed.
    void Wake();
    // A run that the loop started has completed.
    void RunEnded();
    // Waits until nothing is due at the framework clock's present time and no run is in progress: the
    // step with which tests move a virtual clock on.
    void Settle();

private:
    friend btkThrPool* btk_thr_pool();
    btkThrPool() = default;
    void Loop();
    bool HasDueWork(int64_t now) const;

    std::mutex guard_;
    std::condition_variable posted_;
    void RunNodes(std::unique_lock<std::mutex>& held);
    struct PostedNode {
        btkNtfNode* node;
        bool delivered;
    };
    std::vector<EvEventT*> records_;
    std::vector<PostedNode> nodes_;
    int32_t taking_ = 0;
    int32_t running_ = 0;
    bool woken_ = false;
    bool started_ = false;
};

// The process's one dispatcher, started on first use.
btkThrPool* btk_thr_pool();
