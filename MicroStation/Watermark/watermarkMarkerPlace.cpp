// watermarkMarkerPlace: the interactive placement of certify and signature marker cells and the
// key-ins that start it (see watermarkMarker.h).
#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Common/userProfile.h"
#include "MicroStation/Watermark/watermarkFind.h"
#include "MicroStation/Watermark/watermarkMarker.h"
#include "MicroStation/Watermark/watermarkPlace.h"
#include "MicroStation/Watermark/watermarkShared.h"
#include "MicroStation/Watermark/watermarkTexts.h"
#include "errorMsg/errorMsg.h"
#include "host/dgn/mdlElement.h"
#include "host/text/HostAlloc.h"
#include "host/dgn/mdlElementGeometry.h"
#include "host/dgn/mdlElmdscr.h"
#include "host/dgn/mdlModelRef.h"
#include "host/dgn/mdlParams.h"
#include "host/dgn/DgnModel.h"
#include "host/dialog/MessageBox.h"
#include "host/dialogmgr/DialogMgr.h"
#include "host/input/CommandState.h"
#include "host/input/InputQueue.h"
#include "host/input/ModifyCommand.h"
#include "host/output/MessageCenter.h"
#include "host/params/ActiveParams.h"
#include "host/ui/LocateHilite.h"
#include "platform/rt_convert.h"
#include "platform/rt_format.h"
#include "platform/rt_guard.h"
#include "qvCell/qvCell.h"
#include "qvDgnFile/qvDgnFile.h"
#include "qvStatus/qvStatus.h"
#include "qvView/qvView.h"

using qv::kError;
using wmShared::expanded;

namespace {

// What the key-in hands the data point.
struct Placement {
  std::u16string cell, library;
  bool signature = false, transient = false, trueScale = false;
  double scale = 1.0;
  MSElementDescrP definition = nullptr;  // the cell at the origin, unscaled, for dynamics
};
Placement gPlacement;

RotMatrix product(RotMatrix const& a, RotMatrix const& b) {
  RotMatrix r{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k) r.form3d[i][j] += a.form3d[i][k] * b.form3d[k][j];
  return r;
}

// The inverse of the view's rotation, turned by the active angle about the view axis.
RotMatrix placementRotation(int view) {
  RotMatrix v{};
  if (qvView_getRMatrix(&v, view) != 0) v = RotMatrix{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
  RotMatrix inverse{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) inverse.form3d[i][j] = v.form3d[j][i];
  double angle = 0;
  ActiveParams::GetValue(angle, ACTIVEPARAM_ANGLE);
  const double c = std::cos(angle), s = std::sin(angle);
  const RotMatrix turn{{{c, -s, 0}, {s, c, 0}, {0, 0, 1}}};
  return product(inverse, turn);
}

// The scale written: the marker scale divided by the model's annotation scale when the lock is on
// and the model is annotation-scaled above 1.
double placedScale(DgnModelRefP model) {
  double annotation = 1.0;
  if (mdlParams_getLock(ACTIVELOCK_ANNOTATIONSCALE) && mdlModelRef_getModelFlag(model, MODELFLAG_AnnotationScaled) &&
      mdlModelRef_getEffectiveAnnotationScale(model, &annotation) == 0 && annotation > 1.0)
    return gPlacement.scale / annotation;
  return gPlacement.scale;
}

void freeDefinition() {
  if (gPlacement.definition) mdlElmdscr_freeAll(&gPlacement.definition);
  gPlacement.definition = nullptr;
}

// The definition turned, scaled and moved to the cursor: x' = point + rotation (scale x).
Transform placedAt(DPoint3d const& point, RotMatrix const& rotation, double scale) {
  Transform t{};
  double const p[3] = {point.x, point.y, point.z};
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) t.form3d[i][j] = rotation.form3d[i][j] * scale;
    t.form3d[i][3] = p[i];
  }
  return t;
}

void dynamics(DPoint3d const* point, int view, int drawMode) {
  rt::guarded([&] {
    if (!point || drawMode != DRAW_MODE_TempDraw || !gPlacement.definition) return 0;
    MSElementDescrP copy = nullptr;
    if (mdlElmdscr_duplicate(&copy, gPlacement.definition) != 0 || !copy) return 0;
    const Transform t = placedAt(*point, placementRotation(view), gPlacement.scale);
    mdlElmdscr_transform(&copy, &t);
    mdlElmdscr_display(copy, mdlModelRef_getActive(), drawMode);
    mdlElmdscr_freeAll(&copy);
    return 0;
  });
}

void finishInput() {
  if (marker_waitForDataPoint(2)) mdlInput_sendResume(INPUTQ_FRONT);
  else mdlState_startDefaultCommand();
}

