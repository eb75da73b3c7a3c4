// Tests of the stores, the configuration file, the help-text registry, the command line and
// the application services.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

#include <filesystem>

#include "PrefCmdLine.h"
#include "PrefHelpText.h"
#include "PrefTestSupport.h"
#include "PrefTexts.h"

using namespace preftest;

namespace {

// GoogleTest builds a new fixture object for each test, so both stores start empty and no value
// set by one test reaches the next. Tests that need a second reader or writer make their own
// FixedConfig, so what they read back comes from the file and not from cfg's memory.
class Config : public Fixture {
 protected:
  // Reads lines (joined with LF) as the current file.
  void readText(const std::string& text) {
    write(dir.file("in.cfg"), text);
    cfg.m_strCurrentPath = path("in.cfg");
    // An ASSERT that fails inside a helper returns from the helper only. The test body then goes
    // on with whatever the store holds, so the first failure reported here explains the later
    // ones.
    ASSERT_TRUE(cfg.ReadConfigFile(STORE_CURRENT));
  }
  std::u16string value(const char16_t* name) { return cfg.GetVariable(name, STORE_CURRENT); }
  int type(const char16_t* name) {
    ConfigVariable v;
    // 0 lies outside VarType, whose values start at 1, so it stands for a variable that is absent.
    return cfg.GetVariableEntry(name, v, STORE_CURRENT) ? v.type : 0;
  }
  // Reads out.cfg whatever m_strCurrentPath says, so it shows a write only after
  // writeTo("out.cfg") or after a test has pointed its own config there.
  std::string saved() { return read(dir.file("out.cfg")); }
  bool writeTo(const std::string& name) {
    // The new path stays set after the call, so a later read or write through cfg goes to this
    // file too. WriteConfigFile is called directly, which leaves out the backup steps of
    // SaveConfigFile.
    cfg.m_strCurrentPath = path(name);
    return cfg.WriteConfigFile();
  }
  FixedConfig cfg;
};

// The date, user and machine are constants, so the byte comparisons hold only while FixedConfig
// supplies the same ones. The blank line between the header and the first variable is not part of
// this text: tests with variables add "\r\n" themselves, and a save of an empty store is the
// header alone.
std::string header() {
  return "#\r\n# Quorvex Administration Configuration File.\r\n#\r\n"
         "# NOTE: This is a standard MicroStation configuration file read in at the\r\n"
         "#       application level. Variables can be copied from here into the User\r\n"
         "#       or Project configuration file to override them at various workspace\r\n"
         "#       levels. See the Quorvex Administrator's Guide for more\r\n"
         "#       information. Note also that commenting out a variable by preceding\r\n"
         "#       it with a '#' symbol will require a restart of MicroStation to\r\n"
         "#       purge it from memory.\r\n#\r\n"
         "# This file was last saved on Thursday 17 December 2026, 19:24:16 by user Ada Admin on machine 'WS-07'\r\n#\r\n";
}

}  // namespace

TEST_F(Config, OperatorsCombineValuesInFileOrder) {
  // A follows the list operators: "=" gives 1, ">" appends to give 1;2, "<" puts 0 in front for
  // 0;1;2. On an unset name ">" adds no separator (B), ":" yields to a value already there (C),
  // and "+" joins without a semicolon (D). One blank after the operator belongs to it, so G keeps
  // two of its three.
  readText(
      "A = 1\nA > 2\nA < 0\nB > x\nC = first\nC : second\nD = a\nD + s\nE=1\nF =\nG =   two blanks\n"
      "H = \"quoted # cut\"\nI = plain # kept\nJ = \"\"\nK = \"#start\"\n");
  const struct {
    const char16_t* name;
    const char16_t* value;
  } rows[] = {{u"A", u"0;1;2"}, {u"B", u"x"},  {u"C", u"first"},         {u"D", u"as"},
              {u"F", u""},      {u"G", u"  two blanks"}, {u"H", u"quoted "}, {u"I", u"plain # kept"},
              {u"J", u""},      {u"K", u"#start"}};
  for (const auto& r : rows) EXPECT_EQ(value(r.name), r.value) << rt::toUtf8(r.name);
  // An operator needs blanks around it. "E=1" therefore defines nothing, neither under the whole
  // text as a name nor under E.
  EXPECT_FALSE(cfg.HasVariable(u"E=1", STORE_CURRENT));
  EXPECT_FALSE(cfg.HasVariable(u"E", STORE_CURRENT));
}

TEST_F(Config, TypeInference) {
  // A minus sign counts only in front of a digit, so "5-" and "-" are strings. A lone "." still
  // passes as a real, while an exponent or a decimal comma makes the value a string.
  const struct {
    const char16_t* value;
    int type;
  } rows[] = {{u"-5", VARTYPE_INTEGER}, {u"12", VARTYPE_INTEGER}, {u"1.5", VARTYPE_REAL}, {u".", VARTYPE_REAL},
              {u"1e3", VARTYPE_STRING}, {u"5-", VARTYPE_STRING},  {u"1,5", VARTYPE_STRING}, {u"", VARTYPE_STRING},
              {u"-", VARTYPE_STRING},   {u"abc", VARTYPE_STRING}};
  for (const auto& r : rows) EXPECT_EQ(pref::inferType(r.value), r.type) << rt::toUtf8(r.value);
}

