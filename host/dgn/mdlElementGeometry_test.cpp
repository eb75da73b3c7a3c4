// Element geometry: strokes, closure, areas and centroids (an L-shape whose centroid lies
// outside, a square with a hole), crossings with a line, text boxes, shared-cell range blocks
// and transforms.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "host/dgn/DgnFile.h"
#include "host/dgn/mdlElementCreate.h"
#include "host/dgn/mdlElementGeometry.h"
#include "host/dgn/mdlModelRef.h"
#include "host/geom/mdlGeom.h"
#include "host/testing/DgnFixture.h"
#include "host/text/HostAlloc.h"

namespace {

class GeometryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dgnTest::FileBuilder fb;
    fb.Activate();
  }
  // Descriptors go before the session is reset. The loop binds by reference because
  // mdlElmdscr_freeAll takes the address of the pointer.
  void TearDown() override {
    for (MSElementDescrP& d : read) mdlElmdscr_freeAll(&d);
    dgnHost_resetSession();
  }
  dgnTest::ModelBuilder model() { return dgnTest::ModelBuilder(*mdlModelRef_getDgnModel(mdlModelRef_getActive())); }
  // Reads the element at pos and records the descriptor in read, so TearDown frees it and a test
  // must not free it itself.
  MSElementDescrP at(UInt32 pos) {
    MSElementDescrP d = nullptr;
    EXPECT_GT(mdlElmdscr_read(&d, pos, nullptr, false, nullptr), 0) << pos;
    read.push_back(d);
    return d;
  }
  // Copies the stroked points into a vector and frees the allocated array at once, so the tests
  // never own it. pts and n start as null and 0, which makes a stroke that delivers nothing an
  // empty vector.
  std::vector<DPoint3d> stroke(MSElementDescrP d, int* status, double tol = 1.0) {
    DPoint3d* pts = nullptr;
    int n = 0;
    *status = mdlElmdscr_stroke(&pts, &n, d, tol);
    std::vector<DPoint3d> out(pts, pts + n);
    dlmSystem_mdlFree(pts);
    return out;
  }
  std::vector<MSElementDescrP> read;
};

TEST_F(GeometryTest, StrokesFollowEachKindOfElement) {
  auto m = model();
  UInt32 line = m.Line({0, 0, 0}, {3, 4, 0});
  UInt32 shape = m.Shape({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});   // stored open: the stroke closes it
  UInt32 circle = m.Ellipse({0, 0, 0}, 100, 100);
  UInt32 arc = m.Arc({0, 0, 0}, 10, 0, M_PI / 2);
  UInt32 complex = m.ChainOfThree();
  UInt32 text = m.Text(u"T", {0, 0, 0}, 1);

  int status = 0;
  EXPECT_EQ(stroke(at(line), &status).size(), 2u);
  auto sh = stroke(at(shape), &status);
  ASSERT_EQ(sh.size(), 4u);
  EXPECT_EQ(sh.back().x, sh.front().x);
  EXPECT_TRUE(mdlElmdscr_isClosed(at(shape)));

  // Radius 100 with tolerance 1: a chord of angle t sags 100 * (1 - cos(t / 2)), which stays
  // within 1 up to about 0.283 radians, so a full turn needs at least 23 chords.
  auto c = stroke(at(circle), &status, 1.0);
  ASSERT_GT(c.size(), 9u);
  EXPECT_EQ(c.front().x, c.back().x);
  for (size_t i = 0; i + 1 < c.size(); i++) {
    // Every chord stays within the tolerance of the circle.
    double mx = (c[i].x + c[i + 1].x) / 2, my = (c[i].y + c[i + 1].y) / 2;
    // The middle of a chord is its point nearest the centre, so checking that it is at least 100 -
    // 1 = 99 away bounds the whole chord.
    EXPECT_GT(std::hypot(mx, my), 99.0 - 1e-9);
  }
  // The tolerance far exceeds the radius, so only the minimum number of chords counts; 8 chords
  // give 9 points because the first point is repeated at the end.
  EXPECT_GE(stroke(at(circle), &status, 1e6).size(), 9u) << "at least 8 chords a circle";

  auto a = stroke(at(arc), &status);
  EXPECT_NEAR(a.back().x, 0, 1e-9);
  EXPECT_NEAR(a.back().y, 10, 1e-9);
  EXPECT_FALSE(mdlElmdscr_isClosed(at(arc)));

  // Where one component of the chain ends and the next begins, both have the same point. The loop
  // below compares neighbours to check that the stroke keeps just one of them.
  auto ch = stroke(at(complex), &status);
  ASSERT_EQ(status, DGN_SUCCESS);
  EXPECT_EQ(ch.front().x, 0);
  EXPECT_EQ(ch.back().x, 0);
  EXPECT_EQ(ch.back().y, 10);
  for (size_t i = 0; i + 1 < ch.size(); i++)
    EXPECT_FALSE(ch[i].x == ch[i + 1].x && ch[i].y == ch[i + 1].y) << "joints appear once";

  // Text has no path to follow: the call reports an error and gives no points.
  EXPECT_TRUE(stroke(at(text), &status).empty());
  EXPECT_EQ(status, DGN_ERROR);
}

