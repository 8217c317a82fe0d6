# The whole game from no saved file to the final screen, twice (included by game/CMakeLists.txt):
# every interlude answered right (x2 or x3), and every interlude answered wrong (x1 throughout).
# Every level game is answered right in its first second (5 stars; level 20 eight pairs, 4 stars).
# The script is joined from start.part and one part per level (right/ or wrong/levelNN.part),
# each saying what it answers. The run is seeded (--seed 14): the answer games' right answers are
# tapped by their text wherever the deal put them; the matching boards' slots and level 20's
# footprint are as that seed deals them on each road.
set(road_dir ${CMAKE_CURRENT_LIST_DIR})
set(road_games "LevelEagleScreen~LevelLizzardScreen~LevelGoatScreen~LevelMatchingScreen~LevelEagleScreen2~LevelGoatScreen2~LevelMatchingScreen2~LevelLizzardScreen2~LevelGoatScreen3~LevelEagleScreen3~Level11GoatScreen6~LevelLizzardScreen3~LevelGoatScreen4~LevelMatchingScreen4~LevelEagleScreen4~LevelMatchingScreen5~LevelLizzardScreen4~LevelGoatScreen5~LevelMatchingScreen6~LevelMatchingMap20")
set(road_stars "5~5~5~5~5~5~5~5~5~5~5~5~5~5~5~5~5~5~5~4")
# Right: the picture puzzles (3, 6, 9, 11, 17) and matching interludes (13, 18) three pairs of
# three, x3 (1500); every quiz and the province map x2 (1000); level 20 800 x 2.
set(road_right_scores "1000~1000~1500~1000~1000~1500~1000~1000~1500~1000~1500~1000~1500~1000~1000~1000~1500~1500~1000~1600")
# Wrong: x1 throughout, 500 a level and 800 for level 20.
set(road_wrong_scores "500~500~500~500~500~500~500~500~500~500~500~500~500~500~500~500~500~500~500~800")
# Every try of the road by its sound. Right: each quiz and the province map plays "CorrectSfx"
# and "ClapCorrect" (13), each graded interlude "ClapCorrect" once (7) and "CorrectSfx" for each
# of its three right tries (21); the games 14 right answers, 15 right pairs and 8 on level 20.
# Wrong: "WrongAnswer" for each single result (13) and each of the graded interludes' 21 tries;
# the games as on the right road. No goat game is lost on either road.
set(road_right_counts "^[0-9]+ sound ClapCorrect$=20~^[0-9]+ sound CorrectSfx$=71~^[0-9]+ sound (WrongAnswer|GoatLose)$=0")
set(road_wrong_counts "^[0-9]+ sound ClapCorrect$=0~^[0-9]+ sound CorrectSfx$=37~^[0-9]+ sound WrongAnswer$=34~^[0-9]+ sound GoatLose$=0")
foreach(road right wrong)
  if(road STREQUAL "right")
    set(scores ${road_right_scores})
    set(counts ${road_right_counts})
    set(total 24100)
  else()
    set(scores ${road_wrong_scores})
    set(counts ${road_wrong_counts})
    set(total 10300)
  endif()
  foreach(scale 1 2)
    set(name e2e.game.road.${road}.scale${scale})
    add_test(NAME ${name}
             COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:zelvo>
                     "-DARGS=--headless|--scale|${scale}|--seed|14|--assets|${zelvo_assets_dir}|--save-dir|save|--script|road.script|--trace|-"
                     -DROAD_DIR=${road_dir} -DROAD=${road} -DWORKDIR=${CMAKE_CURRENT_BINARY_DIR}/e2e/${name}
                     "-DGAMES=${road_games}" "-DSCORES=${scores}" "-DSTARS=${road_stars}" "-DEXPECT_COUNTS=${counts}"
                     -DTOTAL=${total}
                     -P ${CMAKE_SOURCE_DIR}/tests/e2e/run_road.cmake)
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "SDL_AUDIODRIVER=dummy;SDL_VIDEODRIVER=dummy"
                                            TIMEOUT 900)
  endforeach()
  # The record after each of levels 1 to 19, at scale 1 (the record does not depend on the scale,
  # and the whole road at both scales checks it after level 20).
  set(name e2e.game.road.${road}.records)
  add_test(NAME ${name}
           COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:zelvo>
                   "-DARGS=--headless|--scale|1|--seed|14|--assets|${zelvo_assets_dir}|--save-dir|save|--script|road.script|--trace|-"
                   -DROAD_DIR=${road_dir} -DROAD=${road} -DWORKDIR=${CMAKE_CURRENT_BINARY_DIR}/e2e/${name}
                   "-DSCORES=${scores}" "-DSTARS=${road_stars}"
                   -P ${CMAKE_SOURCE_DIR}/tests/e2e/run_road_records.cmake)
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "SDL_AUDIODRIVER=dummy;SDL_VIDEODRIVER=dummy"
                                          TIMEOUT 1800)
endforeach()
