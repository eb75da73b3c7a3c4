// Shared pieces of the Preferences tests: one QApplication for the process, scripted dialogs
// with a record of what was asked, byte helpers and a configuration with a fixed header.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "PrefApp.h"
#include "PrefConfig.h"
#include "PrefLeakRules.h"
#include "PrefUi.h"
#include "platform/rt_convert.h"
#include "platform/testing/rt_temp_dir.h"

namespace preftest {

inline QApplication& app() {
  static int argc = 1;
  static char name[] = "preferences_tests";
  static char* argv[] = {name, nullptr};
  static QApplication* instance = new QApplication(argc, argv);
  return *instance;
}

struct Asked {
  std::u16string caption, text;
  int buttons, icon;
};

// Scripted answers: message boxes take the next answer (IDOK when none is left), file and
// folder requests the next path (Cancel when none).
struct Script {
  std::vector<int> answers;
  std::vector<std::u16string> files, folders;
  std::vector<Asked> asked;
  std::vector<pref::FileRequest> fileRequests;
  std::function<int(QDialog*)> modal = [](QDialog*) { return int(QDialog::Rejected); };

  void install() {
    pref::Ui ui;
    ui.messageBox = [this](const std::u16string& c, const std::u16string& t, int b, int i) {
      asked.push_back({c, t, b, i});
      if (answers.empty()) return int(pref::IDOK);
      const int a = answers.front();
      answers.erase(answers.begin());
      return a;
    };
    ui.chooseFile = [this](const pref::FileRequest& r) {
      fileRequests.push_back(r);
      if (files.empty()) return std::u16string();
      std::u16string f = files.front();
      files.erase(files.begin());
      return f;
    };
    ui.chooseFolder = [this](const std::u16string&) {
      if (folders.empty()) return std::u16string();
      std::u16string f = folders.front();
      folders.erase(folders.begin());
      return f;
    };
    pref::installUi(ui);
    pref::installModalRunner([this](QDialog* d) { return modal(d); });
  }
};

class Fixture : public ::testing::Test {
 protected:
  void SetUp() override {
    app();
    theApp().Reset();
    script.install();
  }
  void TearDown() override { theApp().Reset(); }

  std::string read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  void write(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }
  std::u16string path(const std::string& name) { return rt::fromUtf8(dir.file(name)); }

  rt::testing::TempDir dir;
  Script script;
};

// A configuration whose header names a fixed date, user and machine.
class FixedConfig : public CPreferencesConfig {
 public:
  std::u16string MakeHeader() override {
    return pref::headerText(u"Thursday 17 December 2026, 19:24:16", u"Ada Admin", u"WS-07");
  }
  std::map<const void*, std::u16string> descriptions;

 protected:
  std::u16string DescriptionOf(const void* control) const override {
    const auto it = descriptions.find(control);
    return it == descriptions.end() ? std::u16string() : it->second;
  }
};

}  // namespace preftest
