// qvStringList: the toolkit's layer over the host's string lists (host/stringlist/StringList.h).
//
// Owns building lists from file searches, string-as-lists and string arrays; removing duplicate
// rows; expanding file patterns; importing and exporting lists as text files; walking the
// members; and searching with compare hooks that honour one process-wide wildcard level.
//
// Lists of several columns keep their rows row by row: a row of c columns is c consecutive
// members (row r, column k is member r * c + k). Host statuses pass through unchanged: 0,
// 32768, STRINGLIST_STATUS_BadList (-725) for a null list, STRINGLIST_STATUS_NotFound (-726)
// for a search that found nothing.
//
// The global wildcard level (QVSTRING_WILDCARD_Exact at start) is the module's only state. The
// wildcard compare hooks read it; whoever changes it around a search sets it back, as
// qvStringList_searchByColumnExt does. It is a plain value for the host's one thread.
#pragma once

#include <cstdarg>
#include <cstdint>

#include "host/stringlist/StringList.h"
#include "host/text/HostTypes.h"
#include "qvFile/qvTextFile.h"
#include "qvString/qvStringMatch.h"

// The callback of qvStringList_processMembers: the member's text (null when it has none), its
// info fields, its index and the caller's context. A non-zero result ends the walk.
typedef int (*QVStringList_MemberFunc)(WCharCP text, int64_t* infoFields, int index, void* context);
// The adapter of qvStringList_processMembersV: as above with the walk's variable arguments (a
// fresh copy for every member).
typedef int (*QVStringList_MemberAdapter)(WCharCP text, int64_t* infoFields, int index, va_list args);

