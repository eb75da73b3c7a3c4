// DgnV7: the v7 design-file converter (DgnV7.h). One pass over the elements; every read is
// bounds-checked against the element and the file, so a malformed file gives a reason, never a
// read past its end.
#include "host/dgn/DgnV7.h"

#include <map>
#include <vector>

#include "host/dgn/DgnModel.h"
#include "host/dgn/mdlElement.h"
#include "host/dgn/mdlElementCreate.h"
#include "host/dgn/mdlModelRef.h"
#include "platform/rt_convert.h"

namespace dgnV7 {

namespace {

// Turns the bytes of a v7 file into a new DgnFile. convert checks the control block, takes the 2-D
// or 3-D choice from it for the whole file, and walks the elements by their word counts. Each is
// wrapped in an Element, whose reads are bounds-checked, and the supported ones go to
// Converter::add, which builds an MSElement and appends it to the default model. A problem at any
// depth is thrown by refuse, and convert turns it into null with a status and reason.
enum : int {
  kTypeLine = 3,
  kTypeLineString = 4,
  kTypeSettings = 5,
  kTypeShape = 6,
  kTypeDigitizer = 8,
  kTypeControlBlock = 9,
  kTypeLevelSymbology = 10,
};
constexpr size_t kControlBlock3dByte = 1214;
constexpr uint8_t kControlBlock3dBit = 64;
constexpr size_t kGraphicDataWord = 18;    // the first word of a graphic element's data
constexpr uint16_t kEndOfDesign = 0xFFFF;
constexpr uint16_t kMaxHeaderWords = 767;  // of the control block, as readers of the format test

// Caught only in convert. It does not derive from std::exception, and other exceptions, such as
// std::bad_alloc, pass through convert to its caller.
struct Failure {
  int status;
  std::string reason;
};

[[noreturn]] void refuse(int status, std::string reason) { throw Failure{status, std::move(reason)}; }

// One element: its words from the file, bounds-checked.
struct Element {
  uint8_t const* at;
  size_t words;     // all of its words
  size_t offset;    // its first word's offset in the file (words)

  // Checking against the element's own words is enough to stay inside the file, because convert
  // has already made sure that all of them fit.
  uint16_t word(size_t i) const {
    if (i >= words) refuse(DGN_FILE_DAMAGED, "the element at word " + std::to_string(offset) + " is too short");
    return uint16_t(at[2 * i] | at[2 * i + 1] << 8);
  }
  // The words are joined as unsigned and then made signed, so 0xFFFF followed by 0xFED4 gives
  // -300.
  int32_t number(size_t i) const { return int32_t(uint32_t(word(i)) << 16 | word(i + 1)); }
  // The mask drops the deleted bit: a first word of 0x0405 is type 4 on level 5, and 0x8405 is the
  // same element deleted.
  int type() const { return (word(0) >> 8) & 0x7f; }
  int level() const { return word(0) & 0x3f; }
  bool deleted() const { return (word(0) & 0x8000) != 0; }
};

// The element's points from word first (2 or 3 numbers each).
std::vector<DPoint3d> pointsAt(Element const& e, size_t first, size_t count, bool is3d) {
  // The count comes from a single 16-bit word, so a false one allocates at most 65535 points
  // before word() refuses the first read past the element.
  std::vector<DPoint3d> points(count);
  // In words, two for each number. With first 19 in 2-D, point 2 has its x at word 27 and its y at
  // word 29.
  const size_t step = is3d ? 6 : 4;
  for (size_t k = 0; k < count; ++k) {
    const size_t w = first + k * step;
    points[k] = {double(e.number(w)), double(e.number(w + 2)), is3d ? double(e.number(w + 4)) : 0.0};
  }
  return points;
}

class Converter {
 public:
  Converter(std::unique_ptr<DgnFile> file, bool is3d) : file_(std::move(file)), is3d_(is3d) {}

