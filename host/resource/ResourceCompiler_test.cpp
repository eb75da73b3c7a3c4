// The resource compiler: the file compiled at build time loads through the host's calls (command
// table, string list, icon, integer, text, canonical dialog JSON); errors name the line; a
// registered validator points at the nested value at fault; the program fails without writing.
#include "host/resource/ResourceCompiler.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/dgn/mdlModelRef.h"
#include "host/input/Keyins.h"
#include "host/resource/ResourceTypes.h"
#include "platform/rt_convert.h"
#include "platform/testing/rt_temp_dir.h"
#include "host/system/StatusGuard.h"

using hostsys::kError;

namespace {

// The handler in the test's command table captures nothing, so it records the arguments it was run
// with here, where the test can read them afterwards.
std::vector<std::string> gCalls;

class ResourceCompilerTest : public ::testing::Test {
 protected:
  // The reset closes the session's open files and drops its loaded resources, so a test may leave
  // a handle open or stop at a failed assertion. It runs before dir_ is destroyed, so no handle is
  // still open on a file in that folder by then.
  void TearDown() override { dgnHost_resetSession(); }
  rt::testing::TempDir dir_;
};

std::string loadText(RscFileHandle h, uint32_t type, int32_t id) {
  void* r = mdlResource_load(h, type, id);
  if (!r) return "<none>";
  std::string text(static_cast<char*>(r), mdlResource_size(r));
  mdlResource_free(r);
  return text;
}

TEST_F(ResourceCompilerTest, TheFileCompiledAtBuildTimeLoadsThroughTheHostsCalls) {
  RscFileHandle h = nullptr;
  ASSERT_EQ(mdlResource_openFile(&h, rt::fromUtf8(QV_TEST_RESOURCES).c_str(), RSC_READONLY), 0);

  ASSERT_EQ(mdlParse_loadCommandTable(h, "quorvex"), 0);
  // The row with a null handler and number 0 ends the table.
  static MdlCommandNumber const rows[] = {
      {[](WCharCP rest) { gCalls.push_back("explore " + rt::toUtf8(rest)); }, 0x0316050700000000}, {nullptr, 0}};
  ASSERT_EQ(mdlSystem_registerCommandNumbers(rows), 0);
  keyinHost_setReporter([](CharCP) {});
  EXPECT_EQ(keyinHost_run(u"quorvex report file explore /E,C:\\x"), KEYIN_Done);
  // The handler gets only what follows the command words, with case and backslash kept; the
  // doubled backslash is C++ escaping for a single one.
  EXPECT_EQ(gCalls, std::vector<std::string>{"explore /E,C:\\x"});
  EXPECT_EQ(mdlParse_loadCommandTable(h, "OTHER"), kError);

  StringListP list = mdlStringList_loadResource(h, 12);
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(mdlStringList_size(list), 3);
  WCharCP text = nullptr;
  int64_t* info = nullptr;
  mdlStringList_getMember(&text, &info, list, 1);
  EXPECT_EQ(text, nullptr) << "none: a member without text";
  EXPECT_EQ(info[0], 0);
  mdlStringList_getMember(&text, &info, list, 2);
  // The text mixes two-byte UTF-8 letters, a no-break space and a character beyond U+FFFF, which
  // takes two UTF-16 units, so a conversion that handles only the basic plane fails here.
  EXPECT_EQ(std::u16string(text), u"Grüße\u00a0\U0001F600");
  EXPECT_EQ(info[0], -1);
  mdlStringList_destroy(list);

  // An integer is stored as four bytes, lowest first, in two's complement: fe ff ff ff is
  // 0xfffffffe, that is -2. The explicit length 4 keeps the comparison to exactly those bytes.
  EXPECT_EQ(loadText(h, RTYPE_Intg, 5), std::string("\xfe\xff\xff\xff", 4));
  // Text is stored as UTF-8 with its terminator: h, two bytes for the accented letter, l, l, o and
  // the zero make 7. Without the length argument the expected string would stop before the zero.
  EXPECT_EQ(loadText(h, RTYPE_Chr, 6), std::string("h\xc3\xa9llo\0", 7));

  const std::string iconBytes = loadText(h, RTYPE_Icon, 39357);
  rscTypes::IconData icon;
  std::string why;
  ASSERT_TRUE(rscTypes::decodeIcon(std::vector<uint8_t>(iconBytes.begin(), iconBytes.end()), icon, why)) << why;
  // The size is asserted before pixels are read: at four bytes a pixel, a row of 3 takes the 12
  // bytes compared below.
  ASSERT_EQ(icon.width, 3);
  ASSERT_EQ(icon.height, 2);
  // Row 0: black, transparent, red at half alpha.
  EXPECT_EQ(std::vector<uint8_t>(icon.rgba.begin(), icon.rgba.begin() + 12),
            (std::vector<uint8_t>{0, 0, 0, 255, 0, 0, 0, 0, 255, 0, 0, 0x80}));

  // Only object members are sorted; array elements keep their source order, since the position of
  // an item in the list carries meaning.
  EXPECT_EQ(loadText(h, RTYPE_Dialog, 38),
            R"({"extent":[0,0,200,120],"hook":41001,"items":[{"id":-3,"label":"OK","type":"pBtn"},)"
            R"({"access":"gSettings.dialog.conform.iUseFence","enabled":true,"id":36312,"type":"tBtn"}],"title":"Conform"})");
  EXPECT_EQ(loadText(h, RTYPE_DialogItems, 38), R"([{"extent":[0,0,40,12],"id":1,"type":"labl"}])");
  // A type without a keyword of its own is given by its four characters. A bare JSON string is a
  // whole resource too and is stored with its quotes.
  EXPECT_EQ(loadText(h, mdlResource_typeCode('T', 'e', 's', 't'), 2), "\"any JSON value\"");
}

TEST_F(ResourceCompilerTest, ErrorsNameTheLineOfWhatIsWrong) {
  struct Case {
    char const* source;
    int line;
    char const* messageHas;
  } const cases[] = {
      {"integer 1 2\n\nfrobnicate 3", 3, "unknown resource kind 'frobnicate'"},
      {"integer 1\n", 2, "expected an integer value"},
      {"integer 1 2\ninteger 1 3", 2, "defined twice (first on line 1)"},
      {"text 1 \"open", 1, "no closing"},
      {"text 1 \"\\q\"", 1, "unknown escape"},
      {"text 1 \"\\ud800\"", 1, "surrogate"},
      {"text 1 \"a\xff\"", 1, "not UTF-8"},
      {"integer 99999999999 1", 1, "resource id must lie between"},
      {"commands 1 \"T\" {\n A 1\n B 1\n}", 3, "the value 1 of \"B\" is that of \"A\" too"},
      {"commands 1 \"T\" {\n A 1 {\n  X 2\n  x 3 }\n}", 4, "appears twice"},
      {"commands 1 \"T\" {\n A 256\n}", 2, "between 1 and 255"},
      {"commands 1 \"T\" {\n A 1 { B 1 { C 1 { D 1 { E 1 { F 1 { G 1 { H 1 {\n I 1 } } } } } } } } }", 3, "at most 8"},
      {"commands 1 \"\" { }", 1, "name is empty"},
      {"strings 1 fields 1 {\n \"a\" 1 2\n}", 2, "more than the list's 1 info fields"},
      {"icon 1 2 1 {\n palette { \".\" none }\n \"..\"\n \"..\"\n}", 4, "more than its 1 rows"},
      {"icon 1 2 1 {\n palette { \".\" none }\n \".x\"\n}", 3, "\"x\" is not in the palette"},
      {"icon 1 2 1 {\n palette { \".\" none }\n \"...\"\n}", 3, "the row has 3 pixels"},
      {"dialog 1 [1, 2]", 1, "a dialog resource is a JSON object"},
      {"dialog 1 {\n \"a\": 1,\n \"a\": 2 }", 3, "\"a\" appears twice"},
      {"dialog 1 {\n \"a\": [1,\n 2 3] }", 3, "expected ','"},
      {"json \"TOOLONG\" 1 {}", 1, "four printable characters"},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.source);
    rscFormat::Resources out;
    std::vector<rscCompile::Diagnostic> errors;
    EXPECT_FALSE(rscCompile::compileText("src/x.rsrc", c.source, out, errors));
    // Compilation stops at the first error, so one fault gives one diagnostic. This is an
    // assertion because errors[0] is read next.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].line, c.line) << errors[0].message;
    EXPECT_NE(errors[0].message.find(c.messageHas), std::string::npos) << errors[0].message;
    // rfind with position 0 matches only at the start, so this checks the prefix and leaves the
    // message free.
    EXPECT_EQ(errors[0].text().rfind("src/x.rsrc:" + std::to_string(c.line) + ": error: ", 0), 0u);
  }
}

