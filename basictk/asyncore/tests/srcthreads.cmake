# Framework threads: states, joins and a run that throws.
ulmar_test(NAME asyncore_thread_test SOURCES tests/srcthreads/thread_test.cpp LIBS asyncore)
# Thread jobs on the work-stealing scheduler.
ulmar_test(NAME asyncore_jobs_test SOURCES tests/srcthreads/jobs_test.cpp LIBS asyncore)
