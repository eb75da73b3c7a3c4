// toolsDrawingScaleKeyins: the drawing-scale key-ins (03 19 03 00 and 03 11 1c 01..0d), the scale
// combo's list and the closing prompt of the drawing-scale panel (see toolsDrawingScale.h).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Tools/tools.h"
#include "MicroStation/Tools/toolsDrawingScale.h"
#include "MicroStation/Tools/toolsDrawingScaleText.h"
#include "host/dgn/mdlModelRef.h"
#include "host/dialog/MessageBox.h"
#include "host/dialogmgr/DialogMgr.h"
#include "host/input/InputQueue.h"
#include "platform/rt_convert.h"
#include "platform/rt_guard.h"
#include "platform/rt_number.h"
#include "qvData/dgnData.h"
#include "qvDgnFile/qvDgnFile.h"
#include "qvDialog/qvDialog.h"
#include "qvTChar/qvTChar.h"

namespace {

auto& ds() { return gSettings.tools.ToolsDrawingScale; }

// Takes the field as an array reference so that its size N is known at compile time; a bare char
// pointer does not compile here.
template <size_t N>
void setText(char (&field)[N], std::string const& text) {
  toolsDrawingScaleText::set(field, text);
}

// A null argument counts as empty. The text goes through UTF-8 and back because the shared
// trimming works on narrow text.
std::u16string trimmed(WCharCP text) {
  return rt::fromUtf8(toolsDrawingScaleText::trimmed(rt::toUtf8(text ? text : u"")));
}

std::u16string borderSheets() {
  const char* sheets = gSettings.config.cBordersheetsP;
  return rt::fromUtf8(sheets ? sheets : "");
}

// Works without an open panel too: the lookup then gives null and the update returns without
// touching the settings. What the key-in itself stored is kept and shown when a panel is next
// refreshed.
void refresh() { toolsDrawingScale_updateDialog(toolsDrawingScale_getDialog()); }

// The drawing-scale key-ins are 03 11 1c nn.
uint64_t scaleCommand(int n) { return 0x03111c0000000000ull | (uint64_t(n) << 32); }

}  // namespace

