// serverMessages: the texts the standards, disciplines and server area shows or logs, one table,
// so that code and tests name a text once. Formats are wide printf formats.
#pragma once

#include "MicroStation/Common/productTexts.h"
#include "host/text/HostTypes.h"

#define SERVER_MESSAGES(X)                                                                         \
  X(DisciplineNotAllowed,                                                                          \
    u"ERROR: The discipline '%s' is not available for the current user.\n\nThe allowed "           \
    u"disciplines are: '%s'")                                                                      \
  X(DisciplineConfigError,                                                                         \
    u"WARNING: Error parsing %s file:\n '%s'\n\nPlease check the syntax of the file to ensure "     \
    u"that there are no formatting errors.\n\nUsing default settings.")                            \
  X(DisciplineWord, u"Discipline")                                                                 \
  X(DisciplineTitle, u"Quorvex Discipline")                                                  \
  X(DisciplineConfigCreate,                                                                        \
    u"WARNING: The discipline '%s' does not have a configuration file to load.\n\nAs of v8.1, "     \
    u"Quorvex can automatically load a configuration file specific for each discipline. This "     \
    u"allows the user to load different discipline-specific settings without having to switch "   \
    u"workspaces.\n\nDo you wish to automatically create one now?")                                 \
  X(DoNotShowAgain, u"Do not show me again.")                                                      \
  X(NoDiscipline, u"[No Discipline]")                                                              \
  X(BuildSection, u"Quorvex Build Disciplines")                                                  \
  X(BuildStart, u"%d) Build discipline ListModel with locked discipline: '%s', active: '%s'")      \
  X(BuildBothDisabled, u"Both disciplines and databases have been disabled in the active "         \
    u"configuration. At least one of the following variables should be set to '1':\n%s\n%s\n\n"    \
    u"Please check your global configuration file and restart MicroStion.")                       \
  X(BuildNative, u"%d) Native disciplines are enabled with search path: '%s'")                     \
  X(BuildCreated, u"%d) ListModel created successfully.")                                          \
  X(BuildLocking, u"%d) Locking enabled, deleting disciplines that aren't in list: '%s'.")         \
  X(BuildNativeCount, u"%d) Discipline ListModel row count: %d")                                   \
  X(BuildFoundActive, u"%d) Found active discipline '%s' at row %d.")                              \
  X(BuildDsnSearch, u"%d) Searching for File DSNs in path: '%s'.")                                 \
  X(BuildDsnFailed, u"%d) File DSNs search failed for path: '%s'.")                                \
  X(BuildDsnLocking, u"%d) Deleting File DSNs that don't match locked discipline: '%s'.")          \
  X(BuildDsnCount, u"%d) FileDSN ListModel row count:%d")                                          \
  X(BuildDsnActive, u"%d) setting active discipline '%s' at row %d to DB type.")                   \
  X(BuildCombined, u"%d) Combined ListModel row count:%d")                                         \
  X(StorageNative, u"Native")                                                                      \
  X(StorageDatabase, u"Database")                                                                  \
  X(FolderCreateFailed, u"ERROR: Couldn't create %s folder at location:\n '%s'\n\nPlease check "  \
    u"that you have the necessary privileges to create folders in this location.")                 \
  X(DefaultDisciplinesDir, u"$(QUORVEX_SERVER_DIR)\\Standards\\%s\\Disciplines\\")               \
  X(ImportTableMissing,                                                                            \
    u"ERROR: Couldn't import Feature Table '%s'. The table could not be found in the database.\n\n"  \
    u"Check that the table name is under 25 characters, and modify the table name to be shorter "  \
    u"if it is over 25 characters.")                                                                \
  X(ImportTableFailed, u"ERROR: Couldn't import Feature Table '%s'")                               \
  X(ImportRowRefused,                                                                              \
    u"ERROR: Couldn't import Feature Table '%s': the row with Id %s could not be read. The table "   \
    u"was not loaded, so that it cannot be written back without its other rows.")                 \
  X(ImportTableProgress, u"Importing Feature Table '%s'")                                         \
  X(CreateTableFailed, u"ERROR: Couldn't create table '%s' using SQL:\n'%s'")                   \
  X(InsertColumnFailed, u"ERROR: Couldn't insert column %s into table '%s'")                       \
  X(UpdateInfoFailed, u"ERROR: Couldn't update Info table '%s'")                                   \
  X(WriteTableFailed, u"ERROR: Couldn't write Feature Table '%s'. The table in the database is "   \
    u"left as it was.")                                                                            \
  X(BackupCreated, u"A backup dictionary file has been created in:\n\n '%s'.\n\nThis file can be " \
    u"imported using the Feature Table Editor's 'Import' command.")                                \
  X(ActionExport, u"Export")                                                                       \
  X(InfoTableNotFound, u"[Information Table not found]")                                         \
  X(DropTableFailed, u"ERROR: Couldn't drop table '%s'")                                          \
  X(ZurezuTrue, u"ZUREZU=True")                                                                    \
  X(ZurezuFalse, u"ZUREZU=False")                                                                  \
  X(SyncAttachFailed, u"WARNING: Could not attach to database '%s'")                               \
  X(SyncDescribeFailed, u"ERROR: Could not describe database table '%s'")                          \
  X(SyncBadPath, u"ERROR: The File DSN path '%s' cannot be used: it holds '}' or a control character.")\
  X(SyncOne, u"One feature table was successfully synchronised.")                                  \
  X(SyncMany, u"%d feature tables were successfully synchronised.")                                \
  /* standards */                                                                                  \
  X(StandardExists,                                                                                \
    u"ERROR: Couldn't create a new Standard:\n '%s'\n\nA standard with this name already exists.") \
  X(StandardMkdirRetry,                                                                            \
    u"ERROR: Couldn't create Standards directory:\n '%s'\n\nYou may not have the required file "   \
    u"privileges.\nRetry?")                                                                        \
  X(StandardPromptTitle, u"Quorvex Standard")                                                      \
  X(StandardPrompt,                                                                                \
    u"Enter a name for the new CAD standard.\n\nThis could be one of:\n * the name of your "        \
    u"company or organisation\n * the name of the standard you will use, such as 'National CAD "   \
    u"Standard'\n * the name of the company whose standard you will follow.")                      \
  X(StandardPromptLabel, u"Standard Name:")                                                        \
  X(StandardInvalidChar,                                                                           \
    u"Invalid standard name: '%s' at character %d.\n\nPlease ensure the standard name consists "   \
    u"only of letters, numbers, spaces or punctuation.")                                           \
  X(StandardInvalid, u"Invalid standard name: '%s'")                                               \
  X(StandardNeedsLetter, u"Please ensure the standard name consists of at least one letter or number.") \
  X(StandardEndsInDot, u"Please ensure the standard name does not end in a '.' character.")       \
  X(StandardsListTitle, u"CAD Standards")                                                          \
  X(StandardsButtonNew, u"New")                                                                    \
  X(StandardsButtonRename, u"Rename")                                                              \
  X(StandardsButtonDelete, u"Delete")                                                              \
  X(StandardsNone, u"No CAD Standards have been defined.\n\nDo you wish to create a new standard now?") \
  X(StandardDeleteConfirm,                                                                         \
    u"WARNING: This will delete the Standard named '%s' and all Disciplines, Feature Tables, "      \
    u"Reports and Messages associated with this standard (a total of %d files).")                 \
  X(ContinueQuestion, u"Do you wish to continue?")                                                 \
  X(StandardRenameExists,                                                                          \
    u"WARNING: Couldn't rename Standard to:\n '%s'\n\nA standard with this name already exists.")  \
  X(StandardRenameRetry,                                                                           \
    u"ERROR: Couldn't rename Standards directory:\n '%s'\nto:\n '%s'\n\nYou may not have the "     \
    u"required file privileges, or the folder may be open in another application (e.g. Windows "   \
    u"Explorer).\nRetry?")                                                                         \
  X(StandardLocked,                                                                                \
    u"WARNING: The current workspace has been locked into the Standard named '%s'.\n\nThis "        \
    u"Standard is not defined in the current Standards path:\n '%s'.\n\nMake sure you have "        \
    u"opened the correct workspace for Quorvex.\n\nIf you wish to define a new standard, then you " \
    u"will need to disable the locked Standard name in the relevant configuration file before "    \
    u"logging in to Quorvex.")                                                                     \
  X(StandardsSetupTitle, u"Quorvex Standards")                                                     \
  X(StandardsSetupQuestion,                                                                        \
    u"No CAD Standards have been defined.\n\nDo you wish to create a new empty standard, trial the " \
    u"software with the Quorvex example Standard, or import an existing Quorvex standard?")        \
  X(StandardsSetupNew, u"Create a new Quorvex Standard")                                           \
  X(StandardsSetupDemo, u"Import the Quorvex Demo dataset")                                        \
  X(StandardsSetupOld, u"Import an existing Standard from Quorvex v8.0 or earlier")                \
  X(StandardsSetupNewer, u"Import an existing Standard from Quorvex v8.1 or later")                \
  X(FirstDisciplinePrompt,                                                                         \
    u"Enter a name for the first new Discipline within the standard.\n\nA discipline is usually a " \
    u"sub-category within your standards, such as 'Plant', 'Roadways', 'Civil', 'P&ID', "         \
    u"'Transmission Lines', etc. You can have multiple Disciplines within a standard, or you may " \
    u"wish to just have one.\n\nIn previous versions of Quorvex, this might have been the name of " \
    u"the File DSN connection to your Standards database.\n\nHit 'Cancel' if you want to set this " \
    u"up later.")                                                                                  \
  X(FirstDisciplineQuestion,                                                                       \
    u"No disciplines for standard '%s' have been defined.\n\nDo you wish to create a new empty "    \
    u"discipline, trial the software with the Quorvex example discipline, or import an existing "   \
    u"Quorvex discipline?")                                                                        \
  X(FirstDisciplineNew, u"Create a new Quorvex discipline")                                        \
  X(FirstDisciplineDemo, u"Import the Quorvex Demo discipline")                                    \
  X(FirstDisciplineOld, u"Import an existing discipline from Quorvex v8.0 or earlier")             \
  X(FirstDisciplineNewer, u"Import an existing discipline from Quorvex v8.1 or later")             \
  X(FirstDisciplineFolderTitle, u"Select existing discipline folder to import into '%s'")          \
  X(DemoDisciplinesFolder, u"Samples\\Standards\\Norlith Software\\Disciplines\\")                 \
  X(ImportFolderPrompt,                                                                            \
    u"Choose the directory containing the discipline to import. This should be the parent "        \
    u"directory of the folder containing the *.DICT files.")                                       \
  X(ImportFolderInside,                                                                            \
    u"ERROR: Cannot import Discipline from:\n '%s'\ninto destination:\n '%s'\n\nThe source path "   \
    u"cannot be a subset of the destination path.")                                                \
  X(ImportAccessLabel, u"Access Database")                                                         \
  X(ImportAccessFilter, u"*.accdb;*.mdb")                                                          \
  X(ImportConvertDsn, u"Convert the imported File DSNs to Native File format?")                    \
  X(ImportConvertAccess, u"Convert the imported Access Databases to Native File format?")          \
  X(SampleMissing,                                                                                 \
    u"Quorvex could not locate the sample dataset in location:\n '%s'\n\nCheck that Quorvex has been " \
    u"correctly installed.")                                                                       \
  X(SampleTitle, u"Quorvex Example Dataset")                                                       \
  X(SampleImported, u"The example dataset has been successfully imported.")                         \
  X(SampleOpenToggle, u"Open the example design file")                                             \
  X(SampleStandard, u"Norlith Software")                                                           \
  X(SampleDiscipline, u"Quorvex Demo")                                                             \
  /* the client/server configuration and the server version */                                  \
  X(ConfigRestartProduct,                                                                          \
    u"Quorvex has been updated.\n\nThe new version will load the next time MicroStation is "       \
    u"started.")                                                                                   \
  X(ConfigRestartHost, u"The changes to Quorvex will not take effect until MicroStation is restarted.") \
  X(ConfigCheckClientLocked,                                                                       \
    u"WARNING: The 'Automatically Update Local' toggle cannot be permanently turned %s, as it is "  \
    u"currently set to %s at level %d (%s) in one of your configuration files.\n\nTo make this "    \
    u"change permanent (i.e. persist after restarting MicroStation), you will need to revisit "     \
    u"your configuration and see where the variable '%s = %d' is being set.")                       \
  X(ConfigOn, u"On")                                                                               \
  X(ConfigOff, u"Off")                                                                             \
  X(ConfigMkdirRetry,                                                                              \
    u"WARNING: Could not create local directory:\n '%s'\n\nCheck that you have correct "           \
    u"permissions and that no other application has this directory locked.\n\nPress 'OK' to try "  \
    u"again, or 'Cancel' to abort.")                                                               \
  X(ConfigLocalWriteRetry,                                                                         \
    u"Warning: couldn't write to local config file:\n'%s'\n\nMake sure this file is not open in "  \
    u"any other application and the user has write privileges to this directory.\n\nSelect 'OK' " \
    u"to try again or 'Cancel' to abort.")                                                         \
  X(ConfigServerWriteRetry,                                                                        \
    u"Warning: couldn't write to the server global configuration file:\n'%s'\n\nMake sure this "   \
    u"file is not open in any other application and the user has write privileges to this "        \
    u"directory.\n\nSelect 'OK' to try again or 'Cancel' to abort.")                               \
  X(ConfigLineBreak, u"WARNING: The client configuration cannot be written: the value '%s' holds a line break.") \
  X(ConfigBanner, productTexts::kVersionText)                                                      \
  X(ConfigDefaultClientDir, u"$(APPDATA)/Norlith Software/Quorvex Client/")                       \
  X(ConfigClientFilePattern, u"%sConfig\\$(%s).cfg")                                              \
  X(ConfigClientFileDefault, u"$(QUORVEX_CLIENT_DIR)Config\\$(QUORVEX_CURRENT_PLATFORM).cfg")      \
  X(AdminNeither, u"%d) WARNING: Could not find either config file '%s' nor template config file '%s'") \
  X(AdminMissingWarning,                                                                           \
    u"WARNING: Could not locate administration file:\n '%s'\nor template file:\n '%s'\n\nUsing "    \
    u"default settings.")                                                                          \
  X(AdminFoundTemplate, u"%d) Found template config file '%s'")                                    \
  X(AdminFound, u"%d) Found config file '%s'")                                                     \
  X(AdminProcessError, u"%d) WARNING: Error %d processing config file: %s")                        \
  X(AdminNoVersionFile, u"%d) Could not find version config file '%s'")                            \
  X(AdminFoundVersion, u"%d) Found version config file '%s'")                                      \
  X(AdminVersionError, u"%d) WARNING: Error %d processing version config file: %s")                \
  X(AdminVersionSet, u"%d) Version currently set to: %s")                                          \
  X(AdminVersionUnset, u"%d) WARNING: Version is not currently set.")                              \
  X(AdminParseWarning,                                                                             \
    u"WARNING: Error parsing administration file:\n '%s'\n\nPlease check the syntax of the file "  \
    u"to ensure there are no formatting errors.\n\nUsing default settings.")                        \
  X(ServerVersionVariable, u"_QUORVEX_SERVER_VERSION")                                            \
  X(LogUpdateServerSection, u"Update Server Version")                                             \
  X(LogServerVersions, u"Current Server version = '%s', new server ver = '%s'")                   \
  X(LogFoundConfig, u"Found config file at '%s'")                                                 \
  X(LogConfigUpdated, u"Config file '%s' update to %s successful")                                \
  X(LogConfigUpdateFailed, u"Config file update to %s failed: could not rewrite file: '%s'.")     \
  X(LogExternalUpdated, u"External Config file '%s' update to %s successful.")                    \
  X(LogExternalUpdateFailed, u"External Config file '%s' update to %s failed.")                  \
  X(LogServerVersionLevel, u"Server version variable detected at level %d.")                      \
  X(LogServerManualUpgrade, u"User has to upgrade Server version %s manually")                     \
  X(LockedTitle, u"Configuration File Options")                                                    \
  X(LockedProject,                                                                                 \
    u"WARNING: The configuration variable '%s' is currently set at the Project level in the "       \
    u"project configuration file:\n\n '%s'\n\nThe variable will need to be set in order to work "   \
    u"in this workspace project. What do you wish to do?")                                         \
  X(LockedUser,                                                                                    \
    u"WARNING: The configuration variable '%s' is currently set at the User level in "              \
    u"configuration file:\n\n '%s'\n\nThe variable will need to be set in order to work for this "  \
    u"workspace user. What do you wish to do?")                                                    \
  X(LockedSite,                                                                                    \
    u"WARNING: The configuration variable '%s' is currently set at the Site/Standards level in "    \
    u"configuration file:\n\n '%s'\n\nThe variable will need to be set in order to work. What do "  \
    u"you wish to do?")                                                                            \
  X(LockedOther,                                                                                   \
    u"WARNING: The configuration variable '%s' appears to be set at the %s level in the "           \
    u"configuration file:\n\n '%s'\n\nThe variable will need to be set at the %s level in order to " \
    u"work in this workspace. What do you wish to do?")                                            \
  X(LockedUpdateProject, u"Automatically update the above PCF file")                               \
  X(LockedEditProject, u"Open the PCF file above in my text editor to allow manual editing")       \
  X(LockedUpdateUser, u"Automatically update the above UCF file")                                  \
  X(LockedEditUser, u"Open the UCF file above in my text editor to allow manual editing")          \
  X(LockedUpdateSite, u"Automatically update the site configuration file above")                   \
  X(LockedEditSite, u"Open the site file above in my text editor")                                 \
  X(LockedUpdateOther, u"Automatically update the configuration file above")                       \
  X(LockedEditOther, u"Open the file above in my text editor")                                     \
  X(LockedExplorer, u"Open Windows Explorer and let me find the correct file myself")              \
  X(LockedNote,                                                                                    \
    u"NOTE: To automatically update an external configuration file with the current Quorvex "      \
    u"version, set the variable:\n\n %s = $(_USTN_PROJECTDATA)externalConfigFile.cfg\n\nWhere "     \
    u"'externalConfigFile.cfg' is the name of the configuration file that you put the variable "    \
    u"into.")                                                                                      \
  X(LogProjectUpdated, u"Project Config file '%s' update to %s successful.")                       \
  X(LogUserUpdated, u"User Config file '%s' update to %s successful.")                             \
  X(LogSiteUpdated, u"Site Config file '%s' update to %s successful.")                             \
  X(LogOtherUpdated, u"External config file '%s' update to %s successful.")                        \
  X(LogProjectFailed, u"Project Config file update to %s failed: could not rewrite file: '%s'.")   \
  X(LogUserFailed, u"User Config file update to %s failed: could not rewrite file: '%s'.")         \
  X(LogSiteFailed, u"Site Config file update to %s failed: could not rewrite file: '%s'.")         \
  X(LogOtherFailed, u"External config file update to %s failed: could not rewrite file: '%s'.")    \
  X(LogManualChoice, u"User chose to update Server version %s manually")                           \
  X(LogExplorerChoice, u"User chose to update Server version %s through Explorer")                 \
  X(LogCancelChoice, u"User chose to cancel update to Server version %s")                          \
  X(ServerManualLevelWarning,                                                                      \
    u"WARNING: The configuration variable '%s' is currently set at the %s level. You will need to " \
    u"open the configuration file manually and set the version using a text editor.")              \
  /* the client installation and its update */                                                  \
  X(SetupClientFolder, u"Norlith Software\\Quorvex Client\\")                                      \
  X(SetupQuorvexFolder, u"Norlith Software\\Quorvex\\")                                            \
  X(SetupAllUsersDefault, u"C:\\Documents and Settings\\All Users\\Application Data")              \
  X(SetupAllUsersSuffix, u"Application Data")                                                      \
  X(SetupProgramFilesDefault, u"C:\\Program Files\\Norlith Software\\Quorvex\\")                  \
  X(SetupServerConfigVar, u"$(%s)Config\\%s.cfg")                                                  \
  X(SetupServerConfigDir, u"%sConfig\\%s.cfg")                                                     \
  X(SetupServerMenuVar, u"$(%s)Menus\\%s.menu")                                                    \
  X(SetupServerMenuDir, u"%sMenus\\%s.menu")                                                       \
  X(SetupAppConfigFile, u"$(_USTN_APPL)Quorvex.cfg")                                               \
  X(SetupNetworkSettings, u"$(QUORVEX_SERVER_DIR)Config\\Networked_Workspace_Settings_for_%s.cfg")  \
  X(SetupAppFile, u"Quorvex.ma")                                                                   \
  X(SetupForcing, u"%d) Forcing local update for client.")                                         \
  X(SetupAbortUndefined, u"%d) Abort local update for client, server or client version is not defined.") \
  X(SetupVersionsMatch, u"%d) Server and client version match v%s.")                               \
  X(SetupMismatch, u"%d) %s upgrade of client (%s) to server version (%s) due to mismatch.")       \
  X(SetupForced, u"Forced")                                                                        \
  X(SetupNewVersion, u"New version")                                                               \
  X(SetupSkipping,                                                                                 \
    u"%d) Server version is v%s, Client version is v%s. Skipping update due to local client path "  \
    u"existing.")                                                                                  \
  X(SetupClientBinFiles, u"%d) Client bin path exists and contains %d files.")                     \
  X(SetupClientBinMissing, u"%d) Client bin path does not exist.")                                 \
  X(SetupServerBinFiles, u"%d) Server bin path exists and contains %d files.")                     \
  X(SetupServerBinMissing, u"%d) Server bin path does not exist.")                                 \
  X(SetupUpdateSection, u"Update client files")                                                    \
  X(SetupBinUndefined, u"WARNING: %s binary path was undefined")                                   \
  X(SetupServerWord, u"server")                                                                    \
  X(SetupClientWord, u"client")                                                                    \
  X(SetupNoServerVersion, u"WARNING: Couldn't get version from server bin path '%s'")              \
  X(SetupServerBin, u"Server bin dir = '%s', server version = '%s'")                               \
  X(SetupClientVersion, u"Client version = '%s'")                                                  \
  X(SetupNoUpdate, u"No client update required, running latest version %s")                        \
  X(SetupUpdatesOff,                                                                               \
    u"Client version %s differs from server version %s, but auto-updates are disabled "             \
    u"(QUORVEX_CHECK_CLIENT_UPDATES = 0).")                                                        \
  X(SetupClientVersionUnset, u"ERROR: Client version not set")                                     \
  X(SetupSkipped, u"Client update skipped")                                                        \
  X(SetupScheduled, u"Client version %s differs from server version %s, auto-update scheduled")    \
  X(SetupNoParent, u"WARNING: Couldn't get parent dir of '%s'")                                    \
  X(SetupFinding, u"Finding files in '%s'")                                                        \
  X(SetupDestinationTrusted, u"Destination files exist in '%s', skipping local file copy.")        \
  X(SetupCopyIgnored, u"File copy ignored due to existing files in '%s'")                          \
  X(SetupDestinationIncomplete,                                                                    \
    u"Destination files in '%s' do not match the server's files, copying them again.")             \
  X(SetupMkdirCancelled, u"User cancelled create dir: '%s' after i/o error.")                      \
  X(SetupCopyFailed,                                                                               \
    u"File copy failed to copy any files from '%s' to '%s', skipping local file copy.")            \
  X(SetupCopied, u"Files successfully copied from '%s' to '%s'")                                   \
  X(SetupConfigUpdated, u"Config file successfully updated to version '%s'")                       \
  X(SetupConfigNotUpdated, u"Config file '%s' could not be updated with the new version '%s', error %d") \
  X(SetupNoConfigUpdate, u"No update of local config file required")                              \
  X(SetupSuccessful, u"Update to version '%s' successful")                                         \
  X(SetupUnsuccessful, u"WARNING: Update unsuccessful")                                            \
  X(SetupAppConfigOld, u"%d) Application config file at '%s' has client version: %d. Forcing update.") \
  X(SetupAppConfigFound,                                                                           \
    u"%d) Application config file found at '%s'. Current client version is version: %d.")         \
  X(SetupAppConfigMissing,                                                                         \
    u"%d) WARNING: Application config file not found at '%s'. Client dir and Server dir locations " \
    u"are not defined by current configuration.")                                                  \
  X(SetupCreatingBlock,                                                                            \
    u"%d) Creating local Bentley config file found at '%s'. Network configuration file defined at " \
    u"'%s'.")                                                                                      \
  X(SetupNetworkMissing,                                                                           \
    u"%d) WARNING: Network configuration file '%s' could not be located. Configuration file '%s' "  \
    u"is left unchanged")                                                                          \
  X(SetupBlockComment, u"Include the template client configuration file located on the server, if it is found.") \
  X(SetupClientBinDefined, u"%d) Client bin path defined at '%s'.")                                \
  X(SetupClientBinNotFound, u"%d) Client bin path not found at '%s'. Forcing local update.")       \
  X(SetupBinariesNotRequired, u"%d) Update of Client binaries not required.")                      \
  X(SetupBinariesRequired, u"%d) Update of Client binaries required.")                             \
  X(SetupNotVerified,                                                                              \
    u"%d) Server path '%s' and Client path '%s' could not be verified. Aborting client update.")    \
  X(SetupPathMissing, u"%d) Server path '%s' or Client path '%s' does not exist. Aborting client update.") \
  X(SetupOlderExists, u"%d) Client binaries update required. Older Client bin directory already exists") \
  X(SetupNotRequired, u"%d) Client update not required. Client bin directory %s already exists")   \
  X(UpgradeTitle, u"Server Upgrade Available")                                                    \
  X(UpgradeQuestion,                                                                               \
    u"A new version of Quorvex has been installed on the server.\n\nDo you wish to upgrade all "    \
    u"users to it now?")                                                                           \
  X(UpgradeNow, u"Yes, upgrade to the new version")                                                \
  X(UpgradeNotNow, u"No, don't upgrade for now")                                                   \
  X(UpgradeNever, u"No, don't upgrade and don't ask me again")                                     \
  X(UpgradeIniFile, u"MicroStation.INI")                                                           \
  /* imports of the first-standard set-up */                                                     \
  X(ImportTypeQuestion, u"Select the type of standard to import:")                                \
  X(ImportTypeDisciplines, u"Import one or more disciplines into a new standard")                 \
  X(ImportTypeStandards, u"Import one or more standards directories")                             \
  X(ImportStandardsTitle, u"Import one or more standards directories")                            \
  X(ImportStandardsPrompt, u"Existing standard to import:")                                       \
  X(ImportDisciplinesTitle, u"Import existing disciplines into standard '%s'")                    \
  X(ImportDisciplinesPrompt, u"Existing disciplines to import:")                                  \
  X(ImportInsideDestination,                                                                       \
    u"ERROR: Cannot import Discipline from:\n '%s'\ninto destination:\n '%s'\n\nThe source "      \
    u"discipline cannot already be inside the destination path.")                                  \
  X(ImportedStandard,                                                                              \
    u"Quorvex successfully imported standard:\n '%s'.\n\nImported files: %d\nCreated "             \
    u"directories: %d\nFailed import files: %d.")                                                  \
  X(ImportedDiscipline,                                                                            \
    u"Quorvex successfully imported discipline:\n '%s'.\n\nImported dictionary files: "            \
    u"%d\nImported configuration files: %d\nCreated directories: %d\nFailed import files: %d.")   \
  X(OldImportQuestion, u"Select the type of files to import from Quorvex v8.0 or earlier.")       \
  X(OldImportDsn, u"Import existing File DSNs (*.dsn)")                                            \
  X(OldImportMdb, u"Import existing Microsoft Access database files (*.mdb / *.accdb)")           \
  X(OldImportDict, u"Import existing Quorvex Dictionary files (*.dict)")                          \
  X(OldImportUpgrade, u"Automatically upgrade to Native File format")                             \
  X(OldDsnFolder, u"File DSN\\Feature Tables\\")                                                  \
  X(OldDsnFilter, u"*.dsn")                                                                        \
  X(OldDsnTitle, u"Import existing File DSNs (*.dsn)")                                             \
  X(OldDsnPrompt, u"Existing File DSNs import:")                                                   \
  X(OldMdbFolder, u"Database\\Feature Tables\\")                                                  \
  X(OldMdbFilter, u"*.mdb;*.accdb")                                                                \
  X(OldMdbTitle, u"Import Existing Access Database")                                               \
  X(OldMdbPrompt, u"Microsoft Access databases to import:")                                        \
  X(OldDictFolder, u"Dictionary Files\\")                                                          \
  X(OldDictFilter, u"*.dict")                                                                      \
  X(OldDictTitle, u"Import Existing Dictionaries")                                                 \
  X(OldDictPrompt, u"Existing DICT Files:")                                                        \
  /* disciplines: creation and import */                                                         \
  X(DisciplineNameTitle, u"New Discipline")                                                        \
  X(DisciplineNameLabel, u"Discipline Name:")                                                      \
  X(DisciplineIllegalChar, u"WARNING: Discipline names cannot contain a '%c' character.")          \
  X(DisciplineExists,                                                                              \
    u"WARNING: A discipline named '%s' already exists. Discipline names must be unique.\n\nPlease " \
    u"enter a new name for the discipline.")                                                       \
  X(DisciplineMkdirRetry,                                                                          \
    u"ERROR: Couldn't create discipline directory:\n '%s'\n\nYou may not have the required file "  \
    u"privileges.\nRetry?")                                                                        \
  X(DisciplineNotFound, u"WARNING: The discipline named '%s' could not be found.")                \
  X(DisciplineBadName, u"WARNING: '%s' cannot be the name of a discipline.")                       \
  X(DisciplineCopyRetry,                                                                           \
    u"ERROR: Couldn't copy discipline:\n '%s' as\n '%s'.\n\nYou may not have the required file "    \
    u"privileges.\nRetry?")                                                                        \
  X(DisciplineCfgOverwrite,                                                                        \
    u"WARNING: The discipline configuation file '%s' already exists. Continuing will overwite "     \
    u"this confioguration file.\n\nDo you wish to overwrite this file?")                            \
  X(DisciplineFolderRetry,                                                                         \
    u"WARNING: Couldn't create discipline folder '%s'.\nCheck that this folder is writeable "       \
    u"before continuing.\n\nRetry?")                                                               \
  X(DisciplineCopyFromMissing,                                                                     \
    u"WARNING: The existing discipline '%s' does not have a configuration file yet, and the "       \
    u"Default Configuration which should be located in:\n'%s'\n\ncould not be located. Do you "     \
    u"wish to create a new discipline with an empty configuration file?")                          \
  X(DefaultConfigurationRow, u"<Default Configuration>")                                          \
  X(RenamePrompt, u"Enter a New Name for the discipline:")                                         \
  X(RenameDsnExists, u"WARNING: File DSN '%s' already exists. Please enter a unique name for the File DSN.") \
  X(RenameFileRetry,                                                                               \
    u"WARNING: Couldn't rename the file '%s'.\n\nPlease check that you have write-permission to "   \
    u"this path and that the file is not locked by another application.\n\nRetry?")                \
  X(RenameFolderMissing, u"WARNING: Couldn't locate discipline directory for renaming:\n '%s'\n")  \
  X(RenameFolderRetry,                                                                             \
    u"WARNING: Couldn't rename the discipline path '%s'.\n\nPlease check that you have "            \
    u"write-permission to this path and that the file is not locked by another application.\n\n"   \
    u"Retry?")                                                                                     \
  X(DeleteConfirmFeature,                                                                          \
    u"This will remove the Discipline: '%s' from the list of available disciplines for the "        \
    u"Standard '%s'. The directory and all existing feature tables for this discipline will be "    \
    u"removed.\n\nDo you wish to continue?")                                                        \
  X(DeleteConfirmReporting,                                                                        \
    u"This will remove the Discipline: '%s' from the list of available reporting disciplines for "  \
    u"the Standard '%s'. The directory and all existing reports for this discipline will be "       \
    u"removed.\n\nDo you wish to continue?")                                                        \
  X(DeleteDsnConfirmFeature,                                                                       \
    u"This will remove the File DSN: '%s' from the list of available disciplines for the Standard " \
    u"'%s'. The database pointed to by this File DSN and all feature tables it contains will be "   \
    u"left intact.\n\nDo you wish to continue?")                                                    \
  X(DeleteDsnConfirmReporting,                                                                     \
    u"This will remove the Report File DSN: '%s' from the list of available reporting disciplines " \
    u"for the Standard '%s'. The database pointed to by this File DSN and all reports it contains " \
    u"will be left intact.\n\nDo you wish to continue?")                                            \
  X(DeleteRemoved, u"Removed %d files in %d folders in discipline '%s'.")                          \
  X(DeleteIncomplete,                                                                              \
    u"WARNING: The discipline '%s' could not be removed completely. What is left of it is in:\n "  \
    u"'%s'")                                                                                       \
  X(ManagerTitle, u"Manage Disciplines for '%s' standard")                                        \
  X(ManagerProposedName, u"%s (2)")                                                                \
  X(ManagerReportArgument, u"REPORT")                                                              \
  X(PrivilegeAdministrator, u"Administrator")                                                      \
  X(DefaultConfigMissing,                                                                          \
    u"WARNING: The Default Configuration which should be located in:\n'%s'\n\ncould not be "       \
    u"located. Do you wish to create a new discipline with an empty configuration file?")          \
  X(ImportFilesDone, u"Quorvex successfully imported: %d of %d files \ninto the Discipline: '%s'.") \
  X(ImportFilesList, u"Imported files:")                                                           \
  X(ImportFilesFailed, u"Quorvex failed to import the following files:\n%s.")                     \
  X(ImportDisciplinesDone, u"Quorvex successfully imported: %d of %d disciplines \ninto the Standard: '%s'.") \
  X(ImportDisciplinesList, u"Imported disciplines:")                                               \
  X(ImportDisciplinesFailed, u"Quorvex failed to import the following disciplines:\n%s.")         \
  X(ImportNothing, u"Quorvex did not import anything.")                                            \
  /* the automatic log-in, the disconnection and the batch start */                              \
  X(AutoLoginSection, u"Quorvex Auto-Login")                                                     \
  X(AutoLoginBegin, u"*** Beginning auto-login type: %s")                                         \
  X(AutoLoginNoWorkspaceGroup, u"Individual or group (%s) logging in, no workspace group defined") \
  X(AutoLoginWorkspaceGroup, u"Group (%s) logging in as defined by workspace")                    \
  X(AutoLoginNotWorkspaceGroup,                                                                    \
    u"Individual (%s) logging in, does not match allowed workspace groups")                        \
  X(AutoLoginIndividual, u"Individual (%s)")                                                       \
  X(AutoLoginInvalid, u"Invalid (User or DB not set)")                                             \
  X(AutoLoginRevise,                                                                               \
    u"ERROR: The following settings need to be revised:\n%s.\n\nPlease set this before attempting " \
    u"to run %s in batch mode again.")                                                             \
  X(AutoLoginMissingUser, u"User Name")                                                            \
  X(AutoLoginMissingPassword, u"Password")                                                         \
  X(AutoLoginMissingDiscipline, u"Discipline")                                                     \
  X(AutoLoginMissingOther, u"Login / User Manager settings")                                       \
  X(BatchKeyinFile, u"Reading and executing Keyin file at '%s'")                                   \
  X(BatchNoJob, u"ERROR: No report job specified.\n")                                              \
  X(NotConnected, u"<Not connected to server>")                                                    \
  /* the batch usage, printed line by line */                                                     \
  X(UsageTitle, u"%s batch mode.\n\n")                                                             \
  X(UsageSyntax,                                                                                   \
    u"Command Line Syntax: MSBATCH QUORVEX J<Report Job File> [L<Log file>] [CERTIFY]\n\n")        \
  X(UsageOptions, u"Options:\n")                                                                   \
  X(UsageJob, u"<Report Job File> - Full path to a report job file (*.repjob). No default.\n")     \
  X(UsageLog, u"<Log File>        - Full path to the output log file (*.log). Default: %s.\n")      \
  X(UsageCertify,                                                                                  \
    u"CERTIFY           - Certifies design files that are 100%% correct. Default: FALSE.\n\n\n")   \
  X(UsageExampleHeading, u"Example:\n")                                                            \
  X(UsageExample, u"MSBATCH QUORVEX JC:\\temp\\test.repjob LC:\\temp\\test.log CERTIFY\n\n")      \
  X(UsageDefaultLog, u"$(APPDATA)\\Norlith Software\\Quorvex Client\\Log Files\\batch report.log")

