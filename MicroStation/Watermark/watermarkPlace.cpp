// watermarkPlace: placing, changing and rejecting watermark cells (see watermarkPlace.h).
#include "MicroStation/Watermark/watermarkPlace.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Watermark/certifyModel.h"
#include "MicroStation/Watermark/watermarkInfoBuild.h"
#include "MicroStation/Watermark/watermarkShared.h"
#include "MicroStation/Watermark/watermarkTexts.h"
#include "MicroStation/Watermark/watermarkUserData.h"
#include "errorMsg/errorMsg.h"
#include "host/dgn/mdlElement.h"
#include "host/dgn/mdlElementCreate.h"
#include "host/dgn/mdlElementGeometry.h"
#include "host/dgn/mdlLevel.h"
#include "host/dialog/MessageBox.h"
#include "host/font/DgnFontManager.h"
#include "host/geom/mdlView.h"
#include "host/stringlist/StringList.h"
#include "host/text/HostAlloc.h"
#include "host/textelm/TextElm.h"
#include "platform/rt_convert.h"
#include "platform/rt_guard.h"
#include "platform/rt_number.h"
#include "platform/rt_string.h"
#include "qvCell/qvCell.h"
#include "qvConfig/qvConfig.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

namespace {

// A plain flag, not a count, shared by the InProgress scopes and the exported certify_ functions
// below.
bool gInProgress = false;
// Only stored and reported here: watermark_updateAllViews redraws whatever its value, so a caller
// that wants to honour the block asks for it first.
bool gUpdateAllBlocked = false;
TransDescrP gTransient = nullptr;

// Takes the in-progress mark for a scope unless a run already holds it.
class InProgress {
 public:
  // The old value is tested before the body sets the flag, so own_ is true only for the outermost
  // holder. If certify_setInProgress ran first, own_ is false and the mark outlives this scope,
  // leaving the caller's run marked until it clears the mark itself.
  InProgress() : own_(!gInProgress) { gInProgress = true; }
  ~InProgress() {
    if (own_) gInProgress = false;
  }
  // Copying is ruled out because two owners would both clear the mark, the first of them while the
  // other's scope is still running.
  InProgress(InProgress const&) = delete;
  InProgress& operator=(InProgress const&) = delete;

