// mainTexts: the application frame's own texts (start-up and shut-down log lines, messages and
// questions of the frame's key-ins and hooks), each named once for the code and its tests.
#pragma once

#include "MicroStation/Common/productTexts.h"
#include "host/text/HostTypes.h"

namespace mainTexts {

// The product's name, version line and the name of an unnamed standard (MicroStation/Common).
using productTexts::kProductName;
using productTexts::kUnnamed;
using productTexts::kVersionText;

// --- the start-up (MdlMain) -------------------------------------------------------------------------
inline constexpr WChar kStartupLog[] = u"Quorvex Startup Log";
// Being inline constexpr, these arrays are one object across all sources that include the header,
// so the code and its tests can compare against the same constant. A changed wording reaches both
// after a rebuild.
inline constexpr WChar kShutdownLog[] = u"Quorvex Shutdown Log";
// This name is a narrow char string, while kCommandTableName holds the same seven letters as
// WChar. The two cannot replace each other in a call, and a rename has to be made in both.
inline constexpr char kTaskName[] = "QUORVEX";
inline constexpr WChar kCommandTableName[] = u"QUORVEX";
inline constexpr WChar kCompiledVersion[] = u"Compiled Version %d.%d.%d.%d loaded from location '%s'";
// Brings its own line break at the end, unlike kMdlApps and kMdl after it. A writer that adds one
// itself would leave a blank line after this text.
inline constexpr WChar kLogLevel[] = u"Quorvex configuration log level is set to: %d\n";
// MS_MDLAPPS is MicroStation's list of applications to load at start, and MS_MDL is the search
// path for them. The two values together show what was asked for and where it was looked for.
inline constexpr WChar kMdlApps[] = u"MS_MDLAPPS = '%s'";
inline constexpr WChar kMdl[] = u"MS_MDL = '%s'";
// Belongs to the first of two attempts: opening for saving failed, and a read-only open follows.
// The application can still go on after this message, so it is worded as a warning.
inline constexpr WChar kRscReadOnly[] =
    u"Warning: Unable to open Quorvex resource file for saving, error code: %d. Trying read-only access.";
// Belongs to the second attempt, where even reading failed. It announces the unload, so it fits
// only a path that really ends the start-up. The %d is the error code; kRscFailedHost has no such
// slot.
inline constexpr WChar kRscFailed[] =
    u"Error: Unable to open app resource file for reading, error code: %d. Unloading Quorvex.";
inline constexpr WChar kRscFailedHost[] = u"Unable to load Quorvex resources";
inline constexpr WChar kUnloaded[] = u"Quorvex unloaded";
// Holds the same text as kClipboardFormat further down. Windows identifies a registered clipboard
// format by its name, so if only one of the two were changed, code that uses one could no longer
// exchange data with code that uses the other.
inline constexpr WChar kFteClipboardFormat[] = u"Quorvex FTE Listbox";
// The "%d)" at the front is a number supplied by the caller, not part of the text. With 3 and 12
// the line reads "3) MDL resource handle 12 open". Forgetting the leading number shifts the later
// arguments by one place.
inline constexpr WChar kRscOpen[] = u"%d) MDL resource handle %d open";
inline constexpr WChar kCommandTableLoaded[] = u"%d) Command table loaded";
inline constexpr WChar kCexpressionFailed[] = u"%d) Cexpression failed %d";
inline constexpr WChar kPublished[] = u"%d) Commands and dialog hooks published";
inline constexpr WChar kDefaultsApplied[] = u"%d) Default settings applied";
// Both slots are integers, so swapped arguments go unnoticed: 7 and 0 give "7) Update check
// complete, returned 0". The leading number comes first, the result second.
inline constexpr WChar kUpdateCheck[] = u"%d) Update check complete, returned %d";
inline constexpr WChar kClientInstallError[] = u"%d) Error checking for client install, unloading....";
inline constexpr WChar kUnloadScheduled[] = u"%d) Unload has been scheduled";
inline constexpr WChar kSettingHooks[] = u"%d) Setting function hooks";
inline constexpr WChar kNonGraphical[] = u"%d) Starting Quorvex in non-graphical mode";
inline constexpr WChar kBatchLogCreated[] = u"Batch report log created automatically by %s\n";
inline constexpr WChar kClipboardFormat[] = u"Quorvex FTE Listbox";
inline constexpr WChar kConfigFileFrom[] = u"%d) Config file will be read from '%s'";
inline constexpr WChar kVersionFileFrom[] = u"%d) Version file will be read from '%s'";
inline constexpr WChar kConfigFileRead[] = u"%d) Config file read successfully";
inline constexpr WChar kCheckingUpdates[] = u"%d) Checking for server updates";
inline constexpr WChar kUpdatesChecked[] = u"%d) Server update check complete";
inline constexpr WChar kReadingPasswords[] = u"%d) Reading password file";
// Covers the case where the file cannot be read at all: the start-up goes on with a new user list.
// A file that was read but holds no valid user is a different case with its own text,
// kPasswordFileUnusable.
inline constexpr WChar kNoPasswordFile[] = u"%d) Password file could not be read, creating new user list";
inline constexpr WChar kNoUsersBox[] =
    u"No users have been created for this installation of Quorvex. The User Manager dialog box will now open.\n\n"
    u"* Use the 'New' button to add users. You can add new users at any time provided you are logged in as a "
    u"Quorvex Administrator.\n\n* You should have at least one Administrator who has full control privileges.";
// Must stay apart from kNoPasswordFile. Here the file exists but yields no valid user, and the
// outcome stated is refusal of log-ins, not a fresh user list. Using the other text would tell the
// administrator that a new list had been started.
inline constexpr WChar kPasswordFileUnusable[] = u"%d) Password file '%s' holds no valid user, every log-in is refused";
inline constexpr WChar kPasswordFileRead[] = u"%d) Password file read successfully. %d users defined.";
inline constexpr WChar kIconRsc[] = u"QuorvexIcons.rsc";
// Resolved in two steps: the %s is filled first, and the $(...) part is left for MicroStation's
// configuration variable expansion. With kIconRsc it becomes
// "$(QUORVEX_CLIENT_BIN_PATH)QuorvexIcons.rsc". No separator stands between the two, so the
// variable's value has to end with one.
inline constexpr WChar kIconRscValue[] = u"$(QUORVEX_CLIENT_BIN_PATH)%s";
inline constexpr WChar kAutoLoginUserDefined[] =
    u"%d) User-defined Auto-login is enabled. The current autologin value is set to %s.";
// Takes the same arguments as kAutoLoginUserDefined, the number and then the value. The difference
// is who decides: here the configuration fixes the value and the user cannot change it.
inline constexpr WChar kAutoLoginLocked[] =
    u"%d) User-defined Auto-login has been disabled. The default autologin value is locked to %s.";
inline constexpr WChar kStandardsFound[] = u"%d) Found %d Standards defined in '%s'";
// The path comes before the name of the locked standard, the reverse of kStandardLocated, which
// takes the standard first. Both are strings, so a swap compiles and only shows as a misleading
// log line.
inline constexpr WChar kNoStandardsButLock[] =
    u"%d) No standards were found in the path: '%s', however the standard lock is set to '%s'";
inline constexpr WChar kNoStandards[] = u"%d) No standards were found in the path: '%s'";
inline constexpr WChar kOdbcInit[] = u"%d) Initialising ODBC drivers";
inline constexpr WChar kOdbcDone[] = u"%d) ODBC drivers completed successfully";
inline constexpr WChar kWorkspaceError[] = u"%d) WARNING: Error reading active workspace name";
inline constexpr WChar kWorkspaceInfo[] = u"Active Workspace Project: '%s'. User Configuration: '%s'";
// Carries the same two names as kWorkspaceInfo, but with a leading number. The two cannot be
// exchanged without changing the arguments: given only the names, this one would read a string as
// its %d.
inline constexpr WChar kWorkspaceLog[] = u"%d) Active Workspace Project : '%s'. User Configuration : '%s'";
inline constexpr WChar kReportJob[] = u"%d) Reading Report Job file at '%s'";
inline constexpr WChar kJobFile[] = u"%d) Job file defined for startup: '%s'";
inline constexpr WChar kNoJobs[] = u"%d) No predefined startup jobs";
inline constexpr WChar kLastLoginIndividual[] = u"%d) Last login was for an individual user";
inline constexpr WChar kActiveGroup[] = u"%d) Setting active user group as '%s'";
inline constexpr WChar kNoActiveGroup[] = u"%d) No active user group defined";
inline constexpr WChar kNoUsersYet[] = u"%d) No users defined yet";
// A fixed text without format slots. It is an error and not a question because a batch run has
// nobody to log in by hand, so auto-login has to be on before the run starts.
inline constexpr WChar kBatchNeedsAutoLogin[] =
    u"ERROR: Auto-Login must be activated to run in batch mode. Please set this toggle 'ON' in the Quorvex menu in "
    u"MicroStation before attempting to run batch mode again.\n";
inline constexpr WChar kSkippingLogin[] = u"%d) Skipping login - MicroStation is not in Graphics mode";
// Logged when auto-login is on but no standard exists to log in to (the line used to say it was
// not enabled, the opposite of the case it is written in).
inline constexpr WChar kAutoLoginWaiting[] = u"%d) Auto-login is enabled but no standard exists - waiting for manual login";
// The second string is the discipline path that results from the lock, not the path of the
// standard. It can therefore be logged only after that path has been worked out.
inline constexpr WChar kStandardLocked[] = u"%d) Standard '%s' locked by configuration. Discipline path is now: '%s'";
inline constexpr WChar kStandardFree[] = u"%d) Standard is user-definable.";
inline constexpr WChar kDisciplineLocked[] = u"%d) Discipline '%s' locked by configuration.";
inline constexpr WChar kDisciplineFree[] = u"%d) Discipline is user-definable.";
inline constexpr WChar kStandardLocated[] = u"%d) Standard '%s' has been located in path: '%s'";
// Says that the log-in is queued, not done. A log that ends with this line shows that the
// discipline was found, but does not show that the log-in succeeded.
inline constexpr WChar kDisciplineLocated[] = u"%d) Discipline '%s' has been located, queueing auto-login";
inline constexpr WChar kDisciplineMissing[] =
    u"%d) Discipline '%s' could not be located in path: '%s', disabling auto-login.";
inline constexpr WChar kDatabaseAutoLogin[] = u"%d) Attempting autologin to Database '%s'.";
// Takes only the number and the standard, while kDisciplineMissing also takes the path that was
// searched.
inline constexpr WChar kStandardMissing[] = u"%d) Standard '%s' could not be located, disabling auto-login.";
// A batch start cannot log in without them: its job does not run.
inline constexpr WChar kBatchDisciplineMissing[] =
    u"ERROR: Discipline '%s' could not be located in path: '%s'. The batch run cannot log in.";
// Has no leading number, unlike kStandardMissing, so the standard's name is the first argument. It
// also states a different outcome: an interactive start merely turns auto-login off and can wait
// for the user, a batch run cannot go on.
inline constexpr WChar kBatchStandardMissing[] =
    u"ERROR: Standard '%s' could not be located. The batch run cannot log in.";
// Takes a double and rounds it to three decimals: 2.5 prints as 2.500, and 0.0004 prints as 0.000.
// A zero in the log therefore does not prove that the scale itself is zero.
inline constexpr WChar kActiveScale[] = u"%d) Read active scale of %.3lf";
inline constexpr WChar kReorderWindows[] = u"%d) Queueing window reordering";
inline constexpr WChar kSkipReorder[] = u"%d) Skipping window reordering";
inline constexpr WChar kQueueingUpdates[] = u"%d) Queueing watermark and window updates";
inline constexpr WChar kCompleted[] = u"%d) Completed load sequence for Quorvex v%d.%0d.%0d.%0d";

// --- defaults, settings file, start arguments, other editions ---------------------------------------
inline constexpr WChar kSettingDefaults[] = u"%d) Setting default values";
inline constexpr WChar kCurrentWorkspace[] = u"%d) Current workspace: '%s', workset: '%s'";
// Concerns a settings file that exists but fails to load, with all values falling back to
// defaults. In kSettingsFileError only some settings are dropped, and in kSettingsFileMissing
// there is no file.
inline constexpr WChar kDefaultsFailed[] = u"%d) Error loading existing settings file, using default values";
inline constexpr WChar kSettingsFileError[] = u"%d) Error found in XML settings file. Some settings will be ignored.";
// The path is taken with %S, where the neighbouring texts use %s. In printf formats the two
// letters stand for strings of different character types, so the letter and the argument's type
// must be changed together.
inline constexpr WChar kSettingsFileMissing[] = u"%d) XML settings file not found at '%S'. Using default settings.";
inline constexpr WChar kLaunchTitle[] = u"Quorvex: Launch Options";
inline constexpr WChar kLaunchText[] =
    u"%s has detected another version of Quorvex already loaded.\n\nPlease choose which version you wish to use.";
inline constexpr WChar kLaunchToggle[] = u"Do not show this message in the future.";
// Ends with a separator so that a file name can be appended directly. After $(MSDIR) there is
// none, so this relies on that variable's value ending with one.
inline constexpr WChar kStartupCfgFolder[] = u"$(MSDIR)config\\appl\\";
inline constexpr WChar kStartupCfgName[] = u"%s Startup";

// --- frame utilities and the unload ---------------------------------------------------------------
inline constexpr WChar kClosingSession[] = u"Closing session, freeing MDL resource handle %d.";
inline constexpr WChar kSettingsRscName[] = u"Quorvex.rsc";
// The %s is the name of a configuration variable, not a folder: the name MY_DIR gives
// "$(MY_DIR)/Settings Files", which still has to be expanded. Passing a path here would produce a
// reference to a variable of that name.
inline constexpr WChar kSettingsDirDefault[] = u"$(%s)/Settings Files";

// --- the product menu, auto-login, auto-start -------------------------------------------------------
inline constexpr WChar kAskAutoLoginOff[] =
    u"Quorvex is currently set to login to the database automatically.\nDo you wish to turn Auto-Login 'OFF' ?";
inline constexpr WChar kAskAutoLoginOn[] =
    u"Quorvex is currently set for manual login.\nDo you wish to turn Auto-Login 'ON' so that the database is connected to automatically ?";
inline constexpr WChar kAutoLoginDisabled[] = u"The Auto-Login toggle has been disabled in the current workspace.";
// The variable's name is an argument here, while the auto-start texts below have
// '_USTN_FIRSTDGNFILE' written into them. If that variable changes, those texts must be edited by
// hand.
inline constexpr WChar kAutoLoginModify[] = u"Modify the workspace variable '%s' to enable this option.";
inline constexpr WChar kAutoStartLocked[] =
    u"Auto-Start has been locked by the active workspace.\nTo change this setting, you will need to edit the variable: "
    u"'_USTN_FIRSTDGNFILE' in your workspace configuration files.";
// Differs from kAutoStartLocked in its one slot, the name of the configuration level that sets the
// value. When no level name is at hand, kAutoStartLocked is the text that needs no argument.
inline constexpr WChar kAutoStartLevel[] =
    u"Auto-Start has been set by the active workspace at the %s level.\nTo change this setting, you will need to edit "
    u"the variable: '_USTN_FIRSTDGNFILE' in your workspace configuration files.";
inline constexpr WChar kAskAutoStartOff[] =
    u"Quorvex is currently set to start automatically.\nDo you wish to turn Auto-Start off ?";
// A narrow string, unlike its neighbours. The leading # makes the line a comment in a MicroStation
// configuration file, so it sets no variable. As the text says, the presence of the file is the
// signal, not its content.
inline constexpr char kAutoStartSwitchLine[] =
    "# The presence of this file indicates that Auto-Start of Quorvex has been disabled for this user.";
// The %s completes a key-in the user is meant to type, so it must be the name that MDL LOAD
// accepts and not a display title.
inline constexpr WChar kManualLoading[] =
    u"Quorvex will now require manual loading via keyin:\n\nMDL LOAD %s\n\nor through the 'Utilities > MDL Applications' dialog box.";
inline constexpr WChar kAskAutoStartOn[] = u"Quorvex is currently set to start manually.\nDo you wish to turn Auto-Start on ?";
inline constexpr WChar kAutoStartOn[] = u"Quorvex will now start automatically in every workspace.";
// Two references are expanded here, and the %s names the second variable: MY_NAME gives
// "$(QUORVEX_CLIENT_DIR)Config\$(MY_NAME) Startup.cfg". In kStartupCfgName, by contrast, the %s is
// the literal start of the name.
inline constexpr WChar kStartupSwitchDefault[] = u"$(QUORVEX_CLIENT_DIR)Config\\$(%s) Startup.cfg";

// --- host callbacks ---------------------------------------------------------------------------------
inline constexpr WChar kFenceCleared[] = u"WARNING: the clipping fence has been cleared.";
inline constexpr WChar kFenceHelp[] =
    u"If ON, then Conform will restrict the scan area of the design file according to the currently defined fence. "
    u"This option is only available in 2D design files.";
inline constexpr WChar kFenceModeHelp[] =
    u"Allows the user to choose the fence mode when restricting the scan area of the design file by fence.";
// "Yes" has opposite effects in this pair: here it deletes the saved scale, in kBorderDetached it
// saves the current one. Using the wrong text would make the user agree to the reverse of what
// happens.
inline constexpr WChar kBorderAttached[] =
    u"A standard border sheet has been attached. Do you wish to delete the saved scale for this design file?";
inline constexpr WChar kBorderDetached[] =
    u"The standard border sheet has been detached. Do you wish to save the current scale for this design file?";

// --- the element-written callback --------------------------------------------------------------------
inline constexpr WChar kElmAppended[] = u"appended to";
inline constexpr WChar kElmReplaced[] = u"replaced in";
inline constexpr WChar kElmDeleted[] = u"deleted from";
// Takes four arguments, because the type is already written as 2 in the text. kElmOther takes
// five, with the type between the file position and the level. Passing the type here as well would
// print it as the level.
inline constexpr WChar kElmCell[] =
    u"Element %s model: '%s' at filepos: %d. Element is a normal cell (type 2) on level: %d\n";
inline constexpr WChar kElmOther[] = u"Element %s model: '%s' at filepos: %d. Element is type: %d on level: %d\n";
inline constexpr WChar kAppendCell[] = u"Append cell is type %d, level %d.\n";
inline constexpr WChar kAppendActive[] = u"Append element type %d, active drafting feature %d.\n";
inline constexpr WChar kDisablingFeature[] = u"Disabling active feature\n";
// The second argument is the feature's name, whereas kAppendActive takes its number. Mixing them
// up would make the formatter treat an integer as a string pointer.
inline constexpr WChar kAppendActiveName[] = u"Append element type %d, active drafting feature name '%s'\n";
inline constexpr WChar kSettingsMatch[] = u"Active settings match active feature\n";
inline constexpr WChar kFeatureMatches[] = u"Active feature matches added element\n";
inline constexpr WChar kDraftCancelled[] = u"Drafting of feature '%s' cancelled";
// Takes the feature's name and then the finished list of differences, which starts on a line of
// its own. kDraftCancelledSettings has the same slots, but blames the active settings instead of
// the added element, so the choice tells the user what to correct.
inline constexpr WChar kDraftCancelledElement[] =
    u"Drafting of feature '%s' cancelled due to differences between the added element symbology and the required "
    u"symbology of this feature. The differences are:\n%s";
inline constexpr WChar kFeatureMismatch[] = u"Active feature does not match added element\n";
inline constexpr WChar kSettingsMismatch[] = u"Active settings does not match active feature\n";
inline constexpr WChar kDraftCancelledSettings[] =
    u"Drafting of feature '%s' cancelled due to differences between the active symbology and the required symbology "
    u"for this feature. The differences are:\n%s";
inline constexpr WChar kHasAttributes[] = u"Active feature has required attribute data\n";
inline constexpr WChar kAddingAttributes[] = u"Attempting to add attributes to element\n";
inline constexpr WChar kDuplicated[] = u"Element duplicated successfully\n";
inline constexpr WChar kAttributesAdded[] = u"Attributes added successfully\n";
inline constexpr WChar kIgnoringAppend[] = u"Ignoring append of element type %d on level %d\n";
inline constexpr WChar kIgnoringReplace[] = u"Ignoring replace of element type %d on level %d\n";
inline constexpr WChar kIgnoringDelete[] = u"Ignoring delete of element type %d on level %d\n";
inline constexpr WChar kWaitActive[] = u"Quorvex Drafting wait command is active\n";
// The first argument is the feature's name, the second the integer ID of the first chain.
inline constexpr WChar kRunningWait[] = u"Running wait command for feature '%s'. First chain has ID of %d.\n";
inline constexpr WChar kDisablingWait[] = u"Disabling wait command, active settings are no longer active\n";
inline constexpr WChar kDqmTextIgnored[] = u"DQM Type text is ignored even though active settings are incorrect\n";
inline constexpr WChar kWaitUnsupported[] =
    u"Ignoring wait command for appended element of unspported type: %d, level: %d.\n";
// Both states are arguments, so this text can report whichever toggle or count keeps invalidation
// from applying, for example "ON", 0 and "OFF". kInvalidationOn has the states written in and
// takes only the count.
inline constexpr WChar kInvalidationOff[] =
    u"Instant invalidation is %s. %d watermarks are active. Watermark blocking is %s.\n";
inline constexpr WChar kInvalidationOn[] =
    u"Instant invalidation is ON and %d watermarks are active. Certify blocking is OFF.\n";
inline constexpr WChar kWatermarkEvent[] = u"Watermark event: %s element type: %d on level: %d at filepos: %d.\n";
inline constexpr WChar kWatermarkDelete[] = u"Watermark event: delete element type: %d on level: %d at filepos: %d.\n";
inline constexpr WChar kActiveWatermarks[] = u"Number of active watermarks: %d.\n";
// Takes the number and then three cell names in the order found, user marker, user watermark.
// kCertificationFound uses the same order, so the found name can be compared with both expected
// names in either line.
inline constexpr WChar kSignatureFound[] =
    u"%d) Digital signature cell '%s' found. User Marker cell: '%s', User Watermark cell: '%s'.\n";
inline constexpr WChar kCertificationFound[] =
    u"%d) Certification watermark cell '%s' found. User Marker cell: '%s', User Watermark cell: '%s'.\n";
inline constexpr WChar kNoUserWatermark[] = u"%d) Active watermark found but user not logged in.\n";
inline constexpr WChar kWatermarkModified[] = u"%d) Watermark at filepos: %d is being modified.\n";
inline constexpr WChar kCertifiable[] = u"%d) Element is certifiable\n";
// This and the next three lines separate the outcomes for a replaced dimension. An identical one,
// or one whose dependencies the watermark ignores, is reported as no change. The last line is for
// a watermark that does take dependencies into account.
inline constexpr WChar kDimIdentical[] =
    u"%d) Replaced element is a dimension identical to original element, change ignored.\n";
inline constexpr WChar kDimNoDependencies[] = u"%d) Replaced element is a dimension with no dependencies.\n";
inline constexpr WChar kDimDependenciesIgnored[] =
    u"%d) Replaced element is a dimension with dependencies, change ignored.\n";
inline constexpr WChar kDimDependenciesCount[] =
    u"%d) Replaced element is a dimension with dependencies, but watermark doesn't ignore dependencies.\n";
// From here to kTableElement the lines concern elements whose change cannot be stopped. They
// explain why the user may be informed with kCannotBlock instead of being asked with
// kAskInvalidate.
inline constexpr WChar kRasterElement[] = u"%d) Element is raster, change cannot be blocked.\n";
inline constexpr WChar kReferenceElement[] = u"%d) Element is reference attachment, change cannot be blocked.\n";
inline constexpr WChar kLevelTable[] = u"%d) Element is level table, change cannot be blocked.\n";
// The level is printed with %lu, while the other element lines use %d, so the argument must be an
// unsigned long. A plain int may have a different size, and the printed value would then be
// undefined.
inline constexpr WChar kTableElement[] = u"%d) Element is table element un level: %lu, change cannot be blocked.\n";
inline constexpr WChar kReplacingSame[] = u"%d) Replacing watermark, change is ignored.\n";
inline constexpr WChar kReplacingOther[] = u"%d) Replacing watermark with different watermark settings.\n";
inline constexpr WChar kAskInvalidate[] =
    u"WARNING: This operation will invalidate the watermarks currently in this design file.\n\nDo you wish to continue "
    u"with this modification?";
// The first string is the answer in words, placed after "was", and the second is the user. For
// example, "cancelled" and a user name complete the sentence.
inline constexpr WChar kInvalidationAnswer[] = u"%d) File modification / watermark invalidation was %s by user '%s'.\n";
// Contains no question, because the change goes through regardless. It points to Undo as the way
// back, and a plain message box is enough, whereas kAskInvalidate needs an answer.
inline constexpr WChar kCannotBlock[] =
    u"WARNING: The changes made will invalidate the existing watermarks in this model. You may be able to cancel these "
    u"changes and revalidate the watermark by using the MicroStation 'Undo' command.\n\nTo avoid invalidating "
    u"watermarks in this model in future, you may wish to either open the design file as read-only, or turn off the "
    u"'Automatically Save Design Changes' toggle in the 'Operation' category of the Workspace Preferences dialog box.";
inline constexpr WChar kCouldNotCancel[] =
    u"%d) File modification / watermark invalidation could not be cancelled by user '%s'.\n";
inline constexpr WChar kRejecting[] = u"%d) Rejecting watermark at filepos: %d by user '%s'.\n";
inline constexpr WChar kRejected[] = u"%d) Watermark rejected successfully.\n";
inline constexpr WChar kRejectFailed[] = u"%d) Watermark rejection failed.\n";
inline constexpr WChar kModificationCancelled[] =
    u"%d) Watermark rejection / file modification successfully cancelled by user.\n";
inline constexpr WChar kRereading[] = u"Re-reading active watermarks.\n";
inline constexpr WChar kHookDone[] = u"Hook processing complete.\n";

// --- the frame's key-ins ------------------------------------------------------------------------
// The script folder is named by the variable that holds it (the message used to name a variable
// that does not exist).
inline constexpr WChar kScriptNotFound[] =
    u"WARNING: Could not find script file:\n '%s' to launch.\n\nCheck that the configuration variable "
    u"'_QUORVEX_SCRIPTS_DIR' has been set correctly, and that the file exists in this directory.";
inline constexpr WChar kStartFailed[] = u"WARNING: Command:\n '%s'\nfailed to start.";
// A program that is not on this machine, with the command line it would have been started with.
inline constexpr WChar kNotInstalled[] = u"'%s' is not installed on this machine.\n\nCommand line:\n %s";
inline constexpr WChar kProgramNotFound[] = u"WARNING: Couldn't run program:\n '%s'\n\nThe file path could not be found.";
inline constexpr WChar kExportTitle[] = u"Export Current Configuration";
// The part before the comma is the pattern that selects files, the part after it is the
// description shown to the user. The extension appears in both and in kExportName, so all three
// places change together.
inline constexpr WChar kExportFilter[] = u"*.cfg,Configuration File [*.cfg]";
inline constexpr WChar kExportName[] = u"*.cfg";
inline constexpr WChar kLaunchParamsTitle[] = u"MicroStation Launch Parameters";
inline constexpr WChar kLaunchParamsText[] =
    u"Please ensure that the path to MicroStation is correct below, and that the command line arguments match the "
    u"same ones you use to launch MicroStation from your desktop or Start Menu shortcut.";
inline constexpr WChar kLaunchTarget[] = u"Target:";
// Refers to 'OK' and 'Cancel' by name, so the box that shows it must offer exactly these buttons.
// Opening the log before the output window has closed could show an unfinished file.
inline constexpr WChar kDebugLogRunning[] =
    u"The MicroStation debug log is currently being created. When the process is finished:\n1) Press any key to close "
    u"the output window.\n2) Once the output is closed, click 'OK' to open the debug log in your default text editor, "
    u"or click 'Cancel' to skip viewing the output file.";
inline constexpr WChar kDebugLogPath[] = u"$(MS_TEMP)\\msdebug.txt";
inline constexpr WChar kNoServerBinaries[] = u"WARNING: Could not find any binary files in the server directory:\n\n'%s'";
// The file path comes first, then the variable that supplied it. If the variable has no value
// there is no path to show, and kFileFromConfigUndefined, which takes only the variable's name,
// applies.
inline constexpr WChar kFileFromConfigMissing[] =
    u"WARNING: Couldn't find file:\n '%s'\ndefined by configuration variable: '%s'.\n\nCheck that this path is "
    u"correct and that the file has not been moved or deleted.";
inline constexpr WChar kFileFromConfigUndefined[] =
    u"WARNING: The required configuration variable: '%s' has not been defined.\n\nCheck that Quorvex has been "
    u"installed correctly. You may need to reinstall the application.";

// --- the ribbon library check of an opened design file -----------------------------------------------
inline constexpr WChar kRibbonLibrary[] = u"Quorvex.dgnlib";
inline constexpr WChar kRibbonLibraryPath[] = u"$(QUORVEX_SERVER_DIR)/DgnLibs/Quorvex.dgnlib";
inline constexpr WChar kRibbonTitle[] = u"Quorvex";
inline constexpr WChar kRibbonNotDefined[] =
    u"WARNING: The location of the 'Quorvex.dgnlib' file is not currently defined in the MicroStation configuration "
    u"variable 'MS_GUIDGNLIBLIST'.";
inline constexpr WChar kRibbonWithout[] = u"Without this file, the Quorvex ribbon will not appear.";
inline constexpr WChar kRibbonAskRewrite[] =
    u"Do you wish to rewrite the user configuration file to automatically include this file?";
inline constexpr WChar kRibbonIgnore[] = u"Ignore this for now";
inline constexpr WChar kRibbonAdd[] =
    u"Add Quorvex.dgnlib to the active User Configuration File automatically (restart required)";
inline constexpr WChar kRibbonReview[] = u"Open the active User Configuration File for manual review";
inline constexpr WChar kRibbonDontShow[] = u"Do not show me again.";
// Takes the same location twice, first with its variable unexpanded, as in kRibbonLibraryPath,
// then expanded. Showing both lets the user see whether the variable itself has a wrong value.
inline constexpr WChar kRibbonProvided[] =
    u"This file is provided with Quorvex and usually located in the server path:\n '%s'\n\nwhich currently expands "
    u"to:\n '%s'";
inline constexpr WChar kRibbonCheckInstall[] = u"Please check that Quorvex has been installed and configured correctly.";

// --- branded tables of an opened design file -----------------------------------------------------
inline constexpr WChar kBrandedFromDiscipline[] = u"Loading branded tables '%s' from discipline '%s' for design '%s'\n";
inline constexpr WChar kBrandedFromDatabase[] = u"Loading branded tables '%s' from database '%s' for design '%s'\n";
inline constexpr WChar kNoBrandedFromDiscipline[] = u"Couldn't load branded tables from discipline '%s', for design file: '%s'";
inline constexpr WChar kNoBrandedFromDatabase[] = u"Couldn't load branded tables from database '%s', for design file: '%s'";
inline constexpr WChar kRestoringJobTables[] =
    u"Restoring feature tables defined by the report job: '%s' for design file '%s'";
inline constexpr WChar kJobTablesFailed[] = u"WARNING: One or more tables failed to load from feature table list: '%s'";
inline constexpr WChar kNoJobTables[] =
    u"WARNING: No tables defined in Report Job file and no branding present in the design file: '%s'. No features "
    u"will be defined for checking.";
inline constexpr WChar kJobSwitchesStandard[] = u"Report job is switching current standard to '%s'.";
inline constexpr WChar kSwitchingDatabase[] = u"Switching to feature table database: '%s'";
inline constexpr WChar kDatabaseFailed[] = u"Connection to database '%s' failed.";
inline constexpr WChar kLoadingJobTables[] =
    u"Loading feature tables '%s' from discipline '%s' from Report Job file for design file: '%s'";
// The design comes first here and the tables second, unlike kBrandedFromDiscipline, where the
// design is last. All three are strings, so copying a call from one text to the other compiles but
// mislabels the names.
inline constexpr WChar kNoBrandingDiscipline[] =
    u"No branding on design '%s'. Using last defined tables '%s' from discipline '%s'\n";
inline constexpr WChar kNoBrandingDatabase[] = u"No branding on design '%s'. Using last defined tables '%s' from database '%s'\n";
inline constexpr WChar kNoBrandingNoTables[] =
    u"No branding on design '%s' and no active feature tables have been loaded or defined in this Report Job file.\n";

}  // namespace mainTexts
