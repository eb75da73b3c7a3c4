// ftmTexts: the texts of the feature table editor and manager, named once for code and tests.
#pragma once

namespace ftmText {

// The feature row's writer.
inline constexpr char16_t kExportFailed[] = u"ERROR: Couldn't export table '%s'";
inline constexpr char16_t kSaveFailed[] = u"ERROR: Couldn't save dictionary file.";
// Takes the feature's name first and the limit second. A swapped pair would make the formatter
// read an integer as a string pointer.
inline constexpr char16_t kScriptTooLong[] =
    u"ERROR: The key-in script of the feature '%s' is longer than the %d characters a feature table row holds.\n\n"
    u"Shorten the script; the table was not written.";

// Open feature tables (its log section, its lines).
inline constexpr char16_t kOpenSection[] = u"Open Feature Tables";
// Takes the table names as one string, then the feature count as an integer.
inline constexpr char16_t kOpenLoaded[] = u"*** Feature tables '%s' opened (%d features)";
inline constexpr char16_t kOpenFailed[] = u"WARNING: One or more tables failed to load from feature table list: '%s'";

// The version description of the selected tables.
inline constexpr char kUnspecifiedVersion[] = "[Unspecified Version]";

}  // namespace ftmText

namespace ftmText {

// The editor's disabled-icon reasons, titles and summaries.
inline constexpr char16_t kReadOnly[] = u"The Feature Table Editor is currently set to Read-Only";
inline constexpr char16_t kNothingSelected[] = u"Nothing is selected";
inline constexpr char16_t kOneRowToInsert[] = u"Select only one row to insert into";
inline constexpr char16_t kOneRowToPaste[] = u"Select only one row to paste into";
inline constexpr char16_t kNotOnRoot[] = u"Operation not allowed on root feature table";
inline constexpr char16_t kNothingCut[] = u"Nothing has been cut or copied";
inline constexpr char16_t kEditTitle[] = u"Feature Table Manager: Edit Table";
inline constexpr char16_t kViewTitle[] = u"Feature Table Manager: View Tables";
inline constexpr char16_t kViewPrivilege[] = u"View Feature Tables";
inline constexpr char16_t kOptionsTitle[] = u"Options for: '%s'";
inline constexpr char16_t kComponentsTitle[] = u"Components of Text Style: '%s'";
inline constexpr char kOneTagValue[] = "One tag value defined";
// Starts in lower case because it is worded to follow a number: put through kCountAndText with 3
// it gives "3 tag values defined". The singular text above already holds its own "One" and needs
// no count.
inline constexpr char kTagValues[] = "tag values defined";
inline constexpr char kOneItemTypeValue[] = "One item type value defined";
inline constexpr char kItemTypeValues[] = "Item Type values defined";
inline constexpr char kNoRows[] = "<No Rows Defined>";
// A narrow format, so its %s takes a char string such as kTagValues or kItemTypeValues and not one
// of the char16_t texts.
inline constexpr char kCountAndText[] = "%d %s";
inline constexpr char kByLevel[] = "ByLevel";
inline constexpr char16_t kWaitFeature[] = u"Feature: ";
// The blank at the end is part of the text: it keeps whatever is put after the label off the
// colon.
inline constexpr char16_t kWaitKeyin[] = u"Keyin: ";
// Tag value field types and display states.
inline constexpr char kFieldCharacter[] = "Character";
inline constexpr char kFieldInteger[] = "Integer";
inline constexpr char kFieldReal[] = "Real";
inline constexpr char kDisplayOff[] = "Off";
inline constexpr char kDisplayOn[] = "On";
inline constexpr char kDisplayDontCheck[] = "Don't Check";
// A line of the dialog manager's log when the item hooks meet an item they do not know.
inline constexpr char16_t kUnknownItem[] = u"feature table editor: dialog %d has no rule for item %d";

}  // namespace ftmText

