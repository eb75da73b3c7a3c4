// mdlTag: reading tag elements, finding the tags of an element, and the tag-set definitions of a
// design file (see mdlTag.h).
#include "host/tag/mdlTag.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "host/dgn/DgnElementTypes.h"
#include "host/dgn/DgnFile.h"
#include "host/dgn/DgnModel.h"
#include "host/dgn/SessionReset.h"
#include "host/dgn/mdlElementCreate.h"
#include "host/dgn/mdlModelRef.h"
#include "platform/rt_guard.h"
#include "platform/rt_number.h"
#include "platform/rt_string.h"

namespace {

using dgnRecord::get;

// Offset of three 16-bit lengths: set name in characters, tag name in characters, value in bytes.
// They follow the origin directly, which ends at 200 with three doubles from 176 (3-D) and at 168
// with two from 152 (2-D).
size_t namesAt(MSElementCP el) { return el->Is3d() ? 200 : 168; }
// Where the variable part begins: set name, tag name and value, packed one after the other.
size_t fixedSize(MSElementCP el) { return el->Is3d() ? sizeof(MSTag3d) : sizeof(MSTag2d); }

// Copies at most max - 1 characters and always terminates: with max 4, a name of 6 characters
// gives 3 and a zero in out[3]. A null out or a max below 1 means the caller does not want the
// text.
void copyName(WCharP out, int max, WChar const* src, size_t units) {
  if (!out || max < 1) return;
  size_t n = std::min(units, size_t(max - 1));
  if (n) std::memcpy(out, src, n * sizeof(WChar));
  out[n] = 0;
}

// Target id -> tag positions of one model, valid while its end of file and change time hold.
struct TagIndex {
  UInt32 eof = 0;
  // A model without a control element reads as change time 0, so -1 makes a new entry count as
  // stale and get built on first use.
  double changed = -1;
  std::unordered_map<ElementId, std::vector<UInt32>> byTarget;
};
// Guards g_indexes and every TagIndex in it.
std::mutex g_lock;
std::unordered_map<DgnModelP, TagIndex> g_indexes;

void resetIndexes() {
  std::lock_guard<std::mutex> hold(g_lock);
  g_indexes.clear();
}
dgnSession::ResetHook g_resetHook(&resetIndexes);

// The caller must hold g_lock, and the returned reference is good only while it does, since
// another call may rebuild the entry. The index is rebuilt as a whole when the end of file or the
// control element's change time differs from the values it was built with.
TagIndex const& indexOf(DgnModelP model) {
  TagIndex& index = g_indexes[model];
  MSElementCP control = model->PeekElement(0);
  double changed = control ? control->ehdr.lastModified : 0;
  if (index.eof == model->GetEof() && index.changed == changed) return index;
  index.byTarget.clear();
  index.eof = model->GetEof();
  index.changed = changed;
  // Position 0 is the control element, read above. Scanning upwards keeps each target's positions
  // in file order.
  for (UInt32 pos = 1; pos < index.eof; pos++) {
    MSElementCP el = model->PeekElement(pos);
    if (!el || el->GetType() != MSELM_TYPE_Tag || (el->ehdr.flags & MSELM_FLAG_DELETED)) continue;
    ElementId target = get<UInt64>(el, 104);
    // A tag with target 0 belongs to no element and is left out; mdlTag_getElementTags refuses
    // target 0 as well.
    if (target) index.byTarget[target].push_back(pos);
  }
  return index;
}

// A definition's default value (kept as text) as a value of the tag's type.
void defaultValueOf(DgnTagDefinition const& def, DgnTagValue* value) {
  // The other fields are not cleared here, so the caller passes a zeroed value; for a type not
  // handled below it stays zero apart from the type.
  value->type = def.valueType;
  switch (def.valueType) {
    case MSELM_TAG_CHARACTER:
      copyName(value->stringValue, TAG_MAX_STRING, def.defaultValue.c_str(), def.defaultValue.size());
      break;
    case MSELM_TAG_SHORT:
    case MSELM_TAG_LONG:
      value->longValue = rt_wtoi(def.defaultValue.c_str());
      break;
    case MSELM_TAG_DOUBLE:
      // Going through c_str() ends the view at the first zero character, should the stored text
      // contain one.
      value->doubleValue = rt::parseLeadingDouble(std::u16string_view(def.defaultValue.c_str()));
      break;
    default:
      break;
  }
}

}  // namespace

