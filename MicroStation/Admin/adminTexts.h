// adminTexts: every text the administration key-ins and dialogs show or log, one table
// (adminText::k...), so that code and tests name a text once; and the focus help of the
// administration dialog, one row per item. Formats are wide printf formats.
#pragma once

#include "host/text/HostTypes.h"

namespace adminText {

// programs, documents and addresses
inline constexpr WChar kPreferencesProgram[] = u"$(QUORVEX_SERVER_DIR)bin\\Preferences.exe";
inline constexpr WChar kPreferencesClientDll[] = u"$(QUORVEX_CLIENT_BIN_PATH)Preferences.dll";
inline constexpr WChar kPreferencesServerDll[] = u"$(QUORVEX_SERVER_BIN_PATH)Preferences.dll";
inline constexpr WChar kDsnkeeperProgram[] = u"$(QUORVEX_SERVER_DIR)bin\\Dsnkeeper64.exe";
inline constexpr WChar kArgDefault[] = u"DEFAULT:";
inline constexpr WChar kArgCurrent[] = u"CURRENT:";
inline constexpr WChar kArgUser[] = u"USER:";
inline constexpr WChar kRunFromCacheKeyin[] = u"QUORVEX RUNFROMCACHE";
inline constexpr WChar kManualPath[] = u"$(_QUORVEX_DOCS_DIR)Quorvex for MicroStation Reference Guide.pdf";
inline constexpr WChar kQuickHelpPath[] = u"$(_QUORVEX_DOCS_DIR)Quorvex for MicroStation Help.chm";
inline constexpr WChar kDefaultTechSupportUrl[] = u"https://www.norlith.example/support";
inline constexpr WChar kProblemStepsRecorder[] = u"PSR.EXE";
inline constexpr WChar kProductVariables[] = u"|QUORVEX_*";
inline constexpr WChar kViewConfigVariables[] = u"[QUORVEX_LOG_FILE_MAXSIZE,_QUORVEX_]*";
inline constexpr WChar kConfigExtension[] = u"cfg";
inline constexpr WChar kDatabaseSibling[] = u"..\\Database";

// help and support
inline constexpr WChar kReleaseNotesUndefined[] =
    u"WARNING: Couldn't find workspace configuration variable: '%s'.\n\nPlease set this variable "
    u"to the Release Notes location, which is usually in the 'Docs' directory of the Quorvex "
    u"install directory.";
inline constexpr WChar kReleaseNotesMissing[] =
    u"WARNING: Couldn't find Release Notes in:\n'%s'.\n\nCheck that the file exists and that the "
    u"workspace configuration variable: '%s' has been set correctly.";
inline constexpr WChar kWebsiteUndefined[] =
    u"WARNING: The Quorvex website definition was not found.\n\nThe configuration variable "
    u"'_QUORVEX_WEBSITE_URL' must hold a valid internet address, for example "
    u"'https://www.norlith.example'.";
inline constexpr WChar kSupportTitle[] = u"Technical Support Options";
inline constexpr WChar kSupportQuestion[] =
    u"Technical support for Quorvex can be obtained by contacting your nearest Quorvex vendor, "
    u"which is listed on the Norlith website.\n\nAlternatively, problems may be diagnosed or "
    u"recorded through the Advanced Support Options tool. This may assist us in replicating your "
    u"problem.\n\nPlease choose your preferred method of obtaining support below:";
inline constexpr WChar kSupportWebsite[] = u"View the website for Quorvex Technical Support";
inline constexpr WChar kSupportAdvanced[] = u"Open the Advanced Support Options tool";
inline constexpr WChar kSupportTools[] = u"Choose one or more of the diagnostic tools below:";
inline constexpr WChar kSupportShowVariables[] = u"Show active MicroStation configuration variable values";
inline constexpr WChar kSupportDebugLog[] =
    u"Create a MicroStation debug log showing the read order of all configuration files";
inline constexpr WChar kSupportLogging[] = u"View the Advanced Logging Options";
inline constexpr WChar kSupportRecorder[] = u"Start the Windows Problem Steps Recorder (Windows 7 and higher)";
inline constexpr WChar kSupportFilterTitle[] = u"Quorvex Configuration";
inline constexpr WChar kSupportFilterQuestion[] =
    u"Enter a filter string to restrict results to a matching set of configuration variables "
    u"(supporting wildcards '*' and '?'), or leave blank to show all current MicroStation "
    u"configuration variables.\n\nAfter clicking 'OK', you will need to enter an output file name.";
inline constexpr WChar kSupportFilterLabel[] = u"Filter:";
inline constexpr WChar kLoggingTitle[] = u"Logging Options";
inline constexpr WChar kLoggingFixedHigh[] =
    u"The logging level has been set to the highest allowed value by the global configuration "
    u"variable:\n%s\n\nYou will always get detailed logging, but this may impact performance on all "
    u"machines.\n\nTo lower the debug level, you will need to edit the configuration variable in "
    u"your Quorvex Preferences.";
inline constexpr WChar kLoggingLowerQuestion[] =
    u"The logging level is currently set to the highest allowed value.\n\nDo you wish to lower the "
    u"current logging level back to the current default value of %s?";
inline constexpr WChar kLoggingRaiseQuestion[] =
    u"In order to diagnose problems with specific datasets, Quorvex can temporarily increase the "
    u"amount of logging information that is stored on the current machine. This may make Quorvex "
    u"slower when running Batch Reports and Conforming, however it greatly increases the amount of "
    u"data that is logged.\n\nWhen Quorvex is restarted, the logging level will return to its "
    u"default level of logging.";
inline constexpr WChar kLoggingCurrent[] = u"Current logging level:";
inline constexpr WChar kLoggingProposed[] = u"Proposed temporary logging level:";
inline constexpr WChar kLoggingRaiseConfirm[] = u"\n\nDo you wish to increase the logging level temporarily now?";
inline constexpr WChar kLoggingRaised[] =
    u"The logging level will reset to the default level when Quorvex is restarted, or when the "
    u"Advanced Logging Options tool is revisited.";
inline constexpr WChar kLoggingLow[] = u"Low";
inline constexpr WChar kLoggingMedium[] = u"Medium";
inline constexpr WChar kLoggingHigh[] = u"High";
inline constexpr WChar kLoggingExplorerToggle[] = u"Open Windows Explorer to the current logging directory";
inline constexpr WChar kLoggingClearToggle[] = u"Clear all current log files";
inline constexpr WChar kLoggingFilesDeleted[] = u"%d log files successfully deleted";
inline constexpr WChar kLoggingVariable[] = u"_QUORVEX_LOG_FILE_DEBUGLEVEL";

// settings and caches
inline constexpr WChar kSettingsDeleted[] =
    u"The following settings file was deleted:\n '%s'.\n\nRestart Quorvex now to initialise all "
    u"dialog settings.";
inline constexpr WChar kSettingsNotDeleted[] =
    u"Couldn't delete settings file:\n '%s'.\n\nTry closing MicroStation before trying again.";
inline constexpr WChar kSettingsAlreadyDeleted[] =
    u"Couldn't delete settings file:\n '%s'.\n\nThis settings file has already been deleted.";

// data sources, configuration, menu
inline constexpr WChar kDataSourcesTitle[] = u"Edit Data Sources";
inline constexpr WChar kDataSourcesQuestion[] =
    u"This option will allow you to modify the Data Sources either directly, or through ODBC "
    u"Data Source Administrator. Please select your preferred method:";
inline constexpr WChar kDataSourcesOdbc[] = u"Open the ODBC Data Source Administrator";
inline constexpr WChar kDataSourcesManual[] = u"Modify the File DSNs manually";
inline constexpr WChar kDisciplineConfigMissing[] =
    u"No existing configuration file has been found for discipline: '%s'\n\nDo you wish to "
    u"create one now?";
inline constexpr WChar kDisciplineConfigStillMissing[] = u"WARNING: The config file:\n '%s'\ndoes not exist.";
inline constexpr WChar kMenuFileOpen[] =
    u"The Quorvex menu text should now be open in your Text Editor.\n\nOnce you have finished any "
    u"changes, Press 'OK' to reload the Quorvex menu after changes to the menu file have been "
    u"completed.";
inline constexpr WChar kViewConfigTitle[] = u"View Current Configuration";
inline constexpr WChar kViewConfigQuestion[] =
    u"This option will allow you to view the current configuration either directly, or through "
    u"the Preferences dialog box. This configuration represents the current settings after all "
    u"workspace configuration files have been read. Please select your preferred method:";
inline constexpr WChar kViewConfigPreferences[] = u"Open the Preferences Editor";
inline constexpr WChar kViewConfigText[] = u"View the configuration as a text file";
inline constexpr WChar kClientCfgEdit[] =
    u"This will open the configuration file in the default text editor.\n\nYou will need to close "
    u"and reopen MicroStation after editing this file before the changes will take effect.";
inline constexpr WChar kClientPathTitle[] = u"Quorvex Client Path";
inline constexpr WChar kServerPathTitle[] = u"Quorvex Server Path";

// the client version upgrade
inline constexpr WChar kClientVersionVariable[] = u"_QUORVEX_CLIENT_VERSION";
inline constexpr WChar kLogVersionLevel[] = u"Client version variable detected at level %d.";
inline constexpr WChar kLogClientConfigUpdated[] =
    u"Client config file '%s' update to %s successful, originally set at level %d.";
inline constexpr WChar kLogManualUpgrade[] = u"User has to upgrade Client version %s manually";
inline constexpr WChar kLogUpgradeCancelled[] = u"User chose to cancel update to Client version %s";
inline constexpr WChar kLogUpgradeManual[] = u"User chose to update Client version %s manually";
inline constexpr WChar kLogUpgradeExplorer[] = u"User chose to update Client version %s through Explorer";
inline constexpr WChar kManualLevelWarning[] =
    u"WARNING: The configuration variable '%s' is currently set at the %s level. You will need to "
    u"open the configuration file manually and set the version using a text editor.";
inline constexpr WChar kFileOptionsTitle[] = u"Configuration File Options";
inline constexpr WChar kProjectLevelQuestion[] =
    u"WARNING: The configuration variable '%s' is currently set at the Project level in the "
    u"project configuration file:\n\n '%s'\n\nThe variable will need to be set in order to work in "
    u"this workspace project. What do you wish to do?";
inline constexpr WChar kProjectUpdate[] = u"Automatically update the above PCF file";
inline constexpr WChar kProjectEdit[] = u"Open the PCF file above in my text editor to allow manual editing";
inline constexpr WChar kUserLevelQuestion[] =
    u"WARNING: The configuration variable '%s' is currently set at the User level in "
    u"configuration file:\n\n '%s'\n\nThe variable will need to be set in order to work for this "
    u"workspace user. What do you wish to do?";
inline constexpr WChar kUserUpdate[] = u"Automatically update the above UCF file";
inline constexpr WChar kUserEdit[] = u"Open the UCF file above in my text editor to allow manual editing";
inline constexpr WChar kSiteLevelQuestion[] =
    u"WARNING: The configuration variable '%s' is currently set at the Site/Standards level in "
    u"configuration file:\n\n '%s'\n\nThe variable will need to be set in order to work. What do "
    u"you wish to do?";
inline constexpr WChar kSiteUpdate[] = u"Automatically update the site configuration file above";
inline constexpr WChar kSiteEdit[] = u"Open the site file above in my text editor";
inline constexpr WChar kExternalQuestion[] =
    u"WARNING: The configuration variable '%s' appears to be set at the %s level in the "
    u"configuration file:\n\n '%s'\n\nThe variable will need to be set at the %s level in order to "
    u"work in this workspace. What do you wish to do?";
inline constexpr WChar kExternalUpdate[] = u"Automatically update the configuration file above";
inline constexpr WChar kExternalEdit[] = u"Open the file above in my text editor";
inline constexpr WChar kExplorerChoice[] = u"Open Windows Explorer and let me find the correct file myself";
inline constexpr WChar kRewriteRetry[] =
    u"Warning: couldn't write to the configuration file:\n'%s'\n\nMake sure this file is not open "
    u"in any other application and the user has write privileges to this directory.\n\nSelect "
    u"'OK' to try again or 'Cancel' to abort.";
inline constexpr WChar kKindProject[] = u"Project Config file";
inline constexpr WChar kKindUser[] = u"User Config file";
inline constexpr WChar kKindSite[] = u"Site Config file";
inline constexpr WChar kKindExternal[] = u"External config file";
inline constexpr WChar kLogRewriteFailed[] = u"%s update to %s failed: could not rewrite file: '%s'.";
inline constexpr WChar kLogRewriteDone[] = u"%s '%s' update to %s successful.";

// the About dialog
inline constexpr WChar kAboutDatabase[] = u"Logged in as: '%s'. Using datasource: '%s'.";
inline constexpr WChar kAboutDiscipline[] = u"Logged in as: '%s' to discipline: '%s'.";
inline constexpr WChar kAboutNotLoggedIn[] = u"<Not currently logged in>";
inline constexpr WChar kAboutLink1[] = u"https://www.facebook.com/norlith.example";
inline constexpr WChar kAboutLink2[] = u"https://www.linkedin.com/company/norlith.example";
inline constexpr WChar kAboutLink3[] = u"https://twitter.com/norlith_example";
inline constexpr WChar kAboutLink4[] = u"mailto:support@norlith.example";
inline constexpr WChar kAboutLink5[] = u"https://www.norlith.example";

}  // namespace adminText

