// The certification run of a model: a drawing with a marker cell is certified (the marker gives
// way to a watermark with the new record), checked again unchanged, then changed and checked:
// the watermark is crossed, and stays crossed. The rows each case writes, the missing library
// cell, a model without markers or watermarks, a failed conformance check and the key-in's
// privilege test.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Watermark/certifyModel.h"
#include "MicroStation/Watermark/watermarkFind.h"
#include "MicroStation/Watermark/watermarkRead.h"
#include "MicroStation/Watermark/watermarkMarker.h"
#include "MicroStation/Watermark/watermarkPlace.h"
#include "MicroStation/Watermark/watermarkTesting.h"
#include "MicroStation/Watermark/watermarkTexts.h"
#include "host/dgn/mdlElement.h"
#include "host/dgn/mdlElmdscr.h"
#include "host/dgn/mdlModelRef.h"
#include "host/dgn/DgnFile.h"
#include "host/dgn/mdlLevel.h"
#include "host/geom/mdlView.h"
#include "host/dgn/mdlReference.h"
#include "host/dgn/mdlSelect.h"
#include "host/dialogmgr/DialogMgr.h"
#include "host/input/InputQueue.h"
#include "host/dialogmgr/DialogScript.h"
#include "host/resource/ResourceFile.h"
#include "host/dialog/MessageBox.h"
#include "errorMsg/errorMsg.h"
#include "platform/rt_convert.h"
#include "platform/testing/rt_temp_dir.h"
#include "qvCell/qvCell.h"
#include "qvDialog/qvDialogMsgBox.h"
#include "qvDialog/qvDialogTestResources.h"
#include "qvStatus/qvStatus.h"

using qv::kError;
using namespace wmTest;

namespace {

struct Row {
  std::u16string status;
  bool withRecord;
  int16_t state;
};
std::vector<Row> gRows;

int writeRow(WCharCP, WCharCP, WCharCP status, WatermarkInfo const* info) {
  gRows.push_back({status ? status : u"", info != nullptr, info ? info->state : int16_t(-1)});
  return 0;
}

std::vector<std::u16string> statuses() {
  std::vector<std::u16string> out;
  for (Row const& r : gRows) out.push_back(r.status);
  return out;
}

class Certification : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = gSettings;
    gRows.clear();
    ASSERT_EQ(writeCertifyLibrary(dir_ / "certify.cel"), 0);
    certifyFrom(dir_ / "certify.cel");
    auto& u = gSettings.currentUser;
    u.ulPrivileges = USERPRIV_Certify | USERPRIV_PlaceMarkerCells;
    gSettings.config.iWildcardType = QVSTRING_WILDCARD_Alternatives;
    line = w.m.Line({0, 0, 0}, {10, 0, 0});
    w.m.Line({0, 5, 0}, {10, 5, 0});
    w.m.CellOfThree(u"TREE", {20, 0, 0});
    MarkerCellRecord r{};
    marker_buildInfo(&r, u"QV_STAMP", u"Anna Keller", nullptr, nullptr, false, false, false);
    w.placeMarker(u"QVMARK", r, {40, 0, 0});
    marker = w.pos;
    WChar name[512] = u"";
    mdlModelRef_getDisplayName(mdlModelRef_getActive(), name, 512, u", ");
    display = name;
    watermark_setCurrentChecksumOptions(&options);
  }
  void TearDown() override {
    gSettings = saved_;
    certify_clearInProgress();
  }

  CertifyRun run(bool place, bool passed) {
    CertifyRun r{};
    r.modelName = r.masterName = display.c_str();
    r.report = &report;
    r.user = &gSettings.currentUser;
    r.reason = u"Demo";
    r.settings = &settings;
    r.replaceExisting = true;
    r.place = place;
    r.passed = passed;
    r.examineExisting = true;
    r.watermarksFound = &found;
    r.matchingMarkers = &markers;
    r.markerSwitch = true;
    r.invalidateOnFailure = true;
    r.options = &options;
    r.nestingDepth = -1;
    return r;
  }

  // The watermark cells of the model: position and state of each.
  std::vector<std::pair<UInt32, int>> watermarks() {
    std::vector<std::pair<UInt32, int>> out;
    for (UInt32 p = 1; p < 10000; ++p) {
      MSElementDescrP d = nullptr;
      if (mdlElmdscr_read(&d, p, w.m.Ref(), false, nullptr) <= 0) continue;
      const bool cell = d->el.GetType() == MSELM_TYPE_CellHeader && d->h.filePos == p;
      mdlElmdscr_freeAll(&d);
      if (!cell) continue;
      WatermarkInfo info;
      if (watermarkUserData_readLinkages(p, &info, nullptr, nullptr, w.m.Ref(), nullptr) == 0)
        out.emplace_back(p, info.state);
      watermarkUserData_free(&info);
    }
    return out;
  }

  // Components of the cell at pos.
  int components(UInt32 pos) {
    MSElementDescrP d = nullptr;
    if (mdlElmdscr_read(&d, pos, w.m.Ref(), false, nullptr) <= 0) return -1;
    int n = 0;
    for (MSElementDescrP c = d->h.firstElem; c; c = c->h.next) ++n;
    mdlElmdscr_freeAll(&d);
    return n;
  }

  rt::testing::TempDir dir_;
  Watermarked w;
  UInt32 line = 0, marker = 0;
  std::u16string display;
  CertifyReport report{u"1", nullptr, writeRow};
  CertifySettings settings{};
  QVLIB_CHECKSUMOPTIONS options{};
  int found = 0, markers = 0;
  DICTIONARY_SETTINGS saved_;
};

