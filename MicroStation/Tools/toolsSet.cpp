// toolsSet: rewriting elements to a feature's symbology (see toolsSet.h), over the symbology
// writer.
#include "MicroStation/Tools/toolsSet.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "MicroStation/Common/mainFlags.h"
#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Features/match/comSymbMatch.h"
#include "MicroStation/Features/match/comSymbRules.h"
#include "MicroStation/Features/descriptions/featureDefine.h"
#include "MicroStation/Features/tree/featureSettings.h"
#include "MicroStation/Features/tree/featureTable.h"
#include "MicroStation/Features/symbology/qvSymbRead.h"

#include "MicroStation/Features/symbology/qvSymbText.h"
#include "MicroStation/Features/write/qvSymbWrite.h"
#include "MicroStation/Tools/tools.h"
#include "MicroStation/Tools/toolsLinks.h"
#include "MicroStation/Tools/toolsLocate.h"
#include "MicroStation/Tools/toolsSmall.h"
#include "host/input/CommandState.h"
#include "host/input/ModifyCommand.h"
#include "host/dgn/DgnModel.h"
#include "host/dgn/mdlElement.h"
#include "host/dgn/mdlElmdscr.h"
#include "host/dgn/mdlLevel.h"
#include "host/dgn/mdlModelRef.h"
#include "host/dgn/mdlModify.h"
#include "host/dialog/MessageBox.h"
#include "host/input/InputQueue.h"
#include "host/output/MessageCenter.h"
#include "host/text/HostStrings.h"
#include "platform/rt_convert.h"
#include "platform/rt_guard.h"
#include "qvClip/qvClip.h"
#include "qvDgnFile/qvDgnFile.h"
#include "qvDialog/qvDialog.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

