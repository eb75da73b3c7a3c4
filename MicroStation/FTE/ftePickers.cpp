// ftePickers: the edit-buffer pickers and their shared pieces (ftePickers.h).
#include "MicroStation/FTE/ftePickers.h"
#include "MicroStation/Common/handOver.h"
#include "MicroStation/FTE/fteCellEditors.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "MicroStation/Dialog/dialog.h"
#include "MicroStation/Dialog/featureListBox.h"
#include "MicroStation/FTE/fteDialog.h"
#include "MicroStation/FTE/fteHooks.h"
#include "MicroStation/FTE/ftePickersTexts.h"
#include "MicroStation/Features/match/comSymbRules.h"
#include "MicroStation/Features/match/comSymbTag.h"
#include "MicroStation/Features/descriptions/featureDefine.h"
#include "MicroStation/Features/tree/feature.h"
#include "MicroStation/Features/tree/featureTable.h"
#include "MicroStation/File/featureTableLoad.h"
#include "MicroStation/Tools/toolsFilter.h"
#include "MicroStation/Tools/toolsLocate.h"
#include "MicroStation/Tools/toolsSmall.h"
#include "errorMsg/errorMsg.h"
#include "host/dgn/mdlLevel.h"
#include "host/dgn/mdlModelRef.h"
#include "host/dgn/mdlTag.h"
#include "host/dialog/FileDialog.h"
#include "host/dialog/MessageBox.h"
#include "host/dimstyle/mdlDimStyleList.h"
#include "host/font/DgnFontManager.h"
#include "host/stringlist/StringList.h"
#include "host/system/ValueDescr.h"
#include "host/tag/mdlTag.h"
#include "host/textstyle/TextStyle.h"
#include "platform/rt_convert.h"
#include "platform/rt_guard.h"
#include "qvCell/qvCell.h"
#include "qvDialog/qvDialogMsgBox.h"
#include "qvFile/qvFile.h"
#include "qvItemType/qvItemType.h"
#include "qvList/qvList.h"
#include "qvStatus/qvStatus.h"
#include "qvString/qvStringDynamic.h"
#include "qvString/qvStringMatch.h"

namespace {

// Conform's change-criteria dialog, which edits the same buffer.
constexpr int kChangeCriteriaDialog = 96;

}  // namespace

extern "C" {

// Shared last step of pickers that can run from either dialog. While the change-criteria dialog is
// open, only its items are synchronised with the buffer and fteDialog_saveChanges is not called;
// otherwise the change is saved. Call it after the field is written, since both routes work from
// the buffer.
QV_EXPORT int ftePickers_syncOrCommit(void) {
  if (MSDialogP criteria = mdlDialog_find(kChangeCriteriaDialog, nullptr)) return mdlDialog_itemsSynch(criteria);
  return fteDialog_saveChanges();
}

}  // extern "C"

// Shortens a list without splitting a member. Text within maxChars comes back unchanged; longer
// text ends before the last separator found at index 0 to maxChars. For "ab,cd,ef" a limit of 5
// gives "ab,cd" and a limit of 4 gives "ab". The separator itself is dropped.
QV_EXPORT std::string ftePickers_cutAtSeparator(std::string_view text, size_t maxChars, char separator, char quote) {
  if (text.size() <= maxChars) return std::string(text);
  size_t cut = std::string_view::npos;
  bool quoted = false;
  // The scan includes index maxChars, because a separator exactly there leaves maxChars characters
  // in front of it, which still fit.
  for (size_t i = 0; i <= maxChars && i < text.size(); ++i) {
    // With a non-zero quote character, separators between a pair of quotes belong to the member
    // and are no place to cut. A quote of 0 turns this off.
    if (quote && text[i] == quote) quoted = !quoted;
    else if (!quoted && text[i] == separator) cut = i;
  }
  // Without a usable separator in range, the text is cut hard at maxChars, so the limit holds even
  // for one overlong member.
  return std::string(text.substr(0, cut == std::string_view::npos ? maxChars : cut));
}

// Narrow front to the cell selector that fixes its remaining arguments. The callers here read any
// status other than 0 as nothing chosen and then leave the edit buffer alone.
int ftePickers_chooseCell(char* cell, char* library, bool anyLibrary, bool anyCell, const char* cellIn,
                          const char* libraryIn) {
  return dialog_getCellFromSelector(cell, library, anyLibrary, anyCell, cellIn, libraryIn, nullptr, nullptr, 1, nullptr,
                                    false, false, false, nullptr, nullptr, nullptr, nullptr, 0);
}

// Turns each byte into one UTF-16 unit of the same value; null gives an empty string. The cast
// through unsigned char matters: byte 0xE9 must become 0x00E9, and a signed char would extend it
// to 0xFFE9.
std::u16string ftePickers_widen(const char* text) {
  std::u16string out;
  for (const char* c = text; c && *c; ++c) out += char16_t(static_cast<unsigned char>(*c));
  return out;
}

