// Element descriptors: reading complex elements, validation when added, copies, rewrites in
// place and at the end, properties and memory.
#include <gtest/gtest.h>

#include <cstring>

#include "host/dgn/DgnElementTypes.h"
#include "host/dgn/DgnFile.h"
#include "host/dgn/mdlBitMask.h"
#include "host/dgn/mdlElement.h"
#include "host/dgn/mdlElementCreate.h"
#include "host/dgn/mdlElmdscr.h"
#include "host/testing/DgnFixture.h"
#include "host/text/HostAlloc.h"

namespace {

// The end point depends on x, so the expected range can be worked out: a line at 20 reaches 21 in
// x.
MSElement lineAt(double x) {
  MSElement el;
  DPoint3d pts[2] = {{x, 0, 0}, {x + 1, 2, 3}};
  dgnCreate::line(&el, nullptr, pts, true);
  return el;
}

// Lines stand at x = 0, 10, 20 and so on. The descriptors hold copies, so the local elements may
// go out of scope, and the caller frees the result.
MSElementDescrP cellOf(int lines) {
  MSElement header;
  dgnCreate::cell(&header, MSELM_TYPE_CellHeader, u"K", nullptr, dgnCreate::Placement{}, {1, 1, 1}, false, true);
  MSElementDescrP d = nullptr;
  mdlElmdscr_new(&d, nullptr, &header);
  for (int i = 0; i < lines; i++) {
    MSElement l = lineAt(10.0 * i);
    mdlElmdscr_appendElement(d, &l);
  }
  return d;
}

TEST(ElementDescr, AddValidatesHeadersAndReadGivesTheWholeElement) {
  dgnTest::FileBuilder fb;
  DgnModelRefP ref = fb.Model().Ref();
  MSElementDescrP d = cellOf(3);
  UInt32 pos = mdlElmdscr_addToModel(d, ref);
  // The first free position is 1, because position 0 holds the control element.
  ASSERT_EQ(pos, 1u);
  EXPECT_EQ(d->h.filePos, pos);
  EXPECT_EQ(d->h.firstElem->h.filePos, pos + 1);
  EXPECT_NE(d->h.firstElem->el.GetID(), 0u) << "components receive their ids";
  // Freed before the model is examined, so the checks below see what was stored and not the
  // descriptor.
  mdlElmdscr_freeAll(&d);

  DgnModel& m = *fb.File().GetDefaultModel();
  MSElementCP header = m.PeekElement(pos);
  UInt32 total = 0;
  UInt16 count = 0;
  ASSERT_TRUE(dgnRecord::complexCounts(header, &total, &count));
  EXPECT_EQ(count, 3);
  // The total leaves out the header's own words, and the three lines are equally long.
  EXPECT_EQ(total, 3 * m.PeekElement(pos + 1)->ehdr.sizeWords);
  EXPECT_TRUE(header->ehdr.flags & MSELM_FLAG_COMPLEX_HEADER);
  EXPECT_TRUE(m.PeekElement(pos + 2)->ehdr.flags & MSELM_FLAG_COMPLEX_COMPONENT);
  EXPECT_EQ(header->hdr.dhdr.range.low.x, 0);
  EXPECT_EQ(header->hdr.dhdr.range.high.x, 21) << "the header's range covers its components";

  UInt32 readAt = 0;
  // Position pos + 2 is the second line, so this read has to climb to the cell, and the bytes are
  // those of the header and three lines.
  EXPECT_EQ(mdlElmdscr_read(&d, pos + 2, ref, false, &readAt), int(mdlElement_size(header) + 3 * mdlElement_size(m.PeekElement(pos + 1))));
  EXPECT_EQ(readAt, pos) << "a component reads as its outermost element";
  EXPECT_EQ(mdlElmdscr_countElements(d), 4);
  EXPECT_EQ(d->h.firstElem->h.myHeader, d);
  mdlElmdscr_freeAll(&d);
  EXPECT_EQ(mdlElmdscr_read(&d, 0, ref, false, nullptr), 0) << "the control element is no application element";
  EXPECT_EQ(mdlElmdscr_read(&d, 99, ref, false, nullptr), 0);
}

TEST(ElementDescr, RewriteStaysInPlaceOnlyWhenTheElementCountIsUnchanged) {
  dgnTest::FileBuilder fb;
  DgnModelRefP ref = fb.Model().Ref();
  MSElementDescrP d = cellOf(2);
  UInt32 pos = mdlElmdscr_addToModel(d, ref);
  // A line stored behind the cell marks the old end of the model, so that a cell added again must
  // land beyond it.
  UInt32 after = fb.Model().Line({0, 0, 0}, {1, 0, 0});
  ElementId headerId = d->el.GetID();
  mdlElmdscr_freeAll(&d);

  MSElementDescrP same = cellOf(2);
  MSElement moved = lineAt(50);
  // Passing the address of firstElem covers the case where the caller's pointer and the header's
  // link are the same variable.
  mdlElmdscr_replaceElement(&same->h.firstElem, &moved);
  // Header and two lines again make three elements, so the position must not change, and the
  // stored header keeps its id.
  EXPECT_EQ(mdlElmdscr_rewriteInModel(same, pos, ref), pos);
  DgnModel& m = *fb.File().GetDefaultModel();
  EXPECT_EQ(m.PeekElement(pos)->GetID(), headerId);
  EXPECT_EQ(m.PeekElement(pos + 1)->line_3d.start.x, 50);
  mdlElmdscr_freeAll(&same);

  MSElementDescrP bigger = cellOf(4);
  // Five elements do not fit the three old positions, so the old cell is deleted and the new one
  // added.
  UInt32 newPos = mdlElmdscr_rewriteInModel(bigger, pos, ref);
  EXPECT_GT(newPos, after) << "re-added at the end";
  EXPECT_TRUE(mdlElement_isDeleted(m.PeekElement(pos)));
  // The deletion covers the last old component too, and deleted elements can still be looked up at
  // their positions.
  EXPECT_TRUE(mdlElement_isDeleted(m.PeekElement(pos + 2)));
  EXPECT_EQ(m.GetComplexExtent(newPos), 5u);
  mdlElmdscr_freeAll(&bigger);
}

TEST(ElementDescr, DuplicatesAreDeepAndEverythingIsFreed) {
  // The baseline is taken before the first descriptor exists, so the final comparison shows a
  // block lost by any call in between.
  int64_t before = dlmSystem_getLiveBlockCount();
  MSElementDescrP d = cellOf(2);
  MSElementDescrP inner = cellOf(1);
  mdlElmdscr_appendDscr(d, inner);
  MSElementDescrP copy = nullptr;
  ASSERT_EQ(mdlElmdscr_duplicate(&copy, d), DGN_SUCCESS);
  // Outer header, two lines, inner header and its line make five.
  EXPECT_EQ(mdlElmdscr_countElements(copy), 5);
  copy->h.firstElem->el.line_3d.start.x = 77;
  EXPECT_EQ(d->h.firstElem->el.line_3d.start.x, 0) << "the copy owns its elements";
  EXPECT_EQ(mdlElmdscr_size(copy), mdlElmdscr_size(d));

  LevelId level = 70;
  UInt32 colourGroup = 9;
  ASSERT_EQ(mdlElmdscr_setProperties(&copy, &level, &colourGroup, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
            DGN_SUCCESS);
  BitMaskP used = nullptr;
  mdlBitMask_create(&used, false);
  mdlElmdscr_getUsedLevels(used, copy);
  // A single bit means that all five elements, the nested line included, were moved to level 70.
  EXPECT_EQ(mdlBitMask_getNumBitsSet(used), 1u);
  EXPECT_TRUE(mdlBitMask_testBit(used, 69));
  mdlBitMask_free(&used);
  for (MSElementDescrP p = copy; p; p = mdlElmdscr_next(p, true)) EXPECT_EQ(p->el.hdr.dhdr.graphicGroup, 9u);

  // The added cell belongs to the chain from here on, and the next call must free it together with
  // the copy.
  mdlElmdscr_addToChain(&copy, cellOf(1));
  mdlElmdscr_freeAll(&copy);
  mdlElmdscr_freeAll(&d);
  EXPECT_EQ(copy, nullptr);
  EXPECT_EQ(dlmSystem_getLiveBlockCount(), before);
}

}  // namespace