extern "C" {

// Every output is optional. The element is checked before anything is written, so a failed check
// leaves the outputs as they were.
int mdlTag_extract(WCharP setName, int setMax, WCharP tagName, int tagMax, DgnTagValue* value,
                   BoolInt* displayed, DPoint3d* origin, RotMatrix* rotation, TextSizeParam* size,
                   TextParamWide* params, MSElementCP el) {
  return rt::guarded(int(DGN_ERROR), [&]() -> int {
    if (!el || el->GetType() != MSELM_TYPE_Tag || !el->IsGraphic()) return DGN_ERROR;
    size_t fixed = fixedSize(el), at = namesAt(el);
    size_t setUnits = get<UInt16>(el, at), tagUnits = get<UInt16>(el, at + 2), valueBytes = get<UInt16>(el, at + 4);
    size_t end = dgnRecord::bodyEnd(el);
    // The lengths come from the element, so their sum is checked before any text is read. Names of
    // 5 and 3 characters with a 4-byte value need 2 * (5 + 3) + 4 = 20 bytes beyond the fixed
    // part.
    if (fixed + 2 * (setUnits + tagUnits) + valueBytes > end) return DGN_ERROR;
    WChar const* names = reinterpret_cast<WChar const*>(el->buf + fixed);
    copyName(setName, setMax, names, setUnits);
    copyName(tagName, tagMax, names + setUnits, tagUnits);
    if (value) {
      // Clearing first means that a value too short for its type reads as 0, and an unknown type
      // comes back with its type number and no value.
      std::memset(value, 0, sizeof *value);
      value->type = get<UInt16>(el, 112);
      UInt8 const* v = el->buf + fixed + 2 * (setUnits + tagUnits);
      switch (value->type) {
        case MSELM_TAG_CHARACTER: {
          // Drops padding and terminators: 10 bytes holding "ABC" and two zeros are 5 units,
          // trimmed to 3. An odd last byte is ignored.
          size_t units = valueBytes / 2;
          while (units && reinterpret_cast<WChar const*>(v)[units - 1] == 0) units--;
          copyName(value->stringValue, TAG_MAX_STRING, reinterpret_cast<WChar const*>(v), units);
          break;
        }
        case MSELM_TAG_SHORT:
          // Goes through an Int16 so that the sign is kept: the bytes FF FF become -1, not 65535.
          if (valueBytes >= 2) { Int16 s; std::memcpy(&s, v, 2); value->longValue = s; }
          break;
        case MSELM_TAG_LONG:
          if (valueBytes >= 4) std::memcpy(&value->longValue, v, 4);
          break;
        case MSELM_TAG_DOUBLE:
          if (valueBytes >= 8) std::memcpy(&value->doubleValue, v, 8);
          break;
        default:
          break;
      }
    }
    // The element stores a hidden bit, while the caller gets the opposite sense.
    if (displayed) *displayed = (get<UInt16>(el, 114) & MSELM_TAG_HIDDEN) ? 0 : 1;
    if (origin) {
      DPoint3d o{get<double>(el, el->Is3d() ? 176 : 152), get<double>(el, el->Is3d() ? 184 : 160),
                 el->Is3d() ? get<double>(el, 192) : 0.0};
      *origin = o;
    }
    if (rotation) *rotation = textElm::rotationOf(el);
    double width = get<double>(el, 128), height = get<double>(el, 136);
    // The last field is the width to height ratio, 1.5 for width 3 and height 2; a height of 0
    // gives 1.0 instead of a division by zero.
    if (size) *size = {1, width, height, height != 0 ? width / height : 1.0};
    if (params) {
      *params = TextParamWide{};
      params->font = get<UInt32>(el, 116);
      params->just = get<UInt16>(el, 120);
    }
    return DGN_SUCCESS;
  });
}

// Builds a new tag in out from the template tpl. Whatever the caller leaves out (target 0, or a
// null value, rotation, size or params) is taken from the template; the names and the origin come
// from it in any case.
int mdlTag_createFromTag(MSElementP out, MSElementCP tpl, ElementId target, DgnTagValue const* value,
                         BoolInt displayed, RotMatrix const* rotation, TextSizeParam const* size,
                         TextParamWide const* params) {
  return rt::guarded(int(DGN_ERROR), [&]() -> int {
    if (!out || !tpl) return DGN_ERROR;
    if (!target && tpl->GetType() == MSELM_TYPE_Tag) target = get<UInt64>(tpl, 104);
    WChar set[TAG_MAX_NAME], tag[TAG_MAX_NAME];
    DgnTagValue old{};
    DPoint3d origin{};
    RotMatrix rot{};
    TextSizeParam oldSize{};
    TextParamWide oldParams{};
    // Also the check of the template: anything but a readable graphic tag element fails here,
    // before out is touched.
    if (mdlTag_extract(set, TAG_MAX_NAME, tag, TAG_MAX_NAME, &old, nullptr, &origin, &rot, &oldSize, &oldParams, tpl))
      return DGN_ERROR;
    DgnTagValue const& v = value ? *value : old;
    uint8_t bytes[2 * TAG_MAX_STRING] = {};
    int count = 0;
    switch (v.type) {
      case MSELM_TAG_CHARACTER:
        // The terminator is stored too: "AB" takes 2 * (2 + 1) = 6 bytes.
        count = int(2 * (rt_wcslen(v.stringValue) + 1));
        std::memcpy(bytes, v.stringValue, size_t(count));
        break;
      case MSELM_TAG_SHORT: {
        // Keeps the low 16 bits only: 70000 is stored as 4464.
        Int16 x = Int16(v.longValue);
        std::memcpy(bytes, &x, count = 2);
        break;
      }
      case MSELM_TAG_LONG: std::memcpy(bytes, &v.longValue, count = 4); break;
      case MSELM_TAG_DOUBLE: std::memcpy(bytes, &v.doubleValue, count = 8); break;
      // Unlike mdlTag_extract, which reports an unknown type, creation refuses it because the size
      // of its value is not known.
      default: return DGN_ERROR;
    }
    dgnCreate::Placement at;
    at.origin = origin;
    at.rotation = rotation ? *rotation : rot;
    TextSizeParam const& sz = size ? *size : oldSize;
    if (int st = dgnCreate::tag(out, tpl, target, set, tag, v.type, bytes, count, at, sz.height, !displayed,
                                tpl->Is3d()))
      return st;
    // dgnCreate::tag is given the height alone, so the width, font and justification are written
    // into the finished element, at the offsets mdlTag_extract reads them from.
    dgnRecord::put(out, 128, sz.width);
    dgnRecord::put(out, 136, sz.height);
    TextParamWide const& pw = params ? *params : oldParams;
    dgnRecord::put<UInt32>(out, 116, pw.font);
    dgnRecord::put<UInt16>(out, 120, UInt16(pw.just));
    return DGN_SUCCESS;
  });
}

// Changes the passed element only. The tag index is not told, which is one reason why
// mdlTag_getElementTags compares the target again.
int mdlTag_setTarget(MSElementP tag, ElementId target) {
  if (!tag || !target || tag->GetType() != MSELM_TYPE_Tag) return DGN_ERROR;
  std::memcpy(tag->buf + 104, &target, sizeof target);
  return DGN_SUCCESS;
}

int mdlTag_getTarget(ElementId* target, MSElementCP tag) {
  if (!target || !tag || tag->GetType() != MSELM_TYPE_Tag) return DGN_ERROR;
  *target = get<UInt64>(tag, 104);
  // A tag without a target gives an error, with *target set to 0.
  return *target ? DGN_SUCCESS : DGN_ERROR;
}

int mdlAssoc_getElementDescr(MSElementDescrH out, DgnModelRefP modelRef, ElementId id) {
  return rt::guarded(int(DGN_ERROR), [&]() -> int {
    if (!out || !id) return DGN_ERROR;
    *out = nullptr;
    DgnModelP model = mdlModelRef_getDgnModel(modelRef);
    UInt32 pos = model ? model->FindFilePosById(id) : 0;
    // Position 0 means that the id was not found or there is no model.
    if (!pos || mdlElmdscr_read(out, pos, modelRef, false, nullptr) <= 0) return DGN_ERROR;
    return DGN_SUCCESS;
  });
}

// Adds a descriptor for each tag of the target to the chain in *tags, in file order. *tags is not
// cleared here, so the caller must initialise it.
int mdlTag_getElementTags(MSElementDescrH tags, ElementId target, DgnModelRefP modelRef) {
  return rt::guarded(int(DGN_ERROR), [&]() -> int {
    if (!tags || !target) return DGN_ERROR;
    DgnModelP model = mdlModelRef_getDgnModel(modelRef);
    if (!model) return DGN_ERROR;
    std::vector<UInt32> positions;
    {
      std::lock_guard<std::mutex> hold(g_lock);
      TagIndex const& index = indexOf(model);
      auto it = index.byTarget.find(target);
      if (it == index.byTarget.end()) return DGN_ERROR;
      // Copied so that the lock can be released before the elements are read; another thread may
      // rebuild the index meanwhile.
      positions = it->second;
    }
    int found = 0;
    for (UInt32 pos : positions) {
      MSElementDescrP d = nullptr;
      MSElementCP el = model->PeekElement(pos);
      // A tag rewritten to another target since the index was built is skipped.
      if (!el || get<UInt64>(el, 104) != target) continue;
      if (mdlElmdscr_read(&d, pos, modelRef, false, nullptr) == 0 || !d) continue;
      mdlElmdscr_addToChain(tags, d);
      found++;
    }
    // Tags that could not be read are passed over; if none is left, the result is the same as for
    // an element without tags.
    return found ? DGN_SUCCESS : DGN_ERROR;
  });
}

int mdlTag_getSetDef(DgnTagSpec** tags, int* count, WCharCP setName, DgnModelRefP modelRef) {
  // Cleared outside the guarded body, so every failure, exceptions included, leaves null and 0.
  if (tags) *tags = nullptr;
  if (count) *count = 0;
  return rt::guarded(int(DGN_ERROR), [&]() -> int {
    if (!tags || !count || !setName) return DGN_ERROR;
    // A null model reference stands for the active model.
    DgnFileP file = mdlModelRef_getDgnFile(modelRef ? modelRef : mdlModelRef_getActive());
    if (!file) return DGN_ERROR;
    for (DgnTagSetDefinition const& set : file->Tables().tagSets) {
      if (rt_wcsicmp(set.name.c_str(), setName) != 0) continue;
      // A set without tags is a success with a null array and count 0, so callers should go by the
      // count.
      if (set.tags.empty()) return DGN_SUCCESS;
      // The trailing () zeroes the entries, which defaultValueOf relies on. The array passes to
      // the caller, who releases it with mdlTag_freeSetDef.
      auto* out = new DgnTagSpec[set.tags.size()]();
      for (size_t k = 0; k < set.tags.size(); ++k) {
        DgnTagDefinition const& def = set.tags[k];
        copyName(out[k].tagName, TAG_MAX_NAME, def.name.c_str(), def.name.size());
        out[k].id = def.id;
        out[k].flags = def.flags;
        defaultValueOf(def, &out[k].defaultValue);
      }
      *tags = out;
      *count = int(set.tags.size());
      return DGN_SUCCESS;
    }
    return DGN_ERROR;
  });
}

// Matches the new[] of mdlTag_getSetDef; null is allowed.
void mdlTag_freeSetDef(DgnTagSpec* tags) { delete[] tags; }

// Replaces a definition's default and also its type, which becomes that of the value. Tag elements
// already placed are not changed.
int mdlTag_setDefValue(WCharCP setName, WCharCP tagName, DgnTagValue const* value, DgnModelRefP modelRef) {
  return rt::guarded(int(DGN_ERROR), [&]() -> int {
    if (!setName || !tagName || !value) return DGN_ERROR;
    std::string text;
    switch (value->type) {
      // The text stays empty here; the characters are taken from stringValue further down, without
      // a detour through a narrow string.
      case MSELM_TAG_CHARACTER: break;
      case MSELM_TAG_SHORT:
      case MSELM_TAG_LONG: text = std::to_string(value->longValue); break;
      case MSELM_TAG_DOUBLE: {
        // 17 significant digits are enough to read any double back unchanged.
        text = rt::formatGeneral(value->doubleValue, 17);
        break;
      }
      default: return DGN_ERROR;
    }
    DgnFileP file = mdlModelRef_getDgnFile(modelRef ? modelRef : mdlModelRef_getActive());
    if (!file) return DGN_ERROR;
    for (DgnTagSetDefinition& set : file->Tables().tagSets) {
      if (rt_wcsicmp(set.name.c_str(), setName) != 0) continue;
      for (DgnTagDefinition& def : set.tags) {
        if (rt_wcsicmp(def.name.c_str(), tagName) != 0) continue;
        def.valueType = value->type;
        if (value->type == MSELM_TAG_CHARACTER) {
          // Stops at the end of the array if there is no terminator.
          size_t n = 0;
          while (n < TAG_MAX_STRING && value->stringValue[n]) n++;
          def.defaultValue = WString(std::u16string_view(value->stringValue, n));
        } else {
          // Number text is plain ASCII, so widening it character by character is a correct
          // conversion to UTF-16.
          def.defaultValue = WString(std::u16string_view(std::u16string(text.begin(), text.end())));
        }
        file->MarkDirty();
        return DGN_SUCCESS;
      }
      // The first set of that name decides; a later set with the same name is not searched for the
      // tag.
      return DGN_ERROR;
    }
    return DGN_ERROR;
  });
}

}  // extern "C"
