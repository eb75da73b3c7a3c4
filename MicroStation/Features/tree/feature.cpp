// feature: the feature record and tree: navigation, feature types, adding, detaching, deleting,
// copying, pasting and moving records, full dotted names, and the lookups by id and by name.
#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Features/tree/feature.h"

#include <cstdarg>
#include <cstddef>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "MicroStation/Features/tree/featureDefaults.h"
#include "MicroStation/Features/tree/featureFunc.h"
#include "MicroStation/Features/tree/featureInternal.h"
#include "MicroStation/Features/tree/featureTable.h"
#include "MicroStation/Features/symbology/qvSymbRead.h"
#include "host/dgn/mdlElmdscr.h"
#include "com/comLog.h"
#include "qvString/qvStringDynamic.h"
#include "qvString/qvStringTruncate.h"
#include "host/text/HostAlloc.h"
#include "host/text/HostConvert.h"
#include "host/text/HostStrings.h"
#include "platform/rt_convert.h"
#include "platform/rt_format.h"
#include "platform/rt_guard.h"
#include "platform/rt_string.h"
#include "qvStatus/qvStatus.h"

namespace {

using qv::kError;

int gMultiDeleteAnswer = 0;       // the remembered answer of the non-empty-group prompt
char16_t gTypeName[64];           // feature_getFeatureTypeName's text

// The provisional id after id. The readers refuse the largest id, so only a tree built in memory
// can reach it; it then stays there instead of overflowing.
int nextId(int id) { return id < std::numeric_limits<int>::max() ? id + 1 : id; }

}  // namespace

namespace featureModel {

// Turns 8-bit text of the host's code page into UTF-16; narrow goes the other way. Record names
// are stored in the 8-bit form, so wide callers convert at the edges.
std::u16string widen(const char* text) { return rt::fromLocale(text); }

std::u16string format(const char16_t* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  WString out;
  out.VSprintf(fmt, args);
  va_end(args);
  return out.str();
}

std::string narrow(std::u16string_view text) { return rt::toLocale(text); }

// Cuts the name to the field size less one byte and terminates it, so options.name stays a valid C
// string whatever the input length. The limit counts bytes, not characters. The name must not
// point into options.name itself, because memcpy needs separate ranges.
void setName(QVLIB_SYMBOLOGYDIALOG& options, std::string_view name) {
  size_t n = std::min(name.size(), sizeof(options.name) - 1);
  std::memcpy(options.name, name.data(), n);
  options.name[n] = '\0';
}

// The full dotted name in the record's own 8-bit text, or widened.
template <typename Out>
static void buildFull(Out& out, const QVLIB_SYMBOLOGYFEATURE* record, bool includeTable, bool escape,
                      bool wide) {
  // The links lead upward, from record to root, but the name is written root first, so the records
  // are collected here and walked in reverse. With escape set and the table left out, a group
  // "A.B" holding "Edge" gives "A..B.Edge": the doubled dot belongs to the name, the single one
  // separates.
  std::vector<const QVLIB_SYMBOLOGYFEATURE*> chain;
  for (auto* r = record; r; r = r->parent) chain.push_back(r);
  bool any = false;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    const QVLIB_SYMBOLOGYFEATURE* r = *it;
    // The record without a parent counts as the table. A detached record has no parent either, so
    // without includeTable its own name is left out and the result is empty.
    if (!r->parent && !includeTable) continue;
    // A record with an empty name, such as a separator, adds nothing, not even a dot; otherwise a
    // stray doubled dot would read as an escaped one.
    if (!r->options.name[0]) continue;
    size_t start = out.size();
    for (const char* c = r->options.name; *c; ++c) {
      // The cast through unsigned char keeps bytes above 127 from being sign-extended when the
      // output unit is 16 bits wide.
      out.push_back(typename Out::value_type(static_cast<unsigned char>(*c)));
      if (escape && *c == '.') out.push_back(typename Out::value_type('.'));
    }
    if (wide) {
      // Names are 8-bit text of the host's code page: widen the part just appended.
      std::string part(r->options.name);
      if (escape) {
        std::string esc;
        for (char c : part) {
          esc.push_back(c);
          if (c == '.') esc.push_back('.');
        }
        part = esc;
      }
      std::u16string w = widen(part.c_str());
      // Drops the bytes copied one by one above and puts the converted text in their place. A
      // multibyte character cannot be widened byte by byte, so the part is converted as a whole.
      out.resize(start);
      out.append(w.begin(), w.end());
    }
    out.push_back(typename Out::value_type('.'));
    any = true;
  }
  // A dot was added after each part, so the last one is surplus. The flag also keeps pop_back away
  // from an empty string when no part was written.
  if (any) out.pop_back();
}

std::u16string fullName(const QVLIB_SYMBOLOGYFEATURE* record, bool includeTable, bool escape) {
  std::u16string out;
  if (record) buildFull(out, record, includeTable, escape, true);
  if (!out.empty())
    comLog_print(true, 2, u"Adding: '%s' to string at %p/%p (%s)", out.c_str(), (void*)record,
                 (void*)out.c_str(), escape ? u"escaped" : u"plain");
  return out;
}

std::string fullNameA(const QVLIB_SYMBOLOGYFEATURE* record, bool includeTable, bool escape) {
  std::string out;
  if (record) buildFull(out, record, includeTable, escape, false);
  return out;
}

// Splits at the last separating dot and returns both halves with doubled dots reduced to one. For
// "A..B.Edge" with escape set, the name is "Edge" and the path "A.B". After that a dot inside a
// name in the path looks like a separator, so the path should not be split again as escaped text.
void split(std::u16string_view full, bool escape, std::u16string* name, std::u16string* path) {
  // Escaped pairs are blanked with two spaces in a copy of equal length, so a dot position found
  // in the copy is also right in the untouched text. In "A..B.Edge" the copy reads "A  B.Edge" and
  // the search finds index 4.
  std::u16string copy(full);
  if (escape)
    for (size_t i = 0; i + 1 < copy.size(); ++i)
      if (copy[i] == u'.' && copy[i + 1] == u'.') copy[i] = copy[i + 1] = u' ', ++i;
  auto unescape = [escape](std::u16string_view s) {
    std::u16string out;
    for (size_t i = 0; i < s.size(); ++i) {
      out.push_back(s[i]);
      if (escape && s[i] == u'.' && i + 1 < s.size() && s[i + 1] == u'.') ++i;
    }
    return out;
  };
  size_t dot = copy.rfind(u'.');
  // Without a separator the whole text is the name and the path becomes empty.
  if (dot == std::u16string::npos) {
    if (name) *name = unescape(full);
    if (path) path->clear();
  } else {
    if (name) *name = unescape(full.substr(dot + 1));
    if (path) *path = unescape(full.substr(0, dot));
  }
}

