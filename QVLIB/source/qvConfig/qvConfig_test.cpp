/*
 * Checks the configuration variable functions against the host's variable store. A typical test
 * defines variables through the host, calls the function under test and compares the status and
 * the result, converted to locale text so that failures print readably. The store is shared by the
 * whole process, so the fixture empties it around each test. The process environment is shared too
 * but is not part of that reset, so tests that change it undo this themselves.
 */
#include "qvConfig/qvConfig.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>

#include "host/config/mdlSystemCfgFile.h"
#include "host/text/HostConvert.h"
#include "platform/rt_string.h"
#include "platform/testing/rt_temp_dir.h"
#include "qvString/qvStringDynamic.h"
#include "qvTChar/qvTextTesting.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

namespace {

using Level = ConfigurationVariableLevel;

// A null pointer becomes the text "<null>", so one string comparison can tell a missing result
// from an empty one.
std::string narrow(WCharCP text) {
  return text ? hostText::toLocale(rt::view(text)) : std::string("<null>");
}

std::u16string wide(const std::string& text) {
  return hostText::fromLocale(text);
}

// Every test starts from an empty variable store and must leave the host heap as it found it.
class QvConfig : public ::testing::Test {
 protected:
  void SetUp() override { mdlSystem_resetCfgVars(); }
  void TearDown() override { mdlSystem_resetCfgVars(); }
  // ASSERT_EQ returns from this helper only: a failed definition is reported, but the calling test
  // runs on.
  static void define(const char16_t* name, const char16_t* value, Level level = Level::User) {
    ASSERT_EQ(mdlSystem_defineCfgVar(name, value, level), 0) << narrow(name);
  }
  // A new string of this module as text, freed.
  static std::string take(WCharP text) {
    // The text is copied before it is freed, since the caller's pointer is dead afterwards. A null
    // result passes through here as well and yields "<null>".
    std::string result = narrow(text);
    qvConfig_free(text);
    return result;
  }
  // As a member it is constructed before SetUp and destroyed after TearDown, so the store has been
  // emptied again by the time it goes.
  qvTextTesting::HostHeapBalance m_heap;
};

}  // namespace

TEST_F(QvConfig, ValuesOfNamesAndExpressions) {
  define(u"ROOT", u"/srv/cad/");
  // The value is stored with its reference; the expected "/srv/cad/lib" shows that reading LIB
  // also resolves the $(ROOT) inside it.
  define(u"LIB", u"$(ROOT)lib");
  define(u"EMPTY", u"");
  EXPECT_EQ(take(qvConfig_getExpandedCfgVar(u"LIB")), "/srv/cad/lib");
  // An argument that contains references is expanded as an expression, whereas a plain one such as
  // "LIB" is taken as a variable's name.
  EXPECT_EQ(take(qvConfig_getExpandedCfgVar(u"${ROOT}x;$(LIB)")), "/srv/cad/x;/srv/cad/lib");
  EXPECT_EQ(take(qvConfig_getExpandedCfgVar(u"EMPTY")), "");  // empty, not null
  EXPECT_EQ(take(qvConfig_getExpandedCfgVar(u"UNDEFINED")), "<null>");
  EXPECT_EQ(take(qvConfig_getExpandedCfgVar(u"$(UNDEFINED)x")), "<null>");  // the expansion fails
  EXPECT_EQ(take(qvConfig_getExpandedCfgVar(nullptr)), "<null>");

  WChar out[8];
  // The count is in characters without the terminator: the 12 characters of "/srv/cad/lib" are cut
  // to 7, the terminator fills the eighth place of the buffer, and the status is still 0.
  EXPECT_EQ(qvConfig_getString(u"LIB", out, 7), 0);
  EXPECT_EQ(narrow(out), "/srv/ca");
  EXPECT_EQ(qvConfig_getStringW(u"EMPTY", out, 7), 0);
  EXPECT_EQ(narrow(out), "");
  EXPECT_EQ(qvConfig_getString(u"LIB", nullptr, 7), 0);  // only the test
  EXPECT_EQ(qvConfig_getString(u"UNDEFINED", out, 7), kError);
}