TEST_F(Certification, CertifyThenTamperThenCheckCrossesTheWatermark) {
  CertifyRun place = run(true, true);
  ASSERT_EQ(certify_certifyModel(&place), 0);
  ASSERT_EQ(statuses(), std::vector<std::u16string>{wmText::kResultCertified});
  EXPECT_TRUE(gRows[0].withRecord);
  EXPECT_EQ(markers, 1);
  EXPECT_FALSE(certify_isInProgress()) << "the run gives the mark back";
  auto placed = watermarks();
  ASSERT_EQ(placed.size(), 1u) << "one watermark at the one marker";
  EXPECT_EQ(placed[0].second, WATERMARK_STATE_VALID);
  MSElementDescrP gone = nullptr;
  EXPECT_LE(mdlElmdscr_read(&gone, marker, w.m.Ref(), false, nullptr), 0) << "the marker gives way";
  mdlElmdscr_freeAll(&gone);

  // Unchanged, the check passes (the marker named by the user is gone, which is a row of its own).
  const std::u16string missingMarker = u"MISSING MARKER CELL 'QVMARK'";
  gRows.clear();
  CertifyRun check = run(false, true);
  EXPECT_EQ(certify_certifyModel(&check), 0);
  EXPECT_EQ(statuses(), (std::vector<std::u16string>{missingMarker, wmText::kResultCertified}));
  EXPECT_EQ(found, 1);
  const int before = components(placed[0].first);

  // One element changed through the host: the check fails and crosses the watermark once.
  ASSERT_NE(recolour(line, w.m.Ref(), 5), 0u);
  gRows.clear();
  EXPECT_EQ(certify_certifyModel(&check), 0);
  EXPECT_EQ(statuses(), (std::vector<std::u16string>{missingMarker, wmText::kResultMasterModified}));
  const auto crossed = watermarks();
  ASSERT_EQ(crossed.size(), 1u);
  EXPECT_EQ(crossed[0].second, WATERMARK_STATE_INVALIDATED);
  EXPECT_EQ(components(crossed[0].first), before + 1) << "one diagonal";

  // A crossed watermark is not valid again: the next check reports it without crossing twice.
  gRows.clear();
  EXPECT_EQ(certify_certifyModel(&check), 0);
  ASSERT_EQ(gRows.size(), 2u);
  EXPECT_EQ(gRows[1].status, wmText::kResultMasterModified);
  EXPECT_EQ(components(watermarks()[0].first), before + 1);
}

// The position of the plain cell of the drawing (TREE, or BUSH once renamed).
UInt32 plainCell(DgnModelRefP model) {
  for (UInt32 p = 1; p < 10000; ++p) {
    MSElementDescrP d = nullptr;
    if (mdlElmdscr_read(&d, p, model, false, nullptr) <= 0) continue;
    WChar name[64] = u"";
    const bool found = d->el.GetType() == MSELM_TYPE_CellHeader && d->h.filePos == p &&
                       qvCell_extractName(name, &d->el) == 0 &&
                       (std::u16string(name) == u"TREE" || std::u16string(name) == u"BUSH");
    mdlElmdscr_freeAll(&d);
    if (found) return p;
  }
  return 0;
}

// Changes the header of the plain cell alone, its components as they are.
void editHeader(DgnModelRefP model, std::function<void(MSElement&)> const& edit) {
  const UInt32 pos = plainCell(model);
  MSElementDescrP d = nullptr;
  ASSERT_GT(mdlElmdscr_read(&d, pos, model, false, nullptr), 0);
  edit(d->el);
  ASSERT_NE(mdlElmdscr_rewriteInModel(d, pos, model), 0u);
  mdlElmdscr_freeAll(&d);
}

LevelId levelOf(UInt32 pos, DgnModelRefP model) {
  MSElementDescrP d = nullptr;
  if (mdlElmdscr_read(&d, pos, model, false, nullptr) <= 0) return 0;
  const LevelId level = d->el.ehdr.level;
  mdlElmdscr_freeAll(&d);
  return level;
}