TEST_F(Config, HeaderCommentsDirectivesAndCommentsCarried) {
  // The lines up to the first blank one are the old file's header and are not given to A, whose
  // comment is just that blank line. The %if line does not enter B's comment, and "# trailing" has
  // no variable after it, so it must not turn up on B, which stands before it.
  readText("# top\n# of file\n\nA = 1\n%if defined (X)\n# about B\nB=ignored\nB = 2\n# trailing\n");
  ConfigVariable a, b;
  ASSERT_TRUE(cfg.GetVariableEntry(u"A", a, STORE_CURRENT));
  ASSERT_TRUE(cfg.GetVariableEntry(u"B", b, STORE_CURRENT));
  EXPECT_EQ(a.comment, u"\n");
  EXPECT_EQ(b.comment, u"# about B\n");  // the ignored line passes its comment on
}

TEST_F(Config, EmptyFileKeepsTheStoreAndMissingFileFails) {
  readText("A = 1\n");
  write(dir.file("empty.cfg"), "");
  cfg.m_strCurrentPath = path("empty.cfg");
  // An empty file counts as a successful read but does not clear the store, so A from the earlier
  // file is still there.
  EXPECT_TRUE(cfg.ReadConfigFile(STORE_CURRENT));
  EXPECT_EQ(value(u"A"), u"1");
  cfg.m_strCurrentPath = path("missing.cfg");
  EXPECT_FALSE(cfg.ReadConfigFile(STORE_CURRENT));
  cfg.m_strCurrentPath.clear();
  EXPECT_FALSE(cfg.ReadConfigFile(STORE_CURRENT));
  EXPECT_EQ(value(u"A"), u"1");
  // Neither the missing file nor the empty path brings up a message or a prompt; the caller learns
  // of it from the return value alone. A file that exists but cannot be opened is treated
  // differently, see UnreadableFileShowsTheSystemError.
  EXPECT_TRUE(script.asked.empty());
}

TEST_F(Config, StoreOrderIsByCodeUnits) {
  readText("_QUORVEX_B = 1\nzeta = 1\nQUORVEX_LOG_FILE_MAXSIZE = 1\n_QUORVEX_A = 1\n");
  std::vector<std::u16string> names;
  for (const auto& [name, v] : cfg.Store(STORE_CURRENT)) names.push_back(name);
  // "Q" is 0x51, "_" is 0x5F and "z" is 0x7A, which gives this order. The writer's expected output
  // elsewhere relies on the same order, so another comparison in ConfigStore would reorder saved
  // files.
  EXPECT_EQ(names, (std::vector<std::u16string>{u"QUORVEX_LOG_FILE_MAXSIZE", u"_QUORVEX_A", u"_QUORVEX_B", u"zeta"}));
}

TEST_F(Config, SetVariableKeepsTheCommentAndTracksChanges) {
  cfg.SetVariable(u"A", u"1", VARTYPE_INTEGER, u"# first\n", STORE_CURRENT);
  EXPECT_TRUE(cfg.m_bModified);
  cfg.m_bModified = false;
  // The value is the same as before, so the store does not count as modified, although the type
  // does change to string. The comment passed in is dropped because the variable already has one.
  cfg.SetVariable(u"A", u"1", VARTYPE_STRING, u"# other\n", STORE_CURRENT);
  EXPECT_FALSE(cfg.m_bModified);
  ConfigVariable v;
  ASSERT_TRUE(cfg.GetVariableEntry(u"A", v, STORE_CURRENT));
  EXPECT_EQ(v.comment, u"# first\n");
  EXPECT_EQ(v.type, VARTYPE_STRING);
  cfg.SetVariable(u"B", u"x", VARTYPE_STRING, u"", STORE_DEFAULT);
  // Changes to the default store do not set the flag, which concerns only the file that Save
  // writes.
  EXPECT_FALSE(cfg.m_bModified);
  EXPECT_FALSE(cfg.GetVariableBool(u"A", STORE_DEFAULT));
  cfg.SetVariable(u"T", u"1", VARTYPE_BOOL, u"", STORE_CURRENT);
  cfg.SetVariable(u"U", u"1 ", VARTYPE_BOOL, u"", STORE_CURRENT);
  EXPECT_TRUE(cfg.GetVariableBool(u"T", STORE_CURRENT));
  // Only the exact text "1" is true: "1 " with its blank is false, and so is a variable that the
  // store does not hold.
  EXPECT_FALSE(cfg.GetVariableBool(u"U", STORE_CURRENT));
}

