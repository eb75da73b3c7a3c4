// Text styles of design files (DgnFileTables::textStyles) and the session's active text style.
#include "host/textstyle/TextStyle.h"

#include <algorithm>
#include <cstring>

#include "host/dgn/DgnBytes.h"
#include "host/dgn/DgnStyleTable.h"
#include "host/dgn/SessionReset.h"
#include "host/dgn/mdlModelRef.h"
#include "host/font/NameListRows.h"
#include "host/listmodel/ListModel.h"
#include "host/params/ActiveParams.h"
#include "platform/rt_string.h"

// Gives the code below a way to set a style's private id and file, for which the class has no
// public setters. The result is a copy of the record, so later changes to one do not reach the
// other.
struct DgnTextStyleAccess {
  static std::unique_ptr<DgnTextStyle> FromRecord(DgnStyleRecord const& rec, DgnFileP file) {
    auto style = std::make_unique<DgnTextStyle>();
    style->m_id = rec.id;
    style->m_name = rec.name;
    style->m_file = file;
    // The result is ignored on purpose of the fallback: Decode leaves m_props at their defaults
    // when it rejects the data, so such a record still yields a style with its id and name.
    DgnTextStyle::Decode(rec.data, style->m_props);
    return style;
  }
};

namespace {

constexpr UInt16 kLayoutVersion = 1;
// Sum of the fields Encode writes: 2 + 2 + 4 up to the font, 4 * 8 for the doubles up to line
// spacing, 6 * 4 for the words up to the second reserved one, 8 for character spacing. It has to
// follow any change to that list.
constexpr size_t kLayoutBytes = 72;

// The style is held by value, so it does not depend on the file record it came from. Whether it
// counts as active is decided in HasActive, not by `has` alone.
struct ActiveState {
  bool has = false;
  DgnTextStyle style;
  TextStyleOverrides overrides = 0;
};

ActiveState& active() {
  // Built on first use, so it is ready even when reached while other static objects are being
  // initialised.
  static ActiveState state;
  return state;
}

// Leaves parameter 73 alone; ClearActive empties that itself.
void resetActive() { active() = ActiveState(); }
dgnSession::ResetHook resetHook(&resetActive);

DgnStyleRecord* findRecord(DgnFileP file, WCharCP name) {
  return file ? dgnStyles::findByName(file->Tables().textStyles, name) : nullptr;
}

DgnStyleRecord const* findRecord(DgnFileP file, UInt32 id) {
  return file ? dgnStyles::findById(file->Tables().textStyles, id) : nullptr;
}

struct LibrarySearch {
  WCharCP name;
  DgnStyleRecord const* found = nullptr;
  DgnFileP file = nullptr;
};

// Reports a match with 1 and a miss with 0. The file is kept with the record because the id and
// the style's GetFile refer to the library, not to the file the search began with.
int searchLibrary(DgnModelRefP model, WCharCP, void* arg) {
  auto* search = static_cast<LibrarySearch*>(arg);
  DgnFileP file = mdlModelRef_getDgnFile(model);
  if (DgnStyleRecord const* rec = findRecord(file, search->name)) {
    search->found = rec;
    search->file = file;
    return 1;
  }
  return 0;
}

// The enum value is the bit number: Slant is 3, so mask 0x8 gives (0x8 >> 3) & 1 = 1.
bool has(TextStyleOverrides mask, TextStyleProp prop) { return (mask >> prop) & 1u; }

// The active text parameters that follow the properties named in mask.
void applyToParams(TextStyleProps const& p, TextStyleOverrides mask) {
  // Line-spacing type, flags, colour and character spacing have no parameter here; a change to
  // them stays in the working copy.
  if (has(mask, TEXTSTYLE_PROP_Font)) ActiveParams::SetValue(p.font, ACTIVEPARAM_FONT);
  if (has(mask, TEXTSTYLE_PROP_Height)) ActiveParams::SetValue(p.height, ACTIVEPARAM_TEXTHEIGHT);
  if (has(mask, TEXTSTYLE_PROP_Width)) ActiveParams::SetValue(p.width, ACTIVEPARAM_TEXTWIDTH);
  if (has(mask, TEXTSTYLE_PROP_Slant)) ActiveParams::SetValue(p.slant, ACTIVEPARAM_TEXTSLANT);
  if (has(mask, TEXTSTYLE_PROP_LineSpacing)) ActiveParams::SetValue(p.lineSpacing, ACTIVEPARAM_LINESPACING);
  if (has(mask, TEXTSTYLE_PROP_Justification)) ActiveParams::SetValue(Int32(p.justification), ACTIVEPARAM_TEXTJUST);
  if (has(mask, TEXTSTYLE_PROP_NodeJustification))
    ActiveParams::SetValue(Int32(p.nodeJustification), ACTIVEPARAM_NODEJUST);
}

// (1 << 11) - 1 = 0x7FF, bits 0 to 10; bits above these are dropped from the stored overrides.
constexpr TextStyleOverrides kAllProps = (1u << TEXTSTYLE_PROP_COUNT) - 1;

}  // namespace

