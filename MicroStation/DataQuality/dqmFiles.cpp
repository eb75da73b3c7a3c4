// dqmFiles: the revision line, the CU-ID file and the URD report, the street-light definitions
// (dqmFiles.h).
#include "MicroStation/DataQuality/dqmFiles.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <new>

#include "MicroStation/DataQuality/dqmTexts.h"
#include "host/config/mdlSystemCfgVar.h"
#include "host/dgn/mdlLevel.h"
#include "host/dgn/mdlModelRef.h"
#include "platform/rt_convert.h"
#include "platform/rt_guard.h"
#include "platform/rt_number.h"
#include "platform/rt_trim.h"
#include "platform/rt_wholefile.h"
#include "host/dialog/MessageBox.h"
#include "qvDialog/qvDialog.h"
#include "qvStatus/qvStatus.h"

using qv::kError;
namespace T = dqmText;

namespace dqmFiles {

namespace {

// The files' lines keep their line ends, so those count as blanks too.
std::string_view trimmed(std::string_view s) { return rt::trimmed(s, " \t\r\n"); }

// Changes only the ASCII letters a to z, whatever the locale, so the bytes of multi-byte UTF-8
// characters pass through untouched.
char upper(char c) { return c >= 'a' && c <= 'z' ? char(c - 32) : c; }

// The limit n counts bytes, and a shorter text comes back whole. The readers use it to keep each
// text field within a fixed length.
std::string cut(std::string_view s, size_t n) { return std::string(s.substr(0, n)); }

// The value after "key =" (blanks allowed around "="), or false when the line is not such a line.
bool keyValue(std::string_view line, std::string_view key, std::string& value) {
  if (!startsWithNoCase(line, key)) return false;
  std::string_view rest = trimmed(line.substr(key.size()));
  // Because startsWithNoCase only tests a prefix, this check is what rejects a longer word that
  // begins with the key: for key "AB", the line "ABC = 1" leaves "C = 1", which does not start
  // with "=".
  if (rest.empty() || rest.front() != '=') return false;
  value = std::string(trimmed(rest.substr(1)));
  return true;
}

}  // namespace

// Trims, cuts at the first character listed in kCommentCuts, then trims again, because the cut can
// leave blanks that stood before the comment. A line holding only a comment becomes empty, which
// isSkipped then drops.
QV_EXPORT std::string cleanLine(std::string_view line) {
  std::string_view s = trimmed(line);
  const size_t c = s.find_first_of(T::kCommentCuts);
  if (c != std::string_view::npos) s = s.substr(0, c);
  return std::string(trimmed(s));
}

QV_EXPORT bool isSkipped(std::string_view s) {
  if (s.empty() || s.front() == ';') return true;
  // A line starting with ":" is skipped unless a brace or parenthesis follows: ":" and ":abc" are
  // skipped, ":{" is kept. The size is tested first so that s[1] is read only when it exists.
  if (s.front() == ':') return s.size() < 2 || std::strchr("{}()", s[1]) == nullptr;
  return false;
}

QV_EXPORT bool startsWithNoCase(std::string_view line, std::string_view key) {
  // The length test must come first, since the loop indexes line by the key's length. An empty key
  // matches any line.
  if (line.size() < key.size()) return false;
  for (size_t i = 0; i < key.size(); ++i)
    if (upper(line[i]) != upper(key[i])) return false;
  return true;
}

QV_EXPORT bool equalsNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && startsWithNoCase(a, b);
}

QV_EXPORT int toInt(std::string_view text) {
  // The value is held in 64 bits so that it can be compared before narrowing: "3000000000" becomes
  // 2147483647. The lower clamp is symmetric, -2147483647.
  const int64_t v = rt::parseLeadingInt(trimmed(text));
  return v > 2147483647LL ? 2147483647 : v < -2147483647LL ? -2147483647 : int(v);
}

QV_EXPORT double toDouble(std::string_view text) {
  const double v = rt::parseLeadingDouble(trimmed(text));
  // Infinity and NaN become 0, so callers can store the result without checking it.
  return std::isfinite(v) ? v : 0;
}

