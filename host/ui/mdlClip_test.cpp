// Clip tests of elements against a clip polygon, with and without overlap, and the clip
// boundaries of reference attachments.
#include "host/ui/mdlClip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "host/dgn/mdlModelRef.h"
#include "host/dgn/mdlReference.h"
#include "host/dgn/mdlElementGeometry.h"
#include "host/dgn/mdlElmdscr.h"
#include "host/text/HostAlloc.h"
#include "host/testing/DgnFixture.h"
#include "host/system/StatusGuard.h"

using hostsys::kError;

namespace {

// Builds small drawings, runs elements through the clip calls and compares the results with
// expected flags, pieces and areas. Elements are known by the file position the builder returned
// and are read back from the active model, so a drawing must be activated before Read is used.
// Clip and Read hold one host object each and free it at scope end; neither may be copied, since
// both copies would free the same pointer. Cut results and attachment boundaries are handled by
// hand, because the caller owns the former and the host the latter.
struct Clip {
  ClipVectorP v = nullptr;
  Clip(std::initializer_list<DPoint3d> pts) {
    EXPECT_EQ(mdlClipVector_fromPoints(&v, pts.begin(), int(pts.size())), 0);
  }
  ~Clip() { mdlClipVector_free(&v); }
};

struct Read {
  MSElementDescrP d = nullptr;
  // A successful read returns a value above 0, unlike the clip calls, where 0 is success.
  explicit Read(UInt32 pos) { EXPECT_GT(mdlElmdscr_read(&d, pos, mdlModelRef_getActive(), false, nullptr), 0); }
  ~Read() { mdlElmdscr_freeAll(&d); }
};

TEST(mdlClip, ElementsInsideOutsideAndAcrossTheBoundary) {
  dgnTest::FileBuilder fb(u"clip.dgn");
  auto m = fb.Model();
  struct Case {
    char const* what;
    UInt32 pos;
    bool overlap;
    // The expected result with overlap counted is not stored, as it is inside || overlap.
    bool inside;   // with overlap not counted
  } const cases[] = {
      {"line inside", m.Line({2, 2, 0}, {8, 3, 0}), false, true},
      {"line on the boundary", m.Line({0, 0, 0}, {0, 10, 0}), false, true},
      {"line across", m.Line({2, 2, 0}, {15, 2, 0}), true, false},
      {"line outside", m.Line({20, 20, 0}, {30, 30, 0}), false, false},
      {"line through the notch", m.Line({2, 9, 0}, {9, 2, 0}), true, false},
      {"shape around the clip", m.Shape({{-5, -5, 0}, {15, -5, 0}, {15, 15, 0}, {-5, 15, 0}, {-5, -5, 0}}), true,
       false},
      {"arc inside", m.Arc({1.5, 1.5, 0}, 1, 0, 3), false, true},
      {"text inside", m.Text(u"AB", {1, 0.5, 0}, 0.5), false, true},
      {"cell partly inside", m.CellOfThree(u"C3", {1, 1, 0}), true, false},
  };
  fb.Activate();
  // An L: the square 0..10 less its corner 5..10 x 5..10.
  Clip clip{{0, 0, 0}, {10, 0, 0}, {10, 5, 0}, {5, 5, 0}, {5, 10, 0}, {0, 10, 0}};
  // The notch case shows why testing end points is not enough: 2,9 and 9,2 both lie in the L, but
  // the line x + y = 11 between them leaves it from 5,6 to 6,5.
  for (Case const& c : cases) {
    SCOPED_TRACE(c.what);
    Read r(c.pos);
    // -1 reads as true, so an inside case, which expects false, fails if the call leaves the flag
    // unwritten.
    BoolInt overlap = -1;
    EXPECT_EQ(bool(mdlClip_isElemInside(&overlap, r.d, clip.v, 0, false)), c.inside);
    EXPECT_EQ(bool(mdlClip_isElemInside(nullptr, r.d, clip.v, 0, true)), c.inside || c.overlap);
    // For an element wholly outside, only the two return values are checked, not the flag.
    if (c.inside || c.overlap) {
      EXPECT_EQ(bool(overlap), c.overlap);
    }
  }
  // This line lies inside the clip in view 0, so each false below comes from the one bad argument.
  Read line(cases[0].pos);
  EXPECT_FALSE(mdlClip_isElemInside(nullptr, nullptr, clip.v, 0, true));
  EXPECT_FALSE(mdlClip_isElemInside(nullptr, line.d, nullptr, 0, true));
  EXPECT_FALSE(mdlClip_isElemInside(nullptr, line.d, clip.v, 8, true));
}

TEST(mdlClip, ClipVectorsNeedThreePointsAndCloseThemselves) {
  ClipVectorP v = nullptr;
  DPoint3d two[2] = {{0, 0, 0}, {1, 0, 0}};
  EXPECT_EQ(mdlClipVector_fromPoints(&v, two, 2), DGN_ERROR);
  EXPECT_EQ(v, nullptr);
  Clip tri{{0, 0, 0}, {4, 0, 0}, {0, 4, 0}};
  DPoint3d const* pts = nullptr;
  int n = 0;
  ASSERT_EQ(mdlClipVector_getPoints(tri.v, &pts, &n), DGN_SUCCESS);
  // Three distinct points become four, because the first is repeated to close the polygon.
  EXPECT_EQ(n, 4);
  DPoint3d in{1, 1, 0};
  // The slanted side is x + y = 4 and 1 + 1 is below it, so the point is inside, reported as 1.
  EXPECT_EQ(mdlClipVector_classifyPoint(tri.v, &in, 0), 1);
}

// Leaves a model active whose attachment is found at index 0; the session test calls it again
// after the reset to get a fresh attachment.
void activateParent() {
  dgnTest::FileBuilder fb(u"parent.dgn");
  fb.Model().Line({0, 0, 0}, {1, 0, 0});
  fb.Reference(u"child.dgn", nullptr, u"child");
  fb.Activate();
}

TEST(mdlClip, ReferenceBoundariesBelongToAttachmentsAndTheSession) {
  activateParent();
  DgnModelRefP ref = mdlRefFile_getByIndex(mdlModelRef_getActive(), 0);
  ASSERT_NE(ref, nullptr);
  ClipVectorP clip = nullptr;
  EXPECT_EQ(mdlRefFile_getClipBoundary(&clip, ref, false), DGN_ERROR);
  DPoint3d square[4] = {{0, 0, 0}, {5, 0, 0}, {5, 5, 0}, {0, 5, 0}};
  EXPECT_EQ(mdlRefFile_setClipBoundary(mdlModelRef_getActive(), square, 4), DGN_ERROR);   // no attachment
  // The array is good and only the count is too small, so the count alone causes the error.
  EXPECT_EQ(mdlRefFile_setClipBoundary(ref, square, 2), DGN_ERROR);
  ASSERT_EQ(mdlRefFile_setClipBoundary(ref, square, 4), DGN_SUCCESS);
  // The host owns this vector, so it is not wrapped in Clip, and it must not be used once the
  // boundary is removed below.
  ASSERT_EQ(mdlRefFile_getClipBoundary(&clip, ref, false), DGN_SUCCESS);
  DPoint3d in{2, 2, 0}, out{6, 2, 0};
  EXPECT_EQ(mdlClipVector_classifyPoint(clip, &in, 0), 1);
  EXPECT_EQ(mdlClipVector_classifyPoint(clip, &out, 0), -1);
  ASSERT_EQ(mdlRefFile_setClipBoundary(ref, nullptr, 0), DGN_SUCCESS);
  EXPECT_EQ(mdlRefFile_getClipBoundary(&clip, ref, false), DGN_ERROR);

  // Set again so that the error after the reset shows the session dropping the boundary, not the
  // earlier removal.
  ASSERT_EQ(mdlRefFile_setClipBoundary(ref, square, 4), DGN_SUCCESS);
  dgnHost_resetSession();
  activateParent();
  ref = mdlRefFile_getByIndex(mdlModelRef_getActive(), 0);
  EXPECT_EQ(mdlRefFile_getClipBoundary(&clip, ref, false), DGN_ERROR);
}

// The pieces of a cut: per piece its type and points (or area, for shapes).
struct Piece {
  int type;
  // Stays empty when the piece cannot be stroked.
  std::vector<DPoint3d> points;
};
std::vector<Piece> piecesOf(MSElementDescrP chain) {
  std::vector<Piece> out;
  for (MSElementDescrP d = chain; d; d = d->h.next) {
    DPoint3d* pts = nullptr;
    int n = 0;
    Piece p{d->el.GetType(), {}};
    if (mdlElmdscr_stroke(&pts, &n, d, 1.0) == 0) p.points.assign(pts, pts + n);
    // The points were copied into p, so the host's buffer can go.
    dlmSystem_mdlFree(pts);
    out.push_back(p);
  }
  return out;
}
double areaOf(MSElementDescrP chain) {
  double total = 0;
  for (MSElementDescrP d = chain; d; d = d->h.next) {
    double a = 0;
    MSElementDescrP next = d->h.next;
    d->h.next = nullptr;   // the area of this piece alone
    mdlElmdscr_areaProperties(&a, nullptr, nullptr, d, 0);
    // Without the relinking the loop would stop after the first piece, and the caller's later free
    // would miss the rest of the chain.
    d->h.next = next;
    total += a;
  }
  return total;
}
// Coordinates are rounded to whole units, so tiny errors at computed crossings do not matter: a
// line from 0,5 to 10,5 gives "3: 0,5 10,5;".
std::string describe(std::vector<Piece> const& pieces) {
  std::string s;
  for (Piece const& p : pieces) {
    s += std::to_string(p.type) + ":";
    for (DPoint3d const& q : p.points) s += " " + std::to_string(int(std::lround(q.x))) + "," + std::to_string(int(std::lround(q.y)));
    s += ";";
  }
  return s;
}

// Cutting at a clip: open elements into runs inside and outside, closed ones into shapes of the
// areas on each side (a convex clip), elements on one side copied whole, and what cannot be cut
// refused with nothing handed out.
TEST(mdlClip, ElementsAreCutAtTheBoundary) {
  dgnTest::FileBuilder fb(u"cut.dgn");
  LevelId walls = fb.Level(u"Walls");
  auto m = fb.Model();
  // Set before the elements are drawn, so that every piece can be checked for this level and
  // colour.
  m.OnLevel(walls).Colour(3);
  struct Case {
    char const* what;
    UInt32 pos;
    bool concave;      // against the L instead of the square
    int status;
    // Not compared for cases with areas or with an error status.
    std::string inside, outside;   // the pieces (type: points;), "" for none
    // An inside area above 0 selects the area check. The 10 x 10 shape across the square shares 5
    // x 5 with it, hence 25 inside and 75 outside.
    double insideArea, outsideArea;   // shapes: the areas instead of the points
  } const cases[] = {
      {"line across", m.Line({-5, 5, 0}, {15, 5, 0}), false, 0, "3: 0,5 10,5;", "3: -5,5 0,5;3: 10,5 15,5;", 0, 0},
      {"line string in, out, in", m.LineString({{2, 2, 0}, {15, 2, 0}, {15, 8, 0}, {2, 8, 0}}), false, 0,
       "3: 2,2 10,2;3: 10,8 2,8;", "4: 10,2 15,2 15,8 10,8;", 0, 0},
      {"line inside, copied", m.Line({1, 1, 0}, {2, 2, 0}), false, 0, "3: 1,1 2,2;", "", 0, 0},
      {"line outside, copied", m.Line({20, 1, 0}, {30, 1, 0}), false, 0, "", "3: 20,1 30,1;", 0, 0},
      {"shape across", m.Shape({{5, 5, 0}, {15, 5, 0}, {15, 15, 0}, {5, 15, 0}, {5, 5, 0}}), false, 0, "6", "6", 25,
       75},
      {"line across the L's notch", m.Line({2, 9, 0}, {9, 2, 0}), true, 0, "3: 2,9 5,6;3: 6,5 9,2;", "3: 5,6 6,5;",
       0, 0},
      {"shape across the L", m.Shape({{2, 2, 0}, {12, 2, 0}, {12, 12, 0}, {2, 12, 0}, {2, 2, 0}}), true, kError, "",
       "", 0, 0},
      {"text across", m.Text(u"ABCDEFGH", {8, 2, 0}, 1), false, kError, "", "", 0, 0},
      {"cell across", m.CellOfThree(u"C3", {8, 8, 0}), false, kError, "", "", 0, 0},
  };
  fb.Activate();
  Clip square{{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}};
  Clip ell{{0, 0, 0}, {10, 0, 0}, {10, 5, 0}, {5, 5, 0}, {5, 10, 0}, {0, 10, 0}};
  for (Case const& c : cases) {
    SCOPED_TRACE(c.what);
    Read r(c.pos);
    // Non-null markers that are never followed: a refused cut must overwrite them with null to
    // pass.
    MSElementDescrP in = reinterpret_cast<MSElementDescrP>(1), out = reinterpret_cast<MSElementDescrP>(1);
    // Must be an ASSERT, as going on after a wrong status could walk the marker pointers.
    ASSERT_EQ(mdlClip_element(&in, &out, r.d, mdlModelRef_getActive(), c.concave ? ell.v : square.v, 0), c.status);
    if (c.status != 0) {
      EXPECT_EQ(in, nullptr);
      EXPECT_EQ(out, nullptr);
      continue;
    }
    // Areas are summed over the chain, so the check does not depend on how many shapes a side is
    // split into or where each starts.
    if (c.insideArea > 0) {
      EXPECT_NEAR(areaOf(in), c.insideArea, 1e-6);
      EXPECT_NEAR(areaOf(out), c.outsideArea, 1e-6);
      for (Piece const& p : piecesOf(in)) EXPECT_EQ(p.type, 6);
      for (Piece const& p : piecesOf(out)) EXPECT_EQ(p.type, 6);
    } else {
      EXPECT_EQ(describe(piecesOf(in)), c.inside);
      EXPECT_EQ(describe(piecesOf(out)), c.outside);
    }
    // The loop moves a copy of each pointer, so in and out still point at the chain heads for
    // freeing.
    for (MSElementDescrP d : {in, out})
      for (; d; d = d->h.next) {
        EXPECT_EQ(d->el.ehdr.level, walls) << "pieces keep the element's properties";
        EXPECT_EQ(d->el.hdr.dhdr.colour, 3u);
      }
    mdlElmdscr_freeAll(&in);
    mdlElmdscr_freeAll(&out);
  }
  Read r(cases[0].pos);
  MSElementDescrP in = nullptr;
  // The line also has pieces outside, so this shows they are dropped without error; the model is
  // null here too.
  EXPECT_EQ(mdlClip_element(&in, nullptr, r.d, nullptr, square.v, 0), 0) << "the outside part may be left out";
  EXPECT_EQ(describe(piecesOf(in)), "3: 0,5 10,5;");
  mdlElmdscr_freeAll(&in);
  // Differs from the successful call above only in the null descriptor, which therefore causes the
  // error.
  EXPECT_EQ(mdlClip_element(&in, nullptr, nullptr, nullptr, square.v, 0), kError);
}

}  // namespace