// The golden pair: a hand-written file (LF and CR LF lines, a Latin-1 character, directives,
// operators, lists) and the file the program writes from it, byte for byte.
TEST_F(Config, GoldenFileRoundTrip) {
  const std::string input = read(std::string(QV_GOLDEN_DIR) + "/admin-input.cfg");
  // An empty input would be read with success and leave the store empty, so the test stops here
  // instead of failing later with a confusing difference.
  ASSERT_FALSE(input.empty());
  write(dir.file("in.cfg"), input);
  cfg.m_strCurrentPath = path("in.cfg");
  ASSERT_TRUE(cfg.ReadConfigFile(STORE_CURRENT));
  // The first line and the blank one after it form this file's header. The next comment therefore
  // belongs to _QUORVEX_LEVEL, where the writer can find it when the current file has no comment
  // for that variable.
  write(dir.file("default.cfg"), "# head\n\n# the default's words on the level\n_QUORVEX_LEVEL = 0\n");
  cfg.m_strDefaultPath = path("default.cfg");
  ASSERT_TRUE(cfg.ReadConfigFile(STORE_DEFAULT));
  // The single byte for é becomes U+00E9, and the blank before the closing cut is kept as part of
  // the value.
  EXPECT_EQ(value(u"_QUORVEX_NAME"), u"Caf\u00e9 ");  // a quoted value ends before "#"
  ASSERT_TRUE(writeTo("out.cfg"));
  const std::string expected = read(std::string(QV_GOLDEN_DIR) + "/admin-output.cfg");
  EXPECT_EQ(saved(), expected);
  // Reading the written file and writing it again changes nothing.
  FixedConfig again;
  // A second config reads the result, with the same default file loaded, because the comments it
  // lends are part of the output. The second write goes to out2.cfg so that both files can be
  // compared with the golden text.
  again.m_strCurrentPath = path("out.cfg");
  ASSERT_TRUE(again.ReadConfigFile(STORE_CURRENT));
  again.m_strDefaultPath = path("default.cfg");
  ASSERT_TRUE(again.ReadConfigFile(STORE_DEFAULT));
  again.m_strCurrentPath = path("out2.cfg");
  ASSERT_TRUE(again.WriteConfigFile());
  EXPECT_EQ(read(dir.file("out2.cfg")), expected);
}

TEST_F(Config, WriterQuotingListsAndCommentFallback) {
  // The writer splits at semicolons outside quotes, trims each piece, drops its quotes and skips
  // empty pieces. This value gives three lines, "=" for the first and ">" for the others, and the
  // quoted t;wo keeps its semicolon.
  cfg.SetVariable(u"LIST", u"one; \"t;wo\" ;;three", VARTYPE_STRING, u"", STORE_CURRENT);
  // With only empty pieces there is no line to write, so the variable vanishes from the file and
  // its comment goes with it.
  cfg.SetVariable(u"NOTHING", u";", VARTYPE_STRING, u"# lost\n", STORE_CURRENT);
  cfg.SetVariable(u"PATH", u"C:\\a b\\", VARTYPE_PATH, u"", STORE_CURRENT);
  cfg.SetVariable(u"STR", u"a # b", VARTYPE_STRING, u"", STORE_CURRENT);
  cfg.SetVariable(u"EMPTY", u"", VARTYPE_PATH, u"", STORE_CURRENT);
  // PATH has no comment in the current store, so the one here is written above it. The default's
  // empty value plays no part.
  cfg.SetVariable(u"PATH", u"", VARTYPE_PATH, u"# default words\n", STORE_DEFAULT);
  ASSERT_TRUE(writeTo("out.cfg"));
  EXPECT_EQ(saved(), header() +
                         "\r\nEMPTY = \r\n"
                         "LIST = one\r\nLIST > t;wo\r\nLIST > three\r\n"
                         "# default words\r\nPATH = C:\\a b\\\r\n"
                         "STR = a # b\r\n");
}

// A value read without quotes is written without them: the round trip keeps "#" and blanks.
TEST_F(Config, UnquotedValuesStayWhole) {
  readText("A = x # y\nB =   lead\nC = \"q\"\n");
  ASSERT_TRUE(writeTo("out.cfg"));
  FixedConfig back;
  back.m_strCurrentPath = path("out.cfg");
  ASSERT_TRUE(back.ReadConfigFile(STORE_CURRENT));
  EXPECT_EQ(back.GetVariable(u"A", STORE_CURRENT), u"x # y");
  EXPECT_EQ(back.GetVariable(u"B", STORE_CURRENT), u"  lead");
  // C was read with quotes, so it is written with them, unlike A and B, whose entries carry the
  // unquoted mark from the read.
  EXPECT_NE(saved().find("C = \"q\"\r\n"), std::string::npos);
  // A page that sets a string type again gets quotes where they read back whole.
  cfg.SetVariable(u"A", u"x y", VARTYPE_STRING, u"", STORE_CURRENT);
  // Inside quotes the reader would remove the inner quotes too and return say hi, so this string
  // is written bare.
  cfg.SetVariable(u"B", u"say \"hi\"", VARTYPE_STRING, u"", STORE_CURRENT);
  cfg.SetVariable(u"C", u"#1", VARTYPE_STRING, u"", STORE_CURRENT);
  // In quotes this value would be cut at the "#" and come back as "x ". "#1" has its "#" in first
  // place, where the reader does not cut, so it can be quoted.
  cfg.SetVariable(u"D", u"x # y", VARTYPE_STRING, u"", STORE_CURRENT);
  ASSERT_TRUE(writeTo("out.cfg"));
  EXPECT_NE(saved().find("A = \"x y\"\r\nB = say \"hi\"\r\nC = \"#1\"\r\nD = x # y\r\n"), std::string::npos)
      << saved();
}

