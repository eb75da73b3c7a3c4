// conformFix: the fixes at a failed file-wide check (see conformFix.h).
//
// Design notes. Each rule has one fix function; it answers NoFix when the row is none of its
// rows (or the user cancelled, or the fix failed after saying why), Fixed with the message of
// the fix, or Notice with a text shown in place of a fix. The active cell is set through the
// host's active parameters and the place-cell tool started by its own key-in; a border sheet is
// attached through the host's reference interface. The deletions of one fix are one undo step.
#include "MicroStation/Conform/conformFix.h"

#include <filesystem>
#include <string>
#include <vector>

#include "MicroStation/Conform/clipBorder.h"
#include "MicroStation/Conform/conform.h"
#include "MicroStation/Conform/conformColourTable.h"
#include "MicroStation/Conform/conformFind.h"
#include "MicroStation/Conform/conformFunc.h"
#include "MicroStation/Conform/conformGlobal.h"
#include "MicroStation/Conform/conformHooks.h"
#include "MicroStation/Conform/conformFormat.h"
#include "MicroStation/Conform/conformTexts.h"
#include "MicroStation/Conform/scanDriver.h"
#include "MicroStation/Conform/scanStats.h"
#include "MicroStation/Dialog/dialog.h"
#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Tools/tools.h"
#include "host/color/mdlColor.h"
#include "host/dgn/mdlModelRef.h"
#include "host/dgn/mdlReference.h"
#include "host/dgn/mdlUndo.h"
#include "host/dialog/MessageBox.h"
#include "host/params/ActiveParams.h"
#include "platform/rt_convert.h"
#include "platform/rt_guard.h"
#include "platform/rt_string.h"
#include "qvCell/qvCell.h"
#include "qvDgnFile/qvDgnFile.h"
#include "qvInput/qvInput.h"
#include "qvString/qvStringAsList.h"
#include "qvString/qvStringMatch.h"
#include "qvTChar/qvTChar.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

