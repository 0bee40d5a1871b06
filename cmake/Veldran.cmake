# veldran_own_includes(TARGET): the target's include root holds its own
# top-level folder only (a link in build/include/TARGET), so that its code and
# its users see the headers of the libraries it links and of no other layer.
function(veldran_own_includes target)
  file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  string(REGEX REPLACE "/.*" "" folder "${folder}")
  set(root ${CMAKE_BINARY_DIR}/include/${target})
  file(MAKE_DIRECTORY ${root})
  if(NOT EXISTS ${root}/${folder})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
  endif()
  target_include_directories(${target} PUBLIC ${root})
endfunction()

# veldran_library(NAME [DEPS lib...]): a static library from every .cpp in the calling folder.
function(veldran_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${name} STATIC ${sources})
  veldran_own_includes(${name})
  if(ARG_DEPS)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  endif()
endfunction()

# Test data lives in tests/data; tests find it through VELDRAN_TEST_DATA, built
# binaries through VELDRAN_BIN_DIR and the board configuration file that the
# engine needs to start through VELDRAN_SHIPPED_CFG.
function(veldran_test_definitions target)
  target_compile_definitions(${target} PUBLIC
    VELDRAN_TEST_DATA="${CMAKE_SOURCE_DIR}/tests/data"
    VELDRAN_BIN_DIR="${CMAKE_BINARY_DIR}/bin"
    VELDRAN_SHIPPED_CFG="${CMAKE_SOURCE_DIR}/execution/DEZA850ZIV1E.CFG")
endfunction()

# veldran_tests(NAME [DEPS lib...] [RUNS program...] [ENVIRONMENT var=value...]):
# one GoogleTest binary NAME_tests from tests/NAME/*.cpp. RUNS names the
# programs its tests start (v850sim, veldran-cli): building the tests builds
# them, so that a test never runs a stale program. ENVIRONMENT is set for
# every test of the binary.
function(veldran_tests name)
  cmake_parse_arguments(ARG "" "" "DEPS;RUNS;ENVIRONMENT" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${name}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name}_tests ${sources} ${CMAKE_SOURCE_DIR}/tests/support/fresh_words_listener.cpp)
  target_link_libraries(${name}_tests PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  # The shared fixtures are included as "support/NAME.h".
  target_include_directories(${name}_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  veldran_test_definitions(${name}_tests)
  if(ARG_RUNS)
    add_dependencies(${name}_tests ${ARG_RUNS})
  endif()
  if(ARG_ENVIRONMENT)
    gtest_discover_tests(${name}_tests DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300 ENVIRONMENT "${ARG_ENVIRONMENT}")
  else()
    gtest_discover_tests(${name}_tests DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
  endif()
endfunction()