// Returns at least one field, even for empty text, so callers may use element 0 without a test.
// Empty fields keep their place: with a comma as separator, "a,,b" gives three fields and "a,"
// gives two, the last one empty.
QV_EXPORT std::vector<std::string> splitFields(std::string_view text, char separator) {
  std::vector<std::string> out;
  size_t at = 0;
  for (;;) {
    const size_t end = text.find(separator, at);
    out.emplace_back(trimmed(text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at)));
    if (end == std::string_view::npos) break;
    at = end + 1;
  }
  return out;
}

// Takes the first revision line and leaves both outputs untouched when there is none. The text
// after the key is split at the first comma or tab: " 4.2, May" gives revision "4.2" and date
// "May".
QV_EXPORT bool revisionOfText(std::string_view text, std::string& revision, std::string& date) {
  bool found = false;
  eachLine(text, [&](std::string_view raw) {
    // The callback is still called for the lines after the match, so this flag keeps a later
    // revision line from replacing the first.
    if (found) return;
    const std::string line = cleanLine(raw);
    if (isSkipped(line) || !startsWithNoCase(line, T::kRevisionKey)) return;
    const std::string_view rest = std::string_view(line).substr(std::strlen(T::kRevisionKey));
    const size_t sep = rest.find_first_of(",\t");
    revision = cut(trimmed(rest.substr(0, sep)), 63);
    // Without a separator the date is cleared, so no earlier value of the caller's string
    // survives.
    date = sep == std::string_view::npos ? std::string() : cut(trimmed(rest.substr(sep + 1)), 31);
    found = true;
  });
  return found;
}

QV_EXPORT std::u16string withExtension(std::u16string path, std::u16string_view extension) {
  const size_t dot = path.find_last_of(u'.');
  const size_t slash = path.find_last_of(u"/\\");
  // A dot counts as the start of an extension only after the last slash. With "txt", "a/c.dgn"
  // becomes "a/c.txt", while "a.b/c" keeps its folder name and becomes "a.b/c.txt".
  if (dot != std::u16string::npos && (slash == std::u16string::npos || dot > slash)) path.resize(dot);
  return path + u"." + std::u16string(extension);
}

QV_EXPORT std::u16string baseName(std::u16string_view path) {
  const size_t slash = path.find_last_of(u"/\\");
  // A path that ends in a slash gives an empty name.
  return std::u16string(slash == std::u16string_view::npos ? path : path.substr(slash + 1));
}

QV_EXPORT bool cfgVar(WCharCP name, std::u16string& value) {
  // Clearing first means a false result leaves an empty value. fileDQMControl_exportReportPairs
  // ignores the result and depends on this.
  value.clear();
  if (!mdlSystem_isCfgVarDefined(name)) return false;
  WString v;
  if (mdlSystem_getCfgVar(&v, name) != 0) return false;
  value = v.c_str();
  return true;
}

// ---- CU-ID file ----

namespace {

void part(std::string_view field, int& id, int& multiplier) {
  // "12*3" gives id 12 and multiplier 3. With no star the multiplier is 0, which
  // fileDQMControl_addReportPair takes as "do not multiply" and isComposite does not count as a
  // part.
  const size_t star = field.find('*');
  id = toInt(field.substr(0, star));
  multiplier = star == std::string_view::npos ? 0 : toInt(field.substr(star + 1));
}

}  // namespace

