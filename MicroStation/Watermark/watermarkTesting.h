// watermarkTesting: a drawing with watermark cells placed the way placement places them, for the
// tests of the watermark area.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Watermark/watermarkInfoBuild.h"
#include "MicroStation/Watermark/watermarkUserData.h"
#include "host/dgn/mdlElement.h"
#include "host/dgn/mdlElementCreate.h"
#include "host/dgn/mdlElmdscr.h"
#include "host/dgn/mdlModelRef.h"
#include "host/testing/DgnFixture.h"
#include "host/text/HostAlloc.h"

namespace wmTest {

using Bytes = std::vector<uint8_t>;

// A certify library at path: the watermark cell QV_STAMP (a 40 x 20 box, with the date, version
// and dictionary placeholder texts when asked) and the marker cell QVMARK. 0 when written.
inline int writeCertifyLibrary(std::string const& path, bool placeholders = false) {
  dgnTest::FileBuilder lib(u"certify.cel");
  auto stamp = lib.AddCellModel(u"QV_STAMP", u"", false);
  stamp.Shape({{0, 0, 0}, {40, 0, 0}, {40, 20, 0}, {0, 20, 0}, {0, 0, 0}});
  if (placeholders) {
    stamp.Text(u"$DATE$", {2, 2, 0}, 1.0);
    stamp.Text(u"$VERSION$", {2, 6, 0}, 1.0);
    stamp.Text(u"$DICT$", {2, 10, 0}, 1.0);
  }
  lib.AddCellModel(u"QVMARK", u"", false).Shape({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {0, 0, 0}});
  return lib.Write(path);
}

// The logged-in user certifies from the library at path: marker QVMARK, watermark QV_STAMP,
// full name "Anna Keller".
inline void certifyFrom(std::string const& path) {
  auto& u = gSettings.currentUser;
  std::snprintf(u.cCertCellLibraryA, sizeof u.cCertCellLibraryA, "%s", path.c_str());
  std::strcpy(u.cCertMarkerCellA, "QVMARK");
  std::strcpy(u.cWatermarkCellA, "QV_STAMP");
  std::strcpy(u.cFullNameA, "Anna Keller");
}

inline Bytes take(uint8_t* buffer, int length) {
  Bytes b(buffer, buffer + length);
  dlmSystem_mdlFree(buffer);
  return b;
}

// Appends linkages to the header of the descriptor (through a whole element, which has room).
inline void appendTo(MSElementDescrP& d, std::vector<Bytes> const& linkages) {
  auto header = std::make_unique<MSElement>();
  std::memcpy(header.get(), &d->el, size_t(d->el.ehdr.sizeWords) * 2);
  for (Bytes const& r : linkages) ASSERT_EQ(mdlElement_appendAttributes(header.get(), int(r.size()), r.data()), 0);
  ASSERT_EQ(mdlElmdscr_replaceElement(&d, header.get()), 0);
}

// A certification built the way certification builds it.
inline WatermarkInfo sampleInfo() {
  WatermarkInfo info;
  const int32_t counts[3] = {120, 30, 12};
  const uint32_t sums[3] = {0xDEADBEEF, 0x80000000u, 0x80000001u};
  EXPECT_EQ(waterMarkInfo_build1(&info, counts, sums, u"Anna Keller", u"Roads v3, Signs v1", u"TITLE*,NORTH",
                                 u"Roads=3;Signs=1", nullptr, nullptr, 3, WATERMARK_STATE_VALID),
            0);
  WatermarkScanPeriod period{};
  period.bActiveDate1 = 1, period.iSegment1 = 1, period.iMode1 = 1;
  period.date1.iYear = 2024, period.date1.iMonth = 3, period.date1.iDay = 1;
  period.date2.iYear = 2025, period.date2.iMonth = 3, period.date2.iDay = 1;
  EXPECT_EQ(waterMarkInfo_buildExtraInfo(&info, 0, 1900000000u, &period, 2), 0);
  EXPECT_EQ(waterMarkInfo_build2(&info, true, true, false, false, false, true, true, true,
                                 QVCHECKSUM_biMatchLevel | QVCHECKSUM_biDontChecksumArchive, false, true, true, true,
                                 false, true, true),
            0);
  waterMarkInfo_buildLevelExceptions(&info, u"Notes,Hatch*");
  waterMarkInfo_buildIgnoredLevels(&info, u"Construction");
  waterMarkInfo_buildIgnoredRefFiles(&info, u"survey.dgn");
  const uint32_t ids[2] = {22224, 31575};
  waterMarkInfo_buildClearModifyAttribs(&info, ids, 2);
  return info;
}

// Writes the info's records onto the cell at pos the way placement orders them (13, 14, 15,
// 20-24, the extra ones, then 19) and locks it; the cell's new position, 0 on failure.
inline UInt32 addRecords(UInt32 pos, DgnModelRefP model, WatermarkInfo const& info, std::vector<Bytes> const& extra = {},
                         bool withHash = true) {
  std::vector<Bytes> records;
  uint8_t* b = nullptr;
  int n = 0;
  bool ok = true;
  // The builder runs before the buffer it fills is taken.
  auto add = [&](int status) {
    EXPECT_EQ(status, 0);
    ok = ok && status == 0;
    if (status == 0) records.push_back(take(b, n));
  };
  add(watermarkUserData_build(&info, &b, &n));
  add(watermarkUserData_buildDictVersion(info.dictionaryVersions, &b, &n));
  add(watermarkUserData_buildEncryption(&info, &b, &n));
  add(watermarkUserData_buildExtra(&info, &b, &n));
  add(watermarkUserData_buildExclusionLevels(&info, &b, &n));
  add(watermarkUserData_buildIgnoredLevels(&info, &b, &n));
  add(watermarkUserData_buildIgnoredRefFiles(&info, &b, &n));
  add(watermarkUserData_buildClearModifyAttribs(&info, &b, &n));
  for (Bytes const& e : extra) records.push_back(e);
  MSElementDescrP d = nullptr;
  if (!ok || mdlElmdscr_read(&d, pos, model, false, nullptr) <= 0) return 0;
  if (withHash) {
    QVLIB_CHECKSUMOPTIONS options;
    watermark_setChecksumOptionsFromInfo(&options, &info, true);
    add(watermarkUserData_buildWMElmDHash(d, model, 0, &options, &b, &n));
  }
  appendTo(d, records);
  d->el.ehdr.flags |= MSELM_FLAG_LOCKED;
  pos = mdlElmdscr_rewriteInModel(d, pos, model);
  mdlElmdscr_freeAll(&d);
  return pos;
}

// A watermark cell of the sample certification (a cell of lines, one unless asked for more)
// added to the active model; its position.
inline UInt32 addSampleWatermark(WCharCP name, DPoint3d at, int lines = 1) {
  MSElement header{}, line{};
  MSElementDescrP d = nullptr;
  if (mdlCell_create(&header, name, &at, false) != 0 || mdlElmdscr_new(&d, nullptr, &header) != 0) return 0;
  for (int i = 0; i < lines; ++i) {
    DPoint3d const ends[2] = {{at.x, at.y + i, at.z}, {at.x + 10, at.y + 5 + i, at.z}};
    if (mdlLine_create(&line, nullptr, ends) != 0 || mdlElmdscr_appendElement(d, &line) != 0) {
      mdlElmdscr_freeAll(&d);
      return 0;
    }
  }
  UInt32 pos = mdlElmdscr_add(d);
  mdlElmdscr_freeAll(&d);
  WatermarkInfo info = sampleInfo();
  pos = pos ? addRecords(pos, mdlModelRef_getActive(), info) : 0;
  watermarkUserData_free(&info);
  return pos;
}

// Changes the colour of the element at pos through the host, as an edit would; the element's
// position afterwards, 0 when it could not be changed.
inline UInt32 recolour(UInt32 pos, DgnModelRefP model, UInt32 colour) {
  MSElementDescrP d = nullptr;
  if (mdlElmdscr_read(&d, pos, model, false, nullptr) <= 0) return 0;
  mdlElement_setSymbology(&d->el, &colour, nullptr, nullptr);
  const UInt32 written = mdlElmdscr_rewriteInModel(d, pos, model);
  mdlElmdscr_freeAll(&d);
  return written;
}

struct Watermarked {
  dgnTest::FileBuilder fb{u"plan.dgn"};
  dgnTest::ModelBuilder m = fb.Model();
  UInt32 pos = 0;

