// The watermark dialog and marker cells: the library lookup with its warnings, the interactive
// marker placement (scale under an annotation-scale lock, record flags, the lock), the dialog of
// a found watermark and of a cell without records, and the locate's refusals.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Watermark/watermarkFind.h"
#include "MicroStation/Watermark/watermarkMarker.h"
#include "MicroStation/Watermark/watermarkPlace.h"
#include "MicroStation/Watermark/watermarkRead.h"
#include "MicroStation/Watermark/watermarkShared.h"
#include "MicroStation/Watermark/watermarkTesting.h"
#include "MicroStation/Watermark/watermarkTexts.h"
#include "host/dgn/DgnModel.h"
#include "host/dgn/mdlModelRef.h"
#include "host/dgn/mdlParams.h"
#include "host/dgn/mdlElement.h"
#include "host/dgn/mdlElmdscr.h"
#include "host/events/HostEvents.h"
#include "host/output/MessageCenter.h"
#include "host/dgn/mdlReference.h"
#include "host/ui/LocateHilite.h"
#include "host/ui/mdlClip.h"
#include "host/dialog/MessageBox.h"
#include "host/dialogmgr/DialogMgr.h"
#include "host/input/CommandState.h"
#include "host/input/InputQueue.h"
#include "host/input/ModifyCommand.h"
#include "host/resource/ResourceFile.h"
#include "errorMsg/errorMsg.h"
#include "platform/rt_convert.h"
#include "platform/rt_format.h"
#include "platform/testing/rt_temp_dir.h"
#include "qvCell/qvCell.h"
#include "qvStatus/qvStatus.h"

using qv::kError;
using namespace wmTest;

namespace {

// A drawing with a certify library holding the watermark cell QV_STAMP and the marker cell
// QVMARK; the cell selector accepts what it is offered.
class Markers : public ::testing::Test {
 protected:
  // Builds the state each test relies on: a certify library on disk, the link to higher areas, the
  // message mode and the plug-in resources. An ASSERT failing here keeps the test body from
  // running on a half-built setup.
  void SetUp() override {
    // The whole settings block is copied first because the steps below and several tests write
    // straight into gSettings; TearDown puts this copy back.
    saved_ = gSettings;
    ASSERT_EQ(writeCertifyLibrary(dir_ / "certify.cel"), 0);
    library_ = rt::fromUtf8(dir_ / "certify.cel");
    certifyFrom(dir_ / "certify.cel");
    WatermarkFindLink link{};
    // Returning 0 means OK, and because the lambda leaves both outputs alone, the scale and
    // true-scale switch offered are the ones used. The link's members are plain function pointers,
    // so only lambdas without captures fit.
    link.chooseCell = [](WCharCP, WCharCP, double*, bool*) { return 0; };
    watermarkFind_setLink(&link);
    gSettings.config.iWildcardType = QVSTRING_WILDCARD_Simple;
    ERRORMSG_MODE mode{};
    mode.graphicsActive = 1;
    errorMsg_setMode(&mode);
    dlgHost_setMode(DLGHOST_MODE_BATCH);
    ASSERT_EQ(mdlResource_openFile(&file_, rt::fromUtf8(QV_PLUGIN_RESOURCES).c_str(), RSC_READONLY), 0);
  }
  // Starting the default command comes first, so a placement or locate still running ends while
  // the link, the settings and the resource file are still there. The dialog is likewise closed
  // before the resource file.
  void TearDown() override {
    mdlState_startDefaultCommand();
    watermarkFind_setLink(nullptr);
    // The lock and the link are process-wide, so a test that turned the lock on would otherwise
    // change the scale of markers placed by later tests.
    mdlParams_setLock(ACTIVELOCK_ANNOTATIONSCALE, false);
    if (MSDialogP db = mdlDialog_find(WATERMARK_DIALOG_ID, nullptr)) mdlDialog_closeDialog(db);
    mdlResource_closeFile(file_);
    errorMsg_setMode(nullptr);
    dlgHost_setMode(DLGHOST_MODE_SCRIPTED);
    gSettings = saved_;
  }

  // The texts of the message boxes shown since the mark.
  std::vector<std::u16string> boxesSince(int mark) {
    std::vector<std::u16string> out;
    // The host numbers its boxes from the start of the process, so the mark is a count taken
    // before the call under test. With a mark of 3 and a count of 5 now, boxes 3 and 4 are read.
    for (int i = mark; i < dlgHost_shownCount(); ++i) {
      DlgHostMessageBox box{};
      // A box without text is left out, so the result can be shorter than the number of boxes
      // shown.
      if (dlgHost_getShownBox(i, &box) && box.text) out.push_back(box.text);
    }
    return out;
  }

