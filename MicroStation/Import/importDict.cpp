// importDict: another dictionary added under the editor's selection: the product's own .dict files
// through the dictionary loader, and the legacy binary dictionary (.dct): a 24-byte header of
// three (offset, count) pairs of little-endian int32 and 168-byte records; a file is valid only
// when its size is 24 + 168 x the three counts and every section lies inside it.
#include <cstring>
#include <string>

#include "MicroStation/Dialog/dialog.h"
#include "MicroStation/File/ftm.h"
#include "MicroStation/Features/tree/featureDefaults.h"
#include "MicroStation/Features/descriptions/featureKeyin.h"
#include "MicroStation/File/featureTableLoad.h"
#include "MicroStation/File/fileDict.h"
#include "MicroStation/Import/fileCSV.h"
#include "MicroStation/Import/fileImport.h"
#include "MicroStation/Import/importFormats.h"
#include "MicroStation/Import/importTexts.h"
#include "host/dgn/mdlModelRef.h"
#include "platform/rt_guard.h"
#include "qvDialog/qvDialog.h"
#include "qvLevel/qvLevel.h"
#include "qvStatus/qvStatus.h"
#include "qvText/qvText.h"

using qv::kError;
namespace T = importText;
using importReader::Damage;
using importReader::put;

namespace {

constexpr size_t kHeaderSize = 24;
constexpr size_t kRecordSize = 168;

// Built byte by byte, so the result does not depend on the machine's byte order or on the
// alignment of p. Each byte is widened to unsigned before the shift, which keeps the top byte from
// being shifted into a sign bit; FF FF FF FF gives -1.
int32_t int32At(const unsigned char* p) {
  return int32_t(uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24));
}
// Collects the bits from the last byte down to the first, as the file is little-endian. A NaN, the
// one value unequal to itself, becomes 0.
double doubleAt(const unsigned char* p) {
  uint64_t bits = 0;
  for (int i = 7; i >= 0; --i) bits = (bits << 8) | p[i];
  double v;
  std::memcpy(&v, &bits, sizeof v);
  return v == v ? v : 0;
}
// A field that fills its whole width has no terminating zero, so the scan stops at size as well as
// at the first zero byte.
std::string textAt(const unsigned char* p, size_t size) {
  size_t n = 0;
  while (n < size && p[n]) ++n;
  return std::string(reinterpret_cast<const char*>(p), n);
}

// Why the header does not describe the file, or nothing (kind 1: size, kind 2: a section).
int headerFault(std::string_view bytes, size_t& offset) {
  if (bytes.size() < kHeaderSize) return 1;
  const auto* u = reinterpret_cast<const unsigned char*>(bytes.data());
  // 64 bits wide, since three int32 counts times the record size can exceed 32 bits. Counts of 2,
  // 0 and 1 ask for 24 + 168 x 3 = 528 bytes.
  uint64_t total = 0;
  for (int s = 0; s < 3; ++s) {
    const int32_t count = int32At(u + 8 * s + 4);
    // Must come before the addition: a negative count converted to unsigned would become a huge
    // total.
    if (count < 0) return 1;
    total += uint64_t(count);
  }
  if (kHeaderSize + kRecordSize * total != bytes.size()) return 1;
  for (int s = 0; s < 3; ++s) {
    const int32_t at = int32At(u + 8 * s), count = int32At(u + 8 * s + 4);
    // The offset of an empty section is not looked at, so it may hold any value.
    if (count == 0) continue;
    if (at < 0 || uint64_t(at) + kRecordSize * uint64_t(count) > bytes.size()) {
      // Points at the section's pair in the header (0, 8 or 16), not at the place the bad offset
      // leads to.
      offset = size_t(8 * s);
      return 2;
    }
  }
  return 0;
}

}  // namespace

namespace importFormats {

// The header is checked in full before a record is touched; the loops below rely on that and index
// the bytes without further bounds checks.
QV_EXPORT Damage parseDct(std::string_view bytes, importReader::Builder& builder) {
  Damage damage;
  size_t offset = 0;
  switch (headerFault(bytes, offset)) {
    case 1:
      damage.offset = 0;
      damage.why = T::kDamageDctHeader;
      return damage;
    case 2:
      damage.offset = offset;
      damage.why = T::kDamageDctSection;
      return damage;
    default: break;
  }
  const auto* u = reinterpret_cast<const unsigned char*>(bytes.data());
  QVLIB_SYMBOLOGYDIALOG o;
  for (int s = 0; s < 3; ++s) {
    const int32_t at = int32At(u + 8 * s), count = int32At(u + 8 * s + 4);
    for (int32_t i = 0; i < count; ++i) {
      const unsigned char* record = u + at + size_t(i) * kRecordSize;
      // Only records with 1 at byte 156 become features; the others are passed over without
      // counting as damage.
      if (int32At(record + 156) != 1) continue;
      fDCT_featureFromRecord(&o, record);
      builder.add(nullptr, o, 0);
    }
  }
  return damage;
}

}  // namespace importFormats