 private:
  bool own_;
};

// One built record: the bytes of a linkage, freed with the host allocator.
struct Record {
  // Owned by the record. The builders fill it through its address, so it must still be null when
  // it is handed to them or the earlier block would leak.
  uint8_t* bytes = nullptr;
  int length = 0;
  Record() = default;
  // Nulling the source leaves one owner for the block. Without it, moving records into or within
  // the vector would free the same bytes twice.
  Record(Record&& o) noexcept : bytes(o.bytes), length(o.length) { o.bytes = nullptr; }
  Record(Record const&) = delete;
  ~Record() {
    if (bytes) dlmSystem_mdlFree(bytes);
  }
};

using Builder = int (*)(WatermarkInfo const*, uint8_t**, int*);

// Adapter that gives the dictionary builder, which takes the version text rather than the whole
// info, the common Builder signature.
int dictRecord(WatermarkInfo const* info, uint8_t** b, int* n) {
  return watermarkUserData_buildDictVersion(info->dictionaryVersions, b, n);
}

// The records 13, 14, 15, 20, 21, 22, 23 and 24 of the info, in the order they are stored.
bool buildRecords(WatermarkInfo const& info, std::vector<Record>& out) {
  // The table order is the stored order, and both placing and rejecting go through it, so an entry
  // added or moved here changes the cells written by both.
  static constexpr Builder kBuilders[] = {
      watermarkUserData_build,           dictRecord,
      watermarkUserData_buildEncryption, watermarkUserData_buildExtra,
      watermarkUserData_buildExclusionLevels, watermarkUserData_buildIgnoredLevels,
      watermarkUserData_buildIgnoredRefFiles, watermarkUserData_buildClearModifyAttribs,
  };
  out.clear();
  // All or nothing: the first failure ends the run. Records already built stay in the vector and
  // are freed with it, and a half-built one is freed by its own destructor.
  for (Builder b : kBuilders) {
    Record r;
    if (b(&info, &r.bytes, &r.length) != 0 || !r.bytes) return false;
    out.push_back(std::move(r));
  }
  return true;
}

// Appends the records to the descriptor's header element (a whole element has room for them).
bool appendRecords(MSElementDescrH d, std::vector<Record> const& records) {
  // The records are appended to a full-size copy, since the header inside the descriptor can't be
  // relied on to have space after its data. The size is kept in 16-bit words, hence the factor 2:
  // 100 words copy 200 bytes.
  auto header = std::make_unique<MSElement>();
  std::memcpy(header.get(), &(*d)->el, size_t((*d)->el.ehdr.sizeWords) * 2);
  for (Record const& r : records)
    if (mdlElement_appendAttributes(header.get(), r.length, r.bytes) != 0) return false;
  // Reached only when all records were appended, so a failed append leaves the descriptor with its
  // former header.
  return mdlElmdscr_replaceElement(d, header.get()) == 0;
}

// Changes the header in memory only; the lock reaches the model when the descriptor is rewritten.
void setLocked(MSElementDescrP d, bool locked) {
  if (locked) d->el.ehdr.flags |= MSELM_FLAG_LOCKED;
  else d->el.ehdr.flags &= UInt16(~MSELM_FLAG_LOCKED);
}

// Computes the element-hash record of the cell as it stands in the model, appends all records,
// sets the lock and rewrites it; the new position, 0 on failure.
UInt32 finishCell(UInt32 pos, DgnModelRefP model, WatermarkInfo const& info, std::vector<Record>& records,
                  bool placement, bool locked) {
  // The cell is read afresh, so the hash covers what earlier steps really stored. Both callers
  // therefore write their text and geometry changes to the model before calling this.
  MSElementDescrP d = nullptr;
  if (mdlElmdscr_read(&d, pos, model, false, nullptr) <= 0 || !d) return 0;
  // The lock is set before hashing, so the hash is taken from a header that already has its final
  // lock state.
  setLocked(d, locked);
  QVLIB_CHECKSUMOPTIONS options;
  watermark_setChecksumOptionsFromInfo(&options, &info, placement);
  Record hash;
  // The hash must be built before any record is appended, because it describes the cell without
  // them. It is pushed last and so is stored after the eight others.
  if (watermarkUserData_buildWMElmDHash(d, model, 0, &options, &hash.bytes, &hash.length) == 0 && hash.bytes)
    records.push_back(std::move(hash));
  // When appending fails nothing is rewritten and 0 is returned. On success the returned position
  // replaces pos, which the caller should no longer use.
  UInt32 written = appendRecords(&d, records) ? mdlElmdscr_rewriteInModel(d, pos, model) : 0;
  mdlElmdscr_freeAll(&d);
  return written;
}

// For a pure rotation the transpose is also the inverse, which is how rejecting turns a cell back
// upright.
RotMatrix transposed(RotMatrix const& m) {
  RotMatrix t{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) t.form3d[i][j] = m.form3d[j][i];
  return t;
}

// The rotation about a point: x' = point + m (x - point).
Transform about(DPoint3d const& point, RotMatrix const& m) {
  // The fourth column is point - m * point, which keeps the point itself fixed. For a quarter turn
  // about (10, 0, 0) the shift is (10, -10, 0), so (12, 0, 0) goes to (10, 2, 0): two units right
  // of the point becomes two units above it.
  Transform t{};
  double const p[3] = {point.x, point.y, point.z};
  for (int i = 0; i < 3; ++i) {
    double shift = p[i];
    for (int j = 0; j < 3; ++j) {
      t.form3d[i][j] = m.form3d[i][j];
      shift -= m.form3d[i][j] * p[j];
    }
    t.form3d[i][3] = shift;
  }
  return t;
}

// Appends the element, turned by the transform, as a component of the cell.
bool appendTurned(MSElementDescrP cell, MSElement const& el, Transform const& turn) {
  // The transform works on a temporary descriptor, so the caller's element stays unturned and can
  // be used again as a template. The temporary is freed whether or not the append succeeds.
  MSElementDescrP part = nullptr;
  if (mdlElmdscr_new(&part, nullptr, &el) != 0 || !part) return false;
  const bool ok = mdlElmdscr_transform(&part, &turn) == 0 && mdlElmdscr_appendElement(cell, &part->el) == 0;
  mdlElmdscr_freeAll(&part);
  return ok;
}

// The cross line template: the cross level, colour and weight, style 0.
bool crossLine(MSElement& out, DPoint3d const (&points)[2], LevelId level) {
  if (mdlLine_create(&out, nullptr, points) != 0) return false;
  QVLIB_ELEMENTSYMBOLOGY const& cross = gSettings.config.watermarkCrossSymbology;
  // Negative configured values are taken as 0, since the symbology call is given unsigned numbers:
  // a colour of -1 gives colour 0.
  const UInt32 colour = cross.colour >= 0 ? UInt32(cross.colour) : 0, weight = cross.weight >= 0 ? UInt32(cross.weight) : 0;
  const Int32 style = 0;
  mdlElement_setSymbology(&out, &colour, &weight, &style);
  // Level 0 stands for no configured or found level; the line then keeps the level it was created
  // with.
  if (level) mdlElement_setProperties(&out, &level, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  return true;
}

std::u16string expanded(char const* text, size_t limit) {
  return text && *text ? wmShared::expanded(rt::fromUtf8(text).c_str(), limit) : std::u16string();
}

// A string can't be constructed from a null pointer, so an unset setting becomes an empty one,
// which the caller treats as switched off.
std::u16string configText(char const* text) { return text ? rt::fromUtf8(text) : std::u16string(); }

// The replacement of one placeholder text; empty when the text is no placeholder.
std::u16string replacementFor(WCharCP text, WatermarkInfo const* info) {
  auto const& c = gSettings.config;
  const std::u16string date = configText(c.cReplacetextDateStringA);
  const std::u16string app = configText(c.cReplacetextAppVersionStringA);
  const std::u16string dict = configText(c.cReplacetextDictversionStringA);
  // The whole text must match, ignoring case; a placeholder inside a longer text is not
  // recognised. An empty setting disables its placeholder, and when two settings are equal the
  // earlier test wins: date, program version, then dictionary version.
  if (!date.empty() && rt_wcsicmp(text, date.c_str()) == 0) {
    char out[1025] = "";
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // strftime returns 0 when the result doesn't fit the buffer and also when it is empty. Both
    // are reported like a missing format, and the empty return leaves the placeholder text in the
    // cell.
    if (!c.cReplacetextDateFormatA[0] || std::strftime(out, sizeof out, c.cReplacetextDateFormatA, &local) == 0) {
      errorMsg_logMessage(wmText::kUnsupportedDateFormat, DIALOGID_MsgBox, MessageBoxIconType_Critical, true);
      return {};
    }
    return rt::fromLocaleOrUtf8(out);
  }
  if (!app.empty() && rt_wcsicmp(text, app.c_str()) == 0) return wmText::kProgramVersion;
  if (!dict.empty() && rt_wcsicmp(text, dict.c_str()) == 0) {
    // A user-defined text takes precedence over the info's dictionary versions. Quotes are
    // stripped first, so a setting of just two quote marks counts as empty and falls through to
    // the info.
    std::u16string user = configText(c.cReplacetextUserdefinedStringA);
    std::erase(user, u'"');
    if (!user.empty()) return user;
    return info ? std::u16string(info->dictionaryVersions) : std::u16string();
  }
  return {};
}

// The configured line spacing of several-line replacements; 1.0 when it is missing, unreadable or 0.
double lineSpacingFactor() {
  double spacing = 1.0;
  qvConfig_getDoubleWithDefault(u"_QUORVEX_REPLACETEXT_LINESPACING", &spacing, 1.0);
  return spacing != 0 ? spacing : 1.0;
}

// The text element or node that takes the component's place with the replacement.
MSElementDescrP replacementElement(MSElementDescrCP text, std::u16string const& replacement) {
  DPoint3d origin{}, userOrigin{};
  RotMatrix rotation{};
  TextSizeParam size{};
  TextParamWide params{};
  // Only placement and format are read from the old text, not its characters. They are passed on
  // below so that the replacement sits in the same place with the same look.
  if (mdlText_extractW(nullptr, 0, &origin, &userOrigin, &rotation, &size, &params, nullptr, &text->el) != 0)
    return nullptr;
  std::vector<std::u16string> lines;
  // Splits at line feeds and keeps empty lines: "A\nB" gives two lines, and "A\n" also gives two,
  // the second empty. There is at least one line, so the single-line case below is exact.
  for (size_t start = 0;;) {
    const size_t end = replacement.find(u'\n', start);
    lines.push_back(replacement.substr(start, end == std::u16string::npos ? end : end - start));
    if (end == std::u16string::npos) break;
    start = end + 1;
  }
  DgnModelRefP model = text->h.dgnModelRef ? text->h.dgnModelRef : mdlModelRef_getActive();
  MSElementDescrP out = nullptr;
  // One line stays a plain text element; several lines need a text node to hold them together.
  if (lines.size() == 1) {
    MSElement el{};
    if (mdlText_createWithParams(&el, &text->el, replacement.c_str(), &userOrigin, &rotation, &size, &params, nullptr,
                                 model) != 0 ||
        mdlElmdscr_new(&out, nullptr, &el) != 0)
      return nullptr;
    return out;
  }
  bool scaled = false;
  qvConfig_getBoolean(u"_QUORVEX_REPLACETEXT_LINESPACING_SCALED", &scaled);
  // The factor is relative to the text height or to one master unit. With factor 1.5, height 200
  // and 1000 units per master, the spacing is 300 when scaled and 1500 otherwise.
  params.lineSpacing = lineSpacingFactor() * (scaled ? size.height : mdlModelRef_getUorPerMaster(model));
  StringListP list = mdlStringList_create(int(lines.size()), 0);
  if (!list) return nullptr;
  for (size_t i = 0; i < lines.size(); ++i) mdlStringList_setMember(list, int(i), lines[i].c_str(), nullptr);
  const int status = mdlTextNode_createFromStrings(&out, &text->el, list, &userOrigin, &rotation, &size, &params,
                                                   nullptr, model);
  mdlStringList_destroy(list);
  return status == 0 ? out : nullptr;
}

}  // namespace

extern "C" {

QV_EXPORT void certify_setInProgress(void) { gInProgress = true; }
// Sets are not counted: one clear ends the mark however often it was set.
QV_EXPORT void certify_clearInProgress(void) { gInProgress = false; }
QV_EXPORT bool certify_isInProgress(void) { return gInProgress; }

QV_EXPORT int watermark_getCrossType(WatermarkInfo const* info) {
  // States other than valid pass through unchanged, so the result can be a value that
  // watermark_rejectWaterMark refuses as a cross type.
  return !info || info->state == WATERMARK_STATE_VALID ? int(WATERMARK_STATE_CONFORM_FAILED) : int(info->state);
}
QV_EXPORT bool watermark_isDigitalSignature(WatermarkInfo const* info) {
  return info && (info->checkFlags & WATERMARK_CHECK_SIGNATURE);
}
QV_EXPORT bool watermark_isTransient(WatermarkInfo const* info) {
  return info && (info->checkFlags & WATERMARK_CHECK_TRANSIENT);
}

QV_EXPORT int watermark_readAtFilePos(WatermarkInfo* info, UInt32 filePos, DgnModelRefP model, char* cellName) {
  if (!info || !filePos) return kError;
  return rt::guarded(kError, [&]() -> int {
    MSElementDescrP d = nullptr;
    // The descriptor serves only to check the element type; the records are then read by position,
    // so it can be freed first.
    if (mdlElmdscr_read(&d, filePos, model, false, nullptr) <= 0 || !d) return kError;
    const bool cell = d->el.GetType() == MSELM_TYPE_CellHeader;
    mdlElmdscr_freeAll(&d);
    if (!cell) return kError;
    const int status = watermarkUserData_readLinkages(filePos, info, nullptr, nullptr, model, nullptr);
    // The name is copied whatever the read status was, so check the status before relying on it.
    if (cellName) {
      const std::string name = rt::toUtf8(info->cellName);
      std::snprintf(cellName, 512, "%s", name.c_str());
    }
    return status;
  });
}

QV_EXPORT void watermark_setChecksumFlags(QVLIB_CHECKSUMOPTIONS* options, const bool f[19]) {
  if (!options || !f) return;
  // The word is built from zero and assigned, so flags set earlier are lost. With only f[0], f[4]
  // and f[18] true it is 0x200011.
  uint32_t word = 0;
  for (int i = 0; i <= 10; ++i)
    if (f[i]) word |= 1u << i;
  for (int i = 12; i <= 17; ++i)
    if (f[i]) word |= 1u << i;
  if (f[18]) word |= 1u << 21;  // f11, the font names, never enters a stored checksum
  options->flags = word;
}

QV_EXPORT void watermark_setChecksumOptions(QVLIB_CHECKSUMOPTIONS* options, uint32_t const* ids, int count,
                                            const bool f[19]) {
  if (!options) return;
  *options = QVLIB_CHECKSUMOPTIONS{};
  // Ids beyond the array's capacity are dropped, and a negative count or a null list gives none.
  const int n = ids ? std::min(std::max(count, 0), int(QVLIB_CHECKSUM_MAX_ATTRIBUTE_IDS)) : 0;
  for (int i = 0; i < n; ++i) options->attributeIds[i] = ids[i];
  options->attributeIdCount = n;
  // Must follow the reset above: with a null switch array this call changes nothing and the flags
  // remain 0.
  watermark_setChecksumFlags(options, f);
}

QV_EXPORT void watermark_setCurrentChecksumFlags(QVLIB_CHECKSUMOPTIONS* options) {
  if (!options) return;
  // Assigns a fixed base word, dropping earlier flags; only the two font bits added below depend
  // on the configuration.
  options->flags = QVCHECKSUM_biMatchLevel | QVCHECKSUM_biDontChecksumArchive | QVCHECKSUM_biFullTextLength |
                   QVCHECKSUM_biMatchLocked | QVCHECKSUM_SOUND_FORM;
  if (gSettings.config.bWatermarksCheckFontnums) options->flags |= QVCHECKSUM_biMatchFontNum;
  if (gSettings.config.bWatermarksCheckFontnames) options->flags |= QVCHECKSUM_biMatchFontName;
}

QV_EXPORT void watermark_setCurrentChecksumOptions(QVLIB_CHECKSUMOPTIONS* options) {
  if (!options) return;
  *options = QVLIB_CHECKSUMOPTIONS{};
  WChar value[1024] = u"";
  int n = 0;
  if (qvConfig_getString(u"_QUORVEX_WATERMARKS_CLEAR_BYATTRIB", value, 1024) == 0) {
    const std::string ids = rt::toUtf8(value);
    // Splits at commas, semicolons and blanks and stops when the id array is full. From "100;
    // 12a,0,200" it keeps 100 and 200: the gap after the semicolon is an empty piece, 12a is not
    // entirely a number, and 0 is not a valid id.
    for (size_t start = 0; start < ids.size() && n < int(QVLIB_CHECKSUM_MAX_ATTRIBUTE_IDS);) {
      size_t end = ids.find_first_of(",; ", start);
      if (end == std::string::npos) end = ids.size();
      size_t used = 0;
      const int64_t id = end > start ? rt::parseLeadingInt(std::string_view(ids).substr(start, end - start), &used) : 0;
      if (used == end - start && id > 0 && id <= int64_t(UINT32_MAX)) options->attributeIds[n++] = uint32_t(id);
      start = end + 1;
    }
  } else {
    // The default applies only when the variable can't be read. One that is read but holds no
    // usable number leaves the list empty.
    options->attributeIds[n++] = 22224;
  }
  options->attributeIdCount = n;
  watermark_setCurrentChecksumFlags(options);
}

QV_EXPORT int watermarkWrite_replaceTextElmDSP(MSElementDescrH cell, WatermarkInfo const* info, int* indexes,
                                               int* count) {
  // Cleared before the other arguments are checked, so an early error doesn't leave an old count
  // behind.
  if (count) *count = 0;
  if (!cell || !*cell) return kError;
  return rt::guarded(kError, [&]() -> int {
    // Starts as an error so that a cell without placeholders reports one. The index advances over
    // all direct components, not just texts: a line followed by a replaced text reports index 1.
    int status = kError, index = 0;
    for (MSElementDescrP c = (*cell)->h.firstElem; c; ++index) {
      // Fetched before the replacement, which takes c out of the chain.
      MSElementDescrP next = c->h.next;
      if (c->el.GetType() == MSELM_TYPE_Text) {
        WChar text[1024] = u"";
        mdlText_extractStringW(text, 1024, &c->el);
        const std::u16string replacement = replacementFor(text, info);
        if (!replacement.empty()) {
          MSElementDescrP made = replacementElement(c, replacement);
          status = made && mdlElmdscr_replaceDscr(&c, made) == 0 ? 0 : kError;
          // After a successful replacement the new element belongs to the cell; only a failed one
          // is still ours to free.
          if (status != 0 && made) mdlElmdscr_freeAll(&made);
          // The array needs room for as many entries as the cell has text components, since no
          // limit is passed in.
          if (status == 0 && indexes && count) indexes[(*count)++] = index;
        }
      }
      c = next;
    }
    return status;
  });
}

QV_EXPORT int watermarkWrite_replaceTextAtFilePos(WatermarkInfo const* info, UInt32* filePos) {
  if (!filePos || !*filePos) return kError;
  return rt::guarded(kError, [&]() -> int {
    DgnModelRefP model = mdlModelRef_getActive();
    MSElementDescrP d = nullptr;
    if (mdlElmdscr_read(&d, *filePos, model, false, nullptr) <= 0 || !d) return kError;
    // A cell without placeholders also gives an error here, and it is not rewritten. Placing and
    // rejecting therefore ignore this function's status.
    int status = watermarkWrite_replaceTextElmDSP(&d, info, nullptr, nullptr);
    if (status == 0) {
      // New texts can be longer or shorter than the placeholders, so the cell's range is
      // recomputed before it is written.
      qvCell_setRange(d, model);
      const UInt32 written = mdlElmdscr_rewriteInModel(d, *filePos, model);
      // The position changes only after a successful write; otherwise the caller keeps the old
      // one.
      if (written) *filePos = written;
      else status = kError;
    }
    mdlElmdscr_freeAll(&d);
    return status;
  });
}

QV_EXPORT int watermark_placeWaterMark(DgnFileP* library, WCharCP watermarkCell, WCharCP markerCell,
                                       DPoint3d const* origin, DPoint3d const* scale, WatermarkInfo const* info,
                                       bool trueScale, RotMatrix const* rotation) {
  if (!watermarkCell || !*watermarkCell || !origin || !scale || !info) return kError;
  return rt::guarded(kError, [&]() -> int {
    std::vector<Record> records;
    // Done before the model is touched, so a record that can't be built leaves no half-finished
    // cell behind.
    if (!buildRecords(*info, records)) return kError;
    // A transient watermark is stored as the marker cell; the watermark cell is only displayed.
    WCharCP name = watermark_isTransient(info) && markerCell && *markerCell ? markerCell : watermarkCell;
    const std::u16string libraryPath = expanded(gSettings.currentUser.cCertCellLibraryA, 511);
    WChar attached[1024] = u"";
    if (!libraryPath.empty()) qvCell_attachLibrary(attached, libraryPath.c_str(), nullptr, false, false);
    DgnFileP found = nullptr;
    // A failed search doesn't stop the placement: the cell is still requested by name, and the
    // search status is returned only if that or adding it fails.
    const int search = qvCell_findCell(name, &found, 1);
    if (library) *library = found;
    // Taken before the first change to the model and held through each return below.
    InProgress mark;
    MSElementDescrP d = nullptr;
    if (qvCell_getElmDscr(&d, name, origin, scale, rotation, 0, 0, false, trueScale) != 0 || !d)
      return search != 0 ? search : kError;
    // The cell goes in without records or lock. Its texts are replaced next, and finishCell comes
    // last so that the hash covers the final texts.
    UInt32 pos = mdlElmdscr_add(d);
    mdlElmdscr_freeAll(&d);
    if (!pos) return search != 0 ? search : kError;
    watermarkWrite_replaceTextAtFilePos(info, &pos);
    return finishCell(pos, mdlModelRef_getActive(), *info, records, true, true) ? 0 : kError;
  });
}

QV_EXPORT int watermark_rejectWaterMark(UInt32* filePos, DPoint3d const* textOrigin, DPoint3d const* scale,
                                        WCharCP text, int crossType) {
  if (!filePos || !*filePos || (crossType != WATERMARK_STATE_INVALIDATED && crossType != WATERMARK_STATE_CONFORM_FAILED))
    return kError;
  return rt::guarded(kError, [&]() -> int {
    DgnModelRefP model = mdlModelRef_getActive();
    QVLIB_ELEMENTSYMBOLOGY const& cross = gSettings.config.watermarkCrossSymbology;
    LevelId level = 0;
    if (cross.levelName[0]) mdlLevel_getIdFromName(&level, model, rt::fromUtf8(cross.levelName).c_str());
    InProgress mark;
    MSElementDescrP d = nullptr;
    if (mdlElmdscr_read(&d, *filePos, model, false, nullptr) <= 0 || !d) return kError;
    // Holds the address of d, not its value, so at any return it frees whatever d points to by
    // then, even after calls that swap the descriptor through &d.
    std::unique_ptr<MSElementDescr*, void (*)(MSElementDescr**)> owner(&d, mdlElmdscr_freeAll);
    WatermarkInfo info;
    if (watermarkUserData_readLinkages(*filePos, &info, nullptr, nullptr, model, nullptr) != 0) {
      watermarkUserData_free(&info);
      return 0;  // no readable records: nothing is changed
    }
    watermarkUserData_free(&info);
    // Set before the records are rebuilt, because the new state is stored through them.
    info.state = int16_t(crossType);
    DPoint3d origin{};
    RotMatrix rotation{};
    if (qvCell_extract(&origin, nullptr, &rotation, nullptr, nullptr, 0, &d->el) != 0) return kError;
    // The cross is drawn in the cell's upright frame: flat turns the cell back about its origin,
    // and back gives the new parts the cell's own rotation.
    const Transform back = about(origin, rotation), flat = about(origin, transposed(rotation));
    MSElementDescrP unrotated = nullptr;
    // A range is aligned to the axes, so it fits the cell's outline only when the cell is upright.
    // A 100 by 20 cell turned by 45 degrees has a range of about 85 by 85, whose diagonals would
    // miss the corners. A duplicate is turned so that the real cell keeps its place.
    if (mdlElmdscr_duplicate(&unrotated, d) != 0 || !unrotated) return kError;
    mdlElmdscr_transform(&unrotated, &flat);
    qvCell_setRange(unrotated, model);
    // Copied by value because the duplicate is freed on the next line.
    const DRange3d range = unrotated->el.hdr.dhdr.range;
    mdlElmdscr_freeAll(&unrotated);

    MSElement first{};
    // Runs from the lower left to the upper right corner; the second line, drawn only for the
    // conform-failed type, joins the other two corners.
    const DPoint3d diagonal[2] = {range.low, range.high};
    if (!crossLine(first, diagonal, level) || !appendTurned(d, first, back)) return kError;
    if (crossType == WATERMARK_STATE_CONFORM_FAILED) {
      MSElement second{};
      const DPoint3d other[2] = {{range.low.x, range.high.y, range.low.z}, {range.high.x, range.low.y, range.high.z}};
      if (!crossLine(second, other, level) || !appendTurned(d, second, back)) return kError;
    }
    if (textOrigin && scale && text && *text) {
      // Height in model units: a configured height of 2 with scale 10 and 1000 units per master
      // gives 20000, and an active drawing scale of 5 raises it to 100000.
      double size = cross.textHeight * scale->x * mdlModelRef_getUorPerMaster(model);
      if (gSettings.tools.ToolsDrawingScale.UseScale) size *= gSettings.tools.ToolsDrawingScale.ActiveScale;
      UInt32 font = 0;
      if (cross.fontName[0])
        if (DgnFontEntry const* f = DgnFontManager::FindFontByName(model, rt::fromUtf8(cross.fontName).c_str()))
          font = f->number;
      // Only x and z come from the caller; y is one text height below the upper edge. With the
      // edge at 5000 and size 200 it is 4800. The point is in the upright frame and is turned with
      // the label.
      const DPoint3d at{textOrigin->x, range.high.y - size, textOrigin->z};
      MSElement label{};
      // The text is optional: if it can't be created the rejection goes on. The first line serves
      // as the template element.
      if (mdlText_create(&label, &first, text, &at, nullptr, size, size, font, 7) == 0) appendTurned(d, label, back);
    }
    // The old records must go before finishCell appends the new set, or the cell would carry both
    // and the hash would be taken with the old ones in place.
    watermarkUserData_removeAll(&d);
    // Must precede buildRecords, which puts the info into bytes; a later change would not be
    // stored.
    info.timeInvalidated = uint32_t(std::time(nullptr));
    std::vector<Record> records;
    // Until here only the descriptor in memory has changed, so a failure leaves the stored cell as
    // it was.
    if (!buildRecords(info, records)) return kError;
    qvCell_setRange(d, model);
    UInt32 pos = mdlElmdscr_rewriteInModel(d, *filePos, model);
    if (!pos) return kError;
    // The label is a text component too, so it is replaced as well if its whole text is a
    // placeholder.
    watermarkWrite_replaceTextAtFilePos(&info, &pos);
    // Unlike a placed watermark, the rejected cell is written unlocked and with the checksum
    // options for a non-placement run.
    pos = finishCell(pos, model, info, records, false, false);
    if (!pos) return kError;
    *filePos = pos;
    watermark_askCrossLevelOn();
    return 0;
  });
}

QV_EXPORT int watermark_createTransientElmDescr(TransDescrP* handle, WatermarkInfo const* info,
                                                MSElementDescrCP placed, WCharCP library, WCharCP cellName) {
  if (!handle || !info || !placed || !library || !cellName || !*cellName) return kError;
  return rt::guarded(kError, [&]() -> int {
    WChar path[512] = u"", attached[1024] = u"";
    // If the expansion fails the library name is used as given. Copying at most 511 characters
    // leaves the zeroed last one as terminator.
    if (qvConfig_expandN(path, library, 511) != 0) rt_wcsncpy(path, library, 511);
    qvCell_attachLibrary(attached, path, nullptr, false, false);
    DPoint3d origin{}, scale{1, 1, 1};
    RotMatrix rotation{};
    // Origin, rotation and scale are taken from the placed cell, so the displayed cell lies
    // exactly over it.
    if (qvCell_extract(&origin, nullptr, &rotation, &scale, nullptr, 0, &placed->el) != 0) return kError;
    MSElementDescrP d = nullptr;
    if (qvCell_getElmDscr(&d, cellName, &origin, &scale, &rotation, 0, 0, false,
                          (info->checkFlags & WATERMARK_CHECK_TRUE_SCALE) != 0) != 0 ||
        !d)
      return kError;
    const int status = mdlTransient_addElemDescr(handle, d);
    // The local descriptor is freed on success and failure alike; what the caller keeps is the
    // handle, to be released with watermark_destroyTransientElmDescr.
    mdlElmdscr_freeAll(&d);
    return status == 0 && *handle ? 0 : kError;
  });
}

QV_EXPORT void watermark_destroyTransientElmDescr(TransDescrP* handle) {
  if (!handle || !*handle) return;
  // The display is erased first because that still needs the handle that the next call frees.
  mdlTransient_eraseDisplay(*handle, true);
  mdlTransient_free(handle);
  *handle = nullptr;
}

// Returns the address, so the result can be passed straight to the create and destroy functions,
// which update the shared handle in place.
QV_EXPORT TransDescrP* watermark_transientHandle(void) { return &gTransient; }

QV_EXPORT void watermark_updateAllViews(void) {
  for (int view = 0; view < 8; ++view)
    if (mdlView_isActive(view)) mdlView_updateSingle(view);
}

QV_EXPORT void watermark_blockWatermarkUpdateAll(void) { gUpdateAllBlocked = true; }
// Blocks don't nest: a single unblock lifts the block however many calls set it.
QV_EXPORT void watermark_unblockWatermarkUpdateAll(void) { gUpdateAllBlocked = false; }
QV_EXPORT bool watermark_checkWatermarkUpdateAllBlocked(void) { return gUpdateAllBlocked; }

}  // extern "C"
