// Annotation scale of cells through the transaction (one undo step per change), clip tests of
// elements and cells with and without overlap, and the view flags switched for clip tests.
#include "qvClip/qvClip.h"

#include <gtest/gtest.h>

#include <memory>

#include "host/dgn/DgnModel.h"
#include "host/dgn/mdlElement.h"
#include "host/dgn/mdlModelRef.h"
#include "host/dgn/mdlReference.h"
#include "host/dgn/mdlUndo.h"
#include "host/geom/mdlView.h"
#include "host/testing/DgnFixture.h"
#include "host/ui/mdlClip.h"
#include "host/xattr/ElementHandle.h"

namespace {

// Checks the cell annotation scale, the clip tests and the view-flag switch by calling them and
// then reading the host's state back. Drawing builds and activates a small file whose elements lie
// inside or across the square from (0,0) to (10,10) used as the clip, and it keeps file positions
// from which references and descriptors are fetched later. The annotation tests compare scale and
// flag after writes, undo and redo, so the order of their calls matters. The view test depends on
// order too: a switch saves the flags that the next restore brings back.
struct Drawing {
  UInt32 cell = 0, line = 0, crossing = 0, insideCell = 0, partCell = 0;
  DgnModel* model = nullptr;
  Drawing() {
    dgnTest::FileBuilder fb(u"annot.dgn");
    auto m = fb.Model();
    auto c = m.Cell(u"TAG", {1, 1, 0});
    c.Line({1, 1, 0}, {2, 2, 0});
    cell = c.Add();
    line = m.Line({2, 2, 0}, {3, 3, 0});
    // Runs from x = 5 to x = 15, so it leaves the clip square at x = 10.
    crossing = m.Line({5, 5, 0}, {15, 5, 0});
    auto in = m.Cell(u"IN", {1, 1, 0});
    in.Line({1, 1, 0}, {2, 1, 0}).Arc({5, 5, 0}, 1, 0, 3);
    insideCell = in.Add();
    auto part = m.Cell(u"PART", {1, 1, 0});
    // The first line is wholly inside the square and the second leaves it between x = 8 and x =
    // 12, so the cell as a whole lies across the boundary.
    part.Line({1, 1, 0}, {2, 1, 0}).Line({8, 8, 0}, {12, 8, 0});
    partCell = part.Add();
    // The file must be active before the next line, which takes the model from the active model
    // reference.
    fb.Activate();
    model = mdlModelRef_getDgnModel(mdlModelRef_getActive());
  }
  ElementRefP ref(UInt32 pos) const { return model->FindByFilePos(pos); }
  UInt16 cellFlags() const {
    MSElement el;
    // Reads the element anew on each call, so the flags seen are those after the latest write,
    // undo or redo.
    EXPECT_EQ(mdlElement_read(&el, nullptr, cell), DGN_SUCCESS);
    return el.cell_3d.cellFlags;
  }
};

double scaleOf(ElementRefP ref) {
  // Here -1 stands for "no scale"; it can't be confused with a stored one because these tests
  // write only positive scales.
  double s = -1;
  return msapiCell_getAnnotationScale(&s, ref, mdlModelRef_getActive()) == DGN_SUCCESS ? s : -1;
}

TEST(msapiCellAnnotation, ScaleAndFlagAreSetInOneUndoStepAndRemovedInAnother) {
  Drawing d;
  ElementRefP cell = d.ref(d.cell);
  EXPECT_EQ(scaleOf(cell), -1);   // callers set a scale when the get fails
  int flag = 1;
  double scale = 50;
  EXPECT_EQ(msapiCell_setAnnotationScale(cell, mdlModelRef_getActive(), &flag, &scale), d.cell);
  EXPECT_EQ(scaleOf(cell), 50);
  EXPECT_EQ(d.cellFlags() & 1, 1);

  ASSERT_EQ(mdlUndo_undo(), DGN_SUCCESS);   // both changes go together
  EXPECT_EQ(scaleOf(cell), -1);
  EXPECT_EQ(d.cellFlags() & 1, 0);
  ASSERT_EQ(mdlUndo_redo(), DGN_SUCCESS);
  EXPECT_EQ(scaleOf(cell), 50);

  EXPECT_EQ(msapiCell_deleteAnnotationScale(cell, mdlModelRef_getActive()), d.cell);
  EXPECT_EQ(scaleOf(cell), -1);
  EXPECT_EQ(d.cellFlags() & 1, 1);   // removing the scale keeps the flag
  EXPECT_EQ(msapiCell_deleteAnnotationScale(cell, mdlModelRef_getActive()), d.cell);   // nothing to remove
  // This undo brings the scale back, which shows that the delete with nothing to remove recorded
  // no step: otherwise that step would be undone first and the scale would still be missing.
  ASSERT_EQ(mdlUndo_undo(), DGN_SUCCESS);
  EXPECT_EQ(scaleOf(cell), 50);

  EXPECT_EQ(msapiCell_deleteAnnotationScaleByElmId(cell->GetElementId(), nullptr), d.cell);
  EXPECT_EQ(scaleOf(cell), -1);
  // The result is an unsigned file position, so the error for an unknown element id is compared
  // after the same cast.
  EXPECT_EQ(msapiCell_deleteAnnotationScaleByElmId(987654, nullptr), UInt32(DGN_ERROR));

  flag = 0;   // the flag alone, cleared
  // A null scale pointer means that the scale is not touched, just as a null flag pointer leaves
  // the flag.
  EXPECT_EQ(msapiCell_setAnnotationScale(cell, nullptr, &flag, nullptr), d.cell);
  EXPECT_EQ(d.cellFlags() & 1, 0);
}

TEST(msapiCellAnnotation, OnlyCellsAreWrittenAndNothingGivenWritesNothing) {
  Drawing d;
  // Empties the history left by earlier work, so that canUndo below answers for the three refused
  // calls alone.
  mdlUndo_clear();
  int flag = 1;
  double scale = 2;
  EXPECT_EQ(msapiCell_setAnnotationScale(d.ref(d.line), nullptr, &flag, &scale), 0u);
  EXPECT_EQ(msapiCell_setAnnotationScale(d.ref(d.cell), nullptr, nullptr, nullptr), 0u);
  EXPECT_EQ(msapiCell_setAnnotationScale(nullptr, nullptr, &flag, &scale), 0u);
  EXPECT_FALSE(mdlUndo_canUndo());
  // Starts at a recognisable value to prove that a failed get leaves the output as it was.
  double out = 3;
  EXPECT_EQ(msapiCell_getAnnotationScale(&out, d.ref(d.line), nullptr), DGN_ERROR);
  EXPECT_EQ(msapiCell_getAnnotationScale(&out, nullptr, nullptr), DGN_ERROR);
  EXPECT_EQ(out, 3);
  EXPECT_EQ(msapiCell_deleteAnnotationScale(nullptr, nullptr), UInt32(DGN_ERROR));

  // A read-only file refuses the replacement and the element stays as it was.
  mdlSystem_getActiveDgnFile()->SetReadOnly(true);
  EXPECT_EQ(msapiCell_setAnnotationScale(d.ref(d.cell), nullptr, &flag, &scale), 0u);
  mdlSystem_getActiveDgnFile()->SetReadOnly(false);
  // Scale and flag are both checked, since a change that was only half refused would show in one
  // of them.
  EXPECT_EQ(scaleOf(d.ref(d.cell)), -1);
  EXPECT_EQ(d.cellFlags() & 1, 0);

  // A scale another writer left on a line is removed all the same.
  ElementRefP line = d.ref(d.line);
  // The setter refuses lines, so the attribute is attached directly through the transaction.
  ASSERT_EQ(ITxn::GetCurrent().AddXAttribute(line, XATTRHANDLER_AnnotationScale, XATTRID_AnnotationScale, &scale,
                                             sizeof scale, XAttributeWriteOptions{}),
            DGN_SUCCESS);
  EXPECT_EQ(msapiCell_deleteAnnotationScale(line, nullptr), d.line);
  MSElement el;
  ASSERT_EQ(mdlElement_read(&el, nullptr, d.line), DGN_SUCCESS);
  // Looks in the freshly read element, not through the delete's return value, to see that the
  // attribute is gone.
  EXPECT_EQ(mdlXAttribute_read(nullptr, nullptr, 0, &el, XATTRHANDLER_AnnotationScale, XATTRID_AnnotationScale),
            DGN_LINKAGE_NOT_FOUND);
}

// Owns the descriptor read for one element and frees it at the end of the scope, also when an
// ASSERT leaves the test early. Don't copy a Read, because each destructor frees its pointer.
struct Read {
  MSElementDescrP d = nullptr;
  explicit Read(UInt32 pos) { EXPECT_GT(mdlElmdscr_read(&d, pos, mdlModelRef_getActive(), false, nullptr), 0); }
  ~Read() { mdlElmdscr_freeAll(&d); }
};

TEST(qvClipTests, ElementsAndCellsInsideWithAndWithoutOverlap) {
  Drawing d;
  ClipVectorP clip = nullptr;
  DPoint3d square[4] = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}};
  ASSERT_EQ(mdlClipVector_fromPoints(&clip, square, 4), DGN_SUCCESS);
  Read line(d.line), crossing(d.crossing), in(d.insideCell), part(d.partCell);

  // Starts as true so that the false expected below must have been written by the call.
  bool overlap = true;
  EXPECT_TRUE(qvClip_isElemInside(line.d, clip, false, &overlap, nullptr));
  EXPECT_FALSE(overlap);
  EXPECT_FALSE(qvClip_isElemInside(crossing.d, clip, false, &overlap, nullptr));
  EXPECT_TRUE(qvClip_isElemInside(crossing.d, clip, true, &overlap, nullptr));
  EXPECT_TRUE(overlap);

  struct Case {
    char const* what;
    MSElementDescrP descr;
    // Has the opposite sense to the third argument of qvClip_isElemInside: true here refuses a
    // cell that crosses the boundary, while true there accepts a crossing element.
    bool insideOnly;
    bool inside;
    bool overlap;
  } const cases[] = {
      {"cell inside, inside only", in.d, true, true, false},
      {"cell inside, overlap counts", in.d, false, true, false},
      {"cell across, inside only", part.d, true, false, false},
      {"cell across, overlap counts", part.d, false, true, true},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.what);
    // Seeded with the opposite of the expected value, so an output that is never written fails the
    // check.
    bool o = !c.overlap;
    EXPECT_EQ(qvClip_isCellInside(c.descr, clip, c.insideOnly, &o, nullptr, 0), c.inside);
    // The overlap output is checked only for cells reported inside; the test lays down nothing for
    // the other case.
    if (c.inside) {
      EXPECT_EQ(o, c.overlap);
    }
  }
  EXPECT_FALSE(qvClip_isCellInside(nullptr, clip, true, nullptr, nullptr, 0));
  EXPECT_FALSE(qvClip_isElemInside(line.d, nullptr, true, nullptr, nullptr));
  EXPECT_EQ(qvClip_free(nullptr), DGN_ERROR);
  mdlClipVector_free(&clip);
}