typedef enum ServerMessageId {
#define SERVER_MESSAGE_ID(name, text) SERVERMSG_##name,
  SERVER_MESSAGES(SERVER_MESSAGE_ID)
#undef SERVER_MESSAGE_ID
  SERVERMSG_Count
} ServerMessageId;

inline WCharCP server_getMessage(ServerMessageId id) {
#define SERVER_MESSAGE_TEXT(name, text) text,
  static constexpr WCharCP kTexts[] = {SERVER_MESSAGES(SERVER_MESSAGE_TEXT)};
#undef SERVER_MESSAGE_TEXT
  return id >= 0 && id < SERVERMSG_Count ? kTexts[id] : nullptr;
}

// The client configuration file, line by line. The header: H(line), with SERVER_CFG_RULE for the
// line of 93 '#' and %s in the banner and date lines. The entries, in file order:
// E(kind, closing "#", definition format, first comment, second comment or nullptr); kind says
// which value fills the definition's %s or %d (ServerConfigValue).
#define SERVER_CFG_RULE u"#############################################################################################"
#define SERVER_CLIENT_CONFIG_HEADER(H)                                                               \
  H(SERVER_CFG_RULE)                                                                               \
  H(u"#")                                                                                          \
  H(u"#   Quorvex client configuration file.")                                                     \
  H(u"#\u00a0\u00a0 Created automatically by %s")                                                  \
  H(u"#   on %s")                                                                                  \
  H(u"#")                                                                                          \
  H(u"#\u00a0\u00a0 Note: Comments are preceded by the hash '#' symbol.")                          \
  H(u"#")                                                                                          \
  H(u"#   WARNING: This file should not normally be edited. Changes to the settings in this file "  \
    u"should be done to the included file from the user directory, or through the 'Configure' "     \
    u"option on the Login dialog in Quorvex.")                                                      \
  H(u"#")                                                                                          \
  H(SERVER_CFG_RULE)
