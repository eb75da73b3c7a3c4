// mainHooksElement: the element-written callback mainHooks_elmDSPWritten.
//
// On every append, replace and delete the host asks the plug-in first: an appended element is
// checked against the active drafting feature (a difference is posted to the message centre;
// the feature's attribute data is added to a replacement descriptor, result 2), a waiting feature
// chain goes on, and with instant invalidation the active watermarks that the change invalidates
// are rejected, the user asked once per call where the change can still be cancelled. A blocked
// change cancels the write (result 1) and queues the host command 0x010b0000 once.
// With a log threshold of 2 or more every step is written to "mainHooks_elmDSPWritten.log".
#include <algorithm>
#include <cstring>
#include <string>

#include "MicroStation/Features/write/comSymbWriteTags.h"
#include "MicroStation/Features/match/comSymbMatch.h"
#include "MicroStation/Features/match/comSymbRules.h"
#include "MicroStation/Features/tree/featureSettings.h"
#include "MicroStation/Features/tree/featureTable.h"
#include "MicroStation/Features/symbology/qvSymbRead.h"
#include "MicroStation/Main/mainHooks.h"
#include "MicroStation/Features/write/comSymbWriteTags.h"
#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Main/mainStartup.h"
#include "MicroStation/Main/mainInternal.h"
#include "MicroStation/Main/mainLinks.h"
#include "MicroStation/Main/mainTexts.h"
#include "MicroStation/Main/mainUtility.h"
#include "MicroStation/Tools/tools.h"
#include "MicroStation/Users/usersLogin.h"
#include "MicroStation/Watermark/newHisto.h"
#include "MicroStation/Watermark/watermarkPlace.h"
#include "MicroStation/Watermark/watermarkRead.h"
#include "com/comLog.h"
#include "host/dgn/mdlElement.h"
#include "host/dgn/mdlElmdscr.h"
#include "host/dgn/mdlLinkage.h"
#include "host/dgn/mdlModelRef.h"
#include "host/dialog/MessageBox.h"
#include "host/input/InputQueue.h"
#include "host/output/MessageCenter.h"
#include "platform/rt_convert.h"
#include "platform/rt_format.h"
#include "platform/rt_guard.h"
#include "platform/rt_string.h"
#include "qvConfig/qvConfig.h"
#include "qvString/qvStringDynamic.h"

