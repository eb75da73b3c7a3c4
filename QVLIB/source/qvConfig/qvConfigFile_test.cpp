/*
 * Tests the functions of qvConfigFile.h against real configuration files in a temporary folder and
 * the host's variable store. Tests write the files and variables they need, call one function and
 * compare its status, its output and, where it matters, the bytes left on disk. The definition
 * tests go through find, which supplies the in-out arguments of qvConfig_findVariable from a fresh
 * state and gathers the answers in a Found. One of them also has the host process the same files,
 * so that the search and the host must agree.
 */
#include "qvConfig/qvConfigFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "host/config/mdlSystemCfgFile.h"
#include "host/dialog/MessageBox.h"
#include "host/text/HostConvert.h"
#include "platform/rt_convert.h"
#include "platform/rt_string.h"
#include "platform/testing/rt_temp_dir.h"
#include "qvConfig/qvConfig.h"
#include "qvFile/qvFile.h"
#include "qvString/qvStringDynamic.h"
#include "qvTChar/qvTextTesting.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

namespace {

using Level = ConfigurationVariableLevel;
using rt::testing::readBytes;
using rt::testing::writeBytes;

std::u16string wide(const std::string& text) {
  return hostText::fromLocale(text);
}

// Shows a null pointer as "<null>", so a failed comparison tells a null string from an empty one.
std::string narrow(WCharCP text) {
  return text ? hostText::toLocale(rt::view(text)) : std::string("<null>");
}

// A private folder for configuration files and an empty variable store in every test.
class QvConfigFile : public ::testing::Test {
 protected:
  // The variable store and the record of message boxes are not members of the fixture, so both are
  // cleared before and after a test. A leftover variable would be taken for a set value, and a
  // leftover box would upset the shown counts.
  void SetUp() override {
    mdlSystem_resetCfgVars();
    dlgHost_reset();
  }
  void TearDown() override {
    mdlSystem_resetCfgVars();
    dlgHost_reset();
  }
  // ASSERT_EQ leaves only this helper on failure; the calling test goes on. Defining a name again
  // at the same level replaces its value, which the loop over paths relies on.
  static void define(const char16_t* name, const std::u16string& value) {
    ASSERT_EQ(mdlSystem_defineCfgVar(name, value.c_str(), Level::User), 0) << narrow(name);
  }
  std::string path(const std::string& relative) const { return m_dir.path() + "/" + relative; }
  // Writes a file below the folder, creating its folders.
  void write(const std::string& relative, const std::string& text) const {
    std::filesystem::create_directories(std::filesystem::path(path(relative)).parent_path());
    writeBytes(path(relative), text);
  }

  rt::testing::TempDir m_dir;
  // Members are destroyed in reverse order and after TearDown, so this one ends before m_dir and
  // after the variable store has been reset.
  qvTextTesting::HostHeapBalance m_heap;
};

// The result of one definition search.
struct Found {
  int status = 0;
  std::string value;
  char16_t op = 0;
  std::string file;
  Level level = Level::System;
  bool locked = false;
};

// The level found starts at System and the value at null, so the first definition at or above
// System is taken as it stands, whatever its operator. A null startFile selects the built-in start
// file, which needs MSDIR to be defined.
Found find(const char16_t* name, const std::u16string* startFile, bool followIncludes = true,
           Level startLevel = Level::System) {
  Found f;
  WCharP value = nullptr;
  // Zeroed because the search writes the path only when it takes a definition; otherwise the
  // result reads as an empty name.
  WChar file[256] = {};
  Level current = startLevel, found = Level::System;
  f.status = qvConfig_findVariable(name, &value, &f.op, file, &current, &found, &f.locked, followIncludes,
                                   startFile ? startFile->c_str() : nullptr);
  f.value = value ? narrow(value) : "<null>";
  // The search builds the value as a growing string, so it is freed with the matching function
  // once its text has been copied.
  if (value) qvStringDynamic_free(&value);
  f.file = rt::osPath(rt::view(file));
  f.level = found;
  return f;
}

}  // namespace