namespace {

// The Conform tool's record of the element in hand, put back when the write is done.
struct ElementInHand {
  // The member initialisers read gSettings.conform when the object is built, so declaring one is
  // the save and leaving its scope is the restore, on early returns as well. It has to be declared
  // before the first change to the record.
  UInt32 filePos = gSettings.conform.locatedFilePos;
  uint64_t elementId = gSettings.conform.locatedElementId;
  UInt32 headerPos = gSettings.conform.locatedHeaderFilePos;
  UInt32 componentOffset = gSettings.conform.resumeComponentOffset;
  UInt32 endOfFile = gSettings.conform.endOfFilePos;
  DgnModelRefP model = gSettings.conform.locatedModel;
  // A full copy by value, since toolsSet_writeByFeature overwrites conformSymbology with the
  // request's symbology for complex elements.
  std::unique_ptr<QVLIB_ELEMENTSYMBOLOGY> symbology =
      std::make_unique<QVLIB_ELEMENTSYMBOLOGY>(gSettings.conform.conformSymbology);
  ~ElementInHand() {
    auto& run = gSettings.conform;
    run.locatedFilePos = filePos;
    run.locatedElementId = elementId;
    run.locatedHeaderFilePos = headerPos;
    run.resumeComponentOffset = componentOffset;
    run.endOfFilePos = endOfFile;
    run.locatedModel = model;
    run.conformSymbology = *symbology;
  }
};

// The writer's copy of the feature: scaled by the drawing scale when asked.
std::unique_ptr<QVLIB_SYMBOLOGYDIALOG> featureCopy(TOOLSSET_REQUEST const& r) {
  // r.feature may point straight at a feature in the loaded tree (toolsSet_applyToLocatedElement
  // passes &feature->options), so scaling and switch changes are made on this copy. Without it
  // each write would scale the stored feature once more.
  auto copy = std::make_unique<QVLIB_SYMBOLOGYDIALOG>(*r.feature);
  // The flag alone is not enough: with a scale of 0 or below the copy stays unscaled.
  if (r.applyDrawingScale && r.drawingScale > 0)
    qvSymb_applyDrawingScale(&copy->symbology, r.drawingScale, true,
                             gSettings.dialog.conform.chooseCell.iApplyDrawingScale != 0, false);
  return copy;
}

// The context only borrows the feature copy, the symbology and the counter, so these must outlive
// the write. The callers keep the copy in a unique_ptr of the same scope for this reason.
QVLIB_SYMBOLOGYWRITE writeContext(TOOLSSET_REQUEST const& r, QVLIB_SYMBOLOGYDIALOG* copy) {
  QVLIB_SYMBOLOGYWRITE c{};
  c.featureOptions = copy;
  c.elementSymbology = r.elementSymbology;
  c.filePos = r.filePosition;
  // Starts at 1 because toolsSet_writeByFeature reads it after the write: MODIFY_STATUS_NOCHANGE
  // with a non-zero value means there was nothing to change, while with 0 it counts as a failed
  // write.
  c.written = 1;
  c.interactive = r.interactive;
  // Silent and interactive are not opposites: an interactive request with keepLevelAndScale sets
  // both.
  c.silent = r.keepLevelAndScale || !r.interactive;
  c.fixMode = r.fixRangesMode;
  c.changeCount = r.changeCounter;
  c.elementId = r.elementId;
  // The earlier answer goes in here and the callers copy the field back to *promptAnswer after the
  // write, so one variable kept over several elements carries the user's answer along.
  c.levelPromptAnswer = uint8_t(r.promptAnswer ? *r.promptAnswer : 0);
  return c;
}

// The feature's level is shown in the Conform view, so the rewritten element stays visible.
void showFeatureLevel(QVLIB_SYMBOLOGYDIALOG const& feature, DgnModelRefP model) {
  // Does nothing when the feature does not set a level, its level name is empty or the model has
  // no level of that name. The name is stored in the locale's encoding and is converted before the
  // lookup.
  LevelId level = 0;
  if (feature.switches.levelOn && feature.symbology.levelName[0] &&
      mdlLevel_getIdFromName(&level, model, rt::fromLocale(feature.symbology.levelName).c_str()) == 0)
    mdlView_setLevelDisplay(model, gSettings.dialog.conform.iWindow, level, true);
}

// Without the Conform tool's writer: the component with the context's id alone.
int writeComponentOnly(MSElementP element, QVLIB_SYMBOLOGYWRITE* c, DgnModelRefP model, MSElementDescrP,
                       MSElementDescrH node, int option) {
  // The reset call (option 1) arrives with a null element, so it is answered before the id is
  // read. The 0 returned for it and for components with another id carries no replace bit, so
  // walkComponents simply goes on. c->elementId must already hold the id of the located component.
  if (option == 1 || !element || mdlElement_getID(element) != c->elementId) return 0;
  return toolsSet_writeDescrNode(node, c, model);
}

// Handed through the host as the void* argument of complexModify. replaced gathers the outcome of
// the whole recursive walk and decides whether the copy is handed over or freed.
struct ComplexWrite {
  QVLIB_SYMBOLOGYWRITE* context;
  ToolsComponentWriter writer;
  bool replaced = false;
};

// Visits the chain at slot and everything below it in walk order; a node the writer replaced is
// continued from its replacement. False once the writer asks to stop.
bool walkComponents(MSElementDescrH slot, ComplexWrite& w, DgnModelRefP model) {
  // The loop holds the address of the link and not the node. When the writer swaps *slot, the new
  // node is already in the chain and its own next and firstElem are followed; a plain node pointer
  // would be left on the old descriptor. For the head of the copy the slot is complexModify's own
  // variable, which is updated in the same way.
  for (; *slot; slot = &(*slot)->h.next) {
    const int flags = w.writer(&(*slot)->el, w.context, model, *slot, slot, 0);
    // The error status is compared as a whole before the bits are tested, so no bit of it can pass
    // for a replacement. An error on one component does not end the walk: its children and the
    // components after it are still visited.
    if (flags != MODIFY_STATUS_ERROR && (flags & (MODIFY_STATUS_REPLACE | MODIFY_STATUS_REPLACEDSCR))) w.replaced = true;
    if (flags == MODIFY_STATUS_ABORT) return false;
    // A stop found below is passed up through each level, so the siblings of the parents are not
    // visited either.
    if ((*slot)->h.firstElem && !walkComponents(&(*slot)->h.firstElem, w, model)) return false;
  }
  return true;
}

// The modify function of a complex element: its descriptor copied, the matching components
// rewritten in the copy, and the copy put in the element's place.
int complexModify(MSElementP, void* args, DgnModelRefP model, MSElementDescrP descr, MSElementDescrH newDescr) {
  auto& w = *static_cast<ComplexWrite*>(args);
  MSElementDescrP copy = nullptr;
  // The work is done on a duplicate, so the descriptor received from the host stays as it was when
  // the walk changes nothing.
  if (mdlElmdscr_duplicate(&copy, descr) != 0 || !copy) return MODIFY_STATUS_ERROR;
  // The reset has to come before the walk, so that the writer does not start with what it kept
  // from the element before.
  w.writer(nullptr, w.context, model, nullptr, nullptr, 1);
  // The result is not needed: a stop halfway keeps the components rewritten so far, and w.replaced
  // alone decides below.
  walkComponents(&copy, w, model);
  if (!w.replaced) {
    // The duplicate belongs to this function until it is stored in *newDescr, so on this way out
    // it must be freed here.
    mdlElmdscr_freeAll(&copy);
    return MODIFY_STATUS_NOCHANGE;
  }
  *newDescr = copy;
  return MODIFY_STATUS_REPLACEDSCR;
}

// Here args is the write context itself, while complexModify expects a ComplexWrite around it.
// Each function must be passed to mdlModify_elementSingle with its own kind of argument, since the
// cast from void* checks nothing.
int simpleModify(MSElementP el, void* args, DgnModelRefP model, MSElementDescrP descr, MSElementDescrH newDescr) {
  return qvSymb_writeToElement(el, static_cast<QVLIB_SYMBOLOGYWRITE*>(args), model, descr, newDescr);
}

// A cell feature that tests the annotation scale: the rewritten cell takes the model's
// annotation scale when the feature asks for one and it has none, and loses it when the feature
// does not ask for one. The cell's position afterwards.
UInt32 applyCellAnnotationScale(QVLIB_SYMBOLOGYDIALOG const& feature, DgnModelRefP model, UInt32 pos) {
  // The cell is looked up anew by position, so pos must be where the cell lies after the rewrite.
  // If no element is found there, pos is returned unchanged.
  DgnModelP dgnModel = mdlModelRef_getDgnModel(model);
  ElementRefP ref = dgnModel ? dgnModel_findElemByFilePos(dgnModel, pos, 0) : nullptr;
  if (!ref) return pos;
  double current = 0;
  const bool hasScale = msapiCell_getAnnotationScale(&current, ref, model) == 0;
  UInt32 moved = 0;
  // Of the four cases two do nothing: a scale is wanted and present, or neither wanted nor
  // present. moved then stays 0. An existing scale is kept even if its value differs from the
  // model's.
  if (feature.symbology.annotationScaleOn == 1) {
    if (!hasScale) {
      const int on = 1;
      const double scale = qvDgnFile_getAnnotationScale(model, gSettings.config.bDrawingscaleAnnoLock != 0);
      moved = msapiCell_setAnnotationScale(ref, model, &on, &scale);
    }
  } else if (hasScale) {
    moved = msapiCell_deleteAnnotationScale(ref, model);
  }
  // Both 0 and DGN_ERROR fall back to pos, so the caller can compare the result with the old
  // position to see whether the cell was written elsewhere.
  return moved && moved != UInt32(DGN_ERROR) ? moved : pos;
}

}  // namespace

