// dqmDraft: the key-ins of root 0C (dqmDraft.h).
#include "MicroStation/DataQuality/dqmDraft.h"

#include <cmath>
#include <cstdarg>
#include <cstring>
#include <ctime>
#include <functional>
#include <vector>

#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/DataQuality/dqmControl.h"
#include "MicroStation/DataQuality/dqmTexts.h"
#include "MicroStation/Draft/draftCmd.h"
#include "MicroStation/Draft/draftTexts.h"
#include "MicroStation/Features/tree/featureTable.h"
#include "MicroStation/Features/tree/featureTableEntry.h"
#include "host/color/mdlColor.h"
#include "host/dgn/MSElement.h"
#include "host/dgn/mdlElement.h"
#include "host/dgn/mdlElementGeometry.h"
#include "host/dgn/mdlElmdscr.h"
#include "host/dgn/mdlLinkage.h"
#include "host/dgn/mdlModelRef.h"
#include "host/dgn/mdlSelect.h"
#include "host/dialog/MessageBox.h"
#include "host/dialogmgr/DialogMgr.h"
#include "host/input/CommandState.h"
#include "host/input/ModifyCommand.h"
#include "host/output/MessageCenter.h"
#include "host/params/ActiveParams.h"
#include "host/text/HostAlloc.h"
#include "host/textelm/TextElm.h"
#include "host/ui/Fence.h"
#include "host/ui/LocateHilite.h"
#include "platform/rt_convert.h"
#include "platform/rt_format.h"
#include "platform/rt_guard.h"
#include "platform/win/win_files.h"
#include "qvCell/qvCell.h"
#include "qvClip/qvClip.h"
#include "qvDialog/qvDialog.h"
#include "qvInput/qvInput.h"
#include "qvScan/qvScan.h"
#include "qvStatus/qvStatus.h"

using qv::kError;
namespace T = dqmText;

