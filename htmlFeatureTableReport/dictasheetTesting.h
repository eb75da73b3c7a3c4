// Test helpers of Dictasheet: dictionaries from export text, fixtures copied into a temporary
// folder with their control file's "@DIR@" filled in, runs with a fixed time, and the page
// checked by libxml2's HTML parser.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <libxml/HTMLparser.h>

#include "dictasheet.h"
#include "exportFile.h"
#include "platform/testing/rt_temp_dir.h"

namespace dictasheet::testing {

inline constexpr const char* kFixedTime = "Thu Dec 17 19:27:55 2026\n";

inline std::string testdata(const std::string& name) { return std::string(DICTASHEET_TESTDATA) + "/" + name; }

// A dictionary read from export text with the plug-in's characters (or the given ones).
inline ReportDictionary dictionaryOf(const std::string& text, char separator = ',',
                                     char quote = '"', char marker = ';',
                                     std::FILE* console = nullptr) {
  ReportDictionary d;
  exportFile_parse(d.data, text, separator, quote, marker, console);
  return d;
}

// Runs a program function with console output caught.
struct Captured {
  int code = 0;
  std::string output;
};
template <class F>
Captured capture(F&& f) {
  char* buffer = nullptr;
  size_t size = 0;
  std::FILE* console = open_memstream(&buffer, &size);
  Captured c;
  c.code = f(console);
  std::fclose(console);
  c.output.assign(buffer, size);
  std::free(buffer);
  return c;
}

inline std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
    text.replace(at, from.size(), to);
  return text;
}

// Copies a fixture folder into dir and fills in its control file; the control file's path.
inline std::string copyFixture(const std::string& fixture, const std::string& dir) {
  std::filesystem::copy(testdata(fixture), dir, std::filesystem::copy_options::recursive |
                                                    std::filesystem::copy_options::overwrite_existing);
  const std::string control = dir + "/control.txt";
  rt::testing::writeBytes(control, replaceAll(rt::testing::readBytes(control), "@DIR@", dir));
  return control;
}

// The messages libxml2's HTML parser reports for a page (empty when it parses cleanly).
inline std::vector<std::string> htmlParseErrors(const std::string& page) {
  std::vector<std::string> errors;
  xmlSetStructuredErrorFunc(&errors, [](void* sink, xmlErrorPtr e) {
    static_cast<std::vector<std::string>*>(sink)->push_back(
        std::to_string(e->line) + ": " + (e->message ? e->message : "error"));
  });
  htmlDocPtr doc = htmlReadMemory(page.data(), static_cast<int>(page.size()), "page.html", "UTF-8",
                                  HTML_PARSE_NONET);
  xmlSetStructuredErrorFunc(nullptr, nullptr);
  if (!doc) errors.push_back("no document");
  xmlFreeDoc(doc);
  return errors;
}

}  // namespace dictasheet::testing
