// importRules: rule files read by the delimited-text reader with a column map of their own: the
// J/Check ASCII rules file (.rgl, a fixed map of 12 columns) and the GDM ASCII rules file, whose
// columns and separator a GDM format file (.hdr) names one a line. Both files are checked for
// damaged content before the reader adds anything.
#include <algorithm>
#include <string>
#include <vector>

#include "MicroStation/Dialog/dialog.h"
#include "MicroStation/File/ftm.h"
#include "MicroStation/Import/fileCSV.h"
#include "MicroStation/Import/fileImport.h"
#include "MicroStation/Import/importDialogs.h"
#include "MicroStation/Import/importFormats.h"
#include "MicroStation/Import/importTexts.h"
#include "platform/rt_convert.h"
#include "platform/rt_copy.h"
#include "platform/rt_guard.h"
#include "platform/rt_trim.h"
#include "qvDialog/qvDialog.h"
#include "qvStatus/qvStatus.h"

using qv::kError;
namespace T = importText;
using importReader::Damage;
using rt::trimmed;

namespace {

// Reads the file for the delimited-text reader: false (reported) when it is damaged; a file that
// does not open is left to the reader's own message.
bool undamaged(WCharCP path) {
  std::string bytes;
  // An unreadable file counts as undamaged here, so the caller goes on to the reader. A file that
  // opens is checked in full before the reader sees it.
  if (!importReader::readFile(path, bytes)) return true;
  const Damage damage = importFormats::checkText(bytes);
  if (damage) importReader::reportDamage(path, damage);
  return !damage;
}

int readRgl(WCharCP path, int, void*) { return fileJCheck_readRGLFile(&gSettings, path); }

}  // namespace

namespace importFormats {

// Splits the text just for the damage that splitLines finds. The lines themselves are dropped,
// since the delimited-text reader reads the file again by its path.
QV_EXPORT Damage checkText(std::string_view bytes) {
  Damage damage;
  importReader::splitLines(bytes, damage);
  return damage;
}

// Turns the lines of a format file into field types in line order: three lines that match column
// labels give fields[0] to fields[2] and a count of 3. Entries from count onward are not written,
// and separator keeps the caller's value when no line names one.
QV_EXPORT Damage parseGdmHeader(std::string_view bytes, int* fields, std::string& separator, int& count) {
  count = 0;
  Damage damage;
  const std::vector<std::string> lines = importReader::splitLines(bytes, damage);
  // Damage ends the work before any line is interpreted, so the caller gets a count of 0 and
  // untouched fields.
  if (damage) return damage;
  for (std::string const& raw : lines) {
    const std::string_view line = trimmed(raw);
    if (line.empty()) continue;
    // The separator is what follows the key on the trimmed line. It takes no column slot, and a
    // later separator line replaces an earlier one.
    if (importReader::startsNoCase(line, T::kGdmSeparatorKey)) {
      separator.assign(line.substr(std::string_view(T::kGdmSeparatorKey).size()));
      continue;
    }
    // The first label in table order that begins the line wins, case ignored. A label that is
    // itself the start of a longer one must therefore stand after it in kGdmColumns. Lines that
    // match no label are skipped.
    for (T::Label const& column : T::kGdmColumns) {
      if (!importReader::startsNoCase(line, column.label)) continue;
      // fields must have room for FILECSV_MAX_COLUMNS entries. Matching lines past that limit are
      // dropped, so count stays a valid length for the array.
      if (count < FILECSV_MAX_COLUMNS) fields[count++] = importReader::toInt(column.text);
      break;
    }
  }
  return damage;
}

}  // namespace importFormats