namespace {

// Shared by the label texts of setTextStandard and the letter of dqmDraft_buildCellLabelText, so
// both kinds of text sit the same way on their points.
constexpr int kLetterJustification = 7;
// This font and the size below apply only when dqmDraft_buildCellLabelText is called without
// definitions. Otherwise the text standard of the control file decides.
constexpr int kDefaultLabelFont = 27;
constexpr double kDefaultLabelSize = 2.5;
// Given in master units. lengthOf multiplies it by the model's resolution before stroking.
constexpr double kMeasureTolerance = 0.1;

// The one loaded set of definitions. Indexes in the settings and the part pointers handed around
// in this file refer to its parts, so replacing or freeing it makes such pointers invalid.
DQM_DECSL_Defs gDefs;
// State of the running placement. The first point has a meaning only while secondStage is true.
// rotateByPoints follows the chosen bracket and is set by draftCmd_updateDecSLDialog, so a change
// of bracket has to pass through that refresh.
struct Placement {
  DPoint3d first{};
  bool secondStage = false;
  bool rotateByPoints = false;
} gPlace;
std::u16string gOutputFile;
// When set, this text takes the place of the current time in the report header, which makes a
// report repeatable.
std::string gClock;
// Labels still to be placed for the last street light, in order. placeNextLabel takes them from
// the front, one for each text placement.
std::vector<std::u16string> gPendingLabels;

auto& dqmSettings() { return gSettings.dialog.draft.dqm; }

// The result is limited to 4095 characters. The printed length is clamped because a formatter may
// report the length it wanted and not the one it wrote, and a failure gives an empty string.
std::u16string wformat(WCharCP format, auto... args) {
  std::u16string out(4096, u'\0');
  const int n = rt_snwprintf(out.data(), out.size(), format, args...);
  out.resize(n > 0 ? std::min(size_t(n), out.size() - 1) : 0);
  return out;
}

// Turns a stored choice into a part. Index -1, used for no bracket, and an index left over from a
// larger table both give null, so callers must test the result.
DQM_DECSL_Part const* partAt(int index) {
  return index >= 0 && size_t(index) < gDefs.parts.size() ? &gDefs.parts[size_t(index)] : nullptr;
}

// Falls back to 1 without a model or a usable resolution, because callers divide by the result.
double uorPerMaster(DgnModelRefP model) {
  const double u = model ? mdlModelRef_getUorPerMaster(model) : 0;
  return u > 0 ? u : 1;
}

using GraphicElementFunc = std::function<void(MSElementDescrP element, UInt32 filePos)>;

// The scan's drawn elements only: graphic elements of drawn types.
int drawnElementsOnly(ScanCriteriaP, DgnModelRefP) { return 1; }

// The scan hands the callback through as an untyped pointer. It points to the function object held
// by the caller of eachGraphicElement, which outlives the scan.
int visitGraphicElement(MSElementDescrP element, void* f, ScanCriteriaP) {
  (*static_cast<GraphicElementFunc const*>(f))(element, element->h.filePos);
  return 0;
}

// Every graphic element of the model in file order, a complex element once with its components:
// the model's scan of drawn elements, whose headers pass it themselves, so that control elements
// (design header, shared-cell definitions with their components, application data) and deleted
// elements are left out. An element that cannot be read is stepped over.
void eachGraphicElement(DgnModelRefP model, GraphicElementFunc const& f) {
  if (!model) return;
  ScanCriteriaP scan = qvScan_createScanElmDSPIterator(model, nullptr, nullptr, nullptr, nullptr, 0, drawnElementsOnly,
                                                       QVSTRING_WILDCARD_Level(0), true, visitGraphicElement,
                                                       const_cast<GraphicElementFunc*>(&f));
  if (!scan) return;
  for (;;) {
    UInt32 next = 0;
    const int status = mdlScanCriteria_scan(scan, nullptr, nullptr, &next);
    // On an unreadable position the scan is set to start one further on. The start therefore moves
    // forward each time, and the test against the end of file stops the loop when nothing is left
    // to step over.
    if (status == DGN_BAD_FILE_POSITION && next < mdlModelRef_getEof(model)) {
      mdlScanCriteria_setFilePositionRange(scan, next + 1, 0);
      continue;
    }
    // An interrupted scan has more to deliver and is called again. Any other status, the normal
    // end included, finishes the walk.
    if (status != DGN_SCAN_INTERRUPTED) break;
  }
  qvScan_destroyScanItem(&scan);
}

// The DQM records of an element: (id, measure switch) of each linkage 31575 that holds one.
std::vector<std::pair<int, int>> dqmRecords(MSElementCP el) {
  std::vector<std::pair<int, int>> out;
  for (int i = 0;; ++i) {
    LinkageHeader const* h = mdlLinkage_findById(el, UInt16(T::kLinkageId), i);
    if (!h) break;
    // Word 4 of the data ends 14 bytes into the linkage, after four bytes of header and ten of
    // data. A shorter linkage cannot hold a record and would be read past its end.
    if (mdlLinkage_getWords(h) <= 6) continue;
    auto const* d = reinterpret_cast<uint8_t const*>(h + 1);
    // Words are put together from bytes, low byte first, so neither alignment nor the machine's
    // byte order matters. The bytes 0x65 and 0x00 give 101.
    auto word = [&](int n) { return int(uint16_t(d[2 * n] | d[2 * n + 1] << 8)); };
    if (word(0) == T::kRecordMark) out.emplace_back(word(2), word(4));
  }
  return out;
}

// Strokes the element into points and adds up the distances between neighbours in three
// dimensions. The result is in the file's resolution units, so the caller divides by the units per
// master unit. An element that cannot be stroked counts as length 0.
double lengthOf(MSElementDescrP d, DgnModelRefP model) {
  DPoint3d* points = nullptr;
  int n = 0;
  double length = 0;
  if (mdlElmdscr_stroke(&points, &n, d, kMeasureTolerance * uorPerMaster(model)) == 0 && points) {
    for (int i = 1; i < n; ++i)
      length += std::hypot(points[i].x - points[i - 1].x, points[i].y - points[i - 1].y, points[i].z - points[i - 1].z);
    // The stroke call allocates the points with the host's allocator, so they go back through the
    // host's own free function.
    dlmSystem_mdlFree(points);
  }
  return length;
}

using dqmFiles::format;

std::string clockText() {
  if (!gClock.empty()) return gClock;
  std::time_t now = std::time(nullptr);
  char b[64] = {};
  std::tm t{};
  localtime_r(&now, &t);
  std::strftime(b, sizeof b, "%a %b %d %H:%M:%S %Y", &t);
  return b;
}

// The header line of a DQM file a variable names, when its revision line is found.
void fileLine(std::string& out, WCharCP variable) {
  std::u16string path;
  std::string revision, date;
  // An undefined variable or a file without a revision simply leaves its line out of the header,
  // and the report goes on.
  if (!dqmFiles::cfgVar(variable, path) || fileDQMControl_getRevision(path.c_str(), &revision, &date) != 0) return;
  out += format(T::kHeaderFile, rt::toUtf8(dqmFiles::baseName(path)).c_str(), revision.c_str(), date.c_str());
}

// Adds one more record to the cell header and leaves those already there. Calling it twice with
// the same id is meant to be counted twice, as reportText adds each record to its row.
void appendRecord(MSElementDescrP cell, int id) {
  // Four bytes of linkage header are followed by twelve of data. The header is told the length of
  // the data part only.
  uint8_t linkage[4 + 12] = {};
  auto* header = reinterpret_cast<LinkageHeader*>(linkage);
  qvLinkage_setHeader(header, UInt16(T::kLinkageId), 12);
  fileDQMControl_setAttributeData(linkage + 4, id, 0);
  mdlElement_appendAttributes(&cell->el, int(sizeof linkage), linkage);
}

// The cell and label of the present point; the chosen parts and their variants.
struct Chosen {
  // These point into the loaded definitions and are null for an index that names no part. They are
  // used at once and not kept over a new read.
  DQM_DECSL_Part const *pole, *bracket, *luminaire;
};
Chosen chosen() {
  auto& s = dqmSettings();
  return {partAt(s.iPoleId), partAt(s.iBracketId), partAt(s.iLuminaireId)};
}

// False for no bracket and also for a bracket whose id marks it as having no cell of its own. Such
// a bracket still decides the rotation and the offered combinations, but it gets no name part, no
// record and no label.
bool bracketAddsCell(DQM_DECSL_Part const* bracket) { return bracket && bracket->dqmId < T::kNoCellBracketId; }

// Builds the cell for both the cursor display and the final placement. The display asks for quiet
// and no records, the accepted point for messages and records. The caller owns the returned
// descriptor and has to free it, and null means that there is nothing to show or place.
MSElementDescrP buildStreetLight(DPoint3d const* point, int view, bool quiet, bool withIds) {
  MSElementDescrP cell = nullptr;
  if (fileDQMControl_createDecSLCell(&cell, nullptr, &gDefs, point, &gPlace.first, gPlace.rotateByPoints,
                                     gPlace.secondStage, view, quiet) != 0)
    return nullptr;
  if (withIds) {
    auto& s = dqmSettings();
    const Chosen c = chosen();
    // The chosen index names a part, while the colour may be another variant of it. The record
    // must carry the id of the variant with the same name and the chosen colour code, so it is
    // looked up again.
    DQM_DECSL_Part const* pole = fileDQMControl_findDefByNameAndCode(&gDefs, c.pole, s.iPoleColourId);
    DQM_DECSL_Part const* lum = fileDQMControl_findDefByNameAndCode(&gDefs, c.luminaire, s.iLuminaireColourId);
    DQM_DECSL_Part const* bracket =
        bracketAddsCell(c.bracket) ? fileDQMControl_findDefByNameAndCode(&gDefs, c.bracket, s.iBracketColourId) : nullptr;
    // A light whose pole or luminaire has no such variant is dropped, since it would otherwise
    // enter the report with a record missing.
    if (!pole || !lum) {
      mdlElmdscr_freeAll(&cell);
      return nullptr;
    }
    const bool p2 = c.bracket && c.bracket->rotationMode == u"P2";
    // Records that came along with the library cell are removed first, or they would be counted on
    // top of the ones added here.
    mdlLinkage_deleteUsingDescr(&cell, UInt16(T::kLinkageId));
    appendRecord(cell, pole->dqmId);
    if (bracket) appendRecord(cell, bracket->dqmId);
    appendRecord(cell, lum->dqmId);
    // With a P2 bracket the luminaire is recorded twice. If the combination also has an additional
    // id, the cell ends up with six records: pole, bracket, luminaire, luminaire, additional,
    // additional.
    if (p2) appendRecord(cell, lum->dqmId);
    DQM_DECSL_PBL const* pbl = fileDQMControl_getPBLFromIDs(&gDefs, s.iPoleId, s.iBracketId, s.iLuminaireId);
    if (pbl && pbl->additionalId != 0) {
      appendRecord(cell, pbl->additionalId);
      if (p2) appendRecord(cell, pbl->additionalId);
    }
  }
  // Values 1 to 26 stand for A to Z, and 0 means no letter. If the letter cannot be made the cell
  // is still returned without it.
  if (dqmSettings().iType >= 1 && dqmSettings().iType <= 26) {
    MSElement text{};
    if (dqmDraft_buildCellLabelText(&text, cell, point, view, dqmSettings().iType, &gDefs) == 0)
      mdlElmdscr_appendElement(cell, &text);
  }
  return cell;
}

void placeNextLabel();

// Makes the text standard of the control file the active settings before the labels are placed. It
// changes the user's active parameters and does not restore them.
void setTextStandard() {
  DQM_DECSL_TextStandard const& t = gDefs.text;
  const double u = uorPerMaster(mdlModelRef_getActive());
  ActiveParams::SetValue(t.level, ACTIVEPARAM_LEVEL);
  ActiveParams::SetValue(UInt32(t.colour), ACTIVEPARAM_COLOR);
  ActiveParams::SetValue(UInt32(t.weight), ACTIVEPARAM_LINEWEIGHT);
  ActiveParams::SetValue(t.font, ACTIVEPARAM_FONT);
  ActiveParams::SetValue(Int32(t.style), ACTIVEPARAM_LINESTYLE);
  // Sizes in the control file are in master units. At 1000 resolution units per master unit, a
  // height of 2.5 becomes 2500.
  ActiveParams::SetValue(t.height * u, ACTIVEPARAM_TEXTHEIGHT);
  ActiveParams::SetValue(t.width * u, ACTIVEPARAM_TEXTWIDTH);
  // The file gives degrees and the host takes radians, so 90 becomes about 1.5708.
  ActiveParams::SetValue(t.angle * M_PI / 180.0, ACTIVEPARAM_ANGLE);
  ActiveParams::SetValue(kLetterJustification, ACTIVEPARAM_TEXTJUST);
  ActiveParams::SetValue(kLetterJustification, ACTIVEPARAM_NODEJUST);
}

// A part without a label prefix has no label, which is expressed by an empty string.
// draftCmd_placeDSLCellAccept uses this for the luminaire to decide whether any labels follow at
// all.
std::u16string partLabel(DQM_DECSL_Part const* part, int code) {
  if (!part || part->labelPrefix.empty()) return {};
  return wformat(T::kPartLabel, part->labelPrefix.c_str(), code);
}

// Works as a chain: each text placement gets this function as its follow-up, so placing one label
// starts the next. When the list is empty the street-light command starts again, ready for the
// next light.
void placeNextLabel() {
  if (gPendingLabels.empty()) {
    cmd_duvad_decstreetlight_place(nullptr);
    return;
  }
  const std::u16string label = gPendingLabels.front();
  // The label is copied and taken off the list before the text placement starts, so that the
  // follow-up call finds the next label and not this one again.
  gPendingLabels.erase(gPendingLabels.begin());
  draftCmd_placePredefinedText(label.c_str(), nullptr, nullptr, nullptr, nullptr, &placeNextLabel, 0, 0, false);
}

// Sets no cursor display. The callers add it afterwards when they have definitions to draw from.
void startPlacement() {
  mdlState_startPrimitive(&draftCmd_placeCellReset, nullptr, T::kCmdStreetLight, 0);
  mdlState_setDataPointFunction(&draftCmd_placeDSLCellAccept);
}

int readDefinitions() {
  std::u16string defs, valid;
  // Both variables are read before either result is tested, so the message can show the value of
  // each and not only of the first one missing.
  const bool haveDefs = dqmFiles::cfgVar(T::kDefsVariable, defs), haveValid = dqmFiles::cfgVar(T::kValidVariable, valid);
  if (!haveDefs || !haveValid) {
    qvDialog_openMessageBoxV(DIALOGID_MsgBoxWarning, MessageBoxIconType_Critical, T::kPathsUndefined, T::kDefsVariable,
                             T::kValidVariable, T::kDefsVariable, defs.c_str(), T::kValidVariable, valid.c_str());
    return kError;
  }
  // Starting from an empty set keeps entries of an earlier read from mixing with the new ones.
  gDefs = DQM_DECSL_Defs{};
  return fileDQMControl_readURDSLDecFile(&gDefs, defs.c_str(), valid.c_str());
}

// Removal: the elements of the selection set, the fence or the model lose their DQM records.
int removeFrom(DgnModelRefP model, int mode) {
  int count = 0;
  auto strip = [&](UInt32 pos) {
    MSElementDescrP d = nullptr;
    if (mdlElmdscr_read(&d, pos, model, false, nullptr) <= 0 || !d) return;
    // Elements without a record are not rewritten, and one whose rewrite fails is not counted.
    if (!dqmRecords(&d->el).empty() && dqmDraft_deleteDQMUDA(d, pos) == 0) ++count;
    mdlElmdscr_freeAll(&d);
  };
  if (mode == 1) {
    std::vector<UInt32> positions;
    for (int i = 0; i < mdlSelect_numSelected(); ++i) {
      UInt32 pos = 0;
      DgnModelRefP m = nullptr;
      // Selected elements of another model are passed over, because their positions would point to
      // unrelated elements in this one. An entry that names no model is taken as belonging here.
      if (mdlSelect_getElement(&pos, &m, i) == 0 && (m == model || !m)) positions.push_back(pos);
    }
    for (UInt32 pos : positions) strip(pos);
    return count;
  }
  ClipVectorP clip = nullptr;
  if (mode == 2 && mdlFence_getClipVector(&clip) != 0) return 0;
  std::vector<UInt32> positions;
  eachGraphicElement(model, [&](MSElementDescrP d, UInt32 pos) {
    // Outside fence mode the clip stays null and is not consulted, so every scanned element is
    // collected. In fence mode the element has to pass the clip test.
    if (mode != 2 || qvClip_isElemInside(d, clip, true, nullptr, model)) positions.push_back(pos);
  });
  if (clip) mdlClipVector_free(&clip);
  for (UInt32 pos : positions) strip(pos);
  return count;
}

// Answers 1 to refuse an element without a DQM record, so the user can pick only elements that
// have something to remove.
int removePreLocate(MSElementCP el, UInt32, DgnModelRefP) { return dqmRecords(el).empty() ? 1 : 0; }

void removeLocated() {
  DgnModelRefP model = nullptr;
  const UInt32 pos = mdlElement_getFilePos(FILEPOS_CURRENT, &model);
  MSElementDescrP d = nullptr;
  // The current position may come without a model, in which case the active one is read. The
  // message appears only after the element has been rewritten without its records.
  if (pos && mdlElmdscr_read(&d, pos, model ? model : mdlModelRef_getActive(), false, nullptr) > 0 && d &&
      dqmDraft_deleteDQMUDA(d, pos) == 0)
    mdlOutput_printf(MSG_FIELD_Message, u"%s", T::kAttributeRemoved);
  mdlElmdscr_freeAll(&d);
}

}  // namespace