namespace {

namespace T = conformTexts;

enum class Result { NoFix, Fixed, Notice };

struct Fix {
  std::u16string row;
  DgnModelRefP model;
  std::u16string message;
  bool countsChange = false;
};

using conformFormat::cfg;
using conformFormat::format;
using conformFormat::unquoted;

void errorBox(WCharCP f, std::u16string const& name) {
  mdlDialog_openMessageBox(DIALOGID_MsgBox, format(f, name).c_str(), MessageBoxIconType_Critical);
}

int collectMember(WCharCP, WCharCP member, int, va_list args) {
  va_arg(args, std::vector<std::u16string>*)->push_back(unquoted(member ? member : u""));
  return 0;
}

// The members of a ';' list, without their quotes.
std::vector<std::u16string> members(std::u16string const& list) {
  std::vector<std::u16string> out;
  if (!list.empty()) qvStringAsList_processMembersExt(collectMember, list.c_str(), u";", u"\"", 0, &out);
  return out;
}

bool sameNoCase(std::u16string const& a, std::u16string const& b) {
  return a.size() == b.size() && rt_wcsicmp(a.c_str(), b.c_str()) == 0;
}

// A name that goes to the host as a cell or a reference: no ';' and no control character. A
// refused name is shown, its control characters as '?'.
bool safeName(std::u16string const& name) {
  bool safe = true;
  std::u16string shown = name;
  for (auto& ch : shown)
    if (ch == u';' || ch < 0x20 || ch == 0x7f) {
      safe = false;
      if (ch != u';') ch = u'?';
    }
  if (!safe) errorBox(T::kUnsafeName, shown);
  return safe;
}

// ---- model and file names --------------------------------------------------------------------

// The current name (for the entry's suggestion) and the change itself: null when it was made,
// else the error text of the box.
typedef std::u16string (*CurrentName)(Fix const& f);
typedef WCharCP (*Rename)(Fix const& f, std::u16string const& name);

struct Naming {
  char* DICTIONARY_SETTINGS_CONFIG::*convention;
  char* DICTIONARY_SETTINGS_CONFIG::*descriptions;
  char* DICTIONARY_SETTINGS_CONFIG::*help;
  char (DICTIONARY_SETTINGS_CONFIG::*helpFile)[256];
  WCharCP title, conventionLabel;
  uint8_t DICTIONARY_SETTINGS_CONFORM::*done;
  WCharCP doneMessage;
  CurrentName current;
  Rename rename;
};

std::u16string modelName(Fix const& f) {
  WChar name[QVDGNFILE_NAME_SIZE] = u"";
  qvDgnFile_getFileNameAndModelName(nullptr, name, f.model);
  return name;
}

WCharCP renameModel(Fix const& f, std::u16string const& name) {
  const int check = mdlModelRef_checkModelName(f.model, name.c_str());
  if (check == DGN_BAD_NAME || check == DGN_DUPLICATE_NAME) return T::kInvalidModelName;
  return check != 0 || mdlModelRef_setModelName(f.model, name.c_str()) != 0 ? T::kRenameFailed : nullptr;
}

std::u16string fileName(Fix const&) {
  WChar name[QVDGNFILE_FILE_SIZE] = u"";
  qvDgnFile_getActiveDgnName(name, false);
  return name;
}

// The design file saved under the new name in its own folder. A name with a folder part, or one
// that names another file already there, is refused: the save never leaves the folder and never
// writes over another drawing.
WCharCP saveFileAs(Fix const& f, std::u16string const& name) {
  namespace fs = std::filesystem;
  WChar full[QVDGNFILE_FILE_SIZE] = u"";
  qvDgnFile_getActiveDgnName(full, true);
  const fs::path current(rt::toUtf8(full));
  const fs::path target = current.parent_path() / rt::toUtf8(name);
  std::error_code ec;
  const bool otherFile = fs::exists(target, ec) && !fs::equivalent(target, current, ec);
  const bool ok = name.find_first_of(u"/\\") == std::u16string::npos && name != u"." && name != u".." &&
                  !otherFile &&
                  qvDgnFile_saveAs(rt::fromUtf8(target.string()).c_str(), f.model, DGNFILE_FORMAT_Dgn) == 0;
  return ok ? nullptr : T::kSaveFailed;
}

const Naming kModelNaming{&DICTIONARY_SETTINGS_CONFIG::cConventionModelnameP,
                          &DICTIONARY_SETTINGS_CONFIG::cConventionModelnameDescrP,
                          &DICTIONARY_SETTINGS_CONFIG::cConventionModelnameHelpStringP,
                          &DICTIONARY_SETTINGS_CONFIG::cConventionModelnameHelpFileA,
                          T::kEnterModelName,
                          T::kModelConvention,
                          &DICTIONARY_SETTINGS_CONFORM::bModelNameDone,
                          T::kModelRenamed,
                          modelName,
                          renameModel};
const Naming kFileNaming{&DICTIONARY_SETTINGS_CONFIG::cConventionFilenameP,
                         &DICTIONARY_SETTINGS_CONFIG::cConventionFilenameDescrP,
                         &DICTIONARY_SETTINGS_CONFIG::cConventionFilenameHelpStringP,
                         &DICTIONARY_SETTINGS_CONFIG::cConventionFilenameHelpFileA,
                         T::kEnterFileName,
                         T::kFileConvention,
                         &DICTIONARY_SETTINGS_CONFORM::bFileNameDone,
                         T::kFileSaved,
                         fileName,
                         saveFileAs};

// The new name the row stands for: the template itself, or what the user typed in the entry
// checked against it. False when the row is no template (or description) or the user cancelled.
bool newName(Naming const& n, std::u16string const& row, std::u16string const& current, std::u16string* name) {
  auto const& k = gSettings.config;
  const std::u16string convention = cfg(k.*n.convention), descriptions = cfg(k.*n.descriptions);
  const std::vector<std::u16string> templates = members(convention), descr = members(descriptions);
  const bool byDescription = !descr.empty() && descr.size() == templates.size();
  const int index = qvStringAsList_findMemberOrder(byDescription ? descriptions.c_str() : convention.c_str(),
                                                   row.c_str(), u";", u" \t", u"\"", false);
  if (index < 0 || size_t(index) >= templates.size()) return false;
  const std::u16string& pattern = templates[size_t(index)];
  const auto level = QVSTRING_WILDCARD_Level(k.iWildcardType);
  const bool prompt = level != QVSTRING_WILDCARD_Exact &&
                      (level > QVSTRING_WILDCARD_Alternatives || qvStringMatch_isRegEx(pattern.c_str(), level));
  if (!prompt) {
    *name = pattern;
    return true;
  }
  // The suggestion: the template with its wildcard standing for the current name.
  WChar suggestion[512] = u"";
  if (pattern.size() > 400 || current.size() > 400 ||
      qvStringMatch_replaceWithWildcards(current.c_str(), suggestion, u"*", pattern.c_str(), level, false) != 0)
    qvTChar_snprintf(suggestion, 511, u"%s", pattern.c_str());
  const std::u16string help = conformFormat::lineBreaks(cfg(k.*n.help));
  std::u16string text;
  if (!help.empty()) text += std::u16string(n.conventionLabel) + u":\n" + help + u"\n\n";
  if (byDescription) text += std::u16string(T::kSelectedTemplate) + u":\n" + row;
  const std::u16string helpFile = rt::fromUtf8(k.*n.helpFile);
  WChar typed[256] = u"";
  if (dialog_getTextModal(typed, pattern.c_str(), helpFile.c_str(), suggestion, text.c_str(), n.title, level, true,
                          nullptr, nullptr, nullptr, nullptr, nullptr, false, nullptr, nullptr) != 0)
    return false;
  *name = typed;
  return !name->empty();
}

Result fixNaming(Fix& f, Naming const& n) {
  std::u16string name;
  if (!newName(n, f.row, n.current(f), &name)) return Result::NoFix;
  if (WCharCP error = n.rename(f, name)) {
    errorBox(error, name);
    return Result::NoFix;
  }
  gSettings.conform.*n.done = 1;
  f.message = format(n.doneMessage, name);
  f.countsChange = true;
  return Result::Fixed;
}

Result fixModelName(Fix& f) { return fixNaming(f, kModelNaming); }
Result fixFileName(Fix& f) { return fixNaming(f, kFileNaming); }

// ---- colour table ------------------------------------------------------------------------------

Result fixColourTable(Fix& f) {
  if (qvDgnFile_isSheetModel(f.model)) {
    f.message = T::kColourTableSheetFix;
    return Result::Notice;
  }
  const std::u16string tables = cfg(gSettings.config.cColourtablesP);
  if (qvStringAsList_findMemberOrder(tables.c_str(), f.row.c_str(), u";", u" \t", u"\"", true) < 0)
    return Result::NoFix;
  RgbColorDef old[COLOURTABLE_Entries] = {};
  mdlColor_getColorTable(old, f.model);
  bool ok = false;
  int differing = 0, remapped = 0, models = 0;
  if (conformKeyin_attachColourTable(f.row.c_str(), old, &ok, &differing, &remapped, &models) != 0)
    return Result::NoFix;
  if (ok) gSettings.conform.bColourTableDone = 1;
  WChar text[1024] = u"";
  conformKeyin_describeColourTableChange(text, 1024, differing, remapped, models);
  f.message = text;
  f.countsChange = true;
  return Result::Fixed;
}

// ---- signature and title-block cells -------------------------------------------------------

struct CellRow {
  WCharCP signature, titleBlock;
  ScanMatchingFunc routine;
  int call;  // the routine acts on this call: 1 the first cell, 2 the second
  bool select;
};

const CellRow kCellRows[] = {
    {T::kSelectSignature1, T::kSelectTitle1, conformFunc_selectFirstElm, 1, true},
    {T::kSelectSignature2, T::kSelectTitle2, conformFunc_selectNextElm, 2, true},
    {T::kDeleteSignature1, T::kDeleteTitle1, conformFunc_deleteFirstElm, 1, false},
    {T::kDeleteSignature2, T::kDeleteTitle2, conformFunc_deleteNextElm, 2, false},
};

struct CellRule {
  uint8_t DICTIONARY_SETTINGS_CONFIG::*check;
  char* DICTIONARY_SETTINGS_CONFIG::*cells;
  char* DICTIONARY_SETTINGS_CONFIG::*libraries;
  uint8_t DICTIONARY_SETTINGS_CONFIG::*allowOne;
  uint8_t DICTIONARY_SETTINGS_CONFIG::*defaultModel;
  WCharCP placeMessage, kind;
  bool signature;
};

const CellRule kSignature{&DICTIONARY_SETTINGS_CONFIG::bCheckSignaturecell,
                          &DICTIONARY_SETTINGS_CONFIG::cSignaturecellCellsP,
                          &DICTIONARY_SETTINGS_CONFIG::cSignaturecellCelllibsP,
                          &DICTIONARY_SETTINGS_CONFIG::bSignaturecellAllowOne,
                          &DICTIONARY_SETTINGS_CONFIG::bSignaturecellDefaultModel,
                          T::kPlaceSignature,
                          T::kSignatureCells,
                          true};
const CellRule kTitleBlock{&DICTIONARY_SETTINGS_CONFIG::bCheckTitleblock,
                           &DICTIONARY_SETTINGS_CONFIG::cTitleblockCellsP,
                           &DICTIONARY_SETTINGS_CONFIG::cTitleblockCelllibsP,
                           &DICTIONARY_SETTINGS_CONFIG::bTitleblockAllowOne,
                           &DICTIONARY_SETTINGS_CONFIG::bTitleblockDefaultModel,
                           T::kPlaceTitleBlock,
                           T::kTitleBlocks,
                           false};

// The active cell for the host's place-cell tool (the library holding it is attached already).
Result placeCell(Fix& f, CellRule const& r, std::u16string const& cell) {
  if (!safeName(cell) || ActiveParams::SetValue(cell.c_str(), ACTIVEPARAM_CELLNAME) != 0) return Result::NoFix;
  qvInput_sendStringAsDialogCmd(T::kPlaceCellKeyin, false);
  f.message = r.placeMessage;
  return Result::Fixed;
}

Result actOnCells(Fix& f, CellRule const& r, CellRow const& row, std::u16string const& pattern,
                  std::u16string const& library) {
  int32_t counter = 0;
  if (!row.select) mdlUndo_startGroup();
  conform_processCells(pattern.c_str(), library.c_str(), false, true, int(gSettings.config.*r.allowOne), row.routine,
                       f.model, nullptr, false, false, 0, 0, &counter);
  if (!row.select) mdlUndo_endGroup();
  const int done = counter >= row.call ? 1 : 0;
  if (row.select) {
    f.message = done ? std::u16string(T::kOneSelected) : format(T::kSomeSelected, 0);
  } else {
    gScanStats.deleted += done;
    f.message = done ? std::u16string(T::kFixOneDeleted) : format(T::kSomeDeleted, 0);
  }
  return Result::Fixed;
}

Result fixCells(Fix& f, CellRule const& r) {
  auto const& k = gSettings.config;
  const std::u16string cells = cfg(k.*r.cells), libraries = cfg(k.*r.libraries);
  if (!(k.*r.check) || cells.empty() || ((k.*r.defaultModel) && !qvDgnFile_isDefaultModel(f.model)))
    return Result::NoFix;
  for (std::u16string const& pattern : members(cells)) {
    WChar library[QVCELL_PATH_SIZE] = u"", cell[QVCELL_NAME_SIZE] = u"";
    if (conform_findRuleCellLibrary(pattern.c_str(), libraries.c_str(), k.iWildcardType, library, cell) != 0) continue;
    // The row names the configured name; the cell placed is the one the library holds.
    if (f.row == format(T::kAddCell, cell) || f.row == format(T::kAddCell, pattern)) return placeCell(f, r, cell);
    for (CellRow const& row : kCellRows)
      if (f.row == (r.signature ? row.signature : row.titleBlock)) return actOnCells(f, r, row, pattern, library);
  }
  f.message = format(T::kNoRuleCells, r.kind, libraries, cells);
  return Result::Notice;
}

Result fixSignature(Fix& f) { return fixCells(f, kSignature); }
Result fixTitleBlock(Fix& f) { return fixCells(f, kTitleBlock); }

// ---- border sheet ------------------------------------------------------------------------------

// The border sheet of the row attached through the host's reference interface; an attachment
// whose file or model cannot be loaded is taken away again.
Result attachBorder(Fix& f) {
  WChar file[QVDGNFILE_FILE_SIZE] = u"", model[QVDGNFILE_NAME_SIZE] = u"";
  if (toolsDrawingScale_setByRefDisplayName(f.row.c_str(), file, model) != 0 || !file[0]) return Result::NoFix;
  bool listed = false;
  for (std::u16string const& member : members(cfg(gSettings.config.cBordersheetsP))) {
    WChar mf[QVDGNFILE_FILE_SIZE] = u"", mm[QVDGNFILE_NAME_SIZE] = u"";
    qvDgnFile_splitFileNameModelName(member.c_str(), mf, mm);
    listed = listed || (sameNoCase(mf, file) && sameNoCase(mm, model));
  }
  if (!listed || !safeName(file) || !safeName(model)) return Result::NoFix;
  DgnModelRefP attachment = nullptr;
  const int status =
      mdlRefFile_attach(&attachment, f.model, file, model[0] ? model : nullptr, nullptr, nullptr, 1.0, 1);
  if (status != 0 || !attachment || !mdlModelRef_getDgnModel(attachment)) {
    if (status == 0 && attachment) mdlRefFile_detach(attachment);
    errorBox(T::kReferenceAttachFailed, file);
    return Result::NoFix;
  }
  f.message = format(T::kReferenceAttached, f.row.size() > 7 ? f.row.substr(7) : u"");
  f.countsChange = true;
  return Result::Fixed;
}

Result fixBorderSheet(Fix& f) {
  const std::u16string keyin = cfg(gSettings.config.cPlaceBorderKeyinP);
  if (!keyin.empty() && f.row == T::kPlaceBorder) {
    // The administrator's own key-in, sent as configured.
    qvInput_sendStringAsDialogCmd(keyin.c_str(), false);
    f.message = T::kBorderPlaced;
    f.countsChange = true;
    return Result::Fixed;
  }
  return attachBorder(f);
}

// ---- elements outside the scan border ------------------------------------------------------

Result fixOutside(Fix& f) {
  auto const& k = gSettings.config;
  const bool select = f.row == T::kSelectOutside;
  if (!select && f.row != T::kDeleteOutside) return Result::NoFix;
  if (!gSettings.conform.bScanBorderShapesDone || !k.bBordersheetsDisallowOutside || k.bBordersheetsIgnoreOutside ||
      cfg(k.cBordersheetsPlotShapeP).empty())
    return Result::NoFix;
  QVX_Clip_Array_Struct borders{};
  Result result = Result::NoFix;
  if (conform_findScanBorders(&gSettings, &borders)) {
    UInt32 first = 0, end = 0;
    qvDgnFile_getGraphicElmPos(f.model, &first, &end);
    int32_t counter = 0;
    if (!select) mdlUndo_startGroup();
    scan_processAllElements(select ? conform_selectOutsideElements : conform_deleteOutsideElements, nullptr, first, end,
                            false, nullptr, f.model, false, false, nullptr, nullptr, &borders, nullptr, false,
                            select ? T::kSelectingOutside : T::kDeletingOutside, &counter);
    if (!select) {
      mdlUndo_endGroup();
      gScanStats.deleted += counter;
    }
    f.message = format(select ? T::kSomeSelected : T::kSomeDeleted, counter);
    result = Result::Fixed;
  }
  qvClip_freeClipArray(&borders);
  return result;
}

// The fix of each rule, in rule order; the scan-border rule has no rows.
Result (*const kFixes[CONFORM_RULE_Count])(Fix&) = {
    fixModelName, fixFileName, fixColourTable, fixSignature, fixTitleBlock, fixBorderSheet, nullptr, fixOutside,
};

}  // namespace

extern "C" QV_EXPORT int conformFix_applyRow(WCharCP rowText) {
  if (!rowText || !rowText[0]) return kError;
  return rt::guarded<int>(kError, [&] {
    auto& run = gSettings.conform;
    const int rule = conform_getPendingGlobalRule(&gSettings);
    if (!run.bScanStarted || run.bFixPending || rule >= CONFORM_RULE_Count || !kFixes[rule]) return kError;
    Fix f{rowText, mdlModelRef_getActive(), {}, false};
    if (!f.model) return kError;
    const Result result = kFixes[rule](f);
    if (result == Result::NoFix) return kError;
    if (result == Result::Fixed) {
      f.message += T::kPressNext;
      if (f.countsChange) ++gScanStats.changed;
    }
    conform_displayMessageText(f.message.c_str());
    conform_clearDisplay();
    run.bFixPending = 1;
    return 0;
  });
}
