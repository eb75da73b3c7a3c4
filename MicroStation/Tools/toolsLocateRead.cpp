// toolsLocateRead: picking one element and copying some of its attributes (tags, item types,
// user data) into the feature being edited (see toolsLocate.h).
//
// State: the callback to run on the picked element and the options block it writes into, kept
// from toolsLocate_selectOneElm until the pick (host thread only).
#include <cstdio>
#include <cstring>
#include <memory>

#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Features/match/comSymbMatch.h"
#include "MicroStation/Features/match/comSymbRules.h"
#include "MicroStation/Features/descriptions/featureDefine.h"
#include "MicroStation/Features/tree/featureTable.h"
#include "MicroStation/Features/symbology/qvSymbRead.h"
#include "MicroStation/Tools/tools.h"
#include "MicroStation/Tools/toolsLocate.h"
#include "MicroStation/Tools/toolsServices.h"
#include "host/dgn/mdlElement.h"
#include "host/text/HostStrings.h"
#include "host/input/CommandState.h"
#include "host/input/InputQueue.h"
#include "host/input/ModifyCommand.h"
#include "host/output/MessageCenter.h"
#include "platform/rt_convert.h"
#include "platform/rt_guard.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

namespace {

// The options block is borrowed, not owned: it must stay alive until the pick, and as long as the
// command can be restarted, because restartReader passes the same pointer on again.
struct OneElementReader {
  ToolsReadOneFunc callback = nullptr;
  QVLIB_SYMBOLOGYDIALOG* options = nullptr;
  int commandMessage = 0;
};
OneElementReader gReader;

// The editor's pages for tags and item types.
constexpr uint64_t kEditorTagsPage = 0x0310220000000000ull;
constexpr uint64_t kEditorItemTypesPage = 0x03102d0500000000ull;
constexpr int kReadMessage = 27;
constexpr int kPromptPick = 100;

// Registers the stored request once more. Without a callback there is nothing to repeat, so it
// does nothing.
void restartReader() {
  if (gReader.callback) toolsLocate_selectOneElm(gReader.callback, gReader.options, gReader.commandMessage);
}

// Adapts the accept step to the modify command, which takes a function without a result; the
// status is dropped here.
void acceptOne() { toolsLocate_acceptOneElement(); }

template <size_t N>
void copyText(char (&to)[N], const char* from, size_t max = N - 1) {
  // The length is capped by both max and the target size, and the text is always terminated. With
  // max 511, a 256-byte target keeps 255 characters and a larger one at most 511. Passing the
  // source as an argument keeps percent signs in it literal.
  std::snprintf(to, N, "%.*s", int(max < N - 1 ? max : N - 1), from);
}

// Reports the problem and then queues the editor page on which the attribute can be set.
void warn(WCharCP brief, WCharCP detail, uint64_t page) {
  mdlOutput_messageCenter(OUTPUT_MESSAGE_Warning, brief, detail, OUTPUT_ALERT_None);
  mdlDialog_cmdNumberQueue(0, page, nullptr, 1);
}

}  // namespace

