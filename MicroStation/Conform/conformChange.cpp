// conformChange: Change and Change All, the per-component writer of Change All and the
// re-validation of a rewritten complex element (see conformChange.h).
//
// Design notes. A component is never written on its own: the modify reads its top-level
// element, the writer changes a copy of the whole descriptor and the host rewrites it, so a
// failed write leaves the element as it was. The tracking row is added once the outcome of the
// write is known ("Change" or "Change failed"), never for a change that was not tried. Each run is
// a host primitive command (kNameChange, kNameChangeAll) that ends by restarting the default
// command, and writes its debug log when the configured log level is 2 or more.
#include "MicroStation/Conform/conformChange.h"

#include <cstring>
#include <memory>
#include <string>

#include "MicroStation/Conform/conform.h"
#include "MicroStation/Conform/conformDialog.h"
#include "MicroStation/Conform/conformDialogLink.h"
#include "MicroStation/Conform/conformFind.h"
#include "MicroStation/Conform/conformFix.h"
#include "MicroStation/Conform/conformHooks.h"
#include "MicroStation/Conform/conformFormat.h"
#include "MicroStation/Conform/conformLinks.h"
#include "MicroStation/Conform/conformTexts.h"
#include "MicroStation/Conform/conformTrack.h"
#include "MicroStation/Conform/flatList.h"
#include "MicroStation/Conform/scanStats.h"
#include "MicroStation/Features/match/comSymbMatch.h"
#include "MicroStation/Features/write/comSymbWriteTags.h"
#include "MicroStation/Features/tree/featureApply.h"
#include "MicroStation/Features/descriptions/featureDefine.h"
#include "MicroStation/Features/tree/featureTexts.h"
#include "MicroStation/Features/symbology/qvSymbRead.h"
#include "MicroStation/Features/symbology/qvSymbText.h"
#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Common/mainFlags.h"
#include "MicroStation/Tools/tools.h"
#include "MicroStation/Tools/toolsDisplay.h"
#include "MicroStation/Tools/toolsServices.h"
#include "MicroStation/Tools/toolsSet.h"
#include "com/comLog.h"
#include "host/dgn/DgnModel.h"
#include "host/input/CommandState.h"
#include "qvClip/qvClip.h"
#include "qvLevel/qvLevel.h"
#include "qvTime/qvTime.h"
#include "qvCell/qvCell.h"
#include "qvElm/qvElm.h"
#include "qvListObject/qvListBox.h"
#include "host/dgn/mdlElement.h"
#include "host/dgn/mdlModelRef.h"
#include "host/dgn/mdlModify.h"
#include "host/dgn/mdlSelect.h"
#include "host/dgn/mdlUndo.h"
#include "host/dialog/MessageBox.h"
#include "host/system/SystemServices.h"
#include "qvDgnFile/qvDgnFile.h"
#include "qvElm/qvElmdscr.h"
#include "platform/rt_guard.h"
#include "platform/rt_convert.h"
#include "qvStatus/qvStatus.h"
#include "platform/rt_format.h"

namespace {

namespace T = conformTexts;
using qv::kError;
constexpr int kSharedCellDefinition = 34;
constexpr int kCellHeader = 2;

// The host command-name message numbers of the commands' primitive commands.
enum kCommandName : int {
  kNameChange = 2,
  kNameChangeAll = 3,
};

// The debug log of one run: open while the configured log level is 2 or more, each line with
// the time stamp first.
class DebugLog {
 public:
  explicit DebugLog(const char16_t* name) : file_(comLog_openNamedLog(2, name)) {}
  ~DebugLog() { comLog_closeNamedLog(&file_); }
  DebugLog(DebugLog const&) = delete;
  DebugLog& operator=(DebugLog const&) = delete;
  template <typename... A>
  void line(const char16_t* format, A... a) {
    if (file_) comLog_printToFileAlways(file_, format, qvMisc_getAsciiTime(), a...);
  }

