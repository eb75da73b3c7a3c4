// Test support for the file module: a temporary folder addressed in Windows syntax, files
// written and read whole, and a fixture that starts every test with a clean configuration, no
// queued message-box answers and a balanced host heap.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "host/config/mdlSystemCfgVar.h"
#include "host/dialog/MessageBox.h"
#include "host/text/HostAlloc.h"
#include "platform/rt_convert.h"
#include "platform/testing/rt_temp_dir.h"

namespace qvfiletest {

inline std::string u8(std::u16string_view s) { return rt::toUtf8(s); }

class FileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mdlSystem_resetCfgVars();
    dlgHost_reset();
    blocks = dlmSystem_getLiveBlockCount();
  }
  void TearDown() override {
    EXPECT_EQ(blocks, dlmSystem_getLiveBlockCount()) << "host heap not balanced";
    EXPECT_EQ(0, dlgHost_unansweredCount());
    EXPECT_EQ(0, dlgHost_pendingAnswerCount());
    dlgHost_reset();
    mdlSystem_resetCfgVars();
  }

  // The temporary folder, or a path below it, in Windows syntax ("\tmp\qvrt-x\a\b").
  std::u16string win(const std::string& relative = "") const {
    std::u16string w = rt::fromUtf8(relative.empty() ? dir.path() : dir.file(relative));
    for (char16_t& c : w)
      if (c == u'/') c = u'\\';
    return w;
  }
  std::string os(const std::string& relative) const { return dir.file(relative); }
  void write(const std::string& relative, const std::string& bytes) const {
    std::filesystem::create_directories(std::filesystem::path(os(relative)).parent_path());
    rt::testing::writeBytes(os(relative), bytes);
  }
  std::string read(const std::string& relative) const { return rt::testing::readBytes(os(relative)); }
  bool exists(const std::string& relative) const { return std::filesystem::exists(os(relative)); }
  void mkdirs(const std::string& relative) const { std::filesystem::create_directories(os(relative)); }
  void define(const char16_t* name, const std::u16string& value) const {
    ASSERT_EQ(0, mdlSystem_defineCfgVar(name, value.c_str(), ConfigurationVariableLevel::User));
  }
  DlgHostMessageBox box(int index) const {
    DlgHostMessageBox b{};
    EXPECT_TRUE(dlgHost_getShownBox(index, &b));
    return b;
  }

  rt::testing::TempDir dir;
  int64_t blocks = 0;
};

}  // namespace qvfiletest