std::unique_ptr<DgnTextStyle> DgnTextStyle::GetById(UInt32 id, DgnFileP file) {
  DgnStyleRecord const* rec = findRecord(file, id);
  return rec ? DgnTextStyleAccess::FromRecord(*rec, file) : nullptr;
}

std::unique_ptr<DgnTextStyle> DgnTextStyle::GetByName(WCharCP name, DgnFileP file, bool searchLibraries) {
  if (!name || !*name) return nullptr;
  if (DgnStyleRecord const* rec = findRecord(file, name)) return DgnTextStyleAccess::FromRecord(*rec, file);
  if (!searchLibraries) return nullptr;
  LibrarySearch search{name};
  mdlDgnLib_iterate(&searchLibrary, DGNLIB_ITERATE_All, &search);
  return search.found ? DgnTextStyleAccess::FromRecord(*search.found, search.file) : nullptr;
}

// With libraries searched, the number alone does not tell whose id it is; a caller that needs to
// know uses GetByName and looks at GetFile.
UInt32 DgnTextStyle::GetIdByName(WCharCP name, DgnFileP file, bool searchLibraries) {
  std::unique_ptr<DgnTextStyle> style = GetByName(name, file, searchLibraries);
  return style ? style->GetId() : 0;
}

bool DgnTextStyle::ExistsInFile(WCharCP name, DgnFileP file) { return findRecord(file, name) != nullptr; }

std::vector<DgnTextStyle> DgnTextStyle::GetAll(DgnFileP file) {
  std::vector<DgnTextStyle> out;
  if (!file) return out;
  for (DgnStyleRecord const& rec : file->Tables().textStyles) out.push_back(*DgnTextStyleAccess::FromRecord(rec, file));
  // Makes the result independent of the table's order; BuildList takes its row order from here.
  std::sort(out.begin(), out.end(), [](DgnTextStyle const& a, DgnTextStyle const& b) { return a.GetId() < b.GetId(); });
  return out;
}

UInt32 DgnTextStyle::AddToFile(DgnFileP file, WCharCP name) const {
  // Only a null name falls back to the style's own; an empty string is taken as given and fails
  // the check below.
  WCharCP useName = name ? name : m_name.c_str();
  if (!file || !useName || !*useName || file->IsReadOnly()) return 0;
  bool changed = false;
  UInt32 id = dgnStyles::put(file->Tables().textStyles, useName, Encode(), &changed);
  // Putting an equal style again leaves the file clean. This object is const here, so its own id
  // and file stay as they were.
  if (changed) file->MarkDirty();
  return id;
}

