// Fuzz target of Dictasheet's readers and page writer: the bytes up to the first zero byte are a
// control file, the rest the export of every dictionary it names; the page is rendered in memory
// (the style file too), so the run touches no file but the library contents files it looks for.
// Seeds (tests/fuzz/fuzz_dictasheet) are the test fixtures in that form.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "dictasheet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const size_t split = bytes.find('\0');
  const std::string_view control = bytes.substr(0, split);
  const std::string exportText(split == std::string_view::npos ? std::string_view() : bytes.substr(split + 1));
  dictasheet::RunSettings settings;
  if (dictasheet::controlFile_parse(control, settings) != 0) return 0;
  for (dictasheet::ReportDictionary& d : settings.dictionaries)
    dictasheet::exportFile_parse(d.data, exportText, settings.separator, settings.quote, settings.marker,
                                 nullptr);
  settings.picturesOn = settings.imageFolder.find("noimages") == std::string::npos;
  dictasheet::HtmlPage page;
  dictasheet::dictasheet_writePage(settings, page, [](const std::string&) { return true; },
                                   "Thu Dec 17 19:27:55 2026\n");
  return 0;
}