// The block is zeroed, so links start as null and ids as 0. The result is null when memory runs
// out. Records are released with dlmSystem_mdlFree, as freeSubtree does.
QVLIB_SYMBOLOGYFEATURE* newRecord(uint32_t flags) {
  auto* r = static_cast<QVLIB_SYMBOLOGYFEATURE*>(dlmSystem_mdlCalloc(1, sizeof(QVLIB_SYMBOLOGYFEATURE)));
  if (r) r->flags = flags;
  return r;
}

FEATURE_FREE_LISTENER freeListener = nullptr;
FEATURE_CHANGE_LISTENER changeListener = nullptr;

// Counts changes to options and structure, so a reader can keep a derived result for as long as
// the number it noted is unchanged. looseRecordWrites is a depth and not a flag, which lets
// LooseRecordWrites scopes nest.
uint64_t optionsRevision = 0;
int looseRecordWrites = 0;

// The count goes up when the writer ends, after the writes made during its life. While a
// LooseRecordWrites scope is open the count stays put, so results cached for other records remain
// valid.
OptionsWriter::~OptionsWriter() {
  if (looseRecordWrites == 0) ++optionsRevision;
}
LooseRecordWrites::LooseRecordWrites() { ++looseRecordWrites; }
LooseRecordWrites::~LooseRecordWrites() { --looseRecordWrites; }

// Must be called before links are altered: the listener then still sees the old, consistent tree.
// Detaching and pasting both call it ahead of their first link change.
void structureChanging() {
  ++optionsRevision;
  if (changeListener) changeListener();
}

// Does not unlink the record from its parent or siblings; a record still in a tree must be
// detached first or its neighbours keep pointers to freed memory. The recursion goes one level
// deeper per tree level, while siblings are handled by the loop.
void freeSubtree(QVLIB_SYMBOLOGYFEATURE* record) {
  // Children before their parent, iteratively over the child chains.
  QVLIB_SYMBOLOGYFEATURE* child = record->firstChild;
  while (child) {
    // The next link is read before the child is freed, since it lives in the child's own memory.
    QVLIB_SYMBOLOGYFEATURE* next = child->next;
    freeSubtree(child);
    child = next;
  }
  ++optionsRevision;
  // The listener runs while the record itself is still readable, but its children are already
  // gone, so firstChild must not be followed from there.
  if (freeListener) freeListener(record);
  dlmSystem_mdlFree(record);
}

// Climbs from the record through its parents. A record counts as part of its own subtree, and a
// null record gives false.
bool isInSubtree(const QVLIB_SYMBOLOGYFEATURE* record, const QVLIB_SYMBOLOGYFEATURE* top) {
  for (auto* r = record; r; r = r->parent)
    if (r == top) return true;
  return false;
}

}  // namespace featureModel

using namespace featureModel;

static int typeFromWords(QVLIB_SYMBOLOGYDIALOG* options, std::u16string const& t);

extern "C" {

// --- navigation and tests -------------------------------------------------------------------------

QV_EXPORT QVLIB_SYMBOLOGYFEATURE* feature_getFirstSibling(QVLIB_SYMBOLOGYFEATURE* record) {
  if (!record) return nullptr;
  while (record->prev) record = record->prev;
  return record;
}

QV_EXPORT QVLIB_SYMBOLOGYFEATURE* feature_getLastSibling(QVLIB_SYMBOLOGYFEATURE* record) {
  if (!record) return nullptr;
  while (record->next) record = record->next;
  return record;
}

// Goes to the end of the sibling chain, then down into that record's children, and repeats until
// there are none. The search starts with the record's own siblings: from A in the chain A, B,
// where B holds C and D, the result is D, the last record in depth-first order.
QV_EXPORT QVLIB_SYMBOLOGYFEATURE* feature_getLastChild(QVLIB_SYMBOLOGYFEATURE* record) {
  if (!record) return nullptr;
  for (;;) {
    record = feature_getLastSibling(record);
    if (!record->firstChild) return record;
    record = record->firstChild;
  }
}

QV_EXPORT QVLIB_SYMBOLOGYFEATURE* feature_getTopParent(QVLIB_SYMBOLOGYFEATURE* record) {
  if (!record) return nullptr;
  while (record->parent) record = record->parent;
  return record;
}

QV_EXPORT bool feature_isGroup(const QVLIB_SYMBOLOGYFEATURE* record) {
  return record && (record->flags & FEATURE_FLAG_Group);
}

QV_EXPORT bool feature_isHidden(const QVLIB_SYMBOLOGYFEATURE* record) {
  return record && (record->flags & FEATURE_FLAG_AnyHidden);
}

// The dropdown flag counts only on a group; on a plain feature it is ignored.
QV_EXPORT bool feature_isDropdown(const QVLIB_SYMBOLOGYFEATURE* record) {
  return record && (record->flags & FEATURE_FLAG_Dropdown) && (record->flags & FEATURE_FLAG_Group);
}

// --- feature types --------------------------------------------------------------------------------

}  // extern "C"

