// repFile: a key-in file runs its non-empty lines in order; one that cannot be opened runs
// nothing and is not answered as done.
#include "MicroStation/Reports/repFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "MicroStation/Reports/reportTesting.h"
#include "host/input/InputQueue.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

namespace {

// Checks the key-in file run and the cell-component tally against the test hosts for input,
// dialogs and design files. The first test writes a real file and looks at what waits in the input
// queue afterwards; the second builds a cell of two lines and tallies it under different settings,
// comparing list sizes and counters. Settings and contexts are set before each tally, because the
// code under test reads both.
class RepFile : public reporttest::ReportTest {};

TEST_F(RepFile, RunsTheNonEmptyLinesInOrderAndRefusesAFileThatDoesNotOpen) {
  inputHost_reset();
  std::ofstream(env.dir / "job.keyin") << "first one\n\n\nsecond\n";
  // Leading blanks, a quoted path and a trailing word together exercise the token reading: only
  // the quoted part may be taken as the path.
  EXPECT_EQ(repFile_executeKeyinFile((u"  \"" + env.dir.win("job.keyin") + u"\" extra").c_str()), 0);
  ASSERT_EQ(inputHost_pendingCount(), 2);
  InputQueueEntry entry{};
  ASSERT_TRUE(inputHost_peek(0, &entry));
  EXPECT_EQ(std::u16string(entry.keyin), u"first one");
  ASSERT_TRUE(inputHost_peek(1, &entry));
  EXPECT_EQ(std::u16string(entry.keyin), u"second");

  inputHost_reset();
  // A folder cannot be read as a text file, whatever its name. The run must answer kError, queue
  // nothing and show one box.
  std::filesystem::create_directories(env.dir / "folder.keyin");
  EXPECT_EQ(repFile_executeKeyinFile(env.dir.win("folder.keyin").c_str()), kError);
  EXPECT_EQ(inputHost_pendingCount(), 0);
  EXPECT_EQ(dlgHost_shownCount(), 1);
}

}  // namespace

#include "MicroStation/Reports/report.h"
#include "host/dgn/mdlElmdscr.h"
#include "host/dgn/mdlModelRef.h"
#include "host/testing/DgnFixture.h"
#include "qvList/qvList.h"

namespace {

class CellTally : public reporttest::ReportTest {};

TEST_F(CellTally, ACellIsOneEntryUnlessItsComponentsAreCheckedAndUnmatchedOnesAreUnknown) {
  dgnTest::FileBuilder fb(u"plan.dgn");
  auto m = fb.Model();
  auto cell = m.Cell(u"DOOR", {5, 0, 0});
  cell.Line({0, 0, 0}, {1, 0, 0});
  cell.Line({0, 0, 0}, {0, 1, 0});
  const UInt32 pos = cell.Add();
  fb.Activate();
  // The tally drops a component its element filter rejects before counting it, so the counts below
  // need the header and both lines accepted.
  std::copy(std::begin(kMainSettingsSupportedTypes), std::end(kMainSettingsSupportedTypes),
            std::begin(gSettings.runtime.iSupportedTypesA));
  MSElementDescrP d = nullptr;
  ASSERT_GT(mdlElmdscr_read(&d, pos, mdlModelRef_getActive(), false, nullptr), 0);
  struct Case {
    bool components;
    bool matching;
    int entries;
    int unmatched;
  } cases[] = {{false, false, 1, 0}, {true, false, 3, 0}, {true, true, 2, 3}};
  for (const Case& c : cases) {
    // Labels a failure with the case: 0, 2 or 3 in table order.
    SCOPED_TRACE(c.components * 2 + c.matching);
    gSettings.config.bCheckCellcomponents = c.components;
    gSettings.dialog.report.iAllErrors = 1;
    QVLIB_LINKEDLISTNODE* features = report_createTallyList();
    QVLIB_LINKEDLISTNODE* errors = report_createTallyList();
    int32_t matched = 0, unmatched = 0, failed = 0;
    RepFileTallyContext context{};
    context.featureSummary = features;
    context.allErrors = errors;
    context.filePos = pos;
    context.matching = c.matching;
    context.errorScale = 1;
    context.matched = &matched;
    context.unmatched = &unmatched;
    context.errors = &failed;
    EXPECT_TRUE(repFile_tallyCellComponents(d, mdlModelRef_getActive(), &context));
    EXPECT_EQ(qvList_getSize(features), c.entries);
    EXPECT_EQ(unmatched, c.unmatched);
    EXPECT_EQ(failed, c.unmatched);
    EXPECT_EQ(qvList_getSize(errors), c.unmatched);
    if (c.matching) {
      EXPECT_STREQ(static_cast<ReportTallyEntry*>(features->next->data)->options.name, "***UNKNOWN CELL COMPONENT***");
    }
    qvList_destroy(&features);
    qvList_destroy(&errors);
  }
  EXPECT_EQ(repFile_tallyCellComponent(nullptr, nullptr, nullptr, nullptr), kError);
  mdlElmdscr_freeAll(&d);
}

}  // namespace
