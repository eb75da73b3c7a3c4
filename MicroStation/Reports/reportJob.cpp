#include "MicroStation/Reports/reportJob.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "MicroStation/Common/batchOutcome.h"
#include "MicroStation/Common/handOver.h"
#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Reports/report.h"
#include "MicroStation/Reports/reportDialog.h"
#include "MicroStation/Reports/reportFileList.h"
#include "MicroStation/Reports/reportNames.h"
#include "MicroStation/Reports/reportOpts.h"
#include "MicroStation/Reports/reportTables.h"
#include "MicroStation/Reports/reportText.h"
#include "MicroStation/Reports/reportTexts.h"
#include "MicroStation/Reports/reportsTable.h"
#include "com/comLog.h"
#include "errorMsg/errorMsg.h"
#include "host/config/mdlSystemCfgVar.h"
#include "host/dialog/FileDialog.h"
#include "host/dialog/MessageBox.h"
#include "host/input/CommandTable.h"
#include "platform/rt_convert.h"
#include "platform/rt_format.h"
#include "platform/rt_number.h"
#include "qvConfig/qvConfig.h"
#include "qvDB/qvDB.h"
#include "qvDialog/qvDialog.h"
#include "qvFile/qvTextFile.h"
#include "qvStatus/qvStatus.h"
#include "qvString/qvStringTruncate.h"

