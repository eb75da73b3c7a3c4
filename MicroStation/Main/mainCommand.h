// mainCommand: the frame's own key-ins under the product's root word (unload, scripts and
// programs, drafting a feature by id, opening and closing the folders of the loaded tables,
// selecting and zooming to elements by id or file position, exporting the configuration, the
// host's launch parameters) and command_runFileFromConfig.
//
// Programs are started with argument vectors through the platform's launcher (qvMisc_runProgram:
// the first token of the line is the program, the rest its arguments); no command line is ever
// handed to a shell.
#pragma once

#include "host/text/HostTypes.h"

extern "C" {

void command_unload(WCharCP unparsed);
void command_levelDisplay(WCharCP unparsed);
void command_runScript(WCharCP unparsed);
void command_runProgram(WCharCP unparsed);
void command_runProgramAndWait(WCharCP unparsed);
void command_startProgram(WCharCP unparsed);
void command_restartCurrentCommand(WCharCP unparsed);
void command_draftFeatureById(WCharCP unparsed);
void command_launchProgramCopy(WCharCP unparsed);
void command_closeAllFolders(WCharCP unparsed);
void command_openAllFolders(WCharCP unparsed);
void command_selectElementById(WCharCP unparsed);
void command_selectElementByFilePos(WCharCP unparsed);
void command_zoomElementByFilePos(WCharCP unparsed);
void command_exportConfiguration(WCharCP unparsed);
void command_showLaunchParameters(WCharCP unparsed);
// Queues command_runProgram with the file a configuration variable names. 0, or 0x8000 (warned
// about only with warn set).
int command_runFileFromConfig(WCharCP variable, bool warn, bool unused);

// The folder of local program copies (command_launchProgramCopy): "<cache>/Launch", where the
// cache is the dictionary cache folder of the login; out 512 characters. 0 or 0x8000.
int command_getLaunchFolder(WCharP out);

}  // extern "C"