namespace ftmText {

// Table names.
inline constexpr char16_t kSuggestionTable[] = u"Suggested_Features";
// The first rule ftm_isValidTableName checks, so a name with both a blank and an apostrophe, such
// as "a b'c", gets this message and not the next one.
inline constexpr char16_t kNameHasBlank[] =
    u"Table Name '%s' is invalid.\n\nFeature Table names can not contain a space.";
// Checked after the blank and before the reserved names. The formatter is also handed a number for
// this text, which stays unread because there is no %d.
inline constexpr char16_t kNameHasApostrophe[] =
    u"Table Name '%s' is invalid.\n\nFeature Table names can not contain an apostrophe.";
// Given for two cases: the name equals kSuggestionTable without regard to case, or it is an entry
// of the caller's disallowed list, which is split at commas and semicolons.
inline constexpr char16_t kNameReserved[] =
    u"The Table Name '%s' is a reserved word in Quorvex.\n\nReserved words are used for by Quorvex or the database "
    u"vendor to store extra information unreleated to Feature Tables. Please choose another table name to continue.";
// The number is the first length that is refused, not the longest one allowed.
// ftm_isValidTableName passes 24 + 1 = 25, so "less than 25" agrees with its test, where 24 + 8
// still fits into 32. Passing 24 here would misstate the limit by one.
inline constexpr char16_t kNameTooLong[] =
    u"Table name: '%s' is too long.\n\nFeature Tables must be less than %d characters, in order to support all "
    u"database applications. You can put more information in the 'Description' field if necessary.";
// Words the character set that ftm_isPlainTableName tests. That function returns just true or
// false and writes no message, and it also returns false for an empty name and for one of more
// than 24 characters.
inline constexpr char16_t kNameHasOtherCharacters[] =
    u"Table Name '%s' is invalid.\n\nFeature Table names can hold only letters, digits and '_'.";

// Stamps and versions.
inline constexpr char kStampFormat[] = "%s by %s.";
// Neither number is padded, so 1 and 10 give "1.10". Read as a decimal fraction that would equal
// 1.1, so an order of versions has to compare the two parts as integers.
inline constexpr char kVersionFormat[] = "%d.%d";
// The narrow spelling of the same mark that kZurezuPrefix holds as char16_t text. The two are
// separate constants, so a change to one must be made in the other as well.
inline constexpr char kZurezuTrue[] = "ZUREZU=True";
inline constexpr char kZurezuFalse[] = "ZUREZU=False";

}  // namespace ftmText

namespace ftmText {

// Table operations of the manager.
inline constexpr char16_t kHistoryBeforeExport[] = u"Last modification before DICT export";
inline constexpr char16_t kHistoryImport[] = u"Import from external DICT";
inline constexpr char16_t kPrivilegeBrandNewFile[] = u"Brand New File";
inline constexpr char16_t kPrivilegeModifyBranding[] = u"Modify Branding";
inline constexpr char16_t kPrivilegeAdministrator[] = u"Administrator";
inline constexpr char16_t kNoTablesToBrand[] = u"WARNING: No tables were selected for branding.";
inline constexpr char16_t kSyncNoDsn[] =
    u"ERROR: The database '%s' could not be synchronised: no File DSN of that name was found in the File DSN "
    u"folders.";

}  // namespace ftmText

