# The layer targets, their include roots, and the helpers every module folder uses.
#
# Layers, bottom up, each a target with its own include root and only the dependencies below it:
#
#   layer     target        folders add with                          sees (includes / links)
#   platform  platform      target_sources(platform PRIVATE ...)      platform/
#   host      dgnhost       target_sources(dgnhost PRIVATE ...)       + host/
#   base      nlbase        target_sources(nlbase PRIVATE ...)        + base/ (also flat: "nlString.h")
#   toolkit   QVLIB         target_sources(QVLIB PRIVATE ...)         + QVLIB/source/ ("qvString/qvString.h")
#   plug-in   MicroStation  target_sources(MicroStation PRIVATE ...)  + MicroStation/<Area>/ of its
#                                                                       group and the groups below
#
# Inside the plug-in the areas are layers too: the groups of QV_AREA_GROUPS, each its own object
# library MicroStation_<group> with its own include root and link check (qv_settle_areas below).
#
# platform and dgnhost are the shipped libplatform.so and libdgnhost.so themselves. nlbase, QVLIB
# and MicroStation are object libraries, linked whole into the shipped libQuorvex.so. Module
# folders add themselves: a folder holding a CMakeLists.txt under platform/, host/,
# QVLIB/source/ or MicroStation/ is found (CONFIGURE_DEPENDS) and adds its sources to its layer's
# target with the line above, and declares its tests with qv_add_test.
#
# Include roots: each layer compiles against generated folders in the build tree
# (build/<tree>/include/<layer>/) that hold symlinks to the folders it may see, never the source
# root, so an include spelled "platform/...", "host/...", "qvString/...", "nlString.h" or
# "MicroStation/..." resolves only in the layers allowed to see it; an upward include fails with
# "No such file or directory". The INTERFACE targets qv_headers_<layer> carry these roots.
#
# Calls: libplatform.so, libdgnhost.so and libQuorvex.so link with --no-undefined, and
# nlbase_layercheck and QVLIB_layercheck link a layer with only the layers below it the same way,
# so a call into a layer above is an undefined reference at build time. (Checks run where the
# sanitizer runtimes resolve at link time: GCC, or clang without sanitizers; QV_LINK_CHECKS.)
# An undefined weak reference passes --no-undefined, so MicroStation_weakcheck (qv_weak_check)
# refuses, from the groups' symbol tables, a weak link whose strong definition lives in a group
# above. tests/layers/ shows the refusals as the CTest test layers.refuse_upward.
#
#   qv_add_test(<family>_tests SOURCES a_test.cpp ... [LIBS lib ...])
#     One test executable per module family; every test case runs in its own process under
#     CTest, so process-wide state starts clean in each. Tests link the shipped library of
#     their layer (platform, dgnhost or Quorvex); LIBS Quorvex links the plug-in's test build
#     QuorvexTesting, which alone exports the *ForTests hooks (CMakeLists.txt), and
#     QuorvexLinksAtStart, which hands the plug-in's links over before main as its start-up does
#     (the same for benchmarks and fuzz targets).
#   qv_add_benchmark(<name> SOURCES ... [LIBS ...])
#   qv_add_fuzzer(fuzz_<name> SOURCES ... [LIBS ...])
#     Built only in the fuzz build (QV_FUZZ, clang); scripts/test runs each for a bounded time.
#   qv_add_module_folders(<dir>)
#     Adds every sub-folder of <dir> that holds a CMakeLists.txt, in name order.

# QV_SKIP_LINK_CHECKS=ON leaves the link checks out of a working tree (they take ~2 GB).
if(QV_SKIP_LINK_CHECKS)
  set(QV_LINK_CHECKS OFF)
