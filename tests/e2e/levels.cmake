# End-to-end runs of single levels, from the map back to the map (included by game/CMakeLists.txt,
# which defines the zelvo target and the packaged asset folder).
set(levels_e2e ${CMAKE_CURRENT_LIST_DIR})

# zelvo_level_e2e(LEVEL SEED [UNLOCKED N] STATES ... COUNTS ... RECORD ...): tests/e2e/levelLEVEL.script
# at both scales, checked by run_level.cmake against levelLEVEL.expected; UNLOCKED N writes a record
# with levels 1..N open and the flag at N first (none: a first start with no saved file).
function(zelvo_level_e2e level seed)
  cmake_parse_arguments(E "" "UNLOCKED;STATES;COUNTS;RECORD" "" ${ARGN})
  set(record_args)
  if(E_UNLOCKED)
    set(record_args -DUNLOCKED_UP_TO=${E_UNLOCKED} -DFLAG=${E_UNLOCKED})
  endif()
  foreach(scale 1 2)
    set(name e2e.game.level${level}.scale${scale})
    add_test(NAME ${name}
             COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:zelvo>
                     "-DARGS=--headless|--scale|${scale}|--seed|${seed}|--assets|${zelvo_assets_dir}|--save-dir|save|--script|${levels_e2e}/level${level}.script|--trace|-"
                     -DWORKDIR=${CMAKE_CURRENT_BINARY_DIR}/e2e/${name}
                     ${record_args}
                     -DEXPECT_STDOUT_FILE=${levels_e2e}/level${level}.expected
                     "-DEXPECT_STATES=${E_STATES}" "-DEXPECT_COUNTS=${E_COUNTS}" "-DEXPECT_RECORD=${E_RECORD}"
                     -P ${levels_e2e}/run_level.cmake)
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "SDL_AUDIODRIVER=dummy;SDL_VIDEODRIVER=dummy"
                                            TIMEOUT 180)
  endforeach()
endfunction()

# Level 2: the true/false question right (x2), the lizard game right at "15" (5 stars, 1000).
zelvo_level_e2e(2 2 UNLOCKED 2
  STATES "MainMenu~IntroTipsSceen~MapState~LevelLizzardScreen~MapState"
  COUNTS "^[0-9]+ save$=2~^[0-9]+ sound CorrectSfx$=2~^[0-9]+ sound (FallingRock|WrongAnswer|ClockTickSfx|GameOverSfx)$=0~^[0-9]+ sound CountingSfx$=200"
  RECORD "\"level_3_unlocked\": *true~\"flag\": *3[.,}]~\"score2\": *1000[.,}]~\"starsCount2\": *5[.,}]~\"level_4_unlocked\": *false")

# Level 5: the true/false question right (x2), the eagle game right at "15" (5 stars, 1000).
zelvo_level_e2e(5 1 UNLOCKED 5
  STATES "MainMenu~IntroTipsSceen~MapState~LevelEagleScreen2~MapState"
  COUNTS "^[0-9]+ save$=2~^[0-9]+ sound CorrectSfx$=2~^[0-9]+ sound StarfishFoundSfx$=3~^[0-9]+ sound (WrongAnswer|ClockTickSfx|GameOverSfx|GoatLose)$=0~^[0-9]+ sound CountingSfx$=200"
  RECORD "\"level_6_unlocked\": *true~\"flag\": *6[.,}]~\"score5\": *1000[.,}]~\"starsCount5\": *5[.,}]~\"score\": *1000[.,}]~\"level_7_unlocked\": *false")

# Level 10: the two-choice question wrong (x1), the eagle game right at "8" (3 stars, 300).
zelvo_level_e2e(10 1 UNLOCKED 10
  STATES "MainMenu~IntroTipsSceen~MapState~LevelEagleScreen3~MapState"
  COUNTS "^[0-9]+ save$=2~^[0-9]+ sound CorrectSfx$=1~^[0-9]+ sound WrongAnswer$=1~^[0-9]+ sound ClockTickSfx$=7~^[0-9]+ sound (GameOverSfx|GoatLose)$=0~^[0-9]+ sound CountingSfx$=60"
  RECORD "\"level_11_unlocked\": *true~\"flag\": *11[.,}]~\"score10\": *300[.,}]~\"starsCount10\": *3[.,}]~\"score\": *300[.,}]~\"level_12_unlocked\": *false")

# Level 4: its true/false question, then the matching game, back to the map.
zelvo_level_e2e(4 4 UNLOCKED 4
  STATES "MainMenu~IntroTipsSceen~MapState~LevelMatchingScreen~MapState"
  COUNTS "^[0-9]+ save$=2~^[0-9]+ sound CorrectSfx$=4~^[0-9]+ sound (WrongAnswer|ClockTickSfx|GameOverSfx)$=0~^[0-9]+ sound CountingSfx$=200"
  RECORD "\"level_5_unlocked\": *true~\"flag\": *5[.,}]~\"score4\": *1000[.,}]~\"starsCount4\": *5[.,}]~\"level_6_unlocked\": *false")

# Level 17 from the map back to the map: the picture puzzle with three right tries (x3), then the
# lizard game (tests/e2e/level17.script says how).
zelvo_level_e2e(17 17 UNLOCKED 17
  STATES "MainMenu~IntroTipsSceen~MapState~LevelLizzardScreen4~MapState"
  COUNTS "^[0-9]+ save$=2~^[0-9]+ sound CorrectSfx$=4~^[0-9]+ sound ClapCorrect$=1~^[0-9]+ sound (FallingRock|WrongAnswer|ClockTickSfx|GameOverSfx)$=0~^[0-9]+ sound CountingSfx$=300"
  RECORD "\"level_18_unlocked\": *true~\"flag\": *18[.,}]~\"score17\": *1500[.,}]~\"starsCount17\": *5[.,}]~\"level_19_unlocked\": *false")

# Level 20: its footprint question, then the map-matching game, its score screen, Next and the
# final screen.
zelvo_level_e2e(20 20 UNLOCKED 20
  STATES "MainMenu~IntroTipsSceen~MapState~LevelMatchingMap20~MapState~FinalScoreScreen"
  COUNTS "^[0-9]+ save$=1~^[0-9]+ sound CorrectSfx$=9~^[0-9]+ sound (WrongAnswer|ClockTickSfx|GameOverSfx)$=0~^[0-9]+ sound CountingSfx$=320~^[0-9]+ sound CheerFinal$=1"
  RECORD "\"score20\": *1600[.,}]~\"starsCount20\": *4[.,}]~\"score\": *1600[.,}]")

# Level 1 from a first start: no saved record, the title and the how-to-play pages, the province
# question and the eagle game right, back on the map with level 2 unlocked.
zelvo_level_e2e(1 1
  STATES "MainMenu~IntroTipsSceen~MapState~LevelEagleScreen~MapState"
  COUNTS "^[0-9]+ save$=2~^[0-9]+ sound CorrectSfx$=2~^[0-9]+ sound ClapCorrect$=1~^[0-9]+ sound (WrongAnswer|ClockTickSfx|GameOverSfx|GoatLose)$=0~^[0-9]+ sound CountingSfx$=200"
  RECORD "\"level_2_unlocked\": *true~\"flag\": *2[.,}]~\"score1\": *1000[.,}]~\"starsCount1\": *5[.,}]~\"score\": *1000[.,}]~\"level_3_unlocked\": *false")
