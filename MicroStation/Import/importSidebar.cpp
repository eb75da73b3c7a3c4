// importSidebar: sidebar menus of another drafting application (.sbm) and the steel section tables
// of two structural applications (.tbl, .stf).
//
// Sidebar lines: the keyword part runs to the first "," or ":" ("/" ends the usable text, "'"
// quotes). "MAIN_MENU " lines open the main group named by their TITLE=; "SUB_MENU name, def"
// lines are commands (def is the key-in) or, with "B,title", name the group of a later titled
// line; other titled lines open a group under the main group.
// Steel tables are fixed-width text read by the delimited-text reader: the first column, the
// section name, becomes a cell name.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "MicroStation/Dialog/dialog.h"
#include "MicroStation/Dialog/featureListBox.h"
#include "MicroStation/FTE/fteDialog.h"
#include "MicroStation/FTE/fteSetSymbology.h"
#include "MicroStation/File/ftm.h"
#include "MicroStation/Features/tree/featureDefaults.h"
#include "MicroStation/Features/descriptions/featureKeyin.h"
#include "MicroStation/File/featureTableLoad.h"
#include "MicroStation/Import/fileCSV.h"
#include "MicroStation/Import/fileImport.h"
#include "MicroStation/Import/importDialogs.h"
#include "MicroStation/Import/importFormats.h"
#include "MicroStation/Import/importTexts.h"
#include "host/config/mdlSystemCfgVar.h"
#include "host/text/HostAlloc.h"
#include "platform/rt_convert.h"
#include "platform/rt_copy.h"
#include "platform/rt_guard.h"
#include "platform/rt_trim.h"
#include "qvDialog/qvDialog.h"
#include "qvDialog/qvDialogMsgBox.h"
#include "qvStatus/qvStatus.h"

using qv::kError;
namespace T = importText;
using importReader::Damage;
using importReader::put;
using rt::trimmed;

namespace {

// The position of the first of the characters outside quotes ('), or npos.
size_t findOutside(std::string_view t, std::string_view chars, size_t from = 0) {
  // The quote state starts as "outside" at from, so from must not lie within quotes. In a'b,c',d a
  // search for "," passes over the comma at index 3 and returns 6. A quote that is never closed
  // hides the rest of the text.
  bool quoted = false;
  for (size_t i = from; i < t.size(); ++i) {
    if (t[i] == '\'') quoted = !quoted;
    else if (!quoted && chars.find(t[i]) != std::string_view::npos) return i;
  }
  return std::string_view::npos;
}

// Strips any mix of blanks, tabs and both kinds of quote from the two ends, while quotes inside
// the text stay.
std::string unquote(std::string_view t) { return std::string(trimmed(t, " \t'\"")); }

// The title of a line (fileSidebar_getTitle); empty without one.
std::string titleOf(std::string_view line) {
  const std::string text(line);
  // A title is a part of its line, so a buffer of the line's length plus the terminator cannot cut
  // it short.
  std::string title(text.size() + 1, '\0');
  size_t length = 0;
  if (fileSidebar_getTitle(title.data(), title.size(), text.c_str(), &length) != 0) return {};
  title.resize(length);
  return title;
}

}  // namespace