extern "C" {

// Rewrites the single node at *node and puts the result into the chain, so *node may be another
// descriptor afterwards; callers must read it again and not keep the old pointer. The writer's
// status is returned unchanged.
QV_EXPORT int toolsSet_writeDescrNode(MSElementDescrH node, QVLIB_SYMBOLOGYWRITE* c, DgnModelRefP model) {
  if (!node || !*node || !c) return MODIFY_STATUS_ERROR;
  auto el = std::make_unique<MSElement>();
  // Only the element's own size is copied. The rest of the buffer is zero, because make_unique
  // value-initialises it.
  std::memcpy(el.get(), &(*node)->el, size_t(mdlElement_size(&(*node)->el)));
  MSElementDescrP rebuilt = nullptr;
  const int status = qvSymb_writeToElement(el.get(), c, model, *node, &rebuilt);
  // A rebuilt descriptor takes precedence over a changed element when both bits are set. If the
  // bit is set but no descriptor came back, the REPLACE bit is still tried below.
  if (status != MODIFY_STATUS_ERROR && (status & MODIFY_STATUS_REPLACEDSCR) && rebuilt) {
    mdlElmdscr_replaceDscr(node, rebuilt);
    // The chain owns the descriptor now; clearing the pointer keeps the clean-up below from
    // freeing it.
    rebuilt = nullptr;
  } else if (status != MODIFY_STATUS_ERROR && (status & MODIFY_STATUS_REPLACE)) {
    mdlElmdscr_replaceElement(node, el.get());
  }
  // Reached with a descriptor only if the writer handed one back but its status did not lead to
  // the replacement, for example along with an error.
  if (rebuilt) mdlElmdscr_freeAll(&rebuilt);
  return status;
}

// Returns the position where the element, or the outermost element around a component, now lies. A
// request with nothing to change also returns a position, so 0 stands for failure alone and
// nothingToChangeOut tells the other two outcomes apart.
QV_EXPORT UInt32 toolsSet_writeByFeature(TOOLSSET_REQUEST const* request) {
  if (!request || !request->feature || !request->elementSymbology || !request->filePosition) return 0;
  TOOLSSET_REQUEST const& r = *request;
  return rt::guarded<UInt32>(0, [&]() -> UInt32 {
    ElementInHand saved;
    auto copy = featureCopy(r);
    QVLIB_SYMBOLOGYWRITE c = writeContext(r, copy.get());
    DgnModelRefP model = mdlModelRef_getActive();
    MSElement el{};
    if (mdlElement_read(&el, model, r.filePosition) != 0) return 0;
    UInt32 pos = r.filePosition;
    DgnModelP dgnModel = mdlModelRef_getDgnModel(model);
    // Without a DgnModel the reference stays null; the write then goes on as for a simple element,
    // with the position of the request and the id of the element read.
    ElementRefP ref = dgnModel ? dgnModel_findElemByFilePos(dgnModel, pos, 0) : nullptr;
    // The element of the given id is the one written when it is not the one at the position.
    if (r.elementId && mdlElement_getID(&el) != r.elementId && dgnModel)
      if (ElementRefP byId = dgnModel_findElemByID(dgnModel, r.elementId)) ref = byId;
    auto& run = gSettings.conform;
    run.locatedFilePos = ref ? elementRef_getFilePos(ref) : pos;
    run.locatedElementId = ref ? elementRef_getElemID(ref) : mdlElement_getID(&el);
    // Taken from the element found and not from the request, whose id may be 0. writeComponentOnly
    // compares component ids with this value and would otherwise match nothing.
    c.elementId = run.locatedElementId;
    const bool complex = ref && elementRef_isComplexComponent(ref);
    UInt32 newPos = 0;
    int status;
    if (complex) {
      // A component is rewritten through its outermost element, so the climb goes on until there
      // is no parent. For a line in a cell nested in another cell it passes the inner cell and
      // stops at the outer one.
      ElementRefP header = ref;
      while (elementRef_getParent(header)) header = elementRef_getParent(header);
      const UInt32 headerPos = elementRef_getFilePos(header);
      // A complex element is counted before its write, whatever the outcome. A simple one is
      // counted further down and only once written; the !complex test there keeps this one from
      // being counted twice.
      if (r.changeCounter) ++*r.changeCounter;
      run.locatedHeaderFilePos = headerPos;
      run.locatedModel = model;
      run.conformSymbology = *r.elementSymbology;
      ToolsComponentWriter writer = toolsServices_conform()->writeComponents;
      ComplexWrite w{&c, writer ? writer : &writeComponentOnly};
      status = mdlModify_elementSingle(model, headerPos, &complexModify, &w, &newPos);
      // From here on pos means the element the host really rewrote, so the fallback for newPos and
      // the comparison newPos > pos below refer to the header and not to the component.
      pos = headerPos;
    } else {
      status = mdlModify_elementSingle(model, pos, &simpleModify, &c, &newPos);
    }
    // Copied back before the outcome is tested, so the user's answer is kept even when this
    // element fails.
    if (r.promptAnswer) *r.promptAnswer = c.levelPromptAnswer;
    const bool nothingToChange = status == MODIFY_STATUS_NOCHANGE && c.written != 0;
    if (r.nothingToChangeOut) *r.nothingToChangeOut = nothingToChange;
    // For a simple element the replace bits count only while c.written is non-zero. For a complex
    // one the bits are enough, since complexModify returns them only when a component was
    // replaced.
    bool written = status != MODIFY_STATUS_ERROR &&
                   (status & (MODIFY_STATUS_REPLACE | MODIFY_STATUS_REPLACEDSCR)) && (complex || c.written != 0);
    if (!written && !nothingToChange) {
      // One warning: the writer may have told the user already.
      if (r.interactive && !c.warned) {
        qvDialog_openMessageBox(DIALOGID_MsgBoxWarning, toolsTexts::kElementNotRewritten, MessageBoxIconType_Warning);
        c.warned = 1;
      }
      // c.warned is also set when the writer itself warned, so the caller learns of either message
      // and need not add its own.
      if (r.warningShownOut) *r.warningShownOut = c.warned != 0;
      return 0;
    }
    // A new position of 0 means the host named none, so the element is taken to be where it was.
    if (!newPos) newPos = pos;
    if (copy->featureType == FEATURE_TYPE_Cell && copy->switches.cellAnnotationScaleOn && !r.keepLevelAndScale) {
      const UInt32 before = newPos;
      newPos = applyCellAnnotationScale(*copy, model, newPos);
      // A cell that moved because its annotation scale changed counts as written, even if its
      // symbology needed no change.
      if (newPos != before) written = true;
    }
    if (written && !complex && r.changeCounter) ++*r.changeCounter;
    if (written) {
      UInt32 local = 0;
      // The local stands in when the caller wants no position, so the steps below need no null
      // test. The target is set only if the element moved towards the end: with pos 5000 and
      // newPos 9000 it becomes 9000, with newPos 5000 it keeps the value it came with.
      UInt32* moved = r.newPositionOut ? r.newPositionOut : &local;
      // The host wrote the element anew at the end of the file: the caller follows it there.
      if (newPos > pos) {
        *moved = newPos;
        if (r.relatedIn && *r.relatedIn && r.relatedOut) *r.relatedOut = *r.relatedIn;
      }
      if (*moved && toolsServices_conform()->validateWritten) toolsServices_conform()->validateWritten(nullptr, *moved);
      if (r.changedOut) *r.changedOut = true;
    }
    // Also reached when there was nothing to change, since an element already matching the feature
    // may lie on a level that is switched off.
    showFeatureLevel(*copy, model);
    return newPos;
  });
}

// The counterpart of toolsSet_writeByFeature for a descriptor in memory: no file position, no
// change count and no Conform record. It returns the writer's status bits, or kError for missing
// input, and leaves *changedOut alone on failure.
QV_EXPORT int toolsSet_writeDescrByFeature(MSElementDescrH slot, DgnModelRefP model, TOOLSSET_REQUEST const* request) {
  if (!slot || !*slot || !request || !request->feature) return kError;
  TOOLSSET_REQUEST const& r = *request;
  return rt::guarded<int>(kError, [&] {
    if (!model) model = mdlModelRef_getActive();
    auto copy = featureCopy(r);
    // A cell built in memory is already the feature's cell: the writer keeps it and never places
    // another from a library into the design for it.
    const int type = mdlElement_getType(&(*slot)->el);
    if (type == MSELM_TYPE_CellHeader || type == MSELM_TYPE_SharedCell)
      copy->switches.cellNameOn = copy->switches.cellLibraryOn = 0;
    // Declared outside the test below because symbology may point into it until the write has
    // finished.
    auto read = std::make_unique<QVLIB_ELEMENTSYMBOLOGY>();
    QVLIB_ELEMENTSYMBOLOGY* symbology = r.elementSymbology;
    if (!symbology) {
      qvSymb_readFromElement(*slot, &(*slot)->el, 0, model, read.get());
      symbology = read.get();
    }
    // A copy of the request without the fields that tie it to a place in the file, and without the
    // counter. The output pointers are still taken from r.
    TOOLSSET_REQUEST inMemory = r;
    inMemory.elementSymbology = symbology;
    inMemory.filePosition = 0;
    inMemory.elementId = 0;
    inMemory.changeCounter = nullptr;
    QVLIB_SYMBOLOGYWRITE c = writeContext(inMemory, copy.get());
    // Writes the one node at the slot and may replace it, so the caller must go on with *slot as
    // it is after the call.
    const int status = toolsSet_writeDescrNode(slot, &c, model);
    if (r.promptAnswer) *r.promptAnswer = c.levelPromptAnswer;
    // Bit 8 is an error; bit 4 alone stops without writing, while with a replacement (20) it only
    // ends the writer's walk after a successful write.
    const bool failed = (status & 8) != 0 ||
                        ((status & MODIFY_STATUS_ABORT) && !(status & (MODIFY_STATUS_REPLACE | MODIFY_STATUS_REPLACEDSCR)));
    if (failed) {
      if (r.interactive && !c.warned)
        qvDialog_openMessageBox(DIALOGID_MsgBoxWarning, toolsTexts::kElementNotRewritten, MessageBoxIconType_Warning);
      return status;
    }
    // The level is shown in the active design's Conform view (a descriptor may come from a cell
    // library, whose views nobody looks at).
    showFeatureLevel(*copy, mdlModelRef_getActive());
    // A status without a replace bit that is no failure gets here as well and sets the flag to
    // false.
    if (r.changedOut) *r.changedOut = (status & (MODIFY_STATUS_REPLACE | MODIFY_STATUS_REPLACEDSCR)) != 0;
    return status;
  });
}

// Adapts the long parameter list required by FeatureToolsServices to a TOOLSSET_REQUEST; the
// unnamed parameters have no effect. An element that already matches the feature counts as
// success.
QV_EXPORT bool toolsSet_setElementByFeature(QVLIB_SYMBOLOGYDIALOG const* options, QVLIB_ELEMENTSYMBOLOGY* symbology,
                                  TOOLS_DRAWINGSCALE const* scale, void*, UInt32 filePos, uint64_t componentId, void*,
                                  void*, bool, int, bool*, bool quiet, WCharCP, bool, bool* finalReport) {
  // Set before the tests, so the caller finds a defined value after an early return too.
  if (finalReport) *finalReport = false;
  if (!options || !symbology || !filePos) return false;
  TOOLSSET_REQUEST r{};
  r.feature = options;
  r.elementSymbology = symbology;
  r.applyDrawingScale = scale && scale->useScale;
  r.drawingScale = scale ? scale->activeScale : 1;
  r.filePosition = filePos;
  r.elementId = componentId;
  r.interactive = !quiet;
  r.fixRangesMode = 2;
  bool nothingToChange = false, told = false;
  r.nothingToChangeOut = &nothingToChange;
  r.warningShownOut = &told;
  const UInt32 pos = toolsSet_writeByFeature(&r);
  // The caller says nothing more once the user was told.
  if (finalReport) *finalReport = told;
  return pos != 0 || nothingToChange;
}

QV_EXPORT int toolsSet_setElmdscrByFeature(MSElementDescrH descr, uint64_t, DgnModelRefP model, QVLIB_SYMBOLOGYDIALOG const* options,
                                 QVLIB_ELEMENTSYMBOLOGY const* symbology, TOOLS_DRAWINGSCALE const* scale,
                                 int interactive, int fixRangesMode, bool* changedOut, int keepLevelAndScale,
                                 int promptAnswer) {
  if (!descr || !*descr || !options) return kError;
  // The request takes a symbology that is not const, so the caller's const one is copied. A null
  // one stays null, and toolsSet_writeDescrByFeature then reads the symbology from the descriptor
  // itself.
  std::unique_ptr<QVLIB_ELEMENTSYMBOLOGY> own =
      symbology ? std::make_unique<QVLIB_ELEMENTSYMBOLOGY>(*symbology) : nullptr;
  TOOLSSET_REQUEST r{};
  r.feature = options;
  r.elementSymbology = own.get();
  r.applyDrawingScale = scale && scale->useScale;
  r.drawingScale = scale ? scale->activeScale : 1;
  r.interactive = interactive != 0;
  r.fixRangesMode = fixRangesMode;
  r.changedOut = changedOut;
  r.keepLevelAndScale = keepLevelAndScale != 0;
  // The address of this function's own parameter: the caller's answer goes in, but an answer given
  // during the write ends with this call.
  r.promptAnswer = &promptAnswer;
  return toolsSet_writeDescrByFeature(descr, model, &r);
}

}  // extern "C"

