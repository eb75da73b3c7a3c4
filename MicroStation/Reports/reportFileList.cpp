/*
 * Builds and edits a list of design files and the references attached to them. A row is a pair of
 * string members, a display name and its levels, with the row's data in the info fields of the
 * first. Paths are expanded from folders or wildcards to CAD files and then to models, which
 * become master rows at the end of the list. References are found by opening a master and walking
 * its attachments, and go in beneath that master. Reference rows name their master by row index,
 * so after rows shift, reportFile_fixStringListRows has to bring those indexes back in line.
 */
#include "MicroStation/Reports/reportFileList.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Reports/reportModel.h"
#include "MicroStation/Reports/reportText.h"
#include "MicroStation/Reports/reportTexts.h"
#include "errorMsg/errorMsg.h"
#include "platform/rt_convert.h"
#include "platform/rt_guard.h"
#include "platform/rt_format.h"
#include "host/dgn/DgnFile.h"
#include "host/dgn/mdlModelRef.h"
#include "host/dgn/mdlReference.h"
#include "MicroStation/Reports/reportDialog.h"
#include "host/config/mdlSystemCfgVar.h"
#include "host/dialog/MessageBox.h"
#include "host/dialogmgr/DialogMgr.h"
#include "host/input/InputQueue.h"
#include "host/listmodel/ListModel.h"
#include "qvDialog/qvDialogMsgBox.h"
#include "qvListObject/qvListModel.h"
#include "qvString/qvStringDynamic.h"
#include "qvDgnFile/qvDgnFile.h"
#include "qvString/qvStringAsList.h"
#include "qvFile/qvFileCad.h"
#include "qvStatus/qvStatus.h"
#include "qvString/qvStringMatch.h"