TEST_F(GeometryTest, AnLShapesCentroidLiesOutsideAndTheLineFindsItsCrossings) {
  UInt32 pos = model().LShape();
  MSElementDescrP d = at(pos);
  double area = 0, perimeter = 0;
  DPoint3d c{};
  ASSERT_EQ(mdlElmdscr_areaProperties(&area, &perimeter, &c, d, 1.0), DGN_SUCCESS);
  // The L has two legs 10 long and 2 wide that share a corner: 10 * 2 + 2 * 8 = 36, with a
  // perimeter of 10 + 2 + 8 + 8 + 2 + 10 = 40.
  EXPECT_NEAR(area, 36, 1e-9);
  EXPECT_NEAR(perimeter, 40, 1e-9);
  // The lying leg (area 20) is centred at x = 5 and the rest of the upright one (area 16) at x =
  // 1, so x = (100 + 16) / 36 = 29/9, about 3.22. The shape is symmetric, so y is the same.
  EXPECT_NEAR(c.x, 29.0 / 9, 1e-9);
  EXPECT_NEAR(c.y, 29.0 / 9, 1e-9);

  int status = 0;
  auto poly = stroke(d, &status);
  // Both coordinates exceed the leg width of 2, which puts the centroid in the notch; -1 is the
  // answer for outside.
  EXPECT_EQ(mdlPolygon_pointInsideXY(&c, poly.data(), int(poly.size()), 0), -1);

  // A level line through the centroid with ends at -2^31 and 2^31. At y = 3.22 it meets just the
  // upright leg, at x = 0 and x = 2, and the hits must stay exact to 1e-9 in spite of the line's
  // length.
  DPoint3d from{-2147483648.0, c.y, 0}, to{2147483648.0, c.y, 0};
  DPoint3d hits[20];
  int n = -1;
  ASSERT_EQ(mdlElmdscr_intersectLine(hits, &n, 20, d, &from, &to, 1.0), DGN_SUCCESS);
  ASSERT_EQ(n, 2);
  EXPECT_NEAR(hits[0].x, 0, 1e-9);
  EXPECT_NEAR(hits[1].x, 2, 1e-9);

  // A line through a vertex meets two edges there; the crossing counts once.
  DPoint3d a{-5, 2, 0}, b{20, 2, 0};
  ASSERT_EQ(mdlElmdscr_intersectLine(hits, &n, 20, d, &a, &b, 1.0), DGN_SUCCESS);
  EXPECT_EQ(n, 3) << "(0,2), the edge (2,2)-(10,2) meets the line at its ends";
  // With room for one hit the call still succeeds and n reports what was stored, not the two
  // crossings that exist.
  ASSERT_EQ(mdlElmdscr_intersectLine(hits, &n, 1, d, &from, &to, 1.0), DGN_SUCCESS);
  EXPECT_EQ(n, 1) << "no more than the room";
}

