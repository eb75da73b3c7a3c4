// fteItems: the item table of the editor's dialogs and the edit buffer's published type.
#include "MicroStation/FTE/fteItems.h"

#include <cstddef>
#include <iterator>

#include "MicroStation/FTE/fteDialog.h"
#include "MicroStation/Features/symbology/qvSymbDialog.h"

namespace {

// Answers questions about dialog items from their id alone and gives the host's expression
// evaluator named access to the edit buffer. The id lookups share one constant table: a binary
// search finds the row, its type lets the host locate the item in an open dialog, and show and
// enable act on the index found. Publishing is separate: it describes three structures by member
// name and offset, then ties a variable name to the live buffer. Colour pickers have their own
// small table, which maps an id to member pointers.
struct Row {
  int id;
  UInt32 type;
  int pickerKind;
};
// The rows come from the included table through the ITEM macro. They must stay in ascending id
// order, because rowOf halves the range by id and would miss a row out of place.
constexpr Row kItems[] = {
#define ITEM(id, type, kind) {id, type, kind},
#include "MicroStation/FTE/fteItemTable.inc"
#undef ITEM
};

Row const* rowOf(int id) {
  // Finds the first row whose id is not below the wanted one. With ids 10, 20, 30, 40 and a search
  // for 30, the range goes from 0..4 to 0..2 to 2..2, and row 2 matches.
  std::size_t lo = 0, hi = std::size(kItems);
  while (lo < hi) {
    std::size_t mid = (lo + hi) / 2;
    if (kItems[mid].id < id) lo = mid + 1;
    else hi = mid;
  }
  // The bounds test comes first because an id above the last one leaves lo at the table's size; an
  // id in a gap stops at the next larger row and fails the comparison.
  return lo < std::size(kItems) && kItems[lo].id == id ? &kItems[lo] : nullptr;
}

}  // namespace

