// fileCSVGuess: the separator, qualifier and column fields of a delimited-text file guessed from
// its first lines: the title line is the line touching most title word groups, the separator
// the character occurring most consistently, and each title names its column's field.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "MicroStation/Import/fileCSV.h"
#include "MicroStation/Import/fileCSVInternal.h"
#include "MicroStation/Import/importTexts.h"
#include "platform/rt_copy.h"
#include "platform/rt_guard.h"
#include "platform/rt_wholefile.h"
#include "qvStatus/qvStatus.h"

using qv::kError;
namespace T = importText;

namespace {

std::string lower(std::string_view t) {
  std::string s(t);
  // The cast matters: std::tolower is undefined for negative values, which bytes above 127 would
  // give where char is signed.
  for (char& c : s) c = char(std::tolower((unsigned char)c));
  return s;
}
// Lowers only the word; the caller must pass text that has already been through lower.
bool has(std::string const& lowered, const char* word) { return lowered.find(lower(word)) != std::string::npos; }
bool hasAny(std::string const& l, std::initializer_list<const char*> words) {
  for (const char* w : words)
    if (has(l, w)) return true;
  return false;
}

// Counts word groups, not words: the break ends a group at its first hit, so a line using two
// words of the same group scores 1 for it. Null entries in a group are skipped.
int score(std::string_view line) {
  const std::string l = lower(line);
  int n = 0;
  for (auto const& group : T::kTitleWords)
    for (const char* w : group)
      if (w && has(l, w)) {
        ++n;
        break;
      }
  return n;
}

// The field of a title; -1 when no rule matches.
int fieldOfTitle(std::string_view title, bool& nameTaken, bool& typeTaken, bool& elementTaken) {
  // The rules match substrings and the first hit wins, so their order carries meaning. "Fill
  // Color" must meet Fill before Color, "Cell Library" must meet Library before Cell, and "Width"
  // must be tested before "ID" because it contains the letters id. A new rule has to be placed
  // with the broader ones below it in mind.
  const std::string l = lower(fileCSV::trimmed(title));
  const bool byLevel = hasAny(l, {"By Level", "ByLevel"});
  if (hasAny(l, {"Fill", "Fill Color", "Fill Colour"})) return 21;
  if (hasAny(l, {"Color", "colour"}) && !byLevel) return 5;
  if (hasAny(l, {"Level", "LV", "Layer"}) && !byLevel) return 4;
  if (hasAny(l, {"Weight", "WT"}) && !byLevel) return 6;
  if (hasAny(l, {"Cell Library", "Library"})) return 17;
  if (has(l, "Cell Scale")) return 16;
  if (hasAny(l, {"Cell", "Block"})) return 15;
  if (has(l, "spacing")) return 14;
  if (hasAny(l, {"Text Style", "TEXTST"})) return 8;
  if (hasAny(l, {"DimStyle", "Dim Style", "Dimension"})) return 20;
  if (has(l, "font")) return 12;
  if (hasAny(l, {"Size", "Text Scale"})) return 9;
  if (has(l, "width")) return 10;
  if (has(l, "height")) return 11;
  if (has(l, "just")) return 13;
  if (hasAny(l, {"List Hierarchy", "Hierarchy"})) return 26;
  if (hasAny(l, {"Parent ID", "ParentID"})) return 25;
  if (hasAny(l, {"Feature ID", "ID", "FeatureID"})) return 24;
  if (has(l, "Feature Flags")) return 23;
  if (hasAny(l, {"Keyin", "KEY", "Command"})) return 27;
  // A by-level title that names a line style is the style ("Line Colour By Level").
  if (hasAny(l, {"Style", "LC", "Line"})) return 7;
  if (has(l, "Tag Feature")) return 32;
  // Needs the whole title to match, unlike the looser Feature rule at the end, which applies only
  // while no name column has been found.
  if (l == "feature" || l == "name") {
    nameTaken = true;
    return 2;
  }
  if (has(l, "Descr")) return 3;
  if (has(l, "Tag Sets")) return 28;
  if (has(l, "Tag Definitions")) return 29;
  if (has(l, "Tag Values")) return 30;
  if (has(l, "Tag Count")) return 31;
  if (hasAny(l, {"RGB", "RGB Colour", "Colour (RGB)"})) return 33;
  if (has(l, "Feature Type")) {
    typeTaken = true;
    return 18;
  }
  if (hasAny(l, {"Element Type", "Element"})) {
    elementTaken = true;
    return 22;
  }
  // A bare "Type" is settled by what earlier columns claimed: three such titles in a row give 22,
  // then 18, then -1. The comma expressions set the flag and return the number after it.
  if (has(l, "Type")) {
    if (!elementTaken) return elementTaken = true, 22;
    if (!typeTaken) return typeTaken = true, 18;
    return -1;
  }
  if (hasAny(l, {"Feature Name", "Feature"}) && !nameTaken) return nameTaken = true, 2;
  return -1;
}

}  // namespace

