// qvSymbRead: the element reader qvSymb_readFromElement and what it fills itself: type, range,
// symbology, level and properties, file and model, annotation scale, linkages, tags, item types
// and fill; element-type names both ways; the shared helpers of qvSymbInternal.h.
#include "MicroStation/Features/symbology/qvSymbRead.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "MicroStation/Features/symbology/comSymbAttrib.h"
#include "MicroStation/Features/match/comSymbMatch.h"
#include "MicroStation/Features/match/comSymbTag.h"
#include "MicroStation/Features/descriptions/featureDefine.h"
#include "MicroStation/Features/symbology/qvSymbInternal.h"
#include "host/dgn/DgnFile.h"
#include "host/dgn/DgnModel.h"
#include "host/dgn/mdlElement.h"
#include "host/dgn/mdlLinkage.h"
#include "host/dgn/mdlModelRef.h"
#include "host/itemtype/ItemTypes.h"
#include "host/xattr/XAttributes.h"
#include "platform/rt_convert.h"
#include "platform/rt_guard.h"
#include "platform/rt_number.h"
#include "qvClip/qvClip.h"
#include "qvColour/qvColour.h"
#include "qvDgnFile/qvDgnFile.h"
#include "qvElm/qvElm.h"
#include "qvElm/qvElmdscr.h"
#include "qvLevel/qvLevel.h"
#include "qvStatus/qvStatus.h"
#include "qvText/qvText.h"

using qv::kError;

