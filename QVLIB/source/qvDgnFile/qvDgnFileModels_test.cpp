// Design files, models, walks, coordinates, annotation scale, progress and scan periods.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "host/dgn/DgnFileIO.h"
#include "host/dgn/mdlParams.h"
#include "host/dialog/MessageBox.h"
#include "host/input/InputQueue.h"
#include "qvDgnFile/qvDgnFile.h"
#include "qvDgnFile/qvDgnFileTesting.h"
#include "qvDgnFile/qvDgnModel.h"
#include "qvDgnFile/qvModelRef.h"
#include "qvDgnFile/qvWorkDgn.h"
#include "qvLevel/qvLevel.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

namespace {

using qvTest::NestedReferences;

// The last two rows hold positions whose product with 100 does not fit 32 bits: 90000000 * 100 is
// 9000000000, above 4294967295, and 4000000000 alone is beyond a signed int. Fractions are
// dropped, so 4000000000 of 4200000000, about 95.2, is expected as 95. An empty section (start
// equal to end) gives 0 even for a position at its end.
TEST(qvDgnFileProgress, PercentagesStayWithinTheSectionAndDoNotWrap) {
  struct Case {
    UInt32 position, start, end;
    int percent;
  } cases[] = {
      {150, 100, 200, 50},  {250, 100, 200, 100}, {50, 100, 200, 0},   {100, 100, 100, 0},
      {200, 100, 200, 100}, {199, 100, 200, 99},  {4000000000u, 0, 4200000000u, 95},
      {90000000, 0, 100000000, 90},
  };
  for (Case const& c : cases)
    EXPECT_EQ(qvDgnFile_getFilePercProgress(c.position, c.start, c.end), c.percent) << c.position;
}

TEST(qvDgnFilePeriod, ScanPeriodsCombineByMode) {
  // Period 1 is [10, 20], period 2 [15, 30]; period 2 starts later.
  struct Case {
    double t;
    // With secondOn false the mode has no say and period 1 decides alone; firstOnly does the same
    // while the second period is on.
    bool secondOn, firstOnly;
    // Or picks one whole period and does not join the two: 25 lies in period 2, yet it is outside
    // with pickLast 0 because period 1 is picked. The And and Until rows all leave pickLast at 0.
    int mode, pickLast;
    bool inside;
  } cases[] = {
      {10, false, false, QVDGNFILE_PERIOD_And, 0, true},     // ends are inside
      {20, false, false, QVDGNFILE_PERIOD_Until, 0, true},   // without the second period: the first alone
      {25, false, false, QVDGNFILE_PERIOD_Until, 0, false},
      {25, true, true, QVDGNFILE_PERIOD_Until, 0, false},    // first only
      {25, true, false, QVDGNFILE_PERIOD_Until, 0, true},    // from the first start to the second end
      {9, true, false, QVDGNFILE_PERIOD_Until, 0, false},
      {17, true, false, QVDGNFILE_PERIOD_And, 0, true},      // both periods
      {12, true, false, QVDGNFILE_PERIOD_And, 0, false},
      {12, true, false, QVDGNFILE_PERIOD_Or, 0, true},       // whichever comes first: period 1
      {25, true, false, QVDGNFILE_PERIOD_Or, 0, false},
      {25, true, false, QVDGNFILE_PERIOD_Or, 1, true},       // whichever comes last: period 2
      {12, true, false, QVDGNFILE_PERIOD_Or, 1, false},
  };
  for (Case const& c : cases)
    EXPECT_EQ(qvDgnFile_isWithinScanPeriod(c.t, 10, 20, 15, 30, c.secondOn, c.firstOnly, c.mode, c.pickLast), c.inside)
        << c.t << " mode " << c.mode << " last " << c.pickLast;
  // Equal starts: the earlier end comes first, the later end last; equal periods pick 1 and 2.
  EXPECT_TRUE(qvDgnFile_isWithinScanPeriod(18, 10, 20, 10, 15, true, false, QVDGNFILE_PERIOD_Or, 1));
  // Only [10, 20] contains 18. pickLast 1 picks it for its later end, while pickLast 0 picks [10,
  // 15] and leaves 18 outside.
  EXPECT_FALSE(qvDgnFile_isWithinScanPeriod(18, 10, 20, 10, 15, true, false, QVDGNFILE_PERIOD_Or, 0));
}

TEST(qvDgnFileUnits, PointsConvertAroundTheGlobalOrigin) {
  dgnTest::FileBuilder fb(u"origin.dgn");
  fb.Model().Model().SetGlobalOrigin({1000, 2000, 0});
  fb.Activate();
  DgnModelRefP active = mdlModelRef_getActive();
  double uors = qvDgnFile_getUorsByModelRef(active);
  // The point below is built from this factor and the conversion divides by it, so a zero must end
  // the test here.
  ASSERT_GT(uors, 0);
  // Each coordinate is the origin plus a multiple of the UORs, which makes the expected master
  // units exact: x is (1000 + 2.5 * uors - 1000) / uors = 2.5, y is -uors / uors = -1, and z, with
  // origin 0, is 3.
  DPoint3d uor{1000 + 2.5 * uors, 2000 - uors, 3 * uors}, master{}, back{};
  ASSERT_EQ(qvDgnFile_UORToMasterByModel(&master, &uor, active), 0);
  EXPECT_DOUBLE_EQ(master.x, 2.5);
  EXPECT_DOUBLE_EQ(master.y, -1);
  EXPECT_DOUBLE_EQ(master.z, 3);
  ASSERT_EQ(qvDgnFile_masterToUORByModel(&back, &master, active), 0);
  EXPECT_DOUBLE_EQ(back.x, uor.x);
  EXPECT_DOUBLE_EQ(back.y, uor.y);
  // The variants without a model argument must agree with the ones above, because the model passed
  // there is the active one.
  ASSERT_EQ(qvDgnFile_UORToMasterPoint(&master, &uor), 0);
  EXPECT_DOUBLE_EQ(master.x, 2.5);
  ASSERT_EQ(qvDgnFile_masterToUORPoint(&back, &master), 0);
  EXPECT_DOUBLE_EQ(back.z, uor.z);

  // A missing point changes nothing; a model without units gives 32768 and leaves the output.
  DPoint3d untouched{7, 7, 7};
  EXPECT_EQ(qvDgnFile_UORToMasterByModel(&untouched, nullptr, active), 0);
  EXPECT_EQ(qvDgnFile_UORToMasterByModel(&untouched, &uor, nullptr), kError);
  EXPECT_EQ(qvDgnFile_masterToUORByModel(&untouched, &uor, nullptr), kError);
  // One check covers all three calls above, as each was given the same output point.
  EXPECT_EQ(untouched.x, 7);
  EXPECT_EQ(qvDgnFile_getUorsByModelRef(nullptr), 0);
}

// Collects the models a reference walk visits; the context is a vector and a stop model.
int collect(DgnModelRefP model, va_list args) {
  // The vector has to come out first on every visit, so the walk must hand each callback an
  // argument list that stands at its first argument again.
  auto* seen = va_arg(args, std::vector<DgnModelRefP>*);
  // Read on every visit, so each walk with this callback has to pass a second pointer; null lets
  // it run to the end.
  DgnModelRefP stopAt = va_arg(args, DgnModelRefP);
  seen->push_back(model);
  // 9 is neither 0 nor 32768, so a walk that returns it has passed on this callback's own result.
  // The model is recorded before the test, so the stop model is still in the list.
  return model == stopAt ? 9 : 0;
}

TEST(qvDgnFileWalks, ReferenceWalksFollowTheIterationType) {
  NestedReferences f = qvTest::buildNestedReferences();
  struct Case {
    // Type 4 has no name in the enumeration and must act like QVDGNFILE_REFS_AttachmentsOnly.
    int type;
    // Order counts in the comparison: an attachment's own attachments follow it directly, so ref2,
    // nested below ref1, comes before hidden.
    std::vector<DgnModelRefP> visited;
  } cases[] = {
      {QVDGNFILE_REFS_ModelOnly, {f.master}},
      {QVDGNFILE_REFS_ModelAndDisplayed, {f.master, f.ref1, f.ref2}},
      {QVDGNFILE_REFS_Displayed, {f.ref1, f.ref2}},
      {QVDGNFILE_REFS_All, {f.master, f.ref1, f.ref2, f.hidden}},
      {QVDGNFILE_REFS_AttachmentsOnly, {f.ref1, f.ref2, f.hidden}},
      {4, {f.ref1, f.ref2, f.hidden}},
  };
  for (Case const& c : cases) {
    // A new vector for each case, because collect only appends.
    std::vector<DgnModelRefP> seen;
    EXPECT_EQ(qvDgnFile_processRefModels(collect, f.master, c.type, &seen, nullptr), 0) << c.type;
    EXPECT_EQ(seen, c.visited) << c.type;
  }
  std::vector<DgnModelRefP> seen;
  // Depth 0 keeps to the direct attachments, so ref2 drops out while ref1 and hidden stay.
  EXPECT_EQ(qvDgnFile_processRefModelsExt(collect, f.master, QVDGNFILE_REFS_All, 0, &seen, nullptr), 0);
  EXPECT_EQ(seen, (std::vector<DgnModelRefP>{f.master, f.ref1, f.hidden}));
  seen.clear();
  // The stop at ref1 ends the whole walk: neither the nested ref2 nor the sibling hidden is
  // visited afterwards.
  EXPECT_EQ(qvDgnFile_processRefModels(collect, f.master, QVDGNFILE_REFS_All, &seen, f.ref1), 9);
  EXPECT_EQ(seen, (std::vector<DgnModelRefP>{f.master, f.ref1}));
  seen.clear();
  // ref2 has no displayed attachments, so the callback never runs and the walk returns 32768, not
  // 0.
  EXPECT_EQ(qvDgnFile_processRefModels(collect, f.ref2, QVDGNFILE_REFS_Displayed, &seen, nullptr), kError);
  EXPECT_EQ(qvDgnFile_processRefModels(nullptr, f.master, QVDGNFILE_REFS_All), kError);

  // The level walk callbacks stop at the reference that has the level.
  QVLEVEL_SEARCH search{f.deepOnly, nullptr, nullptr, nullptr};
  // The search record travels through the same variadic context. The level is found only in the
  // nested ref2, so the walk needs a type that goes to every depth; the callback's 1 stops it with
  // the model left in the record.
  EXPECT_EQ(qvDgnFile_processRefModels(qvLevel_findLevelIdInModel, f.master, QVDGNFILE_REFS_All, &search), 1);
  EXPECT_EQ(search.modelRef, f.ref2);
}

TEST(qvDgnFileWalks, AttachmentsAreFoundByDisplayNameAndId) {
  NestedReferences f = qvTest::buildNestedReferences();
  // A null start stands for the active model, and the lower-case name must still match. The
  // logical name matters here, since ref2 and hidden are both attachments of ref2.dgn.
  EXPECT_EQ(qvDgnFile_findModel(nullptr, u"ref2, ref2.dgn, default", 0), f.ref2);
  Int32 hiddenId = 0;
  ASSERT_EQ(mdlRefFile_getIntegerParameters(&hiddenId, REFERENCE_ATTACHMENTID, f.hidden), 0);
  EXPECT_EQ(qvDgnFile_findModel(f.master, nullptr, hiddenId), f.hidden);
  EXPECT_EQ(qvDgnFile_findModel(f.master, u"Hidden, ref2.dgn, Default", hiddenId), f.hidden);
  // Name and id must fit the same attachment: this name belongs to ref2 and the id to hidden, so
  // nothing is found.
  EXPECT_EQ(qvDgnFile_findModel(f.master, u"Ref2, ref2.dgn, Default", hiddenId), nullptr);
  EXPECT_EQ(qvDgnFile_findModel(f.master, nullptr, 0), nullptr);
  // An empty name with id 0 does not mean "any name"; no attachment is returned.
  EXPECT_EQ(qvDgnFile_findModel(f.master, u"", 0), nullptr);

  EXPECT_TRUE(qvDgnFile_isRefModel(f.ref1));
  EXPECT_FALSE(qvDgnFile_isRefModel(f.master));
  EXPECT_TRUE(qvDgnFile_isActiveModel(f.master));
  EXPECT_FALSE(qvDgnFile_isDefaultModel(f.ref1));   // not of the master file
  EXPECT_TRUE(qvDgnFile_isDefaultModel(f.master));
  // Two separate attachments count as the same when they show the same model, so this is not a
  // comparison of references.
  EXPECT_TRUE(qvDgnFile_modelsAreSame(f.ref2, f.hidden));
  EXPECT_TRUE(qvModelRef_isReadOnly(f.ref1));
  EXPECT_FALSE(qvModelRef_isReadOnly(f.master));
  EXPECT_EQ(qvModelRef_getModelP(nullptr), nullptr);
  EXPECT_EQ(qvDgnFile_getRefAttachmentMethod(f.master), 0);
  EXPECT_EQ(qvDgnFile_getRefDisplayType(f.ref1), 0);
  WChar name[QVDGNFILE_NAME_SIZE] = u"old";
  EXPECT_EQ(qvDgnFile_getProjectionName(name, f.master), kError);
  EXPECT_EQ(std::u16string(name), u"old");
}

int collectModelName(ModelItemP item, DgnModelRefP working, va_list args) {
  auto* names = va_arg(args, std::vector<std::u16string>*);
  WCharCP stopAt = va_arg(args, WCharCP);
  WChar name[QVDGNFILE_NAME_SIZE];
  mdlModelItem_getName(item, name, QVDGNFILE_NAME_SIZE);
  // Checks on each visit that the working reference stands for the model of the index item passed
  // with it.
  EXPECT_EQ(mdlModelRef_getModelID(working), mdlModelItem_getModelID(item));
  names->push_back(name);
  // The name is stored before the comparison, so a walk stopped at "Sheet A" holds two names:
  // "Default" and "Sheet A".
  return stopAt && names->back() == stopAt ? 4 : 0;
}

int collectIndex(ModelItemP item, int index, va_list args) {
  using Seen = std::vector<std::pair<int, ModelId>>;
  auto* seen = va_arg(args, Seen*);
  seen->push_back({index, mdlModelItem_getModelID(item)});
  return 0;
}

TEST(qvDgnFileWalks, ModelsOfADesignFileAreVisitedThroughWorkingReferences) {
  dgnTest::FileBuilder fb(u"models.dgn");
  fb.AddModel(u"Sheet A", false, DgnModelType_Sheet);
  fb.AddModel(u"Detail", true);
  fb.Activate();
  std::vector<std::u16string> names;
  EXPECT_EQ(qvDgnFile_processModels(collectModelName, mdlModelRef_getActive(), &names, nullptr), 0);
  EXPECT_EQ(names, (std::vector<std::u16string>{u"Default", u"Sheet A", u"Detail"}));
  names.clear();
  EXPECT_EQ(qvDgnFile_processModels(collectModelName, mdlModelRef_getActive(), &names, u"Sheet A"), 4);
  EXPECT_EQ(names.size(), 2u);
  // Without a model there is no design file to walk, so the callback never runs and its arguments
  // stay unread.
  EXPECT_EQ(qvDgnFile_processModels(collectModelName, nullptr, &names, nullptr), kError);

  std::vector<std::pair<int, ModelId>> seen;
  EXPECT_EQ(qvDgnFile_processModelsByActiveDgn(collectIndex, false, &seen), 0);
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[2].first, 2);
  seen.clear();
  // A walk that finds nothing to visit returns 32768, so callers cannot tell "no cells" from a
  // failure by the result alone.
  EXPECT_EQ(qvDgnFile_processModelsByActiveDgn(collectIndex, true, &seen), kError);   // no cells
  EXPECT_TRUE(seen.empty());

