// Files dropped on an open dialog reach every task's file-drop function in turn, with the marks
// of the paths taken so far; a removed function or task hears nothing.
#include "host/ui/FileDrop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/dgn/mdlModelRef.h"
#include "host/system/HostTasks.h"

namespace {

std::vector<std::string> gHeard;

// Takes the paths ending in ".dgn" that nobody took before it.
int takeDesigns(FileDropRecord* drop) {
  gHeard.push_back("designs " + std::to_string(drop->count));
  for (int i = 0; i < drop->count; ++i) {
    const std::u16string path = drop->paths[i];
    if (!drop->handled[i] && path.size() > 4 && path.substr(path.size() - 4) == u".dgn") drop->handled[i] = true;
  }
  return 0;
}
// Takes whatever is left.
int takeRest(FileDropRecord* drop) {
  int already = 0;
  for (int i = 0; i < drop->count; ++i) already += drop->handled[i], drop->handled[i] = true;
  gHeard.push_back("rest after " + std::to_string(already));
  return 0;
}

TEST(FileDrop, EveryTaskHearsTheDropOnAnOpenDialogWithTheMarksSoFar) {
  dgnHost_resetSession();
  gHeard.clear();
  ASSERT_EQ(0, dialogMgr_registerDefinition(520, R"({"title": "Files", "extent": [0, 0, 100, 40], "items": []})",
                                            nullptr));
  WCharCP paths[] = {u"/plans/a.dgn", u"/plans/notes.txt", u"/plans/b.dgn"};
  EXPECT_EQ(uiHost_dropFiles(nullptr, 3, paths), 32768) << "no dialog";
  MSDialogP db = mdlDialog_open(nullptr, 520);
  ASSERT_NE(db, nullptr);
  EXPECT_EQ(uiHost_dropFiles(db, 3, paths), 0) << "nobody listens: nothing is taken";

  const int first = hostTask_create("FIRSTAPP"), second = hostTask_create("SECONDAPP");
  {
    hostTask::Scope scope(first);
    mdlSystem_setFunction(SYSTEM_FILE_DROP, reinterpret_cast<SystemFunc>(&takeDesigns));
  }
  EXPECT_EQ(uiHost_dropFiles(db, 3, paths), 2);
  {
    hostTask::Scope scope(second);
    mdlSystem_setFunction(SYSTEM_FILE_DROP, reinterpret_cast<SystemFunc>(&takeRest));
  }
  EXPECT_EQ(uiHost_dropFiles(db, 3, paths), 3);
  EXPECT_EQ(uiHost_dropFiles(db, 0, paths), 32768) << "no path";
  EXPECT_EQ(gHeard, (std::vector<std::string>{"designs 3", "designs 3", "rest after 2"}));

  // A function removed, and a task gone, hear nothing more.
  {
    hostTask::Scope scope(first);
    mdlSystem_setFunction(SYSTEM_FILE_DROP, nullptr);
  }
  hostTask_remove(second);
  gHeard.clear();
  EXPECT_EQ(uiHost_dropFiles(db, 3, paths), 0);
  EXPECT_TRUE(gHeard.empty());
  mdlDialog_closeDialog(db);
  EXPECT_EQ(uiHost_dropFiles(db, 3, paths), 32768) << "a closed dialog takes no drop";
  dgnHost_resetSession();
}

}  // namespace
