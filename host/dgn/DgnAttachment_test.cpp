// Reference attachments over real files on disk: nesting, the model-reference walk with its
// options and depths, parameters, display names, levels found through references, placement.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "host/dgn/DgnFile.h"
#include "host/dgn/mdlElementGeometry.h"
#include "host/dgn/mdlLevel.h"
#include "host/dgn/mdlModelRef.h"
#include "host/dgn/mdlReference.h"
#include "host/testing/DgnFixture.h"

namespace {

// Gives the root a fixed marker because the logical name is a parameter of attachments only. The
// buffer starts zeroed, so if the read fails the test records a failure and gets an empty name
// instead of stray characters.
std::u16string logical(DgnModelRefP ref) {
  WChar buf[64] = {};
  if (!mdlModelRef_isReference(ref)) return u"<root>";
  EXPECT_EQ(mdlRefFile_getStringParameters(buf, 64, REFERENCE_LOGICAL, ref), DGN_SUCCESS);
  return buf;
}

// Collects names in visiting order, so comparing the result checks order and nesting as well as
// membership. The iterator belongs to this function, and freeing it also has to null the caller's
// pointer.
std::vector<std::u16string> walk(DgnModelRefP from, int options, int depth) {
  ModelRefIteratorP it = nullptr;
  EXPECT_EQ(mdlModelRefIterator_create(&it, from, options, depth), DGN_SUCCESS);
  std::vector<std::u16string> names;
  for (DgnModelRefP r = mdlModelRefIterator_getFirst(it); r; r = mdlModelRefIterator_getNext(it))
    names.push_back(logical(r));
  mdlModelRefIterator_free(&it);
  EXPECT_EQ(it, nullptr);
  return names;
}

// Each test gets its own files on disk and its own session. Mid and Hidden hang directly from the
// master model, and Deep hangs from Mid.
class AttachmentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    set = dgnTest::writeReferenceSet(dgnTest::tempDir());
    // A failed assertion here ends SetUp, and the framework then skips the test body, so tests can
    // use master without a null check.
    ASSERT_EQ(mdlSystem_newDesignFile(dgnTest::wide(set.master).c_str()), DGN_SUCCESS);
    master = mdlModelRef_getActive();
  }
  // Ends the session that the model references belong to, so no reference may be carried from one
  // test to the next.
  void TearDown() override { dgnHost_resetSession(); }
  // Searches all nesting levels below master, hidden attachments included, and returns the first
  // match or null. The pointer outlives the iterator because attachments are owned by the sets of
  // their parents, not by the walk.
  DgnModelRefP byLogical(std::u16string const& name) {
    ModelRefIteratorP it = nullptr;
    mdlModelRefIterator_create(&it, master, MODELREF_ITERATE_References | MODELREF_ITERATE_NonDisplayed, -1);
    DgnModelRefP found = nullptr;
    for (DgnModelRefP r = mdlModelRefIterator_getFirst(it); r && !found; r = mdlModelRefIterator_getNext(it))
      if (logical(r) == name) found = r;
    mdlModelRefIterator_free(&it);
    return found;
  }
  dgnTest::ReferenceSet set;
  DgnModelRefP master = nullptr;
};

TEST_F(AttachmentTest, WalkOrderFollowsOptionBitsAndDepth) {
  using V = std::vector<std::u16string>;
  // The bits are independent: root adds the starting reference, refs the displayed attachments and
  // hidden those switched off. That is why hidden alone yields just Hidden, without Mid or Deep.
  int const root = MODELREF_ITERATE_Root, refs = MODELREF_ITERATE_References, hidden = MODELREF_ITERATE_NonDisplayed;
  struct Case {
    int options, depth;
    V expected;
  } const cases[] = {
      {root, 0, {u"<root>"}},
      {root | refs, -1, {u"<root>", u"Mid", u"Deep"}},
      {refs, -1, {u"Mid", u"Deep"}},
      {root | refs | hidden, -1, {u"<root>", u"Mid", u"Deep", u"Hidden"}},
      {refs | hidden, -1, {u"Mid", u"Deep", u"Hidden"}},
      {refs | hidden, 0, {u"Mid", u"Hidden"}},   // direct attachments only
      {refs | hidden, 1, {u"Mid", u"Deep", u"Hidden"}},
      {hidden, -1, {u"Hidden"}},
  };
  // The failure message prints options and depth, which together identify the row of the table.
  for (auto const& c : cases) EXPECT_EQ(walk(master, c.options, c.depth), c.expected) << c.options << "/" << c.depth;

  // A walk started at an attachment counts its depth from there.
  EXPECT_EQ(walk(byLogical(u"Mid"), root | refs, 0), (V{u"Mid", u"Deep"}));
}

