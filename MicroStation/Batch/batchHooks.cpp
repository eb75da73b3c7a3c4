// batchHooks: the hooks of the report dialog's batch pages (see batchUtility.h): the tab item's
// page change, and the page items whose value change reformats the utility value or takes a
// search or replacement symbology from the dialog, a located element or a picked feature.
#include <cstdio>
#include <string>

#include "MicroStation/Batch/batchFormat.h"
#include "MicroStation/Batch/batchTexts.h"
#include "MicroStation/Batch/batchUtility.h"
#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Features/tree/feature.h"
#include "MicroStation/Features/descriptions/featureDefine.h"
#include "MicroStation/Features/descriptions/featureDesc.h"
#include "MicroStation/Features/tree/featureTable.h"
#include "MicroStation/Reports/reportDialog.h"
#include "MicroStation/Tools/toolsDrawingScale.h"
#include "MicroStation/Tools/toolsDrawingScaleText.h"
#include "MicroStation/Tools/toolsFilter.h"
#include "MicroStation/Tools/toolsLocate.h"
#include "errorMsg/errorMsg.h"
#include "host/dialog/MessageBox.h"
#include "platform/rt_convert.h"
#include "platform/rt_guard.h"
#include "platform/rt_number.h"
#include "qvDgnFile/qvDgnFile.h"
#include "qvStatus/qvStatus.h"

namespace {

namespace T = utilityTexts;
using batchFormat::format;

auto& commands() { return gSettings.dialog.batchProcess.commands; }

// The record a match item sets, and the name field of its picked feature.
struct MatchTarget {
  QVLIB_SYMBOLOGYFEATURE* record;
  char* featureName;
  size_t featureNameSize;
  int action;
};

MatchTarget targetOf(int itemId) {
  auto& c = commands();
  if (itemId == T::kSearchMatchItem)
    return {batch_searchRecord(), c.cSearchFeatureNameA, sizeof c.cSearchFeatureNameA, c.iSearchForAction};
  return {batch_replaceRecord(), c.cReplaceFeatureNameA, sizeof c.cReplaceFeatureNameA, c.iReplaceWithAction};
}

std::u16string symbologyOf(QVLIB_SYMBOLOGYFEATURE const& record) {
  WChar text[FEATURETEXT_SHORT_SIZE] = {};
  featureText_getSymbologyDescription(text, &record, false, false);
  return text;
}

// The located element's symbology taken into the record it was asked for, and shown.
int takeLocated(QVLIB_SYMBOLOGYDIALOG* options, QVLIB_ELEMENTSYMBOLOGY const* symbology, UInt32, DgnModelRefP) {
  if (!options || !symbology) return qv::kError;
  const int status = featureDefine_dialogFromSymbology(options, symbology);
  for (QVLIB_SYMBOLOGYFEATURE* record : {batch_searchRecord(), batch_replaceRecord()}) {
    if (&record->options != options) continue;
    errorMsg_logMessage(format(T::kMatchedSymbology, symbologyOf(*record)).c_str(), DIALOGID_MsgBox,
                        MessageBoxIconType_Information, true);
  }
  reportDialog_update();
  return status;
}

// The feature the user picks: its options into the record, its name into the page's field.
void takePicked(MatchTarget const& target) {
  const int type = target.action == 1 ? FEATURE_TYPE_Cell : FEATURE_TYPE_Text;
  int32_t types = static_cast<int32_t>(feature_buildFeatureTypeMask(type, gSettings.config.bCheckShapesaslinear != 0));
  if (toolsFeature_selectFeature(nullptr, T::kSelectFeature, true, false, true, 0, nullptr, &types, nullptr, nullptr,
                                 false, false, false, nullptr) != 0)
    return;
  FEATURE_MODEL_SETTINGS* settings = featureModel_getSettings();
  QVLIB_SYMBOLOGYFEATURE* picked = settings ? toolsFeature_getNextSelected(nullptr, settings->loadedTree) : nullptr;
  if (!picked) return;
  target.record->options = picked->options;
  WChar name[FEATURE_FULLNAME_MAX + 1] = {};
  feature_buildFullPathNameN(name, picked, true, false, FEATURE_FULLNAME_MAX);
  std::snprintf(target.featureName, target.featureNameSize, "%s", rt::toUtf8(name).c_str());
}

// The utility value in its one form: a scale with the file's decimals plus two, a multi-scale
// list limited to the allowed scales. A value that is no number is left for the check to refuse.
void reformatValue() {
  auto& c = commands();
  if (c.iCommandType == 0) {
    double scale = 0;
    if (!rt::parseDouble(c.cCommandFileA, scale)) return;
    std::snprintf(c.cCommandFileA, sizeof c.cCommandFileA, "%.*f", qvDgnFile_getNumDecPlaces() + 2, scale);
  } else if (c.iCommandType == 2) {
    // The list keeps its own first scale: no scale of the active design is added to it.
    double first = 0;
    const std::string text = c.cCommandFileA;
    if (!rt::parseDouble(text.substr(0, text.find_first_of(",; ")).c_str(), first) || first <= 0) return;
    toolsDrawingScale_formatMultiscales(c.cCommandFileA, first, 0, true, toolsDrawingScaleText::allowedValues().c_str());
  }
}

void updateItem(int itemId) {
  if (itemId == T::kValueItem && batch_activePage() == T::kUtilityPage) {
    reformatValue();
  } else if (itemId == T::kSearchMatchItem || itemId == T::kReplaceMatchItem) {
    const MatchTarget target = targetOf(itemId);
    const int match = itemId == T::kSearchMatchItem ? commands().iSearchForMatch : commands().iReplaceWithMatch;
    if (match == 3)
      (void)reportDialog_setSymbology(&target.record->options);  // cancelled: the options stay
    else if (match == 1) toolsLocate_selectOneElm(&takeLocated, &target.record->options, 0);
    else if (match == 2) takePicked(target);
  } else if (itemId == T::kCommandTypeItem) {
    commands().cCommandFileA[0] = 0;
  }
  reportDialog_update();
}

}  // namespace

