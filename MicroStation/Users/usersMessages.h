// usersMessages: every text the users area shows or logs, in one table, so that code and tests
// name a text once. Formats are wide printf formats ("%s" a wide text, "%d" a number).
#pragma once

#include "host/text/HostTypes.h"

#define USERS_MESSAGES(X)                                                                          \
  /* users, groups and privileges */                                                               \
  X(TypeGroup, u"Group")                                                                           \
  X(TypeUser, u"User")                                                                             \
  X(NoUsersDefined,                                                                                \
    u"WARNING: There are no users defined for this database.\n\nThere must be at least one user "  \
    u"defined in order to log on.\n\nUse the 'New' button to add users.")                           \
  X(CheckNoLogin,                                                                                  \
    u"WARNING: There is no user login defined for user number %d.\n\nPlease enter a user login "    \
    u"for this person.")                                                                           \
  X(CheckInvalidChar, u"WARNING: The user name '%s' contains an invalid character: '%s'.")         \
  X(CheckApostrophe,                                                                               \
    u"WARNING: User name:\n %s\ncontains an apostrophe character. Please remove it before "         \
    u"continuing")                                                                                 \
  X(CheckNoPassword,                                                                               \
    u"WARNING: There is no password set for user '%s'.\n\nPlease enter a user password for this "  \
    u"person.")                                                                                    \
  X(CheckNoFeatureTables,                                                                          \
    u"WARNING: No Feature Tables have been set for user '%s'.\n\nPlease enter at least one "        \
    u"Feature Table to lock in for this person, or disable the 'Lock Feature Tables' privilege.")   \
  X(CheckNoToolPrivileges,                                                                         \
    u"WARNING: User '%s' has no tool privileges.\n\nPlease select at least one tool privilege "     \
    u"toggle for this person.")                                                                    \
  X(CheckAdminUserManager,                                                                         \
    u"WARNING: Administrator '%s' must have the User Manager privilege. Please ensure this toggle " \
    u"is ticked in the 'Tools' tab page.")                                                         \
  X(CheckNoCellLibrary, u"WARNING: User '%s' does not have the watermarking cell library defined.") \
  X(CheckNoCells,                                                                                  \
    u"WARNING: User '%s' does not have both a Marker cell and a Watermark cell defined.\n\nThese "  \
    u"cell names are required for both the 'Certify' and the 'Place Certify Markers' tools to "    \
    u"function correctly.\n\n(For more information, see the 'Report Generator' chapter in the "     \
    u"Quorvex Server Reference Guide.")                                                            \
  X(CheckConfirmMismatch,                                                                          \
    u"WARNING: The password for user '%s' does not match the confirmed password.\n\nPlease type "   \
    u"the passwords again")                                                                        \
  X(CheckDuplicateLogin,                                                                           \
    u"WARNING: There are %d instances of User login '%s'. The login field must be unique.")        \
  /* the users file */                                                                             \
  X(LogReadingFile, u"*** Reading user file")                                                      \
  X(LogDefaultLocation, u"*** User file not found, looking in default location: '%s'")            \
  X(LogNoFile, u"*** No user file located")                                                        \
  X(LogCannotRead, u"*** ERROR: User file could not be read")                                      \
  X(LogOpened, u"*** User file opened for reading")                                                \
  X(LogTampered, u"*** User '%s' on line %d has been tampered, skipping user")                     \
  X(LogUnusableFile, u"*** ERROR: User file '%s' holds no valid user entry")                      \
  X(LogLegacyPassword,                                                                             \
    u"*** User '%s' on line %d has a password hash of an earlier version; an administrator must "  \
    u"set the password again")                                                                     \
  X(ReadRetry,                                                                                     \
    u"WARNING: Couldn't read the user profile file:\n '%s'\n\nThe file may be being written to by " \
    u"another user. Retry ?")                                                                      \
  X(Tampered,                                                                                      \
    u"WARNING: The file:\n '%s'\nhas been tampered with or corrupted.\n\nThe user with login name " \
    u"'%s' has not been imported.")                                                                \
  X(WriteRetry,                                                                                    \
    u"WARNING: Couldn't write to the user profile file:\n '%s'\n\nThe file may be locked by "       \
    u"another user, or you may not have permissions to write to this directory. Retry ?")          \
  /* comma-separated export and import */                                                          \
  X(CsvCannotOpenOutput, u"WARNING: Couldn't open output file '%s'")                               \
  X(CsvNoSelection, u"WARNING: No user is currently selected in the List Box")                     \
  X(CsvCannotOpenInput, u"WARNING: Couldn't open the file '%s'")                                   \
  X(CsvReportFailed,                                                                               \
    u"WARNING: The import report could not be written:\n '%s'\n\nNo users have been imported, "     \
    u"because the one-time passwords of the new accounts could not be recorded.")                  \
  X(CsvReportWritten,                                                                              \
    u"%d imported accounts have been given one-time passwords. They are listed in the import "      \
    u"report, which only you can read:\n '%s'\n\nGive each person their password; it must be "     \
    u"changed at the first login. Delete the report when the passwords have been handed out.")     \
  X(CsvReportHeading,                                                                              \
    u"Quorvex user import: one-time passwords (each must be changed at the first login)")          \
  X(CsvReasonNoColumn, u"no password column")                                                      \
  X(CsvReasonEmpty, u"empty password")                                                             \
  X(CsvReasonHashed, u"a hashed password cannot be carried over")                                  \
  /* the format questions of export and import */                                                  \
  X(CsvExportTitle, u"Export Users CSV File")                                                      \
  X(CsvExportPrompt, u"Please choose the format of the CSV file to export:")                       \
  X(CsvExportLoginHash, u"Login Name, Password Hash, Num Hash Char's")                             \
  X(CsvExportLoginFullName, u"Login Name, Full Name")                                              \
  X(CsvExportLoginFullNameHash, u"Login Name, Full Name, Password Hash, Num Hash Char's")          \
  X(CsvImportTitle, u"Import Users CSV File")                                                      \
  X(CsvImportPrompt, u"Please choose the format of the CSV file to import:")                       \
  X(CsvImportLoginPassword, u"Login Name, Password")                                               \
  X(CsvImportLoginFullName, u"Login Name, Full Name")                                              \
  X(CsvImportLoginFullNamePassword, u"Login Name, Full Name, Password")                            \
  X(CsvImportCopySettings, u"Copy all other settings from the currently selected user")            \
  X(CsvPasswordTitle, u"Password Format Options")                                                  \
  X(CsvPasswordPrompt, u"Please choose the format of the password for each user:")                 \
  X(CsvPasswordPlainText, u"The password is in plain text")                                        \
  X(CsvPasswordHashed, u"The password is the hashed value, followed by the number of characters")  \
  /* the login */                                                                                  \
  X(LoginSection, u"Quorvex Login")                                                                \
  X(LoginLogNoUsersWarning, u"*** WARNING: No users defined")                                      \
  X(LoginNoUsers,                                                                                  \
    u"No users have been created for this installation of Quorvex. The User Manager dialog box "    \
    u"will now open.\n\n* Use the 'New' button to add users. You can add new users at any time "    \
    u"provided you are logged in as a Quorvex Administrator.\n\n* You should have at least one "     \
    u"Administrator who has full control privileges.")                                            \
  X(LoginLogNoUsers, u"*** No users")                                                              \
  X(LoginUnusableFile,                                                                             \
    u"ERROR: The user file:\n '%s'\ncould not be read or holds no valid user entry.\n\nNobody can "  \
    u"log in until an administrator repairs or replaces the file.")                                \
  X(LoginLogGettingSettings, u"*** Getting settings for user '%s'")                               \
  X(LoginDisciplineNotFound,                                                                       \
    u"WARNING: The discipline named '%s' could not be found in the standard '%s'.\n\nSearch "      \
    u"path:\n '%s'")                                                                               \
  X(LoginConnecting, u"Attempting to connect to database '%s'. Please wait...")                   \
  X(LoginLogAttaching, u"*** Attaching to DB: %s in %s")                                           \
  X(LoginLogAttached, u"*** DB '%s' attached successfully")                                        \
  X(LoginLogConnectionFailed, u"*** Database connection failed")                                   \
  X(LoginConnectionFailed, u"Connection to database '%s' failed.")                                 \
  X(LoginLogGetUserFailed, u"*** Get User failed for '%s'")                                        \
  X(LoginLogNoDatabaseName, u"*** Database connection failed, no name defined")                    \
  X(LoginNoDatabaseName,                                                                           \
    u"ERROR: Please enter an ODBC data source name, eg: 'Quorvex Demo', or pick one from the drop " \
    u"down list.\n\nThe ODBC data source name appears under:\n'Control Panel > ODBC > User DSN > " \
    u"Name \n\nTo set up a new datasource now, click 'Yes'.\n\nDo you wish to create a new data "  \
    u"source?")                                                                                    \
  X(LoginDiscipline, u"%s logged into discipline: '%s'")                                           \
  X(LoginDatabase, u"%s connected to database: '%s'")                                              \
  X(LoginLogReadable, u"*** Database is readable, checking for version")                           \
  X(LoginLogNotReadable, u"*** Database is not readable, skipping version check")                  \
  X(LoginReadOnly, u"Database '%s' is set to Read-Only.)")                                         \
  X(LoginLogAdminCheck, u"*** Checking administrator for new server versions")                     \
  X(LoginLogSkipAdminCheck, u"*** Skipping check for new server versions, user is non-administrator") \
  X(LoginLogAutoStart, u"*** Auto-starting Drafting menu")                                         \
  X(LoginLogToolbox, u"*** Opening watermarking toolbox")                                          \
  X(LoginLogGroupPredefined, u"*** Group '%s' is predefined")                                      \
  X(LoginLogJobUser, u"*** Auto-login user is defined")                                            \
  X(LoginLogSearch, u"*** Search for user '%s' from %d users")                                     \
  X(LoginLogMismatch, u"*** Password mismatch for user '%s' at line %d")                           \
  X(LoginLogFoundUser, u"*** Found individual user at line %d")                                    \
  X(LoginLogFoundGroup, u"*** Found group user at line %d")                                        \
  X(LoginLogEmptyPassword, u"*** Supplied password for user '%s' is empty, group login is not allowed") \
  X(LoginLogProfileFailed, u"*** users_getUserProfile() failed for user '%s'")                     \
  X(LoginFailedGroup,                                                                              \
    u"Quorvex could not log you in.\n\nPlease check that you are in the correct MicroStation "      \
    u"workspace and that the correct Quorvex user group has been defined. Contact your System "    \
    u"Administrator if this message recurs.")                                                      \
  X(LoginFailedEmptyPassword, u"The Quorvex Server could not log you on: the password field is empty.") \
  X(LoginFailed,                                                                                   \
    u"The Quorvex Server could not log you on.\n\nPlease check your login name and password, or "   \
    u"contact your System Administrator if this message recurs.")                                  \
  X(LoginLogSkipWindows, u"*** Skipping Windows Authentication step")                              \
  X(LoginLogWindows, u"*** Calling nlDomain_getCurrentLoginName()")                                \
  X(LoginLogWindowsFailed, u"*** Login name returned %d")                                          \
  X(LoginLogFullName, u"*** Full Name: '%s'")                                                      \
  /* passwords and tokens */                                                                       \
  X(PasswordWrongCurrent, u"The current password is not correct. The password has not been changed.") \
  X(PasswordConfirmMismatch,                                                                       \
    u"The new password does not match the confirmed password. The password has not been changed.") \
  X(PasswordEmpty, u"The new password is empty. The password has not been changed.")              \
  X(PasswordChangeSaveFailed,                                                                      \
    u"The new password could not be saved in the users file. You have not been logged in.")      \
  X(LoginLogMustChange, u"*** One-time password: a new password is required")                      \
  X(LoginLogMustChangeCancelled, u"*** Password change cancelled, login abandoned")                \
  X(LoginLogRehashed, u"*** Password verifier upgraded")                                           \
  X(LoginLogSaveFailed, u"*** Users file could not be saved")                                      \
  /* the user manager */                                                                            \
  X(ManagerNoUserData, u"WARNING: No user data")                                                   \
  X(ManagerNewGroupLogin, u"New Group")                                                            \
  X(ManagerNewUserLogin, u"NewUser")                                                               \
  X(ManagerNewUserName, u"First Last")                                                             \
  X(ManagerFirstUserLogin, u"admin")                                                               \
  X(InboxNone, u"There are no new messages in your Inbox.")                                        \
  X(InboxOne, u"You have 1 new message in your Inbox.")                                            \
  X(InboxMany, u"You have %d new messages in your Inbox.")                                         \
  X(ExportCsvTitle, u"Export CSV File")                                                            \
  X(ImportCsvTitle, u"Import CSV")                                                                 \
  X(CsvFilter, u"*.csv,Comma Separated Values [*.csv]")                                           \
  X(CsvDefault, u"*.csv")                                                                          \
  X(ExportPwlTitle, u"Export Password List")                                                       \
  X(ImportPwlTitle, u"Import Password List")                                                       \
  X(PwlFilter, u"*.pwl,Quorvex Password List [*.pwl]")                                            \
  X(PwlDefault, u"*.pwl")                                                                          \
  X(PrivilegeAdministrator, u"Administrator")                                                      \
  X(PrivilegeViewUserManager, u"View User Manager")                                                \
  X(PrivilegeConfigure, u"Configure")                                                              \
  /* the change-password key-in */                                                                 \
  X(ChangePasswordGroupLogin,                                                                      \
    u"You are currently logged in with the group login: '%s'\n\nGroup logins do not require a "    \
    u"password.")                                                                                  \
  X(ChangePasswordMismatch,                                                                        \
    u"WARNING: The password for user '%s' does not match the confirmed password.\n\nPlease type "   \
    u"the passwords again")                                                                        \
  X(ChangePasswordSaveFailed,                                                                      \
    u"The new password could not be saved in the users file. The password has not been changed.") \
  X(BatchTokenInvalid,                                                                             \
    u"The batch job could not log in as user '%s': the job carries no valid batch token for this " \
    u"user.\n\nAsk an administrator to issue a batch token for the user and give it to the job.")  \
  X(PasswordNotUsable,                                                                             \
    u"The password of user '%s' was set by an earlier version and cannot be checked any more. "   \
    u"Ask an administrator to set the password again.")

typedef enum UsersMessageId {
#define USERS_MESSAGE_ID(name, text) USERSMSG_##name,
  USERS_MESSAGES(USERS_MESSAGE_ID)
#undef USERS_MESSAGE_ID
  USERSMSG_Count
} UsersMessageId;

extern "C" {
// The text of a message of the users area; null for an id out of range.
WCharCP users_getMessage(int id);
}
