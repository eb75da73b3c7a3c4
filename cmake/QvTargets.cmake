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

#   qv_add_resources(<target> OUTPUT <file.rsc> SOURCES <src.rsrc> ...)
#     Compiles resource sources (host/resource/README.md) into a resource file with the qvrsc
#     program before <target> builds. OUTPUT is relative to the current binary folder unless
#     absolute. A source that does not compile fails the build with "<file>:<line>: error: ...".
function(qv_add_resources target)
  cmake_parse_arguments(R "" "OUTPUT" "SOURCES" ${ARGN})
  if(NOT R_OUTPUT OR NOT R_SOURCES)
    message(FATAL_ERROR "qv_add_resources(${target}) needs OUTPUT and SOURCES")
  endif()
  set(_out ${R_OUTPUT})
  if(NOT IS_ABSOLUTE ${_out})
    set(_out ${CMAKE_CURRENT_BINARY_DIR}/${_out})
  endif()
  set(_sources)
  foreach(_src ${R_SOURCES})
    get_filename_component(_abs ${_src} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    list(APPEND _sources ${_abs})
  endforeach()
  get_filename_component(_name ${_out} NAME)
  # The compiler may be a sanitizer build: leak reports must not fail the build step.
  add_custom_command(OUTPUT ${_out}
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 $<TARGET_FILE:qvrsc> -o ${_out} ${_sources}
    DEPENDS qvrsc ${_sources}
    COMMENT "Compiling resources ${_name}"
    VERBATIM)
  string(MAKE_C_IDENTIFIER "${target}_${_name}" _rsc_target)
  add_custom_target(${_rsc_target} DEPENDS ${_out})
  add_dependencies(${target} ${_rsc_target})
endfunction()
