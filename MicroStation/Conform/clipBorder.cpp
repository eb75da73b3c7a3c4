// clipBorder: scan borders and clip arrays (see clipBorder.h).
//
// Design notes. An array is empty (no block, count 0) or holds count entries in one host-heap
// block that grows by one entry per border element. The border search visits the active model
// and its references at all depths; the first name of the list whose feature yields border
// elements is the only one used. Border regions are the host's clip vectors of the (scaled)
// border elements; the host's clip tests work in the xy plane, so 3-D borders need no
// conversion.
#include "MicroStation/Conform/clipBorder.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "MicroStation/Conform/conform.h"
#include "MicroStation/Conform/conformDialog.h"
#include "MicroStation/Conform/conformFind.h"
#include "MicroStation/Conform/conformFormat.h"
#include "MicroStation/Conform/conformLinks.h"
#include "MicroStation/Conform/conformTexts.h"
#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Common/mainFlags.h"
#include "MicroStation/Tools/tools.h"
#include "MicroStation/Tools/toolsFind.h"
#include "MicroStation/Tools/toolsHide.h"
#include "com/comLog.h"
#include "host/dgn/mdlElementGeometry.h"
#include "host/dgn/mdlModelRef.h"
#include "host/output/MessageCenter.h"
#include "host/system/SystemServices.h"
#include "host/text/HostAlloc.h"
#include "platform/rt_convert.h"
#include "platform/rt_guard.h"
#include "qvClip/qvClip.h"
#include "qvDgnFile/qvDgnFile.h"
#include "qvElm/qvElm.h"
#include "qvStatus/qvStatus.h"
#include "qvString/qvStringAsList.h"
#include "qvTChar/qvTChar.h"
#include "qvView/qvView.h"
#include "platform/rt_trim.h"

using qv::kError;