TEST_F(ResourceCompilerTest, ARegisteredValidatorPointsAtTheNestedValueAtFault) {
  // Registration outlasts this test, so the replaced validator is kept and put back at the end;
  // otherwise later dialogs would be checked by this lambda, whose at("items") throws when the
  // member is missing.
  rscCompile::Validator builtIn = rscCompile::registerValidator(RTYPE_Dialog, [](nlohmann::json& v, std::string& pointer) {
    auto const& items = v.at("items");
    for (size_t i = 0; i < items.size(); ++i)
      if (!items[i].contains("id")) {
        pointer = "/items/" + std::to_string(i);
        return std::string("an item has no id");
      }
    v["checked"] = true;  // a validator may normalise
    return std::string();
  });
  rscFormat::Resources out;
  std::vector<rscCompile::Diagnostic> errors;
  EXPECT_FALSE(rscCompile::compileText("d.rsrc", "dialog 7 {\n \"items\": [\n  {\"id\": 1},\n  {\"type\": \"x\"}\n ]\n}", out, errors));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].text(), "d.rsrc:4: error: dlog 7: an item has no id");
  errors.clear();
  EXPECT_TRUE(rscCompile::compileText("d.rsrc", "dialog 7 { \"items\": [] }", out, errors));
  auto const& bytes = out.at({RTYPE_Dialog, 7});
  // The stored text is made after the validator ran, so its added member is there, sorted ahead of
  // "items".
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), R"({"checked":true,"items":[]})");
  rscCompile::registerValidator(RTYPE_Dialog, builtIn);
}

