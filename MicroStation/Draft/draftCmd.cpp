// draftCmd: the drafting key-ins (see draftCmd.h).
//
// Commands run on the host thread and keep their interactive state here: the two-point line's
// points, the predefined text's return function and the chain state. Text placements keep theirs
// in the DraftTextSettings element of the settings, so the tool settings window shows it.
#include "MicroStation/Draft/draftCmd.h"
#include "MicroStation/Common/handOver.h"
#include "MicroStation/Draft/draftMenu.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "MicroStation/Common/mainCommandNumber.h"
#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Draft/draft.h"
#include "MicroStation/Draft/draftEngine.h"
#include "MicroStation/Draft/draftText.h"
#include "MicroStation/Draft/draftTexts.h"
#include "MicroStation/Features/tree/featureTable.h"
#include "MicroStation/Common/userProfile.h"
#include "MicroStation/Tools/tools.h"
#include "MicroStation/Tools/toolsDrawingScale.h"
#include "errorMsg/errorMsg.h"
#include "qvCell/qvCell.h"
#include "qvConfig/qvConfig.h"
#include "qvDialog/qvDialogMsgBox.h"
#include "qvElm/qvElm.h"
#include "qvString/qvStringArray.h"
#include "qvView/qvView.h"
#include "host/input/CommandTable.h"
#include "host/dgn/mdlElement.h"
#include "host/dgn/mdlElementCreate.h"
#include "host/dgn/mdlElementGeometry.h"
#include "host/dgn/mdlElmdscr.h"
#include "host/dgn/mdlModelRef.h"
#include "host/dgn/mdlSelect.h"
#include "host/dialog/MessageBox.h"
#include "host/input/InputQueue.h"
#include "host/input/Keyins.h"
#include "host/input/ModifyCommand.h"
#include "host/output/MessageCenter.h"
#include "host/params/ActiveParams.h"
#include "host/text/HostAlloc.h"
#include "host/ui/LocateHilite.h"
#include "platform/rt_convert.h"
#include "platform/rt_format.h"
#include "platform/rt_guard.h"
#include "platform/rt_number.h"
#include "platform/rt_string.h"
#include "qvStatus/qvStatus.h"