namespace {

namespace T = reportTexts;
using reportText::equalNoCase;

// The job's state that has no member of the settings record.
struct JobState {
  int applyGlobalScale = 1;
  int userKind = -1;
  char userName[128] = "";
  // The cell keys a batch job named (index into cellKeys, value): the log-in that follows the
  // job's reading replaces the profile, so the run puts them back.
  std::vector<std::pair<size_t, std::string>> cells;
};
JobState gJob;
ReportJobTables gTables;

DICTIONARY_SETTINGS& S() { return gSettings; }
bool batch() { return !gSettings.runtime.bGraphicsActive; }

// The value kinds of the key table.
enum class Kind { Text, Flag, Int, BoolInt, Real };

// One key: its name, kind, where its value lives (text: size bytes) and whether the writer puts
// it out.
struct Key {
  std::string name;
  Kind kind;
  void* value;
  size_t size;
  bool written;
};

// The switches of one group: suffix and member, in writing order.
struct Switch {
  const char* suffix;
  int* member;
};

std::vector<Switch> designSwitches() {
  auto& d = S().dialog.report.design;
  return {{"MSLevel", &d.iMSLevel},
          {"MasterUnits", &d.iMasterUnits},
          {"SubUnits", &d.iSubUnits},
          {"MasterUnitsLabel", &d.iMasterUnitsLabel},
          {"SubUnitsLabel", &d.iSubUnitsLabel},
          {"GlobalOrg", &d.iGlobalOrg},
          {"RefScale", &d.iRefScale},
          {"DgnScale", &d.iDgnScale},
          {"ActiveDiscipline", &d.iActiveDiscipline},
          {"ActiveFeatureTables", &d.iActiveFeatureTables},
          {"BrandedDiscipline", &d.iBrandedDiscipline},
          {"BrandedFeatureTables", &d.iBrandedFeatureTables},
          {"NumElmsPassed", &d.iNumElmsPassed},
          {"NumElmsFailed", &d.iNumElmsFailed},
          {"MissingRefFiles", &d.iMissingRefFiles},
          {"ValidFileName", &d.iValidFileName},
          {"ValidModelName", &d.iValidModelName},
          {"NumDesignModels", &d.iNumDesignModels},
          {"NumSheetModels", &d.iNumSheetModels},
          {"CorrectBorder", &d.iCorrectBorder},
          {"NothingOutsideBorder", &d.iNothingOutsideBorder},
          {"ValidColourTable", &d.iValidColourTable}};
}

template <class G>
std::vector<Switch> summarySwitches(G& s) {
  return {{"FeatureType", &s.iFeatureType},
          {"ElementType", &s.iElementType},
          {"ElementLevel", &s.iElementLevel},
          {"TextSize", &s.iTextSize},
          {"CellName", &s.iCellName},
          {"TextHeight", &s.iTextHeight},
          {"TextFont", &s.iTextFont},
          {"TextStyle", &s.iTextStyle},
          {"DimStyle", &s.iDimStyle},
          {"DimScale", &s.iDimScale},
          {"LineStyle", &s.iLineStyle},
          {"LineColour", &s.iLineColour},
          {"LineWeight", &s.iLineWeight},
          {"SymbologyDescription", &s.iSymbologyDescription},
          {"FullDescription", &s.iFullDescription},
          {"PartialDescription", &s.iPartialDescription}};
}

std::vector<Switch> detailSwitches() {
  auto& e = S().dialog.report.detail.error;
  return {{"FeatureType", &e.iFeatureType},   {"ElementType", &e.iElementType},
          {"ElementLevel", &e.iElementLevel}, {"LineColour", &e.iLineColour},
          {"LineWeight", &e.iLineWeight},     {"LineStyle", &e.iLineStyle},
          {"TextSize", &e.iTextSize},         {"CellName", &e.iCellName},
          {"TextStyle", &e.iTextStyle},       {"DimStyle", &e.iDimStyle},
          {"DimScale", &e.iDimScale},         {"TextHeight", &e.iTextHeight},
          {"TextFont", &e.iTextFont},         {"SymbologyDescription", &e.iSymbologyDescription},
          {"FullDescription", &e.iFullDescription}, {"PartialDescription", &e.iPartialDescription},
          {"XCoord", &e.iXCoord},             {"YCoord", &e.iYCoord},
          {"FilePos", &e.iFilePos},           {"ElementID", &e.iElementID},
          {"ComponentCount", &e.iComponentCount}};
}

// The integer, flag and real keys from AllowRanges on, in writing order (the text keys before
// them are handled by the reader and writer themselves).
std::vector<Key> valueKeys() {
  auto& r = S().dialog.report;
  auto& w = r.watermarkOpts;
  auto& c = S().dialog.conform;
  std::vector<Key> keys = {
      {"AllowRanges", Kind::Int, &c.scanType.iAllowRanges, 0, true},
      {"ClipByFence", Kind::Int, &c.iClipFence, 0, true},
      {"UseRefAttachScale", Kind::Int, &r.iScaleReference, 0, true},
      {"UseRefClipping", Kind::Int, &r.iClipReference, 0, true},
      {"AllowRefDuplicates", Kind::Int, &r.iAllowDuplicates, 0, false},
      {"ApplyGlobalScale", Kind::BoolInt, &gJob.applyGlobalScale, 0, true},
      {"DefaultGlobalScale", Kind::Real, &S().dialog.feature.dDefaultScale, 0, true},
      {"UpdateWatermarks", Kind::Int, &w.iReplaceWaterMark, 0, true},
      {"CertifyRefFiles", Kind::Int, &w.iCertifyRefFiles, 0, true},
      {"CertifyGfxSettings", Kind::Int, &w.iCertifyMetaData, 0, true},
      {"CertifyRasterImages", Kind::Int, &w.iCertifyRasterRefs, 0, true},
      {"DefaultLevelMode", Kind::Int, &c.iDefaultLevelMode, 0, true},
      {"AddAllModels", Kind::Int, &r.iAddAllModels, 0, true},
      {"AddUndisplayedRefs", Kind::Int, &r.iAddUndisplayedRefs, 0, true},
  };
  for (const Switch& s : designSwitches())
    keys.push_back({std::string("Output_Design_") + s.suffix, Kind::Int, s.member, 0, true});
  const std::string err = "Output_Summary_Error_";
  auto& se = r.summary.error;
  for (const Switch& s : summarySwitches(se)) keys.push_back({err + s.suffix, Kind::Int, s.member, 0, true});
  keys.push_back({err + "ComponentCount", Kind::Int, &se.iComponentCount, 0, true});
  keys.push_back({err + "GroupBy_Type", Kind::Int, &se.groupBy.iType, 0, true});
  keys.push_back({err + "GroupBy_ErrorPerc", Kind::Real, &se.groupBy.dErrorPerc, 0, true});
  const std::string fea = "Output_Summary_Feature_";
  auto& sf = r.summary.feature;
  keys.push_back({fea + "FeatureName", Kind::Int, &sf.iFeatureName, 0, true});
  keys.push_back({fea + "FeatureDescr", Kind::Int, &sf.iFeatureDescr, 0, true});
  for (const Switch& s : summarySwitches(sf)) keys.push_back({fea + s.suffix, Kind::Int, s.member, 0, true});
  keys.push_back({fea + "FullPath", Kind::Int, &sf.iFullPath, 0, true});
  keys.push_back({fea + "ComponentCount", Kind::Int, &sf.iComponentCount, 0, true});
  keys.push_back({fea + "GroupBy_Type", Kind::Int, &sf.groupBy.iType, 0, true});
  keys.push_back({fea + "GroupBy_ErrorPerc", Kind::Real, &sf.groupBy.dErrorPerc, 0, true});
  for (const Switch& s : detailSwitches())
    keys.push_back({std::string("Output_Detail_Error_") + s.suffix, Kind::Int, s.member, 0, true});
  return keys;
}

// The text keys, in writing order. Batch-only keys are read only when the run is not interactive.
struct TextKey {
  const char* name;
  char* value;
  size_t size;
  bool batchOnly;
  unsigned privileges;  // the writer puts it out only for a user with one of these (0: always)
};
std::vector<TextKey> cellKeys(UserProfile& u = S().currentUser) {
  return {{"TargetCell", u.cCertMarkerCellA, 511 + 1, true, 0x80},
          {"WaterMarkCell", u.cWatermarkCellA, 511 + 1, true, 0x800},
          {"WaterMarkCellLibrary", u.cCertCellLibraryA, 255 + 1, true, 0x80 | 0x800},
          {"SigTargetCell", u.cSigMarkerCellA, 511 + 1, true, 0x10000},
          {"SignatureCell", u.cSignatureCellA, 511 + 1, true, 0x20000},
          {"SignatureCellLibrary", u.cSigCellLibraryA, 255 + 1, true, 0x10000 | 0x20000}};
}
struct QueryKey {
  const char* name;
  char* value;
};
std::vector<QueryKey> queryKeys() {
  auto& q = S().dialog.report.sqlQuery;
  return {{"SQLInfoTable", q.cInfoA},         {"SQLDesignFiles", q.cDesignA},
          {"SQLAllErrors", q.cAllErrorsA},    {"SQLErrorSummary", q.cErrorSummaryA},
          {"SQLFeatureSummary", q.cFeatureSummaryA}, {"SQLWatermarks", q.cWatermarksA},
          {"SQLSearchReplace", q.cSearchReplaceA},   {"SQLMatchList", q.cMatchListA},
          {"SQLMatchSummary", q.cMatchSummaryA}};
}
struct ScanKind {
  const char* name;
  int* member;
};
std::vector<ScanKind> scanKinds() {
  auto& s = S().dialog.conform.scanType;
  return {{"Cells", &s.iCells},   {"Linear", &s.iLinear}, {"Shapes", &s.iShape},   {"Text", &s.iText},
          {"Dimensions", &s.iDim}, {"Tags", &s.iTags},     {"Hatches", &s.iHatch}, {"Leaders", &s.iLeader},
          {"Solids", &s.iSolid}};
}

// The output folders (each switches its output on) and the report kinds.
struct DirKey {
  const char* name;
  char* dir;
  int* on;
};
std::vector<DirKey> dirKeys() {
  auto& f = S().dialog.report.file;
  return {{"TextOutputDir", f.cTXTDirA, &f.iOutputText},
          {"CSVOutputDir", f.cCSVDirA, &f.iOutputCSV},
          {"XMLOutputDir", f.cXMLDirA, &f.iOutputXML}};
}
struct FlagKey {
  const char* name;
  int* member;
};
std::vector<FlagKey> flagKeys() {
  auto& r = S().dialog.report;
  return {{"ReportAllErrors", &r.iAllErrors},
          {"ReportErrorSummary", &r.iErrorSummary},
          {"ReportFeatureSummary", &r.iFeatureSummary},
          {"ReportWatermarks", &r.iWaterMarks}};
}
// The keys the reader handles by name, beside those of the tables above.
constexpr const char* kNamedKeys[] = {"JobName",
                                      "ReportName",
                                      "UserName",
                                      "StandardName",
                                      "FeatureTables",
                                      "FeatureDatasource",
                                      "FeatureDiscipline",
                                      "ReportDatasource",
                                      "ReportDiscipline",
                                      "OutputColumnNames",
                                      "ScanType",
                                      "OverrideBranding",
                                      "ClipByShape",
                                      "ShapeFeature",
                                      "Output_Design_CustomCmdsA",
                                      "DGN",
                                      "REF"};

// Every key a job may give, in the tables' order.
std::vector<std::string> knownKeys() {
  std::vector<std::string> names(std::begin(kNamedKeys), std::end(kNamedKeys));
  for (const TextKey& k : cellKeys()) names.push_back(k.name);
  for (const DirKey& d : dirKeys()) names.push_back(d.name);
  for (const FlagKey& f : flagKeys()) names.push_back(f.name);
  for (const QueryKey& q : queryKeys()) names.push_back(q.name);
  for (const Key& k : valueKeys()) names.push_back(k.name);
  return names;
}

// The known key closest to a name: the fewest single-character edits without case, as the host
// finds the closest key-in word.
std::string closestKey(const std::string& name) { return cmdTable::closestWord(knownKeys(), rt::fromUtf8(name)); }

bool isKnownKey(const std::string& name) {
  for (const std::string& k : knownKeys())
    if (equalNoCase(k, name)) return true;
  return false;
}

// Before a job is read, every setting a job can give goes back to its default, so that a key the
// job leaves out never keeps the value an earlier job (or the settings file after one) left.
void resetJobSettings() {
  auto defaults = std::make_unique<DICTIONARY_SETTINGS>();
  if (mainSettings_setTableDefaults(defaults.get()) != 0) return;
  char* const live = reinterpret_cast<char*>(&gSettings);
  const char* const from = reinterpret_cast<const char*>(defaults.get());
  auto reset = [&](void* at, size_t size) {
    char* p = static_cast<char*>(at);
    if (p < live || p + size > live + sizeof gSettings) return;  // state of the job itself
    std::memcpy(p, from + (p - live), size);
  };
  auto& r = S().dialog.report;
  for (const Key& k : valueKeys())
    reset(k.value, k.kind == Kind::Real ? sizeof(double) : k.kind == Kind::Text ? k.size : sizeof(int));
  for (const DirKey& d : dirKeys()) reset(d.dir, sizeof r.file.cTXTDirA), reset(d.on, sizeof *d.on);
  for (const FlagKey& f : flagKeys()) reset(f.member, sizeof *f.member);
  for (const QueryKey& q : queryKeys()) reset(q.value, sizeof r.sqlQuery.cInfoA);
  for (const ScanKind& k : scanKinds()) reset(k.member, sizeof *k.member);
  reset(&r.file.iOutputColumnNames, sizeof r.file.iOutputColumnNames);
  reset(&r.biBrandingOverride, sizeof r.biBrandingOverride);
  reset(r.cUserReportNameA, sizeof r.cUserReportNameA);
  reset(r.cReportNameA, sizeof r.cReportNameA);
  reset(&r.iType, sizeof r.iType);
  reset(r.cDatabaseNameA, sizeof r.cDatabaseNameA);
  mainSettings_freeHeapTexts(defaults.get());
  ReportCustomCommand* commands = report_getCustomCommands();
  std::fill(commands, commands + REPORT_MAX_CUSTOM_COMMANDS, ReportCustomCommand{});
  r.design.iNumCustomCmds = 0;
  gJob.applyGlobalScale = 1;
  gJob.userName[0] = 0;
  gTables.standard[0] = gTables.database[0] = gTables.discipline[0] = 0;
  gTables.loginType = 0;
}

int flagOf(const std::string& value) { return !value.empty() && value[0] != '0'; }
// The integer at the start of a value, as the C library's strtol reads it (0 without one).
int toInt(const std::string& value) { return int(rt::parseLeadingInt(value)); }

bool setValue(const Key& k, const std::string& value) {
  switch (k.kind) {
    case Kind::Int:
      *static_cast<int*>(k.value) = toInt(value);
      break;
    case Kind::BoolInt:
      *static_cast<int*>(k.value) = toInt(value) != 0;
      break;
    case Kind::Flag: *static_cast<int*>(k.value) = flagOf(value); break;
    case Kind::Real:
      *static_cast<double*>(k.value) = rt::parseLeadingDouble(value);
      break;
    case Kind::Text: reportText::copy(static_cast<char*>(k.value), k.size, value); break;
  }
  return true;
}

const Key* findKey(const std::vector<Key>& keys, const std::string& name, Kind kind) {
  for (const Key& k : keys)
    if (k.kind == kind && equalNoCase(k.name, name)) return &k;
  return nullptr;
}

std::u16string w(const std::string& s) { return rt::fromUtf8(s); }

// The reader's collected state of one file.
struct ReadState {
  std::u16string errors;
  int errorCount = 0;
  std::u16string missingRefs;
  int lastMaster = -1;
};

std::u16string format(const WChar* f, std::initializer_list<std::u16string> args) {
  std::u16string out;
  auto it = args.begin();
  for (const WChar* p = f; *p; ++p) {
    if (p[0] == u'%' && (p[1] == u's' || p[1] == u'd')) {
      if (it != args.end()) out += *it++;
      ++p;
    } else {
      out += *p;
    }
  }
  return out;
}
std::u16string num(long v) { return w(std::to_string(v)); }

// One error of the file, on a line of its own in the collected text.
void addError(ReadState& st, const std::u16string& text) {
  st.errors += (st.errors.empty() ? u"" : u"\n") + text;
  ++st.errorCount;
}

// The custom test of one line: seven comma-separated fields.
void readCustomTest(const std::string& value, int line, ReadState& st) {
  auto& n = S().dialog.report.design.iNumCustomCmds;
  std::vector<std::string> fields;
  size_t consumed = 0;
  {
    size_t start = 0;
    for (int i = 0; i < 7; ++i) {
      if (start > value.size()) break;
      size_t comma = value.find(',', start);
      const size_t end = comma == std::string::npos ? value.size() : comma;
      fields.push_back(reportText::trim(std::string_view(value).substr(start, end - start)));
      consumed = end;
      if (comma == std::string::npos) break;
      start = comma + 1;
    }
  }
  if (fields.size() < 6) {
    addError(st, format(T::kJobIncompleteCustom, {num(long(consumed)), num(line)}));
    return;
  }
  if (n >= REPORT_MAX_CUSTOM_COMMANDS) {
    addError(st, format(T::kJobTooManyCustom, {num(REPORT_MAX_CUSTOM_COMMANDS), num(line)}));
    return;
  }
  ReportCustomCommand& c = report_getCustomCommands()[n];
  c = ReportCustomCommand{};
  c.on = toInt(fields[0].substr(0, 32));
  reportText::copy(c.name, fields[1]);
  reportText::copy(c.keyin, fields[2]);
  c.type = toInt(fields[3]);
  reportText::copy(c.result, fields[4]);
  reportText::copy(c.required, fields[5]);
  if (fields.size() > 6) reportText::copy(c.message, fields[6]);
  ++n;
}

// "FILE[,MODEL] [? LEVELS]" into file and levels ("<ALL>" without '?').
void splitDesign(const std::string& value, std::string& file, std::string& levels) {
  const size_t q = value.find('?');
  file = reportText::trim(value.substr(0, q)).substr(0, 255);
  levels = q == std::string::npos ? "<ALL>" : reportText::trim(value.substr(q + 1)).substr(0, 511);
  if (levels.empty()) levels = "<ALL>";
}

// A failure of the job: in a batch run an error with its exit code (on the host's error stream),
// interactively the message the reader always gave.
void jobFailure(int code, const WChar* format, const std::u16string& argument) {
  if (batch())
    batchOutcome_failV(code, format, argument.c_str());
  else
    errorMsg_logInfoV(format, argument.c_str());
}

void addDesign(const std::string& file, const std::string& levels, ReadState& st) {
  StringListP list = report_needFileList();
  const int before = reportFile_rowCount(list);
  int inserted = 0;
  if (reportFile_addFileOrDirToStringList(list, w(file).c_str(), w(levels).c_str(), nullptr, nullptr, &inserted,
                                          nullptr, nullptr) != 0) {
    jobFailure(BATCHEXIT_DesignFile, T::kJobMissingDesign, w(file));
    return;
  }
  if (reportFile_rowCount(list) > before) st.lastMaster = reportFile_rowCount(list) - 1;
  // A master added again keeps its row: references that follow go under it.
  for (int r = 0; r < reportFile_rowCount(list); ++r)
    if (reportFile_rowField(list, r, 4) == -1 && reportFile_rowName(list, r) &&
        std::u16string(reportFile_rowName(list, r)).find(w(file)) == 0)
      st.lastMaster = r;
}

void addReference(const std::string& value, ReadState& st) {
  int slot = -1;
  std::string rest = value;
  const size_t comma = value.find(',');
  if (comma != std::string::npos) {
    const std::string head = reportText::trim(value.substr(0, comma)).substr(0, 31);
    size_t used = 0;
    const int64_t n = rt::parseLeadingInt(head, &used);
    if (!head.empty() && used == head.size()) slot = int(n);
    rest = value.substr(comma + 1);
  }
  std::string file, levels;
  splitDesign(rest, file, levels);
  if (st.lastMaster < 0) return;
  StringListP list = report_needFileList();
  const bool missing = !std::filesystem::exists(rt::osPath(w(file.substr(0, file.find(',')))));
  if (missing) st.missingRefs += u" * " + w(file) + u"\n";
  int inserted = reportFile_countRefsByMasterRow(list, 2 * (st.lastMaster + 1), st.lastMaster);
  reportFile_insertRefFile(list, st.lastMaster, &inserted, missing, nullptr, nullptr, w(levels).c_str(), slot, 0,
                           w(file).c_str());
}

void showCollected(const WChar* lead, const std::u16string& text) {
  const std::u16string message = std::u16string(lead) + u"\n\n" + text;
  errorMsg_logMessage(message.c_str(), text.size() > 200 ? -120 : -119, 3, true);
}

// The batch user of the job: the built-in name's kind, and the name checked against the run's
// authenticated login. The login already checked the user's batch token; a job cannot name
// another user than the one logged in.
void applyUser(bool named) {
  if (!batch()) return;
  std::string name = gJob.userName;
  if (!named || name.empty()) {
    errorMsg_logInfoV(T::kJobNoUserName, w(T::kJobDefaultUser).c_str());
    name = T::kJobDefaultUser;
  }
  gJob.userKind = -1;
  for (const T::BuiltInUser& u : T::kBuiltInUsers)
    if (name == u.name) gJob.userKind = u.kind;
  if (gJob.userKind < 0) {
    errorMsg_logInfoV(T::kJobUnsupportedUser, w(name).c_str());
    return;
  }
  // The built-in user the reader picked itself is never another user than the one logged in.
  const char* login = S().login.User;
  if (named && *login && !equalNoCase(login, name)) {
    errorMsg_logInfoV(T::kJobUserNotLoggedIn, w(name).c_str(), w(login).c_str(), w(login).c_str());
    gJob.userKind = -1;
    return;
  }
  reportText::copy(gJob.userName, name);
  // A built-in user reports from the job's feature source.
  const char* source = gTables.loginType == 1 ? gTables.discipline : gTables.database;
  reportText::copy(gTables.database, source);
  reportText::copy(gTables.discipline, source);
  if (!S().dialog.report.iWaterMarks) return;
  auto& u = S().currentUser;
  if (gJob.userKind != 2) {
    if (!u.cCertCellLibraryA[0])
      errorMsg_logInfoV(T::kJobNoCellLibrary, gJob.userKind == 1 ? T::kJobCertifyDisabled : u"");
    if (!u.cCertMarkerCellA[0]) errorMsg_logInfo(T::kJobNoTargetCell);
    if (!u.cWatermarkCellA[0]) errorMsg_logInfo(T::kJobNoWatermarkCell);
  } else {
    bool bad = false;
    if (!u.cSigCellLibraryA[0]) errorMsg_logInfo(T::kJobNoSigLibrary), bad = true;
    if (!u.cSigMarkerCellA[0]) errorMsg_logInfo(T::kJobNoSigTarget), bad = true;
    if (!u.cSignatureCellA[0]) errorMsg_logInfo(T::kJobNoSignatureCell), bad = true;
    if (bad) errorMsg_logInfo(T::kJobSignaturesInvalid);
  }
}

// A query key holds one read-only query (the viewer shows it, the exports run it); anything else
// is refused, naming the key, and the key keeps its default query.
void readQueryKey(const QueryKey& q, const std::string& value, int line, ReadState& st) {
  if (reportText::isReadOnlyQuery(value)) return reportText::copy(q.value, 512, value);
  addError(st, format(T::kJobQueryNotReadOnly, {w(q.name), num(line)}));
}

// One "key = value" line. True when the line named a design file (file and levels set).
void readJobLine(const std::string& line, int number, ReadState& st, bool& userNamed) {
  if (const std::string text = reportText::trim(line); text.empty() || text[0] == '#') return;
  const size_t eq = line.find('=');
  if (eq == std::string::npos) return;
  const std::string key = reportText::trim(line.substr(0, eq)).substr(0, 255);
  const std::string value = reportText::trim(line.substr(eq + 1), "\"").substr(0, 511);
  if (key.empty()) return;
  if (!isKnownKey(key)) {
    // A misspelt key would leave its setting as it was: the job is not what its author meant.
    addError(st, format(T::kJobUnknownKey, {w(key), num(number), w(closestKey(key))}));
    return;
  }
  // An empty ScanType is a job that checks no element type (the writer puts out none so).
  if ((value.empty() && !equalNoCase(key, "ScanType")) || equalNoCase(key, "JobName")) return;
  auto& r = S().dialog.report;
  auto is = [&](const char* name) { return equalNoCase(key, name); };
  if (is("ReportName")) {
    reportText::copy(r.cUserReportNameA, value);
    reportText::copy(r.cReportNameA, value);
    return;
  }
  if (is("UserName")) {
    if (batch()) reportText::copy(gJob.userName, value), userNamed = true;
    return;
  }
  const std::vector<TextKey> cells = cellKeys();
  for (size_t i = 0; i < cells.size(); ++i)
    if (is(cells[i].name)) {
      if (cells[i].batchOnly && !batch()) return;
      reportText::copy(cells[i].value, cells[i].size, value);
      std::erase_if(gJob.cells, [i](auto const& kept) { return kept.first == i; });
      gJob.cells.emplace_back(i, value);
      return;
    }
  if (is("StandardName")) return reportText::copy(gTables.standard, value);
  if (is("FeatureTables")) {
    std::string tables = gTables.tables;
    tables += (tables.empty() ? "" : ",") + value;
    return reportText::copy(gTables.tables, tables);
  }
  if (is("FeatureDatasource")) return gTables.loginType = 0, reportText::copy(gTables.database, value);
  if (is("FeatureDiscipline")) return gTables.loginType = 1, reportText::copy(gTables.discipline, value);
  if (is("ReportDatasource") || is("ReportDiscipline")) {
    r.iType = is("ReportDiscipline") ? 1 : 0;
    return reportText::copy(r.cDatabaseNameA, value);
  }
  for (const DirKey& d : dirKeys())
    if (is(d.name)) return reportText::copy(d.dir, sizeof r.file.cTXTDirA, value), void(*d.on = 1);
  if (is("OutputColumnNames")) return void(r.file.iOutputColumnNames = flagOf(value));
  for (const FlagKey& f : flagKeys())
    if (is(f.name)) return void(*f.member = flagOf(value));
  for (const QueryKey& q : queryKeys())
    if (is(q.name)) return readQueryKey(q, value, number, st);
  if (is("ScanType")) {
    const std::vector<std::string> members = reportText::split(value, ',');
    auto has = [&](const char* name) {
      for (const std::string& m : members)
        if (equalNoCase(m, name)) return true;
      return false;
    };
    for (const ScanKind& k : scanKinds()) *k.member = has(k.name);
    if (has("Text & Dimensions")) *scanKinds()[3].member = *scanKinds()[4].member = 1;
    return;
  }
  if (is("OverrideBranding")) {
    if (!S().config.bBrandingDisableAutoload) r.biBrandingOverride = toInt(value) != 0;
    return;
  }
  if (is("ClipByShape") || is("ShapeFeature")) return;
  if (is("Output_Design_CustomCmdsA")) return readCustomTest(value, number, st);
  if (reportJob_setBoolKey(key.c_str(), value.c_str()) || reportJob_setIntKey(key.c_str(), value.c_str()) ||
      reportJob_setDoubleKey(key.c_str(), value.c_str()))
    return;
  std::string file, levels;
  if (is("DGN")) {
    splitDesign(value, file, levels);
    addDesign(file, levels, st);
  } else if (is("REF")) {
    addReference(value, st);
  }
}

// A plain list line: "file[,levels]".
void readListLine(const std::string& line, ReadState& st) {
  const std::string text = reportText::trim(line);
  if (text.empty()) return;
  const size_t comma = text.find(',');
  const std::string file = reportText::trim(text.substr(0, comma)).substr(0, 255);
  std::string levels = comma == std::string::npos ? "" : reportText::trim(text.substr(comma + 1)).substr(0, 511);
  if (levels.empty()) levels = "<ALL>";
  addDesign(file, levels, st);
}

bool isJobPath(const std::string& path) {
  const size_t dot = path.find_last_of('.');
  return dot != std::string::npos && equalNoCase(path.substr(dot + 1), T::kJobExtension);
}

std::string firstToken(WCharCP path) {
  std::string p = reportText::trim(rt::toUtf8(path));
  if (!p.empty() && p[0] == '"') {
    const size_t end = p.find('"', 1);
    p = p.substr(1, end == std::string::npos ? std::string::npos : end - 1);
  } else {
    p = p.substr(0, p.find_first_of(" \t"));
  }
  return p.substr(0, 255);
}

// The job path of a key-in: its first token, or (none given) the file the user chooses in the
// host's file dialog, opening an existing job or saving under the user's report name. 0, or the
// dialog's result when the user cancels.
int jobPath(WCharCP pathArg, bool save, std::string* path) {
  if (pathArg && *pathArg) {
    *path = firstToken(pathArg);
    return 0;
  }
  const std::u16string extension = w(T::kJobExtension);
  FileOpenParams params{};
  params.openMode = save ? FILEOPEN_MODE_Save : FILEOPEN_MODE_Open;
  rt_snwprintf(params.filterString, FILEOPEN_FILTER_LENGTH, T::kJobFilter, extension.c_str(), extension.c_str());
  rt_snwprintf(params.defaultFilter, MAXFILELENGTH, T::kJobDefaultFilter, extension.c_str());
  rt_snwprintf(params.title, MAXFILELENGTH, u"%s", save ? T::kJobSaveTitle : T::kJobOpenTitle);
  WChar chosen[MAXFILELENGTH] = {};
  if (save)
    rt_snwprintf(chosen, MAXFILELENGTH, u"%s.%s", rt::fromLocale(gSettings.dialog.report.cUserReportNameA).c_str(),
                 extension.c_str());
  if (const int status = qvDialog_requestSingleFileExt(chosen, &params)) return status;
  *path = rt::toUtf8(chosen);
  return 0;
}

ReportJobTableLoader gTableLoader = nullptr;
ReportJobFolderReader gFolderReader = nullptr;

// A question of the job to the user: Yes (6) goes on.
bool askYes(const WChar* format, const std::u16string& value) {
  std::vector<WChar> text(value.size() + 512);
  rt_swprintf(text.data(), text.size(), format, value.c_str());
  return qvDialog_openMessageBox(DIALOGID_MsgBoxYesNo, text.data(), MessageBoxIconType_Question) == ACTIONBUTTON_YES;
}

// The job's standard becomes the current one: a batch run logs it, an interactive run asks
// first. False when the user declined.
bool applyStandard() {
  if (!gTables.standard[0] || equalNoCase(gTables.standard, S().login.cStandardA)) return true;
  if (batch()) errorMsg_logInfoV(T::kJobSwitchStandard, w(gTables.standard).c_str());
  else if (!askYes(T::kJobAskStandard, w(gTables.standard))) return false;
  reportText::copy(S().login.cStandardA, gTables.standard);
  mdlSystem_defineCfgVar(u"QUORVEX_STANDARD_NAME", w(gTables.standard).c_str(), ConfigurationVariableLevel::User);
  // The folders follow the standard they are named from.
  if (gFolderReader) gFolderReader();
  return true;
}

// The job's feature source: a discipline is taken as it is; a datasource that is not the
// attached one is attached after a question (a batch run logs it and goes on unless the
// standard was declined). Changing the source forgets the tables a job loaded.
void applyFeatureSource(bool standardTaken) {
  if (gTables.loginType == 1) {
    if (!gTables.discipline[0]) return;
    if (!equalNoCase(gTables.discipline, S().login.Discipline)) gTables.loaded[0] = 0;
    reportText::copy(S().login.Discipline, gTables.discipline);
    S().login.Type = 1;
    return;
  }
  if (!gTables.database[0] || qvDB_isDBActive(w(gTables.database).c_str())) return;
  bool yes = standardTaken;
  if (batch()) errorMsg_logInfoV(T::kJobAttachSource, w(gTables.database).c_str());
  else yes = askYes(T::kJobAskSource, w(gTables.database));
  if (!yes) return;
  gTables.loaded[0] = 0;
  reportText::copy(S().login.cDatabaseNameA, gTables.database);
  S().login.Type = 0;
  WChar dsnDir[1024] = {};
  qvConfig_getString(u"_QUORVEX_FILEDSN_DIR", dsnDir, 1023);
  if (qvDB_attachDatabase(w(gTables.database).c_str(), dsnDir) != 0)
    jobFailure(BATCHEXIT_Login, T::kJobSourceFailed, w(gTables.database));
}

// The job's feature tables: an interactive run asks when they differ from the tables loaded
// last; a batch run logs them. On Yes they are loaded from the job's source.
void applyTables() {
  const std::u16string names = w(gTables.tables);
  const std::u16string source = w(gTables.loginType == 1 ? gTables.discipline : gTables.database);
  bool yes = true;
  if (batch()) {
    if (!names.empty()) errorMsg_logInfoV(T::kJobImportTables, names.c_str(), source.c_str());
  } else {
    if (equalNoCase(gTables.tables, gTables.loaded)) return;
    std::vector<WChar> cut(names.begin(), names.end());
    cut.push_back(0);
    if (cut.size() > 49) qvStringTruncate_atRightSeparator(cut.data(), u',', 48);
    reportText::copy(gTables.shown, rt::toLocale(cut.data()));
    yes = askYes(names.find(u',') != std::u16string::npos ? T::kJobAskTables : T::kJobAskTable, cut.data());
  }
  if (!yes || names.empty()) return;
  const std::u16string database = w(gTables.database), discipline = w(gTables.discipline);
  // A job that names no source of its own loads nothing here: the run loads its tables with each
  // design file from the source logged in.
  if (database.empty() && discipline.empty()) return;
  const int status = gTableLoader ? gTableLoader(names.c_str(), database.c_str(), discipline.c_str(), !batch())
                                  : qv::kError;
  if (status != 0) {
    // A run without its tables would report every element: in batch mode the job stops.
    jobFailure(BATCHEXIT_JobInvalid, T::kJobTablesFailed, names);
    return;
  }
  reportText::copy(gTables.loaded, gTables.tables);
}

// The job's report store: a report database is attached when it is not the attached one; the
// internal report name is the index's for the user's report name (a number, or the name itself
// for a report kept under its name), or a new number when the index does not have it. The
// attach's result.
int applyReportStore() {
  auto& r = S().dialog.report;
  if (!r.cDatabaseNameA[0]) return 0;
  int status = 0;
  if (r.iType == 0 && !qvDB_isDBActive(w(r.cDatabaseNameA).c_str())) {
    WChar dsnDir[1024] = {};
    qvConfig_getString(u"_QUORVEX_REPORT_FILEDSN_DIR", dsnDir, 1023);
    status = qvDB_attachDatabase(w(r.cDatabaseNameA).c_str(), dsnDir);
    if (status) {
      if (batch()) batchOutcome_failV(BATCHEXIT_RunFailed, T::kJobReportStoreFailed, w(r.cDatabaseNameA).c_str());
      return status;
    }
  }
  const std::u16string user = w(r.cUserReportNameA);
  int64_t number = 0;
  if (reportsTable_getReportNumber(&number, user.c_str()) != 0)
    reportNames_getInternalName(r.cReportNameA, nullptr, -1);
  else
    reportNames_getInternalName(r.cReportNameA, user.c_str(), number);
  return status;
}

}  // namespace