namespace {

// Appends one zeroed entry and counts it. Block and count change only after the allocation
// succeeded, so a failure leaves the array as it was. The block may move, so a pointer or
// reference to an entry does not outlive this call.
bool grow(QVX_Clip_Array_Struct* array) {
  size_t bytes = sizeof(QVX_Clip_Entry) * size_t(array->count + 1);
  void* block = array->entries ? dlmSystem_mdlRealloc(array->entries, bytes) : dlmSystem_mdlMalloc(bytes);
  if (!block) return false;
  array->entries = static_cast<QVX_Clip_Entry*>(block);
  // The added slot holds uninitialised bytes after the realloc. Zeroing gives it a null clip,
  // which qvClip_freeClipArray and the inside test rely on when no region is stored later.
  array->entries[array->count] = QVX_Clip_Entry{};
  ++array->count;
  return true;
}

// The element scaled by factor about its centroid (a copy the caller frees), or null.
MSElementDescrP scaledCopy(MSElementDescrCP element, double factor) {
  MSElementDescrP copy = nullptr;
  if (mdlElmdscr_duplicate(&copy, element) != 0 || !copy) return nullptr;
  DPoint3d c{};
  // When no centroid can be had, the copy goes back unscaled.
  if (qvElm_getCentroid(&c, copy) == 0) {
    Transform t{};
    mdlTMatrix_getIdentity(&t);
    // Each axis maps p to factor * p + c * (1 - factor), which keeps the centroid in place. With
    // factor 1.1 and c = 50 the offset is -5: 50 stays 50, 100 becomes 105 and 0 becomes -5.
    for (int i = 0; i < 3; ++i) {
      t.form3d[i][i] = factor;
      t.form3d[i][3] = (&c.x)[i] * (1.0 - factor);
    }
    mdlElmdscr_transform(&copy, &t);
  }
  return copy;
}

// Bundles what searchModel needs into one pointer, since the model walk hands its callback a
// va_list. It lives on findMember's stack and is valid only during that walk.
struct Search {
  QVX_Clip_Array_Struct* array;
  QVLIB_SYMBOLOGYFEATURE* feature;
  WCharCP borderSheets;
  bool borderSheetsOnly;
};

// Scan callback for one matching element. It returns 0 on every path, even when the array cannot
// grow, so a border that could not be stored is simply absent from the count.
int addBorder(QVLIB_SYMBOLOGYFEATURE* feature, MSElementDescrP element, uint64_t id, DgnModelRefP model, int,
              va_list args) {
  auto* array = va_arg(args, QVX_Clip_Array_Struct*);
  if (!element) return 0;
  // Making the region must not reach the plug-in's fence-changed hook.
  int hook = mainUtility_checkFenceHookEnabled();
  // The previous state is restored on both exits instead of switching the hook on, so a caller
  // that had it off keeps it off.
  mainUtility_setFenceHookEnabled(0);
  if (!grow(array)) {
    mainUtility_setFenceHookEnabled(hook);
    return 0;
  }
  // Taken only after grow, which may have moved the block.
  QVX_Clip_Entry& e = array->entries[array->count - 1];
  double scale = gSettings.config.dBordersheetsErrorScale;
  // A scale of 0, below 0 or exactly 1 uses the element as it is. So does a failed copy, because
  // scaled is then null.
  MSElementDescrP scaled = scale > 0 && scale != 1 ? scaledCopy(element, scale) : nullptr;
  // The entry stays even when the clip is left null: the inside test can still match it by id or
  // parent position.
  qvElm_getClipRegion(scaled ? scaled : element, &e.clip, 0);
  mdlElmdscr_freeAll(&scaled);
  mainUtility_setFenceHookEnabled(hook);
  e.elementId = id;
  // Starts at 0, the position that qvClip_zoomToClipArray skips and that never matches a parent in
  // the inside test.
  UInt32 pos = 0;
  qvElm_getFilePosFromElmIDAndModel(&pos, id, model);
  e.filePos = pos;
  e.model = model;
  e.feature = feature;
  return 0;
}

// Visits one model of the walk. The sheet filter needs both the flag and a list: a null list turns
// it off, an empty string does not. A filtered model returns 0 like a searched one, so the walk
// goes on.
int searchModel(DgnModelRefP model, va_list args) {
  auto* s = va_arg(args, Search*);
  if (s->borderSheetsOnly && s->borderSheets) {
    WChar name[QVDGNFILE_DISPLAYNAME_SIZE] = u"";
    qvDgnFile_getDisplayName(name, model, false, false);
    if (!qvStringAsList_isMember(s->borderSheets, name, u";", u" \t", true)) return 0;
  }
  scan_processMatchingFeatures(s->feature, model, 0, false, false, false, true, false, false, 0, addBorder, nullptr,
                               false, s->array);
  return 0;
}

// Blanks around the member go first, then the quotes, so " B" from the list "A; B" is looked up as
// "B". Null gives an empty name, and the result is cut to 511 characters.
std::u16string trimmed(WCharCP member) {
  const std::u16string m(rt::trimmed(member ? member : u""));
  return conformFormat::unquoted(m).substr(0, 511);
}

// State carried from name to name. anyFound means that some name resolved to a feature, done that
// one of them yielded borders; clipBorder_findAll derives its status and its failure text from the
// two.
struct FindAll {
  QVX_Clip_Array_Struct* array;
  WCharCP borderSheets;
  bool borderSheetsOnly;
  WCharP message;
  bool anyFound = false;
  bool done = false;
};

// A nonzero count is passed before the name, so a format used with a count must take the number
// first. Without a count the name is the sole argument.
void say(WCharP message, WCharCP format, WCharCP name = nullptr, int count = 0) {
  if (!message) return;
  if (count) qvTChar_snprintf(message, 511, format, count, name);
  else qvTChar_snprintf(message, 511, format, name);
}

// Tries one name of the list. It returns 0 to let the next name be tried and 1 once borders are
// found, so entries of two features never mix in one array.
int findMember(WCharCP, WCharCP member, int, va_list args) {
  auto* f = va_arg(args, FindAll*);
  std::u16string name = trimmed(member);
  comLog_print(true, 2, conformTexts::kSearchFeature, name.c_str());
  if (name.empty()) return 1;
  QVLIB_SYMBOLOGYFEATURE* feature = feature_getByFullName(conform_getFeatureTree(), name.c_str(), false, false);
  if (!feature) {
    // Not final: a later name with borders overwrites this text, and clipBorder_findAll sets it
    // anew when no name has any.
    say(f->message, conformTexts::kBorderNotFound);
    return 0;
  }
  f->anyFound = true;
  Search s{f->array, feature, f->borderSheets, f->borderSheetsOnly};
  mdlSystem_extendedAbortEnable(1);
  qvDgnFile_processRefModels(searchModel, mdlModelRef_getActive(), QVDGNFILE_REFS_All, &s);
  mdlSystem_extendedAbortEnable(0);
  // The array was emptied before the first name, and a name is followed by another only while it
  // is still empty, so the count belongs to this feature alone.
  if (f->array->count == 0) return 0;
  if (f->array->count == 1) say(f->message, conformTexts::kFoundOneBorder, name.c_str());
  else say(f->message, conformTexts::kFoundBorders, name.c_str(), f->array->count);
  f->done = true;
  return 1;
}

// Looks the position up from the id and does not use the stored filePos. On true the caller owns
// the descriptor and must free it.
bool readToMaster(MSElementDescrP* out, QVX_Clip_Entry const& e) {
  UInt32 pos = 0;
  if (qvElm_getFilePosFromElmIDAndModel(&pos, e.elementId, e.model) != 0) return false;
  return mdlElmdscr_readToMaster(out, pos, e.model, false, nullptr) > 0 && *out;
}

}  // namespace