namespace {

using namespace mainInternal;

// The command number 0x010b0000 sits in the upper 32 bits here, because the value goes to the
// host's queue as it stands. kCmdFindValidWatermarks is a 32-bit number and has to pass through
// mainCommandNumber first.
constexpr unsigned long long kHostCmdCancelled = 0x010b000000000000ull;
constexpr unsigned kCmdFindValidWatermarks = 0x03111300;

// The separate log of one call: open only with a threshold of 2 or more.
struct CallLog {
  rt_FILE* stream = nullptr;
  // The stream stays null when the log is not opened, and the call operator tests for that, so
  // callers log without checking the threshold themselves.
  CallLog() { stream = comLog_openNamedLog(2, kMainHooksElmLogName); }
  // Closing in the destructor covers every way out of the callback, including the early returns of
  // the steps that share this log by reference.
  ~CallLog() { comLog_closeNamedLog(&stream); }
  // The arguments are evaluated even when no log is open, so they must be valid on every path. A
  // c_str() of a temporary string may be passed, since the temporary lives until the logging call
  // has ended.
  template <typename... A>
  void operator()(WCharCP format, A... args) {
    if (stream) comLog_printToFileAlways(stream, format, args...);
  }
};

// A missing descriptor gives type 0, which lets the callers compare types without a null check of
// their own.
int typeOf(MSElementDescr const* d) { return d ? mdlElement_getType(&d->el) : 0; }

// A cell feature placed as "DQM Cell with Type" places a text (the type letter) after its cell:
// that text is neither checked against the feature nor ends a waiting chain.
constexpr int kCellPlacementDqmWithType = 5;
bool isDqmTypeText(QVLIB_SYMBOLOGYFEATURE const* feature, int elementType) {
  return feature->options.featureType == FEATURE_TYPE_Cell &&
         (elementType == MSELM_TYPE_Text || elementType == MSELM_TYPE_TextNode) &&
         feature->options.cellPlacement == kCellPlacementDqmWithType;
}
// Level 0 stands for a missing descriptor as well, so callers may pass the first child of an empty
// cell. In this file the result serves the log and the choice between two table messages, not the
// decision to cancel.
int levelOf(MSElementDescr const* d) {
  LevelId level = 0;
  if (d) mdlElement_getProperties(&level, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &d->el);
  return static_cast<int>(level);
}

// Compares the element of each descriptor itself, not its children. The sizes are compared first
// so that memcmp cannot read past the shorter element: 120 against 128 is unequal without looking
// at a byte. A missing side counts as different.
bool sameBytes(MSElementDescr const* a, MSElementDescr const* b) {
  if (!a || !b) return false;
  const int sa = mdlElement_size(&a->el), sb = mdlElement_size(&b->el);
  return sa == sb && std::memcmp(&a->el, &b->el, static_cast<size_t>(sa)) == 0;
}

// The name of the user profile comes first, and the login's user name stands in when the profile
// name is empty. It is used for the log lines about answers and rejections.
std::u16string userName() {
  return rt::fromUtf8(gSettings.currentUser.cLoginNameA[0] ? gSettings.currentUser.cLoginNameA : gSettings.login.User);
}

// Posts a warning without an alert box. The detail format receives the feature name and then the
// differences, so both formats passed in must take their arguments in that order. Null differences
// become an empty text, as happens when the element's symbology could not be read.
void postCancelled(WCharCP name, WCharCP detailFormat, WCharCP differences) {
  WChar brief[512] = {};
  rt_snwprintf(brief, 512, mainTexts::kDraftCancelled, name);
  std::u16string detail(8192, u'\0');
  rt_snwprintf(detail.data(), detail.size(), detailFormat, name, differences ? differences : u"");
  mdlOutput_messageCenter(OUTPUT_MESSAGE_Warning, brief, detail.c_str(), OUTPUT_ALERT_None);
}

// Step 2: the drafting check of an appended element. 2 with *replacement set when the feature's
// attributes were added, else 0.
int draftingCheck(CallLog& log, DgnModelRefP model, UInt32 filePos, MSElementDescrP added, MSElementDescrH replacement) {
  const int type = typeOf(added);
  if ((type == MSELM_TYPE_CellHeader || type == MSELM_TYPE_SharedCellDefinition) && added->h.firstElem)
    log(mainTexts::kAppendCell, type, levelOf(added->h.firstElem));
  // A reference, not a copy: setting it to -1 below switches off the active feature in the shared
  // settings, where chainWait reads it too.
  int& active = gSettings.dialog.draft.iActiveFeatureID;
  if (active <= 0 || !qvSymb_elmIsSupported(&added->el, false, filePos, model, false)) return 0;
  log(mainTexts::kAppendActive, type, active);
  QVLIB_SYMBOLOGYFEATURE* feature = main_getFeatureTree() ? feature_getById(main_getFeatureTree(), active) : nullptr;
  // The active id may no longer exist in the loaded tree. With id 17 active and no feature 17, the
  // id becomes -1 and the check is cleared, so the next append leaves at the test for an active
  // feature instead of searching the tree again.
  if (!feature) {
    active = -1;
    gSettings.runtime.bCheckOnWrite = 0;
    log(mainTexts::kDisablingFeature);
    return 0;
  }
  const std::u16string name = rt::fromUtf8(feature->options.name);
  log(mainTexts::kAppendActiveName, type, name.c_str());
  if (isDqmTypeText(feature, type) || !gSettings.runtime.bCheckOnWrite) return 0;

  // Two comparisons follow: first the active settings against the feature, then, if they agree,
  // the written element itself. The difference text belongs to this method and is freed after both
  // branches, so no return may be added between here and that call.
  WCharP settingsDiffs = nullptr;
  const bool settingsMatch = feature_matchActiveSettings(feature, added, filePos, model, false, nullptr, &settingsDiffs);
  bool elementMatch = false;
  const bool withAttributes = feature->options.switches.attributeOn && feature->options.switches.attributeDataOn;
  if (settingsMatch) {
    log(mainTexts::kSettingsMatch);
    // The switches are cleared on a copy so that the feature in the tree keeps its own. Attribute
    // data is attached further down, after a match, so it cannot be demanded of the element at
    // this point; the X angle is left out of the comparison as well.
    QVLIB_SYMBOLOGYDIALOG copy = feature->options;
    copy.switches.attributeOn = 0;
    copy.switches.attributeDataOn = 0;
    copy.switches.angleXOn = 0;
    QVLIB_ELEMENTSYMBOLOGY read{};
    WCharP elementDiffs = nullptr;
    // If reading fails, elementMatch stays false and the element is reported as a mismatch with no
    // difference text.
    if (qvSymb_readFromElement(added, &added->el, filePos, model, &read) == 0) {
      const char* multiScales = nullptr;
      double scale = 1.0;
      comSymb_getActiveScale(&scale, &multiScales);
      // The converted list needs a name because comSymb_match receives a pointer into it. The
      // scale is 1.0 unless UseScale is on, and the list is passed only with MultiScale on and a
      // list present.
      const std::u16string list = multiScales ? rt::fromUtf8(multiScales) : std::u16string();
      elementMatch = comSymb_match(&copy, &read, gSettings.tools.ToolsDrawingScale.UseScale ? scale : 1.0,
                                   comSymb_getGlobalErrorUors(), tools_getErrorScale(model),
                                   gSettings.tools.ToolsDrawingScale.MultiScale && multiScales ? list.c_str() : nullptr,
                                   &elementDiffs, true, nullptr, false, nullptr, model);
    }
    if (elementMatch) {
      log(mainTexts::kFeatureMatches);
    } else {
      postCancelled(name.c_str(), mainTexts::kDraftCancelledElement, elementDiffs);
      log(mainTexts::kFeatureMismatch);
    }
    qvStringDynamic_free(&elementDiffs);
  } else if (withAttributes) {
    log(mainTexts::kSettingsMismatch);
    postCancelled(name.c_str(), mainTexts::kDraftCancelledSettings, settingsDiffs);
  }
  qvStringDynamic_free(&settingsDiffs);
  // Attributes are added only when the settings match, the element matches and the feature has
  // both attribute switches on. Otherwise the result is 0 and the element stays as the host passed
  // it.
  if (!settingsMatch || !elementMatch || !withAttributes) return 0;
  log(mainTexts::kHasAttributes);
  log(mainTexts::kAddingAttributes);
  // The attributes go onto a duplicate, leaving the host's descriptor unchanged. This method owns
  // the duplicate until it is stored in *replacement, so a failed write must free it before
  // returning 0.
  MSElementDescrP copy = nullptr;
  if (mdlElmdscr_duplicate(&copy, added) != 0 || !copy) return 0;
  log(mainTexts::kDuplicated);
  if (comSymb_writeAttribsToElmDSP(&feature->options, copy, true) != 0) {
    mdlElmdscr_freeAll(&copy);
    return 0;
  }
  log(mainTexts::kAttributesAdded);
  // Drafting may ask for the check to end once a placement carried the attributes.
  if (gSettings.runtime.bClearCheckAfterAttributes) gSettings.runtime.bCheckOnWrite = 0;
  *replacement = copy;
  return ELMDSCR_WRITE_Replacement;
}

// Step 3: a waiting feature chain.
void chainWait(CallLog& log, int action, MSElementDescrP element, UInt32 filePos, DgnModelRefP model) {
  const int type = typeOf(element), level = levelOf(element);
  // Replacements and deletions do not move a chain on; they are merely logged, and table entries
  // and shared cell definitions not even that.
  if (action != ELMDSCR_WRITE_Add) {
    if (type == MSELM_TYPE_TableEntry || type == MSELM_TYPE_SharedCellDefinition) return;
    log(action == ELMDSCR_WRITE_Replace ? mainTexts::kIgnoringReplace : mainTexts::kIgnoringDelete, type, level);
    return;
  }
  if (!gSettings.runtime.bChainWait) {
    log(mainTexts::kIgnoringAppend, type, level);
    return;
  }
  log(mainTexts::kWaitActive);
  int& active = gSettings.dialog.draft.iActiveFeatureID;
  QVLIB_SYMBOLOGYFEATURE* tree = main_getFeatureTree();
  QVLIB_SYMBOLOGYFEATURE* feature = active > 0 && tree ? feature_getById(tree, active) : nullptr;
  if (!feature) return;
  // An element type the symbology code does not support neither advances nor ends the chain; the
  // wait stays on for the next append.
  if (!qvSymb_elmIsSupported(&element->el, false, filePos, model, false)) {
    log(mainTexts::kWaitUnsupported, type, level);
    gSettings.runtime.bChainWait = 1;
    return;
  }
  // An append that matches the waiting feature restarts the chain, with the id of the chain's
  // first feature handed along.
  if (feature_matchActiveSettings(feature, element, filePos, model, false, nullptr, nullptr)) {
    log(mainTexts::kRunningWait, rt::fromUtf8(feature->options.name).c_str(), gSettings.runtime.iChainFirstFeatureID);
    feature_restartChain(feature, tree, gSettings.runtime.iChainFirstFeatureID);
  } else if (isDqmTypeText(feature, type)) {
    log(mainTexts::kDqmTextIgnored);
  } else {
    log(mainTexts::kDisablingWait);
    // Clearing the active feature is what ends the wait here. bChainWait keeps its value, but
    // later appends then find no feature and return before any matching.
    active = -1;
  }
}

MainWatermarkList& activeList() {
  // One list for the whole plug-in, zero at the start, so its count is 0 until a table has been
  // read. Its address does not change, which lets other code keep the pointer.
  static MainWatermarkList list;
  return list;
}

// The valid watermarks just read become the active ones.
void takeValidTable(WatermarkValidTable const* table) {
  MainWatermarkList& list = activeList();
  // The list is emptied first so that no entry of a longer earlier table remains. Of 40 valid
  // watermarks the first 32 are kept, in table order; coveredBy relies on that order when it uses
  // the same index in both.
  list = MainWatermarkList{};
  list.count = std::min(table->count, static_cast<int>(MAIN_WATERMARKS_MAX));
  for (int i = 0; i < list.count; ++i) {
    MainActiveWatermark& w = list.entries[i];
    WatermarkInfo const& info = table->infos[i];
    w.filePos = table->filePos[i];
    w.signature = (info.checkFlags & WATERMARK_CHECK_SIGNATURE) != 0;
    w.ignoreDependencies = (info.checkFlags & WATERMARK_CHECK_NO_DEPENDENCIES) != 0;
    // At most 63 characters are copied, and the last of the 64 stays zero from the reset above, so
    // the name is terminated.
    rt_wcsncpy(w.cellName, info.cellName, sizeof w.cellName / sizeof w.cellName[0] - 1);
  }
}

// Whether the element counts for the watermark at index i of the frame's list: by the watermark's
// own switches and lists when the valid-watermark table describes it, else every element counts.
bool coveredBy(int i, MSElementDescrP element, DgnModelRefP model, bool signature) {
  if (!element) return false;
  WatermarkValidTable const* table = watermarkRead_validTable();
  // With no table entry for this index there are no switches to consult, and the element counts,
  // so a watermark is rather invalidated than kept.
  if (i >= table->count) return true;
  WatermarkInfo const& w = table->infos[i];
  UserProfile const& u = gSettings.currentUser;
  const uint16_t f = w.checkFlags;
  // The check flags apply only when the valid bit is set. Without it, metadata and references are
  // passed as false and both raster kinds as true. The excluded cells and the level lists are
  // passed either way.
  const bool valid = f & WATERMARK_CHECK_FLAGS_VALID;
  return watermarkRead_elmIsCertifiable(
      &element->el, element->h.filePos, model, valid && (f & WATERMARK_CHECK_METADATA),
      valid && (f & WATERMARK_CHECK_REFERENCES), !(valid && (f & WATERMARK_CHECK_NO_RASTER_FRAMES)),
      !(valid && (f & WATERMARK_CHECK_NO_RASTER_ATTACHMENTS)),
      rt::fromUtf8(signature ? u.cSigMarkerCellA : u.cCertMarkerCellA).c_str(),
      rt::fromUtf8(signature ? u.cSignatureCellA : u.cWatermarkCellA).c_str(), w.excludedCells, w.levelExclusions,
      w.ignoredLevels);
}

// Step 4: watermark invalidation. 1 when the user blocked the change.
int invalidateWatermarks(CallLog& log, int action, DgnModelRefP model, UInt32 filePos, MSElementDescrP newDscr,
                         MSElementDescrP oldDscr) {
  MainWatermarkList* list = mainHooks_getActiveWatermarkList();
  const int count = list ? list->count : 0;
  const bool instant = configOn(u"_QUORVEX_WATERMARKS_INSTANTINVALIDATE");
  // All three conditions are needed: instant invalidation configured, at least one active
  // watermark, and no certification under way. Leaving here also skips the re-read queued at the
  // end.
  if (!instant || count <= 0 || certify_isInProgress()) {
    log(mainTexts::kInvalidationOff, instant ? u"On" : u"Off", count,
        mainHooks_checkBlockUpdateWatermarksFromHooks() ? u"On" : u"Off");
    return 0;
  }
  log(mainTexts::kInvalidationOn, count);
  // A deletion is judged by the old descriptor, an append or a replacement by the new one.
  MSElementDescrP element = action == ELMDSCR_WRITE_Delete ? oldDscr : newDscr;
  int result = 0;
  if (element) {
    if (action == ELMDSCR_WRITE_Delete)
      log(mainTexts::kWatermarkDelete, typeOf(element), levelOf(element), static_cast<int>(filePos));
    else
      log(mainTexts::kWatermarkEvent, action == ELMDSCR_WRITE_Add ? u"append" : u"replace", typeOf(element),
          levelOf(element), static_cast<int>(filePos));
    log(mainTexts::kActiveWatermarks, count);
    const bool loggedIn = loginDialog_loggedIn();
    const std::u16string user = userName();
    bool asked = false, approved = true;
    const int type = typeOf(element);
    // The bound is taken before the loop because each rejection lowers list->count. With 3
    // watermarks, rejecting index 0 brings the count to 2, yet index 2 is still visited.
    const int listed = std::min(list->count, static_cast<int>(MAIN_WATERMARKS_MAX));
    for (int i = 0; i < listed; ++i) {
      MainActiveWatermark& w = list->entries[i];
      if (!w.filePos) continue;
      if (loggedIn) {
        UserProfile const& u = gSettings.currentUser;
        log(w.signature ? mainTexts::kSignatureFound : mainTexts::kCertificationFound, i, w.cellName,
            rt::fromUtf8(w.signature ? u.cSigMarkerCellA : u.cCertMarkerCellA).c_str(),
            rt::fromUtf8(w.signature ? u.cSignatureCellA : u.cWatermarkCellA).c_str());
      } else {
        log(mainTexts::kNoUserWatermark, i);
      }
      bool isMarker = false;
      const bool watermarkCell =
          (type == MSELM_TYPE_CellHeader || type == MSELM_TYPE_SharedCellDefinition) &&
          watermarkRead_isMarkerOrWatermark(filePos, model, &isMarker);
      if (watermarkCell) log(mainTexts::kWatermarkModified, i, static_cast<int>(filePos));
      // Stays true for changes the user may still refuse. Raster, reference and table elements
      // clear it below, and the user is then informed instead of asked.
      bool blockable = true;
      if (coveredBy(i, element, model, w.signature)) {
        log(mainTexts::kCertifiable, i);
        // A replaced dimension is examined further, since it can be rewritten without a change of
        // its own. Identical bytes do not count, and neither does a dimension with dependencies
        // when the watermark ignores them. One without dependencies, or whose dependencies matter,
        // goes on to the question.
        if (type == MSELM_TYPE_Dimension && action == ELMDSCR_WRITE_Replace) {
          if (sameBytes(newDscr, oldDscr)) {
            log(mainTexts::kDimIdentical, i);
            continue;
          }
          if (!mdlLinkage_hasDependency(&element->el)) {
            log(mainTexts::kDimNoDependencies, i);
          } else if (w.ignoreDependencies) {
            log(mainTexts::kDimDependenciesIgnored, i);
            continue;
          } else {
            log(mainTexts::kDimDependenciesCount, i);
          }
        } else if (type >= MSELM_TYPE_RasterAttachment && type <= MSELM_TYPE_RasterFrameData) {
          log(mainTexts::kRasterElement, i);
          blockable = false;
        } else if (type == MSELM_TYPE_ReferenceAttachment) {
          log(mainTexts::kReferenceElement, i);
          blockable = false;
        } else if (type == MSELM_TYPE_TableEntry) {
          // Table elements cannot be blocked on any level: the log line says so for both cases.
          log(levelOf(element) == 1 ? mainTexts::kLevelTable : mainTexts::kTableElement, i,
              static_cast<unsigned>(levelOf(element)));
          blockable = false;
        }
      } else {
        // An element outside the watermark's coverage still counts when it is a watermark or
        // marker cell replaced by one of equal size but with other bytes. Everything else that is
        // not covered moves on to the next watermark.
        if (watermarkCell && action == ELMDSCR_WRITE_Replace && oldDscr &&
            mdlElement_size(&newDscr->el) == mdlElement_size(&oldDscr->el)) {
          if (sameBytes(newDscr, oldDscr)) {
            log(mainTexts::kReplacingSame, i);
            continue;
          }
          log(mainTexts::kReplacingOther, i);
        } else {
          continue;
        }
      }
      // The question comes at the first watermark that counts and before any rejection. A blocked
      // change therefore leaves every watermark as it was, and one approval holds for all the
      // watermarks after it in this call.
      if (!asked) {
        asked = true;
        if (blockable) {
          approved = mdlDialog_openMessageBox(DIALOGID_MsgBoxFileRetry, mainTexts::kAskInvalidate,
                                              MessageBoxIconType_Warning) == ACTIONBUTTON_OK;
          log(mainTexts::kInvalidationAnswer, i, approved ? u"approved" : u"blocked", user.c_str());
          if (!approved) {
            // The change is cancelled once for the call: the write is refused and the host's
            // command queued a single time, whatever number of watermarks cover the element.
            mdlDialog_cmdNumberQueue(0, kHostCmdCancelled, nullptr, 1);
            log(mainTexts::kModificationCancelled, i);
            result = ELMDSCR_WRITE_Cancel;
            break;
          }
        } else {
          mdlDialog_openMessageBox(DIALOGID_MsgBox, mainTexts::kCannotBlock, MessageBoxIconType_Warning);
          log(mainTexts::kCouldNotCancel, i, user.c_str());
        }
      }
      log(mainTexts::kRejecting, i, static_cast<int>(w.filePos), user.c_str());
      // The rejection takes a pointer, so it gets a copy and the entry keeps its position. Only a
      // result of 0 clears the entry; after a failure it stays active and a later change can try
      // again.
      UInt32 at = w.filePos;
      if (watermark_rejectWaterMark(&at, nullptr, nullptr, nullptr, 2) == 0) {
        --list->count;
        w.filePos = 0;
        log(mainTexts::kRejected, i);
      } else {
        log(mainTexts::kRejectFailed, i);
      }
    }
  }
  log(mainTexts::kRereading);
  // The re-read is queued, not run inside the host's write callback. It is requested after a
  // cancelled change too, and brings the active list back in line with the file through
  // takeValidTable.
  mdlDialog_cmdNumberQueue(0, mainCommandNumber(kCmdFindValidWatermarks), nullptr, 1);
  return result;
}

}  // namespace

