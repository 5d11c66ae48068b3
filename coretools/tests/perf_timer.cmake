# One run with the defaults, one with fine granularity and a profiling agent named: the
# catalogue and the agent's state are decided once per process.
ulmar_test(NAME coretools_perf_timer_test SOURCES tests/core/perf_timer_test.cpp LIBS coretools)
ulmar_test(NAME coretools_perf_timer_agent_test SOURCES tests/core/perf_timer_test.cpp LIBS coretools
           ENV PERF_GRANULARITY=FINE PSM_AGENTNAME=probe)