// The active style is a separate copy, so deleting the record it came from leaves it active.
int DgnTextStyle::DeleteFromFile(UInt32 id, DgnFileP file) {
  if (!file || file->IsReadOnly()) return DGN_ERROR;
  auto& styles = file->Tables().textStyles;
  auto it = std::find_if(styles.begin(), styles.end(), [id](DgnStyleRecord const& r) { return r.id == id; });
  if (it == styles.end()) return DGN_ERROR;
  styles.erase(it);
  file->MarkDirty();
  return DGN_SUCCESS;
}

int DgnTextStyle::SetActive(UInt32 id, DgnModelRefP model, TextStyleOverrides overrides) {
  // A null model becomes a null file, in which GetById finds nothing, so the error returns before
  // session state is touched.
  DgnFileP file = model ? mdlModelRef_getDgnFile(model) : nullptr;
  std::unique_ptr<DgnTextStyle> style = GetById(id, file);
  if (!style) return DGN_ERROR;
  return SetActiveStyle(*style, overrides);
}

int DgnTextStyle::SetActiveStyle(DgnTextStyle const& style, TextStyleOverrides overrides) {
  // An empty parameter 73 means no active style, so a nameless style could not count as active.
  if (style.m_name.empty()) return DGN_ERROR;
  ActiveState& state = active();
  state.has = true;
  state.style = style;
  state.overrides = overrides & kAllProps;
  ActiveParams::SetValue(style.GetName(), ACTIVEPARAM_TEXTSTYLENAME);
  // The overrides are recorded, not used as a filter: with overrides 0x2 (height) the font, slant
  // and other parameters are set as well.
  applyToParams(style.m_props, kAllProps);
  return DGN_SUCCESS;
}

void DgnTextStyle::ClearActive() {
  resetActive();
  ActiveParams::SetValue(u"", ACTIVEPARAM_TEXTSTYLENAME);
}

std::unique_ptr<DgnTextStyle> DgnTextStyle::GetActive() {
  if (!HasActive()) return nullptr;
  // Editing this copy has no effect on the session; SetActiveProps is the way to do that.
  return std::make_unique<DgnTextStyle>(active().style);
}

bool DgnTextStyle::HasActive() {
  // Parameter 73 is the truth of "is there an active style": whoever clears it clears the style.
  WString name;
  ActiveParams::GetValue(name, ACTIVEPARAM_TEXTSTYLENAME);
  // Both halves are needed: a name put into the parameter by other code brings no style with it.
  return active().has && !name.empty();
}

TextStyleOverrides DgnTextStyle::GetActiveOverrides() { return HasActive() ? active().overrides : 0; }

// Copies just the properties whose bits are set in `changed`; other fields of props are ignored
// and may hold defaults. With Height (0x2) already overridden, changed = 0x8 and slant -30 replace
// the slant, make the overrides 0xA and set the slant parameter.
int DgnTextStyle::SetActiveProps(TextStyleProps const& props, TextStyleOverrides changed) {
  if (!HasActive()) return DGN_ERROR;
  ActiveState& state = active();
  TextStyleProps& p = state.style.m_props;
  if (has(changed, TEXTSTYLE_PROP_Font)) p.font = props.font;
  if (has(changed, TEXTSTYLE_PROP_Height)) p.height = props.height;
  if (has(changed, TEXTSTYLE_PROP_Width)) p.width = props.width;
  if (has(changed, TEXTSTYLE_PROP_Slant)) p.slant = props.slant;
  if (has(changed, TEXTSTYLE_PROP_LineSpacing)) p.lineSpacing = props.lineSpacing;
  if (has(changed, TEXTSTYLE_PROP_LineSpacingType)) p.lineSpacingType = props.lineSpacingType;
  if (has(changed, TEXTSTYLE_PROP_Justification)) p.justification = props.justification;
  if (has(changed, TEXTSTYLE_PROP_NodeJustification)) p.nodeJustification = props.nodeJustification;
  if (has(changed, TEXTSTYLE_PROP_Flags)) p.flags = props.flags;
  if (has(changed, TEXTSTYLE_PROP_Color)) p.color = props.color;
  if (has(changed, TEXTSTYLE_PROP_CharSpacing)) p.charSpacing = props.charSpacing;
  state.overrides |= changed & kAllProps;
  applyToParams(p, changed);
  return DGN_SUCCESS;
}