// The feature type of a host element type with the shapes-as-linear choice given.
static int typeOfHostType(int elementType, bool isOpen, bool shapesAsLinear) {
  switch (elementType) {
    case MSELM_TYPE_CellLibraryHeader: case MSELM_TYPE_CellHeader: case MSELM_TYPE_SharedCellDefinition:
    case MSELM_TYPE_SharedCell:
      return FEATURE_TYPE_Cell;
    case MSELM_TYPE_Line: case MSELM_TYPE_LineString: case MSELM_TYPE_Curve: case MSELM_TYPE_ComplexChain:
    case MSELM_TYPE_Conic: case MSELM_TYPE_Arc:
      return FEATURE_TYPE_Linear;
    case MSELM_TYPE_TextNode: case MSELM_TYPE_Text: case MSELM_TYPE_Tag: return FEATURE_TYPE_Text;
    case MSELM_TYPE_Surface: case MSELM_TYPE_Solid: case MSELM_TYPE_Cone: case MSELM_TYPE_BsplineSurface:
    case MSELM_TYPE_MeshHeader: case MSELM_TYPE_ExtendedElement:
      return FEATURE_TYPE_3DObject;
    case MSELM_TYPE_Dimension: return FEATURE_TYPE_Dimension;
    case MSELM_TYPE_BsplineCurve:
      // An open B-spline curve is linear. A closed one falls through to the shapes and so also
      // follows the shapes-as-linear choice.
      if (isOpen) return FEATURE_TYPE_Linear;
      [[fallthrough]];
    case MSELM_TYPE_Shape: case MSELM_TYPE_ComplexShape: case MSELM_TYPE_Ellipse:
      return shapesAsLinear ? FEATURE_TYPE_Linear : FEATURE_TYPE_Shape;
    default: return FEATURE_TYPE_Unknown;
  }
}

extern "C" {

// Takes the shapes-as-linear choice from the global settings, so the same element can change type
// when the setting changes. feature_allowElmTypeByFeatureType takes that choice as an argument
// instead.
QV_EXPORT int feature_getFeatureType(int elementType, bool isOpen) {
  return typeOfHostType(elementType, isOpen, gSettings.config.bCheckShapesaslinear);
}

// The id list ends at its first zero; entries behind it are ignored, and asking for id 0 gives
// false.
static bool hasLinkage(const QVLIB_ELEMENTSYMBOLOGY& s, uint32_t id) {
  for (uint32_t l : s.linkageIds) {
    if (l == 0) break;
    if (l == id) return true;
  }
  return false;
}

// Starts from the element type and refines it with cell name, flags, linkages, fill and pattern.
// Unlike feature_getFeatureTypeByRead it looks at the fill and at the note and region flags, so
// the two can give different types for the same symbology.
QV_EXPORT int feature_getFeatureTypeBySym(const QVLIB_ELEMENTSYMBOLOGY* s) {
  if (!s) return FEATURE_TYPE_Unknown;
  int type = feature_getFeatureType(s->elementType, s->isOpen != 0);
  bool patterns = gSettings.config.bCheckPatterns;
  int et = s->elementType;
  if (type == FEATURE_TYPE_Cell) {
    // A cell without a name can only become a note in this step. The 3D and hatch tests apply to
    // named cells, with 3D tested first.
    if (!s->cellName[0]) {
      if ((s->cellFlags & QVSYMB_CELL_NOTE) || hasLinkage(*s, 22062)) type = FEATURE_TYPE_Note;
    } else if ((s->cellFlags & QVSYMB_CELL_3D) || !std::strcmp(s->cellName, "Smart Solid") ||
               !std::strcmp(s->cellName, "Smart Surface")) {
      type = FEATURE_TYPE_3DObject;
    } else if (patterns && (!std::strcmp(s->cellName, "DWG Hatch") ||
                            (s->cellFlags & QVSYMB_CELL_ASSOC_REGION)) &&
               hasLinkage(*s, 22232)) {
      type = FEATURE_TYPE_Hatch;
    }
  } else if (!(et == 6 || et == 14 || et == 15 || et == 27)) {
    // For element types outside the four listed, fill and pattern have no say and the type from
    // the element alone stands.
    return type;
  }
  // The order decides: fill is applied first and the pattern last, so the pattern wins. Element
  // type 6 with fill 1 and a pattern becomes Hatch while patterns are checked, and Shape when they
  // are not. Cells pass through here too, so a cell typed above as a note or 3D object can still
  // be changed.
  if (s->filled == 1) type = FEATURE_TYPE_Shape;
  if (patterns && s->hasPattern) type = FEATURE_TYPE_Hatch;
  return type;
}

// Classifies symbology as read from an element. The fill is not considered, a note is recognised
// by its linkage alone, and each case returns at once, so a later test cannot override an earlier
// one.
QV_EXPORT int feature_getFeatureTypeByRead(const QVLIB_ELEMENTSYMBOLOGY* s) {
  if (!s) return FEATURE_TYPE_Unknown;
  int type = feature_getFeatureType(s->elementType, s->isOpen != 0);
  bool patterns = gSettings.config.bCheckPatterns;
  int et = s->elementType;
  if (et == 2) {
    if (!s->cellName[0]) return hasLinkage(*s, 22062) ? int(FEATURE_TYPE_Note) : type;
    // Tested before the pattern setting, so a 3D cell keeps its type whether patterns are checked
    // or not.
    if ((s->cellFlags & QVSYMB_CELL_3D) || !std::strcmp(s->cellName, "Smart Solid") ||
        !std::strcmp(s->cellName, "Smart Surface"))
      return int(FEATURE_TYPE_3DObject);
    if (!patterns) return type;
    // For this cell name the linkage alone decides and hasPattern is not consulted; other named
    // cells depend on hasPattern.
    if (!std::strcmp(s->cellName, "DWG Hatch")) return hasLinkage(*s, 22232) ? int(FEATURE_TYPE_Hatch) : type;
    return s->hasPattern ? int(FEATURE_TYPE_Hatch) : type;
  }
  // Element type 27 qualifies only when closed, while the three other types qualify regardless of
  // isOpen.
  if ((et == 6 || et == 14 || et == 15 || (et == 27 && !s->isOpen)) && patterns && s->hasPattern)
    return int(FEATURE_TYPE_Hatch);
  return type;
}

QV_EXPORT int feature_getFeatureTypeByElm(MSElementDescrP descr, UInt32 filePos, DgnModelRefP model) {
  if (!descr) return FEATURE_TYPE_Unknown;
  return rt::guarded<int>(FEATURE_TYPE_Unknown, [&]() -> int {
    auto s = std::make_unique<QVLIB_ELEMENTSYMBOLOGY>();
    // A nonzero status means the symbology could not be read; the type is then Unknown and the
    // block is not examined. The unique_ptr frees it on each way out.
    if (qvSymb_readFromElement(descr, &descr->el, filePos, model, s.get()) != 0) return FEATURE_TYPE_Unknown;
    return feature_getFeatureTypeByRead(s.get());
  });
}

// The type found is written to options->featureType; the return value is 0 in each case and tells
// nothing about it. With a null argument nothing is written.
QV_EXPORT int feature_getFeatureTypeByName(QVLIB_SYMBOLOGYDIALOG* options, const char* text) {
  if (!options || !text) return 0;
  return rt::guarded<int>(0, [&] { return typeFromWords(options, widen(text)); });
}

}  // extern "C"