extern "C" {

QV_EXPORT void batchHooks_generic(DialogItemMessage* dim) {
  if (!dim || !dim->dialogItemP) return;
  dim->msgUnderstood = true;
  rt::guarded([&] {
    switch (dim->messageType) {
      case DITEM_MESSAGE_BUTTON:
        // The pages' two action buttons queue the same process key-in: Preview asks it to
        // preview, Run to run.
        if (dim->dialogItemP->id == T::kPreviewItem || dim->dialogItemP->id == T::kRunItem)
          batch_requestPreview(dim->dialogItemP->id == T::kPreviewItem);
        break;
      case DITEM_MESSAGE_STATECHANGED:
        if (dim->u.stateChanged.reallyChanged || batch_activePage() != T::kUtilityPage) {
          updateItem(dim->dialogItemP->id);
          mdlDialog_itemsSynch(dim->db);
        }
        break;
      default: dim->msgUnderstood = false; break;
    }
    return 0;
  });
}

QV_EXPORT void batchHooks_tabPage(DialogItemMessage* dim) {
  if (!dim || !dim->dialogItemP) return;
  dim->msgUnderstood = true;
  rt::guarded([&] {
    if (dim->messageType != DITEM_MESSAGE_STATECHANGED) {
      dim->msgUnderstood = false;
      return 0;
    }
    if (!dim->u.stateChanged.reallyChanged) return 0;
    auto& r = gSettings.dialog.report;
    reportDialog_resize(dim->db, r.iLastDialogWidth, r.iLastDialogHeight);
    reportDialog_update();
    // The page shown, as the tab item's value (its index) that the report dialog's pages follow.
    ValueDescr value{};
    if (mdlDialog_rItemValueGet(dim->dialogItemP->rawItemP, &value) == 0 && value.formatType == VALUEFORMAT_Long)
      gSettings.dialog.batchProcess.iLastTabPage = int32_t(value.value.sLong);
    return 0;
  });
}

}  // extern "C"
