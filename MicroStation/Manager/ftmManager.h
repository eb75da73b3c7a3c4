// ftmManager: the feature table manager over the active store (the login type chooses the
// standards database or the native discipline): reading the store's table list, the table
// operations (create, rename, write, brand, synchronise), opening tables into the loaded
// dictionary, the version table, the HTML export, and the manager dialog 22 with its commands.
#pragma once

#include "MicroStation/Common/userProfile.h"
#include "MicroStation/File/ftm.h"
#include "MicroStation/Features/tree/feature.h"
#include "qvList/qvList.h"

extern "C" {

// --- lists (ftmOperations) -----------------------------------------------------------------------
// Empties list and appends one entry per table of the store (database: its "Table_" tables;
// native: the discipline's "*.dict" files), leaving out the disallowed names and marking the
// locked ones. *count (may be null): the entries.
[[nodiscard]] int ftm_readFeatureTableList(QVLIB_LINKEDLISTNODE* list, int* count, WCharCP lockedTables,
                                           WCharCP databaseName, WCharCP fileDsnDirs, WCharCP disciplineName,
                                           WCharCP disallowedTables);
// The number of features of a stored table without loading it; 0 when it cannot be read.
int ftm_getNumTableRows(WCharCP name);

// --- table operations (ftmOperations) --------------------------------------------------------------
// An empty table: native, "<name>.dict" with the stamps "<date> by <user>."; database, the table
// and its information table. 32768 without a name.
[[nodiscard]] int ftm_createNewFeatureTable(WCharCP name, WCharCP description, WCharCP version, WCharCP createdBy,
                                            WCharCP createdDate, int numFeatures, WCharCP zurezuText);
// Creates the entry's table, names its root after it, writes the database's two import history
// rows, sets the ZUREZU text and writes the root's features. The creation's status.
[[nodiscard]] int ftm_createAndExportNewFeatureTable(FeatureTableEntry* entry, WCharCP createdBy, WCharCP createdDate,
                                                     WCharCP modifiedBy, WCharCP modifiedDate, WCharCP user,
                                                     WCharCP databaseName, WCharCP disciplineName);
// Renames a stored table. Native: the entry takes the new name and description, its features
// (loaded from the old file when featureList is null) are written under the new name, and the
// old file is removed only after that write succeeded.
[[nodiscard]] int ftm_renameFeatureTable(FeatureTableEntry* entry, QVLIB_SYMBOLOGYFEATURE* featureList, WCharCP newName,
                                         WCharCP oldName, WCharCP description);
// Fills the entry from a dictionary file the user picks (header texts, count, the process's code
// page and decimal separator) and loads its features into a new root named after the file. The
// request's status when cancelled; an unreadable header is reported and leaves only the name.
[[nodiscard]] int ftm_createTableFromDict(FeatureTableEntry* entry, QVLIB_SYMBOLOGYFEATURE* loadedFeatureTree);
// The name a dictionary file of that base name is imported under (out: FTM_NAME_CHARS).
// Database: a unique database table name made short again. Native: the base name, or when a
// dictionary of that name exists, one past the highest "<base>_<n>" (Roads_3 gives Roads_4), or
// else the name's trailing number raised until free (Roads gives Roads1).
[[nodiscard]] int ftm_getImportTableName(WCharP out, WCharCP baseName);
// Writes the features to the entry's table in the login's store.
[[nodiscard]] int ftm_exportTable(FeatureTableEntry* entry, QVLIB_SYMBOLOGYFEATURE* featureList, WCharCP user,
                                  WCharCP databaseName, WCharCP disciplineName);
// Writes the tables of the list back to the store (all, or only the modified ones), asking for
// each table's version with dialog 60 when askVersion and versioning is on (ftmIO_exportAllTables
// with the manager's version question).
[[nodiscard]] int ftm_exportAllTables(QVLIB_LINKEDLISTNODE* list, QVLIB_SYMBOLOGYFEATURE* loadedFeatureTree,
                                      bool onlyModified, bool askVersion);
// Writes the loaded "Suggested_Features" table to the store (its opened entry's minor version
// raised by one). Needs a login with the suggest-features privilege; 32768 without the table.
[[nodiscard]] int ftm_exportSuggestionsTable(QVLIB_SYMBOLOGYFEATURE* loadedFeatureTree);
// Brands the active design with the selected entries of list (needs a login and "Brand New
// File"; the missing privilege is named when showMessages), or warns that none is selected.
[[nodiscard]] int ftm_brandSelected(QVLIB_LINKEDLISTNODE* list, const char* standardName, const char* databaseName,
                                    const char* disciplineName, bool showMessages);
// Removes every branding record of the active design (needs a login and "Modify Branding").
[[nodiscard]] int ftm_unbrandAll(void);
// Copies the named tables (",;") from one standards database to another through their File DSNs
// and shows the outcome; the active database is attached again and the destination's cache
// files of those tables are deleted. A missing name or File DSN is an error naming the database.
[[nodiscard]] int ftm_synchroniseDatabases(WCharCP sourceDatabase, WCharCP destDatabase, WCharCP tableNames);

// --- opening tables (ftmOpenTables) -------------------------------------------------------------
// Chooses and opens feature tables: fills the manager's table list from the store, runs the
// selection step, opens the chosen (and, with includeLocked and the lock privilege, the locked)
// tables into the loaded dictionary, keeping unchanged loaded roots, drops the others, checks the
// ZUREZU mix, loads or unloads the suggestions and refreshes drafting, the editor, the report
// dialog and Conform. With offerSuggestionReview, an editor of feature tables is first offered
// the review of stored suggestions ("Review Suggested Features?", turned off by its toggle).
// 32768 when the selection was cancelled, a load failed or the ZUREZU check refused the mix.
[[nodiscard]] int ftm_checkFeatureTable(WCharCP title, bool manageMode, bool autoSelect, bool importOptionA,
                                        bool importOptionB, bool brandingOption, bool offerSuggestionReview,
                                        bool includeLocked, bool noAutoBrand);
// The selection step: automatic (branding, locks, one table, the open tables) or the manager
// dialog; automatic branding after the dialog's OK. 3 (OK) or 4 (Cancel); *opened tells whether
// the dialog was shown.
[[nodiscard]] int ftmDialog_open(WCharCP title, bool manageMode, bool autoSelect, bool noAutoBrand, bool* opened);
// The branding check of a design being opened or checked: when the active design is branded
// (and autoload is not disabled), opens its tables through the selection step. 1 when tables
// were opened so, else 0 (an unbranded design changes nothing).
[[nodiscard]] int ftm_checkDesignBranding(void);
// The manager's table list while a selection runs (else null), the dialog's mode and title, and
// the ZUREZU mode of the opened tables.
QVLIB_LINKEDLISTNODE* ftm_getManagerTableList(void);
bool ftmDialog_isManageMode(void);
WCharCP ftmDialog_getTitle(void);
bool ftm_isZurezuMode(void);
// Shows the manager dialog modally: 0 when it opened, with its closing action in *answer. The
// dialog hands it over when the plug-in loads; tests script it.
typedef int (*FtmDialogRunner)(int* answer);
// Returns the runner it replaces.
FtmDialogRunner ftmDialog_setRunner(FtmDialogRunner runner);

// --- the version table (ftmVersion) --------------------------------------------------------------
// Checks and extends the store's version table tableName (database table, or "<name>.xml" in a
// native discipline) for the logged-in user after a login: created with row 1; a newer product
// version adds a row for an administrator (a revision through the message centre, a major or
// minor step after the upgrade question); a newer stored version warns an administrator as the
// configuration asks. The last status; 32768 when nothing was done.
[[nodiscard]] int ftm_updateKTSVersionTable(WCharCP tableName, const UserProfile* user);

// --- the HTML export (ftmHtmlExport) --------------------------------------------------------------
// Exports the named tables (",;") as one HTML page through the Dictasheet tool: delimited
// exports and a control file in the login's cache folder "Dictasheets", the tool run and waited
// for; the page is named after the table (or the database for several tables) in outDir (else
// _QUORVEX_HTMLEXPORT_OUTDIR), asked for when askFile or the folder cannot be made; openAfter
// queues the command that opens the page. A missing tool is reported; the tool runs only when
// the last table's export succeeded.
[[nodiscard]] int ftm_exportHTMLReport(WCharCP tableNames, bool askFile, bool openAfter, WCharCP outDir, bool mergeCss);

// --- the match-type clean-up (ftmMatchTypes) -------------------------------------------------------
// The feature types whose "Match_Types" are cleaned (the "Type" column's values).
enum {
  FTM_CLEAN_Cells = 2,
  FTM_CLEAN_Lines = 3,
  FTM_CLEAN_Shapes = 6,
  FTM_CLEAN_Texts = 17,
  FTM_CLEAN_Dimensions = 33,
};
// The new code list for an old one of that feature type (out of size characters). 32768 for an
// unknown type or a list that does not fit.
[[nodiscard]] int ftm_buildCleanMatchTypes(WCharP out, int size, int type, WCharCP oldList);
// Rewrite the match types of one feature type in "Table_<tableName>" of the attached database:
// the cursor's status (its opening's when that fails).
[[nodiscard]] int ftm_CleanType_Cells(WCharCP tableName);
int ftm_CleanType_Dimensions(WCharCP tableName);
[[nodiscard]] int ftm_CleanType_Lines(WCharCP tableName);
int ftm_CleanType_Shapes(WCharCP tableName);
[[nodiscard]] int ftm_CleanType_Texts(WCharCP tableName);

// The frame's runner of the program a configuration variable names (command_runFileFromConfig),
// handed over when the plug-in loads; the download command does nothing without it.
typedef int (*FtmFileRunner)(WCharCP variable, bool warn, bool unused);
void ftm_setFileRunner(FtmFileRunner runner);

// The manager dialog's refresh after branding (full rebuild when true), handed over by the dialog.
typedef void (*FtmDialogRefresh)(bool rebuildList);
void ftm_setDialogRefresh(FtmDialogRefresh refresh);

}  // extern "C"