// Appends one entry per usable line to whatever the file structure already holds, so pass an empty
// one for a fresh read. The result is 0 as soon as the structure has any entry, including after a
// stop for lack of memory.
QV_EXPORT int readCUIDText(std::string_view text, DQM_URD_CUID_File& file) {
  bool revisionSeen = false, stopped = false;
  eachLine(text, [&](std::string_view raw) {
    if (stopped) return;
    // Only the first 511 bytes of a line are considered; fields beyond that read as empty or cut
    // short.
    const std::string line = cleanLine(raw.substr(0, 511));
    if (isSkipped(line)) return;
    if (startsWithNoCase(line, T::kRevisionKey)) {
      // Once a revision has been read, later revision lines are ignored, but they still return
      // here so they are not parsed as units.
      if (!revisionSeen) revisionSeen = revisionOfText(line, file.revision, file.date);
      return;
    }
    std::vector<std::string> f = splitFields(line);
    // Padding to 20 fields makes every fixed index below valid on a short line; missing fields
    // then read as empty text. Fields past the twentieth are ignored.
    f.resize(std::max<size_t>(f.size(), 20));
    DQM_URD_CUID_Entry e;
    e.id = toInt(f[0]);
    // Ids must be positive: fileDQMControl_addReportPair refuses others, and a part id of 0 marks
    // an unused part slot.
    if (e.id <= 0) return;
    e.urcab = cut(f[1], 11);
    e.kva = toInt(f[2]);
    e.bush = toInt(f[3]);
    e.cuId = cut(f[4], 31);
    e.pole = cut(f[5], 31);
    e.volts = toInt(f[6]);
    e.phase = toInt(f[7]);
    e.cond = cut(f[8], 31);
    // Columns are indexed from 0 here, while the numbers in the reserved members count from 1:
    // f[9] to f[11] are the three parts, f[12] is reserved13, and reserved15 starts at f[14].
    for (int i = 0; i < 3; ++i) part(f[9 + i], e.partId[i], e.partMultiplier[i]);
    e.reserved13 = toInt(f[12]);
    e.lamp = toInt(f[13]);
    for (int i = 0; i < 4; ++i) e.reserved15[i] = toInt(f[14 + i]);
    e.lengthDivisor = toInt(f[18]);
    e.description = cut(f[19], 63);
    try {
      file.entries.push_back(std::move(e));
    } catch (std::bad_alloc const&) {
      // The units read so far stay; reading stops.
      qvDialog_openMessageBoxV(DIALOGID_MsgBoxWarning, MessageBoxIconType_Critical, T::kOutOfMemory,
                               int(file.entries.size()));
      // The flag makes the callback return at once for each remaining line, so the message appears
      // only once.
      stopped = true;
    }
  });
  return file.entries.empty() ? kError : 0;
}

QV_EXPORT void reportWidths(std::u16string_view value, int widths[10]) {
  // The defaults go in first, so each early return below leaves a complete set of widths.
  std::copy(std::begin(T::kDefaultWidths), std::end(T::kDefaultWidths), widths);
  std::string v = rt::toUtf8(std::u16string(value));
  std::string_view s = trimmed(v);
  // Only the text up to the first blank is used. A list written with blanks after its commas is
  // therefore cut short, fails the count of ten and leaves the defaults.
  s = s.substr(0, s.find_first_of(" \t"));
  std::string token;
  for (char c : s)
    if (c != '"') token += c;
  if (token.empty()) return;
  std::vector<std::string> f = splitFields(token);
  if (f.size() != 10) return;
  int read[10];
  for (int i = 0; i < 10; ++i) {
    // The whole field must be a number from 0 to 255: "8x" fails because parsing stops before the
    // end. The error code is tested before read[i], which stays unset when parsing fails.
    auto r = std::from_chars(f[i].data(), f[i].data() + f[i].size(), read[i]);
    if (f[i].empty() || r.ec != std::errc() || r.ptr != f[i].data() + f[i].size() || read[i] < 0 || read[i] > 255)
      return;
  }
  // Copied only after all ten have passed, so the widths are never a mix of read and default
  // values.
  std::copy(read, read + 10, widths);
}

namespace {

// A quantity as the report's whole number: a report file can hold any number, so one beyond the
// int range is clamped to it (and a NaN is 0) rather than converted out of range.
int wholeQuantity(double quantity) {
  // NaN is the only value that differs from itself. It must be caught before the conversion below,
  // which is undefined for it.
  if (!(quantity == quantity)) return 0;
  if (quantity >= 2147483647.0) return 2147483647;
  if (quantity <= -2147483648.0) return -2147483647 - 1;
  // Drops the fraction towards zero: 2.9 becomes 2.
  return int(quantity);
}

}  // namespace

// A counted pair (measure 0) is reported as it stands. A measured one is divided by the unit's
// lengthDivisor and rounded up to whole pieces: 250 with divisor 100 is 2.5, reported as 3.
// Without a positive divisor the measured quantity itself is reported.
QV_EXPORT int reportedQuantity(DQM_REPORT_CUID_Pair const& pair) {
  if (pair.measure == 0) return wholeQuantity(pair.quantity);
  const int divisor = pair.entry ? pair.entry->lengthDivisor : 0;
  // The small subtraction absorbs floating-point noise, so a quotient that should be exactly 3 but
  // came out a hair above it is not rounded up to 4.
  if (divisor > 0) return wholeQuantity(std::ceil(pair.quantity / divisor - 1e-9));
  return wholeQuantity(pair.quantity);
}