// The feature model rewrites elements and reads the error scale through these
// (MicroStation/Features/tree/featureServices.h).
namespace {
// The members are filled by position, so their order must follow the struct's declaration. The
// table is static, which keeps the pointer given out by toolsSet_featureServices valid after the
// hand-over.
const FeatureToolsServices kTools{&tools_getErrorScale, &toolsSet_setElementByFeature, &toolsSet_setElmdscrByFeature};
}  // namespace

namespace {

// The Set tool runs as 03 11 08 00.
constexpr uint64_t kStartToolCommand = 0x0311080000000000ull;
// Command-name messages of the Set tools (the host's message list) and their prompt.
constexpr int kMsgFeaturesFromElement = 16;
constexpr int kMsgActiveFromFeature = 23;
constexpr int kMsgElementByFeature = 24;
constexpr int kMsgFeaturesFromActive = 25;
constexpr int kPromptDataPoint = 100;

// The selected features of the tree, depth first.
void collectSelected(QVLIB_SYMBOLOGYFEATURE* chain, std::vector<QVLIB_SYMBOLOGYFEATURE*>& out) {
  // A selected parent comes before its selected children, and this order decides which feature is
  // used when only one can be. A null chain adds nothing, so callers may pass a tree that is not
  // loaded.
  for (QVLIB_SYMBOLOGYFEATURE* f = chain; f; f = f->next) {
    if (f->flags & FEATURE_FLAG_Selected) out.push_back(f);
    collectSelected(f->firstChild, out);
  }
}
std::vector<QVLIB_SYMBOLOGYFEATURE*> selectedFeatures(QVLIB_SYMBOLOGYFEATURE* tree) {
  std::vector<QVLIB_SYMBOLOGYFEATURE*> out;
  collectSelected(tree, out);
  return out;
}

QVLIB_SYMBOLOGYFEATURE* firstSelected() {
  QVLIB_SYMBOLOGYFEATURE* tree = featureModel_getSettings()->loadedTree;
  return tree ? featureTable_findFirstByFlag(tree, FEATURE_FLAG_Selected) : nullptr;
}

std::u16string fullPath(QVLIB_SYMBOLOGYFEATURE const* feature) {
  // The length given to the call below must stay equal to this array's size. The array starts
  // zeroed, so an empty path results if nothing is written to it.
  WChar path[2048] = {};
  feature_buildFullPathNameN(path, feature, false, false, 2048);
  return path;
}

// After a user's abort request: "Abort processing?" (yes stops; no re-arms the request).
bool userAborted() { return mainUtility_handleUserAbort(toolsTexts::kAbortProcessing, true); }

}  // namespace