  RscFileHandle file_ = nullptr;
  rt::testing::TempDir dir_;
  std::u16string library_;
  Watermarked w;
  // Copy of all settings as they were before the test; without it, privileges or cell names set by
  // one test would reach the next.
  DICTIONARY_SETTINGS saved_;
};

// Builds the expected warning from the same text constant the code under test uses, so a change of
// wording does not break the comparison. The text must take exactly one string argument.
std::u16string format(WCharCP text, WCharCP name) {
  WChar out[1024];
  rt_snwprintf(out, 1024, text, name);
  return out;
}

// Each row runs twice, with and without the warning, and must give the same result both times. A
// null name means that cell is not asked for, so the other one alone decides; when a name is
// missing, exactly one box names it.
TEST_F(Markers, LibraryLookupFindsBothCellsOrWarnsOfTheMissingOne) {
  struct Case {
    WCharCP marker, watermark;
    bool found;
    std::u16string warning;  // empty: none
  } const cases[] = {
      {u"QVMARK", u"QV_STAMP", true, u""},
      {u"QV*", u"QV_STAMP", true, u""},  // the marker is a wildcard pattern
      {nullptr, u"QV_STAMP", true, u""},
      {u"QVMARK", nullptr, true, u""},
      {u"NOMARK", u"QV_STAMP", false, format(wmText::kMarkerNotInLibraries, u"NOMARK")},
      {u"QVMARK", u"QV_STAMP2", false, format(wmText::kWatermarkNotInLibraries, u"QV_STAMP2")},
      {u"QVMARK", u"QV*", false, format(wmText::kWatermarkNotInLibraries, u"QV*")},  // the watermark by exact name
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(rt::toUtf8(c.marker ? c.marker : u"-") + " / " + rt::toUtf8(c.watermark ? c.watermark : u"-"));
    const int mark = dlgHost_shownCount();
    EXPECT_EQ(marker_findLibCells(c.marker, c.watermark, library_.c_str(), true), c.found);
    const auto shown = boxesSince(mark);
    if (c.warning.empty()) {
      EXPECT_TRUE(shown.empty());
    } else {
      // A fatal check, because the next line reads the first element and an empty vector has none.
      ASSERT_EQ(shown.size(), 1u);
      EXPECT_EQ(shown[0], c.warning);
    }
    const int quiet = dlgHost_shownCount();
    EXPECT_EQ(marker_findLibCells(c.marker, c.watermark, library_.c_str(), false), c.found);
    EXPECT_EQ(dlgHost_shownCount(), quiet);  // without warn nothing is shown
  }
}

// The placed marker: its scale, locked state and marker record.
struct PlacedMarker {
  DPoint3d scale{};
  bool locked = false;
  // Starts as an error, so a marker that was not found or not read cannot pass for one with a
  // valid record.
  int markerStatus = kError;
  MarkerCellRecord record{};
};

// Reads back what a placement wrote: scale and lock come from the cell's own header element, the
// record from its user linkages. It takes whichever QVMARK cell the search returns, so a drawing
// should hold just one. On failure the defaults come back: scale 0, unlocked, error status.
PlacedMarker lastMarker(DgnModelRefP model) {
  PlacedMarker out;
  UInt32 pos = 0, markerPos = 0, wmPos = 0;
  DgnModelRefP markerModel = nullptr, wmModel = nullptr;
  if (!marker_checkForMarkerCell(u"QVMARK", nullptr, &markerPos, &markerModel, &wmPos, &wmModel, false)) return out;
  pos = markerPos;
  MSElementDescrP d = nullptr;
  // The read returns the descriptor's size, so zero or less means that nothing was read.
  if (mdlElmdscr_read(&d, pos, model, false, nullptr) <= 0 || !d) return out;
  qvCell_extract(nullptr, nullptr, nullptr, &out.scale, nullptr, 0, &d->el);
  out.locked = (d->el.ehdr.flags & MSELM_FLAG_LOCKED) != 0;
  // The descriptor can go now: the scale and lock are copied out, and the linkages below are read
  // by file position, not from it.
  mdlElmdscr_freeAll(&d);
  WatermarkInfo info;
  WatermarkMarkerEntry entry{};
  watermarkUserData_readLinkages(pos, &info, &entry, &out.markerStatus, model, nullptr);
  // Only the marker entry is wanted; the watermark info filled by the same call still has to be
  // released.
  watermarkUserData_free(&info);
  out.record = entry.record;
  return out;
}

// The 3.0 passed as scale does not show in the placed cell, since the third argument is false and
// the cell selector is not asked. The cells come out at 1.0, or at 1.0 / 2.0 = 0.5 when the lock
// is on and the model's annotation scale is 2.
TEST_F(Markers, DataPointPlacesALockedMarkerWithItsRecordAndTheAnnotationScaleApplied) {
  struct Case {
    bool signature, transient, trueScale, lock;
    double annotation, expectedScale;
  } const cases[] = {
      {false, false, false, false, 2.0, 1.0},
      {false, true, true, true, 2.0, 0.5},  // the lock divides by the model's annotation scale
      {true, false, false, true, 1.0, 1.0},  // an annotation scale of 1 changes nothing
  };
  DgnModelP model = mdlModelRef_getDgnModel(w.m.Ref());
  ASSERT_NE(model, nullptr);
  for (Case const& c : cases) {
    SCOPED_TRACE(c.expectedScale);
    // All cases share one drawing, so the annotation scale and the lock are set anew for each,
    // before the placement starts.
    model->SetModelFlag(MODELFLAG_AnnotationScaled, true);
    ASSERT_EQ(model->SetAnnotationScale(c.annotation), 0);
    mdlParams_setLock(ACTIVELOCK_ANNOTATIONSCALE, c.lock);
    marker_placeCell1(u"QVMARK", library_.c_str(), false, c.signature, c.transient, c.trueScale, 3.0);
    const DPoint3d at{100, 100, 0};
    // The cell follows the cursor in dynamics before the data point.
    uiHost_resetLocate();
    // The cursor has to move between the start of the command and the data point, because the data
    // point ends the placement and its dynamics with it.
    ASSERT_EQ(stateHost_cursorAt(&at, 0), 0);
    ASSERT_EQ(uiHost_displayCount(), 1);
    EXPECT_EQ(uiHost_getDisplay(0)->type, MSELM_TYPE_CellHeader);
    // A temporary draw: the cell on the cursor is only shown, not yet written to the file.
    EXPECT_EQ(uiHost_getDisplay(0)->drawMode, DRAW_MODE_TempDraw);
    ASSERT_EQ(stateHost_dataPoint(&at, 0), 0);
    const PlacedMarker placed = lastMarker(w.m.Ref());
    EXPECT_NEAR(placed.scale.x, c.expectedScale, 1e-9);
    EXPECT_TRUE(placed.locked);
    EXPECT_EQ(placed.markerStatus, 0);
    // Neither the watermark cell nor the user's name is passed to marker_placeCell1; the placement
    // has to fill both into the record itself.
    EXPECT_EQ(std::u16string(placed.record.watermarkCell), u"QV_STAMP");
    EXPECT_EQ(std::u16string(placed.record.placedBy), u"Anna Keller");
    EXPECT_EQ((placed.record.flags & MARKER_FLAG_Signature) != 0, c.signature);
    EXPECT_EQ((placed.record.flags & MARKER_FLAG_Transient) != 0, c.transient);
    EXPECT_EQ((placed.record.flags & MARKER_FLAG_TrueScale) != 0, c.trueScale);
    // This flag is expected in every case, whatever the three switches are.
    EXPECT_NE(placed.record.flags & MARKER_FLAG_Always, 0);
    EXPECT_EQ(dgnHost_activeCommandName(), 0);  // the default command after the data point
    // Remove it so that the next case finds its own.
    MSElementDescrP d = nullptr;
    UInt32 pos = 0, wp = 0;
    DgnModelRefP mm = nullptr, wm = nullptr;
    ASSERT_TRUE(marker_checkForMarkerCell(u"QVMARK", nullptr, &pos, &mm, &wp, &wm, false));
    ASSERT_GT(mdlElmdscr_read(&d, pos, w.m.Ref(), false, nullptr), 0);
    mdlElmdscr_freeAll(&d);
    // Deletes by file position. Were the marker left in place, lastMarker could return it in the
    // next case and check the wrong cell.
    mdlElement_undoableDelete(nullptr, pos, true);
  }
}

// Another application writes each new cell anew at the end of the file: the marker cannot be
// read back where it was added, and the cell under the data point takes the marker record.
bool gMoving = false;
void moveNewCells(MSElementDescr const* element, ChangeTrackInfo const* info) {
  // The delete and add below are changes too and can call this function again; without the flag
  // each new copy would be moved in its turn, without end. Other changes and element types pass
  // through untouched.
  if (gMoving || info->action != CHANGE_TRACK_Add || element->el.ehdr.type != MSELM_TYPE_CellHeader) return;
  gMoving = true;
  MSElementDescrP copy = nullptr;
  // The copy is made before the delete, while the original element is still there to copy from.
  if (mdlElmdscr_duplicate(&copy, element) == 0 && copy) {
    mdlElement_deleteInModel(info->filePos, info->model);
    mdlElmdscr_addToModel(copy, info->model);
    mdlElmdscr_freeAll(&copy);
  }
  gMoving = false;
}

TEST_F(Markers, AMarkerThatCannotBeReadBackIsTheCellUnderTheDataPoint) {
  // The host takes every system hook as one general function type, hence the cast.
  mdlSystem_setFunction(SYSTEM_CHANGE_TRACK, reinterpret_cast<SystemFunc>(&moveNewCells));
  const int errors = outputHost_messageCenterCount();
  marker_placeCell1(u"QVMARK", library_.c_str(), false, false, false, false, 1.0);
  const DPoint3d at{100, 100, 0};
  ASSERT_EQ(stateHost_dataPoint(&at, 0), 0);
  // The hook is taken out before the result is read, so that it does not move cells of later
  // tests.
  mdlSystem_setFunction(SYSTEM_CHANGE_TRACK, nullptr);
  // The marker now sits at another position than the one the placement got when adding it, so a
  // lock and record found here were written to the moved cell.
  const PlacedMarker placed = lastMarker(w.m.Ref());
  EXPECT_TRUE(placed.locked);
  EXPECT_EQ(placed.markerStatus, 0);
  EXPECT_EQ(std::u16string(placed.record.placedBy), u"Anna Keller");
  EXPECT_EQ(outputHost_messageCenterCount(), errors) << "no \"Can't place\" error";
}

// The scale chosen in the cell selector is the one placed and the one dialogs see.
TEST_F(Markers, TheSelectorsScaleIsPlacedAndPublished) {
  WatermarkFindLink link{};
  link.chooseCell = [](WCharCP, WCharCP, double* scale, bool* trueScale) {
    *scale = 4.0;
    *trueScale = true;
    return 0;
  };
  watermarkFind_setLink(&link);
  static double published = 0;  // stays published after the test
  // A static keeps its value when the test is repeated in one process; the reset makes sure a 4.0
  // seen below comes from this placement.
  published = 0;
  mdlDialog_publishBasicVariable(mdlCExpression_initializeSet(0, 0, false), CEXPR_TYPE_DOUBLE, "main_markerScale",
                                 &published);
  marker_placeCell1(u"QVMARK", library_.c_str(), true, false, false, false, 2.0);
  // Checked before the data point: the scale is published when the placement starts, not when the
  // cell is written.
  EXPECT_DOUBLE_EQ(published, 4.0);
  const DPoint3d at{30, 30, 0};
  ASSERT_EQ(stateHost_dataPoint(&at, 0), 0);
  const PlacedMarker placed = lastMarker(w.m.Ref());
  EXPECT_NEAR(placed.scale.x, 4.0, 1e-9);
  EXPECT_NE(placed.record.flags & MARKER_FLAG_TrueScale, 0);  // the selector's true-scale switch
}

// Another command ending the placement cleans it up, and the cleanup starts the default command.
TEST_F(Markers, EndingThePlacementStartsTheDefaultCommand) {
  const int starts = dgnHost_primitiveStartCount();
  marker_placeCell1(u"QVMARK", library_.c_str(), false, false, false, false, 1.0);
  ASSERT_EQ(dgnHost_primitiveStartCount(), starts + 1);
  const int defaults = dgnHost_defaultStartCount();
  // A primitive without any functions is enough to push the placement out. The count of default
  // starts then rises by one through the placement's cleanup alone.
  mdlState_startPrimitive(nullptr, nullptr, 0, 0);
  EXPECT_EQ(dgnHost_defaultStartCount(), defaults + 1);
  const DPoint3d at{30, 30, 0};
  EXPECT_NE(stateHost_dataPoint(&at, 0), 0) << "the placement is over";
}

// The selector is asked before the command starts, so a cancel leaves the count of primitive
// starts as it was and the user's running command is not disturbed.
TEST_F(Markers, ACancelledSelectorPlacesNothing) {
  WatermarkFindLink link{};
  link.chooseCell = [](WCharCP, WCharCP, double*, bool*) { return kError; };
  watermarkFind_setLink(&link);
  const int starts = dgnHost_primitiveStartCount();
  marker_placeCell1(u"QVMARK", library_.c_str(), true, false, false, false, 2.0);
  EXPECT_EQ(dgnHost_primitiveStartCount(), starts);
}

TEST_F(Markers, DialogShowsAWatermarkAndACellWithoutRecords) {
  WatermarkInfo info = sampleInfo();
  w.place(info, {}, true, u"WMARK", {5, 5, 0});
  watermarkUserData_free(&info);
  const UInt32 watermark = w.pos;
  const UInt32 plain = w.m.CellOfThree(u"PLAIN", {60, 60, 0});

  WatermarkInfo shown;
  // Both refusals are tried before any dialog is open: a null info, then a zero file position.
  EXPECT_EQ(watermarkRead_showDialog(nullptr, watermark, w.m.Ref()), kError);
  EXPECT_EQ(watermarkRead_showDialog(&shown, 0, w.m.Ref()), kError);

  ASSERT_EQ(watermarkRead_showDialog(&shown, watermark, w.m.Ref()), 0);
  EXPECT_EQ(gWatermarkDialog.filePos, watermark);
  EXPECT_NE(std::string(gWatermarkDialog.status), rt::toUtf8(wmText::kNotAWatermark));
  EXPECT_EQ(std::string(gWatermarkDialog.placedBy), "Anna Keller");
  EXPECT_NE(mdlDialog_find(WATERMARK_DIALOG_ID, nullptr), nullptr);

  // A cell without records is not a failure: the call returns 0 and the dialog opens with the
  // status text in place of the fields.
  ASSERT_EQ(watermarkRead_showDialog(&shown, plain, w.m.Ref()), 0);
  EXPECT_EQ(std::string(gWatermarkDialog.status), rt::toUtf8(wmText::kNotAWatermark));
  EXPECT_EQ(gWatermarkDialog.filePos, plain);  // remembered for the verification
  // The dialog's fields are global and held "Anna Keller" a moment ago, so an empty name shows
  // that they are cleared for each cell.
  EXPECT_EQ(gWatermarkDialog.placedBy[0], 0);
}

// Position and model go in as the starting point and come back as the cell found. The search
// includes the cell at the starting position, so each step goes on from the last position plus
// one, until nothing is left and an error returns.
TEST_F(Markers, FindAndDisplayStepsThroughTheWatermarksThenStartsTheLocate) {
  WatermarkInfo info = sampleInfo();
  w.place(info, {}, true, u"WMARK", {5, 5, 0});
  const UInt32 first = w.pos;
  w.place(info, {}, true, u"WMARK", {80, 5, 0});
  const UInt32 second = w.pos;
  watermarkUserData_free(&info);

  UInt32 pos = 0;
  DgnModelRefP model = w.m.Ref();
  int length = 0;
  ASSERT_EQ(watermarkRead_findAndDisplay(&pos, &model, false, &length), 0);
  EXPECT_EQ(pos, first);
  EXPECT_GT(length, 0);
  // The locate is active after a successful find as well, so the user can pick another cell at
  // once.
  EXPECT_TRUE(stateHost_isModifyActive());
  EXPECT_FALSE(stateHost_typeIsLocatable(MSELM_TYPE_Line));  // cells only
  EXPECT_TRUE(stateHost_typeIsLocatable(MSELM_TYPE_CellHeader));
  pos = first + 1;
  ASSERT_EQ(watermarkRead_findAndDisplay(&pos, &model, false, &length), 0);
  EXPECT_EQ(pos, second);
  EXPECT_EQ(gWatermarkDialog.filePos, second);
  pos = second + 1;
  EXPECT_EQ(watermarkRead_findAndDisplay(&pos, &model, false, &length), kError);
}

TEST_F(Markers, TheLocateShowsThePickedWatermarkAndRefusesOrphanCells) {
  WatermarkInfo info = sampleInfo();
  w.place(info, {}, true, u"WMARK", {5, 5, 0});
  watermarkUserData_free(&info);
  watermarkRead_locate();
  // Cleared after the locate has started, so the file position seen below can only come from the
  // pick.
  gWatermarkDialog = WatermarkDialogFields{};
  ASSERT_EQ(stateHost_pickElement(w.pos, w.m.Ref()), 0);  // locked cells are allowed
  EXPECT_EQ(gWatermarkDialog.filePos, w.pos);
  EXPECT_TRUE(stateHost_isModifyActive());  // restarted for the next pick
  // A plain line is refused by its type, even though the restarted locate is active.
  const UInt32 line = w.m.Line({0, 0, 0}, {5, 5, 0});
  EXPECT_EQ(stateHost_pickElement(line, w.m.Ref()), kError);
}

// The key-ins: the log-in, the privilege, the existing marker question and its Cancel.
bool gLoggedIn = true;
// Global, like the log-in switch, because the link's lambdas cannot capture anything. Zero means
// that no element was shown.
UInt32 gShownPos = 0;

// Follows the gates a key-in passes in order: log-in, privilege, then the question when a marker
// exists. Each refusal stops the placement command from starting. The privilege rows grant the
// other kind of marker's privilege, which shows that neither stands in for the other.
TEST_F(Markers, KeyinsAskForTheLoginThePrivilegeAndBeforeASecondMarker) {
  WatermarkFindLink link{};
  link.requireLogin = [] { return gLoggedIn; };
  link.chooseCell = [](WCharCP, WCharCP, double*, bool*) { return 0; };
  link.showElement = [](UInt32 pos, DgnModelRefP) { gShownPos = pos; };
  watermarkFind_setLink(&link);
  auto& u = gSettings.currentUser;
  std::strcpy(u.cSigMarkerCellA, "QVMARK");
  std::strcpy(u.cSignatureCellA, "QV_STAMP");
  // The signature cells are looked up in the same library as the certify cells, so both key-ins
  // find QVMARK and QV_STAMP.
  std::snprintf(u.cSigCellLibraryA, sizeof u.cSigCellLibraryA, "%s", u.cCertCellLibraryA);

  struct Case {
    const char* what;
    bool signature, loggedIn;
    uint32_t privileges;
    bool existing;
    int answer;            // to the question about the existing marker (0: none asked)
    bool placementStarts;
    WCharCP boxContains;   // a text the one box shown holds (null: no box)
  } const cases[] = {
      {"not logged in", false, false, USERPRIV_PlaceMarkerCells, false, 0, false, nullptr},
      {"no privilege", false, true, USERPRIV_PlaceSignatureMarkers, false, 0, false, wmText::kPrivilegePlaceMarkers},
      {"no signature privilege", true, true, USERPRIV_PlaceMarkerCells, false, 0, false,
       wmText::kPrivilegePlaceSignatureMarkers},
      {"first marker", false, true, USERPRIV_PlaceMarkerCells, false, 0, true, nullptr},
      {"second marker confirmed", false, true, USERPRIV_PlaceMarkerCells, true, ACTIONBUTTON_OK, true,
       u"Are you sure you wish to place another Certify Marker cell?"},
      {"second marker cancelled", false, true, USERPRIV_PlaceMarkerCells, true, ACTIONBUTTON_CANCEL, false,
       u"Are you sure you wish to place another Certify Marker cell?"},
      {"second signature marker", true, true, USERPRIV_PlaceSignatureMarkers, true, ACTIONBUTTON_CANCEL, false,
       u"A Signature Marker cell 'QVMARK' already exists in the master model."},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.what);
    // A new drawing for each case, so that a marker placed for one row does not raise the question
    // in the next.
    Watermarked drawing;
    UInt32 existing = 0;
    if (c.existing) {
      MarkerCellRecord record{};
      marker_buildInfo(&record, u"QV_STAMP", u"Anna Keller", nullptr, nullptr, c.signature, false, false);
      drawing.placeMarker(u"QVMARK", record);
      existing = drawing.pos;
    }
    gLoggedIn = c.loggedIn;
    u.ulPrivileges = c.privileges;
    gShownPos = 0;
    dlgHost_setMode(DLGHOST_MODE_SCRIPTED);
    // The answer has to be queued before the key-in, which asks its question and acts on it within
    // the same call.
    if (c.answer) dlgHost_pushAnswer(c.answer);
    const int mark = dlgHost_shownCount();
    // Ends the placement of the case before, so the count taken next changes only through this
    // key-in.
    mdlState_startDefaultCommand();
    const int starts = dgnHost_primitiveStartCount();
    if (c.signature) cmd_quorvex_watermark_placesignaturemarker(u"");
    else cmd_quorvex_watermark_placecertifymarker(u"");
    EXPECT_EQ(dgnHost_primitiveStartCount() > starts, c.placementStarts);
    const auto shown = boxesSince(mark);
    if (!c.boxContains) {
      EXPECT_TRUE(shown.empty());
    } else {
      ASSERT_EQ(shown.size(), 1u);
      EXPECT_NE(shown[0].find(c.boxContains), std::u16string::npos) << rt::toUtf8(shown[0]);
    }
    // After OK the existing marker is not shown, so 0 is expected there although that marker has a
    // position.
    EXPECT_EQ(gShownPos, c.answer == ACTIONBUTTON_CANCEL ? existing : 0u);  // Cancel shows the existing one
    // Ends a started placement while its drawing still exists; the drawing goes away at the end of
    // the loop body.
    mdlState_startDefaultCommand();
  }
  dlgHost_setMode(DLGHOST_MODE_BATCH);
}