namespace ftmText {

// Opening feature tables.
inline constexpr char16_t kSelectTablesTitle[] = u"Feature Table Manager: Select Tables";
inline constexpr char16_t kStoreDatabase[] = u"Database";
inline constexpr char16_t kStoreDiscipline[] = u"Discipline";
// Takes four strings in this order: the branded tables, the word after "in", the quoted name that
// belongs to it, and the allowed tables. The second stands without quotes, so a word such as
// kStoreDatabase reads there as "in Database:".
inline constexpr char16_t kBrandedNotAllowed[] =
    u"WARNING: Some of the branded feature tables are not allowed in the current workspace. To resolve this you need "
    u"to either change to the correct workspace where these tables are allowed; or re-brand with feature tables that "
    u"are allowed in this workspace. Otherwise, you may not be able to certify your drawings.\n\nThe branded tables "
    u"are:\n '%s'\n\nin %s:\n '%s'\n\nThe allowed tables in this workspace are:\n '%s'.\n\n";
// Takes three strings in the order of the first three of kBrandedNotAllowed: the tables, the word
// after "in" and the quoted name. There is no list of allowed tables here.
inline constexpr char16_t kBrandedMissing[] =
    u"WARNING: Could not load all feature tables for this file. If the feature tables have been changed then this "
    u"file needs to be re-branded. \n\nThe required tables are:\n '%s'\n\nin %s:\n '%s'\n\nSee your Quorvex "
    u"Administrator for more information.";
// The allowed tables come first and the locked ones second, while kBrandedNotAllowed has its
// allowed tables last. Both arguments are strings, so a swap compiles and shows each list under
// the wrong heading.
inline constexpr char16_t kLockedNotAllowed[] =
    u"WARNING: Could not load all feature tables. Some of the locked feature tables are not allowed in the current "
    u"workspace. To resolve this you need to change to the correct workspace where these tables are allowed. "
    u"\n\nThe allowed tables in this workspace are:\n '%s'\n\nThe tables you are locked into using are:\n "
    u"'%s'\n\nSee your Quorvex Administrator for more information.";
// The list stands last and without quotes, after an empty line, so it can run over several lines
// without breaking the sentence. kBrandNotAllowed is laid out the same way.
inline constexpr char16_t kAutoBrandSkipped[] =
    u"WARNING: Automatic branding has been skipped due to the selection of disallowed tables for this workspace. "
    u"Disallowed tables include:\n\n%s";
inline constexpr char16_t kZurezuMix[] =
    u"ERROR: You have tried to open a mix of ZUREZU and non-ZUREZU Tables. Please select either all ZUREZU or "
    u"non-ZUREZU tables.";
inline constexpr char16_t kZurezuPrefix[] = u"ZUREZU=True";
// The bare value without the "ZUREZU=" in front that kZurezuPrefix carries, so a comparison with
// one does not match text in the form of the other.
inline constexpr char16_t kZurezuPlain[] = u"True";
// Holds the same text as kSuggestionTable, which the name rule uses to refuse a new table of that
// name. The two must change together, or the name refused and the name used here drift apart.
inline constexpr char16_t kSuggestedTable[] = u"Suggested_Features";
inline constexpr char16_t kReviewSuggestedTitle[] = u"Review Suggested Features?";
inline constexpr char16_t kReviewSuggestedText[] =
    u"One or more users have suggested new features to be added to the feature tables. Would you like to review "
    u"these suggested features now?";
inline constexpr char16_t kDoNotAskAgain[] = u"Do not ask me again.";
inline constexpr int kReviewSuggestedPromptId = -1304;

}  // namespace ftmText

namespace ftmText {

// The version table.
inline constexpr char16_t kVersionTable[] = u"KTS_Version";  // the name the log-in passes
inline constexpr char16_t kVersionRoot[] = u"PlatformVersions";
inline constexpr char16_t kVersionRow[] = u"Row";
// The order matters wherever the columns fill kVersionCreateSql one after the other: the first
// place there is typed INTEGER and the four others VARCHAR(255), so Report_Number has to stay in
// front.
inline constexpr const char16_t* kVersionColumns[] = {u"Report_Number", u"User_Name", u"Action_Date",
                                                      u"Installed_Version", u"MS_Version"};
inline constexpr char16_t kHostVersionFormat[] = u"v%d.%d.%d.%d";
// Takes six strings: the table name, then five column names. With kVersionTable and
// kVersionColumns it begins "CREATE TABLE KTS_Version (Report_Number INTEGER, User_Name
// VARCHAR(255)". The names stand unquoted in the SQL, so they must be plain identifiers. A sixth
// column needs a new place here as well as a new entry in the array.
inline constexpr char16_t kVersionCreateSql[] =
    u"CREATE TABLE %s (%s INTEGER, %s VARCHAR(255), %s VARCHAR(255), %s VARCHAR(255), %s VARCHAR(255));";
// Takes the table, then the column. The type is fixed to the one kVersionCreateSql gives its last
// four columns, so the statement suits these text columns and not the INTEGER one.
inline constexpr char16_t kVersionAddColumnSql[] = u"ALTER TABLE %s ADD %s VARCHAR(255)";
// The sort is ascending, so with Report_Number as the sort column the row with the highest number
// comes last.
inline constexpr char16_t kVersionSelectSql[] = u"SELECT * FROM %s ORDER BY %s ASC;";
// The column comes first and the table second, the reverse of kVersionAddColumnSql, so the
// arguments of that statement cannot be passed on in the same order.
inline constexpr char16_t kVersionColumnFailed[] = u"ERROR: Couldn't insert column %s into table '%s'";
// Takes the table name and then the complete SQL text. The message grows with the statement, so a
// buffer for it must be larger than one for the SQL alone.
inline constexpr char16_t kVersionCreateFailed[] = u"ERROR: Couldn't create table '%s' using SQL:\n'%s'";
inline constexpr char16_t kVersionInsertFailed[] = u"ERROR: Couldn't insert into table '%s' using SQL statement:\n'%s'.";
// Takes the newer version first and the current one second. Both are strings, so a swapped pair
// goes unnoticed by the compiler and turns the warning round.
inline constexpr char16_t kNewerMajor[] =
    u"WARNING: A newer major version of Quorvex (v%s) than the current one (v%s) has been used with this database. "
    u"Some features may not work correctly.\n\nIt is strongly recommended that all users upgrade to the same version "
    u"of Quorvex.";
inline constexpr char16_t kNewerMinor[] =
    u"WARNING: A newer minor version of Quorvex (v%s) than the current one (v%s) has been used with this database. "
    u"Some features may not work correctly.\n\nIt is strongly recommended that all users upgrade to the same version "
    u"of Quorvex.";
// The new version comes before the old one, and both are passed without a "v". kRevisionDetail
// keeps the same order.
inline constexpr char16_t kUpgradeQuestion[] =
    u"A new version of Quorvex has been detected.\n\nNew version: v%s\nOld version: v%s\n\nExisting tables will be "
    u"upgraded to the new database format if necessary.\nPlease backup the database before pressing 'OK'.\n\nDo you "
    u"wish to proceed with the upgrade?";
inline constexpr char16_t kRevisionBrief[] = u"Quorvex has updated the current database to version %s";
inline constexpr char16_t kRevisionDetail[] =
    u"A new revision of Quorvex has been detected.\nNew version: v%s\nOld version: v%s\nNo changes to the database are "
    u"required.";

}  // namespace ftmText

