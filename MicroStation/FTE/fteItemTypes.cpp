// fteItemTypes: the rows of the Item Type Properties box and its list hook (fteHooks.h).
#include <cstdio>
#include <cstring>
#include <string>

#include "MicroStation/FTE/fteHooks.h"
#include "host/itemtype/ItemTypes.h"
#include "host/listmodel/ListModel.h"
#include "platform/rt_guard.h"
#include "qvDialog/qvDialogMsgBox.h"
#include "qvItemType/qvItemType.h"
#include "qvStatus/qvStatus.h"

namespace {

// Flattens a tree of libraries, item types and properties into list rows and lets a double click
// flip a node's expanded flag. On the init message the hook passes its tree to the fill function,
// which walks the children depth first and adds one row per accepted node. Each row keeps a
// pointer to its tree node in the name cell, and the button handler later reads that pointer back.
// The tree must therefore outlive the rows, because the list borrows its nodes.
constexpr int kLibraryIcon = 39511, kItemTypeIcon = 39500;
constexpr int kIndentItemType = 32, kIndentProperty = 64;
constexpr uint32_t kExpanded = 0x10;
constexpr int kColumnName = 0, kColumnRequired = 1, kColumnType = 2, kColumnValue = 3, kColumnLevel = 4;

// The property type (0 Boolean, 1 Date, 2 Double, 3 Integer, 4 Point, 5 String) of the host's
// primitive type; -1 for one without (binary data).
int propertyType(int hostType) {
  // Several host types share one result: Integer and Long both give 3, Point2d and Point3d both
  // give 4, so the icon and type name built from it cannot tell them apart.
  switch (hostType) {
    case ITEMTYPE_Boolean: return 0;
    case ITEMTYPE_DateTime: return 1;
    case ITEMTYPE_Double: return 2;
    case ITEMTYPE_Integer:
    case ITEMTYPE_Long: return 3;
    case ITEMTYPE_Point2d:
    case ITEMTYPE_Point3d: return 4;
    case ITEMTYPE_String: return 5;
    default: return -1;
  }
}

// Sets both the shown text and the stored string, so that reading the cell's value gives the same
// text the user sees.
void setText(ListCellP cell, std::u16string const& text) {
  mdlListCell_setDisplayText(cell, text.c_str());
  mdlListCell_setStringValue(cell, text.c_str(), false);
}

// One row of the node: its name and the node itself in column 0; a property's required flag,
// type, match value and wildcard level in the others.
int addRow(ListModelP model, QVLIB_LINKEDLISTNODE* node, bool properties) {
  auto const* r = static_cast<QVLIB_ITEMTYPENODE const*>(node->data);
  // A skipped property adds no row and counts as success; addRows still goes on to its children
  // and siblings.
  if (!r || (r->kind == QVITEMTYPE_KIND_Property && !properties)) return 0;
  ListRowP row = mdlListRow_create(model);
  ListCellP name = mdlListRow_getCellAtIndex(row, kColumnName);
  // The node pointer travels as a plain pointer value; formatType must be set to match, since the
  // button handler checks it before casting.
  ValueDescr pointer{};
  pointer.formatType = VALUEFORMAT_Pointer;
  pointer.value.pointer = node;
  mdlListCell_setValue(name, &pointer, false);
  mdlListCell_setDisplayText(name, r->name);
  WChar typeName[32] = u"";
  const int typeIcon = fteHooks_getPropertyTypeIcon(typeName, 32, propertyType(r->type), r->isArray != 0);
  switch (r->kind) {
    case QVITEMTYPE_KIND_Library: mdlListCell_setIcon(name, kLibraryIcon, RTYPE_Icon, nullptr); break;
    case QVITEMTYPE_KIND_ItemType:
      mdlListCell_setIcon(name, kItemTypeIcon, RTYPE_Icon, nullptr);
      mdlListCell_setPixelIndent(name, kIndentItemType);
      break;
    default: {
      mdlListCell_setIcon(name, typeIcon, RTYPE_Icon, nullptr);
      mdlListCell_setPixelIndent(name, kIndentProperty);
      ListCellP required = mdlListRow_getCellAtIndex(row, kColumnRequired);
      mdlListCell_setLongValue(required, r->required);
      mdlListCell_setDisplayText(required, r->required ? u"Yes" : u"No");
      ListCellP type = mdlListRow_getCellAtIndex(row, kColumnType);
      mdlListCell_setDisplayText(type, typeName);
      mdlListCell_setIcon(type, typeIcon, RTYPE_Icon, nullptr);
      setText(mdlListRow_getCellAtIndex(row, kColumnValue), r->value);
      char level[16];
      // The longest int, -2147483648, takes 11 characters and a terminator, so 16 are enough.
      std::snprintf(level, sizeof level, "%d", r->wildcardLevel);
      // Digits and the minus sign are ASCII, so widening char by char is exact: level 12 becomes
      // u"12".
      setText(mdlListRow_getCellAtIndex(row, kColumnLevel), std::u16string(level, level + std::strlen(level)));
      break;
    }
  }
  return mdlListModel_addRow(model, row);
}

int addRows(ListModelP model, QVLIB_LINKEDLISTNODE* first, bool properties) {
  int status = 0;
  for (QVLIB_LINKEDLISTNODE* node = first; node; node = node->next) {
    status = addRow(model, node, properties);
    // The parent's row goes in before its children's, so the flat list reads as a tree through the
    // indents 0, 32 and 64.
    if (node->firstChild) status = addRows(model, node->firstChild, properties);
  }
  return status;
}

RawItemHdr* propertyList(MSDialogP dialog) {
  DialogItem* it = dialog ? mdlDialog_itemGetByTypeAndId(dialog, RTYPE_ListBox, QVDIALOG_MSGBOX_ItemList, 0) : nullptr;
  return it ? it->rawItemP : nullptr;
}

}  // namespace

