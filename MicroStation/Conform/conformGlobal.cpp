// conformGlobal: the file-wide checks before a Conform scan (see conformGlobal.h).
//
// Design notes. The eight rules run in table order; a rule whose done flag is set is passed
// over, a rule that holds or does not apply sets its flag, the first rule that fails shows its
// text and stops the check (a failed model-name rule goes on when the file-name rule is done).
// The counts of the cell rules are kept at module level for the fix rows of the match list.
// Cells are counted by name, from the first listed cell library that holds the name.
#include "MicroStation/Conform/conformGlobal.h"

#include <cstdio>
#include <string>
#include <vector>

#include "MicroStation/Conform/clipBorder.h"
#include "MicroStation/Conform/conform.h"
#include "MicroStation/Conform/conformDialogLink.h"
#include "MicroStation/Conform/conformFind.h"
#include "MicroStation/Conform/conformFunc.h"
#include "MicroStation/Conform/conformFormat.h"
#include "MicroStation/Conform/conformTexts.h"
#include "MicroStation/Conform/flatList.h"
#include "MicroStation/Conform/scanDriver.h"
#include "MicroStation/Features/match/comSymbMatch.h"
#include "MicroStation/Tools/tools.h"
#include "host/color/mdlColor.h"
#include "host/dgn/mdlModelRef.h"
#include "host/dgn/mdlWorkMode.h"
#include "host/dgn/mdlSelect.h"
#include "host/ui/Fence.h"
#include "platform/rt_convert.h"
#include "platform/rt_guard.h"
#include "platform/rt_string.h"
#include "qvCell/qvCell.h"
#include "qvDgnFile/qvDgnFile.h"
#include "qvFile/qvFile.h"
#include "qvFile/qvFileColour.h"
#include "qvStatus/qvStatus.h"
#include "qvString/qvStringAsList.h"
#include "qvTChar/qvTChar.h"

using qv::kError;