namespace dqmDraft {

// Hands out the live set and not a copy, so a change made through the reference affects the next
// placement.
QV_EXPORT DQM_DECSL_Defs& definitions() { return gDefs; }

QV_EXPORT std::vector<TableRow> loadedTableRows() {
  std::vector<TableRow> rows;
  FEATURE_MODEL_SETTINGS* settings = featureModel_getSettings();
  // The first node of the list is only its head and carries no table, so the walk starts at the
  // one after it.
  for (QVLIB_LINKEDLISTNODE* n = settings && settings->loadedTables ? settings->loadedTables->next : nullptr; n; n = n->next) {
    auto const* e = static_cast<FeatureTableEntry const*>(n->data);
    if (e) rows.push_back({e->name, e->versionText, e->modified});
  }
  return rows;
}

// Works only on its arguments and does not touch the settings or the dialog.
// draftCmd_updateDecSLDialog therefore calls it once to check the choices and again after
// correcting them.
QV_EXPORT ToolSettingsEntries toolSettingsEntries(DQM_DECSL_Defs const& defs, int pole, int bracket, int luminaire) {
  ToolSettingsEntries e;
  // Several combinations share a pole or a bracket, so a value is listed once, at the place where
  // it first occurs. That order matters, because the first entry becomes the default.
  auto add = [](std::vector<OptionEntry>& list, std::u16string const& label, int value) {
    for (auto const& x : list)
      if (x.value == value) return;
    list.push_back({label, value});
  };
  // The variants of a part are all parts with the same name, one for each colour code. A code
  // without a colour definition is still listed, with an empty label. Index -1 adds nothing.
  auto variants = [&](std::vector<OptionEntry>& list, int index) {
    if (index < 0 || size_t(index) >= defs.parts.size()) return;
    for (DQM_DECSL_Part const& p : defs.parts) {
      if (p.name != defs.parts[size_t(index)].name) continue;
      DQM_DECSL_Colours const* c = fileDQMControl_getColourByCode(&defs, p.colourCode);
      add(list, c ? c->name : std::u16string(), p.colourCode);
    }
  };
  auto name = [&](int index) {
    return index >= 0 && size_t(index) < defs.parts.size() ? defs.parts[size_t(index)].displayName
                                                          : std::u16string(T::kNoBracket);
  };
  // Each list is narrowed by the choice before it: all poles, then the brackets combined with the
  // chosen pole, then the luminaires combined with that pole and bracket. If the pole is not in
  // any combination, the two later lists stay empty.
  for (DQM_DECSL_PBL const& c : defs.combinations) {
    add(e.lists[0], name(c.pole), c.pole);
    if (c.pole != pole) continue;
    add(e.lists[1], name(c.bracket), c.bracket);
    if (c.bracket != bracket) continue;
    add(e.lists[2], name(c.luminaire), c.luminaire);
  }
  variants(e.lists[3], pole);
  variants(e.lists[4], bracket);
  variants(e.lists[5], luminaire);
  e.lists[6].push_back({T::kNoLetter, 0});
  for (int i = 1; i <= 26; ++i) e.lists[6].push_back({std::u16string(1, char16_t(u'A' + i - 1)), i});
  return e;
}
QV_EXPORT void setClockText(std::string const& text) { gClock = text; }

// Returns false after telling the user why, and has not touched the output text by then. The CUID
// file is needed in both forms, so it is read before anything is composed.
QV_EXPORT bool reportText(std::string& out, DgnModelRefP model, bool csv) {
  std::u16string cuidPath;
  if (!dqmFiles::cfgVar(T::kCuidVariable, cuidPath)) {
    qvDialog_openMessageBoxV(DIALOGID_MsgBoxWarning, MessageBoxIconType_Critical, T::kCuidUndefined, T::kCuidVariable,
                             T::kUtility);
    return false;
  }
  DQM_URD_CUID_File file;
  if (fileDQMControl_readCUIDFile(cuidPath.c_str(), &file) != 0) {
    qvDialog_openMessageBoxV(DIALOGID_MsgBoxWarning, MessageBoxIconType_Critical, T::kCuidMissing, cuidPath.c_str(),
                             T::kUtility);
    return false;
  }
  if (csv) {
    out = T::kCsvHeader;
  } else {
    out = T::kHeaderRule;
    out += format(T::kHeaderProduced, clockText().c_str());
    out += format(T::kHeaderUsing, T::kVersion[0], T::kVersion[1], T::kVersion[2], T::kVersion[3]);
    out += rt::toUtf8(T::kUtility) + "\n";
    out += T::kHeaderActive;
    for (TableRow const& t : loadedTableRows())
      out += format(T::kHeaderFile, t.name.c_str(), t.version.c_str(), t.modified.c_str());
    fileLine(out, T::kDefsVariable);
    fileLine(out, T::kValidVariable);
    fileLine(out, T::kCuidVariable);
    out += T::kHeaderRule;
    out += T::kHeaderRule;
  }
  DQM_URD_CUID_Report report;
  const double u = uorPerMaster(model);
  eachGraphicElement(model, [&](MSElementDescrP d, UInt32) {
    // An element adds to one row for each of its records. A street light with records for pole,
    // bracket and luminaire therefore counts in three rows.
    for (auto [id, measure] : dqmRecords(&d->el)) {
      DQM_URD_CUID_ReportRow* row = nullptr;
      // The row is searched anew for each record, because adding a row may move the others and a
      // kept pointer would no longer be valid.
      for (auto& r : report.rows)
        if (r.id == id) row = &r;
      if (!row) row = &report.rows.emplace_back(DQM_URD_CUID_ReportRow{id, 0, 0, 0});
      row->measure = measure;
      // A record with measure switch 0 counts as one piece. Otherwise the length is added in
      // master units, so 2500 at 1000 units per master unit adds 2.5.
      row->quantity += measure ? lengthOf(d, model) / u : 1;
    }
  });
  DMQ_REPORT_CUID_AllPairs pairs;
  fileDQMControl_writeURDReport(&pairs, &report, &file);
  fileDQMControl_sortReportPairs(&pairs);
  std::u16string widthsValue;
  // The result is not checked, as the variable for the column widths is optional and its absence
  // does not stop the report.
  dqmFiles::cfgVar(T::kWidthsVariable, widthsValue);
  int widths[10];
  dqmFiles::reportWidths(widthsValue, widths);
  out += dqmFiles::reportLines(pairs, csv, widths);
  return true;
}

}  // namespace dqmDraft