// The focus help of the administration dialog: F(item, always to 40425, help text, value):
// the value shown is a variable's name, ADMIN_VALUE_KEEP (left as it is) or ADMIN_VALUE_EMPTY.
#define ADMIN_VALUE_KEEP nullptr
#define ADMIN_VALUE_EMPTY u""
#define ADMIN_FOCUS_HELP(F)                                                                        \
  F(34067, false, u"This button open a file requester dialog to define the full server location.", u"QUORVEX_SERVER_DIR") \
  F(34068, false, u"This button open a file requester dialog to define the full client location.", u"QUORVEX_CLIENT_DIR") \
  F(34083, true, u"This button allows the administrator to view and edit the default configuration used by newly created disciplines, using a Text Editor program, such as Notepad.", ADMIN_VALUE_KEEP) \
  F(34605, true, u"This button allows the administrator to view and edit the default configuration used by newly created disciplines, using a Text Editor program, such as Notepad.", ADMIN_VALUE_KEEP) \
  F(34137, true, u"This button allows the administrator to edit the current list of feature and reporting databases used by Quorvex.", ADMIN_VALUE_KEEP) \
  F(34180, true, u"This button shows the message Inbox for the current user. These messages are internal to Quorvex and stored in each discipline.", ADMIN_VALUE_KEEP) \
  F(34181, false, u"This button clears all of the local cached dictionary files for the current user. After doing this, all feature tables will be read from the server when they are used.", ADMIN_VALUE_KEEP) \
  F(34182, false, u"This button clears all of the local settings files for the current user. After doing this, all previous dialog settings will be lost and set to default values.", ADMIN_VALUE_KEEP) \
  F(34184, false, u"This button opens allows the user to change the local configuration of Quorvex. This includes the path to the server and client, the local version of Quorvex to use, and whether Quorvex automatically starts in every workspace.", ADMIN_VALUE_KEEP) \
  F(34188, false, u"This button allows the current user to change their Quorvex login password.", ADMIN_VALUE_KEEP) \
  F(34191, false, u"This button allows the administrator to add, modify and delete Quorvex users and user privileges.", ADMIN_VALUE_KEEP) \
  F(34193, true, u"This button allows the administrator to edit the default Quorvex related configuration variables through the Preferences window. This represents the starting default values at the 'Application' level, not necessarily the final value if a variable is defined in multiple configuration files at higher levels (e.g. Project or User level).", ADMIN_VALUE_KEEP) \
  F(34450, false, u"This button allows the administrator to change the version of Quorvex deployed for all users.", u"_QUORVEX_SERVER_VERSION") \
  F(34451, false, u"This button allows the administrator to change the version of Quorvex running on the local (client) machine only.", u"_QUORVEX_CLIENT_VERSION") \
  F(34452, false, u"This button opens the client configuration file for editing using the system default text editor, such as Notepad.", ADMIN_VALUE_KEEP) \
  F(34453, false, u"This button saves the current settings shown and then closes the window.", ADMIN_VALUE_EMPTY) \
  F(34600, false, u"This button opens the Quorvex Quick Help guide. This document covers the basics of using Quorvex from a user perspective.", ADMIN_VALUE_KEEP) \
  F(34601, false, u"This button opens the Quorvex Reference Manual. This PDF covers all technical aspects of Quorvex for both users and CAD administrators.", ADMIN_VALUE_KEEP) \
  F(34602, false, u"This button opens the Technical Support tool for Quorvex. This allows users to get help on various aspects of Quorvex, as well as create detailed logging of active settings and report problems.", ADMIN_VALUE_KEEP) \
  F(34603, false, u"This button opens the About dialog, which shows the version of Quorvex that is loaded and the user who is logged in.", ADMIN_VALUE_KEEP) \
  F(34604, true, u"This button allows the administrator to view and edit the default configuration used by newly created disciplines, using the Preferences dialog.", ADMIN_VALUE_KEEP) \
  F(34606, true, u"This button allows the administrator to edit the default Quorvex menu file, allowing menu entries to be inserted, deleted or modified in the main pull-down menu. This will affect all the menu for all Quorvex users.", ADMIN_VALUE_KEEP) \
  F(34607, true, u"This button allows the administrator to view the active configuration, using the Preferences dialog. This may differ from the default settings and the discipline-specific settings, as some configuration variables may be pre-defined or locked by the workspace.", ADMIN_VALUE_KEEP) \
  F(34608, true, u"This button allows the administrator to view the active configuration as a temporary text file, using a Text Editor such as Notepad. This may differ from the default settings and the discipline-specific settings, as some configuration variables may be pre-defined or locked by the workspace.", ADMIN_VALUE_KEEP) \
  F(34610, false, u"Opens a separate window allowing disciplines to be created, modified or deleted.", ADMIN_VALUE_KEEP) \
  F(34611, false, u"This button allows the administrator to change the server version, affecting all users. It also displays the location of other server files, such as the server location, menu file and default configuration.", ADMIN_VALUE_KEEP) \
  F(34612, false, u"This button opens the Quorvex Release Notes. This document shows the latest changes to Quorvex, including new features and fixes.", ADMIN_VALUE_KEEP) \
  F(34613, false, u"This button opens the official website for Quorvex in the system default web browser.", ADMIN_VALUE_KEEP) \
  F(35586, false, u"This toggle allows Quorvex to automatically update the current local version to match the one deployed on the server. This toggle is usually ON, but may be turned OFF by administrators to test a different version of Quorvex prior to deploying it to all users.", u"QUORVEX_CHECK_CLIENT_UPDATES") \
  F(35587, false, u"This toggle defines whether Quorvex will check for a newer server version than the current one upon login of a Quorvex administrator. If it is toggled ON and a new version is available, then the administrator will be prompted to upgrade all users to the new version.", u"QUORVEX_CHECK_SERVER_UPDATES") \
  F(35588, false, u"This toggle defines whether Quorvex will automatically start when MicroStation is started.", u"QUORVEX_STARTUP_FILE") \
  F(35589, false, u"This toggle defines whether Quorvex will be copied and launched locally. This is usually enabled to speed up startup times when MicroStation is launched. It also allows administrators to test a new version of Quorvex prior to deploying it to all users.", u"QUORVEX_CACHE_BINARIES") \
  F(36437, false, u"This text field defines the full path of the current client (i.e. local computer) component of Quorvex.", u"QUORVEX_CLIENT_DIR") \
  F(36438, false, u"This defines the current client version.", u"_QUORVEX_CLIENT_VERSION") \
  F(36439, false, u"This defines the current server version.", u"_QUORVEX_SERVER_VERSION") \
  F(36440, false, u"This path defines the location of the current client configuration file. This file is automatically read in at startup of MicroStation.", u"$(QUORVEX_CLIENT_DIR)Config/$(QUORVEX_CURRENT_CAD_PLATFORM)") \
  F(36441, false, u"This text field defines the full path of the existing installation for the server component of Quorvex.", u"QUORVEX_SERVER_DIR") \
  F(-4, false, u"This button abandons any changes to the current settings and then closes the window.", ADMIN_VALUE_EMPTY)
