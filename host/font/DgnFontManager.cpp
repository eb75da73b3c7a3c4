// The font manager: font-number maps of design files over DgnFileTables::fonts, and the
// system's fixed font table.
#include "host/font/DgnFontManager.h"

#include <algorithm>

#include "host/dgn/DgnModel.h"
#include "host/dgn/mdlModelRef.h"
#include "host/font/NameListRows.h"
#include "host/listmodel/ListModel.h"
#include "platform/rt_string.h"

namespace {

// Maps a font type to its single filter bit. An unknown type gives 0, which matches no filter.
int filterBit(int type) {
  switch (type) {
    case DgnFontType_Resource: return DGNFONT_FILTER_RESOURCE;
    case DgnFontType_Shx: return DGNFONT_FILTER_SHX;
    case DgnFontType_ShxBig: return DGNFONT_FILTER_SHXBIG;
    case DgnFontType_TrueType: return DGNFONT_FILTER_TRUETYPE;
    default: return 0;
  }
}

// Font names are compared without regard to case throughout.
bool sameName(WCharCP a, WCharCP b) { return rt_wcsicmp(a, b) == 0; }

// First and last number of the group a font type takes new numbers from.
void numberGroup(int type, UInt32& first, UInt32& last) {
  // Both ends are inclusive and the groups do not overlap. The two SHX kinds share one group, and
  // 0 is not given out.
  switch (type) {
    case DgnFontType_Resource: first = 1, last = 255; break;
    case DgnFontType_Shx:
    case DgnFontType_ShxBig: first = 256, last = 1023; break;
    default: first = 1024, last = 65535; break;
  }
}

}  // namespace

// The file output is written on failure too, as null, so callers need not initialise it.
bool DgnFontNumMap::ForModel(DgnModelRefP model, DgnFile** file) {
  DgnFileP f = model ? mdlModelRef_getDgnFile(model) : nullptr;
  if (file) *file = f;
  return f != nullptr;
}

DgnFontEntry const* DgnFontNumMap::FindByNumber(UInt32 number) const {
  // A linear scan. The returned pointer leads into the file's own table, so adding a font can
  // invalidate it.
  for (DgnFontEntry const& font : m_file.Tables().fonts)
    if (font.number == number) return &font;
  return nullptr;
}

DgnFontEntry const* DgnFontNumMap::FindByName(WCharCP name, int filter) const {
  if (!name || !*name) return nullptr;
  // Type and name must both match, and the first entry in table order wins. With a filter of
  // several bits, fonts of one name but different types are told apart only by that order.
  for (DgnFontEntry const& font : m_file.Tables().fonts)
    if ((filterBit(font.type) & filter) && sameName(font.name.c_str(), name)) return &font;
  return nullptr;
}

// Looks for the font first and touches the table only when it is absent and assign is set. On an
// error the number is left unchanged.
int DgnFontNumMap::GetOrAssignNumber(UInt32* number, WCharCP name, int type, bool assign) {
  if (!number || !name || !*name) return DGN_ERROR;
  // Only the exact type counts: an SHX font does not stand in for a TrueType font of the same
  // name.
  if (DgnFontEntry const* found = FindByName(name, filterBit(type))) {
    *number = found->number;
    return DGN_SUCCESS;
  }
  if (!assign) return DGN_ERROR;
  UInt32 first = 0, last = 0;
  numberGroup(type, first, last);
  // Takes the lowest free number, so gaps are filled: with 1024 and 1026 in use, a new TrueType
  // font gets 1025.
  for (UInt32 n = first; n <= last; ++n) {
    if (FindByNumber(n)) continue;
    m_file.Tables().fonts.push_back({n, WString(name), type});
    // The map is part of the design file, so the file is marked as changed, but only when an entry
    // was really added.
    m_file.MarkDirty();
    *number = n;
    return DGN_SUCCESS;
  }
  return DGN_ERROR;
}