// A transient watermark is stored as its user's marker cell; reading the valid watermarks with
// transient displays restored shows that user's watermark cell over it.
UserProfile gPlacer{};

// Three things must hold before a transient watermark is displayed: its flag is set, its placer
// has a profile, and its cell is that profile's marker cell. Each of the last three rows breaks
// one of them.
TEST_F(Markers, ValidTableShowsTransientWatermarksOfTheirPlacersProfile) {
  std::strcpy(gPlacer.cFullNameA, "Anna Keller");
  std::strcpy(gPlacer.cCertMarkerCellA, "QVMARK");
  std::strcpy(gPlacer.cWatermarkCellA, "QV_STAMP");
  std::snprintf(gPlacer.cCertCellLibraryA, sizeof gPlacer.cCertCellLibraryA, "%s", gSettings.currentUser.cCertCellLibraryA);
  WatermarkFindLink link{};
  // The profile keeps its name as narrow characters, so the wide name is converted before the
  // comparison.
  link.profileFromFullName = [](WCharCP name) -> UserProfile const* {
    return rt::toUtf8(name) == gPlacer.cFullNameA ? &gPlacer : nullptr;
  };
  watermarkFind_setLink(&link);

  struct Case {
    const char* what;
    WCharCP cellName;
    bool transient;
    WCharCP placedBy;
    bool shown;
  } const cases[] = {
      {"transient on the placer's marker", u"QVMARK", true, u"Anna Keller", true},
      {"transient on another cell", u"WMARK", true, u"Anna Keller", false},
      {"placer without a profile", u"QVMARK", true, u"Nobody", false},
      {"not transient", u"QVMARK", false, u"Anna Keller", false},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.what);
    Watermarked drawing;
    WatermarkInfo info = sampleInfo();
    if (c.transient) info.checkFlags |= WATERMARK_CHECK_TRANSIENT;
    wmShared::copyText(info.placedBy, c.placedBy);
    drawing.place(info, {}, true, c.cellName, {5, 5, 0});
    watermarkUserData_free(&info);
    WatermarkValidTable* t = watermarkRead_validTable();
    ASSERT_EQ(watermarkRead_findValidWatermarks(t->infos, t->filePos, &t->count, true, false), 0);
    EXPECT_EQ(*watermark_transientHandle() != nullptr, c.shown);
    // The table's flag follows the watermark's own switch, not the display: in the second and
    // third rows it is set although nothing is shown.
    EXPECT_EQ(t->transient, c.transient);
    // Without restoring, an earlier display is left as it is.
    const bool before = *watermark_transientHandle() != nullptr;
    watermarkRead_findValidWatermarks(t->infos, t->filePos, &t->count, false, false);
    EXPECT_EQ(*watermark_transientHandle() != nullptr, before);
    // A display left over would still be there in the next case and make a row that expects none
    // fail.
    watermark_destroyTransientElmDescr(watermark_transientHandle());
  }
}