TEST_F(GeometryTest, AGroupedHoleIsOneAreaLessItsHoles) {
  auto m = model();
  MSElementDescrP holes = at(m.SquareWithHoles());
  // This cell also has an outline and a component with the hole property, so its name is what sets
  // it apart from a grouped hole.
  auto named = m.Cell(u"NAMED", {0, 0, 0});
  named.Shape({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 0, 0}}).Hole({{1, 1, 0}, {2, 1, 0}, {2, 2, 0}, {1, 1, 0}});
  MSElementDescrP plainCell = at(named.Add());

  EXPECT_TRUE(mdlElmdscr_isGroupedHole(holes));
  EXPECT_TRUE(mdlElmdscr_isClosed(holes));
  EXPECT_FALSE(mdlElmdscr_isGroupedHole(plainCell)) << "a named cell is no grouped hole";
  EXPECT_FALSE(mdlElmdscr_isGroupedHole(at(m.CellOfThree(nullptr)))) << "its components are no holes";
  double area = 0;
  DPoint3d c{};
  ASSERT_EQ(mdlElmdscr_areaProperties(&area, nullptr, &c, holes, 1.0), DGN_SUCCESS);
  // The outline is 10 by 10 and each of the two holes 2 by 2, leaving 92.
  EXPECT_NEAR(area, 100 - 4 - 4, 1e-9);
  // Moments: 100*(5,5) - 4*(5,5) - 4*(8,8) over 92.
  EXPECT_NEAR(c.x, (500 - 20 - 32) / 92.0, 1e-9);

  // At y = 5 the line passes through the hole centred at (5,5), which spans 4 to 6, and misses the
  // one centred at (8,8), which starts at y = 7. The hits are expected in order from the start of
  // the line.
  DPoint3d from{-100, 5, 0}, to{100, 5, 0};
  DPoint3d hits[20];
  int n = 0;
  ASSERT_EQ(mdlElmdscr_intersectLine(hits, &n, 20, holes, &from, &to, 1.0), DGN_SUCCESS);
  ASSERT_EQ(n, 4) << "the outline and the first hole";
  double const xs[] = {0, 4, 6, 10};
  for (int i = 0; i < 4; i++) EXPECT_NEAR(hits[i].x, xs[i], 1e-9);

  MSElementDescrP open = at(model().Line({0, 0, 0}, {1, 1, 0}));
  // An open element has no area. The variable still holds the result of the earlier call, which
  // shows that a failure doesn't write to it.
  EXPECT_EQ(mdlElmdscr_areaProperties(&area, nullptr, &c, open, 1.0), DGN_ERROR);
  EXPECT_EQ(area, 100 - 4 - 4) << "untouched";
}

