/*
 * Checks the token readers and the field writers, first against literal expectations and then
 * against Python's csv module in both directions. One table drives the simple and the quote-aware
 * reader in their wide and narrow forms, so a row states where the two agree and where they part.
 * Walks over a whole list or line add each consumed count to the position, as a caller would. The
 * Python tests exchange data through files named after the process and are skipped when python3 is
 * not found.
 */
#include "qvString/qvStringToken.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/rt_convert.h"
#include "qvString/qvStringDynamic.h"
#include "qvTChar/qvTextTesting.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

namespace {

using qvTextTesting::HostHeapBalance;

// The tables hold UTF-8 so that one row can feed both the char and the WChar functions; results
// are converted back for comparison and for failure messages.
std::u16string wide(const std::string& s) { return rt::fromUtf8(s); }
std::string narrow(std::u16string_view s) { return rt::toUtf8(s); }

// Both readers over one table: separators ",", skip and trim blank and tab, remove "-", the
// double quote as Q for the quote-aware reader. Inputs stand as they are read; each row is one
// call on its source.
struct ReaderCase {
  const char* src;
  const char* stop;
  size_t n;
  const char* simpleToken;
  // Counted from the start of the source, so it takes in the skipped prefix, removed characters
  // and the separator: " green ,blue" gives 1 + 5 + 1 + 1 = 8.
  size_t simpleConsumed;
  const char* quotedToken;
  size_t quotedConsumed;
};

// In the row "a,b" ,c with a quoted first field, the closing quote sets quotedLength to 3. The
// blank after it is then copied and trimmed again, while the comma ends the field, so 7 characters
// are consumed. Trimming stops at quotedLength, which is why the blanks of a quoted " a " stay.
const ReaderCase kReaderCases[] = {
    {"red, green ,blue", nullptr, 0, "red", 4, "red", 4},
    {" green ,blue", nullptr, 0, "green", 8, "green", 8},
    {"blue", nullptr, 0, "blue", 4, "blue", 4},
    {"", nullptr, 0, "", 0, "", 0},
    {"a;b", ";", 0, "a", 1, "a", 1},
    {";b", ";", 0, "", 0, "", 0},  // a stop character is left for the caller
    {"abcdef", nullptr, 2, "ab", 2, "ab", 6},  // N limits the source vs. the destination
    {"12-34,5", nullptr, 0, "1234", 6, "1234", 6},
    {"\"a,b\",c", nullptr, 0, "\"a", 3, "a,b", 6},
    {"x\"y,z", nullptr, 0, "x\"y", 4, "x\"y", 4},
    {"\"say \"\"hi\"\"\"", nullptr, 0, "\"say \"\"hi\"\"\"", 12, "say \"hi\"", 12},
    {"\"\",b", nullptr, 0, "\"\"", 3, "", 3},
    {" \"\",b", nullptr, 0, "\"\"", 4, "", 4},
    {"\"\"x", nullptr, 0, "\"\"x", 3, "\"x", 3},
    {"a, b  ", nullptr, 0, "a", 2, "a", 2},
    {" b  ", nullptr, 0, "b", 4, "b", 2},  // the quote-aware reader leaves trailing blanks
    {"  ", nullptr, 0, "", 2, "", 2},
    {"\"a,b\" ,c", nullptr, 0, "\"a", 3, "a,b", 7},
    {"\" a \"", nullptr, 0, "\" a \"", 5, " a ", 5},  // quoted blanks stay
    {"\"a;b\";c", ";", 0, "\"a", 2, "a;b", 5},
    {"say \"\"hi\"\"", nullptr, 0, "say \"\"hi\"\"", 10, "say \"hi\"", 10},  // the older field form
    {"\"\"\"\",x", nullptr, 0, "\"\"\"\"", 5, "\"", 5},  // a field of one quote, RFC 4180 form
    {"\"\"\"\"\"\"  ", nullptr, 0, "\"\"\"\"\"\"", 8, "\"\"", 8},
};

// Reads a whole line with the quote-aware reader into its fields (RFC 4180 style: no skip, no
// trim; a line that ends in a separator has a last, empty field).
std::vector<std::u16string> readRow(const std::u16string& line) {
  std::vector<std::u16string> fields;
  size_t pos = 0;
  // A count of 0 lets the reader write up to the source's length, so a line passed here must stay
  // below 256 units to leave room for the terminator.
  WChar token[256];
  while (pos < line.size()) {
    size_t used = qvStringToken_getCSV(token, line.c_str() + pos, nullptr, nullptr, nullptr, u",", nullptr, u"\"", 0);
    // A count of 0 would leave pos where it is and repeat the same call without end.
    if (used == 0) break;
    fields.emplace_back(token);
    pos += used;
  }
  return fields;
}

// The shell's exit status is 0 only when it finds the command; its output is discarded to keep the
// test log readable.
bool havePython() { return std::system("command -v python3 >/dev/null 2>&1") == 0; }

// The process id keeps test processes running at the same time apart. Within one process the same
// name gives the same path, so a later script replaces an earlier one.
std::string tempPath(const char* name) {
  return testing::TempDir() + "qvStringToken_" + std::to_string(getpid()) + "_" + name;
}

// Runs python3 with a script that gets the data file as sys.argv[1]; returns its output.
std::string runPython(const std::string& script, const std::string& dataPath) {
  std::string scriptPath = tempPath("script.py");
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // script before Python opens it.
  std::ofstream(scriptPath) << script;
  std::string command = "python3 '" + scriptPath + "' '" + dataPath + "'";
  std::string out;
  // If the pipe cannot be opened the result is empty, which the caller's comparison then reports.
  // Only standard output is captured.
  if (FILE* p = popen(command.c_str(), "r")) {
    char buf[4096];
    size_t got;
    while ((got = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, got);
    pclose(p);
  }
  return out;
}

// Gives two lower-case digits a byte, the form of Python's bytes.hex(), so commas and line ends
// inside fields cannot be confused with those between them.
std::string hexOf(const std::string& bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  // The bytes must be unsigned: with a signed char, 0xC3 would be negative and c >> 4 would index
  // before the digits.
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

// Rows where the product's dialect and RFC 4180 agree on every field.
const std::vector<std::vector<std::string>> kRows = {
    {"plain", "with,comma", "say \"hi\"", "\"", ""},
    {" spaced ", "caf\xC3\xA9", "a\"b", "x", "multi,\"mixed\",field"},
    {"", "", "last"},
};

}  // namespace

TEST(QvStringToken, BothReadersOverOneTable) {
  for (const ReaderCase& c : kReaderCases) {
    SCOPED_TRACE(c.src);
    std::u16string src = wide(c.src), stop = c.stop ? wide(c.stop) : u"";
    // A row without stop characters passes a null set rather than an empty string, so the wide
    // call gets the same argument as the narrow one.
    WCharCP stopW = c.stop ? stop.c_str() : nullptr;
    // The old content shows that the row with an empty source really empties the destination.
    WChar w[64] = u"junk";
    EXPECT_EQ(qvStringToken_getWTokenN(w, src.c_str(), u" \t", u" \t", u"-", u",", stopW, c.n), c.simpleConsumed);
    EXPECT_EQ(narrow(w), c.simpleToken);
    // No terminator is left in the buffer, so the comparison holds only if the reader writes its
    // own.
    std::fill(std::begin(w), std::end(w), u'#');
    EXPECT_EQ(qvStringToken_getCSV(w, src.c_str(), u" \t", u" \t", u"-", u",", stopW, u"\"", c.n), c.quotedConsumed);
    EXPECT_EQ(narrow(w), c.quotedToken);

    char a[64] = "junk";
    EXPECT_EQ(qvStringToken_getATokenN(a, c.src, " \t", " \t", "-", ",", c.stop, c.n), c.simpleConsumed);
    EXPECT_STREQ(a, c.simpleToken);
    EXPECT_EQ(qvStringToken_getCSVA(a, c.src, " \t", " \t", "-", ",", c.stop, "\"", c.n), c.quotedConsumed);
    EXPECT_STREQ(a, c.quotedToken);
  }
}

// A caller's walk over a list that ends in blanks meets one more, empty, member.
TEST(QvStringToken, WalkingAListEndingInBlanks) {
  std::u16string list = u"a, b  ";
  std::vector<std::pair<std::u16string, size_t>> seen;
  WChar token[16];
  // The third call sees only blanks: all are skipped, the token is empty and 2 is returned. The
  // fourth starts at the terminator and gets 0, which ends the walk.
  for (size_t pos = 0, used; (used = qvStringToken_getTTokenExt(token, list.c_str() + pos, u" ", u" ", nullptr, u",",
                                                                 nullptr, u"\"")) != 0;
       pos += used)
    seen.emplace_back(token, used);
  std::vector<std::pair<std::u16string, size_t>> expect = {{u"a", 2}, {u"b", 2}, {u"", 2}};
  EXPECT_EQ(seen, expect);
}

TEST(QvStringToken, ReadersEdgeArguments) {
  // The reader does not clear the destination when it equals the source, and builds the token in a
  // separate work area before copying it back.
  WChar same[] = u"\"a,b\",c";  // read into itself
  EXPECT_EQ(qvStringToken_getCSV(same, same, nullptr, nullptr, nullptr, u",", nullptr, u"\"", 0), 6u);
  EXPECT_EQ(std::u16string(same), u"a,b");
  WChar dst[8] = u"junk";
  EXPECT_EQ(qvStringToken_getCSV(dst, nullptr, nullptr, nullptr, nullptr, u",", nullptr, u"\"", 0), 0u);
  EXPECT_EQ(std::u16string(dst), u"");  // a null source empties the destination
  // With a null destination the call only measures. The quote is null as well, so "q" is three
  // ordinary characters and the comma makes 4.
  EXPECT_EQ(qvStringToken_getCSV(nullptr, u"\"q\",r", nullptr, nullptr, nullptr, u",", nullptr, nullptr, 0), 4u);
  EXPECT_EQ(qvStringToken_getTToken(dst, u"x|y", nullptr, nullptr, nullptr, u"|", nullptr), 2u);
  EXPECT_EQ(std::u16string(dst), u"x");
  // No quote: the quote character is ordinary.
  EXPECT_EQ(qvStringToken_getTTokenExtN(dst, u"\"a,b\"", nullptr, nullptr, nullptr, u",", nullptr, nullptr, 0), 3u);
  EXPECT_EQ(std::u16string(dst), u"\"a");

  // The source is longer than the 800 that readQuoted gives its WorkBuffer. Consumed are two
  // quotes, 1000 letters and the comma, 1003 in all.
  std::u16string longField = u"\"" + std::u16string(1000, u'z') + u"\",tail";
  std::u16string out(1100, u'\0');
  EXPECT_EQ(qvStringToken_getCSV(out.data(), longField.c_str(), nullptr, nullptr, nullptr, u",", nullptr, u"\"", 0),
            1003u);
  EXPECT_EQ(std::u16string(out.c_str()), std::u16string(1000, u'z'));
}

TEST(QvStringToken, GetCSVPAllocatesTheDestination) {
  HostHeapBalance heap;
  WCharP token = nullptr;
  // The limit of 2 shortens the stored text and its allocation, not the reading: "abcdef," is
  // still consumed whole.
  EXPECT_EQ(qvStringToken_getCSVP(&token, u"abcdef,g", nullptr, nullptr, nullptr, u",", nullptr, u"\"", 2), 7u);
  ASSERT_TRUE(token);
  EXPECT_EQ(std::u16string(token), u"ab");
  dlmSystem_mdlFree(token);
  EXPECT_EQ(qvStringToken_getCSVP(&token, u"x,y", nullptr, nullptr, nullptr, u",", nullptr, u"\"", 0), 2u);
  EXPECT_EQ(std::u16string(token), u"x");
  dlmSystem_mdlFree(token);
  // With the allocation failing, readQuoted receives a null destination and still counts, so a
  // caller must test the pointer and not the count.
  dlmSystem_failAllocationsAfter(0);
  EXPECT_EQ(qvStringToken_getCSVP(&token, u"x,y", nullptr, nullptr, nullptr, u",", nullptr, u"\"", 0), 2u);
  EXPECT_EQ(token, nullptr);
  EXPECT_EQ(qvStringToken_getCSVP(nullptr, u"x", nullptr, nullptr, nullptr, u",", nullptr, u"\"", 0), 0u);
}

TEST(QvStringToken, GetAfterPrefix) {
  // Eight units hold the limit of 7 plus the terminator.
  WChar rest[8];
  EXPECT_EQ(qvStringToken_getAfterPrefixN(rest, u"PD=0.5", u"pd=", false, 7), 0);
  EXPECT_EQ(std::u16string(rest), u"0.5");
  EXPECT_EQ(qvStringToken_getAfterPrefixN(rest, u"PD=0.5", u"pd=", true, 7), kError);
  EXPECT_EQ(qvStringToken_getAfterPrefixN(rest, u"pd=0.5", u"pd=", true, 2), 0);
  EXPECT_EQ(std::u16string(rest), u"0.");
  // A null destination turns the call into a plain test for the prefix.
  EXPECT_EQ(qvStringToken_getAfterPrefixN(nullptr, u"pd=0.5", u"pd=", true, 7), 0);
  EXPECT_EQ(qvStringToken_getAfterPrefixN(rest, nullptr, u"pd=", true, 7), kError);
}

// The CSV writers enclose a field whenever an RFC 4180 reader needs it.
TEST(QvStringToken, FormatCSV) {
  struct Case {
    const char16_t* field;
    bool force;
    // The limit leaves out the terminator but includes the enclosing quotes. For abc"def with 6,
    // four units remain for the doubled text abc""def. They would end in half a pair, so
    // wholePairs goes back to three and the result has five characters.
    size_t n;
    std::u16string expect;
  } cases[] = {
      {u"a,b", false, 50, u"\"a,b\""},
      {u"say \"hi\"", false, 50, u"\"say \"\"hi\"\"\""},
      {u"x", true, 50, u"\"x\""},
      {u"plain", false, 50, u"plain"},
      {u"line\nbreak", false, 50, u"\"line\nbreak\""},
      {u"cr\r", false, 50, u"\"cr\r\""},
      {u"a|b", false, 50, u"\"a|b\""},  // a character of the line separator
      {u"", false, 50, u""},
      {u"abcdef", false, 4, u"abcd"},
      {u"abc\"def", false, 6, u"\"abc\""},  // a cut never splits a doubled quote
  };
  for (const Case& c : cases) {
    WChar dst[64] = u"junk";
    EXPECT_EQ(qvStringToken_formatCSV(dst, c.field, u",", u"|", u"\"", c.force, c.n), 0);
    EXPECT_EQ(std::u16string(dst), c.expect) << narrow(c.field);
  }
  // Writing in place works because the field is copied, with its quotes doubled, before the
  // destination is touched.
  WChar same[32] = u"a,b";
  qvStringToken_formatCSV(same, same, u",", u"\r\n", nullptr, false, 30);  // null quote: '"'
  EXPECT_EQ(std::u16string(same), u"\"a,b\"");
  EXPECT_EQ(qvStringToken_formatCSV(nullptr, u"x", u",", u"\n", nullptr, false, 5), 0);
}

TEST(QvStringToken, FormatCSVOntoAGrowingString) {
  HostHeapBalance heap;
  // The growing string starts as null, and the first append creates it.
  WCharP row = nullptr;
  qvStringToken_formatCSVExt(&row, u"a,b", u",", u"\r\n", u"\"", false);
  qvStringDynamic_add(&row, u",");
  qvStringToken_formatCSVExt(&row, u"a,b", u",", u"\r\n", nullptr, false);  // no quote: as it is
  qvStringDynamic_add(&row, u",");
  // The format yields 5"in, which is quoted as one field after formatting, so the quote from the
  // format itself is doubled too.
  qvStringToken_formatCSVExtV(&row, u",", u"\r\n", u"\"", false, u"%d\"%s", 5, u"in");
  EXPECT_EQ(std::u16string(row), u"\"a,b\",a,b,\"5\"\"in\"");
  qvStringDynamic_free(&row);

  // Longer than the 511 passed to FormattedText, to show that long formatted text arrives whole.
  std::u16string longText(600, u'L');
  EXPECT_EQ(qvStringToken_formatCSVExtV(&row, u",", u"\n", u"\"", true, u"%s", longText.c_str()), 0);
  EXPECT_EQ(std::u16string(row), u"\"" + longText + u"\"");
  qvStringDynamic_free(&row);
  // An empty format returns before anything is appended, so even forced quoting adds no empty pair
  // and the string stays null.
  EXPECT_EQ(qvStringToken_formatCSVExtV(&row, u",", u"\n", u"\"", true, u""), 0);
  EXPECT_EQ(row, nullptr);
}

TEST(QvStringToken, FormatForXLSSwapsQuoteKinds) {
  struct Case {
    const char16_t* field;
    const char16_t* quote;
    bool force;
    // Unlike in formatCSV, the row with 6 ends up with five characters, three of them from the
    // field, so that the terminator fits within the limit too.
    size_t n;
    std::u16string expect;
  } cases[] = {
      {u"a\"b", u"\"", false, 50, u"\"a'b\""},
      {u"ab", u"\"", false, 50, u"ab"},
      {u"a,b", u"\"", false, 50, u"\"a,b\""},
      {u"it's", u"'", false, 50, u"'it\"s'"},
      {u"a\"b", u"\"", true, 50, u"\"a\"b\""},  // forced: nothing replaced
      {u"abcdefgh", u"\"", true, 6, u"\"abc\""},  // the field within n - 2
  };
  for (const Case& c : cases) {
    WChar dst[64];
    EXPECT_EQ(qvStringToken_formatForXLS(dst, c.field, c.quote, u",", c.force, c.n), 0);
    EXPECT_EQ(std::u16string(dst), c.expect) << narrow(c.field);
  }
}

// Fields written by qvStringToken_formatCSV are read back unchanged by Python's csv module.
TEST(QvStringToken, WrittenFieldsReadBackByPythonCsv) {
  if (!havePython()) GTEST_SKIP() << "python3 is not available";
  std::vector<std::vector<std::string>> rows = kRows;
  // These rows are used only in this direction, because the test that reads Python's output splits
  // the file at every CR LF and would cut such fields apart.
  rows.push_back({"line\nbreak", "cr\rlf\r\n", "tab\there"});  // line ends inside fields
  std::string data;
  for (const auto& row : rows) {
    for (size_t i = 0; i < row.size(); ++i) {
      std::u16string field = wide(row[i]);
      // The worst case needs twice the field, two quotes and a terminator, so no field is cut
      // here.
      std::u16string out(4 * field.size() + 4, u'\0');
      qvStringToken_formatCSV(out.data(), field.c_str(), u",", u"\r\n", u"\"", false, out.size() - 1);
      // Going through c_str() stops at the terminator and drops the unused rest of the buffer.
      data += (i ? "," : "") + narrow(out.c_str());
    }
    data += "\r\n";
  }
  std::string path = tempPath("written.csv");
  // Binary mode keeps the CR and LF bytes as they are; the script's newline='' does the same on
  // the reading side.
  std::ofstream(path, std::ios::binary) << data;
  std::string out = runPython(
      "import csv, sys\n"
      "for row in csv.reader(open(sys.argv[1], newline='', encoding='utf-8')):\n"
      "    print(','.join(f.encode('utf-8').hex() for f in row))\n",
      path);
  std::string expect;
  for (const auto& row : rows) {
    // An empty field leaves nothing between its commas, so the row of two empty fields and "last"
    // becomes ,,6c617374.
    for (size_t i = 0; i < row.size(); ++i) expect += (i ? "," : "") + hexOf(row[i]);
    expect += "\n";
  }
  EXPECT_EQ(out, expect);
}

// Rows written by Python's csv module are read field by field by the quote-aware reader.
TEST(QvStringToken, PythonCsvRowsReadByTheQuoteAwareReader) {
  if (!havePython()) GTEST_SKIP() << "python3 is not available";
  std::string path = tempPath("python.csv");
  // The script takes one row a line from standard input, as hex of its fields joined by the 0x1F
  // character. Hex holds no white space, so split() separates the rows even though fields contain
  // blanks.
  std::string script =
      "import csv, sys\n"
      "rows = [bytes.fromhex(line).decode('utf-8').split('\\x1f') for line in sys.stdin.read().split()]\n"
      "with open(sys.argv[1], 'w', newline='', encoding='utf-8') as f:\n"
      "    csv.writer(f, lineterminator='\\r\\n').writerows(rows)\n";
  std::string input;
  for (const auto& row : kRows) {
    std::string joined;
    for (size_t i = 0; i < row.size(); ++i) joined += (i ? "\x1f" : "") + row[i];
    input += hexOf(joined) + "\n";
  }
  std::string scriptPath = tempPath("writer.py");
  std::ofstream(scriptPath) << script;
  std::string command = "python3 '" + scriptPath + "' '" + path + "'";
  // The script needs its input piped in, which runPython does not offer, so the pipe is opened for
  // writing here.
  FILE* p = popen(command.c_str(), "w");
  ASSERT_TRUE(p);
  std::fwrite(input.data(), 1, input.size(), p);
  // Closing the pipe ends Python's input and waits for it to exit, so the file is complete before
  // it is opened below. A script that fails stops the test.
  ASSERT_EQ(pclose(p), 0);

  std::ifstream in(path, std::ios::binary);
  std::stringstream whole;
  whole << in.rdbuf();
  std::string text = whole.str();
  std::vector<std::vector<std::string>> read;
  // Each step moves past the two characters of the line end. This holds because no field in kRows
  // contains a line end.
  for (size_t start = 0, end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
    std::vector<std::string> fields;
    std::u16string line = wide(text.substr(start, end - start));
    for (const std::u16string& f : readRow(line)) fields.push_back(narrow(f));
    // The last comma is consumed together with the field before it, so readRow reaches the end of
    // the line without an entry for the empty field that follows; it is added here.
    if (!line.empty() && line.back() == u',') fields.emplace_back();
    read.push_back(fields);
  }
  EXPECT_EQ(read, kRows);
}
