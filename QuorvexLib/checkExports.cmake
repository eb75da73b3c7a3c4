# Checks the dynamic symbol table of libQuorvexLib.so (nm -D): the five functions are defined,
# no other function of the library is exported, and the database layer and base library it calls
# are left to NorlithLib (undefined here) rather than carried.
# Usage: cmake -DLIBRARY=<path> -P checkExports.cmake
cmake_policy(SET CMP0057 NEW)
execute_process(COMMAND nm -D --defined-only ${LIBRARY} OUTPUT_VARIABLE defined RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "nm -D failed on ${LIBRARY}")
endif()
execute_process(COMMAND nm -D --undefined-only ${LIBRARY} OUTPUT_VARIABLE undefined)

set(exports
  featureTableMgr_synchroniseByConnectString featureTableMgr_synchroniseDatabasesW
  featureTableMgr_synchroniseDatabasesA featureTableDB_createFeatureTableW featureTableDB_createFeatureTableA)
set(failures "")
foreach(name IN LISTS exports)
  if(NOT defined MATCHES " T ${name}\n")
    string(APPEND failures "  not exported: ${name}\n")
  endif()
endforeach()
# Every defined text symbol is one of the five (linker-made names aside).
string(REGEX MATCHALL " [TtWi] [^\n]+" texts "${defined}")
foreach(entry IN LISTS texts)
  string(REGEX REPLACE "^ [TtWi] " "" name "${entry}")
  if(NOT name IN_LIST exports AND NOT name MATCHES "^_(init|fini)$")
    string(APPEND failures "  exported but not one of the five: ${name}\n")
  endif()
endforeach()
foreach(name qvDBWin_attachDatabaseW qvDBWin_copyTableExtW nlString_listIsMemberW)
  if(NOT undefined MATCHES " U ${name}\n")
    string(APPEND failures "  not taken from NorlithLib: ${name}\n")
  endif()
endforeach()
if(failures)
  message(FATAL_ERROR "libQuorvexLib.so exports:\n${failures}")
endif()