static int typeFromWords(QVLIB_SYMBOLOGYDIALOG* options, std::u16string const& t) {
  // Looks for the word at each position, ignoring case, so it also matches inside longer words:
  // "context" contains "text". The bound i + n keeps the comparison within the text.
  auto has = [&](const char16_t* word) {
    size_t n = rt_wcslen(word);
    for (size_t i = 0; i + n <= t.size(); ++i)
      if (rt_wcsnicmp(t.c_str() + i, word, n) == 0) return true;
    return false;
  };
  struct Rule {
    int type;
    std::initializer_list<const char16_t*> words;
  };
  // The order is a priority, because the first rule that hits ends the search: "Text Note" gives
  // Text, since that rule stands before the one for notes. A new rule must be placed with this in
  // mind.
  static const Rule rules[] = {
      {FEATURE_TYPE_Cell, {u"Cell"}},
      {FEATURE_TYPE_Shape, {u"Shape", u"Ellipse"}},
      {FEATURE_TYPE_Text, {u"Text", u"Tag"}},
      {FEATURE_TYPE_Dimension, {u"Dimension"}},
      {FEATURE_TYPE_Hatch, {u"Hatch", u"Cross Hatch", u"Area Pattern", u"Linear Pattern"}},
      {FEATURE_TYPE_Note, {u"Leader", u"Note"}},
      {FEATURE_TYPE_3DObject, {u"Solid", u"3D Object", u"Conic", u"Cone", u"Surface", u"BSpline Surface", u"Mesh"}},
      {FEATURE_TYPE_Any, {u"Any Element", u"All Elements"}},
  };
  // Linear is the answer when no word matches, which includes empty text.
  options->featureType = FEATURE_TYPE_Linear;
  for (auto const& rule : rules) {
    bool hit = false;
    for (auto* w : rule.words) hit = hit || has(w);
    if (hit) {
      options->featureType = rule.type;
      break;
    }
  }
  return 0;
}

extern "C" {

// Returns a shared buffer that the next call overwrites, so a caller needing two names at once
// must copy the first. Numbers outside the table give "Unknown".
QV_EXPORT WCharCP feature_getFeatureTypeName(int featureType) {
  static const char16_t* const names[FEATURE_TYPE_Count] = {
      u"Cell", u"Linear", u"Shape", u"Text", u"Unknown", u"Unknown",
      u"Dimension", u"Note", u"Hatch", u"3D Object", u"Any Element"};
  const char16_t* name = featureType >= 0 && featureType < FEATURE_TYPE_Count ? names[featureType] : u"Unknown";
  rt_wcsncpy(gTypeName, name, 63);
  gTypeName[63] = u'\0';
  return gTypeName;
}

// The order of a and b matters for hatches: Hatch as a accepts linear or shape as b, but not the
// other way round. The note rule works both ways, with the linear, shape, text and dimension types
// 1, 2, 3 and 6.
QV_EXPORT bool feature_typesAreCompatible(int a, int b, bool shapesAsLinear) {
  auto noteMate = [](int t) { return t == 1 || t == 2 || t == 3 || t == 6; };
  return a == b || a == FEATURE_TYPE_Any || b == FEATURE_TYPE_Any ||
         (a == FEATURE_TYPE_Note && noteMate(b)) || (b == FEATURE_TYPE_Note && noteMate(a)) ||
         (shapesAsLinear && ((a == 1 && b == 2) || (a == 2 && b == 1))) ||
         (a == FEATURE_TYPE_Hatch && (b == 1 || b == 2));
}

QV_EXPORT bool feature_allowElmTypeByFeatureType(int elementType, int featureType, bool isOpen, bool shapesAsLinear) {
  int t = typeOfHostType(elementType, isOpen, shapesAsLinear);
  // A cell header may turn out to be a note, hatch or 3D object (7, 8 and 9) once its name and
  // linkages are read, as the functions above do. The element type alone cannot tell, so such
  // features let it through here.
  return t == featureType || featureType == FEATURE_TYPE_Any ||
         (elementType == MSELM_TYPE_CellHeader && (featureType == 7 || featureType == 8 || featureType == 9)) ||
         feature_typesAreCompatible(t, featureType, shapesAsLinear);
}

// Bit n stands for feature type n. Shape is 2 and Linear is 1, so a shape with shapesAsLinear
// gives 4 | 2 = 6. The value for any element has bits 0 to 10 set except bit 5.
QV_EXPORT uint32_t feature_buildFeatureTypeMask(int featureType, bool shapesAsLinear) {
  if (featureType == FEATURE_TYPE_Any) return 0x7df;
  // A shift by a negative count or by 32 and more is undefined for a 32-bit value, so such types
  // give an empty mask.
  if (featureType < 0 || featureType > 31) return 0;
  uint32_t mask = 1u << featureType;
  if (featureType == FEATURE_TYPE_Shape && shapesAsLinear) mask |= 1u << FEATURE_TYPE_Linear;
  return mask;
}

// A null table counts as empty, just like one holding only zeros.
QV_EXPORT bool featureTypeMask_isEmpty(const int32_t* table) {
  if (!table) return true;
  for (int i = 0; i < QVSYMB_ALLOWED_TYPES; ++i)
    if (table[i]) return false;
  return true;
}

QV_EXPORT int feature_setElmTypeMask(QVLIB_SYMBOLOGYDIALOG* options) {
  if (options) {
    int t = options->symbology.elementType;
    // Types outside 0 to 110 are not used as an index and leave the table alone. The revision is
    // raised in that case as well.
    if (t >= 0 && t <= 110) options->switches.allowedElementTypes[t] = 1;
    feature_optionsChanged();
  }
  return 0;
}

// --- structure -------------------------------------------------------------------------------------

QV_EXPORT QVLIB_SYMBOLOGYFEATURE* feature_addNew(QVLIB_SYMBOLOGYFEATURE* tree, const QVLIB_SYMBOLOGYDIALOG* options,
                                       int parentId, uint32_t flags) {
  if (!tree) return nullptr;
  // Both -1 and an id that is not found fall back to the tree record, so an unknown parent does
  // not fail the call: the feature is placed relative to the tree record instead.
  QVLIB_SYMBOLOGYFEATURE* parent = parentId == -1 ? nullptr : feature_getById(tree, parentId);
  return feature_addNewExt(tree, options, parent ? parent : tree, FEATURE_ADD_After, flags);
}

QV_EXPORT QVLIB_SYMBOLOGYFEATURE* feature_addNewUnderFeature(QVLIB_SYMBOLOGYFEATURE* tree,
                                                   const QVLIB_SYMBOLOGYDIALOG* options,
                                                   QVLIB_SYMBOLOGYFEATURE* parent, uint32_t flags) {
  return feature_addNewExt(tree, options, parent, FEATURE_ADD_After, flags);
}

}  // extern "C"

