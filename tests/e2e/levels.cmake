# End-to-end runs of single levels, from the map back to the map (included by game/CMakeLists.txt,
# which defines the zelvo target and the packaged asset folder).
set(levels_e2e ${CMAKE_CURRENT_LIST_DIR})
foreach(scale 1 2)
  set(name e2e.game.level2.scale${scale})
  add_test(NAME ${name}
           COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:zelvo>
                   "-DARGS=--headless|--scale|${scale}|--seed|2|--assets|${zelvo_assets_dir}|--save-dir|save|--script|${levels_e2e}/level2.script|--trace|-"
                   -DWORKDIR=${CMAKE_CURRENT_BINARY_DIR}/e2e/${name}
                   -DUNLOCKED_UP_TO=2 -DFLAG=2
                   -DEXPECT_STDOUT_FILE=${levels_e2e}/level2.expected
                   "-DEXPECT_STATES=MainMenu~IntroTipsSceen~MapState~LevelLizzardScreen~MapState"
                   "-DEXPECT_COUNTS=^[0-9]+ save$=2~^[0-9]+ sound CorrectSfx$=2~^[0-9]+ sound (FallingRock|WrongAnswer|ClockTickSfx|GameOverSfx)$=0~^[0-9]+ sound CountingSfx$=200"
                   "-DEXPECT_RECORD=\"level_3_unlocked\": *true~\"flag\": *3[.,}]~\"score2\": *1000[.,}]~\"starsCount2\": *5[.,}]~\"level_4_unlocked\": *false"
                   -P ${levels_e2e}/run_level.cmake)
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "SDL_AUDIODRIVER=dummy;SDL_VIDEODRIVER=dummy"
                                          TIMEOUT 180)

  # Level 5: the true/false question right (x2), the eagle game right at "15" (5 stars, 1000).
  set(name e2e.game.level5.scale${scale})
  add_test(NAME ${name}
           COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:zelvo>
                   "-DARGS=--headless|--scale|${scale}|--seed|1|--assets|${zelvo_assets_dir}|--save-dir|save|--script|${levels_e2e}/level5.script|--trace|-"
                   -DWORKDIR=${CMAKE_CURRENT_BINARY_DIR}/e2e/${name}
                   -DUNLOCKED_UP_TO=5 -DFLAG=5
                   -DEXPECT_STDOUT_FILE=${levels_e2e}/level5.expected
                   "-DEXPECT_STATES=MainMenu~IntroTipsSceen~MapState~LevelEagleScreen2~MapState"
                   "-DEXPECT_COUNTS=^[0-9]+ save$=2~^[0-9]+ sound CorrectSfx$=2~^[0-9]+ sound StarfishFoundSfx$=3~^[0-9]+ sound (WrongAnswer|ClockTickSfx|GameOverSfx|GoatLose)$=0~^[0-9]+ sound CountingSfx$=200"
                   "-DEXPECT_RECORD=\"level_6_unlocked\": *true~\"flag\": *6[.,}]~\"score5\": *1000[.,}]~\"starsCount5\": *5[.,}]~\"score\": *1000[.,}]~\"level_7_unlocked\": *false"
                   -P ${levels_e2e}/run_level.cmake)
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "SDL_AUDIODRIVER=dummy;SDL_VIDEODRIVER=dummy"
                                          TIMEOUT 180)

  # Level 10: the two-choice question wrong (x1), the eagle game right at "8" (3 stars, 300).
  set(name e2e.game.level10.scale${scale})
  add_test(NAME ${name}
           COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:zelvo>
                   "-DARGS=--headless|--scale|${scale}|--seed|1|--assets|${zelvo_assets_dir}|--save-dir|save|--script|${levels_e2e}/level10.script|--trace|-"
                   -DWORKDIR=${CMAKE_CURRENT_BINARY_DIR}/e2e/${name}
                   -DUNLOCKED_UP_TO=10 -DFLAG=10
                   -DEXPECT_STDOUT_FILE=${levels_e2e}/level10.expected
                   "-DEXPECT_STATES=MainMenu~IntroTipsSceen~MapState~LevelEagleScreen3~MapState"
                   "-DEXPECT_COUNTS=^[0-9]+ save$=2~^[0-9]+ sound CorrectSfx$=1~^[0-9]+ sound WrongAnswer$=1~^[0-9]+ sound ClockTickSfx$=7~^[0-9]+ sound (GameOverSfx|GoatLose)$=0~^[0-9]+ sound CountingSfx$=60"
                   "-DEXPECT_RECORD=\"level_11_unlocked\": *true~\"flag\": *11[.,}]~\"score10\": *300[.,}]~\"starsCount10\": *3[.,}]~\"score\": *300[.,}]~\"level_12_unlocked\": *false"
                   -P ${levels_e2e}/run_level.cmake)
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "SDL_AUDIODRIVER=dummy;SDL_VIDEODRIVER=dummy"
                                          TIMEOUT 180)
endforeach()

