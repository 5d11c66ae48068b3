#include "basictk/asyncore/srcthreads/thr_jobs.h"
#include "basictk/asyncore/srcthreads/thr_scheduler.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

std::atomic<int> on_other_threads{0};
std::thread::id helper;
void note_thread(void*) {
    if (std::this_thread::get_id() != helper) {
        ++on_other_threads;
    }
}

// Before the shutdown the workers take jobs; after it, every job runs on the thread that helps.
TEST(JobScheduler, AfterTheShutdownOnlyTheHelpingThreadRunsJobs) {
    helper = std::this_thread::get_id();
    btkThrRootJob root;
    struct Case {
        const char* what;
        bool shutDown;
    };
    for (const Case c : {Case{"workers serving", false}, Case{"workers shut down", true}}) {
        if (c.shutDown) {
            EXPECT_EQ(btk_job_shutdown(), 0);
        }
        on_other_threads = 0;
        std::vector<btkThrJob*> jobs;
        for (int i = 0; i < 2000; ++i) {
            jobs.push_back(root.Spawn(&note_thread, nullptr, nullptr, nullptr, nullptr));
        }
        if (!c.shutDown) {
            // Give the workers a chance at the queue before this thread helps.
            while (on_other_threads.load() == 0) {
                std::this_thread::yield();
            }
        }
        for (btkThrJob* job : jobs) {
            job->HelpUntilDone();
            EXPECT_EQ(job->State(), btkJob::kDone) << c.what;
            job->Release();
        }
        if (c.shutDown) {
            EXPECT_EQ(on_other_threads.load(), 0) << c.what;
        } else {
            EXPECT_GT(on_other_threads.load(), 0) << c.what;
        }
    }
}

} // namespace