extern "C" {

QV_EXPORT int fteHooks_fillItemTypeList(MSDialogP dialog, ListModelP model, QVLIB_LINKEDLISTNODE* parent) {
  if (!parent || !model) return int(qv::kError);
  // Property rows are added only when the dialog has the item list box; a null dialog, or one
  // without that box, gets libraries and item types alone.
  const bool properties = propertyList(dialog) != nullptr;
  // Only the children of parent become rows; parent itself is the unseen root.
  return rt::guarded(int(qv::kError), [&] { return addRows(model, parent->firstChild, properties); });
}

QV_EXPORT void fteHooks_itemTypeProperties(DialogItemMessage* dim, QVLIB_LINKEDLISTNODE* tree) {
  if (!dim || !dim->dialogItemP || dim->dialogItemP->id != QVDIALOG_MSGBOX_ItemList) return;
  rt::guarded([&] {
    RawItemHdr* list = dim->dialogItemP->rawItemP;
    ListModelP model = mdlDialog_listBoxGetListModelP(list);
    switch (dim->messageType) {
      case DITEM_MESSAGE_INIT:
        if (!tree || !model) break;
        fteHooks_fillItemTypeList(dim->db, model, tree);
        tree->flags |= kExpanded;
        // The list box is told of the new row count only after the model is filled.
        mdlDialog_listBoxNRowsChanged(list);
        break;
      // A double click on a row's name opens or closes its node.
      case DITEM_MESSAGE_BUTTON: {
        // Acting on the release alone makes a double click flip the node once, not once for the
        // press and again for the release.
        if (dim->u.button.buttonTrans != BUTTONTRANS_UP || dim->u.button.clickCount != 2) break;
        BoolInt found = false;
        int row = -1, column = -1;
        mdlDialog_listBoxGetNextSelection(&found, &row, &column, list);
        ValueDescr v{};
        if (!found || column != kColumnName ||
            mdlListCell_getValue(mdlListModel_getCellAtIndexes(model, row, kColumnName), &v) != 0)
          break;
        // The exclusive or changes just this bit: flags 0x13 become 0x03, and the next double
        // click restores 0x13. The node belongs to the tree and is not freed here; a value of
        // another format is released instead.
        if (v.formatType == VALUEFORMAT_Pointer && v.value.pointer)
          static_cast<QVLIB_LINKEDLISTNODE*>(v.value.pointer)->flags ^= kExpanded;
        else
          mdlValueDescr_freeStringValue(&v);
        break;
      }
      default: break;
    }
  });
}

}  // extern "C"