  // Activating by name, and the default model.
  EXPECT_EQ(qvDgnFile_activateModelByName(u"Sheet A"), 0);
  EXPECT_TRUE(qvDgnFile_isModelActive(u"Sheet A"));
  // Case counts here, whereas qvDgnFile_isActive ignores it.
  EXPECT_FALSE(qvDgnFile_isModelActive(u"sheet a"));
  EXPECT_TRUE(qvDgnFile_isSheetModel(mdlModelRef_getActive()));
  EXPECT_FALSE(qvDgnFile_isDefaultModel(mdlModelRef_getActive()));
  // Starts from the sheet model, which shows that the default is looked up through the design file
  // and need not be the active model.
  DgnModelRefP defaultModel = qvDgnFile_getDefaultModel(mdlModelRef_getActive());
  ASSERT_NE(defaultModel, nullptr);
  EXPECT_TRUE(qvDgnFile_isDefaultModel(defaultModel));
  EXPECT_NE(qvDgnFile_activateModelByName(u"Nowhere"), 0);
  EXPECT_EQ(qvDgnFile_activateModelByName(nullptr), kError);
  EXPECT_NE(qvDgnFile_getModelItemById(mdlSystem_getActiveDgnFile(), qvDgnFile_getModelID(defaultModel)), nullptr);
  EXPECT_EQ(qvDgnFile_getModelItemById(nullptr, 0), nullptr);
}

