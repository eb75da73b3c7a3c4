# Checks the dynamic symbol table of libNorlithLib.so (nm -D): each family it carries is
# exported (every qvDBWin_ function the plug-in declares in DBWIN_HEADER among them), PCRE is
# defined inside the library rather than borrowed, the library's inside (the toolkit names of its
# list and database code, its heap wrappers, C++ helpers) stays hidden, and none of its own code is
# left to be found elsewhere: no toolkit or base name and no host-allocator call is undefined.
# Usage: cmake -DLIBRARY=<path> -DDBWIN_HEADER=<qvDBWin.h> -P checkExports.cmake
execute_process(COMMAND nm -D --defined-only ${LIBRARY} OUTPUT_VARIABLE defined RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "nm -D failed on ${LIBRARY}")
endif()
execute_process(COMMAND nm -D --undefined-only ${LIBRARY} OUTPUT_VARIABLE undefined)

set(families
  # base strings, matching, lists and ranges
  nlString_getTokenSizedExtA nlString_wideToNewNarrow nlString_freeNarrow nlStringCat_padWithChars
  nlStringDynamic_addA nlStringDynamic_freeA nlStringDynamic_freeW FilterNonANSIWChar
  nlString_matchWithWildcards nlString_matchWithWildcardsExtW nlString_replaceWithWildcards
  nlString_listIsMemberW nlStringAsList_matchStringInAlphaNumericRangeA nlString_buildBitMaskFromStringW
  nlStringFixed_listAppendA nlStringFixed_listTruncateBySeparatorW
  # the toolkit list under the base-library prefix
  nlList_create nlList_destroy nlList_destroyExt nlList_freeNode nlList_freeNodeExt nlList_getSize
  nlList_getMemberByIndex nlList_getNodeByIndex nlList_getLastChildNode nlList_getLastSiblingNode
  nlList_insertAfterMemberIndex nlList_deleteMemberByIndex nlList_deleteMemberByIndexExt
  nlList_moveMemberByIndex nlList_setMemberByIndex nlList_swapMembersByIndex nlList_swapMembersByNode
  nlList_processMembers nlList_search nlList_searchForData nlList_sort nlList_sortExt
  # Windows services and file functions
  nlWinAPI_fopen nlWinAPI_fclose nlWinAPI_wfclose nlMisc_freeBuffer nlMisc_getWindowsVersion
  nlProfile_getProfileString nlDomain_getAllUsers nlDomain_freeAllUsers nlWChar_towlower
  nlMAPI_sendFileToMailRecipient nlFile_isV8Dgn nlFile_fileExists nlFile_isDeviceRemote
  dgnV8_getProperty msapiFile_readColourTableToRGBArray qvFile_launchApplication qvFile_quotePathA
  qvWin32_getShortPathName
  # numeric functions and the certification checksums
  nlMath_addIntToList nlMath_freeIntList nlMath_setBitMask nlMath_sortPoints nlMath_trimDoubleAsStringA
  nlMath_calcCRC32 nlMath_calcSHA1 nlMath_encodeStringA nlMath_encodeStringW
  # the regular-expression wrapper, PCRE 8 and its POSIX interface
  nlRegex_create nlRegex_destroy nlRegex_matchString nlRegex_matchStringW
  pcre_compile pcre_exec pcre_study pcre_free pcre_malloc pcre_fullinfo pcre_version
  pcreposix_regcomp pcreposix_regexec pcreposix_regerror pcreposix_regfree
  # the database layer: OpenDB and the utilities (the qvDBWin_ functions come from the header)
  OpenDB qvDBUtils_getColumnNamesList qvDBUtils_freeList
  qvDBUtils_convertStringA qvDBUtils_convertStringW qvDBUtils_convertTableNameA
  qvDBUtils_convertTableNameW qvDBUtils_findSqlColumnNameA qvDBUtils_findSqlColumnNameW
  qvDBUtils_getColumnValuesListA qvDBUtils_getColumnValuesListW qvDBUtils_getSqlColumnDataPA
  qvDBUtils_getSqlColumnDataPW qvDBUtils_getSqlColumnStringA qvDBUtils_getSqlColumnStringW
  qvDBUtils_getNumTableRowsA qvDBUtils_getNumTableRowsW)
file(READ ${DBWIN_HEADER} header)
string(REGEX MATCHALL "qvDBWin_[A-Za-z0-9]+\\(" declared "${header}")
list(TRANSFORM declared REPLACE "\\($" "")
list(REMOVE_DUPLICATES declared)
list(REMOVE_ITEM declared qvDBWin_resetForTests)
if(NOT declared)
  message(FATAL_ERROR "no qvDBWin_ function declared in ${DBWIN_HEADER}")
endif()
list(APPEND families ${declared})

# Kept inside: the toolkit names of the list and database code, the plug-in's forms that have
# no export here, test support and the heap wrappers.
set(hidden qvList_create norlithList_deleteNode __wrap_malloc __real_malloc __wrap_dlmSystem_mdlMalloc
  qvDBWin_resetForTests qvDBUtils_convertString qvDBUtils_getSqlColumnDataP qvDBUtils_atof
  qvDB_getNumTableRows qvStringDynamic_add qvFile_fopen qvTChar_vsnprintf qvDialog_openMessageBox
  norlithMisc_getProductStyleVersion)

set(missing "")
foreach(symbol IN LISTS families)
  if(NOT defined MATCHES " [A-Za-z] ${symbol}\n")
    list(APPEND missing ${symbol})
  endif()
endforeach()
set(leaked "")
foreach(symbol IN LISTS hidden)
  if(defined MATCHES " [A-Za-z] ${symbol}\n")
    list(APPEND leaked ${symbol})
  endif()
endforeach()
if(defined MATCHES " [A-Za-z] _Z")
  list(APPEND leaked "C++ symbols")
endif()
if(undefined MATCHES " U pcre")
  list(APPEND leaked "undefined PCRE symbols")
endif()
string(REGEX MATCHALL " U (qv|nl|norlith|dlmSystem_)[A-Za-z0-9_]*" unresolved "${undefined}")
if(unresolved)
  list(APPEND leaked "undefined ${unresolved}")
endif()
if(missing OR leaked)
  message(FATAL_ERROR "libNorlithLib.so exports: missing [${missing}], not to be exported [${leaked}]")
endif()
list(LENGTH families checked)
message(STATUS "libNorlithLib.so exports all ${checked} checked symbols")
