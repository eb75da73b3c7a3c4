// serverMessages: the texts the standards, disciplines and server area shows or logs, one table,
// so that code and tests name a text once. Formats are wide printf formats.
#pragma once

#include "host/text/HostTypes.h"

#define SERVER_MESSAGES(X)                                                                         \
  X(DisciplineNotAllowed,                                                                          \
    u"ERROR: The discipline '%s' is not available for the current user.\n\nThe allowed "           \
    u"disciplines are: '%s'")                                                                      \
  X(DisciplineConfigError,                                                                         \
    u"WARNING: Error parsing %s file:\n '%s'\n\nPlease check the syntax of the file to ensure "     \
    u"that there are no formatting errors.\n\nUsing default settings.")                            \
  X(DisciplineWord, u"Discipline")                                                                 \
  X(NoDiscipline, u"[No Discipline]")                                                              \
  X(LogUpdateCheck, u"*** Discipline update check not available in this version: '%s' (proxy '%s')")              \
  X(ImportTableMissing,                                                                            \
    u"ERROR: Couldn't import Feature Table '%s'. The table could not be found in the database.\n\n"  \
    u"Check that the table name is under 25 characters, and modify the table name to be shorter "  \
    u"if it is over 25 characters.")                                                                \
  X(ImportTableFailed, u"ERROR: Couldn't import Feature Table '%s'")                               \
  X(ImportTableProgress, u"Importing Feature Table '%s'")                                         \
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
  X(SampleMissing,                                                                                 \
    u"Quorvex could not locate the sample dataset in location:\n '%s'\n\nCheck that Quorvex has been " \
    u"correctly installed.")                                                                       \
  X(SampleTitle, u"Quorvex Example Dataset")                                                       \
  X(SampleImported, u"The example dataset has been successfully imported.")                         \
  X(SampleOpenToggle, u"Open the example design file")                                             \
  X(SampleStandard, u"Norlith Software")                                                           \
  X(SampleDiscipline, u"Quorvex Demo")                                                             \
  X(LogSetupNotAvailable, u"*** Standards set-up choice %d is not available in this version")    \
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
