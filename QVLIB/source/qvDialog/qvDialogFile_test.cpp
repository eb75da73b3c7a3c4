// File and folder requests over the headless host dialog: the record a request fills, the file
// remembered under a user-preference id, the default extension of a chosen name, cancelled
// requests that leave the caller's buffer as it was, and the folder request.
#include <gtest/gtest.h>

#include <string>

#include "host/dialog/FileDialog.h"
#include "host/dialog/MessageBox.h"
#include "host/dialog/UserPrefs.h"
#include "platform/rt_convert.h"
#include "platform/rt_string.h"
#include "platform/testing/rt_temp_dir.h"
#include "qvDialog/qvDialog.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

namespace {

// Runs the request functions against a scripted host dialog. A test queues an answer with
// dlgHost_pushFileAnswer, makes the request, and then reads back through last() what the host was
// shown. A null answer stands for a cancelled dialog. The order matters: the answer has to be
// queued before the request that consumes it.
std::u16string w(const std::string& s) { return rt::fromUtf8(s); }

class QvDialogFileTest : public ::testing::Test {
 protected:
  // The reset comes first so that answers and records of an earlier test cannot leak in. The
  // preference folder lies in this test's own temporary directory, so remembered files are not
  // shared between tests.
  void SetUp() override {
    dlgHost_reset();
    dlgHost_setUserPrefFolder(w(dir_.path() + "/prefs").c_str());
  }
  void TearDown() override {
    // The count has to be read before the reset below. The preference folder is detached here,
    // while dir_ still exists, because members are destroyed only after TearDown.
    EXPECT_EQ(dlgHost_unansweredFileRequestCount(), 0) << "every request was expected";
    dlgHost_setUserPrefFolder(nullptr);
    dlgHost_reset();
  }
  // The newest request is at count - 1. With no request made the index is -1, the expectation
  // fails and a zeroed record is returned.
  DlgHostFileRequest last() {
    DlgHostFileRequest r{};
    EXPECT_TRUE(dlgHost_getFileRequest(dlgHost_fileRequestCount() - 1, &r));
    return r;
  }
  // Writes the name through the same preference file that takeRememberedName reads. A failing
  // ASSERT leaves only this helper, not the test that called it.
  void rememberUnder(int id, const std::u16string& path) {
    RscFileHandle h = nullptr;
    ASSERT_EQ(mdlDialog_userPrefFileOpen(&h, USERPREF_OPEN_ReadWrite), 0);
    ASSERT_EQ(mdlUserPrefs_setFileName(h, id, path.c_str()), 0);
    mdlResource_closeFile(h);
  }
  std::u16string in(const std::string& name) const { return w(dir_.path() + "/" + name); }