int collectCell(WCharCP, DgnFileP file, ModelItemP item, int index, va_list args) {
  auto* names = va_arg(args, std::vector<std::u16string>*);
  EXPECT_NE(file, nullptr);
  // Holds only while the vector starts empty: the running index then equals the number of names
  // stored so far.
  EXPECT_EQ(index, int(names->size()));
  WChar name[QVDGNFILE_NAME_SIZE];
  mdlModelItem_getName(item, name, QVDGNFILE_NAME_SIZE);
  names->push_back(name);
  return 0;
}

TEST(qvDgnFileWalks, CellLibrariesAreWalkedAndCounted) {
  std::string path = dgnTest::tempPath("cells.cel");
  ASSERT_EQ(dgnFileIO::write(*dgnTest::buildCellLibrary(dgnTest::wide(path).c_str()), dgnTest::wide(path).c_str(),
                             nullptr),
            0);
  std::u16string wpath = dgnTest::wide(path);
  std::vector<std::u16string> names;
  EXPECT_EQ(qvDgnFile_processCells(collectCell, wpath.c_str(), true, true, &names), 0);
  EXPECT_EQ(names, (std::vector<std::u16string>{u"DOOR", u"MARKER", u"WINDOW"}));
  // Starts at -1 so that the 3 below must have been written by the count.
  int count = -1;
  EXPECT_EQ(qvDgnFile_countCells(&count, wpath.c_str(), true), 0);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(dlgHost_shownCount(), 0);

  // A file that is no design file: 32768 and, when asked, the message.
  std::string bogus = dgnTest::tempPath("bogus.cel");
  FILE* out = std::fopen(bogus.c_str(), "wb");
  std::fputs("not a cell library", out);
  std::fclose(out);
  // names still holds the three cells, which would break the index check in collectCell if the
  // callback ran; it does not, as the library cannot be read.
  EXPECT_EQ(qvDgnFile_processCells(collectCell, dgnTest::wide(bogus).c_str(), false, true, &names), kError);
  EXPECT_EQ(dlgHost_shownCount(), 0);
  // The answer is queued first because the box is raised inside the next call.
  dlgHost_pushAnswer(3);
  EXPECT_EQ(qvDgnFile_countCells(&count, dgnTest::wide(bogus).c_str(), true), kError);
  ASSERT_EQ(dlgHost_shownCount(), 1);
  DlgHostMessageBox box;
  ASSERT_TRUE(dlgHost_getShownBox(0, &box));
  EXPECT_EQ(box.dialogId, -97);
  EXPECT_EQ(box.iconType, 3);
  EXPECT_EQ(std::u16string(box.text),
            u"This file is not a valid MicroStation v8 cell library:\n\n '" + dgnTest::wide(bogus) + u"'");
  // An empty path fails without a message even with showError on, so the number of boxes stays at
  // 1.
  EXPECT_EQ(qvDgnFile_processCells(collectCell, u"", true, true, &names), kError);
  EXPECT_EQ(dlgHost_shownCount(), 1);
}