namespace qvSymb {

// Turns one element into a flat symbology record. The exported entry checks its arguments and runs
// readElement, which zeroes the record, fills the fields that element types have in common, adds
// linkages, tags and item types, and last calls a reader chosen by the element type. Tags are
// elements themselves, so comparing them comes back through the same entry. The helpers in qvSymb
// convert texts, colours, weights and angles for this reader and its neighbours. State that
// outlives a call is the settings object and two per-thread memos of converted names.
void put(char* field, size_t size, std::string_view text, size_t max) {
  if (!field || !size) return;
  // One byte is held back for the terminator whatever max says: a 64-byte field with max 511 takes
  // at most 63 characters.
  size_t n = std::min({text.size(), max, size - 1});
  // Bytes past the terminator stay zero: only what an earlier, longer text left is cleared.
  size_t old = strnlen(field, size);
  std::memcpy(field, text.data(), n);
  // With "ABCDEF" in the field and "XY" coming in, n is 2 and old is 6, so the four bytes from
  // index 2 are cleared. If the old text is no longer than the new one, just the terminator is
  // written.
  std::memset(field + n, 0, std::max(old, n + 1) - n);
}

std::string narrow(std::u16string_view text) {
  // Plain ASCII is the same bytes in every locale the system runs in (as rt::toLocale has it):
  // no converter and no lookup.
  if (size_t nul = text.find(u'\0'); nul != std::u16string_view::npos) text = text.substr(0, nul);
  if (std::all_of(text.begin(), text.end(), [](char16_t c) { return c < 0x80; }))
    return std::string(text.begin(), text.end());
  // Level, file and model names repeat from element to element: their conversions are kept.
  thread_local std::unordered_map<std::u16string, std::string> memo;
  // Longer texts bypass the memo, so that one unusual string cannot occupy it.
  if (text.size() > 256) return rt::toLocale(text);
  std::u16string key(text);
  auto it = memo.find(key);
  if (it != memo.end()) return it->second;
  // Emptying the whole map at 4096 entries bounds its size without tracking use; a name still
  // needed is just converted once more.
  if (memo.size() >= 4096) memo.clear();
  return memo.emplace(std::move(key), rt::toLocale(text)).first->second;
}
std::string narrow(WCharCP text) { return text ? narrow(std::u16string_view(text)) : std::string(); }
std::u16string widen(const char* text) {
  if (!text) return {};
  // ASCII converts exactly in every locale the system runs in: no converter for it.
  const char* p = text;
  while (*p && static_cast<unsigned char>(*p) < 0x80) ++p;
  if (!*p) return std::u16string(text, p);
  // Bytes that do not convert exactly give an empty string, the same result as null.
  return rt::fromLocaleExact(text).value_or(std::u16string());
}

ReaderSettings& settings() {
  static ReaderSettings s;
  return s;
}

// Moves the host's two symbolic colours to -1 (by level) and -2 (by cell), so that in a record a
// negative colour means "inherited" and has no RGB of its own.
int32_t colourOf(UInt32 c) {
  if (c == MSELM_COLOR_BYLEVEL) return -1;
  if (c == MSELM_COLOR_BYCELL) return -2;
  return int32_t(c);
}
int32_t weightOf(UInt32 w) {
  if (w == MSELM_WEIGHT_BYLEVEL) return -1;
  if (w == MSELM_WEIGHT_BYCELL) return -2;
  return int32_t(w);
}

double degrees(double radians) { return radians * 180.0 / M_PI; }

// Splits a matrix into angles in degrees and undoes rotationFromAngles up to scale. On false the
// three outputs are left untouched.
bool anglesOf(RotMatrix const& m, double* x, double* y, double* z) {
  // Columns scaled alike and orthogonal: a rotation with a uniform scale.
  double c[3][3];
  double len[3];
  for (int j = 0; j < 3; j++) {
    len[j] = std::sqrt(m.form3d[0][j] * m.form3d[0][j] + m.form3d[1][j] * m.form3d[1][j] +
                       m.form3d[2][j] * m.form3d[2][j]);
    // A column of almost no length has no direction, and dividing by it would spoil the angles.
    if (len[j] < 1e-12) return false;
    for (int i = 0; i < 3; i++) c[i][j] = m.form3d[i][j] / len[j];
  }
  for (int a = 0; a < 3; a++)
    for (int b = a + 1; b < 3; b++)
      if (std::fabs(c[0][a] * c[0][b] + c[1][a] * c[1][b] + c[2][a] * c[2][b]) > 1e-9) return false;
  // R = Rz * Ry * Rx.
  double ry = std::asin(std::clamp(-c[2][0], -1.0, 1.0));
  double rx, rz;
  // Away from ry = ±90 the other two angles are separable: a quarter turn about z has c[1][0] = 1
  // and c[0][0] = 0, so rz = atan2(1, 0) = 90 degrees.
  if (std::fabs(std::cos(ry)) > 1e-9) {
    rx = std::atan2(c[2][1], c[2][2]);
    rz = std::atan2(c[1][0], c[0][0]);
  } else {
    // At ry = ±90 the x and z turns act about the same axis and only their combination is defined.
    // With rz fixed at 0 the middle row reduces to cos(rx) and -sin(rx), which gives the whole
    // turn to rx.
    rx = std::atan2(-c[1][2], c[1][1]);
    rz = 0;
  }
  *x = degrees(rx), *y = degrees(ry), *z = degrees(rz);
  return true;
}

// Takes degrees and multiplies Rz * Ry * Rx, the order anglesOf assumes; change both together.
// Angles (0, 0, 90) give the rows (0,-1,0), (1,0,0), (0,0,1).
RotMatrix rotationFromAngles(double x, double y, double z) {
  double a = x * M_PI / 180, b = y * M_PI / 180, c = z * M_PI / 180;
  double ca = std::cos(a), sa = std::sin(a), cb = std::cos(b), sb = std::sin(b), cc = std::cos(c), sc = std::sin(c);
  return RotMatrix{{{cc * cb, cc * sb * sa - sc * ca, cc * sb * ca + sc * sa},
                    {sc * cb, sc * sb * sa + cc * ca, sc * sb * ca - cc * sa},
                    {-sb, cb * sa, cb * ca}}};
}

// A null model or a factor that is not positive counts as 1, so the result can be used as a
// divisor.
double uorsPerMaster(DgnModelRefP model) {
  double u = model ? mdlModelRef_getUorPerMaster(model) : 0;
  return u > 0 ? u : 1;
}

}  // namespace qvSymb