TEST_F(Config, CommentBlocksWrapAtOneHundred) {
  // An empty description still gives the whole frame: a blank line, "#", an empty text line and
  // "#".
  EXPECT_EQ(pref::commentBlock(u""), u"\n#\n# \n#\n");
  EXPECT_EQ(pref::commentBlock(u"Line one.\r\nLine two."), u"\n#\n# Line one.\n# Line two.\n#\n");
  std::u16string words;
  while (words.size() < 250) words += u"abcdefghi ";
  // Ten words of ten characters put a blank at the 100th position, so the first line breaks there
  // and holds 99 characters after "# ".
  const std::u16string block = pref::commentBlock(words.substr(0, 250));
  size_t start = 0;
  // The block ends with a line feed, so this loop measures the last line as well.
  for (size_t nl = block.find(u'\n'); nl != std::u16string::npos; start = nl + 1, nl = block.find(u'\n', start))
    EXPECT_LE(nl - start, 102u);  // "# " and at most 100 characters
  EXPECT_EQ(block.substr(0, 15), u"\n#\n# abcdefghi ");
  EXPECT_NE(block.find(u"abcdefghi\n# abcdefghi"), std::u16string::npos);
  // A line without a blank at or before its 101st character is not broken, not even at a blank
  // after it; a blank that is the 101st character is where it breaks.
  const std::u16string run(120, u'x');
  EXPECT_EQ(pref::commentBlock(run), u"\n#\n# " + run + u"\n#\n");
  EXPECT_EQ(pref::commentBlock(run + u" tail words"), u"\n#\n# " + run + u" tail words\n#\n");
  const std::u16string hundred(100, u'y');
  EXPECT_EQ(pref::commentBlock(hundred + u" next"), u"\n#\n# " + hundred + u"\n# next\n#\n");
  // The blank after "a" is the only one within reach and is used, though it leaves a very short
  // line. The rest then has no blank in its first 101 characters and stays whole.
  EXPECT_EQ(pref::commentBlock(u"a " + run + u" b"), u"\n#\n# a\n# " + run + u" b\n#\n");
  // The int is never read; its address serves as the key that a real control would be.
  int control = 0;
  cfg.descriptions[&control] = u"About it.";
  EXPECT_EQ(cfg.GetHelpComment(&control), u"\n#\n# About it.\n#\n");
  // No control gives no comment at all, not the empty frame that commentBlock makes from an empty
  // description.
  EXPECT_EQ(cfg.GetHelpComment(nullptr), u"");
}

TEST_F(Config, CharactersOutsideLatin1AreRefusedBeforeWriting) {
  write(dir.file("out.cfg"), "old");
  // The euro sign is U+20AC, above 255, so one ISO 8859-1 byte cannot hold it. The message gives
  // the code point so that the user can find the character.
  cfg.SetVariable(u"A", u"\u20ac", VARTYPE_STRING, u"", STORE_CURRENT);
  EXPECT_FALSE(writeTo("out.cfg"));
  EXPECT_EQ(saved(), "old");
  EXPECT_NE(rt::toUtf8(cfg.TextFile()->LastError()).find("U+20AC"), std::string::npos);
}

TEST_F(Config, BackupPath) {
  const struct {
    const char16_t* current;
    const char16_t* backup;
  } rows[] = {{u"C:\\cfg\\admin.cfg", u"C:\\cfg\\admin.bak"},
              {u"/a.b/admin", u"/a.b/admin.bak"},
              {u"admin.x.cfg", u"admin.x.bak"}};
  // Only the last extension is replaced, so admin.x.cfg becomes admin.x.bak. A dot in a directory
  // name is not an extension: /a.b/admin gets .bak added. Both kinds of path separator must be
  // recognised for this.
  for (const auto& r : rows) {
    cfg.m_strCurrentPath = r.current;
    EXPECT_EQ(cfg.GetBackupPath(), r.backup);
  }
}

TEST_F(Config, SaveLeavesNoBackupAndNeverTouchesAnOldOne) {
  // SaveConfigFile returns false while there is no line file, so it has to be created before any
  // save.
  cfg.EnsureTextFile();
  cfg.SetVariable(u"A", u"2", VARTYPE_INTEGER, u"", STORE_CURRENT);
  write(dir.file("admin.cfg"), "A = 1\n");
  write(dir.file("admin.bak"), "the user's own backup");
  cfg.m_strCurrentPath = path("admin.cfg");
  ASSERT_TRUE(cfg.SaveConfigFile());
  EXPECT_EQ(read(dir.file("admin.cfg")), header() + "\r\nA = 2\r\n");
  EXPECT_EQ(read(dir.file("admin.bak")), "the user's own backup");
  EXPECT_FALSE(std::filesystem::exists(dir.file("admin.bak.1")));
  // Finding the backup name taken is not a reason to warn: the save goes on silently without a
  // backup of its own.
  EXPECT_TRUE(script.asked.empty());
}