#define SERVER_CLIENT_CONFIG_ENTRIES(E)                                                              \
  E(ClientDir, true, u"QUORVEX_CLIENT_DIR = %s",                                                    \
    u"# This sets the install directory of Quorvex Client locally.", nullptr)                      \
  E(ServerDir, true, u"QUORVEX_SERVER_DIR = %s",                                                    \
    u"# This sets the install directory of Quorvex Server on the network.", nullptr)               \
  E(CheckServer, true, u"QUORVEX_CHECK_SERVER_UPDATES = %d",                                        \
    u"# This option defines whether to check for new versions of Quorvex located on the server.",  \
    u"# If this option is ON then administrators who login will be prompted to upgrade to the "    \
    u"newer version. If it is OFF then the administrator will not be prompted.")                    \
  E(CheckClient, true, u"QUORVEX_CHECK_CLIENT_UPDATES = %d",                                        \
    u"# This option defines whether to download the latest version of the software locally from "  \
    u"the server.",                                                                                \
    u"# If this option is OFF then a different version of Quorvex may be used for the local "       \
    u"computer.")                                                                                  \
  E(None, true, u"_QUORVEX_CONFIG_FILE = $(QUORVEX_SERVER_DIR)Config/$(QUORVEX_CURRENT_PLATFORM).cfg", \
    u"# This sets the location of the administration config file.", nullptr)                       \
  E(None, true, u"QUORVEX_CACHE_DIR = $(QUORVEX_CLIENT_DIR)Cache/$(QUORVEX_CURRENT_PLATFORM)/",     \
    u"# This sets the location of the dictionary cache directory.", nullptr)                       \
  E(None, true, u"QUORVEX_LOG_FILE = $(QUORVEX_CLIENT_DIR)Log Files/General.log",                  \
    u"# This defines the output log file used when in batch reporting (MSBATCH) mode.", nullptr)   \
  E(None, true, u"QUORVEX_LOG_FILE_DIR = $(QUORVEX_CLIENT_DIR)Log Files/",                         \
    u"# This defines the output log file directory used in trouble-shooting.", nullptr)            \
  E(None, true, u"QUORVEX_SETTINGS_DIR = $(QUORVEX_CLIENT_DIR)Settings Files/$(QUORVEX_CURRENT_PLATFORM)/", \
    u"# This sets the location of the resource file for dialog settings", nullptr)                 \
  E(None, true, u"QUORVEX_MENU_FILE = $(QUORVEX_SERVER_DIR)Menus/$(QUORVEX_CURRENT_PLATFORM).menu", \
    u"# This sets the location of the 'Quorvex' menu file.", nullptr)                              \
  E(ServerVersion, false, u"_QUORVEX_SERVER_VERSION = %s",                                          \
    u"# Defines the current server version to load. This is overridden by the server "            \
    u"configuration file, and is thus only used to initiate the correct version to load at "       \
    u"startup.", nullptr)                                                                          \
  E(ClientVersion, false, u"_QUORVEX_CLIENT_VERSION = %s",                                          \
    u"# This sets the current version of Quorvex that we are on.",                                 \
    u"# This version is used to define the directory name used to locate the executable files.")   \
  E(None, true, u"QUORVEX_CLIENT_BIN_PATH = $(QUORVEX_CLIENT_DIR)bin/$(QUORVEX_CURRENT_PLATFORM)/$(_QUORVEX_CLIENT_VERSION)/", \
    u"# This points to the directory containing the executable files locally", nullptr)