namespace {

// Tells whether the unit has parts that are reported in their own right. The caller must have
// checked that the pair has an entry. A slot counts only when both its id and its multiplier are
// positive.
bool isComposite(DQM_REPORT_CUID_Pair const& p) {
  const DQM_URD_CUID_Entry& e = *p.entry;
  for (int i = 0; i < 3; ++i) {
    // For a measured pair the first part slot does not count, so a unit whose only part is in that
    // slot still gets its own line in the text form.
    if (i == 0 && p.measure != 0) continue;
    if (e.partId[i] > 0 && e.partMultiplier[i] > 0) return true;
  }
  return false;
}

}  // namespace

// The CSV form has a row for each pair with an entry, composites included; the fixed-width form
// leaves composites out. The ten widths belong to the first ten columns, and the description comes
// last without one.
QV_EXPORT std::string reportLines(DMQ_REPORT_CUID_AllPairs const& pairs, bool csv, int const widths[10]) {
  std::string out;
  for (DQM_REPORT_CUID_Pair const& p : pairs.pairs) {
    if (!p.entry) continue;
    const DQM_URD_CUID_Entry& e = *p.entry;
    const int quantity = reportedQuantity(p);
    if (csv) {
      // An empty urcab is written as "0" in CSV only; the fixed-width form keeps it blank.
      out += format(T::kCsvRow, e.urcab.empty() ? "0" : e.urcab.c_str(), e.kva, e.bush, e.cuId.c_str(), e.pole.c_str(),
                    e.volts, e.phase, e.cond.c_str(), e.lamp, quantity, e.description.c_str());
    } else if (!isComposite(p)) {
      out += format(T::kFixedRow, widths[0], e.urcab.c_str(), widths[1], e.kva, widths[2], e.bush, widths[3],
                    e.cuId.c_str(), widths[4], e.pole.c_str(), widths[5], e.volts, widths[6], e.phase, widths[7],
                    e.cond.c_str(), widths[8], e.lamp, widths[9], quantity, e.description.c_str());
    }
  }
  return out;
}

// ---- street-light definitions ----

