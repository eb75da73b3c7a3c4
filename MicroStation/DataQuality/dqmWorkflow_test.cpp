// The data-quality workflow on the samples: the control file imported, two street lights placed
// (one point; two points with a "P2" bracket) with their DQM records in order, the URD report
// exported as CSV and compared with the expected file, the text header, and DQM ids removed in
// each mode.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/DataQuality/dqmControl.h"
#include "MicroStation/DataQuality/dqmDraft.h"
#include "MicroStation/DataQuality/dqmTexts.h"
#include "MicroStation/Features/tree/featureTable.h"
#include "host/config/mdlSystemCfgVar.h"
#include "host/dgn/mdlElement.h"
#include "host/dgn/mdlElementCreate.h"
#include "host/dgn/mdlLinkage.h"
#include "host/dgn/mdlModelRef.h"
#include "host/dgn/mdlSelect.h"
#include "host/dialog/MessageBox.h"
#include "host/input/CommandState.h"
#include "host/input/ModifyCommand.h"
#include "host/output/MessageCenter.h"
#include "host/params/ActiveParams.h"
#include "host/testing/DgnFixture.h"
#include "host/textelm/TextElm.h"
#include "host/ui/Fence.h"
#include "platform/rt_convert.h"
#include "platform/rt_wholefile.h"
#include "platform/testing/rt_temp_dir.h"
#include "qvCell/qvCell.h"