// Order and widths must match Decode field by field, as no tags or offsets are stored.
std::vector<uint8_t> DgnTextStyle::Encode() const {
  dgnBytes::Writer w;
  TextStyleProps const& p = m_props;
  w.put<UInt16>(kLayoutVersion);
  w.put<UInt16>(0);
  w.put<UInt32>(p.font);
  w.put<double>(p.height);
  w.put<double>(p.width);
  w.put<double>(p.slant);
  w.put<double>(p.lineSpacing);
  w.put<Int32>(p.lineSpacingType);
  w.put<Int32>(p.justification);
  w.put<Int32>(p.nodeJustification);
  w.put<UInt32>(p.flags);
  w.put<UInt32>(p.color);
  // Keeps character spacing at byte 64, a multiple of 8: the six 4-byte values fill bytes 40 to
  // 63.
  w.put<UInt32>(0);
  w.put<double>(p.charSpacing);
  return std::move(w.bytes());
}

bool DgnTextStyle::Decode(std::vector<uint8_t> const& data, TextStyleProps& props) {
  if (data.size() < kLayoutBytes) return false;
  try {
    dgnBytes::Reader r(data.data(), data.size());
    // Only version 0 is refused. Higher versions are read with the same offsets and bytes past the
    // known fields are ignored, so an extended layout has to append.
    if (r.get<UInt16>("version") < 1) return false;
    r.get<UInt16>("reserved");
    TextStyleProps p;
    p.font = r.get<UInt32>("font");
    p.height = r.get<double>("height");
    p.width = r.get<double>("width");
    p.slant = r.get<double>("slant");
    p.lineSpacing = r.get<double>("line spacing");
    p.lineSpacingType = r.get<Int32>("line-spacing type");
    p.justification = r.get<Int32>("justification");
    p.nodeJustification = r.get<Int32>("node justification");
    p.flags = r.get<UInt32>("flags");
    p.color = r.get<UInt32>("colour");
    r.get<UInt32>("reserved");
    p.charSpacing = r.get<double>("character spacing");
    // Assigned only after the last field is read, so a Damaged thrown midway leaves the caller's
    // props untouched.
    props = p;
    return true;
  } catch (dgnBytes::Damaged const&) {
    return false;
  }
}

namespace {

struct LibraryList {
  ListModelP list;
  std::vector<WString> listed;
};

// Each name added joins `listed`, so when two libraries hold the same style, the one visited first
// supplies the row and its id.
int listLibrary(DgnModelRefP model, WCharCP, void* arg) {
  auto* state = static_cast<LibraryList*>(arg);
  for (DgnTextStyle const& style : DgnTextStyle::GetAll(mdlModelRef_getDgnFile(model))) {
    bool known = std::any_of(state->listed.begin(), state->listed.end(),
                             [&](WString const& n) { return rt_wcsicmp(n.c_str(), style.GetName()) == 0; });
    if (known) continue;
    dgnNameList::addRow(state->list, style.GetName(), style.GetId());
    state->listed.push_back(WString(style.GetName()));
  }
  return 0;
}

}  // namespace

// The file's names enter `listed` before the libraries are visited, which is how they hide library
// styles of the same name. A null file gives an empty list to start from, not a null result.
ListModel* DgnTextStyle::BuildList(DgnFileP file, int options) {
  ListModelP list = mdlListModel_create(1);
  if (!list) return nullptr;
  LibraryList state{list, {}};
  for (DgnTextStyle const& style : GetAll(file)) {
    dgnNameList::addRow(list, style.GetName(), style.GetId());
    state.listed.push_back(WString(style.GetName()));
  }
  if (options & TEXTSTYLE_LIST_WithLibraries) mdlDgnLib_iterate(&listLibrary, DGNLIB_ITERATE_All, &state);
  return list;
}
