// Names of design files and models: display names, file and model names, lists of files.
#include <gtest/gtest.h>

#include <string>

#include "qvDgnFile/qvDgnFile.h"
#include "qvDgnFile/qvDgnFileTesting.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

namespace {

using qvTest::NestedReferences;

std::u16string displayName(WCharCP file, WCharCP model, WCharCP logical, WCharCP separator, bool fullPath) {
  // The buffer starts with a marker, so a call that succeeds without writing shows up as
  // "untouched". The case with a null file depends on this.
  WChar out[QVDGNFILE_DISPLAYNAME_SIZE] = u"untouched";
  EXPECT_EQ(qvDgnFile_buildDisplayName(out, file, model, logical, separator, fullPath), 0);
  return out;
}

// Building and parsing are checked in one test because the parser must undo the default form of
// the builder: one, two or three members in the same order.
TEST(qvDgnFileName, DisplayNamesAreBuiltAndParsed) {
  // The third case shows that a logical name without a model is dropped, the fifth that an empty
  // logical name adds no member.
  struct Build {
    WCharCP file, model, logical, separator;
    bool fullPath;
    WCharCP expected;
  } builds[] = {
      {u"C:\\work\\a.dgn", u"Design", nullptr, nullptr, false, u"a.dgn, Design"},
      {u"C:\\work\\a.dgn", u"Design", nullptr, nullptr, true, u"C:\\work\\a.dgn, Design"},
      {u"C:\\work\\a.dgn", u"", u"Ref1", nullptr, false, u"a.dgn"},
      {u"/plans/a.dgn", u"Design", u"Ref1", nullptr, false, u"Ref1, a.dgn, Design"},
      {u"a.dgn", u"Design", u"", u" | ", false, u"a.dgn | Design"},
      {u"a.dgn", u"Design", nullptr, u"--------long", false, u"a.dgn-------Design"},   // 7 characters kept
      {nullptr, u"Design", nullptr, nullptr, false, u"untouched"},
  };
  for (Build const& b : builds) EXPECT_EQ(displayName(b.file, b.model, b.logical, b.separator, b.fullPath), b.expected);

  // Blanks and tabs round the members are expected to vanish. The last case is cut to 20
  // characters, the most a logical name buffer holds beside its terminator.
  struct Parse {
    WCharCP text;
    int status;
    WCharCP file, model, logical;
  } parses[] = {
      {u"Ref1 , a.dgn , Sheet", 0, u"a.dgn", u"Sheet", u"Ref1"},
      {u"a.dgn", 0, u"a.dgn", u"", u""},
      {u"\ta.dgn,\tDesign ", 0, u"a.dgn", u"Design", u""},
      {u"", kError, u"", u"", u""},
      {u"ALogicalNameLongerThanTwenty, a.dgn, M", 0, u"a.dgn", u"M", u"ALogicalNameLongerTh"},
  };
  for (Parse const& p : parses) {
    // Each buffer starts as "x", so an output that parsing forgets to clear is caught, also in the
    // case that returns an error.
    WChar file[QVDGNFILE_FILE_SIZE] = u"x", model[QVDGNFILE_NAME_SIZE] = u"x", logical[QVDGNFILE_LOGICAL_SIZE] = u"x";
    EXPECT_EQ(qvDgnFile_parseDisplayName(p.text, file, model, logical), p.status);
    EXPECT_EQ(std::u16string(file), p.file);
    EXPECT_EQ(std::u16string(model), p.model);
    EXPECT_EQ(std::u16string(logical), p.logical);
  }
  // Null outputs must be accepted together with null text; the call has nothing to clear and just
  // reports the error.
  EXPECT_EQ(qvDgnFile_parseDisplayName(nullptr, nullptr, nullptr, nullptr), kError);

  WChar file[QVDGNFILE_FILE_SIZE], model[QVDGNFILE_NAME_SIZE];
  // Only outer blanks go; the one inside "Sheet 2" belongs to the name.
  EXPECT_EQ(qvDgnFile_splitFileNameModelName(u" a.dgn , Sheet 2 ", file, model), 0);
  EXPECT_EQ(std::u16string(file), u"a.dgn");
  EXPECT_EQ(std::u16string(model), u"Sheet 2");
  // The buffers are reused on purpose: model still holds "Sheet 2", so the empty result below
  // proves that it was cleared.
  EXPECT_EQ(qvDgnFile_splitFileNameModelName(u"b.dgn", file, model), 0);
  EXPECT_EQ(std::u16string(file), u"b.dgn");
  EXPECT_EQ(std::u16string(model), u"");
  EXPECT_EQ(qvDgnFile_splitFileNameModelName(nullptr, file, model), kError);
}

// Each case pairs one text with one list, covering plain entries, entries with a model, quoting
// and the special treatment of store names.
TEST(qvDgnFileName, FileAndModelListsMatchWithWildcards) {
  // In the fourth case the quoted ";" must not split its entry, and the match comes only from the
  // third entry, "A.DGN", which also shows that case is ignored. In the sixth, the empty file part
  // of ",Sheet" accepts any file.
  struct Case {
    WCharCP text, list;
    bool found;
  } cases[] = {
      {u"a.dgn", u"*.dgn", true},
      {u"a.dgn", u"a.dgn,Default", true},
      {u"a.dgn", u"a.dgn,Sheet", false},
      {u"a.dgn", u"b.dgn; \"x;y.dgn\" ;A.DGN", true},
      {u"a.dgn,Sheet", u"a.dgn,Sh*", true},
      {u"a.dgn,Sheet", u",Sheet", true},
      {u"a.dgn,Sheet", u"b.dgn,Sheet", false},
      {u"a.dgn,Sheet", u"a.dgn,Default", false},
      {u"C:\\plans\\a.dgn", u"a.dgn", false},                  // a full local path matches whole paths only
      {u"C:\\plans\\a.dgn", u"C:\\plans\\*.dgn", true},
      {u"pw:\\\\store\\plans\\a.dgn", u"a.dgn", true},          // a store name is matched by name and extension
      {u"x;y.dgn", u"\"x;y.dgn\"", true},
      {u"a.dgn", u"", false},
  };
  // The failure message narrows the text unit by unit, which reads correctly only because the
  // cases are plain ASCII.
  for (Case const& c : cases)
    EXPECT_EQ(qvDgnFile_isFileNameModelNameInList(c.text, c.list, QVSTRING_WILDCARD_Simple), c.found)
        << std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text)) << " in "
        << std::string(c.list, c.list + std::char_traits<char16_t>::length(c.list));
  // At the exact level "*" is an ordinary character, so the pattern that matched above no longer
  // does.
  EXPECT_FALSE(qvDgnFile_isFileNameModelNameInList(u"a.dgn", u"*.dgn", QVSTRING_WILDCARD_Exact));
  EXPECT_FALSE(qvDgnFile_isFileNameModelNameInList(nullptr, u"*.dgn", QVSTRING_WILDCARD_Simple));
  EXPECT_FALSE(qvDgnFile_isFileNameModelNameInList(u"a.dgn", nullptr, QVSTRING_WILDCARD_Simple));
}

