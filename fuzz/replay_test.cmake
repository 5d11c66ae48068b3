# Replays a corpus (cmake -DPROGRAM=... -DCORPUS=... -DWORK=... -P replay_test.cmake) with the temporary,
# runtime and registry folders in the test's own scratch folder, as every test has them, and fails when
# the replay fails or leaves anything in its temporary folder.
set(tmp ${WORK}/tmp)
file(REMOVE_RECURSE ${tmp})
file(MAKE_DIRECTORY ${tmp} ${WORK}/run ${WORK}/registry)
set(ENV{TMPDIR} ${tmp})
set(ENV{XDG_RUNTIME_DIR} ${WORK}/run)
set(ENV{ULMAR_REGISTRY_DIR} ${WORK}/registry)
execute_process(COMMAND ${PROGRAM} ${CORPUS} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the replay failed: ${status}")
endif()
file(GLOB left LIST_DIRECTORIES true ${tmp}/*)
if(left)
  message(FATAL_ERROR "the replay left behind in its temporary folder: ${left}")
endif()
