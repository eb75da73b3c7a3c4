// ftmIO: the feature row, one feature, group or separator as 14 column texts, shared by dictionary
// files of format 4, the XML dictionary and the feature tables of the standards database: the row
// builder (the packed Special_Flags, the key=value ElmType_Info, the sectioned Extra_Info and the
// key-in script split over four columns), the writer (dictionary lines through the dictionary
// writer's column sink, or one database row through qvDB with every value bound as a
// parameter), and the reader from a row descriptor back into a feature record, with the columns
// of older rows.
//
// A key-in script longer than the four key-in columns hold is reported and stops the write; it
// is never cut. The first failed row stops a table's export with its error.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "MicroStation/Features/tree/feature.h"
#include "host/ui/CompletionBar.h"
#include "qvList/qvList.h"
#include "qvDB/qvDBWin.h"

// Row kinds of a record.
enum {
  FTMIO_ROW_None = 0,       // flagged, or a feature type outside 0 to 10
  FTMIO_ROW_Group = 1,
  FTMIO_ROW_Separator = 2,
  FTMIO_ROW_Feature = 3,
};

#define FTMIO_KEYIN_PIECE 2000
#define FTMIO_KEYIN_PIECES 4

// The members of a feature's extra information, as both the Extra_Info column and the XML
// dictionary's structured copy write them: (key, value) pairs in writing order.
struct FtmExtraInfo {
  std::vector<std::pair<std::string, std::string>> range;  // without the closing "regex"
  int rangeRegex = 0;
  int customKeyinOrder = -1;
  std::vector<std::pair<std::string, std::string>> props;
  bool tagsOn = false;
  std::vector<std::pair<std::string, std::string>> tags;  // without the closing "regex"
  int tagRegex = 0;
  bool itemsOn = false;
  std::string itemValues;
};
void ftmIO_collectExtraInfo(const QVLIB_SYMBOLOGYDIALOG& options, FtmExtraInfo& extra);
// The ElmType_Info and Extra_Info texts of a record's row into out (empty for a null record or
// an empty text). Always 0.
QV_EXPORT int ftmIO_buildElmTypeInfo(std::string& out, const QVLIB_SYMBOLOGYFEATURE* record);
QV_EXPORT int ftmIO_buildExtraInfo(std::string& out, const QVLIB_SYMBOLOGYFEATURE* record);

int ftmIO_rowKind(const QVLIB_SYMBOLOGYFEATURE* record);
// The 14 column texts (8-bit) of the record's row. The row kind; FTMIO_ROW_None when it has no
// row; the negated kind when its key-in script does not fit the key-in columns (those stay empty).
QV_EXPORT int ftmIO_buildRow(const QVLIB_SYMBOLOGYFEATURE* record, std::vector<std::string>& columns);
// The same row as 14 lines appended to out, each column followed by a line feed; ends (14
// entries, may be null) receives where each column ends in out. The same result as
// ftmIO_buildRow; with a script too long, the key-in lines are empty.
int ftmIO_appendRowLines(const QVLIB_SYMBOLOGYFEATURE* record, std::string& out, size_t* ends);
// Asks the processor for the parts of the record the row builder reads, so that a writer
// going through many records can fetch the next while it builds this one.
void ftmIO_prefetchRow(const QVLIB_SYMBOLOGYFEATURE* record);
// The record a tree walk visits after this one: its first child, else the next sibling of it or
// of its nearest ancestor that has one; null at the end.
const QVLIB_SYMBOLOGYFEATURE* ftmIO_walkedAfter(const QVLIB_SYMBOLOGYFEATURE* record);
// The script in pieces of 2000 characters; 0x8000 (pieces empty) when it is longer than four.
int ftmIO_buildUserKeyinColumns(const std::string& script, std::vector<std::string>& pieces);
// The key-in script of a row: "UserKeyin" when present, else the pieces joined. Its length.
int ftmIO_readUserKeyinColumns(const MS_sqlda* row, std::string& script);

// A row read from a text that keeps its column names from row to row (a dictionary file's):
// the columns are found once, from a row descriptor that names them (it must outlive the
// layout), and each row's values are given in the descriptor's column order, each either ASCII
// text in place (ascii, size; read up to a NUL, as the wide form would be) or wide text.
struct FtmIOValue {
  const char* ascii = nullptr;
  size_t size = 0;
  const WChar* wide = nullptr;
};
class FtmIORowLayout {
 public:
  explicit FtmIORowLayout(const MS_sqlda* named);
  const MS_sqlda* named() const { return named_; }
  // The descriptor's column of each known column of the row format, or -1.
  const int* columns() const { return columns_; }