namespace {

std::string samplePath(const char* name) { return std::string(QV_DQM_SAMPLES) + "/" + name; }

std::vector<uint8_t> dqmLinkage(int id, int measure) {
  std::vector<uint8_t> data(12, 0);
  fileDQMControl_setAttributeData(data.data(), id, measure);
  return dgnTest::userLinkage(31575, data);
}

struct DqmWorkflow : ::testing::Test {
  rt::testing::TempDir dir;
  DgnModelRefP model = nullptr;
  UInt32 cable = 0, pit = 0;
  void SetUp() override {
    mainSettings_setTableDefaults(&gSettings);
    ASSERT_EQ(dgnTest::writeCellLibrary(dir.file("lights.cel"), {u"SLPASLL40", u"SLPASLBSSLL40"}), 0);
    dgnTest::FileBuilder fb(u"urd.dgn");
    fb.CodedLevel(u"Poles", 10);
    fb.CodedLevel(u"Lamps", 11);
    fb.CodedLevel(u"Labels", 20);
    auto m = fb.Model();
    // A cable of 123.4 master units measured by length, and a pit counted.
    const double u = mdlModelRef_getUorPerMaster(m.Ref());
    cable = m.WithLinkage(dqmLinkage(300, 1)).LineString({{0, 0, 0}, {100 * u, 0, 0}, {100 * u, 23.4 * u, 0}});
    pit = m.WithLinkage(dqmLinkage(2001, 0)).Line({0, 50, 0}, {1, 50, 0});
    fb.Activate();
    model = mdlModelRef_getActive();
    ASSERT_EQ(qvCell_attachLibrary(nullptr, dir.win("lights.cel").c_str(), nullptr, false, false), 0);
    using Level = ConfigurationVariableLevel;
    mdlSystem_defineCfgVar(u"DQM_CUID_FILE", rt::fromUtf8(samplePath("urd-cuid.txt")).c_str(), Level::User);
    mdlSystem_defineCfgVar(u"DQM_STREETLIGHTS_DEF_FILE", rt::fromUtf8(samplePath("urd-sl-dec.ctl")).c_str(), Level::User);
    mdlSystem_defineCfgVar(u"DQM_STREETLIGHTS_VALID_FILE", rt::fromUtf8(samplePath("urd-sl-dec-valid.ctl")).c_str(),
                           Level::User);
    dlgHost_reset();
    dlgHost_setMode(DLGHOST_MODE_SCRIPTED);
    draftCmd_freeURDSLDec();
    dqmDraft::setClockText("Sun Dec 27 12:00:00 2026");
  }
  void TearDown() override {
    for (const char16_t* v : {u"DQM_CUID_FILE", u"DQM_STREETLIGHTS_DEF_FILE", u"DQM_STREETLIGHTS_VALID_FILE"})
      mdlSystem_deleteCfgVar(v);
    draftCmd_freeURDSLDec();
  }
  // DQM ids of the element's records, in order.
  std::vector<int> idsAt(UInt32 pos) {
    MSElement el{};
    std::vector<int> ids;
    if (mdlElement_read(&el, model, pos) != 0) return ids;
    for (int i = 0;; ++i) {
      LinkageHeader const* h = mdlLinkage_findById(&el, 31575, i);
      if (!h) break;
      auto const* d = reinterpret_cast<uint8_t const*>(h + 1);
      ids.push_back(d[4] | d[5] << 8);
    }
    return ids;
  }
  // The last cell header in the model.
  UInt32 lastCell() {
    UInt32 found = 0;
    for (UInt32 pos = 1; pos < mdlModelRef_getEof(model); ++pos) {
      MSElement el{};
      if (mdlElement_read(&el, model, pos) == 0 && mdlElement_getType(&el) == MSELM_TYPE_CellHeader) found = pos;
    }
    return found;
  }
  // The report file's text; the export's status must be the one expected.
  std::string report(bool csv, int expected = 0) {
    const std::string path = dir.file(csv ? "urd.csv" : "urd.txt");
    EXPECT_EQ(dqmDraft_exportASCIIFile(dir.win(csv ? "urd.csv" : "urd.txt").c_str(), model, csv), expected);
    std::string text;
    rt::readWholeOsFile(path, text);
    return text;
  }
};

TEST_F(DqmWorkflow, ImportPlaceTwoStreetLightsAndExportTheUrdReport) {
  // Import: the sample control file's features under a table.
  std::string control;
  ASSERT_EQ(rt::readWholeOsFile(samplePath("urd-network.ctl"), control), 0);
  QVLIB_SYMBOLOGYFEATURE* list = featureTable_createList(u"URD");
  ASSERT_EQ(dqmControl::importText(list, control, DqmImportOptions{}, 0, u"urd-network.ctl", nullptr), 0);
  QVLIB_SYMBOLOGYFEATURE* pitFeature = list->firstChild ? list->firstChild->firstChild : nullptr;
  ASSERT_TRUE(pitFeature);
  EXPECT_STREQ(pitFeature->options.name, "LV Pit");
  EXPECT_EQ(dqmControl::dqmIdOf(pitFeature), 2001);
  EXPECT_STREQ(pitFeature->next->options.postPlaceCommand, "URD.URD Network.LV Cable");  // its label, then the cable
  featureTable_destroyList(&list);

  // First light: the first combination (no bracket), one point.
  cmd_duvad_decstreetlight_place(nullptr);
  ASSERT_NE(dgnHost_activeCommandName(), -1);
  const DPoint3d at{10, 10, 0};
  stateHost_dataPoint(&at, 0);
  const UInt32 first = lastCell();
  ASSERT_NE(first, 0u);
  EXPECT_EQ(idsAt(first), (std::vector<int>{101, 103}));
  // The part labels are placed next as predefined texts: "PA(01)", then "L40(01)".
  for (int i = 0; i < 2; ++i) {
    const DPoint3d label{20.0 + i, 10, 0};
    stateHost_dataPoint(&label, 0);
  }
  std::vector<std::u16string> texts;
  for (UInt32 pos = first + 1; pos < mdlModelRef_getEof(model); ++pos) {
    MSElement el{};
    WChar t[32] = {};
    if (mdlElement_read(&el, model, pos) == 0 && mdlElement_getType(&el) == MSELM_TYPE_Text &&
        !(el.ehdr.flags & MSELM_FLAG_COMPLEX_COMPONENT) && mdlText_extractW(t, 32, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &el) == 0)
      texts.push_back(t);
  }
  EXPECT_EQ(texts, (std::vector<std::u16string>{u"PA(01)", u"L40(01)"}));
  EXPECT_EQ(dgnHost_activeCommandName(), dqmText::kCmdStreetLight);  // the placement starts again

  // Second light: the "P2" bracket: the first point is the origin, the second the rotation.
  auto& s = gSettings.dialog.draft.dqm;
  s.iBracketId = 2;
  s.iType = 3;  // label letter "C"
  cmd_duvad_decstreetlight_place(nullptr);
  const DPoint3d origin{50, 10, 0}, towards{60, 20, 0};
  stateHost_dataPoint(&origin, 0);
  EXPECT_EQ(lastCell(), first);  // nothing placed after the first point
  stateHost_dataPoint(&towards, 0);
  const UInt32 second = lastCell();
  ASSERT_NE(second, first);
  // Pole, bracket, luminaire, the luminaire again and the additional id twice ("P2").
  EXPECT_EQ(idsAt(second), (std::vector<int>{101, 102, 103, 103, 104, 104}));
  MSElementDescrP placed = nullptr;
  ASSERT_GT(mdlElmdscr_read(&placed, second, model, false, nullptr), 0);
  bool letterFound = false;
  for (MSElementDescrP d = placed; d; d = mdlElmdscr_next(d, true)) {
    if (mdlElement_getType(&d->el) != MSELM_TYPE_Text) continue;
    WChar text[8] = {};
    mdlText_extractStringsFromDscr(text, 8, d);
    letterFound |= std::u16string(text) == u"C";
  }
  EXPECT_TRUE(letterFound);
  mdlElmdscr_freeAll(&placed);

  std::string expected;
  ASSERT_EQ(rt::readWholeOsFile(samplePath("expected-urd.csv"), expected), 0);
  EXPECT_EQ(report(true), expected);

  const std::string text = report(false);
  EXPECT_EQ(text.rfind(";\n; This file was produced: Sun Dec 27 12:00:00 2026\n; Using Quorvex v8.0.1.80 for ", 0), 0u)
      << text;
  EXPECT_NE(text.find("; urd-sl-dec.ctl           Version: 3            Date: 2026-11-02  \n"), std::string::npos)
      << text;
  EXPECT_NE(text.find("; urd-cuid.txt"), std::string::npos);
  EXPECT_EQ(text.find("PIT-LV-3WAY"), std::string::npos);  // composite: left out of the text form
}

TEST_F(DqmWorkflow, TheReportNeedsTheCuidFile) {
  mdlSystem_deleteCfgVar(u"DQM_CUID_FILE");
  EXPECT_EQ(report(true, 0x8000), "") << "no CU-ID file: no export";
  DlgHostMessageBox box{};
  ASSERT_TRUE(dlgHost_getShownBox(dlgHost_shownCount() - 1, &box));
  EXPECT_NE(std::u16string(box.text).find(u"'DQM_CUID_FILE' has not been defined"), std::u16string::npos);
  // The text form lists a control file only when its variable is set.
  mdlSystem_defineCfgVar(u"DQM_CUID_FILE", rt::fromUtf8(samplePath("urd-cuid.txt")).c_str(),
                         ConfigurationVariableLevel::User);
  mdlSystem_deleteCfgVar(u"DQM_STREETLIGHTS_VALID_FILE");
  const std::string text = report(false);
  EXPECT_NE(text.find("; urd-sl-dec.ctl"), std::string::npos);
  EXPECT_EQ(text.find("; urd-sl-dec-valid.ctl"), std::string::npos);
}

// The report tallies the model's drawn elements: a shared-cell definition carrying a DQM record
// counts nothing (each of its instances does), nor do application data or a deleted element
// carrying one.
TEST_F(DqmWorkflow, TheReportTalliesTheDrawnElementsOnly) {
  const std::string drawnOnly = report(true);
  dgnTest::ModelBuilder m(*mdlModelRef_getDgnModel(model));
  const UInt32 definition = [&] {
    auto b = m.WithLinkage(dqmLinkage(2001, 0)).SharedCellDefinition(u"PIT", {0, 0, 0});
    b.Line({0, 0, 0}, {1, 1, 0});
    return b.Add();
  }();
  MSElement data{};
  const uint8_t bytes[4] = {1, 2, 3, 4};
  ASSERT_EQ(dgnCreate::applicationData(&data, 20, 20223, 18, 0, bytes, 4), DGN_SUCCESS);
  ASSERT_NE(m.WithLinkage(dqmLinkage(2001, 0)).Add(data), 0u);
  EXPECT_EQ(report(true), drawnOnly);
  // An instance of the definition with its own record is counted: the pit twice.
  m.WithLinkage(dqmLinkage(2001, 0)).SharedCell(u"PIT", m.IdAt(definition), {5, 5, 0});
  const std::string withInstance = report(true);
  EXPECT_NE(withInstance, drawnOnly);
  // A deleted element counts nothing.
  const UInt32 line = m.WithLinkage(dqmLinkage(2001, 0)).Line({0, 60, 0}, {1, 60, 0});
  EXPECT_NE(report(true), withInstance);
  EXPECT_EQ(mdlElement_undoableDelete(nullptr, line, false), 0);
  EXPECT_EQ(report(true), withInstance);
}

TEST_F(DqmWorkflow, RemovingIdsInEachMode) {
  auto& s = gSettings.dialog.draft.dqm;
  const DPoint3d anywhere{0, 0, 0};
  struct Case {
    int mode;
    bool fence, select;
    std::vector<int> cableIds, pitIds;
    const char16_t* error;
  } cases[] = {
      {2, false, false, {300}, {2001}, u"No fence defined."},
      {2, true, false, {300}, {}, nullptr},  // the fence holds the pit only
      {1, false, true, {}, {2001}, nullptr},  // the selection holds the cable
      {3, false, false, {}, {}, nullptr},
  };
  for (Case const& c : cases) {
    SetUp();
    mdlFence_clear(false);
    mdlSelect_freeAll();
    s.iRemoveIDMode = c.mode;
    if (c.fence) {
      const DPoint3d box[4] = {{-5, 45, 0}, {5, 45, 0}, {5, 55, 0}, {-5, 55, 0}};
      ASSERT_EQ(mdlFence_fromPoints(box, 4, 0), 0);
    }
    if (c.select) mdlSelect_addElement(cable, model, false);
    outputHost_reset();
    cmd_duvad_removeid(nullptr);
    stateHost_dataPoint(&anywhere, 0);
    EXPECT_EQ(idsAt(cable), c.cableIds) << c.mode;
    EXPECT_EQ(idsAt(pit), c.pitIds) << c.mode;
    if (c.error) {
      EXPECT_EQ(std::u16string(outputHost_getField(MSG_FIELD_Error)), c.error);
    }
  }
  mdlFence_clear(false);
  mdlSelect_freeAll();
  // Mode 0: the picked element loses its records.
  SetUp();
  s.iRemoveIDMode = 0;
  cmd_duvad_removeid(nullptr);
  EXPECT_EQ(stateHost_pickElement(pit, model), 0);
  EXPECT_TRUE(idsAt(pit).empty());
  EXPECT_EQ(idsAt(cable), (std::vector<int>{300}));
}

}  // namespace