namespace importFormats {

// Walks the lines with two positions in the tree: top, the main group, and current, the group that
// receives commands. A main menu line moves both, and another titled line moves current alone.
// Damaged text or a builder without a root adds nothing.
QV_EXPORT Damage parseSidebar(std::string_view bytes, importReader::Builder& builder, bool asCommands) {
  Damage damage;
  const std::vector<std::string> lines = importReader::splitLines(bytes, damage);
  if (damage || !builder.root()) return damage;
  QVLIB_SYMBOLOGYFEATURE* top = builder.root();
  QVLIB_SYMBOLOGYFEATURE* current = top;
  std::vector<std::pair<std::string, std::string>> submenus;  // (entry name, title it refers to)
  // One zeroed feature is reused for all entries. It comes from the host allocator, so it has to
  // go back through dlmSystem_mdlFree, which the deleter does on each way out.
  std::unique_ptr<QVLIB_SYMBOLOGYFEATURE, void (*)(void*)> scratch(
      static_cast<QVLIB_SYMBOLOGYFEATURE*>(dlmSystem_mdlCalloc(1, sizeof(QVLIB_SYMBOLOGYFEATURE))), dlmSystem_mdlFree);
  if (!scratch) return damage;
  QVLIB_SYMBOLOGYDIALOG& o = scratch->options;
  // Builds an entry in the scratch feature and hands its options to the builder. The scratch is
  // cleared first because settings of the entry before would otherwise carry over. o refers into
  // the scratch, so the same memset clears it.
  auto add = [&](QVLIB_SYMBOLOGYFEATURE* parent, std::string_view name, std::string_view keyin, bool group) {
    std::memset(scratch.get(), 0, sizeof(QVLIB_SYMBOLOGYFEATURE));
    o.featureType = asCommands ? FEATURE_TYPE_Unknown : FEATURE_TYPE_Linear;
    put(o.name, name);
    if (!keyin.empty()) {
      put(o.keyinScript, keyin);
      // The key-in is converted to a separate string because the options being filled from it are
      // the same structure that holds keyinScript.
      const std::u16string script = rt::fromUtf8(o.keyinScript);
      featureKeyin_getDialogFromKeyin(&o, script.c_str(), true, true, asCommands, nullptr, nullptr);
    }
    // Rewrites the key-in from the finished options, so the stored script agrees with them, also
    // for groups and for commands without a key-in.
    featureKeyin_getKeyinFromDialog(&o, o.keyinScript);
    uint32_t flags = group ? uint32_t(FEATURE_FLAG_Group) : 0u;
    if (group && name.empty()) flags |= FEATURE_FLAG_AutoName;
    if (!group) {
      // feature_setDefaultOptions works on the whole feature and not just its options, so the
      // flags have to be in the scratch before the call. Groups skip this step.
      scratch->flags = flags;
      feature_setDefaultOptions(scratch.get(), false, name.empty(), false, false, false, true);
    }
    return builder.add(parent, o, flags);
  };
  for (std::string const& raw : lines) {
    std::string_view line(raw);
    // The "/" part is removed before "," and ":" are looked for, so separators in a remark cannot
    // split the line. Without a "/" the position is npos and substr keeps the whole line.
    line = line.substr(0, findOutside(line, "/"));
    const size_t cut = findOutside(line, ",:");
    // Without a separator the whole line is the keyword. Either way it is limited to 511 bytes.
    const std::string_view keyword = trimmed(line.substr(0, std::min(cut, size_t(511))));
    if (keyword.empty()) continue;
    const std::string title = titleOf(line);
    if (importReader::startsNoCase(keyword, T::kSbmMainMenu)) {
      if (title.empty()) continue;
      // Both positions move to the new group, so later titled groups land under it. If the builder
      // refuses the group, both stay where they were.
      if (QVLIB_SYMBOLOGYFEATURE* g = add(current, title, {}, true)) top = current = g;
    } else if (importReader::startsNoCase(keyword, T::kSbmSubMenu)) {
      // For SUB_MENU Walls, 'place wall' the name is Walls and the definition is 'place wall',
      // which becomes the key-in place wall once unquoted.
      const std::string name(trimmed(keyword.substr(std::string_view(T::kSbmSubMenu).size())));
      const std::string definition =
          cut == std::string_view::npos ? std::string() : std::string(trimmed(line.substr(cut + 1)).substr(0, 1535));
      if (importReader::startsNoCase(definition, T::kSbmSubmenuRef)) {
        // The 2 steps over "B,". SUB_MENU Doors, B,'Door tools' is stored as the pair Doors and
        // Door tools, and no feature is added until a titled line matches it.
        submenus.emplace_back(name, unquote(std::string_view(definition).substr(2)));
      } else if (!definition.empty() && !importReader::startsNoCase(definition, T::kSbmAttach1) &&
                 !importReader::startsNoCase(definition, T::kSbmAttach2)) {
        add(current, name, unquote(definition), false);
      }
    } else if (!title.empty()) {
      std::string name = title;
      // A reference matches when its text occurs anywhere in the title, case ignored, and the
      // earliest stored match wins. With the pair above, the title Door tools 1 gives a group
      // named Doors. References further down the file are not known yet, so such a group keeps its
      // own title.
      for (auto const& [entry, refers] : submenus)
        if (!refers.empty() && importReader::findNoCase(title, refers) != std::string::npos) {
          name = entry;
          break;
        }
      // The group goes under top and not under current, which makes the titled menus siblings. The
      // commands that follow go into it.
      if (QVLIB_SYMBOLOGYFEATURE* g = add(top, name, {}, true)) current = g;
    }
  }
  return damage;
}

}  // namespace importFormats

