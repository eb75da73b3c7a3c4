#include "MicroStation/Batch/batchBilingual.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "MicroStation/Batch/batchFile.h"
#include "MicroStation/Batch/batchFormat.h"
#include "MicroStation/Batch/batchTexts.h"
#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Draft/draftText.h"
#include "MicroStation/Features/tree/feature.h"
#include "MicroStation/Features/tree/featureDefaults.h"
#include "MicroStation/Features/descriptions/featureDefine.h"
#include "MicroStation/Features/tree/featureSettings.h"
#include "MicroStation/Features/tree/featureTable.h"
#include "MicroStation/Reports/reportsTable.h"
#include "MicroStation/Tools/tools.h"
#include "errorMsg/errorMsg.h"
#include "host/dgn/mdlElement.h"
#include "host/dgn/mdlElmdscr.h"
#include "host/dgn/mdlModelRef.h"
#include "host/dgn/mdlSelect.h"
#include "host/dgn/mdlUndo.h"
#include "host/dialog/MessageBox.h"
#include "host/dgn/mdlParams.h"
#include "MicroStation/Conform/scanTexts.h"
#include "MicroStation/Conform/scanTypes.h"
#include "qvMisc/qvMisc.h"
#include "qvScan/qvScan.h"
#include "host/system/SystemServices.h"
#include "platform/rt_convert.h"
#include "platform/rt_guard.h"
#include "platform/rt_number.h"
#include "platform/rt_trim.h"
#include "platform/rt_string.h"
#include "qvDB/qvDB.h"
#include "qvDgnFile/qvDgnFile.h"
#include "qvStatus/qvStatus.h"

