# The analytics collector (collector/): its library, the riderduel-collector executable, its
# tests (tests/collector, run on SQLite and on a throwaway PostgreSQL) and the load tool.
pkg_check_modules(LIBPQ REQUIRED IMPORTED_TARGET libpq)
find_package(OpenSSL REQUIRED COMPONENTS Crypto)

file(GLOB RD_COLLECTOR_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/collector/*.cpp)
list(REMOVE_ITEM RD_COLLECTOR_SOURCES ${CMAKE_SOURCE_DIR}/collector/main.cpp)
add_library(rd_collector STATIC ${RD_COLLECTOR_SOURCES})
target_link_libraries(rd_collector PUBLIC rd_engine SQLite::SQLite3 PkgConfig::HTTPLIB
  PkgConfig::LIBPQ OpenSSL::Crypto Threads::Threads)

add_executable(riderduel-collector ${CMAKE_SOURCE_DIR}/collector/main.cpp)
target_link_libraries(riderduel-collector PRIVATE rd_collector)

file(GLOB RD_COLLECTOR_TESTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/collector/test_*.cpp)
foreach(src ${RD_COLLECTOR_TESTS})
  get_filename_component(name ${src} NAME_WE)
  set(target collector_${name})
  add_executable(${target} ${src})
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(${target} PRIVATE rd_collector rd_platform GTest::gtest_main)
  gtest_discover_tests(${target} TEST_PREFIX "collector." DISCOVERY_TIMEOUT 60)
endforeach()

# Simulated devices against a collector killed with SIGKILL again and again (figures in
# bench/README.md come from --kills 100 runs by hand; ctest keeps a short run on both engines).
add_executable(collector_kill ${CMAKE_SOURCE_DIR}/tools/collector_kill/collector_kill.cpp)
target_include_directories(collector_kill PRIVATE ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(collector_kill PRIVATE rd_collector)
add_test(NAME collector.kill_smoke_sqlite
  COMMAND collector_kill --collector $<TARGET_FILE:riderduel-collector> --devices 4 --kills 5)
add_test(NAME collector.kill_smoke_postgresql
  COMMAND collector_kill --collector $<TARGET_FILE:riderduel-collector> --devices 4 --kills 5
    --postgres)

# Ingest and dashboard figures over HTTP (bench/README.md); ctest keeps a short run working.
add_executable(collector_ingest ${CMAKE_SOURCE_DIR}/bench/collector_ingest.cpp)
target_include_directories(collector_ingest PRIVATE ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(collector_ingest PRIVATE rd_collector rd_platform)
add_test(NAME bench.collector_ingest
  COMMAND collector_ingest --collector $<TARGET_FILE:riderduel-collector> --batches 50
    --frame-seconds 1)

# The dashboard in headless Chromium (tests/web's packages, installed by the web step of
# scripts/test or `npm ci` there).
add_test(NAME collector.dashboard_in_chromium
  COMMAND node --test ${CMAKE_SOURCE_DIR}/tests/web/dashboard.test.mjs
  WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}/tests/web)
set_tests_properties(collector.dashboard_in_chromium PROPERTIES
  ENVIRONMENT "RD_COLLECTOR=$<TARGET_FILE:riderduel-collector>;RD_WEB_OUT=${CMAKE_BINARY_DIR}/web-test")
add_test(NAME collector.page_sends_to_collector
  COMMAND node --test ${CMAKE_SOURCE_DIR}/tests/web/collector_page.test.mjs
  WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}/tests/web)
set_tests_properties(collector.page_sends_to_collector PROPERTIES
  ENVIRONMENT "RD_COLLECTOR=$<TARGET_FILE:riderduel-collector>;RD_WEB_DIR=${CMAKE_SOURCE_DIR}/build/web")
# A data folder on a small tmpfs that fills up: 503, nothing acknowledged lost (root only).
add_test(NAME collector.full_disk_answers_503
  COMMAND ${CMAKE_SOURCE_DIR}/tests/collector/full_disk.py $<TARGET_FILE:riderduel-collector>)
set_tests_properties(collector.full_disk_answers_503 PROPERTIES SKIP_RETURN_CODE 77)
add_test(NAME collector.native_duel_reaches_dashboard
  COMMAND ${CMAKE_SOURCE_DIR}/tests/collector/native_duel.sh $<TARGET_FILE:riderduel>
    $<TARGET_FILE:riderduel-collector> ${CMAKE_SOURCE_DIR}/tests/e2e/duel_win.rdscript)