namespace {

using namespace qvSymb;

struct TypeName {
  int type;
  const char* name;
};
// Types 6 and 14 share the name "Shape", so a type 14 written as text reads back as 6.
constexpr TypeName kTypeNames[] = {
    {1, "Library Cell"}, {2, "Cell"}, {3, "Line"}, {4, "Line String"}, {6, "Shape"}, {7, "Text Node"},
    {11, "Curve"}, {12, "Complex Chain"}, {13, "Conic"}, {14, "Shape"}, {15, "Ellipse"}, {16, "Arc"},
    {17, "Text"}, {18, "Surface"}, {19, "Solid"}, {23, "Cone"}, {24, "BSpline Surface"}, {27, "Bspline Curve"},
    {33, "Dimension"}, {34, "Shared Cell Definition"}, {35, "Shared Cell Instance"}, {37, "Tag"}, {105, "Mesh"},
    {106, "Extended Element"},
};
// Names read back by prefix (cell kinds) and as whole names.
constexpr TypeName kPrefixNames[] = {
    {1, "Library Cell"}, {2, "Cell"}, {2, "Point Cell"}, {2, "Graphic Cell"}, {2, "Marker Cell"},
    {2, "Watermark"}, {35, "Shared Cell Instance"}, {34, "Shared Cell Definition"},
};
constexpr TypeName kWholeNames[] = {
    {17, "Text"}, {7, "Text Node"}, {37, "Tag"}, {33, "Dimension"}, {3, "Line"}, {4, "Line String"},
    {16, "Arc"}, {11, "Curve"}, {15, "Ellipse"}, {6, "Shape"}, {12, "Complex Chain"}, {27, "Bspline Curve"},
    {13, "Conic"}, {23, "Cone"}, {18, "Surface"}, {19, "Solid"}, {19, "3D Object"}, {24, "BSpline Surface"},
    {105, "Mesh"}, {106, "Extended Element"}, {106, "Terrain Model"},
};

// Folds case for ASCII letters alone; other characters must be identical. The check below 128 also
// keeps the argument within what std::tolower accepts.
bool equalNoCase(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); i++) {
    char16_t x = a[i], y = b[i];
    if (x < 128) x = char16_t(std::tolower(x));
    if (y < 128) y = char16_t(std::tolower(y));
    if (x != y) return false;
  }
  return true;
}
std::u16string wideAscii(const char* s) { return std::u16string(s, s + std::strlen(s)); }

// ---- linkages ----

void readLinkages(QVLIB_ELEMENTSYMBOLOGY* r, MSElementCP el) {
  if (!qvElm_hasAttributes(el)) return;
  // Header sizes and offsets count 16-bit words, hence the doubling to bytes.
  size_t end = size_t(el->ehdr.sizeWords) * 2;
  size_t at = size_t(el->ehdr.attrOffset) * 2;
  int slot = 0;
  bool userFound = false;
  // Stops after eight ids, or when fewer than the 4 header bytes are left, so a damaged offset
  // ends the walk. Slots not reached keep the 0 of the cleared record.
  while (slot < 8 && at + 4 <= end) {
    LinkageHeader h;
    std::memcpy(&h, el->buf + at, 4);
    int words = mdlLinkage_getWords(&h);
    r->linkageIds[slot++] = h.primaryID;
    if (!userFound && comSymb_isAttribUserDefined(h.primaryID)) {
      userFound = true;
      r->attributeId = h.primaryID;
      // The word count includes the 4-byte header: the data are the words beyond it.
      size_t data = words > 2 ? size_t(words) * 2 - 4 : 0;
      // Three limits apply: the linkage's own data, the 256 bytes copied at most, and what is left
      // of the element. A linkage of 4 words has 4 * 2 - 4 = 4 data bytes.
      size_t bytes = std::min<size_t>({data, 256, end - at - 4});
      std::memcpy(r->attributeData, el->buf + at + 4, bytes);
      r->attributeLength = int32_t(bytes);
    }
    // A word count of 0 still moves on by one header, otherwise the loop would read the same place
    // again.
    at += words > 0 ? size_t(words) * 2 : 4;
  }
}

// ---- tags ----

std::string quoted(std::string const& s, char separator) { return comSymbTag::quoteField(s, separator); }

// Cuts a list at its last separator within max characters.
std::string cutAtSeparator(std::string const& list, char separator, size_t max) {
  if (list.size() <= max) return list;
  // The separator may stand at position max itself: "ab,cd,ef" with max 5 gives "ab,cd", with max
  // 4 just "ab". A first entry that is too long gives an empty list, not half an entry.
  size_t cut = list.rfind(separator, max);
  return cut == std::string::npos ? std::string() : list.substr(0, cut);
}

