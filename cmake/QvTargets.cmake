# Helpers every module folder uses to declare its tests, benchmarks and fuzz targets.
#
#   qv_add_test(<family>_tests SOURCES a_test.cpp ... [LIBS lib ...])
#     One test executable per module family; every test case runs in its own process under
#     CTest, so process-wide state starts clean in each.
#   qv_add_benchmark(<name> SOURCES ... [LIBS ...])
#   qv_add_fuzzer(fuzz_<name> SOURCES ... [LIBS ...])
#     Built only in the fuzz build (QV_FUZZ, clang); scripts/test runs each for a bounded time.

function(qv_add_test name)
  if(NOT QV_TESTS OR QV_FUZZ)
    return()
  endif()
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} qvtestmain GTest::gtest GTest::gmock)
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QV_SOURCE_DIR=${CMAKE_SOURCE_DIR}" TIMEOUT 120)
endfunction()

function(qv_add_benchmark name)
  if(NOT QV_BENCH OR QV_FUZZ)
    return()
  endif()
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark benchmark::benchmark_main)
endfunction()

function(qv_add_fuzzer name)
  if(NOT QV_FUZZ)
    return()
  endif()
  cmake_parse_arguments(F "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${F_SOURCES})
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set_property(GLOBAL APPEND PROPERTY QV_FUZZERS ${name})
endfunction()