extern "C" {

// Frees the old contents first, so the array must be zeroed or hold an earlier result;
// uninitialised fields would be taken for a block to free.
QV_EXPORT int clipBorder_findAll(QVX_Clip_Array_Struct* array, WCharCP featureNames, WCharCP borderSheets,
                       bool borderSheetsOnly, WCharP message) {
  if (!array) return kError;
  qvClip_freeClipArray(array);
  return rt::guarded<int>(kError, [&] {
    FindAll f{array, borderSheets, borderSheetsOnly, message};
    if (featureNames && featureNames[0])
      qvStringAsList_processMembersExt(findMember, featureNames, u";", u"\"", 0, &f);
    if (f.done) return 0;
    // Tells a feature that exists but matched nothing from a list in which no name resolved to a
    // feature.
    say(message, f.anyFound ? conformTexts::kNoBorder : conformTexts::kBorderNotFound);
    return kError;
  });
}

QV_EXPORT int clipBorder_freeClipArray(QVX_Clip_Array_Struct* array) { return qvClip_freeClipArray(array); }

QV_EXPORT bool clipBorder_areBordersInsideClip(QVX_Clip_Array_Struct const* array, ClipVectorP clip) {
  bool result = false;
  if (array && clip) {
    // allInside starts true and would stay so for an empty or unreadable array; anyRead turns that
    // case into false.
    bool anyRead = false, allInside = true;
    for (int i = 0; i < array->count && allInside; ++i) {
      QVX_Clip_Entry const& e = array->entries[i];
      MSElementDescrP d = nullptr;
      if (!e.elementId || !readToMaster(&d, e)) continue;
      anyRead = true;
      DRange3d r = d->el.hdr.dhdr.range;
      // A classification of 0 counts as inside, only a negative one fails. The first failing
      // corner ends the loop.
      allInside = mdlClipVector_classifyPoint(clip, &r.low, 0) >= 0 && mdlClipVector_classifyPoint(clip, &r.high, 0) >= 0;
      mdlElmdscr_freeAll(&d);
    }
    result = anyRead && allInside;
  }
  // Outside the test above, so the clip is released even when the array is null. Only the local
  // pointer is passed here; the caller's copy must not be used again.
  mdlClipVector_free(&clip);
  return result;
}

// One hit is enough here, whereas clipBorder_areBordersInsideClip needs all read borders inside.
// The null checks sit in the loop condition so that the clip is still freed below.
QV_EXPORT bool clipBorder_isPlotBoundaryInsideClip(QVX_Clip_Array_Struct const* array, ClipVectorP clip, DgnModelRefP model) {
  bool result = false;
  for (int i = 0; array && clip && i < array->count && !result; ++i) {
    MSElementDescrP d = nullptr;
    if (!readToMaster(&d, array->entries[i])) continue;
    result = qvClip_isElemInside(d, clip, false, nullptr, model);
    mdlElmdscr_freeAll(&d);
  }
  mdlClipVector_free(&clip);
  return result;
}

// The region is made before the array grows, so a failure adds no empty entry. Id, position and
// model of the new entry stay zero: it takes part through its region, and the zoom passes over it.
QV_EXPORT int qvClip_addElmToClipArray(QVX_Clip_Array_Struct* array, MSElementDescrP element, int fenceClipFlag) {
  if (!array || !element) return kError;
  ClipVectorP clip = nullptr;
  if (qvElm_getClipRegion(element, &clip, fenceClipFlag) != 0 || !clip) return kError;
  if (!grow(array)) {
    // No entry owns the clip yet, so it has to be freed here.
    mdlClipVector_free(&clip);
    return kError;
  }
  array->entries[array->count - 1].clip = clip;
  return 0;
}

// The clips go before the block, as they are reached through it. Resetting both fields lets the
// array be filled again and gives a second call nothing to free.
QV_EXPORT int qvClip_freeClipArray(QVX_Clip_Array_Struct* array) {
  if (!array) return kError;
  for (int i = 0; i < array->count; ++i) mdlClipVector_free(&array->entries[i].clip);
  if (array->entries) dlmSystem_mdlFree(array->entries);
  array->entries = nullptr;
  array->count = 0;
  return 0;
}

// The cheap identity tests come before the geometric one, and the first entry that matches
// decides.
QV_EXPORT bool qvClip_isElmDescrInsideAnyClipArray(MSElementDescrCP element, QVX_Clip_Array_Struct const* array, UInt32,
                                         UInt32 headerFilePos, DgnModelRefP model, bool overlap) {
  if (!element || !array || array->count <= 0 || !array->entries) return false;
  bool complex = element->h.isHeader || (element->el.ehdr.flags & MSELM_FLAG_COMPLEX_COMPONENT);
  for (int i = 0; i < array->count; ++i) {
    QVX_Clip_Entry const& e = array->entries[i];
    // An entry's filePos is that of the outermost parent, so with a border inside a cell at
    // position 40, the other parts of that cell, passed with headerFilePos 40, match too. A
    // headerFilePos of 0 switches this test off.
    if (headerFilePos && complex && e.model == model && headerFilePos == e.filePos) return true;
    // Needs no region, so a border whose clip is null still matches itself.
    if (e.model == model && element->el.GetID() == e.elementId) return true;
    if (e.clip && qvClip_isElemInside(element, e.clip, overlap, nullptr, model)) return true;
  }
  return false;
}

QV_EXPORT int qvClip_zoomToClipArray(QVX_Clip_Array_Struct const* array, double zoomFactor, double minimumRange, int view) {
  if (!array) return 0;
  return rt::guarded<int>(qv::kError, [&] {
    bool any = false;
    DRange3d total{};
    for (int i = 0; i < array->count; ++i) {
      QVX_Clip_Entry const& e = array->entries[i];
      if (!e.filePos) continue;
      MSElementDescrP top = nullptr;
      if (mdlElmdscr_readToMaster(&top, e.filePos, e.model, false, nullptr) <= 0 || !top) continue;
      // The position leads to the outermost parent. Finding the border by its id keeps the rest of
      // a large cell out of the zoomed area.
      MSElementDescrP part = e.elementId ? qvElm_findByIDInElmDescr(top, e.elementId) : top;
      if (part && part->el.IsGraphic()) {
        DRange3d r = part->el.hdr.dhdr.range;
        // Keeps the z values of a 2-D element out of the diagonal computed below.
        if (!part->el.Is3d()) r.low.z = r.high.z = 0;
        // The first range is copied, not merged: merging into the zeroed total would pull in the
        // origin, and a border from 20 to 30 would give 0 to 30.
        if (!any) total = r;
        else {
          total.low = {std::fmin(total.low.x, r.low.x), std::fmin(total.low.y, r.low.y), std::fmin(total.low.z, r.low.z)};
          total.high = {std::fmax(total.high.x, r.high.x), std::fmax(total.high.y, r.high.y),
                        std::fmax(total.high.z, r.high.z)};
        }
        any = true;
      }
      mdlElmdscr_freeAll(&top);
    }
    if (!any) return 0;
    qvView_windowArea(&total.low, &total.high, zoomFactor, minimumRange, view);
    double dx = total.high.x - total.low.x, dy = total.high.y - total.low.y, dz = total.high.z - total.low.z;
    double d = std::sqrt(dx * dx + dy * dy + dz * dz);
    // For a single point high equals low, so the exact comparison with 0 holds. With a minimum of
    // 25, an area of 12 by 16 has the diagonal 20 and gets the second warning; 30 by 40 has 50 and
    // gets none.
    if (d == 0) {
      mdlOutput_messageCenter(OUTPUT_MESSAGE_Warning, conformTexts::kClipTooSmall, conformTexts::kClipPoint,
                              OUTPUT_ALERT_None);
    } else if (d < minimumRange) {
      WChar detail[512];
      qvTChar_snprintf(detail, 511, conformTexts::kClipBelowMinimum, d, minimumRange);
      mdlOutput_messageCenter(OUTPUT_MESSAGE_Warning, conformTexts::kClipTooSmall, detail, OUTPUT_ALERT_None);
    } else {
      mdlOutput_clearMessageCenter();
    }
    return 0;
  });
}

}  // extern "C"