 private:
  rt_FILE* file_;
};

using conformFormat::format;
std::u16string widen(const char* s) { return conformFormat::cfg(s); }

double activeScale() {
  auto const& ds = gSettings.tools.ToolsDrawingScale;
  return ds.UseScale ? ds.ActiveScale : 1.0;
}

// What the component modify needs: the write context and the component to write.
struct ComponentWrite {
  QVLIB_SYMBOLOGYWRITE* context;
  uint64_t componentId;
  bool allMatching;  // Change All: the later components of the same symbology too
};

// Writes one descriptor node of a working copy with the writer; the writer's status.
int writeNode(MSElementDescrH node, QVLIB_SYMBOLOGYWRITE* c, DgnModelRefP model) {
  return toolsSet_writeDescrNode(node, c, model);
}

// The modify function of a component write: the whole descriptor is copied, the component (and,
// for Change All, the later ones of the same symbology) rewritten in the copy, and the copy
// replaces the element.
int componentModify(MSElementP, void* args, DgnModelRefP model, MSElementDescrP descr, MSElementDescrH newDescr) {
  auto* w = static_cast<ComponentWrite*>(args);
  MSElementDescrP copy = nullptr;
  if (mdlElmdscr_duplicate(&copy, descr) != 0 || !copy) return MODIFY_STATUS_ERROR;
  int result = MODIFY_STATUS_NOCHANGE;
  if (w->allMatching) {
    result = MODIFY_STATUS_ABORT;
    conform_writeSymOnMatch(nullptr, w->context, model, nullptr, nullptr, 1);
    // Nodes are visited in walk order; a node replaced by the writer is continued from its
    // replacement, so the walk never touches a freed node.
    for (MSElementDescrP* slot = &copy; *slot;) {
      MSElementDescrP node = *slot;
      int flags = conform_writeSymOnMatch(&node->el, w->context, model, node, slot, 0);
      if (flags & (MODIFY_STATUS_REPLACE | MODIFY_STATUS_REPLACEDSCR)) result = MODIFY_STATUS_REPLACEDSCR;
      if (flags == MODIFY_STATUS_ABORT && result != MODIFY_STATUS_REPLACEDSCR) break;
      node = *slot;
      if (node->h.firstElem) slot = &node->h.firstElem;
      else {
        while (node && !node->h.next) node = node->h.myHeader;
        if (!node) break;
        MSElementDescrP parent = node->h.myHeader;
        MSElementDescrP* s = parent ? &parent->h.firstElem : &copy;
        while (*s != node) s = &(*s)->h.next;
        slot = &(*s)->h.next;
      }
    }
    if (result == MODIFY_STATUS_ABORT) result = MODIFY_STATUS_NOCHANGE;
  } else if (MSElementDescrP part = qvElm_findByIDInElmDescr(copy, w->componentId)) {
    MSElementDescrP parent = part->h.myHeader;
    MSElementDescrP* slot = parent ? &parent->h.firstElem : &copy;
    while (*slot && *slot != part) slot = &(*slot)->h.next;
    if (*slot) result = writeNode(slot, w->context, model);
    if (result != MODIFY_STATUS_ERROR && (result & (MODIFY_STATUS_REPLACE | MODIFY_STATUS_REPLACEDSCR)))
      result = MODIFY_STATUS_REPLACEDSCR;
  }
  if (result == MODIFY_STATUS_REPLACEDSCR) {
    *newDescr = copy;
    return result;
  }
  mdlElmdscr_freeAll(&copy);
  return result;
}

int elementModify(MSElementP el, void* args, DgnModelRefP model, MSElementDescrP descr, MSElementDescrH newDescr) {
  return qvSymb_writeToElement(el, static_cast<QVLIB_SYMBOLOGYWRITE*>(args), model, descr, newDescr);
}

// Rewrites the element with the context: a component through its top-level element. The new
// position of the top-level element, 0 when nothing was written.
UInt32 writeElement(QVLIB_SYMBOLOGYWRITE* c, DgnModelRefP model, UInt32 topPos, uint64_t id, bool component,
                    bool allMatching) {
  UInt32 newPos = 0;
  int status;
  if (component) {
    ComponentWrite w{c, id, allMatching};
    status = mdlModify_elementSingle(model, topPos, componentModify, &w, &newPos);
  } else {
    status = mdlModify_elementSingle(model, topPos, elementModify, c, &newPos);
  }
  if (status == MODIFY_STATUS_ERROR) return 0;
  if (!(status & (MODIFY_STATUS_REPLACE | MODIFY_STATUS_REPLACEDSCR)) && !c->written) return 0;
  return newPos;
}

// The number of file positions the element at pos takes (its components included).
UInt32 extentAt(DgnModelRefP model, UInt32 pos) {
  MSElementDescrP d = nullptr;
  if (mdlElmdscr_read(&d, pos, model, false, nullptr) <= 0 || !d) return 1;
  int n = mdlElmdscr_countElements(d);
  mdlElmdscr_freeAll(&d);
  return UInt32(n > 0 ? n : 1);
}

// The scan resumes after the rewritten element at pos.
void resumeAfter(DgnModelRefP model, UInt32 pos) {
  auto& run = gSettings.conform;
  run.locatedHeaderFilePos = pos;
  run.scanFilePos = pos + extentAt(model, pos);
  run.skipElementId = 0;
  run.resumeComponentOffset = 0;
}

// The feature's attribute linkage and tags; the element's position afterwards (0 when it was
// lost) and the first message a writer returned.
UInt32 writeHeaderExtras(UInt32 pos, DgnModelRefP model, QVLIB_SYMBOLOGYDIALOG const* options, bool tags,
                         uint8_t* cancelled, WChar* message) {
  if (options->switches.attributeOn) pos = comSymb_writeApplyAttribsToHeader(pos, model, options, nullptr, message);
  if (pos && tags) {
    auto symbology = std::make_unique<QVLIB_ELEMENTSYMBOLOGY>();
    pos = comSymbWrite_applyTagsToHeader(pos, model, options, symbology.get(), cancelled, 0, 1,
                                         message[0] ? nullptr : message);
  }
  return pos;
}

void track(const char16_t* action, const char16_t* rowText) {
  auto const& d = gSettings.dialog.conform;
  std::u16string feature = format(T::kTrackFeature, widen(d.cGroupNameA).c_str(), rowText ? rowText : u"");
  conform_trackEvent(action, widen(d.cDescrNameA).c_str(), feature.c_str());
}

// Asks about a feature that does not allow the located element's type; false on Cancel.
bool typeAccepted(QVLIB_SYMBOLOGYDIALOG const& options, QVLIB_ELEMENTSYMBOLOGY const& element) {
  int type = element.elementType;
  if (type >= 0 && type < int(sizeof options.switches.allowedElementTypes / sizeof options.switches.allowedElementTypes[0]) &&
      options.switches.allowedElementTypes[type])
    return true;
  std::u16string text = format(T::kTypeNotSupported, widen(options.name).c_str(), widen(element.elementTypeName).c_str());
  return mdlDialog_openMessageBox(DIALOGID_MsgBoxConfirm, text.c_str(), MessageBoxIconType_Question) ==
         ACTIONBUTTON_OK;
}

// The by-ranges choice on the copy; false when the user cancelled it.
bool byRangesAccepted(QVLIB_SYMBOLOGYDIALOG* copy) {
  if (!gSettings.config.bDraftByRanges || !copy->switches.draftByRangesOn || !gSettings.dialog.conform.scanType.iAllowRanges)
    return true;
  return conformDialog_getDraftByRangesSettings(copy) == 0;
}

void fillContext(QVLIB_SYMBOLOGYWRITE& c, QVLIB_SYMBOLOGYDIALOG* options, QVLIB_ELEMENTSYMBOLOGY* symbology) {
  auto const& st = gSettings.dialog.conform.scanType;
  std::memset(&c, 0, sizeof c);
  c.featureOptions = options;
  c.elementSymbology = symbology;
  c.filePos = gSettings.conform.locatedFilePos;
  c.elementId = gSettings.conform.locatedElementId;
  c.fixMode = st.iAllowRanges ? st.iFixRangesMode : 2;
  c.written = 1;
  c.interactive = 1;
}

bool isComponentOf(MSElementDescrP top, uint64_t id) {
  return top && mdlElement_getID(&top->el) != id && qvElm_findByIDInElmDescr(top, id);
}

// The selected row of the match list: its text and info value; false without a dialog or row.
bool selectedRow(std::u16string* text, Int64* info) {
  MSDialogP db = conformDialog_get();
  if (!db) return false;
  WCharCP rowText = nullptr;
  if (qvListBox_getSelection(db, CONFORMDLG_MatchList, &rowText, info, 1) < 0) return false;
  *text = rowText ? rowText : u"";
  return true;
}

// The view reset of both commands: hide mode off, the Conform view's display set cleared and the
// selection freed; Change keeps the dialog from refreshing here.
void preamble(bool suppressRefresh) {
  auto& run = gSettings.conform;
  uint8_t saved = run.bSuppressDialogRefresh;
  if (suppressRefresh) run.bSuppressDialogRefresh = 1;
  toolsDisplay_resetAndUpdateConform(true, false);
  run.bSuppressDialogRefresh = saved;
  auto& d = gSettings.dialog.conform;
  d.iZoomMode = d.bZoom ? 1 : 0;
}

void freeSelectionUnlessScanned() {
  if (mdlSelectionSet_isActive() && !gSettings.dialog.conform.iSelectionSet) mdlSelect_freeAll();
}

bool isCellAt(DgnModelRefP model, UInt32 pos) {
  MSElementDescrP d = nullptr;
  bool cell = pos && mdlElmdscr_read(&d, pos, model, false, nullptr) > 0 && d && d->el.ehdr.type == kCellHeader;
  if (d) mdlElmdscr_freeAll(&d);
  return cell;
}

// The annotation scale of a rewritten cell at pos. With the feature's annotation-cell option the
// scale is removed when the feature does not lock it, else brought to the model's annotation
// scale when the cell has one; without the option (whole rule only) an annotation cell's scale is
// brought to the model's. The cell's position afterwards.
UInt32 applyAnnotationRule(DgnModelRefP model, UInt32 pos, QVLIB_SYMBOLOGYDIALOG const& o, bool wholeRule) {
  DgnModelP dgnModel = mdlModelRef_getDgnModel(model);
  ElementRefP ref = dgnModel ? dgnModel_findElemByFilePos(dgnModel, pos, 0) : nullptr;
  if (!ref) return pos;
  double current = 0;
  const bool hasScale = msapiCell_getAnnotationScale(&current, ref, model) == 0;
  auto modelScale = [&] { return qvDgnFile_getAnnotationScale(model, !gSettings.config.bDrawingscaleAnnoLock); };
  UInt32 moved = 0;
  if (o.switches.annotationCellOn) {
    if (!o.switches.annotationScaleLockOn) {
      moved = msapiCell_deleteAnnotationScale(ref, model);
    } else if (hasScale) {
      double scale = modelScale();
      moved = msapiCell_setAnnotationScale(ref, model, nullptr, &scale);
    }
  } else if (wholeRule && hasScale) {
    MSElementDescrP d = nullptr;
    bool annotationCell = mdlElmdscr_read(&d, pos, model, false, nullptr) > 0 && d && qvCell_isAnnotationCell(&d->el);
    if (d) mdlElmdscr_freeAll(&d);
    if (annotationCell) {
      double scale = modelScale();
      moved = msapiCell_setAnnotationScale(ref, model, nullptr, &scale);
    }
  }
  return moved && moved != UInt32(kError) ? moved : pos;
}

// With the feature's level test on, its level is switched on in the Conform view.
void showFeatureLevel(QVLIB_SYMBOLOGYDIALOG const& o) {
  if (!o.switches.levelOn) return;
  DgnModelRefP model = mdlModelRef_getActive();
  LevelId level = 0;
  if (qvLevel_getIdFromName(&level, widen(o.symbology.levelName).c_str(), model, true, false) == 0)
    qvLevel_setLevelDisplayed(model, gSettings.dialog.conform.iWindow, level, true);
}

// Change of the located element.
void changeLocated(std::u16string const& rowText, Int64 info, DebugLog& log) {
  auto& run = gSettings.conform;
  if (run.conformSymbology.elementType == kSharedCellDefinition) return;
  QVLIB_FLATFEATURE* chosen = flatList_getMemberById(flatList_candidates(), int(info));
  if (!chosen) return;
  log.line(T::kLogSelectedChange, widen(chosen->options->name).c_str());
  if (!typeAccepted(*chosen->options, run.conformSymbology)) return conformDialog_refresh();
  freeSelectionUnlessScanned();
  auto options = std::make_unique<QVLIB_SYMBOLOGYDIALOG>(*chosen->options);
  if (byRangesAccepted(options.get())) {
    if (gSettings.tools.ToolsDrawingScale.UseScale)
      qvSymb_applyDrawingScale(&options->symbology, gSettings.tools.ToolsDrawingScale.ActiveScale, true, false, false);
    QVLIB_SYMBOLOGYWRITE c;
    fillContext(c, options.get(), &run.conformSymbology);
    DgnModelRefP model = run.locatedModel ? run.locatedModel : mdlModelRef_getActive();
    mdlUndo_startGroup();
    log.line(T::kLogBadFeature, int(run.locatedFilePos), long(run.locatedElementId));
    MSElementDescrP top = nullptr;
    mdlElmdscr_read(&top, run.locatedFilePos, model, false, nullptr);
    bool component = isComponentOf(top, run.locatedElementId);
    if (component)
      log.line(T::kLogFixComponent, int(run.locatedFilePos),
               qvElmdscr_componentOffset(top, qvElm_findByIDInElmDescr(top, run.locatedElementId), model),
               long(run.locatedElementId));
    else
      log.line(T::kLogFixElement, int(run.locatedFilePos), long(run.locatedElementId));
    if (top) mdlElmdscr_freeAll(&top);
    UInt32 newPos = writeElement(&c, model, run.locatedFilePos, run.locatedElementId, component, false);
    bool done = false;
    if (!newPos) {
      if (!c.cancelled && !c.warned) {
        log.line(T::kLogNotWritten);
        mdlDialog_openMessageBox(DIALOGID_MsgBoxLarge, featureText::kNotRewritten, MessageBoxIconType_Warning);
      }
    } else if (c.written) {
      if (!component && isCellAt(model, newPos)) newPos = applyAnnotationRule(model, newPos, *options, true);
      WChar message[1024] = {};
      UInt32 pos = writeHeaderExtras(newPos, model, options.get(), true, &c.cancelled, message);
      if (c.cancelled || (pos && !message[0])) {
        if (pos) resumeAfter(model, pos);
        conform_validateWrittenElm(nullptr, pos);
        done = true;
      } else {
        c.written = 0;
        mdlDialog_openMessageBox(DIALOGID_MsgBox, message[0] ? message : featureText::kNotRewritten,
                                 MessageBoxIconType_Critical);
      }
    }
    track(done && c.written ? T::kTrackChange : T::kTrackChangeFailed, rowText.c_str());
    if (done && c.written) {
      std::u16string text = format(T::kFeatureChanged, widen(chosen->options->name).c_str());
      conform_displayMessageText(text.c_str());
      ++gScanStats.changed;
      conform_clearDisplay();
      showFeatureLevel(*chosen->options);
    }
    mdlUndo_endGroup();
  }
  conformDialog_refresh();
}

// ---- Change All ----------------------------------------------------------------------------------

// The header types whose components Change All leaves alone (the kind rules of the Conform scan).
bool skipComplex(MSElementDescrP header) {
  auto const& cfg = gSettings.config;
  int type = header->el.ehdr.type;
  bool orphan = type == kCellHeader && qvElm_isOrphanCell(&header->el);
  bool cellsOff = !cfg.bAllowUnknownConformingCells && !cfg.bCheckCellcomponents;
  switch (type) {
    case 2: return !orphan && (!cfg.bCheckCells || cellsOff);
    case 34: return !orphan && (!cfg.bCheckSharedcelldef || cellsOff);
    case 7: case 12: case 14: return !cfg.bCheckComplexcomponents;
    case 18: case 19: case 23: case 24: case 27: case 105: return true;
    default: return false;
  }
}

// Whether a component's complex element is left alone because its header conforms: a cell
// header (not an orphan) that matches a feature is; another header that matches one lets the
// component be changed. Both are logged.
bool headerConforms(MSElementDescrP top, UInt32 pos, DgnModelRefP model, DebugLog& log) {
  if (top->el.ehdr.type == kCellHeader && qvElm_isOrphanCell(&top->el)) return false;
  auto const& ds = gSettings.tools.ToolsDrawingScale;
  std::u16string multi = rt::fromUtf8(ds.MultiScales);
  auto headerSym = std::make_unique<QVLIB_ELEMENTSYMBOLOGY>();
  qvSymb_readFromElement(top, &top->el, pos, model, headerSym.get());
  QVLIB_SYMBOLOGYFEATURE* match = qvSymb_findMatchingFeatureExt(
      conform_getFeatureTree(), headerSym.get(), gSettings.dialog.conform.scanType.iAllowRanges != 0,
      ds.UseScale != 0, ds.ActiveScale, gSettings.config.dMaxErrorUors, tools_getErrorScale(model),
      ds.MultiScale != 0, ds.MultiScale ? multi.c_str() : nullptr, model);
  if (!match) return false;
  const bool cell = top->el.ehdr.type == kCellHeader;
  log.line(cell ? T::kLogConformingCellHeader : T::kLogConformingHeader, widen(match->options.name).c_str(), int(pos),
           int(mdlElement_getID(&top->el)));
  return cell;
}

bool askYes(const char16_t* text) {
  return mdlDialog_openMessageBox(DIALOGID_MsgBoxYesNo, text, MessageBoxIconType_Warning) == ACTIONBUTTON_YES;
}

void changeAll(Int64 info, DebugLog& log) {
  auto& run = gSettings.conform;
  DgnModelRefP model = run.locatedModel ? run.locatedModel : mdlModelRef_getActive();
  QVLIB_FLATFEATURE* chosen = flatList_getMemberById(flatList_candidates(), int(info));
  if (!run.locatedFilePos || !model || run.conformSymbology.elementType == kSharedCellDefinition || !chosen)
    return conformDialog_refresh();
  freeSelectionUnlessScanned();
  log.line(T::kLogSelectedChangeAll, widen(chosen->options->name).c_str());
  if (!typeAccepted(*chosen->options, run.conformSymbology)) return conformDialog_refresh();
  auto options = std::make_unique<QVLIB_SYMBOLOGYDIALOG>(*chosen->options);
  auto located = std::make_unique<QVLIB_ELEMENTSYMBOLOGY>(run.conformSymbology);
  if (!byRangesAccepted(options.get())) return conformDialog_refresh();
  auto const& ds = gSettings.tools.ToolsDrawingScale;
  double scale = activeScale();
  if (ds.UseScale) qvSymb_applyDrawingScale(&options->symbology, ds.ActiveScale, true, false, false);
  // The search feature: the located element's own symbology, at scale 1 (compared at the scale).
  auto search = std::make_unique<QVLIB_SYMBOLOGYFEATURE>();
  featureDefine_featureFromSymbology(search.get(), located.get());
  if (ds.UseScale) qvSymb_applyDrawingScale(&search->options.symbology, ds.ActiveScale, false, false, false);

  int total = 0;
  QVLIB_SYMBOLOGYWRITE c;
  fillContext(c, options.get(), &run.conformSymbology);
  c.changeCount = &total;
  int unmatchedBefore = gScanStats.unmatched - 1;
  UInt32 savedScan = run.scanFilePos, savedLocated = run.locatedFilePos;
  uint64_t savedId = run.locatedElementId;
  bool locatedIsCell = run.conformSymbology.elementType == kCellHeader;
  UInt32 first = 0, end = 0;
  qvDgnFile_getGraphicElmPos(model, &first, &end);
  double errorScale = tools_getErrorScale(model);
  double tolerance = gSettings.config.dMaxErrorUors;
  bool allowRanges = gSettings.dialog.conform.scanType.iAllowRanges != 0;
  bool borders = gSettings.config.bBordersheetsIgnoreOutside || gSettings.config.bBordersheetsDisallowOutside;
  std::u16string multi = rt::fromUtf8(ds.MultiScales);
  WCharCP multiScales = ds.MultiScale ? multi.c_str() : nullptr;

  log.line(T::kLogLastMismatch, int(run.locatedFilePos), int(run.locatedElementId));
  mdlUndo_startGroup();
  mdlSystem_extendedAbortEnable(1);
  run.scanFilePos = run.locatedFilePos;
  log.line(T::kLogStartScan, int(run.scanFilePos), int(run.locatedElementId));
  const bool cellReplacement =
      options->featureType == FEATURE_TYPE_Cell ||
      (options->featureType == FEATURE_TYPE_Any && feature_getFeatureTypeBySym(located.get()) == FEATURE_TYPE_Cell);
  std::u16string searchName = widen(search->options.name);
  auto buffer = std::make_unique<QVLIB_ELEMENTSYMBOLOGY>();
  uint64_t lastFound = 0, previousId = 0;
  UInt32 resumeOffset = 0;
  int repeats = 0;
  for (;;) {
    UInt32 found = 0;
    uint64_t id = conformFind_byFeature(search.get(), buffer.get(), model, &run.scanFilePos, end, &found, nullptr,
                                        &lastFound, &resumeOffset, allowRanges,
                                        gSettings.dialog.conform.iClipFence != 0, false, borders, false, false, false,
                                        false, tolerance, errorScale);
    if (!id) break;
    run.locatedFilePos = found;
    run.locatedElementId = id;
    std::u16string parent = run.locatedHeaderFilePos && run.locatedHeaderFilePos != found
                                ? format(T::kLogParent, int(run.locatedHeaderFilePos))
                                : std::u16string();
    log.line(T::kLogLocatedMatch, int(found), parent.c_str(), long(id), searchName.c_str());
    if (id == previousId) {
      ++repeats;
      log.line(T::kLogScannedTimes, int(found), parent.c_str(), long(id), repeats);
      if (repeats > 10) {
        log.line(T::kLogCancelRetry, int(found), long(id), repeats);
        if (!c.cancelled && !c.warned) {
          std::u16string q = format(T::kRetryElement, (long long)id, int(found));
          if (!askYes(q.c_str())) {
            c.written = 0;
            break;
          }
        }
      }
    } else {
      repeats = 0;
      previousId = id;
    }
    MSElementDescrP top = nullptr;
    if (mdlElmdscr_read(&top, found, model, false, nullptr) <= 0 || !top) break;
    MSElementDescrP part = qvElm_findByIDInElmDescr(top, id);
    if (!part) part = top;
    bool component = part != top;
    qvSymb_readFromElement(part, &part->el, found, model, &run.conformSymbology);
    UInt32 skipTo = 0;
    const bool stillSearched = feature_matchBySymbology(search.get(), &run.conformSymbology, allowRanges,
                                                        ds.UseScale != 0, scale, tolerance, errorScale,
                                                        ds.MultiScale != 0, multiScales, nullptr, nullptr, model);
    const bool alreadyReplaced =
        stillSearched && comSymb_match(options.get(), &run.conformSymbology, scale, tolerance, errorScale, multiScales,
                                       nullptr, allowRanges, nullptr, true, nullptr, model);
    if (alreadyReplaced) log.line(T::kLogAlsoMatches, int(found), int(id), widen(options->name).c_str());
    if (!stillSearched || alreadyReplaced) {
      skipTo = found + (component ? 0 : 1);
      if (component) resumeOffset = UInt32(qvElmdscr_componentOffset(top, part, model));
    } else if (component && (skipComplex(top) || headerConforms(top, found, model, log))) {
      skipTo = found + UInt32(mdlElmdscr_countElements(top));
      resumeOffset = 0;
    }
    int components = mdlElmdscr_countElements(top);
    mdlElmdscr_freeAll(&top);
    if (skipTo) {
      run.scanFilePos = skipTo;
    } else {
      c.filePos = found;
      c.elementId = id;
      c.componentCount = UInt32(components);
      c.componentsDone = 0;
      c.written = 1;
      int before = total;
      UInt32 newPos = writeElement(&c, model, found, id, component, true);
      if (!newPos) {
        if (c.cancelled || c.warned || !askYes(T::kChangeAllNotRewritten)) break;
        run.scanFilePos = found + UInt32(components);
        resumeOffset = 0;
        continue;
      }
      if (!c.written) {
        if (c.stopped || !askYes(T::kChangeAllContinue)) break;
      }
      if (cellReplacement && !component && isCellAt(model, newPos))
        newPos = applyAnnotationRule(model, newPos, *options, false);
      WChar message[1024] = {};
      UInt32 pos =
          writeHeaderExtras(newPos, model, options.get(), gSettings.config.bCheckAttachedTags != 0, &c.cancelled, message);
      if (!pos || message[0]) {
        std::u16string q = message[0] ? std::u16string(message) + T::kChangeAllMessageContinue
                                      : std::u16string(T::kChangeAllNotRewritten);
        if (mdlDialog_openMessageBox(DIALOGID_MsgBoxConfirm, q.c_str(), MessageBoxIconType_Warning) != ACTIONBUTTON_OK)
          break;
      }
      if (!component) {
        ++total;
        ++gScanStats.changed;
      } else if (total == before) {
        // Nothing of the complex element changed: go on after it.
      }
      c.interactive = 0;
      c.repeatRun = 1;
      if (pos) {
        conform_validateWrittenElm(nullptr, pos);
        run.scanFilePos = pos + extentAt(model, pos);
        resumeOffset = 0;
      }
    }
    if (!run.scanFilePos) {
      run.locatedFilePos = 0;
      run.locatedElementId = run.skipElementId = 0;
    }
    run.bSuppressDialogRefresh = 0;
    if (mainUtility_handleUserAbort(T::kChangeAllAbort, true)) break;
  }
  mdlUndo_endGroup();
  run.bSuppressDialogRefresh = 0;
  mdlSystem_extendedAbortEnable(0);
  run.scanFilePos = savedScan;
  run.locatedFilePos = savedLocated;
  run.locatedElementId = savedId;
  run.conformSymbology = *located;
  gScanStats.unmatched = unmatchedBefore + total;
  if (c.written && total > 0) {
    conform_clearDisplay();
    if (locatedIsCell) run.scanFilePos = savedLocated + extentAt(model, savedLocated);
    std::u16string name = widen(chosen->options->name);
    std::u16string text = total == 1 ? format(T::kOneFeatureChanged, name.c_str())
                                     : format(T::kFeaturesChanged, total, name.c_str());
    text += T::kPressNext;
    conform_displayMessageText(text.c_str());
    showFeatureLevel(*chosen->options);
  }
  conformDialog_refresh();
  toolsDisplay_resetViewDisplaySet(gSettings.dialog.conform.iWindow, true, true);
}

// ---- the per-component writer ----------------------------------------------------------------

struct ComponentWriterState {
  bool searching = false;
  UInt32 headPos = 0;
  std::unique_ptr<QVLIB_SYMBOLOGYFEATURE> search;
};
ComponentWriterState gWriter;

}  // namespace