// Every single change of a cell header and of the definition of a level the certified elements
// use fails the check of a certified drawing; after each, the drawing is certified again.
TEST_F(Certification, EveryChangeOfACellHeaderOrOfAUsedLevelFailsTheCheck) {
  DgnModelRefP model = w.m.Ref();
  LevelId other = 0;
  ASSERT_EQ(mdlLevel_create(model, u"Other", &other, -1), 0);
  const struct {
    const char* what;
    std::function<void()> edit;
  } edits[] = {
      {"header level", [&] { editHeader(model, [&](MSElement& el) { el.ehdr.level = other; }); }},
      {"header colour", [&] { editHeader(model, [](MSElement& el) { UInt32 c = 6; mdlElement_setSymbology(&el, &c, nullptr, nullptr); }); }},
      {"header weight", [&] { editHeader(model, [](MSElement& el) { UInt32 v = 3; mdlElement_setSymbology(&el, nullptr, &v, nullptr); }); }},
      {"header style", [&] { editHeader(model, [](MSElement& el) { Int32 v = 2; mdlElement_setSymbology(&el, nullptr, nullptr, &v); }); }},
      {"header origin", [&] { editHeader(model, [](MSElement& el) { el.cell_3d.origin.x += 1; }); }},
      {"cell name", [&] {
         editHeader(model, [](MSElement& el) {
           auto* units = reinterpret_cast<char16_t*>(&el);
           const size_t n = size_t(el.ehdr.sizeWords);
           for (size_t i = 0; i + 4 <= n; ++i)
             if (std::u16string_view(units + i, 4) == u"TREE") std::memcpy(units + i, u"BUSH", 8);
         });
       }},
      {"level renamed", [&] { ASSERT_EQ(mdlLevel_setName(model, levelOf(line, model), u"Renamed"), 0); }},
      {"level colour", [&] { UInt32 c = 9; ASSERT_EQ(mdlLevel_setSymbology(model, levelOf(line, model), &c, nullptr, nullptr), 0); }},
      {"component colour", [&] { ASSERT_NE(recolour(line, model, 5), 0u); }},
  };
  CertifyRun place = run(true, true);
  ASSERT_EQ(certify_certifyModel(&place), 0);
  const std::u16string missingMarker = u"MISSING MARKER CELL 'QVMARK'";
  CertifyRun check = run(false, true);
  for (auto const& e : edits) {
    SCOPED_TRACE(e.what);
    gRows.clear();
    ASSERT_EQ(certify_certifyModel(&check), 0);
    ASSERT_EQ(statuses(), (std::vector<std::u16string>{missingMarker, wmText::kResultCertified})) << "before the edit";
    e.edit();
    if (::testing::Test::HasFatalFailure()) return;
    gRows.clear();
    ASSERT_EQ(certify_certifyModel(&check), 0);
    EXPECT_EQ(statuses(), (std::vector<std::u16string>{missingMarker, wmText::kResultMasterModified}));
    // Certified again as it stands now, for the next edit.
    gRows.clear();
    CertifyRun again = run(true, true);
    ASSERT_EQ(certify_certifyModel(&again), 0);
  }
}

// A watermark made with the earlier checksum form (no header records, no level definitions)
// records no new version and keeps being checked by its own form: unchanged it stays certified,
// and what that form does not see still passes.
TEST_F(Certification, AWatermarkOfTheEarlierFormIsCheckedByItsOwnForm) {
  options.flags &= ~uint32_t(QVCHECKSUM_SOUND_FORM);
  CertifyRun place = run(true, true);
  ASSERT_EQ(certify_certifyModel(&place), 0);
  const auto placed = watermarks();
  ASSERT_EQ(placed.size(), 1u);
  WatermarkInfo info;
  ASSERT_EQ(watermarkUserData_readLinkages(placed[0].first, &info, nullptr, nullptr, w.m.Ref(), nullptr), 0);
  EXPECT_EQ(info.checkFlags & WATERMARK_CHECK_HEADERS_AND_LEVELS, 0);
  watermarkUserData_free(&info);
  const std::u16string missingMarker = u"MISSING MARKER CELL 'QVMARK'";
  watermark_setCurrentChecksumOptions(&options);  // today's configuration has the new form
  CertifyRun check = run(false, true);
  QVLIB_CHECKSUMOPTIONS fromWatermark{};
  check.options = &fromWatermark;
  ASSERT_EQ(watermarkUserData_readLinkages(placed[0].first, &info, nullptr, nullptr, w.m.Ref(), nullptr), 0);
  watermark_setChecksumOptionsFromInfo(&fromWatermark, &info, false);
  watermarkUserData_free(&info);
  EXPECT_EQ(fromWatermark.flags & QVCHECKSUM_SOUND_FORM, 0u);
  gRows.clear();
  ASSERT_EQ(certify_certifyModel(&check), 0);
  EXPECT_EQ(statuses(), (std::vector<std::u16string>{missingMarker, wmText::kResultCertified}));
  UInt32 colour = 6;
  editHeader(w.m.Ref(), [&](MSElement& el) { mdlElement_setSymbology(&el, &colour, nullptr, nullptr); });
  gRows.clear();
  ASSERT_EQ(certify_certifyModel(&check), 0);
  EXPECT_EQ(statuses(), (std::vector<std::u16string>{missingMarker, wmText::kResultCertified}));
  // A new certification takes the new form and records it.
  CertifyRun again = run(true, true);
  ASSERT_EQ(certify_certifyModel(&again), 0);
  ASSERT_EQ(watermarkUserData_readLinkages(watermarks()[0].first, &info, nullptr, nullptr, w.m.Ref(), nullptr), 0);
  EXPECT_NE(info.checkFlags & WATERMARK_CHECK_HEADERS_AND_LEVELS, 0);
  watermarkUserData_free(&info);
}

// A new watermark records the dictionary versions of the tables in use: handed in by the run,
// else from the source the feature table manager registers.
TEST_F(Certification, ANewWatermarkRecordsTheDictionaryVersionsInUse) {
  const CertifyDictionaryVersions before = certify_setDictionaryVersions([](WCharP out, size_t size) {
    std::u16string(u"Roads: v1.4").copy(out, size - 1);
    out[std::min<size_t>(size - 1, 11)] = 0;
    return 0;
  });
  CertifyRun place = run(true, true);
  ASSERT_EQ(certify_certifyModel(&place), 0);
  certify_setDictionaryVersions(before);
  const auto placed = watermarks();
  ASSERT_EQ(placed.size(), 1u);
  WatermarkInfo info;
  ASSERT_EQ(watermarkUserData_readLinkages(placed[0].first, &info, nullptr, nullptr, w.m.Ref(), nullptr), 0);
  EXPECT_EQ(std::u16string(info.dictionaryVersions), u"Roads: v1.4");
  watermarkUserData_free(&info);
}