# Level 4: its true/false question, then the matching game, back to the map.
foreach(scale 1 2)
  set(name e2e.game.level4.scale${scale})
  add_test(NAME ${name}
           COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:zelvo>
                   "-DARGS=--headless|--scale|${scale}|--seed|4|--assets|${zelvo_assets_dir}|--save-dir|save|--script|${levels_e2e}/level4.script|--trace|-"
                   -DWORKDIR=${CMAKE_CURRENT_BINARY_DIR}/e2e/${name}
                   -DUNLOCKED_UP_TO=4 -DFLAG=4
                   -DEXPECT_STDOUT_FILE=${levels_e2e}/level4.expected
                   "-DEXPECT_STATES=MainMenu~IntroTipsSceen~MapState~LevelMatchingScreen~MapState"
                   "-DEXPECT_COUNTS=^[0-9]+ save$=2~^[0-9]+ sound CorrectSfx$=4~^[0-9]+ sound (WrongAnswer|ClockTickSfx|GameOverSfx)$=0~^[0-9]+ sound CountingSfx$=200"
                   "-DEXPECT_RECORD=\"level_5_unlocked\": *true~\"flag\": *5[.,}]~\"score4\": *1000[.,}]~\"starsCount4\": *5[.,}]~\"level_6_unlocked\": *false"
                   -P ${levels_e2e}/run_level.cmake)
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "SDL_AUDIODRIVER=dummy;SDL_VIDEODRIVER=dummy"
                                          TIMEOUT 180)
endforeach()
# Level 17 from the map back to the map: the picture puzzle with three right tries (x3), then the
# lizard game (tests/e2e/level17.script says how).
foreach(scale 1 2)
  set(name e2e.game.level17.scale${scale})
  add_test(NAME ${name}
           COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:zelvo>
                   "-DARGS=--headless|--scale|${scale}|--seed|17|--assets|${zelvo_assets_dir}|--save-dir|save|--script|${levels_e2e}/level17.script|--trace|-"
                   -DWORKDIR=${CMAKE_CURRENT_BINARY_DIR}/e2e/${name}
                   -DUNLOCKED_UP_TO=17 -DFLAG=17
                   -DEXPECT_STDOUT_FILE=${levels_e2e}/level17.expected
                   "-DEXPECT_STATES=MainMenu~IntroTipsSceen~MapState~LevelLizzardScreen4~MapState"
                   "-DEXPECT_COUNTS=^[0-9]+ save$=2~^[0-9]+ sound CorrectSfx$=4~^[0-9]+ sound ClapCorrect$=1~^[0-9]+ sound (FallingRock|WrongAnswer|ClockTickSfx|GameOverSfx)$=0~^[0-9]+ sound CountingSfx$=300"
                   "-DEXPECT_RECORD=\"level_18_unlocked\": *true~\"flag\": *18[.,}]~\"score17\": *1500[.,}]~\"starsCount17\": *5[.,}]~\"level_19_unlocked\": *false"
                   -P ${levels_e2e}/run_level.cmake)
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "SDL_AUDIODRIVER=dummy;SDL_VIDEODRIVER=dummy"
                                          TIMEOUT 180)
endforeach()

# Level 20: its footprint question, then the map-matching game, its score screen, Next and the
# final screen.
foreach(scale 1 2)
  set(name e2e.game.level20.scale${scale})
  add_test(NAME ${name}
           COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:zelvo>
                   "-DARGS=--headless|--scale|${scale}|--seed|20|--assets|${zelvo_assets_dir}|--save-dir|save|--script|${levels_e2e}/level20.script|--trace|-"
                   -DWORKDIR=${CMAKE_CURRENT_BINARY_DIR}/e2e/${name}
                   -DUNLOCKED_UP_TO=20 -DFLAG=20
                   -DEXPECT_STDOUT_FILE=${levels_e2e}/level20.expected
                   "-DEXPECT_STATES=MainMenu~IntroTipsSceen~MapState~LevelMatchingMap20~MapState~FinalScoreScreen"
                   "-DEXPECT_COUNTS=^[0-9]+ save$=1~^[0-9]+ sound CorrectSfx$=9~^[0-9]+ sound (WrongAnswer|ClockTickSfx|GameOverSfx)$=0~^[0-9]+ sound CountingSfx$=320~^[0-9]+ sound CheerFinal$=1"
                   "-DEXPECT_RECORD=\"score20\": *1600[.,}]~\"starsCount20\": *4[.,}]~\"score\": *1600[.,}]"
                   -P ${levels_e2e}/run_level.cmake)
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "SDL_AUDIODRIVER=dummy;SDL_VIDEODRIVER=dummy"
                                          TIMEOUT 180)
endforeach()

# Level 1 from a first start: no saved record, the title and the how-to-play pages, the province
# question and the eagle game right, back on the map with level 2 unlocked.
foreach(scale 1 2)
  set(name e2e.game.level1.scale${scale})
  add_test(NAME ${name}
           COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:zelvo>
                   "-DARGS=--headless|--scale|${scale}|--seed|1|--assets|${zelvo_assets_dir}|--save-dir|save|--script|${levels_e2e}/level1.script|--trace|-"
                   -DWORKDIR=${CMAKE_CURRENT_BINARY_DIR}/e2e/${name}
                   -DEXPECT_STDOUT_FILE=${levels_e2e}/level1.expected
                   "-DEXPECT_STATES=MainMenu~IntroTipsSceen~MapState~LevelEagleScreen~MapState"
                   "-DEXPECT_COUNTS=^[0-9]+ save$=2~^[0-9]+ sound CorrectSfx$=2~^[0-9]+ sound ClapCorrect$=1~^[0-9]+ sound (WrongAnswer|ClockTickSfx|GameOverSfx|GoatLose)$=0~^[0-9]+ sound CountingSfx$=200"
                   "-DEXPECT_RECORD=\"level_2_unlocked\": *true~\"flag\": *2[.,}]~\"score1\": *1000[.,}]~\"starsCount1\": *5[.,}]~\"score\": *1000[.,}]~\"level_3_unlocked\": *false"
                   -P ${levels_e2e}/run_level.cmake)
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "SDL_AUDIODRIVER=dummy;SDL_VIDEODRIVER=dummy"
                                          TIMEOUT 180)
endforeach()