namespace {

namespace T = reportTexts;

// The find-references key-in (03 16 05 05).
constexpr uint64_t kFindRefsCommand = 0x0316050500000000ull;
namespace fs = std::filesystem;

// Null until report_needFileList creates it. reportHooks_initModelStringList takes null as the
// sign that the list has not been filled yet.
StringListP gList = nullptr;

// Row r is member 2r (display name) and member 2r + 1 (levels), so rows must be inserted and
// deleted two members at a time. A null list counts as empty.
int rows(StringListP list) { return list ? mdlStringList_size(list) / 2 : 0; }

// Info fields are kept on the name member of a row. As set in this code, field 2 is the row's
// icon, 3 its indent, 4 its master's row (-1 on a master) and 5 the attachment id (-1 on a
// master). A failed read gives 0, which can't be told from a stored 0.
int64_t field(StringListP list, int row, int f) {
  int64_t v = 0;
  if (mdlStringList_getInfoFieldInt64(&v, list, 2 * row, f) != 0) return 0;
  return v;
}
void setField(StringListP list, int row, int f, int64_t v) { mdlStringList_setInfoFieldInt64(list, 2 * row, f, v); }

// Takes a member index, not a row, and gives null when the member can't be read, so callers have
// to test the result before building a string from it.
WCharCP text(StringListP list, int member) {
  WCharCP t = nullptr;
  if (mdlStringList_getMember(&t, nullptr, list, member) != 0) return nullptr;
  return t;
}

// Folds only A to Z. Names that differ in the case of an accented letter therefore still count as
// different.
std::u16string lower(std::u16string s) {
  for (auto& c : s)
    if (c >= u'A' && c <= u'Z') c = char16_t(c - u'A' + u'a');
  return s;
}

// The row whose display name equals name ignoring case, -1 when none.
int findRow(StringListP list, const std::u16string& name) {
  const std::u16string key = lower(name);
  for (int r = 0; r < rows(list); ++r)
    if (WCharCP t = text(list, 2 * r); t && lower(t) == key) return r;
  return -1;
}

// The Conform level text as the levels of a row when none is given.
std::u16string defaultLevels() {
  const char* d = gSettings.dialog.conform.cLevelDescrA;
  return rt::fromUtf8(*d ? d : "<ALL>");
}

bool hasWildcard(const std::u16string& s) { return s.find_first_of(u"*?") != std::u16string::npos; }

// Asks only whether the file type is recognised and drops the kind. A file that passes can still
// be refused by reportFile_insertDgnFile, for example as a V7 cell library.
bool isCad(const fs::path& path) {
  int kind = 0, version = 0;
  bool is3D = false;
  return qvFile_getCADFileType(rt::fromUtf8(path.string()).c_str(), &kind, &version, &is3D) == 0;
}

// A simple '*' / '?' file-name match (the pattern's own case).
bool nameMatches(const std::string& pattern, const std::string& name) {
  // star remembers the last '*' and mark the place in the name where its match ends so far. On a
  // mismatch the '*' swallows one more character and matching resumes behind it. With "a*b" and
  // "acbb", the first b uses up the pattern too early, so mark moves on to 3 and the last b
  // completes the match.
  size_t p = 0, n = 0, star = std::string::npos, mark = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
      ++p, ++n;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = p++, mark = n;
    } else if (star != std::string::npos) {
      p = star + 1, n = ++mark;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  // The name is used up here, so what is left of the pattern may only be stars, which match
  // nothing.
  return p == pattern.size();
}

// Gives the "file,model" form that qvDgnFile_splitFileNameModelName takes apart again, so a model
// named with a folder is handed down to the files in it.
std::u16string join(const std::u16string& file, const std::u16string& model) {
  return model.empty() ? file : file + u"," + model;
}

// The models of a traversed design file that an add-models mode takes.
struct Traversal {
  // The add-models mode, tested in takeModel. defaultModel is read only in mode 7.
  int mode;
  std::u16string defaultModel;
  std::vector<std::u16string> models;
};

// Callback for qvDgnFile_processModels; its one extra argument is the Traversal to fill. The
// argument list is read through a copy, which leaves the caller's own list where it was. Cell
// models are passed over before the mode is looked at.
int takeModel(ModelItemP item, DgnModelRefP, va_list args) {
  va_list copy;
  va_copy(copy, args);
  auto* t = va_arg(copy, Traversal*);
  va_end(copy);
  if (!item || !t || mdlModelItem_isCell(item)) return 0;
  WChar name[QVDGNFILE_NAME_SIZE] = {};
  mdlModelItem_getName(item, name, QVDGNFILE_NAME_SIZE);
  const int type = item->GetModelType();
  bool take = false;
  // Modes 3 and 4 take one type of model, and mode 7 takes the one model whose name equals
  // defaultModel, ignoring ASCII case. Other modes take both normal and sheet models, and models
  // of a further type are left out.
  switch (t->mode) {
    case 3: take = type == DgnModelType_Normal; break;
    case 4: take = type == DgnModelType_Sheet; break;
    case 7: take = lower(name) == lower(t->defaultModel); break;
    default: take = type == DgnModelType_Normal || type == DgnModelType_Sheet; break;  // 1, and 5 as 1
  }
  if (take) t->models.push_back(name);
  return 0;
}

// The master file the missing text names last.
std::u16string gMissingMaster;

// What one walk over a master's attachments carries along. A negative nestLimit means no limit,
// inserted is the running count that also places the next row, and a null missing means that
// unfound references are not gathered. The fields are filled by position in
// reportFile_getRefsByDgnAndModel, so their order matters.
struct RefWalk {
  StringListP list;
  int masterRow;
  int nestLimit;
  int* inserted;
  bool insertRows;
  std::u16string ignored;
  std::u16string* missing;
  std::u16string masterFile;
};

// Gives an empty string on failure, which lets the caller fall back to another parameter.
std::u16string refString(DgnModelRefP ref, int param) {
  WChar out[1024] = {};
  if (mdlRefFile_getStringParameters(out, 1024, param, ref) != 0) return {};
  return out;
}

// Handles one attachment in a fixed order: the display setting, the missing text, the ignore
// patterns, then the nesting limit. An attachment dropped by an early test is not seen by the
// later ones.
void visitReference(RefWalk& w, DgnModelRefP ref) {
  // A host depth of 1 becomes 0 here. With nestLimit 0 only that level is listed, and nestLimit 1
  // adds the level below it.
  const int depth = mdlModelRef_getNestDepth(ref) - 1;
  const std::u16string logical = refString(ref, REFERENCE_LOGICAL);
  // The name under which the file was found comes first; the full file name stands in when there
  // is none.
  std::u16string full = refString(ref, REFERENCE_FOUNDFILENAME);
  if (full.empty()) full = refString(ref, REFERENCE_FULLFILENAME);
  const std::u16string model = refString(ref, REFERENCE_MODELNAME);
  BoolInt notFound = 0, displayed = 1;
  mdlRefFile_getBooleanParameters(&notFound, REFERENCE_FILENOTFOUND, ref);
  mdlRefFile_getBooleanParameters(&displayed, REFERENCE_DISPLAY, ref);
  UInt64 id = 0;
  mdlRefFile_getInt64Parameters(&id, REFERENCE_ATTACHMENTID64, ref);
  const auto& r = gSettings.dialog.report;
  // This comes before the missing-file test, so a reference skipped for not being displayed is not
  // reported as missing either. Either of the two settings keeps such references in.
  if (!displayed && !r.iAddUndisplayedRefs && !r.watermarkOpts.iCertifyRefFiles) return;
  if (notFound) {
    if (w.missing) {
      // gMissingMaster outlives a single walk, so that several masters can add to one text with a
      // heading each time the master changes. An empty text means a new report has begun, and the
      // remembered master must be dropped or its heading would be left out.
      if (w.missing->empty()) gMissingMaster.clear();
      if (gMissingMaster.empty()) {
        gMissingMaster = w.masterFile;
        *w.missing += std::u16string(T::kReferencedBy) + u" '" + w.masterFile + u"':\n";
      } else if (gMissingMaster != w.masterFile) {
        *w.missing += u"\n" + std::u16string(T::kReferencedBy) + u" " + w.masterFile + u":\n";
        gMissingMaster = w.masterFile;
      }
      *w.missing += u" * " + refString(ref, REFERENCE_FILENAME) + u"\n";
    }
    // A reference that wasn't found goes into the text only and gets no row.
    return;
  }
  // The ignore patterns are matched against the bare file name and model, not the path: "/d/b.dgn"
  // with model "Default" is tested as "b.dgn, Default". A name without a slash is used whole.
  std::u16string shortName = full.substr(full.find_last_of(u"/\\") == std::u16string::npos ? 0 : full.find_last_of(u"/\\") + 1);
  shortName += u", " + model;
  if (!w.ignored.empty()) {
    bool matched = false;
    WCharCP member = nullptr;
    // The ignore text is a list of patterns parted by semicolons, and one match is enough to leave
    // the reference out.
    qvStringAsList_matchWithWildcards(&matched, &member, w.ignored.c_str(), shortName.c_str(),
                                      QVSTRING_WILDCARD_Alternatives, u" \t", u" \t", nullptr, u";", u"\"", false);
    if (matched) return;
  }
  // With insertRows false the walk still gathers the missing text but leaves the list unchanged.
  if ((w.nestLimit >= 0 && depth > w.nestLimit) || !w.insertRows) return;
  WChar display[QVDGNFILE_DISPLAYNAME_SIZE] = {};
  qvDgnFile_buildDisplayName(display, full.c_str(), model.c_str(), logical.empty() ? nullptr : logical.c_str(), nullptr,
                             true);
  const std::u16string levels = defaultLevels().substr(0, 2047);
  // Passes the walk's own counter, which reportFile_insertRefFile raises for each new row, so that
  // rows follow one another in the order of the walk.
  reportFile_insertRefFile(w.list, w.masterRow, w.inserted, false, nullptr, nullptr, levels.c_str(),
                           static_cast<int64_t>(id), depth, display);
}

// Every attachment of the model, nested ones at every depth, displayed or not, in the host's order.
void walkReferences(RefWalk& w, DgnModelRefP root) {
  // When the iterator can't be created the walk ends quietly, with no row added and no error given
  // to the caller.
  ModelRefIteratorP it = nullptr;
  if (mdlModelRefIterator_create(&it, root, MODELREF_ITERATE_References | MODELREF_ITERATE_NonDisplayed,
                                 MODELREF_ITERATE_AllDepths) != 0)
    return;
  // The root is skipped, as it is the master itself and already has its row.
  for (DgnModelRefP ref = mdlModelRefIterator_getFirst(it); ref; ref = mdlModelRefIterator_getNext(it))
    if (ref != root) visitReference(w, ref);
  mdlModelRefIterator_free(&it);
}

}  // namespace

