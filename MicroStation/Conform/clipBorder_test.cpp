// Scan borders: the first feature of the name list that yields border elements, the error scale,
// the inside tests, and the zoom warnings.
#include "MicroStation/Conform/clipBorder.h"

#include <gtest/gtest.h>

#include <string>

#include "MicroStation/Conform/conformTestDrawing.h"
#include "host/output/MessageCenter.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

namespace {

using conformTest::onLevel;
using conformTest::Session;

// Both squares lie on BorderB and nothing on BorderA, so feature A exists but yields no border.
// The line named outside runs in the gap between the squares, which spans x = 10 to 20. fb must
// stay the first member, as the levels and the model are made from it.
struct Borders {
  dgnTest::FileBuilder fb{u"borders.dgn"};
  LevelId a = fb.Level(u"BorderA"), b = fb.Level(u"BorderB"), work = fb.Level(u"Work");
  dgnTest::ModelBuilder m = fb.Model();
  UInt32 shape1, shape2, inside, outside;
  featureTest::Tree tree{"T\n  A:2\n  B:2\n"};
  Borders() {
    shape1 = m.OnLevel(b).Shape({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {0, 0, 0}});
    shape2 = m.OnLevel(b).Shape({{20, 0, 0}, {30, 0, 0}, {30, 10, 0}, {20, 10, 0}, {20, 0, 0}});
    inside = m.OnLevel(work).Line({2, 2, 0}, {3, 3, 0});
    outside = m.OnLevel(work).Line({12, 2, 0}, {13, 3, 0});
    fb.Activate();
    onLevel(tree["A"], "BorderA", FEATURE_TYPE_Shape);
    onLevel(tree["B"], "BorderB", FEATURE_TYPE_Shape);
  }
};

// Passes 0 as the header position, which rules out a match through a parent: true comes from the
// id or the region.
bool insideAny(QVX_Clip_Array_Struct const& a, UInt32 pos) {
  MSElementDescrP d = nullptr;
  mdlElmdscr_read(&d, pos, mdlModelRef_getActive(), false, nullptr);
  bool in = qvClip_isElmDescrInsideAnyClipArray(d, &a, pos, 0, mdlModelRef_getActive(), false);
  mdlElmdscr_freeAll(&d);
  return in;
}

TEST(ClipBorder, FirstNameWithBordersWins) {
  Borders w;
  Session s(w.tree.head);
  QVX_Clip_Array_Struct a{};
  WChar message[512] = u"";
  // A resolves to a feature without borders, so the search goes on to B, whose leading blank is
  // trimmed.
  EXPECT_EQ(clipBorder_findAll(&a, u"A; B", nullptr, false, message), 0);
  EXPECT_EQ(a.count, 2);
  EXPECT_EQ(std::u16string(message), u"Found 2 scan borders for 'B'");
  EXPECT_TRUE(insideAny(a, w.inside));
  EXPECT_FALSE(insideAny(a, w.outside));
  EXPECT_TRUE(insideAny(a, w.shape2)) << "a border belongs to itself";
  qvClip_freeClipArray(&a);
  EXPECT_EQ(a.count, 0);
  EXPECT_EQ(a.entries, nullptr);

  // The freed array is used again. A alone gives the text for a feature without borders, the
  // unknown name the one for an unresolved feature.
  EXPECT_EQ(clipBorder_findAll(&a, u"A", nullptr, false, message), kError);
  EXPECT_EQ(std::u16string(message), u"No scan border found");
  EXPECT_EQ(clipBorder_findAll(&a, u"Nothing", nullptr, false, message), kError);
  EXPECT_EQ(std::u16string(message), u"Scan border feature not found");
}

TEST(ClipBorder, ErrorScaleEnlargesTheRegion) {
  Borders w;
  Session s(w.tree.head);
  // The first square has its centroid at x = 5 and its right edge at 10. Scaled by 1.05 the edge
  // moves to 5 + 5 * 1.05 = 10.25, just past the line's end at 10.2.
  UInt32 nearEdge = w.m.OnLevel(w.work).Line({10.1, 5, 0}, {10.2, 5, 0});
  QVX_Clip_Array_Struct a{};
  clipBorder_findAll(&a, u"B", nullptr, false, nullptr);
  EXPECT_FALSE(insideAny(a, nearEdge));
  qvClip_freeClipArray(&a);
  gSettings.config.dBordersheetsErrorScale = 1.05;
  clipBorder_findAll(&a, u"B", nullptr, false, nullptr);
  EXPECT_TRUE(insideAny(a, nearEdge)) << "5 % larger about the centroid";
  qvClip_freeClipArray(&a);
}

TEST(ClipBorder, ZoomToASinglePointWarns) {
  dgnTest::FileBuilder fb(u"point.dgn");
  auto m = fb.Model();
  // Start and end coincide, so the diagonal is 0 and the point warning is chosen before the
  // minimum of 25 is compared.
  UInt32 dot = m.Line({5, 5, 0}, {5, 5, 0});
  fb.Activate();
  // The entry lives on the stack, so this array must not go to qvClip_freeClipArray, which would
  // hand its address to the host heap.
  QVX_Clip_Entry entry{nullptr, m.IdAt(dot), dot, mdlModelRef_getActive(), nullptr};
  QVX_Clip_Array_Struct a{&entry, 1};
  EXPECT_EQ(qvClip_zoomToClipArray(&a, 1.0, 25.0, 0), 0);
  ASSERT_GT(outputHost_messageCenterCount(), 0);
  // Reads the newest entry, as the message centre may hold earlier ones.
  MessageCenterEntry const* e = outputHost_getMessageCenterEntry(outputHost_messageCenterCount() - 1);
  EXPECT_EQ(std::u16string(e->brief), u"Clipping area too small to zoom in to.");
  EXPECT_NE(std::u16string(e->detail).find(u"infinitely small"), std::u16string::npos);
}

}  // namespace
