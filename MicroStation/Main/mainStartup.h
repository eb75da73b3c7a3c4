// mainStartup: the plug-in's entry point MdlMain and its start-up sequence (31 steps, each
// logged as a numbered line of the "Quorvex Startup Log" section of the general log), the
// defaults, the start arguments, the choice between this product and another loaded edition,
// the settings file's load and save entries and the handshake export dlmPassword.
//
// Relies on the settings record and its file (mainSettings, mainSettingsXml, comConfig), the
// tables (mainTables), the host callbacks (mainHooks), the utilities and unload (mainUtility),
// the menu (menu), the users file and login (MicroStation/Users), the server set-up
// (MicroStation/Server) and the report job file (MicroStation/Reports).
#pragma once

#include <cstdint>

#include "host/text/HostTypes.h"
#include "MicroStation/Common/mainCommandNumber.h"

extern "C" {

// The host's entry point: argv[0] the library's path, argv[1] "MS_INITAPPS" at the host's
// non-graphical batch start, then switches (-ij<job>, -il<log>, -icertify) and design files.
void MdlMain(int argc, WCharCP argv[]);

// Loads "Quorvex.xml" into gSettings; with a counter, a missing or damaged file is logged. 0, or
// 0x8000 (no path, a damaged file, or no file with a counter).
int main_loadSettingsFile(unsigned* counter);
// Saves gSettings to "Quorvex.xml", after clearing the remembered password fields of a user who
// may not store a password. 0, or 0x8000 (no path, saving blocked, the write failed).
int main_saveSettingsFile(void);
// The defaults step: the record zeroed, the host's facts, the table defaults, the settings file
// and the configuration pass, the run-time resets. 0.
int main_setDefaultSettings(WCharCP loadPath, unsigned* counter);
// The start-argument step: the graphics and batch flags, the job file, the log file, the certify
// switch and the design files to open. 0.
int main_readStartArguments(int argc, WCharCP argv[]);
// Another loaded edition of the product family: 0 to go on, 0x8000 when this plug-in gives way.
int main_checkOtherEditions(void);
// The id of the clipboard format "Quorvex FTE Listbox" registered at start-up, which the feature
// table editor's list box gives its drag-and-drop data; 0 before the start-up registered it.
uint32_t main_getFteClipboardFormat(void);
// Writes the 12-character handshake text and its terminator (13 bytes) to out.
void dlmPassword(char* out);

// Test support: the task names looked for by main_checkOtherEditions (null-terminated) and their
// display names.
char const* const* main_otherEditionTasksForTests(void);

}  // extern "C"