namespace {

// Runs a fixed table of rules over the active design file and offers fix rows for the first rule
// still open. Each rule reports whether it holds or does not apply, fails but lets the run go on,
// or fails and ends it; a passed rule sets its done flag, so a later run resumes at the open ones.
// One context object carries the model, names, scan borders and message text through a run. The
// cell counts outlive the run, because the fix rows, built later from the global settings, depend
// on them. Element callbacks at the end count, select or delete what lies outside the borders.
enum class Outcome { Done, Failed, Stop };

// State of one run of conform_checkGlobalSettings. The first two fields are filled by position
// there, so they must stay first. A rule that does not return Done must have set text, and the
// borders have to be released with qvClip_freeClipArray.
struct Check {
  DICTIONARY_SETTINGS* s;
  DgnModelRefP model;
  std::u16string file{}, modelName{};
  bool namesRead = false;
  QVX_Clip_Array_Struct borders{};
  bool bordersFound = false;
  std::u16string text{};  // the text of the failed rule
};

// Written by cellRule and read by conform_addGlobalCheckRows. -1 means that the rule did not
// apply; conform_countRuleCells counts afresh and leaves these values alone.
int gCellCounts[2] = {0, 0};  // signature, title block

using conformFormat::cfg;
using conformFormat::format;
using conformFormat::lineBreaks;

// Pointers to members let one function serve both the model name and the file name; only the
// settings read and the texts shown differ.
struct NamingTexts {
  const char* const DICTIONARY_SETTINGS_CONFIG::*convention;
  const char* const DICTIONARY_SETTINGS_CONFIG::*help;
  uint8_t DICTIONARY_SETTINGS_CONFIG::*prompt;
  WCharCP badPattern, badNameHelp, badName;
};

// One naming rule: the name against the ';' list of patterns.
Outcome naming(Check& c, NamingTexts const& t, std::u16string const& name) {
  auto const& config = c.s->config;
  std::u16string convention = cfg(config.*t.convention);
  // Without patterns, or with the prompt switched off, the rule counts as fulfilled.
  if (convention.empty() || !(config.*t.prompt)) return Outcome::Done;
  bool matched = false;
  WCharCP member = nullptr;
  int r = qvStringAsList_matchWithWildcards(&matched, &member, convention.c_str(), name.c_str(),
                                            QVSTRING_WILDCARD_Level(config.iWildcardType), u" \t", u" \t", nullptr,
                                            u";", u"\"", false);
  // A match settles the rule before the return code is looked at, so an error code cannot turn a
  // matching name into a failure.
  if (matched) return Outcome::Done;
  // A pattern that does not compile is reported at every level: level 4 gives the general error,
  // level 5 the POSIX error number, both with the faulty member; 32768 without a member is a list
  // that holds no pattern.
  if (r != 0 && (member || r != kError)) {
    // Shows the faulty member when there is one, otherwise the whole configured list.
    c.text = format(t.badPattern, member ? std::u16string(member) : convention);
    return Outcome::Failed;
  }
  std::u16string help = lineBreaks(cfg(config.*t.help));
  // The text with help takes two strings, the name and the help; the plain one takes just the
  // name.
  c.text = help.empty() ? format(t.badName, name) : format(t.badNameHelp, name, help);
  c.text += u"\n\n";
  c.text += conformTexts::kChooseName;
  return Outcome::Failed;
}

const NamingTexts kModelNaming{&DICTIONARY_SETTINGS_CONFIG::cConventionModelnameP,
                               &DICTIONARY_SETTINGS_CONFIG::cConventionModelnameHelpStringP,
                               &DICTIONARY_SETTINGS_CONFIG::bConventionModelnamePrompt, conformTexts::kBadModelPattern,
                               conformTexts::kBadModelNameHelp, conformTexts::kBadModelName};
const NamingTexts kFileNaming{&DICTIONARY_SETTINGS_CONFIG::cConventionFilenameP,
                              &DICTIONARY_SETTINGS_CONFIG::cConventionFilenameHelpStringP,
                              &DICTIONARY_SETTINGS_CONFIG::bConventionFilenamePrompt, conformTexts::kBadFilePattern,
                              conformTexts::kBadFileNameHelp, conformTexts::kBadFileName};

Outcome modelName(Check& c) {
  // Names that could not be read count as passed, which also sets the done flag in the calling
  // loop.
  if (!c.namesRead) return Outcome::Done;
  Outcome o = naming(c, kModelNaming, c.modelName);
  // While the file name is still unchecked, a bad model name ends the run. Once the file name is
  // done, Failed is returned instead: the message is shown, the flag stays unset and the run goes
  // on with the colour table.
  if (o == Outcome::Failed && !c.s->conform.bFileNameDone) return Outcome::Stop;
  return o;
}

Outcome fileName(Check& c) {
  if (!c.namesRead) return Outcome::Done;
  // Any failure becomes Stop, so a bad file name ends the run in each case.
  return naming(c, kFileNaming, c.file) == Outcome::Done ? Outcome::Done : Outcome::Stop;
}

bool sameTable(RgbColorDef const* a, RgbColorDef const* b) {
  for (int i = 0; i < 255; ++i)  // entry 255 is never compared
    if (a[i].red != b[i].red || a[i].green != b[i].green || a[i].blue != b[i].blue) return false;
  return true;
}

int matchTable(WCharCP, WCharCP member, int, va_list args) {
  auto const* active = va_arg(args, RgbColorDef const*);
  WChar path[1024] = u"";
  RgbColorDef table[256] = {};
  // The member is first searched along the project data path with the .TBL extension; if that
  // fails, it is used as a path as it stands.
  if (qvFile_find(path, member, u"_USTN_PROJECTDATA", u".TBL") != 0) qvTChar_snprintf(path, 1023, u"%s", member);
  // 1 ends the walk and tells colourTable that the active table is one of those configured; an
  // unreadable file just counts as no match.
  return qvFile_readColourTableToRGBArray(table, path) == 0 && sameTable(table, active) ? 1 : 0;
}

Outcome colourTable(Check& c) {
  std::u16string tables = cfg(c.s->config.cColourtablesP);
  // With any table allowed, or none configured, there is nothing to compare.
  if (c.s->config.bAllowAnyColourtable || tables.empty()) return Outcome::Done;
  RgbColorDef active[256] = {};
  mdlColor_getColorTable(active, c.model);
  if (qvStringAsList_processMembersExt(matchTable, tables.c_str(), u";", u"\"", 0, active) == 1) return Outcome::Done;
  // The advice depends on where the user is: the sheet test comes first, so a sheet model in DWG
  // work mode gets the sheet text.
  c.text = std::u16string(conformTexts::kColourTableWrong) + u"\n\n" +
           (qvDgnFile_isSheetModel(c.model)                   ? conformTexts::kColourTableSheet
            : dgnHost_getWorkMode() == DGNHOST_WORKMODE_Dwg ? conformTexts::kColourTableDwg
                                                             : conformTexts::kColourTableChoose);
  return Outcome::Stop;
}

// Carries the wanted cell and wildcard level into the library walk and the result out of it. The
// result strings are set only on success, so an empty found means that no library qualified.
struct LibraryLookup {
  WCharCP cell;
  QVSTRING_WILDCARD_Level level;
  std::u16string found;      // the first library that attaches and holds the cell
  std::u16string foundCell;  // the name of the cell it holds
};

// One member of the library list: found along MS_CELL, attached, and holding the cell.
int findCellLibrary(WCharCP, WCharCP member, int, va_list args) {
  auto* l = va_arg(args, LibraryLookup*);
  // An overlong member is skipped like a library that cannot be found; 0 moves on to the next one
  // in the list.
  if (rt_wcslen(member) > 255) return 0;
  WChar path[1024] = u"", attached[QVCELL_PATH_SIZE] = u"";
  if (qvFile_find(path, member, u"MS_CELL", u".CEL") != 0) return 0;
  if (qvCell_attachLibrary(attached, path, nullptr, false, false) != 0) return 0;
  // The path reported by the attach call is preferred, with the searched path as fallback. The
  // same choice is stored below, so the result names the library that was opened.
  DgnFileP library = qvCell_getLibraryObject(attached[0] ? attached : path);
  WChar cell[QVCELL_NAME_SIZE] = u"";
  if (!library || qvCell_findCellWithWildcardsByDgnFileObj(cell, nullptr, l->cell, library, false, l->level) != 0)
    return 0;
  l->found = attached[0] ? attached : path;
  l->foundCell = cell;
  // Ends the walk, which makes the order of the configured list the order of preference.
  return 1;
}

int countCellMember(WCharCP, WCharCP member, int, va_list args) {
  // The arguments must be read in the order and with the types countCells passes them; the int
  // casts there match the int reads here.
  DgnModelRefP model = va_arg(args, DgnModelRefP);
  int allowOne = va_arg(args, int);
  int32_t* count = va_arg(args, int32_t*);
  WCharCP libraries = va_arg(args, WCharCP);
  int level = va_arg(args, int);
  // The cells of that name from the first listed library that holds one; without a library list
  // (or when none of its libraries holds the cell) the cells of that name.
  WChar found[QVCELL_PATH_SIZE] = u"";
  conform_findRuleCellLibrary(member, libraries, level, found, nullptr);
  // The count is shared by all members of the cell list, so it is a total over the names: two
  // cells of one name and one of another give 3 when several are allowed.
  conform_processCells(member, found[0] ? found : nullptr, false, true, allowOne,
                       conformFunc_checkCellCountIsOne, model, nullptr, false, false, 0, 0, count);
  return 0;
}

// What sets one cell rule apart from the other. The none text is formatted with the configured
// cell list, the many text with the number found.
struct CellRule {
  uint8_t DICTIONARY_SETTINGS_CONFIG::*check;
  const char* const DICTIONARY_SETTINGS_CONFIG::*cells;
  const char* const DICTIONARY_SETTINGS_CONFIG::*libraries;
  uint8_t DICTIONARY_SETTINGS_CONFIG::*allowOne;
  uint8_t DICTIONARY_SETTINGS_CONFIG::*defaultModel;
  WCharCP none, many;
};

// Index 0 is the signature cell and 1 the title block. gCellCounts and the fix-row texts in
// conform_addGlobalCheckRows use the same indexes, so the order must not change alone.
const CellRule kCellRules[2] = {
    {&DICTIONARY_SETTINGS_CONFIG::bCheckSignaturecell, &DICTIONARY_SETTINGS_CONFIG::cSignaturecellCellsP,
     &DICTIONARY_SETTINGS_CONFIG::cSignaturecellCelllibsP,
     &DICTIONARY_SETTINGS_CONFIG::bSignaturecellAllowOne, &DICTIONARY_SETTINGS_CONFIG::bSignaturecellDefaultModel,
     conformTexts::kNoSignatureCell, conformTexts::kManySignatureCells},
    {&DICTIONARY_SETTINGS_CONFIG::bCheckTitleblock, &DICTIONARY_SETTINGS_CONFIG::cTitleblockCellsP,
     &DICTIONARY_SETTINGS_CONFIG::cTitleblockCelllibsP,
     &DICTIONARY_SETTINGS_CONFIG::bTitleblockAllowOne, &DICTIONARY_SETTINGS_CONFIG::bTitleblockDefaultModel,
     conformTexts::kNoTitleBlock, conformTexts::kManyTitleBlocks},
};

// Returns -1 when the rule does not apply: switched off, no cells configured, or limited to the
// default model while another is given. 0 is different and means that the rule applies but no cell
// was found.
int countCells(int which, DgnModelRefP model, DICTIONARY_SETTINGS const& s) {
  CellRule const& r = kCellRules[which];
  std::u16string cells = cfg(s.config.*r.cells);
  if (!(s.config.*r.check) || cells.empty() || ((s.config.*r.defaultModel) && !qvDgnFile_isDefaultModel(model)))
    return -1;
  int32_t count = 0;
  std::u16string libraries = cfg(s.config.*r.libraries);
  qvStringAsList_processMembersExt(countCellMember, cells.c_str(), u";", u"\"", 0, model, int(s.config.*r.allowOne),
                                   &count, libraries.c_str(), int(s.config.iWildcardType));
  return count;
}

Outcome cellRule(Check& c, int which) {
  CellRule const& r = kCellRules[which];
  int n = countCells(which, c.model, *c.s);
  // Stored before the result is judged, so the fix rows see the count of a failed rule too.
  gCellCounts[which] = n;
  if (n < 0) return Outcome::Done;
  // No cell always fails the rule. More than one fails only with the allow-one setting: a count of
  // 2 then stops the run, while without the setting it passes.
  if (n == 0) c.text = format(r.none, cfg(c.s->config.*r.cells));
  else if (n > 1 && (c.s->config.*r.allowOne)) c.text = format(r.many, n);
  else return Outcome::Done;
  return Outcome::Stop;
}

Outcome signatureCell(Check& c) { return cellRule(c, 0); }
Outcome titleBlock(Check& c) { return cellRule(c, 1); }

// Whether a border sheet of the list is attached to the model; reads the border's drawing scale
// into the drawing-scale settings.
bool borderSheetAttached(Check& c) {
  std::u16string sheets = cfg(c.s->config.cBordersheetsP);
  // Returns before the drawing-scale settings are touched, so they keep their values when no
  // border sheets are configured.
  if (sheets.empty()) return false;
  auto& ds = c.s->tools.ToolsDrawingScale;
  WChar multi[256] = u"";
  // The scale goes straight into the settings and the list of scales follows below, cut to the
  // size of its field. Both steps happen whatever count comes back, so calling this is more than a
  // query.
  int n = toolsDrawingScale_readBorderRef(&ds.ScaleFromRef, multi, sheets.c_str(), c.model);
  std::string narrow = rt::toUtf8(multi);
  std::snprintf(ds.MultiScalesFromRef, sizeof ds.MultiScalesFromRef, "%s", narrow.c_str());
  return n > 0;
}

bool defaultModelAllows(Check const& c) {
  return !c.s->config.bBordersheetsDefaultModel || qvDgnFile_isDefaultModel(c.model);
}

Outcome borderSheet(Check& c) {
  // The attachment test stands last because it also writes the drawing-scale settings; when the
  // rule is off, unconfigured or limited to another model, they stay unchanged.
  if (!c.s->config.bCheckBordersheets || cfg(c.s->config.cBordersheetsP).empty() || !defaultModelAllows(c) ||
      borderSheetAttached(c))
    return Outcome::Done;
  c.text = std::u16string(conformTexts::kNoBorderSheet) + u"\n\n" + conformTexts::kChooseBorderSheet;
  return Outcome::Stop;
}

Outcome scanBorderShapes(Check& c) {
  auto const& k = c.s->config;
  // Fails only when a plot shape is required, both shapes and sheets are configured, the model is
  // covered by the rule, no border sheet is attached and no scan border was found. One attached
  // sheet is enough to pass.
  if (k.bBordersheetsPlotshapeExists && !cfg(k.cBordersheetsPlotShapeP).empty() && !cfg(k.cBordersheetsP).empty() &&
      defaultModelAllows(c) && !borderSheetAttached(c) && !c.bordersFound) {
    c.text = conformTexts::kNoScanShapes;
    return Outcome::Stop;
  }
  return Outcome::Done;
}

Outcome outsideElements(Check& c) {
  auto const& k = c.s->config;
  // The ignore setting overrides the disallow setting, and without borders there is no inside or
  // outside to judge, so the rule passes.
  if (!k.bBordersheetsDisallowOutside || k.bBordersheetsIgnoreOutside || cfg(k.cBordersheetsPlotShapeP).empty() ||
      !c.bordersFound)
    return Outcome::Done;
  UInt32 first = 0, end = 0;
  qvDgnFile_getGraphicElmPos(c.model, &first, &end);
  int inside = 0, outside = 0;
  // conform_tallyInsideElements receives the borders' verdict for each element and raises one of
  // the two counters. Only the outside count decides the result.
  scan_processAllElements(conform_tallyInsideElements, nullptr, first, end, false, nullptr, c.model, false, false,
                          nullptr, nullptr, &c.borders, nullptr, false, conformTexts::kScanningOutside, &inside,
                          &outside, false, nullptr, nullptr);
  if (outside == 0) return Outcome::Done;
  bool one = outside == 1;
  c.text = one ? std::u16string(conformTexts::kOneOutside) : format(conformTexts::kManyOutside, outside);
  c.text += u"\n\n";
  // With excluded levels configured, the advice switches to the texts that mention them; number
  // and exclusion together choose one of four endings.
  bool excluded = !cfg(k.cWatermarkLevelExclusionsP).empty();
  c.text += excluded ? (one ? conformTexts::kOneToExcluded : conformTexts::kManyToExcluded)
                     : (one ? conformTexts::kOneInside : conformTexts::kManyInside);
  return Outcome::Stop;
}

// Pairs a rule with its done flag in the settings, so that running, resetting and finding the
// pending rule can share one table.
struct Rule {
  uint8_t DICTIONARY_SETTINGS_CONFORM::*done;
  Outcome (*check)(Check&);
};

// The order must follow the CONFORM_RULE_ values, because conform_getPendingGlobalRule returns an
// index into this table that is compared with them. It is also the order in which failures reach
// the user.
const Rule kRules[CONFORM_RULE_Count] = {
    {&DICTIONARY_SETTINGS_CONFORM::bModelNameDone, modelName},
    {&DICTIONARY_SETTINGS_CONFORM::bFileNameDone, fileName},
    {&DICTIONARY_SETTINGS_CONFORM::bColourTableDone, colourTable},
    {&DICTIONARY_SETTINGS_CONFORM::bSignatureCellDone, signatureCell},
    {&DICTIONARY_SETTINGS_CONFORM::bTitleBlockDone, titleBlock},
    {&DICTIONARY_SETTINGS_CONFORM::bBorderSheetDone, borderSheet},
    {&DICTIONARY_SETTINGS_CONFORM::bScanBorderShapesDone, scanBorderShapes},
    {&DICTIONARY_SETTINGS_CONFORM::bOutsideElementsDone, outsideElements},
};

bool supportedOutside(MSElementDescrH element, bool inside, UInt32 filePos, DgnModelRefP model) {
  // The pointers are tested before the element is read, and an element of an unsupported kind is
  // neither counted nor acted on.
  return !inside && element && *element && qvSymb_elmIsSupported(&(*element)->el, true, filePos, model, false);
}

// Selects (or deletes) a supported element outside the borders; args: int32_t* counter.
int actOnOutside(MSElementDescrH element, UInt32 filePos, DgnModelRefP model, bool inside, va_list args, bool select) {
  int32_t* counter = va_arg(args, int32_t*);
  if (supportedOutside(element, inside, filePos, model)) conformFunc_actOnElementAt(filePos, model, select, counter);
  // 0 keeps the scan going, so each outside element is handled, unlike the cell routines that end
  // their walk after one.
  return 0;
}

void addRows(ListModelP model, WCharCP list, uint32_t const* scores, WCharCP format = nullptr) {
  // Without a filter each member gets a row. The scores, if given, must have one entry per member
  // in list order.
  CONFORMFUNC_ROWS rows{scores, model, nullptr, format};
  qvStringAsList_processMembersExt(format ? conformFunc_copyFormattedStringToListModel : conformFunc_copyStringToListModel,
                                   list, u";", u"\"", 0, &rows);
}

void namingRows(ListModelP model, const char* conventionP, const char* descrP, std::u16string const& name,
                bool flag) {
  std::u16string convention = cfg(conventionP), descr = cfg(descrP);
  int n = qvStringAsList_getCount(convention.c_str(), u";", u"\"", false);
  // At least one entry, so the array exists even when the list is empty.
  std::vector<uint32_t> scores(size_t(n > 0 ? n : 1), 0);
  // Scores always come from the patterns, even if the rows show descriptions.
  conformFunc_getStringMatchScores(convention.c_str(), name.c_str(), u';', scores.data(), flag);
  // Descriptions replace patterns only when both lists have the same length, since rows and scores
  // are paired by position. Three patterns with three descriptions show the descriptions; with two
  // descriptions the patterns are shown.
  bool useDescr = !descr.empty() && qvStringAsList_getCount(descr.c_str(), u";", u"\"", false) == n;
  addRows(model, useDescr ? descr.c_str() : convention.c_str(), scores.data());
}

}  // namespace