namespace {

// Returns 0 for "no level": no model, a code of zero or less, or a failed lookup. The id is reset
// on failure so that nothing the lookup may have left in it is used.
LevelId levelOfCode(int code, DgnModelRefP model) {
  LevelId id = 0;
  if (model && code > 0 && mdlLevel_getIdFromCode(&id, model, LevelCode(code)) != 0) id = 0;
  return id;
}

// TXLV: a level name of the model, else a level code when numeric, else a new level of the name.
LevelId levelOfText(std::string const& text, DgnModelRefP model) {
  if (!model || text.empty()) return 0;
  const std::u16string name = rt::fromUtf8(text);
  LevelId id = 0;
  // The name is tried before the number, so a level named "12" wins over the level with code 12.
  if (mdlLevel_getIdFromName(&id, model, name.c_str()) == 0) return id;
  const bool numeric = std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
  // All-digit text returns here even when the code is unknown, giving 0, so a number never leads
  // to a new level of that name.
  if (numeric) return levelOfCode(toInt(text), model);
  // This adds a level to the model, so reading the validation file can change the design and not
  // just the definitions.
  if (mdlLevel_create(model, name.c_str(), &id, -1) != 0) return 0;
  return id;
}

// The limit counts UTF-16 units after conversion, unlike cut, which counts bytes.
std::u16string wide(std::string const& s, size_t n) { return rt::fromUtf8(s).substr(0, n); }

std::string withoutSemicolons(std::string s) {
  s.erase(std::remove(s.begin(), s.end(), ';'), s.end());
  return std::string(trimmed(s));
}

// Lines go to whichever section marker was seen last; those before the first marker are ignored.
// Level codes are resolved against the given model while reading, so the stored level ids belong
// to that model.
void readDefinitions(DQM_DECSL_Defs& defs, std::string_view text, DgnModelRefP model) {
  enum { kNoSection, kColours, kParts } section = kNoSection;
  eachLine(text, [&](std::string_view raw) {
    const std::string line = cleanLine(raw);
    if (isSkipped(line) || startsWithNoCase(line, T::kRevisionKey)) return;
    if (equalsNoCase(line, T::kStartColours)) {
      section = kColours;
      return;
    }
    if (equalsNoCase(line, T::kStartParts)) {
      section = kParts;
      return;
    }
    std::vector<std::string> f = splitFields(line);
    if (section == kColours) {
      f.resize(std::max<size_t>(f.size(), 3));
      // The file's column order is reversed in the structure: "Red, 3, 7" is stored as 7, 3,
      // "Red".
      defs.colours.push_back({toInt(f[2]), toInt(f[1]), wide(f[0], 63)});
    } else if (section == kParts) {
      // Padding to nine fields lets a short line give a part with empty texts and zero numbers.
      f.resize(std::max<size_t>(f.size(), 9));
      DQM_DECSL_Part p;
      p.name = wide(f[0], 127);
      p.colourCode = toInt(f[1]);
      p.displayName = wide(f[2], 127);
      p.labelPrefix = wide(f[3], 127);
      p.cellName = wide(f[4], 127);
      p.rotationMode = wide(f[5], 11);
      p.level = levelOfCode(toInt(f[6]), model);
      p.dqmId = toInt(f[7]);
      p.further = toInt(f[8]);
      defs.parts.push_back(std::move(p));
    }
  });
}

// "KEY = value, KEY = value" items after the standard's keyword and one character.
template <typename F>
void eachItem(std::string_view line, size_t keywordLength, F&& f) {
  // Nothing follows the keyword and its separating character on such a line, so there is no item
  // to pass on, and the substr below never starts past the end.
  if (line.size() <= keywordLength + 1) return;
  for (std::string const& item : splitFields(line.substr(keywordLength + 1))) {
    const size_t eq = item.find('=');
    // An item without "=" is passed over and the rest are still read: "WT=3, LC" sets only the
    // weight.
    if (eq == std::string::npos) continue;
    f(std::string(trimmed(std::string_view(item).substr(0, eq))), std::string(trimmed(std::string_view(item).substr(eq + 1))));
  }
}

// Pole and bracket lines set the current pole and bracket, which stay in force until the next line
// of their kind; each luminaire line then adds one combination with them. The parts must already
// be loaded, since names are turned into indices into defs.parts here.
void readValidation(DQM_DECSL_Defs& defs, std::string_view text, DgnModelRefP model) {
  int pole = -1, bracket = -1;
  eachLine(text, [&](std::string_view raw) {
    const std::string line = cleanLine(raw);
    if (isSkipped(line) || startsWithNoCase(line, T::kRevisionKey)) return;
    std::string value;
    if (startsWithNoCase(line, T::kTextStandard)) {
      DQM_DECSL_TextStandard& t = defs.text;
      eachItem(line, std::strlen(T::kTextStandard), [&](std::string const& key, std::string const& v) {
        // Keys are matched by their beginning, regardless of case, and unknown keys are ignored.
        // Settings not named on the line keep their present values.
        if (startsWithNoCase(key, "TXFONT")) t.font = toInt(v);
        else if (startsWithNoCase(key, "TXSIZE")) t.height = t.width = toDouble(v);
        else if (startsWithNoCase(key, "TXLV")) t.level = levelOfText(v, model);
        else if (startsWithNoCase(key, "TXCO")) t.colour = toInt(v);
        else if (startsWithNoCase(key, "TXWT")) t.weight = toInt(v);
        else if (startsWithNoCase(key, "TXLC")) t.style = toInt(v);
        else if (startsWithNoCase(key, "TXANGLE")) t.angle = toDouble(v);
      });
    } else if (startsWithNoCase(line, T::kCellStandard)) {
      DQM_DECSL_CellStandard& c = defs.cell;
      eachItem(line, std::strlen(T::kCellStandard), [&](std::string const& key, std::string const& v) {
        if (startsWithNoCase(key, "LV")) c.level = levelOfCode(toInt(v), model);
        else if (startsWithNoCase(key, "WT")) c.weight = toInt(v);
        else if (startsWithNoCase(key, "LC")) c.style = toInt(v);
      });
    } else if (keyValue(line, T::kPole, value)) {
      // A pole name that is not among the parts gives -1, and the luminaires that follow are
      // dropped until a known pole appears.
      pole = fileDQMControl_findDefIndex(&defs, rt::fromUtf8(withoutSemicolons(value)));
    } else if (keyValue(line, T::kBracket, value)) {
      value = withoutSemicolons(value);
      // -1 is a valid bracket value and stands for a pole without one;
      // fileDQMControl_getPBLFromIDs finds such combinations by passing -1.
      bracket = equalsNoCase(value, T::kNone) ? -1 : fileDQMControl_findDefIndex(&defs, rt::fromUtf8(value));
    } else if (keyValue(line, T::kLuminaire, value) || keyValue(line, T::kLuminaireShort, value)) {
      // The first field is the luminaire's name and the others may carry the additional id, which
      // stays 0 when absent. If it is given more than once, the last one counts.
      std::vector<std::string> f = splitFields(value);
      int additional = 0;
      for (size_t i = 1; i < f.size(); ++i) {
        std::string v;
        if (keyValue(f[i], T::kAddId, v)) additional = toInt(v);
      }
      const int luminaire = fileDQMControl_findDefIndex(&defs, rt::fromUtf8(withoutSemicolons(f[0])));
      // Combinations hold positions in defs.parts, not pointers, so the parts must not be
      // reordered or removed while combinations exist.
      if (pole >= 0 && bracket >= -1 && luminaire >= 0) defs.combinations.push_back({pole, bracket, luminaire, additional});
    }
  });
}

}  // namespace