namespace {

int readSidebar(WCharCP path, int, void*) { return fileSidebar_readFile(&gSettings, path); }

// The sections just read carry the selected mark: the editor shows them selected and asks their
// level and hidden state through its set-symbology operation (nothing without an open editor).
void setSymbologyOfImported() {
  QVLIB_SYMBOLOGYFEATURE* tree = importReader::loadedTree();
  featureTable_initialise();
  RawItemHdr* list = fteDialog_getListBoxP();
  // Without a tree, an open list or a selection that could be set there is nothing to ask about,
  // so the import ends quietly here.
  if (!tree || !list || featureListBox_setSelections(tree, list, true) != 0) return;
  // The request starts zeroed, so the operation asks for nothing but the properties flagged below.
  FTE_SET_REQUEST request{};
  request.flags[FTESET_ShowLevel] = 1;
  request.flags[FTESET_ShowHiddenMode - 1] = 1;  // the hidden toggle
  request.flags[FTESET_ShowHiddenMode] = 1;
  fteSet_multiSetSymbology(tree, &request);
}

// Prepares the shared import settings for a fixed-width table and then either opens the
// delimited-text import on them or reads directly. Both ways use the same settings, so they have
// to be complete before the question is asked.
int readSteel(WCharCP path, int, void*) {
  auto& s = gSettings.dialog.importDialog;
  rt::setText(s.cSeparatorA, T::kFixedWidthLabel);
  rt::setText(s.cTextQualifierA, T::kNoneLabel);
  rt::setText(s.cSkipCharsA, "\t");
  s.iFieldTypesA[0] = FILECSV_F_CellName;
  s.iColWidthsA[0] = 16;
  // All columns after the first get field type 0 and a width of 10. The copy below then replaces
  // the first kSteelColumns widths, including the 16 of the first column.
  for (int i = 1; i < FILECSV_MAX_COLUMNS; ++i) s.iFieldTypesA[i] = 0, s.iColWidthsA[i] = 10;
  std::u16string extension = path;
  // Takes the text after the last dot, or an empty text when there is none. Lower-case ASCII
  // letters are raised next, so beams.tbl and BEAMS.TBL both compare as TBL.
  extension = extension.substr(extension.find_last_of(u'.') == std::u16string::npos ? extension.size()
                                                                                     : extension.find_last_of(u'.') + 1);
  for (char16_t& c : extension) c = c >= u'a' && c <= u'z' ? char16_t(c - 32) : c;
  // Anything but TBL is read with the .stf layout, including a name without an extension.
  const bool tbl = extension == u"TBL";
  const int* widths = tbl ? T::kSteelTblWidths : T::kSteelStfWidths;
  std::copy(widths, widths + T::kSteelColumns, s.iColWidthsA);
  // An .stf table has one heading line to pass over, a .tbl table none.
  s.dSkipLines = tbl ? 0 : 1;
  rt::setText(s.cCommentSymbolsA, tbl ? T::kRglComment : T::kSteelStfComment);
  s.dNumColumns = T::kSteelColumns;
  // Yes hands the file to the interactive import, which ends this function without the symbology
  // step. Any other answer reads it straight away.
  if (qvDialog_openMessageBox(DIALOGID_MsgBoxYesNo, T::kSteelPreview, MessageBoxIconType_Question) == ACTIONBUTTON_YES)
    return fileCSV_importCSV(&gSettings, path, true);
  const int status = fileCSV_importReadCSVFile(importReader::loadedTree(), path, T::kSteelColumns, s.cSeparatorA,
                                               s.cTextQualifierA, s.cSkipCharsA, s.cCommentSymbolsA, s.dSkipLines,
                                               s.iFieldTypesA, s.iColWidthsA, T::kSteelFlags, s.wildcardLevel,
                                               s.cCharEncodingA);
  // The symbology step finds the new sections by their selected marks, so it must run before
  // clearSelected. The marks are cleared after a failed read as well.
  if (status == 0) setSymbologyOfImported();
  importReader::clearSelected(importReader::loadedTree());
  return status;
}

}  // namespace

