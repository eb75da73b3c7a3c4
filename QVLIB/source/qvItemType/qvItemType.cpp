// qvItemType: item-type library trees and selection texts (see qvItemType.h).
#include "qvItemType/qvItemType.h"

#include <cstddef>
#include <string>
#include <vector>

#include "host/dgn/DgnModel.h"
#include "host/dgn/mdlModelRef.h"
#include "host/itemtype/ItemTypes.h"
#include "platform/rt_format.h"
#include "platform/rt_guard.h"
#include "platform/rt_string.h"
#include "platform/rt_trim.h"
#include "qvParams/qvParams.h"
#include "qvStatus/qvStatus.h"
#include "qvString/qvStringDynamic.h"
#include "qvString/qvStringToken.h"
#include "qvTChar/qvTChar.h"

// The record is shared with the symbology engine's matching, so its layout stays as declared.
static_assert(offsetof(QVLIB_ITEMTYPENODE, value) == 768 * sizeof(WChar));
static_assert(offsetof(QVLIB_ITEMTYPENODE, type) == 1536 * sizeof(WChar));
static_assert(offsetof(QVLIB_ITEMTYPENODE, wildcardLevel) == 1536 * sizeof(WChar) + 5 * sizeof(int32_t));
static_assert(sizeof(QVLIB_ITEMTYPENODE) == 1536 * sizeof(WChar) + 6 * sizeof(int32_t));

