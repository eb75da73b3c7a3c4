// dqmFiles: the data-quality files that are data, not features: the revision line every DQM file
// carries, the CU-ID file (compatible units) and the URD quantity report built from it, and the
// decorative street-light definitions with their validation file.
//
// Every reader takes the file's text (the file readers read it whole and call the text reader),
// so the fuzz target and the tests feed texts directly. Lines are trimmed of blanks and tabs and
// cut at the first ";" or "|"; empty lines, ":" lines (unless ":" is followed by a bracket) and,
// where noted, the revision line are not data. Numbers read as the host's integer conversion
// reads them: leading digits, anything else 0.
//
// Report data path: model scan (dqmDraft) -> report rows, one per DQM id with its count or length
// -> fileDQMControl_writeURDReport (composite units expanded into their parts, quantities added
// per unit) -> fileDQMControl_sortReportPairs (by "CU - ID", stable) ->
// fileDQMControl_exportReportPairs (CSV or fixed width).
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "host/dgn/DgnTypes.h"
#include "host/text/HostTypes.h"

// ---- CU-ID file ----
struct DQM_URD_CUID_Entry {
  int id = 0;
  std::string urcab;  // at most 11 characters
  int kva = 0;
  int bush = 0;
  std::string cuId;  // the sort key, at most 31 characters
  std::string pole;
  int volts = 0;
  int phase = 0;
  std::string cond;
  int partId[3] = {};
  int partMultiplier[3] = {};  // 0 when the part has no "*"
  int reserved13 = 0;
  int lamp = 0;
  int reserved15[4] = {};
  int lengthDivisor = 0;  // 0: none
  std::string description;  // at most 63 characters
};

struct DQM_URD_CUID_File {
  std::vector<DQM_URD_CUID_Entry> entries;
  std::string revision;  // at most 63 characters
  std::string date;      // at most 31 characters
};

struct DQM_URD_CUID_ReportRow {
  int id = 0;
  int measure = 0;     // 0 count, 1 length
  int multiplier = 0;  // 0: none
  double quantity = 0; // count, or length in master units
};
struct DQM_URD_CUID_Report {
  std::vector<DQM_URD_CUID_ReportRow> rows;
};

struct DQM_REPORT_CUID_Pair {
  int id = 0;
  int measure = 0;
  int multiplier = 0;
  double quantity = 0;
  DQM_URD_CUID_Entry const* entry = nullptr;
};
struct DMQ_REPORT_CUID_AllPairs {
  std::vector<DQM_REPORT_CUID_Pair> pairs;
};

// ---- street-light definitions ----
struct DQM_DECSL_Colours {
  int hostColour = 0;
  int code = 0;
  std::u16string name;
};
struct DQM_DECSL_Part {
  std::u16string name;  // parts of one name are the colour variants of one part
  int colourCode = 0;
  std::u16string displayName;
  std::u16string labelPrefix;
  std::u16string cellName;
  std::u16string rotationMode;  // "P2": rotated by a second point
  LevelId level = 0;
  int dqmId = 0;  // 999999 or more on a bracket: no cell and no id
  int further = 0;
};
struct DQM_DECSL_PBL {
  int pole = -1;
  int bracket = -1;  // -1: no bracket
  int luminaire = -1;
  int additionalId = 0;
};
struct DQM_DECSL_TextStandard {
  int font = 0;
  double height = 0, width = 0;  // master units
  double angle = 0;              // degrees
  LevelId level = 0;
  int colour = 0, weight = 0, style = 0;
};
struct DQM_DECSL_CellStandard {
  LevelId level = 0;
  int weight = 0, style = 0;
};
struct DQM_DECSL_Defs {
  std::vector<DQM_DECSL_Colours> colours;
  std::vector<DQM_DECSL_Part> parts;
  std::vector<DQM_DECSL_PBL> combinations;
  DQM_DECSL_TextStandard text;
  DQM_DECSL_CellStandard cell;
};