TEST_F(Certification, AModelThatFailedConformanceIsReportedAndItsWatermarkDoubleCrossed) {
  CertifyRun place = run(true, true);
  ASSERT_EQ(certify_certifyModel(&place), 0);
  const UInt32 pos = watermarks()[0].first;
  const int before = components(pos);
  gRows.clear();
  gSettings.config.bReportDoublecrossOnFail = 1;
  CertifyRun failed = run(false, false);
  EXPECT_EQ(certify_certifyModel(&failed), 0);
  // The new record of the failing master, then the valid watermark it invalidates.
  EXPECT_EQ(statuses(), (std::vector<std::u16string>{u"MISSING MARKER CELL 'QVMARK'", wmText::kResultErrorsFound,
                                                     wmText::kResultErrorsFound}));
  const auto after = watermarks();
  ASSERT_EQ(after.size(), 1u);
  EXPECT_EQ(after[0].second, WATERMARK_STATE_CONFORM_FAILED);
  EXPECT_EQ(components(after[0].first), before + 2) << "both diagonals";
}

TEST_F(Certification, RowsOfRunsThatPlaceNothing) {
  struct Case {
    const char* name;
    const char* watermarkCell;
    bool removeMarker;
    bool place;
    std::vector<std::u16string> rows;
  };
  const std::u16string missingNamed = u"MISSING MARKER CELL 'QVMARK'";
  const Case cases[] = {
      {"library without the watermark cell", "NO_SUCH_STAMP", false, true, {wmText::kRowMissingLibCell}},
      {"checking a model with a marker and no watermark", "QV_STAMP", false, false, {wmText::kRowNoWatermark}},
      {"no marker and no watermark", "QV_STAMP", true, true, {missingNamed, wmText::kRowMissingMarker}},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    gRows.clear();
    std::strcpy(gSettings.currentUser.cWatermarkCellA, c.watermarkCell);
    if (c.removeMarker) mdlElement_deleteInModel(marker, w.m.Ref());
    CertifyRun r = run(c.place, true);
    EXPECT_EQ(certify_certifyModel(&r), 0);
    EXPECT_EQ(statuses(), c.rows);
    EXPECT_TRUE(watermarks().empty());
  }
}

// Certifying again where a watermark stands: it is replaced at its place, or skipped by the
// settings; a watermark of another cell name is never replaced, and its differing settings are
// an alert (a row in a batch run, or nothing when differing settings stop interactive runs only).
TEST_F(Certification, ExistingWatermarksAreReplacedSkippedOrComparedBySettings) {
  CertifyRun first = run(true, true);
  ASSERT_EQ(certify_certifyModel(&first), 0);
  const std::u16string missingMarker = u"MISSING MARKER CELL 'QVMARK'";
  struct Case {
    const char* name;
    bool replace;
    std::vector<std::u16string> rows;
  };
  const Case cases[] = {
      {"replaced", true, {missingMarker, wmText::kResultCertified}},
      {"kept by the settings", false, {missingMarker, wmText::kRowSkippedBySettings}},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    gRows.clear();
    CertifyRun again = run(true, true);
    again.replaceExisting = c.replace;
    EXPECT_EQ(certify_certifyModel(&again), 0);
    EXPECT_EQ(statuses(), c.rows);
    const auto now = watermarks();
    ASSERT_EQ(now.size(), 1u) << "never two watermarks at one place";
    EXPECT_EQ(now[0].second, WATERMARK_STATE_VALID);
  }

  // A valid watermark of another name, certified with metadata (the run checks none).
  ASSERT_NE(addSampleWatermark(u"OLD_STAMP", {80, 0, 0}), 0u);
  gSettings.config.iReportRefsNestlevel = 2;  // the old watermark's nesting depth
  settings.cellExclusions = u"TITLE*,NORTH";  // and its exclusion cells
  int skipped = 0;
  for (bool stopInteractive : {false, true}) {
    SCOPED_TRACE(stopInteractive);
    gSettings.config.bCertifyNoDifferingStgs = stopInteractive;
    gRows.clear();
    CertifyRun again = run(true, true);
    again.skipped = &skipped;
    EXPECT_EQ(certify_certifyModel(&again), 0);
    // The found watermarks come in file order, which the replacement changes.
    std::vector<std::u16string> want = {missingMarker, wmText::kResultCertified, u"WATERMARK OLD_STAMP SKIPPED"};
    if (!stopInteractive) want.push_back(wmText::kRowDifferingSettings);
    std::vector<std::u16string> got = statuses();
    std::sort(want.begin(), want.end());
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, want);
  }
  EXPECT_EQ(skipped, 2);
  EXPECT_EQ(watermarks().size(), 2u);

  // Another nesting depth than the old watermark's: an alert, and the new watermark takes its
  // depth so that the old one stays valid.
  gSettings.config.iReportRefsNestlevel = 0;
  gRows.clear();
  CertifyRun deeper = run(true, true);
  deeper.nestingDepth = 0;
  EXPECT_EQ(certify_certifyModel(&deeper), 0);
  const std::vector<std::u16string> rows = statuses();
  EXPECT_EQ(std::count(rows.begin(), rows.end(), wmText::kRowDifferingSettings), 1)
      << "the depth; the metadata alert stays silent in a batch run that stops interactive ones";
  int stamps = 0;
  for (auto const& [pos, state] : watermarks()) {
    WatermarkInfo info;
    ASSERT_EQ(watermarkUserData_readLinkages(pos, &info, nullptr, nullptr, w.m.Ref(), nullptr), 0);
    if (std::u16string(info.cellName) == u"QV_STAMP") {
      ++stamps;
      EXPECT_EQ(info.nestingDepth, 2);
    }
    watermarkUserData_free(&info);
  }
  EXPECT_EQ(stamps, 1);
}

