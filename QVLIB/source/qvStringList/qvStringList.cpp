// qvStringList: the toolkit's layer over the host's string lists.
//
// Owns list building (file searches, string-as-lists, arrays), duplicate removal, expansion of
// file patterns, the text-file export and import, member walks, searches and the compare
// hooks with the process-wide wildcard level. The host keeps the lists; this module never looks
// inside one except through mdlStringList_*. Host statuses pass through unchanged.
#include "qvStringList/qvStringList.h"

#include <algorithm>
#include <string>

#include "host/dgn/DgnFile.h"
#include "host/text/HostAlloc.h"
#include "platform/rt_guard.h"
#include "qvDgnFile/qvDgnFile.h"
#include "qvFile/qvFile.h"
#include "qvStatus/qvStatus.h"
#include "qvString/qvStringAsList.h"
#include "qvString/qvStringDynamic.h"
#include "qvString/qvStringToken.h"
#include "qvStringList/qvTextRows.h"
#include "qvText/qvText.h"
#include "qvTChar/qvTextCore.h"

namespace {

using qv::kError;
using qvTextRows::doubledQuotes;
using qvTextRows::holdsAnyOf;
using qvTextRows::kDefaultFieldWidth;
using qvTextRows::kLineChars;
using qvTextRows::readField;
// The count includes the terminator, so expandFiles cuts a pattern of 512 or more characters to
// 511.
constexpr size_t kPatternChars = 512;    // a file pattern of expandFiles
constexpr int kCellTextChars = 512;      // a cell's name or description, terminator included

// The compare hooks have a fixed signature with no room for a level, so they read it from here. It
// stays as set until the next change, except that qvStringList_searchByColumnExt swaps it for the
// length of one search.
QVSTRING_WILDCARD_Level gWildcardLevel = QVSTRING_WILDCARD_Exact;

using qvText::guarded;
using qvText::inSet;
using qvText::view;

// The member's text; empty for a member without text or an index outside the list.
std::u16string memberText(StringListP list, int index) {
  // The result is a copy, so a caller may overwrite or delete the member and still use the text,
  // as expandFiles does with its pattern.
  WCharCP text = nullptr;
  if (mdlStringList_getMember(&text, nullptr, list, index) != 0 || !text) return {};
  return text;
}


// Shared body of the two wildcard hooks. The first text is the pattern and the second the text
// tested against it; a null on either side is no match.
bool wildcardHook(WCharCP pattern, WCharCP text, bool caseSensitive) {
  if (!pattern || !text) return false;
  bool matched = false;
  // A match that fails with a status counts as no match, since a hook can only answer yes or no.
  return qvStringMatch_withWildcards(&matched, pattern, text, gWildcardLevel, caseSensitive) == 0 && matched;
}

// Deletes the row of columns members that holds member index (cut at the end of the list).
int deleteRowOf(StringListP list, int index, int columns) {
  // Integer division rounds down to the row's first member. With 3 columns and index 7, first is
  // 6; in a list of 8 members only 2 are left from there, so count is 2 instead of 3.
  int first = index / columns * columns;
  int count = std::min(columns, mdlStringList_size(list) - first);
  return mdlStringList_deleteMember(list, first, count);
}

// The cell walk's callback: a row for each model that is a cell (its name, and with more than
// one column its description when it has one). Its context is the list and the column count.
int addCellRow(WCharCP, DgnFileP, ModelItemP item, int, va_list args) {
  // These two reads must keep the order and types of the trailing arguments that
  // qvStringList_getCells hands to qvDgnFile_processCells.
  StringListP list = va_arg(args, StringListP);
  int columns = va_arg(args, int);
  // Models that are no cells return 0, the same status as a row added without trouble, so they are
  // passed over and not reported as errors.
  if (mdlModelItem_getModelID(item) <= 0 || !mdlModelItem_isCell(item)) return 0;
  WChar name[kCellTextChars] = {0}, description[kCellTextChars] = {0};
  mdlModelItem_getName(item, name, kCellTextChars);
  // Receives the index of the new row's first member, so the name goes to first and the
  // description to first + 1. Further columns stay without text.
  int first = -1;
  int status = mdlStringList_insertMember(&first, list, -1, columns);
  if (status == 0) status = mdlStringList_setMember(list, first, name, nullptr);
  // A description that cannot be read or is empty leaves its column without text and the status at
  // 0; only a failure to store it is reported.
  if (status == 0 && columns > 1 && mdlModelItem_getDescription(item, description, kCellTextChars) == 0 &&
      description[0])
    status = mdlStringList_setMember(list, first + 1, description, nullptr);
  return status;
}

// One field read from line at pos for import: the quote-aware reader's text cut to at most
// limit characters (never inside a surrogate pair), and the characters it consumed.

int adaptMemberFunc(WCharCP text, int64_t* infoFields, int index, va_list args) {
  // Unpacks the callback and its context in the order qvStringList_processMembers passes them,
  // which lets the plain callback run through the same walk as the variadic adapters.
  auto callback = va_arg(args, QVStringList_MemberFunc);
  void* context = va_arg(args, void*);
  return callback(text, infoFields, index, context);
}

// Calls the adapter for each readable member in index order and stops at the first nonzero status,
// which becomes the result. An empty list gives kError, so callers can tell it from a finished
// walk. The size is taken once, so members appended by a callback are not visited.
int walkMembers(QVStringList_MemberAdapter adapter, StringListP list, va_list args) {
  int size = mdlStringList_size(list);
  if (!list || size == 0) return kError;
  for (int i = 0; i < size; ++i) {
    WCharCP text = nullptr;
    int64_t* info = nullptr;
    if (mdlStringList_getMember(&text, &info, list, i) != 0 || !adapter) continue;
    va_list each;
    // The adapter uses up the list it is given with va_arg, and args may not be read again after
    // that. A fresh copy for each member lets every call start at the first argument.
    va_copy(each, args);
    int status = adapter(text, info, i, each);
    va_end(each);
    if (status != 0) return status;
  }
  return 0;
}

}  // namespace