extern "C" {

QV_EXPORT bool toolsLocate_selectOneElm(ToolsReadOneFunc callback, QVLIB_SYMBOLOGYDIALOG* featureOptions, int commandMessage) {
  // Stored before the command starts, because the restart and accept functions take what they need
  // from here. A second request replaces the first.
  gReader = {callback, featureOptions, commandMessage};
  mdlState_startModifyCommand(&restartReader, &acceptOne, commandMessage, kPromptPick);
  mdlLocate_init();
  toolsLocate_setScanSearch(true, true);
  return true;
}

// Returns kError when there is no current element or it cannot be read, 0 when the element is
// unsupported or not selectable or no callback is set, and otherwise the callback's result.
QV_EXPORT int toolsLocate_acceptOneElement(void) {
  return rt::guarded<int>(kError, [&] {
    DgnModelRefP model = nullptr;
    const UInt32 pos = mdlElement_getFilePos(FILEPOS_CURRENT, &model);
    MSElement el{};
    int result = kError;
    if (pos && mdlElement_read(&el, model, pos) == 0) {
      result = 0;
      if (qvSymb_elmIsSupported(&el, false, pos, model, false) && comSymb_elmIsSelectable(&el) && gReader.callback) {
        auto symbology = std::make_unique<QVLIB_ELEMENTSYMBOLOGY>();
        qvSymb_readFromElement(nullptr, &el, pos, model, symbology.get());
        // Keeps the low byte only: a callback result of -1 would arrive as 255, and 256 as 0.
        result = gReader.callback(gReader.options, symbology.get(), pos, model) & 0xff;
      }
    }
    // Ends the tool after one pick, whether or not the element could be used; the locate tools
    // stay active instead.
    mdlState_startDefaultCommand();
    return result;
  });
}

// The result is 0 even for null options, when no command is started. It says nothing about the
// tags, which are copied later, at the pick.
QV_EXPORT int toolsLocate_readTags(QVLIB_SYMBOLOGYDIALOG* featureOptions) {
  if (featureOptions) toolsLocate_selectOneElm(&toolsLocate_copyTags, featureOptions, kReadMessage);
  return 0;
}
QV_EXPORT int toolsLocate_readItemTypes(QVLIB_SYMBOLOGYDIALOG* featureOptions) {
  if (featureOptions) toolsLocate_selectOneElm(&toolsLocate_copyItemTypes, featureOptions, kReadMessage);
  return 0;
}
QV_EXPORT int toolsLocate_readUserDataAttribute(QVLIB_SYMBOLOGYDIALOG* featureOptions) {
  if (featureOptions) toolsLocate_selectOneElm(&toolsLocate_copyUserData, featureOptions, kReadMessage);
  return 0;
}

QV_EXPORT int toolsLocate_copyTags(QVLIB_SYMBOLOGYDIALOG* options, QVLIB_ELEMENTSYMBOLOGY const* symbology, UInt32,
                         DgnModelRefP model) {
  // With tag checking switched off this fails silently, before the warning and without opening the
  // editor page.
  if (!options || !symbology || !gSettings.config.bCheckAttachedTags) return kError;
  return rt::guarded<int>(kError, [&] {
    if (symbology->tagSetCount <= 0) {
      warn(toolsLocateTexts::kNotTagged, toolsLocateTexts::kNotTaggedDetail, kEditorTagsPage);
      return kError;
    }
    // Each switch guards its own field, so an attribute that is switched off keeps the value the
    // feature already had.
    auto const& sw = options->switches;
    QVLIB_ELEMENTSYMBOLOGY& to = options->symbology;
    if (sw.tagCountOn) {
      to.tagSetCount = symbology->tagSetCount;
      to.tagSetCountOperator = 2;
    }
    if (sw.tagSetsOn) copyText(to.tagSetNames, symbology->tagSetNames);
    if (sw.tagsOn) copyText(to.tagNames, symbology->tagNames);
    if (sw.tagSymbologyOn) {
      // The tags' symbology is a key-in: the feature it matches is named by its full path.
      to.tagSymbology[0] = 0;
      auto keyin = std::make_unique<QVLIB_ELEMENTSYMBOLOGY>();
      const WString script(symbology->tagSymbology, HOST_CHARENCODING_Locale);
      QVLIB_SYMBOLOGYFEATURE* tree = featureModel_getSettings()->loadedTree;
      if (tree && featureDefine_symbologyFromKeyin(keyin.get(), script.c_str(), FEATURE_TYPE_Text,
                                                   gSettings.config.bCheckShapesaslinear != 0) == 0) {
        auto const& ds = gSettings.tools.ToolsDrawingScale;
        // Ranges are always allowed in this search and multiple scales are not, unlike in
        // toolsLocate_processElement, which takes both from the mode and the settings.
        if (QVLIB_SYMBOLOGYFEATURE* match = qvSymb_findMatchingFeatureExt(
                tree, keyin.get(), true, ds.UseScale != 0, ds.ActiveScale, gSettings.config.dMaxErrorUors,
                tools_getErrorScale(model), false, nullptr, model))
          feature_buildFullPathNameAN(to.tagSymbology, match, true, false, sizeof to.tagSymbology);
      }
    }
    if (sw.tagValuesOn) copyText(to.tagValues, symbology->tagValues, 511);
    toolsServices_commitChange(featureModel_getSettings()->loadedTree);
    return 0;
  });
}

QV_EXPORT int toolsLocate_copyItemTypes(QVLIB_SYMBOLOGYDIALOG* options, QVLIB_ELEMENTSYMBOLOGY const* symbology, UInt32,
                              DgnModelRefP) {
  if (!options || !symbology || !gSettings.config.bCheckItemtypes) return kError;
  if (symbology->itemTypeCount <= 0) {
    warn(toolsLocateTexts::kNoItemTypes, toolsLocateTexts::kNoItemTypesDetail, kEditorItemTypesPage);
    return kError;
  }
  // One switch covers both the count and the names, and it lies in the symbology, not among the
  // switches. The change is committed below even when it is off.
  if (options->symbology.itemValuesOn) {
    options->symbology.itemTypeCount = symbology->itemTypeCount;
    copyText(options->symbology.itemTypes, symbology->itemTypes);
  }
  toolsServices_commitChange(featureModel_getSettings()->loadedTree);
  return 0;
}

QV_EXPORT int toolsLocate_copyUserData(QVLIB_SYMBOLOGYDIALOG* options, QVLIB_ELEMENTSYMBOLOGY const* symbology, UInt32,
                             DgnModelRefP) {
  if (!options || !symbology) return kError;
  QVLIB_ELEMENTSYMBOLOGY& to = options->symbology;
  if (options->switches.attributeOn) to.attributeId = symbology->attributeId;
  if (options->switches.attributeDataOn) {
    // A negative length is treated as no data, which keeps the size passed to memcpy from turning
    // into a huge unsigned number.
    const int length = symbology->attributeLength < 0 ? 0 : symbology->attributeLength;
    // Data of 255 bytes and more are kept as their first 255 bytes, entry type 2.
    const int kept = length < TOOLSLOCATE_UserDataMax ? length : TOOLSLOCATE_UserDataMax;
    // Clears the whole buffer first, so bytes of longer, earlier data cannot remain behind the new
    // data.
    std::memset(to.attributeData, 0, sizeof to.attributeData);
    std::memcpy(to.attributeData, symbology->attributeData, size_t(kept));
    to.attributeLength = kept;
    // The original length decides, not the kept one: 254 bytes give 0, while 255 and 300 both keep
    // 255 bytes and give 2.
    to.attributeMatchMode = length < TOOLSLOCATE_UserDataMax ? 0 : 2;
  }
  toolsServices_commitChange(featureModel_getSettings()->loadedTree);
  return 0;
}

}  // extern "C"