void readTags(QVLIB_ELEMENTSYMBOLOGY* r, MSElementCP el, DgnModelRefP model) {
  if (!settings().checkTags || !el->GetID()) return;
  MSElementDescrP tags = nullptr;
  if (mdlTag_getElementTags(&tags, el->GetID(), model) != 0 || !tags) return;
  r->tagSetCountOperator = 2;
  // -1 means that no displayed tag differs from the first one. An element without tags returns
  // earlier and keeps 0 here.
  r->tagSymbologyMismatch = -1;
  std::vector<std::string> sets;
  std::string setList, pairList, valueList;
  std::unique_ptr<QVLIB_ELEMENTSYMBOLOGY> kept;
  auto tagRecord = std::make_unique<QVLIB_ELEMENTSYMBOLOGY>();
  auto block = std::make_unique<QVLIB_SYMBOLOGYDIALOG>();
  int index = 0;
  // The index advances for skipped and hidden tags too, so it is a position in the tag chain, not
  // a count of displayed tags.
  for (MSElementDescrP t = tags; t; t = t->h.next, index++) {
    WChar setName[32], tagName[32];
    auto value = std::make_unique<DgnTagValue>();
    BoolInt displayed = 0;
    if (mdlTag_extract(setName, 32, tagName, 32, value.get(), &displayed, nullptr, nullptr, nullptr, nullptr,
                       &t->el) != 0)
      continue;
    std::string set = narrow(setName), tag = narrow(tagName);
    if (std::find(sets.begin(), sets.end(), set) == sets.end()) {
      sets.push_back(set);
      r->tagSetCount += 1;
      if (!setList.empty()) setList += ',';
      setList += quoted(set, ',');
    }
    if (!pairList.empty()) pairList += ',';
    pairList += quoted(set, ',') + ',' + quoted(tag, ',');
    // A row is kind, value and displayed flag with back-quotes between: a displayed real 1.5
    // becomes 2`1.50000`1.
    std::string row;
    switch (value->type) {
      case MSELM_TAG_CHARACTER: {
        std::string text = narrow(value->stringValue).substr(0, 511);
        row = "0`" + quoted(text, '`');
        break;
      }
      case MSELM_TAG_DOUBLE:
        row = "2`" + rt::formatFixed(value->doubleValue, 5);
        break;
      case MSELM_TAG_SHORT:
      case MSELM_TAG_LONG:
        row = "1`" + std::to_string(int(value->longValue));
        break;
      default:
        row = "1`";
        break;
    }
    row += displayed ? "`1" : "`0";
    if (!valueList.empty()) valueList += ';';
    valueList += row;

    // Hidden tags appear in the lists above but take no part in the symbology comparison.
    if (!displayed) continue;
    if (qvSymb_readFromElement(t, &t->el, t->h.filePos, model, tagRecord.get()) != 0) continue;
    if (featureDefine_dialogFromSymbology(block.get(), tagRecord.get()) != 0) continue;
    if (!kept) {
      put(r->tagSymbology, cutAtSeparator(block->keyinScript, ';', 511));
      // Copied because tagRecord is overwritten by the next tag; the first displayed tag that
      // could be read is what later ones are matched against.
      kept = std::make_unique<QVLIB_ELEMENTSYMBOLOGY>(*tagRecord);
    } else if (r->tagSymbologyMismatch == -1 &&
               !comSymb_match(block.get(), kept.get(), 1.0, settings().maxErrorUors, 0, nullptr, nullptr, true,
                              nullptr, true, nullptr, model)) {
      // Set once, since the condition asks for -1: the first differing tag is reported and later
      // ones are not compared.
      r->tagSymbologyMismatch = int16_t(index);
    }
  }
  mdlElmdscr_freeAll(&tags);
  put(r->tagSetNames, cutAtSeparator(setList, ',', 255));
  put(r->tagNames, cutAtSeparator(pairList, ',', 255));
  put(r->tagValues, cutAtSeparator(valueList, '`', 511));
}

// ---- item types ----