elseif(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" OR NOT (QV_SANITIZE OR QV_FUZZ))
  set(QV_LINK_CHECKS ON)
else()
  set(QV_LINK_CHECKS OFF)
endif()

# qv_include_root(<layer> [LINK name=folder ...] [DIRS dir ...] [BELOW lower-layer])
# Makes qv_headers_<layer>: the folder build/include/<layer> with one symlink per LINK (the
# include prefix it serves), plus DIRS as they stand, plus what the layer below sees.
function(qv_include_root layer)
  cmake_parse_arguments(R "" "BELOW" "LINK;DIRS" ${ARGN})
  set(root ${CMAKE_BINARY_DIR}/include/${layer})
  file(MAKE_DIRECTORY ${root})
  foreach(link IN LISTS R_LINK)
    string(REPLACE "=" ";" pair "${link}")
    list(GET pair 0 name)
    list(GET pair 1 target)
    file(CREATE_LINK ${target} ${root}/${name} SYMBOLIC)
  endforeach()
  # The text headers written from the layer's text tables (cmake/QvTextTables.cmake).
  set(texts ${CMAKE_BINARY_DIR}/texts/${layer})
  file(MAKE_DIRECTORY ${texts})
  add_library(qv_headers_${layer} INTERFACE)
  target_include_directories(qv_headers_${layer} INTERFACE ${root} ${texts} ${R_DIRS})
  if(R_BELOW)
    target_link_libraries(qv_headers_${layer} INTERFACE qv_headers_${R_BELOW})
  endif()
endfunction()

# qv_link_check(<target>): every reference of the shared library <target> resolves in what it
# links, so a call to a layer above fails the link.
function(qv_link_check target)
  if(QV_LINK_CHECKS)
    target_link_options(${target} PRIVATE -Wl,--no-undefined)
  endif()
endfunction()

# qv_layer_check(<name> LAYERS objlib ... [LIBS lib ...]): a shared object of the object
# libraries LAYERS (the layer and the object layers below it) and LIBS (the shipped libraries
# below), linked with --no-undefined into build/<tree>/layercheck; built with everything.
function(qv_layer_check name)
  cmake_parse_arguments(C "EXCLUDE_FROM_ALL" "" "LAYERS;LIBS;SOURCES" ${ARGN})
  if(NOT QV_LINK_CHECKS)
    return()
  endif()
  set(exclude)
  if(C_EXCLUDE_FROM_ALL)
    set(exclude EXCLUDE_FROM_ALL)
  endif()
  add_library(${name} SHARED ${exclude} ${C_SOURCES})
  target_link_libraries(${name} PRIVATE ${C_LAYERS} ${C_LIBS})
  set_target_properties(${name} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/layercheck)
  qv_link_check(${name})
endfunction()

# qv_weak_check(<name> [EXCLUDE_FROM_ALL] [SOURCES] [PROBE <group> <objlib>]): runs
# cmake/checkWeakLinks.cmake over the object lists of the area groups (QV_WEAK_CHECK_GROUPS, set
# by qv_settle_areas, bottom up) and the shipped libraries below them, so that a weak reference
# or weak definition whose strong definition lives in a higher group fails the build. SOURCES
# searches the plug-in's sources for weak outside the command-table macro too; PROBE adds the
# objects of <objlib> to <group> (tests/layers).
function(qv_weak_check name)
  cmake_parse_arguments(W "EXCLUDE_FROM_ALL;SOURCES" "" "PROBE" ${ARGN})
  if(QV_SKIP_LINK_CHECKS)
    return()
  endif()
  get_property(_groups GLOBAL PROPERTY QV_WEAK_CHECK_GROUPS)
  set(_depends)
  foreach(_row IN LISTS _groups)
    string(REGEX REPLACE "=.*" "" _group "${_row}")
    string(REGEX REPLACE "^[^=]*=" "" _objlib "${_row}")
    set(_list ${CMAKE_BINARY_DIR}/layercheck/objects_${_group}.txt)
    list(APPEND _depends $<TARGET_OBJECTS:${_objlib}>)
    if(W_PROBE)
      list(GET W_PROBE 0 _probe_group)
      list(GET W_PROBE 1 _probe_lib)
      if(_probe_group STREQUAL _group)
        set(_probe_list ${CMAKE_BINARY_DIR}/layercheck/objects_${name}.txt)
        file(GENERATE OUTPUT ${_probe_list} CONTENT "$<JOIN:$<TARGET_OBJECTS:${_probe_lib}>,\n>\n")
        string(APPEND _list "|${_probe_list}")
        list(APPEND _depends $<TARGET_OBJECTS:${_probe_lib}>)
      endif()
    endif()
    list(APPEND _args "${_group}=${_list}")
  endforeach()
  string(REPLACE ";" "," _args "${_args}")
  set(_libs "$<TARGET_FILE:dgnhost>,$<TARGET_FILE:platform>")
  set(_command ${CMAKE_COMMAND} "-DGROUPS=${_args}" "-DLIBS=${_libs}")
  if(W_SOURCES)
    list(APPEND _command "-DSOURCES=${CMAKE_SOURCE_DIR}")
  endif()
  if(W_EXCLUDE_FROM_ALL)
    # A probe runs every time it is asked for: a refusal leaves nothing behind.
    add_custom_target(${name} COMMAND ${_command} -P ${CMAKE_SOURCE_DIR}/cmake/checkWeakLinks.cmake
                      DEPENDS ${_depends} dgnhost platform VERBATIM)
  else()
    set(_stamp ${CMAKE_BINARY_DIR}/layercheck/${name}.stamp)
    file(GLOB_RECURSE _sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/MicroStation/*.h)
    add_custom_command(OUTPUT ${_stamp}
      COMMAND ${_command} -DSTAMP=${_stamp} -P ${CMAKE_SOURCE_DIR}/cmake/checkWeakLinks.cmake
      DEPENDS ${_depends} ${_sources} dgnhost platform ${CMAKE_SOURCE_DIR}/cmake/checkWeakLinks.cmake
      COMMENT "Checking the weak links of the area groups"
      VERBATIM)
    add_custom_target(${name} ALL DEPENDS ${_stamp})
  endif()
endfunction()

function(qv_add_module_folders dir)
  file(GLOB _folders LIST_DIRECTORIES true CONFIGURE_DEPENDS ${dir}/*/CMakeLists.txt)
  list(SORT _folders)
  foreach(_file ${_folders})
    get_filename_component(_folder ${_file} DIRECTORY)
    add_subdirectory(${_folder})
  endforeach()
endfunction()

function(qv_add_test name)
  if(NOT QV_TESTS OR QV_FUZZ)
    return()
  endif()
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  list(TRANSFORM T_LIBS REPLACE "^Quorvex$" QuorvexTesting)
  if(QuorvexTesting IN_LIST T_LIBS)
    list(APPEND T_LIBS QuorvexLinksAtStart)
  endif()
  add_executable(${name} ${T_SOURCES})
  # Test code builds unoptimised (with line tables in a debug tree): its large, assertion-heavy
  # files are most of a build's compile time, and the product code they call keeps its tree's
  # flags, so the tests still exercise the optimised or sanitized product.
  target_compile_options(${name} PRIVATE -O0 $<$<CONFIG:Debug>:-g1>)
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
  list(TRANSFORM B_LIBS REPLACE "^Quorvex$" QuorvexTesting)
  if(QuorvexTesting IN_LIST B_LIBS)
    list(APPEND B_LIBS QuorvexLinksAtStart)
  endif()
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark benchmark::benchmark_main)
endfunction()