namespace ftmText {

// The manager dialog.
inline constexpr char16_t kActiveDiscipline[] = u"Active discipline: '%s'";
inline constexpr char16_t kActiveDatabase[] = u"Active Database '%s'";
inline constexpr char16_t kBrandedDiscipline[] = u"Branded with discipline: '%s'";
inline constexpr char16_t kBrandedDatabase[] = u"Branded with Database '%s'";
inline constexpr char16_t kBrandedWith[] = u"Branded with %s:";
// In MicroStation dialog labels the tilde marks the next character as the access key, here C, and
// is not shown itself.
inline constexpr char16_t kCreateLabel[] = u"~Create";
inline constexpr char16_t kConfirmLabel[] = u"~OK";
inline constexpr char16_t kUseDictVersioningVariable[] = u"_QUORVEX_USEDICTVERSIONING";

}  // namespace ftmText

namespace ftmText {

// The manager's commands.
inline constexpr char16_t kCreateTitle[] = u"Create New Table";
inline constexpr char16_t kCreateQuestion[] =
    u"You can choose to either create a new empty table, or create a table based on an existing dictionary.\n\nWhat "
    u"would you like to do?";
inline constexpr char16_t kCreateBlank[] = u"Create a blank table";
inline constexpr char16_t kCreateFromDict[] = u"Create a table from a Dictionary (*.DICT) file";
inline constexpr char16_t kCreateZurezu[] = u"Create as ZUREZU Dictionary";
inline constexpr char16_t kNameNeededCreate[] = u"Please enter a name for the table you wish to create.";
inline constexpr char16_t kNameNeededModify[] = u"Please enter a name for the table you wish to modify.";
inline constexpr char16_t kNameClash[] = u"WARNING: A Feature table with the name: '%s' already exists.";
inline constexpr char16_t kClashRename[] = u"Use this name for the new table and rename the existing table";
inline constexpr char16_t kClashOtherName[] = u"Use a different name for the new table";
inline constexpr char16_t kClashCancel[] = u"Cancel creating a new table";
inline constexpr char16_t kDeleteOne[] = u"Delete Feature Table '%s' ?\n\nNote that this operation can not be undone.";
// Takes the count as an integer first and then the table names joined into one string.
inline constexpr char16_t kDeleteMany[] = u"Delete %d feature tables: %s";
inline constexpr char16_t kDeleteConfirmTitle[] = u"Quorvex";
inline constexpr char16_t kDeleteConfirm[] = u"Are you sure you want to delete all selected feature tables?";
inline constexpr char16_t kDoNotShowAgain[] = u"Do not show me again.";
inline constexpr char16_t kDeletedTables[] = u"%d feature tables deleted.";
inline constexpr char16_t kCacheNotFound[] = u"[Cache file not found]";
inline constexpr char16_t kDeletedCaches[] = u"%d cache files deleted.";
// The blocking counterpart of kAutoBrandSkipped: this one is worded as an error that stops the
// branding, the other as a warning that the automatic branding was left out.
inline constexpr char16_t kBrandNotAllowed[] =
    u"ERROR: Cannot brand due to the selection of tables not allowed in this workspace. Disallowed tables "
    u"include:\n\n%s";
inline constexpr char16_t kSyncSame[] =
    u"WARNING: The source and destination databases are the same.\nYou cannot synchronise a database with itself.";
// One text covers two causes, a name that the current store does not have and a name with other
// characters, so the reader cannot tell from the message which check failed. The character set is
// the one ftm_isPlainTableName tests.
inline constexpr char16_t kOpenRefused[] =
    u"ERROR: The feature table '%s' cannot be opened: it is not a table of the current store, or its name holds "
    u"characters other than letters, digits and '_'.";

}  // namespace ftmText

