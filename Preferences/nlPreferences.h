// nlPreferences: the preferences dialog library the plug-in loads in process. Its one export
// starts the Preferences program on a configuration file and waits until it ends.
#pragma once

#if defined(__GNUC__)
#define NLPREFERENCES_EXPORT __attribute__((visibility("default")))
#else
#define NLPREFERENCES_EXPORT
#endif

extern "C" {

// Opens the Preferences program with configFile as its default file ("DEFAULT:") and the
// user's full name for the file header ("USER:"); with flags bit 0 set the file is also the
// one edited and saved ("CURRENT:"). parent is the caller's main window (unused here). Waits
// for the program; 0 when it ran and ended with status 0, 32768 when it could not be started
// (or configFile is null) or ended with another status.
NLPREFERENCES_EXPORT int nlPreferences_showDialogEx(void* parent, const char16_t* configFile, int flags,
                                                    const char16_t* userName);
}