extern "C" {

// Finds the title word, case ignored, and copies the text behind its "=" up to the next "," or ":"
// outside quotes. TITLE='Road tools',X gives Road tools with length 10. A buffer of 5 bytes gives
// Road with length 4. An empty title returns kError, though title then still holds a terminated
// empty string.
QV_EXPORT int fileSidebar_getTitle(char* title, size_t size, const char* line, size_t* length) {
  if (length) *length = 0;
  if (!title || size == 0 || !line) return kError;
  title[0] = 0;
  return rt::guarded<int>(kError, [&] {
    const std::string_view text(line);
    const size_t at = importReader::findNoCase(text, T::kSbmTitleWord);
    if (at == std::string_view::npos) return kError;
    std::string_view part = text.substr(at);
    // The part is cut before "=" is looked for, so an "=" that belongs to a later part of the line
    // is not taken for the title's.
    part = part.substr(0, findOutside(part, ",:"));
    const size_t eq = part.find('=');
    if (eq == std::string_view::npos) return kError;
    std::string found = unquote(part.substr(eq + 1)).substr(0, size - 1);
    std::memcpy(title, found.c_str(), found.size() + 1);
    if (length) *length = found.size();
    return found.empty() ? kError : 0;
  });
}

// Asks how to import before the file is read, so a cancel leaves the tree alone. The first choice,
// 0, makes command features and the second linear ones; parseSidebar then does the work on the
// text that readAndPaste passes in.
QV_EXPORT int fileSidebar_readFile(DICTIONARY_SETTINGS* settings, WCharCP path) {
  if (!settings || !path || !path[0]) return kError;
  return rt::guarded<int>(kError, [&] {
    int choice = 0;
    if (qvDialogMsgBox_radioOKCancel(&choice, nullptr, T::kSbmOptionsTitle, T::kTypeQuestion, T::kAsCommandFeatures,
                                     T::kAsLinearFeatures, nullptr, nullptr, nullptr, 0) != ACTIONBUTTON_OK)
      return kError;
    const bool asCommands = choice == 0;
    const int status = importReader::readAndPaste(
        path, importReader::loadedTree(),
        [&](std::string_view bytes, importReader::Builder& builder) {
          return importFormats::parseSidebar(bytes, builder, asCommands);
        },
        T::kCsvNotFound, MessageBoxIconType_Warning, false);
    // The feature table is set up again whatever the status, and the status of the read is what
    // the caller gets.
    featureTable_initialise();
    return status;
  });
}

QV_EXPORT void fileSidebar_importKeyin(WCharCP unparsed) {
  const FileImporterKeyin importer{T::kSbmFilter, T::kSbmTitle, 0, T::kSbmSearchPath, readSidebar, nullptr};
  file_runImporterKeyin(unparsed, &importer);
}

QV_EXPORT void fileSteel_importKeyin(WCharCP unparsed) {
  // The search path comes from the steel variable when it is defined, otherwise from the fallback
  // variable.
  const bool steelDefined = mdlSystem_isCfgVarDefined(T::kSteelVariable);
  const FileImporterKeyin importer{T::kSteelFilter, T::kSteelTitle, 0,
                                   steelDefined ? T::kSteelVariable : T::kSteelFallbackVariable, readSteel, nullptr};
  file_runImporterKeyin(unparsed, &importer);
}

}  // extern "C"
