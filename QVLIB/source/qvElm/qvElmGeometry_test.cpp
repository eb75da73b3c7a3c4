// Element geometry: ranges, corners, centroids, points in areas and transforms.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <vector>

#include "host/dgn/mdlElementCreate.h"
#include "host/dgn/mdlElementGeometry.h"
#include "host/dgn/mdlModelRef.h"
#include "host/system/ControlBlock.h"
#include "host/testing/DgnFixture.h"
#include "qvDgnFile/qvDgnFileTesting.h"
#include "qvElm/qvElm.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

namespace {

// A descriptor of one element, freed with the test.
struct Descr {
  MSElementDescrP d = nullptr;
  // A failed creation is only recorded as an expectation failure, so the test carries on with
  // whatever d then holds.
  explicit Descr(MSElementCP el) { EXPECT_EQ(mdlElmdscr_new(&d, nullptr, el), 0); }
  Descr() = default;
  // This frees the whole chain behind d, so a descriptor appended to it, as the range test does,
  // needs no free of its own.
  ~Descr() { mdlElmdscr_freeAll(&d); }
};

// The element type decides between a closed shape and an open line string. The points go in as
// given, so a caller that wants a closed outline repeats the first point at the end.
std::unique_ptr<MSElement> shape(std::initializer_list<DPoint3d> points, int type = MSELM_TYPE_Shape) {
  auto el = std::make_unique<MSElement>();
  EXPECT_EQ(dgnCreate::points(el.get(), nullptr, type, points.begin(), int(points.size()), true), 0);
  return el;
}

// The one height is passed for both size arguments, so a test sets the scale of the box with a
// single number.
std::unique_ptr<MSElement> text(DPoint3d origin, double height) {
  auto el = std::make_unique<MSElement>();
  dgnCreate::Placement at;
  at.origin = origin;
  EXPECT_EQ(dgnCreate::text(el.get(), nullptr, u"ABCD", at, height, height, 1, 0, true), 0);
  return el;
}

// Three situations are covered: a lone text whose box does or does not fit the design plane, a
// chain whose ranges must merge, and an element that draws nothing.
TEST(qvElmRange, TextsCountByTheirBoxUnlessItLeavesTheDesignPlane) {
  // The limit of 100 is what separates the two origins below. If the four characters take about 2
  // units each, a text starting at x 10 ends near 18, while one starting at 95 ends near 103 and
  // leaves the plane.
  tcb->designPlane = DRange3d{{-100, -100, -100}, {100, 100, 100}};
  // These values cannot be confused with the boxes, which start at y 10 and at x 10 or 95, so the
  // result shows which source was used.
  DRange3d stored{{1, 1, 0}, {2, 2, 0}};
  struct Case {
    DPoint3d origin;
    bool boxUsed;
  } cases[] = {{{10, 10, 0}, true}, {{95, 10, 0}, false}};
  for (Case const& c : cases) {
    auto el = text(c.origin, 2);
    DPoint3d box[5];
    // The box is taken before the header range is overwritten, and its first four points are the
    // corners that the expectations reduce to a minimum and a maximum.
    ASSERT_EQ(mdlText_extractShape(box, el.get(), 0), 0);
    el->hdr.dhdr.range = stored;   // a stored range unlike the box
    Descr d(el.get());
    DRange3d range{};
    ASSERT_EQ(qvElm_getRange(d.d, &range, nullptr, true), 0);
    if (c.boxUsed) {
      EXPECT_DOUBLE_EQ(range.low.x, std::min({box[0].x, box[1].x, box[2].x, box[3].x}));
      EXPECT_DOUBLE_EQ(range.high.y, std::max({box[0].y, box[1].y, box[2].y, box[3].y}));
    } else {
      // Both values come from the stored range, which is the fallback once the box leaves the
      // design plane.
      EXPECT_EQ(range.low.x, 1);
      EXPECT_EQ(range.high.y, 2);
    }
  }

  // A chain: the line's stored range merges with the text's.
  auto line = shape({{-50, -20, 0}, {0, 0, 0}}, MSELM_TYPE_LineString);
  auto t = text({10, 10, 0}, 2);
  Descr chain(line.get());
  MSElementDescrP second = nullptr;
  ASSERT_EQ(mdlElmdscr_new(&second, nullptr, t.get()), 0);
  // From here the second descriptor belongs to the chain and is freed with it.
  mdlElmdscr_addToChain(&chain.d, second);
  DRange3d range{};
  ASSERT_EQ(qvElm_getRange(chain.d, &range, nullptr, false), 0);
  // The low corner can only come from the line and a high x above 10 only from the text, because
  // the line ends at x 0. A range that ignored either element would fail.
  EXPECT_EQ(range.low.x, -50);
  EXPECT_EQ(range.low.y, -20);
  EXPECT_GT(range.high.x, 10);

  // Nothing drawn: the empty range and 32768.
  auto data = std::make_unique<MSElement>();
  ASSERT_EQ(dgnCreate::applicationData(data.get(), 20, 1, 2, 0, "abc", 3), 0);
  Descr nothing(data.get());
  EXPECT_EQ(qvElm_getRange(nothing.d, &range, nullptr, true), kError);
  EXPECT_EQ(qvElm_getRange(nullptr, nullptr, nullptr, true), kError);
}

// The same corner is asked for in two ways, because an element alone offers just its stored range
// while a descriptor also gives access to the components.
TEST(qvElmRange, CornersOfACellAreRecomputedFromItsComponents) {
  dgnTest::FileBuilder fb(u"corners.dgn");
  auto m = fb.Model();
  auto cell = m.Cell(u"BOX", {0, 0, 0});
  cell.Line({-3, -4, 0}, {5, 6, 0});
  UInt32 pos = cell.Add();
  fb.Activate();
  MSElementDescrP d = nullptr;
  // The read goes through the active model, so the file must have been activated first.
  ASSERT_GT(mdlElmdscr_read(&d, pos, mdlModelRef_getActive(), false, nullptr), 0);
  d->el.hdr.dhdr.range = DRange3d{{0, 0, 0}, {1, 1, 0}};   // stale
  DPoint3d low{}, high{};
  // With only the element given, the stale low corner 0 comes back as stored.
  EXPECT_EQ(qvElm_getLow(nullptr, &d->el, &low), 0);
  EXPECT_EQ(low.x, 0);
  // With the descriptor given, the line from (-3, -4) to (5, 6) decides and the stale header range
  // is ignored.
  EXPECT_EQ(qvElm_getLow(d, nullptr, &low), 0);
  EXPECT_EQ(qvElm_getHigh(d, nullptr, &high), 0);
  EXPECT_EQ(low.x, -3);
  EXPECT_EQ(low.y, -4);
  EXPECT_EQ(high.x, 5);
  EXPECT_EQ(high.y, 6);
  EXPECT_EQ(qvElm_getLow(d, nullptr, nullptr), kError);
  mdlElmdscr_freeAll(&d);
}

TEST(qvElmCentroid, AnLShapesCentroidMovesBetweenTheFirstTwoCrossings) {
  // The outline splits into a 10 by 2 bar with centre (5, 1) and a 2 by 8 bar with centre (1, 6).
  // Their areas 20 and 16 give x = (20*5 + 16*1) / 36 = 116/36, about 3.22, and the same for y.
  // That point is above the lower bar and right of the upright one, so x moves to the middle of 0
  // and 2.
  auto l = shape({{0, 0, 0}, {10, 0, 0}, {10, 2, 0}, {2, 2, 0}, {2, 10, 0}, {0, 10, 0}, {0, 0, 0}});
  Descr d(l.get());
  DPoint3d c{};
  ASSERT_EQ(qvElm_getCentroid(&c, d.d), 0);
  // The area centroid (116/36, 116/36) lies outside; the line y = 116/36 crosses at x 0 and 2.
  EXPECT_NEAR(c.y, 116.0 / 36, 1e-6);
  EXPECT_NEAR(c.x, 1, 1e-6);

  auto square = shape({{0, 0, 0}, {4, 0, 0}, {4, 2, 0}, {0, 2, 0}, {0, 0, 0}});
  Descr s(square.get());
  // A convex outline gives its plain centroid: halfway between 0 and 4 in x and between 0 and 2 in
  // y.
  ASSERT_EQ(qvElm_getCentroid(&c, s.d), 0);
  EXPECT_NEAR(c.x, 2, 1e-6);
  EXPECT_NEAR(c.y, 1, 1e-6);

  // An open element: the middle of its range.
  auto open = shape({{0, 0, 0}, {6, 8, 0}}, MSELM_TYPE_LineString);
  Descr o(open.get());
  ASSERT_EQ(qvElm_getCentroid(&c, o.d), 0);
  EXPECT_EQ(c.x, 3);
  EXPECT_EQ(c.y, 4);
  EXPECT_EQ(qvElm_getCentroid(nullptr, o.d), kError);
}

TEST(qvElmArea, PointsInGroupedHolesAndShapes) {
  dgnTest::FileBuilder fb(u"holes.dgn");
  auto m = fb.Model();
  auto cell = m.Cell(nullptr, {0, 0, 0});
  cell.Shape({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {0, 0, 0}})
      .Hole({{2, 2, 0}, {4, 2, 0}, {4, 4, 0}, {2, 4, 0}, {2, 2, 0}})
      .Hole({{6, 6, 0}, {8, 6, 0}, {8, 8, 0}, {6, 8, 0}, {6, 6, 0}});
  UInt32 pos = cell.Add();
  UInt32 linePos = m.Line({0, 0, 0}, {10, 10, 0});
  fb.Activate();
  MSElementDescrP hole = nullptr, line = nullptr;
  ASSERT_GT(mdlElmdscr_read(&hole, pos, mdlModelRef_getActive(), false, nullptr), 0);
  ASSERT_GT(mdlElmdscr_read(&line, linePos, mdlModelRef_getActive(), false, nullptr), 0);
  // The point results below say something about holes only if the host takes this unnamed cell for
  // a grouped hole.
  ASSERT_TRUE(mdlElmdscr_isGroupedHole(hole));
  struct Case {
    DPoint3d p;
    int inside;
  } cases[] = {{{5, 5, 0}, 1}, {{3, 3, 0}, 0}, {{7, 7, 0}, 0}, {{1, 9, 0}, 1}, {{11, 5, 0}, 0}};
  // The outline spans 0 to 10 and the holes 2 to 4 and 6 to 8. So (5, 5) lies between the holes
  // and counts as inside, (3, 3) and (7, 7) fall into a hole, and (11, 5) is past the outline.
  for (Case const& c : cases) EXPECT_EQ(qvElm_pointInArea(&c.p, hole), c.inside) << c.p.x << "," << c.p.y;
  DPoint3d p{5, 5, 0};
  // The point (5, 5) lies exactly on this diagonal, and the answer is still 0.
  EXPECT_EQ(qvElm_pointInArea(&p, line), 0);   // open elements have no area
  auto square = shape({{0, 0, 0}, {4, 0, 0}, {4, 2, 0}, {0, 2, 0}, {0, 0, 0}});
  Descr s(square.get());
  DPoint3d in{1, 1, 0};
  EXPECT_EQ(qvElm_pointInArea(&in, s.d), 1);
  // A missing point answers 0 rather than 32768, because the result is a yes or no and not a
  // status.
  EXPECT_EQ(qvElm_pointInArea(nullptr, s.d), 0);
  mdlElmdscr_freeAll(&hole);
  mdlElmdscr_freeAll(&line);
}

TEST(qvElmTransform, MovesTheChainAndRefusesMissingArguments) {
  auto line = shape({{0, 0, 0}, {1, 0, 0}}, MSELM_TYPE_LineString);
  Descr d(line.get());
  Transform t;
  mdlTMatrix_getIdentity(&t);
  // The fourth column holds the translation, so this moves x by 5 and the line from 0..1 to 5..6.
  t.form3d[0][3] = 5;
  EXPECT_EQ(qvElm_transform(&d.d, &t), 0);
  DPoint3d low{};
  qvElm_getLow(d.d, nullptr, &low);
  EXPECT_EQ(low.x, 5);
  EXPECT_EQ(qvElm_transform(&d.d, nullptr), kError);
  EXPECT_EQ(qvElm_transform(nullptr, &t), kError);
}

}  // namespace

