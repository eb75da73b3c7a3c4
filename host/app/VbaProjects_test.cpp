// VBA projects by name: found on MS_VBASEARCHDIRECTORIES (or by their path), loaded once,
// unloaded by any letter case, each call's result code, and the key-ins that reach them.
#include "host/app/VbaProjects.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "host/app/AppLoader.h"
#include "host/config/mdlSystemCfgVar.h"
#include "host/dgn/mdlModelRef.h"
#include "host/input/Keyins.h"
#include "platform/rt_convert.h"
#include "platform/testing/rt_temp_dir.h"

namespace {

// Runs the VBA project calls on two small files in a temporary folder, which the fixture makes the
// search path. One test walks a table of loads and unloads and then checks the list, the queries
// and the record; the other sends key-in text and reads back a failure message. Teardown resets
// the session, so no project loaded by one test reaches the next.
class VbaProjects : public ::testing::Test {
 protected:
  void SetUp() override {
    std::ofstream(dir_.file("Kerbs.mvba")) << "project";
    std::ofstream(dir_.file("Road Signs.mvba")) << "project";
    ASSERT_EQ(0, mdlSystem_defineCfgVar(u"MS_VBASEARCHDIRECTORIES", rt::fromUtf8(dir_.path() + "/").c_str(),
                                        ConfigurationVariableLevel::User));
  }
  void TearDown() override {
    dgnHost_resetSession();
    mdlSystem_deleteCfgVar(u"MS_VBASEARCHDIRECTORIES");
  }
  rt::testing::TempDir dir_;
};

TEST_F(VbaProjects, LoadAndUnloadByNameGiveTheirResultCodes) {
  const std::u16string byPath = rt::fromUtf8(dir_.file("Kerbs.mvba"));
  // The rows depend on their order: " kerbs " is a duplicate only because the first row loaded
  // "Kerbs", and the second unload fails because "KERBS" already removed it.
  struct Step {
    bool load;
    const char16_t* name;
    int code;
  } const steps[] = {
      {true, u"Kerbs", VBA_SUCCESS},
      {true, u" kerbs ", VBA_ERROR_AlreadyLoaded},
      {true, u"Road Signs", VBA_SUCCESS},
      {true, u"Missing", VBA_ERROR_NotFound},
      {true, u"  ", VBA_ERROR_NoName},
      {true, nullptr, VBA_ERROR_NoName},
      {false, u"KERBS", VBA_SUCCESS},
      {false, u"Kerbs", VBA_ERROR_NotLoaded},
      {false, u"", VBA_ERROR_NoName},
      {true, byPath.c_str(), VBA_SUCCESS},
  };
  for (Step const& s : steps) {
    SCOPED_TRACE(rt::toUtf8(s.name ? s.name : u"(null)"));
    EXPECT_EQ(s.load ? mdlVBA_loadProject(s.name) : mdlVBA_unloadProject(s.name), s.code);
  }
  // Unloading "KERBS" moved "Road Signs" from index 1 to 0; the project loaded by path came last.
  EXPECT_EQ(std::u16string(vbaHost_loadedProject(0)), u"Road Signs");
  EXPECT_EQ(std::u16string(vbaHost_loadedProject(1)), byPath);
  EXPECT_EQ(vbaHost_loadedProject(2), nullptr);
  EXPECT_TRUE(mdlVBA_isProjectLoaded(u"road signs"));
  // The same file is loaded, but under its path, and the query compares names.
  EXPECT_FALSE(mdlVBA_isProjectLoaded(u"Kerbs"));
  // All ten steps are recorded, failures too; record 1 shows the trimmed name.
  EXPECT_EQ(vbaHost_recordCount(), 10);
  EXPECT_STREQ(vbaHost_record(1), "load kerbs 3");
  dgnHost_resetSession();
  EXPECT_EQ(vbaHost_loadedProject(0), nullptr) << "a new session starts with none loaded";
}

TEST_F(VbaProjects, TheKeyinsLoadAndUnloadAndSayWhyTheyFail) {
  appHost_installKeyins();
  EXPECT_EQ(keyinHost_run(u"vba load \"Road Signs\""), KEYIN_Done);
  EXPECT_TRUE(mdlVBA_isProjectLoaded(u"Road Signs"));
  EXPECT_EQ(keyinHost_run(u"vba load Missing"), KEYIN_Failed);
  KeyinRecord r{};
  ASSERT_TRUE(keyinHost_getRecord(keyinHost_recordCount() - 1, &r));
  EXPECT_STREQ(r.message, "cannot find the VBA project \"Missing\" (looked in MS_VBASEARCHDIRECTORIES)");
  // Without quotes the whole rest of the key-in is the name, inner blank included.
  EXPECT_EQ(keyinHost_run(u"vba unload road signs"), KEYIN_Done);
  EXPECT_EQ(keyinHost_run(u"vba unload Kerbs"), KEYIN_Failed);
}

}  // namespace
