// A report user in dgnhost consoles of the shipped plug-in, logged in to the sample standard as
// the demo does: the report dialog's batch pages and the drawing-scale panel as a user reaches
// them, the answers of modal dialogs, message boxes and file requests queued with "dialog queue".
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "MicroStation/Batch/batchTesting.h"
#include "MicroStation/Draft/draftText.h"
#include "host/params/ActiveParams.h"
#include "qvDgnFile/qvDgnFile.h"
#include "MicroStation/Main/testing/groupConsoleTesting.h"
#include "host/testing/DgnFixture.h"
#include "platform/rt_convert.h"
#include "platform/testing/rt_temp_dir.h"

namespace {

namespace fs = std::filesystem;

class BatchConsole : public GroupConsole {
 protected:
  BatchConsole() : GroupConsole("Reporters", USERPRIV_ViewFeatureTables | USERPRIV_Conform | USERPRIV_Reporting, {"out"}) {}

  // The report dialog opened through the report key-in (its feature tables chosen first), then
  // the lines.
  static std::vector<std::string> reportDialog(std::vector<std::string> const& then) {
    std::vector<std::string> lines{"dialog queue dialog 22", "dialog queue select lBox 36912 0", "dialog queue ok",
                                   "quorvex report"};
    lines.insert(lines.end(), then.begin(), then.end());
    return lines;
  }
  // The line of the dialog text that shows the item ("dTxt 36390"), empty when it is not shown.
  static std::string itemLine(std::string const& out, std::string const& item, size_t from = 0) {
    const size_t at = out.find(item + " ", from);
    if (at == std::string::npos) return "";
    return out.substr(at, out.find('\n', at) - at);
  }
};

// The browse buttons of the batch pages: the utility page's feature-table picker lists the
// login's discipline with the typed tables chosen, the Conform page's takes the output folder, and
// the search page's export writes to the output file it shows.
TEST_F(BatchConsole, TheBrowseButtonsFillTheFieldsTheirPagesShow) {
  const std::string folder = dir / "out";
  const std::string exported = dir / "out/texts.csv";
  const std::string out = session(reportDialog(
      {"dialog do 32 page tbPL 42321 1", "dialog do 32 set oBtn 38075 4", "dialog do 32 type dTxt 36390 \"Demo\"",
       "dialog queue dialog 78", "dialog queue text", "dialog queue ok", "dialog do 32 press pBtn 34116",
       "dialog do 32 page tbPL 42321 2", "dialog queue file \"" + folder + "\"", "dialog do 32 press pBtn 34117",
       "dialog text 32", "dialog do 32 page tbPL 42321 3", "dialog do 32 set oBtn 37190 2",
       "dialog do 32 set oBtn 37191 7", "dialog queue file \"" + exported + "\"", "dialog do 32 press pBtn 34116",
       "dialog text 32"}));
  const size_t picker = out.find("dialog 78 \"Feature Tables\" (modal)");
  ASSERT_NE(picker, std::string::npos) << out;
  EXPECT_EQ(itemLine(out, "lBox 36920", picker), "lBox 36920 (1 row)") << "the discipline's one table";
  EXPECT_EQ(itemLine(out, "dTxt 78001", picker), "dTxt 78001 \"Tables:\" = \"Demo\"") << "the typed tables";
  EXPECT_EQ(itemLine(out, "dTxt 36393"), "dTxt 36393 \"Output:\" = \"" + folder + "\"") << out;
  EXPECT_EQ(itemLine(out, "dTxt 36388"), "dTxt 36388 \"Output File:\" = \"" + exported + "\"") << out;
}

// The pages' Preview button previews only the search and replace: on the utility page it runs
// nothing, where Run asks to go on; on the search page it asks what the run will do.
TEST_F(BatchConsole, PreviewRunsOnlyTheSearchAndReplace) {
  const std::string out = session(reportDialog(
      {"dialog do 32 page tbPL 42321 1", "dialog do 32 set oBtn 38075 1", "dialog do 32 press pBtn 34119",
       "timer wait 1", "dialog do 32 press pBtn 34118", "timer wait 1", "dialog do 32 page tbPL 42321 3",
       "dialog do 32 set oBtn 37190 0", "dialog do 32 set oBtn 37191 2", "dialog do 32 press pBtn 34119",
       "timer wait 1"}));
  const size_t utility = out.find("\"This will delete the active drawing scale setting");
  ASSERT_NE(utility, std::string::npos) << out;
  EXPECT_EQ(out.find("message box"), out.rfind("message box", utility)) << "Preview asked nothing first: " << out;
  EXPECT_NE(out.find("\"This will search for text (Type 17) and text nodes (Type 7) matching all elements and replace it",
                     utility),
            std::string::npos)
      << out;
}

// A scale definitions line named "_[SYSTEM]_" takes the host's name of its factor: the first such
// line the host names gives the scale list its first row, the panel's default scale.
TEST_F(BatchConsole, TheScaleListTakesTheHostsNamesForSystemLines) {
  const std::string defs = dir / "out/scales.def";
  std::ofstream(defs) << "# the host has no name for 77\n_[SYSTEM]_;77:1;1\n_[SYSTEM]_;100:1;1\nSite;50:1;1\n";
  const std::string out = session({"quorvex settings drawingscale", "dialog text 39"},
                                  "MS_CUSTOMSCALEDEF='" + defs + "' _QUORVEX_DRAWINGSCALE_USE_DEFAULT=1");
  EXPECT_EQ(itemLine(out, "cmbo 38054"), "cmbo 38054 \"Active scale:\" = \"100.00000\"") << out;
}

// The bilingual import from the search page: the interrupt key asks "Abort Scanning Design file
// ?" at the group found; yes ends the import with nothing imported, no imports the edited text.
TEST_F(BatchConsole, TheImportAsksToAbortAtTheInterruptKey) {
  const std::string drawing = dir / "drawings/signs.dgn";
  const UInt32 group = batchtest::writeBilingualDrawing(drawing);
  ASSERT_NE(group, 0u);
  dgnHost_resetSession();
  const std::string input = dir / "out/edited.csv";
  std::ofstream(input) << "\"" << drawing << "\",\"Way out\",\"Sortie\",\"T.Exit\",\"S\"," << group << ", 0, 0, 0\n";
  auto import = [&](const char* answer) {
    return session(reportDialog({"dialog do 32 page tbPL 42321 3", "dialog do 32 set oBtn 37190 6",
                                 "dialog do 32 type dTxt 36389 \"" + input + "\"", "dialog queue answer ok",
                                 std::string("dialog queue answer ") + answer, "abort key 1",
                                 "dialog do 32 press pBtn 34118", "timer wait 1"}));
  };
  // The statistics the import shows at its end (the queued answers are not written).
  const std::string kStatistics = "message box -119 (Information): \"Total number of elements scanned = 0\\n";
  std::string out = import("yes");
  ASSERT_NE(out.find(kStatistics), std::string::npos) << out;
  EXPECT_EQ(out.find("Total number of elements imported"), std::string::npos) << "nothing imported: " << out;
  out = import("no");
  EXPECT_NE(out.find("Total number of elements imported = 1"), std::string::npos) << out;
}


// The search page's export over the sample drawing with one bilingual group added: after the
// confirmation the statistics box counts the texts the search compared, the elements it found
// and the group exported, and the output file holds the group's texts.
TEST_F(BatchConsole, TheExportRunCountsWhatItScannedFoundAndExported) {
  const std::string drawing = dir / "drawings/site.dgn";
  ASSERT_EQ(qvDgnFile_openDesignAndModel(rt::fromUtf8(drawing).c_str(), nullptr), 0);
  ActiveParams::SetValue(1000.0, ACTIVEPARAM_TEXTWIDTH);
  ActiveParams::SetValue(1000.0, ACTIVEPARAM_TEXTHEIGHT);
  DraftTextRecord r{};
  std::strcpy(r.text1, "Way out");
  std::strcpy(r.text2, "Sortie");
  r.points[0] = {5000, 20000, 0};
  r.numPoints = 1;
  ASSERT_EQ(draftText_placeBilingualText(&r, 0, false), 0);
  mdlSystem_saveDesignFile();
  dgnHost_resetSession();
  const std::string exported = dir / "out/texts.csv";
  const std::string out = session(reportDialog(
      // (the utility page's browse button, which has the same id, shown for its key-in file)
      {"dialog do 32 page tbPL 42321 1", "dialog do 32 set oBtn 38075 7", "dialog do 32 type cmbo 38004 \"Texts\"",
       "dialog do 32 page tbPL 42321 3", "dialog do 32 set oBtn 37190 2",
       "dialog do 32 set oBtn 37191 7", "dialog queue file \"" + exported + "\"", "dialog do 32 press pBtn 34116",
       "dialog queue answer ok", "dialog do 32 press pBtn 34118", "timer wait 1"}),
      // the report kept in files: the first report folder made without asking
      "_QUORVEX_REPORT_DISCIPLINES_DIR='" + std::string(dir / "out") + "/' _QUORVEX_REPORT_OUTPUT_DEFAULT_NAME=Reports");
  // The sample's four texts and the group's two are compared and found; the group is exported once.
  EXPECT_NE(out.find("message box -119 (Information): \"Total number of elements scanned = 6\\n"
                     "Total number of matched elements = 6\\nTotal number of elements exported = 1\\n"
                     "Total number of processed files = 1\""),
            std::string::npos)
      << out;
  const std::string written = rt::testing::readBytes(exported);
  EXPECT_NE(written.find("\"Way out\",\"Sortie\""), std::string::npos) << written;
}

// Text replaced through the substitution list: on the search page the Substitutions toggle turns
// the list on (its button and summary follow), the list is read from a file in the substitution
// dialog, and a run over the drawing replaces the one text that matches.
TEST_F(BatchConsole, TheSubstitutionsToggleReplacesTheTextsTheListNames) {
  const std::string list = dir / "out/subst.csv";
  std::ofstream(list) << "1,SITE PLAN,SITE LAYOUT,0,1\n";
  const std::string out = session(reportDialog(
      {"dialog do 32 page tbPL 42321 3", "dialog do 32 set oBtn 37190 0", "dialog do 32 set oBtn 37191 0",
       "dialog text 32", "dialog do 32 set tBtn 35382 1", "dialog text 32", "dialog do 32 press pBtn 34113",
       "dialog queue file \"" + list + "\"", "quorvex batch substitutions fileopen", "dialog text 63",
       "dialog do 63 ok", "dialog queue answer ok", "dialog do 32 press pBtn 34118", "timer wait 1", "view text"}),
      "_QUORVEX_REPORT_DISCIPLINES_DIR='" + std::string(dir / "out") + "/' _QUORVEX_REPORT_OUTPUT_DEFAULT_NAME=Reports");
  EXPECT_EQ(missingInOrder(out, {"oBtn 37191 \"Replace with:\" = \"Text\"", "pBtn 34113 \"Substitutions...\" [disabled]",
                                 "tBtn 35382 \"Substitutions\" = off", "pBtn 34113 \"Substitutions...\" [enabled]",
                                 "tBtn 35382 \"Substitutions\" = on", "1 | SITE PLAN | SITE LAYOUT | 0 | 1",
                                 "Total number of elements scanned = 4\\nTotal number of matched elements = 4\\n"
                                 "Total number of substitutions made = 1"}),
            "")
      << out;
  // The drawing holds the new text and not the old one.
  std::string dump;
  if (FILE* p = popen(("'" QV_DGNHOST_PROGRAM "' dump '" + std::string(dir / "drawings/site.dgn") + "'").c_str(), "r")) {
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, p)) > 0;) dump.append(buffer, n);
    pclose(p);
  }
  EXPECT_NE(dump.find("\"SITE LAYOUT\""), std::string::npos) << dump.substr(0, 2000);
  EXPECT_EQ(dump.find("\"SITE PLAN\""), std::string::npos);
}

}  // namespace