TEST(qvClipTests, ReferenceBoundariesComeFromTheHost) {
  dgnTest::FileBuilder fb(u"parent.dgn");
  fb.Model().Line({0, 0, 0}, {1, 0, 0});
  fb.Reference(u"child.dgn", nullptr, u"child");
  fb.Activate();
  DgnModelRefP ref = mdlRefFile_getByIndex(mdlModelRef_getActive(), 0);
  ClipVectorP clip = nullptr;
  // Without a clip boundary on the reference the call fails; the same call succeeds once one is
  // set.
  EXPECT_EQ(qvClip_getRefBoundary(&clip, ref, false), DGN_ERROR);
  DPoint3d square[4] = {{0, 0, 0}, {5, 0, 0}, {5, 5, 0}, {0, 5, 0}};
  ASSERT_EQ(mdlRefFile_setClipBoundary(ref, square, 4), DGN_SUCCESS);
  ASSERT_EQ(qvClip_getRefBoundary(&clip, ref, false), DGN_SUCCESS);
  EXPECT_EQ(qvClip_free(clip), DGN_SUCCESS);   // the host keeps it
  // Fetching again after the free shows that the reference still has its boundary.
  ASSERT_EQ(qvClip_getRefBoundary(&clip, ref, false), DGN_SUCCESS);
  DPoint3d in{1, 1, 0};
  EXPECT_EQ(mdlClipVector_classifyPoint(clip, &in, 0), 1);
}

