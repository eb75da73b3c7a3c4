// The host's string list: members with a text and a fixed number of 64-bit info fields.
//
// A list owns its members; each member is a separate heap record, so a text or info array handed
// out stays where it is while other members are inserted or deleted. Every exported function
// checks its arguments before it changes anything, so a refused call leaves the list as it was,
// and no allocation failure escapes as an exception.
#include "host/stringlist/StringList.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "host/system/StatusGuard.h"

namespace {

using hostsys::kError;
using hostsys::guardedStatus;

// An absent text and an empty one are different states: hasText tells them apart, and text is kept
// empty while hasText is false. The length of info must equal the owning list's infoFieldCount,
// because field access and setMember index and copy by that count without looking at the vector
// again.
struct Member {
  bool hasText = false;
  std::u16string text;
  std::vector<int64_t> info;

  // The pointer leads into this record's own string, so assigning or clearing text ends its
  // validity.
  WCharCP textOrNull() const { return hasText ? text.c_str() : nullptr; }
  // data() of an empty vector need not be null, so the empty case is tested to give callers a
  // dependable null.
  int64_t* infoOrNull() { return info.empty() ? nullptr : info.data(); }
  int64_t const* infoOrNull() const { return info.empty() ? nullptr : info.data(); }
};

using MemberP = std::unique_ptr<Member>;

// Building a string_view from a null pointer is undefined, so null is mapped to the empty view
// here. That makes a missing text and u"" compare equal.
std::u16string_view textView(WCharCP text) {
  return text ? std::u16string_view(text) : std::u16string_view();
}

// The host's own comparison: code-unit order, a member without text counting as empty.
int compareTexts(WCharCP a, WCharCP b) {
  // compare promises only a sign, which is reduced to -1, 0 or 1. Code-unit order puts "B" (0x42)
  // before "a" (0x61).
  int c = textView(a).compare(textView(b));
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

}  // namespace

// Between calls no entry of members is null, and each record carries infoFieldCount fields. The
// exported functions dereference entries on the strength of this.
struct StringList {
  int infoFieldCount = 0;
  std::vector<MemberP> members;

  int size() const { return static_cast<int>(members.size()); }
  bool valid(int index) const { return index >= 0 && index < size(); }

  // Makes a record that fits this list but does not add it; the caller places it. Allocation may
  // throw, so callers run it under a try block or guardedStatus.
  MemberP newMember() const {
    auto m = std::make_unique<Member>();
    m->info.assign(static_cast<size_t>(infoFieldCount), 0);
    return m;
  }
};

namespace {

// The search shared by mdlStringList_search and mdlStringList_searchByColumn: every step-th
// member from first on.
int searchMembers(int* found, StringList const* list, WCharCP text, int64_t const* info,
                  int64_t first, int step, StringListCompareFunc compare) {
  // Set before the loop so that a miss reports -1. Calls refused by the caller never get here and
  // leave found untouched.
  if (found) *found = -1;
  // The index is 64-bit because first or i + step can pass INT_MAX when start or step is large. A
  // first at or past the end skips the loop.
  for (int64_t i = first; i < list->size(); i += step) {
    Member const& m = *list->members[static_cast<size_t>(i)];
    // The two conventions are opposite: compare reports a match with non-zero, compareTexts with
    // 0.
    bool match = compare ? compare(text, info, m.textOrNull(), m.infoOrNull()) != 0
                         : compareTexts(text, m.textOrNull()) == 0;
    if (match) {
      if (found) *found = static_cast<int>(i);
      return 0;
    }
  }
  return STRINGLIST_STATUS_NotFound;
}

// Sorts the first rows rows of columns members each by the member in column; a stable sort, so
// equal rows keep their order in either direction.
int sortRows(StringListP list, int count, bool ascending, StringListCompareFunc compare,
             int columns, int column) {
  if (!list) return STRINGLIST_STATUS_BadList;
  if (columns < 1 || column < 0 || column >= columns) return kError;
  // Integer division drops an incomplete last row: 7 members in 2 columns give 3 rows, and member
  // 6 is not touched.
  int rows = list->size() / columns;
  if (count >= 0 && count < rows) rows = count;
  if (rows < 2) return 0;
  return guardedStatus([&] {
    // Row numbers are sorted instead of the members, so the list stays intact if an allocation or
    // the comparison throws.
    std::vector<int> order(static_cast<size_t>(rows));
    for (int r = 0; r < rows; ++r) order[static_cast<size_t>(r)] = r;
    auto key = [&](int row) -> Member const& {
      return *list->members[static_cast<size_t>(row * columns + column)];
    };
    auto cmp = [&](Member const& a, Member const& b) {
      return compare ? compare(a.textOrNull(), a.infoOrNull(), b.textOrNull(), b.infoOrNull())
                     : compareTexts(a.textOrNull(), b.textOrNull());
    };
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
      // Descending order swaps the arguments instead of reversing the result. Equal rows then
      // still compare as not less, and the stable sort keeps their order.
      return ascending ? cmp(key(a), key(b)) < 0 : cmp(key(b), key(a)) < 0;
    });
    std::vector<MemberP> sorted;
    // This is the last step that can throw. It must come before the moves below, which leave null
    // entries in the list until the pointers are moved back.
    sorted.reserve(static_cast<size_t>(rows * columns));
    // With 2 columns and order {1, 2, 0}, members are taken as 2, 3, 4, 5, 0, 1.
    for (int r : order)
      for (int k = 0; k < columns; ++k)
        sorted.push_back(std::move(list->members[static_cast<size_t>(r * columns + k)]));
    std::move(sorted.begin(), sorted.end(), list->members.begin());
    return 0;
  });
}

}  // namespace

