# The weak-link check of the plug-in's area groups (qv_weak_check in cmake/QvTargets.cmake).
#
# --no-undefined does not see a weak reference: an undefined weak symbol links as null, and a
# weak definition in a lower group gives way at the final link to a strong one in a higher group,
# so either hides a call up the groups. From the external symbols of every group's objects (nm):
#   - a weak reference or weak definition of a C name whose strong definition lives in a group
#     above its own is refused;
#   - a weak reference must find its strong definition in its own group or below (else it is a
#     call of nothing);
#   - a weak definition with no strong one at or below (a least form) is refused, unless it is an
#     inline function (vague linkage: a COMDAT group of its own name).
# The stubs of the command-table rows are left alone: QV_CONTRIBUTE_TABLE_ROWS gives each a
# file-local alias qvTableStub_<handler> (MicroStation/Common/mainTables.h), and the host's
# dispatch calls a row's handler wherever the handler lives.
# C++ names (the vague linkage of inline functions and templates) and reserved names ("_...") are
# not links between areas and are left alone. With SOURCES the plug-in's sources are searched as
# well: a weak attribute or pragma outside the command-table macro is refused, C++ included.
#
# Usage: cmake -DGROUPS=<g>=<list>[|<list>...],... -DLIBS=<lib>,... [-DSOURCES=<dir>]
#              [-DSTAMP=<file>] -P checkWeakLinks.cmake
#   GROUPS bottom up; each <list> a file naming one object per line. LIBS: shared libraries
#   below every group (their dynamic symbols count as defined below).
cmake_policy(SET CMP0057 NEW)

set(failures)

# C names only: a letter first (no "_Z..." C++ name, no reserved "_..." name, no "DW.ref.").
set(cname "[A-Za-z][A-Za-z0-9_]*")

function(read_symbols objects out_text)
  set(text)
  # In slices, so that no command line grows past the system's limit.
  set(slice)
  list(LENGTH objects n)
  set(i 0)
  foreach(object IN LISTS objects)
    list(APPEND slice ${object})
    math(EXPR i "${i} + 1")
    list(LENGTH slice k)
    if(k EQUAL 200 OR i EQUAL n)
      execute_process(COMMAND nm -A -P -g ${slice} OUTPUT_VARIABLE part ERROR_VARIABLE err RESULT_VARIABLE rc)
      if(NOT rc EQUAL 0)
        message(FATAL_ERROR "nm failed: ${err}")
      endif()
      string(APPEND text "${part}")
      set(slice)
    endif()
  endforeach()
  set(${out_text} "${text}" PARENT_SCOPE)
endfunction()

# Strong definitions of C names in the shared libraries below everything.
string(REPLACE "," ";" libs "${LIBS}")
list(REMOVE_ITEM libs "")
set(below_all)
foreach(lib IN LISTS libs)
  execute_process(COMMAND nm -D -P --defined-only ${lib} OUTPUT_VARIABLE text RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "nm -D failed on ${lib}")
  endif()
  string(REGEX MATCHALL "(^|\n)${cname} [TDBRGSV] " found "${text}")
  list(TRANSFORM found REPLACE "^\n?(${cname}) .*" "\\1")
  list(APPEND below_all ${found})
endforeach()
foreach(name IN LISTS below_all)
  set("strong_${name}" -1)
endforeach()

# Every group's strong definitions (the lowest group defining a name) and its weak symbols.
string(REPLACE "," ";" groups "${GROUPS}")
set(names)
set(index 0)
set(weak_rows)
foreach(group IN LISTS groups)
  string(REGEX REPLACE "=.*" "" name "${group}")
  string(REGEX REPLACE "^[^=]*=" "" files "${group}")
  string(REPLACE "|" ";" files "${files}")
  set(objects)
  foreach(file IN LISTS files)
    file(STRINGS ${file} listed)
    list(APPEND objects ${listed})
  endforeach()
  list(APPEND names ${name})
  if(objects)
    read_symbols("${objects}" text)
    string(REGEX MATCHALL "\n[^\n]*: ${cname} [TDBRGS] " strong "\n${text}")
    list(TRANSFORM strong REPLACE "^\n[^\n]*: (${cname}) .*" "\\1")
    foreach(symbol IN LISTS strong)
      if(NOT DEFINED "strong_${symbol}")
        set("strong_${symbol}" ${index})
      endif()
      list(APPEND "groups_${symbol}" ${index})
    endforeach()
    string(REGEX MATCHALL "\n[^\n]*: ${cname} [wvWV]" weak "\n${text}")
    foreach(row IN LISTS weak)
      string(REGEX REPLACE "^\n([^\n]*): (${cname}) ([wvWV])$" "${index}|\\1|\\2|\\3" row "${row}")
      list(APPEND weak_rows "${row}")
    endforeach()
  endif()
  math(EXPR index "${index} + 1")
