// Headless file requests: where a dialog starts, how each mode answers, what is recorded, the
// remembered file of a save, and the file-list editor in folder mode.
#include "host/dialog/FileDialog.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "host/config/mdlSystemCfgVar.h"
#include "host/dialog/MessageBox.h"
#include "host/dialog/UserPrefs.h"
#include "platform/rt_convert.h"
#include "platform/rt_string.h"
#include "platform/testing/rt_temp_dir.h"
#include "host/system/StatusGuard.h"

using hostsys::kError;

namespace {

// Drives the headless file dialogs through their C functions: a test queues an answer or picks a
// mode, makes a request, then compares the status, the caller's buffer and the recorded request.
// The fixture supplies a temporary folder, a clean dialog state and a captured log. That state
// belongs to the process, not to the fixture, so the loops that read request(0) reset it in every
// turn; otherwise they would see the first turn's record again.
std::u16string w(const std::string& s) { return rt::fromUtf8(s); }

// Copies up to the terminator without knowing the slot's size, so the text has to be shorter than
// the slot.
void put(WChar* slot, const std::u16string& text) { rt_wcscpy(slot, text.c_str()); }

// Configuration variables, the preference folder and the dialog state outlive a test, so they are
// put back both before and after it.
class FileDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dlgHost_reset();
    mdlSystem_resetCfgVars();
    // Keeps remembered files inside the temporary folder, so that a save under test does not write
    // to the user's own preferences.
    dlgHost_setUserPrefFolder(w(dir_.path() + "/prefs").c_str());
    captureLog();
    // The folder must exist on disk: without a trailing separator, a path counts as a folder only
    // by its file attributes.
    std::filesystem::create_directories(dir_.path() + "/data");
  }
  // Run again after a reset inside a test, so that capture does not depend on the callback
  // surviving it, and the line count starts at zero.
  void captureLog() {
    logged.clear();
    // A lambda without captures converts to the plain function pointer the C interface takes; the
    // fixture travels in the callback's data pointer instead.
    dlgHost_setLogCallback([](WCharCP line, void* self) { static_cast<FileDialogTest*>(self)->logged.emplace_back(line); },
                           this);
  }
  void TearDown() override {
    dlgHost_setUserPrefFolder(nullptr);
    mdlSystem_resetCfgVars();
    dlgHost_reset();
  }
  // The texts of the result point into the host's record, so they have to be read before the next
  // dlgHost_reset.
  DlgHostFileRequest request(int index) {
    DlgHostFileRequest r{};
    EXPECT_TRUE(dlgHost_getFileRequest(index, &r));
    return r;
  }
  // Ends with a separator, so it is taken as a folder by its last character and a typed name is
  // appended directly: data() and "x.dsn" give ".../data/x.dsn".
  std::u16string data() const { return w(dir_.path() + "/data/"); }

  rt::testing::TempDir dir_;
  std::vector<std::u16string> logged;
};