extern "C" {

QV_EXPORT ReportJobTables* reportJob_getTables(void) { return &gTables; }

QV_EXPORT void reportJob_setTableLoader(ReportJobTableLoader loader) {
  handOver_record(__func__);
  gTableLoader = loader;
}
QV_EXPORT ReportJobTableLoader reportJob_getTableLoader(void) { return gTableLoader; }
QV_EXPORT void reportJob_setFolderReader(ReportJobFolderReader reader) {
  handOver_record(__func__);
  gFolderReader = reader;
}

QV_EXPORT bool reportJob_setBoolKey(const char* key, const char* value) {
  if (!key || !value) return false;
  const std::vector<Key> keys = valueKeys();
  const Key* k = findKey(keys, key, Kind::BoolInt);
  return k && setValue(*k, value);
}

QV_EXPORT bool reportJob_setIntKey(const char* key, const char* value) {
  if (!key || !value) return false;
  const std::vector<Key> keys = valueKeys();
  const Key* k = findKey(keys, key, Kind::Int);
  if (!k) return false;
  setValue(*k, value);
  auto& r = S().dialog.report;
  if (k->value == &r.iAddAllModels && r.iAddAllModels < 0) r.iAddAllModels = 6;
  return true;
}

QV_EXPORT bool reportJob_setDoubleKey(const char* key, const char* value) {
  if (!key || !value) return false;
  const std::vector<Key> keys = valueKeys();
  if (const Key* k = findKey(keys, key, Kind::Real)) setValue(*k, value);
  return false;
}

QV_EXPORT void reportJob_logInstruction(WCharCP format, WCharCP first, WCharCP second) {
  if (format) comLog_printToNamedLog(u"Report", 0, true, format, first ? first : u"", second ? second : u"");
}

QV_EXPORT bool reportJob_applyGlobalScale(void) { return gJob.applyGlobalScale != 0; }
QV_EXPORT int reportJob_userKind(void) { return gJob.userKind; }

QV_EXPORT void reportJob_applyUserCells(UserProfile* user) {
  if (!user) return;
  const std::vector<TextKey> keys = cellKeys(*user);
  for (auto const& [index, value] : gJob.cells) reportText::copy(keys[index].value, keys[index].size, value);
}

QV_EXPORT void reportJob_resetForTests(void) {
  gJob = JobState{};
  gTables = ReportJobTables{};
}

QV_EXPORT int reportJob_read(WCharCP pathArg) {
  std::string path;
  if (const int status = jobPath(pathArg, false, &path)) return status;
  const std::u16string wpath = w(path);
  if (!std::filesystem::is_regular_file(rt::osPath(wpath))) {
    jobFailure(BATCHEXIT_JobUnreadable, T::kJobCannotOpen, wpath);
    return 0x8000;
  }
  errorMsg_logInfoV(T::kJobOpening, wpath.c_str());
  gTables.tables[0] = 0;
  StringListP list = report_needFileList();
  if (const int n = mdlStringList_size(list)) mdlStringList_deleteMember(list, 0, n);
  QVTextFile file{};
  ReadState st;
  bool userNamed = false;
  const bool job = isJobPath(path);
  if (job) {
    gJob.cells.clear();
    resetJobSettings();
  }
  if (qvTextFile_openExt(&file, wpath.c_str(), QVTEXTFILE_MODE_Read, true) != 0) {
    jobFailure(BATCHEXIT_JobUnreadable, T::kJobCannotOpen, wpath);
    return 0x8000;
  }
  {
    WChar buffer[512];
    for (int number = 1; qvTextFile_getTString(buffer, 512, &file, 0) == 0; ++number) {
      std::string line = rt::toUtf8(buffer);
      while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
      if (job)
        readJobLine(line, number, st, userNamed);
      else
        readListLine(line, st);
    }
    qvTextFile_close(&file);
  }
  if (st.errorCount) showCollected(T::kJobErrorsFound, st.errors);
  reportFile_showMissingRefs(st.missingRefs);
  // A batch run does not run a job with a wrong line: its settings are not what was meant.
  if (st.errorCount && batch()) {
    batchOutcome_fail(BATCHEXIT_JobInvalid, nullptr);
    return 0x8000;
  }
  if (!job) return 0;
  const bool standardTaken = applyStandard();
  applyFeatureSource(standardTaken);
  applyTables();
  if (!batch()) {
    if (MSDialogP dialog = nullptr; reportDialog_getItems(&dialog, nullptr, nullptr) == 0) mdlDialog_itemsSynch(dialog);
    reportOpts_updateDialog();
  }
  applyUser(userNamed);
  return applyReportStore();
}

QV_EXPORT int reportJob_write(WCharCP pathArg) {
  std::string path;
  if (const int status = jobPath(pathArg, true, &path)) return status;
  const std::string os = rt::osPath(w(path));
  // A path typed with the key-in overwrites only an existing job; a chosen one may be new.
  if (pathArg && *pathArg && !std::filesystem::exists(os)) return 0x8000;
  std::FILE* out = std::fopen(os.c_str(), "wb");
  if (!out) return 0x8000;
  if (!isJobPath(path)) return std::fclose(out), 0;
  auto line = [&](const std::string& text) { std::fputs((text + "\n").c_str(), out); };
  auto text = [&](const std::string& key, const std::string& value) {
    char b[1200];
    std::snprintf(b, sizeof b, "%-52s = %s", key.c_str(), value.c_str());
    line(b);
  };
  auto integer = [&](const std::string& key, long value) {
    char b[128];
    std::snprintf(b, sizeof b, "%-52s = %ld", key.c_str(), value);
    line(b);
  };
  auto real = [&](const std::string& key, double value) {
    char b[128];
    std::snprintf(b, sizeof b, "%-52s = %.5lf", key.c_str(), value);
    line(b);
  };
  const std::string hashes(79, '#');
  const std::string nbsp2 = "\xC2\xA0\xC2\xA0";
  const std::time_t now = std::time(nullptr);
  std::string when = std::ctime(&now);
  while (!when.empty() && when.back() == '\n') when.pop_back();
  for (const std::string& h :
       {hashes, std::string("#"), std::string("# Report Job File"),
        "#" + nbsp2 + " Created automatically by " + T::kJobProgram, "# on " + when, std::string("#"),
        "#" + nbsp2 + " Note: Comments are preceded by the hash '#' symbol.\r\n#", std::string("#"),
        std::string("# Design files can be specified by manually editing this file in the format:"),
        std::string("#"), std::string("#\tDGN = FILEPATH[,MODELNAME] [? LEVELS]"), std::string("#"),
        std::string("# For example:"), std::string("#"), std::string("#\tDGN = C:\\test\\myfile.dgn, Default ? <ALL>"),
        std::string("#"), std::string("# Note that the model name and levels are optional."), std::string("#"),
        std::string("# Wildcards '?' and '*' are supported in file names, as are directory names, e.g.:"),
        std::string("#"), std::string("#\tDGN = C:\\test\\"), std::string("#\tDGN = C:\\test\\*.dgn ? <ALL>"),
        std::string("#"), hashes, std::string("\n#\n# Settings for this Report:\n#")})
    line(h);
  auto& r = S().dialog.report;
  const std::string base = std::filesystem::path(os).stem().string();
  text("JobName", base);
  text("ReportName", r.cUserReportNameA);
  const int kind = gJob.userKind >= 0 ? gJob.userKind : 0;
  text("UserName", T::kBuiltInUserWritten[kind]);
  const unsigned privileges = S().currentUser.ulPrivileges;
  for (const TextKey& k : cellKeys())
    if (privileges & k.privileges) text(k.name, k.value);
  text("StandardName", gTables.standard);
  text("FeatureTables", gTables.tables);
  if (gTables.loginType == 1)
    text("FeatureDiscipline", gTables.discipline);
  else
    text("FeatureDatasource", gTables.database);
  text(r.iType == 1 ? "ReportDiscipline" : "ReportDatasource", r.cDatabaseNameA);
  text("TextOutputDir", r.file.iOutputText ? r.file.cTXTDirA : "");
  text("CSVOutputDir", r.file.iOutputCSV ? r.file.cCSVDirA : "");
  text("XMLOutputDir", r.file.iOutputXML ? r.file.cXMLDirA : "");
  integer("OutputColumnNames", r.file.iOutputColumnNames != 0);
  integer("ReportAllErrors", r.iAllErrors != 0);
  integer("ReportErrorSummary", r.iErrorSummary != 0);
  integer("ReportFeatureSummary", r.iFeatureSummary != 0);
  integer("ReportWatermarks", r.iWaterMarks != 0);
  for (const QueryKey& q : queryKeys()) text(q.name, q.value);
  std::string scan;
  for (const ScanKind& k : scanKinds())
    if (*k.member) scan += (scan.empty() ? "" : ", ") + std::string(k.name);
  text("ScanType", scan);
  if (!S().config.bBrandingDisableAutoload) integer("OverrideBranding", r.biBrandingOverride);
  const std::vector<Key> keys = valueKeys();
  for (const Key& k : keys) {
    if (!k.written) continue;
    const bool outputSwitch = k.name.rfind("Output_", 0) == 0 && k.name.find("GroupBy") == std::string::npos;
    if (k.kind == Kind::Real)
      real(k.name, *static_cast<double*>(k.value));
    else
      integer(k.name, outputSwitch ? *static_cast<int*>(k.value) != 0 : *static_cast<int*>(k.value));
    if (k.name == "Output_Design_ValidColourTable") {
      const int n = std::min<int>(r.design.iNumCustomCmds, REPORT_MAX_CUSTOM_COMMANDS);
      for (int i = 0; i < n; ++i) {
        const ReportCustomCommand& c = report_getCustomCommands()[i];
        char b[2000];
        std::snprintf(b, sizeof b, "%52s = %d,%s,%s,%d,%s,%s,%s", "Output_Design_CustomCmdsA", c.on ? 1 : 0, c.name,
                      c.keyin, c.type, c.result, c.required, c.message);
        line(b);
      }
    }
  }
  line("\n# Design files to report on:\n#");
  if (StringListP list = report_getFileList()) {
    for (int row = 0; row < reportFile_rowCount(list); ++row) {
      const std::string name = rt::toUtf8(reportFile_rowName(list, row) ? reportFile_rowName(list, row) : u"");
      const std::string levels =
          rt::toUtf8(reportFile_rowLevels(list, row) ? reportFile_rowLevels(list, row) : u"");
      char b[3000];
      if (reportFile_rowField(list, row, 4) >= 0)
        std::snprintf(b, sizeof b, " REF = %d, %s ? %s", int(reportFile_rowField(list, row, 5)), name.c_str(),
                      levels.c_str());
      else
        std::snprintf(b, sizeof b, "DGN = %s ? %s", name.c_str(), levels.c_str());
      line(b);
    }
  }
  return std::fclose(out) == 0 ? 0 : 0x8000;
}

}  // extern "C"
