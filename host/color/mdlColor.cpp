// mdlColor: element colours and the design file's colour table (see mdlColor.h).
#include "host/color/mdlColor.h"

#include <cstring>

#include "host/dgn/DgnFile.h"
#include "host/dgn/mdlModelRef.h"
#include "host/events/HostEvents.h"

namespace {

// Converts between raw element colours and RGB triples, and replaces or reads out the 256-entry
// colour table held in a file's DgnFileTables. The conversions and the table reader reach their
// file through fileOf, where a null model means the active one, while attaching works on the
// active design file. Arguments are checked before a file is looked for, so a null argument gives
// DGN_ERROR even with no model open.
DgnFileP fileOf(DgnModelRefP modelRef) {
  DgnModelRefP ref = modelRef ? modelRef : mdlModelRef_getActive();
  return ref ? mdlModelRef_getDgnFile(ref) : nullptr;
}

// Compares the whole top byte, not just bit 24, so 0x02000000 and 0xFFFFFFFF both fail.
bool isTrueColor(UInt32 raw) { return (raw & 0xFF000000u) == MDLCOLOR_TRUE_COLOR_FLAG; }

}  // namespace

extern "C" {

int mdlColor_rgbColorFromRawColor(RgbColorDef* rgb, UInt32 rawColor, DgnModelRefP modelRef) {
  if (!rgb) return DGN_ERROR;
  if (rawColor < MDLCOLOR_TABLE_SIZE) {
    DgnFileP file = fileOf(modelRef);
    if (!file) return DGN_NO_ACTIVE_MODEL;
    *rgb = file->Tables().colors[rawColor];
    return DGN_SUCCESS;
  }
  // Only an index needs the table, so a true colour converts without a model: 0x01FF0000 gives
  // 255, 0, 0.
  if (!isTrueColor(rawColor)) return DGN_ERROR;
  *rgb = {UInt8(rawColor >> 16), UInt8(rawColor >> 8), UInt8(rawColor)};
  return DGN_SUCCESS;
}

int mdlColor_rawColorFromRGBColor(UInt32* rawColor, RgbColorDef const* rgb, DgnModelRefP modelRef) {
  if (!rawColor || !rgb) return DGN_ERROR;
  DgnFileP file = fileOf(modelRef);
  if (!file) return DGN_NO_ACTIVE_MODEL;
  auto const& colors = file->Tables().colors;
  // The lowest index wins among equal entries.
  for (UInt32 i = 0; i < MDLCOLOR_TABLE_SIZE; i++) {
    if (colors[i].red == rgb->red && colors[i].green == rgb->green && colors[i].blue == rgb->blue) {
      *rawColor = i;
      return DGN_SUCCESS;
    }
  }
  *rawColor = MDLCOLOR_TRUE_COLOR_FLAG | UInt32(rgb->red) << 16 | UInt32(rgb->green) << 8 | rgb->blue;
  return DGN_SUCCESS;
}

int mdlColor_attachColorTable(RgbColorDef const* table, WCharCP name) {
  if (!table) return DGN_ERROR;
  DgnFileP file = mdlSystem_getActiveDgnFile();
  if (!file) return DGN_NO_ACTIVE_MODEL;
  if (file->IsReadOnly()) return DGN_READ_ONLY;
  DgnFileTables& t = file->Tables();
  std::memcpy(t.colors.data(), table, sizeof t.colors);
  t.colorTableName.assign(name ? name : u"");
  file->MarkDirty();
  // Raised last, so a listener that reads the file finds the new table and name.
  eventsHost_raiseColorTableChanged(file);
  return DGN_SUCCESS;
}

int mdlColor_getColorTable(RgbColorDef* table, DgnModelRefP modelRef) {
  if (!table) return DGN_ERROR;
  DgnFileP file = fileOf(modelRef);
  if (!file) return DGN_NO_ACTIVE_MODEL;
  std::memcpy(table, file->Tables().colors.data(), sizeof(RgbColorDef) * MDLCOLOR_TABLE_SIZE);
  return DGN_SUCCESS;
}

}  // extern "C"