extern "C" {

// Puts the fixed column map and the skip characters into the import settings, then reads the file
// into the loaded tree. The map is copied before the damage check, so the settings hold it even
// when the file is refused.
QV_EXPORT int fileJCheck_readRGLFile(DICTIONARY_SETTINGS* settings, WCharCP path) {
  if (!settings || !path || !path[0]) return kError;
  auto& s = settings->dialog.importDialog;
  std::copy(std::begin(T::kRglFields), std::end(T::kRglFields), s.iFieldTypesA);
  rt::setText(s.cSkipCharsA, T::kRglSkipChars);
  if (!undamaged(path)) return kError;
  // The reader takes the field types from the settings array filled above. The null pointer stands
  // where column widths would go, as the columns are split at commas, and the 0 after it means no
  // reader flags.
  return fileCSV_importReadCSVFile(importReader::loadedTree(), path, T::kRglColumns, T::kCommaLabel, T::kDoubleQuote,
                                   T::kRglSkipChars, T::kRglComment, T::kRglSkipLines, s.iFieldTypesA, nullptr, 0,
                                   s.wildcardLevel, s.cCharEncodingA);
}

QV_EXPORT int fileJCheck_importRGLFile(WCharCP path) {
  const FileImporterKeyin importer{T::kRglFilter, T::kRglTitle, 0, nullptr, readRgl, nullptr};
  return file_runImporterKeyin(path, &importer);
}

QV_EXPORT void fileJCheck_importKeyin(WCharCP unparsed) { fileJCheck_importRGLFile(unparsed); }

// Returns the number of columns found, with 0 for a missing argument, an unreadable file or a
// damaged one. separator must hold 256 bytes and stays as it was when the file names none, so
// callers set it to an empty string first.
QV_EXPORT int fGDMAscii_readHeaderFile(WCharCP path, int* fields, char* separator) {
  if (!path || !fields || !separator) return 0;
  std::string bytes;
  if (!importReader::readFile(path, bytes)) return 0;
  std::string sep;
  int count = 0;
  const Damage damage = importFormats::parseGdmHeader(bytes, fields, sep, count);
  if (damage) {
    importReader::reportDamage(path, damage);
    return 0;
  }
  // At most 255 bytes are taken, which leaves room for the terminator in the 256 byte buffer.
  if (!sep.empty()) rt::setText(separator, 256, sep.substr(0, 255).c_str());
  return count;
}

// Works on the open GDM dialog and does nothing without it. The result is 0 in all cases, so a
// caller learns of a choice through cSisterFileA and not through the return value.
QV_EXPORT int fGDMAscii_pickHeaderFile(void) {
  MSDialogP db = mdlDialog_find(FILEHOOKS_GdmDialogId, nullptr);
  if (!db) return 0;
  WChar chosen[MAXFILELENGTH] = {};
  if (qvDialog_requestSingleFile(chosen, nullptr, T::kGdmHeaderFilter, T::kGdmHeaderTitle, true,
                                 T::kGdmHeaderHistory) == 0) {
    // The name is kept in the import settings, which hold 255 bytes: a longer one is not taken.
    const std::string name = rt::toUtf8(chosen);
    auto& s = gSettings.dialog.importDialog;
    if (name.size() < sizeof s.cSisterFileA) rt::setText(s.cSisterFileA, name.c_str());
    mdlDialog_itemsSynch(db);
  }
  return 0;
}

QV_EXPORT void fGDMAscii_pickHeaderKeyin(WCharCP) { fGDMAscii_pickHeaderFile(); }

// Asks for the options in a modal dialog, then takes one of two ways. With a format file that
// yields at least one column the data file is read directly; otherwise the general delimited-text
// import takes over with the same path.
QV_EXPORT int fGDMAscii_readGDMAsciiFile(DICTIONARY_SETTINGS* settings, WCharCP path) {
  if (!settings || !path || !path[0]) return kError;
  return rt::guarded<int>(kError, [&] {
    int action = 0;
    if (mdlDialog_openModal(&action, nullptr, FILEHOOKS_GdmDialogId) != 0 || action != ACTIONBUTTON_OK_CODE)
      return kError;
    auto& s = settings->dialog.importDialog;
    char separator[256] = {};
    const std::u16string header = rt::fromUtf8(s.cSisterFileA);
    // The order of these tests matters: the format file is opened only when it is switched on and
    // named, and reading it fills iFieldTypesA and separator for the call below.
    if (s.iHaveSisterFile && !header.empty() &&
        fGDMAscii_readHeaderFile(header.c_str(), s.iFieldTypesA, separator) > 0) {
      if (!undamaged(path)) return kError;
      // Keeps the column count between 0 and FILECSV_MAX_COLUMNS: -3 becomes 0, 5 stays 5, and a
      // larger number than the limit becomes the limit.
      const int columns = s.dNumColumns <= 0 ? 0 : std::min(int(s.dNumColumns), FILECSV_MAX_COLUMNS);
      return fileCSV_importReadCSVFile(importReader::loadedTree(), path, columns, separator, "", "", "", 0,
                                       s.iFieldTypesA, nullptr, 0, s.wildcardLevel, s.cCharEncodingA);
    }
    fileCSV_importCSV(settings, path, true);
    return kError;
  });
}

QV_EXPORT void fGDMAscii_importKeyin(WCharCP unparsed) {
  const FileImporterKeyin importer{T::kGdmFilter, T::kGdmTitle, T::kGdmHistory, T::kGdmSearchPath,
                                   [](WCharCP path, int, void*) { return fGDMAscii_readGDMAsciiFile(&gSettings, path); },
                                   nullptr};
  file_runImporterKeyin(unparsed, &importer);
}

}  // extern "C"