namespace {

// Links R (its id given for the case without a relative) into the tree as a new feature is
// linked, and names it when it has no name of its own.
void placeNew(QVLIB_SYMBOLOGYFEATURE* tree, QVLIB_SYMBOLOGYFEATURE* r, QVLIB_SYMBOLOGYFEATURE* relative, int mode) {
  // With neither a relative nor a tree there is nothing to link to; the record then stays on its
  // own with the id it was given.
  if (!relative) relative = tree;
  if (relative) {
    if (mode == FEATURE_ADD_After) {
      if (feature_isGroup(relative) && relative->firstChild) {
        // Provisional id: one past the last record in depth-first order of the whole tree.
        QVLIB_SYMBOLOGYFEATURE* last = tree ? tree : relative;
        // Prefers the next sibling to the first child, so it runs to the end of a chain before
        // going down. If the root has children 1 and 2, and 2 holds 3 and 4, the path is 1, 2, 3,
        // 4 and the new id is 5.
        for (;;) {
          if (last->next) last = last->next;
          else if (last->firstChild) last = last->firstChild;
          else break;
        }
        r->id = nextId(last->id);
      } else {
        // This id may already belong to the record that follows, and the paste below does not
        // renumber. Ids are dependable again only after the list has been numbered anew.
        r->id = nextId(relative->id);
      }
      feature_pasteChainByFeature(tree ? tree : relative, r, relative, FEATURE_PASTE_After, false);
    } else {
      // Placing before the relative renumbers the list at once, so no provisional id is worked out
      // here.
      feature_pasteChainByFeature(tree ? tree : relative, r, relative, FEATURE_PASTE_Before, true);
    }
  }
  // Separators keep their empty name.
  bool separator = r->options.featureType == FEATURE_TYPE_Separator;
  // The auto-name flag makes the name be built again even if the record has one; otherwise only an
  // empty name is filled in.
  if (!separator && (!r->options.name[0] || (r->flags & FEATURE_FLAG_AutoName))) {
    if (feature_isGroup(r)) {
      setName(r->options, "Untitled Group");
    } else {
      char name[sizeof r->options.name] = {};
      featureDefaults_getNameA(r, name, false);
      setName(r->options, name);
    }
  }
}

}  // namespace

