// disciplineFileReport: where the files of the active reporting discipline go. It sits at the bottom
// of the plug-in because both the standards area (disciplines) and the reports area build these
// paths; it reads only the settings record and the toolkit's folders.
#pragma once

#include "host/text/HostTypes.h"

extern "C" {

// <reporting disciplines folder>\<active reporting discipline>\<name>.<extension>, or with
// temporary <temporary folder>\Norlith Software\Reports\<reporting discipline>\... (32768
// without a temporary folder), into out (256 characters). 32768 for a missing buffer or name.
// No folder is made.
int disciplineFile_buildReportFileName(WCharP out, WCharCP name, WCharCP extension, bool temporary);

}  // extern "C"
