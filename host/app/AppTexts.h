// The application loader's texts: its reports and key-in words, one table so the code and the
// tests name each text once ("%s" is filled in order).
#pragma once

namespace appText {

// Key-ins the loader adds to the host.
inline constexpr char kLoadWords[] = "MDL LOAD";
inline constexpr char kUnloadWords[] = "MDL UNLOAD";

// The argument 1 of MdlMain when the host loads an application for its batch start.
inline constexpr char16_t kInitApps[] = u"MS_INITAPPS";
// Configuration variables: the library search path and the lists loaded at start-up.
inline constexpr char16_t kSearchPathVar[] = u"MS_MDL";
inline constexpr char16_t kStartupAppsVar[] = u"MS_MDLAPPS";
inline constexpr char16_t kBatchAppsVar[] = u"MS_INITAPPS";

// Load failures.
inline constexpr char kNoName[] = "an application name or path is needed";
inline constexpr char kNotFound[] = "cannot find the application \"%s\" (looked in MS_MDL: \"%s\")";
inline constexpr char kBadArguments[] = "a double quote is not closed: %s";
inline constexpr char kLoaded[] = "the application %s is loaded already";
inline constexpr char kHostName[] = "\"%s\" cannot load: its task name %s is the host's own";
inline constexpr char kCannotLoad[] = "cannot load \"%s\": %s";
inline constexpr char kNoEntry[] = "\"%s\" is not an application: it has no MdlMain";
inline constexpr char kNoTask[] = "cannot create the task %s";
inline constexpr char kMainThrew[] = "%s: MdlMain failed (%s); the application is unloaded";
inline constexpr char kResourceFile[] = "%s: its resource file cannot be opened: %s";
inline constexpr char kStartupFailed[] = "%s failed to load from %s";

// Unload failures.
inline constexpr char kNoUnloadName[] = "an application name is needed";
inline constexpr char kNotLoaded[] = "no application named \"%s\" is loaded";
inline constexpr char kUnloadHost[] = "the unload command names no application";
inline constexpr char kUnloadThrew[] = "%s: its unload function failed (%s)";

// VBA projects (VbaProjects.h): the key-ins, where projects are looked for, the message-centre
// texts of a load and an unload, and the key-ins' failures.
inline constexpr char kVbaLoadWords[] = "VBA LOAD";
inline constexpr char kVbaUnloadWords[] = "VBA UNLOAD";
inline constexpr char16_t kVbaSearchPathVar[] = u"MS_VBASEARCHDIRECTORIES";
inline constexpr char16_t kVbaExtension[] = u".mvba";
inline constexpr char kVbaLoaded[] = "VBA project \"%s\" loaded from %s";
inline constexpr char kVbaUnloaded[] = "VBA project \"%s\" unloaded";
inline constexpr char kVbaNoName[] = "a VBA project name is needed";
inline constexpr char kVbaNotFound[] = "cannot find the VBA project \"%s\" (looked in MS_VBASEARCHDIRECTORIES)";
inline constexpr char kVbaAlreadyLoaded[] = "the VBA project \"%s\" is loaded already";
inline constexpr char kVbaNotLoaded[] = "no VBA project named \"%s\" is loaded";

// Errors an application reports.
inline constexpr char kAppError[] = "%s: %s";
inline constexpr char kExitStatus[] = "ended with exit status %s";

}  // namespace appText