// Returns the live list, not a copy: rejections made through this pointer are what the next call
// sees. It is never null.
extern "C" QV_EXPORT MainWatermarkList* mainHooks_getActiveWatermarkList(void) { return &activeList(); }

extern "C" QV_EXPORT int mainHooks_elmDSPWritten(int action, DgnModelRefP model, UInt32 filePos, MSElementDescrP newDscr,
                                       MSElementDescrP oldDscr, MSElementDescrH replacement) {
  return rt::guarded(0, [&] {
    CallLog log;
    MSElementDescrP element = action == ELMDSCR_WRITE_Delete ? oldDscr : newDscr;
    if (log.stream && element) {
      WChar modelName[256] = {};
      mdlModelRef_getModelName(model, modelName, 255);
      WCharCP what = action == ELMDSCR_WRITE_Add       ? mainTexts::kElmAppended
                     : action == ELMDSCR_WRITE_Replace ? mainTexts::kElmReplaced
                                                       : mainTexts::kElmDeleted;
      if (typeOf(element) == 2)
        log(mainTexts::kElmCell, what, modelName, static_cast<int>(filePos), levelOf(element->h.firstElem));
      else
        log(mainTexts::kElmOther, what, modelName, static_cast<int>(filePos), typeOf(element), levelOf(element));
    }
    int result = 0;
    const int type = typeOf(element);
    if (action == ELMDSCR_WRITE_Add && newDscr) {
      // Table entries and shared cell definitions take no part in drafting or chains, but they
      // still reach the watermark step below.
      if (type == MSELM_TYPE_TableEntry || type == MSELM_TYPE_SharedCellDefinition) {
        log(mainTexts::kIgnoringAppend, type, levelOf(newDscr));
      } else {
        // The drafting check must run before the chain step: a chain that ends sets the active
        // feature to -1, and the check would then return without having looked at this element.
        result = draftingCheck(log, model, filePos, newDscr, replacement);
        chainWait(log, action, newDscr, filePos, model);
      }
    } else if (element) {
      chainWait(log, action, element, filePos, model);
    }
    // The watermark step judges the element that would really be written, so it gets the
    // replacement when drafting made one.
    if (invalidateWatermarks(log, action, model, filePos, result == ELMDSCR_WRITE_Replacement ? *replacement : newDscr,
                             oldDscr) == ELMDSCR_WRITE_Cancel) {
      // A cancelled write returns 1 instead of 2, so the replacement is no longer handed over and
      // has to be freed here.
      if (result == ELMDSCR_WRITE_Replacement) mdlElmdscr_freeAll(replacement);
      result = ELMDSCR_WRITE_Cancel;
    }
    newHisto_closeDialog();
    log(mainTexts::kHookDone);
    return result;
  });
}

// What this file hands over when the plug-in loads (mainLinks.h).
WatermarkValidTableListener mainHooks_validTableListener() { return &takeValidTable; }
