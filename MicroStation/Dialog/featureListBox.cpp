// featureListBox: feature trees in list boxes and tree controls (see featureListBox.h).
//
// Relies on the tree walks and flag callbacks (featureTable, featureFunc), the host's list
// models and list boxes, the drafting menus' hidden rule and settings (draftDialog), the editor
// (fteDialog) and the shared dialogs that find the list of the editor or the last used tool
// (dialog).
//
// A row's cell carries the record's address in info field 0 and its colour descriptor in info
// field 1; tree rows without a record carry their id in info field 5.
#include "MicroStation/Dialog/featureListBox.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "MicroStation/Dialog/dialog.h"
#include "MicroStation/Dialog/dialogInternal.h"
#include "MicroStation/Draft/draftDialog.h"
#include "MicroStation/Features/tree/featureFunc.h"
#include "MicroStation/Features/tree/featureInternal.h"
#include "MicroStation/Features/tree/featureTable.h"
#include "MicroStation/Features/tree/featureTexts.h"
#include "MicroStation/Common/mainSettings.h"
#include "errorMsg/errorMsg.h"
#include "host/color/mdlColor.h"
#include "host/dialog/MessageBox.h"
#include "host/text/HostStrings.h"
#include "platform/rt_convert.h"
#include "platform/rt_guard.h"
#include "platform/rt_string.h"
#include "qvString/qvStringTruncate.h"
#include "qvStatus/qvStatus.h"

namespace {

using qv::kError;
constexpr int kInfoRecord = 0;
constexpr int kInfoColour = 1;
constexpr int kInfoTreeId = 5;

// Icons of features by type (index: feature type); shapes have a filled form.
constexpr int kTypeIcons[FEATURE_TYPE_Count] = {38800, 38801, 38804, 38802, 38840, 0,
                                                39350, 39351, 39352, 39353, 39354};
// Taken instead of the table entry when a shape is filled; the table has room for one icon a type.
constexpr int kFilledShapeIcon = 38803;
// Icons of groups: [open][kind], kind 0 drop-down, 1 table root, 2 other group.
constexpr int kGroupIcons[2][3] = {{39381, 39356, -6801}, {39380, 39355, -6802}};

// Borrowed, not copied: whoever sets the palette has to keep it alive while it is set. While it is
// null, rows are built with the colour -1.
FEATURELISTBOX_PALETTE const* gPalette = nullptr;

// A fixed-size 8-bit field, which need not end in a NUL, widened.
std::u16string wide(const char* text, size_t size) { return featureModel::widen(std::string(text, strnlen(text, size)).c_str()); }

// A group without a parent. A feature without a parent does not count, and null gives false.
bool isTableRoot(const QVLIB_SYMBOLOGYFEATURE* r) { return r && !r->parent && feature_isGroup(r); }

// These two tests also cover null, so callers need no check of their own before asking for the
// kind of control.
bool isList(RawItemHdr* item) { return item && item->type == RTYPE_ListBox; }
bool isTree(RawItemHdr* item) { return item && item->type == RTYPE_Tree; }

// Turns the address stored by featureListBox_addRows back into the record. The cell holds nothing
// but the address, so the rows have to be rebuilt before a record they point to is freed.
QVLIB_SYMBOLOGYFEATURE* recordOfCell(ListCellP cell) {
  Int64 v = 0;
  if (!cell || mdlListCell_getInfoField(cell, kInfoRecord, &v) != 0) return nullptr;
  return reinterpret_cast<QVLIB_SYMBOLOGYFEATURE*>(static_cast<intptr_t>(v));
}

int rowCount(RawItemHdr* listBox) { return mdlListModel_getRowCount(mdlDialog_listBoxGetListModelP(listBox)); }

// The first selected list-box row after row (-1: from the top), or -1.
int nextSelectedRow(RawItemHdr* listBox, int row) {
  BoolInt found = false;
  int col = -1;
  // The host's walk resumes after (row, col); the last column ends a row.
  int r = row;
  // Starting at the last column makes the next hit fall on a later row. With 3 columns and row 4
  // the walk resumes after (4, 2); starting lower would report row 4 again for each selected cell
  // left in it.
  col = row < 0 ? -1 : mdlDialog_listBoxGetNColumns(listBox) - 1;
  if (mdlDialog_listBoxGetNextSelection(&found, &r, &col, listBox) != 0 || !found) return -1;
  return r;
}

// The selected node of a tree control and its display row, or null.
TreeNodeP selectedNode(RawItemHdr* tree, int from, int* rowOut) {
  // The row from is itself part of the search, unlike in nextSelectedRow, and a negative from
  // means the top. rowOut is written only when a row is found.
  int n = mdlDialog_treeGetDisplayRowCount(tree);
  for (int r = from < 0 ? 0 : from; r < n; ++r)
    if (mdlDialog_treeIsRowSelected(tree, r)) {
      if (rowOut) *rowOut = r;
      return mdlDialog_treeGetDisplayRowNode(tree, r);
    }
  return nullptr;
}

QVLIB_SYMBOLOGYFEATURE* recordOfNode(TreeNodeP node) {
  // A node may hold its record as a pointer or as a 64-bit integer; both forms are read back to
  // the same address.
  ValueDescr v{};
  if (!node || mdlTreeNode_getValue(node, &v) != 0) return nullptr;
  if (v.formatType == VALUEFORMAT_Pointer) return static_cast<QVLIB_SYMBOLOGYFEATURE*>(v.value.pointer);
  if (v.formatType == VALUEFORMAT_Int64 || v.formatType == VALUEFORMAT_UInt64)
    return reinterpret_cast<QVLIB_SYMBOLOGYFEATURE*>(static_cast<intptr_t>(v.value.sInt64));
  // Other values, such as the text of a node without a record, may own a string that has to be
  // released before null is returned.
  mdlValueDescr_freeStringValue(&v);
  return nullptr;
}

// Sets or clears the mask's bits through the tree walk, leaving a record's other flags alone.
void setFlagEverywhere(QVLIB_SYMBOLOGYFEATURE* tree, uint32_t mask, bool on) {
  featureTable_modifyFeatureList(tree, on ? featureFunc_setFlag : featureFunc_clearFlag, FEATURE_ARG(mask));
}

// Tells whether text or type narrows the list. A type mask of 0 counts as no filter, and required
// flags are not considered, so they do not make group rows disappear in featureListBox_addRows.
bool filterActive(FEATURELISTBOX_VISIBILITY const& v) {
  return (v.filter && *v.filter) || (v.typeMask && *v.typeMask != 0);
}

// Counts the records below group that carry the drop-down flag and, in total, those that could.
// The group itself is not counted. Two features, one of them flagged, give 1 of 2; an empty group
// gives 0 of 0, which the caller treats as all flagged.
int countFlaggedDescendants(QVLIB_SYMBOLOGYFEATURE* group, int* total) {
  int flagged = 0;
  *total = 0;
  for (QVLIB_SYMBOLOGYFEATURE* c = group->firstChild; c; c = c->next) {
    // Plain separators are left out of both counts, since an unflagged one would otherwise keep
    // the counts from matching.
    if (c->options.featureType != FEATURE_TYPE_Separator || feature_isGroup(c)) {
      ++*total;
      if (c->flags & FEATURE_FLAG_Dropdown) ++flagged;
    }
    int t = 0;
    flagged += countFlaggedDescendants(c, &t);
    *total += t;
  }
  return flagged;
}

ListModelP modelOf(RawItemHdr* listBox) { return isList(listBox) ? mdlDialog_listBoxGetListModelP(listBox) : nullptr; }

}  // namespace

