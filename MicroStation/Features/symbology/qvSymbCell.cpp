// qvSymbCell: the cell reader (library cell headers, cells of every kind, shared cells), the
// enter-data fields of a cell, cell checksums in the design and in the library, and the
// transform between a cell's placement and its own frame.
#include <algorithm>
#include <cstring>
#include <cmath>
#include <string>
#include <vector>

#include "MicroStation/Common/comConfig.h"
#include "MicroStation/Features/symbology/comSymbAttrib.h"
#include "MicroStation/Features/symbology/qvSymbInternal.h"
#include "MicroStation/Features/symbology/qvSymbRead.h"
#include "qvMath/qvMathElmChecksum.h"
#include "com/comLog.h"
#include "host/cell/mdlCell.h"
#include "host/dgn/mdlElementCreate.h"
#include "host/dgn/mdlModelRef.h"
#include "host/text/HostAlloc.h"
#include "host/textelm/TextElm.h"
#include "platform/rt_guard.h"
#include "qvCell/qvCell.h"
#include "qvElm/qvElm.h"
#include "qvLevel/qvLevel.h"
#include "qvStatus/qvStatus.h"

using qv::kError;
using namespace qvSymb;

namespace {

// Fills the symbology record from a cell element and computes the hashes and data-field counts by
// which a placed cell can be compared with a library cell. readCell branches on the element type;
// the placed and shared kinds then meet again for the angles, which are derived from the rotation
// just stored. Design and library cells both pass through hashes and collectDataFields, with
// options from cellChecksumOptions, so their figures are formed the same way. The settings record
// is the shared state consulted here. comSymb_transformCellFrame stands apart: it changes a
// descriptor and uses no record.
constexpr UInt16 kNoteSignature = 22062;

// Enter-data fields of the texts of a descriptor: the number of texts holding fields, and the
// comma list of "n=text" entries (n counts every field from 1; blank fields give no entry).
struct DataFields {
  // Counts text elements, not fields: a text with three fields adds 1, even if all three are
  // blank.
  int texts = 0;
  std::string list;
};

// Context carried through the descriptor walk. The number lives here rather than in the step so
// that it runs on across texts: after a text with two fields, the next text starts at 3.
struct FieldWalk {
  DataFields out;
  int number = 0;
};

// Returns 0 on every path, including for elements that are not texts and texts that cannot be
// extracted; those simply contribute nothing.
int dataFieldStep(MSElementP el, void* context, DgnModelRefP, MSElementDescrP) {
  FieldWalk& w = *static_cast<FieldWalk*>(context);
  if (el->GetType() != MSELM_TYPE_Text) return 0;
  WChar text[512] = {};
  TextEDParam ed{};
  if (mdlText_extractW(text, 512, nullptr, nullptr, nullptr, nullptr, nullptr, &ed, el) != 0) return 0;
  if (ed.numEDFields > 0) w.out.texts++;
  std::u16string s = text;
  // At most 20 fields of a text are read, and fields past that do not advance the number either.
  for (int i = 0; i < ed.numEDFields && i < 20; i++) {
    w.number++;
    // Field starts count from 1, and 0 is taken as the beginning. With '_' as fill character,
    // "Tag: A1__" and a field of start 6, length 4 give index 5, "A1__", trimmed to "A1". A start
    // beyond the text gives an empty field.
    size_t start = ed.edField[i].start ? ed.edField[i].start - 1u : 0;
    std::u16string field = start < s.size() ? s.substr(start, ed.edField[i].len) : std::u16string();
    while (!field.empty() && (field.back() == u' ' || field.back() == mdlText_getEDFillChar())) field.pop_back();
    // The number has already advanced, so a blank field leaves a gap: A, blank, B gives
    // "1=A","3=B", each entry in its own quotes.
    if (field.empty()) continue;
    if (!w.out.list.empty()) w.out.list += ',';
    w.out.list += "\"" + std::to_string(w.number) + "=" + narrow(field) + "\"";
  }
  // The field array filled in by the extraction is released here, after the loop has made its last
  // use of it.
  if (ed.edField) dlmSystem_mdlFree(ed.edField);
  return 0;
}

// A null descriptor gives a count of 0 and an empty list.
DataFields collectDataFields(MSElementDescrP descr) {
  FieldWalk w;
  if (!descr) return w.out;
  // The descriptor and its components, not its chain neighbours.
  MSElementDescrP next = descr->h.next;
  // Unlinking is temporary: the saved neighbour must be put back after the walk, or the caller's
  // chain would lose everything behind this descriptor.
  descr->h.next = nullptr;
  qvElm_modifyElementDescr(&descr, nullptr, 0, &dataFieldStep, &w);
  descr->h.next = next;
  return w.out;
}

// The count covers the whole cell even when the list is cut at 1023 bytes to leave room for the
// terminating zero.
void putDataFields(QVLIB_ELEMENTSYMBOLOGY* r, MSElementDescrP descr) {
  DataFields f = collectDataFields(descr);
  r->dataFieldCount = f.texts;
  put(r->dataFields, f.list, 1023);
}

// A missing descriptor and a negative result both fall back to level 0, so the name lookup never
// receives a negative id.
void putLowestLevel(QVLIB_ELEMENTSYMBOLOGY* r, MSElementDescrP descr, DgnModelRefP model) {
  Int32 level = descr ? qvElm_getLowestLevel(descr, model) : 0;
  if (level < 0) level = 0;
  WChar name[QVLEVEL_NAME_SIZE] = {};
  qvLevel_getNameFromId(name, LevelId(level), model, true, true);
  put(r->levelName, narrow(name));
}

// Changing a bit here changes how both design and library cells are hashed, so hashes stored
// earlier may no longer compare equal. Bits 10 and 11 follow the settings, which are off by
// default.
QVLIB_CHECKSUMOPTIONS cellChecksumOptions() {
  QVLIB_CHECKSUMOPTIONS o{};
  // The watermark's list of ignored attribute ids is empty until the watermark records land.
  o.flags = (1u << 4) | (1u << 5) | (1u << 8) | (1u << 13) | (1u << 14) | (1u << 15) | (1u << 18) | (1u << 19) |
            (1u << 20) | (1u << 21);
  if (settings().watermarkFontNums) o.flags |= 1u << 10;
  if (settings().watermarkFontNames) o.flags |= 1u << 11;
  return o;
}

// The hash log of one checksum of a cell (written only at debug level 2 and above): the kind,
// "FromDgn" or "FromLib", and the cell name made safe for a file name within 35 characters
// ("Orphan" for none); a library name of 128 characters or more gives no name part.
std::u16string hashLogName(const char* kind, bool library, std::string_view cellName) {
  std::string name = std::string("Hash_") + kind + (library ? "FromLib" : "FromDgn");
  std::string part = cellName.empty() && !library ? std::string("Orphan") : std::string(cellName);
  if (library && part.size() >= 128) part.clear();
  // The cut comes before the replacement, which swaps one byte for one and so keeps the length. A
  // design cell "A/B" with kind CellGeom gives "Hash_CellGeomFromDgn_A_B.log".
  if (!part.empty()) {
    part = part.substr(0, 35);
    for (char& c : part)
      if (std::strchr("\\/:*?\"<>|", c) || (unsigned char)c < 32) c = '_';
    name += "_" + part;
  }
  return widen((name + ".log").c_str());
}

// A hash is computed only if its switch is set and its output pointer is non-null; otherwise that
// output is left as it was. Each computed output is zeroed before the checksum call adds to it.
int hashes(MSElementDescrP descr, DgnModelRefP model, uint32_t* geometryHash, uint32_t* levelHash, bool geometry,
           bool levels, std::string_view cellName, bool library) {
  MSElementDescrP copy = nullptr;
  // The checksum calls work on a private duplicate, so the caller's descriptor is not exposed to
  // them. If duplication fails, neither output has been touched.
  if (mdlElmdscr_duplicate(&copy, descr) != 0 || !copy) return kError;
  QVLIB_CHECKSUMOPTIONS options = cellChecksumOptions();
  if (levels && levelHash) {
    *levelHash = 0;
    rt_FILE* log = comLog_openNamedLog(2, hashLogName("CellLevels", library, cellName).c_str());
    qvMath_addChecksumForCellLevels(copy, model, levelHash, log);
    comLog_closeNamedLog(&log);
  }
  if (geometry && geometryHash) {
    *geometryHash = 0;
    rt_FILE* log = comLog_openNamedLog(2, hashLogName("CellGeom", library, cellName).c_str());
    qvMath_addCheckSumForElmDescr(copy, model, true, geometryHash, &options, 0, log);
    comLog_closeNamedLog(&log);
  }
  mdlElmdscr_freeAll(&copy);
  return 0;
}

// Must run after the rotation is stored. If the matrix is not a pure rotation with scale, the
// angles already in the record stay.
void putAngles(QVLIB_ELEMENTSYMBOLOGY* r) {
  double x = 0, y = 0, z = 0;
  if (anglesOf(get(r->rotation), &x, &y, &z)) r->xAngle = x, r->yAngle = y, r->zAngle = z;
}

// The type name is written early and overwritten by later, more specific findings, so the order of
// the tests decides which name remains. Flags accumulate instead: a marker that also proves to be
// a solid keeps both bits but ends up named "3D Object".
int readCell(QVLIB_ELEMENTSYMBOLOGY* r, MSElementDescrP descr, MSElementCP el, UInt32 filePos, DgnModelRefP model) {
  int type = el->GetType();
  bool point = mdlCell_isPointCell(el) != 0;
  r->graphicCell = point ? 0 : 1;
  put(r->elementTypeName, point ? "Point Cell" : "Graphic Cell");
  WChar name[512] = {};
  DPoint3d origin{}, scale{1, 1, 1};
  RotMatrix rotation{};

  switch (type) {
    // Returns before the common tail: a library header gets no origin, scale or angles from this
    // function.
    case MSELM_TYPE_CellLibraryHeader:
      qvCell_extractName(name, el);
      put(r->cellName, narrow(name));
      r->cellFlags &= ~uint32_t(QVSYMB_CELL_SHARED | QVSYMB_CELL_ORPHAN);
      putLowestLevel(r, descr, model);
      set(r->rotation, RotMatrix{});
      putDataFields(r, descr);
      return 0;

    case MSELM_TYPE_CellHeader: {
      // The header word and the annotation flag are read only from graphic cell headers. The
      // copies by memcpy avoid depending on the alignment of these buffer offsets.
      if (el->ehdr.flags & MSELM_FLAG_GRAPHIC) {
        std::memcpy(&r->cellHeaderWord, el->buf + 104, 4);
        UInt16 cellFlags;
        std::memcpy(&cellFlags, el->buf + 110, 2);
        if (cellFlags & MSELM_CELL_ANNOTATION) r->cellFlags |= QVSYMB_CELL_ANNOTATION;
      }
      qvCell_extract(&origin, nullptr, &rotation, &scale, name, 512, el);
      set(r->origin, origin);
      set(r->rotation, rotation);
      set(r->scale, scale);
      std::string cellName = narrow(name);
      put(r->cellName, cellName);
      bool orphan = qvElm_isOrphanCell(el);
      if (orphan) r->cellFlags |= QVSYMB_CELL_ORPHAN;
      bool isMarker = false;
      // A file position of 0 skips the marker and watermark lookup.
      if (filePos && comConfig_isMarkerOrWatermark(filePos, model, &isMarker)) {
        r->cellFlags |= isMarker ? QVSYMB_CELL_MARKER : QVSYMB_CELL_WATERMARK;
        put(r->elementTypeName, isMarker ? "Marker Cell" : "Watermark");
      }
      if (descr) {
        if (qvElm_isSolidElement(descr, model, false)) {
          r->cellFlags |= QVSYMB_CELL_3D;
          put(r->elementTypeName, "3D Object");
        } else if (qvElm_isSmartSheetElement(descr, model, false)) {
          r->cellFlags |= QVSYMB_CELL_3D;
          put(r->elementTypeName, "3D Surface");
        } else if (comSymb_readHatchFromElm(r, descr, el, model, uorsPerMaster(model)) == 0) {
          r->cellFlags |= QVSYMB_CELL_ASSOC_REGION;
          r->hasPattern = 1;
          put(r->elementTypeName, "Associative Region");
        }
      }
      // A solid, surface or associative region keeps that name even when it is an orphan. Other
      // orphans are either notes or plain orphan cells.
      if (orphan && !(r->cellFlags & (QVSYMB_CELL_3D | QVSYMB_CELL_ASSOC_REGION))) {
        // The search is given the record, not the element, so the user data must already be in the
        // record at this point.
        if (comSymb_findUserDataBySignature(r, kNoteSignature) >= 0) {
          r->cellFlags |= QVSYMB_CELL_NOTE;
          put(r->elementTypeName, "note annotation");
          comSymb_readLeaderFromCell(r, descr, el, filePos, model);
        } else {
          put(r->elementTypeName, "Orphan Cell");
        }
      } else if (cellName == "Smart Solid") {
        r->cellFlags |= QVSYMB_CELL_3D;
        put(r->elementTypeName, "Smart Solid");
      }
      putLowestLevel(r, descr, model);
      if (descr) {
        uint32_t geometry = 0, levels = 0;
        // The hashes are taken into locals first, so a failure leaves the record's hash fields
        // unchanged.
        if (comSymb_readCellHashes(descr, model, &geometry, &levels, r->cellName, true, true) == 0) {
          r->cellGeometryHash = geometry;
          r->cellLevelHash = levels;
        }
        putDataFields(r, descr);
      }
      break;
    }

    case MSELM_TYPE_SharedCell:
    case MSELM_TYPE_SharedCellDefinition: {
      if (type == MSELM_TYPE_SharedCell)
        qvSharedCell_extract(&origin, nullptr, &rotation, &scale, nullptr, name, 512, el, model);
      else
        qvCell_extract(&origin, nullptr, &rotation, &scale, name, 512, el);
      set(r->origin, origin);
      set(r->rotation, rotation);
      set(r->scale, scale);
      put(r->cellName, narrow(name));
      r->cellFlags |= QVSYMB_CELL_SHARED;
      // For shared cells an empty name alone decides the orphan flag; the descriptor is not
      // consulted on this path.
      if (!name[0]) r->cellFlags |= QVSYMB_CELL_ORPHAN;
      put(r->elementTypeName, type == MSELM_TYPE_SharedCell ? "Shared Cell Instance" : "Shared Cell Definition");
      break;
    }

    default:
      return kError;
  }
  putAngles(r);
  // A 2D element has no Z scale, so {2, 2, 1} is recorded as {2, 2, 0}. comSymb_transformCellFrame
  // treats a zero factor as 1.
  if (!el->Is3d()) {
    DPoint3d s = get(r->scale);
    s.z = 0;
    set(r->scale, s);
  }
  return 0;
}

}  // namespace

