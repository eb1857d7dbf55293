# The browser build (Emscripten): engine, game and scene as for the desktop, with the web
# platform files in place of SDL, SQLite and curl, and the page's module `runner` (runner.js,
# runner.wasm, runner.data). scripts/web configures it with RUNNER_WEB_DEPS pointing at Bullet
# built for WebAssembly and the staged header-only libraries.

set(RUNNER_WEB_DEPS "" CACHE PATH "Folder with include/ (header-only libraries, Bullet's headers) and lib/ (Bullet for WebAssembly)")
if(NOT RUNNER_WEB_DEPS OR NOT EXISTS "${RUNNER_WEB_DEPS}/lib/libBulletCollision.a")
  message(FATAL_ERROR "RUNNER_WEB_DEPS must name the folder scripts/web prepares (build/web-deps)")
endif()
set(RUNNER_WEB_FONT "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf" CACHE FILEPATH "Font shipped in the bundle (scripts/web passes the glyphs the game draws, cut from it)")

# Exceptions as WebAssembly exceptions, the same on every target and at the link.
set(web_flags -fwasm-exceptions)
add_compile_options(${web_flags} -O2
  "$<$<COMPILE_LANGUAGE:CXX>:SHELL:-include ${CMAKE_SOURCE_DIR}/engine/platform/web/CharconvFloat.h>")
add_link_options(${web_flags})

add_library(web_thirdparty INTERFACE)
target_include_directories(web_thirdparty SYSTEM INTERFACE "${RUNNER_WEB_DEPS}/include" "${RUNNER_WEB_DEPS}/include/bullet")
target_link_libraries(web_thirdparty INTERFACE
  "${RUNNER_WEB_DEPS}/lib/libBulletCollision.a" "${RUNNER_WEB_DEPS}/lib/libLinearMath.a")

# Engine: the headless core; preferences and web requests come from the web platform.
file(GLOB_RECURSE ENGINE_SOURCES CONFIGURE_DEPENDS engine/*.cpp)
list(FILTER ENGINE_SOURCES EXCLUDE REGEX "engine/(platform|render)/")
list(FILTER ENGINE_SOURCES EXCLUDE REGEX "engine/io/(Preferences|WebRequest|CurlLibrary)\\.cpp$")
list(APPEND ENGINE_SOURCES
  engine/platform/web/LocalStoragePreferences.cpp
  engine/platform/web/WebRequest.cpp)
add_library(engine STATIC ${ENGINE_SOURCES})
target_include_directories(engine PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(engine PRIVATE web_thirdparty)
target_compile_definitions(engine PUBLIC RUNNER_VERSION="${PROJECT_VERSION}" RUNNER_WEB=1)

file(GLOB_RECURSE GAME_SOURCES CONFIGURE_DEPENDS game/*.cpp)
add_library(game STATIC ${GAME_SOURCES})
target_link_libraries(game PUBLIC engine)

file(GLOB_RECURSE SCENE_SOURCES CONFIGURE_DEPENDS scene/*.cpp)
add_library(scene STATIC ${SCENE_SOURCES})
target_link_libraries(scene PUBLIC game engine)

# Renderer (GLES 3 on WebGL 2), the browser's canvas, input, sound and vibration, and the
# platform pieces that hold no SDL.
file(GLOB RENDER_SOURCES CONFIGURE_DEPENDS engine/render/*.cpp)
file(GLOB WEB_PLATFORM_SOURCES CONFIGURE_DEPENDS engine/platform/web/*.cpp)
list(FILTER WEB_PLATFORM_SOURCES EXCLUDE REGEX "engine/platform/web/(LocalStoragePreferences|WebRequest)\\.cpp$")
add_library(platform STATIC ${RENDER_SOURCES} ${WEB_PLATFORM_SOURCES}
  engine/platform/FrameClock.cpp engine/platform/KeySteer.cpp engine/platform/ScreenMapping.cpp)
target_link_libraries(platform PUBLIC engine PRIVATE web_thirdparty)

file(GLOB APP_SOURCES CONFIGURE_DEPENDS app/*.cpp)
list(FILTER APP_SOURCES EXCLUDE REGEX "app/(main|WebMain)\\.cpp$")
add_library(app STATIC ${APP_SOURCES})
target_link_libraries(app PUBLIC scene game engine PRIVATE web_thirdparty)

add_executable(runner app/WebMain.cpp)
target_link_libraries(runner PRIVATE app platform web_thirdparty)
target_link_options(runner PRIVATE
  -sENVIRONMENT=web
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864
  -sEXPORTED_FUNCTIONS=_main,_malloc,_free
  -sEXPORTED_RUNTIME_METHODS=ccall,UTF8ToString
  -sEXIT_RUNTIME=0
  # Each as one option: CMake would merge repeated flags.
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets"
  "SHELL:--preload-file ${RUNNER_WEB_FONT}@/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf")
set_property(TARGET runner APPEND PROPERTY LINK_DEPENDS "${CMAKE_SOURCE_DIR}/assets" "${RUNNER_WEB_FONT}")

# Unit tests of the web platform's pieces, run under Node (a stand-in for the browser's local
# storage comes first): `node build/web-build/web_unit_tests.js`. GoogleTest from Debian's sources.
set(RUNNER_WEB_GTEST "/usr/src/googletest/googletest" CACHE PATH "GoogleTest's sources")
if(EXISTS "${RUNNER_WEB_GTEST}/src/gtest-all.cc")
  add_library(web_gtest STATIC "${RUNNER_WEB_GTEST}/src/gtest-all.cc" "${RUNNER_WEB_GTEST}/src/gtest_main.cc")
  target_include_directories(web_gtest SYSTEM PUBLIC "${RUNNER_WEB_GTEST}/include" PRIVATE "${RUNNER_WEB_GTEST}")
  target_compile_definitions(web_gtest PUBLIC GTEST_HAS_PTHREAD=0)
  file(GLOB WEB_UNIT_SOURCES CONFIGURE_DEPENDS tests/web/unit/*.cpp)
  add_executable(web_unit_tests ${WEB_UNIT_SOURCES})
  target_link_libraries(web_unit_tests PRIVATE platform engine web_gtest web_thirdparty)
  target_link_options(web_unit_tests PRIVATE
    -sENVIRONMENT=node -sSINGLE_FILE=1 -sEXIT_RUNTIME=1 -sALLOW_MEMORY_GROWTH=1
    -sEXPORTED_FUNCTIONS=_main,_malloc,_free
    "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/tests/web/unit/storage-shim.js")
  set_property(TARGET web_unit_tests APPEND PROPERTY LINK_DEPENDS "${CMAKE_SOURCE_DIR}/tests/web/unit/storage-shim.js")
endif()
