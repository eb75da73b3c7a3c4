// mdlPattern: associative patterns stored as linkages (see mdlPattern.h).
#include "host/pattern/mdlPattern.h"

#include <cstring>
#include <vector>

#include "host/dgn/mdlLinkage.h"
#include "platform/rt_guard.h"

namespace {

// 64 bytes: the offset at which the cell name starts, and the least a readable linkage can have.
// It must change together with the put and take sequences below.
constexpr size_t kFixed = 4 + 4 + 5 * 8 + 4 + 4 + 4 + 2 + 2;   // header, modifiers ... layout
constexpr size_t kExtension = 8 + 4 + 4 + 2;                   // cell id ... hole style
constexpr UInt16 kLayoutWithExtension = 1;

template <typename T>
void put(std::vector<uint8_t>& b, T v) {
  size_t at = b.size();
  b.resize(at + sizeof(T));
  std::memcpy(b.data() + at, &v, sizeof(T));
}
// Copies the field out instead of casting the pointer, since a name can leave later fields
// unaligned: five units end at offset 74, where the 8-byte cell id then starts. It checks no
// bounds, so the caller must know that the field fits.
template <typename T>
T take(UInt8 const* p, size_t& at) {
  T v;
  std::memcpy(&v, p + at, sizeof(T));
  at += sizeof(T);
  return v;
}

}  // namespace

extern "C" {

int mdlPattern_addAssociative(MSElementP el, PatternParams const* params) {
  return rt::guarded(int(DGN_ERROR), [&]() -> int {
    if (!el || !params) return DGN_ERROR;
    size_t nameUnits = 0;
    while (nameUnits < PATTERN_MAX_CELLNAME && params->cellName[nameUnits]) nameUnits++;
    // No terminator was found within 512 units. The longest stored name is thus 511 units, which
    // leaves extraction room for the closing null.
    if (nameUnits == PATTERN_MAX_CELLNAME) return DGN_ERROR;
    std::vector<uint8_t> b;
    // Holds the place of the header's length word, which can be set only once the padded size is
    // known.
    put<UInt16>(b, 0);
    put<UInt16>(b, LINKAGEID_Pattern);
    put(b, params->modifiers);
    put(b, params->primarySpacing);
    put(b, params->primaryAngle);
    put(b, params->secondarySpacing);
    put(b, params->secondaryAngle);
    put(b, params->scale);
    put(b, params->style);
    put(b, params->weight);
    put(b, params->colour);
    // A pattern without a cell id, lines or hole style keeps the first layout, byte for byte.
    const bool extended = params->cellId || params->minLine || params->maxLine || params->holeStyle;
    put<UInt16>(b, UInt16(nameUnits));
    put<UInt16>(b, extended ? kLayoutWithExtension : 0);
    for (size_t i = 0; i < nameUnits; i++) put<UInt16>(b, params->cellName[i]);
    if (extended) {
      put(b, params->cellId);
      put(b, params->minLine);
      put(b, params->maxLine);
      put(b, params->holeStyle);
    }
    while (b.size() % 8) b.push_back(0);
    // The length counts 16-bit words and includes the padding. The name BRICK with the extra
    // fields takes 64 + 10 + 18 = 92 bytes, padded to 96, so 48 words.
    mdlLinkage_setWords(reinterpret_cast<LinkageHeader*>(b.data()), int(b.size() / 2));
    return mdlElement_appendAttributes(el, int(b.size()), b.data());
  });
}

int mdlPattern_extractAssociative(PatternParams* params, int index, MSElementCP el) {
  if (!params || !el || index < 0) return DGN_ERROR;
  LinkageHeader const* h = mdlLinkage_findById(el, LINKAGEID_Pattern, index);
  if (!h) return DGN_ERROR;
  size_t bytes = size_t(mdlLinkage_getWords(h)) * 2;
  // Bytes from the start of the linkage to the end of the element; a stored length that claims
  // more is cut to this.
  size_t room = size_t(el->ehdr.sizeWords) * 2 - size_t(reinterpret_cast<UInt8 const*>(h) - el->buf);
  if (bytes > room) bytes = room;
  if (bytes < kFixed) return DGN_ERROR;
  UInt8 const* p = reinterpret_cast<UInt8 const*>(h);
  size_t at = 4;
  // Filled apart from the caller's struct, which is assigned only after the last check, so a
  // refused linkage leaves that struct untouched. The zeroing supplies the fields that layout 0
  // lacks.
  PatternParams out{};
  out.modifiers = take<UInt32>(p, at);
  out.primarySpacing = take<double>(p, at);
  out.primaryAngle = take<double>(p, at);
  out.secondarySpacing = take<double>(p, at);
  out.secondaryAngle = take<double>(p, at);
  out.scale = take<double>(p, at);
  out.style = take<Int32>(p, at);
  out.weight = take<UInt32>(p, at);
  out.colour = take<UInt32>(p, at);
  size_t units = take<UInt16>(p, at);
  const UInt16 layout = take<UInt16>(p, at);
  if (units >= PATTERN_MAX_CELLNAME || at + 2 * units > bytes) return DGN_ERROR;
  std::memcpy(out.cellName, p + at, 2 * units);
  out.cellName[units] = 0;
  at += 2 * units;
  if (layout >= kLayoutWithExtension) {
    // After a two-unit name at is 68, so the linkage then needs at least 86 bytes.
    if (at + kExtension > bytes) return DGN_ERROR;
    out.cellId = take<UInt64>(p, at);
    out.minLine = take<Int32>(p, at);
    out.maxLine = take<Int32>(p, at);
    out.holeStyle = take<Int16>(p, at);
  }
  *params = out;
  return DGN_SUCCESS;
}

}  // extern "C"
