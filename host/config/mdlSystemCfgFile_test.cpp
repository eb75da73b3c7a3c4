// Configuration files: a tree with includes, levels, locks and all five operators; conditionals;
// errors that keep the good lines; rewriting in place; the workspace start-up.
#include "host/config/mdlSystemCfgFile.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "host/config/MSWorkSpaceManager.h"
#include "platform/win/win_test_support.h"
#include "host/system/StatusGuard.h"

using hostsys::kError;

namespace {

using Level = ConfigurationVariableLevel;
using wintest::TempDir;
using wintest::writeFile;

// Reads the value with references expanded, an undefined reference giving empty text. The marker
// keeps an undefined variable apart from one defined as empty.
std::u16string get(const char16_t* name) {
  WString v;
  return mdlSystem_getCfgVar(&v, name) == 0 ? v.str() : u"<undefined>";
}

// Reads the stored text with "$(...)" still in it, so a test can tell what was replaced while
// reading from what is replaced at use.
std::u16string raw(const char16_t* name) {
  WString v;
  return mdlSystem_getUnexpandedCfgVar(&v, name) == 0 ? v.str() : u"<undefined>";
}

// Levels run from -2 to 6, so -99 cannot be mistaken for one.
int levelOf(const char16_t* name) {
  Level l = Level::Predefined;
  return mdlSystem_getCfgVarLevel(&l, name) == 0 ? static_cast<int>(l) : -99;
}

std::string messages() {
  WString m;
  mdlSystem_getCfgFileMessages(&m);
  return rt::toUtf8(m.str());
}

// "file:line op value" for every definition of a variable, file names relative to base.
std::vector<std::string> trace(const char16_t* name, const std::u16string& base) {
  struct Ctx {
    std::vector<std::string> out;
    std::u16string base;
  } ctx{{}, base};
  // The lambda captures nothing; the output list and the base folder reach it through the user
  // data pointer.
  mdlSystem_traceCfgVar(name, [](CfgVarDefinition const* d, void* ud) {
    auto* c = static_cast<Ctx*>(ud);
    // The store passes a null file for a definition that has no file name, such as one made by
    // mdlSystem_defineCfgVar.
    std::u16string f = d->file ? d->file : u"<program>";
    // rfind with position 0 looks only at the start of the string, so this is a prefix test. Names
    // outside base stay whole.
    if (f.rfind(c->base, 0) == 0) f = f.substr(c->base.size());
    // The text is copied because the definition passed in is a local of the tracing function. The
    // value is that one definition's own operand, not the variable's accumulated value.
    c->out.push_back(rt::toUtf8(f) + ":" + std::to_string(d->line) + " " +
                     rt::toUtf8(std::u16string(1, d->op)) + " " + rt::toUtf8(d->value));
  }, &ctx);
  return ctx.out;
}

class CfgFiles : public ::testing::Test {
 protected:
  // The store is one static map for the whole process. Resetting it also drops locks, which
  // deletion refuses to do, so the locked KEEP of one test cannot reach the next.
  void SetUp() override { mdlSystem_resetCfgVars(); }
  TempDir dir;
};

TEST_F(CfgFiles, ATreeOfFilesWithIncludesLevelsLocksAndOperators) {
  // Order matters in this file. KEEP is locked before sub/level2.cfg tries to change it, NOW and
  // DEFERRED stand before LATER to show the two moments of expansion, and the last include is in
  // capitals and uses a backslash to show that both are accepted.
  writeFile(dir / "ws/root.cfg",
            "# the workspace root\n"
            "%level Organisation\n"
            "PATHS = a\n"
            "PATHS > b\n"
            "PATHS < c\n"
            "FLAGS = x\n"
            "FLAGS + y     # appended after a blank\n"
            "KEEP = original\n"
            "KEEP : ignored\n"
            "NEWONE : set\n"
            "%lock KEEP\n"
            "%include sub/level2.cfg\n"
            "DEFERRED = $(LATER)\\x\n"
            "NOW = ${LATER}\\x\n"
            "LATER = L\n"
            "%INCLUDE parts\\*.cfg\n");
  // Uses CR LF line ends, a level given as a number and an include that leads back to root.cfg,
  // which is still being read at that point.
  writeFile(dir / "ws/sub/level2.cfg",
            "%level 6\r\n"
            "KEEP = changed\r\n"
            "USERVAR = u\r\n"
            "%include ../root.cfg\r\n");
  // The parts are written as b, then a, while the test expects "a;b": files matched by a wildcard
  // are read in name order.
  writeFile(dir / "ws/parts/b.cfg", "ORDER > b\n");
  writeFile(dir / "ws/parts/a.cfg", "ORDER > a\n");
  writeFile(dir / "ws/parts/ignored.txt", "ORDER > never\n");

  char before[4096];
  ASSERT_NE(nullptr, getcwd(before, sizeof before));
  std::u16string root = dir.win("ws\\root.cfg");
  // The status is 0 although messages are kept: a definition refused by a lock and an ignored
  // include cycle are reported without failing the reading.
  EXPECT_EQ(0, mdlSystem_processCfgVarFile(root.c_str(), Level::Application)) << messages();
  char after[4096];
  ASSERT_NE(nullptr, getcwd(after, sizeof after));
  EXPECT_STREQ(before, after);  // includes resolve against the including file's folder

  // "= a" gives "a", "> b" appends to give "a;b", and "< c" prepends to give "c;a;b".
  EXPECT_EQ(u"c;a;b", get(u"PATHS"));
  EXPECT_EQ(u"x y", get(u"FLAGS"));
  EXPECT_EQ(u"original", get(u"KEEP"));
  EXPECT_TRUE(mdlSystem_isCfgVarLocked(u"KEEP"));
  EXPECT_EQ(u"set", get(u"NEWONE"));
  EXPECT_EQ(u"u", get(u"USERVAR"));
  EXPECT_EQ(u"$(LATER)\\x", raw(u"DEFERRED"));  // "$(...)" waits for use
  EXPECT_EQ(u"L\\x", get(u"DEFERRED"));
  EXPECT_EQ(u"\\x", get(u"NOW"));  // "${...}" was taken when read, before LATER existed
  EXPECT_EQ(u"a;b", get(u"ORDER"));
  // Organisation is level 2; the Application level passed to the call was replaced by the file's
  // first directive.
  EXPECT_EQ(2, levelOf(u"PATHS"));
  EXPECT_EQ(6, levelOf(u"USERVAR"));
  EXPECT_EQ(6, levelOf(u"LATER"));  // %level of an included file holds on after it

  // The base ends with a backslash so that the trimmed names start directly at "root.cfg" or
  // "parts".
  std::u16string base = dir.win("ws\\");
  EXPECT_EQ((std::vector<std::string>{"root.cfg:3 = a", "root.cfg:4 > b", "root.cfg:5 < c"}), trace(u"PATHS", base));
  EXPECT_EQ((std::vector<std::string>{"parts\\a.cfg:1 > a", "parts\\b.cfg:1 > b"}), trace(u"ORDER", base));
  std::string m = messages();
  EXPECT_NE(std::string::npos, m.find("level2.cfg(2): KEEP is locked; definition ignored")) << m;
  EXPECT_NE(std::string::npos, m.find("level2.cfg(4): ")) << m;  // the cycle back to root.cfg
  EXPECT_NE(std::string::npos, m.find("include cycle ignored")) << m;
}

TEST_F(CfgFiles, ConditionalsChooseTheirLines) {
  writeFile(dir / "present.txt", "");
  // The trailing backslash lets the conditions write $(DIR)present.txt without a separator of
  // their own.
  mdlSystem_defineCfgVar(u"DIR", dir.win("").append(u"\\").c_str(), Level::User);
  // For R1 both the %if and the %elif condition hold, and only the first branch may apply. For R5
  // the pattern matches no file, so the result rests on $(A) == 1. For R7 the inner condition is
  // true but lies in a skipped block, and its %endif must close only the inner %if.
  const char16_t* text =
      u"A = 1\n"
      u"%if defined(A) && !defined (B)\n"
      u"R1 = yes\n"
      u"%elif defined(A)\n"
      u"R1 = no\n"
      u"%else\n"
      u"R1 = never\n"
      u"%endif\n"
      u"%ifdef B\n"
      u"R2 = b\n"
      u"%else\n"
      u"R2 = notb\n"
      u"%endif\n"
      u"%ifndef A\n"
      u"R3 = x\n"
      u"%endif\n"
      u"%if exists ($(DIR)present.txt)\n"
      u"R4 = found\n"
      u"%endif\n"
      u"%if exists ($(DIR)missing*.none) || $(A) == 1\n"
      u"R5 = eq\n"
      u"%endif\n"
      u"%if \"$(A)\" != \"1\"\n"
      u"R6 = ne\n"
      u"%endif\n"
      u"%if 0\n"
      u"  %if defined(A)\n"
      u"R7 = nested\n"
      u"  %endif\n"
      u"%endif\n"
      u"%if (defined(A) || defined(B)) && !(defined(B))\n"
      u"R8 = grouped\n"
      u"%endif\n";
  EXPECT_EQ(0, mdlSystem_processCfgVarText(text, nullptr, Level::System)) << messages();
  struct Row {
    const char16_t* name;
    const char16_t* value;
  } rows[] = {{u"R1", u"yes"},         {u"R2", u"notb"},        {u"R3", u"<undefined>"},
              {u"R4", u"found"},       {u"R5", u"eq"},          {u"R6", u"<undefined>"},
              {u"R7", u"<undefined>"}, {u"R8", u"grouped"}};
  for (const Row& r : rows) EXPECT_EQ(r.value, get(r.name)) << rt::toUtf8(r.name);
}

TEST_F(CfgFiles, BadLinesAreReportedAndTheRestApplied) {
  const char16_t* text =
      u"GOOD1 = 1\n"
      u"this line has no operator\n"
      u"9BAD = x\n"
      u"%bogus directive\n"
      u"%if defined(\n"
      u"INSIDE = 2\n"
      u"%endif\n"
      u"%endif\n"
      u"%level 9\n"
      u"GOOD2 = 2\n"
      u"%if defined(GOOD1)\n";
  EXPECT_EQ(CFGVAR_ERROR_Syntax, mdlSystem_processCfgVarText(text, u"bad.cfg", Level::System));
  EXPECT_EQ(u"1", get(u"GOOD1"));
  EXPECT_EQ(u"2", get(u"GOOD2"));
  EXPECT_EQ(u"<undefined>", get(u"INSIDE"));  // an unreadable condition is false
  std::string m = messages();
  for (const char* line : {"bad.cfg(2): neither a definition nor a directive\n",
                           "bad.cfg(3): not a variable name: \"9BAD\"\n", "bad.cfg(4): unknown directive %bogus\n",
                           "bad.cfg(5): cannot read the condition \"defined(\"\n", "bad.cfg(8): %endif without %if\n",
                           "bad.cfg(9): not a level: \"9\"\n", "bad.cfg(11): missing %endif\n"})
    EXPECT_NE(std::string::npos, m.find(line)) << line << "\nin:\n" << m;
  // The exact count shows that the seven messages above are the only ones, so no bad line is
  // reported twice.
  EXPECT_EQ(7, mdlSystem_getCfgFileMessages(nullptr));
}

TEST_F(CfgFiles, MissingFilesAndIncludes) {
  EXPECT_EQ(CFGVAR_ERROR_File, mdlSystem_processCfgVarFile(dir.win("none.cfg").c_str(), Level::User));
  // Three kinds of include that read nothing: a plain name that is missing, a pattern without
  // matches, and a name with an undefined reference. AFTER shows that the reading goes on past
  // them.
  writeFile(dir / "top.cfg", "%include missing.cfg\n%include nothing*.cfg\n%include $(UNDEFINED)x.cfg\nAFTER = 1\n");
  EXPECT_EQ(CFGVAR_ERROR_File, mdlSystem_processCfgVarFile(dir.win("top.cfg").c_str(), Level::User));
  EXPECT_EQ(u"1", get(u"AFTER"));
  std::string m = messages();
  EXPECT_NE(std::string::npos, m.find("top.cfg(1): cannot read configuration file")) << m;
  EXPECT_NE(std::string::npos, m.find("top.cfg(3): %include of \"$(UNDEFINED)x.cfg\" refers to an undefined variable")) << m;
  EXPECT_EQ(2, mdlSystem_getCfgFileMessages(nullptr));  // a pattern that matches nothing is fine
  // Predefined is level -2, below System, and a file may not be read at it.
  EXPECT_EQ(kError, mdlSystem_processCfgVarFile(dir.win("top.cfg").c_str(), Level::Predefined));
  // This device never comes to an end, so reading it to the end would not return. It has to be
  // refused before its content is read.
  writeFile(dir / "devzero.cfg", "%include /dev/zero\nX = 1\n");  // not a regular file
  EXPECT_EQ(CFGVAR_ERROR_File, mdlSystem_processCfgVarFile(dir.win("devzero.cfg").c_str(), Level::User));
  EXPECT_EQ(u"1", get(u"X"));
}

// Hostile files end with a message, in time and without exhausting the stack.
TEST_F(CfgFiles, IncludeFanOutIsBounded) {
  // Nine files that each include the whole folder: about 110,000 reads without a bound.
  for (char c = 'a'; c < 'a' + 9; ++c)
    writeFile(dir / (std::string("fan/") + c + ".cfg"), std::string("V_") + c + " > x\n%include *.cfg\n");
  // A file being read again inside itself is a cycle and is skipped, but the same file may be read
  // again on another path. From a.cfg that makes 1 + 8 + 8*7 + ... + 8! = 109,601 reads.
  EXPECT_EQ(CFGVAR_ERROR_Syntax, mdlSystem_processCfgVarFile(dir.win("fan\\a.cfg").c_str(), Level::User));
  std::string m = messages();
  EXPECT_NE(std::string::npos, m.find(".cfg(2): more than 1000 configuration files read;")) << m;
  // Equal first and last positions mean one occurrence. Both would also be equal if the text were
  // absent, so this relies on the check before it.
  EXPECT_EQ(m.find("more than 1000"), m.rfind("more than 1000"));  // said once, not at every include left
  // Includes are followed depth first in name order, a to b to c and so on, so i.cfg is already
  // the ninth file read, well before the bound.
  for (const char16_t* name : {u"V_a", u"V_e", u"V_i"})  // what was read before the bound stays
    EXPECT_TRUE(mdlSystem_isCfgVarDefined(name)) << rt::toUtf8(name);
}

TEST_F(CfgFiles, ConditionNestingIsBounded) {
  // The first two rows go far beyond the limit of 200, one with parentheses and one with
  // negations. The others stay below it and hold an even number of "!", so defined(A) keeps its
  // true value: the last has 149 outside the parenthesis and one inside, 150 in all.
  struct Row {
    std::u16string condition;
    const char16_t* result;  // R after the file, or nullptr where the condition is refused
  } rows[] = {
      {std::u16string(30000, u'(') + u"defined(A)" + std::u16string(30000, u')'), nullptr},
      {std::u16string(1000000, u'!') + u"defined(A)", nullptr},
      {std::u16string(150, u'(') + u"defined(A)" + std::u16string(150, u')'), u"yes"},
      {std::u16string(150, u'!') + u"defined(A)", u"yes"},
      {std::u16string(149, u'!') + u" (!defined(A))", u"yes"},
  };
  for (const Row& r : rows) {
    // Without the reset, R from an earlier row could satisfy or spoil the checks of the next one.
    mdlSystem_resetCfgVars();
    std::u16string text = u"A = 1\n%if " + r.condition + u"\nR = yes\n%endif\n";
    int status = mdlSystem_processCfgVarText(text.c_str(), u"deep.cfg", Level::User);
    std::string m = messages();
    if (r.result) {
      EXPECT_EQ(0, status) << m;
      EXPECT_EQ(r.result, get(u"R"));
    } else {
      EXPECT_EQ(CFGVAR_ERROR_Syntax, status);
      // Position 0 requires this to be the first message, and only 200 characters are printed on
      // failure.
      EXPECT_EQ(0u, m.find("deep.cfg(2): the condition nests \"(\" and \"!\" deeper than 200 levels\n")) << m.substr(0, 200);
      EXPECT_EQ(u"<undefined>", get(u"R"));
    }
  }
}

TEST_F(CfgFiles, RewriteReplacesTheValueInPlace) {
  writeFile(dir / "user.cfg",
            "# header\r\n"
            "  NAME   =  old value   # keep this comment\r\n"
            "OTHER : 1\r\n"
            "%if defined(X)\r\n"
            "LIST > appended\r\n"
            "%endif\r\n");
  std::u16string f = dir.win("user.cfg");
  // Only "old value" is exchanged: the two blanks after "=" and the three before the comment stay.
  // The new value ends in a backslash, which must not affect the comment behind it.
  ASSERT_EQ(0, mdlSystem_rewriteCfgVarFile(f.c_str(), u"NAME", u"C:\\new dir\\"));
  ASSERT_EQ(0, mdlSystem_rewriteCfgVarFile(f.c_str(), u"OTHER", u"2"));  // ':' stays
  // The line sits under a condition that is false here. Rewriting looks at the lines of the file
  // and does not evaluate conditionals.
  ASSERT_EQ(0, mdlSystem_rewriteCfgVarFile(f.c_str(), u"LIST", u"only"));  // '>' becomes '='
  ASSERT_EQ(0, mdlSystem_rewriteCfgVarFile(f.c_str(), u"ABSENT", u"v"));
  EXPECT_EQ(
      "# header\r\n"
      "  NAME   =  C:\\new dir\\   # keep this comment\r\n"
      "OTHER : 2\r\n"
      "%if defined(X)\r\n"
      "LIST = only\r\n"
      "%endif\r\n"
      "ABSENT = v\r\n",
      wintest::readFile(dir / "user.cfg"));
  // Written out as it is, this value would become two lines, the second defining EVIL.
  EXPECT_EQ(CFGVAR_ERROR_BadValue, mdlSystem_rewriteCfgVarFile(f.c_str(), u"NAME", u"a\nEVIL = 1"));
  // A "#" would start a comment when the file is read back, and the value would be lost.
  EXPECT_EQ(CFGVAR_ERROR_BadValue, mdlSystem_rewriteCfgVarFile(f.c_str(), u"NAME", u"#1"));
  EXPECT_EQ(CFGVAR_ERROR_BadName, mdlSystem_rewriteCfgVarFile(f.c_str(), u"BAD NAME", u"x"));
  // A missing file is created, but a missing folder is not.
  EXPECT_EQ(CFGVAR_ERROR_File, mdlSystem_rewriteCfgVarFile(dir.win("no\\such\\dir.cfg").c_str(), u"A", u"x"));
  // What was rewritten reads back.
  EXPECT_EQ(0, mdlSystem_processCfgVarFile(f.c_str(), Level::User));
  EXPECT_EQ(u"C:\\new dir\\", get(u"NAME"));
  EXPECT_EQ(u"v", get(u"ABSENT"));
}

TEST_F(CfgFiles, RewriteCreatesFilesAndKeepsEncodings) {
  std::u16string created = dir.win("new.cfg");
  // With no earlier content to follow, the new file gets plain line feeds and no byte order mark.
  ASSERT_EQ(0, mdlSystem_rewriteCfgVarFile(created.c_str(), u"A", u"1"));
  EXPECT_EQ("A = 1\n", wintest::readFile(dir / "new.cfg"));
  std::u16string text = u"B = \u00e9\r\n";
  // FF FE is the byte order mark of little-endian UTF-16; the text after it is copied as two bytes
  // per unit.
  std::string bytes("\xFF\xFE", 2);
  bytes.append(reinterpret_cast<const char*>(text.data()), text.size() * 2);
  writeFile(dir / "wide.cfg", bytes);
  std::u16string wide = dir.win("wide.cfg");
  ASSERT_EQ(0, mdlSystem_rewriteCfgVarFile(wide.c_str(), u"B", u"\u00e8"));
  std::u16string expect = u"B = \u00e8\r\n";
  std::string expectBytes("\xFF\xFE", 2);
  expectBytes.append(reinterpret_cast<const char*>(expect.data()), expect.size() * 2);
  // Comparing bytes checks the mark, the encoding and the CR LF together, which comparing decoded
  // text would not.
  EXPECT_EQ(expectBytes, wintest::readFile(dir / "wide.cfg"));
  ASSERT_EQ(0, mdlSystem_processCfgVarFile(wide.c_str(), Level::User));
  EXPECT_EQ(u"\u00e8", get(u"B"));
}

TEST_F(CfgFiles, WorkspaceStartUp) {
  // SEEN_ARG uses "${...}", which is replaced while the line is read, so it is "yes" only if the
  // -ws argument was defined before this file. With "$(...)" the order would not show.
  writeFile(dir / "host/config/mslocal.cfg",
            "_USTN_WORKSPACENAME = Roads\n"
            "FROM_START = $(MSDIR)\n"
            "SEEN_ARG = ${QV_FROM_ARGS}\n");
  writeFile(dir / "user.cfg", "_USTN_WORKSETNAME = Bridge\n");
  setenv("DGNHOST_HOME", (dir / "host").c_str(), 1);
  setenv("QV_TEST_ENV", "from env", 1);
  // "/" binds tighter than "+", so the path is joined first and "-wc" is put in front of it. The
  // string must outlive argv, which keeps only a pointer into it.
  std::string wc = "-wc" + dir / "user.cfg";
  const char* argv[] = {"dgnhost", wc.c_str(), "-wsQV_FROM_ARGS=yes", "other", nullptr};
  ASSERT_EQ(0, mdlSystem_startWorkspace(4, argv)) << messages();
  // DGNHOST_HOME is set without a trailing separator, while MSDIR is expected to end with one,
  // since the start file is named as "$(MSDIR)config\...".
  std::u16string msdir = dir.win("host\\");
  EXPECT_EQ(msdir, get(u"MSDIR"));
  EXPECT_EQ(-2, levelOf(u"MSDIR"));
  EXPECT_EQ(msdir, get(u"FROM_START"));
  EXPECT_EQ(u"yes", get(u"SEEN_ARG"));  // -ws definitions come before the files
  EXPECT_EQ(u"from env", get(u"QV_TEST_ENV"));
  EXPECT_EQ(-1, levelOf(u"QV_TEST_ENV"));
  EXPECT_EQ(0, levelOf(u"_USTN_WORKSPACENAME"));
  EXPECT_EQ(6, levelOf(u"_USTN_WORKSETNAME"));
  // Only their presence is checked, because the values depend on the machine and the process
  // environment.
  EXPECT_TRUE(mdlSystem_isCfgVarDefined(u"TEMP"));
  EXPECT_TRUE(mdlSystem_isCfgVarDefined(u"APPDATA"));
  EXPECT_TRUE(mdlSystem_isCfgVarDefined(u"_USTN_PRODUCT_VERSION_MAJOR"));
  EXPECT_EQ(u"Roads", MSWorkSpaceManager::GetManager().GetActiveWorkSpaceName().str());
  EXPECT_EQ(u"Bridge", MSWorkSpaceManager::GetManager().GetActiveWorkSetName().str());

  // Here the option and its file are two separate arguments. The array has no closing null, so the
  // count of 3 is what bounds it.
  const char* missing[] = {"dgnhost", "-wc", "/no/such/file.cfg"};
  EXPECT_EQ(CFGVAR_ERROR_File, mdlSystem_startWorkspace(3, missing));
  // Each start first removes every variable, so this value comes from the second start and is not
  // left over from the first.
  EXPECT_EQ(u"Roads", get(u"_USTN_WORKSPACENAME"));  // the start file was still read
  EXPECT_NE(std::string::npos, messages().find("file.cfg"));
  // The environment belongs to the whole process, so the setting would otherwise carry over into
  // later tests.
  unsetenv("DGNHOST_HOME");
}

}  // namespace