// --- values with defaults -------------------------------------------------------------------------

TEST_F(QvConfigFile, ValueWithDefaultCountsEmptyAsUnset) {
  define(u"QV_SET", u"given");
  define(u"QV_EMPTY", u"");
  define(u"ROOT", u"/srv");
  WChar out[64];
  // define and warn are on, yet a non-empty value returns before either is looked at: the default
  // is ignored and no box appears, as the count at the end confirms.
  EXPECT_EQ(qvConfig_getExpandedWithDefault(out, u"QV_SET", u"default", nullptr, Level::User, true, false, true, 63), 0);
  EXPECT_EQ(narrow(out), "given");

  // Empty counts as unset: the default's expansion, and with define the default itself.
  EXPECT_EQ(qvConfig_getExpandedWithDefault(out, u"QV_EMPTY", u"$(ROOT)/std", nullptr, Level::WorkSpace, true, false,
                                            false, 63),
            0);
  EXPECT_EQ(narrow(out), "/srv/std");
  WString raw;
  ASSERT_EQ(mdlSystem_getUnexpandedCfgVar(&raw, u"QV_EMPTY"), 0);
  // The output holds the expansion "/srv/std", while the store receives the default's own text
  // with its macro still in it.
  EXPECT_EQ(narrow(raw.c_str()), "$(ROOT)/std");
  // Starts at a level other than the expected one, so the check passes only if the call below
  // writes it.
  Level level = Level::User;
  EXPECT_EQ(mdlSystem_getCfgVarLevel(&level, u"QV_EMPTY"), 0);
  EXPECT_EQ(level, Level::WorkSpace);

  // Without define nothing is defined; a default that cannot be expanded leaves the output empty.
  EXPECT_EQ(qvConfig_getExpandedWithDefault(out, u"QV_UNSET", u"$(NOPE)", nullptr, Level::User, false, false, false, 63),
            0);
  // The output still held "/srv/std" from the call before. The status is 0 because a failed
  // expansion of the default is not reported.
  EXPECT_EQ(narrow(out), "");
  EXPECT_FALSE(qvConfig_exists(u"QV_UNSET"));
  EXPECT_EQ(dlgHost_shownCount(), 0);
}

// define and rewrite are on in both calls but have no effect: without a default the function
// returns before reaching them, leaving the output as it was.
TEST_F(QvConfigFile, ValueWithoutDefaultWarnsWhenAsked) {
  WChar out[64] = u"untouched";
  EXPECT_EQ(qvConfig_getExpandedWithDefault(out, u"QV_UNSET", nullptr, nullptr, Level::User, true, true, false, 63),
            kError);
  EXPECT_EQ(dlgHost_shownCount(), 0);
  // The answer is queued first because the box opens inside the next call.
  dlgHost_pushAnswer(ACTIONBUTTON_OK);
  EXPECT_EQ(qvConfig_getExpandedWithDefault(out, u"QV_UNSET", nullptr, nullptr, Level::User, true, true, true, 63),
            kError);
  ASSERT_EQ(dlgHost_shownCount(), 1);
  DlgHostMessageBox box;
  ASSERT_TRUE(dlgHost_getShownBox(0, &box));
  EXPECT_EQ(box.dialogId, -97);
  EXPECT_EQ(box.iconType, 3);
  EXPECT_EQ(narrow(box.text),
            "The configuration variable 'QV_UNSET' has not been set. Please check your Workspace Configuration.");
  EXPECT_EQ(narrow(out), "untouched");
}

