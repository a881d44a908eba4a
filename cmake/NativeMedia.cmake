# Media libraries of the native platform: SDL2 (window, input, GL context), OpenGL ES 3 headers
# (entry points are loaded through SDL at run time), OpenAL and the stb image headers.
find_package(SDL2 CONFIG)
find_package(OpenAL)
find_path(RD_GLES3_INCLUDE GLES3/gl3.h)
find_path(RD_STB_INCLUDE stb/stb_image_write.h)

if(NOT SDL2_FOUND OR NOT OPENAL_FOUND OR NOT RD_GLES3_INCLUDE OR NOT RD_STB_INCLUDE)
  message(FATAL_ERROR "riderduel: the native build needs libsdl2-dev, libgles-dev, libopenal-dev "
                      "and libstb-dev (scripts/play installs them)")
endif()

target_include_directories(rd_platform PUBLIC ${RD_GLES3_INCLUDE})
target_include_directories(rd_platform PRIVATE ${RD_STB_INCLUDE})
target_link_libraries(rd_platform PUBLIC SDL2::SDL2 OpenAL::OpenAL)
target_compile_definitions(rd_platform PUBLIC RD_NATIVE_MEDIA=1)

# The windowed run drawn offscreen (EGL, no display): it must start, draw and save its last frame.
add_test(NAME e2e.windowed_offscreen_screenshot
  COMMAND riderduel --frames 30 --dt 0.0166667 --store :memory:
          --screenshot ${CMAKE_BINARY_DIR}/windowed_offscreen.png)
set_tests_properties(e2e.windowed_offscreen_screenshot PROPERTIES
  ENVIRONMENT "SDL_VIDEODRIVER=offscreen;ALSOFT_DRIVERS=null;XDG_DATA_HOME=${CMAKE_BINARY_DIR}/xdg-data")
# The boot scene's button tapped through a script in an offscreen window, with a screenshot.
add_test(NAME e2e.windowed_offscreen_button_script
  COMMAND riderduel --boot-scene --dt 0.0166667 --store :memory:
          --script ${CMAKE_SOURCE_DIR}/tests/e2e/boot_button.rdscript
          --screenshot ${CMAKE_BINARY_DIR}/windowed_button.png)
set_tests_properties(e2e.windowed_offscreen_button_script PROPERTIES
  ENVIRONMENT "SDL_VIDEODRIVER=offscreen;ALSOFT_DRIVERS=null;XDG_DATA_HOME=${CMAKE_BINARY_DIR}/xdg-data")
# The screens' scripted road drawn offscreen at a small phone's size: menu, settings popup,
# gameplay, both result screens, each saved as a picture.
add_test(NAME e2e.windowed_offscreen_screens
  COMMAND ${CMAKE_SOURCE_DIR}/tools/screen_pictures.sh ${CMAKE_BINARY_DIR} 360x640
          ${CMAKE_BINARY_DIR}/screen-pictures)
set_tests_properties(e2e.windowed_offscreen_screens PROPERTIES
  ENVIRONMENT "XDG_DATA_HOME=${CMAKE_BINARY_DIR}/xdg-data")
# The plain start's road (cover, menu, a won duel, result, menu) in an offscreen window, with
# a picture of each step in the build folder (road_*.png).
add_test(NAME e2e.windowed_offscreen_road
  COMMAND riderduel --dt 0.0166667 --seed 1 --store :memory:
          --script ${CMAKE_SOURCE_DIR}/tests/e2e/road_win.rdscript)
set_tests_properties(e2e.windowed_offscreen_road PROPERTIES
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
  ENVIRONMENT "SDL_VIDEODRIVER=offscreen;ALSOFT_DRIVERS=null;SDL_AUDIODRIVER=dummy;XDG_DATA_HOME=${CMAKE_BINARY_DIR}/xdg-data")

# The start-up floor bench_startup measures the game against: SDL2, a GL ES 3 context and one
# shaded triangle, nothing else (GL linked directly, as a bare program would).
if(RD_BENCH)
  add_executable(floor_triangle ${CMAKE_SOURCE_DIR}/bench/floor_triangle.cpp)
  target_include_directories(floor_triangle PRIVATE ${RD_GLES3_INCLUDE})
  target_link_libraries(floor_triangle PRIVATE SDL2::SDL2 GLESv2)
endif()
