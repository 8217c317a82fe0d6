# Shared by the end-to-end check scripts: collecting failures and reading a run's stdout.

set(failed "")
macro(fail why)
  string(APPEND failed "${why}\n")
endmacro()

# out_lines: the lines of `out` as a list (semicolons inside lines kept).
macro(split_stdout)
  string(REGEX REPLACE "\n$" "" out_trimmed "${out}")
  string(REPLACE ";" "\\;" out_escaped "${out_trimmed}")
  string(REPLACE "\n" ";" out_lines "${out_escaped}")
endmacro()

# Every regex of the file (one a line) must match a line of stdout, in that order.
macro(expect_stdout_in_order file)
  file(STRINGS "${file}" wanted)
  set(rest ${out_lines})
  foreach(re IN LISTS wanted)
    set(found FALSE)
    while(rest)
      list(POP_FRONT rest line)
      if(line MATCHES "${re}")
        set(found TRUE)
        break()
      endif()
    endwhile()
    if(NOT found)
      fail("no stdout line (in order) matches '${re}'")
    endif()
  endforeach()
endmacro()

macro(report_failures)
  if(failed)
    message(FATAL_ERROR "${PROGRAM} ${args}\n${failed}--- stdout:\n${out}--- stderr:\n${err}")
  endif()
endmacro()