extern "C" QV_EXPORT void toolsSet_takeElementSymbology(QVLIB_SYMBOLOGYFEATURE* feature, QVLIB_ELEMENTSYMBOLOGY* symbology,
                                              bool useScale, double scale) {
  featureTable_setModifiedByFeature(featureModel_getSettings()->loadedTables, feature, true);
  // The symbology is scaled in place, so the caller's object is changed and must not be used for a
  // second feature. The flag after the scale is false here and true in featureCopy, because here
  // the element's values go into the feature and not the other way.
  if (useScale && scale > 0)
    qvSymb_applyDrawingScale(symbology, scale, false, gSettings.dialog.conform.chooseCell.iApplyDrawingScale != 0, false);
  auto fresh = std::make_unique<QVLIB_SYMBOLOGYDIALOG>();
  featureDefine_dialogFromSymbology(fresh.get(), symbology);
  QVLIB_SYMBOLOGYDIALOG& o = feature->options;
  const bool autoNamed = (feature->flags & FEATURE_FLAG_AutoName) != 0;
  // Saves the old name, which the full assignment below would overwrite.
  auto name = std::make_unique<QVLIB_SYMBOLOGYDIALOG>(o);
  // With compatible types only the symbology and the key-in script are taken over, and the feature
  // keeps its type and its other options. Otherwise all options are replaced, the type included.
  if (feature_typesAreCompatible(o.featureType, fresh->featureType, gSettings.config.bCheckShapesaslinear != 0)) {
    o.symbology = fresh->symbology;
    std::memcpy(o.keyinScript, fresh->keyinScript, sizeof o.keyinScript);
  } else {
    o = *fresh;
  }
  // A name given by the user survives both branches. An automatically named feature takes the new
  // name when its options were replaced as a whole.
  if (!autoNamed) std::memcpy(o.name, name->name, sizeof o.name);
}