TEST_F(QvConfigFile, DefaultIsDefinedAndRewrittenIntoTheFile) {
  write("user.cfg", "# user settings\nQV_OTHER = 1\n");
  std::u16string cfg = wide(path("user.cfg"));
  WChar out[64];
  EXPECT_EQ(qvConfig_getExpandedWithDefault(out, u"QV_UNITS", u"metric", cfg.c_str(), Level::User, true, true, false,
                                            63),
            0);
  EXPECT_EQ(narrow(out), "metric");
  // The file had no line for QV_UNITS, so the assignment is added at the end; the comment and the
  // other variable stay as they were.
  EXPECT_EQ(readBytes(path("user.cfg")), "# user settings\nQV_OTHER = 1\nQV_UNITS = metric\n");

  // A locked variable refuses the define: its status, no rewrite, the default still in out.
  ASSERT_EQ(mdlSystem_lockCfgVar(u"QV_LOCKED"), 0);
  EXPECT_EQ(qvConfig_getExpandedWithDefault(out, u"QV_LOCKED", u"fallback", cfg.c_str(), Level::User, true, true,
                                            false, 63),
            CFGVAR_ERROR_Locked);
  // The default is expanded after the define whatever its status, so the caller gets a usable
  // value together with the error.
  EXPECT_EQ(narrow(out), "fallback");
  EXPECT_EQ(readBytes(path("user.cfg")).find("QV_LOCKED"), std::string::npos);
}

TEST_F(QvConfigFile, NarrowValueWithDefault) {
  define(u"QV_NAME", u"\u00e4rger");
  char out[8];
  // The first letter takes two bytes in UTF-8. With limit 4 that leaves two bytes for it, one for
  // "r" and one for the terminator, so "g" no longer fits.
  EXPECT_EQ(qvConfig_getExpandedWithDefaultA(out, "QV_NAME", "x", nullptr, Level::User, false, false, false, 4), 0);
  EXPECT_STREQ(out, "\xc3\xa4r");  // at most 4 bytes with the terminator
  // The limit of 650 is not below the 512 characters of the stack buffer, so the function
  // allocates its scratch area; 600 characters would not have fitted on the stack.
  std::string big(600, 'd');     // a scratch area beyond the stack
  std::vector<char> large(700);
  EXPECT_EQ(qvConfig_getExpandedWithDefaultA(large.data(), "QV_BIG", big.c_str(), nullptr, Level::User, false, false,
                                             false, 650),
            0);
  EXPECT_EQ(std::string(large.data()), big);
  EXPECT_EQ(qvConfig_getExpandedWithDefaultA(out, "QV_UNSET", nullptr, nullptr, Level::User, false, false, false, 4),
            kError);
}

// The cases depend on their order: the last one finds the folder the first one made. With isFile
// the last part of the path is a file name, so "files/sub" is created but General.log is not.
TEST_F(QvConfigFile, PathWithDefaultCreatesItsFolder) {
  struct Case {
    std::string value;
    bool isFile;
    bool create;
    int status;  // 0, or non-zero
    std::string folder;  // the folder that exists afterwards ("" for none)
  } cases[] = {
      {"made/deep/", false, true, 0, "made/deep"},
      {"files/sub/General.log", true, true, 0, "files/sub"},
      {"absent/", false, false, 1, ""},
      {"made/deep/", false, false, 0, "made/deep"},  // exists now
  };
  for (const Case& c : cases) {
    std::u16string value = wide(path(c.value));
    define(u"QV_PATH", value);
    WChar out[256];
    int status = qvConfig_getExpandedWithDefaultExt(out, u"QV_PATH", nullptr, nullptr, Level::User, false, false, false,
                                                    255, c.isFile, c.create);
    // Only zero against non-zero is compared, since a failure status comes from the folder search
    // or the creation and its exact value is not fixed here.
    EXPECT_EQ(status != 0, c.status != 0) << c.value;
    // The function turns '/' into '\\' in a copy for its folder search; the caller's text keeps
    // its separators.
    EXPECT_EQ(narrow(out), narrow(value.c_str()));
    if (!c.folder.empty()) {
      EXPECT_TRUE(std::filesystem::is_directory(path(c.folder))) << c.value;
    }
  }
  EXPECT_FALSE(std::filesystem::exists(path("absent")));
  EXPECT_FALSE(std::filesystem::exists(path("files/sub/General.log")));
}

