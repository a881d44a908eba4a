# Web build (em++): the same game and the same GL ES 3 renderer as the desktop, with the browser's
# backends from platform/web, packed as game.js + game.wasm + game.data beside our own page.
#   emcmake cmake -S . -B build/web-build -G Ninja -DCMAKE_BUILD_TYPE=Release \
#     -DRD_WEB_PAGE_DIR=$PWD/build/web && cmake --build build/web-build
# The build folder holds the objects, libraries and tests; the page folder only what a deploy
# copies.
set(RD_WEB_PAGE_DIR ${CMAKE_BINARY_DIR}/page CACHE PATH "Where the page (what a deploy copies) is written")
file(MAKE_DIRECTORY ${RD_WEB_PAGE_DIR})

file(GLOB_RECURSE RD_GAME_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/game/*.cpp)
add_library(rd_game STATIC ${RD_GAME_SOURCES})
target_link_libraries(rd_game PUBLIC rd_engine)

# Desktop sources that only need GL ES 3, OpenAL, stb and the engine: shared, not copied.
set(RD_WEB_SHARED_NATIVE
  ${CMAKE_SOURCE_DIR}/platform/shared/gl_renderer.cpp
  ${CMAKE_SOURCE_DIR}/platform/shared/gl_renderer_ui.cpp
  ${CMAKE_SOURCE_DIR}/platform/shared/gl_shaders.cpp
  ${CMAKE_SOURCE_DIR}/platform/shared/png_file.cpp
  ${CMAKE_SOURCE_DIR}/platform/shared/debug_text.cpp
  ${CMAKE_SOURCE_DIR}/platform/shared/openal_audio.cpp
  ${CMAKE_SOURCE_DIR}/platform/shared/app_pause.cpp)
file(GLOB RD_WEB_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/platform/web/*.cpp)
list(REMOVE_ITEM RD_WEB_SOURCES ${CMAKE_SOURCE_DIR}/platform/web/web_main.cpp)
add_library(rd_web_platform STATIC ${RD_WEB_SOURCES} ${RD_WEB_SHARED_NATIVE})
target_link_libraries(rd_web_platform PUBLIC rd_engine)
# Header-only stb from Debian's /usr/include, searched after the emscripten sysroot.
target_compile_options(rd_web_platform PRIVATE -idirafter /usr/include)

set(RD_WEB_LINK_OPTIONS
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB
  -sENVIRONMENT=web
  -sEXPORTED_FUNCTIONS=_main,_malloc,_free
  --js-library ${CMAKE_SOURCE_DIR}/platform/web/web_audio.js
  -lopenal)
# Function names in the wasm for a profiler (tests/web/profile_burst.mjs); off for what ships.
option(RD_WEB_PROFILE "Keep wasm function names for profiling" OFF)
if(RD_WEB_PROFILE)
  list(APPEND RD_WEB_LINK_OPTIONS --profiling-funcs)
endif()

# The assets as the page downloads them: fonts cut to the characters the game draws, the clips
# as Ogg Vorbis (platform/web/pack_assets.py).
file(GLOB_RECURSE RD_WEB_ASSET_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*)
set(RD_WEB_PACKED ${CMAKE_BINARY_DIR}/packed/assets)
set(RD_WEB_PACKED_STAMP ${CMAKE_BINARY_DIR}/packed/stamp)
add_custom_command(OUTPUT ${RD_WEB_PACKED_STAMP}
  COMMAND python3 ${CMAKE_SOURCE_DIR}/platform/web/pack_assets.py ${CMAKE_SOURCE_DIR}/assets ${RD_WEB_PACKED}
  COMMAND ${CMAKE_COMMAND} -E touch ${RD_WEB_PACKED_STAMP}
  DEPENDS ${RD_WEB_ASSET_FILES} ${CMAKE_SOURCE_DIR}/platform/web/pack_assets.py
  COMMENT "packing the assets for the page")
add_custom_target(rd_web_assets DEPENDS ${RD_WEB_PACKED_STAMP})

add_executable(riderduel ${CMAKE_SOURCE_DIR}/platform/web/web_main.cpp)
add_dependencies(riderduel rd_web_assets)
set_target_properties(riderduel PROPERTIES OUTPUT_NAME game SUFFIX ".js"
  RUNTIME_OUTPUT_DIRECTORY ${RD_WEB_PAGE_DIR})
target_link_libraries(riderduel PRIVATE rd_game rd_web_platform)
target_link_options(riderduel PRIVATE ${RD_WEB_LINK_OPTIONS}
  "SHELL:--preload-file ${RD_WEB_PACKED}@/assets")
set_property(TARGET riderduel APPEND PROPERTY LINK_DEPENDS
  ${CMAKE_SOURCE_DIR}/platform/web/web_audio.js)
# The package changes with any file under assets/: relink then.
set_property(TARGET riderduel APPEND PROPERTY LINK_DEPENDS ${RD_WEB_PACKED_STAMP})

# The page shell next to the game.
file(GLOB RD_WEB_SHELL CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/platform/web/shell/*)
add_custom_target(rd_web_shell ALL
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${RD_WEB_SHELL} ${RD_WEB_PAGE_DIR}
  DEPENDS ${RD_WEB_SHELL}
  COMMENT "page shell")

# The app icons, drawn by the UI pictures' shape code.
set(RD_WEB_ICONS ${RD_WEB_PAGE_DIR}/icon-192.png ${RD_WEB_PAGE_DIR}/icon-512.png
  ${RD_WEB_PAGE_DIR}/icon-maskable-512.png)
add_custom_command(OUTPUT ${RD_WEB_ICONS}
  COMMAND python3 ${CMAKE_SOURCE_DIR}/platform/web/make_page_icons.py ${RD_WEB_PAGE_DIR}
  DEPENDS ${CMAKE_SOURCE_DIR}/platform/web/make_page_icons.py ${CMAKE_SOURCE_DIR}/tools/ui/icons.py
  COMMENT "page icons")
add_custom_target(rd_web_icons ALL DEPENDS ${RD_WEB_ICONS})

# Last: the offline worker, named by a hash of every file of the page (runs each build; writes
# sw.js only when the page changed).
add_custom_target(rd_web_worker ALL
  COMMAND python3 ${CMAKE_SOURCE_DIR}/platform/web/stamp_page.py
    ${CMAKE_SOURCE_DIR}/platform/web/worker.js ${RD_WEB_PAGE_DIR}
  COMMENT "page worker")
add_dependencies(rd_web_worker riderduel rd_web_shell rd_web_icons)

# The store's own code under node against a localStorage stand-in (tests/web/test_prefs_web.cpp).
enable_testing()
add_executable(test_prefs_web ${CMAKE_SOURCE_DIR}/tests/web/test_prefs_web.cpp)
target_link_libraries(test_prefs_web PRIVATE rd_web_platform)
# node 20 has fetch(), which this emscripten would use on a file path: the wasm goes inside the JS.
target_link_options(test_prefs_web PRIVATE -sENVIRONMENT=node -sEXIT_RUNTIME=1 -sSINGLE_FILE=1
  -sEXPORTED_FUNCTIONS=_main,_malloc,_free
  --pre-js ${CMAKE_SOURCE_DIR}/tests/web/storage_stand_in.js)
set_property(TARGET test_prefs_web APPEND PROPERTY LINK_DEPENDS
  ${CMAKE_SOURCE_DIR}/tests/web/storage_stand_in.js)
add_test(NAME web.prefs_store COMMAND node ${CMAKE_BINARY_DIR}/test_prefs_web.js)

# The analytics sink's ring and error paths under node, on the same stand-in.
add_executable(test_analytics_web ${CMAKE_SOURCE_DIR}/tests/web/test_analytics_web.cpp)
target_link_libraries(test_analytics_web PRIVATE rd_web_platform)
target_link_options(test_analytics_web PRIVATE -sENVIRONMENT=node -sEXIT_RUNTIME=1 -sSINGLE_FILE=1
  -sEXPORTED_FUNCTIONS=_main,_malloc,_free
  --pre-js ${CMAKE_SOURCE_DIR}/tests/web/storage_stand_in.js)
set_property(TARGET test_analytics_web APPEND PROPERTY LINK_DEPENDS
  ${CMAKE_SOURCE_DIR}/tests/web/storage_stand_in.js)
add_test(NAME web.analytics_sink COMMAND node ${CMAKE_BINARY_DIR}/test_analytics_web.js)
