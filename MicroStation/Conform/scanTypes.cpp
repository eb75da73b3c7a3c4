// scanTypes: the element-type tests of a scan (bit n of a type mask selects host type n + 1).
#include "MicroStation/Conform/scanTypes.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "MicroStation/Common/mainSettings.h"
#include "qvScan/qvScan.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

namespace {

// Turns feature types, saved scan settings and allowed-type tables into the element-type test of a
// scan. The tables here map a feature type to host types. Several setters first put an empty test
// on the scan and then add types one by one, while others build a whole bit mask and set it in one
// call. gScanGlobalDialog is shared state: scan_setGlobalDialog has to fill it before
// scan_setByGlobalDialog, or only cell headers are added.
constexpr int kCellTypes[] = {2, 35};
constexpr int kLinearTypes[] = {3, 4, 11, 12, 16, 27};
// Type 27 is also a linear type, so a list that joins both tables holds it twice.
constexpr int kShapeTypes[] = {6, 14, 27, 15};
constexpr int kTextTypes[] = {17, 7};
constexpr int kDimensionTypes[] = {33};
constexpr int kNoteTypes[] = {2};
constexpr int k3DTypes[] = {2, 23, 18, 19, 24, 105};

// Appends to a caller's array and silently drops what no longer fits, so count never passes max.
struct Adder {
  int* out;
  int max;
  int count = 0;
  template <size_t N>
  void add(const int (&types)[N]) {
    for (int t : types)
      if (count < max) out[count++] = t;
  }
};

// The mask is 32 bytes long, so maskBytes may not exceed 32. Passing 16 covers types 1 to 128.
int emptyTest(ScanCriteriaP scan, int maskBytes) {
  UInt16 mask[16] = {};
  return mdlScanCriteria_setElementTypeTest(scan, mask, maskBytes);
}

// Every drawn type (2 and above but 5, 8, 9 and 10) plus shared-cell definitions (34), less the
// types left out. Set as a type test, as the host's drawn-only switch would drop type 34.
int drawnTypesTest(ScanCriteriaP scan, std::initializer_list<int> leftOut) {
  UInt16 mask[16] = {};
  for (int t = 2; t <= 256; ++t) {
    if (t == 5 || t == 8 || t == 9 || t == 10) continue;
    if (std::find(leftOut.begin(), leftOut.end(), t) != leftOut.end()) continue;
    // Type 34 is bit 33: word 2, value 0x0002. Type 256 is bit 15 of word 15, the last one in the
    // mask.
    mask[(t - 1) / 16] |= UInt16(1u << ((t - 1) % 16));
  }
  return mdlScanCriteria_setElementTypeTest(scan, mask, 32);
}

bool shapesAsLinear() { return gSettings.config.bCheckShapesaslinear != 0; }

}  // namespace