endforeach()

# The command-table stubs of an object: QV_CONTRIBUTE_TABLE_ROWS gives each a file-local alias
# qvTableStub_<name> at the stub's code.
function(table_stubs object out)
  if(NOT DEFINED "stubs_${object}")
    execute_process(COMMAND nm -C ${object} OUTPUT_VARIABLE table RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "nm failed on ${object}")
    endif()
    string(REGEX MATCHALL " qvTableStub_${cname}\\(" found "${table}")
    list(TRANSFORM found REPLACE "^ qvTableStub_(${cname})\\($" "\\1")
    set("stubs_${object}" "${found}" PARENT_SCOPE)
    set(${out} "${found}" PARENT_SCOPE)
  else()
    set(${out} "${stubs_${object}}" PARENT_SCOPE)
  endif()
endfunction()

foreach(row IN LISTS weak_rows)
  string(REPLACE "|" ";" f "${row}")
  list(GET f 0 at)
  list(GET f 1 object)
  list(GET f 2 symbol)
  list(GET f 3 type)
  list(GET names ${at} group)
  # A command-table row's stub: the host's dispatch calls the row's handler, wherever it lives.
  if(type MATCHES "[WV]")
    table_stubs(${object} stubs)
    if(symbol IN_LIST stubs)
      continue()
    endif()
  endif()
  if(type MATCHES "[wv]")
    set(what "weak reference to ${symbol}")
  else()
    set(what "weak definition of ${symbol}")
  endif()
  set(above)
  foreach(j IN LISTS "groups_${symbol}")
    if(j GREATER at)
      list(GET names ${j} above)
      break()
    endif()
  endforeach()
  set(low -2)
  if(DEFINED "strong_${symbol}")
    set(low ${strong_${symbol}})
  endif()
  if(above)
    list(APPEND failures "${object} (group ${group}): ${what}, which group ${above} above it defines")
  elseif(low EQUAL -2 OR low GREATER at)
    if(type MATCHES "[wv]")
      list(APPEND failures "${object} (group ${group}): ${what}, which nothing at or below it defines")
    else()
      # An inline C function of a header is weak too, in a COMDAT group of its own name.
      execute_process(COMMAND readelf -gW ${object} OUTPUT_VARIABLE comdat)
      string(FIND "${comdat}" "[${symbol}]" inline)
      if(inline EQUAL -1)
        list(APPEND failures "${object} (group ${group}): ${what} outside the command-table rows (a least form)")
      endif()
    endif()
  endif()
endforeach()

# The sources: weak only inside the command-table macro.
if(SOURCES)
  file(GLOB_RECURSE sources RELATIVE ${SOURCES} ${SOURCES}/MicroStation/*.cpp ${SOURCES}/MicroStation/*.h)
  foreach(source IN LISTS sources)
    if(source STREQUAL "MicroStation/Common/mainTables.h" OR source MATCHES "(_test\\.cpp|/fuzz_[^/]*)$")
      continue()
    endif()
    file(STRINGS ${SOURCES}/${source} lines REGEX "__attribute__ *\\(\\([^)]*weak|gnu::weak|__weak__|#[ \t]*pragma[ \t]+weak")
    foreach(line IN LISTS lines)
      string(STRIP "${line}" line)
      if(NOT line MATCHES "^//")
        list(APPEND failures "${source}: weak outside the command-table rows: ${line}")
      endif()
    endforeach()
  endforeach()
endif()

if(failures)
  list(REMOVE_DUPLICATES failures)
  string(REPLACE ";" "\n" failures "${failures}")
  # Plain lines (an error message would be wrapped): one per refused symbol.
  message(NOTICE "${failures}")
  message(FATAL_ERROR "weak links the area groups refuse (docs/architecture.md, Plug-in areas in order)")
endif()
if(STAMP)
  file(TOUCH ${STAMP})
endif()