  rt::testing::TempDir dir_;
};

TEST_F(QvDialogFileTest, ASingleFileRequestOffersTheFirstFilterAndTheWholeList) {
  dlgHost_pushFileAnswer(in("chosen.csv").c_str());
  WChar chosen[MAXFILELENGTH] = u"";
  ASSERT_EQ(qvDialog_requestSingleFile(chosen, u"report.csv", u"*.csv, Comma Separated [*.CSV], *.txt, Text [*.TXT]",
                                       u"Export", false, -28038),
            0);
  EXPECT_EQ(std::u16string(chosen), in("chosen.csv"));
  DlgHostFileRequest r = last();
  EXPECT_EQ(r.kind, DLGHOST_FILE_OPEN);
  EXPECT_EQ(r.openMode, 16);
  EXPECT_EQ(r.userPrefId, -28038);
  // fillRequest cuts the default filter at the first comma, while filterString keeps the whole
  // list.
  EXPECT_EQ(std::u16string(r.defaultFilter), u"*.csv");
  EXPECT_EQ(std::u16string(r.filterString), u"*.csv, Comma Separated [*.CSV], *.txt, Text [*.TXT]");
  EXPECT_EQ(std::u16string(r.title), u"Export");
  EXPECT_EQ(std::u16string(r.proposedName), u"report.csv");

  // The answer is a bare name, so the result also shows that the host resolves it against the
  // folder slot: sub/ and x.txt give sub/x.txt.
  dlgHost_pushFileAnswer(u"x.txt");
  ASSERT_EQ(qvDialog_requestSingleFileWithDir(chosen, nullptr, u"*.txt", u"T", in("sub/").c_str(), false, 0), 0);
  EXPECT_EQ(std::u16string(last().folder), in("sub/"));
  EXPECT_EQ(std::u16string(chosen), in("sub/x.txt"));
}

TEST_F(QvDialogFileTest, TheRememberedFileIsWhereARememberingRequestStarts) {
  rememberUnder(-28041, in("last/standard.dsn"));
  struct Case {
    const char* name;
    bool remember;
    int id;
    std::u16string folder, proposed;
  };
  // In the first case the remembered path overrides both the folder and the name of given.dsn. In
  // the other two the folder slot stays empty, so the start comes from the given path.
  const Case cases[] = {
      {"remember flag and id", true, -28041, in("last/"), u"standard.dsn"},
      {"without the flag", false, -28041, in("given/"), u"given.dsn"},
      {"nothing remembered under the id", true, -1, in("given/"), u"given.dsn"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Cancelling keeps the record inspectable and also proves that the buffer is written only
    // after success: it must still read "kept".
    dlgHost_pushFileAnswer(nullptr);
    WChar chosen[MAXFILELENGTH] = u"kept";
    EXPECT_EQ(qvDialog_requestSingleFile(chosen, in("given/given.dsn").c_str(), u"*.dsn", u"T", c.remember, c.id),
              kError);
    EXPECT_EQ(std::u16string(chosen), u"kept");
    EXPECT_EQ(std::u16string(last().folder), c.folder);
    EXPECT_EQ(std::u16string(last().proposedName), c.proposed);
  }
}

TEST_F(QvDialogFileTest, ASavedFileIsRememberedForTheNextRequest) {
  // Two answers for two requests: the first chooses a file, which the host remembers under -246
  // because of the mode word, and the second cancels so that only its starting point is examined.
  dlgHost_pushFileAnswer(in("out/first.csv").c_str());
  dlgHost_pushFileAnswer(nullptr);
  WChar chosen[MAXFILELENGTH];
  ASSERT_EQ(qvDialog_requestSingleFile(chosen, u"", u"*.csv", u"Save", true, -246), 0);
  EXPECT_EQ(qvDialog_requestSingleFile(chosen, u"", u"*.csv", u"Save", true, -246), kError);
  EXPECT_EQ(std::u16string(last().folder), in("out/"));
  EXPECT_EQ(std::u16string(last().proposedName), u"first.csv");
}

TEST_F(QvDialogFileTest, AChosenNameWithoutExtensionGetsThePlainDefaultFiltersExtension) {
  struct Case {
    const char16_t* filter;
    const char16_t* answer;
    std::u16string path;
  };
  // Only the filter's extension counts. "*.dsn" completes "new" to "new.dsn", "*.*" and "*.d?n"
  // hold a wildcard in the extension, an empty filter ends the completion early, and
  // "template.cfg" works without any star.
  const Case cases[] = {
      {u"*.dsn", u"new", in("new.dsn")},
      {u"*.dsn", u"new.txt", in("new.txt")},
      {u"*.*", u"new", in("new")},
      {u"*.d?n", u"new", in("new")},
      {u"", u"new", in("new")},
      {u"template.cfg", u"new", in("new.cfg")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(rt::toUtf8(c.filter));
    FileOpenParams p{};
    p.openMode = 16;
    rt_wcscpy(p.defaultFilter, c.filter);
    WChar path[MAXFILELENGTH];
    rt_wcscpy(path, in("start.dsn").c_str());
    dlgHost_pushFileAnswer(c.answer);
    ASSERT_EQ(qvDialog_requestSingleFileExt(path, &p), 0);
    EXPECT_EQ(std::u16string(path), c.path);
    EXPECT_EQ(std::u16string(last().proposedName), u"start.dsn") << "it starts from the caller's path";
  }
}

TEST_F(QvDialogFileTest, TheModeWordAloneDecidesTheRememberedFileOfAPathRequest) {
  rememberUnder(0, in("zero/kept.dsn"));
  FileOpenParams p{};
  // The id stays 0 on purpose: the path form looks up the remembered file under id 0 as well.
  p.openMode = 4128;  // id 0
  WChar path[MAXFILELENGTH] = u"";
  dlgHost_pushFileAnswer(nullptr);
  EXPECT_EQ(qvDialog_requestSingleFileExt(path, &p), kError);
  EXPECT_EQ(std::u16string(last().folder), in("zero/"));

  // Same mode word and id as above, but qvDialog_requestFileExt also demands a non-zero id, so the
  // folder slot remains empty.
  FileOpenParams q{};
  q.openMode = 4128;
  dlgHost_pushFileAnswer(nullptr);
  EXPECT_EQ(qvDialog_requestFileExt(path, &q), kError);
  EXPECT_EQ(std::u16string(last().folder), u"") << "the record's form needs an id";
  EXPECT_EQ(std::u16string(path), u"");
}

TEST_F(QvDialogFileTest, TheRecordFormRunsTheRecordAsItIs) {
  FileOpenParams p{};
  p.openMode = 16;
  rt_wcscpy(p.defaultDir, in("d/").c_str());
  WChar chosen[MAXFILELENGTH] = u"kept";
  dlgHost_pushFileAnswer(nullptr);
  // This form returns the host's own status, so a cancel is compared with
  // FILEDLG_STATUS_Cancelled.
  EXPECT_EQ(qvDialog_requestFileWithName(chosen, u"a.txt", &p), FILEDLG_STATUS_Cancelled);
  EXPECT_EQ(std::u16string(chosen), u"kept");
  dlgHost_pushFileAnswer(u"b.txt");
  EXPECT_EQ(qvDialog_requestFileWithName(chosen, u"a.txt", &p), 0);
  EXPECT_EQ(std::u16string(chosen), in("d/b.txt"));
  EXPECT_EQ(std::u16string(last().proposedName), u"a.txt");
  EXPECT_EQ(qvDialog_requestFileWithName(nullptr, u"a.txt", &p), kError) << "no path to return is no success";
}

TEST_F(QvDialogFileTest, AFolderRequestGivesTheChosenFolderOrLeavesTheOutput) {
  WChar folder[MAXFILELENGTH] = u"kept";
  dlgHost_pushFileAnswer(nullptr);
  // The last argument is ignored by qvDialog_requestSingleDir; the id has no influence on the
  // result.
  EXPECT_EQ(qvDialog_requestSingleDir(folder, in("").c_str(), u"Quorvex Client Path", -28020), kError);
  EXPECT_EQ(std::u16string(folder), u"kept");
  dlgHost_pushFileAnswer(u"client");
  ASSERT_EQ(qvDialog_requestSingleDir(folder, in("").c_str(), u"Quorvex Client Path", -28020), 0);
  EXPECT_EQ(std::u16string(folder), in("client"));
  DlgHostFileRequest r = last();
  EXPECT_EQ(r.kind, DLGHOST_FILE_FOLDER);
  // For a folder request the headless host reports the list title in the defaultFilter field.
  EXPECT_EQ(std::u16string(r.defaultFilter), u"Directory");
  EXPECT_EQ(std::u16string(r.title), u"Quorvex Client Path");
}

// No answer is queued here. The final count of 0 shows that each call returned before reaching the
// host's dialog.
TEST_F(QvDialogFileTest, MissingOutputsAskNothing) {
  FileOpenParams p{};
  WChar path[MAXFILELENGTH];
  EXPECT_EQ(qvDialog_requestSingleFile(nullptr, u"a", u"*.a", u"t", false, 0), kError);
  EXPECT_EQ(qvDialog_requestSingleFileWithDir(nullptr, u"a", u"*.a", u"t", u"/", false, 0), kError);
  EXPECT_EQ(qvDialog_requestFileExt(nullptr, &p), kError);
  EXPECT_EQ(qvDialog_requestSingleFileExt(path, nullptr), kError);
  EXPECT_EQ(qvDialog_requestSingleDir(nullptr, u"/", u"t", 0), kError);
  EXPECT_EQ(dlgHost_fileRequestCount(), 0);
}

}  // namespace