int itemTypeEntry(ItemInstanceCP instance, MSElementCP, ElementHandle*, int, va_list args) {
  // These must be fetched in the order and with the types that readItemTypes passes, list before
  // count; the compiler cannot check it.
  std::string* list = va_arg(args, std::string*);
  int* count = va_arg(args, int*);
  for (DgnItemValue const& v : instance->values) {
    std::string entry = narrow(instance->library.c_str()) + "." + narrow(instance->itemType.c_str()) + "." +
                        narrow(v.property.c_str()) + ",1,0," + narrow(v.value.c_str());
    if (!list->empty()) *list += ';';
    *list += quoted(entry, ';');
    (*count)++;
  }
  return 0;
}

void readItemTypes(QVLIB_ELEMENTSYMBOLOGY* r, MSElementCP el, UInt32 filePos, DgnModelRefP model) {
  if (!settings().checkItemTypes || !filePos || !el->GetID()) return;
  std::string list;
  int count = 0;
  // A failing status is ignored when entries were collected before it, so a partial list is kept.
  if (qvElm_processECInstances(el, model, &itemTypeEntry, &list, &count) != 0 && !count) return;
  r->itemTypeCount = count;
  // The text is cut at 767 characters wherever that falls, while itemTypeCount still counts the
  // entries that were cut off.
  put(r->itemTypes, list, 767);
}

// ---- the reader ----

// The display name of the element's file and model, the same for every element of a model: it
// is built again only when the model, its name or its file's name changes.
std::string displayNameOf(DgnModelRefP model) {
  struct Memo {
    DgnModelRefP model = nullptr;
    std::u16string file, name;
    std::string display;
  };
  thread_local Memo memo;
  DgnModelP dgnModel = mdlModelRef_getDgnModel(model);
  DgnFileP file = mdlModelRef_getDgnFile(model);
  WCharCP fileName = file ? file->GetFileName() : u"";
  WCharCP modelName = dgnModel ? dgnModel->GetName() : u"";
  // The pointer alone is not enough: a renamed model, or another one at the same address, must not
  // get the old text. A null model skips the memo, whose initial state also holds null.
  if (model && memo.model == model && memo.file == fileName && memo.name == modelName) return memo.display;
  WChar display[1024];
  display[0] = 0;
  std::string text = qvDgnFile_getDisplayName(display, model, false, true) == 0 ? narrow(display) : std::string();
  memo = Memo{model, fileName, modelName, text};
  return text;
}