namespace {

using qv::kError;
// Name and prompt numbers handed to mdlState_startPrimitive and mdlState_startModifyCommand.
// Predefined and bilingual text share name 22, so that number alone does not tell the two commands
// apart.
constexpr int kNameLine = 17, kNamePredefined = 22, kNameBilingual = 22, kPromptPlace = 107;
// These go through mainCommandNumber before they are queued, never straight into the queue.
constexpr uint32_t kCmdPlaceBilingual = 0x08010000u, kCmdEditBilingual = 0x09010200u;

// draftChain_get hands out the address of this object, so it is reset by assignment in place and
// never replaced.
DRAFT_CHAIN_STATE gChain{};
// Any member may be null. openMenu tests each one before calling it and has its own fallback for
// closing, opening and redocking.
DraftMenuLink gMenu{};
DraftTextEntry gTextEntry = nullptr;
constexpr int kBoxError = -97, kIconStop = 3, kNameEndCell = 11, kPromptCell = 100;
constexpr uint32_t kCmdReorderWindows = 0x03111a00u;
// Called after each predefined text is placed. Every call of draftCmd_placePredefinedText
// overwrites it, with null too, so a function set beforehand does not survive the start of a
// placement.
DraftPrimitiveReturnFunc gReturn = nullptr;

// Null while no tree is loaded, so callers test it before a lookup.
QVLIB_SYMBOLOGYFEATURE* loadedTree() { return featureModel_getSettings()->loadedTree; }

std::u16string argOf(WCharCP unparsed) { return unparsed ? draftEngine::trimmed(unparsed) : std::u16string(); }

// --- chains --------------------------------------------------------------------------------------

QVLIB_SYMBOLOGYFEATURE* featureByFullName(std::u16string const& name) {
  // Looks the name up twice, with the third argument true first and with false only when that
  // found nothing, so a hit of the first pass wins.
  QVLIB_SYMBOLOGYFEATURE* tree = loadedTree();
  QVLIB_SYMBOLOGYFEATURE* found = tree ? feature_getByFullName(tree, name.c_str(), true, false) : nullptr;
  if (!found && tree) found = feature_getByFullName(tree, name.c_str(), false, false);
  return found;
}

// The full name of the loaded feature that is a near miss of name ("" when none is near), for the
// message of a feature not found.
std::u16string closestFeatureName(std::u16string const& name) {
  QVLIB_SYMBOLOGYFEATURE* tree = loadedTree();
  if (!tree) return {};
  std::vector<std::string> names;
  // Collects the full path names of the tree as UTF-8, the form cmdTable::nearMiss compares. A
  // record whose path cannot be built is left out rather than ending the walk.
  featureTable_modifyFeatureList(
      tree,
      [](QVLIB_SYMBOLOGYFEATURE* record, void* out) -> int {
        WChar full[FEATURE_FULLNAME_MAX + 1] = {};
        if (record && feature_buildFullPathName(full, record, true, false) == 0)
          static_cast<std::vector<std::string>*>(out)->push_back(rt::toUtf8(full));
        return 0;
      },
      &names);
  return rt::fromUtf8(cmdTable::nearMiss(names, name));
}

// Chaining by name. The host hands over the text after the key-in's own words: a feature
// script's post-place and on-reset key-ins write "Quorvex Draft " and a full feature name there,
// and a user may type the full name alone. Text of another kind (a host command, "choose
// element") succeeds without effect. The wait flag is 1 on success, 0 on failure.
int chainByName(WCharCP unparsed, uint8_t& wait) {
  // Shared by the two chaining key-ins, which differ only in the runtime flag they pass as wait.
  const std::u16string text = draftEngine::trimmed(unparsed ? std::u16string(unparsed) : std::u16string());
  if (text.empty()) {
    wait = 0;
    return kError;
  }
  // The prefix decides how a miss is treated: with it the text must be a feature name, without it
  // the text may be meant for something else.
  const bool prefixed = draftEngine::startsWith(text, draftText::kChainPrefix);
  const std::u16string name =
      prefixed ? draftEngine::trimmed(text.substr(std::char_traits<char16_t>::length(draftText::kChainPrefix))) : text;
  QVLIB_SYMBOLOGYFEATURE* found = featureByFullName(name);
  // Unprefixed text that matches no feature returns here with wait and the chain state untouched.
  if (!found && !prefixed) return 0;
  auto& rt = gSettings.runtime;
  if (!found) {
    // A broken link ends the whole chain: with the first id at 0, a later chainBack fails too
    // instead of returning to a stale start.
    rt.iChainFirstFeatureID = 0;
    gChain.nextFeatureId = 0;
    mdlOutput_error(rt::wformat(draftText::kNextNotFound, name.c_str()).c_str());
    wait = 0;
    return kError;
  }
  // Only the first link records where the chain began. With feature 5 active, chaining to 8 and
  // then to 9 keeps 5 here, so chainBack still finds the start.
  if (rt.iChainFirstFeatureID == 0) rt.iChainFirstFeatureID = gSettings.dialog.draft.iActiveFeatureID;
  gChain.nextFeatureId = static_cast<uint32_t>(found->id);
  wait = 1;
  return 0;
}

// Checks that the feature the chain began with is still in the loaded tree and raises the flag. On
// success it changes neither the first id nor nextFeatureId; whoever reads the flag does the
// return.
int chainBack(uint8_t& wait) {
  auto& rt = gSettings.runtime;
  QVLIB_SYMBOLOGYFEATURE* tree = loadedTree();
  if (rt.iChainFirstFeatureID <= 0) {
    wait = 0;
    return kError;
  }
  if (tree && feature_getById(tree, rt.iChainFirstFeatureID)) {
    wait = 1;
    return 0;
  }
  // The start has gone from the tree, or no tree is loaded. The message needs the id, so it is
  // written before the id is cleared.
  mdlOutput_error(rt::wformat(draftText::kNextNotFoundId, rt.iChainFirstFeatureID).c_str());
  rt.iChainFirstFeatureID = 0;
  gChain.nextFeatureId = 0;
  wait = 0;
  return kError;
}

// Gives null when no feature is active (an id below 1), no tree is loaded, the id is not in the
// tree, or the feature is of another type. The handlers treat all four alike and do nothing.
QVLIB_SYMBOLOGYFEATURE* activeFeatureOfType(int type) {
  const int id = gSettings.dialog.draft.iActiveFeatureID;
  QVLIB_SYMBOLOGYFEATURE* tree = loadedTree();
  QVLIB_SYMBOLOGYFEATURE* f = id >= 1 && tree ? feature_getById(tree, id) : nullptr;
  return f && f->options.featureType == type ? f : nullptr;
}

// The last added element (n 1) or linear element (other n) of the active model; null otherwise.
MSElementDescrP lastElement(int n) {
  // A file position means something only in the model it was noted in, so a position from a model
  // that is no longer active is refused.
  const UInt32 pos = n == 1 ? gChain.lastAddedElement : gChain.lastAddedLinear;
  if (!pos || !gChain.trackedModel || gChain.trackedModel != mdlModelRef_getActive()) return nullptr;
  MSElementDescrP d = nullptr;
  // The read reports success by a positive value, unlike the calls here that return 0. The caller
  // owns the descriptor and must free it.
  if (mdlElmdscr_read(&d, pos, gChain.trackedModel, false, nullptr) <= 0) return nullptr;
  return d;
}

// --- the two-point line ----------------------------------------------------------------------------

struct TwoPointLine {
  // During dynamics points[1] holds the cursor; the second data point then overwrites it with the
  // real end.
  DPoint3d points[2]{};
  int count = 0;
} gLine;

// count is 0 or 1 on entry. The second point brings it to 2 and back to 0 in the same call, which
// keeps the index inside the two-element array.
void lineDataPoint(DPoint3d const* point, int) {
  rt::guarded([&] {
    gLine.points[gLine.count++] = *point;
    if (gLine.count == 1) {
      mdlOutput_prompt(draftText::kEndPoint);
      return;
    }
    MSElement el{};
    if (mdlLine_create(&el, nullptr, gLine.points) == 0) mdlElement_add(&el);  // a line the host refuses is skipped
    // Cleared whether or not the line was created, so the next data point is the start of a new
    // line.
    gLine.count = 0;
    mdlOutput_prompt(draftText::kStartPoint);
    mdlState_restartCurrentCommand();
  });
}

void lineDynamics(DPoint3d const* point, int, int drawMode) {
  rt::guarded([&] {
    // Stored even before the first data point. That does not disturb the line, since the first
    // point goes to points[0] and the second rewrites points[1].
    gLine.points[1] = *point;
    if (gLine.count < 1) return;
    MSElement el{};
    MSElementDescrP d = nullptr;
    if (mdlLine_create(&el, nullptr, gLine.points) == 0 && mdlElmdscr_new(&d, nullptr, &el) == 0 && d)
      mdlElmdscr_display(d, mdlModelRef_getActive(), drawMode);
    mdlElmdscr_freeAll(&d);
  });
}

// Forgets a start point already entered; the old coordinates stay but are overwritten by the next
// data point.
void lineReset() { gLine.count = 0; }

// --- predefined text --------------------------------------------------------------------------------

void predefinedDynamics(DPoint3d const* point, int view, int drawMode) {
  // Builds the record anew from the settings at each cursor move and writes nothing back, so
  // previewing leaves the stored text and point count unchanged.
  rt::guarded([&] {
    DraftTextRecord r{};
    draftText_recordFromSettings(&r);
    double angle = 0;
    ActiveParams::GetValue(angle, ACTIVEPARAM_ANGLE);
    // The active angle comes in radians and the record holds degrees: an active angle of pi/2
    // becomes 90.
    r.angle = angle * 180.0 / M_PI;
    r.points[0] = *point;
    MSElementDescrP chain = nullptr;
    if (draftText_buildNormalTextElmDSP(&chain, &r, view, true) == 0)
      for (MSElementDescrP d = chain; d; d = d->h.next) mdlElmdscr_display(d, mdlModelRef_getActive(), drawMode);
    mdlElmdscr_freeAll(&chain);
  });
}

// --- bilingual placement ----------------------------------------------------------------------------

void sendInitialKeyin() {
  // The limit of 511 leaves the last of the 512 zeroed characters as terminator. A variable that
  // is undefined or empty sends nothing.
  WChar keyin[512] = {};
  if (qvConfig_getString(u"_QUORVEX_BILINGUAL_TEXT_INITIAL_KEYIN", keyin, 511) == 0 && keyin[0])
    draftEngine::send(keyin, false);
}

bool gPlacingBilingual = false;  // a data point is placing a group

// Starts a new group: zero points entered and file position 0, which the data point handler reads
// as "not an existing group". The texts in String1 and String2 are kept, so they can be typed
// before the placement starts.
void startBilingual() {
  auto& s = gSettings.tools.DraftTextSettings;
  s.pointsSA1 = s.pointsSA2 = s.pointsSA3 = DPoint3d{};
  s.NumPoints = 0;
  s.ulFilePos = 0;
  mdlState_startPrimitive(&draftText_bilingualReset, nullptr, kNameBilingual, kPromptPlace);
  mdlState_setDataPointFunction(&draftText_bilingualDataPoint);
  mdlState_setDynamicsFunction(&draftText_showBilingual);
  mdlOutput_prompt(draftText::kStartPoint);
}

// Accept function of the edit command: loads the located text group into the settings and then
// queues the edit command, which finds it there.
void editLocated() {
  rt::guarded([&] {
    DgnModelRefP model = nullptr;
    const UInt32 pos = mdlElement_getFilePos(FILEPOS_CURRENT, &model);
    if (!pos) return;
    DraftTextRecord r{};
    draftText_readAllElms(&r, pos, model);
    // Set after the read, so the record carries the located position. Once in the settings, a
    // nonzero position makes the placement keep the group's own angle and tells
    // draftTextCmd_replaceExisting what to delete.
    r.filePos = pos;
    draftText_recordToSettings(&r);
    mdlDialog_cmdNumberQueue(0, mainCommandNumber(kCmdEditBilingual), nullptr, 1);
  });
}

// Converts in either direction despite its name, upper for true and lower for false. Characters
// from 128 up stay as they are, which also keeps the arguments within the range std::toupper and
// std::tolower accept.
void upper(std::u16string& t, bool toUpper) {
  for (char16_t& c : t)
    if (c < 128) c = static_cast<char16_t>(toUpper ? std::toupper(c) : std::tolower(c));
}

// The entries of a Text feature's list: '`' separators, double quotes protecting them.
std::vector<std::u16string> listEntries(const char* list) {
  // Quotes are dropped from the entries and only switch the protection on and off. The list
  // A`"B`C"`D gives A, B`C and D. A null list gives no entries.
  std::vector<std::u16string> out;
  std::string entry;
  bool quoted = false;
  for (const char* c = list; c && *c; ++c) {
    if (*c == '"') quoted = !quoted;
    else if (*c == '`' && !quoted) out.push_back(rt::fromUtf8(entry.substr(0, 511))), entry.clear();
    else entry += *c;
  }
  // The last entry has no separator after it. When it is empty nothing is added, so a list ending
  // in a separator gains no blank entry.
  if (!entry.empty()) out.push_back(rt::fromUtf8(entry.substr(0, 511)));
  return out;
}

void reorderWindows() {
  if (gSettings.config.bToolsReorderallwindows)
    mdlDialog_cmdNumberQueue(0, mainCommandNumber(kCmdReorderWindows), nullptr, 1);
}

// Opening the drafting menu: log-in, the Draft privilege, settled changes, the feature tables,
// a fresh chain, the menu, the drawing scale, and once the list-box activation question.
void openMenu() {
  // Passes when the user is already logged in or the log-in now succeeds. With neither function
  // linked it returns here, so the menu opens only after draftCmd_setMenuLink has supplied at
  // least one of them.
  if (!(gMenu.loggedIn && gMenu.loggedIn()) && !(gMenu.logIn && gMenu.logIn())) return;
  if (!(gSettings.currentUser.ulPrivileges & USERPRIV_Draft)) {
    errorMsg_noPrivilege(draftText::kDraftPrivilege);
    return;
  }
  // From here on a missing link function counts as consent, and only one that returns false stops
  // the opening.
  if (gMenu.settleChanges && !gMenu.settleChanges()) return;
  // The drafting menus themselves open and close unless the link names others.
  if (gMenu.closeAll) gMenu.closeAll();
  else draftDialog_close(nullptr, true);
  if (gMenu.checkFeatureTables && !gMenu.checkFeatureTables()) return;
  // Cleared after the last check that can stop the opening, so a refused opening leaves a running
  // chain alone.
  draftChain_clear();
  if ((gMenu.open ? gMenu.open : &draftDialog_open)(loadedTree()) != 0) {
    // The other menus are already closed at this point, so the windows are put back in order on
    // failure as well.
    mdlDialog_openMessageBox(kBoxError, draftText::kMenuOpenFailed, kIconStop);
    reorderWindows();
    return;
  }
  if (gMenu.redock) gMenu.redock();
  else draftDialog_redockWindows(DRAFTMENU_FIRST_ID, DRAFTDIALOG_COUNT);
  auto& ds = gSettings.tools.ToolsDrawingScale;
  // The current value is the starting value, and it is replaced only when the model's scale could
  // be read.
  double scale = ds.ActiveScale;
  if (toolsDrawingScale_get(&scale, nullptr, mdlModelRef_getActive()) == 0)
    ds.ActiveScale = scale;
  else
    toolsDrawingScale_checkForScalePrompt();
  auto& draft = gSettings.dialog.draft;
  // The value -1 means the question has not been answered. Cancel leaves it at -1, so the question
  // returns the next time the menu opens.
  if (draft.biSingleClickActivate == -1) {
    int choice = 0;
    if (qvDialogMsgBox_radioOKCancel(&choice, nullptr, draftText::kClickTitle, draftText::kClickText,
                                     draftText::kClickSingle, draftText::kClickDouble, nullptr, nullptr, nullptr,
                                     0) == ACTIONBUTTON_OK) {
      // The answer is stored the other way round from the button index: the first button, single
      // click, is 0 and is stored as 1; the second, double click, is stored as 0.
      draft.biSingleClickActivate = choice == 0 ? 1 : 0;
      if (choice == 0) draft.biShowSingleClickHelp = 1;
    }
  }
  reorderWindows();
}

// The cell that matches the feature's cell kind, as featureSettings_setActive fills them.
std::u16string cellOfKind(QVLIB_SYMBOLOGYDIALOG const& o) {
  // Indexed by cellPlacement, so the order of the entries matters: 1 is the pattern cell, 2 the
  // point cell, 3 the line terminator. Any other value falls back to entry 0, the plain cell name.
  static constexpr ActiveStringParams kByKind[] = {ACTIVEPARAM_CELLNAME, ACTIVEPARAM_PATTERNCELLNAME,
                                                   ACTIVEPARAM_POINTCELLNAME, ACTIVEPARAM_LINETERMINATORNAME};
  const int kind = o.cellPlacement >= 1 && o.cellPlacement <= 3 ? o.cellPlacement : 0;
  WString name;
  ActiveParams::GetValue(name, kByKind[kind]);
  return name.str();
}

// The rotation of a segment from b towards a, turned by turn degrees, about z.
double segmentAngle(DPoint3d const& from, DPoint3d const& to, double turn) {
  // The direction runs from the first argument to the second: from (0,0) to (0,1) with no turn
  // gives 90. The sum is not wrapped, so with a turn of 180 it lies between 0 and 360.
  return std::atan2(to.y - from.y, to.x - from.x) * 180.0 / M_PI + turn;
}

// The end cells of a placement at the last linear element: their places and rotations.
struct EndCells {
  // Filled by the end cell key-in, drawn by its dynamics and emptied on accept. count is the
  // number of used slots in at and angle, at most 2.
  std::u16string name;
  DPoint3d at[2]{};
  double angle[2]{};
  int count = 0;
} gEndCells;

// The named cell at the origin, turned by degrees about z (the view's rotation is the identity
// in this host), in the active model with its range set.
int buildCell(MSElementDescrH out, std::u16string const& name, DPoint3d const* origin, double degrees, bool quiet) {
  *out = nullptr;
  // Starts as all zeros, so only the turn about z and the 1 on its axis need setting. At 90
  // degrees the first row is about (0, -1, 0) and the second (1, 0, 0).
  RotMatrix r{};
  const double a = degrees * M_PI / 180.0;
  r.form3d[0][0] = std::cos(a);
  r.form3d[0][1] = -std::sin(a);
  r.form3d[1][0] = std::sin(a);
  r.form3d[1][1] = std::cos(a);
  r.form3d[2][2] = 1;
  DgnModelRefP model = mdlModelRef_getActive();
  // An empty name or null origin is refused before the cell lookup runs. On every failure the
  // output is freed and kError returned; on success the caller owns the descriptor.
  if (name.empty() || !origin ||
      qvCell_getElmDscrExt(out, name.c_str(), origin, nullptr, &r, 0, 0, false, false, model, false) != 0 || !*out) {
    mdlElmdscr_freeAll(out);
    if (!quiet)
      mdlOutput_messageCenter(OUTPUT_MESSAGE_Error, rt::wformat(draftText::kCellNotFound, name.c_str()).c_str(), nullptr, 0);
    return kError;
  }
  qvCell_setRange(*out, model);
  return 0;
}

// Serves both the preview and the accept, so the added cells match the ones shown. Each cell is
// built afresh and freed again, quietly, because a missing cell would otherwise raise a message at
// every cursor move.
void endCellsDraw(int drawMode, bool add) {
  for (int i = 0; i < gEndCells.count; ++i) {
    MSElementDescrP d = nullptr;
    if (buildCell(&d, gEndCells.name, &gEndCells.at[i], gEndCells.angle[i], true) != 0) continue;
    if (add) {
      // The add returns the new file position, so here 0 is the failure, the reverse of most
      // status values in these commands.
      if (mdlElmdscr_add(d) == 0) mdlOutput_messageCenter(OUTPUT_MESSAGE_Error, draftText::kCellNotAdded, nullptr, 0);
    } else
      mdlElmdscr_display(d, mdlModelRef_getActive(), drawMode);
    mdlElmdscr_freeAll(&d);
  }
}

void endCellsDynamics(DPoint3d const*, int, int drawMode) { endCellsDraw(drawMode, false); }
void endCellsAccept(DPoint3d const*, int) {
  // The cells are added from gEndCells before it is emptied. The point the user clicks is ignored,
  // since the places come from the linear element.
  endCellsDraw(DRAW_MODE_Normal, true);
  gEndCells = EndCells{};
  mdlState_startDefaultCommand();
}

// An empty selection set, then the plain or the bilingual texts of the active model.
void selectTexts(bool plain) {
  rt::guarded([&] {
    // The old selection goes first, so the result holds only what this call selects.
    mdlSelect_freeAll();
    draftText_initialiseSettings();
    sendInitialKeyin();
    draftText_selectAllText(mdlModelRef_getActive(), plain, !plain);
  });
}

}  // namespace