namespace ftmText {

// A table from a dictionary file.
inline constexpr char16_t kDictFilter[] = u"*.dict,Feature Dictionary [*.dict]";
inline constexpr char16_t kDictTitle[] = u"Import Quorvex Dictionary File";
inline constexpr char16_t kDictDefaultName[] = u"*.dict";
inline constexpr char16_t kDictDirVariable[] = u"_QUORVEX_DICT_DIR";
inline constexpr char16_t kDictInvalid[] = u"ERROR: Unable to load %s.\n\nThe file is invalid.";

}  // namespace ftmText

namespace ftmText {

// The match-type clean-up.
inline constexpr char16_t kCleanSelectSql[] = u"SELECT %s FROM %s WHERE %s LIKE '%%,11-12,%%' AND %s = %d;";
// Each %% becomes a single % in the finished SQL, so the text must go through the formatter once
// before it is run. The patterns then read '2%-35%', '%33%' and '%17%'; the first matches a value
// such as "20-35". Six strings are needed: the selected column, the table, the tested column three
// times, and the column compared with 3. The brackets keep that last condition valid for all three
// patterns, because AND binds tighter than OR.
inline constexpr char16_t kCleanSelectLinesSql[] =
    u"SELECT %s FROM %s WHERE (%s LIKE '2%%-35%%' OR %s LIKE '%%33%%' OR %s LIKE '%%17%%') AND %s = 3;";
// Takes seven arguments: table, column to set, new value, a column with its integer, and a column
// with its old text. The fifth is the integer. Comparing the old text limits the update to rows
// that still hold it. The two values stand between single quotes, so an apostrophe inside one has
// to be doubled.
inline constexpr char16_t kCleanUpdateSql[] = u"UPDATE %s SET %s = '%s' WHERE %s = %d AND %s = '%s';";
inline constexpr char16_t kMatchTypesColumn[] = u"Match_Types";
inline constexpr char16_t kTypeColumn[] = u"Type";
inline constexpr char16_t kCleanDone[] = u"Quorvex: Cleaned 'Match_Types' for all tables in the current database.";

}  // namespace ftmText

namespace ftmText {

// Importing and exporting dictionary files.
inline constexpr char16_t kImportTitle[] = u"Import Quorvex Dictionary Files";
inline constexpr char16_t kImportListTitle[] = u"Dictionary Files";
// Just a pattern, unlike kDictFilter, which adds a description after a comma.
inline constexpr char16_t kImportFilter[] = u"*.dict";
inline constexpr char16_t kImported[] = u"Successfully imported %d Dictionary Files.";
inline constexpr char16_t kExportDictTitle[] = u"Export as Feature Dictionary";
// Written without a dot, so code that joins it to a file name by hand has to add one.
inline constexpr char16_t kExportDictExtension[] = u"DICT";
inline constexpr char16_t kExportDictRetry[] =
    u"WARNING: The dictionary file could not be saved:\n\n'%s'\n\nCheck that the file is write enabled and you have "
    u"the appropriate file permissions in this directory.\n\nClick 'OK' when you are ready to retry, or 'Cancel' to "
    u"abort saving.";

}  // namespace ftmText

