# Runs one program and checks its status, standard output, standard error and a PNG it wrote.
#   PROGRAM, ARGS ('|'-separated), WORKDIR
#   EXPECT_STATUS         the exit status
#   EXPECT_STDOUT_FILE    a file of regexes, one a line, that lines of stdout must match in order
#   REJECT_STDOUT         a regex no stdout line may match
#   EXPECT_STDERR         a regex; stderr must be exactly one line and match it
#   PNG, PNG_SIZE (WxH)   a PNG the run must have written in WORKDIR, and its size
#   EXPECT_FILE           another file (relative to WORKDIR) the run must have written
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/check_common.cmake)

string(REPLACE "|" ";" args "${ARGS}")
file(REMOVE_RECURSE "${WORKDIR}")
file(MAKE_DIRECTORY "${WORKDIR}")
execute_process(COMMAND "${PROGRAM}" ${args}
                WORKING_DIRECTORY "${WORKDIR}"
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err
                TIMEOUT 120)

if(NOT "${status}" STREQUAL "${EXPECT_STATUS}")
  fail("status ${status}, expected ${EXPECT_STATUS}")
endif()

split_stdout()

if(DEFINED EXPECT_STDOUT_FILE)
  expect_stdout_in_order("${EXPECT_STDOUT_FILE}")
endif()

if(DEFINED REJECT_STDOUT)
  foreach(line IN LISTS out_lines)
    if(line MATCHES "${REJECT_STDOUT}")
      fail("stdout line '${line}' should not be there")
    endif()
  endforeach()
endif()

if(DEFINED EXPECT_STDERR)
  string(REGEX REPLACE "\n$" "" err_trimmed "${err}")
  if(err_trimmed MATCHES "\n" OR err_trimmed STREQUAL "")
    fail("stderr should be one line, got:\n${err}")
  elseif(NOT err_trimmed MATCHES "${EXPECT_STDERR}")
    fail("stderr '${err_trimmed}' does not match '${EXPECT_STDERR}'")
  endif()
endif()

if(DEFINED PNG)
  set(png "${WORKDIR}/${PNG}")
  if(NOT EXISTS "${png}")
    fail("${PNG} was not written")
  else()
    file(READ "${png}" head LIMIT 24 HEX)
    string(SUBSTRING "${head}" 0 16 signature)
    string(SUBSTRING "${head}" 32 8 wHex)
    string(SUBSTRING "${head}" 40 8 hHex)
    math(EXPR w "0x${wHex}")
    math(EXPR h "0x${hHex}")
    if(NOT signature STREQUAL "89504e470d0a1a0a")
      fail("${PNG} is not a PNG")
    elseif(NOT "${w}x${h}" STREQUAL "${PNG_SIZE}")
      fail("${PNG} is ${w}x${h}, expected ${PNG_SIZE}")
    endif()
  endif()
endif()

if(DEFINED EXPECT_FILE AND NOT EXISTS "${WORKDIR}/${EXPECT_FILE}")
  fail("${EXPECT_FILE} was not written")
endif()

report_failures()
