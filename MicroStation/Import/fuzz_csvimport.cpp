// Fuzz target of the delimited-text importer: the first byte chooses the separator (comma,
// semicolon, tab or fixed width with widths 1 to 40), the second the first field number (the 40
// columns take consecutive field numbers from there, round the 43), the rest is the file. The
// tree it builds is thrown away. Seeds: tests/fuzz/fuzz_csvimport.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "MicroStation/Features/tree/featureTable.h"
#include "MicroStation/Import/fileCSV.h"

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
  if (size < 2) return 0;
  static const char* const kSeparators[] = {"{Comma}", "{Semi-colon}", "{Tab}", "{Fixed Width}"};
  int fields[FILECSV_MAX_COLUMNS], widths[FILECSV_MAX_COLUMNS];
  for (int i = 0; i < FILECSV_MAX_COLUMNS; ++i) {
    fields[i] = (data[1] + i) % 43;
    widths[i] = 1 + (data[1] + 7 * i) % 40;
  }
  FileCSVImportOptions options;
  options.columnCount = FILECSV_MAX_COLUMNS;
  options.fields = fields;
  const int choice = data[0] % 4;
  options.separatorLabel = kSeparators[choice];
  options.widths = choice == 3 ? widths : nullptr;
  options.commentLabel = (data[0] & 4) ? "#" : "";
  options.wildcardLevel = (data[0] & 8) ? 3 : 0;
  QVLIB_SYMBOLOGYFEATURE* tree = featureTable_createList(u"Fuzz");
  std::string_view text(reinterpret_cast<const char*>(data) + 2, size - 2);
  fileCSV::importText(tree, text, options, 0, u"fuzz.csv");
  featureTable_destroyList(&tree);
  return 0;
}