extern "C" {

QV_EXPORT bool fteItem_isKnown(int id) { return rowOf(id) != nullptr; }
QV_EXPORT UInt32 fteItem_type(int id) {
  Row const* r = rowOf(id);
  return r ? r->type : 0;
}
// 0 covers both an unknown id and an item that is no picker; fteItem_isKnown tells them apart.
QV_EXPORT int fteItem_pickerKind(int id) {
  Row const* r = rowOf(id);
  return r ? r->pickerKind : 0;
}

QV_EXPORT DialogItem* fteItem_find(MSDialogP db, int id) {
  if (!db) return nullptr;
  // Type 0 means the id is unknown, so the host is not asked at all.
  if (UInt32 type = fteItem_type(id))
    if (DialogItem* it = mdlDialog_itemGetByTypeAndId(db, type, id, 0)) return it;
  return nullptr;
}

QV_EXPORT void fteItem_show(MSDialogP db, int id, bool show) {
  if (DialogItem* it = fteItem_find(db, id)) show ? mdlDialog_itemShow(db, it->itemIndex) : mdlDialog_itemHide(db, it->itemIndex);
}

QV_EXPORT void fteItem_enable(MSDialogP db, int id, bool enable) {
  if (DialogItem* it = fteItem_find(db, id)) mdlDialog_itemSetEnabledState(db, it->itemIndex, enable, false);
}

QV_EXPORT int fteDialog_publish(void) {
// The field's own name becomes the published name, so SW(colourOn) yields "colourOn" with that
// field's offset. Renaming a field therefore also changes the name that expressions must use.
#define SW(m) CExprMember{#m, offsetof(QVLIB_SYMBOLOGYSWITCHES, m), CEXPR_TYPE_INT, 0, nullptr}
  static const CExprMember switches[] = {
      SW(colourOn),        SW(weightOn),          SW(styleOn),           SW(levelOn),          SW(fontOn),
      SW(textWidthOn),     SW(textHeightOn),      SW(textStyleOn),       SW(dimStyleOn),       SW(textColourOn),
      SW(cellNameOn),      SW(fillOn),            SW(fillColourOn),      SW(lineSpacingOn),    SW(levelRangeOn),
      SW(colourRangeOn),   SW(weightRangeOn),     SW(styleRangeOn),      SW(textWidthRangeOn), SW(textHeightRangeOn),
      SW(textStyleRangeOn), SW(fontRangeOn),      SW(dimStyleRangeOn),   SW(scaleXRangeOn),    SW(scaleYRangeOn),
      SW(scaleZRangeOn),   SW(angleXOn),          SW(angleYOn),          SW(angleZOn),         SW(cellKindOn),
      SW(cellLibraryOn),   SW(scaleXOn),          SW(scaleYOn),          SW(scaleZOn),         SW(scaleLock),
      SW(draftByRangesOn), SW(stringOn),          SW(slantOn),           SW(lineStyleScaleOn), SW(attributeOn),
      SW(attributeDataOn), SW(graphicGroupOn),    SW(modelNameOn),       SW(sizeOn),           SW(tagSetsOn),
      SW(tagsOn),          SW(tagValuesOn),       SW(dataFieldsOn),      SW(libraryDateOn),    SW(patternAngleOn),
      SW(patternDeltaOn),  SW(patternCellOn),     SW(patternScaleOn),    SW(hatchColourOn),    SW(hatchWeightOn),
      SW(hatchStyleOn),    SW(dimTextWidthOn),    SW(dimTextHeightOn),
      SW(postPlaceOn),     SW(postPlaceOrReset),  SW(onResetOn),
      CExprMember{"allowedElementTypes", offsetof(QVLIB_SYMBOLOGYSWITCHES, allowedElementTypes), CEXPR_TYPE_INT,
                  QVSYMB_ALLOWED_TYPES, nullptr},
  };
#undef SW
// Offsets follow the structure by themselves, but the type and the count are typed in by hand; a
// changed array length has to be changed here too. Single values have count 0.
#define SY(m, type, n) CExprMember{#m, offsetof(QVLIB_ELEMENTSYMBOLOGY, m), type, n, nullptr}
  // A member left out has no name in the published type. fillColour, for one, is absent here and
  // is reached in C++ through the member pointers of kFteColourPickers.
  static const CExprMember symbology[] = {
      SY(levelName, CEXPR_TYPE_CHAR, 1024),   SY(colour, CEXPR_TYPE_INT, 0),
      SY(weight, CEXPR_TYPE_INT, 0),          SY(lineStyle, CEXPR_TYPE_CHAR, 68),
      SY(cellName, CEXPR_TYPE_CHAR, 512),     SY(cellLibrary, CEXPR_TYPE_CHAR, 256),
      SY(fontName, CEXPR_TYPE_CHAR, 256),     SY(textWidth, CEXPR_TYPE_DOUBLE, 0),
      SY(textHeight, CEXPR_TYPE_DOUBLE, 0),   SY(lineSpacing, CEXPR_TYPE_DOUBLE, 0),
      SY(slant, CEXPR_TYPE_DOUBLE, 0),        SY(textStyleName, CEXPR_TYPE_CHAR, 515),
      SY(dimTextHeight, CEXPR_TYPE_DOUBLE, 0), SY(dimTextWidth, CEXPR_TYPE_DOUBLE, 0),
      SY(hatchSpacing1, CEXPR_TYPE_DOUBLE, 0), SY(hatchSpacing2, CEXPR_TYPE_DOUBLE, 0),
      SY(hatchAngle1, CEXPR_TYPE_DOUBLE, 0),   SY(hatchAngle2, CEXPR_TYPE_DOUBLE, 0),
      SY(xAngle, CEXPR_TYPE_DOUBLE, 0),        SY(yAngle, CEXPR_TYPE_DOUBLE, 0),
      SY(zAngle, CEXPR_TYPE_DOUBLE, 0),       SY(hatchKind, CEXPR_TYPE_CHAR, 0),
      SY(attributeId, CEXPR_TYPE_INT, 0),     SY(attributeMatchMode, CEXPR_TYPE_INT, 0),
  };
#undef SY
#define OP(m, type, n) CExprMember{#m, offsetof(QVLIB_SYMBOLOGYDIALOG, m), type, n, nullptr}
  static const CExprMember options[] = {
      OP(featureType, CEXPR_TYPE_INT, 0),     OP(name, CEXPR_TYPE_CHAR, 255),
      OP(description, CEXPR_TYPE_CHAR, 256),  OP(keyinScript, CEXPR_TYPE_CHAR, 8192),
      OP(placeKeyin, CEXPR_TYPE_CHAR, 512),   OP(levelRange, CEXPR_TYPE_CHAR, 256),
      OP(colourRange, CEXPR_TYPE_CHAR, 256),  OP(weightRange, CEXPR_TYPE_CHAR, 256),
      OP(styleRange, CEXPR_TYPE_CHAR, 256),   OP(scaleXRange, CEXPR_TYPE_CHAR, 256),
      OP(scaleYRange, CEXPR_TYPE_CHAR, 256),  OP(scaleZRange, CEXPR_TYPE_CHAR, 256),
      OP(fontRange, CEXPR_TYPE_CHAR, 256),    OP(textWidthRange, CEXPR_TYPE_CHAR, 256),
      OP(textHeightRange, CEXPR_TYPE_CHAR, 256), OP(textStyleRange, CEXPR_TYPE_CHAR, 256),
      OP(dimStyleRange, CEXPR_TYPE_CHAR, 256),
      OP(hatchPlacement, CEXPR_TYPE_CHAR, 0), OP(cellChooserOpenFile, CEXPR_TYPE_CHAR, 0),
      OP(favouriteName, CEXPR_TYPE_CHAR, 255),
      CExprMember{"switches", offsetof(QVLIB_SYMBOLOGYDIALOG, switches), CEXPR_TYPE_STRUCT, 0, "QVLIB_SYMBOLOGYSWITCHES"},
      CExprMember{"symbology", offsetof(QVLIB_SYMBOLOGYDIALOG, symbology), CEXPR_TYPE_STRUCT, 0, "QVLIB_ELEMENTSYMBOLOGY"},
  };
#undef OP
  // The two inner structures are published before the outer one, whose members refer to them by
  // type name. The chain stops at the first failure, so the variable is not published unless all
  // three types went through.
  if (mdlCExpression_publishStructType("QVLIB_SYMBOLOGYSWITCHES", sizeof(QVLIB_SYMBOLOGYSWITCHES), switches,
                                       int(std::size(switches))) != 0 ||
      mdlCExpression_publishStructType("QVLIB_ELEMENTSYMBOLOGY", sizeof(QVLIB_ELEMENTSYMBOLOGY), symbology,
                                       int(std::size(symbology))) != 0 ||
      mdlCExpression_publishStructType("QVLIB_SYMBOLOGYDIALOG", sizeof(QVLIB_SYMBOLOGYDIALOG), options,
                                       int(std::size(options))) != 0)
    return 0x8000;
  // The variable is bound to the address of the edit buffer, so expressions on symbologyDialog
  // work on that memory, which must stay where it is.
  return mdlDialog_publishComplexVariable(mdlCExpression_initializeSet(0, 0, false), "QVLIB_SYMBOLOGYDIALOG",
                                          "symbologyDialog", fteDialog_getSymbologyDialog());
}

}  // extern "C"

// Compares the ids one by one, so unlike kItems this table needs no order. The result points into
// the constant table and stays valid.
FteColourPicker const* fteItem_colourPicker(int id) {
  for (FteColourPicker const& p : kFteColourPickers)
    if (p.id == id) return &p;
  return nullptr;
}