// An application's item commands are its 32-bit numbers, widened to the host's; in any other
// form they are an error at their line. Without the option the host's number stays as written.
TEST_F(ResourceCompilerTest, UpperCommandsAreWidenedAndEveryOtherFormIsAnErrorAtItsLine) {
  const rscCompile::Options upper{.upperCommands = true};
  // Covers the places a command can sit: directly in an item, in a menu entry nested two arrays
  // deeper, and in an item list of its own. 51708672 is 0x03150300 in decimal, so both spellings
  // must widen to the same number.
  const char* const source =
      "dialog 7 {\"extent\": [0, 0, 100, 50],\n \"items\": [\n  {\"type\": \"pBtn\", \"id\": 1, \"command\": 0x03150300},\n"
      "  {\"type\": \"mBar\", \"id\": 2, \"menus\": [{\"id\": 3, \"entries\": [\n"
      "   {\"label\": \"a\", \"command\": 51708672}]}]}\n ]\n}\n"
      "items 8 [{\"type\": \"iPop\", \"id\": 4, \"command\": 0x09020100}]\n";
  rscFormat::Resources out;
  std::vector<rscCompile::Diagnostic> errors;
  // The streamed errors[0] is evaluated only when the assertion fails, and a failed compile leaves
  // at least one diagnostic.
  ASSERT_TRUE(rscCompile::compileText("u.rsrc", source, out, errors, upper)) << errors[0].text();
  auto const& dialog = out.at({RTYPE_Dialog, 7});
  const nlohmann::json d = nlohmann::json::parse(dialog.begin(), dialog.end());
  EXPECT_EQ(d["items"][0]["command"].get<uint64_t>(), 0x0315030000000000ull);
  EXPECT_EQ(d["items"][1]["menus"][0]["entries"][0]["command"].get<uint64_t>(), 0x0315030000000000ull);
  auto const& items = out.at({RTYPE_DialogItems, 8});
  EXPECT_EQ(nlohmann::json::parse(items.begin(), items.end())[0]["command"].get<uint64_t>(), 0x0902010000000000ull);

  // A 64-bit value whose lower half is zero gets its upper half suggested: 0x100000000 yields
  // 0x00000001. With a nonzero lower half, as in 0x0315030000000001, no 32-bit number stands for
  // it, so only the allowed range is named.
  struct Case {
    char const* command;
    char const* messageHas;
  } const cases[] = {
      {"0x0315030000000000", "the command 0x0315030000000000 is written as the host's 64-bit number; write the 32-bit 0x03150300"},
      {"0x0315030000000001", "0xffffffff, not 0x0315030000000001"},
      {"0x100000000", "the 32-bit 0x00000001"},
      {"0", "not 0"},
      {"-5", "not -5"},
      {"\"0x03150300\"", "not \"0x03150300\""},
      {"1.5", "not 1.5"},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.command);
    const std::string text = std::string("dialog 9 {\"extent\": [0, 0, 100, 50],\n \"items\": [\n  {\"type\": \"mBar\", \"menus\": [{\"entries\": [\n") +
                             "   {\"label\": \"a\",\n    \"command\": " + c.command + "}]}]}]}";
    rscFormat::Resources none;
    errors.clear();
    EXPECT_FALSE(rscCompile::compileText("u.rsrc", text, none, errors, upper));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].text().rfind("u.rsrc:5: error: dlog 9: ", 0), 0u) << errors[0].text();
    EXPECT_NE(errors[0].message.find(c.messageHas), std::string::npos) << errors[0].message;
  }

  rscFormat::Resources host;
  errors.clear();
  ASSERT_TRUE(rscCompile::compileText("h.rsrc", "items 1 [{\"type\": \"pBtn\", \"command\": 0x0315030000000000}]", host, errors));
  auto const& hostItems = host.at({RTYPE_DialogItems, 1});
  EXPECT_EQ(nlohmann::json::parse(hostItems.begin(), hostItems.end())[0]["command"].get<uint64_t>(), 0x0315030000000000ull);
}