extern "C" QV_EXPORT int conform_writeSymOnMatch(MSElementP element, QVLIB_SYMBOLOGYWRITE* c, DgnModelRefP model,
                                       MSElementDescrP descriptor, MSElementDescrH replacement, int option) {
  return rt::guarded<int>(MODIFY_STATUS_ABORT, [&]() -> int {
    if (option == 1) {
      gWriter.searching = false;
      gWriter.headPos = 0;
      return 0;
    }
    if (!gSettings.conform.locatedFilePos || !c) return MODIFY_STATUS_ABORT;
    if (!element || !descriptor || !replacement) return 0;
    uint64_t id = mdlElement_getID(element);
    if (!id) return 0;
    ++c->componentsDone;
    if (!descriptor->h.myHeader) {
      gWriter.searching = false;
      gWriter.headPos = descriptor->h.filePos;
    }
    if (id == c->elementId) {
      gWriter.searching = true;
      gWriter.search = std::make_unique<QVLIB_SYMBOLOGYFEATURE>();
      featureDefine_featureFromSymbology(gWriter.search.get(), &gSettings.conform.conformSymbology);
    }
    int result = 0;
    if (gWriter.searching && descriptor->h.myHeader) {
      auto symbology = std::make_unique<QVLIB_ELEMENTSYMBOLOGY>();
      qvSymb_readFromElement(descriptor, element, gWriter.headPos, model, symbology.get());
      if (feature_matchBySymbology(gWriter.search.get(), symbology.get(), false, false, 1.0,
                                   gSettings.config.dMaxErrorUors, tools_getErrorScale(model), false, nullptr, nullptr, nullptr, model)) {
        QVLIB_ELEMENTSYMBOLOGY* saved = c->elementSymbology;
        uint8_t componentOnly = c->componentOnly;
        c->elementSymbology = symbology.get();
        c->componentOnly = 0;
        result = writeNode(replacement, c, model);
        c->elementSymbology = saved;
        c->componentOnly = componentOnly;
        if (result != MODIFY_STATUS_ERROR && (result & (MODIFY_STATUS_REPLACE | MODIFY_STATUS_REPLACEDSCR))) {
          if (c->changeCount) ++*c->changeCount;
          ++gScanStats.changedComponents;
          c->written = 1;
          result &= ~MODIFY_STATUS_ABORT;
        } else {
          result = 0;
        }
      }
    }
    if (mainUtility_handleUserAbort(T::kChangeAllAbort, c->interactive != 0)) return MODIFY_STATUS_ABORT;
    return result;
  });
}