namespace ftmText {

// The HTML export through the Dictasheet tool.
inline constexpr char16_t kHtmlOutDirVariable[] = u"_QUORVEX_HTMLEXPORT_OUTDIR";
inline constexpr char16_t kHtmlToolVariable[] = u"_QUORVEX_HTMLEXPORT_EXEFILE";
// The first string is the path at which the tool was looked for. The second ends the message on a
// line of its own and has room for a contact address such as kMakerAddress.
inline constexpr char16_t kHtmlToolMissing[] =
    u"ERROR: The HTML Exporting tool is not installed on this machine at:\n '%s'.\n\nThe HTML exporter is a tool that "
    u"requires installing separately to Quorvex. Contact Norlith Software for more information:\n\n%s";
inline constexpr char16_t kMakerAddress[] = u"https://www.norlith.example";
inline constexpr char16_t kHtmlFilter[] = u"*.html, Web Page [*.html]";
inline constexpr char16_t kHtmlTitle[] = u"Export Feature Table to HTML";
inline constexpr char16_t kHtmlDefaultName[] = u"*.html";
inline constexpr char16_t kHtmlWorkFolder[] = u"Dictasheets";
inline constexpr char16_t kHtmlOutputWord[] = u"HTML Output";
// Takes a word for the kind of file, then its path. With kHtmlOutputWord the first line reads
// "ERROR: Couldn't open HTML Output file:".
inline constexpr char16_t kHtmlOpenFailed[] = u"ERROR: Couldn't open %s file:\n '%s'";
// The version and table lines below separate their values with commas and have no quoting, so a
// comma inside a value would read as the start of the next one.
inline constexpr char16_t kHtmlCommaInPath[] =
    u"ERROR: The export file '%s' cannot be named in the HTML control file: its path holds a ','.";
// Takes six integers, two versions of three parts each. The second and third part are padded to
// two digits: 1, 2, 3, 4, 5 and 6 give "1.02.03, 4.05.06".
inline constexpr char kHtmlVersionLine[] = "%d.%02d.%02d, %d.%02d.%02d";
// Seven values without blanks between them, of which the sixth is an integer and the others are
// char strings. An empty string still leaves its comma, so the later values keep their places.
inline constexpr char kHtmlTableLine[] = "%s,%s,%s,%s,%s,%d,%s";
inline constexpr char kHtmlImages[] = "img=noimages";
inline constexpr char kHtmlOut[] = "out=%s";
inline constexpr char kHtmlEmbedCss[] = "css=embed";
// The field numbers of the delimited export the tool reads, in column order: name, level,
// colour, colour (RGB), weight, line style, text size, font, line spacing, cell, text style,
// dimension style, key-in, feature type, line-style scale.
inline constexpr int kHtmlFields[] = {2, 4, 5, 33, 6, 7, 9, 12, 14, 15, 8, 20, 27, 18, 42};
inline constexpr char16_t kHtmlDirTitle[] = u"HTML Export Directory";
inline constexpr char16_t kMergeTitle[] = u"Merge CSS?";
inline constexpr char16_t kMergeQuestion[] =
    u"Do you wish to merge the Cascading Style Sheet (CSS) into the HTML File?\n\nThe advantage of merging the CSS into "
    u"the file is that it means the HTML file is standalone and transportable. The disadvantage is that the style "
    u"cannot easily be edited to customise company logos, fonts, etc.";
// This answer and the next are the two choices to kMergeQuestion; this one leaves the style sheet
// easy to edit, the next gives a single file that can be passed on.
inline constexpr char16_t kMergeSeparate[] = u"Keep the CSS file separate from the output HTML File";
inline constexpr char16_t kMergeInto[] = u"Merge the CSS file into the output HTML File";
// The editor's HTML pages of the loaded tables.
inline constexpr char16_t kHtmlExportChangesFirst[] =
    u"One of the active Feature Tables has been modified. Do you wish to export the changes to the database prior to "
    u"generating the report?";

}  // namespace ftmText

namespace ftmText {

// Downloading dictionaries, the explorer.
inline constexpr char16_t kDownloadVariable[] = u"_QUORVEX_DOWNLOAD_DICT_FILE";
inline constexpr char16_t kDownloadNote[] =
    u"Note: Quorvex will now download the latest dictionary files as a separate process.\n\nPlease wait until this "
    u"command has completed before selecting the desired feature tables.";
inline constexpr char16_t kUntitledTable[] = u"Untitled";
// The Windows Explorer switch for a window with the folder tree. The folder follows the comma
// directly, so C:\Dicts gives "/E,C:\Dicts".
inline constexpr char kExplorerArgument[] = "/E,%s";

}  // namespace ftmText

