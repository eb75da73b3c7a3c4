# Checks the dynamic symbol table of libNorlithLib.so (nm -D): each family it carries is
# exported, PCRE is defined inside the library rather than borrowed, and the library's inside
# (the toolkit names of its list code, its heap wrappers, C++ helpers) stays hidden.
# Usage: cmake -DLIBRARY=<path> -P checkExports.cmake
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
  pcreposix_regcomp pcreposix_regexec pcreposix_regerror pcreposix_regfree)
set(hidden qvList_create norlithList_deleteNode __wrap_malloc __real_malloc)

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
if(missing OR leaked)
  message(FATAL_ERROR "libNorlithLib.so exports: missing [${missing}], not to be exported [${leaked}]")
endif()
list(LENGTH families checked)
message(STATUS "libNorlithLib.so exports all ${checked} checked symbols")
