// batchBilingual: the bilingual text import from a batch output file. Each record names a design
// (the file, then "?" and the model when one is named), the two texts, the feature and symbology,
// the graphic group of an existing bilingual group and its origin; the group is placed anew with
// the edited texts and the old one deleted only once the new one stands.
//
// The file is the batch output file: "#" lines and empty lines are skipped; fields are
// separated by ","; blanks and tabs around a field are trimmed; double quotes protect a field and
// a doubled quote inside them is one quote; a record may continue on the next line with its next
// field. In the texts "\n" is a line break and "\\" a backslash.
#pragma once

#include <string>
#include <vector>

#include "MicroStation/Conform/scanStats.h"
#include "host/text/HostTypes.h"

// One record of the file, its nine fields as read (each cut to the length the import keeps).
struct BatchBilingualRecord {
  std::u16string fields[9];
};

// The records of the file's text. Texts are unescaped.
QV_EXPORT std::vector<BatchBilingualRecord> batchBilingual_parse(std::string const& text);

extern "C" {

// The import. 0 when the last step succeeded; 32768 for a missing, unreadable or empty input
// file, when a design cannot be opened and the user stops, or when the report database cannot
// be re-attached. statistics: errors (designs without a drawing scale when none is not allowed,
// feature names not found) and placed texts (imported). With database report storage the report
// database is attached again along reportFileDsnDir (else fileDsnDir) when it is not attached.
[[nodiscard]] QV_EXPORT int batchBilingual_importFile(WCharCP inputFile, WCharCP reportDatabaseName, WCharCP fileDsnDir,
                                                      WCharCP reportFileDsnDir, ScanStats* statistics);

}  // extern "C"