// --- file lists -----------------------------------------------------------------------------------

TEST_F(QvConfigFile, FileListsResolveToTheFilesThatExist) {
  write("lib/a.cel", "");
  write("lib/b.cel", "");
  write("lib/c d.cel", "");
  write("lib/notes.txt", "");
  std::string lib = path("lib/");
  define(u"QV_LIB", wide(lib));
  // Four members: a pattern, a quoted name with a blank, an empty one and a file that does not
  // exist. The pattern gives a, b and "c d", the quoted name gives "c d" again because duplicates
  // are kept, the empty member is dropped and missing.cel stands for itself.
  define(u"QV_CELLS", u"$(QV_LIB)*.cel ; \"$(QV_LIB)c d.cel\";;missing.cel");

  WCharP plain = qvConfig_getExpandedCfgVarFileList(u"QV_CELLS", false);
  EXPECT_EQ(narrow(plain), narrow(wide(lib + "*.cel ; \"" + lib + "c d.cel\";;missing.cel").c_str()));
  qvStringDynamic_free(&plain);

  WCharP resolved = qvConfig_getExpandedCfgVarFileList(u"QV_CELLS", true);
  ASSERT_NE(resolved, nullptr);
  std::string text = narrow(resolved);
  qvStringDynamic_free(&resolved);
  // Found names are joined to their folder by the file module, so the separators are made uniform
  // before comparing.
  for (char& c : text)
    if (c == '\\') c = '/';
  EXPECT_EQ(text, lib + "a.cel;" + lib + "b.cel;" + lib + "c d.cel;" + lib + "c d.cel;missing.cel");

  EXPECT_EQ(qvConfig_getExpandedCfgVarFileList(u"QV_UNDEFINED", true), nullptr);
  define(u"QV_NONE", u"");
  // A variable defined empty gives an empty list, which still has to be freed; null is kept for an
  // undefined one.
  WCharP empty = qvConfig_getExpandedCfgVarFileList(u"QV_NONE", true);
  EXPECT_EQ(narrow(empty), "");
  qvStringDynamic_free(&empty);
}

// --- where a variable is defined ------------------------------------------------------------------

TEST_F(QvConfigFile, DefinitionsAcrossIncludesAgreeWithTheHost) {
  write("config/mslocal.cfg",
        "# start file\n"
        "QV_PATH = base\n"
        "%include site/site.cfg\n"
        "OTHER = x\n"
        "QV_PATH > tail   # the last definition\n");
  write("config/site/site.cfg",
        "%level 2\n"
        "  QV_PATH < front\t# comment\n"
        "QV_PATH + plus\n"
        "%INCLUDE site.cfg\n"  // includes itself: not followed again
        "%include ../../user/user.cfg\n");
  write("user/user.cfg", "%level User\nQV_PATH > user\n");
  // The start file's name follows $(MSDIR) without a separator, so the value must end in one;
  // path("") supplies it.
  define(u"MSDIR", wide(path("")));

  Found f = find(u"QV_PATH", nullptr);
  EXPECT_EQ(f.status, 0);
  EXPECT_EQ(f.value, "front;base plus;user;tail");
  EXPECT_EQ(f.op, u'>');
  EXPECT_EQ(std::filesystem::path(f.file), std::filesystem::path(path("config/mslocal.cfg")));
  EXPECT_EQ(f.level, Level::User);
  EXPECT_FALSE(f.locked);

  // The host, reading the same files, ends at the same value, with the last definition in the
  // file reported (line 5).
  std::u16string start = wide(path("config/mslocal.cfg"));
  mdlSystem_processCfgVarFile(start.c_str(), Level::System);
  WString value;
  ASSERT_EQ(mdlSystem_getCfgVar(&value, u"QV_PATH"), 0);
  EXPECT_EQ(narrow(value.c_str()), f.value);
  struct Last {
    std::string file;
    int line = 0;
  } last;
  // The callback overwrites the same record at every call, so the last definition reported
  // remains. The lambda captures nothing and reaches the record through the user pointer.
  mdlSystem_traceCfgVar(
      u"QV_PATH",
      [](CfgVarDefinition const* d, void* user) {
        auto* l = static_cast<Last*>(user);
        l->file = d->file ? rt::osPath(rt::view(d->file)) : "";
        l->line = d->line;
      },
      &last);
  EXPECT_EQ(std::filesystem::path(last.file), std::filesystem::path(f.file));
  EXPECT_EQ(last.line, 5);

  Found noIncludes = find(u"QV_PATH", nullptr, false);
  // Without the includes both definitions stay at System, and a level equal to the one found is
  // enough to be taken.
  EXPECT_EQ(noIncludes.value, "base;tail");
}

