// The element-type tests of a scan: the host types of each feature type, the type masks, and the
// types a scan built with each test visits on a fixture model.
#include "MicroStation/Conform/scanTypes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "MicroStation/Common/mainSettings.h"
#include "host/dgn/mdlElmdscr.h"
#include "host/testing/DgnFixture.h"
#include "qvScan/qvScan.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

namespace {

// Checks the type lists and masks directly, then builds real scans on a small model and collects
// the element types they visit. typesOf returns a set, so repeated entries, such as 27 for linear
// with shapes, collapse and order does not matter. For the scans, visited passes a setter to
// qvScan_createScanItem, and collectType records each type met. The scan tests work through global
// settings and a global feature, so those must be set before each call.
std::set<int> typesOf(int featureType, bool asLinear) {
  int t[64];
  int n = scan_featureTypeElementTypes(featureType, asLinear, t, 64);
  return std::set<int>(t, t + n);
}

TEST(ScanTypes, HostTypesOfFeatureTypes) {
  struct Case { int featureType; bool asLinear; std::set<int> types; };
  const std::vector<Case> cases = {
      {1, false, {3, 4, 11, 12, 16, 27}},
      {1, true, {3, 4, 11, 12, 16, 27, 6, 14, 15}},
      {2, false, {6, 14, 27, 15}},
      {3, false, {17, 7}},
      {6, false, {33}},
      {0, false, {2, 35}},
      {7, false, {2}},
      {8, false, {2}},
      {9, false, {2, 23, 18, 19, 24, 105}},
      {10, false, {3, 4, 11, 12, 16, 27, 6, 14, 15, 17, 7, 33, 2, 35, 23, 18, 19, 24, 105}},
      {4, false, {}},
      {5, true, {}},
      {42, false, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(typesOf(c.featureType, c.asLinear), c.types) << c.featureType;
  // Type 1 does have element types, so the error comes from the missing scan alone.
  EXPECT_EQ(scan_addElementTypesOfFeatureType(nullptr, nullptr, 1, false), kError);
}

TEST(ScanTypes, MaskFromTable) {
  int32_t allowed[112] = {};
  UInt16 mask[16];
  // Starts with all bits set, so the next call must clear the mask itself even though it reports
  // an error.
  std::fill(std::begin(mask), std::end(mask), UInt16(0xffff));
  EXPECT_EQ(scan_buildTypeMaskFromTable(mask, 32, allowed), kError) << "an empty table sets nothing";
  EXPECT_TRUE(std::all_of(std::begin(mask), std::end(mask), [](UInt16 w) { return w == 0; })) << "cleared";
  allowed[0] = 1;  // type 0 has no bit
  EXPECT_EQ(scan_buildTypeMaskFromTable(mask, 32, allowed), kError);
  allowed[1] = allowed[17] = allowed[111] = 1;
  ASSERT_EQ(scan_buildTypeMaskFromTable(mask, 32, allowed), 0);
  EXPECT_EQ(mask[0], 0x0001) << "type 1 is bit 0";
  EXPECT_EQ(mask[1], 0x0001) << "type 17 is bit 16";
  // Bit 110 is bit 14 of word 6, as 6 * 16 + 14 = 110, hence 0x4000.
  EXPECT_EQ(mask[6], 0x4000) << "type 111 is bit 110";
}

// One element of each kind the tests tell apart.
struct TypesFixture {
  // Builds one element for each type the expectations name. The model reference is used after the
  // builder has gone out of scope, so the file is activated first.
  TypesFixture() {
    dgnTest::FileBuilder fb(u"types.dgn");
    auto m = fb.Model();
    m.Line({0, 0, 0}, {1, 0, 0});                                   // 3
    m.Shape({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 0, 0}});          // 6
    m.Text(u"T", {0, 0, 0}, 1);                                     // 17
    // The line inside the cell must not be reported as type 3: the cells-only scan below expects
    // type 2 alone.
    m.Cell(u"C", {0, 0, 0}).Line({0, 0, 0}, {1, 1, 0}).Add();       // 2
    m.SharedCellDefinition(u"S", {0, 0, 0}).Line({0, 0, 0}, {2, 2, 0}).Add();  // 34
    fb.Activate();
    model = m.Ref();
  }
  DgnModelRefP model = nullptr;
};

int collectType(MSElementDescrP d, UInt32, DgnModelRefP, va_list args) {
  // The type read here must match the &types argument given to qvScan_processElementsV, as
  // variable arguments are not checked.
  va_arg(args, std::set<int>*)->insert(d->el.ehdr.type);
  return 0;
}

std::set<int> visited(DgnModelRefP model, QVScan_TypeTestFunc test) {
  ScanCriteriaP scan = qvScan_createScanItem(model, nullptr, nullptr, nullptr, nullptr, 0, test, false,
                                             QVSTRING_WILDCARD_Level(0), false);
  EXPECT_NE(scan, nullptr);
  std::set<int> types;
  // The failed expectation does not stop the function, so this return avoids running a scan that
  // was not created.
  if (!scan) return types;
  qvScan_processElementsV(scan, collectType, false, false, &types);
  qvScan_destroyScanItem(&scan);
  return types;
}

// The test callback takes only the scan and the model, so the feature reaches byFeature through
// this global.
QVLIB_SYMBOLOGYFEATURE gFeature;
int byFeature(ScanCriteriaP scan, DgnModelRefP model) { return scan_setElementsByFeature(scan, model, &gFeature); }

TEST(ScanTypes, TestsVisitTheirTypes) {
  TypesFixture f;
  // The settings are shared by the whole process. The checks up to the restore are EXPECT, which
  // carry on after a failure, so the saved value is put back.
  const auto savedScan = gSettings.dialog.conform.scanType;
  gSettings.dialog.conform.scanType = {};
  gSettings.dialog.conform.scanType.iText = 1;
  EXPECT_EQ(visited(f.model, scan_setLastSavedElementTypes), (std::set<int>{2, 17, 34}))
      << "cells and shared-cell definitions always, text by its scan type";
  gSettings.dialog.conform.scanType = savedScan;

  EXPECT_EQ(visited(f.model, scan_setNormalCellsOnly), (std::set<int>{2}));
  EXPECT_EQ(visited(f.model, scan_setAllElementsPlusSharedCellDefs), (std::set<int>{2, 3, 6, 17, 34}));
  // The fixture has no raster element, so this set equals the one above.
  EXPECT_EQ(visited(f.model, scan_setAllElementsExceptRaster), (std::set<int>{2, 3, 6, 17, 34}));

  gFeature = {};
  gFeature.options.featureType = 2;  // Shape, no allowed types: by its feature type
  EXPECT_EQ(visited(f.model, byFeature), (std::set<int>{6}));
  // The feature type is still 2, yet type 6 is gone from the result: the table replaces the
  // feature type's list and does not add to it.
  gFeature.options.switches.allowedElementTypes[17] = 1;  // the allowed-type table wins
  EXPECT_EQ(visited(f.model, byFeature), (std::set<int>{17}));
}

}  // namespace
