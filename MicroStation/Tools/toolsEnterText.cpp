// The enter-text dialog's hooks, its live OK check, the pattern help key-in and the editor of
// allowed string patterns (see toolsEnterText.h).
#include "MicroStation/Tools/toolsEnterText.h"

#include <string>
#include <vector>

#include "MicroStation/Common/mainCommandNumber.h"
#include "MicroStation/Tools/toolsDialogItems.h"
#include "host/dialog/MessageBox.h"
#include "host/dialogmgr/DialogRender.h"
#include "host/input/InputQueue.h"
#include "host/listmodel/ListModel.h"
#include "host/resource/ResourceFile.h"
#include "host/system/ValueDescr.h"
#include "platform/rt_convert.h"
#include "platform/rt_guard.h"
#include "qvColour/qvColourCombo.h"
#include "qvDialog/qvDialogMsgBox.h"
#include "qvStatus/qvStatus.h"
#include "qvString/qvStringArray.h"
#include "qvString/qvStringDynamic.h"
#include "qvString/qvStringMatch.h"
#include "qvString/qvStringTruncate.h"
#include "qvView/qvView.h"

namespace {

namespace T = toolsEnterTextTexts;
using qv::kError;
using toolsDialogItems::item;

// Splits at separator; a double quote protects the separators up to the next one. The quotes
// stay in the members (they are part of a pattern or an entry as the user wrote it).
std::vector<std::u16string> split(std::u16string const& text, char16_t separator) {
  std::vector<std::u16string> out;
  // Empty text gives no members, not one empty member, so callers can take an empty result to mean
  // that there are no patterns.
  if (text.empty()) return out;
  out.emplace_back();
  bool quoted = false;
  for (char16_t c : text) {
    // The quote flips the state and is then copied like any other character. With ';' as
    // separator, a;"b;c" gives the two members a and "b;c", quotes included.
    if (c == u'"') quoted = !quoted;
    if (c == separator && !quoted)
      out.emplace_back();
    else
      out.back() += c;
  }
  return out;
}

// An array of pointers into the members for the string-array calls.
std::vector<WCharP> pointers(std::vector<std::u16string>& members) {
  // The pointers lead into the strings of members, so they hold just as long as that vector and
  // its strings are left unchanged.
  std::vector<WCharP> out;
  for (auto& m : members) out.push_back(m.data());
  return out;
}

// The drop-down rows: previous entries (those matching a pattern when there are patterns), a "-"
// row and the patterns.
std::vector<std::u16string> dropDownRows(ToolsEnterTextState const& s) {
  std::vector<std::u16string> rows;
  // Patterns are separated by a backquote and previous entries by a line break, so the two stored
  // texts need different separators here.
  std::vector<std::u16string> patterns = split(s.patterns, u'`');
  std::vector<WCharP> array = pointers(patterns);
  for (auto& entry : split(s.previousEntries, u'\n')) {
    if (entry.empty()) continue;
    if (!patterns.empty()) {
      bool matched = false;
      // An entry is left out when the match fails with an error as well as when nothing matches.
      // This is the reverse of acceptable(), where an error lets the text pass.
      if (qvStringArray_matchWithWildcards(&matched, nullptr, entry.c_str(), array.data(), int(array.size()),
                                           QVSTRING_WILDCARD_Level(s.wildcardLevel), s.caseSensitive) != 0 ||
          !matched)
        continue;
    }
    rows.push_back(entry);
  }
  if (!patterns.empty()) {
    rows.emplace_back(u"-");
    rows.insert(rows.end(), patterns.begin(), patterns.end());
  }
  return rows;
}

// Each text is set both as the cell's value, which is read back later, and as its display text.
// The caller takes over the model and must hand it on or destroy it.
ListModelP oneColumnModel(std::vector<std::u16string> const& rows) {
  ListModelP model = mdlListModel_create(1);
  for (auto const& text : rows) {
    ListRowP row = mdlListRow_create(model);
    mdlListCell_setStringValue(mdlListRow_getCellAtIndex(row, 0), text.c_str(), false);
    mdlListCell_setDisplayText(mdlListRow_getCellAtIndex(row, 0), text.c_str());
    mdlListModel_addRow(model, row);
  }
  return model;
}

std::u16string comboText(MSDialogP db) { return toolsDialogItems::text(db, RTYPE_ComboBox, TOOLSENTERTEXT_ComboId); }

void show(MSDialogP db, UInt32 type, int id, bool on) {
  // An item that the dialog does not have is passed over, so the same calls work for dialogs with
  // fewer items.
  if (DialogItem* it = item(db, type, id)) on ? mdlDialog_itemShow(db, it->itemIndex) : mdlDialog_itemHide(db, it->itemIndex);
}

// True when OK may be pressed: no check, no patterns, a pattern that does not compile (the
// toolkit reports it after OK) or a match.
bool acceptable(ToolsEnterTextState const& s, std::u16string const& text) {
  if (!s.check || s.patterns.empty()) return true;
  std::vector<std::u16string> patterns = split(s.patterns, u'`');
  std::vector<WCharP> array = pointers(patterns);
  bool matched = false;
  if (qvStringArray_matchWithWildcards(&matched, nullptr, text.c_str(), array.data(), int(array.size()),
                                       QVSTRING_WILDCARD_Level(s.wildcardLevel), s.caseSensitive) != 0)
    return true;
  return matched;
}

}  // namespace