extern "C" {

// --- members ------------------------------------------------------------------------------------

QV_EXPORT int qvStringList_getMember(WCharCP* text, int64_t** infoFields, StringListP list, int index) {
  return mdlStringList_getMember(text, infoFields, list, index);
}

QV_EXPORT int qvStringList_setMember(StringListP list, int index, WCharCP text, int64_t const* infoFields) {
  // A null list gets the host's own status here, not the kError that most functions of this module
  // return.
  if (!list) return STRINGLIST_STATUS_BadList;
  return mdlStringList_setMember(list, index, text, infoFields);
}

QV_EXPORT int qvStringList_setMemberW(StringListP list, int index, WCharCP text, int64_t const* infoFields) {
  return qvStringList_setMember(list, index, text, infoFields);
}

QV_EXPORT int qvStringList_getInfoField(int64_t* value, StringListP list, int member, int field) {
  if (!list || !value) return kError;
  return mdlStringList_getInfoFieldInt64(value, list, member, field);
}

QV_EXPORT int qvStringList_setInfoField(StringListP list, int member, int field, int64_t value) {
  // Negative field numbers are refused here; whether a field number is too high for the list is
  // left to the host.
  if (!list || field < 0) return kError;
  return mdlStringList_setInfoFieldInt64(list, member, field, value);
}

// --- building -----------------------------------------------------------------------------------

QV_EXPORT StringListP qvStringList_createCopy(StringListP list) {
  if (!list) return nullptr;
  // The copy starts with no members but with the source's number of info fields.
  StringListP copy = mdlStringList_create(0, mdlStringList_numInfoFields(list));
  // A failed copy is destroyed, so the caller gets either a complete list, which it then owns, or
  // null.
  if (copy && mdlStringList_copy(copy, list) != 0) {
    mdlStringList_destroy(copy);
    copy = nullptr;
  }
  return copy;
}

QV_EXPORT int qvStringList_createFromPath(StringListP* list, WCharCP paths, WCharCP defaultText, bool bareNames) {
  return rt::guarded<int>(kError, [&]() -> int {
    // The value in *list is read further down, so the caller must set it to null or to a list
    // before the call.
    if (!list || !paths || !*paths) return kError;
    if (qvFileList_fromString(list, paths) > 0) {
      if (!bareNames) return 0;
      int size = mdlStringList_size(*list);
      for (int i = 0; i < size; ++i) {
        // The full name is held as a copy because the same member is overwritten with the bare
        // name below.
        std::u16string full = memberText(*list, i);
        if (full.empty()) continue;
        WChar name[MAXNAMELENGTH];
        qvFile_parseName(full.c_str(), nullptr, nullptr, name, nullptr);
        int status = mdlStringList_setMember(*list, i, name, nullptr);
        if (status != 0) return status;
      }
      return 0;
    }
    // Reached when the search gave no files. A list that is already there is reused, and only a
    // null one is replaced by a new list.
    if (!*list && !(*list = mdlStringList_create(1, 6))) return kError;
    // Finding no files is a success even without a default text, so a status of 0 does not tell
    // the caller that files were found.
    if (!defaultText) return 0;
    int status = mdlStringList_insertMember(nullptr, *list, 0, 1);
    return status != 0 ? status : mdlStringList_setMember(*list, 0, defaultText, nullptr);
  });
}

QV_EXPORT StringListP qvStringList_createFromStringAsList(WCharCP text, WCharCP separators, WCharCP quotes, int infoFields) {
  if (!text || !*text) return nullptr;
  // The entries are counted first so that the list can be created at its final size and filled by
  // index.
  int count = qvStringAsList_getCount(text, separators, quotes, true);
  if (count <= 0) return nullptr;
  StringListP list = mdlStringList_create(count, infoFields);
  if (!list) return nullptr;
  guarded(0, [&] {
    // Sized for the whole text plus the terminator, because a single entry can be as long as the
    // text itself.
    std::u16string token(qvText::length(text) + 1, u'\0');
    for (int i = 0; i < count; ++i) {
      token[0] = u'\0';
      // A member that cannot be read stays without text.
      if (qvStringAsList_getEntryToken(token.data(), text, separators, quotes, i) != 0) continue;
      // A failed store ends the filling, but the list is still returned with the remaining members
      // without text.
      if (mdlStringList_setMember(list, i, token.c_str(), nullptr) != 0) break;
    }
    return 0;
  });
  return list;
}

QV_EXPORT StringListP qvStringList_createFromStringsArray(WCharP const* array, int count, int infoFields) {
  // The array must hold at least count entries. The result is all or nothing: one member that
  // cannot be stored destroys the list and gives null.
  if (!array || count < 1) return nullptr;
  StringListP list = mdlStringList_create(count, infoFields);
  if (!list) return nullptr;
  for (int i = 0; i < count; ++i) {
    if (mdlStringList_setMember(list, i, array[i], nullptr) != 0) {
      mdlStringList_destroy(list);
      return nullptr;
    }
  }
  return list;
}

// --- editing ------------------------------------------------------------------------------------

QV_EXPORT int qvStringList_deleteDuplicates(StringListP list, bool caseSensitive, int column, int columns, int firstRow) {
  // Looks up the text of each row from firstRow on in a shrinking copy, keeps the first hit and
  // deletes the rows of later hits. firstRow limits the texts looked up, not the rows that can go:
  // with one column holding A, A, B, A and firstRow 3, the search for A starts at member 0, keeps
  // it and deletes the other two.
  if (!list || columns < 1) return kError;
  StringListP copy = mdlStringList_create(0, mdlStringList_numInfoFields(list));
  if (!copy) return kError;
  // All deletions are made in the copy, so a search or deletion that fails midway leaves the
  // caller's list as it was.
  int status = mdlStringList_copy(copy, list);
  StringListCompareFunc compare = caseSensitive ? nullptr : qvStringList_cmpNoCaseHook;
  bool removed = false;
  // Members beyond the last full row are not looked up: 7 members in 3 columns make 2 rows, and
  // member 6 starts no search of its own.
  int rows = mdlStringList_size(list) / columns;
  for (int row = firstRow < 0 ? 0 : firstRow; status == 0 && row < rows; ++row) {
    // The text comes from the list itself, which keeps every row while the copy shrinks.
    WCharCP text = nullptr;
    mdlStringList_getMember(&text, nullptr, list, row * columns + column);
    bool firstHit = true;
    for (int start = 0;;) {
      int found = -1;
      int search = mdlStringList_searchByColumn(&found, copy, text, nullptr, start, compare, columns, column);
      // Not found is the normal end of the search for this text; other nonzero statuses end the
      // whole run and are returned.
      if (search == STRINGLIST_STATUS_NotFound) break;
      if (search != 0) {
        status = search;
        break;
      }
      if (firstHit) {
        firstHit = false;
        // Steps past the kept member, or the next search would find it again and delete it as its
        // own duplicate.
        start = found + 1;
        continue;
      }
      if ((status = deleteRowOf(copy, found, columns)) != 0) break;
      removed = true;
      // The rows behind the deleted one have moved up, so the search resumes at the start of the
      // freed place. With 3 columns and a hit at 7, members 6 to 8 go, the old member 10 becomes
      // 7, and the search continues from 6.
      start = found / columns * columns;
    }
  }
  // Without a removal the copy equals the list, and writing it back is spared.
  if (status == 0 && removed) status = mdlStringList_copy(list, copy);
  mdlStringList_destroy(copy);
  return status;
}

QV_EXPORT int qvStringList_expandFiles(StringListP list, WCharCP directories, int columns, int /*column*/, int searchOption,
                             bool dropUnmatched) {
  // Rows of several columns would be torn apart by the inserted members.
  if (!list || columns != 1) return kError;
  bool inFolders = directories && *directories;
  guarded(0, [&] {
    // The size is read anew on each pass and i is advanced in the body, because each pattern may
    // be replaced by several members or by none.
    for (int i = 0; i < mdlStringList_size(list);) {
      std::u16string pattern = memberText(list, i);
      if (pattern.size() >= kPatternChars) pattern.resize(kPatternChars - 1);
      findfileinfo* records = nullptr;
      WCharP* folders = nullptr;
      int count = 0;
      // A pattern with a path of its own is searched there alone (in every directory it
      // would find the same files again). The finder reports nothing found as its failure; both
      // lead to the unmatched rule.
      bool ownPath = qvFile_hasPath(pattern.c_str());
      qvFile_findFilesExt(&records, &folders, &count, inFolders && !ownPath ? directories : nullptr, pattern.c_str(),
                          searchOption);
      if (count > 0 && records) {
        WChar device[MAXDEVICELENGTH], directory[MAXDIRLENGTH];
        // The finder's records are joined to the pattern's own device and directory below, so
        // these are split off once before the loop.
        if (ownPath) qvFile_parseName(pattern.c_str(), device, directory, nullptr, nullptr);
        // The pattern goes first, and the found files then take its place from index i on, in the
        // finder's order.
        mdlStringList_deleteMember(list, i, 1);
        int inserted = 0;
        for (int k = 0; k < count; ++k) {
          WChar full[MAXFILELENGTH];
          if (ownPath) {
            qvFile_buildName(full, device, directory, records[k].name, nullptr);
          } else if (inFolders && folders && folders[k]) {
            // folders runs parallel to records: entry k is the folder in which file k was found.
            qvFile_appendPaths(full, folders[k], records[k].name, false, MAXFILELENGTH);
          } else {
            qvFile_buildName(full, nullptr, nullptr, records[k].name, nullptr);
          }
          if (mdlStringList_insertMember(nullptr, list, i + inserted, 1) != 0) break;
          mdlStringList_setMember(list, i + inserted, full, nullptr);
          ++inserted;
        }
        // Moves past the new members, so that found names are not taken as patterns again. A
        // pattern at 2 that gives 3 files fills 2 to 4, and the next pattern is read at 5.
        i += inserted;
      } else if (dropUnmatched) {
        // i stays where it is, because the next member has moved into this index.
        mdlStringList_deleteMember(list, i, 1);
      } else {
        ++i;
      }
      // Both arrays are made anew for each pattern, so they are released on every pass, whichever
      // branch was taken; each has its own release function.
      dlmSystem_mdlFree(records);
      qvStringDynamic_arrayFree(&folders);
    }
    return 0;
  });
  return kError;
}

QV_EXPORT int qvStringList_getCells(StringListP list, WCharCP library, int columns, bool reportErrors, bool cellsOnly) {
  if (!list || !library || !*library || columns < 1) return kError;
  // The list and the column count are the callback's context, in the order addCellRow reads them.
  // The status of this walk is the one returned, and the sort runs even when the walk failed.
  int status = qvDgnFile_processCells(addCellRow, library, reportErrors, cellsOnly, list, columns);
  // Whole rows are sorted by name, so a description stays beside its cell.
  mdlStringList_sortByColumn(list, -1, true, nullptr, columns, 0);
  return status;
}

QV_EXPORT int qvStringList_getFonts(StringListP list, int columns) {
  // Tries each font number from 0 to 65534 and adds a row for every number that has a name. The
  // name fills the first column and the others stay without text.
  if (!list || columns < 1) return kError;
  bool added = false;
  for (UInt32 number = 0; number <= 65534; ++number) {
    WChar name[256];
    if (qvText_getFontNameFromNum(name, number, qvDgnFile_getActiveModel()) != 0) continue;
    int first = -1;
    int status = mdlStringList_insertMember(&first, list, -1, columns);
    if (status == 0) status = mdlStringList_setMember(list, first, name, nullptr);
    // Rows added before the failure stay in the list.
    if (status != 0) return status;
    added = true;
  }
  // A run that finds no font at all is reported as an error.
  return added ? 0 : kError;
}

// --- text files ---------------------------------------------------------------------------------

QV_EXPORT int qvStringList_exportToTextFile(QVTextFile* file, StringListP list, int columns, WCharCP separator,
                                  int const* widths) {
  // Uses # as the special characters and the double quote as the quote.
  return qvStringList_exportToTextFileExt(file, list, columns, separator, widths, u"#", u"\"");
}

QV_EXPORT int qvStringList_exportToTextFileExt(QVTextFile* file, StringListP list, int columns, WCharCP separator,
                                     int const* widths, WCharCP special, WCharCP quote) {
  if (!file || !list || columns < 1) return kError;
  return guarded(kError, [&] {
    std::u16string_view quoteText = view(quote);
    bool withSeparator = separator && *separator;
    int size = mdlStringList_size(list);
    for (int i = 0; i < size; ++i) {
      // The column counted from 1: with 3 columns, member 5 gets k = 3 and ends its row. A last
      // row that is not full never reaches k == columns, so no line end is written after it.
      int k = i % columns + 1;
      WCharCP text = nullptr;
      mdlStringList_getMember(&text, nullptr, list, i);
      // A member without text is written as one blank, so that its column still has a place in the
      // line.
      std::u16string member = text ? text : u" ";
      // Quotes are needed when the text holds a separator, a special character or the quote's own
      // first character, since a reader would otherwise split or cut the member there.
      bool needsQuotes = (withSeparator && holdsAnyOf(member, separator)) || holdsAnyOf(member, special) ||
                         (!quoteText.empty() && member.find(quoteText[0]) != std::u16string::npos);
      std::u16string quoteString(quoteText);
      std::u16string inner = needsQuotes ? doubledQuotes(member, quoteText) : member;
      std::u16string written = needsQuotes ? quoteString + inner + quoteString : member;
      int status;
      // A separator takes precedence: widths are used only when none is given.
      if (withSeparator) {
        // The separator stands between members, so the last one of a row gets none.
        if (k != columns) written += separator;
        status = qvTextFile_putString(file, written.c_str(), 1);
      } else if (widths) {
        // A quoted member: the opening quote is padded to the width and the member follows it.
        status = needsQuotes ? qvTextFile_putStringExtV(file, u"%-*s%s%s", 1, widths[k - 1], quoteString.c_str(),
                                                        inner.c_str(), quoteString.c_str())
                             : qvTextFile_putStringExtV(file, u"%-*s", 1, widths[k - 1], member.c_str());
      } else {
        // With neither separator nor widths, one blank follows each member, the last of the row
        // included.
        written += u' ';
        status = qvTextFile_putString(file, written.c_str(), 1);
      }
      // The row ends with the file's own line end (CR LF in a text-mode file), written once.
      if (status == 0 && k == columns) status = qvTextFile_putString(file, u"", 0);
      if (status != 0) return status;
    }
    return 0;
  });
}

QV_EXPORT int qvStringList_importFromTextFile(QVTextFile* file, StringListP list, int columns, WCharCP separators,
                                    WCharCP comment, int const* widths, WCharCP quote, bool wholeRows) {
  if (!file || !list || columns < 1) return kError;
  return guarded(kError, [&] {
    WChar buffer[kLineChars];
    // Any nonzero status ends the loop, so the end of the file and a read that fails both lead to
    // the result 0.
    while (qvTextFile_getTString(buffer, kLineChars, file, 0) == 0) {
      std::u16string line(buffer);
      if (!qvTextRows::trimmedLine(line, comment)) continue;
      int first = -1;
      // The full row is inserted before its fields are read, so a short line still takes up
      // columns members and later rows stay aligned.
      if (wholeRows) {
        int status = mdlStringList_insertMember(&first, list, -1, columns);
        if (status != 0) return status;
      }
      size_t pos = 0;
      for (int i = 0; i < columns && pos < line.size(); ++i) {
        std::u16string field;
        // Given widths must have an entry for each column, as widths[i] is read for every i below
        // columns that the line reaches.
        size_t used = readField(field, line, pos, separators, comment, quote, widths ? widths[i] : kDefaultFieldWidth);
        // Nothing consumed means no progress on this line, so the rest of it is left.
        if (used == 0) break;
        pos += used;
        // In whole rows an empty field still uses up its column: with first at 6, an empty second
        // field leaves member 7 without text and the third goes to 8. Member by member, it adds
        // nothing and the list closes up.
        if (field.empty()) continue;
        int index = first + i;
        int status = 0;
        // Without whole rows first stays -1, so the index computed above is replaced by that of
        // the member just inserted.
        if (!wholeRows) status = mdlStringList_insertMember(&index, list, -1, 1);
        if (status == 0) status = mdlStringList_setMember(list, index, field.c_str(), nullptr);
        if (status != 0) return status;
      }
    }
    return 0;
  });
}

// --- walking and searching ------------------------------------------------------------------------

QV_EXPORT int qvStringList_processMembers(StringListP list, QVStringList_MemberFunc callback, void* context) {
  // The null check has to be made here, because the walk sees only the adapter and adaptMemberFunc
  // calls the callback unchecked.
  if (!callback) return kError;
  return qvStringList_processMembersV(adaptMemberFunc, list, callback, context);
}

QV_EXPORT int qvStringList_processMembersV(QVStringList_MemberAdapter adapter, StringListP list, ...) {
  va_list args;
  va_start(args, list);
  // The arguments after list reach the adapter untyped, so their number, order and types must be
  // those it reads.
  int status = walkMembers(adapter, list, args);
  va_end(args);
  return status;
}

QV_EXPORT int qvStringList_search(int* found, StringListP list, WCharCP text, int64_t const* infoFields, int start,
                        StringListCompareFunc compare) {
  return mdlStringList_search(found, list, text, infoFields, start, compare);
}

QV_EXPORT int qvStringList_searchByColumn(int* found, StringListP list, WCharCP text, int64_t const* infoFields, int start,
                                StringListCompareFunc compare, int columns, int column) {
  return mdlStringList_searchByColumn(found, list, text, infoFields, start, compare, columns, column);
}

QV_EXPORT int qvStringList_searchByColumnExt(int* found, StringListP list, WCharCP text, QVSTRING_WILDCARD_Level level,
                                   int64_t const* infoFields, int start, StringListCompareFunc compare, int columns,
                                   int column) {
  // The level reaches the search only through the global, so it matters only when compare is a
  // hook that reads it. The caller's level is put back whatever the search returns.
  QVSTRING_WILDCARD_Level saved = gWildcardLevel;
  gWildcardLevel = level;
  int status = mdlStringList_searchByColumn(found, list, text, infoFields, start, compare, columns, column);
  gWildcardLevel = saved;
  return status;
}

// --- the global wildcard level and the compare hooks ------------------------------------------------

QV_EXPORT void qvStringList_setGlobalWildcardLevel(QVSTRING_WILDCARD_Level level) { gWildcardLevel = level; }

QV_EXPORT QVSTRING_WILDCARD_Level qvStringList_getGlobalWildcardLevel(void) { return gWildcardLevel; }

QV_EXPORT int qvStringList_cmpNoCaseHook(WCharCP text1, int64_t const*, WCharCP text2, int64_t const*) {
  // A hook answers 1 for equal and 0 for different, the reverse of the comparison it calls, where
  // 0 means equal. A null on either side is never equal, so two members without text do not match.
  return text1 && text2 && qvStringMatch_cmpNoCase(text1, text2) == 0;
}

QV_EXPORT int qvStringList_cmpWithRegexHook(WCharCP text1, int64_t const*, WCharCP text2, int64_t const*) {
  // text1 is taken as the pattern, so the two texts cannot be exchanged.
  return wildcardHook(text1, text2, true);
}

QV_EXPORT int qvStringList_cmpWithRegexNoCaseHook(WCharCP text1, int64_t const*, WCharCP text2, int64_t const*) {
  return wildcardHook(text1, text2, false);
}

}  // extern "C"