QV_EXPORT int readStreetLightTexts(DQM_DECSL_Defs& defs, std::string_view definitions, std::string_view validation,
                                   DgnModelRefP model) {
  // Definitions must be read first, because the validation text refers to parts by name.
  readDefinitions(defs, definitions, model);
  readValidation(defs, validation, model);
  // All three lists must have content for success. On an error, whatever was read stays in defs.
  return defs.colours.empty() || defs.parts.empty() || defs.combinations.empty() ? kError : 0;
}

}  // namespace dqmFiles

// ---- the operations by their names ----

namespace {

// False for a null or empty path or a failed read. The text is cleared first, so callers that
// ignore the result do not see old content.
bool readText(WCharCP path, std::string& text) {
  text.clear();
  return path && path[0] && rt::readWholeFile(path, text) == 0;
}

}  // namespace

QV_EXPORT int fileDQMControl_getRevision(WCharCP path, std::string* revision, std::string* date) {
  return rt::guarded(kError, [&] {
    std::string text, r, d;
    if (!readText(path, text) || !dqmFiles::revisionOfText(text, r, d)) return kError;
    // Either output may be null, and both are written only when a revision was found.
    if (revision) *revision = r;
    if (date) *date = d;
    return 0;
  });
}

QV_EXPORT int fileDQMControl_readCUIDFile(WCharCP path, DQM_URD_CUID_File* file) {
  if (!file) return kError;
  return rt::guarded(kError, [&] {
    std::string text;
    if (!readText(path, text)) return kError;
    return dqmFiles::readCUIDText(text, *file);
  });
}

namespace {

// Base name, revision and date of the file a variable names; false when undefined or unrevised.
bool describe(WCharCP variable, std::vector<std::u16string>& list) {
  std::u16string path;
  std::string revision, date;
  // Both steps must succeed before anything is added, so the list grows by exactly three entries
  // or not at all.
  if (!dqmFiles::cfgVar(variable, path) || fileDQMControl_getRevision(path.c_str(), &revision, &date) != 0) return false;
  list.push_back(dqmFiles::baseName(path));
  list.push_back(rt::fromUtf8(revision));
  list.push_back(rt::fromUtf8(date));
  return true;
}

}  // namespace

QV_EXPORT int fileDQMControl_getCUIDDescription(std::vector<std::u16string>* list) {
  if (!list) return kError;
  return rt::guarded(kError, [&] { return describe(T::kCuidVariable, *list) ? 0 : kError; });
}

QV_EXPORT int fileDQMControl_getDecSLDescription(std::vector<std::u16string>* list) {
  if (!list) return kError;
  return rt::guarded(kError, [&] {
    // The definitions file comes first, then the validation file. If only the second fails, the
    // list already holds the first file's three entries although the result is kError.
    return describe(T::kDefsVariable, *list) && describe(T::kValidVariable, *list) ? 0 : kError;
  });
}