// One state serves the whole process: it is created on the first call and not freed, so references
// to it stay valid. The hooks read it while the dialog is created, so it has to be filled before
// the dialog opens.
QV_EXPORT ToolsEnterTextState* toolsEnterText_state(void) {
  static auto* s = new ToolsEnterTextState();
  return s;
}

extern "C" {

QV_EXPORT int toolsEnterText_updateItems(MSDialogP db) {
  if (!db) return kError;
  return rt::guarded<int>(kError, [&] {
    ToolsEnterTextState const& s = *toolsEnterText_state();
    if (DialogItem* ok = item(db, RTYPE_PushButton, PUSHBUTTONID_OK))
      mdlDialog_itemSetEnabledState(db, ok->itemIndex, acceptable(s, comboText(db)), true);
    // The pattern labels make sense just when the text is really checked, so both the check flag
    // and at least one pattern are needed. The help button and the wildcard text also need a
    // wildcard level above 0.
    const bool tested = s.check && !s.patterns.empty();
    show(db, RTYPE_Label, TOOLSENTERTEXT_PatternsLabelId, tested);
    show(db, RTYPE_Label, TOOLSENTERTEXT_PatternsTextId, tested);
    show(db, RTYPE_PushButton, TOOLSENTERTEXT_HelpButtonId, tested && s.wildcardLevel > 0);
    show(db, RTYPE_Label, TOOLSENTERTEXT_WildcardTextId, tested && s.wildcardLevel > 0);
    const bool preview = s.element && s.model;
    show(db, RTYPE_Generic, TOOLSENTERTEXT_PreviewId, preview);
    show(db, RTYPE_GroupBox, TOOLSENTERTEXT_PreviewGroupId, preview);
    return mdlDialog_itemsSynch(db);
  });
}

QV_EXPORT void toolsEnterTextHooks_dialog(DialogMessage* dmP) {
  if (!dmP) return;
  dmP->msgUnderstood = true;
  rt::guarded([&] {
    ToolsEnterTextState const& s = *toolsEnterText_state();
    switch (dmP->messageType) {
      // The interests are added with an or, so those already set in the message are kept.
      case DIALOG_MESSAGE_CREATE: dmP->u.create.interests |= TOOLSENTERTEXT_HookInterest; break;
      case DIALOG_MESSAGE_INIT:
        if (!s.title.empty()) mdlWindow_titleSet(dmP->db, s.title.c_str());
        // A dialog that opens with initial text gets the larger size. The constants are in dialog
        // units, while the window call takes pixels, hence the conversion.
        if (!s.initialText.empty())
          mdlWindow_extentSet(dmP->db, mdlDialog_toPixels(dmP->db, TOOLSENTERTEXT_WideWidth),
                              mdlDialog_toPixels(dmP->db, TOOLSENTERTEXT_WideHeight));
        toolsEnterText_updateItems(dmP->db);
        break;
      default: dmP->msgUnderstood = false; break;
    }
  });
}

QV_EXPORT void toolsEnterTextHooks_comboBox(DialogItemMessage* dimP) {
  if (!dimP || !dimP->dialogItemP) return;
  dimP->msgUnderstood = true;
  rt::guarded([&] {
    ToolsEnterTextState const& s = *toolsEnterText_state();
    RawItemHdr* raw = dimP->dialogItemP->rawItemP;
    switch (dimP->messageType) {
      case DITEM_MESSAGE_CREATE:
        // With neither patterns nor previous entries there is nothing to list, so the combo box
        // keeps the list it already has. Otherwise that list is dropped before the new model is
        // attached.
        if (s.patterns.empty() && s.previousEntries.empty()) break;
        toolsDialogItems::dropComboList(raw);
        mdlDialog_comboBoxSetListModelP(raw, oneColumnModel(dropDownRows(s)));
        break;
      case DITEM_MESSAGE_DESTROY: toolsDialogItems::dropComboList(raw); break;
      case DITEM_MESSAGE_TYPING:
        // The typed text is the value at once, so OK follows every key.
        if (dimP->u.keystroke.text) {
          mdlDialog_itemSetStringValue(dimP->db, dimP->itemIndex, dimP->u.keystroke.text);
          mdlDialog_itemSetState(nullptr, dimP->db, dimP->itemIndex);
        }
        break;
      case DITEM_MESSAGE_STATECHANGED:
        // The full update belongs to the enter-text dialog alone; a combo box in another dialog
        // that uses this hook has just its OK button refreshed, through the synchronize message.
        if (dimP->u.stateChanged.reallyChanged && mdlDialog_getId(dimP->db) == TOOLSENTERTEXT_DialogId)
          toolsEnterText_updateItems(dimP->db);
        break;
      case DITEM_MESSAGE_SYNCHRONIZE:
        // This repeats the OK check without calling toolsEnterText_updateItems, because that
        // function ends by synchronizing the items and would lead straight back here.
        if (DialogItem* ok = item(dimP->db, RTYPE_PushButton, PUSHBUTTONID_OK))
          mdlDialog_itemSetEnabledState(dimP->db, ok->itemIndex, acceptable(s, comboText(dimP->db)), true);
        break;
      default: dimP->msgUnderstood = false; break;
    }
  });
}

QV_EXPORT void toolsEnterTextHooks_generic(DialogItemMessage* dimP) {
  if (!dimP || !dimP->dialogItemP) return;
  dimP->msgUnderstood = true;
  rt::guarded([&] {
    ToolsEnterTextState const& s = *toolsEnterText_state();
    switch (dimP->messageType) {
      case DITEM_MESSAGE_DRAW: {
        BSIRect rect{};
        if (dialogMgr_itemRectPixels(&rect, dimP->dialogItemP) != 0) break;
        // When there is no element or model, or drawing fails, the area is filled with the
        // background colour so that no old picture stays in it.
        if (!s.element || !s.model || qvElm_drawToWindow(s.element, s.model, dimP->db, &rect, false, false, 0) != 0)
          mdlWindow_rectFill(dimP->db, &rect, mdlWindow_backgroundColorGet(dimP->db));
        break;
      }
      default: dimP->msgUnderstood = false; break;
    }
  });
}

QV_EXPORT void toolsEnterTextHooks_mlineText(DialogItemMessage* dimP) {
  if (!dimP || !dimP->dialogItemP) return;
  dimP->msgUnderstood = true;
  rt::guarded([&] {
    ToolsEnterTextState const& s = *toolsEnterText_state();
    // The text is set once, at initialization, so later messages cannot overwrite what the user
    // has typed. Other messages are marked as not understood.
    if (dimP->messageType == DITEM_MESSAGE_INIT) {
      if (!s.initialText.empty()) mdlDialog_itemSetStringValue(dimP->db, dimP->itemIndex, s.initialText.c_str());
    } else {
      dimP->msgUnderstood = false;
    }
  });
}

QV_EXPORT void toolsEnterText_showTemplates(WCharCP) {
  rt::guarded([&] {
    // The command does nothing unless the enter-text dialog is open, as the state describes that
    // dialog. A help path takes precedence, and the list of patterns is shown when there is none.
    if (!mdlDialog_find(TOOLSENTERTEXT_DialogId, nullptr)) return;
    ToolsEnterTextState const& s = *toolsEnterText_state();
    if (!s.helpPath.empty()) {
      // The path goes to the program runner as one quoted argument; a quote inside it would end
      // that argument early, so such a path is refused.
      if (s.helpPath.find(u'"') != std::u16string::npos) {
        std::u16string message = T::kUnsafeHelpPath;
        // The message text must contain %s: without it, find returns npos and replace throws.
        message.replace(message.find(u"%s"), 2, s.helpPath);
        mdlDialog_openMessageBox(DIALOGID_MsgBoxWarning, message.c_str(), MessageBoxIconType_Warning);
        return;
      }
      std::u16string quoted = u"\"" + s.helpPath + u"\"";
      // The limit applies to the quoted text, so both quotes count towards it. A longer path
      // starts nothing.
      if (quoted.size() > TOOLSENTERTEXT_HelpPathMax) return;
      mdlDialog_cmdNumberQueue(0, mainCommandNumber(TOOLSENTERTEXT_CmdRunProgram), rt::toLocale(quoted).c_str(), 1);
      return;
    }
    if (s.patterns.empty()) return;
    std::u16string message = T::kTemplatesIntro;
    message += u"\n\n";
    for (auto const& p : split(s.patterns, u'`')) message += p + u"\n";
    message += u"\n";
    // The hints are allocated by the call, so they are copied into the message first and freed
    // afterwards. A null result just leaves that part out.
    WCharP hints = nullptr;
    qvStringMatch_buildWildcardHints(&hints, QVSTRING_WILDCARD_Level(s.wildcardLevel));
    if (hints) message += hints;
    qvStringDynamic_free(&hints);
    mdlDialog_openMessageBox(DIALOGID_MsgBoxLarge, message.c_str(), MessageBoxIconType_Information);
  });
}

// Returns 0 when the user confirmed and the list was replaced; on Cancel the caller's list stays
// as it was. The text in *list is released with qvStringDynamic_free, so it must come from that
// allocator or be null.
QV_EXPORT int toolsEnterText_editAllowedPatterns(WCharP* list, WCharCP separator, void*) {
  if (!list) return kError;
  return rt::guarded<int>(kError, [&] {
    // Just the first character of separator is used, and a null or empty one means ';'.
    const char16_t sep = separator && *separator ? *separator : u';';
    std::vector<std::u16string> members;
    // Empty members are dropped, so "a;;b" opens with the two rows a and b.
    for (auto& m : split(*list ? std::u16string(*list) : std::u16string(), sep))
      if (!m.empty()) members.push_back(m);
    ListModelP model = oneColumnModel(members);
    QVLIB_DIALOG_PushButton add{}, remove{}, modify{};
    qvDialogMsgBox_initPushButton(&add, T::kNew, mainCommandNumber(TOOLSENTERTEXT_CmdPatternNew), nullptr, 0,
                                  RTYPE_Icon, TOOLSENTERTEXT_IconNew, nullptr);
    qvDialogMsgBox_initPushButton(&remove, T::kDelete, mainCommandNumber(TOOLSENTERTEXT_CmdPatternDelete), nullptr, 0,
                                  RTYPE_Icon, TOOLSENTERTEXT_IconDelete, nullptr);
    qvDialogMsgBox_initPushButton(&modify, T::kModify, mainCommandNumber(TOOLSENTERTEXT_CmdPatternModify), nullptr, 0,
                                  RTYPE_Icon, TOOLSENTERTEXT_IconModify, nullptr);
    int toggle = 0;
    // The model is passed by address, so the code below works with whatever the pointer holds
    // after the dialog closes.
    const int action = qvDialogMsgBox_listBoxModifyOKCancel(nullptr, nullptr, u"\"", &model, &toggle, nullptr,
                                                            T::kAllowedTitle, &add, &remove, &modify, nullptr, nullptr,
                                                            nullptr, nullptr, nullptr, nullptr, 0, false, nullptr, 0, 0);
    int status = kError;
    if (action == ACTIONBUTTON_OK) {
      std::u16string joined;
      for (int r = 0; r < mdlListModel_getRowCount(model); ++r) {
        WCharCP text = nullptr;
        if (mdlListCell_getStringValue(mdlListModel_getCellAtIndexes(model, r, 0), &text) != 0 || !text) continue;
        // The separator goes in front of every member but the first, so rows skipped for having no
        // text leave no doubled separator behind.
        if (!joined.empty()) joined += sep;
        joined += text;
      }
      std::vector<WChar> buffer(joined.begin(), joined.end());
      buffer.push_back(0);
      if (joined.size() > TOOLSENTERTEXT_PatternListMax)
        qvStringTruncate_atRightSeparatorExt(buffer.data(), u"", u';', TOOLSENTERTEXT_PatternListMax, nullptr);
      WCharP result = nullptr;
      // The new text is made before the old one is freed, so a failed allocation leaves the
      // caller's list intact. An empty list is accepted as well, since the user may have deleted
      // every pattern.
      if (qvStringDynamic_add(&result, buffer.data()) == 0 || buffer[0] == 0) {
        qvStringDynamic_free(list);
        *list = result;
        status = 0;
      }
    }
    // The model is destroyed on both paths, after OK as well as after Cancel, once its rows have
    // been copied.
    mdlListModel_destroy(model, true);
    return status;
  });
}

}  // extern "C"