TEST(qvDgnFileModels, DefaultModelNameFilesSaveAsAndOpen) {
  std::string first = dgnTest::tempPath("first.dgn"), second = dgnTest::tempPath("second.dgn");
  {
    dgnTest::FileBuilder fb(dgnTest::wide(first).c_str(), true);
    fb.AddModel(u"Plan", true);
    ASSERT_EQ(fb.Write(first), 0);
  }
  WChar name[QVDGNFILE_NAME_SIZE] = u"old";
  EXPECT_EQ(qvDgnFile_getDefaultModelName(dgnTest::wide(first).c_str(), name), 0);
  EXPECT_EQ(std::u16string(name), u"Default");
  // The result is 0 for an unreadable file too; only the emptied name tells the caller that the
  // read failed.
  EXPECT_EQ(qvDgnFile_getDefaultModelName(u"/no/such/file.dgn", name), 0);
  EXPECT_EQ(std::u16string(name), u"");

  ASSERT_EQ(qvDgnFile_openDesignAndModel(dgnTest::wide(first).c_str(), u"Plan"), 0);
  EXPECT_TRUE(qvDgnFile_isModelActive(u"Plan"));
  // Already active: nothing happens, even for another model name.
  EXPECT_EQ(qvDgnFile_openDesignAndModel(dgnTest::wide(first).c_str(), nullptr), 0);
  // No model name was given, so the model activated before stays active.
  EXPECT_TRUE(qvDgnFile_isModelActive(u"Plan"));
  EXPECT_EQ(qvDgnFile_saveAs(dgnTest::wide(second).c_str(), mdlModelRef_getActive(), 0), 0);
  // Saving under a new name also makes the new file the active one.
  EXPECT_TRUE(qvDgnFile_isActive(u"second.dgn", nullptr));
  EXPECT_EQ(qvDgnFile_saveAs(nullptr, mdlModelRef_getActive(), 0), kError);
  EXPECT_EQ(qvDgnFile_saveAs(u"x.dgn", nullptr, 0), kError);

  UInt32 firstPos = 99, endPos = 99;
  EXPECT_EQ(qvDgnFile_getGraphicElmPos(mdlModelRef_getActive(), &firstPos, &endPos), 0);
  EXPECT_EQ(firstPos, 1u);
  EXPECT_EQ(endPos, qvDgnFile_getEOF(mdlModelRef_getActive()));
  firstPos = 99;
  // Success without a write: callers have to set the positions themselves before they ask with a
  // model that may be null.
  EXPECT_EQ(qvDgnFile_getGraphicElmPos(nullptr, &firstPos, nullptr), 0);
  EXPECT_EQ(firstPos, 99u);
  DPoint3d origin{9, 9, 9};
  EXPECT_EQ(qvDgnFile_getGlobalOrigin(&origin, mdlModelRef_getActive(), nullptr), 0);
  EXPECT_EQ(origin.x, 0);
  EXPECT_EQ(qvDgnFile_getGlobalOrigin(nullptr, mdlModelRef_getActive(), nullptr), kError);
  EXPECT_EQ(qvDgnModel_getActive(), mdlModelRef_getDgnModel(mdlModelRef_getActive()));
}