// Of these values only the exact text "0" reads as false; "01", "no", "false" and even the empty
// value are true. The quoted 12 shows that the number readers differ: the integer gets past the
// quote and gives 12, the double stops at it and gives 0.0.
TEST_F(QvConfig, BooleansIntegersAndDoubles) {
  struct Case {
    const char16_t* value;
    bool boolean;
    int integer;
    double real;
  } cases[] = {
      {u"", true, 0, 0.0},        {u"0", false, 0, 0.0},     {u"01", false, 1, 1.0},
      {u"no", true, 0, 0.0},      {u"false", true, 0, 0.0},  {u"\"12\"", true, 12, 0.0},
      {u"-7 units", true, -7, -7.0}, {u"2.5", true, 2, 2.5},
  };
  for (const Case& c : cases) {
    define(u"V", c.value);
    // Each output starts with a value the case does not expect, so a call that returns 0 without
    // storing anything is noticed.
    bool boolean = !c.boolean;
    int integer = 99;
    double real = 99.0;
    EXPECT_EQ(qvConfig_getBoolean(u"V", &boolean), 0);
    EXPECT_EQ(qvConfig_getInteger(u"V", &integer), 0);  // 0 even without digits
    EXPECT_EQ(qvConfig_getDoubleWithDefault(u"V", &real, 5.0), 0);
    EXPECT_EQ(boolean, c.boolean) << narrow(c.value);
    EXPECT_EQ(integer, c.integer) << narrow(c.value);
    EXPECT_EQ(real, c.real) << narrow(c.value);
  }
  bool boolean = true;
  int integer = 99;
  double real = 0.0;
  // On an undefined variable the boolean and the integer keep what the caller had in them.
  EXPECT_EQ(qvConfig_getBoolean(u"UNDEFINED", &boolean), kError);
  EXPECT_EQ(qvConfig_getInteger(u"UNDEFINED", &integer), kError);
  EXPECT_EQ(qvConfig_getDoubleWithDefault(u"UNDEFINED", &real, 5.0), kError);
  EXPECT_TRUE(boolean);
  EXPECT_EQ(integer, 99);
  EXPECT_EQ(real, 5.0);  // the default is stored although the status is 32768
  // V is still defined from the last case, so the error here comes from the null output pointer.
  EXPECT_EQ(qvConfig_getBoolean(u"V", nullptr), kError);
}

TEST_F(QvConfig, TrimmedUnquotedAndNarrowValues) {
  // The third argument lists the characters that count as quotes. In the first case the outer
  // blanks and the tab go, then the enclosing pair, and each doubled quote inside becomes one. A
  // quote without its partner stays, and with null the value is only trimmed.
  struct Case {
    const char16_t* value;
    const char16_t* quotes;
    const char* result;
  } cases[] = {
      {u"  \"a \"\"b\"\" c\"\t", u"\"", "a \"b\" c"},
      {u"'single'", u"\"'", "single"},
      {u"'single'", u"\"", "'single'"},
      {u"  plain  ", nullptr, "plain"},
      {u"\"open", u"\"", "\"open"},
  };
  for (const Case& c : cases) {
    define(u"Q", c.value);
    WChar out[64];
    EXPECT_EQ(qvConfig_getStringExt(u"Q", out, 63, c.quotes), 0);
    EXPECT_EQ(narrow(out), c.result) << narrow(c.value);
  }

  define(u"UTF", u"\u00e4\u00e4\u00e4");  // two bytes each in UTF-8
  char bytes[8];
  // The filler ensures that the terminator found below was written by the call.
  std::memset(bytes, 'x', sizeof bytes);
  // Here the count is the buffer size in bytes, terminator included. Three characters would need 6
  // + 1 = 7 bytes, so only two fit, using 4 + 1 = 5 of the 6.
  EXPECT_EQ(qvConfig_getStringA("UTF", bytes, 6), 0);
  EXPECT_STREQ(bytes, "\xc3\xa4\xc3\xa4");  // never half a character, terminator included
  EXPECT_EQ(qvConfig_getStringA("UNDEFINED", bytes, 6), kError);
}

