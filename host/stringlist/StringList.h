// The host's string list: an ordered list of members, each a wide text and a fixed number of
// 64-bit info fields, as the host's list boxes keep their rows.
//
// Members are numbered from 0. The number of info fields per member is fixed when the list is
// created. A member that was never given a text has no text: mdlStringList_getMember gives a
// null text for it, and the host's own comparisons take it as the empty text. A list of c
// columns keeps its rows row by row: row r, column k is member r * c + k.
//
// Texts and info arrays handed out by mdlStringList_getMember belong to the list; they stay
// valid until that member is set, deleted or moved by a sort, or the list is copied over or
// destroyed. Inserting or deleting other members does not move them.
#pragma once

#include <cstdint>

#include "host/text/HostTypes.h"

extern "C" {

typedef struct StringList StringList;
typedef StringList* StringListP;

// Statuses of the string-list functions besides 0 (success) and 32768 (a bad argument: an index,
// count, field or position out of range, or no memory).
enum {
  STRINGLIST_STATUS_BadList = -725,   // the list is null
  STRINGLIST_STATUS_NotFound = -726,  // a search found no member
};

// A comparison of two members, each given as its text (null for a member without text) and its
// info fields (null for a list without info fields). A search calls it with the text searched
// for first and the member second; non-zero means a match. A sort calls it with two members and
// orders them by the sign of the result, as strcmp does.
typedef int (*StringListCompareFunc)(WCharCP text1, int64_t const* info1, WCharCP text2,
                                     int64_t const* info2);

// A new list of memberCount members without text and infoFieldCount zeroed fields each; null for
// a negative count or no memory. Released with mdlStringList_destroy.
StringListP mdlStringList_create(int memberCount, int infoFieldCount);
// Releases a list; null does nothing.
void mdlStringList_destroy(StringListP list);
// Replaces every member of to with a copy of the members of from; to takes from's number of info
// fields. Copying a list onto itself changes nothing.
int mdlStringList_copy(StringListP to, StringList const* from);

// The number of members, and the number of info fields per member; 0 for a null list.
int mdlStringList_size(StringList const* list);
int mdlStringList_numInfoFields(StringList const* list);

// The member's text and info fields (see the note above on how long they stay valid); either
// output may be null.
int mdlStringList_getMember(WCharCP* text, int64_t** infoFields, StringListP list, int index);
// Sets the member's text to a copy of text (null leaves the member without text) and, when
// infoFields is given, its info fields to the first numInfoFields values of infoFields.
int mdlStringList_setMember(StringListP list, int index, WCharCP text, int64_t const* infoFields);

// Inserts count members without text and with zeroed fields before member position (-1 or the
// list's size appends) and reports the index of the first new member in first (may be null).
int mdlStringList_insertMember(int* first, StringListP list, int position, int count);
// Deletes count members from member index on; the range must lie inside the list.
int mdlStringList_deleteMember(StringListP list, int index, int count);

// Reads and writes one info field of a member.
int mdlStringList_getInfoFieldInt64(int64_t* value, StringList const* list, int member, int field);
int mdlStringList_setInfoFieldInt64(StringListP list, int member, int field, int64_t value);

// Finds the first member at or after member start that matches text: through compare when one
// is given, otherwise by equal texts (case-sensitive). 0 with its index in found (may be null),
// STRINGLIST_STATUS_NotFound with found set to -1 when none matches (also for a start at or past
// the end), 32768 for a negative start. infoFields is handed to compare only.
int mdlStringList_search(int* found, StringList const* list, WCharCP text,
                         int64_t const* infoFields, int start, StringListCompareFunc compare);
// The same over the members of one column of a list of columns columns: members i >= start with
// i % columns == column. found is a member index (its row is found / columns). 32768 when columns
// is below 1 or column is not one of them.
int mdlStringList_searchByColumn(int* found, StringList const* list, WCharCP text,
                                 int64_t const* infoFields, int start,
                                 StringListCompareFunc compare, int columns, int column);

// Sorts the first count members (all of them for a negative count or one above the size), in
// ascending order or, with ascending false, descending; through compare when one is given,
// otherwise by code-unit order of the texts. Members that compare equal keep their order.
int mdlStringList_sort(StringListP list, int count, bool ascending, StringListCompareFunc compare);
// Sorts whole rows of a list of columns columns by the member of each row in column; count is a
// number of rows as above. Members after the last whole row stay where they are.
int mdlStringList_sortByColumn(StringListP list, int count, bool ascending,
                               StringListCompareFunc compare, int columns, int column);

}  // extern "C"