TEST_F(Config, FailedWriteRestoresThePreviousFile) {
  cfg.EnsureTextFile();
  write(dir.file("admin.cfg"), "A = 1\n");
  write(dir.file("admin.bak"), "the user's own backup");
  cfg.m_strCurrentPath = path("admin.cfg");
  // The value is refused before anything is written, so the old text is there because it was never
  // replaced, not because a copy was put back.
  cfg.SetVariable(u"A", u"\u4e2d", VARTYPE_STRING, u"", STORE_CURRENT);  // cannot be written
  EXPECT_FALSE(cfg.SaveConfigFile());
  EXPECT_EQ(read(dir.file("admin.cfg")), "A = 1\n");
  EXPECT_EQ(read(dir.file("admin.bak")), "the user's own backup");
  EXPECT_FALSE(std::filesystem::exists(dir.file("admin.bak.1")));
}

// A file reached through a symbolic link (relative, absolute, a link to a link, one whose target
// is not there yet) is saved where the link points: the link stays a link, the file it names
// gets the new text, and the backup is made and removed beside that file. A user's backup there
// is kept; a failed write leaves the target as it was; links that go round are refused.
TEST_F(Config, SavesThroughASymbolicLinkToItsTarget) {
  namespace fs = std::filesystem;
  fs::create_directories(dir.file("site"));
  const struct {
    const char* link;
    std::string target;  // as the link holds it
    const char* via;     // a second link to the first, saved through instead
    const char* file;    // the file that is written
    bool exists;
  } rows[] = {
      {"rel.cfg", "site/rel.cfg", nullptr, "site/rel.cfg", true},
      {"abs.cfg", dir.file("site/abs.cfg"), nullptr, "site/abs.cfg", true},
      {"chain.cfg", "site/chain.cfg", "chain-link.cfg", "site/chain.cfg", true},
      {"new.cfg", "site/new.cfg", nullptr, "site/new.cfg", false},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.link);
    // The row for new.cfg skips this, which leaves its link dangling; the save must then create
    // the target.
    if (r.exists) write(dir.file(r.file), "A = 1\n");
    fs::create_symlink(r.target, dir.file(r.link));
    if (r.via) fs::create_symlink(r.link, dir.file(r.via));
    const std::string saveAt = r.via ? r.via : r.link;
    FixedConfig one;
    one.EnsureTextFile();
    one.SetVariable(u"A", u"2", VARTYPE_INTEGER, u"", STORE_CURRENT);
    one.m_strCurrentPath = path(saveAt);
    ASSERT_TRUE(one.SaveConfigFile());
    EXPECT_TRUE(fs::is_symlink(dir.file(r.link)));
    // Comparing the stored link text as well shows that the link was not rebuilt with, say, an
    // absolute path in place of a relative one.
    EXPECT_EQ(fs::read_symlink(dir.file(r.link)).string(), r.target);
    if (r.via) {
      EXPECT_TRUE(fs::is_symlink(dir.file(r.via)));
    }
    EXPECT_EQ(read(dir.file(r.file)), header() + "\r\nA = 2\r\n");
  }
  // The walk covers the links' directory and site below it, so a backup left beside either the
  // link or the target would be found. It has to run before rel.bak is created further down.
  for (const auto& entry : fs::recursive_directory_iterator(dir.path()))
    EXPECT_NE(entry.path().extension(), ".bak") << entry.path();
  EXPECT_TRUE(script.asked.empty());

  // The user's backup beside the target stays; a failed write leaves the target and the link.
  write(dir.file("site/rel.bak"), "the user's own backup");
  FixedConfig failing;
  failing.EnsureTextFile();
  failing.SetVariable(u"A", u"\u4e2d", VARTYPE_STRING, u"", STORE_CURRENT);
  failing.m_strCurrentPath = path("rel.cfg");
  EXPECT_FALSE(failing.SaveConfigFile());
  // This is the text from the rel.cfg row above, so the rows must have run first.
  EXPECT_EQ(read(dir.file("site/rel.cfg")), header() + "\r\nA = 2\r\n");
  EXPECT_EQ(read(dir.file("site/rel.bak")), "the user's own backup");
  EXPECT_TRUE(fs::is_symlink(dir.file("rel.cfg")));

  // Links that go round: refused with the system's reason, nothing written.
  fs::create_symlink("round-b.cfg", dir.file("round-a.cfg"));
  fs::create_symlink("round-a.cfg", dir.file("round-b.cfg"));
  FixedConfig round;
  round.EnsureTextFile();
  round.SetVariable(u"A", u"2", VARTYPE_INTEGER, u"", STORE_CURRENT);
  round.m_strCurrentPath = path("round-a.cfg");
  EXPECT_FALSE(round.SaveConfigFile());
  EXPECT_EQ(round.TextFile()->LastError(), rt::fromUtf8(std::strerror(ELOOP)));
  // Renaming a new file over the path would have turned the link into a regular file, so these
  // checks also show that no rename took place.
  EXPECT_TRUE(fs::is_symlink(dir.file("round-a.cfg")));
  EXPECT_TRUE(fs::is_symlink(dir.file("round-b.cfg")));
}

