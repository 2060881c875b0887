# The browser build (emscripten): every library was built from Debian's sources by
# scripts/build-web into GAME_WEB_PREFIX. They are linked by path, because emscripten
# quietly swaps some -l names (SDL2_mixer among them) for its own downloaded ports.
# The targets carry the same names as the native ones, so the subsystems do not change.
set(GAME_WEB_PREFIX "" CACHE PATH "Prefix of the web libraries (scripts/build-web makes it)")
if(NOT GAME_WEB_PREFIX OR NOT EXISTS ${GAME_WEB_PREFIX}/lib/libSDL2.a)
  message(FATAL_ERROR "GAME_WEB_PREFIX (${GAME_WEB_PREFIX}) holds no web libraries: run scripts/build-web")
endif()
set(web_lib ${GAME_WEB_PREFIX}/lib)
set(web_include ${GAME_WEB_PREFIX}/include)

# web_target(NAME INCLUDES LIBRARIES): an imported target of static libraries.
function(web_target name includes libs)
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${includes}"
                                           INTERFACE_LINK_LIBRARIES "${libs}")
endfunction()

web_target(PkgConfig::SDL2 "${web_include};${web_include}/SDL2" "${web_lib}/libSDL2.a")
web_target(PkgConfig::SDL2_IMAGE "${web_include}/SDL2" "${web_lib}/libSDL2_image.a;${web_lib}/libpng16.a;${web_lib}/libz.a")
web_target(PkgConfig::SDL2_TTF "${web_include}/SDL2" "${web_lib}/libSDL2_ttf.a;${web_lib}/libfreetype.a")
web_target(PkgConfig::SDL2_MIXER "${web_include}/SDL2" "${web_lib}/libSDL2_mixer.a")
web_target(PkgConfig::BOX2D "${web_include}" "${web_lib}/libbox2d.a")
web_target(PkgConfig::PUGIXML "${web_include}" "${web_lib}/libpugixml.a")
web_target(nlohmann_json::nlohmann_json "${web_include}" "")
# The web build has no threads, no libcurl and no FFmpeg: the date fetch goes through
# the browser's fetch, and the web video decoder stands in for FFmpeg's.
web_target(Threads::Threads "" "")
web_target(PkgConfig::LIBCURL "" "")
web_target(PkgConfig::FFMPEG "" "")
# Built for size, at the compile and at the link (wasm-opt). Measured in headless
# Chromium, main thread busy per frame in Level0: -O3 4.65 MB, 1.37-1.47 ms; -Os
# 4.30 MB, 1.30-1.37 ms; -Oz 3.60 MB, 1.50-1.70 ms. -Oz's extra bytes shrink to 43 KB
# once compressed, less than its frame time is worth: -Os.
set(CMAKE_C_FLAGS_RELEASE "-Os -DNDEBUG")
set(CMAKE_CXX_FLAGS_RELEASE "-Os -DNDEBUG")
# The game catches parse errors of its data files: the browser build keeps C++ exceptions.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
# Emscripten's C++ library has the coroutine types only as std::experimental:
# web/include/coroutine brings them into std for Routine.h.
include_directories(BEFORE SYSTEM ${CMAKE_SOURCE_DIR}/web/include)
add_compile_options(-Wno-deprecated-experimental-coroutine)
# A routine that awaits another hands over by a tail call (symmetric transfer):
# WebAssembly's tail calls (Chrome 112, Firefox 121, Safari 18.2).
add_compile_options(-mtail-call)
add_link_options(-mtail-call)