extern "C" {

// The link is copied, so the caller's structure need not outlive the call. Null removes all link
// functions and brings back the fallbacks of openMenu.
QV_EXPORT void draftCmd_setMenuLink(DraftMenuLink const* link) {
  handOver_record(__func__);
  gMenu = link ? *link : DraftMenuLink{};
}

// The cell is turned by the active angle; the two unnamed parameters have no influence. On success
// the caller must free the descriptor. With quiet set, a cell not found is reported only through
// the return value.
QV_EXPORT int draftCmd_buildCellAtPoint(MSElementDescrH out, WCharCP cellName, DPoint3d const* origin, void const*, int,
                              bool quiet) {
  if (!out) return kError;
  return rt::guarded(kError, [&] {
    double angle = 0;
    ActiveParams::GetValue(angle, ACTIVEPARAM_ANGLE);
    return buildCell(out, cellName ? std::u16string(cellName) : std::u16string(), origin, angle * 180.0 / M_PI, quiet);
  });
}

QV_EXPORT DRAFT_CHAIN_STATE* draftChain_get(void) { return &gChain; }

// Resets the chain start, both flags and the tracked elements together, so after it the key-ins
// that refer to a last element find none.
QV_EXPORT void draftChain_clear(void) {
  auto& rt = gSettings.runtime;
  rt.iChainFirstFeatureID = 0;
  rt.bChainWait = 0;
  rt.bMonitorRestart = 0;
  gChain = DRAFT_CHAIN_STATE{};
}

QV_EXPORT void draftChain_noteAdded(UInt32 filePos, int featureType, DgnModelRefP model) {
  gChain.lastAddedElement = filePos;
  // Other types leave the last linear element as it was, so a text placed after a line can still
  // refer to that line's ends.
  if (featureType == FEATURE_TYPE_Linear) gChain.lastAddedLinear = filePos;
  gChain.trackedModel = model;
}

QV_EXPORT DraftPrimitiveReturnFunc draftCmd_getPrimitiveReturnFuncP(void) { return gReturn; }
QV_EXPORT void draftCmd_setPrimitiveReturnFuncP(DraftPrimitiveReturnFunc function) { gReturn = function; }

// Starts the placement and returns at once. The text travels through String1 of the settings,
// where the preview and the data point handler read it. Null functions and zero numbers select the
// defaults, so all nulls and zeros give the standard placement. The last parameter has no effect.
QV_EXPORT int draftCmd_placePredefinedText(WCharCP text, StateFunc_DataPoint accept, StateFunc_Reset reset,
                                 StateFunc_Dynamics dynamics, StateFunc_Cleanup cleanup,
                                 DraftPrimitiveReturnFunc returnFunc, int commandName, int prompt, bool) {
  return rt::guarded(kError, [&] {
    auto& s = gSettings.tools.DraftTextSettings;
    // Cut to 1023 characters first; the copy is then bounded by the size of String1 in bytes,
    // which non-ASCII text reaches sooner.
    const std::string bytes = rt::toUtf8(text ? std::u16string(text).substr(0, 1023) : std::u16string());
    draftEngine::copyBounded(s.String1, sizeof s.String1, bytes.c_str(), bytes.size());
    s.NumPoints = 0;
    gReturn = returnFunc;
    mdlState_startPrimitive(reset ? reset : &draftText_predefinedReset, cleanup, commandName ? commandName : kNamePredefined,
                            prompt ? prompt : kPromptPlace);
    mdlState_setDataPointFunction(accept ? accept : &draftText_predefinedDataPoint);
    mdlState_setDynamicsFunction(dynamics ? dynamics : &predefinedDynamics);
    return 0;
  });
}

QV_EXPORT void draftText_predefinedDataPoint(DPoint3d const* point, int view) {
  rt::guarded([&] {
    DraftTextRecord r{};
    draftText_recordFromSettings(&r);
    // Any count left in the settings is dropped, so the new point goes in as the first one.
    // draftText_addPoint does not raise the count, which is why each caller does so itself.
    r.numPoints = 0;
    draftText_addPoint(&r, point);
    r.numPoints = 1;
    double angle = 0;
    ActiveParams::GetValue(angle, ACTIVEPARAM_ANGLE);
    r.angle = angle * 180.0 / M_PI;
    draftText_placePredefinedText(&r, view, true);
    gSettings.tools.DraftTextSettings.NumPoints = 0;
    // A return function takes over what happens next. Without one the command restarts, and the
    // same text can be placed again.
    if (gReturn)
      gReturn();
    else
      mdlState_restartCurrentCommand();
  });
}

QV_EXPORT void draftText_predefinedReset(void) {
  gSettings.tools.DraftTextSettings.NumPoints = 0;
  mdlState_startDefaultCommand();
}

// With no entry function set, draftCmd_placeTextByFeature asks for nothing and places the text it
// derives itself.
QV_EXPORT void draftCmd_setTextEntry(DraftTextEntry entry) {
  gTextEntry = entry;
  handOver_record(__func__);
}

// Chooses a default text from the feature's list, lets the user edit it when the feature asks for
// that, applies the case rule and starts the placement. Returns 0 when the text was fixed by the
// list or entered. With no entry step it returns kError although the placement has started.
QV_EXPORT int draftCmd_placeTextByFeature(QVLIB_SYMBOLOGYFEATURE const* feature) {
  if (!feature) return kError;
  return rt::guarded(kError, [&] {
    QVLIB_SYMBOLOGYDIALOG const& o = feature->options;
    const bool caseOn = o.switches.stringCaseOn != 0;
    // The values of stringCase as used here: 1 keeps the case, 2 turns the text to upper and 3 to
    // lower case, each only while stringCaseOn is set.
    const bool keepCase = caseOn && o.stringCase == 1;
    const bool prompt = o.switches.stringMatch != 0;
    const bool listOn = o.switches.stringOn != 0;
    // Nonzero means the entries are patterns and not literal texts, so they can never be placed
    // without the user.
    const int level = listOn ? o.stringRegex : 0;
    const bool entryCase = o.switches.stringCaseOn == 1 && o.stringCase != 0;
    const std::u16string last = rt::fromUtf8(gSettings.dialog.chooseText.cTextA);
    std::u16string text;
    bool placeDirectly = false;
    if (listOn) {
      std::vector<std::u16string> entries = listEntries(o.symbology.textString);
      if (level != 0) {
        // Patterns: the first one stands as the default for the user to make a text of.
        if (!entries.empty()) text = entries.front();
      } else if (entries.size() == 1) {
        text = entries.front();
        // A single literal entry leaves nothing to choose, so the entry step is skipped even
        // though the feature asks for one.
        placeDirectly = prompt;
      } else if (!entries.empty()) {
        // These point into the strings of entries, so entries must not change until the match is
        // done.
        std::vector<WCharP> patterns;
        for (auto& e : entries) patterns.push_back(e.data());
        bool matched = false;
        int index = 0;
        // With several entries the last text used is the default. When it matches one of them,
        // that entry's own spelling replaces it.
        text = last;
        if (!last.empty() &&
            qvStringArray_matchWithWildcards(&matched, &index, last.c_str(), patterns.data(), int(patterns.size()),
                                             QVSTRING_WILDCARD_Exact, keepCase) == 0 &&
            matched && index >= 0 && index < int(entries.size()))
          text = entries[size_t(index)];
      }
    }
    int status = kError;  // the text dialog is shown for the text
    if (placeDirectly) {
      status = 0;
    } else if (prompt && gTextEntry) {
      const std::u16string list = listOn ? rt::fromUtf8(o.symbology.textString) : std::u16string();
      const std::u16string title = rt::fromUtf8(o.name);
      char16_t entered[512] = {};
      status = gTextEntry(entered, list.c_str(), nullptr, text.c_str(), last.c_str(), title.c_str(), level, listOn,
                          nullptr, u" \t", nullptr, u";", u"\"", listOn ? entryCase : keepCase, nullptr, nullptr);
      // The user's entry did not succeed, so no placement starts and the settings keep their
      // previous text.
      if (status != 0) return status;
      text = entered;
    }
    // Runs after the entry, so typed text follows the feature's case rule as well.
    if (caseOn && (o.stringCase == 2 || o.stringCase == 3)) upper(text, o.stringCase == 2);
    draftCmd_placePredefinedText(text.c_str(), nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0, status != 0);
    return status;
  });
}

QV_EXPORT void draftText_showBilingual(DPoint3d const* point, int view, int drawMode) {
  rt::guarded([&] {
    if (!point) return;
    DraftTextRecord r{};
    draftText_recordFromSettings(&r);
    // File position 0 marks a new group, which takes the active angle. An existing group keeps the
    // angle read from its elements.
    if (!r.filePos) {
      double angle = 0;
      ActiveParams::GetValue(angle, ACTIVEPARAM_ANGLE);
      r.angle = angle * 180.0 / M_PI;
    }
    draftText_addPoint(&r, point);
    ++r.numPoints;  // the cursor stands for the point not entered yet; the record keeps its count
    MSElementDescrP chain = nullptr;
    if (draftText_buildTextElmDSP(&chain, &r, view, !r.filePos) == 0)
      for (MSElementDescrP d = chain; d; d = d->h.next) mdlElmdscr_display(d, mdlModelRef_getActive(), drawMode);
    mdlElmdscr_freeAll(&chain);
  });
}

QV_EXPORT bool draftText_isPlacingBilingual(void) { return gPlacingBilingual; }

QV_EXPORT void draftText_bilingualDataPoint(DPoint3d const* point, int view) {
  rt::guarded([&] {
    // Clears the flag on every way out, the early return and an exception included, so
    // draftText_isPlacingBilingual cannot stay true after the call.
    struct Placing {
      Placing() { gPlacingBilingual = true; }
      ~Placing() { gPlacingBilingual = false; }
    } placing;
    DraftTextRecord r{};
    draftText_recordFromSettings(&r);
    draftText_addPoint(&r, point);
    ++r.numPoints;
    // Points are gathered over several calls through the settings. When two are needed, the first
    // click stores a count of 1 and returns, and the second reaches 2 and places the group.
    if (r.numPoints < draftText_pointsNeeded(&r)) {
      draftText_recordToSettings(&r);
      return;
    }
    if (!r.filePos) {
      double angle = 0;
      ActiveParams::GetValue(angle, ACTIVEPARAM_ANGLE);
      r.angle = angle * 180.0 / M_PI;
    }
    draftText_placeBilingualText(&r, view, !r.filePos);
    // Zeroed before the record goes back to the settings, so the next placement is a new group and
    // not another version of this one.
    r.filePos = 0;
    draftText_recordToSettings(&r);
    mdlState_restartCurrentCommand();
  });
}

QV_EXPORT void draftText_bilingualReset(void) {
  rt::guarded([&] {
    auto& s = gSettings.tools.DraftTextSettings;
    // The texts survive a reset only when at least one point was entered and DimToggle is set. In
    // every other case both are blanked and the placement command is queued again.
    if (!(s.NumPoints > 0 && s.DimToggle)) {
      std::memset(s.String1, 0, sizeof s.String1);
      std::memset(s.String2, 0, sizeof s.String2);
      mdlDialog_cmdNumberQueue(0, mainCommandNumber(kCmdPlaceBilingual), nullptr, 1);
    }
    // Done in both cases, so a reset always drops the entered points and the link to an existing
    // group.
    s.pointsSA1 = s.pointsSA2 = s.pointsSA3 = DPoint3d{};
    s.NumPoints = 0;
    s.ulFilePos = 0;
  });
}

// --- key-in handlers (draftCommands.h) -------------------------------------------------------------

QV_EXPORT void cmd_0x03040000(WCharCP unparsed) {
  rt::guarded([&] {
    // Quotes are removed for the lookup only; the error message below shows the name as the user
    // typed it.
    std::u16string name = draftEngine::withoutQuotes(argOf(unparsed));
    if (name.empty()) {
      openMenu();
      return;
    }
    QVLIB_SYMBOLOGYFEATURE* f = featureByFullName(name);
    if (!f) {
      const std::u16string closest = closestFeatureName(name);
      mdlOutput_messageCenter(OUTPUT_MESSAGE_Error, rt::wformat(draftText::kFeatureNotFound, argOf(unparsed).c_str()).c_str(),
                              closest.empty() ? nullptr : rt::wformat(draftText::kClosestFeature, closest.c_str()).c_str(),
                              0);
    } else {
      draft_startWithFeature(loadedTree(), f);
    }
    // Like the menu form, the command ends by putting the windows back in order.
    reorderWindows();
  });
}

QV_EXPORT void cmd_0x031d0100(WCharCP unparsed) {
  rt::guarded([&] {
    const std::u16string a = argOf(unparsed);
    auto& draft = gSettings.dialog.draft;
    // Without an argument the active feature is used again. An id of -1 means none is active and
    // ends the command.
    const int id = a.empty() ? draft.iActiveFeatureID : static_cast<int>(rt::parseLeadingInt(a));
    if (id == -1) return;
    // Made active before the lookup, so the id stays active even when the tree has no such feature
    // and nothing is placed.
    draft.iActiveFeatureID = id;
    QVLIB_SYMBOLOGYFEATURE* tree = loadedTree();
    QVLIB_SYMBOLOGYFEATURE* f = tree ? feature_getById(tree, id) : nullptr;
    if (f) draftCmd_placeTextByFeature(f);
  });
}

QV_EXPORT void cmd_0x031d0200(WCharCP) {
  gSettings.runtime.bCheckOnWrite = 1;
  gSettings.runtime.bClearCheckAfterAttributes = 0;
}

QV_EXPORT void cmd_0x031d0300(WCharCP) {
  gSettings.runtime.bCheckOnWrite = 0;
  gSettings.runtime.bClearCheckAfterAttributes = 0;
}

QV_EXPORT void cmd_0x031d0400(WCharCP unparsed) {
  rt::guarded([&] { chainByName(unparsed, gSettings.runtime.bChainWait); });
}
QV_EXPORT void cmd_0x031d0500(WCharCP unparsed) { cmd_0x031d0400(unparsed); }
// The same lookup as the chain key-in above, but the outcome goes to bMonitorRestart and
// bChainWait is left alone.
QV_EXPORT void cmd_0x031d0800(WCharCP unparsed) {
  rt::guarded([&] { chainByName(unparsed, gSettings.runtime.bMonitorRestart); });
}
QV_EXPORT void cmd_0x031d0600(WCharCP) {
  rt::guarded([&] { chainBack(gSettings.runtime.bChainWait); });
}
QV_EXPORT void cmd_0x031d0700(WCharCP unparsed) { cmd_0x031d0600(unparsed); }
QV_EXPORT void cmd_0x031d0900(WCharCP) {
  rt::guarded([&] { chainBack(gSettings.runtime.bMonitorRestart); });
}

QV_EXPORT void cmd_0x031d0b01(WCharCP) {}
QV_EXPORT void cmd_0x031d0b02(WCharCP) {}
QV_EXPORT void cmd_0x031d0b03(WCharCP) {}
QV_EXPORT void cmd_0x031d0b04(WCharCP) {}
QV_EXPORT void cmd_0x031d0b06(WCharCP) {}

// Puts the first text point at a place on the last element: 1 is the centroid of the last element,
// 2 the end and 4 the start of the last linear one. It only prepares the settings and places
// nothing itself.
QV_EXPORT void cmd_0x031d0b05(WCharCP unparsed) {
  rt::guarded([&] {
    QVLIB_SYMBOLOGYFEATURE* f = activeFeatureOfType(FEATURE_TYPE_Text);
    const std::u16string a = argOf(unparsed);
    if (!f || a.empty()) return;
    const int n = static_cast<int>(rt::parseLeadingInt(a));
    auto& s = gSettings.tools.DraftTextSettings;
    if (n == 3) {
      s.NumPoints = 1;  // both ends of a linear element: the placement is the user's
      return;
    }
    if (n < 1 || n > 4) return;
    MSElementDescrP d = lastElement(n);
    if (!d) return;
    DPoint3d point{};
    bool found = false;
    if (n == 1) {
      found = qvElm_getCentroid(&point, d) == 0;
    } else {
      DPoint3d* points = nullptr;
      int count = 0;
      // The element is turned into a list of points, so curves work like lines: the last point is
      // the end and the first the start.
      if (mdlElmdscr_stroke(&points, &count, d, 1.0) == 0 && points && count >= 1) {
        point = n == 2 ? points[count - 1] : points[0];
        found = true;
      }
      // The point array belongs to this function and is freed whether or not the stroke succeeded;
      // the chosen point has been copied out.
      dlmSystem_mdlFree(points);
    }
    mdlElmdscr_freeAll(&d);
    if (!found) return;
    // The offset is added along the model's x and y axes and is not turned with the element.
    if (f->options.switches.stringOffsetOn) {
      point.x += f->options.stringOffsetX;
      point.y += f->options.stringOffsetY;
    }
    DraftTextRecord r{};
    draftText_recordFromSettings(&r);
    // Makes the computed point the first and only one, whatever count the settings held.
    r.numPoints = 0;
    draftText_addPoint(&r, &point);
    r.numPoints = 1;
    draftText_recordToSettings(&r);
  });
}

QV_EXPORT void cmd_0x031d0c01(WCharCP unparsed) {
  rt::guarded([&] {
    QVLIB_SYMBOLOGYFEATURE* f = activeFeatureOfType(FEATURE_TYPE_Cell);
    const std::u16string a = argOf(unparsed);
    if (!f || a.empty()) return;
    const int n = static_cast<int>(rt::parseLeadingInt(a));
    if (n < 1 || n > 4) return;
    MSElementDescrP d = lastElement(n);
    if (!d) return;
    if (n == 1) {  // the centroid of the last element; what to place there is open
      mdlElmdscr_freeAll(&d);
      return;
    }
    DPoint3d* points = nullptr;
    int count = 0;
    // Two points are the least that give a direction, so an element stroked to fewer gets no end
    // cells.
    const bool stroked = mdlElmdscr_stroke(&points, &count, d, 1.0) == 0 && points && count >= 2;
    mdlElmdscr_freeAll(&d);
    if (!stroked) {
      dlmSystem_mdlFree(points);
      return;
    }
    double active = 0;
    ActiveParams::GetValue(active, ACTIVEPARAM_ANGLE);
    const double base = active * 180.0 / M_PI;
    // The start looks outward from the second point to the first, while the end follows the last
    // segment and is turned by 180. For a line from (0,0) to (10,0) and active angle 0 both come
    // to 180, so the two cells face the same way.
    const double startAngle = base + segmentAngle(points[1], points[0], 0);
    const double endAngle = base + segmentAngle(points[count - 2], points[count - 1], 180.0);
    EndCells cells;
    cells.name = cellOfKind(f->options);
    // Mode 3 passes both tests and fills slot 0 with the end and slot 1 with the start. The place
    // is written first because count rises only with the angle.
    if (n == 2 || n == 3) cells.at[cells.count] = points[count - 1], cells.angle[cells.count++] = endAngle;
    if (n == 4 || n == 3) cells.at[cells.count] = points[0], cells.angle[cells.count++] = startAngle;
    dlmSystem_mdlFree(points);
    // Set before the command starts, since its dynamics and data point functions read the cells
    // from here.
    gEndCells = cells;
    mdlState_startPrimitive(nullptr, nullptr, kNameEndCell, kPromptCell);
    mdlState_setDataPointFunction(&endCellsAccept);
    mdlState_setDynamicsFunction(&endCellsDynamics);
  });
}

// OFF clears the end cell bit, ON sets it and keeps the stored mode, and a number from 0 to 2 sets
// both. Any other number switches the end cells off.
QV_EXPORT void cmd_0x031d0c02(WCharCP unparsed) {
  rt::guarded([&] {
    const std::u16string a = argOf(unparsed);
    UInt32 word = 0;
    ActiveParams::GetValue(word, ACTIVEPARAM_TOOLSETTINGSWORD);
    if (!rt_wcsicmp(a.c_str(), u"OFF")) {
      word &= ~TOOLWORD_ENDCELLS;
    } else if (!rt_wcsicmp(a.c_str(), u"ON")) {
      word |= TOOLWORD_ENDCELLS;
    } else {
      // The mode is stored from bit 14 up, so mode 2 adds 0x8000. The old mode bits are cleared
      // first, otherwise 1 followed by 2 would leave both bits set.
      const int64_t mode = rt::parseLeadingInt(a);
      if (mode >= 0 && mode <= 2)
        word = (word & ~TOOLWORD_ENDCELLMODE) | TOOLWORD_ENDCELLS | (static_cast<UInt32>(mode) << 14);
      else
        word &= ~TOOLWORD_ENDCELLS;
    }
    ActiveParams::SetValue(word, ACTIVEPARAM_TOOLSETTINGSWORD);
    // Follows the write, so the tool settings window shows the new word.
    qvDialog_syncToolSettings();
  });
}

QV_EXPORT void cmd_0x08020000(WCharCP) {
  rt::guarded([&] {
    // Drops a start point left from an earlier run of the command.
    gLine = TwoPointLine{};
    mdlState_startPrimitive(&lineReset, nullptr, kNameLine, kPromptPlace);
    mdlState_setDataPointFunction(&lineDataPoint);
    mdlState_setDynamicsFunction(&lineDynamics);
    mdlOutput_prompt(draftText::kStartPoint);
  });
}

QV_EXPORT void cmd_0x08030000(WCharCP unparsed) {
  draftCmd_placePredefinedText(unparsed, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0, false);
}

// Declared ahead because the key-in function below calls it before its definition.
QV_EXPORT void draftTextCmd_placeBilingual(WCharCP);

QV_EXPORT void draftCmd_addHostKeyins(void) {
  keyinHost_addHostKeyin(draftText::kPlaceBilingualWords, [](WCharCP unparsed, CharCP*) {
    draftTextCmd_placeBilingual(unparsed);
    return int(KEYIN_Done);
  });
}

QV_EXPORT void draftTextCmd_placeBilingual(WCharCP) {
  rt::guarded([&] {
    // The settings and languages are prepared before startBilingual, whose preview reads them as
    // soon as the cursor moves.
    draftText_initialiseSettings();
    sendInitialKeyin();
    draftText_defineLanguages();
    startBilingual();
  });
}

// Deletes the group being edited, if any, and places it again with the texts now in the settings.
// When not all points are known, the user is asked for them by a fresh placement.
QV_EXPORT void draftTextCmd_replaceExisting(WCharCP) {
  rt::guarded([&] {
    DraftTextRecord r{};
    draftText_recordFromSettings(&r);
    if (r.filePos) draftText_deleteAll(mdlModelRef_getActive(), r.filePos, nullptr, false, false);
    const int needed = draftText_pointsNeeded(&r);
    if (r.numPoints >= needed && needed > 0) {
      // The last point is taken out and entered again through the normal handler. With two needed,
      // points[1] is taken and the count set to 1; the handler raises it to 2 and places the
      // group. The bound of 2 keeps the index within the three stored points.
      DPoint3d last = r.points[std::min(needed - 1, 2)];
      r.numPoints = needed - 1;
      // The old elements are gone, so the record must no longer refer to them; the group is placed
      // as a new one.
      r.filePos = 0;
      draftText_recordToSettings(&r);
      draftText_bilingualDataPoint(&last, 0);
      mdlDialog_cmdNumberQueue(0, mainCommandNumber(kCmdPlaceBilingual), nullptr, 1);
    } else {
      startBilingual();
    }
  });
}

// Only texts and text nodes can be picked. editLocated then loads the picked group, and a reset
// behaves as in the placement.
QV_EXPORT void draftTextCmd_editExisting(WCharCP) {
  rt::guarded([&] {
    draftText_defineLanguages();
    mdlState_startModifyCommand(&draftText_bilingualReset, &editLocated, kNameBilingual, kPromptPlace);
    const int types[] = {MSELM_TYPE_Text, MSELM_TYPE_TextNode};
    mdlLocate_setElemSearchMask(2, types);
  });
}

QV_EXPORT void draftTextCmd_reset(WCharCP) { draftText_bilingualReset(); }

QV_EXPORT void draftTextCmd_copyLanguage2To1(WCharCP) {
  auto& s = gSettings.tools.DraftTextSettings;
  // Copies the whole buffer, terminator included, which relies on String1 and String2 having the
  // same size.
  std::memcpy(s.String1, s.String2, sizeof s.String1);
}

QV_EXPORT void draftTextCmd_copyLanguage1To2(WCharCP) {
  auto& s = gSettings.tools.DraftTextSettings;
  std::memcpy(s.String2, s.String1, sizeof s.String2);
}

QV_EXPORT void draftTextCmd_swapLanguages(WCharCP) {
  auto& s = gSettings.tools.DraftTextSettings;
  // Exchanges the arrays element by element; it compiles only while both have the same type and
  // length.
  std::swap(s.String1, s.String2);
}

QV_EXPORT void draftTextCmd_selectPlain(WCharCP) { selectTexts(true); }

QV_EXPORT void draftTextCmd_selectBilingual(WCharCP) { selectTexts(false); }

QV_EXPORT void draftTextCmd_clearSelection(WCharCP) { mdlSelect_freeAll(); }

}  // extern "C"
