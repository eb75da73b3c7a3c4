// watermarkRead: reading the watermark cells of a model, the valid-watermark table and the
// certifiable elements (see watermarkRead.h).
#include "MicroStation/Watermark/watermarkRead.h"

#include <string>

#include "MicroStation/Common/comConfig.h"
#include "MicroStation/Common/handOver.h"
#include "MicroStation/Features/match/comSymbRange.h"
#include "MicroStation/Watermark/watermarkFind.h"
#include "MicroStation/Watermark/watermarkInfoBuild.h"
#include "MicroStation/Watermark/watermarkLinks.h"
#include "MicroStation/Watermark/watermarkMarker.h"
#include "MicroStation/Watermark/watermarkPlace.h"
#include "MicroStation/Watermark/watermarkShared.h"
#include "MicroStation/Watermark/watermarkTexts.h"
#include "MicroStation/Watermark/watermarkUserData.h"
#include "host/dgn/mdlElementGeometry.h"
#include "host/dgn/mdlElmdscr.h"
#include "host/dgn/mdlModelRef.h"
#include "host/output/MessageCenter.h"
#include "host/tag/mdlTag.h"
#include "platform/rt_convert.h"
#include "platform/rt_format.h"
#include "platform/rt_guard.h"
#include "platform/rt_string.h"
#include "qvCell/qvCell.h"
#include "qvElm/qvElm.h"
#include "qvLevel/qvLevel.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

namespace {

// Filled by watermarkRead_findValidWatermarks when a caller passes this table's own infos array.
// The summary switches are derived from its entries and must be recomputed whenever count or infos
// change.
WatermarkValidTable gValid{};
WatermarkValidTableListener gValidListener = nullptr;

// Settings may arrive as null or as an empty text, and both mean that no list was given.
bool given(WCharCP text) { return text && *text; }

// An element on a level of either list is left out.
bool onListedLevel(LevelId level, DgnModelRefP model, WCharCP levelExclusions, WCharCP ignoredLevels) {
  // A level whose name cannot be looked up counts as not listed, so its elements stay in the
  // certification.
  WChar name[512] = u"";
  if (qvLevel_getNameFromId(name, level, model, true, false) != 0) return false;
  const std::string levelName = rt::toUtf8(name);
  for (WCharCP list : {levelExclusions, ignoredLevels})
    if (given(list) && comSymb_matchLevelInRangeString(rt::toUtf8(list).c_str(), levelName.c_str(), model)) return true;
  return false;
}

// Decides for a cell header in this order: marker name, certification or marker records, watermark
// name, exclusion list. The two names are compared without regard to case after expansion. A cell
// whose name cannot be extracted takes part.
bool cellIsCertifiable(MSElementCP cell, UInt32 filePos, DgnModelRefP model, WCharCP markerCell,
                       WCharCP watermarkCell, WCharCP exclusionCells) {
  WChar name[512] = u"";
  if (qvCell_extract(nullptr, nullptr, nullptr, nullptr, name, 512, cell) != 0) return true;
  const std::u16string marker = wmShared::expanded(markerCell, 1023), watermark = wmShared::expanded(watermarkCell, 1023);
  if (!marker.empty() && rt_wcsicmp(name, marker.c_str()) == 0) return false;
  // The records catch a watermark or marker that bears some other name. They are looked up by file
  // position, so the check is skipped for an element passed with position 0.
  if (filePos && watermarkRead_isMarkerOrWatermark(filePos, model, nullptr)) return false;
  if (!watermark.empty() && rt_wcsicmp(name, watermark.c_str()) == 0) return false;
  return !wmShared::inExclusionList(exclusionCells, name);
}

// A tag counts unless its target lies on a listed level or is an excluded cell; a tag whose
// target cannot be read counts.
bool tagIsCertifiable(MSElementCP tag, DgnModelRefP model, WCharCP exclusionCells, WCharCP levelExclusions,
                      WCharCP ignoredLevels) {
  ElementId target = 0;
  MSElementDescrP d = nullptr;
  if (mdlTag_getTarget(&target, tag) != 0 || mdlAssoc_getElementDescr(&d, model, target) != 0 || !d) return true;
  bool certifiable = true;
  if (given(levelExclusions) || given(ignoredLevels)) {
    // The target may be a cell, whose components carry the levels, so the lowest level within the
    // descriptor is tested. A result of 0 or less names no level and excludes nothing.
    const Int32 lowest = qvElm_getLowestLevel(d, model);
    if (lowest > 0 && onListedLevel(LevelId(lowest), model, levelExclusions, ignoredLevels)) certifiable = false;
  }
  // Reached only while the level has not excluded the target. Unlike cellIsCertifiable, this looks
  // at the exclusion list alone, not at marker or watermark names.
  if (certifiable && d->el.GetType() == MSELM_TYPE_CellHeader) {
    WChar name[512] = u"";
    if (qvCell_extract(nullptr, nullptr, nullptr, nullptr, name, 512, &d->el) == 0 && wmShared::inExclusionList(exclusionCells, name))
      certifiable = false;
  }
  mdlElmdscr_freeAll(&d);
  return certifiable;
}

// The transient display of a transient watermark over its placed marker cell: the watermark
// cell of the placing user's profile, from that user's library, when the placed cell is that
// user's marker cell.
void restoreTransient(WatermarkInfo const& info, UInt32 pos, DgnModelRefP model) {
  auto const* link = watermarkFind_link();
  // The lookup is a function pointer that may not be set. Without it, or without a profile for the
  // placing user, nothing is drawn and the placed marker cell remains as it is.
  UserProfile const* user = link->profileFromFullName ? link->profileFromFullName(info.placedBy) : nullptr;
  if (!user) return;
  // A signature and a certification have separate marker cells, watermark cells and libraries in
  // the profile. This one switch picks all three, so that they belong together.
  const bool signature = (info.checkFlags & WATERMARK_CHECK_SIGNATURE) != 0;
  const std::u16string marker = wmShared::expanded(rt::fromLocale(signature ? user->cSigMarkerCellA : user->cCertMarkerCellA).c_str(), 1023);
  const std::u16string cell = wmShared::expanded(rt::fromLocale(signature ? user->cSignatureCellA : user->cWatermarkCellA).c_str(), 1023);
  const std::u16string library = wmShared::expanded(rt::fromLocale(signature ? user->cSigCellLibraryA : user->cCertCellLibraryA).c_str(), 511);
  // Both names are needed: the marker to recognise the placed cell and the other as the cell to
  // display. An empty library name is let through to the call below.
  if (marker.empty() || cell.empty()) return;
  MSElementDescrP d = nullptr;
  if (mdlElmdscr_readToMaster(&d, pos, model, false, nullptr) <= 0 || !d) return;
  WChar name[512] = u"";
  // The name check keeps the transient cell off a placed cell that is not this user's marker. The
  // descriptor is freed below whether or not it matches.
  if (qvCell_extract(nullptr, nullptr, nullptr, nullptr, name, 512, &d->el) == 0 && rt_wcsicmp(name, marker.c_str()) == 0)
    watermark_createTransientElmDescr(watermark_transientHandle(), &info, d, library.c_str(), cell.c_str());
  mdlElmdscr_freeAll(&d);
}

}  // namespace