// In the level case "a" is found at level 3, so "b" at level 1 ranks too low and is passed over.
// The %lock argument is compared as a whole name, so locking XX leaves X open.
TEST_F(QvConfigFile, OperatorsLevelsAndLocks) {
  struct Case {
    const char* text;
    const char* value;
    char16_t op;
    Level level;
    bool locked;
  } cases[] = {
      {"X = a\nX < x\n", "x;a", u'<', Level::System, false},
      {"X = a\nX : b\n", "a b", u':', Level::System, false},
      {"X : a\n", "a", u':', Level::System, false},
      {"X + a\nX > b\nX = c\n", "c", u'=', Level::System, false},
      {"%level 3\nX = a\n%level 1\nX = b\n", "a", u'=', Level::WorkSpace, false},  // a lower level
      {"X = a\n%lock X\nX = b\n", "a", u'=', Level::System, true},
      {"%lock XX\nX = a\nXX = b\n", "a", u'=', Level::System, false},
      {"X=${Y}/lib\n", "/y/lib", u'=', Level::System, false},
      {"X = $(Y)/lib\n", "$(Y)/lib", u'=', Level::System, false},  // deferred: kept as text
  };
  define(u"Y", u"/y");
  for (const Case& c : cases) {
    // Overwrites the file of the previous case; level, lock and value start afresh in find.
    write("case.cfg", c.text);
    std::u16string start = wide(path("case.cfg"));
    Found f = find(u"X", &start);
    EXPECT_EQ(f.status, 0) << c.text;
    EXPECT_EQ(f.value, c.value) << c.text;
    EXPECT_EQ(f.op, c.op) << c.text;
    EXPECT_EQ(f.level, c.level) << c.text;
    EXPECT_EQ(f.locked, c.locked) << c.text;
  }
}

// With '>' every file adds its word at the end, so the value records the reading order. The file
// reported is 1.cfg because it is read last.
TEST_F(QvConfigFile, SeveralStartFilesAreSearchedLastToSecondThenFirst) {
  write("multi/1.cfg", "X > one\n");
  write("multi/2.cfg", "X > two\n");
  write("multi/3.cfg", "X > three\n");
  std::u16string start = wide(path("multi/*.cfg"));
  Found f = find(u"X", &start);
  EXPECT_EQ(f.status, 0);
  EXPECT_EQ(f.value, "three;two;one");
  EXPECT_EQ(std::filesystem::path(f.file), std::filesystem::path(path("multi/1.cfg")));
}

