// adminTexts: every text the administration key-ins and dialogs show or log, one table, so that
// code and tests name a text once; and the focus help of the administration dialog, one row per
// item. Formats are wide printf formats.
#pragma once

#include "host/text/HostTypes.h"

#define ADMIN_TEXTS(X)                                                                             \
  /* programs, documents and addresses */                                                          \
  X(PreferencesProgram, u"$(QUORVEX_SERVER_DIR)bin\\Preferences.exe")                              \
  X(PreferencesClientDll, u"$(QUORVEX_CLIENT_BIN_PATH)Preferences.dll")                             \
  X(PreferencesServerDll, u"$(QUORVEX_SERVER_BIN_PATH)Preferences.dll")                             \
  X(DsnkeeperProgram, u"$(QUORVEX_SERVER_DIR)bin\\Dsnkeeper64.exe")                                \
  X(ArgDefault, u"DEFAULT:")                                                                       \
  X(ArgCurrent, u"CURRENT:")                                                                       \
  X(ArgUser, u"USER:")                                                                             \
  X(RunFromCacheKeyin, u"QUORVEX RUNFROMCACHE")                                                    \
  X(ManualPath, u"$(_QUORVEX_DOCS_DIR)Quorvex for MicroStation Reference Guide.pdf")               \
  X(QuickHelpPath, u"$(_QUORVEX_DOCS_DIR)Quorvex for MicroStation Help.chm")                       \
  X(DefaultTechSupportUrl, u"https://www.norlith.example/support")                                 \
  X(ProblemStepsRecorder, u"PSR.EXE")                                                              \
  X(ProductVariables, u"|QUORVEX_*")                                                               \
  X(ViewConfigVariables, u"[QUORVEX_LOG_FILE_MAXSIZE,_QUORVEX_]*")                                 \
  X(ConfigExtension, u"cfg")                                                                       \
  X(DatabaseSibling, u"..\\Database")                                                              \
  /* help and support */                                                                           \
  X(ReleaseNotesUndefined,                                                                         \
    u"WARNING: Couldn't find workspace configuration variable: '%s'.\n\nPlease set this variable "  \
    u"to the Release Notes location, which is usually in the 'Docs' directory of the Quorvex "     \
    u"install directory.")                                                                         \
  X(ReleaseNotesMissing,                                                                           \
    u"WARNING: Couldn't find Release Notes in:\n'%s'.\n\nCheck that the file exists and that the "   \
    u"workspace configuration variable: '%s' has been set correctly.")                             \
  X(WebsiteUndefined,                                                                              \
    u"WARNING: The Quorvex website definition was not found.\n\nThe configuration variable "       \
    u"'_QUORVEX_WEBSITE_URL' must hold a valid internet address, for example "                     \
    u"'https://www.norlith.example'.")                                                              \
  X(SupportTitle, u"Technical Support Options")                                                    \
  X(SupportQuestion,                                                                               \
    u"Technical support for Quorvex can be obtained by contacting your nearest Quorvex vendor, "    \
    u"which is listed on the Norlith website.\n\nAlternatively, problems may be diagnosed or "      \
    u"recorded through the Advanced Support Options tool. This may assist us in replicating your " \
    u"problem.\n\nPlease choose your preferred method of obtaining support below:")                 \
  X(SupportWebsite, u"View the website for Quorvex Technical Support")                              \
  X(SupportAdvanced, u"Open the Advanced Support Options tool")                                    \
  X(SupportTools, u"Choose one or more of the diagnostic tools below:")                            \
  X(SupportShowVariables, u"Show active MicroStation configuration variable values")              \
  X(SupportDebugLog, u"Create a MicroStation debug log showing the read order of all configuration files") \
  X(SupportLogging, u"View the Advanced Logging Options")                                          \
  X(SupportRecorder, u"Start the Windows Problem Steps Recorder (Windows 7 and higher)")           \
  X(SupportFilterTitle, u"Quorvex Configuration")                                                  \
  X(SupportFilterQuestion,                                                                         \
    u"Enter a filter string to restrict results to a matching set of configuration variables "    \
    u"(supporting wildcards '*' and '?'), or leave blank to show all current MicroStation "        \
    u"configuration variables.\n\nAfter clicking 'OK', you will need to enter an output file name.") \
  X(SupportFilterLabel, u"Filter:")                                                                \
  X(LoggingTitle, u"Logging Options")                                                             \
  X(LoggingFixedHigh,                                                                              \
    u"The logging level has been set to the highest allowed value by the global configuration "   \
    u"variable:\n%s\n\nYou will always get detailed logging, but this may impact performance on all " \
    u"machines.\n\nTo lower the debug level, you will need to edit the configuration variable in "  \
    u"your Quorvex Preferences.")                                                                  \
  X(LoggingLowerQuestion,                                                                          \
    u"The logging level is currently set to the highest allowed value.\n\nDo you wish to lower the " \
    u"current logging level back to the current default value of %s?")                            \
  X(LoggingRaiseQuestion,                                                                          \
    u"In order to diagnose problems with specific datasets, Quorvex can temporarily increase the "  \
    u"amount of logging information that is stored on the current machine. This may make Quorvex " \
    u"slower when running Batch Reports and Conforming, however it greatly increases the amount of " \
    u"data that is logged.\n\nWhen Quorvex is restarted, the logging level will return to its "    \
    u"default level of logging.")                                                                  \
  X(LoggingCurrent, u"Current logging level:")                                                     \
  X(LoggingProposed, u"Proposed temporary logging level:")                                         \
  X(LoggingRaiseConfirm, u"\n\nDo you wish to increase the logging level temporarily now?")         \
  X(LoggingRaised,                                                                                 \
    u"The logging level will reset to the default level when Quorvex is restarted, or when the "   \
    u"Advanced Logging Options tool is revisited.")                                                \
  X(LoggingLow, u"Low")                                                                            \
  X(LoggingMedium, u"Medium")                                                                      \
  X(LoggingHigh, u"High")                                                                          \
  X(LoggingExplorerToggle, u"Open Windows Explorer to the current logging directory")              \
  X(LoggingClearToggle, u"Clear all current log files")                                            \
  X(LoggingFilesDeleted, u"%d log files successfully deleted")                                     \
  X(LoggingVariable, u"_QUORVEX_LOG_FILE_DEBUGLEVEL")                                              \
  /* settings and caches */                                                                        \
  X(SettingsDeleted,                                                                               \
    u"The following settings file was deleted:\n '%s'.\n\nRestart Quorvex now to initialise all "   \
    u"dialog settings.")                                                                           \
  X(SettingsNotDeleted,                                                                            \
    u"Couldn't delete settings file:\n '%s'.\n\nTry closing MicroStation before trying again.")     \
  X(SettingsAlreadyDeleted,                                                                        \
    u"Couldn't delete settings file:\n '%s'.\n\nThis settings file has already been deleted.")     \
  /* data sources, configuration, menu */                                                          \
  X(DataSourcesTitle, u"Edit Data Sources")                                                        \
  X(DataSourcesQuestion,                                                                           \
    u"This option will allow you to modify the Data Sources either directly, or through ODBC "     \
    u"Data Source Administrator. Please select your preferred method:")                            \
  X(DataSourcesOdbc, u"Open the ODBC Data Source Administrator")                                   \
  X(DataSourcesManual, u"Modify the File DSNs manually")                                           \
  X(DisciplineConfigMissing,                                                                       \
    u"No existing configuration file has been found for discipline: '%s'\n\nDo you wish to "        \
    u"create one now?")                                                                            \
  X(DisciplineConfigStillMissing, u"WARNING: The config file:\n '%s'\ndoes not exist.")             \
  X(MenuFileOpen,                                                                                  \
    u"The Quorvex menu text should now be open in your Text Editor.\n\nOnce you have finished any " \
    u"changes, Press 'OK' to reload the Quorvex menu after changes to the menu file have been "    \
    u"completed.")                                                                                 \
  X(ViewConfigTitle, u"View Current Configuration")                                                \
  X(ViewConfigQuestion,                                                                            \
    u"This option will allow you to view the current configuration either directly, or through "   \
    u"the Preferences dialog box. This configuration represents the current settings after all "   \
    u"workspace configuration files have been read. Please select your preferred method:")         \
  X(ViewConfigPreferences, u"Open the Preferences Editor")                                         \
  X(ViewConfigText, u"View the configuration as a text file")                                      \
  X(ClientCfgEdit,                                                                                 \
    u"This will open the configuration file in the default text editor.\n\nYou will need to close " \
    u"and reopen MicroStation after editing this file before the changes will take effect.")       \
  X(ClientPathTitle, u"Quorvex Client Path")                                                       \
  X(ServerPathTitle, u"Quorvex Server Path")                                                       \
  /* the client version upgrade */                                                                 \
  X(ClientVersionVariable, u"_QUORVEX_CLIENT_VERSION")                                             \
  X(LogVersionLevel, u"Client version variable detected at level %d.")                             \
  X(LogClientConfigUpdated, u"Client config file '%s' update to %s successful, originally set at level %d.") \
  X(LogManualUpgrade, u"User has to upgrade Client version %s manually")                           \
  X(LogUpgradeCancelled, u"User chose to cancel update to Client version %s")                      \
  X(LogUpgradeManual, u"User chose to update Client version %s manually")                          \
  X(LogUpgradeExplorer, u"User chose to update Client version %s through Explorer")                \
  X(ManualLevelWarning,                                                                            \
    u"WARNING: The configuration variable '%s' is currently set at the %s level. You will need to " \
    u"open the configuration file manually and set the version using a text editor.")              \
  X(FileOptionsTitle, u"Configuration File Options")                                               \
  X(ProjectLevelQuestion,                                                                          \
    u"WARNING: The configuration variable '%s' is currently set at the Project level in the "       \
    u"project configuration file:\n\n '%s'\n\nThe variable will need to be set in order to work in " \
    u"this workspace project. What do you wish to do?")                                            \
  X(ProjectUpdate, u"Automatically update the above PCF file")                                     \
  X(ProjectEdit, u"Open the PCF file above in my text editor to allow manual editing")             \
  X(UserLevelQuestion,                                                                             \
    u"WARNING: The configuration variable '%s' is currently set at the User level in "             \
    u"configuration file:\n\n '%s'\n\nThe variable will need to be set in order to work for this "  \
    u"workspace user. What do you wish to do?")                                                    \
  X(UserUpdate, u"Automatically update the above UCF file")                                        \
  X(UserEdit, u"Open the UCF file above in my text editor to allow manual editing")                \
  X(SiteLevelQuestion,                                                                             \
    u"WARNING: The configuration variable '%s' is currently set at the Site/Standards level in "    \
    u"configuration file:\n\n '%s'\n\nThe variable will need to be set in order to work. What do "  \
    u"you wish to do?")                                                                            \
  X(SiteUpdate, u"Automatically update the site configuration file above")                         \
  X(SiteEdit, u"Open the site file above in my text editor")                                       \
  X(ExternalQuestion,                                                                              \
    u"WARNING: The configuration variable '%s' appears to be set at the %s level in the "          \
    u"configuration file:\n\n '%s'\n\nThe variable will need to be set at the %s level in order to " \
    u"work in this workspace. What do you wish to do?")                                            \
  X(ExternalUpdate, u"Automatically update the configuration file above")                          \
  X(ExternalEdit, u"Open the file above in my text editor")                                        \
  X(ExplorerChoice, u"Open Windows Explorer and let me find the correct file myself")              \
  X(RewriteRetry,                                                                                  \
    u"Warning: couldn't write to the configuration file:\n'%s'\n\nMake sure this file is not open " \
    u"in any other application and the user has write privileges to this directory.\n\nSelect "   \
    u"'OK' to try again or 'Cancel' to abort.")                                                    \
  X(KindProject, u"Project Config file")                                                           \
  X(KindUser, u"User Config file")                                                                 \
  X(KindSite, u"Site Config file")                                                                 \
  X(KindExternal, u"External config file")                                                         \
  X(LogRewriteFailed, u"%s update to %s failed: could not rewrite file: '%s'.")                    \
  X(LogRewriteDone, u"%s '%s' update to %s successful.")                                           \
  /* the About dialog */                                                                           \
  X(AboutDatabase, u"Logged in as: '%s'. Using datasource: '%s'.")                                 \
  X(AboutDiscipline, u"Logged in as: '%s' to discipline: '%s'.")                                   \
  X(AboutNotLoggedIn, u"<Not currently logged in>")                                                \
  X(AboutLink1, u"https://www.facebook.com/norlith.example")                                       \
  X(AboutLink2, u"https://www.linkedin.com/company/norlith.example")                               \
  X(AboutLink3, u"https://twitter.com/norlith_example")                                            \
  X(AboutLink4, u"mailto:support@norlith.example")                                                 \
  X(AboutLink5, u"https://www.norlith.example")

typedef enum AdminTextId {
#define ADMIN_TEXT_ID(name, text) ADMINTXT_##name,
  ADMIN_TEXTS(ADMIN_TEXT_ID)
#undef ADMIN_TEXT_ID
  ADMINTXT_Count
} AdminTextId;

inline WCharCP admin_getText(AdminTextId id) {
#define ADMIN_TEXT_TEXT(name, text) text,
  static constexpr WCharCP kTexts[] = {ADMIN_TEXTS(ADMIN_TEXT_TEXT)};
#undef ADMIN_TEXT_TEXT
  return id >= 0 && id < ADMINTXT_Count ? kTexts[id] : nullptr;
}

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
