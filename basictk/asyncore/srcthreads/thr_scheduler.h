// The job scheduler: runs thread jobs on N - 1 worker threads with work stealing. Every thread that
// schedules jobs owns a deque (newest first for itself, oldest first for thieves); a thread that waits
// for a job helps by running jobs itself.
#pragma once

#include <cstdint>

class btkThrJob;
class btkThrJobBase;

// The job statistics of a thread, or added up over threads.
struct btkThrJobStats {
    enum : int32_t { kJobsDone, kLocalJobsDone, kQueuedJobs, kCancelledJobs, kCounts };
    static constexpr const char* kNames[kCounts] = {"JOBS_DONE", "LOCAL_JOBS_DONE", "QUEUED_JOBS",
                                                    "CANCELLED_JOBS"};
    int64_t counts[kCounts] = {};
    // The counter of that name; 0 for a name that is none of them.
    int64_t Of(const char* name) const;
};

// Hands a new job to the calling thread's deque: 0; 160 when the job was not new; 112 without memory.
int32_t ScheduleJob(btkThrJob* job);
// Runs jobs on the calling thread until the awaited one is done.
int32_t HelpUntilDone(btkThrJobBase* awaited);
// The counts of every thread that has scheduled or run jobs, added up.
btkThrJobStats btk_job_stats();
// Sets the shutdown flag: the workers end their loops and, once every one of them has, free their
// deques. Waits for that when workers were started. Jobs scheduled later run on the threads that help.
int32_t btk_job_shutdown();
// The scheduler's status: 33 before its module start has run, 0 after.
int32_t btk_job_scheduler_status();
// Processor cores, at least 2 and at most 129: the scheduler starts one worker fewer.
int32_t btk_job_worker_count();