TEST_F(QvConfigFile, StatusFollowsTheLastFileSearched) {
  write("a.cfg", "X = a\n%include b.cfg\n");
  write("b.cfg", "Y = b\n");
  write("c.cfg", "%include b.cfg\nX = c\n");
  struct Case {
    const char* file;
    int status;
    const char* value;
  } cases[] = {
      {"a.cfg", kError, "a"},  // taken, then an include that takes nothing
      {"c.cfg", 0, "c"},
      {"b.cfg", kError, "<null>"},
      {"missing.cfg", kError, "<null>"},
  };
  for (const Case& c : cases) {
    std::u16string start = wide(path(c.file));
    Found f = find(u"X", &start);
    EXPECT_EQ(f.status, c.status) << c.file;
    EXPECT_EQ(f.value, c.value) << c.file;
  }
}

TEST_F(QvConfigFile, IncludeCyclesEndAndTheCurrentFolderStays) {
  write("loop/a.cfg", "X > a1\n%include b.cfg\nX > a2\n");
  // Both includes lead to files still being read, one by a relative name and one by a macro. They
  // are recognised only because names are resolved to full paths before the comparison; both are
  // skipped and reading goes on in a.cfg with "a2".
  write("loop/b.cfg", "X > b\n%include ./a.cfg\n%include $(LOOP)b.cfg\n");
  define(u"LOOP", wide(path("loop/")));
  std::filesystem::path before = std::filesystem::current_path();
  std::u16string start = u"$(LOOP)a.cfg";
  Found f = find(u"X", &start);
  EXPECT_EQ(f.status, 0);
  EXPECT_EQ(f.value, "a1;b;a2");
  EXPECT_EQ(std::filesystem::current_path(), before);

  // A relative start file is found in the current folder, its includes beside it.
  std::filesystem::current_path(path("loop"));
  std::u16string relative = u"a.cfg";
  Found r = find(u"X", &relative);
  // The current folder belongs to the whole process, so it is put back straight after the search,
  // before any check and before the fixture ends.
  std::filesystem::current_path(before);
  EXPECT_EQ(r.value, "a1;b;a2");
  EXPECT_EQ(std::filesystem::path(r.file), std::filesystem::path(path("loop/a.cfg")));
}

// One required argument is null in each call. The operator and file arguments may be null, so they
// are not the cause of the error.
TEST_F(QvConfigFile, FindVariableRefusesMissingArguments) {
  WCharP value = nullptr;
  Level current = Level::System, found = Level::System;
  bool locked = false;
  EXPECT_EQ(qvConfig_findVariable(nullptr, &value, nullptr, nullptr, &current, &found, &locked, true, nullptr), kError);
  EXPECT_EQ(qvConfig_findVariable(u"X", &value, nullptr, nullptr, &current, nullptr, &locked, true, nullptr), kError);
  EXPECT_EQ(qvConfig_findVariable(u"X", &value, nullptr, nullptr, &current, &found, nullptr, true, nullptr), kError);
}

// --- listings -------------------------------------------------------------------------------------