// A marker in a reference is found unless the reference's clip boundary leaves it out while
// references are clipped.
TEST_F(Markers, TheMarkerSearchHonoursAClippedReferencesBoundary) {
  MarkerCellRecord record{};
  marker_buildInfo(&record, u"QV_STAMP", u"Anna Keller", nullptr, nullptr, false, false, false);
  uint8_t* b = nullptr;
  int n = 0;
  ASSERT_EQ(marker_buildUserLinkage(&record, &b, &n), 0);
  const Bytes linkage = take(b, n);
  dgnTest::FileBuilder child(u"child.dgn");
  // The marker sits at (20, 20), well outside the square from (0, 0) to (5, 5) used as clip
  // boundary below, so clipping alone decides whether it is found.
  child.Model().WithLinkage(linkage).CellOfThree(u"QVMARK", {20, 20, 0});
  ASSERT_EQ(child.Write(dir_ / "child.dgn"), 0);
  dgnTest::FileBuilder parent(u"parent.dgn");
  parent.Model().Line({0, 0, 0}, {1, 0, 0});
  parent.Reference(u"child.dgn", nullptr, u"child");
  ASSERT_EQ(parent.Write(dir_ / "parent.dgn"), 0);
  ASSERT_EQ(mdlSystem_newDesignFile(rt::fromUtf8(dir_ / "parent.dgn").c_str()), 0);
  DgnModelRefP ref = mdlRefFile_getByIndex(mdlModelRef_getActive(), 0);
  ASSERT_NE(ref, nullptr);
  const DPoint3d square[4] = {{0, 0, 0}, {5, 0, 0}, {5, 5, 0}, {0, 5, 0}};
  ASSERT_EQ(mdlRefFile_setClipBoundary(ref, square, 4), 0);

  // With clipping off the boundary is ignored and the marker is found; with clipping on it is left
  // out. In the last row references are not searched, and the master holds only a line.
  struct Case {
    bool clipReferences, searchRefs, found;
  } const cases[] = {{false, true, true}, {true, true, false}, {false, false, false}};
  for (Case const& c : cases) {
    SCOPED_TRACE(std::to_string(c.clipReferences) + std::to_string(c.searchRefs));
    gSettings.dialog.report.iClipReference = c.clipReferences;
    UInt32 pos = 0, wp = 0;
    DgnModelRefP model = nullptr, wm = nullptr;
    EXPECT_EQ(marker_checkForMarkerCell(u"QVMARK", nullptr, &pos, &model, &wp, &wm, c.searchRefs), c.found);
    if (c.found) {
      // The model reported is the reference, not the master the search started from; the position
      // is of use only together with it.
      EXPECT_EQ(model, ref);
    }
  }
  mdlRefFile_setClipBoundary(ref, nullptr, 0);
}