extern "C" {

// A readable certification record makes the cell a watermark even if it also has a marker record,
// so isMarker is set only when the full read fails and the marker read succeeds. An error inside
// the guard answers false.
QV_EXPORT bool watermarkRead_isMarkerOrWatermark(UInt32 filePos, DgnModelRefP model, bool* isMarker) {
  return rt::guarded(false, [&]() -> bool {
    if (isMarker) *isMarker = false;
    WatermarkInfo info;
    WatermarkMarkerEntry marker;
    // Starts as a failure, so a reader that leaves it untouched does not turn a plain element into
    // a marker.
    int markerStatus = kError;
    int read = watermarkUserData_readLinkages(filePos, &info, &marker, &markerStatus, model, nullptr);
    watermarkUserData_free(&info);
    if (isMarker) *isMarker = read != 0 && markerStatus == 0;
    return read == 0 || markerStatus == 0;
  });
}

QV_EXPORT int watermarkRead_array(WatermarkInfo** records, int* count, DgnModelRefP model, int searchRefs) {
  if (count) *count = 0;
  if (!records) return kError;
  // The slots are cleared before the guarded part, so those beyond the final count are null and
  // the caller need not initialise the array.
  for (int i = 0; i < WATERMARK_READ_MAX; ++i) records[i] = nullptr;
  return rt::guarded(kError, [&]() -> int {
    // Remains an error if the search finds no cell at all. Later it holds the result of the last
    // read only: after three good cells and one unreadable cell the function returns an error with
    // a count of 3, so callers must look at the count too.
    int status = kError, n = 0;
    UInt32 start = 0, pos = 0, next = 0;
    DgnModelRefP from = model, found = nullptr;
    while (n < WATERMARK_READ_MAX &&
           marker_findAnyWatermark(start, from, searchRefs != 0, &pos, &found, &next, searchRefs != 0) == 0) {
      if (model && found != model) break;  // the walk went on into the next model
      // A failed read does not advance n and leaves its record in the slot, so the next cell uses
      // that record again instead of allocating another.
      if (!records[n]) records[n] = new WatermarkInfo();
      status = watermarkUserData_readLinkages(pos, records[n], nullptr, nullptr, found, nullptr);
      if (status == 0) ++n;
      else watermarkUserData_free(records[n]);  // the next cell reuses the slot
      // The search must move forward. A next position of 0, or one not beyond the current cell,
      // would otherwise repeat the same cell without end.
      if (!next || next <= pos) break;
      start = next, from = found;
    }
    // If the last read failed, its emptied record still sits at index n, outside the count. It is
    // deleted here because watermarkRead_freeArray goes no further than the count.
    if (n < WATERMARK_READ_MAX && records[n]) {
      watermarkUserData_free(records[n]);
      delete records[n];
      records[n] = nullptr;
    }
    if (count) *count = n;
    return status;
  });
}

QV_EXPORT void watermarkRead_freeArray(WatermarkInfo** records, int count) {
  if (!records) return;
  for (int i = 0; i < count; ++i) {
    // Releases what the record holds before the record itself. Nulling the pointer afterwards
    // keeps a stale address out of the caller's array.
    watermarkUserData_free(records[i]);
    delete records[i];
    records[i] = nullptr;
  }
}

// Hands out the live table, not a copy. Its infos address is also what tells
// watermarkRead_findValidWatermarks that the process table is being filled.
QV_EXPORT WatermarkValidTable* watermarkRead_validTable(void) { return &gValid; }

QV_EXPORT void watermarkRead_setValidTableListener(WatermarkValidTableListener listener) {
  handOver_record(__func__);
  // There is one listener at a time: a new one replaces the last, and null switches the notice
  // off.
  gValidListener = listener;
}

QV_EXPORT int watermarkRead_findValidWatermarks(WatermarkInfo* infos, UInt32* filePos, int* count,
                                                bool restoreTransients, bool searchRefs) {
  if (!infos || !filePos || !count) return kError;
  return rt::guarded(kError, [&]() -> int {
    *count = 0;
    // Earlier transient cells are dropped first, since the loop draws a new one for each transient
    // watermark it reads.
    if (restoreTransients) watermark_destroyTransientElmDescr(watermark_transientHandle());
    UInt32 start = 0, pos = 0, next = 0;
    DgnModelRefP active = mdlModelRef_getActive(), found = nullptr;
    // Only the active model's watermarks count: the search does not go on into its references.
    while (marker_findAnyWatermark(start, active, false, &pos, &found, &next, searchRefs) == 0 && found == active) {
      WatermarkInfo& entry = infos[*count];
      // The slot at *count is written again for each cell until a valid one claims it. Clearing it
      // keeps fields of a rejected or unreadable record out of the next one. The break at the
      // limit keeps the index inside the array.
      entry = WatermarkInfo{};
      int hashStatus = 0;
      const int read = watermarkUserData_readLinkages(pos, &entry, nullptr, nullptr, found, &hashStatus);
      // The table keeps only the plain fields. The state and the check flags are still read after
      // this, here and in watermarkRead_getActiveWMSettings, so freeing must leave them intact.
      watermarkUserData_free(&entry);
      if (read == 0 && restoreTransients && (entry.checkFlags & WATERMARK_CHECK_TRANSIENT))
        restoreTransient(entry, pos, found);
      if (read == 0) {
        if (entry.state == WATERMARK_STATE_VALID) {
          // The position goes in at the same index as its record, and only then does the count
          // grow, so infos[i] and filePos[i] always describe the same cell.
          filePos[(*count)++] = pos;
          if (*count == WATERMARK_READ_MAX) {
            WChar brief[160], detail[512];
            rt_snwprintf(brief, 160, wmText::kTooManyWatermarks, WATERMARK_READ_MAX);
            rt_snwprintf(detail, 512, wmText::kTooManyWatermarksDetail, WATERMARK_READ_MAX);
            mdlOutput_messageCenter(OUTPUT_MESSAGE_Warning, brief, detail, OUTPUT_ALERT_None);
            break;
          }
        } else if (hashStatus != 0) {
          // A copy is passed because the rejection takes the position by pointer. The loop still
          // needs pos unchanged to test that the search moves forward.
          UInt32 at = pos;
          watermark_rejectWaterMark(&at, nullptr, nullptr, nullptr, 2);
          watermark_updateAllViews();
        }
      }
      if (!next || next <= pos) break;
      start = next;
    }
    // The order counts: the switches are computed from the table's own count, and the listener
    // comes last so that it sees both up to date. A caller with its own arrays changes neither the
    // entries nor the count and triggers no notice.
    if (infos == gValid.infos) gValid.count = *count;
    watermarkRead_getActiveWMSettings();
    if (infos == gValid.infos && gValidListener) gValidListener(&gValid);
    return *count > 0 ? 0 : kError;
  });
}

QV_EXPORT void watermarkRead_getActiveWMSettings(void) {
  // Cleared first because the loop can only switch on. A summary left from an earlier model would
  // otherwise persist when the table is empty.
  gValid.references = gValid.metadata = gValid.transient = false;
  for (int i = 0; i < gValid.count && i < WATERMARK_READ_MAX; ++i) {
    const uint16_t f = gValid.infos[i].checkFlags;
    // A record without this bit says nothing about its other check flags, so it adds nothing to
    // the summary.
    if (!(f & WATERMARK_CHECK_FLAGS_VALID)) continue;
    gValid.references |= (f & WATERMARK_CHECK_REFERENCES) != 0;
    gValid.metadata |= (f & WATERMARK_CHECK_METADATA) != 0;
    gValid.transient |= (f & WATERMARK_CHECK_TRANSIENT) != 0;
  }
}

QV_EXPORT bool watermarkRead_elmIsCertifiable(MSElementCP element, UInt32 filePos, DgnModelRefP model, bool metadata,
                                              bool references, bool rasterFrames, bool rasterAttachments,
                                              WCharCP markerCell, WCharCP watermarkCell, WCharCP exclusionCells,
                                              WCharCP levelExclusions, WCharCP ignoredLevels) {
  if (!element) return true;
  return rt::guarded(true, [&]() -> bool {
    // The level lists come before the type, so a listed level excludes an element even when the
    // switch for its type is on.
    if ((given(levelExclusions) || given(ignoredLevels)) &&
        onListedLevel(element->ehdr.level, model, levelExclusions, ignoredLevels))
      return false;
    switch (element->GetType()) {
      case MSELM_TYPE_CellHeader:
        return cellIsCertifiable(element, filePos, model, markerCell, watermarkCell, exclusionCells);
      case MSELM_TYPE_GroupData:
        // Group data follows the references switch on level 9 and the metadata switch on other
        // levels. With metadata on and references off, a level 3 element takes part and a level 9
        // element does not.
        return element->ehdr.level == 9 ? references : metadata;
      case 8: case 9: case 38: case 39: case 44: case 66:
        return false;
      case 10:
        return metadata;
      case MSELM_TYPE_Tag:
        return tagIsCertifiable(element, model, exclusionCells, levelExclusions, ignoredLevels);
      case 87: case 88: case 90: case 91:
        return rasterAttachments;
      case 92: case 93: case 94:
        return rasterFrames;
      case 95: case 97: case 98: case 99: case 101: case 102: case 103: case 105: case 106: case 107: case 108:
      case 110: case 111:
        return false;
      case MSELM_TYPE_TableEntry:
        // Here the level field separates kinds of table entry: 2, 5 and 6 stay out even with
        // metadata on, while an entry with level 3 takes part.
        return metadata && element->ehdr.level != 2 && element->ehdr.level != 5 && element->ehdr.level != 6;
      case MSELM_TYPE_ReferenceAttachment:
        return references;
      // Types not named above take part, lines for instance. A new type that must not influence
      // the checksum needs its own case.
      default:
        return true;
    }
  });
}


}  // extern "C"

// The scan period's watermark modes read the model's watermarks through this reader.
namespace {
// The functions are matched to the members by position, so a change in the order of
// ComConfigWatermarkReader must be followed here. The table is static, so the pointer handed out
// stays good while the module is loaded.
const ComConfigWatermarkReader kReader{&watermarkRead_array, &watermarkRead_freeArray, &watermarkInfo_isSetValid,
                                       &watermarkRead_isMarkerOrWatermark};
}  // namespace

// What this file hands over when the plug-in loads (watermarkLinks.h).
ComConfigWatermarkReader const* watermarkRead_reader() { return &kReader; }
