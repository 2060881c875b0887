# game_library(NAME DIR [DEPS...]): a static library of every .cpp in DIR.
# A file X.web.cpp is the browser build's X.cpp: it replaces X.cpp there and is left out elsewhere.
function(game_library name dir)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  file(GLOB_RECURSE web_sources CONFIGURE_DEPENDS ${dir}/*.web.cpp)
  if(web_sources)
    list(REMOVE_ITEM sources ${web_sources})
  endif()
  if(EMSCRIPTEN)
    foreach(w ${web_sources})
      string(REGEX REPLACE "\\.web\\.cpp$" ".cpp" native ${w})
      list(REMOVE_ITEM sources ${native})
      list(APPEND sources ${w})
    endforeach()
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARGN})
endfunction()

# game_test(NAME DIR [LIBS...]): one GoogleTest binary of every .cpp in DIR, registered with CTest.
function(game_test name dir)
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARGN} GTest::gtest GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_compile_definitions(${name} PRIVATE
    GAME_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    GAME_BINARY_DIR="${CMAKE_BINARY_DIR}"
    GAME_EXECUTABLE="${CMAKE_BINARY_DIR}/game")
  # A loaded machine can take longer than the 5 s default to start an ASan test binary
  # and list its tests.
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120
    PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy")
endfunction()

# game_bench(NAME SOURCES... LIBS ...): a Google Benchmark binary.
function(game_bench name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark)
endfunction()
