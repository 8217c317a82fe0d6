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