bool readBack(MSElementDescrP* d, UInt32 pos, DgnModelRefP model) {
  if (mdlElmdscr_read(d, pos, model, false, nullptr) > 0 && *d) return true;
  *d = nullptr;
  return false;
}

// The cell under the point: cells only, locked ones too.
UInt32 cellAtPoint(DPoint3d const& point, int view, DgnModelRefP model) {
  static constexpr int kCells[] = {MSELM_TYPE_CellHeader};
  mdlLocate_init();
  mdlLocate_setElemSearchMask(1, kCells);
  mdlLocate_allowLocked(true);
  const UInt32 found = mdlLocate_findElementAtPoint(model, &point, view);
  mdlLocate_init();
  return found;
}

void dataPoint(DPoint3d const* point, int view) {
  rt::guarded([&] {
    if (!point) return 0;
    DgnModelRefP model = mdlModelRef_getActive();
    const double s = placedScale(model);
    const DPoint3d scale{s, s, s};
    const RotMatrix rotation = placementRotation(view);
    UInt32 placed = 0;
    certify_setInProgress();
    MSElementDescrP d = nullptr;
    if (qvCell_getElmDscr(&d, gPlacement.cell.c_str(), point, &scale, &rotation, 0, 0, false, gPlacement.trueScale) == 0 && d) {
      placed = mdlElmdscr_add(d);
      mdlElmdscr_freeAll(&d);
    }
    // A cell that cannot be read back where it was added (another application wrote it anew) is
    // the cell under the data point.
    if (placed && !readBack(&d, placed, model)) placed = cellAtPoint(*point, view, model);
    bool done = false;
    if (placed && (d || readBack(&d, placed, model))) {
      MarkerCellRecord record{};
      const std::string user = gSettings.currentUser.cFullNameA[0] ? gSettings.currentUser.cFullNameA : gSettings.currentUser.cLoginNameA;
      marker_buildInfo(&record, expanded(rt::fromLocale(gSettings.currentUser.cWatermarkCellA).c_str(), 1023).c_str(),
                       rt::fromLocale(user).c_str(), u"", u"", gPlacement.signature, gPlacement.transient,
                       gPlacement.trueScale);
      uint8_t* linkage = nullptr;
      int length = 0;
      if (marker_buildUserLinkage(&record, &linkage, &length) == 0 && linkage) {
        auto header = std::make_unique<MSElement>();
        std::memcpy(header.get(), &d->el, size_t(d->el.ehdr.sizeWords) * 2);
        if (mdlElement_appendAttributes(header.get(), length, linkage) == 0 &&
            mdlElmdscr_replaceElement(&d, header.get()) == 0) {
          d->el.ehdr.flags |= MSELM_FLAG_LOCKED;
          done = mdlElmdscr_rewriteInModel(d, placed, model) != 0;
        }
        dlmSystem_mdlFree(linkage);
      }
      mdlElmdscr_freeAll(&d);
    }
    if (!done) mdlOutput_messageCenter(OUTPUT_MESSAGE_Error, wmText::kCannotPlaceMarker, nullptr, OUTPUT_ALERT_None);
    certify_clearInProgress();
    finishInput();
    return 0;
  });
}

void reset() {
  if (marker_waitForDataPoint(2)) mdlInput_sendResume(INPUTQ_FRONT);
  mdlState_startDefaultCommand();
}

// The placement ends (another command starts, or it is reset): the dynamics definition goes and
// the default command starts.
void cleanup() {
  freeDefinition();
  mdlState_startDefaultCommand();
}

// The model of a slot by its name, "the master model" for the active one.
std::u16string modelText(DgnModelRefP model) {
  if (!model || mdlModelRef_isActiveModel(model)) return wmText::kTheMasterModel;
  WChar name[QVDGNFILE_DISPLAYNAME_SIZE] = u"";
  qvDgnFile_getDisplayName(name, model, true, true);
  return name[0] ? std::u16string(name) : std::u16string(wmText::kTheMasterModel);
}

