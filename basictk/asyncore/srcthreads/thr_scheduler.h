// The job scheduler: runs thread jobs on N - 1 worker threads with work stealing. Every thread that
// schedules jobs owns a deque (newest first for itself, oldest first for thieves); a thread that waits
// for a job helps by running jobs itself.
#pragma once

#include <cstdint>

class btkThrJob;
class btkThrJobBase;

struct btkThrJobStats {
    int64_t jobsDone = 0;
    int64_t localJobsDone = 0;
    int64_t queuedJobs = 0;
    int64_t cancelledJobs = 0;
};

// Hands a new job to the calling thread's deque: 0; 160 when the job was not new; 112 without memory.
int32_t ScheduleJob(btkThrJob* job);
// Runs jobs on the calling thread until the awaited one is done.
int32_t HelpUntilDone(btkThrJobBase* awaited);
// The counts of every thread that has scheduled or run jobs, added up.
btkThrJobStats btk_job_stats();
// Processor cores, at least 2 and at most 129: the scheduler starts one worker fewer.
int32_t btk_job_worker_count();
