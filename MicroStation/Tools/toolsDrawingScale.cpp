// toolsDrawingScale: finding, choosing, storing, formatting and publishing the drawing scale.
#include "MicroStation/Tools/toolsDrawingScale.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "MicroStation/Common/handOver.h"
#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Tools/tools.h"
#include "MicroStation/Tools/toolsDrawingScaleText.h"
#include "host/config/mdlSystemCfgVar.h"
#include "host/dgn/DgnModel.h"
#include "host/dgn/mdlModelRef.h"
#include "host/dgn/mdlReference.h"
#include "host/dialog/MessageBox.h"
#include "host/dialogmgr/DialogMgr.h"
#include "host/input/InputQueue.h"
#include "host/units/ScaleDefinitions.h"
#include "platform/rt_convert.h"
#include "platform/rt_guard.h"
#include "platform/rt_number.h"
#include "qvConfig/qvConfig.h"
#include "qvData/dgnData.h"
#include "qvDgnFile/qvDgnFile.h"
#include "qvDialog/qvDialog.h"
#include "qvFile/qvTextFile.h"
#include "qvListObject/qvListModel.h"
#include "qvString/qvStringAsList.h"
#include "qvTChar/qvTChar.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

namespace {

// This is a reference into the global settings, so a write through it is seen at once by the other
// functions here, which all share this one state.
auto& ds() { return gSettings.tools.ToolsDrawingScale; }

// Returned by reference so that the setter can assign to it. It stays null until a builder is
// handed over, and rebuildConformScaleList does nothing while it is null.
ToolsActiveScaleListBuilder& activeScaleListBuilder() {
  static ToolsActiveScaleListBuilder builder = nullptr;
  return builder;
}

using toolsDrawingScaleText::allowedValues;
using toolsDrawingScaleText::members;
using toolsDrawingScaleText::trimmed;

// Taking the field as an array reference lets its size be deduced, so a plain char pointer is
// refused at compile time.
template <size_t N>
void setText(char (&field)[N], std::string const& text) {
  toolsDrawingScaleText::set(field, text);
}

// The digits after the first '.' of a number text (at most 15 characters counted).
int fractionLength(std::string const& text) {
  // Trailing zeros count as digits: "1.250" gives 3 and "12" gives 0. Counting stops at the first
  // character that is not a digit.
  size_t dot = text.find('.');
  if (dot == std::string::npos) return 0;
  size_t n = 0;
  while (dot + 1 + n < text.size() && n < 15 && std::isdigit(static_cast<unsigned char>(text[dot + 1 + n]))) ++n;
  return static_cast<int>(n);
}

std::string printed(double value, int decimals) { return rt::formatFixed(value, decimals); }

// The value texts of the scale combo box rows (column 1, else column 0).
std::vector<std::string> comboValues() {
  // Rows whose text cannot be read are skipped, so the result can be shorter than the list. A list
  // with several columns holds its names in column 0 and its numbers in column 1, as
  // readFromUnitsFile builds it.
  std::vector<std::string> out;
  ListModelP model = toolsDrawingScale_getScaleListModel();
  for (int row = 0, n = mdlListModel_getRowCount(model); row < n; ++row) {
    int column = mdlListModel_getColumnCount(model) > 1 ? 1 : 0;
    WCharCP text = nullptr;
    if (mdlListCell_getStringValue(mdlListModel_getCellAtIndexes(model, row, column), &text) == 0 && text)
      out.push_back(trimmed(rt::toUtf8(text)));
  }
  return out;
}

// The tolerance is inclusive. An empty list matches nothing, so a caller for whom an empty list
// means "no restriction" has to test for that itself.
bool equalsOneOf(double value, std::vector<std::string> const& list, double tolerance) {
  for (auto const& m : list)
    if (std::fabs(rt::parseLeadingDouble(m) - value) <= tolerance) return true;
  return false;
}

// A negative accuracy is raised to 0, so setScale, which adds 2 to this, prints at least two
// decimals.
int fileDecimals() { return std::max(0, qvDgnFile_getUnitsAccuracy()); }

void refreshDialog() {
  if (MSDialogP db = mdlDialog_find(TOOLSDRAWINGSCALE_DialogId, nullptr)) mdlDialog_itemsSynch(db);
}

// The Conform dialog's active-scale combo gets a new list for the scale now in force.
void rebuildConformScaleList() {
  // The combo item is looked up before the builder is called, so no new list is made that would
  // have nowhere to go.
  MSDialogP db = mdlDialog_find(TOOLSDRAWINGSCALE_ConformDialogId, nullptr);
  if (!db || !activeScaleListBuilder()) return;
  DialogItem* item = mdlDialog_itemGetByTypeAndId(db, RTYPE_ComboBox, TOOLSDRAWINGSCALE_ConformActiveScaleComboId, 0);
  if (!item || !item->rawItemP) return;
  ListModelP fresh = activeScaleListBuilder()();
  if (!fresh) return;
  ListModelP old = mdlDialog_comboBoxGetListModelP(item->rawItemP);
  mdlDialog_comboBoxSetListModelP(item->rawItemP, fresh);
  // The old list is destroyed only after the combo box points to the new one, so the combo box is
  // never left holding a freed list. The comparison keeps a builder that returns the list already
  // in use from having it destroyed under the combo box.
  if (old && old != fresh) mdlListModel_destroy(old, true);
  mdlDialog_itemsSynch(db);
}

}  // namespace

