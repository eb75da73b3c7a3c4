// DgnFontManager: the fonts of design files and of the system.
//
// Each design file keeps a font-number map (DgnFileTables::fonts: number, name, type); elements
// carry the numbers. The system has its own fonts (a fixed table of the host's installed fonts);
// a font of a file's map is present when the system has a font of that name and type. When an
// element of one file uses a font its map lacks, the font gets the next free number of the map
// (numbers of resource fonts from 1, of SHX fonts from 256, of TrueType fonts from 1024, so that
// the kinds keep their number groups). The default TrueType font is the system's "Arial".
#pragma once

#include <vector>

#include "host/dgn/DgnFile.h"

// Filters of name lookups: any combination of the bits.
enum : int {
  DGNFONT_FILTER_RESOURCE = 0x1,
  DGNFONT_FILTER_SHX = 0x2,
  DGNFONT_FILTER_SHXBIG = 0x4,
  DGNFONT_FILTER_TRUETYPE = 0x8,
  DGNFONT_FILTER_ALL = 0xF,
};

// A font of the system.
struct DgnSystemFont {
  WCharCP name;
  int type;   // DgnFontType
};

// The font-number map of one design file (a view on its table; it owns nothing).
class DGNHOST_EXPORT DgnFontNumMap {
 public:
  explicit DgnFontNumMap(DgnFile& file) : m_file(file) {}
  // The map of the design file that holds the model; false (and no map) without one.
  static bool ForModel(DgnModelRefP model, DgnFile** file);

  DgnFile& File() const { return m_file; }
  // The entry of the number; null when the map lacks it.
  DgnFontEntry const* FindByNumber(UInt32 number) const;
  // The entry of the name (compared without case) among the types the filter allows; null when
  // absent.
  DgnFontEntry const* FindByName(WCharCP name, int filter = DGNFONT_FILTER_ALL) const;
  // The number of the font of that name and type; when the map lacks it and assign is set, the
  // font is added with the next free number of its group. DGN_SUCCESS, DGN_ERROR for a null or
  // empty name or (without assign) a missing font, or when the group is full.
  int GetOrAssignNumber(UInt32* number, WCharCP name, int type, bool assign);

 private:
  DgnFile& m_file;
};

struct DGNHOST_EXPORT DgnFontManager {
  // The system's fonts in a fixed order.
  static std::vector<DgnSystemFont> const& SystemFonts();
  // The system font of the name (compared without case) among the types the filter allows.
  static DgnSystemFont const* FindSystemFont(WCharCP name, int filter = DGNFONT_FILTER_ALL);
  // A map entry is present when the system has a font of its name and type.
  static bool IsPresent(DgnFontEntry const& font);
  // The host's default TrueType font.
  static DgnSystemFont const& GetDefaultTrueTypeFont();
  // Its number in the file's map, assigned when the map lacks it.
  static int GetDefaultTrueTypeFontNumber(DgnFile& file, UInt32* number);
  // Shortcuts over the map of the model's design file (null model: none found).
  static DgnFontEntry const* FindFont(DgnModelRefP model, UInt32 number);
  static DgnFontEntry const* FindFontByName(DgnModelRefP model, WCharCP name, int filter = DGNFONT_FILTER_ALL);
  // The filter bits for the types 0 resource, 1 SHX (and SHX big), 2 TrueType, other all.
  static int FilterForToolkitType(int toolkitType);
};

struct ListModel;

extern "C" {

// Options of mdlText_getFontNameListModel.
enum {
  FONTLIST_MapOnly = 1,   // the fonts of the model's font map
  FONTLIST_WithSystem = 2, // those, then the system's fonts the map lacks (info field -1)
};
// A one-column list model of font names in name order (without case): display text and string
// value the name, info field 0 the font number. The caller destroys it (rows included). Null
// without a model file.
ListModel* mdlText_getFontNameListModel(DgnModelRefP model, int options);

}  // extern "C"
