# Native build: platform backends, the game, the executable, tests and benchmarks.

find_package(SQLite3 REQUIRED)
find_package(Threads REQUIRED)
# HTTP for the analytics outbox's sending (platform) and the collector (cmake/Collector.cmake).
find_package(PkgConfig REQUIRED)
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)

file(GLOB_RECURSE RD_PLATFORM_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/platform/native/*.cpp
  ${CMAKE_SOURCE_DIR}/platform/shared/*.cpp)
if(RD_PLATFORM_SOURCES)
  add_library(rd_platform STATIC ${RD_PLATFORM_SOURCES})
  target_link_libraries(rd_platform PUBLIC rd_engine SQLite::SQLite3 Threads::Threads
    PkgConfig::HTTPLIB)
else()
  add_library(rd_platform INTERFACE)
  target_link_libraries(rd_platform INTERFACE rd_engine SQLite::SQLite3 Threads::Threads)
endif()
include(${CMAKE_SOURCE_DIR}/cmake/NativeMedia.cmake OPTIONAL)

file(GLOB_RECURSE RD_GAME_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/game/*.cpp)
add_library(rd_game STATIC ${RD_GAME_SOURCES})
target_link_libraries(rd_game PUBLIC rd_engine)

add_executable(riderduel ${CMAKE_SOURCE_DIR}/platform/main.cpp)
target_link_libraries(riderduel PRIVATE rd_game rd_platform)
# The assets root is found next to the executable: link it there.
add_custom_command(TARGET riderduel POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E create_symlink ${CMAKE_SOURCE_DIR}/assets $<TARGET_FILE_DIR:riderduel>/assets)

# Duels one after another in one process, sampling memory and live objects: a leak shows.
add_executable(soak ${CMAKE_SOURCE_DIR}/tools/soak/soak.cpp)
target_link_libraries(soak PRIVATE rd_game rd_platform)
target_compile_definitions(soak PRIVATE RD_SOURCE_DIR="${CMAKE_SOURCE_DIR}")

# The store killed mid-burst again and again: every acknowledged change checked, the file too.
add_executable(store_kill ${CMAKE_SOURCE_DIR}/tools/store_kill/store_kill.cpp)
target_link_libraries(store_kill PRIVATE rd_platform)

# The real game killed on a scripted road again and again: every durable change checked, the file
# too, and no unlock paid once and given twice.
add_executable(game_kill ${CMAKE_SOURCE_DIR}/tools/game_kill/game_kill.cpp)
target_link_libraries(game_kill PRIVATE rd_game rd_platform)
target_compile_definitions(game_kill PRIVATE RD_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
add_dependencies(game_kill riderduel)

# Plays every level headless with random and searched poses and prints wins / losses / draws.
add_executable(pose_table ${CMAKE_SOURCE_DIR}/tools/pose_table/pose_table.cpp)
target_link_libraries(pose_table PRIVATE rd_game rd_platform)

# The rewards screens opened by keys over a duel scene (pictures, looking at them).
add_executable(rewards_shots ${CMAKE_SOURCE_DIR}/tools/rewards_shots/rewards_shots.cpp)
target_link_libraries(rewards_shots PRIVATE rd_game rd_platform)
target_compile_definitions(rewards_shots PRIVATE RD_SOURCE_DIR="${CMAKE_SOURCE_DIR}")

enable_testing()
find_package(GTest REQUIRED)
include(GoogleTest)

function(rd_add_tests dir)
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${dir}/test_*.cpp)
  foreach(src ${tests})
    get_filename_component(name ${src} NAME_WE)
    set(target ${dir}_${name})
    add_executable(${target} ${src})
    target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
    target_link_libraries(${target} PRIVATE rd_game rd_platform GTest::gtest_main)
    target_compile_definitions(${target} PRIVATE
      RD_SOURCE_DIR="${CMAKE_SOURCE_DIR}" RD_SHARED_TESTDATA="${CMAKE_SOURCE_DIR}/../shared/testdata")
    gtest_discover_tests(${target} TEST_PREFIX "${dir}." DISCOVERY_TIMEOUT 60
      PROPERTIES ENVIRONMENT "ALSOFT_DRIVERS=null;SDL_AUDIODRIVER=dummy")
  endforeach()
endfunction()
rd_add_tests(engine)
rd_add_tests(game)

# The source folders depend one way (the order stands in README.md's Layout section).
add_test(NAME layering.include_order COMMAND python3 ${CMAKE_SOURCE_DIR}/tools/check_layers.py
  --root ${CMAKE_SOURCE_DIR})
add_test(NAME layering.check_finds_planted_faults
  COMMAND python3 ${CMAKE_SOURCE_DIR}/tools/check_layers.py --self-test)
# The generators' --check: a file left in a generated folder that no generator writes.
add_test(NAME tools.assets_out_unclaimed
  COMMAND python3 ${CMAKE_SOURCE_DIR}/tests/tools/test_assets_out.py)

# End-to-end: every tests/e2e/*.rdscript is run through the real executable.
file(GLOB RD_E2E_SCRIPTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/e2e/*.rdscript)
foreach(script ${RD_E2E_SCRIPTS})
  get_filename_component(name ${script} NAME_WE)
  add_test(NAME e2e.${name}
    COMMAND ${CMAKE_SOURCE_DIR}/tests/e2e/run_script.sh $<TARGET_FILE:riderduel> ${script})
endforeach()
# A script that does not parse stops the run before it starts (2); a failed expectation exits 1.
add_test(NAME e2e.script_malformed_exits_2
  COMMAND ${CMAKE_SOURCE_DIR}/tests/e2e/expect_exit.sh 2 "bad_number.rdscript:4: 'abc' is not a number"
    $<TARGET_FILE:riderduel> --headless --store :memory:
    --script ${CMAKE_SOURCE_DIR}/tests/e2e/malformed/bad_number.rdscript)
add_test(NAME e2e.script_failed_expectation_exits_1
  COMMAND ${CMAKE_SOURCE_DIR}/tests/e2e/expect_exit.sh 1 "expected a log line containing"
    $<TARGET_FILE:riderduel> --headless --dt 0.0166667 --store :memory:
    --script ${CMAKE_SOURCE_DIR}/tests/e2e/failing/missing_log.rdscript)
# A doubled reward watched to the end shows in the analytics report.
add_test(NAME e2e.get2x_analytics_report
  COMMAND ${CMAKE_SOURCE_DIR}/tests/e2e/get2x_report.sh $<TARGET_FILE:riderduel>)
# The shipped content keeps every level winnable by a pose and within the shares of wins, losses
# and draws of random poses that pose_table checks, on the sample of docs/pose-table.md (~30 s in
# Release). Minutes under the sanitizers: scripts/test leaves it and the sweep below out of the
# sanitizer pass.
add_test(NAME e2e.pose_decides_every_level
  COMMAND pose_table --assets ${CMAKE_SOURCE_DIR}/assets --poses 40)
# No fixed pose wins everywhere, each level can be won by reading its opponent, levels grow
# harder, and a careless rider is struck rather than left in a draw: the fixed-pose sweep on a
# sample (every third sweep pose, two seeds; about a minute in Release). The whole sweep is the
# README's command; docs/pose-table.md holds its table.
add_test(NAME e2e.pose_sweep_sample
  COMMAND pose_table --sweep --assets ${CMAKE_SOURCE_DIR}/assets --every 3 --seeds 2 --unposed 4
    --tailored 5)
# A fixed-step run repeats itself frame for frame: a scripted duel, logged twice.
add_test(NAME e2e.fixed_step_runs_repeat
  COMMAND ${CMAKE_SOURCE_DIR}/tests/e2e/same_twice.sh $<TARGET_FILE:riderduel> --headless --duel
    --dt 0.0166667 --seed 3 --store :memory: --script ${CMAKE_SOURCE_DIR}/tests/e2e/duel_win.rdscript)
# The soak tool keeps building and running (figures come from longer runs by hand).
add_test(NAME e2e.soak_smoke COMMAND soak --duels 2 --every 1 --report-only)
add_test(NAME e2e.store_kill_smoke COMMAND store_kill --trials 5)
add_test(NAME e2e.game_kill_smoke COMMAND game_kill --trials 7)
add_test(NAME e2e.cli_headless_600_frames
  COMMAND riderduel --headless --frames 600 --dt 0.0166667 --store :memory:)
add_test(NAME e2e.cli_rejects_unknown_flag
  COMMAND ${CMAKE_SOURCE_DIR}/tests/e2e/expect_exit.sh 2 "unknown option '--no-such-flag'" $<TARGET_FILE:riderduel> --headless --no-such-flag)
add_test(NAME e2e.cli_help_lists_game_flags
  COMMAND ${CMAKE_SOURCE_DIR}/tests/e2e/expect_exit.sh 0 "  --duel              start straight in a duel" $<TARGET_FILE:riderduel> --help)
add_test(NAME e2e.cli_rejects_bad_value
  COMMAND ${CMAKE_SOURCE_DIR}/tests/e2e/expect_exit.sh 2 "--frames needs" $<TARGET_FILE:riderduel> --headless --frames many)
# Refused before the store is opened: one line, exit 2, no store file.
add_test(NAME e2e.cli_missing_assets_root_exits_2
  COMMAND ${CMAKE_SOURCE_DIR}/tests/e2e/bad_start.sh "--assets: the folder '/nonexistent/rd-assets' does not exist" $<TARGET_FILE:riderduel> --headless --duel --assets /nonexistent/rd-assets)
add_test(NAME e2e.cli_missing_script_exits_2
  COMMAND ${CMAKE_SOURCE_DIR}/tests/e2e/bad_start.sh "--script: /nonexistent/s.rdscript: cannot read the script file" $<TARGET_FILE:riderduel> --headless --script /nonexistent/s.rdscript)

if(RD_BENCH)
  find_package(benchmark REQUIRED)
  file(GLOB RD_BENCHES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/bench/bench_*.cpp)
  foreach(src ${RD_BENCHES})
    get_filename_component(name ${src} NAME_WE)
    add_executable(${name} ${src})
    target_link_libraries(${name} PRIVATE rd_game rd_platform benchmark::benchmark)
    # A short smoke run keeps every benchmark building and running; figures come from scripts/bench.
    add_test(NAME bench.${name} COMMAND ${name} --benchmark_min_time=0.01)
  endforeach()
endif()
# A missing game scene shows the damaged-data screen; a run without a window ends with 1.
add_test(NAME e2e.missing_scene_is_damaged_data
  COMMAND ${CMAKE_SOURCE_DIR}/tests/e2e/missing_scene.sh $<TARGET_FILE:riderduel> ${CMAKE_SOURCE_DIR}/assets)
# A file size limit is met as a failed write, not a signal.
add_test(NAME e2e.file_size_limit_is_an_error
  COMMAND ${CMAKE_SOURCE_DIR}/tests/e2e/file_size_limit.sh $<TARGET_FILE:riderduel>)
# Progress kept across restarts: two runs of the executable on one store file.
add_test(NAME e2e.restart_keeps_progress
  COMMAND ${CMAKE_SOURCE_DIR}/tests/e2e/restart/keeps_progress.sh $<TARGET_FILE:riderduel>)
include(${CMAKE_SOURCE_DIR}/cmake/Collector.cmake)
