// repFile: a key-in file runs its non-empty lines in order; one that cannot be opened runs
// nothing and is not answered as done.
#include "MicroStation/Reports/repFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "MicroStation/Reports/reportTesting.h"
#include "host/input/InputQueue.h"

namespace {

class RepFile : public reporttest::ReportTest {};

TEST_F(RepFile, RunsTheNonEmptyLinesInOrderAndRefusesAFileThatDoesNotOpen) {
  inputHost_reset();
  std::ofstream(env.dir / "job.keyin") << "first one\n\n\nsecond\n";
  EXPECT_EQ(repFile_executeKeyinFile((u"  \"" + env.dir.win("job.keyin") + u"\" extra").c_str()), 0);
  ASSERT_EQ(inputHost_pendingCount(), 2);
  InputQueueEntry entry{};
  ASSERT_TRUE(inputHost_peek(0, &entry));
  EXPECT_EQ(std::u16string(entry.keyin), u"first one");
  ASSERT_TRUE(inputHost_peek(1, &entry));
  EXPECT_EQ(std::u16string(entry.keyin), u"second");

  inputHost_reset();
  std::filesystem::create_directories(env.dir / "folder.keyin");
  EXPECT_EQ(repFile_executeKeyinFile(env.dir.win("folder.keyin").c_str()), 0x8000);
  EXPECT_EQ(inputHost_pendingCount(), 0);
  EXPECT_EQ(dlgHost_shownCount(), 1);
}

}  // namespace