function(qv_add_fuzzer name)
  if(NOT QV_FUZZ)
    return()
  endif()
  cmake_parse_arguments(F "" "" "SOURCES;LIBS" ${ARGN})
  list(TRANSFORM F_LIBS REPLACE "^Quorvex$" QuorvexTesting)
  if(QuorvexTesting IN_LIST F_LIBS)
    list(APPEND F_LIBS QuorvexLinksAtStart)
  endif()
  add_executable(${name} ${F_SOURCES})
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set_property(GLOBAL APPEND PROPERTY QV_FUZZERS ${name})
endfunction()

#   qv_add_resources(<target> OUTPUT <file.rsc> SOURCES <src.rsrc> ...)
#     Compiles resource sources (host/resource/README.md) into a resource file with the qvrsc
#     program before <target> builds. OUTPUT is relative to the current binary folder unless
#     absolute. A source that does not compile fails the build with "<file>:<line>: error: ...".
#     The plug-in's sources (base/, QVLIB/, MicroStation/) write every item command as the
#     product's 32-bit command number, which qvrsc widens to the host's 64-bit one
#     (--upper-commands, as MicroStation/Common/mainCommandNumber.h does); any other form fails
#     the build. Other sources (the host's tests and applications) write the host's number.
#     A resource file is built from the plug-in's sources or from others, never from both.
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
  set(_plugin)
  set(_other)
  foreach(_src ${R_SOURCES})
    get_filename_component(_abs ${_src} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    list(APPEND _sources ${_abs})
    if(_abs MATCHES "^${CMAKE_SOURCE_DIR}/(base|QVLIB|MicroStation)/")
      list(APPEND _plugin ${_abs})
    else()
      list(APPEND _other ${_abs})
    endif()
  endforeach()
  set(_options)
  if(_plugin AND _other)
    message(FATAL_ERROR "qv_add_resources(${target}): the plug-in's sources ${_plugin} and others ${_other} in one file")
  elseif(_plugin)
    set(_options --upper-commands)
  endif()
  get_filename_component(_name ${_out} NAME)
  # The compiler may be a sanitizer build: leak reports must not fail the build step.
  add_custom_command(OUTPUT ${_out}
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 $<TARGET_FILE:qvrsc> ${_options} -o ${_out} ${_sources}
    DEPENDS qvrsc ${_sources}
    COMMENT "Compiling resources ${_name}"
    VERBATIM)
  string(MAKE_C_IDENTIFIER "${target}_${_name}" _rsc_target)
  add_custom_target(${_rsc_target} DEPENDS ${_out})
  add_dependencies(${target} ${_rsc_target})
endfunction()

# qv_add_plugin_resources(SOURCES <src.rsrc> ...)
#   Adds resource sources to the plug-in's own resource file, Quorvex.rsc beside libQuorvex.so,
#   which the top-level file compiles once every folder has added its sources.
function(qv_add_plugin_resources)
  cmake_parse_arguments(R "" "" "SOURCES" ${ARGN})
  foreach(_src ${R_SOURCES})
    get_filename_component(_abs ${_src} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    set_property(GLOBAL APPEND PROPERTY QV_PLUGIN_RESOURCE_SOURCES ${_abs})
  endforeach()
endfunction()

# Called once every folder has added itself. A source a folder still adds to Quorvex (the
# plug-in's name before the layers had targets) moves to its layer's target, with a warning that
# names the line to write; an object layer with no source yet gets an empty one.
function(qv_settle_layers)
  get_target_property(_sources Quorvex SOURCES)
  if(_sources)
    set(_kept)
    foreach(_s IN LISTS _sources)
      set(_layer)
      if(_s MATCHES "^${CMAKE_SOURCE_DIR}/base/")
        set(_layer nlbase)
      elseif(_s MATCHES "^${CMAKE_SOURCE_DIR}/QVLIB/")
        set(_layer QVLIB)
      elseif(_s MATCHES "^${CMAKE_SOURCE_DIR}/MicroStation/")
        set(_layer MicroStation)
      endif()
      if(_layer)
        message(WARNING "${_s} is added to Quorvex; its folder should say target_sources(${_layer} PRIVATE ...)")
        target_sources(${_layer} PRIVATE ${_s})
      else()
        list(APPEND _kept ${_s})
      endif()
    endforeach()
    if(_kept)
      message(FATAL_ERROR "sources outside the layers added to Quorvex: ${_kept}")
    endif()
    set_property(TARGET Quorvex PROPERTY SOURCES "")
  endif()
  qv_settle_areas()
  foreach(_layer nlbase QVLIB MicroStation)
    get_target_property(_own ${_layer} SOURCES)
    if(NOT _own)
      target_sources(${_layer} PRIVATE ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
    endif()
  endforeach()
endfunction()

# The plug-in's areas in groups (the global property QV_AREA_GROUPS, rows "<group>|<area> ...",
# bottom up, set by MicroStation/CMakeLists.txt). The sources each area adds to MicroStation move
# to the object library MicroStation_<group>, compiled against qv_headers_area_<group>: the
# folder build/<tree>/include/area_<group>/MicroStation/ with one symlink per area of the group,
# plus the roots of the groups below and the toolkit's. An include of an area in a group above is
# "No such file or directory". MicroStation_<group>_layercheck links the group with the groups
# below and the toolkit and base layers only (--no-undefined), so a call into a group above is an
# undefined reference. MicroStation keeps the folders' link libraries and resource steps.
function(qv_settle_areas)
  get_property(_groups GLOBAL PROPERTY QV_AREA_GROUPS)
  get_target_property(_sources MicroStation SOURCES)
  get_target_property(_libs MicroStation LINK_LIBRARIES)
  list(REMOVE_ITEM _libs qv_headers_plugin)
  set(_below)
  set(_below_root toolkit)
  set(_grouped)
  set(_weak_groups)
  foreach(_row IN LISTS _groups)
    string(REPLACE "|" ";" _f "${_row}")
    list(GET _f 0 _group)
    list(GET _f 1 _areas)
    string(REPLACE " " ";" _areas "${_areas}")
    # Links of an earlier configure whose area has changed group must not stay behind.
    set(_root ${CMAKE_BINARY_DIR}/include/area_${_group}/MicroStation)
    file(GLOB _stale LIST_DIRECTORIES true ${_root}/*)
    foreach(_link IN LISTS _stale)
      if(IS_SYMLINK ${_link})
        file(REMOVE ${_link})
      endif()
    endforeach()
    file(MAKE_DIRECTORY ${_root})
    set(_links)
    foreach(_area IN LISTS _areas)
      if(NOT IS_DIRECTORY ${CMAKE_SOURCE_DIR}/MicroStation/${_area})
        message(FATAL_ERROR "QV_AREA_GROUPS names ${_area}, which has no folder under MicroStation/")
      endif()
      list(APPEND _links "MicroStation/${_area}=${CMAKE_SOURCE_DIR}/MicroStation/${_area}")
      list(APPEND _grouped ${_area})
    endforeach()
    qv_include_root(area_${_group} LINK ${_links} BELOW ${_below_root})
    add_library(MicroStation_${_group} OBJECT)
    set_target_properties(MicroStation_${_group} PROPERTIES C_VISIBILITY_PRESET hidden CXX_VISIBILITY_PRESET hidden)
    target_compile_options(MicroStation_${_group} PRIVATE ${QV_PLUGIN_COMPILE_OPTIONS})
    target_link_libraries(MicroStation_${_group} PUBLIC qv_headers_area_${_group} ${_libs})
    # The group's text headers: written before its sources compile, seen by all that sees every area.
    get_property(_texts GLOBAL PROPERTY QV_TEXT_TARGETS_area_${_group})
    if(_texts)
      add_dependencies(MicroStation_${_group} ${_texts})
    endif()
    target_include_directories(qv_headers_plugin INTERFACE ${CMAKE_BINARY_DIR}/texts/area_${_group})
    set(_own)
    foreach(_area IN LISTS _areas)
      set(_mine ${_sources})
      list(FILTER _mine INCLUDE REGEX "^${CMAKE_SOURCE_DIR}/MicroStation/${_area}/")
      list(APPEND _own ${_mine})
    endforeach()
    if(_own)
      list(REMOVE_ITEM _sources ${_own})
    else()
      set(_own ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
    endif()
    target_sources(MicroStation_${_group} PRIVATE ${_own})
    target_link_libraries(Quorvex PRIVATE MicroStation_${_group})
    target_link_libraries(QuorvexTesting PRIVATE MicroStation_${_group})
    qv_layer_check(MicroStation_${_group}_layercheck LAYERS MicroStation_${_group} ${_below} QVLIB nlbase)
    list(APPEND _weak_groups "${_group}=MicroStation_${_group}")
    list(PREPEND _below MicroStation_${_group})
    set(_below_root area_${_group})
  endforeach()
  file(GLOB _folders LIST_DIRECTORIES true ${CMAKE_SOURCE_DIR}/MicroStation/*)
  foreach(_folder IN LISTS _folders)
    get_filename_component(_area ${_folder} NAME)
    if(IS_DIRECTORY ${_folder} AND NOT _area IN_LIST _grouped)
      message(FATAL_ERROR "MicroStation/${_area} is in no area group: add it to QV_AREA_GROUPS in MicroStation/CMakeLists.txt")
    endif()
  endforeach()
  list(FILTER _sources EXCLUDE REGEX "/cmake/empty\\.cpp$")
  if(_sources)
    message(FATAL_ERROR "plug-in sources outside the areas' folders: ${_sources}")
  endif()
  set_property(TARGET MicroStation PROPERTY SOURCES "")
  # The weak-link check: the base and the toolkit below the groups, each with its object list.
  set_property(GLOBAL PROPERTY QV_WEAK_CHECK_GROUPS "base=nlbase" "toolkit=QVLIB" ${_weak_groups})
  get_property(_weak_groups GLOBAL PROPERTY QV_WEAK_CHECK_GROUPS)
  foreach(_row IN LISTS _weak_groups)
    string(REGEX REPLACE "=.*" "" _group "${_row}")
    string(REGEX REPLACE "^[^=]*=" "" _objlib "${_row}")
    file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/layercheck/objects_${_group}.txt
         CONTENT "$<JOIN:$<TARGET_OBJECTS:${_objlib}>,\n>\n")
  endforeach()
  qv_weak_check(MicroStation_weakcheck SOURCES)
endfunction()