namespace {

using qv::kError;
constexpr WChar kQuote = u'"';
constexpr size_t kMaxValueChars = 511;   // a value read from the picker
constexpr int kMaxWildcardLevel = 5;

// ---- selection text ---------------------------------------------------------------------------

// One entry of a selection text: the three names and the further fields (unquoted, trimmed).
struct Entry {
  std::vector<std::u16string> names;
  std::vector<std::u16string> fields;   // required, wildcard level, value (as many as given)
};


std::u16string trimmed(std::u16string const& s) { return std::u16string(rt::trimmed(s)); }

// Splits at sep outside double quotes, keeping the quotes.
std::vector<std::u16string> splitOutsideQuotes(std::u16string const& text, WChar sep) {
  std::vector<std::u16string> parts(1);
  bool quoted = false;
  for (WChar c : text) {
    if (c == kQuote) quoted = !quoted;
    if (c == sep && !quoted)
      parts.emplace_back();
    else
      parts.back() += c;
  }
  return parts;
}

// A CSV field without its quotes; "" inside stands for one quote.
std::u16string unquoted(std::u16string const& field) {
  std::u16string out;
  std::u16string f = trimmed(field);
  for (size_t i = 0; i < f.size(); i++) {
    if (f[i] != kQuote) {
      out += f[i];
    } else if (i + 1 < f.size() && f[i + 1] == kQuote) {
      out += kQuote;
      i++;
    }
  }
  return out;
}

// "a..b.c" gives "a.b" and "c": ".." is a dot of the name, a single "." ends the name.
std::vector<std::u16string> splitNames(std::u16string const& path) {
  std::vector<std::u16string> names(1);
  for (size_t i = 0; i < path.size(); i++) {
    if (path[i] != u'.') {
      names.back() += path[i];
    } else if (i + 1 < path.size() && path[i + 1] == u'.') {
      names.back() += u'.';
      i++;
    } else {
      names.emplace_back();
    }
  }
  return names;
}

std::u16string doubledDots(WCharCP name) {
  std::u16string out;
  for (WCharCP p = name; *p; p++) {
    out += *p;
    if (*p == u'.') out += u'.';
  }
  return out;
}

// A whole decimal number (blanks around it allowed); false for anything else.
bool wholeNumber(std::u16string const& text, long* out) {
  std::u16string t = trimmed(text);
  size_t i = (!t.empty() && (t[0] == u'-' || t[0] == u'+')) ? 1 : 0;
  if (i >= t.size() || t.size() - i > 9) return false;
  long v = 0;
  for (size_t k = i; k < t.size(); k++) {
    if (t[k] < u'0' || t[k] > u'9') return false;
    v = v * 10 + (t[k] - u'0');
  }
  *out = t[0] == u'-' ? -v : v;
  return true;
}

// Entries are read whole: the writer puts values of up to 511 characters after three names, so
// cutting an entry to a fixed length would lose the end of values it wrote itself.
std::vector<Entry> readSelection(WCharCP selection) {
  std::vector<Entry> entries;
  if (!selection || !*selection) return entries;
  for (std::u16string const& raw : splitOutsideQuotes(selection, u';')) {
    std::u16string text = trimmed(raw);
    if (text.empty()) continue;
    std::vector<std::u16string> fields = splitOutsideQuotes(text, u',');
    Entry e;
    e.names = splitNames(unquoted(fields[0]));
    for (size_t i = 1; i < fields.size(); i++) e.fields.push_back(unquoted(fields[i]));
    entries.push_back(std::move(e));
  }
  return entries;
}

// Applies the entries that name this property, in order.
void markFromSelection(QVLIB_ITEMTYPENODE& rec, std::vector<Entry> const& entries, WString const& library,
                       WString const& itemType, WString const& property) {
  for (Entry const& e : entries) {
    if (e.names.size() != 3 || e.names[0] != library.str() || e.names[1] != itemType.str() ||
        e.names[2] != property.str())
      continue;
    long number = 0;
    if (e.fields.size() > 0 && !e.fields[0].empty()) rec.required = wholeNumber(e.fields[0], &number) && number == 1;
    // Only the levels the matcher knows are taken; others leave the level as it is.
    if (e.fields.size() > 1 && wholeNumber(e.fields[1], &number) && number >= 0 && number <= kMaxWildcardLevel)
      rec.wildcardLevel = int32_t(number);
    if (e.fields.size() > 2) qvTChar_copyN(rec.value, e.fields[2].c_str(), std::size(rec.value) - 1);
  }
}

QVLIB_ITEMTYPENODE nodeRecord(int kind, WCharCP name) {
  QVLIB_ITEMTYPENODE rec{};
  qvTChar_copyN(rec.name, name, std::size(rec.name) - 1);
  rec.kind = kind;
  return rec;
}

int addDesignLibrary(DgnModelRefP ref, WCharCP, void* list) {
  qvItemType_addLibrariesOfModel(mdlModelRef_getDgnModel(ref), static_cast<QVLIB_LINKEDLISTNODE*>(list), nullptr);
  return 0;
}

// ---- picker rows --------------------------------------------------------------------------------

enum Column { kColNode = 0, kColRequired = 1, kColValue = 3, kColLevel = 4 };

std::u16string displayText(ListModelP model, int row, int column) {
  WCharCP text = nullptr;
  ListCellP cell = mdlListModel_getCellAtIndexes(model, row, column);
  return cell && mdlListCell_getDisplayText(cell, &text) == 0 && text ? std::u16string(text) : std::u16string();
}

// The record of the tree node a row names; null when its first cell holds no node pointer.
QVLIB_ITEMTYPENODE* rowRecord(ListModelP model, int row) {
  ValueDescr v{};
  if (mdlListCell_getValue(mdlListModel_getCellAtIndexes(model, row, kColNode), &v) != 0) return nullptr;
  // Only a pointer value names a node; other values (a wide-string copy among them) are no node.
  if (v.formatType != VALUEFORMAT_Pointer) {
    mdlValueDescr_freeStringValue(&v);
    return nullptr;
  }
  auto* node = static_cast<QVLIB_LINKEDLISTNODE*>(qvValueDescr_getPointer(&v));
  return node ? static_cast<QVLIB_ITEMTYPENODE*>(node->data) : nullptr;
}

// Reads the Required, Value and Regex-Level cells of a property row into its record; true when
// the row is chosen.
bool readPropertyRow(ListModelP model, int row, QVLIB_ITEMTYPENODE& rec) {
  bool chosen = false;
  if (!displayText(model, row, kColRequired).empty()) {
    Int32 required = 0;
    if (mdlListCell_getLongValue(mdlListModel_getCellAtIndexes(model, row, kColRequired), &required) == 0) {
      if (required == 1) rec.required = 1, chosen = true;
      if (required == 0) rec.required = 0;
    }
  }
  std::u16string value = displayText(model, row, kColValue);
  if (!value.empty()) {
    qvTChar_copyN(rec.value, value.c_str(), kMaxValueChars);
    chosen = true;
  }
  long level = 0;
  if (wholeNumber(displayText(model, row, kColLevel), &level) && level >= 0 && level <= kMaxWildcardLevel)
    rec.wildcardLevel = int32_t(level);
  return chosen;
}

int appendEntry(WCharP* selection, WCharCP library, WCharCP itemType, QVLIB_ITEMTYPENODE const& rec) {
  std::u16string path = doubledDots(library) + u"." + doubledDots(itemType) + u"." + doubledDots(rec.name);
  WChar number[16];
  WCharP entry = nullptr;
  // ";" counts as a line separator so that a field holding one is quoted and the reader keeps it.
  qvStringToken_formatCSVExt(&entry, path.c_str(), u",", u";", u"\"", false);
  rt_swprintf(number, std::size(number), u",%d,%d,", int(rec.required), int(rec.wildcardLevel));
  qvStringDynamic_add(&entry, number);
  qvStringToken_formatCSVExt(&entry, rec.value, u",", u";", u"\"", false);
  int status = entry ? qvStringDynamic_listAppendCore(selection, u";", nullptr, false, entry) : kError;
  qvStringDynamic_free(&entry);
  return status;
}

}  // namespace