std::vector<DgnSystemFont> const& DgnFontManager::SystemFonts() {
  // Built once and never changed, so pointers to its entries stay valid while the program runs.
  static std::vector<DgnSystemFont> const fonts = {
      {u"STANDARD", DgnFontType_Resource},  {u"WORKING", DgnFontType_Resource},
      {u"FANCY", DgnFontType_Resource},     {u"ENGINEERING", DgnFontType_Resource},
      {u"txt", DgnFontType_Shx},            {u"romans", DgnFontType_Shx},
      {u"simplex", DgnFontType_Shx},        {u"isocp", DgnFontType_Shx},
      {u"bigfont", DgnFontType_ShxBig},     {u"Arial", DgnFontType_TrueType},
      {u"Arial Narrow", DgnFontType_TrueType}, {u"Courier New", DgnFontType_TrueType},
      {u"Times New Roman", DgnFontType_TrueType}, {u"Verdana", DgnFontType_TrueType},
  };
  return fonts;
}

DgnSystemFont const* DgnFontManager::FindSystemFont(WCharCP name, int filter) {
  if (!name || !*name) return nullptr;
  for (DgnSystemFont const& font : SystemFonts())
    if ((filterBit(font.type) & filter) && sameName(font.name, name)) return &font;
  return nullptr;
}

bool DgnFontManager::IsPresent(DgnFontEntry const& font) {
  // Looks for the exact type, so a font that the system has only under another type does not count
  // as present.
  return FindSystemFont(font.name.c_str(), filterBit(font.type)) != nullptr;
}

DgnSystemFont const& DgnFontManager::GetDefaultTrueTypeFont() {
  // Dereferenced without a check: the table must keep its TrueType entry Arial.
  return *FindSystemFont(u"Arial", DGNFONT_FILTER_TRUETYPE);
}

int DgnFontManager::GetDefaultTrueTypeFontNumber(DgnFile& file, UInt32* number) {
  DgnSystemFont const& font = GetDefaultTrueTypeFont();
  // Asks with assign set, so this can add an entry to the file's map and mark the file as changed.
  return DgnFontNumMap(file).GetOrAssignNumber(number, font.name, font.type, true);
}

DgnFontEntry const* DgnFontManager::FindFont(DgnModelRefP model, UInt32 number) {
  DgnFile* file = nullptr;
  // A model without a design file gives the same null as a number the map lacks.
  return DgnFontNumMap::ForModel(model, &file) ? DgnFontNumMap(*file).FindByNumber(number) : nullptr;
}

DgnFontEntry const* DgnFontManager::FindFontByName(DgnModelRefP model, WCharCP name, int filter) {
  DgnFile* file = nullptr;
  return DgnFontNumMap::ForModel(model, &file) ? DgnFontNumMap(*file).FindByName(name, filter) : nullptr;
}

int DgnFontManager::FilterForToolkitType(int toolkitType) {
  switch (toolkitType) {
    case 0: return DGNFONT_FILTER_RESOURCE;
    // Here SHX is one choice covering both kinds, whereas the map keeps them as separate types.
    case 1: return DGNFONT_FILTER_SHX | DGNFONT_FILTER_SHXBIG;
    case 2: return DGNFONT_FILTER_TRUETYPE;
    default: return DGNFONT_FILTER_ALL;
  }
}

extern "C" ListModel* mdlText_getFontNameListModel(DgnModelRefP model, int options) {
  DgnFile* file = nullptr;
  if (!DgnFontNumMap::ForModel(model, &file)) return nullptr;
  // A copy, as the system fonts and the sorting below must not alter the file's own map.
  std::vector<DgnFontEntry> fonts = file->Tables().fonts;
  if (options & FONTLIST_WithSystem) {
    // Looks in the file's table, not in the growing copy. A font counts as known only if name and
    // type both match, so a name can appear twice with different types.
    DgnFontNumMap map(*file);
    for (DgnSystemFont const& f : DgnFontManager::SystemFonts())
      if (!map.FindByName(f.name, filterBit(f.type))) fonts.push_back({UInt32(-1), WString(f.name), f.type});
  }
  // Stable, so among equal names the fonts of the map stay ahead of those of the system.
  std::stable_sort(fonts.begin(), fonts.end(),
                   [](DgnFontEntry const& a, DgnFontEntry const& b) { return rt_wcsicmp(a.name.c_str(), b.name.c_str()) < 0; });
  ListModelP list = mdlListModel_create(1);
  if (!list) return nullptr;
  // The marker UInt32(-1) is turned into a real -1; widened directly to Int64 it would read
  // 4294967295.
  for (DgnFontEntry const& f : fonts) dgnNameList::addRow(list, f.name.c_str(), f.number == UInt32(-1) ? -1 : Int64(f.number));
  return list;
}
