# Runs one fuzz target from its seeds with a fresh corpus folder, so that every run of the test
# starts from the same inputs.  -DTARGET=... -DCORPUS=... -DARGS=a|b|c
file(REMOVE_RECURSE "${CORPUS}")
file(MAKE_DIRECTORY "${CORPUS}")
string(REPLACE "|" ";" args "${ARGS}")
execute_process(COMMAND "${TARGET}" ${args} "${CORPUS}" ${SEEDS} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${TARGET} stopped with status ${status}")
endif()