namespace fileCSV {

// separator and qualifier are read as well as written: their incoming texts remain when the file
// gives no clear answer, so both must be initialised. They need room for 256 and 32 characters.
// fields needs FILECSV_MAX_COLUMNS entries, and those whose title matches no rule keep their old
// value.
QV_EXPORT int guessFormat(WCharCP path, char* separator, char* qualifier, int* fields, int* titleLineOut) {
  if (!path || !separator || !qualifier || !fields) return kError;
  return rt::guarded<int>(kError, [&] {
    std::string data;
    if (rt::readWholeFile(path, data) != 0) return kError;
    std::vector<std::string_view> lines;
    size_t start = 0;
    // Reads at most 201 lines. The views point into data, which must therefore stay unchanged
    // until the guess is finished.
    while (start <= data.size() && lines.size() < 201) {
      size_t end = data.find('\n', start);
      std::string_view line(data.data() + start, (end == std::string::npos ? data.size() : end) - start);
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      if (line.size() > 511) line = line.substr(0, 511);
      // Text ending in a line break leaves start at data.size(); this stops that empty remainder
      // from counting as a line.
      if (end == std::string::npos && line.empty()) break;
      lines.push_back(line);
      if (end == std::string::npos) break;
      start = end + 1;
    }
    // Title line.
    int best = -1;
    size_t titleLine = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
      const int s = score(lines[i]);
      // The strict comparison keeps the earliest of equally scored lines, so a later data line
      // that ties with the title does not replace it.
      if (s > best) best = s, titleLine = i;
    }
    // Separator.
    constexpr char kCandidates[4] = {',', '\t', ';', ':'};
    constexpr long kNone = 999999999;
    long consistency[4] = {}, minimum[4] = {kNone, kNone, kNone, kNone}, previous[4] = {-1, -1, -1, -1};
    for (std::string_view line : lines) {
      if (line.empty()) continue;
      for (int c = 0; c < 4; ++c) {
        const long n = long(std::count(line.begin(), line.end(), kCandidates[c]));
        // Scores a character when two successive non-empty lines hold it equally often and more
        // than once. Comma counts 3, 3, 3 give a consistency of 2 and a minimum of 3, while a
        // single comma per line earns nothing.
        if (n > 1 && n == previous[c]) ++consistency[c];
        if (n > 0) minimum[c] = std::min(minimum[c], n);
        previous[c] = n;
      }
    }
    // The character whose value is strictly greater than each of the other three.
    auto winner = [&](long const (&value)[4], bool needReal) {
      for (int c = 0; c < 4; ++c) {
        if (needReal && value[c] >= kNone) continue;
        bool wins = true;
        for (int d = 0; d < 4; ++d)
          if (d != c && !(value[c] > value[d])) wins = false;
        if (wins) return c;
      }
      return -1;
    };
    std::string sep = separator;
    if (int c = winner(consistency, false); c >= 0) sep.assign(1, kCandidates[c]);
    else if (sep.empty()) sep = ",";
    if (int c = winner(minimum, true); c >= 0) sep.assign(1, kCandidates[c]);
    else if (sep.empty()) sep = ",";
    rt::setText(separator, 256, sep.c_str());
    // Qualifier from the last line read.
    if (!lines.empty()) {
      // Equal counts, including none of either mark, leave the caller's qualifier in place.
      std::string_view last = lines.back();
      const long dq = long(std::count(last.begin(), last.end(), '"'));
      const long ap = long(std::count(last.begin(), last.end(), '\''));
      if (dq > ap) rt::setText(qualifier, 32, "\"");
      else if (ap > dq) rt::setText(qualifier, 32, "'");
    }
    // One matching word group is too weak to call a line the title. The separator and qualifier
    // have already been written by then and stay so on this error. The test also rejects a file
    // without lines, which makes lines[titleLine] valid below.
    if (best < 2) return kError;
    if (titleLineOut) *titleLineOut = int(titleLine);
    // Fields from the titles.
    std::string_view title = lines[titleLine];
    const char q = qualifier[0];
    // Shared by all columns of the title line, as the answer for one title depends on what earlier
    // ones claimed.
    bool nameTaken = false, typeTaken = false, elementTaken = false;
    size_t i = 0;
    for (int column = 0; column < FILECSV_MAX_COLUMNS && i <= title.size(); ++column) {
      size_t end = title.find(sep, i);
      std::string text(title.substr(i, end == std::string_view::npos ? title.npos : end - i));
      if (q && text.find(q) != std::string::npos) text = fileCSV::unquoted(text, std::string(1, q));
      const int f = fieldOfTitle(text.substr(0, 255), nameTaken, typeTaken, elementTaken);
      // An unrecognised or empty title still uses up its column number, which keeps fields aligned
      // with the data: titles Name, blank, Level set entries 0 and 2 to 2 and 4 and leave entry 1.
      if (f >= 0) fields[column] = f;
      if (end == std::string_view::npos) break;
      i = end + sep.size();
    }
    return 0;
  });
}

}  // namespace fileCSV

extern "C" {

QV_EXPORT int fileCSV_guessFormat(WCharCP path, char* separator, char* qualifier, const char*, const char*, int* fields,
                                  int*) {
  return fileCSV::guessFormat(path, separator, qualifier, fields, nullptr);
}

}  // extern "C"
