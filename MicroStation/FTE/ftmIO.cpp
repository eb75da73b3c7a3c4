// ftmIO: the feature row of dictionary files: builder, writer and reader (see ftmIO.h).
#include "MicroStation/FTE/ftmIO.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "MicroStation/File/fileDict.h"
#include "MicroStation/File/fileDictTexts.h"
#include "MicroStation/Features/featureKeyin.h"
#include "platform/rt_convert.h"

namespace {

// Converts between a feature record and one dictionary row. Writing goes by position:
// ftmIO_rowKind chooses the row's shape, ftmIO_buildRow fills the columns and ftmIO_exportFeature
// sends them in order. Reading goes by column name in ftmIO_copyFeatureFromDB. Both directions
// must agree on the type column, which holds -5 for a separator, 0 for a group, a negated feature
// type for some features and the element type for the rest.
std::string cut(const char* text, size_t size) { return std::string(text, strnlen(text, size)); }

// Negated feature types that the Type column carries in place of an element type.
bool typeIsNegated(int type) { return type == 4 || type >= 7; }

// Null stands for a missing column as well as a null value; localeText turns either into an empty
// string, which the number conversions read as 0.
const WChar* columnValue(const MS_sqlda* row, const char* name) {
  std::u16string wide = rt::fromUtf8(name);
  for (int i = 0; i < row->numColumns; ++i)
    if (row->name && row->name[i] && wide == row->name[i]) return row->value ? row->value[i] : nullptr;
  return nullptr;
}

std::string localeText(const WChar* value) { return value ? rt::toLocale(value) : std::string(); }

// Cuts text that is too long and always terminates: size 4 stores "Kerbs" as "Ker". size must be
// at least 1, or size - 1 wraps round.
void copyText(char* out, size_t size, const std::string& text) {
  size_t n = text.size() < size - 1 ? text.size() : size - 1;
  std::memcpy(out, text.data(), n);
  out[n] = 0;
}

}  // namespace

int ftmIO_rowKind(const QVLIB_SYMBOLOGYFEATURE* record) {
  // Tested first, so a flagged group or separator gets no row either.
  if (!record || (record->flags & FEATURE_FLAG_Flagged)) return FTMIO_ROW_None;
  if (record->flags & FEATURE_FLAG_Group) return FTMIO_ROW_Group;
  int type = record->options.featureType;
  if (type == FEATURE_TYPE_Separator) return FTMIO_ROW_Separator;
  if (type < 0 || type > FEATURE_TYPE_Any) return FTMIO_ROW_None;
  return FTMIO_ROW_Feature;
}

bool ftmIO_buildRow(const QVLIB_SYMBOLOGYFEATURE* record, std::vector<std::string>& columns) {
  int kind = ftmIO_rowKind(record);
  if (kind == FTMIO_ROW_None) return false;
  columns.assign(FDICT_COLUMNS, std::string());
  const QVLIB_SYMBOLOGYDIALOG& o = record->options;
  // A record without a parent writes 0.
  int parentId = record->parent ? record->parent->id : 0;
  columns[4] = std::to_string(record->id);
  columns[5] = std::to_string(parentId);
  // A separator row carries just its ids and type.
  if (kind == FTMIO_ROW_Separator) {
    columns[3] = "-5";
    return true;
  }
  columns[0] = cut(o.name, sizeof o.name);
  columns[1] = cut(o.description, sizeof o.description);
  columns[2] = std::to_string(record->flags);
  if (kind == FTMIO_ROW_Group) {
    columns[3] = "0";
    return true;
  }
  int type = o.featureType;
  // Feature type 7 is written as "-7", while a type such as 1 writes the element type of its
  // symbology.
  columns[3] = std::to_string(typeIsNegated(type) ? -type : o.symbology.elementType);
  columns[7] = std::to_string(o.symbology.isOpen ? 1 : 0);
  // Order 3 becomes "cko:3. ", and the reader's number conversion stops at the full stop. A
  // negative order means none and leaves the column empty.
  if (o.customKeyinOrder >= 0) columns[9] = "cko:" + std::to_string(o.customKeyinOrder) + ". ";
  std::string script;
  for (char c : cut(o.keyinScript, sizeof o.keyinScript))
    if (c != '\r' && c != '\n') script += c;
  // Fills columns 10 to 13 in order; the loop ends once the script is used up, so the remaining
  // ones stay empty.
  for (int piece = 0; piece < 4 && size_t(piece) * FTMIO_KEYIN_PIECE < script.size(); ++piece)
    columns[10 + piece] = script.substr(size_t(piece) * FTMIO_KEYIN_PIECE, FTMIO_KEYIN_PIECE);
  return true;
}