TEST_F(GeometryTest, TextBoxesSpanTheCharactersAndTurnWithTheText) {
  auto m = model();
  MSElementDescrP flat = at(m.Text(u"ABC", {10, 20, 0}, 2));
  DPoint3d box[5];
  ASSERT_EQ(mdlText_extractShape(box, &flat->el, -1), DGN_SUCCESS);
  // Three characters 2 wide and 2 high from (10,20) reach x = 16 and y = 22. The fifth point
  // repeats the first to close the box.
  DPoint3d const expected[5] = {{10, 20, 0}, {16, 20, 0}, {16, 22, 0}, {10, 22, 0}, {10, 20, 0}};
  for (int i = 0; i < 5; i++) {
    EXPECT_NEAR(box[i].x, expected[i].x, 1e-9) << i;
    EXPECT_NEAR(box[i].y, expected[i].y, 1e-9) << i;
  }

  MSElement el;
  dgnCreate::Placement turned;
  turned.origin = {0, 0, 0};
  // A quarter turn that takes (x, y) to (-y, x). The unturned box of two 1 by 1 characters has its
  // far corner at (2,1), which must land at (-1,2).
  turned.rotation = {{{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}};
  ASSERT_EQ(dgnCreate::text(&el, nullptr, u"AB", turned, 1, 1, 1, 0, true), DGN_SUCCESS);
  ASSERT_EQ(mdlText_extractShape(box, &el, -1), DGN_SUCCESS);
  EXPECT_NEAR(box[2].x, -1, 1e-9);
  EXPECT_NEAR(box[2].y, 2, 1e-9);

  EXPECT_EQ(mdlText_extractShape(box, &at(m.Line({0, 0, 0}, {1, 0, 0}))->el, -1), DGN_ERROR);
}

TEST_F(GeometryTest, SharedCellRangeBlocksPlaceTheDefinitionRange) {
  auto m = model();
  auto def = m.SharedCellDefinition(u"DOOR", {0, 0, 0});
  def.Line({0, 0, 0}, {4, 2, 0});
  ElementId defId = m.IdAt(def.Add());
  UInt32 inst = m.SharedCell(u"DOOR", defId, {100, 100, 0}, 2.0);
  // No definition has this id, so the range block can't be worked out from one.
  UInt32 orphan = m.SharedCell(u"GONE", 987654, {5, 5, 0});

  DPoint3d corners[8];
  ASSERT_EQ(mdlSharedCell_extractRangeBlock(corners, &at(inst)->el, nullptr), DGN_SUCCESS);
  // The range starts inside out, so the first corner sets both its low and its high.
  DRange3d r{{1e9, 1e9, 1e9}, {-1e9, -1e9, -1e9}};
  for (DPoint3d const& p : corners) {
    r.low.x = std::min(r.low.x, p.x), r.high.x = std::max(r.high.x, p.x);
    r.low.y = std::min(r.low.y, p.y), r.high.y = std::max(r.high.y, p.y);
  }
  // The definition spans 0 to 4 in x and 0 to 2 in y. At scale 2 and origin (100,100) that becomes
  // 100 to 108 and 100 to 104.
  EXPECT_NEAR(r.low.x, 100, 1e-9);
  EXPECT_NEAR(r.high.x, 108, 1e-9);
  EXPECT_NEAR(r.high.y, 104, 1e-9);

  ASSERT_EQ(mdlSharedCell_extractRangeBlock(corners, &at(orphan)->el, nullptr), DGN_SUCCESS);
  EXPECT_EQ(corners[7].x, 5) << "without its definition the stored range";
  EXPECT_EQ(mdlSharedCell_extractRangeBlock(corners, &at(m.Line({0, 0, 0}, {1, 0, 0}))->el, nullptr), DGN_ERROR);
}

TEST_F(GeometryTest, TransformsMoveEveryComponentAndTheirRanges) {
  auto m = model();
  auto cell = m.Cell(u"C", {1, 0, 0});
  cell.Line({1, 0, 0}, {2, 0, 0}).Arc({0, 0, 0}, 1, 0, M_PI);
  MSElementDescrP d = nullptr;
  // Read directly instead of through at(), because the transform takes the address of the
  // descriptor pointer and this test frees it itself.
  ASSERT_GT(mdlElmdscr_read(&d, cell.Add(), nullptr, false, nullptr), 0);

  RotMatrix quarter{{{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}};
  DPoint3d shift{10, 0, 0};
  Transform t;
  mdlTMatrix_fromRotMatrixOriginScale(&t, &quarter, &shift, 3);
  ASSERT_EQ(mdlElmdscr_transform(&d, &t), DGN_SUCCESS);

  auto const* line = reinterpret_cast<MSLine3d const*>(&d->h.firstElem->el);
  // The end (2,0) turns to (0,2), grows to (0,6) and moves to (10,6): rotation and scale come
  // before the shift.
  EXPECT_NEAR(line->end.x, 10, 1e-9);
  EXPECT_NEAR(line->end.y, 6, 1e-9);
  auto const* arc = reinterpret_cast<MSArc3d const*>(&d->h.firstElem->h.next->el);
  EXPECT_NEAR(arc->primary, 3, 1e-9);
  auto const* header = reinterpret_cast<MSCellHeader3d const*>(&d->el);
  // The cell's origin (1,0) goes the same way, to (0,1), (0,3) and then (10,3).
  EXPECT_NEAR(header->origin.y, 3, 1e-9);
  EXPECT_NEAR(header->scale.x, 3, 1e-9);
  // The half circle now opens to -x: the header spans the components.
  EXPECT_NEAR(d->el.hdr.dhdr.range.low.x, 7, 1e-9);
  // The low x comes from the arc (10 - 3 = 7) and the high y from the end of the line, so neither
  // component alone gives this range.
  EXPECT_NEAR(d->el.hdr.dhdr.range.high.y, 6, 1e-9);
  mdlElmdscr_freeAll(&d);

  MSElement opaque;
  uint8_t body[8] = {};
  // An element held as an opaque body can't be transformed; the call must report that, as it does
  // for a null descriptor address.
  ASSERT_EQ(dgnCreate::graphicOpaque(&opaque, nullptr, MSELM_TYPE_RasterFrame, body, 8, true), DGN_SUCCESS);
  ASSERT_EQ(mdlElmdscr_new(&d, nullptr, &opaque), DGN_SUCCESS);
  EXPECT_EQ(mdlElmdscr_transform(&d, &t), DGN_ERROR);
  mdlElmdscr_freeAll(&d);
  EXPECT_EQ(mdlElmdscr_transform(nullptr, &t), DGN_ERROR);
}

}  // namespace