TEST_F(QvConfig, RawValuesGrowingStringsAndEnvironmentNames) {
  define(u"A", u"alpha");
  define(u"B", u"$(A)-beta");
  WCharP text = nullptr;
  EXPECT_EQ(qvConfig_getStringDynamicP(&text, u"A"), 0);
  // The second call appends to the string the first one made: "alpha" is followed by the expanded
  // value "alpha-beta". The string starts as null and is released once, after the failing call
  // too.
  EXPECT_EQ(qvConfig_getStringDynamicP(&text, u"B"), 0);
  EXPECT_EQ(narrow(text), "alphaalpha-beta");
  EXPECT_NE(qvConfig_getStringDynamicP(&text, u"UNDEFINED"), 0);
  qvStringDynamic_free(&text);

  WChar out[32];
  EXPECT_EQ(qvConfig_getAndExpandN(out, u"B", 31), 0);
  EXPECT_EQ(narrow(out), "alpha-beta");
  EXPECT_EQ(qvConfig_getAndExpandN(out, u"UNDEFINED", 31), kError);
  EXPECT_EQ(qvConfig_getCfgVar(out, u"B", 31), 0);
  EXPECT_EQ(narrow(out), "alpha-beta");
  // getEnv reads the configuration variable, not the process environment.
  setenv("QVCFG_ONLY_ENV", "from-env", 1);
  EXPECT_NE(qvConfig_getEnv(out, u"QVCFG_ONLY_ENV", 31), 0);
  EXPECT_EQ(qvConfig_getEnv(out, u"A", 3), 0);
  EXPECT_EQ(narrow(out), "alp");
  // Unlike getEnv, getEnvP does look into the process environment. Its result is not freed here,
  // hence narrow and not take.
  EXPECT_EQ(narrow(qvConfig_getEnvP(u"QVCFG_ONLY_ENV")), "from-env");
  EXPECT_EQ(qvConfig_getEnvP(u"QVCFG_NOT_SET_ANYWHERE"), nullptr);
  unsetenv("QVCFG_ONLY_ENV");
}

TEST_F(QvConfig, SetEnvDirPutsTheValueIntoTheEnvironment) {
  // SUB is defined only after the variable that refers to it, which works because references are
  // resolved when the value is used.
  define(u"QVCFG_DIR", u"/srv/cad/$(SUB)");
  define(u"SUB", u"std");
  EXPECT_EQ(qvConfig_setEnvDir(u"QVCFG_DIR"), 0);
  EXPECT_EQ(narrow(qvConfig_getEnvP(u"QVCFG_DIR")), "/srv/cad/std");
  EXPECT_EQ(qvConfig_setEnvDir(u"QVCFG_UNDEFINED"), kError);
  EXPECT_EQ(qvConfig_getEnvP(u"QVCFG_UNDEFINED"), nullptr);
  EXPECT_EQ(qvConfig_setEnvDir(u""), kError);
  // The value was put into the real environment, which resetting the variable store does not undo.
  unsetenv("QVCFG_DIR");
}

TEST_F(QvConfig, ReferenceDetection) {
  // A reference needs "$", an opening bracket right after it and the matching closing one further
  // on; what lies between is not checked, so "${ }" counts. A doubled dollar hides the reference
  // in "$$(A)". An unclosed start does not end the search: in "$( ${x}" the second one is found.
  struct Case {
    const char16_t* text;
    bool hasMacro;
  } cases[] = {
      {u"$(A)", true},        {u"x${A}y", true},      {u"$(A", false},       {u"${A", false},
      {u"$A)", false},        {u"$$(A)", false},      {u"a $( b ) c", true}, {u"${ }", true},
      {u"$(", false},         {u"$", false},          {u"", false},          {nullptr, false},
      {u"$( ${x}", true},     {u"plain)", false},
  };
  for (const Case& c : cases) EXPECT_EQ(qvConfig_stringHasMacro(c.text), c.hasMacro) << narrow(c.text);
}