void placeMarker(bool signature) {
  auto const* link = watermarkFind_link();
  if (!link->requireLogin || !link->requireLogin()) return;
  double drawingScale = gSettings.tools.ToolsDrawingScale.ActiveScale;
  if (!signature && link->recomputeDrawingScale) link->recomputeDrawingScale(&drawingScale);
  UserProfile const& u = gSettings.currentUser;
  const uint32_t needed = signature ? USERPRIV_PlaceSignatureMarkers : USERPRIV_PlaceMarkerCells;
  if (!(u.ulPrivileges & needed)) {
    errorMsg_noPrivilege(signature ? wmText::kPrivilegePlaceSignatureMarkers : wmText::kPrivilegePlaceMarkers);
    return;
  }
  const std::u16string marker = rt::fromLocale(signature ? u.cSigMarkerCellA : u.cCertMarkerCellA);
  const std::u16string watermark = rt::fromLocale(signature ? u.cSignatureCellA : u.cWatermarkCellA);
  const std::u16string library = rt::fromLocale(signature ? u.cSigCellLibraryA : u.cCertCellLibraryA);
  if (!marker_findLibCells(marker.c_str(), nullptr, library.c_str(), true)) return;
  UInt32 markerPos = 0, watermarkPos = 0;
  DgnModelRefP markerModel = nullptr, watermarkModel = nullptr;
  if (marker_checkForMarkerCell(marker.c_str(), watermark.c_str(), &markerPos, &markerModel, &watermarkPos,
                                &watermarkModel, gSettings.config.bCertifyCheckReferenceMarkercells != 0)) {
    const bool isMarker = markerPos != 0;
    WChar what[1200], question[2600];
    WCharCP kind = signature ? (isMarker ? wmText::kExistingSignatureMarker : wmText::kExistingSignatureCell)
                             : wmText::kExistingCertifyMarker;
    rt_snwprintf(what, 1200, kind, expanded((isMarker ? marker : watermark).c_str(), 1023).c_str());
    rt_snwprintf(question, 2600, signature ? wmText::kAnotherSignatureMarker : wmText::kAnotherCertifyMarker, what,
                 modelText(isMarker ? markerModel : watermarkModel).c_str());
    if (mdlDialog_openMessageBox(DIALOGID_MsgBoxOKCancel, question, MessageBoxIconType_Question) != ACTIONBUTTON_OK) {
      if (link->showElement) link->showElement(isMarker ? markerPos : watermarkPos, isMarker ? markerModel : watermarkModel);
      return;
    }
  }
  const bool transient = (u.ulPrivileges & (signature ? USERPRIV_TransientSignatures : USERPRIV_TransientWatermarks)) != 0;
  const bool trueScale = (u.ulPrivileges & (signature ? USERPRIV_SigMarkerTrueScale : USERPRIV_CertMarkerTrueScale)) != 0;
  marker_placeCell1(marker.c_str(), library.c_str(), gSettings.tools.ToolsDrawingScale.UseScale != 0, signature,
                    transient, trueScale, drawingScale);
}

}  // namespace

extern "C" {

QV_EXPORT void marker_placeCell1(WCharCP markerName, WCharCP libraryPath, bool useDrawingScale, bool signature,
                                 bool transient, bool trueScale, double drawingScale) {
  if (!markerName || !*markerName || !libraryPath || !*libraryPath) return;
  rt::guarded([&] {
    Placement p;
    p.scale = useDrawingScale ? drawingScale : 1.0;
    p.library = expanded(libraryPath, 511);
    p.cell = expanded(markerName, 1023);
    qvCell_attachLibrary(nullptr, p.library.c_str(), nullptr, true, false);
    auto const* link = watermarkFind_link();
    if (!link->chooseCell || link->chooseCell(p.cell.c_str(), p.library.c_str(), &p.scale, &trueScale) != 0) return 0;
    if (link->recomputeDrawingScale) {
      double ignored = drawingScale;
      link->recomputeDrawingScale(&ignored);
    }
    p.signature = signature, p.transient = transient, p.trueScale = trueScale;
    ValueDescr published{};
    published.formatType = VALUEFORMAT_Double;
    published.value.doubleValue = p.scale;
    mdlCExpression_setValue("main_markerScale", &published, nullptr);
    freeDefinition();
    gPlacement = std::move(p);
    if (qvCell_getElmDscr(&gPlacement.definition, gPlacement.cell.c_str(), nullptr, nullptr, nullptr, 0, 0, false,
                          gPlacement.trueScale) != 0 ||
        !gPlacement.definition) {
      gPlacement.definition = nullptr;
      mdlOutput_prompt(wmText::kNoMarkerDefinition);
      return 0;
    }
    mdlState_startPrimitive(reset, cleanup, 0, 0);
    mdlState_setDataPointFunction(dataPoint);
    mdlState_setDynamicsFunction(dynamics);
    mdlOutput_prompt(wmText::kPlaceMarkerPrompt);
    return 0;
  });
}

QV_EXPORT void cmd_quorvex_watermark_placecertifymarker(WCharCP) { rt::guarded([] { placeMarker(false); return 0; }); }
QV_EXPORT void cmd_quorvex_watermark_placesignaturemarker(WCharCP) { rt::guarded([] { placeMarker(true); return 0; }); }

}  // extern "C"
