# Builds each layer probe in BUILD_DIR and checks the outcome: "builds" must build; "refused" must
# fail, and fail on its own header or function (a missing file, an undefined reference, a weak
# link the weak-link check refuses), not on something else. PROBES: comma-separated "target|expected|header-or-function".
# Usage: cmake -DBUILD_DIR=<tree> -DPROBES=<list> -P checkProbes.cmake
string(REPLACE "," ";" probes "${PROBES}")
set(failures "")
foreach(probe IN LISTS probes)
  string(REPLACE "|" ";" f "${probe}")
  list(GET f 0 target)
  list(GET f 1 expected)
  list(GET f 2 name)
  # A refused probe leaves no output, so every run tries it again.
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target ${target}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(log "${out}${err}")
  string(REGEX REPLACE "([][+.*()^$?|\\\\])" "\\\\\\1" quoted "${name}")
  if(expected STREQUAL "builds")
    if(NOT rc EQUAL 0)
      string(APPEND failures "${target}: expected to build, but:\n${log}\n")
    else()
      message(STATUS "${target}: builds, as allowed")
    endif()
  elseif(rc EQUAL 0)
    string(APPEND failures "${target}: the build accepted an upward ${name}\n")
  elseif(NOT log MATCHES "${quoted}(: No such file|' file not found)" AND
         NOT log MATCHES "undefined (reference to .|symbol: )${quoted}" AND
         NOT log MATCHES "weak (reference to|definition of) ${quoted}[, ]")
    string(APPEND failures "${target}: failed, but not on ${name}:\n${log}\n")
  else()
    message(STATUS "${target}: refused (${name})")
  endif()
endforeach()
if(failures)
  message(FATAL_ERROR "${failures}")
endif()