extern "C" {

QV_EXPORT int comSymb_readCellFromElm(QVLIB_ELEMENTSYMBOLOGY* record, MSElementDescrP descr, MSElementCP el, UInt32 filePos,
                            DgnModelRefP model) {
  if (!record || !el) return kError;
  return rt::guarded(kError, [&] { return readCell(record, descr, el, filePos, model); });
}

// Always hashes as a design cell. A null name becomes an empty one, which names the logs "Orphan".
QV_EXPORT int comSymb_readCellHashes(MSElementDescrP descr, DgnModelRefP model, uint32_t* geometryHash, uint32_t* levelHash,
                           const char* cellName, bool geometry, bool levels) {
  if (!descr) return kError;
  return rt::guarded(kError, [&] {
    return hashes(descr, model, geometryHash, levelHash, geometry, levels, cellName ? cellName : "", false);
  });
}

// Replaces the whole options block, including anything the caller had set in it.
QV_EXPORT void comSymb_setCellChecksumOptions(QVLIB_CHECKSUMOPTIONS* options) {
  if (options) *options = cellChecksumOptions();
}

// Every output pointer may be null, and its figure is then skipped. When the cell is not found or
// cannot be loaded, no output is written.
QV_EXPORT int comSymb_readCellInfoFromLib(uint32_t* geometryHash, uint32_t* levelHash, double* modified, int* dataFieldCount,
                                uint32_t* headerWord, const char* cellName, const char* library, DgnModelRefP model) {
  if (!cellName || !*cellName) return kError;
  return rt::guarded(kError, [&]() -> int {
    std::u16string pattern = widen(cellName), path = widen(library);
    DgnFileP first = path.empty() ? nullptr : qvCell_getLibraryObject(path.c_str());
    DgnFileP lib = nullptr;
    WChar found[512] = {};
    ModelId modelId = 0;
    // The search may match by wildcard, so the cell is then loaded, and its logs named, by the
    // name found rather than the one asked for.
    if (qvCell_findCellWithWildcards(found, &modelId, pattern.c_str(), &lib, first, true, true,
                                     QVSTRING_WILDCARD_Level(1)) != 0 ||
        !lib)
      return kError;
    MSElementDescrP cell = nullptr;
    if (mdlCell_getElmDscr(&cell, nullptr, nullptr, nullptr, false, nullptr, nullptr, 0, 0, false, found, lib) != 0 ||
        !cell)
      return kError;
    hashes(cell, model, geometryHash, levelHash, geometryHash != nullptr, levelHash != nullptr, narrow(found), true);
    if (modified) *modified = qvElm_getLastModified(cell, model);
    if (dataFieldCount) *dataFieldCount = collectDataFields(cell).texts;
    if (headerWord) {
      *headerWord = 0;
      if (cell->el.ehdr.flags & MSELM_FLAG_GRAPHIC) std::memcpy(headerWord, cell->el.buf + 104, 4);
    }
    mdlElmdscr_freeAll(&cell);
    return 0;
  });
}

// The two directions undo each other for positive scales. With origin x 10, scale 2 and no
// rotation, forward takes x 3 to 3 * 2 - 10 = -4, and the reverse takes -4 to (-4 + 10) / 2 = 3. A
// null rotation means identity, a null scale means 1 on each axis.
QV_EXPORT int comSymb_transformCellFrame(MSElementDescrP descr, DPoint3d const* origin, DPoint3d const* scale,
                               RotMatrix const* rotation, bool forward) {
  if (!descr || !origin) return kError;
  RotMatrix rot = rotation ? *rotation : RotMatrix{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
  Transform t{};
  if (forward) {
    // Scale, then rotate; the negated origin as translation.
    double s[3] = {1, 1, 1};
    if (scale) {
      double given[3] = {scale->x, scale->y, scale->z};
      for (int i = 0; i < 3; i++)
        if (given[i] != 0) s[i] = given[i];
    }
    // Multiplying column j by s[j] makes the scale act along the cell's own axes, before the
    // rotation.
    for (int i = 0; i < 3; i++)
      for (int j = 0; j < 3; j++) t.form3d[i][j] = rot.form3d[i][j] * s[j];
    t.form3d[0][3] = -origin->x, t.form3d[1][3] = -origin->y, t.form3d[2][3] = -origin->z;
  } else {
    // Translate by the origin, rotate by the inverse (transpose), then scale by the reciprocals.
    double s[3] = {1, 1, 1};
    if (scale) {
      double given[3] = {scale->x, scale->y, scale->z};
      for (int i = 0; i < 3; i++) s[i] = given[i] > 0 ? 1.0 / given[i] : 1.0;
    }
    double o[3] = {origin->x, origin->y, origin->z};
    for (int i = 0; i < 3; i++) {
      double translated = 0;
      for (int j = 0; j < 3; j++) {
        t.form3d[i][j] = s[i] * rot.form3d[j][i];
        translated += rot.form3d[j][i] * o[j];
      }
      // The origin is added before rotating and scaling, so as a matrix translation it must itself
      // be rotated and scaled: in the example above, 0.5 * 10 = 5.
      t.form3d[i][3] = s[i] * translated;
    }
  }
  return qvElm_transform(&descr, &t);
}

}  // extern "C"