// A save stopped at any moment leaves the file whole (the old or the new one) and at most the
// one backup: saves are killed at spread-out moments, each kill followed by a check.
TEST_F(Config, KilledSavesLeaveTheFileWholeAndOneBackup) {
  std::string big;
  // Each of the 4000 segments becomes a line of its own, which makes a save long enough for kills
  // to land in the middle of it. The last semicolon adds only an empty piece, which is skipped.
  for (int i = 0; i < 4000; ++i) big += "segment" + std::to_string(i) + ";";
  cfg.EnsureTextFile();
  cfg.SetVariable(u"LIST", rt::fromUtf8(big), VARTYPE_STRING, u"", STORE_CURRENT);
  cfg.m_strCurrentPath = path("admin.cfg");
  // The reference text is written before any kill. Later saves produce the same bytes, since the
  // values and the header do not change, so the old and the new file both equal it.
  ASSERT_TRUE(cfg.WriteConfigFile());
  const std::string whole = read(dir.file("admin.cfg"));
  // The delay before the kill runs through eleven steps from 200 to 3900 microseconds, so the 40
  // rounds hit different stages of a save, some of them several times.
  for (int round = 0; round < 40; ++round) {
    const pid_t child = ::fork();
    // This must stop the test when fork fails: kill with -1 as the process id would signal every
    // process the user may signal.
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The child never leaves this loop, so it cannot run on into the rest of the test or report
      // results of its own. Only the kill ends it.
      for (;;) cfg.SaveConfigFile();
    }
    ::usleep(200 + 370 * (round % 11));
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    // The child has been waited for at this point, so nothing is still writing while the file is
    // read.
    ASSERT_EQ(read(dir.file("admin.cfg")), whole) << "after kill " << round;
    // A plain admin.bak may remain from a killed save and is allowed. A name with ".bak." in it,
    // such as admin.bak.1, would mean that backups pile up.
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
      ASSERT_EQ(entry.path().filename().string().find(".bak."), std::string::npos) << entry.path();
  }
}

// A value with a line break cannot be held: it is refused before the file is touched, naming
// the variable. Every other value is written in a form that reads back whole; a value whose ends
// are quotes or blanks goes inside one more pair of quotes, as the written line shows.
TEST_F(Config, ValuesTheFileCannotHoldAreRefusedAndOthersReadBackWhole) {
  const struct {
    std::u16string value;
    int type;
    const char16_t* refusal;  // null: written, and reads back unchanged
    std::string line = {};    // the line written for it, where the form matters
  } rows[] = {
      {u"a\nB = 2", VARTYPE_STRING, pref::kTextValueLineBreak},
      {u"a\r\nB = 2", VARTYPE_PATH, pref::kTextValueLineBreak},
      {u"\"A*\"", VARTYPE_STRING, nullptr, "VALUE = \"\"A*\"\""},
      {u"\"A*\"", VARTYPE_PATH, nullptr, "VALUE = \"\"A*\"\""},
      {u"\"a#b\"", VARTYPE_STRING, nullptr},
      {u"\"", VARTYPE_STRING, nullptr, "VALUE = \"\"\""},
      {u"\"\"", VARTYPE_STRING, nullptr},
      {u" say \"hi\" ", VARTYPE_STRING, nullptr, "VALUE = \" say \"hi\" \""},
      {u" x # y ", VARTYPE_STRING, nullptr},
      {u"\"open", VARTYPE_STRING, nullptr, "VALUE = \"open"},
      {u"C:\\a b\\ ", VARTYPE_PATH, nullptr},
      {u"   ", VARTYPE_STRING, nullptr},
      {u"say \"hi\"", VARTYPE_STRING, nullptr, "VALUE = say \"hi\""},
      {u"x # y", VARTYPE_STRING, nullptr, "VALUE = x # y"},
      {u"#1", VARTYPE_STRING, nullptr},
      {u"plain", VARTYPE_STRING, nullptr, "VALUE = \"plain\""},
  };
  for (const auto& r : rows) {
    write(dir.file("out.cfg"), "old");
    FixedConfig one;
    // A second variable stands next to VALUE so that the count after reading back can show a value
    // spilling over into other entries.
    one.SetVariable(u"A", u"1", VARTYPE_INTEGER, u"", STORE_CURRENT);
    one.SetVariable(u"VALUE", r.value, r.type, u"", STORE_CURRENT);
    one.m_strCurrentPath = path("out.cfg");
    const std::string shown = rt::toUtf8(r.value);
    if (r.refusal) {
      EXPECT_FALSE(one.WriteConfigFile()) << shown;
      EXPECT_EQ(saved(), "old") << shown;
      // The message is the refusal text with the variable's name directly after it, which tells
      // the user which entry to change.
      EXPECT_EQ(one.TextFile()->LastError(), r.refusal + std::u16string(u"VALUE")) << shown;
      continue;
    }
    ASSERT_TRUE(one.WriteConfigFile()) << shown;
    if (!r.line.empty()) {
      // The line ends on both sides make this match a whole line. Without the last one, the
      // expected form for "open with a single quote would also be found in a line that closes the
      // quote.
      EXPECT_NE(saved().find("\r\n" + r.line + "\r\n"), std::string::npos) << saved();
    }
    FixedConfig back;
    back.m_strCurrentPath = path("out.cfg");
    ASSERT_TRUE(back.ReadConfigFile(STORE_CURRENT));
    EXPECT_EQ(back.Store(STORE_CURRENT).size(), 2u) << shown;
    // For a value that is one quote, the file holds three: the reader removes the enclosing pair
    // and returns the middle one. Dropping every quote, as for ordinary quoted values, would
    // return nothing.
    EXPECT_EQ(back.GetVariable(u"VALUE", STORE_CURRENT), r.value) << shown;
  }
}