// What the verification handed the certification run, and what the run answers.
struct SeenRun {
  bool called = false;
  // A shallow copy: its pointers refer to data of the caller that may be gone once the run
  // returns. What the tests need from behind them is therefore copied into the fields below during
  // the call.
  WatermarkCheckRun run{};
  uint32_t optionFlags = 0;
  std::u16string excludedCells;
  uint32_t privileges = 0;
  bool inProgress = false;
  // Not a record but an input: the number of watermarks the run reports back. Set it after gSeen
  // is reset and before the verification starts.
  int answerFound = 1;
};
SeenRun gSeen;

// Takes the place of the certification engine: it notes what it was given, reports answerFound
// watermarks and succeeds. The in-progress state has to be read in here, as it is cleared once the
// run is over.
int recordRun(WatermarkCheckRun const* run, int* found) {
  gSeen.called = true;
  gSeen.run = *run;
  gSeen.optionFlags = run->options ? run->options->flags : 0;
  gSeen.excludedCells = run->excludedCells ? run->excludedCells : u"";
  gSeen.privileges = run->user ? run->user->ulPrivileges : 0;
  gSeen.inProgress = certify_isInProgress();
  *found = gSeen.answerFound;
  return 0;
}

TEST_F(Markers, VerificationRunsTheCheckWithTheWatermarksSwitches) {
  WatermarkInfo info = sampleInfo();
  w.place(info, {}, true, u"WMARK", {5, 5, 0});
  WatermarkInfo shown;
  ASSERT_EQ(watermarkRead_showDialog(&shown, w.pos, w.m.Ref()), 0);
  gSettings.currentUser.ulPrivileges = USERPRIV_Certify;

  watermarkFind_setCheckRun(nullptr);
  EXPECT_EQ(watermarkRead_verifyWatermark(), kError);  // no engine: nothing verified
  EXPECT_FALSE(certify_isInProgress());

  watermarkFind_setCheckRun(recordRun);
  gSeen = SeenRun{};
  // Empties the input queue, so a find-first command found later was queued by this verification.
  inputHost_reset();
  ASSERT_EQ(watermarkRead_verifyWatermark(), 0);
  ASSERT_TRUE(gSeen.called);
  EXPECT_TRUE(gSeen.inProgress);
  EXPECT_FALSE(certify_isInProgress());  // cleared again after the run
  // The expected values are taken from the info that was placed, so the test holds whatever
  // switches sampleInfo sets.
  EXPECT_EQ(gSeen.run.references, (info.checkFlags & WATERMARK_CHECK_REFERENCES) != 0);
  EXPECT_EQ(gSeen.run.metadata, (info.checkFlags & WATERMARK_CHECK_METADATA) != 0);
  EXPECT_EQ(gSeen.run.modifiedSince, info.timePlaced);
  EXPECT_EQ(gSeen.excludedCells, std::u16string(info.excludedCells));
  // The model is checksummed as the watermark's checksums were made.
  QVLIB_CHECKSUMOPTIONS stored{};
  watermark_setChecksumOptionsFromInfo(&stored, &info, false);
  EXPECT_EQ(gSeen.optionFlags, stored.flags);
  EXPECT_EQ(gSeen.optionFlags & (QVCHECKSUM_biMatchUnique | QVCHECKSUM_biMatchModifyDate), 0u);
  EXPECT_EQ((gSeen.optionFlags & QVCHECKSUM_biDontChecksumArchive) != 0,
            (info.checkFlags & WATERMARK_CHECK_NO_ARCHIVE) != 0);  // archive bits cleared as stored
  // The two flags have opposite senses: the watermark stores that dependencies are left out, the
  // options that they are matched. Hence the comparison with == 0 on one side and != 0 on the
  // other.
  EXPECT_EQ((gSeen.optionFlags & QVCHECKSUM_biMatchDependencies) != 0,
            (info.checkFlags & WATERMARK_CHECK_NO_DEPENDENCIES) == 0);
  EXPECT_EQ(gSeen.privileges & USERPRIV_Certify, USERPRIV_Certify);  // the user's own word is kept
  EXPECT_EQ(mdlDialog_find(WATERMARK_DIALOG_ID, nullptr), nullptr);  // closed after the run
  bool queued = false;
  // Searches the whole queue, since the command need not be the first entry.
  for (int i = 0; i < inputHost_pendingCount(); ++i) {
    InputQueueEntry e{};
    if (inputHost_peek(i, &e) && e.commandNumber == WATERMARK_FINDFIRST_COMMAND) queued = true;
  }
  EXPECT_TRUE(queued);  // one watermark: it is shown again

  // Two watermarks verified: the note, no single one to show.
  ASSERT_EQ(watermarkRead_showDialog(&shown, w.pos, w.m.Ref()), 0);
  gSeen = SeenRun{};
  gSeen.answerFound = 2;
  const int mark = dlgHost_shownCount();
  // Two watermarks give an error result even though the run itself returned 0, because there is no
  // single one to show again.
  EXPECT_EQ(watermarkRead_verifyWatermark(), kError);
  const auto boxes = boxesSince(mark);
  ASSERT_EQ(boxes.size(), 1u);
  WChar note[256];
  rt_snwprintf(note, 256, wmText::kSeveralVerified, 2);
  EXPECT_EQ(boxes[0], note);
  watermarkFind_setCheckRun(nullptr);
  // Released only now, as the comparisons above still read the info's switches and texts.
  watermarkUserData_free(&info);
  inputHost_reset();
}