extern "C" {

QV_EXPORT QVLIB_SYMBOLOGYFEATURE* feature_addNewExt(QVLIB_SYMBOLOGYFEATURE* tree, const QVLIB_SYMBOLOGYDIALOG* options,
                                          QVLIB_SYMBOLOGYFEATURE* relative, int mode, uint32_t flags) {
  return rt::guarded<QVLIB_SYMBOLOGYFEATURE*>(nullptr, [&]() -> QVLIB_SYMBOLOGYFEATURE* {
    // With options given the block is copied whole: only the links and the trailing fields are
    // cleared, not the 27 KB the copy overwrites.
    QVLIB_SYMBOLOGYFEATURE* r = options ? static_cast<QVLIB_SYMBOLOGYFEATURE*>(dlmSystem_mdlMalloc(sizeof *r))
                                        : newRecord(flags);
    if (!r) return nullptr;
    if (options) {
      // Clears just the part ahead of options. The memory comes from malloc, so a field added
      // behind options must be set by hand below, like parentId and reserved, or it would hold
      // garbage.
      std::memset(r, 0, offsetof(QVLIB_SYMBOLOGYFEATURE, options));
      std::memcpy(&r->options, options, sizeof r->options);
      r->flags = flags;
      r->parentId = 0;
      r->reserved = 0;
    }
    r->id = relative ? nextId(relative->id) : 1;
    // The type and defaults are set before placeNew, which reads the feature type and name to
    // decide on naming.
    if (!options) {
      r->options.featureType = FEATURE_TYPE_Linear;
      feature_setDefaultOptions(r, false, true, true, true, true, true);
    }
    placeNew(tree, r, relative, mode);
    return r;
  });
}

// Links the caller's own record instead of copying it and returns the same pointer. The record
// must not be linked anywhere, because its links are wiped without mending its neighbours. It must
// also come from the allocator that matches dlmSystem_mdlFree, since freeSubtree releases it with
// the tree.
QV_EXPORT QVLIB_SYMBOLOGYFEATURE* feature_adoptExt(QVLIB_SYMBOLOGYFEATURE* tree, QVLIB_SYMBOLOGYFEATURE* record,
                                         QVLIB_SYMBOLOGYFEATURE* relative, int mode) {
  if (!record) return nullptr;
  return rt::guarded<QVLIB_SYMBOLOGYFEATURE*>(nullptr, [&]() -> QVLIB_SYMBOLOGYFEATURE* {
    std::memset(record, 0, offsetof(QVLIB_SYMBOLOGYFEATURE, options));
    record->parentId = 0;
    record->reserved = 0;
    record->id = relative ? nextId(relative->id) : 1;
    placeNew(tree, record, relative, mode);
    return record;
  });
}

// Takes the record out with its children still attached; nothing is freed. Its id and parentId
// keep their old values.
QV_EXPORT int feature_detachFeature(QVLIB_SYMBOLOGYFEATURE* record) {
  if (!record) return kError;
  structureChanging();
  // Only the first child is known to the parent, so this link changes just for that record. It
  // becomes null when the record was the sole child.
  if (record->parent && record->parent->firstChild == record) record->parent->firstChild = record->next;
  if (record->prev) record->prev->next = record->next;
  if (record->next) record->next->prev = record->prev;
  // Clearing the links matters for a later paste: feature_pasteChainByFeature gathers the siblings
  // of what it is given, and stale links would drag the old neighbours along.
  record->next = record->prev = record->parent = nullptr;
  return 0;
}

QV_EXPORT int feature_deleteById(QVLIB_SYMBOLOGYFEATURE* tree, int id) {
  if (id == -1) return kError;
  QVLIB_SYMBOLOGYFEATURE* r = feature_getById(tree, id);
  return r ? featureFunc_delete(r, 0) : kError;
}

// The result is a new list named after the record, owned by the caller and released with
// featureTable_destroyList. Siblings of the record are not copied.
QV_EXPORT QVLIB_SYMBOLOGYFEATURE* feature_copyChain(const QVLIB_SYMBOLOGYFEATURE* record) {
  if (!record) return nullptr;
  return rt::guarded<QVLIB_SYMBOLOGYFEATURE*>(nullptr, [&]() -> QVLIB_SYMBOLOGYFEATURE* {
    std::u16string name = widen(record->options.name);
    QVLIB_SYMBOLOGYFEATURE* root = featureTable_createList(name.c_str());
    if (!root) return nullptr;
    // The record, then its subtree in depth-first order; each copy under the copy of its parent.
    bool ok = featureFunc_copyFeature(const_cast<QVLIB_SYMBOLOGYFEATURE*>(record), root) == 0;
    // The walk returns null when it ran to the end and otherwise the record where the callback
    // stopped it, so a non-null result here means that a copy failed. The half-built list is then
    // destroyed.
    if (ok && feature_isGroup(record) && record->firstChild)
      ok = featureTable_modifyFeatureList(record->firstChild, (FeatureCallback)featureFunc_copyFeature, root) ==
           nullptr;
    if (!ok) {
      featureTable_destroyList(&root);
      return nullptr;
    }
    return root;
  });
}

// Copies the record, the siblings after it and their subtrees. The source is changed on the way:
// its ids are renumbered and the top records get parent id 0, also when the copy fails later. Ids
// of the source noted before the call no longer hold.
QV_EXPORT QVLIB_SYMBOLOGYFEATURE* feature_copyChainWithSiblings(QVLIB_SYMBOLOGYFEATURE* record) {
  if (!record) return nullptr;
  return rt::guarded<QVLIB_SYMBOLOGYFEATURE*>(nullptr, [&]() -> QVLIB_SYMBOLOGYFEATURE* {
    // Number the sources 1, 2, ... in depth-first order. The records of the top chain go under
    // the new root (parent id 0), whatever their own parent's id is.
    int counter = 0;
    featureTable_modifyFeatureList(record, (FeatureCallback)featureFunc_addId, &counter);
    for (auto* r = record; r; r = r->next) r->parentId = 0;
    std::u16string name = widen(record->options.name);
    QVLIB_SYMBOLOGYFEATURE* root = featureTable_createList(name.c_str());
    if (!root) return nullptr;
    // The null is kept in a typed variable so that it is passed on as a record pointer.
    QVLIB_SYMBOLOGYFEATURE* none = nullptr;
    if (featureTable_modifyFeatureListV((FeatureCallbackV)featureFunc_copyFeatureBetweenTables, record, root,
                                        none, FEATURE_ADD_After)) {
      featureTable_destroyList(&root);
      return nullptr;
    }
    featureTable_addListIds(root);
    return root;
  });
}

// Links the whole sibling chain that holds the given record, from its first to its last member, so
// a single record must be detached beforehand. A null target appends to the tree's own chain; a
// group takes the chain as children, unless the beside flag is set; otherwise it goes next to the
// target. A null chain is success, a null tree an error.
QV_EXPORT int feature_pasteChainByFeature(QVLIB_SYMBOLOGYFEATURE* tree, QVLIB_SYMBOLOGYFEATURE* chain,
                                QVLIB_SYMBOLOGYFEATURE* target, int pasteFlags, bool renumber) {
  if (!tree) return kError;
  if (!chain) return 0;
  structureChanging();
  QVLIB_SYMBOLOGYFEATURE* first = feature_getFirstSibling(chain);
  QVLIB_SYMBOLOGYFEATURE* last = feature_getLastSibling(chain);
  // Runs before the chain is linked in, while it still ends in null, so the loop touches the
  // pasted records alone. parentId is written only when the chain goes into a group.
  auto setParent = [&](QVLIB_SYMBOLOGYFEATURE* parent, bool setIds) {
    for (auto* r = first; r; r = r->next) {
      r->parent = parent;
      if (setIds) r->parentId = parent->id;
    }
  };
  // The anchor's old next link is read before it is replaced. Putting B after A in the chain A, C
  // sets B to C, C back to B, A to B and B back to A; setting A first would lose C.
  auto linkAfter = [&](QVLIB_SYMBOLOGYFEATURE* anchor) {
    last->next = anchor->next;
    if (anchor->next) anchor->next->prev = last;
    anchor->next = first;
    first->prev = anchor;
  };
  if (!target) {
    QVLIB_SYMBOLOGYFEATURE* end = feature_getLastSibling(tree);
    setParent(end->parent, false);
    linkAfter(end);
  } else if (!feature_isGroup(target) || (pasteFlags & FEATURE_PASTE_Beside)) {
    setParent(target->parent, false);
    if (pasteFlags & FEATURE_PASTE_Before) {
      // When the target was the first child, the parent must now point to the pasted chain. At the
      // top level there is no parent, and the chain simply becomes the new head of the list.
      first->prev = target->prev;
      if (target->prev) target->prev->next = first;
      else if (target->parent) target->parent->firstChild = first;
      last->next = target;
      target->prev = last;
    } else {
      linkAfter(target);
    }
  } else {
    setParent(target, true);
    if (!target->firstChild) {
      target->firstChild = first;
    } else if (pasteFlags & FEATURE_PASTE_Before) {
      // The old first child is hooked behind the chain before firstChild is replaced, or the
      // existing children would be lost.
      last->next = target->firstChild;
      target->firstChild->prev = last;
      target->firstChild = first;
    } else {
      linkAfter(feature_getLastSibling(target->firstChild));
    }
  }
  // The head is looked up again because a paste before the tree record puts other records ahead of
  // it, and numbering must start with those.
  if (renumber) featureTable_addListIds(feature_getFirstSibling(tree));
  return 0;
}

// An id that is not found acts like -1: the target is null and the chain goes to the end of the
// tree's top chain.
QV_EXPORT int feature_pasteChainById(QVLIB_SYMBOLOGYFEATURE* tree, QVLIB_SYMBOLOGYFEATURE* chain, int targetId,
                           int pasteFlags, bool renumber) {
  QVLIB_SYMBOLOGYFEATURE* target = targetId == -1 ? nullptr : feature_getById(tree, targetId);
  return feature_pasteChainByFeature(tree, chain, target, pasteFlags, renumber);
}

QV_EXPORT int feature_moveFeature(QVLIB_SYMBOLOGYFEATURE* tree, QVLIB_SYMBOLOGYFEATURE* record,
                        QVLIB_SYMBOLOGYFEATURE* target, int pasteFlags) {
  // A record cannot move into its own subtree: the chain would hang from itself.
  if (!tree || !record || !target || record == target || isInSubtree(target, record)) return kError;
  QVLIB_SYMBOLOGYFEATURE* head = feature_getFirstSibling(tree);
  // The head has to stay in the list once the record is gone. If the record was the head, its next
  // sibling takes over, or the target when there is none. This must happen before detaching, which
  // clears record->next.
  if (head == record) head = record->next ? record->next : target;
  // Detaching comes first so that the paste moves this record and its children without its
  // siblings. The arguments were checked earlier, so the record is not left hanging by a refused
  // call.
  feature_detachFeature(record);
  return feature_pasteChainByFeature(head, record, target, pasteFlags, true);
}

// Getter and setter in one: with set the value is stored and 0 returned; without it the value
// argument is ignored and the stored answer comes back.
QV_EXPORT int feature_promptMultiDeleteFlag(int value, bool set) {
  if (set) {
    gMultiDeleteAnswer = value;
    return 0;
  }
  return gMultiDeleteAnswer;
}

// --- names -----------------------------------------------------------------------------------------

QV_EXPORT int feature_buildFullPathNameN(WCharP buffer, const QVLIB_SYMBOLOGYFEATURE* record, bool includeTable,
                               bool escapeDots, size_t size) {
  if (!buffer || !record || size == 0) return kError;
  return rt::guarded<int>(kError, [&] {
    std::u16string full = fullName(record, includeTable, escapeDots);
    // The size counts 16-bit units including the terminator, so a size of 10 takes names of up to
    // 9 units as they are. Longer ones are first shortened at a dot with "..." as filler.
    if (full.size() < size) {
      rt_wcscpy(buffer, full.c_str());
    } else if (qvStringTruncate_atSeparator(buffer, full.c_str(), u"...", u'.', size, nullptr, 0, 1) < 0) {
      // Fallback when shortening at a separator fails: the start of the name is kept, cut at size
      // - 1, and terminated by hand.
      rt_wcsncpy(buffer, full.c_str(), size - 1);
      buffer[size - 1] = u'\0';
    }
    return 0;
  });
}

QV_EXPORT int feature_buildFullPathName(WCharP buffer, const QVLIB_SYMBOLOGYFEATURE* record, bool includeTable,
                              bool escapeDots) {
  // No size is passed in, so the caller's buffer must hold FEATURE_FULLNAME_MAX + 1 units.
  return feature_buildFullPathNameN(buffer, record, includeTable, escapeDots, FEATURE_FULLNAME_MAX + 1);
}

QV_EXPORT int feature_buildFullPathNameAN(char* buffer, const QVLIB_SYMBOLOGYFEATURE* record, bool includeTable,
                                bool escapeDots, size_t size) {
  if (!buffer || !record || size == 0) return kError;
  return rt::guarded<int>(kError, [&] {
    std::string full = fullNameA(record, includeTable, escapeDots);
    // Same rule as in the wide form, but counted in bytes of the host's code page.
    if (full.size() < size) {
      std::memcpy(buffer, full.c_str(), full.size() + 1);
    } else if (qvStringTruncate_atSeparatorA(buffer, full.c_str(), "...", '.', size, nullptr, 0, 1) < 0) {
      std::memcpy(buffer, full.c_str(), size - 1);
      buffer[size - 1] = '\0';
    }
    return 0;
  });
}

QV_EXPORT int feature_buildFullPathNameA(char* buffer, const QVLIB_SYMBOLOGYFEATURE* record, bool includeTable,
                               bool escapeDots) {
  return feature_buildFullPathNameAN(buffer, record, includeTable, escapeDots, FEATURE_FULLNAME_MAX + 1);
}

// Suits names of unknown length: the name goes to a dynamic string whole, without the shortening
// of the fixed-buffer forms.
QV_EXPORT int feature_buildFullPathNameExt(WCharP* out, const QVLIB_SYMBOLOGYFEATURE* record, bool includeTable,
                                 bool escapeDots) {
  if (!out || !record) return kError;
  return rt::guarded<int>(kError, [&] {
    return qvStringDynamic_add(out, fullName(record, includeTable, escapeDots).c_str());
  });
}

QV_EXPORT int feature_buildFullPathNameAExt(char** out, const QVLIB_SYMBOLOGYFEATURE* record, bool includeTable,
                                  bool escapeDots) {
  if (!out || !record) return kError;
  return rt::guarded<int>(kError, [&] {
    std::string full = fullNameA(record, includeTable, escapeDots);
    // An empty name arises, for instance, for the table record when the table is left out. A
    // string that exists already is then left as it is; for a null one an add of zero characters
    // is made, and a negative result becomes kError.
    if (full.empty()) return *out ? 0 : qvStringDynamic_addAN(out, "", 0) < 0 ? kError : 0;
    return qvStringDynamic_addA(out, full.c_str());
  });
}

QV_EXPORT int feature_buildNameAndPath(WCharP* out, WCharCP name, WCharCP path, bool escapeDots) {
  if (!out || !name || !path) return kError;
  return rt::guarded<int>(kError, [&] {
    std::u16string result(path);
    // Adds the separator unless the path already ends in one. An empty path also gets it, so the
    // name "Edge" alone becomes ".Edge".
    if (result.empty() || result.back() != u'.') result.push_back(u'.');
    std::u16string n(name);
    // Only the name is escaped here; the path is taken as it comes, so its own dots must already
    // be in the wanted form.
    if (escapeDots && n.find(u'.') != std::u16string::npos) {
      std::u16string esc;
      for (char16_t c : n) {
        esc.push_back(c);
        if (c == u'.') esc.push_back(u'.');
      }
      // The limit applies after doubling, so a dot in the name uses two of the 254 units.
      result += esc.substr(0, 254);
    } else {
      result += n;
      if (!escapeDots) {
        std::u16string cleaned;
        for (size_t i = 0; i < result.size(); ++i) {
          if (result[i] == u'.' && i + 1 < result.size() && result[i + 1] == u'.') {
            ++i;
            continue;
          }
          cleaned.push_back(result[i]);
        }
        result = cleaned;
      }
    }
    return qvStringDynamic_add(out, result.c_str());
  });
}

QV_EXPORT int feature_splitNameAndPath(WCharP name, WCharP path, WCharCP full, bool escapeDots) {
  // Either output may be left out, but not both.
  if (!full || (!name && !path)) return kError;
  return rt::guarded<int>(kError, [&] {
    std::u16string n, p;
    split(full, escapeDots, &n, &p);
    auto put = [](WCharP dst, std::u16string const& s) {
      // Longer parts are cut, so each buffer given must hold FEATURE_FULLNAME_MAX + 1 units.
      size_t len = std::min(s.size(), size_t(FEATURE_FULLNAME_MAX));
      std::memcpy(dst, s.data(), len * sizeof(char16_t));
      dst[len] = u'\0';
    };
    if (name) put(name, n);
    if (path) put(path, p);
    return 0;
  });
}

// Keeps what stands before the last separating dot. Doubled dots in the result stay doubled,
// unlike the path from feature_splitNameAndPath, so it can be shortened again. "Roads.A..B" gives
// "Roads". Without a separator the result is kError and out is untouched.
QV_EXPORT int feature_removeLastPathComponent(WCharP out, WCharCP full) {
  if (!out || !full) return kError;
  return rt::guarded<int>(kError, [&]() -> int {
  std::u16string s(full);
  for (;;) {
    size_t dot = s.rfind(u'.');
    if (dot == std::u16string::npos) return kError;
    // The test for 0 comes first, so s[dot - 1] is not read ahead of the text. A dot at the very
    // start leaves an empty path, which counts as success.
    if (dot == 0 || s[dot - 1] != u'.') {
      s.resize(dot);
      size_t len = std::min(s.size(), size_t(FEATURE_FULLNAME_MAX));
      std::memcpy(out, s.data(), len * sizeof(char16_t));
      out[len] = u'\0';
      return 0;
    }
    s.resize(dot - 1);  // an escaped dot: search before the pair
  }
  });
}

// --- lookups ---------------------------------------------------------------------------------------

QV_EXPORT void feature_setFreeListener(FEATURE_FREE_LISTENER listener) { featureModel::freeListener = listener; }
// There is one slot: a new listener replaces the former one, and null switches the calls off.
QV_EXPORT void feature_setChangeListener(FEATURE_CHANGE_LISTENER listener) { featureModel::changeListener = listener; }

// Meant to be compared with a number noted earlier: a difference means that cached results may be
// stale, not what has changed.
QV_EXPORT uint64_t feature_optionsRevision(void) { return featureModel::optionsRevision; }
// For code that wrote options without an OptionsWriter. It raises the count even while a
// LooseRecordWrites scope is open.
QV_EXPORT void feature_optionsChanged(void) { ++featureModel::optionsRevision; }

// The id -1 means no record and is refused at once. The walk stops at its first match, so if
// provisional ids are doubled the earlier record in the walk is returned.
QV_EXPORT QVLIB_SYMBOLOGYFEATURE* feature_getById(QVLIB_SYMBOLOGYFEATURE* tree, int id) {
  if (!tree || id == -1) return nullptr;
  return featureTable_modifyFeatureList(tree, (FeatureCallback)featureFunc_matchFeatureId, &id);
}

QV_EXPORT QVLIB_SYMBOLOGYFEATURE* feature_getByFullName(QVLIB_SYMBOLOGYFEATURE* tree, WCharCP fullName, bool includeTable,
                                              bool escapeDots) {
  if (!tree || !fullName) {
    comLog_print(true, 2, u"Error: Feature list %p, name %p at %d", (void*)tree, (void*)fullName, __LINE__);
    return nullptr;
  }
  return rt::guarded<QVLIB_SYMBOLOGYFEATURE*>(nullptr, [&] {
    std::u16string section(u"Get Feature '");
    section += fullName;
    section += u"' by name";
    comLog_begin(section.c_str(), 2);
    // The two switches say how fullName is written: whether it begins with the table and whether
    // dots within names are doubled. They must agree with the way the text was built, for instance
    // by feature_buildFullPathNameN.
    QVLIB_SYMBOLOGYFEATURE* found = featureTable_modifyFeatureListV(
        (FeatureCallbackV)featureFunc_matchFullName, tree, fullName, int(includeTable), int(escapeDots));
    if (found)
      comLog_print(true, 2, u"Get feature '%s' by full name completed with %p", fullName, (void*)found);
    else
      comLog_print(true, 2, u"Get feature '%s' by full name failed", fullName);
    // Reached whether or not a record was found, so the log section opened above is closed with
    // the same text.
    comLog_end(section.c_str(), 2);
    return found;
  });
}

QV_EXPORT QVLIB_SYMBOLOGYFEATURE* feature_getByFullNameMatchingSym(QVLIB_SYMBOLOGYFEATURE* tree, WCharCP fullName,
                                                         bool includeTable, bool escapeDots,
                                                         const QVLIB_ELEMENTSYMBOLOGY* symbology, bool useRanges) {
  // A missing symbology gives null; it does not turn the call into a lookup by name alone.
  if (!tree || !fullName || !symbology) return nullptr;
  return featureTable_modifyFeatureListV(featureFunc_matchFullNameAndSymbology, tree, fullName, int(includeTable),
                                         int(escapeDots), symbology, int(useRanges));
}

}  // extern "C"