TEST_F(FileDialogTest, StartsInTheFirstFolderItIsGivenAndProposesTheFirstName) {
  mdlSystem_defineCfgVar(u"_TEST_DIR", w(dir_.path() + "/data/*.dsn;/elsewhere/").c_str(), ConfigurationVariableLevel::User);
  // The four texts after the name are the inputs, in the order in which they compete for the
  // folder; the last two are what the record should show.
  struct Case {
    const char* name;
    std::u16string folderSlot, start, defaultName, variable;
    std::u16string folder, proposed;
  };
  const std::u16string d = data();
  // Folder and name are settled separately. In the third case the folder comes from the slot's
  // "last.dsn" but the name from the start name "new.dsn". In the second, "last.dsn" does not
  // exist on disk, so it is split into folder and remembered name, which beats "b.dsn".
  const Case cases[] = {
      {"folder slot", d, u"/other/a.dsn", u"/third/b.dsn", u"_TEST_DIR", d, u"a.dsn"},
      {"a remembered file in the folder slot", d + u"last.dsn", u"", u"b.dsn", u"", d, u"last.dsn"},
      {"the caller's name wins over the remembered one", d + u"last.dsn", u"new.dsn", u"", u"", d, u"new.dsn"},
      {"a folder without its separator", w(dir_.path() + "/data"), u"", u"", u"", w(dir_.path() + "/data"), u""},
      {"the start name's folder", u"", u"/other/a.dsn", u"/third/b.dsn", u"_TEST_DIR", u"/other/", u"a.dsn"},
      {"the proposed name's folder", u"", u"", u"C:\\third\\b.dsn", u"_TEST_DIR", u"C:\\third\\", u"b.dsn"},
      {"the variable's first folder", u"", u"", u"b.dsn", u"_TEST_DIR", d, u"b.dsn"},
      {"no folder at all", u"", u"", u"", u"_UNDEFINED", u"", u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dlgHost_reset();
    FileOpenParams p{};
    p.openMode = FILEOPEN_MODE_Open;
    put(p.defaultDir, c.folderSlot);
    put(p.defaultName, c.defaultName);
    put(p.dirCfgVar, c.variable);
    // A queued cancel ends the request in whatever mode is set, and a cancelled request is still
    // recorded with its folder and proposed name.
    dlgHost_pushFileAnswer(nullptr);
    WChar chosen[MAXFILELENGTH] = u"untouched";
    EXPECT_EQ(mdlDialog_fileOpenExt(chosen, c.start.c_str(), &p, 0), FILEDLG_STATUS_Cancelled);
    EXPECT_EQ(std::u16string(chosen), u"untouched");
    DlgHostFileRequest r = request(0);
    EXPECT_EQ(std::u16string(r.folder), c.folder);
    EXPECT_EQ(std::u16string(r.proposedName), c.proposed);
  }
}

TEST_F(FileDialogTest, EachRequestTakesTheQueueOrElseItsModesAnswer) {
  // Marks a case that queues nothing, since null already stands for a queued cancel. It is
  // recognised by its address, not its text.
  constexpr const char16_t* kNothing = u"<nothing queued>";
  struct Case {
    const char* name;
    int mode;
    const char16_t* queued;  // null: a queued cancel
    int status;
    std::u16string chosen;
    int source;
    int unanswered;
    size_t logLines;
  };
  const std::u16string d = data();
  // The drive path runs in batch mode to show that a queued answer is taken before the mode is
  // looked at. A reply counts as full when it starts with a separator or has ':' as its second
  // character; "x.dsn" does neither and lands in the data folder.
  const Case cases[] = {
      {"a name typed in the folder", DLGHOST_MODE_SCRIPTED, u"x.dsn", 0, d + u"x.dsn", DLGHOST_ANSWER_SCRIPT, 0, 0},
      {"a full path", DLGHOST_MODE_SCRIPTED, u"/abs/y.dsn", 0, u"/abs/y.dsn", DLGHOST_ANSWER_SCRIPT, 0, 0},
      {"a drive path", DLGHOST_MODE_BATCH, u"D:\\y.dsn", 0, u"D:\\y.dsn", DLGHOST_ANSWER_SCRIPT, 0, 0},
      {"a queued cancel", DLGHOST_MODE_SCRIPTED, nullptr, 1, u"", DLGHOST_ANSWER_SCRIPT, 0, 0},
      {"an empty answer cancels", DLGHOST_MODE_SCRIPTED, u"", 1, u"", DLGHOST_ANSWER_SCRIPT, 0, 0},
      {"scripted, nothing queued: a failure, not a hang", DLGHOST_MODE_SCRIPTED, kNothing, 1, u"",
       DLGHOST_ANSWER_UNANSWERED, 1, 1},
      {"batch cancels", DLGHOST_MODE_BATCH, kNothing, 1, u"", DLGHOST_ANSWER_DEFAULT, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dlgHost_reset();
    captureLog();
    dlgHost_setMode(c.mode);
    if (c.queued != kNothing) dlgHost_pushFileAnswer(c.queued);
    FileOpenParams p{};
    p.openMode = FILEOPEN_MODE_Open;
    put(p.defaultDir, d);
    // The line break has to reach the log as a backslash and an n, so that one request stays one
    // log line.
    put(p.title, u"Pick\none");
    WChar chosen[MAXFILELENGTH] = u"";
    EXPECT_EQ(mdlDialog_fileOpenExt(chosen, nullptr, &p, 0), c.status);
    EXPECT_EQ(std::u16string(chosen), c.chosen);
    DlgHostFileRequest r = request(0);
    EXPECT_EQ(r.source, c.source);
    EXPECT_EQ(std::u16string(r.chosen), c.chosen);
    EXPECT_EQ(dlgHost_unansweredFileRequestCount(), c.unanswered);
    EXPECT_EQ(dlgHost_unansweredCount(), 0) << "message boxes count apart";
    ASSERT_EQ(logged.size(), c.logLines);
    if (!logged.empty()) {
      EXPECT_NE(logged[0].find(u"\"Pick\\none\""), std::u16string::npos);
      EXPECT_EQ(logged[0].find(u'\n'), std::u16string::npos);
    }
  }
}

TEST_F(FileDialogTest, TheRecordShowsWhatTheUserSaw) {
  FileOpenParams p{};
  // 0x0020 | 0x1000 is 32 + 4096 = 4128, the number expected in the record below.
  p.openMode = FILEOPEN_MODE_SaveRemembered;
  p.userPrefId = -28041;
  put(p.title, u"Save It");
  put(p.filterString, u"*.dsn,ODBC File Data Sources [*.dsn]");
  put(p.defaultFilter, u"*.dsn");
  // With the folder slot empty, the folder part of this name becomes the start folder and only
  // "a.dsn" is proposed.
  put(p.defaultName, data() + u"a.dsn");
  dlgHost_pushFileAnswer(u"b.dsn");
  WChar chosen[MAXFILELENGTH];
  ASSERT_EQ(mdlDialog_fileOpenExt(chosen, nullptr, &p, 0), 0);
  DlgHostFileRequest r = request(0);
  EXPECT_EQ(r.kind, DLGHOST_FILE_SAVE);
  EXPECT_EQ(r.openMode, 4128);
  EXPECT_EQ(r.userPrefId, -28041);
  EXPECT_EQ(std::u16string(r.title), u"Save It");
  EXPECT_EQ(std::u16string(r.filterString), u"*.dsn,ODBC File Data Sources [*.dsn]");
  EXPECT_EQ(std::u16string(r.defaultFilter), u"*.dsn");
  EXPECT_EQ(std::u16string(r.proposedName), u"a.dsn");
  EXPECT_EQ(dlgHost_fileRequestCount(), 1);
  EXPECT_FALSE(dlgHost_getFileRequest(1, &r));
  EXPECT_EQ(dlgHost_pendingFileAnswerCount(), 0);
}

TEST_F(FileDialogTest, ASaveWithTheRememberBitRemembersTheChosenFile) {
  struct Case {
    int mode;
    int id;
    bool remembered;
  };
  // Three things must come together: the save bit, the remember bit and an id other than 0. Each
  // of the last three cases lacks one of them.
  const Case cases[] = {
      {FILEOPEN_MODE_SaveRemembered, -246, true},
      {FILEOPEN_MODE_Save, -246, false},
      {FILEOPEN_MODE_Open | FILEOPEN_MODE_Remember, -246, false},
      {FILEOPEN_MODE_SaveRemembered, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    // Without this, the file remembered under -246 in the first turn would still be found in the
    // next two.
    std::filesystem::remove_all(dir_.path() + "/prefs");
    FileOpenParams p{};
    p.openMode = c.mode;
    p.userPrefId = c.id;
    put(p.defaultDir, data());
    dlgHost_pushFileAnswer(u"kept.txt");
    WChar chosen[MAXFILELENGTH];
    ASSERT_EQ(mdlDialog_fileOpenExt(chosen, nullptr, &p, 0), 0);
    RscFileHandle h = nullptr;
    WChar name[MAXFILELENGTH] = u"";
    // The name is looked up only if the preference file opens; failing at either step counts as
    // not remembered.
    const bool found = mdlDialog_userPrefFileOpen(&h, USERPREF_OPEN_Read) == 0 &&
                       mdlUserPrefs_getFileName(name, MAXFILELENGTH, h, c.id) == 0;
    if (h) mdlResource_closeFile(h);
    EXPECT_EQ(found, c.remembered);
    if (c.remembered) {
      EXPECT_EQ(std::u16string(name), data() + u"kept.txt");
    }
  }
}

TEST_F(FileDialogTest, TheConsoleShowsTheRequestAndReadsAName) {
  struct Case {
    const char* input;
    int status;
    std::u16string chosen;
  };
  // The blanks around the name are trimmed off, while its non-ASCII letters must survive the
  // conversion from the console's bytes. A blank line and the end of the input both cancel.
  const Case cases[] = {{"  Grüße.dsn \n", 0, data() + u"Grüße.dsn"}, {"\n", 1, u""}, {"", 1, u""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    dlgHost_reset();
    std::string input = c.input;
    // The size takes in the terminator, so the stream is not of length zero even for the empty
    // input.
    FILE* in = fmemopen(input.data(), input.size() + 1, "r");
    char* printed = nullptr;
    size_t printedSize = 0;
    FILE* out = open_memstream(&printed, &printedSize);
    ASSERT_TRUE(in && out);
    // Consumes the terminator, the only byte of this stream, so that the dialog's read meets the
    // end of the input at once.
    if (input.empty()) std::fgetc(in);  // at the end of the input
    // Streams set this way are asked although they are no terminal; plain piped stdin would be
    // answered with the default.
    dlgHost_setConsoleStreams(in, out);
    dlgHost_setMode(DLGHOST_MODE_CONSOLE);
    FileOpenParams p{};
    p.openMode = FILEOPEN_MODE_Open;
    put(p.title, u"Open Thing");
    put(p.filterString, u"*.dsn,DSN [*.dsn]");
    put(p.defaultDir, data());
    put(p.defaultName, u"old.dsn");
    WChar chosen[MAXFILELENGTH] = u"";
    EXPECT_EQ(mdlDialog_fileOpenExt(chosen, nullptr, &p, 0), c.status);
    EXPECT_EQ(std::u16string(chosen), c.chosen);
    std::fclose(in);
    // The memory stream's buffer and size are dependable only after a flush or close, so this
    // comes before they are read; the buffer is then the caller's to free.
    std::fclose(out);
    std::string shown(printed, printedSize);
    std::free(printed);
    EXPECT_NE(shown.find("[Open] Open Thing\nFolder: " + dir_.path() + "/data/\nFilter: *.dsn,DSN [*.dsn]\nName [old.dsn]"),
              std::string::npos)
        << shown;
    EXPECT_EQ(dlgHost_unansweredFileRequestCount(), 0);
  }
}

TEST_F(FileDialogTest, TheFileListEditorInFolderModeGivesOneFolder) {
  // Answers are used first in, first out, so the first turn of the loop gets "sub" and the second
  // the cancel.
  dlgHost_pushFileAnswer(u"sub");
  dlgHost_pushFileAnswer(nullptr);
  for (int answer : {FILELIST_ACTION_OK, FILELIST_ACTION_CANCEL}) {
    SCOPED_TRACE(answer);
    int action = 0;
    // The filter is passed on purpose: folder mode drops it, as the record's empty filter text
    // shows below.
    StringListP list = mdlFileList_edit(&action, data().c_str(), u"*.x", u"Pick a folder", u"Directory",
                                        FILELISTATTR_DIRECTORIES);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(action, answer);
    ASSERT_EQ(mdlStringList_size(list), answer == FILELIST_ACTION_OK ? 1 : 0);
    if (answer == FILELIST_ACTION_OK) {
      WCharCP text = nullptr;
      ASSERT_EQ(mdlStringList_getMember(&text, nullptr, list, 0), 0);
      EXPECT_EQ(std::u16string(text), data() + u"sub");
    }
    // The list belongs to the caller even after a cancel, when it is empty rather than null.
    mdlStringList_destroy(list);
  }
  // The first turn's record, still readable after the second request because records are only
  // appended. The file-list editor's list title is kept in its default-filter field.
  DlgHostFileRequest r = request(0);
  EXPECT_EQ(r.kind, DLGHOST_FILE_FOLDER);
  EXPECT_EQ(std::u16string(r.title), u"Pick a folder");
  EXPECT_EQ(std::u16string(r.defaultFilter), u"Directory");
  EXPECT_EQ(std::u16string(r.filterString), u"") << "folders are not filtered";
  EXPECT_EQ(std::u16string(r.folder), data());
}

// Null arguments are refused before the request is answered, so no record is made and no queued
// answer would be used up.
TEST_F(FileDialogTest, MissingArgumentsAskNothing) {
  FileOpenParams p{};
  WChar chosen[MAXFILELENGTH];
  EXPECT_EQ(mdlDialog_fileOpenExt(nullptr, nullptr, &p, 0), kError);
  EXPECT_EQ(mdlDialog_fileOpenExt(chosen, nullptr, nullptr, 0), kError);
  EXPECT_EQ(dlgHost_fileRequestCount(), 0);
}

}  // namespace