extern "C" {

QV_EXPORT void conform_setGlobalSettings(DICTIONARY_SETTINGS* s, int value) {
  if (!s) return;
  auto& c = s->conform;
  // Both state flags take the same value as the done flags. conform_addGlobalCheckRows needs the
  // first set and the second clear, so right after this call it adds nothing, whether the value
  // was 0 or 1.
  c.bScanStarted = c.bFixPending = uint8_t(value);
  for (Rule const& r : kRules) c.*r.done = uint8_t(value);
}

QV_EXPORT void conform_clearGlobalSettings(DICTIONARY_SETTINGS* s) { conform_setGlobalSettings(s, 0); }
// Marks each rule as done, so the next conform_checkGlobalSettings passes over the whole table and
// reports no failure.
QV_EXPORT void conform_ignoreGlobalSettings(DICTIONARY_SETTINGS* s) { conform_setGlobalSettings(s, 1); }

// Returns the index of the first rule not yet done. CONFORM_RULE_Count means that none is open or
// that there are no settings.
QV_EXPORT int conform_getPendingGlobalRule(DICTIONARY_SETTINGS const* s) {
  if (!s) return CONFORM_RULE_Count;
  for (int i = 0; i < CONFORM_RULE_Count; ++i)
    if (!(s->conform.*kRules[i].done)) return i;
  return CONFORM_RULE_Count;
}

QV_EXPORT int conform_findRuleCellLibrary(WCharCP pattern, WCharCP libraries, int level, WCharP library, WCharP cell) {
  // Both outputs may be null. Those given are emptied first, so they hold empty texts on each
  // failure; they need QVCELL_PATH_SIZE and QVCELL_NAME_SIZE characters.
  if (library) library[0] = 0;
  if (cell) cell[0] = 0;
  if (!pattern || !libraries || !libraries[0]) return kError;
  return rt::guarded<int>(kError, [&] {
    LibraryLookup lookup{pattern, QVSTRING_WILDCARD_Level(level), {}, {}};
    qvStringAsList_processMembersExt(findCellLibrary, libraries, u";", u"\"", 0, &lookup);
    if (lookup.found.empty()) return kError;
    if (library) qvTChar_snprintf(library, QVCELL_PATH_SIZE, u"%s", lookup.found.c_str());
    if (cell) qvTChar_snprintf(cell, QVCELL_NAME_SIZE, u"%s", lookup.foundCell.c_str());
    return 0;
  });
}

QV_EXPORT bool conform_findScanBorders(DICTIONARY_SETTINGS const* s, QVX_Clip_Array_Struct* borders) {
  if (!s || !borders) return false;
  std::u16string names = cfg(s->config.cBordersheetsPlotShapeP), sheets = cfg(s->config.cBordersheetsP);
  // Success needs at least one border, not just a clean return code. The array is the caller's to
  // release, and the callers here do so whatever the result.
  return clipBorder_findAll(borders, names.c_str(), sheets.c_str(), s->config.bBordersheetsPlotshapeExists, nullptr) ==
             0 &&
         borders->count > 0;
}

QV_EXPORT int conform_countRuleCells(int rule, DgnModelRefP model) {
  if (rule != CONFORM_RULE_SignatureCell && rule != CONFORM_RULE_TitleBlock) return -1;
  // Counts with the global settings, whereas a run of the checks uses the settings passed to it.
  return countCells(rule == CONFORM_RULE_SignatureCell ? 0 : 1, model, gSettings);
}

QV_EXPORT int conform_checkGlobalSettings(DICTIONARY_SETTINGS* s) {
  if (!s) return kError;
  return rt::guarded<int>(kError, [&] {
    Check c{s, mdlModelRef_getActive()};
    if (conform_findScanBorders(s, &c.borders)) c.bordersFound = true;
    WChar file[QVDGNFILE_NAME_SIZE] = u"", model[QVDGNFILE_NAME_SIZE] = u"";
    // Both names must be readable, or the two naming rules are skipped as passed.
    c.namesRead = qvDgnFile_getActiveDgnName(file, false) == 0 &&
                  qvDgnFile_getFileNameAndModelName(nullptr, model, c.model) == 0;
    c.file = file;
    c.modelName = model;
    bool failed = false;
    for (Rule const& r : kRules) {
      // Flags set in an earlier run are honoured, so after a fix the check resumes at the rule
      // that failed instead of starting over.
      if (s->conform.*r.done) continue;
      Outcome o = r.check(c);
      if (o == Outcome::Done) {
        s->conform.*r.done = 1;
        continue;
      }
      // Remembered apart from the outcome, because a run that goes on after a failed model name
      // must still report an error even if the remaining rules pass.
      failed = true;
      conform_displayMessageText(c.text.c_str());
      // Only Stop leaves the loop. With the file name done, a bad model name followed by a missing
      // signature cell shows two messages in one run.
      if (o == Outcome::Stop) break;
    }
    // Released whether or not borders were found, before the dialog is refreshed.
    qvClip_freeClipArray(&c.borders);
    if (!failed) return 0;
    // The match list is rebuilt only after a failure, when there is a pending rule to offer fixes
    // for. The dialog's refresh routine is optional.
    conform_showMatches();
    if (auto refresh = conformDialogLink_get()->updateDialog) refresh();
    return kError;
  });
}

QV_EXPORT int conform_tallyInsideElements(MSElementDescrH element, UInt32 filePos, ElementId, DgnModelRefP model, bool inside,
                                UInt32, va_list args) {
  // Both pointers are read in this order even if only one is used; either may be null, and that
  // count is then dropped.
  int* insideCount = va_arg(args, int*);
  int* outsideCount = va_arg(args, int*);
  if (inside) {
    if (insideCount) ++*insideCount;
  } else if (supportedOutside(element, inside, filePos, model) && outsideCount) {
    ++*outsideCount;
  }
  return 0;
}

QV_EXPORT int conform_selectOutsideElements(MSElementDescrH element, UInt32 filePos, ElementId, DgnModelRefP model, bool inside,
                                  UInt32, va_list args) {
  return actOnOutside(element, filePos, model, inside, args, true);
}

QV_EXPORT int conform_deleteOutsideElements(MSElementDescrH element, UInt32 filePos, ElementId, DgnModelRefP model, bool inside,
                                  UInt32, va_list args) {
  return actOnOutside(element, filePos, model, inside, args, false);
}

QV_EXPORT int conform_addGlobalCheckRows(ListModelP listModel) {
  auto& c = gSettings.conform;
  // Fix rows exist only between a started scan and a pending fix; otherwise the list is left as it
  // is.
  if (!listModel || !c.bScanStarted || c.bFixPending) return 0;
  return rt::guarded<int>(qv::kError, [&] {
    auto const& k = gSettings.config;
    DgnModelRefP model = mdlModelRef_getActive();
    WChar file[QVDGNFILE_NAME_SIZE] = u"", modelName[QVDGNFILE_NAME_SIZE] = u"";
    qvDgnFile_getActiveDgnName(file, false);
    qvDgnFile_getFileNameAndModelName(nullptr, modelName, model);
    // Only the first open rule gets rows. If a failed model name let the run go on and a later
    // rule failed too, the model-name rows are the ones shown.
    const int rule = conform_getPendingGlobalRule(&gSettings);
    switch (rule) {
      case CONFORM_RULE_ModelName:
        namingRows(listModel, k.cConventionModelnameP, k.cConventionModelnameDescrP, modelName, true);
        break;
      case CONFORM_RULE_FileName:
        namingRows(listModel, k.cConventionFilenameP, k.cConventionFilenameDescrP, file, false);
        break;
      case CONFORM_RULE_ColourTable:
        // A sheet model gets no table rows.
        if (!qvDgnFile_isSheetModel(model)) {
          std::u16string tables = cfg(k.cColourtablesP);
          RgbColorDef active[256] = {};
          mdlColor_getColorTable(active, model);
          int n = qvStringAsList_getCount(tables.c_str(), u";", u"\"", false);
          std::vector<uint32_t> scores(size_t(n > 0 ? n : 1), 0);
          // Passes the array as plain bytes, which relies on RgbColorDef being three bytes in the
          // order red, green, blue.
          conformFunc_getColourTableMatchScores(tables.c_str(), &active[0].red, u';', scores.data());
          addRows(listModel, tables.c_str(), scores.data());
        }
        break;
      case CONFORM_RULE_SignatureCell:
      case CONFORM_RULE_TitleBlock: {
        int which = rule == CONFORM_RULE_SignatureCell ? 0 : 1;
        // Uses the count of the last check run rather than counting again. -1, or a number the
        // rule accepts, adds no rows.
        int n = gCellCounts[which];
        if (n >= 2 && (k.*kCellRules[which].allowOne)) {
          WCharCP const rows[2][4] = {{conformTexts::kSelectSignature1, conformTexts::kSelectSignature2,
                                       conformTexts::kDeleteSignature1, conformTexts::kDeleteSignature2},
                                      {conformTexts::kSelectTitle1, conformTexts::kSelectTitle2,
                                       conformTexts::kDeleteTitle1, conformTexts::kDeleteTitle2}};
          for (WCharCP row : rows[which]) conformFunc_copyOneStringToListModel(listModel, row, nullptr, nullptr);
        } else if (n == 0) {
          // With no cell found, each configured cell name becomes a row through the add-cell
          // format; there are no scores.
          std::u16string cells = cfg(k.*kCellRules[which].cells);
          addRows(listModel, cells.c_str(), nullptr, conformTexts::kAddCell);
        }
        break;
      }
      case CONFORM_RULE_BorderSheet: {
        // The row for placing a border appears only when a key-in for it is configured; the sheets
        // to attach follow in any case.
        if (k.cPlaceBorderKeyinP && k.cPlaceBorderKeyinP[0])
          conformFunc_copyOneStringToListModel(listModel, conformTexts::kPlaceBorder, nullptr, nullptr);
        std::u16string sheets = cfg(k.cBordersheetsP);
        CONFORMFUNC_ROWS rows{nullptr, listModel, nullptr, nullptr};
        qvStringAsList_processMembersExt(conformFunc_copyRefFileToListModel, sheets.c_str(), u";", u"\"", 0, &rows);
        break;
      }
      case CONFORM_RULE_OutsideElements: {
        QVX_Clip_Array_Struct borders{};
        // The borders are searched anew, since those of the check run were released at its end.
        // The two rows appear only if the rule still applies.
        if (k.bBordersheetsDisallowOutside && !k.bBordersheetsIgnoreOutside && conform_findScanBorders(&gSettings, &borders)) {
          conformFunc_copyOneStringToListModel(listModel, conformTexts::kSelectOutside, nullptr, nullptr);
          conformFunc_copyOneStringToListModel(listModel, conformTexts::kDeleteOutside, nullptr, nullptr);
        }
        // Runs on both paths; the array starts out empty, so it is valid even when no search took
        // place.
        qvClip_freeClipArray(&borders);
        break;
      }
      // The rule for missing scan shapes has no automatic fix and lands here, as does the case
      // that no rule is open.
      default: break;
    }
    return 0;
  });
}

}  // extern "C"