// ---- shared line handling ----
namespace dqmFiles {
// One line as every DQM file sees it: trimmed, cut at ";" or "|", trimmed again.
QV_EXPORT std::string cleanLine(std::string_view line);
// True for a line that holds no data: empty, or ":" not followed by a bracket.
QV_EXPORT bool isSkipped(std::string_view cleaned);
// True when the line begins with key, ignoring case.
QV_EXPORT bool startsWithNoCase(std::string_view line, std::string_view key);
QV_EXPORT bool equalsNoCase(std::string_view a, std::string_view b);
// The host's integer conversion: blanks, sign and leading digits; anything else 0.
QV_EXPORT int toInt(std::string_view text);
QV_EXPORT double toDouble(std::string_view text);
// Fields split at commas, each trimmed of blanks and tabs.
QV_EXPORT std::vector<std::string> splitFields(std::string_view text, char separator = ',');
// Revision and date of a revision line's text; false when the text holds no revision line.
QV_EXPORT bool revisionOfText(std::string_view text, std::string& revision, std::string& date);
// printf into a std::string (8-bit texts, numbers; locale-free forms only).
template <typename... A>
std::string format(const char* form, A... args) {
  const int n = std::snprintf(nullptr, 0, form, args...);
  std::string out(size_t(n > 0 ? n : 0), '\0');
  std::snprintf(out.data(), out.size() + 1, form, args...);
  return out;
}
// Every line of a text, in order (without its line feed).
template <typename F>
void eachLine(std::string_view text, F&& f) {
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    f(text.substr(at, end - at));
    at = end + 1;
  }
}
// The path with its extension (after the last "." of the name) replaced by or given extension.
QV_EXPORT std::u16string withExtension(std::u16string path, std::u16string_view extension);
// The file's base name (no folder) of a path in either syntax.
QV_EXPORT std::u16string baseName(std::u16string_view path);
// A configuration variable's value, empty when undefined.
QV_EXPORT bool cfgVar(WCharCP name, std::u16string& value);

// The texts read from the CU-ID file; 0 when a unit was read, else 32768.
QV_EXPORT int readCUIDText(std::string_view text, DQM_URD_CUID_File& file);
// The ten fixed-width widths from the variable's value (defaults unless exactly ten integers).
QV_EXPORT void reportWidths(std::u16string_view value, int widths[10]);
// The report lines of the pairs, as fileDQMControl_exportReportPairs writes them.
QV_EXPORT std::string reportLines(DMQ_REPORT_CUID_AllPairs const& pairs, bool csv, int const widths[10]);
// The reported quantity of a pair: a count, or a length divided by the unit's divisor rounded up.
QV_EXPORT int reportedQuantity(DQM_REPORT_CUID_Pair const& pair);

// The two street-light texts into the record (either may be empty); 0 when colours, parts and
// combinations are all non-empty afterwards, else 32768.
QV_EXPORT int readStreetLightTexts(DQM_DECSL_Defs& defs, std::string_view definitions, std::string_view validation,
                                   DgnModelRefP model);
}  // namespace dqmFiles

// ---- the operations by their names ----
QV_EXPORT int fileDQMControl_getRevision(WCharCP path, std::string* revision, std::string* date);
QV_EXPORT int fileDQMControl_readCUIDFile(WCharCP path, DQM_URD_CUID_File* file);
QV_EXPORT int fileDQMControl_getCUIDDescription(std::vector<std::u16string>* list);
QV_EXPORT DQM_URD_CUID_Entry const* fileDQMControl_findCUID(DQM_URD_CUID_File const* file, int id);
QV_EXPORT int fileDQMControl_writeURDReport(DMQ_REPORT_CUID_AllPairs* pairs, DQM_URD_CUID_Report const* report,
                                            DQM_URD_CUID_File const* file);
QV_EXPORT int fileDQMControl_addReportPair(DMQ_REPORT_CUID_AllPairs* pairs, DQM_URD_CUID_File const* file, int id,
                                           DQM_URD_CUID_ReportRow const* row);
QV_EXPORT DQM_REPORT_CUID_Pair* fileDQMControl_findReportPair(DMQ_REPORT_CUID_AllPairs* pairs,
                                                             DQM_URD_CUID_Entry const* entry);
QV_EXPORT int fileDQMControl_sortReportPairs(DMQ_REPORT_CUID_AllPairs* pairs);
QV_EXPORT int fileDQMControl_exportReportPairs(std::FILE* out, DMQ_REPORT_CUID_AllPairs const* pairs, bool csv);
QV_EXPORT int fileDQMControl_freeCUIDFile(DQM_URD_CUID_File* file);
QV_EXPORT int fileDQMControl_freeReport(DQM_URD_CUID_Report* report);
QV_EXPORT int fileDQMControl_freeReportPairs(DMQ_REPORT_CUID_AllPairs* pairs);

QV_EXPORT int fileDQMControl_readURDSLDecFile(DQM_DECSL_Defs* defs, WCharCP definitionsPath, WCharCP validationPath);
QV_EXPORT void fileDQMControl_freeURDSLDec(DQM_DECSL_Defs* defs);
QV_EXPORT DQM_DECSL_Colours const* fileDQMControl_getColourByCode(DQM_DECSL_Defs const* defs, int code);
QV_EXPORT int fileDQMControl_findDefIndex(DQM_DECSL_Defs const* defs, std::u16string_view name);
QV_EXPORT DQM_DECSL_Part const* fileDQMControl_findDefByNameAndCode(DQM_DECSL_Defs const* defs,
                                                                   DQM_DECSL_Part const* part, int colourCode);
QV_EXPORT DQM_DECSL_PBL const* fileDQMControl_getPBLFromIDs(DQM_DECSL_Defs const* defs, int pole, int bracket,
                                                           int luminaire);
QV_EXPORT int fileDQMControl_getDecSLDescription(std::vector<std::u16string>* list);
