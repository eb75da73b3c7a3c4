// fteRecorder: the key-in recorder (fteRecorder.h).
//
// The host hands a key-in to the recorder twice over if both hooks took it: a parsed key-in
// passes the key-in pre-processor when it runs and reaches the input monitor when it is taken
// from the queue. The pre-processor records parsed key-ins (typed or queued); the monitor records
// what never passes it: literal key-ins (text typed into the active command), data points, resets
// and commands. Lines are recorded only while recording: the script's own key-ins that run sends,
// and what runs before the stop command queued after it, are not recorded again.
#include "MicroStation/FTE/fteRecorder.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Dialog/dialog.h"
#include "MicroStation/Dialog/featureListBox.h"
#include "MicroStation/Draft/draft.h"
#include "MicroStation/FTE/fteDialog.h"
#include "MicroStation/FTE/ftePickers.h"
#include "MicroStation/FTE/ftePickersTexts.h"
#include "MicroStation/Features/descriptions/featureKeyin.h"
#include "MicroStation/Features/tree/featureTable.h"
#include "MicroStation/Tools/toolsSmall.h"
#include "host/dgn/mdlModelRef.h"
#include "host/events/HostEvents.h"
#include "host/input/InputQueue.h"
#include "host/input/Keyins.h"
#include "host/system/ValueDescr.h"
#include "host/units/mdlUnits.h"
#include "platform/rt_convert.h"

namespace {

constexpr int kMonitorPriority = 0;
// Key-ins the host sends for a literal "place text" (their source): never recorded.
constexpr int kSourcePlaceTextLiteral = 400;
constexpr size_t kScriptMaxChars = sizeof(QVLIB_SYMBOLOGYDIALOG::keyinScript) - 1;
constexpr size_t kFullKeyinChars = 1024;

int& keyinTools() { return gSettings.dialog.feature.keyin.iKeyinTools; }

void queueStop() { mdlDialog_cmdNumberQueue(false, FTERECORDER_CMD_Stop, nullptr, false); }

bool containsNoCase(std::u16string_view text, std::u16string_view part) {
  auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; };
  auto it = std::search(text.begin(), text.end(), part.begin(), part.end(),
                        [&](char16_t a, char16_t b) { return lower(a) == lower(b); });
  return it != text.end();
}

// The recorder's own key-ins and the host's window and message key-ins are never recorded.
bool excluded(std::u16string_view keyin) {
  return containsNoCase(keyin, fteText::kRecorderOwnKeyins) ||
         keyin.find(fteText::kRecordNeverWindowMove) != std::u16string_view::npos ||
         keyin.find(fteText::kRecordNeverDmsg) != std::u16string_view::npos;
}

std::u16string format(WCharCP pattern, WCharCP text, int number) {
  std::u16string out;
  for (WCharCP p = pattern; *p; ++p) {
    if (p[0] == u'%' && p[1] == u's') {
      out += text;
      ++p;
    } else if (p[0] == u'%' && p[1] == u'd') {
      for (char c : std::to_string(number)) out += char16_t(c);
      ++p;
    } else {
      out += *p;
    }
  }
  return out;
}

// The line of a data point: its coordinates when they are recorded ("x,y,z" in 3D, "x,y" and
// an empty z in 2D: the point text without its first two blanks), and the view number from 1.
std::u16string pointLine(InputQueueEntry const& e) {
  const int view = e.view + 1;
  if (!gSettings.dialog.feature.keyin.bGetCoords) return format(fteText::kRecordPointOnly, u"", view);
  WChar text[256] = u"";
  mdlString_fromPoint(text, 256, &e.point);
  std::u16string point = text;
  for (int removed = 0; removed < 2;) {
    size_t blank = point.find(u' ');
    if (blank == std::u16string::npos) break;
    point.erase(blank, 1);
    ++removed;
  }
  const bool is3d = mdlModelRef_is3D(mdlModelRef_getActive());
  return format(is3d ? fteText::kRecordPoint3d : fteText::kRecordPoint2d, point.c_str(), view);
}

// Shows the script in the option dialog with the cursor at its end; a script the dialog shows
// already keeps its cursor and highlight (the line walk).
void showScript(MSDialogP options, QVLIB_SYMBOLOGYDIALOG const& buffer) {
  std::u16string script(buffer.keyinScript, buffer.keyinScript + std::strlen(buffer.keyinScript));
  const int index = mdlDialog_itemIndexGet(options, RTYPE_MultilineText, DIALOGITEM_EditorMLText, 0);
  if (index < 0) return;
  ValueDescr shown{};
  bool same = false;
  if (mdlDialog_itemGetValue(&shown, options, index) == 0) {
    same = shown.formatType == VALUEFORMAT_WideString && shown.value.wideString && script == shown.value.wideString;
    mdlValueDescr_freeStringValue(&shown);
  }
  if (same) return;
  feature_setMLText(options, script.c_str());
  DialogItem* text = mdlDialog_itemGetByIndex(options, index);
  if (text) mdlDialog_mlTextSetSelection(text->rawItemP, int(script.size()), int(script.size()));
}