  // Expects only a line, line string or shape that is not deleted; convert filters out the rest.
  // The else branch relies on this when it takes word 18 as a vertex count, which a line does not
  // have.
  void add(Element const& e) {
    MSElement el{};
    int made = -1;
    const int type = e.type();
    if (type == kTypeLine) {
      made = dgnCreate::line(&el, nullptr, pointsAt(e, kGraphicDataWord, 2, is3d_).data(), is3d_);
    } else {
      const size_t count = e.word(kGraphicDataWord);
      if (count < (type == kTypeShape ? 3u : 2u))
        refuse(DGN_FILE_DAMAGED, "the element at word " + std::to_string(e.offset) + " has too few vertices");
      const auto points = pointsAt(e, kGraphicDataWord + 1, count, is3d_);
      made = dgnCreate::points(&el, nullptr, type, points.data(), int(count), is3d_);
    }
    if (made != 0) refuse(DGN_FILE_DAMAGED, "the element at word " + std::to_string(e.offset) + " cannot be made");
    const LevelId level = levelOf(e.level());
    const UInt32 group = e.word(14);
    const uint16_t symbology = e.word(17);
    // A symbology word of 0x0311 gives colour 3, weight 2 and style 1.
    const UInt32 colour = symbology >> 8, weight = (symbology >> 3) & 31;
    const Int32 style = symbology & 7;
    mdlElement_setProperties(&el, &level, &group, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    mdlElement_setSymbology(&el, &colour, &weight, &style);
    int status = DGN_SUCCESS;
    if (!model().AddElement(&el, &status)) refuse(status, "the element at word " + std::to_string(e.offset) + " is refused");
  }

  // Call once, after the last add: the file moves out and the converter is left without one.
  // ClearDirty comes last, so that the steps before it cannot leave the file marked as changed.
  std::unique_ptr<DgnFile> finish() {
    file_->GetUndo().Clear();
    file_->SetOriginalFormat(DGNFILE_ORIGINAL_V7);
    file_->ClearDirty();
    return std::move(file_);
  }

 private:
  DgnModel& model() { return *file_->GetDefaultModel(); }

  // Finds or makes the level once per number and remembers its id. A level that already has the
  // name is reused; if Create refuses the number as code, a second try passes -1 in its place.
  LevelId levelOf(int number) {
    auto found = levels_.find(number);
    if (found != levels_.end()) return found->second;
    const std::u16string name = u"Level " + rt::fromUtf8(std::to_string(number));
    LevelCache& cache = file_->GetLevelCache();
    LevelId id = LEVEL_NULL_ID;
    if (LevelDefinition const* existing = cache.FindByName(name.c_str())) {
      id = existing->id;
    } else if (cache.Create(name.c_str(), number, &id) != DGN_SUCCESS &&
               cache.Create(name.c_str(), -1, &id) != DGN_SUCCESS) {
      refuse(DGN_FILE_DAMAGED, "the level " + std::to_string(number) + " cannot be made");
    }
    return levels_[number] = id;
  }

  std::unique_ptr<DgnFile> file_;
  bool is3d_;
  std::map<int, LevelId> levels_;
};

}  // namespace

bool looksLikeV7(uint8_t const* bytes, size_t size) {
  if (!bytes || size < 4) return false;
  const int type = bytes[1] & 0x7f;
  const uint16_t words = uint16_t(bytes[2] | bytes[3] << 8);
  return type == kTypeControlBlock && words > 0 && words <= kMaxHeaderWords;
}

std::unique_ptr<DgnFile> convert(uint8_t const* bytes, size_t size, WCharCP name, int* status, std::string* reason) {
  try {
    if (!looksLikeV7(bytes, size)) refuse(DGN_FILE_DAMAGED, "it does not begin with a v7 control block");
    // Byte 1214 is read next, so at least 1215 bytes are needed.
    if (size <= kControlBlock3dByte) refuse(DGN_FILE_DAMAGED, "its control block is cut short");
    const bool is3d = (bytes[kControlBlock3dByte] & kControlBlock3dBit) != 0;
    Converter converter(DgnFile::CreateNew(name, is3d), is3d);
    for (size_t at = 0; at + 2 <= size;) {
      const uint16_t first = uint16_t(bytes[at] | bytes[at + 1] << 8);
      // Tested before the four-byte check below, because the end mark is a single word and may be
      // the last two bytes of the file.
      if (first == kEndOfDesign) break;
      if (at + 4 > size) refuse(DGN_FILE_DAMAGED, "the element at word " + std::to_string(at / 2) + " is cut short");
      // The stored count leaves out the element's first two words. Adding them also makes every
      // element at least 2 words long, so the loop always advances.
      const size_t words = size_t(bytes[at + 2] | bytes[at + 3] << 8) + 2;
      if (at + 2 * words > size)
        refuse(DGN_FILE_DAMAGED, "the element at word " + std::to_string(at / 2) + " runs past the end of the file");
      const Element e{bytes + at, words, at / 2};
      // Advanced before the element is looked at, so that the continue below moves on to the next
      // one.
      at += 2 * words;
      const int type = e.type();
      if (e.deleted() || type == kTypeSettings || type == kTypeDigitizer || type == kTypeControlBlock ||
          type == kTypeLevelSymbology)
        continue;
      // Deleted elements have been skipped by now, so a deleted one of an unsupported type does
      // not stop the conversion.
      if (type != kTypeLine && type != kTypeLineString && type != kTypeShape)
        refuse(DGN_FILE_NOT_CONVERTED, "the element of type " + std::to_string(type) + " at word " +
                                           std::to_string(e.offset) +
                                           " cannot be converted (this host converts lines, line strings and shapes)");
      converter.add(e);
    }
    return converter.finish();
  } catch (Failure const& f) {
    if (status) *status = f.status;
    if (reason) *reason = f.reason;
    return nullptr;
  }
}

}  // namespace dgnV7