namespace {

// The points are copied out, so the vector stays usable after the caller frees the clip vector.
std::vector<DPoint3d> clipPoints(ClipVectorP clip) {
  DPoint3d const* points = nullptr;
  int n = 0;
  EXPECT_EQ(mdlClipVector_getPoints(clip, &points, &n), 0);
  return std::vector<DPoint3d>(points, points + n);
}

TEST(qvElmFence, ShapesFromTheFenceAndClipRegionsOfElements) {
  dgnTest::FileBuilder fb(u"fence.dgn");
  fb.Activate();
  auto out = std::make_unique<MSElement>();
  EXPECT_EQ(qvElm_setElmFromActiveFence(out.get()), kError);   // no fence

  DPoint3d triangle[3] = {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}};
  // The last argument is the view, which is read back as 2 once the clip region has been taken.
  ASSERT_EQ(mdlFence_fromPoints(triangle, 3, 2), 0);
  ASSERT_EQ(qvElm_setElmFromActiveFence(out.get()), 0);
  EXPECT_EQ(out->GetType(), MSELM_TYPE_Shape);
  EXPECT_EQ(out->line_string_3d.numVerts, 4u);   // closed

  // The clip region of an open line is the rectangle of its range; the fence comes back.
  mdlFence_setClip(true);
  auto line = shape({{1, 2, 0}, {5, 7, 0}}, MSELM_TYPE_LineString);
  Descr l(line.get());
  ClipVectorP clip = nullptr;
  ASSERT_EQ(qvElm_getClipRegion(l.d, &clip, 0), 0);
  std::vector<DPoint3d> points = clipPoints(clip);
  ASSERT_GE(points.size(), 4u);
  // The line's range runs from (1, 2) to (5, 7), so x 3 is inside and x 6 is beyond the right
  // edge.
  DPoint3d inside{3, 3, 0}, outside{6, 3, 0};
  EXPECT_EQ(mdlClipVector_classifyPoint(clip, &inside, 0.01), 1);
  EXPECT_EQ(mdlClipVector_classifyPoint(clip, &outside, 0.01), -1);
  mdlClipVector_free(&clip);
  // Taking the clip region must leave the earlier fence as it was: its view, its clip flag and its
  // triangle, which again gives four vertices.
  EXPECT_TRUE(mdlFence_isDefined());
  EXPECT_EQ(mdlFence_getView(), 2);
  EXPECT_TRUE(mdlFence_getClip());
  ASSERT_EQ(qvElm_setElmFromActiveFence(out.get()), 0);
  EXPECT_EQ(out->line_string_3d.numVerts, 4u);

  // A shape is its own clip region; without a fence before, none after.
  mdlFence_clear(false);
  auto square = shape({{0, 0, 0}, {4, 0, 0}, {4, 2, 0}, {0, 2, 0}, {0, 0, 0}});
  Descr s(square.get());
  ASSERT_EQ(qvElm_getClipRegion(s.d, &clip, 1), 0);
  DPoint3d in{1, 1, 0}, out2{5, 1, 0};
  EXPECT_EQ(mdlClipVector_classifyPoint(clip, &in, 0.01), 1);
  EXPECT_EQ(mdlClipVector_classifyPoint(clip, &out2, 0.01), -1);
  mdlClipVector_free(&clip);
  EXPECT_FALSE(mdlFence_isDefined());
  EXPECT_EQ(qvElm_getClipRegion(nullptr, &clip, 0), kError);

  // A fence defined by an element gives the element's points.
  ASSERT_EQ(mdlFence_fromElement(s.d, mdlModelRef_getActive(), 0), 0);
  ASSERT_EQ(qvElm_setElmFromActiveFence(out.get()), 0);
  // The square already repeats its first point, so its five points stay five, while the three
  // fence points above grew to four.
  EXPECT_EQ(out->line_string_3d.numVerts, 5u);
}

}  // namespace