// Moves the option dialog's script cursor one line down (step 1) or up (-1), within the script's
// lines, and highlights that line.
void moveLine(int step) {
  QVLIB_SYMBOLOGYDIALOG const& buffer = *fteDialog_getSymbologyDialog();
  MSDialogP options = fteDialog_getFeatureOptions(nullptr);
  DialogItem* item =
      options ? mdlDialog_itemGetByTypeAndId(options, RTYPE_MultilineText, DIALOGITEM_EditorMLText, 0) : nullptr;
  if (!buffer.keyinScript[0] || !item) return;
  const std::string script = buffer.keyinScript;
  std::vector<size_t> starts{0};
  for (size_t i = 0; i + 1 < script.size(); ++i)
    if (script[i] == '\n') starts.push_back(i + 1);
  int cursor = 0;
  mdlDialog_mlTextGetSelection(item->rawItemP, nullptr, nullptr, &cursor);
  int line = mdlDialog_mlTextLineOfChar(item->rawItemP, cursor);
  if (line < 0) line = int(starts.size()) - 1;
  line = std::clamp(line + step, 0, int(starts.size()) - 1);
  size_t end = script.find('\n', starts[size_t(line)]);
  if (end == std::string::npos) end = script.size();
  mdlDialog_mlTextSetSelection(item->rawItemP, int(starts[size_t(line)]), int(end));
}

void removeHooks() {
  mdlSystem_setFunction(SYSTEM_KEYIN_PREPROCESS, nullptr);
  mdlInput_setMonitorFunction(kMonitorPriority, nullptr);
}

}  // namespace

extern "C" {

QV_EXPORT int fte_keyinRecordMonitorFunction(int queueElementType, void const* queueElement) {
  auto const* e = static_cast<InputQueueEntry const*>(queueElement);
  if (!e || e->source == kSourcePlaceTextLiteral || keyinTools() != FTERECORDER_Recording) return 0;
  std::u16string line;
  switch (queueElementType) {
    case INPUTQ_ELEMENT_Keyin:
      if (e->kind != INPUTQ_KIND_Keyin || !e->literal || !e->keyin) return 0;  // parsed ones: the pre-processor
      line = e->keyin;
      break;
    case INPUTQ_ELEMENT_DataPoint:
      line = pointLine(*e);
      break;
    case INPUTQ_ELEMENT_Reset:
      line = fteText::kRecordReset;
      break;
    case INPUTQ_ELEMENT_Command: {
      WChar full[kFullKeyinChars] = u"";
      if (mdlParse_reconstructFullKeyin(full, int(kFullKeyinChars), e) != 0) return 0;
      line = full;
      break;
    }
    default:
      return 0;
  }
  fte_processUserString(line.c_str());
  return 0;
}

QV_EXPORT int fte_processUserString(WCharCP text) {
  if (!text || !*text || keyinTools() != FTERECORDER_Recording || excluded(text)) return 0;
  MSDialogP options = fteDialog_getFeatureOptions(nullptr);
  if (!options) {
    queueStop();
    return 0;
  }
  QVLIB_SYMBOLOGYDIALOG& buffer = *fteDialog_getSymbologyDialog();
  std::string line = rt::toLocale(text);
  line += rt::toLocale(fteText::kRecordLineEnd);
  // A line that no longer fits is left out whole: a cut key-in would run as another command.
  if (std::strlen(buffer.keyinScript) + line.size() > kScriptMaxChars) return 0;
  std::strcat(buffer.keyinScript, line.c_str());
  showScript(options, buffer);
  return 0;
}

QV_EXPORT void cmd_quorvex_edit_keyin_start(WCharCP) {
  if (!tools_allowFeatureEdit()) {
    queueStop();
    return;
  }
  keyinTools() = FTERECORDER_Recording;
  mdlSystem_setFunction(SYSTEM_KEYIN_PREPROCESS, reinterpret_cast<SystemFunc>(&fte_processUserString));
  mdlInput_setMonitorFunction(kMonitorPriority, &fte_keyinRecordMonitorFunction);
}

QV_EXPORT void cmd_quorvex_edit_keyin_run(WCharCP) {
  if (!tools_allowFeatureEdit()) return;
  keyinTools() = FTERECORDER_Running;
  QVLIB_SYMBOLOGYDIALOG const& buffer = *fteDialog_getSymbologyDialog();
  if (buffer.keyinScript[0]) {
    int kind = 0;
    QVLIB_SYMBOLOGYFEATURE* selected =
        featureListBox_getSelectedFeature(dialog_getFTEorDraftListBox(&kind), featureModel_getSettings()->loadedTree);
    std::u16string script(buffer.keyinScript, buffer.keyinScript + std::strlen(buffer.keyinScript));
    draft_callFeatureKeyin(script.c_str(), selected ? selected->id : -1);
  }
  queueStop();
}

QV_EXPORT void cmd_quorvex_edit_keyin_next(WCharCP) {
  if (!tools_allowFeatureEdit()) return;
  keyinTools() = FTERECORDER_NextLine;
  moveLine(1);
  queueStop();
}

QV_EXPORT void cmd_quorvex_edit_keyin_previous(WCharCP) {
  if (!tools_allowFeatureEdit()) return;
  keyinTools() = FTERECORDER_PreviousLine;
  moveLine(-1);
  queueStop();
}

QV_EXPORT void cmd_quorvex_edit_keyin_stop(WCharCP) {
  keyinTools() = FTERECORDER_Stopped;
  if (!tools_allowFeatureEdit()) return;
  removeHooks();
  MSDialogP options = fteDialog_getFeatureOptions(nullptr);
  if (!options) return;
  QVLIB_SYMBOLOGYDIALOG& buffer = *fteDialog_getSymbologyDialog();
  if (buffer.keyinScript[0]) {
    showScript(options, buffer);
    std::u16string script(buffer.keyinScript, buffer.keyinScript + std::strlen(buffer.keyinScript));
    featureKeyin_getDialogFromKeyin(&buffer, script.c_str(), gSettings.config.bCheckShapesaslinear != 0, false, false,
                                    nullptr, nullptr);
    fteDialog_saveChanges();
  }
  fteDialog_updateItems(options, false);
}

}  // extern "C"