TEST_F(QvConfig, ExpansionIntoBuffers) {
  define(u"ROOT", u"/srv");
  WChar out[32];
  EXPECT_EQ(qvConfig_expandN(out, u"$(ROOT)/cad", 31), 0);
  EXPECT_EQ(narrow(out), "/srv/cad");
  EXPECT_NE(qvConfig_expandN(out, u"$(NOPE)/cad", 31), 0);
  EXPECT_EQ(narrow(out), "");  // emptied on failure

  // Text without a reference is copied unchanged with status 0, but a count of 0 is an error even
  // for such text.
  EXPECT_EQ(qvConfig_expandIfMacroN(out, u"no reference", 31), 0);
  EXPECT_EQ(narrow(out), "no reference");
  EXPECT_EQ(qvConfig_expandIfMacroN(out, u"$(ROOT)", 31), 0);
  EXPECT_EQ(narrow(out), "/srv");
  EXPECT_EQ(qvConfig_expandIfMacroN(out, u"x", 0), kError);

  char narrowText[32] = "$(ROOT)/lib";
  // The narrow variant takes the whole buffer size, whereas the wide calls above pass 31 for 32
  // characters. Source and target are the same buffer, so the source must have been read before
  // the result is written.
  EXPECT_EQ(qvConfig_expandNA(narrowText, narrowText, sizeof narrowText), 0);  // in place
  EXPECT_STREQ(narrowText, "/srv/lib");
  EXPECT_NE(qvConfig_expandNA(narrowText, "$(NOPE)", sizeof narrowText), 0);
  EXPECT_STREQ(narrowText, "");

  WCharP result = nullptr;
  EXPECT_EQ(qvConfig_expand(&result, u"${ROOT}"), 0);
  EXPECT_EQ(take(result), "/srv");
  // result still holds the pointer that take has freed, so the failing call must overwrite it with
  // null and must not free the old value.
  EXPECT_NE(qvConfig_expand(&result, u"${NOPE}"), 0);
  EXPECT_EQ(result, nullptr);
}