TEST_F(Config, SaveWithoutPathOrTextFile) {
  EXPECT_FALSE(cfg.SaveConfigFile());  // no line file yet
  cfg.EnsureTextFile();
  EXPECT_FALSE(cfg.SaveConfigFile());
  // One message for two failed saves: the first, without a line file, fails silently, and only the
  // missing path warns the user.
  ASSERT_EQ(script.asked.size(), 1u);
  EXPECT_EQ(script.asked[0].caption, u"Quorvex for MicroStation Preferences");
  EXPECT_EQ(script.asked[0].text, pref::text(5030));
  EXPECT_EQ(script.asked[0].icon, pref::MB_ICONWARNING);
  cfg.m_strCurrentPath = path("new.cfg");
  EXPECT_TRUE(cfg.SaveConfigFile());
  // No file existed, so there was nothing to back up, and the empty store leaves just the header.
  EXPECT_EQ(read(dir.file("new.cfg")), header());
}

TEST_F(Config, UnreadableFileShowsTheSystemError) {
  write(dir.file("locked.cfg"), "A = 1\n");
  ::chmod(dir.file("locked.cfg").c_str(), 0);
  // Mode 0 does not stop a privileged user such as root, for whom the read would succeed, so the
  // test is skipped there.
  if (::access(dir.file("locked.cfg").c_str(), R_OK) == 0) GTEST_SKIP() << "running with rights to read anything";
  cfg.m_strCurrentPath = path("locked.cfg");
  EXPECT_FALSE(cfg.ReadConfigFile(STORE_CURRENT));
  ASSERT_EQ(script.asked.size(), 1u);
  EXPECT_EQ(script.asked[0].text, cfg.TextFile()->LastError());
  EXPECT_FALSE(script.asked[0].text.empty());
}

// --- help texts ------------------------------------------------------------------------------

TEST(HelpText, Sections) {
  const std::u16string t8100 = u"<T>_QUORVEX_DRAFT_BY_RANGES<H>Draft By Ranges<D>Drafts by ranges.\r\nSecond line.";
  const struct {
    std::u16string text;
    const char16_t* tag;
    const char16_t* section;
  } rows[] = {
      {t8100, u"<T>", u"_QUORVEX_DRAFT_BY_RANGES"},
      {t8100, u"<H>", u"Draft By Ranges"},
      {t8100, u"<D>", u"Drafts by ranges.\r\nSecond line."},
      {u"<H>Value<D>Define a value for the setting.", u"<T>", u""},
      {u"<H>Heading<D>", u"<D>", u""},
      {u"<T>VAR<d>lower case", u"<T>", u"VAR"},
      {u"<T>VAR<d>lower case", u"<D>", u""},
      {u"<H>Check Reference Files For Watermarks><D>x", u"<H>", u"Check Reference Files For Watermarks>"},
      {u"<T><H>h", u"<T>", u""},
      {u"", u"<T>", u""},
  };
  for (const auto& r : rows) {
    int start = 0;
    // A section runs to the next known tag. The lower-case <d> ends the text of <T> but is not
    // found when <D> is asked for, and a stray ">" before a tag stays in the section.
    EXPECT_EQ(CToolTipControl::GetSection(r.text, r.tag, &start), r.section) << rt::toUtf8(r.text);
  }
  int start = 99;
  // A start beyond the end of the text finds nothing, even though the tag is there.
  EXPECT_EQ(CToolTipControl::GetSection(t8100, u"<T>", &start), u"");
  // <x> at index 1 is not a known tag and is passed over; <s> at index 4 is one, in lower case
  // too.
  EXPECT_EQ(CToolTipControl::FindNextTag(u"a<x><s>", 0), 4);
  EXPECT_EQ(CToolTipControl::FindNextTag(u"abc", 5), -1);
  start = 0;
  EXPECT_EQ(CToolTipControl::GetSection(7003, u"<H>", &start), u"Save");
}

TEST(HelpText, Registry) {
  CToolTipControl tips;
  int a = 0, b = 0;
  EXPECT_FALSE(tips.CreateTipWindow(nullptr));
  tips.AddTool(nullptr, 7001);
  tips.AddTool(&a, 7001);
  tips.AddTool(&a, 7003);
  // The null control is ignored, and registering the same control twice leaves one entry.
  EXPECT_EQ(tips.ToolCount(), 1u);
  EXPECT_EQ(tips.GetToolDescription(&a), u"Saves the preferences and closes the dialog.");
  EXPECT_EQ(tips.GetToolVariable(&a), u"");
  // A control that was never added gives an empty text, so callers need not check for it first.
  EXPECT_EQ(tips.GetToolDescription(&b), u"");
  tips.AddTool(&b, 99999);  // a missing id registers an empty text
  EXPECT_EQ(tips.GetToolDescription(&b), u"");
}