// Runs the qvrsc program; its exit status, with stderr in err.
int runCompiler(std::string const& arguments, std::string& err, std::string const& errFile) {
  // Leak checking is turned off because a leak report at exit would change the exit status the
  // tests compare. The single quotes keep the shell from splitting paths at spaces.
  const std::string command = std::string("ASAN_OPTIONS=detect_leaks=0 '") + QV_RSC_COMPILER + "' " + arguments + " 2>'" + errFile + "'";
  const int status = std::system(command.c_str());
  std::ifstream in(errFile);
  err.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  // std::system returns a wait status, not an exit code. A program ended by a signal gives -1, so
  // a crash cannot pass for the expected failure status 1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(ResourceCompilerTest, TheProgramFailsNamingFileAndLineAndWritesNothing) {
  const std::string good = std::string(QV_RSC_TESTDATA) + "/commands.rsrc";
  const std::string bad = dir_.file("bad.rsrc"), out = dir_.file("out.rsc"), errFile = dir_.file("err.txt");
  std::ofstream(bad) << "integer 1 2\n\nstrings 3 {\n  \"a\" 4\n}\n";
  std::string err;
  EXPECT_EQ(runCompiler("-o '" + out + "' '" + good + "' '" + bad + "'", err, errFile), 1);
  EXPECT_NE(err.find(bad + ":4: error: the member has more than the list's 0 info fields"), std::string::npos) << err;
  EXPECT_FALSE(std::filesystem::exists(out));

  std::ofstream(bad, std::ios::trunc) << "# the same id as commands.rsrc\n\ninteger 5 1\n";
  EXPECT_EQ(runCompiler("-o '" + out + "' '" + good + "' '" + bad + "'", err, errFile), 1);
  EXPECT_NE(err.find(bad + ":3: error: resource Intg 5 is defined in " + good + ":"), std::string::npos) << err;
  EXPECT_EQ(runCompiler("-o '" + out + "' '" + dir_.file("none.rsrc") + "'", err, errFile), 1);
  EXPECT_NE(err.find("cannot open the resource source"), std::string::npos) << err;
  EXPECT_EQ(runCompiler("'" + good + "'", err, errFile), 1) << "no output named";

  std::ofstream(bad, std::ios::trunc) << "items 40 [\n {\"type\": \"pBtn\", \"command\": 0x0315030000000000}]\n";
  EXPECT_EQ(runCompiler("--upper-commands -o '" + out + "' '" + bad + "'", err, errFile), 1);
  EXPECT_NE(err.find(bad + ":2: error: ditm 40: the command 0x0315030000000000 is written as the host's"), std::string::npos) << err;
  EXPECT_FALSE(std::filesystem::exists(out));

  // The same good source now succeeds alone, which shows that the earlier failures came from the
  // other arguments.
  EXPECT_EQ(runCompiler("-o '" + out + "' '" + good + "'", err, errFile), 0) << err;
  RscFileHandle h = nullptr;
  ASSERT_EQ(mdlResource_openFile(&h, rt::fromUtf8(out).c_str(), RSC_READONLY), 0);
  // Type 0 counts resources of every type.
  EXPECT_EQ(mdlResource_count(h, 0), 5);
}

}  // namespace