// Type-specific readers run last, so they may replace what the common part wrote, and their status
// becomes the result. A failing status can therefore come with a partly filled record.
int readElement(MSElementDescrP descr, MSElementCP el, UInt32 filePos, DgnModelRefP model,
                QVLIB_ELEMENTSYMBOLOGY* r) {
  // Later steps write just what they find and rely on the rest being 0, also when the caller
  // reuses a record.
  std::memset(r, 0, sizeof *r);
  double uors = uorsPerMaster(model);
  int type = el->GetType();
  r->elementType = type;
  r->isOpen = qvElm_isOpen(el) ? 1 : 0;
  DRange3d range{};
  if (mdlElement_getRange(&range, el) == 0) {
    set(r->rangeLow, range.low);
    set(r->rangeHigh, range.high);
    set(r->origin, DPoint3d{(range.low.x + range.high.x) / 2, (range.low.y + range.high.y) / 2,
                            (range.low.z + range.high.z) / 2});
  }
  if (descr && (type == MSELM_TYPE_CellHeader || type == MSELM_TYPE_CellLibraryHeader ||
                type == MSELM_TYPE_SharedCell || type == MSELM_TYPE_SharedCellDefinition)) {
    // The shift drops the remainder before the conversion: 3000 bytes are recorded as 2 KB, and
    // less than 1024 as 0.
    r->sizeKB = double(qvElm_getDynamicMemorySize(descr) >> 10);
    r->componentCount = qvElm_getComponentCount(descr, model, 0, false);
  }
  if (el->ehdr.flags & MSELM_FLAG_GRAPHIC) {
    int32_t colour = 0, weight = 0;
    double scale = 1;
    char style[68] = {};
    if (descr) {
      comSymb_readSymbologyFromElm(&colour, r->rgb, &weight, style, nullptr, &scale, descr, filePos, model);
    } else {
      // Without a descriptor the element's own header gives the symbology.
      colour = colourOf(el->hdr.dhdr.colour);
      weight = weightOf(el->hdr.dhdr.weight);
      put(style, styleText(el->hdr.dhdr.style, model), 63);
      comSymb_getColourRgb(r->rgb, colour, model, el->ehdr.level);
    }
    r->colour = colour;
    r->weight = weight;
    std::memcpy(r->lineStyle, style, sizeof style);
    r->lineStyleScale = scale;
  }
  std::memcpy(&r->elementHeader, el, sizeof r->elementHeader);
  // Taken from the header first, so that an element which is not drawn still gets its level name,
  // while group, class and flags stay 0.
  LevelId level = el->ehdr.level;
  if (qvElm_isVisible(el) && el->IsGraphic()) {
    UInt32 group = 0, elementClass = 0;
    BoolInt locked = 0, isNew = 0, modified = 0, viewIndependent = 0;
    Int32 hole = 0;
    mdlElement_getProperties(&level, &group, &elementClass, &locked, &isNew, &modified, &viewIndependent, &hole, el);
    r->graphicGroup = group;
    r->elementClass = int32_t(elementClass);
    r->flags = QVLIB_ELEMENTFLAGS{UInt8(locked ? 1 : 0), UInt8(isNew ? 1 : 0), UInt8(modified ? 1 : 0),
                                  UInt8(viewIndependent ? 1 : 0), UInt8(hole ? 1 : 0)};
  }
  WChar name[QVLEVEL_NAME_SIZE];
  name[0] = 0;
  qvLevel_getNameFromId(name, level, model, true, true);
  put(r->levelName, narrow(name));
  put(r->fileModelName, displayNameOf(model), 511);
  // Annotation scales are extended attributes: an element without any has none, and asking the
  // host for it would read the element again.
  if (filePos && mdlLinkage_findById(el, LINKAGEID_XAttribute, 0)) {
    DgnModelP dgnModel = mdlModelRef_getDgnModel(model);
    ElementRefP ref = dgnModel ? dgnModel_findElemByFilePos(dgnModel, filePos, 0) : nullptr;
    double scale = 0;
    if (ref && msapiCell_getAnnotationScale(&scale, ref, model) == 0) {
      r->annotationScale = scale;
      r->annotationScaleOn = 1;
    }
  }
  readLinkages(r, el);
  readTags(r, el, model);
  readItemTypes(r, el, filePos, model);
  // Has to follow readLinkages, which sets attributeId; without a user linkage the id is 0.
  r->thirdPartyType = comSymb_getThirdPartyType(r->attributeId);
  r->lastModified = el->ehdr.lastModified;
  UInt32 fill = 0;
  if (mdlElement_getFill(&fill, el)) {
    r->filled = 1;
    r->fillColour = colourOf(fill);
  } else {
    // colourOf gives -1 for a by-level fill as well, so filled is what tells the two apart.
    r->fillColour = -1;
  }
  r->lineSpacing = 0;
  r->slant = 0;
  comSymb_readElmTypeName(r->elementTypeName, type);

  switch (type) {
    case MSELM_TYPE_Text:
    case MSELM_TYPE_TextNode:
    case MSELM_TYPE_Tag:
      return comSymb_readTextFromElm(r, descr, el, model, uors);
    case MSELM_TYPE_CellLibraryHeader:
    case MSELM_TYPE_CellHeader:
    case MSELM_TYPE_SharedCellDefinition:
    case MSELM_TYPE_SharedCell:
      return comSymb_readCellFromElm(r, descr, el, filePos, model);
    case MSELM_TYPE_BsplineCurve:
      put(r->elementTypeName, r->isOpen ? "Bspline Curve" : "Bspline Shape");
      // An open curve encloses nothing to hatch; a closed one goes on to the hatch reader with the
      // shapes.
      if (r->isOpen) break;
      [[fallthrough]];
    case MSELM_TYPE_Shape:
    case MSELM_TYPE_ComplexShape:
    case MSELM_TYPE_Ellipse:
      // A failure here merely means that no pattern was read, so it does not become the element's
      // status.
      if (comSymb_readHatchFromElm(r, descr, el, model, uors) == 0) r->hasPattern = 1;
      break;
    case MSELM_TYPE_Dimension:
      return comSymb_readDimensionFromElm(r, descr, el, model);
    default:
      break;
  }
  return 0;
}

}  // namespace

