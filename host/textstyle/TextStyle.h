// DgnTextStyle: named text styles of a design file and the session's active text style.
//
// A design file keeps its styles as DgnStyleRecord{id, name, data} in DgnFileTables::textStyles;
// `data` holds the properties in the layout of host/textstyle/README.md. Ids are unique within a
// file and start at 1; 0 is "no style". Names compare without case.
//
// The active text style belongs to the session: its name is the active string parameter 73
// (ACTIVEPARAM_TEXTSTYLENAME, "" for none), and its properties are a working copy with override
// flags, which the active text parameters (font 7, height 10, width 11, line spacing 17, slant
// 61, justifications 13 and 14) follow. Changing an active property changes the copy, not the
// file's record.
#pragma once

#include <memory>
#include <vector>

#include "host/dgn/DgnFile.h"

struct ListModel;

// Property flags of a style (TextStyleProps::flags).
enum : UInt32 {
  TEXTSTYLE_ITALICS = 0x1,
  TEXTSTYLE_BOLD = 0x2,
  TEXTSTYLE_UNDERLINE = 0x4,
  TEXTSTYLE_VERTICAL = 0x8,
};

// Which properties of the active style were overridden (one bit per TextStyleProp).
typedef UInt32 TextStyleOverrides;

enum TextStyleProp : int {
  TEXTSTYLE_PROP_Font = 0,
  TEXTSTYLE_PROP_Height = 1,
  TEXTSTYLE_PROP_Width = 2,
  TEXTSTYLE_PROP_Slant = 3,
  TEXTSTYLE_PROP_LineSpacing = 4,
  TEXTSTYLE_PROP_LineSpacingType = 5,
  TEXTSTYLE_PROP_Justification = 6,
  TEXTSTYLE_PROP_NodeJustification = 7,
  TEXTSTYLE_PROP_Flags = 8,
  TEXTSTYLE_PROP_Color = 9,
  TEXTSTYLE_PROP_CharSpacing = 10,
  TEXTSTYLE_PROP_COUNT = 11,
};

enum : int {
  TEXTSTYLE_LIST_WithLibraries = 2,
};

// Line-spacing types.
enum : int {
  TEXTSTYLE_LINESPACING_Exact = 0,
  TEXTSTYLE_LINESPACING_Automatic = 1,
  TEXTSTYLE_LINESPACING_FromLineTop = 2,
  TEXTSTYLE_LINESPACING_AtLeast = 3,
};

struct TextStyleProps {
  UInt32 font = 0;          // number in the file's font map
  double height = 0;        // UORs
  double width = 0;         // UORs
  double slant = 0;         // degrees
  double lineSpacing = 0;   // UORs
  Int32 lineSpacingType = TEXTSTYLE_LINESPACING_Exact;
  Int32 justification = 2;  // host text justification (0-24), "LB"
  Int32 nodeJustification = 2;
  UInt32 flags = 0;         // TEXTSTYLE_*
  UInt32 color = 0;
  double charSpacing = 0;
};

class DGNHOST_EXPORT DgnTextStyle {
 public:
  DgnTextStyle() = default;
  DgnTextStyle(WCharCP name, TextStyleProps const& props) : m_name(name ? name : u""), m_props(props) {}

  UInt32 GetId() const { return m_id; }
  WCharCP GetName() const { return m_name.c_str(); }
  void SetName(WCharCP name) { m_name.assign(name ? name : u""); }
  TextStyleProps& Props() { return m_props; }
  TextStyleProps const& Props() const { return m_props; }
  // The file the style was read from (null for a new style).
  DgnFileP GetFile() const { return m_file; }

  // ---- lookups (null when absent) ----
  static std::unique_ptr<DgnTextStyle> GetById(UInt32 id, DgnFileP file);
  // By name in the file, then, when asked, in the design libraries in their order.
  static std::unique_ptr<DgnTextStyle> GetByName(WCharCP name, DgnFileP file, bool searchLibraries = false);
  // The id of the named style in the file (libraries searched when asked: the id is the
  // library's); 0 when absent.
  static UInt32 GetIdByName(WCharCP name, DgnFileP file, bool searchLibraries = false);
  static bool ExistsInFile(WCharCP name, DgnFileP file);
  // The file's styles in id order.
  static std::vector<DgnTextStyle> GetAll(DgnFileP file);

  // A one-column list model of the file's style names in id order (info field 0 the id); with
  // option TEXTSTYLE_LIST_WithLibraries (2) the styles of the design libraries whose names the
  // file lacks follow (info field 0 their library id). The caller destroys it (rows included).
  static ListModel* BuildList(DgnFileP file, int options);

  // ---- the file's table ----
  // Adds the style to the file under the name (its own name when null): a style of that name is
  // replaced and keeps its id, otherwise the style gets the next id. The id, 0 on failure (null
  // file, empty name, read-only file).
  UInt32 AddToFile(DgnFileP file, WCharCP name = nullptr) const;
  static int DeleteFromFile(UInt32 id, DgnFileP file);

  // ---- the active style of the session ----
  // Makes the style with that id of the model's file active (its name into parameter 73, its
  // properties into the active text parameters) with the override flags. DGN_SUCCESS; DGN_ERROR
  // for a missing model or style (nothing changes then).
  static int SetActive(UInt32 id, DgnModelRefP model, TextStyleOverrides overrides = 0);
  // Makes the style (for example one found in a library) active as it is.
  static int SetActiveStyle(DgnTextStyle const& style, TextStyleOverrides overrides = 0);
  // No active style: parameter 73 becomes "". The active text parameters keep their values.
  static void ClearActive();
  // The active style (a copy of the working properties); null when there is none.
  static std::unique_ptr<DgnTextStyle> GetActive();
  static bool HasActive();
  static TextStyleOverrides GetActiveOverrides();
  // Changes one property of the active style (marked overridden) and the active parameter that
  // follows it. DGN_ERROR without an active style.
  static int SetActiveProps(TextStyleProps const& props, TextStyleOverrides changed);

  // ---- stored form ----
  std::vector<uint8_t> Encode() const;
  // False when the bytes are too short; props then keep their defaults.
  static bool Decode(std::vector<uint8_t> const& data, TextStyleProps& props);

 private:
  friend struct DgnTextStyleAccess;
  UInt32 m_id = 0;
  WString m_name;
  TextStyleProps m_props;
  DgnFileP m_file = nullptr;
};