// The watermark dialog on a certified drawing after one element changed, through the engine the
// plug-in registers: Verify fails the watermark and crosses it; Show Changes then explains it and
// offers the changed element, which OK selects.
TEST_F(Certification, TheDialogsVerifyAndShowChangesFindTheChangedElement) {
  RscFileHandle resources = nullptr;
  ASSERT_EQ(mdlResource_openFile(&resources, rt::fromUtf8(QV_PLUGIN_RESOURCES).c_str(), RSC_READONLY), 0);
  ERRORMSG_MODE mode{};
  mode.graphicsActive = 1;
  errorMsg_setMode(&mode);
  dlgHost_setMode(DLGHOST_MODE_BATCH);
  struct Restore {
    RscFileHandle file;
    ~Restore() {
      if (MSDialogP db = mdlDialog_find(WATERMARK_DIALOG_ID, nullptr)) mdlDialog_closeDialog(db);
      mdlSelect_freeAll();
      inputHost_reset();
      mdlResource_closeFile(file);
      errorMsg_setMode(nullptr);
      dlgHost_setMode(DLGHOST_MODE_SCRIPTED);
    }
  } restore{resources};

  CertifyRun place = run(true, true);
  ASSERT_EQ(certify_certifyModel(&place), 0);
  const auto placed = watermarks();
  ASSERT_EQ(placed.size(), 1u);
  const UInt32 stamp = placed[0].first;
  WatermarkInfo shown;
  ASSERT_EQ(watermarkRead_showDialog(&shown, stamp, w.m.Ref()), 0);
  EXPECT_EQ(watermarkRead_verifyWatermark(), 0) << "unchanged, the watermark verifies";
  EXPECT_EQ(watermarks()[0].second, WATERMARK_STATE_VALID);
  EXPECT_EQ(watermark_showChanges(), kError) << "the dialog was closed by the verification";

  const UInt32 changed = recolour(line, w.m.Ref(), 5);
  ASSERT_NE(changed, 0u);
  ASSERT_EQ(watermarkRead_showDialog(&shown, stamp, w.m.Ref()), 0);
  watermarkRead_verifyWatermark();
  const auto crossed = watermarks();
  ASSERT_EQ(crossed.size(), 1u);
  EXPECT_EQ(crossed[0].second, WATERMARK_STATE_INVALIDATED);
  EXPECT_FALSE(certify_isInProgress());

  ASSERT_EQ(watermarkRead_showDialog(&shown, crossed[0].first, w.m.Ref()), 0);
  mdlSelect_freeAll();
  // The selection is shown (zoomed to) once it holds the changed elements.
  static std::vector<bool> shownSelections;
  shownSelections.clear();
  static UInt32 changedPos;
  static DgnModelRefP changedModel;
  changedPos = changed, changedModel = w.m.Ref();
  struct KeepLink {
    WatermarkFindLink saved = *watermarkFind_link();
    ~KeepLink() { watermarkFind_setLink(&saved); }
  } keepLink;
  WatermarkFindLink link = keepLink.saved;
  link.showSelection = [] { shownSelections.push_back(mdlSelect_isElementSelected(changedPos, changedModel)); };
  watermarkFind_setLink(&link);
  // The explanation offers the changed elements for selection (the first choice), and OK takes it.
  qvtest::DialogResources dialogs(QV_DIALOG_RESOURCES);
  ASSERT_TRUE(dialogs.ok());
  dlgHost_setMode(DLGHOST_MODE_SCRIPTED);
  const std::string choose = "dialog " + std::to_string(QVDIALOG_MSGBOX_RadioOKCancel) + "\npress pBtn " +
                             std::to_string(QVDIALOG_MSGBOX_ItemOK) + "\n";
  Utf8CP error = nullptr;
  ASSERT_EQ(dialogMgr_loadScript(choose.c_str(), &error), 0) << (error ? error : "");
  EXPECT_EQ(watermark_showChanges(), 0);
  EXPECT_EQ(dialogMgr_pendingStepCount(), 0) << "the changed elements were offered";
  dialogMgr_clearScript();
  EXPECT_TRUE(mdlSelect_isElementSelected(changed, w.m.Ref())) << "the changed line is selected";
  EXPECT_EQ(shownSelections, std::vector<bool>{true});
  EXPECT_FALSE(mdlSelect_isElementSelected(crossed[0].first, w.m.Ref()));
  EXPECT_FALSE(certify_isInProgress());
}