TEST(qvDgnFileModels, AnnotationScaleGraphicGroupsAndKeyins) {
  dgnTest::FileBuilder fb(u"annotation.dgn");
  fb.Activate();
  DgnModelRefP active = mdlModelRef_getActive();
  EXPECT_EQ(qvDgnFile_getAnnotationScale(nullptr, false), 0);
  EXPECT_EQ(qvDgnFile_getAnnotationScale(active, false), 1.0);
  // The scale counts only once the model carries this flag; the query above gave 1.0 without it.
  ASSERT_EQ(mdlModelRef_setModelFlag(active, MODELFLAG_AnnotationScaled, true), 0);
  ASSERT_EQ(mdlModelRef_getDgnModel(active)->SetAnnotationScale(2.5), 0);
  EXPECT_EQ(qvDgnFile_getAnnotationScale(active, false), 2.5);
  EXPECT_FALSE(mdlParams_getLock(ACTIVELOCK_ANNOTATIONSCALE));   // switched back off
  // With keepLock the lock stays as it is, here off, and the model's scale is returned all the
  // same.
  EXPECT_EQ(qvDgnFile_getAnnotationScale(active, true), 2.5);

  EXPECT_EQ(qvDgnFile_setAnnotationScale(nullptr, 2.5), 0);
  EXPECT_EQ(qvDgnFile_removeAnnotationScale(nullptr), 0);
  std::vector<std::u16string> keyins;
  for (int i = 0; i < inputHost_sentCount(); i++) {
    InputQueueEntry e;
    ASSERT_TRUE(inputHost_getSent(i, &e));
    keyins.push_back(e.keyin);
  }
  // Setting sends two key-ins, add before change, with the scale written to six decimals; removing
  // sends one. The whole list is compared, so an extra or reordered key-in fails too.
  EXPECT_EQ(keyins, (std::vector<std::u16string>{u"annotationscale add 2.500000", u"annotationscale change 2.500000",
                                                  u"annotationscale remove"}));

  UInt32 next = mdlSystem_getNextGraphicGroup();
  EXPECT_EQ(qvDgnFile_storeGraphicGroup(), 0);
  EXPECT_EQ(mdlSystem_getNextGraphicGroup(), next + 1);
}