extern "C" {

// A stored scale that is not above 0 cannot scale anything: it counts as 1, as with handling off.
QV_EXPORT double toolsDrawingScale_getEffective(void) { return ds().UseScale && ds().ActiveScale > 0 ? ds().ActiveScale : 1.0; }

// Publishes the value it is given, without looking at UseScale or ActiveScale. A scale of 12.5 is
// published as "12.50000".
QV_EXPORT int toolsDrawingScale_publishDrawingScale(double scale) {
  WChar text[64];
  qvTChar_snprintf(text, 63, u"%.5lf", scale);
  qvConfig_defineCfgVar(toolsDrawingScaleTexts::kPublishedVariable, text, ConfigurationVariableLevel::User);
  return 0;
}

// The variable argument must be an int pointer. The value behind it is only ever raised, so the
// caller has to set it to 0 before the walk starts.
QV_EXPORT int toolsDrawingScale_getLongestDecimal(WCharCP, WCharCP member, int, va_list args) {
  int* longest = va_arg(args, int*);
  if (!member || !longest) return -1;
  *longest = std::max(*longest, fractionLength(trimmed(rt::toUtf8(member))));
  return 0;
}

// Does for a list row what toolsDrawingScale_getLongestDecimal does for a list member, with the
// same column choice as comboValues. A row without readable text leaves the maximum as it is and
// still returns 0.
QV_EXPORT int toolsDrawingScale_getLongestDecimalInRow(ListModelP model, ListRowP row, va_list args) {
  int* longest = va_arg(args, int*);
  if (!model || !row || !longest) return kError;
  const int column = mdlListModel_getColumnCount(model) > 1 ? 1 : 0;
  WCharCP text = nullptr;
  if (mdlListCell_getStringValue(mdlListRow_getCellAtIndex(row, column), &text) == 0 && text)
    *longest = std::max(*longest, fractionLength(trimmed(rt::toUtf8(text))));
  return 0;
}

// Walks the scale combo box list when the default list is in use, else the configured allowed
// values. If the list or the values are missing, longest stays 0 and the result is 5. Allowed
// values of "1,2.5" also give 5, while a value of "0.0416667" raises the result to 7.
QV_EXPORT int toolsDrawingScale_getDecimalPlaces(void) {
  int longest = 0;
  if (gSettings.config.iDrawingscaleUseDefault != 0) {
    if (ListModelP model = toolsDrawingScale_getScaleListModel())
      qvListModel_processMembersByRow(toolsDrawingScale_getLongestDecimalInRow, model, 0, -1, &longest);
  } else {
    const std::u16string allowed = rt::fromUtf8(allowedValues());
    if (!allowed.empty()) qvStringAsList_processMembers(toolsDrawingScale_getLongestDecimal, allowed.c_str(), u",", &longest);
  }
  return std::max(5, longest);
}

// The text is both input and output. For example, with free entry, "50, 10, 50" and an active
// scale of 20 at five decimals become "10.00000, 20.00000, 50.00000": the members are filtered,
// the active scale is added, and the result is sorted, freed of duplicates and printed.
QV_EXPORT int toolsDrawingScale_formatMultiscales(char* text, double scale, int, bool limitToAllowed, const char* allowed) {
  if (!text) return kError;
  return rt::guarded<int>(kError, [&] {
    // Without the limit the incoming text is ignored and replaced by the active scale alone.
    if (!limitToAllowed) {
      std::snprintf(text, 256, "%s", printed(scale, toolsDrawingScale_getDecimalPlaces()).c_str());
      return 0;
    }
    // The members are copied out first, because the same buffer is overwritten at the end.
    const std::vector<std::string> given = members(text);
    int decimals = toolsDrawingScale_getDecimalPlaces();
    for (auto const& m : given) decimals = std::max(decimals, fractionLength(m));
    // The active scale is printed with six decimals and stripped of trailing zeros, so that only
    // digits that matter raise the number of decimals: 2.5 becomes "2.5" and counts one digit, 1
    // becomes "1." and counts none.
    std::string active = printed(scale, 6);
    while (!active.empty() && active.back() == '0') active.pop_back();
    decimals = std::max(decimals, fractionLength(active));
    // A tenth of the last printed digit: with 5 decimals the tolerance is 0.000001.
    const double tolerance = decimals < 1 ? 0.01 : std::pow(10.0, -(decimals + 1));

    const auto& c = gSettings.config;
    std::vector<std::string> combo, list = members(allowed);
    if (!c.bDrawingscaleFreeEntry && c.iDrawingscaleUseDefault != 0) combo = comboValues();
    // The two restricted cases treat an empty list differently. An empty combo box list allows no
    // member, so only the active scale is left, while an empty allowed-values list allows every
    // member.
    auto isAllowed = [&](double v) {
      if (c.bDrawingscaleFreeEntry) return true;
      if (c.iDrawingscaleUseDefault != 0) return equalsOneOf(v, combo, tolerance);
      return list.empty() || equalsOneOf(v, list, tolerance);
    };
    std::vector<double> kept;
    for (auto const& m : given) {
      // The limit counts members that were kept, so rejected ones do not use it up. The active
      // scale may still be added after it, which makes at most 33.
      if (kept.size() >= TOOLSDRAWINGSCALE_MaxMembers) break;
      std::string member = m.substr(0, 63);
      member.erase(std::remove(member.begin(), member.end(), ' '), member.end());
      double v = rt::parseLeadingDouble(member);
      if (v > 0 && isAllowed(v)) kept.push_back(v);
    }
    // The active scale is added without the isAllowed test, so it takes part even when the
    // configuration does not list it.
    if (std::none_of(kept.begin(), kept.end(), [&](double k) { return std::fabs(k - scale) <= tolerance; }))
      kept.push_back(scale);
    // The duplicate check below compares each value only with the last one kept, so it depends on
    // this ascending order.
    std::sort(kept.begin(), kept.end());
    std::vector<double> unique;
    for (double k : kept)
      if (unique.empty() || std::fabs(k - unique.back()) > tolerance) unique.push_back(k);
    // Whole members only: the text stops before a member that would not fit the stored 255
    // characters, so no number is ever cut.
    std::string joined;
    for (double k : unique) {
      std::string next = (joined.empty() ? "" : ", ") + printed(k, decimals);
      // The ", " separator is part of next and so is counted too. Because the values ascend, a
      // text that grows too long loses its largest members.
      if (joined.size() + next.size() > TOOLSDRAWINGSCALE_MultiTextMax) break;
      joined += next;
    }
    std::snprintf(text, 256, "%s", joined.c_str());
    return 0;
  });
}

// Rounds the scale to the decimals in use, stores it as text and number, publishes it, sends the
// key-in if asked, and then refreshes the dialogs. It does not touch the stored record or the
// source fields; toolsDrawingScale_save does that around it.
QV_EXPORT int toolsDrawingScale_setScale(double scale, bool sendCommand) {
  // Written as a negated comparison so that a NaN is refused as well.
  if (!(scale > 0)) return kError;
  // With free entry the precision follows the design file: an accuracy of 2 gives 4 decimals.
  // Otherwise it follows the longest fraction in the configured scales.
  const int decimals = gSettings.config.bDrawingscaleFreeEntry ? fileDecimals() + 2 : toolsDrawingScale_getDecimalPlaces();
  const std::string text = printed(scale, decimals);
  setText(ds().cActiveScale, text);
  setText(ds().cCurrentScale, text);
  // The number is read back from the printed text so that it agrees with the two text fields:
  // 12.3456789 at five decimals is kept as 12.34568.
  ds().ActiveScale = rt::parseLeadingDouble(text);
  toolsDrawingScale_publishDrawingScale(scale);
  // The settings and the published variable are already updated when the key-in is queued, so a
  // command that reads them finds the new scale.
  const std::string command = trimmed(gSettings.config.cDrawingscaleCommandA);
  if (sendCommand && !command.empty())
    mdlInput_sendKeyin(rt::fromUtf8(command).c_str(), 0, INPUTQ_END, nullptr);
  rebuildConformScaleList();
  refreshDialog();
  return 0;
}

QV_EXPORT int toolsDrawingScale_save(double scale) {
  if (!(scale > 0)) {
    refreshDialog();
    return kError;
  }
  // The status is kept and returned last. The settings below change whatever it is, so the session
  // goes on with the new scale even when the caller gets kError.
  int status = dgnData_storeDrawingScaleInDGN(scale);
  // The source fields are set before setScale because setScale ends by synchronising the dialog,
  // which should then show the design file as the source.
  ds().ScaleFromDgn = scale;
  ds().DrawingScaleSource = 0;
  ds().UseScale = 1;
  toolsDrawingScale_setScale(scale, true);
  return status == 0 ? 0 : kError;
}

// Stores the text as given, without filtering or sorting it. A caller that wants a normalised text
// runs toolsDrawingScale_formatMultiscales first.
QV_EXPORT int toolsDrawingScale_saveMultiScale(WCharCP text) {
  if (!text || !text[0]) return kError;
  int status = dgnData_storeMultiScaleInDGN(text);
  const std::string narrow = rt::toUtf8(text);
  ds().MultiScale = 1;
  ds().MultiScaleSource = 0;
  setText(ds().MultiScalesFromDgn, narrow);
  if (narrow != ds().MultiScales) setText(ds().MultiScales, narrow);
  refreshDialog();
  return status == 0 ? 0 : kError;
}

// Clears only the record and the remembered source value. ActiveScale and the published variable
// keep the scale until another call changes them.
QV_EXPORT int toolsDrawingScale_deleteScale(void) {
  int status = dgnData_deleteDrawingScaleInDGN();
  ds().ScaleFromDgn = 0;
  refreshDialog();
  return status == 0 ? 0 : kError;
}

// MultiScale and MultiScales stay as they are; only the record and its remembered text are
// cleared.
QV_EXPORT int toolsDrawingscale_deleteMultiscale(void) {
  int status = dgnData_deleteMultiScaleInDGN();
  setText(ds().MultiScalesFromDgn, "");
  refreshDialog();
  return status == 0 ? 0 : kError;
}

// Writes the active fields directly instead of going through setScale, so choosing a default sends
// no key-in and does not rebuild the Conform list.
QV_EXPORT int toolsDrawingScale_init(void) {
  auto& d = ds();
  const auto& c = gSettings.config;
  const int places = toolsDrawingScale_getDecimalPlaces();
  const double tolerance = places < 1 ? 0.01 : std::pow(10.0, -places);
  const std::string fallback = trimmed(c.cDrawingscaleDefaultValueA);
  double scale = 0;
  // The first positive source wins, in the same order of preference as in toolsDrawingScale_find.
  for (double s : {d.ScaleFromDgn, d.ScaleFromRef, d.ScaleFromCell, d.ScaleFromAnnS})
    if (scale <= 0 && s > 0) scale = s;
  if (scale <= 0) {
    const std::vector<std::string> list = members(allowedValues().c_str());
    std::string chosen;
    // The first row is the starting choice, and the configured default replaces it if it is in the
    // list, if free entry is on or if there are no rows. With rows 10, 20 and 50, a default of 20
    // gives 20, but a default of 25 without free entry gives 10.
    if (c.iDrawingscaleUseDefault != 0) {
      const std::vector<std::string> combo = comboValues();
      if (!combo.empty()) chosen = combo.front();
      if (!fallback.empty() &&
          (combo.empty() || c.bDrawingscaleFreeEntry || equalsOneOf(rt::parseLeadingDouble(fallback), combo, tolerance)))
        chosen = fallback;
    } else if (!list.empty()) {
      // Here the default is compared with the allowed values using the active model's error scale,
      // not the tolerance derived from the decimal places.
      const double errorScale = tools_getErrorScale(mdlModelRef_getActive());
      if (c.bDrawingscaleFreeEntry && !fallback.empty())
        chosen = fallback;
      else if (!fallback.empty() && equalsOneOf(rt::parseLeadingDouble(fallback), list, errorScale))
        chosen = fallback;
      else
        chosen = list.front();
    }
    scale = chosen.empty() ? 0 : rt::parseLeadingDouble(chosen);
    // Whatever the configuration holds, the scale is above 0 from here on.
    if (scale <= 0) scale = 1;
  }
  // The number keeps its full precision, while the two texts show five decimals.
  d.ActiveScale = scale;
  setText(d.cActiveScale, printed(scale, 5));
  setText(d.cCurrentScale, printed(scale, 5));
  refreshDialog();
  toolsDrawingScale_publishDrawingScale(scale);
  return 0;
}

QV_EXPORT bool toolsDrawingScale_getMultiScaleFromDgn(char* out, DgnModelRefP model) {
  if (!out) return false;
  // Emptied first, so a failed read leaves a valid empty string. toolsDrawingScale_find relies on
  // this, as it copies the text without checking the result.
  out[0] = 0;
  WChar text[256] = u"";
  if (dgnData_readMultiScaleFromDGN(text, model) != 0) return false;
  std::snprintf(out, 256, "%s", rt::toUtf8(text).c_str());
  return out[0] != 0;
}

QV_EXPORT int toolsDrawingScale_getAnnotationScale(double* out, DgnModelRefP model) {
  if (!out) return kError;
  *out = 0;
  // A model that is not annotation-scaled has no annotation scale to offer.
  if (!model || !mdlModelRef_getModelFlag(model, MODELFLAG_AnnotationScaled)) return kError;
  *out = qvDgnFile_getAnnotationScale(model, gSettings.config.bDrawingscaleAnnoLock != 0);
  return *out != 0 ? 0 : kError;
}

// Reads every source into the settings, picks the first usable scale and multi-scale text,
// publishes the scale and falls back to toolsDrawingScale_init when no source gave one. The source
// fields it fills are what toolsDrawingScale_checkForScalePrompt and toolsDrawingScale_init look
// at later.
QV_EXPORT int toolsDrawingScale_find(double* scale, char* multiText, WCharCP borderSheets, bool warn, DgnModelRefP model) {
  auto& d = ds();
  // Taken before *scale is overwritten with the result.
  const double fallback = scale && *scale > 0 ? *scale : 1.0;
  // Cleared so that values of a previously examined model cannot win below. ScaleFromAnnS is
  // missing here because toolsDrawingScale_getAnnotationScale zeroes it itself.
  d.ScaleFromDgn = d.ScaleFromRef = d.ScaleFromCell = 0;
  setText(d.MultiScalesFromDgn, "");
  setText(d.MultiScalesFromRef, "");
  setText(d.MultiScalesFromCell, "");

  double stored = 0;
  if (dgnData_readDrawingScaleFromDGN(&stored, model) == 0 && stored > 0) d.ScaleFromDgn = stored;
  char text[256] = "";
  toolsDrawingScale_getMultiScaleFromDgn(text, model);
  setText(d.MultiScalesFromDgn, text);
  WChar multiRef[256] = u"";
  toolsDrawingScale_readBorderRef(&d.ScaleFromRef, multiRef, borderSheets, model);
  setText(d.MultiScalesFromRef, rt::toUtf8(multiRef));
  toolsDrawingScale_getAnnotationScale(&d.ScaleFromAnnS, model);

  struct Source {
    double scale;
    int number;
  };
  double found = 0;
  d.DrawingScaleSource = 0;
  // The order of this list is the preference; the numbers are only the source codes kept in the
  // settings. With 50 from the reference and 20 from the annotation scale, 50 is found and the
  // source is 2.
  for (Source s : {Source{d.ScaleFromDgn, 0}, Source{d.ScaleFromRef, 2}, Source{d.ScaleFromCell, 3},
                   Source{d.ScaleFromAnnS, 1}})
    if (found <= 0 && s.scale > 0) found = s.scale, d.DrawingScaleSource = s.number;
  const int status = found > 0 ? 0 : kError;
  const double result = found > 0 ? found : fallback;
  if (scale) *scale = result;
  toolsDrawingScale_publishDrawingScale(result);

  if (multiText) {
    struct Multi {
      const char* text;
      int number;
    };
    const Multi* chosen = nullptr;
    // There is no entry for source 1, since the annotation scale supplies a single scale and no
    // multi-scale text.
    const Multi sources[] = {{d.MultiScalesFromDgn, 0}, {d.MultiScalesFromRef, 2}, {d.MultiScalesFromCell, 3}};
    for (Multi const& m : sources)
      if (!chosen && m.text[0]) chosen = &m;
    if (chosen) {
      d.MultiScale = 1;
      d.MultiScaleSource = chosen->number;
      // formatMultiscales rewrites its buffer in place, so it works on a copy and the source text
      // in the settings stays as it was read.
      char formatted[256];
      std::snprintf(formatted, sizeof formatted, "%s", chosen->text);
      toolsDrawingScale_formatMultiscales(formatted, result, 0, true, allowedValues().c_str());
      std::snprintf(multiText, 256, "%s", formatted);
    } else {
      // Without a source text the caller receives the active scale alone, and multi-scale handling
      // is switched off.
      toolsDrawingScale_formatMultiscales(multiText, result, 0, false, nullptr);
      d.MultiScaleSource = 0;
      d.MultiScale = 0;
    }
  }

  if (status != 0) {
    if (warn && borderSheets && borderSheets[0] && d.UseScale && !gSettings.config.bDrawingscaleAllowNone)
      qvDialog_openMessageBox(DIALOGID_MsgBoxWarning, toolsDrawingScaleTexts::kNoBorderSheet,
                              MessageBoxIconType_Warning);
    // This chooses ActiveScale and publishes again, replacing the fallback published above. The
    // caller's *scale keeps the fallback.
    toolsDrawingScale_init();
  }
  refreshDialog();
  return status;
}

// Supplies the configured border sheets, with a null setting passed as an empty text, and never
// shows the warning. The converted string is a temporary that lives until the call returns, so its
// pointer must not be kept.
QV_EXPORT int toolsDrawingScale_get(double* scale, char* multiScales, DgnModelRefP model) {
  const char* sheets = gSettings.config.cBordersheetsP;
  return toolsDrawingScale_find(scale, multiScales, rt::fromUtf8(sheets ? sheets : "").c_str(), false, model);
}

QV_EXPORT int toolsDrawingScale_checkForScalePrompt(void) {
  auto& d = ds();
  bool prompt = false;
  qvConfig_getBoolean(toolsDrawingScaleTexts::kPromptVariable, &prompt);
  if (!gSettings.runtime.bGraphicsActive || !gSettings.currentUser.cLoginNameA[0] || !prompt || !d.UseScale)
    return kError;
  // Depends on an earlier toolsDrawingScale_find having filled these fields. ScaleFromAnnS is not
  // tested, so a design whose only scale is the annotation scale still gets the prompt.
  if (d.ScaleFromDgn > 0 || d.ScaleFromRef > 0 || d.ScaleFromCell > 0) return kError;
  const char* sheets = gSettings.config.cBordersheetsP;
  if (!gSettings.config.bDrawingscaleAllowNone && sheets && sheets[0])
    qvDialog_openMessageBox(DIALOGID_MsgBoxWarning, toolsDrawingScaleTexts::kNoBorderSheet, MessageBoxIconType_Warning);
  mdlDialog_cmdNumberQueue(1, TOOLSDRAWINGSCALE_OpenCommand, nullptr, 1);
  return 0;
}

QV_EXPORT int toolsDrawingScale_getRefDisplayName(WCharP out, WCharCP fileName, WCharCP modelName) {
  if (!out || !fileName) return kError;
  // The model part is built separately and stays empty without a model name, so one format below
  // serves both cases.
  WChar model[512] = u"";
  if (modelName && modelName[0]) qvTChar_snprintf(model, 511, u", %s '%s'", toolsTexts::kModel, modelName);
  qvTChar_snprintf(out, 511, u"%s '%s'%s", toolsTexts::kAttachRef, fileName, model);
  return 0;
}

QV_EXPORT ListModelP toolsDrawingScale_readFromUnitsFile(void) {
  return rt::guarded<ListModelP>(nullptr, [&]() -> ListModelP {
    WChar path[256] = u"";
    if (qvConfig_getString(toolsDrawingScaleTexts::kScaleDefinitionsVariable, path, 255) != 0 || !path[0])
      return nullptr;
    DgnModelP model = mdlModelRef_getDgnModel(mdlModelRef_getActive());
    // Without an active model the unit system is 0, and only lines that list 0 are taken.
    const int unitSystem = model ? model->GetUnits().unitSystem : 0;
    const std::string system = std::to_string(unitSystem);
    QVTextFile file{};
    if (qvTextFile_open(&file, path, QVTEXTFILE_MODE_Read) != 0) return nullptr;
    // The host's scale names of the model's unit system, for the lines that ask for them.
    struct Collection {
      ScaleCollectionP c;
      // The destructor frees the host collection on every way out of the function once it has been
      // created.
      ~Collection() { mdlScaleCollection_free(&c); }
    } const host{mdlScaleCollection_create(unitSystem)};
    ListModelP list = mdlListModel_create(2);
    WCharP line = nullptr;
    while (list && qvTextFile_getTStringP(&file, &line) == 0 && line) {
      std::string text = rt::toUtf8(line);
      // Freed straight after the conversion, ahead of every continue below, so a skipped line does
      // not leak its text.
      qvTextFile_freeTString(&line);
      if (text.empty() || text[0] == '#') continue;
      text = text.substr(0, text.find('#'));
      const size_t nameEnd = text.find(';');
      if (nameEnd == std::string::npos) continue;
      const std::string name = trimmed(text.substr(0, nameEnd));
      // The value ends at the ':', and what stands between it and the next ';' is ignored:
      // "Half;2:1;1" gives the name "Half", the value "2" and the unit system "1".
      const size_t valueEnd = text.find(':', nameEnd + 1);
      const std::string value = trimmed(text.substr(nameEnd + 1, valueEnd == std::string::npos ? std::string::npos
                                                                                                : valueEnd - nameEnd - 1));
      const size_t systemsStart = text.find(';', valueEnd == std::string::npos ? nameEnd + 1 : valueEnd);
      const std::vector<std::string> systems =
          members(systemsStart == std::string::npos ? "" : text.substr(systemsStart + 1).c_str());
      // Unit systems are compared as text, so a system written as "01" does not match 1.
      if (name.empty() || value.empty() || std::find(systems.begin(), systems.end(), system) == systems.end()) continue;
      std::u16string shown = rt::fromUtf8(name);
      // The host names this factor; a factor it has no name for gives no row.
      if (name == toolsDrawingScaleText::kSystemName) {
        double factor = 0;
        WChar hostName[256] = u"";
        if (!rt::parseDouble(value, factor) ||
            mdlScaleCollection_findNameByFactor(host.c, factor, hostName, std::size(hostName)) != 0)
          continue;
        shown = hostName;
      }
      ListRowP row = mdlListRow_create(list);
      const std::u16string number = rt::fromUtf8(value);
      // Both the string value and the display text are set: comboValues and the decimal count read
      // the string value.
      mdlListCell_setStringValue(mdlListRow_getCellAtIndex(row, 0), shown.c_str(), false);
      mdlListCell_setDisplayText(mdlListRow_getCellAtIndex(row, 0), shown.c_str());
      mdlListCell_setStringValue(mdlListRow_getCellAtIndex(row, 1), number.c_str(), false);
      mdlListCell_setDisplayText(mdlListRow_getCellAtIndex(row, 1), number.c_str());
      mdlListModel_addRow(list, row);
    }
    qvTextFile_close(&file);
    return list;
  });
}

QV_EXPORT ListModelP toolsDrawingScale_getScaleListModel(void) {
  // The first open dialog decides. If the drawing-scale dialog is open but its combo box is not
  // available, the result is null and the Conform dialog is not tried.
  for (int id : {TOOLSDRAWINGSCALE_DialogId, TOOLSDRAWINGSCALE_ConformDialogId}) {
    MSDialogP db = mdlDialog_find(id, nullptr);
    if (!db) continue;
    DialogItem* item = mdlDialog_itemGetByTypeAndId(db, RTYPE_ComboBox, TOOLSDRAWINGSCALE_ScaleComboId, 0);
    return item && item->rawItemP ? mdlDialog_comboBoxGetListModelP(item->rawItemP) : nullptr;
  }
  return nullptr;
}

// Handing over null switches the rebuilding of the Conform list off again.
QV_EXPORT void toolsDrawingScale_setActiveScaleListBuilder(ToolsActiveScaleListBuilder builder) {
  handOver_record(__func__);
  activeScaleListBuilder() = builder;
}

}  // extern "C"