int ftmIO_exportFeature(QVLIB_SYMBOLOGYFEATURE* record, WCharCP tableName) {
  // A non-null tableName is refused; rows go only to the dictionary writer.
  if (!record || tableName) return 0x8000;
  std::vector<std::string> columns;
  // A record that has no row counts as success.
  if (!ftmIO_buildRow(record, columns)) return 0;
  // Stops at the first failure, with the earlier columns already written.
  for (const std::string& column : columns)
    if (int status = fDict_writeColumn(column.c_str(), nullptr)) return status;
  return 0;
}

int ftmIO_copyFeatureFromDB(QVLIB_SYMBOLOGYFEATURE* record, const MS_sqlda* row, int* parentId,
                            WCharCP decimalFrom, WCharCP decimalTo) {
  if (!record || !row || !parentId) return 0x8000;
  const WChar* typeText = columnValue(row, "Type");
  // Checked before anything is stored, so a row without a type leaves the record untouched.
  if (!typeText || !*typeText) return 0x8000;
  int type = std::atoi(localeText(typeText).c_str());
  QVLIB_SYMBOLOGYDIALOG& o = record->options;
  std::string flags = localeText(columnValue(row, "Flags"));
  record->flags = uint32_t(std::strtoul(flags.c_str(), nullptr, 10));
  record->id = std::atoi(localeText(columnValue(row, "Id")).c_str());
  *parentId = std::atoi(localeText(columnValue(row, "ParentId")).c_str());
  // Only the id is recorded; the parent pointer is not set here.
  record->parentId = *parentId;
  o.customKeyinOrder = -1;
  // Returns before the texts are read, so a separator keeps the name its record came with.
  if (type == -5) {
    o.featureType = FEATURE_TYPE_Separator;
    return 0;
  }
  copyText(o.name, sizeof o.name, localeText(columnValue(row, "Feature")));
  copyText(o.description, sizeof o.description, localeText(columnValue(row, "Description")));
  if (record->flags & FEATURE_FLAG_Group) return 0;
  std::u16string script;
  // Joins the pieces in the order the writer split them.
  for (const char* column : {"UserKeyin1", "UserKeyin2", "UserKeyin3", "UserKeyin4"})
    if (const WChar* piece = columnValue(row, column)) script += piece;
  if (!script.empty())
    featureKeyin_getDialogFromKeyin(&o, script.c_str(), false, false, false, decimalFrom, decimalTo);
  copyText(o.keyinScript, sizeof o.keyinScript, rt::toLocale(script));
  // Stored a second time because parsing the key-in works on the same options and may have altered
  // these texts.
  copyText(o.name, sizeof o.name, localeText(columnValue(row, "Feature")));
  copyText(o.description, sizeof o.description, localeText(columnValue(row, "Description")));
  std::string special = localeText(columnValue(row, "Special_Flags"));
  // With the column empty 21 applies; only bit 0 is tested, and it is set in 21, so the feature
  // counts as open.
  unsigned long bits = special.empty() ? 21 : std::strtoul(special.c_str(), nullptr, 10);
  o.symbology.isOpen = (bits & 1) ? 1 : 0;
  if (type < 0) {
    // -4 and -7 to -10 give back the positive feature type, so -8 becomes 8; other negatives such
    // as -6 or -11 become Linear.
    o.featureType = (type == -4 || type <= -7) && type >= -10 ? -type : FEATURE_TYPE_Linear;
    o.symbology.elementType = 0;
  } else {
    o.symbology.elementType = type;
    // Depends on isOpen, which therefore has to be set first.
    o.featureType = feature_getFeatureType(type, o.symbology.isOpen != 0);
  }
  std::string extra = localeText(columnValue(row, "Extra_Info"));
  size_t cko = extra.find("cko:");
  // The offset 4 skips "cko:", so "cko:3. " yields 3; without the mark the order stays -1.
  if (cko != std::string::npos) o.customKeyinOrder = std::atoi(extra.c_str() + cko + 4);
  return 0;
}