extern "C" {

// Opens the design and walks whatever model is active afterwards, so the call changes the open
// file. An empty model name is passed on as null. A failure to open is logged and its status
// returned before the list is touched.
QV_EXPORT int reportFile_getRefsByDgnAndModel(StringListP list, WCharCP file, WCharCP model, int masterRow,
                                              int nestLimit, int* insertedCount, bool insertRows, int /*mode*/,
                                              WCharCP /*borderList*/, bool* /*hasBorder*/, WCharCP ignoredRefs,
                                              std::u16string* missingText) {
  if (!file || !*file) {
    errorMsg_logInfoV(T::kCorruptDesign, u"", qv::kError);
    return qv::kError;
  }
  if (const int status = qvDgnFile_openDesignAndModel(file, model && *model ? model : nullptr)) {
    errorMsg_logInfoV(T::kCorruptDesign, file, status);
    return status;
  }
  RefWalk w{list, masterRow, nestLimit, insertedCount, insertRows, ignoredRefs ? ignoredRefs : u"", missingText, file};
  walkReferences(w, mdlModelRef_getActive());
  return 0;
}

// Splits a display name and trims both parts, since such names may be written with a blank after
// the comma. Rows are inserted, and the master row has to exist already for that.
QV_EXPORT int reportFile_getRefsByDisplayName(StringListP list, WCharCP displayName, int masterRow, int nestLimit,
                                              int* insertedCount, WCharCP ignoredRefs, std::u16string* missingText) {
  WChar file[QVDGNFILE_FILE_SIZE] = {}, model[QVDGNFILE_NAME_SIZE] = {};
  if (!displayName || qvDgnFile_splitFileNameModelName(displayName, file, model) != 0) return qv::kError;
  const std::u16string f = rt::fromUtf8(reportText::trim(rt::toUtf8(file)));
  const std::u16string m = rt::fromUtf8(reportText::trim(rt::toUtf8(model)));
  return reportFile_getRefsByDgnAndModel(list, f.c_str(), m.c_str(), masterRow, nestLimit, insertedCount, true, 2,
                                         nullptr, nullptr, ignoredRefs, missingText);
}

QV_EXPORT void reportFile_showMissingRefs(const std::u16string& missingText) {
  if (missingText.empty()) return;
  const std::u16string message = std::u16string(T::kMissingReferences) + u"\n\n" + missingText;
  // Texts longer than 200 UTF-16 units are logged under message number -120, shorter ones under
  // -119.
  errorMsg_logMessage(message.c_str(), missingText.size() > 200 ? -120 : -119, 3, true);
}

QV_EXPORT StringListP report_getFileList(void) { return gList; }
// Only swaps the pointer and releases nothing. Setting null makes the next
// reportHooks_initModelStringList fill a new list.
QV_EXPORT void report_setFileList(StringListP list) { gList = list; }
// Creates the list on first use, with REPORTFILE_INFO_FIELDS info fields for the values that
// setField stores.
QV_EXPORT StringListP report_needFileList(void) {
  if (!gList) gList = mdlStringList_create(0, REPORTFILE_INFO_FIELDS);
  return gList;
}

QV_EXPORT int reportFile_rowCount(StringListP list) { return rows(list); }
QV_EXPORT WCharCP reportFile_rowName(StringListP list, int row) { return text(list, 2 * row); }
QV_EXPORT WCharCP reportFile_rowLevels(StringListP list, int row) { return text(list, 2 * row + 1); }
QV_EXPORT int64_t reportFile_rowField(StringListP list, int row, int f) { return field(list, row, f); }

// Adds one master row at the end of the list. A display name that is already listed, in whatever
// ASCII case, returns 0 but leaves outRow and insertedCount alone, so status 0 does not prove that
// a row was added.
QV_EXPORT int reportFile_insertDgnFileByDgnAndModel(StringListP list, WCharCP file, WCharCP model, WCharCP levels,
                                                    bool findRefs, int /*nestLimit*/, void* /*context*/,
                                                    int* outRow, int /*addModelsMode*/, WCharCP /*borderList*/,
                                                    int* insertedCount, WCharCP /*ignoredRefs*/,
                                                    WCharP* /*missingText*/) {
  if (!list || !file || !*file) return qv::kError;
  WChar display[QVDGNFILE_DISPLAYNAME_SIZE] = {};
  if (const int status = qvDgnFile_buildDisplayName(display, file, model && *model ? model : nullptr, nullptr,
                                                    nullptr, true))
    return status;
  // Levels of a master are cut to 511 characters, while reference rows keep up to 2047. Null or
  // empty levels fall back to the Conform text.
  std::u16string lv = levels && *levels ? std::u16string(levels).substr(0, 511) : defaultLevels().substr(0, 511);
  if (findRow(list, display) >= 0) return 0;
  int first = 0;
  // Position -1 appends. Both members of the row are made in one call, which keeps the names on
  // even member indexes.
  if (mdlStringList_insertMember(&first, list, -1, 2) != 0) return qv::kError;
  mdlStringList_setMember(list, first, display, nullptr);
  mdlStringList_setMember(list, first + 1, lv.c_str(), nullptr);
  const int row = first / 2;
  setField(list, row, 2, REPORTFILE_ICON_MASTER);
  setField(list, row, 3, 0);
  // -1 in fields 4 and 5 marks a row with no master and no attachment. The searches by master row
  // rely on it, as 0 is a valid row.
  setField(list, row, 4, -1);
  setField(list, row, 5, -1);
  // The references are found after the current command, by the find-references key-in.
  if (findRefs) mdlDialog_cmdNumberQueue(0, kFindRefsCommand, rt::toLocale(display).c_str(), 1);
  if (outRow) *outRow = row;
  if (insertedCount) ++*insertedCount;
  return 0;
}

// Checks the file's type, settles which models to add and passes each to
// reportFile_insertDgnFileByDgnAndModel. Missing arguments and refused files return 0 as well, so
// a caller who needs to know whether rows came in has to compare the row count.
QV_EXPORT int reportFile_insertDgnFile(StringListP list, WCharCP file, WCharCP model, WCharCP levels,
                                       int addModelsMode, bool findRefs, void* context, WCharCP ignoredRefs,
                                       WCharP* missingText) {
  if (!list || !file || !*file) return 0;
  int kind = 0, version = 0;
  bool is3D = false;
  if (qvFile_getCADFileType(file, &kind, &version, &is3D) != 0) {
    errorMsg_logInfoV(T::kNotCadFile, file);
    return 0;
  }
  if (kind == QVFILE_CAD_CellLibraryV7) {
    errorMsg_logInfoV(T::kV7CellLibrary, file);
    return 0;
  }
  if (kind != QVFILE_CAD_DesignFile && kind != QVFILE_CAD_DWG && kind != QVFILE_CAD_DXF) {
    errorMsg_logInfoV(T::kUnknownFormat, file);
    return 0;
  }
  // Opening the file's models asks nothing of the user.
  ReportListWork work(false);
  int inserted = 0;
  std::u16string chosen = model ? model : u"";
  // The default model is looked up only for design files other than version 7. For the rest the
  // model name stays empty and is later passed on as null.
  if (chosen.empty() && kind == QVFILE_CAD_DesignFile && version != 7) {
    WChar name[QVDGNFILE_NAME_SIZE] = {};
    qvDgnFile_getDefaultModelName(file, name);
    chosen = name;
  }
  // Modes 0 and 6 let the user pick the models, which can't be done without graphics. Such a run
  // adds the given or default model instead and logs the mode.
  if ((addModelsMode == 0 || addModelsMode == 6) && !gSettings.runtime.bGraphicsActive) {
    const int status = reportFile_insertDgnFileByDgnAndModel(list, file, chosen.c_str(), levels, findRefs, -1,
                                                             context, nullptr, addModelsMode, nullptr, &inserted,
                                                             ignoredRefs, missingText);
    errorMsg_logInfoV(T::kAddModelsInBatch, addModelsMode);
    return status;
  }
  if (addModelsMode == 0 || addModelsMode == 6)
    return reportFile_insertModelsByChoice(file, levels, list, findRefs, -1, missingText);
  // Every other mode but the given model traverses the file's models.
  if (addModelsMode != 2 && addModelsMode != 0 && addModelsMode != 6 && kind == QVFILE_CAD_DesignFile &&
      version != 7 && qvDgnFile_openDesignAndModel(file, nullptr) == 0) {
    // The names are collected first and the rows inserted after the traversal has ended. chosen
    // goes in as the name that mode 7 looks for.
    Traversal t{addModelsMode, chosen, {}};
    qvDgnFile_processModels(takeModel, mdlModelRef_getActive(), &t);
    int status = 0;
    for (const std::u16string& m : t.models)
      status = reportFile_insertDgnFileByDgnAndModel(list, file, m.c_str(), levels, findRefs, -1, context, nullptr,
                                                     addModelsMode, nullptr, &inserted, ignoredRefs, missingText);
    // When no model suits the mode, the code falls through to the single insert below. Mode 4 on a
    // file without sheet models thus still adds the given or default model. With several models
    // the status is that of the last one.
    if (!t.models.empty()) return status;
  }
  return reportFile_insertDgnFileByDgnAndModel(list, file, chosen.c_str(), levels, findRefs, -1, context, nullptr,
                                               addModelsMode, nullptr, &inserted, ignoredRefs, missingText);
}

// Lets the user pick models of a file, with a first selection by configuration. One model needs no
// question, and no models or a cancelled box gives an error. The chosen names are then added as
// master rows, where models already listed are passed over.
QV_EXPORT int reportFile_insertModelsByChoice(WCharCP file, WCharCP levels, StringListP list, bool findRefs,
                                              int nestLimit, WCharP* missingText) {
  if (!file || !list) return qv::kError;
  ListModelP model = mdlListModel_create(3);
  if (!model) return qv::kError;
  qvListModel_getModelsFromDgn(model, file);
  const int count = mdlListModel_getRowCount(model);
  // The first selection by the configured value (not by the settings): the active model, every
  // model, the design models, the other models, else the file's default model.
  const int configured = gSettings.config.iReportAutogetmodels;
  WChar active[QVDGNFILE_NAME_SIZE] = {}, byDefault[QVDGNFILE_NAME_SIZE] = {};
  mdlModelRef_getModelName(mdlModelRef_getActive(), active, QVDGNFILE_NAME_SIZE);
  qvDgnFile_getDefaultModelName(file, byDefault);
  // The picker hands whole rows back (every cell of a chosen row, in column order) and takes
  // its first selection the same way.
  auto cellText = [&](int r, int c) {
    WCharCP text = nullptr;
    qvListObject_getStringInCell(model, &text, r, c, 0, true);
    return std::u16string(text ? text : u"");
  };
  // A cell text that holds the separator is put in quotes, so that a,b stays one cell as "a,b".
  auto field = [](const std::u16string& t) {
    return t.find_first_of(u",\"") == std::u16string::npos ? t : u"\"" + t + u"\"";
  };
  // initial and first grow together: initial holds all three cells of each preselected row for the
  // picker, first only the model names for the case without a picker.
  std::u16string initial;
  std::vector<std::u16string> first;
  for (int r = 0; r < count; ++r) {
    // The type cell also carries its type as text, so that every cell of a row has one.
    ListCellP typeCell = mdlListModel_getCellAtIndexes(model, r, 0);
    Int32 typeIcon = 0;
    UInt32 iconType = 0;
    mdlListCell_getIcon(typeCell, &typeIcon, &iconType, nullptr);
    const WChar* typeText = typeIcon == T::kDesignModelIcon ? T::kDesignModelType : T::kOtherModelType;
    mdlListCell_setStringValue(typeCell, typeText, false);
    mdlListCell_setDisplayText(typeCell, typeText);
    ListCellP cell = mdlListModel_getCellAtIndexes(model, r, 1);
    WCharCP name = nullptr;
    // A name cell without a string value still may have a display text, which is then used as the
    // name.
    if (mdlListCell_getStringValue(cell, &name) != 0 || !name) mdlListCell_getDisplayText(cell, &name);
    Int32 icon = 0;
    UInt32 type = 0;
    mdlListCell_getIcon(mdlListModel_getCellAtIndexes(model, r, 0), &icon, &type, nullptr);
    const std::u16string n = name ? name : u"";
    // 2 is the active model, 1 every model, 3 the design models, 4 the others, and any other value
    // the default model. The active model is compared by name alone, so with another file open, 2
    // preselects the model here that has the same name.
    const bool take = configured == 2   ? n == active
                      : configured == 1 ? true
                      : configured == 3 ? icon == T::kDesignModelIcon
                      : configured == 4 ? icon == T::kOtherModelIcon
                                        : n == byDefault;
    if (!take || n.empty()) continue;
    first.push_back(n);
    for (int c = 0; c < 3; ++c) initial += (initial.empty() ? u"" : u",") + field(cellText(r, c));
  }
  std::vector<std::u16string> chosen;
  bool refs = findRefs;
  int status = 0;
  if (count == 0) {
    status = qv::kError;
  } else if (count == 1) {
    chosen = first;
  } else {
    // A row that ends in an empty cell needs its separator once more to keep its last field.
    if (!initial.empty() && initial.back() == u',') initial += u',';
    WCharP selection = nullptr;
    // selection goes into the picker as the first selection and comes back as the answer. It is
    // freed below after OK and Cancel alike.
    qvStringDynamic_add(&selection, initial.c_str());
    WChar columns[128] = {};
    rt_swprintf(columns, 128, T::kModelsColumnsFormat, T::kModelsColumns[0], T::kModelsColumns[1], T::kModelsColumns[2]);
    // The find-references toggle is offered only while the configuration doesn't already ask for
    // references.
    const bool offerToggle = gSettings.config.bReportAutogetrefs == 0;
    int toggle = gSettings.dialog.report.iAutoAddAllRefsToggle;
    const int answer = qvDialogMsgBox_listBoxSelectOKCancel(
        &selection, u",", u"\"", &model, offerToggle ? &toggle : nullptr, T::kModelsPrompt, T::kModelsTitle, nullptr,
        columns, offerToggle ? T::kModelsFindRefs : nullptr, LISTATTR_MULTISELECT, false, nullptr, -1, 0);
    if (answer == ACTIONBUTTON_OK) {
      // The toggle is stored only on OK. It can switch reference finding on, but leaves it on if
      // the caller asked for it.
      if (offerToggle) {
        gSettings.dialog.report.iAutoAddAllRefsToggle = toggle;
        if (toggle) refs = true;
      }
      const std::vector<std::string> cells = reportText::split(rt::toUtf8(selection ? selection : u""), ',');
      // The answer has three cells for each row with the model name in the middle, so names sit at
      // 1, 4, 7 and so on. Two chosen rows give six cells, read at 1 and 4.
      for (size_t i = 1; i < cells.size(); i += 3)
        if (!cells[i].empty()) chosen.push_back(rt::fromUtf8(cells[i]));
    } else {
      status = qv::kError;
    }
    qvStringDynamic_free(&selection);
  }
  // chosen holds copies of the names, so the list model can go before they are inserted.
  mdlListModel_destroy(model, true);
  int inserted = 0;
  for (const std::u16string& m : chosen)
    status = reportFile_insertDgnFileByDgnAndModel(list, file, m.c_str(), levels, refs, nestLimit, nullptr, nullptr, 6,
                                                   nullptr, &inserted, nullptr, missingText);
  return status;
}

// Fills the list from the given model the first time and afterwards only refreshes the dialog, so
// rows added meanwhile survive a reopening. Without a dialog or list item the list is still
// filled.
QV_EXPORT int reportHooks_initModelStringList(MSDialogP dialog, RawItemHdr* listItem, DgnModelRefP model) {
  if (!model) return qv::kError;
  return rt::guarded<int>(qv::kError, [&] {
    if (!gList) {
      // This call also sets gList, so from here on the list counts as filled even if the insert
      // below fails.
      StringListP list = report_needFileList();
      const std::u16string levels = defaultLevels().substr(0, 511);
      WChar file[QVDGNFILE_FILE_SIZE] = {}, name[QVDGNFILE_NAME_SIZE] = {};
      if (qvDgnFile_getFileNameAndModelName(file, name, model) == 0 && file[0]) {
        // The references rule is read afresh from the configuration.
        WString value;
        // The value is read as a number: "1" turns the search on, while "0", a text that doesn't
        // start with a number or an undefined variable leaves it off.
        const bool refs = mdlSystem_getCfgVar(&value, T::kAutoGetRefsVariable) == 0 &&
                          std::atoi(rt::toUtf8(value.c_str()).c_str()) != 0;
        const std::u16string ignored = rt::fromLocale(gSettings.config.cReportIgnoredReffilesP
                                                          ? gSettings.config.cReportIgnoredReffilesP
                                                          : "");
        if (reportFile_insertDgnFile(list, file, name, levels.c_str(), gSettings.dialog.report.iAddAllModels, refs,
                                     nullptr, ignored.c_str(), nullptr) != 0)
          errorMsg_logInfoV(reportTexts::kDropNotAdded, file);
      }
    }
    if (dialog && listItem) {
      mdlDialog_listBoxSetStrListP(listItem, gList, 2);
      mdlDialog_listBoxNRowsChanged(listItem);
      mdlDialog_listBoxSetTopRow(listItem, 0);
      mdlDialog_itemsSynch(dialog);
      reportDialog_update();
    }
    return 0;
  });
}

// A display name with a model goes straight in as one row; without one, the add-models setting
// decides which models are taken. A name that is null or can't be split returns 0 and adds
// nothing.
QV_EXPORT int reportFile_insertDgnFileByDisplayName(StringListP list, WCharCP displayName, WCharCP levels,
                                                    void* context, void* /*reserved*/, int* insertedCount,
                                                    WCharCP ignoredRefs, WCharP* missingText) {
  WChar file[QVDGNFILE_FILE_SIZE] = {}, model[QVDGNFILE_NAME_SIZE] = {};
  if (!displayName || qvDgnFile_splitFileNameModelName(displayName, file, model) != 0) return 0;
  const std::u16string f = reportText::trim(rt::toUtf8(file)).empty() ? u"" : rt::fromUtf8(reportText::trim(rt::toUtf8(file)));
  const std::u16string m = rt::fromUtf8(reportText::trim(rt::toUtf8(model)));
  const bool refs = gSettings.config.bReportAutogetrefs != 0;
  if (!m.empty())
    return reportFile_insertDgnFileByDgnAndModel(list, f.c_str(), m.c_str(), levels, refs, -1, context, nullptr,
                                                 gSettings.dialog.report.iAddAllModels, nullptr, insertedCount,
                                                 ignoredRefs, missingText);
  // reportFile_insertDgnFile doesn't report how many rows it added, so the difference in row count
  // is used: 3 rows before and 5 after add 2 to the caller's counter.
  const int before = rows(list);
  const int status = reportFile_insertDgnFile(list, f.c_str(), nullptr, levels, gSettings.dialog.report.iAddAllModels,
                                              refs, context, ignoredRefs, missingText);
  if (insertedCount) *insertedCount += rows(list) - before;
  return status;
}

// Takes a folder, a wildcard pattern or a single file, each with an optional model behind a comma.
// Folders are entered recursively with the same model. The result is an error when there was no
// CAD file to insert.
QV_EXPORT int reportFile_addFileOrDirToStringList(StringListP list, WCharCP path, WCharCP levels, void* context,
                                                  void* reserved, int* insertedCount, WCharCP ignoredRefs,
                                                  WCharP* missingText) {
  if (!list || !path || !*path) return qv::kError;
  WChar fileW[QVDGNFILE_FILE_SIZE] = {}, modelW[QVDGNFILE_NAME_SIZE] = {};
  qvDgnFile_splitFileNameModelName(path, fileW, modelW);
  const std::u16string file = rt::fromUtf8(reportText::trim(rt::toUtf8(fileW)));
  const std::u16string model = rt::fromUtf8(reportText::trim(rt::toUtf8(modelW)));
  const fs::path os = rt::osPath(file);
  std::error_code ec;
  // Wildcards are tested first, so a path with '*' or '?' is treated as a pattern and not looked
  // up as a folder.
  if (!hasWildcard(file) && fs::is_directory(os, ec)) {
    std::vector<fs::path> folders, files;
    for (const auto& e : fs::directory_iterator(os, ec)) (e.is_directory(ec) ? folders : files).push_back(e.path());
    // Directory order is unspecified, so both lists are sorted to give the same rows on each run.
    // Subfolders come before the files of the folder itself.
    std::sort(folders.begin(), folders.end());
    std::sort(files.begin(), files.end());
    // One success below is enough to turn this into 0; an empty or unreadable folder keeps the
    // error.
    int status = qv::kError;
    for (const fs::path& p : folders)
      if (reportFile_addFileOrDirToStringList(list, join(rt::fromUtf8(p.string()), model).c_str(), levels, context,
                                              reserved, insertedCount, ignoredRefs, missingText) == 0)
        status = 0;
    for (const fs::path& p : files) {
      // Files of other types are skipped here without a message, whereas reportFile_insertDgnFile
      // would log each one.
      if (!isCad(p)) continue;
      if (reportFile_insertDgnFileByDisplayName(list, join(rt::fromUtf8(p.string()), model).c_str(), levels, context,
                                                reserved, insertedCount, ignoredRefs, missingText) == 0)
        status = 0;
    }
    return status;
  }
  std::vector<fs::path> matches;
  if (hasWildcard(file)) {
    const std::string pattern = os.filename().string();
    for (const auto& e : fs::directory_iterator(os.parent_path().empty() ? "." : os.parent_path(), ec))
      if (e.is_regular_file(ec) && nameMatches(pattern, e.path().filename().string())) matches.push_back(e.path());
    std::sort(matches.begin(), matches.end());
  } else if (fs::is_regular_file(os, ec)) {
    matches.push_back(os);
  }
  int status = qv::kError;
  // Matches are added from last to first, so a, b and c are listed as c, b, a. The status returned
  // is that of the last one inserted.
  for (auto it = matches.rbegin(); it != matches.rend(); ++it) {
    if (!isCad(*it)) continue;
    status = reportFile_insertDgnFileByDisplayName(list, join(rt::fromUtf8(it->string()), model).c_str(), levels,
                                                   context, reserved, insertedCount, ignoredRefs, missingText);
  }
  return status;
}

// Puts a reference row beneath its master, behind the insertedCount rows already added there. Rows
// below move down by one without their master indexes being updated, so
// reportFile_fixStringListRows is needed once later masters have shifted. A bad master row or a
// duplicate returns 0 and adds nothing.
QV_EXPORT int reportFile_insertRefFile(StringListP list, int masterRow, int* insertedCount, bool missing,
                                       WCharCP /*attachFileName*/, WCharCP /*attachName*/, WCharCP levels,
                                       int64_t attachmentId, int nestLevel, WCharCP displayName) {
  if (!list || masterRow < 0 || masterRow >= rows(list)) return 0;
  // The same attachment (its id within its file and its display name: nested attachments of
  // different files may share an id) with the same levels is listed once.
  const std::u16string lv = lower(levels ? levels : u""), dn = lower(displayName ? displayName : u"");
  // The search covers the unbroken run of rows right below the master and ends at the first row
  // with another master. With iClipReference set, repeated attachments are all listed.
  if (!gSettings.dialog.report.iClipReference)
    for (int r = masterRow + 1; r < rows(list) && field(list, r, 4) == masterRow; ++r)
      if (field(list, r, 5) == attachmentId && lower(text(list, 2 * r + 1) ? text(list, 2 * r + 1) : u"") == lv &&
          lower(text(list, 2 * r) ? text(list, 2 * r) : u"") == dn)
        return 0;
  // Without a counter the count is 0 and each new row lands directly under the master, ahead of
  // earlier ones.
  const int count = insertedCount ? *insertedCount : 0;
  int first = 0;
  // Master row 2 with 3 rows already added gives member 2 * (2 + 3 + 1) = 12, which is row 6.
  if (mdlStringList_insertMember(&first, list, 2 * (masterRow + count + 1), 2) != 0) return 0;
  const int row = first / 2;
  mdlStringList_setMember(list, first, displayName ? displayName : u"", nullptr);
  mdlStringList_setMember(list, first + 1, levels ? std::u16string(levels).substr(0, 2047).c_str() : u"", nullptr);
  setField(list, row, 1, missing ? 4 : 1);
  setField(list, row, 2, REPORTFILE_ICON_REFERENCE);
  // Nesting level 0 is one step in from the master, level 2 three steps.
  setField(list, row, 3, field(list, masterRow, 3) + REPORTFILE_INDENT * (nestLevel + 1));
  setField(list, row, 4, masterRow);
  setField(list, row, 5, attachmentId);
  setField(list, row, 6, attachmentId);
  if (insertedCount) ++*insertedCount;
  return 0;
}

// fromMember is a member index, not a row: 6 starts the count at row 3. A negative value starts at
// the top.
QV_EXPORT int reportFile_countRefsByMasterRow(StringListP list, int fromMember, int masterRow) {
  int n = 0;
  for (int r = std::max(0, fromMember / 2); r < rows(list); ++r)
    if (field(list, r, 4) == masterRow) ++n;
  return n;
}

// Goes from the end so that a deletion doesn't shift rows still to be visited. A negative
// masterRow removes nothing; without that test -1 would match the master rows themselves, which
// hold -1 in field 4.
QV_EXPORT int reportFile_removeRefsByMasterRow(StringListP list, int masterRow) {
  if (!list) return qv::kError;
  for (int r = rows(list) - 1; r >= 0; --r)
    if (masterRow >= 0 && field(list, r, 4) == masterRow) mdlStringList_deleteMember(list, 2 * r, 2);
  return 0;
}

// Rebuilds the master indexes from the order of the rows: each row that isn't a master belongs to
// the nearest master above it. For master, reference, master, reference the references get 0 and
// 2. Reference rows ahead of the first master get -1.
QV_EXPORT int reportFile_fixStringListRows(StringListP list) {
  if (!list) return qv::kError;
  int master = -1;
  for (int r = 0; r < rows(list); ++r) {
    if (field(list, r, 2) == REPORTFILE_ICON_MASTER)
      master = r;
    else
      setField(list, r, 4, master);
  }
  return 0;
}

}  // extern "C"