// A run with a report attaches the report database again after opening its model, before its
// rows, also when the model could not be opened; a run without a report leaves it alone.
TEST_F(Certification, ARunWithAReportAttachesTheReportDatabaseAgainAfterOpening) {
  static std::vector<size_t> rowsBeforeAttach;
  struct KeepAttacher {
    CertifyDatabaseAttacher saved = certify_setDatabaseAttacher([] {
      rowsBeforeAttach.push_back(gRows.size());
      return 0;
    });
    ~KeepAttacher() { certify_setDatabaseAttacher(saved); }
  } keep;
  const std::u16string missing = u"nowhere.dgn, Default";
  struct Case {
    const char* name;
    bool withReport;
    bool missingModel;
    std::vector<size_t> attaches;   // the rows written before each attach
  };
  const Case cases[] = {
      {"the active model", true, false, {0}},
      {"a model that does not open", true, true, {1}},
      {"no report", false, false, {}},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    gRows.clear();
    rowsBeforeAttach.clear();
    CertifyRun r = run(false, true);
    if (!c.withReport) r.report = nullptr;
    if (c.missingModel) r.modelName = r.masterName = missing.c_str();
    certify_certifyModel(&r);
    EXPECT_EQ(rowsBeforeAttach, c.attaches);
    if (c.missingModel) {
      EXPECT_EQ(statuses(), std::vector<std::u16string>{wmText::kRowMissingDgn});
    }
  }
}

// A report row's run hands its counts back: the watermarks it skipped, the matching markers and
// the watermarks found; a row that ends before the scan leaves both at -1.
TEST_F(Certification, AReportRowCountsSkippedWatermarksAndMarkers) {
  gSettings.dialog.report.watermarkOpts.iReplaceWaterMark = 1;
  CertifyRowCounts counts{};
  ASSERT_EQ(certify_reportRowCounted(u"1", display.c_str(), display.c_str(), true, true, writeRow, u"Demo", &counts), 0);
  EXPECT_EQ(counts.skippedWatermarks, 0);
  EXPECT_EQ(counts.matchingMarkers, 1);
  EXPECT_EQ(counts.watermarks, 0);
  ASSERT_NE(addSampleWatermark(u"OLD_STAMP", {80, 0, 0}), 0u);
  ASSERT_EQ(certify_reportRowCounted(u"1", display.c_str(), display.c_str(), true, true, writeRow, u"Demo", &counts), 0);
  EXPECT_EQ(counts.skippedWatermarks, 1) << "the watermark of another cell stays";
  EXPECT_EQ(counts.matchingMarkers, 0) << "the marker gave way to the first watermark";
  EXPECT_EQ(counts.watermarks, 2);
  std::strcpy(gSettings.currentUser.cWatermarkCellA, "NO_SUCH_STAMP");
  EXPECT_EQ(certify_reportRowCounted(u"1", display.c_str(), display.c_str(), true, true, writeRow, u"Demo", &counts), 0);
  EXPECT_EQ(counts.matchingMarkers, -1);
  EXPECT_EQ(counts.watermarks, -1);
}

// A watermark placed with other checksum options than today's configuration (coordinates
// cleared): the report row's check of the unchanged model takes the watermark's own and passes;
// a change still fails it.
TEST_F(Certification, AReportRowChecksAModelAsItsNewestWatermarkWasChecksummed) {
  options.flags |= QVCHECKSUM_biClearCoords;
  CertifyRun place = run(true, true);
  ASSERT_EQ(certify_certifyModel(&place), 0);
  ASSERT_EQ(watermarks().size(), 1u);
  gRows.clear();
  ASSERT_EQ(certify_reportRow(u"1", display.c_str(), display.c_str(), false, true, writeRow, nullptr), 0);
  ASSERT_FALSE(gRows.empty());
  EXPECT_EQ(gRows.back().status, wmText::kResultCertified);
  EXPECT_EQ(watermarks()[0].second, WATERMARK_STATE_VALID);
  ASSERT_NE(recolour(line, w.m.Ref(), 5), 0u);
  gRows.clear();
  ASSERT_EQ(certify_reportRow(u"1", display.c_str(), display.c_str(), false, true, writeRow, nullptr), 0);
  ASSERT_FALSE(gRows.empty());
  EXPECT_EQ(gRows.back().status, wmText::kResultMasterModified);
  EXPECT_EQ(watermarks()[0].second, WATERMARK_STATE_INVALIDATED);
}

// Update all after a change: with instant invalidation the file is checked and the watermark
// crossed; without it the valid watermarks are only read again. Either way the block is lifted.
TEST_F(Certification, UpdateAllChecksTheFileOnlyWithInstantInvalidation) {
  CertifyRun place = run(true, true);
  ASSERT_EQ(certify_certifyModel(&place), 0);
  // Unchanged, the check of the file leaves the watermark valid.
  gSettings.config.bWatermarksInstantinvalidate = 1;
  watermark_updateAll();
  ASSERT_EQ(watermarks().size(), 1u);
  EXPECT_EQ(watermarks()[0].second, WATERMARK_STATE_VALID);
  ASSERT_NE(recolour(line, w.m.Ref(), 7), 0u);
  for (bool instant : {false, true}) {
    SCOPED_TRACE(instant);
    gSettings.config.bWatermarksInstantinvalidate = instant;
    watermark_blockWatermarkUpdateAll();
    watermark_updateAll();
    EXPECT_FALSE(watermark_checkWatermarkUpdateAllBlocked());
    const auto now = watermarks();
    ASSERT_EQ(now.size(), 1u);
    EXPECT_EQ(now[0].second, instant ? WATERMARK_STATE_INVALIDATED : WATERMARK_STATE_VALID);
  }
  EXPECT_EQ(certify_checkFileModified(nullptr), kError);
}