// With duplicate ids the first entry wins. The pointer refers into file->entries and is valid only
// until that list grows or is freed.
QV_EXPORT DQM_URD_CUID_Entry const* fileDQMControl_findCUID(DQM_URD_CUID_File const* file, int id) {
  if (!file) return nullptr;
  for (DQM_URD_CUID_Entry const& e : file->entries)
    if (e.id == id) return &e;
  return nullptr;
}

QV_EXPORT DQM_REPORT_CUID_Pair* fileDQMControl_findReportPair(DMQ_REPORT_CUID_AllPairs* pairs,
                                                             DQM_URD_CUID_Entry const* entry) {
  if (!pairs || !entry) return nullptr;
  for (DQM_REPORT_CUID_Pair& p : pairs->pairs)
    if (p.entry && p.entry->id == entry->id) return &p;
  return nullptr;
}

// Adds a row's amount to the pair of unit id, creating the pair at first use. The unit is looked
// up by the id argument, not by row->id. New pairs point into file->entries, so the file must
// outlive them and stay unchanged.
QV_EXPORT int fileDQMControl_addReportPair(DMQ_REPORT_CUID_AllPairs* pairs, DQM_URD_CUID_File const* file, int id,
                                           DQM_URD_CUID_ReportRow const* row) {
  if (!pairs || !row || id <= 0) return kError;
  DQM_URD_CUID_Entry const* entry = fileDQMControl_findCUID(file, id);
  if (!entry) return kError;
  return rt::guarded(kError, [&] {
    // A multiplier of 0 means none was given. Counted quantity 4 with multiplier 2 adds 8, while a
    // measured quantity of 250 adds 250 whatever the multiplier.
    const double counted = row->multiplier ? row->quantity * row->multiplier : row->quantity;
    const double amount = row->measure ? row->quantity : counted;
    if (DQM_REPORT_CUID_Pair* p = fileDQMControl_findReportPair(pairs, entry)) {
      // Only the quantity is updated; the pair keeps the measure and multiplier of the row that
      // created it.
      p->quantity += amount;
      return 0;
    }
    pairs->pairs.push_back({id, row->measure, row->multiplier, amount, entry});
    return 0;
  });
}

// For each row the unit's parts are added first, then the unit itself. With a counted row of 2 for
// a unit that has part 20*3, part 20 gains 6 and the unit gains 2. Parts are expanded one level
// deep only.
QV_EXPORT int fileDQMControl_writeURDReport(DMQ_REPORT_CUID_AllPairs* pairs, DQM_URD_CUID_Report const* report,
                                            DQM_URD_CUID_File const* file) {
  if (!pairs || !report || !file) return kError;
  int status = kError;
  for (DQM_URD_CUID_ReportRow const& row : report->rows) {
    DQM_URD_CUID_Entry const* unit = fileDQMControl_findCUID(file, row.id);
    if (!unit) continue;
    // Part slots are used from the front: the first id of 0 ends the list, even if a later slot is
    // filled.
    for (int i = 0; i < 3 && unit->partId[i] != 0; ++i) {
      DQM_URD_CUID_ReportRow partRow{unit->partId[i], row.measure, unit->partMultiplier[i], row.quantity};
      status = fileDQMControl_addReportPair(pairs, file, partRow.id, &partRow);
    }
    status = fileDQMControl_addReportPair(pairs, file, row.id, &row);
  }
  return status;
}

QV_EXPORT int fileDQMControl_sortReportPairs(DMQ_REPORT_CUID_AllPairs* pairs) {
  // The stable sort keeps units with equal cuId in the order they were added. Pairs without an
  // entry compare as empty text and come first.
  if (pairs && pairs->pairs.size() >= 2)
    std::stable_sort(pairs->pairs.begin(), pairs->pairs.end(), [](DQM_REPORT_CUID_Pair const& a, DQM_REPORT_CUID_Pair const& b) {
      const std::u16string ka = a.entry ? rt::fromUtf8(a.entry->cuId) : std::u16string();
      const std::u16string kb = b.entry ? rt::fromUtf8(b.entry->cuId) : std::u16string();
      return ka < kb;
    });
  return kError;
}

