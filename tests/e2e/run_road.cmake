# Plays the whole game with the real binary from no saved file: the script is joined at test time
# from ROAD_DIR/start.part and ROAD_DIR/ROAD/levelNN.part (one part per level), then the trace and
# the saved record are checked.
#   PROGRAM, ARGS ('|'-separated; the script is WORKDIR/road.script, the save folder WORKDIR/save)
#   ROAD_DIR, ROAD, WORKDIR
#   GAMES        '~'-list: the level-game class of levels 1 to 20
#   SCORES       '~'-list: the score each level's score screen counts up and saves
#   STARS        '~'-list: the stars each level earns
#   EXPECT_COUNTS '~'-list of "REGEX=N" for this road: so many stdout lines match REGEX
#   TOTAL        the total the final screen shows (the sum of SCORES, given apart as a check)
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/check_common.cmake)

string(REPLACE "|" ";" args "${ARGS}")
foreach(v GAMES SCORES STARS EXPECT_COUNTS)
  string(REPLACE "~" ";" ${v} "${${v}}")
endforeach()
file(REMOVE_RECURSE "${WORKDIR}")
file(MAKE_DIRECTORY "${WORKDIR}/save")

file(READ "${ROAD_DIR}/start.part" script)
foreach(n RANGE 1 20)
  append_road_part(${n})
endforeach()
string(APPEND script "quit\n")
file(WRITE "${WORKDIR}/road.script" "${script}")

execute_process(COMMAND "${PROGRAM}" ${args}
                WORKING_DIRECTORY "${WORKDIR}"
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err
                TIMEOUT 600)
if(NOT "${status}" STREQUAL "0")
  fail("status ${status}, expected 0")
endif()
split_stdout()

# The states, exactly: one visit of every level game, each back to the map, then the final
# screen and the title.
set(want_states MainMenu IntroTipsSceen MapState)
foreach(g IN LISTS GAMES)
  list(APPEND want_states ${g} MapState)
endforeach()
list(APPEND want_states FinalScoreScreen MainMenu)
expect_states(want_states)

# In order, per level: its game, the score screen's save with the running total, the map, the
# walk's save (none after level 20: the map hands over to the final screen instead).
set(wanted "")
set(total 0)
set(count_up 0)
foreach(n RANGE 1 20)
  math(EXPR i "${n} - 1")
  list(GET GAMES ${i} g)
  list(GET SCORES ${i} s)
  math(EXPR total "${total} + ${s}")
  math(EXPR count_up "${count_up} + ${s} / 5")
  list(APPEND wanted "^[0-9]+ log level ${n}$" "^[0-9]+ state ${g}$" "^[0-9]+ save$"
       "^[0-9]+ log Score till Now is ${total}$" "^[0-9]+ state MapState$")
  if(n LESS 20)
    list(APPEND wanted "^[0-9]+ save$")
  endif()
endforeach()
if(NOT total EQUAL TOTAL)
  fail("the scores add up to ${total}, expected ${TOTAL}")
endif()
list(APPEND wanted "^[0-9]+ log Game Done, showing the final screen$" "^[0-9]+ state FinalScoreScreen$"
     "^[0-9]+ sound CheerFinal$" "^[0-9]+ log Final Score is ${total}$" "^[0-9]+ sound ButtonSfx$"
     "^[0-9]+ state MainMenu$")
file(WRITE "${WORKDIR}/wanted.txt" "")
foreach(re IN LISTS wanted)
  file(APPEND "${WORKDIR}/wanted.txt" "${re}\n")
endforeach()
expect_stdout_in_order("${WORKDIR}/wanted.txt")

# One score screen per level, each counting its own score up once (5 a frame); 20 saves of a
# better score and 19 of an unlock, and nothing else saved; no level without its interlude; no
# clock tick anywhere (every game answered in its first second); the road's own counts.
set(road_counts "^[0-9]+ save$=39" "^[0-9]+ log Score till Now is=20" "^[0-9]+ log Time Is Up$=20"
                "^[0-9]+ sound CountingSfx$=${count_up}" "^[0-9]+ sound GameOverSfx$=0"
                "^[0-9]+ sound ClockTickSfx$=0" "^[0-9]+ sound CheerFinal$=1" "^[0-9]+ log Final Score is=1"
                "not built yet=0" "^[0-9]+ log Game Done=1" ${EXPECT_COUNTS})
expect_counts(road_counts)

# The record at the end: every level's score and stars, all twenty unlocked, the flag at 20 and
# the total.
if(NOT EXISTS "${WORKDIR}/save/saved_data.json")
  fail("no saved record")
else()
  file(READ "${WORKDIR}/save/saved_data.json" saved)
  set(record_res "\"flag\": *20[.,}]" "\"score\": *${total}[.,}]")
  foreach(n RANGE 1 20)
    math(EXPR i "${n} - 1")
    list(GET SCORES ${i} s)
    list(GET STARS ${i} st)
    list(APPEND record_res "\"level_${n}_unlocked\": *true" "\"score${n}\": *${s}[.,}]"
         "\"starsCount${n}\": *${st}[.,}]")
  endforeach()
  expect_record(record_res "")
endif()

report_failures()