extern "C" QV_EXPORT int conform_validateWrittenElm(MSElementP, UInt32 filePos) {
  return rt::guarded<int>(kError, [&] {
    DgnModelRefP model = mdlModelRef_getActive();
    MSElementDescrP d = nullptr;
    if (!filePos || mdlElmdscr_read(&d, filePos, model, false, nullptr) <= 0 || !d) return 0;
    if (d->h.isHeader && d->h.firstElem) {
      MSElementDescrP copy = nullptr;
      if (mdlElmdscr_duplicate(&copy, d) == 0 && copy) {
        mdlElmdscr_validate(copy, model);
        if (copy->el.ehdr.type == kCellHeader) qvCell_setRange(copy, model);
        mdlElmdscr_rewriteInModel(copy, filePos, model);
        mdlElmdscr_freeAll(&copy);
      }
    }
    mdlElmdscr_freeAll(&d);
    return 0;
  });
}

// The tools' rewrite by feature writes complex elements with this component writer.
namespace {
void rememberDialog(MSDialogP dialog) { conformDialog_state()->lastToolDialog = dialog; }
MSDialogP runDialog() { return conformDialog_state()->runDialog; }
const ToolsConformServices kToolsServices{&conform_writeSymOnMatch, &conform_validateWrittenElm, &conform_stop,
                                          &conform_initialise, &rememberDialog, &runDialog};
}  // namespace

extern "C" QV_EXPORT void cmd_quorvex_conform_change(WCharCP) {
  rt::guarded([] {
    preamble(true);
    DebugLog log(T::kChangeLog);
    mdlState_startPrimitive(nullptr, nullptr, kNameChange, 0);
    std::u16string text;
    Int64 info = 0;
    if (!selectedRow(&text, &info)) return;
    if (gSettings.conform.locatedFilePos) {
      changeLocated(text, info, log);
    } else {
      conformFix_applyRow(text.c_str());  // a fix row of the failed file-wide check
      conformDialog_refresh();
    }
  });
  mdlState_startDefaultCommand();
}

extern "C" QV_EXPORT void cmd_quorvex_conform_changeall(WCharCP) {
  rt::guarded([] {
    preamble(false);
    DebugLog log(T::kChangeAllLog);
    mdlState_startPrimitive(nullptr, nullptr, kNameChangeAll, 0);
    std::u16string text;
    Int64 info = 0;
    if (!selectedRow(&text, &info)) return conformDialog_refresh();
    changeAll(info, log);
  });
  mdlState_startDefaultCommand();
}

// What this file hands over when the plug-in loads (conformLinks.h).
ToolsConformServices const* conformChange_toolsServices() { return &kToolsServices; }