namespace ftmText {

// The version question of a write-back.
inline constexpr char16_t kVersionSame[] =
    u"WARNING: You have chosen to keep the Version number the same as the last saved Version. Are you sure you want "
    u"to continue?";
// For a number below the last saved one; an equal number has its own text in kVersionSame, so the
// comparison has to tell the two cases apart.
inline constexpr char16_t kVersionSmaller[] =
    u"WARNING: You have chosen a Version number that is smaller than the last saved Version. Are you sure you want "
    u"to continue?";

}  // namespace ftmText

namespace ftmText {

// The editor's lock files of native tables.
inline constexpr char16_t kTableLockedTitle[] = u"Feature Table Locked";
// Announces that the editor opens read-only, so it fits a failed lock and not a failed unlock,
// which has its own text in kTableUnlockFailed.
inline constexpr char16_t kTableLocked[] =
    u"WARNING: Could not get an exclusive lock for table '%s'.\n\nThis probably means another user is currently "
    u"editing the table. The Feature Table Editor will now open in read-only mode.";
inline constexpr char16_t kTableLockedToggle[] = u"Do not show this message in the future.";
inline constexpr char16_t kTableUnlockFailed[] =
    u"WARNING: Could not remove the exclusive lock on table '%s'.\n\nThis probably means another user is currently "
    u"editing the table.";
// The editor's menu entry of the selected table's ZUREZU mark.
inline constexpr char16_t kZurezuMenuEntry[] = u"~ZUREZU Status";
// The type names of item type properties (the Item Type Properties box).
inline constexpr char16_t kPropertyArray[] = u"Array";
inline constexpr char16_t kPropertyBoolean[] = u"Boolean";
inline constexpr char16_t kPropertyDate[] = u"Date";
inline constexpr char16_t kPropertyDouble[] = u"Double";
inline constexpr char16_t kPropertyInteger[] = u"Integer";
inline constexpr char16_t kPropertyPoint[] = u"Point";
inline constexpr char16_t kPropertyString[] = u"String";
inline constexpr char16_t kPropertyStructure[] = u"Structure";
inline constexpr char16_t kPropertyUnknown[] = u"Unknown";
// The editor's filter history in the login's cache folder.
inline constexpr char16_t kFilterHistoryName[] = u"FTE_StringFilter_History";
// Holds no dot, so a path built by hand from the name above and this extension must put one
// between them.
inline constexpr char16_t kFilterHistoryExtension[] = u"txt";

// The list-box editor's text box.
inline constexpr char16_t kListEditorPrompt[] = u"String";

// The option items: the current size or scale added to an allowed list that leaves it out.
inline constexpr char16_t kTextSizeNotInRange[] =
    u"The current text size (%.3lf) is not contained in the text size range you have entered. It will now be "
    u"automatically added.";
// Takes a double and shows three decimals, so 2.5 appears as 2.500 and 0.0004 as 0.000. The shown
// number is rounded and must not be read back as the size.
inline constexpr char16_t kDimTextSizeNotInRange[] =
    u"The current dimension text size (%.3lf) is not contained in the text size range you have entered. It will now "
    u"be automatically added.";
inline constexpr char16_t kCellScaleNotInRange[] =
    u"The current cell scale (%.3lf) is not contained in the scale range you have entered. It will now be "
    u"automatically added.";

// A graphic cell placed relative to its level: the level mode is kept after the warning.
inline constexpr char16_t kRelativeCellLevels[] =
    u"WARNING: In MicroStation v8 and above it is not recommended that graphic cells are placed 'relative'; as some "
    u"components may be placed on levels that don't exist.";

// The feature list's balloon.
inline constexpr char16_t kBalloonFullPath[] = u"Full Path";
inline constexpr char16_t kBalloonDescription[] = u"Description";
// Goes between a label and its value, so kBalloonDescription followed by it gives "Description: ".
// The labels themselves therefore carry no colon.
inline constexpr char16_t kBalloonSeparator[] = u": ";

// The data format of rows dragged from the feature list.
inline constexpr char kListDragFormat[] = "Quorvex FTE Listbox";

}  // namespace ftmText