// After a rejection in an interactive session the cross level, when the active view hides it,
// is offered and switched on by Yes.
TEST_F(Certification, TheHiddenCrossLevelIsOfferedAfterARejection) {
  LevelId level = 0;
  ASSERT_EQ(mdlSystem_getActiveDgnFile()->GetLevelCache().Create(u"WM-Cross", -1, &level), DGN_SUCCESS);
  std::strcpy(gSettings.config.watermarkCrossSymbology.levelName, "WM-Cross");
  const int view = mdlView_getCurrent();
  ERRORMSG_MODE graphics{};
  graphics.graphicsActive = 1;
  errorMsg_setMode(&graphics);
  gSettings.runtime.bGraphicsActive = 1;
  gSettings.runtime.bBatchActive = 0;
  for (int answer : {ACTIONBUTTON_NO, ACTIONBUTTON_YES}) {
    SCOPED_TRACE(answer);
    ASSERT_EQ(mdlView_setLevelDisplay(w.m.Ref(), view, level, false), 0);
    dlgHost_pushAnswer(answer);
    EXPECT_EQ(watermark_askCrossLevelOn(), answer == ACTIONBUTTON_YES);
    EXPECT_EQ(bool(mdlView_getLevelDisplay(w.m.Ref(), view, level, LEVEL_DISPLAY_TYPE_View)),
              answer == ACTIONBUTTON_YES);
    EXPECT_EQ(dlgHost_pendingAnswerCount(), 0) << "asked once";
  }
  EXPECT_FALSE(watermark_askCrossLevelOn()) << "a displayed level is not asked about";
  ERRORMSG_MODE none{};
  errorMsg_setMode(&none);
  dlgHost_reset();
}

// A master on disk with a line, the given number of attachments of ref.dgn (one line) and the
// marker cell, opened as the active design file.
void openMasterWithReferences(std::string const& dir, int references, std::u16string& display) {
  dgnTest::FileBuilder ref(u"ref.dgn");
  ref.Model().Line({0, 0, 0}, {1, 0, 0});
  ASSERT_EQ(ref.Write(dir + "/ref.dgn"), 0);
  dgnTest::FileBuilder master(u"master.dgn");
  master.Model().Line({0, 0, 0}, {10, 0, 0});
  for (int i = 0; i < references; ++i) master.Reference(u"ref.dgn", nullptr, dgnTest::wide("R" + std::to_string(i)).c_str());
  ASSERT_EQ(master.Write(dir + "/master.dgn"), 0);
  dgnHost_resetSession();
  ASSERT_EQ(mdlSystem_newDesignFile(dgnTest::wide(dir + "/master.dgn").c_str()), 0);
  dgnTest::ModelBuilder m(*mdlModelRef_getDgnModel(mdlModelRef_getActive()));
  const UInt32 cell = m.CellOfThree(u"QVMARK", {40, 0, 0});
  MarkerCellRecord record{};
  marker_buildInfo(&record, u"QV_STAMP", u"Anna Keller", nullptr, nullptr, false, false, false);
  uint8_t* b = nullptr;
  int n = 0;
  ASSERT_EQ(watermarkUserData_buildMarker(&record, &b, &n), 0);
  MSElementDescrP d = nullptr;
  ASSERT_GT(mdlElmdscr_read(&d, cell, m.Ref(), false, nullptr), 0);
  appendTo(d, {take(b, n)});
  ASSERT_NE(mdlElmdscr_rewriteInModel(d, cell, m.Ref()), 0u);
  mdlElmdscr_freeAll(&d);
  WChar name[512] = u"";
  mdlModelRef_getDisplayName(mdlModelRef_getActive(), name, 512, u", ");
  display = name;
}

// A master with 255 references is certified over all of them; with 256 the last one is not
// scanned, the limit is a row of its own and the certification goes on over what was scanned.
TEST_F(Certification, TheReferenceLimitIsARowAndTheRunGoesOn) {
  for (int references : {255, 256}) {
    SCOPED_TRACE(references);
    openMasterWithReferences(dir_.path(), references, display);
    gRows.clear();
    CertifyRun place = run(true, true);
    place.checkReferences = true;
    EXPECT_EQ(certify_certifyModel(&place), 0);
    std::vector<std::u16string> want;
    if (references == 256) want.push_back(wmText::kRowExceeded);
    want.push_back(wmText::kResultCertified);
    EXPECT_EQ(statuses(), want);
  }
  dgnHost_resetSession();
}

// A master certified with its reference checks as certified; a reference attached since then
// fails the check by its own text.
TEST_F(Certification, AReferenceAttachedAfterCertificationFailsTheCheck) {
  openMasterWithReferences(dir_.path(), 1, display);
  CertifyRun place = run(true, true);
  place.checkReferences = true;
  ASSERT_EQ(certify_certifyModel(&place), 0);
  const std::u16string missingMarker = u"MISSING MARKER CELL 'QVMARK'";
  CertifyRun check = run(false, true);
  check.checkReferences = true;
  gRows.clear();
  EXPECT_EQ(certify_certifyModel(&check), 0);
  EXPECT_EQ(statuses(), (std::vector<std::u16string>{missingMarker, wmText::kResultCertified}));
  ASSERT_EQ(mdlRefFile_attach(nullptr, mdlModelRef_getActive(), dgnTest::wide(dir_ / "ref.dgn").c_str(), nullptr,
                              u"Later", nullptr, 1.0, 1),
            0);
  gRows.clear();
  EXPECT_EQ(certify_certifyModel(&check), 0);
  EXPECT_EQ(statuses(), (std::vector<std::u16string>{missingMarker, u"FAILED: 1 REF(s) ATTACHED"}));
  dgnHost_resetSession();
}

