// mdlLevelList: symbology list models for pickers and their ByLevel rows (see mdlLevelList.h).
#include "host/color/mdlLevelList.h"

#include <string>

#include "host/dgn/mdlLevel.h"
#include "host/dgn/mdlLineStyle.h"
#include "host/dgn/mdlModelRef.h"
#include "platform/rt_guard.h"

namespace {

// Builds the row lists for colour, fill, style and weight pickers and ties their ByLevel row to a
// level. The exported create functions go through create, which adds the special rows, then the
// plain values, and ends with synchronise; the exported synchronize functions run only that last
// step on an existing list. Cell 0 of a row carries the value and its text. On the ByLevel row,
// info field 0 of that cell also holds the level's own value and field 1 says whether there is
// one.
constexpr char16_t kByLevel[] = u"ByLevel";
constexpr char16_t kByCell[] = u"ByCell";
constexpr char16_t kNone[] = u"None";
constexpr int kStyleNameChars = 64;
// Upper end of the search for named styles; a style with a higher number gets no row.
constexpr Int32 kHighestNamedStyle = 4095;

enum class Kind { Colour, Fill, Style, Weight };

std::u16string number(long long v) {
  std::string d = std::to_string(v);
  return std::u16string(d.begin(), d.end());
}

// Fill and weight lists share the colour code for ByLevel; only styles have their own. Both create
// and synchronise take the value from here, which is how the row that was added is found again.
Int32 byLevelValue(Kind kind) {
  return kind == Kind::Style ? LEVELLIST_STYLE_ByLevel : Int32(LEVELLIST_COLOR_ByLevel);
}
Int32 byCellValue(Kind kind) {
  return kind == Kind::Style ? LEVELLIST_STYLE_ByCell : Int32(LEVELLIST_COLOR_ByCell);
}

// The level's value of the kind; false without a valid level.
bool levelValue(Int64& value, Kind kind, DgnModelRefP model, LevelId level) {
  if (level == 0 || !mdlLevel_isValid(model, level)) return false;
  UInt32 colour = 0, weight = 0;
  Int32 style = 0;
  if (mdlLevel_getSymbology(&colour, &style, &weight, nullptr, nullptr, nullptr, nullptr, model, level) != 0)
    return false;
  // Fill has no branch of its own and takes the level's colour.
  value = kind == Kind::Style ? Int64(style) : (kind == Kind::Weight ? Int64(weight) : Int64(colour));
  return true;
}

void addRow(ListModelP list, Int32 value, std::u16string const& text) {
  ListRowP row = mdlListRow_create(list);
  ListCellP cell = mdlListRow_getCellAtIndex(row, 0);
  mdlListCell_setLongValue(cell, value);
  mdlListCell_setDisplayText(cell, text.c_str());
  // A row the list did not accept still belongs to this function and must be destroyed here.
  if (mdlListModel_addRow(list, row) != 0) mdlListRow_destroy(row);
}

int synchronise(ListModelP list, DgnModelRefP model, LevelId level, Kind kind) {
  if (!list) return DGN_ERROR;
  for (int r = 0, n = mdlListModel_getRowCount(list); r < n; ++r) {
    ListCellP cell = mdlListModel_getCellAtIndexes(list, r, 0);
    Int32 value = 0;
    // The row is found by value because its position varies: in a fill list the None row comes
    // first, so ByLevel is at row 1.
    if (!cell || mdlListCell_getLongValue(cell, &value) != 0 || value != byLevelValue(kind)) continue;
    Int64 resolved = 0;
    bool known = levelValue(resolved, kind, model ? model : mdlModelRef_getActive(), level);
    mdlListCell_setInfoField(cell, 0, known ? resolved : 0);
    // Tells a real value of 0 from no value: a level of colour 0 gives fields 0 and 1, a missing
    // or invalid level gives 0 and 0.
    mdlListCell_setInfoField(cell, 1, known ? 1 : 0);
    return 0;
  }
  // Also the result for a list that was created without LEVELLIST_OPT_ByLevel.
  return DGN_ERROR;
}

ListModelP create(Kind kind, DgnModelRefP model, LevelId level, UInt32 options, int columns) {
  if (!model) model = mdlModelRef_getActive();
  if (!model) return nullptr;
  return rt::guarded(static_cast<ListModelP>(nullptr), [&]() -> ListModelP {
    // At least one column is needed, since addRow writes to cell 0.
    ListModelP list = mdlListModel_create(columns > 0 ? columns : 1);
    if (!list) return nullptr;
    if (kind == Kind::Fill) addRow(list, Int32(LEVELLIST_FILL_None), kNone);
    if (options & LEVELLIST_OPT_ByLevel) addRow(list, byLevelValue(kind), kByLevel);
    if (options & LEVELLIST_OPT_ByCell) addRow(list, byCellValue(kind), kByCell);
    switch (kind) {
      case Kind::Colour:
      case Kind::Fill:
        for (int c = 0; c < 256; ++c) addRow(list, c, number(c));
        break;
      case Kind::Weight:
        for (int w = 0; w <= LEVELLIST_WEIGHT_Max; ++w) addRow(list, w, number(w));
        break;
      case Kind::Style:
        // The Standard and Named options matter only for styles; with neither, a style list holds
        // just its ByLevel and ByCell rows, if asked for.
        if (options & LEVELLIST_OPT_Standard)
          for (int s = 0; s <= 7; ++s) addRow(list, s, number(s));
        // Starts at 8, right after the standard styles 0 to 7, so the two blocks never overlap.
        // Numbers without a name in this model are skipped.
        if (options & LEVELLIST_OPT_Named)
          for (Int32 s = 8; s <= kHighestNamedStyle; ++s) {
            char16_t name[kStyleNameChars + 1] = {};
            if (mdlLineStyle_nameFromNumber(name, kStyleNameChars + 1, s, model) == 0) addRow(list, s, name);
          }
        break;
    }
    // The result is ignored on purpose: a list without a ByLevel row gives DGN_ERROR here but is
    // still a complete list.
    synchronise(list, model, level, kind);
    return list;
  });
}

}  // namespace

extern "C" {

ListModelP mdlLevelList_createColorListModel(DgnModelRefP model, LevelId level, UInt32 options, int columns) {
  return create(Kind::Colour, model, level, options, columns);
}
ListModelP mdlLevelList_createFillListModel(DgnModelRefP model, LevelId level, UInt32 options, int columns) {
  return create(Kind::Fill, model, level, options, columns);
}
ListModelP mdlLevelList_createStyleListModel(DgnModelRefP model, LevelId level, UInt32 options, int columns) {
  return create(Kind::Style, model, level, options, columns);
}
ListModelP mdlLevelList_createWeightListModel(DgnModelRefP model, LevelId level, UInt32 options, int columns) {
  return create(Kind::Weight, model, level, options, columns);
}

int mdlLevelList_synchronizeColorListModel(ListModelP list, DgnModelRefP model, LevelId level) {
  return synchronise(list, model, level, Kind::Colour);
}
int mdlLevelList_synchronizeFillListModel(ListModelP list, DgnModelRefP model, LevelId level) {
  return synchronise(list, model, level, Kind::Fill);
}
int mdlLevelList_synchronizeStyleListModel(ListModelP list, DgnModelRefP model, LevelId level) {
  return synchronise(list, model, level, Kind::Style);
}
int mdlLevelList_synchronizeWeightListModel(ListModelP list, DgnModelRefP model, LevelId level) {
  return synchronise(list, model, level, Kind::Weight);
}

}  // extern "C"