extern "C" {

// --- icons, colours, filters, visibility ------------------------------------------------------------

QV_EXPORT int feature_getIconByType(uint32_t flags, int featureType, bool filled, bool tableRoot) {
  // For a group the feature type is ignored. A type outside the table gives 0, which
  // featureListBox_addRows takes as no icon.
  if (!(flags & FEATURE_FLAG_Group)) {
    if (featureType == FEATURE_TYPE_Shape && filled) return kFilledShapeIcon;
    return featureType >= 0 && featureType < FEATURE_TYPE_Count ? kTypeIcons[featureType] : 0;
  }
  // The drop-down flag wins over being a table root. A closed root without it gets row 0, column 1
  // of the table, 39356; once open, 39355.
  int kind = (flags & FEATURE_FLAG_Dropdown) ? 0 : tableRoot ? 1 : 2;
  return kGroupIcons[(flags & FEATURE_FLAG_Open) ? 1 : 0][kind];
}

// Rows take their colour when they are built, so a new palette shows in a list only after that
// list has been updated.
QV_EXPORT void featureListBox_setPalette(FEATURELISTBOX_PALETTE const* palette) { gPalette = palette; }
QV_EXPORT FEATURELISTBOX_PALETTE const* featureListBox_getPalette(void) { return gPalette; }

QV_EXPORT int featureListBox_makePalette(FEATURELISTBOX_PALETTE* palette, DgnModelRefP model) {
  if (!palette) return kError;
  // Filled with -1 first, so that a failed read of the colour table leaves a palette that gives no
  // colours instead of undefined ones.
  std::fill(std::begin(palette->colours), std::end(palette->colours), -1);
  RgbColorDef table[FEATURELISTBOX_PALETTE_SIZE] = {};
  if (mdlColor_getColorTable(table, model) != 0) return kError;
  // The first entries stay menu colour indexes; the others are packed as RGB with a marker added.
  // Red 255, green 128 and blue 0 become the marker combined with 0xFF8000.
  for (int i = 0; i < FEATURELISTBOX_PALETTE_SIZE; ++i)
    palette->colours[i] = i < FEATURELISTBOX_PALETTE_MENUCOLOURS
                              ? i
                              : FEATURELISTBOX_PALETTE_RGB | (table[i].red << 16) | (table[i].green << 8) | table[i].blue;
  return 0;
}

QV_EXPORT int featureListBox_paletteMenuColour(FEATURELISTBOX_PALETTE const* palette, int index) {
  if (!palette || index < 0 || index >= FEATURELISTBOX_PALETTE_SIZE) return -1;
  const int32_t d = palette->colours[index];
  // An entry above the menu colours holds a packed RGB value, which is no menu index, so it gives
  // -1 just like an index out of range.
  return d >= 0 && d < FEATURELISTBOX_PALETTE_MENUCOLOURS ? d : -1;
}

// The first rule that fits decides: hidden, then flagged or temporary, then table root, then torn
// off. A flagged table root therefore gets the flagged colour. Without a record, a palette or a
// fitting rule the result is -1.
QV_EXPORT int featureListBox_getRowColour(const QVLIB_SYMBOLOGYFEATURE* record, FEATURELISTBOX_PALETTE const* palette) {
  if (!record || !palette) return -1;
  int index = -1;
  if (draftDialog_isFeatureHidden(record, draftDialog_usesAlternateMenuType()))
    index = FEATURELISTBOX_COLOUR_Hidden;
  else if (record->flags & (FEATURE_FLAG_Flagged | FEATURE_FLAG_Temporary))
    index = FEATURELISTBOX_COLOUR_Flagged;
  else if (isTableRoot(record))
    index = FEATURELISTBOX_COLOUR_TableRoot;
  else if ((record->flags & FEATURE_FLAG_TornOff) && record->parent)
    index = FEATURELISTBOX_COLOUR_TornOff;
  return index < 0 ? -1 : palette->colours[index];
}

QV_EXPORT bool feature_matchFilterString(const QVLIB_SYMBOLOGYFEATURE* record, const char* filter, int switches) {
  // An empty filter matches nothing here, so callers have to skip the test when there is no
  // filter, as featureListBox_isFeatureShown does.
  if (!record || !filter || !*filter) return false;
  return rt::guarded<bool>(false, [&] {
    std::u16string needle = featureModel::widen(filter);
    // A search for the needle anywhere in the field, ignoring case. The field's size goes along
    // because a full field has no terminator.
    auto contains = [&](const char* text, size_t size) {
      std::u16string hay = wide(text, size);
      if (hay.size() < needle.size()) return false;
      // The sum keeps the comparison inside the text: for "Kerbstone" (9) and "stone" (5) i runs
      // from 0 to 4, and the match is found at 4.
      for (size_t i = 0; i + needle.size() <= hay.size(); ++i)
        if (!rt_wcsnicmp(hay.c_str() + i, needle.c_str(), needle.size())) return true;
      return false;
    };
    auto const& o = record->options;
    // One hit in a field that is switched on is enough. With no switch set nothing matches, and
    // the parent's name is read only if there is a parent.
    return ((switches & FEATURELISTBOX_FILTER_Name) && contains(o.name, sizeof o.name)) ||
           ((switches & FEATURELISTBOX_FILTER_Description) && contains(o.description, sizeof o.description)) ||
           ((switches & FEATURELISTBOX_FILTER_Level) &&
            contains(o.symbology.levelName, sizeof o.symbology.levelName)) ||
           ((switches & FEATURELISTBOX_FILTER_ParentName) && record->parent &&
            contains(record->parent->options.name, sizeof record->parent->options.name));
  });
}

// Runs through the rules in turn and hides the record at the first that objects. Groups are exempt
// from the type and text filters, since a feature inside them may still match; whether such a
// group gets a row is settled in featureListBox_addRows.
QV_EXPORT bool featureListBox_isFeatureShown(const QVLIB_SYMBOLOGYFEATURE* record, const uint32_t* privileges,
                                   bool showHiddenByUser, bool, const uint32_t* requiredFlags,
                                   const int32_t* typeMask, const char* filter, int filterSwitches,
                                   bool showTornOff, bool, int mode) {
  if (!record || !privileges) return false;
  uint32_t f = record->flags;
  bool group = feature_isGroup(record);
  // Each of the three modes has its own idea of hidden: the drafting menus' rule, the editor's
  // rule with the user's privileges, or the plain flag for the tools.
  if (mode == FEATURELISTBOX_MODE_Drafting && draftDialog_isFeatureHidden(record, draftDialog_usesAlternateMenuType()))
    return false;
  if (mode == FEATURELISTBOX_MODE_Editor && featureFunc_isFeatureHiddenByUser(record, privileges, showHiddenByUser))
    return false;
  if (mode == FEATURELISTBOX_MODE_Tools && (f & FEATURE_FLAG_HiddenByUser)) return false;
  if (f & FEATURE_FLAG_NotFound) return false;
  if (!showTornOff && (f & FEATURE_FLAG_TornOff)) return false;
  // All bits set means no condition. Otherwise one shared bit is enough: a mask of 6 lets a record
  // with flag 2 through. A mask of 0 shares a bit with no record and hides them all.
  if (requiredFlags && *requiredFlags != 0xFFFFFFFFu && !(f & *requiredFlags)) return false;
  if (typeMask && *typeMask && !group) {
    int t = record->options.featureType;
    // Type 2 is tested with bit 4 of the mask. Types outside 0 to 31 are rejected first, because
    // shifting a 32-bit value that far is undefined.
    if (t < 0 || t > 31 || !(uint32_t(*typeMask) & (1u << t))) return false;
  }
  if (filter && *filter && filterSwitches && !group && !feature_matchFilterString(record, filter, filterSwitches))
    return false;
  return true;
}

// --- building the rows ------------------------------------------------------------------------------

QV_EXPORT int featureListBox_addRows(ListModelP model, QVLIB_SYMBOLOGYFEATURE* first, int* rowCounter, int depth,
                           FEATURELISTBOX_VISIBILITY const* v) {
  // Adds rows for first and its following siblings and calls itself for the groups it enters. On
  // an error the rows added so far stay in the model, so the caller has to discard it.
  if (!model || !v) return kError;
  for (QVLIB_SYMBOLOGYFEATURE* r = first; r; r = r->next) {
    // A group that is not shown takes its whole subtree with it, because the loop moves on before
    // the children are looked at.
    if (!featureListBox_isFeatureShown(r, &gSettings.currentUser.ulPrivileges, gSettings.config.bFeaturesShowhidden,
                                       v->expandDropdowns, v->requiredFlags, v->typeMask, v->filter,
                                       v->filterSwitches, v->showTornOff, v->keepGroupRows, v->mode))
      continue;
    bool group = feature_isGroup(r);
    // While a text or type filter is active and group rows are not kept, the group gets no row but
    // its children are still walked, so the matches appear without their groups.
    bool passedOver = group && !v->keepGroupRows && filterActive(*v);
    bool closedDropdown = false;
    int icon = feature_getIconByType(r->flags, r->options.featureType, r->options.symbology.filled != 0,
                                     isTableRoot(r));
    if (group && (r->flags & FEATURE_FLAG_Dropdown)) {
      int total = 0;
      // If all countable descendants are flagged, the group acts as one drop-down and is entered
      // only with expandDropdowns. A mixed group gets the icon of an ordinary group instead and
      // can be entered when it is open.
      int flagged = countFlaggedDescendants(r, &total);
      if (flagged == total) closedDropdown = true;
      else icon = (r->flags & FEATURE_FLAG_Open) ? -6802 : -6801;
    }
    if (!passedOver) {
      ListRowP row = mdlListRow_create(model);
      if (!row) return kError;
      ListCellP cell = mdlListRow_getCellAtIndex(row, 0);
      // The address goes through intptr_t so that recordOfCell gets the same pointer back from the
      // 64-bit field.
      mdlListCell_setInfoField(cell, kInfoRecord, static_cast<Int64>(reinterpret_cast<intptr_t>(r)));
      // A separator gets a fixed text and the colour -1, and neither icon nor indent is set for
      // it.
      if (!group && r->options.featureType == FEATURE_TYPE_Separator) {
        mdlListCell_setStringValue(cell, featureText::kSeparatorRow, false);
        mdlListCell_setDisplayText(cell, featureText::kSeparatorRow);
        mdlListCell_setInfoField(cell, kInfoColour, -1);
      } else {
        std::u16string name = wide(r->options.name, sizeof r->options.name);
        mdlListCell_setStringValue(cell, name.c_str(), false);
        mdlListCell_setDisplayText(cell, name.c_str());
        if (icon) mdlListCell_setIcon(cell, icon, RTYPE_Icon, nullptr);
        mdlListCell_setInfoField(cell, kInfoColour, featureListBox_getRowColour(r, gPalette));
        // The depth grows with each group entered, including those passed over without a row, so a
        // match two groups down is indented by twice the step even if neither group is shown.
        mdlListCell_setPixelIndent(cell, FEATURELISTBOX_INDENT * depth);
      }
      mdlListModel_addRow(model, row);
      if (rowCounter) ++*rowCounter;
    }
    // An ordinary group is entered when it is open. One passed over by the filter is entered even
    // when closed, otherwise its matches would be lost.
    bool walkIn = group && r->firstChild && ((r->flags & FEATURE_FLAG_Open) || passedOver) &&
                  (!closedDropdown || v->expandDropdowns);
    if (walkIn && featureListBox_addRows(model, r->firstChild, rowCounter, depth + 1, v)) return kError;
  }
  return 0;
}

// Builds a complete new model before the list box is touched, so an error while the rows are built
// leaves the old list on show.
QV_EXPORT int featureListBox_update(QVLIB_SYMBOLOGYFEATURE* tree, RawItemHdr* listBox, int mode, const uint32_t* requiredFlags,
                          const int32_t* typeMask, const char* filter, int filterSwitches, bool showTornOff,
                          bool keepGroupRows, bool renumber, bool expandDropdowns) {
  if (!tree || !isList(listBox)) return kError;
  return rt::guarded<int>(kError, [&] {
    ListModelP model = mdlListModel_create(1);
    if (!model) return kError;
    // Numbered before the rows are built. Ids kept from before the call may differ afterwards, so
    // they have to be read again from the records.
    if (renumber) featureTable_addListIds(tree);
    FEATURELISTBOX_VISIBILITY v{mode,        requiredFlags,  typeMask,       filter, filterSwitches,
                                showTornOff, keepGroupRows, expandDropdowns};
    int rows = 0;
    // The half-built model has not been given to the list box yet, so it is still this function's
    // to destroy.
    if (featureListBox_addRows(model, tree, &rows, 0, &v)) {
      mdlListModel_destroy(model, true);
      return kError;
    }
    // The list box owns the model it is given, so the last one is freed when the dialog closes.
    // An old model the list box owned it destroys itself; one it only showed is destroyed here.
    ListModelP old = mdlDialog_listBoxGetListModelP(listBox);
    // Has to be asked before the new model is adopted, because afterwards the answer would be
    // about the new one.
    bool oldOwned = dialogMgr_listBoxOwnsListModel(listBox);
    // If the list box refuses the model, ownership has not passed over and the model is destroyed
    // here.
    if (dialogMgr_listBoxAdoptListModelP(listBox, model, 1)) {
      mdlListModel_destroy(model, true);
      return kError;
    }
    // Destroyed only after the list box has let go of it, and only if the list box did not own it;
    // otherwise it would be freed twice.
    if (old && old != model && !oldOwned) mdlListModel_destroy(old, true);
    mdlDialog_listBoxNRowsChanged(listBox);
    return 0;
  });
}

// --- rows and records -------------------------------------------------------------------------------

QV_EXPORT QVLIB_SYMBOLOGYFEATURE* featureListBox_getFeatureByRow(RawItemHdr* listBox, int row) {
  // Gives null for a control that is not a list box, for a row that does not exist and for a cell
  // without a record.
  return recordOfCell(mdlListModel_getCellAtIndexes(modelOf(listBox), row, 0));
}

// Overwrites the field that holds the row's record address. featureListBox_getFeatureByRow reads
// the value back as a pointer, so it has to be a valid record address or 0.
QV_EXPORT int featureListBox_setRowInfo(RawItemHdr* listBox, int row, int64_t value) {
  ListCellP cell = mdlListModel_getCellAtIndexes(modelOf(listBox), row, 0);
  return cell ? mdlListCell_setInfoField(cell, kInfoRecord, value) : kError;
}

QV_EXPORT QVLIB_SYMBOLOGYFEATURE* featureListBox_getSelectedFeature(RawItemHdr* item, QVLIB_SYMBOLOGYFEATURE* tree) {
  // The tree is needed only to be non-null; the result comes from the row or node itself.
  if (!item || !tree) return nullptr;
  if (isTree(item)) return recordOfNode(selectedNode(item, 0, nullptr));
  // With several rows selected, the topmost one decides.
  int row = nextSelectedRow(item, -1);
  return row < 0 ? nullptr : featureListBox_getFeatureByRow(item, row);
}

// The id of the selected row at or after from and its outputs; -1 when there is none.
static int selectedIdFrom(RawItemHdr* item, WCharP name, FEATURELISTBOX_ROWINFO* info, int* row, int from,
                          bool treeIndent) {
  if (isTree(item)) {
    int r = -1;
    TreeNodeP node = selectedNode(item, from, &r);
    if (!node) return -1;
    QVLIB_SYMBOLOGYFEATURE* rec = recordOfNode(node);
    // A node without a record reports the id kept in its cell, and -1 remains if none can be read.
    Int64 stored = -1;
    if (!rec) mdlTreeCell_getInfoField(mdlTreeNode_getCellAtIndex(node, 0), kInfoTreeId, &stored);
    int id = rec ? rec->id : int(stored);
    // Up to 255 characters are copied, so the caller's buffer needs room for 256. For a node
    // without a record the name is left untouched.
    if (name && rec) rt_wcsncpy(name, wide(rec->options.name, sizeof rec->options.name).c_str(), 255);
    if (info) {
      *info = FEATURELISTBOX_ROWINFO{};
      if (rec) {
        info->iconId = feature_getIconByType(rec->flags, rec->options.featureType,
                                             rec->options.symbology.filled != 0, isTableRoot(rec));
        info->flags = rec->flags;
      }
      info->indentLevel = treeIndent ? 0 : 0;
      info->id = id;
    }
    if (row) *row = r;
    return id;
  }
  // nextSelectedRow looks behind the row it is given, so passing from - 1 makes from itself part
  // of the search; 0 becomes -1, the top.
  int r = nextSelectedRow(item, from - 1);
  if (r < 0) return -1;
  ListCellP cell = mdlListModel_getCellAtIndexes(modelOf(item), r, 0);
  QVLIB_SYMBOLOGYFEATURE* rec = recordOfCell(cell);
  // A selected row without a record ends the search with -1, even if further rows below it are
  // selected.
  if (!rec) return -1;
  if (name) {
    // The name is what the row shows, so a separator gives its fixed row text, not the name in its
    // record.
    WCharCP text = nullptr;
    mdlListCell_getDisplayText(cell, &text);
    rt_wcsncpy(name, text ? text : u"", 255);
  }
  if (info) {
    Int32 icon = 0;
    UInt32 type = 0;
    void* owner = nullptr;
    mdlListCell_getIcon(cell, &icon, &type, &owner);
    info->iconId = icon;
    // Undoes the indent set when the row was built: three steps of indent give level 3.
    info->indentLevel = mdlListCell_getPixelIndent(cell) / FEATURELISTBOX_INDENT;
    info->flags = rec->flags;
    info->id = rec->id;
  }
  // Written only when a row was found, so after a result of -1 the caller's row still holds the
  // previous hit.
  if (row) *row = r;
  return rec->id;
}

QV_EXPORT int featureListBox_getSelectedId(RawItemHdr* item, WCharP name, FEATURELISTBOX_ROWINFO* info, int* row) {
  if (!item) return -1;
  return rt::guarded<int>(-1, [&] { return selectedIdFrom(item, name, info, row, 0, true); });
}

// row goes in as the last hit and comes out as the next one: with 4 the search starts at row 5. On
// a tree control a repeated call finds the same first selected node, so a loop over several
// selections works for list boxes only.
QV_EXPORT int featureListBox_getNextSelectedId(RawItemHdr* item, WCharP name, FEATURELISTBOX_ROWINFO* info, int* row) {
  if (!item || !row) return -1;
  // Tree controls always search from the top.
  return rt::guarded<int>(-1, [&] { return selectedIdFrom(item, name, info, row, isTree(item) ? 0 : *row + 1, false); });
}

// Carries the list box's selection over into the records' Selected flags, where the tree walks can
// act on it. featureListBox_setSelections goes the other way.
QV_EXPORT void featureListBox_getSelections(QVLIB_SYMBOLOGYFEATURE* tree, RawItemHdr* listBox, bool clearFirst,
                                  bool withDescendants) {
  if (!tree || !isList(listBox)) return;
  rt::guarded<int>(0, [&] {
    // Clears the whole tree, including records that have no row at present; without it their old
    // flags would join the new selection.
    if (clearFirst) setFlagEverywhere(tree, FEATURE_FLAG_Selected, false);
    for (int r = nextSelectedRow(listBox, -1); r >= 0; r = nextSelectedRow(listBox, r)) {
      QVLIB_SYMBOLOGYFEATURE* rec = featureListBox_getFeatureByRow(listBox, r);
      if (!rec) continue;
      rec->flags |= FEATURE_FLAG_Selected;
      // Starts at the first child because the record itself is already flagged. Descendants are
      // reached even if their group is closed and they have no rows.
      if (withDescendants) setFlagEverywhere(rec->firstChild, FEATURE_FLAG_Selected, true);
    }
    return 0;
  });
}

QV_EXPORT int featureListBox_setSelections(QVLIB_SYMBOLOGYFEATURE* tree, RawItemHdr* listBox, bool clearFirst) {
  if (!tree || !isList(listBox)) return kError;
  return rt::guarded<int>(kError, [&] {
    int n = rowCount(listBox);
    // An empty list is left out because its last row would be -1.
    if (clearFirst && n > 0) mdlDialog_listBoxSelectCells(listBox, 0, n - 1, 0, -1, false, false);
    bool any = false;
    for (int r = 0; r < n; ++r) {
      QVLIB_SYMBOLOGYFEATURE* rec = featureListBox_getFeatureByRow(listBox, r);
      if (rec && (rec->flags & FEATURE_FLAG_Selected)) {
        // Adds one row at a time to the selection, leaving the rows already selected as they are.
        mdlDialog_listBoxSelectCells(listBox, r, r, 0, -1, true, true);
        any = true;
      }
    }
    // The error also means that no flagged record has a row in this list, for instance because its
    // group is closed; the old selection may be gone by then.
    return any ? 0 : kError;
  });
}

QV_EXPORT int featureListBox_clearSelections(QVLIB_SYMBOLOGYFEATURE* tree) {
  setFlagEverywhere(tree, FEATURE_FLAG_Selected, false);
  return 0;
}

// Selects the record's row in the editor's list or the drafting list, whichever
// dialog_getFTEorDraftListBox finds, and scrolls it into view. Groups above the record are opened
// first, since records in a closed group normally have no row.
QV_EXPORT int featureListBox_selectRowByFeature(QVLIB_SYMBOLOGYFEATURE* tree, QVLIB_SYMBOLOGYFEATURE* record, bool scrollToTop,
                                      bool clearOthers, bool select, bool redraw) {
  if (!tree || !record) return kError;
  return rt::guarded<int>(kError, [&] {
    bool opened = false;
    for (QVLIB_SYMBOLOGYFEATURE* p = record->parent; p; p = p->parent)
      if (!(p->flags & FEATURE_FLAG_Open)) p->flags |= FEATURE_FLAG_Open, opened = true;
    int kind = DIALOG_LISTKIND_None;
    RawItemHdr* listBox = dialog_getFTEorDraftListBox(&kind);
    // The groups above the record have been opened by now and stay open even if there is no list
    // box.
    if (!isList(listBox)) return kError;
    // A rebuild is needed only if a group was opened; otherwise the present rows already match the
    // flags.
    if (opened) {
      if (kind == DIALOG_LISTKIND_Editor) {
        // The editor's list is rebuilt without filters and with drop-downs expanded, so a text or
        // type filter cannot keep the record out.
        featureListBox_update(tree, listBox, FEATURELISTBOX_MODE_Editor, nullptr, nullptr, nullptr, 0, true, true,
                              true, true);
      } else if (DRAFT_DIALOG_SETTINGS* s = draftDialog_getSettings(listBox->ownerDialogP)) {
        // The drafting list is rebuilt with its own mask and filter, so it looks as before apart
        // from the opened groups. The record may still be filtered out, which ends in the error
        // below.
        uint32_t mask = s->ulFeatureFlagMask;
        int32_t types = s->stringFilter.iFeatureTypes;
        featureListBox_update(tree, listBox, FEATURELISTBOX_MODE_Drafting, &mask, &types,
                              s->stringFilter.cStringFilterA, s->stringFilter.iFilterMode, false,
                              s->iShowEmptyGroups != 0, false, false);
      }
    }
    int n = rowCount(listBox), row = -1;
    for (int r = 0; r < n && row < 0; ++r) {
      QVLIB_SYMBOLOGYFEATURE* rec = featureListBox_getFeatureByRow(listBox, r);
      // Compared by id, not by address. The id is read after the rebuild above, which can renumber
      // the tree, so both sides carry the new numbers.
      if (rec && rec->id == record->id) row = r;
    }
    if (row < 0) return kError;
    if (clearOthers && n > 0) mdlDialog_listBoxSelectCells(listBox, 0, n - 1, 0, -1, false, false);
    mdlDialog_listBoxSelectCells(listBox, row, row, 0, -1, select, redraw);
    int firstShown = 0, lastShown = 0;
    mdlDialog_listBoxGetDisplayRange(&firstShown, &lastShown, listBox);
    // A row above the visible part becomes the top row. One below it becomes the last: with rows
    // 10 to 19 visible, row 25 sets the top to 25 - 9 = 16. A row already visible does not move
    // the list.
    if (scrollToTop || row < firstShown) mdlDialog_listBoxSetTopRow(listBox, row);
    else if (row > lastShown) mdlDialog_listBoxSetTopRow(listBox, std::max(0, row - (lastShown - firstShown)));
    if (MSDialogP editor = mdlDialog_find(DIALOGID_FeatureTableEditor, nullptr)) mdlDialog_itemsSynch(editor);
    return 0;
  });
}

// Moves the selected features and selects them again afterwards. The rows are rebuilt on the way,
// so the selection is carried through by flags: Selected marks what to move, Moved marks what has
// been moved.
QV_EXPORT int feature_moveSelections(MSDialogP, RawItemHdr* listBox, int direction) {
  QVLIB_SYMBOLOGYFEATURE* tree = featureModel_getSettings()->loadedTree;
  if (!tree || !isList(listBox)) return kError;
  return rt::guarded<int>(kError, [&] {
    // Marks left from an earlier move would otherwise be taken for features moved now.
    setFlagEverywhere(tree, FEATURE_FLAG_Moved, false);
    featureListBox_getSelections(tree, listBox, true, false);
    featureTable_modifyFeaturesByFlag(tree, featureFunc_moveFeature, &direction, true, FEATURE_FLAG_Selected);
    // Read again because a move can change which record comes first in the loaded tree.
    tree = featureModel_getSettings()->loadedTree;
    // Marks the tables of the moved features as modified, working on the Moved flags and therefore
    // before those are cleared at the end.
    featureTable_modifyFeaturesByFlagV(tree, featureFunc_setModifiedTable, false, FEATURE_FLAG_Moved,
                                       featureModel_getSettings()->loadedTables, 1);
    dialog_refreshAllFeatureListBoxes();
    // Turns Moved into Selected so that featureListBox_setSelections can find the moved features
    // in the new rows.
    featureTable_modifyFeaturesByFlag(tree, featureFunc_setFlag, FEATURE_ARG(FEATURE_FLAG_Selected), false,
                                      FEATURE_FLAG_Moved);
    featureListBox_setSelections(tree, listBox, true);
    DialogEditorServices const* editor = dialog_editorServices();
    // The editor's functions are checked before use because they may not be set, and its items are
    // refreshed only if a moved feature really has a selected row.
    if (featureListBox_getSelectedFeature(listBox, tree) && editor->updateItems && editor->getDBP)
      editor->updateItems(editor->getDBP(), true);
    setFlagEverywhere(tree, FEATURE_FLAG_Moved, false);
    return 0;
  });
}

// Gives the one feature selected in the list of the last used tool. No selection and a selected
// group both give null and a logged message, so callers get either a real feature or nothing.
QV_EXPORT QVLIB_SYMBOLOGYFEATURE* featureTable_getSelectedFeature(QVLIB_SYMBOLOGYFEATURE* tree) {
  if (!tree) return nullptr;
  return rt::guarded<QVLIB_SYMBOLOGYFEATURE*>(nullptr, [&]() -> QVLIB_SYMBOLOGYFEATURE* {
    int kind = DIALOG_LISTKIND_None;
    RawItemHdr* item = dialog_getLastToolRawItemP(&kind);
    QVLIB_SYMBOLOGYFEATURE* rec = nullptr;
    if (isTree(item)) rec = recordOfNode(selectedNode(item, 0, nullptr));
    else if (item) {
      int id = featureListBox_getSelectedId(item, nullptr, nullptr, nullptr);
      // For a list box the record is looked up by id in the tree passed in, so the result belongs
      // to that tree. A tree control gives the record its node points to.
      rec = id < 0 ? nullptr : feature_getById(tree, id);
    }
    if (!rec) {
      errorMsg_logMessage(featureText::kNoFeatureSelected, -97, 3, true);
      return nullptr;
    }
    if (feature_isGroup(rec)) {
      errorMsg_logMessage(featureText::kGroupSelected, -97, 1, true);
      return nullptr;
    }
    return rec;
  });
}

// Copies the features selected in the list, with everything below them, from the loaded tree to
// destination. The Selected flags serve as the work list and are cleared again after the copy.
QV_EXPORT int featureTable_createFromSelections(QVLIB_SYMBOLOGYFEATURE* destination, QVLIB_SYMBOLOGYFEATURE*,
                                      RawItemHdr* listBox) {
  QVLIB_SYMBOLOGYFEATURE* tree = featureModel_getSettings()->loadedTree;
  if (!destination || !tree || !isList(listBox)) return kError;
  return rt::guarded<int>(kError, [&] {
    featureListBox_getSelections(tree, listBox, true, true);
    // Stops before copying if nothing was selected.
    if (!featureTable_findFirstByFlag(tree, FEATURE_FLAG_Selected)) return kError;
    featureTable_modifyFeaturesByFlag(tree, featureFunc_copyFeature, destination, false, FEATURE_FLAG_Selected);
    setFlagEverywhere(tree, FEATURE_FLAG_Selected, false);
    return 0;
  });
}

QV_EXPORT int featureTable_getAbbrevNameList(WCharP out, WCharCP names, int size) {
  if (!out || !names || size <= 0) return kError;
  return rt::guarded<int>(kError, [&] {
    std::u16string list(names);
    std::u16string text;
    // A single name has no separator to cut at, so it goes into its own title and is shortened
    // only by the final copy.
    if (list.find(u',') == std::u16string::npos) {
      text = featureModel::format(featureText::kTitleOneTable, list.c_str());
    } else {
      std::u16string cut = list;
      // A spare terminator, since the call below edits the string in place as a plain character
      // array.
      cut.push_back(0);
      // The list gets the room the prefix, the closing quote and the terminator leave, so the
      // whole title with its "..." fits the buffer.
      const int room = size - 19;
      // With a size of 64 the room is 45: a list of 40 characters stays whole, one of 60 is cut at
      // a comma. With less than 4 characters of room the cut is skipped and the final copy does
      // the shortening.
      if (room >= 4 && list.size() > size_t(room)) qvStringTruncate_atRightSeparator(cut.data(), u',', size_t(room));
      text = featureModel::format(featureText::kTitleTables, cut.c_str());
    }
    rt_wcsncpy(out, text.c_str(), size_t(size) - 1);
    // Terminates the text at the end of the buffer, whatever its length.
    out[size - 1] = 0;
    return 0;
  });
}

QV_EXPORT int feature_setMLText(MSDialogP dialog, WCharCP text) {
  if (!dialog || !text) return kError;
  int index = mdlDialog_itemIndexGet(dialog, RTYPE_MultilineText, DIALOGITEM_EditorMLText, 0);
  // A dialog without the editor's multi-line text item is reported as an error before anything is
  // changed.
  if (index < 0) return kError;
  mdlDialog_itemSetStringValue(dialog, index, text);
  // The new text is stored first and then shown; the status returned is that of the refresh.
  return mdlDialog_itemsSynch(dialog);
}

}  // extern "C"
