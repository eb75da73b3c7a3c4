// The database utilities: literal and table-name conversions, unique names in a real database,
// column accessors and value lists of a row descriptor, numbers under a decimal-comma locale,
// and the masking of connect texts.
#include "qvDB/qvDBUtils.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>
#include <tuple>
#include <vector>

#include "qvDB/qvDBTesting.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

namespace {

using qvdbtest::n;

// Checks the utilities through their exported functions, mostly by comparing results with fixed
// texts. The conversion, column and masking tests work on local buffers or hand-built descriptors,
// while the unique-name test attaches an SQLite file in a temporary folder and creates real
// tables. The locale test changes process-wide settings, so it has to put them back before it
// ends. Buffers are larger than the longest expected result because several of the functions take
// no output size.
TEST(QvDBUtilsConvert, LiteralsLoseLineFeedsAndDoubleQuotes) {
  WChar out[64];
  EXPECT_EQ(qvDBUtils_convertString(out, u"don't\nstop"), 0);
  EXPECT_EQ(std::u16string(out), u"don''tstop");
  // The limit never cuts a doubled quote in half.
  EXPECT_EQ(qvDBUtils_convertStringN(out, u"ab'c", 3), 0);
  // The doubled quote would need places 3 and 4, so a limit of 3 stops after "ab"; with 4 the pair
  // fits and "c" is left out.
  EXPECT_EQ(std::u16string(out), u"ab");
  EXPECT_EQ(qvDBUtils_convertStringN(out, u"ab'c", 4), 0);
  EXPECT_EQ(std::u16string(out), u"ab''");
  char out8[64];
  EXPECT_EQ(qvDBUtils_convertStringNA(out8, "it's\n", 10), 0);
  EXPECT_STREQ(out8, "it''s");
  EXPECT_EQ(qvDBUtils_convertString(nullptr, u"x"), kError);
  EXPECT_EQ(qvDBUtils_convertStringN(out, nullptr, 3), kError);

  // Without the C++ escapes the input is say \"hi\" \n, the last part being a backslash and an
  // "n". Only a backslash before a double quote is removed, so that part stays.
  EXPECT_EQ(qvDBUtils_unconvertString(out, u"say \\\"hi\\\" \\n"), 0);
  EXPECT_EQ(std::u16string(out), u"say \"hi\" \\n");
  // The limit counts output: \" yields one character and "a" the second, although three were read.
  EXPECT_EQ(qvDBUtils_unconvertStringN(out, u"\\\"abc", 2), 0);
  EXPECT_EQ(std::u16string(out), u"\"a");
  EXPECT_EQ(qvDBUtils_unconvertStringN(out, u"abc", 0), kError);
  EXPECT_EQ(qvDBUtils_unconvertStringNA(out8, "a\\\"b", 10), 0);
  EXPECT_STREQ(out8, "a\"b");
}

// Covers replacement, dropped quotes and both sides of the length limit: 32 characters stay whole,
// and 40 are cut to 31 rather than 32. The name with non-ASCII letters must come back unchanged.
TEST(QvDBUtilsConvert, TableNamesBecomeLegal) {
  struct Case {
    std::u16string in, out;
  };
  const Case cases[] = {
      {u"Report 1.2", u"Report_1#2"},
      {u"a*b&c%d(e)f{g}h!i^j-k+l=m/n\\o", u"a#b#c#d#e#f#g#h#i#j#k#l#m#n#o"},
      {u"it's", u"its"},
      {std::u16string(40, u'x'), std::u16string(31, u'x')},
      {std::u16string(32, u'y'), std::u16string(32, u'y')},
      {u"Grüße", u"Grüße"},
  };
  for (const Case& c : cases) {
    std::u16string name = c.in;
    // Pads with zeros so that the function edits a terminated buffer in place.
    name.resize(64, u'\0');
    EXPECT_EQ(qvDBUtils_convertTableName(name.data()), 0);
    // Rebuilding from c_str() stops at the first zero; comparing name itself would include the
    // padding up to 64.
    EXPECT_EQ(std::u16string(name.c_str()), c.out) << n(c.in);
  }
  char name8[64] = "it's a.b";
  EXPECT_EQ(qvDBUtils_convertTableNameA(name8), 0);
  EXPECT_STREQ(name8, "it's_a#b") << "the 8-bit form keeps single quotes";
  WChar empty[4] = u"";
  EXPECT_EQ(qvDBUtils_convertTableName(empty), kError);
  EXPECT_EQ(qvDBUtils_convertTableName(nullptr), kError);
}

// Needs a real database because the function looks up each candidate name among the existing
// tables.
TEST(QvDBUtilsConvert, UniqueNamesGrowTheirSuffixes) {
  qvDBWin_resetForTests();
  rt::testing::TempDir dir;
  ASSERT_EQ(qvDBWin_attachDatabaseW(qvdbtest::sqliteConnect(dir.path()).c_str()), 0);
  ASSERT_EQ(qvDBWin_processSQLW(u"CREATE TABLE T (a INTEGER)"), 0);
  // With both T and T_0 taken, the search has to append a second suffix to the first one, which
  // gives T_0_1 and not T_1.
  ASSERT_EQ(qvDBWin_processSQLW(u"CREATE TABLE T_0 (a INTEGER)"), 0);
  WChar out[64];
  ASSERT_EQ(qvDBUtils_convertUniqueTableName(out, u"T"), 0);
  EXPECT_EQ(std::u16string(out), u"T_0_1");
  // Only the legal form is looked up; new_table is free, so it comes back without a suffix.
  ASSERT_EQ(qvDBUtils_convertUniqueTableName(out, u"new table"), 0);
  EXPECT_EQ(std::u16string(out), u"new_table");
  // A long name keeps 31 characters with the suffix written over its end.
  const std::u16string long31(31, u'L');
  ASSERT_EQ(qvDBWin_processSQLW((u"CREATE TABLE " + long31 + u" (a INTEGER)").c_str()), 0);
  ASSERT_EQ(qvDBUtils_convertUniqueTableName(out, long31.c_str()), 0);
  // 31 characters and the 2 of "_0" exceed the limit of 31, so 29 of the original are kept.
  EXPECT_EQ(std::u16string(out), std::u16string(29, u'L') + u"_0");
  EXPECT_EQ(qvDBUtils_convertUniqueTableName(out, nullptr), kError);
  // Called while dir still exists, since the temporary folder object is destroyed only when the
  // test returns.
  qvDBWin_resetForTests();
}

// A descriptor of (name, value, type) columns on the process heap.
struct Row {
  explicit Row(const std::vector<std::tuple<const char16_t*, const char16_t*, int>>& columns) {
    // The count is set before the allocation call, which receives nothing but the descriptor and
    // so has no other source for the number of columns.
    d.numColumns = static_cast<int16_t>(columns.size());
    qvDBWin_allocateSQLDW(&d);
    for (size_t i = 0; i < columns.size(); ++i) {
      auto [name, value, type] = columns[i];
      // A null name or value is not copied, so the slot stays as the allocation left it. The tests
      // use this for an unnamed column and for a null value.
      if (name) d.name[i] = copy(name);
      if (value) d.value[i] = copy(value);
      d.type[i] = static_cast<int16_t>(type);
    }
  }
  ~Row() { qvDBWin_freeSQLDADescriptorW(&d); }
  // calloc with one extra element supplies the terminator, so only the characters need copying.
  static WChar* copy(std::u16string_view s) {
    auto* p = static_cast<WChar*>(std::calloc(s.size() + 1, sizeof(WChar)));
    std::copy(s.begin(), s.end(), p);
    return p;
  }
  MS_sqlda d{};
};

// Compares the two families of readers: the getSqlColumn functions overwrite the output even for a
// null value, while the copySqlColumn functions write only when there is something to copy.
TEST(QvDBUtilsColumns, ValuesAreFoundByNameWithoutCase) {
  // The unnamed column comes first so that every lookup has to step over a null name before it can
  // match.
  Row row({{nullptr, u"unnamed", 12}, {u"Name", u"Grüße", 12}, {u"Count", u"42", 4}, {u"Ratio", u"1.5", 8},
           {u"Empty", u"", 12}, {u"Missing", nullptr, 12}});
  EXPECT_EQ(std::u16string(qvDBUtils_getSqlColumnDataP(&row.d, u"name")), u"Grüße");
  EXPECT_EQ(qvDBUtils_getSqlColumnDataP(&row.d, u"nope"), nullptr);
  WChar out[64] = u"old";
  EXPECT_EQ(qvDBUtils_getSqlColumnString(&row.d, u"NAME", out), 0);
  EXPECT_EQ(std::u16string(out), u"Grüße");
  // A present column with a null value succeeds with empty text; the absent column below gives an
  // error.
  EXPECT_EQ(qvDBUtils_getSqlColumnString(&row.d, u"Missing", out), 0);
  EXPECT_EQ(std::u16string(out), u"");
  EXPECT_EQ(qvDBUtils_getSqlColumnString(&row.d, u"nope", out), kError);
  char out8[64];
  EXPECT_EQ(qvDBUtils_getSqlColumnStringA(&row.d, "name", out8), 0);
  EXPECT_STREQ(out8, "Grüße");
  EXPECT_EQ(qvDBUtils_getSqlColumnInt(&row.d, u"count"), 42);
  EXPECT_EQ(qvDBUtils_getSqlColumnInt(&row.d, u"nope"), 0);
  EXPECT_DOUBLE_EQ(qvDBUtils_getSqlColumnDouble(&row.d, u"ratio"), 1.5);
  EXPECT_TRUE(qvDBUtils_findSqlColumnName(&row.d, u"EMPTY"));
  // "unnamed" is the value of the first column, not a name, so the search must not find it.
  EXPECT_FALSE(qvDBUtils_findSqlColumnName(&row.d, u"unnamed"));

  // The starting values of -1 differ from the stored 42 and 1.5, so a failed call that wrote
  // anyway would show.
  int number = -1;
  double ratio = -1;
  std::u16string kept = u"kept";
  std::copy(kept.begin(), kept.end() + 1, out);
  EXPECT_EQ(qvDBUtils_copySqlColumnString(&row.d, u"Empty", out), kError);
  EXPECT_EQ(std::u16string(out), u"kept") << "an empty value leaves the output untouched";
  EXPECT_EQ(qvDBUtils_copySqlColumnString(&row.d, u"Name", out), 0);
  EXPECT_EQ(qvDBUtils_copySqlColumnInt(&row.d, u"Missing", &number), kError);
  EXPECT_EQ(number, -1);
  EXPECT_EQ(qvDBUtils_copySqlColumnInt(&row.d, u"Count", &number), 0);
  EXPECT_EQ(number, 42);
  EXPECT_EQ(qvDBUtils_copySqlColumnDouble(&row.d, u"Ratio", &ratio), 0);
  EXPECT_DOUBLE_EQ(ratio, 1.5);
}

// Reads the lists as whole texts, so separators, quoting and the forms for empty values are
// checked together.
TEST(QvDBUtilsColumns, ListsQuoteEveryValueThatIsNotANumber) {
  // Type 4 is not in the table of kinds and counts as a number, so the empty third value becomes 0
  // while the text of type 1 is quoted.
  Row plain({{u"a", u"abc", 1}, {u"b", u"7", 4}, {u"c", u"", 4}});
  WChar* names = qvDBUtils_getColumnNamesList(&plain.d);
  WChar* values = qvDBUtils_getColumnValuesList(&plain.d);
  ASSERT_NE(names, nullptr);
  ASSERT_NE(values, nullptr);
  EXPECT_EQ(std::u16string(names), u"a, b, c");
  EXPECT_EQ(std::u16string(values), u"'abc', 7, 0");
  EXPECT_EQ(qvDBUtils_freeList(&values), 0);
  EXPECT_EQ(values, nullptr);
  // The first call set the pointer to null, so the second finds nothing to free and reports an
  // error.
  EXPECT_EQ(qvDBUtils_freeList(&values), kError);
  qvDBUtils_freeList(&names);

  // The column of type 4 holds text that does not read as a number, so it must come out quoted.
  // The other columns cover a doubled quote, a removed line feed, an empty date as NULL, and a
  // signed number with an exponent left bare.
  Row tricky({{u"t", u"it's; DROP TABLE x; --\\", 12}, {u"w", u"x\ny", -9}, {u"n", u"7); DROP TABLE x; --", 4},
              {u"d", u"2020-01-02", 91}, {u"e", u"", 93}, {u"r", u"-1.5e3", 8}});
  values = qvDBUtils_getColumnValuesList(&tricky.d);
  EXPECT_EQ(std::u16string(values), u"'it''s; DROP TABLE x; --\\', 'xy', '7); DROP TABLE x; --', '2020-01-02', NULL, -1.5e3");
  qvDBUtils_freeList(&values);
  EXPECT_EQ(qvDBUtils_getColumnValuesList(nullptr), nullptr);
}

// Makes a locale with a decimal comma (German) in a private folder; empty when that fails.
std::string makeDecimalCommaLocale(const rt::testing::TempDir& dir) {
  const std::string target = dir.path() + "/de_DE.UTF-8";
  const std::string command = "localedef -i de_DE -f UTF-8 " + target + " >/dev/null 2>&1";
  // A failure of any kind, such as a system without localedef, gives the empty text, on which the
  // caller skips its test.
  if (std::system(command.c_str()) != 0) return {};
  // glibc searches this folder for locales, so it must be set before setlocale. The caller has to
  // unset it, because the folder goes away with its TempDir.
  setenv("LOCPATH", dir.path().c_str(), 1);
  return std::setlocale(LC_NUMERIC, "de_DE.UTF-8") ? "de_DE.UTF-8" : "";
}

// Runs parsing and both formatting methods while the C library itself uses a comma, so a function
// that followed the locale would fail here.
TEST(QvDBUtilsNumbers, APointIsTheDecimalSeparatorWhateverTheLocale) {
  rt::testing::TempDir dir;
  const std::string locale = makeDecimalCommaLocale(dir);
  if (locale.empty()) GTEST_SKIP() << "no decimal-comma locale can be made here (localedef)";
  // Confirms that the comma is in force; otherwise the checks below would pass without proving
  // anything.
  ASSERT_EQ(std::string(std::localeconv()->decimal_point), ",");
  EXPECT_DOUBLE_EQ(qvDBUtils_atof(u"1.5"), 1.5);
  WChar out[600];
  // A size of 600 is above 512 and takes the growing-string path. The result is "1.50 and " with 9
  // characters plus 550, so 559, more than the 511 the fixed buffer can hold.
  EXPECT_EQ(qvDBUtils_formatString(out, 600, u"%.2f and %s", 1.5, std::u16string(550, u'x').c_str()), 0);
  EXPECT_EQ(std::u16string(out).substr(0, 9), u"1.50 and ");
  EXPECT_EQ(std::u16string(out).size(), 559u) << "a size above 512 formats the whole text";
  // A size of 8 takes the fixed-buffer path, and "2.250" fits with its terminator.
  EXPECT_EQ(qvDBUtils_formatString(out, 8, u"%.3f", 2.25), 0);
  EXPECT_EQ(std::u16string(out), u"2.250");
  WChar* text = nullptr;
  EXPECT_EQ(qvDBUtils_formatStringP(&text, u"%.1f", 0.5), 0);
  EXPECT_EQ(std::u16string(text), u"0.5");
  qvDBUtils_freeList(&text);
  EXPECT_EQ(std::string(std::localeconv()->decimal_point), ",") << "the locale is restored";
  // Both settings belong to the whole process, so they are undone here for the tests that run
  // later.
  std::setlocale(LC_NUMERIC, "C.UTF-8");
  unsetenv("LOCPATH");
  EXPECT_EQ(qvDBUtils_atof(nullptr), 0.0);
  EXPECT_EQ(qvDBUtils_formatStringP(nullptr, u"%d", 1), kError);
}

TEST(QvDBUtilsMask, PasswordsAreMaskedInConnectTexts) {
  struct Case {
    const char16_t* in;
    const char16_t* out;
  };
  // Most cases test where a value ends. In {}}}};Pw2} the first four closing braces form two
  // escaped pairs, so the ";" belongs to the value and the last brace ends it. In the case
  // starting DRIVER={a}} the inner PWD=hidden is part of the driver's value and stays, while the
  // real PWD after it is masked. In PWD={a}b;c} the brace closes after "a", so the value ends at
  // ";" and "c}" is kept as an attribute of its own.
  const Case cases[] = {
      {u"DRIVER={PostgreSQL Unicode};Server=h;Uid=u;Pwd=secret;", u"DRIVER={PostgreSQL Unicode};Server=h;Uid=u;Pwd=********;"},
      {u"DSN=x;PASSWORD={a;b}", u"DSN=x;PASSWORD=********"},
      {u"dsn=x; pwd = s3cr3t ;x=1", u"dsn=x; pwd =********;x=1"},
      {u"DSN=x;Pwd=;", u"DSN=x;Pwd=;"},
      {u"FileDSN=C:\\dsn\\Standards.dsn", u"FileDSN=C:\\dsn\\Standards.dsn"},
      // Braces as the driver manager reads them: "}}" is a '}' inside the value, which ends at the
      // first lone '}'.
      {u"DSN=x;PWD={pa}};S3cr3tPw};UID=u", u"DSN=x;PWD=********;UID=u"},
      {u"PWD={}}}};Pw2}", u"PWD=********"},
      {u"PWD = {a}}b};UID={u}};x}", u"PWD =********;UID={u}};x}"},
      {u"PWD={never closed;UID=u", u"PWD=********"},
      {u"DRIVER={a}};PWD=hidden};PWD=s", u"DRIVER={a}};PWD=hidden};PWD=********"},
      {u"PWD={a}b;c}", u"PWD=********;c}"},
  };
  WChar out[256];
  for (const Case& c : cases) {
    EXPECT_EQ(qvDBUtils_maskConnectString(out, 256, c.in), 0);
    EXPECT_EQ(std::u16string(out), c.out) << n(c.in);
  }
  EXPECT_EQ(qvDBUtils_maskConnectString(out, 256, nullptr), kError);
}

}  // namespace
