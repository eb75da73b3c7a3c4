// Fuzz targets of the importers of other products' files: the bytes are the file; the reader is
// chosen at build time (QV_FUZZ_READER_<reader>; "condition" is the row condition of table
// imports). What it builds is thrown away. Seeds:
// tests/fuzz/fuzz_import<reader> (the fixtures of importFormats_test).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "MicroStation/Import/fileCSV.h"
#include "MicroStation/Import/importFormats.h"

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  importReader::Builder builder(u"fuzz");
#if defined(QV_FUZZ_READER_control)
  importFormats::parseControl(bytes, builder);
#elif defined(QV_FUZZ_READER_barmenu)
  importFormats::parseBarMenu(bytes, builder, u"fuzz.mdf");
#elif defined(QV_FUZZ_READER_sitemenu)
  importFormats::parseSiteMenu(bytes, builder, u"fuzz.lst");
#elif defined(QV_FUZZ_READER_dct)
  importFormats::parseDct(bytes, builder);
#elif defined(QV_FUZZ_READER_gdm)
  int fields[FILECSV_MAX_COLUMNS] = {};
  std::string separator;
  int count = 0;
  importFormats::parseGdmHeader(bytes, fields, separator, count);
#elif defined(QV_FUZZ_READER_sidebar)
  importFormats::parseSidebar(bytes, builder, size % 2 == 0);
#elif defined(QV_FUZZ_READER_condition)
  // A condition accepted is written again from its tokens: it must then hold no statement end
  // or comment outside its quoted texts, and read back as itself.
  std::string out, again;
  if (importFormats::safeCondition(bytes, out)) {
    bool inText = false, inName = false;
    for (size_t i = 0; i < out.size(); ++i) {
      const char c = out[i];
      if (!inName && c == '\'') inText = !inText;
      else if (!inText && c == '"') inName = !inName;
      else if (!inText && !inName && (c == ';' || (c == '-' && i + 1 < out.size() && out[i + 1] == '-') ||
                                      (c == '/' && i + 1 < out.size() && out[i + 1] == '*')))
        __builtin_trap();
    }
    if (inText || inName || !importFormats::safeCondition(out, again) || again != out) __builtin_trap();
  }
#elif defined(QV_FUZZ_READER_geopak)
  importFormats::parseGeopak(bytes, builder, {size % 2 == 0, true});
#endif
  return 0;
}