TEST_F(QvConfigFile, ListingOfSelectedVariables) {
  ASSERT_EQ(mdlSystem_defineCfgVar(u"QUORVEX_A", u"alpha", Level::Organisation), 0);
  ASSERT_EQ(mdlSystem_defineCfgVar(u"QUORVEX_B", u"$(QUORVEX_A)/b", Level::User), 0);
  ASSERT_EQ(mdlSystem_defineCfgVar(u"QUORVEX_SKIP", u"no", Level::User), 0);
  ASSERT_EQ(mdlSystem_defineCfgVar(u"OTHER", u"no", Level::User), 0);
  ASSERT_EQ(mdlSystem_lockCfgVar(u"QUORVEX_A"), 0);
  ASSERT_EQ(mdlSystem_lockCfgVar(u"QUORVEX_C"), 0);  // locked, never defined: no value
  std::u16string file = wide(path("listing.txt"));
  // The include pattern is in lower case to show that case is ignored. Numbers are given after
  // both patterns have been applied, so the excluded QUORVEX_SKIP and OTHER leave no gaps.
  ASSERT_EQ(qvConfig_outputSubset(file.c_str(), u"quorvex_*", u"*SKIP", QVSTRING_WILDCARD_Simple, true, true, true), 0);
  // The text must not be longer than the width: the subtraction is unsigned and would wrap to a
  // huge count.
  auto pad = [](std::string text, size_t width) { return text + std::string(width - text.size(), ' '); };
  // The blank before ':' belongs to the name column, which is 50 wide plus one. The code writes
  // "\n"; the text stream makes it "\r\n".
  EXPECT_EQ(readBytes(path("listing.txt")),
            "    0)  " + pad("QUORVEX_A", 50) + " : " + pad("Organisation", 19) + pad("<Locked>", 10) + "= alpha\r\n" +
                "    1)  " + pad("QUORVEX_B", 50) + " : " + pad("User", 19) + pad("", 10) + "= alpha/b\r\n" +
                "    2)  " + pad("QUORVEX_C", 50) + " : " + pad("System", 19) + pad("<Locked>", 10) + "= \r\n");

  ASSERT_EQ(qvConfig_outputSubset(file.c_str(), u"QUORVEX_B", nullptr, QVSTRING_WILDCARD_Exact, false, false, false), 0);
  // Only the new line is there, since opening for writing discards the first listing.
  EXPECT_EQ(readBytes(path("listing.txt")), pad("QUORVEX_B", 50) + " = alpha/b\r\n");

  EXPECT_EQ(qvConfig_outputSubset(file.c_str(), nullptr, nullptr, QVSTRING_WILDCARD_Simple, false, false, false), kError);
  std::u16string noFolder = wide(path("missing/listing.txt"));
  EXPECT_EQ(qvConfig_outputSubset(noFolder.c_str(), u"*", nullptr, QVSTRING_WILDCARD_Simple, false, false, false), kError);
}

TEST_F(QvConfigFile, ListingVisitorOptions) {
  std::u16string file = wide(path("visitor.txt"));
  rt_FILE* output = qvFile_fopen(file.c_str(), u"w");
  ASSERT_NE(output, nullptr);
  // The visitor borrows the stream, so the test opens it and closes it.
  qvConfig_iterateClass visitor(output, u"A*", nullptr, QVSTRING_WILDCARD_Simple, true, false, false, true);
  uint32_t counter = 7;
  bool showValue = false;
  // Null means "leave as it is", which is why the counter and the flag are passed by address: a
  // plain false could not be told from an argument not given.
  visitor.setOptions(nullptr, nullptr, u"AB", nullptr, &counter, nullptr, nullptr, nullptr, &showValue);
  visitor.EachConfigVariable(u"AA", u"1", Level::User, false);
  visitor.EachConfigVariable(u"AB", u"2", Level::User, false);  // excluded
  visitor.EachConfigVariable(u"BA", u"3", Level::User, false);  // not included
  visitor.EachConfigVariable(nullptr, u"4", Level::User, false);
  visitor.EachConfigVariable(u"AC", nullptr, Level::User, true);
  const QVSTRING_WILDCARD_Level broken = QVSTRING_WILDCARD_PerlRegEx;
  visitor.setOptions(nullptr, u"(", nullptr, &broken, nullptr, nullptr, nullptr, nullptr, nullptr);
  visitor.EachConfigVariable(u"A(", u"5", Level::User, false);  // a pattern error skips it
  // Closed before the file is read back, so that buffered output has reached it.
  qvFile_fclose(output);
  std::string a = "AA" + std::string(48, ' ');
  std::string c = "AC" + std::string(48, ' ');
  // Numbering starts at the counter set, 7, and the skipped names use up no number, so AC gets 8.
  // The value of AA is left out because showValue was switched off; AC has none to show.
  EXPECT_EQ(readBytes(path("visitor.txt")), "    7)  " + a + " = \r\n    8)  " + c + " = \r\n");
}