extern "C" {

QV_EXPORT int qvSymb_readFromElement(MSElementDescrP descr, MSElementCP el, UInt32 filePos, DgnModelRefP model,
                           QVLIB_ELEMENTSYMBOLOGY* record) {
  if (!el || !record) return kError;
  return rt::guarded(kError, [&] { return readElement(descr, el, filePos, model, record); });
}

QV_EXPORT int comSymb_getColourRgb(uint8_t* rgb, int32_t colour, DgnModelRefP model, LevelId) {
  if (!rgb) return kError;
  // Black is written before the checks, so a by-level or unresolved colour never leaves an earlier
  // element's RGB behind.
  rgb[0] = rgb[1] = rgb[2] = 0;
  if (colour < 0) return kError;
  RgbColorDef c{};
  if (qvColour_rgbColourFromRaw(&c, UInt32(colour), model) != 0) return kError;
  rgb[0] = c.red, rgb[1] = c.green, rgb[2] = c.blue;
  return 0;
}

// Each output may be null and is then skipped.
QV_EXPORT int comSymb_readSymbologyFromElm(int32_t* colour, uint8_t* rgb, int32_t* weight, char* lineStyle,
                                 LineStyleParams* params, double* lineStyleScale, MSElementDescrP descr, UInt32,
                                 DgnModelRefP model) {
  if (!descr) return kError;
  return rt::guarded(kError, [&] {
    UInt32 c = 0, w = 0;
    Int32 s = 0;
    qvElmdscr_getSymbology(&c, &w, &s, descr, model, false);
    if (colour) *colour = colourOf(c);
    if (weight) *weight = weightOf(w);
    if (rgb) comSymb_getColourRgb(rgb, colourOf(c), model, descr->el.ehdr.level);
    // The host keeps no per-element line-style parameters: no scale modifier, scale 1.
    if (params) *params = LineStyleParams{};
    if (lineStyleScale) *lineStyleScale = 1;
    if (lineStyle) put(lineStyle, 68, styleText(s, model), 63);
    return 0;
  });
}

// An unknown type still gets a usable text, which comSymb_readElmTypeFromName can read back; the
// status alone tells that it was not in the table.
QV_EXPORT int comSymb_readElmTypeName(char* text, int type) {
  if (!text) return kError;
  for (TypeName const& t : kTypeNames)
    if (t.type == type) {
      put(text, 64, t.name, 63);
      return 0;
    }
  char buf[64];
  std::snprintf(buf, sizeof buf, "Element Type %d", type);
  put(text, 64, buf, 63);
  return kError;
}

QV_EXPORT int comSymb_readElmTypeFromName(int* type, const char* text) {
  if (!type || !text) return kError;
  return rt::guarded(kError, [&] {
    std::u16string name = widen(text).substr(0, 63);
    // Cell names are tried first and by their beginning, so text that follows the kind does not
    // matter.
    for (TypeName const& t : kPrefixNames) {
      std::u16string prefix = wideAscii(t.name);
      if (name.size() >= prefix.size() && equalNoCase(std::u16string_view(name).substr(0, prefix.size()), prefix)) {
        *type = t.type;
        return 0;
      }
    }
    for (TypeName const& t : kWholeNames)
      if (equalNoCase(name, wideAscii(t.name))) {
        *type = t.type;
        return 0;
      }
    std::u16string lead = u"Element type";
    // Requires at least one character after the lead and its separator, which is skipped
    // unchecked: "Element Type 99" leaves "99", while a bare "Element type" fails.
    if (name.size() > lead.size() + 1 && equalNoCase(std::u16string_view(name).substr(0, lead.size()), lead)) {
      std::string digits = narrow(name.substr(lead.size() + 1));
      char* end = nullptr;
      long n = std::strtol(digits.c_str(), &end, 10);
      // strtol leaves end at the start if it found no number; text after the digits is ignored.
      if (end != digits.c_str()) {
        *type = int(n);
        return 0;
      }
    }
    return kError;
  });
}

}  // extern "C"