QV_EXPORT int fileDQMControl_exportReportPairs(std::FILE* out, DMQ_REPORT_CUID_AllPairs const* pairs, bool csv) {
  // An empty set of pairs is an error and nothing is written. The stream is left open for the
  // caller to close.
  if (!out || !pairs || pairs->pairs.empty()) return kError;
  return rt::guarded(kError, [&] {
    std::u16string value;
    // The result can be ignored: an undefined variable leaves the value empty, and reportWidths
    // then supplies the defaults.
    dqmFiles::cfgVar(T::kWidthsVariable, value);
    int widths[10];
    dqmFiles::reportWidths(value, widths);
    const std::string lines = dqmFiles::reportLines(*pairs, csv, widths);
    return std::fwrite(lines.data(), 1, lines.size(), out) == lines.size() ? 0 : kError;
  });
}

QV_EXPORT int fileDQMControl_freeCUIDFile(DQM_URD_CUID_File* file) {
  // Releases the entries that report pairs point to, so pairs built from this file must not be
  // used afterwards.
  if (file) *file = DQM_URD_CUID_File{};
  return kError;
}

QV_EXPORT int fileDQMControl_freeReport(DQM_URD_CUID_Report* report) {
  if (report) *report = DQM_URD_CUID_Report{};
  return kError;
}

QV_EXPORT int fileDQMControl_freeReportPairs(DMQ_REPORT_CUID_AllPairs* pairs) {
  if (pairs) *pairs = DMQ_REPORT_CUID_AllPairs{};
  return 0;
}

// Appends to defs, so free earlier definitions first or they would appear twice. Levels are
// resolved in, or added to, the model that is active at this moment.
QV_EXPORT int fileDQMControl_readURDSLDecFile(DQM_DECSL_Defs* defs, WCharCP definitionsPath, WCharCP validationPath) {
  if (!defs) return kError;
  return rt::guarded(kError, [&] {
    std::string definitions, validation;
    // A file that cannot be read leaves its text empty, so the matching lists get nothing and
    // readStreetLightTexts reports the error when they are empty.
    readText(definitionsPath, definitions);
    readText(validationPath, validation);
    return dqmFiles::readStreetLightTexts(*defs, definitions, validation, mdlModelRef_getActive());
  });
}

// Empties the three lists, which invalidates pointers the finders below have returned. The text
// and cell standards keep their values.
QV_EXPORT void fileDQMControl_freeURDSLDec(DQM_DECSL_Defs* defs) {
  if (!defs) return;
  defs->colours.clear();
  defs->parts.clear();
  defs->combinations.clear();
}

QV_EXPORT DQM_DECSL_Colours const* fileDQMControl_getColourByCode(DQM_DECSL_Defs const* defs, int code) {
  if (!defs) return nullptr;
  for (DQM_DECSL_Colours const& c : defs->colours)
    if (c.code == code) return &c;
  return nullptr;
}

// The comparison is exact, including case. Several parts may share a name and differ in colour;
// the index is that of the first. -1 means not found or no definitions.
QV_EXPORT int fileDQMControl_findDefIndex(DQM_DECSL_Defs const* defs, std::u16string_view name) {
  if (!defs) return -1;
  for (size_t i = 0; i < defs->parts.size(); ++i)
    if (defs->parts[i].name == name) return int(i);
  return -1;
}

// Finds the part of the same name in another colour, which matters because combinations store only
// the first part of a name. Null when that colour is not defined for it.
QV_EXPORT DQM_DECSL_Part const* fileDQMControl_findDefByNameAndCode(DQM_DECSL_Defs const* defs,
                                                                   DQM_DECSL_Part const* part, int colourCode) {
  if (!defs || !part) return nullptr;
  for (DQM_DECSL_Part const& p : defs->parts)
    if (p.name == part->name && p.colourCode == colourCode) return &p;
  return nullptr;
}

// All three values must match exactly; bracket -1 matches only combinations without a bracket.
QV_EXPORT DQM_DECSL_PBL const* fileDQMControl_getPBLFromIDs(DQM_DECSL_Defs const* defs, int pole, int bracket,
                                                           int luminaire) {
  if (!defs) return nullptr;
  for (DQM_DECSL_PBL const& c : defs->combinations)
    if (c.pole == pole && c.bracket == bracket && c.luminaire == luminaire) return &c;
  return nullptr;
}