// Runs against real files written by the fixture, so the expected names come from the attachments:
// ref1.dgn is attached to the master as "Ref1", and ref2.dgn to ref1 as "Ref2".
TEST(qvDgnFileName, NamesOfModelsAndReferences) {
  NestedReferences f = qvTest::buildNestedReferences();
  std::u16string masterPath = dgnTest::wide(f.dir + "/master.dgn");
  WChar out[QVDGNFILE_DISPLAYNAME_SIZE];
  // The logical name is asked for here, but the master is no reference and so shows only file and
  // model.
  ASSERT_EQ(qvDgnFile_getDisplayName(out, f.master, false, true), 0);
  EXPECT_EQ(std::u16string(out), u"master.dgn, Default");
  // The nested reference shows its own logical name, not the chain of attachments that leads to
  // it.
  ASSERT_EQ(qvDgnFile_getDisplayName(out, f.ref2, false, true), 0);
  EXPECT_EQ(std::u16string(out), u"Ref2, ref2.dgn, Default");
  ASSERT_EQ(qvDgnFile_getDisplayName(out, f.ref2, false, false), 0);
  EXPECT_EQ(std::u16string(out), u"ref2.dgn, Default");
  ASSERT_EQ(qvDgnFile_getDisplayName(out, f.master, true, false), 0);
  EXPECT_EQ(std::u16string(out), masterPath + u", Default");
  EXPECT_EQ(qvDgnFile_getDisplayName(out, nullptr, false, false), kError);

  WChar file[QVDGNFILE_FILE_SIZE], model[QVDGNFILE_NAME_SIZE];
  // The attachment was made with a bare file name, so that comes back without a folder, although
  // the file was opened from the test folder.
  ASSERT_EQ(qvDgnFile_getFileNameFromModel(file, f.ref1), 0);
  EXPECT_EQ(std::u16string(file), u"ref1.dgn");   // as attached
  ASSERT_EQ(qvDgnFile_getFileNameAndModelName(file, model, f.master), 0);
  EXPECT_EQ(std::u16string(file), masterPath);
  EXPECT_EQ(std::u16string(model), u"Default");
  EXPECT_EQ(qvDgnFile_getFileNameFromModel(nullptr, f.master), kError);
  EXPECT_EQ(qvDgnFile_getFileNameFromModel(file, nullptr), kError);
  // The same reference asked through its file object gives the full path, in contrast to the name
  // as attached above.
  ASSERT_EQ(qvDgnFile_getFileNameFromDgnFileObjP(file, mdlModelRef_getDgnFile(f.ref1)), 0);
  EXPECT_EQ(std::u16string(file), dgnTest::wide(f.dir + "/ref1.dgn"));

  ASSERT_EQ(qvDgnFile_getModelNameBySlot(out, f.master), 0);
  EXPECT_EQ(std::u16string(out), u"the master model");
  // The quoted part is the host's own display name, which includes the logical name.
  ASSERT_EQ(qvDgnFile_getModelNameBySlot(out, f.ref1), 0);
  EXPECT_EQ(std::u16string(out), u"reference model 'Ref1, ref1.dgn, Default'");
  EXPECT_EQ(qvDgnFile_getModelNameBySlot(out, nullptr), kError);

  // The fixture leaves master.dgn active, and these calls depend on that.
  ASSERT_EQ(qvDgnFile_getActiveDgnName(file, false), 0);
  EXPECT_EQ(std::u16string(file), u"master.dgn");
  ASSERT_EQ(qvDgnFile_getActiveDgnName(file, true), 0);
  EXPECT_EQ(std::u16string(file), masterPath);

  // The description is set on the open model, not in the file on disk, so the lookup has to go
  // through the live model item. The model buffer is large enough, since the function writes at
  // most a name's size.
  mdlModelRef_getDgnModel(f.master)->SetDescription(u"Ground floor");
  ASSERT_EQ(qvDgnFile_getModelDescription(model, f.master), 0);
  EXPECT_EQ(std::u16string(model), u"Ground floor");
}

// A whole path must match completely, while a bare name needs its extension: "master" alone is
// refused, and so is the right name in another folder.
TEST(qvDgnFileName, TheActiveFileIsRecognisedByFullNameOrByNameAndExtension) {
  NestedReferences f = qvTest::buildNestedReferences();
  std::u16string masterPath = dgnTest::wide(f.dir + "/master.dgn");
  // The file is an owned string because the master's path is known only at run time; the call
  // below borrows its characters.
  struct Case {
    std::u16string file;
    WCharCP model;
    bool active;
  } cases[] = {
      {masterPath, nullptr, true},  {u"MASTER.DGN", nullptr, true}, {u"master.dgn", u"default", true},
      {u"master.dgn", u"", true},   {u"master.dgn", u"Sheet", false}, {u"C:\\other\\master.dgn", nullptr, false},
      {u"master", nullptr, false},  {u"ref1.dgn", nullptr, false},
  };
  for (Case const& c : cases)
    EXPECT_EQ(qvDgnFile_isActive(c.file.c_str(), c.model), c.active)
        << std::string(c.file.begin(), c.file.end());
  EXPECT_FALSE(qvDgnFile_isActive(nullptr, nullptr));
}

}  // namespace