TEST(qvDgnFileModels, WorkDesignFilesOpenReadAndClose) {
  std::string path = dgnTest::tempPath("work.dgn");
  UInt32 linePos = 0;
  {
    dgnTest::FileBuilder fb(dgnTest::wide(path).c_str());
    linePos = fb.Model().Line({0, 0, 0}, {10, 0, 0});
    ASSERT_EQ(fb.Write(path), 0);
  }
  dgnTest::FileBuilder active(u"active.dgn");
  active.Activate();
  // A marker that is never dereferenced: it shows that the open call replaces the reference, with
  // a model here and with null in the failing case below.
  DgnModelRefP work = reinterpret_cast<DgnModelRefP>(1);
  int format = -1;
  BoolInt readOnly = false;
  WChar fullName[QVDGNFILE_FILE_SIZE] = u"old";
  ASSERT_EQ(qvWorkDgn_openFile(&work, &format, nullptr, &readOnly, dgnTest::wide(path).c_str(), fullName, true), 0);
  ASSERT_NE(work, nullptr);
  EXPECT_TRUE(readOnly);
  EXPECT_EQ(std::u16string(fullName), dgnTest::wide(path));
  MSElementDescrP descr = nullptr;
  UInt32 next = 0;
  // The line is one element, so the next position is linePos + 1. The descriptor now belongs to
  // the caller, who frees it before the work file is closed.
  EXPECT_EQ(qvWorkDgn_read(&descr, linePos, nullptr, work, &next, false), 0);
  ASSERT_NE(descr, nullptr);
  EXPECT_EQ(descr->el.GetType(), MSELM_TYPE_Line);
  EXPECT_EQ(next, linePos + 1);
  mdlElmdscr_freeAll(&descr);
  EXPECT_EQ(qvWorkDgn_closeFile(nullptr, work), 0);
  EXPECT_EQ(qvWorkDgn_closeFile(nullptr, nullptr), kError);

  work = reinterpret_cast<DgnModelRefP>(1);
  EXPECT_NE(qvWorkDgn_openFile(&work, &format, nullptr, &readOnly, u"/no/such.dgn", fullName, true), 0);
  EXPECT_EQ(work, nullptr);
  EXPECT_EQ(std::u16string(fullName), u"");
}