 private:
  const MS_sqlda* named_;
  int columns_[16];
};
// ftmIO_copyFeatureFromDBCleared on such a row: values holds one value per descriptor column.
int ftmIO_copyFeatureFromValuesCleared(QVLIB_SYMBOLOGYFEATURE* record, const FtmIORowLayout& layout,
                                       const FtmIOValue* values, int* parentId, WCharCP decimalFrom,
                                       WCharCP decimalTo);

extern "C" {

// The progress of a table's rows, shared by the row writer and the table readers: rows done,
// rows expected, the last percent shown and the completion bar the operation opened (may be
// null: then nothing is shown).
typedef struct FtmProgress {
  int rowsDone;
  int rowsExpected;
  int lastPercent;
  CompletionBarP bar;
} FtmProgress;
FtmProgress* ftmIO_getProgress(void);
// Starts a count: rows done and last percent 0, the expected rows and the bar given.
void ftmIO_resetProgress(int rowsExpected, CompletionBarP bar);
// Counts one row; with more than one row expected, the bar shows rows done x 100 / rows
// expected whenever that percent grew (and is at most 100).
void ftmIO_countRow(void);

// Writes the record's row: with the database-write mode on, one row into tableName (nothing
// without a table name); otherwise 14 lines into the dictionary file being written (a refused
// row leaves none). 0 to go on, the error of a failed row (reported) to stop. Every record but a flagged one (or, in database mode, any
// record without a table name) counts in the shared progress, rowless or not.
int ftmIO_exportFeature(QVLIB_SYMBOLOGYFEATURE* record, WCharCP tableName);
// The root and every record below it; the first failed row's error, else 0.
int ftmIO_exportFeatureList(QVLIB_SYMBOLOGYFEATURE* tree, WCharCP tableName);
// The database-write mode: 1 sets, 2 clears, any other value asks; the mode after the call.
int ftmIO_isDBWrite(int mode);
// Fills the record from a row; the row's parent id goes to parentId. decimalFrom/To map the
// file's decimal separator to the user's before numbers of the key-in script are read (both
// may be null). 0, or 0x8000 for a missing argument, a row without Type or a legacy row of a
// feature type the legacy columns do not describe.
int ftmIO_copyFeatureFromDB(QVLIB_SYMBOLOGYFEATURE* record, const MS_sqlda* row, int* parentId,
                            WCharCP decimalFrom, WCharCP decimalTo);
// The same into a record whose options block is already all zero (a calloc'ed node): the
// block is not cleared again, so the pages of it the row leaves zero are never written.
int ftmIO_copyFeatureFromDBCleared(QVLIB_SYMBOLOGYFEATURE* record, const MS_sqlda* row, int* parentId,
                                   WCharCP decimalFrom, WCharCP decimalTo);
// Reads a row into a new record under its parent in tree (feature_addNew), renumbers the tree's
// ids and counts the row in rowCounter (may be null). The new record; null when the row cannot
// be read (which ends a table read).
QVLIB_SYMBOLOGYFEATURE* ftmIO_importFeature(QVLIB_SYMBOLOGYFEATURE* tree, const MS_sqlda* row, int* rowCounter);
// Whether the logged-in store holds the table: with a native discipline its file
// "<shortName>.dict" (a feature table) or "<shortName>.xml"; with a database its feature table
// "Table_<shortName>" (a feature table) or the table of that very name. False when nobody is
// logged in.
bool ftmIO_findTable(WCharCP shortName, bool featureTable);
// Writes the tables of the list (every one, or with modifiedOnly those marked modified) back to
// the store of the login, each from its root in tree: the version's minor number raised first
// when the manager's automatic revision is on, and stored as "<major>.<minor>". The ids of tree
// are numbered again afterwards. askVersion asks nothing yet (the version dialog is not built).
// 0x8000 unless logged in with the right to edit features; else the last table's result.
int ftmIO_exportAllTables(QVLIB_LINKEDLISTNODE* list, QVLIB_SYMBOLOGYFEATURE* tree, bool modifiedOnly,
                          bool askVersion);
// The manager's version question of a write-back (handed over when the plug-in loads): given the
// entry and the proposed major and minor, it may change them; 3 (OK) writes the table, any other
// answer leaves it unwritten (the version text still takes the numbers). With askVersion, when
// _QUORVEX_DICT_DIR reads as true, for every table but "Suggested_Features".
typedef int (*FtmIOVersionAsker)(struct FeatureTableEntry* entry, int* major, int* minor);
void ftmIO_setVersionAsker(FtmIOVersionAsker asker);
// The two key=value columns into a record; 0x8000 for a missing (or, ElmType_Info, empty) text.
int ftmIO_readElmTypeInfo(const char* text, QVLIB_SYMBOLOGYFEATURE* record);
int ftmIO_readExtraInfo(const char* text, QVLIB_SYMBOLOGYFEATURE* record);

}  // extern "C"
