// The host's string list: members and info fields, refused calls, search and sort.
#include "host/stringlist/StringList.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/rt_convert.h"
#include "platform/rt_string.h"
#include "host/system/StatusGuard.h"

using hostsys::kError;

namespace {

// Frees the list when its owner goes out of scope, including when a failed ASSERT leaves the test
// early.
struct ListDeleter {
  void operator()(StringList* list) const { mdlStringList_destroy(list); }
};
using List = std::unique_ptr<StringList, ListDeleter>;

// A list of one member per text, with info field 0 holding the member's original position.
List listOf(std::vector<std::u16string> const& texts, int infoFields = 1) {
  List list(mdlStringList_create(static_cast<int>(texts.size()), infoFields));
  for (size_t i = 0; i < texts.size(); ++i) {
    // setMember reads one value per info field, so this array limits infoFields to 2. With two
    // fields the second is 0.
    int64_t info[2] = {static_cast<int64_t>(i), 0};
    // EXPECT is used because the ASSERT macros return without a value and cannot be used in a
    // function that returns a List.
    EXPECT_EQ(0, mdlStringList_setMember(list.get(), static_cast<int>(i), texts[i].c_str(),
                                         infoFields ? info : nullptr));
  }
  return list;
}

// The members' texts joined with "," ("~" for a member without text).
std::u16string texts(StringList* list) {
  std::u16string out;
  for (int i = 0; i < mdlStringList_size(list); ++i) {
    WCharCP text = nullptr;
    EXPECT_EQ(0, mdlStringList_getMember(&text, nullptr, list, i));
    // The separator goes before each member but the first, so a last member with an empty text
    // shows as a trailing comma.
    if (i) out += u',';
    out += text ? std::u16string(text) : std::u16string(u"~");
  }
  return out;
}

int64_t info0(StringList* list, int member) {
  // Starts at -1, which is no position listOf stores, so a failed read cannot pass for a real one.
  int64_t value = -1;
  EXPECT_EQ(0, mdlStringList_getInfoFieldInt64(&value, list, member, 0));
  return value;
}

int noCaseMatch(WCharCP a, int64_t const*, WCharCP b, int64_t const*) {
  // A search takes non-zero as a match, so the zero that rt_wcsicmp gives for equal texts is
  // inverted. A member without text matches nothing here, unlike in the default comparison.
  return a && b && rt_wcsicmp(a, b) == 0;
}

TEST(StringList, MembersAreInsertedSetAndDeletedInPlace) {
  List list(mdlStringList_create(2, 3));
  ASSERT_TRUE(list);
  EXPECT_EQ(2, mdlStringList_size(list.get()));
  EXPECT_EQ(3, mdlStringList_numInfoFields(list.get()));
  EXPECT_EQ(u"~,~", texts(list.get()));  // created members have no text yet

  int first = -1;
  // Appending to two members puts the new ones at 2 and 3. The insertion at 0 that follows shifts
  // them all by one, giving members 0 to 4.
  ASSERT_EQ(0, mdlStringList_insertMember(&first, list.get(), -1, 2));
  EXPECT_EQ(2, first);
  ASSERT_EQ(0, mdlStringList_insertMember(&first, list.get(), 0, 1));
  EXPECT_EQ(0, first);
  // A negative value and INT64_MAX show that fields keep their sign and full 64-bit width.
  const int64_t info[3] = {7, -8, INT64_MAX};
  ASSERT_EQ(0, mdlStringList_setMember(list.get(), 0, u"head", info));
  // An empty text is still a text: member 4 must show as nothing after the last comma, not as "~".
  ASSERT_EQ(0, mdlStringList_setMember(list.get(), 4, u"", nullptr));
  EXPECT_EQ(u"head,~,~,~,", texts(list.get()));

  int64_t* fields = nullptr;
  ASSERT_EQ(0, mdlStringList_getMember(nullptr, &fields, list.get(), 0));
  EXPECT_EQ(INT64_MAX, fields[2]);
  ASSERT_EQ(0, mdlStringList_getMember(nullptr, &fields, list.get(), 4));
  EXPECT_EQ(0, fields[0]);  // new members start with zeroed fields
  // Marks member 4 so that it can be recognised after the deletion below has changed its index.
  ASSERT_EQ(0, mdlStringList_setInfoFieldInt64(list.get(), 4, 1, -1));
  int64_t value = 0;
  ASSERT_EQ(0, mdlStringList_getInfoFieldInt64(&value, list.get(), 4, 1));
  EXPECT_EQ(-1, value);

  // A member set without fields keeps them; a null text takes the text away again.
  ASSERT_EQ(0, mdlStringList_setMember(list.get(), 0, nullptr, nullptr));
  ASSERT_EQ(0, mdlStringList_getInfoFieldInt64(&value, list.get(), 0, 1));
  EXPECT_EQ(-8, value);
  EXPECT_EQ(u"~,~,~,~,", texts(list.get()));

  // Removes members 1 to 3 of five. The old member 4 becomes member 1 and must bring its -1 along.
  ASSERT_EQ(0, mdlStringList_deleteMember(list.get(), 1, 3));
  EXPECT_EQ(2, mdlStringList_size(list.get()));
  ASSERT_EQ(0, mdlStringList_getInfoFieldInt64(&value, list.get(), 1, 1));
  EXPECT_EQ(-1, value);
}

TEST(StringList, RefusedCallsChangeNothing) {
  List list = listOf({u"a", u"b", u"c"}, 2);
  StringList* l = list.get();
  int64_t value = 0;
  int first = 0;
  WCharCP text = nullptr;
  struct Case {
    const char* what;
    int status;
    int result;
  };
  // The calls run while this array is initialised, before the loop compares any status. The checks
  // after the loop therefore see the list as all these calls left it.
  const Case cases[] = {
      {"set on a null list", STRINGLIST_STATUS_BadList,
       mdlStringList_setMember(nullptr, 0, u"x", nullptr)},
      {"get on a null list", STRINGLIST_STATUS_BadList,
       mdlStringList_getMember(&text, nullptr, nullptr, 0)},
      {"insert into a null list", STRINGLIST_STATUS_BadList,
       mdlStringList_insertMember(&first, nullptr, -1, 1)},
      {"copy from a null list", STRINGLIST_STATUS_BadList, mdlStringList_copy(l, nullptr)},
      {"set past the end", kError, mdlStringList_setMember(l, 3, u"x", nullptr)},
      {"set before the start", kError, mdlStringList_setMember(l, -1, u"x", nullptr)},
      {"insert past the end", kError, mdlStringList_insertMember(&first, l, 4, 1)},
      {"insert at -2", kError, mdlStringList_insertMember(&first, l, -2, 1)},
      {"insert no members", kError, mdlStringList_insertMember(&first, l, 0, 0)},
      {"delete past the end", kError, mdlStringList_deleteMember(l, 1, 3)},
      {"delete no members", kError, mdlStringList_deleteMember(l, 0, 0)},
      {"read a field past the last", kError, mdlStringList_getInfoFieldInt64(&value, l, 0, 2)},
      {"read into null", kError, mdlStringList_getInfoFieldInt64(nullptr, l, 0, 0)},
      {"write a negative field", kError, mdlStringList_setInfoFieldInt64(l, 0, -1, 5)},
      {"write a field of no member", kError, mdlStringList_setInfoFieldInt64(l, 3, 0, 5)},
  };
  for (const Case& c : cases) EXPECT_EQ(c.status, c.result) << c.what;
  // Three texts in their old order show that no refused insertion, deletion or set took partial
  // effect; the field of member 2 still holds its position.
  EXPECT_EQ(u"a,b,c", texts(l));
  EXPECT_EQ(2, info0(l, 2));
  EXPECT_EQ(0, mdlStringList_size(nullptr));
  EXPECT_EQ(nullptr, mdlStringList_create(-1, 0));
  EXPECT_EQ(nullptr, mdlStringList_create(0, -1));
  mdlStringList_destroy(nullptr);
}

TEST(StringList, HandedOutTextStaysValidWhileOtherMembersComeAndGo) {
  // The two lengths matter: a short text usually sits inside the string object itself, a long one
  // in a separate allocation. The short pointer would break if the records moved, even where the
  // long one survived.
  List list = listOf({u"short", u"a text longer than any small-string buffer keeps"});
  WCharCP kept[2] = {};
  ASSERT_EQ(0, mdlStringList_getMember(&kept[0], nullptr, list.get(), 0));
  ASSERT_EQ(0, mdlStringList_getMember(&kept[1], nullptr, list.get(), 1));
  // Fifty insertions at the front make the member array grow and shift repeatedly, taking the two
  // original members to 50 and 51.
  for (int i = 0; i < 50; ++i) ASSERT_EQ(0, mdlStringList_insertMember(nullptr, list.get(), 0, 1));
  // Deletes 40 of the 50 inserted members, so the originals end at 10 and 11 and are not deleted
  // themselves.
  ASSERT_EQ(0, mdlStringList_deleteMember(list.get(), 0, 40));
  EXPECT_EQ(std::u16string(u"short"), kept[0]);
  EXPECT_EQ(std::u16string(u"a text longer than any small-string buffer keeps"), kept[1]);
}

TEST(StringList, CopyReplacesTheMembersWithIndependentCopies) {
  List from = listOf({u"x", u"y"}, 2);
  // The target starts with a different size and field count, so the checks show that both are
  // replaced.
  List to(mdlStringList_create(5, 6));
  ASSERT_EQ(0, mdlStringList_copy(to.get(), from.get()));
  EXPECT_EQ(u"x,y", texts(to.get()));
  EXPECT_EQ(2, mdlStringList_numInfoFields(to.get()));
  EXPECT_EQ(1, info0(to.get(), 1));

  // Changes a text and a field in the source after the copy; a target sharing records with it
  // would show them.
  ASSERT_EQ(0, mdlStringList_setMember(from.get(), 0, u"changed", nullptr));
  ASSERT_EQ(0, mdlStringList_setInfoFieldInt64(from.get(), 1, 0, 99));
  EXPECT_EQ(u"x,y", texts(to.get()));
  EXPECT_EQ(1, info0(to.get(), 1));

  // Copying onto itself must succeed and keep the members.
  ASSERT_EQ(0, mdlStringList_copy(to.get(), to.get()));
  EXPECT_EQ(u"x,y", texts(to.get()));
}

TEST(StringList, SearchComparesWholeTextsCaseSensitivelyByDefault) {
  List list = listOf({u"Door", u"door", u"", u"door"});
  // Gives the list both an empty text (member 2) and a missing one (member 4), which the default
  // comparison treats alike.
  ASSERT_EQ(0, mdlStringList_insertMember(nullptr, list.get(), -1, 1));  // member 4: no text
  struct Case {
    const char16_t* text;
    int start;
    int status;
    int found;
  };
  // The start decides which of two equal members is found: "door" from 0 gives 1, from 2 gives 3.
  // "doo" finds nothing because a prefix is no match. The negative start is refused before found
  // is written, so 42 remains.
  const Case cases[] = {
      {u"door", 0, 0, 1},
      {u"door", 2, 0, 3},
      {u"Door", 1, STRINGLIST_STATUS_NotFound, -1},
      {u"doo", 0, STRINGLIST_STATUS_NotFound, -1},
      {u"", 3, 0, 4},       // a member without text is the empty text
      {nullptr, 0, 0, 2},   // and so is a null text searched for
      {u"door", 5, STRINGLIST_STATUS_NotFound, -1},
      {u"door", 99, STRINGLIST_STATUS_NotFound, -1},
      {u"door", -1, kError, 42},
  };
  for (const Case& c : cases) {
    // 42 is neither a valid index here nor -1, so an untouched output differs from a reported
    // miss.
    int found = 42;
    EXPECT_EQ(c.status, mdlStringList_search(&found, list.get(), c.text, nullptr, c.start, nullptr))
        << rt::toUtf8(c.text ? c.text : u"(null)") << " from " << c.start;
    EXPECT_EQ(c.found, found);
  }
}

TEST(StringList, SearchHandsTheSearchedTextFirstToTheCompareFunction) {
  List list = listOf({u"alpha", u"beta"});
  struct Seen {
    std::u16string first, second;
    int64_t firstInfo, secondInfo;
  };
  // Static storage lets the lambda below use the vector without a capture, which it needs to
  // convert to a plain function pointer. It also outlives the test body, hence the clear() for
  // repeated runs.
  static std::vector<Seen> seen;
  seen.clear();
  auto record = [](WCharCP a, int64_t const* ia, WCharCP b, int64_t const* ib) -> int {
    // A null info pointer is recorded as -1, so a missing array would fail the checks below
    // instead of being dereferenced.
    seen.push_back({a, b, ia ? ia[0] : -1, ib ? ib[0] : -1});
    return std::u16string(b) == u"beta";
  };
  const int64_t wanted[1] = {77};
  int found = -1;
  ASSERT_EQ(0, mdlStringList_search(&found, list.get(), u"pattern", wanted, 0, record));
  EXPECT_EQ(1, found);
  // The search calls the function for "alpha", gets 0, calls it for "beta", gets non-zero and
  // stops: two calls.
  ASSERT_EQ(2u, seen.size());
  EXPECT_EQ(u"pattern", seen[1].first);
  EXPECT_EQ(77, seen[1].firstInfo);
  EXPECT_EQ(u"beta", seen[1].second);
  // listOf stored position 1 in beta's field, so this shows that the member's own fields arrive as
  // the second info argument, apart from the 77 searched for.
  EXPECT_EQ(1, seen[1].secondInfo);
}

TEST(StringList, SearchByColumnLooksOnlyAtThatColumn) {
  // Rows of (name, description): "b" occurs as a description in row 0 and as a name in row 2.
  List list = listOf({u"a", u"b", u"c", u"x", u"b", u"b"});
  struct Case {
    int start;
    int column;
    int status;
    int found;
  };
  // Column 0 holds members 0, 2 and 4, column 1 holds 1, 3 and 5. From start 2 in column 1 the
  // search tries 3 ("x") and then 5. From start 5 in column 0 the next candidate would be 6, past
  // the end.
  const Case cases[] = {
      {0, 0, 0, 4}, {0, 1, 0, 1}, {2, 1, 0, 5}, {5, 0, STRINGLIST_STATUS_NotFound, -1},
      {1, 0, 0, 4},  // a start inside a row goes on with the next row's member
  };
  for (const Case& c : cases) {
    int found = 42;
    EXPECT_EQ(c.status, mdlStringList_searchByColumn(&found, list.get(), u"b", nullptr, c.start,
                                                     nullptr, 2, c.column))
        << "start " << c.start << " column " << c.column;
    EXPECT_EQ(c.found, found);
  }
  int found = 0;
  // Two columns are numbered 0 and 1, so column 2 is refused, as is a list of zero columns.
  EXPECT_EQ(kError,
            mdlStringList_searchByColumn(&found, list.get(), u"b", nullptr, 0, nullptr, 2, 2));
  EXPECT_EQ(kError,
            mdlStringList_searchByColumn(&found, list.get(), u"b", nullptr, 0, nullptr, 0, 0));
}

TEST(StringList, SearchAndDeleteRemoveRowsThatRepeatAnEarlierName) {
  // The duplicate-removal walk over rows of two columns: search each row's name from the start,
  // keep the first hit and delete the row of every further hit.
  List list = listOf({u"A", u"1", u"b", u"2", u"a", u"3", u"B", u"4", u"c", u"5"});
  // The size is read again on each pass because the body deletes rows.
  for (int row = 0; row < mdlStringList_size(list.get()) / 2; ++row) {
    WCharCP name = nullptr;
    ASSERT_EQ(0, mdlStringList_getMember(&name, nullptr, list.get(), row * 2));
    // A copy of the name keeps the searched text independent of the list while rows are being
    // deleted.
    std::u16string wanted(name);
    int hit = -1;
    int start = 0;
    int hits = 0;
    while (mdlStringList_searchByColumn(&hit, list.get(), wanted.c_str(), nullptr, start,
                                        noCaseMatch, 2, 0) == 0) {
      if (hits++ == 0) {
        // hit + 1 lies in the description column, so the search goes on with the name in the next
        // row.
        start = hit + 1;
        continue;
      }
      ASSERT_EQ(0, mdlStringList_deleteMember(list.get(), hit, 2));
      // After the deletion the following row has moved up to hit, so the search resumes there;
      // starting any later would skip that row.
      start = hit;
    }
  }
  // "A" removes the row of "a", then "b" removes the row of "B". In each case the earlier spelling
  // and its description stay.
  EXPECT_EQ(u"A,1,b,2,c,5", texts(list.get()));
}

TEST(StringList, SortOrdersByCodeUnitsAndKeepsEqualMembersInOrder) {
  List list = listOf({u"b", u"a", u"B", u"b", u"A"});
  ASSERT_EQ(0, mdlStringList_insertMember(nullptr, list.get(), 1, 1));  // a member without text
  ASSERT_EQ(0, mdlStringList_sort(list.get(), -1, true, nullptr));
  // The member without text sorts first as an empty text, and capitals come before small letters
  // by code unit.
  EXPECT_EQ(u"~,A,B,a,b,b", texts(list.get()));
  // The two "b" keep the order they had (positions 0 and 3 of the original list).
  EXPECT_EQ(0, info0(list.get(), 4));
  EXPECT_EQ(3, info0(list.get(), 5));

  // Reversing the ascending result would put the "b" from position 3 first; a stable descending
  // sort keeps position 0 ahead of it.
  ASSERT_EQ(0, mdlStringList_sort(list.get(), -1, false, nullptr));
  EXPECT_EQ(u"b,b,a,B,A,~", texts(list.get()));
  EXPECT_EQ(0, info0(list.get(), 0));  // stable in descending order too
}

TEST(StringList, SortTakesACountAndACompareFunction) {
  List list = listOf({u"ccc", u"a", u"bb", u"dddd", u""});
  auto byLength = [](WCharCP a, int64_t const*, WCharCP b, int64_t const*) -> int {
    // The lengths are converted to int before subtracting so that the result can be negative. Each
    // member of this list has a text, so neither pointer is null.
    return static_cast<int>(rt_wcslen(a)) - static_cast<int>(rt_wcslen(b));
  };
  // Only "ccc", "a" and "bb" take part. The empty text at the end stays there although it is the
  // shortest.
  ASSERT_EQ(0, mdlStringList_sort(list.get(), 3, true, byLength));
  EXPECT_EQ(u"a,bb,ccc,dddd,", texts(list.get()));
  // A count of 100 is above the size and sorts all five members, so the empty text now comes
  // first.
  ASSERT_EQ(0, mdlStringList_sort(list.get(), 100, true, byLength));
  EXPECT_EQ(u",a,bb,ccc,dddd", texts(list.get()));
  EXPECT_EQ(STRINGLIST_STATUS_BadList, mdlStringList_sort(nullptr, -1, true, nullptr));
}

TEST(StringList, SortByColumnMovesWholeRowsAndLeavesAPartialRow) {
  // Rows (name, description) and one member after the last whole row.
  List list = listOf({u"pine", u"tree", u"ash", u"wood", u"oak", u"leaf", u"tail"});
  ASSERT_EQ(0, mdlStringList_sortByColumn(list.get(), -1, true, nullptr, 2, 0));
  EXPECT_EQ(u"ash,wood,oak,leaf,pine,tree,tail", texts(list.get()));
  // Member 1 is now "wood", which listOf had placed at position 3.
  EXPECT_EQ(3, info0(list.get(), 1));  // fields travel with their members

  ASSERT_EQ(0, mdlStringList_sortByColumn(list.get(), -1, true, nullptr, 2, 1));
  EXPECT_EQ(u"oak,leaf,pine,tree,ash,wood,tail", texts(list.get()));

  // The count is in rows: the rows of "oak" and "pine" change places, while "ash,wood" stays third
  // although it lies within the list's whole rows.
  ASSERT_EQ(0, mdlStringList_sortByColumn(list.get(), 2, false, nullptr, 2, 0));
  EXPECT_EQ(u"pine,tree,oak,leaf,ash,wood,tail", texts(list.get()));

  EXPECT_EQ(kError, mdlStringList_sortByColumn(list.get(), -1, true, nullptr, 2, 2));
  EXPECT_EQ(kError, mdlStringList_sortByColumn(list.get(), -1, true, nullptr, 0, 0));
}

}  // namespace