TEST_F(Markers, VerifyingACellWithoutRecordsRunsWithTheDefaultSwitches) {
  const UInt32 plain = w.m.CellOfThree(u"PLAIN", {60, 60, 0});
  WatermarkInfo shown;
  ASSERT_EQ(watermarkRead_showDialog(&shown, plain, w.m.Ref()), 0);
  watermarkFind_setCheckRun(recordRun);
  gSeen = SeenRun{};
  gSeen.answerFound = 0;
  // The run returns 0 but reports no watermark, and that alone makes the verification fail.
  EXPECT_EQ(watermarkRead_verifyWatermark(), kError);  // no watermark found
  watermarkFind_setCheckRun(nullptr);
  ASSERT_TRUE(gSeen.called);
  WatermarkCheckRun const& r = gSeen.run;
  EXPECT_EQ(r.nestingDepth, -1);
  // Without a record there are no stored switches, so fixed defaults are handed over: all nesting
  // levels and all five of these on, the optional contents below off.
  EXPECT_TRUE(r.ignoreGeoreferenced && r.checkUndisplayedRefs && r.ignoreClipped && r.ignoreExtracted && r.ignoreHidden);
  EXPECT_FALSE(r.references || r.metadata || r.rasterFrames || r.rasterAttachments || r.markerChecksums);
  // The exception among the defaults: reference clipping follows the user's report setting.
  EXPECT_EQ(r.referenceClipping, gSettings.dialog.report.iClipReference != 0);
  // No watermark means no time placed, so the time handed over is 0.
  EXPECT_EQ(r.modifiedSince, 0u);
  EXPECT_NE(gSeen.optionFlags & QVCHECKSUM_biDontChecksumArchive, 0u);
}

}  // namespace
