# Test programs' own code runs once per test and is mostly templates: compiled without
# optimisation it builds in about two thirds of the time, while the game code it calls
# keeps the build's flags.
function(reel_test_flags target)
  target_compile_options(${target} PRIVATE $<$<NOT:$<CONFIG:Debug>>:-O0>)
endfunction()

# One static library per source folder; its tests live in <folder>/tests/*_test.cpp
# and build into one test executable registered with CTest.
function(reel_module name)
  cmake_parse_arguments(ARG "" "DIR" "DEPS;TEST_DEPS" ${ARGN})
  if(NOT ARG_DIR)
    set(ARG_DIR ${CMAKE_CURRENT_SOURCE_DIR}/${name})
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp)
  if(NOT sources)
    # A folder with headers only (or not written yet) still gives a target to link.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
    return()
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  set_target_properties(${name} PROPERTIES OUTPUT_NAME reel_${name})

  file(GLOB tests CONFIGURE_DEPENDS ${ARG_DIR}/tests/*.cpp)
  if(REEL_BUILD_TESTS AND tests)
    add_executable(${name}_tests ${tests})
    reel_test_flags(${name}_tests)
    target_link_libraries(${name}_tests PRIVATE ${name} ${ARG_TEST_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
    target_compile_definitions(${name}_tests PRIVATE
      REEL_TEST_BINARY_DIR="${CMAKE_CURRENT_BINARY_DIR}"
      REEL_ASSETS_DIR="${CMAKE_BINARY_DIR}/assets"
      REEL_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
    gtest_discover_tests(${name}_tests
      PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy"
      DISCOVERY_TIMEOUT 60)
  endif()
endfunction()
