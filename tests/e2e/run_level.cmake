# Plays one level with the real binary from a saved record the test writes, then checks the trace
# and the record the run saved.
#   PROGRAM, ARGS ('|'-separated; the save folder is WORKDIR/save), WORKDIR
#   UNLOCKED_UP_TO, FLAG     the record written before the run (no scores yet); without
#                            UNLOCKED_UP_TO the run starts with no record at all (a first start)
#   EXPECT_STDOUT_FILE       regexes, one a line, that lines of stdout must match in order
#   EXPECT_STATES            '~'-list: the "state" lines of the trace, exactly these in this order
#   EXPECT_COUNTS            '~'-list of "REGEX=N": so many stdout lines match REGEX
#   EXPECT_RECORD            '~'-list of regexes the saved record must match
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/check_common.cmake)

string(REPLACE "|" ";" args "${ARGS}")
foreach(v EXPECT_STATES EXPECT_COUNTS EXPECT_RECORD)
  string(REPLACE "~" ";" ${v} "${${v}}")
endforeach()
file(REMOVE_RECURSE "${WORKDIR}")
file(MAKE_DIRECTORY "${WORKDIR}/save")

if(DEFINED UNLOCKED_UP_TO)
  set(record "{")
  foreach(n RANGE 1 20)
    if(n LESS_EQUAL UNLOCKED_UP_TO)
      set(unlocked true)
    else()
      set(unlocked false)
    endif()
    string(APPEND record "\"level_${n}_unlocked\": ${unlocked}, \"score${n}\": 0.0, \"starsCount${n}\": 0.0, ")
  endforeach()
  string(APPEND record "\"flag\": ${FLAG}.0, \"score\": 0.0}")
  file(WRITE "${WORKDIR}/save/saved_data.json" "${record}")
endif()

execute_process(COMMAND "${PROGRAM}" ${args}
                WORKING_DIRECTORY "${WORKDIR}"
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err
                TIMEOUT 150)

if(NOT "${status}" STREQUAL "0")
  fail("status ${status}, expected 0")
endif()

split_stdout()

if(DEFINED EXPECT_STDOUT_FILE)
  expect_stdout_in_order("${EXPECT_STDOUT_FILE}")
endif()

if(DEFINED EXPECT_STATES)
  expect_states(EXPECT_STATES)
endif()

expect_counts(EXPECT_COUNTS)

file(READ "${WORKDIR}/save/saved_data.json" saved)
expect_record(EXPECT_RECORD "")

report_failures()