extern "C" {

QV_EXPORT QVLIB_SYMBOLOGYDIALOG gScanGlobalDialog = {};

QV_EXPORT int scan_featureTypeElementTypes(int featureType, bool asLinear, int* types, int maxTypes) {
  if (!types || maxTypes < 1) return 0;
  Adder a{types, maxTypes};
  auto linear = [&] {
    a.add(kLinearTypes);
    if (asLinear) a.add(kShapeTypes);
  };
  switch (featureType) {
    case 1: linear(); break;
    case 2: a.add(kShapeTypes); break;
    case 3: a.add(kTextTypes); break;
    case 6: a.add(kDimensionTypes); break;
    case 0: a.add(kCellTypes); break;
    case 7:
    case 8: a.add(kNoteTypes); break;
    case 9: a.add(k3DTypes); break;
    // The longest list: 21 entries, or 25 with shapes as linear, where the shape types go in
    // twice. Callers that need distinct types must remove the repeats.
    case 10:
      linear();
      a.add(kShapeTypes);
      a.add(kTextTypes);
      a.add(kDimensionTypes);
      a.add(kCellTypes);
      a.add(k3DTypes);
      break;
    default: break;
  }
  return a.count;
}

QV_EXPORT int scan_addElementTypesOfFeatureType(ScanCriteriaP scan, DgnModelRefP model, int featureType, bool asLinear) {
  int types[64];
  int n = scan_featureTypeElementTypes(featureType, asLinear, types, 64);
  // Feature types without element types fail here too, which tells the caller that nothing was
  // added.
  if (!scan || n == 0) return kError;
  for (int i = 0; i < n; ++i) qvScan_addElementTypeToScan(scan, model, types[i]);
  return 0;
}

QV_EXPORT int scan_buildTypeMaskFromTable(UInt16* mask, int maskBytes, const int32_t* allowedTypes) {
  if (!mask || maskBytes < 2) return kError;
  // An odd size is rounded down to whole words, 33 bytes to 32. Clearing comes before the table
  // check, so a missing table still leaves an empty mask.
  std::memset(mask, 0, size_t(maskBytes / 2) * 2);
  if (!allowedTypes) return kError;
  bool any = false;
  // The table needs 112 entries, as the index is the type itself; entry 0 is not read. A type
  // beyond a short mask is skipped: 8 bytes end at type 64.
  for (int t = 1; t <= 111; ++t) {
    int bit = t - 1;
    if (!allowedTypes[t] || bit / 16 >= maskBytes / 2) continue;
    mask[bit / 16] |= UInt16(1u << (bit % 16));
    any = true;
  }
  return any ? 0 : kError;
}

QV_EXPORT int scan_setLastSavedElementTypes(ScanCriteriaP scan, DgnModelRefP model) {
  int result = emptyTest(scan, 16);
  qvScan_addElementTypeToScan(scan, model, MSELM_TYPE_CellHeader);
  qvScan_addElementTypeToScan(scan, model, MSELM_TYPE_SharedCellDefinition);
  const auto& st = gSettings.dialog.conform.scanType;
  bool asLinear = shapesAsLinear();
  // One successful addition makes the result 0, even if setting the empty test had failed.
  auto added = [&] { result = 0; };
  struct ByFeature { int on; int featureType; };
  const ByFeature byFeature[] = {{st.iLinear, 1}, {st.iShape, 2}, {st.iText, 3}, {st.iDim, 6}, {st.iCells, 0}};
  for (const ByFeature& f : byFeature)
    if (f.on && scan_addElementTypesOfFeatureType(scan, model, f.featureType, asLinear) == 0) added();
  auto addTypes = [&](std::initializer_list<int> types) {
    for (int t : types) qvScan_addElementTypeToScan(scan, model, t);
    added();
  };
  if (st.iTags) addTypes({37});
  if (st.iHatch || st.iLeader) addTypes({2});
  if (st.iSolid) addTypes({2, 23, 18, 19, 24, 105});
  return result;
}

// The allowed-type table takes precedence over the feature type, which is used only when the table
// is empty or its test is refused with kError.
QV_EXPORT int scan_setElementsByFeature(ScanCriteriaP scan, DgnModelRefP model, const QVLIB_SYMBOLOGYFEATURE* feature) {
  if (!scan || !feature) return kError;
  const int32_t* allowed = feature->options.switches.allowedElementTypes;
  if (!featureTypeMask_isEmpty(allowed)) {
    UInt16 mask[16];
    scan_buildTypeMaskFromTable(mask, 32, allowed);
    int r = mdlScanCriteria_setElementTypeTest(scan, mask, 32);
    if (r != kError) return r;
  }
  int result = emptyTest(scan, 32);
  int type = feature->options.featureType;
  scan_addElementTypesOfFeatureType(scan, model, type, shapesAsLinear());
  // The text types are only 17 and 7, so tags have to be added separately.
  if (type == 3 || type == 10) qvScan_addElementTypeToScan(scan, model, MSELM_TYPE_Tag);
  return result;
}

// Sets no empty test first: the types are added to whatever test the scan already has.
QV_EXPORT int scan_setByGlobalDialog(ScanCriteriaP scan, DgnModelRefP model) {
  if (!scan) return kError;
  for (int t = 0; t <= 110; ++t)
    if (gScanGlobalDialog.switches.allowedElementTypes[t]) qvScan_addElementTypeToScan(scan, model, t);
  qvScan_addElementTypeToScan(scan, model, MSELM_TYPE_CellHeader);
  return 0;
}

QV_EXPORT int scan_setAllElementsExceptRaster(ScanCriteriaP scan, DgnModelRefP) {
  return drawnTypesTest(scan, {87, 88});
}

QV_EXPORT int scan_setAllElementsPlusSharedCellDefs(ScanCriteriaP scan, DgnModelRefP) { return drawnTypesTest(scan, {}); }

QV_EXPORT int scan_setNormalCellsOnly(ScanCriteriaP scan, DgnModelRefP model) {
  int result = emptyTest(scan, 16);
  qvScan_addElementTypeToScan(scan, model, MSELM_TYPE_CellHeader);
  return result;
}

// Stores the options by value, so later changes to the feature's own switches do not reach the
// scan until this is called again. Null keeps the previous options.
QV_EXPORT void scan_setGlobalDialog(const QVLIB_SYMBOLOGYFEATURE* feature) {
  if (feature) gScanGlobalDialog = feature->options;
}

}  // extern "C"