namespace {

void setMode(int mode) {
  // The mode must be stored before the command is queued, because toolsSet_startTool reads it from
  // the settings when the command runs.
  gSettings.dialog.feature.iSettingsMode = mode;
  mdlDialog_cmdNumberQueue(0, kStartToolCommand, nullptr, 1);
}

// Modes 0 and 1 act on the selected features, not on an element: a data point anywhere runs them.
void activeFromFeatureAt(DPoint3d const*, int) { toolsSet_activeFromFeature(); }
void featuresFromActiveAt(DPoint3d const*, int) { toolsSet_featuresFromActive(); }

void startDataPointTool(int commandName, StateFunc_DataPoint dataPoint) {
  mdlState_startPrimitive(nullptr, nullptr, commandName, kPromptDataPoint);
  // Set after the start, which is given null functions; in the other order the start could drop
  // the data point function again.
  mdlState_setDataPointFunction(dataPoint);
}

}  // namespace

extern "C" {

QV_EXPORT void toolsSet_modeActiveFromFeature(WCharCP) { setMode(TOOLSSET_ActiveFromFeature); }
QV_EXPORT void toolsSet_modeFeaturesFromActive(WCharCP) { setMode(TOOLSSET_FeaturesFromActive); }
QV_EXPORT void toolsSet_modeFeaturesFromElement(WCharCP) { setMode(TOOLSSET_FeaturesFromElement); }
QV_EXPORT void toolsSet_modeElementByFeature(WCharCP) { setMode(TOOLSSET_ElementByFeature); }

QV_EXPORT int toolsSet_effectiveMode(void) {
  // Only the returned mode falls back; the stored setting is left as it is until
  // toolsSet_startTool writes the result back.
  int mode = gSettings.dialog.feature.iSettingsMode;
  // Changing features needs the right to edit them.
  if ((mode == TOOLSSET_FeaturesFromActive || mode == TOOLSSET_FeaturesFromElement) && !tools_allowFeatureEdit())
    mode = TOOLSSET_ActiveFromFeature;
  return mode;
}

// The locate tool calls this for an element. True asks it to stop, false to go on, so an element
// that cannot be used or an empty selection gives false, while a cancelled question gives true.
QV_EXPORT bool toolsSet_applyToLocatedElement(QVLIB_SYMBOLOGYFEATURE* tree, UInt32 filePos, DgnModelRefP model, int single) {
  return rt::guarded<bool>(true, [&] {
    MSElement el{};
    if (!tree || mdlElement_read(&el, model, filePos) != 0 || !qvSymb_elmIsSupported(&el, false, filePos, model, false) ||
        !comSymb_elmIsSelectable(&el))
      return false;
    std::vector<QVLIB_SYMBOLOGYFEATURE*> selected = selectedFeatures(tree);
    if (selected.empty()) return false;
    const int mode = toolsSet_effectiveMode();
    // The question is asked only when several features would be overwritten by one element; the &&
    // leaves it out for the other mode and for a single feature.
    if (mode == TOOLSSET_FeaturesFromElement && selected.size() >= 2 &&
        qvDialog_openMessageBoxV(DIALOGID_MsgBoxOKCancel, MessageBoxIconType_Question, toolsTexts::kApplyElementSymbology,
                                 int(selected.size())) != ACTIONBUTTON_OK) {
      toolsServices_noListBoxRow(nullptr);
      return true;
    }
    // An element can take the symbology of one feature only, so the first selected one in tree
    // order is used. The list is known not to be empty here.
    if (mode != TOOLSSET_FeaturesFromElement) selected.resize(1);
    auto const& ds = gSettings.tools.ToolsDrawingScale;
    bool stop = false;
    for (QVLIB_SYMBOLOGYFEATURE* feature : selected) {
      auto symbology = std::make_unique<QVLIB_ELEMENTSYMBOLOGY>();
      // Read again for each feature, because toolsSet_takeElementSymbology scales the object in
      // place. With a shared one and two selected features, the second would get values scaled
      // twice.
      qvSymb_readFromElement(nullptr, &el, filePos, model, symbology.get());
      if (feature->flags & FEATURE_FLAG_Group) {
        qvDialog_openMessageBox(DIALOGID_MsgBoxWarning, toolsTexts::kSetGroup, MessageBoxIconType_Warning);
        // A group among several features is passed over and the rest are still set. In the other
        // mode the group is the only candidate, so the run stops.
        if (mode == TOOLSSET_FeaturesFromElement) continue;
        stop = true;
        break;
      }
      if (mode == TOOLSSET_FeaturesFromElement) {
        toolsSet_takeElementSymbology(feature, symbology.get(), ds.UseScale != 0, ds.ActiveScale);
        continue;
      }
      TOOLS_DRAWINGSCALE scale{ds.UseScale, uint8_t(ds.MultiScale != 0), ds.ActiveScale, ds.MultiScales};
      bool reported = false;
      const bool written = toolsSet_setElementByFeature(&feature->options, symbology.get(), &scale, nullptr, filePos, 0,
                                                        nullptr, nullptr, false, 0, nullptr, single == 0, nullptr,
                                                        false, &reported);
      // Several elements are written quietly, so a failure gets a line in the message centre and
      // no box, unless the user was already told. For a single element
      // toolsSet_setElementByFeature is interactive and does the warning.
      if (!written && single == 0 && !reported)
        mdlOutput_messageCenter(OUTPUT_MESSAGE_Warning, toolsTexts::kSomeNotChanged, nullptr, OUTPUT_ALERT_None);
    }
    toolsServices_refreshFeatureListBoxes();
    // The abort question is put only if the run is not stopping anyway.
    return stop || userAborted();
  });
}

QV_EXPORT void toolsSet_activeFromFeature(void) {
  rt::guarded([] {
    QVLIB_SYMBOLOGYFEATURE* feature = firstSelected();
    if (!feature) return 0;
    // A group or a missing selection returns before the default command is started, so the tool
    // stays active and the user can choose a feature and click again.
    if (feature->flags & FEATURE_FLAG_Group) {
      qvDialog_openMessageBox(DIALOGID_MsgBoxWarning, toolsTexts::kSelectAFeature, MessageBoxIconType_Warning);
      return 0;
    }
    auto const& ds = gSettings.tools.ToolsDrawingScale;
    featureSettings_setActive(&feature->options, ds.UseScale != 0, ds.ActiveScale);
    mdlOutput_printf(MSG_FIELD_Temporary, toolsTexts::kActiveSettingsSet, fullPath(feature).c_str());
    mdlState_startDefaultCommand();
    return 0;
  });
}

QV_EXPORT void toolsSet_featuresFromActive(void) {
  rt::guarded([] {
    QVLIB_SYMBOLOGYFEATURE* tree = featureModel_getSettings()->loadedTree;
    std::vector<QVLIB_SYMBOLOGYFEATURE*> selected = selectedFeatures(tree);
    // With one feature there is no question. Cancelling leaves the features unchanged and the tool
    // running.
    if (selected.size() > 1 &&
        qvDialog_openMessageBoxV(DIALOGID_MsgBoxOKCancel, MessageBoxIconType_Question, toolsTexts::kApplyActiveSettings,
                                 int(selected.size())) != ACTIONBUTTON_OK)
      return 0;
    for (QVLIB_SYMBOLOGYFEATURE* feature : selected) {
      if (feature->flags & FEATURE_FLAG_Group) {
        qvDialog_openMessageBoxV(DIALOGID_MsgBoxWarning, MessageBoxIconType_Warning, toolsTexts::kItemIsGroup,
                                 fullPath(feature).c_str());
        // Only the group is left out; the other selected features still take the active settings.
        continue;
      }
      featureTable_setModifiedByFeature(featureModel_getSettings()->loadedTables, feature, true);
      feature_getActiveSettings(feature, true, feature->options.symbology.elementType);
    }
    toolsServices_refreshFeatureListBoxes();
    mdlState_startDefaultCommand();
    return 0;
  });
}

QV_EXPORT void toolsSet_startTool(WCharCP) {
  rt::guarded([] {
    toolsServices_stopConform();
    // The selection the tool works on comes from the editor's list, so without an open editor the
    // tool hands over to the default command.
    if (!toolsServices_editorOpen()) {
      mdlState_startDefaultCommand();
      return 0;
    }
    const int mode = toolsSet_effectiveMode();
    // The fallback of toolsSet_effectiveMode is stored, so the setting agrees with the tool that
    // is really started.
    gSettings.dialog.feature.iSettingsMode = mode;
    // The features selected in the editor's list are the ones the tool works on.
    if (QVLIB_SYMBOLOGYFEATURE* tree = featureModel_getSettings()->loadedTree) toolsServices_markListBoxSelections(tree);
    // Must follow the marking of the list box rows, since firstSelected reads the flags set there.
    switch (mode) {
      case TOOLSSET_ActiveFromFeature:
        if (firstSelected()) startDataPointTool(kMsgActiveFromFeature, &activeFromFeatureAt);
        break;
      case TOOLSSET_FeaturesFromActive:
        if (firstSelected()) startDataPointTool(kMsgFeaturesFromActive, &featuresFromActiveAt);
        break;
      default:
        // Registers the work to be done on an element before the modify command starts, so it is
        // in place when the user accepts the first one.
        toolsLocate_setLocateFuncP(&toolsSet_applyToLocatedElement);
        mdlState_startModifyCommand(nullptr, &toolsLocate_acceptElement,
                                    mode == TOOLSSET_FeaturesFromElement ? kMsgFeaturesFromElement : kMsgElementByFeature,
                                    kPromptDataPoint);
        break;
    }
    mdlLocate_init();
    toolsLocate_setScanSearch(false, false);
    return 0;
  });
}

}  // extern "C"

// What this file hands over when the plug-in loads (toolsLinks.h).
FeatureToolsServices const* toolsSet_featureServices() { return &kTools; }
