// substList: the substitution list of the batch search and replace: one host list model of five
// columns (enabled "1"/"0", search text, replacement text, wildcard type "0".."5", case-sensitive
// "1"/"0"), its summary line, the check made when the list's dialog closes, substitution files
// (".txt" with a comment header and ", " separators, any other extension rows with ","; texts
// holding a separator, a "#" or a double quote are quoted, inner quotes doubled), and applying
// the list to a text: the first enabled row that matches, each row by its own wildcard type and
// case column.
#pragma once

#include "host/listmodel/ListModel.h"
#include "host/text/HostTypes.h"

extern "C" {

enum {
  SUBSTLIST_COLUMNS = 5,
  SUBSTLIST_COL_Enabled = 0,
  SUBSTLIST_COL_Search = 1,
  SUBSTLIST_COL_Replace = 2,
  SUBSTLIST_COL_Wildcards = 3,
  SUBSTLIST_COL_Case = 4,
};

// The plug-in's list, created on first use and kept until substList_destroy (the unload).
QV_EXPORT ListModelP substList_get(void);
QV_EXPORT void substList_destroy(void);

// Inserts a row at position (-1 or past the end: appended). 0, or 32768 without a list.
[[nodiscard]] QV_EXPORT int substList_insertRow(ListModelP list, int position, bool enabled, WCharCP search,
                                                WCharCP replace, int wildcards, bool caseSensitive);

// Sets the batch settings' summary line from the list's rows ("One substitution defined", else
// "%d substitutions defined").
QV_EXPORT void substDialog_updateRowSummary(ListModelP list);

// The check of the enabled rows when the dialog closes: an empty search text, or a later enabled
// row with the same search text (compared with case when that row is case-sensitive) and the
// same wildcard type, asks whether to go on. True when every question was answered OK (or none
// asked); count limits the rows checked (-1: all).
QV_EXPORT bool substDialog_checkStrings(ListModelP list, int count);

// Writes the list to path. 0; 32768 for a file that cannot be written (nothing written).
[[nodiscard]] QV_EXPORT int substFile_write(ListModelP list, WCharCP path, WCharCP when);
// Adds the rows of a substitution file to the list (comments and empty lines skipped; missing
// columns take enabled 1, wildcard type 0, case 0). The rows added, or -1 for a file that
// cannot be read.
[[nodiscard]] QV_EXPORT int substFile_read(ListModelP list, WCharCP path);

// Applies the list to text: true with out (512 characters, may be null) set by the first
// enabled row whose search text matches (at most 511 characters are built).
QV_EXPORT bool substList_apply(ListModelP list, WCharCP text, WCharP out);

}  // extern "C"