TEST(qvClipTests, ViewFlagsAreSwitchedForClipTestsAndRestored) {
  dgnHost_resetViews();
  // The words start as 0x12, 0x1001 and 7, mixing bits that the switch changes with bits that it
  // must keep.
  ViewFlags start{{0x00000002u | 0x10u, 0x00001000u | 0x1u, 7}};
  ASSERT_EQ(mdlView_setFlags(3, &start), DGN_SUCCESS);

  EXPECT_TRUE(qvClip_setViewParamsForClip(3, true));
  ViewFlags now{};
  mdlView_getFlags(&now, 3);
  // Word 0 goes from 0x12 to 0x3030: 0x2 is cleared, 0x10 stays, and 0x20, 0x1000 and 0x2000 are
  // added. Word 1 loses 0x1000 and keeps 0x1.
  EXPECT_EQ(now.words[0], 0x10u | 0x20u | 0x1000u | 0x2000u);
  EXPECT_EQ(now.words[1], 0x1u);
  EXPECT_EQ(now.words[2], 7u);
  EXPECT_EQ(dgnHost_getViewRedrawCount(3), 1);

  // Restoring returns false even though the flags change and the view is redrawn, so the result
  // can't be used to detect a restore.
  EXPECT_FALSE(qvClip_setViewParamsForClip(3, false));
  mdlView_getFlags(&now, 3);
  EXPECT_EQ(now.words[0], start.words[0]);
  EXPECT_EQ(now.words[1], start.words[1]);
  EXPECT_EQ(dgnHost_getViewRedrawCount(3), 2);
  EXPECT_FALSE(qvClip_setViewParamsForClip(3, false));   // nothing to restore
  EXPECT_EQ(dgnHost_getViewRedrawCount(3), 2);

  // A second set in a row saves the switched flags and reports no change.
  EXPECT_TRUE(qvClip_setViewParamsForClip(3, true));
  EXPECT_FALSE(qvClip_setViewParamsForClip(3, true));
  // Only the first of the two calls redrew the view, taking the count from 2 to 3.
  EXPECT_EQ(dgnHost_getViewRedrawCount(3), 3);
}

}  // namespace