// --- command line ----------------------------------------------------------------------------

TEST(CommandLine, Table) {
  // A bare first path serves as both files, but DEFAULT: sets only its own and leaves the current
  // path empty. Prefixes count in upper case only, so user:a is taken as a path. Unknown switches
  // are skipped, yet /home/ada/admin.cfg must survive as a path despite its leading slash.
  const struct {
    std::vector<std::u16string> args;
    const char16_t *def, *cur, *user;
  } rows[] = {
      {{u"DEFAULT:a.cfg", u"CURRENT:b.cfg"}, u"a.cfg", u"b.cfg", u""},
      {{u"CURRENT:b.cfg", u"DEFAULT:a.cfg", u"USER:Ada"}, u"a.cfg", u"b.cfg", u"Ada"},
      {{u"DEFAULT:a.cfg", u"DEFAULT:c.cfg"}, u"c.cfg", u"", u""},
      {{u"a.cfg"}, u"a.cfg", u"a.cfg", u""},
      {{u"a.cfg", u"b.cfg"}, u"a.cfg", u"b.cfg", u""},
      {{u"a.cfg", u"b.cfg", u"Ada"}, u"a.cfg", u"b.cfg", u"Ada"},
      {{u"/x", u"-y", u"a.cfg"}, u"a.cfg", u"a.cfg", u""},
      {{u"/DEFAULT:a.cfg"}, u"a.cfg", u"", u""},
      {{u"user:a", u"b.cfg"}, u"user:a", u"b.cfg", u""},
      {{u"/home/ada/admin.cfg"}, u"/home/ada/admin.cfg", u"/home/ada/admin.cfg", u""},
      {{u""}, u"", u"", u""},
  };
  for (const auto& r : rows) {
    CCmdLineInfo info;
    info.ParseCommandLine(r.args);
    EXPECT_EQ(info.m_strDefaultPath, r.def) << rt::toUtf8(r.args[0]);
    EXPECT_EQ(info.m_strCurrentPath, r.cur) << rt::toUtf8(r.args[0]);
    EXPECT_EQ(info.m_strUser, r.user) << rt::toUtf8(r.args[0]);
  }
}

// --- application services --------------------------------------------------------------------

TEST_F(Config, ApplicationServices) {
  CPreferencesApp& a = theApp();
  // The application object is shared by the whole test program, so this holds only while no
  // earlier test has left a main window set.
  EXPECT_EQ(a.GetDialogFont(), nullptr);
  QWidget window;
  a.SetMainWindow(&window);
  ASSERT_NE(a.GetDialogFont(), nullptr);
  EXPECT_EQ(a.GetDialogFont()->family(), QStringLiteral("Tahoma"));
  EXPECT_EQ(a.GetDialogFont()->pixelSize(), 14);
  // A name of blanks only counts as no name. The call then finds one elsewhere and stores it in
  // m_cmdInfo, where the next check looks for it.
  a.m_cmdInfo.m_strUser = u"   ";
  const std::u16string user = a.GetUserNameString();
  EXPECT_FALSE(user.empty());
  EXPECT_EQ(a.m_cmdInfo.m_strUser, user);
  a.m_cmdInfo.m_strUser = u" Ada Admin ";
  EXPECT_EQ(a.GetUserNameString(), u"Ada Admin");
  // English names whatever the locale: "<Day>day DD <Month> YYYY, HH:MM:SS".
  const std::string date = rt::toUtf8(a.GetDateString());
  const size_t day = date.find("day ");
  ASSERT_NE(day, std::string::npos) << date;
  const std::string days = "Mon Tues Wednes Thurs Fri Satur Sun ";
  EXPECT_NE(days.find(date.substr(0, day) + " "), std::string::npos) << date;
  // For "Thursday 17 December 2026, 19:24:16", day is 5, and adding 7 skips "day " and "17 " to
  // reach the month at 12. The next blank is at 20, so the month has 8 characters and the whole
  // text 12 + 8 + 15 = 35.
  const std::string month = date.substr(day + 7, date.find(' ', day + 7) - day - 7);
  const std::string months = " January February March April May June July August September October November December ";
  EXPECT_NE(months.find(" " + month + " "), std::string::npos) << date;
  EXPECT_EQ(date.size(), day + 7 + month.size() + 15) << date;  // " YYYY, HH:MM:SS"
  EXPECT_EQ(a.LoadIconSized(502, 16, 0).availableSizes().front(), QSize(16, 16));
  // A size of 0 asks for the default icon size, and an id without an icon gives a null icon, not a
  // failure.
  EXPECT_EQ(a.LoadIconSized(502, 0, 0).availableSizes().front().width(), pref::defaultIconSize());
  EXPECT_TRUE(a.LoadIconSized(7, 16, 0).isNull());
  // The window is a local about to be destroyed, so the shared application must let go of its
  // address first.
  a.SetMainWindow(nullptr);
}
