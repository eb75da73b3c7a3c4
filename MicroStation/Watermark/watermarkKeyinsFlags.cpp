// watermarkKeyinsFlags: the checking-flags list of a watermark (watermarkKeyinsFlags.h).
#include "MicroStation/Watermark/watermarkKeyinsFlags.h"

#include "MicroStation/Watermark/watermarkFind.h"
#include "MicroStation/Watermark/watermarkInfoBuild.h"
#include "MicroStation/Watermark/watermarkKeyinsTexts.h"
#include "MicroStation/Watermark/watermarkPlace.h"
#include "MicroStation/Watermark/watermarkUserData.h"
#include "host/dgn/mdlModelRef.h"
#include "host/dialogmgr/DialogMgr.h"
#include "host/listmodel/ListModel.h"
#include "host/system/ValueDescr.h"
#include "platform/rt_guard.h"
#include "qvDialog/qvDialogMsgBox.h"
#include "qvListObject/qvListModel.h"
#include "qvStatus/qvStatus.h"
#include "qvString/qvStringDynamic.h"

using qv::kError;
namespace T = wmKeyinText;

namespace {

constexpr int kIconOn = 39210, kIconOff = 39209;

struct Row {
  bool value;
  char16_t const* text;
};

}  // namespace

// Produces one flat list of value and text pairs, such as "1,first text,0,second text".
// watermarkKeyinsFlags_showAt splits it again at the commas into two columns, so a row text with
// an unquoted comma would shift every field after it.
QV_EXPORT std::u16string watermarkKeyinsFlags_text(WatermarkInfo const& w) {
  auto flag = [&](unsigned bit) { return (w.checkFlags & bit) != 0; };
  auto option = [&](unsigned bit) { return (w.options & bit) != 0; };
  // Three version marks share one row and the newest wins: a record with both V60410 and V60403
  // shows only the former. With neither, the oldest text appears, with 1 or 0 according to the
  // valid bit.
  const Row version = flag(WATERMARK_CHECK_V60410)   ? Row{true, T::kFlagV60410}
                      : flag(WATERMARK_CHECK_V60403) ? Row{true, T::kFlagV60403}
                                                     : Row{flag(WATERMARK_CHECK_FLAGS_VALID), T::kFlagV40100};
  // Most bits that switch a check off are negated, so 1 means the check is made; the markers bit
  // is one of these despite its name. WATERMARK_OPT_NO_UNDISPLAYED_REFS is shown as stored. A
  // record with no bits set therefore still shows 1 in the negated rows.
  const Row rows[] = {
      version,
      {flag(WATERMARK_CHECK_SIGNATURE), T::kFlagSignature},
      {flag(WATERMARK_CHECK_TRANSIENT), T::kFlagTransient},
      {flag(WATERMARK_CHECK_TRUE_SCALE), T::kFlagTrueScale},
      {flag(WATERMARK_CHECK_REF_CLIPPING), T::kFlagRefClipping},
      {flag(WATERMARK_CHECK_ORPHAN_COUNT), T::kFlagOrphans},
      {flag(WATERMARK_CHECK_REFERENCES), T::kFlagReferences},
      {flag(WATERMARK_CHECK_METADATA), T::kFlagMetadata},
      {!flag(WATERMARK_CHECK_MARKERS), T::kFlagMarkers},
      {!flag(WATERMARK_CHECK_NO_DEPENDENCIES), T::kFlagDependencies},
      {!flag(WATERMARK_CHECK_NO_ARCHIVE), T::kFlagArchive},
      {!flag(WATERMARK_CHECK_NO_RASTER_FRAMES), T::kFlagRasterFrames},
      {!flag(WATERMARK_CHECK_NO_RASTER_ATTACHMENTS), T::kFlagRasterAttachments},
      {!option(WATERMARK_OPT_NO_FONT_NUM), T::kFlagFontNumbers},
      {option(WATERMARK_OPT_FONT_NAME), T::kFlagFontNames},
      {option(WATERMARK_OPT_DIM_HDR_ONLY), T::kFlagDimensionOnly},
      {option(WATERMARK_OPT_CLEAR_CUSTOM_STYLE_NAME), T::kFlagStyleNames},
      {option(WATERMARK_OPT_CLEAR_COORDS), T::kFlagCoordinates},
      {option(WATERMARK_OPT_CLEAR_CUSTOM_STYLE), T::kFlagStyles},
      {option(WATERMARK_OPT_CLEAR_SOLID_HOLE), T::kFlagSolidHole},
      {option(WATERMARK_OPT_CLEAR_MODTIME_DEP_LINKS), T::kFlagDependentDates},
      {option(WATERMARK_OPT_IGNORE_GEOREFS), T::kFlagGeoreferenced},
      {option(WATERMARK_OPT_NO_UNDISPLAYED_REFS), T::kFlagUndisplayed},
      {option(WATERMARK_OPT_IGNORE_CLIPPED), T::kFlagClipped},
      {option(WATERMARK_OPT_IGNORE_EXTRACTED), T::kFlagExtracted},
      {option(WATERMARK_OPT_IGNORE_HIDDEN), T::kFlagHidden},
  };
  std::u16string text;
  for (Row const& r : rows) {
    // The separator goes before each row but the first, since a trailing comma would add an empty
    // field to the list.
    if (!text.empty()) text += u',';
    text += r.value ? u"1," : u"0,";
    text += r.text;
  }
  return text;
}