extern "C" {

// --- members ------------------------------------------------------------------------------------
// The member's text and info fields as the host hands them out (either output may be null); the
// host's status.
int qvStringList_getMember(WCharCP* text, int64_t** infoFields, StringListP list, int index);
// Sets a member's text (a copy) and, when given, its info fields; the host's status, -725 for a
// null list.
int qvStringList_setMember(StringListP list, int index, WCharCP text, int64_t const* infoFields);
int qvStringList_setMemberW(StringListP list, int index, WCharCP text, int64_t const* infoFields);
// One 64-bit info field; the host's status, 32768 for a null list or value.
int qvStringList_getInfoField(int64_t* value, StringListP list, int member, int field);
// The host's status, 32768 for a null list or a negative field.
int qvStringList_setInfoField(StringListP list, int member, int field, int64_t value);

// --- building -----------------------------------------------------------------------------------
// A new list with the same number of info fields and a copy of every member; null for a null
// list or when the host fails.
StringListP qvStringList_createCopy(StringListP list);
// *list becomes a new list of every file the ';'-separated paths (wildcards and configuration
// references allowed) find, as full names, or with bareNames as names without device, folder
// and extension. When nothing is found the list holds defaultText (when given) as member 0.
// 0, the host's status of a member that could not be set, or 32768 for a null list pointer or
// a null or empty path text.
int qvStringList_createFromPath(StringListP* list, WCharCP paths, WCharCP defaultText, bool bareNames);
// One member for each member of the string-as-list (empty members included, quotes honoured),
// each list member with infoFields info fields; null for a null or empty text or one without
// members.
StringListP qvStringList_createFromStringAsList(WCharCP text, WCharCP separators, WCharCP quotes, int infoFields);
// One member for each of the count texts of a string array; null for a null array, a count
// below 1 or when a member cannot be set.
StringListP qvStringList_createFromStringsArray(WCharP const* array, int count, int infoFields);

// --- editing ------------------------------------------------------------------------------------
// Removes every row (from firstRow on) whose member in column repeats the text of an earlier
// row, compared exactly when caseSensitive, else ignoring case. 0; the host's status of a failed
// copy or search; 32768 for a null list or columns below 1.
int qvStringList_deleteDuplicates(StringListP list, bool caseSensitive, int column, int columns, int firstRow);
// Replaces each member of a one-column list, taken as a file pattern, by the full names of
// the files it finds in the ';'-separated directories (qvFile_findFilesExt with searchOption as
// its find flags; without directories the pattern is searched as it stands). A found file
// keeps the pattern's device and folder when the pattern has a path, else takes
// the folder it was found in. A pattern that finds nothing is deleted with dropUnmatched
// and kept otherwise. Lists of more than one column are left as they are. Always 32768.
int qvStringList_expandFiles(StringListP list, WCharCP directories, int columns, int column, int searchOption,
                             bool dropUnmatched);
// Appends a row of columns members for each cell of the cell library (its name, and with more
// than one column its description when it has one; at most 511 characters each) and sorts the
// list's rows by name. The cell walk's result (qvDgnFile_processCells: cellsOnly and
// reportErrors go to it); 32768 for a null list, a null or empty library or columns below 1.
int qvStringList_getCells(StringListP list, WCharCP library, int columns, bool reportErrors, bool cellsOnly);
// Appends a row of columns members for each font of the active model (numbers 0 to 65534), its
// first member the font's name; 0, or 32768 for a null list, columns below 1 or when no font was
// added; a failed insertion ends the walk with the host's status.
int qvStringList_getFonts(StringListP list, int columns);

// --- text files ---------------------------------------------------------------------------------
// qvStringList_exportToTextFileExt with the special characters "#" and the quote "\"".
int qvStringList_exportToTextFile(QVTextFile* file, StringListP list, int columns, WCharCP separator,
                                  int const* widths);
// Writes the list to an open text file, one row of columns members a line. With a separator
// the members are separated by it; else with widths each member is left-aligned in
// widths[column] characters; else each member is followed by a blank. A member holding a
// separator character, a special character or the quote is enclosed in the quote, and a quote
// inside it is doubled. A member without text is written as a blank. 0, the write's failure,
// or 32768 for a null file or list or columns below 1.
int qvStringList_exportToTextFileExt(QVTextFile* file, StringListP list, int columns, WCharCP separator,
                                     int const* widths, WCharCP special, WCharCP quote);
// Reads the lines of an open text file into the list. Lines are trimmed of blanks and tabs;
// empty lines and lines beginning with a comment character are skipped, and a comment character
// ends a line. Up to columns fields are read from each line with the quote-aware reader (the
// separators, the quote; at most widths[i] - 1 characters for field i, 1023 without widths).
// With wholeRows a row of columns members is appended for every line and field i goes to its
// member i; otherwise every non-empty field is appended as a member of its own. 0, the host's
// status, or 32768 for a null file or list or columns below 1.
int qvStringList_importFromTextFile(QVTextFile* file, StringListP list, int columns, WCharCP separators,
                                    WCharCP comment, int const* widths, WCharCP quote, bool wholeRows);

// --- walking and searching ------------------------------------------------------------------------
// Calls callback (text, info fields, index, context) for each member in order; the first non-zero
// result ends the walk and is returned. 0; 32768 for a null list, an empty list or a null
// callback.
int qvStringList_processMembers(StringListP list, QVStringList_MemberFunc callback, void* context);
// Calls adapter (text, info fields, index, the variable arguments) for each member read; the
// first non-zero result ends the walk. 0 (also without an adapter); 32768 for a null or empty
// list.
int qvStringList_processMembersV(QVStringList_MemberAdapter adapter, StringListP list, ...);
// The host's searches (compare may be null: equal texts).
int qvStringList_search(int* found, StringListP list, WCharCP text, int64_t const* infoFields, int start,
                        StringListCompareFunc compare);
int qvStringList_searchByColumn(int* found, StringListP list, WCharCP text, int64_t const* infoFields, int start,
                                StringListCompareFunc compare, int columns, int column);
// qvStringList_searchByColumn with the global wildcard level set to level for the search; the
// level in force before is restored.
int qvStringList_searchByColumnExt(int* found, StringListP list, WCharCP text, QVSTRING_WILDCARD_Level level,
                                   int64_t const* infoFields, int start, StringListCompareFunc compare, int columns,
                                   int column);

// --- the global wildcard level and the compare hooks ------------------------------------------------
void qvStringList_setGlobalWildcardLevel(QVSTRING_WILDCARD_Level level);
QVSTRING_WILDCARD_Level qvStringList_getGlobalWildcardLevel(void);
// 1 when both texts are present and equal ignoring case, else 0.
int qvStringList_cmpNoCaseHook(WCharCP text1, int64_t const* info1, WCharCP text2, int64_t const* info2);
// 1 when both texts are present and text1, a pattern of the global wildcard level, matches
// text2 (case-sensitively, or ignoring case); a matcher error counts as no match.
int qvStringList_cmpWithRegexHook(WCharCP text1, int64_t const* info1, WCharCP text2, int64_t const* info2);
int qvStringList_cmpWithRegexNoCaseHook(WCharCP text1, int64_t const* info1, WCharCP text2, int64_t const* info2);

}  // extern "C"
