// dictasheet: the program's command line, its control file and the run that writes the page.
//
// Command line: the control file and the mode (1 selects the layer vocabulary). The control file
// names the page to write ("out="), the picture folder ("img=") and the style sheet ("css="), the
// three characters the exports are read with, and one line per dictionary. Every export is loaded
// before the page is made, and the page and its style file are each written whole through a
// temporary file renamed into place, so a failed run leaves no page or half a page.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "exportFile.h"
#include "htmlTable.h"

namespace dictasheet {

// Control-file lines longer than this are read as several lines.
inline constexpr size_t kLineMax = 4095;
// The largest control file that is read (bytes).
inline constexpr uint64_t kControlFileLimit = uint64_t(16) << 20;

struct RunSettings {
  std::string pagePath = "0";     // "out="
  std::string imageFolder = "0";  // "img="
  std::string styleValue = "0";   // "css="
  bool picturesOn = true;
  bool layerVocabulary = false;
  char separator = ',';
  char marker = ';';
  char quote = '"';
  std::vector<ReportDictionary> dictionaries;
};

// The control file's text into settings: 0, or kError when it is invalid (line 3 without the
// separator, a dictionary line with fewer than six separators).
int controlFile_parse(std::string_view text, RunSettings& settings);
// true when a setting value is given (not the marker "0", nor a value starting with "0").
bool controlFile_isGiven(const std::string& value);

// The page of a run whose exports are loaded (steps from the head to the end of the page).
// writeStyleFile is asked to write the style block as the separate style file when the style
// value is not given; it returns false when the file could not be made. timeText is the
// calendar time with its line end.
void dictasheet_writePage(RunSettings& settings, HtmlPage& page,
                          const std::function<bool(const std::string&)>& writeStyleFile,
                          const std::string& timeText);

// The whole program: arguments as main has them (without the program name), messages to
// console; the exit code (0, -1, -2). An empty timeText takes the current local time.
int dictasheet_run(const std::vector<std::string>& arguments, std::FILE* console,
                   const std::string& timeText = {});

// Drive and folder of a path ("D:\\a\\b.html" gives "D:\\a\\"), "" when it has none.
std::string dictasheet_folderOf(const std::string& path);

}  // namespace dictasheet
