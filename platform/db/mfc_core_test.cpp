// Tests of the framework basics: CString, exception messages, run-time classes and the maps.
#include "platform/db/mfc_core.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "platform/db/mfc_db.h"

namespace {

TEST(CStringTest, FormatFollowsTheWideDialect) {
  CString s;
  // In the wide dialect %s takes wide text and %S narrow text. The value 1 << 40 has 32 zero low
  // bits, so an argument read as 32 bits would print 0 and fail the comparison.
  s.Format(u"%d) %s and %S: %I64d", 3, u"wide Grüße", "narrow", int64_t(1) << 40);
  EXPECT_EQ(s, u"3) wide Grüße and narrow: 1099511627776");
  s.AppendFormat(u"|%-4s|", u"ab");
  EXPECT_EQ(s, u"3) wide Grüße and narrow: 1099511627776|ab  |");
  s.Format(u"%n", nullptr);  // refused by the runtime: the string is left empty
  EXPECT_TRUE(s.IsEmpty());
}

TEST(CStringTest, SubstringsClampToTheText) {
  const CString s(u"Report 1.2");
  struct Case {
    CString got;
    const char16_t* want;
  } cases[] = {
      {s.Left(6), u"Report"},  {s.Left(99), u"Report 1.2"}, {s.Left(-1), u""},
      {s.Mid(7), u"1.2"},      {s.Mid(7, 1), u"1"},         {s.Mid(50), u""},
      {s.Mid(-3, 2), u"Re"},   {s.Right(3), u"1.2"},        {s.Right(40), u"Report 1.2"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(CStringTest, SearchReplaceTrimAndCase) {
  CString s(u"  a.b.c  ");
  EXPECT_EQ(s.Trim(), u"a.b.c");
  EXPECT_EQ(s.Find(u'.'), 1);
  // Starting at 2 skips the dot at 1; positions returned count from the start of the string, not
  // from start.
  EXPECT_EQ(s.Find(u'.', 2), 3);
  EXPECT_EQ(s.Find(u"b.c"), 2);
  EXPECT_EQ(s.Find(u"x"), -1);
  EXPECT_EQ(s.ReverseFind(u'.'), 3);
  EXPECT_EQ(s.Replace(u".", u".."), 2);  // the inserted text is not searched again
  EXPECT_EQ(s, u"a..b..c");
  EXPECT_EQ(s.Replace(u"", u"x"), 0);
  EXPECT_EQ(CString(u"Grüße").MakeUpper(), u"GRÜßE");  // one unit at a time: ß has no single upper case
  EXPECT_EQ(CString(u"TABLE_Name").CompareNoCase(u"table_name"), 0);
  // Compare goes by code unit, and 'T' (0x54) comes before 't' (0x74); the no-case comparison
  // above treats such pairs as equal.
  EXPECT_LT(CString(u"Table").Compare(u"table"), 0);
}

TEST(CStringTest, BufferWritesComeBackAsText) {
  CString s(u"abc");
  // The string grows from 3 to 10 units. ReleaseBuffer without a length then cuts at the
  // terminator written at index 1, leaving "x" and dropping the old "c" behind it.
  char16_t* p = s.GetBuffer(10);
  p[0] = u'x';
  p[1] = u'\0';
  s.ReleaseBuffer();
  EXPECT_EQ(s, u"x");
  p = s.GetBuffer(4);
  p[0] = u'1', p[1] = u'2', p[2] = u'3', p[3] = u'4';
  // With an explicit length no terminator is needed: the four units written are cut to the first
  // two.
  s.ReleaseBuffer(2);
  EXPECT_EQ(s, u"12");
}

TEST(CExceptionTest, MessagesAreCutToTheBuffer) {
  CDBException e(SQL_ERROR, CString(u"no such table: Größe (1)"));
  char16_t buf[8];
  // Starts at a non-zero value so that the 0 written by GetErrorMessage can be seen.
  UINT help = 99;
  EXPECT_TRUE(e.GetErrorMessage(buf, 8, &help));
  // A buffer of 8 units holds 7 units of text and the terminator, and "no such" is exactly 7.
  EXPECT_EQ(CString(buf), u"no such");
  EXPECT_EQ(help, 0u);

  CDBException silent(SQL_ERROR, CString());
  // The buffer is dirtied first, to show that an exception without a message still writes the
  // terminator although the call returns FALSE.
  buf[0] = u'x';
  EXPECT_FALSE(silent.GetErrorMessage(buf, 8));
  EXPECT_EQ(buf[0], u'\0');

  CMemoryException oom;
  EXPECT_TRUE(oom.GetErrorMessage(buf, 8));
}

TEST(RuntimeClassTest, KindFollowsTheClassChain) {
  CDBException e(SQL_ERROR, CString(u"x"));
  EXPECT_TRUE(e.IsKindOf(RUNTIME_CLASS(CDBException)));
  EXPECT_TRUE(e.IsKindOf(RUNTIME_CLASS(CException)));
  EXPECT_TRUE(e.IsKindOf(RUNTIME_CLASS(CObject)));
  EXPECT_FALSE(e.IsKindOf(RUNTIME_CLASS(CDatabase)));
  EXPECT_STREQ(e.GetRuntimeClass()->m_lpszClassName, "CDBException");
  CRecordset rs;
  EXPECT_TRUE(rs.IsKindOf(RUNTIME_CLASS(CObject)));
  EXPECT_FALSE(rs.IsKindOf(RUNTIME_CLASS(CException)));
}

// A stand-in object kept in the cursor map.
struct Marker : CObject {
  // Marker has no run-time class record of its own and would report CObject's. The tests keep
  // Markers on the stack, which works because the map does not delete what it points to.
  explicit Marker(int id) : id(id) {}
  int id;
};

TEST(CMapWordToObTest, LookupReplaceRemove) {
  CMapWordToOb map;
  Marker a(1), b(2), c(3);
  map.SetAt(1, &a);
  map[2] = &b;
  map.SetAt(1, &c);  // replaces
  EXPECT_EQ(map.GetCount(), 2);
  CObject* got = nullptr;
  ASSERT_TRUE(map.Lookup(1, got));
  EXPECT_EQ(got, &c);
  EXPECT_FALSE(map.Lookup(3, got));
  EXPECT_EQ(got, &c);  // untouched by a failed lookup
  EXPECT_TRUE(map.RemoveKey(1));
  EXPECT_FALSE(map.RemoveKey(1));
  EXPECT_EQ(map.GetCount(), 1);
  map.RemoveAll();
  EXPECT_TRUE(map.IsEmpty());
  EXPECT_EQ(map.GetStartPosition(), nullptr);
}

TEST(CMapWordToObTest, IterationSurvivesRemovingTheKeyJustReturned) {
  CMapWordToOb map;
  // 65535 is the largest WORD key. The position already names the following entry when a key is
  // returned: after 10 comes back, pos stands at 20, so erasing 10 leaves it valid. For the last
  // key pos is null before the removal.
  Marker objs[] = {Marker(10), Marker(20), Marker(30), Marker(65535)};
  for (Marker& m : objs) map.SetAt(static_cast<WORD>(m.id), &m);
  std::set<int> seen;
  for (POSITION pos = map.GetStartPosition(); pos;) {
    WORD key = 0;
    CObject* value = nullptr;
    map.GetNextAssoc(pos, key, value);
    // The cast holds because the loop above stored nothing but Marker objects.
    EXPECT_EQ(static_cast<Marker*>(value)->id, key);
    seen.insert(key);
    map.RemoveKey(key);
  }
  EXPECT_EQ(seen, (std::set<int>{10, 20, 30, 65535}));
  EXPECT_TRUE(map.IsEmpty());
}

TEST(CMapStringToStringTest, KeysAreExactAndEntriesOverwritten) {
  CMapStringToString map;
  map.SetAt(u"-1", u"first");
  map.SetAt(u"-1", u"second");
  map[u"32768"] = u"driver text";
  map.SetAt(u"Key", u"upper");
  map.SetAt(u"key", u"lower");
  // Five writes make four entries: the second "-1" overwrites the first, while "Key" and "key"
  // stay apart.
  EXPECT_EQ(map.GetCount(), 4);
  CString v;
  ASSERT_TRUE(map.Lookup(u"-1", v));
  EXPECT_EQ(v, u"second");
  ASSERT_TRUE(map.Lookup(u"Key", v));
  EXPECT_EQ(v, u"upper");
  EXPECT_FALSE(map.Lookup(u"0", v));

  std::map<CString, CString> all;
  for (POSITION pos = map.GetStartPosition(); pos;) {
    CString key, value;
    map.GetNextAssoc(pos, key, value);
    all[key] = value;
  }
  EXPECT_EQ(all.size(), 4u);
  EXPECT_EQ(all[CString(u"32768")], u"driver text");
}

}  // namespace