// Writes text into a fixed field of size bytes, cutting it to size - 1 so that the terminator
// fits. A null field or size 0 is ignored. The cut pays no heed to list members, so lists go
// through ftePickers_cutAtSeparator first.
void ftePickers_store(char* field, size_t size, std::string_view text) {
  if (!field || size == 0) return;
  const size_t n = std::min(text.size(), size - 1);
  std::memcpy(field, text.data(), n);
  field[n] = 0;
}

// ---- the pickers ------------------------------------------------------------------------------
namespace {

using qv::kError;

constexpr int kBoxWarning = -119;
constexpr int kIconWarning = 3;
// Longest list text in bytes without its terminator; fields holding such a list are therefore
// written with a size of kListMax + 1.
constexpr size_t kListMax = 255;
// Limit for the tag value text, again without the terminator.
constexpr size_t kTagValuesMax = 511;
constexpr int kHatchOptionsDialog = 10;
constexpr int kReadMessage = 0;
constexpr int kWaitFeaturePicker = 34500;

// The shared edit buffer as a reference: what a picker writes through it changes the buffer at
// once, so each picker stores only after the user has confirmed.
QVLIB_SYMBOLOGYDIALOG& buffer() { return *fteDialog_getSymbologyDialog(); }

// Pickers of lists over the active design open only while an option dialog or the
// change-criteria dialog is open.
bool listPickerAllowed() { return fteDialog_getFeatureOptions(nullptr) || mdlDialog_find(kChangeCriteriaDialog, nullptr); }

void warn(WCharCP text) { errorMsg_logMessage(text, kBoxWarning, kIconWarning, true); }

// Appends one row, filling the columns from 0 in the order given. Each text is set both as display
// text and as string value, so the cell reads the same either way. Pass no more cells than the
// model has columns.
void addRow(ListModelP model, std::initializer_list<std::u16string> cells) {
  ListRowP row = mdlListRow_create(model);
  int column = 0;
  for (std::u16string const& text : cells) {
    ListCellP cell = mdlListRow_getCellAtIndex(row, column++);
    mdlListCell_setDisplayText(cell, text.c_str());
    mdlListCell_setStringValue(cell, text.c_str(), false);
  }
  mdlListModel_addRow(model, row);
}

// Runs the selection box over the model (which it takes over) preselected with current; the
// chosen rows' cells (column, or whole rows for -1) joined by separator. False after Cancel.
bool select(ListModelP model, std::u16string const& current, WCharCP separator, WCharCP title, WCharCP columns,
            int column, std::u16string* chosen) {
  WCharP selection = nullptr;
  // The string works in both directions: it enters the box holding the current choice and returns
  // holding the new one.
  qvStringDynamic_add(&selection, current.c_str());
  const int action = qvDialogMsgBox_listBoxSelectOKCancel(&selection, separator, u"\"", &model, nullptr, nullptr, title,
                                                           nullptr, columns, nullptr, LISTATTR_MULTISELECT, false,
                                                           nullptr, column, 0);
  // The box gets the model's address, so the pointer is tested again afterwards. Whatever is left
  // is destroyed here, after OK and Cancel alike, and callers must not use the model again.
  if (model) mdlListModel_destroy(model, true);
  *chosen = selection ? selection : u"";
  qvStringDynamic_free(&selection);
  // The output string is filled after Cancel too, so only this result tells the caller whether to
  // use it.
  return action == ACTIONBUTTON_OK;
}

// The picker's list as the user sees it: its title, column titles and the column chosen from.
struct PickList {
  WCharCP title;
  WCharCP columns;
  int column;
};
// Where a pick goes: the field and its size, the separator a cut list ends before, and the commit.
struct PickTarget {
  char* field;
  // Size of the field in bytes, including the terminator.
  size_t size;
  char cutAt;
  // Runs after the field is written: ftePickers_syncOrCommit where the change-criteria dialog may
  // be the user of the buffer, fteDialog_saveChanges for the tag pickers.
  int (*commit)(void);
};

// The chosen cells of the model (see select) into the target's field, cut at the last cutAt
// within the list limit, then committed. Nothing after Cancel.
void pickInto(ListModelP model, std::u16string const& current, PickList const& list, PickTarget const& to) {
  // A null model means there is no list to offer; the field stays as it is and nothing is
  // committed.
  if (!model) return;
  std::u16string chosen;
  if (!select(model, current, u",", list.title, list.columns, list.column, &chosen)) return;
  // The limit is the smaller of 255 and the room in the field. A field of 128 bytes gets at most
  // 127, and one of 512 still gets at most 255. The length is measured after conversion to the
  // locale text, since that is what the field holds.
  ftePickers_store(to.field, to.size,
                   ftePickers_cutAtSeparator(rt::toLocale(chosen), std::min(kListMax, to.size - 1), to.cutAt));
  to.commit();
}

// A list picker of names over field: the styles or fonts of the active model.
void pickNames(ListModelP model, char* field, size_t size, WCharCP title, WCharCP columns, int column) {
  pickInto(model, ftePickers_widen(field), {title, columns, column}, {field, size, ',', &ftePickers_syncOrCommit});
}

// A heading of two columns.
std::u16string twoColumns(WCharCP format, WCharCP first, WCharCP second) {
  // Each replace takes the first "%s" still present, so "%s,%s" with A and B becomes "A,B". The
  // format must hold two of them: with none found, replace would throw for a position out of
  // range.
  std::u16string heading = format;
  heading.replace(heading.find(u"%s"), 2, first);
  heading.replace(heading.find(u"%s"), 2, second);
  return heading;
}

// The members of a comma list (a member in double quotes may hold commas).
std::vector<std::u16string> members(const char* list) {
  // Splits at commas outside quotes and drops the quote characters. The text A,"B,C", followed by
  // a blank yields A and B,C: the quoted comma stays, and the blank last member is removed below.
  std::vector<std::u16string> out;
  std::u16string current;
  bool quoted = false;
  for (const char* c = list; c && *c; ++c) {
    if (*c == '"') quoted = !quoted;
    else if (*c == ',' && !quoted) out.push_back(current), current.clear();
    else current += char16_t(static_cast<unsigned char>(*c));
  }
  // The last member has no comma after it, so it is added here; an empty list adds nothing.
  if (!current.empty() || !out.empty()) out.push_back(current);
  // Members that are empty or only spaces are removed, so callers can take an empty vector to mean
  // that nothing is named. Spaces around a real name are kept.
  std::erase_if(out, [](std::u16string const& m) { return m.find_first_not_of(u' ') == std::u16string::npos; });
  return out;
}

// Callback for the element selection of cmd_0x03102d05: fills the options from the symbology it is
// handed, commits them, and returns the status of the conversion.
int readSymbology(QVLIB_SYMBOLOGYDIALOG* options, QVLIB_ELEMENTSYMBOLOGY const* symbology, UInt32, DgnModelRefP) {
  const int status = featureDefine_dialogFromSymbology(options, symbology);
  fteDialog_saveChanges();
  return status;
}

}  // namespace

