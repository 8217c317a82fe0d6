# The real binary killed at random moments around its saves (KillDuringSavesTest.cpp): the
# record is never torn and killed saves leave no temporary files once the game starts again.
# Fewer kills under the sanitizers, where every run is several times slower.
add_executable(e2e_kill_tests ${CMAKE_CURRENT_LIST_DIR}/KillDuringSavesTest.cpp)
target_link_libraries(e2e_kill_tests PRIVATE GTest::gtest_main nlohmann_json::nlohmann_json)
if(CMAKE_CXX_FLAGS MATCHES "sanitize")
  set(kill_count 100)
else()
  set(kill_count 300)
endif()
target_compile_definitions(e2e_kill_tests PRIVATE ZELVO_BIN="$<TARGET_FILE:zelvo>"
                           ZELVO_ASSETS_DIR="${zelvo_assets_dir}"
                           LEVEL2_SCRIPT="${CMAKE_CURRENT_LIST_DIR}/../level2.script"
                           SCRATCH_DIR="${CMAKE_CURRENT_BINARY_DIR}/e2e" KILLS=${kill_count})
add_dependencies(e2e_kill_tests zelvo)
gtest_discover_tests(e2e_kill_tests PROPERTIES ENVIRONMENT "SDL_AUDIODRIVER=dummy;SDL_VIDEODRIVER=dummy"
                     TIMEOUT 300 DISCOVERY_TIMEOUT 60)