extern "C" {

// The caller must supply a whole record, as its length cannot be checked here. Whatever options
// held before is lost.
QV_EXPORT int fDCT_featureFromRecord(QVLIB_SYMBOLOGYDIALOG* options, const void* record) {
  if (!options || !record) return kError;
  const auto* r = static_cast<const unsigned char*>(record);
  QVLIB_SYMBOLOGYDIALOG& o = *options;
  // parseDct reuses one options record for the whole file, so without this a text feature's font
  // or a cell's name would carry over into the next feature.
  std::memset(&o, 0, sizeof o);
  QVLIB_SYMBOLOGYSWITCHES& s = o.switches;
  QVLIB_ELEMENTSYMBOLOGY& y = o.symbology;
  put(o.name, textAt(r, 80));
  y.elementType = int32At(r + 100);
  o.featureType = feature_getFeatureType(y.elementType, false);
  y.isOpen = o.featureType != FEATURE_TYPE_Shape;
  feature_setElmTypeMask(&o);
  s.colourOn = s.weightOn = s.styleOn = s.levelOn = 1;
  y.colour = int32At(r + 108);
  y.weight = int32At(r + 112);
  DgnModelRefP model = mdlModelRef_getActive();
  const int level = int32At(r + 104);
  char name[1024] = {};
  // A level number that has no name in the active model, or an empty one, is kept as its digits:
  // level 12 becomes "12".
  if (qvLevel_getNameFromLevelCodeA(name, LevelCode(level), model, false, false) == 0 && name[0]) put(y.levelName, name);
  else put(y.levelName, std::to_string(level));
  put(y.lineStyle, std::to_string(int32At(r + 116)));
  const bool filled = int32At(r + 120) != 0;
  y.filled = filled;
  // -1 stands for no fill colour; the record's own value at byte 124 is then ignored.
  y.fillColour = filled ? int32At(r + 124) : -1;
  s.fillOn = filled;
  if (o.featureType == FEATURE_TYPE_Text) {
    s.fontOn = s.textWidthOn = s.textHeightOn = 1;
    const int font = int32At(r + 128);
    char fontName[512] = {};
    qvText_getFontNameFromNumA(fontName, UInt32(font), model);
    // The buffer starts zeroed, so an empty first character means the lookup gave no name, and the
    // font number is stored as text instead.
    put(y.fontName, fontName[0] ? std::string(fontName) : std::to_string(font));
    y.textJustification = int32At(r + 132);
    y.textHeight = doubleAt(r + 136);
    y.textWidth = doubleAt(r + 144);
  }
  if (o.featureType == FEATURE_TYPE_Cell) {
    s.cellNameOn = 1;
    o.selectCellRegex = 0;
    put(y.cellName, textAt(r + 80, 20));
  }
  // Comes last because the key-in is made from the options filled in above.
  featureKeyin_getKeyinFromDialog(&o, o.keyinScript);
  return 0;
}

QV_EXPORT int fDCT_readOldDictionary(DICTIONARY_SETTINGS* settings, WCharCP path) {
  if (!settings || !path || !path[0]) return kError;
  return rt::guarded<int>(kError, [&] {
    const int status = importReader::readAndPaste(
        path, importReader::loadedTree(),
        [](std::string_view bytes, importReader::Builder& builder) {
          Damage damage = importFormats::parseDct(bytes, builder);
          if (damage.why == T::kDamageDctHeader) {
            // The size rule has a message of its own.
            qvDialog_openMessageBoxV(DIALOGID_MsgBoxWarning, MessageBoxIconType_Critical, T::kDctInvalid);
            // Marks the damage as already shown to the user; a bad section keeps the flag unset
            // and is left to readAndPaste to report.
            damage.reported = true;
          }
          return damage;
        },
        T::kDctOpenFailed, MessageBoxIconType_Critical, true);
    if (status == 0) featureTable_initialise();
    return status;
  });
}

QV_EXPORT int fDict_readFeatureDictionary(DICTIONARY_SETTINGS* settings, WCharCP path) {
  if (!settings || !path || !path[0]) return kError;
  // Recorded before loading, so the path is remembered even when the load fails.
  fileCSV_setLastImportedFile(path);
  const int status = fDict_loadDictionary(importReader::loadedTree(), importReader::selectedId(), path, nullptr,
                                          nullptr, nullptr);
  featureTable_initialise();
  // Unlike the initialisation above, which runs whatever the load returned, this is done only
  // after a successful load.
  if (status == 0) ftm_runConformInitialise(nullptr);
  return status;
}

QV_EXPORT void fDict_importKeyin(WCharCP unparsed) {
  const FileImporterKeyin importer{
      T::kDictFilter, T::kDictTitle, T::kDictHistory, T::kDictDirVariable,
      [](WCharCP path, int, void*) {
        std::u16string file = path;
        // Without a dot the extension is empty and the file goes to the product's own loader. A
        // dot in a folder name does the same: "a.b/file" yields "B/FILE", which matches nothing.
        const size_t dot = file.find_last_of(u'.');
        std::u16string extension = dot == std::u16string::npos ? u"" : file.substr(dot + 1);
        // Only ASCII letters are raised to upper case, so "dct" and "Dct" both compare as "DCT".
        for (char16_t& c : extension) c = c >= u'a' && c <= u'z' ? char16_t(c - 32) : c;
        if (extension != T::kDctExtension) return fDict_readFeatureDictionary(&gSettings, path);
        return fDCT_readOldDictionary(&gSettings, path);
      },
      nullptr};
  file_runImporterKeyin(unparsed, &importer);
}

}  // extern "C"