TEST_F(AttachmentTest, AttachmentsResolveToTheirFilesAndModels) {
  DgnModelRefP mid = byLogical(u"Mid"), deep = byLogical(u"Deep"), hiddenRef = byLogical(u"Hidden");
  // Stops the test before a null reference reaches the calls below.
  ASSERT_TRUE(mid && deep && hiddenRef);
  EXPECT_TRUE(mdlModelRef_isReference(mid));
  EXPECT_TRUE(mdlModelRef_isReadOnly(mid));
  EXPECT_EQ(mdlModelRef_getParent(mid), master);
  EXPECT_EQ(mdlModelRef_getParent(deep), mid);
  // Mid is a direct attachment at level 1, so Deep, one step further down, is at 2.
  EXPECT_EQ(mdlModelRef_getNestDepth(deep), 2);
  // Counts direct attachments only: Mid and Hidden, but not Deep, which belongs to Mid.
  EXPECT_EQ(mdlRefFile_getCount(master), 2);
  // The index starts at 0 and yields the very object the walk returned, because synchronising a
  // set keeps existing attachments. Index 2 equals the count and is therefore the first one out of
  // range.
  EXPECT_EQ(mdlRefFile_getByIndex(master, 0), mid);
  EXPECT_EQ(mdlRefFile_getByIndex(master, 2), nullptr);

  // Deep and Hidden show the same model of the same file, loaded once.
  EXPECT_TRUE(mdlModelRef_areSame(deep, hiddenRef));
  EXPECT_NE(mdlModelRef_getDgnFile(deep), mdlModelRef_getDgnFile(master));
  EXPECT_EQ(mdlModelRef_getEof(deep), 2u) << "the control element and one line";

  WChar buf[600];
  struct Str {
    int param;
    std::u16string expected;
  } const strings[] = {{REFERENCE_FILENAME, u"middle.dgn"},
                       {REFERENCE_LOGICAL, u"Mid"},
                       {REFERENCE_MODELNAME, u"Default"},
                       {REFERENCE_FULLFILENAME, dgnTest::wide(set.middle)},
                       {REFERENCE_FOUNDFILENAME, dgnTest::wide(set.middle)}};
  // The buffer is shared by all rows, so a failed read must stop the test; otherwise the
  // comparison would look at the previous row's text.
  for (auto const& s : strings) {
    ASSERT_EQ(mdlRefFile_getStringParameters(buf, 600, s.param, mid), DGN_SUCCESS) << s.param;
    EXPECT_EQ(std::u16string(buf), s.expected) << s.param;
  }
  // The starting values differ from the expected results, here 2 and 0, so a call that reports
  // success without writing its output still fails the test. The scale and display checks below
  // start from wrong values for the same reason.
  Int32 id = 0, method = -1;
  EXPECT_EQ(mdlRefFile_getIntegerParameters(&id, REFERENCE_ATTACHMENTID, hiddenRef), DGN_SUCCESS);
  EXPECT_EQ(id, 2);
  EXPECT_EQ(mdlRefFile_getIntegerParameters(&method, REFERENCE_ATTACHMETHOD, mid), DGN_SUCCESS);
  EXPECT_EQ(method, 0);
  double scale = 0;
  EXPECT_EQ(mdlRefFile_getDoubleParameters(&scale, REFERENCE_SCALE, mid), DGN_SUCCESS);
  EXPECT_EQ(scale, 1.0);
  BoolInt displayed = true;
  EXPECT_EQ(mdlRefFile_getBooleanParameters(&displayed, REFERENCE_DISPLAY, hiddenRef), DGN_SUCCESS);
  EXPECT_FALSE(displayed);

  // A number of the wrong kind, a root model or a missing output is refused.
  EXPECT_EQ(mdlRefFile_getIntegerParameters(&id, REFERENCE_LOGICAL, mid), DGN_ERROR);
  EXPECT_EQ(mdlRefFile_getStringParameters(buf, 600, REFERENCE_LOGICAL, master), DGN_ERROR);
  EXPECT_EQ(mdlRefFile_getDoubleParameters(nullptr, REFERENCE_SCALE, mid), DGN_ERROR);
}

// A root has no logical name, so its text begins with the file name, and a null separator gives a
// comma and a space. For an attachment the logical name comes first and the caller's separator is
// used throughout.
TEST_F(AttachmentTest, DisplayNamesPutTheLogicalNameFirst) {
  WChar buf[864];
  ASSERT_EQ(mdlModelRef_getDisplayName(master, buf, 864, nullptr), DGN_SUCCESS);
  EXPECT_EQ(std::u16string(buf), u"master.dgn, Default");
  ASSERT_EQ(mdlModelRef_getDisplayName(byLogical(u"Deep"), buf, 864, u" | "), DGN_SUCCESS);
  EXPECT_EQ(std::u16string(buf), u"Deep | deep.dgn | Default");
  // Room for 5 characters includes the terminator, which leaves four of "master.dgn". Truncation
  // still counts as success.
  EXPECT_EQ(mdlModelRef_getDisplayName(master, buf, 5, nullptr), DGN_SUCCESS);
  EXPECT_EQ(std::u16string(buf), u"mast") << "truncated to the room";
}

