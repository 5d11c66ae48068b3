# Framework threads: states, joins and a run that throws.
ulmar_test(NAME asyncore_thread_test SOURCES tests/srcthreads/thread_test.cpp LIBS asyncore)
# Thread jobs on the work-stealing scheduler.
ulmar_test(NAME asyncore_jobs_test SOURCES tests/srcthreads/jobs_test.cpp LIBS asyncore)
# The scheduler's deque: order across pages and regions, page reuse, races for the last job.
ulmar_test(NAME asyncore_job_deque_test SOURCES tests/srcthreads/job_deque_test.cpp LIBS asyncore)
# The scheduler's shutdown: a process of its own, since the workers do not come back.
ulmar_test(NAME asyncore_jobs_shutdown_test SOURCES tests/srcthreads/jobs_shutdown_test.cpp LIBS asyncore OWN_PROGRAM)