  Watermarked() { fb.Activate(); }

  // Places the records on a new cell the way placement orders them: 13, 14, 15, 20-24, then 19.
  void place(WatermarkInfo const& info, std::vector<Bytes> const& extra = {}, bool withHash = true,
             WCharCP name = u"WMARK", DPoint3d at = {5, 5, 0}) {
    pos = addRecords(m.CellOfThree(name, at), m.Ref(), info, extra, withHash);
    ASSERT_NE(pos, 0u);
  }

  // A marker cell with its marker record; pos receives its position.
  void placeMarker(WCharCP name, MarkerCellRecord const& record, DPoint3d at = {1, 2, 0}) {
    uint8_t* b = nullptr;
    int n = 0;
    ASSERT_EQ(watermarkUserData_buildMarker(&record, &b, &n), 0);
    Bytes rec = take(b, n);
    pos = m.CellOfThree(name, at);
    MSElementDescrP d = nullptr;
    ASSERT_GT(mdlElmdscr_read(&d, pos, m.Ref(), false, nullptr), 0);
    appendTo(d, {rec});
    pos = mdlElmdscr_rewriteInModel(d, pos, m.Ref());
    mdlElmdscr_freeAll(&d);
  }

  int read(WatermarkInfo& out, int* hashStatus = nullptr, WatermarkMarkerEntry* marker = nullptr,
           int* markerStatus = nullptr) {
    return watermarkUserData_readLinkages(pos, &out, marker, markerStatus, m.Ref(), hashStatus);
  }
};

}  // namespace wmTest