extern "C" {

// Reads the record afresh from the file, turns it into text and shows that in a modal list. The
// record is released as soon as the text exists, and also when the read fails.
QV_EXPORT int watermarkKeyinsFlags_showAt(UInt32 filePos, DgnModelRefP model) {
  return rt::guarded<int>(kError, [&]() -> int {
    WatermarkInfo info{};
    if (watermark_readAtFilePos(&info, filePos, model, nullptr) != 0) {
      watermarkUserData_free(&info);
      return kError;
    }
    const std::u16string text = watermarkKeyinsFlags_text(info);
    watermarkUserData_free(&info);
    // Two columns per row: column 0 takes the 1 or 0 and column 1 the text.
    ListModelP model2 = qvListModel_createFromStringAsList(text.c_str(), nullptr, nullptr, nullptr, u",", u"\"", 2,
                                                           nullptr);
    if (!model2) return kError;
    // The value column shows an icon instead of its number.
    for (int r = 0, n = mdlListModel_getRowCount(model2); r < n; ++r)
      if (ListCellP cell = mdlListModel_getCellAtIndexes(model2, r, 0)) {
        ValueDescr v{};
        mdlListCell_getValue(cell, &v);
        // The digit has to be evaluated before the string is freed below, and before the cell's
        // text is emptied.
        const bool on = v.formatType == VALUEFORMAT_WideString && v.value.wideString && v.value.wideString[0] == u'1';
        mdlValueDescr_freeStringValue(&v);
        mdlListCell_setIcon(cell, on ? kIconOn : kIconOff, 0, nullptr);
        // Empties the text so that the digit does not appear beside the icon.
        mdlListCell_setStringValue(cell, u"", false);
      }
    WCharP selection = nullptr;
    // The list is for viewing only: the selection is just freed, and OK and Cancel both lead to 0.
    // The list model is used by the box and so is destroyed only after it returns.
    qvDialogMsgBox_listBoxSelectOKCancel(&selection, u",", u"\"", &model2, nullptr, T::kFlagsMessage, T::kFlagsTitle,
                                         nullptr, nullptr, nullptr, 0, false, nullptr, -1, 0);
    qvStringDynamic_free(&selection);
    mdlListModel_destroy(model2, true);
    return 0;
  });
}

QV_EXPORT void watermarkDialog_showFlags(void) {
  // Does nothing unless the watermark dialog is open and holds a watermark; a file position of 0
  // means it has none.
  if (!mdlDialog_find(WATERMARK_DIALOG_ID, nullptr) || !gWatermarkDialog.filePos) return;
  // A dialog record without a model is looked up in the active model.
  watermarkKeyinsFlags_showAt(gWatermarkDialog.filePos,
                              gWatermarkDialog.model ? gWatermarkDialog.model : mdlModelRef_getActive());
}

QV_EXPORT void cmd_quorvex_watermark_viewflags(WCharCP) { watermarkDialog_showFlags(); }

}  // extern "C"