extern "C" {

QV_EXPORT void cmd_0x03101100(WCharCP) {
  if (!listPickerAllowed()) return;
  rt::guarded<int>(kError, [&] {
    QVLIB_SYMBOLOGYDIALOG& o = buffer();
    DgnModelRefP model = mdlModelRef_getActive();
    WCharP list = nullptr;
    // The level dialog starts from the current range and hands its result back in the same string.
    qvStringDynamic_add(&list, ftePickers_widen(o.levelRange).c_str());
    if (dialog_getLevelNames(&list, model, 0, 0, 0, 0, nullptr, nullptr) == 0 && list) {
      // The text may have to switch between names and numbers to fit; stored only when it does.
      std::u16string text = list;
      // The clip works in place and may lengthen the text, so the string is padded with nulls to
      // at least 257 characters. A list of 40 characters grows to 257, one of 300 to 301.
      text.resize(std::max(text.size(), kListMax + 1) + 1);
      if (comSymb_levelStringClipToSize(text.data(), model, int(kListMax), true, true, false) == ACTIONBUTTON_OK) {
        // Passing c_str() ends the text at the first null; converting the whole string would carry
        // the padding along.
        ftePickers_store(o.levelRange, sizeof o.levelRange, rt::toLocale(text.c_str()));
        ftePickers_syncOrCommit();
      }
    }
    qvStringDynamic_free(&list);
    return 0;
  });
}

namespace {
// A range picker over the edit buffer's range text, offering the ByLevel value of the level the
// buffer names when the active model has it.
void pickRange(int (*picker)(char*, int*, void*, int), char* range, int which) {
  // Shared body of the colour, weight and style pickers. The range must be a buffer field of at
  // least kListMax + 1 bytes, as that size is used when writing back.
  if (!listPickerAllowed()) return;
  QVLIB_SYMBOLOGYDIALOG& o = buffer();
  LevelId level = 0;
  int byLevel = 0;
  // Stays null unless both the level and its symbology are found, which tells the picker that
  // there is no ByLevel value to offer.
  int* value = nullptr;
  if (o.symbology.levelName[0] &&
      mdlLevel_getIdFromName(&level, mdlModelRef_getActive(), ftePickers_widen(o.symbology.levelName).c_str()) == 0) {
    UInt32 colour = 0, weight = 0;
    Int32 style = 0;
    if (mdlLevel_getSymbology(&colour, &style, &weight, nullptr, nullptr, nullptr, nullptr, mdlModelRef_getActive(),
                              level) == 0) {
      // Picks the one value that fits the picker: 0 for colour, 1 for weight, anything else for
      // style.
      byLevel = which == 0 ? int(colour) : which == 1 ? int(weight) : style;
      value = &byLevel;
    }
  }
  // The picker edits this copy, so a cancelled or failed pick leaves the range in the edit buffer
  // as it was.
  char text[kListMax + 1];
  ftePickers_store(text, sizeof text, range);
  if (picker(text, value, nullptr, int(sizeof text)) != 0) return;
  ftePickers_store(range, kListMax + 1, text);
  ftePickers_syncOrCommit();
}
}  // namespace

// In these three commands the picker, the range field and the number must agree, because the
// number alone decides which ByLevel value is offered.
QV_EXPORT void cmd_0x03101200(WCharCP) { pickRange(&dialog_getColourRanges, buffer().colourRange, 0); }
QV_EXPORT void cmd_0x03101300(WCharCP) { pickRange(&dialog_getWeightRanges, buffer().weightRange, 1); }
QV_EXPORT void cmd_0x03101400(WCharCP) { pickRange(&dialog_getStyleRanges, buffer().styleRange, 2); }

QV_EXPORT void cmd_0x03101500(WCharCP) {
  if (!listPickerAllowed()) return;
  QVLIB_SYMBOLOGYDIALOG& o = buffer();
  // The styles come from the file of the active model, whereas the dimension styles and fonts
  // below are asked of the model itself.
  pickNames(DgnTextStyle::BuildList(mdlModelRef_getDgnFile(mdlModelRef_getActive()), 0), o.textStyleRange,
            sizeof o.textStyleRange, fteText::kTextStylesTitle, fteText::kTextStylesColumn, 0);
}

QV_EXPORT void cmd_0x03101600(WCharCP) {
  if (!listPickerAllowed()) return;
  QVLIB_SYMBOLOGYDIALOG& o = buffer();
  pickNames(mdlDimStyle_createListModel(mdlModelRef_getActive(), 0, 1), o.dimStyleRange, sizeof o.dimStyleRange,
            fteText::kDimStylesTitle, fteText::kDimStylesColumn, 0);
}

QV_EXPORT void cmd_0x03101700(WCharCP) {
  if (!listPickerAllowed()) return;
  ListModelP names = mdlText_getFontNameListModel(mdlModelRef_getActive(), FONTLIST_MapOnly);
  if (!names) return;
  // Two columns: the font number and its name; the list keeps the names.
  ListModelP model = mdlListModel_create(2);
  for (int r = 0; r < mdlListModel_getRowCount(names); ++r) {
    ListCellP cell = mdlListModel_getCellAtIndexes(names, r, 0);
    WCharCP name = nullptr;
    Int64 number = 0;
    mdlListCell_getDisplayText(cell, &name);
    // The font number is not part of the displayed text; it is read from info field 0 of the
    // name's cell.
    mdlListCell_getInfoField(cell, 0, &number);
    addRow(model, {ftePickers_widen(std::to_string(number).c_str()), name ? name : u""});
  }
  mdlListModel_destroy(names, true);
  // Kept in a named string because the picker receives only a pointer into it, which must stay
  // valid until the box has closed.
  const std::u16string columns = twoColumns(fteText::kTwoColumns, fteText::kFontsNumber, fteText::kFontsName);
  QVLIB_SYMBOLOGYDIALOG& o = buffer();
  pickNames(model, o.fontRange, sizeof o.fontRange, fteText::kFontsTitle, columns.c_str(), 1);
}

QV_EXPORT void cmd_0x03102100(WCharCP) {
  // The tag pickers need the right to edit features; unlike the range pickers, they do not ask
  // whether an option dialog is open.
  if (!tools_allowFeatureEdit()) return;
  rt::guarded<int>(kError, [&] {
    StringListP names = nullptr;
    int count = 0;
    mdlTag_getSetNames(&names, &count, mdlModelRef_getActive());
    if (count <= 0) {
      // A list may have been handed out even when the count is 0, so it is released before the
      // early return.
      if (names) mdlStringList_destroy(names);
      warn(fteText::kNoTagSets);
      return 0;
    }
    ListModelP model = mdlListModel_create(1);
    for (int i = 0; i < count; ++i) {
      WCharCP name = nullptr;
      mdlStringList_getMember(&name, nullptr, names, i);
      addRow(model, {name ? name : u""});
    }
    mdlStringList_destroy(names);
    QVLIB_ELEMENTSYMBOLOGY& s = buffer().symbology;
    pickInto(model, ftePickers_widen(s.tagSetNames), {fteText::kTagSetsTitle, fteText::kTagSetsColumn, 0},
             {s.tagSetNames, sizeof s.tagSetNames, ',', &fteDialog_saveChanges});  // cut between names, never inside one
    return 0;
  });
}

QV_EXPORT void cmd_0x03102000(WCharCP) {
  if (!tools_allowFeatureEdit()) return;
  rt::guarded<int>(kError, [&] {
    QVLIB_SYMBOLOGYDIALOG& o = buffer();
    QVLIB_ELEMENTSYMBOLOGY& s = o.symbology;
    // The tags on offer depend on the sets already allowed: with that switch off, or no set named,
    // there is nothing to choose from and the user is told so.
    const std::vector<std::u16string> sets = members(s.tagSetNames);
    if (!o.switches.tagSetsOn || sets.empty()) {
      warn(fteText::kNoAllowedTagSets);
      return 0;
    }
    ListModelP model = mdlListModel_create(2);
    std::u16string missing;
    for (std::u16string const& set : sets) {
      DgnTagSpec* tags = nullptr;
      int count = 0;
      if (mdlTag_getSetDef(&tags, &count, set.c_str(), mdlModelRef_getActive()) != 0) {
        // A set unknown to the active model does not stop the loop; its name is collected, one per
        // line, so that a single message can list all of them.
        missing += set + u"\n";
        continue;
      }
      for (int t = 0; t < count; ++t) addRow(model, {set, tags[t].tagName});
      mdlTag_freeSetDef(tags);
    }
    // One missing set is enough to give up the pick. No box opens and the stored tag names stay
    // unchanged.
    if (!missing.empty()) {
      mdlListModel_destroy(model, true);
      errorMsg_logMessageV(kBoxWarning, kIconWarning, true, fteText::kMissingTagSets, missing.c_str());
      return 0;
    }
    if (mdlListModel_getRowCount(model) == 0) {
      mdlListModel_destroy(model, true);
      warn(fteText::kNoTagDefinitions);
      return 0;
    }
    const std::u16string columns = twoColumns(fteText::kAllowedTagsColumns, fteText::kTagSetColumn, fteText::kTagColumn);
    // With the tag switch off, the box opens without a preselection, even if the buffer still
    // holds tag names. Column -1 returns whole rows, so each choice carries its set as well as its
    // tag.
    pickInto(model, o.switches.tagsOn ? ftePickers_widen(s.tagNames) : std::u16string(),
             {fteText::kAllowedTagsTitle, columns.c_str(), -1}, {s.tagNames, kListMax + 1, ',', &fteDialog_saveChanges});
    return 0;
  });
}

QV_EXPORT void cmd_0x03102500(WCharCP) {
  if (!tools_allowFeatureEdit()) return;
  rt::guarded<int>(kError, [&] {
    QVLIB_SYMBOLOGYDIALOG& o = buffer();
    QVLIB_ELEMENTSYMBOLOGY& s = o.symbology;
    // Same condition as in the allowed-tags picker, but here the command ends without a message.
    if (!o.switches.tagSetsOn || members(s.tagSetNames).empty()) return 0;
    ListModelP model = mdlListModel_create(5);
    tagValue_fillListModel(model, s.tagSetNames, s.tagNames, s.tagValues, nullptr, nullptr, nullptr, nullptr, nullptr,
                           mdlModelRef_getActive(), s.tagRegex, false);
    // The cell editors are attached after the fill, once the rows exist.
    fteCellEditors_attachTagValueEditors(model);
    WCharP hints = nullptr;
    // The hints follow the wildcard level held in tagRegex, so the text in the box matches the way
    // the values will be compared.
    qvStringMatch_buildWildcardHints(&hints, QVSTRING_WILDCARD_Level(s.tagRegex));
    std::u16string message = fteText::kTagValuesText;
    message.replace(message.find(u"%s"), 2, hints ? hints : u"");
    qvStringDynamic_free(&hints);
    int toggle = 0;
    const int action = qvDialogMsgBox_listBoxModifyOKCancel(
        nullptr, u"`", u"\"", &model, &toggle, message.c_str(), fteText::kTagValuesTitle, nullptr, nullptr, nullptr,
        nullptr, &fteCellEditors_listCallback, nullptr, nullptr, fteText::kTagValuesColumns, nullptr, 0, false, nullptr,
        0, 0);
    if (action == ACTIONBUTTON_OK) {
      WCharP definition = nullptr;
      tagValue_buildDefinitionString(model, &definition);
      std::string text = definition ? rt::toLocale(definition) : std::string();
      qvStringDynamic_free(&definition);
      // Too long a definition is reported and then cut after a whole row. If the last ";" in reach
      // of a 600-byte text is at index 480, 480 bytes remain and the ";" is put back, making 481.
      // When the cut leaves exactly 511 bytes there is no room for it, and none is added.
      if (text.size() > kTagValuesMax) {
        errorMsg_logMessageV(kBoxWarning, kIconWarning, true, fteText::kTagValuesTooLong, int(kTagValuesMax + 1));
        text = ftePickers_cutAtSeparator(text, kTagValuesMax, ';');
        if (!text.empty() && text.size() < kTagValuesMax) text += ';';  // the cut row's end stays
      }
      ftePickers_store(s.tagValues, sizeof s.tagValues, text);
      fteDialog_saveChanges();
    }
    // Reached after OK and Cancel alike. This model is released through the tagValue function that
    // pairs with the fill above.
    tagValue_destroyListModel(model);
    return 0;
  });
}

QV_EXPORT void cmd_0x03102800(WCharCP) {
  if (!tools_allowFeatureEdit()) return;
  rt::guarded<int>(kError, [&] {
    QVLIB_SYMBOLOGYDIALOG& o = buffer();
    QVLIB_ELEMENTSYMBOLOGY& s = o.symbology;
    ListModelP model = mdlListModel_create(1);
    // The stored patterns are separated by backquotes and become one row each. Empty members are
    // skipped, so two backquotes in a row yield no blank row.
    for (std::string_view rest = s.textString; !rest.empty();) {
      const size_t at = rest.find('`');
      const std::string member(rest.substr(0, at));
      if (!member.empty()) addRow(model, {ftePickers_widen(member.c_str())});
      rest = at == std::string_view::npos ? std::string_view() : rest.substr(at + 1);
    }
    QVLIB_DIALOG_PushButton buttons[3];
    // The three buttons carry command numbers for new, delete and modify; the rows are changed
    // while the box is open, and the result is read from the model afterwards.
    qvDialogMsgBox_initPushButton(&buttons[0], fteText::kPatternsNew, 0x0326010100000000ull, nullptr, 0, 0, 0, nullptr);
    qvDialogMsgBox_initPushButton(&buttons[1], fteText::kPatternsDelete, 0x0326010200000000ull, nullptr, 0, 0, 0, nullptr);
    qvDialogMsgBox_initPushButton(&buttons[2], fteText::kPatternsModify, 0x0326010300000000ull, nullptr, 0, 0, 0, nullptr);
    int toggle = 0;
    const int action = qvDialogMsgBox_listBoxModifyOKCancel(
        nullptr, u"`", u"\"", &model, &toggle, nullptr, fteText::kPatternsTitle, &buttons[0], &buttons[1], &buttons[2],
        nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, false, nullptr, 0, 0);
    if (action == ACTIONBUTTON_OK && model) {
      std::string joined;
      // The text is rebuilt from all rows rather than from a selection, so the row order in the
      // box becomes the stored order.
      for (int r = 0; r < mdlListModel_getRowCount(model); ++r) {
        WCharCP text = nullptr;
        mdlListCell_getDisplayText(mdlListModel_getCellAtIndexes(model, r, 0), &text);
        if (!joined.empty()) joined += '`';
        joined += rt::toLocale(text ? text : u"");
      }
      ftePickers_store(s.textString, sizeof s.textString, ftePickers_cutAtSeparator(joined, kListMax, ';'));
      fteDialog_saveChanges();
    }
    if (model) mdlListModel_destroy(model, true);
    return 0;
  });
}

namespace {
// The one feature chosen in the feature picker (Text features only with textOnly), its full name
// into field (size bytes). False after Cancel or without a choice.
bool pickFeature(WCharCP title, bool textOnly, char* field, size_t size) {
  QVLIB_SYMBOLOGYFEATURE* tree = featureModel_getSettings()->loadedTree;
  // Type mask with one bit per feature type. It is handed over only with textOnly; otherwise the
  // selector gets null and the mask is not used.
  int32_t types = textOnly ? int32_t(1) << FEATURE_TYPE_Text : -1;
  int mode = 0, restore = 0;
  if (toolsFeature_selectFeature(tree, title, true, false, true, 0, nullptr, textOnly ? &types : nullptr, nullptr, &mode,
                                 false, false, false, &restore) != 0)
    return false;
  QVLIB_SYMBOLOGYFEATURE* chosen = toolsFeature_getNextSelected(nullptr, tree);
  if (!chosen) return false;
  // The full path is built in a roomy buffer first and cut to the size of the target field when
  // stored.
  char name[1024] = "";
  feature_buildFullPathNameAN(name, chosen, true, true, sizeof name);
  ftePickers_store(field, size, name);
  // The choice lives as selection marks in the loaded tree, so they are cleared once the name has
  // been taken.
  featureListBox_clearSelections(tree);
  return true;
}
}  // namespace

QV_EXPORT void cmd_0x03102700(WCharCP) {
  MSDialogP options = fteDialog_getFeatureOptions(nullptr);
  if (!tools_allowFeatureEdit() || !options) return;
  QVLIB_SYMBOLOGYDIALOG& o = buffer();
  // The second wait-command picker has the focus: the on-reset command, else the post-place one.
  const int focus = mdlDialog_focusItemIndexGet(options);
  const int first = mdlDialog_itemIndexGet(options, RTYPE_PushButton, kWaitFeaturePicker, 0);
  // Both pickers share one item id, so the second is searched for from just after the first. With
  // the buttons at 4 and 9, focus on 9 fills onResetCommand and any other focus fills
  // postPlaceCommand. Testing focus >= 0 keeps a missing focus of -1 from matching a missing
  // second button, which is also -1.
  const int second = first >= 0 ? mdlDialog_itemIndexGet(options, RTYPE_PushButton, kWaitFeaturePicker, first + 1) : -1;
  char* field = focus >= 0 && focus == second ? o.onResetCommand : o.postPlaceCommand;
  // A pick is committed through the feature table directly, not through fteDialog_saveChanges as
  // in the other feature picker.
  if (pickFeature(fteText::kWaitFeatureTitle, false, field, QVSYMB_CHAIN_TEXT))
    featureTable_commitChange(featureModel_getSettings()->loadedTree);
}

QV_EXPORT void cmd_0x03102300(WCharCP) {
  if (!tools_allowFeatureEdit()) return;
  QVLIB_ELEMENTSYMBOLOGY& s = buffer().symbology;
  if (pickFeature(fteText::kMatchFeatureTitle, true, s.tagSymbology, kListMax + 1)) fteDialog_saveChanges();
}

// The VBA project goes into the tag macro text (the tag texts also hold the matched Text feature
// above), by its bare name when the VBA search path finds it, else by its full path. No VBA runs
// here: the project is only named.
QV_EXPORT void cmd_0x03102400(WCharCP) {
  if (!tools_allowFeatureEdit()) return;
  QVLIB_ELEMENTSYMBOLOGY& s = buffer().symbology;
  // The zeroed struct supplies the terminators: copy() writes none, so each text is limited to one
  // character less than its array.
  FileOpenParams params{};
  std::u16string(fteText::kVbaProjectFilter).copy(params.defaultFilter, MAXFILELENGTH - 1);
  std::u16string(fteText::kVbaProjectTitle).copy(params.title, MAXFILELENGTH - 1);
  std::u16string(fteText::kVbaProjectVariable).copy(params.dirCfgVar, MAXFILELENGTH - 1);
  ftePickers_widen(s.tagMacro).copy(params.defaultName, MAXFILELENGTH - 1);
  WChar chosen[MAXFILELENGTH] = u"";
  if (mdlDialog_fileOpenExt(chosen, nullptr, &params, 0) != 0 || !chosen[0]) return;
  WChar shortest[MAXFILELENGTH] = u"";
  qvFile_getShortestPath(shortest, chosen, fteText::kVbaSearchPath);
  ftePickers_store(s.tagMacro, kListMax + 1, rt::toLocale(shortest));
  fteDialog_saveChanges();
}

QV_EXPORT int fteDialog_browseCell(void) {
  const bool criteria = mdlDialog_find(kChangeCriteriaDialog, nullptr) != nullptr;
  // The open change-criteria dialog is enough on its own, because the buffer then holds criteria
  // and not a feature being edited.
  if (!tools_allowFeatureEdit() && !criteria) return kError;
  return rt::guarded<int>(kError, [&] {
    QVLIB_SYMBOLOGYDIALOG& o = buffer();
    QVLIB_ELEMENTSYMBOLOGY& s = o.symbology;
    char cell[256] = "", library[256] = "";
    // With the hatch options open, the choice goes to the pattern cell. Only the cell name is
    // stored; the library returned is dropped. The change-criteria dialog takes precedence if both
    // are open.
    if (mdlDialog_find(kHatchOptionsDialog, nullptr) && !criteria) {
      const int status = ftePickers_chooseCell(cell, library, true, true, s.patternCellName, s.cellLibrary);
      if (status != 0) return status;
      ftePickers_store(s.patternCellName, sizeof s.patternCellName, cell);
      fteDialog_saveChanges();
      return 0;
    }
    // Tells whether the library named in the buffer is in use. It opens the selector to any
    // library when false, and decides below whether the library chosen there is stored.
    bool attached = false;
    if (o.switches.cellLibraryOn && s.cellLibrary[0]) {
      WChar full[1024] = u"";
      attached = qvCell_attachLibrary(full, ftePickers_widen(s.cellLibrary).c_str(), nullptr, false, false) == 0;
    }
    const int status = ftePickers_chooseCell(cell, library, !attached, true, s.cellName, s.cellLibrary);
    if (status != 0) return status;
    // When the buffer's own library was attached it stays as it is; otherwise the library of the
    // chosen cell is stored in its attach form, so that name and library belong together.
    if (!attached && library[0]) {
      WChar attach[1024] = u"";
      comSymb_getCellLibAttachName(attach, ftePickers_widen(library).c_str());
      ftePickers_store(s.cellLibrary, kListMax + 1, rt::toLocale(attach));
    }
    ftePickers_store(s.cellName, sizeof s.cellName, cell);
    o.selectCellRegex = 0;  // a chosen name is exact
    ftePickers_syncOrCommit();
    return 0;
  });
}

QV_EXPORT void cmd_0x031c0100(WCharCP) { fteDialog_browseCell(); }

namespace {
// Null until set; the cell library command then does nothing with a file chosen for the cell scale
// dialog.
FteCellLibraryAttach gCellLibraryAttach = nullptr;  // ftePickers_setCellLibraryAttach
constexpr int kCellScaleDialog = 49;
}  // namespace

QV_EXPORT void ftePickers_setCellLibraryAttach(FteCellLibraryAttach attach) {
  handOver_record(__func__);
  gCellLibraryAttach = attach;
}

QV_EXPORT void cmd_0x031c0200(WCharCP) {
  const bool criteria = mdlDialog_find(kChangeCriteriaDialog, nullptr) != nullptr;
  MSDialogP cellScale = mdlDialog_find(kCellScaleDialog, nullptr);
  // Any one of three conditions opens the file box: the right to edit features, the
  // change-criteria dialog, or the cell scale dialog.
  if (!tools_allowFeatureEdit() && !criteria && !cellScale) {
    errorMsg_noPrivilege(fteText::kEditorPrivilege);
    return;
  }
  QVLIB_ELEMENTSYMBOLOGY& s = buffer().symbology;
  FileOpenParams params{};
  std::u16string(fteText::kCellLibraryFilter).copy(params.defaultFilter, MAXFILELENGTH - 1);
  std::u16string(fteText::kCellLibraryFilters).copy(params.filterString, FILEOPEN_FILTER_LENGTH - 1);
  std::u16string(fteText::kCellLibraryTitle).copy(params.title, MAXFILELENGTH - 1);
  std::u16string(fteText::kCellLibraryVariable).copy(params.dirCfgVar, MAXFILELENGTH - 1);
  ftePickers_widen(s.cellLibrary).copy(params.defaultName, MAXFILELENGTH - 1);
  WChar chosen[MAXFILELENGTH] = u"";
  if (mdlDialog_fileOpenExt(chosen, nullptr, &params, 0) != 0) return;
  // An open cell scale dialog takes the file for itself through the hook, and the edit buffer is
  // neither changed nor committed, even if the user could edit features.
  if (cellScale) {
    if (gCellLibraryAttach) gCellLibraryAttach(cellScale, chosen);
    return;
  }
  WChar attach[1024] = u"";
  comSymb_getCellLibAttachName(attach, chosen);
  ftePickers_store(s.cellLibrary, kListMax + 1, rt::toLocale(attach));
  ftePickers_syncOrCommit();
}

QV_EXPORT void cmd_0x03102d02(WCharCP) {
  if (!tools_allowFeatureEdit()) return;
  rt::guarded<int>(kError, [&] {
    QVLIB_ELEMENTSYMBOLOGY& s = buffer().symbology;
    // The library tree is built with the item types now in the buffer. It is also the data of the
    // list hook, so it must outlive the box and is destroyed last.
    QVLIB_LINKEDLISTNODE* tree =
        qvItemType_getLibraryList(mdlModelRef_getActive(), false, ftePickers_widen(s.itemTypes).c_str());
    if (!tree) return 0;
    qvList_sortExt(tree, &qvItemType_compareNodeNames, nullptr, QVLIST_SORT_CHILDREN);
    // The box's list hook fills the rows when the list is initialised.
    ListModelP model = mdlListModel_create(5);
    int toggle = 0;
    const int action = qvDialogMsgBox_listBoxModifyOKCancel(
        nullptr, nullptr, nullptr, &model, &toggle, fteText::kItemTypesText, fteText::kItemTypesTitle, nullptr, nullptr,
        nullptr, nullptr, &fteHooks_itemTypeProperties, tree, nullptr, fteText::kItemTypesColumns, nullptr, 0, false,
        nullptr, 0, 0);
    if (action == ACTIONBUTTON_OK && model) {
      WCharP selection = nullptr;
      qvItemType_buildSelectionString(model, &selection);
      // The selection is cut at a ";" outside double quotes, since a quoted name may contain one.
      // No selection stores an empty text, which clears the item types.
      ftePickers_store(s.itemTypes, sizeof s.itemTypes,
                       ftePickers_cutAtSeparator(selection ? rt::toLocale(selection) : std::string(), sizeof s.itemTypes - 1,
                                                 ';', '"'));
      qvStringDynamic_free(&selection);
      featureTable_commitChange(featureModel_getSettings()->loadedTree);
    }
    if (model) mdlListModel_destroy(model, true);
    qvList_destroy(&tree);
    return 0;
  });
}

QV_EXPORT void cmd_0x03102d05(WCharCP) {
  // The edit buffer is passed along as the target, and readSymbology fills and commits it when an
  // element is read; nothing is stored here.
  if (tools_allowFeatureEdit()) toolsLocate_selectOneElm(&readSymbology, &buffer(), kReadMessage);
}

QV_EXPORT void cmd_0x03102200(WCharCP) {
  if (tools_allowFeatureEdit()) toolsLocate_readTags(&buffer());
}

QV_EXPORT void cmd_0x031c0300(WCharCP) {
  if (tools_allowFeatureEdit()) toolsLocate_readUserDataAttribute(&buffer());
}

}  // extern "C"