namespace {

namespace T = bilingualTexts;
using batchFormat::format;

// The texts' escapes: "\n" a line break, "\\" a backslash; any other backslash stays.
std::string unescape(std::string const& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size() && (text[i + 1] == 'n' || text[i + 1] == '\\')) {
      out += text[i + 1] == 'n' ? '\n' : '\\';
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

// Reads fields of one line into the record from field *next on; a field ends at "," or the
// line end.
void readLine(std::string const& line, BatchBilingualRecord& record, int* next) {
  size_t i = 0;
  while (*next < T::kFields && i <= line.size()) {
    std::string value;
    bool quoted = false;
    size_t j = i;
    while (j < line.size() && (line[j] == ' ' || line[j] == '\t')) ++j;
    if (j < line.size() && line[j] == '"') {
      quoted = true;
      for (++j; j < line.size(); ++j) {
        if (line[j] == '"' && j + 1 < line.size() && line[j + 1] == '"') {
          value += '"';
          ++j;
        } else if (line[j] == '"') {
          ++j;
          break;
        } else {
          value += line[j];
        }
      }
      while (j < line.size() && line[j] != ',') ++j;  // anything after the closing quote is dropped
    } else {
      const size_t comma = line.find(',', j);
      value = line.substr(j, comma == std::string::npos ? std::string::npos : comma - j);
      j = comma == std::string::npos ? line.size() : comma;
    }
    if (!quoted) value = std::string(rt::trimmed(value));
    const int f = *next;
    if (f == 1 || f == 2) value = unescape(value);
    std::u16string wide = rt::fromUtf8(value);
    if (wide.size() > T::kKept[f]) wide.resize(T::kKept[f]);
    record.fields[f] = wide;
    ++*next;
    if (j >= line.size()) break;
    i = j + 1;
    // A separator that ends the line: the record goes on with the next line.
    if (line.find_first_not_of(" \t", i) == std::string::npos) break;
  }
}

struct Design {
  std::u16string file, model;
};
Design split(std::u16string const& display) {
  Design d;
  const size_t q = display.find(u'?');
  d.file = display.substr(0, q);
  if (q != std::u16string::npos) {
    d.model = display.substr(q + 1);
    while (!d.model.empty() && (d.model.front() == u' ' || d.model.front() == u'\t')) d.model.erase(0, 1);
    while (!d.model.empty() && (d.model.back() == u' ' || d.model.back() == u'\t')) d.model.pop_back();
  }
  return d;
}

// The host lock the import runs under.
constexpr int kRunLock = 509;

// The file position of the first bilingual element of the graphic group in the model, 0 when
// none: a scan by the last saved element types that leaves out the ignored levels.
UInt32 findGroup(DgnModelRefP model, UInt32 group) {
  if (!model || group == 0) return 0;
  const std::u16string ignored = rt::fromUtf8(gSettings.config.cCheckIgnoredLevelsP ? gSettings.config.cCheckIgnoredLevelsP : "");
  ScanCriteriaP scan = qvScan_createScanItem(model, nullptr, nullptr, ignored.c_str(), nullptr, 0,
                                             &scan_setLastSavedElementTypes, false,
                                             QVSTRING_WILDCARD_Level(gSettings.config.iWildcardType), true);
  if (!scan) return 0;
  UInt32 found = 0;
  UInt32 at = 0;
  if (qvScan_addGraphicGroupTest(scan, model, group) == 0 && qvScan_initialiseAtFilePos(scan, model, &at) == 0) {
    for (;;) {
      UInt32 pos = 0;
      int words = 2;
      const int status = qvScan_scanByScanItem(scan, &pos, 0, &words, nullptr);
      if (words <= 0) break;
      MSElement el{};
      if (mdlElement_read(&el, model, pos) == 0 && draftText_isBilingualText(&el)) {
        found = pos;
        break;
      }
      if (status != 11) break;
    }
  }
  qvScan_destroyScanItem(&scan);
  return found;
}

void setText(char* out, std::u16string const& text) {
  std::string utf8 = rt::toUtf8(text);
  if (utf8.size() > 511) utf8.resize(511);
  std::memset(out, 0, DRAFTTEXT_TEXT_MAX);
  std::memcpy(out, utf8.data(), utf8.size());
}

// Attaches the report database again when it is not the attached one: along the report's file-DSN
// folders when given, else the feature tables' folders; with neither, as a report run does.
int reattachReportDatabase(WCharCP name, WCharCP fileDsnDir, WCharCP reportFileDsnDir) {
  if (qvDB_isDBActive(name)) return 0;
  if (reportFileDsnDir && *reportFileDsnDir) return qvDB_attachDatabase(name, reportFileDsnDir);
  if (fileDsnDir && *fileDsnDir) return qvDB_attachDatabase(name, fileDsnDir);
  return reportDb::attachReportDatabase(name, true);
}

}  // namespace

QV_EXPORT std::vector<BatchBilingualRecord> batchBilingual_parse(std::string const& text) {
  std::vector<BatchBilingualRecord> records;
  BatchBilingualRecord record;
  int next = 0;
  for (std::string const& line : batchFile::contentLines(text)) {
    readLine(line, record, &next);
    if (next >= T::kFields) {
      records.push_back(record);
      record = BatchBilingualRecord{};
      next = 0;
    }
  }
  return records;
}

extern "C" {

QV_EXPORT int batchBilingual_importFile(WCharCP inputFile, WCharCP reportDatabaseName, WCharCP fileDsnDir,
                                        WCharCP reportFileDsnDir, ScanStats* statistics) {
  if (!inputFile || !*inputFile) return qv::kError;
  return rt::guarded<int>(qv::kError, [&] {
    ScanStats local{};
    ScanStats* stats = statistics ? statistics : &local;
    std::string all;
    if (!batchFile::readAll(inputFile, &all)) {
      errorMsg_logMessage(format(T::kCannotOpenInput, inputFile).c_str(), DIALOGID_MsgBoxWarning,
                          MessageBoxIconType_Critical, true);
      return qv::kError;
    }
    const std::vector<BatchBilingualRecord> records = batchBilingual_parse(all);
    if (records.empty()) return qv::kError;

    // The host's lock 509 is on for the run (and off again after it when the run switched it on).
    const bool lockSwitched = !mdlParams_getLock(kRunLock);
    if (lockSwitched) mdlParams_setLock(kRunLock, true);
    mdlSystem_extendedAbortEnable(1);
    WChar activeFile[QVDGNFILE_FILE_SIZE] = {}, activeModel[QVDGNFILE_NAME_SIZE] = {};
    if (mdlModelRef_getActive()) qvDgnFile_getFileNameAndModelName(activeFile, activeModel, mdlModelRef_getActive());
    const bool database = gSettings.dialog.report.iType == 0;
    auto options = std::make_unique<QVLIB_SYMBOLOGYDIALOG>();
    auto defaults = std::make_unique<QVLIB_SYMBOLOGYFEATURE>();
    const auto& c = gSettings.config;
    std::u16string previous;
    bool previousFailed = false;
    int result = 0;
    for (BatchBilingualRecord const& r : records) {
      const Design design = split(r.fields[0]);
      if (rt_wcsicmp(r.fields[0].c_str(), previous.c_str()) != 0) {
        previous = r.fields[0];
        previousFailed = false;
        if (mdlModelRef_getActive()) mdlSystem_saveDesignFile();
        if (qvDgnFile_openDesignAndModel(design.file.c_str(), design.model.empty() ? nullptr : design.model.c_str()) != 0) {
          const std::u16string question = design.model.empty()
                                              ? format(T::kCannotOpenDesign, design.file)
                                              : format(T::kCannotOpenDesignModel, design.file, design.model);
          if (errorMsg_logMessage(question.c_str(), DIALOGID_MsgBoxOKCancel, MessageBoxIconType_Warning, true) !=
              ACTIONBUTTON_OK) {
            result = qv::kError;
            break;
          }
          previousFailed = true;
          continue;
        }
        if (database && reportDatabaseName && *reportDatabaseName &&
            reattachReportDatabase(reportDatabaseName, fileDsnDir, reportFileDsnDir) != 0) {
          errorMsg_logMessage(T::kCannotReattach, DIALOGID_MsgBoxWarning, MessageBoxIconType_Critical, true);
          result = qv::kError;
          break;
        }
        auto& ds = gSettings.tools.ToolsDrawingScale;
        if (c.cBilingualTextInitialKeyinA[0] &&
            featureDefine_dialogFromKeyin(options.get(), rt::fromUtf8(c.cBilingualTextInitialKeyinA).c_str(),
                                          FEATURE_TYPE_Text, c.bCheckShapesaslinear != 0) == 0)
          featureSettings_setActive(options.get(), ds.UseScale != 0, ds.ActiveScale);
        double scale = ds.ActiveScale;
        if (toolsDrawingScale_get(&scale, nullptr, mdlModelRef_getActive()) != 0 && !c.bDrawingscaleAllowNone) {
          ++stats->errors;
          ds.ActiveScale = gSettings.dialog.feature.dDefaultScale;
        }
      }
      if (previousFailed) continue;
      mdlSelect_freeAll();
      draftText_defineLanguages();
      DgnModelRefP model = mdlModelRef_getActive();
      const UInt32 group = static_cast<UInt32>(rt::parseLeadingDouble(r.fields[5]));
      const UInt32 pos = findGroup(model, group);
      // The feature by its full name; one not found counts and its symbology text stands in.
      QVLIB_SYMBOLOGYFEATURE* tree = featureModel_getSettings()->loadedTree;
      QVLIB_SYMBOLOGYFEATURE* feature = feature_getByFullName(tree, r.fields[3].c_str(), true, false);
      if (!feature) {
        ++stats->errors;
        *defaults = QVLIB_SYMBOLOGYFEATURE{};
        if (featureDefaults_getByName(defaults.get(), rt::toUtf8(r.fields[4]).c_str(), true, true) == 0)
          feature = defaults.get();
      }
      if (!pos) continue;  // the group is gone: nothing placed
      // The user may stop the import at each group found; what was placed stays.
      if (qvMisc_handleUserAbort(scanTexts::kAbortPrompt, true)) break;
      DraftTextRecord record{};
      draftText_recordFromSettings(&record);
      if (draftText_readAllElms(&record, pos, model) != 0) continue;
      setText(record.text1, r.fields[1]);
      setText(record.text2, r.fields[2]);
      record.points[0] = DPoint3d{rt::parseLeadingDouble(r.fields[6]), rt::parseLeadingDouble(r.fields[7]),
                                  rt::parseLeadingDouble(r.fields[8])};
      if (feature) {
        auto const& ds = gSettings.tools.ToolsDrawingScale;
        featureSettings_setActive(&feature->options, ds.UseScale != 0, ds.ActiveScale);
      }
      // The texts take the feature's active text settings; both languages' text nodes keep the
      // old group's line length (record.lineLength, read with the group).
      draftText_initialiseSettings();
      // The new group is placed first; the old one goes only when it stands, in one undo step.
      mdlUndo_startGroup();
      const UInt32 eofBefore = mdlModelRef_getEof(model);
      if (draftText_placeBilingualText(&record, 0, false) == 0 && mdlModelRef_getEof(model) > eofBefore) {
        draftText_deleteAll(model, pos, nullptr, true, true);
        ++stats->imported;
      }
      mdlUndo_endGroup();
      draftText_recordToSettings(&record);
    }
    if (mdlModelRef_getActive()) mdlSystem_saveDesignFile();
    if (activeFile[0]) qvDgnFile_openDesignAndModel(activeFile, activeModel[0] ? activeModel : nullptr);
    mdlSystem_extendedAbortEnable(0);
    if (lockSwitched) mdlParams_setLock(kRunLock, false);
    return result;
  });
}

}  // extern "C"