int collectLibrary(DgnModelRefP, WCharCP fileName, void* arg) {
  // The context is untyped, so the cast has to match the vector type that the test passes to
  // qvDgnFile_iterateDgnLibs.
  static_cast<std::vector<std::u16string>*>(arg)->push_back(fileName);
  return 0;
}

int collectLibraryV(DgnModelRefP, WCharCP fileName, va_list args) {
  using Names = std::vector<std::u16string>;
  va_arg(args, Names*)->push_back(fileName);
  return 0;
}

TEST(qvDgnFileWalks, DesignLibrariesAreWalkedAndRecognisedByName) {
  std::string lib = dgnTest::tempPath("Standards.dgnlib");
  {
    dgnTest::FileBuilder fb(dgnTest::wide(lib).c_str());
    fb.CodedLevel(u"LibLevel", 44);
    ASSERT_EQ(fb.Write(lib), 0);
  }
  dgnTest::FileBuilder active(u"active.dgn");
  active.Activate();
  ASSERT_EQ(dgnHost_addDgnLib(dgnTest::wide(lib).c_str()), 0);
  std::vector<std::u16string> seen, seenV;
  EXPECT_EQ(qvDgnFile_iterateDgnLibs(0, collectLibrary, &seen), 0);
  EXPECT_EQ(qvDgnFile_iterateDgnLibsV(collectLibraryV, DGNLIB_ITERATE_All, &seenV), 0);
  ASSERT_EQ(seen.size(), 1u);
  // Both forms of the walk must report the same library under the same name, one through a plain
  // context and the other through a variadic one.
  EXPECT_EQ(seenV, seen);
  EXPECT_TRUE(qvDgnFile_isDgnLibLoaded(u"Standards.dgnlib"));
  // The folder is ignored: only name and extension are compared, so a path to another place still
  // matches the loaded library.
  EXPECT_TRUE(qvDgnFile_isDgnLibLoaded(u"C:\\elsewhere\\Standards.dgnlib"));
  EXPECT_FALSE(qvDgnFile_isDgnLibLoaded(u"standards.dgnlib"));   // case counts
  EXPECT_FALSE(qvDgnFile_isDgnLibLoaded(u"Standards.dgn"));
  EXPECT_FALSE(qvDgnFile_isDgnLibLoaded(nullptr));
}

}  // namespace