extern "C" {

QV_EXPORT QVLIB_LINKEDLISTNODE* qvItemType_getLibraryList(DgnModelRefP model, bool includeDesignLibraries, WCharCP selection) {
  DgnModelP dgnModel = model ? mdlModelRef_getDgnModel(model) : nullptr;
  if (!dgnModel) return nullptr;
  QVLIB_LINKEDLISTNODE* list = qvList_create(sizeof(QVLIB_ITEMTYPENODE), QVLIST_FLAG_CHILDREN, 0, 1);
  if (!list) return nullptr;
  if (qvItemType_addLibrariesOfModel(dgnModel, list, selection) == 0 && includeDesignLibraries)
    mdlDgnLib_iterate(&addDesignLibrary, qvMisc_combineFlags(DGNLIB_ITERATE_ItemTypes, DGNLIB_ITERATE_All), list);
  return list;
}

QV_EXPORT int qvItemType_addLibrariesOfModel(DgnModelP model, QVLIB_LINKEDLISTNODE* list, WCharCP selection) {
  return rt::guarded<int>(kError, [&]() -> int {
    if (!model || !list) return kError;
    std::vector<Entry> entries = readSelection(selection);
    DgnFileP file = &model->GetDgnFile();
    int count = mdlItemType_getLibraryCount(file);
    for (int i = 0; i < count; i++) {
      ItemTypeLibraryCP lib = mdlItemType_getLibraryAt(file, i);
      if (!lib) continue;
      QVLIB_ITEMTYPENODE rec = nodeRecord(QVITEMTYPE_KIND_Library, lib->name.c_str());
      QVLIB_LINKEDLISTNODE* libNode = qvList_insertChildNode(list, list, 1, &rec);
      if (!libNode) continue;
      for (DgnItemType const& type : lib->itemTypes) {
        rec = nodeRecord(QVITEMTYPE_KIND_ItemType, type.name.c_str());
        QVLIB_LINKEDLISTNODE* typeNode = qvList_insertChildNode(list, libNode, 1, &rec);
        if (!typeNode) continue;
        for (DgnItemTypeProperty const& prop : type.properties) {
          rec = nodeRecord(QVITEMTYPE_KIND_Property, prop.name.c_str());
          rec.type = prop.type;
          rec.isArray = prop.isArray ? 1 : 0;
          rec.secondLevel = 2;
          markFromSelection(rec, entries, lib->name, type.name, prop.name);
          qvList_insertChildNode(list, typeNode, 1, &rec);
        }
      }
    }
    return 0;
  });
}

QV_EXPORT int qvItemType_compareNodeNames(int* swap, QVLIB_LINKEDLISTNODE* first, QVLIB_LINKEDLISTNODE* second, void*) {
  if (!swap || !first || !second || !first->data || !second->data) return kError;
  auto const* a = static_cast<QVLIB_ITEMTYPENODE const*>(first->data);
  auto const* b = static_cast<QVLIB_ITEMTYPENODE const*>(second->data);
  *swap = rt_wcscmp(a->name, b->name) > 0;
  return 0;
}

QV_EXPORT int qvItemType_buildSelectionString(ListModelP model, WCharP* selection) {
  return rt::guarded<int>(kError, [&]() -> int {
    if (!model || !selection) return kError;
    std::u16string library, itemType;
    int rows = mdlListModel_getRowCount(model);
    for (int row = 0; row < rows; row++) {
      QVLIB_ITEMTYPENODE* rec = rowRecord(model, row);
      if (!rec) continue;
      switch (rec->kind) {
        case QVITEMTYPE_KIND_Library: library = rec->name; break;
        case QVITEMTYPE_KIND_ItemType: itemType = rec->name; break;
        case QVITEMTYPE_KIND_Property:
          if (readPropertyRow(model, row, *rec)) appendEntry(selection, library.c_str(), itemType.c_str(), *rec);
          break;
        default: break;
      }
    }
    return 0;
  });
}

}  // extern "C"