// The scan-border finder of the tools (MicroStation/Tools/toolsFind.h) steps through the borders
// this search finds and shows each with the Conform display settings.
namespace {

// Copies the borders into a calloc block that the caller owns on success. The regions are not
// handed over and are freed here; the feature pointers stay borrowed from the loaded tree.
int toolsFindBorders(ToolsBorder** borders, int* count) {
  if (!borders || !count) return qv::kError;
  return rt::guarded<int>(qv::kError, [&]() -> int {
    auto const& config = gSettings.config;
    QVX_Clip_Array_Struct array{};
    const std::u16string features = rt::fromUtf8(config.cBordersheetsPlotShapeP ? config.cBordersheetsPlotShapeP : "");
    const std::u16string sheets = rt::fromUtf8(config.cBordersheetsP ? config.cBordersheetsP : "");
    if (clipBorder_findAll(&array, features.c_str(), sheets.c_str(), config.bBordersheetsPlotshapeExists != 0,
                           nullptr) != 0 ||
        array.count < 1) {
      clipBorder_freeClipArray(&array);
      return qv::kError;
    }
    *borders = static_cast<ToolsBorder*>(std::calloc(size_t(array.count), sizeof(ToolsBorder)));
    if (*borders)
      for (int i = 0; i < array.count; ++i)
        (*borders)[i] = {array.entries[i].elementId, array.entries[i].filePos, array.entries[i].model,
                         array.entries[i].feature};
    *count = *borders ? array.count : 0;
    // Must follow the copy loop, which reads the entries this call frees.
    clipBorder_freeClipArray(&array);
    return *borders ? 0 : int(qv::kError);
  });
}

// The null symbology means no stop message is made, and -1 flashes means the timer does not count
// down. Passing the Conform dialog's timer handle replaces a running flash and makes the border
// the located element.
void toolsShowBorder(ToolsBorder const* border) {
  if (!border) return;
  auto& d = gSettings.dialog.conform;
  conform_showUnmatched(border->elementId, border->model, nullptr, d.bZoom != 0, d.dZoomFactor, d.dMinimumRange,
                        d.iWindow, d.bSelect != 0, d.bHighlight != 0, -1, &d.iTimerHandle, border->filePos,
                        TOOLSFIND_DialogId);
}

// The find tool's search: the features selected in the feature table or the report viewer's
// row, from the beginning or after the element found last.
int toolsSearch(bool fromStart) {
  return rt::guarded<int>(qv::kError, [&] {
    auto& c = gSettings.conform;
    auto const& d = gSettings.dialog.conform;
    DgnModelRefP model = mdlModelRef_getActive();
    QVLIB_SYMBOLOGYFEATURE* feature = nullptr;
    // Position, skipped element and component offset describe one stop and are zeroed together; a
    // leftover offset would otherwise apply to a different element.
    return conformFind_bySelection(fromStart ? 0 : c.scanFilePos, 0, fromStart ? 0 : c.skipElementId,
                                   fromStart ? 0 : c.resumeComponentOffset, d.scanType.iAllowRanges != 0,
                                   d.iClipFence != 0, gSettings.dialog.report.iClipReference != 0, false, false, 0,
                                   false, true, true, true, nullptr, true, nullptr, &feature,
                                   gSettings.config.dMaxErrorUors, model ? tools_getErrorScale(model) : 1.0, true,
                                   false);
  });
}

// Filled by position, so the order must follow the members of ToolsFindServices.
const ToolsFindServices kToolsFindServices = {&toolsFindBorders, &toolsShowBorder, &toolsSearch};

}  // namespace

namespace {
// The hide toggle's display of the element the Conform tool holds, without zooming.
void toolsShowLocated() {
  // Passing the run's symbology makes the stop's message anew, unlike toolsShowBorder. The active
  // model stands in while no located model is recorded.
  auto& run = gSettings.conform;
  auto& d = gSettings.dialog.conform;
  DgnModelRefP model = run.locatedModel ? run.locatedModel : mdlModelRef_getActive();
  conform_showUnmatched(run.locatedElementId, model, &run.conformSymbology, false, d.dZoomFactor, d.dMinimumRange,
                        d.iWindow, d.bSelect, d.bHighlight, -1, &d.iTimerHandle, run.locatedHeaderFilePos,
                        CONFORMDIALOG_Id);
}
}  // namespace

// What this file hands over when the plug-in loads (conformLinks.h).
ToolsFindServices const* clipBorder_findServices() { return &kToolsFindServices; }
ToolsShowLocated clipBorder_showLocated() { return &toolsShowLocated; }