TEST_F(AttachmentTest, LevelsOfAReferenceAreOnlyInItsOwnCache) {
  LevelId id = 0;
  // A level that exists only in a referenced file must not be found through the master, even
  // though the attachment is loaded.
  EXPECT_EQ(mdlLevel_getIdFromName(&id, master, u"DeepOnly"), DGN_LEVEL_NOT_FOUND);
  DgnModelRefP deep = byLogical(u"Deep");
  // The lookup is given other capitals than the stored name DeepOnly and must still match.
  LevelHandle h = mdlLevelCache_getLevelByName(mdlModelRef_getLevelCache(deep), u"deeponly", false);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(mdlLevelHandle_getCode(h), 30u);
  EXPECT_EQ(mdlLevelCache_getDgnFile(mdlModelRef_getLevelCache(deep)), mdlModelRef_getDgnFile(deep));
  EXPECT_TRUE(mdlLevel_isUsedInModel(deep, mdlLevelHandle_getId(h)));
  // Code 31 exists in the file but no element of the model lies on it, whereas code 30 above is in
  // use.
  LevelHandle unused = mdlLevelCache_getLevelByCode(mdlModelRef_getLevelCache(deep), 31, false);
  EXPECT_FALSE(mdlLevel_isUsedInModel(deep, mdlLevelHandle_getId(unused)));
  // The reference's file is read-only: its levels cannot change.
  EXPECT_EQ(mdlLevel_create(deep, u"New", &id, -1), DGN_READ_ONLY);
}

TEST_F(AttachmentTest, AttachDetachAndParametersChangeTheMasterRecord) {
  DgnModelRefP att = nullptr;
  ASSERT_EQ(mdlRefFile_attach(&att, master, dgnTest::wide(set.deep).c_str(), nullptr, u"Extra", nullptr, 2.0, 0),
            DGN_SUCCESS);
  ASSERT_NE(att, nullptr);
  EXPECT_EQ(mdlRefFile_getCount(master), 3);
  Int32 id = 0;
  // Mid and Hidden hold ids 1 and 2, so the new record receives 3.
  mdlRefFile_getIntegerParameters(&id, REFERENCE_ATTACHMENTID, att);
  EXPECT_EQ(id, 3) << "the next attachment id of the file";
  BoolInt off = false;
  EXPECT_EQ(mdlRefFile_setParameters(&off, REFERENCE_DISPLAY, att), DGN_SUCCESS);
  // Switching the display off changes the record, and the next walk sees it at once because
  // attachments look their record up on each use. Extra follows Hidden, as its record was added
  // later.
  EXPECT_EQ(walk(master, MODELREF_ITERATE_NonDisplayed, -1), (std::vector<std::u16string>{u"Hidden", u"Extra"}));
  // A negative scale is refused.
  double bad = -1;
  EXPECT_EQ(mdlRefFile_setParameters(&bad, REFERENCE_SCALE, att), DGN_ERROR);
  EXPECT_TRUE(mdlSystem_getActiveDgnFile()->IsDirty());

  // A nested attachment's record belongs to a read-only reference file.
  EXPECT_EQ(mdlRefFile_setParameters(&off, REFERENCE_DISPLAY, byLogical(u"Deep")), DGN_READ_ONLY);
  EXPECT_EQ(mdlRefFile_detach(byLogical(u"Deep")), DGN_ERROR) << "only direct attachments detach";

  // Detaching removes the record, and the attachment object is dropped when the set is next
  // synchronised, so att must not be used after this point.
  EXPECT_EQ(mdlRefFile_detach(att), DGN_SUCCESS);
  EXPECT_EQ(mdlRefFile_getCount(master), 2);
  EXPECT_EQ(mdlRefFile_attach(nullptr, byLogical(u"Mid"), u"x.dgn", nullptr, nullptr, nullptr, 1, 0), DGN_ERROR);
}