TEST_F(QvConfig, ExtendedExpansionFallsBackToSubstitution) {
  define(u"A", u"alpha");
  define(u"B", u"beta");
  // The flag decides whether $(...) is expanded along with ${...}. When one undefined name makes
  // the host refuse the whole text, the known references are still replaced one by one and the
  // unknown ones stay as written: "${A}/${NOPE}/$(B)" becomes "alpha/${NOPE}/beta" with the flag
  // set.
  struct Case {
    const char16_t* text;
    bool parentheses;
    const char* result;
  } cases[] = {
      {u"${A}-$(B)", true, "alpha-beta"},              // the host expands it
      {u"${A}-$(B)", false, "alpha-$(B)"},             // parentheses kept as text
      {u"${A}/${NOPE}/$(B)", false, "alpha/${NOPE}/$(B)"},  // the host fails: substituted by hand
      {u"${A}/${NOPE}/$(B)", true, "alpha/${NOPE}/beta"},
      {u"${}${A}", true, "${}alpha"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(take(qvConfig_extExpandCfgVarNoFmt(c.text, c.parentheses)), c.result) << narrow(c.text);
  EXPECT_EQ(qvConfig_extExpandCfgVarNoFmt(nullptr, true), nullptr);
}

TEST_F(QvConfig, SubstitutionThatBringsItsReferenceBackEnds) {
  // B's value reads as "${B}" (A gives the "${", the host does not scan its result again), so
  // each replacement of "${B}" brings it back; the undefined reference makes the host refuse the
  // text. An unbounded substitution would never end.
  define(u"A", u"${");
  define(u"B", u"${A}B}");
  auto start = std::chrono::steady_clock::now();
  // Replacing "${B}" by its value gives "${B}" again, so the expected result equals the input.
  EXPECT_EQ(take(qvConfig_extExpandCfgVarNoFmt(u"${B}${NOPE}", false)), "${B}${NOPE}");
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST_F(QvConfig, SafeExpansionAndSinglePaths) {
  define(u"NAME", u"value");
  EXPECT_EQ(take(qvConfig_getSafeExpandedCfgVar(u"NAME")), "NAME");  // a plain text is not looked up
  EXPECT_EQ(take(qvConfig_getSafeExpandedCfgVar(u"$(NAME)")), "value");
  EXPECT_EQ(take(qvConfig_getSafeExpandedCfgVar(u"$(NOPE)")), "<null>");

  WChar path[256];
  std::u16string text = u"$(NAME)\\${NOPE}\\file";
  // The size plus one copies the terminator too.
  std::memcpy(path, text.c_str(), (text.size() + 1) * sizeof(WChar));
  // Unlike the safe expansion above, an undefined reference is no failure here: $(NAME) is
  // replaced, ${NOPE} stays in the path and the status is 0.
  EXPECT_EQ(qvConfig_getSingleExpandedPath(path, path), 0);  // the same buffer
  EXPECT_EQ(narrow(path), "value\\${NOPE}\\file");
  EXPECT_EQ(qvConfig_getSingleExpandedPath(path, u"C:\\plain"), 0);
  EXPECT_EQ(narrow(path), "C:\\plain");
}

TEST_F(QvConfig, DefineLevelsAndLevelNames) {
  EXPECT_EQ(qvConfig_defineCfgVar(u"SITE", u"x", Level::Organisation), 0);
  EXPECT_TRUE(qvConfig_exists(u"SITE"));
  EXPECT_FALSE(qvConfig_exists(u"NOPE"));
  EXPECT_FALSE(qvConfig_exists(nullptr));
  Level level = Level::User;
  EXPECT_EQ(qvConfig_getCfgVarLevel(&level, u"SITE"), 0);
  EXPECT_EQ(level, Level::Organisation);
  // Without an output the call only tells whether the variable exists.
  EXPECT_EQ(qvConfig_getCfgVarLevel(nullptr, u"SITE"), 0);
  EXPECT_NE(qvConfig_getCfgVarLevel(&level, u"NOPE"), 0);
  // The failed query left the earlier level in place.
  EXPECT_EQ(level, Level::Organisation);
  EXPECT_EQ(qvConfig_defineCfgVar(u"SITE", nullptr, Level::User), kError);
  ASSERT_EQ(mdlSystem_lockCfgVar(u"SITE"), 0);
  EXPECT_EQ(qvConfig_defineCfgVar(u"SITE", u"y", Level::User), CFGVAR_ERROR_Locked);  // the host's status

  // Names exist for the levels -2 to 6; 7 and -3 probe the values just outside both ends.
  struct Name {
    int level;
    const char* name;
  } names[] = {{-2, "Predefined"}, {-1, "System Environment"}, {0, "System"},  {1, "Application"},
               {2, "Organisation"}, {3, "WorkSpace"},         {4, "WorkSet"}, {5, "Role"},
               {6, "User"},         {7, "Unknown"},           {-3, "Unknown"}};
  for (const Name& n : names)
    EXPECT_EQ(narrow(qvConfig_getConfigLevelName(static_cast<Level>(n.level))), n.name) << n.level;
}

TEST_F(QvConfig, WorkspaceNames) {
  define(u"_USTN_USER", u"C:\\ws\\users\\");
  define(u"_USTN_USERNAME", u"jo");
  define(u"_USTN_WORKSETROOT", u"C:\\ws\\sets\\");
  define(u"_USTN_WORKSETNAME", u"bridge");
  define(u"_USTN_USERINTNAME", u"classic");
  define(u"_USTN_WORKSPACENAME", u"Civil");
  WChar user[256], workSet[256], ui[256];
  EXPECT_EQ(qvConfig_getCurrentMSWorkspace(user, workSet, ui, false), 0);
  EXPECT_EQ(narrow(user), "jo");
  EXPECT_EQ(narrow(workSet), "bridge");
  EXPECT_EQ(narrow(ui), "classic");
  // With full, each name follows its root; the user interface lacks its root.
  EXPECT_EQ(qvConfig_getCurrentMSWorkspace(user, workSet, ui, true), kError);
  // One missing root makes the status an error, yet the names that could be built are still
  // delivered and only the user interface is emptied. The roots end in a separator, so root and
  // name together form the path.
  EXPECT_EQ(narrow(user), "C:\\ws\\users\\jo");
  EXPECT_EQ(narrow(workSet), "C:\\ws\\sets\\bridge");
  EXPECT_EQ(narrow(ui), "");
  // Null outputs are skipped, so the missing root of the user interface no longer spoils the
  // status.
  EXPECT_EQ(qvConfig_getCurrentMSWorkspace(nullptr, workSet, nullptr, true), 0);

  WChar name[256];
  EXPECT_EQ(qvConfig_getWorkspaceName(name), 0);
  EXPECT_EQ(narrow(name), "Civil");
  EXPECT_EQ(qvConfig_getWorkSetName(name), 0);
  EXPECT_EQ(narrow(name), "bridge");
  // Emptying the store in mid-test makes the name undefined; the buffer, which still held
  // "bridge", must then be emptied.
  mdlSystem_resetCfgVars();
  EXPECT_EQ(qvConfig_getWorkSetName(name), kError);
  EXPECT_EQ(narrow(name), "");
}

TEST_F(QvConfig, RewriteChangesTheDefinitionInPlace) {
  rt::testing::TempDir dir;
  std::string path = dir.file("site.cfg");
  rt::testing::writeBytes(path,
                          "# site\r\n"
                          "  QV_ROOT = /old/   # keep this comment\r\n"
                          "QV_LIST > a;b\r\n"
                          "OTHER = 1\r\n");
  std::u16string file = wide(path);
  EXPECT_EQ(qvConfig_rewriteCfgVarFile(file.c_str(), u"QV_ROOT", u"/new/"), 0);
  // The definition's ">" is replaced by "=", so the new value takes the place of the list "a;b".
  EXPECT_EQ(qvConfig_rewriteCfgVarFile(file.c_str(), u"QV_LIST", u"c"), 0);
  // A name the file does not define yet is added as a new line at the end.
  EXPECT_EQ(qvConfig_rewriteCfgVarFile(file.c_str(), u"QV_ADDED", u"yes"), 0);
  // Comparing raw bytes also covers what must survive: the indentation, the trailing comment, the
  // untouched lines and the CRLF line ends, which the added line gets as well.
  EXPECT_EQ(rt::testing::readBytes(path),
            "# site\r\n"
            "  QV_ROOT = /new/   # keep this comment\r\n"
            "QV_LIST = c\r\n"
            "OTHER = 1\r\n"
            "QV_ADDED = yes\r\n");
  EXPECT_NE(qvConfig_rewriteCfgVarFile(file.c_str(), u"QV_ROOT", u"a#b"), 0);  // the file could not hold it
  // Reading the file back through the host shows that the comment after the value is not taken as
  // part of it, and that the refused "a#b" left "/new/" in place.
  EXPECT_EQ(mdlSystem_processCfgVarFile(file.c_str(), Level::User), 0);
  WChar out[32];
  EXPECT_EQ(qvConfig_getString(u"QV_ROOT", out, 31), 0);
  EXPECT_EQ(narrow(out), "/new/");
}