// Composes the cell name from the chosen parts, fetches that cell from the library and gives it
// the symbology of the definitions. The choices come from the settings but are looked up in the
// definitions passed in. On success the caller owns the cell.
QV_EXPORT int fileDQMControl_createDecSLCell(MSElementDescrH cell, std::u16string* cellName, DQM_DECSL_Defs const* defs,
                                             DPoint3d const* point, DPoint3d const* firstPoint, bool rotateByPoints,
                                             bool secondStage, int, bool quiet) {
  if (!cell || !defs || !point) return kError;
  *cell = nullptr;
  return rt::guarded(kError, [&] {
    auto& s = dqmSettings();
    auto part = [&](int i) {
      return i >= 0 && size_t(i) < defs->parts.size() ? &defs->parts[size_t(i)] : nullptr;
    };
    DQM_DECSL_Part const *pole = part(s.iPoleId), *bracket = part(s.iBracketId), *lum = part(s.iLuminaireId);
    // Pole and luminaire are required, while the bracket may be absent. This return posts no
    // message even when quiet is false.
    if (!pole || !lum || defs->parts.empty()) return kError;
    DPoint3d origin = *point;
    double angle = 0;
    // In the second stage the light stands on the first point and the present point only gives its
    // direction. From (0, 0) to (0, 5) the angle is a quarter turn, and two equal points give
    // angle 0.
    if (rotateByPoints && secondStage && firstPoint) {
      origin = *firstPoint;
      angle = std::atan2(point->y - firstPoint->y, point->x - firstPoint->x);
    } else {
      ActiveParams::GetValue(angle, ACTIVEPARAM_ANGLE);
    }
    RotMatrix r{};
    r.form3d[0][0] = std::cos(angle);
    r.form3d[0][1] = -std::sin(angle);
    r.form3d[1][0] = std::sin(angle);
    r.form3d[1][1] = std::cos(angle);
    r.form3d[2][2] = 1;
    std::u16string name = pole->cellName;
    // The name is pole, bracket, luminaire in that order, as in SLPA, SLBS and SLL40 giving
    // SLPASLBSSLL40. A bracket without a cell of its own is skipped, which leaves SLPASLL40.
    if (bracket && bracket->dqmId < T::kNoCellBracketId) name += bracket->cellName;
    name += lum->cellName;
    DgnModelRefP model = mdlModelRef_getActive();
    if (qvCell_getElmDscrExt(cell, name.c_str(), &origin, nullptr, &r, 0, 0, false, false, model, false) != 0 || !*cell) {
      mdlElmdscr_freeAll(cell);
      // The cursor display builds the cell on each movement, so without the quiet switch a missing
      // cell would fill the message center.
      if (!quiet) {
        const std::u16string brief = wformat(T::kCellNotFound, name.c_str());
        const std::u16string detail = wformat(T::kCellNotFoundDetail, name.c_str(), pole->displayName.c_str(),
                                              bracket ? bracket->displayName.c_str() : T::kNoBracket,
                                              lum->displayName.c_str(), T::kUtility);
        mdlOutput_messageCenter(OUTPUT_MESSAGE_Error, brief.c_str(), detail.c_str(), 0);
      }
      return kError;
    }
    if (cellName) *cellName = name;
    // The luminaire's own level goes before the general one for cells. If both are 0 the level
    // from the library is kept.
    LevelId level = lum->level ? lum->level : defs->cell.level;
    // The pole's colour decides for the whole cell, then the luminaire's if the pole's code is
    // unknown, and colour 0 if neither is defined.
    DQM_DECSL_Colours const* colour = fileDQMControl_getColourByCode(defs, s.iPoleColourId);
    if (!colour) colour = fileDQMControl_getColourByCode(defs, s.iLuminaireColourId);
    const UInt32 hostColour = colour ? UInt32(colour->hostColour) : 0;
    const UInt32 weight = UInt32(defs->cell.weight);
    const Int32 style = defs->cell.style;
    for (MSElementDescrP d = *cell; d; d = mdlElmdscr_next(d, true)) mdlElement_setSymbology(&d->el, &hostColour, &weight, &style);
    if (level) mdlElmdscr_setProperties(cell, &level, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    // The header's range is brought up to date last, as dqmDraft_buildCellLabelText takes the
    // letter's corner from it.
    qvCell_setRange(*cell, model);
    return 0;
  });
}

extern "C" {

QV_EXPORT int dqmDraft_deleteDQMUDA(MSElementDescrP descr, UInt32 filePos) {
  if (!descr) return kError;
  // The caller keeps its descriptor: the linkages go from a copy, which is rewritten and freed.
  MSElementDescrP d = nullptr;
  if (mdlElmdscr_duplicate(&d, descr) != 0 || !d) return kError;
  int status = kError;
  // The two calls report success in opposite ways: the deletion gives 0, while the rewrite gives a
  // nonzero file position.
  if (mdlLinkage_deleteUsingDescr(&d, UInt16(T::kLinkageId)) == 0 && mdlElmdscr_rewrite(d, nullptr, filePos) != 0)
    status = 0;
  mdlElmdscr_freeAll(&d);
  return status;
}

QV_EXPORT int dqmDraft_buildCellLabelText(MSElementP text, MSElementDescrCP cell, DPoint3d const* point, int,
                                          int letter, DQM_DECSL_Defs const* defs) {
  if (!text || !cell || !point || letter < 1 || letter > 26) return kError;
  DRange3d range{};
  if (mdlElement_getRange(&range, &cell->el) != 0) return kError;
  // The letter goes to the cell's largest X and smallest Y, at the height of the placement point.
  // The range is that of the rotated cell, so the corner is aligned with the axes and does not
  // turn with the light.
  const DPoint3d at{range.high.x, range.low.y, point->z};
  const double u = uorPerMaster(mdlModelRef_getActive());
  // These active parameters stay changed after the return. Without definitions the active level,
  // font and angle are left alone.
  if (defs) {
    ActiveParams::SetValue(defs->text.level, ACTIVEPARAM_LEVEL);
    ActiveParams::SetValue(defs->text.font, ACTIVEPARAM_FONT);
    ActiveParams::SetValue(defs->text.angle * M_PI / 180.0, ACTIVEPARAM_ANGLE);
  }
  const double size = (defs ? defs->text.height : kDefaultLabelSize) * u;
  TextSizeParam sz{};
  sz.mode = 0;
  sz.width = sz.height = size;
  sz.aspectRatio = 1;
  TextParamWide params{};
  params.font = defs ? UInt32(defs->text.font) : UInt32(kDefaultLabelFont);
  params.just = kLetterJustification;
  const WChar s[2] = {WChar(u'A' + letter - 1), 0};
  return mdlText_createWithParams(text, nullptr, s, &at, nullptr, &sz, &params, nullptr, mdlModelRef_getActive()) == 0
             ? 0
             : kError;
}

QV_EXPORT int dqmDraft_exportASCIIFile(WCharCP path, DgnModelRefP model, bool csv) {
  // 0 only when the file was written: a file that could not be made is no export.
  return rt::guarded(kError, [&]() -> int {
    std::string text;
    if (!path || !dqmDraft::reportText(text, model ? model : mdlModelRef_getActive(), csv)) return kError;
    // The report is complete before the file is touched. A failed write, such as on a file held
    // open elsewhere, is tried again for as long as the user answers OK, and any other answer ends
    // the export with an error.
    while (win_writeFileReplacing(path, text.data(), text.size()) != 0)
      if (qvDialog_openMessageBoxV(DIALOGID_MsgBoxFileRetry, MessageBoxIconType_Warning, u"%s", path) != ACTIONBUTTON_OK)
        return kError;
    return 0;
  });
}

QV_EXPORT void dqmDraft_getGlobalTextOutputFileName(WCharP out, int maxChars) {
  if (!out || maxChars <= 0) return;
  // A name too long for the buffer is cut, and the last place is kept for the terminating zero.
  const size_t n = std::min(gOutputFile.size(), size_t(maxChars - 1));
  std::memcpy(out, gOutputFile.data(), n * sizeof(WChar));
  out[n] = 0;
}

QV_EXPORT void dqmDraft_setGlobalTextOutputFileName(WCharCP path) { gOutputFile = path ? path : u""; }

// Besides releasing the tables this makes the next start of the placement read the control files
// again, since that command reads only when they are empty.
QV_EXPORT void draftCmd_freeURDSLDec(void) {
  fileDQMControl_freeURDSLDec(&gDefs);
  gDefs = DQM_DECSL_Defs{};
}

QV_EXPORT void draftCmd_updateDecSLDialog(void) {
  // Synchronising the tool settings sends 37320 the message whose answer is this refresh.
  static bool refreshing = false;
  // Without this check the synchronisation at the end would call the function again from within
  // itself, without end.
  if (refreshing) return;
  refreshing = true;
  rt::guarded([&] {
    auto& s = dqmSettings();
    if (gDefs.combinations.empty()) return;
    DQM_DECSL_PBL const& first = gDefs.combinations.front();
    // Zero in all three settings is taken as nothing chosen yet, and the first combination
    // supplies a matching set.
    if (s.iPoleId == 0 && s.iBracketId == 0 && s.iLuminaireId == 0) {
      s.iPoleId = first.pole;
      s.iBracketId = first.bracket;
      s.iLuminaireId = first.luminaire;
    }
    auto listed = [](std::vector<dqmDraft::OptionEntry> const& list, int value) {
      for (auto const& e : list)
        if (e.value == value) return true;
      return false;
    };
    // A choice no combination offers becomes the first offered (pole, else bracket, else luminaire).
    dqmDraft::ToolSettingsEntries e = dqmDraft::toolSettingsEntries(gDefs, s.iPoleId, s.iBracketId, s.iLuminaireId);
    // Only one choice is replaced in a pass. The later lists were built for the earlier choices,
    // so with an unknown pole the bracket and luminaire lists are empty and cannot be used to
    // judge those two.
    if (!listed(e.lists[0], s.iPoleId)) {
      s.iPoleId = e.lists[0].empty() ? first.pole : e.lists[0].front().value;
    } else if (!listed(e.lists[1], s.iBracketId)) {
      s.iBracketId = e.lists[1].empty() ? first.bracket : e.lists[1].front().value;
    } else if (!listed(e.lists[2], s.iLuminaireId)) {
      s.iLuminaireId = e.lists[2].empty() ? first.luminaire : e.lists[2].front().value;
    }
    // The lists are built again because a replaced pole or bracket changes those after it. The
    // colours and the buttons below must show the corrected choice.
    e = dqmDraft::toolSettingsEntries(gDefs, s.iPoleId, s.iBracketId, s.iLuminaireId);
    // A colour not chosen takes the first entry of its option button.
    int* colours[3] = {&s.iPoleColourId, &s.iBracketColourId, &s.iLuminaireColourId};
    for (int i = 0; i < 3; ++i)
      if (*colours[i] == 0 && !e.lists[3 + i].empty()) *colours[i] = e.lists[3 + i].front().value;
    // The choices and colours are corrected even when the tool settings are closed. Only the
    // filling of the buttons depends on the dialog.
    if (MSDialogP db = mdlDialog_find(DIALOGID_ToolSettings, nullptr)) {
      for (int i = 0; i < 7; ++i) {
        DialogItem* item = mdlDialog_itemGetByTypeAndId(db, RTYPE_OptionButton, dqmDraft::kOptionButtonIds[i], 0);
        if (!item) continue;
        mdlDialog_optionButtonDeleteAll(item->rawItemP);
        for (auto const& entry : e.lists[i]) mdlDialog_optionButtonInsert(item->rawItemP, -1, entry.label.c_str(), entry.value);
      }
      mdlDialog_itemsSynch(db);
    }
    DQM_DECSL_Part const* b = partAt(s.iBracketId);
    // Decides whether draftCmd_placeDSLCellAccept asks for a second point. It is set after the
    // bracket has been corrected, so it belongs to the bracket that will be placed.
    gPlace.rotateByPoints = b && b->rotationMode == u"P2";
  });
  // Cleared outside the guarded body, so the early return for an empty table cannot leave the
  // refresh blocked.
  refreshing = false;
}

QV_EXPORT void draftCmd_placeCellReset(void) { mdlState_startDefaultCommand(); }

// Reset in the rotation stage gives up the first point only. The command goes back to asking for
// the start, whereas reset in the first stage leaves it through draftCmd_placeCellReset.
QV_EXPORT void draftCmd_rotateDSLCellReset(void) {
  gPlace.secondStage = false;
  startPlacement();
  mdlState_setDynamicsFunction(&draftCmd_placeDSLCellUpdate);
  mdlOutput_prompt(T::kDefineStart);
}

QV_EXPORT void draftCmd_placeDSLCellAccept(DPoint3d const* point, int view) {
  if (!point) return;
  rt::guarded([&] {
    // With a P2 bracket the first point is only remembered. A command with its own reset function
    // takes over, but it uses this same function for its data point, which then finds secondStage
    // set and goes on to build the cell.
    if (gPlace.rotateByPoints && !gPlace.secondStage) {
      gPlace.first = *point;
      gPlace.secondStage = true;
      mdlState_startPrimitive(&draftCmd_rotateDSLCellReset, nullptr, T::kCmdStreetLightRotate, 0);
      mdlState_setDataPointFunction(&draftCmd_placeDSLCellAccept);
      mdlState_setDynamicsFunction(&draftCmd_placeDSLCellUpdate);
      mdlOutput_prompt(T::kDefineRotation);
      return;
    }
    MSElementDescrP cell = buildStreetLight(point, view, false, true);
    if (!cell) return;
    // A cell the model refused is not shown as if it were placed, and gets no labels.
    if (mdlElmdscr_add(cell) == 0) {
      mdlOutput_messageCenter(OUTPUT_MESSAGE_Error, draftText::kCellNotAdded, nullptr, 0);
      mdlElmdscr_freeAll(&cell);
      gPlace.secondStage = false;
      startPlacement();
      return;
    }
    mdlElmdscr_display(cell, mdlModelRef_getActive(), DRAW_MODE_Normal);
    mdlElmdscr_freeAll(&cell);
    // The stage ends before the labels start, so that the next light begins with its first point.
    gPlace.secondStage = false;
    setTextStandard();
    auto& s = dqmSettings();
    const Chosen c = chosen();
    // Drops labels left over from a chain the user did not finish, which would otherwise be placed
    // with this light.
    gPendingLabels.clear();
    const std::u16string lumLabel = partLabel(c.luminaire, s.iLuminaireColourId);
    // The luminaire's label decides for all: without it no label is placed and the next light can
    // be set at once. Otherwise the order is pole, bracket if it has a cell and a label, then
    // luminaire.
    if (lumLabel.empty()) {
      startPlacement();
      return;
    }
    gPendingLabels.push_back(partLabel(c.pole, s.iPoleColourId));
    if (bracketAddsCell(c.bracket)) {
      const std::u16string b = partLabel(c.bracket, s.iBracketColourId);
      if (!b.empty()) gPendingLabels.push_back(b);
    }
    gPendingLabels.push_back(lumLabel);
    placeNextLabel();
  });
}

// Draws the light at the cursor. The cell is built and freed on each call and is not added to the
// model, so the records are left out as well.
QV_EXPORT void draftCmd_placeDSLCellUpdate(DPoint3d const* point, int view, int drawMode) {
  if (!point) return;
  rt::guarded([&] {
    MSElementDescrP cell = buildStreetLight(point, view, true, false);
    if (!cell) return;
    mdlElmdscr_display(cell, mdlModelRef_getActive(), drawMode);
    mdlElmdscr_freeAll(&cell);
  });
}

QV_EXPORT void cmd_duvad_decstreetlight_place(WCharCP) {
  rt::guarded([&] {
    // The control files are read on the first start only. Later starts, including the one that
    // follows the last label, use the loaded set until draftCmd_freeURDSLDec empties it.
    bool read = !gDefs.colours.empty() && !gDefs.parts.empty();
    if (!read) read = readDefinitions() == 0;
    gPlace.secondStage = false;
    // Has to come before the first point is taken, because it corrects the choices and sets
    // whether the light is rotated by a second point.
    draftCmd_updateDecSLDialog();
    startPlacement();
    // The command starts even when the files could not be read, but without prompt or cursor
    // display. A data point then finds no parts and places nothing.
    if (read) {
      mdlState_setDynamicsFunction(&draftCmd_placeDSLCellUpdate);
      mdlOutput_prompt(T::kDefineStart);
    }
  });
}

QV_EXPORT void dqmDraft_resetRemoveID(void) { mdlState_startDefaultCommand(); }

// The point itself is not used. It only confirms the removal for the selection, the fence or the
// whole model, and the command then restarts for another round.
QV_EXPORT void dqmDraft_removeIdAccept(DPoint3d const*, int) {
  rt::guarded([&] {
    const int mode = dqmSettings().iRemoveIDMode;
    // The selection or fence may have gone since the command started, so it is checked again at
    // the moment of the confirming point.
    if (mode == 1 && mdlSelect_numSelected() <= 0) {
      mdlOutput_error(T::kNoSelection);
      return;
    }
    if (mode == 2 && !mdlFence_isDefined()) {
      mdlOutput_error(T::kNoFence);
      return;
    }
    const int count = removeFrom(mdlModelRef_getActive(), mode);
    qvDialog_openMessageBoxV(DIALOGID_MsgBox, MessageBoxIconType_Information, T::kRemovedFormat, T::kUtility, count,
                             count == 1 ? u"" : u"s");
    mdlState_restartCurrentCommand();
  });
}

QV_EXPORT void cmd_duvad_removeid(WCharCP) {
  rt::guarded([&] {
    auto& s = dqmSettings();
    mdlLocate_init();
    // An existing selection takes priority over the mode chosen before. The change is written to
    // the settings, so it remains for the next start.
    if (mdlSelect_numSelected() > 0) s.iRemoveIDMode = 1;
    mdlLocate_allowLocked(false);
    mdlLocate_setFilter(&removePreLocate);
    // Mode 0 works on one located element at a time through removeLocated. The other modes need no
    // element to be located and wait for a confirming point instead.
    if (s.iRemoveIDMode == 0) {
      mdlState_startModifyCommand(&dqmDraft_resetRemoveID, &removeLocated, T::kCmdRemoveId, 0);
      return;
    }
    mdlState_startPrimitive(&dqmDraft_resetRemoveID, nullptr, T::kCmdRemoveId, 0);
    mdlState_setDataPointFunction(&dqmDraft_removeIdAccept);
  });
}

}  // extern "C"
