# Fuzz targets (clang's libFuzzer with AddressSanitizer and UndefinedBehaviorSanitizer), in a
# folder of their own:
#   CXX=clang++-14 CC=clang-14 cmake -S . -B build/fuzz -G Ninja -DRD_FUZZ=ON
# Every tests/fuzz/fuzz_NAME.cpp becomes the program fuzz_NAME; tests/fuzz/corpus/NAME/ holds its
# committed seeds. ctest runs each one briefly (RD_FUZZ_SECONDS) over a scratch copy of them.
set(RD_FUZZ_SECONDS 5 CACHE STRING "Seconds each fuzz target runs under ctest")
set(RD_FUZZ_FLAGS -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined
  -fno-omit-frame-pointer)
target_compile_options(rd_engine PRIVATE -fsanitize=fuzzer-no-link,address,undefined
  -fno-sanitize-recover=undefined -fno-omit-frame-pointer)

enable_testing()
file(GLOB RD_FUZZ_TARGETS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/fuzz/fuzz_*.cpp)
foreach(src ${RD_FUZZ_TARGETS})
  get_filename_component(name ${src} NAME_WE)
  string(REGEX REPLACE "^fuzz_" "" corpus ${name})
  add_executable(${name} ${src})
  target_compile_options(${name} PRIVATE ${RD_FUZZ_FLAGS})
  target_link_options(${name} PRIVATE ${RD_FUZZ_FLAGS})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE rd_engine)
  # The collector's batch reader is built into its target from source (no server, no database).
  if(name STREQUAL "fuzz_batch")
    target_sources(${name} PRIVATE ${CMAKE_SOURCE_DIR}/collector/event_batch.cpp)
  endif()
  # The store's records are the game's: their reader is compiled in (it needs only the engine).
  if(name MATCHES "^fuzz_(store|pending)$")
    target_sources(${name} PRIVATE ${CMAKE_SOURCE_DIR}/game/rewards/store_records.cpp)
  endif()
  # New inputs go to the scratch folder (first); the committed seeds are only read.
  set(scratch ${CMAKE_BINARY_DIR}/fuzz-corpus/${corpus})
  add_test(NAME fuzz.${corpus}
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=1
      sh -c "mkdir -p '${scratch}' && exec '$<TARGET_FILE:${name}>' -max_total_time=${RD_FUZZ_SECONDS} -timeout=10 -rss_limit_mb=1024 -print_final_stats=1 '${scratch}' '${CMAKE_SOURCE_DIR}/tests/fuzz/corpus/${corpus}'")
endforeach()
