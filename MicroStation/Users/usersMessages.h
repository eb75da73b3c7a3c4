// usersMessages: every text the users area shows or logs, one table (usersText::k...), so that
// code and tests name a text once. Formats are wide printf formats ("%s" a wide text, "%d" a
// number).
#pragma once

#include "host/text/HostTypes.h"

namespace usersText {

// users, groups and privileges
inline constexpr WChar kNoUsersDefined[] =
    u"WARNING: There are no users defined for this database.\n\nThere must be at least one user "
    u"defined in order to log on.\n\nUse the 'New' button to add users.";
// The arguments must follow the placeholders in number, order and type, because the compiler need
// not check them against a wide format. Here that is one number, the user number, as an entry
// without a login has no name to cite.
inline constexpr WChar kCheckNoLogin[] =
    u"WARNING: There is no user login defined for user number %d.\n\nPlease enter a user login "
    u"for this person.";
// Both arguments are texts. The offending character has to be passed as a terminated wide string
// of its own, not as a single character value, or %s would treat its code as an address.
inline constexpr WChar kCheckInvalidChar[] =
    u"WARNING: The user name '%s' contains an invalid character: '%s'.";
// The user name is put on a line of its own without quotes, since the name holds an apostrophe
// that would blur with quotes around it.
inline constexpr WChar kCheckApostrophe[] =
    u"WARNING: User name:\n %s\ncontains an apostrophe character. Please remove it before "
    u"continuing";
// Such a user, if not a group, cannot log in with a password: users_authenticate answers an empty
// one with USERSAUTH_EmptyPassword and a typed one with USERSAUTH_WrongPassword.
inline constexpr WChar kCheckNoPassword[] =
    u"WARNING: There is no password set for user '%s'.\n\nPlease enter a user password for this "
    u"person.";
// The text offers two ways out, entering a table or switching the privilege off, so it fits only
// users who have that privilege set.
inline constexpr WChar kCheckNoFeatureTables[] =
    u"WARNING: No Feature Tables have been set for user '%s'.\n\nPlease enter at least one "
    u"Feature Table to lock in for this person, or disable the 'Lock Feature Tables' privilege.";
inline constexpr WChar kCheckNoToolPrivileges[] =
    u"WARNING: User '%s' has no tool privileges.\n\nPlease select at least one tool privilege "
    u"toggle for this person.";
// The tab page and the toggle are quoted as they appear in the dialog, so a renamed control has to
// be renamed here by hand.
inline constexpr WChar kCheckAdminUserManager[] =
    u"WARNING: Administrator '%s' must have the User Manager privilege. Please ensure this toggle "
    u"is ticked in the 'Tools' tab page.";
inline constexpr WChar kCheckNoCellLibrary[] =
    u"WARNING: User '%s' does not have the watermarking cell library defined.";
inline constexpr WChar kCheckNoCells[] =
    u"WARNING: User '%s' does not have both a Marker cell and a Watermark cell defined.\n\nThese "
    u"cell names are required for both the 'Certify' and the 'Place Certify Markers' tools to "
    u"function correctly.\n\n(For more information, see the 'Report Generator' chapter in the "
    u"Quorvex Server Reference Guide.";
// The passwords themselves are not kept, so the mismatch shows in the profile as ulConfirmHash
// differing from ulPasswordHash. users_setPassword stores the complement of the hash there when
// the confirmation differs.
inline constexpr WChar kCheckConfirmMismatch[] =
    u"WARNING: The password for user '%s' does not match the confirmed password.\n\nPlease type "
    u"the passwords again";
// The count comes first and the login second, the reverse of kLoginLogSearch. Duplicates matter
// because users_authenticate checks only the first entry with a login: with two entries "sam", the
// password of the second one never logs in.
inline constexpr WChar kCheckDuplicateLogin[] =
    u"WARNING: There are %d instances of User login '%s'. The login field must be unique.";

// the users file
inline constexpr WChar kLogReadingFile[] = u"*** Reading user file";
// This is progress and not yet a failure: the search goes on at the location given as argument.
// kLogNoFile words the case where no file is found at all.
inline constexpr WChar kLogDefaultLocation[] = u"*** User file not found, looking in default location: '%s'";
inline constexpr WChar kLogNoFile[] = u"*** No user file located";
// This stands for a file that could not be read, while kLogUnusableFile stands for one whose
// entries were all invalid. The login shows kLoginUnusableFile, whose wording covers both.
inline constexpr WChar kLogCannotRead[] = u"*** ERROR: User file could not be read";
inline constexpr WChar kLogOpened[] = u"*** User file opened for reading";
// Takes the login and then the line number. Only the one entry is skipped, so the text must not be
// used where the whole file is given up.
inline constexpr WChar kLogTampered[] = u"*** User '%s' on line %d has been tampered, skipping user";
inline constexpr WChar kLogUnusableFile[] = u"*** ERROR: User file '%s' holds no valid user entry";
// Such an entry has a hash but no verifier. users_authenticate answers it with
// USERSAUTH_PasswordNotUsable when its password length is above zero, whatever password is typed.
inline constexpr WChar kLogLegacyPassword[] =
    u"*** User '%s' on line %d has a password hash of an earlier version; an administrator must "
    u"set the password again";
// The text ends in a question, so it needs a box that returns an answer, and the read has to be
// repeatable when the answer is to retry.
inline constexpr WChar kReadRetry[] =
    u"WARNING: Couldn't read the user profile file:\n '%s'\n\nThe file may be being written to by "
    u"another user. Retry ?";
// Takes the file first and the login second, whereas kLogTampered starts with the login. Both are
// texts, so swapped arguments would go unnoticed until the message is read.
inline constexpr WChar kTampered[] =
    u"WARNING: The file:\n '%s'\nhas been tampered with or corrupted.\n\nThe user with login name "
    u"'%s' has not been imported.";
// Also a question. Until a retry succeeds the changes exist only in memory, so refusing the retry
// leaves the file without them.
inline constexpr WChar kWriteRetry[] =
    u"WARNING: Couldn't write to the user profile file:\n '%s'\n\nThe file may be locked by "
    u"another user, or you may not have permissions to write to this directory. Retry ?";

// comma-separated export and import
inline constexpr WChar kCsvCannotOpenOutput[] = u"WARNING: Couldn't open output file '%s'";
inline constexpr WChar kCsvNoSelection[] = u"WARNING: No user is currently selected in the List Box";
inline constexpr WChar kCsvCannotOpenInput[] = u"WARNING: Couldn't open the file '%s'";
// The text promises that no user was imported, so it is true only if the users list is left as it
// was. A one-time password that is not recorded is lost, because the profile keeps just its
// verifier.
inline constexpr WChar kCsvReportFailed[] =
    u"WARNING: The import report could not be written:\n '%s'\n\nNo users have been imported, "
    u"because the one-time passwords of the new accounts could not be recorded.";
// Takes the count and then the path. The text also promises that only the person importing can
// read the report, so whatever creates the file must restrict access to it.
inline constexpr WChar kCsvReportWritten[] =
    u"%d imported accounts have been given one-time passwords. They are listed in the import "
    u"report, which only you can read:\n '%s'\n\nGive each person their password; it must be "
    u"changed at the first login. Delete the report when the passwords have been handed out.";
// The heading holds only for accounts whose password was set with mustChange true, which is what
// makes users_setPassword raise bMustChangePassword.
inline constexpr WChar kCsvReportHeading[] =
    u"Quorvex user import: one-time passwords (each must be changed at the first login)";
// This and the next two are fragments without capital or full stop, made to stand within a line of
// other text. They take no arguments.
inline constexpr WChar kCsvReasonNoColumn[] = u"no password column";
inline constexpr WChar kCsvReasonEmpty[] = u"empty password";
// A login is checked against the salted verifier, and a verifier cannot be worked out from a hash.
// The account therefore needs a new password.
inline constexpr WChar kCsvReasonHashed[] = u"a hashed password cannot be carried over";

// the format questions of export and import
inline constexpr WChar kCsvExportTitle[] = u"Export Users CSV File";
inline constexpr WChar kCsvExportPrompt[] = u"Please choose the format of the CSV file to export:";
// The exported hash cannot serve as a login elsewhere: ulPasswordHash is a check value of the
// verifier, and users_authenticate does not read it.
inline constexpr WChar kCsvExportLoginHash[] = u"Login Name, Password Hash, Num Hash Char's";
inline constexpr WChar kCsvExportLoginFullName[] = u"Login Name, Full Name";
inline constexpr WChar kCsvExportLoginFullNameHash[] =
    u"Login Name, Full Name, Password Hash, Num Hash Char's";
inline constexpr WChar kCsvImportTitle[] = u"Import Users CSV File";
inline constexpr WChar kCsvImportPrompt[] = u"Please choose the format of the CSV file to import:";
inline constexpr WChar kCsvImportLoginPassword[] = u"Login Name, Password";
// A file in this format carries no passwords, which is the case kCsvReasonNoColumn words.
inline constexpr WChar kCsvImportLoginFullName[] = u"Login Name, Full Name";
inline constexpr WChar kCsvImportLoginFullNamePassword[] = u"Login Name, Full Name, Password";
// This choice presumes a selected user to copy from; kCsvNoSelection is the text for a list
// without a selection.
inline constexpr WChar kCsvImportCopySettings[] = u"Copy all other settings from the currently selected user";
inline constexpr WChar kCsvPasswordTitle[] = u"Password Format Options";
inline constexpr WChar kCsvPasswordPrompt[] = u"Please choose the format of the password for each user:";
inline constexpr WChar kCsvPasswordPlainText[] = u"The password is in plain text";
// The number of characters has to come with the hash because it cannot be derived from it.
inline constexpr WChar kCsvPasswordHashed[] =
    u"The password is the hashed value, followed by the number of characters";

// the login
inline constexpr WChar kLoginSection[] = u"Quorvex Login";
inline constexpr WChar kLoginLogNoUsersWarning[] = u"*** WARNING: No users defined";
// The text announces that the User Manager will open, so the caller has to open it afterwards. It
// suits an installation without users, not one whose users file is damaged.
inline constexpr WChar kLoginNoUsers[] =
    u"No users have been created for this installation of Quorvex. The User Manager dialog box "
    u"will now open.\n\n* Use the 'New' button to add users. You can add new users at any time "
    u"provided you are logged in as a Quorvex Administrator.\n\n* You should have at least one "
    u"Administrator who has full control privileges.";
inline constexpr WChar kLoginLogNoUsers[] = u"*** No users";
// Keep this case apart from kLoginNoUsers. A file that cannot be used means that nobody logs in,
// while having no users leads to the User Manager; mixing them up would open it because of a
// damaged file.
inline constexpr WChar kLoginUnusableFile[] =
    u"ERROR: The user file:\n '%s'\ncould not be read or holds no valid user entry.\n\nNobody can "
    u"log in until an administrator repairs or replaces the file.";
inline constexpr WChar kLoginLogGettingSettings[] = u"*** Getting settings for user '%s'";
// Takes three texts in this order: discipline, standard, search path.
inline constexpr WChar kLoginDisciplineNotFound[] =
    u"WARNING: The discipline named '%s' could not be found in the standard '%s'.\n\nSearch "
    u"path:\n '%s'";
// Has to be shown before the connection is attempted, as it asks the user to wait for it.
inline constexpr WChar kLoginConnecting[] = u"Attempting to connect to database '%s'. Please wait...";
inline constexpr WChar kLoginLogAttaching[] = u"*** Attaching to DB: %s in %s";
inline constexpr WChar kLoginLogAttached[] = u"*** DB '%s' attached successfully";
inline constexpr WChar kLoginLogConnectionFailed[] = u"*** Database connection failed";
// The shown text names the database, while its log counterpart kLoginLogConnectionFailed takes no
// argument.
inline constexpr WChar kLoginConnectionFailed[] = u"Connection to database '%s' failed.";
inline constexpr WChar kLoginLogGetUserFailed[] = u"*** Get User failed for '%s'";
inline constexpr WChar kLoginLogNoDatabaseName[] = u"*** Database connection failed, no name defined";
// The text refers to a 'Yes' button, so the box that shows it must offer Yes and No, and Yes must
// lead to setting up a data source.
inline constexpr WChar kLoginNoDatabaseName[] =
    u"ERROR: Please enter an ODBC data source name, eg: 'Quorvex Demo', or pick one from the drop "
    u"down list.\n\nThe ODBC data source name appears under:\n'Control Panel > ODBC > User DSN > "
    u"Name \n\nTo set up a new datasource now, click 'Yes'.\n\nDo you wish to create a new data "
    u"source?";
// The first text is the subject of the sentence and the second the discipline. kLoginDatabase is
// built the same way.
inline constexpr WChar kLoginDiscipline[] = u"%s logged into discipline: '%s'";
inline constexpr WChar kLoginDatabase[] = u"%s connected to database: '%s'";
inline constexpr WChar kLoginLogReadable[] = u"*** Database is readable, checking for version";
inline constexpr WChar kLoginLogNotReadable[] = u"*** Database is not readable, skipping version check";
inline constexpr WChar kLoginReadOnly[] = u"Database '%s' is set to Read-Only.)";
inline constexpr WChar kLoginLogAdminCheck[] = u"*** Checking administrator for new server versions";
inline constexpr WChar kLoginLogSkipAdminCheck[] =
    u"*** Skipping check for new server versions, user is non-administrator";
inline constexpr WChar kLoginLogAutoStart[] = u"*** Auto-starting Drafting menu";
inline constexpr WChar kLoginLogToolbox[] = u"*** Opening watermarking toolbox";
inline constexpr WChar kLoginLogGroupPredefined[] = u"*** Group '%s' is predefined";
inline constexpr WChar kLoginLogJobUser[] = u"*** Auto-login user is defined";
// Takes the login and then the number of users, the opposite order to kCheckDuplicateLogin.
inline constexpr WChar kLoginLogSearch[] = u"*** Search for user '%s' from %d users";
// Names the user and the line but not what was typed; a password must not reach the log.
inline constexpr WChar kLoginLogMismatch[] = u"*** Password mismatch for user '%s' at line %d";
inline constexpr WChar kLoginLogFoundUser[] = u"*** Found individual user at line %d";
inline constexpr WChar kLoginLogFoundGroup[] = u"*** Found group user at line %d";
inline constexpr WChar kLoginLogEmptyPassword[] =
    u"*** Supplied password for user '%s' is empty, group login is not allowed";
// The function name is plain text here, so renaming the function does not change the message. The
// same goes for kLoginLogWindows.
inline constexpr WChar kLoginLogProfileFailed[] = u"*** users_getUserProfile() failed for user '%s'";
inline constexpr WChar kLoginFailedGroup[] =
    u"Quorvex could not log you in.\n\nPlease check that you are in the correct MicroStation "
    u"workspace and that the correct Quorvex user group has been defined. Contact your System "
    u"Administrator if this message recurs.";
inline constexpr WChar kLoginFailedEmptyPassword[] =
    u"The Quorvex Server could not log you on: the password field is empty.";
// One text covers an unknown login and a wrong password, so the person at the login does not learn
// which it was. The log tells more, see kLoginLogMismatch.
inline constexpr WChar kLoginFailed[] =
    u"The Quorvex Server could not log you on.\n\nPlease check your login name and password, or "
    u"contact your System Administrator if this message recurs.";
inline constexpr WChar kLoginLogSkipWindows[] = u"*** Skipping Windows Authentication step";
inline constexpr WChar kLoginLogWindows[] = u"*** Calling nlDomain_getCurrentLoginName()";
// The argument is a number, the result of the call, although the wording suggests a name.
inline constexpr WChar kLoginLogWindowsFailed[] = u"*** Login name returned %d";
inline constexpr WChar kLoginLogFullName[] = u"*** Full Name: '%s'";

// passwords and tokens
inline constexpr WChar kPasswordWrongCurrent[] =
    u"The current password is not correct. The password has not been changed.";
// True because users_changeOwnPassword compares the two before it touches the profile.
inline constexpr WChar kPasswordConfirmMismatch[] =
    u"The new password does not match the confirmed password. The password has not been changed.";
// An empty password typed twice matches its confirmation, so it needs an answer of its own.
// users_changeOwnPassword tests for it before the confirmation.
inline constexpr WChar kPasswordEmpty[] = u"The new password is empty. The password has not been changed.";
// By this point the profile in memory already has the new verifier. Since the file still holds the
// old one, the login must be given up for the text to be true.
inline constexpr WChar kPasswordChangeSaveFailed[] =
    u"The new password could not be saved in the users file. You have not been logged in.";
inline constexpr WChar kLoginLogMustChange[] = u"*** One-time password: a new password is required";
inline constexpr WChar kLoginLogMustChangeCancelled[] = u"*** Password change cancelled, login abandoned";
// Belongs to users_rehashIfNeeded returning 1, after which the users file has to be saved.
inline constexpr WChar kLoginLogRehashed[] = u"*** Password verifier upgraded";
inline constexpr WChar kLoginLogSaveFailed[] = u"*** Users file could not be saved";

// the user manager
inline constexpr WChar kManagerNoUserData[] = u"WARNING: No user data";
inline constexpr WChar kManagerNewGroupLogin[] = u"New Group";
// This is a value for the login field rather than a message, so changing it changes what has to be
// typed to log in.
inline constexpr WChar kManagerNewUserLogin[] = u"NewUser";
inline constexpr WChar kManagerNewUserName[] = u"First Last";
// Logins are compared exactly, so "admin" finds this user while "Admin" gives
// USERSAUTH_NoSuchLogin.
inline constexpr WChar kManagerFirstUserLogin[] = u"admin";
// One of three texts chosen by the count: this for 0, kInboxOne for 1 and kInboxMany from 2
// upwards. Only kInboxMany takes the number as argument.
inline constexpr WChar kInboxNone[] = u"There are no new messages in your Inbox.";
inline constexpr WChar kInboxOne[] = u"You have 1 new message in your Inbox.";
inline constexpr WChar kInboxMany[] = u"You have %d new messages in your Inbox.";
inline constexpr WChar kExportCsvTitle[] = u"Export CSV File";
inline constexpr WChar kImportCsvTitle[] = u"Import CSV";
// The comma parts the file pattern from the description shown to the user, so the pattern itself
// must not contain one.
inline constexpr WChar kCsvFilter[] = u"*.csv,Comma Separated Values [*.csv]";
inline constexpr WChar kCsvDefault[] = u"*.csv";
inline constexpr WChar kExportPwlTitle[] = u"Export Password List";
inline constexpr WChar kImportPwlTitle[] = u"Import Password List";
inline constexpr WChar kPwlFilter[] = u"*.pwl,Quorvex Password List [*.pwl]";
inline constexpr WChar kPwlDefault[] = u"*.pwl";
inline constexpr WChar kPrivilegeAdministrator[] = u"Administrator";
inline constexpr WChar kPrivilegeViewUserManager[] = u"View User Manager";
inline constexpr WChar kPrivilegeConfigure[] = u"Configure";

// the change-password key-in
inline constexpr WChar kChangePasswordGroupLogin[] =
    u"You are currently logged in with the group login: '%s'\n\nGroup logins do not require a "
    u"password.";
// Has the same wording as kCheckConfirmMismatch but is a separate constant; a change to one does
// not reach the other.
inline constexpr WChar kChangePasswordMismatch[] =
    u"WARNING: The password for user '%s' does not match the confirmed password.\n\nPlease type "
    u"the passwords again";
// users_changeOwnPassword alters only the profile in memory. For this text to hold, the caller has
// to put the previous profile back when saving fails.
inline constexpr WChar kChangePasswordSaveFailed[] =
    u"The new password could not be saved in the users file. The password has not been changed.";
// Names the user but not the token, which is as good as a password for that user's jobs.
inline constexpr WChar kBatchTokenInvalid[] =
    u"The batch job could not log in as user '%s': the job carries no valid batch token for this "
    u"user.\n\nAsk an administrator to issue a batch token for the user and give it to the job.";
// The shown counterpart of USERSAUTH_PasswordNotUsable. Typing the password again cannot help, so
// the text sends the user to an administrator.
inline constexpr WChar kPasswordNotUsable[] =
    u"The password of user '%s' was set by an earlier version and cannot be checked any more. "
    u"Ask an administrator to set the password again.";

}  // namespace usersText
