// The configuration-variable store: definitions, locks, levels, expansion and listing.
#include "host/config/mdlSystemCfgVar.h"
#include "host/system/StatusGuard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using hostsys::kError;

namespace {

using Level = ConfigurationVariableLevel;

// Any non-zero status becomes "<undefined>", so a missing variable cannot be mistaken for one
// defined with an empty value, which gives an empty text.
std::u16string get(const char16_t* name) {
  WString v;
  return mdlSystem_getCfgVar(&v, name) == 0 ? v.str() : u"<undefined>";
}

// The text is returned even when the expansion fails, so a test can check the partial result and
// the status side by side. By default the call is strict and expands both reference forms.
std::u16string expand(const char16_t* text, bool paren = true, bool lenient = false, int* status = nullptr) {
  WString v;
  int rc = msMacro_expandMacroExpression(&v, text, paren, lenient);
  if (status) *status = rc;
  return v.str();
}

class CfgVars : public ::testing::Test {
 protected:
  // The store takes no handle and is shared by the whole test program, so variables and locks left
  // by one test would reach the next without this reset.
  void SetUp() override { mdlSystem_resetCfgVars(); }
};

TEST_F(CfgVars, DefineGetDeleteAndLevels) {
  EXPECT_EQ(0, mdlSystem_defineCfgVar(u"EMPTY", u"", Level::User));
  EXPECT_EQ(u"", get(u"EMPTY"));  // defined with an empty value: 0 and an empty text
  EXPECT_TRUE(mdlSystem_isCfgVarDefined(u"EMPTY"));
  EXPECT_EQ(0, mdlSystem_defineCfgVar(u"A", u"1", Level::Application));
  EXPECT_EQ(0, mdlSystem_defineCfgVar(u"A", u"2", Level::System));  // any level replaces
  EXPECT_EQ(u"2", get(u"A"));
  // Starts at a level A was not given, so the check below passes only if the call wrote the level.
  Level level = Level::User;
  EXPECT_EQ(0, mdlSystem_getCfgVarLevel(&level, u"A"));
  EXPECT_EQ(Level::System, level);
  EXPECT_EQ(u"<undefined>", get(u"a"));  // names are case-sensitive
  EXPECT_EQ(0, mdlSystem_deleteCfgVar(u"A"));
  EXPECT_EQ(CFGVAR_ERROR_NotDefined, mdlSystem_deleteCfgVar(u"A"));
  level = Level::Role;
  EXPECT_EQ(CFGVAR_ERROR_NotDefined, mdlSystem_getCfgVarLevel(&level, u"A"));
  EXPECT_EQ(Level::Role, level);  // untouched

  // The levels lie one step outside the range on each side: 7 is just above User (6) and -3 just
  // below Predefined (-2). The names fail by a leading digit, a space and having no characters.
  struct Bad {
    const char16_t* name;
    int level;
    int status;
  } bad[] = {{u"9LIVES", 6, CFGVAR_ERROR_BadName}, {u"HAS SPACE", 6, CFGVAR_ERROR_BadName},
             {u"", 6, CFGVAR_ERROR_BadName},       {u"OK", 7, CFGVAR_ERROR_BadLevel},
             {u"OK", -3, CFGVAR_ERROR_BadLevel}};
  // The enumeration has int as its fixed underlying type, so casting 7 or -3 to it is well defined
  // and the function receives that very number.
  for (const Bad& b : bad)
    EXPECT_EQ(b.status, mdlSystem_defineCfgVar(b.name, u"x", static_cast<Level>(b.level))) << b.level;
  EXPECT_EQ(kError, mdlSystem_defineCfgVar(nullptr, u"x", Level::User));
  EXPECT_EQ(kError, mdlSystem_defineCfgVar(u"X", nullptr, Level::User));
  EXPECT_FALSE(mdlSystem_isCfgVarDefined(nullptr));
}

TEST_F(CfgVars, LocksRefuseEveryChange) {
  mdlSystem_defineCfgVar(u"STD", u"Roads", Level::Organisation);
  EXPECT_EQ(0, mdlSystem_lockCfgVar(u"STD"));
  EXPECT_TRUE(mdlSystem_isCfgVarLocked(u"STD"));
  // User lies above Organisation, yet the definition is refused: a lock does not weigh levels.
  EXPECT_EQ(CFGVAR_ERROR_Locked, mdlSystem_defineCfgVar(u"STD", u"Rail", Level::User));
  EXPECT_EQ(CFGVAR_ERROR_Locked, mdlSystem_deleteCfgVar(u"STD"));
  EXPECT_EQ(u"Roads", get(u"STD"));
  // A lock on a name never defined keeps it undefined.
  EXPECT_EQ(0, mdlSystem_lockCfgVar(u"NEVER"));
  EXPECT_FALSE(mdlSystem_isCfgVarDefined(u"NEVER"));
  EXPECT_EQ(CFGVAR_ERROR_Locked, mdlSystem_defineCfgVar(u"NEVER", u"x", Level::User));
  EXPECT_EQ(CFGVAR_ERROR_BadName, mdlSystem_lockCfgVar(u"not a name"));
}

TEST_F(CfgVars, ExpansionOfBothReferenceForms) {
  mdlSystem_defineCfgVar(u"ROOT", u"C:\\proj\\", Level::User);
  mdlSystem_defineCfgVar(u"DATA", u"$(ROOT)data\\", Level::User);
  mdlSystem_defineCfgVar(u"NOW", u"${ROOT}now", Level::User);
  // Each row is expanded strictly and must still give 0, so text that is not a reference must not
  // count as a failed one. In the row "${DATA}" without the option, DATA is replaced by its value,
  // but the "$(ROOT)" inside that value stays: the option applies to nested values too.
  struct Row {
    const char16_t* text;
    bool paren;
    const char16_t* expected;
  } rows[] = {
      {u"$(DATA)x.dgn", true, u"C:\\proj\\data\\x.dgn"},  // references within values
      {u"${DATA}x", true, u"C:\\proj\\data\\x"},
      {u"${NOW}|$(ROOT)", false, u"C:\\proj\\now|$(ROOT)"},  // "$(...)" kept without the option
      {u"${DATA}", false, u"$(ROOT)data\\"},
      {u"cost $5 $(not a name) $(", true, u"cost $5 $(not a name) $("},  // not references
      {u"$(ROOT", true, u"$(ROOT"},
  };
  for (const Row& r : rows) {
    int status = -1;
    EXPECT_EQ(r.expected, expand(r.text, r.paren, false, &status));
    EXPECT_EQ(0, status);
  }
}

TEST_F(CfgVars, FailedReferencesAreStrictOrEmpty) {
  mdlSystem_defineCfgVar(u"SELF", u"$(SELF)x", Level::User);
  mdlSystem_defineCfgVar(u"PING", u"a$(PONG)", Level::User);
  mdlSystem_defineCfgVar(u"PONG", u"b$(PING)", Level::User);
  int status = 0;
  // The strict and the lenient call give the same text here; the status alone tells them apart.
  EXPECT_EQ(u"pre-post", expand(u"pre-$(UNDEF)post", true, false, &status));
  EXPECT_EQ(CFGVAR_ERROR_Expansion, status);
  EXPECT_EQ(u"pre-post", expand(u"pre-$(UNDEF)post", true, true, &status));
  EXPECT_EQ(0, status);
  // Self-reference, direct or through another variable, ends at the first repetition.
  EXPECT_EQ(u"x", get(u"SELF"));
  // PING gives "a" and then PONG, which gives "b" and then PING again; that one is already being
  // expanded and becomes empty, leaving "ab".
  EXPECT_EQ(u"ab", get(u"PING"));
  expand(u"$(SELF)", true, false, &status);
  EXPECT_EQ(CFGVAR_ERROR_Expansion, status);
}

TEST_F(CfgVars, DoublingValuesCannotGrowWithoutEnd) {
  mdlSystem_defineCfgVar(u"V0", u"0123456789", Level::User);
  // Each variable names the one before it twice, so the length doubles at every step: V16 would
  // hold 10 * 2^16 = 655360 characters, V17 1310720, which is over 2^20. The chain of 41 variables
  // stays below the depth limit of 64, so it is the length limit that has to stop it.
  for (int i = 1; i <= 40; ++i) {
    std::u16string name = u"V" + std::u16string(1, u'0' + i / 10) + std::u16string(1, u'0' + i % 10);
    std::u16string prev = i == 1 ? u"V0" : u"V" + std::u16string(1, u'0' + (i - 1) / 10) + std::u16string(1, u'0' + (i - 1) % 10);
    std::u16string value = u"$(" + prev + u")$(" + prev + u")";
    mdlSystem_defineCfgVar(name.c_str(), value.c_str(), Level::User);
  }
  int status = 0;
  std::u16string out = expand(u"$(V40)", true, false, &status);  // 10 * 2^40 characters if unbounded
  EXPECT_EQ(CFGVAR_ERROR_Expansion, status);
  EXPECT_LE(out.size(), 1u << 20);
}

struct Listing : IConfigVariableIteratorDelegate {
  std::vector<std::u16string> lines;
  void EachConfigVariable(WCharCP name, WCharCP value, ConfigurationVariableLevel level, bool locked) override {
    // Writes "<null>" for a null value, so that a name that is only locked differs from a variable
    // with an empty value, such as _Z.
    lines.push_back(std::u16string(name) + u"=" + (value ? value : u"<null>") + u"@" +
                    std::u16string(1, u'0' + static_cast<int>(level) + 2) + (locked ? u"L" : u""));
  }
};

TEST_F(CfgVars, IterationVisitsEveryNameInOrder) {
  mdlSystem_defineCfgVar(u"b", u"2", Level::User);
  mdlSystem_defineCfgVar(u"A", u"$(b)1", Level::System);
  mdlSystem_defineCfgVar(u"_Z", u"", Level::Predefined);
  mdlSystem_lockCfgVar(u"A");
  mdlSystem_lockCfgVar(u"ONLYLOCKED");
  Listing l;
  // Three variables are defined and one name is only locked; the locked name counts as visited
  // too.
  EXPECT_EQ(4, ConfigurationManager::IterateThroughVariables(&l));
  // Code-unit order (upper case, then '_', then lower case); expanded values; level + 2 as a digit.
  EXPECT_EQ((std::vector<std::u16string>{u"A=21@2L", u"ONLYLOCKED=<null>@2L", u"_Z=@0", u"b=2@8"}), l.lines);
  EXPECT_EQ(0, ConfigurationManager::IterateThroughVariables(nullptr));
}

TEST_F(CfgVars, ProgramDefinitionsAreTraced) {
  mdlSystem_defineCfgVar(u"X", u"first", Level::User);
  mdlSystem_defineCfgVar(u"X", u"second", Level::Role);
  std::vector<std::u16string> seen;
  // A lambda without captures converts to the plain function pointer the trace call takes, so the
  // vector has to travel through the user data pointer.
  auto visit = [](CfgVarDefinition const* d, void* ud) {
    static_cast<std::vector<std::u16string>*>(ud)->push_back(std::u16string(d->value) + (d->file ? u"@file" : u"@program"));
  };
  EXPECT_EQ(1, mdlSystem_traceCfgVar(u"X", visit, &seen));  // '=' starts the history afresh
  EXPECT_EQ(std::vector<std::u16string>{u"second@program"}, seen);
  EXPECT_EQ(-1, mdlSystem_traceCfgVar(u"NONE", visit, &seen));
}

// Many unclosed references are read in one pass (each once searched to the end, the text took
// minutes): the text comes back as it stands.
TEST_F(CfgVars, UnclosedReferencesExpandInLinearTime) {
  mdlSystem_defineCfgVar(u"NAME", u"v", Level::User);
  // The 500000 openings make 1000000 characters, just under the 2^20 (1048576) limit on a result,
  // so the length limit plays no part. Only the last opening is closed, and it alone is replaced
  // by "v".
  for (std::u16string open : {u"$(", u"${"}) {
    std::u16string unclosed;
    for (int i = 0; i < 500000; ++i) unclosed += open;
    std::u16string text = unclosed + open + u"NAME" + (open[1] == u'(' ? u")" : u"}");
    int status = -1;
    EXPECT_TRUE(expand(text.c_str(), true, true, &status) == unclosed + u"v");
    EXPECT_EQ(0, status);
  }
}

}  // namespace