extern "C" {

QV_EXPORT void cmd_quorvex_settings_drawingscale(WCharCP) {
  rt::guarded([&] {
    if (!mdlDialog_find(TOOLSDRAWINGSCALE_DialogId, nullptr)) mdlDialog_open(nullptr, TOOLSDRAWINGSCALE_DialogId);
    // The search gets local copies of the scale and the text; of the two, just the text is written
    // back to the settings below.
    double scale = ds().ActiveScale;
    char multi[256];
    // Bounded and terminated by snprintf, so a text of more than 255 characters is cut.
    std::snprintf(multi, sizeof multi, "%s", ds().MultiScales);
    toolsDrawingScale_find(&scale, multi, borderSheets().c_str(), false, mdlModelRef_getActive());
    setText(ds().MultiScales, multi);
    return 0;
  });
}

QV_EXPORT void cmd_quorvex_tools_drawingscale_savescale(WCharCP unparsed) {
  const std::u16string argument = trimmed(unparsed);
  // An argument overrides the panel: " 25 " saves 25, while nothing or mere blanks saves the
  // active scale.
  const double scale = argument.empty() ? ds().ActiveScale : rt::parseLeadingDouble(argument);
  toolsDrawingScale_save(scale);
}

QV_EXPORT void cmd_quorvex_tools_drawingscale_deletescale(WCharCP) { toolsDrawingScale_deleteScale(); }

QV_EXPORT void cmd_quorvex_tools_drawingscale_savemultiscale(WCharCP unparsed) {
  const std::u16string argument = trimmed(unparsed);
  // The converted text is a temporary that lives until the end of this full expression, so its
  // pointer holds for the length of the call.
  toolsDrawingScale_saveMultiScale(argument.empty() ? rt::fromUtf8(ds().MultiScales).c_str() : argument.c_str());
}

QV_EXPORT void cmd_quorvex_tools_drawingscale_deletemultiscale(WCharCP) { toolsDrawingscale_deleteMultiscale(); }

QV_EXPORT void cmd_quorvex_tools_drawingscale_fromdgn(WCharCP) {
  double stored = 0;
  // A failed read or a value of zero or less clears the field to 0, which the refresh reads as
  // nothing stored; a successful read of 100 sets 100, and the refresh makes it active when the
  // design file is the source.
  ds().ScaleFromDgn = dgnData_readDrawingScaleFromDGN(&stored, mdlModelRef_getActive()) == 0 && stored > 0 ? stored : 0;
  refresh();
}

QV_EXPORT void cmd_quorvex_tools_drawingscale_fromanns(WCharCP) {
  toolsDrawingScale_getAnnotationScale(&ds().ScaleFromAnnS, mdlModelRef_getActive());
  refresh();
}

QV_EXPORT void cmd_quorvex_tools_drawingscale_fromref(WCharCP) {
  char multi[256];
  toolsDrawingScale_getMultiScaleFromDgn(multi, mdlModelRef_getActive());
  // The design's own multi-scale text is re-read along with the reference, so the refresh decides
  // on saving and deleting from the current record.
  setText(ds().MultiScalesFromDgn, multi);
  // Null in place of the text buffer: just the single scale is wanted here, unlike in the
  // multi-scale key-in below.
  toolsDrawingScale_readBorderRef(&ds().ScaleFromRef, nullptr, borderSheets().c_str(), mdlModelRef_getActive());
  refresh();
}

QV_EXPORT void cmd_quorvex_tools_drawingscale_fromcell(WCharCP) { refresh(); }

QV_EXPORT void cmd_quorvex_tools_drawingscale_multifromdgn(WCharCP) {
  char multi[256];
  toolsDrawingScale_getMultiScaleFromDgn(multi, mdlModelRef_getActive());
  setText(ds().MultiScalesFromDgn, multi);
  refresh();
}

QV_EXPORT void cmd_quorvex_tools_drawingscale_multifromref(WCharCP) {
  // Starts empty, so a reference that supplies no text is recognised by the test below.
  WChar multi[256] = u"";
  toolsDrawingScale_readBorderRef(&ds().ScaleFromRef, multi, borderSheets().c_str(), mdlModelRef_getActive());
  std::string text = rt::toUtf8(multi);
  if (text.empty()) {
    char one[64];
    // Without a list the single scale becomes the text, with two decimals more than the units
    // accuracy: accuracy 2 and scale 25 give "25.0000". A negative accuracy counts as 0, which
    // keeps the precision at 2 or more.
    std::snprintf(one, sizeof one, "%.*f", std::max(0, qvDgnFile_getUnitsAccuracy()) + 2, ds().ScaleFromRef);
    text = one;
  }
  setText(ds().MultiScalesFromRef, text);
  refresh();
}

QV_EXPORT void cmd_quorvex_tools_drawingscale_multifromcell(WCharCP) { refresh(); }

QV_EXPORT void cmd_quorvex_tools_drawingscale_expanddown(WCharCP) {
  ds().ExpandedMenu = 1;
  refresh();
}

QV_EXPORT void cmd_quorvex_tools_drawingscale_shrinkup(WCharCP) {
  // Takes effect on a stand-alone panel without multi-scales; with a multi-scale text in use the
  // refresh keeps the panel expanded.
  ds().ExpandedMenu = 0;
  refresh();
}

// The units file comes first when the configuration asks for it, and its model is returned as it
// is. An empty one is destroyed, and the list is then built from the allowed values.
QV_EXPORT ListModelP toolsDrawingScale_buildScaleListModel(void) {
  if (gSettings.config.iDrawingscaleUseDefault != 0) {
    ListModelP definitions = toolsDrawingScale_readFromUnitsFile();
    if (mdlListModel_getRowCount(definitions) > 0) return definitions;
    if (definitions) mdlListModel_destroy(definitions, true);
  }
  // Two columns: the text shown in the combo and the bare scale behind it. insertDrawingScaleRow
  // relies on both being there.
  ListModelP model = mdlListModel_create(2);
  if (!model) return nullptr;
  rt::guarded([&] {
    std::vector<std::u16string> values;
    for (auto const& member : toolsDrawingScaleText::members(toolsDrawingScaleText::allowedValues().c_str()))
      values.push_back(rt::fromUtf8(member));
    // With no allowed values configured the combo still gets one row to choose.
    if (values.empty()) values.push_back(toolsDrawingScaleTexts::kOneScale);
    int count = 0;
    for (auto const& value : values) toolsHooks_insertDrawingScaleRow(model, value.c_str(), mdlListRow_create(model), &count);
    return 0;
  });
  return model;
}

// Returns 0 whether or not a row was added, so a caller that needs to know has to compare the
// count before and after.
QV_EXPORT int toolsHooks_insertDrawingScaleRow(ListModelP model, WCharCP member, ListRowP row, int* count) {
  if (!model || !member || !row) return 0;
  WChar shown[128];
  qvTChar_snprintf(shown, 127, toolsDrawingScaleTexts::kComboRow, member);
  // Column 0 gets the formatted text as its value as well as its display text, while column 1
  // keeps the member as passed in.
  mdlListCell_setStringValue(mdlListRow_getCellAtIndex(row, 0), shown, false);
  mdlListCell_setDisplayText(mdlListRow_getCellAtIndex(row, 0), shown);
  mdlListCell_setStringValue(mdlListRow_getCellAtIndex(row, 1), member, false);
  mdlListModel_addRow(model, row);
  if (count) ++*count;
  return 0;
}

// Asks whether to keep values that differ from the border reference but are not stored in the
// design. It runs while the panel's combo is being destroyed, so saving is left to a queued
// key-in, whereas declining changes the settings directly.
QV_EXPORT int toolsDrawingScale_confirmChanges(void) {
  auto& d = ds();
  if (!d.UseScale) return 0;
  return rt::guarded<int>(0, [&] {
    // Asks for a design source with nothing stored and a reference scale that differs: active 50
    // against 25 prompts, 25 against 25 does not. The small tolerance keeps rounding noise from
    // raising the question.
    if (d.DrawingScaleSource == 0 && d.ScaleFromDgn <= 0 && d.ScaleFromRef > 0 &&
        std::fabs(d.ActiveScale - d.ScaleFromRef) > 1e-9) {
      // OK queues the save key-in without an argument, so it saves the active scale; any other
      // answer goes back to the reference's scale.
      if (qvDialog_openMessageBoxV(DIALOGID_MsgBoxOKCancel, MessageBoxIconType_Question,
                                   toolsDrawingScaleTexts::kSaveScalePrompt, d.ScaleFromRef) == ACTIONBUTTON_OK)
        mdlDialog_cmdNumberQueue(1, scaleCommand(1), nullptr, 1);
      else
        toolsDrawingScale_setScale(d.ScaleFromRef, false);
    }
    // The texts are compared character by character, so "50,100" and "50, 100" count as different.
    // This question is independent of the first, and both can come up in one closing.
    if (d.MultiScaleSource == 0 && !d.MultiScalesFromDgn[0] && d.MultiScalesFromRef[0] &&
        std::strcmp(d.MultiScales, d.MultiScalesFromRef) != 0) {
      if (qvDialog_openMessageBoxV(DIALOGID_MsgBoxOKCancel, MessageBoxIconType_Question,
                                   toolsDrawingScaleTexts::kSaveMultiPrompt,
                                   rt::fromUtf8(d.MultiScalesFromRef).c_str()) == ACTIONBUTTON_OK)
        mdlDialog_cmdNumberQueue(1, scaleCommand(3), nullptr, 1);
      else
        setText(d.MultiScales, d.MultiScalesFromRef);
    }
    return 0;
  });
}

}  // extern "C"
