// serverMessages: the texts the standards, disciplines and server area shows or logs, one table,
// so that code and tests name a text once. Formats are wide printf formats.
#pragma once

#include "MicroStation/Common/productTexts.h"
#include "host/text/HostTypes.h"

namespace serverMessages {
// Holds the wording of dialogs, prompts and log lines, and the text of the generated client
// configuration file, as inline constants that every including source shares. Placeholders are
// filled by position, so their number, order and kind are a contract with the callers: a reworded
// text that swaps two of them needs its callers changed too. Texts that begin with "%d) " fit
// serverLog_step, which supplies that first number from its counter; texts without it need another
// route. Some short words are made to fill a %s of a longer text. The tables at the end are data
// to be walked, with their placeholders tied to an index or a value kind.
inline constexpr char16_t kDisciplineNotAllowed[] =
    u"ERROR: The discipline '%s' is not available for the current user.\n\nThe allowed "
    u"disciplines are: '%s'";
// Takes the kind of file and then its path. With kDisciplineWord and 'C:\a.cfg' it opens "WARNING:
// Error parsing Discipline file:" and shows the path on the next line.
inline constexpr char16_t kDisciplineConfigError[] =
    u"WARNING: Error parsing %s file:\n '%s'\n\nPlease check the syntax of the file to ensure "
    u"that there are no formatting errors.\n\nUsing default settings.";
inline constexpr char16_t kDisciplineWord[] = u"Discipline";
inline constexpr char16_t kDisciplineTitle[] = u"Quorvex Discipline";
// Ends in a yes/no question, so it needs a dialog that can return a refusal. The only argument is
// the discipline's name.
inline constexpr char16_t kDisciplineConfigCreate[] =
    u"WARNING: The discipline '%s' does not have a configuration file to load.\n\nAs of v8.1, "
    u"Quorvex can automatically load a configuration file specific for each discipline. This "
    u"allows the user to load different discipline-specific settings without having to switch "
    u"workspaces.\n\nDo you wish to automatically create one now?";
inline constexpr char16_t kDoNotShowAgain[] = u"Do not show me again.";
inline constexpr char16_t kNoDiscipline[] = u"[No Discipline]";
inline constexpr char16_t kBuildSection[] = u"Quorvex Build Disciplines";
// Through serverLog_step the caller passes just the two names. With the counter at 3, locked
// 'Civil' and active 'Plant', the line reads "3) Build discipline ListModel with locked
// discipline: 'Civil', active: 'Plant'" and the counter becomes 4.
inline constexpr char16_t kBuildStart[] = u"%d) Build discipline ListModel with locked discipline: '%s', active: '%s'";
// Unlike its neighbours this one has no leading number: both placeholders are strings, the names
// of the two configuration variables. Through serverLog_step the integer counter would land in the
// first %s and be read as a pointer.
inline constexpr char16_t kBuildBothDisabled[] =
    u"Both disciplines and databases have been disabled in the active "
    u"configuration. At least one of the following variables should be set to '1':\n%s\n%s\n\n"
    u"Please check your global configuration file and restart MicroStion.";
inline constexpr char16_t kBuildNative[] = u"%d) Native disciplines are enabled with search path: '%s'";
inline constexpr char16_t kBuildCreated[] = u"%d) ListModel created successfully.";
// The list of allowed disciplines has to be joined into one text beforehand, as there is a single
// %s for all of them.
inline constexpr char16_t kBuildLocking[] = u"%d) Locking enabled, deleting disciplines that aren't in list: '%s'.";
// Takes two integers, the step and then the row count: at step 5 with 12 rows it reads "5)
// Discipline ListModel row count: 12".
inline constexpr char16_t kBuildNativeCount[] = u"%d) Discipline ListModel row count: %d";
// After the step number come the name and then the row. Swapping them would make the row number be
// read as a string pointer. The row is shown as passed, so the caller decides whether counting
// starts at 0 or 1.
inline constexpr char16_t kBuildFoundActive[] = u"%d) Found active discipline '%s' at row %d.";
inline constexpr char16_t kBuildDsnSearch[] = u"%d) Searching for File DSNs in path: '%s'.";
inline constexpr char16_t kBuildDsnFailed[] = u"%d) File DSNs search failed for path: '%s'.";
inline constexpr char16_t kBuildDsnLocking[] = u"%d) Deleting File DSNs that don't match locked discipline: '%s'.";
inline constexpr char16_t kBuildDsnCount[] = u"%d) FileDSN ListModel row count:%d";
// Same arguments as kBuildFoundActive, step, name and row, but reports that the row is given the
// database type.
inline constexpr char16_t kBuildDsnActive[] = u"%d) setting active discipline '%s' at row %d to DB type.";
inline constexpr char16_t kBuildCombined[] = u"%d) Combined ListModel row count:%d";
inline constexpr char16_t kStorageNative[] = u"Native";
inline constexpr char16_t kStorageDatabase[] = u"Database";
// Takes the kind of folder and then its full location; the first is a word within the sentence,
// the second stands in quotes on its own line.
inline constexpr char16_t kFolderCreateFailed[] =
    u"ERROR: Couldn't create %s folder at location:\n '%s'\n\nPlease check "
    u"that you have the necessary privileges to create folders in this location.";
// The %s takes the standard's name and must be filled before the $(...) variable is expanded. For
// 'Acme' the first step gives "$(QUORVEX_SERVER_DIR)\Standards\Acme\Disciplines\". The closing
// backslash lets a discipline's name be appended directly; the missing one after the variable
// means its value must end in a separator.
inline constexpr char16_t kDefaultDisciplinesDir[] = u"$(QUORVEX_SERVER_DIR)\\Standards\\%s\\Disciplines\\";
// The limit of 25 characters is only wording here and is written twice in the text, so a changed
// limit has to be changed in both places.
inline constexpr char16_t kImportTableMissing[] =
    u"ERROR: Couldn't import Feature Table '%s'. The table could not be found in the database.\n\n"
    u"Check that the table name is under 25 characters, and modify the table name to be shorter "
    u"if it is over 25 characters.";
inline constexpr char16_t kImportTableFailed[] = u"ERROR: Couldn't import Feature Table '%s'";
// The Id is a %s although the Id column is an integer one: a caller holding a number must turn it
// into text first. The message also promises that nothing was loaded, so it fits only an import
// that drops the rows it had already read.
inline constexpr char16_t kImportRowRefused[] =
    u"ERROR: Couldn't import Feature Table '%s': the row with Id %s could not be read. The table "
    u"was not loaded, so that it cannot be written back without its other rows.";
inline constexpr char16_t kImportTableProgress[] = u"Importing Feature Table '%s'";
// Takes the table and then the whole SQL statement. The statement goes in as an argument, so a '%'
// inside it is printed as it is and not read as a placeholder.
inline constexpr char16_t kCreateTableFailed[] = u"ERROR: Couldn't create table '%s' using SQL:\n'%s'";
// The column comes first and the table second, the reverse of kCreateTableFailed, which starts
// with the table.
inline constexpr char16_t kInsertColumnFailed[] = u"ERROR: Couldn't insert column %s into table '%s'";
inline constexpr char16_t kUpdateInfoFailed[] = u"ERROR: Couldn't update Info table '%s'";
// Tells the user that the stored table is unchanged, so it is right only after a failure that
// leaves or restores the old table. A write that stops halfway needs a different text.
inline constexpr char16_t kWriteTableFailed[] =
    u"ERROR: Couldn't write Feature Table '%s'. The table in the database is "
    u"left as it was.";
inline constexpr char16_t kBackupCreated[] =
    u"A backup dictionary file has been created in:\n\n '%s'.\n\nThis file can be "
    u"imported using the Feature Table Editor's 'Import' command.";
inline constexpr char16_t kActionExport[] = u"Export";
inline constexpr char16_t kInfoTableNotFound[] = u"[Information Table not found]";
inline constexpr char16_t kDropTableFailed[] = u"ERROR: Couldn't drop table '%s'";
inline constexpr char16_t kZurezuTrue[] = u"ZUREZU=True";
inline constexpr char16_t kZurezuFalse[] = u"ZUREZU=False";
inline constexpr char16_t kSyncAttachFailed[] = u"WARNING: Could not attach to database '%s'";
inline constexpr char16_t kSyncDescribeFailed[] = u"ERROR: Could not describe database table '%s'";
// In an ODBC connection string a value can be wrapped in braces, and a '}' then ends it, so a path
// holding one would be cut short there. The text names both grounds for refusal, and a further
// ground would have to be added to it.
inline constexpr char16_t kSyncBadPath[] =
    u"ERROR: The File DSN path '%s' cannot be used: it holds '}' or a control character.";
// Used for a count of exactly one and takes no argument. kSyncMany takes the count and also reads
// correctly for zero: "0 feature tables were successfully synchronised."
inline constexpr char16_t kSyncOne[] = u"One feature table was successfully synchronised.";
inline constexpr char16_t kSyncMany[] = u"%d feature tables were successfully synchronised.";

// Standards.
inline constexpr char16_t kStandardExists[] =
    u"ERROR: Couldn't create a new Standard:\n '%s'\n\nA standard with this name already exists.";
// Ends in "Retry?", so it belongs in a dialog that answers yes or no, unlike kConfigMkdirRetry,
// which names 'OK' and 'Cancel' in its wording. Text and buttons have to be changed together.
inline constexpr char16_t kStandardMkdirRetry[] =
    u"ERROR: Couldn't create Standards directory:\n '%s'\n\nYou may not have the required file "
    u"privileges.\nRetry?";
inline constexpr char16_t kStandardPromptTitle[] = u"Quorvex Standard";
inline constexpr char16_t kStandardPrompt[] =
    u"Enter a name for the new CAD standard.\n\nThis could be one of:\n * the name of your "
    u"company or organisation\n * the name of the standard you will use, such as 'National CAD "
    u"Standard'\n * the name of the company whose standard you will follow.";
inline constexpr char16_t kStandardPromptLabel[] = u"Standard Name:";
// The position is printed as given. For 'A/B' the slash is character 2 when counting from 1, so a
// zero-based index has to be raised by one if users are to count that way.
inline constexpr char16_t kStandardInvalidChar[] =
    u"Invalid standard name: '%s' at character %d.\n\nPlease ensure the standard name consists "
    u"only of letters, numbers, spaces or punctuation.";
inline constexpr char16_t kStandardInvalid[] = u"Invalid standard name: '%s'";
// This reason and the next one leave out the name that was refused; kStandardInvalid is the text
// that carries it.
inline constexpr char16_t kStandardNeedsLetter[] =
    u"Please ensure the standard name consists of at least one letter or number.";
inline constexpr char16_t kStandardEndsInDot[] = u"Please ensure the standard name does not end in a '.' character.";
inline constexpr char16_t kStandardsListTitle[] = u"CAD Standards";
inline constexpr char16_t kStandardsButtonNew[] = u"New";
inline constexpr char16_t kStandardsButtonRename[] = u"Rename";
inline constexpr char16_t kStandardsButtonDelete[] = u"Delete";
inline constexpr char16_t kStandardsNone[] =
    u"No CAD Standards have been defined.\n\nDo you wish to create a new standard now?";
// Takes the name and the number of files. It ends as a statement, so a caller that wants an answer
// has to add kContinueQuestion; the delete texts of the disciplines further down hold their own
// question.
inline constexpr char16_t kStandardDeleteConfirm[] =
    u"WARNING: This will delete the Standard named '%s' and all Disciplines, Feature Tables, "
    u"Reports and Messages associated with this standard (a total of %d files).";
inline constexpr char16_t kContinueQuestion[] = u"Do you wish to continue?";
inline constexpr char16_t kStandardRenameExists[] =
    u"WARNING: Couldn't rename Standard to:\n '%s'\n\nA standard with this name already exists.";
// Takes the old folder first and the new one second. An open folder is named as a likely cause
// because Windows refuses to rename a directory that another program holds open.
inline constexpr char16_t kStandardRenameRetry[] =
    u"ERROR: Couldn't rename Standards directory:\n '%s'\nto:\n '%s'\n\nYou may not have the "
    u"required file privileges, or the folder may be open in another application (e.g. Windows "
    u"Explorer).\nRetry?";
// Takes the locked standard's name and then the search path in which it was not found. It asks
// nothing: the user is sent to another workspace or to the configuration file.
inline constexpr char16_t kStandardLocked[] =
    u"WARNING: The current workspace has been locked into the Standard named '%s'.\n\nThis "
    u"Standard is not defined in the current Standards path:\n '%s'.\n\nMake sure you have "
    u"opened the correct workspace for Quorvex.\n\nIf you wish to define a new standard, then you "
    u"will need to disable the locked Standard name in the relevant configuration file before "
    u"logging in to Quorvex.";
inline constexpr char16_t kStandardsSetupTitle[] = u"Quorvex Standards";
// Names three routes, a new standard, the example and an import. The import is split by version
// into two labels, so four choices follow: new, demo, v8.0 or earlier, and v8.1 or later.
inline constexpr char16_t kStandardsSetupQuestion[] =
    u"No CAD Standards have been defined.\n\nDo you wish to create a new empty standard, trial the "
    u"software with the Quorvex example Standard, or import an existing Quorvex standard?";
inline constexpr char16_t kStandardsSetupNew[] = u"Create a new Quorvex Standard";
inline constexpr char16_t kStandardsSetupDemo[] = u"Import the Quorvex Demo dataset";
inline constexpr char16_t kStandardsSetupOld[] = u"Import an existing Standard from Quorvex v8.0 or earlier";
inline constexpr char16_t kStandardsSetupNewer[] = u"Import an existing Standard from Quorvex v8.1 or later";
// Tells the user that 'Cancel' means setting this up later, so a cancelled prompt should leave the
// new standard in place without a discipline and not undo its creation.
inline constexpr char16_t kFirstDisciplinePrompt[] =
    u"Enter a name for the first new Discipline within the standard.\n\nA discipline is usually a "
    u"sub-category within your standards, such as 'Plant', 'Roadways', 'Civil', 'P&ID', "
    u"'Transmission Lines', etc. You can have multiple Disciplines within a standard, or you may "
    u"wish to just have one.\n\nIn previous versions of Quorvex, this might have been the name of "
    u"the File DSN connection to your Standards database.\n\nHit 'Cancel' if you want to set this "
    u"up later.";
// The discipline counterpart of kStandardsSetupQuestion, with the same four kinds of choice in the
// labels after it. This one needs the standard's name as its argument.
inline constexpr char16_t kFirstDisciplineQuestion[] =
    u"No disciplines for standard '%s' have been defined.\n\nDo you wish to create a new empty "
    u"discipline, trial the software with the Quorvex example discipline, or import an existing "
    u"Quorvex discipline?";
inline constexpr char16_t kFirstDisciplineNew[] = u"Create a new Quorvex discipline";
inline constexpr char16_t kFirstDisciplineDemo[] = u"Import the Quorvex Demo discipline";
inline constexpr char16_t kFirstDisciplineOld[] = u"Import an existing discipline from Quorvex v8.0 or earlier";
inline constexpr char16_t kFirstDisciplineNewer[] = u"Import an existing discipline from Quorvex v8.1 or later";
inline constexpr char16_t kFirstDisciplineFolderTitle[] = u"Select existing discipline folder to import into '%s'";
// A relative folder, to be put behind an installation directory that ends in a separator. Its
// third part is the same name as kSampleStandard, and kSampleDiscipline can follow the closing
// backslash directly, so renaming the sample standard means changing both this path and that
// constant.
inline constexpr char16_t kDemoDisciplinesFolder[] = u"Samples\\Standards\\Norlith Software\\Disciplines\\";
// Asks for the parent of the folder with the dictionary files: for D:\Civil\Tables\a.DICT the
// right choice is D:\Civil, not D:\Civil\Tables.
inline constexpr char16_t kImportFolderPrompt[] =
    u"Choose the directory containing the discipline to import. This should be the parent "
    u"directory of the folder containing the *.DICT files.";
// Takes the source and then the destination, the same order as kImportInsideDestination. Importing
// a folder from inside its own destination would have the copy read from the tree it is writing
// to.
inline constexpr char16_t kImportFolderInside[] =
    u"ERROR: Cannot import Discipline from:\n '%s'\ninto destination:\n '%s'\n\nThe source path "
    u"cannot be a subset of the destination path.";
inline constexpr char16_t kImportAccessLabel[] = u"Access Database";
// Two patterns joined by ';' in one text. It carries no descriptions, unlike kAccessPickerFilter,
// whose parts are separated by commas.
inline constexpr char16_t kImportAccessFilter[] = u"*.accdb;*.mdb";
inline constexpr char16_t kImportConvertDsn[] = u"Convert the imported File DSNs to Native File format?";
inline constexpr char16_t kImportConvertAccess[] = u"Convert the imported Access Databases to Native File format?";
// The argument is the folder that was searched, so the variables in it should be expanded first
// for the user to be able to check it.
inline constexpr char16_t kSampleMissing[] =
    u"Quorvex could not locate the sample dataset in location:\n '%s'\n\nCheck that Quorvex has been "
    u"correctly installed.";
inline constexpr char16_t kSampleTitle[] = u"Quorvex Example Dataset";
inline constexpr char16_t kSampleImported[] = u"The example dataset has been successfully imported.";
inline constexpr char16_t kSampleOpenToggle[] = u"Open the example design file";
inline constexpr char16_t kSampleStandard[] = u"Norlith Software";
inline constexpr char16_t kSampleDiscipline[] = u"Quorvex Demo";

// The client/server configuration and the server version.
inline constexpr char16_t kConfigRestartProduct[] =
    u"Quorvex has been updated.\n\nThe new version will load the next time MicroStation is "
    u"started.";
inline constexpr char16_t kConfigRestartHost[] =
    u"The changes to Quorvex will not take effect until MicroStation is restarted.";
// Takes six arguments: the wanted state, the present state, the level's number, the level's name,
// the variable and its value. Switching off a toggle set at level 4 gives "cannot be permanently
// turned Off, as it is currently set to On at level 4 (User)" and ends with the variable and "=
// 1". kConfigOn and kConfigOff fit the first two places, while the last one needs the integer.
inline constexpr char16_t kConfigCheckClientLocked[] =
    u"WARNING: The 'Automatically Update Local' toggle cannot be permanently turned %s, as it is "
    u"currently set to %s at level %d (%s) in one of your configuration files.\n\nTo make this "
    u"change permanent (i.e. persist after restarting MicroStation), you will need to revisit "
    u"your configuration and see where the variable '%s = %d' is being set.";
inline constexpr char16_t kConfigOn[] = u"On";
inline constexpr char16_t kConfigOff[] = u"Off";
// 'OK' repeats the attempt and 'Cancel' gives up. The words name the buttons, so the dialog that
// shows this text must have exactly these two; the same holds for the two write failures after it.
inline constexpr char16_t kConfigMkdirRetry[] =
    u"WARNING: Could not create local directory:\n '%s'\n\nCheck that you have correct "
    u"permissions and that no other application has this directory locked.\n\nPress 'OK' to try "
    u"again, or 'Cancel' to abort.";
inline constexpr char16_t kConfigLocalWriteRetry[] =
    u"Warning: couldn't write to local config file:\n'%s'\n\nMake sure this file is not open in "
    u"any other application and the user has write privileges to this directory.\n\nSelect 'OK' "
    u"to try again or 'Cancel' to abort.";
inline constexpr char16_t kConfigServerWriteRetry[] =
    u"Warning: couldn't write to the server global configuration file:\n'%s'\n\nMake sure this "
    u"file is not open in any other application and the user has write privileges to this "
    u"directory.\n\nSelect 'OK' to try again or 'Cancel' to abort.";
// The client configuration is a file of one definition per line. A value with a line break would
// end its definition early and the rest would be read as a line of its own, so the value is
// refused and shown.
inline constexpr char16_t kConfigLineBreak[] =
    u"WARNING: The client configuration cannot be written: the value '%s' holds a line break.";
// A pointer to the shared product text and not an array of its own: sizeof gives the size of a
// pointer here, and the wording is changed in productTexts.
inline constexpr WCharCP kConfigBanner = productTexts::kVersionText;
inline constexpr char16_t kConfigNoClient[] =
    u"Quorvex client has not been configured for this installation of MicroStation.\nDo it now?";
inline constexpr char16_t kConfigClientLine[] = u"%d) *** %s = %s";
inline constexpr char16_t kConfigNoReconfiguration[] = u"%d) *** No reconfiguration required";
// Takes the directory the user gave and then the full path of the file whose absence proved it
// wrong. Passing the directory twice would hide which file was looked for.
inline constexpr char16_t kConfigServerPathWrong[] =
    u"The 'Quorvex Server Path' is incorrect. Quorvex Server is not installed in this directory:\n\n '%s'\n\n"
    u"Note: You will get this error message if the file:\n'%s'\ncan not be found.";
// Holds the same file name as kSetupAppFile, so a renamed application file has to be changed in
// both constants.
inline constexpr char16_t kConfigServerApplication[] = u"Quorvex.ma";
// Written with forward slashes, while kSetupClientFolder spells the same folders with backslashes.
// Windows accepts both, but a plain text comparison of the two paths fails until the separators
// are made alike.
inline constexpr char16_t kConfigDefaultClientDir[] = u"$(APPDATA)/Norlith Software/Quorvex Client/";
// Filled in two stages. With "C:\Q\" and QUORVEX_CURRENT_PLATFORM, printf gives
// "C:\Q\Config\$(QUORVEX_CURRENT_PLATFORM).cfg", and only then is the variable expanded. The first
// argument must end in a separator, and the second is a variable's name, not its value.
inline constexpr char16_t kConfigClientFilePattern[] = u"%sConfig\\$(%s).cfg";
// The result of the pattern above with both parts left as variables. It has no placeholder and
// needs only the expansion.
inline constexpr char16_t kConfigClientFileDefault[] = u"$(QUORVEX_CLIENT_DIR)Config\\$(QUORVEX_CURRENT_PLATFORM).cfg";
// Takes the step, the configuration file and the template. kAdminMissingWarning shows the same two
// paths in the same order but has no step number, so the argument lists differ by one.
inline constexpr char16_t kAdminNeither[] =
    u"%d) WARNING: Could not find either config file '%s' nor template config file '%s'";
inline constexpr char16_t kAdminMissingWarning[] =
    u"WARNING: Could not locate administration file:\n '%s'\nor template file:\n '%s'\n\nUsing "
    u"default settings.";
inline constexpr char16_t kAdminFoundTemplate[] = u"%d) Found template config file '%s'";
inline constexpr char16_t kAdminFound[] = u"%d) Found config file '%s'";
// Two integers come before the path: the step and then the error code. At step 6 with error 3 the
// line begins "6) WARNING: Error 3 processing config file:". Mixed-up numbers would still print
// without any sign of the mistake.
inline constexpr char16_t kAdminProcessError[] = u"%d) WARNING: Error %d processing config file: %s";
inline constexpr char16_t kAdminNoVersionFile[] = u"%d) Could not find version config file '%s'";
inline constexpr char16_t kAdminFoundVersion[] = u"%d) Found version config file '%s'";
inline constexpr char16_t kAdminVersionError[] = u"%d) WARNING: Error %d processing version config file: %s";
// The version is a text here, as in the other version lines of this group; kAdminVersionUnset
// covers the case without one, so an empty text need not be printed.
inline constexpr char16_t kAdminVersionSet[] = u"%d) Version currently set to: %s";
inline constexpr char16_t kAdminVersionUnset[] = u"%d) WARNING: Version is not currently set.";
inline constexpr char16_t kAdminParseWarning[] =
    u"WARNING: Error parsing administration file:\n '%s'\n\nPlease check the syntax of the file "
    u"to ensure there are no formatting errors.\n\nUsing default settings.";
// The bare name, for looking the variable up or defining it; inside a path it would have to be
// wrapped in $(...). The client configuration table below spells the same name in one of its
// definitions, and the two must stay equal.
inline constexpr char16_t kServerVersionVariable[] = u"_QUORVEX_SERVER_VERSION";
inline constexpr char16_t kLogUpdateServerSection[] = u"Update Server Version";
// The lines from here on carry no step number and begin with string arguments, so they do not fit
// serverLog_step, which passes its integer counter first.
inline constexpr char16_t kLogServerVersions[] = u"Current Server version = '%s', new server ver = '%s'";
inline constexpr char16_t kLogFoundConfig[] = u"Found config file at '%s'";
inline constexpr char16_t kLogConfigUpdated[] = u"Config file '%s' update to %s successful";
// Takes the version first and the file second, while kLogConfigUpdated takes the file first. Both
// are strings, so a wrong order compiles and prints a misleading line.
inline constexpr char16_t kLogConfigUpdateFailed[] = u"Config file update to %s failed: could not rewrite file: '%s'.";
inline constexpr char16_t kLogExternalUpdated[] = u"External Config file '%s' update to %s successful.";
// Keeps the order of its success line, file and then version, unlike kLogConfigUpdateFailed and
// the failure lines of the project, user, site and other files.
inline constexpr char16_t kLogExternalUpdateFailed[] = u"External Config file '%s' update to %s failed.";
// Takes the level as a number only; the texts of the locked-variable dialog take a file or the
// level's name instead.
inline constexpr char16_t kLogServerVersionLevel[] = u"Server version variable detected at level %d.";
inline constexpr char16_t kLogServerManualUpgrade[] = u"User has to upgrade Server version %s manually";
inline constexpr char16_t kLockedTitle[] = u"Configuration File Options";
// Takes the variable and then the configuration file. The project, user and site questions share
// this argument list, so they can be chosen by level without changing the call; kLockedOther
// cannot join them.
inline constexpr char16_t kLockedProject[] =
    u"WARNING: The configuration variable '%s' is currently set at the Project level in the "
    u"project configuration file:\n\n '%s'\n\nThe variable will need to be set in order to work "
    u"in this workspace project. What do you wish to do?";
inline constexpr char16_t kLockedUser[] =
    u"WARNING: The configuration variable '%s' is currently set at the User level in "
    u"configuration file:\n\n '%s'\n\nThe variable will need to be set in order to work for this "
    u"workspace user. What do you wish to do?";
inline constexpr char16_t kLockedSite[] =
    u"WARNING: The configuration variable '%s' is currently set at the Site/Standards level in "
    u"configuration file:\n\n '%s'\n\nThe variable will need to be set in order to work. What do "
    u"you wish to do?";
// Takes four arguments, with the level's name given twice: variable, level, file, level. The
// argument list of the project, user and site questions would leave the last two placeholders
// without values.
inline constexpr char16_t kLockedOther[] =
    u"WARNING: The configuration variable '%s' appears to be set at the %s level in the "
    u"configuration file:\n\n '%s'\n\nThe variable will need to be set at the %s level in order to "
    u"work in this workspace. What do you wish to do?";
// Each kind of file has an update label and an edit label, and kLockedExplorer names no kind and
// so fits all of them. The pair shown has to match the question above it, as the labels say PCF,
// UCF or site file.
inline constexpr char16_t kLockedUpdateProject[] = u"Automatically update the above PCF file";
inline constexpr char16_t kLockedEditProject[] = u"Open the PCF file above in my text editor to allow manual editing";
inline constexpr char16_t kLockedUpdateUser[] = u"Automatically update the above UCF file";
inline constexpr char16_t kLockedEditUser[] = u"Open the UCF file above in my text editor to allow manual editing";
inline constexpr char16_t kLockedUpdateSite[] = u"Automatically update the site configuration file above";
inline constexpr char16_t kLockedEditSite[] = u"Open the site file above in my text editor";
inline constexpr char16_t kLockedUpdateOther[] = u"Automatically update the configuration file above";
inline constexpr char16_t kLockedEditOther[] = u"Open the file above in my text editor";
inline constexpr char16_t kLockedExplorer[] = u"Open Windows Explorer and let me find the correct file myself";
// The %s is the name of the variable to set. The $(_USTN_PROJECTDATA) after it is an example the
// user should type as it stands, so this text must not go through variable expansion before it is
// shown.
inline constexpr char16_t kLockedNote[] =
    u"NOTE: To automatically update an external configuration file with the current Quorvex "
    u"version, set the variable:\n\n %s = $(_USTN_PROJECTDATA)externalConfigFile.cfg\n\nWhere "
    u"'externalConfigFile.cfg' is the name of the configuration file that you put the variable "
    u"into.";
// The success lines take the file and then the version; the matching failure lines below take the
// version and then the file. Choosing between them by result therefore means swapping the
// arguments as well.
inline constexpr char16_t kLogProjectUpdated[] = u"Project Config file '%s' update to %s successful.";
inline constexpr char16_t kLogUserUpdated[] = u"User Config file '%s' update to %s successful.";
inline constexpr char16_t kLogSiteUpdated[] = u"Site Config file '%s' update to %s successful.";
inline constexpr char16_t kLogOtherUpdated[] = u"External config file '%s' update to %s successful.";
// For version 8.2 and C:\p.pcf this reads "Project Config file update to 8.2 failed: could not
// rewrite file: 'C:\p.pcf'."
inline constexpr char16_t kLogProjectFailed[] =
    u"Project Config file update to %s failed: could not rewrite file: '%s'.";
inline constexpr char16_t kLogUserFailed[] = u"User Config file update to %s failed: could not rewrite file: '%s'.";
inline constexpr char16_t kLogSiteFailed[] = u"Site Config file update to %s failed: could not rewrite file: '%s'.";
inline constexpr char16_t kLogOtherFailed[] =
    u"External config file update to %s failed: could not rewrite file: '%s'.";
// The three choice lines share one argument, the server version that was offered, so one call can
// serve whichever choice was made.
inline constexpr char16_t kLogManualChoice[] = u"User chose to update Server version %s manually";
inline constexpr char16_t kLogExplorerChoice[] = u"User chose to update Server version %s through Explorer";
inline constexpr char16_t kLogCancelChoice[] = u"User chose to cancel update to Server version %s";
// Takes the variable and the name of the level, but no file: the user has to find the file from
// the level alone.
inline constexpr char16_t kServerManualLevelWarning[] =
    u"WARNING: The configuration variable '%s' is currently set at the %s level. You will need to "
    u"open the configuration file manually and set the version using a text editor.";

// The client installation and its update.
inline constexpr char16_t kSetupClientFolder[] = u"Norlith Software\\Quorvex Client\\";
// Relative like the client folder before it, with a closing backslash, so it needs a base
// directory that ends in a separator and a name can follow it directly.
inline constexpr char16_t kSetupQuorvexFolder[] = u"Norlith Software\\Quorvex\\";
// A fixed path without a closing backslash, unlike kSetupProgramFilesDefault, so a separator has
// to be added before kSetupClientFolder is joined to it. Its last folder is the text of
// kSetupAllUsersSuffix.
inline constexpr char16_t kSetupAllUsersDefault[] = u"C:\\Documents and Settings\\All Users\\Application Data";
inline constexpr char16_t kSetupAllUsersSuffix[] = u"Application Data";
inline constexpr char16_t kSetupProgramFilesDefault[] = u"C:\\Program Files\\Norlith Software\\Quorvex\\";
// Takes a variable's name and wraps it in $(...); kSetupServerConfigDir takes a directory instead.
// With QUORVEX_SERVER_DIR and 'ms' this gives "$(QUORVEX_SERVER_DIR)Config\ms.cfg", and the other
// form with "S:\Q\" gives "S:\Q\Config\ms.cfg". A directory passed here would become a reference
// to a variable that does not exist.
inline constexpr char16_t kSetupServerConfigVar[] = u"$(%s)Config\\%s.cfg";
inline constexpr char16_t kSetupServerConfigDir[] = u"%sConfig\\%s.cfg";
// The menu file follows the same split as the configuration file: a variable's name for this form,
// a directory ending in a separator for the next one.
inline constexpr char16_t kSetupServerMenuVar[] = u"$(%s)Menus\\%s.menu";
inline constexpr char16_t kSetupServerMenuDir[] = u"%sMenus\\%s.menu";
// The file name follows the variable with nothing between them, so the value of _USTN_APPL must
// end in a separator.
inline constexpr char16_t kSetupAppConfigFile[] = u"$(_USTN_APPL)Quorvex.cfg";
// The %s is filled first and the variable expanded afterwards. Expanding first would also work
// only as long as the server directory holds no '%', which printf would take for a placeholder.
inline constexpr char16_t kSetupNetworkSettings[] =
    u"$(QUORVEX_SERVER_DIR)Config\\Networked_Workspace_Settings_for_%s.cfg";
inline constexpr char16_t kSetupAppFile[] = u"Quorvex.ma";
inline constexpr char16_t kSetupForcing[] = u"%d) Forcing local update for client.";
// Covers a missing server version and a missing client version in one line, without saying which
// one was missing.
inline constexpr char16_t kSetupAbortUndefined[] =
    u"%d) Abort local update for client, server or client version is not defined.";
// The text supplies the 'v', so the version is passed without it: 8.2 gives "Server and client
// version match v8.2." The same goes for kSetupSkipping.
inline constexpr char16_t kSetupVersionsMatch[] = u"%d) Server and client version match v%s.";
// The first %s is made for kSetupForced or kSetupNewVersion, which is why both start with a
// capital. At step 4: "4) Forced upgrade of client (8.1) to server version (8.2) due to mismatch."
// The client's version comes before the server's.
inline constexpr char16_t kSetupMismatch[] = u"%d) %s upgrade of client (%s) to server version (%s) due to mismatch.";
inline constexpr char16_t kSetupForced[] = u"Forced";
inline constexpr char16_t kSetupNewVersion[] = u"New version";
// The server's version comes first here and the client's second, the reverse of kSetupMismatch,
// kSetupUpdatesOff and kSetupScheduled.
inline constexpr char16_t kSetupSkipping[] =
    u"%d) Server version is v%s, Client version is v%s. Skipping update due to local client path "
    u"existing.";
// Takes the step and the number of files, but not the path. An existing folder with nothing in it
// is reported as holding 0 files, which is different from the missing folder of the next line.
inline constexpr char16_t kSetupClientBinFiles[] = u"%d) Client bin path exists and contains %d files.";
inline constexpr char16_t kSetupClientBinMissing[] = u"%d) Client bin path does not exist.";
inline constexpr char16_t kSetupServerBinFiles[] = u"%d) Server bin path exists and contains %d files.";
inline constexpr char16_t kSetupServerBinMissing[] = u"%d) Server bin path does not exist.";
inline constexpr char16_t kSetupUpdateSection[] = u"Update client files";
// The %s is made for kSetupServerWord or kSetupClientWord, lower case because they stand inside
// the sentence: "WARNING: server binary path was undefined".
inline constexpr char16_t kSetupBinUndefined[] = u"WARNING: %s binary path was undefined";
inline constexpr char16_t kSetupServerWord[] = u"server";
inline constexpr char16_t kSetupClientWord[] = u"client";
inline constexpr char16_t kSetupNoServerVersion[] = u"WARNING: Couldn't get version from server bin path '%s'";
inline constexpr char16_t kSetupServerBin[] = u"Server bin dir = '%s', server version = '%s'";
inline constexpr char16_t kSetupClientVersion[] = u"Client version = '%s'";
inline constexpr char16_t kSetupNoUpdate[] = u"No client update required, running latest version %s";
// The "= 0" is part of the wording, not an argument, so the line is true only when the variable
// has switched the updates off.
inline constexpr char16_t kSetupUpdatesOff[] =
    u"Client version %s differs from server version %s, but auto-updates are disabled "
    u"(QUORVEX_CHECK_CLIENT_UPDATES = 0).";
inline constexpr char16_t kSetupClientVersionUnset[] = u"ERROR: Client version not set";
inline constexpr char16_t kSetupSkipped[] = u"Client update skipped";
inline constexpr char16_t kSetupScheduled[] =
    u"Client version %s differs from server version %s, auto-update scheduled";
inline constexpr char16_t kSetupNoParent[] = u"WARNING: Couldn't get parent dir of '%s'";
inline constexpr char16_t kSetupFinding[] = u"Finding files in '%s'";
// Reports that the files in the destination are taken as they are and nothing is copied.
// kSetupDestinationIncomplete is the opposite outcome: files are there but differ from the
// server's, so the copy is made again.
inline constexpr char16_t kSetupDestinationTrusted[] = u"Destination files exist in '%s', skipping local file copy.";
inline constexpr char16_t kSetupCopyIgnored[] = u"File copy ignored due to existing files in '%s'";
inline constexpr char16_t kSetupDestinationIncomplete[] =
    u"Destination files in '%s' do not match the server's files, copying them again.";
inline constexpr char16_t kSetupMkdirCancelled[] = u"User cancelled create dir: '%s' after i/o error.";
// Says that no file at all was copied, so it does not fit a copy in which some files succeeded.
// Takes the source and then the destination, like kSetupCopied.
inline constexpr char16_t kSetupCopyFailed[] =
    u"File copy failed to copy any files from '%s' to '%s', skipping local file copy.";
inline constexpr char16_t kSetupCopied[] = u"Files successfully copied from '%s' to '%s'";
inline constexpr char16_t kSetupConfigUpdated[] = u"Config file successfully updated to version '%s'";
// Takes the file, the version and an integer error code. kSetupConfigUpdated needs the version
// alone, so the two results cannot share one argument list.
inline constexpr char16_t kSetupConfigNotUpdated[] =
    u"Config file '%s' could not be updated with the new version '%s', error %d";
inline constexpr char16_t kSetupNoConfigUpdate[] = u"No update of local config file required";
inline constexpr char16_t kSetupSuccessful[] = u"Update to version '%s' successful";
inline constexpr char16_t kSetupUnsuccessful[] = u"WARNING: Update unsuccessful";
// The version is an integer here, as in kSetupAppConfigFound, while the other version lines of
// this group take a text. A version such as "8.2" passed to this %d would print a meaningless
// number.
inline constexpr char16_t kSetupAppConfigOld[] =
    u"%d) Application config file at '%s' has client version: %d. Forcing update.";
inline constexpr char16_t kSetupAppConfigFound[] =
    u"%d) Application config file found at '%s'. Current client version is version: %d.";
inline constexpr char16_t kSetupAppConfigMissing[] =
    u"%d) WARNING: Application config file not found at '%s'. Client dir and Server dir locations "
    u"are not defined by current configuration.";
// Takes the step, the local file and then the network file. kSetupNetworkMissing has them the
// other way round: the missing network file first, then the local file that stays unchanged.
inline constexpr char16_t kSetupCreatingBlock[] =
    u"%d) Creating local Bentley config file found at '%s'. Network configuration file defined at "
    u"'%s'.";
inline constexpr char16_t kSetupNetworkMissing[] =
    u"%d) WARNING: Network configuration file '%s' could not be located. Configuration file '%s' "
    u"is left unchanged";
// Holds no '#', whereas the comments of kClientConfigEntries bring their own. Whatever writes it
// into a configuration file has to put the comment mark in front, or the sentence would be read as
// a definition.
inline constexpr char16_t kSetupBlockComment[] =
    u"Include the template client configuration file located on the server, if it is found.";
inline constexpr char16_t kSetupClientBinDefined[] = u"%d) Client bin path defined at '%s'.";
// A missing folder leads to a forced update, while a found one is only noted by the line before.
// The path is the second argument, after the step.
inline constexpr char16_t kSetupClientBinNotFound[] = u"%d) Client bin path not found at '%s'. Forcing local update.";
inline constexpr char16_t kSetupBinariesNotRequired[] = u"%d) Update of Client binaries not required.";
inline constexpr char16_t kSetupBinariesRequired[] = u"%d) Update of Client binaries required.";
// This line is for paths that could not be checked and the next one for paths that were checked
// and are missing; both take the server path before the client path and both end the update.
inline constexpr char16_t kSetupNotVerified[] =
    u"%d) Server path '%s' and Client path '%s' could not be verified. Aborting client update.";
inline constexpr char16_t kSetupPathMissing[] =
    u"%d) Server path '%s' or Client path '%s' does not exist. Aborting client update.";
// Takes the step alone: an older folder exists, yet the update is still required.
// kSetupNotRequired also takes the folder and reports the opposite decision.
inline constexpr char16_t kSetupOlderExists[] =
    u"%d) Client binaries update required. Older Client bin directory already exists";
inline constexpr char16_t kSetupNotRequired[] =
    u"%d) Client update not required. Client bin directory %s already exists";
inline constexpr char16_t kUpgradeTitle[] = u"Server Upgrade Available";
// Three answers follow, and the two refusals differ: kUpgradeNotNow leaves the question open for
// another time, while kUpgradeNever promises that it will not be asked again, which holds only if
// that choice is remembered between sessions.
inline constexpr char16_t kUpgradeQuestion[] =
    u"A new version of Quorvex has been installed on the server.\n\nDo you wish to upgrade all "
    u"users to it now?";
inline constexpr char16_t kUpgradeNow[] = u"Yes, upgrade to the new version";
inline constexpr char16_t kUpgradeNotNow[] = u"No, don't upgrade for now";
inline constexpr char16_t kUpgradeNever[] = u"No, don't upgrade and don't ask me again";
inline constexpr char16_t kUpgradeIniFile[] = u"MicroStation.INI";

// Imports of the first-standard set-up.
inline constexpr char16_t kImportTypeQuestion[] = u"Select the type of standard to import:";
// The two labels differ in what the chosen folders are: disciplines are gathered under a new
// standard, while standards directories are brought in as standards of their own.
inline constexpr char16_t kImportTypeDisciplines[] = u"Import one or more disciplines into a new standard";
inline constexpr char16_t kImportTypeStandards[] = u"Import one or more standards directories";
// Repeats the words of kImportTypeStandards as a title, so rewording the choice means rewording
// this as well.
inline constexpr char16_t kImportStandardsTitle[] = u"Import one or more standards directories";
inline constexpr char16_t kImportStandardsPrompt[] = u"Existing standard to import:";
inline constexpr char16_t kImportDisciplinesTitle[] = u"Import existing disciplines into standard '%s'";
inline constexpr char16_t kImportDisciplinesPrompt[] = u"Existing disciplines to import:";
// Takes the source and the destination like kImportFolderInside, and differs only in its last
// sentence, so either can replace the other without changing the call.
inline constexpr char16_t kImportInsideDestination[] =
    u"ERROR: Cannot import Discipline from:\n '%s'\ninto destination:\n '%s'\n\nThe source "
    u"discipline cannot already be inside the destination path.";
// Takes the standard and three counts: files, created directories and failures. With 40, 6 and 0
// the last lines read "Imported files: 40", "Created directories: 6" and "Failed import files: 0."
inline constexpr char16_t kImportedStandard[] =
    u"Quorvex successfully imported standard:\n '%s'.\n\nImported files: %d\nCreated "
    u"directories: %d\nFailed import files: %d.";
// Has one count more than kImportedStandard, because dictionary files and configuration files are
// counted apart. The order is dictionaries, configurations, directories, failures; called with the
// standard's three counts, the last placeholder would have no value.
inline constexpr char16_t kImportedDiscipline[] =
    u"Quorvex successfully imported discipline:\n '%s'.\n\nImported dictionary files: "
    u"%d\nImported configuration files: %d\nCreated directories: %d\nFailed import files: %d.";
inline constexpr char16_t kOldImportQuestion[] = u"Select the type of files to import from Quorvex v8.0 or earlier.";
inline constexpr char16_t kOldImportDsn[] = u"Import existing File DSNs (*.dsn)";
inline constexpr char16_t kOldImportMdb[] = u"Import existing Microsoft Access database files (*.mdb / *.accdb)";
inline constexpr char16_t kOldImportDict[] = u"Import existing Quorvex Dictionary files (*.dict)";
inline constexpr char16_t kOldImportUpgrade[] = u"Automatically upgrade to Native File format";
// The three older formats each have a folder, a filter, a title and a prompt. The folders are
// relative and end in a backslash, so the filter can follow directly: "File DSN\Feature Tables\"
// and "*.dsn" give a complete search pattern.
inline constexpr char16_t kOldDsnFolder[] = u"File DSN\\Feature Tables\\";
inline constexpr char16_t kOldDsnFilter[] = u"*.dsn";
inline constexpr char16_t kOldDsnTitle[] = u"Import existing File DSNs (*.dsn)";
inline constexpr char16_t kOldDsnPrompt[] = u"Existing File DSNs import:";
inline constexpr char16_t kOldMdbFolder[] = u"Database\\Feature Tables\\";
// The same two patterns as kImportAccessFilter in the other order, so the two texts are not equal
// and must not be compared to tell the kinds of import apart.
inline constexpr char16_t kOldMdbFilter[] = u"*.mdb;*.accdb";
inline constexpr char16_t kOldMdbTitle[] = u"Import Existing Access Database";
inline constexpr char16_t kOldMdbPrompt[] = u"Microsoft Access databases to import:";
inline constexpr char16_t kOldDictFolder[] = u"Dictionary Files\\";
inline constexpr char16_t kOldDictFilter[] = u"*.dict";
inline constexpr char16_t kOldDictTitle[] = u"Import Existing Dictionaries";
inline constexpr char16_t kOldDictPrompt[] = u"Existing DICT Files:";

// Disciplines: creation and import.
inline constexpr char16_t kDisciplineNameTitle[] = u"New Discipline";
inline constexpr char16_t kDisciplineNameLabel[] = u"Discipline Name:";
// Takes a single character and not a text: for '/' it reads "Discipline names cannot contain a '/'
// character." A string passed here would be printed as one wrong character.
inline constexpr char16_t kDisciplineIllegalChar[] = u"WARNING: Discipline names cannot contain a '%c' character.";
inline constexpr char16_t kDisciplineExists[] =
    u"WARNING: A discipline named '%s' already exists. Discipline names must be unique.\n\nPlease "
    u"enter a new name for the discipline.";
inline constexpr char16_t kDisciplineMkdirRetry[] =
    u"ERROR: Couldn't create discipline directory:\n '%s'\n\nYou may not have the required file "
    u"privileges.\nRetry?";
inline constexpr char16_t kDisciplineNotFound[] = u"WARNING: The discipline named '%s' could not be found.";
inline constexpr char16_t kDisciplineBadName[] = u"WARNING: '%s' cannot be the name of a discipline.";
// Takes the existing discipline first and the name of the copy second, and ends in a question that
// calls for a yes/no answer.
inline constexpr char16_t kDisciplineCopyRetry[] =
    u"ERROR: Couldn't copy discipline:\n '%s' as\n '%s'.\n\nYou may not have the required file "
    u"privileges.\nRetry?";
// Has to be shown before the file is written, since the existing settings are gone once the user
// has agreed. The one argument is the configuration file.
inline constexpr char16_t kDisciplineCfgOverwrite[] =
    u"WARNING: The discipline configuation file '%s' already exists. Continuing will overwite "
    u"this confioguration file.\n\nDo you wish to overwrite this file?";
inline constexpr char16_t kDisciplineFolderRetry[] =
    u"WARNING: Couldn't create discipline folder '%s'.\nCheck that this folder is writeable "
    u"before continuing.\n\nRetry?";
// Takes the existing discipline and then the place where the default file was expected.
// kDefaultConfigMissing is the form for when no existing discipline is involved and takes only the
// path.
inline constexpr char16_t kDisciplineCopyFromMissing[] =
    u"WARNING: The existing discipline '%s' does not have a configuration file yet, and the "
    u"Default Configuration which should be located in:\n'%s'\n\ncould not be located. Do you "
    u"wish to create a new discipline with an empty configuration file?";
// Windows does not allow '<' or '>' in file names, so this row cannot be the same as the name of a
// discipline stored as a folder.
inline constexpr char16_t kDefaultConfigurationRow[] = u"<Default Configuration>";
inline constexpr char16_t kDsnOverwrite[] =
    u"WARNING: A File DSN named:\n '%s'\nalready exists.\n\nSince discipline names must be unique, continuing "
    u"will overwrite the existing File DSN.\n\nDo you wish to overwrite the existing File DSN?";
inline constexpr char16_t kDsnFolderUncreatable[] =
    u"WARNING: The path for the File DSN:\n '%s'\n could not be created.\n\nPlease check that you have write "
    u"privileges to this directory.";
inline constexpr char16_t kDsnNotCreated[] = u"WARNING: The File DSN named:\n '%s'\n could not be created.";
inline constexpr char16_t kAccessNotCreated[] =
    u"WARNING: The Microsoft Access database named:\n '%s'\n could not be created.";
// An extension without its dot, so joining it to a name means adding one: 'Civil' becomes
// "Civil.dsn". For searching there is kOldDsnFilter, which has the star and the dot.
inline constexpr char16_t kDsnExtension[] = u"dsn";
inline constexpr char16_t kAccessPickerTitle[] = u"Create New Database";
// Pairs of pattern and description, all separated by commas, so a description must not contain a
// comma of its own. The first pair offers the same pattern as kAccessPickerDefault, and the two
// should be changed together.
inline constexpr char16_t kAccessPickerFilter[] =
    u"*.accdb, Microsoft Access 64-bit Database [*.accdb],*.mdb, Microsoft Access 32-bit Database [*.mdb]";
inline constexpr char16_t kAccessPickerDefault[] = u"*.accdb";
// Has no closing backslash, unlike kOldMdbFolder with the same folders, so a separator must be
// added before a file name. The reporting folder after it follows the same rule.
inline constexpr char16_t kAccessFeatureFolder[] = u"Database\\Feature Tables";
inline constexpr char16_t kAccessReportingFolder[] = u"Database\\Reporting";
inline constexpr char16_t kAccessExtension[] = u"accdb";
inline constexpr char16_t kAccessOlderExtension[] = u"mdb";
inline constexpr char16_t kDsnFolderTitle[] = u"Select File DSN Directory";

// Storage conversions.
inline constexpr char16_t kConvertOverwrite[] =
    u"WARNING: The Discipline '%s' already exists.\n\nDo you wish to overwrite any files in this directory?";
inline constexpr char16_t kConvertSaveRetry[] =
    u"WARNING: The dictionary file could not be saved:\n\n'%s'\n\nCheck that the file is write enabled and you have the "
    u"appropriate file permissions in this directory.\n\nClick 'OK' when you are ready to retry, or 'Cancel' to abort saving.";
// Upper case here and lower case in the pattern after it. Windows file names match either way, but
// a comparison that respects case would miss files written with this extension.
inline constexpr char16_t kConvertDictExtension[] = u"DICT";
inline constexpr char16_t kConvertDictPattern[] = u"*.dict";
// The braces keep the driver's name together, with its comma and parentheses. The path stands
// without braces and the ';' ends it, so it must not contain a ';' itself. For C:\d.accdb the last
// part is "Dbq=C:\d.accdb;".
inline constexpr char16_t kAccessConnect[] = u"Driver={Microsoft Access Driver (*.mdb, *.accdb)};Dbq=%s;";

// The settings of a discipline (dialog 59) and its commands.
inline constexpr char16_t kSettingsTitle[] = u"Settings for Discipline: '%s'";
// The title carries the discipline's name, so it has to be formatted again after a rename.
inline constexpr char16_t kSettingsSaveQuestion[] = u"Do you wish to save the changes before closing the window?";
// Takes the database first and the folder of the native store second. kConvertToDatabaseQuestion
// has them the other way round, as each question names the source before the target.
inline constexpr char16_t kConvertToNativeQuestion[] =
    u"This will convert from the ODBC database '%s' to a Quorvex Native Data Store located at path:\n '%s'\n\n"
    u"Do you wish to continue?";
inline constexpr char16_t kConvertToDatabaseQuestion[] =
    u"This will convert the file discipline from location\n '%s'\nto an ODBC database named:\n '%s'\n\nDo you wish to continue?";
inline constexpr char16_t kConvertFailed[] = u"Unable to complete conversion of ODBC database '%s'";
// Takes the name of the database that was converted; kConvertedToDatabase takes the native
// discipline. In both it is the source of the conversion, not its result.
inline constexpr char16_t kConvertedToNative[] = u"Conversion of ODBC database '%s' to Quorvex Native format complete";
inline constexpr char16_t kConvertedToDatabase[] = u"Conversion of Quorvex Native format '%s' to ODBC database complete";
inline constexpr char16_t kSettingsNoConfig[] =
    u"No existing configuration file has been found for discipline: '%s'\n\nDo you wish to create one now?";
inline constexpr char16_t kSettingsConfigMissing[] = u"WARNING: The config file:\n '%s'\ndoes not exist.";
inline constexpr char16_t kSettingsFolderMissing[] =
    u"WARNING: Couldn't find discipline path:\n '%s'.\n\nMake sure Quorvex has been installed correctly and that the "
    u"Disciplines folder has been defined in your configuration.";
// Takes the name of the configuration variable, not a path, because no data source file was found
// whose path could be shown.
inline constexpr char16_t kSettingsNoDsn[] =
    u"There is no data source file (*.DSN) defined by the variable:\n '%s'\n\nQuorvex has probably not been set up "
    u"correctly. See your administrator for more information.";
inline constexpr char16_t kSettingsPreferences[] = u"$(QUORVEX_SERVER_DIR)bin\\Preferences.exe";
// Takes the program and three files: the defaults, the current settings and the user's. The quotes
// enclose the tag together with the path, so "CURRENT:C:\My Files\a.cfg" stays one argument
// despite its space. The variable in kSettingsPreferences must be expanded before it is put in the
// first place.
inline constexpr char16_t kSettingsPreferencesLine[] = u"\"%s\" \"DEFAULT:%s\" \"CURRENT:%s\" \"USER:%s\"";
// Leaves out the DEFAULT argument, so it takes three texts and not four. With the argument list of
// the line above, the defaults would be opened as the current settings.
inline constexpr char16_t kReviewPreferencesLine[] = u"\"%s\" \"CURRENT:%s\" \"USER:%s\"";
inline constexpr char16_t kNewConfigTitle[] = u"Discipline Configuration File Creation";
// The sentence lists the default file, an existing file and the active configuration, while the
// labels after it run active, existing, default. A choice must therefore be told by its label and
// not by its place in this question.
inline constexpr char16_t kNewConfigQuestion[] =
    u"The configuration file for this discipline can either be created from the Quorvex default configuration file, an "
    u"existing configuration file for a different discipline, or using the active MicroStation configuration.\n\nWhich "
    u"method would you like to use to create the new discipline configuration file?";
inline constexpr char16_t kNewConfigActive[] = u"Use the active configuration";
inline constexpr char16_t kNewConfigExisting[] = u"Use an existing discipline configuration file";
inline constexpr char16_t kNewConfigDefault[] = u"Use the default discipline configuration file";
inline constexpr char16_t kNewConfigReview[] = u"Review the resulting Configuration file";
inline constexpr char16_t kNewConfigPickerTitle[] = u"Quorvex Discipline Configuration File";
inline constexpr char16_t kNewConfigPickerFilter[] = u"*.cfg";
// Selects the variables whose names start with _QUORVEX_. Names without the leading underscore,
// such as QUORVEX_CLIENT_DIR, are not matched and so stay out.
inline constexpr char16_t kNewConfigInclude[] = u"_QUORVEX_*";
// Names to take out of what kNewConfigInclude selects, in brackets and separated by commas, with
// '*' allowed inside a name. "_QUORVEX_*_VERSION" covers _QUORVEX_SERVER_VERSION and
// _QUORVEX_CLIENT_VERSION. Without it, a discipline's file would carry the versions that were
// active when it was made.
inline constexpr char16_t kNewConfigExclude[] = u"[_QUORVEX_*_VERSION,_QUORVEX_WORKSPACE_SETTINGS_READ,_QUORVEX_DISCIPLINES_DIR]";
// This and the two names after it are bare variable names. To use one inside a path it has to be
// wrapped as $(name); used as it is, it would be taken for a folder.
inline constexpr char16_t kSettingsServerBin[] = u"QUORVEX_SERVER_BIN_PATH";
inline constexpr char16_t kFileDsnVariable[] = u"_QUORVEX_FILEDSN_DIR";
inline constexpr char16_t kReportFileDsnVariable[] = u"_QUORVEX_REPORT_FILEDSN_DIR";
inline constexpr char16_t kUnknownItem[] = u"Unknown dialog item.";

// The focus help of the discipline dialogs' items.
struct FocusHelp {
  // The number of the dialog item, the key a lookup compares. Each number appears once in the
  // table and should stay so, as a second entry would be hidden behind the first in a forward
  // search.
  int item;
  // Points to a string literal, which lives as long as the program or plug-in is loaded, so nobody
  // has to copy or release it.
  WCharCP text;
};
// There is no closing entry, so a loop must take its length from the array. The numbers are not in
// ascending order (40157 is followed by 36756 and then 34491), so a binary search would miss
// entries; new ones can be added anywhere.
inline constexpr FocusHelp kDisciplineFocusHelp[] = {
    {34081, u"Opens a dialog box allowing the Feature Tables to be chosen from a list."},
    {34083, u"This button allows the administrator to view and edit the configuration for the current discipline, using "
            u"a Text Editor such as Notepad. This configuration file is loaded every time the user logs into this "
            u"discipline."},
    {34137, u"This button allows the administrator to edit the current list of feature and reporting databases used by "
            u"Quorvex."},
    {34193, u"This button allows the administrator to view and edit the configuration for the current discipline, using "
            u"the Preferences Editor. This configuration is file loaded every time the user logs into this discipline."},
    {34454, u"Saves any changes made to the Discipline and closes this window."},
    {34455, u"Discards any changes made to the Discipline and closes this window."},
    {34456, u"Opens Windows Explorer in the loction of the databases File DSNs."},
    {34457, u"This button allows the administrator to view the feature table files used by the current Discipline."},
    {40155, u"Defines the Discipline storage as a database. This means that all CAD standards and user messages will be "
            u"stored as tables in a database, and an ODBC datasource will be used to connect to the database."},
    {40156, u"Defines the Discipline storage as a Native datastore. This is typically much faster than a database, and "
            u"means CAD standards and user messages will be stored within a folder based on the discipline."},
    {40157, u"Read-only Quorvex Native DataStore."},
    {36756, u"Displays the full path to the current Discipline configuration file."},
    // The settings pages.
    {34491, u"Adds the database or feature table named above to the locked list."},
    {34493, u"Removes the selected entry from the locked list."},
    {34494, u"Adds the reporting database named above to the list of reporting databases."},
    {34495, u"Removes the selected reporting database from the list."},
    {35053, u"Locks the discipline to one database and to the feature tables listed below."},
    {35280, u"Places a border sheet when a drawing of this discipline is made."},
    {35291, u"Places the border sheet as a reference file (a model of the border file)."},
    {35292, u"Places the border sheet as a cell of the border cell library."},
    {35293, u"Fixed: the border sheet is placed at the scale given."},
    {35294, u"User defined: the user gives the scale when the border sheet is placed."},
    {35352, u"From Attachment: the scale is taken from the reference attachment of the border sheet."},
    {35355, u"Uses a single global origin for every drawing of the discipline."},
    {35360, u"Requires a workspace user, project and interface for the discipline."},
    {36722, u"The database or feature table to add to the locked list."},
    {36806, u"The border sheet file, placed as a reference file or as a cell of its library."},
    {36809, u"The reporting database of the discipline."},
    {36810, u"The label of the master unit."},
    {36811, u"The label of the sub unit."},
    {36812, u"The resolution: sub units per master unit."},
    {36813, u"The resolution: positional units per sub unit."},
    {36814, u"The X coordinate of the global origin."},
    {36815, u"The Y coordinate of the global origin."},
    {36816, u"The Z coordinate of the global origin."},
    {36817, u"The scale name shown in the border sheet."},
    {36922, u"The database and feature tables the discipline is locked to."},
    {36923, u"The reporting databases of the discipline."},
    {37179, u"The unit system of the working units."},
    {37181, u"Where the global origin lies in the design plane."},
    {38029, u"The workspace user required for the discipline."},
    {38030, u"The workspace project required for the discipline."},
    {38031, u"The workspace interface required for the discipline."},
    {38038, u"The border cell, or the model of the border sheet file."},
    {38041, u"The master unit of the working units."},
    {38042, u"The sub unit of the working units."},
    {38654, u"The scale of the border sheet (User defined scale mode only)."},
    {42432, u"The workspace user must be the one named."},
    {42433, u"The workspace project must be the one named."},
    {42434, u"The workspace interface must be the one named."},
    {42435, u"Checks the workspace at every log-in into the discipline."},
};
inline constexpr char16_t kBorderNotCad[] = u"WARNING: CAD File not in a recognised format:\n'%s'.";
// Takes the kind of cell library and then the file. kBorderNotCad needs only the file, so the two
// refusals are called differently.
inline constexpr char16_t kBorderNotCellLibrary[] = u"This file is not a valid %s cell library:\n\n '%s'";
// The name MicroStation gives to the first model of a new design file. It serves as an identifier
// and not as wording, so translating it would break a search by name.
inline constexpr char16_t kBorderDefaultModel[] = u"Default";
inline constexpr char16_t kRenamePrompt[] = u"Enter a New Name for the discipline:";
inline constexpr char16_t kRenameDsnExists[] =
    u"WARNING: File DSN '%s' already exists. Please enter a unique name for the File DSN.";
inline constexpr char16_t kRenameFileRetry[] =
    u"WARNING: Couldn't rename the file '%s'.\n\nPlease check that you have write-permission to "
    u"this path and that the file is not locked by another application.\n\nRetry?";
// Only reports, with a line break at its end, while kRenameFolderRetry asks whether to try again:
// a folder that is missing will not appear by repeating the rename.
inline constexpr char16_t kRenameFolderMissing[] =
    u"WARNING: Couldn't locate discipline directory for renaming:\n '%s'\n";
inline constexpr char16_t kRenameFolderRetry[] =
    u"WARNING: Couldn't rename the discipline path '%s'.\n\nPlease check that you have "
    u"write-permission to this path and that the file is not locked by another application.\n\n"
    u"Retry?";
// Takes the discipline and then the standard, as do the three confirmations after it. This one and
// the reporting form announce that the folder and its contents will be removed.
inline constexpr char16_t kDeleteConfirmFeature[] =
    u"This will remove the Discipline: '%s' from the list of available disciplines for the "
    u"Standard '%s'. The directory and all existing feature tables for this discipline will be "
    u"removed.\n\nDo you wish to continue?";
inline constexpr char16_t kDeleteConfirmReporting[] =
    u"This will remove the Discipline: '%s' from the list of available reporting disciplines for "
    u"the Standard '%s'. The directory and all existing reports for this discipline will be "
    u"removed.\n\nDo you wish to continue?";
// For a discipline kept in a database only the File DSN goes, and the text promises that the
// database and its tables stay. It must not be shown for a native discipline, whose folder is
// deleted. The reporting form after it makes the same promise for the reports.
inline constexpr char16_t kDeleteDsnConfirmFeature[] =
    u"This will remove the File DSN: '%s' from the list of available disciplines for the Standard "
    u"'%s'. The database pointed to by this File DSN and all feature tables it contains will be "
    u"left intact.\n\nDo you wish to continue?";
inline constexpr char16_t kDeleteDsnConfirmReporting[] =
    u"This will remove the Report File DSN: '%s' from the list of available reporting disciplines "
    u"for the Standard '%s'. The database pointed to by this File DSN and all reports it contains "
    u"will be left intact.\n\nDo you wish to continue?";
// Takes two integers and then the name: 12 files, 3 folders and 'Civil' give "Removed 12 files in
// 3 folders in discipline 'Civil'."
inline constexpr char16_t kDeleteRemoved[] = u"Removed %d files in %d folders in discipline '%s'.";
// For a removal that stopped partway: takes the discipline and then the folder where the rest can
// be found, so that the user can finish by hand.
inline constexpr char16_t kDeleteIncomplete[] =
    u"WARNING: The discipline '%s' could not be removed completely. What is left of it is in:\n "
    u"'%s'";
inline constexpr char16_t kManagerTitle[] = u"Manage Disciplines for '%s' standard";
// Makes a proposal from an existing name: 'Civil' becomes "Civil (2)". The number is fixed, so the
// proposal may itself be taken and still has to be checked against the existing names.
inline constexpr char16_t kManagerProposedName[] = u"%s (2)";
inline constexpr char16_t kManagerReportArgument[] = u"REPORT";
// The privilege's name as a user reads it, fit for the privilegeName of server_requireLogin, whose
// message names the missing privilege.
inline constexpr char16_t kPrivilegeAdministrator[] = u"Administrator";
inline constexpr char16_t kDefaultConfigMissing[] =
    u"WARNING: The Default Configuration which should be located in:\n'%s'\n\ncould not be "
    u"located. Do you wish to create a new discipline with an empty configuration file?";
// Takes the number imported, the total and the discipline. With 3 of 5 files the remaining two
// belong in kImportFilesFailed, which has one %s for the whole list.
inline constexpr char16_t kImportFilesDone[] =
    u"Quorvex successfully imported: %d of %d files \ninto the Discipline: '%s'.";
inline constexpr char16_t kImportFilesList[] = u"Imported files:";
// The names must be joined by the caller, for instance with line breaks. The full stop after the
// %s lands behind the last name, so the list should not end in a line break.
inline constexpr char16_t kImportFilesFailed[] = u"Quorvex failed to import the following files:\n%s.";
inline constexpr char16_t kImportDisciplinesDone[] =
    u"Quorvex successfully imported: %d of %d disciplines \ninto the Standard: '%s'.";
inline constexpr char16_t kImportDisciplinesList[] = u"Imported disciplines:";
inline constexpr char16_t kImportDisciplinesFailed[] = u"Quorvex failed to import the following disciplines:\n%s.";
inline constexpr char16_t kImportNothing[] = u"Quorvex did not import anything.";

// The automatic log-in, the disconnection and the batch start.
inline constexpr char16_t kAutoLoginSection[] = u"Quorvex Auto-Login";
// The %s takes a finished description. The descriptions after it mostly have a placeholder of
// their own, so they are formatted first: "Individual (%s)" with 'user1' gives "*** Beginning
// auto-login type: Individual (user1)". Passing the raw format would print its %s as it stands.
inline constexpr char16_t kAutoLoginBegin[] = u"*** Beginning auto-login type: %s";
inline constexpr char16_t kAutoLoginNoWorkspaceGroup[] =
    u"Individual or group (%s) logging in, no workspace group defined";
inline constexpr char16_t kAutoLoginWorkspaceGroup[] = u"Group (%s) logging in as defined by workspace";
inline constexpr char16_t kAutoLoginNotWorkspaceGroup[] =
    u"Individual (%s) logging in, does not match allowed workspace groups";
inline constexpr char16_t kAutoLoginIndividual[] = u"Individual (%s)";
// The one description without a placeholder, for a log-in that lacks a user or a database, so it
// can be passed on without formatting.
inline constexpr char16_t kAutoLoginInvalid[] = u"Invalid (User or DB not set)";
// Takes the list of missing settings as one text and then the name of the program. The four words
// after it are the possible entries. With the user name and the password missing, the list could
// be "User Name" and "Password" on two lines, followed by the full stop of this text.
inline constexpr char16_t kAutoLoginRevise[] =
    u"ERROR: The following settings need to be revised:\n%s.\n\nPlease set this before attempting "
    u"to run %s in batch mode again.";
inline constexpr char16_t kAutoLoginMissingUser[] = u"User Name";
inline constexpr char16_t kAutoLoginMissingPassword[] = u"Password";
inline constexpr char16_t kAutoLoginMissingDiscipline[] = u"Discipline";
inline constexpr char16_t kAutoLoginMissingOther[] = u"Login / User Manager settings";
inline constexpr char16_t kBatchKeyinFile[] = u"Reading and executing Keyin file at '%s'";
// Ends in its own line break, as the usage lines do, so it can be printed directly. The log lines
// around it have none.
inline constexpr char16_t kBatchNoJob[] = u"ERROR: No report job specified.\n";
// Logged when no report-job run is handed over (a plug-in without the batch run).
inline constexpr char16_t kBatchReportNotBuilt[] = u"*** The batch report of job '%s' is not built yet";
// The spelling is what server_getConnectionStatus is documented to return after a disconnection,
// so anything that compares the status depends on it. Before the first disconnection that status
// is empty and not this text.
inline constexpr char16_t kNotConnected[] = u"<Not connected to server>";

// The batch usage, printed line by line.
inline constexpr char16_t kUsageTitle[] = u"%s batch mode.\n\n";
// The letters J and L are joined to their paths without a space, as kUsageExample shows:
// "JC:\temp\test.repjob" is J followed by C:\temp\test.repjob. Square brackets mark the parts that
// may be left out, so only the job file is required.
inline constexpr char16_t kUsageSyntax[] =
    u"Command Line Syntax: MSBATCH QUORVEX J<Report Job File> [L<Log file>] [CERTIFY]\n\n";
inline constexpr char16_t kUsageOptions[] = u"Options:\n";
inline constexpr char16_t kUsageJob[] = u"<Report Job File> - Full path to a report job file (*.repjob). No default.\n";
// The spaces keep the dashes of the three option lines in one column, so a renamed option needs
// its padding adjusted. The %s is the default log file, already expanded, since a $(...) in an
// argument would be printed as it stands.
inline constexpr char16_t kUsageLog[] = u"<Log File>        - Full path to the output log file (*.log). Default: %s.\n";
// The doubled percent sign prints as one only when the text goes through printf formatting. This
// line therefore has to be formatted although it takes no argument; written out directly it would
// show "100%%".
inline constexpr char16_t kUsageCertify[] =
    u"CERTIFY           - Certifies design files that are 100%% correct. Default: FALSE.\n\n\n";
inline constexpr char16_t kUsageExampleHeading[] = u"Example:\n";
inline constexpr char16_t kUsageExample[] = u"MSBATCH QUORVEX JC:\\temp\\test.repjob LC:\\temp\\test.log CERTIFY\n\n";
// The default shown when QUORVEX_LOG_FILE gives none. The variable is expanded before the path is
// put into kUsageLog.
inline constexpr char16_t kUsageDefaultLog[] =
    u"$(APPDATA)\\Norlith Software\\Quorvex Client\\Log Files\\batch report.log";

// The client configuration file, line by line: the header (the line of 93 '#', %s in the banner
// and the date lines), then the entries in file order, each an empty line, "#", its comments, a
// closing "#" when it has one and its definition, whose %s or %d the value kind fills.
inline constexpr char16_t kCfgRule[] = u"#############################################################################################";
inline constexpr WCharCP kClientConfigHeader[] = {
    kCfgRule,
    u"#",
    u"#   Quorvex client configuration file.",
    u"#\u00a0\u00a0 Created automatically by %s",
    u"#   on %s",
    u"#",
    u"#\u00a0\u00a0 Note: Comments are preceded by the hash '#' symbol.",
    u"#",
    u"#   WARNING: This file should not normally be edited. Changes to the settings in this file " u"should be done to the included file from the user directory, or through the 'Configure' " u"option on the Login dialog in Quorvex.",
    u"#",
    kCfgRule,
};
// Counts from 0, so index 3 is the fourth entry, "Created automatically by %s". A line added or
// removed above it moves both this index and the next, and the arguments would then go to the
// wrong lines.
inline constexpr int kClientConfigBannerLine = 3;
// The %s takes a date already made into text, as the header has no placeholder for its parts.
inline constexpr int kClientConfigDateLine = 4;

// Tells what fills an entry's definition. The two directories and the two versions go into a %s,
// the two check switches into a %d as integers, and None means that the definition has no
// placeholder and is written as it is. A new kind has to be handled where the entries are written,
// with an argument that matches its placeholder.
enum class ConfigValue { None, ClientDir, ServerDir, CheckServer, CheckClient, ServerVersion, ClientVersion };
struct ClientConfigEntry {
  // Must agree with the placeholder in definition, because the compiler cannot check a format that
  // is picked from a table at run time.
  ConfigValue value;
  // True puts a further "#" line between the comments and the definition. Only the two version
  // entries set it to false, so their definition follows the comment directly.
  bool closing;
  // A printf format unless value is None. The $(...) parts are not filled here: they go into the
  // file as written and are expanded when the configuration is read.
  WCharCP definition;
  // Brings its own "# ", so the writer must not add another.
  WCharCP comment;
  // Null when the entry has a single comment line, so it must be tested before it is written.
  WCharCP moreComment;
};
inline constexpr ClientConfigEntry kClientConfigEntries[] = {
    {ConfigValue::ClientDir, true, u"QUORVEX_CLIENT_DIR = %s",
     u"# This sets the install directory of Quorvex Client locally.",
     nullptr},
    {ConfigValue::ServerDir, true, u"QUORVEX_SERVER_DIR = %s",
     u"# This sets the install directory of Quorvex Server on the network.",
     nullptr},
    {ConfigValue::CheckServer, true, u"QUORVEX_CHECK_SERVER_UPDATES = %d",
     u"# This option defines whether to check for new versions of Quorvex located on the server.",
     u"# If this option is ON then administrators who login will be prompted to upgrade to the " u"newer version. If it is OFF then the administrator will not be prompted."},
    {ConfigValue::CheckClient, true, u"QUORVEX_CHECK_CLIENT_UPDATES = %d",
     u"# This option defines whether to download the latest version of the software locally from " u"the server.",
     u"# If this option is OFF then a different version of Quorvex may be used for the local " u"computer."},
    {ConfigValue::None, true, u"_QUORVEX_CONFIG_FILE = $(QUORVEX_SERVER_DIR)Config/$(QUORVEX_CURRENT_PLATFORM).cfg",
     u"# This sets the location of the administration config file.",
     nullptr},
    {ConfigValue::None, true, u"QUORVEX_CACHE_DIR = $(QUORVEX_CLIENT_DIR)Cache/$(QUORVEX_CURRENT_PLATFORM)/",
     u"# This sets the location of the dictionary cache directory.",
     nullptr},
    {ConfigValue::None, true, u"QUORVEX_LOG_FILE = $(QUORVEX_CLIENT_DIR)Log Files/General.log",
     u"# This defines the output log file used when in batch reporting (MSBATCH) mode.",
     nullptr},
    {ConfigValue::None, true, u"QUORVEX_LOG_FILE_DIR = $(QUORVEX_CLIENT_DIR)Log Files/",
     u"# This defines the output log file directory used in trouble-shooting.",
     nullptr},
    {ConfigValue::None, true, u"QUORVEX_SETTINGS_DIR = $(QUORVEX_CLIENT_DIR)Settings Files/$(QUORVEX_CURRENT_PLATFORM)/",
     u"# This sets the location of the resource file for dialog settings",
     nullptr},
    {ConfigValue::None, true, u"QUORVEX_MENU_FILE = $(QUORVEX_SERVER_DIR)Menus/$(QUORVEX_CURRENT_PLATFORM).menu",
     u"# This sets the location of the 'Quorvex' menu file.",
     nullptr},
    {ConfigValue::ServerVersion, false, u"_QUORVEX_SERVER_VERSION = %s",
     u"# Defines the current server version to load. This is overridden by the server " u"configuration file, and is thus only used to initiate the correct version to load at " u"startup.",
     nullptr},
    {ConfigValue::ClientVersion, false, u"_QUORVEX_CLIENT_VERSION = %s",
     u"# This sets the current version of Quorvex that we are on.",
     u"# This version is used to define the directory name used to locate the executable files."},
    {ConfigValue::None, true, u"QUORVEX_CLIENT_BIN_PATH = $(QUORVEX_CLIENT_DIR)bin/$(QUORVEX_CURRENT_PLATFORM)/$(_QUORVEX_CLIENT_VERSION)/",
     u"# This points to the directory containing the executable files locally",
     nullptr},
};

}  // namespace serverMessages