// An edit inside a referenced file: the default certification leaves references out, so the
// check still passes; certified with references checked, the check fails.
TEST_F(Certification, AnEditInsideAReferenceFailsTheCheckOnlyWhenReferencesAreChecked) {
  for (const bool references : {false, true}) {
    SCOPED_TRACE(references);
    openMasterWithReferences(dir_.path(), 1, display);
    gRows.clear();
    CertifyRun place = run(true, true);
    place.checkReferences = references;
    ASSERT_EQ(certify_certifyModel(&place), 0);
    ASSERT_EQ(statuses().back(), wmText::kResultCertified);
    ASSERT_EQ(mdlSystem_saveDesignFileAs(dgnTest::wide(dir_ / "master.dgn").c_str()), 0);
    // The referenced file changes on disk (its line is longer), and the master is opened again.
    dgnTest::FileBuilder ref(u"ref.dgn");
    ref.Model().Line({0, 0, 0}, {2, 0, 0});
    ASSERT_EQ(ref.Write(dir_ / "ref.dgn"), 0);
    dgnHost_resetSession();
    ASSERT_EQ(mdlSystem_newDesignFile(dgnTest::wide(dir_ / "master.dgn").c_str()), 0);
    CertifyRun check = run(false, true);
    check.checkReferences = references;
    gRows.clear();
    ASSERT_EQ(certify_certifyModel(&check), 0);
    const std::vector<std::u16string> rows = statuses();
    ASSERT_FALSE(rows.empty());
    if (references)
      EXPECT_EQ(rows.back(), wmText::kResultRefsModified);
    else
      EXPECT_EQ(rows.back(), wmText::kResultCertified);
  }
  dgnHost_resetSession();
}

TEST_F(Certification, TheKeyInNeedsBothPrivilegesAndForcesTheCertifySettings) {
  auto& r = gSettings.dialog.report;
  auto& scan = gSettings.dialog.conform.scanType;
  gSettings.currentUser.ulPrivileges = USERPRIV_Certify;
  r.iCertify = 1;
  scan.iLinear = 0;
  EXPECT_EQ(certify_cmd(true), 0);
  EXPECT_EQ(r.iCertify, 0) << "without Place Marker Cells nothing is prepared";
  EXPECT_EQ(scan.iLinear, 0);

  gSettings.currentUser.ulPrivileges = USERPRIV_Certify | USERPRIV_PlaceMarkerCells;
  gSettings.dialog.conform.iClipFence = 1;
  EXPECT_EQ(certify_cmd(true), 0);
  EXPECT_EQ(r.iCertify, 1);
  EXPECT_EQ(r.iWaterMarks, 1);
  EXPECT_EQ(scan.iLinear, 1) << "every element type is scanned";
  EXPECT_EQ(gSettings.dialog.conform.iClipFence, 0);
  EXPECT_EQ(gSettings.dialog.conform.biClipFenceCleared, 1) << "the fence returns after the run";

  // Interactively (the confirmation switched off by its do-not-show choice): a cancelled warning
  // about the scan types forces nothing.
  ERRORMSG_MODE graphics{};
  graphics.graphicsActive = 1;
  errorMsg_setMode(&graphics);
  gSettings.runtime.bGraphicsActive = 1;
  gSettings.runtime.bBatchActive = 0;
  r.watermarkOpts.iReplaceWaterMark = 0;
  gSettings.dialog.prompts.disabled.iBatchCommandPrompt = 1;
  struct Case {
    const char* name;
    std::vector<int> answers;
    int certify;
  };
  const Case cases[] = {
      {"scan-type warning cancelled", {ACTIONBUTTON_CANCEL}, 0},
      {"scan-type warning accepted", {ACTIONBUTTON_OK}, 1},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    r.iCertify = 0;
    scan.iLinear = 0;
    for (int a : c.answers) dlgHost_pushAnswer(a);
    EXPECT_EQ(certify_cmd(false), 0);
    EXPECT_EQ(dlgHost_pendingAnswerCount(), 0);
    EXPECT_EQ(r.iCertify, c.certify);
    EXPECT_EQ(scan.iLinear, c.certify);
  }
  ERRORMSG_MODE none{};
  errorMsg_setMode(&none);
  dlgHost_reset();
}

}  // namespace

namespace {

// A model with valid watermarks is checked with its newest one's options, except in a
// certification that replaces the existing watermarks under the marker-cell test when all of
// them are the user's own; without valid watermarks today's settings always hold.
TEST(CertifyOptions, TheNewestWatermarksOptionsHoldUnlessTheUserReplacesOnlyTheirOwn) {
  struct Case {
    int valid;
    bool certifying, replace, markerTest, allOwn;
    bool newest;
  } const cases[] = {
      {0, true, true, true, true, false},    {0, false, false, false, false, false},
      {1, true, true, true, true, false},    {3, true, true, true, true, false},
      {1, false, true, true, true, true},    {1, true, false, true, true, true},
      {1, true, true, false, true, true},    {1, true, true, true, false, true},
      {2, false, false, false, false, true},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(testing::Message() << c.valid << c.certifying << c.replace << c.markerTest << c.allOwn);
    EXPECT_EQ(certify_usesNewestWatermarkOptions(c.valid, c.certifying, c.replace, c.markerTest, c.allOwn), c.newest);
  }
}

}  // namespace