TEST_F(AttachmentTest, MissingFilesAndCyclesAreSafe) {
  // deep.dgn attaching master.dgn would nest master inside itself; a missing file still attaches.
  dgnTest::FileBuilder cyc(dgnTest::wide(set.deep).c_str());
  // Resolved beside deep.dgn, this name gives the path of the root file, so no attachment is made
  // for the record.
  cyc.Reference(u"master.dgn", nullptr, u"Back", 5);
  cyc.Reference(u"nowhere.dgn", nullptr, u"Lost", 5);
  ASSERT_EQ(cyc.Write(set.deep), DGN_SUCCESS);
  // The root file keeps each reference file it has loaded, so the rewritten deep.dgn is only read
  // after the session is reset and master opened again. The reset also ends the old model
  // reference, hence the new assignment to master.
  dgnHost_resetSession();
  ASSERT_EQ(mdlSystem_newDesignFile(dgnTest::wide(set.master).c_str()), DGN_SUCCESS);
  master = mdlModelRef_getActive();
  // Mid has nest depth 1: deep.dgn's own attachments lie beyond it. Hidden (depth 0) shows none.
  EXPECT_EQ(walk(master, MODELREF_ITERATE_References | MODELREF_ITERATE_NonDisplayed, -1),
            (std::vector<std::u16string>{u"Mid", u"Deep", u"Hidden"}));

  DgnModelRefP att = nullptr;
  // With a nest depth of 3 the attachments of deep.dgn come within reach, unlike under Mid, where
  // Deep has no depth left.
  ASSERT_EQ(mdlRefFile_attach(&att, master, u"deep.dgn", nullptr, u"Deeper", nullptr, 1, 3), DGN_SUCCESS);
  EXPECT_EQ(walk(att, MODELREF_ITERATE_Root | MODELREF_ITERATE_References, -1),
            (std::vector<std::u16string>{u"Deeper", u"Lost"}))
      << "master.dgn is not attached inside itself";
  // Lost is the second record in the file but has index 0, because the index counts attachments
  // and the refused Back has none.
  DgnModelRefP lost = mdlRefFile_getByIndex(att, 0);
  EXPECT_EQ(mdlModelRef_getDgnModel(lost), nullptr);
  BoolInt notFound = false;
  mdlRefFile_getBooleanParameters(&notFound, REFERENCE_FILENOTFOUND, lost);
  EXPECT_TRUE(notFound);
  WChar buf[300];
  // A file that was not found is reported as success with an empty path, not as an error.
  ASSERT_EQ(mdlRefFile_getStringParameters(buf, 300, REFERENCE_FOUNDFILENAME, lost), DGN_SUCCESS);
  EXPECT_EQ(std::u16string(buf), u"");
  EXPECT_EQ(mdlModelRef_getLevelCache(lost), nullptr);
  EXPECT_EQ(mdlRefFile_getCount(lost), 0);
}

TEST_F(AttachmentTest, ReadingIntoRootCoordinatesAppliesEveryPlacement) {
  DgnFile& f = *mdlSystem_getActiveDgnFile();
  DgnReferenceRecord& mid = f.Tables().references[0];
  // Editing the record directly is enough: placement is read from it when needed, so nothing has
  // to be reloaded.
  mid.scale = 2;
  mid.masterOrigin = {100, 0, 0};
  // Maps (x, y) to (-y, x), which is counter-clockwise.
  mid.rotation = {{{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}};   // a quarter turn

  DgnModelRefP midRef = byLogical(u"Mid");
  MSElementDescrP d = nullptr;
  ASSERT_GT(mdlElmdscr_readToMaster(&d, 1, midRef, false, nullptr), 0);
  // middle.dgn's line (0,0)-(10,0): turned to (0,0)-(0,10), doubled, moved by 100 in x.
  DPoint3d const* p = &reinterpret_cast<MSLine3d const*>(&d->el)->start;
  // The start point is the origin, which rotation and scale leave at exactly 0, so this can be
  // compared without a tolerance.
  EXPECT_EQ(p[0].x, 100);
  EXPECT_NEAR(p[1].x, 100, 1e-9);
  EXPECT_NEAR(p[1].y, 20, 1e-9);
  // The stored range has to be transformed along with the points: its high y becomes 20, the
  // turned and doubled length of the line.
  EXPECT_NEAR(d->el.hdr.dhdr.range.high.y, 20, 1e-9);
  mdlElmdscr_freeAll(&d);

  Transform t;
  ASSERT_EQ(mdlRefFile_getTransformToRoot(&t, byLogical(u"Deep")), DGN_SUCCESS);
  // The turn gives (-5, 5), the scale (-10, 10) and the shift (90, 10). Shifting before scaling
  // would give x = 190, so the result also proves the order of the steps.
  DPoint3d q{5, 5, 0};   // deep.dgn's point, placed by Deep (identity) and then by Mid
  mdlTMatrix_transformPoint(&q, &t);
  EXPECT_NEAR(q.x, 90, 1e-9);
  EXPECT_NEAR(q.y, 10, 1e-9);
}

}  // namespace