extern "C" {

StringListP mdlStringList_create(int memberCount, int infoFieldCount) {
  if (memberCount < 0 || infoFieldCount < 0) return nullptr;
  try {
    // The unique_ptr owns the half-built list until release(), so a failure while adding members
    // frees what was made so far.
    auto list = std::make_unique<StringList>();
    list->infoFieldCount = infoFieldCount;
    list->members.reserve(static_cast<size_t>(memberCount));
    for (int i = 0; i < memberCount; ++i) list->members.push_back(list->newMember());
    return list.release();
  } catch (...) {
    return nullptr;
  }
}

void mdlStringList_destroy(StringListP list) { delete list; }

int mdlStringList_copy(StringListP to, StringList const* from) {
  if (!to || !from) return STRINGLIST_STATUS_BadList;
  if (to == from) return 0;
  return guardedStatus([&] {
    // The copies are completed before to is changed; a failed allocation therefore leaves its old
    // members and field count in place.
    std::vector<MemberP> copies;
    copies.reserve(from->members.size());
    for (MemberP const& m : from->members) copies.push_back(std::make_unique<Member>(*m));
    to->members = std::move(copies);
    to->infoFieldCount = from->infoFieldCount;
    return 0;
  });
}

int mdlStringList_size(StringList const* list) { return list ? list->size() : 0; }

int mdlStringList_numInfoFields(StringList const* list) {
  return list ? list->infoFieldCount : 0;
}

int mdlStringList_getMember(WCharCP* text, int64_t** infoFields, StringListP list, int index) {
  if (!list) return STRINGLIST_STATUS_BadList;
  if (!list->valid(index)) return kError;
  Member& m = *list->members[static_cast<size_t>(index)];
  // Outputs are written only after both checks pass. The info pointer is writable, so a caller can
  // change fields through it directly.
  if (text) *text = m.textOrNull();
  if (infoFields) *infoFields = m.infoOrNull();
  return 0;
}

int mdlStringList_setMember(StringListP list, int index, WCharCP text, int64_t const* infoFields) {
  if (!list) return STRINGLIST_STATUS_BadList;
  if (!list->valid(index)) return kError;
  Member& m = *list->members[static_cast<size_t>(index)];
  return guardedStatus([&] {
    if (text) {
      // The assignment can fail for lack of memory, so it comes before hasText and the info fields
      // change.
      m.text.assign(text);
      m.hasText = true;
    } else {
      m.text.clear();
      m.hasText = false;
    }
    // Reads exactly as many values as the list has info fields, so the caller's array must be at
    // least that long. Null keeps the present values.
    if (infoFields) std::copy_n(infoFields, m.info.size(), m.info.begin());
    return 0;
  });
}

int mdlStringList_insertMember(int* first, StringListP list, int position, int count) {
  if (!list) return STRINGLIST_STATUS_BadList;
  // -1 is turned into the size before the range check, which then refuses other negative
  // positions.
  if (position == -1) position = list->size();
  if (position < 0 || position > list->size() || count < 1) return kError;
  return guardedStatus([&] {
    // The new records are built aside, so running out of memory partway adds none of them. The
    // insertion itself moves pointers, not records, which is why texts handed out earlier keep
    // their addresses.
    std::vector<MemberP> added;
    added.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) added.push_back(list->newMember());
    list->members.insert(list->members.begin() + position,
                         std::make_move_iterator(added.begin()),
                         std::make_move_iterator(added.end()));
    if (first) *first = position;
    return 0;
  });
}

int mdlStringList_deleteMember(StringListP list, int index, int count) {
  if (!list) return STRINGLIST_STATUS_BadList;
  // Comparing count with size - index avoids overflow in index + count. For size 3, index 1 and
  // count 3, 3 > 2 refuses the call.
  if (!list->valid(index) || count < 1 || count > list->size() - index) return kError;
  list->members.erase(list->members.begin() + index, list->members.begin() + index + count);
  return 0;
}

int mdlStringList_getInfoFieldInt64(int64_t* value, StringList const* list, int member,
                                    int field) {
  if (!list) return STRINGLIST_STATUS_BadList;
  if (!value || !list->valid(member) || field < 0 || field >= list->infoFieldCount) return kError;
  *value = list->members[static_cast<size_t>(member)]->info[static_cast<size_t>(field)];
  return 0;
}

int mdlStringList_setInfoFieldInt64(StringListP list, int member, int field, int64_t value) {
  if (!list) return STRINGLIST_STATUS_BadList;
  if (!list->valid(member) || field < 0 || field >= list->infoFieldCount) return kError;
  list->members[static_cast<size_t>(member)]->info[static_cast<size_t>(field)] = value;
  return 0;
}

int mdlStringList_search(int* found, StringList const* list, WCharCP text,
                         int64_t const* infoFields, int start, StringListCompareFunc compare) {
  // With one column the start adjustment is 0, so the search visits each member from start on.
  return mdlStringList_searchByColumn(found, list, text, infoFields, start, compare, 1, 0);
}

int mdlStringList_searchByColumn(int* found, StringList const* list, WCharCP text,
                                 int64_t const* infoFields, int start,
                                 StringListCompareFunc compare, int columns, int column) {
  if (!list) return STRINGLIST_STATUS_BadList;
  // These checks also protect the arithmetic below: columns is never a zero divisor and start %
  // columns is not negative. Adding columns keeps the dividend positive. For start 1, column 0 of
  // 2, the result is 1 + ((0 - 1) + 2) % 2 = 2.
  if (start < 0 || columns < 1 || column < 0 || column >= columns) return kError;
  // The first member of the column at or after start.
  int64_t first = start + ((int64_t{column} - start % columns) + columns) % columns;
  return searchMembers(found, list, text, infoFields, first, columns, compare);
}

int mdlStringList_sort(StringListP list, int count, bool ascending, StringListCompareFunc compare) {
  // As a single column, each member is its own row, so count is a number of members here.
  return sortRows(list, count, ascending, compare, 1, 0);
}

int mdlStringList_sortByColumn(StringListP list, int count, bool ascending,
                               StringListCompareFunc compare, int columns, int column) {
  return sortRows(list, count, ascending, compare, columns, column);
}

}  // extern "C"
